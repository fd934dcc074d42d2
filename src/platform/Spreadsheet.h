#pragma once

#include <QString>

#include <map>
#include <set>
#include <utility>

// A workbook handed to the user's spreadsheet program: the program writes the cells of one sheet
// (texts, bold cells, column widths), saves it as an xlsx file and lets the desktop open it. It
// stands where the program once talked to a running spreadsheet, cell by cell.
class Spreadsheet
{
public:
    // Rows and columns count from 1, as the spreadsheet shows them ("R1C1").
    void SetCell(int row, int column, const QString &text);
    void SetNumber(int row, int column, double value);
    void SetBold(int row, int column);
    // Every written cell of the row bold (the bold row).
    void SetRowBold(int row);
    // In characters of the standard font, as the spreadsheet measures widths.
    void SetColumnWidth(int column, double width);

    QString Cell(int row, int column) const;
    bool IsBold(int row, int column) const;

    // Writes the sheet "List1" as a new xlsx workbook, atomically (a temporary file beside it is
    // renamed over the old one); missing folders are created. False with a Czech message naming
    // the file in *error.
    bool SaveAs(const QString &path, QString *error = nullptr) const;

private:
    struct Value
    {
        QString text;
        double number = 0;
        bool isNumber = false;
    };
    std::map<std::pair<int, int>, Value> m_cells;
    std::set<std::pair<int, int>> m_bold;
    std::set<int> m_boldRows;
    std::map<int, double> m_widths;
};
