/*
 * Chooses which items and measurements of a register are shown, and counts the items by state, due
 * date and type. The Choose functions only record a choice in RegisterFilterState; ApplyItemFilter
 * turns that state and the current room into a condition and sets it on the items.
 * ApplyMeasurementFilter then follows the current item, so it belongs after the item filter. Both
 * remember the condition they applied and do nothing when it is unchanged. Stamps keep items
 * changed in the meantime in view until the item filter is next applied.
 */
#include "register/RegisterFilters.h"

#include "core/FormInput.h"
#include "core/RowOperations.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "register/RegisterTables.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Drops the time of day, so that differences are whole days: 45000.75 becomes 45000.
qint64 wholeDay(double day)
{
    return qint64(std::floor(day));
}

qint64 today()
{
    return wholeDay(Today());
}

// Type 0 is a revision; any other value counts as a test.
bool typeMatches(TypeChoice choice, qint64 type)
{
    switch (choice) {
    case TypeChoice::None:
        return true;
    case TypeChoice::Revision:
        return type == 0;
    case TypeChoice::Test:
        return type != 0;
    }
    return true;
}

bool dateMatches(DateChoice choice, qint64 daysUntilDue, qint64 daysSinceLast, int recentDays)
{
    switch (choice) {
    case DateChoice::None:
        return true;
    case DateChoice::NotDue:
        // An item due today has 0 days left and is not yet overdue.
        return daysUntilDue >= 0;
    case DateChoice::Overdue:
        return daysUntilDue < 0;
    case DateChoice::MeasuredRecently:
        // A last measurement dated after today gives a negative number and matches too.
        return daysSinceLast <= recentDays;
    case DateChoice::DueWithinMonth:
    case DateChoice::DueWithinYear:
    case DateChoice::DueLater:
    case DateChoice::OverdueUpToMonth:
    case DateChoice::OverdueUpToYear:
    case DateChoice::OverdueLonger:
        // Tags 6 to 11 are the due buckets 1 to 6, so a panel lists exactly what it counts.
        return DueBucket(daysUntilDue) == int(choice) - 5;
    }
    return true;
}

// Shows every row while it lives, the views standing still, then puts the filter and the
// current row back.
class AllRowsShown
{
public:
    // The filter state and the current row are recorded before the filter is switched off, which
    // could not be undone otherwise.
    explicit AllRowsShown(ClientDataSet &dataSet)
        : m_dataSet(dataSet), m_wasFiltered(dataSet.filtered()), m_current(dataSet.GetBookmark())
    {
        m_dataSet.DisableControls();
        m_dataSet.setFiltered(false);
    }
    ~AllRowsShown()
    {
        // A table that had no filter when the object was made needs neither step.
        if (m_wasFiltered) {
            m_dataSet.setFiltered(true);
            // A row the filter now hides cannot be current again; the first one is.
            if (m_current.isValid())
                m_dataSet.GotoBookmark(m_current);
        }
        m_dataSet.EnableControls();
    }
    // A copy would restore the filter and enable the controls a second time.
    AllRowsShown(const AllRowsShown &) = delete;
    AllRowsShown &operator=(const AllRowsShown &) = delete;

private:
    ClientDataSet &m_dataSet;
    bool m_wasFiltered;
    ClientDataSet::Bookmark m_current;
};

bool chooseType(TypeChoice &choice, int tag)
{
    if (tag < 1 || tag > 3)
        return false;
    // Tags 1 and 2 are cast directly, so they have to equal the values of the enumerators; 3
    // clears the choice.
    choice = tag == 3 ? TypeChoice::None : TypeChoice(tag);
    return true;
}

// Turns a missing field into an exception here, before a predicate or a count could read with a
// negative index.
int requiredField(const ClientDataSet &table, const QString &name)
{
    const int index = table.fieldIndex(name);
    if (index < 0)
        throw DataSetError(u"Pole '%1' nenalezeno."_s.arg(name));
    return index;
}

} // namespace

// ---- Choices ---------------------------------------------------------------------------------

bool ItemCondition::hasFurtherConditions() const
{
    return state != StateChoice::None || date != DateChoice::None || !name.isEmpty() || lastType != TypeChoice::None
        || nextType != TypeChoice::None;
}

// Returns the next stamp without advancing the filter's own, so all items changed before the next
// filter run share it. With FilterStamp 7 they get 8; the filter still compares with 7 and lets
// them through. The next ApplyItemFilter raises it to 8, and they are tested like the others.
qint64 NextItemStamp(RegisterFilterState &state)
{
    state.StampPending = true;
    return state.FilterStamp + 1;
}

void AdvanceFilterStamp(RegisterFilterState &state)
{
    // Without a stamped item the number stays, so an unchanged filter still compares equal and is
    // not set again.
    if (!state.StampPending)
        return;
    ++state.FilterStamp;
    state.StampPending = false;
}

void ChooseRoomFilter(RegisterFilterState &state, int tag)
{
    // Tag 1 limits the items to the current room; any other tag lifts the limit.
    state.RoomFilterOn = tag == 1;
}

bool ChooseStateOrDateFilter(RegisterFilterState &state, int tag)
{
    // One tag range serves two independent choices: 1 to 3 set or clear the state, 4 to 13 the
    // date, and the other choice stays. An unknown tag returns before anything is changed.
    if (tag == 1 || tag == 2)
        state.StateFilter = StateChoice(tag);
    else if (tag == 3)
        state.StateFilter = StateChoice::None;
    else if (tag >= 4 && tag <= 12)
        state.DateFilter = DateChoice(tag);
    else if (tag == 13)
        state.DateFilter = DateChoice::None;
    else
        return false;
    // A state or a due date is asked of the whole register, so every room is shown.
    state.RoomFilterOn = false;
    return true;
}

void ChooseNameFilter(RegisterFilterState &state, const QString &text)
{
    state.NameFilter = text;
}

bool ChooseLastTypeFilter(RegisterFilterState &state, int tag)
{
    return chooseType(state.LastTypeFilter, tag);
}

bool ChooseNextTypeFilter(RegisterFilterState &state, int tag)
{
    return chooseType(state.NextTypeFilter, tag);
}

// ---- Applying the filters ----------------------------------------------------------------------

ItemCondition ItemConditionOf(const RegisterFilterState &state, ClientDataSet &rooms)
{
    // A snapshot of all the filter depends on, including today's date where a date is asked for,
    // so the same choice makes a different condition on the next day.
    ItemCondition condition;
    // Without a current room no item is shown, even when the room filter is off.
    if (!HasCurrentRow(rooms)) {
        condition.nothing = true;
        return condition;
    }
    if (state.RoomFilterOn)
        condition.roomId = rooms.FieldByName(u"idMist"_s).asInteger();
    condition.state = state.StateFilter;
    condition.date = state.DateFilter;
    condition.name = state.NameFilter;
    condition.lastType = state.LastTypeFilter;
    condition.nextType = state.NextTypeFilter;
    // Values a condition does not read stay 0, so that they never make two equal filters differ.
    if (condition.date != DateChoice::None)
        condition.today = double(today());
    if (condition.date == DateChoice::MeasuredRecently)
        condition.recentDays = state.RecentDays;
    // The stamp matters only beside a further condition; left at 0 otherwise, it does not force a
    // filter by room alone to be set again.
    if (condition.hasFurtherConditions())
        condition.stamp = state.FilterStamp;
    return condition;
}

// Field indexes are looked up once, as the predicate runs for each row tested. The returned
// function holds copies of all it needs and so may outlive the condition passed in.
ClientDataSet::FilterPredicate ItemPredicate(const ClientDataSet &items, const ItemCondition &condition)
{
    if (condition.nothing)
        return [](const RowView &) { return false; };

    struct Fields
    {
        int room, stamp, state, next, last, name, lastType, nextType;
    };
    // The values follow the member order of Fields; all are int, so a swapped pair would compile
    // and read the wrong column.
    const Fields f { requiredField(items, u"idMist"_s), requiredField(items, u"TimeStamp"_s),
        requiredField(items, u"Stav"_s), requiredField(items, u"DatMerPristi"_s), requiredField(items, u"DatMerPosl"_s),
        requiredField(items, u"Nazev"_s), requiredField(items, u"ri1"_s), requiredField(items, u"ri2"_s) };
    const bool further = condition.hasFurtherConditions();
    const auto today = qint64(condition.today);

    return [condition, f, further, today](const RowView &row) {
        // The room is tested before the stamp, so a changed item stays in view only within the
        // chosen room. Without a chosen room, items whose idMist is 0 or less are left out.
        if (condition.roomId) {
            if (row.isNull(f.room) || row.integer(f.room) != *condition.roomId)
                return false;
        } else if (row.integer(f.room) <= 0) {
            return false;
        }
        // An item changed since the last filter change stays in view until the next one.
        if (!further || row.integer(f.stamp) > condition.stamp)
            return true;
        // The conditions are joined by "and": the first that fails hides the row. StateChoice
        // values are compared directly with Stav, so the two numberings have to agree.
        if (condition.state != StateChoice::None && row.integer(f.state) != int(condition.state))
            return false;
        if (condition.date != DateChoice::None
            && !dateMatches(condition.date, wholeDay(row.number(f.next)) - today, today - wholeDay(row.number(f.last)),
                condition.recentDays))
            return false;
        if (!condition.name.isEmpty() && !row.text(f.name).contains(condition.name, Qt::CaseInsensitive))
            return false;
        return typeMatches(condition.lastType, row.integer(f.lastType))
            && typeMatches(condition.nextType, row.integer(f.nextType));
    };
}

bool ApplyItemFilter(RegisterFilterState &state, ClientDataSet &rooms, ClientDataSet &items)
{
    // Returns before the stamp is advanced, so a change made under the lock is still pending when
    // the lock is lifted.
    if (state.FilterLock)
        return false;
    AdvanceFilterStamp(state);
    const ItemCondition condition = ItemConditionOf(state, rooms);
    // An equal condition is not enough, as the table's filter may have been switched off since.
    if (items.filtered() && state.appliedItemCondition == condition)
        return false;
    // The condition is recorded last: if a field is missing, the exception leaves both the old
    // filter and its record in place.
    items.setFilter(ItemPredicate(items, condition));
    items.setFiltered(true);
    state.appliedItemCondition = condition;
    return true;
}

// Maps each item key to its measurement rows, so that ApplyMeasurementFilter can pass them on
// directly. It stores row() and not the position p, which holds only while the filter is off. Rows
// with a null key are left out, as the predicate rejects them too.
MeasurementRows IndexMeasurementRows(ClientDataSet &measurements)
{
    MeasurementRows rows;
    const int field = requiredField(measurements, u"idSpot"_s);
    // Every row counts, whatever the filter shows: it is off for the walk.
    const bool filtered = measurements.filtered();
    measurements.setFiltered(false);
    for (int p = 0; p < measurements.visibleCount(); ++p) {
        const RowView row = measurements.visibleRow(p);
        if (!row.isNull(field))
            rows[row.integer(field)].push_back(row.row());
    }
    measurements.setFiltered(filtered);
    return rows;
}

bool ApplyMeasurementFilter(
    RegisterFilterState &state, ClientDataSet &items, ClientDataSet &measurements, const MeasurementRows *rows)
{
    // Replaced only when there is a current item with a key that is not null.
    MeasurementCondition condition;
    if (HasCurrentRow(items)) {
        const Field id = items.FieldByName(u"idSpot"_s);
        if (!id.isNull())
            condition = { false, id.asInteger() };
    }
    // Returning here also leaves the current measurement alone, as the move to the last row below
    // is not reached.
    if (measurements.filtered() && state.appliedMeasurementCondition == condition)
        return false;
    const int field = requiredField(measurements, u"idSpot"_s);
    auto predicate = [condition, field](const RowView &row) {
        return !condition.nothing && row.integer(field) == condition.itemId && !row.isNull(field);
    };
    // The row list is used only while the filter is already on. It has to match the table's
    // present rows; an item missing from it is taken to have no measurements.
    if (rows && measurements.filtered()) {
        measurements.setFilter(predicate, condition.nothing ? std::vector<int> {} : rows->value(condition.itemId));
    } else {
        measurements.setFilter(predicate);
        measurements.setFiltered(true);
    }
    state.appliedMeasurementCondition = condition;
    // Makes the last measurement in the table's order the current one.
    measurements.Last();
    return true;
}

// ---- Counters --------------------------------------------------------------------------------

int DueBucket(qint64 daysUntilDue)
{
    if (daysUntilDue >= 365)
        return 3;
    if (daysUntilDue >= 30)
        return 2;
    if (daysUntilDue >= 0)
        return 1;
    if (daysUntilDue >= -30)
        return 4;
    if (daysUntilDue >= -365)
        return 5;
    return 6;
}

// Counts the whole register, whatever the filter shows. Each item adds to one due bucket, one last
// type and one next type, but to Compliant or Defective only when Stav is 1 or 2.
RegisterCounts CountItems(ClientDataSet &items, int recentDays)
{
    const int state = requiredField(items, u"Stav"_s);
    const int next = requiredField(items, u"DatMerPristi"_s);
    const int last = requiredField(items, u"DatMerPosl"_s);
    const int lastType = requiredField(items, u"ri1"_s);
    const int nextType = requiredField(items, u"ri2"_s);
    const qint64 day = today();

    RegisterCounts counts;
    // Made after the field lookups, so a missing field throws before the filter is touched; it
    // puts the filter back on leaving the function.
    const AllRowsShown all(items);
    for (int position = 0; position < items.visibleCount(); ++position) {
        const RowView row = items.visibleRow(position);
        const qint64 stav = row.integer(state);
        counts.Compliant += stav == 1;
        counts.Defective += stav == 2;
        ++counts.DueBuckets[DueBucket(wholeDay(row.number(next)) - day)];
        // The same comparison as for MeasuredRecently in dateMatches; the two have to stay alike
        // for the count to fit the list.
        counts.Recent += day - wholeDay(row.number(last)) <= recentDays;
        (row.integer(lastType) == 0 ? counts.LastRevision : counts.LastTest) += 1;
        (row.integer(nextType) == 0 ? counts.NextRevision : counts.NextTest) += 1;
    }
    return counts;
}

// ---- Recent days -----------------------------------------------------------------------------

QString RecentDaysCaption(int days)
{
    // Czech plural forms: 1 den, 2 to 4 dny, and dnů for the rest, 0 and 21 included.
    const QString word = days == 1 ? u"den"_s : (days >= 2 && days <= 4 ? u"dny"_s : u"dnů"_s);
    return QString::number(days) + u' ' + word;
}

std::optional<int> AcceptedRecentDays(const QString &typed, int current)
{
    // Text that is no number is taken as 0 and goes through the same range check. The current
    // value is refused too, so that nothing is saved without a change.
    const qint64 days = TryStrToInt(typed.trimmed()).value_or(0);
    if (days < MinRecentDays || days > MaxRecentDays || days == current)
        return std::nullopt;
    return int(days);
}

// False covers a cancelled dialog, an unusable or unchanged number and a failed write. The item
// filter is not applied again here.
bool EditRecentDays(RegisterFilterState &state, const QString &settingsFile)
{
    QString text = QString::number(state.RecentDays);
    if (!InputText(u"Nastavení"_s, u"Ve zprávě zobrazovat spotřebiče změřené\nza posledních"_s, text, imDays))
        return false;
    const std::optional<int> days = AcceptedRecentDays(text, state.RecentDays);
    if (!days)
        return false;
    QString error;
    if (!WriteRecentDays(settingsFile, *days, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    // Set only after the file was written, so a failed write leaves the old number in use.
    state.RecentDays = *days;
    return true;
}
