#pragma once

#include "platform/CellDelegate.h"
#include "platform/DataSetModel.h"

#include <QValidator>

class DataGrid;
struct DataGridColumn;

// The dataset as a DataGrid shows it: display texts by the column's kind and mask, check states,
// pictures, progress fractions and row numbers. Only the grid's editable columns take edits.
class DataGridModel : public DataSetModel
{
    Q_OBJECT

public:
    DataGridModel(ClientDataSet *dataSet, DataGrid *grid);

    // Takes the grid's columns again. A field the table does not have gives an empty column.
    void updateColumns();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole goes to the field (Edit, set, Post); CheckStateRole writes the column's checked or
    // unchecked value.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    const DataGridColumn *columnOf(const QModelIndex &index) const;
    QStringList boundFieldNames() const;
    QVariant displayText(const DataGridColumn &column, const QModelIndex &index) const;
    void checkFieldsAfterReset();

    DataGrid *m_grid;
    int m_checkedColumns = 0;
};

// Paints and edits the cells of a DataGrid by the kind of their column: line edits (limited to
// the field's size) for text and numbers, a short-date edit, a combo box; checks toggle in place.
class DataGridDelegate : public CellDelegate
{
    Q_OBJECT

public:
    explicit DataGridDelegate(DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // Why the cell refuses the typed text (an impossible date, no number, a number too large
    // for its field or its column's input limit), or empty.
    QString refusalOf(const QString &text, const QModelIndex &index) const;
    void applyFormatting(QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option) const;
    void paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintPicture(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintProgress(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    int fieldSize(const QModelIndex &index) const;
    QString editText(const QModelIndex &index) const;

    DataGrid *m_grid;
    bool m_refusing = false;
    // The editor and text a refusal was last said for.
    QPointer<QWidget> m_toldEditor;
    QString m_toldText;
};

// Accepts a date typed in the short date format ("5.3.24", "05.03.2024") or nothing at all; any
// other text is intermediate, for the cell to refuse with a message.
class ShortDateValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Whether a field value equals a column's checked value: numbers by value (true is 1), texts
// without regard to case; null never does.
bool SameCheckValue(const QVariant &value, const QVariant &checkedValue);
