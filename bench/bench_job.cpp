// Opening and closing an electrical job with 150 switchboards of 40 circuits, 400 rooms of 15
// appliances and a text library of 3,000 paragraphs.

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "platform/ClientDataSet.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

constexpr int Switchboards = 150;
constexpr int CircuitsEach = 40;
constexpr int Rooms = 400;
constexpr int AppliancesEach = 15;
constexpr int Chapters = 60;
constexpr int ParagraphsEach = 50; // 3,000 paragraphs, the two system ones among them

QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString sortKey(int n)
{
    return u"%1"_s.arg(n, 15, 10, QChar(u'0'));
}

void writeTable(Table table, int rows, const std::function<void(ClientDataSet &, int)> &fill)
{
    ClientDataSet data;
    data.setFieldDefs(PageTables::Fields(table));
    data.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
        data.Append();
        data.FieldByName(u"Sort"_s).setAsString(sortKey(r));
        fill(data, r);
        data.Post();
    }
    data.SaveToFile(PageTables::FilePath(table, Globals.DataDir, Globals.Job));
}

void writeElectricalJob()
{
    InitFolders(programFolder().path());
    QDir().mkpath(Globals.DataDir);
    SetJobContext(1, 42, u"Administrativní budova"_s);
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeElectricalJob();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
