/*
 * Converts and formats text, numbers and dates for Czech output, and reads, writes and downloads
 * the files that hold such text. Small private helpers carry the shared rules: one aligns, one
 * replaces, one builds number words in groups of three digits, one tests the current job type.
 * SplitFields leaves its parts in the shared SplitParts, which the next call overwrites, while
 * FixDecimalSeparator and the choices by job type depend on what Globals holds at the moment of
 * the call. Reading a file and parsing a date report failure by throwing, whereas a download
 * returns its outcome as text.
 */
#include "core/TextHelpers.h"

#include "core/AppGlobals.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/FileLimits.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"
#include "platform/WebPost.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

// Filled by SplitFields from index 1; slot 0 is only ever cleared there, so ten parts fit. Copy
// what is needed before the next split.
std::array<QString, 11> SplitParts;

namespace {

// Right-aligns the text in `width` characters, adding at most `maxFill` fill characters; a longer
// text keeps its last `width` characters.
QString alignRightIn(const QString &text, int width, QChar fill, int maxFill)
{
    // QString::right returns the whole text for a negative count, so such a width has to be caught
    // here.
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.right(width);
    // The cap wins over the width: 4 characters aligned to 60 with a cap of 46 give 50 characters,
    // not 60.
    const qsizetype missing = std::min<qsizetype>(width - text.size(), maxFill);
    return QString(missing, fill) + text;
}

// Only the plain space counts; tabs, line breaks and no-break spaces stop the trimming functions.
bool isBlank(QChar c)
{
    return c == u' ';
}

// ---- Czech number words ----

constexpr QStringView UnitWords[] = {u"",      u"jeden",    u"dva",      u"tři",      u"čtyři",
                                     u"pět",   u"šest",     u"sedm",     u"osm",      u"devět",
                                     u"deset", u"jedenáct", u"dvanáct",  u"třináct",  u"čtrnáct",
                                     u"patnáct", u"šestnáct", u"sedmnáct", u"osmnáct", u"devatenáct"};
// Indexes 0 and 1 stay empty because groupWords takes everything below 20 from UnitWords.
constexpr QStringView TensWords[] = {u"",       u"",        u"dvacet",    u"třicet",   u"čtyřicet",
                                     u"padesát", u"šedesát", u"sedmdesát", u"osmdesát", u"devadesát"};
constexpr QStringView HundredsWords[] = {u"",        u"jednosto", u"dvěstě",  u"třista",  u"čtyřista",
                                         u"pětset",  u"šestset",  u"sedmset", u"osmset",  u"devětset"};

// Units and milliards count in the feminine ("jedna koruna", "dvě miliardy"), thousands and
// millions in the masculine ("jeden tisíc", "dva miliony").
enum class Gender { Masculine, Feminine };

// The value must be 0 to 19, the size of UnitWords; 0 gives an empty text, so round tens need no
// special case.
QString unitWord(int value, Gender gender)
{
    if (gender == Gender::Feminine && value == 1)
        return u"jedna"_s;
    if (gender == Gender::Feminine && value == 2)
        return u"dvě"_s;
    return UnitWords[value].toString();
}

// A group of 1 to 999 in words; 0 gives nothing.
QString groupWords(int group, Gender gender)
{
    // The group must not exceed 999, or the index leaves the table. Below 100 the empty first
    // entry adds nothing.
    QString words = HundredsWords[group / 100].toString();
    const int rest = group % 100;
    // Numbers up to 19 have words of their own, and from 20 on the tens and the unit are joined:
    // 21 gives "dvacetjedna" in the feminine, 12 just "dvanáct".
    if (rest >= 20)
        words += TensWords[rest / 10].toString() + unitWord(rest % 10, gender);
    else if (rest > 0)
        words += unitWord(rest, gender);
    return words;
}

// The noun after a group: its form for 1, for 2 to 4 and for the rest.
struct GroupNoun
{
    QStringView one;
    QStringView twoToFour;
    QStringView many;
};

QString groupWithNoun(int group, Gender gender, const GroupNoun &noun)
{
    // An empty group drops its noun as well, so 2 000 001 has no "tisíc" in it.
    if (group == 0)
        return {};
    // The whole group decides the form, not its last digit: 3 takes twoToFour, but 22 and 103 take
    // many.
    const QStringView form = group == 1 ? noun.one : (group >= 2 && group <= 4 ? noun.twoToFour : noun.many);
    return groupWords(group, gender) + form.toString();
}

// ---- Month names ----

struct MonthPair
{
    QStringView nominative;
    QStringView genitive;
};

// Applied in this order. July needs no pair of its own: the June pair turns "červenec" into
// "červnaec", which the next pair mends to "července".
constexpr MonthPair GenitivePairs[] = {
    {u"leden", u"ledna"},       {u"únor", u"února"},         {u"březen", u"března"},
    {u"duben", u"dubna"},       {u"květen", u"května"},      {u"červen", u"června"},
    {u"červnaec", u"července"}, {u"srpen", u"srpna"},        {u"říjen", u"října"},
    {u"listopad", u"listopadu"}, {u"prosinec", u"prosince"},
};

// Case-sensitive, and only the first occurrence changes; a text without it comes back as it was.
QString replaceFirst(const QString &text, QStringView oldText, QStringView newText)
{
    const qsizetype at = text.indexOf(oldText);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, oldText.size(), newText.toString());
    return result;
}

// ---- Current job type ----

bool currentTypeIs(QStringView types)
{
    // The type must be exactly one letter. An empty or longer type matches no set, and an empty
    // set matches no type, which TitleSectionCaption relies on for its last row.
    const QString &type = Globals.Job.CurrentJobType;
    return type.size() == 1 && types.contains(type.at(0));
}

} // namespace

// ---- Folders and files --------------------------------------------------------------------------

QString EnsureFolderFor(const QString &path)
{
    // QFileInfo::path leaves off the last component, so the folders above the file are created but
    // not the file. The path is handed back so that the call can stand inside another expression.
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

// Throws TessoraError with the reader's message when the file cannot be read within the size limit
// for text files, so an empty result means an empty file.
QByteArray ReadFileText(const QString &file)
{
    QByteArray bytes;
    QString error;
    if (!ReadFileWithin(file, FileLimits::TextFile, &bytes, &error))
        throw TessoraError(error);
    return bytes;
}

QStringList ReadListFile(const QString &path)
{
    // Only a missing file is an empty list; anything else in its place is a file that cannot be read.
    if (!QFileInfo::exists(path))
        return {};
    const QString text = DecodeCp1250(ReadFileText(path));
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break and not as
    // two with an empty line between.
    QStringList lines = text.split(lineEnd);
    // A line end closes the last line and does not begin another, so one empty piece is dropped:
    // "a\r\n\r\n" gives "a" and one empty line.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line, the last included, gets its line end, which is what ReadListFile expects. A list
// with one empty line therefore reads back as one empty line, and an empty list as an empty one.
QByteArray ListFileBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return EncodeCp1250(text);
}

// Returns "ok", "chyba " with a negated code, or the downloader's own failure text when it gives
// no code. Callers compare the text, since nothing is thrown here.
QString DownloadToFile(const QString &url, const QString &target)
{
    const auto failure = [](int code) { return u"chyba "_s + QString::number(code); };
    EnsureFolderFor(target);
    // Only the web: a file: or other URL would copy whatever local resource it names.
    const WebDownload download = WebPost::download(QUrl(url, QUrl::StrictMode), target);
    if (download.ok)
        return u"ok"_s;
    // Tested before the error code, so a target that could not be written gives "chyba -1"
    // whatever the code holds.
    if (download.writeFailed)
        return failure(-1);
    // The error text is not used: it carries the URL, and a URL may carry a key.
    if (download.error != 0)
        return failure(-download.error);
    return download.failure;
}

QString RemoveTrailingBackslash(const QString &path)
{
    // It is a forward slash that is removed, and only one: "a/b//" becomes "a/b/", and a lone "/"
    // becomes empty.
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

QString SafeFileName(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // A forbidden character becomes an underscore, and runs of underscores shrink to one,
        // including those already in the text: "a__b" gives "a_b". Different texts can thus end in
        // the same name.
        const QChar out = FileNameForbiddenChars.contains(c) ? QChar(u'_') : c;
        if (out == u'_' && result.endsWith(u'_'))
            continue;
        result += out;
    }
    return result;
}

// ---- Trimming, filling and joining --------------------------------------------------------------

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString TrimLeadingSpaces(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text.at(start)))
        ++start;
    // For a text of spaces alone, start equals the size, which sliced accepts and answers with an
    // empty text.
    return text.sliced(start);
}

QString TrimTrailingSpaces(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    return text.first(end);
}

QString TrimBothSpaces(const QString &text)
{
    return TrimLeadingSpaces(TrimTrailingSpaces(text));
}

QString TrimLeadingZeros(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'0')
        ++start;
    return text.sliced(start);
}

// Removes any mix of "\r" and "\n" at the end; a space among them stops it.
QString TrimTrailingLineBreaks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == u'\r' || text.at(end - 1) == u'\n'))
        --end;
    return text.first(end);
}

QString StripFirstAndLast(const QString &text)
{
    // The two characters are not examined, so the caller must know that they are quotes or
    // brackets. A single character stays, and a pair alone gives an empty text.
    return text.size() < 2 ? text : text.sliced(1, text.size() - 2);
}

QString DeleteFirstChar(const QString &text)
{
    return text.isEmpty() ? text : text.sliced(1);
}

QString PadRight(QChar fill, int length, const QString &text)
{
    if (length <= 0)
        return {};
    return text.left(length).leftJustified(length, fill);
}

// A longer text keeps its first characters, unlike in AlignRight: "12345" in 3 gives "123" here
// and "345" there.
QString PadLeft(QChar fill, int length, const QString &text)
{
    if (length <= 0)
        return {};
    return text.left(length).rightJustified(length, fill);
}

// The sign is not counted in the digits, and a number that is too long keeps its last ones: 4
// digits of -7 give "-0007", 3 digits of 12345 give "345".
QString ZeroPadNumber(int digits, qint64 number)
{
    // Written straight into the result: lists of thousands of rows build their keys with it.
    constexpr int MaxFill = 20;
    char16_t magnitude[20];
    int length = 0;
    // Negating in the unsigned type keeps the lowest qint64 correct; its magnitude does not fit in
    // a signed one.
    quint64 rest = number < 0 ? 0 - quint64(number) : quint64(number);
    // The body runs at least once so that 0 yields the digit "0". Digits come out lowest first and
    // are stored from the end of the array backwards.
    do {
        magnitude[std::size(magnitude) - 1 - length++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    const int kept = std::clamp(digits, 0, length);
    const int fill = std::clamp(digits - length, 0, MaxFill);
    const int sign = number < 0 ? 1 : 0;
    // The length is exactly sign, fill and kept digits, because the characters start uninitialized
    // and the writes below must cover them all.
    QString text(sign + fill + kept, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if (sign)
        *out++ = u'-';
    out = std::fill_n(out, fill, u'0');
    std::copy_n(magnitude + std::size(magnitude) - kept, kept, out);
    return text;
}

// The minus sign counts in the width here, so -7 in 4 gives two spaces and "-7". A width too small
// cuts from the left, the sign first.
QString SpacePadNumber(int width, qint64 number)
{
    return alignRightIn(QString::number(number), width, u' ', 20);
}

QString AlignRight(int width, const QString &text)
{
    return alignRightIn(text, width, u' ', 46);
}

QString LastFourIfLonger(const QString &text, int length)
{
    // The length only decides whether to shorten; the result is four characters whatever it is.
    // With length 6, "20241234" gives "1234".
    return text.size() > length ? text.right(4) : text;
}

QString AddDotAfterVos(const QString &name)
{
    // A name that already ends in "v.o.s." does not match and gets no second dot. Names of up to
    // 10 characters are left alone, such as "ABC v.o.s" with 9.
    return name.size() > 10 && name.endsWith(u"v.o.s"_s) ? name + u'.' : name;
}

// Only the first text decides: when it is empty or all spaces, the second is dropped too.
QString JoinIfNotBlank(const QString &a, const QString &b)
{
    const bool blank = std::all_of(a.cbegin(), a.cend(), isBlank);
    return blank ? QString() : a + u' ' + b;
}

QString BoolText(bool flag)
{
    return flag ? u"true"_s : u"false"_s;
}

// ---- Search, replace and split ------------------------------------------------------------------

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar)
{
    QString result = text;
    result.replace(oldChar, newChar);
    return result;
}

namespace {

QString replaceAll(const QString &text, const QString &oldText, const QString &newText, Qt::CaseSensitivity cs)
{
    // An empty oldText would be found at every position and the loop below would never move on.
    // When case is ignored, texts that differ only in case count as equal, so nothing is replaced.
    if (text.isEmpty() || oldText.isEmpty() || QString::compare(oldText, newText, cs) == 0)
        return text;
    if (newText.contains(oldText, cs)) {
        // Searched again, the new text would be found in itself for ever: one pass from left to
        // right, each occurrence of the original text replaced once.
        QString result;
        // End of the last occurrence in the original text. Replacing "a" by "aa" in "aba" gives
        // "aabaa", since the search never looks at inserted text.
        qsizetype from = 0;
        for (qsizetype at = text.indexOf(oldText, 0, cs); at >= 0; at = text.indexOf(oldText, from, cs)) {
            result += QStringView(text).sliced(from, at - from);
            result += newText;
            from = at + oldText.size();
        }
        result += QStringView(text).sliced(from);
        return result;
    }
    // After each replacement the search starts again at the beginning, so an occurrence that a
    // replacement makes is replaced too ("a    b" with "  " by " " gives "a b"). The text before
    // the place just replaced held none, so the search may start just before that place. The
    // bound only keeps an odd pair of texts that keeps making occurrences from running for ever.
    constexpr int MaxReplacements = 1 << 20;
    QString result = text;
    qsizetype from = 0;
    for (int count = 0; count < MaxReplacements; ++count) {
        const qsizetype at = result.indexOf(oldText, from, cs);
        if (at < 0)
            break;
        result.replace(at, oldText.size(), newText);
        // A new occurrence can begin at most oldText.size() - 1 characters before the replaced
        // place. Removing "ab" from "aabb" hits position 1, steps back to 0 and finds the "ab"
        // that has just closed up.
        from = std::max<qsizetype>(0, at - oldText.size() + 1);
    }
    return result;
}

} // namespace

QString ReplaceText(const QString &text, const QString &oldText, const QString &newText)
{
    return replaceAll(text, oldText, newText, Qt::CaseSensitive);
}

QString ReplaceTextNoCase(const QString &text, const QString &oldText, const QString &newText)
{
    return replaceAll(text, oldText, newText, Qt::CaseInsensitive);
}

// Positions count from 1, and 0 means not found or an empty argument: "/" in "a/b/c" gives 4.
int LastPos(const QString &part, const QString &text)
{
    if (part.isEmpty() || text.isEmpty())
        return 0;
    return int(text.lastIndexOf(part) + 1);
}

// A part is stored only when a separator follows it: "a;b;c" fills slots 1 and 2, and "a;b;c;"
// also 3. The text must not be an element of SplitParts, because these are cleared before it is
// read.
void SplitFields(const QString &text, const QString &separator)
{
    for (QString &part : SplitParts)
        part.clear();
    if (separator.isEmpty())
        return;
    qsizetype from = 0;
    for (std::size_t slot = 1; slot < SplitParts.size(); ++slot) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        SplitParts[slot] = text.sliced(from, at - from);
        from = at + separator.size();
    }
}

bool SplitBracketSuffix(const QString &text, QString &head, QString &inner)
{
    // The first "[" and the first "]" after it count, and whatever follows the "]" goes into
    // neither output: "X1 [ A ] z" gives "X1" and "A".
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
    if (close < 0) {
        head = text;
        inner.clear();
        return false;
    }
    // The text is read again for inner after head is set, so head must not be the same variable as
    // text.
    head = TrimTrailingSpaces(text.first(open));
    inner = TrimBothSpaces(text.sliced(open + 1, close - open - 1));
    return true;
}

// ---- Czech words --------------------------------------------------------------------------------

QString NumberInWords(qint64 number)
{
    // The words describe the magnitude, so the sign is left out; the unsigned negation also covers
    // the lowest qint64.
    const quint64 n = number < 0 ? 0 - quint64(number) : quint64(number);
    if (n == 0)
        return u"nula"_s;
    // Four groups of three digits reach this far. For a larger number the highest group would lose
    // its leading digits to the % 1000, so plain digits are returned.
    if (n > 999'999'999'999ULL)
        return QString::number(n);
    // Cuts out three digits: for 1234 the scale 1000 gives 1 and the scale 1 gives 234, joined
    // without spaces as "jedentisícdvěstětřicetčtyři".
    const auto group = [n](quint64 scale) { return int(n / scale % 1000); };
    return groupWithNoun(group(1'000'000'000), Gender::Feminine, {u"miliarda", u"miliardy", u"miliard"})
        + groupWithNoun(group(1'000'000), Gender::Masculine, {u"milion", u"miliony", u"milionů"})
        + groupWithNoun(group(1'000), Gender::Masculine, {u"tisíc", u"tisíce", u"tisíc"})
        + (group(1) == 0 ? QString() : groupWords(group(1), Gender::Feminine));
}

// Only "listů" is inflected: 1 list, 2 to 4 listy, otherwise listů, 0 and 22 included. Any other
// word leaves the form empty, whereas MachinesText keeps an unknown word.
QString SheetsText(int number, const QString &word, bool withNumber)
{
    QString form;
    if (word == u"listů"_s)
        form = number == 1 ? u"list"_s : (number >= 2 && number <= 4 ? u"listy"_s : u"listů"_s);
    return withNumber ? QString::number(number) + u' ' + form : form;
}

QString MachinesText(int number, const QString &word)
{
    QString form = word;
    if (word == u"stroj"_s)
        form = number == 1 ? u"stroj"_s : (number >= 2 && number <= 4 ? u"stroje"_s : u"strojů"_s);
    return QString::number(number) + u' ' + form;
}

QString DaysAgoText(int days)
{
    if (days == 0)
        return u"dnes"_s;
    if (days == 1)
        return u"včera"_s;
    return QString::number(days) + u" dny"_s;
}

QString MonthToGenitive(const QString &text)
{
    QString result = text;
    // Every pair is tried on the result of the one before, so the order of the table matters and
    // several months in one text all change. Matching is case-sensitive: "5. květen" becomes "5.
    // května", "Květen" stays.
    for (const MonthPair &pair : GenitivePairs)
        result = replaceFirst(result, pair.nominative, pair.genitive);
    return result;
}

// ---- Numbers and dates --------------------------------------------------------------------------

bool IsFloatText(const QString &text)
{
    return TryStrToFloat(text).has_value();
}

// Only the first foreign separator is changed; with "." foreign and "," local, "1.234.5" becomes
// "1,234.5".
QString FixDecimalSeparator(const QString &text)
{
    QString result = text;
    const qsizetype at = result.indexOf(Globals.ForeignDecimalSeparator);
    if (at >= 0)
        result[at] = Globals.LocalDecimalSeparator;
    return result;
}

// Years are 2000 to 2099: "240229" is 29 February 2024. Text of another shape and impossible days
// such as "230229" both reach the throw at the end.
double DateFromYymmdd(const QString &text)
{
    const bool sixDigits = text.size() == 6
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (sixDigits) {
        const QDate date(2000 + text.first(2).toInt(), text.sliced(2, 2).toInt(), text.sliced(4, 2).toInt());
        if (date.isValid())
            return DayNumber(date);
    }
    throw ConvertError(u"'%1' není platné datum."_s.arg(text));
}

double AddMonths(int months, double date)
{
    const QDate day = DateOfDayNumber(date);
    // A number that stands for no valid day comes back unchanged instead of raising an error.
    if (!day.isValid())
        return date;
    // QDate lowers the day to the last day of a shorter month, as the invoices' due dates need.
    return DayNumber(day.addMonths(months));
}

// Events are handled during the wait, so callers must expect windows and shared data to change, or
// their own code to be entered again, before it returns.
void WaitProcessing(int milliseconds)
{
    // QElapsedTimer takes a negative timeout as infinite, so without this a negative wait would
    // never end.
    const int wait = std::max(milliseconds, 0);
    QElapsedTimer clock;
    clock.start();
    // A nested loop woken by a timer processes events as they come without spinning the CPU.
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The clock decides, not the timer: if the inner loop ends early, the timer is set again for
    // what remains.
    while (!clock.hasExpired(wait)) {
        // hasExpired is true only once the time exceeds the wait, hence the extra millisecond.
        wake.start(int(wait - clock.elapsed()) + 1);
        loop.exec();
    }
}

// ---- Code page ----------------------------------------------------------------------------------

QString KamenickyToCp1250(const QByteArray &bytes)
{
    constexpr QChar Esc(0x1B);
    constexpr QChar BoldMark(0x02);
    constexpr QChar UnderlineMark(0x15);
    const QString decoded = DecodeKamenicky(bytes);
    QString result;
    result.reserve(decoded.size());
    // Esc with E or F becomes the bold mark, and with G or H the underline mark. Both letters of a
    // pair give the same mark, so the result does not tell them apart. Esc before anything else is
    // copied as it is.
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        // At the end of the text this is a null character, so a final Esc matches no pair and is
        // kept.
        const QChar next = i + 1 < decoded.size() ? decoded.at(i + 1) : QChar();
        if (decoded.at(i) == Esc && (next == u'E' || next == u'F')) {
            result += BoldMark;
            // Skips the letter after Esc, which would otherwise appear in the text.
            ++i;
        } else if (decoded.at(i) == Esc && (next == u'G' || next == u'H')) {
            result += UnderlineMark;
            ++i;
        } else {
            result += decoded.at(i);
        }
    }
    return result;
}

// ---- Choices by the current job type ------------------------------------------------------------

QString PickForTypesNOPU(const QString &text, const QString &alternative)
{
    return currentTypeIs(u"NOPU") ? alternative : text;
}

// Types N, O and U share one value; a type outside P, N, O, U, T and V gives 0.
double PickForOutlineType(double forP, double forNOU, double forT, double forV)
{
    if (currentTypeIs(u"P"))
        return forP;
    if (currentTypeIs(u"NOU"))
        return forNOU;
    if (currentTypeIs(u"T"))
        return forT;
    if (currentTypeIs(u"V"))
        return forV;
    return 0;
}

QString TitleSectionCaption(int section)
{
    struct Captions
    {
        QStringView types; // the job types of this row; empty for every other type
        QStringView bySection[3];
    };
    // The row with no types must stay last, as the search below falls back on it.
    static constexpr Captions Rows[] = {
        {u"S", {u"Technické specifikace", u"Technické specifikace", u"Popis zařízení, připojení, poznámky"}},
        {u"T", {u"Základní údaje", u"Technické parametry transformátoru", u"Poznámky"}},
        {u"U", {u"Základní údaje", u"Poznámky", u"Popis"}},
        {u"O", {u"Základní údaje", u"Prostory", u"Projektová dokumentace"}},
        {u"N", {u"Základní údaje", u"Prostory", u"Popis"}},
        {u"", {u"Základní údaje", u"Prostory", u"Poznámky"}},
    };
    // Any section but 1 to 3 gives a bare colon, which also keeps the index below within the row.
    if (section < 1 || section > 3)
        return u":"_s;
    // The search ends before the last row, and find_if returns that end when nothing matches, so
    // the result always points at a real row. Type T with section 2 gives "Technické parametry
    // transformátoru:".
    const auto row = std::find_if(std::begin(Rows), std::end(Rows) - 1,
                                  [](const Captions &r) { return currentTypeIs(r.types); });
    return row->bySection[section - 1].toString() + u':';
}

// "1" to "4" become "B1" to "B4"; anything else, such as "5" or a finished label, passes
// unchanged. GroupLabelToCode is the reverse and lets other texts through in the same way.
QString GroupCodeToLabel(const QString &group)
{
    const bool code = group.size() == 1 && group.at(0) >= u'1' && group.at(0) <= u'4';
    return code ? QChar(u'B') + group : group;
}

QString GroupLabelToCode(const QString &label)
{
    const bool known = label.size() == 2 && label.at(0) == u'B' && label.at(1) >= u'1' && label.at(1) <= u'4';
    return known ? label.sliced(1) : label;
}
