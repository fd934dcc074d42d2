#pragma once

// The large register of the register benchmarks, written into the files of the current register
// job: rooms of 25 items, ten measurements an item (the oldest first, a year apart), every seventh
// item failing, next revisions and tests mixed. A benchmark adds the values it needs through its
// fill functions, which see each row after the shared values are set.

#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "register/Form9SpNar.h"
#include "register/RegisterCsv.h"
#include "register/RegisterTables.h"

#include <QFile>
#include <QString>

#include "BenchKeys.h"

#include <algorithm>
#include <functional>

namespace BenchSupport {

constexpr int RegisterItemsPerRoom = 25;
constexpr int RegisterMeasurementsPerItem = 10;

inline void writeRegister(int itemCount, const std::function<void(ClientDataSet &items, int item)> &fillItem = {},
    const std::function<void(ClientDataSet &measurements, int item, int yearsBack)> &fillMeasurement = {})
{
    const auto text = [](const char *name) { return QString::fromLatin1(name); };
    ClientDataSet rooms, items, measurements;
    const RegisterTables tables { rooms, items, measurements };
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
    const double today = Today();
    const int roomCount = std::max(1, itemCount / RegisterItemsPerRoom);
    for (int r = 0; r < roomCount; ++r) {
        rooms.Append();
        rooms.FieldByName(text("Sort")).setAsString(sortKey(r));
        rooms.FieldByName(text("NazevMist")).setAsString(QStringLiteral("Kancelář %1").arg(r + 1));
        rooms.FieldByName(text("Spotrebicu")).setAsInteger(RegisterItemsPerRoom);
        rooms.Post();
    }
    int measurement = 0;
    for (int i = 0; i < itemCount; ++i) {
        const double last = today - (i % 400);
        items.Append();
        items.FieldByName(text("Sort")).setAsString(sortKey(i));
        items.FieldByName(text("idMist")).setAsInteger(1 + i % roomCount);
        items.FieldByName(text("Nazev")).setAsString(QStringLiteral("spotřebič %1").arg(i));
        items.FieldByName(text("Stav")).setAsInteger(1 + (i % 7 == 0));
        items.FieldByName(text("DatMerPosl")).setAsDateTime(last);
        items.FieldByName(text("DatMerPristi")).setAsDateTime(last + 365);
        items.FieldByName(text("ri1")).setAsInteger(i % 4 == 0 ? 0 : 1);
        items.FieldByName(text("ri2")).setAsInteger(i % 4 == 3 ? 0 : 1);
        items.FieldByName(text("Skupina")).setAsString(text("B"));
        items.FieldByName(text("TridaOchr")).setAsString(text("I"));
        items.FieldByName(text("DruhSpot")).setAsString(QStringLiteral("přenosný"));
        if (fillItem)
            fillItem(items, i);
        items.Post();
        for (int m = RegisterMeasurementsPerItem - 1; m >= 0; --m) {
            measurements.Append();
            measurements.FieldByName(text("Sort")).setAsString(sortKey(measurement++));
            measurements.FieldByName(text("idSpot")).setAsInteger(i + 1);
            measurements.FieldByName(text("DatMer")).setAsDateTime(last - 365.0 * m);
            measurements.FieldByName(text("Stav")).setAsInteger(1);
            measurements.FieldByName(text("Zjisteno")).setAsString(QStringLiteral("bez závad"));
            if (fillMeasurement)
                fillMeasurement(measurements, i, m);
            measurements.Post();
        }
    }
    if (!SaveRegisterTables(tables, LoadedRegister { RegisterJob::current().files(), {}, {} }))
        qFatal("the register could not be written");
}

// The current register job's exchange file as the register window's export writes it, and a
// workbook of the same lines as the program's spreadsheet writer writes one: a row per item, every
// column, counts and values as numbers.
inline void writeRegisterExchangeFiles(const QString &csvPath, const QString &workbookPath)
{
    TForm9SpNar window(true);
    const QByteArray bytes
        = RegisterCsvBytes(RegisterCsvLines(window.job().kind, *window.cdsMist, *window.cdsSpot, *window.cdsMer));
    QFile csv(csvPath);
    if (!csv.open(QIODevice::WriteOnly) || csv.write(bytes) != bytes.size())
        qFatal("the exchange file could not be written");
    csv.close();
    SpreadsheetContent cells;
    if (!ParseCsvText(bytes, &cells))
        qFatal("the exchange file does not read back");
    Spreadsheet book;
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < int(cells.rows[size_t(r)].size()); ++c)
            book.SetNumberOrText(r + 1, c + 1, cells.rows[size_t(r)][c]);
    if (!book.SaveAs(workbookPath))
        qFatal("the workbook could not be written");
}

} // namespace BenchSupport
