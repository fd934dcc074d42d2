#pragma once

struct PlanPrintout;
class TFormPlan;

// Makes the plan of next inspections known to the program: the main window's plan button (and
// page 111 of an open job, which goes through it) opens the plan window, and the plan and its
// letters print in modes 2 and 3. Called once at program start.
void RegisterPlanWindow();

// What the printouts read of the plan window.
PlanPrintout PlanPrintoutOf(const TFormPlan &plan);
