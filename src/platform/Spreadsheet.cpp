#include "platform/Spreadsheet.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

void Spreadsheet::SetCell(int row, int column, const QString &text)
{
    m_cells[{ row, column }] = { text, 0, false };
}

void Spreadsheet::SetNumber(int row, int column, double value)
{
    m_cells[{ row, column }] = { QString::number(value), value, true };
}

void Spreadsheet::SetBold(int row, int column)
{
    m_bold.insert({ row, column });
}

void Spreadsheet::SetRowBold(int row)
{
    m_boldRows.insert(row);
}

void Spreadsheet::SetColumnWidth(int column, double width)
{
    m_widths[column] = width;
}

QString Spreadsheet::Cell(int row, int column) const
{
    const auto found = m_cells.find({ row, column });
    return found == m_cells.end() ? QString() : found->second.text;
}

bool Spreadsheet::IsBold(int row, int column) const
{
    return m_boldRows.contains(row) || m_bold.contains({ row, column });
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
    lxw_workbook *workbook = workbook_new(name.constData());
    if (!workbook)
        return fail(u"soubor nelze vytvořit"_s);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "List1");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    bool written = sheet != nullptr;
    for (const auto &[column, width] : m_widths)
        if (written)
            worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    for (const auto &[place, value] : m_cells) {
        if (!written)
            break;
        const auto [row, column] = place;
        lxw_format *format = IsBold(row, column) ? bold : nullptr;
        const lxw_error result = value.isNumber
            ? worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value.number, format)
            : worksheet_write_string(
                sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value.text.toUtf8().constData(), format);
        written = result == LXW_NO_ERROR;
    }
    const lxw_error closed = workbook_close(workbook);
    if (!written || closed != LXW_NO_ERROR) {
        QFile::remove(temporary);
        return fail(written ? QString::fromUtf8(lxw_strerror(closed)) : u"buňku nelze zapsat"_s);
    }
    if (!SyncFile(temporary) || !ReplaceFile(temporary, path, error)) {
        QFile::remove(temporary);
        return error && !error->isEmpty() ? false : fail(u"soubor nelze zapsat"_s);
    }
    return true;
}
