#pragma once

#include "platform/SpreadsheetReader.h"
#include "register/RegisterTables.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// Merging what the instrument software exported (`TFormImpSpotIllko`) into an appliance register:
// row 1 of the sheet names the columns, each further row is one appliance with one measurement.
// Rows are matched to the register's items by inventory number and to their measurements by
// date; matched items and measurements are updated, other measurements appended and, when asked
// for, unknown appliances appended with their rooms. Nothing is deleted.

// The import grid: grid row 0 holds the column names, grid row r sheet row r + 1; sheet column c
// is grid column c + 2. Grid columns 0 to 2 are the import's own: the sheet row number, the
// matched idSpot ("nový" for none) and the matched idMer ("nové", "neměřeno", "datum?").
class InstrumentImportGrid
{
public:
    explicit InstrumentImportGrid(SpreadsheetContent sheet = {});

    int rowCount() const { return int(m_own.size()); }
    int columnCount() const { return m_columns; }
    QString cell(int row, int column) const;
    // Only grid columns 0 to 2 are written.
    void setOwnCell(int row, int column, const QString &text);

private:
    SpreadsheetContent m_sheet;
    std::vector<std::array<QString, 3>> m_own;
    int m_columns = 3;
};

// The 125 column names looked up in grid row 0, in their order.
const QStringList &InstrumentColumnNames();

// The grid column of each name, -1 when it is absent. Names are found by their exact text; only
// grid columns up to 255 are looked at.
class InstrumentColumns
{
public:
    explicit InstrumentColumns(const InstrumentImportGrid &grid);

    int operator[](const QString &name) const { return m_at.value(name, -1); }
    bool has(const QString &name) const { return (*this)[name] >= 0; }
    // " - IdText", " - Date" for the required names that are absent, one a line.
    QString missingRequired() const { return m_missing; }

private:
    QHash<QString, int> m_at;
    QString m_missing;
};

inline constexpr int LastAddressedGridColumn = 255;

struct InstrumentMatchCounts
{
    int existingItems = 0;
    int newItems = 0;
    int existingMeasurements = 0;
    int newMeasurements = 0;

    bool operator==(const InstrumentMatchCounts &) const = default;
};

// Writes grid columns 0 to 2 of every data row from the register's items and measurements (all
// of them, whatever the filters show; filters and current rows are as before afterwards). An
// inventory number matches when both, without leading and trailing blanks, are the same text and
// not empty; a measurement when it is the matched item's and its date is the row's "Date" (of
// several on that day the last one, the one the export writes).
InstrumentMatchCounts MatchIllkoRows(
    InstrumentImportGrid &grid, const InstrumentColumns &columns, const RegisterTables &tables);

struct InstrumentImportResult
{
    QStringList problems;
    int updatedItems = 0;
    int addedItems = 0;
    int updatedMeasurements = 0;
    int addedMeasurements = 0;
    int addedRooms = 0;
};

// Takes the matched grid into the tables of a register of `kind` (their filters off). Rows of
// unknown appliances are appended when `addNewItems`, else skipped. A column absent from the file
// leaves what the register holds as it is and reads as empty for what is appended. Values that
// do not fit are replaced and listed; they never stop the import. `progress` is told the number
// of rows still to come before each row.
InstrumentImportResult ImportIllkoRows(const InstrumentImportGrid &grid, const InstrumentColumns &columns,
    const RegisterTables &tables, const QString &kind, bool addNewItems,
    const std::function<void(int remaining)> &progress = {});
