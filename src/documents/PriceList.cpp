/*
 * Builds the rows of the price grid from the statement template, fills them from the price list
 * file and writes them back with the fee, VAT and discount settings. PriceListItems comes first,
 * since LoadPriceList only fills rows it is given and SavePriceList stores those same rows. Rows
 * and file are matched by price code alone.
 */
#include "documents/PriceList.h"

#include "documents/Statement.h"
#include "documents/StatementTotals.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

using namespace Qt::StringLiterals;

namespace {

const QString ItemSection = u"POLOZKY"_s;
const QString FeeSection = u"ZaZpravu"_s;
const QString VatSection = u"DPH"_s;
const QString DiscountSection = u"SLEVA"_s;

} // namespace

const QStringList &PriceColumnNames()
{
    static const QStringList names
        = { u"nxcKod"_s, u"nxcPopis"_s, u"nxcJedn"_s, u"nxcKc1"_s, u"nxcKodKc"_s, u"nxcNadpis"_s, u"nxcKc1xw"_s };
    return names;
}

const QStringList &PriceColumnHeaders()
{
    static const QStringList headers
        = { u"kód"_s, u"popis"_s, u"jednotka"_s, u"Kč/1"_s, u"KodKc"_s, u"Nadpis"_s, u"Kč/1xw"_s };
    return headers;
}

PriceRows PriceListItems(const QStringList &templateLines)
{
    PriceRows rows;
    // Starts at 1 so that a heading on the very first line does not pop from an empty list.
    int itemsSinceHeading = 1;
    for (const QString &line : templateLines) {
        const TemplateLine t = ParseTemplateLine(line);
        if (t.kodMn == StatementCode::Sum)
            break;
        if (!t.heading && t.kodKc.isEmpty())
            continue;
        if (t.heading) {
            // Two headings in a row mean the earlier one got no priced item, so it goes. Lines
            // skipped above do not count as items.
            if (itemsSinceHeading == 0)
                rows.pop_back();
            itemsSinceHeading = 0;
        } else {
            ++itemsSinceHeading;
        }
        // The template price fills both price cells: Kc1 is replaced on loading, Kc1xw stays as
        // the fallback.
        rows.push_back({ t.kod, t.popis, t.jedn, t.kc1xw, t.kodKc, t.heading ? u"N"_s : QString(), t.kc1xw });
    }
    // A heading at the very end has no following heading to remove it.
    if (!rows.empty() && rows.back()[PriceColumn::Nadpis] == u"N"_s)
        rows.pop_back();
    return rows;
}

qint64 PriceListPrice(const IniFile &priceList, const QString &priceCode)
{
    const auto price = TryStrToInt(priceList.ReadString(ItemSection, priceCode, u"-1"_s));
    return price ? *price : -1;
}

PriceListSettings ReadPriceListSettings(const IniFile &ini, int vatDefault)
{
    PriceListSettings settings;
    for (int n = 1; n <= 3; ++n) {
        settings.Limit[size_t(n)] = ini.ReadInteger(FeeSection, u"Limit"_s + QString::number(n), FeeDefault(1, n));
        settings.Percent[size_t(n)] = ini.ReadInteger(FeeSection, u"Proc"_s + QString::number(n), FeeDefault(2, n));
    }
    settings.VatPayer = ini.ReadBool(VatSection, u"Platce"_s, true);
    settings.VatRate = ini.ReadInteger(VatSection, u"Proc"_s, vatDefault);
    // Only a stored 1 or a missing key selects base 1; every other number becomes 2.
    settings.DiscountBase = ini.ReadInteger(DiscountSection, u"Z"_s, 1) == 1 ? 1 : 2;
    return settings;
}

QStringList LoadPriceList(const IniFile &ini, PriceRows &rows, PriceListSettings &settings)
{
    QStringList errors;
    for (QStringList &row : rows) {
        const QString &code = row[PriceColumn::KodKc];
        qint64 price = code.isEmpty() ? -1 : PriceListPrice(ini, code);
        // Negative means no price, so a stored "-5" also falls back to the template, while a
        // stored 0 is kept as a real price.
        if (price < 0) {
            const auto fallback = TryStrToInt(row[PriceColumn::Kc1xw]);
            if (!fallback) {
                errors.append(u"Cena „%1“ položky %2 šablony výkazu není celé číslo."_s.arg(
                    row[PriceColumn::Kc1xw], row[PriceColumn::Kod]));
            }
            price = fallback.value_or(0);
        }
        row[PriceColumn::Kc1] = QString::number(price);
    }
    settings = ReadPriceListSettings(ini, 19);
    return errors;
}

bool SavePriceList(IniFile &ini, const PriceRows &rows, const PriceListSettings &settings)
{
    // Gathers the writes below until flush(), so the file is replaced once.
    IniFile::Batch batch(ini);
    // A file that cannot be read refuses each write and leaves the batch nothing to write.
    bool written = true;
    for (const QStringList &row : rows) {
        if (!row[PriceColumn::KodKc].isEmpty()) {
            const QString price = QString::number(CellNumber(row[PriceColumn::Kc1]));
            // The write stands left of && so that it still runs after an earlier one has failed;
            // the same holds for the settings below.
            written = ini.WriteString(ItemSection, row[PriceColumn::KodKc], price) && written;
        }
    }
    for (int n = 1; n <= 3; ++n) {
        written = ini.WriteInteger(FeeSection, u"Limit"_s + QString::number(n), settings.Limit[size_t(n)]) && written;
        written = ini.WriteInteger(FeeSection, u"Proc"_s + QString::number(n), settings.Percent[size_t(n)]) && written;
    }
    written = ini.WriteBool(VatSection, u"Platce"_s, settings.VatPayer) && written;
    written = ini.WriteInteger(VatSection, u"Proc"_s, settings.VatRate) && written;
    written = ini.WriteInteger(DiscountSection, u"Z"_s, settings.DiscountBase == 1 ? 1 : 2) && written;
    return batch.flush() && written;
}
