/*
 * Drives the machine-job pages of the editor through their real widgets and checks the table rows,
 * item lists and files that result. Each test may first write a preset list below Stroje, then
 * opens a job with openMachinePage, since the pages read that list when they fill the table. Lines
 * marked "=" become rows of a new job, while lines marked "-" are merely offered in the drop-down.
 * The tests reach the page through stroj() and its data through table(), and script each dialog
 * before the action that opens it.
 */
#include "editor/Form8stroj.h"

#include "core/JobTypes.h"
#include "core/ReportText.h"
#include "editor/FormPrednas.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "editor/ReportPageFixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString ResetQuestion = u"Přejete si skutečně VYMAZAT celou tabulku\na znovu přednastavit výchozí řádky?"_s;

// Rows are counted in two ways here: setRecNo takes record numbers from 1, while visibleRow,
// editItem and the grid's model take row indexes from 0. Record 2 is therefore edited with
// editItem(1).
class Form8strojTest : public ReportPageFixture
{
protected:
    void SetUp() override
    {
        ReportPageFixture::SetUp();
        RegisterPageWindow(u"TForm8stroj"_s, CreateMachinePage);
    }

    // PresetEditor is global, so it is cleared after each test. Otherwise the editor installed by
    // the last test could outlive it and open in a test that expects F9 to do no more than read
    // the list again.
    void TearDown() override
    {
        PresetEditor = nullptr;
        ReportPageFixture::TearDown();
    }

    // Job 1, a machines job, opened at a machine page.
    void openMachinePage(int number)
    {
        startProgram({ { .name = u"Lis"_s, .type = 3 } });
        openJob(1);
        goTo(number);
        ASSERT_NE(stroj(), nullptr);
        ASSERT_EQ(stroj()->page(), number);
    }

    // Looks the page up on each call. After a change of page, call it again rather than going on
    // with a reference taken earlier, as the first test does after nxbDalsi.
    TForm8stroj *stroj() { return page<TForm8stroj>(); }
    // Needs an open machine page, because both pointers are dereferenced unchecked.
    ClientDataSet &table() { return *stroj()->table(); }

    // Opens the "Položka" editor of a row: the item drop-down.
    QComboBox *editItem(int row)
    {
        DataGrid &grid = *stroj()->grid();
        const QModelIndex index = grid.model()->index(row, 0);
        // The cell is made current before its editor is opened, as it would be for a user;
        // itemEditor() then hands out the drop-down that edit() created.
        grid.setCurrentIndex(index);
        grid.edit(index);
        QComboBox *combo = stroj()->itemEditor();
        // An ASSERT cannot be used in a function that returns a value, so a missing editor is
        // recorded here and the null pointer goes back to the caller, which asserts on it.
        EXPECT_NE(combo, nullptr);
        if (combo) {
            EXPECT_EQ(combo->objectName(), u"nxcb"_s);
        }
        return combo;
    }

    // What the user picks from the open drop-down.
    static void choose(QComboBox &combo, const QString &item)
    {
        // The text must match in full, including leading blanks and the unit in brackets: "
        // Zkouška 2" is found, "Zkouška 2" is not.
        const int index = combo.findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << item.toStdString();
        combo.setCurrentIndex(index);
        // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the signal
        // is emitted by hand to make the page react.
        emit combo.activated(index);
    }
};

} // namespace

TEST_F(Form8strojTest, ANewJobGetsTheDefaultRowsOfEachPageOnce)
{
    openMachinePage(1);
    TForm8stroj &p = *stroj();
    EXPECT_EQ(p.width(), 800);
    EXPECT_TRUE(p.nxdbgM->isVisible());
    EXPECT_FALSE(p.nxdbgK->isVisible());
    EXPECT_EQ(p.nxhpMain->title(), ReportText(1));
    EXPECT_EQ(p.nxbPages[1]->text(), u"1. Měření"_s);
    // The missing list was written with its built-in lines first.
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"Stroje/mereni.ini"_s)));
    // The 19 rows match the first 19 entries of the item list; its other two, 21 - 19, are the
    // fixed ending that PresetListEnding() returns.
    ASSERT_EQ(table().RecordCount(), 19);
    const RowView second = table().visibleRow(1);
    const RowView third = table().visibleRow(2);
    EXPECT_EQ(second.text(u"Polozka"_s), u" Zkouška 1"_s);
    // The built-in line ends in "[Ohm]". On this page the row gets the text before the bracket as
    // its item and the bracket's content as its unit, while the drop-down entry keeps both
    // together.
    EXPECT_EQ(third.text(u"Polozka"_s), u"   - Ověření spojitosti ochranného obvodu"_s);
    EXPECT_EQ(third.text(u"Jednotka"_s), u"Ohm"_s);
    EXPECT_TRUE(second.text(u"Jednotka"_s).isEmpty());
    EXPECT_EQ(p.itemList().size(), 21);
    EXPECT_EQ(p.itemList()[2], u"   - Ověření spojitosti ochranného obvodu [Ohm]"_s);
    EXPECT_EQ(p.itemList().mid(19), PresetListEnding());
    // This flag in the job's own init file records that the page has had its default rows. Each
    // page has its own key, so filling "mereni" leaves "kontroly" still to be done.
    EXPECT_TRUE(IniFile(CurrentJobInitFile()).ReadBool(u"Init"_s, u"mereni"_s, false));

    // The checks lose the leading blanks and keep their brackets.
    p.nxbDalsi->click();
    // The click may not change the page at once, so the test waits before it asks for the new page
    // and its table.
    waitForPage(2);
    ASSERT_NE(stroj(), nullptr);
    EXPECT_TRUE(stroj()->nxdbgK->isVisible());
    ASSERT_EQ(table().RecordCount(), 16);
    EXPECT_EQ(table().visibleRow(0).text(u"Polozka"_s), u"technická dokumentace"_s);
    EXPECT_EQ(table().visibleRow(2).text(u"Polozka"_s), u"vnější ochranný vodič [mm2]"_s);
    EXPECT_TRUE(IniFile(CurrentJobInitFile()).ReadBool(u"Init"_s, u"kontroly"_s, false));

    // Opened again, the pages add nothing.
    goTo(1);
    EXPECT_EQ(table().RecordCount(), 19);
    closeToJobList();
    openJob(1);
    goTo(2);
    EXPECT_EQ(table().RecordCount(), 16);
}

TEST_F(Form8strojTest, AListWithoutDefaultLinesGivesOneEmptyRowAndAnyBytesAreItems)
{
    // The length is given because the data holds a zero byte, which would end a plain C string
    // early. The 15 bytes stop before the literal's last line feed, so the third line has no line
    // end. Three lines and the two fixed entries make the five items expected below; none is
    // marked "=", hence the single empty row.
    writeFile(dataPath(u"Stroje/mereni.ini"_s), QByteArray("- a\r\n\x00\x01\xff\x81[\r\n]x[\n", 15));
    openMachinePage(1);
    ASSERT_EQ(table().RecordCount(), 1);
    EXPECT_TRUE(table().visibleRow(0).text(u"Polozka"_s).isEmpty());
    EXPECT_EQ(stroj()->itemList().size(), 5);
    EXPECT_EQ(stroj()->itemList()[0], u" a"_s);
}

TEST_F(Form8strojTest, TheItemDropDownSetsTheItemAndItsUnit)
{
    openMachinePage(1);
    // The cell's item is selected whatever its letter case; an empty cell selects nothing.
    table().setRecNo(2);
    table().Edit();
    table().FieldByName(u"Polozka"_s).setAsString(u" ZKOUŠKA 1"_s);
    table().Post();
    QComboBox *combo = editItem(1);
    ASSERT_NE(combo, nullptr);
    // Entry 1 is selected although the case differs, yet the edit text stays as the cell has it,
    // so opening the drop-down does not rewrite the item.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), u" ZKOUŠKA 1"_s);

    choose(*combo, u"   - Ověření impedance poruchové smyčky [Ohm]"_s);
    EXPECT_EQ(table().FieldByName(u"Polozka"_s).asString(), u"   - Ověření impedance poruchové smyčky"_s);
    EXPECT_EQ(table().FieldByName(u"Jednotka"_s).asString(), u"Ohm"_s);

    combo = editItem(1);
    ASSERT_NE(combo, nullptr);
    choose(*combo, u" Zkouška 2"_s);
    EXPECT_EQ(table().FieldByName(u"Polozka"_s).asString(), u" Zkouška 2"_s);
    // The previous choice had set "Ohm". An item without brackets must clear the unit, or the row
    // would keep one that belongs to another item.
    EXPECT_TRUE(table().FieldByName(u"Jednotka"_s).asString().isEmpty());

    // The preset editor's item leaves the row as it was.
    table().setRecNo(3);
    combo = editItem(2);
    ASSERT_NE(combo, nullptr);
    choose(*combo, PresetEditorItem);
    EXPECT_EQ(table().FieldByName(u"Polozka"_s).asString(), u"   - Ověření spojitosti ochranného obvodu"_s);
    EXPECT_EQ(table().FieldByName(u"Jednotka"_s).asString(), u"Ohm"_s);

    stroj()->nxbPridat->click();
    combo = editItem(table().RecordCount() - 1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(Form8strojTest, ChecksShowPassedAndFailedRowsInColour)
{
    openMachinePage(2);
    // The third value differs from the first by its capital letter alone and must stay uncoloured:
    // the comparison is case-sensitive.
    const char16_t *values[] = { u"vyhovuje", u"nevyhovuje", u"Vyhovuje" };
    for (int row = 0; row < 3; ++row) {
        table().setRecNo(row + 1);
        table().Edit();
        table().FieldByName(u"Hodnota"_s).setAsString(QString::fromUtf16(values[row]));
        table().Post();
    }
    // Moves the current row away from the three under test, since a selected cell is not given its
    // result colour.
    table().setRecNo(5);
    DataGrid &grid = *stroj()->nxdbgK;
    ASSERT_TRUE(grid.cellFormatting);
    // Calls the grid's formatting hook directly, starting from a white background; white coming
    // back means the hook left the cell alone.
    const auto background = [&](int row, int column) {
        QColor text = Qt::black;
        QColor back = Qt::white;
        QFont font;
        grid.cellFormatting(row, column, text, back, font);
        return back;
    };
    EXPECT_EQ(background(0, 0), QColor(240, 255, 240));
    EXPECT_EQ(background(0, 2), QColor(240, 255, 240));
    EXPECT_EQ(background(1, 1), QColor(255, 240, 240));
    EXPECT_EQ(background(2, 1), QColor(Qt::white));
    // The selected cell keeps the selection's colours.
    table().setRecNo(1);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(background(0, 1), QColor(Qt::white));
    // The result column offers both words and takes free text.
    const DataGridColumn &result = grid.column(grid.columnIndex(u"Hodnota"_s));
    EXPECT_EQ(result.comboItems, (QStringList { u"vyhovuje"_s, u"nevyhovuje"_s }));
    EXPECT_TRUE(result.comboFreeText);
}

TEST_F(Form8strojTest, RowsAreAddedMovedAndDeletedAndTheLastOneIsReplaced)
{
    writeFile(dataPath(u"Stroje/kontroly.ini"_s), "= A\r\n= B\r\n= C\r\n");
    openMachinePage(2);
    TForm8stroj &p = *stroj();
    const auto items = [&] { return column(table(), u"Polozka"_s); };
    ASSERT_EQ(items(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));

    // The moved row stays current, so the buttons can be chained on C: first gives C A B, down A C
    // B, last A B C, and up A C B.
    table().setRecNo(3);
    p.nxbPrvni->click();
    EXPECT_EQ(items(), (QStringList { u"C"_s, u"A"_s, u"B"_s }));
    p.nxbDolu->click();
    p.nxbPosledni->click();
    EXPECT_EQ(items(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    p.nxbNahoru->click();
    EXPECT_EQ(items(), (QStringList { u"A"_s, u"C"_s, u"B"_s }));

    p.nxbPridat->click();
    EXPECT_EQ(items(), (QStringList { u"A"_s, u"C"_s, u"B"_s, QString() }));
    EXPECT_EQ(table().visibleRow(3).integer(u"TlacitkoCopy"_s), 0);
    // A click below the last row adds one too.
    p.grid()->resize(p.grid()->width(), 500);
    // The grid was made 500 pixels high to leave blank space under its four rows; the assertion
    // confirms that the point hits no cell before it is clicked.
    const QPoint below(10, p.grid()->viewport()->height() - 5);
    ASSERT_FALSE(p.grid()->cellAt(below).isValid());
    QTest::mouseClick(p.grid()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(table().RecordCount(), 5);

    // Five clicks for five rows: the fifth deletes the last one, and an empty row takes its place,
    // so the count ends at 1 and not 0.
    for (int i = 0; i < 5; ++i)
        p.nxbSmazat->click();
    // The page always shows a row.
    ASSERT_EQ(table().RecordCount(), 1);
    EXPECT_TRUE(items().front().isEmpty());
}

TEST_F(Form8strojTest, TheDefaultRowsArePutInAgainOnlyWhenConfirmed)
{
    writeFile(dataPath(u"Stroje/mereni.ini"_s), "= Odpor [Ohm]\r\n= Proud [A]\r\n- Napětí [V]\r\n");
    openMachinePage(1);
    TForm8stroj &p = *stroj();
    table().First();
    table().Edit();
    table().FieldByName(u"Hodnota"_s).setAsString(u"0,2"_s);
    table().Post();
    // Two default rows and this one make three, which is what answering No must leave. Yes empties
    // the table and puts back the two "=" lines, so the added row and the value "0,2" are gone and
    // the "-" line adds nothing.
    p.nxbPridat->click();

    dialogs().expectMessage(ResetQuestion, mrNo);
    p.nxbVychozi->click();
    EXPECT_EQ(table().RecordCount(), 3);

    dialogs().expectMessage(ResetQuestion, mrYes);
    p.nxbVychozi->click();
    EXPECT_EQ(column(table(), u"Polozka"_s), (QStringList { u" Odpor"_s, u" Proud"_s }));
    EXPECT_EQ(column(table(), u"Jednotka"_s), (QStringList { u"Ohm"_s, u"A"_s }));
    EXPECT_EQ(column(table(), u"Hodnota"_s), (QStringList { QString(), QString() }));
    EXPECT_EQ(table().RecNo(), 1);
    // After the reset the cursor stands on the value of the first row, ready for typing.
    EXPECT_EQ(p.grid()->currentIndex().column(), p.grid()->columnIndex(u"Hodnota"_s));
    dialogs().verifyAllConsumed();
}

TEST_F(Form8strojTest, ThePresetEditorKeysRebuildTheListAndLeavingPostsTheCellBeingEdited)
{
    openMachinePage(2);
    TForm8stroj &p = *stroj();
    // The list changed by the preset editor comes back on F9, without new rows.
    writeFile(dataPath(u"Stroje/kontroly.ini"_s), EncodeCp1250(u"= nová kontrola\r\n"_s));
    // No preset editor is installed in this test, so the key just reads the file again.
    QTest::keyClick(&p, Qt::Key_F9);
    EXPECT_EQ(p.itemList(), QStringList { u"nová kontrola"_s } + PresetListEnding());
    EXPECT_EQ(table().RecordCount(), 16);
    writeFile(dataPath(u"Stroje/kontroly.ini"_s), EncodeCp1250(u"- jiná\r\n"_s));
    p.nxbMagic->click();
    EXPECT_EQ(p.itemList().front(), u"jiná"_s);

    // A value typed into a cell reaches the table when the page is left.
    DataGrid &grid = *p.grid();
    const QModelIndex cell = grid.model()->index(0, grid.columnIndex(u"Poznamka"_s));
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The text is put into the open editor without being committed, so leaving the page has to
    // post it. Its 70 characters also exceed what the field holds.
    editor->setText(QString(70, u'p'));
    p.nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    openJob(1);
    goTo(2);
    // Cut to the field's 50 characters.
    EXPECT_EQ(table().visibleRow(0).text(u"Poznamka"_s), QString(50, u'p'));
}

TEST_F(Form8strojTest, TheMeasurementListIsEditedInThePresetEditorFromTheKeyAndFromTheDropDown)
{
    InstallPresetEditor();
    openMachinePage(1);
    TForm8stroj &p = *stroj();
    const QString file = dataPath(u"Stroje/mereni.ini"_s);
    // The script is registered before the key is pressed because the dialog runs inside that call.
    // It closes the dialog with the dialog's own button, and UseDialogResult passes that outcome
    // on.
    dialogs().expectModal(u"FormPrednas"_s, [](QDialog &dialog) {
        auto &w = static_cast<TFormPrednas &>(dialog);
        EXPECT_EQ(w.cb->currentText(), u"Měření"_s);
        EXPECT_EQ(w.m->width(), 400);
        EXPECT_FALSE(w.lTip->isHidden());
        EXPECT_TRUE(w.nxbSort->isEnabled());
        EXPECT_EQ(w.lines(), DefaultPresetLines(1));
        w.setLines({ u"=Zkouška 3 [V]"_s, u"-   - dílčí"_s });
        w.nxbUlozit->click();
        return DialogScript::UseDialogResult;
    });
    QTest::keyClick(&p, Qt::Key_F9);
    EXPECT_EQ(readFile(file), EncodeCp1250(u"=Zkouška 3 [V]\r\n-   - dílčí\r\n"_s));
    // Just the marker is taken off: "=Zkouška 3 [V]" has no blank after it and gives none, while
    // the three blanks after "-" are kept.
    EXPECT_EQ(p.itemList(), QStringList({ u"Zkouška 3 [V]"_s, u"   - dílčí"_s }) + PresetListEnding());
    // The job's rows stay as they were.
    EXPECT_EQ(table().RecordCount(), 19);

    // From a row's drop-down: back from the editor leaves the list and the row.
    const QString item = table().visibleRow(0).text(u"Polozka"_s);
    table().setRecNo(1);
    QComboBox *combo = editItem(0);
    ASSERT_NE(combo, nullptr);
    dialogs().expectModal(u"FormPrednas"_s, [](QDialog &dialog) {
        static_cast<TFormPrednas &>(dialog).nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    // Opens the editor a second time, now from within the drop-down's signal. Leaving by nxbZpet
    // must change neither the file nor the row being edited.
    choose(*combo, PresetEditorItem);
    EXPECT_EQ(table().visibleRow(0).text(u"Polozka"_s), item);
    EXPECT_EQ(readFile(file), EncodeCp1250(u"=Zkouška 3 [V]\r\n-   - dílčí\r\n"_s));
    dialogs().verifyAllConsumed();
}
