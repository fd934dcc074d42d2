/*
 * Turns the cells of an outside sheet into rooms, items and measurements of fresh tables while
 * collecting what did not fit. A derived import calls begin(), then for each row sets the sheet
 * row, asks roomNamed() for the room, starts the item and measurement rows it has appended and
 * passes its cells through text(), date() and state(). Those replace a bad cell by a cut text or a
 * default and can note a problem under the current sheet row. Room counts gather in m_rooms until
 * finish() writes them, puts the sorting back and hands over the problem lines.
 */
#include "register/RegisterImportRules.h"

#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/SpreadsheetReader.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

QString WithoutSpaces(const QString &text)
{
    // Most cells hold no blank: they stay as they are, without a copy.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            result += c;
    return result;
}

QString ImportRowNumberText(int sheetRow)
{
    return sheetRow < 10000 ? ZeroPadNumber(4, sheetRow) : QString::number(sheetRow);
}

// ---- ImportProblemList -----------------------------------------------------------------------

void ImportProblemList::addLine(const QString &line)
{
    if (m_lines.size() >= MaxListedImportProblems) {
        ++m_unlisted;
        return;
    }
    m_lines.append(line);
}

void ImportProblemList::add(int sheetRow, const QString &field, const QString &text)
{
    // The limit is tested before the line is put together, so a sheet with a problem in every cell
    // costs little more than a counter.
    if (m_lines.size() >= MaxListedImportProblems) {
        ++m_unlisted;
        return;
    }
    QString shown = text;
    if (shown.size() > MaxProblemTextLength)
        shown = shown.left(MaxProblemTextLength) + u'…';
    m_lines.append(ImportRowNumberText(sheetRow) + u" ["_s + field + u"] "_s + shown);
}

QStringList ImportProblemList::take()
{
    // With 5003 problems the list ends up with 5001 lines, the last one telling of the 3 left out.
    if (m_unlisted > 0)
        m_lines.append(u"… a dalších %1 problémů, které se do seznamu nevešly."_s.arg(m_unlisted));
    m_unlisted = 0;
    return std::exchange(m_lines, {});
}

// ---- ImportFieldIndex ------------------------------------------------------------------------

ImportFieldIndex::ImportFieldIndex(ClientDataSet &table) : m_table(table)
{
    for (int f = 0; f < table.fieldCount(); ++f)
        m_index.insert(table.fieldDefs().at(f).name, f);
}

int ImportFieldIndex::textSizeAt(int position) const
{
    const FieldDef &def = m_table.fieldDefs().at(position);
    return def.type == FieldType::Text ? def.size : 0;
}

// ---- RegisterRowImport -----------------------------------------------------------------------

RegisterRowImport::RegisterRowImport(const RegisterTables &tables)
    : m_tables(tables), m_roomFields(tables.rooms), m_itemFields(tables.items), m_measurementFields(tables.measurements),
      m_itemStart(startFieldsOf(m_itemFields, u"idMist"_s,
          { u"TimeStamp"_s, u"TlacitkoCopy"_s, u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s },
          { u"rs1"_s, u"rs2"_s, u"rs3"_s, u"mp2Nazev"_s, u"mp2Cislo"_s, u"mp2Kalibrace"_s, u"mp3Nazev"_s,
              u"mp3Cislo"_s, u"mp3Kalibrace"_s })),
      m_measurementStart(startFieldsOf(m_measurementFields, u"idSpot"_s,
          { u"TlacitkoCopy"_s, u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s }, { u"rs1"_s, u"rs2"_s, u"rs3"_s }))
{
}

// Runs from the constructor's initializer list, so the field indexes must stay declared before the
// StartFields members that are built from them.
RegisterRowImport::StartFields RegisterRowImport::startFieldsOf(
    const ImportFieldIndex &fields, const QString &link, const QStringList &zeros, const QStringList &empties)
{
    StartFields start;
    start.link = fields.position(link);
    start.sort = fields.position(u"Sort"_s);
    for (const QString &name : zeros)
        start.zeros.push_back(fields.position(name));
    for (const QString &name : empties)
        start.empties.push_back(fields.position(name));
    return start;
}

// Fills the row being edited in the table; appending it beforehand and posting it afterwards is
// left to the caller.
void RegisterRowImport::start(const ImportFieldIndex &fields, const StartFields &start, qint64 link)
{
    fields.at(start.link).setAsInteger(link);
    fields.at(start.sort).setAsString(NewSortKey());
    for (const int position : start.zeros)
        fields.at(position).setAsInteger(0);
    for (const int position : start.empties)
        fields.at(position).setAsString({});
}

// Keeps the sorting of both tables in members, the place finish() restores it from, so the two
// calls belong in a pair.
void RegisterRowImport::begin()
{
    // The items and measurements are sorted once at the end rather than placed one by one.
    m_itemIndex = m_tables.items.indexFieldNames();
    m_tables.items.setIndexFieldNames({});
    m_measurementIndex = m_tables.measurements.indexFieldNames();
    m_tables.measurements.setIndexFieldNames({});
}

QStringList RegisterRowImport::finish()
{
    m_tables.items.setIndexFieldNames(m_itemIndex);
    m_tables.measurements.setIndexFieldNames(m_measurementIndex);
    ClientDataSet &rooms = m_tables.rooms;
    // The rooms stand in the order they were added: their Sort keys grow.
    for (const Room &room : m_rooms) {
        // Positions count from 0 and record numbers from 1, so the first room is record 1.
        rooms.setRecNo(room.position + 1);
        rooms.Edit();
        m_roomFields[u"Spotrebicu"_s].setAsInteger(room.items);
        m_roomFields[u"Vadnych"_s].setAsInteger(room.defective);
        rooms.Post();
    }
    rooms.First();
    return m_problems.take();
}

// The reference points into m_rooms and lasts until the next call that appends a room, as the
// vector may then move its elements; the caller has to count into it before asking for another
// room.
RegisterRowImport::Room &RegisterRowImport::roomNamed(QString name)
{
    if (name.trimmed().isEmpty())
        name = NoRoomName;
    const int size = m_roomFields.textSize(u"NazevMist"_s);
    // The cut comes before the search: two long names that agree in the characters kept share one
    // room, and the name searched for is the one stored.
    if (name.size() > size) {
        problem(u"NazevMist"_s, QString::number(name.size()) + u'>' + QString::number(size) + u' ' + name);
        name.truncate(size);
    }
    const auto found = m_roomByName.constFind(name);
    if (found != m_roomByName.constEnd())
        return m_rooms[size_t(*found)];

    ClientDataSet &rooms = m_tables.rooms;
    rooms.Append();
    m_roomFields[u"Sort"_s].setAsString(NewSortKey());
    m_roomFields[u"TlacitkoCopy"_s].setAsInteger(0);
    m_roomFields[u"NazevMist"_s].setAsString(name);
    m_roomFields[u"Spotrebicu"_s].setAsInteger(0);
    m_roomFields[u"Vadnych"_s].setAsInteger(0);
    for (const QString &reserve : { u"rs1"_s, u"rs2"_s, u"rs3"_s })
        m_roomFields[reserve].setAsString({});
    rooms.Post();
    Room room;
    // The room's id is not set above; it is read back from the row once it is posted.
    room.id = m_roomFields[u"idMist"_s].asInteger();
    room.position = int(m_rooms.size());
    m_roomByName.insert(name, int(m_rooms.size()));
    m_rooms.push_back(room);
    return m_rooms.back();
}

QString RegisterRowImport::text(int size, const QString &field, const QString &value)
{
    if (size <= 0 || value.size() <= size)
        return value;
    // A text of 12 characters for a field of 10 is noted as "12>10 " and the text, then returned
    // as its first 10.
    problem(field, QString::number(value.size()) + u'>' + QString::number(size) + u' ' + value);
    return value.left(size);
}

namespace {

// A date written to the day with its four-digit year ("05.03.2024"): it reads the same whenever
// it is read. A date without its year, or with two digits of it, takes them from today.
bool hasFullYear(const QString &text)
{
    constexpr qsizetype Digits = 4;
    // With a dot as separator, "05.03.2024" has one at 10 - 4 - 1 = 5 and four digits after it.
    // "5.3.24" has one at 6 - 4 - 1 = 1 too, but fails because "3.24" is not all digits.
    if (text.size() <= Digits || text.at(text.size() - Digits - 1) != FormatSettings::current().dateSeparator)
        return false;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return std::all_of(text.end() - Digits, text.end(), digit)
        && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

double RegisterRowImport::date(const QString &field, const QString &value, bool reported)
{
    // A sheet repeats few dates in many rows: each is read once.
    if (const auto known = m_fullDates.constFind(value); known != m_fullDates.constEnd())
        return *known;
    if (const std::optional<double> day = SpreadsheetCellDate(value)) {
        // Past the limit a full date is simply read anew each time, with the same result.
        if (m_fullDates.size() < MaxRememberedDates && hasFullYear(value))
            m_fullDates.insert(value, *day);
        return *day;
    }
    // An unreadable cell is not remembered, so with reporting on each row that holds it gets its
    // own problem line.
    const QString examined = WithoutSpaces(value);
    if (reported)
        problem(field, examined);
    return Today();
}

int RegisterRowImport::state(const QString &field, const QString &value, bool reported)
{
    // The words as the register's own export writes them need no examining.
    if (value == u"vyhovuje"_s)
        return 1;
    if (value == u"nevyhovuje"_s)
        return 2;
    // " Vy hovuje" becomes "vyhovuje" and gives 1; an empty cell matches neither word and ends at
    // the default 1.
    const QString examined = WithoutSpaces(value).toLower();
    if (examined == u"vyhovuje"_s)
        return 1;
    if (examined == u"nevyhovuje"_s)
        return 2;
    if (reported)
        problem(field, examined);
    return 1;
}

void RegisterRowImport::startItem(qint64 roomId)
{
    start(m_itemFields, m_itemStart, roomId);
}

void RegisterRowImport::startMeasurement(qint64 itemId)
{
    start(m_measurementFields, m_measurementStart, itemId);
}
