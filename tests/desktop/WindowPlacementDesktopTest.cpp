#include "core/AppGlobals.h"
#include "core/FormEodb.h"
#include "core/FormMain.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/ProgramEntry.h"
#include "editor/EditorPages.h"
#include "platform/ClientDataSet.h"
#include "platform/PropertyList.h"
#include "print/PrintRegistration.h"
#include "printouts/ReportPainter.h"

#include "desktop/FramedWindows.h"
#include "support/DesktopInput.h"
#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <array>
#include <cctype>
#include <memory>
#include <utility>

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
        // The program's window goes as the program ends it, so that no later test finds it.
        endProgram();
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
    // The title and text pages are wider than the main window: each page stands centred where
    // the last window stood, at the same height.
    const QRect first = navigator().PageForm()->frameGeometry();
    EXPECT_EQ(first.top(), mainFrame.top());
    EXPECT_EQ(first.height(), mainFrame.height());
    EXPECT_NEAR(first.center().x(), mainFrame.center().x(), 1);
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

// The print page of a job fills the work area; the page shown after it stands where the pages
// stood before it, and the job list comes back in its place, wherever the user had moved it.
TEST_F(DesktopTest, PageWindowsStayInPlaceThroughThePrintPage)
{
    RegisterPrintWindow();
    RegisterReportPainters();
    TFormMain &window = startProgram();
    showFramed(window);
    window.move(70, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RealFrame(window).topLeft() == QPoint(70, 30); }, 2000));
    const QRect mainFrame = RealFrame(window);
    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 1));
    window.nxbAkceOpen->click();
    waitForPage(0);
    RequestPage(1);
    waitForPage(1);
    const QRect textPage = RealFrame(*navigator().PageForm());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        RequestPage(PageCodes::PrintPreview);
        waitForPage(PageCodes::PrintPreview);
        RequestPage(PageCodes::PreviousPage);
        waitForPage(1);
        EXPECT_EQ(RealFrame(*navigator().PageForm()), textPage);
    }
    RequestPage(PageCodes::CloseToJobList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && !navigator().PageForm(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(RealFrame(window).top(), mainFrame.top());
    EXPECT_NEAR(RealFrame(window).center().x(), mainFrame.center().x(), 1);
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

namespace {

// The key map of the display with the Czech letters on keys of their own, the capitals with
// Shift, as on a Czech keyboard. A letter missing from the key map would be typed by binding it
// to a spare key for a moment, and the program may read that key after it is unbound again.
QByteArray withCzechLetterKeys(QByteArray keymap)
{
    static const std::array<std::pair<const char *, const char *>, 15> keys = { {
        { "FK13", "aacute" },
        { "FK14", "ccaron" },
        { "FK15", "dcaron" },
        { "FK16", "eacute" },
        { "FK17", "ecaron" },
        { "FK18", "iacute" },
        { "FK19", "ncaron" },
        { "FK20", "oacute" },
        { "FK21", "rcaron" },
        { "FK22", "scaron" },
        { "FK23", "tcaron" },
        { "FK24", "uacute" },
        { "I120", "uring" },
        { "I149", "yacute" },
        { "I154", "zcaron" },
    } };
    QByteArray symbols;
    for (const auto &[key, letter] : keys) {
        QByteArray capital = letter;
        capital[0] = char(std::toupper(capital[0]));
        symbols += "key <"_ba + key + "> { [ "_ba + letter + ", "_ba + capital + " ] }; "_ba;
    }
    const qsizetype section = keymap.indexOf("xkb_symbols");
    const qsizetype end = section < 0 ? -1 : keymap.indexOf('}', section);
    return end < 0 ? QByteArray() : keymap.insert(end, symbols);
}

} // namespace

// Typing fast into the customer editor, as a technician does: a letter every 30 ms, all the
// Czech letters and their capitals, Tab to the next field, across a group too. The keys are
// pressed on the X display and reach the editor through the window system, under the window
// manager.
TEST_F(DesktopTest, FastTypingIntoTheCustomerEditorLosesNoLetter)
{
    for (const QString &tool : { u"xdotool"_s, u"xkbcomp"_s, u"setxkbmap"_s })
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed";
    QProcess print;
    print.start(u"setxkbmap"_s, { u"-print"_s });
    ASSERT_TRUE(print.waitForFinished(10000));
    const QByteArray keymap = print.readAllStandardOutput();
    const QByteArray czechKeymap = withCzechLetterKeys(keymap);
    ASSERT_FALSE(czechKeymap.isEmpty()) << keymap.toStdString();
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(RunTool(u"xkbcomp"_s, { u"-w0"_s, u"-"_s, display }, czechKeymap));
    const auto restoreKeymap = qScopeGuard([&] { RunTool(u"xkbcomp"_s, { u"-w0"_s, u"-"_s, display }, keymap); });
    // The program takes the new key map before the first key.
    QTest::qWait(300);

    TFormMain &window = startProgram();
    showFramed(window);
    const auto type = [](const QString &text) { RunTool(u"xdotool"_s, { u"type"_s, u"--delay"_s, u"30"_s, text }); };
    const auto tab = [] { RunTool(u"xdotool"_s, { u"key"_s, u"Tab"_s }); };
    dialogs().expectModal(u"FormEodb"_s, [&](QDialog &dialog) {
        auto &editor = static_cast<TFormEodb &>(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        // The first letter opens the item's editor.
        editor.ndbiOdber->selectItem(u"Mesto"_s);
        type(u"Příliš žluťoučký kůň"_s);
        tab();
        type(u"400 01"_s);
        tab(); // over the group "Kontakty" to "Jméno"
        type(u"úpěl ďábelské ódy"_s);
        tab();
        type(u"ČŘŠŽÝÁÍÉÚŮĎŤŇĚÓ"_s);
        tab();
        QTest::qWait(200);
        editor.nxbSave->click();
        return DialogScript::UseDialogResult;
    });
    window.nxbOdberOpravit->click();
    const std::pair<QString, QString> typed[] = {
        { u"Mesto"_s, u"Příliš žluťoučký kůň"_s },
        { u"PSC"_s, u"400 01"_s },
        { u"Jmeno"_s, u"úpěl ďábelské ódy"_s },
        { u"TelPevny"_s, u"ČŘŠŽÝÁÍÉÚŮĎŤŇĚÓ"_s },
    };
    for (const auto &[field, text] : typed)
        EXPECT_EQ(window.cdsOdber->FieldByName(field).asString(), text) << field.toStdString();
}
