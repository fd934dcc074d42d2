#pragma once

#include "documents/PlanJobs.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class Spreadsheet;

// What the plan hands on: the report number and the subject lines of each planned job, the post
// code found in them, and the three exports built from the plan (a spreadsheet workbook, the CSV
// file of the planning service and the data file of the web upload).

// The report number and the subject lines (joined by PlanSeparator) of a plan job.
struct PlanSubject
{
    QString reportNumber;
    QString lines;
};

// The job settings file of a plan job: DataDir + type folder + "/0-Init" (register types) or
// "/0-Titul" + "/0-" + six-digit job number + ".xwi"; empty for a letter that is no job type.
QString PlanJobSettingsFile(const QString &typeLetter, qint64 jobNumber);

// Reads the subject of plan jobs; a job whose file was read once is not read again.
class PlanSubjectReader
{
public:
    // Machines ("S"): NazevStroje, Typ, Vyrobce, VyrobniCislo, RokVyroby of section Udaje; the
    // register types: NazevObjektu r1 .. r + PocRadku (modulo 256); the others PredmetTessora/Text
    // with its line breaks. The report number is Zprava/Cislo, or "R" + letter + "-" + the third
    // and fourth characters of the year + "-" + the job number from its third digit. A missing
    // file gives empty lines and the default number.
    PlanSubject Build(const QString &typeLetter, qint64 jobNumber, const QString &doneYear);

private:
    QHash<QString, PlanSubject> m_read;
};

// The type letter of a TypAkce text ("3" or "03" gives "S"); "X" for any other.
QString PlanTypeLetter(const QString &typeNumber);

// ---- Post codes ----------------------------------------------------------------------------------

struct PscData
{
    QString postCode; // "123 45", empty when none was found
    int level = 5; // 1 to 4 by where it was found, 5 nothing found
    QString town;
    QString district;
    QString region;

    bool operator==(const PscData &) const = default;
};

// The post code in a text of subject lines joined by "; ", with town, district and region from
// the post-code table (DataDir + "x-Init/psc.xwi": a section per post code, key d = "town;
// district;region"; "?" when the table lacks it).
PscData LookupPostCode(const QString &text);
QString PostCodeTableFile();

// "REI", "RHR", ... of a type number text; empty for "0"; any other text unchanged.
QString PlanReportKindCode(const QString &typeNumber);
// "elektro", "hromosvody", "stroj", ... of a type number text; empty for "0"; any other unchanged.
QString PlanTypeWord(const QString &typeNumber);

// ---- Exports -------------------------------------------------------------------------------------

// The subject lines as one text: each separator shown as "; ".
QString PlanLinesShown(const QString &lines);

// The spreadsheet of the shown plan: headings in row 1, grid row k in row k + 3, month headings
// bold, with the post-code columns when asked for.
void FillPlanSpreadsheet(
    Spreadsheet &sheet, const std::vector<PlanGridRow> &grid, bool postCodes, PlanSubjectReader &subjects);

// The technician's code for the planning service: the value of his name in section CAFLOU of
// the program's settings, his name when the section lacks it.
QString PlanningServiceCode(const QString &technicianName);

// The lines of the planning-service CSV of the shown plan (field names first); none without job
// rows. `year` is the plan year's text.
QStringList CaflouCsvLines(const std::vector<PlanGridRow> &grid, const QString &year, const QString &technicianName,
    PlanSubjectReader &subjects);

// ProgramDir + "Export/Caflou/Plan-" + technician id + "-" + year (+ "-" + month) + ".csv"; the
// id and year lose path separators and "..". `month` 0 for a plan of the whole year.
QString CaflouCsvFile(const QString &technicianId, const QString &year, int month);
// ProgramDir + "Export/Plan-" + technician id + "-" + year (+ "-" + month) + ".xlsx", alike.
QString PlanSpreadsheetFile(const QString &technicianId, const QString &year, int month);

// The lines of the web upload data file: header, one block per active collection row whose next
// year is not before the current year, footer with the count.
QStringList PlanWebDataLines(
    const std::vector<PlanRow> &rows, const QString &technicianId, int currentYear, PlanSubjectReader &subjects);
// DataDir + "web/data-web.xw".
QString PlanWebDataFile();
