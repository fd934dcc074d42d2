// The register window's data with a large register: 5,000 items in 200 rooms with 50,000
// measurements. Opening the register (loading the three tables) must take under 500 ms; a filter
// change with its recount under 50 ms. Each run labels itself "over budget" when it is slower.

#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "register/RegisterFilters.h"
#include "register/RegisterTables.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a synthetic register in a temporary folder, saves it through the program's own table
// code, then times two things on it: loading the tables, and changing a filter with its recount.
// Both benchmarks first make sure the files exist, so either can run alone or first. They reach
// the same files because each asks for the same job. Each sums its own timer over the iterations
// and hands the total to a shared report that averages it and compares it with the budget.
constexpr int Rooms = 200;
constexpr int Items = 5'000;
constexpr int MeasurementsPerItem = 10;

// The folder is created on the first call and lives until the program ends, so files written for
// one benchmark are still there for the next; its destructor then removes it.
QTemporaryDir &dataFolder()
{
    static QTemporaryDir dir;
    return dir;
}

RegisterJob benchJob()
{
    return { u"s"_s, dataFolder().path() + u"/Spotreb/"_s, u"000123"_s };
}

QString key(int n)
{
    // Zero padding to 15 digits makes text order equal numeric order: 9 and 10 become
    // "000000000000009" and "000000000000010", where plain "10" would sort before "9".
    return u"%1"_s.arg(n, 15, 10, QChar(u'0'));
}

void fillRegister(const RegisterTables &tables)
{
    const double today = Today();
    const QString names[]
        = { u"počítač"_s, u"monitor"_s, u"tiskárna"_s, u"rychlovarná konvice"_s, u"prodlužovací přívod"_s };
    DefineRoomTable(tables.rooms);
    DefineItemTable(tables.items);
    DefineMeasurementTable(tables.measurements);
    for (int r = 0; r < Rooms; ++r) {
        tables.rooms.Append();
        tables.rooms.FieldByName(u"Sort"_s).setAsString(key(r));
        tables.rooms.FieldByName(u"NazevMist"_s).setAsString(u"Kancelář %1"_s.arg(r + 1));
        tables.rooms.FieldByName(u"Spotrebicu"_s).setAsInteger(Items / Rooms);
        tables.rooms.Post();
    }
    int measurement = 0;
    for (int i = 0; i < Items; ++i) {
        // Last measurements spread over 0 to 399 days back. With the next one due 365 days later,
        // remainders 366 to 399 are overdue: item 399 was due 34 days ago.
        const double last = today - (i % 400);
        tables.items.Append();
        tables.items.FieldByName(u"Sort"_s).setAsString(key(i));
        // Gives 1 to 200 in rotation, so items 0 and 200 share room 1 and each room gets 25 items,
        // matching the count stored with the room.
        tables.items.FieldByName(u"idMist"_s).setAsInteger(1 + i % Rooms);
        tables.items.FieldByName(u"Nazev"_s).setAsString(names[i % 5] + u' ' + QString::number(i));
        // The comparison adds 0 or 1: items 0, 7, 14 and so on get 2, the others 1.
        tables.items.FieldByName(u"Stav"_s).setAsInteger(1 + (i % 7 == 0));
        tables.items.FieldByName(u"DatMerPosl"_s).setAsDateTime(last);
        tables.items.FieldByName(u"DatMerPristi"_s).setAsDateTime(last + 365);
        tables.items.FieldByName(u"TimeStamp"_s).setAsInteger(0);
        // Over four successive items the pair ri1, ri2 runs 0/1, 1/1, 1/1, 1/0, so the two are
        // never both 0.
        tables.items.FieldByName(u"ri1"_s).setAsInteger(i % 4 == 0 ? 0 : 1);
        tables.items.FieldByName(u"ri2"_s).setAsInteger(i % 4 == 3 ? 0 : 1);
        tables.items.FieldByName(u"Majitel"_s).setAsString(u"Strojírny Brno a.s."_s);
        tables.items.FieldByName(u"VyrobniCislo"_s).setAsString(u"SN-%1"_s.arg(i));
        tables.items.Post();
        for (int m = 0; m < MeasurementsPerItem; ++m) {
            tables.measurements.Append();
            // The counter runs on across items, keeping keys unique in the whole table:
            // measurement 2 of item 3 gets key 32.
            tables.measurements.FieldByName(u"Sort"_s).setAsString(key(measurement++));
            tables.measurements.FieldByName(u"idSpot"_s).setAsInteger(i + 1);
            // The first row repeats the item's last date and each later one lies 365 days further
            // back, so keys rise while dates fall.
            tables.measurements.FieldByName(u"DatMer"_s).setAsDateTime(last - 365.0 * m);
            tables.measurements.FieldByName(u"Stav"_s).setAsInteger(1);
            tables.measurements.FieldByName(u"OdporOV"_s).setAsFloat(0.1 + m / 100.0);
            tables.measurements.FieldByName(u"IzolOdpor"_s).setAsFloat(200.0);
            tables.measurements.FieldByName(u"Zjisteno"_s).setAsString(u"bez závad"_s);
            tables.measurements.FieldByName(u"RT"_s).setAsString(u"Jan Novák"_s);
            tables.measurements.Post();
        }
    }
}

void writeRegisterOnce()
{
    static bool written = false;
    if (written)
        return;
    ClientDataSet rooms, items, measurements;
    const RegisterTables tables { rooms, items, measurements };
    fillRegister(tables);
    const LoadedRegister fresh = LoadedRegister { benchJob().files(), {}, {} };
    if (!SaveRegisterTables(tables, fresh))
        qFatal("the register could not be written");
    // Set only after a successful save; a failed one ends the program in qFatal.
    written = true;
}

// Average milliseconds of the timed part of each iteration, with the budget check.
void report(benchmark::State &state, qint64 totalNs, double budgetMs)
{
    // Nanoseconds become milliseconds per iteration, and no iterations give 0 instead of a
    // division by zero. A total of 2,000,000,000 ns over 4 iterations is 500 ms, which still meets
    // a budget of 500.
    const double ms = state.iterations() ? double(totalNs) / 1e6 / double(state.iterations()) : 0;
    state.counters["ms"] = ms;
    state.counters["budget_ms"] = budgetMs;
    if (ms > budgetMs)
        state.SetLabel("over budget");
}

void BM_LoadRegister(benchmark::State &state)
{
    writeRegisterOnce();
    qint64 total = 0;
    for (auto _ : state) {
        // New, empty tables for each iteration, made before the timer starts so that "ms" covers
        // the load alone.
        ClientDataSet rooms, items, measurements;
        QElapsedTimer timer;
        timer.start();
        const LoadedRegister loaded = LoadRegisterTables({ rooms, items, measurements }, benchJob().files());
        total += timer.nsecsElapsed();
        // Checked after the clock is read; a load that falls short of 50,000 measurements must not
        // count as a fast one.
        if (!loaded.ok() || measurements.RecordCount() != Items * MeasurementsPerItem)
            state.SkipWithError("loading failed");
    }
    report(state, total, 500);
}

// One click on a filter panel: the choice, the item filter, the measurement filter of the new
// current item and the recount of every panel.
void BM_FilterChangeWithCounters(benchmark::State &state)
{
    writeRegisterOnce();
    ClientDataSet rooms, items, measurements;
    if (!LoadRegisterTables({ rooms, items, measurements }, benchJob().files()).ok()) {
        state.SkipWithError("loading failed");
        return;
    }
    RegisterFilterState filters;
    // Applied once untimed, so the first measured click starts from a filtered table like the
    // later ones.
    ApplyItemFilter(filters, rooms, items);
    const int tags[] = { 5, 2, 12, 7, 13, 3 };
    int next = 0;
    qint64 total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Cycles through the six tags; neighbours differ, also from the last back to the first, so
        // every iteration changes the choice.
        ChooseStateOrDateFilter(filters, tags[next++ % 6]);
        ApplyItemFilter(filters, rooms, items);
        // Must follow the item filter, which can change the current item this filter depends on.
        ApplyMeasurementFilter(filters, items, measurements);
        const RegisterCounts counts = CountItems(items, filters.RecentDays);
        total += timer.nsecsElapsed();
        // Keeps the compiler from discarding the otherwise unused counts.
        benchmark::DoNotOptimize(counts);
    }
    report(state, total, 50);
}

} // namespace

BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChangeWithCounters)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchSupport::RunBenchmarks(argc, argv);
}
