#pragma once

// Inside of ClientDataSet, shared by its table code and its file code.

#include "platform/ClientDataSet.h"

#include <QStringView>

#include <algorithm>
#include <memory>
#include <vector>

namespace DataSetStorage {

enum class Kind { Text, Int, Real, Blob };

inline Kind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return Kind::Text;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return Kind::Int;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Date:
    case FieldType::DateTime:
        return Kind::Real;
    case FieldType::Blob:
        return Kind::Blob;
    }
    return Kind::Text;
}

// The texts of one column, kept one after another in large blocks, so that a table of 100,000
// rows holds a few blocks instead of a string of its own for every cell, and a load copies each
// text once, without an allocation. A block never moves, so a view stays valid until the column
// changes. A longer text that replaces a shorter one goes to the end; the space left behind is
// taken back when it outgrows the live texts.
class TextColumn
{
public:
    qsizetype size() const { return qsizetype(m_spans.size()); }
    void reserve(qsizetype rows) { m_spans.reserve(size_t(rows)); }

    QStringView view(qsizetype row) const
    {
        const Span &span = m_spans[size_t(row)];
        // An empty text has a place of its own, so it is never taken for a missing one.
        if (span.length == 0)
            return QStringView(u"");
        return QStringView(m_blocks[size_t(span.block)].data.get() + span.start, span.length);
    }
    QString text(qsizetype row) const { return view(row).toString(); }

    void append(QStringView text) { m_spans.push_back(place(text)); }
    // Rows without a text of their own, as append({}) gives them.
    void appendEmpty(qsizetype rows) { m_spans.resize(m_spans.size() + size_t(rows)); }

    void set(qsizetype row, QStringView text)
    {
        Span &span = m_spans[size_t(row)];
        if (text.isEmpty()) {
            m_dead += span.length;
            span = {};
        } else if (text.size() <= span.length) {
            std::copy_n(text.utf16(), text.size(), m_blocks[size_t(span.block)].data.get() + span.start);
            m_dead += span.length - text.size();
            span.length = qint32(text.size());
        } else {
            m_dead += span.length;
            span = place(text);
        }
        if (m_dead > compactAbove && m_dead > m_placed - m_dead)
            compact();
    }

private:
    struct Span
    {
        qint32 block = 0;
        qint32 start = 0;
        qint32 length = 0;
    };
    struct Block
    {
        std::unique_ptr<char16_t[]> data;
        qint32 capacity = 0;
        qint32 used = 0;
    };
    static constexpr qint32 blockChars = 32 * 1024;
    static constexpr qsizetype compactAbove = 1024 * 1024;

    Span place(QStringView text)
    {
        const auto length = qint32(text.size());
        if (length == 0)
            return {};
        if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < length) {
            const qint32 capacity = std::max(length, blockChars);
            m_blocks.push_back({ std::make_unique_for_overwrite<char16_t[]>(size_t(capacity)), capacity, 0 });
        }
        Block &block = m_blocks.back();
        std::copy_n(text.utf16(), text.size(), block.data.get() + block.used);
        const Span span { qint32(m_blocks.size() - 1), block.used, length };
        block.used += length;
        m_placed += length;
        return span;
    }

    void compact()
    {
        TextColumn fresh;
        fresh.m_spans.reserve(m_spans.size());
        for (qsizetype row = 0; row < size(); ++row)
            fresh.append(view(row));
        *this = std::move(fresh);
    }

    std::vector<Block> m_blocks;
    std::vector<Span> m_spans;
    qsizetype m_placed = 0; // characters written into the blocks, the dead ones among them
    qsizetype m_dead = 0;
};

} // namespace DataSetStorage

// Rows are kept by column: a table of 100,000 rows of 20 fields then costs a few bytes a cell
// instead of a QVariant each.
//
// A column that a load of a few fields did not read keeps only its rows' null marks, all set,
// and no values: the plan reads three fields of registers of fifty, and the forty-seven others
// would otherwise cost most of the memory the load takes. Every read looks at the null mark
// first; a column lays its values out the first time one of its rows takes a value.
struct ClientDataSet::Column
{
    DataSetStorage::Kind kind = DataSetStorage::Kind::Text;
    std::vector<char> nulls;
    std::vector<qint64> ints;
    std::vector<double> reals;
    DataSetStorage::TextColumn texts;
    QList<QByteArray> blobs;
    bool valuesLaidOut = true;

    void appendNull()
    {
        nulls.push_back(1);
        if (!valuesLaidOut)
            return;
        switch (kind) {
        case DataSetStorage::Kind::Text: texts.append({}); break;
        case DataSetStorage::Kind::Int: ints.push_back(0); break;
        case DataSetStorage::Kind::Real: reals.push_back(0); break;
        case DataSetStorage::Kind::Blob: blobs.emplace_back(); break;
        }
    }
    void appendNulls(qsizetype n)
    {
        nulls.insert(nulls.end(), size_t(n), 1);
        if (valuesLaidOut)
            appendValues(n);
    }
    // Rows of a field that was not read: empty, and without values until one takes a value.
    void appendUnread(qsizetype n)
    {
        if (nulls.empty())
            valuesLaidOut = false;
        appendNulls(n);
    }
    void layOutValues()
    {
        if (valuesLaidOut)
            return;
        appendValues(qsizetype(nulls.size()));
        valuesLaidOut = true;
    }
    void reserve(qsizetype n)
    {
        nulls.reserve(n);
        switch (kind) {
        case DataSetStorage::Kind::Text: texts.reserve(n); break;
        case DataSetStorage::Kind::Int: ints.reserve(n); break;
        case DataSetStorage::Kind::Real: reals.reserve(n); break;
        case DataSetStorage::Kind::Blob: blobs.reserve(n); break;
        }
    }
    void clearRow(int row)
    {
        nulls[row] = 1;
        if (!valuesLaidOut)
            return;
        switch (kind) {
        case DataSetStorage::Kind::Text: texts.set(row, {}); break;
        case DataSetStorage::Kind::Blob: blobs[row] = QByteArray(); break;
        default: break;
        }
    }

private:
    void appendValues(qsizetype n)
    {
        switch (kind) {
        case DataSetStorage::Kind::Text: texts.appendEmpty(n); break;
        case DataSetStorage::Kind::Int: ints.insert(ints.end(), size_t(n), 0); break;
        case DataSetStorage::Kind::Real: reals.insert(reals.end(), size_t(n), 0); break;
        case DataSetStorage::Kind::Blob: blobs.resize(blobs.size() + n); break;
        }
    }
};

struct ClientDataSet::Storage
{
    std::vector<Column> columns;
    std::vector<char> deleted;
    int rowCount = 0;
};

