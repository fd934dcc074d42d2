// The A4 protocol card of a register item (print mode 18): identification, technical data and
// supply lead, the last measurement with its evaluation, the dates, the instrument, the
// technician and the operator's confirmation; one item a page.

#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/DateTime.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/ItemCard.h"
#include "printouts/JobSettingsScope.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"
#include "register/RegisterEditing.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString CourierNew = u"Courier New"_s;

// The band edges of the card: three sections of the second band 77.5 / 3 mm wide from x 107.5,
// and in the lowest band the dates 170 / 3 - 16 mm and the two others 170 / 3 + 8 mm wide, all
// with 5 mm gaps.
constexpr double ClassLeft = 107.5;
// 107.5 + 25.83 = 133.33 mm. With the 5 mm gaps the third section starts at 169.17 and ends at
// 195, the right edge of the card, so a change to one width has to be balanced in the others.
constexpr double ClassRight = ClassLeft + 77.5 / 3;
constexpr double ParamLeft = ClassRight + 5;
constexpr double ParamRight = ParamLeft + 77.5 / 3;
constexpr double LeadLeft = ParamRight + 5;
// 55.67 mm. The three widths 40.67, 64.67 and 64.67 and two gaps of 5 add up to the 180 mm between
// 15 and 195; the 16 mm taken from the dates is given to the other two in halves.
constexpr double DatesRight = 15 + 170.0 / 3 - 16;
constexpr double InstrumentLeft = DatesRight + 5;
constexpr double InstrumentRight = InstrumentLeft + 170.0 / 3 + 8;
constexpr double TechnicianLeft = InstrumentRight + 5;

constexpr double ThinPen = 0.02;
constexpr double TablePen = 0.15;

// Paints a whole page for one item. Unlike the record card it begins the page itself, which is why
// it has to be told whether it is printing.
class ProtocolPainter : ItemCard
{
public:
    ProtocolPainter(TFormTisk &window, TForm9SpNar &reg, const AlternativeTitle &title, bool printing)
        : ItemCard(window, reg, title, A4ProtocolCard), m_printing(printing)
    {
    }

    void paint();

private:
    // The face is a parameter because the page mixes two. DrawCardCell and the table methods keep
    // whatever face is current, so each step that uses them sets Arial CE first.
    void font(const QString &name, double size, FontStyles style = {}, const QColor &colour = Qt::black)
    {
        m_canvas.setFont({ name, size, style, colour });
    }
    void paintTop();
    void paintTexts();
    void paintSections();
    void paintTableHeader();
    void paintDataRow();
    void paintCells();

    const bool m_printing;
};

void ProtocolPainter::paint()
{
    // The page coordinates below are absolute, so an origin left by another painter must not
    // apply.
    m_canvas.SetDrawOrigin(0, 0);
    BeginRegisterPage(m_window, m_printing);
    paintTop();
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrush({ m_window.ShadeColor, BrushStyle::Solid });
    // Covers everything from 23 mm down, so all that stands lower is painted after it. The blocks
    // of paintTop end at 18 mm and are not touched.
    m_canvas.fillRect(8, 23, 202, 289);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    paintTexts();
    paintSections();
    paintTableHeader();
    paintDataRow();
    paintCells();
}

void ProtocolPainter::paintTop()
{
    // The date here is the one kept in the print context; the printing date in the lowest band is
    // today's.
    PaintTitleBlock(m_window, 1, {}, 15, 13, 21, 5, FormatDateTime(u"dd.mm.yyyy"_s, m_reg.PrintContext.PrintLastDate));
    PaintTitleBlock(m_window, 3, {}, 90, 13, 18, 5, u"list 1/1"_s);
    // The slash is part of the number even if the report number is empty; trimming removes only
    // outer blanks.
    const QString number = RegisterReportNumber(m_reg) + u'/' + ZeroPadNumber(5, FieldIntOrZero(m_items, u"idSpot"_s));
    PaintNumberBlock(m_window, 195, 13, TrimBothSpaces(number));
}

void ProtocolPainter::paintTexts()
{
    const RoleWords &roles = Globals.Roles;
    font(ArialCE, 14, fsBold);
    // Heading and norm fall back to their standard texts independently, so an alternative heading
    // without a norm still gets the standard one below it.
    m_canvas.DrawTextCentered(m_title.heading.isEmpty() ? ReportText(20) : m_title.heading, 105, 32);
    font(CourierNew, 11);
    m_canvas.DrawTextCentered(m_title.norm.isEmpty() ? ReportText(9) : m_title.norm, 105, 39);
    font(ArialCE, 11, fsBold);
    m_canvas.DrawTextAt(roles.InspectionWord.toUpper() + u" - NAMĚŘENÉ HODNOTY a VYHODNOCENÍ:"_s, 14, 133);
    m_canvas.DrawTextAt(u"POTVRZENÍ:"_s, 14, 220);
    font(ArialCE, 8, fsBold);
    m_canvas.DrawTextAt(u"Potvrzuji převzetí zprávy dne:"_s, 15, 231.5);
    // An empty box from 65 to 95 mm, beside the caption that asks for the date of receipt.
    PaintTitleBlock(m_window, 0, {}, 65, 228, 30, 11);
    PaintTitleBlock(m_window, 51, u"podpis provozovatele"_s, 15, 243, 80, 37);
    // The kind of the current job chooses the noun, which is then put in capitals: "nářadí" gives
    // "CELKOVÉ HODNOCENÍ NÁŘADÍ:".
    const QString noun
        = ByRegisterKind(Globals.Job.CurrentJobType, u"nářadí"_s, u"spotřebiče"_s, u"svářečky"_s, u"přístroje"_s);
    // Brush and font are set again after a title block, so the texts do not depend on what the
    // block leaves on the shared canvas.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    font(ArialCE, 8, fsBold);
    m_canvas.DrawTextAt(u"CELKOVÉ HODNOCENÍ "_s + noun.toUpper() + u':', 105, 231.5);
    PaintTitleBlock(m_window, 0, {}, 165, 228, 30, 11);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    font(ArialCE, 8, fsBold, m_failing ? m_window.AccentColor : m_window.DataColor);
    // Centred at 180, the middle of the box from 165 to 195. The verdict comes from m_failing,
    // while the one in the table is read from the measurement's Stav; a change to how items are
    // judged concerns both.
    m_canvas.DrawTextCentered(m_failing ? u"NEVYHOVUJE"_s : u"VYHOVUJE"_s, 180, 231.5);
    m_canvas.setFontColor(Qt::black);
    PaintTitleBlock(m_window, 52, u"podpis "_s + roles.RoleTitleGenitive, 105, 243, 90, 37);
    // 150 is the middle of the signature block, 105 to 195 mm. The stamp, 32 mm high from 245,
    // ends inside the block's lower edge at 280.
    m_window.DrawStamp(150, 245, 32);
}

void ProtocolPainter::paintSections()
{
    m_canvas.setBrushStyle(BrushStyle::Clear);
    // The sections with three rows are all 33 mm high, which makes rows of 11 mm. The column rules
    // below rely on it: 63 is 52 + 11 and 112 is 90 + 2 * 11.
    m_cells.DrawCardSection(15, 52, 195, 85, 3);
    m_cells.DrawCardSection(15, 90, 102.5, 123, 3);
    m_cells.DrawCardSection(ClassLeft, 90, ClassRight, 123, 3);
    m_cells.DrawCardSection(ParamLeft, 90, ParamRight, 123, 3);
    m_cells.DrawCardSection(LeadLeft, 90, 195, 123, 3);
    // The table: two header rows of 10 mm and one data row of 11 mm, with their rules drawn
    // separately below.
    m_cells.DrawCardSection(15, 142, 195, 173, 0);
    m_cells.DrawCardSection(15, 178, DatesRight, 211, 3);
    m_cells.DrawCardSection(InstrumentLeft, 178, InstrumentRight, 211, 3);
    m_cells.DrawCardSection(TechnicianLeft, 178, 195, 211, 3);

    m_canvas.setPen({ Qt::black, ThinPen, PenStyle::Solid });
    // Leaves the first row undivided, so that the item's name has the full width.
    m_cells.DrawCardVLine(107.5, 63, 85);
    m_cells.DrawCardVLine(77.5, 112, 123);

    m_canvas.setPenWidth(TablePen);
    m_cells.DrawCardHLine(15, 195, 162);
    m_canvas.setPenWidth(ThinPen);
    // Starts at 41 because the two resistance columns have a single header over both rows.
    m_cells.DrawCardHLine(41, 195, 152);
    for (const double x : { 28.0, 41.0, 93.0 })
        m_cells.DrawCardVLine(x, 142, 173);
    for (const double x : { 54.0, 67.0, 80.0, 170.0 })
        m_cells.DrawCardVLine(x, 152, 173);
}

void ProtocolPainter::paintTableHeader()
{
    font(ArialCE, 8);
    m_cells.DrawHeaderCell(u"Další naměřené"_s, u"hodnoty"_s, 142, 152, 41, 93);
    for (int n = 0; n < 4; ++n) {
        // Four columns of 13 mm fill the space from 41 to 93. paintDataRow works out the same
        // edges, there with n counted from 1.
        const double left = 41 + 13 * n;
        m_cells.DrawHeaderCell(u'~' + m_reg.lMerJ[n]->text(), m_reg.lMerV[n]->text(), 152, 162, left, left + 13);
    }
    m_cells.DrawHeaderCell(u"Vyhodnocení"_s, Globals.Roles.InspectionWordGenitive, 142, 152, 93, 195);
    m_cells.DrawHeaderCell(u"zjištěné závady,"_s, u"hodnocení, závěr"_s, 152, 162, 93, 170);
    m_cells.DrawHeaderCell(u"celkové"_s, u"hodnocení"_s, 152, 162, 170, 195);
    paintResistanceHeaders(142, 162, 15, 28, 41);
}

void ProtocolPainter::paintDataRow()
{
    // An item without measurements keeps the empty row and its frame.
    if (m_measurements.IsEmpty())
        return;
    // The fields come from the record the data set stands on; nothing here moves it.
    ClientDataSet &m = m_measurements;
    font(ArialCE, 10, {}, m_window.DataColor);
    m_cells.SetTableRow(162, 11);
    m_cells.DrawTableValue(CardAlign::C, FormatFloatField(u"0.00"_s, m, u"OdporOV"_s), 15, 28);
    m_cells.DrawTableValue(CardAlign::C, FormatFloatField(u"0.0"_s, m, u"IzolOdpor"_s), 28, 41);
    for (int n = 1; n <= 4; ++n) {
        const double left = 41 + 13 * (n - 1);
        m_cells.DrawTableValue(
            CardAlign::C, FormatFloatField(m_reg.cMerFormat(n), m, u"M%1"_s.arg(n)), left, left + 13);
    }
    // The two blanks set the text off from the rule. They also mean that findings beginning with <
    // or > are not underlined by DrawTableValue, which looks at the first character.
    m_cells.DrawTableValue(CardAlign::L, u"  "_s + m.FieldByName(u"Zjisteno"_s).asString(), 93, 170);
    // Only 1 counts as passed; an empty field reads as 0 and so prints as failed.
    if (FieldIntOrZero(m, u"Stav"_s) == 1) {
        m_cells.DrawTableValue(CardAlign::C, u"vyhovuje"_s, 170, 195);
    } else {
        // Set after the other values are drawn, so only the verdict takes the accent colour.
        // paintCells sets its own font and does not inherit it.
        m_canvas.setFontColor(m_window.AccentColor);
        m_cells.DrawTableValue(CardAlign::C, u"nevyhovuje"_s, 170, 195);
    }
}

void ProtocolPainter::paintCells()
{
    const RoleWords &roles = Globals.Roles;
    font(ArialCE, 8);
    CardCells &c = m_cells;
    // Without the "~0" mark the name is printed like the other values, neither bold nor in the
    // colour of a failing item.
    c.DrawCardCell(1, CardAlign::L, u"Název"_s, 52, 15, 195, item(u"Nazev"_s));
    c.DrawCardCell(2, CardAlign::L, u"Majitel"_s, 52, 15, 107.5, AddDotAfterVos(item(u"Majitel"_s)));
    c.DrawCardCell(3, CardAlign::L, u"Provozovatel"_s, 52, 15, 107.5, AddDotAfterVos(item(u"Provozovatel"_s)));
    c.DrawCardCell(2, CardAlign::L, u"Inventární číslo"_s, 52, 107.5, 195, item(u"InvCislo"_s));
    c.DrawCardCell(3, CardAlign::L, u"Umístění"_s, 52, 107.5, 195, roomName());
    c.DrawCardCell(1, CardAlign::L, u"Výrobce"_s, 90, 15, 102.5, item(u"Vyrobce"_s));
    c.DrawCardCell(2, CardAlign::L, u"Typové označení"_s, 90, 15, 102.5, item(u"TypoveOznaceni"_s));
    c.DrawCardCell(3, CardAlign::L, m_reg.SerialNumberCaption, 90, 15, 77.5, item(u"VyrobniCislo"_s));
    c.DrawCardCell(3, CardAlign::C, u"Rok výroby"_s, 90, 77.5, 102.5, item(u"RokVyroby"_s));
    paintTechnicalDataCells(90, { ClassLeft, ClassRight, ParamLeft, ParamRight, LeadLeft, 195 });

    // The dates of the last measurement are left out, label and all, when it has none.
    const QString &word = roles.InspectionWordGenitive;
    // Each date has a fixed row, so a missing one leaves a gap and does not move the next one up.
    if (const auto done = ReadableMeasurementDay(m_measurements, u"DatMer"_s))
        c.DrawCardCell(
            1, CardAlign::L, u"Datum provedení "_s + word, 178, 15, DatesRight, FormatDateTime(u"dd.mm.yyyy"_s, *done));
    if (const auto next = ReadableMeasurementDay(m_measurements, u"DatPristi"_s))
        c.DrawCardCell(
            2, CardAlign::L, u"Datum příští "_s + word, 178, 15, DatesRight, FormatDateTime(u"dd.mm.yyyy"_s, *next));
    c.DrawCardCell(
        3, CardAlign::L, u"Datum vytištění zprávy"_s, 178, 15, DatesRight, FormatDateTime(u"dd.mm.yyyy"_s, Today()));
    c.DrawCardCell(1, CardAlign::L, u"Měřící přístroj"_s, 178, InstrumentLeft, InstrumentRight, item(u"mpNazev"_s));
    c.DrawCardCell(2, CardAlign::L, u"Výrobní číslo"_s, 178, InstrumentLeft, InstrumentRight, item(u"mpCislo"_s));
    c.DrawCardCell(3, CardAlign::L, u"Datum kalibrace"_s, 178, InstrumentLeft, InstrumentRight, item(u"mpKalibrace"_s));
    c.DrawCardCell(1, CardAlign::L, roles.RoleTitle, 178, TechnicianLeft, 195, technician(u"Jmeno"_s));
    c.DrawCardCell(2, CardAlign::L, u"Město"_s, 178, TechnicianLeft, 195, technician(u"Mesto"_s));
    c.DrawCardCell(3, CardAlign::L, u"Evidenční číslo"_s, 178, TechnicianLeft, 195, technician(u"EvidencniCislo"_s));
}

} // namespace

void PaintApplianceProtocol(TFormTisk &window, int page, bool printing)
{
    window.SetJobTitle(u"xw Tessora - Karta"_s);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    const JobSettingsScope settings(window, reg->job().settingsFile());
    const AlternativeTitle title = ReadAlternativeTitle(settings.ini());
    for (int slot = 1; slot <= reg->PrintContext.PrintRowsPerPage; ++slot) {
        // The page is begun inside paint(), so a slot without an item starts none.
        if (reg->GotoPrintRow(page, slot))
            ProtocolPainter(window, *reg, title, printing).paint();
    }
}
