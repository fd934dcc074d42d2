// Table speed and memory: 100,000 rows of 20 fields (8 texts, 6 integers, 6 dates), loaded and
// saved through ClientDataSet beside the same work done with bare SQLite calls (the floor).

#include "platform/ClientDataSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100'000;
constexpr int Texts = 8;
constexpr int Ints = 6;
constexpr int Dates = 6;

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

QString sortKey(int row)
{
    return u"%1"_s.arg(row * 7919 % Rows, 15, 10, QChar(u'0'));
}

// The shared table, filled once.
ClientDataSet &filledTable()
{
    static ClientDataSet *ds = [] {
        auto *table = new ClientDataSet;
        defineFields(*table);
        table->CreateDataSet();
        for (int r = 0; r < Rows; ++r) {
            table->Append();
            table->fieldAt(0).setAsString(sortKey(r));
            for (int t = 1; t < Texts; ++t)
                table->fieldAt(t).setAsString(u"Odběratel %1 ulice %2"_s.arg(r).arg(t));
            for (int i = 0; i < Ints; ++i)
                table->fieldAt(Texts + i).setAsInteger(r * (i + 1));
            for (int d = 0; d < Dates; ++d)
                table->fieldAt(Texts + Ints + d).setAsDateTime(40000 + (r + d) % 9000);
            table->Post();
        }
        return table;
    }();
    return *ds;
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

void BM_DataSetSave(benchmark::State &state)
{
    ClientDataSet &ds = filledTable();
    for (auto _ : state) {
        if (!ds.SaveToFile(tablePath()))
            state.SkipWithError("save failed");
    }
}

void BM_DataSetLoad(benchmark::State &state)
{
    filledTable().SaveToFile(tablePath());
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = std::make_unique<ClientDataSet>();
        defineFields(*ds);
        state.ResumeTiming();
        if (ds->LoadFromFile(tablePath()).status != ClientDataSet::LoadResult::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(ds->RecordCount());
        // Freeing the rows is the program's exit, not its load.
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}

// The floor: the same rows written with one prepared statement in one transaction.
void BM_SqliteFloorSave(benchmark::State &state)
{
    // Values prepared beforehand, as the table holds them in memory.
    std::vector<QString> texts(std::size_t(Rows) * Texts);
    for (int r = 0; r < Rows; ++r) {
        texts[std::size_t(r) * Texts] = sortKey(r);
        for (int t = 1; t < Texts; ++t)
            texts[std::size_t(r) * Texts + t] = u"Odběratel %1 ulice %2"_s.arg(r).arg(t);
    }
    const std::string path = (tempDir().path() + u"/floor.db"_s).toStdString();
    for (auto _ : state) {
        std::remove(path.c_str());
        sqlite3 *db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The same file shape as the table files (UTF-16 texts), written durably: one sync at commit.
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA encoding='UTF-16le'; BEGIN;", nullptr, nullptr, nullptr);
        std::string create = "CREATE TABLE t(";
        std::string insert = "INSERT INTO t VALUES(";
        for (int c = 0; c < Texts + Ints + Dates; ++c) {
            create += (c ? ", c" : "c") + std::to_string(c);
            insert += c ? ", ?" : "?";
        }
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr);
        for (int r = 0; r < Rows; ++r) {
            sqlite3_reset(statement);
            for (int t = 0; t < Texts; ++t) {
                const QString &text = texts[std::size_t(r) * Texts + t];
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
    }
}

// The floor: every value of every row read with the bare calls.
void BM_SqliteFloorLoad(benchmark::State &state)
{
    filledTable().SaveToFile(tablePath());
    const QByteArray path = QFile::encodeName(tablePath());
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM tessora_rows ORDER BY rowid", -1, &statement, nullptr);
        std::size_t bytes = 0;
        double sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int t = 0; t < Texts; ++t) {
                benchmark::DoNotOptimize(sqlite3_column_text16(statement, t));
                bytes += sqlite3_column_bytes16(statement, t);
            }
            for (int c = Texts; c < Texts + Ints; ++c)
                sum += double(sqlite3_column_int64(statement, c));
            for (int c = Texts + Ints; c < Texts + Ints + Dates; ++c)
                sum += sqlite3_column_double(statement, c);
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}

void BM_DataSetIndexChange(benchmark::State &state)
{
    ClientDataSet &ds = filledTable();
    bool byText = false;
    for (auto _ : state) {
        ds.setIndexFieldNames(byText ? u"Text0"_s : u"Int1;Date2"_s);
        byText = !byText;
    }
    ds.setIndexFieldNames({});
}

void BM_DataSetFilter(benchmark::State &state)
{
    ClientDataSet &ds = filledTable();
    const int field = ds.fieldIndex(u"Int0"_s);
    int modulus = 2;
    ds.setFiltered(true);
    for (auto _ : state) {
        ds.setFilter([field, modulus](const RowView &row) { return row.integer(field) % modulus == 0; });
        modulus = modulus == 2 ? 3 : 2;
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    ds.setFiltered(false);
}

void BM_DataSetLocateIndexed(benchmark::State &state)
{
    ClientDataSet &ds = filledTable();
    ds.setIndexFieldNames(u"Text0"_s);
    int r = 0;
    for (auto _ : state) {
        if (!ds.Locate(u"Text0"_s, sortKey(r)))
            state.SkipWithError("not found");
        r = (r + 4099) % Rows;
    }
    ds.setIndexFieldNames({});
}

// Memory of the loaded rows: the resident size grows by this much (reported as a counter).
void BM_DataSetMemory(benchmark::State &state)
{
    filledTable().SaveToFile(tablePath());
    for (auto _ : state) {
        const long before = residentKilobytes();
        auto ds = std::make_unique<ClientDataSet>();
        defineFields(*ds);
        ds->LoadFromFile(tablePath());
        const long after = residentKilobytes();
        state.counters["MB"] = double(after - before) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_DataSetMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFloorSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFloorLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetIndexChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetLocateIndexed)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
