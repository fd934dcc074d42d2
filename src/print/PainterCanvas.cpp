#include "print/PainterCanvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace {

// Differences below this many pixels are left as they are drawn.
constexpr double FitTolerancePx = 0.05;

// Printers and PDF files draw the font at their own resolution, as wide as it was measured.
bool isPrinter(QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return painter.device()->devType() == QInternal::Printer || (engine && engine->type() == QPaintEngine::Pdf);
}

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter) : m_painter(painter)
{
    if (QPaintDevice *device = painter.device())
        geometry().InitDeviceGeometry(true, *device);
}

QPoint PainterCanvas::devicePoint(QPointF page) const
{
    return { geometry().PageMmToDeviceX(page.x()), geometry().PageMmToDeviceY(page.y()) };
}

QRect PainterCanvas::deviceRect(const QRectF &page) const
{
    const QPoint topLeft = devicePoint(page.topLeft());
    const QPoint bottomRight = devicePoint(page.bottomRight());
    return { topLeft.x(), topLeft.y(), bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y() };
}

QRect PainterCanvas::outlineRect(const QRect &deviceRect)
{
    return deviceRect.adjusted(0, 0, -1, -1);
}

QPen PainterCanvas::devicePen() const
{
    const CanvasPen &canvasPen = pen();
    if (canvasPen.style == PenStyle::Clear)
        return Qt::NoPen;
    const Qt::PenStyle style = canvasPen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine;
    return QPen(canvasPen.color, geometry().PenWidthToDevice(canvasPen.width), style, Qt::FlatCap, Qt::MiterJoin);
}

QBrush PainterCanvas::deviceBrush() const
{
    return brush().style == BrushStyle::Solid ? QBrush(brush().color) : QBrush(Qt::NoBrush);
}

void PainterCanvas::paintText(QPointF topLeft, const QString &text)
{
    const PrintFont &canvasFont = font();
    const double pixelsX = geometry().GetPixelsPerMmX();
    const double pixelsY = geometry().GetPixelsPerMmY();
    const QPoint origin = devicePoint(topLeft);

    // Colour and turn are not part of the device font; the pixel scale is, as the same canvas may
    // be set up anew between pages.
    const double emPixels = FontEmMm(canvasFont) * pixelsY;
    if (!m_hasDeviceFont || m_deviceFontOf.name != canvasFont.name || m_deviceFontOf.style != canvasFont.style
        || m_deviceFontOf.size != emPixels) {
        m_deviceFont = DeviceFont(canvasFont, emPixels, m_painter.device()->logicalDpiY());
        m_deviceFontOf = { canvasFont.name, emPixels, canvasFont.style };
        m_hasDeviceFont = true;
    }
    const double ascent = TextAscentMm(canvasFont) * pixelsY;
    const bool opaque = brush().style == BrushStyle::Solid;
    const auto cell
        = [&] { return QSizeF(TextWidthMm(canvasFont, text) * pixelsX, TextHeightMm(canvasFont) * pixelsY); };
    m_painter.setFont(m_deviceFont);
    if (canvasFont.angle == 0 && !isPrinter(m_painter)) {
        paintFittedText(topLeft, text, origin, ascent);
        return;
    }
    if (canvasFont.angle == 0) {
        if (opaque)
            m_painter.fillRect(QRectF(QPointF(origin), cell()), brush().color);
        m_painter.setPen(canvasFont.color);
        m_painter.drawText(QPointF(origin.x(), origin.y() + ascent), DisplayText(canvasFont, text));
        return;
    }
    // Turned texts turn about the top-left corner of their cell.
    m_painter.save();
    m_painter.translate(origin);
    m_painter.rotate(-canvasFont.angle);
    if (opaque)
        m_painter.fillRect(QRectF(QPointF(0, 0), cell()), brush().color);
    m_painter.setPen(canvasFont.color);
    m_painter.drawText(QPointF(0, ascent), DisplayText(canvasFont, text));
    m_painter.restore();
}

void PainterCanvas::paintFittedText(QPointF topLeft, const QString &text, QPoint origin, double ascent)
{
    // A screen or an image draws the font at whole pixels an em, some percent wider or narrower
    // than the page measures it. Texts set one after another (the styled segments of a line) would
    // then overlap, an opaque one covering the end of the one before, or leave gaps. Spaced to the
    // pixels of its measured cell, each text ends where the next begins.
    const PrintFont &canvasFont = font();
    const QString shown = DisplayText(canvasFont, text);
    const int right = devicePoint(topLeft + QPointF(TextWidthMm(canvasFont, text), 0)).x();
    const int bottom = devicePoint(topLeft + QPointF(0, TextHeightMm(canvasFont))).y();
    QFont fitted = m_deviceFont;
    const double drawn = QFontMetricsF(fitted, m_painter.device()).horizontalAdvance(shown);
    const qsizetype letters = shown.size();
    if (letters > 0 && std::abs(drawn - (right - origin.x())) >= FitTolerancePx)
        fitted.setLetterSpacing(QFont::AbsoluteSpacing, (right - origin.x() - drawn) / double(letters));
    if (brush().style == BrushStyle::Solid)
        m_painter.fillRect(QRect(origin, QPoint(right - 1, bottom - 1)), brush().color);
    m_painter.setFont(fitted);
    m_painter.setPen(canvasFont.color);
    m_painter.drawText(QPointF(origin.x(), origin.y() + ascent), shown);
}

void PainterCanvas::paintLine(QPointF from, QPointF to)
{
    m_painter.setPen(devicePen());
    m_painter.drawLine(devicePoint(from), devicePoint(to));
}

void PainterCanvas::paintRectangle(const QRectF &rect)
{
    const QRect area = deviceRect(rect);
    if (brush().style == BrushStyle::Solid)
        m_painter.fillRect(area, brush().color);
    if (pen().style == PenStyle::Clear)
        return;
    m_painter.setPen(devicePen());
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(outlineRect(area));
}

void PainterCanvas::paintRoundRect(const QRectF &rect, QSizeF corner)
{
    // Each corner dimension is rounded on its own axis, as the outline's corners are placed.
    const double radiusX = std::max(0, geometry().LengthToDeviceX(corner.width())) / 2.0;
    const double radiusY = std::max(0, geometry().LengthToDeviceY(corner.height())) / 2.0;
    m_painter.setPen(devicePen());
    m_painter.setBrush(deviceBrush());
    m_painter.drawRoundedRect(outlineRect(deviceRect(rect)), radiusX, radiusY, Qt::AbsoluteSize);
}

void PainterCanvas::paintEllipse(const QRectF &rect)
{
    m_painter.setPen(devicePen());
    m_painter.setBrush(deviceBrush());
    m_painter.drawEllipse(outlineRect(deviceRect(rect)));
}

void PainterCanvas::paintFill(const QRectF &rect)
{
    m_painter.fillRect(deviceRect(rect), brush().color);
}

void PainterCanvas::paintImage(const QRectF &rect, const QImage &image)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(deviceRect(rect), image);
    m_painter.restore();
}

void PainterCanvas::paintClip(const std::optional<QRectF> &rect)
{
    if (rect)
        m_painter.setClipRect(deviceRect(*rect));
    else
        m_painter.setClipping(false);
}
