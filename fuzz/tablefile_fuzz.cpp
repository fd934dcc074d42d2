// Feeds random bytes, as a damaged or foreign table file in the data folder could hold them,
// through the table loader of a table of the open job (or of a table that takes its fields from
// the file), and checks what the program relies on: a file that cannot be read leaves the table
// empty and is never saved over; a loaded table shows its rows in index order, saves and loads
// again as the same rows, and numbers a new row with a key no row has.

#include "FuzzSupport.h"

#include "core/PageTables.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

// The first byte picks the table: 0 one that takes its fields from the file, else a table of the
// open job with its index.
void defineTable(ClientDataSet &table, std::uint8_t pick)
{
    if (pick == 0)
        return;
    const PageTables::Table kind = PageTables::AllTables[pick % std::size(PageTables::AllTables)];
    table.setFieldDefs(PageTables::Fields(kind));
    table.setIndexFieldNames(PageTables::IndexField(kind));
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    return a == b;
}

// A table that takes its fields from the file keeps their names as the file's text encoding
// gives them (a noncharacter may come back as a replacement character): fields compare by type.
bool sameFields(const ClientDataSet &a, const ClientDataSet &b)
{
    if (a.fieldCount() != b.fieldCount())
        return false;
    for (int f = 0; f < a.fieldCount(); ++f)
        if (a.fieldDefs()[f].type != b.fieldDefs()[f].type || a.fieldDefs()[f].size != b.fieldDefs()[f].size)
            return false;
    return true;
}

bool sameRows(const ClientDataSet &a, const ClientDataSet &b)
{
    if (a.RecordCount() != b.RecordCount() || !sameFields(a, b))
        return false;
    for (int p = 0; p < a.RecordCount(); ++p)
        for (int f = 0; f < a.fieldCount(); ++f) {
            const RowView x = a.visibleRow(p);
            const RowView y = b.visibleRow(p);
            if (x.isNull(f) != y.isNull(f) || (!x.isNull(f) && !sameValue(x.value(f), y.value(f))))
                return false;
        }
    return true;
}

QSet<qint64> autoIncKeys(const ClientDataSet &table)
{
    QSet<qint64> keys;
    for (int f = 0; f < table.fieldCount(); ++f)
        if (table.fieldDefs()[f].type == FieldType::AutoInc)
            for (int p = 0; p < table.RecordCount(); ++p)
                if (!table.visibleRow(p).isNull(f))
                    keys.insert(table.visibleRow(p).integer(f));
    return keys;
}

void checkUnreadable(
    ClientDataSet &table, const ClientDataSet::LoadResult &result, const QString &path, const QByteArray &bytes)
{
    require(result.error.contains(u"fuzz.xwt"_s), "refused without naming the file");
    require(table.RecordCount() == 0, "rows of a file that cannot be read");
    if (!table.active())
        return;
    QString error;
    require(!table.SaveToFile(path, &error) && !error.isEmpty(), "an unreadable file saved over");
    QFile file(path);
    require(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "an unreadable file changed");
}

void checkLoaded(ClientDataSet &table, std::uint8_t pick, const QString &copyPath)
{
    // What the grids show of every value.
    for (int p = 0; p < table.RecordCount(); ++p)
        for (int f = 0; f < table.fieldCount(); ++f)
            (void)table.visibleRow(p).text(f);

    QString error;
    require(table.SaveToFile(copyPath, &error), "a loaded table not saved");
    ClientDataSet again;
    defineTable(again, pick);
    require(again.LoadFromFile(copyPath).status == ClientDataSet::LoadResult::Loaded, "a saved table not loaded");
    require(sameRows(table, again), "a saved table loads as other rows");
    require(again.nextAutoIncrement() == table.nextAutoIncrement(), "the counter not kept");
    require(again.stamp() == table.stamp(), "the stamp not kept");

    const QSet<qint64> keys = autoIncKeys(table);
    for (const qint64 key : keys)
        require(table.autoIncrementExhausted() || key < table.nextAutoIncrement(), "a key at or above the counter");
    try {
        table.Append();
        table.Post();
    } catch (const TessoraError &) {
        require(table.autoIncrementExhausted(), "a new row refused while numbers are left");
        return;
    }
    const QSet<qint64> after = autoIncKeys(table);
    if (!keys.isEmpty() || !after.isEmpty())
        require(after.size() == keys.size() + 1 && after.contains(keys), "a new row numbered with a used key");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = Fuzz::bytesOf(data + 1, size - 1);
    const QString path = Fuzz::writeInput(u"fuzz.xwt"_s, bytes);
    const QString copyPath = Fuzz::folder() + u"copy.xwt"_s;
    QFile::remove(copyPath);

    ClientDataSet table;
    defineTable(table, data[0]);
    ClientDataSet::LoadResult result;
    try {
        result = table.LoadFromFile(path);
    } catch (const TessoraError &) {
        require(false, "the loader threw instead of refusing the file");
    }
    if (result.ok())
        require(result.status == ClientDataSet::LoadResult::Loaded, "an existing file taken for missing");
    if (!result.ok())
        checkUnreadable(table, result, path, bytes);
    else
        checkLoaded(table, data[0], copyPath);
    return 0;
}
