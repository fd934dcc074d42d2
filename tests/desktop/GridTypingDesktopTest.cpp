#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistS.h"
#include "editor/Form8stroj.h"
#include "editor/PresetLists.h"

#include "desktop/CzechKeyboardPageTest.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>

using namespace Qt::StringLiterals;

// The grids of the table pages filled as a technician fills them, with real keys of the Czech
// layout on the X display at a typist's pace: the Enter walk along a new row, where cells drop
// their lists by themselves, and typing over a selected cell. What each cell stored is read back
// from the page's table.

namespace {

constexpr int Typist = 90; // ms between two keys
constexpr int FastTypist = 30;

class GridTypingDesktopTest : public CzechKeyboardPageTest
{
protected:
    // Each value typed (none: nothing) and Enter pressed after it.
    static void walk(const QStringList &values, int delay = Typist)
    {
        for (const QString &value : values) {
            if (!value.isEmpty())
                TypeOnDisplay(value, delay);
            PressKeysOnDisplay({ u"Return"_s });
            QTest::qWait(100);
        }
    }

    // Keys (xdotool names) pressed while the program is busy: it reads them all together, after
    // the last one.
    static void whileBusy(const QStringList &keys)
    {
        StartXdotool({ QStringList { u"key"_s, u"--delay"_s, u"40"_s } + keys });
        QThread::msleep(unsigned(keys.size() * 40 + 1000));
        WaitForStartedXdotool();
        QTest::qWait(300);
    }

    // The keys of the letters of a word, for whileBusy.
    static QStringList letters(const QString &word)
    {
        QStringList keys;
        for (const QChar c : word)
            keys << QString(c);
        return keys;
    }

    // The checks page of the machine job, which has at least `rows` checks; nullptr (a failure)
    // when it does not open or has fewer.
    TForm8stroj *openMachineChecks(int rows)
    {
        openJob(3);
        auto *page = goTo<TForm8stroj>(2);
        if (!page || page->table()->RecordCount() < rows) {
            ADD_FAILURE() << "no checks page with " << rows << " checks";
            return nullptr;
        }
        return page;
    }

    // The list of the grid's cell editor dropped down.
    static bool listDropped(const DataGrid &grid)
    {
        const QComboBox *box = openCombo(grid);
        return box && box->view()->isVisible();
    }

    static void waitForList(const DataGrid &grid)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return listDropped(grid); }, 3000)) << "no list dropped down";
    }

    // A real click on a cell: it selects the cell, or opens its editor when it was selected.
    static void clickCellOnDisplay(DataGrid &grid, int row, int column)
    {
        const QModelIndex index = grid.model()->index(row, column);
        grid.scrollTo(index);
        ClickOnDisplay(*grid.viewport(), grid.visualRect(index).center());
        QTest::qWait(150);
    }

    // The cell selected by one click, then clicked again as the user does to type into it.
    static void clickSelectedCellOnDisplay(DataGrid &grid, int row, int column)
    {
        clickCellOnDisplay(grid, row, column);
        // Not a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        clickCellOnDisplay(grid, row, column);
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid.cellEditor() != nullptr; }, 2000)) << "no editor opened";
    }

    // The background a row's cell gets (the cell not selected).
    static QColor rowColour(DataGrid &grid, int row, int column)
    {
        QColor text;
        QColor background(Qt::white);
        QFont font;
        grid.cellFormatting(row, column, text, background, font);
        return background;
    }

    // What a row holds in the fields, as texts (numbers with the decimal comma).
    static QStringList stored(const ClientDataSet &table, int row, const QStringList &fields)
    {
        QStringList values;
        for (const QString &field : fields)
            values << table.visibleRow(row).text(field);
        return values;
    }
};

const QStringList CircuitFields
    = { u"JisteniObvodu"_s, u"JmenoPopisObvodu"_s, u"DimenzePrivodu"_s, u"IzolacniOdpor"_s };
const QStringList ApplianceFields
    = { u"PopisSpotrebice"_s, u"IP"_s, u"Nx"_s, u"P"_s, u"Kategorie"_s, u"OchNDN"_s, u"Poznamka"_s };

} // namespace

TEST_F(GridTypingDesktopTest, SwitchboardPageStoresWhatIsTypedIntoEachCircuitCell)
{
    openJob(1);
    auto *page = goTo<TForm3rozv>(3);
    ASSERT_NE(page, nullptr);
    DataGrid &grid = *page->nxdbRozv2;
    ClientDataSet &circuits = *FormDB->cdsRozv2;

    // A new circuit: its protective device drops its list by itself, and so does each empty cell
    // the Enter walk reaches. Each value begins like an item of the cell's list ("BONEGA",
    // "zásuvky", "CYKY 3J x 1,5 mm2"), the cable size typed fast.
    ClickOnDisplay(*page->nxbRozv2New);
    waitForList(grid);
    walk({ u"B16"_s, u"Zasuvky kuchyn"_s });
    walk({ u"CYKY 3x1,5"_s }, FastTypist);
    walk({ u"250"_s });
    ASSERT_EQ(circuits.RecordCount(), 1);
    EXPECT_EQ(
        stored(circuits, 0, CircuitFields), (QStringList { u"B16"_s, u"Zasuvky kuchyn"_s, u"CYKY 3x1,5"_s, u"250"_s }));
    EXPECT_EQ(focusName(), u"nxbRozv2New"_s);

    // Enter on the button adds the next circuit. An item chosen in the list with the arrow keys
    // is taken; Czech text typed into a dropped list is stored whole; Enter alone, and Esc then
    // Enter, leave a cell empty and go on.
    walk({ {} });
    waitForList(grid);
    PressKeysOnDisplay({ u"Down"_s });
    walk({ {}, u"zásuvky kuchyň"_s });
    PressKeysOnDisplay({ u"Escape"_s });
    walk({ {}, {} });
    ASSERT_EQ(circuits.RecordCount(), 2);
    EXPECT_EQ(stored(circuits, 1, CircuitFields),
        (QStringList { page->presetItems(PresetCode::ProtectiveDevices).first(), u"zásuvky kuchyň"_s, {}, {} }));
    EXPECT_EQ(focusName(), u"nxbRozv2New"_s);

    // Typing over a cell that holds text replaces the text: the selected cell clicked again, and
    // a selected cell typed into at once.
    clickSelectedCellOnDisplay(grid, 0, TForm3rozv::ColObvod);
    walk({ u"osvětlení chodby"_s });
    EXPECT_EQ(circuits.visibleRow(0).text(u"JmenoPopisObvodu"_s), u"osvětlení chodby"_s);
    EXPECT_EQ(grid.currentCell(), (GridCell { 0, TForm3rozv::ColDimenze }));
    walk({ u"CYKY 3x2,5"_s });
    EXPECT_EQ(circuits.visibleRow(0).text(u"DimenzePrivodu"_s), u"CYKY 3x2,5"_s);
}

TEST_F(GridTypingDesktopTest, RoomsPageStoresWhatIsTypedIntoEachApplianceCell)
{
    openJob(1);
    auto *page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    DataGrid &grid = *page->nxdbMist2;
    ClientDataSet &appliances = *FormDB->cdsMist2;

    // The room's name, its note and unit, then Enter adds its first appliance. The unit stays
    // as typed: milliohms, not the first item of those letters in any case ("M Ohm").
    walk({ u"Kuchyň"_s });
    TypeOnDisplay(u"u okna"_s, Typist);
    ClickOnDisplay(*page->dbcbJednotka);
    PressKeysOnDisplay({ u"ctrl+a"_s });
    walk({ u"m ohm"_s });
    EXPECT_EQ(FormDB->cdsMist1->FieldByName(u"Poznamka"_s).asString(), u"u okna"_s);
    EXPECT_EQ(FormDB->cdsMist1->FieldByName(u"MernaJednotka"_s).asString(), u"m ohm"_s);
    ASSERT_EQ(appliances.RecordCount(), 1);
    EXPECT_EQ(grid.currentCell(), (GridCell { 0, TForm4mist::ColPocet }));
    // The count and Nx hold 1 and are typed over; the description list (no preset tables yet)
    // and the category list drop down by themselves; a category is picked by its letter in the
    // list, and the walk goes on to the measurements.
    walk({ u"2"_s, u"zásuvka kuchyň"_s, u"44"_s, u"3"_s, u"2000"_s, u"t"_s, u"0,35"_s, u"RCD 30mA"_s });
    EXPECT_EQ(appliances.visibleRow(0).text(u"PocetSpotrebicu"_s), u"2"_s);
    EXPECT_EQ(stored(appliances, 0, ApplianceFields),
        (QStringList { u"zásuvka kuchyň"_s, u"44"_s, u"3"_s, u"2000"_s, u"tepelná"_s, u"0,35"_s, u"RCD 30mA"_s }));
    EXPECT_EQ(focusName(), u"nxbMist2New"_s);

    clickSelectedCellOnDisplay(grid, 0, TForm4mist::ColPopis);
    walk({ u"osvětlení chodby"_s });
    EXPECT_EQ(appliances.visibleRow(0).text(u"PopisSpotrebice"_s), u"osvětlení chodby"_s);
}

TEST_F(GridTypingDesktopTest, PresetApplianceEditorStoresWhatIsTypedIntoEachCell)
{
    openJob(1);
    auto *page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    dialogs().expectModalRun(u"Form4mistS"_s, [&](QDialog &dialog) {
        auto &editor = static_cast<TForm4mistS &>(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.dbeNazevProstoru->hasFocus(); }, 5000));
        // The table's name, then Enter adds its first preset appliance; the category list drops
        // down by itself.
        walk({ u"Kuchyně"_s });
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.nxdbMist2->hasFocus(); }, 2000));
        walk({ u"k"_s, u"varná deska"_s, u"20"_s, u"1"_s, u"2000"_s, u"t"_s, u"0,5"_s, u"RCD"_s });
        ClickOnDisplay(*editor.nxbSetStop);
    });
    ClickOnDisplay(*page->nxbMagic, 3);
    dialogs().verifyAllConsumed();
    ClientDataSet &presets = *FormDB->cdsMist2x;
    ASSERT_EQ(presets.RecordCount(), 1);
    EXPECT_EQ(presets.visibleRow(0).text(u"Zkratka"_s), u"k"_s);
    EXPECT_EQ(stored(presets, 0, ApplianceFields),
        (QStringList { u"varná deska"_s, u"20"_s, u"1"_s, u"2000"_s, u"tepelná"_s, u"0,5"_s, u"RCD"_s }));
}

TEST_F(GridTypingDesktopTest, MachineChecksKeepTheTypedCaseAndOnlyTheListedWordsColourTheRow)
{
    TForm8stroj *page = openMachineChecks(4);
    ASSERT_NE(page, nullptr);
    DataGrid &grid = *page->grid();
    ClientDataSet &checks = *page->table();
    const int value = grid.columnIndex(u"Hodnota"_s);

    // The first cell clicked into, then the cells below typed into at once; the third is typed
    // over.
    clickSelectedCellOnDisplay(grid, 0, value);
    walk({ u"Vyhovuje"_s });
    PressKeysOnDisplay({ u"Down"_s });
    walk({ u"vyhovuje"_s });
    PressKeysOnDisplay({ u"Down"_s });
    walk({ u"vyhovuje"_s, u"nevyhovuje"_s });
    PressKeysOnDisplay({ u"Down"_s });
    QTest::qWait(100);
    EXPECT_EQ(column(checks, u"Hodnota"_s).mid(0, 4),
        (QStringList { u"Vyhovuje"_s, u"vyhovuje"_s, u"nevyhovuje"_s, QString() }));
    EXPECT_EQ(grid.currentCell(), (GridCell { 3, value }));
    EXPECT_EQ(rowColour(grid, 0, value), QColor(Qt::white));
    EXPECT_EQ(rowColour(grid, 1, value), QColor(240, 255, 240));
    EXPECT_EQ(rowColour(grid, 2, value), QColor(255, 240, 240));
}

// A busy program reads keys typed fast together: those right after Enter still go over the
// selected cell (replacing its text) and the Down after it still moves on.
TEST_F(GridTypingDesktopTest, MachineChecksTypedRightAfterEnterReplaceTheCellWhileTheProgramIsBusy)
{
    TForm8stroj *page = openMachineChecks(3);
    ASSERT_NE(page, nullptr);
    DataGrid &grid = *page->grid();
    ClientDataSet &checks = *page->table();
    const int value = grid.columnIndex(u"Hodnota"_s);

    clickSelectedCellOnDisplay(grid, 0, value);
    TypeOnDisplay(u"vyhovuje"_s, Typist);
    whileBusy(QStringList { u"Return"_s } + letters(u"nevyhovuje"_s) + QStringList { u"Return"_s, u"Down"_s }
        + letters(u"Vyhovuje"_s) + QStringList { u"Return"_s, u"Down"_s });
    EXPECT_EQ(column(checks, u"Hodnota"_s).mid(0, 3), (QStringList { u"nevyhovuje"_s, u"Vyhovuje"_s, QString() }));
    EXPECT_EQ(grid.currentCell(), (GridCell { 2, value }));
}
