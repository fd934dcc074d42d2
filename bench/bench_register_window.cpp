// The register window with a large register: 5,000 items in 200 rooms with 50,000 measurements.
// Opening the window (building it and loading the three tables) must take under 500 ms; a click on
// a filter panel, with the list, the measurements of the new current item and every counter
// renewed, under 50 ms; adding a measurement to every item of the list (all 5,000 shown), with the
// next dates, the items' summaries and one recount, under 1 s. Each run labels itself "over budget"
// when it is slower.

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include "BenchRegister.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Items = 5'000;
using BenchSupport::RegisterMeasurementsPerItem;

QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The register job of a size.
void openJob(int items)
{
    SetJobContext(4, items, u"Závod"_s);
}

// The register of the benchmark's size, written when it is first asked for; its job is open.
int useRegister(const benchmark::State &state)
{
    static std::set<int> written;
    const int items = int(state.range(0));
    openJob(items);
    if (written.insert(items).second)
        BenchSupport::writeRegister(items);
    return items;
}

// Budgets in milliseconds for 5,000 items, and for a larger register in proportion.
double proportionalBudget(double budgetMs, int items)
{
    return budgetMs * items / Items;
}

void report(benchmark::State &state, qint64 totalNs, double budgetMs)
{
    BenchSupport::ReportTimePerItem(state, double(state.range(0)));
    const double ms = state.iterations() ? double(totalNs) / 1e6 / double(state.iterations()) : 0;
    state.counters["ms"] = ms;
    state.counters["budget_ms"] = budgetMs;
    if (ms > budgetMs)
        state.SetLabel("over budget");
}

void BM_OpenRegisterWindow(benchmark::State &state)
{
    const int items = useRegister(state);
    qint64 total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<TForm9SpNar>(true);
        total += timer.nsecsElapsed();
        state.PauseTiming();
        if (window->cdsMer->RecordCount() == 0 || window->pPocSum1->text() != QString::number(items))
            state.SkipWithError("the register was not loaded");
        window.reset();
        state.ResumeTiming();
    }
    report(state, total, proportionalBudget(500, items));
}

// Clicks through the state and date panels, and from one room to all rooms and back.
void BM_FilterChangeWithCounters(benchmark::State &state)
{
    const int items = useRegister(state);
    TForm9SpNar window(true);
    RegisterPanel *const panels[] = { window.pPocKO, window.pPocDatKO2, window.pPocZmerene, window.pPocOK,
        window.pPocSum2, window.pFiltrMist1, window.pPocDatOK2, window.pPocSum1 };
    int next = 0;
    qint64 total = 0;
    for (auto _ : state) {
        RegisterPanel *panel = panels[next++ % std::size(panels)];
        QElapsedTimer timer;
        timer.start();
        emit panel->clicked();
        window.CountItems();
        total += timer.nsecsElapsed();
    }
    report(state, total, proportionalBudget(50, items));
}

// "Přidat měření všem v seznamu" with every item listed: one measurement each, copying the last.
void BM_AutomaticMeasurementsOfTheWholeList(benchmark::State &state)
{
    const int items = useRegister(state);
    qint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TForm9SpNar>();
        emit window->pFiltrMistVse->clicked();
        if (window->cdsSpot->RecordCount() != items)
            state.SkipWithError("the list does not show every item");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window->AddMeasurementsToListedItems(AutoChoices {}, {});
        total += timer.nsecsElapsed();
        state.PauseTiming();
        if (CountAllRows(*window->cdsMer) != items * (RegisterMeasurementsPerItem + 1))
            state.SkipWithError("not every item got its measurement");
        window.reset();
        state.ResumeTiming();
    }
    // 1 s up to 5,000 items, 2 s for 80,000.
    report(state, total, std::max(1000.0, 2000.0 * items / (16 * Items)));
}

} // namespace

const std::vector<std::int64_t> Sizes = BenchSupport::BenchSizes(Items);

BENCHMARK(BM_AutomaticMeasurementsOfTheWholeList)
    ->ArgsProduct({ Sizes })
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(3));
BENCHMARK(BM_OpenRegisterWindow)->ArgsProduct({ Sizes })->ArgName("items")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChangeWithCounters)->ArgsProduct({ Sizes })->ArgName("items")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    InitFolders(programFolder().path());
    return BenchSupport::RunBenchmarks(argc, argv);
}
