#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class ClientDataSet;
class IniFile;

// The work statement of a job as rows of cell texts: items built from the installed template,
// quantities counted from the job's data, unit prices from the price list, and the summary rows
// (sum, report fee, discount, VAT, grand total) computed from them. Every cell holds text; the
// number cells hold plain integers ("1234", "-50"). The window shows these rows; the printout and
// the invoice read them. Nothing here needs a window.

// The columns of a statement row, in the order the grid and the statement file keep them.
namespace StatementColumn {
enum : int {
    Kod, // item code of the template
    Popis, // description; a leading blank marks an ordinary item
    Mn, // quantity; the percentage in the fee and VAT rows, the discount percentage in its row
    Jedn, // unit
    Kc1, // unit price in whole crowns
    Kc, // amount in whole crowns, always computed
    KodKc, // price code: key of the item in the price list
    KodMn, // quantity code: what the quantity is counted from, or a summary code "X…"
    Edit, // "E": description and unit may be typed
    Nadpis, // "N": heading row
    Kc1xw, // the template's unit price
    Count
};
}

// The component names of the columns ("nxcKod" …) and their captions ("kód" …), in column order.
const QStringList &StatementColumnNames();
const QStringList &StatementColumnHeaders();

using StatementRow = QStringList; // StatementColumn::Count cells
using StatementRows = std::vector<StatementRow>;

// A row of the column defaults: "0" in the four number columns, empty elsewhere.
StatementRow NewStatementRow();

// Codes the program itself tests.
namespace StatementCode {
inline const QString MachinePriceCode = QStringLiteral("19"); // price code of the machine item
inline const QString Sum = QStringLiteral("X001");
inline const QString Discount = QStringLiteral("X004");
inline const QString Subtotal = QStringLiteral("X005");
inline const QString AlwaysPrinted = QStringLiteral("X006"); // printed, its zero amount too
inline const QString AlwaysPrinted2 = QStringLiteral("X007");
} // namespace StatementCode

// True for a summary row's quantity code (it begins with "X").
bool IsSummaryCode(const QString &quantityCode);

// Whole-crown texts of the cells: a text that is no whole number counts as 0.
qint64 CellNumber(const QString &text);

// Round(x) of an amount formed in floating point: the nearest whole crown, exact halves to the
// even neighbour (2.5 gives 2, 3.5 gives 4). Throws TessoraError for a value beyond 64 bits.
qint64 RoundToWholeCrowns(double value);
// Throws the TessoraError of an amount beyond 64 bits.
[[noreturn]] void ThrowAmountOutOfRange();

// ---- The template -------------------------------------------------------------------------------

// One line of the template: the pieces before each ";" (the text after the last ";" is ignored).
struct TemplateLine
{
    QString letters; // the statements the row belongs to, by selection letter
    QString kod;
    QString popis; // trailing blanks removed, leading ones kept
    QString jedn;
    QString kc1xw; // "0" when empty
    QString kodKc;
    QString kodMn;
    bool editable = false; // empty description: description and unit may be typed
    bool heading = false; // description beginning with anything but a blank

    bool operator==(const TemplateLine &) const = default;
};
TemplateLine ParseTemplateLine(const QString &line);

// The letter that picks the template rows of a statement: the job's type letter, "P" for the
// types N and U, "N" for a job of the appliance register.
QString StatementSelectionLetter(const QString &typeLetter, bool registerJob);

// DataDir + "x-Init/Vykazy/vykaz.xwi" and DataDir + "x-Init/Vykazy/ceny.xwi".
QString StatementTemplateFile();
QString PriceListFile();

// The template text the program installs when the template file is missing.
QString DefaultStatementTemplate();

// The template rows, its caption line dropped. A missing template is installed from the
// program's own one first. Throws TessoraError with a Czech message naming the file when it can
// neither be read nor installed.
QStringList ReadStatementTemplate(const QString &path);

// The statement rows of the template lines for the selection letter: quantity "1" for the machine
// price code and "0" otherwise, unit prices "0" until prices are applied.
StatementRows BuildStatementRows(const QStringList &templateLines, const QString &selectionLetter);

// ---- Prices -------------------------------------------------------------------------------------

// The unit price with the surcharge in per cent: Round((surcharge / 100 + 1) x base), formed in
// floating point in that order, halves to even.
qint64 SurchargedPrice(qint64 base, int surchargePercent);

// Gives every row with a price code the price list's price (section POLOZKY, key = the price
// code) or, where it has none, the template's price, with the surcharge. Rows without a price
// code keep their unit price. Throws ConvertError at a template price that is no whole number;
// the rows above it have their prices then.
void ApplyPrices(StatementRows &rows, const IniFile &priceList, int surchargePercent);

// ---- Editing and printing -----------------------------------------------------------------------

// Whether the user may type into the cell: the quantity of a row without a quantity code that is
// no heading, and of the discount row; description and unit of an "E" row; the unit price of a row
// that is neither a heading nor a summary row.
bool IsStatementCellEditable(const StatementRows &rows, int column, int row);

// Which rows the printout shows. The flags grow with the rows.
struct PrintMarks
{
    std::vector<bool> RowPrinted;
    int PrintedRowCount = 0;
    int SumRowIndex = -1; // the last row whose quantity code is "X001"; -1 when none
};
// A row prints when its amount is not "0"; "X006" and "X007" rows always; a heading when one of
// the rows below it, up to the next heading, has an amount other than "0" or is an "X006" row.
PrintMarks MarkPrintedRows(const StatementRows &rows);

// The quantity of the first row with price code "19" (the number of machines); 0 when none.
qint64 ReadPriceCode19Quantity(const StatementRows &rows);

// ---- Quantities from the job's data -------------------------------------------------------------

// Where the counted quantities come from: the open report job's page tables (none for a job of
// the appliance register, which has no such tables) and its settings file.
struct QuantitySource
{
    QString typeLetter;
    QString jobSettingsFile;
    ClientDataSet *cdsRozv1 = nullptr; // switchboards
    ClientDataSet *cdsRozv2 = nullptr; // circuits
    ClientDataSet *cdsMist2 = nullptr; // appliances of the rooms
    ClientDataSet *cdsMer1 = nullptr; // lightning-protection objects
    ClientDataSet *cdsMer2 = nullptr; // earth electrodes
};

// The quantity of a quantity code; 0 for an unknown code and for a table that is not there.
qint64 FillQuantities(const QString &quantityCode, const QuantitySource &source);
// The appliance count of category n (1 to 4) of an electrical job's title page; 0 for other types.
qint64 ReadTitleApplianceCount(int n, const QuantitySource &source);
// Counts the quantity of every row whose quantity code is set and no summary code.
void FillStatementQuantities(StatementRows &rows, const QuantitySource &source);

// ---- The statement file -------------------------------------------------------------------------

// CurrentTypeDir-like type folder + "V-VykazA/V-" + job number + ".xwi".
QString StatementFilePath(const QString &typeDir, const QString &jobNumber);

// The file is UTF-8 text, one line per row ending with LF, the eleven cell texts of the row in
// column order separated by TAB; inside a cell "\" is written "\\", TAB "\t", LF "\n" and CR "\r".
// An empty file is a statement without rows.
QByteArray EncodeStatementFile(const StatementRows &rows);
// False for bytes that are not such a file (not UTF-8, a line without eleven cells, an unknown
// escape).
bool DecodeStatementFile(const QByteArray &bytes, StatementRows &rows);

struct StatementFileLoad
{
    enum Status { Loaded, Missing, Unreadable };
    Status status = Missing;
    StatementRows rows;
    QString error; // Czech, names the file
};
StatementFileLoad LoadStatementFile(const QString &path);
// Atomic; false with a Czech message naming the file when it could not be written.
bool SaveStatementFile(const QString &path, const StatementRows &rows, QString *error);
