#include "platform/SpreadsheetCells.h"

bool ReadXlsWorkbook(const QString &, SpreadsheetContent *content, QString *reason)
{
    *content = {};
    *reason = u"sešit xls zatím nelze načíst"_qs;
    return false;
}
