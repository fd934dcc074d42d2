// Feeds random bytes, as a file exported by the instrument software could hold them, through the
// csv reader, the matching and the merge into a small appliance register, and checks what the
// register window relies on: nothing of the register is deleted, every item stands in an existing
// room and every measurement belongs to an existing item, the rooms' counts still add up, states
// stay 1 or 2, texts fit their fields, the problem list is bounded; and the merged register
// exported again gives one line of 34 fields per appliance.

#include "core/RowOperations.h"
#include "RegisterFuzzChecks.h"

#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/SpreadsheetReader.h"
#include "register/InstrumentCsv.h"
#include "register/InstrumentImport.h"
#include "register/RegisterImport.h"
#include "register/RegisterTables.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using Fuzz::require;

void append(ClientDataSet &table, const QList<std::pair<QString, QVariant>> &values)
{
    table.Append();
    table.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    for (const auto &[field, value] : values)
        table.FieldByName(field).setValue(value);
    table.Post();
}

// Two rooms, three items (numbers "1", " 2 " and none, one defective), three measurements.
struct Register : FreshRegisterTables
{
    Register()
    {
        append(rooms, { { u"NazevMist"_s, u"Dílna"_s }, { u"Spotrebicu"_s, 2 }, { u"Vadnych"_s, 1 } });
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } });
        const double day = DayNumber(QDate(2024, 5, 20));
        for (const auto &[room, number, state] :
            { std::tuple { 1, u"1"_s, 2 }, std::tuple { 1, u" 2 "_s, 1 }, std::tuple { 2, QString(), 1 } })
            append(items,
                { { u"idMist"_s, room }, { u"InvCislo"_s, number }, { u"Stav"_s, state }, { u"Interval"_s, 6 },
                    { u"Skupina"_s, u"B"_s }, { u"TridaOchr"_s, u"I"_s }, { u"DruhSpot"_s, u"přenosný"_s } });
        for (const qint64 item : { 1, 1, 2 })
            append(measurements, { { u"idSpot"_s, item }, { u"DatMer"_s, day }, { u"Stav"_s, 1 } });
    }
};

QSet<qint64> keys(const ClientDataSet &table, const QString &key)
{
    QSet<qint64> found;
    for (int p = 0; p < table.visibleCount(); ++p)
        found.insert(table.visibleRow(p).integer(key));
    return found;
}


void check(const InstrumentImportGrid &grid, const InstrumentMatchCounts &counts, const InstrumentImportResult &result,
    Register &merged, bool addNewItems)
{
    require(counts.existingItems + counts.newItems == std::max(0, grid.rowCount() - 1), "rows matched twice");
    require(result.addedItems == (addNewItems ? counts.newItems : 0), "new appliances counted wrong");
    require(result.updatedItems == counts.existingItems, "matched appliances counted wrong");
    require(result.problems.size() <= MaxListedImportProblems + 1, "an unbounded problem list");

    const Register original;
    require(keys(merged.rooms, u"idMist"_s).contains(keys(original.rooms, u"idMist"_s)), "a room deleted");
    require(keys(merged.items, u"idSpot"_s).contains(keys(original.items, u"idSpot"_s)), "an item deleted");
    require(keys(merged.measurements, u"idMer"_s).contains(keys(original.measurements, u"idMer"_s)),
        "a measurement deleted");
    require(merged.items.RecordCount() == original.items.RecordCount() + result.addedItems, "items lost or doubled");
    require(merged.measurements.RecordCount() == original.measurements.RecordCount() + result.addedMeasurements,
        "measurements lost or doubled");

    Fuzz::requireWholeRegister(merged.view());
    for (int p = 0; p < merged.measurements.visibleCount(); ++p) {
        const qint64 state = merged.measurements.visibleRow(p).integer(u"Stav"_s);
        require(state == 1 || state == 2, "a measurement state other than 1 or 2");
    }

    for (const QString &line : InstrumentCsvLines(merged.rooms, merged.items, merged.measurements))
        require(line.count(u';') == 33 && !line.contains(u'\r') && !line.contains(u'\n'),
            "an exported line that is not 34 fields");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SpreadsheetContent sheet;
    if (!ParseCsvText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &sheet))
        return 0;
    for (const bool addNewItems : { true, false }) {
        Register merged;
        InstrumentImportGrid grid(sheet);
        const InstrumentColumns columns(grid);
        const InstrumentMatchCounts counts = MatchIllkoRows(grid, columns, merged.view());
        const InstrumentImportResult result = ImportIllkoRows(grid, columns, merged.view(), u"s"_s, addNewItems);
        check(grid, counts, result, merged, addNewItems);
    }
    return 0;
}
