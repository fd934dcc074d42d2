// Reading back a sheet of 4,000 circuits of 8 columns (and 4 and 16 times as many), as the circuit
// import does with the sheet the circuit export wrote: from an xlsx workbook of our own writer and
// from the same rows saved as csv. Export and import of 4,000 circuits must each stay under a
// second; the writing is measured beside the reading, so the round trip shows as a whole. The
// time per circuit is "per_item".

#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Circuits = 4'000;
constexpr int Columns = 8;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The circuit sheet: a bold heading row, then texts and numbers as the export writes them.
Spreadsheet circuitSheet(int rows)
{
    Spreadsheet sheet;
    const QString headings[Columns]
        = { u"Rozvaděč"_s, u"Okruh"_s, u"Popis"_s, u"Jistič"_s, u"Průřez"_s, u"Délka"_s, u"Izolační odpor"_s, u"Zs"_s };
    for (int c = 0; c < Columns; ++c)
        sheet.SetCell(1, c + 1, headings[c]);
    sheet.SetRowBold(1);
    for (int r = 0; r < rows; ++r) {
        const int row = r + 2;
        sheet.SetCell(row, 1, u"RH%1"_s.arg(r / 40 + 1));
        sheet.SetCell(row, 2, QString::number(r % 40 + 1));
        sheet.SetCell(row, 3, u"zásuvky kuchyň, místnost č. %1"_s.arg(r));
        sheet.SetCell(row, 4, u"B16"_s);
        sheet.SetNumber(row, 5, 2.5);
        sheet.SetNumber(row, 6, 12 + r % 30);
        sheet.SetCell(row, 7, u">200"_s);
        sheet.SetNumber(row, 8, 0.35 + (r % 7) / 100.0);
    }
    return sheet;
}

void BM_WriteCircuitWorkbook(benchmark::State &state)
{
    const QString path = folder().path() + u"/zapis.xlsx"_s;
    for (auto _ : state) {
        const Spreadsheet sheet = circuitSheet(int(state.range(0)));
        if (!sheet.SaveAs(path))
            state.SkipWithError("the workbook was not written");
    }
    BenchSupport::ReportTimePerItem(state, double(state.range(0)));
}

void BM_ReadCircuitWorkbook(benchmark::State &state)
{
    const QString path = folder().path() + u"/okruhy.xlsx"_s;
    if (!circuitSheet(int(state.range(0))).SaveAs(path)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    for (auto _ : state) {
        SpreadsheetContent content;
        if (!ReadSpreadsheetFile(path, &content) || content.rowCount() != state.range(0) + 1)
            state.SkipWithError("the workbook was not read whole");
        benchmark::DoNotOptimize(content.rows.data());
    }
    BenchSupport::ReportTimePerItem(state, double(state.range(0)));
}

void BM_ReadCircuitCsv(benchmark::State &state)
{
    const QString path = folder().path() + u"/okruhy.csv"_s;
    const Spreadsheet sheet = circuitSheet(int(state.range(0)));
    QByteArray text;
    for (int row = 1; row <= state.range(0) + 1; ++row) {
        QStringList cells;
        for (int c = 1; c <= Columns; ++c)
            cells << u"\"%1\""_s.arg(sheet.Cell(row, c));
        text += cells.join(u';').toUtf8() + "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("the csv file was not written");
        return;
    }
    file.close();
    for (auto _ : state) {
        SpreadsheetContent content;
        if (!ReadSpreadsheetFile(path, &content) || content.rowCount() != state.range(0) + 1)
            state.SkipWithError("the csv file was not read whole");
        benchmark::DoNotOptimize(content.rows.data());
    }
    BenchSupport::ReportTimePerItem(state, double(state.range(0)));
}

} // namespace

BENCHMARK(BM_WriteCircuitWorkbook)->ArgsProduct({ BenchSupport::BenchSizes(Circuits) })->Unit(benchmark::kMillisecond);
// A large sheet is read in pieces on every core: its processor time is that of every thread.
BENCHMARK(BM_ReadCircuitWorkbook)
    ->ArgsProduct({ BenchSupport::BenchSizes(Circuits) })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCircuitCsv)->ArgsProduct({ BenchSupport::BenchSizes(Circuits) })->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchSupport::RunBenchmarks(argc, argv);
}
