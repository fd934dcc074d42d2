/*
 * Adapts a dataset's visible rows to Qt's table model interface. A list of field indexes maps each
 * column to its field, and cell text and values are read from the dataset on demand, not copied.
 * Only the row count is kept here; it changes when the dataset reports a reset, so views get old
 * and new counts on the proper sides of the begin and end calls. Edits go through the dataset's
 * own edit and post cycle.
 */
#include "platform/DataSetModel.h"

#include "platform/ClientDataSet.h"
#include "platform/Errors.h"

DataSetModel::DataSetModel(ClientDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    for (int f = 0; f < dataSet->fieldCount(); ++f)
        m_fields.append(f);
    m_rows = dataSet->active() ? dataSet->visibleCount() : 0;
    connect(dataSet, &ClientDataSet::rowsAboutToReset, this, &DataSetModel::onAboutToReset);
    connect(dataSet, &ClientDataSet::rowsReset, this, &DataSetModel::onReset);
    connect(dataSet, &ClientDataSet::rowChanged, this, &DataSetModel::onRowChanged);
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_fields.clear();
    for (const QString &name : fieldNames) {
        if (name.isEmpty()) {
            // The -1 holds the column's place, so later names keep their positions: "A", "", "B"
            // gives B column 2.
            m_fields.append(-1);
            continue;
        }
        const int f = m_dataSet->fieldIndex(name);
        if (f < 0) {
            // The reset must be closed before throwing, or views would stay stuck in it. Columns
            // added before the unknown name remain.
            endResetModel();
            throw DataSetError(QStringLiteral("Pole '%1' nenalezeno.").arg(name));
        }
        m_fields.append(f);
    }
    endResetModel();
}

int DataSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

int DataSetModel::columnOfField(const QString &fieldName) const
{
    const int field = m_dataSet->fieldIndex(fieldName);
    // With a field shown in several columns, the first one is returned; a field in no column gives
    // -1.
    return field < 0 ? -1 : int(m_fields.indexOf(field));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // A view may paint while the dataset's controls are disabled; rows it no longer has are blank.
    if (!m_dataSet || !m_dataSet->active() || !index.isValid() || index.row() >= m_dataSet->visibleCount())
        return {};
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return {};
    const RowView row = m_dataSet->visibleRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FieldTextRole: return row.text(field);
    case Qt::EditRole: return row.value(field);
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int field = fieldOfColumn(section);
    return field < 0 ? QVariant() : QVariant(m_dataSet->fieldDefs()[field].name);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_dataSet || !index.isValid() || index.row() >= m_dataSet->visibleCount())
        return false;
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return false;
    try {
        // Model rows count from 0 and record numbers from 1, so row 0 is record 1. The move comes
        // first because the edit applies to the current record.
        m_dataSet->setRecNo(index.row() + 1);
        m_dataSet->Edit();
        m_dataSet->fieldAt(field).setValue(value);
        m_dataSet->Post();
    } catch (const TessoraError &) {
        m_dataSet->Cancel();
        return false;
    }
    return true;
}

void DataSetModel::onAboutToReset()
{
    // A repeated announcement is ignored, so one begin is matched by the single end in onReset.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void DataSetModel::onReset()
{
    // A reset that came unannounced is begun here, before m_rows changes.
    if (!m_resetting)
        beginResetModel();
    m_rows = m_dataSet->active() ? m_dataSet->visibleCount() : 0;
    m_resetting = false;
    endResetModel();
}

void DataSetModel::onRowChanged(int position)
{
    if (position >= 0 && position < m_rows)
        emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}
