/*
 * Checks how a job's pages are chosen, opened and left, from plain functions up to the running
 * main window. A key or button becomes a page code, the code and the job type become a window
 * class with a page number, and the navigator shows that window later, from a timer. For this
 * reason the window tests wait for a page instead of looking at it straight after a click. They
 * share process-wide state such as Globals, FormDB, the registered windows and the main window's
 * hooks, parts of which the fixture resets around each test.
 */
#include "core/PageNavigation.h"
#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/FormPlaceholderPage.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageTables.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// Page keys and "Další >"

TEST(PageForKeyTest, KeysGiveThePagesOfTheOpenJob)
{
    struct Case
    {
        int key;
        int current;
        int chapters;
        int expected;
    };
    // 255 means that the key does nothing: it asks for the page already shown or a chapter the job
    // lacks (F6 with 5 chapters), or it is no page key. F1 on page 1 goes to the title page 0 and
    // from elsewhere to page 1, even without chapters. F11 steps back, and from the notes (8) or
    // from 104 it gives the last chapter. F12 steps forward, and from the last chapter to the
    // notes: 5 of 5 gives 8.
    const std::vector<Case> cases = {
        { Qt::Key_F1, 0, 7, 1 },
        { Qt::Key_F1, 1, 7, 0 },
        { Qt::Key_F1, 8, 0, 1 },
        { Qt::Key_F3, 0, 5, 3 },
        { Qt::Key_F6, 0, 5, 255 },
        { Qt::Key_F7, 2, 7, 7 },
        { Qt::Key_F3, 3, 7, 255 },
        { Qt::Key_F2, 0, 0, 255 },
        { Qt::Key_F8, 3, 5, 8 },
        { Qt::Key_F8, 8, 5, 255 },
        { Qt::Key_F11, 0, 7, 255 },
        { Qt::Key_F11, 3, 7, 2 },
        { Qt::Key_F11, 1, 7, 0 },
        { Qt::Key_F11, 8, 5, 5 },
        { Qt::Key_F11, 104, 7, 7 },
        { Qt::Key_F12, 2, 7, 3 },
        { Qt::Key_F12, 5, 5, 8 },
        { Qt::Key_F12, 0, 0, 8 },
        { Qt::Key_F12, 8, 5, 255 },
        { Qt::Key_F9, 0, 7, 255 },
        { Qt::Key_F10, 0, 7, 255 },
        { Qt::Key_A, 0, 7, 255 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageForKey(c.key, c.current, c.chapters), c.expected)
            << "key F" << c.key - Qt::Key_F1 + 1 << " on page " << c.current << " of " << c.chapters;
}

TEST(PageForKeyTest, NextPageRunsThroughTheChaptersBackToTheTitlePage)
{
    struct Case
    {
        int current;
        int chapters;
        int expected;
    };
    // Unlike F12, this passes over the notes: 6 of 7 gives 7, and 7 of 7 gives the title page 0.
    // Pages outside the chapters, such as 8 or 104, also lead to 0, and a job without chapters
    // stays there.
    const std::vector<Case> cases
        = { { 0, 7, 1 }, { 6, 7, 7 }, { 7, 7, 0 }, { 8, 7, 0 }, { 8, 5, 0 }, { 104, 5, 0 }, { 0, 0, 0 } };
    for (const Case &c : cases)
        EXPECT_EQ(NextPage(c.current, c.chapters), c.expected) << c.current << " of " << c.chapters;
}

// ---------------------------------------------------------------------------------------------
// The factory table

class PageFactoryTest : public TessoraTest
{
};

TEST_F(PageFactoryTest, EachPageCodeOfEachTypeGetsItsWindow)
{
    struct Case
    {
        QString letter;
        int code;
        PageWindow expected;
    };
    // A code or letter with no window gives TForm0titul on page 0, not on the code asked for, as E
    // with 50 or H with 6. The case of the letter counts: S has chapters, while s and z give
    // TForm9SpNar, for z even with 105. The last value repeats the page for TForm1txt and
    // TForm8stroj, is 1 for TFormTisk and 0 for the rest.
    const std::vector<Case> cases = {
        { u"E"_s, 0, { u"TForm0titul"_s, 0, 0 } },
        { u"E"_s, 1, { u"TForm1txt"_s, 1, 1 } },
        { u"E"_s, 3, { u"TForm3rozv"_s, 3, 0 } },
        { u"E"_s, 4, { u"TForm4mist"_s, 4, 0 } },
        { u"E"_s, 5, { u"TForm1txt"_s, 5, 5 } },
        { u"E"_s, 6, { u"TForm6zav"_s, 6, 0 } },
        { u"E"_s, 7, { u"TForm1txt"_s, 7, 7 } },
        { u"E"_s, 8, { u"TForm1txt"_s, 8, 8 } },
        { u"E"_s, 104, { u"TFormTisk"_s, 104, 1 } },
        { u"E"_s, 105, { u"TFormVykaz"_s, 105, 0 } },
        { u"E"_s, 106, { u"TFormPripoj"_s, 106, 0 } },
        { u"E"_s, 107, { u"TFormPripojC"_s, 107, 0 } },
        { u"E"_s, 108, { u"TFormPripojG"_s, 108, 0 } },
        { u"E"_s, 50, { u"TForm0titul"_s, 0, 0 } },
        { u"H"_s, 3, { u"TForm7mer"_s, 3, 0 } },
        { u"H"_s, 4, { u"TForm6zav"_s, 4, 0 } },
        { u"H"_s, 5, { u"TForm1txt"_s, 5, 5 } },
        { u"H"_s, 6, { u"TForm0titul"_s, 0, 0 } },
        { u"H"_s, 106, { u"TForm0titul"_s, 0, 0 } },
        { u"H"_s, 104, { u"TFormTisk"_s, 104, 1 } },
        { u"S"_s, 1, { u"TForm8stroj"_s, 1, 1 } },
        { u"S"_s, 2, { u"TForm8stroj"_s, 2, 2 } },
        { u"S"_s, 3, { u"TForm6zav"_s, 3, 0 } },
        { u"S"_s, 4, { u"TForm1txt"_s, 4, 4 } },
        { u"S"_s, 7, { u"TForm0titul"_s, 0, 0 } },
        { u"S"_s, 105, { u"TFormVykaz"_s, 105, 0 } },
        { u"s"_s, 0, { u"TForm9SpNar"_s, 0, 0 } },
        { u"z"_s, 105, { u"TForm9SpNar"_s, 0, 0 } },
        { u"X"_s, 3, { u"TForm0titul"_s, 0, 0 } },
    };
    for (const Case &c : cases) {
        const PageWindow window = PageWindowFor(c.letter, c.code);
        EXPECT_EQ(window, c.expected) << c.letter.toStdString() << " " << c.code << ": "
                                      << window.windowClass.toStdString() << " " << window.page;
    }
}

TEST_F(PageFactoryTest, OutlineChaptersFollowTheKindsOfTheOutline)
{
    ASSERT_TRUE(SetJobContext(12, 1, u"Nouzové"_s)); // N: Zápis, Závady, Závěr
    // The job context comes first because the default outline depends on the type. The entry
    // parsed next has the number 3, so it takes the place of the default third chapter, and code 3
    // then falls back to the title page.
    SetDefaultOutline();
    ASSERT_TRUE(ParseOutlineEntry(u"3@tab@Tabulka@TABULKA"_s)); // a kind the program has no page for
    struct Case
    {
        int code;
        PageWindow expected;
    };
    // Code 4 lies past the three chapters, and 107 has a window for type E but none here, so both
    // give the title page.
    const std::vector<Case> cases = {
        { 1, { u"TForm1txt"_s, 1, 1 } },
        { 2, { u"TForm6zav"_s, 2, 0 } },
        { 3, { u"TForm0titul"_s, 0, 0 } },
        { 4, { u"TForm0titul"_s, 0, 0 } },
        { 8, { u"TForm1txt"_s, 8, 8 } },
        { 105, { u"TFormVykaz"_s, 105, 0 } },
        { 107, { u"TForm0titul"_s, 0, 0 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageWindowFor(u"N"_s, c.code), c.expected) << c.code;
}

// ---------------------------------------------------------------------------------------------
// Opening a job from the main window and walking its pages

struct Job
{
    int type;
    QString name;
};

class PageNavigationTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
        InstallPageNavigation();
    }

    // The main window goes first, and the deferred deletes are then delivered by hand, because no
    // event loop runs here to free widgets handed to deleteLater(). The registered windows and
    // hooks are cleared as well, since they may hold references to local variables of the test
    // that has just ended.
    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        MainWindowServices::openJob = nullptr;
        MainWindowServices::openPlan = nullptr;
        TessoraTest::TearDown();
    }

    // One customer with the jobs given, numbered from 1; the main window shown with the last job
    // selected.
    void openMainWindow(const std::vector<Job> &jobs)
    {
        // The place in this list gives the job number, and the fixed edit date 40000 lets a test
        // tell a stamped job from an untouched one.
        std::vector<JobRow> rows;
        for (const Job &job : jobs)
            rows.push_back({ .name = job.name, .type = job.type, .edited = 40000 });
        // A fatal failure inside a helper ends only that helper; the macro also stops this method
        // before it opens a window on missing tables.
        ASSERT_NO_FATAL_FAILURE(WriteJobTables(dataDir(), { u"Škola"_s }, rows));
        m_window = std::make_unique<TFormMain>();
        m_window->show();
    }

    TFormMain &window() { return *m_window; }
    PageNavigator &navigator() { return PageNavigator::of(*m_window); }

    void selectJob(int number) { ASSERT_TRUE(window().cdsAkce->Locate(u"CisloAkce"_s, number)); }

    // Null when no page is shown, and also when the page is a registered window of another class,
    // so expectPage() and pressKey() serve only placeholders.
    TFormPlaceholderPage *page() { return qobject_cast<TFormPlaceholderPage *>(navigator().PageForm()); }

    // Waits for the page request to be carried out and the window of that class to be shown.
    void expectPage(const QString &windowClass, int currentPage)
    {
        // The page number has to match as well as the class, because one class such as TForm1txt
        // stands for several pages. The idle timer shows that no request is still waiting, which
        // matters when the page asked for looks the same as the one shown.
        const auto shown = [&] {
            return page() && page()->windowClass() == windowClass && page()->pageWindow().page == currentPage
                && !navigator().TimerAkceStart->isActive();
        };
        ASSERT_TRUE(QTest::qWaitFor(shown, 2000))
            << "waiting for " << windowClass.toStdString() << " " << currentPage
            << ", shown: " << (page() ? page()->windowClass().toStdString() : std::string("none"));
        EXPECT_EQ(navigator().CurrentPage, currentPage);
        EXPECT_TRUE(page()->isVisible());
        EXPECT_FALSE(window().isVisible());
    }

    void expectJobList()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 2000));
        EXPECT_EQ(navigator().PageForm(), nullptr);
        EXPECT_EQ(FormDB, nullptr);
    }

    void openSelectedJob(const QString &windowClass = u"TForm0titul"_s)
    {
        window().nxbAkceOpen->click();
        expectPage(windowClass, 0);
    }

    void pressKey(Qt::Key key) { QTest::keyClick(page(), key); }

    // Index 0 is the title page, 1 to 7 are the chapters and 8 is the notes; a chapter the job
    // lacks gives an empty string.
    QStringList buttonCaptions()
    {
        QStringList captions;
        for (QPushButton *button : page()->nxbPages)
            captions << button->text();
        return captions;
    }

    // The path is built from the current job, so it has to be taken while the job is open; tests
    // that close the job keep it in a variable first.
    QString defectsFile() { return PageTables::FilePath(PageTables::Table::Zav, Globals.DataDir, Globals.Job); }

private:
    std::unique_ptr<TFormMain> m_window;
};

TEST_F(PageNavigationTest, OpeningAJobShowsItsTitlePageAndStampsTheJob)
{
    // With the clock held still, the stamp can be compared with Now() for equality.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(8, 30)));
    openMainWindow({ { 1, u"Rozvodna"_s }, { 2, u"Hromosvod"_s } });
    selectJob(1);
    // A second click before the page has come up opens nothing more.
    window().nxbAkceOpen->click();
    // FormDB has to exist as soon as the first click returns, though the page comes later.
    // openSelectedJob() clicks again, and the same pointer afterwards shows that no second one was
    // made; the null check below keeps two null pointers from passing.
    TFormDB *const opened = FormDB;
    openSelectedJob();

    EXPECT_EQ(FormDB, opened);
    ASSERT_NE(FormDB, nullptr);
    EXPECT_EQ(page()->windowTitle(), u"xw Tessora - Titulní strana - Elektrická instalace: Rozvodna [000001]"_s);
    EXPECT_EQ(page()->lNadpis->text(), u"Titulní strana"_s);
    EXPECT_EQ(window().cdsAkce->FieldByName(u"DatEditace"_s).asDateTime(), Now());
    EXPECT_EQ(navigator().lbHistorie, QStringList { u"0"_s });
    EXPECT_EQ(buttonCaptions(),
        (QStringList { u"Titulní strana"_s, u"1. Vymezení"_s, u"2. Popis"_s, u"3. Rozvaděč"_s, u"4. Prostory"_s,
            u"5. Ochrany"_s, u"6. Závady"_s, u"7. Závěr"_s, u"Poznámky"_s }));
    // The other job was not touched.
    ASSERT_TRUE(window().cdsAkce->Locate(u"CisloAkce"_s, 2));
    EXPECT_EQ(window().cdsAkce->FieldByName(u"DatEditace"_s).asDateTime(), 40000);
}

TEST_F(PageNavigationTest, KeysAndButtonsWalkThePagesAndFreeTheLeftWindows)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openSelectedJob();
    // A QPointer turns null when its widget is destroyed, so the wait below shows that the left
    // window is freed and not just hidden.
    QPointer<QWidget> title = page();

    pressKey(Qt::Key_F3);
    expectPage(u"TForm3rozv"_s, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title.isNull(); }, 2000));
    EXPECT_TRUE(page()->nxbPages[3]->isChecked());
    EXPECT_EQ(page()->nxbPages[3]->height(), 40);
    EXPECT_FALSE(page()->nxbPages[4]->isChecked());
    EXPECT_EQ(page()->nxbPages[4]->height(), 24);

    // The pressed button of the page shown does nothing.
    page()->nxbPages[3]->click();
    // Gives a request started by mistake the time to run before the history is checked.
    QTest::qWait(20);
    EXPECT_EQ(navigator().lbHistorie, (QStringList { u"0"_s, u"3"_s }));
    EXPECT_TRUE(page()->nxbPages[3]->isChecked());

    page()->nxbDalsi->click();
    expectPage(u"TForm4mist"_s, 4);
    pressKey(Qt::Key_F12);
    expectPage(u"TForm1txt"_s, 5);
    page()->nxbPages[7]->click();
    expectPage(u"TForm1txt"_s, 7);
    // After the last chapter "Další >" gives the title page, not the notes.
    page()->nxbDalsi->click();
    expectPage(u"TForm0titul"_s, 0);
    pressKey(Qt::Key_F8);
    expectPage(u"TForm1txt"_s, 8);
    pressKey(Qt::Key_F11);
    expectPage(u"TForm1txt"_s, 7);
    page()->nxbPages[8]->click();
    expectPage(u"TForm1txt"_s, 8);
    page()->nxbDalsi->click();
    expectPage(u"TForm0titul"_s, 0);
    // A code without a page of its own gives the title page, which stands on page 0.
    RequestPage(50);
    // The title page is already on show, so only the timer condition in expectPage() makes the
    // wait cover this request.
    expectPage(u"TForm0titul"_s, 0);
    // The history records the page that was shown, 0, and not the code 50.
    EXPECT_EQ(navigator().lbHistorie.last(), u"0"_s);
    EXPECT_TRUE(page()->nxbPages[0]->isChecked());
}

TEST_F(PageNavigationTest, PreviousWalksBackThroughTheHistoryToTheJobList)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openSelectedJob();
    pressKey(Qt::Key_F3);
    expectPage(u"TForm3rozv"_s, 3);
    pressKey(Qt::Key_F4);
    expectPage(u"TForm4mist"_s, 4);

    // Going back takes the page just left off the history, from 0, 3, 4 to 0, 3, and adds nothing.
    // Once only the title page remains, the next click closes the job.
    page()->nxbZpet->click();
    expectPage(u"TForm3rozv"_s, 3);
    EXPECT_EQ(navigator().lbHistorie, (QStringList { u"0"_s, u"3"_s }));
    page()->nxbZpet->click();
    expectPage(u"TForm0titul"_s, 0);
    page()->nxbZpet->click();
    expectJobList();
    EXPECT_TRUE(window().isVisible());
}

TEST_F(PageNavigationTest, ThePrintWindowsCloseBoxReturnsToThePageItWasOpenedFrom)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openSelectedJob();
    pressKey(Qt::Key_F6);
    expectPage(u"TForm6zav"_s, 6);
    page()->nxbTisk->click();
    expectPage(u"TFormTisk"_s, 104);
    EXPECT_EQ(page()->windowTitle(), u"xw Tessora - Tisk - Elektrická instalace: Rozvodna [000001]"_s);
    // The close box works like the back button here, while on a report page it ends the program.
    page()->close();
    expectPage(u"TForm6zav"_s, 6);
    page()->nxbVykaz->click();
    expectPage(u"TFormVykaz"_s, 105);
    page()->nxbZpet->click();
    expectPage(u"TForm6zav"_s, 6);
}

TEST_F(PageNavigationTest, BackToTheJobListSavesTheJobAndTakesThePagesHeight)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openSelectedJob();
    const QString file = defectsFile();
    // Nothing here saves the record by hand; the file is read below into a second dataset to show
    // that closing the job has written it.
    FormDB->cdsZav->Append();
    FormDB->cdsZav->FieldByName(u"Sort"_s).setAsString(u"000000000000001"_s);
    FormDB->cdsZav->Post();
    page()->resize(800, 700);

    page()->nxbAkce->click();
    expectJobList();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().height(), 700);
    ClientDataSet saved;
    ASSERT_TRUE(saved.LoadFromFile(file).ok()) << file.toStdString();
    EXPECT_EQ(saved.RecordCount(), 1);
    // Requests after the job was closed are ignored.
    RequestPage(3);
    QTest::qWait(20);
    EXPECT_EQ(navigator().PageForm(), nullptr);
}

TEST_F(PageNavigationTest, TheCloseBoxOfAReportPageEndsTheProgram)
{
    openMainWindow({ { 2, u"Hromosvod"_s } });
    openSelectedJob();
    const QString file = defectsFile();
    page()->close();
    expectJobList();
    // Closing the page still ends the job and leaves its table on disk, but the main window stays
    // hidden, where the job list button would show it.
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(PageNavigationTest, ThePlanButtonClosesTheJobAndOpensThePlan)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    int plans = 0;
    // Starts as true, so that a hook that is not called fails the test as well as one called while
    // FormDB still exists: the job must be closed before the plan opens.
    bool jobOpenDuringPlan = true;
    MainWindowServices::openPlan = [&](TFormMain &) {
        ++plans;
        jobOpenDuringPlan = FormDB != nullptr;
        return int(mrCancel);
    };
    openSelectedJob();
    page()->nxbPlan->click();
    expectJobList();
    EXPECT_EQ(plans, 1);
    EXPECT_FALSE(jobOpenDuringPlan);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(PageNavigationTest, EachTypeSetsItsChaptersAndDefectsChapter)
{
    struct Case
    {
        int type;
        int chapters;
        int defects;
        bool formDB;
        QString window;
        QStringList captions;
    };
    // An empty caption list skips the caption check, while an empty caption within a list marks a
    // button that must be disabled. The register type 4 has no chapters, no defects chapter and no
    // FormDB.
    const std::vector<Case> cases = {
        { 1, 7, 6, true, u"TForm0titul"_s, {} },
        { 2, 5, 4, true, u"TForm0titul"_s,
            { u"Titulní strana"_s, u"1. Vymezení"_s, u"2. Popis"_s, u"3. Měření"_s, u"4. Závady"_s, u"5. Závěr"_s, {},
                {}, u"Poznámky"_s } },
        { 3, 5, 3, true, u"TForm0titul"_s,
            { u"Titulní strana"_s, u"1. Měření"_s, u"2. Kontroly"_s, u"3. Závady"_s, u"4. Závěr"_s, u"5. Příloha"_s, {},
                {}, u"Poznámky"_s } },
        { 4, 0, 0, false, u"TForm9SpNar"_s, {} },
        { 8, 7, 6, true, u"TForm0titul"_s, {} },
        { 10, 6, 5, true, u"TForm0titul"_s,
            { u"Titulní strana"_s, u"1. Vymezení"_s, u"2. Popis"_s, u"3. Měření"_s, u"4. Hodnoty"_s, u"5. Závady"_s,
                u"6. Hodnocení"_s, {}, u"Poznámky"_s } },
    };
    std::vector<Job> jobs;
    for (const Case &c : cases)
        jobs.push_back({ c.type, u"Akce %1"_s.arg(c.type) });
    openMainWindow(jobs);
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.type);
        // Jobs are numbered by their place in the table and not by type: type 8 is the fifth case,
        // so it is job 5.
        selectJob(int(n + 1));
        openSelectedJob(c.window);
        EXPECT_EQ(Globals.Job.ChapterCount, c.chapters);
        EXPECT_EQ(Globals.Job.DefectsChapter, c.defects);
        EXPECT_EQ(FormDB != nullptr, c.formDB);
        if (!c.captions.isEmpty()) {
            EXPECT_EQ(buttonCaptions(), c.captions);
            for (int b = 0; b < 9; ++b)
                EXPECT_EQ(page()->nxbPages[b]->isEnabled(), !c.captions[b].isEmpty()) << b;
        }
        page()->nxbAkce->click();
        expectJobList();
    }
}

TEST_F(PageNavigationTest, ARegisterJobStaysOnItsOneWindowForEveryPage)
{
    openMainWindow({ { 5, u"Nářadí dílny"_s } });
    openSelectedJob(u"TForm9SpNar"_s);
    EXPECT_EQ(page()->windowTitle(), u"xw Tessora - Nářadí: Nářadí dílny [000001]"_s);
    // For type E this code opens TFormVykaz; a register answers it with its one window on page 0.
    RequestPage(105);
    expectPage(u"TForm9SpNar"_s, 0);
    page()->nxbAkce->click();
    expectJobList();
}

TEST_F(PageNavigationTest, AnOutlineJobWithoutOutlineGetsTheDefaultWrittenBack)
{
    openMainWindow({ { 8, u"Trafostanice"_s } });
    openSelectedJob();
    // JobInitFile() takes the job number first and the type second, the reverse of
    // SetJobContext().
    const IniFile settings(JobInitFile(1, 8));
    EXPECT_EQ(settings.ReadInteger(u"Osnova"_s, u"Pocet"_s, 0), 7);
    EXPECT_EQ(settings.ReadString(u"Osnova"_s, u"1-tl"_s, {}), u"Vymezení"_s);
    EXPECT_EQ(settings.ReadString(u"Osnova"_s, u"6-typ"_s, {}), u"zav"_s);
    EXPECT_EQ(settings.ReadString(u"Osnova"_s, u"6-nadpis"_s, {}), u"NEDODĚLKY A NESHODY#ZÁVADY"_s);
    EXPECT_EQ(page()->nxbPages[3]->text(), u"3. VN/Trafo"_s);
    pressKey(Qt::Key_F6);
    expectPage(u"TForm6zav"_s, 6);
}

TEST_F(PageNavigationTest, AnOutlineJobReadsItsOwnOutline)
{
    // The outline has to be in the file before the job is opened, since opening reads it; a job
    // without one would get the default.
    IniFile settings(JobInitFile(1, 13)); // U
    settings.WriteInteger(u"Osnova"_s, u"Pocet"_s, 2);
    settings.WriteString(u"Osnova"_s, u"1-typ"_s, u"zav"_s);
    settings.WriteString(u"Osnova"_s, u"1-tl"_s, u"Vady"_s);
    settings.WriteString(u"Osnova"_s, u"2-typ"_s, u"txt"_s);
    settings.WriteString(u"Osnova"_s, u"2-tl"_s, u"Závěr zprávy dlouhý"_s);
    settings.WriteString(u"Osnova"_s, u"3-typ"_s, u"zav"_s); // beyond Pocet: not part of it
    openMainWindow({ { 13, u"Univerzální"_s } });
    openSelectedJob();

    EXPECT_EQ(Globals.Job.ChapterCount, 2);
    EXPECT_EQ(Globals.Job.DefectsChapter, 1);
    // Button texts are cut to 15 characters after the number: "Závěr zprávy dlouhý" becomes "Závěr
    // zprávy dl".
    EXPECT_EQ(
        buttonCaptions().mid(0, 4), (QStringList { u"Titulní strana"_s, u"1. Vady"_s, u"2. Závěr zprávy dl"_s, {} }));
    EXPECT_EQ(settings.ReadInteger(u"Osnova"_s, u"Pocet"_s, 0), 2);
    pressKey(Qt::Key_F3); // no third chapter
    pressKey(Qt::Key_F2);
    expectPage(u"TForm1txt"_s, 2);
    page()->nxbDalsi->click();
    expectPage(u"TForm0titul"_s, 0);
    EXPECT_EQ(navigator().lbHistorie, (QStringList { u"0"_s, u"2"_s, u"0"_s }));
}

TEST_F(PageNavigationTest, WritingAShorterOutlineKeepsTheKeysBeyondIt)
{
    ASSERT_TRUE(SetJobContext(9, 4, u"Trafo"_s)); // T: five entries
    SetDefaultOutline();
    ASSERT_TRUE(WriteOutlineOfJob());
    // Only the count is lowered. The second write stores the new Pocet and leaves the keys of the
    // later entries in the file, while loading stops at Pocet. Neither of the two entries left is
    // of the kind zav, so the defects chapter becomes 0.
    Globals.Job.ChapterOutlineCount = 2;
    ASSERT_TRUE(WriteOutlineOfJob());
    const IniFile settings(CurrentJobInitFile());
    EXPECT_EQ(settings.ReadInteger(u"Osnova"_s, u"Pocet"_s, 0), 2);
    EXPECT_EQ(settings.ReadString(u"Osnova"_s, u"5-tl"_s, {}), u"Závěr"_s);
    EXPECT_EQ(LoadJobOutline(), 2);
    EXPECT_EQ(Globals.Job.DefectsChapter, 0);
}

TEST_F(PageNavigationTest, AnEmptyJobListAsksForAJobFirst)
{
    openMainWindow({});
    dialogs().expectMessage(u"Nejdříve vytvořte akci (tlačítkem v dolní řadě)."_s, mrOk);
    OpenJob(window());
    QTest::qWait(20);
    EXPECT_FALSE(navigator().jobOpen());
    EXPECT_EQ(FormDB, nullptr);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(PageNavigationTest, RegisteredWindowsTakeThePlaceOfThePlaceholders)
{
    std::vector<PageWindow> created;
    RegisterPageWindow(u"TForm1txt"_s, [&](const PageWindow &window) {
        created.push_back(window);
        // For a plain QWidget page() gives null, which is why this test waits on PageForm() and
        // not with expectPage().
        auto page = std::make_unique<QWidget>();
        page->setObjectName(u"Form1txt"_s);
        return page;
    });
    openMainWindow({ { 2, u"Hromosvod"_s } });
    openSelectedJob();
    pressKey(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !created.empty(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator().PageForm() && navigator().PageForm()->isVisible(); }));
    EXPECT_EQ(navigator().PageForm()->objectName(), u"Form1txt"_s);
    EXPECT_EQ(created.front(), (PageWindow { u"TForm1txt"_s, 5, 5 }));
    // This code shows no page but closes the job; the plain widget has no button to click for
    // that.
    RequestPage(101);
    expectJobList();
}

} // namespace
