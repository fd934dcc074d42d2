// The old binary workbook, read through FreeXL: it finds the cells of a sheet and tells texts,
// numbers and the cells its formats show as dates or times.

#include "platform/DateTime.h"
#include "platform/SpreadsheetCells.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct WorkbookCloser
{
    void operator()(const void *handle) const { freexl_close(handle); }
};
using XlsWorkbook = std::unique_ptr<const void, WorkbookCloser>;

QString openFailure(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return u"soubor nelze otevřít"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"na sešit nestačí paměť"_s;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return u"soubor neobsahuje sešit xls"_s;
    default:
        return u"sešit xls je poškozený"_s;
    }
}

// Dates as FreeXL gives them ("2024-03-05", "2024-03-05 08:30:00", "08:30:00").
QString dateText(const char *text, unsigned char type)
{
    const QString value = QString::fromUtf8(text);
    if (type == FREEXL_CELL_DATE) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        return date.isValid() ? SpreadsheetNumberText(DayNumber(date), NumberShape::Date) : value;
    }
    if (type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(value, u"HH:mm:ss"_s);
        if (!time.isValid())
            return value;
        return SpreadsheetNumberText(
            time.msecsSinceStartOfDay() / 86400000.0, time.second() ? NumberShape::TimeWithSeconds : NumberShape::Time);
    }
    const QDateTime moment = QDateTime::fromString(value, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!moment.isValid())
        return value;
    return SpreadsheetNumberText(
        DayNumber(moment), moment.time().second() ? NumberShape::DateTimeWithSeconds : NumberShape::DateTime);
}

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SpreadsheetNumberText(cell.value.double_value, NumberShape::Number);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? dateText(cell.value.text_value, cell.type) : QString();
    default:
        return {};
    }
}

} // namespace

bool ReadXlsWorkbook(const QString &path, SpreadsheetContent *content, QString *reason)
{
    *content = {};
    const QByteArray name = QFile::encodeName(path);
    const void *handle = nullptr;
    const int opened = freexl_open(name.constData(), &handle);
    XlsWorkbook workbook(handle);
    if (opened != FREEXL_OK || !handle) {
        *reason = openFailure(opened);
        return false;
    }
    unsigned int protection = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        *reason = u"sešit xls je chráněn heslem"_s;
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        *reason = u"sešit neobsahuje žádný list"_s;
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        *reason = u"sešit xls je poškozený"_s;
        return false;
    }
    SheetCells cells;
    for (unsigned int row = 0; row < rows && row < unsigned(MaxSpreadsheetRows); ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                continue;
            if (!cells.set(int(row) + 1, int(column) + 1, cellText(cell))) {
                *reason = u"list má víc buněk, než program načte"_s;
                return false;
            }
        }
    }
    content->rows = cells.take();
    return true;
}
