#pragma once

// Inside of ClientDataSet, shared by its table code and its file code.

#include "platform/ClientDataSet.h"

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

} // namespace DataSetStorage

// Rows are kept by column: a table of 100,000 rows of 20 fields then costs a few bytes a cell
// instead of a QVariant each.
struct ClientDataSet::Column
{
    DataSetStorage::Kind kind = DataSetStorage::Kind::Text;
    std::vector<char> nulls;
    std::vector<qint64> ints;
    std::vector<double> reals;
    QList<QString> texts;
    QList<QByteArray> blobs;

    void appendNull()
    {
        nulls.push_back(1);
        switch (kind) {
        case DataSetStorage::Kind::Text: texts.emplace_back(); break;
        case DataSetStorage::Kind::Int: ints.push_back(0); break;
        case DataSetStorage::Kind::Real: reals.push_back(0); break;
        case DataSetStorage::Kind::Blob: blobs.emplace_back(); break;
        }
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
        switch (kind) {
        case DataSetStorage::Kind::Text: texts[row] = QString(); break;
        case DataSetStorage::Kind::Blob: blobs[row] = QByteArray(); break;
        default: break;
        }
    }
};

struct ClientDataSet::Storage
{
    std::vector<Column> columns;
    std::vector<char> deleted;
    int rowCount = 0;
};

