/*
 * Turns the rows of a spreadsheet into rooms, items and measurements of the register, and can then
 * put such a set of tables in place of another. ImportRegisterSheet recognizes the layout from the
 * heading cells, compares its kind with the one asked for and only then lets a SheetImport write
 * to the tables it was given. For each data row that class finds the room, appends one item, then
 * the item's measurements, with the column tables deciding which cell feeds which field and under
 * which rule. Cells that do not fit are collected as problems and do not stop the import.
 * ReplaceRegisterRows and MoveRegisterRows afterwards exchange the target's rows table by table.
 */
#include "register/RegisterImport.h"

#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Numbers.h"
#include "platform/SpreadsheetReader.h"
#include "register/Intervals.h"
#include "register/RegisterCsv.h"
#include "register/RegisterEditing.h"

#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How a cell becomes a field's value.
enum class Rule { Text, Date, State, Type, Number, Whole, Validated };

constexpr int NotRead = -1;

// A field read from one cell of the row: its column in layouts 0, 1 and 2 (NotRead: the field
// gets its empty value), and whether a cell that does not fit is listed (dates and states; the
// other rules always list).
struct Column
{
    // Zero-terminated, as QString::fromUtf16 is called without a length.
    const char16_t *field;
    Rule rule;
    // Indexed by RegisterSheetLayout::layout and counted from 0, like the cells of a row.
    std::array<int, 3> at;
    bool reported = true;
};

// In the order the item's fields are read (and their problems listed). Layout 0 takes Nazev,
// Vyrobce and TypoveOznaceni from its one name cell.
constexpr int ForeignNameColumn = 4;
// Order matters beyond the problem list: the interval is worked out only after the loop over this
// table, since it needs TridaOchr, Skupina and DruhSpot already stored.
const Column ItemColumns[] = {
    { u"Nazev", Rule::Text, { ForeignNameColumn, 2, 2 } },
    { u"Vyrobce", Rule::Text, { ForeignNameColumn, 6, 6 } },
    { u"TypoveOznaceni", Rule::Text, { ForeignNameColumn, 7, 7 } },
    { u"DatMerPosl", Rule::Date, { 24, 13, 13 } },
    { u"DatMerPristi", Rule::Date, { 33, 15, 16 } },
    { u"Stav", Rule::State, { 32, 5, 5 } },
    { u"TridaOchr", Rule::Validated, { 7, 10, 10 } },
    { u"Skupina", Rule::Validated, { 9, 11, 11 } },
    { u"DruhSpot", Rule::Validated, { 8, 12, 12 } },
    { u"CisloKarty", Rule::Text, { 1, 1, 1 } },
    { u"InvCislo", Rule::Text, { 5, 4, 4 } },
    { u"VyrobniCislo", Rule::Text, { 13, 8, 8 } },
    { u"RokVyroby", Rule::Text, { 12, 9, 9 } },
    { u"PrivodTyp", Rule::Text, { NotRead, 21, 23 } },
    { u"PrivodDelka", Rule::Number, { 11, 23, 25 } },
    { u"PrivodPrurez", Rule::Number, { 10, 22, 24 } },
    { u"Napeti", Rule::Text, { 14, 18, 20 } },
    { u"Prikon", Rule::Whole, { 15, 19, 21 } },
    { u"Proud", Rule::Number, { 16, 20, 22 } },
    { u"Poznamka", Rule::Text, { NotRead, 27, 29 } },
    { u"Majitel", Rule::Text, { NotRead, 16, 18 } },
    { u"Provozovatel", Rule::Text, { NotRead, 17, 19 } },
    { u"mpNazev", Rule::Text, { 36, 24, 26 } },
    { u"mpCislo", Rule::Text, { 37, 25, 27 } },
    { u"mpKalibrace", Rule::Text, { 38, 26, 28 } },
    { u"ri1", Rule::Type, { NotRead, NotRead, 14 } },
    { u"ri2", Rule::Type, { NotRead, NotRead, 17 } },
};
constexpr std::array<int, 3> RoomColumn = { 6, 3, 3 };

// Layout 0: columns of the row; layouts 1 and 2: offsets within the group. The technician's
// name of layout 0 is no column.
constexpr int Technician = -2;
// The offsets of a layout must stay below its group width in Groups: 0 to 10 for width 11 in
// layout 1, 0 to 12 for width 13 in layout 2. In layout 0 the date, state and next date are the
// same cells (24, 32, 33) that the item reads.
const Column MeasurementColumns[] = {
    { u"DatMer", Rule::Date, { 24, 0, 0 } },
    { u"ri1", Rule::Type, { NotRead, NotRead, 1 } },
    { u"OdporOV", Rule::Number, { 25, 1, 2 } },
    { u"IzolOdpor", Rule::Number, { 26, 2, 3 } },
    { u"M1", Rule::Number, { 28, 3, 4 } },
    { u"M2", Rule::Number, { NotRead, 4, 5 } },
    { u"M3", Rule::Number, { NotRead, 5, 6 } },
    { u"M4", Rule::Number, { NotRead, 6, 7 } },
    { u"Zjisteno", Rule::Text, { 23, 7, 8 } },
    { u"Stav", Rule::State, { 32, 8, 9 } },
    { u"DatPristi", Rule::Date, { 33, 9, 10 } },
    { u"ri2", Rule::Type, { NotRead, NotRead, 11 } },
    { u"RT", Rule::Text, { Technician, 10, 12 } },
};

// The item fields whose values the import looks at beyond storing them.
enum class Role { Plain, Name, Maker, TypeName, Group, State };

// A column with its field looked up once for all rows.
struct ColumnField
{
    // Points into the constant column tables, so it stays valid for the whole import.
    const Column *column;
    QString name;
    int position;
    int textSize;
    // Only importRow looks at the role; the Stav of a measurement gets Role::State too, without
    // effect.
    Role role;
};

// Resolves a column table against the real fields of a data set, keeping the table's order. Done
// once per import, so the row loops work with positions instead of searching names for each cell.
template<size_t N> std::vector<ColumnField> fieldsOf(const ImportFieldIndex &fields, const Column (&columns)[N])
{
    static const std::map<QString, Role> roles = { { u"Nazev"_s, Role::Name }, { u"Vyrobce"_s, Role::Maker },
        { u"TypoveOznaceni"_s, Role::TypeName }, { u"Skupina"_s, Role::Group }, { u"Stav"_s, Role::State } };
    std::vector<ColumnField> found;
    found.reserve(N);
    for (const Column &column : columns) {
        const QString name = QString::fromUtf16(column.field);
        const int position = fields.position(name);
        const auto role = roles.find(name);
        found.push_back(
            { &column, name, position, fields.textSizeAt(position), role == roles.end() ? Role::Plain : role->second });
    }
    return found;
}

// Where the repeated measurement groups of a row begin and how many columns each takes. They start
// right after the last item column: 28 after 27 in layout 1, 30 after 29 in layout 2. A new item
// column at the end has to move the start as well.
struct GroupShape
{
    int first;
    int width;
};
constexpr GroupShape Groups[] = { { 0, 0 }, { 28, 11 }, { 30, 13 } };

// Upper case character by character, so that positions stay those of the text.
QString upperInPlace(const QString &text)
{
    // QString::toUpper may lengthen a text ("ß" becomes "SS"); SplitForeignItemName cuts the
    // original cell at positions found in this copy, so the lengths have to agree.
    QString result = text;
    for (QChar &c : result)
        c = c.toUpper();
    return result;
}

// Imports one sheet in one run. The field indexes come from the base class, which is constructed
// first, so the column members can be resolved from them in the initializer list. The sheet is
// held by reference and must outlive the object.
class SheetImport : public RegisterRowImport
{
public:
    SheetImport(const SpreadsheetContent &sheet, const RegisterSheetLayout &layout, const QString &technician,
        const RegisterTables &tables)
        : RegisterRowImport(tables), m_sheet(sheet), m_layout(layout), m_technician(technician),
          m_itemColumns(fieldsOf(m_itemFields, ItemColumns)),
          m_measurementColumns(fieldsOf(m_measurementFields, MeasurementColumns)),
          m_interval(m_itemFields.position(u"Interval"_s)), m_protection(m_itemFields.position(u"TridaOchr"_s)),
          m_group(m_itemFields.position(u"Skupina"_s)), m_kindOfItem(m_itemFields.position(u"DruhSpot"_s)),
          m_itemKey(m_itemFields.position(u"idSpot"_s))
    {
    }

    // Row 0 holds the layout's marker and is skipped. Progress gets the number of rows still to
    // come after the current one: with two data rows it is called with 1, then 0, each time before
    // the row is read. An empty function is allowed.
    void run(RegisterImportResult &result, const std::function<void(int remaining)> &progress)
    {
        // The widest row decides, because rows may be of different lengths.
        int columns = 0;
        for (const QStringList &row : m_sheet.rows)
            columns = std::max(columns, int(row.size()));
        // The division below rounds up. In layout 1 a sheet of 28 columns has no group, 29 to 39
        // columns give one and 40 give two: (40 - 28 + 10) / 11 = 2. Layout 0 has width 0, which
        // must not reach the division.
        const GroupShape shape = Groups[m_layout.layout];
        // A group is read when any of its cells is within the sheet: a reader leaves out empty
        // cells at the end of a row, so a last group without a technician still counts.
        const int groups = shape.width > 0 ? std::max(0, (columns - shape.first + shape.width - 1) / shape.width) : 0;

        // begin() comes before the first row and finish() after the last; the problems reach the
        // result only through finish().
        begin();
        const int rows = m_sheet.rowCount();
        for (int r = 1; r < rows; ++r) {
            if (progress)
                progress(rows - r - 1);
            // Must be set before importRow, as cell() reads from the row it points to.
            m_cells = &m_sheet.rows[size_t(r)];
            // Sheet rows are numbered from 1, so the first data row is row 2.
            setSheetRow(r + 1);
            importRow(groups, shape, result);
        }
        result.problems = finish();
    }

private:
    // A column beyond a short row and a negative column both read as an empty text, so callers
    // need no range check.
    QString cell(int column) const { return column >= 0 && column < m_cells->size() ? m_cells->at(column) : QString(); }

    // The text rule. The exchange file keeps a text's line breaks as a marker: they come back as
    // line breaks.
    QString text(const ColumnField &column, QString value)
    {
        // In layouts 0 and 1 the marker is ordinary text and stays. It is replaced before the base
        // class's rule is applied, so that rule sees the text as it will be stored.
        if (m_layout.layout == 2 && value.contains(RegisterCsvLineBreak))
            value.replace(RegisterCsvLineBreak, u"\r\n"_s);
        // The qualification is needed: this class's own text() hides the inherited one.
        return RegisterRowImport::text(column.textSize, column.name, value);
    }

    // Gives 0 for a revision and 1 for a test. Anything else, an empty cell included, is passed to
    // problem() and becomes 0.
    int type(const QString &field, const QString &value)
    {
        // The types as the register's own export writes them need no examining.
        if (value == u"R"_s)
            return 0;
        if (value == u"ZK"_s)
            return 1;
        const QString examined = WithoutSpaces(value).toLower();
        if (examined == u"r"_s)
            return 0;
        if (examined == u"zk"_s)
            return 1;
        problem(field, examined);
        return 0;
    }

    // An empty cell gives a Null value without a problem; a text that is no number gives Null too,
    // but is listed.
    QVariant number(const QString &field, const QString &value)
    {
        if (value.isEmpty())
            return {};
        const QString examined = WithoutSpaces(value);
        if (const auto parsed = TryStrToFloat(examined))
            return *parsed;
        problem(field, examined);
        return {};
    }

    // Works like number(), but through the integer parser, for fields that hold whole numbers.
    QVariant whole(const QString &field, const QString &value)
    {
        if (value.isEmpty())
            return {};
        const QString examined = WithoutSpaces(value);
        if (const auto parsed = TryStrToInt(examined))
            return *parsed;
        problem(field, examined);
        return {};
    }

    // The checks of the texts chosen from a list; the default and a problem line otherwise.
    QString validated(const QString &field, const QString &value)
    {
        // Only blanks at the ends are dropped and case counts: "ii" is not accepted as a
        // protection class, so it is listed and "II" is stored.
        const QString examined = value.trimmed();
        const QString &kind = m_layout.kind;
        bool accepted = false;
        QString fallback;
        if (field == u"TridaOchr"_s) {
            accepted = examined == u"I"_s || examined == u"II"_s || examined == u"III"_s;
            fallback = u"II"_s;
        } else if (field == u"Skupina"_s) {
            // The accepted groups and the default depend on the kind of the sheet. Here they are
            // still the labels; importRow turns the result into the stored code.
            if (kind == u"s"_s) {
                static const QStringList groups
                    = { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"P"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s };
                accepted = groups.contains(examined);
                fallback = u"C"_s;
            } else if (kind == u"n"_s) {
                // The intervals of hand tools know the groups A to C only.
                accepted = examined == u"A"_s || examined == u"B"_s || examined == u"C"_s;
                fallback = u"B"_s;
            } else {
                // These kinds have a single group each, so the default is also the only accepted
                // value.
                fallback = kind == u"v"_s ? u"S"_s : u"Z"_s;
                accepted = examined == fallback;
            }
        } else {
            // Reached for DruhSpot, the remaining validated field. Kind "s" also demands a small
            // first letter d, n or p; for the other kinds the length alone decides, and a text
            // that is too long is replaced by an empty one.
            const bool fits = examined.size() <= m_itemFields.textSize(field);
            if (kind == u"s"_s) {
                accepted
                    = fits && (examined.startsWith(u'd') || examined.startsWith(u'n') || examined.startsWith(u'p'));
                fallback = u"přenosný"_s;
            } else {
                accepted = fits;
            }
        }
        if (accepted)
            return field == u"DruhSpot"_s ? listedKind(examined) : examined;
        problem(field, examined);
        return fallback;
    }

    // A kind that stands in the register's kind list is stored as the list's own item: the medical
    // kinds begin with a blank (" BF"), which the trimmed cell has lost, and the card and the list
    // select only an item they hold.
    QString listedKind(const QString &examined) const
    {
        for (const QString &item : ItemKindChoices(m_layout.kind))
            if (item.trimmed() == examined)
                return item;
        // A kind outside the list is kept as written, without a problem line.
        return examined;
    }

    // Applies the column's rule to the cell text. `reported` reaches only dates and states; the
    // other rules list their problems regardless.
    QVariant read(const ColumnField &column, const QString &value, bool reported)
    {
        const QString &field = column.name;
        switch (column.column->rule) {
        case Rule::Text:
            return text(column, value);
        case Rule::Date:
            return date(field, value, reported);
        case Rule::State:
            return state(field, value, reported);
        case Rule::Type:
            return type(field, value);
        case Rule::Number:
            return number(field, value);
        case Rule::Whole:
            return whole(field, value);
        case Rule::Validated:
            return validated(field, value);
        }
        return {};
    }

    // Imports one sheet row: the room, the item, then its measurements. The item has to be posted
    // before its measurements are appended, because they carry its key.
    void importRow(int groups, const GroupShape &shape, RegisterImportResult &result)
    {
        // The reference is used again when the state is read; no other room is looked up in
        // between.
        Room &room = roomNamed(cell(RoomColumn[size_t(m_layout.layout)]));
        ++room.items;

        const int layout = m_layout.layout;
        SplitItemName split;
        // Split once per row; the three name fields then take their parts from it.
        if (layout == 0)
            split = SplitForeignItemName(cell(ForeignNameColumn));

        ClientDataSet &items = m_tables.items;
        items.Append();
        const ImportFieldIndex &f = m_itemFields;
        // Comes before the columns are read, so that cell values replace what it sets and unread
        // fields keep it.
        startItem(room.id);

        for (const ColumnField &resolved : m_itemColumns) {
            const Column &column = *resolved.column;
            const int at = column.at[size_t(layout)];
            // An unread text field is set to an empty string; an unread field of another rule is
            // left as startItem made it.
            if (at == NotRead) {
                if (column.rule == Rule::Text)
                    f.at(resolved.position).setAsString({});
                continue;
            }
            // In layout 0 column 4 serves Nazev, Vyrobce and TypoveOznaceni, so the field's role
            // picks the part of the split name.
            QString value = cell(at);
            if (layout == 0 && at == ForeignNameColumn)
                value = resolved.role == Role::Name ? split.Nazev
                    : resolved.role == Role::Maker  ? split.Vyrobce
                                                    : split.TypoveOznaceni;
            QVariant stored = read(resolved, value, column.reported);
            // Must follow the validation, which knows only labels, and precede the interval
            // lookup, which reads the stored code.
            if (resolved.role == Role::Group)
                stored = GroupLabelToCode(stored.toString());
            // Any state other than 1 counts as defective for the room, including a value that
            // converts to 0.
            if (resolved.role == Role::State && stored.toInt() != 1)
                ++room.defective;
            f.at(resolved.position).setValue(stored);
        }
        // The interval from the table; the dates and types stay as read.
        try {
            // A combination the interval table does not know gives interval 0; the item is still
            // imported and no problem is listed for it.
            f.at(m_interval).setAsInteger(IntervalMonths(m_layout.kind, f.at(m_protection).asString(),
                f.at(m_group).asString(), f.at(m_kindOfItem).asString()));
        } catch (const IntervalLookupError &) {
            f.at(m_interval).setAsInteger(0);
        }
        items.Post();
        ++result.items;
        // Read while the new item is still the current row.
        const qint64 itemId = f.at(m_itemKey).asInteger();

        // Layout 0 has exactly one measurement per row, appended even when its cells are empty.
        // Its columns are absolute, so the cell function passes them on unchanged.
        if (layout == 0) {
            appendMeasurement(
                itemId, [this](int at) { return cell(at); }, result);
            return;
        }
        // A group whose cells are all empty is skipped, but the ones after it are still read. In
        // layout 1 the second group (g = 1) starts at 28 + 11 = 39 and ends with column 49.
        for (int g = 0; g < groups; ++g) {
            const int base = shape.first + g * shape.width;
            bool empty = true;
            for (int c = base; c < base + shape.width && empty; ++c)
                empty = cell(c).isEmpty();
            if (!empty)
                appendMeasurement(
                    itemId, [this, base](int offset) { return cell(base + offset); }, result);
        }
    }

    // Appends one measurement for the item. `cellOf` translates the numbers of MeasurementColumns
    // into cells: absolute columns in layout 0, offsets from the group's start otherwise, so one
    // loop serves all layouts.
    template<typename CellOf> void appendMeasurement(qint64 itemId, const CellOf &cellOf, RegisterImportResult &result)
    {
        const int layout = m_layout.layout;
        ClientDataSet &measurements = m_tables.measurements;
        const ImportFieldIndex &f = m_measurementFields;
        measurements.Append();
        startMeasurement(itemId);
        for (const ColumnField &resolved : m_measurementColumns) {
            const int at = resolved.column->at[size_t(layout)];
            // The field keeps what startMeasurement gave it.
            if (at == NotRead)
                continue;
            // Technician is a mark and not a position, so it is tested before cellOf is asked.
            const QString value = at == Technician ? m_technician : cellOf(at);
            // In layout 0 the item has already read the same date and state cells and listed their
            // problems; reporting them here would list them twice.
            f.at(resolved.position).setValue(read(resolved, value, layout != 0));
        }
        measurements.Post();
        ++result.measurements;
    }

    const SpreadsheetContent &m_sheet;
    const RegisterSheetLayout m_layout;
    const QString m_technician;
    // The row being imported, owned by m_sheet; null until run() reaches the first data row.
    const QStringList *m_cells = nullptr;
    const std::vector<ColumnField> m_itemColumns;
    const std::vector<ColumnField> m_measurementColumns;
    const int m_interval, m_protection, m_group, m_kindOfItem, m_itemKey;
};

} // namespace

// Layout 0 is known by its marker, and its kind by the subject text in another cell. Otherwise a
// four-character marker carries both: "xwsa" is layout 1 of kind "s", "xwnb" layout 2 of kind "n".
// The kind letter is not checked here; the comparison in ImportRegisterSheet rejects a foreign
// one.
std::optional<RegisterSheetLayout> RecognizeRegisterLayout(const SpreadsheetContent &sheet)
{
    const QString first = sheet.cell(1, 1);
    if (first == u"cmDLG"_s) {
        const QString subject = sheet.cell(2, 3);
        if (subject == u"elektrického spotřebiče"_s)
            return RegisterSheetLayout { 0, u"s"_s };
        if (subject == u"elektrického ručního nářadí"_s)
            return RegisterSheetLayout { 0, u"n"_s };
        return std::nullopt;
    }
    if (first.size() == 4 && first.startsWith(u"xw"_s)) {
        if (first.at(3) == u'a')
            return RegisterSheetLayout { 1, first.mid(2, 1) };
        if (first.at(3) == u'b')
            return RegisterSheetLayout { 2, first.mid(2, 1) };
    }
    return std::nullopt;
}

// The order is the priority: SplitForeignItemName takes the first entry found anywhere in the
// cell, not the one standing furthest left.
const QStringList &ForeignLayoutMakers()
{
    static const QStringList makers
        = { u"Lidokov"_s, u"ETA"_s, u"Polar"_s, u"Rendl"_s, u"Olympia"_s, u"Bravo"_s, u"Calex"_s, u"Optima"_s,
              u"Solac"_s, u"Clatronic"_s, u"Bimar"_s, u"Tescoma"_s, u"Arcus"_s, u"Hancon"_s, u"Sencor"_s, u"Comfort"_s,
              u"Comfort"_s, u"Hanson"_s, u"Novilux"_s, u"Kelner"_s, u"Mos"_s, u"Taros"_s, u"Moulinex"_s, u"Samsung"_s,
              u"Concept"_s, u"Seimens"_s, u"Zanussi"_s, u"Minsk"_s, u"Inspira"_s, u"Brother"_s, u"Cobra"_s, u"Casio"_s,
              u"Lival"_s, u"Panasonic"_s, u"Technotherm"_s, u"Anita"_s, u"Hyundai"_s, u"Dahle"_s, u"Burg"_s };
    return makers;
}

// Splits at the first listed maker that stands as a whole word, without regard to case. Were ABC
// listed, "pump ABC 12" would give hit 4, the name "pump" from the left and, from position 4 + 1 +
// 3 = 8, the type " 12", trimmed to "12". The maker is returned in the list's spelling.
SplitItemName SplitForeignItemName(const QString &cell)
{
    // The added blank lets a maker at the very end of the cell match; a blank in front of the
    // maker must be in the cell itself.
    const QString searched = upperInPlace(cell) + u' ';
    for (const QString &maker : ForeignLayoutMakers()) {
        const qsizetype hit = searched.indexOf(u' ' + upperInPlace(maker) + u' ');
        if (hit < 0)
            continue;
        QString name = cell.left(hit);
        while (!name.isEmpty() && name.back() == u' ')
            name.chop(1);
        // The limit of 255 characters is applied before the leading blanks are dropped, so those
        // count towards it.
        QString type = cell.mid(hit + 1 + maker.size()).left(255);
        qsizetype lead = 0;
        while (lead < type.size() && type.at(lead) == u' ')
            ++lead;
        return { name, maker, type.mid(lead) };
    }
    // Without a known maker the whole cell becomes the name.
    return { cell, {}, {} };
}

// The checks run before anything is written, so a refused sheet leaves the `fresh` tables
// untouched. They go from the row count over the layout to the kind, and the first failure sets
// the status and message.
RegisterImportResult ImportRegisterSheet(const SpreadsheetContent &sheet, const QString &kind,
    const QString &technician, const RegisterTables &fresh, const std::function<void(int remaining)> &progress)
{
    RegisterImportResult result;
    if (sheet.rowCount() < 2) {
        result.status = RegisterImportResult::NoDataRows;
        result.message = u"Soubor neobsahuje žádné řádky s daty."_s;
        return result;
    }
    const std::optional<RegisterSheetLayout> layout = RecognizeRegisterLayout(sheet);
    if (!layout) {
        result.status = RegisterImportResult::UnknownLayout;
        result.message = u"Neznámý formát dat."_s;
        return result;
    }
    // Set before the kind is compared, so the caller learns the recognized layout after a mismatch
    // too.
    result.layout = *layout;
    if (layout->kind != kind) {
        result.status = RegisterImportResult::KindMismatch;
        result.message = u"Nesouhlasí typ dat.\r\n\r\nOtevřená akce: "_s + JobTypeName(kind)
            + u"\r\nImportovaná data: "_s + JobTypeName(layout->kind);
        return result;
    }
    SheetImport(sheet, *layout, technician, fresh).run(result, progress);
    return result;
}

namespace {

// Empties `to` and gives it the rows of `from`, keys included; moved when `move`, else copied.
void takeRows(ClientDataSet &from, ClientDataSet &to, bool move)
{
    // The filter stays off on return; a caller that wants the table filtered has to set it again.
    to.setFiltered(false);
    to.EmptyDataSet();
    to.restartAutoIncrement();
    // Moving takes the rows out of `from`; copying leaves them there.
    if (move)
        to.TakeRowsOf(from);
    else
        to.AppendRowsOf(from);
    to.First();
}

void replaceRows(const RegisterTables &source, const RegisterTables &target, bool move)
{
    // The inner block ends the signal blocker before EnableControls, so that signals sent while
    // the views catch up are no longer suppressed.
    const auto replace = [move](ClientDataSet &from, ClientDataSet &to) {
        to.DisableControls();
        {
            // What follows the target's rows one by one (its owner's handlers) waits for the
            // whole: the views read it again when the controls are enabled.
            const QSignalBlocker quiet(to);
            takeRows(from, to, move);
        }
        to.EnableControls();
    };
    // Rooms go first, then items, then measurements, so the row that a key refers to is already in
    // the target.
    replace(source.rooms, target.rooms);
    replace(source.items, target.items);
    replace(source.measurements, target.measurements);
}

} // namespace

// Copies, so the source stays usable as a register of its own.
void ReplaceRegisterRows(const RegisterTables &source, const RegisterTables &target)
{
    replaceRows(source, target, false);
}

// Spares the copy; the source must not be relied on for its rows afterwards.
void MoveRegisterRows(const RegisterTables &source, const RegisterTables &target)
{
    replaceRows(source, target, true);
}
