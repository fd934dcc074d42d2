/*
 * Turns each paint call that reaches the canvas into an operation appended to one list, and turns
 * that list into text lines that can be compared. The paint methods go through record(), which
 * stores the drawing state in force, and then fill in just the geometry their kind needs.
 * Describing an operation picks its fields by kind, so fields left at their defaults stay out of
 * the text.
 */
#include "print/RecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

QString mm(double value)
{
    // Three decimals are finer than any device draws; more only shows the noise of sums.
    const double rounded = std::round(value * 1000) / 1000;
    // Rounding a small negative value leaves minus zero, which could print as "-0": -0.0004
    // becomes -0 and is replaced by 0. The 'g' format drops trailing zeros, so 35.6004 reads
    // "35.6".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 12);
}

QString corners(const QRectF &rect)
{
    // Two opposite corners, not a size: QRectF::right() is left plus width, so a rectangle at 10,
    // 5 that is 20 wide and 4 high reads "10 5 30 9".
    return mm(rect.left()) + u' ' + mm(rect.top()) + u' ' + mm(rect.right()) + u' ' + mm(rect.bottom());
}

QString colour(const QColor &color)
{
    // The form is "#rrggbb" without alpha, so colours that differ only in transparency read the
    // same.
    return color.name();
}

QString penText(const CanvasPen &pen)
{
    // Only departures from a plain black pen add words after the width.
    QString text = u"pen "_s + mm(pen.width);
    if (pen.style == PenStyle::Dot)
        text += u" dot"_s;
    else if (pen.style == PenStyle::Clear)
        text += u" clear"_s;
    if (pen.color != QColor(Qt::black))
        text += u' ' + colour(pen.color);
    return text;
}

QString brushText(const CanvasBrush &brush)
{
    return brush.style == BrushStyle::Clear ? u"brush clear"_s : u"brush "_s + colour(brush.color);
}

QString fontText(const PrintFont &font)
{
    QString text = u'"' + font.name + u"\" "_s + mm(font.size);
    if (font.style.testFlag(fsBold))
        text += u" bold"_s;
    if (font.style.testFlag(fsItalic))
        text += u" italic"_s;
    if (font.style.testFlag(fsUnderline))
        text += u" underline"_s;
    if (font.style.testFlag(fsStrikeOut))
        text += u" strikeout"_s;
    if (font.angle != 0)
        text += u" angle "_s + QString::number(font.angle);
    if (font.color != QColor(Qt::black))
        text += u' ' + colour(font.color);
    return text;
}

} // namespace

QString CanvasOp::describe() const
{
    switch (kind) {
    case Text: {
        QString result = u"text "_s + mm(position.x()) + u' ' + mm(position.y()) + u' ' + fontText(font);
        // A solid white background is left out and reads the same as a clear brush.
        if (brush.style == BrushStyle::Solid && brush.color != QColor(Qt::white))
            result += u" on "_s + colour(brush.color);
        return result + u" \""_s + text + u'"';
    }
    case Line:
        return u"line "_s + mm(line.x1()) + u' ' + mm(line.y1()) + u' ' + mm(line.x2()) + u' ' + mm(line.y2()) + u' '
            + penText(pen);
    case Rectangle:
        return u"rect "_s + corners(rect) + u' ' + penText(pen) + u' ' + brushText(brush);
    case RoundRect:
        return u"roundrect "_s + corners(rect) + u" corner "_s + mm(corner.width()) + u' ' + mm(corner.height()) + u' '
            + penText(pen) + u' ' + brushText(brush);
    case Ellipse:
        return u"ellipse "_s + corners(rect) + u' ' + penText(pen) + u' ' + brushText(brush);
    case Fill:
        return u"fill "_s + corners(rect) + u' ' + colour(brush.color);
    case Image:
        // The pixel size stands for the image; its content is not kept.
        return u"image "_s + corners(rect) + u' ' + QString::number(imageSize.width()) + u'x'
            + QString::number(imageSize.height());
    case Clip:
        return u"clip "_s + corners(rect);
    case ClearClip:
        return u"clip off"_s;
    }
    // Reached only by a kind outside the enum, as every enumerator returns above.
    return {};
}

std::vector<CanvasOp> RecordingCanvas::ops(CanvasOp::Kind kind) const
{
    std::vector<CanvasOp> result;
    std::copy_if(m_ops.cbegin(), m_ops.cend(), std::back_inserter(result),
        [kind](const CanvasOp &op) { return op.kind == kind; });
    return result;
}

QStringList RecordingCanvas::texts() const
{
    QStringList result;
    for (const CanvasOp &op : m_ops)
        if (op.kind == CanvasOp::Text)
            result.append(op.text);
    return result;
}

QStringList RecordingCanvas::describe() const
{
    QStringList result;
    for (const CanvasOp &op : m_ops)
        result.append(op.describe());
    return result;
}

// The reference points into the vector and holds only until the next append or clear, so callers
// fill it in at once.
CanvasOp &RecordingCanvas::record(CanvasOp::Kind kind)
{
    CanvasOp &op = m_ops.emplace_back();
    op.kind = kind;
    // Copied now, so later changes to the canvas's font, pen or brush leave recorded operations as
    // they were.
    op.font = font();
    op.pen = pen();
    op.brush = brush();
    return op;
}

void RecordingCanvas::paintText(QPointF topLeft, const QString &text)
{
    CanvasOp &op = record(CanvasOp::Text);
    op.position = topLeft;
    op.text = text;
}

void RecordingCanvas::paintLine(QPointF from, QPointF to)
{
    record(CanvasOp::Line).line = QLineF(from, to);
}

void RecordingCanvas::paintRectangle(const QRectF &rect)
{
    record(CanvasOp::Rectangle).rect = rect;
}

void RecordingCanvas::paintRoundRect(const QRectF &rect, QSizeF corner)
{
    CanvasOp &op = record(CanvasOp::RoundRect);
    op.rect = rect;
    op.corner = corner;
}

void RecordingCanvas::paintEllipse(const QRectF &rect)
{
    record(CanvasOp::Ellipse).rect = rect;
}

void RecordingCanvas::paintFill(const QRectF &rect)
{
    record(CanvasOp::Fill).rect = rect;
}

void RecordingCanvas::paintImage(const QRectF &rect, const QImage &image)
{
    CanvasOp &op = record(CanvasOp::Image);
    op.rect = rect;
    op.imageSize = image.size();
}

void RecordingCanvas::paintClip(const std::optional<QRectF> &rect)
{
    // No rectangle means clipping ends; an empty rectangle is still recorded as a clip.
    if (rect)
        record(CanvasOp::Clip).rect = *rect;
    else
        record(CanvasOp::ClearClip);
}
