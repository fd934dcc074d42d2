/*
 * Moves a small table between its ini file and an EmbeddedTable in memory. Loading takes the head
 * section first, because its counts decide how many column sections and how many cells of each are
 * read; the reader kind decides which defaults and corrections apply. Saving writes the same keys
 * back in one batch. Free texts pass through ProtectBlanks on the way out and UnprotectBlanks on
 * the way in, so both sides must treat the same keys alike. Two helpers at the end format numeric
 * cells and name column captions.
 */
#include "core/EmbeddedTables.h"

#include "core/PageTextFiles.h"
#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString TableSection = u"TABULKA"_s;
const QString ColumnSection = u"sloupec"_s;
const QString RowKey = u"Row"_s;
const QString TextCaption = u"- text -"_s;
constexpr int EditorRows = 12;
constexpr int EditorColumns = 2;
constexpr int EditorWidth = 120;
// Wider than any screen and still a column the grid can show.
constexpr int MaxEditorWidth = 2000;

bool isKnownFormat(int tag)
{
    return tag == TableColumnFormat::Text || (tag >= 0 && tag <= 2);
}

// The keys of one column section, read at once: a table has a key per cell, and reading each on
// its own would look the file up once per cell.
class SectionValues
{
public:
    SectionValues(const IniFile &ini, const QString &section)
    {
        // The first of duplicate keys counts, as for every read of the file.
        for (const auto &[key, value] : ini.ReadSectionValues(section)) {
            // Keys are stored folded and value() folds what it looks up, so "Width" and "WIDTH"
            // are the same key.
            const QString folded = key.toCaseFolded();
            if (!m_values.contains(folded))
                m_values.insert(folded, value);
        }
    }

    std::optional<QString> value(const QString &key) const
    {
        const auto found = m_values.constFind(key.toCaseFolded());
        if (found == m_values.constEnd())
            return std::nullopt;
        return *found;
    }
    QString text(const QString &key, const QString &def) const { return value(key).value_or(def); }
    // The default stands in for a missing key and also for text that is not a whole number: "12"
    // gives 12, while "12px" or an empty value gives def.
    int integer(const QString &key, int def) const
    {
        const std::optional<QString> stored = value(key);
        bool ok = false;
        const int number = stored ? stored->toInt(&ok) : 0;
        return ok ? number : def;
    }

    // The cells of rows 1 .. count, up to the last one the section holds.
    QStringList rows(int count) const
    {
        // Finds the highest usable row number first, so that the list ends there and gaps before
        // it become empty cells. With count 12 and only Row1 and Row5 stored, last is 5 and rows 2
        // to 4 come out empty.
        int last = 0;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (!it.key().startsWith(u"row"_s))
                continue;
            bool ok = false;
            const int n = it.key().sliced(3).toInt(&ok);
            // The number must read back exactly as it was written: "row007" parses as 7 but is
            // passed over, because the loop below asks for "Row7" and would not find it. Numbers
            // above count are leftovers of a larger table.
            if (ok && n >= 1 && n <= count && n > last && QString::number(n) == it.key().sliced(3))
                last = n;
        }
        QStringList cells;
        cells.reserve(last);
        for (int n = 1; n <= last; ++n)
            cells.append(UnprotectBlanks(text(RowKey + QString::number(n), {})));
        return cells;
    }

private:
    QHash<QString, QString> m_values;
};

} // namespace

std::optional<EmbeddedTable> EmbeddedTable::load(const QString &path, QString *error, Reader reader)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const IniFile ini(path);
    const bool editor = reader == Reader::Editor;
    const SectionValues head(ini, TableSection);
    // Without this check an unreadable file would come back as a table made up of defaults, which
    // a later save could take for the real content.
    if (!ini.lastError().isEmpty()) {
        if (error)
            *error = ini.lastError();
        return std::nullopt;
    }
    EmbeddedTable table;
    table.title = UnprotectBlanks(head.text(u"Nazev"_s, {}));
    table.note = UnprotectBlanks(head.text(u"Pozn"_s, {}));
    // A missing count gives 12 rows, a stored 0 or 1 is raised to 2 for the heading rows, and
    // 20000 is cut to 9999.
    table.rowCount = std::clamp(head.integer(u"PocRadku"_s, EditorRows), 2, MaxTableRows);
    table.filledRows = std::clamp(head.integer(u"NeprRadku"_s, 0), 0, MaxTableRows);
    table.enterRight = head.integer(u"EnterRight"_s, 1) != 0;
    table.verticalLines = head.integer(u"SvisleCary"_s, 0) != 0;
    table.stretch = head.integer(u"Roztah"_s, 0) != 0;
    table.noSplit = head.integer(u"Nedelit"_s, 0) != 0;
    // The editor needs a column to work on, so a stored 0 becomes 1 there; for the print it stays
    // 0 and the column loop does not run.
    const int columns = editor ? std::clamp(head.integer(u"PocSloupcu"_s, EditorColumns), 1, MaxTableColumns)
                               : std::clamp(head.integer(u"PocSloupcu"_s, 0), 0, MaxTableColumns);

    table.columns.resize(size_t(columns));
    for (int c = 1; c <= columns; ++c) {
        EmbeddedTableColumn &column = table.columns[size_t(c - 1)];
        // Sections are numbered from 1 and the vector from 0, so "sloupec1" fills columns[0].
        const SectionValues section(ini, ColumnSection + QString::number(c));
        column.header = section.text(u"Header"_s, TextCaption);
        column.width = section.integer(u"Width"_s, editor ? EditorWidth : 0);
        column.tag = section.integer(u"Tag"_s, TableColumnFormat::Text);
        column.alignment = section.text(u"Alignment"_s, {});
        column.textAfter = UnprotectBlanks(section.text(u"TextAfter"_s, {}));
        column.rows = section.rows(editor ? table.rowCount : table.filledRows);
        // Corrections are for the editor alone: a width of 0 or -5 becomes 120, one of 5000
        // becomes 2000, and a tag such as 7 becomes text. The print gets width and tag as stored.
        if (editor) {
            if (column.width <= 0)
                column.width = EditorWidth;
            column.width = std::min(column.width, MaxEditorWidth);
            if (!isKnownFormat(column.tag))
                column.tag = TableColumnFormat::Text;
        }
    }
    return table;
}

bool EmbeddedTable::save(const QString &path, QString *error) const
{
    IniFile ini(EnsureFolderFor(path));
    {
        IniFile::Batch batch(ini);
        ini.WriteInteger(TableSection, u"Verze"_s, 1);
        ini.WriteString(TableSection, u"Nazev"_s, ProtectBlanks(title));
        ini.WriteInteger(TableSection, u"PocRadku"_s, rowCount);
        ini.WriteInteger(TableSection, u"NeprRadku"_s, filledRows);
        ini.WriteInteger(TableSection, u"PocSloupcu"_s, int(columns.size()));
        ini.WriteString(TableSection, u"Pozn"_s, ProtectBlanks(note));
        ini.WriteBool(TableSection, u"EnterRight"_s, enterRight);
        ini.WriteBool(TableSection, u"SvisleCary"_s, verticalLines);
        ini.WriteBool(TableSection, u"Roztah"_s, stretch);
        ini.WriteBool(TableSection, u"Nedelit"_s, noSplit);
        for (size_t c = 0; c < columns.size(); ++c) {
            const EmbeddedTableColumn &column = columns[c];
            const QString section = ColumnSection + QString::number(c + 1);
            ini.WriteString(section, u"Header"_s, column.header);
            ini.WriteInteger(section, u"Width"_s, column.width);
            ini.WriteInteger(section, u"Tag"_s, column.tag);
            ini.WriteString(section, u"Alignment"_s, column.alignment);
            ini.WriteString(section, u"TextAfter"_s, ProtectBlanks(column.textAfter));
            // Every row up to rowCount is written, also those past the end of the column's list,
            // so that a cell emptied since the last save replaces its old text in the file. Cells
            // beyond rowCount are not written.
            for (int n = 1; n <= rowCount; ++n)
                ini.WriteString(section, RowKey + QString::number(n),
                    ProtectBlanks(n <= column.rows.size() ? column.rows.at(n - 1) : QString()));
        }
        if (batch.flush())
            return true;
    }
    if (error)
        *error = ini.lastError();
    return false;
}

std::optional<QString> FormatTableNumber(const QString &text, int decimals)
{
    const std::optional<double> value = TryStrToFloat(text);
    if (!value)
        return std::nullopt;
    // With decimals 2 the mask is "# ### ##0.00"; with 0 it has no decimal point at all.
    const QString mask = decimals > 0 ? u"# ### ##0."_s + QString(decimals, u'0') : u"# ### ##0"_s;
    QString formatted = FormatFloat(mask, *value);
    // The mask's grouping blanks may be left standing in front of a short number.
    while (formatted.startsWith(u' '))
        formatted.remove(0, 1);
    return formatted;
}

QString TableColumnHeader(int tag)
{
    // Every tag other than 100 counts as numeric here, including ones isKnownFormat would refuse.
    return tag == TableColumnFormat::Text ? TextCaption : u"- čísla -"_s;
}
