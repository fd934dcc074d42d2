#pragma once

#include "print/Canvas.h"

#include <QPainter>

// A canvas that draws on a QPainter: the preview widget, an image or a printer page. Millimetres
// become whole device pixels through the canvas's geometry, as the shapes of the printed forms
// were laid out for; texts are drawn in the device's resolution with the same unhinted metrics
// they were measured with.
class PainterCanvas : public Canvas
{
public:
    // The geometry starts as InitDeviceGeometry of the painter's device, portrait; the preview sets
    // its own with InitPreviewGeometry. The painter must be active and outlive the canvas.
    explicit PainterCanvas(QPainter &painter);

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
    // Upright text on a screen or an image, spaced to fill its cell from pixel to pixel.
    void paintFittedText(QPointF topLeft, const QString &text, QPoint origin, double ascent);
    QPoint devicePoint(QPointF page) const;
    // The pixels from the first corner up to, not including, the second: two rectangles that share
    // an edge in millimetres never overlap or leave a gap.
    QRect deviceRect(const QRectF &page) const;
    // Outlines are drawn on the last pixels inside deviceRect.
    static QRect outlineRect(const QRect &deviceRect);
    QPen devicePen() const;
    QBrush deviceBrush() const;

    QPainter &m_painter;
    // The device font of the last text and the face, style and em size in pixels it was made
    // for: pages draw hundreds of texts in a few fonts.
    PrintFont m_deviceFontOf;
    QFont m_deviceFont;
    bool m_hasDeviceFont = false;
};
