#pragma once

// What the benchmark programs share: the sizes every benchmark runs at and the smoke run of the
// test suite, the main loop that fails on a benchmark's error, a program folder that lives as long
// as the program, page tables of the open job written with as many rows as a benchmark needs, the
// answer to the PDF file chooser, and the process's resident memory.

#include "core/AppGlobals.h"
#include "core/PageTables.h"
#include "core/PageTextFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"

#include "BenchKeys.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace BenchSupport {

// ---- Sizes and the smoke run ---------------------------------------------------------------------
//
// Every benchmark whose work grows with its data runs at three sizes, BenchSizes(base): 1x, 4x and
// 16x a base small enough that the 1x run is quick, so that each figure shows how the time grows.
// Register them as the benchmark's size argument:
//
//     BENCHMARK(BM_RecalcAllItems)->ArgsProduct({ BenchSupport::BenchSizes(500) });
//     BENCHMARK(BM_Build)->ArgsProduct({ { 1, 2 }, BenchSupport::BenchSizes(1) });  // mode x size
//     for (const std::int64_t scale : BenchSupport::BenchSizes(1)) registerScale(scale);
//
// The test suite runs every benchmark program once as a smoke test (TESSORA_BENCH_SMOKE=1, set by
// its CTest registration): then BenchSizes gives the base size only, and every benchmark runs a
// single iteration. A count or a time a benchmark sets for itself therefore goes through
// Iterations() and MinTime() below; RunBenchmarks fails a smoke run in which a benchmark ran more
// than once, so a count set around them shows at once.

inline bool SmokeRun()
{
    return qEnvironmentVariableIntValue("TESSORA_BENCH_SMOKE") == 1;
}

inline std::vector<std::int64_t> BenchSizes(std::int64_t base)
{
    if (SmokeRun())
        return { base };
    return { base, 4 * base, 16 * base };
}

// For ->Iterations(BenchSupport::Iterations(3)).
inline benchmark::IterationCount Iterations(benchmark::IterationCount count)
{
    return SmokeRun() ? 1 : count;
}

// For ->MinTime(BenchSupport::MinTime(2)): a smoke run stops after the first iteration (the library
// takes no zero here).
inline double MinTime(double seconds)
{
    return SmokeRun() ? 1e-9 : seconds;
}

// The time per item of the data a benchmark works through, as the counter `name`: the same at
// every size while the time grows with the data and no faster. The time is the benchmark's own
// (processor time, or the manual time of a benchmark that measures it itself), per iteration.
inline void ReportTimePerItem(benchmark::State &state, double items, const char *name = "per_item")
{
    state.counters[name]
        = benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Passes the runs on to the reporter the command line asks for and notes every run that failed:
// one the benchmark ended with an error (SkipWithError), and in a smoke run one that took more
// than one iteration.
class CheckingReporter : public benchmark::BenchmarkReporter
{
public:
    explicit CheckingReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown) : m_shown(std::move(shown)) {}

    bool ReportContext(const Context &context) override { return m_shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                m_failures.push_back(run.benchmark_name() + ": " + run.error_message);
            else if (SmokeRun() && run.run_type == Run::RT_Iteration && run.iterations > 1)
                m_failures.push_back(run.benchmark_name() + ": " + std::to_string(run.iterations)
                    + " iterations in a smoke run (set counts and times through BenchSupport::Iterations and MinTime)");
        }
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }

    const std::vector<std::string> &failures() const { return m_failures; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
    std::vector<std::string> m_failures;
};

// The reporter --benchmark_format asks for, console or json (the library's csv output is on its way
// out); the library takes its own choice only when it is given no reporter.
inline std::unique_ptr<benchmark::BenchmarkReporter> requestedReporter(int argc, char **argv)
{
    std::string format = "console";
    const char *const flag = "--benchmark_format=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            format = argv[i] + std::strlen(flag);
    if (format == "json")
        return std::make_unique<benchmark::JSONReporter>();
    const bool colour = isatty(STDOUT_FILENO) != 0;
    return std::make_unique<benchmark::ConsoleReporter>(
        colour ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None);
}

// Benchmarks of windows and printouts run without a display unless the caller names one (`make
// bench` runs them on a virtual X display, the smoke runs of `make test` offscreen); called before
// the QApplication is made.
inline void UseOffscreenUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The end of every benchmark program's main: runs the benchmarks the command line selects and
// returns the exit status, which is not zero when a benchmark failed (the library itself ends
// well even then), or when a smoke run ran none.
inline int RunBenchmarks(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    // Without a time of its own a benchmark stops after its first iteration.
    char smokeTime[] = "--benchmark_min_time=0";
    if (SmokeRun())
        arguments.insert(arguments.begin() + 1, smokeTime);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    CheckingReporter reporter(requestedReporter(count, arguments.data()));
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string &failure : reporter.failures())
        std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    if (SmokeRun() && ran == 0)
        std::fprintf(stderr, "no benchmark ran\n");
    return reporter.failures().empty() && (ran > 0 || !SmokeRun()) ? 0 : 1;
}

// ---- Program folder and tables ------------------------------------------------------------------

inline QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}


// Writes `rows` rows of the page table into the current job's folders, `fill` giving each row
// its values.
inline void writePageTable(PageTables::Table table, int rows, const std::function<void(ClientDataSet &, int)> &fill)
{
    ClientDataSet data;
    data.setFieldDefs(PageTables::Fields(table));
    data.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
        data.Append();
        data.FieldByName(QStringLiteral("Sort")).setAsString(sortKey(r));
        fill(data, r);
        data.Post();
    }
    data.SaveToFile(PageTables::FilePath(table, Globals.DataDir, Globals.Job));
}

// The two texts of the text library that a job opened for the first time copies into the library's
// system paragraphs; a program folder without them is incomplete, and every opening says so.
inline void writeSystemTexts()
{
    for (const int which : { 1, 2 })
        WritePageText(SystemTextFile(which), PageText::fromLines({ QStringLiteral("Systémový text") }));
}

// Answers the save-file chooser of the PDF target with a fixed path; no other dialog is expected.
class PdfFileAnswer : public DialogHandler
{
public:
    explicit PdfFileAnswer(QString path) : m_path(std::move(path)) { setDialogHandler(this); }
    ~PdfFileAnswer() override { setDialogHandler(nullptr); }
    PdfFileAnswer(const PdfFileAnswer &) = delete;
    PdfFileAnswer &operator=(const PdfFileAnswer &) = delete;

    int messageBox(const MessageBoxRequest &request) override
    {
        qFatal("unexpected message box: %s", qPrintable(request.text));
    }
    int showModal(QDialog &) override { return mrCancel; }
    QString chooseFile(const FileDialogRequest &) override { return m_path; }

private:
    QString m_path;
};

// The processor time of every thread of the process so far, in seconds: what a window that
// works on several cores costs, beside the time on the wall it takes.
inline double ProcessSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Kilobytes from a line of /proc/self/status ("VmHWM:", "VmRSS:").
inline double statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Hands the heap's free pages back and sets the peak to the present resident size, so that the
// next peak belongs to what runs next and is not hidden by memory freed earlier.
inline bool resetPeakRss()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// One timed run of `work`: its seconds and how far it raised the peak resident memory above the
// resident memory before it, in kilobytes.
struct MeasuredRun
{
    double seconds = 0;
    double growthKb = 0;
};

template<typename Work>
MeasuredRun measureRun(Work &&work)
{
    resetPeakRss();
    const double before = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return { seconds, statusKilobytes("VmHWM:") - before };
}

// A message box or modal window would stop the timed loop for good: each is answered at once
// and counted, and a benchmark that saw one reports it as an error instead of a figure.
class AnsweringDialogs : public DialogHandler
{
public:
    int messageBox(const MessageBoxRequest &request) override
    {
        ++m_count;
        m_lastText = request.text;
        return request.buttons.testFlag(mbOK) ? mrOk : mrNo;
    }
    int showModal(QDialog &) override
    {
        ++m_count;
        m_lastText = QStringLiteral("(modal window)");
        return mrCancel;
    }
    QString chooseFile(const FileDialogRequest &) override { return {}; }

    int count() const { return m_count; }
    const QString &lastText() const { return m_lastText; }

private:
    int m_count = 0;
    QString m_lastText;
};

} // namespace BenchSupport
