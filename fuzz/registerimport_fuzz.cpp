// Feeds random bytes, as a csv file the technician picked could hold them, through the csv reader
// and the register import of every register kind, and checks what the register window relies on:
// a refused sheet leaves the tables empty; an imported one gives one item per data row, each in
// a room whose counts add up, every measurement of an existing item, every text within its
// field, and a bounded problem list; and the rows carry over whole into another set of tables.

#include "RegisterFuzzChecks.h"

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

using Fuzz::require;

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


void checkImported(const SpreadsheetContent &sheet, const RegisterImportResult &result, Tables &tables)
{
    require(tables.items.RecordCount() == sheet.rowCount() - 1, "not one item per data row");
    require(result.items == tables.items.RecordCount(), "items counted wrong");
    require(result.measurements == tables.measurements.RecordCount(), "measurements counted wrong");
    require(result.problems.size() <= MaxListedImportProblems + 1, "an unbounded problem list");

    QSet<QString> names;
    for (int p = 0; p < tables.rooms.RecordCount(); ++p) {
        const RowView room = tables.rooms.visibleRow(p);
        require(room.integer(u"idMist"_s) == p + 1, "room keys not from 1");
        require(!names.contains(room.text(u"NazevMist"_s)), "two rooms of one name");
        names.insert(room.text(u"NazevMist"_s));
    }
    Fuzz::requireWholeRegister(tables.view());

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
