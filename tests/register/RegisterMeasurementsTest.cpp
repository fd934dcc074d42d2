/*
 * Checks how new measurements are added to a register of items and how the automatic adding dialog
 * picks types and words its captions. A fixture fills an item table and a measurement table,
 * AddMeasurements changes both, and the tests then compare the written measurement, the summary
 * fields of the item and the returned result. Rows are read back by sorted position, so the dates
 * chosen decide which position a new measurement gets. The dialog functions are mostly tested on
 * plain values, with the item table used only for counting planned types.
 */
#include "register/RegisterMeasurements.h"

#include "core/RowOperations.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "register/RegisterTables.h"

#include "support/TessoraTest.h"
#include "register/RegisterTestRows.h"

#include <QDate>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Values = RowValues;

// Two items of room 3: a kettle (interval 6, one old revision with values) and a drill with no
// measurement. Today is 1.6.2024.
class RegisterMeasurementsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // A fixed clock keeps results from depending on the day the tests run.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        const auto item = [&](const QString &name, int state, int interval) {
            append(items,
                { { u"idMist"_s, 3 }, { u"Nazev"_s, name }, { u"Stav"_s, state }, { u"Interval"_s, interval },
                    { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"B"_s }, { u"DruhSpot"_s, u"přenosný"_s },
                    { u"ri2"_s, 1 } });
        };
        // No idSpot is given here, yet the measurement below refers to 1 and a test expects 2 for
        // the drill, so the kettle has to be appended first.
        item(u"konvice"_s, 2, 6);
        item(u"vrtačka"_s, 1, 12);
        // The values cover a null, a true zero and a very large number, so a copy that confuses
        // them is noticed. ri1 0 with ri2 1 means a revision whose next measurement is planned as
        // a test.
        append(measurements,
            { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2023, 12, 1) }, { u"Stav"_s, 2 }, { u"ri1"_s, 0 }, { u"ri2"_s, 1 },
                { u"OdporOV"_s, 0.12 }, { u"IzolOdpor"_s, QVariant() }, { u"M1"_s, 9999999999.0 }, { u"M5"_s, 0.0 },
                { u"Zjisteno"_s, u"prasklý kryt"_s } });
    }

    // Reads one measurement by position among all rows. The filter is lifted first, because a
    // filtered table would count positions differently, and its former setting is put back before
    // returning.
    Values row(int position)
    {
        Values values;
        const bool filtered = measurements.filtered();
        measurements.setFiltered(false);
        const RowView r = measurements.visibleRow(position);
        // A field that a test looks up in the result must be in this list.
        for (const QString &field : { u"idSpot"_s, u"DatMer"_s, u"DatPristi"_s, u"Stav"_s, u"ri1"_s, u"ri2"_s,
                 u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s, u"M5"_s, u"Zjisteno"_s, u"RT"_s })
            values[field] = r.value(field);
        measurements.setFiltered(filtered);
        return values;
    }

    ClientDataSet items;
    ClientDataSet measurements;
};

TEST_F(RegisterMeasurementsTest, ACopyCarriesEveryValueAsItWasAndAMissingOneAsNone)
{
    const MeasurementRequest request { 0, PlannedType, -1 };
    const AddedMeasurements added
        = AddMeasurements(items, measurements, { &request, 1 }, true, day(2024, 6, 1), u"Jan Novák"_s, 5);
    // Stops the test here if nothing was added, as row 1 would then not exist.
    ASSERT_EQ(added.added.size(), 1u);
    // The copy dated 1.6.2024 sorts after the original of 1.12.2023, which stays at position 0.
    const Values copy = row(1);
    EXPECT_EQ(copy.at(u"OdporOV"_s).toDouble(), 0.12);
    EXPECT_TRUE(copy.at(u"IzolOdpor"_s).isNull());
    // A measured value that happens to be the old stand-in number is a value like any other.
    EXPECT_EQ(copy.at(u"M1"_s).toDouble(), 9999999999.0);
    EXPECT_EQ(copy.at(u"M5"_s).toDouble(), 0.0);
    // A null QVariant also converts to 0.0, so the check above alone could not tell a copied zero
    // from a lost value.
    EXPECT_FALSE(copy.at(u"M5"_s).isNull());
    EXPECT_EQ(copy.at(u"Stav"_s).toInt(), 2);
    EXPECT_EQ(copy.at(u"Zjisteno"_s).toString(), u"prasklý kryt"_s);
    EXPECT_EQ(copy.at(u"RT"_s).toString(), u"Jan Novák"_s);
    // The type planned by the last measurement: a test; the next one is a test 6 months on.
    EXPECT_EQ(copy.at(u"ri1"_s).toInt(), 1);
    EXPECT_EQ(copy.at(u"DatPristi"_s).toDouble(), day(2024, 12, 1));
    EXPECT_EQ(items.FieldByName(u"DatMerPosl"_s).asDateTime(), day(2024, 6, 1));
    EXPECT_EQ(items.FieldByName(u"TimeStamp"_s).asInteger(), 5);
    EXPECT_TRUE(added.update.stamped);
    EXPECT_TRUE(added.defectiveByRoom.isEmpty()); // still defective
}

TEST_F(RegisterMeasurementsTest, ABlankMeasurementOfEachListedItem)
{
    const std::vector<MeasurementRequest> requests { { 0, PlannedType, -1 }, { 1, PlannedType, -1 } };
    // Starts at a value that no count of finished requests can have, so a callback that never ran
    // would show.
    int lastProgress = -1;
    const AddedMeasurements added = AddMeasurements(
        items, measurements, requests, false, day(2024, 6, 1), {}, 5, [&](int done) { lastProgress = done; });
    EXPECT_EQ(lastProgress, 2);
    ASSERT_EQ(added.added.size(), 2u);
    // The kettle is compliant now: its room has one defective item fewer.
    EXPECT_EQ(added.defectiveByRoom.value(3), -1);
    items.First();
    EXPECT_EQ(items.FieldByName(u"Stav"_s).asInteger(), 1);
    // The drill had no measurement: a revision, whose next one is the test a year on.
    items.Last();
    // The item's own ri2 is 1, but without an earlier measurement that plan is not followed.
    EXPECT_EQ(items.FieldByName(u"ri1"_s).asInteger(), 0);
    EXPECT_EQ(items.FieldByName(u"DatMerPristi"_s).asDateTime(), day(2025, 6, 1));
    // Position 2 comes after the kettle's December and June rows.
    const Values drill = row(2);
    EXPECT_EQ(drill.at(u"idSpot"_s).toInt(), 2);
    EXPECT_TRUE(drill.at(u"OdporOV"_s).isNull());
    EXPECT_EQ(drill.at(u"Stav"_s).toInt(), 1);
}

// The summary follows the latest measurement by date, not the one added last, so a backdated one
// must leave both the date and the stamp alone.
TEST_F(RegisterMeasurementsTest, AnEarlierNewMeasurementLeavesTheSummaryWithTheLaterOne)
{
    const MeasurementRequest request { 0, RevisionType, -1 };
    const double before = items.FieldByName(u"DatMerPosl"_s).asDateTime();
    const AddedMeasurements added
        = AddMeasurements(items, measurements, { &request, 1 }, false, day(2023, 1, 5), {}, 5);
    EXPECT_FALSE(added.update.stamped);
    items.First();
    EXPECT_EQ(items.FieldByName(u"DatMerPosl"_s).asDateTime(), before);
    const Values early = row(0); // sorted before the December one
    EXPECT_EQ(early.at(u"DatMer"_s).toDouble(), day(2023, 1, 5));
    // The next date is counted from the new measurement itself: 5.1.2023 plus the interval of 6
    // months.
    EXPECT_EQ(early.at(u"DatPristi"_s).toDouble(), day(2023, 7, 5));
}

// The first choice applies to items planned for a revision (0 or no plan), the second to those
// planned for a test. By default both keep the planned type.
TEST_F(RegisterMeasurementsTest, TheAutomaticDialogsChoices)
{
    const AutoChoices defaults;
    EXPECT_EQ(AutoMeasurementType(0, defaults), PlannedType);
    EXPECT_EQ(AutoMeasurementType(std::nullopt, defaults), PlannedType);
    EXPECT_EQ(AutoMeasurementType(1, defaults), PlannedType);
    EXPECT_EQ(AutoMeasurementType(0, { AutoChoice::Test, AutoChoice::Test }), TestType);
    EXPECT_EQ(AutoMeasurementType(1, { AutoChoice::Revision, AutoChoice::Revision }), RevisionType);
    EXPECT_EQ(AutoMeasurementType(0, { AutoChoice::Nothing, AutoChoice::Test }), std::nullopt);
    // A plan of 5 falls under the second choice, so it yields no type even though revisions are
    // chosen.
    EXPECT_EQ(AutoMeasurementType(5, { AutoChoice::Revision, AutoChoice::Nothing }), std::nullopt);

    struct Case
    {
        AutoChoices choices;
        QString caption;
        bool enabled;
    };
    // Three planned revisions and two planned tests. Choosing revision for both merges them into
    // 5x, and a group set to nothing drops out of the caption unless both are, when zeros are
    // shown and the button is disabled.
    const PlannedCounts counts { 3, 2 };
    const std::vector<Case> cases = {
        { defaults, u"Automaticky přidat měření (3x tessora + 2x zkouška)"_s, true },
        { { AutoChoice::Revision, AutoChoice::Nothing }, u"Automaticky přidat měření (3x tessora)"_s, true },
        { { AutoChoice::Nothing, AutoChoice::Test }, u"Automaticky přidat měření (2x zkouška)"_s, true },
        { { AutoChoice::Revision, AutoChoice::Revision }, u"Automaticky přidat měření (5x tessora)"_s, true },
        { { AutoChoice::Nothing, AutoChoice::Nothing }, u"Automaticky přidat měření (0x tessora + 0x zkouška)"_s,
            false },
    };
    for (const Case &c : cases) {
        const AutoStartButton button = AutoStartButtonFor(counts, c.choices);
        EXPECT_EQ(button.caption, c.caption);
        EXPECT_EQ(button.enabled, c.enabled);
    }
    // The letter selects the noun, already inflected for its sentence.
    EXPECT_EQ(AutoMainHeading(u"n"_s), u"AUTOMATICKÉ PŘIDÁNÍ MĚŘENÍ VŠEMU NÁŘADÍ V SEZNAMU"_s);
    EXPECT_EQ(AutoCountsHeading(u"v"_s), u"Počet svářeček v seznamu, u kterých se má dělat:"_s);

    // A third item without a plan joins the two whose ri2 is 1. Each test gets its own fixture, so
    // the extra row does not reach the others.
    append(items, { { u"ri2"_s, QVariant() } });
    const PlannedCounts planned = CountPlannedTypes(items);
    EXPECT_EQ(planned.revisions, 1); // an empty plan counts as a revision
    EXPECT_EQ(planned.tests, 2);
}

} // namespace
