#pragma once

// An xlsx workbook as a spreadsheet program saves a register sheet whose date cells carry a
// number format of their own.

#include "platform/DateTime.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <cmath>
#include <vector>

// Every cell that holds a short date ("05.03.2024") goes in as a date cell of the number format
// given, `hours` after its midnight; every other cell as a text cell.
inline bool WriteDatedWorkbook(
    const QString &path, const std::vector<QStringList> &rows, const char *format, double hours = 0)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *dated = workbook_add_format(workbook);
    format_set_num_format(dated, format);
    static const QRegularExpression shortDate(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r].at(c);
            if (text.isEmpty())
                continue;
            const lxw_row_t row = lxw_row_t(r);
            const lxw_col_t column = lxw_col_t(c);
            if (shortDate.match(text).hasMatch()) {
                const QDate date = DateOfDayNumber(StrToDate(text));
                lxw_datetime moment = { date.year(), date.month(), date.day(), int(hours),
                    int(std::round((hours - int(hours)) * 60)), 0 };
                worksheet_write_datetime(sheet, row, column, &moment, dated);
            } else {
                worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr);
            }
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}
