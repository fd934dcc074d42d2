#pragma once

#include "platform/ClientDataSet.h"
#include "register/Intervals.h"

#include <QHash>

#include <vector>

// The register's table rows as the interval rules see them, and the results written back. Every
// walk over many items reads and writes through these, so a change of the rules' fields is made
// in one place.

ItemInterval ReadItemInterval(const RowView &row);
MeasurementInterval ReadMeasurementInterval(const RowView &row);

// Writes the summary of the item at the table's current row and posts it.
void WriteItemInterval(ClientDataSet &items, const ItemInterval &item);
// Writes DatPristi, Stav and the types of the measurement at the table's current row and posts it.
void WriteMeasurementInterval(ClientDataSet &measurements, const MeasurementInterval &measurement);

// The visible positions of each item's measurements in table order (by DatMer, then Sort), keyed by
// idSpot; one pass over the table.
QHash<qint64, std::vector<int>> MeasurementRowsByItem(const ClientDataSet &measurements);

// The record of the item at a visible position of `items`, with the measurements at `rows` of
// `measurements` (positions from MeasurementRowsByItem); the last one is current.
ItemRecord ItemRecordAt(
    const ClientDataSet &items, int itemPosition, const ClientDataSet &measurements, const std::vector<int> &rows);

// Writes back what an operation changed: the measurements at `rows` that differ from `before`,
// and the item at `itemPosition` when it differs. The record's measurement rows must still be at
// those positions (writes of these fields never move a row).
void WriteItemRecord(ClientDataSet &items, int itemPosition, ClientDataSet &measurements, const std::vector<int> &rows,
    const ItemRecord &after, const ItemRecord &before);
