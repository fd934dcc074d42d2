#pragma once

#include "documents/Statement.h"

#include <QString>

#include <array>

// The priced figures of a work statement: every item multiplied out, their sum, the fee for
// writing the inspection report (a percentage that falls with the size of the sum), the discount,
// the further priced rows, VAT and the grand total. Amounts are whole crowns in 64 bits; rounding
// is to the nearest whole crown with exact halves to the even neighbour.

// The price list's settings the totals use.
struct PriceSettings
{
    // Index 1 to 3 as the price list numbers them; index 0 is unused.
    std::array<qint64, 4> FeeLimit { 0, 500, 2000, 0 };
    std::array<int, 4> FeePercent { 0, 30, 25, 20 };
    int VatRate = 21; // 0 for a technician who is no VAT payer
    int DiscountBase = 1; // 1: from the items' sum; otherwise from the sum with the report fee

    bool operator==(const PriceSettings &) const = default;
};

// The report fee's defaults: kind 1 the limit n (500, 2000, 0), kind 2 the percentage n (30, 25,
// 20); 0 for anything else.
int FeeDefault(int kind, int n);

// The settings of the price list file (a missing file or a key that holds no number gives the
// defaults; without the VAT rate the statement uses 21 %).
PriceSettings ReadPriceSettings(const QString &priceListFile);

// Fills the amounts of the rows: items up to the first "X001" row, then, from that row on, the sum,
// the fee (its percentage in the quantity), the sum with the fee, the discount (its percentage is
// the row's quantity), one further priced row, a second one unless the next row is the "X005"
// subtotal, the subtotal, VAT (its rate in the quantity) and the grand total. A row the statement
// does not have is neither read nor written. Throws TessoraError when an amount leaves the range
// of 64-bit numbers.
void ComputeStatementTotals(StatementRows &rows, const PriceSettings &settings);
