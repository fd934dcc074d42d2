// Opening the table pages of a large job from its title page: the switchboards page with 150
// switchboards and 4,000 circuits, the rooms page with 800 rooms and 8,000 appliances (both of one
// electrical job), and the lightning-protection page with 150 objects and 4,000 electrodes. Each
// iteration is one move as the user sees it: the request, the page window built and shown with
// its tables, the page left freed. Target: under 200 ms each.

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "BenchSession.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::OpenJobSession;
using BenchSupport::programFolder;
const auto writeTable = BenchSupport::writePageTable;

constexpr int ElectricalJob = 1;
constexpr int LightningJob = 2;
constexpr int Switchboards = 150;
constexpr int Circuits = 4000;
constexpr int Rooms = 800;
constexpr int Appliances = 8000;
constexpr int Objects = 150;
constexpr int Electrodes = 4000;

void writeElectricalJob()
{
    SetJobContext(1, ElectricalJob, u"Nemocnice"_s);
    writeTable(Table::Rozv1, Switchboards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(u"R%1 - pavilon %2"_s.arg(r + 1).arg(r % 9));
        d.FieldByName(u"Popis"_s).setAsString(u"Oceloplechová skříň\r\nIP 43\r\npřívod CYKY 4x16"_s);
        d.FieldByName(u"Zavada"_s).setAsBoolean(r % 7 == 0);
    });
    writeTable(Table::Rozv2, Circuits, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r % Switchboards + 1);
        d.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"zásuvky pokoj %1"_s.arg(r));
        d.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        d.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200           0,42"_s);
        d.FieldByName(u"Zavada"_s).setAsInteger(r % 11 == 0);
    });
    writeTable(Table::Mist1, Rooms, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"R%1 - pokoj %2"_s.arg(r % Switchboards + 1).arg(r));
        d.FieldByName(u"MernaJednotka"_s).setAsString(u"Ohm"_s);
    });
    writeTable(Table::Mist2, Appliances, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r % Rooms + 1);
        d.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1 + r % 4);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"zásuvka 250V/10-16A"_s);
        d.FieldByName(u"IP"_s).setAsString(u"20"_s);
        d.FieldByName(u"Nx"_s).setAsInteger(1);
        d.FieldByName(u"P"_s).setAsInteger(2300);
        d.FieldByName(u"Kategorie"_s).setAsString(u"jiná"_s);
        d.FieldByName(u"OchNDN"_s).setAsFloat(0.35);
        d.FieldByName(u"Zavada"_s).setAsInteger(0);
    });
}

void writeLightningJob()
{
    SetJobContext(2, LightningJob, u"Sklady"_s);
    writeTable(Table::Mer1, Objects, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloObjektu"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevObjektu"_s).setAsString(u"Sklad %1"_s.arg(r + 1));
        d.FieldByName(u"PocetJimacu"_s).setAsInteger(4);
        d.FieldByName(u"PocetSvodu"_s).setAsInteger(6);
        d.FieldByName(u"MatPrurez1"_s).setAsString(u"FeZn 8 mm"_s);
        d.FieldByName(u"Namereno"_s).setAsFloat(2.5);
    });
    writeTable(Table::Mer2, Electrodes, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloObjektu"_s).setAsInteger(r % Objects + 1);
        d.FieldByName(u"Zemnic"_s).setAsString(u"Z%1"_s.arg(r));
        d.FieldByName(u"Odpor"_s).setAsFloat(4.5);
        d.FieldByName(u"Zavada"_s).setAsInteger(0);
    });
}

// Arguments: the job and the table page. Each iteration opens the table page from the title page;
// the way back is not timed.
void BM_OpenTablePage(benchmark::State &state)
{
    const int job = int(state.range(0));
    const int page = int(state.range(1));
    OpenJobSession session(job);
    if (!session.opened()) {
        state.SkipWithError("the job did not open at its title page");
        return;
    }
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool shown = session.movePage(page);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!shown || !session.movePage(0)) {
            state.SkipWithError("the page window did not come up within five seconds");
            break;
        }
    }
    if (session.dialogs().count() > 0 && !state.error_occurred()) {
        const std::string message = u"a message came up: %1"_s.arg(session.dialogs().lastText()).toStdString();
        state.SkipWithError(message.c_str());
    }
}

} // namespace

// Switchboards and circuits, rooms and appliances of the electrical job; objects and electrodes
// of the lightning-protection job.
BENCHMARK(BM_OpenTablePage)
    ->Args({ ElectricalJob, 3 })
    ->Args({ ElectricalJob, 4 })
    ->Args({ LightningJob, 3 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitFolders(programFolder().path());
    BenchSupport::writeSystemTexts();
    writeElectricalJob();
    writeLightningJob();
    SetNoJobContext();
    BenchSupport::writeJobLists(
        u"Krajská nemocnice"_s, { { ElectricalJob, 1, u"Nemocnice"_s }, { LightningJob, 2, u"Sklady"_s } });
    return BenchSupport::RunBenchmarks(argc, argv);
}
