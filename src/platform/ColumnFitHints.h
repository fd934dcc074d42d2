#pragma once

#include <QObject>
#include <QSet>

class DataGrid;
class QWidget;

// The tooltip of a DataGrid that shows a cell's whole text when the text does not fit its column.
// A cell whose model gives a tooltip of its own keeps that one. Every grid has one from its
// construction; windows switch it off for single columns.
class ColumnFitHints : public QObject
{
    Q_OBJECT

public:
    explicit ColumnFitHints(DataGrid &grid);

    // The hints the grid made when it was constructed.
    static ColumnFitHints &of(DataGrid &grid);

    void setColumnEnabled(int column, bool enabled);
    bool isColumnEnabled(int column) const;

    // Whether the text of the cell is wider than the room its column gives it.
    bool cellTextTruncated(int row, int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid &m_grid;
    QWidget *const m_viewport;
    QSet<int> m_disabledColumns;
};

