/*
 * Copies the grid rows, year text, page list and three letter parts out of the plan window for
 * printing.
 */
#include "documents/PlanPrintout.h"

#include "documents/FormPlan.h"

#include <QComboBox>

PlanPrintout PlanPrintoutOf(const TFormPlan &plan)
{
    PlanPrintout printout;
    printout.grid = plan.ngModel->rows();
    printout.year = plan.nxcbRok->currentText();
    printout.pages = plan.lb;
    printout.part1 = plan.lb1;
    printout.part2 = plan.lb2;
    printout.part3 = plan.lb3;
    return printout;
}
