/*
 * Moves an invoice between the job's ini file and the texts of the window. In the file a date is a
 * whole day number, with 0 for a missing one; in InvoiceData it is a text. Loading fills the gaps
 * in a fixed order because later defaults are built from earlier values: the number before its
 * symbol, the date of issue before the dates of supply and payment.
 */
#include "documents/Invoice.h"

#include "core/DataLayout.h"
#include "documents/PricingDocument.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString InvoiceSection = u"FA"_s;
const QString DateSection = u"Datum"_s;
const QString BankSection = u"Banka"_s;
const QString OtherSection = u"Ostatni"_s;
const QString DateFormat = u"dd.mm.yyyy"_s;
constexpr int DaysToPay = 14;

// The stored text, or the default when the key is missing or empty.
QString readText(const IniFile &ini, const QString &section, const QString &key, const QString &def)
{
    const QString value = ini.ReadString(section, key, {});
    return value.isEmpty() ? def : value;
}

QString dateText(double day)
{
    return FormatDateTime(DateFormat, day);
}

// The floor drops a time of day. A text that is no date gives 0, the value LoadInvoiceData takes
// as missing.
int storedDay(const QString &text)
{
    const auto day = TryStrToDate(text.trimmed());
    return day ? int(std::floor(*day)) : 0;
}

} // namespace

QString InvoiceFilePath(const QString &typeDir, const QString &jobNumber)
{
    return typeDir + DataLayout::InvoiceFolder + u"/F-"_s + jobNumber + u".xwi"_s;
}

// Compares with "0" to "9" because QChar::isDigit would also accept the digits of other scripts.
// "A-12/345" gives "12345".
QString DigitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

InvoiceData LoadInvoiceData(const IniFile &ini, const InvoiceDefaults &defaults)
{
    InvoiceData d;
    d.CisFa = ini.ReadString(InvoiceSection, u"CisFa"_s, {});
    QString defaultSymbol;
    if (d.CisFa.isEmpty()) {
        d.CisFa = PricingDefaultNumber(defaults.typeLetter, defaults.jobNumber, defaults.datVykonanoOd);
        defaultSymbol = DigitsOf(d.CisFa);
    }
    d.VS = readText(ini, InvoiceSection, u"VS"_s, defaultSymbol);
    d.CisObj = ini.ReadString(InvoiceSection, u"CisObj"_s, {});
    d.Forma = readText(ini, InvoiceSection, u"Forma"_s, InvoicePaymentForms.first());

    double issue = ini.ReadInteger(DateSection, u"Vyst"_s, 0);
    if (issue == 0)
        issue = std::floor(defaults.today);
    double supply = ini.ReadInteger(DateSection, u"Usk"_s, 0);
    if (supply == 0)
        supply = issue;
    // Counted from the date of issue, not from the supply: issued on 20.01., the invoice is due on
    // 03.02.
    double due = ini.ReadInteger(DateSection, u"Spl"_s, 0);
    if (due == 0)
        due = issue + DaysToPay;
    d.Vyst = dateText(issue);
    d.Usk = dateText(supply);
    d.Spl = dateText(due);

    d.Banka = readText(ini, BankSection, u"Banka"_s, defaults.bank);
    d.Ucet = readText(ini, BankSection, u"Ucet"_s, defaults.account);
    d.Pozn = ini.ReadString(OtherSection, u"Pozn"_s, {});
    return d;
}

bool SaveInvoiceData(IniFile &ini, const InvoiceData &d)
{
    IniFile::Batch batch(ini);
    // A file that cannot be read refuses each write and leaves the batch nothing to write.
    bool written = ini.WriteString(InvoiceSection, u"CisFa"_s, d.CisFa);
    // The write stands before "&&" so that it still runs after an earlier one failed, while the
    // flag keeps that failure.
    written = ini.WriteString(InvoiceSection, u"VS"_s, d.VS) && written;
    written = ini.WriteString(InvoiceSection, u"CisObj"_s, d.CisObj) && written;
    written = ini.WriteString(InvoiceSection, u"Forma"_s, d.Forma) && written;
    written = ini.WriteInteger(DateSection, u"Vyst"_s, storedDay(d.Vyst)) && written;
    written = ini.WriteInteger(DateSection, u"Usk"_s, storedDay(d.Usk)) && written;
    written = ini.WriteInteger(DateSection, u"Spl"_s, storedDay(d.Spl)) && written;
    written = ini.WriteString(BankSection, u"Banka"_s, d.Banka) && written;
    written = ini.WriteString(BankSection, u"Ucet"_s, d.Ucet) && written;
    written = ini.WriteString(OtherSection, u"Pozn"_s, d.Pozn) && written;
    // The flush comes first so that it runs even when a write was refused.
    return batch.flush() && written;
}
