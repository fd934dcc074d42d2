#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

// The item delegate the program's grids edit their cells with. Enter in a cell editor lets the
// editor take the key first, then writes the cell and ends the edit; a key that comes before the
// program got round to that (a busy program reads keys typed fast together) ends the edit at
// once and goes to the grid, as it would a moment later: typed onto the selected cell it replaces
// the cell's text instead of being added to the old editor's.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // After Enter has written the cell, the edit goes on in the next cell as it does after Tab
    // (the walk of a form's fields), instead of ending on the cell.
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void finishEnter(QWidget *editor);

    QPointer<QWidget> m_entered; // the editor Enter was pressed in, until its edit ends
    bool m_enterMovesOn = false;
};
