#pragma once

#include "documents/GridConnection.h"

#include <QColor>
#include <QString>

class Canvas;
class TFormTisk;

// Drawing shared by the printouts of the grid-connection forms.
namespace GridConnectionDrawing {

inline const QString ArialCE = QStringLiteral("Arial CE");
// The pure window colours of the company forms.
inline const QColor FormRed = QColor(255, 0, 0);
inline const QColor FormBlue = QColor(0, 0, 255);

// Names the print job (through the file-name rule, as every print job title), sets the black
// 0.1 mm pen and a brush that fills nothing (texts stay transparent over the coloured bands), and
// draws the outline of the sheet in the preview.
void BeginPage(TFormTisk &window, const QString &title, bool printing);

// The report number and date of issue of the form's job, read from its job settings file while
// the file is open on the print window.
ConnectionHeader ReadHeaderOnWindow(TFormTisk &window, const ConnectionJob &job);

// A 3 mm square with its top-left corner at (x, y), pen 0.25 mm; ticked, a blue cross inside
// (the pen black again afterwards). The label in the current font at x + 5.
void DrawFormCheckBox(Canvas &canvas, bool ticked, const QString &label, double x, double y);

// A black line of pen 0.1 mm (`colour` and `width` for the red rules).
void DrawRule(
    Canvas &canvas, double x1, double y1, double x2, double y2, const QColor &colour = Qt::black, double width = 0.1);

} // namespace GridConnectionDrawing
