#pragma once

#include <QString>

class Canvas;
class TFormTisk;

// The framed sections, labelled cells, table headers and table values of the register's item
// cards: the A4 protocol card and the record cards (two A5 cards or one to a sheet). Both cards
// draw the same kinds of cells; they differ in the sizes below. All positions are millimetres of
// the page (the card's drawing origin added by the canvas).

struct CardStyle
{
    bool roundedSections = false; // rounded frames (2 mm corners), else plain rectangles
    double sectionPen = 0; // mm; the row lines inside a section are 0.02 mm
    double rowHeight = 0;
    double labelSize = 0; // pt
    double valueSize = 0;
    double valueTop = 0; // below the row top
    double valueLeft = 0; // alignment L: from the cell's left edge
    double headerInset = 0; // header texts: from the top and from the bottom of their cell
    double turnedLineX[3] {}; // turned header lines: from the cell's left edge
    double turnedStart = 0; // turned lines start this far above the cell's bottom
    double turnedUnitEnd = 0; // the turned unit ends this far below the cell's top
    double underlinePen = 0; // the underlined "<" or ">" of a table value
    double underlineTop = 0; // below the value's top
};

inline constexpr CardStyle A4ProtocolCard { true, 0.15, 11, 8, 10, 4.5, 5.2, 1.5, { 1.5, 4.5, 7.5 }, 2, 2, 0.2, 3.0 };
inline constexpr CardStyle A5RecordCard { false, 0.3, 9, 6, 9, 4, 1.2, 0.8, { 1.2, 3.6, 6.2 }, 1.2, 1.5, 0.16, 2.4 };

// Where a text stands in its cell: left, centred, right, or centred with room for a unit at the
// cell's right end (X).
enum class CardAlign { L, C, R, X };

// The stamp marker: a cell with this value draws the technician's stamp over its section.
inline const QString StampMarker = QStringLiteral("@xw#raz");

class CardCells
{
public:
    // `failing`: the item verdict of the card, which colours its name.
    CardCells(TFormTisk &window, const CardStyle &style, bool failing);

    void DrawCardHLine(double xFrom, double xTo, double y);
    void DrawCardVLine(double x, double yFrom, double yTo);
    // The frame, then rows - 1 lines across it one row height apart.
    void DrawCardSection(double left, double top, double right, double bottom, int rows);
    // A label in the top left corner of row `row` (from 1) of the section and the value under it,
    // clipped to the cell. A value may carry a prefix: "~0" bold (the item's name, coloured when
    // the item fails), "~1", "~2", "~3" add the unit V, W or A at the cell's right end.
    void DrawCardCell(int row, CardAlign align, const QString &label, double sectionTop, double left, double right,
        const QString &value);
    // Two lines centred in a header cell: one from its top, one ending at its bottom. A top text
    // with "~" is a unit.
    void DrawHeaderCell(
        const QString &topText, const QString &bottomText, double top, double bottom, double left, double right);
    // Three lines of text reading upwards and the unit in brackets, clipped to the cell.
    void DrawVerticalHeader(const QString &line1, const QString &line2, const QString &line3, double top, double bottom,
        double left, double right, const QString &unit);
    // The row of the measurement table the values go into.
    void SetTableRow(double top, double height);
    // A value centred on the table row in the current font; a leading "<" or ">" is underlined.
    void DrawTableValue(CardAlign align, const QString &text, double left, double right);

private:
    TFormTisk &m_window;
    Canvas &m_canvas;
    const CardStyle &m_style;
    bool m_failing;
    double m_rowTop = 0;
    double m_rowHeight = 0;
};

// Units written with the letters of the "Symbol" font ("W" for ohms, "MW" for megohms) as the
// program prints them: with the ohm sign in the text font.
QString SymbolUnitText(const QString &unit);
