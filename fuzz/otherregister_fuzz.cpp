// Feeds random bytes, as the csv export of another inspection program could hold them, through the
// csv reader, the location of the named columns, the report list, the row check and the import,
// and checks what the import windows rely on: every data row belongs to exactly one report, the
// taken rows are exactly those of the taken reports, a row without an error has a class, group
// and kind the register knows, and an import gives one item with one measurement per row, each in
// a room whose counts add up, every text within its field and a bounded problem list. The bytes
// are read once as they are and once below a row of the 46 names, so that the deeper steps are
// reached without the fuzzer having to spell every name.

#include "RegisterFuzzChecks.h"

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

using Fuzz::require;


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
    FreshRegisterTables fresh;
    ClientDataSet &items = fresh.items;
    ClientDataSet &measurements = fresh.measurements;
    const OtherImportResult result = ImportWtRows(sheet, rows, fresh.view());
    require(result.items == int(rows.size()) && items.RecordCount() == result.items, "not one item per row");
    require(measurements.RecordCount() == result.items, "not one measurement per item");
    require(result.problems.size() <= MaxListedImportProblems + 1, "an unbounded problem list");

    Fuzz::requireWholeRegister(fresh.view());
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
