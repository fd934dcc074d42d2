/*
 * Keeps a workbook in memory as sheets of sparse maps and turns it into an xlsx file with
 * libxlsxwriter. The setters and getters that take a row or column work on the current sheet,
 * which AddSheet and SetCurrentSheet choose. Cells, bold marks and widths are stored apart, so
 * they may be set in any order. Nothing reaches the disk before SaveAs, which walks all the
 * sheets, builds a temporary file and swaps it in.
 */
#include "platform/Spreadsheet.h"

#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxSheetName = 31;
// The most characters a cell can hold; a longer text is cut there rather than failing the file.
constexpr int MaxCellText = 32767;

// A name the spreadsheet takes: no []:*?/\, no apostrophe at either end, at most 31 characters.
QString cleanSheetName(QString name)
{
    for (QChar &c : name)
        if (u"[]:*?/\\"_s.contains(c) || c.unicode() < 0x20)
            c = u'_';
    name = name.trimmed().left(MaxSheetName);
    // Checked only after the cut to 31 characters, which can itself leave an apostrophe at the
    // end. An empty name passes both tests, so the indexing below is never reached for it.
    if (name.startsWith(u'\''))
        name[0] = u'_';
    if (name.endsWith(u'\''))
        name[name.size() - 1] = u'_';
    return name;
}

// 1.1.1900 to 31.12.9999, the days a spreadsheet shows as dates.
constexpr double FirstDay = 2;
constexpr double LastDay = 2958465;

} // namespace

// Decides by a round trip: the text is parsed, written back and compared. "007" gives 7, which is
// written "7", so it is not taken for a number.
std::optional<double> SpreadsheetNumberOfText(QStringView text)
{
    const QString typed = text.toString();
    const std::optional<double> number = TryStrToFloat(typed);
    if (!number || FloatToStr(*number) != typed)
        return std::nullopt;
    return number;
}

Spreadsheet::Spreadsheet()
{
    // sheet() indexes m_sheets unchecked, so there has to be a sheet from the start.
    AddSheet();
}

int Spreadsheet::AddSheet(const QString &name)
{
    // Names differing only in case count as the same, as spreadsheets treat them.
    const auto taken = [this](const QString &candidate) {
        for (const Sheet &existing : m_sheets)
            if (existing.name.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString base = cleanSheetName(name);
    // A default name can be taken too: with "List1" and "List3" present, the third sheet would be
    // "List3" and becomes "List3 (2)".
    if (base.isEmpty())
        base = u"List"_s + QString::number(m_sheets.size() + 1);
    QString unique = base;
    for (int n = 2; taken(unique); ++n) {
        const QString suffix = u" (%1)"_s.arg(n);
        // The base gives way to the suffix: a base of 31 characters is cut to 27 to make room for
        // " (2)".
        unique = base.left(MaxSheetName - int(suffix.size())) + suffix;
    }
    m_sheets.push_back(Sheet { unique, {}, {}, {}, {} });
    m_current = int(m_sheets.size()) - 1;
    return m_current;
}

void Spreadsheet::SetCurrentSheet(int index)
{
    // An index out of range leaves the current sheet as it was, which keeps m_current valid for
    // sheet().
    if (index >= 0 && index < SheetCount())
        m_current = index;
}

QString Spreadsheet::SheetName(int index) const
{
    return index >= 0 && index < SheetCount() ? m_sheets[size_t(index)].name : QString();
}

void Spreadsheet::SetCell(int row, int column, const QString &text)
{
    sheet().cells[{ row, column }] = { text.left(MaxCellText), 0, Value::Text };
}

void Spreadsheet::SetNumber(int row, int column, double value)
{
    // Cell() returns the text, while SaveAs writes the double.
    sheet().cells[{ row, column }] = { FloatToStr(value), value, Value::Number };
}

void Spreadsheet::SetNumberOrText(int row, int column, const QString &text)
{
    if (const std::optional<double> number = SpreadsheetNumberOfText(text))
        SetNumber(row, column, *number);
    else
        SetCell(row, column, text);
}

void Spreadsheet::SetDate(int row, int column, double day)
{
    // A refused day leaves whatever the cell held before. NaN needs the isfinite test, as both
    // comparisons are false for it.
    if (!std::isfinite(day) || day < FirstDay || day > LastDay)
        return;
    // The time of day is dropped: 45000.75 is stored as 45000.
    sheet().cells[{ row, column }] = { FormatDateTime(u"dd.mm.yyyy"_s, day), std::floor(day), Value::Date };
}

void Spreadsheet::SetBold(int row, int column, double fontSize)
{
    // Marks the place only; without a written cell there, nothing bold appears in the saved file.
    sheet().bold[{ row, column }] = fontSize;
}

void Spreadsheet::SetRowBold(int row)
{
    sheet().boldRows.insert(row);
}

void Spreadsheet::SetColumnWidth(int column, double width)
{
    sheet().widths[column] = width;
}

QString Spreadsheet::Cell(int row, int column) const
{
    const auto found = sheet().cells.find({ row, column });
    return found == sheet().cells.end() ? QString() : found->second.text;
}

// Takes the sheet as a parameter because SaveAs asks about every sheet, not just the current one.
bool Spreadsheet::IsBold(const Sheet &sheet, int row, int column)
{
    return sheet.boldRows.contains(row) || sheet.bold.contains({ row, column });
}

double Spreadsheet::FontSize(const Sheet &sheet, int row, int column)
{
    const auto found = sheet.bold.find({ row, column });
    return found == sheet.bold.end() ? 0 : found->second;
}

bool Spreadsheet::IsBold(int row, int column) const
{
    return IsBold(sheet(), row, column);
}

double Spreadsheet::FontSize(int row, int column) const
{
    return FontSize(sheet(), row, column);
}

double Spreadsheet::ColumnWidth(int column) const
{
    const auto found = sheet().widths.find(column);
    return found == sheet().widths.end() ? 0 : found->second;
}

bool Spreadsheet::IsNumber(int row, int column) const
{
    const auto found = sheet().cells.find({ row, column });
    return found != sheet().cells.end() && found->second.kind != Value::Text;
}

int Spreadsheet::LastRow() const
{
    // The map is ordered by row first, so its last key holds the greatest row. Bold marks and
    // widths do not count.
    return sheet().cells.empty() ? 0 : sheet().cells.rbegin()->first.first;
}

bool Spreadsheet::SaveAs(const QString &path, QString *error) const
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = u"Soubor \"%1\" se nepodařilo uložit: %2"_s.arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (path.isEmpty())
        return fail(u"neplatný soubor"_s);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(u"složku nelze vytvořit"_s);
    const QString temporary = TemporaryPathFor(path);
    const QByteArray name = QFile::encodeName(temporary);
    lxw_workbook *workbook = WriteFaults::shouldRefuseNewFile() ? nullptr : workbook_new(name.constData());
    if (!workbook)
        return fail(u"soubor nelze vytvořit"_s);
    // One format per font size (0: not bold) and kind of cell, made when first needed.
    std::map<std::pair<double, bool>, lxw_format *> formats;
    // Returns null for a plain cell. The key of a date that is not bold has size -1, so it never
    // shares a format with a bold date of standard size, whose key has 0. The workbook owns the
    // formats and frees them when closed.
    const auto formatOf = [&](bool bold, double size, bool date) -> lxw_format * {
        if (!bold && !date)
            return nullptr;
        lxw_format *&format = formats[{ bold ? size : -1, date }];
        if (!format) {
            format = workbook_add_format(workbook);
            if (bold)
                format_set_bold(format);
            if (bold && size > 0)
                format_set_font_size(format, size);
            if (date)
                format_set_num_format(format, "dd.mm.yyyy");
        }
        return format;
    };
    bool written = true;
    for (const Sheet &source : m_sheets) {
        lxw_worksheet *target = workbook_add_worksheet(workbook, source.name.toUtf8().constData());
        written = target != nullptr;
        if (!written)
            break;
        for (const auto &[column, width] : source.widths)
            worksheet_set_column(target, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
        for (const auto &[place, value] : source.cells) {
            const auto [row, column] = place;
            lxw_format *format
                = formatOf(IsBold(source, row, column), FontSize(source, row, column), value.kind == Value::Date);
            // The library counts rows and columns from 0, this class from 1.
            const lxw_row_t r = lxw_row_t(row - 1);
            const lxw_col_t c = lxw_col_t(column - 1);
            // A date goes in as a plain number and only its format makes it show as a date. Texts
            // are written as strings, so "=A1" does not become a formula.
            const lxw_error result = value.kind == Value::Text
                ? worksheet_write_string(target, r, c, value.text.toUtf8().constData(), format)
                : worksheet_write_number(target, r, c, value.number, format);
            written = result == LXW_NO_ERROR;
            if (!written)
                break;
        }
        if (!written)
            break;
    }
    // Closed even after a failed write, because this call also frees the workbook. It is the step
    // that writes the file too, so a temporary file may have to be removed afterwards.
    const lxw_error closed = workbook_close(workbook);
    if (!written || closed != LXW_NO_ERROR) {
        QFile::remove(temporary);
        return fail(written ? QString::fromUtf8(lxw_strerror(closed)) : u"buňku nelze zapsat"_s);
    }
    // The sync has to come before the rename, or a crash could leave the target name on a file
    // whose bytes never reached the disk.
    if (!SyncFile(temporary) || !ReplaceFile(temporary, path, error)) {
        QFile::remove(temporary);
        return error && !error->isEmpty() ? false : fail(u"soubor nelze zapsat"_s);
    }
    return true;
}
