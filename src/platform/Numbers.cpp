#include "platform/Numbers.h"

#include "platform/Errors.h"
#include "platform/FormatSettings.h"

#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rounding is decided on the decimal digits a person sees, not on the binary value: 2.675 is
// stored as 2.67499999..., yet everyone expects 2,68. Fifteen significant digits is what a
// double holds reliably, so the value is first cut to them and then rounded in decimal.
constexpr int SignificantDigits = 15;

// A non-negative value as decimal digits: value = 0.<digits> x 10^point, so `point` counts the
// digits before the decimal point. No leading or trailing zeros; empty digits mean zero.
struct Decimal
{
    QString digits;
    int point = 0;

    bool isZero() const { return digits.isEmpty(); }
};

Decimal decimalOf(double magnitude)
{
    if (magnitude == 0)
        return {};
    // "d.dddddddddddddde+XX": exactly fifteen significant digits, already rounded by Qt.
    const QString text = QString::number(magnitude, 'e', SignificantDigits - 1);
    const qsizetype e = text.indexOf(u'e');
    Decimal result;
    result.digits = text.first(1) + text.sliced(2, e - 2);
    result.point = text.sliced(e + 1).toInt() + 1;
    while (result.digits.endsWith(u'0'))
        result.digits.chop(1);
    return result;
}

enum class Halves { AwayFromZero, ToEven };

// Adds one unit in the last place of `digits`, carrying into a new leading digit if need be.
void increment(Decimal &number)
{
    qsizetype i = number.digits.size() - 1;
    while (i >= 0 && number.digits[i] == u'9') {
        number.digits[i] = u'0';
        --i;
    }
    if (i < 0) {
        number.digits.prepend(u'1');
        ++number.point;
    } else {
        number.digits[i] = QChar(number.digits[i].unicode() + 1);
    }
}

Decimal rounded(Decimal number, int decimals, Halves halves)
{
    const qsizetype keep = qsizetype(number.point) + decimals;
    if (keep >= number.digits.size())
        return number;
    if (keep < 0)
        return {};
    const QChar first = number.digits[keep];
    bool up = first >= u'5';
    if (halves == Halves::ToEven && first == u'5' && keep + 1 == number.digits.size()) {
        const int previous = keep > 0 ? number.digits[keep - 1].digitValue() : 0;
        up = previous % 2 == 1;
    }
    number.digits.truncate(keep);
    if (up)
        increment(number);
    while (number.digits.endsWith(u'0'))
        number.digits.chop(1);
    if (number.digits.isEmpty())
        number.point = 0;
    return number;
}

QString zeros(qsizetype count)
{
    return count > 0 ? QString(count, u'0') : QString();
}

QString integerDigits(const Decimal &number)
{
    if (number.point <= 0)
        return {};
    return number.digits.left(number.point) + zeros(number.point - number.digits.size());
}

QString fractionDigits(const Decimal &number)
{
    if (number.point < 0)
        return zeros(-number.point) + number.digits;
    return number.digits.mid(number.point);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return u"NAN"_s;
    return value < 0 ? u"-INF"_s : u"INF"_s;
}

// One section of a FormatFloat mask, taken apart.
struct Mask
{
    enum class Kind { Literal, IntegerDigit, Point, FractionDigit, GroupMark };
    struct Item
    {
        Kind kind;
        QString text; // a literal's text
    };
    std::vector<Item> items;
    bool grouping = false;
    int integerPlaces = 0;
    int integerMinimum = 0; // digits shown even when zero: from the first "0" on
    int fractionPlaces = 0;
    int fractionMinimum = 0; // up to the last "0" after the point
};

// A blank or comma counts as the thousands mark only between integer placeholders ("# ##0");
// anywhere else it is text, so that "0.00 Kč" keeps its blank.
void resolveGroupMarks(Mask &mask)
{
    qsizetype firstDigit = -1;
    qsizetype lastDigit = -1;
    for (qsizetype i = 0; i < qsizetype(mask.items.size()); ++i) {
        if (mask.items[i].kind == Mask::Kind::IntegerDigit) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        }
    }
    for (qsizetype i = 0; i < qsizetype(mask.items.size()); ++i) {
        Mask::Item &item = mask.items[i];
        if (item.kind != Mask::Kind::GroupMark)
            continue;
        if (i > firstDigit && i < lastDigit)
            mask.grouping = true;
        else
            item.kind = Mask::Kind::Literal;
    }
}

Mask parseMask(QStringView section)
{
    Mask mask;
    bool afterPoint = false;
    int firstZero = -1;
    qsizetype i = 0;
    while (i < section.size()) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = section.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            const QString quoted = section.sliced(i + 1, end - i - 1).toString();
            mask.items.push_back({Mask::Kind::Literal, quoted});
            i = close < 0 ? end : close + 1;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++mask.fractionPlaces;
                if (c == u'0')
                    mask.fractionMinimum = mask.fractionPlaces;
                mask.items.push_back({Mask::Kind::FractionDigit, {}});
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = mask.integerPlaces;
                ++mask.integerPlaces;
                mask.items.push_back({Mask::Kind::IntegerDigit, {}});
            }
        } else if (c == u'.') {
            // Only the first point is the decimal point; later ones are dropped.
            if (!afterPoint)
                mask.items.push_back({Mask::Kind::Point, {}});
            afterPoint = true;
        } else if (!afterPoint && (c == u' ' || c == u',')) {
            mask.items.push_back({Mask::Kind::GroupMark, QString(c)});
        } else {
            mask.items.push_back({Mask::Kind::Literal, QString(c)});
        }
        ++i;
    }
    if (firstZero >= 0)
        mask.integerMinimum = mask.integerPlaces - firstZero;
    resolveGroupMarks(mask);
    return mask;
}

// Writes the digits of a rounded value into the placeholders of a mask. Integer digits fill
// the placeholders from the right; whatever does not fit goes into the first one.
QString render(const Mask &mask, const Decimal &number, const QString &sign)
{
    const FormatSettings &settings = FormatSettings::current();
    QString integer = integerDigits(number);
    if (integer.size() < mask.integerMinimum)
        integer = zeros(mask.integerMinimum - integer.size()) + integer;
    QString fraction = fractionDigits(number).left(mask.fractionPlaces);
    fraction += zeros(mask.fractionPlaces - fraction.size());
    while (fraction.size() > mask.fractionMinimum && fraction.endsWith(u'0'))
        fraction.chop(1);

    const qsizetype length = integer.size();
    auto appendInteger = [&](QString &out, qsizetype from, qsizetype to) {
        for (qsizetype j = from; j < to; ++j) {
            out += integer[j];
            const qsizetype placesLeft = length - 1 - j;
            if (mask.grouping && placesLeft > 0 && placesLeft % 3 == 0)
                out += settings.thousandSeparator;
        }
    };

    QString out = sign;
    int integerPlace = 0;
    int fractionPlace = 0;
    for (const Mask::Item &item : mask.items) {
        switch (item.kind) {
        case Mask::Kind::Literal:
            out += item.text;
            break;
        case Mask::Kind::GroupMark:
            break;
        case Mask::Kind::IntegerDigit: {
            // Placeholder k from the left takes the digit that has (places - 1 - k) digits
            // after it; the first placeholder also takes all the longer positions.
            const qsizetype right = mask.integerPlaces - 1 - integerPlace;
            const qsizetype to = length - right;
            const qsizetype from = integerPlace == 0 ? 0 : to - 1;
            if (to > 0)
                appendInteger(out, std::max<qsizetype>(from, 0), to);
            ++integerPlace;
            break;
        }
        case Mask::Kind::Point:
            if (mask.integerPlaces == 0)
                appendInteger(out, 0, length);
            if (!fraction.isEmpty())
                out += settings.decimalSeparator;
            break;
        case Mask::Kind::FractionDigit:
            if (fractionPlace < fraction.size())
                out += fraction[fractionPlace];
            ++fractionPlace;
            break;
        }
    }
    return out;
}

// Splits a mask at the semicolons that are not inside quotes; at most three sections count.
std::vector<QStringView> sectionsOf(QStringView mask)
{
    std::vector<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.push_back(mask.sliced(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(mask.sliced(start));
    if (sections.size() > 3)
        sections.resize(3);
    return sections;
}

QString invalidNumber(const QString &text)
{
    return u"'%1' není platné číslo."_s.arg(text);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString FormatFloat(const QString &mask, double value)
{
    if (mask.isEmpty() || !std::isfinite(value))
        return FloatToStr(value);
    const std::vector<QStringView> sections = sectionsOf(mask);
    auto present = [&](size_t index) {
        return index < sections.size() && !sections[index].isEmpty();
    };
    const bool negative = value < 0;
    size_t index = negative && present(1) ? 1 : 0;
    Mask parsed = parseMask(sections[index]);
    const Decimal number = rounded(decimalOf(std::abs(value)), parsed.fractionPlaces,
                                   Halves::AwayFromZero);
    // What shows as zero is zero: no "-0,00", and the zero section when there is one.
    if (number.isZero()) {
        if (index != 0 || present(2))
            parsed = parseMask(sections[present(2) ? 2 : 0]);
        return render(parsed, {}, {});
    }
    return render(parsed, number, negative && index == 0 ? u"-"_s : QString());
}

QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const Decimal number = decimalOf(std::abs(value));
    if (number.isZero())
        return u"0"_s;
    const QChar comma = FormatSettings::current().decimalSeparator;
    const int exponent = number.point - 1;
    QString text = value < 0 ? u"-"_s : QString();
    // The same switch to an exponent as the classic general format: from 1E15 up, below 1E-4.
    if (exponent >= SignificantDigits || exponent < -4) {
        text += number.digits.first(1);
        if (number.digits.size() > 1)
            text += comma + number.digits.sliced(1);
        return text + u'E' + QString::number(exponent);
    }
    const QString integer = integerDigits(number);
    const QString fraction = fractionDigits(number);
    text += integer.isEmpty() ? u"0"_s : integer;
    if (!fraction.isEmpty())
        text += comma + fraction;
    return text;
}

QString FloatToStrOfDecimal(QByteArrayView digits)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool negative = digits.startsWith('-');
    qsizetype at = negative ? 1 : 0;
    const qsizetype integerStart = at;
    while (at < digits.size() && isDigit(digits[at]))
        ++at;
    QByteArrayView integer = digits.sliced(integerStart, at - integerStart);
    QByteArrayView fraction;
    if (at < digits.size() && digits[at] == '.') {
        const qsizetype fractionStart = ++at;
        while (at < digits.size() && isDigit(digits[at]))
            ++at;
        fraction = digits.sliced(fractionStart, at - fractionStart);
    }
    if (at != digits.size() || (integer.isEmpty() && fraction.isEmpty()))
        return {};
    while (!integer.isEmpty() && integer.front() == '0')
        integer = integer.sliced(1);
    while (!fraction.isEmpty() && fraction.back() == '0')
        fraction.chop(1);
    if (integer.isEmpty() && fraction.isEmpty())
        return u"0"_s;
    if (integer.isEmpty()) {
        // Below 1E-4 FloatToStr writes an exponent.
        qsizetype zeros = 0;
        while (fraction[zeros] == '0')
            ++zeros;
        if (zeros > 3 || fraction.size() - zeros > SignificantDigits)
            return {};
    } else if (integer.size() + fraction.size() > SignificantDigits) {
        return {};
    }
    QString text;
    text.reserve(digits.size() + 2);
    if (negative)
        text += u'-';
    text += integer.isEmpty() ? u"0"_s : QString::fromLatin1(integer);
    if (!fraction.isEmpty())
        text += FormatSettings::current().decimalSeparator + QString::fromLatin1(fraction);
    return text;
}

std::optional<double> TryStrToFloat(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const QChar comma = FormatSettings::current().decimalSeparator;
    // Checked here character by character into the C form with a point, then converted.
    std::string plain;
    plain.reserve(size_t(std::min<qsizetype>(trimmed.size(), 64)));
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    auto takeDigits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(trimmed[i]))
            plain += char(trimmed[i++].unicode());
        return i - start;
    };
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        plain += char(trimmed[i++].unicode());
    qsizetype mantissa = takeDigits();
    if (i < n && trimmed[i] == comma) {
        plain += '.';
        ++i;
        mantissa += takeDigits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (trimmed[i] == u'E' || trimmed[i] == u'e')) {
        plain += 'e';
        ++i;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            plain += char(trimmed[i++].unicode());
        if (takeDigits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // The usual number takes the quick road; what it leaves (a leading "+", a value out of range)
    // goes through Qt's reader as before.
    double value = 0;
    const char *end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (error != std::errc() || stop != end) {
        bool ok = false;
        value = QByteArrayView(plain.data(), qsizetype(plain.size())).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double StrToFloat(const QString &text)
{
    if (const auto value = TryStrToFloat(text))
        return *value;
    throw ConvertError(invalidNumber(text));
}

std::optional<qint64> TryStrToInt(const QString &text)
{
    const QString trimmed = text.trimmed();
    QStringView rest(trimmed);
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.sliced(1);
    // "$1F" is hexadecimal, as older data and the user's habits have it.
    const bool hex = rest.startsWith(u'$');
    if (hex)
        rest = rest.sliced(1);
    const auto isAllowed = [hex](QChar c) {
        return isDigit(c)
            || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
    };
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), isAllowed))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = rest.toULongLong(&ok, hex ? 16 : 10);
    const qulonglong limit = qulonglong(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (!ok || magnitude > limit)
        return std::nullopt;
    // Negating in unsigned arithmetic keeps -9223372036854775808 free of overflow.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

qint64 StrToInt(const QString &text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw ConvertError(u"'%1' není platné celé číslo."_s.arg(text));
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The result is read back from its decimal digits even when nothing was rounded off, so that
    // 0.1 + 0.2 rounded to one decimal is exactly the double nearest to 0.3.
    const Decimal number = rounded(decimalOf(std::abs(value)), decimals, Halves::ToEven);
    if (number.isZero())
        return 0.0;
    const QString written = u"0."_s + number.digits + u'e' + QString::number(number.point);
    const double magnitude = written.toDouble();
    return value < 0 ? -magnitude : magnitude;
}
