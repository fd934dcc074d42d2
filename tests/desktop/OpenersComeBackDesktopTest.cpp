#include "app/ProgramWindows.h"
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/FormZal.h"
#include "core/JobTypes.h"
#include "documents/FormDopis.h"
#include "documents/FormPlan.h"
#include "exchange/FormExpWeb.h"
#include "exchange/FormExpWeb2.h"
#include "exchange/FormPost.h"
#include "exchange/WebSettings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"

#include "support/DesktopInput.h"
#include "support/JobFixtures.h"
#include "support/RegisterFixtures.h"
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
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

// Windows that hide while a window they opened works come back under the window manager with
// their frame exactly where the user left it: the next click of a technician who works fast
// lands on the button it was meant for.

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
        ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
        WriteRegisterFiles(SampleRegister());
    }

    void TearDown() override
    {
        m_register.reset();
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
        showAt(*m_main, place);
        return *m_main;
    }

    // The frame the window manager has put around the window, as the window system tells it
    // (QWidget::frameGeometry() keeps the frame it saw last, and a window shown again in place
    // reads as having none).
    static QRect realFrame(const QWidget &window) { return window.windowHandle()->frameGeometry(); }

    // Waits until the window manager has framed the window and stopped moving it.
    static void waitFramed(QWidget &window)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        (void)QTest::qWaitFor([&] { return realFrame(window) != window.geometry(); }, 2000);
        QTest::qWait(300);
    }

    // The register window framed, its frame moved by the user to the place.
    TForm9SpNar &openRegisterAt(const QPoint &place)
    {
        m_register = std::make_unique<TForm9SpNar>();
        showAt(*m_register, place);
        return *m_register;
    }

    static void showAt(QWidget &window, const QPoint &place)
    {
        window.show();
        waitFramed(window);
        window.move(place);
        EXPECT_TRUE(QTest::qWaitFor([&] { return realFrame(window).topLeft() == place; }, 2000))
            << realFrame(window).x() << "," << realFrame(window).y();
    }

    // A window opened over another one, once the window manager has framed it: the other one
    // is out of sight.
    static void expectInPlaceOf(QWidget &window, const QWidget &opener)
    {
        waitFramed(window);
        EXPECT_FALSE(opener.isVisible()) << window.objectName().toStdString();
    }

    // The window is shown again and framed; its frame then stands where it stood before.
    static void expectBackAt(QWidget &window, const QRect &frame)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 2000));
        waitFramed(window);
        (void)QTest::qWaitFor([&] { return realFrame(window) == frame; }, 3000);
        EXPECT_EQ(realFrame(window), frame);
    }

private:
    std::unique_ptr<TForm9SpNar> m_register;
    std::unique_ptr<TFormMain> m_main;
};

// The print window fills the work area; the register window it hides comes back where it stood,
// after each print and each time (the drift of a frame would add up).
TEST_F(OpenersComeBackDesktopTest, RegisterWindowComesBackInPlaceAfterEachPrint)
{
    for (const QPoint place : { QPoint(60, 40), QPoint(13, 7) }) {
        SCOPED_TRACE(place.x());
        TForm9SpNar &w = openRegisterAt(place);
        const QRect frame = realFrame(w);
        for (int print = 1; print <= 2; ++print) {
            SCOPED_TRACE(print);
            dialogs().expectModalRun(u"FormTisk"_s, [&](QDialog &printWindow) {
                waitFramed(printWindow);
                EXPECT_FALSE(w.isVisible());
                printWindow.reject();
            });
            w.nxbTiskSeznam->click();
            dialogs().verifyAllConsumed();
            expectBackAt(w, frame);
        }
    }
}

// The work statement stands in place of the register window while it is open; closed by its
// close box or its back button, it leaves the register window where the user had it.
TEST_F(OpenersComeBackDesktopTest, RegisterWindowComesBackInPlaceAfterTheWorkStatement)
{
    TForm9SpNar &w = openRegisterAt(QPoint(40, 30));
    const QRect frame = realFrame(w);
    for (const bool closeBox : { true, false }) {
        SCOPED_TRACE(closeBox);
        dialogs().expectModalRun(u"FormVykaz"_s, [&](QDialog &statement) {
            waitFramed(statement);
            EXPECT_FALSE(w.isVisible());
            if (closeBox)
                statement.close();
            else if (auto *back = statement.findChild<QPushButton *>(u"nxbZpet"_s))
                back->click();
        });
        w.nxbVykaz->click();
        dialogs().verifyAllConsumed();
        expectBackAt(w, frame);
    }
}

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
    const QRect mainFrame = realFrame(main);

    dialogs().expectModalRun(u"FormExpWeb"_s, [&](QDialog &dialog) {
        auto &web = static_cast<TFormExpWeb &>(dialog);
        expectInPlaceOf(web, main);
        ASSERT_TRUE(QTest::qWaitFor([&] { return web.nxbOdeslatNastaveni->isEnabled(); }, 8000));
        // Moved by the user away from where it was placed.
        showAt(web, realFrame(web).topLeft() + QPoint(17, 11));
        const QRect webFrame = realFrame(web);

        web.cbAll->click();
        dialogs().expectModalRun(u"FormPost"_s, [&](QDialog &post) {
            expectInPlaceOf(post, web);
            EXPECT_FALSE(main.isVisible());
            auto &window = static_cast<TFormPost &>(post);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.nxbZavrit->isEnabled(); }, 8000));
            window.nxbZavrit->click();
        });
        web.nxbOdeslatNastaveni->click();
        dialogs().verifyAllConsumed();
        expectBackAt(web, webFrame);

        dialogs().expectModalRun(u"FormExpWeb2"_s, [&](QDialog &bulk) {
            expectInPlaceOf(bulk, web);
            EXPECT_FALSE(main.isVisible());
            bulk.reject();
        });
        web.nxbHromadneOdeslani->click();
        dialogs().verifyAllConsumed();
        expectBackAt(web, webFrame);
        web.nxbZpet->click();
    });
    main.nxbExpWeb->click();
    dialogs().verifyAllConsumed();
    expectBackAt(main, mainFrame);
}

// The backup dialog gives way to its progress window and to the message that the backup is
// done; the main window comes back where it stood once the dialog has closed.
TEST_F(OpenersComeBackDesktopTest, BackupDialogHidesUnderItsProgressAndItsLastMessage)
{
    TFormMain &main = openMainWindowAt(QPoint(50, 30));
    const QRect mainFrame = realFrame(main);
    dialogs().expectModalRun(u"FormZal"_s, [&](QDialog &dialog) {
        auto &backup = static_cast<TFormZal &>(dialog);
        expectInPlaceOf(backup, main);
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
    expectBackAt(main, mainFrame);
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
        showAt(plan, place);
        const QRect planFrame = realFrame(plan);
        dialogs().expectModalRun(u"FormDopis"_s, [&](QDialog &dialog) {
            auto &letter = static_cast<TFormDopis &>(dialog);
            waitFramed(letter);
            const QRect frame = realFrame(letter);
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
    const QRect mainFrame = realFrame(main);
    bool opened = false;
    dialogs().expectModal(u"FormObnov"_s, [&](QDialog &dialog) {
        opened = true;
        expectInPlaceOf(dialog, main);
        return int(mrCancel);
    });
    const QPoint at = main.nxbAkceNewVychozi->mapToGlobal(main.nxbAkceNewVychozi->rect().center());
    RunTool(u"xdotool"_s, { u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y()) });
    RunTool(u"xdotool"_s, { u"keydown"_s, u"ctrl+alt"_s, u"click"_s, u"3"_s, u"keyup"_s, u"ctrl+alt"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 5000));
    dialogs().verifyAllConsumed();
    expectBackAt(main, mainFrame);
}

} // namespace
