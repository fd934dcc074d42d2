/*
 * Draws the parts that register tables share: column grids with their rules, row band colours,
 * dotted rows and a foot of four blocks. A grid turns widths into edges once and is then moved
 * down the page by setting its top, which the rules read when they are drawn. The foot collects
 * its texts from the printed job, the customer and technician tables and the register's print
 * context, then draws the blocks from left to right. Missing data leaves lines empty while
 * captions and rules are still drawn.
 */
#include "printouts/RegisterTableParts.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/PrintedJob.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;

// The foot: rows of 1.5 × 3.3 mm, four rows ending 7 mm above the sheet's bottom edge, four
// blocks 8 mm apart.
constexpr double FooterRow = 4.95;
// 297 − 19.8 − 7 gives 270.2, and the fourth row ends at 290.
constexpr double FooterTop = 297 - 4 * FooterRow - 7;
constexpr double FooterGap = 8;
// (186 − 24) / 4 = 40.5 mm, so the blocks start at 12, 60.5, 109 and 157.5 and the last one ends
// on the table's right edge.
constexpr double FooterBlockWidth = (RegisterTableWidth - 3 * FooterGap) / 4;

constexpr int MostDots = 255;

struct FooterLines
{
    QString caption;
    QString line1, line2, line3;
};

QString townLine(const QString &postCode, const QString &town)
{
    // With no post code the two separating blanks would lead the line, hence the trimming.
    return TrimLeadingSpaces(postCode + u"  "_s + town);
}

FooterLines customerLines()
{
    const auto job = PrintedJobRow();
    if (!job || !FormMain || !FormMain->cdsOdber)
        return { u"ODBĚRATEL"_s, {}, {}, {} };
    const QVariantList key { job->value(u"CisloOdberatele"_s) };
    const auto field
        = [&key](const QString &name) { return LookupFieldText(*FormMain->cdsOdber, u"CisloOdberatele"_s, key, name); };
    return { u"ODBĚRATEL"_s, field(u"Firma"_s), field(u"Ulice"_s), townLine(field(u"PSC"_s), field(u"Mesto"_s)) };
}

// Name and town are the technician record's, street and post code those of the job's technician.
FooterLines technicianLines()
{
    const QString caption = Globals.Roles.RoleTitle.toUpper();
    if (!FormMain || !FormMain->cdsTechnici)
        return { caption, {}, {}, {} };
    ClientDataSet &technicians = *FormMain->cdsTechnici;
    const bool hasRecord = HasCurrentRow(technicians);
    const auto record
        = [&](const QString &name) { return hasRecord ? technicians.FieldByName(name).asString() : QString(); };
    const auto job = PrintedJobRow();
    const QVariantList key { job ? job->value(u"RevizniTechnik"_s) : QVariant() };
    const auto looked = [&](const QString &name) {
        return job ? LookupFieldText(technicians, u"CisloTechnika"_s, key, name) : QString();
    };
    return { caption, record(u"Jmeno"_s), looked(u"Ulice"_s), townLine(looked(u"PSC"_s), record(u"Mesto"_s)) };
}

void DrawFooterBlock(TFormTisk &window, int k, const FooterLines &lines)
{
    Canvas &canvas = window.canvas();
    const double h = FooterRow;
    const double y = FooterTop;
    const double left = RegisterTableLeft + (k - 1) * (FooterBlockWidth + FooterGap);
    const double right = left + FooterBlockWidth;
    const double centre = (left + right) / 2;

    canvas.setPen({ Qt::black, RegisterThickPen, PenStyle::Solid });
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFont({ ArialCE, 6, {}, Qt::black });
    // The dots come before the clip rectangle below because DrawDottedRow clears the clip when it
    // ends. Block 4 gets none, leaving its room to the stamp.
    if (k <= 3) {
        DrawDottedRow(canvas, y + 2 * h, left + 1.5 * h, right - 1.5 * h);
        DrawDottedRow(canvas, y + 3 * h, left + 0.75 * h, right - 0.75 * h);
    }
    canvas.drawLine(left, y + 4 * h, right, y + 4 * h);

    // A long name or address stays inside its block instead of running into the next one.
    canvas.setClipRect(left, y, right, y + 4 * h);
    canvas.setFontSize(7);
    canvas.DrawTextCenteredMiddle(lines.line1, centre, y + 0.5 * h);
    canvas.DrawTextCenteredMiddle(lines.line2, centre, y + 1.5 * h);
    canvas.DrawTextCenteredMiddle(lines.line3, centre, y + 2.5 * h);
    canvas.setFontSize(6);
    canvas.setFontStyle(fsBold);
    canvas.DrawTextCenteredMiddle(lines.caption, centre, y + 3.5 * h);
    canvas.clearClipRect();
    // Drawn after the clip is cleared, since the stamp starts one row above the block, at 265.25.
    if (k == 4)
        window.DrawStamp(centre, y - h, 4 * h);
}

} // namespace

QColor RegisterBandColour(int row)
{
    // 0 is even too, so the heading has to be tested first.
    if (row == 0)
        return { 200, 200, 200 };
    return row % 2 == 0 ? QColor(245, 245, 245) : QColor(Qt::white);
}

RegisterTableGrid::RegisterTableGrid(Canvas &canvas, const std::vector<double> &widths, double rowHeight)
    : m_canvas(canvas), m_rowHeight(rowHeight)
{
    // n widths give n + 1 edges: 50, 60 and 76 become 12, 62, 122 and 198.
    double x = RegisterTableLeft;
    m_edges.push_back(x);
    for (const double width : widths)
        m_edges.push_back(x += width);
}

void RegisterTableGrid::DrawRowRule(int k, int a, int b)
{
    m_canvas.drawLine(x(a), boundary(k), x(b), boundary(k));
}

void RegisterTableGrid::DrawColumnRule(int i, int k1, int k2)
{
    m_canvas.drawLine(x(i), boundary(k1), x(i), boundary(k2));
}

void DrawDottedRow(Canvas &canvas, double y, double xLeft, double xRight)
{
    const FontStyles kept = canvas.font().style;
    canvas.setFontStyle({});
    // Measured after the switch to regular, so that height and dot width fit the dots that are
    // drawn.
    const double height = canvas.TextHeight();
    // As many dots as cover the row, cut at its ends.
    const double dot = canvas.TextWidth(u"."_s);
    // A row of 25.65 mm with dots 0.6 mm wide needs 43, and one spare makes 44. The cap also
    // serves a dot width of 0, which can't be divided by.
    const int dots = dot > 0 ? std::clamp(int(std::ceil((xRight - xLeft) / dot)) + 1, 0, MostDots) : MostDots;
    canvas.setClipRect(xLeft, y - height / 2, xRight, y + height / 2);
    canvas.DrawTextAt(QString(dots, u'.'), xLeft, y - 0.75 * height);
    canvas.clearClipRect();
    canvas.setFontStyle(kept);
}

void PaintRegisterFooter(TFormTisk &window, const TForm9SpNar &reg)
{
    const RegisterPrintContext &context = reg.PrintContext;
    DrawFooterBlock(window, 1, customerLines());
    DrawFooterBlock(window, 2, technicianLines());
    DrawFooterBlock(window, 3,
        { u"MĚŘÍCÍ PŘÍSTROJ"_s, context.PrintInstrumentName, context.PrintInstrumentNumber,
            context.PrintInstrumentCalibration });
    DrawFooterBlock(window, 4, { u"POTVRZENÍ"_s, {}, {}, {} });
}
