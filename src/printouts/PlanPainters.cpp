/*
 * Draws the plan of inspections and the customer letters one page at a time from a PlanPrintout,
 * whose pages list holds one text per page: a row range for the plan, an address for a letter. The
 * painters registered at the end build that PlanPrintout anew from FormPlan for each page they
 * paint. A page number outside the list, or a range that does not parse, leaves the page with its
 * fixed parts only.
 */
#include "printouts/PlanPainters.h"

#include "documents/FormPlan.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "printouts/ReportPainter.h"

using namespace Qt::StringLiterals;

namespace {

const QString CourierNew = u"Courier New"_s;
const QString ArialCE = u"Arial CE"_s;
constexpr double Left = 20;
constexpr double Right = 190;
constexpr double RowHeight = 7;
constexpr double FirstRowTop = 35;

// The rows s to e (1-based) of a range "ssss-eeee"; false when the item is no such range.
bool pageRange(const QString &item, int &first, int &last)
{
    const QStringList parts = item.split(u'-');
    bool okFirst = false, okLast = false;
    first = parts.value(0).toInt(&okFirst);
    last = parts.value(1).toInt(&okLast);
    return parts.size() == 2 && okFirst && okLast;
}

// At least two digits, never cut: page 1 of 3 reads 01/03, page 120 of 300 120/300.
QString pageNumber(int number)
{
    return QString::number(number).rightJustified(2, u'0');
}

// Changes the pen's style only; colour and width stay as the caller set them.
void rule(Canvas &canvas, double y, PenStyle style)
{
    canvas.setPenStyle(style);
    canvas.drawLine(Left, y, Right, y);
}

} // namespace

QChar PlanTypeMark(int type)
{
    static const QString marks = u" EHSsnxzVTOPou"_s;
    // Type 1 gives E and type 13, the last, gives u; a negative number gives a blank too.
    return type >= 0 && type < marks.size() ? marks[type] : QChar(u' ');
}

void PaintInspectionPlan(TFormTisk &window, const PlanPrintout &plan, int page, bool printing)
{
    Canvas &canvas = window.canvas();
    window.SetJobTitle(u"xw Tessora - Plán revizí"_s);
    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    canvas.setBrush({ Qt::white, BrushStyle::Solid });
    if (!printing)
        canvas.drawRectangle(0, 0, 210, 297);
    canvas.setBrushStyle(BrushStyle::Clear);

    canvas.setFont({ CourierNew, 16, fsBold, Qt::black });
    canvas.DrawTextAt(u"PLÁN REVIZÍ"_s, Left, 18);
    canvas.DrawTextRight(plan.year, Right, 18);
    canvas.setFont({ CourierNew, 12, {}, Qt::black });
    canvas.DrawTextCentered(pageNumber(page) + u'/' + pageNumber(window.PageCount), 105, 18);

    canvas.setFont({ ArialCE, 10, {}, Qt::black });
    canvas.setPen({ Qt::black, 0.03, PenStyle::Solid });
    int first = 0, last = 0;
    const QString item = page >= 1 && page <= plan.pages.size() ? plan.pages[page - 1] : QString();
    if (pageRange(item, first, last)) {
        const bool lastPage = page == plan.pages.size();
        const int rows = int(plan.grid.size());
        for (int index = std::max(first, 1); index <= std::min(last, rows); ++index) {
            const PlanGridRow &row = plan.grid[size_t(index - 1)];
            // Rows are placed relative to the page's first row: with the range 11 to 20, row 11 is
            // at 35 and row 12 at 42.
            const double y = FirstRowTop + (index - first) * RowHeight;
            if (row.heading) {
                canvas.setBrush({ window.PaleShadeColor, BrushStyle::Solid });
                canvas.fillRect(Left, y, Right, y + RowHeight);
                canvas.setBrushStyle(BrushStyle::Clear);
                // The solid line comes after the band, which would cover it, and after the dotted
                // bottom line that a row above has drawn at the same height.
                rule(canvas, y, PenStyle::Solid);
                rule(canvas, y + RowHeight, PenStyle::Dot);
                canvas.setFontStyle(fsBold);
                canvas.DrawTextAt(row.text, Left + 1, y + 1.6);
                canvas.setFontStyle({});
                continue;
            }
            // A row draws only its bottom line, so the first one on the page needs a top line of
            // its own.
            if (index == first)
                rule(canvas, y, PenStyle::Dot);
            canvas.DrawTextAt(row.text, Left + 2, y + 1.6);
            canvas.DrawTextAt(row.name, 105, y + 1.6);
            // The mark in the circle needs a small bold font; the kept one is put back for the
            // next row's texts.
            const PrintFont kept = canvas.font();
            canvas.setFontSize(5);
            canvas.setFontStyle(fsBold);
            canvas.DrawTextCentered(QString(PlanTypeMark(row.type)), 100, y + 2.4);
            canvas.setPenStyle(PenStyle::Solid);
            canvas.drawEllipse(98.5, y + 2.1, 101.5, y + 5.1);
            canvas.setFont(kept);
            rule(canvas, y + RowHeight, lastPage && index == last ? PenStyle::Solid : PenStyle::Dot);
        }
    }
    canvas.setPenStyle(PenStyle::Solid);
    PaintPageFooter(window);
}

void PaintPlanLetters(TFormTisk &window, const PlanPrintout &plan, int page, bool printing)
{
    Canvas &canvas = window.canvas();
    window.SetJobTitle(u"xw Tessora - Plán-dopisy"_s);
    canvas.setFont({ CourierNew, 11, {}, Qt::black });
    canvas.setBrushStyle(BrushStyle::Clear);
    // Lines are 5 mm apart, so three lines of the first part fit above the second at 31, and nine
    // lines of the second above the third at 77.
    const auto drawLetterPart = [&](const QStringList &lines, double top) {
        for (int i = 0; i < lines.size(); ++i)
            canvas.DrawFormattedLine(lines[i], 16, top + i * 5, window.HighlightColor);
    };
    drawLetterPart(plan.part1, 15);
    drawLetterPart(plan.part2, 31);
    drawLetterPart(plan.part3, 77);

    const QString address = page >= 1 && page <= plan.pages.size() ? plan.pages[page - 1] : QString();
    if (!address.isEmpty()) {
        // The added pair closes the last line, so an address with or without a pair at its end
        // prints alike. An empty line is not drawn but keeps its 5 mm, as the position comes from
        // k.
        const QStringList lines = (address + u"\x01\x02"_s).split(u"\x01\x02"_s);
        // The text after the last pair is no line.
        for (int k = 0; k + 1 < lines.size(); ++k)
            if (!lines[k].isEmpty())
                canvas.DrawTextAt(lines[k], 124, 41 + k * 5);
    }
    if (!printing) {
        canvas.setPen({ QColor(192, 192, 192), 0.1, PenStyle::Dot });
        canvas.setBrushStyle(BrushStyle::Clear);
        canvas.drawRoundRect(114, 30, 200, 70, 5, 5);
    }
}

void RegisterPlanPainters()
{
    RegisterPrintPainter(2, [](TFormTisk &window, int page, bool printing) {
        // Without a plan window an empty printout is painted: heading, page numbers and footer,
        // but no rows.
        PaintInspectionPlan(window, FormPlan ? PlanPrintoutOf(*FormPlan) : PlanPrintout(), page, printing);
    });
    RegisterPrintPainter(3, [](TFormTisk &window, int page, bool printing) {
        PaintPlanLetters(window, FormPlan ? PlanPrintoutOf(*FormPlan) : PlanPrintout(), page, printing);
    });
}
