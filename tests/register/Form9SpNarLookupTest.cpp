// The register window's lookups, driven as the technician drives them: a barcode scanned after F11
// or "Hledat", and F10 on the card's serial number.

#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "register/RegisterLookup.h"
#include "register/RegisterTables.h"

#include "register/RegisterTestRows.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Values = RowValues;

// The input dialog of the barcode lookup: checks what it asks and types the code (or cancels).
std::function<int(QDialog &)> scanInto(const QString &code, int result = mrOk)
{
    // The values are captured by copy because the handler runs only when the dialog opens, long
    // after scanInto() has returned. The returned code is what the dialog reports as its result.
    return [code, result](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Čárový kód"_s);
        auto *edit = dialog.findChild<QLineEdit *>(u"eMain"_s);
        // QLineEdit cuts setText() at its maximum length, so a test code longer than 20 characters
        // would reach the lookup shortened.
        EXPECT_EQ(edit->maxLength(), 20);
        edit->setText(code);
        return result;
    };
}

// Answers an input dialog without checking its title or length limit, for the new-room dialog,
// which opens under the same form name FormInput as the barcode one.
std::function<int(QDialog &)> typeInto(const QString &text, int result = mrOk)
{
    return [text, result](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"eMain"_s)->setText(text);
        return result;
    };
}

// The current item's value of a field.
QString current(TForm9SpNar &w, const QString &field)
{
    // Everything is compared as text, so a numeric field needs a string on the other side, such as
    // "1" for idMist.
    return w.cdsSpot->FieldByName(field).asString();
}

// Every stored item's name and inventory number, whatever the filter (the list moves to its first
// row).
std::vector<std::pair<QString, QString>> inventory(TForm9SpNar &w)
{
    std::vector<std::pair<QString, QString>> items;
    // With the filter on, rows hidden by the room, state, type or name choice would be missed.
    // Call this after the checks on the current item, since the current row does not survive it.
    w.cdsSpot->setFiltered(false);
    for (int p = 0; p < w.cdsSpot->visibleCount(); ++p)
        items.emplace_back(w.cdsSpot->visibleRow(p).text(u"Nazev"_s), w.cdsSpot->visibleRow(p).text(u"InvCislo"_s));
    w.cdsSpot->setFiltered(true);
    return items;
}

// The number of stored measurements of each item key.
std::map<qint64, int> measurementsByItem(TForm9SpNar &w)
{
    std::map<qint64, int> counts;
    // The filter normally limits this table to the measurements of the current item, so it has to
    // be off to count those of all items. It is switched on again because later RecordCount()
    // checks rely on it.
    w.cdsMer->setFiltered(false);
    for (int p = 0; p < w.cdsMer->visibleCount(); ++p)
        ++counts[w.cdsMer->visibleRow(p).integer(u"idSpot"_s)];
    w.cdsMer->setFiltered(true);
    return counts;
}

// An appliance register, job 7, today 1.6.2024: the office (room 1) with a kettle stored as
// 000123 and a computer as 123, the store (room 2) with a drill 555 and a lamp 777, which were
// last measured by a test. Every item has one measurement, the computer two.
class Form9SpNarLookupTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // A fixed day makes new measurements recognisable: the lookup dates them 1.6.2024, while
        // the stored ones carry 20.5.2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }

    void TearDown() override
    {
        // The window is destroyed before the base class tears down, so it never outlives the
        // surroundings it was opened in.
        m_window.reset();
        // One test switches NumLock off; this keeps that state from reaching the next test even if
        // a check stops it halfway.
        SetNumLock(true);
        TessoraTest::TearDown();
    }

    // Writes the three tables for the given kind of job and makes that job current. It has to run
    // before open(), and it returns void because the ASSERT macros need that.
    void writeRegister(int typAkce = 4)
    {
        ASSERT_TRUE(SetJobContext(typAkce, 7, u"Dílna"_s));
        // Taken after SetJobContext(), since the file paths and the type folder used below belong
        // to the job that is current at this moment.
        job = RegisterJob::current();
        ClientDataSet rooms, items, measurements;
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        // No room key is given here. The items refer to rooms 1 and 2, so the order of these two
        // appends decides which room an item lies in.
        append(rooms, { { u"NazevMist"_s, u"Kancelář"_s }, { u"Spotrebicu"_s, 2 }, { u"Vadnych"_s, 1 } });
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 2 }, { u"Vadnych"_s, 0 } });
        // The serial number is derived from the inventory number, for example "X-555", so it
        // matches none of the numbers the serial searches look for.
        const auto item = [&](qint64 room, const QString &name, const QString &inv, int state, int ri1) {
            append(items,
                { { u"idMist"_s, room }, { u"Nazev"_s, name }, { u"InvCislo"_s, inv }, { u"Stav"_s, state },
                    { u"DatMerPosl"_s, day(2024, 5, 20) }, { u"DatMerPristi"_s, day(2024, 11, 20) }, { u"ri1"_s, ri1 },
                    { u"ri2"_s, 1 }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"B"_s },
                    { u"DruhSpot"_s, u"přenosný"_s }, { u"Interval"_s, 6 }, { u"VyrobniCislo"_s, u"X-"_s + inv } });
        };
        // The kettle comes first and is therefore the current item after opening, so arriving at
        // the computer proves that the lookup moved. State 2 makes it the one item that pPocKO
        // leaves in the list.
        item(1, u"konvice"_s, u"000123"_s, 2, 0);
        item(1, u"počítač"_s, u"123"_s, 1, 0);
        item(2, u"vrtačka"_s, u"555"_s, 1, 0);
        // ri1 = 1 marks the lamp as last measured by a test, which is what the "revisions only"
        // choice hides.
        item(2, u"lampa"_s, u"777"_s, 1, 1);
        // The numbers are item keys in the order of the appends above; key 2 appears twice to give
        // the computer two measurements. State and ri1 repeat what the item itself holds.
        for (qint64 id : { 1, 2, 2, 3, 4 })
            append(measurements,
                { { u"idSpot"_s, id }, { u"DatMer"_s, day(2024, 5, 20) }, { u"DatPristi"_s, day(2024, 11, 20) },
                    { u"Stav"_s, id == 1 ? 2 : 1 }, { u"ri1"_s, id == 4 ? 1 : 0 }, { u"ri2"_s, 1 } });
        const RegisterFiles files = job.files();
        ASSERT_TRUE(rooms.SaveToFile(files.rooms));
        ASSERT_TRUE(items.SaveToFile(files.items));
        ASSERT_TRUE(measurements.SaveToFile(files.measurements));
    }

    TForm9SpNar &open()
    {
        // Without this reset the new window would be constructed while the old one still exists,
        // because make_unique runs before the assignment releases the old one. References from an
        // earlier open() are invalid from here on.
        m_window.reset();
        m_window = std::make_unique<TForm9SpNar>();
        return *m_window;
    }

    // Scans a code after F11 or a click on "Hledat".
    void scan(TForm9SpNar &w, const QString &code, bool byKey = false)
    {
        // The answer is queued before the key or click, because the modal dialog opens and closes
        // inside that call.
        dialogs().expectModal(u"FormInput"_s, scanInto(code));
        if (byKey)
            QTest::keyClick(w.dbeInvC, Qt::Key_F11);
        else
            w.nxbHledat->click();
    }

    // Filled by writeRegister() alone. A test that then switches to job 9 with SetJobContext()
    // still finds job 7 here.
    RegisterJob job;

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

// ---------------------------------------------------------------------------------------------
// Barcode lookup

TEST_F(Form9SpNarLookupTest, AScannedCodeWithBlanksAndZerosFindsItsItemAndMeasuresIt)
{
    // The files are written once, while each pass opens a new window and so starts on the kettle
    // again.
    writeRegister();
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "F11" : "Hledat");
        TForm9SpNar &w = open();
        ASSERT_EQ(current(w, u"Nazev"_s), u"konvice"_s);
        // Without blanks the code is "000123", and without leading zeros "123". Comparing the code
        // as scanned, with just the blanks removed, would pick the kettle.
        scan(w, u" 000 123  "_s, byKey);
        dialogs().verifyAllConsumed();
        // The code is 123: the computer, not the kettle stored as 000123.
        EXPECT_EQ(current(w, u"Nazev"_s), u"počítač"_s);
        // Two stored measurements and the new one; RecNo 3 shows that the new one is last and is
        // the current row.
        EXPECT_EQ(w.cdsMer->RecordCount(), 3);
        EXPECT_EQ(w.cdsMer->RecNo(), 3);
        EXPECT_EQ(w.cdsMer->FieldByName(u"DatMer"_s).asDateTime(), day(2024, 6, 1));
        // The new measurement also moves the item's own last date, from 20.5. to 1.6.2024.
        EXPECT_EQ(w.cdsSpot->FieldByName(u"DatMerPosl"_s).asDateTime(), day(2024, 6, 1));
    }
}

TEST_F(Form9SpNarLookupTest, WhatIsTypedInAMeasurementStaysWithItsItemWhenAnotherIsScanned)
{
    writeRegister();
    TForm9SpNar &w = open();
    ASSERT_EQ(current(w, u"Nazev"_s), u"konvice"_s);
    // The cast gives null if the cell has no open line editor, and the check below then ends the
    // test before it is used.
    auto *editor = qobject_cast<QLineEdit *>(
        w.nxdbMer->editCell(w.cdsMer->currentPosition(), w.nxdbMer->columnIndex(u"Zjisteno"_s)));
    ASSERT_NE(editor, nullptr);
    // The text exists only in the open cell editor at this point. The lookup has to store it
    // before it leaves the kettle, or it would be lost or land in the computer's new measurement.
    editor->setText(u"vadná šňůra"_s);
    dialogs().expectModal(u"FormInput"_s, scanInto(u"123"_s));
    // The key goes to the cell editor itself, so F11 must work while a cell is being edited.
    QTest::keyClick(editor, Qt::Key_F11);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(current(w, u"Nazev"_s), u"počítač"_s);
    EXPECT_EQ(w.cdsMer->FieldByName(u"Zjisteno"_s).asString(), QString());
    // Going back to the kettle shows its stored measurement again. The count of 1 proves that the
    // scan added none to the item it left.
    w.cdsSpot->Locate(u"Nazev"_s, u"konvice"_s);
    ASSERT_EQ(w.cdsMer->RecordCount(), 1);
    EXPECT_EQ(w.cdsMer->FieldByName(u"Zjisteno"_s).asString(), u"vadná šňůra"_s);
}

TEST_F(Form9SpNarLookupTest, ACancelledOrEmptyCodeChangesNothing)
{
    writeRegister();
    // The first case is a usable code that is cancelled. The other two are confirmed but become
    // empty: blanks are removed, and "000" loses all its zeros.
    const struct
    {
        QString typed;
        int result;
    } cases[] = { { u"123"_s, mrCancel }, { u"   "_s, mrOk }, { u"000"_s, mrOk } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TForm9SpNar &w = open();
        dialogs().expectModal(u"FormInput"_s, scanInto(c.typed, c.result));
        w.nxbHledat->click();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(current(w, u"Nazev"_s), u"konvice"_s);
        // The counts equal those written by writeRegister(), so no item was measured, including
        // the one that stayed current.
        EXPECT_EQ(measurementsByItem(w), (std::map<qint64, int> { { 1, 1 }, { 2, 2 }, { 3, 1 }, { 4, 1 } }));
        // Still the two items of the office: an empty code must not create a new item either.
        EXPECT_EQ(w.cdsSpot->RecordCount(), 2);
    }
}

TEST_F(Form9SpNarLookupTest, StateAndNameFiltersAreClearedButATypeChoiceStillHidesTheItem)
{
    writeRegister();
    TForm9SpNar &w = open();
    // All rooms are shown first, so that the room filter plays no part in what is hidden below.
    // The panels are driven by emitting their signal directly.
    emit w.pFiltrMistVse->clicked();
    emit w.pPocKO->clicked();
    ASSERT_EQ(shownNames(*w.cdsSpot), QStringList { u"konvice"_s });

    // Hidden only by the state filter: the filter goes, the drill is found and measured.
    scan(w, u"555"_s);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(current(w, u"Nazev"_s), u"vrtačka"_s);
    // The drill's one stored measurement plus the new one.
    EXPECT_EQ(w.cdsMer->RecordCount(), 2);
    EXPECT_TRUE(w.pPocSum1->lowered());
    EXPECT_TRUE(w.Panel2->isHidden());
    // The lookup clears the state filter but leaves the choice of all rooms as it was.
    EXPECT_TRUE(w.pFiltrMistVse->lowered());

    // The name filter goes the same way, and the combo forgets its text.
    w.cbFiltrText->setEditText(u"konv"_s);
    // Editing the text filters at once, with no key or focus change needed.
    ASSERT_EQ(shownNames(*w.cdsSpot), QStringList { u"konvice"_s });
    scan(w, u"123"_s);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(current(w, u"Nazev"_s), u"počítač"_s);
    EXPECT_EQ(w.cbFiltrText->currentText(), QString());
    // Checks the filter behind the combo as well, since an emptied text alone would not prove that
    // the list is unfiltered.
    EXPECT_TRUE(w.Filters.NameFilter.isEmpty());

    // The lamp was last measured by a test; with "revisions only" it is not found, and a new item
    // takes the code, without a question.
    emit w.pPocRZk1R->clicked();
    // The lamp has ri1 = 1 and is hidden by the type choice, which the lookup does not clear, so
    // 777 counts as unknown.
    scan(w, u"777"_s);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(current(w, u"Nazev"_s), u"(nový spotřebič)"_s);
    EXPECT_EQ(current(w, u"InvCislo"_s), u"777"_s);
    EXPECT_EQ(w.dbeInvC->text(), u"777"_s);
    EXPECT_EQ(w.cdsMer->RecordCount(), 1);
    EXPECT_TRUE(w.pPocRZk1R->lowered());
    // Read after the checks on the current item, because inventory() moves the list. Two items now
    // share the number 777: the untouched lamp and the new one.
    const auto items = inventory(w);
    EXPECT_EQ(std::ranges::count(items, std::pair { u"lampa"_s, u"777"_s }), 1);
    EXPECT_EQ(std::ranges::count(items, std::pair { u"(nový spotřebič)"_s, u"777"_s }), 1);
    EXPECT_EQ(measurementsByItem(w)[4], 1);
}

TEST_F(Form9SpNarLookupTest, AnItemInAnotherRoomBringsItsRoomIntoTheList)
{
    writeRegister();
    TForm9SpNar &w = open();
    // The office alone is listed at the start, so the drill in the store can be reached only by
    // changing rooms.
    ASSERT_TRUE(w.Filters.RoomFilterOn);
    ASSERT_EQ(shownNames(*w.cdsSpot), (QStringList { u"konvice"_s, u"počítač"_s }));
    dialogs().expectModal(u"FormInput"_s, scanInto(u"555"_s));
    // This text is just the beginning of the message; the whole of it, with the room's name, is
    // compared below.
    dialogs().expectMessage(u"Jiná místnost:"_s, mrOk);
    QTest::keyClick(w.dbeInvC, Qt::Key_F11);
    dialogs().verifyAllConsumed();
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    EXPECT_EQ(dialogs().shownMessages().front().text, u"Jiná místnost:   \r\n\r\nSklad"_s);
    EXPECT_EQ(dialogs().shownMessages().front().caption, u"Informace"_s);
    EXPECT_EQ(w.cdsMist->FieldByName(u"NazevMist"_s).asString(), u"Sklad"_s);
    // The whole store is listed afterwards, not just the scanned drill, so the room itself was
    // changed.
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"vrtačka"_s, u"lampa"_s }));
    EXPECT_EQ(current(w, u"Nazev"_s), u"vrtačka"_s);
    EXPECT_EQ(w.cdsMer->RecordCount(), 2);
}

TEST_F(Form9SpNarLookupTest, AnItemItsOwnRoomWouldHideCountsAsNotFoundAndNoOtherItemIsMeasured)
{
    writeRegister();
    TForm9SpNar &w = open();
    // Revisions only: the lamp in the store is hidden there too.
    emit w.pPocRZk1R->clicked();
    scan(w, u"777"_s);
    dialogs().verifyAllConsumed();
    // No message about another room may appear: moving to the store would not make the lamp
    // visible while the type choice stands.
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());
    EXPECT_EQ(w.cdsMist->FieldByName(u"NazevMist"_s).asString(), u"Kancelář"_s);
    EXPECT_EQ(current(w, u"InvCislo"_s), u"777"_s);
    // The new item goes into the room that was current, not into the lamp's room.
    EXPECT_EQ(current(w, u"idMist"_s), u"1"_s);
    // Key 5 is the new item with its first measurement. The lamp, key 4, keeps its single one, and
    // so do the items that were current or listed.
    EXPECT_EQ(measurementsByItem(w), (std::map<qint64, int> { { 1, 1 }, { 2, 2 }, { 3, 1 }, { 4, 1 }, { 5, 1 } }));
}

TEST_F(Form9SpNarLookupTest, WithoutARoomTheCodeWaitsForTheNewRoom)
{
    // No register is written for job 9, so the window opens without rooms. One pass cancels the
    // new room, the other names it.
    const struct
    {
        QString room; // typed into the new-room dialog; empty: cancelled
        QStringList items;
    } cases[] = { { {}, {} }, { u"Dílna"_s, { u"(nový spotřebič)"_s } } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room.toStdString());
        ASSERT_TRUE(SetJobContext(4, 9, u"Nová"_s));
        TForm9SpNar &w = open();
        dialogs().expectModal(u"FormInput"_s, scanInto(u"42"_s));
        dialogs().expectMessage(u"Nejdříve vytvořte místnost a pak znovu načtěte čárový kód."_s, mrOk);
        // Both input dialogs are called FormInput, so the order of the expectations and the title
        // tell them apart. Capturing by reference works because the dialog runs inside the click
        // below, within the same pass.
        dialogs().expectModal(u"FormInput"_s, [&](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Nová místnost"_s);
            return typeInto(c.room, c.room.isEmpty() ? mrCancel : mrOk)(dialog);
        });
        w.nxbHledat->click();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(w.cdsMist->RecordCount(), c.room.isEmpty() ? 0 : 1);
        // A created room brings one new item with it, while a cancelled one leaves the list empty.
        EXPECT_EQ(shownNames(*w.cdsSpot), c.items);
        // The scanned code is given to no item: the technician scans it again.
        for (const auto &[name, inv] : inventory(w))
            EXPECT_NE(inv, u"42"_s) << name.toStdString();
    }
}

// F11 starts the lookup while the list shows no item and its card is disabled: with every item
// of the room filtered away the code still finds its item, and with no room the technician is
// asked for one.
TEST_F(Form9SpNarLookupTest, F11ScansWhileNoItemIsListed)
{
    writeRegister();
    {
        TForm9SpNar &w = open();
        w.cbFiltrText->setEditText(u"nic takového"_s);
        ASSERT_TRUE(shownNames(*w.cdsSpot).isEmpty());
        // With no item listed the button cannot be clicked, so F11 is the way left to start the
        // lookup.
        ASSERT_FALSE(w.nxbHledat->isEnabled());
        dialogs().expectModal(u"FormInput"_s, scanInto(u"123"_s));
        // The key is sent to the filter's own editor, which lies outside the disabled card and can
        // still receive it.
        QTest::keyClick(w.cbFiltrText->lineEdit(), Qt::Key_F11);
        dialogs().verifyAllConsumed();
        EXPECT_EQ(current(w, u"Nazev"_s), u"počítač"_s);
        EXPECT_EQ(w.cdsMer->RecordCount(), 3);
    }
    // The block above has ended because open() destroys its window, and its reference must not be
    // used after that.
    ASSERT_TRUE(SetJobContext(4, 9, u"Nová"_s));
    TForm9SpNar &w = open();
    ASSERT_TRUE(w.cdsMist->IsEmpty());
    dialogs().expectModal(u"FormInput"_s, scanInto(u"42"_s));
    dialogs().expectMessage(u"Nejdříve vytvořte místnost a pak znovu načtěte čárový kód."_s, mrOk);
    dialogs().expectModal(u"FormInput"_s, typeInto(u"Dílna"_s));
    // Another field outside the card, to show that F11 does not depend on the filter combo having
    // the focus.
    QTest::keyClick(w.mObjekt, Qt::Key_F11);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.cdsMist->RecordCount(), 1);
}

TEST_F(Form9SpNarLookupTest, NumLockIsOnWhileTheCodeIsTypedAndAsItWasAfterwards)
{
    writeRegister();
    // Both starting states are needed: beginning with NumLock on would not show that the lookup
    // switches it on, and beginning with it off alone would not show that it may stay on.
    for (const bool onBefore : { false, true }) {
        SCOPED_TRACE(onBefore ? "on" : "off");
        SetNumLock(onBefore);
        TForm9SpNar &w = open();
        bool onWhileTyping = false;
        // The state is read while the dialog is open and kept for the check below, since by the
        // time click() returns it has been put back.
        dialogs().expectModal(u"FormInput"_s, [&](QDialog &dialog) {
            onWhileTyping = IsNumLockOn();
            return scanInto(u"123"_s)(dialog);
        });
        w.nxbHledat->click();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(onWhileTyping);
        EXPECT_EQ(IsNumLockOn(), onBefore);
    }
}

// ---------------------------------------------------------------------------------------------
// Serial-number search

// Another job's item file of the register kind in the type folder.
void writeItemFile(const RegisterJob &own, const QString &fileName, const std::vector<Values> &rows)
{
    ClientDataSet items;
    DefineItemTable(items);
    for (const Values &row : rows)
        append(items, row);
    // typeDir already ends with a slash, so the folder name follows directly.
    ASSERT_TRUE(items.SaveToFile(own.typeDir + u"2-Spot/"_s + fileName));
}

Values describedItem(const QString &name, const QString &serial, const QString &group = u"C"_s)
{
    // Every field in SerialNumberCopiedFields() must be set here, because the comparison looks
    // each one up with at(). The note and the instrument carry foreign values so that copying them
    // by mistake would show.
    return { { u"idMist"_s, 1 }, { u"Nazev"_s, name }, { u"InvCislo"_s, u"INV-"_s + name },
        { u"Vyrobce"_s, u"Bosch"_s }, { u"TypoveOznaceni"_s, u"GSB 13"_s }, { u"VyrobniCislo"_s, serial },
        { u"RokVyroby"_s, u"2019"_s }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, group },
        { u"DruhSpot"_s, u"nepřenosný"_s }, { u"Majitel"_s, u"Firma a.s."_s }, { u"Provozovatel"_s, u"Dílna"_s },
        { u"Napeti"_s, u"400"_s }, { u"Prikon"_s, 600 }, { u"Proud"_s, 2.5 }, { u"PrivodTyp"_s, u"pevný"_s },
        { u"PrivodPrurez"_s, 1.5 }, { u"PrivodDelka"_s, 3.0 }, { u"Poznamka"_s, u"cizí poznámka"_s },
        { u"mpNazev"_s, u"cizí přístroj"_s } };
}

TEST(RegisterLookupTest, OtherJobsItemFilesComeInTheOrderOfTheirJobNumbers)
{
    QTemporaryDir dir;
    const RegisterJob own { u"s"_s, dir.path() + u"/"_s, u"000007"_s };
    const QDir folder(own.typeDir + u"2-Spot"_s);
    // Creates the folder and, inside it, a directory named like an item file, which must not be
    // listed.
    ASSERT_TRUE(folder.mkpath(u"2-000011.xw"_s));
    // The files stay empty, so the list is judged by names alone. The own number 7, the .bak
    // ending and the prefix "3-" have to drop out.
    for (const QString &name : { u"2-000010.xw"_s, u"2-9.xw"_s, u"2-000007.xw"_s, u"2-abc.xw"_s, u"2-000012.xw.bak"_s,
             u"3-000013.xw"_s, u"2-10.xw"_s, u"2-000100.xw"_s }) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A link to a job's file is left out as well; otherwise 2-000200.xw would end the list.
    ASSERT_TRUE(QFile::link(folder.filePath(u"2-000010.xw"_s), folder.filePath(u"2-000200.xw"_s)));
    QStringList names;
    for (const QString &file : OtherJobItemFiles(own))
        names.append(QFileInfo(file).fileName());
    // Order goes by number, not by text: 9 stands before 000010, although "2-9" sorts after "2-0".
    // A name without a number comes first, and the equal numbers 000010 and 10 follow their text.
    const QStringList expected { u"2-abc.xw"_s, u"2-9.xw"_s, u"2-000010.xw"_s, u"2-10.xw"_s, u"2-000100.xw"_s };
    EXPECT_EQ(names, expected);
}

TEST(RegisterLookupTest, AScannedCodeLosesItsBlanksAndLeadingZeros)
{
    // In "0 0 12 03" the blanks go first, giving "001203", then the leading zeros, giving "1203";
    // the inner zero stays. "A-007" starts with a letter and keeps its zeros, and quotes or
    // wildcard characters pass unchanged.
    const std::pair<QString, QString> cases[] = { { u" 000123 "_s, u"123"_s }, { u"0 0 12 03"_s, u"1203"_s },
        { u"A-007"_s, u"A-007"_s }, { u"0000"_s, {} }, { u"'%_"_s, u"'%_"_s } };
    for (const auto &[typed, code] : cases)
        EXPECT_EQ(BarcodeToInventoryNumber(typed), code) << typed.toStdString();
}

TEST(RegisterLookupTest, ASerialNumberIsMatchedAsPlainTextWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"2-000003.xw"_s);
    {
        ClientDataSet items;
        DefineItemTable(items);
        // The two serial numbers differ in one character, a wildcard in SQL patterns. Read as a
        // pattern, "ŠN'%1" would already match this first row instead of the second.
        append(items, { { u"Nazev"_s, u"podobný"_s }, { u"VyrobniCislo"_s, u"ŠN'_1"_s } });
        append(items, { { u"Nazev"_s, u"hledaný"_s }, { u"VyrobniCislo"_s, u"šn'%1"_s } });
        ASSERT_TRUE(items.SaveToFile(file));
    }
    // The last three must find nothing: "ŠN%" is no prefix search, a trailing blank counts as part
    // of the number, and "*" does not stand for everything.
    const std::pair<QString, QString> cases[] = { { u"ŠN'%1"_s, u"hledaný"_s }, { u"šn'_1"_s, u"podobný"_s },
        { u"ŠN%"_s, {} }, { u"ŠN'_1 "_s, {} }, { u"*"_s, {} } };
    // One table serves all searches, so each has to leave it empty, whether it found something or
    // not.
    ClientDataSet scratch;
    for (const auto &[serial, name] : cases) {
        const SerialNumberSearch search = FindSerialNumber(scratch, { file }, serial);
        EXPECT_EQ(search.found, !name.isEmpty()) << serial.toStdString();
        if (search.found) {
            // The values follow the order of the copied fields, and the first of them is the name.
            EXPECT_EQ(search.values.front().toString(), name) << serial.toStdString();
        }
        EXPECT_TRUE(scratch.IsEmpty());
    }
}

TEST_F(Form9SpNarLookupTest, TheSerialNumberBringsTheDescriptionFromTheNewestOtherJob)
{
    const struct
    {
        int typAkce;
        QString group;
        qint64 interval; // for class I: "s" group C not portable 24, "n" group C 2
    } kinds[] = { { 4, u"C"_s, 24 }, { 5, u"C"_s, 2 } };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.typAkce);
        writeRegister(k.typAkce);
        // The files are written in the order 3, 10, 9, so the newest job can be told only from its
        // number, not from which file was written last.
        writeItemFile(job, u"2-000003.xw"_s, { describedItem(u"starý"_s, u"SN-Č1"_s, k.group) });
        // The matching row is neither first nor alone: the search must pass over "SN-2" and stop
        // at the first match, before "druhý".
        writeItemFile(job, u"2-000010.xw"_s,
            { describedItem(u"jiný"_s, u"SN-2"_s), describedItem(u"nejnovější"_s, u"sn-č1"_s, k.group),
                describedItem(u"druhý"_s, u"SN-Č1"_s) });
        writeItemFile(job, u"2-000009.xw"_s, { describedItem(u"předchozí"_s, u"SN-Č1"_s, k.group) });
        TForm9SpNar &w = open();
        // Remembered before the search, to show later that the foreign note did not replace it.
        const QString note = current(w, u"Poznamka"_s);
        ASSERT_EQ(current(w, u"Nazev"_s), u"konvice"_s);

        // Typed and not yet left: F10 takes the text as the item's serial number first.
        w.dbeVyrobniCislo->setText(u"Sn-č1"_s);
        // setText() clears the modified mark, so it is set by hand to look like real typing.
        w.dbeVyrobniCislo->setModified(true);
        QTest::keyClick(w.dbeVyrobniCislo, Qt::Key_F10);
        EXPECT_TRUE(dialogs().shownMessages().isEmpty());

        EXPECT_EQ(current(w, u"Nazev"_s), u"nejnovější"_s);
        // The item keeps the spelling that was typed, "Sn-č1", although the row found has "sn-č1".
        EXPECT_EQ(current(w, u"VyrobniCislo"_s), u"Sn-č1"_s);
        const Values expected = describedItem(u"nejnovější"_s, u"sn-č1"_s, k.group);
        for (const QString &field : SerialNumberCopiedFields())
            EXPECT_EQ(w.cdsSpot->FieldByName(field).value(), expected.at(field)) << field.toStdString();
        // Only the listed fields: the note, the instrument and the state stay the item's own.
        EXPECT_EQ(current(w, u"Poznamka"_s), note);
        EXPECT_EQ(current(w, u"mpNazev"_s), QString());
        EXPECT_EQ(current(w, u"Stav"_s), u"2"_s);
        // The group and class taken over give the interval and the next date.
        EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), k.interval);
        EXPECT_EQ(w.dbeIntervalZk->text(), QString::number(k.interval));
        EXPECT_EQ(w.dbcbNazev->currentText(), u"nejnovější"_s);
        // The table used for reading the other jobs' files must not keep their rows.
        EXPECT_TRUE(w.cdsSpotPom->IsEmpty());
        // Removes this pass's files so that the next kind finds just those it writes itself.
        QDir(job.typeDir).removeRecursively();
    }
}

TEST_F(Form9SpNarLookupTest, FilesThatCannotBeReadAreSkippedAndTheOwnFileIsNeverSearched)
{
    writeRegister();
    // The job's own register holds the serial number, as does an older job; the newest file is
    // damaged and the next one holds another table.
    {
        ClientDataSet items;
        DefineItemTable(items);
        ASSERT_EQ(items.LoadFromFile(job.files().items).status, ClientDataSet::LoadResult::Loaded);
        // The last item, the lamp, gets the number, while the search runs from the kettle. A
        // search of the own file would therefore find it.
        items.Last();
        items.Edit();
        items.FieldByName(u"VyrobniCislo"_s).setAsString(u"ABC-9"_s);
        items.Post();
        ASSERT_TRUE(items.SaveToFile(job.files().items));
    }
    // Number 20 is the highest, so this unreadable file is tried first and must not end the
    // search.
    writeFile(job.typeDir + u"2-Spot/2-000020.xw"_s, "this is no table");
    {
        // This file loads as a table but has no item fields. The number stands in the room's name,
        // where it must not count as a match.
        ClientDataSet rooms;
        DefineRoomTable(rooms);
        append(rooms, { { u"NazevMist"_s, u"abc-9"_s } });
        ASSERT_TRUE(rooms.SaveToFile(job.typeDir + u"2-Spot/2-000019.xw"_s));
    }
    writeItemFile(job, u"2-000005.xw"_s, { describedItem(u"ze staré akce"_s, u"abc-9"_s) });
    TForm9SpNar &w = open();
    w.dbeVyrobniCislo->setText(u"ABC-9"_s);
    w.dbeVyrobniCislo->setModified(true);
    // Here the field is left before F10, unlike in the test above, so the number is already stored
    // when the search starts.
    emit w.dbeVyrobniCislo->editingFinished();
    QTest::keyClick(w.dbeVyrobniCislo, Qt::Key_F10);
    EXPECT_EQ(current(w, u"Nazev"_s), u"ze staré akce"_s);
    // Skipped files are not mentioned when an older file gives a result.
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());

    // Not found anywhere: the message says which files could not be searched.
    w.dbeVyrobniCislo->setText(u"NIC"_s);
    w.dbeVyrobniCislo->setModified(true);
    dialogs().expectMessage(u"Výrobní číslo nebylo nalezeno."_s, mrOk);
    QTest::keyClick(w.dbeVyrobniCislo, Qt::Key_F10);
    dialogs().verifyAllConsumed();
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    const QString text = dialogs().shownMessages().front().text;
    // The message shows paths with the platform's own separators, so the expected path is
    // converted before comparing.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(job.typeDir + u"2-Spot/2-000020.xw"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(job.typeDir + u"2-Spot/2-000019.xw"_s))) << text.toStdString();
    // This file was read and simply held no match, so it is not among those reported.
    EXPECT_FALSE(text.contains(u"2-000005.xw"_s));
    // A failed search leaves the description from the previous one in place and keeps the new
    // serial number.
    EXPECT_EQ(current(w, u"Nazev"_s), u"ze staré akce"_s);
    EXPECT_EQ(current(w, u"VyrobniCislo"_s), u"NIC"_s);
}

TEST_F(Form9SpNarLookupTest, WithoutASerialNumberOrAnotherJobNothingIsSearched)
{
    writeRegister();
    TForm9SpNar &w = open();
    // Focus moves only within an active window, and this test checks focus, so the window has to
    // be shown and activated first.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString before = current(w, u"Nazev"_s);

    // No other job of the kind: no message, nothing changes.
    w.dbcbNazev->setFocus();
    // The kettle does have a serial number here, so the silence comes from there being no other
    // job's file.
    QTest::keyClick(w.dbcbNazev, Qt::Key_F10);
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());
    EXPECT_EQ(current(w, u"Nazev"_s), before);

    // An empty serial number: first the focus goes to it, then F10 there says why nothing happens.
    writeItemFile(job, u"2-000010.xw"_s, { describedItem(u"jiný"_s, QString()) });
    w.dbeVyrobniCislo->setText(QString());
    emit w.dbeVyrobniCislo->editingFinished();
    w.dbcbNazev->setFocus();
    QTest::keyClick(w.dbcbNazev, Qt::Key_F10);
    // The focus may change only once events are processed, so the check waits for up to a second
    // instead of looking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.dbeVyrobniCislo; }, 1000));
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());
    dialogs().expectMessage(u"Nelze hledat, není zadané výrobní číslo."_s, mrOk);
    QTest::keyClick(w.dbeVyrobniCislo, Qt::Key_F10);
    dialogs().verifyAllConsumed();
    // Neither press of F10 may have taken over the name "jiný".
    EXPECT_EQ(current(w, u"Nazev"_s), before);
}

} // namespace
