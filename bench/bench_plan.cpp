// Opening the plan of next inspections over an installation as heavy as a large one holds: 30,000
// jobs of 5,000 customers, 1,500 of them small appliance registers (six items of ten measurements)
// and one register of 5,000 items of ten measurements each, every register saved as the register
// window saves it (scale 4); and a quarter, 4 and 16 times as many of each (scales 1, 4, 16, each a
// program folder of its own). What is timed is what the technician waits for: from the click until
// the window is shown with its rows and painted, by the clock on the wall (the plan reads the
// measurement files on every core), and "cpu_ms" is the processor time of all the program's threads
// for one opening. At scale 4 every opening must take under 250 ms, the others in proportion; a
// run whose slowest opening ("slowest_ms") misses that labels itself "over budget". The time per
// job is "per_job".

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

#include "BenchRegister.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Customers = 1'250;
constexpr int Jobs = 7'500;
constexpr int SmallRegisters = 375;
constexpr int SmallRegisterItems = 6;
constexpr int LargestRegisterItems = 1'250;
constexpr double BudgetSeconds = 0.25; // at scale 4

// A register job's files as the register window saves them: rooms, items and their ten
// measurements, with the next dates and kinds the plan counts.
void writeRegister(int job, int typAkce, int items)
{
    SetJobContext(typAkce, job, u"Akce %1"_s.arg(job));
    BenchSupport::writeRegister(items, {}, [](ClientDataSet &t, int item, int yearsBack) {
        t.FieldByName(u"DatPristi"_s).setAsDateTime(t.FieldByName(u"DatMer"_s).asDateTime() + 365);
        t.FieldByName(u"ri2"_s).setAsInteger((item + yearsBack) % 4);
        t.FieldByName(u"OdporOV"_s).setAsFloat(0.12 + yearsBack / 100.0);
        t.FieldByName(u"IzolOdpor"_s).setAsFloat(250.5);
        t.FieldByName(u"RT"_s).setAsString(u"Jan Novák"_s);
    });
}

void writeData(int scale)
{
    const int customerCount = Customers * scale;
    const int jobCount = Jobs * scale;
    // The small registers and the largest one.
    const int registerCount = SmallRegisters * scale + 1;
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
        // Every nineteenth job is a register, of the four register types in turn.
        const bool isRegister = j % 19 == 0 && registers < registerCount;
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
            writeRegister(j, type, registers == 0 ? LargestRegisterItems * scale : SmallRegisterItems);
            ++registers;
        }
    }
    jobs.SaveToFile(Globals.DataDir + DataLayout::JobsFile);
    SetNoJobContext();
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
    double worst = 0, processor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        const double processorBefore = BenchSupport::ProcessSeconds();
        timer.start();
        TFormPlan plan(main);
        plan.show();
        QCoreApplication::processEvents();
        plan.repaint();
        const double seconds = timer.nsecsElapsed() / 1e9;
        processor += BenchSupport::ProcessSeconds() - processorBefore;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        state.counters["rows"] = double(plan.sg.size());
        if (plan.sg.empty())
            state.SkipWithError("the plan shows no rows");
    }
    FormMain = nullptr;
    setDialogHandler(nullptr);
    if (answers.count() > 0)
        state.SkipWithError(answers.lastText().toStdString().c_str());
    else if (worst > BudgetSeconds * scale / 4)
        state.SetLabel("over budget");
    // The slowest opening, mostly the first of the process: it takes its memory from the system.
    state.counters["slowest_ms"] = worst * 1000;
    state.counters["cpu_ms"] = benchmark::Counter(processor * 1000, benchmark::Counter::kAvgIterations);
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
        ->UseManualTime()
        ->Iterations(BenchSupport::Iterations(5));
    return BenchSupport::RunBenchmarks(argc, argv);
}
