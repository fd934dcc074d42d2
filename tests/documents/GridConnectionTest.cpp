/*
 * Checks the rules behind the grid-connection forms without opening any window. Most tests run a
 * table of inputs and expected results through one plain function: appliance rows, totals, main
 * breaker, length warnings and telephone texts. The fixture at the end builds a technician row in
 * an in-memory table and checks the values the forms take from it.
 */
#include "documents/GridConnection.h"

#include "core/Technician.h"
#include "platform/ClientDataSet.h"

#include "support/TessoraTest.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The first # splits the text, so "Dva#a#b" gives the code "a#b". The code is cut to ten
// characters: twelve letters a to l become a to j. Without a # the whole text is the kind and the
// code is empty.
TEST(GridConnectionRulesTest, ApplianceRowTextsGiveTheShownKindAndTheStoredCode)
{
    struct Case
    {
        QString text;
        ApplianceRow expected;
    };
    const std::vector<Case> cases = {
        { u"Osvětlení#o"_s, { u"Osvětlení"_s, u"o"_s } },
        { u"Bez kódu"_s, { u"Bez kódu"_s, {} } },
        { u"Dva#a#b"_s, { u"Dva"_s, u"a#b"_s } },
        { u"Dlouhý#abcdefghijkl"_s, { u"Dlouhý"_s, u"abcdefghij"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseApplianceRowText(c.text), c.expected) << c.text.toStdString();

    auto codes = [](const QStringList &texts) {
        QStringList result;
        for (const QString &text : texts)
            result << ParseApplianceRowText(text).code;
        return result;
    };
    // The codes are in row order and end up in the keys of the request file, such as nxg-o and
    // nxg-cip, so changing one would cut off values already stored. The last, cip, is the total
    // row.
    EXPECT_EQ(codes(EonApplianceRowTexts()),
        (QStringList {
            u"o"_s, u"ev"_s, u"evp"_s, u"eva"_s, u"tc"_s, u"k"_s, u"ovp"_s, u"ova"_s, u"eds"_s, u"osu"_s, u"cip"_s }));
    // The shorter table has no o, ev or eds row.
    EXPECT_EQ(codes(EgdApplianceRowTexts()),
        (QStringList { u"evp"_s, u"eva"_s, u"tc"_s, u"k"_s, u"ovp"_s, u"ova"_s, u"osu"_s, u"cip"_s }));
}

// Blanks are dropped even inside a number, so " 9 ,5 " is 9,5 and with 2,5 makes 12. Empty texts
// count as zero, but a point as decimal sign or a unit with no number empties the total. 0,1 and
// 0,2 must give 0,3, although plain double addition yields 0.30000000000000004.
TEST(GridConnectionRulesTest, TotalIsTheShortestDecimalOfTheSumOrEmptyForAValueThatIsNoNumber)
{
    struct Case
    {
        QStringList powers;
        QString total;
    };
    const std::vector<Case> cases = {
        { { u"2,5 kW"_s, u"3"_s, {} }, u"5,5"_s },
        { { u"2,5"_s, u" 9 ,5 "_s }, u"12"_s },
        { { u"0,1"_s, u"0,2"_s }, u"0,3"_s },
        { { u"1 000"_s }, u"1000"_s },
        { { u"   "_s, {} }, u"0"_s },
        { { u"3"_s, u"abc"_s }, {} },
        { { u"2.5"_s }, {} },
        { { u"kW"_s }, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplianceTotalText(c.powers), c.total) << c.powers.join(u'|').toStdString();
}

// Outer blanks and a final capital A go, with or without a blank before it; a small "a" stays. The
// phases come from "1x" or "3x" in either case, blanks allowed, and three wins when both appear.
TEST(GridConnectionRulesTest, MainBreakerLosesItsUnitAndTellsItsPhases)
{
    struct Case
    {
        QString typed;
        QString stored;
        BreakerPhases phases;
    };
    const std::vector<Case> cases = {
        { u"3 x 25 A"_s, u"3 x 25"_s, BreakerPhases::Three },
        { u" 1x16A "_s, u"1x16"_s, BreakerPhases::One },
        { u"1 X 20"_s, u"1 X 20"_s, BreakerPhases::One },
        { u"3X32"_s, u"3X32"_s, BreakerPhases::Three },
        { u"1x10 nebo 3x10"_s, u"1x10 nebo 3x10"_s, BreakerPhases::Three },
        { u"25 a"_s, u"25 a"_s, BreakerPhases::Unknown },
        { {}, {}, BreakerPhases::Unknown },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(MainBreakerWithoutUnit(c.typed), c.stored);
        // The phases are read from the shortened text, not from the typed one.
        EXPECT_EQ(MainBreakerPhases(MainBreakerWithoutUnit(c.typed)), c.phases);
    }
}

// An empty text gives no warning, so an untouched field stays quiet; 10 and 12 characters both
// warn when 11 are wanted.
TEST(GridConnectionRulesTest, LengthWarningShowsForAnyLengthButNoneAndTheRightOne)
{
    EXPECT_FALSE(LengthWarningShown({}, 11));
    EXPECT_TRUE(LengthWarningShown(u"1234567890"_s, 11));
    EXPECT_FALSE(LengthWarningShown(u"12345678901"_s, 11));
    EXPECT_TRUE(LengthWarningShown(u"123456789012"_s, 11));
    EXPECT_FALSE(LengthWarningShown(u"123456789"_s, 9));
}

// Brackets and comma appear only when both numbers are given; a single number stands alone.
TEST(GridConnectionRulesTest, TelephoneTextsTakeWhatIsGiven)
{
    EXPECT_EQ(PhoneWithMobileInBrackets(u"541 111 222"_s, u"777 123 456"_s), u"541 111 222 (777 123 456)"_s);
    EXPECT_EQ(PhoneWithMobileInBrackets({}, u"777 123 456"_s), u"777 123 456"_s);
    EXPECT_EQ(PhoneWithMobileInBrackets(u"541 111 222"_s, {}), u"541 111 222"_s);
    EXPECT_EQ(PhoneWithMobileInBrackets({}, {}), QString());
    EXPECT_EQ(PhoneCommaMobile(u"541 111 222"_s, u"777 123 456"_s), u"541 111 222, 777 123 456"_s);
    EXPECT_EQ(PhoneCommaMobile({}, u"777 123 456"_s), u"777 123 456"_s);
}

// The installer's part from one technician row.
class InstallerPartTest : public TessoraTest
{
protected:
    // Builds a table with one posted row, which is therefore row 0. Fields not named in the list
    // stay unset, which is how a test leaves out a part.
    RowView technician(const std::vector<std::pair<QString, QString>> &fields)
    {
        DefineTechnicianFields(table);
        table.CreateDataSet();
        table.Append();
        for (const auto &[name, value] : fields)
            table.FieldByName(name).setAsString(value);
        table.Post();
        return table.visibleRow(0);
    }

    // A member rather than a local of technician(), because the tests go on using the row after
    // that call returns.
    ClientDataSet table;
};

TEST_F(InstallerPartTest, FullRecordFillsEveryValue)
{
    const RowView row = technician({ { u"Jmeno"_s, u"Jan Novák"_s }, { u"Firma"_s, u"Elektro s.r.o."_s },
        { u"Ulice"_s, u"Dlouhá 5"_s }, { u"Mesto"_s, u"Brno"_s }, { u"PSC"_s, u"602 00"_s },
        { u"EMail"_s, u"jan@example.cz"_s }, { u"Telefon"_s, u"541 111 222"_s }, { u"Mobil"_s, u"777 123 456"_s },
        { u"ICO"_s, u"12345678"_s }, { u"DIC"_s, u"CZ12345678"_s }, { u"EvidencniCislo"_s, u"E-123/2020"_s } });
    // The report number and date are passed in beside the row and come out unchanged; the other
    // values come from the technician.
    const InstallerPart p = InstallerPartValues(row, { u"RE-24-0001"_s, u"5. březen 2024"_s });
    EXPECT_EQ(p.nxefJmeno, u"Jan Novák / Elektro s.r.o."_s);
    EXPECT_EQ(p.nxefAdresa, u"Dlouhá 5, Brno"_s);
    EXPECT_EQ(p.nxefEmail, u"jan@example.cz"_s);
    EXPECT_EQ(p.nxefTelefon, u"541 111 222 (777 123 456)"_s);
    EXPECT_EQ(p.nxefIC, u"12345678 / CZ12345678"_s);
    EXPECT_EQ(p.nxefPSC, u"602 00"_s);
    EXPECT_EQ(p.nxefosved, u"E-123/2020"_s);
    EXPECT_EQ(p.nxemCisloZpravy, u"RE-24-0001"_s);
    EXPECT_EQ(p.nxemDatumRevizniZpravy, u"5. březen 2024"_s);
}

TEST_F(InstallerPartTest, MissingFieldsLeaveTheirPartsOut)
{
    const RowView row = technician({ { u"Jmeno"_s, u"Jan Novák"_s }, { u"ICO"_s, u"12345678"_s } });
    // Each separator goes with its missing half: the name has no " / " after it, and neither has
    // the ICO.
    const InstallerPart p = InstallerPartValues(row, {});
    EXPECT_EQ(p.nxefJmeno, u"Jan Novák"_s);
    EXPECT_EQ(p.nxefIC, u"12345678"_s);
    // An address of nothing stays empty, so that it is filled once the technician has one.
    EXPECT_EQ(p.nxefAdresa, QString());
    EXPECT_EQ(p.nxefTelefon, QString());

    // With no technician row and no title page values, every field keeps its default.
    EXPECT_EQ(InstallerPartValues(std::nullopt, {}), InstallerPart {});
}

} // namespace
