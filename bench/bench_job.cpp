// Opening and closing an electrical job with 150 switchboards of 40 circuits, 400 rooms of 15
// appliances and a text library of 3,000 paragraphs, and moving between its pages while it is open.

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
constexpr int Chapters = 60;
constexpr int ParagraphsEach = 50; // 3,000 paragraphs, the two system ones among them
constexpr int JobNumber = 42;
const QString JobName = u"Administrativní budova"_s;

void writeElectricalJob()
{
    InitFolders(programFolder().path());
    QDir().mkpath(Globals.DataDir);
    SetJobContext(1, JobNumber, JobName);
    Globals.Job.DefectsChapter = 6;

    writeTable(Table::Rozv1, Switchboards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(u"Rozvaděč R%1 - 2. podlaží"_s.arg(r + 1));
        d.FieldByName(u"Popis"_s).setAsString(u"Oceloplechová skříň, krytí IP 43, přívod CYKY 4x16"_s);
        d.FieldByName(u"Zavada"_s).setAsBoolean(r % 7 == 0);
    });
    writeTable(Table::Rozv2, Switchboards * CircuitsEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r / CircuitsEach + 1);
        d.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"Zásuvkový okruh kancelář %1"_s.arg(r));
        d.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        d.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200"_s);
        d.FieldByName(u"Zavada"_s).setAsInteger(r % 11 == 0);
    });
    writeTable(Table::Mist1, Rooms, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"Kancelář č. %1"_s.arg(r + 1));
        d.FieldByName(u"Prostredi"_s).setAsInteger(1);
    });
    writeTable(Table::Mist2, Rooms * AppliancesEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r / AppliancesEach + 1);
        d.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1 + r % 4);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Zásuvka 230 V"_s);
        d.FieldByName(u"IP"_s).setAsString(u"20"_s);
        d.FieldByName(u"Nx"_s).setAsInteger(1);
        d.FieldByName(u"P"_s).setAsInteger(100);
        d.FieldByName(u"Kategorie"_s).setAsString(u"MTSJ"_s.mid(r % 4, 1));
        d.FieldByName(u"OchNDN"_s).setAsFloat(0.4);
    });
    writeTable(Table::Mist1x, 50, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"Vzorová místnost %1"_s.arg(r + 1));
    });
    writeTable(Table::Mist2x, 500, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r / 10 + 1);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Svítidlo LED"_s);
    });
    writeTable(Table::Zav, 200, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Misto"_s).setAsString(u"Rozvaděč R%1"_s.arg(r + 1));
        d.FieldByName(u"Text"_s).setAsString(u"Chybí kryt svorkovnice, živé části jsou přístupné dotyku."_s);
    });
    writeTable(Table::Texty1, Chapters, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloKapitoly"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevKapitoly"_s).setAsString(r == 0 ? u"SYSTÉM"_s : u"Kapitola %1"_s.arg(r));
    });
    writeTable(Table::Texty2, Chapters * ParagraphsEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloKapitoly"_s).setAsInteger(r / ParagraphsEach + 1);
        d.FieldByName(u"CisloOdstavce"_s).setAsInteger(r + 1);
        const QString name = r == 0 ? u"Systém - Vymezení"_s : (r == 1 ? u"Systém - Popis"_s : u"Odstavec %1"_s.arg(r));
        d.FieldByName(u"NazevOdstavce"_s).setAsString(name);
        d.FieldByName(u"t1"_s).setAsInteger(r % 2 ? 1 : 11);
    });
}

// Moves back and forth between the two pages given as arguments, one move per iteration; the
// counters give the mean time of each direction apart, in milliseconds.
void BM_PageMove(benchmark::State &state)
{
    const std::array<int, 2> pages = { int(state.range(0)), int(state.range(1)) };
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

void BM_OpenElectricalJob(benchmark::State &state)
{
    for (auto _ : state) {
        auto db = std::make_unique<TFormDB>();
        benchmark::DoNotOptimize(db->cdsRozv2->RecordCount());
        state.PauseTiming();
        db->NoSave = true;
        db.reset();
        state.ResumeTiming();
    }
}

void BM_CloseElectricalJob(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<TFormDB>();
        state.ResumeTiming();
        db.reset(); // writes the job's tables and both libraries
    }
}

} // namespace

BENCHMARK(BM_OpenElectricalJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseElectricalJob)->Unit(benchmark::kMillisecond);
// Two text pages (Vymezení, Popis), then the title page and the first text page.
BENCHMARK(BM_PageMove)->Args({ 1, 2 })->Args({ 0, 1 })->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeElectricalJob();
    BenchSupport::writeJobLists(u"Stavební bytové družstvo"_s, { { JobNumber, 1, JobName } });
    return BenchSupport::RunBenchmarks(argc, argv);
}
