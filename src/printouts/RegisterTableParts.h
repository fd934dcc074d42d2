#pragma once

#include <QColor>
#include <QString>

#include <vector>

class Canvas;
class TForm9SpNar;
class TFormTisk;

// What the register strips and the register list share: a column grid 186 mm wide centred on the
// page with its rules, the band colours of their rows, dotted rows and the foot of four
// confirmation blocks (customer, technician, instrument, confirmation with the stamp).

inline constexpr double RegisterTableLeft = 12;
inline constexpr double RegisterTableWidth = 186;
inline constexpr double RegisterTableRight = RegisterTableLeft + RegisterTableWidth;
inline constexpr double RegisterThickPen = 0.3;
inline constexpr double RegisterThinPen = 0.02; // the thinnest line the device draws

// The fixed band colour of row 0 (the heading) and of the item rows: even rows light grey, odd
// rows white.
QColor RegisterBandColour(int row);

// Column edges x1 … xn+1 (numbered from 1) from the column widths, and the row boundaries k of
// the band whose top is `top`: top + k × row height. The rules use the canvas's current pen.
class RegisterTableGrid
{
public:
    RegisterTableGrid(Canvas &canvas, const std::vector<double> &widths, double rowHeight);

    double x(int edge) const { return m_edges.at(edge - 1); }
    double rowHeight() const { return m_rowHeight; }
    double boundary(int k) const { return top + k * m_rowHeight; }

    // Horizontal rule at boundary k from edge a to edge b.
    void DrawRowRule(int k, int a, int b);
    // Vertical rule at edge i from boundary k1 to boundary k2.
    void DrawColumnRule(int i, int k1, int k2);

    double top = 0;

private:
    Canvas &m_canvas;
    std::vector<double> m_edges;
    double m_rowHeight;
};

// A row of dots in the current font (regular style) from xLeft to xRight, its dots on the line y;
// the font style is kept.
void DrawDottedRow(Canvas &canvas, double y, double xLeft, double xRight);

// The four confirmation blocks at the foot of the page (y 270.2 to 290) and the stamp in the
// fourth.
void PaintRegisterFooter(TFormTisk &window, const TForm9SpNar &reg);
