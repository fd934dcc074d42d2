/*
 * Carries out the edits of a register's rooms, items and measurements on their tables, and holds
 * the small conversions behind the item card. Each table edit is posted before its function
 * returns. Adding or deleting items leaves the counts stored with the rooms alone; these are
 * changed by AdjustRoomCounts and AdjustDefectiveCounts, which put the room cursor back
 * afterwards. The card functions touch no table and answer unusable input with an empty result, 0
 * or false.
 */
#include "register/RegisterEditing.h"

#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/Numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Deletes the visible rows of the table that the predicate picks, with the table unfiltered.
template<typename Pick> void deleteUnfiltered(ClientDataSet &table, Pick pick)
{
    // The filter state is read before the filter is switched off, so that a table that was
    // unfiltered stays so.
    const bool filtered = table.filtered();
    table.DisableControls();
    table.setFiltered(false);
    // Walks from the end, since a deletion moves up the rows behind it: after deleting position 3
    // of 5, positions 0 to 2 are still the ones to visit. The predicate sees a row before it is
    // deleted and may note its key.
    for (int p = table.visibleCount() - 1; p >= 0; --p)
        if (pick(table.visibleRow(p))) {
            // Record numbers start at 1, visible positions at 0.
            table.setRecNo(p + 1);
            table.Delete();
        }
    table.setFiltered(filtered);
    table.EnableControls();
}

// Zero counts as no number, so the callers can divide by the result.
std::optional<double> numberOf(const QString &text)
{
    const std::optional<double> value = TryStrToFloat(text.trimmed());
    if (!value || *value == 0 || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

// The texts go in the order n, s, v, z; all four have the same type, so a swapped pair would
// compile unnoticed.
QString ByRegisterKind(const QString &kind, const QString &n, const QString &s, const QString &v, const QString &z)
{
    if (kind == u"n"_s)
        return n;
    if (kind == u"s"_s)
        return s;
    if (kind == u"v"_s)
        return v;
    if (kind == u"z"_s)
        return z;
    return {};
}

// QuickKeyItemIndex returns positions in this list, so the order is part of the result: for "s",
// the key "e" finds E at index 4 and gives 5.
QStringList ItemGroupCodes(const QString &kind)
{
    if (kind == u"n"_s)
        return { u"A"_s, u"B"_s, u"C"_s };
    if (kind == u"s"_s)
        return { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"P"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s };
    if (kind == u"v"_s)
        return { u"S"_s };
    if (kind == u"z"_s)
        return { u"Z"_s };
    return {};
}

// The length also limits the digit keys that QuickKeyItemIndex accepts.
QStringList ItemClassCodes(const QString &kind)
{
    if (kind == u"v"_s)
        return { u"I"_s, u"II"_s };
    return { u"I"_s, u"II"_s, u"III"_s };
}

// QuickKeyItemIndex has the positions of these entries written out as numbers, so a reordering has
// to be made there too. The "z" entries begin with a space, as does the default that AppendNewItem
// writes.
QStringList ItemKindChoices(const QString &kind)
{
    if (kind == u"s"_s)
        return { u"držený v ruce"_s, u"přenosný"_s, u"nepřenosný"_s };
    if (kind == u"z"_s)
        return { u" bez určení typu"_s, u" B"_s, u" BF"_s, u" CF"_s };
    return {};
}

// All four names begin with "(nov", the start by which BelongsInPresets keeps them out of the
// preset lists.
QString NewItemName(const QString &kind)
{
    return u"("_s + ByRegisterKind(kind, u"nové nářadí"_s, u"nový spotřebič"_s, u"nová svářečka"_s, u"nový přístroj"_s)
        + u")"_s;
}

// Both counts start at 0 because adjustCurrentRoom adds its changes to the stored values.
void AppendRoom(ClientDataSet &rooms, const QString &name)
{
    rooms.Append();
    rooms.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    rooms.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    rooms.FieldByName(u"NazevMist"_s).setAsString(name);
    rooms.FieldByName(u"Spotrebicu"_s).setAsInteger(0);
    rooms.FieldByName(u"Vadnych"_s).setAsInteger(0);
    for (const QString &reserve : { u"rs1"_s, u"rs2"_s, u"rs3"_s })
        rooms.FieldByName(reserve).setAsString({});
    rooms.Post();
}

namespace {

// The counts of the current room.
void adjustCurrentRoom(ClientDataSet &rooms, int itemsDelta, int defectiveDelta)
{
    // The changes are relative and may be negative: 5 items with 1 defective, changed by -1 and
    // -1, become 4 and 0.
    rooms.Edit();
    Field items = rooms.FieldByName(u"Spotrebicu"_s);
    items.setAsInteger(items.asInteger() + itemsDelta);
    Field defective = rooms.FieldByName(u"Vadnych"_s);
    defective.setAsInteger(defective.asInteger() + defectiveDelta);
    rooms.Post();
}

} // namespace

void AdjustRoomCounts(ClientDataSet &rooms, qint64 idMist, int itemsDelta, int defectiveDelta)
{
    // With nothing to change, the room is neither searched for nor posted.
    if (itemsDelta == 0 && defectiveDelta == 0)
        return;
    // Locate moves the cursor, so the place is remembered before it.
    const ClientDataSet::Bookmark current = rooms.GetBookmark();
    if (rooms.Locate(u"idMist"_s, idMist))
        adjustCurrentRoom(rooms, itemsDelta, defectiveDelta);
    if (current.isValid())
        rooms.GotoBookmark(current);
}

void AdjustDefectiveCounts(ClientDataSet &rooms, const QHash<qint64, int> &defectiveByRoom)
{
    const ClientDataSet::Bookmark current = rooms.GetBookmark();
    // One walk finds every room; a search per room would walk the list once for each.
    const int id = rooms.fieldIndex(u"idMist"_s);
    // The rooms are collected first and edited afterwards, so that no posting happens during the
    // walk. A room missing from the hash reads as 0 and is passed over like one without a change.
    std::vector<std::pair<int, qint64>> found; // position, room
    for (int p = 0; p < rooms.visibleCount(); ++p) {
        const qint64 room = rooms.visibleRow(p).integer(id);
        if (defectiveByRoom.value(room) != 0)
            found.emplace_back(p, room);
    }
    for (const auto &[position, room] : found) {
        const int delta = defectiveByRoom.value(room);
        // The counts are neither the list's order nor its filter, so the rooms stay at their
        // places; should one have moved all the same, it is searched for.
        if (position < rooms.visibleCount() && rooms.visibleRow(position).integer(id) == room) {
            rooms.setRecNo(position + 1);
            adjustCurrentRoom(rooms, 0, delta);
        } else if (rooms.Locate(u"idMist"_s, room)) {
            adjustCurrentRoom(rooms, 0, delta);
        }
    }
    if (current.isValid())
        rooms.GotoBookmark(current);
}

void AppendNewItem(ClientDataSet &items, const NewItem &item)
{
    const QString &k = item.kind;
    const auto text = [&](const QString &field, const QString &value) { items.FieldByName(field).setAsString(value); };
    items.Append();
    // ItemPredicate compares TimeStamp with the filter's stamp: a higher one keeps the new item in
    // view though its name or dates may not match the filter.
    items.FieldByName(u"TimeStamp"_s).setAsInteger(item.stamp);
    items.FieldByName(u"idMist"_s).setAsInteger(item.idMist);
    text(u"Sort"_s, NewSortKey());
    items.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    text(u"Nazev"_s, NewItemName(k));
    // Both dates are the same day, so a new item counts as due today and not as overdue.
    items.FieldByName(u"DatMerPosl"_s).setAsDateTime(item.today);
    items.FieldByName(u"DatMerPristi"_s).setAsDateTime(item.today);
    items.FieldByName(u"Stav"_s).setAsInteger(1);
    text(u"TridaOchr"_s, k == u"n"_s ? u"II"_s : u"I"_s);
    // The default has to be one of the kind's codes in ItemGroupCodes.
    text(u"Skupina"_s, ByRegisterKind(k, u"A"_s, u"E"_s, u"S"_s, u"Z"_s));
    text(u"DruhSpot"_s, ByRegisterKind(k, {}, u"přenosný"_s, {}, u" bez určení typu"_s));
    items.FieldByName(u"Interval"_s).setAsInteger(0);
    text(u"CisloKarty"_s, QString::number(item.cardNumber));
    for (const QString &empty : { u"InvCislo"_s, u"Vyrobce"_s, u"TypoveOznaceni"_s, u"VyrobniCislo"_s, u"RokVyroby"_s,
             u"mp2Nazev"_s, u"mp2Cislo"_s, u"mp2Kalibrace"_s, u"mp3Nazev"_s, u"mp3Cislo"_s, u"mp3Kalibrace"_s,
             u"Poznamka"_s, u"rs1"_s, u"rs2"_s, u"rs3"_s })
        text(empty, {});
    text(u"PrivodTyp"_s, ByRegisterKind(k, u"pevný"_s, u"odpojitelný"_s, {}, {}));
    text(u"Napeti"_s, u"230"_s);
    for (const QString &check : { u"ZkFunkcni"_s, u"ZkVizualni"_s, u"Zk3"_s })
        items.FieldByName(check).setAsInteger(0);
    // Comes after the defaults, so that a remembered value replaces the default of its field, and
    // before the post, so that the item is stored once.
    for (const RememberedValue &value : item.remembered)
        text(value.field, value.text);
    items.Post();
}

void DeleteItemMeasurements(ClientDataSet &measurements, qint64 idSpot)
{
    const int field = measurements.fieldIndex(u"idSpot"_s);
    deleteUnfiltered(measurements, [&](const RowView &row) { return row.integer(field) == idSpot; });
}

// Works in two passes: deleting the items collects their keys, then one walk of the measurements
// removes those with a collected key. The room's own row and its counts stay as they are.
void DeleteRoomItems(ClientDataSet &items, ClientDataSet &measurements, qint64 idMist)
{
    QSet<qint64> gone;
    const int room = items.fieldIndex(u"idMist"_s);
    const int id = items.fieldIndex(u"idSpot"_s);
    deleteUnfiltered(items, [&](const RowView &row) {
        if (row.integer(room) != idMist)
            return false;
        gone.insert(row.integer(id));
        return true;
    });
    const int item = measurements.fieldIndex(u"idSpot"_s);
    deleteUnfiltered(measurements, [&](const RowView &row) { return gone.contains(row.integer(item)); });
}

int QuickKeyItemIndex(const QString &kind, const QString &field, QChar key)
{
    if (field == u"TridaOchr"_s) {
        // A character that is no digit has the value -1 and fails the range check; "3" gives 0 for
        // welders, who have two classes.
        const int n = key.digitValue();
        return n >= 1 && n <= int(ItemClassCodes(kind).size()) ? n : 0;
    }
    // A code that is not found has index -1, which the added 1 turns into 0 for no choice.
    if (field == u"Skupina"_s)
        return int(ItemGroupCodes(kind).indexOf(QString(key.toUpper()))) + 1;
    if (field == u"DruhSpot"_s) {
        const QChar k = key.toUpper();
        if (kind == u"s"_s) {
            if (k == u'D' || k == u'R')
                return 1;
            if (k == u'P')
                return 2;
            if (k == u'N')
                return 3;
        } else if (kind == u"z"_s) {
            // " BF" and " CF" answer to F and C, as B already picks " B". The digits 0 to 3 pick
            // the entries in order.
            if (k == u' ' || k == u'0')
                return 1;
            if (k == u'B' || k == u'1')
                return 2;
            if (k == u'F' || k == u'2')
                return 3;
            if (k == u'C' || k == u'3')
                return 4;
        }
    }
    return 0;
}

// The result counts from 1 in SupplyCordChoices. Upper-case letters are not converted here and
// give 0.
int SupplyCordKeyIndex(QChar key)
{
    switch (key.unicode()) {
    case u'b':
    case u's':
        return 1;
    case u'o':
        return 2;
    case u'n':
    case u'p':
        return 3;
    default:
        return 0;
    }
}

std::optional<int> ParseCopyCount(const QString &text)
{
    const std::optional<qint64> count = TryStrToInt(text);
    // The range is checked on the 64-bit value, before it is narrowed to int.
    if (!count || *count < 1 || *count > 100)
        return std::nullopt;
    return int(*count);
}

std::optional<double> CurrentFromPower(const QString &voltage, const QString &power)
{
    const std::optional<double> u = numberOf(voltage);
    const std::optional<qint64> p = TryStrToInt(power);
    if (!u || !p || *p == 0)
        return std::nullopt;
    // Multiplying by 100 before rounding keeps two decimals: 1000 / 230 is 4.3478, which becomes
    // 434.78, then 435 and finally 4.35. The power has to be a whole number, while the voltage may
    // have decimals.
    return std::round(double(*p) / *u * 100) / 100;
}

std::optional<qint64> PowerFromCurrent(const QString &voltage, const QString &current)
{
    const std::optional<double> u = numberOf(voltage);
    const std::optional<double> i = numberOf(current);
    if (!u || !i)
        return std::nullopt;
    // Not an exact inverse of CurrentFromPower: 100 at 230 V gives 0.43, and 0.43 × 230 = 98.9
    // comes back as 99.
    return std::llround(*u * *i);
}

QString SerialNumberCaptionFrom(const QString &typed)
{
    // Also protects first(1) below, which needs at least one character.
    if (typed.isEmpty())
        return DefaultSerialNumberCaption;
    return typed.first(1).toUpper() + typed.mid(1).toLower();
}

QStringList PresetEntriesOf(const QStringList &dropDownItems)
{
    // The lower limit matters for a list of one item: a length of -1 would make mid return the
    // whole list.
    return dropDownItems.mid(0, std::max<qsizetype>(0, dropDownItems.size() - 2));
}

QStringList PresetLinesToStore(QStringList lines)
{
    // Stops at the first line with content from the end, so blank lines between entries are kept.
    while (!lines.isEmpty() && RemoveSpaces(lines.last()).isEmpty())
        lines.removeLast();
    return lines;
}

bool BelongsInPresets(const QString &text, const QStringList &entries)
{
    if (RemoveSpaces(text).isEmpty() || text.startsWith(u"(nov"_s) || text == PresetSettingsEntry)
        return false;
    // The comparison is exact and minds upper and lower case, so "Kabel" and "kabel" are two
    // entries.
    return !entries.contains(text);
}
