#pragma once

#include <QHash>
#include <QString>

#include <vector>

class ClientDataSet;

// Every row of a detail table grouped by its master's key, in the detail's order, as stored row
// numbers, read in one pass. Walks over all masters use it to reach each master's details without
// filtering the detail once per master. The detail is normally filtered on its master's current
// row: the filter is lifted for the pass (with the views frozen) and put back with the cursor, so
// the pages find their tables as they left them. Valid until rows are added or deleted.
class DetailIndex
{
public:
    DetailIndex(ClientDataSet *detail, const QString &keyField);

    // The rows whose key field holds the key; a null key counts as -1.
    const std::vector<int> &of(qint64 key) const;

private:
    QHash<qint64, std::vector<int>> m_rows;
};
