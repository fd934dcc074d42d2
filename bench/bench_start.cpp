// The main window with 5,000 customers and 30,000 jobs in the data folder (scale 1), and 4 and 16
// times as many: start and exit, moving between customers, filters and sorting. Every benchmark
// takes the scale as its argument; all benchmarks of one scale run before the next data folder is
// written. The time per row of the two lists (start and exit) or of the job list (the rest) is
// "per_row", the same at every scale while the work grows with the lists and no faster.

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int BaseCustomers = 5'000;
constexpr int BaseJobs = 30'000;

int customersOf(const benchmark::State &state)
{
    return BaseCustomers * int(state.range(0));
}

int jobsOf(const benchmark::State &state)
{
    return BaseJobs * int(state.range(0));
}

void reportPerRow(benchmark::State &state, int rows)
{
    BenchSupport::ReportTimePerItem(state, rows, "per_row");
}

// The data folder of the benchmark's scale, written when the scale is first asked for; the folder
// of the previous scale is removed.
void useDataFolder(const benchmark::State &state)
{
    static std::unique_ptr<QTemporaryDir> folder;
    static int written = 0;
    const int scale = int(state.range(0));
    if (folder && written == scale)
        return;
    folder = std::make_unique<QTemporaryDir>();
    written = scale;
    const int customerCount = BaseCustomers * scale;
    const int jobCount = BaseJobs * scale;
    InitFolders(folder->path());
    QDir().mkpath(Globals.DataDir);
    ClientDataSet customers;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    for (int c = 0; c < customerCount; ++c) {
        customers.Append();
        customers.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(c, 15, 10, QChar(u'0')));
        customers.FieldByName(u"Firma"_s).setAsString(u"Odběratel %1 s.r.o."_s.arg(c));
        customers.FieldByName(u"Mesto"_s).setAsString(u"Město %1"_s.arg(c % 300));
        customers.FieldByName(u"EMail"_s).setAsString(u"info%1@example.cz"_s.arg(c));
        customers.FieldByName(u"PocetAkci"_s).setAsInteger(6);
        customers.Post();
    }
    customers.SaveToFile(Globals.DataDir + u"odberatl.xw"_s);

    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    for (int j = 0; j < jobCount; ++j) {
        jobs.Append();
        jobs.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(j, 15, 10, QChar(u'0')));
        jobs.FieldByName(u"CisloOdberatele"_s).setAsInteger(j % customerCount + 1);
        jobs.FieldByName(u"NazevAkce"_s).setAsString(u"Revize objektu č. %1"_s.arg(j));
        jobs.FieldByName(u"TypAkce"_s).setAsInteger(j % 13 + 1);
        jobs.FieldByName(u"TypTessora"_s).setAsInteger(1);
        jobs.FieldByName(u"DatVytvoreni"_s).setAsDateTime(44000 + j % 3000 + 0.5);
        jobs.FieldByName(u"DatEditace"_s).setAsDateTime(45000 + (j * 37) % 2000 + 0.25);
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(44000 + j % 3000);
        jobs.FieldByName(u"DatVykonanoRok"_s).setAsInteger(2020 + j % 5);
        jobs.FieldByName(u"Stav"_s).setAsString(u"A"_s);
        jobs.Post();
    }
    jobs.SaveToFile(Globals.DataDir + u"akce.xw"_s);
    IniFile(Globals.DataDir + u"tessora.ini"_s).WriteBool(u"INIT"_s, u"Tip"_s, false);
}

void BM_MainWindowStart(benchmark::State &state)
{
    useDataFolder(state);
    for (auto _ : state) {
        auto window = std::make_unique<TFormMain>();
        benchmark::DoNotOptimize(window->cdsAkce->RecordCount());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    reportPerRow(state, customersOf(state) + jobsOf(state));
}

// The start as the technician sees it: the window built, its lists loaded, shown and painted.
void BM_MainWindowStartShown(benchmark::State &state)
{
    useDataFolder(state);
    for (auto _ : state) {
        auto window = std::make_unique<TFormMain>();
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        benchmark::DoNotOptimize(window->cdsAkce->RecordCount());
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    reportPerRow(state, customersOf(state) + jobsOf(state));
}

void BM_MainWindowExit(benchmark::State &state)
{
    useDataFolder(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TFormMain>();
        state.ResumeTiming();
        window.reset(); // saves the tables and the settings
    }
    reportPerRow(state, customersOf(state) + jobsOf(state));
}

// Moving to another customer refilters the job list and repaints it.
void BM_CustomerMove(benchmark::State &state)
{
    useDataFolder(state);
    TFormMain window;
    window.show();
    const int customers = customersOf(state);
    int customer = 1;
    for (auto _ : state) {
        window.cdsOdber->Locate(u"CisloOdberatele"_s, customer);
        window.nxdbgAkce->viewport()->repaint();
        customer = customer % customers + 7;
    }
    reportPerRow(state, jobsOf(state));
}

void BM_FilterChange(benchmark::State &state)
{
    useDataFolder(state);
    TFormMain window;
    window.show();
    int type = 0;
    for (auto _ : state) {
        window.nxcbTyp->setCurrentIndex(type);
        window.nxdbgAkce->viewport()->repaint();
        type = (type + 1) % 14;
    }
    reportPerRow(state, jobsOf(state));
}

// A header click sorts the whole job table by the column.
void BM_SortAllJobs(benchmark::State &state)
{
    useDataFolder(state);
    TFormMain window;
    bool descending = false;
    for (auto _ : state) {
        window.cdsAkce->setIndex({ u"NazevAkce"_s }, descending ? QStringList { u"NazevAkce"_s } : QStringList {});
        descending = !descending;
    }
    reportPerRow(state, jobsOf(state));
}

} // namespace

void registerScale(int scale)
{
    const auto add = [scale](const char *name, void (*function)(benchmark::State &)) {
        return benchmark::RegisterBenchmark(name, function)->Arg(scale)->Unit(benchmark::kMillisecond);
    };
    add("BM_CustomerMove", BM_CustomerMove);
    add("BM_FilterChange", BM_FilterChange);
    add("BM_SortAllJobs", BM_SortAllJobs);
    add("BM_MainWindowStart", BM_MainWindowStart);
    add("BM_MainWindowStartShown", BM_MainWindowStartShown);
    add("BM_MainWindowExit", BM_MainWindowExit);
}

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    for (const std::int64_t scale : BenchSupport::BenchSizes(1))
        registerScale(int(scale));
    return BenchSupport::RunBenchmarks(argc, argv);
}
