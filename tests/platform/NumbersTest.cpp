/*
 * Checks the conversions between numbers and text in both directions: formatting by mask and in
 * the general form, parsing of floats and integers, and rounding to a number of decimals. Nearly
 * every test is a table of inputs with exact results run through one loop, so a new rule usually
 * means a new row. The expected texts use a decimal comma and a blank between thousands, which the
 * tests themselves do not set. Refused input is checked in both forms of a parser, the one that
 * returns nullopt and the one that throws.
 */
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform/Numbers.h"
#include "support/TessoraTest.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

class NumbersTest : public TessoraTest
{
};

// Turns a QString into a type that the failure messages can stream.
std::string text(const QString &value)
{
    return value.toStdString();
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST_F(NumbersTest, FormatFloatMasks)
{
    // A 0 always shows a digit, a # only a significant one, so zero under # gives empty text.
    // Digits beyond the placeholders are kept and go in front of the first one: 123456 under 00-00
    // gives 1234-56.
    const struct
    {
        QString mask;
        double value;
        QString expected;
    } cases[] = {
        {u"0.00"_s, 1234.5, u"1234,50"_s},
        {u"0.00"_s, 0, u"0,00"_s},
        {u"0.00"_s, -1234.5, u"-1234,50"_s},
        {u"0"_s, 1e20, u"100000000000000000000"_s},
        {u"000"_s, 7, u"007"_s},
        {u"#"_s, 0, u""_s},
        {u"#.##"_s, 1.5, u"1,5"_s},
        {u"#.##"_s, 5, u"5"_s},
        {u"0.0#"_s, 1, u"1,0"_s},
        {u"0.0#"_s, 1.256, u"1,26"_s},
        {u".00"_s, 0.5, u",50"_s},
        {u".00"_s, 12.5, u"12,50"_s},
        // Thousands: a blank or a comma between the integer placeholders, a plain blank out.
        {u"# ##0"_s, 1234567, u"1 234 567"_s},
        {u"# ##0"_s, 0, u"0"_s},
        {u"# ##0"_s, 12, u"12"_s},
        {u"# ##0"_s, -1234567, u"-1 234 567"_s},
        {u"# ##0"_s, 1e15, u"1 000 000 000 000 000"_s},
        {u"### ##0.00"_s, 1234.5, u"1 234,50"_s},
        {u"### ##0.00"_s, 1234567.891, u"1 234 567,89"_s},
        {u"#,##0.00"_s, 1234.5, u"1 234,50"_s},
        // Text around the digits stays where it is.
        {u"0.00 Kč"_s, 1234.5, u"1234,50 Kč"_s},
        {u"0.00\" m\"\"²\""_s, 2.5, u"2,50 m²"_s},
        {u"'; '0"_s, 3, u"; 3"_s},
        {u"00-00"_s, 1234, u"12-34"_s},
        {u"00-00"_s, 123456, u"1234-56"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << text(c.mask) << " " << c.value;
}

TEST_F(NumbersTest, FormatFloatRoundsHalvesAwayFromZeroAsWritten)
{
    // 2.675 and 1.005 have no exact binary form and are stored slightly below the written number,
    // so rounding the raw double would give 2,67 and 1,00. The expected 2,68 and 1,01 require
    // rounding the decimal digits instead.
    const struct
    {
        QString mask;
        double value;
        QString expected;
    } cases[] = {
        {u"0"_s, 0.5, u"1"_s},           {u"0"_s, -0.5, u"-1"_s},
        {u"0"_s, 0.4999, u"0"_s},        {u"0"_s, 2.5, u"3"_s},
        {u"0.00"_s, 2.675, u"2,68"_s},   {u"0.00"_s, 1.005, u"1,01"_s},
        {u"0.00"_s, -2.675, u"-2,68"_s}, {u"0.00"_s, 0.125, u"0,13"_s},
        {u"0.00"_s, 0.995, u"1,00"_s},   {u"# ##0"_s, 999.5, u"1 000"_s},
        {u"0.00"_s, 0.1 + 0.2, u"0,30"_s},
        // Digits past the fifteenth are not trusted.
        {u"0"_s, 123456789012345678.0, u"123456789012346000"_s},
        // What shows as zero carries no sign.
        {u"0.00"_s, -0.004, u"0,00"_s},  {u"0"_s, -0.4, u"0"_s},
        {u"0.00"_s, -0.0, u"0,00"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << text(c.mask) << " " << c.value;
}

TEST_F(NumbersTest, FormatFloatSections)
{
    // Sections stand for positive, negative and zero, and the choice follows the rounded value:
    // -0.001 under two decimals counts as zero, so it shows no brackets and takes the third
    // section if there is one. An empty negative section falls back to the first with a minus
    // sign. A semicolon inside quotes does not split the mask.
    const struct
    {
        QString mask;
        double value;
        QString expected;
    } cases[] = {
        {u"0.00;(0.00)"_s, 5, u"5,00"_s},
        {u"0.00;(0.00)"_s, -5, u"(5,00)"_s},
        {u"0.00;(0.00)"_s, -0.001, u"0,00"_s},
        {u"0.00;(0.00);nula"_s, 0, u"nula"_s},
        {u"0.00;(0.00);nula"_s, -0.001, u"nula"_s},
        {u"0.00;(0.00);nula"_s, 0.001, u"nula"_s},
        {u"0.00;;'-'"_s, -5, u"-5,00"_s},
        {u"0.00;;'-'"_s, 0, u"-"_s},
        {u"0;-0;0;ignored"_s, 0, u"0"_s},
        {u"\"a;b\"0"_s, 1, u"a;b1"_s},
        // An empty mask is the general format.
        {u""_s, 2.5, u"2,5"_s},
        {u""_s, -Infinity, u"-INF"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << text(c.mask) << " " << c.value;
}

TEST_F(NumbersTest, FloatToStrIsTheShortestGeneralForm)
{
    // At most fifteen significant digits are shown, which turns 0.1 + 0.2 into 0,3. The exponent
    // form begins at 1E15 on the large side; on the small side 0.0001 is still plain and 0.00001
    // is not.
    const struct
    {
        double value;
        QString expected;
    } cases[] = {
        {0, u"0"_s},
        {-0.0, u"0"_s},
        {0.1, u"0,1"_s},
        {2.5, u"2,5"_s},
        {100, u"100"_s},
        {-0.001, u"-0,001"_s},
        {0.1 + 0.2, u"0,3"_s},
        {2.675, u"2,675"_s},
        {1.0 / 3, u"0,333333333333333"_s},
        {123456.789, u"123456,789"_s},
        {999999999999999, u"999999999999999"_s},
        {1e15, u"1E15"_s},
        {1e20, u"1E20"_s},
        {-1.5e20, u"-1,5E20"_s},
        {0.0001, u"0,0001"_s},
        {0.00001, u"1E-5"_s},
        {1.25e-7, u"1,25E-7"_s},
        {std::numeric_limits<double>::quiet_NaN(), u"NAN"_s},
        {Infinity, u"INF"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

// A number written in plain digits gets FloatToStr's text of its value without the conversion;
// every writing it cannot take that way is left to FloatToStr.
TEST_F(NumbersTest, FloatToStrOfDecimalDigitsIsFloatToStrOfTheirValue)
{
    const char *const taken[] = { "0", "-0", "0.000", "250", "-0.12", "1.50", "007", ".5", "5.", "2.675",
        "0.0001", "-0.000123456789012345", "123456789012345", "12345678901234.5", "999999999999999",
        "100000000000000", "0.333333333333333" };
    for (const char *digits : taken) {
        const QString text = FloatToStrOfDecimal(digits);
        // A null string, as distinct from an empty one, is the sign that the writing was not
        // taken. It is checked first so that a refusal is not reported merely as a wrong text.
        EXPECT_FALSE(text.isNull()) << digits;
        // The expected text goes the long way, through a double, so signs and surplus zeros must
        // vanish here too: -0 gives 0, 007 gives 7 and 1.50 gives 1,5.
        EXPECT_EQ(text, FloatToStr(QByteArray(digits).toDouble())) << digits;
    }
    // An exponent in FloatToStr's text, more than 15 significant digits, or another writing.
    const char *const left[] = { "", "-", ".", "0.00001", "1000000000000000", "1234567890123456",
        "0.1234567890123456", "1.000000000000001", "1E20", "1e-7", "+5", " 12", "12 ", "1,5", "0x10", "--1",
        "1.2.3", "inf", "nan" };
    for (const char *digits : left)
        EXPECT_TRUE(FloatToStrOfDecimal(digits).isNull()) << digits;
}

TEST_F(NumbersTest, StrToFloatReadsTheDecimalComma)
{
    const struct
    {
        QString typed;
        double value;
    } cases[] = {
        {u"1,5"_s, 1.5},  {u"  -2,25 "_s, -2.25}, {u"+3"_s, 3},      {u"0"_s, 0},
        {u",5"_s, 0.5},   {u"5,"_s, 5},           {u"1E3"_s, 1000},  {u"1,5e-2"_s, 0.015},
        {u"2,5E+1"_s, 25}, {u"123456789,125"_s, 123456789.125},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(StrToFloat(c.typed), c.value) << text(c.typed);
        // The optional is compared exactly, whereas the check above allows a few units in the last
        // place.
        EXPECT_EQ(TryStrToFloat(c.typed), c.value) << text(c.typed);
    }

    // A decimal point is refused here, unlike in IniFile's ReadFloat, and so are thousands
    // separators. 1e999 is well formed but too large for a double, and must fail rather than
    // become infinity.
    const QString bad[] = {u""_s,    u" "_s,     u"abc"_s,  u"1.5"_s,   u"1 000"_s, u"1.000,5"_s,
                           u"1,5,0"_s, u","_s,   u"-"_s,    u"--1"_s,   u"e5"_s,    u"1E"_s,
                           u"1E+"_s, u"1,5x"_s, u"1e999"_s, u"inf"_s,  u"nan"_s,   u"0x10"_s};
    for (const QString &typed : bad) {
        EXPECT_EQ(TryStrToFloat(typed), std::nullopt) << text(typed);
        EXPECT_THROW(StrToFloat(typed), ConvertError) << text(typed);
    }
    try {
        StrToFloat(u"x"_s);
        // Reached only if nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL() << "no error";
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), u"'x' není platné číslo."_s);
    }
}

TEST_F(NumbersTest, StrToIntReadsWholeNumbers)
{
    const struct
    {
        QString typed;
        qint64 value;
    } cases[] = {
        {u"42"_s, 42},
        {u"  -17 "_s, -17},
        {u"+5"_s, 5},
        {u"007"_s, 7},
        {u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
        {u"-9223372036854775808"_s, std::numeric_limits<qint64>::min()},
        {u"$1F"_s, 31},
        {u"$ff"_s, 255},
        {u"-$10"_s, -16},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StrToInt(c.typed), c.value) << text(c.typed);
        EXPECT_EQ(TryStrToInt(c.typed), c.value) << text(c.typed);
    }

    // $8000000000000000 is one above the largest qint64 and is refused instead of wrapping to a
    // negative number. The 0x prefix, which IniFile's ReadInteger takes, is no integer here.
    const QString bad[] = {u""_s,      u"  "_s,    u"-"_s,     u"1,5"_s,  u"1E3"_s,
                           u"12a"_s,   u"1 000"_s, u"- 5"_s,   u"$"_s,    u"$G"_s,
                           u"0x1F"_s,  u"9223372036854775808"_s, u"-9223372036854775809"_s,
                           u"$8000000000000000"_s,  u"99999999999999999999"_s};
    for (const QString &typed : bad) {
        EXPECT_EQ(TryStrToInt(typed), std::nullopt) << text(typed);
        EXPECT_THROW(StrToInt(typed), ConvertError) << text(typed);
    }
}

TEST_F(NumbersTest, RoundHalfEvenDecidesOnTheWrittenDigits)
{
    // A half goes to the even neighbour, judged on the decimal digits: 2.665 becomes 2.66 and
    // 2.675 becomes 2.68, although neither is exactly a half in binary. Anything beyond the half,
    // as in 1.23451 at three decimals, rounds up.
    const struct
    {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.5, 0, 2},        {3.5, 0, 4},         {-2.5, 0, -2},       {0.5, 0, 0},
        {0.125, 2, 0.12},   {0.135, 2, 0.14},    {2.675, 2, 2.68},    {2.665, 2, 2.66},
        {1.23451, 3, 1.235}, {1.2346, 3, 1.235}, {9.995, 2, 10},      {-0.4, 0, 0},
        {1234.5678, 2, 1234.57}, {0.1 + 0.2, 1, 0.3}, {7, 2, 7},
    };
    // Compared without tolerance, so the result has to be the very double that the expected
    // decimal literal gives.
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected)
            << c.value << " at " << c.decimals;
    // Negative zero equals zero in the comparison above, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4, 0)));
}

} // namespace
