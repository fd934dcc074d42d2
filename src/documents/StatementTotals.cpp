#include "documents/StatementTotals.h"

#include "documents/PriceList.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        ThrowAmountOutOfRange();
    return sum;
}

qint64 multiply(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        ThrowAmountOutOfRange();
    return product;
}

// value / divisor (divisor > 0) rounded exactly, halves to the even neighbour.
qint64 divideRoundHalfEven(qint64 value, qint64 divisor)
{
    qint64 quotient = value / divisor;
    const qint64 remainder = value % divisor;
    const qint64 twice = std::llabs(remainder) * 2;
    const qint64 away = value < 0 ? -1 : 1;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += away;
    return quotient;
}

// The statement's rows as the totals address them: a row beyond the end reads as empty (0) and
// takes no writes.
class Rows
{
public:
    explicit Rows(StatementRows &rows) : m_rows(rows) { }

    bool has(int row) const { return row >= 0 && row < int(m_rows.size()); }
    QString text(int row, int column) const { return has(row) ? m_rows[size_t(row)][column] : QString(); }
    qint64 number(int row, int column) const { return CellNumber(text(row, column)); }
    void set(int row, int column, qint64 value)
    {
        if (has(row))
            m_rows[size_t(row)][column] = QString::number(value);
    }
    // Quantity x unit price, written as the row's amount.
    qint64 price(int row)
    {
        const qint64 amount = multiply(number(row, StatementColumn::Mn), number(row, StatementColumn::Kc1));
        set(row, StatementColumn::Kc, amount);
        return amount;
    }
    qint64 amount(int row) const { return number(row, StatementColumn::Kc); }
    int size() const { return int(m_rows.size()); }

private:
    StatementRows &m_rows;
};

} // namespace

int FeeDefault(int kind, int n)
{
    static const int limits[] = { 500, 2000, 0 };
    static const int percents[] = { 30, 25, 20 };
    if (n < 1 || n > 3)
        return 0;
    if (kind == 1)
        return limits[n - 1];
    if (kind == 2)
        return percents[n - 1];
    return 0;
}

PriceSettings ReadPriceSettings(const QString &priceListFile)
{
    // The statement's VAT rate without one in the file is 21 %, the settings window's 19 %.
    const PriceListSettings stored = ReadPriceListSettings(IniFile(priceListFile), 21);
    PriceSettings settings;
    for (size_t n = 1; n <= 3; ++n) {
        settings.FeeLimit[n] = stored.Limit[n];
        settings.FeePercent[n] = stored.Percent[n];
    }
    settings.VatRate = stored.VatPayer ? stored.VatRate : 0;
    settings.DiscountBase = stored.DiscountBase;
    return settings;
}

void ComputeStatementTotals(StatementRows &statement, const PriceSettings &settings)
{
    Rows rows(statement);
    // Items: every row above the sum row.
    int i = 0;
    qint64 sum = 0;
    for (; i < rows.size() && rows.text(i, StatementColumn::KodMn) != StatementCode::Sum; ++i)
        sum = add(sum, rows.price(i));
    rows.set(i, StatementColumn::Kc, sum);

    // The report fee falls with the size of the sum; the third limit decides nothing.
    const int level = sum <= settings.FeeLimit[1] ? 1 : (sum <= settings.FeeLimit[2] ? 2 : 3);
    const int feePercent = settings.FeePercent[size_t(level)];
    const qint64 fee = RoundToWholeCrowns(feePercent / 100.0 * double(sum));
    rows.set(i + 1, StatementColumn::Mn, feePercent);
    rows.set(i + 1, StatementColumn::Kc, fee);
    rows.set(i + 2, StatementColumn::Kc, add(sum, fee));

    const qint64 base = settings.DiscountBase == 1 ? sum : add(sum, fee);
    const double discountPercent = double(rows.number(i + 3, StatementColumn::Mn));
    rows.set(i + 3, StatementColumn::Kc, -RoundToWholeCrowns(discountPercent / 100.0 * double(base)));

    rows.price(i + 4);
    qint64 subtotal = add(add(rows.amount(i + 2), rows.amount(i + 3)), rows.amount(i + 4));
    int k = 0;
    if (rows.text(i + 5, StatementColumn::KodMn) == StatementCode::Subtotal) {
        rows.set(i + 5, StatementColumn::Kc, subtotal);
    } else {
        rows.price(i + 5);
        subtotal = add(subtotal, rows.amount(i + 5));
        rows.set(i + 6, StatementColumn::Kc, subtotal);
        k = 1;
    }

    // VAT of the whole product, so that exact halves occur and go to the even neighbour.
    const qint64 vat = divideRoundHalfEven(multiply(subtotal, settings.VatRate), 100);
    rows.set(i + 6 + k, StatementColumn::Mn, settings.VatRate);
    rows.set(i + 6 + k, StatementColumn::Kc, vat);
    rows.set(i + 7 + k, StatementColumn::Kc, add(subtotal, vat));
}
