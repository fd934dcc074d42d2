/*
 * Checks the small helpers for files, downloads, text, Czech wording, numbers, dates and code
 * pages, most of them through tables of input and expected result. Most are plain functions of
 * their arguments. Two groups work on shared state: SplitFields writes into the global SplitParts,
 * and the choices by job type read Globals.Job.CurrentJobType, so their tests set that state
 * before each call. The tables are mainly about the edges: empty input, too long or negative
 * values, and limits built into a helper.
 */
#include "core/AppGlobals.h"
#include "core/TextHelpers.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class TextHelpersTest : public TessoraTest
{
};

std::string text(const QString &value)
{
    return value.toStdString();
}

// One row of a table of text-to-text cases for a named helper.
struct TextCase
{
    const char *helper;
    // Held as a function so that the helper runs inside expectAll, next to its comparison and
    // label.
    std::function<QString()> call;
    QString expected;
};

void expectAll(const std::vector<TextCase> &cases)
{
    // A failed case does not stop the loop, so one run reports every wrong row of the table.
    for (const auto &c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.helper;
}

// ---- Folders and files ----

TEST_F(TextHelpersTest, EnsureFolderForCreatesTheFoldersAndReturnsThePath)
{
    // The last part of the path is taken as a file name: a, b and c become folders, soubor.xw does
    // not.
    const QString path = dataPath(u"a/b/c/soubor.xw"_s);
    EXPECT_EQ(EnsureFolderFor(path), path);
    EXPECT_TRUE(QFileInfo(dataPath(u"a/b/c"_s)).isDir());
    EXPECT_FALSE(QFileInfo::exists(path)) << "only the folders are made";
    // An existing folder is no error.
    EXPECT_EQ(EnsureFolderFor(path), path);
}

TEST_F(TextHelpersTest, ReadFileTextGivesTheBytesAsStored)
{
    // The length is given because of the zero byte in the middle; without it the array would end
    // after the line break. The text comes back as raw bytes, with no decoding and no change to
    // the line break.
    const QByteArray bytes("P\xF8\xEDli\x9A\r\n\x00\x01 konec", 16);
    writeFile(dataPath(u"t.txt"_s), bytes);
    EXPECT_EQ(ReadFileText(dataPath(u"t.txt"_s)), bytes);
    writeFile(dataPath(u"empty.txt"_s), {});
    // An empty file is a normal result, unlike the missing one in the next test.
    EXPECT_TRUE(ReadFileText(dataPath(u"empty.txt"_s)).isEmpty());
}

TEST_F(TextHelpersTest, ReadFileTextOfAMissingOrUnreadableFileNamesTheFile)
{
    // A folder stands in for a file that exists but cannot be read; it has to fail in the same way
    // as a missing one.
    ASSERT_TRUE(QDir(dataDir()).mkpath(u"slozka"_s));
    for (const QString &path : {dataPath(u"chybi.txt"_s), dataPath(u"slozka"_s)}) {
        try {
            ReadFileText(path);
            ADD_FAILURE() << "no error for " << text(path);
        } catch (const TessoraError &error) {
            EXPECT_TRUE(error.message().contains(path)) << text(error.message());
            EXPECT_TRUE(error.message().startsWith(u"Soubor "_s)) << text(error.message());
        }
    }
}

TEST_F(TextHelpersTest, DownloadToFileFromAClosedPortGivesTheNegativeErrorAndNoFile)
{
    quint16 port = 0;
    {
        QTcpServer server;
        // With no port given the system picks a free one. Closing the server at the end of the
        // block leaves a port number that was just free and now refuses connections.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    } // closed again: nothing listens there now
    // The folder does not exist yet, so the last check can show that it was made although the
    // download failed.
    const QString target = dataPath(u"stazeno/soubor.zip"_s);
    const QString result = DownloadToFile(u"http://127.0.0.1:%1/soubor.zip"_s.arg(port), target);
    EXPECT_EQ(result, u"chyba -1"_s) << "connection refused is network error 1";
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(dataPath(u"stazeno"_s)).isDir()) << "the target's folder is made first";
}

TEST_F(TextHelpersTest, DownloadToFileRefusesWhatIsNotTheWeb)
{
    const QString local = dataPath(u"tajne.txt"_s);
    // The file exists and can be read, so a download that accepted file addresses would succeed
    // and leave a copy. Its absence shows that the address was refused, not that the source was
    // lacking.
    writeFile(local, "obsah");
    const QString target = dataPath(u"kopie.txt"_s);
    for (const QString &url : {u"file://"_s + local, u"ftp://127.0.0.1/x"_s, u"nesmysl"_s, QString()}) {
        EXPECT_EQ(DownloadToFile(url, target), u"chyba -301"_s) << text(url);
        EXPECT_FALSE(QFileInfo::exists(target)) << text(url);
    }
}

TEST_F(TextHelpersTest, PathAndFileNameHelpers)
{
    // RemoveTrailingBackslash also takes a forward slash, but one at most. SafeFileName turns each
    // forbidden character into an underscore and then makes one of every run, so "a::b" gives
    // "a_b"; underscores that were there before are joined too, as in "a___b_".
    expectAll({
        {"RemoveTrailingBackslash", [] { return RemoveTrailingBackslash(u"/data/Data/"_s); }, u"/data/Data"_s},
        {"RemoveTrailingBackslash one only", [] { return RemoveTrailingBackslash(u"a//"_s); }, u"a/"_s},
        {"RemoveTrailingBackslash none", [] { return RemoveTrailingBackslash(u"a/b"_s); }, u"a/b"_s},
        {"RemoveTrailingBackslash empty", [] { return RemoveTrailingBackslash({}); }, u""_s},
        {"SafeFileName slashes", [] { return SafeFileName(u"a/b\\c"_s); }, u"a_b_c"_s},
        {"SafeFileName double colon", [] { return SafeFileName(u"a::b"_s); }, u"a_b"_s},
        {"SafeFileName all nine", [] { return SafeFileName(u"x\\/:*?\"<>|y"_s); }, u"x_y"_s},
        {"SafeFileName own underscores", [] { return SafeFileName(u"a___b_"_s); }, u"a_b_"_s},
        {"SafeFileName Czech kept", [] { return SafeFileName(u"Revize č. 12/2024"_s); }, u"Revize č. 12_2024"_s},
    });
}

// ---- Trimming, filling and joining ----

TEST_F(TextHelpersTest, TrimmingTouchesOnlyBlanksAndTheNamedCharacters)
{
    // The tabs stand outermost, so the blanks next to them are not at the ends and trimming blanks
    // changes nothing.
    const QString mixed = u"\t  a b  \t"_s;
    // A blank here means the space character alone: tabs are kept. Some results are easy to get
    // wrong: "000" loses all its zeros and becomes empty, not "0"; StripFirstAndLast empties a
    // text of two characters but returns a single character as it is.
    expectAll({
        {"RemoveSpaces", [] { return RemoveSpaces(u" a b\tc "_s); }, u"ab\tc"_s},
        {"TrimLeadingSpaces", [&] { return TrimLeadingSpaces(u"  a b  "_s); }, u"a b  "_s},
        {"TrimTrailingSpaces", [&] { return TrimTrailingSpaces(u"  a b  "_s); }, u"  a b"_s},
        {"TrimBothSpaces", [&] { return TrimBothSpaces(u"  a b  "_s); }, u"a b"_s},
        {"TrimBothSpaces keeps tabs", [&] { return TrimBothSpaces(mixed); }, mixed},
        {"TrimBothSpaces all blanks", [] { return TrimBothSpaces(u"   "_s); }, u""_s},
        {"TrimLeadingZeros", [] { return TrimLeadingZeros(u"000120"_s); }, u"120"_s},
        {"TrimLeadingZeros only zeros", [] { return TrimLeadingZeros(u"000"_s); }, u""_s},
        {"TrimTrailingLineBreaks", [] { return TrimTrailingLineBreaks(u"a\r\nb\r\n\n\r"_s); }, u"a\r\nb"_s},
        {"TrimTrailingLineBreaks blank kept", [] { return TrimTrailingLineBreaks(u"a \n"_s); }, u"a "_s},
        {"StripFirstAndLast", [] { return StripFirstAndLast(u"\"abc\""_s); }, u"abc"_s},
        {"StripFirstAndLast two", [] { return StripFirstAndLast(u"ab"_s); }, u""_s},
        {"StripFirstAndLast one", [] { return StripFirstAndLast(u"a"_s); }, u"a"_s},
        {"StripFirstAndLast empty", [] { return StripFirstAndLast({}); }, u""_s},
        {"DeleteFirstChar", [] { return DeleteFirstChar(u">  odsazeno"_s); }, u"  odsazeno"_s},
        {"DeleteFirstChar empty", [] { return DeleteFirstChar({}); }, u""_s},
    });
}

// The helpers differ in which end they keep when the text is too long. PadRight and PadLeft keep
// the first characters, so "abcd" cut to 3 gives "abc"; AlignRight and the two number helpers keep
// the last ones, so 123 in two places gives "23" and loses its hundreds.
TEST_F(TextHelpersTest, PaddingAndAlignment)
{
    // ZeroPadNumber does not count the sign: -5 in three places gives "-005", four characters,
    // while SpacePadNumber counts it, so -5 in four places gives two blanks and "-5". The filling
    // has a limit as well: at most 20 zeros or 46 blanks, so AlignRight to 60 returns only 47
    // characters for "x". The smallest qint64 is there because its absolute value does not fit the
    // type.
    expectAll({
        {"PadRight fills", [] { return PadRight(u'.', 5, u"ab"_s); }, u"ab..."_s},
        {"PadRight cuts", [] { return PadRight(u'.', 2, u"abcd"_s); }, u"ab"_s},
        {"PadRight zero length", [] { return PadRight(u'.', 0, u"abcd"_s); }, u""_s},
        {"PadRight negative length", [] { return PadRight(u'.', -3, u"abcd"_s); }, u""_s},
        {"PadLeft fills", [] { return PadLeft(u' ', 5, u"ab"_s); }, u"   ab"_s},
        {"PadLeft keeps the first characters", [] { return PadLeft(u' ', 3, u"abcd"_s); }, u"abc"_s},
        {"ZeroPadNumber", [] { return ZeroPadNumber(3, 7); }, u"007"_s},
        {"ZeroPadNumber keeps last digits", [] { return ZeroPadNumber(2, 123); }, u"23"_s},
        {"ZeroPadNumber exact", [] { return ZeroPadNumber(4, 1234); }, u"1234"_s},
        {"ZeroPadNumber zero", [] { return ZeroPadNumber(5, 0); }, u"00000"_s},
        {"ZeroPadNumber at most 20 zeros", [] { return ZeroPadNumber(30, 5); }, QString(20, u'0') + u'5'},
        {"ZeroPadNumber no digits", [] { return ZeroPadNumber(0, 5); }, u""_s},
        {"ZeroPadNumber negative", [] { return ZeroPadNumber(3, -5); }, u"-005"_s},
        {"ZeroPadNumber smallest", [] { return ZeroPadNumber(19, std::numeric_limits<qint64>::min()); },
         u"-9223372036854775808"_s},
        {"SpacePadNumber", [] { return SpacePadNumber(3, 7); }, u"  7"_s},
        {"SpacePadNumber longer", [] { return SpacePadNumber(3, 12345); }, u"345"_s},
        {"SpacePadNumber negative", [] { return SpacePadNumber(4, -5); }, u"  -5"_s},
        {"AlignRight", [] { return AlignRight(5, u"ab"_s); }, u"   ab"_s},
        {"AlignRight keeps the last characters", [] { return AlignRight(8, u"DALŠÍ MĚŘENÍ"_s); }, u"Í MĚŘENÍ"_s},
        {"AlignRight at most 46 blanks", [] { return AlignRight(60, u"x"_s); }, QString(46, u' ') + u'x'},
    });
}

TEST_F(TextHelpersTest, SmallTextChoices)
{
    // LastFourIfLonger compares with the given limit but keeps four: with limit 5, six characters
    // shrink to four while five stay five. AddDotAfterVos leaves a text alone if it is too short,
    // and nine characters are. JoinIfNotBlank returns nothing at all when the first part is blank,
    // not the second part by itself.
    expectAll({
        {"LastFourIfLonger longer", [] { return LastFourIfLonger(u"123456"_s, 5); }, u"3456"_s},
        {"LastFourIfLonger equal", [] { return LastFourIfLonger(u"12345"_s, 5); }, u"12345"_s},
        {"AddDotAfterVos", [] { return AddDotAfterVos(u"Elektro v.o.s"_s); }, u"Elektro v.o.s."_s},
        {"AddDotAfterVos short", [] { return AddDotAfterVos(u"Abc v.o.s"_s); }, u"Abc v.o.s"_s},
        {"AddDotAfterVos has dot", [] { return AddDotAfterVos(u"Elektro v.o.s."_s); }, u"Elektro v.o.s."_s},
        {"AddDotAfterVos other", [] { return AddDotAfterVos(u"Elektro s.r.o"_s); }, u"Elektro s.r.o"_s},
        {"JoinIfNotBlank", [] { return JoinIfNotBlank(u"Ing."_s, u"Novák"_s); }, u"Ing. Novák"_s},
        {"JoinIfNotBlank blank", [] { return JoinIfNotBlank(u"   "_s, u"Novák"_s); }, u""_s},
        {"JoinIfNotBlank empty", [] { return JoinIfNotBlank({}, u"Novák"_s); }, u""_s},
        {"BoolText true", [] { return BoolText(true); }, u"true"_s},
        {"BoolText false", [] { return BoolText(false); }, u"false"_s},
    });
}

// ---- Search, replace and split ----

TEST_F(TextHelpersTest, ReplaceHelpers)
{
    // After a replacement the search starts over, so "aaab" with "ab" to "b" goes through "aab"
    // and "ab" to "b", and five dots shrink to one. That would never end for a new text that holds
    // the old one, such as ";" to ";;", so then each place is replaced just once.
    // ReplaceTextNoCase follows the same rules without regard to case, and leaves the text as it
    // is when old and new differ in case only. An empty old text changes nothing.
    expectAll({
        { "ReplaceChar", [] { return ReplaceChar(u"1.234.5"_s, u'.', u','); }, u"1,234,5"_s },
        { "ReplaceText", [] { return ReplaceText(u"a-b-c"_s, u"-"_s, u" - "_s); }, u"a - b - c"_s },
        { "ReplaceText case-sensitive", [] { return ReplaceText(u"Ab ab"_s, u"ab"_s, u"x"_s); }, u"Ab x"_s },
        { "ReplaceText to nothing", [] { return ReplaceText(u"a\r\nb\r\n"_s, u"\r\n"_s, {}); }, u"ab"_s },
        { "ReplaceText empty old", [] { return ReplaceText(u"abc"_s, {}, u"x"_s); }, u"abc"_s },
        // A new text that holds the old one is put in once, not searched again.
        { "ReplaceText new holds old", [] { return ReplaceText(u"a;b"_s, u";"_s, u";;"_s); }, u"a;;b"_s },
        { "ReplaceText at the ends", [] { return ReplaceText(u"xaxbx"_s, u"x"_s, u"yy"_s); }, u"yyayybyy"_s },
        { "ReplaceTextNoCase", [] { return ReplaceTextNoCase(u"Datum: DATUM datum."_s, u"datum"_s, u"1.2."_s); },
            u"1.2.: 1.2. 1.2.."_s },
        { "ReplaceTextNoCase Czech letters", [] { return ReplaceTextNoCase(u"ČÁST část"_s, u"část"_s, u"díl"_s); },
            u"díl díl"_s },
        { "ReplaceTextNoCase rest keeps case", [] { return ReplaceTextNoCase(u"AxB"_s, u"x"_s, u"-"_s); }, u"A-B"_s },
        { "ReplaceTextNoCase equal ignoring case",
            [] { return ReplaceTextNoCase(u"Revize revize"_s, u"revize"_s, u"REVIZE"_s); }, u"Revize revize"_s },
        { "ReplaceTextNoCase new holds old", [] { return ReplaceTextNoCase(u"AbAB"_s, u"ab"_s, u"xab"_s); },
            u"xabxab"_s },
        // After each replacement the search starts again: what a replacement makes is replaced too.
        { "ReplaceText searches again", [] { return ReplaceText(u"a    b"_s, u"  "_s, u" "_s); }, u"a b"_s },
        { "ReplaceText searches again across", [] { return ReplaceText(u"aaab"_s, u"ab"_s, u"b"_s); }, u"b"_s },
        { "ReplaceText dots", [] { return ReplaceText(u"konec....."_s, u".."_s, u"."_s); }, u"konec."_s },
        { "ReplaceTextNoCase searches again", [] { return ReplaceTextNoCase(u"A  \t  B"_s, u"  "_s, u" "_s); },
            u"A \t B"_s },
        { "ReplaceTextNoCase searches again in any case", [] { return ReplaceTextNoCase(u"XXxY"_s, u"xy"_s, u"y"_s); },
            u"y"_s },
    });
}

TEST_F(TextHelpersTest, LastPosIsOneBased)
{
    // Positions count from 1, and 0 means not found, also for an empty part or an empty text. "ab"
    // in "abab" gives 3, the start of its last occurrence.
    const struct
    {
        QString part;
        QString text;
        int expected;
    } cases[] = {
        {u"\\"_s, u"a\\b\\c"_s, 4}, {u"ab"_s, u"abab"_s, 3}, {u"x"_s, u"abc"_s, 0},
        {u"a"_s, u""_s, 0},         {u""_s, u"abc"_s, 0},    {u"a"_s, u"a"_s, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LastPos(c.part, c.text), c.expected) << text(c.part) << " in " << text(c.text);
}

TEST_F(TextHelpersTest, SplitFieldsFillsTheTenPartsAndClearsTheRest)
{
    using Parts = std::vector<QString>;
    // A part counts only if a separator follows it: "a;b" fills part 1 with a and drops the b.
    // Parts beyond the tenth are dropped too, and an empty separator finds no parts.
    const struct
    {
        QString text;
        QString separator;
        Parts expected; // parts 1, 2, ...; the rest must be empty
    } cases[] = {
        {u"a;b;c;"_s, u";"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"a;b"_s, u";"_s, {u"a"_s}},
        {u";;x;"_s, u";"_s, {u""_s, u""_s, u"x"_s}},
        {u"bez oddělovače"_s, u";"_s, {}},
        {u"řádek 1\r\nřádek 2\r\n"_s, u"\r\n"_s, {u"řádek 1"_s, u"řádek 2"_s}},
        {u"1;2;3;4;5;6;7;8;9;10;11;12;"_s, u";"_s,
         {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s}},
        {u"a;b;"_s, u""_s, {}},
        // Beyond the 255th character all the same.
        {QString(300, u'x') + u";y;"_s, u";"_s, {QString(300, u'x'), u"y"_s}},
    };
    for (const auto &c : cases) {
        // SplitParts is global and keeps its content between calls. Filling it with a marker first
        // shows whether a call clears the parts it does not use.
        SplitParts.fill(u"stale"_s);
        SplitFields(c.text, c.separator);
        // Parts are numbered from 1; element 0 carries none and must be empty after each call.
        EXPECT_TRUE(SplitParts[0].isEmpty());
        for (std::size_t k = 1; k < SplitParts.size(); ++k) {
            const QString expected = k <= c.expected.size() ? c.expected[k - 1] : QString();
            EXPECT_EQ(SplitParts[k], expected) << text(c.text) << " part " << k;
        }
    }
}

TEST_F(TextHelpersTest, SplitBracketSuffix)
{
    // The closing bracket has to come after the opening one: "]x[" is not a match, while in "a ] b
    // [ c ] d" the early one is skipped. Head and inner lose their outer blanks, and what follows
    // the closing bracket is dropped. Without a match the head is the whole text and the inner
    // part is empty.
    const struct
    {
        QString text;
        bool found;
        QString head;
        QString inner;
    } cases[] = {
        {u"Jistič [ 16 A ]"_s, true, u"Jistič"_s, u"16 A"_s},
        {u"Jistič ]x["_s, false, u"Jistič ]x["_s, u""_s},
        {u"Jistič [16 A"_s, false, u"Jistič [16 A"_s, u""_s},
        {u"Jistič"_s, false, u"Jistič"_s, u""_s},
        {u"[]"_s, true, u""_s, u""_s},
        {u"a ] b [ c ] d"_s, true, u"a ] b"_s, u"c"_s},
    };
    for (const auto &c : cases) {
        // Both outputs start with a marker, which proves that they are written even when the
        // result is false.
        QString head = u"stale"_s;
        QString inner = u"stale"_s;
        EXPECT_EQ(SplitBracketSuffix(c.text, head, inner), c.found) << text(c.text);
        EXPECT_EQ(head, c.head) << text(c.text);
        EXPECT_EQ(inner, c.inner) << text(c.text);
    }
}

// ---- Czech words ----

TEST_F(TextHelpersTest, NumberInWords)
{
    // The number is read in groups of three digits, and the noun goes by the whole group: 1, 2 to
    // 4, or more. So 2000 has "tisíce" but 22000 "tisíc", although both groups end in 2. One and
    // two also agree in gender: "jeden" and "dva" before thousands and millions, "jedna" and "dvě"
    // before milliards and at the end. Words reach up to 999999999999. The smallest qint64 is last
    // because its absolute value does not fit a qint64, so plain negation would overflow.
    const struct
    {
        qint64 number;
        QString expected;
    } cases[] = {
        {0, u"nula"_s},
        {1, u"jedna"_s},
        {2, u"dvě"_s},
        {12, u"dvanáct"_s},
        {20, u"dvacet"_s},
        {22, u"dvacetdvě"_s},
        {101, u"jednostojedna"_s},
        {999, u"devětsetdevadesátdevět"_s},
        {1000, u"jedentisíc"_s},
        {1234, u"jedentisícdvěstětřicetčtyři"_s},
        {2000, u"dvatisíce"_s},
        {4000, u"čtyřitisíce"_s},
        {5021, u"pěttisícdvacetjedna"_s},
        {22000, u"dvacetdvatisíc"_s},
        {100000, u"jednostotisíc"_s},
        {999999, u"devětsetdevadesátdevěttisícdevětsetdevadesátdevět"_s},
        {1000000, u"jedenmilion"_s},
        {1000001, u"jedenmilionjedna"_s},
        {2000000, u"dvamiliony"_s},
        {4500000, u"čtyřimilionypětsettisíc"_s},
        {5000000, u"pětmilionů"_s},
        {21000000, u"dvacetjedenmilionů"_s},
        {1234567, u"jedenmiliondvěstětřicetčtyřitisícpětsetšedesátsedm"_s},
        {1000000000, u"jednamiliarda"_s},
        {2000000000, u"dvěmiliardy"_s},
        {5000000002, u"pětmiliarddvě"_s},
        {999999999999, u"devětsetdevadesátdevětmiliarddevětsetdevadesátdevětmilionů"
                       u"devětsetdevadesátdevěttisícdevětsetdevadesátdevět"_s},
        // Outside the words: the absolute value, then plain digits.
        {-22, u"dvacetdvě"_s},
        {1000000000000, u"1000000000000"_s},
        {std::numeric_limits<qint64>::min(), u"9223372036854775808"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberInWords(c.number), c.expected) << c.number;
}

TEST_F(TextHelpersTest, PluralsAndDays)
{
    // The word passed in picks the set of forms and is not just appended. SheetsText knows "listů"
    // alone and gives no word for another, so 3 with "stran" leaves "3 " with the blank;
    // MachinesText keeps an unknown word as it came. The forms change at 1, at 2 to 4 and from 5
    // on, with 0 treated like 5.
    expectAll({
        {"SheetsText 1", [] { return SheetsText(1, u"listů"_s, false); }, u"list"_s},
        {"SheetsText 3 with number", [] { return SheetsText(3, u"listů"_s, true); }, u"3 listy"_s},
        {"SheetsText 4", [] { return SheetsText(4, u"listů"_s, false); }, u"listy"_s},
        {"SheetsText 5", [] { return SheetsText(5, u"listů"_s, false); }, u"listů"_s},
        {"SheetsText 0", [] { return SheetsText(0, u"listů"_s, true); }, u"0 listů"_s},
        {"SheetsText other word", [] { return SheetsText(3, u"stran"_s, true); }, u"3 "_s},
        {"SheetsText other word bare", [] { return SheetsText(3, u"stran"_s, false); }, u""_s},
        {"MachinesText 1", [] { return MachinesText(1, u"stroj"_s); }, u"1 stroj"_s},
        {"MachinesText 2", [] { return MachinesText(2, u"stroj"_s); }, u"2 stroje"_s},
        {"MachinesText 12", [] { return MachinesText(12, u"stroj"_s); }, u"12 strojů"_s},
        {"MachinesText other word", [] { return MachinesText(2, u"kusů"_s); }, u"2 kusů"_s},
        {"DaysAgoText 0", [] { return DaysAgoText(0); }, u"dnes"_s},
        {"DaysAgoText 1", [] { return DaysAgoText(1); }, u"včera"_s},
        {"DaysAgoText 5", [] { return DaysAgoText(5); }, u"5 dny"_s},
    });
}

TEST_F(TextHelpersTest, MonthToGenitiveTurnsEveryMonth)
{
    // Listed by month, January first, hence the index month - 1 below.
    const QString genitive[] = {u"ledna"_s,    u"února"_s, u"března"_s, u"dubna"_s,     u"května"_s,
                                u"června"_s,   u"července"_s, u"srpna"_s, u"září"_s,    u"října"_s,
                                u"listopadu"_s, u"prosince"_s};
    // FormatDateTime writes the basic form, "1. leden 2024", which has to become "1. ledna 2024".
    // Going through all months also covers červen and červenec: the first name is the start of the
    // second, so a careless replacement would turn July into "červnaec".
    for (int month = 1; month <= 12; ++month) {
        const double day = DayNumber(QDate(2024, month, 1));
        EXPECT_EQ(MonthToGenitive(FormatDateTime(u"d. mmmm yyyy"_s, day)), u"1. "_s + genitive[month - 1] + u" 2024"_s)
            << month;
    }
    EXPECT_EQ(MonthToGenitive(u"5. červen 2024"_s), u"5. června 2024"_s);
    EXPECT_EQ(MonthToGenitive(u"bez měsíce"_s), u"bez měsíce"_s);
    // Only the first occurrence of each name.
    EXPECT_EQ(MonthToGenitive(u"leden leden"_s), u"ledna leden"_s);
    // The month starts beyond the 255th character and still has to be found.
    EXPECT_EQ(MonthToGenitive(QString(300, u' ') + u"1. říjen"_s), QString(300, u' ') + u"1. října"_s);
}

// ---- Numbers and dates ----

TEST_F(TextHelpersTest, DecimalSeparators)
{
    // The decimal separator here is a comma, so "2.5" is no number until FixDecimalSeparator has
    // changed its dot.
    EXPECT_TRUE(IsFloatText(u"2,5"_s));
    EXPECT_TRUE(IsFloatText(u"-10"_s));
    EXPECT_FALSE(IsFloatText(u"2.5"_s));
    EXPECT_FALSE(IsFloatText(u""_s));
    EXPECT_FALSE(IsFloatText(u"abc"_s));
    EXPECT_EQ(FixDecimalSeparator(u"2.5"_s), u"2,5"_s);
    // Only the first dot is changed, so a text with two does not become a number by it.
    EXPECT_EQ(FixDecimalSeparator(u"1.2.3"_s), u"1,2.3"_s);
    EXPECT_EQ(FixDecimalSeparator(u"7"_s), u"7"_s);
}

TEST_F(TextHelpersTest, DateFromYymmdd)
{
    EXPECT_EQ(DateFromYymmdd(u"240229"_s), DayNumber(QDate(2024, 2, 29)));
    // Two-digit years belong to 2000 to 2099 throughout, so 99 is 2099 and not 1999.
    EXPECT_EQ(DateFromYymmdd(u"991231"_s), DayNumber(QDate(2099, 12, 31)));
    EXPECT_EQ(DateFromYymmdd(u"000101"_s), DayNumber(QDate(2000, 1, 1)));
    // Six digits are required and they must form a real date: 2023 has no 29 February, and there
    // is no month 13 or day 0. Five or seven digits fail, as do a blank, sign or letter in place
    // of a digit. The last text has six full-width digits, which Unicode counts as digits but
    // which are not the plain 0 to 9 wanted here.
    for (const QString &bad : {u"230229"_s, u"241301"_s, u"240100"_s, u"24011"_s, u"2401011"_s, u" 40101"_s,
                               u"2401a1"_s, u"+40101"_s, u""_s, u"２４０１０１"_s}) {
        EXPECT_THROW(DateFromYymmdd(bad), ConvertError) << text(bad);
    }
}

TEST_F(TextHelpersTest, AddMonths)
{
    // The day is kept if the target month has it and otherwise cut to that month's last day: 31
    // January plus 1 month gives 29 February in 2024 and 28 February in 2023. Years carry over in
    // both directions: 25 months from December 2024 lead to January 2027, and 13 months back from
    // January 2024 to December 2022.
    const struct
    {
        int months;
        QDate from;
        QDate expected;
    } cases[] = {
        {12, {2024, 2, 29}, {2025, 2, 28}}, {1, {2024, 1, 31}, {2024, 2, 29}},  {1, {2023, 1, 31}, {2023, 2, 28}},
        {0, {2024, 5, 17}, {2024, 5, 17}},  {11, {2024, 3, 31}, {2025, 2, 28}}, {25, {2024, 12, 15}, {2027, 1, 15}},
        {36, {2024, 7, 31}, {2027, 7, 31}}, {-1, {2024, 3, 31}, {2024, 2, 29}}, {-13, {2024, 1, 10}, {2022, 12, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddMonths(c.months, DayNumber(c.from)), DayNumber(c.expected))
            << c.months << " months after " << text(c.from.toString(Qt::ISODate));
    // The time of day is dropped; what is no date stays as it was.
    EXPECT_EQ(AddMonths(1, DayNumber(QDate(2024, 1, 5)) + 0.75), DayNumber(QDate(2024, 2, 5)));
    // NaN is not equal even to itself, so it needs isnan rather than a comparison.
    EXPECT_TRUE(std::isnan(AddMonths(1, std::nan(""))));
}

TEST_F(TextHelpersTest, WaitProcessingRunsEventsForTheTime)
{
    bool fired = false;
    // Fires only if the event loop runs during the wait; a plain sleep would last as long but
    // leave the flag false. The 10 ms lie well within the 60 ms wait.
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    WaitProcessing(60);
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_TRUE(fired);
    clock.restart();
    WaitProcessing(-5);
    // Generous for a loaded machine: the fault it guards against is a wait without end.
    EXPECT_LT(clock.elapsed(), 1000) << "a negative time does not wait for ever";
}

// ---- Code page ----

TEST_F(TextHelpersTest, KamenickyToCp1250)
{
    // An escape byte and a letter make one style mark: E and F both give 0x02, G and H both give
    // 0x15, since the same mark switches a style on and off. An escape before another letter or at
    // the end is kept as it is. After two escapes and an E the first is kept and the second makes
    // the mark. The literals are split because E and F would be read as further digits of \x1B.
    const struct
    {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"Revize", u"Revize"_s},
        {"\x80\x87\x9B\xA8\xA0\xB8", u"ČčŠšá+"_s},
        {"\x1B" "Etu\x1B" "F \x1B" "Gpod\x1B" "H", u"\x02tu\x02 \x15pod\x15"_s},
        {"\x1B" "X\x1B", u"\x1BX\x1B"_s},
        {"\x1B\x1B" "E", u"\x1B\x02"_s},
        {QByteArray(300, 'a') + "\x1B" "E", QString(300, u'a') + QChar(0x02)},
    };
    // The input is shown in hex because it holds bytes that are not readable text.
    for (const auto &c : cases)
        EXPECT_EQ(KamenickyToCp1250(c.bytes), c.expected) << c.bytes.toHex().toStdString();
}

// ---- Choices by the current job type ----

TEST_F(TextHelpersTest, ChoicesByTheCurrentJobType)
{
    const struct
    {
        QString type;
        QString pick;
        // The call passes 1, 2, 3 and 4, so this number tells which argument was chosen: 1 for P,
        // 2 for N, O and U, 3 for T and 4 for V. For other types the result is 0.
        double outline;
        QString sections[3];
    } cases[] = {
        {u"S"_s, u"text"_s, 0, {u"Technické specifikace:"_s, u"Technické specifikace:"_s,
                                 u"Popis zařízení, připojení, poznámky:"_s}},
        {u"T"_s, u"text"_s, 3, {u"Základní údaje:"_s, u"Technické parametry transformátoru:"_s, u"Poznámky:"_s}},
        {u"U"_s, u"jiný"_s, 2, {u"Základní údaje:"_s, u"Poznámky:"_s, u"Popis:"_s}},
        {u"O"_s, u"jiný"_s, 2, {u"Základní údaje:"_s, u"Prostory:"_s, u"Projektová dokumentace:"_s}},
        {u"N"_s, u"jiný"_s, 2, {u"Základní údaje:"_s, u"Prostory:"_s, u"Popis:"_s}},
        {u"P"_s, u"jiný"_s, 1, {u"Základní údaje:"_s, u"Prostory:"_s, u"Poznámky:"_s}},
        {u"V"_s, u"text"_s, 4, {u"Základní údaje:"_s, u"Prostory:"_s, u"Poznámky:"_s}},
        {u"X"_s, u"text"_s, 0, {u"Základní údaje:"_s, u"Prostory:"_s, u"Poznámky:"_s}},
        {u"NO"_s, u"text"_s, 0, {u"Základní údaje:"_s, u"Prostory:"_s, u"Poznámky:"_s}},
        {u""_s, u"text"_s, 0, {u"Základní údaje:"_s, u"Prostory:"_s, u"Poznámky:"_s}},
    };
    for (const auto &c : cases) {
        // The three helpers take no job type but read it from here, so it has to be set before
        // they are called. The type is compared as a whole: "NO" is made of two letters that count
        // singly, yet it gets the choices of an unknown type.
        Globals.Job.CurrentJobType = c.type;
        EXPECT_EQ(PickForTypesNOPU(u"text"_s, u"jiný"_s), c.pick) << text(c.type);
        EXPECT_EQ(PickForOutlineType(1, 2, 3, 4), c.outline) << text(c.type);
        for (int section = 1; section <= 3; ++section)
            EXPECT_EQ(TitleSectionCaption(section), c.sections[section - 1]) << text(c.type) << " " << section;
        // Section numbers run from 1 to 3. Outside them just the colon is left, whatever the job
        // type.
        EXPECT_EQ(TitleSectionCaption(0), u":"_s);
        EXPECT_EQ(TitleSectionCaption(4), u":"_s);
    }
}

TEST_F(TextHelpersTest, ApplianceGroups)
{
    const struct
    {
        QString code;
        QString label;
    } roundTrips[] = {{u"1"_s, u"B1"_s}, {u"2"_s, u"B2"_s}, {u"3"_s, u"B3"_s}, {u"4"_s, u"B4"_s}};
    // Both directions are checked on the same pairs, so the two functions stay each other's
    // inverse for codes 1 to 4.
    for (const auto &c : roundTrips) {
        EXPECT_EQ(GroupCodeToLabel(c.code), c.label);
        EXPECT_EQ(GroupLabelToCode(c.label), c.code);
    }
    // What is no known code or label comes back unchanged and not empty. The match is exact: "b1"
    // fails by its case, "B12" and "11" by their length, and "B5" because the groups end at 4.
    for (const QString &other : {u"5"_s, u"0"_s, u"11"_s, u""_s, u"B5"_s, u"b1"_s, u"B"_s, u"B12"_s}) {
        EXPECT_EQ(GroupCodeToLabel(other), other) << text(other);
        EXPECT_EQ(GroupLabelToCode(other), other) << text(other);
    }
}

} // namespace
