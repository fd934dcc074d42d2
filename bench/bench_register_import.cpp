// The register's exchange file read back into a register window: a register of 5,000 items in 200
// rooms with ten measurements each (and 4 and 16 times as many), written as the register's own
// semicolon file and as an xlsx workbook holding the same cells, then imported through the import
// window as the technician runs it: the register window shown, the import window shown (which
// reads the file into its grid), the sheet read into fresh tables, the register window's tables
// replaced and its lists and counters renewed, and the register window painted again. Target:
// under 1 s for the exchange file of 5,000 items. The time per item is "per_item".

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpot.h"
#include "register/RegisterCsv.h"
#include "register/RegisterTables.h"

#include <QPushButton>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int ItemsPerRoom = 25;
constexpr int MeasurementsPerItem = 10;

QString key(int n)
{
    return u"%1"_s.arg(n, 15, 10, QChar(u'0'));
}

// An appliance job 000123 whose register files hold `items` items.
void writeRegister(int items)
{
    SetJobContext(4, 123, u"Závod"_s);
    ClientDataSet rooms, itemTable, measurements;
    const RegisterTables tables { rooms, itemTable, measurements };
    DefineRoomTable(rooms);
    DefineItemTable(itemTable);
    DefineMeasurementTable(measurements);
    const double today = Today();
    const int roomCount = std::max(1, items / ItemsPerRoom);
    for (int r = 0; r < roomCount; ++r) {
        rooms.Append();
        rooms.FieldByName(u"Sort"_s).setAsString(key(r));
        rooms.FieldByName(u"NazevMist"_s).setAsString(u"Kancelář %1"_s.arg(r + 1));
        rooms.FieldByName(u"Spotrebicu"_s).setAsInteger(ItemsPerRoom);
        rooms.Post();
    }
    int measurement = 0;
    for (int i = 0; i < items; ++i) {
        const double last = today - (i % 400);
        itemTable.Append();
        itemTable.FieldByName(u"Sort"_s).setAsString(key(i));
        itemTable.FieldByName(u"idMist"_s).setAsInteger(1 + i % roomCount);
        itemTable.FieldByName(u"Nazev"_s).setAsString(u"spotřebič %1"_s.arg(i));
        itemTable.FieldByName(u"Vyrobce"_s).setAsString(u"Bosch"_s);
        itemTable.FieldByName(u"InvCislo"_s).setAsString(u"INV-%1"_s.arg(i));
        itemTable.FieldByName(u"Stav"_s).setAsInteger(1 + (i % 7 == 0));
        itemTable.FieldByName(u"DatMerPosl"_s).setAsDateTime(last);
        itemTable.FieldByName(u"DatMerPristi"_s).setAsDateTime(last + 365);
        itemTable.FieldByName(u"ri1"_s).setAsInteger(i % 4 == 0 ? 0 : 1);
        itemTable.FieldByName(u"ri2"_s).setAsInteger(i % 4 == 3 ? 0 : 1);
        itemTable.FieldByName(u"Skupina"_s).setAsString(u"B"_s);
        itemTable.FieldByName(u"TridaOchr"_s).setAsString(u"I"_s);
        itemTable.FieldByName(u"DruhSpot"_s).setAsString(u"přenosný"_s);
        itemTable.FieldByName(u"Prikon"_s).setAsInteger(1200);
        itemTable.FieldByName(u"PrivodDelka"_s).setAsFloat(1.5);
        itemTable.Post();
        for (int m = 0; m < MeasurementsPerItem; ++m) {
            measurements.Append();
            measurements.FieldByName(u"Sort"_s).setAsString(key(measurement++));
            measurements.FieldByName(u"idSpot"_s).setAsInteger(i + 1);
            measurements.FieldByName(u"DatMer"_s).setAsDateTime(last - 365.0 * m);
            measurements.FieldByName(u"DatPristi"_s).setAsDateTime(last - 365.0 * (m - 1));
            measurements.FieldByName(u"Stav"_s).setAsInteger(1);
            measurements.FieldByName(u"OdporOV"_s).setAsFloat(0.12);
            measurements.FieldByName(u"IzolOdpor"_s).setAsFloat(250.5);
            measurements.FieldByName(u"Zjisteno"_s).setAsString(u"bez závad"_s);
            measurements.FieldByName(u"RT"_s).setAsString(u"Jan Novák"_s);
            measurements.Post();
        }
    }
    if (!SaveRegisterTables(tables, LoadedRegister { RegisterJob::current().files(), {}, {} }))
        qFatal("the register could not be written");
}

QString filePath(const char *extension)
{
    return BenchSupport::programFolder().path() + u"/registr."_s + QString::fromLatin1(extension);
}

// The exchange file of the register as the register window's export writes it, and the same
// cells saved from a spreadsheet program as an xlsx workbook.
void writeExchangeFiles()
{
    TForm9SpNar window(true);
    const QByteArray bytes
        = RegisterCsvBytes(RegisterCsvLines(window.job().kind, *window.cdsMist, *window.cdsSpot, *window.cdsMer));
    QFile csv(filePath("csv"));
    if (!csv.open(QIODevice::WriteOnly) || csv.write(bytes) != bytes.size())
        qFatal("the exchange file could not be written");
    csv.close();
    SpreadsheetContent cells;
    if (!ParseCsvText(bytes, &cells))
        qFatal("the exchange file does not read back");
    Spreadsheet book;
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < int(cells.rows[size_t(r)].size()); ++c)
            if (!cells.rows[size_t(r)][c].isEmpty())
                book.SetCell(r + 1, c + 1, cells.rows[size_t(r)][c]);
    if (!book.SaveAs(filePath("xlsx")))
        qFatal("the workbook could not be written");
}

// The register of `items` items with both files of it; written again when the size changes.
void useRegister(int items)
{
    static int written = 0;
    if (written == items)
        return;
    written = items;
    writeRegister(items);
    writeExchangeFiles();
}

// Arguments: the number of items and the file (0 csv, 1 xlsx).
void BM_ImportRegisterExchangeFile(benchmark::State &state)
{
    const int items = int(state.range(0));
    useRegister(items);
    const QString file = filePath(state.range(1) == 0 ? "csv" : "xlsx");
    BenchSupport::AnsweringDialogs dialogs;
    setDialogHandler(&dialogs);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TForm9SpNar>();
        window->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        {
            TFormImpSpot form(*window, file);
            form.show();
            QCoreApplication::processEvents();
            if (form.sheet().rowCount() <= 1)
                state.SkipWithError("the file was not read");
            form.nxbImportClick();
            QCoreApplication::processEvents();
            if (form.nxbImport->text() != u"DOKONČENO"_s)
                state.SkipWithError("the import did not run through");
        }
        QCoreApplication::processEvents();
        window->repaint();
        state.PauseTiming();
        if (CountAllRows(*window->cdsSpot) != items || CountAllRows(*window->cdsMer) != items * MeasurementsPerItem)
            state.SkipWithError("the register did not come back whole");
        window.reset();
        state.ResumeTiming();
    }
    setDialogHandler(nullptr);
    if (dialogs.count() > 0 && !state.error_occurred()) {
        const std::string message = u"a message came up: %1"_s.arg(dialogs.lastText()).toStdString();
        state.SkipWithError(message.c_str());
    }
    BenchSupport::ReportTimePerItem(state, items);
}

} // namespace

BENCHMARK(BM_ImportRegisterExchangeFile)
    ->ArgsProduct({ BenchSupport::BenchSizes(5'000), { 0, 1 } })
    ->ArgNames({ "items", "xlsx" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::Iterations(1));

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitFolders(BenchSupport::programFolder().path());
    return BenchSupport::RunBenchmarks(argc, argv);
}
