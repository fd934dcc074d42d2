// Opening the plan of next inspections: 7,500 jobs of 1,250 customers, 250 of them appliance
// registers whose measurement files the plan reads to count the due items (249 registers of 30
// measurements and one of 7,500), and 4 and 16 times as many of each (each scale a program folder
// of its own). The plan of 30,000 jobs and 5,000 customers (scale 4) must be open, shown and
// painted in under 250 ms, the others in proportion: the job and customer tables are walked once,
// each register's measurements are read once, and the customer filter is not measured item by
// item. Each run labels itself "over budget" when its slowest opening ("slowest_ms") misses its
// target; the time per job is "per_job".

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "documents/FormPlan.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/HeapSettings.h"
#include "platform/IniFile.h"
#include "register/RegisterTables.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Customers = 1'250;
constexpr int Jobs = 7'500;
constexpr int Registers = 250;
constexpr int MeasurementsPerRegister = 30;
constexpr int LargestRegister = 7'500;
constexpr double BudgetSeconds = 0.25; // at scale 4

void writeRegister(int job, int typAkce, int measurements)
{
    ClientDataSet table;
    DefineMeasurementTable(table);
    for (int m = 0; m < measurements; ++m) {
        table.Append();
        table.FieldByName(u"idSpot"_s).setAsInteger(m % std::max(1, measurements / 2) + 1);
        table.FieldByName(u"DatMer"_s).setAsDateTime(DayNumber(QDate(2024, 1, 1)) + m % 300);
        table.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(m));
        table.FieldByName(u"DatPristi"_s).setAsDateTime(DayNumber(QDate(2025, 1, 1)) + m % 700);
        table.FieldByName(u"ri2"_s).setAsInteger(m % 4);
        table.Post();
    }
    const QString folder = Globals.DataDir + JobTypeFolderName(JobTypeLetter(typAkce)) + u"/3-Mer/"_s;
    QDir().mkpath(folder);
    table.SaveToFile(folder + u"3-"_s + JobNumberText(job) + u".xw"_s);
}

void writeData(int scale)
{
    const int customerCount = Customers * scale;
    const int jobCount = Jobs * scale;
    const int registerCount = Registers * scale;
    ClientDataSet customers;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    for (int c = 1; c <= customerCount; ++c) {
        customers.Append();
        customers.FieldByName(u"CisloOdberatele"_s).setAsInteger(c);
        customers.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(c));
        customers.FieldByName(u"Firma"_s).setAsString(u"Odběratel %1"_s.arg(c));
        customers.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
        customers.FieldByName(u"TelMobil"_s).setAsString(u"777 000 %1"_s.arg(c));
        customers.FieldByName(u"PocetAkci"_s).setAsInteger(Jobs / Customers);
        customers.Post();
    }
    customers.SaveToFile(Globals.DataDir + DataLayout::CustomersFile);

    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    int registers = 0;
    for (int j = 1; j <= jobCount; ++j) {
        // Every twentieth job is a register, of the four register types in turn.
        const bool isRegister = j % 20 == 0 && registers < registerCount;
        const int type = isRegister ? 4 + registers % 4 : 1 + j % 3;
        jobs.Append();
        jobs.FieldByName(u"CisloAkce"_s).setAsInteger(j);
        jobs.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(j));
        jobs.FieldByName(u"CisloOdberatele"_s).setAsInteger(1 + j % customerCount);
        jobs.FieldByName(u"NazevAkce"_s).setAsString(u"Akce %1"_s.arg(j));
        jobs.FieldByName(u"TypAkce"_s).setAsInteger(type);
        jobs.FieldByName(u"Stav"_s).setAsString(j % 10 == 5 ? u"N"_s : u"A"_s);
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 1 + j % 12, 1)));
        jobs.FieldByName(u"DatPristiMesic"_s).setAsString(j % 50 == 0 ? QString() : ZeroPadNumber(2, 1 + j % 12));
        jobs.FieldByName(u"DatPristiRok"_s).setAsString(QString::number(2025 + j % 3));
        jobs.Post();
        if (isRegister) {
            writeRegister(j, type, registers == 0 ? LargestRegister * scale : MeasurementsPerRegister);
            ++registers;
        }
    }
    jobs.SaveToFile(Globals.DataDir + DataLayout::JobsFile);
}

// The program folder of the benchmark's scale, written when the scale is first asked for; the
// folder of the previous scale is removed.
void useDataFolder(int scale)
{
    static std::unique_ptr<QTemporaryDir> folder;
    static int written = 0;
    if (folder && written == scale)
        return;
    folder.reset();
    folder = std::make_unique<QTemporaryDir>();
    written = scale;
    InitFolders(folder->path());
    QDir().mkpath(Globals.DataDir);
    // The main window's introduction would come up while the plan shows.
    IniFile(Globals.DataDir + DataLayout::SettingsFile).WriteBool(u"INIT"_s, u"Tip"_s, false);
    writeData(scale);
}

// Argument: the scale.
void BM_OpenPlan(benchmark::State &state)
{
    const int scale = int(state.range(0));
    useDataFolder(scale);
    BenchSupport::AnsweringDialogs answers;
    setDialogHandler(&answers);
    TFormMain main;
    FormMain = &main;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TFormPlan plan(main);
        plan.show();
        QCoreApplication::processEvents();
        plan.repaint();
        const double seconds = timer.nsecsElapsed() / 1e9;
        worst = std::max(worst, seconds);
        state.counters["rows"] = double(plan.sg.size());
    }
    FormMain = nullptr;
    setDialogHandler(nullptr);
    if (answers.count() > 0)
        state.SkipWithError(answers.lastText().toStdString().c_str());
    else if (worst > BudgetSeconds * scale / 4)
        state.SetLabel("over budget");
    // The slowest opening, mostly the first of the process: it takes its memory from the system.
    state.counters["slowest_ms"] = worst * 1000;
    BenchSupport::ReportTimePerItem(state, Jobs * double(scale), "per_job");
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    // The heap as the program sets it at start, so that an opening after smaller ones meets what
    // it meets in the program.
    KeepFreedHeap();
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_OpenPlan", BM_OpenPlan)
        ->ArgsProduct({ BenchSupport::BenchSizes(1) })
        ->ArgName("scale")
        ->Unit(benchmark::kMillisecond)
        ->Iterations(BenchSupport::Iterations(3));
    return BenchSupport::RunBenchmarks(argc, argv);
}
