/*
 * Drives several small windows through their own widgets: the customer editor and search, the
 * introduction window, and the technician and instrument editors. It then checks the tables,
 * settings and files they leave behind. A test that opens a modal window first queues a script
 * with dialogs().expectModal, and messages or file choices are queued before the action that
 * raises them. The script runs while the window is open and ends by naming the result to close
 * with. Window and test work on the same ClientDataSet, so edits show at once; what reached the
 * disk is checked by loading the file into a fresh table.
 */
#include "core/AppGlobals.h"
#include "core/FormEodb.h"
#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/FormFindOdb.h"
#include "core/FormTip.h"
#include "core/JobLists.h"
#include "core/Technician.h"
#include "core/TechnicianEditors.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"
#include "platform/PropertyList.h"
#include "platform/PositionLabel.h"
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The result is in viewport coordinates, so mouse events built from it must go to grid.viewport(),
// not to the grid itself.
QPoint cellCenter(const DataGrid &grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

// Rows count from 0 in the visible order, while RecNo counts from 1. The ASSERT inside ends only
// this helper, so after a failure the calling test carries on without the click.
void clickCell(DataGrid &grid, int row, const QString &columnName, Qt::MouseButton button = Qt::LeftButton)
{
    const int column = grid.columnIndex(columnName);
    // Scroll before measuring: the rectangle of a cell depends on the scroll position, and a point
    // outside the viewport would hit no cell.
    grid.scrollTo(grid.model()->index(row, column));
    const QPoint center = cellCenter(grid, row, column);
    ASSERT_TRUE(grid.viewport()->rect().contains(center)) << "cell out of view";
    QTest::mouseClick(grid.viewport(), button, {}, center);
}

// Reads the visible rows only, in their current order, so an active filter or index shows in the
// result. The search tests rely on this to see what the typed text leaves listed.
QStringList columnTexts(const ClientDataSet &table, const QString &field)
{
    QStringList texts;
    for (int i = 0; i < table.visibleCount(); ++i)
        texts << table.visibleRow(i).text(field);
    return texts;
}

// ---- Customer editor and customer search

class CustomerWindowsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        DefineCustomerFields(customers);
        customers.CreateDataSet();
        // addCustomer never sets this number, yet the search tests expect the firms in the order
        // they were added.
        customers.setIndexFieldNames(u"CisloOdberatele"_s);
    }

    // Leaves the new record current. The editor tests depend on that, since the editor works on
    // whichever customer the table stands on.
    void addCustomer(const QString &firm, const QString &note = {})
    {
        customers.Append();
        customers.FieldByName(u"Firma"_s).setAsString(firm);
        customers.FieldByName(u"FirmaPoznamka"_s).setAsString(note);
        customers.FieldByName(u"PocetAkci"_s).setAsInteger(0);
        customers.Post();
    }

    QString currentFirm() { return customers.FieldByName(u"Firma"_s).asString(); }

    ClientDataSet customers;
};

TEST_F(CustomerWindowsTest, EditorRefusesAnEmptyCompanyNameAndStaysOpen)
{
    // A name of blanks alone counts as empty; the close box and Esc are held to the same rule.
    for (const QString &name : { QString(), u"   "_s }) {
        SCOPED_TRACE(name.toStdString());
        // Each pass starts from an empty table, so the one customer with the bad name is the
        // current record.
        customers.EmptyDataSet();
        addCustomer(name);
        TFormEodb editor(&customers, nullptr);
        // selectItem takes the caption shown to the user, while selectedItemName gives the field
        // name. Starting on the note makes the later check meaningful: if Firma is selected after
        // the refused save, the editor itself moved there.
        editor.selectItem(u"Poznámka"_s);
        EXPECT_EQ(editor.ndbiOdber->selectedItemName(), u"FirmaPoznamka"_s);

        dialogs().expectModal(u"FormEodb"_s, [this](QDialog &dialog) {
            auto &form = static_cast<TFormEodb &>(dialog);
            // Queued before the click, because the message appears while click() is still running.
            dialogs().expectMessage(u"Název firmy musí být vyplněný."_s, mrOk);
            form.nxbSave->click();
            EXPECT_EQ(form.result(), mrNone);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ndbiOdber->selectedItemName(), u"Firma"_s);
            EXPECT_NE(form.ndbiOdber->indexWidget(form.ndbiOdber->currentIndex()), nullptr); // in editing

            dialogs().expectMessage(u"Název firmy musí být vyplněný."_s, mrOk);
            // QDialog routes both Esc and the close box through reject(), so this one call covers
            // the two of them.
            form.reject();
            EXPECT_EQ(form.result(), mrNone);

            // With a real name in place the same save button must now close the window, which
            // shows that the earlier refusals left the editor usable.
            form.ndbiOdber->setValue(u"Firma"_s, u"Elektro Novák"_s);
            form.nxbSave->click();
            // Hands back the result the form set itself, so the mrOk checked below comes from the
            // save button and not from the script.
            return DialogScript::UseDialogResult;
        });
        EXPECT_EQ(ShowModal(editor), mrOk);
        EXPECT_EQ(currentFirm(), u"Elektro Novák"_s);
        EXPECT_EQ(dialogs().shownMessages().last().caption, u"Varování"_s);
    }
}

// No save button is pressed here: setValue alone must reach the current record. That record is the
// second customer, because it was added last.
TEST_F(CustomerWindowsTest, EditorWritesTheFieldsOfTheSelectedCustomer)
{
    addCustomer(u"První"_s);
    addCustomer(u"Druhá"_s, u"sklad"_s);
    TFormEodb editor(&customers, nullptr);
    editor.selectItem(u"Název firmy"_s);
    EXPECT_EQ(editor.ndbiOdber->selectedItemName(), u"Firma"_s);
    EXPECT_EQ(editor.ndbiOdber->value(u"FirmaPoznamka"_s), u"sklad"_s);
    // The note of the basic data and the note of the others are two fields.
    editor.ndbiOdber->setValue(u"Poznamka"_s, u"platí převodem"_s);
    editor.ndbiOdber->setValue(u"PSC"_s, u"602 00"_s);
    EXPECT_EQ(customers.FieldByName(u"Poznamka"_s).asString(), u"platí převodem"_s);
    EXPECT_EQ(customers.FieldByName(u"FirmaPoznamka"_s).asString(), u"sklad"_s);
    EXPECT_EQ(customers.FieldByName(u"PSC"_s).asString(), u"602 00"_s);
    // Six characters are just enough for a postcode written with its space, such as "602 00".
    EXPECT_EQ(editor.ndbiOdber->maxLength(u"PSC"_s), 6);
}

class CustomerSearchTest : public CustomerWindowsTest
{
protected:
    void SetUp() override
    {
        CustomerWindowsTest::SetUp();
        // The rows hold characters that a filter could take for syntax: quotes, a percent sign and
        // an underscore. Elektro_Praha and ElektroXPraha differ only at the underscore, so a
        // search that treated it as a wildcard would list both. Pekárna and Šťastný carry their
        // special characters in the note too, which shows that the note is searched as well.
        addCustomer(u"Novák 'a' syn"_s);
        addCustomer(u"100% Elektro"_s);
        addCustomer(u"Elektro_Praha"_s);
        addCustomer(u"ElektroXPraha"_s);
        addCustomer(u"Pekárna"_s, u"sklad 50%"_s);
        addCustomer(u"Šťastný"_s, u"ČÍSLO 'B'"_s);
        customers.First();
    }

    // The Base role of the palette is the background of a line edit, where the window signals how
    // many customers match.
    static QColor editColor(const TFormFindOdb &form) { return form.eHledat->palette().color(QPalette::Base); }
};

TEST_F(CustomerSearchTest, TypedTextMatchesLiterallyInNameOrNote)
{
    struct Case
    {
        QString text;
        QStringList firms;
    };
    // Matching ignores case, also for accented letters: "číslo 'b" finds the note "ČÍSLO 'B'".
    // "0%" finds "100% Elektro" by name and Pekárna by its note "sklad 50%". "%%" finds nothing,
    // as no row has two percent signs side by side, and the quoted OR text is looked up as plain
    // characters.
    const std::vector<Case> cases = {
        { u""_s,
            { u"Novák 'a' syn"_s, u"100% Elektro"_s, u"Elektro_Praha"_s, u"ElektroXPraha"_s, u"Pekárna"_s,
                u"Šťastný"_s } },
        { u"'"_s, { u"Novák 'a' syn"_s, u"Šťastný"_s } },
        { u"'a'"_s, { u"Novák 'a' syn"_s } },
        { u"%"_s, { u"100% Elektro"_s, u"Pekárna"_s } },
        { u"0%"_s, { u"100% Elektro"_s, u"Pekárna"_s } },
        { u"_"_s, { u"Elektro_Praha"_s } },
        { u"o_p"_s, { u"Elektro_Praha"_s } },
        { u"ELEKTRO"_s, { u"100% Elektro"_s, u"Elektro_Praha"_s, u"ElektroXPraha"_s } },
        { u"číslo 'b"_s, { u"Šťastný"_s } },
        { u"šťast"_s, { u"Šťastný"_s } },
        { u"' OR '1'='1"_s, {} },
        { u"%%"_s, {} },
    };
    TFormFindOdb search(&customers, nullptr);
    dialogs().expectModal(u"FormFindOdb"_s, [&](QDialog &) {
        EXPECT_TRUE(customers.filtered());
        // The cases run in one open window, so each text replaces the previous one and the filter
        // must also widen again, for example from one firm to three.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            search.eHledat->setText(c.text);
            EXPECT_EQ(columnTexts(customers, u"Firma"_s), c.firms);
            // Pale red for no match, pale green for exactly one, white for several.
            const QColor expected = c.firms.isEmpty() ? QColor(255, 240, 240)
                : c.firms.size() == 1                 ? QColor(240, 255, 240)
                                                      : QColor(Qt::white);
            EXPECT_EQ(editColor(search), expected);
            EXPECT_EQ(search.nxbNastavit->isEnabled(), !c.firms.isEmpty());
            // Position and count: "ELEKTRO" gives "1/3", the empty text "1/6" and no match "0/0".
            // The 1 means that the first listed row is current after a change of text.
            EXPECT_EQ(search.pPozPoc->text(), u"%1/%2"_s.arg(c.firms.isEmpty() ? 0 : 1).arg(c.firms.size()));
        }
        return int(mrCancel);
    });
    ShowModal(search);
}

// Enter needs at least one listed customer, not exactly one: it does nothing on an empty list, but
// with two matches it takes the current row.
TEST_F(CustomerSearchTest, EnterTakesACustomerOnlyWhenOneIsListed)
{
    // Held in an optional so that reset() can destroy the window at a chosen point; the checks
    // after it concern what the destroyed window leaves in the table.
    std::optional<TFormFindOdb> search(std::in_place, &customers, nullptr);
    dialogs().expectModal(u"FormFindOdb"_s, [&](QDialog &dialog) {
        search->eHledat->setText(u"nic takového"_s);
        QTest::keyClick(search->eHledat, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), mrNone);
        search->nxbNastavit->click(); // disabled: nothing
        EXPECT_EQ(dialog.result(), mrNone);

        // Lists Elektro_Praha and then ElektroXPraha. The arrow keys go to the text field and
        // still move the table's current record, so the user need not leave the field.
        search->eHledat->setText(u"praha"_s);
        QTest::keyClick(search->eHledat, Qt::Key_Down);
        EXPECT_EQ(currentFirm(), u"ElektroXPraha"_s);
        QTest::keyClick(search->eHledat, Qt::Key_Up);
        EXPECT_EQ(currentFirm(), u"Elektro_Praha"_s);
        QTest::keyClick(search->eHledat, Qt::Key_Down);
        QTest::keyClick(search->eHledat, Qt::Key_Return);
        return DialogScript::UseDialogResult;
    });
    EXPECT_EQ(ShowModal(*search), mrOk);
    search.reset();
    // The filter goes with the window; the customer taken stays selected.
    EXPECT_FALSE(customers.filtered());
    EXPECT_FALSE(customers.hasFilter());
    EXPECT_EQ(customers.RecordCount(), 6);
    EXPECT_EQ(currentFirm(), u"ElektroXPraha"_s);
}

TEST_F(CustomerSearchTest, DoubleClickTakesTheCustomerUnderTheMouse)
{
    std::optional<TFormFindOdb> search(std::in_place, &customers, nullptr);
    dialogs().expectModal(u"FormFindOdb"_s, [&](QDialog &) {
        search->eHledat->setText(u"%"_s);
        // With "%" typed, row 0 is "100% Elektro" and row 1 is Pekárna. The double click must
        // therefore move to the row under the mouse first; taking the row that was current would
        // give the wrong firm.
        QTest::mouseDClick(search->nxdbgOdber->viewport(), Qt::LeftButton, {}, cellCenter(*search->nxdbgOdber, 1, 0));
        return DialogScript::UseDialogResult;
    });
    EXPECT_EQ(ShowModal(*search), mrOk);
    search.reset();
    EXPECT_EQ(currentFirm(), u"Pekárna"_s);
}

TEST_F(CustomerSearchTest, CancelLeavesTheTableAsItWas)
{
    customers.Locate(u"Firma"_s, u"Pekárna"_s);
    // Taken before any search opens and used again after each pass, so it has to stay valid while
    // filters come and go.
    const ClientDataSet::Bookmark remembered = customers.GetBookmark();
    // The two ways out, the back button and Esc, must behave alike.
    for (const auto &close :
        std::vector<std::function<void(TFormFindOdb &)>> { [](TFormFindOdb &form) { form.nxbZpet->click(); },
            [](TFormFindOdb &form) { QTest::keyClick(form.eHledat, Qt::Key_Escape); } }) {
        std::optional<TFormFindOdb> search(std::in_place, &customers, nullptr);
        dialogs().expectModal(u"FormFindOdb"_s, [&](QDialog &) {
            search->eHledat->setText(u"elektro"_s);
            // Moves the current record on purpose, so that going back to the bookmark below has
            // something to undo.
            QTest::keyClick(search->eHledat, Qt::Key_Down);
            close(*search);
            return DialogScript::UseDialogResult;
        });
        EXPECT_EQ(ShowModal(*search), mrCancel);
        search.reset();
        EXPECT_FALSE(customers.filtered());
        EXPECT_EQ(customers.RecordCount(), 6);
        // The opener puts its remembered customer back, as the main window does.
        ASSERT_TRUE(customers.GotoBookmark(remembered));
        EXPECT_EQ(currentFirm(), u"Pekárna"_s);
    }
    EXPECT_EQ(columnTexts(customers, u"Firma"_s).size(), 6);
}

// ---- Introduction window

class TipWindowTest : public TessoraTest
{
protected:
    static QStringList names(const TFormTip &tip) { return columnTexts(*tip.cdsProstory, u"Nazev"_s); }
};

TEST_F(TipWindowTest, SampleTableCopiesRowsWithTheCopyIcon)
{
    TFormTip tip(nullptr);
    EXPECT_EQ(names(tip), (QStringList { u"Prostor 1"_s, u"Prostor 2"_s, u"Prostor 3"_s, u"Prostor 4"_s }));
    // The Sort keys are compared as text: they must rise with the row order and differ from one
    // another.
    const QStringList keys = columnTexts(*tip.cdsProstory, u"Sort"_s);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 4);

    dialogs().expectModal(u"FormTip"_s, [&tip](QDialog &dialog) {
        DataGrid &grid = *tip.nxdbgProstory;
        // The left button puts the copy at the end: copying row 1 (Prostor 2) makes it the fifth
        // record, and the copy becomes current.
        clickCell(grid, 1, u"TlacitkoCopy"_s, Qt::LeftButton);
        EXPECT_EQ(names(tip),
            (QStringList { u"Prostor 1"_s, u"Prostor 2"_s, u"Prostor 3"_s, u"Prostor 4"_s, u"Prostor 2"_s }));
        EXPECT_EQ(tip.cdsProstory->RecNo(), 5);
        // The right button puts the copy directly below its source: Prostor 1 is record 1, so its
        // copy becomes record 2 and the rest move down.
        clickCell(grid, 0, u"TlacitkoCopy"_s, Qt::RightButton);
        EXPECT_EQ(names(tip),
            (QStringList {
                u"Prostor 1"_s, u"Prostor 1"_s, u"Prostor 2"_s, u"Prostor 3"_s, u"Prostor 4"_s, u"Prostor 2"_s }));
        EXPECT_EQ(tip.cdsProstory->RecNo(), 2);
        // A click on the name only selects.
        clickCell(grid, 3, u"Nazev"_s, Qt::LeftButton);
        EXPECT_EQ(tip.cdsProstory->RecordCount(), 6);
        // Grid row 3 is record 4, as RecNo counts from 1.
        EXPECT_EQ(tip.cdsProstory->RecNo(), 4);

        tip.nxbPokracovat->click();
        EXPECT_EQ(dialog.result(), mrOk);
        return DialogScript::UseDialogResult;
    });
    EXPECT_EQ(ShowModal(tip), mrOk);
    // The copies are new rows with keys of their own.
    const QStringList copiedKeys = columnTexts(*tip.cdsProstory, u"Sort"_s);
    EXPECT_EQ(QSet<QString>(copiedKeys.begin(), copiedKeys.end()).size(), 6);
    // Closing with the continue button must not write the sample table to the data directory.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + u"/Prostory.xw"_s));
}

TEST_F(TipWindowTest, MoveButtonsMoveTheSelectedRow)
{
    struct Case
    {
        int row; // 1-based
        int tag;
        QString order;
    };
    // The order is given by the last digit of each name, starting from 1234. Tag 1 moves to the
    // top, 2 one up, 3 one down and 4 to the bottom: row 3 with tag 1 gives 3124, row 2 with tag 4
    // gives 1342. The last four cases push a row past an end and must change nothing.
    const std::vector<Case> cases = {
        { 3, 1, u"3124"_s },
        { 3, 2, u"1324"_s },
        { 3, 3, u"1243"_s },
        { 2, 4, u"1342"_s },
        { 1, 1, u"1234"_s },
        { 1, 2, u"1234"_s },
        { 4, 3, u"1234"_s },
        { 4, 4, u"1234"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " tag " << c.tag);
        // A new window for each case, so that the sample rows start in order again.
        TFormTip tip(nullptr);
        tip.cdsProstory->setRecNo(c.row);
        // Tags count from 1, the button array from 0.
        tip.nxbMove[c.tag - 1]->click();
        QString order;
        for (const QString &name : names(tip))
            order += name.back();
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(TipWindowTest, DoubleClickOnAMoveButtonMovesTwice)
{
    TFormTip tip(nullptr);
    tip.show();
    // Starting from the last row, two moves up give record 2. If the second press were swallowed,
    // the row would stop at record 3.
    tip.cdsProstory->setRecNo(4);
    // What the window system delivers for a double click: press, release, double click, release.
    QPushButton *up = tip.nxbMove[1];
    const QPoint center = up->rect().center();
    QTest::mouseClick(up, Qt::LeftButton, {}, center);
    // By default Qt handles a double click on a widget as another press, so the release that
    // follows completes a second click on the button.
    QMouseEvent doubleClick(
        QEvent::MouseButtonDblClick, center, up->mapToGlobal(center), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(up, &doubleClick);
    QTest::mouseRelease(up, Qt::LeftButton, {}, center);
    EXPECT_EQ(names(tip), (QStringList { u"Prostor 1"_s, u"Prostor 4"_s, u"Prostor 2"_s, u"Prostor 3"_s }));
    EXPECT_EQ(tip.cdsProstory->RecNo(), 2);
}

// ---- Technician and instruments

class TechnicianEditorsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        LoadTechnician(technicians);
        // The opener has to be visible first, or the checks that it hides behind the editor and
        // comes back would prove nothing.
        opener.show();
    }

    QString settingsPath() const { return dataPath(u"tessora.ini"_s); }
    // Opens the settings anew on each call, so a change made by the editor is seen. The default
    // "(none)" tells a missing entry from a stored one.
    QString stampExt() const { return IniFile(settingsPath()).ReadString(u"RAZITKO"_s, u"Ext"_s, u"(none)"_s); }

    QString writePicture(const QString &name, int width, int height, const char *format) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        // Source pictures go to the program directory, away from the data directory where the
        // editor keeps its own copy.
        const QString path = programDir() + u'/' + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Runs EditTechnician; `drive` works the editor, which then closes with the save button.
    void editTechnician(const std::function<void(TFormEtechnik &)> &drive, const QString &saveError = {})
    {
        dialogs().expectModal(u"FormEtechnik"_s, [this, drive](QDialog &dialog) {
            EXPECT_FALSE(opener.isVisible());
            auto &editor = static_cast<TFormEtechnik &>(dialog);
            drive(editor);
            editor.nxbSave->click();
            return DialogScript::UseDialogResult;
        });
        // Queued after the modal script because saving comes after the editor has closed; that is
        // also when a failed save is reported.
        if (!saveError.isEmpty())
            dialogs().expectMessage(saveError, mrOk);
        EditTechnician(technicians, &opener);
        // The opener must come back in either case, also when the save has failed.
        EXPECT_TRUE(opener.isVisible());
    }

    // A field of the technician as the file holds it.
    QVariant saved(const QString &field) const
    {
        // Loads into a table of its own: the shared technicians table would show edits even if
        // they had never been written.
        ClientDataSet table;
        DefineTechnicianFields(table);
        EXPECT_EQ(table.LoadFromFile(TechnicianFilePath()).status, ClientDataSet::LoadResult::Loaded);
        EXPECT_EQ(table.RecordCount(), 1);
        return table.IsEmpty() ? QVariant() : table.FieldByName(field).value();
    }

    ClientDataSet technicians;
    QWidget opener;
};

TEST_F(TechnicianEditorsTest, CertificationFollowsTheCheckBoxOnceSaved)
{
    editTechnician([](TFormEtechnik &editor) {
        EXPECT_EQ(editor.ndbiTechnik->selectedItemName(), u"Jmeno"_s);
        EXPECT_FALSE(editor.dbcbRT->isChecked());
        editor.dbcbRT->click();
        editor.ndbiTechnik->setValue(u"Jmeno"_s, u"Jan Novák"_s);
        // The role words change only once the editor is closed and the record saved.
        EXPECT_EQ(Globals.Roles.RoleTitle, u"Technik"_s);
    });
    EXPECT_EQ(Globals.Roles.RoleTitle, u"Revizní technik"_s);
    EXPECT_EQ(Globals.Roles.RoleTitleGenitive, u"revizního technika"_s);
    EXPECT_TRUE(Globals.Roles.TechnicianIsRT);
    EXPECT_EQ(saved(u"RT"_s), QVariant(true));
    EXPECT_EQ(saved(u"Jmeno"_s).toString(), u"Jan Novák"_s);

    // The second run starts from the record the first one saved, so the click now clears the check
    // box and the role words must turn back.
    editTechnician([](TFormEtechnik &editor) {
        EXPECT_TRUE(editor.dbcbRT->isChecked());
        editor.dbcbRT->click();
    });
    EXPECT_EQ(Globals.Roles.RoleTitle, u"Technik"_s);
    EXPECT_EQ(Globals.Roles.InspectionWordGenitive, u"zkoušky"_s);
    EXPECT_FALSE(saved(u"RT"_s).toBool());
}

TEST_F(TechnicianEditorsTest, AnEditLeftOpenIsPostedAndSaved)
{
    editTechnician([this](TFormEtechnik &) {
        // The record is left in edit state without Post, as when a user saves in the middle of
        // typing. The posting must then happen on the way out, or the city would be missing from
        // the file.
        technicians.Edit();
        technicians.FieldByName(u"Mesto"_s).setAsString(u"Brno"_s);
    });
    EXPECT_EQ(technicians.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(saved(u"Mesto"_s).toString(), u"Brno"_s);
}

TEST_F(TechnicianEditorsTest, AFailedSaveKeepsTheEditsAndTheFile)
{
    // Writes a good file first, so there is an older version to compare with after the failed
    // save.
    editTechnician([](TFormEtechnik &editor) { editor.ndbiTechnik->setValue(u"Jmeno"_s, u"Původní"_s); });
    // From here replacing the file fails until clear() is called, so the fault must be set only
    // after the good save.
    WriteFaults::failReplace();
    editTechnician(
        [](TFormEtechnik &editor) {
            editor.dbcbRT->click();
            editor.ndbiTechnik->setValue(u"Jmeno"_s, u"Nový"_s);
        },
        u"technici2.xw"_s);
    WriteFaults::clear();
    EXPECT_EQ(saved(u"Jmeno"_s).toString(), u"Původní"_s);
    EXPECT_EQ(technicians.FieldByName(u"Jmeno"_s).asString(), u"Nový"_s);
    // The role words follow the record in memory, not the file: the check box was switched on
    // during the edit whose save failed.
    EXPECT_EQ(Globals.Roles.RoleTitle, u"Revizní technik"_s);
}

TEST_F(TechnicianEditorsTest, NoRecordNoEditor)
{
    // A separate table without records. The editor must not open, and nothing may be written for
    // it either.
    ClientDataSet empty;
    DefineTechnicianFields(empty);
    empty.CreateDataSet();
    EditTechnician(empty, &opener);
    EXPECT_TRUE(dialogs().shownModals().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TechnicianFilePath()));
}

TEST_F(TechnicianEditorsTest, StampIsLoadedShownAndRemoved)
{
    const QString wide = writePicture(u"wide.jpg"_s, 100, 50, "JPG");
    const QString png = writePicture(u"stamp.png"_s, 60, 60, "PNG");
    editTechnician([&](TFormEtechnik &editor) {
        EXPECT_FALSE(editor.nxbRazDel->isEnabled());
        EXPECT_FALSE(editor.iRaz2->isVisible());

        dialogs().expectFile(wide);
        editor.nxbRazAdd->click();
        EXPECT_TRUE(editor.iRaz2->isVisible());
        EXPECT_TRUE(editor.nxbRazDel->isEnabled());
        // iRaz1 keeps the picture at its own size, while iRaz2 is the scaled view inside the
        // frame. At height 121 a 100 by 50 picture becomes 121 * 100 / 50 = 242 wide.
        EXPECT_EQ(editor.iRaz1->size(), QSize(100, 50));
        // As high as the frame inside its border, twice as wide, centred.
        EXPECT_EQ(editor.iRaz2->geometry(), QRect(43, 2, 242, 121));
        EXPECT_EQ(stampExt(), u".jpg"_s);
        EXPECT_TRUE(QFileInfo::exists(dataPath(u"x-Init/razitko.jpg"_s)));

        dialogs().expectFile(QString()); // the user cancels: nothing changes
        editor.nxbRazAdd->click();
        EXPECT_TRUE(editor.iRaz2->isVisible());

        editor.nxbRazDel->click();
        // Removing only marks the setting with ".del"; the picture file stays on disk, as the
        // check below confirms. The setting therefore decides whether a stamp is shown, not the
        // presence of a file.
        EXPECT_EQ(stampExt(), u".del"_s);
        EXPECT_FALSE(editor.iRaz2->isVisible());
        EXPECT_FALSE(editor.nxbRazDel->isEnabled());
        EXPECT_TRUE(QFileInfo::exists(dataPath(u"x-Init/razitko.jpg"_s)));

        dialogs().expectFile(png);
        editor.nxbRazAdd->click();
        EXPECT_EQ(stampExt(), u".png"_s);
        // A square picture fills the same height, so it is 121 by 121; its left edge moves from 43
        // to 103, which keeps the centre in place.
        EXPECT_EQ(editor.iRaz2->geometry(), QRect(103, 2, 121, 121));
    });
    // The next editor shows the stored stamp.
    editTechnician([](TFormEtechnik &editor) {
        EXPECT_TRUE(editor.iRaz2->isVisible());
        EXPECT_EQ(editor.iRaz1->size(), QSize(60, 60));
    });
}

TEST_F(TechnicianEditorsTest, AStampThatCannotBeReadChangesNothing)
{
    const QString good = writePicture(u"good.jpg"_s, 80, 40, "JPG");
    const QString broken = programDir() + u"/broken.jpg"_s;
    // Two different failures: this file has a picture's extension but no picture in it, while the
    // next holds valid JPEG data under an extension that is not accepted.
    writeFile(broken, "this is no picture");
    const QString unknownKind = programDir() + u"/stamp.txt"_s;
    writeFile(unknownKind, readFile(good));
    editTechnician([&](TFormEtechnik &editor) {
        dialogs().expectFile(good);
        editor.nxbRazAdd->click();
        // The bytes of the stored stamp, kept to show that a refused file does not overwrite the
        // good copy.
        const QByteArray stored = readFile(dataPath(u"x-Init/razitko.jpg"_s));
        for (const QString &path : { broken, unknownKind }) {
            SCOPED_TRACE(path.toStdString());
            dialogs().expectFile(path);
            dialogs().expectMessage(u"Razítko se bohužel nepodařilo načíst. Zkuste jiný formát."_s, mrOk);
            editor.nxbRazAdd->click();
            EXPECT_EQ(stampExt(), u".jpg"_s);
            EXPECT_EQ(readFile(dataPath(u"x-Init/razitko.jpg"_s)), stored);
            EXPECT_TRUE(editor.iRaz2->isVisible());
            EXPECT_EQ(editor.iRaz1->size(), QSize(80, 40));
        }
    });
    EXPECT_EQ(dialogs().shownMessages().last().caption, u"Informace"_s);

    // A stored stamp file spoilt since is reported as the editor is made, and nothing is shown.
    writeFile(dataPath(u"x-Init/razitko.jpg"_s), "spoilt");
    // Queued ahead of the modal script because the message comes while the editor is being made,
    // before it is shown.
    dialogs().expectMessage(u"Razítko se bohužel nepodařilo načíst."_s, mrOk);
    dialogs().expectModal(u"FormEtechnik"_s, [](QDialog &dialog) {
        auto &editor = static_cast<TFormEtechnik &>(dialog);
        EXPECT_FALSE(editor.iRaz2->isVisible());
        EXPECT_FALSE(editor.nxbRazDel->isEnabled());
        return int(mrOk);
    });
    EditTechnician(technicians, &opener);
}

class InstrumentEditorTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        LoadInstruments(instruments);
        // Only this row gets distinct data in the four fields that a copy carries, so a pasted row
        // is easy to recognise.
        instruments.Locate(u"Kod"_s, u"Izol"_s);
        instruments.Edit();
        instruments.FieldByName(u"Nazev"_s).setAsString(u"Metra PU 182"_s);
        instruments.FieldByName(u"VyrCislo"_s).setAsString(u"AB 1234"_s);
        instruments.FieldByName(u"DatKalibrace"_s).setAsString(u"3.2.2024"_s);
        instruments.FieldByName(u"Poznamka"_s).setAsString(u"zapůjčený"_s);
        instruments.Post();
        // Moves off the filled row, so a copy that used the current record instead of the clicked
        // one would be noticed.
        instruments.First();
    }

    // Gives the grid row for a code, or -1 if it is not listed. It is looked up at the moment of
    // use, so tests need not know the order of the rows.
    int rowOf(const QString &code) const
    {
        for (int i = 0; i < instruments.visibleCount(); ++i)
            if (instruments.visibleRow(i).text(u"Kod"_s) == code)
                return i;
        return -1;
    }

    QStringList rowTexts(const QString &code) const
    {
        const RowView row = instruments.visibleRow(rowOf(code));
        QStringList texts;
        // The order matters to callers: position 0 is the code, 1 to 4 describe the instrument
        // itself and are carried by a copy, and 5 to 7 belong to the kind of row and must survive
        // a paste.
        for (const QString &field : { u"Kod"_s, u"Nazev"_s, u"VyrCislo"_s, u"DatKalibrace"_s, u"Poznamka"_s, u"Sort"_s,
                 u"PopisPrn"_s, u"PopisScr"_s })
            texts << row.text(field);
        return texts;
    }

    // Runs EditInstruments with the editor driven by `drive`, closed with the save button.
    void editInstruments(const std::function<void(TFormEprist &)> &drive)
    {
        // No message is queued here: a script that clicks a copy or paste cell which reports
        // something queues that message itself.
        dialogs().expectModal(u"FormEprist"_s, [drive](QDialog &dialog) {
            auto &editor = static_cast<TFormEprist &>(dialog);
            drive(editor);
            editor.nxbSave->click();
            return DialogScript::UseDialogResult;
        });
        EditInstruments(instruments, &opener);
    }

    ClientDataSet instruments;
    QWidget opener;
};

TEST_F(InstrumentEditorTest, CopyThenPasteCarriesTheInstrumentNotTheKind)
{
    const QStringList protectionBefore = rowTexts(u"Ochr"_s);
    editInstruments([this](TFormEprist &editor) {
        DataGrid &grid = *editor.nxdbgMerPrist;
        dialogs().expectMessage(u"Okopírováno. Použijte tlačítko \"V\" pro vložení na jiný řádek."_s, mrOk);
        clickCell(grid, rowOf(u"Izol"_s), u"TlacitkoCopy"_s);
        // A click on a text cell neither copies nor pastes.
        clickCell(grid, rowOf(u"Ochr"_s), u"Nazev"_s);
        // One copy serves two pastes, so pasting must not use up what was copied. A successful
        // paste shows no message, which is why none is queued.
        clickCell(grid, rowOf(u"Ochr"_s), u"TlacitkoPaste"_s);
        clickCell(grid, rowOf(u"Dalsi15"_s), u"TlacitkoPaste"_s);
    });
    // Built from the old row with positions 1 to 4 replaced by those of Izol; the code, sort key
    // and both descriptions must stay as they were.
    QStringList expected = protectionBefore;
    for (int i = 1; i <= 4; ++i)
        expected[i] = rowTexts(u"Izol"_s)[i];
    EXPECT_EQ(rowTexts(u"Ochr"_s), expected);
    EXPECT_EQ(rowTexts(u"Dalsi15"_s).mid(1, 4), rowTexts(u"Izol"_s).mid(1, 4));
    EXPECT_EQ(rowTexts(u"Dalsi15"_s)[5], u"99"_s);

    // Saved once the editor has closed.
    ClientDataSet saved;
    DefineInstrumentFields(saved);
    ASSERT_TRUE(saved.LoadFromFile(InstrumentsFilePath()).ok());
    EXPECT_EQ(saved.Lookup(u"Kod"_s, u"Ochr"_s, u"VyrCislo"_s).toString(), u"AB 1234"_s);
    // Pasting fills rows that already exist, so it must not add records to the file.
    EXPECT_EQ(saved.RecordCount(), 20);
}

TEST_F(InstrumentEditorTest, PasteBeforeAnyCopyOnlyTellsHow)
{
    const QString message
        = u"Nejdříve použijte tlačítko \"K\"(opírovat) pro označení přístroje, který si přejete vložit."_s;
    const QStringList protectionBefore = rowTexts(u"Ochr"_s);
    editInstruments([&](TFormEprist &editor) {
        DataGrid &grid = *editor.nxdbgMerPrist;
        dialogs().expectMessage(message, mrOk);
        clickCell(grid, rowOf(u"Ochr"_s), u"TlacitkoPaste"_s);
        // A copy of an empty row leaves nothing to paste either.
        dialogs().expectMessage(u"Okopírováno."_s, mrOk);
        // This row has no instrument filled in. Its message is the short one, without the hint
        // about pasting, and the paste after it is answered as if nothing had been copied.
        clickCell(grid, rowOf(u"Dalsi2"_s), u"TlacitkoCopy"_s);
        dialogs().expectMessage(message, mrOk);
        clickCell(grid, rowOf(u"Ochr"_s), u"TlacitkoPaste"_s);
    });
    EXPECT_EQ(rowTexts(u"Ochr"_s), protectionBefore);
    EXPECT_EQ(dialogs().shownMessages().first().caption, u"Informace"_s);
}

TEST_F(InstrumentEditorTest, AnEditLeftOpenIsPostedAndSaved)
{
    editInstruments([this](TFormEprist &) {
        // The edit goes through the table rather than the grid and is never posted here, so
        // closing the editor has to post it before the file is written.
        instruments.Locate(u"Kod"_s, u"Zemni"_s);
        instruments.Edit();
        instruments.FieldByName(u"Nazev"_s).setAsString(u"Sonel MRU"_s);
    });
    EXPECT_EQ(instruments.state(), ClientDataSet::State::Browse);
    ClientDataSet saved;
    DefineInstrumentFields(saved);
    ASSERT_TRUE(saved.LoadFromFile(InstrumentsFilePath()).ok());
    EXPECT_EQ(saved.Lookup(u"Kod"_s, u"Zemni"_s, u"Nazev"_s).toString(), u"Sonel MRU"_s);
}

} // namespace
