/*
 * Simulates key presses in real Qt editors and checks that typing stops at a length or line limit.
 * The grid and inspector tests share a data set with one empty record: they add a column or item,
 * show the widget and only then open the editor, whose limit comes from the column tag or else
 * from the 20-character field. Memos, combo boxes and title-grid editors are handed their limit
 * directly through InputLimiter. Beeps are compared as totals, so a test that counts them needs
 * the counter to start at zero. One further test checks the hover colours of a link label.
 */
#include "core/EditColor.h"
#include "core/xwLabel.h"
#include "core/xwMax.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/PropertyList.h"

#include "support/TessoraTest.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class InputLimiterTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        table.addFieldDef(u"Nazev"_s, FieldType::Text, 20);
        table.CreateDataSet();
        // The posted empty record gives the grid its row 0; without it there would be no cell for
        // editFirstCell() to open.
        table.Append();
        table.Post();
        grid.setDataSet(&table);
    }

    QLineEdit *editFirstCell()
    {
        // The cast gives null both when no editor opens and when it is another kind of widget.
        // EXPECT_NE only records the failure and goes on, so callers must assert the result before
        // using it.
        auto *edit = qobject_cast<QLineEdit *>(grid.editCell(0, 0));
        EXPECT_NE(edit, nullptr);
        return edit;
    }

    // Declared before the grid because members are destroyed in reverse order: the grid, which was
    // given the address of this data set, goes first.
    ClientDataSet table;
    DataGrid grid;
};

} // namespace

TEST_F(InputLimiterTest, AGridEditorRefusesTheCharacterBeyondItsColumnTagWithABeep)
{
    // The tag of 5 is smaller than the field size of 20, so the test shows that the tag takes
    // precedence.
    grid.addColumn({ .kind = DataGridColumn::Kind::Text, .fieldName = u"Nazev"_s, .editable = true, .tag = 5 });
    grid.show();
    QLineEdit *edit = editFirstCell();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->palette().color(QPalette::Base), EditColor());
    EXPECT_EQ(InputLimiter->lastDBGrid(), &grid);

    QTest::keyClicks(edit, u"abcdef"_s);
    EXPECT_EQ(edit->text(), u"abcde"_s);
    EXPECT_EQ(InputLimiter->beeps(), 1);
    // Backspace, Enter and the arrows still work at the limit.
    QTest::keyClick(edit, Qt::Key_Left);
    // The cursor stands between "d" and "e", so Backspace removes the "d". That frees one place,
    // and the "x" typed next fills it at the cursor.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), u"abce"_s);
    QTest::keyClicks(edit, u"x"_s);
    EXPECT_EQ(edit->text(), u"abcxe"_s);
    // Typing over a selection replaces it.
    edit->selectAll();
    QTest::keyClicks(edit, u"z"_s);
    EXPECT_EQ(edit->text(), u"z"_s);
    // Still the one beep for "f": neither the editing keys nor the letter that replaced the full
    // selection was counted as refused.
    EXPECT_EQ(InputLimiter->beeps(), 1);
}

TEST_F(InputLimiterTest, WithoutATagTheFieldSizeIsTheLimit)
{
    grid.addColumn({ .kind = DataGridColumn::Kind::Text, .fieldName = u"Nazev"_s, .editable = true });
    grid.show();
    QLineEdit *edit = editFirstCell();
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, QString(25, u'a'));
    EXPECT_EQ(edit->text().size(), 20);
    // 25 letters are typed and 20 fit, so each of the remaining 5 beeps on its own.
    EXPECT_EQ(InputLimiter->beeps(), 5);
}

TEST_F(InputLimiterTest, AMemoKeepsToItsTagLines)
{
    QWidget window;
    auto *memo = new QPlainTextEdit(&window);
    auto *warning = new QLabel(u"!"_s, &window);
    // Hidden explicitly before the window is shown, because a child that was not hidden would
    // appear together with its parent.
    warning->hide();
    InputLimiter->LimitMemo(*memo, 4, warning);
    window.show();
    memo->setPlainText(u"1\n2\n3\n4"_s);
    // setPlainText() leaves the cursor at the start; the insertion and the Backspaces below need
    // it after the last line.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->document()->blockCount(), 4);
    EXPECT_EQ(InputLimiter->beeps(), 1);
    EXPECT_FALSE(warning->isVisible());

    // A fifth line pasted in turns the font red and shows the warning; removing it undoes both.
    memo->insertPlainText(u"\n5"_s);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::red));
    // The first Backspace deletes the "5", the second the line break before it, which brings the
    // memo back to four lines.
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->document()->blockCount(), 4);
    EXPECT_FALSE(warning->isVisible());
    EXPECT_NE(memo->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(InputLimiterTest, ComboBoxesAndTitleGridsTakeTheirLimits)
{
    QComboBox combo;
    combo.setEditable(true);
    InputLimiter->LimitCombo(combo, 5);
    combo.show();
    // Six characters against a limit of five: the final "S" is refused.
    QTest::keyClicks(combo.lineEdit(), u"TN-C-S"_s);
    EXPECT_EQ(combo.currentText(), u"TN-C-"_s);
    EXPECT_EQ(InputLimiter->beeps(), 1);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(combo.currentText(), u"TN-C"_s);
    // Only typing is limited: an item of the list is taken whole.
    combo.addItem(u"TN-C-S"_s);
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.currentText(), u"TN-C-S"_s);

    // The supply grid of the title page: the third row of column 1 takes 50, the others the tag.
    QTableWidget supplies(3, 2);
    supplies.setObjectName(u"nxgZdroje"_s);
    // Rows count from 0, so row 2 is the third row and gets 50 although 35 is passed in; row 1
    // keeps the 35.
    for (const auto &[row, expected] : { std::pair { 1, 35 }, std::pair { 2, 50 } }) {
        auto *edit = new QLineEdit(&supplies);
        ASSERT_EQ(InputLimiter->HookGridEditor(supplies, edit, row, 1, 35), edit);
        EXPECT_EQ(ControlTag(*edit), expected);
        EXPECT_EQ(edit->maxLength(), expected);
        EXPECT_EQ(edit->palette().color(QPalette::Base), EditColor());
    }
    EXPECT_EQ(InputLimiter->lastGrid(), &supplies);
    // A cell's list: a picked item is taken whole, typing stops at the limit.
    auto *list = new QComboBox(&supplies);
    list->setEditable(true);
    list->addItem(u"samočinné odpojení od zdroje"_s);
    ASSERT_EQ(InputLimiter->HookGridEditor(supplies, list, 0, 1, 10), list);
    list->setCurrentIndex(0);
    EXPECT_EQ(list->currentText(), u"samočinné odpojení od zdroje"_s);
    // The picked item is longer than the limit of 10, so it has to be cleared before typing can
    // show where the limit falls: "automaticky" has 11 letters and loses its last.
    list->lineEdit()->clear();
    list->show();
    QTest::keyClicks(list->lineEdit(), u"automaticky"_s);
    EXPECT_EQ(list->currentText(), u"automatick"_s);
}

TEST_F(InputLimiterTest, ALinkLabelTakesItsColoursUnderTheMouse)
{
    TxwLabel label(u"odkaz"_s);
    EXPECT_EQ(label.fontColor(), QColor(Qt::blue)) << "the colour of a new label";
    label.setEnterFontColor(QColor(0, 0, 255));
    label.setLeaveFontColor(QColor(150, 180, 255));
    // The leave colour applies at once, since the mouse is not over the label; no event is needed
    // first.
    EXPECT_EQ(label.fontColor(), QColor(150, 180, 255));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.fontColor(), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_EQ(label.fontColor(), QColor(150, 180, 255));
}

TEST_F(InputLimiterTest, AnInspectorOnATableRefusesCharactersBeyondTheFieldSize)
{
    PropertyList inspector;
    inspector.setDataSet(&table);
    inspector.addItem(inspector.addGroup(u"Základní údaje"_s), u"Nazev"_s, u"Název"_s);
    inspector.show();
    ASSERT_TRUE(inspector.selectItem(u"Nazev"_s));
    inspector.editSelectedItem();
    // The line edit is looked up only after editSelectedItem(), which opens it as a descendant of
    // the inspector.
    auto *edit = inspector.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QString(21, u'x'));
    EXPECT_EQ(edit->text().size(), 20);
    EXPECT_EQ(InputLimiter->beeps(), 1);
    EXPECT_EQ(InputLimiter->lastDBInspector(), &inspector);
}
