/*
 * Walks the detail table once while the object is built and files each stored row number under its
 * master key in a hash. Lookups afterwards read the hash alone.
 */
#include "core/DetailIndex.h"

#include "platform/ClientDataSet.h"

DetailIndex::DetailIndex(ClientDataSet *detail, const QString &keyField)
{
    if (!detail || !detail->active())
        return;
    const int key = detail->fieldIndex(keyField);
    const bool wasFiltered = detail->filtered();
    const ClientDataSet::Bookmark bookmark = detail->GetBookmark();
    detail->DisableControls();
    detail->setFiltered(false);
    for (int i = 0; i < detail->visibleCount(); ++i) {
        const int stored = detail->storedRow(i);
        const RowView row(*detail, stored);
        // If the table has no keyField, every row lands in group -1.
        m_rows[key >= 0 && !row.isNull(key) ? row.integer(key) : -1].push_back(stored);
    }
    detail->setFiltered(wasFiltered);
    if (bookmark.isValid())
        detail->GotoBookmark(bookmark);
    detail->EnableControls();
}

const std::vector<int> &DetailIndex::of(qint64 key) const
{
    static const std::vector<int> none;
    const auto it = m_rows.constFind(key);
    // The shared empty vector keeps the returned reference valid for an unknown key.
    return it == m_rows.cend() ? none : *it;
}
