/*
 * Paints one numbered title block on the print window's canvas, layer upon layer. PaintTitleBlock
 * lays down the filled frame first, then the shaded bands and separators, and the texts last,
 * because each layer covers what lies beneath it. The canvas keeps its pen between the steps, and
 * the band drawing relies on that to redraw the outline in the frame's own colour and thickness.
 * The two row functions give the separators and the texts the same grid, so both must be called
 * with the same number of rows.
 */
#include "printouts/TitleBlock.h"

#include "printouts/TitleBlockParts.h"

#include "print/Canvas.h"
#include "print/FormTisk.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double CornerMm = 2;
constexpr double RoundedBandEndMm = 5;
constexpr double PlainBandStartMm = 3;
constexpr double SeparatorPenMm = 0.06;
constexpr double ThickFramePenMm = 0.35;
constexpr double ThinFramePenMm = 0.15;

bool inRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

bool hasThickFrame(int id)
{
    return id == 12 || id == 19 || id == 20 || id == 40 || id == 70 || id == 71;
}

// Blocks 1 and 2 sit on a dotted rule across the page that the frame then covers inside them.
void drawPageRule(Canvas &canvas, const BlockRect &block, double x1, double x2)
{
    canvas.setPen({ QColor(128, 128, 128), SeparatorPenMm, PenStyle::Dot });
    const double y = BlockRowLineY(block, 1, 2);
    canvas.drawLine(x1, y, x2, y);
}

void drawFilledFrame(Canvas &canvas, const BlockRect &block, int id, const QColor &pale)
{
    canvas.setBrush({ id < 10 ? pale : QColor(Qt::white), BrushStyle::Solid });
    canvas.setPen({ Qt::black, hasThickFrame(id) ? ThickFramePenMm : ThinFramePenMm, PenStyle::Solid });
    canvas.drawRoundRect(block.left, block.top, block.left + block.width, block.top + block.height, CornerMm, CornerMm);
}

void drawCaption(Canvas &canvas, const BlockRect &block, int id, const QString &caption)
{
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setFont({ u"Arial CE"_s, 8, fsBold, Qt::black });
    // Ids outside these ranges, such as 5 to 9 or 80, get no caption at all.
    if (inRange(id, 0, 4)) {
        canvas.setFontStyle({});
        canvas.DrawTextCentered(caption, block.left + block.width / 2, block.top - 3.5);
    } else if (inRange(id, 10, 49) || inRange(id, 70, 79) || id == 81 || id == 82) {
        canvas.DrawTextAt(caption, block.left, block.top - 3.7);
    } else if (id == 50) {
        // On the title page this puts the caption left of the small date box.
        canvas.DrawTextAt(caption, 13, BlockRowMiddleY(block, 1, 2));
    } else if (id == 51 || id == 52) {
        canvas.DrawTextCentered(caption, block.left + block.width / 2, block.top + block.height + 1);
    }
}

void drawColumnHeadings(Canvas &canvas, const BlockRect &block, int id)
{
    canvas.setFont({ u"Arial CE"_s, 8, {}, Qt::black });
    const double y = block.top - 3.7;
    const double right = block.left + block.width - 3.7;
    if (id == 13)
        canvas.DrawTextRight(u"celkový výkon"_s, right, y);
    else if (id == 16)
        canvas.DrawTextRight(u"celkový příkon"_s, right, y);
    else if (id == 21) {
        // These offsets head the columns that paintInstruments writes at 29, 69 and 94 mm, so move
        // them together.
        canvas.DrawTextAt(u"Název"_s, block.left + 29, y);
        canvas.DrawTextAt(u"Výrobní číslo"_s, block.left + 69, y);
        canvas.DrawTextAt(u"Datum kalibrace"_s, block.left + 93.2, y);
    }
}

} // namespace

// With top 50, height 19 and 3 rows the lines lie at 56.5 and 62.5; row 3 would give 68.5, the
// lower end of the usable band.
double BlockRowLineY(const BlockRect &block, int row, int rows)
{
    return block.top + 0.5 + row * (block.height - 1) / rows;
}

// In the same block of top 50, height 19 and 3 rows, the middles are 53.5, 59.5 and 65.5.
double BlockRowMiddleY(const BlockRect &block, int row, int rows)
{
    return block.top + 0.5 + (row - 0.5) * (block.height - 1) / rows;
}

// Colour and width come from whatever pen is current; the style is forced to solid and the brush
// is left clear.
void DrawBlockFrame(Canvas &canvas, const BlockRect &block)
{
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.drawRoundRect(block.left, block.top, block.left + block.width, block.top + block.height, CornerMm, CornerMm);
}

void FillBlockBand(
    Canvas &canvas, const BlockRect &block, const QColor &colour, double xOffset, double bandWidth, double bandHeight)
{
    const double top = block.top;
    double bottom = top + block.height;
    if (bandHeight > 0)
        bottom = top + bandHeight;
    else if (bandHeight < 0)
        bottom = -bandHeight;
    // The pen is kept because the borderless piece below switches its style off, while the closing
    // frame needs the caller's colour and width.
    const CanvasPen pen = canvas.pen();
    canvas.setBrush({ colour, BrushStyle::Solid });
    const double left = block.left + xOffset;
    if (xOffset == 0) {
        // A rounded piece under the frame's left corners, the rest square.
        canvas.setPenStyle(PenStyle::Clear);
        // The piece spans 0 to 5 mm and the square part starts at 3 mm, which hides the piece's 2
        // mm right-hand corners. A band at the left edge is thus at least 5 mm wide.
        canvas.drawRoundRect(left, top, left + RoundedBandEndMm, bottom, CornerMm, CornerMm);
        canvas.fillRect(left + PlainBandStartMm, top, left + bandWidth, bottom);
    } else {
        canvas.fillRect(left, top, left + bandWidth, bottom);
    }
    canvas.setPen(pen);
    DrawBlockFrame(canvas, block);
}

void DrawBlockRowSeparators(Canvas &canvas, const BlockRect &block, int rows)
{
    // This pen stays set afterwards, so bands, which redraw the frame in the current pen, have to
    // be drawn before the separators.
    canvas.setPen({ QColor(128, 128, 128), SeparatorPenMm, PenStyle::Dot });
    for (int i = 1; i < rows; ++i) {
        const double y = BlockRowLineY(block, i, rows);
        canvas.drawLine(block.left, y, block.left + block.width, y);
    }
}

QString PickWordingEnding(const QString &wording, const QString &otherEnding, const QString &tessoraEnding)
{
    return wording == DefaultBlockWording ? tessoraEnding : otherEnding;
}

void PaintTitleBlock(TFormTisk &window, int blockId, const QString &caption, double left, double top, double width,
    double height, const QString &value, const QString &wording)
{
    Canvas &canvas = window.canvas();
    const BlockRect block { left, top, width, height };
    if (blockId == 1)
        drawPageRule(canvas, block, 8, 202);
    else if (blockId == 2)
        drawPageRule(canvas, block, 22, 190);
    drawFilledFrame(canvas, block, blockId, window.PaleShadeColor);

    TitleBlockContext context { window, canvas, block, blockId, value, wording };
    PaintBlockDecorations(context);
    drawCaption(canvas, block, blockId, caption);
    drawColumnHeadings(canvas, block, blockId);
    PaintBlockContent(context);
}
