// Opening the plan of next inspections over an installation as heavy as a large one holds: 30,000
// jobs of 5,000 customers, 1,500 of them small appliance registers (six items of ten measurements)
// and one register of 5,000 items of ten measurements each, every register saved as the register
// window saves it (scale 4); and a quarter, 4 and 16 times as many of each (scales 1, 4, 16, each a
// program folder of its own). What is timed is what the technician waits for: from the click until
// the window is shown with its rows and painted, by the clock on the wall (the plan reads the
// measurement files on every core), and "cpu_ms" is the processor time of all the program's threads
// for one opening. At scale 4 every opening must take under 250 ms, the others in proportion; a
// run whose slowest opening ("slowest_ms") misses that labels itself "over budget". The time per
// job is "per_job".

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "documents/FormPlan.h"
#include "platform/Dialogs.h"
#include "platform/HeapSettings.h"
#include "platform/IniFile.h"

#include "BenchInstallation.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr double BudgetSeconds = 0.25; // at scale 4

// The program folder of the benchmark's scale, written when the scale is first asked for; the
// folder of the previous scale is removed.
void useDataFolder(int scale)
{
    static std::unique_ptr<QTemporaryDir> folder;
    static int written = 0;
    if (folder && written == scale)
        return;
    folder.reset();
    folder = std::make_unique<QTemporaryDir>();
    written = scale;
    InitFolders(folder->path());
    QDir().mkpath(Globals.DataDir);
    // The main window's introduction would come up while the plan shows.
    IniFile(Globals.DataDir + DataLayout::SettingsFile).WriteBool(u"INIT"_s, u"Tip"_s, false);
    BenchSupport::writeInstallation(scale);
}

// Argument: the scale.
void BM_OpenPlan(benchmark::State &state)
{
    const int scale = int(state.range(0));
    useDataFolder(scale);
    BenchSupport::AnsweringDialogs answers;
    setDialogHandler(&answers);
    TFormMain main;
    FormMain = &main;
    double worst = 0, processor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        const double processorBefore = BenchSupport::ProcessSeconds();
        timer.start();
        TFormPlan plan(main);
        plan.show();
        QCoreApplication::processEvents();
        plan.repaint();
        const double seconds = timer.nsecsElapsed() / 1e9;
        processor += BenchSupport::ProcessSeconds() - processorBefore;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        state.counters["rows"] = double(plan.sg.size());
        if (plan.sg.empty())
            state.SkipWithError("the plan shows no rows");
    }
    FormMain = nullptr;
    setDialogHandler(nullptr);
    if (answers.count() > 0)
        state.SkipWithError(answers.lastText().toStdString().c_str());
    else if (worst > BudgetSeconds * scale / 4)
        state.SetLabel("over budget");
    // The slowest opening, mostly the first of the process: it takes its memory from the system.
    state.counters["slowest_ms"] = worst * 1000;
    state.counters["cpu_ms"] = benchmark::Counter(processor * 1000, benchmark::Counter::kAvgIterations);
    BenchSupport::ReportTimePerItem(state, BenchSupport::InstallationJobs * double(scale), "per_job");
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    // The heap as the program sets it at start, so that an opening after smaller ones meets what
    // it meets in the program.
    KeepFreedHeap();
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_OpenPlan", BM_OpenPlan)
        ->ArgsProduct({ BenchSupport::BenchSizes(1) })
        ->ArgName("scale")
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(BenchSupport::Iterations(5));
    return BenchSupport::RunBenchmarks(argc, argv);
}
