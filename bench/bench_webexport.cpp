// The web export of large jobs. One electrical job with 1,000 circuits in 50 switchboards and 20
// photos of 1 MB among its attachments, and 4 and 16 times as many (16,000 circuits and 320 MB of
// photos at the largest), is prepared and zipped into its upload archive, with the memory of the
// process flat (the photos are streamed, never held): within 10 s even for the largest. Bulk sending of 50, 200 and 800 jobs to a local web server must be limited only by
// the one-second pause between jobs: the time of one job without the pause is measured, and must
// stay far below that second (a quarter of it). Each scale has a program folder of its own, with
// the job list, the text library's system texts and the large job, written when its first
// benchmark runs (the benchmarks of one scale run before the next). Each run labels itself "over
// budget" when it misses its target; the time per row and photo of the job is "per_item", per
// job sent "per_job".

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "exchange/FormExpWeb.h"
#include "exchange/FormExpWeb2.h"
#include "exchange/FormPost.h"
#include "exchange/WebJobExport.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include "BenchSupport.h"
#include "support/TestWebServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Switchboards = 50;
constexpr int Circuits = 1'000;
constexpr int Photos = 20;
constexpr qint64 PhotoBytes = 1'000'000;
constexpr int BulkJobs = 50;

// Answers every box with OK and runs every modal window until it closes by itself.
class Answers : public DialogHandler
{
public:
    int messageBox(const MessageBoxRequest &) override { return mrOk; }
    int showModal(QDialog &dialog) override { return dialog.exec(); }
    QString chooseFile(const FileDialogRequest &) override { return {}; }
};

qint64 peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void writeTables(int jobs)
{
    ClientDataSet customers, jobTable;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    customers.Append();
    customers.FieldByName(u"Firma"_s).setAsString(u"Závod"_s);
    customers.FieldByName(u"PocetAkci"_s).setAsInteger(jobs);
    customers.Post();
    customers.SaveToFile(Globals.DataDir + u"odberatl.xw"_s);
    DefineJobFields(jobTable);
    jobTable.CreateDataSet();
    for (int n = 1; n <= jobs; ++n) {
        jobTable.Append();
        jobTable.FieldByName(u"Sort"_s).setAsString(BenchSupport::sortKey(n));
        jobTable.FieldByName(u"CisloOdberatele"_s).setAsInteger(1);
        jobTable.FieldByName(u"NazevAkce"_s).setAsString(u"Hala %1"_s.arg(n));
        jobTable.FieldByName(u"TypAkce"_s).setAsInteger(1);
        jobTable.FieldByName(u"TypTessora"_s).setAsInteger(1);
        jobTable.FieldByName(u"Stav"_s).setAsString(u"A"_s);
        jobTable.FieldByName(u"DatVykonanoRok"_s).setAsInteger(2024);
        jobTable.Post();
    }
    jobTable.SaveToFile(Globals.DataDir + u"akce.xw"_s);
    IniFile(Globals.DataDir + u"tessora.ini"_s).WriteBool(u"INIT"_s, u"Tip"_s, false);
}

// Job 1: the switchboards and circuits, and the photos (incompressible, as JPEG pictures are).
void writeLargeJob(int scale)
{
    SetJobContext(1, 1, u"Hala 1"_s);
    Globals.Job.DefectsChapter = 6;
    const int switchboards = Switchboards * scale;
    BenchSupport::writePageTable(PageTables::Table::Rozv1, switchboards, [](ClientDataSet &t, int r) {
        t.FieldByName(u"MistoMereni"_s).setAsString(u"RH%1"_s.arg(r + 1));
        t.FieldByName(u"Popis"_s).setAsString(u"rozvaděč v hale\r\npatro %1"_s.arg(r % 4));
    });
    BenchSupport::writePageTable(PageTables::Table::Rozv2, Circuits * scale, [switchboards](ClientDataSet &t, int r) {
        t.FieldByName(u"CisloMista"_s).setAsInteger(1 + r % switchboards);
        t.FieldByName(u"JisteniObvodu"_s).setAsString(u"B16"_s);
        t.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"zásuvky %1"_s.arg(r));
        t.FieldByName(u"IzolacniOdpor"_s).setAsString(u">200            0,45"_s);
    });
    const QString folder = Globals.Job.CurrentTypeDir + u"P-Priloh/P-000001/"_s;
    QDir().mkpath(folder);
    QByteArray block(PhotoBytes, '\0');
    QRandomGenerator random(7);
    for (int p = 0; p < Photos * scale; ++p) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), int(block.size() / 4));
        QFile photo(folder + u"foto%1.jpg"_s.arg(p, 3, 10, QChar(u'0')));
        photo.open(QIODevice::WriteOnly);
        photo.write(block);
    }
    IniFile(Globals.UploadStateDir + u"ws.xwi"_s).WriteBool(u"NASTAVENI"_s, u"OdesilatPrilohy"_s, true);
}

// The program folder of the benchmark's scale, written when the scale is first asked for; the
// folder of the previous scale is removed. The job context is none, as at the program's start.
QString useProgramFolder(int scale)
{
    static std::unique_ptr<QTemporaryDir> folder;
    static int written = 0;
    if (!folder || written != scale) {
        folder.reset();
        folder = std::make_unique<QTemporaryDir>();
        written = scale;
        InitFolders(folder->path());
        writeTables(BulkJobs * scale);
        BenchSupport::writeSystemTexts();
        writeLargeJob(scale);
    }
    SetNoJobContext();
    return folder->path();
}

void report(benchmark::State &state, double ms, double budgetMs)
{
    state.counters["ms"] = ms;
    state.counters["budget_ms"] = budgetMs;
    if (ms > budgetMs)
        state.SetLabel("over budget");
}

// Argument: the scale.
void BM_ExportLargeJobIntoItsArchive(benchmark::State &state)
{
    const int scale = int(state.range(0));
    useProgramFolder(scale);
    TFormMain main;
    FormMain = &main;
    main.cdsAkce->Locate(u"CisloAkce"_s, 1);
    const QString archive = Globals.UploadArchiveDir + u"data-web.zip"_s;
    qint64 total = 0;
    qint64 growthKb = 0;
    for (auto _ : state) {
        const qint64 before = peakRssKb();
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!ExportJobForWeb(0, { true, nullptr }, &error)
            || !ZipFolderFiles(Globals.UploadDir, u"*.*"_s, archive, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        total += timer.nsecsElapsed();
        growthKb = std::max(growthKb, peakRssKb() - before);
        state.PauseTiming();
        const bool complete = QFileInfo(archive).size() >= Photos * scale * PhotoBytes;
        QFile::remove(archive);
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the archive misses the photos");
            break;
        }
    }
    FormMain = nullptr;
    if (state.error_occurred())
        return;
    report(state, double(total) / 1e6 / double(state.iterations()), 10'000);
    state.counters["rss_growth_MB"] = double(growthKb) / 1024.0;
    BenchSupport::ReportTimePerItem(state, double(Switchboards + Circuits + Photos) * scale);
    // The photos alone are 20 MB to 320 MB: a memory growth that follows them would mean they
    // were loaded.
    if (growthKb > 64 * 1024)
        state.SetLabel("memory not flat");
}

// Argument: the scale.
void BM_BulkSendingPerJobWithoutThePause(benchmark::State &state)
{
    const int jobs = BulkJobs * int(state.range(0));
    const QString folder = useProgramFolder(int(state.range(0)));
    TestWebServer server;
    server.setDefaultReply(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));
    const TestWebSetup setup(server, folder, 10'000);
    TFormMain main;
    FormMain = &main;
    TFormExpWeb exporter(&main);
    exporter.TimerTestSpojeni->stop();
    exporter.cbOdeslatPrilohy->setChecked(false);
    const int pause = TFormExpWeb2::PauseBetweenJobs;
    TFormExpWeb2::PauseBetweenJobs = 0;
    qint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFormExpWeb2 bulk(exporter);
        while (bulk.jobRows().empty())
            QCoreApplication::processEvents();
        bulk.nxbFiltryVypnout->click();
        bulk.nxbZaskrtnoutVse->click();
        server.clearRequests();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        bulk.nxbOdeslat->click();
        total += timer.nsecsElapsed();
        if (server.requests().size() != jobs) {
            state.SkipWithError("not every job was sent");
            break;
        }
    }
    TFormExpWeb2::PauseBetweenJobs = pause;
    FormMain = nullptr;
    if (state.error_occurred())
        return;
    const double perJobMs = double(total) / 1e6 / double(state.iterations()) / jobs;
    report(state, perJobMs, 250);
    state.counters["jobs"] = jobs;
    state.counters["total_with_pause_s"] = jobs * (perJobMs + pause) / 1000.0;
    BenchSupport::ReportTimePerItem(state, jobs, "per_job");
}

void registerScale(std::int64_t scale)
{
    benchmark::RegisterBenchmark("BM_ExportLargeJobIntoItsArchive", BM_ExportLargeJobIntoItsArchive)
        ->Arg(scale)
        ->ArgName("scale")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(BenchSupport::Iterations(2));
    benchmark::RegisterBenchmark("BM_BulkSendingPerJobWithoutThePause", BM_BulkSendingPerJobWithoutThePause)
        ->Arg(scale)
        ->ArgName("scale")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(BenchSupport::Iterations(1));
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    Answers answers;
    setDialogHandler(&answers);
    for (const std::int64_t scale : BenchSupport::BenchSizes(1))
        registerScale(scale);
    const int status = BenchSupport::RunBenchmarks(argc, argv);
    setDialogHandler(nullptr);
    return status;
}
