#pragma once

#include "platform/SpreadsheetReader.h"

#include <QByteArrayView>

#include <algorithm>

#include <map>
#include <utility>

// The pieces the readers of the three file kinds share; the program calls ReadSpreadsheetFile.

// Collects the cells of a sheet into rows, cutting what a spreadsheet cannot hold, and bounds
// the memory a hostile file can claim: every stored cell, also an empty one before a filled
// cell, counts towards a limit far above any real sheet the program imports.
class SheetCells
{
public:
    static constexpr qint64 MaxStoredCells = qint64(1) << 24;
    static constexpr qint64 MaxHintedRoom = qint64(1) << 20;

    // Rows and columns from 1; cells beyond the sheet's last row or column are dropped. False
    // once the limit of stored cells is passed (the cell is then not stored).
    bool set(int row, int column, QString text);
    std::vector<QStringList> take();

    // What the file says of its size before its cells: the last column of every row (the sheet's
    // used range), and the last column of the row that follows (its own span). A row then takes
    // room for its cells once instead of growing cell by cell. Only hints: a file that claims more
    // than it holds gets room for no more than twice its cells and MaxHintedRoom besides.
    void expectColumns(int columns) { m_sheetColumns = std::clamp(columns, 0, MaxSpreadsheetColumns); }
    void expectRowColumns(int columns) { m_rowColumns = std::clamp(columns, 0, MaxSpreadsheetColumns); }

private:
    void makeRoom(QStringList &cells, int column);

    std::vector<QStringList> m_rows;
    qint64 m_stored = 0;
    qint64 m_reserved = 0; // cells of room taken on the hints above
    int m_sheetColumns = 0;
    int m_rowColumns = 0;
};

// How a cell's number format shows a number.
enum class NumberShape {
    Number, // the shortest decimal text
    Date, // dd.mm.yyyy, the short date of the imports
    Time, // hours:minutes
    TimeWithSeconds,
    DateTime, // dd.mm.yyyy hours:minutes
    DateTimeWithSeconds,
};

// A number as the program's date reader and number reader take it back: "2,5", "05.03.2024",
// "05.03.2024 8:30". A date beyond 31.12.9999 or before 1900 shows as its number.
QString SpreadsheetNumberText(double value, NumberShape shape);

// The shape of a format code of a workbook ("0.00", "d/m/yyyy", "[h]:mm:ss", "#,##0 \"Kč\"").
NumberShape ShapeOfFormatCode(QStringView code);
// The shape of a built-in format by its number, the same in xlsx and xls workbooks: 14 to 22 and
// 45 to 47 show dates and times, every other one a number.
NumberShape BuiltInFormatShape(int id);

// The numeric cells of one sheet of an old binary workbook with the shapes their own formats give,
// and which sheet that is (the first worksheet, or the active one when asked).
struct BiffNumber
{
    double value = 0; // a day number counted from 1900 also in a workbook counted from 1904
    NumberShape shape = NumberShape::Number;
};
struct BiffSheetNumbers
{
    QString sheetName;
    int sheetPosition = 0; // among all sheets of the workbook, from 0
    std::map<std::pair<int, int>, BiffNumber> cells; // (row, column) from 1
};
// False (and nothing in *numbers) for a file that is no BIFF5 or BIFF8 workbook in a compound file
// this reading understands.
bool ReadBiffSheetNumbers(QByteArrayView file, SheetChoice choice, BiffSheetNumbers *numbers);

// No part of a real workbook comes near this once unpacked; a part that grows beyond it is a
// hostile archive (a "zip bomb") and stops the reading.
constexpr qint64 MaxWorkbookPartSize = qint64(512) << 20;

// A large sheet part is unpacked this much at a time, and its rows read on every core meanwhile.
constexpr qint64 XlsxSheetWindow = qint64(64) << 20;

// The readers of one kind each, with a reason without the file name on failure.
bool ReadXlsxWorkbook(const QString &path, SpreadsheetContent *content, QString *reason,
    SheetChoice sheet = SheetChoice::FirstWorksheet, qint64 partLimit = MaxWorkbookPartSize,
    qint64 window = XlsxSheetWindow);
bool ReadXlsWorkbook(
    const QString &path, SpreadsheetContent *content, QString *reason, SheetChoice sheet = SheetChoice::FirstWorksheet);
