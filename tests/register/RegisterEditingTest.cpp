/*
 * Checks the rules behind editing a register card: quick keys, typed numbers, preset lists, the
 * defaults of a new item, and changes to rooms with their items and measurements. The first three
 * tests call plain functions and compare what they return. The last two work on ClientDataSet
 * tables, which have to be defined before rows go in, and read the outcome back from the fields.
 * An item points to its room by idMist and a measurement to its item by idSpot.
 */
#include "register/RegisterEditing.h"

#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "register/RegisterMeasurements.h"
#include "register/RegisterTables.h"

#include "support/TessoraTest.h"
#include "register/RegisterTestRows.h"

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Values = RowValues;

class RegisterEditingTest : public TessoraTest
{
};

TEST_F(RegisterEditingTest, QuickKeysChooseByKind)
{
    struct Case
    {
        const char *kind;
        const char *field;
        char16_t key;
        int choice;
    };
    // Choices count from 1, and 0 means the key chooses nothing. The same key can mean different
    // things by kind: '3' in DruhSpot gives 4 for kind z, and 'p' gives 2 for kind s but 0 for
    // kind n.
    const std::vector<Case> cases = {
        { "s", "TridaOchr", u'1', 1 },
        { "s", "TridaOchr", u'3', 3 },
        { "v", "TridaOchr", u'3', 0 }, // welders have no class III
        { "v", "TridaOchr", u'2', 2 },
        { "s", "TridaOchr", u'4', 0 },
        { "s", "Skupina", u'p', 6 },
        { "s", "Skupina", u'3', 9 },
        { "n", "Skupina", u'c', 3 },
        { "n", "Skupina", u'E', 0 },
        { "s", "DruhSpot", u'R', 1 },
        { "s", "DruhSpot", u'd', 1 },
        { "s", "DruhSpot", u'p', 2 },
        { "s", "DruhSpot", u'N', 3 },
        { "s", "DruhSpot", u'x', 0 },
        { "z", "DruhSpot", u' ', 1 },
        { "z", "DruhSpot", u'0', 1 },
        { "z", "DruhSpot", u'b', 2 },
        { "z", "DruhSpot", u'f', 3 },
        { "z", "DruhSpot", u'3', 4 },
        { "n", "DruhSpot", u'p', 0 }, // free text for hand tools
        { "s", "Napeti", u'2', 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuickKeyItemIndex(QString::fromLatin1(c.kind), QString::fromLatin1(c.field), QChar(c.key)), c.choice)
            << c.kind << " " << c.field << " " << char(c.key);

    EXPECT_EQ(SupplyCordKeyIndex(u'b'), 1);
    EXPECT_EQ(SupplyCordKeyIndex(u's'), 1);
    EXPECT_EQ(SupplyCordKeyIndex(u'o'), 2);
    EXPECT_EQ(SupplyCordKeyIndex(u'p'), 3);
    EXPECT_EQ(SupplyCordKeyIndex(u'N'), 0); // lower-case keys only
}

TEST_F(RegisterEditingTest, TypedNumbersOfTheCard)
{
    // The upper limit of 100 is included and 0 is refused. Blanks around the number are dropped,
    // while a fraction, a word or an empty text gives no count instead of a default one.
    for (const auto &[typed, count] : std::vector<std::pair<QString, std::optional<int>>> { { u"3"_s, 3 },
             { u" 100 "_s, 100 }, { u"0"_s, {} }, { u"101"_s, {} }, { u"2,5"_s, {} }, { u"x"_s, {} }, { {}, {} } })
        EXPECT_EQ(ParseCopyCount(typed), count) << typed.toStdString();

    EXPECT_EQ(CurrentFromPower(u"230"_s, u"2300"_s), 10.0);
    // 100 / 230 is 0.4347..., so the expected 0.43 holds only because the current is rounded to
    // two decimals.
    EXPECT_EQ(CurrentFromPower(u"230"_s, u"100"_s), 0.43);
    EXPECT_EQ(CurrentFromPower(u"3x400"_s, u"2300"_s), std::nullopt);
    EXPECT_EQ(CurrentFromPower(u"230"_s, u"0"_s), std::nullopt);
    EXPECT_EQ(CurrentFromPower(u"230"_s, {}), std::nullopt);
    // The comma is the decimal sign: 230 * 0.5 = 115. A voltage of 0 gives no power, just as a
    // power of 0 gives no current above.
    EXPECT_EQ(PowerFromCurrent(u"230"_s, u"0,5"_s), 115);
    EXPECT_EQ(PowerFromCurrent(u"0"_s, u"0,5"_s), std::nullopt);
    EXPECT_EQ(PowerFromCurrent(u"230"_s, u"abc"_s), std::nullopt);

    // The caption is rebuilt with a capital first letter and the rest in lower case; an empty text
    // falls back to the default caption.
    EXPECT_EQ(SerialNumberCaptionFrom(u"sériové ČÍSLO"_s), u"Sériové číslo"_s);
    EXPECT_EQ(SerialNumberCaptionFrom({}), u"Výrobní číslo"_s);
}

TEST_F(RegisterEditingTest, PresetListsTakeNewTextsOnly)
{
    const QStringList entries = { u"vrtačka"_s, u"pila"_s };
    // Reading a list back drops both the empty line and the settings entry, so neither is compared
    // as a preset text.
    EXPECT_EQ(PresetEntriesOf({ u"vrtačka"_s, u"pila"_s, QString(), PresetSettingsEntry }), entries);
    EXPECT_TRUE(BelongsInPresets(u"bruska"_s, entries));
    EXPECT_FALSE(BelongsInPresets(u"pila"_s, entries));
    EXPECT_FALSE(BelongsInPresets(u"   "_s, entries));
    // This is the name AppendNewItem gives a new item of kind n, a placeholder that would only
    // clutter the presets.
    EXPECT_FALSE(BelongsInPresets(u"(nové nářadí)"_s, entries));
    // The entry that opens the list's editor is no text of the list.
    EXPECT_FALSE(BelongsInPresets(PresetSettingsEntry, entries));
    // Only the empty or blank lines at the end go; the one between a and b is kept, as it
    // separates entries.
    EXPECT_EQ(PresetLinesToStore({ u"a"_s, QString(), u"b"_s, u"  "_s, QString() }),
        (QStringList { u"a"_s, QString(), u"b"_s }));
}

TEST_F(RegisterEditingTest, ANewItemGetsTheDefaultsOfItsKind)
{
    struct Case
    {
        QString kind;
        QString name, trida, skupina, druh, privod;
    };
    const std::vector<Case> cases = {
        { u"n"_s, u"(nové nářadí)"_s, u"II"_s, u"A"_s, {}, u"pevný"_s },
        { u"s"_s, u"(nový spotřebič)"_s, u"I"_s, u"E"_s, u"přenosný"_s, u"odpojitelný"_s },
        { u"v"_s, u"(nová svářečka)"_s, u"I"_s, u"S"_s, {}, {} },
        { u"z"_s, u"(nový přístroj)"_s, u"I"_s, u"Z"_s, u" bez určení typu"_s, {} },
    };
    for (const Case &c : cases) {
        ClientDataSet items;
        DefineItemTable(items);
        RememberedValues remembered = EmptyRememberedValues();
        // Remembered values are found by position: slot 0 feeds Majitel and slot 2 feeds mpNazev,
        // as the checks below show. Reordering the slots would put texts into the wrong fields.
        remembered[0].text = u"Dílna s.r.o."_s;
        remembered[2].text = u"Revex"_s;
        // The plain numbers differ so that a swap shows up: room 4, card number 7, stamp 12 and
        // measuring date 45000.
        AppendNewItem(items, { c.kind, 4, 7, remembered, 12, 45000 });
        const auto text = [&](const QString &field) { return items.FieldByName(field).asString(); };
        EXPECT_EQ(text(u"Nazev"_s), c.name) << c.kind.toStdString();
        EXPECT_EQ(text(u"TridaOchr"_s), c.trida) << c.kind.toStdString();
        EXPECT_EQ(text(u"Skupina"_s), c.skupina) << c.kind.toStdString();
        EXPECT_EQ(text(u"DruhSpot"_s), c.druh) << c.kind.toStdString();
        EXPECT_EQ(text(u"PrivodTyp"_s), c.privod) << c.kind.toStdString();
        EXPECT_EQ(text(u"Napeti"_s), u"230"_s);
        EXPECT_EQ(text(u"CisloKarty"_s), u"7"_s);
        EXPECT_EQ(text(u"Majitel"_s), u"Dílna s.r.o."_s);
        EXPECT_EQ(text(u"mpNazev"_s), u"Revex"_s);
        EXPECT_EQ(items.FieldByName(u"idMist"_s).asInteger(), 4);
        EXPECT_EQ(items.FieldByName(u"TimeStamp"_s).asInteger(), 12);
        EXPECT_EQ(items.FieldByName(u"DatMerPosl"_s).asDateTime(), 45000);
        EXPECT_EQ(items.FieldByName(u"Stav"_s).asInteger(), 1);
        // Null, not 0: a power or type that nobody entered must stay distinguishable from an
        // entered zero.
        EXPECT_TRUE(items.FieldByName(u"Prikon"_s).isNull());
        EXPECT_TRUE(items.FieldByName(u"ri1"_s).isNull());
    }
}

// Two rooms may share a name: counts and deletions go by the room's key.
TEST_F(RegisterEditingTest, RoomsAreChangedByTheirKey)
{
    ClientDataSet rooms, items, measurements;
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
    AppendRoom(rooms, u"Sklad"_s);
    AppendRoom(rooms, u"Sklad"_s);
    // AppendRoom leaves the cursor on the new row, so this reads the key of the second room, which
    // shares its name with the first.
    EXPECT_EQ(rooms.FieldByName(u"idMist"_s).asInteger(), 2);
    EXPECT_EQ(rooms.FieldByName(u"Spotrebicu"_s).asInteger(), 0);

    // The cursor is put on room 1 while room 2 is changed, so an update of the current row instead
    // of the keyed one would fail the checks.
    rooms.First();
    AdjustRoomCounts(rooms, 2, 3, 1);
    EXPECT_EQ(rooms.RecNo(), 1); // the cursor stays
    EXPECT_EQ(rooms.Lookup(u"idMist"_s, 2, u"Spotrebicu"_s).toInt(), 3);
    EXPECT_EQ(rooms.Lookup(u"idMist"_s, 2, u"Vadnych"_s).toInt(), 1);
    EXPECT_EQ(rooms.Lookup(u"idMist"_s, 1, u"Spotrebicu"_s).toInt(), 0);

    for (int room : { 1, 2, 2 })
        append(items, { { u"idMist"_s, room } });
    // Items 2 and 3 lie in room 2 and hold three of the four measurements, so one should be left
    // after that room's items are deleted.
    for (int item : { 1, 2, 3, 3 })
        append(measurements, { { u"idSpot"_s, item } });
    // A filter on one item's measurements does not keep the others of the room alive.
    measurements.setFilter([](const RowView &row) { return row.integer(u"idSpot"_s) == 1; });
    measurements.setFiltered(true);
    DeleteRoomItems(items, measurements, 2);
    EXPECT_EQ(items.RecordCount(), 1);
    // CountAllRows looks past the filter; RecordCount alone would show 1 even if the hidden
    // measurements of items 2 and 3 had survived.
    EXPECT_EQ(CountAllRows(measurements), 1);
    EXPECT_TRUE(measurements.filtered());
    EXPECT_EQ(measurements.RecordCount(), 1);

    DeleteItemMeasurements(measurements, 1);
    EXPECT_EQ(CountAllRows(measurements), 0);
}

} // namespace
