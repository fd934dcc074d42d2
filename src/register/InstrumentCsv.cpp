/*
 * Writes the register's appliances as lines for the instrument software and keeps the folder used
 * for such files. InstrumentCsvLines first builds two lookups, room names by idMist and the last
 * measurement by idSpot, and then walks the items once. itemLine fills the fields by position, so
 * its order and the order of InstrumentCsvHeadings must be changed together. Both folder functions
 * use the same settings key.
 */
#include "register/InstrumentCsv.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "register/RegisterCsv.h"
#include "register/RegisterTables.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString FolderSection = u"ILLKO"_s;
const QString FolderKey = u"InitialDir"_s;

// A text as one field: nothing may end the field or the line early.
QString text(const RowView &row, const QString &field)
{
    // The pair "\r\n" stands first so that it is replaced as one break: "a\r\nb" becomes "a b"
    // with one blank, not two.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QString value = row.text(field);
    value.replace(lineBreak, u" "_s);
    return ReplaceChar(value, u';', u',');
}

// Gives 34 fields, one per heading. The first 22 describe the item, and from "Date" on they come
// from its last measurement. Empty entries hold the place of columns the register has no value
// for, and leaving one out would shift the rest. An idMist without a room gives an empty "Tree1".
QStringList itemLine(const RowView &item, const RowView &last, const QHash<qint64, QString> &roomNames)
{
    return { TrimBothSpaces(text(item, u"InvCislo"_s)), text(item, u"Nazev"_s), text(item, u"VyrobniCislo"_s),
        text(item, u"InvCislo"_s), u"Spotřebiče"_s, InstrumentEquipType(text(item, u"DruhSpot"_s)), {},
        text(item, u"TridaOchr"_s), GroupCodeToLabel(text(item, u"Skupina"_s)),
        RegisterCsvNumber(item, u"PrivodDelka"_s), RegisterCsvDate(item, u"DatMerPosl"_s, EmptyDateCell::Blank),
        RegisterCsvDate(item, u"DatMerPristi"_s, EmptyDateCell::Blank),
        item.isNull(u"Interval"_s) ? QString() : QString::number(item.integer(u"Interval"_s)), u"True"_s,
        InstrumentResultWord(item.integer(u"Stav"_s)), roomNames.value(item.integer(u"idMist"_s)), {}, {}, {},
        text(item, u"Poznamka"_s), {}, u"False"_s, RegisterCsvDate(last, u"DatMer"_s, EmptyDateCell::Blank),
        InstrumentResultWord(last.integer(u"Stav"_s)), {}, {}, {}, RegisterCsvNumber(last, u"OdporOV"_s, u"0.00"_s),
        RegisterCsvNumber(last, u"IzolOdpor"_s, u"0.0"_s), RegisterCsvNumber(last, u"M1"_s, u"0.00"_s),
        RegisterCsvNumber(last, u"M2"_s, u"0.00"_s), RegisterCsvNumber(last, u"M3"_s, u"0.00"_s),
        RegisterCsvNumber(last, u"M4"_s, u"0.00"_s), InstrumentMeasurementSequence };
}

} // namespace

const QStringList &InstrumentCsvHeadings()
{
    static const QStringList headings
        = { u"IdText"_s, u"Name"_s, u"SerialNumber"_s, u"Inventory"_s, u"Category"_s, u"EquipType"_s, u"Connection"_s,
              u"MeasClass"_s, u"MeasGroup"_s, u"CableLen"_s, u"LastRev"_s, u"NextRev"_s, u"Interval"_s, u"AutoRev"_s,
              u"Result"_s, u"Tree1"_s, u"Tree2"_s, u"Tree3"_s, u"Tree4"_s, u"Note"_s, u"SortingKey"_s, u"Archive"_s,
              u"Date"_s, u"ResultTotal"_s, u"ResultVisual"_s, u"ResultFunct"_s, u"ResultMeas"_s, u"Rpe"_s,
              u"RisoM_PE"_s, u"IdirEq"_s, u"IdirTouch"_s, u"IdirExt"_s, u"IaltPat"_s, u"Sequence"_s };
    return headings;
}

QString InstrumentEquipType(const QString &DruhSpot)
{
    // The comparison is exact, capitals included: "Přenosný" is not recognised and is returned as
    // it stands.
    if (DruhSpot == u"držený v ruce"_s)
        return u"Držený v ruce"_s;
    if (DruhSpot == u"přenosný"_s)
        return u"Nepřipevněný"_s;
    if (DruhSpot == u"nepřenosný"_s)
        return u"Připevněný"_s;
    return DruhSpot;
}

QString InstrumentResultWord(qint64 Stav)
{
    switch (Stav) {
    case 1:
        return u"Passed"_s;
    case 2:
        return u"Failed"_s;
    default:
        return u"N/A"_s;
    }
}

QStringList InstrumentCsvLines(ClientDataSet &rooms, ClientDataSet &items, ClientDataSet &measurements,
    const std::function<void(int remaining)> &progress)
{
    // The guards have to live until the function returns. The lookups below hold positions among
    // the visible rows, and a filter coming back in between would make them point at other rows.
    const ShowAllRows allRooms(rooms);
    const ShowAllRows allItems(items);
    const ShowAllRows allMeasurements(measurements);

    QHash<qint64, QString> roomNames;
    for (int i = 0; i < rooms.visibleCount(); ++i) {
        const RowView room = rooms.visibleRow(i);
        roomNames.insert(room.integer(u"idMist"_s), text(room, u"NazevMist"_s));
    }
    // The table's order is the measurements' order (date, then Sort): the last one seen is the
    // item's last measurement.
    QHash<qint64, int> lastMeasurement;
    // insert() overwrites an earlier entry: with measurements of one item at positions 4 and 9, 9
    // remains.
    for (int i = 0; i < measurements.visibleCount(); ++i)
        lastMeasurement.insert(measurements.visibleRow(i).integer(u"idSpot"_s), i);

    // Positions in the items table, listed by rising idSpot. The table itself is not re-sorted.
    const std::vector<int> order = RowsInKeyOrder(items, u"idSpot"_s);

    QStringList lines;
    const int count = int(order.size());
    for (int i = 0; i < count; ++i) {
        // Skipped items are counted too: 3 items report 2, 1 and 0 even if one of them gives no
        // line.
        if (progress)
            progress(count - i - 1);
        const RowView item = items.visibleRow(order[size_t(i)]);
        const auto last = lastMeasurement.constFind(item.integer(u"idSpot"_s));
        // A number made of blanks counts as none.
        if (TrimBothSpaces(item.text(u"InvCislo"_s)).isEmpty() || last == lastMeasurement.constEnd())
            continue;
        // The heading waits for the first item that is really written, so an empty result stays
        // empty.
        if (lines.isEmpty())
            lines << InstrumentCsvHeadings().join(u';');
        lines << itemLine(item, measurements.visibleRow(*last), roomNames).join(u';');
    }
    return lines;
}

QString InstrumentExchangeFolder()
{
    const IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    // The key's existence is tested, not its value, so a stored empty folder is returned as it is.
    // RegisterExportFolder is called only when the key is missing.
    return settings.ValueExists(FolderSection, FolderKey) ? settings.ReadString(FolderSection, FolderKey, {})
                                                          : RegisterExportFolder();
}

void RememberInstrumentExchangeFolder(const QString &file)
{
    // absolutePath() drops the file name and the last slash, so the slash is put back:
    // "/data/x.csv" is stored as "/data/".
    IniFile(Globals.DataDir + DataLayout::SettingsFile)
        .WriteString(FolderSection, FolderKey, QFileInfo(file).absolutePath() + u'/');
}
