#include "platform/ColumnFitHints.h"

#include "platform/CellMetrics.h"
#include "platform/DataGrid.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>

ColumnFitHints::ColumnFitHints(DataGrid &grid) : QObject(&grid), m_grid(grid), m_viewport(grid.viewport())
{
    // The viewport gets the tooltip events of the cells before the view's own handling.
    m_viewport->installEventFilter(this);
}

ColumnFitHints &ColumnFitHints::of(DataGrid &grid)
{
    if (auto *hints = grid.findChild<ColumnFitHints *>(QString(), Qt::FindDirectChildrenOnly))
        return *hints;
    return *new ColumnFitHints(grid);
}

void ColumnFitHints::setColumnEnabled(int column, bool enabled)
{
    if (enabled)
        m_disabledColumns.remove(column);
    else
        m_disabledColumns.insert(column);
}

bool ColumnFitHints::isColumnEnabled(int column) const
{
    return !m_disabledColumns.contains(column);
}

bool ColumnFitHints::cellTextTruncated(int row, int column) const
{
    const QAbstractItemModel *model = m_grid.model();
    if (!model || column < 0 || column >= model->columnCount() || row < 0 || row >= model->rowCount())
        return false;
    const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    QFont font = m_grid.font();
    if (m_grid.cellFormatting) {
        // The window may draw the cell in another font (bold for a marked row, say).
        QColor textColor = m_grid.palette().color(QPalette::Text);
        QColor background = m_grid.palette().color(QPalette::Base);
        m_grid.cellFormatting(row, column, textColor, background, font);
    }
    // A column of numbers may draw its text narrower.
    return QFontMetricsF(m_grid.cellTextFont(column, font, text)).horizontalAdvance(text)
        > CellTextRoom(m_grid, m_grid.columnWidth(column));
}

bool ColumnFitHints::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the grid is being destroyed its viewport still sends events, and the
    // grid is no longer a view to ask.
    if (event->type() != QEvent::ToolTip || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = m_grid.indexAt(help->pos());
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return QObject::eventFilter(watched, event);
    if (isColumnEnabled(index.column()) && cellTextTruncated(index.row(), index.column())) {
        QToolTip::showText(
            help->globalPos(), index.data(Qt::DisplayRole).toString(), m_viewport, m_grid.visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

