#include "editor/Form7mer.h"

#include "editor/MasterDetailLists.h"
#include "platform/PositionLabel.h"

#include "TablePageFixture.h"
#include "support/FieldPlaces.h"

#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

class Form7merTest : public TablePageTest
{
protected:
    TForm7mer *openPage()
    {
        openJob(2);
        return goTo<TForm7mer>(3);
    }
    ClientDataSet &objects() { return *FormDB->cdsMer1; }
    ClientDataSet &electrodes() { return *FormDB->cdsMer2; }
};

} // namespace

TEST_F(Form7merTest, AnObjectIsNamedAndItsElectrodesEnteredWithEnter)
{
    TForm7mer *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nxhpMain->title(), u"3. MĚŘENÍ"_s);
    EXPECT_FALSE(page->nxbMagic->isEnabled());
    ASSERT_EQ(objects().RecordCount(), 1);
    const RowView fresh = objects().visibleRow(0);
    EXPECT_EQ(fresh.text(u"MatPrurez1"_s), QString());
    EXPECT_FALSE(fresh.isNull(u"MatPrurez1"_s));
    EXPECT_TRUE(fresh.isNull(u"PocetJimacu"_s));
    EXPECT_TRUE(fresh.isNull(u"Namereno"_s));
    EXPECT_EQ(focusName(), u"dbeNazevObjektu"_s);

    // The 23rd character is shortened on the title page.
    type(u"Bytový dům Lipová 1234"_s);
    EXPECT_FALSE(page->lNazevKratsi->isVisible());
    type(u"5"_s);
    EXPECT_TRUE(page->lNazevKratsi->isVisible());
    press(Qt::Key_Backspace);
    EXPECT_FALSE(page->lNazevKratsi->isVisible());
    EXPECT_EQ(objects().visibleRow(0).text(u"NazevObjektu"_s), u"Bytový dům Lipová 1234"_s);

    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), u"dbePoznamka"_s);
    type(u"klíč u správce"_s);
    // The object has no electrode: Enter adds one and selects its name.
    press(Qt::Key_Return);
    ASSERT_EQ(electrodes().RecordCount(), 1);
    DataGrid &grid = *page->nxdbMer2;
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm7mer::ColZemnic }));
    type(u"Z1"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm7mer::ColOdpor }));
    type(u"4.5"_s);
    // Enter on "Odpor" of the last electrode leaves for "Přidat zemnič"; a second Enter adds one.
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), u"nxbMer2New"_s);
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm7mer::ColZemnic }));
    press(Qt::Key_Return);
    ASSERT_EQ(electrodes().RecordCount(), 2);
    EXPECT_EQ(selected(grid), (GridCell { 1, TForm7mer::ColZemnic }));
    EXPECT_EQ(electrodes().visibleRow(0).text(u"Zemnic"_s), u"Z1"_s);
    EXPECT_EQ(electrodes().visibleRow(0).text(u"Odpor"_s), u"4,5"_s);
    EXPECT_TRUE(electrodes().visibleRow(1).isNull(u"Odpor"_s));
    EXPECT_EQ(grid.model()->index(0, TForm7mer::ColOdpor).data().toString(), u"4,5  "_s);
    EXPECT_EQ(grid.model()->index(1, TForm7mer::ColNumber).data().toString(), u"2"_s);
    // Enter on "Odpor" of another row goes to the next row's name.
    grid.selectCell(0, TForm7mer::ColOdpor);
    press(Qt::Key_Return);
    EXPECT_EQ(selected(grid), (GridCell { 1, TForm7mer::ColZemnic }));
    // The running number is not selected: the selection goes to the name.
    clickCell(grid, 0, TForm7mer::ColNumber);
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm7mer::ColZemnic }));
    // Down on the last row adds an electrode.
    grid.selectCell(1, TForm7mer::ColZemnic);
    grid.setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(electrodes().RecordCount(), 3);
}

// The note of a name the title page shortens comes and goes as the name is typed; the fields
// around it stay where they are, so the next click lands where the user aims.
TEST_F(Form7merTest, TheNoteOfALongNameMovesNoField)
{
    TForm7mer *page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(focusName(), u"dbeNazevObjektu"_s);
    type(u"Bytový dům Lipová 1234"_s);
    const QMap<QString, QRect> before = FieldPlaces(*page);
    ASSERT_TRUE(before.contains(u"dbePocetJimacu"_s));
    type(u"5"_s);
    ASSERT_TRUE(page->lNazevKratsi->isVisible());
    EXPECT_EQ(MovedFields(before, FieldPlaces(*page)), QString());
    press(Qt::Key_Backspace);
    ASSERT_FALSE(page->lNazevKratsi->isVisible());
    EXPECT_EQ(MovedFields(before, FieldPlaces(*page)), QString());
}

TEST_F(Form7merTest, NumbersOfTheHeaderTakeDigitsACommaOrAPoint)
{
    TForm7mer *page = openPage();
    ASSERT_NE(page, nullptr);
    page->dbePocetJimacu->setFocus();
    type(u"1a2.34"_s);
    // A letter stays as typed (the field takes three characters); leaving says what may be typed
    // and keeps the text and the focus for its correction.
    EXPECT_EQ(page->dbePocetJimacu->text(), u"1a2"_s);
    dialogs().expectMessage(u"Neplatné číslo. Zadejte celé číslo, např. 12."_s, mrOk);
    page->dbeNamereno->setFocus();
    QTest::qWait(1);
    QCoreApplication::processEvents();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(page->dbePocetJimacu->hasFocus());
    page->dbePocetJimacu->selectAll();
    type(u"12 3"_s);
    EXPECT_EQ(page->dbePocetJimacu->text(), u"123"_s);
    page->dbeNamereno->setFocus();
    type(u"2.75"_s);
    EXPECT_EQ(page->dbeNamereno->text(), u"2,75"_s);
    page->dbcb2->setFocus();
    EXPECT_EQ(objects().visibleRow(0).text(u"PocetJimacu"_s), u"123"_s);
    EXPECT_EQ(objects().visibleRow(0).text(u"Namereno"_s), u"2,75"_s);
    EXPECT_TRUE(objects().visibleRow(0).isNull(u"PocetSvodu"_s));
    // The material boxes offer the same items and take free text.
    EXPECT_EQ(page->dbcb3->count(), 7);
    EXPECT_EQ(page->dbcb3->itemText(1), u"FeZn 8 mm"_s);
    type(u"FeZn 10 mm"_s);
    page->dbcb3->setFocus();
    EXPECT_EQ(objects().visibleRow(0).text(u"MatPrurez2"_s), u"FeZn 10 mm"_s);
    // Magic and F9 do nothing here.
    press(Qt::Key_F9);
    EXPECT_EQ(navigator().PageForm(), page);
    // Without an object an electrode asks for one first.
    objects().EmptyDataSet();
    dialogs().expectMessage(u"Nejdříve zadejte název objektu."_s, mrOk);
    page->nxbMer2New->click();
    EXPECT_EQ(objects().RecordCount(), 1);
    EXPECT_EQ(electrodes().RecordCount(), 0);
}

TEST_F(Form7merTest, CopyIconsCopyObjectsWithTheirElectrodesAndElectrodes)
{
    TForm7mer *page = openPage();
    ASSERT_NE(page, nullptr);
    type(u"Škola"_s);
    for (const QString &name : { u"Z1"_s, u"Z2"_s }) {
        page->nxbMer2New->click();
        settle(page);
        type(name);
        press(Qt::Key_Return);
    }
    page->nxbMer1New->click();
    type(u"Tělocvična"_s);
    EXPECT_EQ(page->pPozPoc1->text(), u"2/2"_s);
    DataGrid &list = *page->nxdbMer1;
    // The right button on the first object's copy icon puts the copy right below it.
    clickCell(list, 0, 1, Qt::RightButton);
    EXPECT_EQ(column(objects(), u"NazevObjektu"_s), (QStringList { u"Škola"_s, u"Škola"_s, u"Tělocvična"_s }));
    EXPECT_EQ(page->pPozPoc1->text(), u"2/3"_s);
    EXPECT_EQ(column(electrodes(), u"Zemnic"_s), (QStringList { u"Z1"_s, u"Z2"_s }));
    // The left button copies to the end.
    clickCell(list, 2, 1);
    EXPECT_EQ(column(objects(), u"NazevObjektu"_s).last(), u"Tělocvična"_s);
    EXPECT_EQ(objects().RecordCount(), 4);

    // Electrodes: a copy below by the right button, to the end by the left, then moved first.
    clickCell(list, 1, 0);
    DataGrid &grid = *page->nxdbMer2;
    clickCell(grid, 1, TForm7mer::ColCopy, Qt::RightButton);
    clickCell(grid, 0, TForm7mer::ColCopy);
    EXPECT_EQ(column(electrodes(), u"Zemnic"_s), (QStringList { u"Z1"_s, u"Z2"_s, u"Z2"_s, u"Z1"_s }));
    page->detailArrows[0]->click();
    EXPECT_EQ(column(electrodes(), u"Zemnic"_s), (QStringList { u"Z1"_s, u"Z1"_s, u"Z2"_s, u"Z2"_s }));
    // The defect flag: a click sets it, the space bar clears it.
    clickCell(grid, 3, TForm7mer::ColZavada);
    EXPECT_EQ(electrodes().visibleRow(3).text(u"Zavada"_s), u"1"_s);
    grid.setFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(electrodes().visibleRow(3).text(u"Zavada"_s), u"0"_s);
    page->nxbMer2Del->click();
    EXPECT_EQ(electrodes().RecordCount(), 3);
    // The object goes with its electrodes.
    const int all = allRows(electrodes(), u"Zemnic"_s).size();
    page->nxbMer1Del->click();
    EXPECT_EQ(allRows(electrodes(), u"Zemnic"_s).size(), all - 3);
    EXPECT_EQ(objects().RecordCount(), 3);
}
