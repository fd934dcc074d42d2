/*
 * Checks the conversions between calendar dates, day numbers held as doubles, and text in both
 * directions. The first tests tie DayNumber and DateOfDayNumber to literal values, and the later
 * parsing tables build their expected results on these functions. Two pieces of shared state steer
 * the outcome: the clock, which completes typed dates with a short or absent year, and
 * FormatSettings::current(), which holds the separators, the short date format and the century
 * window. Both have to be set before the call under test.
 */
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "support/TessoraTest.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class DateTimeTest : public TessoraTest
{
protected:
    // A Tuesday, with every field of the time set, so each pattern letter shows in the output.
    static QDateTime moment() { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 12)); }

    // Parsing completes short dates from the clock, so a test that reads them calls this first;
    // otherwise its results would change with the calendar year.
    static void pinClock(int year, int month = 3, int day = 5)
    {
        Clock::setFixed(QDateTime(QDate(year, month, day), QTime(10, 0)));
    }
};

std::string text(const QString &value)
{
    return value.toStdString();
}

TEST_F(DateTimeTest, DayNumbersOfKnownDates)
{
    // Day 0 is 30 December 1899 and earlier days are negative. 1 March 1900 shows that 1900 has no
    // leap day: 1 January is 2, its 31 days lead to 33 for 1 February, and 28 more give 61.
    const struct
    {
        QDate date;
        double day;
    } cases[] = {
        {QDate(1899, 12, 30), 0},       {QDate(1899, 12, 31), 1},      {QDate(1900, 1, 1), 2},
        {QDate(1899, 12, 29), -1},      {QDate(1800, 1, 1), -36522},   {QDate(1900, 3, 1), 61},
        {QDate(2000, 2, 29), 36585},    {QDate(2024, 2, 29), 45351},   {QDate(2024, 3, 5), 45356},
        {QDate(1, 1, 1), -693593},      {QDate(9999, 12, 31), 2958465},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DayNumber(c.date), c.day) << text(c.date.toString(Qt::ISODate));
        EXPECT_EQ(DateOfDayNumber(c.day), c.date) << c.day;
    }
    EXPECT_EQ(DayNumber(QDate()), EmptyDate);
}

TEST_F(DateTimeTest, FractionIsTheTimeOfDayAlsoBefore1900)
{
    // For example, -2.75 is day -2, 28 December, plus three quarters of a day, so 18:00. Plain
    // subtraction from day 0 would give 6:00 on 27 December instead.
    const struct
    {
        double day;
        QDateTime moment;
    } cases[] = {
        {0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        {45356.75, QDateTime(QDate(2024, 3, 5), QTime(18, 0))},
        // The whole part names the day, the fraction runs forward within it.
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.75, QDateTime(QDate(1899, 12, 28), QTime(18, 0))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeOfDayNumber(c.day), c.moment) << c.day;
        EXPECT_DOUBLE_EQ(DayNumber(c.moment), c.day) << c.day;
    }
    // Kept out of the table because it has no way back: the whole part of -0.25 is 0, so it names
    // the same moment as 0.25.
    EXPECT_EQ(DateTimeOfDayNumber(-0.25), QDateTime(QDate(1899, 12, 30), QTime(6, 0)));
}

TEST_F(DateTimeTest, TimeIsRoundedToTheMillisecondWithCarry)
{
    constexpr double ms = 1.0 / 86'400'000;
    // 0.999999999 lacks a billionth of a day, about 0.086 ms, so rounding reaches 24:00 and the
    // date has to move on to 31 December. Below zero the carry also goes forward: -1.999999999 is
    // almost the end of 29 December and becomes midnight of the 30th.
    const struct
    {
        double day;
        QDateTime moment;
    } cases[] = {
        {0.999999999, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {45356 + 1 - 0.4 * ms, QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
        {45356 + 1000.4 * ms, QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1, 0))},
        {45356 + 1000.6 * ms, QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1, 1))},
        {-1.999999999, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeOfDayNumber(c.day), c.moment) << c.day;
    EXPECT_EQ(DateOfDayNumber(0.999999999), QDate(1899, 12, 31));
    EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz"_s, 45356.9999999999), u"00:00:00.000"_s);

    // Every millisecond of a day survives the trip through a day number.
    for (int msec = 0; msec < 86'400'000; msec += 86'399'999 / 997) {
        // The step is 86399999 / 997 = 86659 ms, so the loop tries 998 moments spread over the
        // day.
        const QDateTime exact(QDate(2024, 3, 5), QTime::fromMSecsSinceStartOfDay(msec));
        ASSERT_EQ(DateTimeOfDayNumber(DayNumber(exact)), exact) << msec;
    }
}

TEST_F(DateTimeTest, BrokenDayNumbersGiveNoDate)
{
    // 3.5e6 is an ordinary number but lies past 2958465, the day number of 31 December 9999. The
    // conversions answer such input with invalid dates and the formatters with an empty string.
    for (double day : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -1e300, 1e300, 3.5e6}) {
        EXPECT_FALSE(DateOfDayNumber(day).isValid()) << day;
        EXPECT_FALSE(DateTimeOfDayNumber(day).isValid()) << day;
        EXPECT_EQ(FormatDateTime(u"dd.mm.yyyy"_s, day), QString()) << day;
        EXPECT_EQ(DateTimeToStr(day), QString()) << day;
    }
    EXPECT_EQ(FormatDateTime(u"dd.mm.yyyy"_s, QDateTime()), QString());
    EXPECT_EQ(DayNumber(QDateTime()), EmptyDate);
}

TEST_F(DateTimeTest, NowAndTodayFollowTheClock)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    EXPECT_DOUBLE_EQ(Now(), 45356.75);
    EXPECT_DOUBLE_EQ(Today(), 45356);
    // The argument is in milliseconds. Six hours after 18:00 is exactly midnight, the first moment
    // at which Today must give the next number.
    Clock::advance(6 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(Today(), 45357);
}

TEST_F(DateTimeTest, FormatsThePatternsTheProgramUses)
{
    // The meaning of m depends on what came before it. In "hh:mm dd.mm" the first mm follows an
    // hour and gives the minutes, 08; the second follows the day and gives the month, 03. Three
    // letters are a month name even after an hour. An unclosed quote runs to the end of the
    // pattern.
    const struct
    {
        QString pattern;
        QString expected;
    } cases[] = {
        {u"dddd dd.mm.yyyy hh:nn"_s, u"úterý 05.03.2024 07:08"_s},
        {u"d.m.yy"_s, u"5.3.24"_s},
        {u"dd.mm.yyyy"_s, u"05.03.2024"_s},
        {u"d. mmmm yyyy"_s, u"5. březen 2024"_s},
        {u"yyyymmdd"_s, u"20240305"_s},
        {u"yymmddhhnnsszzz"_s, u"240305070809012"_s},
        {u"hh:nn"_s, u"07:08"_s},
        {u"yyyy-mm-dd-hh-nn"_s, u"2024-03-05-07-08"_s},
        // Letters in either case, names, seconds and milliseconds.
        {u"DD.MM.YYYY"_s, u"05.03.2024"_s},
        {u"ddd d. mmm"_s, u"út 5. bře"_s},
        {u"h:n:s.z"_s, u"7:8:9.12"_s},
        {u"y"_s, u"24"_s},
        // "m" after an hour is minutes, also across separators and blanks; later it is a month.
        {u"h:mm"_s, u"7:08"_s},
        {u"hh mm"_s, u"07 08"_s},
        {u"hh:mm dd.mm"_s, u"07:08 05.03"_s},
        {u"mm"_s, u"03"_s},
        {u"hh:mmm"_s, u"07:bře"_s},
        // Quoted text is copied as it is; other characters too.
        {u"'den' d \"mm\" m"_s, u"den 5 mm 3"_s},
        {u"d.m.yy 'v' h:nn [x]"_s, u"5.3.24 v 7:08 [x]"_s},
        {u"'open"_s, u"open"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, moment()), c.expected) << text(c.pattern);
    EXPECT_EQ(FormatDateTime(u"dddd dd.mm.yyyy hh:nn"_s, DayNumber(moment())),
              u"úterý 05.03.2024 07:08"_s);
}

TEST_F(DateTimeTest, SlashAndColonStandForTheSeparators)
{
    FormatSettings::current().dateSeparator = u'-';
    FormatSettings::current().timeSeparator = u'.';
    EXPECT_EQ(FormatDateTime(u"d/m/yyyy h:nn"_s, moment()), u"5-3-2024 7.08"_s);
    // A dot in a pattern is copied as written, so it stays a dot although the date separator is
    // now a dash.
    EXPECT_EQ(FormatDateTime(u"d.m.yyyy"_s, moment()), u"5.3.2024"_s);
}

TEST_F(DateTimeTest, CzechNamesOfDaysAndMonths)
{
    const QStringList longMonths = {u"leden"_s,  u"únor"_s,     u"březen"_s,  u"duben"_s,
                                    u"květen"_s, u"červen"_s,   u"červenec"_s, u"srpen"_s,
                                    u"září"_s,   u"říjen"_s,    u"listopad"_s, u"prosinec"_s};
    // Short names cannot be cut from the long ones: červen and červenec share their first three
    // letters and need čvn and čvc.
    const QStringList shortMonths = {u"led"_s, u"úno"_s, u"bře"_s, u"dub"_s, u"kvě"_s, u"čvn"_s,
                                     u"čvc"_s, u"srp"_s, u"zář"_s, u"říj"_s, u"lis"_s, u"pro"_s};
    for (int month = 1; month <= 12; ++month) {
        const QDateTime first(QDate(2024, month, 1), QTime(0, 0));
        EXPECT_EQ(FormatDateTime(u"mmmm"_s, first), longMonths[month - 1]) << month;
        EXPECT_EQ(FormatDateTime(u"mmm"_s, first), shortMonths[month - 1]) << month;
    }
    const QStringList longDays = {u"pondělí"_s, u"úterý"_s,  u"středa"_s, u"čtvrtek"_s,
                                  u"pátek"_s,   u"sobota"_s, u"neděle"_s};
    const QStringList shortDays = {u"po"_s, u"út"_s, u"st"_s, u"čt"_s, u"pá"_s, u"so"_s, u"ne"_s};
    for (int offset = 0; offset < 7; ++offset) {
        const QDateTime day(QDate(2024, 3, 4).addDays(offset), QTime(0, 0)); // 4.3.2024: Monday
        EXPECT_EQ(FormatDateTime(u"dddd"_s, day), longDays[offset]) << offset;
        EXPECT_EQ(FormatDateTime(u"ddd"_s, day), shortDays[offset]) << offset;
    }
    EXPECT_EQ(CzechMonthName(0), QString());
    EXPECT_EQ(CzechDayName(8, false), QString());
}

TEST_F(DateTimeTest, DateToStrFollowsTheShortFormat)
{
    // DateToStr drops the time. DateTimeToStr leaves it out at midnight, as with the whole number
    // 45356, and otherwise appends it with seconds.
    const double withTime = DayNumber(moment());
    EXPECT_EQ(DateToStr(withTime), u"5.3.24"_s);
    EXPECT_EQ(DateTimeToStr(45356), u"5.3.24"_s);
    EXPECT_EQ(DateTimeToStr(withTime), u"5.3.24 7:08:09"_s);

    FormatSettings::current().shortDateFormat = u"dd.mm.yyyy"_s;
    EXPECT_EQ(DateToStr(withTime), u"05.03.2024"_s);
    EXPECT_EQ(DateTimeToStr(45356.5), u"05.03.2024 12:00:00"_s);

    FormatSettings::reset();
    EXPECT_EQ(DateToStr(withTime), u"5.3.24"_s);
    const FormatSettings defaults = FormatSettings::current();
    EXPECT_EQ(defaults.decimalSeparator, u',');
    EXPECT_EQ(defaults.thousandSeparator, u' ');
}

TEST_F(DateTimeTest, StrToDateReadsDayMonthYear)
{
    pinClock(2024);
    // One or two year digits are completed to a full year, 4 becoming 2004, but four digits are
    // taken literally: 0024 is the year 24. A blank may follow a dot, and a dot may follow the
    // month without a year.
    const struct
    {
        QString typed;
        QDate date;
    } cases[] = {
        {u"5.3.2024"_s, QDate(2024, 3, 5)},     {u"05.03.2024"_s, QDate(2024, 3, 5)},
        {u"  5. 3. 2024 "_s, QDate(2024, 3, 5)}, {u"5.3.24"_s, QDate(2024, 3, 5)},
        {u"5.3.4"_s, QDate(2004, 3, 5)},        {u"5.3"_s, QDate(2024, 3, 5)},
        {u"5. 3."_s, QDate(2024, 3, 5)},        {u"29.2.2024"_s, QDate(2024, 2, 29)},
        {u"29.2.2000"_s, QDate(2000, 2, 29)},   {u"1.1.1900"_s, QDate(1900, 1, 1)},
        {u"31.12.1800"_s, QDate(1800, 12, 31)}, {u"1.1.0024"_s, QDate(24, 1, 1)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StrToDate(c.typed), DayNumber(c.date)) << text(c.typed);
        EXPECT_EQ(TryStrToDate(c.typed), DayNumber(c.date)) << text(c.typed);
    }
    EXPECT_EQ(StrToDate(u"1.1.1900"_s), 2);
}

TEST_F(DateTimeTest, StrToDateRejectsWhatIsNoDate)
{
    pinClock(2024);
    // The rejected forms include a blank before a dot, a year of three or five digits, a day of
    // three, separators other than the dot, and a time after the date.
    const QString bad[] = {
        u""_s,         u"   "_s,        u"abc"_s,          u"31.2.24"_s,     u"1.13.2024"_s,
        u"29.2.2023"_s, u"29.2.1900"_s, u"0.3.2024"_s,     u"5/3/2024"_s,    u"5-3-2024"_s,
        u"5 .3.2024"_s, u"5.3.024"_s,   u"5.3.20245"_s,    u"005.3.2024"_s,  u"5"_s,
        u"5."_s,        u"5.3.2024x"_s, u"5.3.2024 7:08"_s, u"1.1.0000"_s,   u"-5.3.2024"_s,
    };
    for (const QString &typed : bad) {
        EXPECT_EQ(TryStrToDate(typed), std::nullopt) << text(typed);
        EXPECT_THROW(StrToDate(typed), ConvertError) << text(typed);
    }
    try {
        StrToDate(u"abc"_s);
        FAIL() << "no error";
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), u"'abc' není platné datum."_s);
    }
}

TEST_F(DateTimeTest, TwoDigitYearsLieWithinTheWindowAroundNow)
{
    // A two-digit year is placed in the hundred years that begin the window's length before this
    // year. With 2024 and 50 they start at 1974, so 74 is 1974 while 73 is 2073. A window of 0 is
    // a separate case: 5 gives 2005, not the 2105 that a start at 2024 would give.
    const struct
    {
        int thisYear;
        int window;
        QString typed;
        int year;
    } cases[] = {
        {2024, 50, u"1.1.24"_s, 2024}, {2024, 50, u"1.1.00"_s, 2000}, {2024, 50, u"1.1.73"_s, 2073},
        {2024, 50, u"1.1.74"_s, 1974}, {2024, 50, u"1.1.99"_s, 1999}, {1990, 50, u"1.1.39"_s, 2039},
        {1990, 50, u"1.1.40"_s, 1940}, {2060, 50, u"1.1.05"_s, 2105}, {2060, 50, u"1.1.15"_s, 2015},
        // No window: the century of this year.
        {2024, 0, u"1.1.99"_s, 2099},  {2024, 0, u"1.1.5"_s, 2005},
    };
    for (const auto &c : cases) {
        pinClock(c.thisYear);
        FormatSettings::current().twoDigitYearCenturyWindow = c.window;
        EXPECT_EQ(DateOfDayNumber(StrToDate(c.typed)).year(), c.year)
            << c.thisYear << " " << c.window << " " << text(c.typed);
    }
}

TEST_F(DateTimeTest, StrToDateTimeReadsAnOptionalTime)
{
    pinClock(2024);
    const struct
    {
        QString typed;
        QDateTime moment;
    } cases[] = {
        {u"5.3.2024"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {u"5.3.2024 7:08"_s, QDateTime(QDate(2024, 3, 5), QTime(7, 8))},
        {u" 05.03.2024   07:08:09 "_s, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
        {u"5.3.24 23:59:59"_s, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))},
        {u"29.12.1899 6:00"_s, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(StrToDateTime(c.typed), DayNumber(c.moment)) << text(c.typed);
        EXPECT_EQ(DateTimeOfDayNumber(StrToDateTime(c.typed)), c.moment) << text(c.typed);
    }
    // Below day 0 the time is subtracted: -1 minus a quarter is -1.25. Adding it would give -0.75,
    // which reads as 18:00 on 30 December.
    EXPECT_DOUBLE_EQ(StrToDateTime(u"29.12.1899 6:00"_s), -1.25);

    const QString bad[] = {u""_s,           u"7:08"_s,           u"5.3.2024 24:00"_s,
                           u"5.3.2024 7:60"_s, u"5.3.2024 7"_s,    u"5.3.2024 7:08:"_s,
                           u"5.3.2024 7:08:60"_s, u"5.3.2024 7.08"_s, u"5.3.2024 7:08 x"_s,
                           u"31.2.2024 7:08"_s};
    for (const QString &typed : bad) {
        EXPECT_EQ(TryStrToDateTime(typed), std::nullopt) << text(typed);
        EXPECT_THROW(StrToDateTime(typed), ConvertError) << text(typed);
    }
}

} // namespace
