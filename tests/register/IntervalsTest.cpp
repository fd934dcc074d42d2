/*
 * Checks how long an item may go between measurements, when the next one falls due and whether it
 * is a test or a revision, and how edits to its measurements reach the item. Three layers build on
 * each other: IntervalMonths turns kind, class, group and appliance kind into months;
 * NextMeasurementOf turns dated rows, months and a given day into a date and type; the record
 * operations apply both to an ItemRecord. The fixture fixes the clock before a test body runs,
 * because the record operations take today from it. The returned ItemUpdate tells whether the item
 * was stamped and how the room's defective count moves.
 */
#include "register/Intervals.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

// Readable failures: dates as d.m.yyyy instead of day numbers.
static std::string dateText(double day)
{
    // A day number that gives no valid QDate is printed as the raw number, so a broken or
    // out-of-range date still shows up in a failure message.
    const QDate date = DateOfDayNumber(day);
    return date.isValid() ? date.toString(u"d.M.yyyy"_s).toStdString() : std::to_string(day);
}

// GoogleTest finds this overload by argument-dependent lookup, also for the value inside a
// std::optional, so it has to stay outside the anonymous namespace below and keep this exact
// signature.
void PrintTo(const NextMeasurement &next, std::ostream *out)
{
    *out << dateText(next.DatPristi) << " ri2=" << next.ri2;
}

namespace {

// Dates in the records are day numbers held as double; going through QDate lets the tests state
// calendar dates and leaves the numbering itself to DayNumber.
double day(int year, int month, int dayOfMonth)
{
    return DayNumber(QDate(year, month, dayOfMonth));
}

// Must differ from the TimeStamp of 7 that appliance() puts on the item, otherwise a test could
// not tell a stamped item from an untouched one.
constexpr qint64 Stamp = 41;
// The lookup goes by the first letter of the appliance kind, so these three are told apart by d, p
// and n alone.
const QString Hand = u"držený v ruce"_s;
const QString Portable = u"přenosný"_s;
const QString Fixed = u"nepřenosný"_s;

// Fixture that fixes the clock and builds small records. Its helpers are static and return fresh
// values, so a test can build several independent records and change them freely.
class IntervalsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the date fixed afterwards is the one in force when the
        // test body starts: 1 June 2024, unless the body sets another.
        TessoraTest::SetUp();
        setToday(2024, 6, 1);
    }

    static void setToday(int year, int month, int dayOfMonth)
    {
        // Affects only calls made after it. A test can therefore run the same operation on the
        // same record under two dates and see what today alone changes.
        Clock::setFixed(QDateTime(QDate(year, month, dayOfMonth), QTime(10, 30)));
    }

    // The fields are date of measurement, next date, state, ri1 and ri2. ri1 is the type of this
    // measurement, 0 for a revision and 1 for a test; ri2 is the type of the next one. The next
    // date starts as EmptyDate, so a test can see whether an operation filled it in.
    static MeasurementInterval revision(double date, int stav = 1) { return { date, EmptyDate, stav, 0, 0 }; }
    static MeasurementInterval test(double date, int stav = 1) { return { date, EmptyDate, stav, 1, 0 }; }

    // An appliance held in the hand, group B, class I (3 months), with its last measurement current.
    static ItemRecord appliance(std::vector<MeasurementInterval> measurements)
    {
        ItemRecord record;
        // The summary deliberately disagrees with the measurements: its 2020 dates match none of
        // the rows used here and its stamp is 7. Any copy from a row to the item, or the lack of
        // one, is therefore visible. The 3 months agree with the table for B, hand, class I.
        record.item = { u"I"_s, u"B"_s, Hand, 3, day(2020, 1, 1), day(2020, 4, 1), 1, 0, 0, 7 };
        record.measurements = std::move(measurements);
        // The cast comes before the subtraction, so an empty list gives -1, meaning no current
        // row, instead of an unsigned wrap-around.
        record.current = qsizetype(record.measurements.size()) - 1;
        return record;
    }
};

// ---- The interval table ----

TEST_F(IntervalsTest, AppliancesFollowTheTableForEveryGroupKindAndClass)
{
    struct Row
    {
        QString group;
        // The first index follows the order of kinds and the second that of classes below, so
        // reordering either array means reordering these numbers too. For example months[1][0] of
        // group C is 12: portable, class I.
        int months[3][3]; // hand, portable, fixed; each class I, II, III
    };
    const std::vector<Row> table = {
        { u"A"_s, { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } } },
        { u"B"_s, { { 3, 6, 6 }, { 6, 6, 6 }, { 6, 6, 6 } } },
        { u"C"_s, { { 6, 12, 12 }, { 24, 24, 24 }, { 24, 24, 24 } } },
        { u"D"_s, { { 12, 12, 12 }, { 24, 24, 24 }, { 24, 24, 24 } } },
        { u"E"_s, { { 12, 12, 12 }, { 24, 24, 24 }, { 24, 24, 24 } } },
        { u"P"_s, { { 12, 12, 12 }, { 12, 12, 12 }, { 12, 12, 12 } } },
        { u"1"_s, { { 2, 3, 3 }, { 2, 3, 3 }, { 2, 3, 3 } } },
        { u"2"_s, { { 3, 6, 6 }, { 3, 6, 6 }, { 3, 6, 6 } } },
        { u"3"_s, { { 6, 12, 12 }, { 6, 12, 12 }, { 6, 12, 12 } } },
        { u"4"_s, { { 24, 24, 24 }, { 24, 24, 24 }, { 24, 24, 24 } } },
    };
    const QString kinds[] = { Hand, Portable, Fixed };
    const QString classes[] = { u"I"_s, u"II"_s, u"III"_s };
    // Goes through all 90 combinations of ten groups, three kinds and three classes. The message
    // names the combination, since the compared numbers alone would not identify it.
    for (const Row &row : table)
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(IntervalMonths(u"s"_s, classes[c], row.group, kinds[k]), row.months[k][c])
                    << "group " << row.group.toStdString() << ", " << kinds[k].toStdString() << ", class "
                    << classes[c].toStdString();
}

TEST_F(IntervalsTest, LookupKeysOfAllKinds)
{
    struct Case
    {
        QString kind, trida, skupina, druh;
        int expected;
    };
    // Spelling matters in these keys. For kind z, "BF" and " BF" both give 12, so a leading blank
    // is ignored, while "cf" and a leading tab fall to 24: neither case nor tab is normalised. For
    // appliances a leading blank in the kind gives 0. A class of "IV   " has length five and gives
    // 0, so its trailing blanks count.
    const std::vector<Case> cases = {
        // Hand tools, welders and medical devices, every row.
        { u"n"_s, u"I"_s, u"A"_s, {}, 6 },
        { u"n"_s, u"II"_s, u"A"_s, {}, 12 },
        { u"n"_s, u"III"_s, u"A"_s, u"vrtačka"_s, 12 },
        { u"n"_s, u"I"_s, u"B"_s, {}, 3 },
        { u"n"_s, u"III"_s, u"B"_s, {}, 6 },
        { u"n"_s, u"I"_s, u"C"_s, {}, 2 },
        { u"n"_s, u"III"_s, u"C"_s, {}, 3 },
        { u"v"_s, u"I"_s, u"S"_s, {}, 12 },
        { u"v"_s, u"II"_s, u"S"_s, {}, 12 },
        { u"v"_s, u"III"_s, u"S"_s, {}, 12 },
        { u"z"_s, u"I"_s, u"Z"_s, u" CF"_s, 12 },
        { u"z"_s, u"III"_s, u"Z"_s, u" BF"_s, 12 },
        { u"z"_s, u"II"_s, u"Z"_s, u"BF"_s, 12 },
        { u"z"_s, u"I"_s, u"Z"_s, u" B"_s, 24 },
        { u"z"_s, u"II"_s, u"Z"_s, u" bez určení typu"_s, 24 },
        { u"z"_s, u"III"_s, u"Z"_s, {}, 24 },
        { u"z"_s, u"I"_s, u"Z"_s, u"cf"_s, 24 },
        { u"z"_s, u"I"_s, u"Z"_s, u"\tCF"_s, 24 },
        // The class is recognised by its length alone; other lengths give 0.
        { u"s"_s, u"X"_s, u"B"_s, Hand, 3 },
        { u"s"_s, u"2"_s, u"B"_s, Hand, 3 },
        { u"s"_s, u"IIII"_s, u"B"_s, Hand, 0 },
        { u"s"_s, {}, u"B"_s, Hand, 0 },
        { u"n"_s, u"IV   "_s, u"A"_s, {}, 0 },
        // The group's first character, as stored; the appliance kind's first character, lower-cased.
        { u"s"_s, u"I"_s, u"b"_s, Hand, 0 },
        { u"s"_s, u"I"_s, u"C-x"_s, Fixed, 24 },
        { u"s"_s, u"I"_s, u"C"_s, u"Přenosný"_s, 24 },
        { u"s"_s, u"I"_s, u"C"_s, u" přenosný"_s, 0 },
        { u"s"_s, u"I"_s, u"C"_s, u"jiný"_s, 0 },
        { u"s"_s, u"I"_s, u"C"_s, u"d"_s, 6 },
        // Groups and kinds outside the table.
        { u"s"_s, u"I"_s, u"S"_s, Hand, 0 },
        { u"n"_s, u"I"_s, u"E"_s, {}, 0 },
        { u"v"_s, u"I"_s, u"s"_s, {}, 0 },
        { u"z"_s, u"I"_s, u"A"_s, u"BF"_s, 0 },
        { u"S"_s, u"I"_s, u"B"_s, Hand, 0 },
        { u"x"_s, u"I"_s, u"A"_s, {}, 0 },
        { u"sn"_s, u"I"_s, u"A"_s, Hand, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntervalMonths(c.kind, c.trida, c.skupina, c.druh), c.expected)
            << c.kind.toStdString() << " / " << c.trida.toStdString() << " / " << c.skupina.toStdString() << " / '"
            << c.druh.toStdString() << "'";
}

TEST_F(IntervalsTest, LookupWithoutGroupOrApplianceKindIsRefused)
{
    // An empty key that the lookup needs throws, whereas a filled but unknown one gives 0 in the
    // table above. The appliance kind is needed only for kind s: the cases above leave it empty
    // for n, v and z and still get an interval.
    EXPECT_THROW(IntervalMonths(u"s"_s, u"I"_s, {}, Hand), IntervalLookupError);
    EXPECT_THROW(IntervalMonths(u"s"_s, u"I"_s, u"B"_s, {}), IntervalLookupError);
    EXPECT_THROW(IntervalMonths(u"n"_s, u"I"_s, {}, {}), IntervalLookupError);
    EXPECT_THROW(IntervalMonths(u"z"_s, u"I"_s, {}, u" BF"_s), IntervalLookupError);
    EXPECT_THROW(IntervalMonths({}, u"I"_s, u"B"_s, Hand), IntervalLookupError);
    // The first expectation already proves that this call throws; it is repeated here only to get
    // at the message, which RecalcItems later hands on as its error.
    try {
        IntervalMonths(u"s"_s, u"I"_s, {}, Hand);
    } catch (const IntervalLookupError &error) {
        EXPECT_EQ(error.message(), u"Interval nelze určit: není vyplněna skupina."_s);
    }
}

// ---- The next-date rule ----

TEST_F(IntervalsTest, NextMeasurementRule)
{
    struct Case
    {
        // Names the case in a failure message, as the rows themselves would be hard to recognise
        // there.
        const char *name;
        std::vector<MeasurementInterval> rows;
        int interval;
        double today;
        std::optional<NextMeasurement> expected;
        // Defaulted so that most cases can leave it out. The marker cannot be -1, because -1 is
        // itself a case: a record with no current row.
        qsizetype current = -2; // -2: the last row
    };
    const double june2024 = day(2024, 6, 1);
    // The next test is the last usable measurement plus the interval, the next revision the last
    // revision plus four intervals. With 6 months, a revision on 10.1.2023 is due again on
    // 10.1.2025. A test on 20.6.2024 leads to 20.12.2024, only 21 days earlier, so that date
    // becomes a revision; one on 10.6.2024 leads to 10.12.2024, 31 days earlier, and stays a test.
    // A revision due before the next test gives its own date, and one already due today turns the
    // next test into a revision without moving its date.
    const std::vector<Case> cases = {
        { "test due before the revision", { revision(day(2023, 1, 10)), test(day(2024, 3, 15)) }, 6, june2024,
            NextMeasurement { day(2024, 9, 15), 1 } },
        { "revision 21 days after the test is pulled in", { revision(day(2023, 1, 10)), test(day(2024, 6, 20)) }, 6,
            june2024, NextMeasurement { day(2024, 12, 20), 0 } },
        { "revision 30 days after the test is pulled in", { revision(day(2023, 1, 10)), test(day(2024, 6, 11)) }, 6,
            june2024, NextMeasurement { day(2024, 12, 11), 0 } },
        { "revision 31 days after the test is not", { revision(day(2023, 1, 10)), test(day(2024, 6, 10)) }, 6, june2024,
            NextMeasurement { day(2024, 12, 10), 1 } },
        { "revision on the day of the test", { revision(day(2023, 1, 10)), test(day(2024, 7, 10)) }, 6, june2024,
            NextMeasurement { day(2025, 1, 10), 0 } },
        { "only tests: a revision comes next", { test(day(2023, 5, 2)), test(day(2024, 2, 2)) }, 6, june2024,
            NextMeasurement { day(2024, 8, 2), 0 } },
        { "only a revision: the test comes first", { revision(day(2024, 2, 2)) }, 6, june2024,
            NextMeasurement { day(2024, 8, 2), 1 } },
        { "a Null type counts as a revision", { { day(2024, 2, 2), EmptyDate, 1, std::nullopt, 0 } }, 6, june2024,
            NextMeasurement { day(2024, 8, 2), 1 } },
        { "a revision after the last test also counts as a test", { test(day(2023, 1, 5)), revision(day(2024, 1, 5)) },
            12, june2024, NextMeasurement { day(2025, 1, 5), 1 } },
        { "revision overdue today: the next test is a revision", { revision(day(2022, 1, 10)), test(day(2023, 3, 1)) },
            6, day(2024, 1, 10), NextMeasurement { day(2023, 9, 1), 0 } },
        { "revision due tomorrow: still a test", { revision(day(2022, 1, 10)), test(day(2023, 3, 1)) }, 6,
            day(2024, 1, 9), NextMeasurement { day(2023, 9, 1), 1 } },
        { "a test after the revision date: the revision is due at once",
            { revision(day(2023, 1, 10)), test(day(2025, 2, 15)) }, 6, june2024,
            NextMeasurement { day(2025, 1, 10), 0 } },
        { "types above 1 are tests, negative ones neither",
            { revision(day(2023, 1, 10)), { day(2024, 3, 15), EmptyDate, 1, 100, 0 },
                { day(2024, 5, 1), EmptyDate, 1, -1, 0 } },
            6, june2024, NextMeasurement { day(2024, 9, 15), 1 } },
        { "only rows before the current one count",
            { revision(day(2023, 1, 10)), test(day(2024, 3, 15)), revision(day(2024, 5, 1)) }, 6, june2024,
            NextMeasurement { day(2024, 9, 15), 1 }, 1 },
        { "interval 0: the next dates are the last ones, the revision first",
            { revision(day(2023, 1, 10)), test(day(2024, 3, 15)) }, 0, june2024,
            NextMeasurement { day(2023, 1, 10), 0 } },
        { "a negative interval counts as 0", { revision(day(2023, 1, 10)), test(day(2024, 3, 15)) }, -6, june2024,
            NextMeasurement { day(2023, 1, 10), 0 } },
        { "an interval above 255 counts as 0", { test(day(2024, 3, 15)) }, 1000, june2024,
            NextMeasurement { day(2024, 3, 15), 0 } },
        // Month ends and leap years.
        { "31 January plus one month in a leap year", { test(day(2024, 1, 31)) }, 1, june2024,
            NextMeasurement { day(2024, 2, 29), 0 } },
        { "31 January plus one month", { test(day(2023, 1, 31)) }, 1, june2024,
            NextMeasurement { day(2023, 2, 28), 0 } },
        { "29 February plus a year", { test(day(2024, 2, 29)) }, 12, june2024,
            NextMeasurement { day(2025, 2, 28), 0 } },
        { "29 February plus four years", { revision(day(2024, 2, 29)), test(day(2027, 3, 1)) }, 12, june2024,
            NextMeasurement { day(2028, 2, 29), 0 } },
        { "31 August plus six months", { test(day(2023, 8, 31)) }, 6, june2024,
            NextMeasurement { day(2024, 2, 29), 0 } },
        { "a revision overdue since the last test is due at once",
            { revision(day(2023, 1, 10)), test(day(2023, 6, 15)) }, 1, june2024,
            NextMeasurement { day(2023, 5, 10), 0 } },
        // Rows whose date is lost or broken give no base date.
        { "an empty date is skipped", { revision(day(2023, 1, 10)), revision(EmptyDate), test(day(2024, 3, 15)) }, 6,
            june2024, NextMeasurement { day(2024, 9, 15), 1 } },
        { "day 0, a NaN and a date beyond the year 9999 are skipped",
            { revision(0), revision(std::nan("")), test(day(2024, 3, 15)), test(1e9) }, 6, june2024,
            NextMeasurement { day(2024, 9, 15), 0 } },
        { "no usable date at all", { revision(EmptyDate), test(-5) }, 6, june2024, std::nullopt },
        { "only negative types", { { day(2024, 3, 15), EmptyDate, 1, -3, 0 } }, 6, june2024, std::nullopt },
        { "a next date beyond the year 9999 is unknown", { revision(day(9999, 3, 1)) }, 12, june2024, std::nullopt },
        { "no rows", {}, 6, june2024, std::nullopt },
        { "current row outside the rows", { test(day(2024, 3, 15)) }, 6, june2024, std::nullopt, 1 },
        { "no current row", { test(day(2024, 3, 15)) }, 6, june2024, std::nullopt, -1 },
    };
    for (const Case &c : cases) {
        // The marker is resolved here, so the rule itself sees a plain index; a case with no rows
        // gets -1.
        const qsizetype current = c.current == -2 ? qsizetype(c.rows.size()) - 1 : c.current;
        // Today is passed in rather than read from the clock, which lets neighbouring cases place
        // it on the day a revision falls due and on the day before.
        EXPECT_EQ(NextMeasurementOf(c.rows, current, c.interval, c.today), c.expected) << c.name;
    }
}

// ---- Operations on an item ----

TEST_F(IntervalsTest, RecalcOfTheLastMeasurementUpdatesRowAndItem)
{
    // The row's state 2 differs from the item's 1, which shows that a recalculation carries dates
    // and types over but not the state.
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15), 2) });
    // Recalculation uses the interval stored on the item and does not consult the table, which
    // would give 3 months for this item. Hence 15.3.2024 leads to 15.9.2024.
    record.item.Interval = 6;
    const ItemUpdate update = RecalcNextMeasurement(record, Stamp);

    EXPECT_TRUE(update.stamped);
    EXPECT_EQ(update.defectiveDelta, 0);
    EXPECT_EQ(record.measurements[1].DatPristi, day(2024, 9, 15));
    EXPECT_EQ(record.measurements[1].ri2, 1);
    EXPECT_EQ(record.item.DatMerPosl, day(2024, 3, 15));
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 9, 15));
    EXPECT_EQ(record.item.ri1, 1);
    EXPECT_EQ(record.item.ri2, 1);
    EXPECT_EQ(record.item.TimeStamp, Stamp);
    EXPECT_EQ(record.item.Stav, 1) << "the state is UpdateItemState's";

    // The clock decides whether the revision is overdue.
    setToday(2025, 1, 10);
    // The revision of 10.1.2023 falls due after 24 months, on 10.1.2025, which is now today. The
    // date stays at 15.9.2024 and only the type changes from test to revision.
    RecalcNextMeasurement(record, Stamp);
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 9, 15));
    EXPECT_EQ(record.item.ri2, 0);
}

TEST_F(IntervalsTest, RecalcOfAnOlderMeasurementChangesOnlyThatRow)
{
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
    // Moving the cursor off the last row is what separates the two behaviours: the item mirrors
    // its last measurement, so recalculating an earlier row must not reach it.
    record.current = 0;
    const ItemInterval before = record.item;
    const ItemUpdate update = RecalcNextMeasurement(record, Stamp);

    EXPECT_FALSE(update.stamped);
    EXPECT_EQ(record.item, before);
    EXPECT_EQ(record.current, 0);
    EXPECT_EQ(record.measurements[0].DatPristi, day(2023, 4, 10)); // 3 months, a test first,
    EXPECT_EQ(record.measurements[0].ri2, 0); // but by today the revision is overdue
    EXPECT_EQ(record.measurements[1].DatPristi, EmptyDate);
}

TEST_F(IntervalsTest, RecalcWithoutUsableDatesKeepsTheRowsNextDate)
{
    ItemRecord record = appliance({ revision(EmptyDate) });
    // With no base date the rule returns nothing, and the row keeps what it had. These values are
    // set by hand so that keeping them can be told from clearing them.
    record.measurements[0].DatPristi = day(2024, 12, 1);
    record.measurements[0].ri2 = 1;
    RecalcNextMeasurement(record, Stamp);
    EXPECT_EQ(record.measurements[0].DatPristi, day(2024, 12, 1));
    EXPECT_EQ(record.measurements[0].ri2, 1);
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 12, 1)) << "the item still mirrors its last measurement";
}

TEST_F(IntervalsTest, StoreItemIntervalTakesTheTableAndRecalculatesTheLastMeasurement)
{
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
    record.item.Skupina = u"C"_s; // C, held in the hand, class I: 6 months
    // Starts on the older row to show that the operation itself moves the cursor to the last
    // measurement before it recalculates.
    record.current = 0;

    const ItemUpdate update = StoreItemInterval(record, u"s"_s, false, Stamp);
    EXPECT_TRUE(update.stamped);
    EXPECT_EQ(record.item.Interval, 6);
    EXPECT_EQ(record.current, 1);
    EXPECT_EQ(record.measurements[1].DatPristi, day(2024, 9, 15));
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 9, 15));
}

TEST_F(IntervalsTest, StoreItemIntervalOnlyKeepsTheDates)
{
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
    record.item.TridaOchr = u"II"_s;
    // Comparing whole records proves that the interval is the only change: class II in group B,
    // held in the hand, gives 6 months, while dates, types, stamp and cursor stay.
    ItemRecord expected = record;
    expected.item.Interval = 6;

    const ItemUpdate update = StoreItemInterval(record, u"s"_s, true, Stamp);
    EXPECT_FALSE(update.stamped);
    EXPECT_EQ(record, expected);

    // An item without measurements gets its interval and nothing else, whatever the flag.
    ItemRecord empty = appliance({});
    StoreItemInterval(empty, u"n"_s, false, Stamp);
    EXPECT_EQ(empty.item.Interval, 3); // hand tools, group B, class I
    // Without a last measurement there is nothing to recalculate, so the stamp stays at its
    // initial 7 although the flag allowed a recalculation.
    EXPECT_EQ(empty.item.TimeStamp, 7);
}

TEST_F(IntervalsTest, RefusedLookupLeavesTheItemUntouched)
{
    // Covers both refusals that an appliance can cause: an empty group and an empty appliance
    // kind.
    for (const auto &[skupina, druh] : { std::pair { QString(), Hand }, std::pair { u"B"_s, QString() } }) {
        ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
        record.item.Skupina = skupina;
        record.item.DruhSpot = druh;
        record.item.Interval = 9;
        // The cursor stands on the older row, so the comparison of whole records also catches a
        // lookup made only after moving to the last measurement. The lookup has to come before any
        // change to the record.
        record.current = 0;
        const ItemRecord before = record;
        for (bool intervalOnly : { false, true }) {
            EXPECT_THROW(StoreItemInterval(record, u"s"_s, intervalOnly, Stamp), IntervalLookupError);
            EXPECT_EQ(record, before) << "group '" << skupina.toStdString() << "', kind '" << druh.toStdString() << "'";
        }
    }
}

TEST_F(IntervalsTest, ItemStateAndTheRoomsDefectiveCount)
{
    struct Case
    {
        int itemBefore, measurement, itemAfter, delta;
    };
    // The item ends up 1 only for a measurement of 1, otherwise 2. The delta compares whether the
    // item was 2 before and is 2 after. So 0 to 2 gives +1, because an item in state 0 had not
    // been counted, while 0 to 1 gives 0; taking away 1 there would make the room's count too low.
    const std::vector<Case> cases = {
        { 1, 2, 2, +1 },
        { 2, 1, 1, -1 },
        { 1, 1, 1, 0 },
        { 2, 2, 2, 0 },
        // States outside 1 and 2 count as defective on the item; the count follows what was counted.
        { 1, 0, 2, +1 },
        { 1, 7, 2, +1 },
        { 2, 7, 2, 0 },
        { 0, 1, 1, 0 },
        { 0, 2, 2, +1 },
    };
    for (const Case &c : cases) {
        ItemRecord record = appliance({ test(day(2024, 3, 15), c.measurement) });
        record.item.Stav = c.itemBefore;
        const ItemUpdate update = UpdateItemState(record, Stamp);
        EXPECT_TRUE(update.stamped);
        EXPECT_EQ(record.item.Stav, c.itemAfter) << c.itemBefore << " -> " << c.measurement;
        EXPECT_EQ(update.defectiveDelta, c.delta) << c.itemBefore << " -> " << c.measurement;
        EXPECT_EQ(record.item.TimeStamp, Stamp);
        EXPECT_EQ(record.measurements[0].Stav, c.measurement) << "the measurement keeps its value";
    }
}

TEST_F(IntervalsTest, ToggleState)
{
    // The last measurement: the item and the room's count follow.
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
    // The steps build on one another: state 1 becomes 2 and adds one to the room's count, then the
    // second toggle brings back 1 and takes that one away again.
    ItemUpdate update = ToggleMeasurementState(record, Stamp);
    EXPECT_EQ(record.measurements[1].Stav, 2);
    EXPECT_EQ(record.item.Stav, 2);
    EXPECT_EQ(update.defectiveDelta, +1);
    update = ToggleLastMeasurementState(record, Stamp);
    EXPECT_EQ(record.item.Stav, 1);
    EXPECT_EQ(update.defectiveDelta, -1);

    // An older measurement: only that row.
    record.current = 0;
    // Taken after the toggles above, so the comparison covers the state, types, dates and stamp
    // they left on the item.
    const ItemInterval item = record.item;
    update = ToggleMeasurementState(record, Stamp);
    EXPECT_EQ(record.measurements[0].Stav, 2);
    EXPECT_EQ(record.item, item);
    EXPECT_FALSE(update.stamped);

    // The last one is made current first; a state other than 1 toggles to 1.
    record.measurements[1].Stav = 5;
    // The cursor still stands on row 0 from the step before, so the result shows both the move to
    // the last row and the toggle there.
    ToggleLastMeasurementState(record, Stamp);
    EXPECT_EQ(record.current, 1);
    EXPECT_EQ(record.measurements[1].Stav, 1);

    // With no measurement to toggle, the call returns an unstamped update instead of touching a
    // row.
    ItemRecord empty = appliance({});
    EXPECT_FALSE(ToggleLastMeasurementState(empty, Stamp).stamped);
}

TEST_F(IntervalsTest, CopyLastMeasurementToItemTakesDatesAndTypes)
{
    // The row's state is 2 while the item's is 1; the item keeps its 1, so copying dates and types
    // must be paired with UpdateItemState wherever the state has to follow.
    ItemRecord record = appliance({ { day(2024, 3, 15), day(2024, 9, 15), 2, std::nullopt, std::nullopt } });
    const ItemUpdate update = CopyLastMeasurementToItem(record, Stamp);
    EXPECT_TRUE(update.stamped);
    EXPECT_EQ(record.item.DatMerPosl, day(2024, 3, 15));
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 9, 15));
    EXPECT_EQ(record.item.ri1, 0) << "Null as 0";
    EXPECT_EQ(record.item.ri2, 0);
    EXPECT_EQ(record.item.Stav, 1);
}

TEST_F(IntervalsTest, MeasurementTypeEdits)
{
    struct Case
    {
        // Selects the field to edit: 1 for ri1, 2 for ri2.
        int n;
        std::optional<int> before;
        int value;
        std::optional<int> after;
    };
    // A value of -1 toggles: 0 and Null become 1, and anything else, such as 100, becomes 0. Other
    // values are stored as given.
    const std::vector<Case> cases = {
        { 1, 0, -1, 1 },
        { 1, 1, -1, 0 },
        { 1, 100, -1, 0 },
        { 1, std::nullopt, -1, 1 },
        { 2, 0, -1, 1 },
        { 2, 1, -1, 0 },
        { 1, 1, 0, 0 },
        { 2, 0, 1, 1 },
    };
    for (const Case &c : cases) {
        ItemRecord record = appliance({ test(day(2024, 3, 15)) });
        // A reference into the vector, read again after the call, so the edit must not add or
        // remove rows in between.
        auto &field = c.n == 1 ? record.measurements[0].ri1 : record.measurements[0].ri2;
        field = c.before;
        const ItemInterval before = record.item;
        SetLastMeasurementType(record, c.n, c.value, Stamp);
        EXPECT_EQ(field, c.after) << "n " << c.n << ", value " << c.value;
        EXPECT_EQ(c.n == 1 ? record.item.ri1 : record.item.ri2, c.after);
        // The next date waits for the next recalculation.
        EXPECT_EQ(record.item.DatMerPristi, before.DatMerPristi);
        // Only the edited field is mirrored. The row's ri1 is 1 and the item's is 0, so with n 2
        // the item's ri1 must still be 0 afterwards; copying both types would fail here.
        EXPECT_EQ(c.n == 1 ? record.item.ri2 : record.item.ri1, c.n == 1 ? before.ri2 : before.ri1);
    }

    // An older row changes alone; a field number other than 1 or 2 changes nothing.
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
    record.current = 0;
    const ItemRecord untouched = record;
    EXPECT_FALSE(SetMeasurementType(record, 1, -1, Stamp).stamped);
    EXPECT_EQ(record.measurements[0].ri1, 1);
    EXPECT_EQ(record.item, untouched.item);
    // Back to the saved record, because the edit above changed row 0. The whole record can then be
    // compared after the call with field number 3.
    record = untouched;
    SetMeasurementType(record, 3, 1, Stamp);
    EXPECT_EQ(record, untouched);
}

TEST_F(IntervalsTest, GridEditsOfTheLastMeasurement)
{
    ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
    record.item.Interval = 6;

    // A new date of measurement recomputes the next date.
    record.measurements[1].DatMer = day(2024, 6, 20);
    EXPECT_TRUE(MeasurementEdited(record, MeasurementColumn::DatMer, Stamp).stamped);
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 12, 20));

    // A next date typed by hand goes to the item as it is.
    record.measurements[1].DatPristi = day(2024, 11, 11);
    // Recalculating here would overwrite the typed date with 20.12.2024, so this column only
    // copies the row to the item.
    MeasurementEdited(record, MeasurementColumn::DatPristi, Stamp);
    EXPECT_EQ(record.item.DatMerPristi, day(2024, 11, 11));

    // Other columns, and any edit of an older row, change nothing else.
    const ItemRecord before = record;
    EXPECT_FALSE(MeasurementEdited(record, MeasurementColumn::Other, Stamp).stamped);
    record.current = 0;
    // The row does get its new date, but its next date stays empty: an edited older row is
    // recalculated only on request.
    record.measurements[0].DatMer = day(2023, 2, 1);
    EXPECT_FALSE(MeasurementEdited(record, MeasurementColumn::DatMer, Stamp).stamped);
    EXPECT_EQ(record.item, before.item);
    EXPECT_EQ(record.measurements[0].DatPristi, EmptyDate);
}

TEST_F(IntervalsTest, DeletingMeasurements)
{
    // Gives each part a fresh record, as the deletions change both rows and cursor. The middle row
    // has state 2 and its own next date and type, so it is recognisable once it reaches the item.
    const auto threeRows = [] {
        ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2023, 6, 1), 2), test(day(2024, 3, 15)) });
        record.measurements[1].DatPristi = day(2023, 9, 1);
        record.measurements[1].ri2 = 1;
        record.item.DatMerPosl = day(2024, 3, 15);
        return record;
    };

    // The last one: the one before it becomes last and the item takes its state, dates and types.
    ItemRecord record = threeRows();
    ItemUpdate update = DeleteMeasurement(record, Stamp);
    EXPECT_EQ(record.measurements.size(), 2u);
    EXPECT_EQ(record.current, 1);
    EXPECT_EQ(update.defectiveDelta, +1);
    EXPECT_EQ(record.item.Stav, 2);
    EXPECT_EQ(record.item.DatMerPosl, day(2023, 6, 1));
    EXPECT_EQ(record.item.DatMerPristi, day(2023, 9, 1));
    // Shows that the stored row is copied and not recalculated. With 3 months the revision of
    // 10.1.2023 was due on 10.1.2024, so a recalculation on 1.6.2024 would have given 0.
    EXPECT_EQ(record.item.ri2, 1);

    // An older one: the cursor moves to the next row, which is not the last; the item stays.
    record = threeRows();
    record.current = 0;
    const ItemInterval item = record.item;
    EXPECT_FALSE(DeleteMeasurement(record, Stamp).stamped);
    // The index does not change; the row that followed slides into the place of the deleted one.
    EXPECT_EQ(record.current, 0);
    EXPECT_EQ(record.measurements[0].DatMer, day(2023, 6, 1));
    EXPECT_EQ(record.item, item);

    // The only one: the item keeps its summary; with none left nothing happens.
    record = appliance({ test(day(2024, 3, 15), 2) });
    // The deleted row has state 2 and the item 1, so an item brought into line with the row before
    // the deletion would show up here.
    const ItemInterval only = record.item;
    EXPECT_FALSE(DeleteMeasurement(record, Stamp).stamped);
    EXPECT_TRUE(record.measurements.empty());
    EXPECT_EQ(record.current, -1);
    EXPECT_EQ(record.item, only);
    EXPECT_FALSE(DeleteMeasurement(record, Stamp).stamped);
}

TEST_F(IntervalsTest, RecalcItemsWalksEveryItemAndStopsAtARefusedLookup)
{
    std::vector<ItemRecord> items;
    // The empty group sits third, leaving two items before it to be finished and one after it that
    // must not be reached.
    for (const QString &group : { u"A"_s, u"B"_s, QString(), u"C"_s }) {
        ItemRecord record = appliance({ revision(day(2023, 1, 10)), test(day(2024, 3, 15)) });
        record.item.Skupina = group;
        record.current = 0;
        items.push_back(record);
    }
    const std::vector<ItemRecord> before = items;

    // Items finished before the refusal keep their new values; nothing is rolled back. Group A
    // gets 1 month, so its revision is due four months after 10.1.2023, on 10.5.2023. Group B gets
    // 3 months and its revision is due on 10.1.2024. Both come before the next test and set the
    // date.
    RecalcItemsResult result = RecalcItems(items, u"s"_s, Stamp);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(result.error, u"Interval nelze určit: není vyplněna skupina."_s);
    EXPECT_EQ(result.completed, 2);
    EXPECT_TRUE(result.update.stamped);
    EXPECT_EQ(items[0].item.Interval, 1);
    EXPECT_EQ(items[0].item.DatMerPristi, day(2023, 5, 10));
    EXPECT_EQ(items[1].item.Interval, 3);
    EXPECT_EQ(items[1].item.DatMerPristi, day(2024, 1, 10));
    EXPECT_EQ(items[2], before[2]);
    EXPECT_EQ(items[3], before[3]);

    items[2].item.Skupina = u"E"_s;
    // A repeated run starts again from the first item, hence 4 completed and not 2. Item C gets 6
    // months, and its test on 15.9.2024 comes before the revision due on 10.1.2025.
    result = RecalcItems(items, u"s"_s, Stamp);
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.completed, 4);
    EXPECT_EQ(items[2].item.Interval, 12);
    EXPECT_EQ(items[3].item.DatMerPristi, day(2024, 9, 15));

    // An empty list counts as complete, since no lookup was refused.
    EXPECT_TRUE(RecalcItems({}, u"s"_s, Stamp).complete());
}

TEST_F(IntervalsTest, MenuCaptionsGetTheirCounts)
{
    // What follows the opening bracket is replaced, so the (x) placeholder and an earlier count
    // are treated alike; a caption without a bracket gets one appended after a blank.
    EXPECT_EQ(RecalcMenuCaption(u"     - u všech spotřebičů právě zobrazených v seznamu (x)"_s, 17),
        u"     - u všech spotřebičů právě zobrazených v seznamu (17x)"_s);
    // Opened again and again, the caption keeps one blank before its count.
    QString caption = u"     - u úplně všech spotřebičů (x)"_s;
    for (int count : { 17, 5000 })
        caption = RecalcMenuCaption(caption, count);
    EXPECT_EQ(caption, u"     - u úplně všech spotřebičů (5000x)"_s);
    EXPECT_EQ(RecalcMenuCaption(u"bez závorky"_s, 0), u"bez závorky (0x)"_s);
}

TEST_F(IntervalsTest, RevisionIntervalIsFourTests)
{
    EXPECT_EQ(RevisionIntervalMonths(6), 24);
    EXPECT_EQ(RevisionIntervalMonths(0), 0);
    // The largest int times four does not fit in an int, so the product has to be formed in 64
    // bits, as the expected value is here.
    EXPECT_EQ(RevisionIntervalMonths(std::numeric_limits<int>::max()), 4 * qint64(std::numeric_limits<int>::max()));
}

} // namespace
