// The list of a register's items (print mode 11): one line an item with its number, name,
// room, inventory and serial numbers, the next measurement and the verdict, sixty lines a page
// under a heading line, with a title line and the foot of four confirmation blocks.

#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/RowOperations.h"
#include "platform/DateTime.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/RegisterTableParts.h"
#include "register/Form9SpNar.h"
#include "register/RegisterEditing.h"

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;

constexpr double ListTop = 19;
constexpr double ListHeight = 265 - ListTop;
constexpr double TitleTop = 10;

enum class Align { L, C };

class ListPainter
{
public:
    ListPainter(TFormTisk &window, TForm9SpNar &reg, int page)
        : m_window(window), m_canvas(window.canvas()), m_reg(reg), m_page(page),
          m_grid(m_canvas, { 7, 57, 33, 26, 26, 20, 17 }, ListHeight / (reg.PrintContext.PrintRowsPerPage + 1))
    {
        m_grid.top = ListTop;
    }

    void paintTitle();
    void paintLines();
    void paintRules();

private:
    bool heading() const { return m_row == 0; }
    void paintLine();
    QString item(const QString &field) const { return m_reg.cdsSpot->FieldByName(field).asString(); }
    QString nextMeasurement() const;
    void DrawListCell(int c, Align align, const QString &caption, const QString &value);

    TFormTisk &m_window;
    Canvas &m_canvas;
    TForm9SpNar &m_reg;
    const int m_page;
    RegisterTableGrid m_grid;
    int m_row = 0; // 0 the heading line, then the items of the page from 1
    int m_lastLine = 0;
};

void ListPainter::paintTitle()
{
    const QString kind = ByRegisterKind(
        Globals.Job.CurrentJobType, u"nářadí"_s, u"spotřebičů"_s, u"svářeček"_s, u"zdravotnických přístrojů"_s);
    m_canvas.setFont({ ArialCE, 10, fsBold, Qt::black });
    m_canvas.DrawTextAt(u"SEZNAM "_s + kind.toUpper(), RegisterTableLeft, TitleTop);
    m_canvas.DrawTextRight(u"STRANA %1/%2"_s.arg(m_page).arg(m_window.PageCount), RegisterTableRight, TitleTop);
}

void ListPainter::paintLines()
{
    const int rows = m_reg.PrintContext.PrintRowsPerPage;
    for (m_row = 0; m_row <= rows; ++m_row) {
        // Row 0 stands for the page's first item: the heading line is built on it.
        if (!m_reg.GotoPrintRow(m_page, m_row))
            break;
        m_lastLine = m_row;
        paintLine();
    }
}

void ListPainter::paintLine()
{
    const double y = m_grid.boundary(m_row);
    m_canvas.setPen({ Qt::black, RegisterThinPen, PenStyle::Clear });
    m_canvas.setBrush({ RegisterBandColour(m_row), BrushStyle::Solid });
    m_canvas.fillRect(m_grid.x(1), y, m_grid.x(8), y + m_grid.rowHeight());
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setFont({ ArialCE, 6, heading() ? fsBold : FontStyles(), Qt::black });

    const QString room
        = m_reg.roomName(FieldIntOrZero(*m_reg.cdsSpot, u"idMist"_s));
    DrawListCell(1, Align::C, u"č."_s, QString::number(m_reg.PrintRowRecNo(m_page, m_row)));
    DrawListCell(2, Align::L, u"název"_s, m_reg.ItemFullName());
    DrawListCell(3, Align::L, u"umístění"_s, room);
    DrawListCell(4, Align::C, u"inventární číslo"_s, item(u"InvCislo"_s));
    DrawListCell(5, Align::C, m_reg.SerialNumberCaption.toLower(), item(u"VyrobniCislo"_s));
    // The heading names every column; an item line shows the measurement only when there is one.
    const bool measured = !m_reg.cdsMer->IsEmpty();
    if (!heading() && !measured)
        return;
    DrawListCell(6, Align::L, u"    datum příští"_s, nextMeasurement());
    DrawListCell(7, Align::C, u"stav"_s,
        measured && FieldIntOrZero(*m_reg.cdsMer, u"Stav"_s) == 1 ? u"vyhovuje"_s : u"nevyhovuje"_s);
}

QString ListPainter::nextMeasurement() const
{
    const auto day = ReadableMeasurementDay(*m_reg.cdsMer, u"DatPristi"_s);
    if (!day)
        return {};
    return u"    "_s + FormatDateTime(u"dd.mm.yyyy"_s, *day) + u' '
        + MeasurementTypeText(m_reg.cdsMer->FieldByName(u"ri2"_s).value());
}

void ListPainter::DrawListCell(int c, Align align, const QString &caption, const QString &value)
{
    const QString &text = heading() ? caption : value;
    if (text.isEmpty())
        return;
    const double left = m_grid.x(c);
    const double right = m_grid.x(c + 1);
    const double top = m_grid.boundary(m_row);
    const double bottom = m_grid.boundary(m_row + 1);
    const CanvasBrush keptBrush = m_canvas.brush();
    const QColor keptColour = m_canvas.font().color;
    const bool failing = text == u"nevyhovuje"_s;
    if (failing) {
        // White on a black cell, in the size of the line.
        m_canvas.setBrush({ Qt::black, BrushStyle::Solid });
        m_canvas.fillRect(left, top, right, bottom);
        m_canvas.setFontColor(Qt::white);
    }
    const double x = align == Align::C ? (left + right - m_canvas.TextWidth(text)) / 2 : left + m_grid.rowHeight() / 3;
    m_canvas.setClipRect(left, top, right, bottom);
    m_canvas.DrawTextMiddle(text, x, (top + bottom) / 2);
    m_canvas.clearClipRect();
    if (failing) {
        m_canvas.setBrush(keptBrush);
        m_canvas.setFontColor(keptColour);
    }
}

void ListPainter::paintRules()
{
    m_canvas.setPen({ Qt::black, RegisterThickPen, PenStyle::Solid });
    m_grid.DrawRowRule(0, 1, 8);
    m_grid.DrawRowRule(1, 1, 8);
    // Below each item line; the list's last item closes it with a thick rule.
    for (int k = 1; k <= m_lastLine; ++k) {
        m_canvas.setPenWidth(m_reg.IsLastPrintRow(m_page, k) ? RegisterThickPen : RegisterThinPen);
        m_grid.DrawRowRule(k + 1, 1, 8);
    }
    for (int i = 1; i <= 8; ++i) {
        m_canvas.setPenWidth(i == 1 || i == 8 ? RegisterThickPen : RegisterThinPen);
        m_grid.DrawColumnRule(i, 0, m_lastLine + 1);
    }
}

} // namespace

void PaintRegisterList(TFormTisk &window, int page, bool printing)
{
    window.SetJobTitle(u"xw Tessora - Seznam"_s);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    BeginRegisterPage(window, printing);

    ListPainter painter(window, *reg, page);
    painter.paintTitle();
    painter.paintLines();
    painter.paintRules();
    PaintRegisterFooter(window, *reg);
}
