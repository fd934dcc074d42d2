// The strips of a register (print mode 12): every item is a band of three rows and twelve columns
// with its identification, maker, class and group, parameters, supply lead and its last
// measurement with the verdict, twenty items a page under a heading strip that carries the
// column captions, with a title line and the foot of four confirmation blocks.

#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/JobSettingsScope.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/RegisterTableParts.h"
#include "register/Form9SpNar.h"

#include <QLabel>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString SymbolFace = u"Symbol"_s;

constexpr double RowHeight = 3.3;
constexpr double StripHeight = 3 * RowHeight;
// A strip is 9.9 mm high, so with this gap one strip starts 11.6 mm below the last. Above the
// heading strip the gap separates the grid from the group captions.
constexpr double StripGap = 1.7;
constexpr double HeadingTop = 22;
constexpr double TitleTop = 10;
constexpr double TitleSize = 9;
// The title and the page label together fit into the grid less 4 mm.
constexpr double TitleRoom = RegisterTableWidth - 4;
constexpr double TitleLabelGap = 2;
constexpr double UnderlinePen = 0.1;

// Where a text stands in its cell: from the left edge, centred, or ending before the room of a
// unit at the right (X, centred in the heading).
enum class Align { L, C, X };

// What goes with a cell's text: bold type, or a unit centred in or ending at the cell's right end.
enum class Marker { None, Bold, CentredUnit, RightUnit };

// One cell described for both uses: the heading strip prints `caption`, an item strip prints
// `value` and the unit. Cells are filled in by position, so the order of the members matters;
// those with defaults may be left out at the end.
struct StripCell
{
    int a, b; // column edges
    Align align;
    int row; // 1 to 3
    QString caption;
    QString value;
    Marker marker = Marker::None;
    QString unit = {};
    int clipEdge = 0; // where the text is cut when not at b
};

// A unit with "W" is written in the Symbol font, where the letter shows the ohm sign.
bool isSymbolUnit(const QString &unit)
{
    // Covers both "W" and "MW". The caller asks only for units at the right end of a cell, so the
    // watts of the power input, a centred unit, keep the normal face.
    return unit.contains(u'W');
}

// Paints one page of strips. m_row and the grid's top together say which strip is being drawn:
// paintStrips sets both before each strip, and every cell, rule and caption is placed from them.
// The same cell lists serve the heading and the items, and heading() decides which of the two
// texts is drawn.
class StripsPainter
{
public:
    // Twelve column widths in millimetres, 186 in all, give the edges 1 to 13. Edge 5, for
    // example, lies 31 + 21 + 21 + 9 = 82 mm right of edge 1. The last column, 4 mm wide, holds
    // the verdict written upwards. Changing a width moves every cell that names the edges after
    // it.
    StripsPainter(TFormTisk &window, TForm9SpNar &reg, int page)
        : m_window(window), m_canvas(window.canvas()), m_reg(reg), m_page(page),
          m_grid(m_canvas, { 31, 21, 21, 9, 18, 17, 15, 14, 12, 12, 12, 4 }, RowHeight)
    {
    }

    void paintTitle(const AlternativeTitle &title);
    void paintStrips();

private:
    bool heading() const { return m_row == 0; }
    double x(int edge) const { return m_grid.x(edge); }
    void paintStrip();
    void paintBandAndRules();
    void paintGroupCaptions();
    QString item(const QString &field) const { return m_reg.cdsSpot->FieldByName(field).asString(); }
    QString measurement(const QString &field) const { return m_reg.cdsMer->FieldByName(field).asString(); }
    std::vector<StripCell> itemCells() const;
    std::vector<StripCell> measurementCells() const;
    QString dateWithType(const QString &dateField, const QString &typeField) const;
    QString measuredValue(int n) const;

    void DrawGroupCaption(int a, int b, const QString &caption);
    void DrawGroupTick(int i);
    void DrawStripCell(const StripCell &cell);
    void DrawStateCell(int a, int b, const QString &caption, const QString &value);

    TFormTisk &m_window;
    Canvas &m_canvas;
    TForm9SpNar &m_reg;
    const int m_page;
    // Its top is moved for each strip, so row boundaries 0 to 3 are those of the current strip.
    RegisterTableGrid m_grid;
    int m_row = 0; // 0 the heading strip, then the items of the page from 1
};

// The alternative norm line is used only together with an alternative heading; without a heading
// the standard report text is printed. The size drops by one point at a time, from 9 to 6 at the
// least, and is set back to 9 at the end.
void StripsPainter::paintTitle(const AlternativeTitle &title)
{
    const QString text = title.heading.isEmpty() ? ReportText(2) : title.heading + u' ' + title.norm;
    const QString label = u"STR. %1/%2"_s.arg(m_page).arg(m_window.PageCount);
    m_canvas.setFont({ ArialCE, TitleSize, fsBold, Qt::black });
    for (int step = 0; step < 3 && m_canvas.TextWidth(text) + m_canvas.TextWidth(label) > TitleRoom; ++step)
        m_canvas.setFontSize(m_canvas.font().size - 1);
    // A title still too wide at the smallest size stops short of the page label.
    const double labelLeft = RegisterTableRight - m_canvas.TextWidth(label);
    const bool tooWide = RegisterTableLeft + m_canvas.TextWidth(text) > labelLeft - TitleLabelGap;
    // The clip ends at 22 - 1.7 - 2 = 18.3 mm, just where the ticks of the group captions begin.
    // It is lifted before the page label is drawn, which lies outside it.
    if (tooWide)
        m_canvas.setClipRect(0, 0, labelLeft - TitleLabelGap, HeadingTop - StripGap - 2);
    m_canvas.DrawTextAt(text, RegisterTableLeft, TitleTop);
    if (tooWide)
        m_canvas.clearClipRect();
    m_canvas.DrawTextRight(label, RegisterTableRight, TitleTop);
    m_canvas.setFontSize(TitleSize);
}

// Leaves at the first row the register cannot go to, so a short last page ends after its last item
// and a page without items gets no heading strip either.
void StripsPainter::paintStrips()
{
    const int rows = m_reg.PrintContext.PrintRowsPerPage;
    for (m_row = 0; m_row <= rows; ++m_row) {
        // Row 0 stands for the page's first item: the heading strip is built on it.
        if (!m_reg.GotoPrintRow(m_page, m_row))
            break;
        // The heading strip starts at 22 mm, the first item at 33.6 mm and the twentieth at 22 +
        // 20 * 11.6 = 254 mm, ending at 263.9 mm.
        m_grid.top = HeadingTop + m_row * (StripHeight + StripGap);
        paintStrip();
    }
}

// The band is filled first, since its fill would cover text and rules drawn before it. The brush
// is then cleared so that the cell texts do not paint a background over the band.
void StripsPainter::paintStrip()
{
    paintBandAndRules();
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setFont({ ArialCE, 6, heading() ? fsBold : FontStyles(), Qt::black });
    if (heading()) {
        m_canvas.setFontSize(5);
        paintGroupCaptions();
        m_canvas.setFontSize(6);
    }
    for (const StripCell &cell : itemCells())
        DrawStripCell(cell);
    // The heading names every column; an item strip shows measured values only when there are any.
    const bool measured = !m_reg.cdsMer->IsEmpty();
    if (!heading() && !measured)
        return;
    for (const StripCell &cell : measurementCells())
        DrawStripCell(cell);
    // Only a state of 1 passes; any other number prints the failing verdict. In the heading the
    // value is ignored and the caption drawn, so it does not matter that there may be no
    // measurement.
    DrawStateCell(
        12, 13, u"stav"_s, measured && FieldIntOrZero(*m_reg.cdsMer, u"Stav"_s) == 1 ? u"vyhovuje"_s : u"nevyhovuje"_s);
}

void StripsPainter::paintBandAndRules()
{
    // The outline of the band ends half a pen outside its right and bottom edges, where the
    // device draws the outline of a rectangle inside its edges.
    const PageGeometry &geometry = m_canvas.geometry();
    // The half pen is rounded up to the right and down at the bottom: a pen of 3 device pixels
    // moves the right edge by 2 pixels and the bottom edge by 1, a pen of 4 moves both by 2.
    const int pen = geometry.PenWidthToDevice(RegisterThickPen);
    const double right = x(13) + std::ceil(pen / 2.0) / geometry.GetPixelsPerMmX();
    const double bottom = m_grid.boundary(3) + std::floor(pen / 2.0) / geometry.GetPixelsPerMmY();
    m_canvas.setBrush({ RegisterBandColour(m_row), BrushStyle::Solid });
    m_canvas.setPen({ Qt::black, RegisterThickPen, PenStyle::Solid });
    m_canvas.drawRectangle(x(1), m_grid.top, right, bottom);

    m_canvas.setPenWidth(RegisterThinPen);
    // The inner rules leave out the rows where a cell spans several columns. Edge 2 starts below
    // the name, edge 4 divides only the third row into serial number and year, and edges 9 to 11
    // stop above the findings. The row rules end at edge 12 because the state column is one cell
    // over all three rows. These ranges must agree with the cells of itemCells and
    // measurementCells.
    m_grid.DrawColumnRule(2, 1, 3);
    m_grid.DrawColumnRule(4, 2, 3);
    for (const int i : { 9, 10, 11 })
        m_grid.DrawColumnRule(i, 0, 2);
    m_grid.DrawColumnRule(12, 0, 3);
    m_grid.DrawRowRule(1, 1, 12);
    m_grid.DrawRowRule(2, 1, 12);

    m_canvas.setPenWidth(RegisterThickPen);
    // Thick rules stand at the borders of the groups, the same inner edges that paintGroupCaptions
    // uses.
    for (const int i : { 3, 5, 6, 7, 8 })
        m_grid.DrawColumnRule(i, 0, 3);
}

void StripsPainter::paintGroupCaptions()
{
    DrawGroupCaption(1, 3, u"ZÁKLADNÍ INFORMACE"_s);
    DrawGroupCaption(3, 5, u"VÝROBCE"_s);
    DrawGroupCaption(5, 6, u"SPECIFIKACE"_s);
    DrawGroupCaption(6, 7, u"PARAMETRY"_s);
    DrawGroupCaption(7, 8, u"PŘÍVOD"_s);
    DrawGroupCaption(8, 13, u"MĚŘENÍ A VYHODNOCENÍ"_s);
}

// Reads the item the register currently stands on, so GotoPrintRow must have run first. The cells
// are built for the heading strip too, where their captions are used and the values dropped.
std::vector<StripCell> StripsPainter::itemCells() const
{
    // The third cell of the class and group column changes its caption with the kind of register:
    // "s" and "z" have their own, every other kind gets the general one.
    const QString &kind = Globals.Job.CurrentJobType;
    const QString kindCaption = kind == u"s"_s ? u"druh"_s : (kind == u"z"_s ? u"typ přístroje"_s : u"upřesnění"_s);
    const QString room
        = LookupFieldText(*m_reg.cdsMist, u"idMist"_s, { FieldIntOrZero(*m_reg.cdsSpot, u"idMist"_s) }, u"NazevMist"_s);
    ClientDataSet &items = *m_reg.cdsSpot;
    return {
        { 1, 3, Align::L, 1, u"název"_s, item(u"Nazev"_s), Marker::Bold },
        { 1, 2, Align::L, 2, u"majitel"_s, item(u"Majitel"_s) },
        { 1, 2, Align::L, 3, u"provozovatel"_s, item(u"Provozovatel"_s) },
        { 2, 3, Align::C, 2, u"inventární číslo"_s, item(u"InvCislo"_s) },
        { 2, 3, Align::C, 3, u"umístění"_s, room },
        { 3, 5, Align::C, 1, u"výrobce"_s, item(u"Vyrobce"_s) },
        { 3, 5, Align::C, 2, u"typové označení"_s, item(u"TypoveOznaceni"_s) },
        { 3, 4, Align::C, 3, m_reg.SerialNumberCaption.toLower(), item(u"VyrobniCislo"_s) },
        { 4, 5, Align::C, 3, u"rok výr."_s, item(u"RokVyroby"_s) },
        { 5, 6, Align::C, 1, u"třída"_s, item(u"TridaOchr"_s) },
        { 5, 6, Align::C, 2, u"skupina"_s, GroupCodeToLabel(item(u"Skupina"_s)) },
        { 5, 6, Align::C, 3, kindCaption, TrimBothSpaces(item(u"DruhSpot"_s)) },
        { 6, 7, Align::C, 1, u"napětí"_s, item(u"Napeti"_s), Marker::CentredUnit, u"V"_s },
        { 6, 7, Align::C, 2, u"příkon"_s, FieldIntText(items, u"Prikon"_s), Marker::CentredUnit, u"W"_s },
        { 6, 7, Align::C, 3, u"proud"_s, FormatFloatField(u"0.0"_s, items, u"Proud"_s), Marker::CentredUnit, u"A"_s },
        { 7, 8, Align::C, 1, u"typ"_s, item(u"PrivodTyp"_s) },
        { 7, 8, Align::C, 2, u"průřez"_s, JoinIfNotBlank(item(u"PrivodPrurez"_s), u"mm2"_s) },
        { 7, 8, Align::C, 3, u"délka"_s, JoinIfNotBlank(item(u"PrivodDelka"_s), u"m"_s) },
    };
}

std::vector<StripCell> StripsPainter::measurementCells() const
{
    ClientDataSet &m = *m_reg.cdsMer;
    // n counts the measured values from 1, while the label arrays start at 0.
    const auto unitOf = [this](int n) { return StripFirstAndLast(m_reg.lMerJ[n - 1]->text()); };
    const QString conductor = Globals.Job.CurrentJobType == u"z"_s ? u"odpor o.u."_s : u"odpor o.v."_s;
    std::vector<StripCell> cells = {
        { 8, 9, Align::L, 1, u" dat. měření"_s, dateWithType(u"DatMer"_s, u"ri1"_s) },
        { 8, 9, Align::L, 2, u" dat. příští"_s, dateWithType(u"DatPristi"_s, u"ri2"_s) },
        { 9, 10, Align::X, 1, conductor, TrimTrailingSpaces(FormatFloatField(u"0.00"_s, m, u"OdporOV"_s)),
            Marker::RightUnit, u"W"_s },
        { 9, 10, Align::X, 2, u"izol.odpor"_s,
            TrimTrailingSpaces(FormatFloatField(u"0.0"_s, m, u"IzolOdpor"_s)) + u"  "_s, Marker::RightUnit, u"MW"_s },
    };
    // Values 1 and 2 stand one above the other in column 10, values 3 and 4 in column 11. Captions
    // and units come from the labels of the register window, so the print names the values as the
    // window does. The two blanks after a value push its digits left to leave room for a longer
    // unit.
    for (int n = 1; n <= 4; ++n) {
        const int a = n <= 2 ? 10 : 11;
        const int row = n % 2 == 1 ? 1 : 2;
        cells.push_back({ a, a + 1, Align::X, row, m_reg.lMerV[n - 1]->text(), measuredValue(n) + u"  "_s,
            Marker::RightUnit, unitOf(n) });
    }
    // Long findings are cut at the state column, which takes all three rows at the right.
    cells.push_back({ 8, 13, Align::C, 3, u"zjištěné závady, hodnocení, závěr"_s, measurement(u"Zjisteno"_s),
        Marker::None, {}, 12 });
    // The findings are centred between edges 8 and 13, 54 mm, but cut at edge 12, so their centre
    // lies 2 mm right of the middle of the visible 50 mm.
    return cells;
}

QString StripsPainter::dateWithType(const QString &dateField, const QString &typeField) const
{
    // An empty or unreadable date leaves the whole cell blank, the measurement type included.
    const auto day = ReadableMeasurementDay(*m_reg.cdsMer, dateField);
    if (!day)
        return {};
    return u' ' + FormatDateTime(u"dd.mm.yy"_s, *day) + u' '
        + MeasurementTypeText(m_reg.cdsMer->FieldByName(typeField).value());
}

QString StripsPainter::measuredValue(int n) const
{
    // The field and the number mask are taken from the column of the window's measurement grid, so
    // the value is printed with the format set there.
    const DataGridColumn &column = m_reg.nxdbMer->column(m_reg.cMerColumn(n));
    return TrimTrailingSpaces(FormatFloatField(column.mask, *m_reg.cdsMer, column.fieldName));
}

void StripsPainter::DrawGroupCaption(int a, int b, const QString &caption)
{
    const QString text = u' ' + caption + u' ';
    const double bottom = m_grid.top - StripGap;
    const double height = m_canvas.TextHeight();
    DrawDottedRow(m_canvas, bottom - height / 2, x(a), x(b));
    // The caption covers the dots behind it in the heading's grey.
    m_canvas.setBrush({ RegisterBandColour(0), BrushStyle::Solid });
    m_canvas.DrawTextAt(text, (x(a) + x(b) - m_canvas.TextWidth(text)) / 2, bottom - height);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    DrawGroupTick(a);
    DrawGroupTick(b);
}

void StripsPainter::DrawGroupTick(int i)
{
    const double bottom = m_grid.top - StripGap;
    m_canvas.drawLine(x(i), bottom - 2, x(i), bottom);
}

// Draws one cell and leaves the font's name and style, the pen and the clip as it found them, so
// cells can follow one another in any order.
void StripsPainter::DrawStripCell(const StripCell &cell)
{
    const QString &text = heading() ? cell.caption : cell.value;
    const PrintFont kept = m_canvas.font();
    QString unit = cell.unit;
    if (cell.marker == Marker::Bold)
        m_canvas.setFontStyle(kept.style | fsBold);
    // A unit without a value is not printed. Blanks are removed for the test because measured
    // values carry two appended blanks even when there is nothing before them.
    if (cell.marker == Marker::Bold || cell.marker == Marker::None || RemoveSpaces(text).isEmpty())
        unit.clear();

    const double left = x(cell.a);
    const double right = x(cell.b);
    const double rowTop = m_grid.boundary(cell.row - 1);
    const double middle = rowTop + RowHeight / 2;
    const double width = m_canvas.TextWidth(text);
    // The heading prints no unit, so a caption needs no room for one and is centred instead.
    const Align align = heading() && cell.align == Align::X ? Align::C : cell.align;
    double textX = left + RowHeight / 3;
    if (align == Align::C)
        textX = (left + right - width) / 2;
    else if (align == Align::X)
        textX = right - 1.3 * RowHeight - width;

    // Limits the text to its own row and columns; a centred text that is too wide loses both its
    // ends.
    m_canvas.setClipRect(left, rowTop, cell.clipEdge ? x(cell.clipEdge) : right, rowTop + RowHeight);
    m_canvas.DrawTextMiddle(text, textX, middle);
    // A short line under a leading "<" or ">" makes it read as "≤" or "≥". It covers 85 % of the
    // width of the sign and lies 1.9 mm below the top of the text.
    if (!heading() && (text.startsWith(u'<') || text.startsWith(u'>'))) {
        const CanvasPen pen = m_canvas.pen();
        const double y = middle - m_canvas.TextHeight() / 2 + 1.9;
        m_canvas.setPen({ Qt::black, UnderlinePen, PenStyle::Solid });
        m_canvas.drawLine(textX, y, textX + 0.85 * m_canvas.TextWidth(text.left(1)), y);
        m_canvas.setPen(pen);
    }
    if (!heading() && !unit.isEmpty()) {
        if (cell.marker == Marker::RightUnit && isSymbolUnit(unit))
            m_canvas.setFontName(SymbolFace);
        if (cell.marker == Marker::CentredUnit)
            m_canvas.DrawTextCentered(unit, right - 0.7 * RowHeight, middle - m_canvas.TextHeight() / 2);
        else
            m_canvas.DrawTextRightMiddle(unit, right - 0.3 * RowHeight, middle);
    }
    m_canvas.clearClipRect();
    m_canvas.setFontName(kept.name);
    m_canvas.setFontStyle(kept.style);
}

// The cell takes the full height of the strip. The failing verdict is recognised by its text, so
// the word compared here must stay the same as the one paintStrip passes.
void StripsPainter::DrawStateCell(int a, int b, const QString &caption, const QString &value)
{
    const QString &text = heading() ? caption : value;
    const CanvasBrush keptBrush = m_canvas.brush();
    const PrintFont keptFont = m_canvas.font();
    const bool failing = text == u"nevyhovuje"_s;
    const double left = x(a);
    const double right = x(b);
    const double top = m_grid.top;
    const double bottom = m_grid.boundary(3);
    m_canvas.setClipRect(left, top, right, bottom);
    if (failing) {
        // White on a black column.
        m_canvas.setBrush({ Qt::black, BrushStyle::Solid });
        m_canvas.fillRect(left, top, right, bottom);
        m_canvas.setFontColor(Qt::white);
        // One point smaller than the other cells, 5 instead of 6.
        m_canvas.setFontSize(keptFont.size - 1);
    }
    // Reading upwards, centred in the column both ways.
    const double height = m_canvas.TextHeight();
    // Height and width are measured in the normal font before it is turned; across the column the
    // text then takes its height, along the column its width.
    const double width = m_canvas.TextWidth(text);
    m_canvas.SelectVerticalFont();
    // The text runs upwards, so it starts below the middle of the strip, at 4.95 mm plus half its
    // width: a text 8 mm long starts 8.95 mm below the top and ends at 0.95 mm.
    m_canvas.DrawTextAt(text, (left + right) / 2 - height / 2, top + 1.5 * RowHeight + width / 2);
    m_canvas.RestoreCanvasFont();
    m_canvas.clearClipRect();
    if (failing) {
        m_canvas.setBrush(keptBrush);
        m_canvas.setFontColor(keptFont.color);
        m_canvas.setFontSize(keptFont.size);
    }
}

} // namespace

void PaintRegisterStrips(TFormTisk &window, int page, bool printing)
{
    window.SetJobTitle(u"xw Tessora - Karta"_s);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    // Opened only after the check above, because the path of the settings file comes from the
    // register's job.
    const JobSettingsScope settings(window, reg->job().settingsFile());
    const AlternativeTitle title = ReadAlternativeTitle(settings.ini());
    BeginRegisterPage(window, printing);

    StripsPainter painter(window, *reg, page);
    painter.paintTitle(title);
    painter.paintStrips();
    PaintRegisterFooter(window, *reg);
}
