/*
 * Turns drawing calls given in page millimetres into device calls: a position is shifted by the
 * draw origin and handed to the paint operation that a subclass implements. Text alignment is
 * worked out here from the measured width and height of the current font, so the device only
 * receives a top left corner. Methods that change the font or brush while drawing put the former
 * values back before they return. The vertical font is different: it stays current until
 * RestoreCanvasFont is called.
 */
#include "print/Canvas.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr double BetweenFallbackSize = 6;
constexpr double BetweenFallbackDrop = 0.6;
constexpr double SmallestShrunkSize = 4;
constexpr int TabStop = 8;

// Characters of a print text line that end a segment: the style marks and the end mark.
bool isSegmentMark(QChar c)
{
    // The range covers 0x00 to 0x05. A tab (0x09) lies outside it and would end up in a segment as
    // text, which is why expandTabs runs before a line is split.
    return c.unicode() <= 0x05 || c.unicode() == 0x15;
}

// The characters that take a place on the line, counted for the tab stops.
bool isPrintable(QChar c)
{
    return !isSegmentMark(c);
}

void toggle(FontStyles &styles, FontStyle style)
{
    styles.setFlag(style, !styles.testFlag(style));
}

} // namespace

double Canvas::TextWidth(const QString &text) const
{
    return TextWidthMm(m_font, text);
}

double Canvas::TextHeight() const
{
    return TextHeightMm(m_font);
}

QPointF Canvas::pagePoint(double x, double y) const
{
    return {x + m_geometry.DrawOriginX(), y + m_geometry.DrawOriginY()};
}

QRectF Canvas::pageRect(double x1, double y1, double x2, double y2) const
{
    // Normalizing lets callers give the corners in either order: (30, 10) and (10, 40) become a
    // rectangle at (10, 10), 20 wide and 30 high.
    return QRectF(pagePoint(x1, y1), pagePoint(x2, y2)).normalized();
}

void Canvas::drawLine(double x1, double y1, double x2, double y2)
{
    paintLine(pagePoint(x1, y1), pagePoint(x2, y2));
}

void Canvas::drawRectangle(double x1, double y1, double x2, double y2)
{
    paintRectangle(pageRect(x1, y1, x2, y2));
}

void Canvas::drawRoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight)
{
    paintRoundRect(pageRect(x1, y1, x2, y2), QSizeF(cornerWidth, cornerHeight));
}

void Canvas::drawEllipse(double x1, double y1, double x2, double y2)
{
    paintEllipse(pageRect(x1, y1, x2, y2));
}

void Canvas::fillRect(double x1, double y1, double x2, double y2)
{
    if (m_brush.style == BrushStyle::Clear)
        return;
    paintFill(pageRect(x1, y1, x2, y2));
}

void Canvas::drawImage(double x1, double y1, double x2, double y2, const QImage &image)
{
    if (image.isNull())
        return;
    paintImage(pageRect(x1, y1, x2, y2), image);
}

void Canvas::setClipRect(double x1, double y1, double x2, double y2)
{
    paintClip(pageRect(x1, y1, x2, y2));
}

void Canvas::clearClipRect()
{
    // An empty optional tells the device to drop the clip, as opposed to a clip of zero size.
    paintClip(std::nullopt);
}

void Canvas::DrawTextAt(const QString &text, double x, double y)
{
    // The aligned variants and DrawFormattedLine pass empty texts on without a check and rely on
    // this return.
    if (text.isEmpty())
        return;
    paintText(pagePoint(x, y), text);
}

void Canvas::DrawTextMiddle(const QString &text, double x, double y)
{
    DrawTextAt(text, x, y - TextHeight() / 2);
}

void Canvas::DrawTextRight(const QString &text, double x, double y)
{
    DrawTextAt(text, x - TextWidth(text), y);
}

void Canvas::DrawTextRightMiddle(const QString &text, double x, double y)
{
    DrawTextAt(text, x - TextWidth(text), y - TextHeight() / 2);
}

void Canvas::DrawTextCentered(const QString &text, double x, double y)
{
    DrawTextAt(text, x - TextWidth(text) / 2, y);
}

void Canvas::DrawTextCenteredMiddle(const QString &text, double x, double y)
{
    DrawTextAt(text, x - TextWidth(text) / 2, y - TextHeight() / 2);
}

void Canvas::DrawTextBetween(const QString &text, double xLeft, double xRight, double y)
{
    const double size = m_font.size;
    double drop = 0;
    if (TextWidth(text) > xRight - xLeft) {
        m_font.size = BetweenFallbackSize;
        drop = BetweenFallbackDrop;
    }
    // Measured again because the font may just have become smaller. In a gap from 20 to 50, a text
    // still 34 wide at the small size starts at 50 - 34 = 16.
    const double width = TextWidth(text);
    if (xLeft + width > xRight)
        xLeft = xRight - width;
    DrawTextAt(text, xLeft, y + drop);
    m_font.size = size;
}

void Canvas::DrawTextShrunk(const QString &text, double x, double y, double maxWidth)
{
    const double size = m_font.size;
    const double firstHeight = TextHeight();
    // The limit inside max makes the last step shorter where needed: 5.5 goes to 4.5, then to 4,
    // where the loop ends even if the text is still too wide. A font already at or below 4 is left
    // as it is.
    while (TextWidth(text) > maxWidth && m_font.size > SmallestShrunkSize)
        m_font.size = std::max(SmallestShrunkSize, m_font.size - 1);
    // The lowered text keeps roughly the middle of the line it had at its first size.
    DrawTextAt(text, x, y + (firstHeight - TextHeight()) / 2 * 1.2);
    m_font.size = size;
}

QString Canvas::expandTabs(QString text)
{
    // Works from left to right, so spaces put in for earlier tabs count towards the next stop,
    // while style marks do not. After "abc" a tab becomes 5 spaces; after exactly 8 characters it
    // becomes 8, so a tab is never lost.
    for (qsizetype tab = text.indexOf(u'\t'); tab >= 0; tab = text.indexOf(u'\t', tab)) {
        const auto printable = std::count_if(text.cbegin(), text.cbegin() + tab, isPrintable);
        const qsizetype spaces = TabStop - printable % TabStop;
        text.replace(tab, 1, QString(spaces, u' '));
        tab += spaces;
    }
    return text;
}

void Canvas::DrawFormattedLine(const QString &line, double x, double y, const QColor &highlight)
{
    const PrintFont font = m_font;
    const CanvasBrush brush = m_brush;

    // The flags tell which styles are on where the line starts; a line too short to hold them
    // starts with all styles off.
    auto flag = [&line](int index) { return line.size() > index && line.at(index) == u'1'; };
    // Positions count from 0, so a line starting with "01001>" opens bold and underlined. Position
    // 3 is not read, in keeping with mark 0x04, which has no effect below.
    FontStyles styles;
    styles.setFlag(fsItalic, flag(0));
    styles.setFlag(fsBold, flag(1));
    styles.setFlag(fsUnderline, flag(4));
    bool highlighted = flag(2);
    m_font.style = styles;

    // The end mark makes the last segment end like every other one.
    const QString text = expandTabs(line.mid(6)) + QChar(0x05);
    qsizetype start = 0;
    while (start < text.size()) {
        // The search cannot run off the end, because the text was given a closing mark; this is
        // what allows the mark to be read in the switch below.
        const auto mark = std::find_if(text.cbegin() + start, text.cend(), isSegmentMark);
        const qsizetype end = mark - text.cbegin();
        const QString segment = text.mid(start, end - start);
        // Setting the colour also makes the brush solid, so passages without highlight get a white
        // cell behind them.
        setBrushColor(highlighted ? highlight : QColor(Qt::white));
        DrawTextAt(segment, x, y);
        // The width must be taken before the mark is handled, since toggling bold or italic
        // changes the font that TextWidth measures with.
        x += TextWidth(segment);
        switch (mark->unicode()) {
        case 0x01:
            toggle(m_font.style, fsItalic);
            break;
        case 0x02:
            toggle(m_font.style, fsBold);
            break;
        case 0x03:
            highlighted = !highlighted;
            break;
        case 0x15:
            toggle(m_font.style, fsUnderline);
            break;
        default: // 0x04 is carried without effect; 0x00 and the end mark end a segment only
            break;
        }
        start = end + 1;
    }

    m_font = font;
    m_brush = brush;
}

void Canvas::SelectVerticalFont()
{
    if (!m_keptFont)
        m_keptFont = m_font;
    m_font.angle = 90;
}

void Canvas::RestoreCanvasFont()
{
    if (!m_keptFont)
        return;
    m_font = *m_keptFont;
    m_keptFont.reset();
}
