// Feeds random bytes, as a csv file the technician picked could hold them, through the csv reader
// and the register import of every register kind, and checks what the register window relies on:
// a refused sheet leaves the tables empty; an imported one gives one item per data row, each in
// a room whose counts add up, every measurement of an existing item, every text within its
// field, and a bounded problem list; and the rows carry over whole into another set of tables.

#include "platform/ClientDataSet.h"
#include "platform/SpreadsheetReader.h"
#include "register/RegisterImport.h"
#include "register/RegisterTables.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "registerimport_fuzz: %s\n", what);
        std::abort();
    }
}

struct Tables
{
    ClientDataSet rooms, items, measurements;

    Tables()
    {
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
    }
    RegisterTables view() { return { rooms, items, measurements }; }
    int rows() const { return rooms.RecordCount() + items.RecordCount() + measurements.RecordCount(); }
};

void requireTextsFit(const ClientDataSet &table)
{
    const QList<FieldDef> &defs = table.fieldDefs();
    for (int p = 0; p < table.visibleCount(); ++p)
        for (int f = 0; f < defs.size(); ++f)
            if (defs[f].type == FieldType::Text)
                require(table.visibleRow(p).text(f).size() <= defs[f].size, "a text longer than its field");
}

void checkImported(const SpreadsheetContent &sheet, const RegisterImportResult &result, Tables &tables)
{
    require(tables.items.RecordCount() == sheet.rowCount() - 1, "not one item per data row");
    require(result.items == tables.items.RecordCount(), "items counted wrong");
    require(result.measurements == tables.measurements.RecordCount(), "measurements counted wrong");
    require(result.problems.size() <= MaxListedImportProblems + 1, "an unbounded problem list");

    QHash<qint64, std::pair<qint64, qint64>> counts; // room: items, defective
    QSet<QString> names;
    for (int p = 0; p < tables.rooms.RecordCount(); ++p) {
        const RowView room = tables.rooms.visibleRow(p);
        require(room.integer(u"idMist"_s) == p + 1, "room keys not from 1");
        require(!names.contains(room.text(u"NazevMist"_s)), "two rooms of one name");
        names.insert(room.text(u"NazevMist"_s));
        counts.insert(room.integer(u"idMist"_s), { room.integer(u"Spotrebicu"_s), room.integer(u"Vadnych"_s) });
    }
    QSet<qint64> itemIds;
    for (int p = 0; p < tables.items.RecordCount(); ++p) {
        const RowView item = tables.items.visibleRow(p);
        const auto room = counts.find(item.integer(u"idMist"_s));
        require(room != counts.end(), "an item without its room");
        room->first -= 1;
        if (item.integer(u"Stav"_s) != 1)
            room->second -= 1;
        itemIds.insert(item.integer(u"idSpot"_s));
    }
    for (const auto &[items, defective] : counts)
        require(items == 0 && defective == 0, "room counts that do not add up");
    for (int p = 0; p < tables.measurements.RecordCount(); ++p)
        require(
            itemIds.contains(tables.measurements.visibleRow(p).integer(u"idSpot"_s)), "a measurement without its item");
    requireTextsFit(tables.rooms);
    requireTextsFit(tables.items);
    requireTextsFit(tables.measurements);

    Tables copy;
    ReplaceRegisterRows(tables.view(), copy.view());
    require(copy.rows() == tables.rows(), "rows lost when taken over");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SpreadsheetContent sheet;
    if (!ParseCsvText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &sheet))
        return 0;
    for (const char16_t kind : { u's', u'n', u'v', u'z' }) {
        Tables tables;
        const RegisterImportResult result
            = ImportRegisterSheet(sheet, QString(QChar(kind)), QStringLiteral("Technik"), tables.view());
        if (result.imported())
            checkImported(sheet, result, tables);
        else
            require(tables.rows() == 0 && !result.message.isEmpty(), "a refused sheet changed the tables");
    }
    return 0;
}
