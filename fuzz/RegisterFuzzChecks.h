#pragma once

// What the register window relies on after any import, checked the same way by each register
// fuzz target: every item in an existing room, every measurement of an existing item, states 1
// or 2, the rooms' item and defect counts adding up, every text within its field.

#include "FuzzSupport.h"

#include "platform/ClientDataSet.h"
#include "register/RegisterTables.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace Fuzz {

inline void requireTextsFit(const ClientDataSet &table)
{
    const QList<FieldDef> &defs = table.fieldDefs();
    for (int p = 0; p < table.visibleCount(); ++p)
        for (int f = 0; f < defs.size(); ++f)
            if (defs[f].type == FieldType::Text)
                require(table.visibleRow(p).text(f).size() <= defs[f].size, "a text longer than its field");
}

inline void requireWholeRegister(const RegisterTables &tables)
{
    using namespace Qt::StringLiterals;
    QHash<qint64, std::pair<qint64, qint64>> counts; // room: items, defective
    for (int p = 0; p < tables.rooms.visibleCount(); ++p) {
        const RowView room = tables.rooms.visibleRow(p);
        counts.insert(room.integer(u"idMist"_s), { room.integer(u"Spotrebicu"_s), room.integer(u"Vadnych"_s) });
    }
    QSet<qint64> itemIds;
    for (int p = 0; p < tables.items.visibleCount(); ++p) {
        const RowView item = tables.items.visibleRow(p);
        const auto room = counts.find(item.integer(u"idMist"_s));
        require(room != counts.end(), "an item without its room");
        const qint64 state = item.integer(u"Stav"_s);
        require(state == 1 || state == 2, "an item state other than 1 or 2");
        room->first -= 1;
        if (state == 2)
            room->second -= 1;
        itemIds.insert(item.integer(u"idSpot"_s));
    }
    for (const auto &[items, defective] : std::as_const(counts))
        require(items == 0 && defective == 0, "room counts that do not add up");
    for (int p = 0; p < tables.measurements.visibleCount(); ++p)
        require(itemIds.contains(tables.measurements.visibleRow(p).integer(u"idSpot"_s)),
            "a measurement without its item");
    requireTextsFit(tables.rooms);
    requireTextsFit(tables.items);
    requireTextsFit(tables.measurements);
}

} // namespace Fuzz
