#pragma once

#include <QChar>
#include <QString>

// The number and date conventions of the program: Czech, fixed in code whatever the machine's
// locale says. Opening the invoice or the register switches the short date format to
// "dd.mm.yyyy" for the rest of the run.
struct FormatSettings
{
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u' ';
    QString shortDateFormat = QStringLiteral("d.m.yy");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    // A two-digit year is read within this many years before and after the current year.
    int twoDigitYearCenturyWindow = 50;

    // The settings in force for the run.
    static FormatSettings &current();
    // Back to the defaults above (program start, each test).
    static void reset();
};
