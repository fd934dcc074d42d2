#include "platform/DateTime.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

#include <QStringView>
#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MsecsPerDay = 86'400'000;

// Outside the years 1 to 9999 a day number is a broken value, not a date anyone typed.
constexpr double LargestDayNumber = 3.0e6;

// The names are fixed here rather than taken from a locale: Qt's Czech month names are the
// genitive ("března"), while the program prints the nominative ("březen").
constexpr QStringView LongDayNames[] = {u"pondělí", u"úterý",  u"středa", u"čtvrtek",
                                        u"pátek",   u"sobota", u"neděle"};
constexpr QStringView ShortDayNames[] = {u"po", u"út", u"st", u"čt", u"pá", u"so", u"ne"};
constexpr QStringView LongMonthNames[] = {u"leden",    u"únor",     u"březen", u"duben",
                                          u"květen",   u"červen",   u"červenec", u"srpen",
                                          u"září",     u"říjen",    u"listopad", u"prosinec"};
constexpr QStringView ShortMonthNames[] = {u"led", u"úno", u"bře", u"dub", u"kvě", u"čvn",
                                           u"čvc", u"srp", u"zář", u"říj", u"lis", u"pro"};

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// Date and time are kept apart instead of in a QDateTime: a day number is a wall-clock reading,
// and a local QDateTime would move a time that falls into a daylight-saving gap.
struct Moment
{
    QDate date;
    QTime time;
};

std::optional<Moment> splitDayNumber(double day)
{
    if (!std::isfinite(day) || std::abs(day) > LargestDayNumber)
        return std::nullopt;
    // Before 1899 the whole part still counts the days and the fraction is the time of that
    // day, so -1.25 is 29.12.1899 06:00 (not 18:00 of the day before).
    const double whole = std::trunc(day);
    qint64 days = static_cast<qint64>(whole);
    qint64 msecs = std::llround(std::abs(day - whole) * MsecsPerDay);
    // A fraction a hair below one whole day is midnight of the next day, not 23:59:59.999+.
    if (msecs >= MsecsPerDay) {
        msecs -= MsecsPerDay;
        ++days;
    }
    const QDate date = epoch().addDays(days);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return Moment{date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs))};
}

double combine(const QDate &date, const QTime &time)
{
    const double days = static_cast<double>(epoch().daysTo(date));
    const double fraction = static_cast<double>(time.msecsSinceStartOfDay()) / MsecsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

bool isPatternLetter(QChar c)
{
    return c.unicode() < 128 && c.isLetter();
}

// Number of characters from `from` that repeat the letter there, in either case.
qsizetype letterRun(QStringView pattern, qsizetype from)
{
    const QChar letter = pattern[from].toUpper();
    qsizetype end = from + 1;
    while (end < pattern.size() && pattern[end].toUpper() == letter)
        ++end;
    return end - from;
}

QString formatField(QChar token, qsizetype count, const Moment &m)
{
    switch (token.unicode()) {
    case u'D':
        if (count <= 2)
            return padded(m.date.day(), int(count));
        return CzechDayName(m.date.dayOfWeek(), count > 3);
    case u'M':
        if (count <= 2)
            return padded(m.date.month(), int(count));
        return CzechMonthName(m.date.month(), count > 3);
    case u'Y':
        return count <= 2 ? padded(m.date.year() % 100, 2) : padded(m.date.year(), 4);
    case u'H':
        return padded(m.time.hour(), count >= 2 ? 2 : 1);
    case u'N':
        return padded(m.time.minute(), count >= 2 ? 2 : 1);
    case u'S':
        return padded(m.time.second(), count >= 2 ? 2 : 1);
    case u'Z':
        return padded(m.time.msec(), count >= 3 ? 3 : 1);
    default:
        return {};
    }
}

bool isFieldLetter(QChar token)
{
    return QStringView(u"DMYHNSZ").contains(token);
}

QString formatMoment(QStringView pattern, const Moment &moment)
{
    const FormatSettings &settings = FormatSettings::current();
    QString out;
    // As in the classic pattern language, "m" right after an hour means minutes ("hh:mm").
    QChar previousLetter;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += pattern.sliced(i + 1, end - i - 1);
            i = close < 0 ? end : close + 1;
        } else if (isPatternLetter(c)) {
            const qsizetype count = letterRun(pattern, i);
            QChar token = c.toUpper();
            if (token == u'M' && count <= 2 && previousLetter == u'H')
                token = u'N';
            out += isFieldLetter(token) ? formatField(token, count, moment)
                                        : pattern.sliced(i, count).toString();
            previousLetter = token;
            i += count;
        } else {
            out += c == u'/' ? settings.dateSeparator : c == u':' ? settings.timeSeparator : c;
            ++i;
        }
    }
    return out;
}

// Reads typed dates and times; blanks are spaces and tabs.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    bool skipBlanks()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
        return m_pos > start;
    }

    bool skip(QChar c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // A run of decimal digits; fails when there is none or it is longer than maxDigits, so that
    // "123" is never read as "12" followed by "3".
    std::optional<int> number(qsizetype maxDigits, qsizetype *digits = nullptr)
    {
        const qsizetype start = m_pos;
        while (!atEnd() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9')
            ++m_pos;
        const qsizetype count = m_pos - start;
        if (digits)
            *digits = count;
        if (count == 0 || count > maxDigits)
            return std::nullopt;
        return m_text.sliced(start, count).toInt();
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The century of a one- or two-digit year: the year within the window around this year.
int expandYear(int shortYear)
{
    const int window = FormatSettings::current().twoDigitYearCenturyWindow;
    const int thisYear = Clock::now().date().year();
    if (window <= 0)
        return thisYear / 100 * 100 + shortYear;
    const int base = thisYear - window;
    const int year = base / 100 * 100 + shortYear;
    return year < base ? year + 100 : year;
}

std::optional<QDate> scanDate(Scanner &scanner)
{
    const QChar separator = FormatSettings::current().dateSeparator;
    const auto day = scanner.number(2);
    if (!day || !scanner.skip(separator))
        return std::nullopt;
    scanner.skipBlanks();
    const auto month = scanner.number(2);
    if (!month)
        return std::nullopt;
    std::optional<int> year;
    if (scanner.skip(separator)) {
        scanner.skipBlanks();
        qsizetype digits = 0;
        const auto typed = scanner.number(4, &digits);
        if (digits == 3 || (digits > 0 && !typed))
            return std::nullopt;
        if (typed)
            year = digits <= 2 ? expandYear(*typed) : *typed;
    }
    // "5.3." is a date of this year, as Czech writing ends the month with a dot. The clock is
    // asked only then: reading the time zone on every date took a third of an import's time.
    if (!year)
        year = Clock::now().date().year();
    if (!QDate::isValid(*year, *month, *day))
        return std::nullopt;
    return QDate(*year, *month, *day);
}

std::optional<QTime> scanTime(Scanner &scanner)
{
    const QChar separator = FormatSettings::current().timeSeparator;
    const auto hour = scanner.number(2);
    if (!hour || !scanner.skip(separator))
        return std::nullopt;
    const auto minute = scanner.number(2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (scanner.skip(separator)) {
        const auto typed = scanner.number(2);
        if (!typed)
            return std::nullopt;
        second = *typed;
    }
    if (!QTime::isValid(*hour, *minute, second))
        return std::nullopt;
    return QTime(*hour, *minute, second);
}

} // namespace

double DayNumber(const QDate &date)
{
    return date.isValid() ? combine(date, QTime(0, 0)) : EmptyDate;
}

double DayNumber(const QDateTime &moment)
{
    return moment.isValid() ? combine(moment.date(), moment.time()) : EmptyDate;
}

QDate DateOfDayNumber(double day)
{
    const auto moment = splitDayNumber(day);
    return moment ? moment->date : QDate();
}

QDateTime DateTimeOfDayNumber(double day)
{
    const auto moment = splitDayNumber(day);
    return moment ? QDateTime(moment->date, moment->time) : QDateTime();
}

double Now()
{
    return DayNumber(Clock::now());
}

double Today()
{
    return DayNumber(Clock::now().date());
}

QString FormatDateTime(const QString &pattern, double day)
{
    const auto moment = splitDayNumber(day);
    return moment ? formatMoment(pattern, *moment) : QString();
}

QString FormatDateTime(const QString &pattern, const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    return formatMoment(pattern, Moment{moment.date(), moment.time()});
}

QString DateToStr(double day)
{
    return FormatDateTime(FormatSettings::current().shortDateFormat, day);
}

QString DateTimeToStr(double day)
{
    const auto moment = splitDayNumber(day);
    if (!moment)
        return {};
    const FormatSettings &settings = FormatSettings::current();
    QString text = formatMoment(settings.shortDateFormat, *moment);
    if (moment->time != QTime(0, 0))
        text += u' ' + formatMoment(settings.longTimeFormat, *moment);
    return text;
}

std::optional<double> TryStrToDate(const QString &text)
{
    Scanner scanner(text);
    scanner.skipBlanks();
    const auto date = scanDate(scanner);
    scanner.skipBlanks();
    if (!date || !scanner.atEnd())
        return std::nullopt;
    return DayNumber(*date);
}

double StrToDate(const QString &text)
{
    if (const auto day = TryStrToDate(text))
        return *day;
    throw ConvertError(u"'%1' není platné datum."_s.arg(text));
}

std::optional<double> TryStrToDateTime(const QString &text)
{
    Scanner scanner(text);
    scanner.skipBlanks();
    const auto date = scanDate(scanner);
    if (!date)
        return std::nullopt;
    QTime time(0, 0);
    if (scanner.skipBlanks() && !scanner.atEnd()) {
        const auto typed = scanTime(scanner);
        if (!typed)
            return std::nullopt;
        time = *typed;
        scanner.skipBlanks();
    }
    if (!scanner.atEnd())
        return std::nullopt;
    return combine(*date, time);
}

double StrToDateTime(const QString &text)
{
    if (const auto day = TryStrToDateTime(text))
        return *day;
    throw ConvertError(u"'%1' není platné datum a čas."_s.arg(text));
}

QString CzechDayName(int dayOfWeek, bool longForm)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return (longForm ? LongDayNames : ShortDayNames)[dayOfWeek - 1].toString();
}

QString CzechMonthName(int month, bool longForm)
{
    if (month < 1 || month > 12)
        return {};
    return (longForm ? LongMonthNames : ShortMonthNames)[month - 1].toString();
}
