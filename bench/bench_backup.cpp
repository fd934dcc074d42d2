// The backup of a large program folder: many files of attachments are packed into the archive
// without being held in memory. The peak resident memory while the archive is written must stay
// flat (far below the bytes packed), whatever the number and the size of the files; the time is
// reported per megabyte packed. Arguments: the number of files and the kilobytes of each.
// Each run labels itself "memory not flat" when its memory grows with the data.

#include "core/AppGlobals.h"
#include "core/Backup.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Photos do not compress: the files are random bytes, written block by block.
bool writeProgramFolder(const QString &root, int files, qint64 kilobytes)
{
    QByteArray block(64 * 1024, '\0');
    QRandomGenerator random(19);
    for (int i = 0; i < files; ++i) {
        const QString folder = root + u"/Data/P-Priloh/P-%1"_s.arg(i / 100, 6, 10, QChar(u'0'));
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + u"/foto-%1.jpg"_s.arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (qint64 left = kilobytes * 1024; left > 0; left -= block.size()) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            if (file.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
                return false;
        }
    }
    return true;
}

void BM_BackupOfAProgramFolder(benchmark::State &state)
{
    const int files = int(state.range(0));
    const qint64 kilobytes = state.range(1);
    QTemporaryDir program;
    QTemporaryDir target;
    if (!writeProgramFolder(program.path(), files, kilobytes)) {
        state.SkipWithError("the program folder could not be written");
        return;
    }
    const QString archive = target.path() + u"/xwt.zip"_s;
    double growthKb = 0;
    double total = 0;
    for (auto _ : state) {
        QString error;
        bool packed = false;
        const BenchSupport::MeasuredRun run = BenchSupport::measureRun(
            [&] { packed = CreateBackupArchive(program.path(), {}, archive, {}, {}, &error); });
        if (!packed) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        total += run.seconds;
        growthKb = std::max(growthKb, run.growthKb);
        QFile::remove(archive);
    }
    if (state.error_occurred())
        return;
    const double megabytes = double(files) * double(kilobytes) / 1024.0;
    const double seconds = total / double(state.iterations());
    state.counters["files"] = files;
    state.counters["data_MB"] = megabytes;
    state.counters["s"] = seconds;
    state.counters["MB_per_s"] = megabytes / seconds;
    state.counters["peak_growth_MB"] = growthKb / 1024.0;
    // A memory growth near the data packed would mean the files were loaded.
    if (growthKb > 64 * 1024)
        state.SetLabel("memory not flat");
}

// 2,000 files of 100 kB and 200 files of 1 MB (200 MB each), 20,000 small files of 10 kB, and
// 2,000 of them (20 MB); a smoke run packs the smallest folder only.
void programFolders(benchmark::internal::Benchmark *runs)
{
    if (!BenchSupport::SmokeRun())
        runs->Args({ 2'000, 100 })->Args({ 200, 1'024 })->Args({ 20'000, 10 });
    runs->Args({ 2'000, 10 });
}

} // namespace

BENCHMARK(BM_BackupOfAProgramFolder)
    ->Apply(programFolders)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(1));

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitFolders(BenchSupport::programFolder().path());
    return BenchSupport::RunBenchmarks(argc, argv);
}
