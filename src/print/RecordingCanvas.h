#pragma once

#include "print/Canvas.h"

#include <QLineF>
#include <QSize>
#include <QStringList>

#include <vector>

// One drawing operation as a painter caused it, in millimetres of the page (draw origin added),
// with the font, pen and brush in force.
struct CanvasOp
{
    enum Kind { Text, Line, Rectangle, RoundRect, Ellipse, Fill, Image, Clip, ClearClip };

    Kind kind = Text;
    QPointF position; // Text: top-left corner of the cell
    QString text; // Text: as the painter gave it (a "Symbol" text keeps its Latin letters)
    QLineF line; // Line
    QRectF rect; // shapes, fills, images and clips
    QSizeF corner; // RoundRect
    QSize imageSize; // Image
    PrintFont font;
    CanvasPen pen;
    CanvasBrush brush;

    // One line for comparisons and failure messages, e.g.
    // text 29 35.6 "Courier New" 9 bold "ROZVÁDĚČ"; millimetres with up to three decimals.
    QString describe() const;
};

// A canvas that draws nothing and keeps every operation, for tests of the painters.
class RecordingCanvas : public Canvas
{
public:
    RecordingCanvas() = default;

    const std::vector<CanvasOp> &ops() const { return m_ops; }
    std::vector<CanvasOp> ops(CanvasOp::Kind kind) const;
    // The texts drawn, in order.
    QStringList texts() const;
    // describe() of every operation.
    QStringList describe() const;
    void clear() { m_ops.clear(); }

protected:
    void paintText(QPointF topLeft, const QString &text) override;
    void paintLine(QPointF from, QPointF to) override;
    void paintRectangle(const QRectF &rect) override;
    void paintRoundRect(const QRectF &rect, QSizeF corner) override;
    void paintEllipse(const QRectF &rect) override;
    void paintFill(const QRectF &rect) override;
    void paintImage(const QRectF &rect, const QImage &image) override;
    void paintClip(const std::optional<QRectF> &rect) override;

private:
    CanvasOp &record(CanvasOp::Kind kind);

    std::vector<CanvasOp> m_ops;
};
