// Rooms, items and measurements edited through the register window, driven as the technician
// drives it: buttons, keys, the copy icons, the card's boxes and the wide list's editors.

#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "editor/FormPrednas.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"
#include "register/Form9spAuto.h"
#include "register/RegisterEditing.h"
#include "register/RegisterTables.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "register/RegisterTestRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Values = RowValues;

// Every stored row of a table as field values, whatever the filter.
std::vector<Values> allRows(ClientDataSet &table, const QStringList &fields)
{
    std::vector<Values> rows;
    const bool filtered = table.filtered();
    table.setFiltered(false);
    for (int p = 0; p < table.visibleCount(); ++p) {
        Values values;
        for (const QString &field : fields)
            values[field] = table.visibleRow(p).value(field);
        rows.push_back(values);
    }
    table.setFiltered(filtered);
    return rows;
}

// The answer to the input dialog: the text typed (or nothing typed when cancelled).
std::function<int(QDialog &)> typeInto(const QString &text, int result = mrOk)
{
    return [text, result](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"eMain"_s)->setText(text);
        return result;
    };
}

// An appliance register, job 7: the office with a computer (two measurements), a defective kettle
// and a printer never measured; a store with a drill; a second room also named "Sklad", empty.
// Today is 1.6.2024.
class Form9SpNarEditingTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }

    void TearDown() override
    {
        m_window.reset();
        PresetEditor = nullptr;
        m_main.reset();
        FormMain = nullptr;
        TessoraTest::TearDown();
    }

    void writeRegister(int typAkce = 4)
    {
        ASSERT_TRUE(SetJobContext(typAkce, 7, u"Dílna"_s));
        job = RegisterJob::current();
        ClientDataSet rooms, items, measurements;
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        append(rooms, { { u"NazevMist"_s, u"Kancelář"_s }, { u"Spotrebicu"_s, 3 }, { u"Vadnych"_s, 1 } });
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } });
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 0 }, { u"Vadnych"_s, 0 } });
        const auto item = [&](qint64 room, const QString &name, int state, double last, double next, int ri2) {
            append(items,
                { { u"idMist"_s, room }, { u"Nazev"_s, name }, { u"Stav"_s, state }, { u"DatMerPosl"_s, last },
                    { u"DatMerPristi"_s, next }, { u"ri1"_s, 0 }, { u"ri2"_s, ri2 }, { u"TridaOchr"_s, u"I"_s },
                    { u"Skupina"_s, u"B"_s }, { u"DruhSpot"_s, u"přenosný"_s }, { u"Interval"_s, 6 },
                    { u"Napeti"_s, u"230"_s }, { u"InvCislo"_s, u"INV-%1"_s.arg(name) },
                    { u"VyrobniCislo"_s, u"SN-1"_s } });
        };
        item(1, u"počítač"_s, 1, day(2024, 5, 20), day(2024, 11, 20), 1);
        item(1, u"konvice"_s, 2, day(2024, 5, 25), day(2024, 11, 25), 0);
        item(1, u"tiskárna"_s, 1, day(2024, 1, 10), day(2024, 1, 10), 0);
        item(2, u"vrtačka"_s, 1, day(2024, 4, 22), day(2024, 10, 22), 1);
        const auto measurement = [&](qint64 itemId, double date, int state, int ri2, const QVariant &rpe) {
            append(measurements,
                { { u"idSpot"_s, itemId }, { u"DatMer"_s, date }, { u"DatPristi"_s, date + 180 }, { u"Stav"_s, state },
                    { u"ri1"_s, 0 }, { u"ri2"_s, ri2 }, { u"OdporOV"_s, rpe }, { u"Zjisteno"_s, u"bez závad"_s } });
        };
        measurement(1, day(2023, 11, 20), 1, 1, 0.30);
        measurement(1, day(2024, 5, 20), 1, 1, 0.25);
        measurement(2, day(2024, 5, 25), 2, 0, QVariant());
        measurement(4, day(2024, 4, 22), 1, 1, 0.10);
        const RegisterFiles files = job.files();
        ASSERT_TRUE(rooms.SaveToFile(files.rooms));
        ASSERT_TRUE(items.SaveToFile(files.items));
        ASSERT_TRUE(measurements.SaveToFile(files.measurements));
    }

    TForm9SpNar &open()
    {
        m_window.reset();
        m_window = std::make_unique<TForm9SpNar>();
        return *m_window;
    }
    void closeWindow() { m_window.reset(); }

    // A main window with one technician and one instrument, so new measurements carry a name.
    void openMainWindow()
    {
        WriteJobTables(dataDir(), { u"Dílna s.r.o."_s }, { JobRow { .name = u"jiná"_s, .type = 4 } });
        SkipIntroductionWindow(dataDir());
        const JobContext job = Globals.Job;
        m_main = std::make_unique<TFormMain>();
        FormMain = m_main.get();
        Globals.Job = job;
        ClientDataSet &technicians = *m_main->cdsTechnici;
        technicians.Edit();
        technicians.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
        technicians.Post();
        append(*m_main->cdsMerPrist,
            { { u"Kod"_s, u"Izol"_s }, { u"Nazev"_s, u"Revex 2051"_s }, { u"VyrCislo"_s, u"A-77"_s },
                { u"DatKalibrace"_s, u"12.3.2024"_s } });
    }

    // The room rows in their order: name, items, defective items.
    std::vector<std::tuple<QString, qint64, qint64>> rooms(TForm9SpNar &w)
    {
        std::vector<std::tuple<QString, qint64, qint64>> result;
        for (const Values &row : allRows(*w.cdsMist, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }))
            result.emplace_back(row.at(u"NazevMist"_s).toString(), row.at(u"Spotrebicu"_s).toLongLong(),
                row.at(u"Vadnych"_s).toLongLong());
        return result;
    }

    // Goes to the wide list and makes a column of the current item's row the current cell.
    void wideListCell(TForm9SpNar &w, const QString &column)
    {
        if (w.CardView)
            w.nxbSeznam->click();
        w.nxdbSpot->setCurrentIndex(
            w.nxdbSpot->model()->index(w.cdsSpot->currentPosition(), w.nxdbSpot->columnIndex(column)));
    }

    void clickCell(DataGrid *grid, int row, const QString &column, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = {})
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, grid->columnIndex(column)));
        QTest::mouseClick(grid->viewport(), button, modifiers, cell.center());
    }

    RegisterJob job;

private:
    std::unique_ptr<TForm9SpNar> m_window;
    std::unique_ptr<TFormMain> m_main;
};

// ---------------------------------------------------------------------------------------------
// Rooms

TEST_F(Form9SpNarEditingTest, AnEmptyRegisterAsksForItsFirstRoomWhenItIsActivated)
{
    ASSERT_TRUE(SetJobContext(4, 9, u"Nová"_s));
    TForm9SpNar &w = open();
    dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Nová místnost"_s);
        return typeInto(u"Dílna"_s)(dialog);
    });
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.cdsMist->IsEmpty(); }, 2000));
    dialogs().verifyAllConsumed();
    // The room comes with its first item and that item's first measurement.
    EXPECT_EQ(rooms(w), (std::vector<std::tuple<QString, qint64, qint64>> { { u"Dílna"_s, 1, 0 } }));
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"(nový spotřebič)"_s });
    EXPECT_EQ(w.cdsMer->RecordCount(), 1);
    EXPECT_EQ(w.cbMist->currentText(), u"Dílna"_s);
    EXPECT_EQ(w.pPocSum1->text(), u"1"_s);
}

TEST_F(Form9SpNarEditingTest, ACancelledFirstRoomIsNotAskedForAgainAndAgain)
{
    ASSERT_TRUE(SetJobContext(4, 9, u"Nová"_s));
    TForm9SpNar &w = open();
    dialogs().expectModal(u"FormInput"_s, typeInto({}, mrCancel));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs().shownModals().size() == 1; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(dialogs().shownModals().size(), 1);
    EXPECT_TRUE(w.cdsMist->IsEmpty());

    // "Přidat spotřebič" without a room asks for the room first.
    dialogs().expectModal(u"FormInput"_s, typeInto(u"Sklad"_s));
    w.nxbSpotNew->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.cdsSpot->RecordCount(), 1);
}

TEST_F(Form9SpNarEditingTest, RoomsAreAddedRenamedMovedAndDeleted)
{
    writeRegister();
    TForm9SpNar &w = open();

    dialogs().expectModal(u"FormInput"_s, typeInto(u"Dílna"_s));
    w.nxbMistNew->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.pPozPocMist->text(), u"4/4"_s);
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"(nový spotřebič)"_s });
    EXPECT_EQ(std::get<1>(rooms(w).back()), 1);

    dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"eMain"_s)->text(), u"Dílna"_s);
        return typeInto(u"Dílna 2"_s)(dialog);
    });
    w.nxbMistRename->click();
    // A blank name changes nothing.
    dialogs().expectModal(u"FormInput"_s, typeInto(u"   "_s));
    w.nxbMistRename->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.cdsMist->FieldByName(u"NazevMist"_s).asString(), u"Dílna 2"_s);
    EXPECT_EQ(w.cbMist->currentText(), u"Dílna 2"_s);

    w.nxbPosunMist[0]->click(); // to the top
    EXPECT_EQ(std::get<0>(rooms(w).front()), u"Dílna 2"_s);
    EXPECT_EQ(w.cbMist->itemText(0), u"Dílna 2"_s);
    EXPECT_EQ(w.pPozPocMist->text(), u"1/4"_s);

    // Deleting the office deletes its items and their measurements; nothing is asked.
    ASSERT_TRUE(w.cdsMist->Locate(u"NazevMist"_s, u"Kancelář"_s));
    w.nxbMistDel->click();
    EXPECT_EQ(rooms(w).size(), 3u);
    const auto items = allRows(*w.cdsSpot, { u"Nazev"_s, u"idSpot"_s });
    EXPECT_EQ(items.size(), 2u);
    for (const Values &m : allRows(*w.cdsMer, { u"idSpot"_s }))
        EXPECT_GE(m.at(u"idSpot"_s).toInt(), 4); // only the drill's and the new item's
    EXPECT_EQ(w.pPocSum1->text(), u"2"_s);
    EXPECT_EQ(w.pPocKO->text(), u"0"_s);

    // The last room deleted: the register asks for a first room again.
    for (int n = 0; n < 2; ++n)
        w.nxbMistDel->click();
    dialogs().expectModal(u"FormInput"_s, typeInto({}, mrCancel));
    w.nxbMistDel->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(w.cdsMist->IsEmpty());
    EXPECT_EQ(CountAllRows(*w.cdsSpot), 0);
    EXPECT_EQ(CountAllRows(*w.cdsMer), 0);

    // What was done survives leaving and opening again.
    ASSERT_TRUE(w.SaveRegister());
    closeWindow();
    EXPECT_TRUE(open().cdsMist->IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Items

TEST_F(Form9SpNarEditingTest, ANewHandToolGetsItsDefaultsAndARevisionOnTheMeasurementDate)
{
    writeRegister(5);
    TForm9SpNar &w = open();
    w.MeasurementDate = day(2024, 5, 2);
    QSignalSpy counted(&w, &TForm9SpNar::countersRenewed);
    w.nxbSpotNew->click();

    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"(nové nářadí)"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"TridaOchr"_s).asString(), u"II"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Skupina"_s).asString(), u"A"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"PrivodTyp"_s).asString(), u"pevný"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Napeti"_s).asString(), u"230"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"CisloKarty"_s).asString(), u"4"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 12);
    EXPECT_EQ(w.dbeIntervalZk->text(), u"12"_s);
    EXPECT_EQ(w.eIntervalR->text(), u"48"_s);
    ASSERT_EQ(w.cdsMer->RecordCount(), 1);
    EXPECT_EQ(w.cdsMer->FieldByName(u"ri1"_s).asInteger(), 0);
    EXPECT_EQ(w.cdsMer->FieldByName(u"DatMer"_s).asDateTime(), day(2024, 5, 2));
    EXPECT_EQ(w.dbeDatMerPosl->text(), u"02.05.2024"_s);
    EXPECT_EQ(w.dbeDatMerPristi->text(), u"02.05.2025"_s);
    EXPECT_EQ(w.eRi2->text(), u"Zk"_s);
    EXPECT_EQ(std::get<1>(rooms(w).front()), 4);
    EXPECT_EQ(w.pPocSum1->text(), u"5"_s);
}

TEST_F(Form9SpNarEditingTest, CopiesOfAnItemWithACountAndWithoutOne)
{
    writeRegister();
    TForm9SpNar &w = open();
    // All rooms listed and the store current: the copies still count in the computer's room.
    emit w.pFiltrMistVse->clicked();
    ASSERT_TRUE(w.cdsMist->Locate(u"idMist"_s, 2));
    ASSERT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"počítač"_s);

    for (const QString &wrong : { u"0"_s, u"101"_s }) {
        dialogs().expectModal(u"FormInput"_s, typeInto(wrong));
        dialogs().expectMessage(u"Chybně zadaný počet kopií (musí být celé číslo 1 až 100)."_s, mrOk);
        clickCell(w.nxdbSpot, 0, u"TlacitkoCopy"_s, Qt::LeftButton, Qt::ControlModifier);
    }
    dialogs().expectModal(u"FormInput"_s, typeInto({}, mrCancel));
    clickCell(w.nxdbSpot, 0, u"TlacitkoCopy"_s, Qt::LeftButton, Qt::ControlModifier);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.cdsSpot->RecordCount(), 4);

    QSignalSpy counted(&w, &TForm9SpNar::countersRenewed);
    dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Kopírování"_s);
        return typeInto(u"3"_s)(dialog);
    });
    clickCell(w.nxdbSpot, 0, u"TlacitkoCopy"_s, Qt::LeftButton, Qt::ControlModifier);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(shownNames(*w.cdsSpot),
        (QStringList {
            u"počítač"_s, u"konvice"_s, u"tiskárna"_s, u"vrtačka"_s, u"počítač"_s, u"počítač"_s, u"počítač"_s }));
    EXPECT_EQ(std::get<1>(rooms(w)[0]), 6);
    EXPECT_EQ(std::get<1>(rooms(w)[1]), 1);
    EXPECT_EQ(w.cdsMist->FieldByName(u"idMist"_s).asInteger(), 1);
    const auto copies = allRows(*w.cdsSpot, { u"idSpot"_s, u"InvCislo"_s, u"VyrobniCislo"_s, u"Stav"_s });
    for (size_t i = 4; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].at(u"InvCislo"_s).toString(), QString());
        EXPECT_EQ(copies[i].at(u"VyrobniCislo"_s).toString(), QString());
        const qint64 id = copies[i].at(u"idSpot"_s).toLongLong();
        int own = 0;
        for (const Values &m : allRows(*w.cdsMer, { u"idSpot"_s }))
            own += m.at(u"idSpot"_s).toLongLong() == id;
        EXPECT_EQ(own, 1);
    }

    // The right button puts one copy right below the copied item; a defective one is copied as
    // compliant and leaves the room's defective count alone.
    w.cdsSpot->setRecNo(2);
    clickCell(w.nxdbSpot, 1, u"TlacitkoCopy"_s, Qt::RightButton);
    EXPECT_EQ(shownNames(*w.cdsSpot).mid(0, 3), (QStringList { u"počítač"_s, u"konvice"_s, u"konvice"_s }));
    EXPECT_EQ(w.cdsSpot->RecNo(), 3);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Stav"_s).asInteger(), 1);
    EXPECT_EQ(rooms(w)[0], (std::tuple<QString, qint64, qint64> { u"Kancelář"_s, 7, 1 }));
}

TEST_F(Form9SpNarEditingTest, AnItemMovesToTheRoomOfTheChosenKeyEvenWhereNamesRepeat)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.cdsSpot->setRecNo(2); // the defective kettle
    ASSERT_EQ(w.cbMist->count(), 3);
    EXPECT_EQ(w.cbMist->itemText(1), w.cbMist->itemText(2));

    w.cbMist->setCurrentIndex(2);
    emit w.cbMist->activated(2); // the second "Sklad"
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"konvice"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"idMist"_s).asInteger(), 3);
    EXPECT_EQ(w.cdsMist->FieldByName(u"idMist"_s).asInteger(), 3);
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"konvice"_s });
    EXPECT_EQ(w.cbMist->currentIndex(), 2);
    const std::vector<std::tuple<QString, qint64, qint64>> expected
        = { { u"Kancelář"_s, 2, 0 }, { u"Sklad"_s, 1, 0 }, { u"Sklad"_s, 1, 1 } };
    EXPECT_EQ(rooms(w), expected);

    // The room column of the wide list: any key opens the list of rooms, by their keys as well.
    wideListCell(w, u"místnost"_s);
    QTest::keyClick(w.nxdbSpot, Qt::Key_X);
    ASSERT_FALSE(w.nxcbX->isHidden());
    EXPECT_EQ(w.nxcbX->currentIndex(), 2);
    w.nxcbX->setCurrentIndex(0);
    emit w.nxcbX->activated(0);
    EXPECT_TRUE(w.nxcbX->isHidden());
    EXPECT_EQ(w.cdsSpot->FieldByName(u"idMist"_s).asInteger(), 1);
    EXPECT_EQ(std::get<2>(rooms(w)[0]), 1);
    EXPECT_EQ(std::get<2>(rooms(w)[2]), 0);
}

TEST_F(Form9SpNarEditingTest, DeletingAndMovingItems)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.nxbPosunSpot[3]->click(); // the computer to the end
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"konvice"_s, u"tiskárna"_s, u"počítač"_s }));
    w.nxbPosunSpot[1]->click();
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"konvice"_s, u"počítač"_s, u"tiskárna"_s }));

    w.cdsSpot->First();
    w.nxbSpotDel->click();
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"počítač"_s, u"tiskárna"_s }));
    EXPECT_EQ(rooms(w)[0], (std::tuple<QString, qint64, qint64> { u"Kancelář"_s, 2, 0 }));
    for (const Values &m : allRows(*w.cdsMer, { u"idSpot"_s }))
        EXPECT_NE(m.at(u"idSpot"_s).toInt(), 2);
    EXPECT_EQ(w.pPocKO->text(), u"0"_s);
    EXPECT_EQ(w.cdsMer->RecordCount(), 2); // the computer's, now current

    ASSERT_TRUE(w.SaveRegister());
    closeWindow();
    EXPECT_EQ(shownNames(*open().cdsSpot), (QStringList { u"počítač"_s, u"tiskárna"_s }));
}

// ---------------------------------------------------------------------------------------------
// Coded fields, in the card and in the wide list

TEST_F(Form9SpNarEditingTest, TheCardsBoxesSetTheFieldsAndTheInterval)
{
    writeRegister();
    TForm9SpNar &w = open();
    // Group P: extension cords are held in the hand and have a fixed cord.
    emit w.cbSkupina->activated(5);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Skupina"_s).asString(), u"P"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"DruhSpot"_s).asString(), u"držený v ruce"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"PrivodTyp"_s).asString(), u"pevný"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 12);
    EXPECT_EQ(w.dbcbDruhSpot->currentText(), u"držený v ruce"_s);
    EXPECT_EQ(w.cbSkupina->currentIndex(), 5);

    // Typed keys: "B" for the group, "N" for the kind, "2" for the class.
    QTest::keyClick(w.cbSkupina, Qt::Key_B);
    QTest::keyClick(w.dbcbDruhSpot, Qt::Key_N);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"DruhSpot"_s).asString(), u"nepřenosný"_s);
    QTest::keyClick(w.cbTridaOchr, Qt::Key_2);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"TridaOchr"_s).asString(), u"II"_s);
    EXPECT_EQ(w.cbTridaOchr->currentIndex(), 1);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 6);
    // The next date follows: the revision of 20.5.2024 is followed by a test 6 months later.
    EXPECT_EQ(w.dbeDatMerPristi->text(), u"20.11.2024"_s);
    QTest::keyClick(w.dbcbPrivodTyp, Qt::Key_O);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"PrivodTyp"_s).asString(), u"odpojitelný"_s);

    // Power and current: Enter in one computes the other from the voltage.
    w.dbePrikon->setText(u"2300"_s);
    w.dbePrikon->setModified(true);
    QTest::keyClick(w.dbePrikon, Qt::Key_Return);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Prikon"_s).asInteger(), 2300);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Proud"_s).asFloat(), 10.0);
    EXPECT_EQ(w.dbeProud->text(), u"10"_s);
    w.dbeProud->setText(u"0,5"_s);
    w.dbeProud->setModified(true);
    QTest::keyClick(w.dbeProud, Qt::Key_Return);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Prikon"_s).asInteger(), 115);
    // "3x400" is no number: nothing is computed.
    w.cdsSpot->Edit();
    w.cdsSpot->FieldByName(u"Napeti"_s).setAsString(u"3x400"_s);
    w.cdsSpot->Post();
    w.dbePrikon->setText(u"900"_s);
    w.dbePrikon->setModified(true);
    QTest::keyClick(w.dbePrikon, Qt::Key_Return);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Proud"_s).asFloat(), 0.5);
}

TEST_F(Form9SpNarEditingTest, EditsInTheWideListRecalculateTheIntervalAndTheNextDate)
{
    writeRegister();
    TForm9SpNar &w = open();
    wideListCell(w, u"Skupina"_s);
    QTest::keyClick(w.nxdbSpot, Qt::Key_C); // group C, portable, class I: 24 months
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Skupina"_s).asString(), u"C"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 24);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"DatMerPristi"_s).asDateTime(), day(2026, 5, 20));
    // The key went on as Enter: the kind column is current now.
    EXPECT_EQ(w.nxdbSpot->currentIndex().column(), w.nxdbSpot->columnIndex(u"DruhSpot"_s));
    QTest::keyClick(w.nxdbSpot, Qt::Key_D); // held in the hand: 6
    EXPECT_EQ(w.cdsSpot->FieldByName(u"DruhSpot"_s).asString(), u"držený v ruce"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 6);

    // The class from the shared list, opened by a key without a choice.
    wideListCell(w, u"TridaOchr"_s);
    QTest::keyClick(w.nxdbSpot, Qt::Key_X);
    ASSERT_FALSE(w.nxcbX->isHidden());
    EXPECT_EQ(w.nxcbX->count(), 3);
    EXPECT_EQ(w.nxcbX->currentText(), u"I"_s);
    w.nxcbX->setCurrentIndex(1);
    emit w.nxcbX->activated(1);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"TridaOchr"_s).asString(), u"II"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 12);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"DatMerPristi"_s).asDateTime(), day(2025, 5, 20));
    EXPECT_EQ(w.cdsSpot->FieldByName(u"TimeStamp"_s).asInteger(), w.Filters.FilterStamp + 1);

    // Voltage, power and current are typed in the cells; the counted columns are not.
    const auto editable = [&](const QString &column) {
        return bool(w.nxdbSpot->model()->flags(w.nxdbSpot->model()->index(0, w.nxdbSpot->columnIndex(column)))
            & Qt::ItemIsEditable);
    };
    EXPECT_TRUE(editable(u"Napeti"_s));
    EXPECT_TRUE(editable(u"Prikon"_s));
    EXPECT_TRUE(editable(u"Proud"_s));
    EXPECT_FALSE(editable(u"Interval"_s));

    // Enter walks the edited columns; after the last one of the last row a new item is added.
    w.cdsSpot->Last();
    wideListCell(w, u"Proud"_s);
    QTest::keyClick(w.nxdbSpot, Qt::Key_Return);
    EXPECT_EQ(w.cdsSpot->RecordCount(), 4);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"(nový spotřebič)"_s);
    EXPECT_EQ(w.nxdbSpot->currentIndex().column(), 0);
}

// Enter walks a row of the wide list through the columns the item's kind edits: welders and medical
// devices have one group only, and its column is passed over.
TEST_F(Form9SpNarEditingTest, EnterInTheWideListStopsOnTheColumnsTheKindEdits)
{
    const QStringList edited
        = { u"Nazev"_s, u"TridaOchr"_s, u"Skupina"_s, u"DruhSpot"_s, u"Napeti"_s, u"Prikon"_s, u"Proud"_s };
    QStringList oneGroup = edited;
    oneGroup.removeAll(u"Skupina"_s);
    struct Case
    {
        int typAkce;
        QStringList stops;
    };
    for (const Case &c : { Case { 4, edited }, Case { 5, edited }, Case { 6, oneGroup }, Case { 7, oneGroup } }) {
        SCOPED_TRACE(c.typAkce);
        writeRegister(c.typAkce);
        TForm9SpNar &w = open();
        wideListCell(w, u"Nazev"_s);
        QStringList walked { u"Nazev"_s };
        for (qsizetype n = 1; n < c.stops.size(); ++n) {
            QTest::keyClick(w.nxdbSpot, Qt::Key_Return);
            walked.append(w.nxdbSpot->column(w.nxdbSpot->currentIndex().column()).fieldName);
        }
        EXPECT_EQ(walked, c.stops);
    }
}

TEST_F(Form9SpNarEditingTest, StateAndTypeInTheGridsByClickAndKey)
{
    writeRegister();
    TForm9SpNar &w = open();
    // "N" on the state cell of the wide list makes the computer's last measurement defective.
    wideListCell(w, u"Stav"_s);
    QTest::keyClick(w.nxdbSpot, Qt::Key_N);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Stav"_s).asInteger(), 2);
    EXPECT_EQ(std::get<2>(rooms(w)[0]), 2);
    EXPECT_EQ(w.pPocKO->text(), u"2"_s);
    w.cdsSpot->First();
    QTest::keyClick(w.nxdbSpot, Qt::Key_N); // already defective: nothing changes
    EXPECT_EQ(std::get<2>(rooms(w)[0]), 2);

    // In the card's measurement grid a click toggles the clicked row only.
    w.nxbKarty->click();
    w.cdsSpot->First();
    ASSERT_EQ(w.cdsMer->RecordCount(), 2);
    w.cdsMer->First();
    clickCell(w.nxdbMer, 0, u"Stav"_s);
    EXPECT_EQ(w.cdsMer->FieldByName(u"Stav"_s).asInteger(), 2);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Stav"_s).asInteger(), 2);
    clickCell(w.nxdbMer, 0, u"Stav"_s);
    EXPECT_EQ(w.cdsMer->FieldByName(u"Stav"_s).asInteger(), 1);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Stav"_s).asInteger(), 2);
    // "Z" on the type of the last measurement makes it a test; the item follows.
    w.cdsMer->Last();
    w.nxdbMer->setCurrentIndex(w.nxdbMer->model()->index(1, w.nxdbMer->columnIndex(u"ri1"_s)));
    QTest::keyClick(w.nxdbMer, Qt::Key_Z);
    EXPECT_EQ(w.cdsMer->FieldByName(u"ri1"_s).asInteger(), 1);
    EXPECT_EQ(w.eRi1->text(), u"Zk"_s);
}

// ---------------------------------------------------------------------------------------------
// Measurements

TEST_F(Form9SpNarEditingTest, AMeasurementIsAddedBlankOrCopied)
{
    writeRegister();
    openMainWindow();
    TForm9SpNar &w = open();
    w.cdsSpot->setRecNo(3); // the printer, never measured
    ASSERT_TRUE(w.cdsMer->IsEmpty());
    EXPECT_FALSE(w.nxbMerCopy->isEnabled());
    w.nxbMerNew->click();
    ASSERT_EQ(w.cdsMer->RecordCount(), 1);
    EXPECT_EQ(w.cdsMer->FieldByName(u"ri1"_s).asInteger(), 0);
    EXPECT_EQ(w.cdsMer->FieldByName(u"DatMer"_s).asDateTime(), day(2024, 6, 1));
    EXPECT_EQ(w.cdsMer->FieldByName(u"Stav"_s).asInteger(), 1);
    EXPECT_TRUE(w.cdsMer->FieldByName(u"OdporOV"_s).isNull());
    EXPECT_EQ(w.cdsMer->FieldByName(u"RT"_s).asString(), u"Jan Novák"_s);
    EXPECT_EQ(w.dbeDatMerPosl->text(), u"01.06.2024"_s);
    EXPECT_EQ(w.dbeDatMerPristi->text(), u"01.12.2024"_s);
    EXPECT_TRUE(w.nxbMerCopy->isEnabled());

    // A copy of the computer's older measurement takes its values, but the type the last one
    // planned (a test).
    w.cdsSpot->First();
    w.cdsMer->First();
    w.nxbMerCopy->click();
    ASSERT_EQ(w.cdsMer->RecordCount(), 3);
    EXPECT_EQ(w.cdsMer->RecNo(), 3);
    EXPECT_EQ(w.cdsMer->FieldByName(u"OdporOV"_s).asFloat(), 0.30);
    EXPECT_EQ(w.cdsMer->FieldByName(u"ri1"_s).asInteger(), 1);
    EXPECT_EQ(w.eRi1->text(), u"Zk"_s);

    // The kettle's last measurement had no protective-conductor value: the copy has none either.
    w.cdsSpot->setRecNo(2);
    w.nxbMerCopy->click();
    EXPECT_TRUE(w.cdsMer->FieldByName(u"OdporOV"_s).isNull());
    EXPECT_EQ(w.cdsMer->FieldByName(u"Stav"_s).asInteger(), 2);
    EXPECT_EQ(w.cdsMer->FieldByName(u"Zjisteno"_s).asString(), u"bez závad"_s);
}

TEST_F(Form9SpNarEditingTest, AutomaticMeasurementsForEveryListedItem)
{
    writeRegister();
    TForm9SpNar &w = open();
    emit w.pFiltrMistVse->clicked();
    ASSERT_EQ(w.cdsSpot->RecordCount(), 4);
    w.cdsSpot->Last();

    // The default choices, then "nic" for the tests and then for both.
    dialogs().expectModal(u"Form9spAuto"_s, [](QDialog &dialog) {
        auto &automatic = static_cast<TForm9spAuto &>(dialog);
        EXPECT_EQ(automatic.windowTitle(), u"xw Tessora - Měření - Automaticky"_s);
        EXPECT_EQ(automatic.lNadpisHlavni->text(), u"AUTOMATICKÉ PŘIDÁNÍ MĚŘENÍ VŠEM SPOTŘEBIČŮM V SEZNAMU"_s);
        EXPECT_EQ(automatic.pPocR->text(), u"2"_s);
        EXPECT_EQ(automatic.pPocZk->text(), u"2"_s);
        EXPECT_EQ(automatic.pPocCelkem->text(), u"4"_s);
        EXPECT_FALSE(automatic.lPozor->isHidden());
        EXPECT_FALSE(automatic.rbRZk->isEnabled());
        // Each group shows its default chosen.
        EXPECT_TRUE(automatic.rbRR->isChecked());
        EXPECT_TRUE(automatic.rbZkZk->isChecked());
        EXPECT_EQ(automatic.nxbMerAuto->text(), u"Automaticky přidat měření (2x tessora + 2x zkouška)"_s);
        automatic.rbZkNic->click();
        EXPECT_EQ(automatic.nxbMerAuto->text(), u"Automaticky přidat měření (2x tessora)"_s);
        automatic.rbRnic->click();
        EXPECT_FALSE(automatic.nxbMerAuto->isEnabled());
        automatic.nxbZpet->click();
        return automatic.result();
    });
    w.nxbMerAuto->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(CountAllRows(*w.cdsMer), 4);

    QSignalSpy counted(&w, &TForm9SpNar::countersRenewed);
    int result = mrNone;
    dialogs().expectModal(u"Form9spAuto"_s, [&](QDialog &dialog) {
        auto &automatic = static_cast<TForm9spAuto &>(dialog);
        automatic.nxdpDate->setDate(QDate(2025, 2, 1));
        automatic.rbZkR->click(); // the planned tests become revisions
        automatic.nxbMerAuto->click();
        result = automatic.result();
        return result;
    });
    w.nxbMerAuto->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(result, mrYes);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(w.MeasurementDate, day(2025, 2, 1));
    EXPECT_EQ(w.cdsSpot->RecNo(), 1);
    EXPECT_EQ(shownNames(*w.cdsSpot).size(), 4);
    const auto added = allRows(*w.cdsMer, { u"idSpot"_s, u"DatMer"_s, u"ri1"_s, u"OdporOV"_s, u"Stav"_s });
    ASSERT_EQ(added.size(), 8u);
    std::map<int, Values> newest;
    for (const Values &m : added)
        if (m.at(u"DatMer"_s).toDouble() == day(2025, 2, 1))
            newest[m.at(u"idSpot"_s).toInt()] = m;
    ASSERT_EQ(newest.size(), 4u);
    for (const auto &[item, m] : newest)
        EXPECT_EQ(m.at(u"ri1"_s).toInt(), 0) << item;
    EXPECT_EQ(newest[1].at(u"OdporOV"_s).toDouble(), 0.25); // copied from the computer's last one
    EXPECT_EQ(newest[2].at(u"Stav"_s).toInt(), 2); // the kettle stays defective
    EXPECT_TRUE(newest[3].at(u"OdporOV"_s).isNull()); // the printer had nothing to copy
    EXPECT_EQ(w.pPocKO->text(), u"1"_s);

    // The date stays the register's measurement date, also after leaving and opening again.
    ASSERT_TRUE(w.SaveRegister());
    closeWindow();
    TForm9SpNar &again = open();
    again.cdsSpot->setRecNo(3);
    again.nxbMerNew->click();
    EXPECT_EQ(again.cdsMer->FieldByName(u"DatMer"_s).asDateTime(), day(2025, 2, 1));

    // With the overdue items listed the warning is not shown.
    closeWindow();
    writeRegister();
    TForm9SpNar &overdue = open();
    emit overdue.pPocDatKO->clicked();
    ASSERT_EQ(shownNames(*overdue.cdsSpot), QStringList { u"tiskárna"_s });
    dialogs().expectModal(u"Form9spAuto"_s, [](QDialog &dialog) {
        auto &automatic = static_cast<TForm9spAuto &>(dialog);
        EXPECT_TRUE(automatic.lPozor->isHidden());
        return int(mrCancel);
    });
    overdue.nxbMerAuto->click();
    dialogs().verifyAllConsumed();
}

TEST_F(Form9SpNarEditingTest, RecalculatingEveryItemCountsOnceAtTheEnd)
{
    writeRegister();
    TForm9SpNar &w = open();
    QSignalSpy counted(&w, &TForm9SpNar::countersRenewed);
    dialogs().expectMessage(u"Hotovo."_s, mrOk);
    w.RecalcItems(3);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(counted.count(), 1);
    // The kettle's revision of 25.5.2024 with interval 6: a test on 25.11.2024 comes next.
    w.cdsSpot->setRecNo(2);
    EXPECT_EQ(w.dbeDatMerPristi->text(), u"25.11.2024"_s);
}

// ---------------------------------------------------------------------------------------------
// Presets, instruments, captions

TEST_F(Form9SpNarEditingTest, PresetBoxesTakeNewTextsAndTheirListIsEdited)
{
    writeRegister();
    TForm9SpNar &w = open();
    const IniFile presets(job.presetsFile());
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto typeAndLeave = [&](const QString &text) {
        w.dbcbNazev->setFocus();
        w.dbcbNazev->setEditText(text);
        w.dbeTypoveOznaceni->setFocus(Qt::TabFocusReason);
    };
    // Leaving the name box with a new name adds it before the empty entry; "(nov…" is not added.
    typeAndLeave(u"rychlovarná konvice"_s);
    EXPECT_EQ(w.dbcbNazev->itemText(3), u"rychlovarná konvice"_s);
    EXPECT_EQ(w.dbcbNazev->itemText(5), PresetSettingsEntry);
    EXPECT_EQ(presets.ReadInteger(u"Def-Nazev"_s, u"Pocet"_s, 0), 4);
    EXPECT_EQ(presets.ReadString(u"Def-Nazev"_s, u"4"_s, {}), u"rychlovarná konvice"_s);
    typeAndLeave(u"(nový spotřebič)"_s);
    EXPECT_EQ(w.dbcbNazev->count(), 6);

    // PageDown in a preset box adds its text too.
    w.dbcbVyrobce->setEditText(u"Philips"_s);
    QTest::keyClick(w.dbcbVyrobce->lineEdit(), Qt::Key_PageDown);
    EXPECT_EQ(presets.ReadString(u"Def-Vyrobce"_s, u"4"_s, {}), u"Philips"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"konvice"_s);

    // "- nastavení -" opens the list in the preset editor; the box is then empty with nothing
    // chosen, and the item keeps its name.
    PresetEditorRequest asked;
    PresetEditor = [&asked](const PresetEditorRequest &request, QStringList &lines) {
        asked = request;
        EXPECT_EQ(lines, (QStringList { u"počítač"_s, u"monitor"_s, u"tiskárna"_s, u"rychlovarná konvice"_s }));
        lines = { u"notebook"_s, u"  "_s, QString() };
        return true;
    };
    const int settings = w.dbcbNazev->findText(PresetSettingsEntry);
    w.dbcbNazev->setCurrentIndex(settings);
    emit w.dbcbNazev->activated(settings);
    EXPECT_EQ(asked.title, u"NÁZEV"_s);
    EXPECT_EQ(asked.defaultItems, u"počítač;monitor;tiskárna;"_s);
    EXPECT_EQ(asked.presetCode, 500);
    EXPECT_EQ(presets.ReadInteger(u"Def-Nazev"_s, u"Pocet"_s, 0), 1);
    EXPECT_EQ(w.dbcbNazev->count(), 3);
    EXPECT_EQ(w.dbcbNazev->currentText(), QString());
    EXPECT_EQ(w.dbcbNazev->currentIndex(), -1);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"konvice"_s);

    // Choosing an entry writes it into the item.
    emit w.dbcbNazev->activated(0);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"notebook"_s);
}

TEST_F(Form9SpNarEditingTest, ThePresetEditorOfTheProgramEditsTheListOfADropDown)
{
    writeRegister();
    TForm9SpNar &w = open();
    InstallPresetEditor();
    const IniFile presets(job.presetsFile());
    dialogs().expectModal(u"FormPrednas"_s, [this](QDialog &dialog) {
        auto &editor = static_cast<TFormPrednas &>(dialog);
        EXPECT_EQ(editor.cb->currentText(), u"NÁZEV"_s);
        EXPECT_EQ(editor.m->width(), 300);
        EXPECT_TRUE(editor.lTip->isHidden());
        EXPECT_TRUE(editor.nxbSort->isEnabled());
        EXPECT_EQ(editor.lines(), (QStringList { u"počítač"_s, u"monitor"_s, u"tiskárna"_s }));
        // "původní" gives back the built-in entries, "seřadit" puts them in order.
        editor.setLines({ u"notebook"_s });
        dialogs().expectMessage(u"obnovit původní nabídku"_s, mrYes);
        editor.nxbObnovit->click();
        editor.nxbSort->click();
        EXPECT_EQ(editor.lines(), (QStringList { u"monitor"_s, u"počítač"_s, u"tiskárna"_s }));
        editor.setLines(editor.lines() + QStringList { QString() });
        editor.nxbUlozit->click();
        return DialogScript::UseDialogResult;
    });
    const int settings = w.dbcbNazev->findText(PresetSettingsEntry);
    w.dbcbNazev->setCurrentIndex(settings);
    emit w.dbcbNazev->activated(settings);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(presets.ReadInteger(u"Def-Nazev"_s, u"Pocet"_s, 0), 3);
    EXPECT_EQ(presets.ReadString(u"Def-Nazev"_s, u"1"_s, {}), u"monitor"_s);
    EXPECT_EQ(w.dbcbNazev->itemText(0), u"monitor"_s);
}

TEST_F(Form9SpNarEditingTest, AnInstrumentChosenByNameBringsItsNumberAndCalibration)
{
    writeRegister();
    openMainWindow();
    TForm9SpNar &w = open();
    ASSERT_EQ(w.dbcbMpNazev->itemText(0), u"Revex 2051"_s);
    EXPECT_EQ(w.dbcbMpNazev->itemText(w.dbcbMpNazev->count() - 1), PresetSettingsEntry);
    emit w.dbcbMpNazev->activated(0);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"mpNazev"_s).asString(), u"Revex 2051"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"mpCislo"_s).asString(), u"A-77"_s);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"mpKalibrace"_s).asString(), u"12.3.2024"_s);
    EXPECT_EQ(w.dbeMpCislo->text(), u"A-77"_s);

    // "- nastavení -" opens the instrument register; an instrument added there is offered next.
    // The box is then empty, and the item keeps its instrument.
    dialogs().expectModal(u"FormEprist"_s, [this](QDialog &) {
        append(*FormMain->cdsMerPrist, { { u"Kod"_s, u"Zemni"_s }, { u"Nazev"_s, u"Metrel"_s } });
        return int(mrOk);
    });
    const int settings = w.dbcbMpNazev->count() - 1;
    w.dbcbMpNazev->setCurrentIndex(settings);
    emit w.dbcbMpNazev->activated(settings);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.dbcbMpNazev->itemText(1), u"Metrel"_s);
    EXPECT_EQ(w.dbcbMpNazev->currentText(), QString());
    EXPECT_EQ(w.cdsSpot->FieldByName(u"mpNazev"_s).asString(), u"Revex 2051"_s);

    // A new item takes the instrument remembered from the item before it.
    w.nxbSpotNew->click();
    EXPECT_EQ(w.cdsSpot->FieldByName(u"mpCislo"_s).asString(), u"A-77"_s);
    EXPECT_EQ(w.cdsMer->FieldByName(u"RT"_s).asString(), u"Jan Novák"_s);
}

TEST_F(Form9SpNarEditingTest, SerialNumberCaptionHintAndAlternativeHeading)
{
    writeRegister();
    {
        IniFile settings(job.settingsFile());
        settings.WriteString(u"1153"_s, u"Nadpis"_s, u"OPAKOVANÉ ZKOUŠKY"_s);
        settings.WriteString(u"1153"_s, u"Norma"_s, u"provedené dle ČSN EN 50699"_s);
    }
    TForm9SpNar &w = open();
    dialogs().expectModal(u"FormInput"_s, typeInto(u"sériové ČÍSLO"_s));
    QTest::mouseClick(w.lVyrobniCislo, Qt::LeftButton);
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(w.lVyrobniCislo->text().startsWith(u"Sériové číslo  ··"_s));
    EXPECT_EQ(IniFile(job.settingsFile()).ReadString(u"System"_s, u"VyrobniCislo"_s, {}), u"Sériové číslo"_s);

    // The hint stands beside an empty serial number until it is clicked away.
    EXPECT_TRUE(w.pVyrobniCislo->isHidden());
    w.dbeVyrobniCislo->setText({});
    EXPECT_FALSE(w.pVyrobniCislo->isHidden());
    emit w.pVyrobniCislo->clicked();
    EXPECT_TRUE(w.pVyrobniCislo->isHidden());
    EXPECT_FALSE(IniFile(job.settingsFile()).ReadBool(u"System"_s, u"VyrobniCisloUkazovatHint"_s, true));

    // The X panel clears the heading and the norm.
    ASSERT_FALSE(w.pAltNadpisNormaX->isHidden());
    emit w.pAltNadpisNormaX->clicked();
    EXPECT_EQ(w.nxeAltNadpis->text(), QString());
    EXPECT_EQ(w.nxeAltNorma->text(), QString());
    EXPECT_TRUE(w.pAltNadpisNormaX->isHidden());
    const IniFile settings(job.settingsFile());
    EXPECT_EQ(settings.ReadString(u"1153"_s, u"Nadpis"_s, u"x"_s), QString());
    EXPECT_EQ(settings.ReadString(u"1153"_s, u"Norma"_s, u"x"_s), QString());
}

TEST_F(Form9SpNarEditingTest, EnterGoesThroughTheCardSkippingFilledRememberedFields)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.dbcbMpNazev->setEditText(u"Revex"_s);
    w.dbeMpCislo->setText(u"A-1"_s);
    w.dbeRokVyroby->setFocus();
    QTest::keyClick(w.dbeRokVyroby, Qt::Key_Return);
    // The instrument name and number hold text: the calibration comes next.
    EXPECT_EQ(QApplication::focusWidget(), w.dbeMpKalibrace);
    w.dbeProud->setFocus();
    QTest::keyClick(w.dbeProud, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.nxdbMer);
    EXPECT_EQ(w.nxdbMer->currentIndex().column(), 1);
}

} // namespace
