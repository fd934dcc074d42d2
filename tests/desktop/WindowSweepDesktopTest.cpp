/*
 * Drives the program's windows onto the screen one after another and compares their layout with
 * what a reader should see. Each table row becomes one gtest case: its opener uses the fixture to
 * build data, reach a page or trigger a command, and ends in sweep(), which gathers the layout
 * faults, drops the excluded ones and checks the window's class. Modal windows go through the
 * dialog script, so their handler has to be registered before the command that opens them. The
 * fixture owns the main and the register window, while program globals such as FormMain and the
 * service hooks are set up and cleared around each case. A separate test reads the program's
 * sources and demands that each window class found there is either in the table or in the list of
 * windows covered elsewhere.
 */
#include "app/ProgramWindows.h"
#include "core/AppGlobals.h"
#include "core/FormAkceCp.h"
#include "core/FormDB.h"
#include "core/FormEodb.h"
#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/FormFindAkc.h"
#include "core/FormFindOdb.h"
#include "core/FormImpNew.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/FormNovaAkce.h"
#include "core/FormObnov.h"
#include "core/FormOnlyOne.h"
#include "core/FormPlaceholderPage.h"
#include "core/FormTip.h"
#include "core/FormZal.h"
#include "core/FormZalX.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "documents/FormDopis.h"
#include "documents/FormDopisX.h"
#include "documents/FormPlan.h"
#include "documents/FormVykaz.h"
#include "editor/Form1txt.h"
#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistA.h"
#include "editor/Form6zav.h"
#include "editor/Form8stroj.h"
#include "exchange/FormExpWeb.h"
#include "exchange/FormImpSel.h"
#include "exchange/FormImport.h"
#include "exchange/FormParadox.h"
#include "exchange/FormPost.h"
#include "exchange/WebSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpotIllko.h"
#include "register/FormImpSpotTab.h"
#include "register/FormImpSpotWT.h"

#include "register/OtherExportRows.h"
#include "register/RegisterTestRows.h"
#include "support/JobFixtures.h"
#include "support/OldProgramFixtures.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Every window of the program opened at its default size with realistic content, under a window
// manager and with the fonts the program installs, and every visible control in it checked: texts
// whole, controls inside their panels, no two controls over each other, every character drawn
// (support/TextFit). One case per window, so that a failure names the window.
//
// Windows that are not opened alone are listed with where they are checked (CoveredElsewhere).

namespace {

// Declared ahead because the two types need each other: a SweepCase holds a function taking the
// fixture, and the fixture is parameterised by SweepCase.
class WindowSweep;

// One row of the sweep. The rows are copied into vectors and kept by gtest, so the row holds plain
// pointers to texts that outlive it: string literals, or names stored by keptName().
struct SweepCase
{
    // Serves as the gtest case name, as the file name of the screenshot and as the key that
    // Exclusion::window is compared with. It therefore has to be unique and made of letters,
    // digits and underscores; renaming a case means renaming it in Exclusions too.
    const char *name;
    // Compared literally with the meta object's class name in sweep(), so a derived class does not
    // pass for its base. The coverage test reads the same field to learn which classes the table
    // opens.
    const char *windowClass; // the class of the window it opens
    // Has to reach sweep() before it returns. An opener that gives up early leaves the swept flag
    // false, which fails the case even if nothing else did.
    std::function<void(WindowSweep &)> open;
};

// The case's name in gtest's messages, not its bytes.
void PrintTo(const SweepCase &sweepCase, std::ostream *out)
{
    *out << sweepCase.name;
}

// Texts cut on purpose and controls meant to reach further, each with its reason above it.
struct Exclusion
{
    // An exclusion holds for the case, not for the class: a class opened by two cases needs two
    // entries or an empty name here.
    const char *window; // the case name; empty for every window
    const char *widget; // the control's name as LayoutFault gives it
    // Has to match as well, so a control whose text may be clipped is still reported when it
    // overlaps another one.
    LayoutFault::Kind kind;
    // Compared as a whole, not as a part of the text. For an overlap the pair has a direction: the
    // control in `widget` has to be the one the fault is reported for, and this one the other.
    const char *text = ""; // the text, or for an overlap the other control; empty for any
};

// Long, realistic texts: the names technicians give, as long as the fields take them.
const QStringList Customers = {
    u"Základní škola a mateřská škola Třebíč"_s,
    u"Stavební bytové družstvo Žďár nad Sázavou"_s,
    u"Nemocnice Havlíčkův Brod, příspěvková organizace"_s,
};

// The web application's answer to the connection test the web export starts with.
const QByteArray ConnectionTestOk = "{\"exeRes\":\"ok\",\"exeMsg\":\"\",\"konec\":\"1\"}";

// Indexed by job type minus one, so type 1 gives "E" and type 13 gives "U" at index 12. Some
// letters differ only in case, such as "S" for type 3 and "s" for type 4, so case names must not
// be folded to one case.
const char *const TypeLetters[] = { "E", "H", "S", "s", "n", "v", "z", "V", "T", "O", "P", "N", "U" };

// Thirteen jobs, one for each type, in type order. Other code relies on that order: it looks up
// the job of a type at index type - 1 and uses the type as the job number.
std::vector<JobRow> SweepJobs()
{
    // Ordered by job type, since the loop below picks names[type - 1]. A name added or moved here
    // shifts the names of the types after it.
    static const QStringList names = {
        u"Rekonstrukce elektroinstalace pavilonu B – 2. NP"_s,
        u"Hromosvod budovy tělocvičny a šaten"_s,
        u"Obráběcí centrum DMU 50 – dílna údržby"_s,
        u"Spotřebiče kanceláří a kuchyňky"_s,
        u"Ruční elektrické nářadí dílny"_s,
        u"Svářečky údržby – hala 3"_s,
        u"Zdravotnické přístroje interního oddělení"_s,
        u"Rozvodna vysokého napětí 22 kV"_s,
        u"Transformátor 630 kVA – trafostanice T2"_s,
        u"Osvětlení sportovní haly"_s,
        u"Antistatické podlahy operačních sálů"_s,
        u"Nouzové osvětlení únikových cest"_s,
        u"Univerzální revize kotelny"_s,
    };
    std::vector<JobRow> jobs;
    // Spreads the jobs over the three customers in turn: type 1 goes to customer 1, type 3 to
    // customer 3, type 4 to customer 1 again and type 13 to customer 1. Adding a customer to
    // Customers without changing the 3 leaves that customer without jobs.
    for (int type = 1; type <= 13; ++type)
        jobs.push_back({ .customer = 1 + (type - 1) % 3, .name = names[type - 1], .type = type });
    return jobs;
}

// The fixture of one case. It creates the main window on first demand, keeps the register window
// alive for the opener that asked for it, and remembers whether a window was really checked.
class WindowSweep : public TessoraTest, public ::testing::WithParamInterface<SweepCase>
{
public:
    // For the openers of the table.
    using TessoraTest::dataDir;
    using TessoraTest::programDir;
    using TessoraTest::writeFile;
    // Gives the openers, which are free lambdas, access to the script that answers modal dialogs,
    // file pickers and messages. Expectations are added before the triggering click, because a
    // modal window blocks that click until it closes.
    DialogScript &script() { return dialogs(); }

    void SetUp() override
    {
        // Runs first because everything below writes into the data and program folders that the
        // base fixture provides.
        TessoraTest::SetUp();
        // The check needs a window manager's frame and real screen positions, so other Qt
        // platforms skip the case instead of failing it. gtest still calls TearDown() after a skip
        // here, so TearDown() has to cope with windows that were never created.
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        // Holds the program's date still, so that the fixed dates in the test data keep their
        // distance to today: the jobs done on 20 to 22 May 2024 and the daily copies of 29 to 31
        // May both lie shortly before it.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        SkipIntroductionWindow(dataDir());
        // Settings go to disk here because mainWindow() builds the main window only later, on
        // first use. Written after that, they could come too late for what the form reads while it
        // is being built.
        IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"INIT"_s, u"Tip"_s, false);
        IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"MAIN"_s, u"ExpNaWeb"_s, true);
        // The system texts the text pages and their wizards start from, with sections to offer.
        writeFile(dataPath(u"Texty/00000000.tx1"_s),
            PageText::fromLines({ u"[ ]Rozsah revize"_s, u"Revize se týká celé budovy včetně přípojky."_s, QString(),
                                    u"[ ]Periodická revize"_s, u"Pravidelná revize po pěti letech."_s, QString(),
                                    u"[D]PŘEDLOŽENÁ DOKUMENTACE"_s, u"projektová dokumentace skutečného provedení"_s,
                                    u"revizní zpráva z předchozí revize"_s })
                .bytes());
        writeFile(dataPath(u"Texty/00000000.tx2"_s),
            PageText::fromLines({ u">Rozváděče"_s, u"Rozváděče jsou oceloplechové, na omítce."_s, u" "_s,
                                    u">Uzemnění"_s, u"Zemnič je obvodový, z pásku FeZn 30x4 mm."_s })
                .bytes());
        // The windows of the higher folders, as the program registers them at start.
        ClearPageWindows();
        // Registration follows the clearing above, so each case starts from the same set of page
        // windows whatever ran before it in the process.
        RegisterProgramWindows();
        InstallPageNavigation();
        // Never the user's own settings of the web exchange.
        SetWebSettingsFileForTests(programDir() + u"/config/web.ini"_s);
        // The customer and job tables have to exist before the first call of mainWindow(), whose
        // fillJobDates() looks the jobs up by number.
        WriteJobTables(dataDir(), Customers, SweepJobs());
    }

    // Takes things down in the reverse order of their dependence: the register window, then the
    // global pointer to the main window, then the main window itself, then the process-wide hooks,
    // and the base fixture last. The resets do nothing when no window was created.
    void TearDown() override
    {
        m_register.reset();
        // Cleared before the object is destroyed, so that nothing running during the destruction
        // reaches the half-destroyed form through the global.
        FormMain = nullptr;
        m_main.reset();
        // No event loop runs between two cases, so objects handed to deleteLater() would outlive
        // this one. Delivering the deferred deletions here ends them before the page registry and
        // the hooks are cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        // These hooks are globals and outlive the fixture. Set back to null, they cannot lead a
        // later test in the same process into windows it did not register.
        RegisterPrintWindowOpener = nullptr;
        RegisterImportWindowOpener = nullptr;
        MainWindowServices::openJob = nullptr;
        MainWindowServices::openWebExport = nullptr;
        MainWindowServices::openPlan = nullptr;
        MainWindowServices::importOldJob = nullptr;
        SetWebSettingsFileForTests({});
        TessoraTest::TearDown();
    }

    // ---- The check ------------------------------------------------------------------------

    // Shows the window where it is not shown yet, lets the window manager frame it and the
    // layout settle, and checks every visible control of it.
    void sweep(QWidget &window)
    {
        // A modal window handed over by the dialog script is already on screen, while a window
        // built directly by an opener is not. Both kinds can therefore be passed in.
        if (!window.isVisible())
            window.show();
        // The two waits cover two steps: first the window is exposed, then the window manager puts
        // a frame around it, seen when the outer rectangle differs from the inner one. The second
        // result is ignored on purpose, since a window without a frame never shows that
        // difference; it costs two seconds and is checked all the same.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        (void)QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 2000);
        // Lets short timers and posted layout requests run out before anything is measured.
        // Measuring earlier could report positions that are still about to change.
        QTest::qWait(150);
        QApplication::processEvents();
        // TESSORA_SWEEP_SHOTS names a folder for a picture of each window, framed, as it was checked.
        if (const QString shots = qEnvironmentVariable("TESSORA_SWEEP_SHOTS"); !shots.isEmpty()) {
            // The picture is cut from the screen by the frame's rectangle, because grabbing the
            // widget would leave out the title bar and borders. The folder has to exist already,
            // since saving a pixmap does not create it; the case page_E_3 ends up as page_E_3.png
            // in it.
            const QRect frame = window.frameGeometry();
            window.screen()
                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(shots + u'/' + QString::fromLatin1(GetParam().name) + u".png"_s);
        }
        // All faults are collected before anything is asserted, so one run lists everything wrong
        // with the window instead of the first finding.
        QStringList faults;
        for (const LayoutFault &fault : LayoutFaults(window))
            if (!excluded(fault))
                faults << fault.toString();
        // Records that the check was reached, whether or not it found faults. The test body uses
        // it to tell an opener that gave up from a window that was checked.
        m_swept = true;
        // Catches a command that opened a different window from the one the row promises. The
        // coverage test trusts windowClass, and this comparison is what makes that trust hold.
        EXPECT_STREQ(window.metaObject()->className(), GetParam().windowClass) << GetParam().name;
        EXPECT_TRUE(faults.isEmpty()) << GetParam().name << " (" << window.metaObject()->className() << ", "
                                      << window.width() << "x" << window.height() << "): " << faults.size()
                                      << " faults\n  " << faults.join(u"\n  "_s).toStdString();
    }

    // The modal window `name` opened by `open`, checked while it shows and then cancelled.
    void sweepModal(
        const QString &name, const std::function<void()> &open, const std::function<void(QDialog &)> &prepare = {})
    {
        // The handler is registered first, because open() does not return while the modal window
        // is up; the handler runs inside that window's own event loop. `prepare` is captured by
        // value and runs before the check, to bring the dialog into the state worth looking at.
        // The cancel result closes the window so that open() can return, and calls may nest: a
        // handler may itself call sweepModal() for a window opened from its dialog.
        dialogs().expectModal(name, [this, prepare](QDialog &dialog) {
            if (prepare)
                prepare(dialog);
            sweep(dialog);
            return int(mrCancel);
        });
        open();
    }

    bool swept() const { return m_swept; }

    // ---- The program with data ------------------------------------------------------------

    TFormMain &mainWindow()
    {
        // Built on first use, so an opener can still write files before the form exists. The
        // global is set before the tables are filled and the window is shown, and later calls
        // return the same form until TearDown().
        if (!m_main) {
            m_main = std::make_unique<TFormMain>();
            FormMain = m_main.get();
            fillTechnician(*m_main->cdsTechnici);
            fillJobDates(*m_main->cdsAkce);
            m_main->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
        }
        return *m_main;
    }

    // Creates the main window as a side effect if there is none yet.
    PageNavigator &navigator() { return PageNavigator::of(mainWindow()); }

    // Opens job 1 to 13 (its number is its type) at its title page, fills its tables and goes on
    // to the page.
    QWidget *openPage(int type, int page)
    {
        // The way a user takes to a page: pick the customer, pick the job, open it, then change
        // the page. Returns null when a page does not appear in time; the failure is already
        // recorded by waitForPage(), so callers need only skip their check.
        TFormMain &main = mainWindow();
        // The job list shows the jobs of the selected customer.
        EXPECT_TRUE(main.cdsOdber->Locate(u"CisloOdberatele"_s, SweepJobs()[size_t(type - 1)].customer));
        // Has to come after the customer is selected, since the list is limited to that customer's
        // jobs. For type 8 the lookup above selects customer 1 + 7 % 3 = 2, and job 8 is then
        // found among that customer's jobs.
        EXPECT_TRUE(main.cdsAkce->Locate(u"CisloAkce"_s, type));
        main.nxbAkceOpen->click();
        if (!waitForPage(PageCodes::TitlePage))
            return nullptr;
        // Rows are added while the title page is up, before the wanted page is requested, so that
        // page finds them when it opens. The report's data module may be absent, hence the test
        // for null.
        if (FormDB)
            fillReportTables();
        if (page != PageCodes::TitlePage) {
            RequestPage(page);
            if (!waitForPage(page))
                return nullptr;
        }
        return navigator().PageForm();
    }

    // Waits up to five seconds until the navigator holds a visible page with the wanted code and
    // neither of its two job timers is running. The page alone is not enough: with a timer still
    // active, the navigator has work pending that could change what is on screen.
    bool waitForPage(int code)
    {
        const bool shown = QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code && navigator().PageForm()->isVisible()
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            5000);
        EXPECT_TRUE(shown) << "waiting for page " << code;
        // Pages replaced on the way may be waiting for deleteLater(). Removing them now keeps
        // leftovers of the previous page out of the window that is checked next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return shown;
    }

    // Yields null both when the page did not open and when it is of another class, so callers
    // assert the pointer before they touch a control of it.
    template<class Page> Page *openPageOf(int type, int page) { return qobject_cast<Page *>(openPage(type, page)); }

    // The register window of a register type (4 to 7) on the sample register, in its card or its
    // list view.
    TForm9SpNar &openRegister(int type, bool listView = false)
    {
        // The order matters: main window, job context, register files, and only then the register
        // window, which is built on top of them. The job number and the type are the same value
        // here, as throughout the sample jobs. The fixture keeps the window, so the returned
        // reference is good until TearDown() or the next call.
        mainWindow();
        EXPECT_TRUE(SetJobContext(type, type, SweepJobs()[size_t(type - 1)].name));
        WriteRegisterFiles(SampleRegister());
        m_register = std::make_unique<TForm9SpNar>();
        m_register->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_register.get()));
        // The window is used as it opens for the card view; the list view takes one click. Events
        // are processed afterwards so that the switch is complete before the caller goes on.
        if (listView)
            m_register->nxbSeznam->click();
        QApplication::processEvents();
        return *m_register;
    }

    // Switchboards with circuits, rooms with appliances, defects, lightning objects with earth
    // electrodes and machine measurements, as a technician writes them.
    void fillReportTables()
    {
        // Needs FormDB to be set. Master and detail tables are filled together: after each master
        // row its generated key is read back from the current record and written into the detail
        // rows. The same rows go in for each job type, whichever of the tables its pages display.
        TFormDB &db = *FormDB;
        for (int board = 1; board <= 3; ++board) {
            AppendRow(*db.cdsRozv1,
                { { u"MistoMereni"_s, u"RH%1 – hlavní rozvaděč 1. NP, chodba u schodiště"_s.arg(board) },
                    { u"Popis"_s, u"Oceloplechový rozvaděč na omítce, krytí IP 43."_s }, { u"Zavada"_s, board == 2 } });
            // Read directly after the append, while the new row is still the current one. Moving
            // to another record in between would tie the circuits to the wrong board. With three
            // boards of four circuits each this makes 12 detail rows, and board 2 alone is marked
            // as defective.
            const qint64 key = db.cdsRozv1->FieldByName(u"CisloMista"_s).asInteger();
            for (int circuit = 1; circuit <= 4; ++circuit)
                AppendRow(*db.cdsRozv2,
                    { { u"CisloMista"_s, key }, { u"JisteniObvodu"_s, u"B16/1 + proudový chránič"_s },
                        { u"JmenoPopisObvodu"_s, u"zásuvky kuchyňka a chodba %1"_s.arg(circuit) },
                        { u"DimenzePrivodu"_s, u"CYKY-J 3x2,5 mm²"_s }, { u"IzolacniOdpor"_s, u"> 200 MΩ"_s },
                        { u"Zavada"_s, 0 } });
        }
        for (int room = 1; room <= 3; ++room) {
            AppendRow(*db.cdsMist1,
                { { u"NazevProstoru"_s, u"Učebna chemie a přípravna č. %1"_s.arg(room) },
                    { u"Poznamka"_s, u"prostředí normální"_s }, { u"Prostredi"_s, 1 }, { u"Zavada"_s, false } });
            // Links three appliance rows to each room, nine in all. Their power of 72 matches the
            // description, two tubes of 36 W.
            const qint64 key = db.cdsMist1->FieldByName(u"CisloMist"_s).asInteger();
            for (int item = 1; item <= 3; ++item)
                AppendRow(*db.cdsMist2,
                    { { u"CisloMist"_s, key }, { u"PocetSpotrebicu"_s, 2 },
                        { u"PopisSpotrebice"_s, u"zářivkové svítidlo 2x36 W"_s }, { u"IP"_s, u"20"_s }, { u"Nx"_s, 1 },
                        { u"P"_s, 72 }, { u"Kategorie"_s, u"S"_s }, { u"Poznamka"_s, u"nad tabulí"_s },
                        { u"Zavada"_s, 0 } });
        }
        for (int defect = 1; defect <= 3; ++defect)
            AppendRow(*db.cdsZav,
                { { u"Misto"_s, u"RH1 – hlavní rozvaděč 1. NP"_s }, { u"Upresneni"_s, u"obvod zásuvek kuchyňky"_s },
                    { u"Text"_s, u"Chybí doplňující ochranné pospojování kovových částí."_s },
                    { u"Norma"_s, u"ČSN 33 2000-4-41 ed. 3"_s }, { u"Clanek"_s, u"411.3.1.2"_s },
                    { u"Poznamka"_s, u"odstranit do 30 dnů"_s } });
        for (int object = 1; object <= 2; ++object) {
            AppendRow(*db.cdsMer1,
                { { u"NazevObjektu"_s, u"Tělocvična a šatny – hlavní budova %1"_s.arg(object) },
                    { u"PocetJimacu"_s, 4 }, { u"PocetSvodu"_s, 6 }, { u"MatPrurez1"_s, u"FeZn drát 8 mm"_s },
                    { u"MatPrurez2"_s, u"AlMgSi 8 mm"_s }, { u"MatPrurez3"_s, u"FeZn pásek 30x4 mm"_s },
                    { u"Namereno"_s, 4.2 }, { u"Poznamka"_s, u"zkušební svorky na fasádě"_s } });
            // Same pattern as for the boards and rooms. The four electrodes of each object get
            // resistances of 4.8, 5.8, 6.8 and 7.8, so the rows of the table differ visibly.
            const qint64 key = db.cdsMer1->FieldByName(u"CisloObjektu"_s).asInteger();
            for (int electrode = 1; electrode <= 4; ++electrode)
                AppendRow(*db.cdsMer2,
                    { { u"CisloObjektu"_s, key }, { u"Zemnic"_s, u"Z%1 – roh budovy"_s.arg(electrode) },
                        { u"Odpor"_s, 3.8 + electrode }, { u"Zavada"_s, 0 } });
        }
        // Four rows for each of two independent tables, measurements and checks; neither has a
        // master row, so no key is carried over.
        for (int row = 1; row <= 4; ++row) {
            AppendRow(*db.cdsMereni,
                { { u"Polozka"_s, u"Izolační odpor silových obvodů proti PE"_s }, { u"Hodnota"_s, u"> 200"_s },
                    { u"Jednotka"_s, u"MΩ"_s }, { u"Poznamka"_s, u"měřeno při 500 V DC"_s } });
            AppendRow(*db.cdsKontroly,
                { { u"Polozka"_s, u"Funkce nouzového zastavení"_s }, { u"Hodnota"_s, u"vyhovuje"_s },
                    { u"Poznamka"_s, u"tlačítko na ovládacím panelu"_s } });
        }
    }

private:
    bool excluded(const LayoutFault &fault) const;

    // Every job done in May and due again this year, so that the plan lists them.
    static void fillJobDates(ClientDataSet &jobs)
    {
        // The filter limits the table to some of the jobs, and Locate() would miss the others. It
        // is switched off for the loop and put back as it was found, so the main window starts
        // with the list it would normally have.
        const bool filtered = jobs.filtered();
        jobs.setFiltered(false);
        for (int number = 1; number <= 13; ++number) {
            if (!jobs.Locate(u"CisloAkce"_s, number))
                continue;
            jobs.Edit();
            jobs.FieldByName(u"DatVykonanoOd"_s).setValue(Day(2024, 5, 20));
            jobs.FieldByName(u"DatVykonanoDo"_s).setValue(Day(2024, 5, 22));
            // Spreads the due dates over the year, always as two digits: job 1 gets "02", job 11
            // gets "12", job 12 wraps to "01" and job 13 to "02". Padding keeps the text in the
            // same two-character form for the months below ten.
            jobs.FieldByName(u"DatPristiMesic"_s).setValue(QString::number(1 + number % 12).rightJustified(2, u'0'));
            jobs.FieldByName(u"DatPristiRok"_s).setValue(u"2024"_s);
            jobs.Post();
        }
        jobs.setFiltered(filtered);
        // The loop leaves the cursor on the last job it edited; this puts it back to the start of
        // the filtered list.
        jobs.First();
    }

    // The one technician, with every field a technician fills in.
    static void fillTechnician(ClientDataSet &technicians)
    {
        // Edits the first record in place and adds none, so the table must already hold a
        // technician when this runs.
        technicians.First();
        technicians.Edit();
        const std::pair<const char16_t *, QString> values[] = {
            { u"Jmeno", u"Ing. Jaroslav Dvořáček"_s },
            { u"Firma", u"Elektro-revize Dvořáček s.r.o."_s },
            { u"Ulice", u"Žižkova 1234/56"_s },
            { u"Mesto", u"Havlíčkův Brod"_s },
            { u"PSC", u"580 01"_s },
            { u"EvidencniCislo", u"RT-0042"_s },
            { u"OpravneniCislo", u"1234/5/06/EZ-R-E-A"_s },
            { u"Telefon", u"+420 569 123 456"_s },
            { u"EMail", u"revize@dvoracek-elektro.cz"_s },
            { u"ICO", u"12345678"_s },
            { u"DIC", u"CZ12345678"_s },
        };
        for (const auto &[field, value] : values)
            technicians.FieldByName(QString::fromUtf16(field)).setAsString(value);
        technicians.Post();
    }

    // Declared before m_register, so even without TearDown() the register window would be
    // destroyed first.
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<TForm9SpNar> m_register;
    // Set by sweep() and never reset: gtest builds a new fixture object for each case, so the flag
    // starts false again.
    bool m_swept = false;
};

// ---- Exclusions -----------------------------------------------------------------------------
// Only what is meant so: never a fault waiting for its mend.
const std::vector<Exclusion> Exclusions = {
    // The print window parks the keyboard focus on an edit placed outside its visible area, so
    // that every key reaches the window's own key handling.
    { "", "eFocus", LayoutFault::Outside },
    // The plan's customer list carries each customer's number after a run of blanks, out of
    // sight, where the plan reads it back.
    { "documents_FormPlan", "nxcbOdber", LayoutFault::Clipped },
    // The print window's colour and key panels stand on the grey margin of the preview, beside
    // the page.
    { "", "scb", LayoutFault::Overlap, "p3" },
    { "", "scb", LayoutFault::Overlap, "pInfo" },
    // The sending window's reply lies over the raw reply page; a click on its caption uncovers it.
    { "exchange_FormPost", "wb", LayoutFault::Overlap, "mX2" },
    // The check of the other program's sheet has a column for each column of the sheet: it
    // scrolls sideways by its nature.
    { "register_FormImpSpotWT2", "sg", LayoutFault::Clipped, "(columns)" },
};

// Defined below the list because it reads it. A fault is excused when a single entry agrees in
// window, kind, control and text; agreement spread over several entries does not count. The entry
// for "scb" over "p3", for instance, excuses that pair in each window, while "scb" over a third
// control is still reported.
bool WindowSweep::excluded(const LayoutFault &fault) const
{
    for (const Exclusion &exclusion : Exclusions) {
        // An empty window name stands for all cases. Otherwise the case name is compared, which is
        // why entries say "documents_FormPlan" and not "TFormPlan".
        const bool window = QString::fromLatin1(exclusion.window).isEmpty()
            || QString::fromLatin1(exclusion.window) == QString::fromLatin1(GetParam().name);
        const bool text
            = QString::fromUtf8(exclusion.text).isEmpty() || fault.text == QString::fromUtf8(exclusion.text);
        if (window && text && fault.kind == exclusion.kind && fault.widget == QString::fromUtf8(exclusion.widget))
            return true;
    }
    return false;
}

// ---- The windows ----------------------------------------------------------------------------

// The input dialog as a command of the program asks with it.
std::function<void(WindowSweep &)> InputOpener(
    const QString &caption, const QString &prompt, const QString &text, int mode, int maxLength)
{
    // Captures by value, because the opener runs long after this function has returned and its
    // reference parameters are gone. The inner lambda may capture by reference, since sweepModal()
    // finishes within the call.
    return [=](WindowSweep &s) {
        s.mainWindow();
        InputCategoryMask = u"11111111"_s;
        s.sweepModal(u"FormInput"_s, [&] {
            // The captured text is const inside this lambda, so the dialog gets a local copy to
            // work on; what it leaves there is dropped.
            QString typed = text;
            InputText(caption, prompt, typed, mode, maxLength);
        });
    };
}

// The tablet service's list of three uploaded jobs: path, upload time, job name and the counts
// of rooms, items and measurements, then the fields the list leaves empty.
QByteArray TabletList()
{
    const std::pair<const char16_t *, const char16_t *> jobs[] = {
        { u"RT-0042/2024/20240520-081500-kancelare.txt", u"Kanceláře a kuchyňka – 2. patro" },
        { u"RT-0042/2024/20240521-101000-dilna.txt", u"Dílna údržby a sklad nářadí" },
        { u"RT-0042/2024/20240522-133000-sklad.txt", u"Sklad č. 2" },
    };
    // Builds the reply line by line: one heading, 17 lines for each job and one closing line, 53
    // lines in all. A job has eight lines written out, the second of them empty, and the loop from
    // 9 to 17 adds nine empty ones. The number of lines per job has to stay at 17, because fields
    // are told apart by position alone.
    QStringList lines = { u"[Seznam-v-1]"_s };
    for (const auto &[path, name] : jobs) {
        lines << QString::fromUtf16(path) << QString() << u"20.05.2024 8:15:30"_s << QString::fromUtf16(name) << u"2"_s
              << u"3"_s << u"1"_s << u"4"_s;
        for (int n = 9; n <= 17; ++n)
            lines << QString();
    }
    lines << u"[konec]"_s;
    return lines.join(u"\r\n"_s).toUtf8();
}

// The web export tests the connection as it opens; it shows its answer before anything else.
void WaitForConnectionTest(QDialog &dialog)
{
    // The cast is unchecked, so this may be passed only for the dialog registered as "FormExpWeb".
    auto &window = static_cast<TFormExpWeb &>(dialog);
    // Both conditions are needed: the button has to be enabled and the status line has to hold
    // text, so the test has ended and its answer is on show. A timeout records a failure but lets
    // the check of the window go on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.nxbTestSpojeni->isEnabled() && !window.lStatus->text().isEmpty(); }, 10000));
}

// The pages of each report type, by their page codes.
// Names that live as long as the table (gtest keeps the cases for the whole run).
const char *keptName(const std::string &name)
{
    // A deque never moves its elements when one is added at the end, so pointers handed out
    // earlier stay valid. In a vector a reallocation would move the strings, and the characters of
    // short ones with them. Names are not looked up first: each call of AllCases() stores its own
    // copies.
    static std::deque<std::string> names;
    return names.emplace_back(name).c_str();
}

// The window a page code of a job type shows: the chapters of the report types, and of the
// outline types by their default outlines (which put the defects into chapter `defects`).
const char *pageWindowClass(int type, int page)
{
    // Lists the pages that have a window of their own; page codes not named here show the text
    // page. The expected class is stated independently of the program, so a change of the
    // program's page table has to be repeated here.
    static const std::map<int, const char *> electrical
        = { { 0, "TForm0titul" }, { 3, "TForm3rozv" }, { 4, "TForm4mist" }, { 6, "TForm6zav" }, { 104, "TFormTisk" },
              { 105, "TFormVykaz" }, { 106, "TFormPripoj" }, { 107, "TFormPripojC" }, { 108, "TFormPripojG" } };
    static const std::map<int, const char *> lightning
        = { { 0, "TForm0titul" }, { 3, "TForm7mer" }, { 4, "TForm6zav" } };
    static const std::map<int, const char *> machines
        = { { 0, "TForm0titul" }, { 1, "TForm8stroj" }, { 2, "TForm8stroj" }, { 3, "TForm6zav" } };
    // Job type to the chapter that holds the defects. Type 11 has no entry, so none of its
    // chapters is expected to be the defects window.
    static const std::map<int, int> defects = { { 8, 6 }, { 9, 4 }, { 10, 5 }, { 12, 2 }, { 13, 2 } };
    // Null for the outline types, which have no fixed table of chapters and are handled by the
    // lines after the next test.
    const std::map<int, const char *> *pages = type == 1 ? &electrical
        : type == 2                                      ? &lightning
        : type == 3                                      ? &machines
                                                         : nullptr;
    // For type 1, page 3 gives TForm3rozv and page 5, absent from the map, gives TForm1txt. The
    // same page code means different windows for different types: page 4 is the rooms page for
    // type 1 and the defects page for type 2.
    if (pages)
        return pages->contains(page) ? pages->at(page) : "TForm1txt";
    if (page == 0)
        return "TForm0titul";
    // For type 8, chapter 6 gives TForm6zav and chapter 5 gives TForm1txt. The contains() test
    // comes first because at() throws for a type without an entry.
    return defects.contains(type) && defects.at(type) == page ? "TForm6zav" : "TForm1txt";
}

// The pages of each report type, by their page codes.
std::vector<SweepCase> PageCases()
{
    // Local to the function: a job type and the page codes to open for it.
    struct TypePages
    {
        int type;
        std::vector<int> pages;
    };
    // Types 4 to 7 are left out, as they have no report pages and are opened by RegisterCases().
    // The rows add up to 66 cases, 14 of them for type 1. A page added here also needs the right
    // class from pageWindowClass().
    const TypePages types[] = {
        { 1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 104, 105, 106, 107, 108 } },
        { 2, { 0, 1, 2, 3, 4, 5, 8 } },
        { 3, { 0, 1, 2, 3, 4, 5, 8 } },
        // The outline types with the chapters of their default outlines.
        { 8, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 9, { 0, 1, 2, 3, 4, 5, 8 } },
        { 10, { 0, 1, 2, 3, 4, 5, 6, 8 } },
        { 11, { 0, 1, 2, 8 } },
        { 12, { 0, 1, 2, 3, 8 } },
        { 13, { 0, 1, 2, 3, 8 } },
    };
    std::vector<SweepCase> cases;
    for (const TypePages &t : types) {
        for (const int page : t.pages) {
            const int type = t.type;
            // Type 1 with page 3 becomes the case "page_E_3" expecting TForm3rozv. The lambda
            // takes type and page by value, since the loop variables are gone when the case runs.
            cases.push_back({ keptName(std::string("page_") + TypeLetters[type - 1] + "_" + std::to_string(page)),
                pageWindowClass(type, page), [type, page](WindowSweep &s) {
                    // A null page means that openPage() has already reported the reason; the
                    // missing sweep then fails the case a second time in the test body.
                    if (QWidget *window = s.openPage(type, page))
                        s.sweep(*window);
                } });
        }
    }
    return cases;
}

// The register window of each register type in its two views.
std::vector<SweepCase> RegisterCases()
{
    // Four types in two views make eight cases, from "register_s_karty" to "register_z_seznam".
    // Both views are the same class, so the case name is what tells them apart in a failure.
    std::vector<SweepCase> cases;
    for (int type = 4; type <= 7; ++type) {
        for (const bool list : { false, true }) {
            cases.push_back(
                { keptName(std::string("register_") + TypeLetters[type - 1] + (list ? "_seznam" : "_karty")),
                    "TForm9SpNar", [type, list](WindowSweep &s) { s.sweep(s.openRegister(type, list)); } });
        }
    }
    return cases;
}

// The windows of the main window and of the pages, each through the command that opens it.
const SweepCase WindowCases[] = {
    { "core_FormMain", "TFormMain", [](WindowSweep &s) { s.sweep(s.mainWindow()); } },
    { "core_FormEodb", "TFormEodb",
        [](WindowSweep &s) { s.sweepModal(u"FormEodb"_s, [&] { s.mainWindow().nxbOdberOpravit->click(); }); } },
    { "core_FormFindOdb", "TFormFindOdb",
        [](WindowSweep &s) { s.sweepModal(u"FormFindOdb"_s, [&] { s.mainWindow().iLupaOdberClick(); }); } },
    { "core_FormFindAkc", "TFormFindAkc",
        [](WindowSweep &s) {
            // Calls the service behind the job search directly instead of pressing a control, with
            // the main window as its argument.
            s.sweepModal(u"FormFindAkc"_s, [&] { MainWindowServices::searchJob(s.mainWindow()); });
        } },
    { "core_FormEtechnik", "TFormEtechnik",
        [](WindowSweep &s) { s.sweepModal(u"FormEtechnik"_s, [&] { s.mainWindow().nxbTechnikClick(); }); } },
    { "core_FormEprist", "TFormEprist",
        [](WindowSweep &s) { s.sweepModal(u"FormEprist"_s, [&] { s.mainWindow().nxbMerPristClick(); }); } },
    { "core_FormZal", "TFormZal",
        [](WindowSweep &s) { s.sweepModal(u"FormZal"_s, [&] { s.mainWindow().nxbZalClick(); }); } },
    { "core_FormZalX", "TFormZalX",
        [](WindowSweep &s) {
            s.mainWindow();
            // The archive it starts to write goes beside the program folder, not into it.
            QTemporaryDir folder;
            // Declared after the temporary folder, so the form is destroyed first and the folder
            // it wrote into is removed afterwards.
            TFormZalX progress;
            progress.Folder = folder.path();
            // It writes the archive once it shows and then closes; shown again, it stays.
            progress.show();
            // Waits for a result other than zero, which is how the finished dialog differs from
            // one still working. The limit is a minute because a real archive is written. sweep()
            // then finds the window hidden and shows it again.
            ASSERT_TRUE(QTest::qWaitFor([&] { return progress.result() != 0; }, 60000));
            s.sweep(progress);
        } },
    { "core_FormObnov", "TFormObnov",
        [](WindowSweep &s) {
            s.mainWindow();
            // Three daily copies of the customer and job tables, each written on its day.
            QDir().mkpath(s.dataDir() + u"/zaloha"_s);
            // The copies are named by their day, for example 2024-05-29-odberatl.xw, and have to
            // be in place before the restore window is built below.
            for (const int day : { 29, 30, 31 }) {
                const QString prefix = s.dataDir() + u"/zaloha/2024-05-%1-"_s.arg(day);
                for (const QString &table : { u"odberatl.xw"_s, u"akce.xw"_s }) {
                    QFile::copy(s.dataDir() + u'/' + table, prefix + table);
                    // A fresh copy carries the real time of the test run, which has nothing to do
                    // with the fixed clock. The file is opened because Qt sets file times only on
                    // an open file, and for writing because the time is being changed.
                    QFile copy(prefix + table);
                    if (copy.open(QIODevice::ReadWrite))
                        copy.setFileTime(
                            QDateTime(QDate(2024, 5, day), QTime(17, 30)), QFileDevice::FileModificationTime);
                }
            }
            TFormObnov restore;
            s.sweep(restore);
        } },
    { "core_FormNovaAkce", "TFormNovaAkce",
        [](WindowSweep &s) { s.sweepModal(u"FormNovaAkce"_s, [&] { s.mainWindow().nxbAkceNewVychozi->click(); }); } },
    { "core_FormAkceCp", "TFormAkceCp",
        [](WindowSweep &s) {
            TFormMain &main = s.mainWindow();
            // A local object with the main window as its parent: it is destroyed at the end of
            // this opener and takes itself off the parent's list, so the main window does not
            // delete it again.
            TFormAkceCp copy(*main.cdsOdber, 1, u"E"_s, TFormAkceCp::Use::Copy, &main);
            s.sweep(copy);
        } },
    { "core_FormImpNew", "TFormImpNew",
        [](WindowSweep &s) {
            // Three jobs exported for another installation, as the transfer menu does it.
            TFormMain &main = s.mainWindow();
            const QString folder = s.programDir() + u"/prenos"_s;
            QDir().mkpath(folder);
            // Each round exports one job through the real menu command. Customer and job are
            // selected first, because the command works on the current records.
            for (int job = 1; job <= 3; ++job) {
                ASSERT_TRUE(main.cdsOdber->Locate(u"CisloOdberatele"_s, SweepJobs()[size_t(job - 1)].customer));
                ASSERT_TRUE(main.cdsAkce->Locate(u"CisloAkce"_s, job));
                // Both answers, the target folder and the closing message, are queued before the
                // command is triggered, since it does not return until its dialogs have been
                // answered.
                s.script().expectFile(folder);
                s.script().expectMessage(u"Export byl dokončen."_s, mrOk);
                main.miExp->trigger();
            }
            // Built after the exports, so that the folder holds three jobs when the list is filled
            // from it.
            TFormImpNew list;
            list.FillImportList(folder);
            s.sweep(list);
        } },
    // The register's longest prompt with a counter, a new norm with the job-type toggles, the
    // register's days setting.
    { "core_FormInput", "TFormInput",
        InputOpener(u"Oprava"_s, u"Zadejte nový název místnosti:"_s, u"Kancelář vedoucího provozu"_s, imPlain, 50) },
    { "core_FormInput_categories", "TFormInput",
        InputOpener(u"Norma"_s, u"Zadejte název nové normy:"_s, u"ČSN 33 2000-4-41 ed. 3"_s, imCategories, 35) },
    { "core_FormInput_days", "TFormInput",
        InputOpener(u"Nastavení"_s, u"Ve zprávě zobrazovat spotřebiče změřené\nza posledních"_s, u"30"_s, imDays, 0) },
    { "core_FormOnlyOne", "TFormOnlyOne",
        [](WindowSweep &s) {
            s.mainWindow();
            TFormOnlyOne lock;
            s.sweep(lock);
        } },
    { "core_FormTip", "TFormTip",
        [](WindowSweep &s) {
            TFormTip tip(&s.mainWindow());
            s.sweep(tip);
        } },
    { "core_FormPlaceholderPage", "TFormPlaceholderPage",
        [](WindowSweep &s) {
            s.mainWindow();
            // The placeholder is built directly rather than reached through the navigator, so the
            // job context that opening a job would have set is set by hand first.
            ASSERT_TRUE(SetJobContext(1, 1, SweepJobs()[0].name));
            TFormPlaceholderPage page(u"E"_s, PageWindow { u"TForm3rozv"_s, 3, 0 });
            s.sweep(page);
        } },
    // Report pages' own windows.
    { "editor_FormTexty", "TFormTexty",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm1txt>(1, 1);
            // Leaves only this lambda, not the test: the test body still runs its own checks and
            // reports that nothing was swept. The same holds for the asserts in the other openers.
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormTexty"_s, [&] { page->nxbTexty->click(); });
        } },
    { "editor_FormTextyA", "TFormTextyA",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm1txt>(1, 2);
            ASSERT_NE(page, nullptr);
            // Sends a mouse press and release to the control, where the buttons of the page are
            // operated through click().
            s.sweepModal(u"FormTextyA"_s, [&] { QTest::mouseClick(page->lJinaAkce, Qt::LeftButton); });
        } },
    { "editor_FormTab", "TFormTab",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm1txt>(1, 2);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormTab"_s, [&] { QTest::mouseClick(page->pTabulka, Qt::LeftButton); });
        } },
    { "editor_FormMagic1", "TFormMagic1",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm1txt>(1, 1);
            ASSERT_NE(page, nullptr);
            // The same button opens a different wizard depending on the chapter: page 1 leads to
            // FormMagic1 here, and pages 2 and 5 to FormMagic2 and FormMagic5 in the cases below.
            // The page code passed to openPageOf() therefore decides what is tested.
            s.sweepModal(u"FormMagic1"_s, [&] { page->nxbMagic->click(); });
        } },
    { "editor_FormMagic2", "TFormMagic2",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm1txt>(1, 2);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormMagic2"_s, [&] { page->nxbMagic->click(); });
        } },
    { "editor_FormMagic5", "TFormMagic5",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm1txt>(1, 5);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormMagic5"_s, [&] { page->nxbMagic->click(); });
        } },
    { "editor_FormHcalc", "TFormHcalc",
        [](WindowSweep &s) {
            // Uses the job of type 2, where page 2 is also a text page; the calculator is opened
            // from there, not from the electrical job.
            auto *page = s.openPageOf<TForm1txt>(2, 2);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormHcalc"_s, [&] { page->nxbHcalc->click(); });
        } },
    { "editor_Form3rozvC", "TForm3rozvC",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm3rozv>(1, 3);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"Form3rozvC"_s, [&] { page->nxbMagic->click(); });
        } },
    { "editor_Form34exp", "TForm34exp",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm3rozv>(1, 3);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"Form34exp"_s, [&] { page->nxbExpXls->click(); });
        } },
    { "editor_Form34imp", "TForm34imp",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm4mist>(1, 4);
            ASSERT_NE(page, nullptr);
            // The import is opened from the rooms page and the export above from the switchboards
            // page, so the two cases together use both pages.
            s.sweepModal(u"Form34imp"_s, [&] { page->nxbImpXls->click(); });
        } },
    { "editor_Form4mistA", "TForm4mistA",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm4mist>(1, 4);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"Form4mistA"_s, [&] { page->nxbMagic->click(); });
        } },
    { "editor_Form4mistA_appliances", "TForm4mistA",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm4mist>(1, 4);
            ASSERT_NE(page, nullptr);
            AppendRow(*FormDB->cdsMist1x,
                { { u"NazevProstoru"_s, u"Kuchyňka a přípravna jídel"_s }, { u"Zkratka"_s, u"K"_s } });
            // Taken from the row just appended and repeated in each of the three appliances, which
            // is how they belong to this table. The rows go in before the picker is opened.
            const qint64 key = FormDB->cdsMist1x->FieldByName(u"CisloMist"_s).asInteger();
            for (const QString &letter : { u"a"_s, u"b"_s, u"c"_s })
                AppendRow(*FormDB->cdsMist2x,
                    { { u"CisloMist"_s, key }, { u"Zkratka"_s, letter },
                        { u"PopisSpotrebice"_s, u"varná konvice 2 kW"_s }, { u"Nx"_s, 1 }, { u"P"_s, 2000 },
                        { u"Kategorie"_s, u"T"_s }, { u"IP"_s, u"20"_s } });
            s.sweepModal(
                u"Form4mistA"_s, [&] { page->nxbMagic->click(); },
                [](QDialog &dialog) {
                    // The switch to the appliances needs a selected table first. The closing
                    // expectation matters because both views belong to the class TForm4mistA:
                    // without it, a switch that failed would go unnoticed and the first view would
                    // simply be checked twice.
                    auto &picker = static_cast<TForm4mistA &>(dialog);
                    picker.nxdbMist1->selectCell(0, 1);
                    picker.nxbZobrazit->click();
                    QApplication::processEvents();
                    EXPECT_TRUE(picker.showsAppliances());
                });
        } },
    { "editor_Form4mistS", "TForm4mistS",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm4mist>(1, 4);
            ASSERT_NE(page, nullptr);
            // "nastavení" of the table picker ends it, and the page opens the editor of the tables.
            s.script().expectModal(u"Form4mistA"_s, [](QDialog &dialog) {
                // The click ends the dialog itself, so the handler hands back the dialog's own
                // result. A cancel returned here would replace it, and the page could not tell
                // that the editor was asked for.
                static_cast<TForm4mistA &>(dialog).nxbNastaveni->click();
                return DialogScript::UseDialogResult;
            });
            s.sweepModal(u"Form4mistS"_s, [&] { page->nxbMagic->click(); });
        } },
    { "editor_FormZavady", "TFormZavady",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm6zav>(1, 6);
            ASSERT_NE(page, nullptr);
            // Norms of electrical installations (category 1 on, the others off), with defects.
            for (const QString &norm : { u"ČSN 33 2000-4-41 ed. 3"_s, u"ČSN 33 1500"_s, u"ČSN 33 2000-5-54 ed. 3"_s }) {
                // These tables belong to the page, not to FormDB, so they can be filled only after
                // the page is open. Three norms with three defects each give nine detail rows,
                // tied by the key read back after each norm.
                AppendRow(*page->cdsZav1,
                    { { u"Norma"_s, norm },
                        { u"Popis"_s,
                            u"Elektrické instalace nízkého napětí – Ochrana před úrazem elektrickým proudem"_s },
                        { u"PlatiOd"_s, u"1.8.2018"_s }, { u"Stav"_s, u"platná"_s }, { u"Aktivni"_s, 1 },
                        { u"t1"_s, 1 }, { u"t2"_s, 12 }, { u"t3"_s, 13 } });
                const qint64 key = page->cdsZav1->FieldByName(u"CisloNormy"_s).asInteger();
                for (int defect = 1; defect <= 3; ++defect)
                    AppendRow(*page->cdsZav2,
                        { { u"CisloNormy"_s, key }, { u"Popis"_s, u"Chybí doplňující ochranné pospojování"_s },
                            { u"Text"_s, u"Chybí doplňující ochranné pospojování kovových částí v koupelně."_s },
                            { u"Clanek"_s, u"411.3.1.2"_s } });
            }
            s.sweepModal(u"FormZavady"_s, [&] { page->nxbNormy->click(); });
        } },
    { "editor_FormPrednas", "TFormPrednas",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm8stroj>(3, 1);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormPrednas"_s, [&] { page->nxbPredvolby->click(); });
        } },
    // The switchboards' description blocks, with the long title of their list.
    { "editor_FormPrednas_descriptions", "TFormPrednas",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TForm3rozv>(1, 3);
            ASSERT_NE(page, nullptr);
            // Calls the page's method directly. It opens the same class as the case before, but
            // with other content, which is why it is checked separately.
            s.sweepModal(u"FormPrednas"_s, [&] { page->ApplyDescriptionBlock(0); });
        } },
    // The print window and the side documents.
    { "print_PrinterSetupDialog", "TPrinterSetupDialog",
        [](WindowSweep &s) {
            // Page 104 of the electrical job is the print window itself; the printer setup is a
            // modal window opened from it.
            auto *page = s.openPageOf<TFormTisk>(1, 104);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"PrinterSetupDialog"_s, [&] { page->nxbPrnSetup->click(); });
        } },
    { "documents_FormVykazN", "TFormVykazN",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TFormVykaz>(1, 105);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormVykazN"_s, [&] { page->nxbNastaveni->click(); });
        } },
    { "documents_FormFa", "TFormFa",
        [](WindowSweep &s) {
            auto *page = s.openPageOf<TFormVykaz>(1, 105);
            ASSERT_NE(page, nullptr);
            s.sweepModal(u"FormFa"_s, [&] { page->nxbFa->click(); });
        } },
    { "documents_FormPlan", "TFormPlan",
        [](WindowSweep &s) { s.sweepModal(u"FormPlan"_s, [&] { s.mainWindow().nxbPlan->click(); }); } },
    { "documents_FormDopis", "TFormDopis",
        [](WindowSweep &s) {
            // Two modal windows, one above the other. The handler of the plan registers and opens
            // the letter, which is checked and cancelled while the plan stays open below; then the
            // plan is cancelled too. The click at the end returns after both have closed, so
            // capturing by reference is sound.
            s.script().expectModal(u"FormPlan"_s, [&](QDialog &dialog) {
                s.sweepModal(u"FormDopis"_s, [&] { static_cast<TFormPlan &>(dialog).nxbDopis->click(); });
                return int(mrCancel);
            });
            s.mainWindow().nxbPlan->click();
        } },
    { "documents_FormDopisX", "TFormDopisX",
        [](WindowSweep &s) {
            s.mainWindow();
            TFormDopisX details(1, u"Základní škola a mateřská škola Třebíč, Bartuškova 1109/30, 674 01 Třebíč"_s);
            s.sweep(details);
        } },
    // Data exchange.
    { "exchange_FormExpWeb", "TFormExpWeb",
        [](WindowSweep &s) {
            TestWebServer server;
            const TestWebSetup setup(server, s.programDir());
            // The reply is queued before the window opens, because the window asks the server as
            // soon as it appears. Server and setup are named local objects, so they last until the
            // opener ends.
            server.enqueue(TestWebServer::Reply::json(ConnectionTestOk));
            s.sweepModal(
                u"FormExpWeb"_s, [&] { s.mainWindow().nxbExpWebClick(); }, WaitForConnectionTest);
        } },
    { "exchange_FormExpWeb2", "TFormExpWeb2",
        [](WindowSweep &s) {
            TestWebServer server;
            const TestWebSetup setup(server, s.programDir());
            server.enqueue(TestWebServer::Reply::json(ConnectionTestOk));
            s.script().expectModal(u"FormExpWeb"_s, [&](QDialog &dialog) {
                // Waits for the first request to be answered before going on, so the bulk sending
                // window opens over a web export that has come to rest.
                WaitForConnectionTest(dialog);
                s.sweepModal(u"FormExpWeb2"_s, [&] { static_cast<TFormExpWeb &>(dialog).nxbHromadneOdeslaniClick(); });
                return int(mrCancel);
            });
            s.mainWindow().nxbExpWebClick();
        } },
    { "exchange_FormPost", "TFormPost",
        [](WindowSweep &s) {
            TestWebServer server;
            const TestWebSetup setup(server, s.programDir());
            s.mainWindow();
            // An upload of a job's files, as the web export sends it.
            s.writeFile(Globals.UploadDir + u"A-000001.json"_s, "[\r\n]\r\n");
            s.writeFile(Globals.UploadDir + u"3-000001.csv"_s, "MÍSTA;x\r\n");
            server.enqueue(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));
            TFormPost post;
            // Set before the form is shown, since the form is told by this field what kind of
            // request it is to make.
            post.PostRequestKind = prWebExport;
            // The form lives in this opener and ShowModal() blocks, so both lambdas may refer to
            // it. The wait for the reply ignores its outcome: after five seconds without one the
            // window is checked as it stands.
            s.sweepModal(
                u"FormPost"_s, [&] { ShowModal(post); },
                [&](QDialog &) { (void)QTest::qWaitFor([&] { return !post.ReplyLines().isEmpty(); }, 5000); });
        } },
    // The older program's customers and jobs, read in as the user does it first, with the jobs of
    // its first customer.
    { "exchange_FormImpSel", "TFormImpSel",
        [](WindowSweep &s) {
            const OldProgramFixture old(s.programDir());
            old.configure(s.dataDir());
            old.writeLists();
            s.sweepModal(
                u"FormImpSel"_s, [&] { s.mainWindow().miImp2kClick(); },
                [](QDialog &dialog) {
                    auto &chooser = static_cast<TFormImpSel &>(dialog);
                    // Reading in the lists comes first; before that there is no customer to
                    // locate. Selecting customer 1 brings that customer's jobs into the window.
                    chooser.nxbNacist->click();
                    EXPECT_TRUE(chooser.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
                });
        } },
    // The import of the older program's electrical job, once it has ended, with its report and
    // its log.
    { "exchange_FormImport", "TFormImport",
        [](WindowSweep &s) {
            const OldProgramFixture old(s.programDir());
            old.configure(s.dataDir());
            old.writeLists();
            old.writeElectricalJob();
            s.script().expectModal(u"FormImpSel"_s, [&](QDialog &dialog) {
                auto &chooser = static_cast<TFormImpSel &>(dialog);
                chooser.nxbNacist->click();
                EXPECT_TRUE(chooser.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
                // Number 7 comes from the old program's lists written by the fixture. It has
                // nothing to do with job 7 of SweepJobs().
                EXPECT_TRUE(chooser.cdsAkce->Locate(u"CisloAkce"_s, 7));
                s.sweepModal(
                    u"FormImport"_s, [&] { chooser.nxbImport->click(); },
                    [](QDialog &importDialog) {
                        auto &import = static_cast<TFormImport &>(importDialog);
                        // The window is checked after the import has ended, when report and log
                        // are filled. Twenty seconds are allowed, and a timeout is recorded as a
                        // failure.
                        EXPECT_TRUE(QTest::qWaitFor([&] { return import.importEnded(); }, 20000));
                    });
                // Leaves the chooser with whatever result it has after the import, instead of
                // forcing a cancel on it.
                return DialogScript::UseDialogResult;
            });
            s.mainWindow().miImp2kClick();
        } },
    // The register window's own windows.
    { "register_Form9spAlt", "TForm9spAlt",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            // Emits the control's signal directly, so the case depends on what is connected to it
            // and not on where the control lies.
            s.sweepModal(u"Form9spAlt"_s, [&] { emit w.nxhpAltNadpisNorma->clicked(); });
        } },
    { "register_Form9spAuto", "TForm9spAuto",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            s.sweepModal(u"Form9spAuto"_s, [&] { w.nxbMerAutoClick(); });
        } },
    { "register_Form1txt_annex", "TForm1txt",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            // TForm1txt is also a page of the report, but here it runs as a modal window of the
            // register with its own content. The statement and the print window in the next two
            // cases are checked a second time for the same reason.
            s.sweepModal(u"Form1txt"_s, [&] { w.nxbZadaniPriloha->click(); });
        } },
    { "register_FormVykaz", "TFormVykaz",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            s.sweepModal(u"FormVykaz"_s, [&] { w.nxbVykaz->click(); });
        } },
    { "register_FormTisk", "TFormTisk",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            s.sweepModal(u"FormTisk"_s, [&] { w.nxbTiskSeznam->click(); });
        } },
    { "register_FormImpSpot", "TFormImpSpot",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            const QString sheet = s.programDir() + u"/registr.csv"_s;
            // The sheet is encoded in code page 1250, written before the picker is answered with
            // its path. One heading row and one appliance are enough to fill the window.
            s.writeFile(
                sheet, EncodeCp1250(u"xwsb;ID;NÁZEV;VÝROBCE;TYP\r\n;1;vrtačka příklepová;Bosch;GSB 13 RE\r\n"_s));
            s.script().expectFile(sheet);
            s.sweepModal(u"FormImpSpot"_s, [&] { w.nxbImport->click(); });
        } },
    { "register_FormImpSpotIllko", "TFormImpSpotIllko",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            const QString path = s.programDir() + u"/data.csv"_s;
            s.writeFile(path, CsvFileBytes({ { u"IdText"_s, u"Date"_s }, { u"12"_s, u"1.6.2024"_s } }));
            s.script().expectFile(path);
            s.sweepModal(
                u"FormImpSpotIllko"_s, [&] { w.nxbImportIllko->click(); },
                [](QDialog &dialog) {
                    // Casting to a reference throws if the dialog is of another class, so a wrong
                    // window ends the case instead of being misread. The wait lets the file finish
                    // loading; its outcome is ignored and the window is checked either way.
                    auto &form = dynamic_cast<TFormImpSpotIllko &>(dialog);
                    (void)QTest::qWaitFor([&] { return form.state() != TFormImpSpotIllko::State::Loading; }, 5000);
                });
        } },
    { "register_FormImpSpotWT", "TFormImpSpotWT",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            const QString path = s.programDir() + u"/prenos/data.csv"_s;
            s.writeFile(
                path, CsvFileBytes(ExportSheetRows(ExportColumnNames(), { GoodExportRow(u"R-1"_s, u"fén"_s) })));
            s.script().expectFile(path);
            s.sweepModal(u"FormImpSpotWT"_s, [&] { w.nxbImportWT->click(); });
        } },
    { "register_FormImpSpotWT2", "TFormImpSpotWT2",
        [](WindowSweep &s) {
            TForm9SpNar &w = s.openRegister(4);
            const QString path = s.programDir() + u"/prenos/data.csv"_s;
            s.writeFile(
                path, CsvFileBytes(ExportSheetRows(ExportColumnNames(), { GoodExportRow(u"R-1"_s, u"fén"_s) })));
            s.script().expectFile(path);
            // The second window can be reached only through the first: this handler ticks a
            // report, continues, and checks the window that opens on top.
            s.script().expectModal(u"FormImpSpotWT"_s, [&](QDialog &dialog) {
                auto &first = dynamic_cast<TFormImpSpotWT &>(dialog);
                DataGrid &reports = *first.ngSeznamRevizi;
                // The column is looked up by its name, so the click still finds the tick box when
                // columns are moved. Row 0 is the report from the sheet written above.
                const QModelIndex tick = reports.model()->index(0, reports.columnIndex(u"nxcbImportovat"_s));
                // visualRect() gives coordinates inside the viewport, so the click has to go to
                // the viewport and not to the grid, whose own origin includes headers and frame.
                QTest::mouseClick(reports.viewport(), Qt::LeftButton, {}, reports.visualRect(tick).center());
                s.sweepModal(u"FormImpSpotWT2"_s, [&] { first.nxbPokracovat->click(); });
                return DialogScript::UseDialogResult;
            });
            w.nxbImportWT->click();
        } },
    { "register_FormImpSpotTab", "TFormImpSpotTab",
        [](WindowSweep &s) {
            TestWebServer server;
            const TestWebSetup setup(server, s.programDir());
            server.enqueue(TestWebServer::Reply::json(TabletList()));
            TForm9SpNar &w = s.openRegister(4);
            s.sweepModal(
                u"FormImpSpotTab"_s, [&] { w.nxbTabImp->click(); },
                [](QDialog &dialog) {
                    // The heading above the list shows that the reply has been taken in. The text
                    // is compared literally, so a changed wording in the program lets the wait run
                    // its ten seconds and the window is then checked in whatever state it has.
                    auto &form = dynamic_cast<TFormImpSpotTab &>(dialog);
                    (void)QTest::qWaitFor([&] { return form.lTxt->text() == u"Seznam akcí z tabletu:"_s; }, 10000);
                });
        } },
};

// Called both for the test instantiation and by the coverage test, so the two see the same rows.
// The list is built afresh each time; nothing in it depends on a running fixture.
std::vector<SweepCase> AllCases()
{
    std::vector<SweepCase> cases(std::begin(WindowCases), std::end(WindowCases));
    for (auto &more : { PageCases(), RegisterCases() })
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

} // namespace

// Runs the opener to its end, by which time its modal windows have closed again, and then asks two
// questions: whether each scripted dialog, file and message was really used, and whether a check
// took place. Either can fail when the opener itself reported nothing.
TEST_P(WindowSweep, EveryTextWholeEveryControlInViewEveryCharacterDrawn)
{
    GetParam().open(*this);
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(swept()) << GetParam().name << " was never shown";
}

// Names the cases after the table instead of numbering them, so a single window can be picked with
// a gtest filter. gtest accepts only letters, digits and underscores here and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Windows, WindowSweep, ::testing::ValuesIn(AllCases()),
    [](const ::testing::TestParamInfo<SweepCase> &info) { return std::string(info.param.name); });

namespace {

// Window classes of the program that the table does not open alone, and where they are checked.
const std::map<QString, const char *> CoveredElsewhere = {
    { u"ReportPageWindow"_s, "the base of the switchboards, rooms and lightning pages" },
    { u"CalculatorWindow"_s, "the base of the two calculators" },
    { u"ImportDialog"_s, "the base of the register's import windows" },
    { u"TOverStatementDialog"_s, "the base of the invoice and the statement's price settings" },
    { u"TextWizardWindow"_s, "the base of the text pages' wizards" },
    { u"TConnectionForm"_s, "the base of the three grid-connection forms" },
    { u"TForm4mistB"_s, "the appliance view inside the table picker (editor_Form4mistA_appliances)" },
    { u"TPreviewBox"_s, "the page view inside the print window" },
    { u"AnswerRequiredMessageBox"_s, "Qt's message box, sized by Qt to its text; the tests answer boxes unseen" },
};

// Every class of src/ that derives, directly or through another one, from a window class of Qt.
QSet<QString> WindowClassesOfTheSource()
{
    // The path is taken from the fixtures folder compiled into the test, so the sources have to be
    // present where the test was built.
    const QString source = QStringLiteral(TESSORA_FIXTURES_DIR) + u"/../../src"_s;
    // Captures the class name and its first public base: "class A final : public QDialog" gives A
    // and QDialog. White space in the pattern includes line breaks, so the base may stand on the
    // next line, and a forward declaration does not match because the colon is missing.
    const QRegularExpression declaration(u"\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"_s);
    // Class name to direct base, gathered from all files before any conclusion is drawn, because a
    // class and its base usually live in different files.
    std::map<QString, QString> baseOf;
    QDirIterator files(source, { u"*.h"_s, u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : declaration.globalMatch(text))
            baseOf[match.captured(1)] = match.captured(2);
    }
    QSet<QString> windows;
    // Repeats until a pass adds nothing. The map is sorted by name, so a class may come before its
    // base: with A derived from B and B from QDialog, the first pass finds B, the second A, and
    // the third finds nothing and ends the loop. It has to end, since names are only added and
    // their number is limited.
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto &[name, base] : baseOf) {
            const bool window = base == u"QDialog"_s || base == u"QWidget"_s || base == u"QMainWindow"_s
                || base == u"QMessageBox"_s || windows.contains(base);
            if (window && !windows.contains(name)) {
                windows.insert(name);
                grown = true;
            }
        }
    }
    return windows;
}

} // namespace

// A window added to the program joins the sweep: the table opens it, or the list above says
// where it is checked.
TEST(WindowSweepCoverage, TheTableOpensEveryWindowClassOfTheProgram)
{
    // Opens no window, so it also runs where the sweep itself is skipped for want of an X display.
    QSet<QString> opened;
    for (const SweepCase &sweepCase : AllCases())
        opened.insert(QString::fromLatin1(sweepCase.windowClass));
    const QSet<QString> windows = WindowClassesOfTheSource();
    // A wrong source path would give an empty set, and an empty set has nothing missing. Demanding
    // more than 40 classes keeps the test from passing without having looked at anything.
    ASSERT_GT(windows.size(), 40) << "the source was not found";
    QStringList missing;
    for (const QString &window : windows)
        if (!opened.contains(window) && !CoveredElsewhere.contains(window))
            missing << window;
    // The set has no fixed order; sorting makes the message the same from run to run.
    missing.sort();
    EXPECT_EQ(missing, QStringList());
    // Checks the other direction: an entry whose class has been renamed or removed fails, so the
    // list cannot keep excusing windows that no longer exist.
    for (const auto &[window, where] : CoveredElsewhere)
        EXPECT_TRUE(windows.contains(window)) << window.toStdString() << " is no window class of the program any more";
}
