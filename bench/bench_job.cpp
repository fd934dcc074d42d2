// Opening and closing an electrical job with 150 switchboards of 40 circuits, 400 rooms of 15
// appliances and a text library of 3,000 paragraphs, and moving between its pages while it is open.

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTables.h"
#include "editor/EditorPages.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using BenchSupport::AnsweringDialogs;
using BenchSupport::programFolder;
using BenchSupport::sortKey;
const auto writeTable = BenchSupport::writePageTable;

constexpr int Switchboards = 150;
constexpr int CircuitsEach = 40;
constexpr int Rooms = 400;
constexpr int AppliancesEach = 15;
constexpr int Chapters = 60;
constexpr int ParagraphsEach = 50; // 3,000 paragraphs, the two system ones among them
constexpr int CustomerNumber = 1;
constexpr int JobNumber = 42;
const QString JobName = u"Administrativní budova"_s;

void writeElectricalJob()
{
    InitFolders(programFolder().path());
    QDir().mkpath(Globals.DataDir);
    SetJobContext(1, JobNumber, JobName);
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

// The customer and job lists of the main window with the one electrical job in them, and no
// introduction window at the first start.
void writeJobLists()
{
    ClientDataSet customers;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    customers.Append();
    customers.FieldByName(u"CisloOdberatele"_s).setAsInteger(CustomerNumber);
    customers.FieldByName(u"Sort"_s).setAsString(sortKey(0));
    customers.FieldByName(u"Firma"_s).setAsString(u"Stavební bytové družstvo"_s);
    customers.FieldByName(u"PocetAkci"_s).setAsInteger(1);
    customers.Post();
    customers.SaveToFile(Globals.DataDir + DataLayout::CustomersFile);

    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    jobs.Append();
    jobs.FieldByName(u"CisloAkce"_s).setAsInteger(JobNumber);
    jobs.FieldByName(u"Sort"_s).setAsString(sortKey(0));
    jobs.FieldByName(u"CisloOdberatele"_s).setAsInteger(CustomerNumber);
    jobs.FieldByName(u"NazevAkce"_s).setAsString(JobName);
    jobs.FieldByName(u"TypAkce"_s).setAsInteger(1);
    jobs.FieldByName(u"TypTessora"_s).setAsInteger(1);
    jobs.FieldByName(u"DatVykonanoRok"_s).setAsInteger(2024);
    jobs.FieldByName(u"DatEditace"_s).setAsDateTime(45000);
    jobs.FieldByName(u"Stav"_s).setAsString(u"A"_s);
    jobs.FieldByName(u"Serie"_s).setAsInteger(JobNumber);
    jobs.Post();
    jobs.SaveToFile(Globals.DataDir + DataLayout::JobsFile);

    IniFile(Globals.DataDir + DataLayout::SettingsFile).WriteBool(u"INIT"_s, u"Tip"_s, false);
}

// The main window of the program with the job open through the page navigation, as a double
// click in the job list opens it; freed with its open job (which saves the job's tables).
class OpenJobSession
{
public:
    OpenJobSession()
    {
        setDialogHandler(&m_dialogs);
        ClearPageWindows();
        RegisterEditorPages();
        m_window = std::make_unique<TFormMain>();
        m_window->show();
        m_window->cdsAkce->Locate(u"CisloAkce"_s, JobNumber);
        navigator().OpenJob();
        m_opened = waitForPage(PageCodes::TitlePage, nullptr);
    }

    ~OpenJobSession()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        setDialogHandler(nullptr);
    }

    OpenJobSession(const OpenJobSession &) = delete;
    OpenJobSession &operator=(const OpenJobSession &) = delete;

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    const AnsweringDialogs &dialogs() const { return m_dialogs; }
    bool opened() const { return m_opened; }

    // One move as the user sees it: the request, the new page window built and shown, and the
    // page left freed (its window writes the page back when it goes).
    bool movePage(int code)
    {
        QWidget *leaving = navigator().PageForm();
        navigator().RequestPage(code);
        if (!waitForPage(code, leaving))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

private:
    // Runs the event loop until a window other than `leaving` stands on `code`, is visible and
    // neither page timer is still pending; false after five seconds without it.
    bool waitForPage(int code, const QWidget *leaving)
    {
        const QDeadlineTimer deadline(5000);
        PageNavigator &nav = navigator();
        const auto shown = [&] {
            const QWidget *page = nav.PageForm();
            return page && page != leaving && page->isVisible() && nav.CurrentPage == code
                && !nav.TimerAkceStart->isActive() && !nav.TimerAkcePokracovani->isActive();
        };
        while (!shown()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

    AnsweringDialogs m_dialogs;
    std::unique_ptr<TFormMain> m_window;
    bool m_opened = false;
};

// Moves back and forth between the two pages given as arguments, one move per iteration; the
// counters give the mean time of each direction apart, in milliseconds.
void BM_PageMove(benchmark::State &state)
{
    const std::array<int, 2> pages = { int(state.range(0)), int(state.range(1)) };
    OpenJobSession session;
    if (!session.opened() || !session.movePage(pages[0])) {
        state.SkipWithError("the job did not open at its first page");
        return;
    }
    std::array<qint64, 2> nanoseconds = {};
    std::array<int, 2> moves = {};
    int target = 1;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool moved = session.movePage(pages[target]);
        nanoseconds[target] += clock.nsecsElapsed();
        ++moves[target];
        if (!moved) {
            state.SkipWithError("the page window did not come up within five seconds");
            break;
        }
        target = 1 - target;
    }
    if (session.dialogs().count() > 0 && !state.error_occurred()) {
        const std::string message = u"a message came up: %1"_s.arg(session.dialogs().lastText()).toStdString();
        state.SkipWithError(message.c_str());
    }
    for (int i = 0; i < 2; ++i) {
        if (moves[i] > 0)
            state.counters[u"to_page_%1_ms"_s.arg(pages[i]).toStdString()] = double(nanoseconds[i]) / moves[i] / 1e6;
    }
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
// Two text pages (Vymezení, Popis), then the title page and the first text page.
BENCHMARK(BM_PageMove)->Args({ 1, 2 })->Args({ 0, 1 })->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeElectricalJob();
    writeJobLists();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
