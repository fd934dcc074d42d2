#pragma once

#include "platform/ClientDataSet.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The filters of the register window's item list and the counters of its filter panels. The
// window keeps one RegisterFilterState, changes its choices from the panels' Tags and calls the
// Apply functions with its tables; the counters always count the whole register.

// ---- Choices ---------------------------------------------------------------------------------

// The state group: Tag 1 compliant, 2 defective, 3 all.
enum class StateChoice { None = 0, Compliant = 1, Defective = 2 };

// The date group, by the Tags of its panels (13 is all).
enum class DateChoice {
    None = 0,
    NotDue = 4, // DatMerPristi >= today
    Overdue = 5, // DatMerPristi < today
    DueWithinMonth = 6, // today <= DatMerPristi < today + 30
    DueWithinYear = 7, // today + 30 <= DatMerPristi < today + 365
    DueLater = 8, // DatMerPristi >= today + 365
    OverdueUpToMonth = 9, // today - 30 <= DatMerPristi < today
    OverdueUpToYear = 10, // today - 365 <= DatMerPristi < today - 30
    OverdueLonger = 11, // DatMerPristi < today - 365
    MeasuredRecently = 12, // DatMerPosl >= today - RecentDays
};

// The type groups of the last (ri1) and next (ri2) measurement: Tag 1 revision (0, or Null), 2 test
// (any other value, as the counters count it), 3 all.
enum class TypeChoice { None = 0, Revision = 1, Test = 2 };

// The item filter as it resolves at one moment; two equal conditions show the same rows.
struct ItemCondition
{
    bool nothing = false; // no current room: no item is shown
    std::optional<qint64> roomId; // only the items of this room
    StateChoice state = StateChoice::None;
    DateChoice date = DateChoice::None;
    QString name; // Nazev contains it, without regard to case
    TypeChoice lastType = TypeChoice::None;
    TypeChoice nextType = TypeChoice::None;
    double today = 0; // whole day; only when a date is chosen
    int recentDays = 0; // only for MeasuredRecently
    qint64 stamp = 0; // items with a greater TimeStamp skip the further conditions

    bool hasFurtherConditions() const;
    bool operator==(const ItemCondition &) const = default;
};

struct MeasurementCondition
{
    bool nothing = true; // no current item
    qint64 itemId = 0;

    bool operator==(const MeasurementCondition &) const = default;
};

// The filter fields of the register window. All choices start empty or off.
struct RegisterFilterState
{
    bool FilterLock = false; // while set, ApplyItemFilter does nothing
    bool RoomFilterOn = false;
    StateChoice StateFilter = StateChoice::None;
    DateChoice DateFilter = DateChoice::None;
    QString NameFilter;
    TypeChoice LastTypeFilter = TypeChoice::None;
    TypeChoice NextTypeFilter = TypeChoice::None;
    int RecentDays = 30;

    // Key TimeStamp of the job settings file: items stamped above it stay listed until the next
    // filter change.
    qint64 FilterStamp = 0;
    bool StampPending = false;

    // What the tables show now; kept by the Apply functions.
    std::optional<ItemCondition> appliedItemCondition;
    std::optional<MeasurementCondition> appliedMeasurementCondition;
};

// The stamp for an item whose summary is being created or changed: FilterStamp + 1, and the stamp
// is advanced at the next filter change or save.
qint64 NextItemStamp(RegisterFilterState &state);
// Advances FilterStamp when a stamp was handed out since; at every filter change and every save.
void AdvanceFilterStamp(RegisterFilterState &state);

// Room panels: Tag 1 "jen z označené", 2 "ze všech".
void ChooseRoomFilter(RegisterFilterState &state, int tag);
// State and date panels, Tags 1 to 13. Choosing a state or a date also shows all rooms. False
// (nothing changed) for another Tag.
bool ChooseStateOrDateFilter(RegisterFilterState &state, int tag);
// The name combo's text; an empty text clears the name filter.
void ChooseNameFilter(RegisterFilterState &state, const QString &text);
// Type panels, Tags 1 to 3; false for another Tag. The room choice stays as it is.
bool ChooseLastTypeFilter(RegisterFilterState &state, int tag);
bool ChooseNextTypeFilter(RegisterFilterState &state, int tag);

// ---- Applying the filters ----------------------------------------------------------------------

// The item condition for the state and the current room of `rooms` (today from the clock). Does
// not advance the stamp.
ItemCondition ItemConditionOf(const RegisterFilterState &state, ClientDataSet &rooms);
// The predicate that shows the items meeting the condition. The typed name is matched as plain
// text: quotes, "%" and "_" are characters like any other.
ClientDataSet::FilterPredicate ItemPredicate(const ClientDataSet &items, const ItemCondition &condition);

// Rebuilds the item filter: nothing under FilterLock; otherwise advances the stamp and filters
// the items when the condition differs from the one shown. True when the filter was set (the
// window then refreshes the item position).
bool ApplyItemFilter(RegisterFilterState &state, ClientDataSet &rooms, ClientDataSet &items);

// The stored rows of every item's measurements, by idSpot: for walking many items in turn
// (printing), while the measurement table does not change. The table is left filtered as it was,
// on its first row.
using MeasurementRows = QHash<qint64, std::vector<int>>;
MeasurementRows IndexMeasurementRows(ClientDataSet &measurements);

// Shows the current item's measurements (none without a current item) when that differs from
// what is shown, then makes the last measurement current. True when the filter was set. With
// `rows` the measurements are picked from the item's rows of the index instead of the whole table.
bool ApplyMeasurementFilter(RegisterFilterState &state, ClientDataSet &items, ClientDataSet &measurements,
    const MeasurementRows *rows = nullptr);

// ---- Counters --------------------------------------------------------------------------------

// The due bucket of an item d days before its next measurement (negative: overdue): 1 for 0 to 29,
// 2 for 30 to 364, 3 from 365; 4 for -30 to -1, 5 for -365 to -31, 6 below -365.
int DueBucket(qint64 daysUntilDue);

struct RegisterCounts
{
    int Compliant = 0; // pPocOK: Stav 1
    int Defective = 0; // pPocKO: Stav 2
    std::array<int, 7> DueBuckets {}; // [1] to [6]: pPocDatOK1 to OK3, pPocDatKO1 to KO3
    int Recent = 0; // pPocZmerene
    int LastRevision = 0, LastTest = 0; // pPocRZk1R, pPocRZk1Zk
    int NextRevision = 0, NextTest = 0; // pPocRZk2R, pPocRZk2Zk

    int StateTotal() const { return Compliant + Defective; } // pPocSum1, pPocSum2
    int NotDue() const { return DueBuckets[1] + DueBuckets[2] + DueBuckets[3]; } // pPocDatOK
    int Overdue() const { return DueBuckets[4] + DueBuckets[5] + DueBuckets[6]; } // pPocDatKO
    int LastTotal() const { return LastRevision + LastTest; } // pPocRZk1Vse
    int NextTotal() const { return NextRevision + NextTest; } // pPocRZk2Vse
    bool ShowStar1() const { return Overdue() > 0; } // pStar1 "tyto by se měli změřit.."
    bool ShowStar2() const { return DueBuckets[1] > 0; } // pStar2 "doporučeno změřit"

    bool operator==(const RegisterCounts &) const = default;
};

// Counts every item of the register, whatever the filter (today from the clock). Only Stav 1 and
// 2 are counted by state; a Null type counts as revision, any other non-zero type as test. The
// filter, the current row and the views are left as they were.
RegisterCounts CountItems(ClientDataSet &items, int recentDays);

// ---- Recent days -----------------------------------------------------------------------------

// "1 den", "3 dny", "30 dnů": the caption of the recent-days button.
QString RecentDaysCaption(int days);
// The typed number of days when it is 1 to 999 and differs from the current one (a text that is
// no number counts 0).
std::optional<int> AcceptedRecentDays(const QString &typed, int current);
// Asks for the number of days and, when a new valid one is given, writes it to the job settings
// file and takes it. True when RecentDays changed (the window then recounts and, with the recent
// date choice, filters again). A failed write shows the error and changes nothing.
bool EditRecentDays(RegisterFilterState &state, const QString &settingsFile);
