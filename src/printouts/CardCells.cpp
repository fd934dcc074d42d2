/*
 * Draws the building blocks of the item cards on the window's canvas: framed sections, captioned
 * cells, table headers and table values. Positions are in millimetres, and most dimensions come
 * from the CardStyle, so cards of different size share the code. Callers draw a section first and
 * then fill its rows by number; table values need SetTableRow before them. Card cells choose their
 * own sizes and restore the font afterwards, while headers and table values use the font the
 * caller has set. Marks at the start of a text, such as a tilde, control its look and are not
 * printed.
 */
#include "printouts/CardCells.h"

#include "core/TextHelpers.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr double RowLinePen = 0.02;
constexpr double CornerMm = 2;
constexpr double CellInset = 1.2;
constexpr double LabelTop = 0.8;
constexpr double UnitFromRight = 3.4;
constexpr double UnitRoomMm = 1;
constexpr double TurnedUnitShift = 0.4;
constexpr double UnderlinedShare = 0.85;

// The digit after the tilde names the unit: "~1230" prints 230 with V beside it. Other digits, 0
// among them, give no unit.
QString unitOfPrefix(QChar prefix)
{
    switch (prefix.unicode()) {
    case u'1':
        return u"V"_s;
    case u'2':
        return u"W"_s;
    case u'3':
        return u"A"_s;
    default:
        return {};
    }
}

// A text surely no wider than `room` mm, told without measuring it: no letter of the print fonts
// is wider than 1.05 em.
bool surelyFits(const PrintFont &font, const QString &text, double room)
{
    // At 9 pt an em is 3.175 mm, so ten characters are taken to need 33.3 mm. A false result does
    // not mean the text is too wide, only that it has to be measured or clipped.
    return text.size() * 1.05 * FontEmMm(font) <= room;
}

} // namespace

// Replaces every capital W by an ohm sign, so "MW" becomes "MΩ". It must not be used for watts;
// DrawCardCell prints its W directly.
QString SymbolUnitText(const QString &unit)
{
    QString text = unit;
    return text.replace(u'W', QChar(0x03A9));
}

CardCells::CardCells(TFormTisk &window, const CardStyle &style, bool failing)
    : m_window(window), m_canvas(window.canvas()), m_style(style), m_failing(failing)
{
}

void CardCells::DrawCardHLine(double xFrom, double xTo, double y)
{
    m_canvas.drawLine(xFrom, y, xTo, y);
}

void CardCells::DrawCardVLine(double x, double yFrom, double yTo)
{
    m_canvas.drawLine(x, yFrom, x, yTo);
}

// The brush is the caller's: a solid one would fill the frame. Row rules are spaced by the style's
// row height, not by the section's, so both have to agree. Afterwards the pen is black, solid and
// thin.
void CardCells::DrawCardSection(double left, double top, double right, double bottom, int rows)
{
    m_canvas.setPen({ Qt::black, m_style.sectionPen, PenStyle::Solid });
    if (m_style.roundedSections)
        m_canvas.drawRoundRect(left, top, right, bottom, CornerMm, CornerMm);
    else
        m_canvas.drawRectangle(left, top, right, bottom);
    m_canvas.setPenWidth(RowLinePen);
    for (int k = 1; k < rows; ++k)
        DrawCardHLine(left, right, top + k * m_style.rowHeight);
}

void CardCells::DrawCardCell(
    int row, CardAlign align, const QString &label, double sectionTop, double left, double right, const QString &value)
{
    const double rowTop = sectionTop + (row - 1) * m_style.rowHeight;
    QString text = value;
    if (text == StampMarker) {
        text.clear();
        // The stamp takes up three rows from the top of the section, whatever row the cell is in,
        // and is drawn before any clip to a single row is set.
        m_window.DrawStamp((left + right) / 2, sectionTop, 3 * m_style.rowHeight);
    }
    // Noted before the mark is cut off below, because the label's colour depends on it too.
    const bool name = text.startsWith(u"~0"_s);
    const bool blackAndWhite = m_window.sbCB->isChecked();
    const PrintFont kept = m_canvas.font();
    const PrintFont labelFont { kept.name, m_style.labelSize, {},
        name && m_failing && blackAndWhite ? Qt::white : Qt::black };
    PrintFont valueFont { kept.name, m_style.valueSize, {}, m_window.DataColor };
    QString unit;
    // A lone tilde is too short to be a mark and is printed as it is.
    if (text.size() >= 2 && text.startsWith(u'~')) {
        const QChar prefix = text.at(1);
        text = text.mid(2);
        if (prefix == u'0') {
            valueFont.style = fsBold;
            if (m_failing)
                valueFont.color = blackAndWhite ? QColor(Qt::white) : m_window.AccentColor;
        }
        unit = unitOfPrefix(prefix);
    }
    // A blank value gets no unit, so no V or A stands alone in the cell.
    if (RemoveSpaces(text).isEmpty())
        unit.clear();

    // Left-aligned values are not measured.
    double x = left + m_style.valueLeft;
    bool fits = surelyFits(valueFont, text, right - x);
    if (align != CardAlign::L) {
        const double width = TextWidthMm(valueFont, text);
        // A 6 mm text between 117 and 131 starts at 121. Alignment X sits 1 mm further left,
        // making room for the unit.
        if (align == CardAlign::C)
            x = (left + right - width) / 2;
        else if (align == CardAlign::X)
            x = (left + right) / 2 - UnitRoomMm - width / 2;
        else
            x = right - CellInset - width;
        // A text wider than the cell starts at the left inset, so it keeps its beginning and loses
        // only its end to the clip.
        if (x < left)
            x = left + CellInset;
        fits = x + width <= right;
    }
    // Texts are kept inside their cell; the clip is left out where they surely fit.
    const double labelX = left + CellInset;
    const bool clipped = !fits || !surelyFits(labelFont, label, right - labelX);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    if (clipped)
        m_canvas.setClipRect(left, rowTop, right, rowTop + m_style.rowHeight);
    m_canvas.setFont(labelFont);
    m_canvas.DrawTextAt(label, labelX, rowTop + LabelTop);
    m_canvas.setFont(valueFont);
    const double y = rowTop + m_style.valueTop;
    m_canvas.DrawTextAt(text, x, y);
    if (!unit.isEmpty()) {
        m_canvas.setFontColor(Qt::black);
        m_canvas.DrawTextCentered(unit, right - UnitFromRight, y);
    }
    if (clipped)
        m_canvas.clearClipRect();
    // Lets a caller set the face once and draw many cells.
    m_canvas.setFont(kept);
}

void CardCells::DrawHeaderCell(
    const QString &topText, const QString &bottomText, double top, double bottom, double left, double right)
{
    QString upper = topText;
    if (upper.startsWith(u'~'))
        upper = SymbolUnitText(upper.mid(1));
    const double centre = (left + right) / 2;
    const bool clipped
        = !surelyFits(m_canvas.font(), upper, right - left) || !surelyFits(m_canvas.font(), bottomText, right - left);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    if (clipped)
        m_canvas.setClipRect(left, top, right, bottom);
    m_canvas.DrawTextCentered(upper, centre, top + m_style.headerInset);
    // The lower line is placed from the bottom edge up, so its own height has to be taken off.
    m_canvas.DrawTextCentered(bottomText, centre, bottom - m_style.headerInset - m_canvas.TextHeight());
    if (clipped)
        m_canvas.clearClipRect();
}

void CardCells::DrawVerticalHeader(const QString &line1, const QString &line2, const QString &line3, double top,
    double bottom, double left, double right, const QString &unit)
{
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setClipRect(left, top, right, bottom);
    m_canvas.SelectVerticalFont();
    const double start = bottom - m_style.turnedStart;
    m_canvas.DrawTextAt(line1, left + m_style.turnedLineX[0], start);
    m_canvas.DrawTextAt(line2, left + m_style.turnedLineX[1], start);
    m_canvas.DrawTextAt(line3, left + m_style.turnedLineX[2], start);
    // The unit reads upwards too and ends near the top of the cell.
    const QString bracketed = u'[' + SymbolUnitText(unit) + u']';
    // Text that reads upwards is placed by its lower end, so its length is added to the point
    // where it should stop. It must be measured while the turned font is still selected.
    m_canvas.DrawTextAt(bracketed, left + m_style.turnedLineX[2] - TurnedUnitShift,
        top + m_style.turnedUnitEnd + m_canvas.TextWidth(bracketed));
    m_canvas.RestoreCanvasFont();
    m_canvas.clearClipRect();
}

// Holds until the next call.
void CardCells::SetTableRow(double top, double height)
{
    m_rowTop = top;
    m_rowHeight = height;
}

// Nothing is clipped here: a text that is too wide starts at the left inset and runs past the
// right edge.
void CardCells::DrawTableValue(CardAlign align, const QString &text, double left, double right)
{
    if (text.isEmpty())
        return;
    double x = left + CellInset;
    if (align == CardAlign::C || align == CardAlign::X)
        x = (left + right - m_canvas.TextWidth(text)) / 2;
    else if (align == CardAlign::R)
        x = right - CellInset - m_canvas.TextWidth(text);
    if (x < left)
        x = left + CellInset;
    const double middle = m_rowTop + m_rowHeight / 2;
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.DrawTextMiddle(text, x, middle);
    if (text.startsWith(u'<') || text.startsWith(u'>')) {
        // The text is centred on the row's middle, so half its height up is its top, from which
        // the line under the sign is measured.
        const double y = middle - m_canvas.TextHeight() / 2 + m_style.underlineTop;
        m_canvas.setPen({ m_window.DataColor, m_style.underlinePen, PenStyle::Solid });
        DrawCardHLine(x, x + UnderlinedShare * m_canvas.TextWidth(text.left(1)), y);
        // Only the colour is put back; the pen keeps the underline's width.
        m_canvas.setPenColor(Qt::black);
    }
}
