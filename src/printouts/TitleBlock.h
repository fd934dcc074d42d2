#pragma once

#include <QColor>
#include <QString>

class Canvas;
class TFormTisk;

// The numbered, framed blocks of the report's title page and of the heads of the register's
// printouts: a rounded frame with a small caption above it, a shaded label band, dotted row
// separators, fixed labels and the filled-in values. The block id decides what a block shows and
// where its values come from (the job settings file the calling painter opened on the print
// window, the job and technician records of the main window, the lightning objects of the open
// job, the register's print context).

// The rectangle of a block in millimetres of the page.
struct BlockRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A block of n rows uses the band from top + 0.5 to top + height - 0.5 mm. The separator below
// row i (from 1) and the middle of row i.
double BlockRowLineY(const BlockRect &block, int row, int rows);
double BlockRowMiddleY(const BlockRect &block, int row, int rows);

// The rounded outline of the block (2 mm corners) in the current pen, not filled.
void DrawBlockFrame(Canvas &canvas, const BlockRect &block);
// A band in `colour` without outline from left + xOffset over bandWidth; bandHeight 0 is the
// block's height, a negative -y reaches down to the page's y. A band at the left edge follows the
// frame's rounded corners. The frame is drawn again over it.
void FillBlockBand(Canvas &canvas, const BlockRect &block, const QColor &colour, double xOffset, double bandWidth,
    double bandHeight = 0);
// Grey dotted lines between the rows of a block of n rows; fewer than two rows draw nothing.
void DrawBlockRowSeparators(Canvas &canvas, const BlockRect &block, int rows);
// The ending for the wording "tessora", else the other one.
QString PickWordingEnding(const QString &wording, const QString &otherEnding, const QString &tessoraEnding);

// The wording every caller passes unless the report is worded otherwise.
inline const QString DefaultBlockWording = QStringLiteral("tessora");

// Draws block `blockId` with its caption at the rectangle on the print window's canvas. The value
// is the text of blocks 1 to 4, the label band width in mm of blocks 81 and 82 (a whole number;
// anything else throws ConvertError) and, for block 40, only whether it is empty. The wording
// chooses the grammatical endings of blocks 17 and 19. An id without a block draws its frame.
void PaintTitleBlock(TFormTisk &window, int blockId, const QString &caption, double left, double top, double width,
    double height, const QString &value = {}, const QString &wording = DefaultBlockWording);
