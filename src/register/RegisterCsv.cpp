/*
 * Turns the rooms, items and measurements of a register into the lines, and then the bytes, of a
 * semicolon file. RegisterCsvLines drives the work: it first indexes room names and measurement
 * positions, then walks the items in key order and joins the cells that itemCells and
 * measurementCells put together. Those two draw on small helpers that turn one field into one
 * cell. RegisterCsvBytes is a separate last step, so the lines stay plain text until they are
 * encoded.
 */
#include "register/RegisterCsv.h"

#include "core/AppGlobals.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int MeasurementGroups = 10;

// The order is tied to itemCells: both hold 30 entries, and a heading added or moved here has to
// be matched there. The empty first entry is filled in when the heading line is built.
const QStringList ItemHeadings = { {}, u"ID"_s, u"NÁZEV"_s, u"MÍSTNOST"_s, u"INV.ČÍSLO"_s, u"STAV"_s, u"VÝROBCE"_s,
    u"TYPOVÉ OZN"_s, u"VÝROBNÍ ČÍSLO"_s, u"ROK VÝROBY"_s, u"TŘÍDA"_s, u"SKUPINA"_s, u"DRUH"_s, u"DAT.MĚŘENÍ"_s,
    u"R/ZK"_s, u"INTERVAL"_s, u"DAT.PŘÍŠTÍ"_s, u"R/ZK"_s, u"MAJITEL"_s, u"PROVOZOVATEL"_s, u"NAPĚTÍ"_s, u"PŘÍKON"_s,
    u"PROUD"_s, u"PŘÍVOD TYP"_s, u"PŘÍVOD PRŮŘEZ"_s, u"PŘÍVOD DÉLKA"_s, u"MĚŘ.PŘÍSTROJ"_s, u"MĚŘ.PŘ.ČÍSLO"_s,
    u"MĚŘ.PŘ.KALIB"_s, u"POZNÁMKA"_s };

// Tied in the same way to measurementCells, with 13 entries on each side.
const QStringList GroupHeadings = { u"DATUM"_s, u"R/ZK"_s, u"ODPOR OV"_s, u"IZOL.ODPOR"_s, u"M1"_s, u"M2"_s, u"M3"_s,
    u"M4"_s, u"ZJIŠTĚNO"_s, u"STAV"_s, u"DAT.PŘÍŠTÍ"_s, u"R/ZK"_s, u"TECHNIK"_s };

// A text as one cell.
QString text(const RowView &row, const QString &field)
{
    // CR LF stands first in the pattern so that the pair becomes one marker; matched singly, it
    // would become two.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QString value = row.text(field);
    value.replace(lineBreak, RegisterCsvLineBreak);
    value.replace(u';', u',');
    // Only a leading quote matters; quotes further inside stay as they are. The text "A"; x has
    // become "A", x by now and is written as """A"", x".
    if (value.startsWith(u'"'))
        return u'"' + value.replace(u'"', u"\"\""_s) + u'"';
    return value;
}

// A null gives an empty cell, so it stays distinct from a stored 0.
QString integer(const RowView &row, const QString &field)
{
    return row.isNull(field) ? QString() : QString::number(row.integer(field));
}

// A Stav other than 1 or 2 leaves the cell empty.
QString state(const RowView &row)
{
    switch (row.integer(u"Stav"_s)) {
    case 1:
        return u"vyhovuje"_s;
    case 2:
        return u"nevyhovuje"_s;
    default:
        return {};
    }
}

// The first cell is empty because the heading line has the file's mark in that column. Room names
// went through text() when they were indexed, so they are inserted as they are; a room that is not
// in the index gives an empty cell.
QStringList itemCells(const RowView &item, const QHash<qint64, QString> &roomNames)
{
    return { QString(), integer(item, u"idSpot"_s), text(item, u"Nazev"_s), roomNames.value(item.integer(u"idMist"_s)),
        text(item, u"InvCislo"_s), state(item), text(item, u"Vyrobce"_s), text(item, u"TypoveOznaceni"_s),
        text(item, u"VyrobniCislo"_s), text(item, u"RokVyroby"_s), text(item, u"TridaOchr"_s),
        GroupCodeToLabel(text(item, u"Skupina"_s)), text(item, u"DruhSpot"_s), RegisterCsvDate(item, u"DatMerPosl"_s),
        MeasurementTypeText(item.value(u"ri1"_s)), integer(item, u"Interval"_s),
        RegisterCsvDate(item, u"DatMerPristi"_s), MeasurementTypeText(item.value(u"ri2"_s)), text(item, u"Majitel"_s),
        text(item, u"Provozovatel"_s), text(item, u"Napeti"_s), integer(item, u"Prikon"_s),
        RegisterCsvNumber(item, u"Proud"_s), text(item, u"PrivodTyp"_s), RegisterCsvNumber(item, u"PrivodPrurez"_s),
        RegisterCsvNumber(item, u"PrivodDelka"_s), text(item, u"mpNazev"_s), text(item, u"mpCislo"_s),
        text(item, u"mpKalibrace"_s), text(item, u"Poznamka"_s) };
}

QStringList measurementCells(const RowView &measurement)
{
    return { RegisterCsvDate(measurement, u"DatMer"_s), MeasurementTypeText(measurement.value(u"ri1"_s)),
        RegisterCsvNumber(measurement, u"OdporOV"_s, u"0.00"_s),
        RegisterCsvNumber(measurement, u"IzolOdpor"_s, u"0.0"_s), RegisterCsvNumber(measurement, u"M1"_s, u"0.00"_s),
        RegisterCsvNumber(measurement, u"M2"_s, u"0.00"_s), RegisterCsvNumber(measurement, u"M3"_s, u"0.00"_s),
        RegisterCsvNumber(measurement, u"M4"_s, u"0.00"_s), text(measurement, u"Zjisteno"_s), state(measurement),
        RegisterCsvDate(measurement, u"DatPristi"_s), MeasurementTypeText(measurement.value(u"ri2"_s)),
        text(measurement, u"RT"_s) };
}

} // namespace

QString RegisterCsvDate(const RowView &row, const QString &field, EmptyDateCell empty)
{
    if (row.isNull(field))
        return {};
    const double day = row.number(field);
    // Blank acts on exactly the EmptyDate value, while a number that is no valid date gives an
    // empty cell under either setting.
    if ((day == EmptyDate && empty == EmptyDateCell::Blank) || !DateOfDayNumber(day).isValid())
        return {};
    return FormatDateTime(u"dd.mm.yyyy"_s, day);
}

QString RegisterCsvNumber(const RowView &row, const QString &field, const QString &mask)
{
    if (row.isNull(field))
        return {};
    return mask.isEmpty() ? FloatToStr(row.number(field)) : FormatFloat(mask, row.number(field));
}

QStringList RegisterCsvLines(const QString &kind, ClientDataSet &rooms, ClientDataSet &items,
    ClientDataSet &measurements, const std::function<void(int remaining)> &progress)
{
    // The guards come first and live until the return: the indexes below hold visible positions,
    // which would point at other rows if a filter came back in between.
    const ShowAllRows allRooms(rooms);
    const ShowAllRows allItems(items);
    const ShowAllRows allMeasurements(measurements);

    QHash<qint64, QString> roomNames;
    for (int i = 0; i < rooms.visibleCount(); ++i) {
        const RowView room = rooms.visibleRow(i);
        roomNames.insert(room.integer(u"idMist"_s), text(room, u"NazevMist"_s));
    }
    // The measurements of each item in the register's order (date, then Sort).
    QHash<qint64, std::vector<int>> measurementsOf;
    // Only positions are stored; the cells are made later, for the measurements that are really
    // written.
    for (int i = 0; i < measurements.visibleCount(); ++i)
        measurementsOf[measurements.visibleRow(i).integer(u"idSpot"_s)].push_back(i);

    const std::vector<int> order = RowsInKeyOrder(items, u"idSpot"_s);

    QStringList lines;
    const int count = int(order.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(count - i - 1);
        const RowView item = items.visibleRow(order[size_t(i)]);
        // The heading is built with the first item, which is why a register without items yields
        // no lines. It has all ten groups, 30 + 10 × 13 = 160 cells, while an item with two
        // measurements has a line of just 56.
        if (i == 0) {
            QStringList heading = ItemHeadings;
            heading[0] = u"xw"_s + kind + u'b';
            for (int g = 1; g <= MeasurementGroups; ++g) {
                for (const QString &name : GroupHeadings)
                    heading << QString::number(g) + u'-' + name;
            }
            lines << heading.join(u';');
        }
        QStringList cells = itemCells(item, roomNames);
        // An item without measurements gets an empty list here and a line of its 30 item cells
        // alone.
        const std::vector<int> &own = measurementsOf.value(item.integer(u"idSpot"_s));
        // Skips the oldest ones: with 12 measurements, first is 2 and positions 2 to 11 are
        // written, oldest first.
        const size_t first = own.size() > MeasurementGroups ? own.size() - MeasurementGroups : 0;
        for (size_t m = first; m < own.size(); ++m)
            cells << measurementCells(measurements.visibleRow(own[m]));
        lines << cells.join(u';');
    }
    return lines;
}

QString RegisterExportFolder()
{
    // The folder name is appended directly, so ProgramDir has to end with a separator.
    const QString folder = Globals.ProgramDir + u"Export/"_s;
    QDir().mkpath(folder);
    return folder;
}

QByteArray RegisterCsvBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += EncodeCp1250(line) + "\r\n";
    return bytes;
}
