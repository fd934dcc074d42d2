/*
 * Builds the button and grid panels for a pair of linked tables and runs the actions on their
 * rows. The build functions fill RowListControls with widgets, and MasterDetailLists takes these
 * in its Setup and connects them, so that clicks, arrow buttons and mouse releases in the grids
 * end in one add, delete, copy or move method. Each of those methods first calls postEdits, so no
 * half-typed cell or open record is left when rows change. Keys come in through detailKeyDown and
 * CategoryCellKeyDown, whose result tells whether the key was used up. Both sides share the two
 * tables, and a detail row belongs to its master through the value of linkField.
 */
#include "editor/MasterDetailLists.h"

#include "core/EditColor.h"
#include "core/xwLabel.h"
#include "core/GridHelpers.h"
#include "core/RowOperations.h"
#include "core/WindowControls.h"
#include "editor/TablePageRules.h"
#include "platform/CellComboBox.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/PositionLabel.h"
#include "platform/VirtualKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Kind = DataGridColumn::Kind;

namespace {

bool isEditing(const ClientDataSet *table)
{
    return table && (table->state() == ClientDataSet::State::Edit || table->state() == ClientDataSet::State::Insert);
}

// Posts an open record and does nothing for a null table or one that is only browsing. When Post
// throws a TessoraError the record is cancelled, so the typed values are dropped after the message
// and the table does not stay in edit state. The error goes no further, which the destructor
// relies on through postEdits.
void postIfEditing(ClientDataSet *table)
{
    if (!isEditing(table))
        return;
    try {
        table->Post();
    } catch (const TessoraError &error) {
        table->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// Finds a column by both its kind and its field, ignoring the case of the field name. The result
// -1 matches no valid cell, so callers can compare a cell's column with it without a further
// check.
int columnOfKind(const DataGrid &grid, Kind kind, const QString &field)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).kind == kind && grid.column(c).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

namespace {

// The names come in the order of the captions: to the top, up, down, to the bottom. Each arrow
// gets its place plus one as Tag, 1 to 4, and connectList hands the same numbers to MoveMaster and
// MoveDetail, which cast them to RowMove. Changing the order here therefore changes what a button
// does.
std::array<QPushButton *, 4> moveArrows(const std::array<QString, 4> &names, QWidget *parent)
{
    static const std::array<QString, 4> captions = { u"⇈"_s, u"↑"_s, u"↓"_s, u"⇊"_s };
    std::array<QPushButton *, 4> arrows {};
    for (size_t i = 0; i < arrows.size(); ++i) {
        arrows[i] = NamedButton(names[i], captions[i], parent);
        arrows[i]->setProperty("Tag", int(i + 1));
        arrows[i]->setFixedWidth(28);
    }
    return arrows;
}

void rowButtons(RowListControls &list, const RowButtonNames &names, QWidget *parent)
{
    list.newButton = NamedButton(names.newName, names.newCaption, parent);
    list.deleteButton = NamedButton(names.deleteName, names.deleteCaption, parent);
    list.copyButton = NamedButton(names.copyName, names.copyCaption, parent);
}

} // namespace

// The optional shortcut column comes first, so the name column is column 1 with a shortcut field
// and column 0 without one. The widgets belong to the returned panel, whose parent is the given
// widget. Nothing reacts to clicks until the returned list is put into a MasterDetailLists.
MasterListPanel BuildMasterList(QWidget *parent, const QString &caption, const QString &gridName, ClientDataSet *table,
    const QString &nameField, const QString &nameCaption, bool copyIconsShown, const RowButtonNames &names,
    const QString &shortcutField)
{
    MasterListPanel master;
    master.panel = new QWidget(parent);
    master.panel->setFixedWidth(190);
    master.layout = new QVBoxLayout(master.panel);
    master.layout->setContentsMargins(0, 0, 0, 0);
    master.layout->addWidget(new QLabel(caption, master.panel));

    DataGrid *grid = new DataGrid(master.panel);
    grid->setObjectName(gridName);
    const int shortcutWidth = shortcutField.isEmpty() ? 0 : 22;
    if (!shortcutField.isEmpty())
        grid->addColumn({ .kind = DataGridColumn::Kind::Text, .fieldName = shortcutField, .width = shortcutWidth });
    // The shortcut column takes its width from the name column, so the total stays the same. With
    // icons and a shortcut this gives 22 + 124 + 20 = 166, with icons alone 146 + 20 = 166, and
    // without icons 168, all within the panel's 190.
    grid->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = nameField,
        .caption = nameCaption,
        .width = (copyIconsShown ? 146 : 168) - shortcutWidth });
    // The icon column is added even when it is hidden, so the column numbers do not depend on
    // copyIconsShown.
    grid->addColumn({ .kind = DataGridColumn::Kind::CopyIcon,
        .fieldName = u"TlacitkoCopy"_s,
        .width = 20,
        .visible = copyIconsShown });
    grid->setHeaderVisible(false);
    grid->setRowSelect(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setDataSet(table);
    // The name column shows no tooltip of its whole text: the edit beside the list shows it.
    DisableColumnFitHint(*grid, nameField);
    master.layout->addWidget(grid, 1);
    master.list.grid = grid;

    auto *moves = new QHBoxLayout;
    master.position = new PositionLabel(master.panel);
    master.position->setObjectName(u"pPozPoc1"_s);
    master.position->setDataSet(table);
    moves->addWidget(master.position, 1);
    master.list.arrows = moveArrows({ u"NxButton7"_s, u"NxButton8"_s, u"NxButton10"_s, u"NxButton11"_s }, master.panel);
    for (QPushButton *arrow : master.list.arrows)
        moves->addWidget(arrow);
    master.layout->addLayout(moves);

    rowButtons(master.list, names, master.panel);
    for (QPushButton *button : { master.list.newButton, master.list.deleteButton, master.list.copyButton })
        master.layout->addWidget(button);
    return master;
}

// Returns a layout without a parent; the caller has to add it to a layout or widget, which then
// owns it. The buttons already belong to the given parent widget.
QHBoxLayout *BuildDetailButtons(RowListControls &list, const RowButtonNames &names, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    rowButtons(list, names, parent);
    for (QPushButton *button : { list.newButton, list.deleteButton, list.copyButton })
        row->addWidget(button);
    list.arrows = moveArrows({ u"NxButton4"_s, u"NxButton1"_s, u"NxButton3"_s, u"NxButton6"_s }, parent);
    for (QPushButton *arrow : list.arrows)
        row->addWidget(arrow);
    row->addStretch();
    return row;
}

void PrepareCellEditor(QWidget &editor)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, EditColor());
    editor.setPalette(palette);
    // The palette of the box does not settle the colour of its drop-down list, so the view gets
    // its own copy with the window colour changed as well.
    if (auto *box = qobject_cast<QComboBox *>(&editor)) {
        // A list without an edit drops down as a menu, which is drawn on the window colour.
        QPalette list = palette;
        list.setColor(QPalette::Window, EditColor());
        box->view()->setPalette(list);
        // As many rows as fit below the box (FitComboDropDown shortens the list where needed).
        box->setMaxVisibleItems(100);
    }
}

void WrapHeaderCaptions(QTableView &grid)
{
    QHeaderView &header = *grid.horizontalHeader();
    // TextWordWrap is a text flag and not part of Qt::Alignment, hence the way through int. The
    // alignment already set is kept.
    header.setDefaultAlignment(Qt::Alignment(int(header.defaultAlignment()) | Qt::TextWordWrap));
    // Room for a second line; a one-line header already holds its margins.
    header.setMinimumHeight(header.sizeHint().height() + header.fontMetrics().lineSpacing());
}

// Sets each column to the width in its definition and lets one column take up the remaining space.
// A stretchColumn outside the header, such as -1, leaves all widths fixed; the range is checked
// because Qt accepts the resize mode only for an existing section.
void FitColumnsToGrid(DataGrid &grid, int stretchColumn)
{
    // The minimum has to be lowered before the widths are set, since the header raises a narrower
    // width to its minimum. A 20 pixel icon column would otherwise come out wider under a style
    // with a larger minimum.
    QHeaderView &header = *grid.horizontalHeader();
    // The check and copy columns keep their narrow widths.
    header.setMinimumSectionSize(16);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, grid.column(c).width);
    // The header keeps the mode through the model's resets.
    if (stretchColumn >= 0 && stretchColumn < header.count())
        header.setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    WrapHeaderCaptions(grid);
}

void DropDownCell(DataGrid &grid, int row, int column)
{
    grid.dropDownCell(row, column);
}

bool CellListDroppedDown(const DataGrid &grid)
{
    const auto *box = qobject_cast<QComboBox *>(grid.cellEditor());
    return box && box->view()->isVisible();
}

// Handles a key on a category cell that is selected but not being edited. A category key stores
// its value at once and moves on as Enter does, while another letter or number pad key opens the
// list. True means the key is used up. The grid must show the detail table of `lists`, because the
// grid row is used as the record position.
bool CategoryCellKeyDown(DataGrid &grid, int categoryColumn, MasterDetailLists &lists, QKeyEvent *event)
{
    const GridCell cell = grid.currentCell();
    if (!cell.isValid() || cell.column != categoryColumn || grid.cellEditor())
        return false;
    // Shift and the number pad flag still count as plain typing. With Ctrl, Alt or Meta held the
    // key is left to others, so shortcuts keep working.
    if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    const int key = VirtualKeyCode(*event);
    QString category;
    if (CategoryForKey(key, category)) {
        ClientDataSet &rows = *lists.setup().detail;
        try {
            // Grid rows count from 0 and record numbers from 1, so grid row 0 is record 1.
            rows.setRecNo(cell.row + 1);
            rows.Edit();
            rows.FieldByName(u"Kategorie"_s).setAsString(category);
            rows.Post();
        } catch (const TessoraError &error) {
            rows.Cancel();
            ShowMessageBox(error.message(), mkError, mbOK);
            // The key counts as handled even when the value was refused. The cell stays selected,
            // because DetailEnter is reached only after a successful Post.
            return true;
        }
        lists.DetailEnter();
        return true;
    }
    // Letters and the number pad open the list; the function keys keep their meaning.
    if (IsLetterOrNumpadKey(key)) {
        if (auto *box = qobject_cast<QComboBox *>(grid.editCell(cell.row, cell.column))) {
            box->setCurrentIndex(0);
            DropDownForTyping(*box);
        }
        return true;
    }
    return false;
}

TxwLabel *LinkLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new TxwLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    label->setEnterFontColor(LinkEnterColor);
    label->setLeaveFontColor(LinkLeaveColor);
    return label;
}

// The grid columns must be in place before this object is made, because the position of the defect
// column is looked up once here and then kept. Adding or moving columns later would send defect
// clicks and Space to the wrong column.
MasterDetailLists::MasterDetailLists(Setup setup, QObject *parent) : QObject(parent), m_setup(std::move(setup))
{
    if (DataGrid *grid = m_setup.detailList.grid)
        m_defectColumn = columnOfKind(*grid, Kind::Check, u"Zavada"_s);
    connectList(m_setup.masterList, true);
    connectList(m_setup.detailList, false);
}

// Edits still open are stored when the object goes away, so the grids and tables in the Setup have
// to outlive it.
MasterDetailLists::~MasterDetailLists()
{
    postEdits();
}

// Connects whichever controls are set; null buttons, arrows and grids are skipped, so a page may
// leave some out. The same code serves both lists, and `master` picks the method that is called.
void MasterDetailLists::connectList(const RowListControls &list, bool master)
{
    if (list.newButton)
        connect(list.newButton, &QPushButton::clicked, this, [this, master] { master ? AddMaster() : AddDetail(); });
    if (list.deleteButton)
        connect(list.deleteButton, &QPushButton::clicked, this,
            [this, master] { master ? DeleteMaster() : DeleteDetail(); });
    if (list.copyButton) {
        // A click by the left button puts the copy at the end. Qt sends no clicked signal for the
        // right button, so the event filter on the next line catches that one.
        connect(list.copyButton, &QPushButton::clicked, this,
            [this, master] { master ? CopyMaster(true) : CopyDetail(true); });
        list.copyButton->installEventFilter(this);
    }
    for (int tag = 1; tag <= 4; ++tag)
        if (QPushButton *arrow = list.arrows[size_t(tag - 1)])
            connect(arrow, &QPushButton::clicked, this,
                [this, master, tag] { master ? MoveMaster(tag) : MoveDetail(tag); });
    if (list.grid) {
        // Mouse events of a scroll area arrive at its viewport, so the filter is installed there
        // and not on the grid itself.
        list.grid->viewport()->installEventFilter(this);
        connect(list.grid, &DataGrid::mouseReleased, this,
            [this, list, master](QMouseEvent *event) { listReleased(list, master, event); });
    }
}

// Notes where a press began and handles right clicks on the copy buttons. The events are passed on
// to the base class and not swallowed, so the grids and buttons still react as usual.
bool MasterDetailLists::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The row under the mouse when a button goes down; -1 below the last row.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        for (const auto &[list, press] : { std::pair { &m_setup.masterList, &m_pressRowMaster },
                 std::pair { &m_setup.detailList, &m_pressRowDetail } })
            if (list->grid && watched == list->grid->viewport())
                *press = list->grid->cellAt(mouse->position().toPoint()).row;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A right-button release on a copy button puts the copy right below its row.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *button = qobject_cast<QPushButton *>(watched);
        // The release counts only while the mouse is still over the button, so dragging off it
        // calls the copy off, as with a left click.
        if (button && mouse->button() == Qt::RightButton && button->rect().contains(mouse->position().toPoint())) {
            if (button == m_setup.masterList.copyButton)
                CopyMaster(false);
            else if (button == m_setup.detailList.copyButton)
                CopyDetail(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

// Acts on the release and not on the press. Copy icons work in both lists, the defect box only in
// the detail list and only for the left button.
void MasterDetailLists::listReleased(const RowListControls &list, bool master, QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const GridCell cell = list.grid->cellAt(at);
    const int pressRow = master ? m_pressRowMaster : m_pressRowDetail;
    if (!cell.isValid()) {
        // A click below the last row adds one; the focus passes over "Další >" first, which ends
        // any cell editing.
        if (event->button() == Qt::LeftButton && pressRow < 0 && list.grid->viewport()->rect().contains(at)) {
            if (m_setup.focusBeforeAdd)
                m_setup.focusBeforeAdd->setFocus();
            list.grid->finishEditing();
            if (list.newButton)
                list.newButton->click();
        }
        return;
    }
    const DataGridColumn &column = list.grid->column(cell.column);
    if (column.kind == Kind::CopyIcon) {
        // The copy methods take no row and work on the current one, so the clicked row is selected
        // first. The left button copies to the end, another button right below.
        list.grid->selectCell(cell.row, cell.column);
        const bool toEnd = event->button() == Qt::LeftButton;
        master ? CopyMaster(toEnd) : CopyDetail(toEnd);
    } else if (!master && cell.column == m_defectColumn && event->button() == Qt::LeftButton) {
        ToggleDefectByClick(cell.row);
    }
}

// ---- Rows ---------------------------------------------------------------------------------------

void MasterDetailLists::setNewRowDefaults(ClientDataSet &table)
{
    if (table.fieldIndex(u"Sort"_s) >= 0)
        table.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    if (table.fieldIndex(u"TlacitkoCopy"_s) >= 0)
        table.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    if (table.fieldIndex(u"Zavada"_s) >= 0) {
        Field defect = table.FieldByName(u"Zavada"_s);
        if (defect.type() == FieldType::Boolean)
            defect.setAsBoolean(false);
        else
            defect.setAsInteger(0);
    }
}

bool MasterDetailLists::masterHasRow() const
{
    return HasCurrentRow(*m_setup.master);
}

void MasterDetailLists::postEdits()
{
    // The cell editors close first so that their text reaches the tables before the records are
    // posted. In the other order a value still being typed would miss the Post.
    for (DataGrid *grid : { m_setup.masterList.grid, m_setup.detailList.grid })
        if (grid)
            grid->finishEditing();
    postIfEditing(m_setup.detail);
    postIfEditing(m_setup.master);
}

void MasterDetailLists::AddMaster()
{
    postEdits();
    ClientDataSet &master = *m_setup.master;
    // The row that was current is taken before Append, which moves the cursor to the new row. It
    // stays empty when the table had no current row, and fillNewMaster has to allow for that.
    std::optional<RowView> previous;
    if (masterHasRow())
        previous.emplace(master, master.storedRow(master.currentPosition()));
    try {
        master.Append();
        setNewRowDefaults(master);
        if (m_setup.fillNewMaster)
            m_setup.fillNewMaster(master, previous);
        master.Post();
    } catch (const TessoraError &error) {
        master.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
        return;
    }
    if (m_setup.masterName)
        m_setup.masterName->setFocus();
}

// Removes the detail rows first and the master row last, so no detail row is left pointing to a
// deleted master. When the last master goes, EnsureFirstMaster adds a new one, so the list does
// not stay empty as long as its New button is there and enabled.
void MasterDetailLists::DeleteMaster()
{
    postEdits();
    ClientDataSet &master = *m_setup.master;
    if (!masterHasRow())
        return;
    ClientDataSet &detail = *m_setup.detail;
    // The key is read before anything is deleted, as the master row is needed for it.
    const qint64 key = master.FieldByName(m_setup.linkField).asInteger();
    {
        // Every detail row of the master, whatever the detail's filter shows.
        detail.DisableControls();
        const bool wasFiltered = detail.filtered();
        detail.setFiltered(false);
        const int link = detail.fieldIndex(m_setup.linkField);
        detail.First();
        while (!detail.Eof()) {
            const RowView row = detail.visibleRow(detail.currentPosition());
            // Delete brings the next row under the cursor, so Next is called only for rows that
            // stay; calling it after a Delete would skip a row. With links 5, 5, 7 and key 5 the
            // first two go and only the 7 is stepped over. A null link is tested apart so that it
            // cannot pass for key 0.
            if (!row.isNull(link) && row.integer(link) == key)
                detail.Delete();
            else
                detail.Next();
        }
        detail.setFiltered(wasFiltered);
        detail.EnableControls();
    }
    master.Delete();
    EnsureFirstMaster();
}

void MasterDetailLists::CopyMaster(bool toEnd)
{
    postEdits();
    if (masterHasRow())
        CopyRowWithDetails(*m_setup.master, *m_setup.detail, m_setup.linkField, toEnd);
}

void MasterDetailLists::MoveMaster(int tag)
{
    postEdits();
    MoveRow(*m_setup.master, m_setup.detail, nullptr, RowMove(tag));
}

// Adds a master when the table is empty and puts the focus on the name edit while that is blank.
// The new row is made by clicking the button, so it takes the same path as a user's click.
void MasterDetailLists::EnsureFirstMaster()
{
    if (m_setup.master->IsEmpty() && m_setup.masterList.newButton)
        m_setup.masterList.newButton->click();
    if (m_setup.masterName && m_setup.masterName->text().isEmpty())
        m_setup.masterName->setFocus();
}

// Adds a row to the current master and selects its first data cell. Without a master it only
// creates one and shows the warning; the user then has to ask for the detail row again.
void MasterDetailLists::AddDetail()
{
    postEdits();
    if (!masterHasRow()) {
        if (m_setup.masterList.newButton)
            m_setup.masterList.newButton->click();
        ShowMessageBox(m_setup.noMasterWarning, mkWarning, mbOK);
        return;
    }
    ClientDataSet &detail = *m_setup.detail;
    const QVariant key = m_setup.master->FieldByName(m_setup.linkField).value();
    try {
        detail.Append();
        // The link is set before the defaults and fillNewDetail, so the callback already finds the
        // row tied to its master.
        detail.FieldByName(m_setup.linkField).setValue(key);
        setNewRowDefaults(detail);
        if (m_setup.fillNewDetail)
            m_setup.fillNewDetail(detail);
        detail.Post();
    } catch (const TessoraError &error) {
        detail.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
        return;
    }
    DataGrid *grid = m_setup.detailList.grid;
    grid->selectCell(detail.currentPosition(), m_setup.firstDetailColumn);
    grid->setFocus();
    if (m_setup.afterDetailAdded)
        m_setup.afterDetailAdded();
}

void MasterDetailLists::DeleteDetail()
{
    postEdits();
    ClientDataSet &detail = *m_setup.detail;
    if (!HasCurrentRow(detail))
        return;
    detail.Delete();
    m_setup.detailList.grid->setFocus();
}

void MasterDetailLists::CopyDetail(bool toEnd)
{
    postEdits();
    if (HasCurrentRow(*m_setup.detail))
        CopyRow(*m_setup.detail, {}, {}, toEnd);
}

void MasterDetailLists::MoveDetail(int tag)
{
    postEdits();
    MoveRow(*m_setup.detail, nullptr, nullptr, RowMove(tag));
}

// ---- The detail grid ----------------------------------------------------------------------------

void MasterDetailLists::DetailEnter()
{
    DataGrid *grid = m_setup.detailList.grid;
    ClientDataSet &detail = *m_setup.detail;
    if (detail.IsEmpty()) {
        if (m_setup.detailList.newButton)
            m_setup.detailList.newButton->setFocus();
        return;
    }
    const int first = m_setup.firstDetailColumn;
    // The last column is asked for on each call, so it may change while the page is open. Without
    // the callback it is the last column of the grid, hidden ones included.
    const int last = m_setup.lastDetailColumn ? m_setup.lastDetailColumn() : grid->columnCount() - 1;
    GridCell cell = grid->currentCell();
    if (!cell.isValid())
        cell = { std::max(detail.currentPosition(), 0), first };
    const int lastRow = detail.RecordCount() - 1;
    GridCell next;
    if (cell.column >= last) {
        // Past the last data column (the defect and copy columns count as past it too).
        if (cell.row >= lastRow) {
            grid->selectCell(cell.row, first);
            if (m_setup.detailList.newButton)
                m_setup.detailList.newButton->setFocus();
            return;
        }
        next = { cell.row + 1, first };
    } else {
        int column = cell.column + 1;
        // Hidden columns are stepped over, but the search stops at `last` without testing it, so
        // lastDetailColumn should name a visible column.
        while (column < last && !grid->isColumnVisible(column))
            ++column;
        next = { cell.row, column };
    }
    grid->selectCell(next.row, next.column);
    if (m_setup.detailCellEntered)
        m_setup.detailCellEntered(next);
}

void MasterDetailLists::setDefect(int row, bool on)
{
    ClientDataSet &detail = *m_setup.detail;
    try {
        detail.setRecNo(row + 1);
        detail.Edit();
        detail.FieldByName(u"Zavada"_s).setAsInteger(on ? 1 : 0);
        detail.Post();
    } catch (const TessoraError &error) {
        detail.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// Anything but "1" becomes 1, so an empty value is switched on by the first click, and "1" becomes
// 0.
void MasterDetailLists::ToggleDefectByClick(int row)
{
    if (row < 0 || row >= m_setup.detail->RecordCount())
        return;
    setDefect(row, m_setup.detail->visibleRow(row).text(u"Zavada"_s) != u"1"_s);
}

// Only "0" becomes 1 here; every other text, an empty one included, becomes 0. This differs from
// the click for a row with no value yet.
void MasterDetailLists::ToggleDefectBySpace(int row)
{
    if (row < 0 || row >= m_setup.detail->RecordCount())
        return;
    setDefect(row, m_setup.detail->visibleRow(row).text(u"Zavada"_s) == u"0"_s);
}

// True for widgets at any depth inside the viewport, so the line edit within a combo box editor
// counts as well. The type is tested before the cast because a watched object need not be a
// widget.
bool MasterDetailLists::isDetailEditor(QObject *watched) const
{
    const DataGrid *grid = m_setup.detailList.grid;
    return grid && watched->isWidgetType() && grid->viewport()->isAncestorOf(static_cast<QWidget *>(watched));
}

void MasterDetailLists::addByDown()
{
    DataGrid *grid = m_setup.detailList.grid;
    if (m_setup.focusBeforeAdd)
        m_setup.focusBeforeAdd->setFocus();
    grid->finishEditing();
    grid->selectCell(m_setup.detail->currentPosition(), m_setup.firstDetailColumn);
    AddDetail();
}

// Handles Enter, Down and Space for the New button, the grid and its cell editors. False leaves
// the key to its usual receiver. Only the New button is looked at before the test for the grid, as
// it lies outside it.
bool MasterDetailLists::detailKeyDown(QObject *watched, QKeyEvent *event)
{
    DataGrid *grid = m_setup.detailList.grid;
    if (!grid)
        return false;
    if (watched == m_setup.detailList.newButton && isEnter(event) && m_setup.detailList.newButton->isEnabled()) {
        m_setup.detailList.newButton->click();
        return true;
    }
    const bool onGrid = watched == grid;
    if (!onGrid && !isDetailEditor(watched))
        return false;
    if (isEnter(event)) {
        // The editor is closed before moving on, so the typed value is stored in the cell it was
        // typed in.
        grid->finishEditing();
        DetailEnter();
        return true;
    }
    const GridCell cell = grid->currentCell();
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        // A combo box editor moves through its own list with Down.
        const bool lineEditor = qobject_cast<QLineEdit *>(watched) && !qobject_cast<QComboBox *>(watched->parent());
        // With three rows this holds for row 2 only. An empty table has no valid cell, so Down
        // adds nothing there. Without a mayAddByDown callback adding is allowed.
        const bool lastRow = cell.isValid() && cell.row == m_setup.detail->RecordCount() - 1;
        if ((onGrid || lineEditor) && lastRow && (!m_setup.mayAddByDown || m_setup.mayAddByDown())) {
            addByDown();
            return true;
        }
        return false;
    }
    // Space toggles only while no editor is open; in an open editor it has to stay an ordinary
    // character.
    if (event->key() == Qt::Key_Space && onGrid && !grid->cellEditor() && cell.isValid()
        && cell.column == m_defectColumn) {
        ToggleDefectBySpace(cell.row);
        return true;
    }
    return false;
}
