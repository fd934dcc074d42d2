#include "core/DataLayout.h"
#include "core/FormEodb.h"
#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/FormMain.h"
#include "core/Technician.h"
#include "core/TechnicianEditors.h"
#include "platform/PropertyList.h"

#include "editor/TablePageFixture.h"
#include "support/DesktopInput.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The technician, instrument and customer editors filled in with real keys through the X server,
// the fields one after another with Enter, as in the program's other forms.

namespace {

class TechnicianEditorsDesktopTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        startProgram();
    }

    void TearDown() override
    {
        WaitForStartedXdotool();
        TablePageTest::TearDown();
    }

    static void showActive(QWidget &window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        (void)QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 2000);
        QTest::qWait(200);
    }

    // Each text typed and Enter pressed after it.
    static void typeWithEnter(const QStringList &texts)
    {
        for (const QString &text : texts) {
            TypeOnDisplay(text, 60);
            PressKeysOnDisplay({ u"Return"_s });
            QTest::qWait(150);
        }
    }

    // A field of the saved table's row where the key field holds the key (the first row without one).
    static QString saved(const QString &path, const QString &field, const QString &keyField = {},
        const QString &key = {})
    {
        ClientDataSet table;
        if (table.LoadFromFile(path).status != ClientDataSet::LoadResult::Loaded || table.IsEmpty())
            return u"(no table)"_s;
        if (keyField.isEmpty())
            table.First();
        else if (!table.Locate(keyField, key))
            return u"(no row)"_s;
        return table.FieldByName(field).asString();
    }
};

} // namespace

// The instrument's name, serial number and calibration date typed into its row, each ended by
// Enter, are all stored.
TEST_F(TechnicianEditorsDesktopTest, EnterWalksTheInstrumentsRowAndEveryValueIsStored)
{
    ClientDataSet &instruments = *mainWindow().cdsMerPrist;
    {
        TFormEprist editor(&instruments, &mainWindow());
        showActive(editor);
        DataGrid &grid = *editor.nxdbgMerPrist;
        const int row = 0;
        ASSERT_EQ(instruments.visibleRow(row).text(u"Kod"_s), u"Izol"_s);
        const QModelIndex name = grid.model()->index(row, grid.columnIndex(u"Nazev"_s));
        ClickOnDisplay(*grid.viewport(), grid.visualRect(name).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == name; }, 2000));
        typeWithEnter({ u"Revex 2051"_s, u"12345"_s, u"01.02.2026"_s });
        // On the note, the next field.
        EXPECT_EQ(grid.currentCell().column, grid.columnIndex(u"Poznamka"_s));
        ClickOnDisplay(*editor.nxbSave);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
    }
    StoreEditedInstruments(instruments);
    const QString file = InstrumentsFilePath();
    EXPECT_EQ(saved(file, u"Nazev"_s, u"Kod"_s, u"Izol"_s), u"Revex 2051"_s);
    EXPECT_EQ(saved(file, u"VyrCislo"_s, u"Kod"_s, u"Izol"_s), u"12345"_s);
    EXPECT_EQ(saved(file, u"DatKalibrace"_s, u"Kod"_s, u"Izol"_s), u"01.02.2026"_s);
    EXPECT_EQ(saved(file, u"Poznamka"_s, u"Kod"_s, u"Izol"_s), QString());
}

// The technician's fields typed one after another with Enter, on over the group rows, are all
// stored.
TEST_F(TechnicianEditorsDesktopTest, EnterWalksTheTechniciansFieldsAcrossTheirGroupsAndEveryValueIsStored)
{
    ClientDataSet &technicians = *mainWindow().cdsTechnici;
    {
        TFormEtechnik editor(&technicians, &mainWindow());
        showActive(editor);
        ASSERT_EQ(editor.ndbiTechnik->selectedItemName(), u"Jmeno"_s);
        // The firm ends its group: Enter goes on over the address group's row to the street.
        typeWithEnter({ u"Jan Novak"_s, u"Elektro Novak"_s, u"Hlavni 5"_s });
        EXPECT_EQ(editor.ndbiTechnik->selectedItemName(), u"Mesto"_s);
        ClickOnDisplay(*editor.nxbSave);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
    }
    StoreEditedTechnician(technicians);
    const QString file = TechnicianFilePath();
    EXPECT_EQ(saved(file, u"Jmeno"_s), u"Jan Novak"_s);
    EXPECT_EQ(saved(file, u"Firma"_s), u"Elektro Novak"_s);
    EXPECT_EQ(saved(file, u"Ulice"_s), u"Hlavni 5"_s);
    EXPECT_EQ(saved(file, u"Mesto"_s), QString());
}

// The customer's fields typed one after another with Enter, on over the group rows, are all
// stored; the item after the last one typed keeps what it held.
TEST_F(TechnicianEditorsDesktopTest, EnterWalksTheCustomersFieldsAcrossTheirGroupsAndEveryValueIsStored)
{
    // One customer, as "Nový" leaves it.
    ClientDataSet &customers = *mainWindow().cdsOdber;
    ASSERT_TRUE(customers.IsEmpty());
    customers.Append();
    customers.FieldByName(u"Firma"_s).setAsString(u"Škola"_s);
    customers.Post();
    {
        // As "Opravit" opens it: on the customer, its name selected.
        TFormEodb editor(&customers, &mainWindow());
        editor.selectItem(u"Název firmy"_s);
        showActive(editor);
        PropertyList &items = *editor.ndbiOdber;
        ASSERT_EQ(items.selectedItemName(), u"Firma"_s);
        const auto editing = [&] {
            const auto *edit = items.viewport()->findChild<QLineEdit *>();
            return edit && edit->isVisible() && edit->hasFocus();
        };
        // A click on the selected name's value edits it.
        QTreeWidgetItem &name = *items.item(u"Firma"_s);
        const QPoint value(items.columnViewportPosition(PropertyList::ValueColumn)
                + items.columnWidth(PropertyList::ValueColumn) / 3,
            items.visualItemRect(&name).center().y());
        ClickOnDisplay(*items.viewport(), value);
        if (!QTest::qWaitFor(editing, 300)) {
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
            ClickOnDisplay(*items.viewport(), value);
        }
        ASSERT_TRUE(QTest::qWaitFor(editing, 2000)) << "the name opened no editor";
        // The note ends the first group: Enter goes on over the address group's row.
        typeWithEnter({ u"Stavby Jih"_s, u"pobocka Tabor"_s, u"Nadrazni 12"_s, u"Tabor"_s });
        EXPECT_EQ(items.selectedItemName(), u"PSC"_s);
        ClickOnDisplay(*editor.nxbSave);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
    }
    ASSERT_TRUE(mainWindow().SaveJobLists());
    const QString file = dataPath(DataLayout::CustomersFile);
    EXPECT_EQ(saved(file, u"Firma"_s), u"Stavby Jih"_s);
    EXPECT_EQ(saved(file, u"FirmaPoznamka"_s), u"pobocka Tabor"_s);
    EXPECT_EQ(saved(file, u"Ulice"_s), u"Nadrazni 12"_s);
    EXPECT_EQ(saved(file, u"Mesto"_s), u"Tabor"_s);
    EXPECT_EQ(saved(file, u"PSC"_s), QString());
}
