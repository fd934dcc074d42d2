#pragma once

#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

// Test intervals of register items and the date and type of their next measurement. The rules
// work on plain copies of an item's fields and of its measurements, so the register window and
// every register import call them per item and write the results back into their own tables.

// An interval asked for an item whose group (or, for appliances, whose kind) is empty. Nothing
// has been changed when it is thrown; the handler shows message() in an error box.
class IntervalLookupError : public TessoraError
{
public:
    using TessoraError::TessoraError;
};

// The fields of an item (a row of cdsSpot) that the interval rules read and write.
struct ItemInterval
{
    QString TridaOchr;
    QString Skupina;
    QString DruhSpot;
    int Interval = 0; // test interval in months
    double DatMerPosl = EmptyDate;
    double DatMerPristi = EmptyDate;
    int Stav = 1;
    std::optional<int> ri1; // type of the last measurement; empty = Null
    std::optional<int> ri2; // planned type of the next one
    qint64 TimeStamp = 0;

    bool operator==(const ItemInterval &) const = default;
};

// The fields of a measurement (a row of cdsMer) that the interval rules read and write.
struct MeasurementInterval
{
    double DatMer = EmptyDate;
    double DatPristi = EmptyDate;
    int Stav = 1;
    std::optional<int> ri1; // 0 or Null revision, 1 and more test, negative neither
    std::optional<int> ri2; // 0 revision, 1 test

    bool operator==(const MeasurementInterval &) const = default;
};

// An item with its measurements in table order (by DatMer, then Sort), so the last element is
// the item's last measurement. `current` is the measurement row the window has current, -1 when
// there is none; the operations move it as the window's cursor moves.
struct ItemRecord
{
    ItemInterval item;
    std::vector<MeasurementInterval> measurements;
    qsizetype current = -1;

    bool hasCurrent() const { return current >= 0 && current < qsizetype(measurements.size()); }
    bool currentIsLast() const { return hasCurrent() && current == qsizetype(measurements.size()) - 1; }
    bool operator==(const ItemRecord &) const = default;
};

// What an operation did beyond the record, for the caller to carry out once: when `stamped`, the
// item's summary got the stamp passed in (so StampPending is set and the counters are recounted);
// `defectiveDelta` is the change of the room's Vadnych.
struct ItemUpdate
{
    bool stamped = false;
    int defectiveDelta = 0;

    ItemUpdate &operator+=(const ItemUpdate &other)
    {
        stamped = stamped || other.stamped;
        defectiveDelta += other.defectiveDelta;
        return *this;
    }
};

struct NextMeasurement
{
    double DatPristi = EmptyDate;
    int ri2 = 0;

    bool operator==(const NextMeasurement &) const = default;
};

// Test interval in months (0 to 255) by register kind letter ("s", "n", "v", "z"), protection
// class (recognised by its length), group and item kind; 0 for anything outside the table.
// Throws IntervalLookupError for an empty kind letter, an empty group or, for "s", an empty kind.
int IntervalMonths(const QString &kind, const QString &TridaOchr, const QString &Skupina, const QString &DruhSpot);

// A revision is due after four test intervals.
constexpr qint64 RevisionIntervalMonths(int testInterval)
{
    return 4 * qint64(testInterval);
}

// The next measurement after `rows[current]`, from the last revision and the last test at or
// before it. An interval outside 0 to 255 counts as 0; rows without a usable date count as
// neither. Empty when no base date is known (or `current` names no row).
std::optional<NextMeasurement> NextMeasurementOf(
    std::span<const MeasurementInterval> rows, qsizetype current, int interval, double today);

// Interval from the table; unless intervalOnly, the last measurement becomes current and its next
// date is recomputed. Validates before it changes anything.
ItemUpdate StoreItemInterval(ItemRecord &record, const QString &kind, bool intervalOnly, qint64 stamp);

// Writes DatPristi and ri2 of the current measurement; on the last one also into the item. A row
// without any usable base date keeps its DatPristi and ri2.
ItemUpdate RecalcNextMeasurement(ItemRecord &record, qint64 stamp);
// The same with the day number of today given, for a batch of items that reads the clock once.
ItemUpdate RecalcNextMeasurement(ItemRecord &record, qint64 stamp, double today);

// The current measurement's Stav into the item (a state other than 1 or 2 counts as defective),
// and the matching change of the room's Vadnych.
ItemUpdate UpdateItemState(ItemRecord &record, qint64 stamp);
// DatMer, DatPristi, ri1 and ri2 of the current measurement into the item (Null types as 0).
ItemUpdate CopyLastMeasurementToItem(ItemRecord &record, qint64 stamp);
// ri1 (n = 1) or ri2 (n = 2) of the current measurement into the item; any other n does nothing.
ItemUpdate CopyMeasurementTypeToItem(ItemRecord &record, int n, qint64 stamp);

// Stav 1 becomes 2, anything else 1; on the last measurement the item follows.
ItemUpdate ToggleMeasurementState(ItemRecord &record, qint64 stamp);
ItemUpdate ToggleLastMeasurementState(ItemRecord &record, qint64 stamp);
// Sets ri1 (n = 1) or ri2 (n = 2) of the current measurement; value -1 toggles (0 or Null
// becomes 1, anything else 0). The next date is not recomputed.
ItemUpdate SetMeasurementType(ItemRecord &record, int n, int value, qint64 stamp);
ItemUpdate SetLastMeasurementType(ItemRecord &record, int n, int value, qint64 stamp);

// Which column of the measurement grid an edit changed.
enum class MeasurementColumn { DatMer, DatPristi, Other };
// After an edit of the current measurement: on the last one, a new DatMer recomputes the next
// date (the window then also takes it as MeasurementDate) and a new DatPristi goes to the item.
ItemUpdate MeasurementEdited(ItemRecord &record, MeasurementColumn column, qint64 stamp);
// Deletes the current measurement; the cursor stays at its place (or the new last row), and when
// that is the last measurement the item takes its state, dates and types. The summary of an item
// whose last measurement went stays as it was.
ItemUpdate DeleteMeasurement(ItemRecord &record, qint64 stamp);

struct RecalcItemsResult
{
    qsizetype completed = 0; // items recalculated, from the first
    ItemUpdate update;
    QString error; // the refused lookup that ended the walk; empty after a complete walk
    bool complete() const { return error.isEmpty(); }
};

// StoreItemInterval with a full recalculation for every item in order, today taken once. The
// first refused lookup ends the walk and leaves that item and the ones after it untouched.
RecalcItemsResult RecalcItems(std::span<ItemRecord> items, const QString &kind, qint64 stamp);

// A caption of the recalculation menu with a new count: the text before the first "(" without
// its trailing blanks, and " (" + count + "x)".
QString RecalcMenuCaption(const QString &caption, int count);
