#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClientDataSet;
class Spreadsheet;
struct SpreadsheetContent;

// The spreadsheet layout of pages III and IV: one row per switchboard or room (the master rows)
// and per circuit or appliance (the detail rows), column 1 the row's marker, column 2 its Sort
// key, then the row's fields. Export writes the page tables into a workbook in that layout, import
// reads such rows back into the tables. Neither needs a window: the export and import windows
// drive them and show their progress.

// The folder the export and import choosers last used, in the program's "tessora.ini".
inline const QString ExchangeFolderSection = QStringLiteral("XLS");
inline const QString ExchangeFolderKey = QStringLiteral("Slozka");
// Where the choosers start: the folder last used while it exists, else the user's documents.
QString ExchangeStartFolder();
void RememberExchangeFolder(const QString &chosenFile);

// How an export or import ended: "Export byl dokončen." (or "… přerušen."), a blank line and the
// rows of both kinds, "Počet exportovaných míst: " + a tab + the number, and so on.
QString ExchangeReport(const QString &ended, const QString &countWords, const QString &masterWord, int masters,
    const QString &detailWord, int details);

// What differs between page III (mode 3) and page IV (mode 4).
struct ExchangeMode
{
    int mode = 3;
    QString keyField; // the master's key and the detail's link to it
    QString masterMarker;
    QString detailMarker;
    QString exportMasterWord, exportDetailWord; // "Počet exportovaných míst: "
    QString importMasterWord, importDetailWord;
    QStringList masterHeader;
    QStringList detailHeader;
    QList<double> columnWidths; // columns 1, 2, …
    // Detail columns of counts and measured values: number cells where they hold plain numbers, so
    // that the spreadsheet can sum them. Every other cell is text (keys, names, "B16", "CYKY 3x2,5").
    QList<int> detailNumberColumns;
    int masterDefectColumn = 8;
    int detailDefectColumn = 8;
};
// Mode 3 (switchboards and circuits) or 4 (rooms and appliances); anything else is mode 3.
const ExchangeMode &ExchangeModeOf(int mode);

// The cells of a row, column 1 first: marker, Sort and the fields; empty fields give empty texts.
QStringList MasterRowCells(const ExchangeMode &mode, const ClientDataSet &master, int storedRow);
QStringList DetailRowCells(const ExchangeMode &mode, const ClientDataSet &detail, int storedRow);

// A flag cell that marks a defect: "závada", "z", "ko", "a" or "ano" in any case.
bool IsDefectWord(const QString &text);

// ---- Export

// The options of the export window.
enum class ExportChoice {
    MastersOnly, // rbJenMista
    AllDetails, // rbJenObvodyVsechny
    DetailsOfCurrent, // rbJenObvodyMisto
    CurrentDetail, // rbJenObvod
    Everything, // rbVse
    CurrentWithDetails, // rb1MistoObvody
};

struct ExportCounts
{
    int masters = 0;
    int details = 0;
    bool stopped = false;
};

// Called after each row with the progress text; false stops the run after that row.
using ExchangeProgress = std::function<bool(const QString &progress)>;

// The rows of the tables on the current sheet of the workbook: headers, masters in table order,
// each with its details (which detail rows, by the choice and the current master and detail).
// The tables' filters and current rows are as they were afterwards.
ExportCounts ExportPageRows(Spreadsheet &book, const ExchangeMode &mode, ClientDataSet &master, ClientDataSet &detail,
    ExportChoice choice, const ExchangeProgress &progress);

// The lines of a description on a switchboard's sheet: at most ten, each cut to 254 characters
// (what the sheet has room for).
QStringList SwitchboardSheetDescription(const QString &description);

// One sheet per switchboard, in table order, to hang in the switchboard: its name in row 3 (bold,
// 16 points), its description below (bold, 12 points), the circuit header (bold) and one row per
// circuit with protective device, name and cable size. Only the current switchboard when
// `currentOnly`. The sheets are appended to the workbook; the first sheet of a new workbook is
// used for the first switchboard.
ExportCounts ExportSwitchboardSheets(Spreadsheet &book, ClientDataSet &boards, ClientDataSet &circuits,
    bool currentOnly, const ExchangeProgress &progress);

// ---- Import

enum class ImportRows {
    MastersOnly, // rbJenMista
    DetailsOnly, // rbJenObvody
    Everything, // rbVse
    Selected, // rbJenOznaceny: the rows first to last
    FromSelectedToEmpty, // rbOdOznPoPr: from the first row to the first with an empty column 1
};

struct ImportSettings
{
    ImportRows rows = ImportRows::Everything;
    int firstRow = 1; // for Selected and FromSelectedToEmpty
    int lastRow = 1; // for Selected
    // Detail rows before any master row go into a new master (rbNovaMist), else into the current
    // one (rbStavMist).
    bool newMasterForOrphans = true;
};

// Reading stops at this row whatever the file holds.
inline constexpr int ImportRowLimit = 1000000;

// The rows of the spreadsheet to read, first and last (last < first: none).
struct ImportRange
{
    int first = 1;
    int last = 0;
    bool untilEmptyRow = false; // stop at the first row whose column 1 is empty
    bool untilTenEmptyRows = false; // stop after ten rows in a row with an empty column 1
};
ImportRange ImportRangeOf(const ImportSettings &settings, int rowCount);

struct ImportCounts
{
    int masters = 0;
    int details = 0;
    int lastRow = 0; // the last spreadsheet row read
    bool stopped = false;
    QString error; // why a row could not be added (Czech); the import ended there
};

// Appends the rows of the spreadsheet to the tables as new masters and details. Sort keys of the
// file are kept when they are well-formed and not used in their table yet, otherwise new ones are
// made; texts are cut to their fields, numbers that do not convert leave their field empty.
// `addMaster` makes a new current master row (the page's own "new" button) for detail rows
// without a master row; its name becomes "im " + the date and time. The master current at the
// start is current again afterwards.
ImportCounts ImportPageRows(const SpreadsheetContent &content, const ExchangeMode &mode, ClientDataSet &master,
    ClientDataSet &detail, const ImportSettings &settings, const std::function<void()> &addMaster,
    const ExchangeProgress &progress);

// A Sort key as the program makes them: fifteen digits.
bool IsWellFormedSortKey(const QString &key);
