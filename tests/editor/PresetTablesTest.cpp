#include "editor/PresetTables.h"

#include "core/EditColor.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistA.h"
#include "editor/Form4mistB.h"
#include "editor/Form4mistS.h"
#include "platform/Dialogs.h"
#include "platform/PositionLabel.h"

#include "TablePageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

// The rooms page of an electrical job with one room holding one appliance, and preset tables
// put into the open job document.
class PresetTablesTest : public TablePageTest
{
protected:
    TForm4mist *openRoomWithAppliance()
    {
        openJob(1);
        TForm4mist *page = goTo<TForm4mist>(4);
        if (!page)
            return nullptr;
        page->dbeNazevProstoru->setText(u"Kuchyně"_s);
        page->nxbMist2New->click();
        settle(page);
        appliances().Edit();
        appliances().FieldByName(u"PocetSpotrebicu"_s).setAsInteger(3);
        appliances().FieldByName(u"IP"_s).setAsString(u"44"_s);
        appliances().FieldByName(u"Poznamka"_s).setAsString(u"staré"_s);
        appliances().Post();
        return page;
    }

    // A table with presets given as {shortcut, description, IP}; returns the table's key.
    qint64 addTable(const QString &name, const QString &shortcut, const std::vector<std::array<QString, 3>> &presets)
    {
        ClientDataSet &tables = *FormDB->cdsMist1x;
        AppendRow(tables, { { u"NazevProstoru"_s, name }, { u"Zkratka"_s, shortcut } });
        const qint64 key = tables.FieldByName(u"CisloMist"_s).asInteger();
        for (const auto &[letter, description, ip] : presets) {
            std::map<QString, QVariant> values
                = { { u"CisloMist"_s, key }, { u"Zkratka"_s, letter }, { u"PopisSpotrebice"_s, description },
                      { u"Nx"_s, 2 }, { u"P"_s, 1200 }, { u"Kategorie"_s, u"tepelná"_s }, { u"Zavada"_s, 1 } };
            if (!ip.isEmpty())
                values[u"IP"_s] = ip;
            AppendRow(*FormDB->cdsMist2x, values);
        }
        return key;
    }

    ClientDataSet &appliances() { return *FormDB->cdsMist2; }

    // Magic on the page, with the table picker driven by `drive`.
    void magic(TForm4mist *page, std::function<void(TForm4mistA &)> drive)
    {
        dialogs().expectModal(u"Form4mistA"_s, [drive](QDialog &dialog) {
            drive(static_cast<TForm4mistA &>(dialog));
            return int(DialogScript::UseDialogResult);
        });
        page->nxbMagic->click();
        QApplication::processEvents();
    }

    static void key(TForm4mistA &picker, int code, const QString &text = {})
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != &picker)
            target = picker.nxdbMist1;
        QTest::keyClick(target, Qt::Key(code), Qt::NoModifier);
        if (!text.isEmpty())
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
        QApplication::processEvents();
    }
    static void typeLetter(TForm4mistA &picker, const QString &letter)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != &picker)
            target = picker.nxdbMist1;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, letter, Qt::NoModifier);
        QApplication::processEvents();
    }
};

TEST_F(PresetTablesTest, ASingleTableOpensItsAppliancesAndAShortcutCopiesOne)
{
    TForm4mist *page = openRoomWithAppliance();
    ASSERT_NE(page, nullptr);
    addTable(u"Kuchyňské"_s, u"K"_s, { { u"a"_s, u"sporák"_s, u"20"_s }, { u"b"_s, u"lednice"_s, QString() } });
    magic(page, [&](TForm4mistA &picker) {
        // The timer goes on to the appliances of the one table.
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker.showsAppliances(); }, 1000));
        EXPECT_EQ(picker.windowTitle(), u"Předvolby"_s);
        EXPECT_TRUE(picker.appliancePicker->nxbVlozit->isEnabled());
        typeLetter(picker, u"b"_s);
    });
    dialogs().verifyAllConsumed();
    ASSERT_EQ(appliances().RecordCount(), 1);
    const RowView row = appliances().visibleRow(0);
    // The count stays the room's; an empty preset value empties the cell.
    EXPECT_EQ(row.text(u"PocetSpotrebicu"_s), u"3"_s);
    EXPECT_EQ(row.text(u"PopisSpotrebice"_s), u"lednice"_s);
    EXPECT_TRUE(row.isNull(u"IP"_s));
    EXPECT_TRUE(row.isNull(u"Poznamka"_s));
    EXPECT_EQ(row.text(u"Nx"_s), u"2"_s);
    EXPECT_EQ(row.text(u"P"_s), u"1200"_s);
    EXPECT_EQ(row.text(u"Kategorie"_s), u"tepelná"_s);
    EXPECT_EQ(row.text(u"Zavada"_s), u"1"_s);

    // Back from the appliances of the one table closes both lists and changes nothing.
    int result = -1;
    dialogs().expectModal(u"Form4mistA"_s, [&](QDialog &dialog) {
        auto &picker = static_cast<TForm4mistA &>(dialog);
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker.showsAppliances(); }, 1000));
        key(picker, Qt::Key_Escape);
        result = picker.result();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbMagic->click();
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(appliances().visibleRow(0).text(u"PopisSpotrebice"_s), u"lednice"_s);
}

TEST_F(PresetTablesTest, TwoTablesAreChosenByTheirShortcutsAndBackReturnsToThem)
{
    TForm4mist *page = openRoomWithAppliance();
    ASSERT_NE(page, nullptr);
    addTable(u"Kuchyňské"_s, u"K"_s, { { u"a"_s, u"sporák"_s, u"20"_s } });
    addTable(u"Prázdná"_s, u"P"_s, {});
    magic(page, [&](TForm4mistA &picker) {
        QTest::qWait(20);
        EXPECT_FALSE(picker.showsAppliances());
        EXPECT_EQ(picker.countText(0), u"1"_s);
        EXPECT_EQ(picker.countText(1), u"0"_s);
        EXPECT_EQ(QApplication::focusWidget(), picker.nxdbMist1);
        // The empty table cannot be opened, by the button or by its letter.
        picker.nxdbMist1->selectCell(1, 1);
        EXPECT_FALSE(picker.nxbZobrazit->isEnabled());
        typeLetter(picker, u"P"_s);
        EXPECT_FALSE(picker.showsAppliances());
        // Shortcuts count their case; a letter no table has does nothing.
        typeLetter(picker, u"k"_s);
        typeLetter(picker, u"x"_s);
        EXPECT_FALSE(picker.showsAppliances());
        EXPECT_TRUE(picker.isVisible());
        typeLetter(picker, u"K"_s);
        EXPECT_TRUE(picker.showsAppliances());
        // Back to the tables, then the editor is asked for.
        key(picker, Qt::Key_Escape);
        EXPECT_FALSE(picker.showsAppliances());
        EXPECT_EQ(picker.windowTitle(), u"Předvolby - Tabulky"_s);
        dialogs().expectModal(u"Form4mistS"_s, [](QDialog &) { return int(mrCancel); });
        picker.nxbNastaveni->click();
    });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(appliances().visibleRow(0).text(u"PopisSpotrebice"_s), QString());
}

TEST_F(PresetTablesTest, EveryTableIsCountedHoweverManyThereAre)
{
    TForm4mist *page = openRoomWithAppliance();
    ASSERT_NE(page, nullptr);
    for (int n = 1; n <= 301; ++n)
        addTable(u"T%1"_s.arg(n), QString(), { { QString(), u"spotřebič"_s, QString() } });
    addTable(u"Bez spotřebičů"_s, QString(), {});
    page->tablePicker()->PrepareTablePicker();
    EXPECT_EQ(page->tablePicker()->countText(300), u"1"_s);
    EXPECT_EQ(page->tablePicker()->countText(301), u"0"_s);
    // A long list stays on the screen.
    EXPECT_LT(page->tablePicker()->nxdbMist1->height(), page->tablePicker()->screen()->availableGeometry().height());
}

TEST_F(PresetTablesTest, EnterIntoAnEmptyDescriptionOpensThePickerOnlyWhenThereIsSomethingToPick)
{
    TForm4mist *page = openRoomWithAppliance();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->autoTab());
    DataGrid &grid = *page->nxdbMist2;
    // No preset table, as on a new installation, or only an empty one, as the editor leaves it
    // when it is closed at once: no window, the description list drops down as without AutoTab.
    for (const bool emptyTable : { false, true }) {
        SCOPED_TRACE(emptyTable);
        if (emptyTable)
            addTable(u"Nová"_s, u"n"_s, {});
        grid.cancelEditing();
        grid.setFocus();
        grid.selectCell(0, TForm4mist::ColPocet);
        // The script fails the test on the picker, which it was not told about.
        press(Qt::Key_Return);
        dialogs().verifyAllConsumed();
        QComboBox *list = openCombo(grid);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectName(), u"nxcbSpotreb"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }, 1000));
        list->hidePopup();
        grid.cancelEditing();
    }

    // A table with preset appliances: the picker comes.
    addTable(u"Kancelář"_s, u"k"_s, { { { u"z"_s, u"zásuvka"_s, {} } } });
    grid.setFocus();
    grid.selectCell(0, TForm4mist::ColPocet);
    dialogs().expectModal(u"Form4mistA"_s, [](QDialog &) { return int(mrCancel); });
    press(Qt::Key_Return);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(focusName(), u"nxdbMist2"_s);
}

TEST_F(PresetTablesTest, TheEditorMakesTablesAndPresetsAndKeepsTheSwitch)
{
    TForm4mist *page = openRoomWithAppliance();
    ASSERT_NE(page, nullptr);
    dialogs().expectModal(u"Form4mistS"_s, [&](QDialog &dialog) {
        auto &editor = static_cast<TForm4mistS &>(dialog);
        QApplication::processEvents();
        EXPECT_EQ(editor.windowTitle(), u"xw Tessora"_s);
        EXPECT_FALSE(page->isVisible());
        // The empty list got its first table, whose empty name has the focus.
        EXPECT_EQ(FormDB->cdsMist1x->RecordCount(), 1);
        EXPECT_EQ(FormDB->cdsMist1x->FieldByName(u"MernaJednotka"_s).asString(), u"Ohm"_s);
        EXPECT_EQ(focusName(), u"dbeNazevProstoru"_s);
        EXPECT_TRUE(editor.cbAutoTab->isChecked());

        // A second letter typed into the shortcut takes the place of the first.
        editor.dbeZkratka->setFocus();
        type(u"a"_s);
        type(u"b"_s);
        EXPECT_EQ(FormDB->cdsMist1x->FieldByName(u"Zkratka"_s).asString(), u"b"_s);
        press(Qt::Key_Return);
        EXPECT_EQ(focusName(), u"dbeNazevProstoru"_s);
        type(u"Dílna"_s);
        EXPECT_EQ(FormDB->cdsMist1x->FieldByName(u"NazevProstoru"_s).asString(), u"Dílna"_s);
        // Enter with no preset yet adds one, its shortcut cell selected.
        press(Qt::Key_Return);
        ClientDataSet &presets = *FormDB->cdsMist2x;
        EXPECT_EQ(presets.RecordCount(), 1);
        if (presets.IsEmpty())
            return int(mrCancel);
        EXPECT_EQ(presets.visibleRow(0).text(u"Nx"_s), u"1"_s);
        EXPECT_EQ(presets.visibleRow(0).text(u"PocetSpotrebicu"_s), u"1"_s);
        EXPECT_EQ(presets.visibleRow(0).text(u"Zavada"_s), u"0"_s);
        EXPECT_EQ(selected(*editor.nxdbMist2), (GridCell { 0, TForm4mistS::ColZkratka }));
        EXPECT_EQ(focusName(), u"nxdbMist2"_s);
        // The category keys work as on the rooms page.
        editor.nxdbMist2->selectCell(0, TForm4mistS::ColKategorie);
        press(Qt::Key_M);
        EXPECT_EQ(presets.visibleRow(0).text(u"Kategorie"_s), u"motorová"_s);
        // Another letter drops the category list down, drawn in the edit colour.
        editor.nxdbMist2->selectCell(0, TForm4mistS::ColKategorie);
        press(Qt::Key_A);
        if (QComboBox *box = openCombo(*editor.nxdbMist2)) {
            EXPECT_EQ(droppedListColour(*box), EditColor());
            editor.nxdbMist2->cancelEditing();
        } else {
            ADD_FAILURE() << "no category list";
        }
        // A copy of the table brings its preset along.
        editor.nxbMist1Copy->click();
        EXPECT_EQ(FormDB->cdsMist1x->RecordCount(), 2);
        EXPECT_EQ(presets.RecordCount(), 1);
        editor.nxbMist1Del->click();
        EXPECT_EQ(FormDB->cdsMist1x->RecordCount(), 1);

        dialogs().expectMessage(u"Automatické zobrazování tabulek je nyní vypnuté."_s, mrOk);
        editor.cbAutoTab->click();
        editor.nxbSetStop->click();
        return int(DialogScript::UseDialogResult);
    });
    QTest::mousePress(page->nxbMagic, Qt::RightButton);
    QApplication::processEvents();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->autoTab());
    EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadString(u"eMist"_s, u"AutoTab"_s, u"(none)"_s), u"0"_s);

    // The tables belong to the installation: they come back with the next job opened.
    closeToJobList();
    openJob(1);
    FormDB->cdsMist1x->setFiltered(false);
    EXPECT_EQ(column(*FormDB->cdsMist1x, u"NazevProstoru"_s), QStringList { u"Dílna"_s });
}

TEST(PresetTableRules, PickerGridsGrowByOneRowHeightAndAPixelARow)
{
    EXPECT_EQ(PickerGridHeight(0, 18, 20), 22);
    EXPECT_EQ(PickerGridHeight(3, 18, 20), 79);
}

} // namespace
