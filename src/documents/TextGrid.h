#pragma once

#include "platform/CellDelegate.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QTableView;

// The plain grids of the side documents (no table of the program's files behind them): rows of
// cell texts, the columns known by their component names. The window that owns a grid decides
// through callbacks what a cell shows, whether it may be typed into and how it is coloured; a
// typed value is stored as text and reported back.
class TextGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TextGridModel(const QStringList &columnNames, const QStringList &headers, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The index of the column with this component name; -1 when none.
    int columnIndex(const QString &name) const;

    const std::vector<QStringList> &rows() const { return m_rows; }
    // For writers that change many cells at once; refresh() afterwards.
    std::vector<QStringList> &rows() { return m_rows; }
    void setRows(std::vector<QStringList> rows);
    // Every cell may have changed.
    void refresh();
    // Empty for a cell outside the grid.
    QString cell(int row, int column) const;

    // What the cell shows; the cell's text when not set.
    std::function<QString(int row, int column)> displayText;
    std::function<bool(int row, int column)> editable;
    // Cells that cannot be selected are skipped by the cursor; all can when not set.
    std::function<bool(int row, int column)> selectable;
    // An invalid colour leaves the grid's own.
    std::function<QColor(int row, int column)> background;
    std::function<bool(int row, int column)> bold;
    // Columns whose texts are right-aligned.
    QSet<int> rightAligned;
    // After a typed value was stored.
    std::function<void(int row, int column)> cellEdited;

private:
    QStringList m_columnNames;
    QStringList m_headers;
    std::vector<QStringList> m_rows;
};

// The in-place editor of a text grid: a line edit in the edit colour, limited to a whole number
// of at most `digits(column)` digits (with an optional minus where `negative(column)`) or to
// `maxLength(column)` characters. An emptied number cell stores "0".
class TextGridDelegate : public CellDelegate
{
    Q_OBJECT

public:
    explicit TextGridDelegate(QObject *parent = nullptr);

    std::function<int(int column)> digits; // 0: a text column
    std::function<bool(int column)> negative;
    std::function<int(int column)> maxLength; // 0: no limit

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// A grid view for a text grid model: cells selected one at a time, rows 18 pixels high, no row
// numbers, editing by typing or a double click.
QTableView *MakeTextGrid(const QString &name, TextGridModel *model, TextGridDelegate *delegate, QWidget *parent);

// "# ##0" of a whole-number text ("1 234"); a text that is no whole number as it is.
QString FormatGridNumber(const QString &text);
