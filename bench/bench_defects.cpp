// The defects page and the machine pages of large jobs: an electrical job with 150 switchboards of
// 4,000 circuits and 800 rooms of 8,000 appliances, every fourth row of each marked as a defect,
// a machines job, and a catalogue of 500 norms with 10,000 defects. Opening each page, the
// automatic defect list over all marked rows and a catalogue search.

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

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::programFolder;
using BenchSupport::sortKey;
const auto writeTable = BenchSupport::writePageTable;

constexpr int Switchboards = 150;
constexpr int Circuits = 4000;
constexpr int Rooms = 800;
constexpr int Appliances = 8000;
constexpr int Norms = 500;
constexpr int CatalogueDefects = 10000;
constexpr int ElectricalJob = 42;
constexpr int MachinesJob = 43;

bool marked(int r)
{
    return r % 4 == 0;
}

void writeElectricalJob()
{
    SetJobContext(1, ElectricalJob, u"Nemocnice"_s);
    writeTable(Table::Rozv1, Switchboards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(r % 10 ? u"Rozvaděč R%1"_s.arg(r + 1) : QString());
        d.FieldByName(u"Zavada"_s).setAsBoolean(marked(r));
    });
    writeTable(Table::Rozv2, Circuits, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r % Switchboards + 1);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(r % 10 ? u"Zásuvky kancelář %1"_s.arg(r) : QString());
        d.FieldByName(u"Zavada"_s).setAsInteger(marked(r));
    });
    writeTable(Table::Mist1, Rooms, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"Pokoj č. %1"_s.arg(r + 1));
        d.FieldByName(u"Zavada"_s).setAsBoolean(marked(r));
    });
    writeTable(Table::Mist2, Appliances, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r % Rooms + 1);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Zásuvka 230 V"_s);
        d.FieldByName(u"Zavada"_s).setAsInteger(marked(r));
    });
    writeTable(Table::Zav, 100, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Misto"_s).setAsString(u"Rozvaděč R%1"_s.arg(r + 1));
        d.FieldByName(u"Text"_s).setAsString(u"Chybí kryt svorkovnice, živé části jsou přístupné dotyku."_s);
    });
}

void writeCatalogue()
{
    NormsCatalogue catalogue;
    catalogue.Load(Globals.DataDir);
    ClientDataSet &norms = *catalogue.cdsZav1;
    for (int n = 0; n < Norms; ++n) {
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
    for (int d = 0; d < CatalogueDefects; ++d) {
        defects.Append();
        defects.FieldByName(u"CisloNormy"_s).setAsInteger(d % Norms + 1);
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

// The electrical job's data module, as an open job holds it.
TFormDB &electricalJob()
{
    static std::unique_ptr<TFormDB> db;
    if (!db) {
        SetJobContext(1, ElectricalJob, u"Nemocnice"_s);
        Globals.Job.DefectsChapter = 6;
        db = std::make_unique<TFormDB>();
        db->NoSave = true;
    }
    FormDB = db.get();
    return *db;
}

TFormDB &machinesJob()
{
    static std::unique_ptr<TFormDB> db;
    if (!db) {
        SetJobContext(3, MachinesJob, u"Lis"_s);
        Globals.Job.DefectsChapter = 3;
        db = std::make_unique<TFormDB>();
        db->NoSave = true;
    }
    FormDB = db.get();
    return *db;
}

void BM_OpenDefectsPage(benchmark::State &state)
{
    electricalJob();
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
}

void BM_OpenMachinePage(benchmark::State &state)
{
    machinesJob();
    BenchSupport::AnsweringDialogs dialogs;
    setDialogHandler(&dialogs);
    for (auto _ : state) {
        auto page = std::make_unique<TForm8stroj>();
        page->OpenMachinePage(int(state.range(0)));
        page->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    setDialogHandler(nullptr);
    if (dialogs.count() > 0)
        state.SkipWithError(dialogs.lastText().toStdString().c_str());
}

void BM_DefectsWizard(benchmark::State &state)
{
    TFormDB &db = electricalJob();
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
}

void BM_CatalogueSearch(benchmark::State &state)
{
    static const QString texts[] = { u"izolační odpor obvodu 77"_s, u"PŘÍPOJNICÍ"_s, u"zemnič"_s, {} };
    const QString &text = texts[state.range(0)];
    NormsCatalogue catalogue;
    catalogue.Load(Globals.DataDir);
    catalogue.FilterNormsByReportType(u"E"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue.SearchCatalogue(text));
    state.counters["matches"] = catalogue.searchMatchCount();
    state.SetLabel(text.isEmpty() ? std::string("(end of a search)") : text.toStdString());
}

} // namespace

BENCHMARK(BM_OpenDefectsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMachinePage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefectsWizard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitFolders(programFolder().path());
    BenchSupport::writeSystemTexts();
    writeElectricalJob();
    writeCatalogue();
    return BenchSupport::RunBenchmarks(argc, argv);
}
