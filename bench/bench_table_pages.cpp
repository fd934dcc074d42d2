// Opening the table pages of a large job from its title page: the switchboards page with 150
// switchboards and 4,000 circuits, the rooms page with 800 rooms and 8,000 appliances (both of one
// electrical job), and the lightning-protection page with 150 objects and 4,000 electrodes, and 4
// and 16 times as many rows (a job of its own for each kind and scale). Each iteration is one move
// as the user sees it: the request, the page window built and shown with its tables, the page left
// freed. Target: under 200 ms each at scale 1. The time per row of the page's two tables is
// "per_row".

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
#include <vector>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::OpenJobSession;
using BenchSupport::programFolder;
const auto writeTable = BenchSupport::writePageTable;

// The jobs of a scale: 101, 104 and 116 electrical, 201, 204 and 216 lightning protection.
constexpr int ElectricalJobs = 100;
constexpr int LightningJobs = 200;
constexpr int Switchboards = 150;
constexpr int Circuits = 4000;
constexpr int Rooms = 800;
constexpr int Appliances = 8000;
constexpr int Objects = 150;
constexpr int Electrodes = 4000;

// The rows of the page's two tables.
int rowsOf(int kind, int page, int scale)
{
    if (kind == LightningJobs)
        return (Objects + Electrodes) * scale;
    return (page == 3 ? Switchboards + Circuits : Rooms + Appliances) * scale;
}

void writeElectricalJob(int scale)
{
    SetJobContext(1, ElectricalJobs + scale, u"Nemocnice"_s);
    const int switchboards = Switchboards * scale;
    const int rooms = Rooms * scale;
    writeTable(Table::Rozv1, switchboards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(u"R%1 - pavilon %2"_s.arg(r + 1).arg(r % 9));
        d.FieldByName(u"Popis"_s).setAsString(u"Oceloplechová skříň\r\nIP 43\r\npřívod CYKY 4x16"_s);
        d.FieldByName(u"Zavada"_s).setAsBoolean(r % 7 == 0);
    });
    writeTable(Table::Rozv2, Circuits * scale, [switchboards](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r % switchboards + 1);
        d.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"zásuvky pokoj %1"_s.arg(r));
        d.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        d.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200           0,42"_s);
        d.FieldByName(u"Zavada"_s).setAsInteger(r % 11 == 0);
    });
    writeTable(Table::Mist1, rooms, [switchboards](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"R%1 - pokoj %2"_s.arg(r % switchboards + 1).arg(r));
        d.FieldByName(u"MernaJednotka"_s).setAsString(u"Ohm"_s);
    });
    writeTable(Table::Mist2, Appliances * scale, [rooms](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r % rooms + 1);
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

void writeLightningJob(int scale)
{
    SetJobContext(2, LightningJobs + scale, u"Sklady"_s);
    const int objects = Objects * scale;
    writeTable(Table::Mer1, objects, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloObjektu"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevObjektu"_s).setAsString(u"Sklad %1"_s.arg(r + 1));
        d.FieldByName(u"PocetJimacu"_s).setAsInteger(4);
        d.FieldByName(u"PocetSvodu"_s).setAsInteger(6);
        d.FieldByName(u"MatPrurez1"_s).setAsString(u"FeZn 8 mm"_s);
        d.FieldByName(u"Namereno"_s).setAsFloat(2.5);
    });
    writeTable(Table::Mer2, Electrodes * scale, [objects](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloObjektu"_s).setAsInteger(r % objects + 1);
        d.FieldByName(u"Zemnic"_s).setAsString(u"Z%1"_s.arg(r));
        d.FieldByName(u"Odpor"_s).setAsFloat(4.5);
        d.FieldByName(u"Zavada"_s).setAsInteger(0);
    });
}

// Arguments: the kind of job (its first number), the table page and the scale. Each iteration
// opens the table page from the title page; the way back is not timed.
void BM_OpenTablePage(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int page = int(state.range(1));
    const int scale = int(state.range(2));
    OpenJobSession session(kind + scale);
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
    BenchSupport::ReportTimePerItem(state, rowsOf(kind, page, scale), "per_row");
}

// Switchboards and circuits, rooms and appliances of the electrical job; objects and electrodes
// of the lightning-protection job.
void tablePages(benchmark::internal::Benchmark *runs)
{
    for (const std::int64_t scale : BenchSupport::BenchSizes(1))
        runs->Args({ ElectricalJobs, 3, scale })->Args({ ElectricalJobs, 4, scale })->Args({ LightningJobs, 3, scale });
}

} // namespace

BENCHMARK(BM_OpenTablePage)
    ->Apply(tablePages)
    ->ArgNames({ "job", "page", "scale" })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    InitFolders(programFolder().path());
    BenchSupport::writeSystemTexts();
    std::vector<BenchSupport::BenchJob> jobs;
    for (const std::int64_t scale : BenchSupport::BenchSizes(1)) {
        writeElectricalJob(int(scale));
        writeLightningJob(int(scale));
        jobs.push_back({ ElectricalJobs + int(scale), 1, u"Nemocnice"_s });
        jobs.push_back({ LightningJobs + int(scale), 2, u"Sklady"_s });
    }
    SetNoJobContext();
    BenchSupport::writeJobLists(u"Krajská nemocnice"_s, jobs);
    return BenchSupport::RunBenchmarks(argc, argv);
}
