#pragma once

#include <QString>
#include <QStringList>

// What the register window works out before it opens the print window for one of its printouts:
// page count and start page, how many items go on a page, the instrument of its first item, the
// counts and the date range of the printed items, and the subject lines of its report. The print
// window, the title blocks and the register's painters read it; it belongs to the register window.
struct RegisterPrintContext
{
    int PrintPageTotal = 1;
    int PrintPageCurrent = 1; // the page shown first
    int PrintFirstPageRows = 0;
    int PrintRowsPerPage = 1;
    // The instrument of the register's first item (all items in their order, no filter).
    QString PrintInstrumentName;
    QString PrintInstrumentNumber;
    QString PrintInstrumentCalibration;
    // The counted items: Stav 1, any other Stav, and both.
    int PrintCountCompliant = 0;
    int PrintCountDefective = 0;
    int PrintCountShown = 0;
    int PrintCountAll = 0; // every item of the register, whatever the filter
    // The counted items last measured by a revision (ri1 0 or empty) and by a test.
    int PrintCountRevisions = 0;
    int PrintCountTests = 0;
    // Day numbers: the earliest and the latest last measurement of the counted items.
    double PrintFirstDate = 0;
    double PrintLastDate = 0;
    QStringList subjectLines; // the report's subject, at most six lines
};
