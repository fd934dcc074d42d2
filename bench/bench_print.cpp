// The inspection report of an electrical job with 150 switchboards of 40 circuits, 400 rooms of 15
// appliances, 200 defects and four text pages, and of jobs with 4 and 16 times as many rows:
// building and paginating its print stream (as the print window does when it opens the report and
// whenever the document changes), painting one preview page, printing the whole report to a PDF
// file, and the memory the stream takes. The times per row of the stream ("per_row") and per page
// printed ("per_page") stay the same at every size while the work grows with the job and no
// faster; a preview page does not grow at all.

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "core/PageTextFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/FormTiskD.h"
#include "print/PainterCanvas.h"
#include "printouts/PrintStreamBuilder.h"
#include "printouts/ReportPainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::PdfFileAnswer;
using BenchSupport::programFolder;
using BenchSupport::resetPeakRss;
using BenchSupport::statusKilobytes;
const auto writeTable = BenchSupport::writePageTable;

constexpr int Switchboards = 150;
constexpr int CircuitsEach = 40;
constexpr int Rooms = 400;
constexpr int AppliancesEach = 15;
constexpr int Defects = 200;
constexpr int PageLines = 150;

// The job of each scale.
int scaledJob(int scale)
{
    return 100 + scale;
}

void openJobContext(int number)
{
    SetJobContext(1, number, u"Administrativní budova"_s);
    Globals.Job.DefectsChapter = 6;
}

// The job's tables and page texts, with the switchboards, circuits, rooms, appliances, defects and
// text lines multiplied by `multiply`.
void writeElectricalJob(int number, int multiply)
{
    openJobContext(number);
    const int boards = Switchboards * multiply;
    const int rooms = Rooms * multiply;

    // Boards "A1 …" to "A150 …" and rooms "A1-…" tie each room to a board in room print mode 2.
    writeTable(Table::Rozv1, boards, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r + 1);
        d.FieldByName(u"MistoMereni"_s).setAsString(u"A%1 - 2. podlaží"_s.arg(r + 1));
        d.FieldByName(u"Popis"_s)
            .setAsString(
                u"Oceloplechová skříň, krytí IP 43, přívod CYKY 4x16, hlavní vypínač 63 A, přepěťová ochrana typ 2"_s);
    });
    writeTable(Table::Rozv2, boards * CircuitsEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMista"_s).setAsInteger(r / CircuitsEach + 1);
        d.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16/1"_s);
        d.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"Zásuvkový okruh kancelář %1"_s.arg(r));
        d.FieldByName(u"DimenzePrivodu"_s).setAsString(u"CYKY 3Cx2,5"_s);
        d.FieldByName(u"IzolacniOdpor"_s).setAsString(u"> 200"_s);
    });
    writeTable(Table::Mist1, rooms, [boards](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r + 1);
        d.FieldByName(u"NazevProstoru"_s).setAsString(u"A%1-kancelář %2"_s.arg(r % boards + 1).arg(r + 1));
        d.FieldByName(u"MernaJednotka"_s).setAsString(u"Ohm"_s);
    });
    writeTable(Table::Mist2, rooms * AppliancesEach, [](ClientDataSet &d, int r) {
        d.FieldByName(u"CisloMist"_s).setAsInteger(r / AppliancesEach + 1);
        d.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1 + r % 4);
        d.FieldByName(u"PopisSpotrebice"_s).setAsString(u"Zásuvka 230 V"_s);
        d.FieldByName(u"IP"_s).setAsString(u"20"_s);
        d.FieldByName(u"Nx"_s).setAsInteger(1);
        d.FieldByName(u"P"_s).setAsInteger(100);
        d.FieldByName(u"OchNDN"_s).setAsFloat(0.4);
    });
    writeTable(Table::Zav, Defects * multiply, [](ClientDataSet &d, int r) {
        d.FieldByName(u"Misto"_s).setAsString(u"Rozvaděč A%1"_s.arg(r + 1));
        d.FieldByName(u"Norma"_s).setAsString(u"ČSN 33 2000-4-41"_s);
        d.FieldByName(u"Clanek"_s).setAsString(u"411.3.2"_s);
        d.FieldByName(u"Text"_s).setAsString(
            u"Chybí kryt svorkovnice, živé části jsou přístupné dotyku. Kryt doplnit a zajistit proti "
            u"neoprávněnému otevření, svorky dotáhnout."_s);
    });
    QStringList lines;
    for (int i = 0; i < PageLines * multiply; ++i)
        lines.append(
            u"Řádek %1 textu stránky s \x02tučným\x02 slovem a dost dlouhým pokračováním, které se zalomí."_s.arg(i));
    for (const int page : { 1, 2, 5, 7 })
        WritePageText(PageTextFile(page), PageText::fromLines(lines));
    IniFile(CurrentJobInitFile()).WriteInteger(u"eMist"_s, u"TiskRezim"_s, 1);
}

void writeJobs()
{
    InitFolders(programFolder().path());
    QDir().mkpath(Globals.DataDir);
    for (const std::int64_t scale : BenchSupport::BenchSizes(1))
        writeElectricalJob(scaledJob(int(scale)), int(scale));
    BenchSupport::writeSystemTexts();
}

PrintStreamSource sourceOf(const TFormDB &db)
{
    PrintStreamSource source;
    source.job = Globals.Job;
    source.jobSettingsFile = CurrentJobInitFile();
    source.cdsRozv1 = db.cdsRozv1;
    source.cdsRozv2 = db.cdsRozv2;
    source.cdsMist1 = db.cdsMist1;
    source.cdsMist2 = db.cdsMist2;
    source.cdsZav = db.cdsZav;
    return source;
}

// The job of a scale opened as the program opens it: its tables in FormDB, the report painters
// registered, the print window on the report (mode 1).
class OpenReport
{
public:
    explicit OpenReport(int scale)
    {
        openJobContext(scaledJob(scale));
        m_db = std::make_unique<TFormDB>();
        m_db->NoSave = true;
        FormDB = m_db.get();
        RegisterReportPainters();
        m_window = std::make_unique<TFormTisk>();
        m_window->SetPrintMode(1);
    }
    ~OpenReport()
    {
        m_window.reset();
        FormDB = nullptr;
    }
    TFormTisk &window() { return *m_window; }

private:
    std::unique_ptr<TFormDB> m_db;
    std::unique_ptr<TFormTisk> m_window;
};

// Arguments: the room print mode and the scale.
void BM_BuildAndPaginateReport(benchmark::State &state)
{
    openJobContext(scaledJob(int(state.range(1))));
    IniFile(CurrentJobInitFile()).WriteInteger(u"eMist"_s, u"TiskRezim"_s, int(state.range(0)));
    TFormDB db;
    db.NoSave = true;
    const PrintStreamSource source = sourceOf(db);
    const QStringList history = { u"0"_s, u"6"_s, u"104"_s };

    TFormTiskD data;
    for (auto _ : state) {
        BuildPrintStream(data, ReportSubMode::Report, source, history);
        benchmark::DoNotOptimize(data.PageCount());
    }
    state.counters["rows"] = data.RowCount();
    state.counters["pages"] = data.PageCount();
    BenchSupport::ReportTimePerItem(state, data.RowCount(), "per_row");
    IniFile(CurrentJobInitFile()).WriteInteger(u"eMist"_s, u"TiskRezim"_s, 1);
}

// One full body page of the preview at its whole-page size, as the paint box paints it. Argument:
// the scale.
void BM_PaintPreviewPage(benchmark::State &state)
{
    OpenReport report(int(state.range(0)));
    TFormTisk &window = report.window();
    const QSize preview(794, 1123);
    window.pb1->resize(preview);
    QImage image(preview, QImage::Format_ARGB32_Premultiplied);
    // A page in the middle of the switchboards: every row of it filled.
    const int page = window.PageCount / 2;
    for (auto _ : state) {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        window.PaintX(canvas, false, page);
    }
    state.counters["pages"] = window.PageCount;
}

// The whole report through the print loop of the print window to the PDF target. Argument: the
// scale.
void BM_PrintReportToPdf(benchmark::State &state)
{
    OpenReport report(int(state.range(0)));
    TFormTisk &window = report.window();
    const QString pdf = programFolder().path() + u"/zprava.pdf"_s;
    PdfFileAnswer answer(pdf);
    window.SetPrinterName(PdfPrinterName);
    window.cbJednuStranu->setChecked(false);
    for (auto _ : state) {
        QFile::remove(pdf);
        window.nxbTiskClick();
        if (!QFileInfo::exists(pdf)) {
            state.SkipWithError("no PDF was written");
            break;
        }
    }
    state.counters["pages"] = window.PageCount;
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024;
    BenchSupport::ReportTimePerItem(state, window.PageCount, "per_page");
}

// The peak growth of the resident memory while the stream of the job of a scale (the argument)
// is built and held: it follows the rows, not pages x rows, so the bytes per row stay the same.
void BM_StreamMemory(benchmark::State &state)
{
    openJobContext(scaledJob(int(state.range(0))));
    TFormDB db;
    db.NoSave = true;
    const PrintStreamSource source = sourceOf(db);
    double growthKb = 0;
    double heldKb = 0; // the heap the built stream keeps
    int rows = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!resetPeakRss()) {
            state.SkipWithError("the peak resident size cannot be reset");
            break;
        }
        const double before = statusKilobytes("VmRSS:");
        const size_t heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        auto data = std::make_unique<TFormTiskD>();
        BuildPrintStream(*data, ReportSubMode::Report, source, {});
        state.PauseTiming();
        growthKb = std::max(growthKb, statusKilobytes("VmHWM:") - before);
        heldKb = double(mallinfo2().uordblks - heapBefore) / 1024;
        rows = data->RowCount();
        pages = data->PageCount();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["peak_rss_growth_kB"] = growthKb;
    state.counters["held_heap_kB"] = heldKb;
    state.counters["peak_bytes_per_row"] = rows > 0 ? growthKb * 1024 / rows : 0;
}

} // namespace

// Room print mode 1 (boards, then rooms) and 2 (rooms under their boards), at scale 1, 4 and 16.
BENCHMARK(BM_BuildAndPaginateReport)
    ->ArgsProduct({ { 1, 2 }, BenchSupport::BenchSizes(1) })
    ->ArgNames({ "mode", "scale" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPreviewPage)->ArgsProduct({ BenchSupport::BenchSizes(1) })->ArgName("scale")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintReportToPdf)
    ->ArgsProduct({ BenchSupport::BenchSizes(1) })
    ->ArgName("scale")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(2));
BENCHMARK(BM_StreamMemory)
    ->ArgsProduct({ BenchSupport::BenchSizes(1) })
    ->ArgName("scale")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(5));

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    writeJobs();
    return BenchSupport::RunBenchmarks(argc, argv);
}
