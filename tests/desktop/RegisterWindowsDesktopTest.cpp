#include "core/JobTypes.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"
#include "register/Form9spAlt.h"
#include "register/FormImpSpot.h"
#include "register/RegisterPages.h"

#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The register window's import window and heading picker under a real window manager: where the
// frames are the window manager's, the import window must fill the work area and the picker must
// stand over the register window it replaces for a while.

namespace {

class RegisterWindowsDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        RegisterRegisterWindow();
        ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
        WriteRegisterFiles(SampleRegister());
    }

    void TearDown() override
    {
        m_window.reset();
        RegisterPrintWindowOpener = nullptr;
        RegisterImportWindowOpener = nullptr;
        TessoraTest::TearDown();
    }

    // The register window shown and framed by the window manager, away from the screen's corner.
    TForm9SpNar &openFramed()
    {
        m_window = std::make_unique<TForm9SpNar>();
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        (void)QTest::qWaitFor([&] { return m_window->frameGeometry() != m_window->geometry(); }, 2000);
        QTest::qWait(200);
        return *m_window;
    }

    // Waits until the window manager has framed a window shown meanwhile and stopped moving it.
    static void waitFramed(QWidget &window)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        (void)QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 2000);
        QTest::qWait(300);
    }

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

} // namespace

TEST_F(RegisterWindowsDesktopTest, ImportWindowFillsTheWorkAreaInPlaceOfTheRegister)
{
    TForm9SpNar &w = openFramed();
    const QString sheet = programDir() + u"/registr.csv"_s;
    writeFile(sheet, EncodeCp1250(u"xwsb;ID;NÁZEV\r\n;1;vrtačka\r\n"_s));

    const QRect workArea = w.screen()->availableGeometry();
    dialogs().expectFile(sheet);
    dialogs().expectModal(u"FormImpSpot"_s, [&](QDialog &dialog) {
        waitFramed(dialog);
        EXPECT_TRUE(dialog.isMaximized());
        EXPECT_EQ(dialog.frameGeometry(), workArea);
        EXPECT_GE(dialog.width(), 1026);
        EXPECT_GE(dialog.height(), 740);
        EXPECT_FALSE(w.isVisible());
        return int(mrCancel);
    });
    const QRect owner = w.geometry();
    w.nxbImport->click();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    EXPECT_EQ(w.geometry(), owner);
}

TEST_F(RegisterWindowsDesktopTest, HeadingPickerStandsCentredOverTheRegisterWindow)
{
    TForm9SpNar &w = openFramed();
    w.move(60, 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().topLeft() == QPoint(60, 40); }, 2000));
    const QRect owner = w.frameGeometry();
    const QRect ownerClient = w.geometry();

    dialogs().expectModal(u"Form9spAlt"_s, [&](QDialog &dialog) {
        waitFramed(dialog);
        const QRect picker = dialog.frameGeometry();
        EXPECT_NEAR(picker.center().x(), owner.center().x(), 1) << picker.x() << "," << picker.y();
        // The frame of a window not framed yet is an estimate of the window manager's.
        EXPECT_NEAR(picker.center().y(), owner.center().y(), 3) << picker.x() << "," << picker.y();
        EXPECT_FALSE(w.isVisible());
        return int(mrCancel);
    });
    emit w.nxhpAltNadpisNorma->clicked();
    dialogs().verifyAllConsumed();
    ASSERT_TRUE(w.isVisible());
    // Shown again where it stood.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);
    EXPECT_EQ(w.geometry(), ownerClient);
}
