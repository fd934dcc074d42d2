#pragma once

#include "print/PageGeometry.h"
#include "print/PrintFonts.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The surface painters draw a page on, in millimetres of the A4 sheet (x from the left edge, y from
// the top). It keeps the current font, pen and brush, as the painters set them, and the page
// geometry of the device; PainterCanvas draws on a QPainter (preview, image, printer),
// RecordingCanvas keeps a list of what was drawn for tests. Texts are placed by the top of their
// cell and measured with the device-independent metrics of PrintFonts, so that a page lays out the
// same on every device.

enum class PenStyle { Solid, Dot, Clear };

struct CanvasPen
{
    QColor color = Qt::black;
    double width = 0; // millimetres; 0 is the thinnest line the device draws
    PenStyle style = PenStyle::Solid;

    bool operator==(const CanvasPen &) const = default;
};

enum class BrushStyle { Solid, Clear };

// The brush fills shapes and, when solid, the cell behind a text (opaque text).
struct CanvasBrush
{
    QColor color = Qt::white;
    BrushStyle style = BrushStyle::Solid;

    bool operator==(const CanvasBrush &) const = default;
};

class Canvas
{
public:
    virtual ~Canvas() = default;
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    PageGeometry &geometry() { return m_geometry; }
    const PageGeometry &geometry() const { return m_geometry; }
    // Shifts everything drawn after it; painters set it back to (0, 0) when done.
    void SetDrawOrigin(double xMm, double yMm) { m_geometry.SetDrawOrigin(xMm, yMm); }

    const PrintFont &font() const { return m_font; }
    void setFont(const PrintFont &font) { m_font = font; }
    void setFontName(const QString &name) { m_font.name = name; }
    void setFontSize(double points) { m_font.size = points; }
    void setFontStyle(FontStyles style) { m_font.style = style; }
    void setFontColor(const QColor &color) { m_font.color = color; }

    const CanvasPen &pen() const { return m_pen; }
    void setPen(const CanvasPen &pen) { m_pen = pen; }
    void setPenColor(const QColor &color) { m_pen.color = color; }
    void setPenWidth(double widthMm) { m_pen.width = widthMm; }
    void setPenStyle(PenStyle style) { m_pen.style = style; }

    const CanvasBrush &brush() const { return m_brush; }
    void setBrush(const CanvasBrush &brush) { m_brush = brush; }
    // A brush given a colour fills again, as a cleared brush given a colour does in the painters.
    void setBrushColor(const QColor &color) { m_brush = {color, BrushStyle::Solid}; }
    void setBrushStyle(BrushStyle style) { m_brush.style = style; }

    // Width of a text in the current font and the height of its cell, in millimetres.
    double TextWidth(const QString &text) const;
    double TextHeight() const;

    // Shapes between the corners (x1, y1) and (x2, y2) in millimetres. The outline uses the pen, the
    // inside the brush.
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRectangle(double x1, double y1, double x2, double y2);
    // Corners are quarter ellipses of the given width and height in millimetres.
    void drawRoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight);
    void drawEllipse(double x1, double y1, double x2, double y2);
    // The area in the brush colour, without outline; a cleared brush fills nothing.
    void fillRect(double x1, double y1, double x2, double y2);
    // The image stretched into the area.
    void drawImage(double x1, double y1, double x2, double y2, const QImage &image);
    // Limits what is drawn to the area until clearClipRect.
    void setClipRect(double x1, double y1, double x2, double y2);
    void clearClipRect();

    // Text in the current font; top means the top edge of the text cell. Alignment measures along
    // the page axes; a turned text (SelectVerticalFont) is placed with DrawTextAt: it runs upwards
    // from y, its cell to the right of x.
    void DrawTextAt(const QString &text, double x, double y);
    void DrawTextMiddle(const QString &text, double x, double y); // left at x, centred on y
    void DrawTextRight(const QString &text, double x, double y); // ending at x, top at y
    void DrawTextRightMiddle(const QString &text, double x, double y); // ending at x, centred on y
    void DrawTextCentered(const QString &text, double x, double y); // centred on x, top at y
    void DrawTextCenteredMiddle(const QString &text, double x, double y); // centred both ways
    // From xLeft, fitted into the gap to xRight: a text wider than the gap is set in 6 pt 0.6 mm
    // lower, and one still too wide ends at xRight (it may then start left of xLeft).
    void DrawTextBetween(const QString &text, double xLeft, double xRight, double y);
    // At x, lowered 1 pt at a time (not below 4 pt) while wider than maxWidth; a smaller text sits
    // lower, near the middle of the line it had at its first size. The font size is kept.
    void DrawTextShrunk(const QString &text, double x, double y, double maxWidth);
    // A print text line: five style flags "0"/"1" (italic, bold, highlight, fourth mark,
    // underline), ">", then the text with its style marks. TABs stop every 8 printable
    // characters; highlighted passages are drawn on the highlight colour. Font style and brush
    // are as before afterwards.
    void DrawFormattedLine(const QString &line, double x, double y, const QColor &highlight);

    // Turns the current font by 90 degrees (text running upwards) and keeps the upright one;
    // RestoreCanvasFont puts the kept font back. A second SelectVerticalFont keeps the font kept
    // first, and a RestoreCanvasFont with nothing kept changes nothing.
    void SelectVerticalFont();
    void RestoreCanvasFont();

protected:
    Canvas() = default;

    // The device operations, in millimetres of the page (the draw origin already added), with
    // the current font, pen and brush.
    virtual void paintText(QPointF topLeft, const QString &text) = 0;
    virtual void paintLine(QPointF from, QPointF to) = 0;
    virtual void paintRectangle(const QRectF &rect) = 0;
    virtual void paintRoundRect(const QRectF &rect, QSizeF corner) = 0;
    virtual void paintEllipse(const QRectF &rect) = 0;
    virtual void paintFill(const QRectF &rect) = 0;
    virtual void paintImage(const QRectF &rect, const QImage &image) = 0;
    virtual void paintClip(const std::optional<QRectF> &rect) = 0;

private:
    QPointF pagePoint(double x, double y) const;
    QRectF pageRect(double x1, double y1, double x2, double y2) const;
    static QString expandTabs(QString text);

    PageGeometry m_geometry;
    PrintFont m_font;
    CanvasPen m_pen;
    CanvasBrush m_brush;
    std::optional<PrintFont> m_keptFont;
};
