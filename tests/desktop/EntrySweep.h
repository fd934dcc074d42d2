#pragma once

#include "core/AppGlobals.h"
#include "core/PageTables.h"
#include "desktop/CzechKeyboardPageTest.h"
#include "support/DialogScript.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

class DataGrid;
class QAbstractItemView;
class QPoint;
class QTableView;
class QWidget;

// The entry sweep: every editable field and grid column of every window entered through real X
// events in the ways a technician enters it, and what the program saved read back and compared
// with what was typed. The values typed use the characters of the Czech layout's own keys: a
// character the layout has no key for ("ň", or a capital "Č") is typed by a key the tool maps for
// a moment, and the program may read that key after the map is gone.

// The ways a technician enters a value.
enum class EntryWay {
    TabOut, // a real click into the field, select all (ctrl+a), type, Tab
    DroppedList, // a new row whose cell drops its list by itself: type at once, Enter
    TypeOver, // a click on the selected cell that holds text (not in edit), type over it, Enter
    EnterWalk, // the cell reached by Enter from the previous field of the case's list: type, Enter
    F2, // a grid's or table's cell selected by a click, F2, type over what it holds, Enter
    DoubleClick, // a double click on the cell, type over what it holds, Enter
};

const char *EntryWayName(EntryWay way);

// What the sweep tries on every field of a kind it fits, after the case's own ways: the runner
// applies each one by itself (the kind comes from the control: a line edit, a memo, an editable
// combo with a list, a date or number field, a grid's text, number, date or combo column, a
// table's cell), and the coverage check fails when one that fits a field did not run, unless the
// case gives the reason ("widget/name" or "grid.column/name" in notSwept, the name as
// EntryCheckName gives it; "Enter walk" for the window's Enter walk).
enum class EntryCheck {
    SelectAll, // a field that holds another value: click, select all, type, Tab
    Click, // a cell that holds another value: a click on the selected cell, type, Enter
    F2, // the same opened by F2
    DoubleClick, // the same opened by a double click
    ListCase, // a list item typed in another case of its first letter: stored as typed
    ListBeginning, // the beginning of a list item: stored as typed, not completed
    ListItem, // a list item typed whole (Enter in a cell): the item
    EmptyListLeft, // an empty cell's list dropped and left by Enter without a choice: stays empty
    Wheel, // a wheel turn over the field while another one has the focus: nothing changes
    BadInput, // an impossible date, letters, a number out of range: a message, nothing stored
};

const char *EntryCheckName(EntryCheck check);

struct EntryField
{
    QString widget; // objectName of the field, or of the DataGrid
    QString column = {}; // for a grid: the column's fieldName; for another table view (a table
                         // widget, a text grid) the column's number (from 0), on the current row,
                         // or a cell "row:column"
    EntryWay way = EntryWay::TabOut;
    QString typed;
    QString expected = {}; // empty: what was typed
    std::function<void(QWidget &window)> before = {}; // bring the field into play (tab page, "new row" button...)
    int row = -1; // for a grid's cell typed over: its row (from 0); -1 the current one
};

class EntrySweepTest;

struct EntryCase
{
    const char *name; // unique, e.g. "editor_Form3rozv"
    const char *windowClass; // e.g. "TForm3rozv"
    std::function<QWidget *(EntrySweepTest &)> open; // opens the window as the user does, shown
    std::vector<EntryField> fields;
    std::function<void(EntrySweepTest &, QWidget &)> save; // as the user saves/closes
    std::function<QString(EntrySweepTest &, const EntryField &)> stored; // read back from what was saved
    std::vector<std::pair<QString, const char *>> notSwept = {}; // "widget" or "grid.column", reason
};

// The case's name in gtest's messages, not its bytes.
inline void PrintTo(const EntryCase &entryCase, std::ostream *out)
{
    *out << entryCase.name;
}

// The case with F2 given as a page key on every grid and table column of its fields
// ("widget.column/F2" in notSwept): a report page sees its controls' keys first and takes F2 to
// ask for chapter 2, so F2 opens no cell there. The sweep fails such a reason on a page where F2
// does open the cell (chapter 2 itself).
EntryCase WithF2AsPageKey(EntryCase entryCase);

std::vector<EntryCase> EditorEntryCases(); // EntrySweepEditor.cpp
std::vector<EntryCase> RegisterEntryCases(); // EntrySweepRegister.cpp
std::vector<EntryCase> DocumentEntryCases(); // EntrySweepDocuments.cpp
std::vector<EntryCase> CoreEntryCases(); // EntrySweepCore.cpp
std::vector<EntryCase> ExchangeEntryCases(); // EntrySweepExchange.cpp
std::vector<EntryCase> PrintEntryCases(); // EntrySweepPrint.cpp

// The editable controls of a window, as "widget" / "grid.column": enabled or not, shown or on a
// tab page not shown (but not hidden by the window, as a hidden key or a panel of another report
// type is): QLineEdit/QTextEdit/QPlainTextEdit not read-only, QAbstractSpinBox not read-only
// (the program's date picker too), editable QComboBox, every editable text, number, date or
// combo column of a DataGrid that the grid shows, and every column of another table view (a
// QTableWidget, a text grid) with an editable cell ("table.2", by number from 0). Check boxes and non-editable combos are chosen,
// not typed: not listed. The line edit inside an editable combo or a spin box is the box's.
QStringList EditableControls(const QWidget &window);

// The fixture: a data folder with the program's page windows registered, jobs opened from the
// real main window (TablePageTest), the Czech layout on the X display, a fixed clock. The case's
// functions reach its helpers through the public members below.
class EntrySweepTest : public CzechKeyboardPageTest, public ::testing::WithParamInterface<EntryCase>
{
public:
    using CzechKeyboardPageTest::closeToJobList;
    using CzechKeyboardPageTest::dataDir;
    using CzechKeyboardPageTest::dataPath;
    using CzechKeyboardPageTest::goTo;
    using CzechKeyboardPageTest::mainWindow;
    using CzechKeyboardPageTest::navigator;
    using CzechKeyboardPageTest::openJob;
    using CzechKeyboardPageTest::programDir;
    using CzechKeyboardPageTest::startProgram;
    using CzechKeyboardPageTest::waitForPage;
    using CzechKeyboardPageTest::writeFile;
    DialogScript &script() { return dialogs(); }

    // The pause between two typed keys, in milliseconds.
    static constexpr int KeyDelay = 40;

    // A value entered in its way into the field of the window (real X events); false when the
    // field could not be brought into play (the failure is reported).
    bool enter(QWidget &window, const EntryField &field);

    // The sweep tries a field's other ways now, after the case's own ways: a field's step brings it
    // into play by itself, not by the walk that led to it.
    static bool triesOtherWays();

    // A real click on a cell of the grid, which selects it.
    static void clickCell(DataGrid &grid, int row, int column);
    // A click on the cell of the view at `first`, clicked just before, that the view does not take
    // for the second click of a double click: a little beside the last click (farther than a
    // double click may stray), or where the cell is too narrow, once the double-click time is over.
    // Fails where the view took it for one.
    static void clickAgain(QAbstractItemView &view, const QPoint &first);

    // The widget of the window by its object name (the window itself by its own name).
    static QWidget *widgetOf(QWidget &window, const QString &name);

    // A window the case makes itself (a dialog the program shows modally, shown here as a window
    // of its own), shown and active; the fixture deletes it at the end.
    template<class Window, class... Arguments> Window *own(Arguments &&...arguments)
    {
        auto window = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
        Window *shown = window.get();
        m_owned.push_back(std::move(window));
        showActive(*shown);
        return shown;
    }
    static void showActive(QWidget &window);

    // The windows the case made deleted, and the open job closed to the job list by "ZPĚT" of the
    // page shown, which saves the page and the job's tables.
    void closeJob();
    // A field of a row (from 0, as the table shows its rows) of a table of the job closed last,
    // read from its saved file; a text in brackets when the file or the row is missing.
    QString savedText(PageTables::Table table, int row, const QString &field) const;

protected:
    void SetUp() override;
    void TearDown() override;
    void runCase(const EntryCase &entryCase);
    bool enterTable(QTableView &table, const EntryField &field);
    // The checks that fit the field, applied after its last entry of the case; each one that ran
    // is noted as "control/check".
    void tryChecks(QWidget &window, const EntryCase &entryCase, const EntryField &field);
    // A bad value typed into the field and left: the box it must bring, answered.
    bool enterBad(QWidget &window, const EntryField &field, const QString &bad);

private:
    JobContext m_closedJob;
    QSet<QString> m_fits; // "control/check" that fit a field of this case
    QSet<QString> m_checked; // "control/check" run in this case
    int m_enteredRow = -1; // the row of the grid's or table's cell entered last
    std::vector<std::unique_ptr<QWidget>> m_owned;
};
