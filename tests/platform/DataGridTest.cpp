/*
 * Runs a DataGrid over a four-row ClientDataSet with simulated keys and clicks, and checks both
 * what the grid shows and what reaches the table. The fixture ties together the dataset with its
 * cursor, the grid bound to it, and a Qt message handler whose captured warnings must equal the
 * expected ones at the end of a test. An edit is tested along one path: open a cell's editor,
 * type, end the edit, let the event loop run, then read the stored value from the dataset. Message
 * boxes are announced through dialogs() before the key or move that raises them.
 */
#include "platform/DataGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/GridDelegates.h"
#include "platform/PositionLabel.h"

#include "support/TessoraTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>
#include <variant>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using Kind = DataGridColumn::Kind;

namespace {

// Types the text into the widget key by key, as a keyboard with Czech letters would; QTest's own
// keyClicks knows only the keys of a plain Latin keyboard.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Column numbers of the fixture's grid.
enum Col { Number = 0, Name, Created, Count, Bar, Done, Copy, Paste, Type, Drawn };

// One row of test data; an invalid date stands for a row whose Datum is left null.
struct JobRow
{
    QString name;
    QDate created;
    int count;
    bool done;
};

// The counts straddle the progress column's maximum of 50: they give 0.2, 0.5, 1.0 and, for 1500,
// a bar cut to 1.0. Gama comes before Delta here but after it by name, so sorting by Nazev changes
// the order of the rows. Several tests rely on these positions and values.
const JobRow Jobs[] = {
    { u"Alfa"_s, QDate(2024, 3, 5), 10, true },
    { u"Beta"_s, QDate(2024, 3, 6), 25, false },
    { u"Gama"_s, QDate(), 50, true },
    { u"Delta"_s, QDate(2024, 12, 24), 1500, false },
};

// Global because a Qt message handler is a plain function and carries no object; SetUp empties it
// and TearDown compares it.
QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info output is dropped, and nothing is passed on to the previous handler, so a
    // captured warning shows up only in the comparison in TearDown.
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings.append(message);
}

QPoint cellCenter(const DataGrid &grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

} // namespace

class DataGridTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Qt's own complaints (an editor closed twice, a lost index) are faults of the grid too.
        capturedWarnings.clear();
        // Installed before the dataset and the grid are built, so warnings raised while columns
        // are added and bound count too.
        m_previousHandler = qInstallMessageHandler(captureWarnings);
        // AutoInc numbers the rows 1 to 4 as they are posted; tests look a row up by this number
        // after sorting has moved it.
        ds.addFieldDef(u"Cislo"_s, FieldType::AutoInc);
        ds.addFieldDef(u"Nazev"_s, FieldType::Text, 10);
        ds.addFieldDef(u"Datum"_s, FieldType::Date);
        ds.addFieldDef(u"Pocet"_s, FieldType::Integer);
        ds.addFieldDef(u"Hotovo"_s, FieldType::Boolean);
        ds.addFieldDef(u"TlacitkoCopy"_s, FieldType::Integer);
        ds.CreateDataSet();
        for (const JobRow &job : Jobs) {
            ds.Append();
            ds.FieldByName(u"Nazev"_s).setAsString(job.name);
            if (job.created.isValid())
                ds.FieldByName(u"Datum"_s).setAsDateTime(DayNumber(job.created));
            ds.FieldByName(u"Pocet"_s).setAsInteger(job.count);
            ds.FieldByName(u"Hotovo"_s).setAsBoolean(job.done);
            ds.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
            ds.Post();
        }
        ds.First();

        grid = std::make_unique<DataGrid>();
        // The columns must be added in the order of Col, as the tests use its values as column
        // numbers.
        grid->addColumn({ .kind = Kind::Increment, .width = 30 });
        grid->addColumn(
            { .kind = Kind::Text, .fieldName = u"Nazev"_s, .caption = u"Název"_s, .width = 120, .editable = true });
        grid->addColumn({ .kind = Kind::Date,
            .fieldName = u"Datum"_s,
            .caption = u"Datum vytvoření"_s,
            .width = 120,
            .mask = u"ddd dd.mm.yyyy  "_s });
        grid->addColumn({ .kind = Kind::Number, .fieldName = u"Pocet"_s, .caption = u"Počet"_s, .mask = u"# ##0"_s });
        grid->addColumn({ .kind = Kind::Progress, .fieldName = u"Pocet"_s, .progressMax = 50 });
        grid->addColumn({ .kind = Kind::Check, .fieldName = u"Hotovo"_s, .width = 30, .editable = true });
        grid->addColumn(
            { .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 22, .objectName = u"TlacitkoCopy"_s });
        grid->addColumn({ .kind = Kind::Icon, .fieldName = u"TlacitkoCopy"_s, .width = 22, .iconText = u"V"_s });
        grid->addColumn(
            { .kind = Kind::Image, .fieldName = u"Pocet"_s, .width = 30, .imageProvider = [](const QVariant &value) {
                 // The remainder keeps the widths between 1 and 20, and the added 1 keeps the
                 // picture from having no width at all: 10 gives 11, and 25 gives 5 + 1 = 6.
                 return QPixmap(value.toInt() % 20 + 1, 8);
             } });
        grid->addColumn({ .kind = Kind::Virtual, .caption = u"kreslený"_s, .width = 30 });
        grid->setDataSet(&ds);
        grid->resize(900, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    void TearDown() override
    {
        // The old handler goes back before the check. The grid is still alive here, so warnings
        // from its destruction are not part of the comparison.
        qInstallMessageHandler(m_previousHandler);
        // The lists must match in full: a warning that was expected and did not come fails the
        // test as well as an extra one.
        EXPECT_EQ(capturedWarnings, expectedWarnings);
        TessoraTest::TearDown();
    }

    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return grid->model()->index(row, column).data(role);
    }

    void click(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), button, {}, cellCenter(*grid, row, column));
    }

    ClientDataSet ds;
    // Declared after ds and therefore destroyed before it, so the grid is gone by the time its
    // dataset goes.
    std::unique_ptr<DataGrid> grid;
    QStringList expectedWarnings;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(DataGridTest, CurrentRowFollowsTheCursorAndMovesIt)
{
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // RecNo counts from 1 and the view's rows from 0, so record 3 is row 2.
    ds.setRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    ds.Last();
    EXPECT_EQ(grid->currentIndex().row(), 3);

    // One click is one move of the cursor: no echo from the view back into the dataset.
    QSignalSpy scrolls(&ds, &ClientDataSet::afterScroll);
    click(1, Name);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(scrolls.count(), 1);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(scrolls.count(), 2);
    // Moving within the row moves nothing.
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(scrolls.count(), 2);

    // Rows deleted under the view: it stands where the cursor went.
    ds.Delete();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // Which row the cursor takes after a deletion is left open; only the agreement of view and
    // dataset is checked.
    EXPECT_EQ(grid->currentIndex().row(), ds.currentPosition());
    ds.EmptyDataSet();
    EXPECT_FALSE(grid->currentIndex().isValid());
}

TEST_F(DataGridTest, WholeRowSelectionSelectsTheCurrentRow)
{
    grid->setRowSelect(true);
    ds.setRecNo(2);
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), grid->model()->columnCount());
    for (const QModelIndex &index : selected)
        EXPECT_EQ(index.row(), 1);
}

TEST_F(DataGridTest, ColumnsShowTheirFieldsByKind)
{
    struct Case
    {
        int row;
        int column;
        int role;
        QVariant expected;
    };
    // QVariant() means that the cell gives no value at all for the role, as with the bar's text;
    // the row without a date gives an empty string instead, which is a different value.
    const std::vector<Case> cases = {
        { 0, Number, Qt::DisplayRole, u"1"_s },
        { 3, Number, Qt::DisplayRole, u"4"_s },
        { 0, Name, Qt::DisplayRole, u"Alfa"_s },
        { 0, Created, Qt::DisplayRole, u"út 05.03.2024  "_s },
        { 3, Created, Qt::DisplayRole, u"út 24.12.2024  "_s },
        { 2, Created, Qt::DisplayRole, u""_s }, // no date stored
        { 3, Count, Qt::DisplayRole, u"1 500"_s },
        { 3, Count, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter) },
        { 0, Bar, DataGrid::ProgressRole, 0.2 },
        { 2, Bar, DataGrid::ProgressRole, 1.0 },
        { 3, Bar, DataGrid::ProgressRole, 1.0 }, // above the maximum: a full bar
        { 0, Bar, Qt::DisplayRole, QVariant() },
        { 0, Done, Qt::CheckStateRole, int(Qt::Checked) },
        { 1, Done, Qt::CheckStateRole, int(Qt::Unchecked) },
        { 0, Copy, Qt::DisplayRole, QVariant() },
        { 0, Paste, Qt::DisplayRole, u"V"_s },
        { 0, Paste, Qt::TextAlignmentRole, int(Qt::AlignHCenter | Qt::AlignVCenter) },
        { 0, Drawn, Qt::DisplayRole, QVariant() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column << " role " << c.role);
        const QVariant value = cell(c.row, c.column, c.role);
        // The fraction is a computed double, so it is compared within a few units in the last
        // place and not bit for bit.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(value, c.expected);
    }
    EXPECT_EQ(grid->model()->headerData(Created, Qt::Horizontal).toString(), u"Datum vytvoření"_s);
    // The picture comes from the provider with the row's value.
    EXPECT_EQ(cell(0, Type, Qt::DecorationRole).value<QPixmap>().width(), 11);
    EXPECT_EQ(cell(1, Type, Qt::DecorationRole).value<QPixmap>().width(), 6);
}

TEST_F(DataGridTest, CheckValuesCompareByValue)
{
    struct Case
    {
        QVariant value;
        QVariant checked;
        bool same;
    };
    // Numbers and booleans meet as numbers, so 1 equals true while 2 does not equal 1, although
    // both would count as true in a condition. Text matches the boolean or number it spells, and
    // two texts match regardless of letter case. Null is not the same as false.
    const std::vector<Case> cases = {
        { qint64(1), true, true },
        { true, 1, true },
        { qint64(0), false, true },
        { qint64(2), 1, false },
        { u"True"_s, true, true },
        { u"1"_s, 1, true },
        { u"0"_s, 1, false },
        { QVariant(), false, false },
        { u"ANO"_s, u"ano"_s, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameCheckValue(c.value, c.checked), c.same) << c.value.toString().toStdString();
}

TEST_F(DataGridTest, IncrementColumnNumbersTheRowsAFilterLeaves)
{
    const int count = ds.fieldIndex(u"Pocet"_s);
    ds.setFilter([count](const RowView &row) { return row.integer(count) >= 25; });
    ds.setFiltered(true);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Beta, Gama and Delta remain, and they show 1, 2 and 3, not their stored numbers 2, 3 and 4.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell(row, Number).toString(), QString::number(row + 1));
    EXPECT_EQ(cell(0, Name).toString(), u"Beta"_s);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DataGridTest, TypedTextIsPostedCutToTheFieldSizeAndTheViewFollowsTheRow)
{
    struct Case
    {
        QString typed;
        QString stored;
    };
    // The field takes 10 characters: "Dlouhý" and the space make 7, so three letters of "název"
    // still fit.
    const std::vector<Case> cases = {
        { u"Zuzana"_s, u"Zuzana"_s },
        { u"Dlouhý název stroje"_s, u"Dlouhý náz"_s },
    };
    ds.setIndexFieldNames(u"Nazev"_s); // Alfa, Beta, Delta, Gama
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QWidget *created = nullptr;
        int createdColumn = -1;
        // The lambda writes to locals of this pass, so it is set anew in each pass before an
        // editor opens.
        grid->editorCreated = [&](QWidget *editor, int column) {
            created = editor;
            createdColumn = column;
        };
        ds.First();
        const QModelIndex index = grid->model()->index(0, Name);
        grid->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(created);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(createdColumn, int(Name));
        EXPECT_EQ(editor->maxLength(), 10);
        EXPECT_EQ(editor->text(), ds.FieldByName(u"Nazev"_s).asString());
        editor->selectAll();
        typeText(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();

        EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
        // Alfa renamed to Zuzana goes from the first place to the last. In the second pass Beta is
        // first, and as "Dlouhý náz" it ends between Delta and Gama, so cursor and view have to
        // move both times.
        EXPECT_EQ(ds.FieldByName(u"Nazev"_s).asString(), c.stored);
        // The row took its place in the index; the view went with it.
        EXPECT_EQ(grid->currentIndex().row(), ds.currentPosition());
        EXPECT_EQ(cell(ds.currentPosition(), Name).toString(), c.stored);
    }
}

TEST_F(DataGridTest, ALeftUnchangedCellPostsNothing)
{
    QSignalSpy posts(&ds, &ClientDataSet::afterPost);
    QWidget *created = nullptr;
    grid->editorCreated = [&](QWidget *editor, int) { created = editor; };
    grid->edit(grid->model()->index(0, Name));
    ASSERT_NE(created, nullptr);
    QTest::keyClick(created, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(posts.count(), 0);
    EXPECT_FALSE(ds.Modified());
}

TEST_F(DataGridTest, AnEditEndedByAMoveIsPostedAndTheMoveReachesItsRow)
{
    ds.setIndexFieldNames(u"Nazev"_s); // Alfa, Beta, Delta, Gama
    QLineEdit *editor = nullptr;
    grid->editorCreated = [&](QWidget *created, int) { editor = qobject_cast<QLineEdit *>(created); };
    grid->setCurrentIndex(grid->model()->index(0, Name));
    grid->edit(grid->currentIndex());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, u"Zuzana"_s);

    // Moving to the row below, Beta, ends the edit; the post moves Alfa to the end and Beta up.
    grid->setCurrentIndex(grid->model()->index(1, Count));
    // Looked up by its number, as the renamed row no longer stands first.
    EXPECT_EQ(ds.Lookup(u"Cislo"_s, 1, u"Nazev"_s).toString(), u"Zuzana"_s);
    // The move was aimed at view row 1 while Beta stood there. After the post Beta is row 0, so
    // following the row number instead of the record would end on Delta.
    EXPECT_EQ(ds.FieldByName(u"Nazev"_s).asString(), u"Beta"_s);
    EXPECT_EQ(grid->currentIndex().row(), ds.currentPosition());
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr);
    // The closed editor is deleted through the event loop, so it needs a short wait before the
    // search for leftovers.
    QTest::qWait(1);
    EXPECT_TRUE(grid->findChildren<QLineEdit *>().isEmpty());
}

TEST_F(DataGridTest, TabWritesTheEditAndMovesOnFromItsRow)
{
    ds.setIndexFieldNames(u"Nazev"_s);
    // Created is read-only in the fixture; it has to take edits for Tab to open an editor there.
    grid->column(Created).editable = true;
    QLineEdit *editor = nullptr;
    grid->editorCreated = [&](QWidget *created, int) { editor = qobject_cast<QLineEdit *>(created); };
    grid->setCurrentIndex(grid->model()->index(0, Name));
    grid->edit(grid->currentIndex());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, u"Zuzana"_s);
    // The callback replaces editor when Tab opens the next cell, so the old pointer is kept to
    // tell the two apart.
    QLineEdit *first = editor;
    QTest::keyClick(editor, Qt::Key_Tab);

    EXPECT_EQ(ds.FieldByName(u"Nazev"_s).asString(), u"Zuzana"_s);
    // Zuzana sorts after Gama and takes the last row; Tab goes on to the next column of that row,
    // not of row 0, where the edit began.
    EXPECT_EQ(ds.currentPosition(), 3);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, Created));
    ASSERT_NE(editor, first);
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), editor);
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(DataGridTest, AColumnOfAFieldTheTableLacksStaysEmpty)
{
    // TearDown compares the whole list, so the warning has to come exactly once, not again each
    // time the cell is read.
    expectedWarnings = { u"DataGrid : the table has no field Chybi"_s };
    const DataGridColumn &added = grid->addColumn({ .kind = Kind::Text, .fieldName = u"Chybi"_s, .editable = true });
    EXPECT_EQ(added.fieldName, u"Chybi"_s);
    const QModelIndex index = grid->model()->index(0, grid->columnCount() - 1);
    EXPECT_EQ(index.data(), QVariant());
    // The column asks for editable cells, but without a field to write to the model does not offer
    // them.
    EXPECT_FALSE(index.flags() & Qt::ItemIsEditable);
    EXPECT_EQ(cell(0, Name).toString(), u"Alfa"_s);
}

TEST_F(DataGridTest, ReadOnlyColumnsOpenNoEditor)
{
    for (const int column : { Number, Created, Count, Bar, Copy, Drawn }) {
        const QModelIndex index = grid->model()->index(0, column);
        EXPECT_FALSE(index.flags() & Qt::ItemIsEditable) << column;
        // Writing through the model is refused too, not just the opening of an editor, and the
        // attempt must not put the dataset into its edit state.
        EXPECT_FALSE(grid->model()->setData(index, u"1"_s)) << column;
    }
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
}

TEST_F(DataGridTest, DateCellsTakeShortDatesOnly)
{
    struct Case
    {
        QString typed;
        double stored;
    };
    const double before = ds.FieldByName(u"Datum"_s).asDateTime();
    // The cases run on the same row one after another: the second expects the date the first has
    // stored. The two-digit year 24 is read as 2024.
    const std::vector<Case> cases = {
        { u"6.4.24"_s, DayNumber(QDate(2024, 4, 6)) },
        { u"31.2.24"_s, DayNumber(QDate(2024, 4, 6)) }, // no such day: refused, the date stays
        { u"01.01.2025"_s, DayNumber(QDate(2025, 1, 1)) },
    };
    // With an equal date to start from, the first case would pass even if nothing were written.
    ASSERT_NE(before, cases[0].stored);
    grid->column(Created).editable = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QLineEdit *editor = nullptr;
        grid->editorCreated = [&](QWidget *created, int) { editor = qobject_cast<QLineEdit *>(created); };
        grid->edit(grid->model()->index(0, Created));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        typeText(editor, c.typed);
        // Taken from the parser and not from the table, so a message is expected for just the
        // texts that TryStrToDate does not accept, here 31.2.24.
        const bool refused = !TryStrToDate(c.typed);
        if (refused)
            dialogs().expectMessage(u"Neplatné datum"_s, mrOk);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        dialogs().verifyAllConsumed();
        // Enter does not take a text that is no date; Esc gives up.
        if (grid->indexWidget(grid->model()->index(0, Created)))
            QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(grid->indexWidget(grid->model()->index(0, Created)), nullptr);
        EXPECT_EQ(ds.FieldByName(u"Datum"_s).asDateTime(), c.stored);
    }
}

// A cell refuses a value its field cannot take, however its edit ends (Enter, Tab, a click on
// another cell): a message says what may be typed, the cell keeps the typed text for correction
// and nothing is stored. A number must fit the column's input limit also in the exponent form.
TEST_F(DataGridTest, ACellRefusesWhatItsFieldCannotTakeWithAMessage)
{
    ClientDataSet measured;
    measured.addFieldDef(u"Odpor"_s, FieldType::Float);
    measured.addFieldDef(u"Dat"_s, FieldType::Date);
    measured.addFieldDef(u"Pocet"_s, FieldType::Integer);
    measured.CreateDataSet();
    measured.Append();
    measured.FieldByName(u"Odpor"_s).setAsFloat(0.5);
    measured.FieldByName(u"Dat"_s).setAsDateTime(DayNumber(QDate(2026, 1, 5)));
    measured.FieldByName(u"Pocet"_s).setAsInteger(3);
    measured.Post();
    DataGrid cells;
    // The tag of 5 limits the number to five digits, so 99999 and 1e3, which is 1000, are taken
    // and 1e308 is refused although a double can hold it.
    cells.addColumn(
        { .kind = Kind::Number, .fieldName = u"Odpor"_s, .width = 80, .editable = true, .mask = u"0.00"_s, .tag = 5 });
    cells.addColumn(
        { .kind = Kind::Date, .fieldName = u"Dat"_s, .width = 80, .editable = true, .mask = u"dd.mm.yyyy"_s });
    cells.addColumn({ .kind = Kind::Number, .fieldName = u"Pocet"_s, .width = 80, .editable = true });
    cells.setDataSet(&measured);
    cells.resize(400, 200);
    cells.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cells));

    enum class End { Enter, Tab, ClickElsewhere };
    struct Case
    {
        int column;
        QString typed;
        End end;
        QString message; // empty: taken
        QVariant stored;
    };
    // All cases share one row, so a refused one expects what its column held before: 0.5 until
    // 99999 is taken, 5 January 2026 until 1.2.26, and 3 until 42. 1e309 lies beyond the range of
    // a double and still has to be reported as too large, not as no number.
    const Case cases[] = {
        { 0, u"abc"_s, End::Enter, u"Neplatné číslo. Zadejte číslo"_s, 0.5 },
        { 0, u"1e308"_s, End::Tab, u"Příliš velké číslo. Zadejte číslo s nejvýše 5 číslicemi"_s, 0.5 },
        { 0, u"1e309"_s, End::ClickElsewhere, u"Příliš velké číslo"_s, 0.5 },
        { 0, u"99999"_s, End::Enter, {}, 99999.0 },
        { 0, u"1e3"_s, End::Enter, {}, 1000.0 },
        { 0, u"0,25"_s, End::ClickElsewhere, {}, 0.25 },
        { 1, u"31.02.2026"_s, End::Enter, u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s,
            DayNumber(QDate(2026, 1, 5)) },
        { 1, u"5.ab.2026"_s, End::ClickElsewhere, u"Neplatné datum"_s, DayNumber(QDate(2026, 1, 5)) },
        { 1, u"1.2.26"_s, End::Tab, {}, DayNumber(QDate(2026, 2, 1)) },
        { 2, u"12,5"_s, End::Enter, u"Neplatné číslo. Zadejte celé číslo"_s, 3 },
        { 2, u"9999999999999999999"_s, End::Enter, u"Příliš velké číslo. Zadejte celé číslo s nejvýše 18"_s, 3 },
        { 2, u"42"_s, End::Enter, {}, 42 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QModelIndex index = cells.model()->index(0, c.column);
        cells.setCurrentIndex(index);
        cells.edit(index);
        auto *editor = qobject_cast<QLineEdit *>(cells.indexWidget(index));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        typeText(editor, c.typed);
        if (!c.message.isEmpty())
            dialogs().expectMessage(c.message, mrOk);
        switch (c.end) {
        case End::Enter:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case End::Tab:
            QTest::keyClick(editor, Qt::Key_Tab);
            break;
        case End::ClickElsewhere:
            // Stands for the click: it makes the next column's cell current, 0 to 1, 1 to 2 and 2
            // back to 0, which ends the edit without a key.
            cells.setCurrentIndex(cells.model()->index(0, (c.column + 1) % 3));
            break;
        }
        QTest::qWait(1);
        QCoreApplication::processEvents();
        dialogs().verifyAllConsumed();
        measured.First();
        const QVariant stored = measured.fieldAt(c.column).value();
        EXPECT_EQ(stored.toDouble(), c.stored.toDouble());
        if (!c.message.isEmpty()) {
            auto *kept = qobject_cast<QLineEdit *>(cells.indexWidget(index));
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->text(), c.typed);
        }
        // Either the refused cell's editor or one that Tab opened in the next column may be open;
        // Esc closes it, so the next case starts without one.
        if (QWidget *open = cells.indexWidget(cells.currentIndex()))
            QTest::keyClick(open, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

TEST_F(DataGridTest, CheckTogglesOnClickAndSpace)
{
    // Reads the table and not the cell, so a tick that is drawn but not stored would not pass.
    const auto done = [this] { return ds.visibleRow(1).boolean(u"Hotovo"_s); };
    ASSERT_FALSE(done());
    click(1, Done);
    EXPECT_TRUE(done());
    EXPECT_EQ(ds.RecNo(), 2);
    // The click has made the cell current, so Space acts on the same box and takes the value back
    // to false.
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_FALSE(done());
    EXPECT_EQ(cell(1, Done, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Read-only checks stay as they are.
    grid->column(Done).editable = false;
    click(1, Done);
    EXPECT_FALSE(done());
}

TEST_F(DataGridTest, MouseReleaseNamesTheCellUnderIt)
{
    struct Release
    {
        GridCell cell;
        Qt::MouseButton button;
        QPoint pos;
    };
    std::vector<Release> releases;
    QObject::connect(grid.get(), &DataGrid::mouseReleased, grid.get(), [&](QMouseEvent *event) {
        releases.push_back({ grid->cellAt(event->position().toPoint()), event->button(), event->position().toPoint() });
    });
    QSignalSpy headerClicks(grid.get(), &DataGrid::headerClicked);

    struct Case
    {
        const char *where;
        QWidget *target;
        QPoint pos;
        Qt::MouseButton button;
        GridCell expected;
    };
    QHeaderView *header = grid->horizontalHeader();
    const QRect lastRow = grid->visualRect(grid->model()->index(3, Copy));
    // An empty GridCell stands for no cell: a release below the rows or on the header is still
    // signalled but names none. The point three row heights under the centre of the last row lies
    // outside all rows.
    const std::vector<Case> cases = {
        { "copy icon, left", grid->viewport(), cellCenter(*grid, 2, Copy), Qt::LeftButton, { 2, Copy } },
        { "copy icon, right", grid->viewport(), cellCenter(*grid, 1, Copy), Qt::RightButton, { 1, Copy } },
        { "below the last row", grid->viewport(), lastRow.center() + QPoint(0, 3 * lastRow.height()), Qt::LeftButton,
            {} },
        { "header", header->viewport(), QPoint(header->sectionViewportPosition(Name) + 5, header->height() / 2),
            Qt::LeftButton, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        releases.clear();
        QTest::mouseClick(c.target, c.button, {}, c.pos);
        // The list is cleared for each case, so this proves exactly one release per click, and
        // after the loop it holds that of the header.
        ASSERT_EQ(releases.size(), 1u);
        EXPECT_EQ(releases[0].cell, c.expected);
        EXPECT_EQ(releases[0].button, c.button);
    }
    // The header release came in viewport coordinates (above the rows), and its click moved no row:
    // the cursor is on the row clicked last, with the right button.
    EXPECT_LT(releases[0].pos.y(), 0);
    ASSERT_EQ(headerClicks.count(), 1);
    EXPECT_EQ(headerClicks[0][0].toInt(), int(Name));
    EXPECT_EQ(ds.RecNo(), 2);
}

TEST_F(DataGridTest, EnterAndDoubleClickAreSignalled)
{
    QSignalSpy enter(grid.get(), &DataGrid::enterPressed);
    QSignalSpy doubleClicks(grid.get(), &DataGrid::cellDoubleClicked);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(*grid, 2, Count));
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks[0][0].toInt(), 2);
    EXPECT_EQ(doubleClicks[0][1].toInt(), int(Count));
}

TEST_F(DataGridTest, HiddenColumnsStayHiddenUntilShown)
{
    grid->addColumn({ .kind = Kind::Number, .fieldName = u"Cislo"_s, .visible = false, .objectName = u"CisloAkce"_s });
    const int key = grid->columnIndex(u"CisloAkce"_s);
    ASSERT_EQ(key, 10);
    EXPECT_TRUE(grid->isColumnHidden(key));
    grid->setColumnVisible(Count, false);
    EXPECT_TRUE(grid->isColumnHidden(Count));
    EXPECT_FALSE(grid->isColumnVisible(Count));
    // A refilter rebuilds the model; the columns keep their state.
    ds.setFiltered(true);
    EXPECT_TRUE(grid->isColumnHidden(Count));
    grid->setColumnVisible(key, true);
    EXPECT_FALSE(grid->isColumnHidden(key));
    EXPECT_EQ(cell(0, key).toString(), u"1"_s);
}

TEST_F(DataGridTest, FormattingAndCustomDrawingReachThePaint)
{
    // The colours and the font come in as references, and this callback changes the background of
    // a single cell; Beta in row 1 is the check that its neighbour did not change with it.
    grid->cellFormatting = [](int row, int column, QColor &, QColor &background, QFont &) {
        if (row == 2 && column == Name)
            background = QColor(255, 0, 0);
    };
    grid->customDrawCell = [](QPainter &painter, const QStyleOptionViewItem &option, int, int column, bool &handled) {
        if (column != Drawn)
            return;
        painter.fillRect(option.rect, QColor(0, 0, 255));
        // Tells the grid that the cell is finished, so its own drawing does not go over the blue.
        handled = true;
    };
    // Grabbing paints the viewport into a picture, so cell centres in viewport coordinates serve
    // as pixel positions in it; that holds while one logical pixel is one image pixel.
    const QImage image = grid->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(cellCenter(*grid, 2, Name)), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(cellCenter(*grid, 1, Name)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(cellCenter(*grid, 3, Drawn)), QColor(0, 0, 255));
}

TEST_F(DataGridTest, ADataSetDestroyedFirstLeavesAnEmptyGrid)
{
    // Held by a pointer so that it can be destroyed while the grid is still bound to it, the
    // reverse of the fixture's order.
    auto table = std::make_unique<ClientDataSet>();
    table->addFieldDef(u"Nazev"_s, FieldType::Text, 10);
    table->CreateDataSet();
    table->Append();
    table->FieldByName(u"Nazev"_s).setAsString(u"Jediný"_s);
    table->Post();
    DataGrid orphan;
    orphan.addColumn({ .kind = Kind::Text, .fieldName = u"Nazev"_s });
    orphan.setDataSet(table.get());
    ASSERT_EQ(orphan.model()->rowCount(), 1);
    table.reset();
    EXPECT_EQ(orphan.dataSet(), nullptr);
    EXPECT_EQ(orphan.model(), nullptr);
    orphan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&orphan));
    // Painting without a model must get through; there is no result to compare, since a crash or a
    // Qt warning would be the failure.
    orphan.viewport()->grab();
}

TEST_F(DataGridTest, ManyRowsMakeNoWidgetPerCell)
{
    // Posting 100,000 rows one by one takes long; the table file gets them in one statement.
    const QString path = dataPath(u"many.tbl"_s);
    {
        // One row saved by the dataset creates the file with its table and columns; the SQL below
        // only adds rows to it. The block ends the dataset's life before SQLite opens the file.
        ClientDataSet one;
        one.addFieldDef(u"Cislo"_s, FieldType::Integer);
        one.addFieldDef(u"Nazev"_s, FieldType::Text, 20);
        one.CreateDataSet();
        one.Append();
        one.FieldByName(u"Cislo"_s).setAsInteger(0);
        one.FieldByName(u"Nazev"_s).setAsString(u"Řádek 0"_s);
        one.Post();
        ASSERT_TRUE(one.SaveToFile(path));
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The recursive query counts i from 1 to 99999, and with row 0 already saved that makes
    // 100,000 rows, each with its number equal to its position from 0.
    EXPECT_EQ(sqlite3_exec(db,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                  "INSERT INTO tessora_rows SELECT i, 'Řádek ' || i FROM n",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the dataset loads the same file, so this connection no longer holds it.
    sqlite3_close(db);
    ClientDataSet big;
    ASSERT_TRUE(big.LoadFromFile(path).ok());
    ASSERT_EQ(big.RecordCount(), 100'000);

    DataGrid many;
    many.addColumn({ .kind = Kind::Increment });
    many.addColumn({ .kind = Kind::Text, .fieldName = u"Nazev"_s });
    many.addColumn({ .kind = Kind::Number, .fieldName = u"Cislo"_s, .mask = u"# ##0"_s });
    many.setDataSet(&big);
    many.resize(400, 300);
    many.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&many));
    big.Last();
    QCoreApplication::processEvents();
    EXPECT_EQ(many.model()->rowCount(), 100'000);
    EXPECT_EQ(many.currentIndex().row(), 99'999);
    EXPECT_EQ(many.model()->index(99'999, 2).data().toString(), u"99 999"_s);
    // The count has to stay small whatever the number of rows; a widget for each cell would make
    // 300,000 of them.
    EXPECT_LT(many.findChildren<QWidget *>().size(), 30);
}

TEST_F(DataGridTest, PositionLabelShowsRecordNumberAndCount)
{
    PositionLabel label;
    EXPECT_EQ(label.text(), u"0/0"_s);
    label.setDataSet(&ds);
    EXPECT_EQ(label.text(), u"1/4"_s);
    click(2, Name);
    EXPECT_EQ(label.text(), u"3/4"_s);
    ds.Append(); // a new row has no number yet
    EXPECT_EQ(label.text(), u"0/4"_s);
    ds.FieldByName(u"Nazev"_s).setAsString(u"Epsilon"_s);
    ds.Post();
    EXPECT_EQ(label.text(), u"5/5"_s);
    const int count = ds.fieldIndex(u"Pocet"_s);
    ds.setFilter([count](const RowView &row) { return row.integer(count) == 25; });
    ds.setFiltered(true);
    // Number and count both refer to the rows the filter lets through. Only Beta has 25; Epsilon
    // was posted without a count.
    EXPECT_EQ(label.text(), u"1/1"_s);
    ds.EmptyDataSet();
    EXPECT_EQ(label.text(), u"0/0"_s);

    QSignalSpy clicks(&label, &PositionLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(DataGridTest, APartColumnShowsAndWritesItsPartOfTheField)
{
    // Characters 1 to 3 and 4 to 10 of Nazev, as two columns of one field.
    const auto left = [](const QString &text) { return text.left(3).trimmed(); };
    // The typed part is padded with spaces or cut to exactly 3 characters before the rest follows,
    // so the rest keeps its position: "Xy" into "Alfa" gives "Xy " + "a", which is "Xy a". The
    // outer trim removes blanks only at the ends.
    const auto withLeft = [](const QString &text, const QString &typed) {
        return (typed.leftJustified(3, u' ', true) + text.mid(3)).trimmed();
    };
    const int part = grid->columnCount();
    grid->addColumn({ .kind = Kind::Text, .fieldName = u"Nazev"_s, .caption = u"část"_s, .editable = true, .tag = 3,
        .partOf = left, .withPart = withLeft });
    EXPECT_EQ(cell(0, part).toString(), u"Alf"_s);
    EXPECT_EQ(cell(0, Name).toString(), u"Alfa"_s);

    auto *editor = qobject_cast<QLineEdit *>(grid->editCell(0, part));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid->cellEditor(), editor);
    // The column's tag limits the editor below the field's size.
    EXPECT_EQ(editor->maxLength(), 3);
    EXPECT_EQ(editor->text(), u"Alf"_s);
    editor->selectAll();
    typeText(editor, u"Xy"_s);
    // True says that an edit was open and has been written; the second call below finds none and
    // returns false.
    EXPECT_TRUE(grid->finishEditing());
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(ds.Lookup(u"Cislo"_s, 1, u"Nazev"_s).toString(), u"Xy a"_s);
    EXPECT_FALSE(grid->finishEditing());

    // A cancelled edit writes nothing.
    editor = qobject_cast<QLineEdit *>(grid->editCell(0, part));
    ASSERT_NE(editor, nullptr);
    typeText(editor, u"Q"_s);
    grid->cancelEditing();
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.Lookup(u"Cislo"_s, 1, u"Nazev"_s).toString(), u"Xy a"_s);
    // A column that takes no edit opens none.
    EXPECT_EQ(grid->editCell(1, Count), nullptr);
    // The cell becomes current even though no editor opened.
    EXPECT_EQ(grid->currentCell(), (GridCell { 1, Count }));
}

TEST_F(DataGridTest, AComboOfAnEmptyCellSelectsNoItem)
{
    const int combo = grid->columnCount();
    // The empty item sits at index 1, so a search for the cell's empty text would find it; the
    // expected index is -1, no item at all. Row 0 holds Alfa and is expected to select item 0.
    grid->addColumn({ .kind = Kind::Combo, .fieldName = u"Nazev"_s, .editable = true,
        .comboItems = { u"Alfa"_s, QString(), u"- nastavení -"_s }, .comboFreeText = true });
    ds.setRecNo(2);
    ds.Edit();
    ds.FieldByName(u"Nazev"_s).setAsString(QString());
    ds.Post();
    for (const auto &[row, item] : { std::pair { 0, 0 }, std::pair { 1, -1 } }) {
        SCOPED_TRACE(row);
        auto *box = qobject_cast<QComboBox *>(grid->editCell(row, combo));
        ASSERT_NE(box, nullptr);
        // Never the empty separator line.
        EXPECT_EQ(box->currentIndex(), item);
        grid->cancelEditing();
        QCoreApplication::processEvents();
    }
}

// The list a combo cell drops down is as wide as its longest item, however narrow the cell: no
// item is cut, with or without an edit in the box.
TEST_F(DataGridTest, AComboCellsListShowsEveryItemWhole)
{
    const QStringList items = { QString(), u"zásuvkový obvod 10-16A /4"_s, u"- nastavení předvoleb -"_s, u"B16"_s };
    const int combo = grid->columnCount();
    grid->addColumn({ .kind = Kind::Combo, .fieldName = u"Nazev"_s, .width = 50, .editable = true, .comboItems = items });
    for (const bool freeText : { true, false }) {
        SCOPED_TRACE(freeText);
        grid->column(combo).comboFreeText = freeText;
        grid->setColumnWidth(combo, 50);
        const QPointer<QComboBox> box = grid->dropDownCell(0, combo);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->view()->isVisible());
        QAbstractItemView &list = *box->view();
        // Qt's common style leaves this margin, the focus frame's plus one pixel, on both sides of
        // an item's text.
        const int textMargin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        for (int row = 0; row < box->count(); ++row) {
            const QRect rect = list.visualRect(box->model()->index(row, box->modelColumn()));
            const int needs = list.fontMetrics().horizontalAdvance(box->itemText(row)) + textMargin;
            // The text starts at the left edge of the item, and its width with both margins must
            // end inside the visible part of the list, however narrow the 50-pixel column.
            EXPECT_GE(list.viewport()->width(), rect.left() + needs) << box->itemText(row).toStdString();
        }
        grid->cancelEditing();
        QCoreApplication::processEvents();
    }
    capturedWarnings.removeIf(
        [](const QString &warning) { return warning.startsWith(u"This plugin does not support"_s); });
}

namespace {

// Keys pressed where they go: into an open list, else into the widget with the focus.
void keysWhereFocused(const QList<std::variant<QString, Qt::Key>> &keys)
{
    // The target is looked up afresh for each key, as the key before may have opened or closed a
    // list or an editor. A failed assertion in here leaves only the lambda, so the remaining keys
    // are still tried.
    const auto press = [](const auto &click) {
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *target = popup && popup->focusWidget() ? popup->focusWidget() : QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        click(target);
        QCoreApplication::processEvents();
    };
    // QString entries are typed letter by letter and Qt::Key entries pressed once. The conversion
    // to char suits plain ASCII letters; Czech text goes through typeText.
    for (const auto &key : keys) {
        if (const auto *text = std::get_if<QString>(&key)) {
            for (const QChar c : *text)
                press([c](QWidget *target) { QTest::keyClick(target, char(c.unicode())); });
        } else {
            press([k = std::get<Qt::Key>(key)](QWidget *target) { QTest::keyClick(target, k); });
        }
    }
}

} // namespace

// A combo cell takes the text as typed, whatever items begin like it or differ from it only in
// letter case, and typing over a cell that holds text replaces the text.
TEST_F(DataGridTest, AComboCellStoresTheTextAsTypedOverIt)
{
    struct Case
    {
        QStringList items;
        QString before;
        QString typed;
    };
    // "Vyhovuje" differs from an item only in the case of its first letter, "BON" is the start of
    // one, and "m ohm" equals two items when case is ignored; none may be completed or corrected.
    // The last case types over "Alfa", and nothing of that text may be left.
    const Case cases[] = {
        { { u"vyhovuje"_s, u"nevyhovuje"_s }, QString(), u"Vyhovuje"_s },
        { { u"BONEGA"_s }, QString(), u"BON"_s },
        { { u"m Ohm"_s, u"M Ohm"_s }, QString(), u"m ohm"_s },
        { { u"Alfa"_s, u"Beta"_s }, u"Alfa"_s, u"Beta 2"_s },
    };
    const int combo = grid->columnCount();
    grid->addColumn({ .kind = Kind::Combo, .fieldName = u"Nazev"_s, .editable = true, .comboFreeText = true });
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        grid->column(combo).comboItems = c.items;
        ds.setRecNo(1);
        ds.Edit();
        ds.FieldByName(u"Nazev"_s).setAsString(c.before);
        ds.Post();
        grid->setFocus();
        // Selects the cell without opening an editor, so the first typed letter has to open it and
        // must not be lost.
        grid->selectCell(0, combo);
        keysWhereFocused({ c.typed, Qt::Key_Return });
        EXPECT_EQ(grid->cellEditor(), nullptr);
        EXPECT_EQ(ds.visibleRow(0).text(u"Nazev"_s), c.typed);
    }
}

// A list the program drops down leaves the keys to the cell: the typed text is the value (within
// the cell's limit), unless an item is chosen in the list with the arrow keys; Enter ends the edit
// as it does without a list. A list without an edit is searched by the typed letter.
TEST_F(DataGridTest, AListDroppedByTheProgramLeavesTheTypedTextToTheCell)
{
    using Keys = QList<std::variant<QString, Qt::Key>>;
    struct Case
    {
        bool freeText;
        Keys keys;
        QString stored;
    };
    const QStringList items = { QString(), u"ABB"_s, u"BONEGA"_s, u"B10x"_s };
    // Enter is added to every case in the loop, so an empty list of keys means Enter alone. In an
    // empty cell the first Down reaches the empty item and the second ABB; after a typed b the
    // first Down reaches BONEGA and the second B10x. Esc closes the list but keeps the edit, so
    // B16 is still stored. The field holds 10 characters, which cuts "B16 Moeller PL7" after "B16
    // Moelle".
    const Case cases[] = {
        { true, { u"B16"_s }, u"B16"_s },
        { true, { u"b"_s, Qt::Key_Down }, u"BONEGA"_s },
        { true, { u"b"_s, Qt::Key_Down, Qt::Key_Down }, u"B10x"_s },
        { true, { u"B16"_s, Qt::Key_Backspace, u"0"_s }, u"B10"_s },
        { true, { Qt::Key_Down, Qt::Key_Down }, u"ABB"_s },
        { true, { u"B16"_s, Qt::Key_Escape }, u"B16"_s },
        // The cell's limit holds for what is typed through the list.
        { true, { u"B16 Moeller PL7"_s }, u"B16 Moelle"_s },
        { true, {}, QString() },
        { false, { u"b"_s }, u"BONEGA"_s },
        { false, {}, QString() },
    };
    const int combo = grid->columnCount();
    grid->addColumn({ .kind = Kind::Combo, .fieldName = u"Nazev"_s, .editable = true, .comboItems = items });
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeText << " " << c.keys.size() << " keys, " << c.stored.toStdString());
        grid->column(combo).comboFreeText = c.freeText;
        ds.setRecNo(1);
        ds.Edit();
        ds.FieldByName(u"Nazev"_s).setAsString(QString());
        ds.Post();
        grid->setFocus();
        const QPointer<QComboBox> box = grid->dropDownCell(0, combo);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->view()->isVisible());
        keysWhereFocused(c.keys + Keys { Qt::Key_Return });
        // The box may be deleted by now, and a null pointer counts as closed.
        EXPECT_TRUE(!box || !box->view()->isVisible());
        EXPECT_EQ(grid->cellEditor(), nullptr);
        EXPECT_EQ(ds.visibleRow(0).text(u"Nazev"_s), c.stored);
    }
    // The offscreen display says it cannot raise a list or hand it the keyboard; it shows it all
    // the same.
    capturedWarnings.removeIf(
        [](const QString &warning) { return warning.startsWith(u"This plugin does not support"_s); });
}

namespace {

// Keys a busy program reads together: each goes to the widget that has the focus when it comes,
// with nothing the program queued meanwhile done in between; that is done at the end.
void keysInOneBatch(const QList<std::variant<QString, Qt::Key>> &keys)
{
    // The focus is asked for again at each key, but no posted event is handled between them, so an
    // editor that only closes later would still catch the keys. Some widget must have the focus
    // throughout, since it is used without a check.
    for (const auto &key : keys) {
        if (const auto *text = std::get_if<QString>(&key)) {
            for (const QChar c : *text)
                QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
        } else {
            QTest::keyClick(QApplication::focusWidget(), std::get<Qt::Key>(key));
        }
    }
    QCoreApplication::processEvents();
}

} // namespace

// Enter writes the cell and ends its edit before the next key is read, however soon that key
// comes: the keys typed right after it go over the selected cell (replacing its text) or move
// from it, never into the closing editor.
TEST_F(DataGridTest, KeysRightAfterEnterGoToTheSelectedCellNotToTheClosingEditor)
{
    using Keys = QList<std::variant<QString, Qt::Key>>;
    struct Case
    {
        Kind kind;
        Keys keys;
        QString first; // the first row's name after the keys
        QString second;
        int row; // where the grid stands then
    };
    // Enter leaves the grid on the row, so "Omega" right after it replaces "Zeta" in row 0, while
    // with Down between them it goes over Beta in row 1. For the combo, Down after Enter must move
    // the grid and not pick the next item, and Esc finds no edit to take back, so the next text
    // simply replaces the one written.
    const Case cases[] = {
        { Kind::Text, { u"Zeta"_s, Qt::Key_Return, u"Omega"_s, Qt::Key_Return }, u"Omega"_s, u"Beta"_s, 0 },
        { Kind::Text, { u"Zeta"_s, Qt::Key_Return, Qt::Key_Down, u"Omega"_s, Qt::Key_Return }, u"Zeta"_s,
            u"Omega"_s, 1 },
        { Kind::Combo, { u"Beta 2"_s, Qt::Key_Return, u"Beta"_s, Qt::Key_Return }, u"Beta"_s, u"Beta"_s, 0 },
        { Kind::Combo, { u"Alfa"_s, Qt::Key_Return, Qt::Key_Down }, u"Alfa"_s, u"Beta"_s, 1 },
        { Kind::Combo, { u"Alfa"_s, Qt::Key_Return, Qt::Key_Escape, u"Beta 2"_s, Qt::Key_Return }, u"Beta 2"_s,
            u"Beta"_s, 0 },
    };
    const int text = grid->columnCount();
    grid->addColumn({ .kind = Kind::Text, .fieldName = u"Nazev"_s, .editable = true });
    const int combo = grid->columnCount();
    grid->addColumn({ .kind = Kind::Combo,
        .fieldName = u"Nazev"_s,
        .editable = true,
        .comboItems = { u"Alfa"_s, u"Beta"_s, u"Gama"_s },
        .comboFreeText = true });
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.kind == Kind::Text ? "text" : "combo") << ", first "
                                        << c.first.toStdString() << ", second " << c.second.toStdString());
        const int column = c.kind == Kind::Text ? text : combo;
        // Both rows get their names back first, as the cases write to the same two records.
        for (const auto &[row, name] : { std::pair { 1, u"Alfa"_s }, std::pair { 2, u"Beta"_s } }) {
            ds.setRecNo(row);
            ds.Edit();
            ds.FieldByName(u"Nazev"_s).setAsString(name);
            ds.Post();
        }
        grid->setFocus();
        grid->selectCell(0, column);
        keysInOneBatch(c.keys);
        EXPECT_EQ(grid->cellEditor(), nullptr);
        EXPECT_EQ(ds.visibleRow(0).text(u"Nazev"_s), c.first);
        EXPECT_EQ(ds.visibleRow(1).text(u"Nazev"_s), c.second);
        EXPECT_EQ(grid->currentCell(), (GridCell { c.row, column }));
        // Only matters when an expectation has failed and an editor is still open; the next case
        // then starts from a closed one.
        grid->cancelEditing();
        QCoreApplication::processEvents();
    }
}
