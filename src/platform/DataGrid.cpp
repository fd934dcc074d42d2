/*
 * The grid keeps the view's current row and the dataset's cursor together. A cell the user picks
 * passes through currentChanged() and moveDataSetTo() to the dataset, and a move of the dataset
 * comes back through followDataSet(); two flags keep one direction from setting off the other. An
 * edit parked by setPendingEdit() is written by closeEditor() once its editor is closed, since the
 * write can reorder or rebuild the rows. m_modelResets tells whether that happened, and the wanted
 * row is then looked up by its stored row. The column settings in m_columns outlast the model and
 * are applied again to each new one.
 */
#include "platform/DataGrid.h"

#include "platform/CellComboBox.h"
#include "platform/CellMetrics.h"
#include "platform/ClickToEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/ColumnFitHints.h"
#include "platform/Dialogs.h"
#include "platform/EntryRefusals.h"
#include "platform/Errors.h"
#include "platform/GridDelegates.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <utility>

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    OpenEditorAtOnceOnClick(*this);
    setWordWrap(false);
    // Rows of one height let the view place 100,000 rows without measuring them.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height is taken from the font the grid has at construction, plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        emit headerClicked(section);
        // The header flips its own mark on a click; the mark shows the window's sort.
        updateSortIndicator();
    });
    // Mouse events of a header go to its viewport, so the filter has to sit there.
    horizontalHeader()->viewport()->installEventFilter(this);
    // Cells too narrow for their text show it whole as a tooltip.
    new ColumnFitHints(*this);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(ClientDataSet *dataSet)
{
    // A destroyed dataset leaves m_dataSet null while its model is still here.
    if (dataSet == m_dataSet && bool(m_model) == bool(dataSet))
        return;
    // This drops every connection from the old dataset to the grid, including the lambda on
    // destroyed().
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    // The old model is deleted only after setModel() has detached the view from it.
    DataGridModel *oldModel = m_model;
    m_dataSet = dataSet;
    m_model = dataSet ? new DataGridModel(dataSet, this) : nullptr;
    {
        // Changing the model changes the current cell too; the flag keeps that from moving the
        // cursor of the new dataset.
        QScopedValueRollback guard(m_followingDataSet, true);
        setModel(m_model);
    }
    delete oldModel;
    if (!m_model)
        return;
    // Connected after setModel(), so the view has dealt with the reset itself before its columns
    // are hidden again and its current row is set.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ++m_modelResets;
        applyColumnVisibility();
        followDataSet();
    });
    connect(dataSet, &ClientDataSet::currentChanged, this, &DataGrid::followDataSet);
    // A dataset may be destroyed before the grid; the model that reads from it must go at that
    // moment.
    connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    applyColumnLayout();
    followDataSet();
}

ClientDataSet *DataGrid::dataSet() const
{
    return m_dataSet;
}

DataGridColumn &DataGrid::addColumn(const DataGridColumn &column)
{
    // Without a model the view has no columns to size or hide, so the layout then waits for
    // setDataSet(). The reference returned is to the grid's own copy: a width changed through it
    // is applied by the next applyColumnLayout().
    m_columns.push_back(column);
    if (m_model) {
        m_model->updateColumns();
        applyColumnLayout();
        followDataSet();
    }
    return m_columns.back();
}

QFont DataGrid::cellTextFont(int column, const QFont &font, const QString &text) const
{
    // The font comes back unchanged unless the column shows numbers, asks for narrowing and has a
    // text to measure.
    if (column < 0 || column >= columnCount() || m_columns.at(column).kind != DataGridColumn::Kind::Number
        || !m_columns.at(column).narrowToFit || text.isEmpty())
        return font;
    return FontNarrowedToFit(font, text, CellTextRoom(*this, columnWidth(column)));
}

int DataGrid::columnIndex(const QString &objectNameOrField) const
{
    // Object names are searched in all columns before any field name. If column 0 has the field
    // "CODE" and column 2 the object name "Code", the answer for "code" is 2. Empty names are
    // skipped, so an empty argument finds nothing.
    for (int c = 0; c < columnCount(); ++c)
        if (!m_columns[c].objectName.isEmpty()
            && m_columns[c].objectName.compare(objectNameOrField, Qt::CaseInsensitive) == 0)
            return c;
    for (int c = 0; c < columnCount(); ++c)
        if (!m_columns[c].fieldName.isEmpty()
            && m_columns[c].fieldName.compare(objectNameOrField, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount())
        return;
    // The flag is kept beside the view's own state because applyColumnVisibility() restores the
    // hidden columns from it after a reset.
    m_columns[column].visible = visible;
    setColumnHidden(column, !visible);
}

bool DataGrid::isColumnVisible(int column) const
{
    return column >= 0 && column < columnCount() && m_columns[column].visible;
}

void DataGrid::setColumnSort(int column, DataGridColumn::Sort sort)
{
    if (column < 0 || column >= columnCount())
        return;
    // Only the mark in the header changes; the rows are not sorted here.
    m_columns[column].sort = sort;
    updateSortIndicator();
}

void DataGrid::setProgressMax(int column, double max)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columns[column].progressMax = max;
    viewport()->update();
}

void DataGrid::setRowSelect(bool wholeRow)
{
    setSelectionBehavior(wholeRow ? SelectRows : SelectItems);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        QScopedValueRollback guard(m_followingDataSet, true);
        // The present selection is made again so that it takes the new shape at once, a row or a
        // cell. NoUpdate adds no flag.
        selectionModel()->setCurrentIndex(current,
            QItemSelectionModel::ClearAndSelect
                | (wholeRow ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    }
}

bool DataGrid::rowSelect() const
{
    return selectionBehavior() == SelectRows;
}

void DataGrid::setHeaderVisible(bool visible)
{
    horizontalHeader()->setVisible(visible);
}

bool DataGrid::isHeaderVisible() const
{
    // isHidden() tells what was set for the header itself; isVisible() would also be false while
    // the grid is not shown yet.
    return !horizontalHeader()->isHidden();
}

GridCell DataGrid::cellAt(const QPoint &viewportPos) const
{
    // The header lies above the viewport: negative y.
    if (!m_model || !viewport()->rect().contains(viewportPos))
        return {};
    // The area below the last row or right of the last column has no index and gives an invalid
    // cell.
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {};
    return { index.row(), index.column() };
}

GridCell DataGrid::currentCell() const
{
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid())
        return {};
    return { current.row(), current.column() };
}

void DataGrid::selectCell(int row, int column)
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    // This also moves the dataset, by way of currentChanged().
    setCurrentIndex(m_model->index(row, column));
}

QWidget *DataGrid::cellEditor() const
{
    const QModelIndex current = currentIndex();
    // The state is tested as well because indexWidget() also returns widgets that are not open
    // editors.
    return state() == EditingState && current.isValid() ? indexWidget(current) : nullptr;
}

QWidget *DataGrid::editCell(int row, int column)
{
    selectCell(row, column);
    // Selecting the cell may move the dataset, and that move may be refused or reorder the rows.
    // The editor is opened only if the requested cell really became current.
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() != row || current.column() != column)
        return nullptr;
    if (QWidget *open = cellEditor())
        return open;
    // AllEditTriggers opens the editor whatever triggers the grid is set to; a cell that cannot be
    // edited still gives nullptr.
    if (!edit(current, AllEditTriggers, nullptr))
        return nullptr;
    return cellEditor();
}

QComboBox *DataGrid::dropDownCell(int row, int column)
{
    auto *box = qobject_cast<QComboBox *>(editCell(row, column));
    if (box)
        DropDownForTyping(*box);
    return box;
}

namespace {

// A list left open would outlive its editor and keep the keyboard.
void closeList(QWidget *editor)
{
    if (auto *box = qobject_cast<QComboBox *>(editor))
        box->hidePopup();
}

} // namespace

bool DataGrid::finishEditing()
{
    QWidget *editor = cellEditor();
    if (!editor)
        return false;
    closeList(editor);
    // The value must be committed while the editor exists; closeEditor() then writes the edit
    // parked for it. The result true means that an editor was open, not that its text was
    // accepted.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DataGrid::cancelEditing()
{
    if (QWidget *editor = cellEditor()) {
        closeList(editor);
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

void DataGrid::applyColumnLayout()
{
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, m_columns[c].width);
    applyColumnVisibility();
    updateSortIndicator();
}

void DataGrid::applyColumnVisibility()
{
    for (int c = 0; c < columnCount(); ++c)
        setColumnHidden(c, !m_columns[c].visible);
}

void DataGrid::updateSortIndicator()
{
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
        // The header has one mark, so the first column with a sort gets it: with columns 1 and 3
        // both sorted it stands at column 1.
        if (m_columns[c].sort == DataGridColumn::Sort::None)
            continue;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(
            c, m_columns[c].sort == DataGridColumn::Sort::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    header->setSortIndicatorShown(false);
}

int DataGrid::firstVisibleColumn() const
{
    for (int c = 0; c < columnCount(); ++c)
        if (m_columns[c].visible)
            return c;
    // With all columns hidden the answer is 0.
    return 0;
}

// The dataset's cursor moved (or its rows changed): the view's current row goes there.
void DataGrid::followDataSet()
{
    // While moveDataSetTo() moves the cursor, passing positions are ignored; it calls this method
    // itself once the move is over.
    if (!m_model || !m_dataSet || m_movingDataSet)
        return;
    const int position = m_dataSet->active() ? m_dataSet->currentPosition() : -1;
    const QModelIndex current = currentIndex();
    // Only the row is compared, so a move within the row leaves the user's column alone.
    if (current.isValid() && current.row() == position)
        return;
    QScopedValueRollback guard(m_followingDataSet, true);
    // An edit of the row the view leaves belongs to that row, which is no longer the dataset's.
    if (QWidget *editor = current.isValid() ? indexWidget(current) : nullptr)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The cursor may stand on no row, or on one the model does not have. The view then has no
    // current cell either.
    if (position < 0 || position >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    // A rebuilt model has no current cell; the column the user was in is kept.
    int column = current.isValid() ? current.column() : m_lastColumn;
    // A column that is gone or hidden cannot hold the current cell.
    if (column < 0 || column >= m_model->columnCount() || isColumnHidden(column))
        column = firstVisibleColumn();
    setCurrentIndex(m_model->index(position, column));
}

void DataGrid::moveDataSetTo(int row)
{
    // While the dataset's controls are disabled, the view does not move it.
    if (!m_dataSet || !m_dataSet->active() || m_dataSet->ControlsDisabled() || row == m_dataSet->currentPosition())
        return;
    {
        QScopedValueRollback guard(m_movingDataSet, true);
        try {
            // Record numbers start at 1 and view rows at 0: row 4 is record 5.
            m_dataSet->setRecNo(row + 1);
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    // A post on the way may have reordered the rows, or the move was refused: show where the
    // cursor is now.
    followDataSet();
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Closing an editor on the way may post its row and rebuild the model; the target is then
    // found again by its stored row.
    const bool follows = !m_followingDataSet && current.isValid() && m_dataSet && m_dataSet->active()
        && current.row() < m_dataSet->visibleCount();
    // The stored row is noted before the base class runs, because position numbers may mean other
    // rows afterwards.
    const int target = follows ? m_dataSet->storedRow(current.row()) : -1;
    const quint64 resets = m_modelResets;
    if (current.isValid())
        m_lastColumn = current.column();
    QTableView::currentChanged(current, previous);
    if (target < 0)
        return;
    // Without a reset the position still holds. After one, a row noted as stored row 12 may have
    // gone from position 7 to 3, and 3 is used. If it is no longer visible, the result is -1 and
    // the dataset stays where it is.
    const int row = m_modelResets == resets ? current.row() : positionOfStoredRow(target);
    if (row >= 0)
        moveDataSetTo(row);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Backtab move on only after the edit is written, from where its row is then.
    const bool moveOn = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // Given the original hint, the base class would open the next cell before this one was
    // written.
    QTableView::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
    writePendingEdit();
    if (!moveOn || !m_model)
        return;
    // moveCursor() starts from the current cell, so it is asked only after the write, which may
    // have moved the row.
    const QModelIndex next
        = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    // A cell that cannot be edited only becomes current.
    if (next.flags() & Qt::ItemIsEditable)
        edit(next);
}

void DataGrid::setPendingEdit(const QModelIndex &index, const QVariant &value)
{
    // There is room for one edit; a later call replaces it. The persistent index follows its row
    // when rows move and becomes invalid when the model is reset.
    m_pendingEdit = { QPersistentModelIndex(index), value };
}

void DataGrid::refuseEdit(const QModelIndex &index, const QString &typed, const QString &message)
{
    // Queued, so the message and the new editor come only after the closing of the old one has run
    // its course.
    QMetaObject::invokeMethod(
        this,
        [this, index = QPersistentModelIndex(index), typed, message] {
            if (!message.isEmpty())
                ShowRefusal(message);
            // The row may be gone or the grid hidden by the time this runs; the text is then
            // dropped.
            if (!index.isValid() || !isVisible())
                return;
            // A walk on by Enter or Tab may have opened the next cell meanwhile; nothing is typed
            // there yet.
            cancelEditing();
            setCurrentIndex(index);
            edit(index);
            // A new editor starts with the stored value, so the refused text is put back for the
            // user to correct.
            if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(index)))
                editor->setText(typed);
        },
        Qt::QueuedConnection);
}

void DataGrid::writePendingEdit()
{
    // The slot is emptied before setData() runs: the write may lead back to closeEditor(), which
    // would otherwise write the same edit twice.
    const PendingEdit pending = std::exchange(m_pendingEdit, {});
    if (m_model && pending.index.isValid())
        m_model->setData(pending.index, pending.value, Qt::EditRole);
}

int DataGrid::positionOfStoredRow(int storedRow) const
{
    if (!m_dataSet || !m_dataSet->active())
        return -1;
    // A stored row that is not among the visible ones gives -1. The search goes through the rows
    // one by one, so currentChanged() makes it only after a reset.
    for (int position = 0; position < m_dataSet->visibleCount(); ++position)
        if (m_dataSet->storedRow(position) == storedRow)
            return position;
    return -1;
}

void DataGrid::setEnterMovesOn(bool on)
{
    // A grid with another kind of delegate ignores the setting.
    if (auto *delegate = qobject_cast<CellDelegate *>(itemDelegate()))
        delegate->setEnterMovesOn(on);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        // Accepted, so the key does not travel on to a dialog and press its default button. While
        // a cell is being edited, the base class gets it.
        event->accept();
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class acts first and may open an editor, so receivers of the signal find the grid
    // in that state. A double click beside the cells emits nothing.
    QTableView::mouseDoubleClickEvent(event);
    const GridCell cell = cellAt(event->position().toPoint());
    if (cell.isValid())
        emit cellDoubleClicked(cell.row, cell.column);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // The event lives only as long as this call, so receivers have to use it at once.
    emit mouseReleased(event);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Releases on the header reach the window too, placed like those on the cells.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint inGrid = horizontalHeader()->viewport()->mapTo(this, mouse->position().toPoint());
        // The position is restated relative to the cells' viewport. With a header 24 pixels high,
        // a release at y 10 in it arrives as y -14, for which cellAt() gives no cell.
        QMouseEvent moved(mouse->type(), viewport()->mapFrom(this, inGrid), mouse->scenePosition(),
            mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        emit mouseReleased(&moved);
    }
    // The header still gets the original event, which its own click handling needs.
    return QTableView::eventFilter(watched, event);
}
