/*
 * Checks the arithmetic of a priced statement: ComputeStatementTotals fills amounts, fee,
 * discount, VAT and totals into the rows it is given, and ReadPriceSettings supplies the rates it
 * works with. The helpers build grids of text cells, items first and then summary rows marked by
 * the codes X001 to X007, and figuresOf turns the computed cells back into numbers for one
 * comparison per case. The order is build, compute, read, because the computation writes in place.
 * The last test uses no rows and reads a price list file instead.
 */
#include "documents/StatementTotals.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"

#include "support/TessoraTest.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Quantity and price are passed as text, so a test can also put in values that are no numbers. The
// amount cell is not set here; ComputeStatementTotals fills it.
StatementRow row(const QString &quantity, const QString &price, const QString &quantityCode = {}, bool heading = false)
{
    StatementRow r = NewStatementRow();
    r[StatementColumn::Mn] = quantity;
    r[StatementColumn::Kc1] = price;
    r[StatementColumn::KodMn] = quantityCode;
    // In the summary built by statement(), the sums X001, X003, X005 and X007 carry this mark,
    // while the fee, discount and VAT rows do not.
    r[StatementColumn::Nadpis] = heading ? u"N"_s : QString();
    return r;
}

// Items and further rows are built alike, without a code. Only their place, before or after the
// X001 row, decides how they count.
StatementRow item(qint64 quantity, qint64 price)
{
    return row(QString::number(quantity), QString::number(price));
}

// A priced row between the discount and the subtotal. It stays out of the sum and so bears no fee,
// but it counts in the subtotal: 1 x 50 alone gives sum 0, fee 0, subtotal 50 and VAT 10.
struct Further
{
    qint64 quantity = 0;
    qint64 price = 0;
};

// Items, then the summary the template puts after them: sum, fee, sum with the fee, discount, one
// further priced row, optionally a second one, subtotal, VAT, grand total.
StatementRows statement(const std::vector<std::pair<qint64, qint64>> &items, qint64 discount = 0, Further further = {},
    std::optional<Further> second = std::nullopt)
{
    StatementRows rows;
    for (const auto &[quantity, price] : items)
        rows.push_back(item(quantity, price));
    rows.push_back(row(u"0"_s, u"0"_s, u"X001"_s, true));
    // The fee and VAT rows start with quantity 0, so a percentage found there afterwards was
    // written by the computation.
    rows.push_back(row(u"0"_s, u"0"_s, u"X002"_s));
    rows.push_back(row(u"0"_s, u"0"_s, u"X003"_s, true));
    // The only summary row with an input: its quantity is the discount in percent. With 10 here
    // and a sum of 1000, its amount becomes -100 under base 1.
    rows.push_back(row(QString::number(discount), u"0"_s, u"X004"_s));
    rows.push_back(item(further.quantity, further.price));
    // A second row pushes the last three summary rows down by one, so their distance from the sum
    // row is not fixed.
    if (second)
        rows.push_back(item(second->quantity, second->price));
    rows.push_back(row(u"0"_s, u"0"_s, u"X005"_s, true));
    rows.push_back(row(u"0"_s, u"0"_s, u"X006"_s));
    rows.push_back(row(u"0"_s, u"0"_s, u"X007"_s, true));
    return rows;
}

// The figures of the summary, read from the rows by their places after the sum row.
struct Figures
{
    qint64 sum;
    qint64 feePercent;
    qint64 fee;
    qint64 sumWithFee;
    // Carries its sign, so the subtotal is a plain addition: 1250 + (-100) = 1150.
    qint64 discount;
    qint64 subtotal;
    qint64 vatRate;
    qint64 vat;
    qint64 total;

    bool operator==(const Figures &) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it when a comparison fails. It
// has to stay in the same namespace as Figures, or the message shows raw bytes.
void PrintTo(const Figures &f, std::ostream *os)
{
    *os << "{S " << f.sum << ", fee " << f.feePercent << "% " << f.fee << ", S+F " << f.sumWithFee << ", discount "
        << f.discount << ", T " << f.subtotal << ", VAT " << f.vatRate << "% " << f.vat << ", total " << f.total << '}';
}

Figures figuresOf(const StatementRows &rows)
{
    int i = 0;
    // The rows must contain an X001 row, as the search has no other end. Its index varies with the
    // number of items before it.
    while (rows[size_t(i)][StatementColumn::KodMn] != u"X001"_s)
        ++i;
    const auto n = [&](int r, int column) { return CellNumber(rows[size_t(r)][column]); };
    // Subtotal, VAT and total are counted back from the end, which holds with one further row or
    // with two.
    const int last = int(rows.size()) - 1;
    return { n(i, StatementColumn::Kc), n(i + 1, StatementColumn::Mn), n(i + 1, StatementColumn::Kc),
        n(i + 2, StatementColumn::Kc), n(i + 3, StatementColumn::Kc), n(last - 2, StatementColumn::Kc),
        n(last - 1, StatementColumn::Mn), n(last - 1, StatementColumn::Kc), n(last, StatementColumn::Kc) };
}

// Fee limits and percentages keep their defaults. A VAT rate of 0 means no VAT payer and also
// keeps VAT out of the rounding cases. Discount base 1 is the sum, 2 the sum with the fee.
PriceSettings settings(int vatRate = 21, int discountBase = 1)
{
    PriceSettings s;
    s.VatRate = vatRate;
    s.DiscountBase = discountBase;
    return s;
}

} // namespace

// A limit still belongs to its own level: 500 takes 30 %, 501 takes 25 %. Fee, discount and VAT
// are each rounded to a whole number, halves to even, before the next step uses them. For 501 the
// fee 125.25 becomes 125, the sum with it 626, and VAT 131.46 becomes 131.
TEST(StatementTotalsTest, FeeLevelDiscountAndVatFollowTheSum)
{
    struct Case
    {
        const char *name;
        StatementRows rows;
        PriceSettings prices;
        Figures expected;
    };
    const std::vector<Case> cases = {
        { "S = 500 takes 30 %", statement({ { 5, 100 } }), settings(), { 500, 30, 150, 650, 0, 650, 21, 136, 786 } },
        { "S = 501 takes 25 %", statement({ { 1, 501 } }), settings(), { 501, 25, 125, 626, 0, 626, 21, 131, 757 } },
        { "S = 2000 takes 25 %", statement({ { 2, 1000 } }), settings(),
            { 2000, 25, 500, 2500, 0, 2500, 21, 525, 3025 } },
        { "S = 2001 takes 20 %", statement({ { 1, 2000 }, { 1, 1 } }), settings(),
            { 2001, 20, 400, 2401, 0, 2401, 21, 504, 2905 } },
        { "fee 1.5 goes to the even 2", statement({ { 1, 5 } }), settings(0), { 5, 30, 2, 7, 0, 7, 0, 0, 7 } },
        { "fee 4.5 goes to the even 4", statement({ { 3, 5 } }), settings(0), { 15, 30, 4, 19, 0, 19, 0, 0, 19 } },
        { "discount from the items (base 1)", statement({ { 1, 1000 } }, 10), settings(21, 1),
            { 1000, 25, 250, 1250, -100, 1150, 21, 242, 1392 } },
        { "discount from the sum with the fee (base 2)", statement({ { 1, 1000 } }, 10), settings(21, 2),
            { 1000, 25, 250, 1250, -125, 1125, 21, 236, 1361 } },
        { "discount 2.5 goes to the even 2", statement({ { 1, 50 } }, 5), settings(0),
            { 50, 30, 15, 65, -2, 63, 0, 0, 63 } },
        { "discount 3.5 goes to the even 4", statement({ { 1, 70 } }, 5), settings(0),
            { 70, 30, 21, 91, -4, 87, 0, 0, 87 } },
        { "VAT of T = 50: 10.5 goes to 10", statement({}, 0, { 1, 50 }), settings(),
            { 0, 30, 0, 0, 0, 50, 21, 10, 60 } },
        { "VAT of T = 150: 31.5 goes to 32", statement({}, 0, { 3, 50 }), settings(),
            { 0, 30, 0, 0, 0, 150, 21, 32, 182 } },
        { "no VAT payer: VAT 0 and the total is T", statement({ { 2, 100 } }), settings(0),
            { 200, 30, 60, 260, 0, 260, 0, 0, 260 } },
        { "a second further row before the subtotal", statement({ { 1, 100 } }, 0, { 1, 40 }, Further { 2, 5 }),
            settings(), { 100, 30, 30, 130, 0, 180, 21, 38, 218 } },
        { "texts that are no numbers count 0",
            [] {
                // Put in front afterwards because statement() takes integers only. Each row has
                // one unreadable factor, so both products are 0 and the sum stays 100.
                StatementRows rows = statement({ { 1, 100 } });
                rows.insert(rows.begin(), row(u"x"_s, u"100"_s));
                rows.insert(rows.begin(), row(u"2"_s, u"1,5"_s));
                return rows;
            }(),
            settings(), { 100, 30, 30, 130, 0, 130, 21, 27, 157 } },
        { "amounts beyond 32 bits", statement({ { 100000, 100000000 } }), settings(),
            { 10000000000000, 20, 2000000000000, 12000000000000, 0, 12000000000000, 21, 2520000000000,
                14520000000000 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, since the case is const and the computation changes its rows.
        StatementRows rows = c.rows;
        ComputeStatementTotals(rows, c.prices);
        EXPECT_EQ(figuresOf(rows), c.expected);
    }
}

TEST(StatementTotalsTest, ItemAmountsAreWrittenAndTheVatRowFollowsTheSubtotal)
{
    // With the subtotal right after the first further row, VAT is row i + 6; with a second
    // further row it is i + 7.
    for (const bool secondRow : { false, true }) {
        SCOPED_TRACE(secondRow);
        StatementRows rows
            = statement({ { 3, 120 }, { 0, 999 } }, 0, {}, secondRow ? std::optional(Further { 1, 1 }) : std::nullopt);
        ComputeStatementTotals(rows, settings());
        EXPECT_EQ(rows[0][StatementColumn::Kc], u"360"_s);
        EXPECT_EQ(rows[1][StatementColumn::Kc], u"0"_s);
        // Two items precede the sum row, so its index is 2, and the discount row lies three rows
        // below it.
        const int sumRow = 2;
        const int vatRow = sumRow + (secondRow ? 7 : 6);
        EXPECT_EQ(rows[size_t(vatRow)][StatementColumn::KodMn], u"X006"_s);
        EXPECT_EQ(rows[size_t(vatRow)][StatementColumn::Mn], u"21"_s);
        // The discount with its sign; no "-0".
        EXPECT_EQ(rows[size_t(sumRow + 3)][StatementColumn::Kc], u"0"_s);
    }
}

TEST(StatementTotalsTest, RowsTheStatementDoesNotHaveAreNeitherReadNorWritten)
{
    // Items only: their amounts and nothing else.
    StatementRows items = { item(2, 30), item(4, 5) };
    ComputeStatementTotals(items, settings());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0][StatementColumn::Kc], u"60"_s);
    EXPECT_EQ(items[1][StatementColumn::Kc], u"20"_s);

    // A sum row and a fee row: the walk stops at the end of the grid.
    StatementRows cut = { item(1, 1000), row(u"0"_s, u"0"_s, u"X001"_s, true), row(u"0"_s, u"0"_s, u"X002"_s) };
    ComputeStatementTotals(cut, settings());
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[1][StatementColumn::Kc], u"1000"_s);
    // A sum of 1000 falls in the second level, so the fee is 25 % and 250, although the rows that
    // would use it are absent.
    EXPECT_EQ(cut[2][StatementColumn::Mn], u"25"_s);
    EXPECT_EQ(cut[2][StatementColumn::Kc], u"250"_s);

    StatementRows empty;
    ComputeStatementTotals(empty, settings());
    EXPECT_TRUE(empty.empty());
}

TEST(StatementTotalsTest, AnAmountBeyondSixtyFourBitsIsAnErrorNotAWrongNumber)
{
    // The product is about 10^21, while a signed 64-bit number ends near 9.2 * 10^18.
    StatementRows rows = statement({ { 999999999999, 999999999 } });
    EXPECT_THROW(ComputeStatementTotals(rows, settings()), TessoraError);
}

// Kind 1 gives the limits and kind 2 the percentages, with n as the level from 1 to 3. The third
// limit is 0, yet sums of 2001 and of 10^13 both take the third percentage. A kind or level
// outside the table gives 0.
TEST(StatementTotalsTest, FeeDefaultsComeFromOneTable)
{
    struct Case
    {
        int kind;
        int n;
        int expected;
    };
    const std::vector<Case> cases = { { 1, 1, 500 }, { 1, 2, 2000 }, { 1, 3, 0 }, { 2, 1, 30 }, { 2, 2, 25 },
        { 2, 3, 20 }, { 1, 0, 0 }, { 2, 4, 0 }, { 3, 1, 0 } };
    for (const Case &c : cases)
        EXPECT_EQ(FeeDefault(c.kind, c.n), c.expected) << c.kind << '/' << c.n;
}

class PriceSettingsTest : public TessoraTest
{
};

TEST_F(PriceSettingsTest, TheStatementReadsThePriceListWithItsOwnDefaults)
{
    const QString file = dataPath(u"x-Init/Vykazy/ceny.xwi"_s);
    struct Case
    {
        const char *name;
        QByteArray content; // empty: no file
        PriceSettings expected;
    };
    PriceSettings custom;
    // The index equals the number in the key name, so Limit1 lands in element 1 and element 0
    // stays 0. The third limit is below the second on purpose of the data: values are read as they
    // stand, without a check of their order.
    custom.FeeLimit = { 0, 1000, 5000, 99 };
    custom.FeePercent = { 0, 40, 30, 10 };
    custom.VatRate = 15;
    custom.DiscountBase = 2;
    PriceSettings nonPayer;
    // Platce=0 wins over the rate in the file: Proc=21 is present in that case and the result is
    // still 0.
    nonPayer.VatRate = 0;
    const std::vector<Case> cases = {
        { "no price list: the defaults, VAT 21 %", {}, PriceSettings {} },
        { "every key",
            "[ZaZpravu]\r\nLimit1=1000\r\nLimit2=5000\r\nLimit3=99\r\nProc1=40\r\nProc2=30\r\nProc3=10\r\n"
            "[DPH]\r\nPlatce=1\r\nProc=15\r\n[SLEVA]\r\nZ=2\r\n",
            custom },
        { "no VAT payer", "[DPH]\r\nPlatce=0\r\nProc=21\r\n", nonPayer },
        { "keys that hold no number give their defaults", "[ZaZpravu]\r\nLimit1=abc\r\nProc2=\r\n[DPH]\r\nProc=x\r\n",
            PriceSettings {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so what the previous case wrote must go first; a case without
        // content needs the file to be absent.
        QFile::remove(file);
        if (!c.content.isEmpty())
            writeFile(file, c.content);
        EXPECT_EQ(ReadPriceSettings(file), c.expected);
    }
}
