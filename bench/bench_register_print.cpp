// The register's printouts of large registers: appliances in rooms of 25 with ten measurements
// each, every appliance measured in the last days and failing; the argument is the number of
// appliances (each size is a job of its own). From the click on the print button to the PDF file:
// the summary report of 1,250, 5,000 and 20,000 appliances (84 pages for 5,000) within 3 s for
// every 5,000, the record cards (one a sheet, and two a sheet) of 625, 2,500 and 10,000 within 20 s
// for every 5,000, with the memory flat: the peak growth of the resident memory while the cards
// print stays the same at every size. Each run labels itself "over budget" when it is slower; the
// time per appliance is "per_item".

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "print/FormTisk.h"
#include "print/PrintRegistration.h"
#include "printouts/RegisterPainters.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::PdfFileAnswer;
using BenchSupport::programFolder;
using BenchSupport::resetPeakRss;
using BenchSupport::sortKey;
using BenchSupport::statusKilobytes;

constexpr int ItemsPerRoom = 25;
constexpr int MeasurementsPerItem = 10;
constexpr int BudgetItems = 5'000; // the register the budgets are given for

void openJob(int items)
{
    SetJobContext(4, items, u"Závod"_s);
}

// The appliances of a register job, all of them failing and measured within the last 20 days.
void writeRegister(int itemCount)
{
    openJob(itemCount);
    const int roomCount = std::max(1, itemCount / ItemsPerRoom);
    ClientDataSet rooms, items, measurements;
    const RegisterTables tables { rooms, items, measurements };
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
    for (int r = 0; r < roomCount; ++r) {
        rooms.Append();
        rooms.FieldByName(u"Sort"_s).setAsString(sortKey(r));
        rooms.FieldByName(u"NazevMist"_s).setAsString(u"Kancelář %1"_s.arg(r + 1));
        rooms.Post();
    }
    const double today = Today();
    int measurement = 0;
    for (int i = 0; i < itemCount; ++i) {
        const double last = today - (i % 20);
        items.Append();
        items.FieldByName(u"Sort"_s).setAsString(sortKey(i));
        items.FieldByName(u"idMist"_s).setAsInteger(1 + i % roomCount);
        items.FieldByName(u"Nazev"_s).setAsString(u"spotřebič %1"_s.arg(i));
        items.FieldByName(u"Vyrobce"_s).setAsString(u"Bosch"_s);
        items.FieldByName(u"TypoveOznaceni"_s).setAsString(u"GSB 13"_s);
        items.FieldByName(u"VyrobniCislo"_s).setAsString(u"SN-%1"_s.arg(i));
        items.FieldByName(u"Stav"_s).setAsInteger(2);
        items.FieldByName(u"DatMerPosl"_s).setAsDateTime(last);
        items.FieldByName(u"DatMerPristi"_s).setAsDateTime(last + 365);
        items.FieldByName(u"ri1"_s).setAsInteger(i % 4 == 0 ? 0 : 1);
        items.FieldByName(u"Skupina"_s).setAsString(u"2"_s);
        items.FieldByName(u"TridaOchr"_s).setAsString(u"I"_s);
        items.FieldByName(u"Napeti"_s).setAsString(u"230"_s);
        items.FieldByName(u"Prikon"_s).setAsInteger(600);
        items.FieldByName(u"mpNazev"_s).setAsString(u"Revex 2051"_s);
        items.Post();
        for (int m = MeasurementsPerItem - 1; m >= 0; --m) {
            measurements.Append();
            measurements.FieldByName(u"Sort"_s).setAsString(sortKey(measurement++));
            measurements.FieldByName(u"idSpot"_s).setAsInteger(i + 1);
            measurements.FieldByName(u"DatMer"_s).setAsDateTime(last - 365.0 * m);
            measurements.FieldByName(u"DatPristi"_s).setAsDateTime(last - 365.0 * (m - 1));
            measurements.FieldByName(u"Stav"_s).setAsInteger(m == 0 ? 2 : 1);
            measurements.FieldByName(u"OdporOV"_s).setAsFloat(0.12);
            measurements.FieldByName(u"IzolOdpor"_s).setAsFloat(250);
            measurements.FieldByName(u"M1"_s).setAsFloat(0.35);
            measurements.FieldByName(u"Zjisteno"_s).setAsString(m == 0 ? u"poškozený přívod"_s : u"bez závad"_s);
            measurements.FieldByName(u"RT"_s).setAsString(u"Jan Novák"_s);
            measurements.Post();
        }
    }
    if (!SaveRegisterTables(tables, LoadedRegister { RegisterJob::current().files(), {}, {} }))
        qFatal("the register could not be written");
}

// The register of `items` appliances, written when it is first asked for.
void useRegister(int items)
{
    static std::set<int> written;
    if (written.insert(items).second)
        writeRegister(items);
}

// The register window of the job with every room's items listed; its print buttons print the
// whole printout to a PDF file at once.
class OpenRegister
{
public:
    explicit OpenRegister(int items)
    {
        useRegister(items);
        openJob(items);
        m_window = std::make_unique<TForm9SpNar>(true);
        emit m_window->pFiltrMistVse->clicked();
        RegisterPrintWindowOpener = [this](TForm9SpNar &window, int mode) {
            const std::unique_ptr<TFormTisk> form = CreatePrintWindow(mode, &window, &window.PrintContext);
            form->SetPrinterName(PdfPrinterName);
            form->cbJednuStranu->setChecked(false);
            pages = form->PageCount;
            form->nxbTiskClick();
        };
    }
    ~OpenRegister() { RegisterPrintWindowOpener = nullptr; }
    OpenRegister(const OpenRegister &) = delete;
    OpenRegister &operator=(const OpenRegister &) = delete;

    TForm9SpNar &window() { return *m_window; }
    int pages = 0;

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

QString pdfPath()
{
    return programFolder().path() + u"/tisk.pdf"_s;
}

// The budget is that of the register of BudgetItems, in proportion.
void report(benchmark::State &state, int items, qint64 totalNs, double budgetMs, int pages)
{
    budgetMs = budgetMs * items / BudgetItems;
    BenchSupport::ReportTimePerItem(state, items);
    const double ms = state.iterations() ? double(totalNs) / 1e6 / double(state.iterations()) : 0;
    state.counters["ms"] = ms;
    state.counters["budget_ms"] = budgetMs;
    state.counters["pages"] = pages;
    state.counters["pdf_kB"] = double(QFileInfo(pdfPath()).size()) / 1024;
    if (ms > budgetMs)
        state.SetLabel("over budget");
}

// The print button `nxbTiskZprava` (type 0), `lbTiskKarty` (type 5) or `nxbTiskKartyA5` (type 3).
void printOnce(OpenRegister &reg, int printType, benchmark::State &state)
{
    QFile::remove(pdfPath());
    reg.window().PrintRegister(printType, false);
    if (!QFileInfo::exists(pdfPath()))
        state.SkipWithError("no PDF was written");
}

// Argument: the register's size.
void BM_SummaryReportToPdf(benchmark::State &state)
{
    const int items = int(state.range(0));
    OpenRegister reg(items);
    PdfFileAnswer answer(pdfPath());
    qint64 total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        printOnce(reg, 0, state);
        total += timer.nsecsElapsed();
    }
    if (items == BudgetItems && reg.pages != 84)
        state.SkipWithError("the summary of 5,000 appliances does not have 84 pages");
    report(state, items, total, 3'000, reg.pages);
}

// Arguments: the print type (5 one card a sheet, 3 two cards a sheet) and the register's size.
void BM_RecordCardsToPdf(benchmark::State &state)
{
    const int printType = int(state.range(0));
    const int items = int(state.range(1));
    OpenRegister reg(items);
    PdfFileAnswer answer(pdfPath());
    qint64 total = 0;
    double growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdfPath());
        if (!resetPeakRss()) {
            state.SkipWithError("the peak resident size cannot be reset");
            break;
        }
        const double before = statusKilobytes("VmRSS:");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        printOnce(reg, printType, state);
        total += timer.nsecsElapsed();
        growthKb = std::max(growthKb, statusKilobytes("VmHWM:") - before);
    }
    state.counters["cards"] = items;
    state.counters["peak_rss_growth_kB"] = growthKb;
    report(state, items, total, 20'000, reg.pages);
}

} // namespace

BENCHMARK(BM_SummaryReportToPdf)
    ->ArgsProduct({ BenchSupport::BenchSizes(1'250) })
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(3));
BENCHMARK(BM_RecordCardsToPdf)
    ->ArgsProduct({ { 5, 3 }, BenchSupport::BenchSizes(625) })
    ->ArgNames({ "type", "items" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(1));

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    InitFolders(programFolder().path());
    QDir().mkpath(Globals.DataDir);
    RegisterRegisterPainters();
    return BenchSupport::RunBenchmarks(argc, argv);
}
