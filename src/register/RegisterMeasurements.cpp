/*
 * Adds measurements to many items in one go, keeps the items' summaries in step, and prepares the
 * automatic adding for a whole list. AddMeasurements() works in three passes over the same request
 * order: it plans each new row from the old measurements, appends the rows, then recalculates the
 * items and writes them back. Row positions are not carried across the appending, so the rows are
 * looked up afresh after it. AutoMeasurementType() gives the type for an item, while
 * CountPlannedTypes() and AutoStartButtonFor() turn the list and the same choices into the
 * button's caption and state.
 */
#include "register/RegisterMeasurements.h"

#include "core/RowOperations.h"
#include "register/RegisterEditing.h"
#include "register/RegisterRecords.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Views stay frozen while many rows change; they read the tables once afterwards.
class FrozenViews
{
public:
    FrozenViews(ClientDataSet &a, ClientDataSet &b) : m_a(a), m_b(b)
    {
        m_a.DisableControls();
        m_b.DisableControls();
    }
    ~FrozenViews()
    {
        m_b.EnableControls();
        m_a.EnableControls();
    }
    FrozenViews(const FrozenViews &) = delete;
    FrozenViews &operator=(const FrozenViews &) = delete;

private:
    ClientDataSet &m_a;
    ClientDataSet &m_b;
};

// An absent value is stored as null, which keeps it apart from a measured 0.
void setOptionalFloat(Field field, const std::optional<double> &value)
{
    if (value)
        field.setAsFloat(*value);
    else
        field.clear();
}

qint64 appendMeasurement(ClientDataSet &measurements, qint64 idSpot, double date, const MeasuredValues &values,
    int type, const QString &technician, const QString &sortKey)
{
    measurements.Append();
    measurements.FieldByName(u"idSpot"_s).setAsInteger(idSpot);
    measurements.FieldByName(u"Sort"_s).setAsString(sortKey);
    measurements.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    measurements.FieldByName(u"DatMer"_s).setAsDateTime(date);
    // The next date starts out as the measuring date; AddMeasurements() has it recalculated once
    // the rows are in.
    measurements.FieldByName(u"DatPristi"_s).setAsDateTime(date);
    measurements.FieldByName(u"Stav"_s).setAsInteger(values.Stav);
    const std::array<QString, 7> &fields = MeasuredValueFields();
    for (size_t v = 0; v < fields.size(); ++v)
        setOptionalFloat(measurements.FieldByName(fields[v]), values.values[v]);
    measurements.FieldByName(u"Zjisteno"_s).setAsString(values.Zjisteno);
    measurements.FieldByName(u"RT"_s).setAsString(technician);
    for (const QString &check : { u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s })
        measurements.FieldByName(check).setAsInteger(0);
    for (const QString &reserve : { u"rs1"_s, u"rs2"_s, u"rs3"_s })
        measurements.FieldByName(reserve).setAsString({});
    measurements.FieldByName(u"ri1"_s).setAsInteger(type);
    measurements.Post();
    return measurements.FieldByName(u"idMer"_s).asInteger();
}

} // namespace

// A field's position here is its position in MeasuredValues::values, for reading and writing
// alike, so the order must match wherever that array is filled.
const std::array<QString, 7> &MeasuredValueFields()
{
    static const std::array<QString, 7> fields
        = { u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s, u"M5"_s };
    return fields;
}

MeasuredValues ReadMeasuredValues(const RowView &row)
{
    MeasuredValues values;
    values.Stav = int(row.integer(u"Stav"_s));
    const std::array<QString, 7> &fields = MeasuredValueFields();
    for (size_t v = 0; v < fields.size(); ++v)
        if (!row.isNull(fields[v]))
            values.values[v] = row.number(fields[v]);
    values.Zjisteno = row.text(u"Zjisteno"_s);
    return values;
}

// Expects the item positions of the requests as visible rows of the items table at the time of the
// call. The requests, planned and result.added run in parallel: index r means the same request in
// each of them.
AddedMeasurements AddMeasurements(ClientDataSet &items, ClientDataSet &measurements,
    std::span<const MeasurementRequest> requests, bool copy, double date, const QString &technician, qint64 stamp,
    const std::function<void(int done)> &progress)
{
    AddedMeasurements result;
    if (requests.empty())
        return result;
    const FrozenViews frozen(items, measurements);
    const bool measurementsFiltered = measurements.filtered();
    // Row positions count visible rows, so a filter left on could hide a source measurement or an
    // item's last one. The guard is made after the frozen views and therefore runs before their
    // release: the filter is back by the time the views read the table.
    measurements.setFiltered(false);
    const auto restoreFilter = qScopeGuard([&] { measurements.setFiltered(measurementsFiltered); });

    const int idSpot = items.fieldIndex(u"idSpot"_s);
    const int idMer = measurements.fieldIndex(u"idMer"_s);
    const int ri2 = measurements.fieldIndex(u"ri2"_s);
    const auto itemId = [&](int position) { return items.visibleRow(position).integer(idSpot); };

    // What each new row takes from the item's measurements as they were before any was added.
    struct Planned
    {
        qint64 item = 0;
        MeasuredValues values;
        int type = RevisionType;
    };
    std::vector<Planned> planned;
    planned.reserve(requests.size());
    {
        // These positions are relied on until the first append, so the block ends with the plan,
        // and the plan keeps values instead of positions.
        const QHash<qint64, std::vector<int>> rowsOfItem = MeasurementRowsByItem(measurements);
        QHash<qint64, int> positionOfMeasurement;
        const auto positionOf = [&](qint64 id) {
            if (positionOfMeasurement.isEmpty())
                for (int p = 0; p < measurements.visibleCount(); ++p)
                    positionOfMeasurement.insert(measurements.visibleRow(p).integer(idMer), p);
            return positionOfMeasurement.value(id, -1);
        };
        for (const MeasurementRequest &request : requests) {
            Planned p;
            p.item = itemId(request.itemPosition);
            const auto rows = rowsOfItem.constFind(p.item);
            const int last = rows == rowsOfItem.cend() || rows->empty() ? -1 : rows->back();
            if (copy) {
                // A named source is looked up among all measurements, not just the item's; a
                // negative one stands for the item's own last measurement. Where none is found,
                // the new row keeps the default values.
                const int source = request.source >= 0 ? positionOf(request.source) : last;
                if (source >= 0)
                    p.values = ReadMeasuredValues(measurements.visibleRow(source));
            }
            // A planned type comes from ri2 of the last measurement; an item without measurements
            // gets a revision.
            if (request.type == PlannedType)
                p.type = last >= 0 ? int(measurements.visibleRow(last).integer(ri2)) : RevisionType;
            else
                p.type = request.type;
            planned.push_back(std::move(p));
        }
    }

    // The new rows; the row keys are made once, in the order the requests came.
    result.added.reserve(requests.size());
    for (size_t r = 0; r < planned.size(); ++r) {
        const Planned &p = planned[r];
        result.added.push_back(
            appendMeasurement(measurements, p.item, date, p.values, p.type, technician, NewSortKey()));
        // With 250 rows this reports 100 and 200, and the call at the end reports 250.
        if (progress && (r + 1) % 100 == 0)
            progress(int(r + 1));
    }

    // Each new row's next date and, on the item's last measurement, the item's summary.
    const QHash<qint64, std::vector<int>> rowsOfItem = MeasurementRowsByItem(measurements);
    const int idMist = items.fieldIndex(u"idMist"_s);
    // Read once, so that a run over midnight works with one date.
    const double today = Today();
    for (size_t r = 0; r < planned.size(); ++r) {
        // Written items carry the new stamp, so the list keeps showing them at their places; should
        // one have moved all the same, it is found again by its key.
        int position = requests[r].itemPosition;
        if (position >= items.visibleCount() || itemId(position) != planned[r].item) {
            position = -1;
            for (int p = 0; p < items.visibleCount() && position < 0; ++p)
                if (itemId(p) == planned[r].item)
                    position = p;
            if (position < 0)
                continue;
        }
        const std::vector<int> rows = rowsOfItem.value(planned[r].item);
        ItemRecord record = ItemRecordAt(items, position, measurements, rows);
        // The record's current index counts within the item's own rows, so the new measurement is
        // found among them by its key.
        for (size_t m = 0; m < rows.size(); ++m)
            if (measurements.visibleRow(rows[m]).integer(idMer) == result.added[r])
                record.current = qsizetype(m);
        const ItemRecord before = record;
        ItemUpdate update = RecalcNextMeasurement(record, stamp, today);
        if (record.currentIsLast())
            update += UpdateItemState(record, stamp);
        // The room is read before the item is written, while the position surely still belongs to
        // it.
        const qint64 room = items.visibleRow(position).integer(idMist);
        WriteItemRecord(items, position, measurements, rows, record, before);
        result.update += update;
        // Changes add up by room: two items of one room with a change of +1 each give +2, and a
        // room without changes gets no entry.
        if (update.defectiveDelta != 0)
            result.defectiveByRoom[room] += update.defectiveDelta;
    }
    if (progress)
        progress(int(planned.size()));
    return result;
}

// ---- Automatic measurements of a list --------------------------------------------------------

std::optional<int> AutoMeasurementType(const std::optional<int> &itemRi2, const AutoChoices &choices)
{
    // An item without ri2 counts as one with a planned revision. A choice that agrees with the
    // plan gives PlannedType, which AddMeasurements() resolves from the last measurement; a
    // differing one names the type outright, so ri2 0 with the choice Test gives TestType.
    if (itemRi2.value_or(0) == 0) {
        switch (choices.forPlannedRevision) {
        case AutoChoice::Nothing:
            return std::nullopt;
        case AutoChoice::Test:
            return TestType;
        case AutoChoice::Revision:
            return PlannedType;
        }
    }
    switch (choices.forPlannedTest) {
    case AutoChoice::Nothing:
        return std::nullopt;
    case AutoChoice::Revision:
        return RevisionType;
    case AutoChoice::Test:
        break;
    }
    return PlannedType;
}

PlannedCounts CountPlannedTypes(const ClientDataSet &items)
{
    PlannedCounts counts;
    const int ri2 = items.fieldIndex(u"ri2"_s);
    for (int p = 0; p < items.visibleCount(); ++p)
        (items.visibleRow(p).integer(ri2) == 0 ? counts.revisions : counts.tests) += 1;
    return counts;
}

AutoStartButton AutoStartButtonFor(const PlannedCounts &counts, const AutoChoices &choices)
{
    const auto of = [](AutoChoice choice, AutoChoice wanted, int count) { return choice == wanted ? count : 0; };
    // With 5 planned revisions and 3 planned tests, the choices Test and Revision swap them: 3
    // revisions and 5 tests. Revision for both gives 8 and 0, and the caption then names the
    // revisions alone.
    const int revisions = of(choices.forPlannedRevision, AutoChoice::Revision, counts.revisions)
        + of(choices.forPlannedTest, AutoChoice::Revision, counts.tests);
    const int tests = of(choices.forPlannedRevision, AutoChoice::Test, counts.revisions)
        + of(choices.forPlannedTest, AutoChoice::Test, counts.tests);
    QString caption = u"Automaticky přidat měření"_s;
    if (revisions > 0 && tests == 0)
        caption += u" (%1x tessora)"_s.arg(revisions);
    else if (tests > 0 && revisions == 0)
        caption += u" (%1x zkouška)"_s.arg(tests);
    else
        caption += u" (%1x tessora + %2x zkouška)"_s.arg(revisions).arg(tests);
    // With nothing to add, the caption shows both counts as 0 and the flag is false.
    return { caption, revisions + tests > 0 };
}

QString AutoMainHeading(const QString &kind)
{
    // The heading needs the dative here and the genitive in AutoCountsHeading(), so each has its
    // own words, given in the same order of kinds.
    const QString word
        = ByRegisterKind(kind, u"všemu nářadí"_s, u"všem spotřebičům"_s, u"všem svářečkám"_s, u"všem přístrojům"_s);
    return u"AUTOMATICKÉ PŘIDÁNÍ MĚŘENÍ "_s + word.toUpper() + u" V SEZNAMU"_s;
}

QString AutoCountsHeading(const QString &kind)
{
    return u"Počet "_s + ByRegisterKind(kind, u"nářadí"_s, u"spotřebičů"_s, u"svářeček"_s, u"přístrojů"_s)
        + u" v seznamu, u kterých se má dělat:"_s;
}
