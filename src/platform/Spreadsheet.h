#pragma once

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The number a text stands for when it is written exactly as the program writes numbers, so as a
// number cell reads back ("250", "0,12", "-3"); nullopt for every other text ("0,50", "007",
// "12.5", "1 500", "> 200", "2,5 m", "").
std::optional<double> SpreadsheetNumberOfText(QStringView text);

// A workbook handed to the user's spreadsheet program: the program writes the cells of its sheets
// (texts, numbers, dates, bold cells in a font size, column widths), saves it as an xlsx file and
// lets the desktop open it. It stands where the program once talked to a running spreadsheet,
// cell by cell.
//
// Each writer says per column what a cell is. Texts are stored as text cells: nothing the user
// typed runs as a formula or turns into a date or a number ("=A1", "+420", "12.5", "0012" stay as
// they are). Counts and measured values go in through SetNumberOrText, so that the spreadsheet
// can sum them, and read back as the same texts.
class Spreadsheet
{
public:
    // A new workbook has one sheet, "List1", the current one.
    Spreadsheet();

    // Appends a sheet and makes it current. An empty name gives "List" + its number; names are
    // cut to the 31 characters a sheet name may have, characters a name may not hold become "_",
    // and a name already taken gets " (2)", " (3)" and so on. Returns its index.
    int AddSheet(const QString &name = {});
    // The sheet the writes and reads below go to (from 0).
    void SetCurrentSheet(int index);
    int CurrentSheet() const { return m_current; }
    int SheetCount() const { return int(m_sheets.size()); }
    QString SheetName(int index) const;

    // Rows and columns count from 1, as the spreadsheet shows them ("R1C1").
    void SetCell(int row, int column, const QString &text);
    void SetNumber(int row, int column, double value);
    // A number cell when SpreadsheetNumberOfText takes the text for a number, else a text cell:
    // a value with a unit, a sign, a leading zero or trailing decimal zeros stays as it was typed.
    void SetNumberOrText(int row, int column, const QString &text);
    // A date cell of a day number, shown as dd.mm.yyyy; nothing for a day that is no date.
    void SetDate(int row, int column, double day);
    // A bold cell, in the font size given (0: the standard size).
    void SetBold(int row, int column, double fontSize = 0);
    // Every written cell of the row bold (the bold row).
    void SetRowBold(int row);
    // In characters of the standard font, as the spreadsheet measures widths.
    void SetColumnWidth(int column, double width);

    QString Cell(int row, int column) const;
    bool IsBold(int row, int column) const;
    // The font size of a bold cell; 0 for the standard size.
    double FontSize(int row, int column) const;
    double ColumnWidth(int column) const; // 0 when not set
    // Whether the cell holds a number (or a date) rather than a text.
    bool IsNumber(int row, int column) const;
    // The last row holding a written cell; 0 for an empty sheet.
    int LastRow() const;

    // Writes the sheets as a new xlsx workbook, atomically (a temporary file beside it is renamed
    // over the old one); missing folders are created. False with a Czech message naming the file
    // in *error.
    bool SaveAs(const QString &path, QString *error = nullptr) const;

private:
    struct Value
    {
        enum Kind { Text, Number, Date };
        QString text;
        double number = 0;
        Kind kind = Text;
    };
    struct Sheet
    {
        QString name;
        std::map<std::pair<int, int>, Value> cells;
        std::map<std::pair<int, int>, double> bold; // cell -> font size (0: standard)
        std::set<int> boldRows;
        std::map<int, double> widths;
    };
    Sheet &sheet() { return m_sheets[size_t(m_current)]; }
    const Sheet &sheet() const { return m_sheets[size_t(m_current)]; }
    static bool IsBold(const Sheet &sheet, int row, int column);
    static double FontSize(const Sheet &sheet, int row, int column);

    std::vector<Sheet> m_sheets;
    int m_current = 0;
};
