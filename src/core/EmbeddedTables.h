#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The page table files: a small table embedded in a text page is an ini file beside the page text
// file (PageTableFile names it), and the page text holds a placeholder line that names it by its
// two-digit number. The table editor reads and writes every key; the print reads what it prints.
//
// Section TABULKA holds Verze (1), Nazev, PocRadku (grid rows, the two heading rows included),
// NeprRadku (rows up to the last one holding text, at least 2), PocSloupcu, Pozn, and the
// switches EnterRight, SvisleCary, Roztah and Nedelit. Each column has a section "sloupec" + k by
// its display position from 1: Header, Width, Tag, Alignment, TextAfter and "Row" + n for each
// grid row. Name, note, unit and cells are stored behind a ">" (the ini reader trims values).
// Keys are written over the existing file, so keys of rows or columns beyond the counts may
// remain from an earlier, larger table: readers go by the counts alone.

// Column formats (Tag).
namespace TableColumnFormat {
inline constexpr int Text = 100; // otherwise the number of decimals, 0 to 2
}

// Alignment as stored. Left is written "LeftJistify" (stored files carry that spelling); a reader
// takes "Center" as centred, "RightJustify" as right and anything else as left.
namespace TableAlignment {
inline const QString Left = QStringLiteral("LeftJistify");
inline const QString Center = QStringLiteral("Center");
inline const QString Right = QStringLiteral("RightJustify");
} // namespace TableAlignment

// Bounds that keep a damaged file from making a reader run away.
inline constexpr int MaxTableRows = 9999;
inline constexpr int MaxTableColumns = 255;

struct EmbeddedTableColumn
{
    QString header; // the editor's caption: "- text -" or "- čísla -"
    int width = 0; // screen pixels
    int tag = TableColumnFormat::Text;
    QString alignment; // as stored
    QString textAfter; // the unit after each value, its ">" dropped
    // Row 1 at index 0, each value with its ">" dropped. Rows beyond the list are empty: a reader
    // keeps only up to the last row the file holds.
    QStringList rows;
};

struct EmbeddedTable
{
    QString title; // Nazev without its first character
    QString note; // Pozn without its first character
    int rowCount = 0; // PocRadku
    int filledRows = 0; // NeprRadku, the two heading rows included
    bool enterRight = true;
    bool verticalLines = false; // SvisleCary, Roztah, Nedelit: kept, not offered
    bool stretch = false;
    bool noSplit = false;
    std::vector<EmbeddedTableColumn> columns; // PocSloupcu of them

    // The print reads the rows up to NeprRadku (default 0), PocSloupcu columns (default 0) and
    // widths as stored. The editor reads the rows up to PocRadku (default 12, at least the two
    // heading rows), at least one column (default 2), and defaults what is missing or unusable:
    // caption "- text -", width 120, text format.
    enum class Reader { Print, Editor };

    // Reads the file; nothing when it does not exist, or when it cannot be read (then *error gets
    // a Czech message naming it). Counts are kept within MaxTableRows and MaxTableColumns.
    static std::optional<EmbeddedTable> load(
        const QString &path, QString *error = nullptr, Reader reader = Reader::Print);

    // Writes every key over the file in one atomic write, creating its folders. False with a
    // Czech message in *error when it could not be written (a file that could not be read is
    // never written over).
    bool save(const QString &path, QString *error = nullptr) const;
};

// A cell of a number column as the editor shows it: the text read as a number (decimal comma) and
// written with the decimals, thousands grouped by a blank ("1000" with 1 decimal: "1 000,0").
// Nothing when the text is no number (a text with a blank inside, such as "1 000", is none).
std::optional<QString> FormatTableNumber(const QString &text, int decimals);

// The editor's caption of a column of that format: "- text -" or "- čísla -".
QString TableColumnHeader(int tag);
