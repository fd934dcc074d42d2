#include "app/ProgramWindows.h"
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/FormZal.h"
#include "core/PageTextFiles.h"
#include "documents/FormDopis.h"
#include "documents/FormDopisX.h"
#include "documents/FormPlan.h"
#include "documents/PlanLetters.h"
#include "print/FormTisk.h"
#include "platform/ClientDataSet.h"
#include "exchange/FormExpWeb.h"
#include "exchange/FormExpWeb2.h"
#include "exchange/FormPost.h"
#include "exchange/WebSettings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include "desktop/FramedWindows.h"
#include "support/DesktopInput.h"
#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QDialog>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Windows that hide while a window they opened works come back under the window manager with
// their frame exactly where the user left it: the next click of a technician who works fast
// lands on the button it was meant for. (The register window's own: RegisterWindowsDesktopTest.)

namespace {

class OpenersComeBackDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        RegisterProgramWindows();
    }

    void TearDown() override
    {
        FormMain = nullptr;
        m_main.reset();
        SetWebSettingsFileForTests({});
        TessoraTest::TearDown();
    }

    // The main window with a job, framed, its frame moved by the user to the place.
    TFormMain &openMainWindowAt(const QPoint &place)
    {
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Škola"_s }, { { .customer = 1, .name = u"Rozvodna"_s, .type = 1 } });
        m_main = std::make_unique<TFormMain>();
        FormMain = m_main.get();
        ShowFramedAt(*m_main, place);
        return *m_main;
    }

private:
    std::unique_ptr<TFormMain> m_main;
};

// The web export window gives way to the post window of a single upload and to bulk sending,
// and each time comes back where it stood; the main window stays hidden under all of them.
TEST_F(OpenersComeBackDesktopTest, WebExportWindowHidesUnderTheUploadsItOpens)
{
    TestWebServer server;
    SetWebSettingsFileForTests(programDir() + u"/config/web.ini"_s);
    const TestWebSetup setup(server, programDir(), 8000);
    const QByteArray ok = "{\"exeRes\":\"ok\",\"exeMsg\":\"\",\"konec\":\"1\"}";
    server.enqueue(TestWebServer::Reply::json(ok));
    server.enqueue(TestWebServer::Reply::json("{\"res\":\"ok\",\"konec\":\"1\"}"));
    TFormMain &main = openMainWindowAt(QPoint(30, 20));
    const QRect mainFrame = RealFrame(main);

    dialogs().expectModalRun(u"FormExpWeb"_s, [&](QDialog &dialog) {
        auto &web = static_cast<TFormExpWeb &>(dialog);
        ExpectInPlaceOf(web, main);
        ASSERT_TRUE(QTest::qWaitFor([&] { return web.nxbOdeslatNastaveni->isEnabled(); }, 8000));
        // Moved by the user away from where it was placed.
        ShowFramedAt(web, RealFrame(web).topLeft() + QPoint(17, 11));
        const QRect webFrame = RealFrame(web);

        web.cbAll->click();
        dialogs().expectModalRun(u"FormPost"_s, [&](QDialog &post) {
            ExpectInPlaceOf(post, web);
            EXPECT_FALSE(main.isVisible());
            auto &window = static_cast<TFormPost &>(post);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.nxbZavrit->isEnabled(); }, 8000));
            window.nxbZavrit->click();
        });
        web.nxbOdeslatNastaveni->click();
        dialogs().verifyAllConsumed();
        ExpectBackAt(web, webFrame);

        dialogs().expectModalRun(u"FormExpWeb2"_s, [&](QDialog &bulk) {
            ExpectInPlaceOf(bulk, web);
            EXPECT_FALSE(main.isVisible());
            bulk.reject();
        });
        web.nxbHromadneOdeslani->click();
        dialogs().verifyAllConsumed();
        ExpectBackAt(web, webFrame);
        web.nxbZpet->click();
    });
    main.nxbExpWeb->click();
    dialogs().verifyAllConsumed();
    ExpectBackAt(main, mainFrame);
}

// The backup dialog gives way to its progress window and to the message that the backup is
// done; the main window comes back where it stood once the dialog has closed.
TEST_F(OpenersComeBackDesktopTest, BackupDialogHidesUnderItsProgressAndItsLastMessage)
{
    TFormMain &main = openMainWindowAt(QPoint(50, 30));
    const QRect mainFrame = RealFrame(main);
    dialogs().expectModalRun(u"FormZal"_s, [&](QDialog &dialog) {
        auto &backup = static_cast<TFormZal &>(dialog);
        ExpectInPlaceOf(backup, main);
        dialogs().expectModalRun(u"FormZalX"_s, [&](QDialog &progress) {
            // The backup runs as soon as the window shows, and ends the window by itself.
            EXPECT_FALSE(backup.isVisible()) << progress.objectName().toStdString();
        });
        dialogs().expectMessage(u"Zálohování bylo dokončeno."_s, [&] {
            EXPECT_FALSE(backup.isVisible());
            EXPECT_FALSE(main.isVisible());
            return int(mrOk);
        });
        backup.nxbZal->click();
        dialogs().verifyAllConsumed();
        EXPECT_FALSE(backup.isVisible());
    });
    main.nxbZal->click();
    dialogs().verifyAllConsumed();
    ExpectBackAt(main, mainFrame);
}

// The letter editor and the details of a print of letters take the plan's place while they show.
// The plan comes back when they close, or, when the details go on to print, once the print window
// that took its place has closed.
TEST_F(OpenersComeBackDesktopTest, LetterWindowsTakeThePlansPlace)
{
    TFormMain &main = openMainWindowAt(QPoint(40, 30));
    // The job is due next month: the plan lists it, ticked.
    ClientDataSet &jobs = *main.cdsAkce;
    ASSERT_TRUE(jobs.Locate(u"CisloAkce"_s, 1));
    jobs.Edit();
    jobs.FieldByName(u"DatPristiMesic"_s).setValue(u"07"_s);
    jobs.FieldByName(u"DatPristiRok"_s).setValue(u"2024"_s);
    jobs.Post();
    for (const LetterPart &part : LetterParts)
        ASSERT_TRUE(WritePageText(LetterPartFile(part.number), PageText::fromLines({ u"Přijedeme [datum]."_s })));

    dialogs().expectModalRun(u"FormPlan"_s, [&](QDialog &dialog) {
        auto &plan = static_cast<TFormPlan &>(dialog);
        ExpectInPlaceOf(plan, main);
        const auto planBack = [&](const char *after) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return plan.isVisible(); }, 3000)) << after;
        };

        dialogs().expectModalRun(u"FormDopis"_s, [&](QDialog &letter) {
            ExpectInPlaceOf(letter, plan);
            static_cast<TFormDopis &>(letter).nxbZpet->click();
        });
        plan.nxbDopis->click();
        dialogs().verifyAllConsumed();
        planBack("the letter editor");

        dialogs().expectModalRun(u"FormDopisX"_s, [&](QDialog &details) {
            ExpectInPlaceOf(details, plan);
            static_cast<TFormDopisX &>(details).nxbZpet->click();
        });
        ASSERT_TRUE(plan.nxbTiskDopisyZaskrt->isEnabled());
        plan.nxbTiskDopisyZaskrt->click();
        dialogs().verifyAllConsumed();
        planBack("the details given up");

        dialogs().expectModalRun(u"FormDopisX"_s, [&](QDialog &details) {
            ExpectInPlaceOf(details, plan);
            static_cast<TFormDopisX &>(details).nxbPokracovat->click();
        });
        dialogs().expectModalRun(u"FormTisk"_s, [&](QDialog &print) {
            WaitFramed(print);
            EXPECT_FALSE(plan.isVisible());
            print.reject();
        });
        plan.nxbTiskDopisyZaskrt->click();
        dialogs().verifyAllConsumed();
        planBack("the print of the letters");
        plan.reject();
    });
    main.nxbPlan->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.isVisible(); }, 3000));
}

// The letter editor stands centred over the plan it is opened from, wholly inside the screen's
// work area, wherever the user has put the plan: the size it shows at is the one it is placed
// by, and it is kept inside the work area with its real frame.
TEST_F(OpenersComeBackDesktopTest, LetterEditorStandsOverThePlanInsideTheWorkArea)
{
    TFormMain &main = openMainWindowAt(QPoint(0, 0));
    TFormPlan plan(main, &main);
    const QRect workArea = main.screen()->availableGeometry();
    // Where the user may put the plan: in the middle, half off the screen's right bottom corner,
    // in its top left corner.
    for (const QPoint place : { workArea.center() - QPoint(400, 300), workArea.bottomRight() - QPoint(300, 200), QPoint(0, 0) }) {
        SCOPED_TRACE(place.x());
        ShowFramedAt(plan, place);
        const QRect planFrame = RealFrame(plan);
        dialogs().expectModalRun(u"FormDopis"_s, [&](QDialog &dialog) {
            auto &letter = static_cast<TFormDopis &>(dialog);
            WaitFramed(letter);
            const QRect frame = RealFrame(letter);
            EXPECT_TRUE(workArea.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                  << frame.height();
            // Centred over the plan as far as the work area lets it.
            const QPoint centred = planFrame.center() - QPoint(frame.width() / 2, frame.height() / 2);
            const QRect wanted = QRect(centred, frame.size());
            if (workArea.contains(wanted)) {
                EXPECT_NEAR(frame.center().x(), planFrame.center().x(), 1);
                EXPECT_NEAR(frame.center().y(), planFrame.center().y(), 1);
            }
            letter.nxbZpet->click();
        });
        plan.nxbDopis->click();
        dialogs().verifyAllConsumed();
        // The plan the letter took the place of is back, framed again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return plan.isVisible(); }, 3000));
        WaitFramed(plan);
        plan.hide();
    }
}

// The same on a small screen of 1024 x 768: the test runs itself on an X display of that size.
TEST_F(OpenersComeBackDesktopTest, LetterEditorStandsInsideTheWorkAreaOfASmallScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen == QSize(1024, 768))
        GTEST_SKIP() << "runs as the small screen's test";
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"TESSORA_WM_DISPLAY"_s);
    environment.insert(u"TESSORA_SCREEN"_s, u"1024x768x24"_s);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(TESSORA_FIXTURES_DIR "/../with-window-manager.sh"),
        { QCoreApplication::applicationFilePath(), u"--gtest_filter=*LetterEditorStandsOverThePlanInsideTheWorkArea"_s });
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

// The hidden restore dialog opens on a right click with Ctrl and Alt on "Nová akce", pressed on
// the display: Alt alone with a mouse button is the window manager's (it moves the window), and
// the click never reaches the program.
TEST_F(OpenersComeBackDesktopTest, CtrlAltRightClickOnNewJobOpensTheRestoreDialog)
{
    const QString reason = DesktopTestSkipReason({ u"xdotool"_s });
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    TFormMain &main = openMainWindowAt(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const QRect mainFrame = RealFrame(main);
    bool opened = false;
    dialogs().expectModal(u"FormObnov"_s, [&](QDialog &dialog) {
        opened = true;
        ExpectInPlaceOf(dialog, main);
        return int(mrCancel);
    });
    const QPoint at = main.nxbAkceNewVychozi->mapToGlobal(main.nxbAkceNewVychozi->rect().center());
    RunTool(u"xdotool"_s, { u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y()) });
    RunTool(u"xdotool"_s, { u"keydown"_s, u"ctrl+alt"_s, u"click"_s, u"3"_s, u"keyup"_s, u"ctrl+alt"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 5000));
    dialogs().verifyAllConsumed();
    ExpectBackAt(main, mainFrame);
}

} // namespace
