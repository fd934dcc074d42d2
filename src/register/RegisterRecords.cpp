/*
 * Turns rows of the item and measurement tables into the plain structs of the interval rules and
 * writes the results back. MeasurementRowsByItem indexes the measurement table once, ItemRecordAt
 * builds one item's record from those positions, and after the rules have changed a copy,
 * WriteItemRecord compares it with the record as read and posts just the rows that differ. The
 * steps share visible positions instead of ids, so filter and order of both tables must stay as
 * they were from indexing to writing.
 */
#include "register/RegisterRecords.h"

using namespace Qt::StringLiterals;

namespace {

// Null stays distinct from 0; setOptional clears the field again, so an empty type survives
// reading and writing.
std::optional<int> optionalInt(const RowView &row, const QString &field)
{
    if (row.isNull(field))
        return std::nullopt;
    return int(row.integer(field));
}

double dateOrEmpty(const RowView &row, const QString &field)
{
    return row.isNull(field) ? EmptyDate : row.number(field);
}

void setOptional(Field field, const std::optional<int> &value)
{
    if (value)
        field.setAsInteger(*value);
    else
        field.clear();
}

} // namespace

ItemInterval ReadItemInterval(const RowView &row)
{
    ItemInterval item;
    item.TridaOchr = row.text(u"TridaOchr"_s);
    item.Skupina = row.text(u"Skupina"_s);
    item.DruhSpot = row.text(u"DruhSpot"_s);
    item.Interval = int(row.integer(u"Interval"_s));
    item.DatMerPosl = dateOrEmpty(row, u"DatMerPosl"_s);
    item.DatMerPristi = dateOrEmpty(row, u"DatMerPristi"_s);
    item.Stav = int(row.integer(u"Stav"_s));
    item.ri1 = optionalInt(row, u"ri1"_s);
    item.ri2 = optionalInt(row, u"ri2"_s);
    item.TimeStamp = row.integer(u"TimeStamp"_s);
    return item;
}

MeasurementInterval ReadMeasurementInterval(const RowView &row)
{
    MeasurementInterval m;
    m.DatMer = dateOrEmpty(row, u"DatMer"_s);
    m.DatPristi = dateOrEmpty(row, u"DatPristi"_s);
    m.Stav = int(row.integer(u"Stav"_s));
    m.ri1 = optionalInt(row, u"ri1"_s);
    m.ri2 = optionalInt(row, u"ri2"_s);
    return m;
}

// TridaOchr, Skupina and DruhSpot are read as input of the rules but not written back.
void WriteItemInterval(ClientDataSet &items, const ItemInterval &item)
{
    items.Edit();
    items.FieldByName(u"Interval"_s).setAsInteger(item.Interval);
    items.FieldByName(u"DatMerPosl"_s).setAsDateTime(item.DatMerPosl);
    items.FieldByName(u"DatMerPristi"_s).setAsDateTime(item.DatMerPristi);
    items.FieldByName(u"Stav"_s).setAsInteger(item.Stav);
    setOptional(items.FieldByName(u"ri1"_s), item.ri1);
    setOptional(items.FieldByName(u"ri2"_s), item.ri2);
    items.FieldByName(u"TimeStamp"_s).setAsInteger(item.TimeStamp);
    items.Post();
}

// DatMer is left out: it belongs to the table's sort key, and changing it could move the row and
// spoil the collected positions.
void WriteMeasurementInterval(ClientDataSet &measurements, const MeasurementInterval &m)
{
    measurements.Edit();
    measurements.FieldByName(u"DatPristi"_s).setAsDateTime(m.DatPristi);
    measurements.FieldByName(u"Stav"_s).setAsInteger(m.Stav);
    setOptional(measurements.FieldByName(u"ri1"_s), m.ri1);
    setOptional(measurements.FieldByName(u"ri2"_s), m.ri2);
    measurements.Post();
}

QHash<qint64, std::vector<int>> MeasurementRowsByItem(const ClientDataSet &measurements)
{
    QHash<qint64, std::vector<int>> rows;
    const int item = measurements.fieldIndex(u"idSpot"_s);
    // Rows with idSpot 4, 9, 4 give 4 -> {0, 2} and 9 -> {1}. An item without visible measurements
    // gets no key.
    for (int p = 0; p < measurements.visibleCount(); ++p)
        rows[measurements.visibleRow(p).integer(item)].push_back(p);
    return rows;
}

ItemRecord ItemRecordAt(
    const ClientDataSet &items, int itemPosition, const ClientDataSet &measurements, const std::vector<int> &rows)
{
    ItemRecord record;
    record.item = ReadItemInterval(items.visibleRow(itemPosition));
    record.measurements.reserve(rows.size());
    for (int p : rows)
        record.measurements.push_back(ReadMeasurementInterval(measurements.visibleRow(p)));
    // Three measurements make 2 the current one; none gives -1.
    record.current = qsizetype(record.measurements.size()) - 1;
    return record;
}

void WriteItemRecord(ClientDataSet &items, int itemPosition, ClientDataSet &measurements, const std::vector<int> &rows,
    const ItemRecord &after, const ItemRecord &before)
{
    // `before` is indexed with the same m, so it must hold at least as many measurements as
    // `after`.
    for (size_t m = 0; m < after.measurements.size() && m < rows.size(); ++m)
        if (!(after.measurements[m] == before.measurements[m])) {
            // Positions count from 0, record numbers from 1.
            measurements.setRecNo(rows[m] + 1);
            WriteMeasurementInterval(measurements, after.measurements[m]);
        }
    if (!(after.item == before.item)) {
        items.setRecNo(itemPosition + 1);
        WriteItemInterval(items, after.item);
    }
}
