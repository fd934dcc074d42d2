// Building and paginating the print stream of an electrical job with 150 switchboards of 40
// circuits, 400 rooms of 15 appliances, 200 defects and four text pages, as the print window does
// when it opens the report and whenever the document changes.

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "core/PageTextFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"
#include "print/FormTiskD.h"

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
constexpr int Defects = 200;
constexpr int PageLines = 150;

QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}

void writeTable(Table table, int rows, const std::function<void(ClientDataSet &, int)> &fill)
{
    ClientDataSet data;
    data.setFieldDefs(PageTables::Fields(table));
    data.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
        data.Append();
        data.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(r, 15, 10, QChar(u'0')));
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

    // Boards "A1 …" to "A150 …" and rooms "A1-…" tie each room to a board in room print mode 2.
    writeTable(Table::Rozv1, Switchboards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(u"A%1 - 2. podlaží"_s.arg(r + 1));
        d.FieldByName(u"Popis"_s)
            .setAsString(
                u"Oceloplechová skříň, krytí IP 43, přívod CYKY 4x16, hlavní vypínač 63 A, přepěťová ochrana typ 2"_s);
    });
    writeTable(Table::Rozv2, Switchboards * CircuitsEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r / CircuitsEach + 1);
        d.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"Zásuvkový okruh kancelář %1"_s.arg(r));
        d.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        d.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200"_s);
    });
    writeTable(Table::Mist1, Rooms, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"A%1-kancelář %2"_s.arg(r % Switchboards + 1).arg(r + 1));
        d.FieldByName(u"MernaJednotka"_s).setAsString(u"Ohm"_s);
    });
    writeTable(Table::Mist2, Rooms * AppliancesEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r / AppliancesEach + 1);
        d.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1 + r % 4);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Zásuvka 230 V"_s);
        d.FieldByName(u"IP"_s).setAsString(u"20"_s);
        d.FieldByName(u"Nx"_s).setAsInteger(1);
        d.FieldByName(u"P"_s).setAsInteger(100);
        d.FieldByName(u"OchNDN"_s).setAsFloat(0.4);
    });
    writeTable(Table::Zav, Defects, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Misto"_s).setAsString(u"Rozvaděč A%1"_s.arg(r + 1));
        d.FieldByName(u"Norma"_s).setAsString(u"ČSN 33 2000-4-41"_s);
        d.FieldByName(u"Clanek"_s).setAsString(u"411.3.2"_s);
        d.FieldByName(u"Text"_s).setAsString(
            u"Chybí kryt svorkovnice, živé části jsou přístupné dotyku. Kryt doplnit a zajistit proti "
            u"neoprávněnému otevření, svorky dotáhnout."_s);
    });
    QStringList lines;
    for (int i = 0; i < PageLines; ++i)
        lines.append(
            u"Řádek %1 textu stránky s \x02tučným\x02 slovem a dost dlouhým pokračováním, které se zalomí."_s.arg(i));
    for (const int page : { 1, 2, 5, 7 })
        WritePageText(PageTextFile(page), PageText::fromLines(lines));
    // The job opens with the text library's system texts in place.
    for (const int which : { 1, 2 })
        WritePageText(SystemTextFile(which), PageText::fromLines({ u"Systémový text"_s }));
}

void BM_BuildAndPaginateReport(benchmark::State &state)
{
    IniFile(CurrentJobInitFile()).WriteInteger(u"eMist"_s, u"TiskRezim"_s, int(state.range(0)));
    TFormDB db;
    db.NoSave = true;
    PrintStreamSource source;
    source.job = Globals.Job;
    source.jobSettingsFile = CurrentJobInitFile();
    source.cdsRozv1 = db.cdsRozv1;
    source.cdsRozv2 = db.cdsRozv2;
    source.cdsMist1 = db.cdsMist1;
    source.cdsMist2 = db.cdsMist2;
    source.cdsZav = db.cdsZav;
    const QStringList history = { u"0"_s, u"6"_s, u"104"_s };

    TFormTiskD data;
    for (auto _ : state) {
        data.BuildPrintStream(ReportSubMode::Report, source, history);
        benchmark::DoNotOptimize(data.PageCount());
    }
    state.counters["rows"] = data.RowCount();
    state.counters["pages"] = data.PageCount();
}

} // namespace

// Room print mode 1 (boards, then rooms) and 2 (rooms under their boards).
BENCHMARK(BM_BuildAndPaginateReport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
