#pragma once

#include "documents/PlanPrintout.h"

#include <QChar>

class TFormTisk;

// The printouts of the plan window: the plan of next inspections (print mode 2) and the letters
// to the customers (mode 3), drawn from what the plan window has prepared.

// The character in the circle of a job row: " EHSsnxzVTOPou" by the type number, a blank for
// 0 and for every number past it.
QChar PlanTypeMark(int type);

// One page of the plan: the heading with the year and "01/03", then the rows of the page's
// range, 7 mm each, month headings on a pale band, and the footer.
void PaintInspectionPlan(TFormTisk &window, const PlanPrintout &plan, int page, bool printing);

// One letter: the three parts, the address in the envelope window and, in the preview only, the
// outline of that window.
void PaintPlanLetters(TFormTisk &window, const PlanPrintout &plan, int page, bool printing);

// Registers the two painters for print modes 2 and 3, drawing the open plan window.
void RegisterPlanPainters();
