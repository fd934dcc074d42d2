/*
 * Runs the register's import window through its buttons and compares the register tables before
 * and after. A test writes a known register with writeRegister, opens it, and hands
 * importThroughWindow a file and a callback that works in the modal window; the expectations sit
 * in that callback and after it. The import replaces the rooms, items and measurements held by the
 * open register window, while the files on disk change when that window saves. The order
 * writeRegister, open, importThroughWindow matters, because the window loads what was written and
 * the dialog scripts have to be queued before the click.
 */
#include "register/FormImpSpot.h"

#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "register/Form9SpNar.h"
#include "register/Intervals.h"
#include "register/RegisterPages.h"
#include "register/RegisterTables.h"

#include "register/ImportWindowChecks.h"
#include "register/RegisterTestRows.h"
#include "support/OpenedUrls.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <memory>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The order counts: the first test reads at(1) of such a row as the room's name and at(3) as its
// number of defective items.
const QStringList RoomFields = { u"idMist"_s, u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s };

// A register job "Dílna" (number 7) with two rooms and three items; today is 1.6.2024.
class FormImpSpotTest : public TessoraTest
{
protected:
    // The clock is fixed after the base fixture is up, so that nothing computed from today's date
    // depends on the day the tests run.
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        RegisterRegisterWindow();
    }

    // The window goes before the base fixture it was opened on. The hooks are globals that outlive
    // a test, so a callback left in one could reach into the locals of a finished test.
    void TearDown() override
    {
        m_window.reset();
        RegisterPrintWindowOpener = nullptr;
        RegisterImportWindowOpener = nullptr;
        TFormImpSpot::ProgressHook = nullptr;
        TessoraTest::TearDown();
    }

    // Writes the register for job 7 of the given kind: 4 accepts the sheets of kind s, 5 is the
    // tools job that refuses them. A failed assertion here ends this helper alone; the calling
    // test goes on.
    void writeRegister(int typAkce = 4)
    {
        ASSERT_TRUE(SetJobContext(typAkce, 7, u"Dílna"_s));
        RegisterContent content;
        // Three rooms, the last without items. No room is written with a defective item, although
        // the drill in Sklad has state 2; after export and import Sklad is expected with 1, so the
        // import has to count for itself.
        content.rooms = { { { u"NazevMist"_s, u"Kancelář"_s }, { u"Spotrebicu"_s, 2 }, { u"Vadnych"_s, 0 } },
            { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } },
            { { u"NazevMist"_s, u"Prázdná"_s }, { u"Spotrebicu"_s, 0 }, { u"Vadnych"_s, 0 } } };
        // Adds one item; what is not a parameter is the same for each. The intervals passed below
        // (99, 99 and 0) differ from one another although class, group and kind agree, which shows
        // whether an import takes the stored interval or works it out.
        const auto item = [&](qint64 room, const QString &name, int state, int interval) {
            content.items.push_back({ { u"idMist"_s, room }, { u"Nazev"_s, name }, { u"Stav"_s, state },
                { u"DatMerPosl"_s, day(2024, 5, 20) }, { u"DatMerPristi"_s, day(2025, 5, 20) }, { u"ri1"_s, 0 },
                { u"ri2"_s, 1 }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"3"_s }, { u"DruhSpot"_s, u"přenosný"_s },
                { u"Interval"_s, interval }, { u"Vyrobce"_s, u"Bosch"_s }, { u"TypoveOznaceni"_s, u"GSR 12"_s },
                { u"InvCislo"_s, u"I-"_s + name }, { u"Prikon"_s, 300 }, { u"Proud"_s, 1.5 },
                { u"PrivodPrurez"_s, 0.75 }, { u"PrivodDelka"_s, 2.0 }, { u"Napeti"_s, u"230 V"_s },
                { u"Majitel"_s, u"Dílna s.r.o."_s }, { u"Poznamka"_s, u"řádek 1\r\nřádek 2"_s },
                { u"mpNazev"_s, u"Revex"_s } });
        };
        item(1, u"počítač"_s, 1, 99);
        // The one defective item and the one item in Sklad. It sits between two items of room 1,
        // so the items are not stored room by room.
        item(2, u"vrtačka"_s, 2, 99);
        // A name beginning with a quote that is never closed.
        item(1, u"\"stolní lampa"_s, 1, 0);
        // Twelve monthly measurements of the computer.
        for (int m = 1; m <= 12; ++m)
            content.measurements.push_back({ { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2023, m, 2) },
                { u"DatPristi"_s, day(2024, m, 2) }, { u"Stav"_s, m == 12 ? 2 : 1 }, { u"ri1"_s, m % 2 },
                { u"ri2"_s, 0 }, { u"OdporOV"_s, 0.12 }, { u"IzolOdpor"_s, 250.5 }, { u"M1"_s, 0.25 + m },
                { u"Zjisteno"_s, u"měření %1"_s.arg(m) }, { u"RT"_s, u"Novák"_s } });
        // One measurement for the drill, with the same two dates as its item record. The lamp has
        // none, which makes thirteen in the register: twelve and one.
        content.measurements.push_back(
            { { u"idSpot"_s, 2 }, { u"DatMer"_s, day(2024, 5, 20) }, { u"DatPristi"_s, day(2025, 5, 20) },
                { u"Stav"_s, 2 }, { u"ri1"_s, 0 }, { u"ri2"_s, 1 }, { u"RT"_s, u"Novák"_s } });
        WriteRegisterFiles(content);
    }

    // The window stays owned by m_window. Tests that loop call this again after writeRegister and
    // take the new reference in each round, so that the import starts from the written register
    // and not from the last result.
    TForm9SpNar &open() { return ShowNewRegisterWindow(m_window); }

    // Writes into the program folder and returns the full path, ready for the file dialog. A
    // second call with the same name replaces the content, which the looping tests rely on.
    QString writeSheet(const QString &name, const QByteArray &bytes)
    {
        const QString path = programDir() + u"/"_s + name;
        writeFile(path, bytes);
        return path;
    }

    // Clicks "imp.<", picks the file and runs `use` in the import window as it shows.
    void importThroughWindow(TForm9SpNar &w, const QString &path, const std::function<void(TFormImpSpot &)> &use)
    {
        // Both answers are queued ahead of the click further down, because the click does not
        // return until the file dialog and the import window are done.
        dialogs().expectFile(path);
        dialogs().expectModal(u"FormImpSpot"_s, [&](QDialog &dialog) {
            auto &form = dynamic_cast<TFormImpSpot &>(dialog);
            EXPECT_FALSE(w.isVisible());
            // An ASSERT that fails inside `use` returns from that callback alone, so the window is
            // still closed by the next line and the test cannot hang in it.
            use(form);
            form.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        w.nxbImport->click();
        // Fails when a queued file, window or message was not asked for. This is what proves that
        // a message announced inside `use` really came up.
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(w.isVisible());
    }

    // The register as the window holds it: rooms, items and measurements, keys included.
    std::tuple<std::vector<QStringList>, std::vector<QStringList>, std::vector<QStringList>> snapshot(TForm9SpNar &w)
    {
        // Keys are part of the rows, so a register that was emptied and refilled with equal names
        // but new numbers would not compare as unchanged.
        return { StoredRows(*w.cdsMist, RoomFields),
            StoredRows(*w.cdsSpot, { u"idSpot"_s, u"idMist"_s, u"Nazev"_s, u"Stav"_s, u"Interval"_s }),
            StoredRows(*w.cdsMer, { u"idMer"_s, u"idSpot"_s, u"DatMer"_s, u"M1"_s }) };
    }

private:
    // Owns the register window between open() and TearDown; references returned by open() depend
    // on it.
    std::unique_ptr<TForm9SpNar> m_window;
};

// The exchange layout of kind s: a heading and three items in two rooms, the second defective.
QByteArray exchangeSheet(const QString &kind = u"s"_s)
{
    // Builds one row of 43 cells from column and text pairs. The date `measured` goes to column 13
    // of the item part and, if there is one, again to the measurement group that begins at column
    // 30.
    const auto item = [](const QString &id, const QString &name, const QString &room, const QString &state,
                          const QString &measured) {
        std::vector<std::pair<int, QString>> values
            = { { 1, id }, { 2, name }, { 3, room }, { 5, state }, { 10, u"II"_s }, { 11, u"A"_s },
                  { 12, u"přenosný"_s }, { 13, measured }, { 14, u"R"_s }, { 16, u"1.6.2026"_s }, { 17, u"R"_s } };
        // Offsets count from column 30: the value 300,0 lands in 33, the result in 39 and the name
        // in 42, the last of the 43 cells. Without a date the whole group stays empty and the item
        // has no measurement.
        if (!measured.isEmpty())
            for (const auto &[offset, text] : std::vector<std::pair<int, QString>> { { 0, measured }, { 1, u"R"_s },
                     { 3, u"300,0"_s }, { 9, state }, { 10, u"1.6.2026"_s }, { 11, u"R"_s }, { 12, u"Dvořák"_s } })
                values.emplace_back(30 + offset, text);
        return sheetRow(43, values);
    };
    // The first heading cell identifies the layout and the kind of data: kind s gives "xwsb". The
    // second item has a date that does not exist and the third has none, so both lead to entries
    // in the problem list.
    return CsvFileBytes({ sheetRow(43, { { 0, u"xw"_s + kind + u'b' }, { 1, u"ID"_s } }),
        item(u"1"_s, u"fén"_s, u"Koupelna"_s, u"vyhovuje"_s, u"1.6.2024"_s),
        item(u"2"_s, u"pračka"_s, u"Koupelna"_s, u"nevyhovuje"_s, u"31.2.2020"_s),
        item(u"3"_s, u"lednice"_s, u"Kuchyň"_s, u"vyhovuje"_s, {}) });
}

} // namespace

// Imports one file of each of three layouts into a freshly written register and checks the window
// during the import, the tables after it, and the files before and after saving.
TEST_F(FormImpSpotTest, TheImportButtonReplacesTheRegisterFromEachLayout)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Expected rooms in the order of RoomFields. Numbers start at 1 in the order in which the
        // rooms first appear in the sheet.
        std::vector<QStringList> rooms;
        QStringList firstRoomItems;
        int measurements;
        // Compared with the beginning of the window's list, in order; entries after these do not
        // fail the case.
        QStringList problems;
    };
    // The item name "konvice ETA 4150" is expected to be stored as "konvice", so the rest of the
    // cell must not stay in the name.
    const QByteArray foreign = CsvFileBytes({ sheetRow(1, { { 0, u"cmDLG"_s } }),
        sheetRow(39,
            { { 2, u"elektrického spotřebiče"_s }, { 4, u"konvice ETA 4150"_s }, { 6, u"Kuchyň"_s }, { 7, u"I"_s },
                { 8, u"přenosný"_s }, { 9, u"B"_s }, { 24, u"2.5.2024"_s }, { 32, u"vyhovuje"_s },
                { 33, u"2.5.2026"_s } }) });
    // 28 item cells followed by two measurement groups of 11, at columns 28 and 39. The second has
    // its result at 47, offset 8; the first lacks result and next date, hence the two problems,
    // yet both count as measurements.
    const QByteArray older = CsvFileBytes({ sheetRow(28 + 22, { { 0, u"xwsa"_s } }),
        sheetRow(28 + 22,
            { { 2, u"vysavač"_s }, { 3, u"Chodba"_s }, { 5, u"nevyhovuje"_s }, { 10, u"I"_s }, { 11, u"C"_s },
                { 12, u"přenosný"_s }, { 13, u"1.1.2024"_s }, { 15, u"1.1.2025"_s }, { 28, u"1.1.2023"_s },
                { 39, u"1.1.2024"_s }, { 47, u"nevyhovuje"_s } }) });
    // Problem rows count the heading as 1, so 0003 is the second item. Its 31.2.2020 stands in
    // column 13 and in column 30, which gives two entries; the third item's empty date gives one
    // with nothing after the bracket. The measurement with the impossible date is still stored,
    // hence two.
    const std::vector<Case> cases = {
        { "exchange", exchangeSheet(),
            { { u"1"_s, u"Koupelna"_s, u"2"_s, u"1"_s }, { u"2"_s, u"Kuchyň"_s, u"1"_s, u"0"_s } },
            { u"fén"_s, u"pračka"_s }, 2,
            { u"0003 [DatMerPosl] 31.2.2020"_s, u"0003 [DatMer] 31.2.2020"_s, u"0004 [DatMerPosl] "_s } },
        { "foreign", foreign, { { u"1"_s, u"Kuchyň"_s, u"1"_s, u"0"_s } }, { u"konvice"_s }, 1, {} },
        // The older layout's first group holds only a date.
        { "older", older, { { u"1"_s, u"Chodba"_s, u"1"_s, u"1"_s } }, { u"vysavač"_s }, 2,
            { u"0002 [Stav] "_s, u"0002 [DatPristi] "_s } },
    };
    for (const Case &c : cases) {
        writeRegister();
        TForm9SpNar &w = open();
        const RegisterFiles files = w.job().files();
        // Read before the import, to show later that the import changes the window's tables and
        // leaves the file alone until SaveRegister.
        const QByteArray itemsFile = readFile(files.items);
        const QString path = writeSheet(u"import.csv"_s, c.bytes);
        importThroughWindow(w, path, [&](TFormImpSpot &form) {
            EXPECT_EQ(form.windowTitle(), u"xw Tessora - Import"_s);
            EXPECT_TRUE(form.sg->isVisible());
            // The waiting text is gone once the file is read.
            EXPECT_FALSE(form.lTxt->isVisible());
            EXPECT_EQ(form.sg->verticalHeader()->defaultSectionSize(), 15);
            // The heading row is not counted: the exchange sheet has four rows and shows 3.
            EXPECT_EQ(form.lPoc->text(), QString::number(form.sheet().rowCount() - 1));
            EXPECT_EQ(form.nxbImport->text(), u"Spustit import - POZOR - VYMAŽE všechny údaje zadané v této akci !"_s);
            ASSERT_TRUE(form.nxbImport->isEnabled());
            form.nxbImport->click();
            EXPECT_EQ(form.nxbImport->text(), u"DOKONČENO"_s);
            EXPECT_FALSE(form.nxbImport->isEnabled());
            QStringList listed;
            for (int i = 0; i < form.lb->count(); ++i)
                listed << form.lb->item(i)->text();
            EXPECT_EQ(listed.mid(0, c.problems.size()), c.problems) << c.name;
        });

        EXPECT_EQ(StoredRows(*w.cdsMist, RoomFields), c.rooms) << c.name;
        // The first room, its first item and that item's last measurement.
        EXPECT_EQ(w.cdsMist->RecNo(), 1);
        // The item table shows the items of the current room: for the exchange sheet fén and
        // pračka from Koupelna, without lednice from Kuchyň.
        EXPECT_EQ(shownNames(*w.cdsSpot), c.firstRoomItems) << c.name;
        EXPECT_EQ(w.cdsSpot->RecNo(), 1);
        EXPECT_EQ(w.cdsMer->RecNo(), w.cdsMer->RecordCount());
        EXPECT_EQ(int(StoredRows(*w.cdsMer, { u"idMer"_s }).size()), c.measurements) << c.name;
        EXPECT_EQ(w.cbMist->itemText(0), c.rooms.front().at(1));
        // Counts rooms with a defective item. No expected room has more than one, so the result
        // equals the number of defective items, 1 for the exchange sheet.
        const int defective = int(std::count_if(
            c.rooms.begin(), c.rooms.end(), [](const QStringList &room) { return room.at(3) != u"0"_s; }));
        EXPECT_EQ(w.pPocKO->text(), QString::number(defective)) << c.name;
        // Nothing is written until the window saves.
        EXPECT_EQ(readFile(files.items), itemsFile);
        ASSERT_TRUE(w.SaveRegister());
        EXPECT_NE(readFile(files.items), itemsFile);
    }
}

TEST_F(FormImpSpotTest, AnExportedRegisterReadsBackThroughRealFiles)
{
    // Sends the register through its own export and import and expects the same data back, apart
    // from the keys, the intervals, the empty room and the two oldest measurements of the
    // computer.
    writeRegister();
    TForm9SpNar &w = open();
    // Interval and Poznamka are left out here and checked on their own below; the keys change
    // their meaning in the import and are compared separately too.
    const QStringList itemFields = { u"Nazev"_s, u"Stav"_s, u"DatMerPosl"_s, u"DatMerPristi"_s, u"ri1"_s, u"ri2"_s,
        u"TridaOchr"_s, u"Skupina"_s, u"DruhSpot"_s, u"Vyrobce"_s, u"TypoveOznaceni"_s, u"InvCislo"_s, u"Prikon"_s,
        u"Proud"_s, u"PrivodPrurez"_s, u"PrivodDelka"_s, u"Napeti"_s, u"Majitel"_s, u"mpNazev"_s };
    const QStringList measurementFields = { u"DatMer"_s, u"DatPristi"_s, u"Stav"_s, u"ri1"_s, u"ri2"_s, u"OdporOV"_s,
        u"IzolOdpor"_s, u"M1"_s, u"M2"_s, u"Zjisteno"_s, u"RT"_s };
    std::vector<QStringList> items = StoredRows(*w.cdsSpot, itemFields);
    // The item numbers before the export; the import is expected to keep them as card numbers in
    // CisloKarty while it numbers the items anew.
    const std::vector<QStringList> oldKeys = StoredRows(*w.cdsSpot, { u"idSpot"_s });
    std::vector<QStringList> measurements = StoredRows(*w.cdsMer, QStringList { u"idSpot"_s } + measurementFields);
    // The computer's two oldest measurements are not exported.
    measurements.erase(measurements.begin(), measurements.begin() + 2);

    OpenedUrls opened;
    w.nxbExport->click();
    // The file name carries the job number padded to six digits, 7 becoming 000007.
    const QString exported = programDir() + u"/Export/Export-000007.csv"_s;
    ASSERT_EQ(opened.urls.size(), 1);
    importThroughWindow(w, exported, [](TFormImpSpot &form) {
        form.nxbImport->click();
        EXPECT_EQ(form.lb->count(), 0);
    });

    // Rooms with items only, numbered anew.
    EXPECT_EQ(StoredRows(*w.cdsMist, RoomFields),
        (std::vector<QStringList> {
            { u"1"_s, u"Kancelář"_s, u"2"_s, u"0"_s }, { u"2"_s, u"Sklad"_s, u"1"_s, u"1"_s } }));
    // The lamp's name with its unclosed quote is among these fields, so the comparison also shows
    // that quoting survives the CSV file.
    EXPECT_EQ(StoredRows(*w.cdsSpot, itemFields), items);
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"CisloKarty"_s }), oldKeys);
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"idSpot"_s, u"idMist"_s }),
        (std::vector<QStringList> { { u"1"_s, u"1"_s }, { u"2"_s, u"2"_s }, { u"3"_s, u"1"_s } }));
    // The three items share class, group and kind, so one value serves them all. It replaces the
    // stored 99, 99 and 0.
    const QString interval = QString::number(IntervalMonths(u"s"_s, u"I"_s, u"3"_s, u"přenosný"_s));
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"Interval"_s }),
        (std::vector<QStringList> { { interval }, { interval }, { interval } }));
    // The line break inside the note must not end the CSV row. The three items have the same note,
    // so one is enough.
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"Poznamka"_s }).front().front(), u"řádek 1\r\nřádek 2"_s);
    // Ten measurements of the computer and one of the drill remain, each under its item's number;
    // the numbers agree because the items kept their order.
    EXPECT_EQ(StoredRows(*w.cdsMer, QStringList { u"idSpot"_s } + measurementFields), measurements);
}

// The register exchange layout as a spreadsheet program saves it (tests/fixtures/spreadsheets),
// with its second sheet open: the first worksheet is read, numbers whose formats carry units
// ("250,0 MOhm", "0,12 Ohm", "1,8 m") are numbers, date cells are dates, a date in a text field
// reads "dd.mm.yyyy", and a note merged over the cells of the first measurement group adds none.
TEST_F(FormImpSpotTest, AWorkbookOfASpreadsheetProgramIsReadFromItsFirstWorksheet)
{
    // Has to be set before the workbook is read: expected texts such as 10.05.2023 in mpKalibrace
    // are written in this format.
    FormatSettings::current().shortDateFormat = u"dd.mm.yyyy"_s;
    const QStringList itemFields = { u"CisloKarty"_s, u"Nazev"_s, u"InvCislo"_s, u"Stav"_s, u"TypoveOznaceni"_s,
        u"RokVyroby"_s, u"Skupina"_s, u"DatMerPosl"_s, u"ri1"_s, u"DatMerPristi"_s, u"ri2"_s, u"Prikon"_s, u"Proud"_s,
        u"PrivodPrurez"_s, u"PrivodDelka"_s, u"mpCislo"_s, u"mpKalibrace"_s, u"Poznamka"_s };
    // Texts such as 0012 and 0815 must keep their leading zeros, while numbers come back with a
    // decimal comma and without their unit. Empty braces stand for fields that stay empty.
    const std::vector<QStringList> items = {
        { u"1"_s, u"Rychlovarná konvice"_s, u"0012"_s, u"1"_s, u"4150"_s, u"2019"_s, u"3"_s, u"15.01.2024"_s, u"0"_s,
            u"15.01.2026"_s, u"1"_s, u"2000"_s, u"8,7"_s, u"1,5"_s, u"1,8"_s, u"0815"_s, u"10.05.2023"_s,
            u"kontrola po opravě"_s },
        { u"2"_s, u"Prodlužovací přívod"_s, u"0013"_s, u"2"_s, {}, {}, u"1"_s, u"30.06.2023"_s, u"1"_s, u"30.06.2024"_s,
            u"1"_s, {}, {}, u"1,5"_s, u"10"_s, {}, {}, u"poškozená izolace, vyřazeno"_s },
    };
    const QStringList measurementFields = { u"idSpot"_s, u"DatMer"_s, u"ri1"_s, u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s,
        u"M2"_s, u"M3"_s, u"Zjisteno"_s, u"Stav"_s, u"DatPristi"_s, u"ri2"_s, u"RT"_s };
    // Item 1 has the one measurement; item 2 must end up without any, although it has a last date
    // of its own.
    const std::vector<QStringList> measurements = { { u"1"_s, u"15.01.2024"_s, u"0"_s, u"0,12"_s, u"250"_s, u"0,35"_s,
        u"0,1"_s, {}, u"bez závad"_s, u"1"_s, u"15.01.2026"_s, u"1"_s, u"Jan Novák"_s } };
    // Both file formats hold the same register, so they share the expected rows. The trace puts
    // the file name into a failure message.
    for (const char *name : { "register-b.xlsx", "register-b.xls" }) {
        SCOPED_TRACE(name);
        writeRegister();
        TForm9SpNar &w = open();
        const QString path = QStringLiteral(TESSORA_FIXTURES_DIR) + u"/spreadsheets/"_s + QString::fromUtf8(name);
        importThroughWindow(w, path, [&](TFormImpSpot &form) {
            EXPECT_EQ(form.lPoc->text(), u"2"_s);
            ASSERT_TRUE(form.nxbImport->isEnabled());
            form.nxbImport->click();
            EXPECT_EQ(form.nxbImport->text(), u"DOKONČENO"_s);
            // No problem may be listed; one that is turns into a failure that shows its text.
            for (int i = 0; i < form.lb->count(); ++i)
                ADD_FAILURE() << form.lb->item(i)->text().toStdString();
        });
        EXPECT_EQ(StoredRows(*w.cdsMist, RoomFields),
            (std::vector<QStringList> {
                { u"1"_s, u"Kuchyňka"_s, u"1"_s, u"0"_s }, { u"2"_s, u"Sklad"_s, u"1"_s, u"1"_s } }));
        EXPECT_EQ(StoredRows(*w.cdsSpot, itemFields), items);
        EXPECT_EQ(StoredRows(*w.cdsMer, measurementFields), measurements);
    }
}

// Four ways for an import to fail, three reported by a message after the click and one seen while
// the file is read. The register in the window must be the same afterwards, keys included.
TEST_F(FormImpSpotTest, FailingImportsLeaveTheRegisterAsItWas)
{
    struct Case
    {
        const char *name;
        int typAkce;
        QByteArray bytes;
        // A case with a text expects exactly one box with it; the empty one takes the branch
        // without a click, as its import button is disabled.
        QString message; // empty: the file cannot be read
    };
    const std::vector<Case> cases = {
        { "other kind", 5, exchangeSheet(u"s"_s),
            u"Nesouhlasí typ dat.\r\n\r\nOtevřená akce: Nářadí\r\nImportovaná data: Spotřebiče"_s },
        { "unknown", 4, CsvFileBytes({ { u"Název"_s, u"Místnost"_s }, { u"fén"_s, u"Koupelna"_s } }),
            u"Neznámý formát dat."_s },
        { "heading only", 4, CsvFileBytes({ { u"xwsb"_s, u"ID"_s } }), u"Soubor neobsahuje žádné řádky s daty."_s },
        { "damaged workbook", 4, QByteArray("PK\x03\x04 damaged"), {} },
    };
    for (const Case &c : cases) {
        writeRegister(c.typAkce);
        TForm9SpNar &w = open();
        // Taken from the open window and not from the files, so that it is comparable with the
        // state after the import.
        const auto before = snapshot(w);
        // Named as its content: a file named xlsx is read as a workbook only.
        const bool workbook = c.bytes.startsWith("PK");
        const QString path = writeSheet(workbook ? u"import.xlsx"_s : u"import.csv"_s, c.bytes);
        importThroughWindow(w, path, [&](TFormImpSpot &form) {
            if (c.message.isEmpty()) {
                EXPECT_EQ(form.lTxt->text(), u"Při načítání souboru došlo k chybě."_s);
                EXPECT_TRUE(form.lTxt->isVisible());
                EXPECT_TRUE(form.lTxt->styleSheet().contains(u"red"_s));
                EXPECT_FALSE(form.nxbImport->isEnabled());
                EXPECT_FALSE(form.sg->isVisible());
                return;
            }
            // Queued before the click that shows it. The button is enabled again afterwards, so a
            // refused import does not lock the window.
            dialogs().expectMessage(c.message, mrOk);
            form.nxbImport->click();
            EXPECT_EQ(dialogs().shownMessages().back().text, c.message) << c.name;
            EXPECT_TRUE(form.nxbImport->isEnabled());
        });
        EXPECT_EQ(snapshot(w), before) << c.name;
    }
}

// The hook runs in the middle of the import and checks there that the window is held. The sheet
// has 300 items so that there is progress to report.
TEST_F(FormImpSpotTest, NoSecondImportOrLeavingWhileTheImportRuns)
{
    writeRegister();
    TForm9SpNar &w = open();
    std::vector<QStringList> rows = { sheetRow(43, { { 0, u"xwsb"_s } }) };
    for (int i = 0; i < 300; ++i)
        rows.push_back(sheetRow(43,
            { { 2, u"položka %1"_s.arg(i) }, { 3, u"Dílna"_s }, { 5, u"vyhovuje"_s }, { 10, u"I"_s }, { 11, u"A"_s },
                { 12, u"přenosný"_s }, { 13, u"1.1.2024"_s }, { 16, u"1.1.2025"_s }, { 30, u"1.1.2024"_s },
                { 31, u"R"_s }, { 39, u"vyhovuje"_s }, { 40, u"1.1.2025"_s }, { 41, u"R"_s } }));
    const QString path = writeSheet(u"velky.csv"_s, CsvFileBytes(rows));
    int hooked = 0;
    importThroughWindow(w, path, [&](TFormImpSpot &form) {
        // The callback refers to locals of this test, so it is taken out again right after the
        // click.
        TFormImpSpot::ProgressHook = [&](TFormImpSpot &running) {
            ++hooked;
            ExpectImportWindowHeld(running, w);
        };
        form.nxbImport->click();
        TFormImpSpot::ProgressHook = nullptr;
        EXPECT_EQ(form.nxbImport->text(), u"DOKONČENO"_s);
        EXPECT_TRUE(form.isVisible());
    });
    // Without this the test would pass even if the hook, and the checks inside it, had not run.
    EXPECT_GT(hooked, 0);
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"idSpot"_s }).size(), 300u);
    EXPECT_EQ(StoredRows(*w.cdsMer, { u"idMer"_s }).size(), 300u);
    EXPECT_EQ(
        StoredRows(*w.cdsMist, RoomFields), (std::vector<QStringList> { { u"1"_s, u"Dílna"_s, u"300"_s, u"0"_s } }));
}

// Builds the window without showing it, for a file that was not written. The waiting text is still
// there, so reading does not belong to construction.
TEST_F(FormImpSpotTest, TheWindowHoldsItsControlsAndTheMakerList)
{
    writeRegister();
    TForm9SpNar &w = open();
    TFormImpSpot form(w, programDir() + u"/chybi.csv"_s, &w);
    EXPECT_EQ(form.minimumSize(), QSize(1026, 740));
    EXPECT_EQ(form.Label1->text(), u"Seznam problémů při importu:"_s);
    EXPECT_EQ(form.lTxt->text(), u"Čekejte prosím, soubor se načítá..."_s);
    // Asks for the hidden flag itself; isVisible() would be false for any control while its window
    // is not shown.
    EXPECT_TRUE(form.lbVyr->isHidden());
    // Stops the test on a different count, because item() gives a null pointer past the end and
    // the lines below read through it.
    ASSERT_EQ(form.lbVyr->count(), 39);
    EXPECT_EQ(form.lbVyr->item(0)->text(), u"Lidokov"_s);
    EXPECT_EQ(form.lbVyr->item(25)->text(), u"Seimens"_s);
    EXPECT_EQ(form.lbVyr->item(38)->text(), u"Burg"_s);
    EXPECT_FALSE(form.nxbImport->isEnabled());
    EXPECT_EQ(form.nxbZpet->text(), u"Zpět"_s);
    EXPECT_TRUE(form.lPoc->alignment().testFlag(Qt::AlignRight));
}

// An error raised at the last moment must leave the tables as they were, so the import may not
// change them row by row as it reads.
TEST_F(FormImpSpotTest, AnImportBrokenOffOnItsLastRowLeavesTheRegisterAsItWas)
{
    writeRegister();
    TForm9SpNar &w = open();
    const auto before = snapshot(w);
    const QString path = writeSheet(u"import.csv"_s, exchangeSheet());
    importThroughWindow(w, path, [&](TFormImpSpot &form) {
        // Every row but the last one is read when the import fails.
        TFormImpSpot::ProgressHook = [](TFormImpSpot &running) {
            // The button text shows the progress as a number and is 0 at the end. The error thrown
            // here has to be caught by the window and shown as a box, since the test carries on
            // after the click.
            if (running.nxbImport->text() == u"0"_s)
                throw TessoraError(u"Čtení bylo přerušeno."_s);
        };
        dialogs().expectMessage(u"Čtení bylo přerušeno."_s, mrOk);
        form.nxbImport->click();
        TFormImpSpot::ProgressHook = nullptr;
        // The running state has to be cleared on the failing path as well, otherwise the window
        // could not be left.
        EXPECT_FALSE(form.importing());
        EXPECT_TRUE(form.nxbZpet->isEnabled());
    });
    EXPECT_EQ(snapshot(w), before);
}
