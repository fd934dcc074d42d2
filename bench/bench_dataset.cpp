// Table speed and memory: 100,000 rows of 20 fields (8 texts, 6 integers, 6 dates) at scale 1,
// and 4 and 16 times as many rows, loaded and saved through ClientDataSet beside the same work done
// with bare SQLite calls (the floor). The save and load benchmarks time the floor in the same
// process, iteration by iteration, and report the ratio of the processor times, so neither a
// slower nor a busier machine hides a slower table.
//
// Every benchmark takes the scale as its argument; all benchmarks of one scale run before the next
// scale is built, so only one table is in memory at a time.

#include "platform/ClientDataSet.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <ctime>
#include <malloc.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int BaseRows = 100'000;
constexpr int Texts = 8;
constexpr int Ints = 6;
constexpr int Dates = 6;

int rowsOf(const benchmark::State &state)
{
    return BaseRows * int(state.range(0));
}

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString tablePath()
{
    return tempDir().path() + u"/akce.xw"_s;
}

void defineFields(ClientDataSet &ds)
{
    for (int i = 0; i < Texts; ++i)
        ds.addFieldDef(u"Text%1"_s.arg(i), FieldType::Text, 40);
    for (int i = 0; i < Ints; ++i)
        ds.addFieldDef(u"Int%1"_s.arg(i), FieldType::Integer);
    for (int i = 0; i < Dates; ++i)
        ds.addFieldDef(u"Date%1"_s.arg(i), FieldType::Date);
}

// A key that visits the rows in a scattered order, so an index on it reorders them all.
QString sortKey(int row, int rows)
{
    return u"%1"_s.arg(qint64(row) * 7919 % rows, 15, 10, QChar(u'0'));
}

QString rowText(int row, int t)
{
    return u"Odběratel %1 ulice %2"_s.arg(row).arg(t);
}

// Row r of the benchmarks' tables under the key given, appended and posted.
void appendRow(ClientDataSet &table, int r, const QString &key)
{
    table.Append();
    table.fieldAt(0).setAsString(key);
    for (int t = 1; t < Texts; ++t)
        table.fieldAt(t).setAsString(rowText(r, t));
    for (int i = 0; i < Ints; ++i)
        table.fieldAt(Texts + i).setAsInteger(qint64(r) * (i + 1));
    for (int d = 0; d < Dates; ++d)
        table.fieldAt(Texts + Ints + d).setAsDateTime(40000 + (r + d) % 9000);
    table.Post();
}

// The shared table of the current scale, filled once; a new scale frees the previous one.
ClientDataSet &filledTable(int rows)
{
    static std::unique_ptr<ClientDataSet> table;
    static int filledRows = 0;
    if (table && filledRows == rows)
        return *table;
    table.reset();
    table = std::make_unique<ClientDataSet>();
    filledRows = rows;
    defineFields(*table);
    table->CreateDataSet();
    for (int r = 0; r < rows; ++r)
        appendRow(*table, r, sortKey(r, rows));
    return *table;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The floor of a save: the same rows written with one prepared statement in one transaction,
// from values prepared beforehand as the table holds them in memory.
class FloorSave
{
public:
    explicit FloorSave(int rows) : m_rows(rows), m_texts(std::size_t(rows) * Texts)
    {
        for (int r = 0; r < rows; ++r) {
            m_texts[std::size_t(r) * Texts] = sortKey(r, rows);
            for (int t = 1; t < Texts; ++t)
                m_texts[std::size_t(r) * Texts + t] = rowText(r, t);
        }
    }

    void run() const
    {
        const std::string path = (tempDir().path() + u"/floor.db"_s).toStdString();
        std::remove(path.c_str());
        sqlite3 *db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The same file shape as the table files (UTF-16 texts, no journal).
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA encoding='UTF-16le'; BEGIN;", nullptr,
            nullptr, nullptr);
        std::string create = "CREATE TABLE t(";
        std::string insert = "INSERT INTO t VALUES(";
        for (int c = 0; c < Texts + Ints + Dates; ++c) {
            create += (c ? ", c" : "c") + std::to_string(c);
            insert += c ? ", ?" : "?";
        }
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr);
        for (int r = 0; r < m_rows; ++r) {
            sqlite3_reset(statement);
            for (int t = 0; t < Texts; ++t) {
                const QString &text = m_texts[std::size_t(r) * Texts + t];
                sqlite3_bind_text16(statement, t + 1, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
            }
            for (int i = 0; i < Ints; ++i)
                sqlite3_bind_int64(statement, Texts + i + 1, qint64(r) * (i + 1));
            for (int d = 0; d < Dates; ++d)
                sqlite3_bind_double(statement, Texts + Ints + d + 1, 40000 + (r + d) % 9000);
            sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The table file is synced before it replaces the old one; so is the floor.
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly))
            ::fsync(file.handle());
    }

private:
    int m_rows;
    std::vector<QString> m_texts;
};

// The floor of a load: every value of every row of the table file read with the bare calls and
// kept, as any load must keep it, in the plainest memory: the texts of a column one after another
// in blocks that never move, with where each starts, the numbers in arrays. The values are freed
// outside the timing, as the table's rows are.
struct FloorTexts
{
    static constexpr std::size_t blockChars = 32 * 1024;
    std::vector<std::unique_ptr<char16_t[]>> blocks;
    char16_t *next = nullptr;
    std::size_t room = 0;
    std::vector<const char16_t *> starts;

    void append(const char16_t *text, std::size_t length)
    {
        if (room < length) {
            room = std::max(length, blockChars);
            blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(room));
            next = blocks.back().get();
        }
        starts.push_back(text ? next : nullptr); // null stays null
        next = std::copy_n(text, length, next);
        room -= length;
    }
};

struct FloorRows
{
    std::vector<FloorTexts> texts = std::vector<FloorTexts>(Texts);
    std::vector<std::vector<qint64>> ints = std::vector<std::vector<qint64>>(Ints);
    std::vector<std::vector<double>> reals = std::vector<std::vector<double>>(Dates);
};

std::unique_ptr<FloorRows> floorLoad()
{
    auto kept = std::make_unique<FloorRows>();
    const QByteArray path = QFile::encodeName(tablePath());
    sqlite3 *db = nullptr;
    // One thread reads: no locks, as the table reads its files.
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *statement = nullptr;
    // The arrays are sized once, from the number of rows.
    sqlite3_prepare_v2(db, "SELECT max(rowid) FROM tessora_rows", -1, &statement, nullptr);
    const auto rows = std::size_t(sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0);
    sqlite3_finalize(statement);
    for (FloorTexts &texts : kept->texts)
        texts.starts.reserve(rows);
    for (auto &ints : kept->ints)
        ints.reserve(rows);
    for (auto &reals : kept->reals)
        reals.reserve(rows);
    sqlite3_prepare_v2(db, "SELECT * FROM tessora_rows ORDER BY rowid", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int t = 0; t < Texts; ++t) {
            const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(statement, t));
            kept->texts[t].append(text, std::size_t(sqlite3_column_bytes16(statement, t)) / 2);
        }
        for (int i = 0; i < Ints; ++i)
            kept->ints[i].push_back(sqlite3_column_int64(statement, Texts + i));
        for (int d = 0; d < Dates; ++d)
            kept->reals[d].push_back(sqlite3_column_double(statement, Texts + Ints + d));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return kept;
}

// Frees rows loaded by a measured load and gives their memory back, so that the floor and the
// table each start from the same heap, as a program does at its start: what one left behind in the
// allocator would otherwise speed up or slow down the other.
template<typename Rows> void freeRows(std::unique_ptr<Rows> &rows)
{
    rows.reset();
    ::malloc_trim(0);
}

// The processor time of this thread: other programs on the machine and the wait for the disk
// (one sync each, for the floor and the table) do not move the ratios.
double millisecondsOf(const std::function<void()> &work)
{
    const auto now = [] {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    };
    const double start = now();
    work();
    return now() - start;
}

// Ratios to the floor: the mean of the run and its worst iteration.
void reportRatio(benchmark::State &state, double floorMs, double tableMs, double worst)
{
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = floorMs > 0 ? tableMs / floorMs : 0;
    state.counters["worst_ratio"] = worst;
}

// Saves the table at every iteration, beside the floor's save of the same rows.
void measureSave(benchmark::State &state, ClientDataSet &ds)
{
    const FloorSave floor(rowsOf(state));
    double floorMs = 0, tableMs = 0, worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double f = millisecondsOf([&] { floor.run(); });
        state.ResumeTiming();
        const double t = millisecondsOf([&] {
            if (!ds.SaveToFile(tablePath()))
                state.SkipWithError("save failed");
        });
        floorMs += f;
        tableMs += t;
        worst = std::max(worst, t / f);
    }
    reportRatio(state, floorMs, tableMs, worst);
    BenchSupport::ReportTimePerItem(state, rowsOf(state), "per_row");
}

void BM_DataSetSave(benchmark::State &state)
{
    measureSave(state, filledTable(rowsOf(state)));
}

// Saving while an index puts the rows in another order than they were added in.
void BM_DataSetSaveIndexed(benchmark::State &state)
{
    ClientDataSet &ds = filledTable(rowsOf(state));
    ds.setIndexFieldNames(u"Text0"_s);
    measureSave(state, ds);
    ds.setIndexFieldNames({});
}

void BM_DataSetLoad(benchmark::State &state)
{
    ClientDataSet &source = filledTable(rowsOf(state));
    source.setIndexFieldNames(u"Text0"_s);
    source.SaveToFile(tablePath());
    source.setIndexFieldNames({});
    double floorMs = 0, tableMs = 0, worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<FloorRows> floorRows;
        const double f = millisecondsOf([&] { floorRows = floorLoad(); });
        benchmark::DoNotOptimize(floorRows->texts.front().starts.data());
        freeRows(floorRows);
        auto ds = std::make_unique<ClientDataSet>();
        defineFields(*ds);
        // The program's tables are loaded with their index already set.
        ds->setIndexFieldNames(u"Text0"_s);
        state.ResumeTiming();
        const double t = millisecondsOf([&] {
            if (ds->LoadFromFile(tablePath()).status != ClientDataSet::LoadResult::Loaded)
                state.SkipWithError("load failed");
        });
        benchmark::DoNotOptimize(ds->RecordCount());
        // Freeing the rows is the program's exit, not its load.
        state.PauseTiming();
        freeRows(ds);
        state.ResumeTiming();
        floorMs += f;
        tableMs += t;
        worst = std::max(worst, t / f);
    }
    reportRatio(state, floorMs, tableMs, worst);
    BenchSupport::ReportTimePerItem(state, rowsOf(state), "per_row");
}

void BM_DataSetIndexChange(benchmark::State &state)
{
    ClientDataSet &ds = filledTable(rowsOf(state));
    bool byText = false;
    for (auto _ : state) {
        ds.setIndexFieldNames(byText ? u"Text0"_s : u"Int1;Date2"_s);
        byText = !byText;
    }
    ds.setIndexFieldNames({});
    BenchSupport::ReportTimePerItem(state, rowsOf(state), "per_row");
}

// A filter over the table after an index was set and cleared again.
void BM_DataSetFilter(benchmark::State &state)
{
    ClientDataSet &ds = filledTable(rowsOf(state));
    ds.setIndexFieldNames(u"Text0"_s);
    ds.setIndexFieldNames({});
    const int field = ds.fieldIndex(u"Int0"_s);
    int modulus = 2;
    ds.setFiltered(true);
    for (auto _ : state) {
        ds.setFilter([field, modulus](const RowView &row) { return row.integer(field) % modulus == 0; });
        modulus = modulus == 2 ? 3 : 2;
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    ds.setFiltered(false);
    // Seconds per row of the table: the same at every scale when the filter is linear.
    BenchSupport::ReportTimePerItem(state, rowsOf(state), "per_row");
}

void BM_DataSetLocateIndexed(benchmark::State &state)
{
    const int rows = rowsOf(state);
    ClientDataSet &ds = filledTable(rows);
    ds.setIndexFieldNames(u"Text0"_s);
    int r = 0;
    for (auto _ : state) {
        if (!ds.Locate(u"Text0"_s, sortKey(r, rows)))
            state.SkipWithError("not found");
        r = (r + 4099) % rows;
    }
    ds.setIndexFieldNames({});
    // One locate is one item: its time grows with the logarithm of the rows.
}

// Memory of the loaded rows: the resident size grows by this much (reported as a counter).
void BM_DataSetMemory(benchmark::State &state)
{
    filledTable(rowsOf(state)).SaveToFile(tablePath());
    for (auto _ : state) {
        const long before = residentKilobytes();
        auto ds = std::make_unique<ClientDataSet>();
        defineFields(*ds);
        ds->LoadFromFile(tablePath());
        const long after = residentKilobytes();
        state.counters["MB"] = double(after - before) / 1024.0;
        state.counters["bytes_per_row"] = double(after - before) * 1024.0 / rowsOf(state);
    }
}

// Appending rows one by one, as an import does: Append, the fields, Post, into a fresh table of
// `rows` rows, without an index, with one on a key that grows with every row (the program's Sort
// keys), so that every new row goes last, and with one on a scattered key, so that every new row
// goes among the others. The time per row must not grow with the rows already there: "per_row" at
// 5,000, 20,000 and 80,000 rows.
void BM_DataSetAppend(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // 0: no index, 1: the growing key, 2: the scattered key.
    const bool indexed = state.range(1) != 0;
    const bool scattered = state.range(1) == 2;
    for (auto _ : state) {
        auto ds = std::make_unique<ClientDataSet>();
        defineFields(*ds);
        if (indexed)
            ds->setIndexFieldNames(u"Text0"_s);
        ds->CreateDataSet();
        for (int r = 0; r < rows; ++r)
            appendRow(*ds, r, scattered ? sortKey(r, rows) : BenchSupport::sortKey(r));
        if (ds->RecordCount() != rows)
            state.SkipWithError("rows were lost");
        // Freeing the rows is not part of appending them.
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
    BenchSupport::ReportTimePerItem(state, rows, "per_row");
}

void registerScale(int scale)
{
    const auto add = [scale](const char *name, void (*function)(benchmark::State &)) {
        return benchmark::RegisterBenchmark(name, function)->Arg(scale);
    };
    add("BM_DataSetMemory", BM_DataSetMemory)->Iterations(BenchSupport::Iterations(1))->Unit(benchmark::kMillisecond);
    add("BM_DataSetSave", BM_DataSetSave)->Unit(benchmark::kMillisecond)->MinTime(BenchSupport::MinTime(2));
    add("BM_DataSetSaveIndexed", BM_DataSetSaveIndexed)->Unit(benchmark::kMillisecond)->MinTime(BenchSupport::MinTime(2));
    // A few loads at every scale, so that the worst ratio says something.
    const auto load = add("BM_DataSetLoad", BM_DataSetLoad)->Unit(benchmark::kMillisecond);
    if (scale == 1)
        load->MinTime(BenchSupport::MinTime(2));
    else
        load->Iterations(BenchSupport::Iterations(3));
    add("BM_DataSetIndexChange", BM_DataSetIndexChange)->Unit(benchmark::kMillisecond);
    add("BM_DataSetFilter", BM_DataSetFilter)->Unit(benchmark::kMillisecond);
    add("BM_DataSetLocateIndexed", BM_DataSetLocateIndexed)->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_DataSetAppend", BM_DataSetAppend)
        ->ArgsProduct({ BenchSupport::BenchSizes(5'000), { 0, 1, 2 } })
        ->ArgNames({ "rows", "indexed" })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(BenchSupport::MinTime(1));
    for (const std::int64_t scale : BenchSupport::BenchSizes(1))
        registerScale(int(scale));
    return BenchSupport::RunBenchmarks(argc, argv);
}
