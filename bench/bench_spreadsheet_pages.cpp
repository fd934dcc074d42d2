// The spreadsheet export and import of the switchboards page with 150 switchboards and 4,000
// circuits, and 4 and 16 times as many: the export writes every row into a workbook and saves it
// as an xlsx file; the import reads that file and appends its rows to the empty tables of an open
// job, whose circuits follow the current switchboard as on the page. Target: under 1 s each for
// 4,000 circuits, and the time per row ("per_row") the same at every size. The import reads a
// large sheet on every core: its "cpu_ms" is the processor time of all threads.

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "editor/PageSpreadsheet.h"
#include "platform/ClientDataSet.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

constexpr int Switchboards = 150;
constexpr int Circuits = 4000;

// The open job's tables, empty: a job that was never saved has no table files.
std::unique_ptr<TFormDB> emptyJob(int number)
{
    SetJobContext(1, number, u"Nemocnice"_s);
    Globals.Job.DefectsChapter = 6;
    auto db = std::make_unique<TFormDB>();
    db->NoSave = true;
    return db;
}

// The job of a scale with its switchboards and circuits, as the page holds them.
std::unique_ptr<TFormDB> largePage(int scale)
{
    auto db = emptyJob(scale);
    ClientDataSet &boards = *db->cdsRozv1;
    ClientDataSet &circuits = *db->cdsRozv2;
    const int switchboards = Switchboards * scale;
    for (int r = 0; r < switchboards; ++r) {
        boards.Append();
        boards.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(r));
        boards.FieldByName(u"MistoMereni"_s).setAsString(u"R%1 - pavilon %2"_s.arg(r + 1).arg(r % 9));
        boards.FieldByName(u"Popis"_s).setAsString(u"Oceloplechová skříň\r\nIP 43\r\npřívod CYKY 4x16"_s);
        boards.FieldByName(u"Zavada"_s).setAsBoolean(r % 7 == 0);
        boards.Post();
    }
    // Written with the filter off, as the circuits of every switchboard are added.
    circuits.setFiltered(false);
    for (int r = 0; r < Circuits * scale; ++r) {
        circuits.Append();
        circuits.FieldByName(u"CisloMista"_s).setAsInteger(r % switchboards + 1);
        circuits.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(r));
        circuits.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        circuits.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"zásuvky pokoj %1"_s.arg(r));
        circuits.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        circuits.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200           0,42"_s);
        circuits.FieldByName(u"Zavada"_s).setAsInteger(r % 11 == 0);
        circuits.Post();
    }
    circuits.setFiltered(true);
    boards.First();
    return db;
}

int rowsOf(int scale)
{
    return (Switchboards + Circuits) * scale;
}

QString workbookPath(int scale)
{
    return BenchSupport::programFolder().path() + u"/strana3-%1.xlsx"_s.arg(scale);
}

bool exportPage(TFormDB &db, int scale)
{
    Spreadsheet book;
    const ExportCounts counts = ExportPageRows(book, ExchangeModeOf(3), *db.cdsRozv1, *db.cdsRozv2,
        ExportChoice::Everything, [](const QString &) { return true; });
    return counts.details == Circuits * scale && book.SaveAs(workbookPath(scale));
}

// Argument: the scale.
void BM_ExportSwitchboardsToSpreadsheet(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const std::unique_ptr<TFormDB> db = largePage(scale);
    for (auto _ : state) {
        if (!exportPage(*db, scale)) {
            state.SkipWithError("the workbook was not written whole");
            break;
        }
    }
    BenchSupport::ReportTimePerItem(state, rowsOf(scale), "per_row");
}

// Argument: the scale. Each iteration reads the workbook into the empty tables of another job.
void BM_ImportSwitchboardsFromSpreadsheet(benchmark::State &state)
{
    const int scale = int(state.range(0));
    if (!exportPage(*largePage(scale), scale)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    QElapsedTimer clock;
    double processor = 0;
    for (auto _ : state) {
        const std::unique_ptr<TFormDB> db = emptyJob(1000 + scale);
        const double processorBefore = BenchSupport::ProcessSeconds();
        clock.start();
        SpreadsheetContent content;
        const bool read = ReadSpreadsheetFile(workbookPath(scale), &content);
        const ImportCounts counts = ImportPageRows(
            content, ExchangeModeOf(3), *db->cdsRozv1, *db->cdsRozv2, {}, {}, [](const QString &) { return true; });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        processor += BenchSupport::ProcessSeconds() - processorBefore;
        if (!read || counts.masters != Switchboards * scale || counts.details != Circuits * scale) {
            state.SkipWithError("the rows did not come back whole");
            break;
        }
    }
    // A large sheet is read in pieces on every core: the processor time of every thread.
    state.counters["cpu_ms"] = benchmark::Counter(processor * 1000, benchmark::Counter::kAvgIterations);
    BenchSupport::ReportTimePerItem(state, rowsOf(scale), "per_row");
}

} // namespace

BENCHMARK(BM_ExportSwitchboardsToSpreadsheet)
    ->ArgsProduct({ BenchSupport::BenchSizes(1) })
    ->ArgName("scale")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSwitchboardsFromSpreadsheet)
    ->ArgsProduct({ BenchSupport::BenchSizes(1) })
    ->ArgName("scale")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitFolders(BenchSupport::programFolder().path());
    BenchSupport::writeSystemTexts();
    return BenchSupport::RunBenchmarks(argc, argv);
}
