#pragma once

#include "printouts/TitleBlock.h"

#include <QString>

class Canvas;
class TFormTisk;

// What the parts of PaintTitleBlock share while one block is drawn.
struct TitleBlockContext
{
    TFormTisk &window;
    Canvas &canvas;
    BlockRect block;
    int id = 0;
    QString value;
    QString wording;
};

// The bands and row separators of the block (after its frame, before its caption).
void PaintBlockDecorations(const TitleBlockContext &context);
// The values and labels of the block (after its caption).
void PaintBlockContent(const TitleBlockContext &context);
