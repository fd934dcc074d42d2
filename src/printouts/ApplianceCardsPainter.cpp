// The record cards of register items (print modes 13 and 15): a card of 190 x 118.5 mm with the
// item's identification, technical data and supply lead, its last eight measurements, the
// technician, the instrument and a signature field; two cards to an A4 sheet to be cut apart, or
// one a sheet.

#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/ItemCard.h"
#include "printouts/JobSettingsScope.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;

// Half the 297 mm height of an A4 sheet. The second card's origin and the dotted cutting line both
// use it, so they stay in step.
constexpr double SlotHeight = 148.5;
constexpr double ThinPen = 0.02;
constexpr double FramePen = 0.3;
constexpr double TitleWidth = 186;
constexpr double TableTop = 61;
constexpr double TableBottom = 107.5;
constexpr int TableRows = 8;
// (107.5 - 61) / 8 gives 5.8125 mm. The row rules and the printed values both use it, so a change
// of TableRows moves them together and also changes how many measurements are shown.
constexpr double TableRowHeight = (TableBottom - TableTop) / TableRows;

// The measured-value columns of the table: x 48 to 84, 9 mm each.
constexpr double valueColumnLeft(int n)
{
    // Counts from 1: column 1 starts at 48, column 4 at 75 and ends at 84, where the evaluation
    // begins. The rules at 57, 66 and 75 in paintFrames are written out as numbers and have to
    // follow any change here.
    return 48 + 9 * (n - 1);
}

QString formatted(const RowView &row, const QString &field, const QString &mask)
{
    // An empty field gives an empty text, which DrawTableValue skips, so a value not measured
    // stays blank and cannot be mistaken for a measured zero.
    return row.isNull(field) ? QString() : FormatFloat(mask, row.number(field));
}

// A measurement's date as "dd.mm.yy" and its type; nothing when it holds no date.
QString dateWithType(const RowView &row, const QString &dateField, const QString &typeField)
{
    if (row.isNull(dateField) || row.number(dateField) <= EmptyDate)
        return {};
    return FormatDateTime(u"dd.mm.yy"_s, row.number(dateField)) + u' ' + MeasurementTypeText(row.value(typeField));
}

// Paints one card in coordinates relative to the draw origin, which the caller sets, so the same
// numbers serve the upper and the lower half of the sheet. An object is made anew for each item,
// after the register has been moved to it.
class CardPainter : ItemCard
{
public:
    CardPainter(TFormTisk &window, TForm9SpNar &reg, const AlternativeTitle &title)
        : ItemCard(window, reg, title, A5RecordCard)
    {
    }

    void paint();

private:
    void font(double size, FontStyles style = {}, const QColor &colour = Qt::black)
    {
        m_canvas.setFont({ ArialCE, size, style, colour });
    }
    void paintBackgroundAndTitle();
    void paintFrames();
    void paintTableHeader();
    void paintItemCells();
    void paintMeasurements();
    void paintLowerBand();
};

// The order matters because later steps paint over earlier ones: the shading comes first, then the
// frames with the black name row of a failing item, and the texts last.
void CardPainter::paint()
{
    paintBackgroundAndTitle();
    paintFrames();
    paintTableHeader();
    paintItemCells();
    paintMeasurements();
    paintLowerBand();
}

void CardPainter::paintBackgroundAndTitle()
{
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrush({ m_window.ShadeColor, BrushStyle::Solid });
    // With the pen switched off the shading has no outline. It measures 200 - 10 = 190 by 136.5 -
    // 18 = 118.5 mm, and the title stays above it.
    m_canvas.fillRect(10, 18, 200, 136.5);
    m_canvas.setBrushStyle(BrushStyle::Clear);

    // An alternative heading replaces the standard title and is printed with its norm on the same
    // line.
    const QString title = m_title.heading.isEmpty() ? ReportText(1) : m_title.heading + u' ' + m_title.norm;
    font(10, fsBold);
    // A long title steps down to 7 pt at the most.
    for (int step = 0; step < 3 && m_canvas.TextWidth(title) > TitleWidth; ++step)
        m_canvas.setFontSize(m_canvas.font().size - 1);
    // A title still too wide at 7 pt is drawn all the same, beyond the 186 mm.
    m_canvas.DrawTextAt(title, 10, 10);
}

void CardPainter::paintFrames()
{
    CardCells &c = m_cells;
    // Without a clear brush the frames would be filled and hide the shading.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    c.DrawCardSection(11, 19, 84, 46, 3);
    c.DrawCardSection(85, 19, 131, 46, 3);
    c.DrawCardSection(132, 19, 157, 46, 3);
    c.DrawCardSection(158, 19, 175, 46, 3);
    c.DrawCardSection(176, 19, 199, 46, 3);
    // A failing item in black and white: its name row is black, the name and label white.
    if (m_failing && m_window.sbCB->isChecked()) {
        // The rectangle covers just the first row of the section, 19 to 28 mm. It has to come
        // before the texts, because DrawCardCell only turns them white and paints no background.
        m_canvas.setPen({ Qt::black, FramePen, PenStyle::Solid });
        m_canvas.setBrush({ Qt::black, BrushStyle::Solid });
        m_canvas.drawRectangle(11, 19, 84, 28);
        m_canvas.setBrushStyle(BrushStyle::Clear);
    }
    // No row rules are asked for here, since the table has rows of its own height, drawn below.
    c.DrawCardSection(11, 47, 199, TableBottom, 0);
    c.DrawCardSection(11, 108.5, 84, 135.5, 3);
    c.DrawCardSection(85, 108.5, 131, 135.5, 3);
    c.DrawCardSection(132, 108.5, 199, 135.5, 0);

    m_canvas.setPen({ Qt::black, ThinPen, PenStyle::Solid });
    // Starts at 28, below the name row, which keeps the full width. The rule at 117 likewise
    // divides only the third row, into serial number and year.
    c.DrawCardVLine(54.8, 28, 46);
    c.DrawCardVLine(117, 37, 46);

    m_canvas.setPenWidth(FramePen);
    c.DrawCardHLine(11, 199, TableTop);
    m_canvas.setPenWidth(ThinPen);
    c.DrawCardHLine(48, 153, 54);
    // Seven rules make eight rows; the bottom edge is already there as the section's frame.
    for (int k = 1; k < TableRows; ++k)
        c.DrawCardHLine(11, 199, TableTop + k * TableRowHeight);
    for (const double x : { 28.0, 38.0, 48.0, 84.0, 153.0, 170.0 })
        c.DrawCardVLine(x, 47, TableBottom);
    // These begin at 54, under the captions that span several columns, while the rules above run
    // the whole height of the table.
    for (const double x : { 57.0, 66.0, 75.0, 136.0 })
        c.DrawCardVLine(x, 54, TableBottom);
}

void CardPainter::paintTableHeader()
{
    CardCells &c = m_cells;
    m_canvas.setBrushStyle(BrushStyle::Clear);
    font(6);
    c.DrawCardCell(1, CardAlign::L, u"MĚŘENÍ"_s, 47, 11, 28, {});
    font(6);
    c.DrawHeaderCell({}, u"datum měření"_s, 54, 61, 11, 28);
    c.DrawHeaderCell(u"další naměřené"_s, u"hodnoty"_s, 47, 54, 48, 84);
    // The leading tilde has DrawHeaderCell turn a W in the unit into an ohm sign. The label arrays
    // count from 0, the columns from 1.
    for (int n = 1; n <= 4; ++n)
        c.DrawHeaderCell(u'~' + m_reg.lMerJ[n - 1]->text(), m_reg.lMerV[n - 1]->text(), 54, 61, valueColumnLeft(n),
            valueColumnLeft(n) + 9);
    c.DrawHeaderCell(u"vyhodnocení"_s, u"měření"_s, 47, 54, 84, 153);
    c.DrawHeaderCell(u"zjištěné závady,"_s, u"hodnocení, závěr"_s, 54, 61, 84, 136);
    c.DrawHeaderCell(u"celkové"_s, u"hodnocení"_s, 54, 61, 136, 153);
    c.DrawHeaderCell(u"příští"_s, u"termín"_s, 54, 61, 153, 170);
    // "Revizní technik" heads its column as revizní / technik.
    const QString &role = Globals.Roles.RoleTitle;
    const qsizetype blank = role.indexOf(u' ');
    // A role of one word goes on the lower line alone. Otherwise the split is at the first blank,
    // and everything after it keeps its own capitals.
    if (blank < 0)
        c.DrawHeaderCell({}, role.toLower(), 54, 61, 170, 199);
    else
        c.DrawHeaderCell(role.left(blank).toLower(), role.mid(blank + 1), 54, 61, 170, 199);
    paintResistanceHeaders(47, 61, 28, 38, 48);
}

void CardPainter::paintItemCells()
{
    font(6);
    CardCells &c = m_cells;
    // The "~0" mark makes DrawCardCell print the name in bold and, for a failing item, in the
    // accent colour or in white on the black row. The mark itself is not printed.
    c.DrawCardCell(1, CardAlign::L, u"Název"_s, 19, 11, 84, u"~0"_s + item(u"Nazev"_s));
    c.DrawCardCell(2, CardAlign::L, u"Majitel"_s, 19, 11, 54.8, item(u"Majitel"_s));
    c.DrawCardCell(3, CardAlign::L, u"Provozovatel"_s, 19, 11, 54.8, item(u"Provozovatel"_s));
    c.DrawCardCell(2, CardAlign::L, u"Inventární číslo"_s, 19, 54.8, 84, item(u"InvCislo"_s));
    c.DrawCardCell(3, CardAlign::L, u"Umístění"_s, 19, 54.8, 84, roomName());
    c.DrawCardCell(1, CardAlign::L, u"Výrobce"_s, 19, 85, 131, item(u"Vyrobce"_s));
    c.DrawCardCell(2, CardAlign::L, u"Typové označení"_s, 19, 85, 131, item(u"TypoveOznaceni"_s));
    c.DrawCardCell(3, CardAlign::L, m_reg.SerialNumberCaption, 19, 85, 117, item(u"VyrobniCislo"_s));
    c.DrawCardCell(3, CardAlign::C, u"Rok výroby"_s, 19, 117, 131, item(u"RokVyroby"_s));
    // Left and right edges of the three remaining sections, in pairs; they repeat the frames drawn
    // in paintFrames.
    paintTechnicalDataCells(19, { 132, 157, 158, 175, 176, 199 });
}

void CardPainter::paintMeasurements()
{
    // The last eight measurements, the oldest of them in the first row.
    const int count = m_measurements.RecordCount();
    // With 11 measurements this is 3, so rows 3 to 10 are printed. With 5 it is 0, and the last
    // three table rows stay empty.
    const int first = std::max(0, count - TableRows);
    QString formats[4];
    for (int n = 1; n <= 4; ++n)
        formats[n - 1] = m_reg.cMerFormat(n);
    CardCells &c = m_cells;
    for (int p = first; p < count; ++p) {
        const RowView row = m_measurements.visibleRow(p);
        const bool passed = row.integer(u"Stav"_s) == 1;
        // The colour is set once and holds for the whole row, so every value of a failed
        // measurement stands out, not just its verdict.
        font(8, {}, passed ? m_window.DataColor : m_window.AccentColor);
        // Has to precede the values, which take their height on the page from it. The third
        // printed row, for example, starts at 61 + 2 * 5.8125 = 72.625 mm.
        c.SetTableRow(TableTop + (p - first) * TableRowHeight, TableRowHeight);
        c.DrawTableValue(CardAlign::L, dateWithType(row, u"DatMer"_s, u"ri1"_s), 11, 28);
        c.DrawTableValue(CardAlign::C, formatted(row, u"OdporOV"_s, u"0.00"_s), 28, 38);
        c.DrawTableValue(CardAlign::C, formatted(row, u"IzolOdpor"_s, u"0.0"_s), 38, 48);
        for (int n = 1; n <= 4; ++n)
            c.DrawTableValue(CardAlign::C, formatted(row, u"M%1"_s.arg(n), formats[n - 1]), valueColumnLeft(n),
                valueColumnLeft(n) + 9);
        c.DrawTableValue(CardAlign::L, row.text(u"Zjisteno"_s), 84, 136);
        c.DrawTableValue(CardAlign::C, passed ? u"vyhovuje"_s : u"nevyhovuje"_s, 136, 153);
        c.DrawTableValue(CardAlign::L, dateWithType(row, u"DatPristi"_s, u"ri2"_s), 153, 170);
        c.DrawTableValue(CardAlign::C, row.text(u"RT"_s), 170, 199);
    }
}

void CardPainter::paintLowerBand()
{
    font(6);
    CardCells &c = m_cells;
    c.DrawCardCell(1, CardAlign::L, Globals.Roles.RoleTitle, 108.5, 11, 84, technician(u"Jmeno"_s));
    c.DrawCardCell(2, CardAlign::L, u"Město"_s, 108.5, 11, 84, technician(u"Mesto"_s));
    c.DrawCardCell(3, CardAlign::L, u"Evidenční číslo"_s, 108.5, 11, 84, technician(u"EvidencniCislo"_s));
    c.DrawCardCell(1, CardAlign::C, u"Měřící přístroj"_s, 108.5, 85, 131, item(u"mpNazev"_s));
    c.DrawCardCell(2, CardAlign::C, u"Výrobní číslo"_s, 108.5, 85, 131, item(u"mpCislo"_s));
    c.DrawCardCell(3, CardAlign::C, u"Datum kalibrace"_s, 108.5, 85, 131, item(u"mpKalibrace"_s));
    // The marker is not printed as text: DrawCardCell puts the stamp there instead, centred at
    // (132 + 199) / 2 = 165.5 mm.
    c.DrawCardCell(1, CardAlign::L, u"Podpis"_s, 108.5, 132, 199, StampMarker);
}

} // namespace

// The layout decides only whether the cutting line is drawn. How many cards are painted comes from
// PrintRowsPerPage.
void PaintApplianceCards(TFormTisk &window, int page, bool printing, int layout)
{
    window.SetJobTitle(u"xw Tessora - Karta"_s);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    const JobSettingsScope settings(window, reg->job().settingsFile());
    // Read once and shared by all cards of the page.
    const AlternativeTitle title = ReadAlternativeTitle(settings.ini());
    Canvas &canvas = window.canvas();
    BeginRegisterPage(window, printing);
    if (layout == 0) {
        canvas.setPen({ Qt::black, ThinPen, PenStyle::Dot });
        canvas.drawLine(0, SlotHeight, 210, SlotHeight);
    }
    for (int slot = 1; slot <= reg->PrintContext.PrintRowsPerPage; ++slot) {
        // A slot without an item stays blank; the cards after it keep their places.
        if (!reg->GotoPrintRow(page, slot))
            continue;
        canvas.SetDrawOrigin(0, (slot - 1) * SlotHeight);
        CardPainter(window, *reg, title).paint();
    }
    // Whatever is painted next on this canvas would otherwise be shifted by the last card's
    // offset.
    canvas.SetDrawOrigin(0, 0);
}

void PaintCardsTwoPerSheet(TFormTisk &window, int page, bool printing)
{
    PaintApplianceCards(window, page, printing, 0);
}

void PaintCardsOnePerSheet(TFormTisk &window, int page, bool printing)
{
    PaintApplianceCards(window, page, printing, 1);
}
