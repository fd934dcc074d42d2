// Feeds random bytes, as a page table file beside a page text could hold them, through the table
// reader of the print and of the table editor, and checks what they rely on: counts within their
// bounds, every column of the count, no more cells than rows, the editor's defaults in place of
// unusable values, and a table the editor saves reading back as the table it saved.

#include "FuzzSupport.h"

#include "core/EmbeddedTables.h"

#include <QFile>
#include <QString>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

constexpr qsizetype MaxSavedCells = 20'000;

bool sameTable(const EmbeddedTable &a, const EmbeddedTable &b, bool cells)
{
    if (a.rowCount != b.rowCount || a.filledRows != b.filledRows || a.enterRight != b.enterRight
        || a.verticalLines != b.verticalLines || a.stretch != b.stretch || a.noSplit != b.noSplit
        || a.columns.size() != b.columns.size())
        return false;
    for (size_t c = 0; c < a.columns.size(); ++c) {
        const EmbeddedTableColumn &x = a.columns[c];
        const EmbeddedTableColumn &y = b.columns[c];
        if (x.width != y.width || x.tag != y.tag)
            return false;
        if (cells
            && (a.title != b.title || a.note != b.note || x.header != y.header || x.alignment != y.alignment
                || x.textAfter != y.textAfter || x.rows != y.rows))
            return false;
    }
    return true;
}

void checkPrint(const EmbeddedTable &table)
{
    require(table.filledRows >= 0 && table.filledRows <= MaxTableRows, "filled rows out of bounds");
    require(table.columns.size() <= size_t(MaxTableColumns), "more columns than a table holds");
    for (const EmbeddedTableColumn &column : table.columns)
        require(column.rows.size() <= table.filledRows, "more cells than filled rows");
}

void checkEditor(const EmbeddedTable &table)
{
    require(table.rowCount >= 2 && table.rowCount <= MaxTableRows, "rows out of bounds");
    require(!table.columns.empty() && table.columns.size() <= size_t(MaxTableColumns), "columns out of bounds");
    for (const EmbeddedTableColumn &column : table.columns) {
        require(column.rows.size() <= table.rowCount, "more cells than rows");
        require(column.width > 0 && column.width <= 2000, "a width the grid cannot show");
        require(column.tag == TableColumnFormat::Text || (column.tag >= 0 && column.tag <= 2), "an unknown format");
    }
}

EmbeddedTable savedAndRead(const EmbeddedTable &table, const QString &path)
{
    QFile::remove(path);
    QString error;
    require(table.save(path, &error), "a table not saved");
    const auto read = EmbeddedTable::load(path, &error, EmbeddedTable::Reader::Editor);
    require(read.has_value(), "a saved table not read");
    return *read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = Fuzz::writeInput(u"2-000001.t01"_s, Fuzz::bytesOf(data, size));
    QString error;
    const auto print = EmbeddedTable::load(path, &error, EmbeddedTable::Reader::Print);
    require(print.has_value() && error.isEmpty(), "a readable table file not read");
    checkPrint(*print);
    const auto editor = EmbeddedTable::load(path, &error, EmbeddedTable::Reader::Editor);
    require(editor.has_value() && error.isEmpty(), "a readable table file not read");
    checkEditor(*editor);

    // Once saved, the editor's table is what it reads back, save after save. A table of the
    // largest size takes seconds to save under the sanitizers; its cells are like any others.
    if (qsizetype(editor->rowCount) * qsizetype(editor->columns.size()) > MaxSavedCells)
        return 0;
    const QString copy = Fuzz::folder() + u"copy.t01"_s;
    const EmbeddedTable once = savedAndRead(*editor, copy);
    require(sameTable(*editor, once, false), "a saved table reads back with other counts");
    require(sameTable(once, savedAndRead(once, copy), true), "a saved table changes with every save");
    return 0;
}
