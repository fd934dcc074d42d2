#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class IniFile;

// The price list of the whole installation as its settings window edits it: the unit price of
// every priced item of the statement template (whatever job type the item belongs to), the
// limits and percentages of the report fee, the VAT payer's rate and the base of the discount.

// The columns of the price grid, in order.
namespace PriceColumn {
enum : int { Kod, Popis, Jedn, Kc1, KodKc, Nadpis, Kc1xw, Count };
}
const QStringList &PriceColumnNames();
const QStringList &PriceColumnHeaders();

using PriceRows = std::vector<QStringList>; // PriceColumn::Count cells

// The priced items of the template lines and the headings above them, up to the sum row: a line
// that is neither a heading nor has a price code is left out, and so is a heading with no item
// under it. Prices are still those of the template.
PriceRows PriceListItems(const QStringList &templateLines);

struct PriceListSettings
{
    // Index 1 to 3 as the file numbers them; index 0 is unused.
    std::array<int, 4> Limit { 0, 500, 2000, 0 };
    std::array<int, 4> Percent { 0, 30, 25, 20 };
    bool VatPayer = true;
    int VatRate = 19;
    int DiscountBase = 1; // 1 "Výkony celkem", 2 the sum with the report fee

    bool operator==(const PriceListSettings &) const = default;
};

// The price list's price of a price code; -1 when it has none (or no whole number).
qint64 PriceListPrice(const IniFile &priceList, const QString &priceCode);

// The settings of the price list file; a missing file or key, or one that holds no number, gives
// the defaults, and `vatDefault` is the rate when the file has none.
PriceListSettings ReadPriceListSettings(const IniFile &priceList, int vatDefault);

// The price list's prices into the rows (the template's price where it has none) and its
// settings (19 % VAT when it has none). Returns a Czech message for each template price that is no whole number; such a
// row gets 0 and the others are loaded all the same.
QStringList LoadPriceList(const IniFile &priceList, PriceRows &rows, PriceListSettings &settings);

// Writes every priced row (a code standing in several rows keeps the last row's price) and the
// settings in one atomic write. False when the file could not be written (lastError() says why).
bool SavePriceList(IniFile &priceList, const PriceRows &rows, const PriceListSettings &settings);
