#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the program takes from a spreadsheet the user picked: the texts of one sheet, as the
// spreadsheet program shows them, and the rows the user had selected when the file was saved.
struct SpreadsheetContent
{
    // The used range of the sheet from cell A1: rows[r - 1][c - 1] is the cell in row r, column c,
    // as the spreadsheet shows it. Rows may be ragged (trailing empty cells need not be stored).
    std::vector<QStringList> rows;
    // The rows of the selection stored in the file (1-based, first <= last); 0 when none is stored.
    int firstSelectedRow = 0;
    int lastSelectedRow = 0;
    // 1-based; an empty text outside the used range.
    QString cell(int row, int column) const;
    int rowCount() const;
};

// The size of a sheet, as spreadsheet programs hold at most: longer texts, further rows and
// columns are cut when read.
constexpr int MaxSpreadsheetRows = 1048576;
constexpr int MaxSpreadsheetColumns = 16384;
constexpr int MaxSpreadsheetCellLength = 32767;

// Which sheet of a workbook is read. The imports of files made elsewhere take the first worksheet,
// whichever sheet was open when the file was saved; what the user marked in the spreadsheet program
// belongs to the sheet that was open then.
enum class SheetChoice {
    FirstWorksheet,
    ActiveSheet, // the first worksheet when the workbook names none (or a chart)
};

// Reads one sheet of an xlsx workbook, an old xls workbook (FreeXL) or a csv file, chosen by the file's
// content (zip signature, OLE signature, else text), not only its extension. False with a Czech message
// naming the file in *error; *content is then empty.
bool ReadSpreadsheetFile(const QString &path, SpreadsheetContent *content, QString *error = nullptr,
    SheetChoice sheet = SheetChoice::FirstWorksheet);

// The rows of a csv file: UTF-8 (with or without a byte order mark), else Windows-1250; the
// separator ";", "," or tab, whichever the first line holds most often outside quotes; quoted
// fields with doubled quotes and line breaks; CR LF or LF line ends. False with a reason (no file
// name) in *reason when the text holds more cells than the program keeps.
bool ParseCsvText(const QByteArray &bytes, SpreadsheetContent *content, QString *reason = nullptr);

// The day a date cell of a sheet holds: the cell without blanks as a short date ("16.12.2028"), or
// a date with a time of day, as a cell whose format shows a time reads ("16.12.2028 0:00:00");
// nullopt for a cell that holds no date.
std::optional<double> SpreadsheetCellDate(const QString &cell);

// The column number of a column name ("A" = 1, "AB" = 28); 0 for a text that is no column name
// or lies beyond the last column.
int SpreadsheetColumnNumber(QStringView letters);
// The same for letters as a workbook's cell reference holds them, without a copy.
int SpreadsheetColumnNumber(QLatin1StringView letters);
