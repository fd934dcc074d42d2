#include "register/Intervals.h"

#include "core/TextHelpers.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Months = std::array<quint8, 3>; // protection class I, II, III

constexpr int LongestInterval = 255;
// A next revision this many days (or fewer) after the next test is done together with it, so the
// customer is not visited twice within a month.
constexpr double PullInDays = 30;

// Appliances: one row per group, the months for items held in the hand, portable and fixed.
struct ApplianceRow
{
    char16_t group;
    Months hand;
    Months portable;
    Months fixed;
};

constexpr ApplianceRow ApplianceTable[] = {
    { u'A', { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } },
    { u'B', { 3, 6, 6 }, { 6, 6, 6 }, { 6, 6, 6 } },
    { u'C', { 6, 12, 12 }, { 24, 24, 24 }, { 24, 24, 24 } },
    { u'D', { 12, 12, 12 }, { 24, 24, 24 }, { 24, 24, 24 } },
    { u'E', { 12, 12, 12 }, { 24, 24, 24 }, { 24, 24, 24 } },
    { u'P', { 12, 12, 12 }, { 12, 12, 12 }, { 12, 12, 12 } },
    { u'1', { 2, 3, 3 }, { 2, 3, 3 }, { 2, 3, 3 } },
    { u'2', { 3, 6, 6 }, { 3, 6, 6 }, { 3, 6, 6 } },
    { u'3', { 6, 12, 12 }, { 6, 12, 12 }, { 6, 12, 12 } },
    { u'4', { 24, 24, 24 }, { 24, 24, 24 }, { 24, 24, 24 } },
};

// The other kinds: a group and, for medical devices, the applied-part code.
struct GroupRow
{
    char16_t kind;
    char16_t group;
    char16_t part; // 0 when the kind has none
    Months months;
};

constexpr GroupRow GroupTable[] = {
    { u'n', u'A', 0, { 6, 12, 12 } },
    { u'n', u'B', 0, { 3, 6, 6 } },
    { u'n', u'C', 0, { 2, 3, 3 } },
    { u'v', u'S', 0, { 12, 12, 12 } },
    { u'z', u'Z', u'1', { 12, 12, 12 } },
    { u'z', u'Z', u'2', { 24, 24, 24 } },
};

std::optional<Months> applianceMonths(QChar group, QChar itemKind)
{
    const auto row = std::ranges::find_if(ApplianceTable, [group](const ApplianceRow &r) { return r.group == group; });
    if (row == std::end(ApplianceTable))
        return std::nullopt;
    switch (itemKind.unicode()) {
    case u'd':
        return row->hand; // "držený v ruce"
    case u'p':
        return row->portable; // "přenosný"
    case u'n':
        return row->fixed; // "nepřenosný"
    default:
        return std::nullopt;
    }
}

// Medical devices with a body-floating or cardiac applied part are checked twice as often.
QChar medicalPart(const QString &DruhSpot)
{
    const QString type = TrimBothSpaces(DruhSpot);
    return type == u"BF"_s || type == u"CF"_s ? u'1' : u'2';
}

std::optional<Months> groupMonths(QChar kind, QChar group, QChar part)
{
    const auto row = std::ranges::find_if(
        GroupTable, [&](const GroupRow &r) { return r.kind == kind && r.group == group && r.part == part; });
    if (row == std::end(GroupTable))
        return std::nullopt;
    return row->months;
}

std::optional<Months> monthsFor(const QString &kind, const QString &Skupina, const QString &DruhSpot)
{
    if (kind.size() != 1)
        return std::nullopt;
    const QChar group = Skupina.front();
    switch (kind.front().unicode()) {
    case u's':
        return applianceMonths(group, DruhSpot.front().toLower());
    case u'z':
        return groupMonths(kind.front(), group, medicalPart(DruhSpot));
    default:
        return groupMonths(kind.front(), group, QChar());
    }
}

int usableInterval(int interval)
{
    return interval >= 0 && interval <= LongestInterval ? interval : 0;
}

// A base date the next date can be counted from: a real date after the empty date. Rows with a
// lost or broken date (Null reads as 0) must not pull the next measurement into 1899.
bool isUsableDate(double day)
{
    return day > EmptyDate && DateOfDayNumber(day).isValid();
}

std::optional<double> addMonthsIfUsable(int months, std::optional<double> base)
{
    if (!base)
        return std::nullopt;
    const double result = AddMonths(months, *base);
    return isUsableDate(result) ? std::optional(result) : std::nullopt;
}

struct LastDates
{
    std::optional<double> revision;
    std::optional<double> test;
};

// The newest revision and the newest test at or before `current`, walking backwards.
LastDates lastDatesUpTo(std::span<const MeasurementInterval> rows, qsizetype current)
{
    LastDates found;
    for (qsizetype i = current; i >= 0 && !(found.revision && found.test); --i) {
        const MeasurementInterval &row = rows[std::size_t(i)];
        if (!isUsableDate(row.DatMer))
            continue;
        const int type = row.ri1.value_or(0);
        if (type == 0 && !found.revision)
            found.revision = row.DatMer;
        else if (type > 0 && !found.test)
            found.test = row.DatMer;
    }
    return found;
}

int normalisedState(int stav)
{
    return stav == 1 ? 1 : 2;
}

MeasurementInterval &currentRow(ItemRecord &record)
{
    return record.measurements[std::size_t(record.current)];
}

void makeLastCurrent(ItemRecord &record)
{
    record.current = qsizetype(record.measurements.size()) - 1;
}

ItemUpdate recalcNext(ItemRecord &record, double today, qint64 stamp)
{
    if (!record.hasCurrent())
        return {};
    if (const auto next = NextMeasurementOf(record.measurements, record.current, record.item.Interval, today)) {
        currentRow(record).DatPristi = next->DatPristi;
        currentRow(record).ri2 = next->ri2;
    }
    return record.currentIsLast() ? CopyLastMeasurementToItem(record, stamp) : ItemUpdate {};
}

// The interval is looked up before anything is written, so a refused lookup leaves the item
// and its measurements exactly as they were.
ItemUpdate storeInterval(ItemRecord &record, const QString &kind, bool intervalOnly, double today, qint64 stamp)
{
    const ItemInterval &item = record.item;
    record.item.Interval = IntervalMonths(kind, item.TridaOchr, item.Skupina, item.DruhSpot);
    if (intervalOnly || record.measurements.empty())
        return {};
    makeLastCurrent(record);
    return recalcNext(record, today, stamp);
}

} // namespace

int IntervalMonths(const QString &kind, const QString &TridaOchr, const QString &Skupina, const QString &DruhSpot)
{
    if (kind.isEmpty())
        throw IntervalLookupError(u"Interval nelze určit: není znám druh evidence."_s);
    if (Skupina.isEmpty())
        throw IntervalLookupError(u"Interval nelze určit: není vyplněna skupina."_s);
    if (kind == u"s"_s && DruhSpot.isEmpty())
        throw IntervalLookupError(u"Interval nelze určit: není vyplněn druh spotřebiče."_s);
    const auto months = monthsFor(kind, Skupina, DruhSpot);
    const qsizetype classIndex = TridaOchr.size() - 1; // "I", "II", "III" by their length
    if (!months || classIndex < 0 || classIndex > 2)
        return 0;
    return (*months)[std::size_t(classIndex)];
}

std::optional<NextMeasurement> NextMeasurementOf(
    std::span<const MeasurementInterval> rows, qsizetype current, int interval, double today)
{
    if (current < 0 || current >= qsizetype(rows.size()))
        return std::nullopt;
    const int months = usableInterval(interval);
    LastDates last = lastDatesUpTo(rows, current);
    // A revision includes everything a test checks.
    if (last.revision && (!last.test || *last.revision > *last.test))
        last.test = last.revision;

    std::optional<double> nextRevision = addMonthsIfUsable(4 * months, last.revision);
    const std::optional<double> nextTest = addMonthsIfUsable(months, last.test);
    if (!nextRevision && !nextTest)
        return std::nullopt;
    if (nextRevision && nextTest) {
        const double gap = *nextRevision - *nextTest;
        if (gap > 0 && gap <= PullInDays)
            nextRevision = nextTest;
    }
    if (!nextRevision || !nextTest || *nextRevision <= *nextTest)
        return NextMeasurement { nextRevision ? *nextRevision : *nextTest, 0 };
    // The test comes first, unless the revision is already overdue.
    return NextMeasurement { *nextTest, today >= *nextRevision ? 0 : 1 };
}

ItemUpdate StoreItemInterval(ItemRecord &record, const QString &kind, bool intervalOnly, qint64 stamp)
{
    return storeInterval(record, kind, intervalOnly, Today(), stamp);
}

ItemUpdate RecalcNextMeasurement(ItemRecord &record, qint64 stamp)
{
    return recalcNext(record, Today(), stamp);
}

ItemUpdate RecalcNextMeasurement(ItemRecord &record, qint64 stamp, double today)
{
    return recalcNext(record, today, stamp);
}

ItemUpdate UpdateItemState(ItemRecord &record, qint64 stamp)
{
    if (!record.hasCurrent())
        return {};
    const int before = record.item.Stav;
    const int after = normalisedState(currentRow(record).Stav);
    record.item.TimeStamp = stamp;
    record.item.Stav = after;
    // Counted from the values themselves, so the room's count cannot drift when an item held a
    // state other than 1 or 2.
    return { true, int(after == 2) - int(before == 2) };
}

ItemUpdate CopyLastMeasurementToItem(ItemRecord &record, qint64 stamp)
{
    if (!record.hasCurrent())
        return {};
    const MeasurementInterval &row = currentRow(record);
    ItemInterval &item = record.item;
    item.TimeStamp = stamp;
    item.DatMerPosl = row.DatMer;
    item.DatMerPristi = row.DatPristi;
    item.ri1 = row.ri1.value_or(0);
    item.ri2 = row.ri2.value_or(0);
    return { true, 0 };
}

ItemUpdate CopyMeasurementTypeToItem(ItemRecord &record, int n, qint64 stamp)
{
    if (!record.hasCurrent() || (n != 1 && n != 2))
        return {};
    const MeasurementInterval &row = currentRow(record);
    record.item.TimeStamp = stamp;
    if (n == 1)
        record.item.ri1 = row.ri1;
    else
        record.item.ri2 = row.ri2;
    return { true, 0 };
}

ItemUpdate ToggleMeasurementState(ItemRecord &record, qint64 stamp)
{
    if (!record.hasCurrent())
        return {};
    MeasurementInterval &row = currentRow(record);
    row.Stav = row.Stav == 1 ? 2 : 1;
    return record.currentIsLast() ? UpdateItemState(record, stamp) : ItemUpdate {};
}

ItemUpdate ToggleLastMeasurementState(ItemRecord &record, qint64 stamp)
{
    if (record.measurements.empty())
        return {};
    makeLastCurrent(record);
    return ToggleMeasurementState(record, stamp);
}

ItemUpdate SetMeasurementType(ItemRecord &record, int n, int value, qint64 stamp)
{
    if (!record.hasCurrent() || (n != 1 && n != 2))
        return {};
    std::optional<int> &type = n == 1 ? currentRow(record).ri1 : currentRow(record).ri2;
    type = value == -1 ? (type.value_or(0) == 0 ? 1 : 0) : value;
    return record.currentIsLast() ? CopyMeasurementTypeToItem(record, n, stamp) : ItemUpdate {};
}

ItemUpdate SetLastMeasurementType(ItemRecord &record, int n, int value, qint64 stamp)
{
    if (record.measurements.empty())
        return {};
    makeLastCurrent(record);
    return SetMeasurementType(record, n, value, stamp);
}

ItemUpdate MeasurementEdited(ItemRecord &record, MeasurementColumn column, qint64 stamp)
{
    if (!record.currentIsLast())
        return {};
    switch (column) {
    case MeasurementColumn::DatMer:
        return RecalcNextMeasurement(record, stamp);
    case MeasurementColumn::DatPristi:
        return CopyLastMeasurementToItem(record, stamp);
    case MeasurementColumn::Other:
        break;
    }
    return {};
}

ItemUpdate DeleteMeasurement(ItemRecord &record, qint64 stamp)
{
    if (!record.hasCurrent())
        return {};
    record.measurements.erase(record.measurements.begin() + record.current);
    // As a table's cursor: the row that moved up into the gap, or the new last row.
    record.current = std::min(record.current, qsizetype(record.measurements.size()) - 1);
    if (!record.currentIsLast())
        return {};
    ItemUpdate update = UpdateItemState(record, stamp);
    update += CopyLastMeasurementToItem(record, stamp);
    return update;
}

RecalcItemsResult RecalcItems(std::span<ItemRecord> items, const QString &kind, qint64 stamp)
{
    RecalcItemsResult result;
    const double today = Today();
    for (ItemRecord &record : items) {
        try {
            result.update += storeInterval(record, kind, false, today, stamp);
        } catch (const IntervalLookupError &error) {
            result.error = error.message();
            break;
        }
        ++result.completed;
    }
    return result;
}

QString RecalcMenuCaption(const QString &caption, int count)
{
    const qsizetype bracket = caption.indexOf(u'(');
    // The blank before the old count goes too, or every opening of the menu would add one.
    const QString kept = TrimTrailingSpaces(bracket < 0 ? caption : caption.first(bracket));
    return kept + u" ("_s + QString::number(count) + u"x)"_s;
}
