#include "editor/Form0titul.h"
#include "editor/TitlePageGrid.h"

#include "desktop/JobPageDesktopTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QScrollArea>
#include <QStyleHints>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// The title page's pick lists dropped down on empty cells with real keys and clicks through the X
// server, as a technician opens a list to look and leaves it.

namespace {

class TitlePickListsDesktopTest : public JobPageDesktopTest
{
protected:
    static QComboBox *openBox(QTableWidget &grid)
    {
        return qobject_cast<QComboBox *>(grid.indexWidget(grid.currentIndex()));
    }
};

} // namespace

// An empty protection or instrument cell opens its list with no item chosen: Enter there closes
// the list and the cell stays empty, whichever way the list was opened.
TEST_F(TitlePickListsDesktopTest, AListOpenedOnAnEmptyCellChoosesNothingOnEnter)
{
    openJob(1);
    // An instrument of the register, so that the instrument list has an item before its editor.
    ClientDataSet &instruments = *mainWindow().cdsMerPrist;
    ASSERT_TRUE(instruments.Locate(u"Kod"_s, u"Izol"_s));
    instruments.Edit();
    instruments.FieldByName(u"Nazev"_s).setAsString(u"Revex 2051"_s);
    instruments.FieldByName(u"VyrCislo"_s).setAsString(u"12345"_s);
    instruments.Post();
    auto *page = qobject_cast<TForm0titul *>(navigator().PageForm());
    ASSERT_NE(page, nullptr);
    page->FillInstrumentCombos();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));

    enum class Way { AltDown, Arrow };
    struct Case
    {
        QTableWidget *TForm0titul::*grid;
        int row;
        int column;
        Way way;
    };
    const Case cases[] = {
        { &TForm0titul::nxgOchrana, 0, 1, Way::AltDown },
        { &TForm0titul::nxgOchrana, 1, 1, Way::Arrow },
        { &TForm0titul::nxgPristroje, 0, 1, Way::AltDown },
        { &TForm0titul::nxgPristroje, 2, 1, Way::Arrow },
    };
    for (const Case &c : cases) {
        QTableWidget &grid = *(page->*c.grid);
        SCOPED_TRACE(testing::Message() << grid.objectName().toStdString() << " " << c.row << "/" << c.column << ", way "
                                        << int(c.way));
        ASSERT_TRUE(CellText(&grid, c.row, c.column).isEmpty());
        if (auto *scroll = page->findChild<QScrollArea *>(u"sbMain"_s))
            scroll->ensureWidgetVisible(&grid);
        QTest::qWait(100);
        const QPoint cell = grid.visualRect(grid.model()->index(c.row, c.column)).center();
        ClickOnDisplay(*grid.viewport(), cell);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        if (!openBox(grid))
            ClickOnDisplay(*grid.viewport(), cell);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openBox(grid) != nullptr; }, 2000)) << "no list box opened";
        QComboBox &box = *openBox(grid);
        ASSERT_GT(box.count(), 1);
        if (c.way == Way::AltDown)
            PressKeysOnDisplay({ u"alt+Down"_s });
        else
            ClickOnDisplay(box, QPoint(box.width() - 6, box.height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.view()->isVisible(); }, 2000)) << "no list dropped down";
        QTest::qWait(150);
        EXPECT_FALSE(box.view()->currentIndex().isValid()) << box.view()->currentIndex().row();

        PressKeysOnDisplay({ u"Return"_s });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box.view()->isVisible(); }, 2000)) << "the list stayed open";
        // Whatever the editor holds goes into the cell as the cell is left.
        QTest::qWait(150);
        CommitGridEditor(&grid);
        EXPECT_EQ(CellText(&grid, c.row, c.column), QString());
        EXPECT_EQ(CellText(&grid, c.row, c.column + 1), QString());
    }
}
