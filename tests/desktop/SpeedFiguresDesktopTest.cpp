// The figures of what a technician waits for the most, taken in the real program driven by real X
// input over the data of a large installation (5,000 customers, 30,000 jobs, 1,500 small registers
// and one of 5,000 items of ten measurements): the plan of next inspections opening until it shows
// its rows, and a workbook of the large register read and imported ("Spustit import"), five times
// each. It checks no time: machines differ, and a busy one says nothing. It prints each run's
// time on the wall, the program's processor time over all its threads and the load of the machine,
// and is left out of the usual runs. Run it on a release build of the program:
//
//   cd build-test && QT_QPA_PLATFORM=xcb TESSORA_PROGRAM=$PWD/../build-bench/tessora ../tests/with-window-manager.sh
//   ./test_desktop --gtest_also_run_disabled_tests --gtest_filter='SpeedFiguresDesktopTest.*'
//
// (one command line).

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "platform/IniFile.h"

#include "desktop/DesktopDriver.h"
#include "support/DesktopInput.h"
#include "support/JobFixtures.h"

#include "../../bench/BenchInstallation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 5;
constexpr int Scale = 4;

// The processor time the process has spent so far over all its threads, in milliseconds.
double processorMs(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the program's name, which stands in parentheses: utime and stime are the
    // 12th and 13th of them.
    const QList<QByteArray> fields = line.sliced(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// What one run took: on the wall and in processor time, from just before the input that starts
// it (its xdotool included, a few milliseconds) until the probe sees the result.
struct Figure
{
    double wallMs = 0;
    double processorMs = 0;
    double load = 0;
};

class Stopwatch
{
public:
    explicit Stopwatch(qint64 pid) : m_pid(pid), m_processor(processorMs(pid)) { m_timer.start(); }
    Figure stop() const
    {
        return { double(m_timer.nsecsElapsed()) / 1e6, processorMs(m_pid) - m_processor, loadAverage() };
    }

private:
    qint64 m_pid;
    double m_processor;
    QElapsedTimer m_timer;
};

// Clicks the widget with the pointer already resting on it, so that what is timed starts with the
// button.
void clickResting(ProgramUnderTest &p, const QString &name)
{
    const QPoint at = p.waitForWidget(name).center();
    RunTool(u"xdotool"_s, { u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y()) });
}

void pressButton()
{
    RunTool(u"xdotool"_s, { u"click"_s, u"1"_s });
}

// Asks the probe again and again, a couple of milliseconds apart, until the condition holds: the
// driver's usual waits look every 50 ms, too coarse for a figure.
void waitClosely(ProgramUnderTest &p, const std::function<bool()> &condition, const QString &expected)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (!p.running() || waited.elapsed() > 60000)
            p.fail(expected, p.windowList());
        QThread::msleep(2);
    }
}

void print(const char *what, const std::vector<Figure> &figures)
{
    std::vector<double> walls;
    for (size_t i = 0; i < figures.size(); ++i) {
        std::printf("%s run %zu: %.0f ms on the wall, %.0f ms of processor time, load %.2f\n", what, i + 1,
            figures[i].wallMs, figures[i].processorMs, figures[i].load);
        walls.push_back(figures[i].wallMs);
    }
    std::sort(walls.begin(), walls.end());
    if (!walls.empty())
        std::printf("%s: median %.0f ms, slowest %.0f ms\n", what, walls[walls.size() / 2], walls.back());
    std::fflush(stdout);
}

} // namespace

TEST(SpeedFiguresDesktopTest, DISABLED_PlanAndRegisterWorkbookImportInTheRealProgram)
{
    if (const QString skip = DesktopTestSkipReason({ u"xdotool"_s }); !skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    if (qEnvironmentVariableIsEmpty("TESSORA_WM_DISPLAY"))
        GTEST_SKIP() << "runs only under tests/with-window-manager.sh";
    ProgramUnderTest p(u"SpeedFigures"_s);

    // The installation, with its large register as the job the program opens with, and a workbook
    // of that register's own lines.
    InitFolders(p.programDir());
    BenchSupport::writeInstallation(Scale);
    SkipIntroductionWindow(p.dataDir());
    IniFile settings(p.dataPath(DataLayout::SettingsFile));
    settings.WriteInteger(u"INIT"_s, u"Odberatel"_s, BenchSupport::InstallationLargestRegisterCustomer);
    settings.WriteInteger(u"INIT"_s, u"Akce"_s, BenchSupport::InstallationLargestRegisterJob);
    const int job = BenchSupport::InstallationLargestRegisterJob;
    SetJobContext(4, job, u"Akce %1"_s.arg(job));
    const QString workbook = p.outputDir() + u"/registr.xlsx"_s;
    BenchSupport::writeRegisterExchangeFiles(p.outputDir() + u"/registr.csv"_s, workbook);
    SetNoJobContext();

    const QString planTitle = u"xw Tessora - plán revizí"_s;
    const QString importTitle = u"xw Tessora - Import"_s;
    try {
        p.step(u"start"_s);
        p.start();
        const QString mainTitle = u"xw Tessora - Spotřebiče: Akce %1 [%2]"_s.arg(job).arg(JobNumberText(job));
        p.expectWindow(mainTitle, u"TFormMain"_s, 120000);
        const qint64 pid = p.processId();

        p.step(u"the plan opened five times"_s);
        std::vector<Figure> plan;
        for (int run = 0; run < Runs; ++run) {
            p.expectWindow(mainTitle, u"TFormMain"_s);
            clickResting(p, u"nxbPlan"_s);
            const Stopwatch watch(pid);
            pressButton();
            waitClosely(
                p, [&] { return p.activeTitle() == planTitle && p.widget(u"ng"_s).json.value(u"rows"_s).toInt() > 0; },
                u"the plan with its rows"_s);
            plan.push_back(watch.stop());
            RealInput::key(u"Escape"_s);
        }
        print("plan", plan);

        p.step(u"the register's workbook read and imported five times"_s);
        p.expectWindow(mainTitle, u"TFormMain"_s);
        const QString registerTitle = mainTitle;
        p.clickTo(u"nxbAkceOpen"_s, registerTitle, u"TForm9SpNar"_s);
        std::vector<Figure> import;
        for (int run = 0; run < Runs; ++run) {
            p.clickTo(u"nxbImport"_s, u"Import registru"_s, u"QFileDialog"_s);
            p.expectFocus(u"fileNameEdit"_s);
            RealInput::key(u"ctrl+a"_s);
            RealInput::type(workbook, 15);
            const Stopwatch reading(pid);
            PressKeysOnDisplay({ u"Return"_s });
            waitClosely(
                p,
                [&] {
                    return p.activeTitle() == importTitle && p.widget(u"nxbImport"_s).flag(u"enabled"_s)
                        && p.widget(u"lPoc"_s).text().toInt() > 0;
                },
                u"the workbook read into the import window"_s);
            const Figure read = reading.stop();
            clickResting(p, u"nxbImport"_s);
            const Stopwatch importing(pid);
            pressButton();
            waitClosely(p, [&] { return p.widget(u"nxbImport"_s).text() == u"DOKONČENO"_s; }, u"the import done"_s);
            const Figure imported = importing.stop();
            import.push_back({ read.wallMs + imported.wallMs, read.processorMs + imported.processorMs, imported.load });
            std::printf("import run %d: reading %.0f ms, import %.0f ms\n", run + 1, read.wallMs, imported.wallMs);
            p.clickTo(u"nxbZpet"_s, registerTitle, u"TForm9SpNar"_s);
        }
        print("workbook import", import);
    } catch (const DayFailure &failure) {
        FAIL() << failure.what();
    }
}
