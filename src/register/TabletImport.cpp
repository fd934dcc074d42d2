/*
 * Turns the tablet's list of exports into sorted records, works out where a listed file is
 * downloaded from and saved to, and converts an export file into register rows. The file is read
 * in one pass by TabletFileReader, which walks the lines with a single position and collects rooms
 * with their items in memory. Technician, job and room sections set state that later items pick
 * up, so the order of sections matters. Next dates are worked out while an item is read. Once the
 * whole file has been read, writeRegister appends rooms, items and measurements to the tables,
 * parents before children.
 */
#include "register/TabletImport.h"

#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "register/Intervals.h"

#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

// ---- The list ----------------------------------------------------------------------------------

TabletList ReadTabletExportList(const QStringList &lines)
{
    TabletList list;
    // value() gives an empty string for an empty list, so no lines at all and a wrong header both
    // end here, with no records and no error text.
    if (lines.value(0) != TabletListHeader)
        return list;
    for (qsizetype start = 1; start < lines.size() && lines.at(start) != TabletEndMarker;
         start += TabletListRecordLines) {
        // Counted from 1 for the messages: with two records accepted, a fault is reported in
        // record 3. The records before it stay in the list.
        const int number = int(list.records.size()) + 1;
        if (lines.size() - start < TabletListRecordLines) {
            list.error = u"Seznam akcí z tabletu je neúplný: záznam %1 je zkrácený."_s.arg(number);
            break;
        }
        // Counts from 1 within the record: for the first record, where start is 1, line(3) is
        // lines.at(3). The length check above has to come first, as at() must not go past the end.
        const auto line = [&](int n) { return lines.at(start + n - 1); };
        const std::optional<double> uploaded = TryStrToDateTime(line(3));
        if (!uploaded) {
            list.error
                = u"Seznam akcí z tabletu je poškozený: záznam %1 nemá platné datum odeslání (%2)."_s.arg(number).arg(
                    line(3));
            break;
        }
        list.records.push_back({ line(1), *uploaded, line(4), line(5), line(6), line(7), line(8) });
    }
    // By the sort text the list shows, as its sorted column orders it.
    std::stable_sort(list.records.begin(), list.records.end(), [](const auto &a, const auto &b) {
        // Newest first. Uploads with the same text, that is within the same second, keep the order
        // of the tablet's list because the sort is stable.
        return TabletUploadSortText(a.uploaded) > TabletUploadSortText(b.uploaded);
    });
    return list;
}

QString TabletUploadText(double uploaded)
{
    return FormatDateTime(u"ddd dd. mm. yyyy  hh:mm      "_s, uploaded);
}

// Runs from year down to seconds, so comparing two of these texts as strings compares their times.
// ReadTabletExportList relies on this.
QString TabletUploadSortText(double uploaded)
{
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss"_s, uploaded);
}

// ---- Where a file goes ---------------------------------------------------------------------------

namespace {

const QString ServiceImportPath = u"/xwt-tab/import/"_s;

// An empty component comes from an empty path, a leading or trailing slash, or two slashes in a
// row. "." and ".." are refused because they would change the folder the path points to, and the
// other characters because the last component becomes a local file name.
bool badPathComponent(const QString &component)
{
    if (component.isEmpty() || component == u"."_s || component == u".."_s)
        return true;
    return std::any_of(component.begin(), component.end(),
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f || FileNameForbiddenChars.contains(c); });
}

// The extension as the file name's last "." and what follows it; empty without a ".".
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

} // namespace

// Checks every component before building anything, so a refused path gives nullopt and, when error
// is given, a Czech message. The folder is joined to the name as it is and therefore has to end
// with its separator.
std::optional<TabletFileLocation> LocateTabletFile(const QString &listedPath, const QString &folder, QString *error)
{
    const QStringList components = listedPath.split(u'/');
    if (std::any_of(components.begin(), components.end(), badPathComponent)) {
        if (error)
            *error = u"Cesta k souboru na serveru není platná: „%1“. Soubor nelze stáhnout."_s.arg(listedPath);
        return std::nullopt;
    }
    TabletFileLocation location;
    QStringList encoded;
    // Components are encoded one at a time, so the slashes between them stay separators while a
    // blank or "#" inside a name is escaped: "a b/c" becomes "a%20b/c". The encoded bytes are
    // plain ASCII, so fromLatin1 loses nothing.
    for (const QString &component : components)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(component));
    location.urlPath = ServiceImportPath + encoded.join(u'/');
    location.fileName = components.last();
    // The local name keeps the first 13 characters and the extension: "2401151030123_export.xml"
    // is saved as "2401151030123.xml".
    location.localFile = folder + location.fileName.left(13) + extensionOf(location.fileName);
    return location;
}

// ---- The export file -----------------------------------------------------------------------------

namespace {

// The room and measurement markers differ only in the case of their letter, so markers must be
// compared case-sensitively.
const QString RoomMarker = u"[Mv1]"_s;
const QString ItemMarker = u"[Sv1]"_s;
const QString MeasurementMarker = u"[mv1]"_s;
const QString TechnicianMarker = u"[RTv1]"_s;
const QString JobMarker = u"[Av1]"_s;
const QString NoName = u"(bez názvu)"_s;

// The numbers of value lines after each marker, the marker itself not counted. The Read methods
// index into exactly this many lines, so a smaller count here would put their highest indexes out
// of range.
constexpr int TechnicianLines = 2;
constexpr int JobLines = 8;
constexpr int RoomLines = 2;
constexpr int ItemLines = 17;
constexpr int MeasurementLines = 7;

// The whole line has to match, so a value that merely begins with "[" is still a value. The end
// marker is included so that a section cut short cannot take it as one of its values.
bool isMarker(const QString &line)
{
    return line == RoomMarker || line == ItemMarker || line == MeasurementMarker || line == TechnicianMarker
        || line == JobMarker || line == TabletEndMarker;
}

// The file's lines as bytes, without their line ends; a last line end closes the last line.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    // Splitting empty input gives one empty line, which the size check below keeps, so an empty
    // file goes on to fail the header comparison. Only one closing empty line is dropped:
    // "a\r\nb\n" gives "a" and "b".
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// The tablet writes its name lines in UTF-8 and may write the others so too; a line that is no
// UTF-8 is read as Windows-1250 (Czech text in Windows-1250 is hardly ever valid UTF-8). Either
// way the text is what Windows-1250 can hold, as everything the register stores.
QString fileLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when its result is assigned to the QString, so hasError() has to be
    // asked after this line. Stateless makes a sequence cut off at the end of the line count as an
    // error too.
    const QString decoded = utf8(bytes);
    if (utf8.hasError())
        return DecodeCp1250(bytes);
    return DecodeCp1250(EncodeCp1250(decoded));
}

QString orNoName(const QString &name)
{
    return name.trimmed().isEmpty() ? NoName : name;
}

// Text that is no number gives an empty variant instead of 0, so a missing value stays
// distinguishable from a measured or entered zero. decimalNumber does the same.
QVariant wholeNumber(const QString &line)
{
    if (const auto value = TryStrToInt(RemoveSpaces(line)))
        return *value;
    return {};
}

QVariant decimalNumber(const QString &line)
{
    if (const auto value = TryStrToFloat(FixDecimalSeparator(RemoveSpaces(line))))
        return *value;
    return {};
}

// Takes the three classes only in this exact spelling. Anything else, an empty line included,
// becomes class II.
QString protectionClass(const QString &line)
{
    const QString value = line.trimmed();
    return value == u"I"_s || value == u"II"_s || value == u"III"_s ? value : u"II"_s;
}

// An unknown or empty label is replaced by "C" before the conversion, so GroupLabelToCode is given
// only labels from this list.
QString groupCode(const QString &line)
{
    static const QStringList groups
        = { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"P"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s };
    const QString value = line.trimmed();
    return GroupLabelToCode(groups.contains(value) ? value : u"C"_s);
}

// Only the first letter decides, and only in lower case; everything else, an empty line included,
// counts as portable. supplyType differs in comparing the whole code.
QString itemKind(const QString &line)
{
    const QString value = line.trimmed();
    if (value.startsWith(u'd'))
        return u"držený v ruce"_s;
    if (value.startsWith(u'n'))
        return u"nepřenosný"_s;
    return u"přenosný"_s;
}

QString supplyType(const QString &line)
{
    const QString value = line.trimmed();
    if (value == u"odp"_s)
        return u"odpojitelný"_s;
    if (value == u"pev"_s)
        return u"pevný"_s;
    return u"bez přívodu"_s;
}

// 2 for "f" or "F", 1 for any other text, an empty line included. writeRegister counts the items
// with state 2 into the room's Vadnych.
int state(const QString &line)
{
    return RemoveSpaces(line).toLower() == u"f"_s ? 2 : 1;
}

// The measurement date from the first six characters of the item's key; today when they are no
// date.
double measurementDate(const QString &sortKey)
{
    try {
        return DateFromYymmdd(sortKey.left(6));
    } catch (const ConvertError &) {
        // An item with such a key gets the day of the import as its date, so importing the same
        // file on another day gives other dates.
        return Today();
    }
}

using Values = std::vector<std::pair<QString, QVariant>>;

// Values copied from the file are kept apart from the record, whose dates and interval are
// recalculated before writing. The two sets share no field names, so neither overwrites the other
// in the items table.
struct Item
{
    Values fields; // the item's fields as read, in the order they are written
    Values measurement; // its measurement's fields as read
    ItemRecord record; // interval, dates, types and state after the next-date rules
};

struct Room
{
    QString name;
    QString sort;
    std::vector<Item> items;
};

// Holds the reading position and the latest technician, job and room, which apply to the items
// that follow. read() moves the result out, so it is called once, and rooms() is filled only after
// it.
class TabletFileReader
{
public:
    TabletFileReader(const QByteArray &bytes, const QString &kind) : m_lines(splitLines(bytes)), m_kind(kind) { }

    TabletImportResult read()
    {
        std::optional<QString> first = next();
        if (!first || *first != TabletFileHeader) {
            m_result.log << u"chybný obsah souboru"_s;
            return std::move(m_result);
        }
        m_result.imported = true;
        while (const std::optional<QString> line = next()) {
            // next() has already moved past the marker, so m_at is now the marker's line number
            // counted from 1. It is saved because the handlers move m_at on. Lines that match no
            // branch, a stray "[mv1]" among them, are passed over.
            const int at = m_at;
            if (*line == TechnicianMarker)
                ReadTechnician(at);
            else if (*line == JobMarker)
                ReadJob(at);
            else if (*line == RoomMarker)
                ReadRoom(at);
            else if (*line == ItemMarker)
                ImportTabletItem(at);
        }
        // The loop does not stop at the end marker, so this asks whether the marker was the very
        // last line read. The rooms and items read stay in either case.
        m_result.endedProperly = m_lastRead == TabletEndMarker;
        if (!m_result.endedProperly)
            m_result.log << u"chybný konec"_s;
        return std::move(m_result);
    }

    std::vector<Room> &rooms() { return m_rooms; }

private:
    // The next line of the main loop, logged when it begins with "[".
    std::optional<QString> next()
    {
        if (m_at >= m_lines.size())
            return std::nullopt;
        const QString line = fileLine(m_lines.at(m_at++));
        m_lastRead = line;
        if (line.startsWith(u'['))
            m_result.log << ZeroPadNumber(6, m_at) + u' ' + line;
        return line;
    }

    // The value lines of a section begun at line `at`. A section cut short by the end of the
    // file or by the next marker is left out and listed; the marker is then read by the main loop.
    std::optional<QStringList> values(int count, int at, const QString &marker)
    {
        QStringList read;
        while (read.size() < count) {
            if (m_at >= m_lines.size()) {
                skip(at, marker, u"soubor skončil uprostřed záznamu"_s);
                return std::nullopt;
            }
            const QString line = fileLine(m_lines.at(m_at));
            if (isMarker(line)) {
                skip(at, marker, u"záznam je neúplný, na řádku %1 začíná další"_s.arg(m_at + 1));
                return std::nullopt;
            }
            ++m_at;
            m_lastRead = line;
            read << line;
        }
        return read;
    }

    void skip(int at, const QString &what, const QString &why)
    {
        m_result.skipped << u"řádek %1 %2: vynechán, %3"_s.arg(ZeroPadNumber(6, at), what, why);
    }

    // The name goes into RT of the measurements read from here on. A section cut short leaves the
    // previous technician in force, and the second line is needed for completeness but not used.
    void ReadTechnician(int at)
    {
        if (const auto v = values(TechnicianLines, at, TechnicianMarker))
            m_technician = v->at(0);
    }

    // Values 4 to 8 are kept under the names of the item fields they fill; the first three are
    // only read past. Each item copies them as it is read, so a later job section does not change
    // earlier items.
    void ReadJob(int at)
    {
        if (const auto v = values(JobLines, at, JobMarker))
            m_job = { { u"Majitel"_s, v->at(3) }, { u"Provozovatel"_s, v->at(4) }, { u"mpNazev"_s, v->at(5) },
                { u"mpCislo"_s, v->at(6) }, { u"mpKalibrace"_s, v->at(7) } };
    }

    void ReadRoom(int at)
    {
        const auto v = values(RoomLines, at, RoomMarker);
        // The items after a room left out get a room of their own rather than the one before.
        m_currentRoom = -1;
        if (!v)
            return;
        m_rooms.push_back({ orNoName(v->at(0)), v->at(1), {} });
        m_currentRoom = int(m_rooms.size()) - 1;
    }

    // Creates the nameless room only when an item needs it, and the items after it share that room
    // until the next room section. The room is remembered by index because push_back may move the
    // vector's elements; the returned reference lasts only until the next one is added.
    Room &currentRoom()
    {
        if (m_currentRoom < 0) {
            m_rooms.push_back({ NoName, NewSortKey(), {} });
            m_currentRoom = int(m_rooms.size()) - 1;
        }
        return m_rooms[size_t(m_currentRoom)];
    }

    // Skips to the line "[mv1]"; false, with the line after the section left for the main loop,
    // when another section or the end comes first.
    bool skipToMeasurement()
    {
        // Lines between the item's values and its measurement that are no marker are passed over
        // without a log entry.
        while (m_at < m_lines.size()) {
            const QString line = fileLine(m_lines.at(m_at));
            if (line == MeasurementMarker) {
                ++m_at;
                m_lastRead = line;
                return true;
            }
            if (isMarker(line))
                return false;
            ++m_at;
            m_lastRead = line;
        }
        return false;
    }

    // Reads the item's values, finds its measurement and reads that too, and adds the item to the
    // room only when both are complete. An item without a whole measurement is left out and listed
    // in skipped.
    void ImportTabletItem(int at)
    {
        const auto v = values(ItemLines, at, ItemMarker);
        if (!v)
            return;
        const auto line = [&](int n) { return v->at(n - 1); };
        const QString name = orNoName(line(1));
        const QString what = ItemMarker + u" „"_s + name + u'“';
        if (!skipToMeasurement()) {
            skip(at, what, u"chybí jeho měření [mv1]"_s);
            return;
        }
        // skipToMeasurement has just moved past "[mv1]", so m_at is that marker's line number
        // counted from 1.
        const auto m = values(MeasurementLines, m_at, what + u' ' + MeasurementMarker);
        if (!m)
            return;
        const auto mline = [&](int n) { return m->at(n - 1); };

        Item item;
        const double date = measurementDate(line(2));
        ItemInterval &summary = item.record.item;
        summary.TridaOchr = protectionClass(line(12));
        summary.Skupina = groupCode(line(13));
        summary.DruhSpot = itemKind(line(14));
        summary.DatMerPosl = date;
        // A starting value only, as is DatPristi below; the next-date calls further down work on
        // the record.
        summary.DatMerPristi = date;
        summary.Stav = state(mline(2));
        summary.ri1 = 0;
        summary.ri2 = 0;
        MeasurementInterval measured;
        measured.DatMer = date;
        measured.DatPristi = date;
        measured.Stav = summary.Stav;
        measured.ri1 = 0;
        measured.ri2 = 0;
        // The record holds this one measurement as the current one, at index 0. writeRegister
        // relies on it when it takes front().
        item.record.measurements = { measured };
        item.record.current = 0;
        // The item's own measurement is the base of its next date, whatever else the file holds.
        StoreItemInterval(item.record, m_kind, true, 0);
        RecalcNextMeasurement(item.record, 0);

        // Values 12 to 14 are absent because they went into the record, from which writeRegister
        // takes them.
        item.fields = { { u"Sort"_s, line(2) }, { u"Nazev"_s, name }, { u"InvCislo"_s, line(4) },
            { u"VyrobniCislo"_s, line(5) }, { u"TypoveOznaceni"_s, line(6) }, { u"RokVyroby"_s, line(7) },
            { u"Napeti"_s, line(8) }, { u"Prikon"_s, wholeNumber(line(9)) }, { u"Proud"_s, decimalNumber(line(10)) },
            { u"Vyrobce"_s, line(11) }, { u"PrivodTyp"_s, supplyType(line(15)) },
            { u"PrivodPrurez"_s, decimalNumber(line(16)) }, { u"PrivodDelka"_s, decimalNumber(line(17)) } };
        for (const QString &field : { u"Majitel"_s, u"Provozovatel"_s, u"mpNazev"_s, u"mpCislo"_s, u"mpKalibrace"_s })
            item.fields.emplace_back(field, jobValue(field));
        item.measurement = { { u"OdporOV"_s, decimalNumber(mline(3)) }, { u"IzolOdpor"_s, decimalNumber(mline(4)) },
            { u"M1"_s, decimalNumber(mline(5)) }, { u"M2"_s, decimalNumber(mline(6)) }, { u"Zjisteno"_s, mline(7) },
            { u"RT"_s, m_technician } };
        currentRoom().items.push_back(std::move(item));
    }

    // Empty when no job section has been read yet, so the item's five fields are then written as
    // empty texts.
    QString jobValue(const QString &field) const
    {
        for (const auto &[name, value] : m_job)
            if (name == field)
                return value;
        return {};
    }

    const QList<QByteArray> m_lines;
    const QString m_kind;
    qsizetype m_at = 0; // lines read so far; the next line's index
    QString m_lastRead;
    QString m_technician;
    std::vector<std::pair<QString, QString>> m_job;
    std::vector<Room> m_rooms;
    // -1 while no room is open: before the first room section and after one that was left out.
    int m_currentRoom = -1;
    TabletImportResult m_result;
};

void setAll(ClientDataSet &table, const QStringList &fields, const QVariant &value)
{
    for (const QString &field : fields)
        table.FieldByName(field).setValue(value);
}

void setValues(ClientDataSet &table, const Values &values)
{
    for (const auto &[field, value] : values)
        table.FieldByName(field).setValue(value);
}

const QStringList ReserveTexts = { u"rs1"_s, u"rs2"_s, u"rs3"_s };
// ri1 and ri2 are not listed because items and measurements carry values in them; the room table,
// which has none, names all six of its number fields itself.
const QStringList ReserveNumbers = { u"ri3"_s, u"rf1"_s, u"rf2"_s, u"rf3"_s };
const QStringList Checks = { u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s };

// Appends to the tables without clearing them, so they are expected to be empty. A room without
// items is written too, with zero counts.
void writeRegister(std::vector<Room> &rooms, const RegisterTables &tables)
{
    ClientDataSet &roomTable = tables.rooms;
    ClientDataSet &items = tables.items;
    ClientDataSet &measurements = tables.measurements;
    for (const Room &room : rooms) {
        roomTable.Append();
        roomTable.FieldByName(u"Sort"_s).setAsString(room.sort);
        roomTable.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
        roomTable.FieldByName(u"NazevMist"_s).setAsString(room.name);
        roomTable.FieldByName(u"Spotrebicu"_s).setAsInteger(qint64(room.items.size()));
        roomTable.FieldByName(u"Vadnych"_s)
            .setAsInteger(std::count_if(
                room.items.begin(), room.items.end(), [](const Item &item) { return item.record.item.Stav == 2; }));
        setAll(roomTable, ReserveTexts, QString());
        setAll(roomTable, { u"ri1"_s, u"ri2"_s, u"ri3"_s, u"rf1"_s, u"rf2"_s, u"rf3"_s }, {});
        roomTable.Post();
        // Read after Post and stored in each of the room's items, which is what ties them to it.
        // The measurement takes its item's idSpot in the same way.
        const qint64 roomId = roomTable.FieldByName(u"idMist"_s).asInteger();

        for (const Item &item : room.items) {
            const ItemInterval &summary = item.record.item;
            items.Append();
            items.FieldByName(u"TimeStamp"_s).setAsInteger(summary.TimeStamp);
            items.FieldByName(u"idMist"_s).setAsInteger(roomId);
            items.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
            setValues(items, item.fields);
            setValues(items,
                { { u"TridaOchr"_s, summary.TridaOchr }, { u"Skupina"_s, summary.Skupina },
                    { u"DruhSpot"_s, summary.DruhSpot }, { u"Stav"_s, summary.Stav },
                    { u"Interval"_s, summary.Interval }, { u"DatMerPosl"_s, summary.DatMerPosl },
                    { u"DatMerPristi"_s, summary.DatMerPristi }, { u"ri1"_s, summary.ri1.value_or(0) },
                    { u"ri2"_s, summary.ri2.value_or(0) } });
            setAll(items, Checks, 0);
            setAll(items,
                ReserveTexts
                    + QStringList { u"CisloKarty"_s, u"Poznamka"_s, u"mp2Nazev"_s, u"mp2Cislo"_s, u"mp2Kalibrace"_s,
                        u"mp3Nazev"_s, u"mp3Cislo"_s, u"mp3Kalibrace"_s },
                QString());
            setAll(items, ReserveNumbers, {});
            items.Post();

            const MeasurementInterval &measured = item.record.measurements.front();
            measurements.Append();
            measurements.FieldByName(u"idSpot"_s).setAsInteger(items.FieldByName(u"idSpot"_s).asInteger());
            // The item keeps the sort key from the file, while its measurement, which has none
            // there, gets a new one.
            measurements.FieldByName(u"Sort"_s).setAsString(NewSortKey());
            measurements.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
            setValues(measurements,
                { { u"DatMer"_s, measured.DatMer }, { u"DatPristi"_s, measured.DatPristi },
                    { u"Stav"_s, measured.Stav }, { u"ri1"_s, measured.ri1.value_or(0) },
                    { u"ri2"_s, measured.ri2.value_or(0) } });
            setValues(measurements, item.measurement);
            setAll(measurements, { u"M3"_s, u"M4"_s, u"M5"_s }, {});
            setAll(measurements, Checks, 0);
            setAll(measurements, ReserveTexts, QString());
            setAll(measurements, ReserveNumbers, {});
            measurements.Post();
        }
    }
    // Appending leaves each table on its last added row, so all three are put back on their first.
    roomTable.First();
    items.First();
    measurements.First();
}

} // namespace

// Reads the whole file before the first row is written, so a file with a wrong header leaves the
// tables untouched. The room count includes the nameless rooms made for items without one.
TabletImportResult ReadTabletExportFile(const QByteArray &bytes, const QString &kind, const RegisterTables &fresh)
{
    TabletFileReader reader(bytes, kind);
    TabletImportResult result = reader.read();
    if (!result.imported)
        return result;
    std::vector<Room> &rooms = reader.rooms();
    writeRegister(rooms, fresh);
    result.rooms = int(rooms.size());
    for (const Room &room : rooms)
        result.items += int(room.items.size());
    return result;
}
