// Recalculating the interval and next date of every item of a register ("znovu spočítat" for all
// items), for 500 and 5,000 items with a few measurements each. The time must grow with the
// number of items and no faster.

#include "register/Intervals.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int MeasurementsPerItem = 6;

std::vector<ItemRecord> makeRegister(int items)
{
    const QString groups[] = { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"P"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s };
    const QString kinds[] = { u"držený v ruce"_s, u"přenosný"_s, u"nepřenosný"_s };
    const QString classes[] = { u"I"_s, u"II"_s, u"III"_s };
    const double start = DayNumber(QDate(2019, 1, 1));

    std::vector<ItemRecord> records(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) {
        ItemRecord &record = records[std::size_t(i)];
        record.item.Skupina = groups[i % 10];
        record.item.DruhSpot = kinds[i % 3];
        record.item.TridaOchr = classes[(i / 3) % 3];
        for (int m = 0; m < MeasurementsPerItem; ++m) {
            // A revision first, then tests, some months apart.
            const double date = start + (i % 97) + m * 120.0;
            record.measurements.push_back({ date, EmptyDate, 1 + (i + m) % 2, m == 0 ? 0 : 1, 0 });
        }
        record.current = 0;
    }
    return records;
}

void BM_RecalcAllItems(benchmark::State &state)
{
    std::vector<ItemRecord> records = makeRegister(int(state.range(0)));
    for (auto _ : state) {
        const RecalcItemsResult result = RecalcItems(records, u"s"_s, 1);
        if (!result.complete())
            state.SkipWithError("recalculation refused");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RecalcAllItems)->ArgsProduct({ BenchSupport::BenchSizes(500) })->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchSupport::RunBenchmarks(argc, argv);
}
