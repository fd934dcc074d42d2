#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class ClientDataSet;

// Shows the visible rows of a dataset in a view and follows its changes. Columns are fields, all
// of them unless a list of field names is given.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // The field's own text (as Field::asString), whatever a subclass shows as its display text;
        // editors start from it.
        FieldTextRole = Qt::UserRole + 1,
    };

    explicit DataSetModel(ClientDataSet *dataSet, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_dataSet; }
    // An empty name gives a column bound to no field (row numbers, pictures drawn by the program).
    void setColumns(const QStringList &fieldNames);
    // Field index of a column, -1 when out of range or bound to no field.
    int fieldOfColumn(int column) const;
    int columnOfField(const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the field's text; EditRole: the typed value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the dataset to the row, edits the field and posts it; a value the field cannot take
    // is refused (false).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void onAboutToReset();
    void onReset();
    void onRowChanged(int position);

    QPointer<ClientDataSet> m_dataSet;
    QList<int> m_fields;
    int m_rows = 0;
    bool m_resetting = false;
};
