#pragma once

#include "platform/ClientDataSet.h"
#include "register/Intervals.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// New measurements of register items: one for the current item (blank or a copy of one of its
// measurements) or one for each item of a list at once, each followed by the next-date rules.

// What a new measurement takes over from the one it copies. A value that was not measured stays
// empty: no stand-in number is carried, so every measured number survives a copy as it was.
struct MeasuredValues
{
    int Stav = 1;
    // OdporOV, IzolOdpor, M1 … M5 in this order; empty = not measured (Null).
    std::array<std::optional<double>, 7> values {};
    QString Zjisteno;

    bool operator==(const MeasuredValues &) const = default;
};

// The fields of MeasuredValues::values, in their order.
const std::array<QString, 7> &MeasuredValueFields();
MeasuredValues ReadMeasuredValues(const RowView &row);

// Measurement types asked for: the type planned by the item's last measurement, a revision, a test.
inline constexpr int PlannedType = -1;
inline constexpr int RevisionType = 0;
inline constexpr int TestType = 1;

// One new measurement: for the item at a visible position of the item table, of a type (PlannedType,
// RevisionType or TestType); with copying, the values come from the measurement `source` (an idMer)
// or, when it is -1, from the item's last measurement.
struct MeasurementRequest
{
    int itemPosition = 0;
    int type = PlannedType;
    qint64 source = -1;
};

struct AddedMeasurements
{
    ItemUpdate update; // stamped: the counters are to be recounted once
    QHash<qint64, int> defectiveByRoom; // idMist -> change of Vadnych
    std::vector<qint64> added; // idMer of each request's new row
};

// Appends one measurement per request, dated `date`, measured by `technician`, then computes each
// new row's next date and, where it is the item's last measurement, the item's summary and state
// (stamped with `stamp`). The item table keeps its filter; the measurement table's filter is off
// meanwhile and restored. The tables' views are frozen while it runs. `progress` (may be empty) is
// told how many requests are done, now and then.
AddedMeasurements AddMeasurements(ClientDataSet &items, ClientDataSet &measurements,
    std::span<const MeasurementRequest> requests, bool copy, double date, const QString &technician, qint64 stamp,
    const std::function<void(int done)> &progress = {});

// ---- Automatic measurements of a list --------------------------------------------------------

// What to write for the items of one planned type.
enum class AutoChoice { Revision, Test, Nothing };

struct AutoChoices
{
    AutoChoice forPlannedRevision = AutoChoice::Revision; // "revizi" checked, "zkoušku" disabled
    AutoChoice forPlannedTest = AutoChoice::Test;

    bool operator==(const AutoChoices &) const = default;
};

// The type to add for an item whose planned type is `itemRi2` (empty counts as a revision):
// PlannedType where the choice is the planned type, another type, or nothing.
std::optional<int> AutoMeasurementType(const std::optional<int> &itemRi2, const AutoChoices &choices);

// The listed items planned for a revision (ri2 0 or empty) and for a test.
struct PlannedCounts
{
    int revisions = 0;
    int tests = 0;
    int total() const { return revisions + tests; }
};
PlannedCounts CountPlannedTypes(const ClientDataSet &items);

struct AutoStartButton
{
    QString caption;
    bool enabled = false;
};
// "Automaticky přidat měření (3x tessora + 2x zkouška)" and whether there is anything to add.
AutoStartButton AutoStartButtonFor(const PlannedCounts &counts, const AutoChoices &choices);

// The headings of the dialog by register kind.
QString AutoMainHeading(const QString &kind);
QString AutoCountsHeading(const QString &kind);
