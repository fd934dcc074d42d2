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

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rooms = 200;
constexpr int Items = 5'000;
constexpr int MeasurementsPerItem = 10;

QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString key(int n)
{
    return u"%1"_s.arg(n, 15, 10, QChar(u'0'));
}

// An appliance job 000123 whose register files hold the large register.
void writeRegister()
{
    InitFolders(programFolder().path());
    SetJobContext(4, 123, u"Závod"_s);
    ClientDataSet rooms, items, measurements;
    const RegisterTables tables { rooms, items, measurements };
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
    const double today = Today();
    for (int r = 0; r < Rooms; ++r) {
        rooms.Append();
        rooms.FieldByName(u"Sort"_s).setAsString(key(r));
        rooms.FieldByName(u"NazevMist"_s).setAsString(u"Kancelář %1"_s.arg(r + 1));
        rooms.FieldByName(u"Spotrebicu"_s).setAsInteger(Items / Rooms);
        rooms.Post();
    }
    int measurement = 0;
    for (int i = 0; i < Items; ++i) {
        const double last = today - (i % 400);
        items.Append();
        items.FieldByName(u"Sort"_s).setAsString(key(i));
        items.FieldByName(u"idMist"_s).setAsInteger(1 + i % Rooms);
        items.FieldByName(u"Nazev"_s).setAsString(u"spotřebič %1"_s.arg(i));
        items.FieldByName(u"Stav"_s).setAsInteger(1 + (i % 7 == 0));
        items.FieldByName(u"DatMerPosl"_s).setAsDateTime(last);
        items.FieldByName(u"DatMerPristi"_s).setAsDateTime(last + 365);
        items.FieldByName(u"ri1"_s).setAsInteger(i % 4 == 0 ? 0 : 1);
        items.FieldByName(u"ri2"_s).setAsInteger(i % 4 == 3 ? 0 : 1);
        items.FieldByName(u"Skupina"_s).setAsString(u"B"_s);
        items.FieldByName(u"TridaOchr"_s).setAsString(u"I"_s);
        items.FieldByName(u"DruhSpot"_s).setAsString(u"přenosný"_s);
        items.Post();
        for (int m = 0; m < MeasurementsPerItem; ++m) {
            measurements.Append();
            measurements.FieldByName(u"Sort"_s).setAsString(key(measurement++));
            measurements.FieldByName(u"idSpot"_s).setAsInteger(i + 1);
            measurements.FieldByName(u"DatMer"_s).setAsDateTime(last - 365.0 * m);
            measurements.FieldByName(u"Stav"_s).setAsInteger(1);
            measurements.FieldByName(u"Zjisteno"_s).setAsString(u"bez závad"_s);
            measurements.Post();
        }
    }
    if (!SaveRegisterTables(tables, LoadedRegister { RegisterJob::current().files(), {}, {} }))
        qFatal("the register could not be written");
}

void report(benchmark::State &state, qint64 totalNs, double budgetMs)
{
    const double ms = state.iterations() ? double(totalNs) / 1e6 / double(state.iterations()) : 0;
    state.counters["ms"] = ms;
    state.counters["budget_ms"] = budgetMs;
    if (ms > budgetMs)
        state.SetLabel("over budget");
}

void BM_OpenRegisterWindow(benchmark::State &state)
{
    qint64 total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<TForm9SpNar>(true);
        total += timer.nsecsElapsed();
        state.PauseTiming();
        if (window->cdsMer->RecordCount() == 0 || window->pPocSum1->text() != QString::number(Items))
            state.SkipWithError("the register was not loaded");
        window.reset();
        state.ResumeTiming();
    }
    report(state, total, 500);
}

// Clicks through the state and date panels, and from one room to all rooms and back.
void BM_FilterChangeWithCounters(benchmark::State &state)
{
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
    report(state, total, 50);
}

// "Přidat měření všem v seznamu" with every item listed: one measurement each, copying the last.
void BM_AutomaticMeasurementsOfTheWholeList(benchmark::State &state)
{
    qint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TForm9SpNar>();
        emit window->pFiltrMistVse->clicked();
        if (window->cdsSpot->RecordCount() != Items)
            state.SkipWithError("the list does not show every item");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window->AddMeasurementsToListedItems(AutoChoices {}, {});
        total += timer.nsecsElapsed();
        state.PauseTiming();
        if (CountAllRows(*window->cdsMer) != Items * (MeasurementsPerItem + 1))
            state.SkipWithError("not every item got its measurement");
        window.reset();
        state.ResumeTiming();
    }
    report(state, total, 1000);
}

} // namespace

BENCHMARK(BM_AutomaticMeasurementsOfTheWholeList)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::Iterations(3));
BENCHMARK(BM_OpenRegisterWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChangeWithCounters)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeRegister();
    return BenchSupport::RunBenchmarks(argc, argv);
}
