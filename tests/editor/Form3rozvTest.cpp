#include "editor/Form3rozv.h"

#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "editor/Form0titul.h"
#include "editor/FormPrednas.h"
#include "editor/MasterDetailLists.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageRules.h"
#include "platform/CodePages.h"
#include "platform/PositionLabel.h"

#include "TablePageFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Leaves the preset editor without a change.
int backFromPresetEditor(QDialog &dialog)
{
    static_cast<TFormPrednas &>(dialog).nxbZpet->click();
    return DialogScript::UseDialogResult;
}

class Form3rozvTest : public TablePageTest
{
protected:
    TForm3rozv *openPage()
    {
        openJob(1);
        return goTo<TForm3rozv>(3);
    }
    ClientDataSet &boards() { return *FormDB->cdsRozv1; }
    ClientDataSet &circuits() { return *FormDB->cdsRozv2; }
};

} // namespace

TEST_F(Form3rozvTest, AJobWithoutSwitchboardsOpensWithOneEmptySwitchboardToName)
{
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), QStringList { QString() });
    EXPECT_EQ(page->pPozPoc1->text(), u"1/1"_s);
    EXPECT_EQ(focusName(), u"dbeMistoMereni"_s);
    EXPECT_EQ(page->nxhpMain->title(), u"3. ROZVÁDĚČE / ROZVODNICE - MĚŘENÍ"_s)
        << page->nxhpMain->title().toStdString();

    type(u"RH1"_s);
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), QStringList { u"RH1"_s });
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), u"dbmPopis"_s);
    type(u"Skříň"_s);
    press(Qt::Key_Return);
    type(u"IP 43"_s);
    press(Qt::Key_Return);
    type(u"Přívod"_s);
    // Enter on the third line goes on to the circuits: the first circuit is added.
    press(Qt::Key_Return);
    EXPECT_EQ(boards().visibleRow(0).text(u"Popis"_s), u"Skříň\r\nIP 43\r\nPřívod"_s);
    EXPECT_EQ(circuits().RecordCount(), 1);
    EXPECT_EQ(selected(*page->nxdbRozv2), (GridCell { 0, TForm3rozv::ColJisteni }));
    // The protective-device list holds its sixteen presets: it drops down at once.
    QComboBox *box = openCombo(*page->nxdbRozv2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), u"nxcbJisteni"_s);
    EXPECT_TRUE(box->view()->isVisible());
}

namespace {

// Two switchboards, the first with three circuits, as a job brings them from its files.
class Form3rozvFilledTest : public Form3rozvTest
{
protected:
    TForm3rozv *openFilledPage()
    {
        openJob(1);
        for (const QString &name : { u"RH1"_s, u"RS2"_s }) {
            boards().Append();
            boards().FieldByName(u"Sort"_s).setAsString(NewSortKey());
            boards().FieldByName(u"MistoMereni"_s).setAsString(name);
            boards().FieldByName(u"Zavada"_s).setAsBoolean(false);
            boards().Post();
        }
        boards().First();
        for (const QString &name : { u"světla"_s, u"zásuvky"_s, u"bojler"_s }) {
            circuits().Append();
            circuits().FieldByName(u"CisloMista"_s).setAsInteger(boards().FieldByName(u"CisloMista"_s).asInteger());
            circuits().FieldByName(u"Sort"_s).setAsString(NewSortKey());
            circuits().FieldByName(u"JisteniObvodu"_s).setAsString(u"B16"_s);
            circuits().FieldByName(u"JmenoPopisObvodu"_s).setAsString(name);
            circuits().FieldByName(u"Zavada"_s).setAsInteger(0);
            circuits().Post();
        }
        return goTo<TForm3rozv>(3);
    }
    // Selects a switchboard by its place in the list.
    void selectBoard(TForm3rozv *page, int row) { clickCell(*page->nxdbRozv1, row, 0); }
};

} // namespace

TEST_F(Form3rozvFilledTest, ThePageOpensOnTheLastSwitchboardAndEnterWalksTheCircuitCells)
{
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pPozPoc1->text(), u"2/2"_s);
    EXPECT_EQ(page->dbeMistoMereni->text(), u"RS2"_s);
    selectBoard(page, 0);
    EXPECT_EQ(page->dbeMistoMereni->text(), u"RH1"_s);
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s), (QStringList { u"světla"_s, u"zásuvky"_s, u"bojler"_s }));

    DataGrid &grid = *page->nxdbRozv2;
    grid.setFocus();
    grid.selectCell(1, TForm3rozv::ColObvod);
    // The cable size of the second circuit is empty: its list drops down.
    press(Qt::Key_Return);
    EXPECT_EQ(selected(grid), (GridCell { 1, TForm3rozv::ColDimenze }));
    ASSERT_NE(openCombo(grid), nullptr);
    EXPECT_EQ(openCombo(grid)->objectName(), u"nxcbDimenze"_s);
    EXPECT_TRUE(openCombo(grid)->view()->isVisible());
    openCombo(grid)->hidePopup();
    type(u"CYKY 3x2,5"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(circuits().visibleRow(1).text(u"DimenzePrivodu"_s), u"CYKY 3x2,5"_s);
    // In view 1 the resistance is the last data column; the hidden split columns are skipped.
    EXPECT_EQ(selected(grid).column, TForm3rozv::ColOdpor);
    openCombo(grid)->hidePopup();
    press(Qt::Key_Return);
    EXPECT_EQ(selected(grid), (GridCell { 2, TForm3rozv::ColJisteni }));
    // On the last data column of the last row the add button takes the focus; Enter presses it.
    grid.selectCell(2, TForm3rozv::ColOdpor);
    grid.setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(selected(grid), (GridCell { 2, TForm3rozv::ColJisteni }));
    EXPECT_EQ(focusName(), u"nxbRozv2New"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(circuits().RecordCount(), 4);
    EXPECT_EQ(selected(grid), (GridCell { 3, TForm3rozv::ColJisteni }));
    const RowView added = circuits().visibleRow(3);
    EXPECT_EQ(added.text(u"Zavada"_s), u"0"_s);
    EXPECT_EQ(added.text(u"TlacitkoCopy"_s), u"0"_s);
    EXPECT_EQ(added.integer(u"CisloMista"_s), boards().FieldByName(u"CisloMista"_s).asInteger());
    // Down on the last row adds another circuit (the list closed first).
    openCombo(grid)->hidePopup();
    grid.finishEditing();
    grid.setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(circuits().RecordCount(), 5);
}

TEST_F(Form3rozvFilledTest, RowsAreCopiedMovedAndDeletedWithTheirCircuits)
{
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    selectBoard(page, 0);
    // The copy of a switchboard goes to the end with copies of its circuits.
    page->nxbRozv1Copy->click();
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, u"RH1"_s }));
    EXPECT_EQ(page->pPozPoc1->text(), u"3/3"_s);
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s), (QStringList { u"světla"_s, u"zásuvky"_s, u"bojler"_s }));
    EXPECT_EQ(allRows(circuits(), u"JmenoPopisObvodu"_s).size(), 6);
    // A right-button release on the button puts the copy right below its switchboard.
    selectBoard(page, 1);
    QTest::mouseClick(page->nxbRozv1Copy, Qt::RightButton);
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, u"RS2"_s, u"RH1"_s }));
    EXPECT_EQ(page->pPozPoc1->text(), u"3/4"_s);

    // The arrows move the switchboard first, up, down, last; nothing at the edge.
    page->masterArrows[0]->click();
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), (QStringList { u"RS2"_s, u"RH1"_s, u"RS2"_s, u"RH1"_s }));
    page->masterArrows[1]->click();
    EXPECT_EQ(page->pPozPoc1->text(), u"1/4"_s);
    page->masterArrows[3]->click();
    EXPECT_EQ(page->pPozPoc1->text(), u"4/4"_s);
    page->masterArrows[2]->click();
    EXPECT_EQ(page->pPozPoc1->text(), u"4/4"_s);

    // The circuits: a copy below the current one (right button), a move up, a delete.
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, u"RH1"_s, u"RS2"_s }));
    selectBoard(page, 0);
    EXPECT_EQ(page->dbeMistoMereni->text(), u"RH1"_s);
    DataGrid &grid = *page->nxdbRozv2;
    clickCell(grid, 0, TForm3rozv::ColObvod);
    clickCell(grid, 0, TForm3rozv::ColCopy, Qt::RightButton);
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s),
        (QStringList { u"světla"_s, u"světla"_s, u"zásuvky"_s, u"bojler"_s }));
    clickCell(grid, 3, TForm3rozv::ColCopy);
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s).last(), u"bojler"_s);
    EXPECT_EQ(circuits().RecordCount(), 5);
    page->detailArrows[1]->click();
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s),
        (QStringList { u"světla"_s, u"světla"_s, u"zásuvky"_s, u"bojler"_s, u"bojler"_s }));
    page->nxbRozv2Del->click();
    EXPECT_EQ(circuits().RecordCount(), 4);

    // Deleting a switchboard takes its circuits; the last one deleted leaves one empty switchboard.
    const int before = allRows(circuits(), u"Sort"_s).size();
    page->nxbRozv1Del->click();
    EXPECT_EQ(allRows(circuits(), u"Sort"_s).size(), before - 4);
    while (boards().RecordCount() > 1 || !boards().visibleRow(0).text(u"MistoMereni"_s).isEmpty())
        page->nxbRozv1Del->click();
    EXPECT_EQ(boards().RecordCount(), 1);
    EXPECT_TRUE(allRows(circuits(), u"Sort"_s).isEmpty());
    EXPECT_EQ(focusName(), u"dbeMistoMereni"_s);
}

TEST_F(Form3rozvFilledTest, TheDefectColumnTogglesOnAClickAndTheSpaceBar)
{
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    selectBoard(page, 0);
    DataGrid &grid = *page->nxdbRozv2;
    // A value other than 0 or 1 counts as set for a click and as not set for the space bar.
    circuits().setRecNo(3);
    circuits().Edit();
    circuits().FieldByName(u"Zavada"_s).setAsInteger(5);
    circuits().Post();
    clickCell(grid, 0, TForm3rozv::ColZavada);
    EXPECT_EQ(circuits().visibleRow(0).text(u"Zavada"_s), u"1"_s);
    clickCell(grid, 0, TForm3rozv::ColZavada);
    EXPECT_EQ(circuits().visibleRow(0).text(u"Zavada"_s), u"0"_s);
    clickCell(grid, 2, TForm3rozv::ColZavada);
    EXPECT_EQ(circuits().visibleRow(2).text(u"Zavada"_s), u"1"_s);
    circuits().setRecNo(3);
    circuits().Edit();
    circuits().FieldByName(u"Zavada"_s).setAsInteger(5);
    circuits().Post();
    grid.setFocus();
    grid.selectCell(2, TForm3rozv::ColZavada);
    press(Qt::Key_Space);
    EXPECT_EQ(circuits().visibleRow(2).text(u"Zavada"_s), u"0"_s);
    press(Qt::Key_Space);
    EXPECT_EQ(circuits().visibleRow(2).text(u"Zavada"_s), u"1"_s);
    // The switchboard's own mark is its check box.
    page->dbcbZavada->click();
    EXPECT_TRUE(boards().visibleRow(0).boolean(u"Zavada"_s));
}

TEST_F(Form3rozvFilledTest, AClickBelowTheLastRowAddsARow)
{
    TForm3rozv *page = openFilledPage();
    ASSERT_NE(page, nullptr);
    selectBoard(page, 0);
    clickCell(*page->nxdbRozv2, -1, 0);
    EXPECT_EQ(circuits().RecordCount(), 4);
    clickCell(*page->nxdbRozv1, -1, 0);
    EXPECT_EQ(boards().RecordCount(), 3);
    EXPECT_EQ(focusName(), u"dbeMistoMereni"_s);
    // A circuit needs a switchboard: without one the page makes one and asks for its name.
    boards().EmptyDataSet();
    dialogs().expectMessage(u"Nejdříve zadejte místo měření."_s, mrOk);
    page->nxbRozv2New->click();
    EXPECT_EQ(boards().RecordCount(), 1);
    EXPECT_EQ(circuits().RecordCount(), 0);
}

TEST_F(Form3rozvTest, ThreeLinesOfDescriptionMoveOnAtEnterOnAnyLine)
{
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    boards().Edit();
    boards().FieldByName(u"Popis"_s).setAsString(u"a\r\nb\r\nc"_s);
    boards().Post();
    page->dbmPopis->setFocus();
    page->dbmPopis->moveCursor(QTextCursor::Start);
    press(Qt::Key_Return);
    EXPECT_EQ(circuits().RecordCount(), 1);
    EXPECT_EQ(boards().visibleRow(0).text(u"Popis"_s), u"a\r\nb\r\nc"_s);
    // With a circuit there, Enter goes to the grid.
    page->nxbDalsi->setFocus();
    page->dbmPopis->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(circuits().RecordCount(), 1);
    EXPECT_EQ(focusName(), u"nxdbRozv2"_s);
    // Four lines pasted show the warning.
    page->dbmPopis->setPlainText(u"1\n2\n3\n4"_s);
    EXPECT_TRUE(page->lMaxMemo1->isVisible());
}

TEST_F(Form3rozvTest, AnEmptyProtectiveDeviceListDropsNothingDown)
{
    writeFile(dataPath(u"Elektro/jisteni.ini"_s), "");
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->presetItems(PresetCode::ProtectiveDevices), (QStringList { QString(), PresetEditorItem }));
    page->nxbRozv2New->click();
    EXPECT_EQ(circuits().RecordCount(), 1);
    EXPECT_EQ(openCombo(*page->nxdbRozv2), nullptr);
    // The other lists were written with their defaults.
    EXPECT_TRUE(readFile(dataPath(u"Elektro/dimenze.ini"_s)).startsWith("- CYKY 3J x 1,5 mm2\r\n"));
}

TEST_F(Form3rozvTest, PresetFilesOfAnyBytesGiveTheirLinesAndTheMarkerNeverReachesACell)
{
    // Bytes no text should hold, a very long line and no line end at all.
    QByteArray bytes("- B\x00\x01\x8a\xff\r\n", 9);
    bytes += "= " + QByteArray(300, 'x') + "\n\r\n- C10";
    writeFile(dataPath(u"Elektro/jisteni.ini"_s), bytes);
    writeFile(dataPath(u"Elektro/popis.ini"_s), QByteArray("\x00\x00-\r\n\xfe", 6));
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    const QStringList items = page->presetItems(PresetCode::ProtectiveDevices);
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0], QStringLiteral(u"B\u0000\u0001Š˙"));
    EXPECT_EQ(items[1].size(), 300);
    EXPECT_EQ(items[3], u"C10"_s);

    page->nxbRozv2New->click();
    QComboBox *box = openCombo(*page->nxdbRozv2);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(1);
    emit box->activated(1);
    page->nxdbRozv2->finishEditing();
    // The field keeps what fits into it.
    EXPECT_EQ(circuits().visibleRow(0).text(u"JisteniObvodu"_s), QString(22, u'x'));

    box = qobject_cast<QComboBox *>(page->nxdbRozv2->editCell(0, TForm3rozv::ColJisteni));
    ASSERT_NE(box, nullptr);
    const int marker = box->findText(PresetEditorItem);
    dialogs().expectModal(u"FormPrednas"_s, backFromPresetEditor);
    box->setCurrentIndex(marker);
    emit box->activated(marker);
    QApplication::processEvents();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(page->nxdbRozv2->cellEditor(), nullptr);
    EXPECT_EQ(circuits().visibleRow(0).text(u"JisteniObvodu"_s), QString(22, u'x'));
}

TEST_F(Form3rozvTest, TheSplitViewKeepsResistanceAndImpedanceInOneField)
{
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->columnView(), 1);
    page->nxbRozv2New->click();
    DataGrid &grid = *page->nxdbRozv2;
    settle(page);
    grid.cancelEditing();
    settle(page);
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    EXPECT_EQ(page->columnView(), 2);
    EXPECT_FALSE(grid.isColumnVisible(TForm3rozv::ColOdpor));
    EXPECT_TRUE(grid.isColumnVisible(TForm3rozv::ColOdporR));
    EXPECT_TRUE(grid.isColumnVisible(TForm3rozv::ColOdporZ));

    auto *resistance = qobject_cast<QComboBox *>(grid.editCell(0, TForm3rozv::ColOdporR));
    ASSERT_NE(resistance, nullptr);
    EXPECT_EQ(resistance->objectName(), u"nxcbOdpor"_s);
    EXPECT_EQ(resistance->lineEdit()->maxLength(), 16);
    resistance->hidePopup();
    type(u"500"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(selected(grid).column, TForm3rozv::ColOdporZ);
    ASSERT_TRUE(grid.editCell(0, TForm3rozv::ColOdporZ));
    EXPECT_EQ(qobject_cast<QLineEdit *>(grid.cellEditor())->maxLength(), 4);
    type(u"0,35"_s);
    // The last data column of the last row in view 2 is the impedance.
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), u"nxbRozv2New"_s);
    EXPECT_EQ(circuits().visibleRow(0).text(u"IzolacniOdpor"_s), u"500             0,35"_s);
    grid.editCell(0, TForm3rozv::ColOdporZ);
    auto *impedance = qobject_cast<QLineEdit *>(grid.cellEditor());
    ASSERT_NE(impedance, nullptr);
    impedance->clear();
    grid.finishEditing();
    EXPECT_EQ(circuits().visibleRow(0).text(u"IzolacniOdpor"_s), u"500"_s);

    // A long value typed in view 1 shows its rest as the impedance in view 2.
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    EXPECT_EQ(page->columnView(), 1);
    circuits().Edit();
    circuits().FieldByName(u"IzolacniOdpor"_s).setAsString(u"12345678901234567890"_s);
    circuits().Post();
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    const QModelIndex r = grid.model()->index(0, TForm3rozv::ColOdporR);
    EXPECT_EQ(r.data().toString(), u"1234567890123456"_s);
    EXPECT_EQ(r.siblingAtColumn(TForm3rozv::ColOdporZ).data().toString(), u"7890"_s);
}

TEST_F(Form3rozvTest, TheViewOfAJobComesFromItsFileElseFromTheProgramDefault)
{
    IniFile program(dataPath(u"tessora.ini"_s));
    program.WriteInteger(u"eRozv"_s, u"Sloupce"_s, 2);
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    const QString jobFile = JobInitFileOf(page->job());
    // A job without a view opens in the program's, and the job keeps it; the program default
    // is not written by the opening.
    EXPECT_EQ(page->columnView(), 2);
    EXPECT_EQ(IniFile(jobFile).ReadInteger(u"eRozv"_s, u"Sloupce"_s, 0), 2);
    IniFile(jobFile).WriteInteger(u"eRozv"_s, u"Sloupce"_s, 1);
    program.WriteInteger(u"eRozv"_s, u"Sloupce"_s, 2);
    RequestPage(0);
    waitForPage(0);
    page = goTo<TForm3rozv>(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->columnView(), 1);
    EXPECT_EQ(program.ReadInteger(u"eRozv"_s, u"Sloupce"_s, 0), 2);
    // The user's toggle goes to both files.
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    EXPECT_EQ(IniFile(jobFile).ReadInteger(u"eRozv"_s, u"Sloupce"_s, 0), 1);
    EXPECT_EQ(program.ReadInteger(u"eRozv"_s, u"Sloupce"_s, 0), 1);

    // Values the page does not know: the program's view, written to the job so its print agrees.
    for (const auto &[stored, programView, shown] : { std::tuple { 7, 2, 2 }, std::tuple { -4, 9, 1 } }) {
        SCOPED_TRACE(stored);
        IniFile(jobFile).WriteInteger(u"eRozv"_s, u"Sloupce"_s, stored);
        program.WriteInteger(u"eRozv"_s, u"Sloupce"_s, programView);
        RequestPage(0);
        waitForPage(0);
        page = goTo<TForm3rozv>(3);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->columnView(), shown);
        EXPECT_EQ(IniFile(jobFile).ReadInteger(u"eRozv"_s, u"Sloupce"_s, 0), shown);
    }
}

TEST_F(Form3rozvTest, TheDescriptionListPutsABlockIntoTheDescription)
{
    writeFile(dataPath(u"Elektro/popis.ini"_s),
        EncodeCp1250(
            u"-\r\nOceloplechová skříň\r\nIP 43\r\n\r\n-\r\nPlastová rozvodnice\r\nIP 30\r\nna omítce\r\n-\r\n"_s));
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    page->dbmPopis->setFocus();
    EXPECT_TRUE(page->pTlPopis->isVisible());
    press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(page->lbPopis->isVisible());
    EXPECT_EQ(focusName(), u"lbPopis"_s);
    EXPECT_EQ(page->lbPopis->count(), 13);
    EXPECT_EQ(page->chosenDescriptionBlock(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(page->chosenDescriptionBlock(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(page->chosenDescriptionBlock(), 2);
    EXPECT_EQ(page->lbPopis->selectedItems().size(), 3);
    press(Qt::Key_Up);
    EXPECT_EQ(page->chosenDescriptionBlock(), 1);
    press(Qt::Key_Return);
    EXPECT_FALSE(page->lbPopis->isVisible());
    EXPECT_EQ(boards().visibleRow(0).text(u"Popis"_s), u"Oceloplechová skříň\r\nIP 43"_s);
    // The switchboard had no circuit: one is added.
    EXPECT_EQ(circuits().RecordCount(), 1);

    // A press on the second block and its release put it in, replacing the text.
    page->OpenDescriptionList();
    QListWidget *list = page->lbPopis;
    const QPoint at = list->visualItemRect(list->item(6)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(page->chosenDescriptionBlock(), 2);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(boards().visibleRow(0).text(u"Popis"_s), u"Plastová rozvodnice\r\nIP 30\r\nna omítce"_s);
    EXPECT_EQ(focusName(), u"nxdbRozv2"_s);

    // Enter at once chooses no block: the memo takes the focus and the preset editor opens; the
    // marker never goes in.
    page->OpenDescriptionList();
    dialogs().expectModal(u"FormPrednas"_s, backFromPresetEditor);
    press(Qt::Key_Return);
    dialogs().verifyAllConsumed();
    EXPECT_FALSE(page->lbPopis->isVisible());
    EXPECT_EQ(focusName(), u"dbmPopis"_s);
    EXPECT_EQ(boards().visibleRow(0).text(u"Popis"_s), u"Plastová rozvodnice\r\nIP 30\r\nna omítce"_s);
    // Esc goes back to the memo too.
    page->OpenDescriptionList();
    press(Qt::Key_Escape);
    EXPECT_FALSE(page->lbPopis->isVisible());
}

TEST_F(Form3rozvTest, PageKeysAndButtonsReachTheirPagesAndHooks)
{
    TForm3rozv *page = openPage();
    ASSERT_NE(page, nullptr);
    int calculator = 0;
    QList<bool> exports;
    int imports = 0;
    int spreadsheets = 0;
    SwitchboardPageServices::showImpedanceCalculator = [&](TForm3rozv &) { ++calculator; };
    SwitchboardPageServices::exportTransferFile = [&](TForm3rozv &, bool current) { exports << current; };
    SwitchboardPageServices::importTransferFile = [&](TForm3rozv &) { ++imports; };
    SwitchboardPageServices::exportSpreadsheet = [&](TForm3rozv &) { ++spreadsheets; };
    SwitchboardPageServices::importSpreadsheet = [&](TForm3rozv &) { ++spreadsheets; };
    press(Qt::Key_F9);
    page->nxbMagic->click();
    EXPECT_EQ(calculator, 2);
    page->nxbExp1->click();
    page->nxbExpVse->click();
    page->nxbImp->click();
    page->nxbExpXls->click();
    page->nxbImpXls->click();
    EXPECT_EQ(exports, (QList<bool> { true, false }));
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(spreadsheets, 2);
    SwitchboardPageServices::showImpedanceCalculator = nullptr;
    SwitchboardPageServices::exportTransferFile = nullptr;
    SwitchboardPageServices::importTransferFile = nullptr;
    SwitchboardPageServices::exportSpreadsheet = nullptr;
    SwitchboardPageServices::importSpreadsheet = nullptr;
    // Without their windows the buttons do nothing.
    page->nxbMagic->click();
    page->nxbImp->click();

    // The page button of this page stays pressed; F4 opens the rooms page; the close box asks to
    // close the job.
    page->nxbPages[3]->click();
    EXPECT_TRUE(page->nxbPages[3]->isChecked());
    type(u"RH1"_s);
    press(Qt::Key_F4);
    waitForPage(4);
    EXPECT_EQ(navigator().PageForm()->objectName(), u"Form4mist"_s);
    EXPECT_EQ(column(boards(), u"MistoMereni"_s), QStringList { u"RH1"_s });
    page = goTo<TForm3rozv>(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dbeMistoMereni->text(), u"RH1"_s);
    page->nxbPages[0]->click();
    waitForPage(0);
}
