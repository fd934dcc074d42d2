/*
 * Checks the plan's logic on data built in memory and on small ini files, without a window. Most
 * of the data follows one path: PlanRow records are sorted into an index order, filtered into
 * PlanGridRow lists with month headings, then regrouped, merged, paged or exported. The helpers
 * below build rows for a chosen stage, so a test can start in the middle of that path. Tests of
 * subjects and exports write the settings files first, because PlanSubjectReader finds its texts
 * there by type letter and job number.
 */
#include "documents/PlanJobs.h"
#include "documents/PlanExports.h"
#include "documents/PlanLetters.h"

#include "core/AppGlobals.h"
#include "core/JobLists.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"
#include "register/RegisterTables.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QDate>

using namespace Qt::StringLiterals;

// The plan without its window: collection rows, due items of a register, order, filters,
// headings, merged machines, page ranges, post codes, the exports' lines and the letters' texts.

namespace {

// The type is padded to two digits because it becomes part of a text sort key. The contacts hold
// four parts, the second and the last empty, and the done year 2024 is what later shows up in
// default report numbers such as RE-24-0001.
PlanRow planRow(int job, int customer, const QString &name, const QString &month, const QString &year, int type,
    const QString &state = u"A"_s)
{
    PlanRow row;
    row[pcJob] = QString::number(job);
    row[pcCustomer] = QString::number(customer);
    row[pcFirm] = u"Firma %1"_s.arg(customer);
    row[pcName] = name;
    row[pcMonth] = month;
    row[pcYear] = year;
    row[pcType] = ZeroPadNumber(2, type);
    row[pcState] = state;
    row[pcContacts] = u"Jan{p\\aR}{p\\aR}777 111 222{p\\aR}"_s;
    row[pcDoneYear] = u"2024"_s;
    return row;
}

// Reduces a grid to one text per row, so that order and grouping can be compared as a plain list:
// headings give their text, jobs their name.
QStringList gridTexts(const std::vector<PlanGridRow> &grid)
{
    QStringList texts;
    for (const PlanGridRow &row : grid)
        texts << (row.heading ? row.text : row.name);
    return texts;
}

PlanGridRow heading(const QString &text)
{
    PlanGridRow row;
    row.heading = true;
    row.text = text;
    return row;
}

// Builds a job row as it looks after filtering: ticked, with the firm in the text and the job and
// customer numbers as strings.
PlanGridRow jobRow(int job, int customer, int type, const QString &name)
{
    PlanGridRow row;
    row.text = u"    - Firma %1"_s.arg(customer);
    row.type = type;
    row.name = name;
    row.ticked = true;
    row.job = QString::number(job);
    row.customer = QString::number(customer);
    row.doneYear = u"2024"_s;
    return row;
}

// The static counter makes each measurement later than the one before, by date and by Sort. The
// first call stores 1 January 2024 with Sort 1, the second 2 January with Sort 2. Sort is padded
// to 15 digits so that text order equals number order.
void addMeasurement(ClientDataSet &measurements, int item, const QDate &next, int kind)
{
    static int counter = 0;
    measurements.Append();
    measurements.FieldByName(u"idSpot"_s).setAsInteger(item);
    measurements.FieldByName(u"DatMer"_s).setAsDateTime(DayNumber(QDate(2024, 1, 1)) + counter);
    measurements.FieldByName(u"Sort"_s).setAsString(ZeroPadNumber(15, ++counter));
    // An invalid date leaves the field null, which stands for a measurement without a next date.
    if (next.isValid())
        measurements.FieldByName(u"DatPristi"_s).setAsDateTime(DayNumber(next));
    // Kind 0 is counted as a revision; the kinds 1 and 2 used here are counted as tests.
    measurements.FieldByName(u"ri2"_s).setAsInteger(kind);
    measurements.Post();
}

class PlanJobsTest : public TessoraTest
{
};

} // namespace

TEST_F(PlanJobsTest, DueItemsCountEachItemOnceInTheMonthOfItsLatestNextDate)
{
    ClientDataSet measurements;
    DefineMeasurementTable(measurements);
    // 40 items: 3 due for revision and 2 for a test in March 2025, the rest in June.
    for (int item = 1; item <= 40; ++item) {
        // Items 1 to 3 are March revisions, 4 and 5 March tests, and 6 to 40 are 35 June tests.
        const bool march = item <= 5;
        addMeasurement(measurements, item, march ? QDate(2025, 3, 10) : QDate(2025, 6, 1), item <= 3 ? 0 : 1);
    }
    // Item 1 measured again, due later: it moves to June with that measurement's kind (a test).
    addMeasurement(measurements, 1, QDate(2025, 6, 20), 2);
    // An earlier date and an undated measurement change nothing.
    addMeasurement(measurements, 2, QDate(2024, 12, 1), 1);
    addMeasurement(measurements, 41, QDate(), 0);

    const DueItems due = CountDueItems(measurements);
    // Item 41 has only an undated measurement, so it is missing from the total as well.
    EXPECT_EQ(due.itemCount, 40);
    // Months in the order of the items that first recorded them: item 1 now stands for June.
    ASSERT_EQ(due.months.size(), 2u);
    EXPECT_EQ(due.months[0].month, u"2025-06"_s);
    EXPECT_EQ(due.months[0].revisions, 0);
    // The 35 June items plus item 1, which moved here as a test.
    EXPECT_EQ(due.months[0].tests, 36);
    EXPECT_EQ(due.months[1].month, u"2025-03"_s);
    // Items 2 and 3 remain. Item 2 keeps its March date and its kind, although its newer
    // measurement has an earlier next date and another kind.
    EXPECT_EQ(due.months[1].revisions, 2);
    EXPECT_EQ(due.months[1].tests, 2);

    const PlanRow job = planRow(7, 1, u"Spotřebiče"_s, u"01"_s, u"2026"_s, 4);
    // The month record holds 3 revisions and 2 tests, so the name reads 5 of 40. Its month 2025-03
    // replaces the job's own 01/2026, while the job number is kept so that the row still leads to
    // its register.
    const PlanRow dueRow = DueRowOf(job, { u"2025-03"_s, 3, 2 }, 40);
    EXPECT_EQ(dueRow[pcName], u"Spotřebiče (3x tessora + 2x zkouška = 5 z 40)"_s);
    EXPECT_EQ(dueRow[pcMonth], u"03"_s);
    EXPECT_EQ(dueRow[pcYear], u"2025"_s);
    EXPECT_EQ(dueRow[pcJob], u"7"_s);
    // Both conditions are needed: type 4 and state A. The next two lines break one of them each.
    EXPECT_TRUE(CountsDueItems(job));
    EXPECT_FALSE(CountsDueItems(planRow(7, 1, {}, {}, {}, 4, u"N"_s)));
    EXPECT_FALSE(CountsDueItems(planRow(7, 1, {}, {}, {}, 3)));
}

TEST_F(PlanJobsTest, GridShowsActiveJobsOfTheYearUnderTheirMonthHeadings)
{
    const std::vector<PlanRow> rows = {
        planRow(1, 1, u"Duben"_s, u"04"_s, u"2025"_s, 1),
        planRow(2, 1, u"Bez měsíce"_s, {}, u"2025"_s, 5),
        planRow(3, 1, u"Květen"_s, u"05"_s, u"2025"_s, 1),
        planRow(4, 2, u"Archivovaná"_s, u"04"_s, u"2025"_s, 1, u"N"_s),
        planRow(5, 2, u"Bez roku"_s, u"04"_s, {}, 1),
        planRow(6, 2, u"Jiný rok"_s, u"04"_s, u"2026"_s, 1),
        planRow(7, 2, u"Špatný měsíc"_s, u"13"_s, u"2025"_s, 1),
    };
    // The result holds indexes into rows, not rows. Index 4 has no year, so its key 0401 sorts
    // before 20250401. Indexes 0 and 3 share that key and keep their given order. Index 1 has the
    // key 202505, a prefix of 20250501, and so comes just before index 2.
    const std::vector<int> order = SortPlanRows(rows);
    // The key is year + month + type: the row of type 05 without a month falls between April and May.
    EXPECT_EQ(order, (std::vector<int> { 4, 0, 3, 1, 2, 6, 5 }));

    PlanFilter filter;
    filter.year = u"2025"_s;
    const std::vector<PlanGridRow> grid = PlanGridRows(rows, order, filter);
    // A heading is added when the month changes, so the same heading can appear twice: month 13 is
    // no real month and gets the text for a missing one, but it sorts after May. The archived row
    // and the rows of no year or another year are gone.
    EXPECT_EQ(gridTexts(grid),
        (QStringList { u"DUBEN"_s, u"Duben"_s, u"NEZADANÝ MĚSÍC"_s, u"Bez měsíce"_s, u"KVĚTEN"_s, u"Květen"_s,
            u"NEZADANÝ MĚSÍC"_s, u"Špatný měsíc"_s }));
    EXPECT_EQ(grid[1].text, u"    - Firma 1"_s);
    EXPECT_EQ(grid[1].type, 1);
    EXPECT_TRUE(grid[1].ticked);
    EXPECT_FALSE(grid[0].ticked);
    // Job 0 marks a row that stands for no single job.
    EXPECT_EQ(grid[0].job, u"0"_s);

    struct Case
    {
        QString customer, type, month;
        QStringList shown;
    };
    // The values 0 and 00 mean no restriction. For customer 2 only the row with month 13 is left,
    // since the others are archived, without a year or in 2026. Customer 3 has no rows and so gets
    // no heading either.
    const Case cases[] = {
        { u"2"_s, u"00"_s, u"00"_s, { u"NEZADANÝ MĚSÍC"_s, u"Špatný měsíc"_s } },
        { u"0"_s, u"05"_s, u"00"_s, { u"NEZADANÝ MĚSÍC"_s, u"Bez měsíce"_s } },
        { u"0"_s, u"00"_s, u"05"_s, { u"KVĚTEN"_s, u"Květen"_s } },
        { u"3"_s, u"00"_s, u"00"_s, {} },
    };
    // Only three fields are replaced in each round; the year 2025 set above stays in force.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.join(u',').toStdString());
        filter.customer = c.customer;
        filter.type = c.type;
        filter.month = c.month;
        EXPECT_EQ(gridTexts(PlanGridRows(rows, order, filter)), c.shown);
    }
}

TEST_F(PlanJobsTest, MonthHeadingsAreNominativeCapitals)
{
    EXPECT_EQ(PlanMonthHeading(u"03"_s), u"BŘEZEN"_s);
    EXPECT_EQ(PlanMonthHeading(u"12"_s), u"PROSINEC"_s);
    // The month must be two digits from 01 to 12. A single digit such as 3 is refused too.
    for (const QString &none : { QString(), u"00"_s, u"3"_s, u"13"_s, u"xx"_s })
        EXPECT_EQ(PlanMonthHeading(none), NoMonthHeading) << none.toStdString();
    EXPECT_EQ(PlanMonthOfHeading(u"BŘEZEN"_s), 3);
    // The reverse lookup gives 0 for the heading without a month, so callers can tell it from a
    // real month.
    EXPECT_EQ(PlanMonthOfHeading(NoMonthHeading), 0);
}

TEST_F(PlanJobsTest, GroupsAreSortedByCustomerAndJobAndMachinesOfACustomerMerge)
{
    std::vector<PlanGridRow> grid = { heading(u"KVĚTEN"_s), jobRow(9, 2, 1, u"Elektro"_s), jobRow(5, 1, 3, u"Lis"_s),
        jobRow(3, 1, 3, u"Vrtačka"_s), jobRow(4, 1, 3, u"Pila"_s), heading(u"ČERVEN"_s),
        jobRow(2, 1, 3, u"Soustruh"_s) };
    // Sorting stays inside each month: customer 1 comes before customer 2 and jobs 3, 4, 5 stand
    // in order, while Soustruh remains under June although its job number is lowest.
    SortGroupRows(grid);
    EXPECT_EQ(gridTexts(grid),
        (QStringList { u"KVĚTEN"_s, u"Vrtačka"_s, u"Pila"_s, u"Lis"_s, u"Elektro"_s, u"ČERVEN"_s, u"Soustruh"_s }));

    // Rows of one customer and job (a register's own row and its due rows) keep their order.
    std::vector<PlanGridRow> ties = { heading(u"LEDEN"_s), jobRow(7, 1, 4, u"A"_s), jobRow(12, 1, 1, u"B"_s),
        jobRow(7, 1, 4, u"C"_s), jobRow(8, 1, 1, u"D"_s), jobRow(6, 1, 4, u"E"_s), jobRow(7, 1, 4, u"F"_s) };
    SortGroupRows(ties);
    // Job numbers are compared as numbers: 12 comes after 8, which a text comparison would turn
    // round. The three rows of job 7 stay in the order A, C, F.
    EXPECT_EQ(gridTexts(ties), (QStringList { u"LEDEN"_s, u"E"_s, u"A"_s, u"C"_s, u"F"_s, u"D"_s, u"B"_s }));

    // This works on the grid sorted above, where the three machines of customer 1 already stand
    // next to each other.
    MergeMachineJobs(grid);
    EXPECT_EQ(gridTexts(grid),
        (QStringList { u"KVĚTEN"_s, u"3 stroje"_s, u"Elektro"_s, u"ČERVEN"_s, u"1 stroj - Soustruh"_s }));
    // The merged row cannot be opened; the single machine can.
    EXPECT_EQ(grid[1].job, u"0"_s);
    EXPECT_TRUE(grid[1].doneYear.isEmpty());
    // A run of one machine keeps its job number and gets its name after the count.
    EXPECT_EQ(grid[4].job, u"2"_s);

    // A machine of another customer between them starts a new run.
    std::vector<PlanGridRow> mixed
        = { heading(u"KVĚTEN"_s), jobRow(1, 1, 3, u"A"_s), jobRow(2, 2, 3, u"B"_s), jobRow(3, 1, 3, u"C"_s) };
    // Only neighbouring rows are merged, so the two machines of customer 1 stay apart here.
    // Callers that want one row for each customer must run SortGroupRows first.
    MergeMachineJobs(mixed);
    EXPECT_EQ(gridTexts(mixed), (QStringList { u"KVĚTEN"_s, u"1 stroj - A"_s, u"1 stroj - B"_s, u"1 stroj - C"_s }));
}

TEST_F(PlanJobsTest, PageRangesHoldThirtyFourRowsAndNeverEndOnAHeading)
{
    std::vector<PlanGridRow> grid = { heading(u"LEDEN"_s) };
    for (int i = 1; i < 35; ++i)
        grid.push_back(jobRow(i, 1, 1, u"x"_s));
    // Ranges count rows from 1 and are padded to four digits, so 35 rows give a full page and a
    // page of one row.
    EXPECT_EQ(PlanPageRanges(grid), (QStringList { u"0001-0034"_s, u"0035-0035"_s }));
    // Index 33 is row 34, the last on the first page. A heading there would be cut off from its
    // jobs, so the page ends at 33 and the heading opens the next one.
    grid[33] = heading(u"ÚNOR"_s);
    EXPECT_EQ(PlanPageRanges(grid), (QStringList { u"0001-0033"_s, u"0034-0035"_s }));
    EXPECT_TRUE(PlanPageRanges({}).isEmpty());
    // A plan of more than 9999 rows keeps whole row numbers.
    grid.resize(10'030, jobRow(1, 1, 1, u"x"_s));
    // The heading at row 34 is still in place, so pages start at 34, 68 and so on up to 9996, and
    // row 10030 is left alone. Without that shift, 10030 rows would fill exactly 295 pages.
    const QStringList ranges = PlanPageRanges(grid);
    EXPECT_EQ(ranges.last(), u"10030-10030"_s);
    EXPECT_EQ(ranges[ranges.size() - 2], u"9996-10029"_s);
}

TEST_F(PlanJobsTest, YearListGoesTenYearsPastTheCurrentOrTheLatestYear)
{
    // The list starts at 2008 and ends ten years after the later year given: 2045 gives 2055. With
    // one argument, 2025 gives 2035.
    const QStringList years = PlanYearItems(2040, 2045);
    EXPECT_EQ(years.first(), u"2008"_s);
    EXPECT_EQ(years.last(), u"2055"_s);
    EXPECT_EQ(PlanYearItems(2025).last(), u"2035"_s);
}

TEST_F(PlanJobsTest, PostCodesAreFoundByWhereTheyStand)
{
    // Each post code is a section of the table, and its value holds town, district and region
    // separated by semicolons. The code 602 00 is left out on purpose, so that its town comes back
    // as "?".
    IniFile(PostCodeTableFile()).WriteString(u"12345"_s, u"d"_s, u"Brno;Brno-město;Jihomoravský"_s);
    struct Case
    {
        QString text;
        QString code;
        int level;
        QString town;
    };
    // The level tells how the code was found: 1 before a town in its own part, 2 at the end of a
    // part that is not the last, 3 as the whole text, 4 at the end after a town, 5 when there is
    // none. The four digits in "Hlavní 1234" are a house number, not a code.
    const Case cases[] = {
        { u"Rodinný dům; Hlavní 12; 123 45 Brno"_s, u"123 45"_s, 1, u"Brno"_s },
        { u"Brno 12345"_s, u"123 45"_s, 4, u"Brno"_s },
        { u"12345"_s, u"123 45"_s, 3, u"Brno"_s },
        { u"Ulice 5, 123 45; Brno"_s, u"123 45"_s, 2, u"Brno"_s },
        { u"Hala; 602 00 Brno"_s, u"602 00"_s, 1, u"?"_s },
        { u"Hlavní 1234; Brno"_s, {}, 5, {} },
        { QString(), {}, 5, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PscData found = LookupPostCode(c.text);
        EXPECT_EQ(found.postCode, c.code);
        EXPECT_EQ(found.level, c.level);
        EXPECT_EQ(found.town, c.town);
    }
    EXPECT_EQ(LookupPostCode(u"123 45 Brno"_s).region, u"Jihomoravský"_s);
}

TEST_F(PlanJobsTest, TypeCodesAndWords)
{
    EXPECT_EQ(PlanReportKindCode(u"1"_s), u"REI"_s);
    EXPECT_EQ(PlanReportKindCode(u"5"_s), u"RS"_s);
    EXPECT_EQ(PlanReportKindCode(u"13"_s), u"RUN"_s);
    EXPECT_EQ(PlanReportKindCode(u"0"_s), QString());
    // A number outside the known types, or a text that is no number, comes back unchanged. Zero
    // gives an empty code instead.
    EXPECT_EQ(PlanReportKindCode(u"14"_s), u"14"_s);
    EXPECT_EQ(PlanTypeWord(u"3"_s), u"stroj"_s);
    EXPECT_EQ(PlanTypeWord(u"12"_s), u"nouzové osvětlení"_s);
    EXPECT_EQ(PlanTypeWord(u"abc"_s), u"abc"_s);
}

TEST_F(PlanJobsTest, SubjectLinesAndReportNumberComeFromTheJobSettingsFile)
{
    IniFile electric(EnsureFolderFor(PlanJobSettingsFile(u"E"_s, 12)));
    // The lines of the subject are separated by the characters 1 and 2. The literal is split
    // before "123" because a hex escape takes in every hex digit that follows it, so the digits
    // would become part of the escape.
    electric.WriteString(u"PredmetTessora"_s, u"Text"_s, u"Rodinný dům\x01\x02Hlavní 12\x01\x02"_s + u"123 45 Brno"_s);
    IniFile machine(EnsureFolderFor(PlanJobSettingsFile(u"S"_s, 13)));
    machine.WriteString(u"Udaje"_s, u"NazevStroje"_s, u"Lis"_s);
    machine.WriteString(u"Udaje"_s, u"RokVyroby"_s, u"1999"_s);
    machine.WriteString(u"Zprava"_s, u"Cislo"_s, u"RS-1"_s);
    // The letters S and s are different job types with different files and sections, so the
    // letter's case must not be changed on the way.
    IniFile appliances(EnsureFolderFor(PlanJobSettingsFile(u"s"_s, 14)));
    // The count is far higher than the two lines stored, yet the result below has just those two
    // and no trailing separators.
    appliances.WriteInteger(u"NazevObjektu"_s, u"PocRadku"_s, 258);
    appliances.WriteString(u"NazevObjektu"_s, u"r1"_s, u"Kancelář"_s);
    appliances.WriteString(u"NazevObjektu"_s, u"r2"_s, u"Sklad"_s);
    EXPECT_TRUE(PlanJobSettingsFile(u"s"_s, 14).contains(u"/Spotreb/0-Init/0-000014.xwi"_s));

    PlanSubjectReader reader;
    const PlanSubject e = reader.Build(u"E"_s, 12, u"2024"_s);
    EXPECT_EQ(e.lines, u"Rodinný dům{p\\aR}Hlavní 12{p\\aR}123 45 Brno"_s);
    // This file holds no report number, so it is made from the type, the done year and the job
    // number. The machine file below has one, RS-1, and that wins.
    EXPECT_EQ(e.reportNumber, u"RE-24-0012"_s);
    const PlanSubject s = reader.Build(u"S"_s, 13, u"2024"_s);
    // Each machine value has a fixed place. The year is the fifth line, so the three empty values
    // between it and the name keep their separators.
    EXPECT_EQ(s.lines, u"Lis{p\\aR}{p\\aR}{p\\aR}{p\\aR}1999"_s);
    EXPECT_EQ(s.reportNumber, u"RS-1"_s);
    EXPECT_EQ(reader.Build(u"s"_s, 14, {}).lines, u"Kancelář{p\\aR}Sklad"_s);
    // Without a settings file: empty lines and the default number.
    const PlanSubject missing = reader.Build(u"H"_s, 99, u"2023"_s);
    EXPECT_TRUE(missing.lines.isEmpty());
    EXPECT_EQ(missing.reportNumber, u"RH-23-0099"_s);
}

TEST_F(PlanJobsTest, CaflouLinesFollowTheMonthsAndLeaveMachinesWithoutProjectAndLocation)
{
    // Maps the technician's name to the short code expected in field 14.
    IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"CAFLOU"_s, u"Jan Novák"_s, u"JN01"_s);
    IniFile electric(EnsureFolderFor(PlanJobSettingsFile(u"E"_s, 1)));
    // The semicolon inside the text would split a field of the export, so a comma is expected in
    // its place.
    electric.WriteString(u"PredmetTessora"_s, u"Text"_s, u"Dům; zahrada\x01\x02Hlavní 12\x01\x02"_s + u"123 45 Brno"_s);
    IniFile machine(EnsureFolderFor(PlanJobSettingsFile(u"S"_s, 2)));
    machine.WriteString(u"Udaje"_s, u"NazevStroje"_s, u"Lis"_s);
    machine.WriteString(u"Udaje"_s, u"Typ"_s, u"L-2"_s);

    std::vector<PlanGridRow> grid = { heading(u"ÚNOR"_s), jobRow(1, 1, 1, u"Elektro"_s), heading(NoMonthHeading),
        jobRow(2, 1, 3, u"1 stroj - Lis"_s) };
    grid.back().contacts = u"Jan{p\\aR}{p\\aR}777 111 222{p\\aR}"_s;
    PlanSubjectReader reader;
    const QStringList lines = CaflouCsvLines(grid, u"2024"_s, u"Jan Novák"_s, reader);
    // A header and one line for each of the two jobs. Headings give no line of their own; they set
    // the month for the jobs below them.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
        u"Company;type;Name;Description;Project;Location;Contact;zip;city;district;region;start_time;end_time;"
        u"target_user;zdroj_dat;č. zpr.;zakázka;psč-známka;předmět 1.ř.;předmět 2.ř.;předmět 3.ř.;předmět 4.ř.;"
        u"předmět 5.ř.;předmět 6.ř."_s);
    const QStringList electricFields = lines[1].split(u';');
    // The count must equal the 24 header columns, otherwise every value after a surplus or lost
    // semicolon moves to the wrong column.
    ASSERT_EQ(electricFields.size(), 24);
    EXPECT_EQ(electricFields[0], u"Firma 1"_s);
    EXPECT_EQ(electricFields[1], u"REI"_s);
    EXPECT_EQ(electricFields[3], u"Dům, zahrada"_s);
    EXPECT_EQ(electricFields[4], u"Hlavní 12"_s);
    EXPECT_EQ(electricFields[5], u"123 45 Brno"_s);
    EXPECT_EQ(electricFields[7], u"123 45"_s);
    EXPECT_EQ(electricFields[11], u"2024-02-01"_s);
    // February 2024 has 29 days, so the end must come from the calendar and not from a fixed
    // length.
    EXPECT_EQ(electricFields[12], u"2024-02-29"_s);
    EXPECT_EQ(electricFields[13], u"Jan Novák"_s);
    EXPECT_EQ(electricFields[14], u"JN01"_s);
    EXPECT_EQ(electricFields[15], u"RE-24-0001"_s);
    EXPECT_EQ(electricFields[16], u"následná"_s);
    // The level from LookupPostCode, here 1 because the code stands before its town.
    EXPECT_EQ(electricFields[17], u"1"_s);
    EXPECT_EQ(electricFields[18], u"Dům, zahrada"_s);
    const QStringList machineFields = lines[2].split(u';');
    ASSERT_EQ(machineFields.size(), 24);
    EXPECT_EQ(machineFields[3], u"Lis"_s);
    EXPECT_TRUE(machineFields[4].isEmpty());
    EXPECT_TRUE(machineFields[5].isEmpty());
    // Under the heading without a month the job spans the whole year.
    EXPECT_EQ(machineFields[11], u"2024-01-01"_s);
    EXPECT_EQ(machineFields[12], u"2024-12-31"_s);
    // Level 5: the machine's subject holds no post code.
    EXPECT_EQ(machineFields[17], u"5"_s);
    // The contacts lose their empty parts; their separators show as "; " and then lose the ";".
    EXPECT_EQ(machineFields[6], u"Jan, 777 111 222"_s);

    // A plan with headings but no jobs gives nothing at all, not even the header line.
    EXPECT_TRUE(CaflouCsvLines({ heading(u"LEDEN"_s) }, u"2024"_s, u"Jan Novák"_s, reader).isEmpty());
}

TEST_F(PlanJobsTest, ExportFileNamesLoseFolderPartsOfTypedValues)
{
    // A typed value must not lead out of the export folder. Each slash becomes an underscore and
    // two dots become one, so "../../etc/RT 1" turns into "._._etc_RT 1". The month is padded to
    // 03.
    const QString file = CaflouCsvFile(u"../../etc/RT 1"_s, u"2025"_s, 3);
    EXPECT_EQ(file, Globals.ProgramDir + u"Export/Caflou/Plan-._._etc_RT 1-2025-03.csv"_s);
    // Month 0 means the whole year and leaves the month out of the name.
    EXPECT_EQ(PlanSpreadsheetFile(u"E-12"_s, u"2025"_s, 0), Globals.ProgramDir + u"Export/Plan-E-12-2025.xlsx"_s);
}

TEST_F(PlanJobsTest, ContactsAreJoinedWithTheSeparatorBetweenTheirParts)
{
    ClientDataSet customers;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    // The rows are given no customer number, yet the jobs below refer to customers 1 and 2, so the
    // order of these two calls matters.
    AppendRow(customers,
        { { u"Firma"_s, u"Škola"_s }, { u"Jmeno"_s, u"Jan Novák"_s }, { u"TelPevny"_s, u"221 000 000"_s },
            { u"TelMobil"_s, u"777 111 222"_s }, { u"EMail"_s, u"jan@example.cz"_s } });
    AppendRow(
        customers, { { u"Firma"_s, u"Pekárna"_s }, { u"Jmeno"_s, u"Eva"_s }, { u"TelMobil"_s, u"602 000 000"_s } });
    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    AppendRow(jobs,
        { { u"CisloOdberatele"_s, 1 }, { u"NazevAkce"_s, u"Rozvodna"_s }, { u"TypAkce"_s, 1 }, { u"Stav"_s, u"A"_s },
            { u"DatPristiMesic"_s, u"03"_s }, { u"DatPristiRok"_s, u"2025"_s } });
    AppendRow(jobs,
        { { u"CisloOdberatele"_s, 2 }, { u"NazevAkce"_s, u"Pec"_s }, { u"TypAkce"_s, 1 }, { u"Stav"_s, u"A"_s },
            { u"DatPristiMesic"_s, u"03"_s }, { u"DatPristiRok"_s, u"2025"_s } });

    // Four parts give three separators, also when a part is empty.
    const QHash<qint64, PlanCustomer> byNumber = PlanCustomersOf(customers);
    std::vector<PlanRow> rows;
    PlanJobRows jobRows(jobs, byNumber);
    for (int position = 0; position < jobs.visibleCount(); ++position)
        rows.push_back(jobRows.rowOf(jobs.visibleRow(position)));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][pcContacts], u"Jan Novák{p\\aR}221 000 000{p\\aR}777 111 222{p\\aR}jan@example.cz"_s);
    // Eva has neither a landline nor an e-mail address, which leaves two separators together and
    // one at the end. The position of a part thus still tells what it is.
    EXPECT_EQ(rows[1][pcContacts], u"Eva{p\\aR}{p\\aR}602 000 000{p\\aR}"_s);

    // No trailing "; " reaches the spreadsheet or the web data.
    const std::vector<PlanGridRow> grid = PlanGridRows(rows, SortPlanRows(rows), { .year = u"2025"_s });
    // One heading for March and the two jobs under it.
    ASSERT_EQ(grid.size(), 3u);
    Spreadsheet sheet;
    PlanSubjectReader reader;
    FillPlanSpreadsheet(sheet, grid, false, reader);
    EXPECT_EQ(sheet.Cell(4, 6), u"Jan Novák; 221 000 000; 777 111 222; jan@example.cz"_s);
    const QStringList web = PlanWebDataLines(rows, u"E-12"_s, 2025, reader);
    // The web data carries the contacts with their raw separators, while the spreadsheet shows
    // them as "; ".
    EXPECT_TRUE(web.contains(rows[0][pcContacts]));
    EXPECT_FALSE(web.filter(u"jan@example.cz"_s).constFirst().endsWith(PlanSeparator));
}

TEST_F(PlanJobsTest, WebDataHoldsActiveRowsFromTheCurrentYearOn)
{
    // The second row lies before 2025 and the third is archived, so the first and the fourth are
    // left.
    const std::vector<PlanRow> rows = { planRow(1, 1, u"Letos"_s, u"03"_s, u"2025"_s, 1),
        planRow(2, 1, u"Loni"_s, u"03"_s, u"2024"_s, 1), planRow(3, 1, u"Archiv"_s, u"03"_s, u"2026"_s, 1, u"N"_s),
        planRow(4, 2, u"Spotřebiče (1x tessora + 0x zkouška = 1 z 1)"_s, u"05"_s, u"2026"_s, 4) };
    PlanSubjectReader reader;
    const QStringList lines = PlanWebDataLines(rows, u"E-12"_s, 2025, reader);
    // Blocks are numbered by their place in the output, so the fourth row becomes [2], and the
    // closing lines repeat that count. The report numbers use the done year 2024, not the planned
    // year.
    QStringList expected = { u"xwt 1"_s, u"E-12"_s, QString(), u"[1]"_s };
    for (const QString &column : rows[0])
        expected << column;
    expected << QString() << u"RE-24-0001"_s << QString() << u"[2]"_s;
    for (const QString &column : rows[3])
        expected << column;
    expected << QString() << u"Rs-24-0004"_s << QString() << u"xwt"_s << u"2"_s;
    EXPECT_EQ(lines, expected);
}

TEST_F(PlanJobsTest, LetterTextsDatesAndAddresses)
{
    EXPECT_EQ(
        ReplaceLetterPlaceholders(u"Dne [dnes], [datum] a\r\n[datum] v [cas] [DNES]"_s, u"a"_s, u"b"_s, u"8:00"_s),
        u"Dne a, b a\r\nb v 8:00 [DNES]"_s);
    // A code that already has its blank passes through unchanged, so formatting twice does no
    // harm.
    EXPECT_EQ(FormatPostCode(u"12345"_s), u"123 45"_s);
    EXPECT_EQ(FormatPostCode(u"123 45"_s), u"123 45"_s);
    EXPECT_EQ(SpreadsheetAddress(u"Jan"_s, u"Hlavní 1"_s, u"12345"_s, u"Brno"_s),
        u"\x01\x02Jan\x01\x02Hlavní 1\x01\x02"_s + u"123 45  Brno\x01\x02"_s);
    // The last four cells are taken, so a row copied with columns in front gives the same address
    // as the four cells alone. The line end is dropped and must not stick to the town.
    EXPECT_EQ(AddressOfCopiedRow(u"1\tx\ty\tJan\tHlavní 1\t12345\tBrno\r\n"_s),
        SpreadsheetAddress(u"Jan"_s, u"Hlavní 1"_s, u"12345"_s, u"Brno"_s));
    EXPECT_EQ(AddressOfCopiedRow(u"Jan\tHlavní 1\t12345\tBrno"_s),
        SpreadsheetAddress(u"Jan"_s, u"Hlavní 1"_s, u"12345"_s, u"Brno"_s));
    // Text without tabs is no copied row and gives an empty result.
    EXPECT_TRUE(AddressOfCopiedRow(u"jen text"_s).isEmpty());

    // Saturday 8 March 2025: the letter is dated the Monday after, the inspection a week later.
    const double saturday = DayNumber(QDate(2025, 3, 8));
    // Saturday and Sunday both move on to Monday the 10th, while Tuesday the 11th stays as it is.
    EXPECT_EQ(DateOfDayNumber(LetterPrintDay(saturday)), QDate(2025, 3, 10));
    EXPECT_EQ(DateOfDayNumber(LetterPrintDay(saturday + 1)), QDate(2025, 3, 10));
    EXPECT_EQ(DateOfDayNumber(LetterPrintDay(saturday + 3)), QDate(2025, 3, 11));
    EXPECT_EQ(LetterDateText(DayNumber(QDate(2025, 3, 5))), u"05. března 2025"_s);
}
