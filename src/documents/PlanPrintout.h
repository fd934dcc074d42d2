#pragma once

#include "documents/PlanJobs.h"

#include <QString>
#include <QStringList>

#include <vector>

class TFormPlan;

// What the printouts of the plan window draw: the plan of next inspections (print mode 2) and
// the letters to the customers (mode 3), as the plan window has prepared them.
struct PlanPrintout
{
    std::vector<PlanGridRow> grid; // the plan grid as shown
    QString year; // the plan year's text
    // Mode 2: one page range "0001-0034" a page; mode 3: one address a letter, lines joined by
    // the pair 0x01 0x02.
    QStringList pages;
    // The laid-out lines of the three letter parts, placeholders filled.
    QStringList part1;
    QStringList part2;
    QStringList part3;
};

// What the printouts read of the plan window.
PlanPrintout PlanPrintoutOf(const TFormPlan &plan);
