/*
 * Drives the measurement grid through the display, so that clicks and keys reach it from outside
 * the process. The fixture skips without an X display or xdotool, then fixes the clock, sets the
 * job and writes sample files before a window opens. The test clicks a cell, types two values, and
 * checks first the column reached after each Enter and finally the data set behind the grid.
 */
#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "register/Form9SpNar.h"
#include "register/RegisterPages.h"

#include "support/DesktopInput.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The register window's measurement grid typed into with real keys under a window manager.

namespace {

class RegisterGridDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        if (const QString missing = MissingDesktopTool({ u"xdotool"_s }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        RegisterRegisterWindow();
        // A failure here returns from SetUp before the files are written, and the test body does
        // not run.
        ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
        WriteRegisterFiles(SampleRegister());
    }

    void TearDown() override
    {
        // Runs after a skip too, when the pointer is still empty and reset() does nothing. Left to
        // the destructor, the window would outlive the base fixture's TearDown.
        m_window.reset();
        TessoraTest::TearDown();
    }

    TForm9SpNar &openActive()
    {
        TForm9SpNar &w = ShowNewRegisterWindow(m_window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::qWait(200);
        return w;
    }

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

} // namespace

// A value typed and Enter files the value and goes one column on, as Enter alone does: each value
// lands in the column it was typed in.
TEST_F(RegisterGridDesktopTest, EnterFilesEachTypedValueAndMovesOneColumnOn)
{
    TForm9SpNar &w = openActive();
    DataGrid &grid = *w.nxdbMer;
    ClientDataSet &measurements = *w.cdsMer;
    ASSERT_FALSE(measurements.IsEmpty());
    const int first = grid.columnIndex(u"OdporOV"_s);
    // The expected positions are counted from the first column, so these three must be neighbours.
    ASSERT_EQ(grid.columnIndex(u"IzolOdpor"_s), first + 1);
    ASSERT_EQ(grid.columnIndex(u"M1"_s), first + 2);
    const int row = measurements.currentPosition();
    const double m1 = measurements.FieldByName(u"M1"_s).asFloat();

    const QModelIndex start = grid.model()->index(row, first);
    ClickOnDisplay(*grid.viewport(), grid.visualRect(start).center());
    // Keys go to whichever widget has the focus, so typing waits for the clicked cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == start && grid.hasFocus(); }, 2000));
    TypeOnDisplay(u"0,25"_s, 100);
    PressKeysOnDisplay({ u"Return"_s });
    QTest::qWait(200);
    EXPECT_EQ(grid.currentIndex().column(), first + 1);
    TypeOnDisplay(u"250"_s, 100);
    PressKeysOnDisplay({ u"Return"_s });
    QTest::qWait(200);
    EXPECT_EQ(grid.currentIndex().column(), first + 2);
    // Enter without a value typed: one column on.
    PressKeysOnDisplay({ u"Return"_s });
    QTest::qWait(200);
    EXPECT_EQ(grid.currentIndex().column(), first + 3);

    EXPECT_EQ(measurements.currentPosition(), row);
    // The decimal comma typed as "0,25" must be stored as 0.25.
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"OdporOV"_s).asFloat(), 0.25);
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"IzolOdpor"_s).asFloat(), 250);
    // The third Enter passed over M1 with nothing typed, so its earlier value must remain.
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"M1"_s).asFloat(), m1);
}
