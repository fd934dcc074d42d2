/*
 * Checks typed dates and numbers and picks the Czech text that explains a refusal. The check
 * functions only return that text, empty when the value is taken, and display nothing. A caller
 * therefore runs the check first and hands only a non-empty result to ShowRefusal.
 */
#include "platform/EntryRefusals.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/Numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int DecimalDigits = 15;
constexpr int IntegerDigits = 18;

QString tooLargeMessage(bool decimals, int digits)
{
    return decimals ? u"Příliš velké číslo. Zadejte číslo s nejvýše %1 číslicemi před desetinnou čárkou."_s.arg(digits)
                    : u"Příliš velké číslo. Zadejte celé číslo s nejvýše %1 číslicemi."_s.arg(digits);
}

} // namespace

QString BadDateMessage()
{
    return u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s;
}

QString BadNumberMessage(bool decimals)
{
    return decimals ? u"Neplatné číslo. Zadejte číslo, desetinná místa za desetinnou čárkou, např. 12,5."_s
                    : u"Neplatné číslo. Zadejte celé číslo, např. 12."_s;
}

QString DateTextRefusal(const QString &text)
{
    if (text.trimmed().isEmpty() || TryStrToDate(text))
        return {};
    return BadDateMessage();
}

QString NumberTextRefusal(FieldType type, const QString &text, int digits)
{
    if (text.trimmed().isEmpty())
        return {};
    switch (type) {
    case FieldType::Float:
    case FieldType::Currency: {
        // A column can only narrow the limit: 5 gives 5, while 20 gives 15, as does 0 or a
        // negative value.
        const int room = digits > 0 ? std::min(digits, DecimalDigits) : DecimalDigits;
        const std::optional<double> number = TryStrToFloat(text);
        if (!number) {
            // A number in the exponent form beyond what a double holds ("1e309") is one, only
            // too large.
            static const QRegularExpression huge(u"^[+-]?(\\d+(,\\d*)?|,\\d+)[eE]\\+?\\d+$"_s);
            QString plain = text.trimmed();
            // The pattern knows only the comma, so the current separator has to become one before
            // matching.
            plain.replace(FormatSettings::current().decimalSeparator, u',');
            return huge.match(plain).hasMatch() ? tooLargeMessage(true, room) : BadNumberMessage(true);
        }
        // The bound is exclusive and ignores the sign: with room 3, 999,99 is taken and -1000
        // refused. NaN compares false with everything, so without isfinite it would pass.
        if (!std::isfinite(*number) || std::fabs(*number) >= std::pow(10.0, room))
            return tooLargeMessage(true, room);
        return {};
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const int room = digits > 0 ? std::min(digits, IntegerDigits) : IntegerDigits;
        const std::optional<qint64> number = TryStrToInt(text);
        if (!number) {
            // Digits alone are a number, only too long for the field.
            QString plain = text.trimmed();
            if (plain.startsWith(u'-') || plain.startsWith(u'+'))
                plain.remove(0, 1);
            // all_of is true for an empty range, so without the isEmpty test a lone "-" would be
            // called too large instead of invalid. Twenty digits overflow qint64 and do count as
            // too large.
            const bool digitsOnly = !plain.isEmpty()
                && std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            return digitsOnly ? tooLargeMessage(false, room) : BadNumberMessage(false);
        }
        if (std::fabs(double(*number)) >= std::pow(10.0, room))
            return tooLargeMessage(false, room);
        return {};
    }
    default:
        return {};
    }
}

// Blocks until the user closes the box; OK is the only button, so the result is ignored.
void ShowRefusal(const QString &message)
{
    ShowMessageBox(message, mkError, mbOK);
}
