#include "core/AppGlobals.h"
#include "core/FormEodb.h"
#include "core/FormMain.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/ProgramEntry.h"
#include "editor/EditorPages.h"
#include "platform/ClientDataSet.h"
#include "platform/Inspector.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// Windows placed under a real window manager: on the xcb platform a window's frame belongs to the
// window manager, and positions that mix the frame and the client area drift. These tests run
// where a display is there (make test gives them Xvfb with openbox) and skip elsewhere.

namespace {

class DesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
        RegisterEditorPages();
        InstallPageNavigation();
        WriteJobTables(dataDir(), { u"Škola"_s }, { { .customer = 1, .name = u"Rozvodna"_s, .type = 1 } });
        // The system texts a text page starts from.
        writeFile(dataPath(u"Texty/00000000.tx1"_s), "Vymezení");
        writeFile(dataPath(u"Texty/00000000.tx2"_s), "Popis");
    }

    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        TessoraTest::TearDown();
    }

    // The window is shown and the window manager has framed it (with no window manager the frame
    // stays empty; the positions are then checked all the same).
    static void showFramed(QWidget &window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        (void)QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 2000);
        // The window manager may still move the window it has just framed.
        QTest::qWait(200);
    }

    TFormMain &startProgram()
    {
        m_window.reset();
        m_window = std::make_unique<TFormMain>();
        FormMain = m_window.get();
        return *m_window;
    }

    void endProgram()
    {
        FormMain = nullptr;
        m_window.reset();
    }

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }

    // The title the window manager shows for the window, as the X display holds it.
    static QString titleOnTheDisplay(const QWidget &window)
    {
        QProcess xprop;
        xprop.start(u"xprop"_s, { u"-id"_s, QString::number(window.winId()), u"_NET_WM_NAME"_s });
        if (!xprop.waitForFinished(10000))
            return {};
        const QString reply = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const QRegularExpressionMatch match
            = QRegularExpression(u"^_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\"$"_s).match(reply);
        return match.hasMatch() ? match.captured(1).replace(u"\\\""_s, u"\""_s) : reply;
    }

    void waitForPage(int code)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code && navigator().PageForm()->isVisible()
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            5000))
            << "waiting for page " << code;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator().PageForm()));
        QTest::qWait(200);
    }

private:
    std::unique_ptr<TFormMain> m_window;
};

} // namespace

TEST_F(DesktopTest, TheMainWindowOpensWhereItWasClosed)
{
    QRect closedAt;
    {
        TFormMain &window = startProgram();
        showFramed(window);
        window.move(140, 90);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == QPoint(140, 90); }, 2000))
            << window.frameGeometry().x() << "," << window.frameGeometry().y();
        closedAt = window.frameGeometry();
        endProgram();
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        TFormMain &window = startProgram();
        showFramed(window);
        EXPECT_EQ(window.frameGeometry(), closedAt);
        endProgram();
    }
}

TEST_F(DesktopTest, PageWindowsStayInPlaceFromPageToPage)
{
    TFormMain &window = startProgram();
    showFramed(window);
    const QRect mainFrame = window.frameGeometry();
    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 1));
    window.nxbAkceOpen->click();
    waitForPage(0);
    // The text pages are wider than the title page: each page stands centred where the last one
    // stood, at the same height.
    const QRect first = navigator().PageForm()->frameGeometry();
    EXPECT_EQ(first, mainFrame);
    for (int page : { 1, 2, 0, 1, 0, 2 }) {
        SCOPED_TRACE(page);
        RequestPage(page);
        waitForPage(page);
        const QRect frame = navigator().PageForm()->frameGeometry();
        EXPECT_EQ(frame.top(), first.top());
        EXPECT_EQ(frame.height(), first.height());
        EXPECT_NEAR(frame.center().x(), first.center().x(), 1);
    }
    RequestPage(PageCodes::CloseToJobList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && !navigator().PageForm(); }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(window.frameGeometry().top(), mainFrame.top());
    EXPECT_NEAR(window.frameGeometry().left(), mainFrame.left(), 1);
}

TEST_F(DesktopTest, WindowTitlesAreThePrograms)
{
    if (QStandardPaths::findExecutable(u"xprop"_s).isEmpty())
        GTEST_SKIP() << "xprop (x11-utils) is not installed";
    // As the program starts: Qt adds nothing to the titles.
    SetUpApplication();
    TFormMain &window = startProgram();
    showFramed(window);
    EXPECT_EQ(window.windowTitle(), u"xw Tessora - Elektrická instalace: Rozvodna [000001]"_s);
    EXPECT_EQ(titleOnTheDisplay(window), window.windowTitle());
    window.nxbAkceOpen->click();
    waitForPage(0);
    EXPECT_EQ(titleOnTheDisplay(*navigator().PageForm()), navigator().PageForm()->windowTitle());
    EXPECT_FALSE(titleOnTheDisplay(*navigator().PageForm()).contains(u"—"_s));
}

TEST_F(DesktopTest, TextsAreReadableWholeOnTheDisplay)
{
    TFormMain &window = startProgram();
    showFramed(window);
    EXPECT_EQ(ClippedTexts(window), QStringList());
    window.nxbAkceOpen->click();
    waitForPage(0);
    EXPECT_EQ(ClippedTexts(*navigator().PageForm()), QStringList());
    RequestPage(1);
    waitForPage(1);
    EXPECT_EQ(ClippedTexts(*navigator().PageForm()), QStringList());
}

// Typing fast into the customer editor, as a technician does: a letter every 30 ms, Czech letters
// among them, Tab to the next field. The key events come through the window system's focus
// handling (the editor is the active window under the window manager).
TEST_F(DesktopTest, FastTypingIntoTheCustomerEditorLosesNoLetter)
{
    TFormMain &window = startProgram();
    showFramed(window);
    // A key pressed and released where the focus is; the release goes nowhere when the press
    // closed the in-place editor.
    const auto key = [](Qt::Key code, const QString &text) {
        QPointer<QWidget> target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::sendKeyEvent(QTest::Press, target, code, text, Qt::NoModifier, 30);
        if (target)
            QTest::sendKeyEvent(QTest::Release, target, code, text, Qt::NoModifier);
    };
    const auto typeSlowly = [&](const QString &text) {
        for (const QChar c : text)
            key(Qt::Key_unknown, QString(c));
    };
    dialogs().expectModal(u"FormEodb"_s, [&](QDialog &dialog) {
        auto &editor = static_cast<TFormEodb &>(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.ndbiOdber->selectItem(u"Jmeno"_s);
        editor.ndbiOdber->editSelectedItem();
        QTest::qWait(50);
        const auto tab = [&] {
            key(Qt::Key_Tab, {});
            QTest::qWait(50);
        };
        typeSlowly(u"Jiří Čermák"_s);
        tab();
        typeSlowly(u"Ústí 5"_s);
        tab();
        editor.nxbSave->click();
        return DialogScript::UseDialogResult;
    });
    window.nxbOdberOpravit->click();
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Jmeno"_s).asString(), u"Jiří Čermák"_s);
    // The item after "Jméno" in the group "Kontakty".
    EXPECT_EQ(window.cdsOdber->FieldByName(u"TelPevny"_s).asString(), u"Ústí 5"_s)
        << "the text typed after Tab goes into the next field";
}
