#include "documents/PriceList.h"

#include "documents/StatementTotals.h"
#include "platform/IniFile.h"

#include "support/TessoraTest.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList codes(const PriceRows &rows)
{
    QStringList result;
    for (const QStringList &row : rows)
        result.append(row[PriceColumn::Kod]);
    return result;
}

class PriceListTest : public TessoraTest
{
protected:
    QString file() const { return dataPath(u"x-Init/Vykazy/ceny.xwi"_s); }
};

} // namespace

TEST(PriceListItemsTest, TheListHoldsPricedItemsUnderTheirHeadingsUpToTheSum)
{
    const QStringList lines = {
        u"E;A;Nadpis bez položek;;;;;"_s, // followed by another heading: left out
        u"E;B;Elektro;;;;;"_s, u"E;1; Rozváděč;ks;400;101;E301;"_s,
        u"E;2; Bez ceny;ks;5;;;"_s, // no price code: left out
        u"H;C;Hromosvody;;;;;"_s, u"H;3; Svod;ks;250;201;H001;"_s,
        u"S;4; Svod znovu;ks;250;201;;"_s, // a code used twice is listed twice
        u"EH;D;Na konci;;;;;"_s, // a heading at the end of the list: left out
        u"EH;;Výkony celkem;;;;X001;"_s,
        u"EH;5; Za součtem;ks;1;501;;"_s, // after the sum row: never listed
    };
    const PriceRows rows = PriceListItems(lines);
    EXPECT_EQ(codes(rows), (QStringList { u"B"_s, u"1"_s, u"C"_s, u"3"_s, u"4"_s }));
    EXPECT_EQ(rows[1], (QStringList { u"1"_s, u" Rozváděč"_s, u"ks"_s, u"400"_s, u"101"_s, QString(), u"400"_s }));
    EXPECT_EQ(rows[0][PriceColumn::Nadpis], u"N"_s);
}

TEST_F(PriceListTest, PricesAndSettingsComeFromTheFileOrTheirDefaults)
{
    PriceRows rows = PriceListItems({ u"E;B;Elektro;;;;;"_s, u"E;1; Rozváděč;ks;400;101;;"_s,
        u"E;2; Obvod;ks;60;102;;"_s, u"E;3; Chyba;ks;1,5;103;;"_s });
    PriceListSettings settings;
    // No price list: the template's prices and the defaults, 19 % VAT.
    QStringList errors = LoadPriceList(IniFile(file()), rows, settings);
    EXPECT_EQ(rows[1][PriceColumn::Kc1], u"400"_s);
    EXPECT_EQ(settings, PriceListSettings {});
    EXPECT_EQ(settings.VatRate, 19);
    // A template price that is no whole number is reported; that row alone gets 0.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"1,5"_s)) << errors[0].toStdString();
    EXPECT_EQ(rows[3][PriceColumn::Kc1], u"0"_s);

    writeFile(file(),
        "[POLOZKY]\r\n101=450\r\n102=-1\r\n[ZaZpravu]\r\nLimit2=3000\r\nProc3=15\r\n[DPH]\r\nPlatce=0\r\n"
        "Proc=12\r\n[SLEVA]\r\nZ=7\r\n");
    errors = LoadPriceList(IniFile(file()), rows, settings);
    EXPECT_EQ(rows[1][PriceColumn::Kc1], u"450"_s);
    EXPECT_EQ(rows[2][PriceColumn::Kc1], u"60"_s); // below 0: the template's price
    EXPECT_EQ(settings.Limit[2], 3000);
    EXPECT_EQ(settings.Percent[3], 15);
    EXPECT_FALSE(settings.VatPayer);
    EXPECT_EQ(settings.VatRate, 12);
    EXPECT_EQ(settings.DiscountBase, 2);
}

TEST_F(PriceListTest, SavingWritesEveryPriceAndTheStatementReadsTheSameSettings)
{
    PriceRows rows
        = PriceListItems({ u"E;B;Elektro;;;;;"_s, u"E;1; Svod;ks;250;201;;"_s, u"H;2; Svod znovu;ks;250;201;;"_s });
    PriceListSettings settings;
    LoadPriceList(IniFile(file()), rows, settings);
    rows[1][PriceColumn::Kc1] = u"300"_s;
    rows[2][PriceColumn::Kc1] = u"333"_s;
    {
        IniFile ini(file());
        ASSERT_TRUE(SavePriceList(ini, rows, settings));
    }
    const IniFile stored(file());
    // The last row with a code is what stays.
    EXPECT_EQ(stored.ReadString(u"POLOZKY"_s, u"201"_s, {}), u"333"_s);
    EXPECT_EQ(stored.ReadString(u"DPH"_s, u"Proc"_s, {}), u"19"_s);
    EXPECT_FALSE(stored.ValueExists(u"POLOZKY"_s, QString()));
    // Once saved, the statement uses the 19 % the settings showed.
    const PriceSettings statement = ReadPriceSettings(file());
    EXPECT_EQ(statement.VatRate, 19);
    EXPECT_EQ(statement.FeeLimit[2], 2000);
    EXPECT_EQ(statement.DiscountBase, 1);

    // A price list that cannot be read is not replaced.
    const QString folder = dataPath(u"x-Init/Vykazy/jiny.xwi"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    IniFile unreadable(folder);
    EXPECT_FALSE(SavePriceList(unreadable, rows, settings));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
