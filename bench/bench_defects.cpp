// The defects page and the machine pages of large jobs: an electrical job with 150 switchboards of
// 4,000 circuits, 800 rooms of 8,000 appliances and 100 defects, every fourth row of each marked as
// a defect, a machines job of 250 measured and 250 checked items, and a catalogue of 500 norms with
// 10,000 defects (scale 1), and 4 and 16 times as many of each. Opening each page, the automatic
// defect list over all marked rows and a catalogue search. The catalogue is the program's: each
// scale has a program folder of its own, written when its first benchmark runs (the benchmarks of
// one scale run before the next). The time per row the benchmark works through is "per_item".

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "editor/Form6zav.h"
#include "editor/Form8stroj.h"
#include "editor/NormsCatalogue.h"
#include "platform/ClientDataSet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::sortKey;
const auto writeTable = BenchSupport::writePageTable;

constexpr int Switchboards = 150;
constexpr int Circuits = 4000;
constexpr int Rooms = 800;
constexpr int Appliances = 8000;
constexpr int JobDefects = 100;
constexpr int MachineItems = 250;
constexpr int Norms = 500;
constexpr int CatalogueDefects = 10000;
constexpr int ElectricalJob = 42;
constexpr int MachinesJob = 43;

bool marked(int r)
{
    return r % 4 == 0;
}

// Every fourth row of the four tables.
int markedRows(int scale)
{
    const auto marks = [](int rows) { return (rows + 3) / 4; };
    return marks(Switchboards * scale) + marks(Circuits * scale) + marks(Rooms * scale) + marks(Appliances * scale);
}

void writeElectricalJob(int scale)
{
    SetJobContext(1, ElectricalJob, u"Nemocnice"_s);
    Globals.Job.DefectsChapter = 6;
    const int switchboards = Switchboards * scale;
    const int rooms = Rooms * scale;
    writeTable(Table::Rozv1, switchboards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(r % 10 ? u"Rozvaděč R%1"_s.arg(r + 1) : QString());
        d.FieldByName(u"Zavada"_s).setAsBoolean(marked(r));
    });
    writeTable(Table::Rozv2, Circuits * scale, [switchboards](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r % switchboards + 1);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(r % 10 ? u"Zásuvky kancelář %1"_s.arg(r) : QString());
        d.FieldByName(u"Zavada"_s).setAsInteger(marked(r));
    });
    writeTable(Table::Mist1, rooms, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"Pokoj č. %1"_s.arg(r + 1));
        d.FieldByName(u"Zavada"_s).setAsBoolean(marked(r));
    });
    writeTable(Table::Mist2, Appliances * scale, [rooms](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r % rooms + 1);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Zásuvka 230 V"_s);
        d.FieldByName(u"Zavada"_s).setAsInteger(marked(r));
    });
    writeTable(Table::Zav, JobDefects * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Misto"_s).setAsString(u"Rozvaděč R%1"_s.arg(r + 1));
        d.FieldByName(u"Text"_s).setAsString(u"Chybí kryt svorkovnice, živé části jsou přístupné dotyku."_s);
    });
}

void writeMachinesJob(int scale)
{
    SetJobContext(3, MachinesJob, u"Lis"_s);
    Globals.Job.DefectsChapter = 3;
    writeTable(Table::Mereni, MachineItems * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Polozka"_s).setAsString(u"Izolační odpor motoru M%1"_s.arg(r + 1));
        d.FieldByName(u"Hodnota"_s).setAsString(u"> 200"_s);
        d.FieldByName(u"Jednotka"_s).setAsString(u"MΩ"_s);
    });
    writeTable(Table::Kontroly, MachineItems * scale, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Polozka"_s).setAsString(u"Kryty a zábrany stroje %1"_s.arg(r + 1));
        d.FieldByName(u"Hodnota"_s).setAsString(u"vyhovuje"_s);
    });
}

void writeCatalogue(int scale)
{
    NormsCatalogue catalogue;
    catalogue.Load(Globals.DataDir);
    ClientDataSet &norms = *catalogue.cdsZav1;
    const int normCount = Norms * scale;
    for (int n = 0; n < normCount; ++n) {
        norms.Append();
        norms.FieldByName(u"Norma"_s).setAsString(u"ČSN 33 %1"_s.arg(2000 + n));
        norms.FieldByName(u"Popis"_s).setAsString(u"Elektrické instalace nízkého napětí, část %1"_s.arg(n));
        norms.FieldByName(u"Sort"_s).setAsString(sortKey(n));
        for (int t = 1; t <= 8; ++t)
            norms.FieldByName(u"t"_s + QString::number(t)).setAsInteger(t + (n % 3 + 1 == t ? 0 : 10));
        norms.Post();
    }
    ClientDataSet &defects = *catalogue.cdsZav2;
    defects.setFiltered(false);
    for (int d = 0; d < CatalogueDefects * scale; ++d) {
        defects.Append();
        defects.FieldByName(u"CisloNormy"_s).setAsInteger(d % normCount + 1);
        defects.FieldByName(u"Popis"_s).setAsString(u"Závada číslo %1"_s.arg(d));
        defects.FieldByName(u"Text"_s).setAsString(
            u"Ochranný vodič není spojen s přípojnicí PE, izolační odpor obvodu %1 je nižší než požadovaná "
            u"hodnota a vodiče nejsou označeny podle normy. Je třeba provést nápravu."_s.arg(d));
        defects.FieldByName(u"Clanek"_s).setAsString(u"411.3.%1"_s.arg(d % 9));
        defects.FieldByName(u"Sort"_s).setAsString(sortKey(d));
        defects.Post();
    }
    catalogue.Save();
}

// The program folder of a scale with both jobs and the catalogue, and the jobs' data modules as
// open jobs hold them; a new scale removes the folder and modules of the previous one.
struct ScaleData
{
    explicit ScaleData(int scale)
    {
        InitFolders(folder.path());
        BenchSupport::writeSystemTexts();
        writeElectricalJob(scale);
        writeMachinesJob(scale);
        writeCatalogue(scale);
    }
    ~ScaleData() { FormDB = nullptr; }
    QTemporaryDir folder;
    std::unique_ptr<TFormDB> electrical;
    std::unique_ptr<TFormDB> machines;
};

ScaleData &scaleData(const benchmark::State &state)
{
    static std::unique_ptr<ScaleData> data;
    static int written = 0;
    const int scale = int(state.range(0));
    if (!data || written != scale) {
        data.reset();
        data = std::make_unique<ScaleData>(scale);
        written = scale;
    }
    return *data;
}

// A job's data module of the benchmark's scale, as an open job holds it; made once a scale.
TFormDB &jobModule(const benchmark::State &state, std::unique_ptr<TFormDB> ScaleData::*module, int typAkce, int number,
    const QString &name, int defectsChapter)
{
    ScaleData &data = scaleData(state);
    SetJobContext(typAkce, number, name);
    Globals.Job.DefectsChapter = defectsChapter;
    std::unique_ptr<TFormDB> &db = data.*module;
    if (!db) {
        db = std::make_unique<TFormDB>();
        db->NoSave = true;
    }
    FormDB = db.get();
    return *db;
}

TFormDB &electricalJob(const benchmark::State &state)
{
    return jobModule(state, &ScaleData::electrical, 1, ElectricalJob, u"Nemocnice"_s, 6);
}

TFormDB &machinesJob(const benchmark::State &state)
{
    return jobModule(state, &ScaleData::machines, 3, MachinesJob, u"Lis"_s, 3);
}

// Argument: the scale.
void BM_OpenDefectsPage(benchmark::State &state)
{
    const TFormDB &db = electricalJob(state);
    BenchSupport::AnsweringDialogs dialogs;
    setDialogHandler(&dialogs);
    for (auto _ : state) {
        auto page = std::make_unique<TForm6zav>();
        page->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        page->NoSave = true;
        page.reset();
        state.ResumeTiming();
    }
    setDialogHandler(nullptr);
    if (dialogs.count() > 0)
        state.SkipWithError(dialogs.lastText().toStdString().c_str());
    BenchSupport::ReportTimePerItem(state, db.cdsZav->RecordCount());
}

// Arguments: the scale and the page (1 measurements, 2 checks).
void BM_OpenMachinePage(benchmark::State &state)
{
    const TFormDB &db = machinesJob(state);
    BenchSupport::AnsweringDialogs dialogs;
    setDialogHandler(&dialogs);
    for (auto _ : state) {
        auto page = std::make_unique<TForm8stroj>();
        page->OpenMachinePage(int(state.range(1)));
        page->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    setDialogHandler(nullptr);
    if (dialogs.count() > 0)
        state.SkipWithError(dialogs.lastText().toStdString().c_str());
    BenchSupport::ReportTimePerItem(state, (state.range(1) == 2 ? db.cdsKontroly : db.cdsMereni)->RecordCount());
}

// Argument: the scale. The time per marked row is "per_item".
void BM_DefectsWizard(benchmark::State &state)
{
    TFormDB &db = electricalJob(state);
    TForm6zav page;
    page.NoSave = true;
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        db.cdsZav->EmptyDataSet();
        state.ResumeTiming();
        page.BuildDefectsFromElectroFlags();
    }
    state.counters["defects"] = db.cdsZav->RecordCount();
    BenchSupport::ReportTimePerItem(state, markedRows(int(state.range(0))));
}

// Arguments: the scale and the text searched for. The time per defect of the catalogue is
// "per_item".
void BM_CatalogueSearch(benchmark::State &state)
{
    static const QString texts[] = { u"izolační odpor obvodu 77"_s, u"PŘÍPOJNICÍ"_s, u"zemnič"_s, {} };
    scaleData(state);
    const QString &text = texts[state.range(1)];
    NormsCatalogue catalogue;
    catalogue.Load(Globals.DataDir);
    catalogue.FilterNormsByReportType(u"E"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue.SearchCatalogue(text));
    state.counters["matches"] = catalogue.searchMatchCount();
    state.SetLabel(text.isEmpty() ? std::string("(end of a search)") : text.toStdString());
    BenchSupport::ReportTimePerItem(state, CatalogueDefects * double(state.range(0)));
}

void registerScale(std::int64_t scale)
{
    const auto add = [](const char *name, void (*function)(benchmark::State &)) {
        return benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    };
    add("BM_OpenDefectsPage", BM_OpenDefectsPage)->Arg(scale)->ArgName("scale");
    add("BM_OpenMachinePage", BM_OpenMachinePage)->Args({ scale, 1 })->Args({ scale, 2 })->ArgNames({ "scale", "page" });
    add("BM_DefectsWizard", BM_DefectsWizard)->Arg(scale)->ArgName("scale");
    add("BM_CatalogueSearch", BM_CatalogueSearch)->ArgsProduct({ { scale }, { 0, 1, 2, 3 } })->ArgNames({ "scale", "text" });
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
