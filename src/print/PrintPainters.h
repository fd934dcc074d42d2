#pragma once

#include <functional>

class TFormTisk;

// The painters of the print modes. The print window knows no document: for each print mode it
// calls the painter registered here with the page to draw (from 1) and whether it is printing
// (false in the preview), after it has set up the canvas and the geometry. The folders that own
// the documents register their painters when the program starts; a mode without a painter is
// not available (the print window says so instead of printing empty sheets).
using PrintPainter = std::function<void(TFormTisk &window, int page, bool printing)>;
// The number of pages of a document whose length only its painter knows, asked when the print
// window takes the mode. A mode without one has the page count the print window gives it.
using PrintPageCount = std::function<int(const TFormTisk &window)>;

// An empty painter removes the mode again.
void RegisterPrintPainter(int printMode, PrintPainter painter, PrintPageCount pageCount = {});
// The painter of a mode, or an empty function.
PrintPainter PrintPainterFor(int printMode);
// The page count of a mode, or an empty function.
PrintPageCount PrintPageCountFor(int printMode);
void ClearPrintPainters();
