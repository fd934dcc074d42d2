#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Text reports of the older inspection program, as its fixed-column printouts lay them out.

// A line with each text starting at its 1-based column, blanks between.
inline QString ReportLine(const QList<std::pair<int, QString>> &pieces)
{
    QString line;
    for (const auto &[column, text] : pieces) {
        if (line.size() < column - 1)
            line += QString(column - 1 - line.size(), QLatin1Char(' '));
        line = line.left(column - 1) + text;
    }
    return line;
}

// The title part of an electrical report: dates, subject, supplies, protection, previous
// inspection, two instruments, verdict and counts; the keyword lines come in the order the
// import seeks them.
QStringList ElectricalTitleLines();
// The same for a lightning-protection report: weather and soil in place of supplies and
// protection, one instrument.
QStringList LightningTitleLines();
// The chapters of an electrical report, with a page break inside chapter 2 and three defects.
QStringList ElectricalChapterLines();
// The chapters of a lightning-protection report.
QStringList LightningChapterLines();

// The lines as the older program writes its report file: Kamenický, CR LF, bold and underlining
// as the printer codes ESC "E" / ESC "F" and ESC "G" / ESC "H".
QByteArray ReportFileBytes(const QStringList &lines);
