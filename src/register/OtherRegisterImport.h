#pragma once

#include "platform/SpreadsheetReader.h"
#include "register/RegisterTables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The register export of another inspection program, as the appliance register takes it over: a
// sheet whose row 1 names the columns and whose every further row is one inspected item with its
// one measurement. The rows carry a report number; the technician picks whole reports, the rows
// are checked, and only a set of rows without errors replaces the register.

// The 46 columns the import needs, found by their exact names in row 1 wherever they stand.
enum class OtherColumn : int {
    cis_zpr,
    prac_nazev,
    dat_zac,
    dat_kon,
    dat_zprac,
    termin,
    dat_priste,
    provozovatel_1,
    provozovatel_2,
    provozovatel_3,
    umisteni,
    revtech,
    merici_pristroj,
    norma,
    skupina,
    trida_clanek,
    naradi,
    evid_cis_1,
    evid_cis_2,
    car_kod,
    trida,
    sestava,
    privod,
    delka_privodu,
    u_jmen,
    i_jmen,
    p_jmen,
    prohl_b,
    prohl_t,
    rpe,
    ri1,
    ri2,
    ri3,
    metoda1,
    metoda2,
    metoda3,
    iun1,
    iun2,
    iun3,
    vyst_napeti,
    mer_b,
    mer_t,
    chod_b,
    chod_t,
    hodnoceni_b,
    hodnoceni_t,
};
inline constexpr int OtherColumnCount = 46;

// The names in row 1, in the order of OtherColumn.
const std::array<QString, OtherColumnCount> &OtherColumnNames();

// The sheet of an export and where its columns stand. It holds the sheet's cells from the
// reading until it is freed; the windows of the import read them from here.
class OtherExportSheet
{
public:
    OtherExportSheet() = default;
    // Locates the columns in row 1: each name at the first non-empty cell equal to it.
    explicit OtherExportSheet(SpreadsheetContent sheet);

    const SpreadsheetContent &content() const { return m_sheet; }
    // The names not found in row 1, in the order of OtherColumn.
    const QStringList &missing() const { return m_missing; }
    // The last sheet row (1 is the row of names) and the widest row's number of cells.
    int rowCount() const { return m_sheet.rowCount(); }
    int columnCount() const { return m_columns; }
    // The cell of a sheet row (from 1) in the column; empty outside the sheet.
    QString cell(int sheetRow, OtherColumn column) const;

private:
    SpreadsheetContent m_sheet;
    std::array<int, OtherColumnCount> m_at {}; // sheet column from 1; 0 when not found
    QStringList m_missing;
    int m_columns = 0;
};

// Reads the file's first sheet and locates the columns. False when the file cannot be read, with
// the reader's reason in *error; *sheet is then empty.
bool ReadWtExport(const QString &path, OtherExportSheet *sheet, QString *error = nullptr);

// "Nebyly nalezeny všechny sloupce:" and one line " - " + name per missing column.
QString MissingColumnsMessage(const QStringList &missing);

// One report of the export: the rows sharing a report number.
struct OtherExportReport
{
    QString number; // cis_zpr
    // prac_nazev, dat_zac and provozovatel_1 to provozovatel_3 of the report's first row.
    QString name;
    QString date;
    std::array<QString, 3> operators;
    int first = 0; // sheet rows of its first and last row
    int last = 0;
    std::vector<int> rows; // every sheet row with its number, top to bottom

    int count() const { return int(rows.size()); }
};

// The reports in the order their numbers first appear, from sheet row 2 to the last.
std::vector<OtherExportReport> ListWtReports(const OtherExportSheet &sheet);

// True when the report's number, name and three operators, joined and lower-cased, hold the
// lower-cased search text literally; an empty search matches every report.
bool ReportMatchesSearch(const OtherExportReport &report, const QString &search);

// The sheet rows of the taken reports (indexes into `reports`), in the order given: exactly the
// rows of each report, never a row of another report that stands between them.
std::vector<int> RowsOfReports(const std::vector<OtherExportReport> &reports, const std::vector<int> &taken);

// The check of one sheet row. `text` is empty for a fine row, begins with "?" for an unclear
// point (the interval differs from the table) and is an error otherwise: "třída", "skupina" or
// "druh-trida_clanek". The class, group letter and item kind are filled when the row has no error.
struct OtherRowCheck
{
    QString text;
    QString TridaOchr;
    QString Skupina;
    QString DruhSpot;

    bool isError() const { return !text.isEmpty() && !text.startsWith(u'?'); }
    bool isUnclear() const { return text.startsWith(u'?'); }
    bool operator==(const OtherRowCheck &) const = default;
};
OtherRowCheck CheckWtRow(const OtherExportSheet &sheet, int sheetRow);

// The measuring instrument of one text cell: its name, serial number and calibration.
struct InstrumentText
{
    QString name;
    QString number;
    QString calibration;

    bool operator==(const InstrumentText &) const = default;
};
InstrumentText SplitInstrumentText(const QString &text);

struct OtherImportResult
{
    // The problem lines: the sheet row as four digits, " [", the field, "] " and the text examined.
    QStringList problems;
    int items = 0;
    int measurements = 0;
};

// Reads the rows into the three tables, which must be fresh (defined, empty, numbering from 1): one
// item with one measurement per row, in rooms by name. The rows are expected to have passed the
// check; a row with an error gets empty class, group and kind. `progress` is told the number of
// rows still to come before each row.
OtherImportResult ImportWtRows(const OtherExportSheet &sheet, const std::vector<int> &rows, const RegisterTables &fresh,
    const std::function<void(int remaining)> &progress = {});

// The job's name and the subject lines an import gives: provozovatel_1 of the row, and its three
// operator lines, each trimmed.
struct OtherJobTexts
{
    QString jobName;
    QStringList subjectLines;
};
OtherJobTexts JobTextsOfRow(const OtherExportSheet &sheet, int sheetRow);
