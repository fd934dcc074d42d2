/*
 * Prepares the page and draws the small shapes that the grid-connection printouts have in common.
 * The helpers work through the canvas's current pen, brush and font: a rule returns to the page's
 * thin black pen, while a check box leaves its own 0.25 mm black pen for the caller to replace.
 */
#include "printouts/GridConnectionDrawing.h"

#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"

namespace GridConnectionDrawing {

void BeginPage(TFormTisk &window, const QString &title, bool printing)
{
    window.SetJobTitle(SafeFileName(title));
    Canvas &canvas = window.canvas();
    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    canvas.setBrush({ Qt::white, BrushStyle::Clear });
    if (!printing)
        canvas.drawRectangle(0, 0, 210, 297);
}

ConnectionHeader ReadHeaderOnWindow(TFormTisk &window, const ConnectionJob &job)
{
    // Replaces whatever settings file the window held, and the reset below leaves it with none, so
    // callers cannot rely on JobSettingsFile afterwards.
    window.JobSettingsFile = std::make_unique<IniFile>(job.settingsFile());
    ConnectionHeader header = ReadConnectionHeader(*window.JobSettingsFile, job);
    window.JobSettingsFile.reset();
    return header;
}

void DrawFormCheckBox(Canvas &canvas, bool ticked, const QString &label, double x, double y)
{
    canvas.setPen({ Qt::black, 0.25, PenStyle::Solid });
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.drawRectangle(x, y, x + 3, y + 3);
    if (ticked) {
        canvas.setPenColor(FormBlue);
        // The two strokes span 2 mm of the 3 mm square: with x = 24 they run from 24.375 to
        // 26.375.
        canvas.drawLine(x + 0.375, y + 0.375, x + 2.375, y + 2.375);
        canvas.drawLine(x + 2.375, y + 0.375, x + 0.375, y + 2.375);
        canvas.setPenColor(Qt::black);
    }
    canvas.DrawTextAt(label, x + 5, y);
}

void DrawRule(Canvas &canvas, double x1, double y1, double x2, double y2, const QColor &colour, double width)
{
    canvas.setPen({ colour, width, PenStyle::Solid });
    canvas.drawLine(x1, y1, x2, y2);
    // Goes back to the page's standard pen, not to the one in use before the call.
    canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
}

} // namespace GridConnectionDrawing
