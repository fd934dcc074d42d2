// The register's exchange file read back into a register window: a register of 5,000 items in 200
// rooms with ten measurements each (and 4 and 16 times as many), written as the register's own
// semicolon file and as an xlsx workbook of the same lines, written by the program's own
// spreadsheet writer (a row per item, every column, counts and values as numbers), then imported
// through the import window as the technician runs it: the register window shown, the import
// window shown (which reads the file into its grid), "Spustit import" (the sheet read into fresh
// tables, the register window's tables replaced and its lists and counters renewed), and the
// register window painted again. The reading and the import are timed together, by the clock on
// the wall; "cpu_ms" is the processor time of all the program's threads for them. Target: under
// 400 ms for the workbook of 5,000 items. The time per item is "per_item".

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpot.h"
#include "register/RegisterTables.h"

#include <QPushButton>

#include <QApplication>
#include <QElapsedTimer>

#include "BenchRegister.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::RegisterMeasurementsPerItem;

// An appliance job 000123 whose register files hold `items` items, with the makers, inventory
// numbers, powers, cords, values and technicians the exchange file carries.
void writeRegister(int items)
{
    SetJobContext(4, 123, u"Závod"_s);
    BenchSupport::writeRegister(
        items,
        [](ClientDataSet &t, int i) {
            t.FieldByName(u"Vyrobce"_s).setAsString(u"Bosch"_s);
            t.FieldByName(u"InvCislo"_s).setAsString(u"INV-%1"_s.arg(i));
            t.FieldByName(u"Prikon"_s).setAsInteger(1200);
            t.FieldByName(u"PrivodDelka"_s).setAsFloat(1.5);
        },
        [](ClientDataSet &t, int, int yearsBack) {
            t.FieldByName(u"DatPristi"_s).setAsDateTime(t.FieldByName(u"DatMer"_s).asDateTime() + 365);
            t.FieldByName(u"OdporOV"_s).setAsFloat(0.12 + yearsBack / 100.0);
            t.FieldByName(u"IzolOdpor"_s).setAsFloat(250.5);
            t.FieldByName(u"RT"_s).setAsString(u"Jan Novák"_s);
        });
}

QString filePath(const char *extension)
{
    return BenchSupport::programFolder().path() + u"/registr."_s + QString::fromLatin1(extension);
}

// The exchange file of the register as the register window's export writes it, and a workbook of
// the same lines.
void writeExchangeFiles()
{
    BenchSupport::writeRegisterExchangeFiles(filePath("csv"), filePath("xlsx"));
}

// The register of `items` items with both files of it; written again when the size changes.
void useRegister(int items)
{
    static int written = 0;
    if (written == items)
        return;
    written = items;
    writeRegister(items);
    writeExchangeFiles();
}

// Arguments: the number of items and the file (0 csv, 1 xlsx).
void BM_ImportRegisterExchangeFile(benchmark::State &state)
{
    const int items = int(state.range(0));
    useRegister(items);
    const QString file = filePath(state.range(1) == 0 ? "csv" : "xlsx");
    BenchSupport::AnsweringDialogs dialogs;
    setDialogHandler(&dialogs);
    double processor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TForm9SpNar>();
        window->show();
        QCoreApplication::processEvents();
        const double processorBefore = BenchSupport::ProcessSeconds();
        state.ResumeTiming();
        {
            TFormImpSpot form(*window, file);
            form.show();
            QCoreApplication::processEvents();
            if (form.sheet().rowCount() <= 1)
                state.SkipWithError("the file was not read");
            form.nxbImportClick();
            QCoreApplication::processEvents();
            if (form.nxbImport->text() != u"DOKONČENO"_s)
                state.SkipWithError("the import did not run through");
        }
        QCoreApplication::processEvents();
        window->repaint();
        state.PauseTiming();
        processor += BenchSupport::ProcessSeconds() - processorBefore;
        if (CountAllRows(*window->cdsSpot) != items || CountAllRows(*window->cdsMer) != items * RegisterMeasurementsPerItem)
            state.SkipWithError("the register did not come back whole");
        window.reset();
        state.ResumeTiming();
    }
    setDialogHandler(nullptr);
    if (dialogs.count() > 0 && !state.error_occurred()) {
        const std::string message = u"a message came up: %1"_s.arg(dialogs.lastText()).toStdString();
        state.SkipWithError(message.c_str());
    }
    state.counters["cpu_ms"] = benchmark::Counter(processor * 1000, benchmark::Counter::kAvgIterations);
    BenchSupport::ReportTimePerItem(state, items);
}

} // namespace

// The exchange file as csv and as xlsx; a smoke run imports the csv only (the xlsx reader has tests
// and a fuzz target of its own).
const std::vector<std::int64_t> FileKinds = BenchSupport::SmokeRun() ? std::vector<std::int64_t> { 0 }
                                                                     : std::vector<std::int64_t> { 0, 1 };

BENCHMARK(BM_ImportRegisterExchangeFile)
    ->ArgsProduct({ BenchSupport::BenchSizes(5'000), FileKinds })
    ->ArgNames({ "items", "xlsx" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::Iterations(3));

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    InitFolders(BenchSupport::programFolder().path());
    return BenchSupport::RunBenchmarks(argc, argv);
}
