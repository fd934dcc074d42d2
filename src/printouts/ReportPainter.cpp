/*
 * Paints the pages of an inspection report: framed title blocks on page 1 and, on later pages,
 * rows of a prepared print stream set on a fixed grid. The entry painter opens the job's settings,
 * puts column captions and column setting on the window, draws the boxes at the top and then
 * branches by page number. Stream rows carry a kind, a chapter and suffix letters, which a
 * short-lived row painter turns into fonts, shading and rules. Row painting reads captions,
 * colours and column setting from the window, so they have to be set before a row is drawn.
 */
#include "printouts/ReportPainter.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/PrintedJob.h"
#include "core/ProgramVersion.h"
#include "core/ReportText.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "editor/JobSettings.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/FormTiskD.h"
#include "print/PrintPainters.h"
#include "printouts/JobSettingsScope.h"
#include "printouts/PrintStreamBuilder.h"
#include "printouts/TitleBlock.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString CourierNew = u"Courier New"_s;
const QString Ostatni = JobSettingsSection::Ostatni;

// Row slots count from 0: slot n covers 35 + 4.5n to 39.5 + 4.5n, so slot 10 lies between 80 and
// 84.5 mm.
constexpr double FirstRowTopMm = 35;
constexpr double RowHeightMm = 4.5;
constexpr double RowPenMm = 0.03;
constexpr double TableLeftMm = 27.4;
constexpr double TableRightMm = 192;

// ---- The job being printed --------------------------------------------------------------------

QString jobLetter()
{
    return Globals.Job.CurrentJobType;
}

bool isTypeNOPU()
{
    const QString t = jobLetter();
    return t == u"N"_s || t == u"O"_s || t == u"P"_s || t == u"U"_s;
}

std::optional<double> jobDate(const QString &field)
{
    const auto job = PrintedJobRow();
    if (!job || job->isNull(field))
        return std::nullopt;
    return job->number(field);
}

// 0 stands for an unknown year and is passed on as such to the report codes and the default
// number.
int jobYear(const QString &field)
{
    const auto day = jobDate(field);
    return day ? DateOfDayNumber(*day).year() : 0;
}

int jobTypTessora()
{
    const auto job = PrintedJobRow();
    return job ? int(job->integer(u"TypTessora"_s)) : 1;
}

bool hasTitlePageSkipped(const TFormTisk &window)
{
    return window.IsTitlePageSkipped();
}

bool isAttachmentSubMode(const TFormTisk &window)
{
    const int attachment = jobLetter() == u"E"_s ? ReportSubMode::AttachmentE : ReportSubMode::Attachment;
    return window.ReportSubMode == attachment;
}

// ---- Heading and norm line of the title page --------------------------------------------------

struct TitleTexts
{
    QString heading;
    bool alternativeHeading = false;
    QString alternative; // the alternative heading, empty when there is none
    QString norm;
    QString inspectionWord = DefaultBlockWording;
};

// Settles the texts in rising priority: the heading by report code, the Kontrola heading, then an
// alternative heading from the settings. For letter S from the cut-off day on, an empty
// alternative is filled with the verification wording, which therefore also wins over the Kontrola
// heading. The norm line has just two levels, alternative or code.
TitleTexts titleTexts(const IniFile &ini)
{
    const QString letter = jobLetter();
    ReportCodeInputs inputs;
    inputs.typTessora = jobTypTessora();
    inputs.explosive = ini.ReadBool(Ostatni, u"Vybuch"_s, false);
    inputs.underground = ini.ReadBool(Ostatni, u"Podzemi"_s, false);
    inputs.lightningNorm = ini.ReadInteger(Ostatni, u"Norma"_s, 1);
    inputs.yearDone = jobYear(u"DatVykonanoDo"_s);
    inputs.yearOfManufacture = ini.ReadString(JobSettingsSection::Udaje, u"RokVyroby"_s, u"0"_s);

    TitleTexts t;
    t.heading = ReportText(ReportTitleCode(letter, inputs));
    QString altHeading = ReadIniText(ini, JobSettingsSection::Alternativy, u"Nadpis"_s);
    QString altNorm = ReadIniText(ini, JobSettingsSection::Alternativy, u"Norma"_s);
    if (letter == u"S"_s) {
        // Machines inspected since July 2022 are verified, under the newer norm.
        const auto done = jobDate(u"DatVykonanoDo"_s);
        // Year, month and day at fixed width compare as text in date order; the cut-off day itself
        // counts as newer. A job without a date keeps the older wording.
        if (done && FormatDateTime(u"yyyymmdd"_s, *done) >= u"20220701"_s) {
            t.inspectionWord = u"ověření"_s;
            if (altHeading.isEmpty())
                altHeading = u"Zpráva o ověření elektrického zařízení pracovního stroje"_s.toUpper();
            if (altNorm.isEmpty())
                altNorm = u"provedeném dle ČSN 60204-1 ed.3"_s;
        }
    }
    if (ini.ReadBool(Ostatni, u"Kontrola"_s, false)) {
        t.heading = letter == u"E"_s ? TranslateUiText(u"ZPRÁVA O KONTROLE ELEKTRICKÉHO ZAŘÍZENÍ"_s)
                                     : u"ZPRÁVA O KONTROLE LPS - OCHRANY PŘED BLESKEM"_s;
    }
    if (!altHeading.isEmpty()) {
        t.heading = altHeading;
        // Kept apart from the heading because block 40 of an S job prints it as its value, and
        // gets an empty text when there is no alternative.
        t.alternative = altHeading;
        t.alternativeHeading = true;
    }
    t.norm = altNorm.isEmpty() ? ReportText(NormPhraseCode(letter, inputs)) : altNorm;
    return t;
}

void drawHeading(Canvas &canvas, const TitleTexts &t)
{
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFont({ ArialCE, t.alternativeHeading ? 17.0 : 18.0, fsBold, Qt::black });
    // Shrinks a wide heading point by point until it fits 180 mm or reaches size 12; a heading
    // still too wide at 12 is drawn as it is. Each pass measures with the font just set.
    while (canvas.TextWidth(t.heading) > 180 && canvas.font().size > 12)
        canvas.setFontSize(canvas.font().size - 1);
    canvas.DrawTextCentered(t.heading, 105, 68);
    canvas.setFont({ CourierNew, 11, {}, Qt::black });
    canvas.DrawTextCentered(t.norm, 105, 75);
}

// ---- Title page -------------------------------------------------------------------------------

struct BlockPlace
{
    int id;
    QString caption;
    double left, top, width, height;
    QString value;
};

bool hasFirm()
{
    const auto technician = PrintedJobTechnician();
    return technician && !technician->text(u"Firma"_s).isEmpty();
}

// The blocks between the technician and the dates, by job type.
std::vector<BlockPlace> typeBlocks(const IniFile &ini, const TitleTexts &t)
{
    // A letter that matches none of the branches gets an empty list. Block 40 of letter S takes
    // the same place as block 12.
    const QString letter = jobLetter();
    const bool outline = IsOutlineType(letter);
    const QString notes = TitleSectionCaption(3);
    std::vector<BlockPlace> blocks;
    if (letter == u"E"_s || letter == u"H"_s || outline) {
        blocks.push_back({ 12, isTypeNOPU() ? u"Místo, provozovatel:"_s : u"Předmět tessora, provozovatel:"_s, 101, 32,
            97, 28, {} });
    }
    if (letter == u"E"_s) {
        blocks.push_back({ 13, u"Zdroj elektrického proudu:"_s, 13, 93, 185, 14, {} });
        blocks.push_back({ 14, u"Ochrana před úrazem elektrickým proudem:"_s, 13, 117, 115, 14, {} });
        blocks.push_back({ 15, u"Síť:"_s, 137, 117, 61, 14, {} });
        // Both variants take up 142 to 166 mm: 18 high, a gap of 1 and 5 high for the appliances,
        // or one block of 24 for the notes. Without the setting the appliances are shown.
        if (ini.ReadBool(Ostatni, u"Spotrebice"_s, true)) {
            blocks.push_back({ 16, u"Seznam instalovaných spotřebičů:"_s, 13, 142, 115, 18, {} });
            blocks.push_back({ 18, {}, 13, 161, 115, 5, {} });
        } else {
            blocks.push_back({ 32, notes, 13, 142, 115, 24, {} });
        }
    } else if (letter == u"H"_s) {
        blocks.push_back({ 30, u"Počasí v posledních třech dnech:"_s, 13, 93, 115, 14, {} });
        blocks.push_back({ 31, u"Okolní půda:"_s, 13, 117, 115, 14, {} });
        blocks.push_back({ 32, notes, 13, 142, 115, 24, {} });
        blocks.push_back({ 33, u"Seznam budov:"_s, 137, 93, 61, 32, {} });
        blocks.push_back({ 34, {}, 137, 126, 61, 5, {} });
    } else if (letter == u"S"_s) {
        blocks.push_back({ 40, u"Předmět tessora:"_s, 101, 32, 97, 28, t.alternative });
        blocks.push_back({ 41, u"Technické specifikace:"_s, 13, 93, 80, 38, {} });
        blocks.push_back({ 42, u"Další údaje:"_s, 101, 93, 97, 38, {} });
        blocks.push_back({ 32, notes, 13, 142, 115, 24, {} });
    } else if (outline) {
        const int band81 = int(PickForOutlineType(47, 37, 43, 28));
        // V has no second section, so its first one runs across to 198; otherwise it ends at 128
        // and block 82 starts at 137.
        const double width81 = letter == u"V"_s ? 185 : 115;
        blocks.push_back({ 81, TitleSectionCaption(1), 13, 93, width81, 38, QString::number(band81) });
        if (letter != u"V"_s) {
            const int band82 = letter == u"T"_s ? 24 : 5;
            blocks.push_back({ 82, TitleSectionCaption(2), 137, 93, 61, 38, QString::number(band82) });
        }
        blocks.push_back({ 32, notes, 13, 142, 115, 24, {} });
    }
    return blocks;
}

void paintTitlePage(TFormTisk &window, const IniFile &ini)
{
    Canvas &canvas = window.canvas();
    canvas.setBrush({ window.ShadeColor, BrushStyle::Solid });
    canvas.fillRect(8, 23, 202, 289);

    const TitleTexts t = titleTexts(ini);
    drawHeading(canvas, t);

    const QString role = Globals.Roles.RoleTitle + u':';
    if (hasFirm()) {
        PaintTitleBlock(window, 10, role, 13, 32, 80, 28);
    } else {
        PaintTitleBlock(window, 10, role, 13, 32, 80, 15);
        PaintTitleBlock(window, 11, {}, 13, 50, 80, 10);
    }
    for (const BlockPlace &b : typeBlocks(ini, t))
        PaintTitleBlock(window, b.id, b.caption, b.left, b.top, b.width, b.height, b.value);

    const QString &word = t.inspectionWord;
    const QString datesCaption = isTypeNOPU() ? u"Datum měření:"_s : u"Datum "_s + word + u':';
    PaintTitleBlock(window, 17, datesCaption, 137, 142, 61, 18, {}, word);
    PaintTitleBlock(window, 19, {}, 137, 161, 61, 5, {}, word);
    PaintTitleBlock(window, 20, u"Celkový posudek:"_s, 13, 177, 189, 18);
    PaintTitleBlock(window, 21, u"Použité přístroje:"_s, 13, 206, 115, 28);
    PaintTitleBlock(window, 22, u"Počet stran, příloh, kopií.."_s, 137, 206, 61, 28);
    PaintTitleBlock(window, 50, u"Provozovatel potvrzuje převzetí zprávy dne:"_s, 73, 243, 20, 7);
    PaintTitleBlock(window, 51, u"podpis provozovatele"_s, 13, 252, 80, 28);
    PaintTitleBlock(window, 52, u"podpis "_s + Globals.Roles.RoleTitleGenitive, 101, 243, 97, 37);
    // 149.5 is the middle of the technician's signature block, 101 + 97 / 2, and 37 its height.
    window.DrawStamp(149.5, 243, 37);
}

// The date, page and report number boxes at the top of every page; on later pages they sit a
// little lower and further in.
void paintTopBlocks(TFormTisk &window, int page, const QString &reportNumber)
{
    // s is 0 or 1 and shifts the whole row of boxes: on page 1 they lie at 13 mm, from 13 to 198,
    // on later pages at 18, from 19 to 192. It also picks block 1 or 2 for the date.
    const int s = page == 1 ? 0 : 1;
    const double top = 13 + 5 * s;
    const auto from = jobDate(u"DatVykonanoOd"_s);
    PaintTitleBlock(
        window, 1 + s, {}, 13 + 6 * s, top, 21, 5, from ? FormatDateTime(u"dd.mm.yyyy"_s, *from) : QString());
    if (isAttachmentSubMode(window)) {
        PaintTitleBlock(window, 3, {}, 98, top, 18, 5, u"Příloha"_s);
    } else {
        // With the title page skipped, the second page is labelled as the first.
        const int shown = hasTitlePageSkipped(window) ? page - 1 : page;
        PaintTitleBlock(window, 3, {}, 99.5, top, 15, 5, PageLabelText(shown, window.PageCount));
    }
    Canvas &canvas = window.canvas();
    // The font has to be set before measuring. The box grows to the left with the number, its
    // right edge fixed at 198 or 192.
    canvas.setFont({ CourierNew, 9, {}, Qt::black });
    const double width = canvas.TextWidth(reportNumber) + 2.2;
    PaintTitleBlock(window, 4, {}, 198 - 6 * s - width, top, width, 5, reportNumber);
}

// ---- Stream rows --------------------------------------------------------------------------------

// Draws one stream row in its band.
class RowPainter
{
public:
    // Keeps a reference to the row, which must live until painting is done. y0 is declared before
    // y1 and so is ready when y1 is computed from it; slot 3 covers 48.5 to 53 mm.
    RowPainter(TFormTisk &window, const StreamRow &row, int slot)
        : m_window(window), m_canvas(window.canvas()), m_row(row), y0(FirstRowTopMm + RowHeightMm * slot),
          y1(y0 + RowHeightMm)
    {
    }

    void paint();

private:
    void font(double size, FontStyles style = {}) { m_canvas.setFont({ CourierNew, size, style, Qt::black }); }
    void line(double x1, double x2, double y, PenStyle style)
    {
        m_canvas.setPen({ Qt::black, RowPenMm, style });
        m_canvas.drawLine(x1, y, x2, y);
    }
    // Covers the full height of the band, so it has to come before the rules and the text of the
    // row. The brush is left clear, which keeps the following text from getting a ground of its
    // own.
    void fill(double x1, double x2, const QColor &colour)
    {
        m_canvas.setBrush({ colour, BrushStyle::Solid });
        m_canvas.fillRect(x1, y0, x2, y1);
        m_canvas.setBrushStyle(BrushStyle::Clear);
    }
    void text(const QString &text, double x, double dy = 0.6) { m_canvas.DrawTextAt(text, x, y0 + dy); }
    void textRight(const QString &text, double x) { m_canvas.DrawTextRight(text, x, y0 + 0.6); }
    void between(const QString &text, double x1, double x2) { m_canvas.DrawTextBetween(text, x1, x2, y0 + 0.6); }
    static PenStyle dottedWhen(bool dotted) { return dotted ? PenStyle::Dot : PenStyle::Solid; }

    void heading();
    void embeddedTableHead();
    void embeddedTableRow();
    void circuitHead();
    void circuitRow();
    void roomLine();
    void applianceHead();
    void applianceRow();
    void lightningHead();
    void lightningRow();
    void machineHead();
    void machineRow();
    void unknown();

    TFormTisk &m_window;
    Canvas &m_canvas;
    const StreamRow &m_row;
    const double y0;
    const double y1;
};

// Dispatches by kind first for rows that look alike whatever the chapter, then by chapter, and
// ends in the red fallback when nothing matched. The order matters: the early tests take their
// kinds before a chapter branch can see them.
void RowPainter::paint()
{
    // Rows are painted one after another on the same canvas, so pen, brush, colour and size are
    // reset here; the font name is kept from the caller.
    m_canvas.setFont({ m_canvas.font().name, 10, {}, Qt::black });
    m_canvas.setBrush({ Qt::white, BrushStyle::Clear });
    m_canvas.setPen({ Qt::black, RowPenMm, PenStyle::Solid });

    const QStringView kind = m_row.kind();
    const QChar chapter = m_row.chapter();
    const QString &t = m_row.text;
    const QString indent = u"    "_s;
    // These rows take up their slot but draw nothing, which leaves a blank band.
    if (kind == u"cab" || kind == u"pod" || kind == u"nic")
        return;
    // The closing rule is drawn at the top of this slot, which is the bottom of the row before it.
    if (kind == u"tap") {
        // Only the circuit table is closed by a line; the other tables end with their last row.
        if (chapter == u'3')
            line(TableLeftMm, TableRightMm, y0, PenStyle::Solid);
        return;
    }
    if (chapter == u'6' && kind == u"spc")
        return;
    if (kind == u"cap")
        return heading();
    if (kind == u"txt") {
        font(9);
        m_canvas.DrawFormattedLine(t, 29, y0, m_window.HighlightColor);
        return;
    }
    if (kind == u"txz")
        return embeddedTableHead();
    if (kind == u"txr")
        return embeddedTableRow();
    if (chapter == u'3') {
        if (kind == u"mis") {
            font(9, fsBold);
            return text(t, 29, 0);
        }
        if (kind == u"pop") {
            font(9, fsItalic);
            return text(t, 29, 0);
        }
        if (kind == u"tab")
            return circuitHead();
        if (kind == u"rad")
            return circuitRow();
    }
    if (chapter == u'4') {
        if (kind == u"mis")
            return roomLine();
        if (kind == u"tab")
            return applianceHead();
        if (kind == u"rad")
            return applianceRow();
    }
    if (chapter == u'6') {
        if (kind == u"mis") {
            fill(TableLeftMm, TableRightMm, m_window.DefectShadeColor);
            line(TableLeftMm, TableRightMm, y1, PenStyle::Solid);
            font(9, fsBold);
            return text(t, 29);
        }
        if (kind == u"upr") {
            font(9);
            // The dotted rule starts at 36.4, under the indented text, and lies below a upr row
            // but above a pzn row.
            line(36.4, TableRightMm, y1, PenStyle::Dot);
            return text(indent + t, 29);
        }
        if (kind == u"csn") {
            font(9, fsBold);
            return text(indent + t, 29);
        }
        if (kind == u"rad") {
            font(9);
            return text(indent + t, 29);
        }
        if (kind == u"pzn") {
            font(9);
            line(36.4, TableRightMm, y0, PenStyle::Dot);
            return text(indent + t, 29);
        }
        if (kind == u"od1") {
            font(9, fsBold);
            return text(u"    Odstranění"_s, 29);
        }
        // Bold caption and regular dots need two calls. The dots start at 59 like the labels of
        // od3, so in this fixed-width font the blanks in both strings line the labels up under the
        // dotted spaces; change them together.
        if (kind == u"od2") {
            font(9, fsBold);
            text(u"      závady:"_s, 29);
            font(9);
            return text(u"...............  .............................  ...................."_s, 59);
        }
        if (kind == u"od3") {
            font(9);
            return text(u"     datum                   jméno                     podpis"_s, 59);
        }
        if (kind == u"nul") {
            font(9);
            return text(t, 29, 0);
        }
    }
    if (chapter == u'7') {
        if (kind == u"obj") {
            font(9, fsBold);
            return text(t, 29, 0);
        }
        if (kind == u"tab")
            return lightningHead();
        if (kind == u"rad")
            return lightningRow();
    }
    if (chapter == u'8') {
        if (kind == u"tab")
            return machineHead();
        if (kind == u"rad")
            return machineRow();
    }
    unknown();
}

void RowPainter::heading()
{
    m_canvas.setBrush({ m_window.ShadeColor, BrushStyle::Solid });
    m_canvas.fillRect(19, y0, 25.6, y1);
    m_canvas.fillRect(TableLeftMm, y0, TableRightMm, y1);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setPen({ Qt::black, 0.06, PenStyle::Solid });
    for (const auto &[x1, x2] : { std::pair { 19.0, 25.6 }, std::pair { TableLeftMm, TableRightMm } }) {
        m_canvas.drawLine(x1, y1, x2, y1);
        m_canvas.drawLine(x2, y0, x2, y1);
    }
    font(10, fsBold);
    const QString &t = m_row.text;
    // A one-digit number such as "3." is put at the left of its box; two digits such as "10" are
    // centred at 22.3, the middle of 19 to 25.6. Either way the title starts at the fourth
    // character, so "3. Text" gives "Text".
    const QString number = t.left(2);
    if (t.size() > 1 && t.at(1) == u'.')
        text(number, 20.8, 0.4);
    else
        m_canvas.DrawTextCentered(number, 22.3, y0 + 0.4);
    text(t.mid(3), 29, 0.4);
}

void RowPainter::embeddedTableHead()
{
    font(9, fsBold);
    // The width leaves out the first character and adds 1.6 mm. The rows use the same sum, so a
    // head and rows of equal length end on the same edge.
    const double w = m_canvas.TextWidth(m_row.text.mid(1));
    const double right = 29 + w + 1.6;
    fill(TableLeftMm, right, m_window.PaleShadeColor);
    // The white line goes over the shading's top edge; line() then puts the black pen back.
    m_canvas.setPen({ Qt::white, RowPenMm, PenStyle::Solid });
    m_canvas.drawLine(TableLeftMm, y0, right, y0);
    line(TableLeftMm, right, y1, PenStyle::Solid);
    text(m_row.text, 29);
}

void RowPainter::embeddedTableRow()
{
    font(9);
    const double right = 29 + m_canvas.TextWidth(m_row.text.mid(1)) + 1.6;
    // A first suffix character of 1 makes the upper rule solid, and r in second place makes the
    // lower one dotted: 1r gives solid above and dotted below.
    line(TableLeftMm, right, y0, dottedWhen(m_row.suffixAt(0) != u'1'));
    line(TableLeftMm, right, y1, dottedWhen(m_row.suffixAt(1) == u'r'));
    text(m_row.text, 29);
}

void RowPainter::circuitHead()
{
    fill(TableLeftMm, TableRightMm, m_window.PaleShadeColor);
    line(TableLeftMm, TableRightMm, y1, PenStyle::Solid);
    font(9, fsBold);
    text(u"JIŠTĚNÍ"_s, 29);
    text(u"POPIS OBVODU"_s, 67);
    if (m_window.ReportSubMode == ReportSubMode::Report) {
        text(u"DIMENZE VEDENÍ"_s, 121);
        textRight(m_window.ColumnSetting == 1 ? u"IZOL.ODPOR [MOhm]"_s : u"IZOL.R[MOhm] Z[Ohm]"_s, 191.2);
    } else {
        text(u"DOPLNĚNÍ A ZMĚNY"_s, 121);
    }
}

void RowPainter::circuitRow()
{
    line(TableLeftMm, TableRightMm, y0, PenStyle::Dot);
    line(TableLeftMm, TableRightMm, y1, dottedWhen(m_row.suffixAt(0) == u'r'));
    font(9);
    between(m_row.field(1), 29, 66);
    between(m_row.field(2), 67, 120);
    text(m_row.field(3), 121);
    const QString resistance = m_row.field(4);
    if (m_window.ColumnSetting == 1) {
        between(resistance, 169, TableRightMm);
        return;
    }
    // The combined column holds the insulation resistance in its first 16 characters and the
    // loop impedance in the next four.
    const QString insulation = TrimTrailingSpaces(resistance.left(16));
    const QString impedance = resistance.mid(16, 4);
    // A blank impedance gives its room to the insulation value, which then has up to 192 mm
    // instead of 182.
    if (!TrimBothSpaces(impedance).isEmpty()) {
        between(insulation, 169, 182);
        text(impedance, 184);
    } else {
        between(insulation, 169, TableRightMm);
    }
}

void RowPainter::roomLine()
{
    font(9, fsBold);
    text(m_row.field(1), 29, 0);
    const QString note = m_row.field(2);
    // The note has 53.5 mm. The size drops by one per pass and stops at 1, so the loop ends even
    // for a note that can't fit; the next row resets the font.
    while (138.5 + m_canvas.TextWidth(note) > TableRightMm && m_canvas.font().size > 1)
        m_canvas.setFontSize(m_canvas.font().size - 1);
    text(note, 138.5, 0);
}

void RowPainter::applianceHead()
{
    fill(TableLeftMm, TableRightMm, m_window.PaleShadeColor);
    line(TableLeftMm, TableRightMm, y1, PenStyle::Solid);
    font(9, fsBold);
    text(u"POČET"_s, 29);
    text(u"SPOTŘEBIČ"_s, 41);
    text(u"IP"_s, 101);
    textRight(u"N"_s, 116);
    textRight(u"PŘÍKON W "_s, 134);
    text(m_window.ColumnCaption1, 137);
    text(m_window.ColumnCaption2, 159);
}

// Empty, non-numeric and 0 all give an empty text. 850 stays in W, 2300 is shown as 2.3 with two
// decimals in kW, and a million or more goes to MW. The blank after W makes the unit three
// characters like the others, so right-aligned digits line up.
QString powerText(const QString &field)
{
    const qint64 watts = TryStrToInt(field).value_or(0);
    if (watts == 0)
        return {};
    if (watts < 1000)
        return QString::number(watts) + u" W "_s;
    if (watts < 1000000)
        return FormatFloat(u"0.00"_s, watts / 1000.0) + u" kW"_s;
    return FormatFloat(u"0.00"_s, watts / 1000000.0) + u" MW"_s;
}

void RowPainter::applianceRow()
{
    line(TableLeftMm, TableRightMm, y0, PenStyle::Dot);
    line(TableLeftMm, TableRightMm, y1, dottedWhen(m_row.suffixAt(0) == u'r'));
    font(9);
    const QString count = m_row.field(1);
    if (!count.isEmpty() && count != u"0"_s)
        text(AlignRight(3, count) + u" x"_s, 29);
    between(m_row.field(2), 41, 100);
    text(m_row.field(3), 101);
    const QString power = powerText(m_row.field(5));
    if (!power.isEmpty()) {
        textRight(m_row.field(4) + u" x"_s, 116);
        textRight(power, 134);
    }
    const QString measured = m_row.field(6);
    if (!measured.isEmpty() && measured != u"0"_s)
        text(AlignRight(8, measured + u' ' + m_row.field(8)), 137);
    between(m_row.field(7), 159, TableRightMm);
}

// Edges in mm. The three columns are separate strips with a gap of 8.4 mm between them, so each
// gets its own shading and rules.
struct LightningColumn
{
    double left;
    double right;
};

constexpr LightningColumn lightningColumns[3] = { { TableLeftMm, 57 }, { 65.4, 130 }, { 138.4, TableRightMm } };

void RowPainter::lightningHead()
{
    for (const LightningColumn &c : lightningColumns) {
        fill(c.left, c.right, m_window.PaleShadeColor);
        line(c.left, c.right, y1, PenStyle::Solid);
    }
    font(9, fsBold);
    text(u"JÍMAČŮ"_s, 29);
    text(u"SVODŮ"_s, 44);
    text(u"MATERIÁL A PRŮŘEZ SVODU"_s, 67);
    text(u"ZEMNIČ"_s, 140);
    text(u"  ODPOR"_s, 172);
}

// Suffix characters 0 to 2 steer the rules of the three columns: x or nothing draws none, r dots
// the lower one, and c in the third makes the upper one solid and the earth text bold. With xrc
// the first column has no rules, the second has both dotted and the third both solid.
void RowPainter::lightningRow()
{
    const QChar earth = m_row.suffixAt(2);
    for (int c = 0; c < 3; ++c) {
        const QChar letter = m_row.suffixAt(c);
        if (letter == u'x' || letter.isNull())
            continue;
        const LightningColumn &column = lightningColumns[c];
        line(column.left, column.right, y0, dottedWhen(!(c == 2 && letter == u'c')));
        line(column.left, column.right, y1, dottedWhen(letter == u'r'));
    }
    font(9);
    text(AlignRight(3, m_row.field(1)), 29.8);
    text(AlignRight(3, m_row.field(2)), 44);
    text(m_row.field(3), 67);
    font(9, earth == u'c' ? fsBold : FontStyles());
    text(m_row.field(4), 140);
    font(9);
    // Text that isn't a number prints nothing, not even the unit.
    if (const auto ohms = TryStrToFloat(TrimBothSpaces(m_row.field(5))))
        text(AlignRight(5, FormatFloat(u"0.0"_s, *ohms)) + u" Ohm"_s, 172);
}

void RowPainter::machineHead()
{
    fill(TableLeftMm, TableRightMm, m_window.PaleShadeColor);
    line(TableLeftMm, TableRightMm, y1, PenStyle::Solid);
    font(9, fsBold);
    text(u"POLOŽKA"_s, 29);
    // The same character decides in machineRow between a value with its unit and a single result,
    // so head and rows must carry the same one.
    if (m_row.suffixAt(0) == u'1') {
        textRight(u"HODNOTA"_s, 167);
        text(u"JEDNOTKA"_s, 171);
    } else {
        textRight(u"VÝSLEDEK"_s, 186);
    }
}

void RowPainter::machineRow()
{
    const bool measurements = m_row.suffixAt(0) == u'1';
    // Shading is for results, not measurements, and needs the exact word. It goes first because
    // the fill would cover the upper rule.
    if (!measurements && m_row.field(2) == u"nevyhovuje"_s)
        fill(TableLeftMm, TableRightMm, m_window.DefectShadeColor);
    line(TableLeftMm, TableRightMm, y0, PenStyle::Dot);
    line(TableLeftMm, TableRightMm, y1, dottedWhen(m_row.suffixAt(1) == u'r'));
    font(9);
    text(m_row.field(1), 29);
    if (measurements) {
        textRight(m_row.field(2), 167);
        text(m_row.field(3), 171);
    } else {
        textRight(m_row.field(2), 186);
    }
}

// A row of a kind the painter does not know is shown in red with its code, so that it is seen.
void RowPainter::unknown()
{
    m_canvas.setFontColor(Qt::red);
    const QString chapter = m_row.chapter().isNull() ? QString() : QString(m_row.chapter());
    text(chapter + u' ' + m_row.kind().toString() + u' ' + m_row.flag + u' ' + m_row.text, 13, 0);
}

void paintBodyPage(TFormTisk &window, int page)
{
    // The size is overridden for each row, but the font name stays: paint() takes it from the
    // canvas, and the red fallback is written in it.
    window.canvas().setFont({ CourierNew, 11, {}, Qt::black });
    if (const TFormTiskD *data = window.FormTiskD.get()) {
        const int first = data->FirstRow(page);
        const int last = data->LastRow(page);
        // A first row of 0 or less means no rows for this page, and the footer alone is painted.
        // Otherwise rows 41 to 43, for instance, go to slots 0 to 2.
        if (first > 0) {
            for (int r = first; r <= last; ++r)
                PaintStreamRow(window, r - first, r);
        }
    }
    PaintPageFooter(window);
}

} // namespace

QString InspectionReportNumber(const IniFile &settings)
{
    const QString stored = TrimBothSpaces(settings.ReadString(JobSettingsSection::Zprava, u"Cislo"_s, {}));
    // A stored number made of blanks counts as none, because it was trimmed. The default is built
    // from job letter, start year and job number.
    if (!stored.isEmpty())
        return stored;
    return DefaultReportNumber(jobLetter(), jobYear(u"DatVykonanoOd"_s), Globals.Job.CurrentJobNumber);
}

void PaintInspectionReport(TFormTisk &window, int page, bool printing)
{
    // Must last to the end of the function, as ini is obtained from it and is still read by the
    // title page.
    const JobSettingsScope settings(window, CurrentJobInitFile());
    const IniFile &ini = settings.ini();

    const QString reportNumber = InspectionReportNumber(ini);
    window.SetJobTitle(u"xw Tessora - Revizní zpráva "_s + SafeFileName(reportNumber));

    window.ColumnCaption1 = ini.ReadString(JobSettingsSection::eMist, u"Sloupec1"_s, u"MĚŘENÍ"_s);
    // A short caption gets one blank after it and is then filled from the left to eight: MĚŘENÍ,
    // six characters, ends up with a blank on each side.
    if (window.ColumnCaption1.size() < 8)
        window.ColumnCaption1 += u' ';
    window.ColumnCaption1 = AlignRight(8, window.ColumnCaption1);
    window.ColumnCaption2 = ini.ReadString(JobSettingsSection::eMist, u"Sloupec2"_s, u"DALŠÍ MĚŘENÍ"_s);
    if (window.FormTiskD)
        window.ColumnSetting = window.FormTiskD->ColumnSetting();

    Canvas &canvas = window.canvas();
    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    canvas.setBrush({ Qt::white, BrushStyle::Solid });
    // The white sheet with its outline belongs to the preview; on paper it would print as a frame.
    if (!printing)
        canvas.drawRectangle(0, 0, 210, 297);

    paintTopBlocks(window, page, reportNumber);
    if (page == 1)
        paintTitlePage(window, ini);
    else
        paintBodyPage(window, page);
}

void PaintStreamRow(TFormTisk &window, int slot, int rowIndex)
{
    if (!window.FormTiskD)
        return;
    // The painter is used within the expression that creates it, so the row it refers to still
    // exists even if Row returns a temporary.
    RowPainter(window, window.FormTiskD->Row(rowIndex), slot).paint();
}

void PaintPageFooter(TFormTisk &window)
{
    Canvas &canvas = window.canvas();
    canvas.setFont({ ArialCE, 6, {}, QColor(128, 128, 128) });
    canvas.setBrush({ Qt::white, BrushStyle::Solid });
    const QString letter = jobLetter();
    const bool reportType = letter == u"E"_s || letter == u"H"_s || letter == u"S"_s;
    const double margin = reportType ? -1 : -6;
    if (reportType) {
        // The clip cuts the 255 dots to the rule's length. They are drawn first, since the texts
        // then cover them with their white ground.
        canvas.setClipRect(19, 281, 192, 286);
        canvas.DrawTextAt(QString(255, u'.'), 19, 280.5);
        canvas.clearClipRect();
    }
    const auto technician = PrintedJobTechnician();
    auto field = [&technician](const QString &name) { return technician ? technician->text(name) : QString(); };
    const QString leftText = u' ' + Globals.Roles.RoleTitle.toLower() + u": "_s + field(u"Jmeno"_s) + u", "_s
        + field(u"Ulice"_s) + u", "_s + field(u"Mesto"_s) + u' ';
    const double leftX = 19 + margin;
    canvas.DrawTextAt(leftText, leftX, 281);
    // The program's name and version end at the right edge of the dotted rule, for every type;
    // like the address it carries a blank at each end, which its white ground lays over the dots.
    const QString programLine = u' ' + ProgramNameAndVersion() + u' ';
    canvas.DrawTextRight(programLine, 192, 281);
    // The registration number is centred in the room between the address and the program line.
    const QString number = u" evidenční číslo: "_s + field(u"EvidencniCislo"_s) + u' ';
    // A left text 60 mm wide from 18 ends at 78, and a program line of 34 starts at 158, so the
    // number is centred at 118.
    const double start = leftX + canvas.TextWidth(leftText);
    const double end = 192 - canvas.TextWidth(programLine);
    canvas.DrawTextCentered(number, (start + end) / 2, 281);
}

// Has to run before a report is to be painted through the registry: it registers the report's
// print stream and ties the report painter to number 1.
void RegisterReportPainters()
{
    RegisterReportPrintStream();
    RegisterPrintPainter(1, &PaintInspectionReport);
}
