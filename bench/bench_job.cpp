// Opening and closing an electrical job with 150 switchboards of 40 circuits, 400 rooms of 15
// appliances, 200 defects and a text library of 3,000 paragraphs (scale 1), and 4 and 16 times as
// many of each, and moving between its pages while it is open. The text library and the room
// library are the program's, not the job's: each scale has a program folder of its own, written
// when the first benchmark of the scale runs (all benchmarks of one scale run before the next).
// The times are also given per row of the job's tables and libraries ("per_row"), which stays the
// same at every scale while the work grows with the job and no faster.

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTables.h"
#include "editor/EditorPages.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "BenchSession.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::OpenJobSession;
using BenchSupport::programFolder;
const auto writeTable = BenchSupport::writePageTable;

constexpr int Switchboards = 150;
constexpr int CircuitsEach = 40;
constexpr int Rooms = 400;
constexpr int AppliancesEach = 15;
constexpr int LibraryRooms = 50;
constexpr int LibraryAppliancesEach = 10;
constexpr int Defects = 200;
constexpr int Chapters = 60;
constexpr int ParagraphsEach = 50; // 3,000 paragraphs, the two system ones among them
const QString JobName = u"Administrativní budova"_s;

constexpr int JobNumber = 42;

// The rows of the job's tables at a scale.
int rowsOf(int scale)
{
    return scale
        * (Switchboards * (1 + CircuitsEach) + Rooms * (1 + AppliancesEach)
            + LibraryRooms * (1 + LibraryAppliancesEach) + Defects + Chapters * (1 + ParagraphsEach));
}

void writeElectricalJob(int scale)
{
    SetJobContext(1, JobNumber, JobName);
    Globals.Job.DefectsChapter = 6;

    writeTable(Table::Rozv1, Switchboards * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(u"Rozvaděč R%1 - 2. podlaží"_s.arg(r + 1));
        d.FieldByName(u"Popis"_s).setAsString(u"Oceloplechová skříň, krytí IP 43, přívod CYKY 4x16"_s);
        d.FieldByName(u"Zavada"_s).setAsBoolean(r % 7 == 0);
    });
    writeTable(Table::Rozv2, Switchboards * CircuitsEach * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r / CircuitsEach + 1);
        d.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"Zásuvkový okruh kancelář %1"_s.arg(r));
        d.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        d.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200"_s);
        d.FieldByName(u"Zavada"_s).setAsInteger(r % 11 == 0);
    });
    writeTable(Table::Mist1, Rooms * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"Kancelář č. %1"_s.arg(r + 1));
        d.FieldByName(u"Prostredi"_s).setAsInteger(1);
    });
    writeTable(Table::Mist2, Rooms * AppliancesEach * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r / AppliancesEach + 1);
        d.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1 + r % 4);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Zásuvka 230 V"_s);
        d.FieldByName(u"IP"_s).setAsString(u"20"_s);
        d.FieldByName(u"Nx"_s).setAsInteger(1);
        d.FieldByName(u"P"_s).setAsInteger(100);
        d.FieldByName(u"Kategorie"_s).setAsString(u"MTSJ"_s.mid(r % 4, 1));
        d.FieldByName(u"OchNDN"_s).setAsFloat(0.4);
    });
    writeTable(Table::Mist1x, LibraryRooms * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"Vzorová místnost %1"_s.arg(r + 1));
    });
    writeTable(Table::Mist2x, LibraryRooms * LibraryAppliancesEach * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r / LibraryAppliancesEach + 1);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Svítidlo LED"_s);
    });
    writeTable(Table::Zav, Defects * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Misto"_s).setAsString(u"Rozvaděč R%1"_s.arg(r + 1));
        d.FieldByName(u"Text"_s).setAsString(u"Chybí kryt svorkovnice, živé části jsou přístupné dotyku."_s);
    });
    writeTable(Table::Texty1, Chapters * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloKapitoly"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevKapitoly"_s).setAsString(r == 0 ? u"SYSTÉM"_s : u"Kapitola %1"_s.arg(r));
    });
    writeTable(Table::Texty2, Chapters * ParagraphsEach * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloKapitoly"_s).setAsInteger(r / ParagraphsEach + 1);
        d.FieldByName(u"CisloOdstavce"_s).setAsInteger(r + 1);
        const QString name = r == 0 ? u"Systém - Vymezení"_s : (r == 1 ? u"Systém - Popis"_s : u"Odstavec %1"_s.arg(r));
        d.FieldByName(u"NazevOdstavce"_s).setAsString(name);
        d.FieldByName(u"t1"_s).setAsInteger(r % 2 ? 1 : 11);
    });
}

// The program folder of the benchmark's scale with the job open in it, as the job list makes it
// current; the folder of another scale is removed first.
int useJobOf(const benchmark::State &state)
{
    static std::unique_ptr<QTemporaryDir> folder;
    static int written = 0;
    const int scale = int(state.range(0));
    if (!folder || written != scale) {
        folder.reset();
        folder = std::make_unique<QTemporaryDir>();
        written = scale;
        InitFolders(folder->path());
        QDir().mkpath(Globals.DataDir);
        writeElectricalJob(scale);
        BenchSupport::writeJobLists(u"Stavební bytové družstvo"_s, { { JobNumber, 1, JobName } });
    }
    SetJobContext(1, JobNumber, JobName);
    Globals.Job.DefectsChapter = 6;
    return scale;
}

void reportPerRow(benchmark::State &state, int scale)
{
    BenchSupport::ReportTimePerItem(state, rowsOf(scale), "per_row");
}

// Arguments: the scale, then the two pages to move between, one move per iteration; the counters
// give the mean time of each direction apart, in milliseconds. A move shows one page and does
// not grow with the job.
void BM_PageMove(benchmark::State &state)
{
    useJobOf(state);
    const std::array<int, 2> pages = { int(state.range(1)), int(state.range(2)) };
    OpenJobSession session(JobNumber);
    if (!session.opened() || !session.movePage(pages[0])) {
        state.SkipWithError("the job did not open at its first page");
        return;
    }
    std::array<qint64, 2> nanoseconds = {};
    std::array<int, 2> moves = {};
    int target = 1;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool moved = session.movePage(pages[target]);
        nanoseconds[target] += clock.nsecsElapsed();
        ++moves[target];
        if (!moved) {
            state.SkipWithError("the page window did not come up within five seconds");
            break;
        }
        target = 1 - target;
    }
    if (session.dialogs().count() > 0 && !state.error_occurred()) {
        const std::string message = u"a message came up: %1"_s.arg(session.dialogs().lastText()).toStdString();
        state.SkipWithError(message.c_str());
    }
    for (int i = 0; i < 2; ++i) {
        if (moves[i] > 0)
            state.counters[u"to_page_%1_ms"_s.arg(pages[i]).toStdString()] = double(nanoseconds[i]) / moves[i] / 1e6;
    }
}

// The job's document: every page table and the text library loaded, the details following their
// masters.
void BM_OpenElectricalJob(benchmark::State &state)
{
    const int scale = useJobOf(state);
    for (auto _ : state) {
        auto db = std::make_unique<TFormDB>();
        benchmark::DoNotOptimize(db->cdsRozv2->RecordCount());
        state.PauseTiming();
        if (db->HasUnreadableTable())
            state.SkipWithError("a table of the job was not read");
        db->NoSave = true;
        db.reset();
        state.ResumeTiming();
    }
    reportPerRow(state, scale);
}

// A double click in the job list up to the title page shown: the main window, the job's
// document and the title page, as the technician waits for them.
void BM_OpenElectricalJobToItsTitlePage(benchmark::State &state)
{
    const int scale = useJobOf(state);
    for (auto _ : state) {
        auto session = std::make_unique<OpenJobSession>(JobNumber);
        state.PauseTiming();
        if (!session->opened())
            state.SkipWithError("the title page did not come up within five seconds");
        else if (session->dialogs().count() > 0)
            state.SkipWithError(u"a message came up: %1"_s.arg(session->dialogs().lastText()).toStdString().c_str());
        session.reset(); // closes the job, which writes its tables
        state.ResumeTiming();
    }
    reportPerRow(state, scale);
}

void BM_CloseElectricalJob(benchmark::State &state)
{
    const int scale = useJobOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<TFormDB>();
        state.ResumeTiming();
        db.reset(); // writes the job's tables and both libraries
    }
    reportPerRow(state, scale);
}

void registerScale(std::int64_t scale)
{
    const auto add = [scale](const char *name, void (*function)(benchmark::State &)) {
        return benchmark::RegisterBenchmark(name, function)->Arg(scale)->ArgName("scale")->Unit(benchmark::kMillisecond);
    };
    add("BM_OpenElectricalJob", BM_OpenElectricalJob);
    add("BM_OpenElectricalJobToItsTitlePage", BM_OpenElectricalJobToItsTitlePage)
        ->Iterations(BenchSupport::Iterations(3));
    add("BM_CloseElectricalJob", BM_CloseElectricalJob);
    // Two text pages (Vymezení, Popis), then the title page and the first text page.
    benchmark::RegisterBenchmark("BM_PageMove", BM_PageMove)
        ->Args({ scale, 1, 2 })
        ->Args({ scale, 0, 1 })
        ->ArgNames({ "scale", "from", "to" })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    for (const std::int64_t scale : BenchSupport::BenchSizes(1))
        registerScale(scale);
    return BenchSupport::RunBenchmarks(argc, argv);
}
