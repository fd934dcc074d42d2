// Feeds random bytes, as the csv export of another inspection program could hold them, through the
// csv reader, the location of the named columns, the report list, the row check and the import,
// and checks what the import windows rely on: every data row belongs to exactly one report, the
// taken rows are exactly those of the taken reports, a row without an error has a class, group
// and kind the register knows, and an import gives one item with one measurement per row, each in
// a room whose counts add up, every text within its field and a bounded problem list. The bytes
// are read once as they are and once below a row of the 46 names, so that the deeper steps are
// reached without the fuzzer having to spell every name.

#include "platform/ClientDataSet.h"
#include "platform/SpreadsheetReader.h"
#include "register/OtherRegisterImport.h"
#include "register/RegisterImportRules.h"
#include "register/RegisterTables.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "otherregister_fuzz: %s\n", what);
        std::abort();
    }
}

void requireTextsFit(const ClientDataSet &table)
{
    const QList<FieldDef> &defs = table.fieldDefs();
    for (int p = 0; p < table.visibleCount(); ++p)
        for (int f = 0; f < defs.size(); ++f)
            if (defs[f].type == FieldType::Text)
                require(table.visibleRow(p).text(f).size() <= defs[f].size, "a text longer than its field");
}

void checkReports(const OtherExportSheet &sheet, const std::vector<OtherExportReport> &reports)
{
    std::vector<int> all;
    for (int i = 0; i < int(reports.size()); ++i) {
        const OtherExportReport &report = reports[size_t(i)];
        require(report.count() > 0 && report.rows.front() == report.first && report.rows.back() == report.last,
            "a report's first and last rows wrong");
        require(std::is_sorted(report.rows.begin(), report.rows.end()), "a report's rows out of order");
        for (const int row : report.rows)
            require(sheet.cell(row, OtherColumn::cis_zpr) == report.number, "a row of another report taken");
        all.push_back(i);
    }
    std::vector<int> rows = RowsOfReports(reports, all);
    std::sort(rows.begin(), rows.end());
    std::vector<int> expected;
    for (int r = 2; r <= sheet.rowCount(); ++r)
        expected.push_back(r);
    require(rows == expected, "the reports do not hold every data row once");
}

void checkImport(const OtherExportSheet &sheet, const std::vector<int> &rows)
{
    ClientDataSet rooms, items, measurements;
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
    const OtherImportResult result = ImportWtRows(sheet, rows, { rooms, items, measurements });
    require(result.items == int(rows.size()) && items.RecordCount() == result.items, "not one item per row");
    require(measurements.RecordCount() == result.items, "not one measurement per item");
    require(result.problems.size() <= MaxListedImportProblems + 1, "an unbounded problem list");

    QHash<qint64, std::pair<qint64, qint64>> counts; // room: items, defective
    for (int p = 0; p < rooms.RecordCount(); ++p) {
        const RowView room = rooms.visibleRow(p);
        counts.insert(room.integer(u"idMist"_s), { room.integer(u"Spotrebicu"_s), room.integer(u"Vadnych"_s) });
    }
    for (int p = 0; p < items.RecordCount(); ++p) {
        const RowView item = items.visibleRow(p);
        const auto room = counts.find(item.integer(u"idMist"_s));
        require(room != counts.end(), "an item without its room");
        room->first -= 1;
        const qint64 state = item.integer(u"Stav"_s);
        require(state == 1 || state == 2, "a state other than 1 or 2");
        if (state == 2)
            room->second -= 1;
    }
    for (const auto &[left, defective] : counts)
        require(left == 0 && defective == 0, "room counts that do not add up");
    requireTextsFit(rooms);
    requireTextsFit(items);
    requireTextsFit(measurements);
}

void checkSheet(const OtherExportSheet &sheet)
{
    if (!sheet.missing().isEmpty()) {
        require(MissingColumnsMessage(sheet.missing()).startsWith(u"Nebyly nalezeny všechny sloupce:"_s),
            "a refusal without its message");
        return;
    }
    const std::vector<OtherExportReport> reports = ListWtReports(sheet);
    checkReports(sheet, reports);
    std::vector<int> clean;
    for (int r = 2; r <= sheet.rowCount(); ++r) {
        const OtherRowCheck check = CheckWtRow(sheet, r);
        if (check.isError()) {
            require(check.text == u"třída"_s || check.text == u"skupina"_s || check.text == u"druh-trida_clanek"_s,
                "an unknown error text");
            continue;
        }
        require(check.TridaOchr == u"I"_s || check.TridaOchr == u"II"_s || check.TridaOchr == u"III"_s,
            "a class the register does not know");
        require(check.Skupina.size() == 1 && QStringView(u"ABCDE").contains(check.Skupina.front()),
            "a group the register does not know");
        require(check.DruhSpot == u"přenosný"_s || check.DruhSpot == u"držený v ruce"_s
                || check.DruhSpot == u"nepřenosný"_s,
            "an item kind the register does not know");
        clean.push_back(r);
        SplitInstrumentText(sheet.cell(r, OtherColumn::merici_pristroj));
    }
    checkImport(sheet, clean);
    // Rows with errors never reach the import from the window, but must not break it either.
    std::vector<int> every;
    for (int r = 2; r <= sheet.rowCount(); ++r)
        every.push_back(r);
    checkImport(sheet, every);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SpreadsheetContent content;
    if (!ParseCsvText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &content))
        return 0;
    SpreadsheetContent named = content;
    const auto &names = OtherColumnNames();
    named.rows.insert(named.rows.begin(), QStringList(names.begin(), names.end()));
    checkSheet(OtherExportSheet(std::move(content)));
    checkSheet(OtherExportSheet(std::move(named)));
    return 0;
}
