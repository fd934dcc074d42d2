/*
 * Checks how the choices made on the filter panel decide which items and measurements are listed,
 * and how the counters beside them are worked out. A Choose function records a choice in
 * RegisterFilterState, ApplyItemFilter turns the state and the current room into a filter on the
 * item table, and its result tells whether a new filter was set. CountItems reads the same table
 * but ignores that filter, so lists and counters have to agree on their limits. The clock is
 * fixed, because date choices are measured from today. The closing tests cover the number of
 * recent days and its storage in a settings file.
 */
#include "register/RegisterFilters.h"

#include "core/RowOperations.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "register/RegisterTables.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTime>

#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class RegisterFiltersTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Dates count from the fixed clock, so a run on another day gives the same lists. A test
        // may move the time later, but the day stays the same.
        setNow(QTime(10, 30));
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
    }

    static void setNow(const QTime &time) { Clock::setFixed(QDateTime(QDate(2024, 6, 1), time)); }
    // A whole day number without a time part, so adding or subtracting days gives exact dates for
    // the offsets used below.
    static double today() { return DayNumber(QDate(2024, 6, 1)); }

    // The new row stays current after Post, which is how its key can be read here. It also means
    // the room added last is the current one until a test locates another.
    qint64 addRoom(const QString &name)
    {
        rooms.Append();
        // The sort key keeps rows in the order they were added, and the expected name lists rely
        // on that.
        rooms.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        rooms.FieldByName(u"NazevMist"_s).setAsString(name);
        rooms.Post();
        return rooms.FieldByName(u"idMist"_s).asInteger();
    }

    // An item due in a year and measured long ago, compliant, types revision, unless told.
    qint64 addItem(qint64 room, const QString &name, const std::map<QString, QVariant> &values = {})
    {
        items.Append();
        items.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        items.FieldByName(u"idMist"_s).setAsInteger(room);
        items.FieldByName(u"Nazev"_s).setAsString(name);
        items.FieldByName(u"Stav"_s).setAsInteger(1);
        items.FieldByName(u"TimeStamp"_s).setAsInteger(0);
        // Runs after the defaults are set, so a test can override Stav or TimeStamp by naming the
        // field. An empty QVariant puts a null into the field.
        for (const auto &[field, value] : values)
            items.FieldByName(field).setValue(value);
        items.Post();
        return items.FieldByName(u"idSpot"_s).asInteger();
    }

    QStringList shownNames()
    {
        // Walks the visible rows by position instead of moving the cursor, because some tests
        // check the current record afterwards.
        QStringList names;
        for (int p = 0; p < items.visibleCount(); ++p)
            names.append(items.visibleRow(p).text(u"Nazev"_s));
        return names;
    }

    QStringList filterBy(const std::function<void(RegisterFilterState &)> &choose)
    {
        // Each call starts from a fresh state, so no choice carries over from an earlier call and
        // a test sees only the filter it asked for. The result of ApplyItemFilter is ignored
        // because two calls in a row may well lead to the same filter.
        RegisterFilterState state;
        choose(state);
        ApplyItemFilter(state, rooms, items);
        return shownNames();
    }

    ClientDataSet rooms;
    ClientDataSet items;
    ClientDataSet measurements;
};

// ---- Item filter -----------------------------------------------------------------------------

TEST_F(RegisterFiltersTest, NameIsMatchedAsTypedWithoutRegardToCase)
{
    const qint64 room = addRoom(u"Dílna"_s);
    // The names hold characters that mean something in patterns or query texts. "500 W zdroj" and
    // "axb" are decoys: they would be listed if % or _ worked as a wildcard.
    const QStringList names = { u"Vrtačka Bosch"_s, u"ŽEHLIČKA"_s, u"sleva 50%"_s, u"500 W zdroj"_s, u"a_b"_s, u"axb"_s,
        u"O'Brien lampa"_s, u"[x] rámeček"_s, u"*hvězda"_s, u"lampa \"Eva\""_s };
    for (const QString &name : names)
        addItem(room, name);

    struct Case
    {
        QString typed;
        QStringList shown;
    };
    // The typed text may stand anywhere in the name and is compared letter for letter apart from
    // case. So "50%" finds one item and not "500 W zdroj", a lone "_" finds only a_b, and the text
    // with quotes is searched for as it stands and finds nothing. An empty text puts no condition
    // on the name.
    const std::vector<Case> cases = {
        { u"vrt"_s, { u"Vrtačka Bosch"_s } },
        { u"žehlička"_s, { u"ŽEHLIČKA"_s } },
        { u"50%"_s, { u"sleva 50%"_s } },
        { u"%"_s, { u"sleva 50%"_s } },
        { u"_"_s, { u"a_b"_s } },
        { u"a_b"_s, { u"a_b"_s } },
        { u"'"_s, { u"O'Brien lampa"_s } },
        { u"' OR '1'='1"_s, {} },
        { u"\"Eva\""_s, { u"lampa \"Eva\""_s } },
        { u"[x]"_s, { u"[x] rámeček"_s } },
        { u"*"_s, { u"*hvězda"_s } },
        { u"lampa"_s, { u"O'Brien lampa"_s, u"lampa \"Eva\""_s } },
        { u"nic takového"_s, {} },
        { {}, names },
    };
    for (const Case &c : cases)
        EXPECT_EQ(filterBy([&](RegisterFilterState &s) { ChooseNameFilter(s, c.typed); }), c.shown)
            << c.typed.toStdString();
}

TEST_F(RegisterFiltersTest, RoomFilterShowsTheCurrentRoomsItems)
{
    const qint64 workshop = addRoom(u"Dílna"_s);
    const qint64 office = addRoom(u"Kancelář"_s);
    addItem(workshop, u"vrtačka"_s);
    addItem(office, u"monitor"_s);
    addItem(workshop, u"pila"_s);
    // No room has the key 0, so this item belongs nowhere. It must stay hidden even when all rooms
    // are chosen, as the last list of this test shows.
    addItem(0, u"bez místnosti"_s);

    RegisterFilterState state;
    ChooseRoomFilter(state, 1);
    ASSERT_TRUE(rooms.Locate(u"idMist"_s, workshop));
    ApplyItemFilter(state, rooms, items);
    EXPECT_EQ(shownNames(), (QStringList { u"vrtačka"_s, u"pila"_s }));

    ASSERT_TRUE(rooms.Locate(u"idMist"_s, office));
    // The state has not changed, only the current room has. The result is still true because the
    // room's key is part of the condition, so the filter has to be applied again after each move
    // in the room table.
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(shownNames(), QStringList { u"monitor"_s });

    // Choice 2 lifts the room condition, and the items come back in the order they were added, not
    // grouped by room.
    ChooseRoomFilter(state, 2);
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(shownNames(), (QStringList { u"vrtačka"_s, u"monitor"_s, u"pila"_s }));
}

TEST_F(RegisterFiltersTest, WithoutACurrentRoomNoItemIsShown)
{
    // The outcome must not depend on the room choice: with no current room the list is empty even
    // when items of all rooms are wanted.
    for (const bool roomFilter : { true, false }) {
        SCOPED_TRACE(roomFilter ? "jen z označené" : "ze všech");
        // Both tables are defined anew in each round, so the room added below gets key 1 again and
        // the item already pointing to 1 finds its room.
        DefineRoomTable(rooms);
        DefineItemTable(items);
        addItem(1, u"vrtačka"_s);
        RegisterFilterState state;
        state.RoomFilterOn = roomFilter;
        ApplyItemFilter(state, rooms, items);
        EXPECT_TRUE(items.IsEmpty()) << "no room";

        addRoom(u"Dílna"_s);
        // The room exists but a filter hides it, so the table has a row and still no current one.
        rooms.setFilter([](const RowView &) { return false; });
        rooms.setFiltered(true);
        ApplyItemFilter(state, rooms, items);
        EXPECT_TRUE(items.IsEmpty()) << "rooms, but none current";

        rooms.setFiltered(false);
        // With the room visible again it becomes current and the item returns, which shows that
        // the empty list was a filter and not a loss of rows.
        EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
        EXPECT_EQ(shownNames(), QStringList { u"vrtačka"_s });
    }
}

TEST_F(RegisterFiltersTest, TouchedItemStaysListedUntilTheNextFilterChange)
{
    const qint64 workshop = addRoom(u"Dílna"_s);
    const qint64 office = addRoom(u"Kancelář"_s);
    addItem(workshop, u"vadná vrtačka"_s, { { u"Stav"_s, 2 } });
    addItem(office, u"vadný monitor"_s, { { u"Stav"_s, 2 } });
    addItem(workshop, u"dobrá pila"_s);

    RegisterFilterState state;
    // Starting from 5 instead of the default makes the step to 6 further down easy to tell from a
    // stamp that was merely reset.
    state.FilterStamp = 5;
    ASSERT_TRUE(ChooseStateOrDateFilter(state, 2));
    ApplyItemFilter(state, rooms, items);
    ASSERT_EQ(shownNames(), (QStringList { u"vadná vrtačka"_s, u"vadný monitor"_s }));

    // The last measurement of the drill becomes compliant.
    ASSERT_TRUE(items.Locate(u"Nazev"_s, u"vadná vrtačka"_s));
    items.Edit();
    items.FieldByName(u"Stav"_s).setAsInteger(1);
    // The item is stamped as changed after the filter was set. That mark keeps the drill listed
    // although its state is now 1 and the filter asks for 2; without it the row would vanish while
    // the user is still working on it.
    items.FieldByName(u"TimeStamp"_s).setAsInteger(NextItemStamp(state));
    items.Post();
    EXPECT_TRUE(state.StampPending);
    EXPECT_EQ(shownNames(), (QStringList { u"vadná vrtačka"_s, u"vadný monitor"_s }));

    // Applying the filter takes over the pending stamp, so 5 becomes 6. The drill's mark no longer
    // counts as newer than the filter, and only its state decides, which drops it from the list.
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(state.FilterStamp, 6);
    EXPECT_FALSE(state.StampPending);
    EXPECT_EQ(shownNames(), QStringList { u"vadný monitor"_s });

    // The room condition holds for touched items too: the monitor, compliant now but touched, is
    // listed in its own room only.
    ASSERT_TRUE(items.Locate(u"Nazev"_s, u"vadný monitor"_s));
    items.Edit();
    items.FieldByName(u"Stav"_s).setAsInteger(1);
    items.FieldByName(u"TimeStamp"_s).setAsInteger(NextItemStamp(state));
    items.Post();
    // The field is set directly and the predicate is built by hand below. ApplyItemFilter would
    // take over the pending stamp, and the monitor would stop counting as touched before the room
    // condition could be tested.
    state.RoomFilterOn = true;
    for (const qint64 room : { workshop, office }) {
        ASSERT_TRUE(rooms.Locate(u"idMist"_s, room));
        items.setFilter(ItemPredicate(items, ItemConditionOf(state, rooms)));
        // The workshop list is empty: the drill there is compliant and its mark is used up, while
        // the monitor is still marked but lies in the office.
        EXPECT_EQ(shownNames(), room == office ? QStringList { u"vadný monitor"_s } : QStringList {}) << room;
    }
}

TEST_F(RegisterFiltersTest, DueDatesFallIntoBucketsOnWholeDays)
{
    const qint64 room = addRoom(u"Dílna"_s);
    struct Case
    {
        int offset; // DatMerPristi - today
        int bucket;
    };
    // Each limit is tested from both sides. Today itself is not yet overdue, so 0 to 29 days ahead
    // is bucket 1, and 30 to 364 is bucket 2. Looking back, 1 to 30 days is bucket 4 and 31 to 365
    // is bucket 5, so the limits are not mirror images.
    const std::vector<Case> cases = {
        { 0, 1 },
        { 29, 1 },
        { 30, 2 },
        { 364, 2 },
        { 365, 3 },
        { 2000, 3 },
        { -1, 4 },
        { -30, 4 },
        { -31, 5 },
        { -365, 5 },
        { -366, 6 },
        { -5000, 6 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DueBucket(c.offset), c.bucket) << c.offset;
        // The offset doubles as the item's name, so a wrong list shows at once which day fell into
        // the wrong bucket.
        addItem(room, QString::number(c.offset), { { u"DatMerPristi"_s, today() + c.offset } });
    }
    // Tags 4 and 5 gather three buckets each, not due and overdue; tags 6 to 11 stand for one
    // bucket each.
    const std::map<int, std::vector<int>> bucketsOfTag = {
        { 4, { 1, 2, 3 } },
        { 5, { 4, 5, 6 } },
        { 6, { 1 } },
        { 7, { 2 } },
        { 8, { 3 } },
        { 9, { 4 } },
        { 10, { 5 } },
        { 11, { 6 } },
    };

    // Late in the evening the day is still the same day.
    for (const QTime &time : { QTime(0, 0), QTime(10, 30), QTime(23, 59, 59) }) {
        SCOPED_TRACE(time.toString().toStdString());
        setNow(time);
        for (const auto &[tag, buckets] : bucketsOfTag) {
            QStringList expected;
            // Built in the order of the cases, which is also the order the items were added, so
            // the lists can be compared directly.
            for (const Case &c : cases)
                if (std::find(buckets.begin(), buckets.end(), c.bucket) != buckets.end())
                    expected.append(QString::number(c.offset));
            EXPECT_EQ(filterBy([tag](RegisterFilterState &s) { ChooseStateOrDateFilter(s, tag); }), expected)
                << "Tag " << tag;
        }

        const RegisterCounts counts = CountItems(items, 30);
        // Slot 0 stays empty because buckets number from 1. Each of the six buckets holds two of
        // the twelve items, although the filter of the last tag is still on and shows only two
        // rows.
        EXPECT_EQ(counts.DueBuckets, (std::array<int, 7> { 0, 2, 2, 2, 2, 2, 2 }));
        EXPECT_EQ(counts.NotDue(), 6);
        EXPECT_EQ(counts.Overdue(), 6);
        EXPECT_TRUE(counts.ShowStar1());
        EXPECT_TRUE(counts.ShowStar2());
    }
}

TEST_F(RegisterFiltersTest, StarsShowOnlyForOverdueAndSoonDueItems)
{
    const qint64 room = addRoom(u"Dílna"_s);
    addItem(room, u"za rok"_s, { { u"DatMerPristi"_s, today() + 400 } });
    // Due in 400 days falls into bucket 3, which lights neither star.
    RegisterCounts counts = CountItems(items, 30);
    EXPECT_FALSE(counts.ShowStar1());
    EXPECT_FALSE(counts.ShowStar2());
    addItem(room, u"zítra"_s, { { u"DatMerPristi"_s, today() + 1 } });
    counts = CountItems(items, 30);
    EXPECT_FALSE(counts.ShowStar1());
    // An item due within the next 30 days lights the second star only; the first one waits for an
    // overdue item.
    EXPECT_TRUE(counts.ShowStar2());
    addItem(room, u"včera"_s, { { u"DatMerPristi"_s, today() - 1 } });
    EXPECT_TRUE(CountItems(items, 30).ShowStar1());
}

TEST_F(RegisterFiltersTest, RecentlyMeasuredFollowsTheRecentDays)
{
    const qint64 room = addRoom(u"Dílna"_s);
    addItem(room, u"dnes"_s, { { u"DatMerPosl"_s, today() } });
    // The limit is included: 30 days back still counts as recent, 31 does not. The item without a
    // date must not pass as recent either.
    addItem(room, u"před 30 dny"_s, { { u"DatMerPosl"_s, today() - 30 } });
    addItem(room, u"před 31 dny"_s, { { u"DatMerPosl"_s, today() - 31 } });
    addItem(room, u"nikdy"_s);

    RegisterFilterState state;
    ChooseStateOrDateFilter(state, 12);
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(shownNames(), (QStringList { u"dnes"_s, u"před 30 dny"_s }));
    // The counter gets the number of days as an argument and does not read the state, so a caller
    // has to pass the same number to both to keep list and counter in step.
    EXPECT_EQ(CountItems(items, 30).Recent, 2);

    state.RecentDays = 31;
    // The choice itself is the same as before. RecentDays is part of what is compared, otherwise
    // the old list would stay.
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items)) << "a new number of days filters again";
    EXPECT_EQ(shownNames(), (QStringList { u"dnes"_s, u"před 30 dny"_s, u"před 31 dny"_s }));
    EXPECT_EQ(CountItems(items, 31).Recent, 3);
}

TEST_F(RegisterFiltersTest, TypeFiltersAndCountersAgreeOnEveryValue)
{
    const qint64 room = addRoom(u"Dílna"_s);
    struct Case
    {
        QString name;
        std::optional<int> type;
        bool revision;
    };
    // Null and 0 both mean a revision and any other number tried here a test, the negative one
    // included. An item imported without a type therefore counts as a revision.
    const std::vector<Case> cases = {
        { u"Null"_s, std::nullopt, true },
        { u"0"_s, 0, true },
        { u"1"_s, 1, false },
        { u"100"_s, 100, false },
        { u"-1"_s, -1, false },
    };
    for (const Case &c : cases) {
        const QVariant type = c.type ? QVariant(*c.type) : QVariant();
        // Both type fields get the same value, so the last and the next type have to give the same
        // lists.
        addItem(room, c.name, { { u"ri1"_s, type }, { u"ri2"_s, type } });
    }
    QStringList revisions, tests;
    for (const Case &c : cases)
        (c.revision ? revisions : tests).append(c.name);

    EXPECT_EQ(filterBy([](RegisterFilterState &s) { ChooseLastTypeFilter(s, 1); }), revisions);
    EXPECT_EQ(filterBy([](RegisterFilterState &s) { ChooseLastTypeFilter(s, 2); }), tests);
    EXPECT_EQ(filterBy([](RegisterFilterState &s) { ChooseNextTypeFilter(s, 1); }), revisions);
    EXPECT_EQ(filterBy([](RegisterFilterState &s) { ChooseNextTypeFilter(s, 2); }), tests);
    // Two choices must hold at once. Since ri1 and ri2 are equal in each item, none can have a
    // test last and a revision next, and the list is empty.
    EXPECT_EQ(filterBy([](RegisterFilterState &s) {
        ChooseLastTypeFilter(s, 2);
        ChooseNextTypeFilter(s, 1);
    }),
        QStringList {});

    const RegisterCounts counts = CountItems(items, 30);
    EXPECT_EQ(counts.LastRevision, revisions.size());
    EXPECT_EQ(counts.LastTest, tests.size());
    EXPECT_EQ(counts.NextRevision, revisions.size());
    EXPECT_EQ(counts.NextTest, tests.size());
    // 2 revisions and 3 tests make 5: no item is missed or counted twice.
    EXPECT_EQ(counts.LastTotal(), 5);
    EXPECT_EQ(counts.NextTotal(), 5);
}

TEST_F(RegisterFiltersTest, StateCountsTakeOnlyCompliantAndDefective)
{
    const qint64 room = addRoom(u"Dílna"_s);
    // Only 1 and 2 are known states. The values 0, 3 and null appear in neither count, so the
    // total is 3 for six items.
    const std::vector<QVariant> states = { 1, 1, 2, 0, 3, QVariant() };
    for (std::size_t n = 0; n < states.size(); ++n)
        addItem(room, QString::number(n), { { u"Stav"_s, states[n] } });
    const RegisterCounts counts = CountItems(items, 30);
    EXPECT_EQ(counts.Compliant, 2);
    EXPECT_EQ(counts.Defective, 1);
    EXPECT_EQ(counts.StateTotal(), 3);
    EXPECT_EQ(
        filterBy([](RegisterFilterState &s) { ChooseStateOrDateFilter(s, 1); }), (QStringList { u"0"_s, u"1"_s }));
    EXPECT_EQ(filterBy([](RegisterFilterState &s) { ChooseStateOrDateFilter(s, 2); }), QStringList { u"2"_s });
    // Tag 3 takes the state condition away, so the items with unknown states are listed as well.
    EXPECT_EQ(filterBy([](RegisterFilterState &s) { ChooseStateOrDateFilter(s, 3); }).size(), 6);
}

TEST_F(RegisterFiltersTest, CountersCountTheWholeRegisterAndLeaveTheListAsItWas)
{
    const qint64 workshop = addRoom(u"Dílna"_s);
    const qint64 office = addRoom(u"Kancelář"_s);
    addItem(workshop, u"a"_s, { { u"Stav"_s, 2 } });
    addItem(workshop, u"b"_s, { { u"Stav"_s, 2 }, { u"DatMerPosl"_s, today() } });
    addItem(workshop, u"c"_s);
    addItem(office, u"d"_s, { { u"Stav"_s, 2 } });
    // Counted before any filter is set, to compare with the count taken under one. Item c keeps
    // the default state and is the only compliant one.
    const RegisterCounts all = CountItems(items, 30);
    EXPECT_EQ(all.Compliant, 1);
    EXPECT_EQ(all.Defective, 3);
    EXPECT_EQ(all.Recent, 1);

    RegisterFilterState state;
    ChooseRoomFilter(state, 1);
    ASSERT_TRUE(rooms.Locate(u"idMist"_s, workshop));
    // Set directly, because ChooseStateOrDateFilter would switch the room filter off and this test
    // needs both conditions.
    state.StateFilter = StateChoice::Defective;
    ApplyItemFilter(state, rooms, items);
    ASSERT_EQ(shownNames(), (QStringList { u"a"_s, u"b"_s }));
    // Moves the cursor off the first row, so a count that ends by going back to the start would be
    // noticed.
    items.Last();

    // Same numbers as before although only two of the four items are visible now.
    EXPECT_EQ(CountItems(items, 30), all);
    EXPECT_TRUE(items.filtered());
    EXPECT_EQ(shownNames(), (QStringList { u"a"_s, u"b"_s }));
    EXPECT_EQ(items.FieldByName(u"Nazev"_s).asString(), u"b"_s);
    // If the count disables the controls while it runs, it must enable them again, or the grid
    // would stop following the table.
    EXPECT_FALSE(items.ControlsDisabled());
}

TEST_F(RegisterFiltersTest, ChoicesFollowThePanelTags)
{
    RegisterFilterState state;
    // Switched on before each choice, since the call before has just cleared it and a check on a
    // false value would prove nothing.
    state.RoomFilterOn = true;
    EXPECT_TRUE(ChooseStateOrDateFilter(state, 2));
    EXPECT_EQ(state.StateFilter, StateChoice::Defective);
    EXPECT_FALSE(state.RoomFilterOn) << "a state choice shows all rooms";

    state.RoomFilterOn = true;
    EXPECT_TRUE(ChooseStateOrDateFilter(state, 9));
    EXPECT_EQ(state.DateFilter, DateChoice::OverdueUpToMonth);
    EXPECT_EQ(state.StateFilter, StateChoice::Defective) << "the state group keeps its choice";
    EXPECT_FALSE(state.RoomFilterOn) << "a date choice shows all rooms";

    // The date tags end at 13, which clears the date choice; 3 does the same for the state. Each
    // group is cleared on its own.
    EXPECT_TRUE(ChooseStateOrDateFilter(state, 13));
    EXPECT_EQ(state.DateFilter, DateChoice::None);
    EXPECT_TRUE(ChooseStateOrDateFilter(state, 3));
    EXPECT_EQ(state.StateFilter, StateChoice::None);

    state.RoomFilterOn = true;
    // 0 and 14 lie just outside the tags 1 to 13, and 255 far outside.
    for (const int bad : { 0, 14, 255 }) {
        EXPECT_FALSE(ChooseStateOrDateFilter(state, bad)) << bad;
        // The type tags end at 3, so the first round tries 4, the nearest value above them, in
        // place of 0.
        EXPECT_FALSE(ChooseLastTypeFilter(state, bad == 0 ? 4 : bad)) << bad;
    }
    EXPECT_TRUE(state.RoomFilterOn) << "a refused Tag changes nothing";

    EXPECT_TRUE(ChooseLastTypeFilter(state, 2));
    EXPECT_TRUE(ChooseNextTypeFilter(state, 1));
    EXPECT_EQ(state.LastTypeFilter, TypeChoice::Test);
    EXPECT_EQ(state.NextTypeFilter, TypeChoice::Revision);
    EXPECT_TRUE(state.RoomFilterOn) << "type choices keep the room choice";
    EXPECT_TRUE(ChooseLastTypeFilter(state, 3));
    EXPECT_EQ(state.LastTypeFilter, TypeChoice::None);
}

TEST_F(RegisterFiltersTest, FilterIsSetOnlyWhenItChanges)
{
    const qint64 room = addRoom(u"Dílna"_s);
    addItem(room, u"vrtačka"_s);
    addItem(room, u"pila"_s);
    RegisterFilterState state;
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    // Counting the resets shows that nothing happened behind a false result. A needless reset
    // would make attached views reload.
    int resets = 0;
    QObject::connect(&items, &ClientDataSet::rowsReset, [&resets] { ++resets; });
    EXPECT_FALSE(ApplyItemFilter(state, rooms, items));
    // Without conditions the stamp decides nothing, so a new stamp needs no new filter.
    NextItemStamp(state);
    EXPECT_FALSE(ApplyItemFilter(state, rooms, items));
    // The pending stamp is taken over even though no filter was set, so the state moves from 0 to
    // 1 without a reset.
    EXPECT_EQ(state.FilterStamp, 1);
    EXPECT_EQ(resets, 0);

    // The lock lets a caller change several choices without filtering after each. The choice made
    // meanwhile is kept and takes effect with the first call after the lock is lifted.
    state.FilterLock = true;
    ChooseNameFilter(state, u"pila"_s);
    EXPECT_FALSE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(shownNames().size(), 2);
    state.FilterLock = false;
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(shownNames(), QStringList { u"pila"_s });

    // With a condition, a new stamp does change what the filter shows.
    NextItemStamp(state);
    // A new stamp can drop touched items that no longer meet the name condition, so the filter has
    // to be set anew.
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));

    // A filter switched off elsewhere (an import) is set again.
    items.setFiltered(false);
    // Comparing the conditions alone is not enough here: they are the same as before, and only the
    // switched-off filter tells that work is needed.
    EXPECT_TRUE(ApplyItemFilter(state, rooms, items));
    EXPECT_EQ(shownNames(), QStringList { u"pila"_s });
}

// ---- Measurement filter ----------------------------------------------------------------------

TEST_F(RegisterFiltersTest, MeasurementsOfTheCurrentItemWithTheLastCurrent)
{
    const qint64 room = addRoom(u"Dílna"_s);
    const qint64 drill = addItem(room, u"vrtačka"_s);
    const qint64 saw = addItem(room, u"pila"_s);
    const auto measure = [this](qint64 item, double date, const QString &finding) {
        measurements.Append();
        measurements.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        measurements.FieldByName(u"idSpot"_s).setAsInteger(item);
        measurements.FieldByName(u"DatMer"_s).setAsDateTime(date);
        measurements.FieldByName(u"Zjisteno"_s).setAsString(finding);
        measurements.Post();
    };
    // The measurements are added out of date order, the newest first, so the order checked below
    // can only come from the table's sorting by DatMer.
    measure(drill, today() - 10, u"poslední"_s);
    measure(drill, today() - 400, u"první"_s);
    measure(saw, today() - 5, u"pila"_s);
    measure(drill, today() - 200, u"druhé"_s);

    RegisterFilterState state;
    // The saw was added last and is current, so the drill has to be located first.
    ASSERT_TRUE(items.Locate(u"idSpot"_s, drill));
    EXPECT_TRUE(ApplyMeasurementFilter(state, items, measurements));
    EXPECT_EQ(measurements.RecordCount(), 3);
    // A newly set filter puts the cursor on the latest measurement, here the one from 10 days ago.
    EXPECT_EQ(measurements.FieldByName(u"Zjisteno"_s).asString(), u"poslední"_s);

    measurements.First();
    // With the same item a second call must not move the cursor, or the user's selection would
    // jump to the end after each refresh.
    EXPECT_FALSE(ApplyMeasurementFilter(state, items, measurements)) << "same item: the cursor stays";
    EXPECT_EQ(measurements.FieldByName(u"Zjisteno"_s).asString(), u"první"_s);

    ASSERT_TRUE(items.Locate(u"idSpot"_s, saw));
    EXPECT_TRUE(ApplyMeasurementFilter(state, items, measurements));
    EXPECT_EQ(measurements.RecordCount(), 1);

    items.setFilter([](const RowView &) { return false; });
    items.setFiltered(true);
    // An item table whose filter shows nothing has no current item; the measurements must then be
    // empty and not keep showing those of the saw.
    EXPECT_TRUE(ApplyMeasurementFilter(state, items, measurements));
    EXPECT_TRUE(measurements.IsEmpty()) << "no current item";
}

// ---- Recent days -----------------------------------------------------------------------------

TEST_F(RegisterFiltersTest, RecentDaysCaptionAndAcceptedValues)
{
    // Czech has three forms: den for 1, dny for 2 to 4 and dnů from 5 on.
    const std::vector<std::pair<int, QString>> captions = {
        { 1, u"1 den"_s },
        { 2, u"2 dny"_s },
        { 4, u"4 dny"_s },
        { 5, u"5 dnů"_s },
        { 30, u"30 dnů"_s },
        { 999, u"999 dnů"_s },
    };
    for (const auto &[days, caption] : captions)
        EXPECT_EQ(RecentDaysCaption(days), caption);

    struct Case
    {
        QString typed;
        std::optional<int> accepted;
    };
    // Accepted are numbers from 1 to 999 that differ from the current one. Blanks are trimmed, 30
    // is refused because nothing would change, and the number too long for an int is refused, not
    // wrapped.
    const std::vector<Case> cases = {
        { u"45"_s, 45 },
        { u"1"_s, 1 },
        { u"999"_s, 999 },
        { u" 45 "_s, 45 },
        { u"30"_s, {} },
        { u"0"_s, {} },
        { u"1000"_s, {} },
        { u"-5"_s, {} },
        { u"abc"_s, {} },
        { {}, {} },
        { u"99999999999"_s, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcceptedRecentDays(c.typed, 30), c.accepted) << c.typed.toStdString();
}

TEST_F(RegisterFiltersTest, EditRecentDaysStoresANewValueAtOnce)
{
    const QString settings = dataPath(u"Spotreb/0-Init/0-000123.xwi"_s);
    const auto answer = [this](const QString &typed) {
        // The answer is registered before the call that opens the dialog. The dialog must offer
        // the current value; it is still 30 the second time because 1000 was refused.
        dialogs().expectModal(u"FormInput"_s, [typed](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(u"eMain"_s);
            EXPECT_EQ(edit->text(), u"30"_s);
            edit->setText(typed);
            return int(mrOk);
        });
    };

    RegisterFilterState state;
    answer(u"1000"_s);
    EXPECT_FALSE(EditRecentDays(state, settings));
    EXPECT_EQ(state.RecentDays, 30);
    // A refused value must not even create the file.
    EXPECT_FALSE(QFileInfo::exists(settings));

    answer(u"45"_s);
    EXPECT_TRUE(EditRecentDays(state, settings));
    EXPECT_EQ(state.RecentDays, 45);
    // The fallback of 0 differs from 45, so a missing key cannot pass for a stored value.
    EXPECT_EQ(IniFile(settings).ReadInteger(u"System"_s, u"ZaPoslDni"_s, 0), 45);
}

TEST_F(RegisterFiltersTest, EditRecentDaysThatCannotBeStoredChangesNothing)
{
    const QString settings = dataPath(u"Spotreb/0-Init/0-000123.xwi"_s);
    // Writing a file below the settings path turns that path into a folder, so storing the
    // settings there has to fail.
    writeFile(settings + u"/x"_s, "x"); // a folder where the file should be
    dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"eMain"_s)->setText(u"45"_s);
        return int(mrOk);
    });
    // The user is told, with the file's name, that the value could not be stored.
    dialogs().expectMessage(u"0-000123.xwi"_s, mrOk);
    RegisterFilterState state;
    EXPECT_FALSE(EditRecentDays(state, settings));
    // The old number stays in the state, so the running program does not use a value that would be
    // gone at the next start.
    EXPECT_EQ(state.RecentDays, 30);
}

} // namespace
