/*
 * Brings the rows of an instrument's spreadsheet into the register's rooms, items and measurements
 * in two passes. MatchIllkoRows compares each row with the register and writes the ids it finds,
 * or a word such as "nový", into the grid's three own columns. ImportIllkoRows reads those columns
 * back: a number means update, a word doesn't parse and means new. The matching must therefore run
 * first, on the same grid, and the register should not change in between. Unusable values don't
 * stop the import: they are replaced or left empty and listed as problems.
 */
#include "register/InstrumentImport.h"

#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "platform/SpreadsheetReader.h"
#include "register/Intervals.h"
#include "register/RegisterEditing.h"
#include "register/RegisterImport.h"

#include <utility>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// This column and the date column are the two an import can't do without. The constructor of
// InstrumentColumns reports them when they are missing.
const QString IdText = u"IdText"_s;
const QString DateColumn = u"Date"_s;
const QString NoRoomName = u"(bez názvu)"_s;

// Blanks alone count as no date, which means the appliance was not measured.
bool noDate(const QString &cell)
{
    return RemoveSpaces(cell).isEmpty();
}

// An item's key and a whole day.
using ItemDay = std::pair<qint64, qint64>;

// Cuts off the time of day, so a measurement stored as 45000.75 and a cell holding 45000 fall on
// the same day.
qint64 dayOf(double value)
{
    return qint64(std::floor(value));
}

} // namespace

// ---- The grid --------------------------------------------------------------------------------

InstrumentImportGrid::InstrumentImportGrid(SpreadsheetContent sheet) : m_sheet(std::move(sheet))
{
    // One set of own cells per sheet row, the heading row included.
    m_own.resize(size_t(m_sheet.rowCount()));
    int columns = 0;
    for (const QStringList &row : m_sheet.rows)
        columns = std::max(columns, int(row.size()));
    // The widest row decides: with a longest row of 40 cells the grid has 43 columns, 3 of its own
    // and 40 of the sheet.
    m_columns = columns + 3;
    // An empty sheet has no row 0 to take the headings of the own columns.
    if (!m_own.empty())
        m_own[0] = { u"0001"_s, u"xw id Spotř."_s, u"xw id Měření"_s };
}

QString InstrumentImportGrid::cell(int row, int column) const
{
    // A position outside the rows, or a negative column, reads as empty text.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    if (column < 3)
        return m_own[size_t(row)][size_t(column)];
    // The grid counts from 0 and has 3 columns in front, while the sheet counts from 1: grid cell
    // (0, 3) is sheet cell (1, 1).
    return m_sheet.cell(row + 1, column - 2);
}

void InstrumentImportGrid::setOwnCell(int row, int column, const QString &text)
{
    // Only the three own columns can be written. Any other position is ignored, so the cells read
    // from the file stay as they were.
    if (row >= 0 && row < rowCount() && column >= 0 && column < 3)
        m_own[size_t(row)][size_t(column)] = text;
}

// ---- Columns ---------------------------------------------------------------------------------

const QStringList &InstrumentColumnNames()
{
    static const QStringList names = { u"IdText"_s, u"Name"_s, u"SerialNumber"_s, u"Inventory"_s, u"Category"_s,
        u"EquipType"_s, u"Connection"_s, u"MeasClass"_s, u"MeasGroup"_s, u"CableLen"_s, u"LastRev"_s, u"NextRev"_s,
        u"Interval"_s, u"AutoRev"_s, u"Result"_s, u"Tree1"_s, u"Tree2"_s, u"Tree3"_s, u"Tree4"_s, u"Note"_s,
        u"SortingKey"_s, u"CustName1"_s, u"CustValue1"_s, u"CustName2"_s, u"CustValue2"_s, u"CustName3"_s,
        u"CustValue3"_s, u"CustName4"_s, u"CustValue4"_s, u"CustName5"_s, u"CustValue5"_s, u"Archive"_s, u"Sequence"_s,
        u"Date"_s, u"Time"_s, u"ResultTotal"_s, u"ResultVisual"_s, u"ResultFunct"_s, u"ResultMeas"_s, u"TechName"_s,
        u"TechSurname"_s, u"TechLicence"_s, u"TechPhone"_s, u"TechEmail"_s, u"DevName"_s, u"DevSerialNumber"_s,
        u"DevCalibration"_s, u"DevValidity"_s, u"DevNext"_s, u"MeasSortingKey"_s, u"MeasNote"_s, u"Rpe"_s, u"Rpe10A"_s,
        u"U10A"_s, u"IdifEq"_s, u"IdifEqR"_s, u"IdifEqPE"_s, u"IdifEqPER"_s, u"IdifExt"_s, u"IdifTouch"_s,
        u"IdifTouchR"_s, u"IdirEq"_s, u"IdirEqR"_s, u"IdirEqPE"_s, u"IdirEqPER"_s, u"IdirExt"_s, u"IdirTouch"_s,
        u"IdirTouchR"_s, u"IdirPat"_s, u"IdirPatR"_s, u"IdirPatB"_s, u"IdirW"_s, u"IdirWR"_s, u"IaltEq"_s,
        u"IaltEqPE"_s, u"IaltPat"_s, u"RisoM_PE"_s, u"RisoAP_PE"_s, u"RisoM_AP"_s, u"RisoM_PE250"_s, u"RisoAP_PE250"_s,
        u"RisoM_AP250"_s, u"RisoM_PE100"_s, u"RisoM_W"_s, u"RisoW_PE"_s, u"IEq"_s, u"IEqExt"_s, u"Uline"_s, u"P"_s,
        u"PExt"_s, u"S"_s, u"SExt"_s, u"U"_s, u"Uo_Vrms"_s, u"Uo_Vpp"_s, u"I60601Earth"_s, u"I60601EarthR"_s,
        u"I60601EarthN"_s, u"I60601EarthNR"_s, u"I60601Touch"_s, u"I60601TouchR"_s, u"I60601TouchN"_s,
        u"I60601TouchNR"_s, u"I60601TouchPE"_s, u"I60601TouchPER"_s, u"I60601Pat"_s, u"I60601PatR"_s, u"I60601PatN"_s,
        u"I60601PatNR"_s, u"I60601PatPE"_s, u"I60601PatPER"_s, u"I60601MAP1"_s, u"I60601MAP1R"_s, u"I60601MAP2"_s,
        u"I60601MAP2R"_s, u"MeasName1"_s, u"MeasValue1"_s, u"MeasName2"_s, u"MeasValue2"_s, u"MeasName3"_s,
        u"MeasValue3"_s, u"MeasName4"_s, u"MeasValue4"_s, u"MeasName5"_s, u"MeasValue5"_s };
    return names;
}

InstrumentColumns::InstrumentColumns(const InstrumentImportGrid &grid)
{
    const QStringList &names = InstrumentColumnNames();
    // Columns beyond LastAddressedGridColumn are not looked at, even if they carry a known
    // heading.
    const int last = std::min(grid.columnCount() - 1, LastAddressedGridColumn);
    for (int c = 0; c <= last; ++c) {
        const QString heading = grid.cell(0, c);
        // Headings must match exactly, and of two equal ones the leftmost counts. The grid's own
        // headings are not in the list of names, so they are never taken for a column.
        if (!m_at.contains(heading) && names.contains(heading))
            m_at.insert(heading, c);
    }
    // Builds one line per missing column. With both missing the text is " - IdText", a line break,
    // then " - Date".
    for (const QString &required : { IdText, DateColumn }) {
        if (has(required))
            continue;
        if (!m_missing.isEmpty())
            m_missing += u"\r\n"_s;
        m_missing += u" - "_s + required;
    }
}

// ---- Matching --------------------------------------------------------------------------------

InstrumentMatchCounts MatchIllkoRows(
    InstrumentImportGrid &grid, const InstrumentColumns &columns, const RegisterTables &tables)
{
    // Rows hidden by a filter have to be matched too, or their appliances would be taken for new
    // ones. The guards hold until the function returns.
    const ShowAllRows allItems(tables.items);
    const ShowAllRows allMeasurements(tables.measurements);
    // The first item of each inventory number in the register's order, and the measurement of
    // each item and day.
    QHash<QString, qint64> itemOf;
    for (int p = 0; p < tables.items.visibleCount(); ++p) {
        const RowView item = tables.items.visibleRow(p);
        const QString number = TrimBothSpaces(item.text(u"InvCislo"_s));
        // Items without an inventory number can't be matched. When two items share a number, the
        // first one is kept.
        if (!number.isEmpty() && !itemOf.contains(number))
            itemOf.insert(number, item.integer(u"idSpot"_s));
    }
    QHash<ItemDay, qint64> measurementOf;
    for (int p = 0; p < tables.measurements.visibleCount(); ++p) {
        const RowView measurement = tables.measurements.visibleRow(p);
        // A measurement without a date has no day to be found by.
        if (measurement.isNull(u"DatMer"_s))
            continue;
        // Of several on one day the last one, which the export writes.
        measurementOf.insert(ItemDay(measurement.integer(u"idSpot"_s), dayOf(measurement.number(u"DatMer"_s))),
            measurement.integer(u"idMer"_s));
    }

    InstrumentMatchCounts counts;
    // Row 0 holds the headings.
    for (int r = 1; r < grid.rowCount(); ++r) {
        // The number shown is the row in the sheet, counted from 1: grid row 1 is sheet row 2.
        grid.setOwnCell(r, 0, ImportRowNumberText(r + 1));
        const QString dateCell = grid.cell(r, columns[DateColumn]);
        const auto item = itemOf.constFind(TrimBothSpaces(grid.cell(r, columns[IdText])));
        // A new appliance can't have a stored measurement, so any text in its date cell counts as
        // a new one and is not parsed here. An unreadable date comes up later, in the import.
        if (item == itemOf.constEnd()) {
            ++counts.newItems;
            grid.setOwnCell(r, 1, u"nový"_s);
            if (noDate(dateCell)) {
                grid.setOwnCell(r, 2, u"neměřeno"_s);
            } else {
                ++counts.newMeasurements;
                grid.setOwnCell(r, 2, u"nové"_s);
            }
            continue;
        }
        // The counters count rows, not appliances: two rows with the same known number add 2.
        ++counts.existingItems;
        grid.setOwnCell(r, 1, QString::number(*item));
        if (noDate(dateCell)) {
            grid.setOwnCell(r, 2, u"neměřeno"_s);
            continue;
        }
        // An unreadable date adds to neither measurement counter. Its mark is not a number, so the
        // import will append a measurement for the row.
        const std::optional<double> day = SpreadsheetCellDate(dateCell);
        if (!day) {
            grid.setOwnCell(r, 2, u"datum?"_s);
            continue;
        }
        // Looks for the pair of item and day: item 12 with a cell on day 45000 finds a measurement
        // of item 12 made at any hour of that day.
        const auto measurement = measurementOf.constFind(ItemDay(*item, dayOf(*day)));
        if (measurement == measurementOf.constEnd()) {
            ++counts.newMeasurements;
            grid.setOwnCell(r, 2, u"nové"_s);
        } else {
            ++counts.existingMeasurements;
            grid.setOwnCell(r, 2, QString::number(*measurement));
        }
    }
    return counts;
}

// ---- The import ------------------------------------------------------------------------------

namespace {

// The rows of a table by their key, for the lookups of every imported row: a Locate by a field
// the table is not indexed on walks the whole table, and an export of thousands of appliances
// took minutes. Rows appended meanwhile are taken in by add().
class RowsByKey
{
public:
    // Walks the table once and keeps a bookmark per key. Record numbers count from 1. The walk
    // moves the current row, so the caller's row is restored at the end.
    RowsByKey(ClientDataSet &table, const QString &key) : m_table(table), m_key(key)
    {
        const ClientDataSet::Bookmark current = table.GetBookmark();
        for (int position = 1; position <= table.visibleCount(); ++position) {
            table.setRecNo(position);
            add();
        }
        table.GotoBookmark(current);
    }

    // Makes the row of that key current, as Locate would (the first row of the key).
    bool go(qint64 key)
    {
        // If the key is unknown or its bookmark no longer leads to a row, the slow Locate below
        // decides, and its bookmark is kept for the next call.
        if (const auto found = m_rows.constFind(key); found != m_rows.constEnd() && m_table.GotoBookmark(*found))
            return true;
        if (!m_table.Locate(m_key, key))
            return false;
        m_rows.insert(key, m_table.GetBookmark());
        return true;
    }

    // Takes in the current row, unless its key is there already.
    void add()
    {
        const qint64 key = m_table.FieldByName(m_key).asInteger();
        // Rows are taken in table order, so the first row of a key wins, the one Locate would
        // find.
        if (!m_rows.contains(key))
            m_rows.insert(key, m_table.GetBookmark());
    }

private:
    ClientDataSet &m_table;
    QString m_key;
    QHash<qint64, ClientDataSet::Bookmark> m_rows;
};

// The import looks at every row, whatever the filters show.
const RegisterTables &unfiltered(const RegisterTables &tables)
{
    // The filters are switched off and not restored here, so they are still off when the import
    // has ended.
    for (ClientDataSet *table : { &tables.rooms, &tables.items, &tables.measurements })
        table->setFiltered(false);
    return tables;
}

// One run of the import. m_row is the row being worked on, and the cell and problem helpers refer
// to it. The methods pass data through the current row of each table, so a lookup that moves that
// row must not come between Edit or Append and Post on the same table.
class IllkoImport
{
public:
    IllkoImport(const InstrumentImportGrid &grid, const InstrumentColumns &columns, const RegisterTables &tables,
        const QString &kind, bool addNewItems)
        : m_grid(grid), m_columns(columns), m_tables(unfiltered(tables)), m_kind(kind), m_addNewItems(addNewItems),
          m_roomRows(m_tables.rooms, u"idMist"_s), m_itemRows(m_tables.items, u"idSpot"_s),
          m_measurementRows(m_tables.measurements, u"idMer"_s)
    {
        // Room names are compared exactly. Of several rooms with one name the first is used.
        for (int p = 0; p < tables.rooms.visibleCount(); ++p) {
            const RowView room = tables.rooms.visibleRow(p);
            if (!m_roomByName.contains(room.text(u"NazevMist"_s)))
                m_roomByName.insert(room.text(u"NazevMist"_s), room.integer(u"idMist"_s));
        }
    }

    // Works once per object, because the problems and the result are moved out at the end. For a
    // grid of 5 rows, heading included, progress gets 3, 2, 1, 0.
    InstrumentImportResult run(const std::function<void(int remaining)> &progress)
    {
        const int rows = m_grid.rowCount();
        for (m_row = 1; m_row < rows; ++m_row) {
            if (progress)
                progress(rows - m_row - 1);
            importRow();
        }
        m_result.problems = m_problems.take();
        return std::move(m_result);
    }

private:
    QString cell(const QString &column) const { return m_grid.cell(m_row, m_columns[column]); }
    bool has(const QString &column) const { return m_columns.has(column); }
    // m_row + 1 is the row's number in the sheet, the same one the grid shows.
    void problem(const QString &name, const QString &text) { m_problems.add(m_row + 1, name, text); }

    // A text as it stands, cut to its field's size with a problem line.
    QString text(ClientDataSet &table, const QString &field, const QString &value)
    {
        const Field target = table.FieldByName(field);
        // Only fields of type Text have a limit here. For others the size counts as 0 and the
        // value passes whole.
        const int size = target.type() == FieldType::Text ? target.size() : 0;
        if (size <= 0 || value.size() <= size)
            return value;
        // The line gives both lengths and the full text: 45 characters for a field of 40 are
        // listed as "45>40" with the uncut value, and the first 40 are stored.
        problem(field, QString::number(value.size()) + u'>' + QString::number(size) + u' ' + value);
        return value.left(size);
    }
    QString itemText(const QString &field, const QString &column) { return text(m_tables.items, field, cell(column)); }

    double date(const QString &column)
    {
        const QString value = cell(column);
        if (const auto day = SpreadsheetCellDate(value))
            return *day;
        // Empty and unreadable cells both end here: the cell is listed and today's date stands in
        // for it.
        problem(column, RemoveSpaces(value));
        return Today();
    }

    QVariant number(const QString &column)
    {
        // Blanks are removed anywhere in the text, so "1 250" is examined as "1250". An empty cell
        // gives null without a problem line, an unreadable one gives null with it.
        const QString examined = RemoveSpaces(cell(column));
        if (examined.isEmpty())
            return {};
        if (const auto parsed = TryStrToFloat(examined))
            return *parsed;
        problem(column, examined);
        return {};
    }

    QVariant whole(const QString &column)
    {
        const QString examined = RemoveSpaces(cell(column));
        if (examined.isEmpty())
            return {};
        if (const auto parsed = TryStrToInt(examined))
            return *parsed;
        problem(column, examined);
        return {};
    }

    // 1 (compliant) for "Passed", "N/A" and an empty cell, 2 for "Failed", in any case and with
    // blanks anywhere; anything else is listed and taken as compliant.
    int result(const QString &column)
    {
        // "Failed", "FAILED" and " failed " all read as "failed".
        const QString examined = RemoveSpaces(cell(column)).toLower();
        if (examined == u"failed"_s)
            return 2;
        if (examined != u"passed"_s && examined != u"n/a"_s && !examined.isEmpty())
            problem(column, examined);
        return 1;
    }

    // The class, group and kind texts: the register's words for the ones it knows, else the
    // replacement and a problem line.
    QString classification(const QString &field, const QString &column)
    {
        // Only the outer blanks go, because the known words may contain inner ones, as "Držený v
        // ruce" does. Below, accepted stays empty when the text is not known.
        const QString examined = TrimBothSpaces(cell(column));
        QString accepted;
        QString replacement;
        if (field == u"TridaOchr"_s) {
            if (examined == u"I"_s || examined == u"II"_s || examined == u"III"_s)
                accepted = examined;
            replacement = u"II"_s;
        } else if (field == u"Skupina"_s) {
            // The groups allowed depend on the register's kind. For "s" it is the list below, and
            // "B2" is accepted while "F" is listed and becomes "C".
            if (m_kind == u"s"_s) {
                static const QStringList groups
                    = { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"P"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s };
                if (groups.contains(examined))
                    accepted = examined;
                replacement = u"C"_s;
            } else if (m_kind == u"n"_s) {
                // Exactly one capital letter from A to E: "A" passes, "a" and "AB" don't.
                if (examined.size() == 1 && examined.at(0) >= u'A' && examined.at(0) <= u'E')
                    accepted = examined;
                replacement = u"B"_s;
            } else {
                // The remaining kinds know a single group each, "S" for kind "v" and otherwise
                // "Z", so any other text is replaced by it.
                replacement = m_kind == u"v"_s ? u"S"_s : u"Z"_s;
                if (examined == replacement)
                    accepted = examined;
            }
            // The file carries the group's label and the register its code. The conversion comes
            // before the return, while a problem line still quotes the cell's own text.
            accepted = GroupLabelToCode(accepted);
            replacement = GroupLabelToCode(replacement);
        } else if (m_kind == u"s"_s) {
            // The reverse of InstrumentEquipType, which writes these words on export. The two sets
            // must stay in step, or an exported kind would come back replaced.
            if (examined == u"Nepřipevněný"_s)
                accepted = u"přenosný"_s;
            else if (examined == u"Připevněný"_s)
                accepted = u"nepřenosný"_s;
            else if (examined == u"Držený v ruce"_s)
                accepted = u"držený v ruce"_s;
            replacement = u"přenosný"_s;
        } else {
            // Free text of the other kinds; an empty one is accepted as it is.
            if (examined.size() <= m_tables.items.FieldByName(field).size())
                return examined;
        }
        if (!accepted.isEmpty())
            return accepted;
        // Also reached by a kind text too long for its field. No replacement is set for that case,
        // so the item gets an empty text.
        problem(column, examined);
        return replacement;
    }

    void importRow()
    {
        // The id left by the matching. "nový" is no number and gives 0, which leads to the branch
        // for new items.
        const qint64 itemId = TryStrToInt(m_grid.cell(m_row, 1)).value_or(0);
        qint64 id = 0;
        if (itemId > 0) {
            // If the matched item can't be found any more, the whole row is passed over, its
            // measurement included.
            if (!m_itemRows.go(itemId))
                return;
            updateItem();
            id = itemId;
        } else if (m_addNewItems) {
            id = appendItem();
        } else {
            // New appliances were not wanted, so the row's measurement has no item to belong to
            // and is skipped as well.
            return;
        }
        // Comes last because a measurement needs the id of its item, which for a new one exists
        // only after appendItem.
        if (!noDate(cell(DateColumn)))
            takeMeasurement(id);
    }

    // Adds to the room's counts of items and of defective items.
    void countInRoom(qint64 idMist, int items, int defective)
    {
        ClientDataSet &rooms = m_tables.rooms;
        // An item may point to a room that isn't there. Then there is nothing to count. Otherwise
        // the room found becomes the current one.
        if (!m_roomRows.go(idMist))
            return;
        rooms.Edit();
        rooms.FieldByName(u"Spotrebicu"_s).setAsInteger(rooms.FieldByName(u"Spotrebicu"_s).asInteger() + items);
        rooms.FieldByName(u"Vadnych"_s).setAsInteger(rooms.FieldByName(u"Vadnych"_s).asInteger() + defective);
        rooms.Post();
    }

    // The matched item, current in its table: state, dates and instrument from the row.
    void updateItem()
    {
        ClientDataSet &items = m_tables.items;
        items.Edit();
        int defectiveChange = 0;
        // Each group of fields is touched only if the file has its column, so a shorter file
        // leaves the item's other values alone.
        if (has(u"Result"_s)) {
            // One reading of the cell gives the state and the room's count alike.
            const int state = result(u"Result"_s);
            const bool wasDefective = items.FieldByName(u"Stav"_s).asInteger() == 2;
            // Stav is written only when the item turns defective or stops being so. An item with
            // Stav 0 and "Passed" in the file therefore keeps its 0.
            if ((state == 2) != wasDefective) {
                items.FieldByName(u"Stav"_s).setAsInteger(state);
                // The room's count moves with the state: from 1 to 2 adds one defective item, from
                // 2 to 1 takes one away.
                defectiveChange = state == 2 ? 1 : -1;
            }
        }
        if (has(u"LastRev"_s))
            items.FieldByName(u"DatMerPosl"_s).setAsDateTime(date(u"LastRev"_s));
        if (has(u"NextRev"_s))
            items.FieldByName(u"DatMerPristi"_s).setAsDateTime(date(u"NextRev"_s));
        for (const auto &[field, column] : { std::pair { u"mpNazev"_s, u"DevName"_s },
                 std::pair { u"mpCislo"_s, u"DevSerialNumber"_s }, std::pair { u"mpKalibrace"_s, u"DevValidity"_s } })
            if (has(column))
                items.FieldByName(field).setAsString(itemText(field, column));
        const qint64 room = items.FieldByName(u"idMist"_s).asInteger();
        items.Post();
        if (defectiveChange != 0)
            countInRoom(room, 0, defectiveChange);
        ++m_result.updatedItems;
    }

    // "Tree1" to "Tree4" joined by "/", empty parts left out.
    QString roomName()
    {
        // "Hall", an empty "Tree2" and "Desk" give "Hall/Desk".
        QString name = TrimBothSpaces(cell(u"Tree1"_s));
        for (const QString &column : { u"Tree2"_s, u"Tree3"_s, u"Tree4"_s }) {
            const QString part = TrimBothSpaces(cell(column));
            if (!part.isEmpty())
                name += u'/' + part;
        }
        // Rows without any part share the one room "(bez názvu)".
        if (RemoveSpaces(name).isEmpty())
            return NoRoomName;
        // The name is cut before the lookup, so roomOf compares it in the form in which it is
        // stored.
        return text(m_tables.rooms, u"NazevMist"_s, name);
    }

    qint64 roomOf(const QString &name)
    {
        if (const auto found = m_roomByName.constFind(name); found != m_roomByName.constEnd())
            return *found;
        AppendRoom(m_tables.rooms, name);
        // Relies on AppendRoom leaving the new room current. Its key and name go into both
        // lookups, so a later row with the same name finds this room and doesn't add another.
        m_roomRows.add();
        const qint64 id = m_tables.rooms.FieldByName(u"idMist"_s).asInteger();
        m_roomByName.insert(name, id);
        ++m_result.addedRooms;
        return id;
    }

    qint64 appendItem()
    {
        // The room comes first, since the item stores its id and a new room gets one only when it
        // is appended.
        const qint64 room = roomOf(roomName());
        // Read once and used for both the room's count and the item's Stav, so the two agree and
        // an unknown word is listed once.
        const int state = result(u"Result"_s);
        countInRoom(room, 1, state == 2 ? 1 : 0);

        ClientDataSet &items = m_tables.items;
        const auto set = [&](const QString &field, const QVariant &value) { items.FieldByName(field).setValue(value); };
        items.Append();
        set(u"TimeStamp"_s, 0);
        set(u"idMist"_s, room);
        set(u"Sort"_s, NewSortKey());
        set(u"TlacitkoCopy"_s, 0);
        set(u"Nazev"_s, itemText(u"Nazev"_s, u"Name"_s));
        // These fields have no column in the file. They are set to empty texts, and the ones below
        // to 0, instead of being left null.
        for (const QString &field : { u"Vyrobce"_s, u"TypoveOznaceni"_s, u"RokVyroby"_s, u"mp2Nazev"_s, u"mp2Cislo"_s,
                 u"mp2Kalibrace"_s, u"mp3Nazev"_s, u"mp3Cislo"_s, u"mp3Kalibrace"_s, u"PrivodTyp"_s, u"Napeti"_s,
                 u"Majitel"_s, u"Provozovatel"_s, u"rs1"_s, u"rs2"_s, u"rs3"_s })
            set(field, QString());
        for (const QString &field : { u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s, u"ri1"_s, u"ri2"_s })
            set(field, 0);
        double last = 0;
        // The instrument software's mark of a never revised appliance.
        if (const auto lastRev = SpreadsheetCellDate(cell(u"LastRev"_s));
            lastRev && *lastRev == DayNumber(QDate(1970, 1, 1))) {
            // The appliance has no usable last date, so today's is taken and the cell is listed.
            // "NextRev" is not read in this branch.
            problem(u"LastRev/NextRev"_s, RemoveSpaces(cell(u"LastRev"_s)));
            last = Today();
        } else {
            last = date(u"LastRev"_s);
            date(u"NextRev"_s); // read and checked; the next date follows from the interval
        }
        set(u"DatMerPosl"_s, last);
        set(u"Stav"_s, state);
        // The three accepted values are kept in variables because they are stored below and also
        // choose the interval. Using the raw cells there would look up words the register doesn't
        // hold.
        const QString TridaOchr = classification(u"TridaOchr"_s, u"MeasClass"_s);
        const QString Skupina = classification(u"Skupina"_s, u"MeasGroup"_s);
        const QString DruhSpot = classification(u"DruhSpot"_s, u"EquipType"_s);
        set(u"TridaOchr"_s, TridaOchr);
        set(u"Skupina"_s, Skupina);
        set(u"DruhSpot"_s, DruhSpot);
        whole(u"Interval"_s); // read and checked; replaced by the interval table's
        set(u"CisloKarty"_s, text(items, u"CisloKarty"_s, u"Illko/"_s + cell(IdText)));
        set(u"InvCislo"_s, itemText(u"InvCislo"_s, IdText));
        set(u"VyrobniCislo"_s, itemText(u"VyrobniCislo"_s, u"SerialNumber"_s));
        set(u"PrivodDelka"_s, number(u"CableLen"_s));
        set(u"Poznamka"_s, cell(u"Note"_s));
        set(u"mpNazev"_s, itemText(u"mpNazev"_s, u"DevName"_s));
        set(u"mpCislo"_s, itemText(u"mpCislo"_s, u"DevSerialNumber"_s));
        set(u"mpKalibrace"_s, itemText(u"mpKalibrace"_s, u"DevValidity"_s));
        // The next date is the last date plus these months: an interval of 12 and a last date in
        // March 2024 give March 2025. The file's own "Interval" and "NextRev" don't enter into it.
        const int interval = tableInterval(TridaOchr, Skupina, DruhSpot);
        set(u"Interval"_s, interval);
        set(u"DatMerPristi"_s, AddMonths(interval, last));
        items.Post();
        // The posted row is still current and joins the lookup, so that itemInterval finds it when
        // the same row's measurement follows.
        m_itemRows.add();
        ++m_result.addedItems;
        // This method doesn't set idSpot itself, so the id is read back from the posted row.
        return items.FieldByName(u"idSpot"_s).asInteger();
    }

    int tableInterval(const QString &TridaOchr, const QString &Skupina, const QString &DruhSpot) const
    {
        try {
            // A combination the interval table doesn't hold must not stop the import, so the
            // lookup error becomes 0 months.
            return IntervalMonths(m_kind, TridaOchr, Skupina, DruhSpot);
        } catch (const IntervalLookupError &) {
            return 0;
        }
    }

    // The item's interval for the next date: its own, or the interval table's when it has none.
    int itemInterval(qint64 idSpot)
    {
        ClientDataSet &items = m_tables.items;
        // Makes the item current as a side effect. The lines below read its fields from there.
        if (!m_itemRows.go(idSpot))
            return 0;
        // Only null counts as having no interval. A stored 0 is the item's own value and is
        // returned.
        if (!items.FieldByName(u"Interval"_s).isNull())
            return int(items.FieldByName(u"Interval"_s).asInteger());
        return tableInterval(items.FieldByName(u"TridaOchr"_s).asString(), items.FieldByName(u"Skupina"_s).asString(),
            items.FieldByName(u"DruhSpot"_s).asString());
    }

    // The row's measurement of the item: the matched one updated, or a new one.
    void takeMeasurement(qint64 idSpot)
    {
        // Taken before the measurement is opened, since it is needed for the next date at the end.
        const int interval = itemInterval(idSpot);
        ClientDataSet &measurements = m_tables.measurements;
        const auto set
            = [&](const QString &field, const QVariant &value) { measurements.FieldByName(field).setValue(value); };
        const qint64 idMer = TryStrToInt(m_grid.cell(m_row, 2)).value_or(0);
        // Matched requires both an id from the grid and a row that still exists. With "nové",
        // "datum?" or a vanished row a measurement is appended instead.
        const bool matched = idMer > 0 && m_measurementRows.go(idMer);
        if (matched) {
            // A matched measurement keeps its idSpot, Sort and DatMer. Only the branch for a new
            // one sets them.
            measurements.Edit();
        } else {
            measurements.Append();
            set(u"idSpot"_s, idSpot);
            set(u"Sort"_s, NewSortKey());
            set(u"TlacitkoCopy"_s, 0);
            set(u"DatMer"_s, date(DateColumn));
            // Values the file has no column for start at 0 or as empty texts. In a matched
            // measurement they are left untouched.
            for (const QString &field : { u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s, u"ri1"_s, u"ri2"_s })
                set(field, 0);
            for (const QString &field : { u"rs1"_s, u"rs2"_s, u"rs3"_s })
                set(field, QString());
        }
        // What the file has; a column it lacks leaves a matched measurement's value as it is.
        const auto take = [&](const QString &column, const std::function<QVariant()> &value, const QString &field) {
            // The value comes as a function so that a skipped column isn't read at all and can't
            // produce a problem line.
            if (!matched || has(column))
                set(field, value());
        };
        take(
            u"ResultTotal"_s, [&] { return result(u"ResultTotal"_s); }, u"Stav"_s);
        for (const auto &[column, field] :
            { std::pair { u"Rpe"_s, u"OdporOV"_s }, std::pair { u"RisoM_PE"_s, u"IzolOdpor"_s },
                std::pair { u"IdirEq"_s, u"M1"_s }, std::pair { u"IdirTouch"_s, u"M2"_s },
                std::pair { u"IdirExt"_s, u"M3"_s }, std::pair { u"IaltPat"_s, u"M4"_s } })
            take(
                column, [&, column = column] { return number(column); }, field);
        set(u"M5"_s, QVariant());
        take(
            u"MeasNote"_s, [&] { return text(measurements, u"Zjisteno"_s, cell(u"MeasNote"_s)); }, u"Zjisteno"_s);
        // One of the two name columns is enough to rewrite the field. If both are missing, a
        // matched measurement keeps the name it has.
        if (!matched || has(u"TechName"_s) || has(u"TechSurname"_s)) {
            const QString first = cell(u"TechName"_s);
            const QString second = cell(u"TechSurname"_s);
            // The blank is put in only between two filled parts, so a single part stands without
            // one. The joined name is then cut to the field's size without a problem line.
            const QString name = first.isEmpty() ? second : second.isEmpty() ? first : first + u' ' + second;
            set(u"RT"_s, name.left(measurements.FieldByName(u"RT"_s).size()));
        }
        set(u"DatPristi"_s, AddMonths(interval, measurements.FieldByName(u"DatMer"_s).asDateTime()));
        measurements.Post();
        // The reference picks the counter to raise, by the branch taken above.
        ++(matched ? m_result.updatedMeasurements : m_result.addedMeasurements);
    }

    // The grid, the columns and the tables are held by reference and must outlive the import.
    const InstrumentImportGrid &m_grid;
    const InstrumentColumns &m_columns;
    const RegisterTables &m_tables;
    const QString m_kind;
    const bool m_addNewItems;
    QHash<QString, qint64> m_roomByName;
    // Members are initialised in the order of their declaration. m_tables stands above these three
    // because its initialiser switches the filters off, and the lookups must be built from
    // unfiltered rows.
    RowsByKey m_roomRows;
    RowsByKey m_itemRows;
    RowsByKey m_measurementRows;
    ImportProblemList m_problems;
    InstrumentImportResult m_result;
    int m_row = 0;
};

} // namespace

InstrumentImportResult ImportIllkoRows(const InstrumentImportGrid &grid, const InstrumentColumns &columns,
    const RegisterTables &tables, const QString &kind, bool addNewItems,
    const std::function<void(int remaining)> &progress)
{
    // The object lives for this one call, so its lookups are built anew from the tables for each
    // import.
    return IllkoImport(grid, columns, tables, kind, addNewItems).run(progress);
}
