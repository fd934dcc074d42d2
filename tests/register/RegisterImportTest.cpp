/*
 * Checks the reading of a spreadsheet into a register's tables. The first cell names the layout
 * and the kind; a sheet that fits the open register is read row by row into rooms, items and
 * measurements, and a cell that does not fit gets a default and a problem line instead of stopping
 * the import. Most tests start from one valid row, change a cell or two and compare the stored
 * fields and problem lines. The import fills tables of its own, and ReplaceRegisterRows or
 * MoveRegisterRows then puts them in place of the register's rows. Unreadable dates become today,
 * so the clock is fixed.
 */
#include "register/RegisterImport.h"

#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/SpreadsheetReader.h"
#include "register/Intervals.h"
#include "register/RegisterTables.h"

#include "register/DatedWorkbook.h"
#include "register/RegisterTestRows.h"
#include "support/TessoraTest.h"

#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A valid item row of the exchange layout (kind s) with one measurement group.
std::vector<std::pair<int, QString>> exchangeItem()
{
    // Cells are pairs of column and text, counted from 0. Column 0 is left out because it holds
    // the layout's mark in the heading. The item takes columns 1 to 29 and the measurement group
    // the 13 columns from 30 to 42, so group n starts at 30 + 13 * (n - 1).
    return { { 1, u"17"_s }, { 2, u"vrtačka"_s }, { 3, u"Dílna"_s }, { 4, u"INV-1"_s }, { 5, u"vyhovuje"_s },
        { 6, u"Bosch"_s }, { 7, u"PSB 500"_s }, { 8, u"SN-9"_s }, { 9, u"2019"_s }, { 10, u"I"_s }, { 11, u"B"_s },
        { 12, u"přenosný"_s }, { 13, u"05.03.2024"_s }, { 14, u"R"_s }, { 15, u"24"_s }, { 16, u"05.09.2024"_s },
        { 17, u"Zk"_s }, { 18, u"Firma"_s }, { 19, u"Provoz"_s }, { 20, u"230 V"_s }, { 21, u"500"_s },
        { 22, u"2,2"_s }, { 23, u"H05VV-F"_s }, { 24, u"0,75"_s }, { 25, u"3"_s }, { 26, u"Revex"_s }, { 27, u"R-1"_s },
        { 28, u"1.1.2024"_s }, { 29, u"poznámka"_s },
        // The group: date, type, four values, finding, state, next date, type, technician.
        { 30, u"05.03.2024"_s }, { 31, u"R"_s }, { 32, u"0,12"_s }, { 33, u"250,0"_s }, { 34, u"0,50"_s },
        { 35, u"1,00"_s }, { 36, u""_s }, { 37, u""_s }, { 38, u"bez závad"_s }, { 39, u"vyhovuje"_s },
        { 40, u"05.09.2024"_s }, { 41, u"Zk"_s }, { 42, u"Novák"_s } };
}

// Takes the cells by value and returns the changed copy, so calls can be nested to alter several
// columns while the original row stays valid for other cases.
std::vector<std::pair<int, QString>> with(std::vector<std::pair<int, QString>> cells, int column, const QString &text)
{
    for (auto &cell : cells)
        if (cell.first == column) {
            cell.second = text;
            return cells;
        }
    // A column the row does not have yet is added, which is how tests fill cells of further
    // groups.
    cells.emplace_back(column, text);
    return cells;
}

class RegisterImportTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Today is 1 June 2024 in these tests. An expected value of that day means that a date
        // cell could not be read.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
    }

    RegisterImportResult import(const std::vector<QStringList> &rows, const QString &kind = u"s"_s)
    {
        SpreadsheetContent sheet;
        sheet.rows = rows;
        // Hands over the fixture's own tables, which are not emptied here. A test that imports
        // several times has to clear them itself or count with the earlier rows.
        return ImportRegisterSheet(sheet, kind, u"Jan Novák"_s, { rooms, items, measurements });
    }

    // The exchange layout's heading and these item rows.
    RegisterImportResult importExchange(
        const std::vector<std::vector<std::pair<int, QString>>> &itemRows, const QString &kind = u"s"_s)
    {
        // The mark is built from the kind, so it matches the open register and the import is not
        // refused. It takes the sheet's first row, so the first item is row 2 and its problem
        // lines start with 0002.
        std::vector<QStringList> rows = { sheetRow(43, { { 0, u"xw"_s + kind + u'b' } }) };
        for (const auto &cells : itemRows)
            rows.push_back(sheetRow(43, cells));
        return import(rows, kind);
    }

    // Position counts in the visible order of the item table, which starts at 0 with the first
    // imported row.
    QVariant itemValue(const QString &field, int position = 0) { return items.visibleRow(position).value(field); }

    ClientDataSet rooms, items, measurements;
};

} // namespace

TEST_F(RegisterImportTest, TheFirstCellNamesTheLayoutAndKind)
{
    struct Case
    {
        QString a1;
        QString c2;
        std::optional<RegisterSheetLayout> expected;
    };
    // The first mark also needs the subject text in column C of row 2, compared with regard to
    // case, and it knows the kinds s and n here. The other marks consist of xw, a kind letter and
    // a or b, exactly four characters in lower case; for them the subject cell is ignored.
    const std::vector<Case> cases = {
        { u"cmDLG"_s, u"elektrického spotřebiče"_s, RegisterSheetLayout { 0, u"s"_s } },
        { u"cmDLG"_s, u"elektrického ručního nářadí"_s, RegisterSheetLayout { 0, u"n"_s } },
        { u"cmDLG"_s, u"Elektrického spotřebiče"_s, std::nullopt },
        { u"cmDLG"_s, {}, std::nullopt },
        { u"xwsa"_s, {}, RegisterSheetLayout { 1, u"s"_s } },
        { u"xwnb"_s, {}, RegisterSheetLayout { 2, u"n"_s } },
        { u"xwzb"_s, u"elektrického spotřebiče"_s, RegisterSheetLayout { 2, u"z"_s } },
        { u"xwsc"_s, {}, std::nullopt },
        { u"xws"_s, {}, std::nullopt },
        { u"xwsbb"_s, {}, std::nullopt },
        { u"XWSB"_s, {}, std::nullopt },
        { u"ID"_s, {}, std::nullopt },
    };
    for (const Case &c : cases) {
        SpreadsheetContent sheet;
        // Row 1 holds only the mark, and row 2 has the subject in its third cell.
        sheet.rows = { { c.a1 }, { {}, {}, c.c2 } };
        EXPECT_EQ(RecognizeRegisterLayout(sheet), c.expected) << c.a1.toStdString() << " " << c.c2.toStdString();
    }
}

TEST_F(RegisterImportTest, RefusedSheetsLeaveTheTablesEmpty)
{
    struct Case
    {
        std::vector<QStringList> rows;
        QString kind;
        RegisterImportResult::Status status;
        QString message;
    };
    const QStringList data = sheetRow(43, exchangeItem());
    // A heading alone is not enough, so a sheet with only that row counts as having no data. The
    // unknown first cell and the wrong kind are both tried with a valid data row below, so that
    // the heading alone is the reason for refusing.
    const std::vector<Case> cases = {
        { {}, u"s"_s, RegisterImportResult::NoDataRows, u"Soubor neobsahuje žádné řádky s daty."_s },
        { { { u"xwsb"_s } }, u"s"_s, RegisterImportResult::NoDataRows, u"Soubor neobsahuje žádné řádky s daty."_s },
        { { { u"Název"_s }, data }, u"s"_s, RegisterImportResult::UnknownLayout, u"Neznámý formát dat."_s },
        { { { u"xwsb"_s }, data }, u"n"_s, RegisterImportResult::KindMismatch,
            u"Nesouhlasí typ dat.\r\n\r\nOtevřená akce: Nářadí\r\nImportovaná data: Spotřebiče"_s },
        { { { u"xwna"_s }, data }, u"s"_s, RegisterImportResult::KindMismatch,
            u"Nesouhlasí typ dat.\r\n\r\nOtevřená akce: Spotřebiče\r\nImportovaná data: Nářadí"_s },
        // A kind letter no register has.
        { { { u"xwqb"_s }, data }, u"s"_s, RegisterImportResult::KindMismatch,
            u"Nesouhlasí typ dat.\r\n\r\nOtevřená akce: Spotřebiče\r\nImportovaná data: "_s },
    };
    for (const Case &c : cases) {
        const RegisterImportResult result = import(c.rows, c.kind);
        // The status tells the caller the reason without reading the message, which is meant for
        // the user.
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        // Counts cannot be negative, so a sum of 0 means that each table is empty. The check comes
        // after each case, and as nothing is cleared in between, a row left by one case would also
        // fail the later ones.
        EXPECT_EQ(rooms.RecordCount() + items.RecordCount() + measurements.RecordCount(), 0);
    }
}

TEST_F(RegisterImportTest, ExchangeRowsGiveItemAndMeasurementFields)
{
    // Goes once through the whole row and compares almost every field, so a shifted column shows
    // up by name.
    const RegisterImportResult result = importExchange({ exchangeItem() });
    ASSERT_TRUE(result.imported());
    EXPECT_EQ(result.problems, QStringList());
    ASSERT_EQ(items.RecordCount(), 1);
    // States and types are stored as numbers: vyhovuje becomes 1, R becomes 0 and Zk becomes 1.
    // Numbers are read with a decimal comma, so 2,2 gives 2.2. Text fields without a column are
    // stored as empty texts, while ri3 stays null.
    const std::vector<std::pair<QString, QVariant>> expected = {
        { u"idSpot"_s, 1 },
        { u"idMist"_s, 1 },
        { u"CisloKarty"_s, u"17"_s },
        { u"Nazev"_s, u"vrtačka"_s },
        { u"InvCislo"_s, u"INV-1"_s },
        { u"Stav"_s, 1 },
        { u"Vyrobce"_s, u"Bosch"_s },
        { u"TypoveOznaceni"_s, u"PSB 500"_s },
        { u"VyrobniCislo"_s, u"SN-9"_s },
        { u"RokVyroby"_s, u"2019"_s },
        { u"TridaOchr"_s, u"I"_s },
        { u"Skupina"_s, u"B"_s },
        { u"DruhSpot"_s, u"přenosný"_s },
        { u"DatMerPosl"_s, day(2024, 3, 5) },
        { u"ri1"_s, 0 },
        { u"DatMerPristi"_s, day(2024, 9, 5) },
        { u"ri2"_s, 1 },
        { u"Majitel"_s, u"Firma"_s },
        { u"Provozovatel"_s, u"Provoz"_s },
        { u"Napeti"_s, u"230 V"_s },
        { u"Prikon"_s, 500 },
        { u"Proud"_s, 2.2 },
        { u"PrivodTyp"_s, u"H05VV-F"_s },
        { u"PrivodPrurez"_s, 0.75 },
        { u"PrivodDelka"_s, 3.0 },
        { u"mpNazev"_s, u"Revex"_s },
        { u"mpCislo"_s, u"R-1"_s },
        { u"mpKalibrace"_s, u"1.1.2024"_s },
        { u"Poznamka"_s, u"poznámka"_s },
        // The interval comes from the table, not from the sheet's 24.
        { u"Interval"_s, IntervalMonths(u"s"_s, u"I"_s, u"B"_s, u"přenosný"_s) },
        { u"TimeStamp"_s, 0 },
        { u"TlacitkoCopy"_s, 0 },
        { u"mp2Nazev"_s, u""_s },
        { u"rs1"_s, u""_s },
        { u"ri3"_s, QVariant() },
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(itemValue(field), value) << field.toStdString();

    ASSERT_EQ(measurements.RecordCount(), 1);
    // The same row gives the group from column 30 on. Its two empty cells end as null, not 0,
    // because an unmeasured value must not look like a measured zero. M5 has no column among the
    // 13 of a group.
    const RowView m = measurements.visibleRow(0);
    const std::vector<std::pair<QString, QVariant>> measured = {
        { u"idSpot"_s, 1 },
        { u"DatMer"_s, day(2024, 3, 5) },
        { u"ri1"_s, 0 },
        { u"OdporOV"_s, 0.12 },
        { u"IzolOdpor"_s, 250.0 },
        { u"M1"_s, 0.5 },
        { u"M2"_s, 1.0 },
        { u"M3"_s, QVariant() },
        { u"M5"_s, QVariant() },
        { u"Zjisteno"_s, u"bez závad"_s },
        { u"Stav"_s, 1 },
        { u"DatPristi"_s, day(2024, 9, 5) },
        { u"ri2"_s, 1 },
        { u"RT"_s, u"Novák"_s },
        { u"ZkFunkcni"_s, 0 },
        { u"rs3"_s, u""_s },
        { u"rf1"_s, QVariant() },
    };
    for (const auto &[field, value] : measured)
        EXPECT_EQ(m.value(field), value) << field.toStdString();
    // The room comes from column 3 of the item row; the sheet has no separate list of rooms.
    ASSERT_EQ(rooms.RecordCount(), 1);
    EXPECT_EQ(rooms.visibleRow(0).text(u"NazevMist"_s), u"Dílna"_s);
}

TEST_F(RegisterImportTest, DateCellsOfAWorkbookGiveTheirDaysWhateverTheirFormat)
{
    struct Case
    {
        const char *format;
        double hours;
    };
    // The same day is written with formats that show it in different ways, and once with 14.5
    // hours added, that is 14:30. The import has to give the whole day in each case, since later
    // comparisons of dates count in days.
    const std::vector<Case> cases = {
        { "dd.mm.yyyy", 0 },
        // A spreadsheet library's default for dates, and a Czech date with its time.
        { "yyyy-mm-dd h:mm:ss", 0 },
        { "d.m.yyyy h:mm", 0 },
        { "d.m.yyyy h:mm", 14.5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // The tables are emptied for each format, because the checks read the first item and
        // expect one measurement.
        rooms.CreateDataSet();
        items.CreateDataSet();
        measurements.CreateDataSet();
        const QString path = programDir() + u"/registr.xlsx"_s;
        // This test goes through a real workbook file instead of ready texts, since the cell
        // format matters only while the file is read.
        ASSERT_TRUE(WriteDatedWorkbook(
            path, { sheetRow(43, { { 0, u"xwsb"_s } }), sheetRow(43, exchangeItem()) }, c.format, c.hours));
        SpreadsheetContent sheet;
        QString error;
        ASSERT_TRUE(ReadSpreadsheetFile(path, &sheet, &error)) << error.toStdString();
        const RegisterImportResult result = ImportRegisterSheet(sheet, u"s"_s, u"Jan Novák"_s, { rooms, items, measurements });
        // A date that was understood only by chance, through the default of today, would leave a
        // problem line here.
        EXPECT_EQ(result.problems, QStringList());
        EXPECT_EQ(itemValue(u"DatMerPosl"_s).toDouble(), day(2024, 3, 5));
        EXPECT_EQ(itemValue(u"DatMerPristi"_s).toDouble(), day(2024, 9, 5));
        ASSERT_EQ(measurements.visibleCount(), 1);
        EXPECT_EQ(measurements.visibleRow(0).number(u"DatMer"_s), day(2024, 3, 5));
        EXPECT_EQ(measurements.visibleRow(0).number(u"DatPristi"_s), day(2024, 9, 5));
    }
}

// A date repeated down the sheet gives in every row what it gives on its own, also where it takes
// its year from today and today changes while the sheet is read.
TEST_F(RegisterImportTest, RepeatedDatesGiveInEveryRowWhatTheyGiveAlone)
{
    struct Case
    {
        QString cell;
        double before; // read in 2024
        double after; // read in 2025
    };
    // In 2024 the year 74 is read as 1974, exactly fifty years back. In 2025 that would be 51
    // years, so it becomes 2074. A result kept for a repeated cell text must therefore not be used
    // once the day has changed.
    const std::vector<Case> cases = {
        { u"05.03.2024"_s, day(2024, 3, 5), day(2024, 3, 5) },
        { u"5.3.2024"_s, day(2024, 3, 5), day(2024, 3, 5) },
        { u"5.3."_s, day(2024, 3, 5), day(2025, 3, 5) },
        // Two digits of the year fall within fifty years of today.
        { u"5.3.74"_s, day(1974, 3, 5), day(2074, 3, 5) },
        { u"5. 3. 2074"_s, day(2074, 3, 5), day(2074, 3, 5) },
    };
    std::vector<QStringList> rows = { sheetRow(43, { { 0, u"xwsb"_s } }) };
    for (int year = 0; year < 2; ++year)
        for (const Case &c : cases)
            rows.push_back(sheetRow(43, with(with(exchangeItem(), 13, c.cell), 30, c.cell)));
    SpreadsheetContent sheet;
    sheet.rows = rows;
    const int half = int(cases.size());
    const RegisterImportResult result
        = ImportRegisterSheet(sheet, u"s"_s, u"Jan Novák"_s, { rooms, items, measurements }, [&](int remaining) {
              // The callback gets the number of rows still to come. With 5 cases there are 10 data
              // rows, and the clock moves when 4 remain, before the sixth row is read. So the
              // first five are read in 2024 and the other five in 2025.
              if (remaining == half - 1)
                  Clock::setFixed(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
          });
    EXPECT_EQ(result.problems, QStringList());
    ASSERT_EQ(items.visibleCount(), 2 * half);
    for (int r = 0; r < 2 * half; ++r) {
        // Rows 0 to 4 and 5 to 9 hold the same cases, so the remainder picks the case and the half
        // picks the year.
        const Case &c = cases[size_t(r % half)];
        SCOPED_TRACE(c.cell.toStdString() + (r < half ? " in 2024" : " in 2025"));
        const double expected = r < half ? c.before : c.after;
        EXPECT_EQ(itemValue(u"DatMerPosl"_s, r).toDouble(), expected);
        const qint64 item = items.visibleRow(r).integer(u"idSpot"_s);
        // Measurements are ordered by date and not by sheet row, so the one belonging to this item
        // is looked up by its key.
        ASSERT_TRUE(measurements.Locate(u"idSpot"_s, item));
        EXPECT_EQ(measurements.FieldByName(u"DatMer"_s).asDateTime(), expected);
    }
}

TEST_F(RegisterImportTest, CellsThatDoNotFitGetDefaultsAndProblemLines)
{
    struct Case
    {
        int column;
        QString cell;
        QString field;
        QVariant value;
        QString problem; // empty: none
    };
    const QString longName = QString(60, u'x');
    const QString longNote = QString(3000, u'p');
    // Each case spoils one cell of a valid row, so at most one problem line may appear. Dates fall
    // back to today, the state to 1 and the type to 0, while a number that cannot be read stays
    // null. A point is not a decimal sign, but blanks inside a number are dropped, so 1 234,5 is
    // 1234.5. Texts that are too long are cut, and the line gives both lengths, as in 60>50.
    const std::vector<Case> cases = {
        { 13, u"31.2.2020"_s, u"DatMerPosl"_s, day(2024, 6, 1), u"0002 [DatMerPosl] 31.2.2020"_s },
        { 13, u" 5. 3. 2024 "_s, u"DatMerPosl"_s, day(2024, 3, 5), {} },
        { 16, u"zítra"_s, u"DatMerPristi"_s, day(2024, 6, 1), u"0002 [DatMerPristi] zítra"_s },
        { 5, u" NEvyhovuje"_s, u"Stav"_s, 2, {} },
        { 5, u"O K"_s, u"Stav"_s, 1, u"0002 [Stav] ok"_s },
        { 14, u"Po"_s, u"ri1"_s, 0, u"0002 [ri1] po"_s },
        { 17, u"ZK"_s, u"ri2"_s, 1, {} },
        { 25, u"1 234,5"_s, u"PrivodDelka"_s, 1234.5, {} },
        { 25, u"1.5"_s, u"PrivodDelka"_s, QVariant(), u"0002 [PrivodDelka] 1.5"_s },
        { 25, u""_s, u"PrivodDelka"_s, QVariant(), {} },
        { 21, u"2 000"_s, u"Prikon"_s, 2000, {} },
        { 21, u"2,5 W"_s, u"Prikon"_s, QVariant(), u"0002 [Prikon] 2,5W"_s },
        { 10, u" III "_s, u"TridaOchr"_s, u"III"_s, {} },
        { 10, u"IV"_s, u"TridaOchr"_s, u"II"_s, u"0002 [TridaOchr] IV"_s },
        { 11, u"B2"_s, u"Skupina"_s, u"2"_s, {} },
        { 11, u" F "_s, u"Skupina"_s, u"C"_s, u"0002 [Skupina] F"_s },
        { 12, u"nepřenosný"_s, u"DruhSpot"_s, u"nepřenosný"_s, {} },
        { 12, u"ruční"_s, u"DruhSpot"_s, u"přenosný"_s, u"0002 [DruhSpot] ruční"_s },
        { 2, longName, u"Nazev"_s, QString(50, u'x'), u"0002 [Nazev] 60>50 "_s + longName },
        { 9, u"2019/20"_s, u"RokVyroby"_s, u"2019"_s, u"0002 [RokVyroby] 7>4 2019/20"_s },
        // A memo field takes any length.
        { 29, longNote, u"Poznamka"_s, longNote, {} },
    };
    for (const Case &c : cases) {
        // Only the items are emptied, because itemValue reads the first row; rooms and
        // measurements of earlier cases pile up without touching these checks.
        items.EmptyDataSet();
        const RegisterImportResult result = importExchange({ with(exchangeItem(), c.column, c.cell) });
        ASSERT_TRUE(result.imported());
        EXPECT_EQ(itemValue(c.field), c.value) << c.field.toStdString() << " " << c.cell.toStdString();
        // Cells that were only tidied, such as blanks around a date or other letter case in a
        // state, must not be reported; the list is for values the import had to replace, cut or
        // leave out.
        EXPECT_EQ(result.problems, c.problem.isEmpty() ? QStringList() : QStringList { c.problem })
            << c.cell.toStdString();
    }
}

TEST_F(RegisterImportTest, GroupsAndKindsAreCheckedByTheOpenRegistersKind)
{
    struct Case
    {
        QString kind;
        QString group;
        QString kindCell;
        QString storedGroup;
        QString storedKind;
        QStringList problems;
    };
    const QString longKind = QString(30, u'k');
    // The allowed groups and kinds depend on the register. For kind s a group such as B4 is stored
    // by its digit, and lower case is refused in both columns. Kind n takes free text as its kind,
    // but not one of 30 characters. In kinds v and z a group other than their own is replaced by
    // it.
    const std::vector<Case> cases = {
        { u"s"_s, u"B4"_s, u"držený v ruce"_s, u"4"_s, u"držený v ruce"_s, {} },
        { u"s"_s, u"P"_s, u"p"_s, u"P"_s, u"p"_s, {} },
        { u"s"_s, u"b"_s, u"Přenosný"_s, u"C"_s, u"přenosný"_s,
            { u"0002 [Skupina] b"_s, u"0002 [DruhSpot] Přenosný"_s } },
        { u"n"_s, u"C"_s, u"cokoli"_s, u"C"_s, u"cokoli"_s, {} },
        // The intervals of hand tools know no group D or E.
        { u"n"_s, u"D"_s, u""_s, u"B"_s, u""_s, { u"0002 [Skupina] D"_s } },
        { u"n"_s, u"E"_s, longKind, u"B"_s, u""_s, { u"0002 [Skupina] E"_s, u"0002 [DruhSpot] "_s + longKind } },
        { u"v"_s, u"S"_s, u"svářečka"_s, u"S"_s, u"svářečka"_s, {} },
        { u"v"_s, u"A"_s, u""_s, u"S"_s, u""_s, { u"0002 [Skupina] A"_s } },
        { u"z"_s, u"S"_s, u""_s, u"Z"_s, u""_s, { u"0002 [Skupina] S"_s } },
        // A medical kind is stored as the item of the kind list, with its leading blank.
        { u"z"_s, u"Z"_s, u"BF"_s, u"Z"_s, u" BF"_s, {} },
        { u"z"_s, u"Z"_s, u" BF"_s, u"Z"_s, u" BF"_s, {} },
        { u"z"_s, u"Z"_s, u"  CF  "_s, u"Z"_s, u" CF"_s, {} },
        { u"z"_s, u"Z"_s, u"bez určení typu"_s, u"Z"_s, u" bez určení typu"_s, {} },
        // What the list does not hold is kept as it was typed, trimmed.
        { u"z"_s, u"Z"_s, u" bf "_s, u"Z"_s, u"bf"_s, {} },
        { u"z"_s, u"Z"_s, u" BF2"_s, u"Z"_s, u"BF2"_s, {} },
    };
    for (const Case &c : cases) {
        items.EmptyDataSet();
        // The kind goes to importExchange as well, so the heading's mark follows it and no case
        // fails as a mismatch.
        const RegisterImportResult result
            = importExchange({ with(with(exchangeItem(), 11, c.group), 12, c.kindCell) }, c.kind);
        ASSERT_TRUE(result.imported()) << c.kind.toStdString();
        EXPECT_EQ(itemValue(u"Skupina"_s), c.storedGroup) << c.kind.toStdString() << c.group.toStdString();
        EXPECT_EQ(itemValue(u"DruhSpot"_s), c.storedKind) << c.kind.toStdString() << c.group.toStdString();
        EXPECT_EQ(result.problems, c.problems) << c.kind.toStdString() << c.group.toStdString();
        const QString group = c.storedGroup;
        // The interval must follow from the values that were stored, not from the cells as typed.
        // For kind n with group D it is the interval of the default group B.
        EXPECT_EQ(itemValue(u"Interval"_s).toInt(),
            IntervalMonths(c.kind, u"I"_s, group, itemValue(u"DruhSpot"_s).toString()));
    }
}

TEST_F(RegisterImportTest, RoomsByExactNameWithTheirCounts)
{
    const QString longRoom = QString(55, u'r');
    importExchange({ with(exchangeItem(), 3, u"   "_s), exchangeItem(), with(exchangeItem(), 3, u"dílna"_s),
        with(with(exchangeItem(), 3, u"Dílna"_s), 5, u"nevyhovuje"_s), with(exchangeItem(), 3, longRoom),
        with(exchangeItem(), 3, longRoom.left(50)) });
    std::vector<std::tuple<QString, qint64, qint64, qint64>> found;
    for (int p = 0; p < rooms.RecordCount(); ++p) {
        const RowView room = rooms.visibleRow(p);
        found.emplace_back(room.text(u"NazevMist"_s), room.integer(u"idMist"_s), room.integer(u"Spotrebicu"_s),
            room.integer(u"Vadnych"_s));
    }
    // After the name come the key, the number of items and the number of defective ones. Keys
    // follow the first appearance in the sheet; the defective fourth row raises both counts of
    // room 2.
    const std::vector<std::tuple<QString, qint64, qint64, qint64>> expected = {
        { u"(bez názvu)"_s, 1, 1, 0 },
        { u"Dílna"_s, 2, 2, 1 },
        { u"dílna"_s, 3, 1, 0 },
        { longRoom.left(50), 4, 2, 0 },
    };
    EXPECT_EQ(found, expected);
    // Each item in its room.
    std::vector<qint64> itemRooms;
    for (int p = 0; p < items.RecordCount(); ++p)
        itemRooms.push_back(items.visibleRow(p).integer(u"idMist"_s));
    EXPECT_EQ(itemRooms, (std::vector<qint64> { 1, 2, 3, 2, 4, 4 }));
}

TEST_F(RegisterImportTest, ProblemLinesNameTheSheetRowAndTheRoomField)
{
    const QString longRoom = QString(55, u'r');
    std::vector<std::vector<std::pair<int, QString>>> rows(11, exchangeItem());
    // With the heading in row 1, the eleven valid rows are rows 2 to 12, and this one is row 13.
    rows.push_back(with(with(exchangeItem(), 13, u"31.2.2020"_s), 3, longRoom));
    const RegisterImportResult result = importExchange(rows);
    // The room is settled before the item's own fields, so its line comes first although its cell
    // is not the first one changed.
    EXPECT_EQ(
        result.problems, (QStringList { u"0013 [NazevMist] 55>50 "_s + longRoom, u"0013 [DatMerPosl] 31.2.2020"_s }));
}

TEST_F(RegisterImportTest, EmptyGroupsAreSkippedAndABlankOneIsRead)
{
    // Group 2 empty, group 3 holding one blank, group 4 from the second heading's width.
    auto cells = exchangeItem();
    // Group 3 starts at 30 + 2 * 13 = 56, which is 43 + 13. A single blank there is enough for the
    // group to count as filled, unlike the wholly empty columns 43 to 55 of group 2.
    cells.emplace_back(43 + 13, u" "_s);
    cells = with(cells, 43 + 26, u"01.01.2023"_s);
    // The heading is 82 cells wide, the end of group 4, which covers columns 69 to 81. The data
    // row itself is shorter, ending with the date in column 69.
    std::vector<QStringList> rows = { sheetRow(43 + 39, { { 0, u"xwsb"_s } }), sheetRow(0, cells) };
    const RegisterImportResult result = import(rows);
    // Groups 1, 3 and 4 are read. By date that gives 1 January 2023, 5 March 2024 and the blank
    // group's 1 June 2024.
    ASSERT_EQ(measurements.RecordCount(), 3);
    EXPECT_EQ(result.measurements, 3);
    // Ordered by date: the blank group's today last.
    EXPECT_EQ(measurements.visibleRow(0).number(u"DatMer"_s), day(2023, 1, 1));
    EXPECT_EQ(measurements.visibleRow(2).number(u"DatMer"_s), day(2024, 6, 1));
    EXPECT_EQ(measurements.visibleRow(2).number(u"DatPristi"_s), day(2024, 6, 1));
    // The blank group reports its two dates, two types and its state, but not its missing numbers.
    // Only the first five lines are compared, because group 4 holds nothing but a date and adds
    // lines of its own.
    EXPECT_EQ(result.problems.mid(0, 5),
        (QStringList {
            u"0002 [DatMer] "_s, u"0002 [ri1] "_s, u"0002 [Stav] "_s, u"0002 [DatPristi] "_s, u"0002 [ri2] "_s }));
}

TEST_F(RegisterImportTest, OlderLayoutReadsGroupsOfElevenWithoutTypes)
{
    // This layout has no type columns, so what follows the first date moves to the left: the next
    // date stands in column 15, not 16, and the note in 27, not 29.
    std::vector<std::pair<int, QString>> cells = { { 1, u"5"_s }, { 2, u"lampa"_s }, { 3, u"Sklad"_s },
        { 5, u"nevyhovuje"_s }, { 10, u"II"_s }, { 11, u"A"_s }, { 12, u"nepřenosný"_s }, { 13, u"1.2.2024"_s },
        { 15, u"1.2.2026"_s }, { 16, u"Majitel"_s }, { 17, u"Provozovatel"_s }, { 21, u"CYKY"_s }, { 27, u"pozn"_s } };
    const std::vector<QString> group = { u"1.2.2024"_s, u"0,2"_s, u"100"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s,
        u"vadný kryt"_s, u"nevyhovuje"_s, u"1.2.2026"_s, u"Dvořák"_s };
    // Groups start at column 28 and are 11 wide. The cells go into the second one, from 39 on, so
    // the empty first group must be passed over without a measurement or a problem line.
    for (size_t i = 0; i < group.size(); ++i)
        cells.emplace_back(28 + 11 + int(i), group[i]);
    // The heading is five columns wider than two groups. This unfinished third group is empty and
    // must not give a measurement.
    const RegisterImportResult result = import({ sheetRow(28 + 22 + 5, { { 0, u"xwsa"_s } }), sheetRow(0, cells) });
    ASSERT_TRUE(result.imported());
    EXPECT_EQ(result.problems, QStringList());
    EXPECT_EQ(itemValue(u"PrivodTyp"_s), u"CYKY"_s);
    EXPECT_EQ(itemValue(u"Poznamka"_s), u"pozn"_s);
    EXPECT_EQ(itemValue(u"DatMerPristi"_s), day(2026, 2, 1));
    // Without a column the type stays null and is not reported, in contrast to a type cell that
    // cannot be read.
    EXPECT_EQ(itemValue(u"ri1"_s), QVariant());
    EXPECT_EQ(itemValue(u"Stav"_s), 2);
    EXPECT_EQ(rooms.visibleRow(0).integer(u"Vadnych"_s), 1);
    ASSERT_EQ(measurements.RecordCount(), 1);
    const RowView m = measurements.visibleRow(0);
    EXPECT_EQ(m.value(u"OdporOV"_s), 0.2);
    // The seventh cell of the group; it shows that the four M values keep their order without the
    // type column before them.
    EXPECT_EQ(m.value(u"M4"_s), 4.0);
    EXPECT_EQ(m.value(u"Zjisteno"_s), u"vadný kryt"_s);
    EXPECT_EQ(m.value(u"Stav"_s), 2);
    EXPECT_EQ(m.value(u"RT"_s), u"Dvořák"_s);
    EXPECT_EQ(m.value(u"ri1"_s), QVariant());
    EXPECT_EQ(m.value(u"ri2"_s), QVariant());
}

TEST_F(RegisterImportTest, ForeignNamesAreSplitAtTheFirstListedMaker)
{
    struct Case
    {
        QString cell;
        SplitItemName split;
    };
    // The maker is found as a whole word in any letter case and stored as the list spells it. What
    // stands before it is the name, what follows is the type, both trimmed. Nothing is split when
    // no name would be left in front, or when the maker is only the beginning of a longer word.
    const std::vector<Case> cases = {
        { u"rychlovarná konvice ETA 4150"_s, { u"rychlovarná konvice"_s, u"ETA"_s, u"4150"_s } },
        { u"Konvice   eta   4150 A"_s, { u"Konvice"_s, u"ETA"_s, u"4150 A"_s } },
        { u"fén Seimens"_s, { u"fén"_s, u"Seimens"_s, {} } },
        // The list order decides, not the place in the cell.
        { u"mixér Tescoma ETA"_s, { u"mixér Tescoma"_s, u"ETA"_s, {} } },
        { u"ETA konvice"_s, { u"ETA konvice"_s, {}, {} } },
        { u"vysavač Etaxx"_s, { u"vysavač Etaxx"_s, {}, {} } },
        // The 255 characters after the maker name, its blank among them.
        { u"lampa Comfort "_s + QString(300, u'9'), { u"lampa"_s, u"Comfort"_s, QString(254, u'9') } },
        { u"straße ETA 1"_s, { u"straße"_s, u"ETA"_s, u"1"_s } },
        { {}, { {}, {}, {} } },
    };
    // One case has ß in the name. It turns into two letters in upper case, so a position found in
    // an upper-cased copy would be off by one; the name must still come out whole.
    for (const Case &c : cases)
        EXPECT_EQ(SplitForeignItemName(c.cell), c.split) << c.cell.toStdString();
    // The split goes by list order, so the list must not be sorted or have its double entry
    // removed without thought; both checks pin it as it is.
    EXPECT_EQ(ForeignLayoutMakers().size(), 39);
    EXPECT_EQ(ForeignLayoutMakers().count(u"Comfort"_s), 2);
}

TEST_F(RegisterImportTest, ForeignLayoutGivesOneMeasurementPerRowByTheTechnician)
{
    // This layout has its own columns: the name in 4, the room in 6, and a single measurement from
    // 23 to 33 in the same row as the item.
    std::vector<std::pair<int, QString>> cells = { { 1, u"K-1"_s }, { 4, u"rychlovarná konvice ETA 4150"_s },
        { 5, u"INV 7"_s }, { 6, u"Kuchyňka"_s }, { 7, u"I"_s }, { 8, u"přenosný"_s }, { 9, u"B"_s }, { 10, u"0,75"_s },
        { 11, u"1,5"_s }, { 12, u"2015"_s }, { 13, u"SN1"_s }, { 14, u"230"_s }, { 15, u"2200"_s }, { 16, u"9,6"_s },
        { 23, u"bez závad"_s }, { 24, u"10.1.2024"_s }, { 25, u"0,1"_s }, { 26, u"200"_s }, { 28, u"0,3"_s },
        { 32, u"vyhovuje"_s }, { 33, u"10.1.2026"_s }, { 36, u"PU 190"_s }, { 37, u"123"_s }, { 38, u"5.5.2023"_s } };
    std::vector<QStringList> rows = { sheetRow(1, { { 0, u"cmDLG"_s } }),
        sheetRow(3, { { 2, u"elektrického spotřebiče"_s } }), sheetRow(0, cells),
        // No dates, no state: only the item's are listed.
        sheetRow(7, { { 4, u"lampa"_s }, { 6, u"Kuchyňka"_s } }) };
    const RegisterImportResult result = import(rows);
    ASSERT_TRUE(result.imported());
    // Row 2 (the subject line) is a data row too, in a room without a name.
    ASSERT_EQ(items.RecordCount(), 3);
    const std::vector<std::pair<QString, QVariant>> expected = { { u"Nazev"_s, u"rychlovarná konvice"_s },
        { u"Vyrobce"_s, u"ETA"_s }, { u"TypoveOznaceni"_s, u"4150"_s }, { u"CisloKarty"_s, u"K-1"_s },
        { u"InvCislo"_s, u"INV 7"_s }, { u"PrivodPrurez"_s, 0.75 }, { u"PrivodDelka"_s, 1.5 }, { u"Prikon"_s, 2200 },
        { u"Proud"_s, 9.6 }, { u"DatMerPosl"_s, day(2024, 1, 10) }, { u"DatMerPristi"_s, day(2026, 1, 10) },
        { u"mpNazev"_s, u"PU 190"_s }, { u"mpKalibrace"_s, u"5.5.2023"_s }, { u"Majitel"_s, u""_s },
        { u"Poznamka"_s, u""_s }, { u"ri1"_s, QVariant() } };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(itemValue(field, 1), value) << field.toStdString();
    ASSERT_EQ(measurements.RecordCount(), 3);
    // The full row's measurement is first because its date is in January; the other two rows have
    // no date and get today, 1 June.
    const RowView m = measurements.visibleRow(0);
    EXPECT_EQ(m.value(u"DatMer"_s), day(2024, 1, 10));
    EXPECT_EQ(m.value(u"IzolOdpor"_s), 200.0);
    EXPECT_EQ(m.value(u"M1"_s), 0.3);
    EXPECT_EQ(m.value(u"M2"_s), QVariant());
    EXPECT_EQ(m.value(u"Zjisteno"_s), u"bez závad"_s);
    // The sheet names no technician, so the name passed to ImportRegisterSheet is stored.
    EXPECT_EQ(m.value(u"RT"_s), u"Jan Novák"_s);
    const QStringList rowFour = { u"0004 [DatMerPosl] "_s, u"0004 [DatMerPristi] "_s, u"0004 [Stav] "_s,
        u"0004 [TridaOchr] "_s, u"0004 [Skupina] "_s, u"0004 [DruhSpot] "_s };
    // The lines of row 2 come before these, so only the end of the list is compared. The
    // measurement of row 4 lacks the same dates and state but adds no lines, which would only
    // repeat the item's.
    EXPECT_EQ(result.problems.mid(result.problems.size() - rowFour.size()), rowFour);
}

TEST_F(RegisterImportTest, BadInputGivesProblemLinesNeverACrash)
{
    struct Case
    {
        const char *name;
        std::vector<QStringList> rows;
        int items;
        int measurements;
        QStringList problemsStart;
    };
    // Twenty groups: the last ones lie past column 255 and are read all the same.
    std::vector<std::pair<int, QString>> wide = exchangeItem();
    // Adds groups 2 to 20. The last one starts at column 30 + 13 * 19 = 277. Only the two dates,
    // two types and the state are filled, which is enough for a group without problem lines.
    for (int g = 1; g < 20; ++g)
        for (int offset = 0; offset < 13; ++offset)
            wide.emplace_back(30 + 13 * g + offset,
                offset == 0 || offset == 10       ? u"1.1.2020"_s
                    : offset == 9                 ? u"vyhovuje"_s
                    : offset == 1 || offset == 11 ? u"R"_s
                                                  : QString());
    const QString huge(MaxSpreadsheetCellLength, u'h');
    // A row that ends after its third cell is read as if the rest were empty and gives no
    // measurement. In the huge case the line's text is cut to MaxProblemTextLength: "32767>50 "
    // takes 9 characters, the rest is the name, and an ellipsis marks the cut. A capital kind
    // letter makes the heading unknown, so nothing is read.
    const std::vector<Case> cases = {
        { "wide", { sheetRow(30 + 13 * 20, { { 0, u"xwsb"_s } }), sheetRow(0, wide) }, 1, 20, {} },
        { "ragged", { sheetRow(43, { { 0, u"xwsb"_s } }), { {}, {}, u"krátký"_s } }, 1, 0,
            { u"0002 [DatMerPosl] "_s, u"0002 [DatMerPristi] "_s, u"0002 [Stav] "_s } },
        { "huge", { { u"xwsb"_s }, sheetRow(0, with(exchangeItem(), 2, huge)) }, 1, 1,
            { u"0002 [Nazev] 32767>50 "_s + QString(MaxProblemTextLength - 9, u'h') + u'…' } },
        // A reader leaves out a row's empty cells at its end: the last group counts all the same.
        { "short last group", { { u"xwsb"_s }, sheetRow(41, exchangeItem()) }, 1, 1, {} },
        { "kind letter", { { u"xwSb"_s }, sheetRow(0, exchangeItem()) }, 0, 0, {} },
    };
    for (const Case &c : cases) {
        // Tables are defined anew for each case, as the expected counts are those of one sheet.
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        const RegisterImportResult result = import(c.rows);
        EXPECT_EQ(items.RecordCount(), c.items) << c.name;
        EXPECT_EQ(measurements.RecordCount(), c.measurements) << c.name;
        // Compares only as many lines as the case lists. Where it lists none, this check says
        // nothing about problems.
        EXPECT_EQ(result.problems.mid(0, c.problemsStart.size()), c.problemsStart) << c.name;
    }
}

TEST_F(RegisterImportTest, TheProblemListIsBounded)
{
    // Four problems in each of 2000 rows.
    const auto bad = with(with(with(with(exchangeItem(), 13, u"x"_s), 16, u"y"_s), 5, u"z"_s), 10, u"IV"_s);
    // 2000 rows with four problems each make 8000, more than the list may hold.
    const std::vector<std::vector<std::pair<int, QString>>> rows(2000, bad);
    const RegisterImportResult result = importExchange(rows);
    EXPECT_EQ(items.RecordCount(), 2000);
    ASSERT_EQ(result.problems.size(), MaxListedImportProblems + 1);
    // Of the 8000 problems 5000 are listed and 3000 only counted. At four per row the list is full
    // after 1250 data rows, which end at sheet row 1251 because of the heading, and the class is
    // the last problem of a row.
    EXPECT_EQ(result.problems.at(MaxListedImportProblems - 1), u"1251 [TridaOchr] IV"_s);
    // The extra line at the end tells how many were left out, so the list never looks complete
    // when it is not.
    EXPECT_EQ(result.problems.back(), u"… a dalších 3000 problémů, které se do seznamu nevešly."_s);
}

TEST_F(RegisterImportTest, RowNumbersPastFourDigitsStayWhole)
{
    // The last of 10000 data rows is sheet row 10001. Row numbers are padded to at least four
    // digits, and a longer one must not be cut to fit.
    std::vector<std::vector<std::pair<int, QString>>> rows(10000, exchangeItem());
    rows.back() = with(exchangeItem(), 5, u"?"_s);
    const RegisterImportResult result = importExchange(rows);
    EXPECT_EQ(result.problems, QStringList { u"10001 [Stav] ?"_s });
}

TEST_F(RegisterImportTest, ReplacingTakesOverRowsAndKeysAndRestartsTheNumbering)
{
    // Copied, the source stays as it was; moved, it is left empty and numbers from 1 again.
    for (const bool move : { false, true }) {
        SCOPED_TRACE(move ? "moved" : "copied");
        // Both rounds need source tables that are empty and number from 1, because the checks
        // below name the keys.
        for (ClientDataSet *fresh : { &rooms, &items, &measurements }) {
            fresh->CreateDataSet();
            fresh->restartAutoIncrement();
        }
        ClientDataSet oldRooms, oldItems, oldMeasurements;
        DefineRoomTable(oldRooms);
        DefineItemTable(oldItems);
        DefineMeasurementTable(oldMeasurements);
        // Five old items use up keys 1 to 5, so a table that kept its numbering would go on with 6
        // instead of 3.
        for (int i = 0; i < 5; ++i)
            append(oldItems, { { u"Nazev"_s, u"staré %1"_s.arg(i) }, { u"idMist"_s, 1 } });
        append(oldRooms, { { u"NazevMist"_s, u"stará"_s } });
        append(oldMeasurements, { { u"idSpot"_s, 1 } });
        // No old item lies in room 2, so this filter hides all five. Replacing must switch it off
        // and clear the hidden rows too, or they would remain beside the new ones.
        oldItems.setFilter([](const RowView &row) { return row.integer(u"idMist"_s) == 2; });
        oldItems.setFiltered(true);

        // The second item gets another room and the older measurement, so keys and date order can
        // be told apart from plain row order.
        importExchange({ exchangeItem(), with(with(exchangeItem(), 3, u"Sklad"_s), 30, u"1.1.2020"_s) });
        // Read before the rows are handed over, because moving leaves the source without any.
        const QString secondSort = items.visibleRow(1).text(u"Sort"_s);
        if (move)
            MoveRegisterRows({ rooms, items, measurements }, { oldRooms, oldItems, oldMeasurements });
        else
            ReplaceRegisterRows({ rooms, items, measurements }, { oldRooms, oldItems, oldMeasurements });

        EXPECT_FALSE(oldItems.filtered());
        ASSERT_EQ(oldItems.RecordCount(), 2);
        EXPECT_EQ(oldItems.visibleRow(0).integer(u"idSpot"_s), 1);
        EXPECT_EQ(oldItems.visibleRow(1).integer(u"idMist"_s), 2);
        // A null must arrive as null and not turn into 0, which would read as a revision.
        EXPECT_EQ(oldItems.visibleRow(1).value(u"ri3"_s), QVariant());
        // The sort key is taken over as it was and not made anew, so the rows keep their order.
        EXPECT_EQ(oldItems.visibleRow(1).text(u"Sort"_s), secondSort);
        EXPECT_EQ(oldItems.nextAutoIncrement(), 3);
        EXPECT_EQ(oldRooms.RecordCount(), 2);
        EXPECT_EQ(oldRooms.visibleRow(1).text(u"NazevMist"_s), u"Sklad"_s);
        // Measurements in the table's order: by date.
        ASSERT_EQ(oldMeasurements.RecordCount(), 2);
        // The target keeps its own index, so the measurement of 2020 comes first although it
        // belongs to the second item.
        EXPECT_EQ(oldMeasurements.indexFieldNames(), u"DatMer;Sort"_s);
        EXPECT_EQ(oldMeasurements.visibleRow(0).number(u"DatMer"_s), day(2020, 1, 1));
        EXPECT_EQ(oldMeasurements.visibleRow(0).integer(u"idSpot"_s), 2);
        // A row added afterwards gets the next number.
        append(oldItems, { { u"Nazev"_s, u"nové"_s }, { u"idMist"_s, 2 } });
        EXPECT_EQ(oldItems.visibleRow(2).integer(u"idSpot"_s), 3);

        EXPECT_EQ(items.RecordCount(), move ? 0 : 2);
        EXPECT_EQ(measurements.RecordCount(), move ? 0 : 2);
        // A moved source starts again at 1; a copied one still has its two rows and goes on with
        // 3.
        EXPECT_EQ(items.nextAutoIncrement(), move ? 1 : 3);
    }
}
