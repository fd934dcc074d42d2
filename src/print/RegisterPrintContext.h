#pragma once

#include <QString>
#include <QStringList>

// What the register window works out before it opens the print window for one of its printouts:
// page count and start page, how many items go on a page, the instrument of its first item, the
// pass/fail counts and the date range of the printed items, and the subject lines of its report.
// The print window and the title blocks read it; it belongs to the register window.
struct RegisterPrintContext
{
    int pageCount = 1;
    int currentPage = 1;
    int itemsOnFirstPage = 0;
    int itemsPerPage = 1;
    QString instrumentName;
    QString instrumentSerial;
    QString instrumentCalibration;
    int passingItems = 0;
    int failingItems = 0;
    int totalItems = 0;
    double firstMeasurement = 0; // day numbers
    double lastMeasurement = 0;
    QStringList subjectLines; // at most six lines
};
