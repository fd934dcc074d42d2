/*
 * Checks how an instrument's exported sheet is matched against the register's rooms, items and
 * measurements and then written into them. A sheet becomes an InstrumentImportGrid,
 * InstrumentColumns finds the headings in it, MatchIllkoRows marks the grid rows, and
 * ImportIllkoRows changes the tables and returns counts and problem lines. That order matters,
 * since columns are looked up in the grid and matching needs both. The fixture's three tables are
 * shared state: they are filled before each test, changed by the import and read back as display
 * texts. Expected literals therefore depend on the keys that SetUp's order of appending produces.
 */
#include "register/InstrumentImport.h"

#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "register/Intervals.h"
#include "register/RegisterImport.h"
#include "register/RegisterTables.h"

#include "register/RegisterTestRows.h"
#include "support/TessoraTest.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Cells = std::map<QString, QString>;

// A file as the instrument software exports it: row 1 the column names, then one row per
// appliance with the cells given.
SpreadsheetContent exported(const QStringList &columns, const std::vector<Cells> &rows)
{
    SpreadsheetContent sheet;
    sheet.rows.push_back(columns);
    for (const Cells &cells : rows) {
        // Each row gets one cell per heading, in heading order, and a cell not given becomes an
        // empty string. A cell whose key is not among the columns is dropped without notice, so a
        // mistyped name in a test shows up only as an empty cell.
        QStringList row;
        for (const QString &column : columns)
            row << (cells.contains(column) ? cells.at(column) : QString());
        sheet.rows.push_back(row);
    }
    return sheet;
}

// A sheet built with this list has each column present even where a test gives no text. That
// differs from leaving the column out: an empty cell under a present heading overwrites what a
// matched row holds, while an absent heading leaves the stored value alone.
const QStringList AllColumns = { u"IdText"_s, u"Name"_s, u"SerialNumber"_s, u"EquipType"_s, u"MeasClass"_s,
    u"MeasGroup"_s, u"CableLen"_s, u"LastRev"_s, u"NextRev"_s, u"Interval"_s, u"Result"_s, u"Tree1"_s, u"Tree2"_s,
    u"Tree3"_s, u"Tree4"_s, u"Note"_s, u"Date"_s, u"ResultTotal"_s, u"TechName"_s, u"TechSurname"_s, u"DevName"_s,
    u"DevSerialNumber"_s, u"DevValidity"_s, u"MeasNote"_s, u"Rpe"_s, u"RisoM_PE"_s, u"IdirEq"_s, u"IdirTouch"_s,
    u"IdirExt"_s, u"IaltPat"_s };

// Every stored row of a table as texts of the fields, whatever the filter.
std::vector<QStringList> rowsOf(ClientDataSet &table, const QStringList &fields)
{
    // Rows come in the table's current order, which the expected lists rely on: measurements
    // appear by date, not by idMer. The walk goes through visibleCount and visibleRow, and the
    // large-file test switches its filter off before calling this.
    std::vector<QStringList> rows;
    for (int p = 0; p < table.visibleCount(); ++p) {
        QStringList row;
        for (const QString &field : fields)
            row << table.visibleRow(p).text(field);
        rows.push_back(row);
    }
    return rows;
}

// The field of the row added last: the one with the greatest key.
QString newest(ClientDataSet &table, const QString &key, const QString &field)
{
    // Starts at -1 so that the first row is taken whatever its key, and an empty table gives an
    // empty string. The keys are compared as integers because as texts "10" would come before "9".
    int best = -1;
    for (int p = 0; p < table.visibleCount(); ++p)
        if (best < 0 || table.visibleRow(p).integer(key) > table.visibleRow(best).integer(key))
            best = p;
    return best < 0 ? QString() : table.visibleRow(best).text(field);
}

QString dateText(int year, int month, int dayOfMonth)
{
    // The same two-digit form in which the tables show their date fields, so 2 May 2024 is
    // expected as "02.05.2024" although the sheets write "2.5.2024".
    return FormatDateTime(u"dd.mm.yyyy"_s, day(year, month, dayOfMonth));
}

// An appliance register (today 1.6.2024): room 1 "Kancelář" with item 1 (inventory number " 12 ",
// defective, interval 6) and item 2 ("X-5", compliant), room 2 "Sklad" with item 3 (no inventory
// number); item 1 has two measurements, 20.5.2024 (idMer 1) and 1.1.2024 (idMer 2).
class InstrumentImportTest : public RegisterRowsTest
{
protected:
    // The tests use the keys 1, 2 and 3 as literals, so the rows must be appended in this order
    // and after the base class has prepared the tables.
    void SetUp() override
    {
        RegisterRowsTest::SetUp();
        append(rooms, { { u"NazevMist"_s, u"Kancelář"_s }, { u"Spotrebicu"_s, 2 }, { u"Vadnych"_s, 1 } });
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } });
        const auto item = [&](qint64 room, const QString &number, int state, const QVariant &interval) {
            append(items,
                { { u"idMist"_s, room }, { u"InvCislo"_s, number }, { u"Stav"_s, state }, { u"Interval"_s, interval },
                    { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"B"_s }, { u"DruhSpot"_s, u"držený v ruce"_s },
                    { u"mpNazev"_s, u"Revex"_s }, { u"DatMerPosl"_s, day(2024, 5, 20) },
                    { u"DatMerPristi"_s, day(2024, 11, 20) } });
        };
        // The blanks around 12 are stored on purpose, to show that the register's side is trimmed
        // too. The null interval of the second item forces the import to look the interval up in
        // the table, and the null number of the third must never match an empty IdText.
        item(1, u" 12 "_s, 2, 6);
        item(1, u"X-5"_s, 1, QVariant());
        item(2, QString(), 1, 12);
        // The later date is appended first, so idMer 1 is the newer measurement. Key order and
        // date order thus disagree, and a match by key position instead of by date would be
        // noticed.
        for (const double date : { day(2024, 5, 20), day(2024, 1, 1) })
            append(measurements,
                { { u"idSpot"_s, 1 }, { u"DatMer"_s, date }, { u"Stav"_s, 2 }, { u"OdporOV"_s, 0.5 }, { u"M5"_s, 9.0 },
                    { u"RT"_s, u"Novák"_s }, { u"Zjisteno"_s, u"staré"_s } });
    }

    RegisterTables tables() { return { rooms, items, measurements }; }

    // Matches and imports the file as the import window does.
    InstrumentImportResult import(const SpreadsheetContent &sheet, bool addNewItems = true)
    {
        // One grid goes through all the steps: matching writes its marks into grid columns 1 and 2
        // before the import receives it. Matching covers the whole file before the first table row
        // changes, so an appliance added by one row is not found by a later row with the same
        // number.
        InstrumentImportGrid grid(sheet);
        const InstrumentColumns columns(grid);
        MatchIllkoRows(grid, columns, tables());
        return ImportIllkoRows(grid, columns, tables(), u"s"_s, addNewItems);
    }
};

} // namespace

// Matching is tested without importing, through the marks in the grid. Column 1 holds the item's
// key or "nový"; column 2 holds the measurement's key, "nové" for one to be added, "neměřeno" for
// a blank date or "datum?" for an unreadable one.
TEST_F(InstrumentImportTest, RowsMatchByTrimmedInventoryNumberAndByDate)
{
    struct Case
    {
        QString idText;
        QString date;
        QString item;
        QString measurement;
    };
    const std::vector<Case> cases = {
        { u"12"_s, u"20.5.2024"_s, u"1"_s, u"1"_s }, // blanks around either number do not count
        { u" 12"_s, u"01. 01. 2024"_s, u"1"_s, u"2"_s }, // the date is compared as a date
        { u"12"_s, u"20.5.2024 10:30"_s, u"1"_s, u"1"_s }, // a workbook's date with its time
        { u"12 "_s, u"21.05.2024"_s, u"1"_s, u"nové"_s },
        { u"x-5"_s, u"1.1.2024"_s, u"nový"_s, u"nové"_s }, // letter case counts
        { u"X -5"_s, {}, u"nový"_s, u"neměřeno"_s }, // so do blanks inside
        { u"X-5"_s, u" "_s, u"2"_s, u"neměřeno"_s }, { u"X-5"_s, u"31.2.2024"_s, u"2"_s, u"datum?"_s },
        { {}, u"1.1.2024"_s, u"nový"_s, u"nové"_s }, // never the item without a number
    };
    std::vector<Cells> rows;
    for (const Case &c : cases)
        rows.push_back({ { u"IdText"_s, c.idText }, { u"Date"_s, c.date } });
    InstrumentImportGrid grid(exported({ u"Name"_s, u"Date"_s, u"IdText"_s }, rows));
    const InstrumentColumns columns(grid);
    // The grid puts three columns of its own before those of the sheet, so a heading at sheet
    // index i lies at i + 3: Date at index 1 gives 4 and IdText at index 2 gives 5. A heading the
    // sheet lacks gives -1.
    EXPECT_EQ(columns[u"IdText"_s], 5);
    EXPECT_EQ(columns[u"Date"_s], 4);
    EXPECT_EQ(columns[u"Rpe"_s], -1);
    EXPECT_TRUE(columns.missingRequired().isEmpty());

    const InstrumentMatchCounts counts = MatchIllkoRows(grid, columns, tables());
    // Six rows find an item (rows 1 to 4, 7 and 8) and three do not. Three find a measurement and
    // three would add one (rows 4, 5 and 9). The two unmeasured rows and the one with an
    // impossible date count under neither kind of measurement.
    EXPECT_EQ(counts, (InstrumentMatchCounts { 6, 3, 3, 3 }));
    EXPECT_EQ(grid.cell(0, 0), u"0001"_s);
    EXPECT_EQ(grid.cell(0, 1), u"xw id Spotř."_s);
    EXPECT_EQ(grid.cell(0, 2), u"xw id Měření"_s);
    for (int r = 1; r <= int(cases.size()); ++r) {
        const Case &c = cases[size_t(r - 1)];
        // Column 0 numbers the rows as the sheet does, starting with the heading as 0001. Grid row
        // 1 is therefore "0002", and the same number begins the problem lines of the import.
        EXPECT_EQ(grid.cell(r, 0), ZeroPadNumber(4, r + 1));
        EXPECT_EQ(grid.cell(r, 1), c.item) << qPrintable(c.idText);
        EXPECT_EQ(grid.cell(r, 2), c.measurement) << qPrintable(c.idText) << qPrintable(c.date);
    }
}

TEST_F(InstrumentImportTest, RequiredColumnsAreFoundByExactNameWithinTheAddressedColumns)
{
    // Lists the missing required headings of a sheet that has nothing but a heading row. The
    // result is a ready text with one " - name" per line, joined by CR LF without a final break,
    // and empty when nothing is missing.
    const auto missing = [](const QStringList &headings) {
        SpreadsheetContent sheet;
        sheet.rows.push_back(headings);
        return InstrumentColumns(InstrumentImportGrid(sheet)).missingRequired();
    };
    // Neither letter case nor blanks are forgiven in headings, unlike blanks around the numbers in
    // the cells: "idtext" and "IdText " both count as missing. The order of the lines is fixed,
    // IdText before Date, whatever order the sheet uses.
    EXPECT_EQ(missing({ u"idtext"_s, u"Datum"_s }), u" - IdText\r\n - Date"_s);
    EXPECT_EQ(missing({ u"Date"_s, u"IdText "_s }), u" - IdText"_s);
    EXPECT_EQ(missing({}), u" - IdText\r\n - Date"_s);
    // Sheet column 254 is grid column 256, beyond what the import reads.
    QStringList wide(254);
    // Index 252 lies at grid column 255, the last one read, and index 253 at 256, the first one
    // left out. Only Date is therefore reported, which pins the limit from both sides.
    wide[252] = u"IdText"_s;
    wide[253] = u"Date"_s;
    EXPECT_EQ(missing(wide), u" - Date"_s);
}

TEST_F(InstrumentImportTest, MatchedItemsAndMeasurementsAreUpdated)
{
    // The rows are applied in file order, so where two rows reach the same item or measurement the
    // later one decides. The LastRev of 1.1.1970 in the first row raises no problem here, whereas
    // the same date is listed when the appliance is new.
    const InstrumentImportResult result = import(exported(AllColumns,
        { // Item 1 was defective; "passed" in small letters makes it compliant and its room loses a defect.
            { { u"IdText"_s, u"12"_s }, { u"Result"_s, u" passed"_s }, { u"LastRev"_s, u"1.1.1970"_s },
                { u"NextRev"_s, u"20. 6. 2024"_s }, { u"Date"_s, u"20.5.2024"_s }, { u"ResultTotal"_s, u"Passed"_s },
                { u"Rpe"_s, u"0,12"_s }, { u"RisoM_PE"_s, u"250"_s }, { u"IdirEq"_s, u"0,3"_s },
                { u"TechName"_s, u"Jan"_s }, { u"TechSurname"_s, u"Dvořák"_s }, { u"MeasNote"_s, u"bez závad"_s } },
            // A second row of the same day updates the same measurement, last.
            { { u"IdText"_s, u"12"_s }, { u"Result"_s, u"Passed"_s }, { u"LastRev"_s, u"20.5.2024"_s },
                { u"NextRev"_s, u"20.11.2024"_s }, { u"Date"_s, u"20.5.2024"_s }, { u"ResultTotal"_s, u"Passed"_s },
                { u"Rpe"_s, u"0,15"_s }, { u"TechSurname"_s, u"Dvořák"_s }, { u"DevName"_s, u"Metrel"_s },
                { u"DevSerialNumber"_s, u"M-1"_s }, { u"DevValidity"_s, u"1.2.2025"_s } },
            // Item 2 (no interval of its own) becomes defective, "failed" in small letters, and gets a new
            // measurement; its interval comes from the table (B, held in hand, class I).
            { { u"IdText"_s, u"X-5"_s }, { u"Result"_s, u"failed"_s }, { u"LastRev"_s, u"2.5.2024"_s },
                { u"NextRev"_s, u"2.8.2024"_s }, { u"Date"_s, u"2.5.2024"_s }, { u"ResultTotal"_s, u"Failed"_s },
                { u"TechName"_s, u"Jan"_s } },
            // Measured on no day: the item changes, no measurement is added.
            { { u"IdText"_s, u"X-5"_s }, { u"Result"_s, u"Failed"_s }, { u"LastRev"_s, u"3.5.2024"_s },
                { u"NextRev"_s, u"3.8.2024"_s } } }));
    // The counts are of file rows, not of distinct records: items 1 and 2 are each updated twice,
    // which gives 4, and the one measurement of 20.5.2024 is updated twice, which gives 2.
    EXPECT_EQ(result.updatedItems, 4);
    EXPECT_EQ(result.updatedMeasurements, 2);
    EXPECT_EQ(result.addedMeasurements, 1);
    EXPECT_EQ(result.addedItems, 0);
    EXPECT_EQ(result.problems, QStringList());

    // Kancelář ends with one defective appliance as it began, but a different one: item 1 becoming
    // compliant takes the count from 1 to 0, and item 2 becoming defective brings it back to 1. A
    // change of state must move the count once, so the second failing row of item 2 adds nothing.
    EXPECT_EQ(rowsOf(rooms, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> { { u"Kancelář"_s, u"2"_s, u"1"_s }, { u"Sklad"_s, u"1"_s, u"0"_s } }));
    EXPECT_EQ(rowsOf(items, { u"idSpot"_s, u"Stav"_s, u"DatMerPosl"_s, u"DatMerPristi"_s, u"mpNazev"_s }),
        (std::vector<QStringList> { { u"1"_s, u"1"_s, u"20.05.2024"_s, u"20.11.2024"_s, u"Metrel"_s },
            // The file's empty instrument is taken as it is.
            { u"2"_s, u"2"_s, u"03.05.2024"_s, u"03.08.2024"_s, {} },
            { u"3"_s, u"1"_s, u"20.05.2024"_s, u"20.11.2024"_s, u"Revex"_s } }));
    // The calibration validity stays the text of the file, "1.2.2025", and is not rewritten as
    // 01.02.2025 like the date fields.
    EXPECT_EQ(rowsOf(items, { u"mpCislo"_s, u"mpKalibrace"_s }).front(), (QStringList { u"M-1"_s, u"1.2.2025"_s }));
    const int heldInHand = IntervalMonths(u"s"_s, u"I"_s, u"B"_s, u"držený v ruce"_s);
    // The second row replaces the whole measurement: 0,15 stands instead of 0,12, and its empty
    // cells clear the insulation value, the note and the technician's first name from the first
    // row, as well as the stored M5 of 9. The next date is the measurement's date plus the item's
    // interval, 20.5. plus 6 months being 20.11. The measurement of 1.1.2024 is not in the file
    // and keeps everything.
    EXPECT_EQ(rowsOf(measurements,
                  { u"idMer"_s, u"idSpot"_s, u"DatMer"_s, u"DatPristi"_s, u"Stav"_s, u"OdporOV"_s, u"IzolOdpor"_s,
                      u"M1"_s, u"M5"_s, u"RT"_s, u"Zjisteno"_s }),
        (std::vector<QStringList> {
            { u"2"_s, u"1"_s, u"01.01.2024"_s, {}, u"2"_s, u"0,5"_s, {}, {}, u"9"_s, u"Novák"_s, u"staré"_s },
            { u"3"_s, u"2"_s, u"02.05.2024"_s, dateText(2024, 5 + heldInHand, 2), u"2"_s, {}, {}, {}, {}, u"Jan"_s,
                {} },
            { u"1"_s, u"1"_s, u"20.05.2024"_s, u"20.11.2024"_s, u"1"_s, u"0,15"_s, {}, {}, {}, u"Dvořák"_s, {} } }));
}

// Covers how a new item is built from the file's wording: "Připevněný" is stored as "nepřenosný",
// "Nepřipevněný" as "přenosný", group B3 as "3", and the card number is "Illko/" before the
// inventory number. A row without a Result counts as compliant, and one without a Date adds no
// measurement.
TEST_F(InstrumentImportTest, UnknownAppliancesAreAppendedWithTheirRooms)
{
    const InstrumentImportResult result = import(exported(AllColumns,
        { // A blank before "Failed" still makes the appliance and its room's count defective.
            { { u"IdText"_s, u"N-1"_s }, { u"Name"_s, u"fén"_s }, { u"SerialNumber"_s, u"S-1"_s },
                { u"EquipType"_s, u"Připevněný"_s }, { u"MeasClass"_s, u" II "_s }, { u"MeasGroup"_s, u"B3"_s },
                { u"CableLen"_s, u"1,5"_s }, { u"LastRev"_s, u"10.3.2024"_s }, { u"NextRev"_s, u"10.3.2099"_s },
                { u"Interval"_s, u"99"_s }, { u"Result"_s, u" Failed"_s }, { u"Tree1"_s, u" Budova A "_s },
                { u"Tree3"_s, u"kuchyň"_s }, { u"Note"_s, u"pozn."_s }, { u"DevName"_s, u"Metrel"_s },
                { u"Date"_s, u"10.3.2024"_s }, { u"ResultTotal"_s, u"Failed"_s }, { u"IaltPat"_s, u"0,25"_s } },
            // The same new number twice gives two appliances; an existing room is used.
            { { u"IdText"_s, u"N-2"_s }, { u"Name"_s, u"lampa"_s }, { u"EquipType"_s, u"Nepřipevněný"_s },
                { u"MeasClass"_s, u"I"_s }, { u"MeasGroup"_s, u"A"_s }, { u"LastRev"_s, u"1.4.2024"_s },
                { u"NextRev"_s, u"1.4.2025"_s }, { u"Tree1"_s, u"Sklad"_s } },
            { { u"IdText"_s, u"N-2"_s }, { u"Name"_s, u"lampa"_s }, { u"EquipType"_s, u"Držený v ruce"_s },
                { u"MeasClass"_s, u"III"_s }, { u"MeasGroup"_s, u"P"_s }, { u"LastRev"_s, u"1.4.2024"_s },
                { u"NextRev"_s, u"1.4.2025"_s }, { u"Tree1"_s, u"Sklad"_s }, { u"Date"_s, u"1.4.2024"_s } },
            // The instrument software's mark of a never revised appliance, however written; no room.
            { { u"IdText"_s, u"N-3"_s }, { u"EquipType"_s, u"Nepřipevněný"_s }, { u"MeasClass"_s, u"I"_s },
                { u"MeasGroup"_s, u"E"_s }, { u"LastRev"_s, u"01.01.1970"_s }, { u"Tree2"_s, u"   "_s } } }));
    EXPECT_EQ(result.addedItems, 4);
    EXPECT_EQ(result.addedRooms, 2);
    EXPECT_EQ(result.addedMeasurements, 2);
    // The never revised appliance is the fourth data row, hence 0005 with the heading counted. It
    // is still added, with today's date as its last revision, and a single line stands for both
    // LastRev and NextRev.
    EXPECT_EQ(result.problems, QStringList { u"0005 [LastRev/NextRev] 01.01.1970"_s });

    // The room's name is made of the Tree cells, trimmed, with blank ones left out and a slash
    // between the rest: " Budova A " and "kuchyň" give "Budova A/kuchyň". Where no cell has text,
    // the room is called "(bez názvu)". Sklad grows from 1 to 3 because both N-2 rows name it.
    EXPECT_EQ(rowsOf(rooms, { u"idMist"_s, u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> { { u"1"_s, u"Kancelář"_s, u"2"_s, u"1"_s }, { u"2"_s, u"Sklad"_s, u"3"_s, u"0"_s },
            { u"3"_s, u"Budova A/kuchyň"_s, u"1"_s, u"1"_s }, { u"4"_s, u"(bez názvu)"_s, u"1"_s, u"0"_s } }));
    const QStringList fields = { u"idSpot"_s, u"idMist"_s, u"Nazev"_s, u"InvCislo"_s, u"CisloKarty"_s,
        u"VyrobniCislo"_s, u"Stav"_s, u"TridaOchr"_s, u"Skupina"_s, u"DruhSpot"_s, u"Interval"_s, u"DatMerPosl"_s,
        u"DatMerPristi"_s, u"PrivodDelka"_s, u"Poznamka"_s, u"mpNazev"_s, u"TimeStamp"_s, u"ri1"_s, u"Napeti"_s };
    const auto interval = [](const QString &trida, const QString &skupina, const QString &druh) {
        return IntervalMonths(u"s"_s, trida, skupina, druh);
    };
    // The lookup takes the register's wording, after translation, not the file's. The expected
    // interval and next date come from this table, so neither the 99 in the Interval cell nor the
    // year 2099 in NextRev is expected in the stored row.
    const int fen = interval(u"II"_s, u"3"_s, u"nepřenosný"_s);
    const int lamp = interval(u"I"_s, u"A"_s, u"přenosný"_s);
    const int cord = interval(u"III"_s, u"P"_s, u"držený v ruce"_s);
    const int never = interval(u"I"_s, u"E"_s, u"přenosný"_s);
    const std::vector<QStringList> added = rowsOf(items, fields);
    // Three items of SetUp plus four added ones. This must stop the test when it fails, because
    // the next check steps three places into the list.
    ASSERT_EQ(added.size(), 7u);
    EXPECT_EQ(std::vector<QStringList>(added.begin() + 3, added.end()),
        (std::vector<QStringList> { { u"4"_s, u"3"_s, u"fén"_s, u"N-1"_s, u"Illko/N-1"_s, u"S-1"_s, u"2"_s, u"II"_s,
                                        u"3"_s, u"nepřenosný"_s, QString::number(fen), u"10.03.2024"_s,
                                        FormatDateTime(u"dd.mm.yyyy"_s, AddMonths(fen, day(2024, 3, 10))), u"1,5"_s,
                                        u"pozn."_s, u"Metrel"_s, u"0"_s, u"0"_s, {} },
            { u"5"_s, u"2"_s, u"lampa"_s, u"N-2"_s, u"Illko/N-2"_s, {}, u"1"_s, u"I"_s, u"A"_s, u"přenosný"_s,
                QString::number(lamp), u"01.04.2024"_s, dateText(2024, 4 + lamp, 1), {}, {}, {}, u"0"_s, u"0"_s, {} },
            { u"6"_s, u"2"_s, u"lampa"_s, u"N-2"_s, u"Illko/N-2"_s, {}, u"1"_s, u"III"_s, u"P"_s, u"držený v ruce"_s,
                QString::number(cord), u"01.04.2024"_s, dateText(2025, 4, 1), {}, {}, {}, u"0"_s, u"0"_s, {} },
            { u"7"_s, u"4"_s, {}, u"N-3"_s, u"Illko/N-3"_s, {}, u"1"_s, u"I"_s, u"E"_s, u"přenosný"_s,
                QString::number(never), u"01.06.2024"_s, FormatDateTime(u"dd.mm.yyyy"_s, AddMonths(never, Today())), {},
                {}, {}, u"0"_s, u"0"_s, {} } }));
    // The expectation for the second N-2 row writes its next date out as 1.4.2025, which is right
    // only for an interval of 12 months from 1.4.2024. This line shows the cause if the table
    // changes.
    EXPECT_EQ(cord, 12);
    const std::vector<QStringList> measured = rowsOf(measurements, { u"idSpot"_s, u"DatMer"_s, u"Stav"_s, u"M4"_s });
    EXPECT_NE(std::find(measured.begin(), measured.end(), QStringList { u"4"_s, u"10.03.2024"_s, u"2"_s, u"0,25"_s }),
        measured.end());
}

// With the adding of new items switched off, an unknown number must leave no trace: no item, no
// room "Nová", no defect counted and no measurement. The known X-5 in the same file is still
// processed.
TEST_F(InstrumentImportTest, IgnoredAppliancesAreSkippedWithTheirMeasurements)
{
    // Only the room counts and item keys are compared, because the row for X-5 does change its own
    // dates. An added room or item would make one of the lists longer.
    const auto before = std::make_tuple(rowsOf(rooms, { u"Spotrebicu"_s }), rowsOf(items, { u"idSpot"_s }));
    const InstrumentImportResult result
        = import(exported(AllColumns,
                     { { { u"IdText"_s, u"N-1"_s }, { u"Tree1"_s, u"Nová"_s }, { u"Result"_s, u"Failed"_s },
                           { u"Date"_s, u"1.5.2024"_s } },
                         { { u"IdText"_s, u"X-5"_s }, { u"Date"_s, u"1.5.2024"_s }, { u"LastRev"_s, u"1.5.2024"_s },
                             { u"NextRev"_s, u"1.5.2025"_s } } }),
            false);
    EXPECT_EQ(std::make_tuple(rowsOf(rooms, { u"Spotrebicu"_s }), rowsOf(items, { u"idSpot"_s })), before);
    EXPECT_EQ(result.addedMeasurements, 1);
    // One added measurement could also belong to the wrong row, so the owner of the newest one is
    // checked: it must be item 2, which is X-5.
    EXPECT_EQ(newest(measurements, u"idMer"_s, u"idSpot"_s), u"2"_s);
}

TEST_F(InstrumentImportTest, ColumnsTheFileLacksLeaveWhatTheRegisterHolds)
{
    // Only the required columns: item 1 and its measurement of 20.5.2024 keep their values, the new
    // measurement and the new appliance get empty ones and the replacements of empty cells.
    const InstrumentImportResult result = import(exported({ u"IdText"_s, u"Date"_s },
        { { { u"IdText"_s, u"12"_s }, { u"Date"_s, u"20.5.2024"_s } },
            { { u"IdText"_s, u"12"_s }, { u"Date"_s, u"25.5.2024"_s } },
            { { u"IdText"_s, u"N-1"_s }, { u"Date"_s, u"25.5.2024"_s } } }));
    // The item keeps 20.05.2024 as its last revision although the file measures it on 25.5.2024:
    // that date is taken from LastRev, which this sheet lacks, and not from the measurement's
    // Date.
    EXPECT_EQ(rowsOf(items, { u"Stav"_s, u"DatMerPosl"_s, u"DatMerPristi"_s, u"mpNazev"_s }).front(),
        (QStringList { u"2"_s, u"20.05.2024"_s, u"20.11.2024"_s, u"Revex"_s }));
    // Class II, group C and "přenosný" are what a new appliance gets when those cells give nothing
    // usable. Dividing by 12 below turns the interval into years, so the expectation needs an
    // interval of whole years; 24 months would give 25.5.2026.
    const int fallback = IntervalMonths(u"s"_s, u"II"_s, u"C"_s, u"přenosný"_s);
    EXPECT_EQ(rowsOf(measurements, { u"idMer"_s, u"Stav"_s, u"OdporOV"_s, u"RT"_s, u"Zjisteno"_s, u"DatPristi"_s }),
        (std::vector<QStringList> { { u"2"_s, u"2"_s, u"0,5"_s, u"Novák"_s, u"staré"_s, {} },
            { u"1"_s, u"2"_s, u"0,5"_s, u"Novák"_s, u"staré"_s, u"20.11.2024"_s },
            { u"3"_s, u"1"_s, {}, {}, {}, u"25.11.2024"_s },
            { u"4"_s, u"1"_s, {}, {}, {}, dateText(2024 + fallback / 12, 5, 25) } }));
    // Only the new appliance in sheet row 4 is reported, since an update skips columns that are
    // not there. An empty result is taken as compliant without a line.
    EXPECT_EQ(result.problems,
        (QStringList { u"0004 [LastRev] "_s, u"0004 [NextRev] "_s, u"0004 [MeasClass] "_s, u"0004 [MeasGroup] "_s,
            u"0004 [EquipType] "_s }));
}

TEST_F(InstrumentImportTest, ValuesThatDoNotFitAreReplacedAndListed)
{
    struct Case
    {
        const char *name;
        Cells cells;
        QString field; // of the new item, or "m." and a field of its measurement
        QString stored;
        QString problem;
    };
    const QString longName = QString(60, u'n');
    // A value that cannot be converted is listed under the file's column, a text that is too long
    // under the register's field with its length and limit, as in 60>50. Converted cells are
    // quoted as they were read, with blanks removed and the result in small letters: "1.5 m"
    // becomes "1.5m" and "OK" becomes "ok". In the "kind" case the stored value equals the
    // replacement, so only the problem line shows that the word was not accepted.
    const std::vector<Case> cases = {
        { "date", { { u"LastRev"_s, u"31.2.2024"_s } }, u"DatMerPosl"_s, u"01.06.2024"_s,
            u"0002 [LastRev] 31.2.2024"_s },
        { "1970 as a date", { { u"LastRev"_s, u" 1. 1. 1970"_s } }, u"DatMerPosl"_s, u"01.06.2024"_s,
            u"0002 [LastRev/NextRev] 1.1.1970"_s },
        { "number", { { u"CableLen"_s, u"1.5 m"_s } }, u"PrivodDelka"_s, {}, u"0002 [CableLen] 1.5m"_s },
        { "number with blanks", { { u"CableLen"_s, u" 1 000,5"_s } }, u"PrivodDelka"_s, u"1000,5"_s, {} },
        { "interval", { { u"Interval"_s, u"12 měs."_s } }, u"Interval"_s, u"24"_s, u"0002 [Interval] 12měs."_s },
        { "result", { { u"Result"_s, u"OK"_s } }, u"Stav"_s, u"1"_s, u"0002 [Result] ok"_s },
        { "class", { { u"MeasClass"_s, u"IV"_s } }, u"TridaOchr"_s, u"II"_s, u"0002 [MeasClass] IV"_s },
        { "group", { { u"MeasGroup"_s, u"b1"_s } }, u"Skupina"_s, u"C"_s, u"0002 [MeasGroup] b1"_s },
        { "mining group", { { u"MeasGroup"_s, u" B4"_s } }, u"Skupina"_s, u"4"_s, {} },
        { "kind", { { u"EquipType"_s, u"přenosný"_s } }, u"DruhSpot"_s, u"přenosný"_s, u"0002 [EquipType] přenosný"_s },
        { "long name", { { u"Name"_s, longName } }, u"Nazev"_s, longName.left(50),
            u"0002 [Nazev] 60>50 "_s + longName },
        { "long room", { { u"Tree1"_s, longName } }, u"NazevMist"_s, longName.left(50),
            u"0002 [NazevMist] 60>50 "_s + longName },
        { "measurement date", { { u"Date"_s, u"zítra"_s } }, u"m.DatMer"_s, u"01.06.2024"_s, u"0002 [Date] zítra"_s },
        { "measured value", { { u"Rpe"_s, u"<0,01"_s } }, u"m.OdporOV"_s, {}, u"0002 [Rpe] <0,01"_s },
        { "long finding", { { u"MeasNote"_s, longName } }, u"m.Zjisteno"_s, longName.left(50),
            u"0002 [Zjisteno] 60>50 "_s + longName },
        { "technician cut silently", { { u"TechName"_s, longName } }, u"m.RT"_s, longName.left(35), {} },
    };
    for (const Case &c : cases) {
        // Each case needs the register as SetUp leaves it, or the new appliance of an earlier case
        // would already be known. The test framework also calls SetUp before the loop and TearDown
        // after it, so both must bear being run again.
        SetUp();
        // A row that is imported without any problem. Each case replaces or adds a cell, which
        // lets the check below demand exactly one problem line, or none. An empty class, group,
        // kind or revision date here would add lines of its own.
        Cells cells = { { u"IdText"_s, u"N-1"_s }, { u"EquipType"_s, u"Nepřipevněný"_s }, { u"MeasClass"_s, u"I"_s },
            { u"MeasGroup"_s, u"C"_s }, { u"LastRev"_s, u"1.5.2024"_s }, { u"NextRev"_s, u"1.5.2026"_s },
            { u"Tree1"_s, u"Sklad"_s }, { u"Date"_s, u"1.5.2024"_s } };
        for (const auto &[column, text] : c.cells)
            cells[column] = text;
        const InstrumentImportResult result = import(exported(AllColumns, { cells }));
        EXPECT_EQ(result.problems, c.problem.isEmpty() ? QStringList() : QStringList { c.problem }) << c.name;
        QString stored;
        // Picks the table by the field's name: the prefix "m." means the measurement and is cut
        // off, NazevMist is the room, anything else is the item. The newest row is the right one
        // because the import has just appended it.
        if (c.field.startsWith(u"m."_s))
            stored = newest(measurements, u"idMer"_s, c.field.mid(2));
        else if (c.field == u"NazevMist"_s)
            stored = newest(rooms, u"idMist"_s, c.field);
        else
            stored = newest(items, u"idSpot"_s, c.field);
        EXPECT_EQ(stored, c.stored) << c.name;
        TearDown();
    }
}

// Runs raw bytes through the CSV parser and the whole import, even where required columns are
// missing. Whatever the input, rows must be added as predicted and the rooms' counts must agree
// with the items.
TEST_F(InstrumentImportTest, BadFilesAreReadSafely)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString missing;
        int addedItems;
        QString problem; // the beginning of a listed problem; empty: none expected
    };
    const QByteArray longCell(40000, 'x');
    // The binary case passes its length of 8 because the leading zero byte would otherwise end the
    // text. Its second line is one row without a number and so a new appliance. The unclosed quote
    // swallows both lines into one cell, giving one appliance instead of two. In the last case
    // 32773 is the 6 characters of "Illko/" plus 32767, so the cell of 40000 characters has been
    // shortened before the card number is built and cut to 25.
    const std::vector<Case> cases = {
        { "empty", {}, u" - IdText\r\n - Date"_s, 0, {} },
        { "heading only, with a byte order mark", "\xEF\xBB\xBFIdText;Date\r\n", {}, 0, {} },
        { "binary", QByteArray("\x00\xFF\xFE;\x01\r\n\x7F", 8), u" - IdText\r\n - Date"_s, 1, u"0002 [LastRev] "_s },
        { "the first of two equal headings counts", "IdText;Date;IdText\r\n12;;N-9\r\n", {}, 0, {} },
        { "an impossible date", "IdText;Date\r\n12;99.99.9999\r\n", {}, 0, u"0002 [Date] 99.99.9999"_s },
        { "a row longer than the heading", "IdText;Date\r\nN-1;;a;b;c;d\r\n", {}, 1, u"0002 [LastRev] "_s },
        { "an unclosed quote", "IdText;Date\r\n\"N-1;1.6.2024\r\nN-2;1.6.2024\r\n", {}, 1, u"0002 [LastRev] "_s },
        { "a cell longer than any field", "IdText;Date\r\n" + longCell + ";\r\n", {}, 1,
            u"0002 [CisloKarty] 32773>25 Illko/xxx"_s },
    };
    for (const Case &c : cases) {
        SetUp();
        SpreadsheetContent sheet;
        ASSERT_TRUE(ParseCsvText(c.bytes, &sheet)) << c.name;
        InstrumentImportGrid grid(sheet);
        const InstrumentColumns columns(grid);
        EXPECT_EQ(columns.missingRequired(), c.missing) << c.name;
        MatchIllkoRows(grid, columns, tables());
        const InstrumentImportResult result = ImportIllkoRows(grid, columns, tables(), u"s"_s, true);
        EXPECT_EQ(result.addedItems, c.addedItems) << c.name;
        EXPECT_EQ(items.RecordCount(), 3 + c.addedItems) << c.name;
        if (!c.problem.isEmpty()) {
            const auto listed = std::find_if(result.problems.begin(), result.problems.end(),
                [&](const QString &line) { return line.startsWith(c.problem); });
            // Must end the test if no line is found, because the next check dereferences the
            // result.
            ASSERT_NE(listed, result.problems.end()) << c.name;
            // A problem line shows a bounded part of the text.
            EXPECT_LE(listed->size(), 20 + MaxProblemTextLength) << c.name;
        }
        // The rooms' counts still add up.
        qint64 counted = 0;
        // SetUp's rooms hold 2 and 1 appliances for three items, so the sum equals the number of
        // items from the start. It stays equal only if each added item also raises the count of
        // its room.
        for (const QStringList &room : rowsOf(rooms, { u"Spotrebicu"_s }))
            counted += room.front().toLongLong();
        EXPECT_EQ(counted, items.RecordCount()) << c.name;
        TearDown();
    }
}

// The import finds the rows of a large register by their numbers once and keeps them: each row
// of the file must still reach its own appliance, measurement and room when the list is sorted
// against the numbers, filtered to one room, and grows by the appliances the file adds.
TEST_F(InstrumentImportTest, EveryRowOfALargeFileReachesItsOwnApplianceAndMeasurement)
{
    constexpr int Count = 120;
    // The day stays between 1 and 28, so each date exists in any month, February included. All lie
    // in 2024 and cannot coincide with the old measurements of 31.12.2023. For k = 3 the date is
    // 04.04.2024.
    const auto date = [](int k) { return dateText(2024, 1 + k % 12, 1 + k % 28); };
    // Every third appliance fails, the first time for the old ones.
    const auto outcome = [](int k) { return k % 3 == 0 ? u"Failed"_s : u"Passed"_s; };
    for (int k = 1; k <= Count; ++k) {
        items.Append();
        // The sort text falls as the number rises, from 09999 for INV-1 to 09880 for INV-120. The
        // list therefore runs against the numbers, and a row position remembered instead of a key
        // would lead to another appliance.
        items.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(10000 - k, 5, 10, QChar(u'0')));
        for (const auto &[field, value] : RowValues { { u"idMist"_s, 1 + k % 2 }, { u"InvCislo"_s, u"INV-%1"_s.arg(k) },
                 { u"Stav"_s, 1 }, { u"Interval"_s, 12 }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"B"_s } })
            items.FieldByName(field).setValue(value);
        items.Post();
        // The key is read from the record just posted, since it is given by the table and the
        // sorting moves the row away from the end.
        append(measurements, { { u"idSpot"_s, items.FieldByName(u"idSpot"_s).asInteger() },
                                 { u"DatMer"_s, day(2023, 12, 31) }, { u"Stav"_s, 1 }, { u"RT"_s, u"staré"_s } });
    }
    // Shows only room 1, which holds the even appliances. The odd ones in room 2 are hidden while
    // the import runs and must be found and updated all the same.
    items.setFilter([](const RowView &row) { return row.integer(u"idMist"_s) == 1; });
    items.setFiltered(true);

    std::vector<Cells> rows;
    for (int k = 1; k <= Count; ++k) {
        // Even appliances measured again on the day of their measurement, odd ones on a day of their own.
        const QString measured = k % 2 == 0 ? u"31.12.2023"_s : date(k);
        rows.push_back({ { u"IdText"_s, u"INV-%1"_s.arg(k) }, { u"LastRev"_s, date(k) }, { u"Date"_s, measured },
            { u"Result"_s, outcome(k) }, { u"ResultTotal"_s, outcome(k) }, { u"TechSurname"_s, u"T%1"_s.arg(k) } });
        // New appliances alternate with known ones, so the items table grows between any two
        // updates. Their room Sklad already exists, which is why no room may be added. They lack a
        // kind and a NextRev, so this test does not look at the problem lines.
        rows.push_back({ { u"IdText"_s, u"NEW-%1"_s.arg(k) }, { u"Tree1"_s, u"Sklad"_s }, { u"MeasClass"_s, u"I"_s },
            { u"MeasGroup"_s, u"B"_s }, { u"LastRev"_s, date(k) }, { u"Date"_s, date(k) },
            { u"Result"_s, outcome(k) }, { u"ResultTotal"_s, outcome(k) }, { u"TechSurname"_s, u"N%1"_s.arg(k) } });
    }
    const InstrumentImportResult result = import(exported(AllColumns, rows));
    EXPECT_EQ(result.updatedItems, Count);
    // The 60 even appliances are measured on the day they already have, the 60 odd ones on another
    // day. Added measurements are therefore 60 for the odd ones plus 120 for the new appliances.
    EXPECT_EQ(result.updatedMeasurements, Count / 2);
    EXPECT_EQ(result.addedMeasurements, Count / 2 + Count);
    EXPECT_EQ(result.addedItems, Count);
    EXPECT_EQ(result.addedRooms, 0);

    // The filter has to go before the keys are collected, or measurements of hidden appliances
    // would be filed under an empty number.
    items.setFiltered(false);
    std::map<QString, QString> numberOf; // idSpot -> inventory number
    for (const QStringList &item : rowsOf(items, { u"idSpot"_s, u"InvCislo"_s }))
        numberOf[item[0]] = item[1];
    std::map<QString, QStringList> measuredAs; // inventory number -> "date state technician" of its measurements
    for (const QStringList &m : rowsOf(measurements, { u"idSpot"_s, u"DatMer"_s, u"Stav"_s, u"RT"_s }))
        measuredAs[numberOf[m[0]]] << m[1] + u' ' + m[2] + u' ' + m[3];
    for (auto &[number, measured] : measuredAs)
        measured.sort();
    std::map<QString, QStringList> itemAs;
    for (const QStringList &item : rowsOf(items, { u"InvCislo"_s, u"DatMerPosl"_s, u"Stav"_s, u"idMist"_s }))
        itemAs[item[0]] = item.mid(1);
    for (int k = 1; k <= Count; ++k) {
        SCOPED_TRACE(k);
        const QString state = k % 3 == 0 ? u"2"_s : u"1"_s;
        const QString old = u"INV-%1"_s.arg(k);
        EXPECT_EQ(itemAs[old], (QStringList { date(k), state, QString::number(1 + k % 2) }));
        // An even appliance has its one measurement overwritten, so for k = 6 it reads "31.12.2023
        // 2 T6". An odd one keeps the old measurement and gains a second: k = 3 has "31.12.2023 1
        // staré" and "04.04.2024 2 T3". Both lists are sorted as text, since the table's order is
        // not what is tested here.
        QStringList expected = { u"31.12.2023 "_s + (k % 2 == 0 ? state + u" T%1"_s.arg(k) : u"1 staré"_s) };
        if (k % 2 != 0)
            expected << date(k) + u' ' + state + u" T%1"_s.arg(k);
        expected.sort();
        EXPECT_EQ(measuredAs[old], expected);
        const QString added = u"NEW-%1"_s.arg(k);
        EXPECT_EQ(itemAs[added], (QStringList { date(k), state, u"2"_s }));
        EXPECT_EQ(measuredAs[added], QStringList { date(k) + u' ' + state + u" N%1"_s.arg(k) });
    }
    // The appliances that failed count as defective in their rooms; the added ones count in Sklad too.
    EXPECT_EQ(rowsOf(rooms, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> { { u"Kancelář"_s, u"2"_s, QString::number(1 + Count / 6) },
            { u"Sklad"_s, QString::number(1 + Count), QString::number(Count / 3 + Count / 6) } }));
}
