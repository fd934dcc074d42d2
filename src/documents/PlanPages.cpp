/*
 * Hooks the plan of next inspections into the main window and the print window through two
 * registries: a callback that opens the plan modally, and painters for modes 2 and 3. The painters
 * get their data as a PlanPrintout snapshot of the open plan window.
 */
#include "documents/PlanPages.h"

#include "core/FormMain.h"
#include "core/WindowPlacement.h"
#include "documents/FormPlan.h"
#include "platform/Dialogs.h"
#include "print/PrintPainters.h"
#include "print/painters/PlanPainters.h"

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

void RegisterPlanWindow()
{
    MainWindowServices::openPlan = [](TFormMain &main) {
        TFormPlan plan(main);
        CenterForm(plan, &main);
        // The plan hides while its letter windows show.
        return ShowModalGivingWay(plan);
    };
    RegisterPrintPainter(2, [](TFormTisk &window, int page, bool printing) {
        // The snapshot is taken anew for each painted page; without a plan window it is an empty
        // printout.
        PaintInspectionPlan(window, FormPlan ? PlanPrintoutOf(*FormPlan) : PlanPrintout(), page, printing);
    });
    RegisterPrintPainter(3, [](TFormTisk &window, int page, bool printing) {
        PaintPlanLetters(window, FormPlan ? PlanPrintoutOf(*FormPlan) : PlanPrintout(), page, printing);
    });
}
