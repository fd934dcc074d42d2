#include "editor/Form4mist.h"

#include "core/EditColor.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "editor/JobSettings.h"
#include "editor/MasterDetailLists.h"
#include "editor/PresetLists.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/PositionLabel.h"

#include "TablePageFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class Form4mistTest : public TablePageTest
{
protected:
    void TearDown() override
    {
        RoomsPageServices::pickPresetAppliance = nullptr;
        RoomsPageServices::editPresetTables = nullptr;
        TablePageTest::TearDown();
    }

    TForm4mist *openPage()
    {
        openJob(1);
        return goTo<TForm4mist>(4);
    }
    ClientDataSet &rooms() { return *FormDB->cdsMist1; }
    ClientDataSet &appliances() { return *FormDB->cdsMist2; }
    QString jobSetting(TForm4mist *page, const QString &key)
    {
        return IniFile(JobInitFileOf(page->job())).ReadString(u"eMist"_s, key, u"(none)"_s);
    }
    QString programSetting(const QString &key)
    {
        return IniFile(dataPath(u"tessora.ini"_s)).ReadString(u"eMist"_s, key, u"(none)"_s);
    }

    // A room with one appliance whose count is filled, the cell "Poč." selected.
    TForm4mist *openWithOneAppliance()
    {
        TForm4mist *page = openPage();
        if (!page)
            return nullptr;
        page->nxbMist2New->click();
        settle(page);
        return page;
    }

    // Stands in for the preset pickers: copies the preset's values into the appliance row.
    void presetPickerCopies(const QString &description, const QString &category, int result = mrOk)
    {
        RoomsPageServices::pickPresetAppliance = [this, description, category, result](TForm4mist &) {
            ++pickerShown;
            if (result == mrOk) {
                appliances().Edit();
                appliances().FieldByName(u"PopisSpotrebice"_s).setAsString(description);
                appliances().FieldByName(u"Kategorie"_s).setAsString(category);
                appliances().Post();
            }
            return result;
        };
    }

    int pickerShown = 0;
};

} // namespace

TEST_F(Form4mistTest, ANewRoomTakesTheUnitOfTheRoomBeforeIt)
{
    TForm4mist *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rooms().RecordCount(), 1);
    EXPECT_EQ(focusName(), u"dbeNazevProstoru"_s);
    EXPECT_EQ(rooms().visibleRow(0).text(u"MernaJednotka"_s), u"Ohm"_s);
    EXPECT_EQ(page->dbcbJednotka->currentText(), u"Ohm"_s);
    type(u"Kotelna"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), u"dbePoznamka"_s);
    type(u"suterén"_s);
    page->dbcbJednotka->setFocus();
    page->dbcbJednotka->setEditText(QString());
    type(u"M Ohm!!"_s);
    // The unit takes five characters.
    EXPECT_EQ(page->dbcbJednotka->currentText(), u"M Ohm"_s);
    // Enter in the unit box goes on to the appliances: the room has none, so one is added.
    press(Qt::Key_Return);
    EXPECT_EQ(rooms().visibleRow(0).text(u"NazevProstoru"_s), u"Kotelna"_s);
    EXPECT_EQ(rooms().visibleRow(0).text(u"Poznamka"_s), u"suterén"_s);
    EXPECT_EQ(rooms().visibleRow(0).text(u"MernaJednotka"_s), u"M Ohm"_s);
    ASSERT_EQ(appliances().RecordCount(), 1);
    const RowView added = appliances().visibleRow(0);
    EXPECT_EQ(added.text(u"PocetSpotrebicu"_s), u"1"_s);
    EXPECT_EQ(added.text(u"Nx"_s), u"1"_s);
    EXPECT_EQ(added.text(u"Zavada"_s), u"0"_s);
    EXPECT_EQ(selected(*page->nxdbMist2), (GridCell { 0, TForm4mist::ColPocet }));
    EXPECT_EQ(focusName(), u"nxdbMist2"_s);

    page->nxbMist1New->click();
    EXPECT_EQ(rooms().RecordCount(), 2);
    EXPECT_EQ(rooms().visibleRow(1).text(u"MernaJednotka"_s), u"M Ohm"_s);
    EXPECT_EQ(page->pPozPoc1->text(), u"2/2"_s);
    EXPECT_EQ(appliances().RecordCount(), 0);
}

TEST_F(Form4mistTest, TheCategoryListIsDrawnInTheEditColour)
{
    TForm4mist *page = openWithOneAppliance();
    ASSERT_NE(page, nullptr);
    DataGrid &grid = *page->nxdbMist2;
    grid.setFocus();
    grid.selectCell(0, TForm4mist::ColKategorie);
    press(Qt::Key_A);
    QComboBox *box = openCombo(grid);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->objectName(), u"nxcbKategorie"_s);
    EXPECT_EQ(droppedListColour(*box), EditColor());
    grid.cancelEditing();
}

TEST_F(Form4mistTest, CategoryKeysWriteTheCategoryAndOtherLettersOpenTheList)
{
    TForm4mist *page = openWithOneAppliance();
    ASSERT_NE(page, nullptr);
    DataGrid &grid = *page->nxdbMist2;
    grid.setFocus();
    grid.selectCell(0, TForm4mist::ColKategorie);
    press(Qt::Key_T);
    EXPECT_EQ(appliances().visibleRow(0).text(u"Kategorie"_s), u"tepelná"_s);
    // The category moves on as Enter does.
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm4mist::ColOchNDN }));
    grid.selectCell(0, TForm4mist::ColKategorie);
    press(Qt::Key_Space);
    EXPECT_EQ(appliances().visibleRow(0).text(u"Kategorie"_s), QString());
    grid.selectCell(0, TForm4mist::ColKategorie);
    press(Qt::Key_M, Qt::ShiftModifier);
    EXPECT_EQ(appliances().visibleRow(0).text(u"Kategorie"_s), u"motorová"_s);

    // A digit of the number pad and a letter without a category open the list at its empty item.
    for (const auto &[key, modifiers] :
        { std::pair { Qt::Key_5, Qt::KeypadModifier }, std::pair { Qt::Key_A, Qt::NoModifier } }) {
        SCOPED_TRACE(key);
        grid.selectCell(0, TForm4mist::ColKategorie);
        grid.setFocus();
        press(key, modifiers);
        QComboBox *box = openCombo(grid);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), u"nxcbKategorie"_s);
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_TRUE(box->view()->isVisible());
        grid.cancelEditing();
        settle(page);
    }
    EXPECT_EQ(appliances().visibleRow(0).text(u"Kategorie"_s), u"motorová"_s);

    // The function keys that share the key codes of that range keep their meaning.
    grid.selectCell(0, TForm4mist::ColKategorie);
    grid.setFocus();
    press(Qt::Key_F3);
    waitForPage(3);
    EXPECT_EQ(navigator().PageForm()->objectName(), u"Form3rozv"_s);
}

TEST_F(Form4mistTest, EnterIntoAnEmptyDescriptionOpensThePresetTablesWhileAutoTabIsOn)
{
    TForm4mist *page = openWithOneAppliance();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->autoTab());
    // The preset tables have something to pick.
    AppendRow(*FormDB->cdsMist1x, { { u"NazevProstoru"_s, u"Kancelář"_s } });
    AppendRow(*FormDB->cdsMist2x,
        { { u"CisloMist"_s, FormDB->cdsMist1x->FieldByName(u"CisloMist"_s).asInteger() },
            { u"PopisSpotrebice"_s, u"zásuvka"_s } });
    DataGrid &grid = *page->nxdbMist2;
    presetPickerCopies(u"svítidlo LED"_s, u"světelná"_s);
    grid.cancelEditing();
    grid.setFocus();
    grid.selectCell(0, TForm4mist::ColPocet);
    press(Qt::Key_Return);
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(appliances().visibleRow(0).text(u"PopisSpotrebice"_s), u"svítidlo LED"_s);
    // The next empty cell after the copied values is "IP".
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm4mist::ColIP }));
    // With a description there Enter only moves on.
    grid.selectCell(0, TForm4mist::ColPocet);
    press(Qt::Key_Return);
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(selected(grid), (GridCell { 0, TForm4mist::ColPopis }));

    // The description list opened by the mouse gives way to the preset tables too.
    appliances().Edit();
    appliances().FieldByName(u"PopisSpotrebice"_s).setAsString(QString());
    appliances().Post();
    auto *list = qobject_cast<QComboBox *>(grid.editCell(0, TForm4mist::ColPopis));
    ASSERT_NE(list, nullptr);
    list->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pickerShown == 2; }, 2000));
    EXPECT_EQ(grid.cellEditor(), nullptr);
    settle(page);

    // Without AutoTab the description list drops down instead.
    page->setAutoTab(false);
    appliances().Edit();
    appliances().FieldByName(u"PopisSpotrebice"_s).setAsString(QString());
    appliances().Post();
    // (The activation gave the focus to the empty room name.)
    grid.setFocus();
    grid.selectCell(0, TForm4mist::ColPocet);
    press(Qt::Key_Return);
    EXPECT_EQ(pickerShown, 2);
    QComboBox *box = openCombo(grid);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), u"nxcbSpotreb"_s);
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->itemText(0), u"svítidlo"_s);
}

TEST_F(Form4mistTest, MagicSearchesTheDataColumnsOnlyForTheNextCellToFill)
{
    TForm4mist *page = openPage();
    ASSERT_NE(page, nullptr);
    // No appliance to fill: the page only informs.
    dialogs().expectMessage(u"V seznamu není žádný spotřebič, nejdříve nějaký vložte."_s, mrOk);
    presetPickerCopies(u"zásuvka"_s, u"jiná"_s);
    page->nxbMagic->click();
    EXPECT_EQ(pickerShown, 0);

    page->nxbMist2New->click();
    settle(page);
    DataGrid &grid = *page->nxdbMist2;
    grid.cancelEditing();
    struct Case
    {
        int from;
        int found;
    };
    // IP, P, the measurement and the note stay empty; from the defect and copy columns the
    // search ends at the last data column.
    const Case cases[] = {
        { TForm4mist::ColPocet, TForm4mist::ColIP },
        { TForm4mist::ColNx, TForm4mist::ColP },
        { TForm4mist::ColZavada, TForm4mist::ColPoznamka },
        { TForm4mist::ColCopy, TForm4mist::ColPoznamka },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        grid.selectCell(0, c.from);
        press(Qt::Key_F9);
        grid.cancelEditing();
        EXPECT_EQ(selected(grid), (GridCell { 0, c.found }));
    }
    // A row with every data cell filled sends the focus to "Přidat spotřebič".
    appliances().Edit();
    appliances().FieldByName(u"IP"_s).setAsString(u"44"_s);
    appliances().FieldByName(u"P"_s).setAsInteger(100);
    appliances().FieldByName(u"OchNDN"_s).setAsFloat(0.4);
    appliances().FieldByName(u"Poznamka"_s).setAsString(u"ok"_s);
    appliances().Post();
    grid.selectCell(0, TForm4mist::ColCopy);
    page->nxbMagic->click();
    EXPECT_EQ(focusName(), u"nxbMist2New"_s);
    EXPECT_EQ(pickerShown, 5);

    // The pickers' "nastavení" opens the table editor; the right button on Magic too.
    int editorShown = 0;
    RoomsPageServices::editPresetTables = [&](TForm4mist &) { ++editorShown; };
    presetPickerCopies({}, {}, mrRetry);
    page->nxbMagic->click();
    QTest::mousePress(page->nxbMagic, Qt::RightButton);
    QTest::mouseRelease(page->nxbMagic, Qt::RightButton);
    EXPECT_EQ(editorShown, 2);
}

TEST_F(Form4mistTest, PrintingTheNotesAsksWhenOtherRoomsHaveThem)
{
    TForm4mist *page = openPage();
    ASSERT_NE(page, nullptr);
    rooms().Edit();
    rooms().FieldByName(u"Poznamka"_s).setAsString(u"vlhko"_s);
    rooms().Post();
    // Only the current room has a note: nothing to ask.
    page->cbTiskPozn->click();
    EXPECT_TRUE(page->cbTiskPozn->isChecked());
    EXPECT_EQ(jobSetting(page, u"TiskPozn"_s), u"1"_s);
    page->cbTiskPozn->click();
    EXPECT_EQ(jobSetting(page, u"TiskPozn"_s), u"0"_s);

    page->nxbMist1New->click();
    type(u"Sklad"_s);
    page->dbePoznamka->setFocus();
    type(u"prašné"_s);
    page->dbeNazevProstoru->setFocus();
    dialogs().expectMessage(u"Skutečně si přejete tisknout poznámky u všech prostorů? (2)"_s, mrNo);
    page->cbTiskPozn->click();
    EXPECT_FALSE(page->cbTiskPozn->isChecked());
    EXPECT_EQ(jobSetting(page, u"TiskPozn"_s), u"0"_s);
    dialogs().expectMessage(u"(2)"_s, mrYes);
    page->cbTiskPozn->click();
    EXPECT_TRUE(page->cbTiskPozn->isChecked());
    EXPECT_EQ(jobSetting(page, u"TiskPozn"_s), u"1"_s);
    dialogs().verifyAllConsumed();

    // The box shows the job's choice when the page opens again.
    RequestPage(3);
    waitForPage(3);
    page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->cbTiskPozn->isChecked());
}

TEST_F(Form4mistTest, ThePrintOrderIsTheJobsElseTheProgramsAndAClickSetsBoth)
{
    IniFile(dataPath(u"tessora.ini"_s)).WriteInteger(u"eMist"_s, u"TiskRezim"_s, 2);
    TForm4mist *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->roomPrintMode(), 2);
    EXPECT_TRUE(page->rbTisk2->isChecked());
    EXPECT_EQ(jobSetting(page, u"TiskRezim"_s), u"2"_s);
    QTest::mouseClick(page->xwl1b, Qt::LeftButton);
    EXPECT_EQ(page->roomPrintMode(), 1);
    EXPECT_TRUE(page->rbTisk1->isChecked());
    EXPECT_EQ(jobSetting(page, u"TiskRezim"_s), u"1"_s);
    EXPECT_EQ(programSetting(u"TiskRezim"_s), u"1"_s);
    page->rbTisk2->click();
    EXPECT_EQ(jobSetting(page, u"TiskRezim"_s), u"2"_s);
    EXPECT_EQ(programSetting(u"TiskRezim"_s), u"2"_s);

    // An order the page does not know: the program's, written to the job so its print agrees.
    IniFile(JobInitFileOf(page->job())).WriteInteger(u"eMist"_s, u"TiskRezim"_s, 9);
    IniFile(dataPath(u"tessora.ini"_s)).WriteInteger(u"eMist"_s, u"TiskRezim"_s, -1);
    RequestPage(3);
    waitForPage(3);
    page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->roomPrintMode(), 1);
    EXPECT_EQ(jobSetting(page, u"TiskRezim"_s), u"1"_s);
}

TEST_F(Form4mistTest, TheOptionalColumnsAreRenamedForTheJob)
{
    TForm4mist *page = openPage();
    ASSERT_NE(page, nullptr);
    const auto caption
        = [page](int column) { return page->nxdbMist2->model()->headerData(column, Qt::Horizontal).toString(); };
    EXPECT_EQ(caption(TForm4mist::ColOchNDN), u"Měření"_s);
    EXPECT_EQ(caption(TForm4mist::ColPoznamka), u"Další měření"_s);
    // Both dialogs cancelled: the captions are stored as they were.
    dialogs().expectModal(u"FormInput"_s, [](QDialog &) { return mrCancel; });
    dialogs().expectModal(u"FormInput"_s, [](QDialog &) { return mrCancel; });
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    EXPECT_EQ(jobSetting(page, u"Sloupec1"_s), u"Měření"_s);
    EXPECT_EQ(jobSetting(page, u"Sloupec2"_s), u"Další měření"_s);

    const auto answer = [](const QString &text, int maxLength) {
        return [text, maxLength](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(u"eMain"_s);
            EXPECT_EQ(edit->maxLength(), maxLength);
            edit->setText(text);
            return int(mrOk);
        };
    };
    dialogs().expectModal(u"FormInput"_s, answer(u"RCD [ms]"_s, 8));
    dialogs().expectModal(u"FormInput"_s, answer(u"Zkrat. proud"_s, 12));
    QTest::mouseClick(page->xwlSloupce, Qt::LeftButton);
    EXPECT_EQ(caption(TForm4mist::ColOchNDN), u"RCD [ms]"_s);
    EXPECT_EQ(caption(TForm4mist::ColPoznamka), u"Zkrat. proud"_s);
    EXPECT_EQ(jobSetting(page, u"Sloupec2"_s), u"Zkrat. proud"_s);
}

TEST_F(Form4mistTest, TheOldApplianceListIsTakenOverOnceAndNotOnAFreshInstallation)
{
    // A fresh installation: no old list, no table of it, and the list is written with defaults.
    TForm4mist *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(programSetting(u"PrevedeneSpot"_s), u"1"_s);
    EXPECT_EQ(FormDB->cdsMist1x->RecordCount(), 0);
    EXPECT_EQ(page->applianceItems().size(), 8);
    closeToJobList();

    // An installation that kept its old list of the previous version gets its table once.
    writeFile(
        dataPath(u"Elektro/spotreb.ini"_s), EncodeCp1250(u"- bojler 80 l\r\n= "_s + QString(40, u'w') + u"\r\n"_s));
    IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"eMist"_s, u"PrevedeneSpot"_s, false);
    openJob(1);
    page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(column(*FormDB->cdsMist1x, u"NazevProstoru"_s), QStringList { u"z předchozí verze"_s });
    EXPECT_EQ(column(*FormDB->cdsMist2x, u"PopisSpotrebice"_s), (QStringList { u"bojler 80 l"_s, QString(30, u'w') }));
    EXPECT_EQ(column(*FormDB->cdsMist2x, u"Nx"_s), (QStringList { u"1"_s, u"1"_s }));
    EXPECT_EQ(programSetting(u"PrevedeneSpot"_s), u"1"_s);
    // Deleted, it never comes back.
    FormDB->cdsMist2x->EmptyDataSet();
    FormDB->cdsMist1x->EmptyDataSet();
    closeToJobList();
    openJob(1);
    page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FormDB->cdsMist1x->RecordCount(), 0);
}

TEST_F(Form4mistTest, LeavingThePageAnyWayRecountsTheApplianceTotals)
{
    TForm4mist *page = openWithOneAppliance();
    ASSERT_NE(page, nullptr);
    const QString settings = JobInitFileOf(page->job());
    // Enter into the empty description opens its list rather than the preset tables.
    page->setAutoTab(false);
    DataGrid &grid = *page->nxdbMist2;
    grid.cancelEditing();
    grid.setFocus();
    // A count, a multiplier and a power typed as a user does; the category by its key.
    grid.selectCell(0, TForm4mist::ColPocet);
    type(u"4"_s);
    press(Qt::Key_Return);
    grid.cancelEditing();
    grid.selectCell(0, TForm4mist::ColP);
    type(u"1 500"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(appliances().visibleRow(0).text(u"P"_s), u"1500"_s);
    grid.cancelEditing();
    grid.selectCell(0, TForm4mist::ColKategorie);
    press(Qt::Key_T);
    // A measured value typed with a point is a decimal number.
    grid.selectCell(0, TForm4mist::ColOchNDN);
    type(u"0.35"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(appliances().visibleRow(0).text(u"OchNDN"_s), u"0,35"_s);
    EXPECT_EQ(grid.model()->index(0, TForm4mist::ColP).data().toString(), u"1 500"_s);

    press(Qt::Key_F5);
    waitForPage(5);
    EXPECT_EQ(IniFile(settings).ReadInteger(u"Spotrebice"_s, u"Pocet2"_s, 0), 4);
    EXPECT_EQ(IniFile(settings).ReadInteger(u"Spotrebice"_s, u"Vykon2"_s, 0), 6000);

    for (const auto &leave : std::vector<std::function<void(TForm4mist &)>> {
             [](TForm4mist &p) { p.nxbPages[3]->click(); }, [](TForm4mist &p) { p.close(); } }) {
        page = goTo<TForm4mist>(4);
        ASSERT_NE(page, nullptr);
        appliances().Edit();
        appliances()
            .FieldByName(u"PocetSpotrebicu"_s)
            .setAsInteger(appliances().FieldByName(u"PocetSpotrebicu"_s).asInteger() + 1);
        appliances().Post();
        const int expected = int(appliances().FieldByName(u"PocetSpotrebicu"_s).asInteger());
        if (leave) {
            QWidget *leaving = navigator().PageForm();
            leave(*page);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return navigator().PageForm() != leaving || !navigator().jobOpen(); }, 3000));
        }
        EXPECT_EQ(IniFile(settings).ReadInteger(u"Spotrebice"_s, u"Pocet2"_s, 0), expected);
        if (!navigator().jobOpen())
            break;
    }
}
