// The spreadsheet export and import of the switchboards page with 150 switchboards and 4,000
// circuits: the export writes every row into a workbook and saves it as an xlsx file; the import
// reads that file and appends its rows to empty tables whose circuits follow the current
// switchboard, as on the page. Target: under 1 s each.

#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "editor/PageSpreadsheet.h"
#include "platform/ClientDataSet.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

constexpr int Switchboards = 150;
constexpr int Circuits = 4000;

// The two tables of the page; the circuits are filtered on the current switchboard.
struct PageTablesPair
{
    PageTablesPair()
    {
        for (auto [table, kind] : { std::pair { &boards, Table::Rozv1 }, std::pair { &circuits, Table::Rozv2 } }) {
            table->setFieldDefs(PageTables::Fields(kind));
            table->setIndexFieldNames(PageTables::IndexField(kind));
            table->CreateDataSet();
        }
        const auto follow = [this] {
            const std::optional<qint64> key
                = HasCurrentRow(boards) ? std::optional(boards.FieldByName(u"CisloMista"_s).asInteger()) : std::nullopt;
            circuits.setFilter([key](const RowView &row) { return key && row.integer(u"CisloMista"_s) == *key; });
            circuits.setFiltered(true);
        };
        QObject::connect(&boards, &ClientDataSet::afterScroll, &boards, follow);
        QObject::connect(&boards, &ClientDataSet::afterPost, &boards, follow);
    }
    ClientDataSet boards;
    ClientDataSet circuits;
};

std::unique_ptr<PageTablesPair> largePage()
{
    auto tables = std::make_unique<PageTablesPair>();
    ClientDataSet &boards = tables->boards;
    ClientDataSet &circuits = tables->circuits;
    circuits.setFiltered(false);
    for (int r = 0; r < Switchboards; ++r) {
        boards.Append();
        boards.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(r));
        boards.FieldByName(u"MistoMereni"_s).setAsString(u"R%1 - pavilon %2"_s.arg(r + 1).arg(r % 9));
        boards.FieldByName(u"Popis"_s).setAsString(u"Oceloplechová skříň\r\nIP 43\r\npřívod CYKY 4x16"_s);
        boards.FieldByName(u"Zavada"_s).setAsBoolean(r % 7 == 0);
        boards.Post();
    }
    for (int r = 0; r < Circuits; ++r) {
        circuits.Append();
        circuits.FieldByName(u"CisloMista"_s).setAsInteger(r % Switchboards + 1);
        circuits.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(r));
        circuits.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        circuits.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"zásuvky pokoj %1"_s.arg(r));
        circuits.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        circuits.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200           0,42"_s);
        circuits.FieldByName(u"Zavada"_s).setAsInteger(r % 11 == 0);
        circuits.Post();
    }
    boards.First();
    return tables;
}

QString workbookPath()
{
    return BenchSupport::programFolder().path() + u"/strana3.xlsx"_s;
}

bool exportPage(PageTablesPair &tables)
{
    Spreadsheet book;
    const ExportCounts counts = ExportPageRows(book, ExchangeModeOf(3), tables.boards, tables.circuits,
        ExportChoice::Everything, [](const QString &) { return true; });
    return counts.details == Circuits && book.SaveAs(workbookPath());
}

void BM_ExportSwitchboardsToSpreadsheet(benchmark::State &state)
{
    const std::unique_ptr<PageTablesPair> tables = largePage();
    for (auto _ : state) {
        if (!exportPage(*tables)) {
            state.SkipWithError("the workbook was not written whole");
            break;
        }
    }
}

void BM_ImportSwitchboardsFromSpreadsheet(benchmark::State &state)
{
    {
        const std::unique_ptr<PageTablesPair> source = largePage();
        if (!exportPage(*source)) {
            state.SkipWithError("the workbook was not written");
            return;
        }
    }
    QElapsedTimer clock;
    for (auto _ : state) {
        PageTablesPair tables;
        clock.start();
        SpreadsheetContent content;
        const bool read = ReadSpreadsheetFile(workbookPath(), &content);
        const ImportCounts counts = ImportPageRows(
            content, ExchangeModeOf(3), tables.boards, tables.circuits, {}, {}, [](const QString &) { return true; });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!read || counts.masters != Switchboards || counts.details != Circuits) {
            state.SkipWithError("the rows did not come back whole");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_ExportSwitchboardsToSpreadsheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSwitchboardsFromSpreadsheet)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchSupport::RunBenchmarks(argc, argv);
}
