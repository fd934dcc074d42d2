#pragma once

#include "core/xwLabel.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class PositionLabel;

class QKeyEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

// The controls of one list of a table page: its grid and the buttons that act on its rows.
struct RowListControls
{
    DataGrid *grid = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *copyButton = nullptr; // may be hidden; the copy icon column copies as well
    std::array<QPushButton *, 4> arrows {}; // move first, up, down, last (tags 1 to 4)
};

// Component names and captions of a list's add, delete and copy buttons.
struct RowButtonNames
{
    QString newName, newCaption;
    QString deleteName, deleteCaption;
    QString copyName, copyCaption;
};

// The master side of a table page, 190 pixels wide: a caption, the list of the rows' names (a
// column of copy icons beside them, shown or not), the position "n/m" with the four move arrows
// (NxButton7, NxButton8, NxButton10, NxButton11), and the add, delete and copy buttons. A page
// may add more under them into `layout`.
struct MasterListPanel
{
    QWidget *panel = nullptr;
    QVBoxLayout *layout = nullptr;
    RowListControls list;
    PositionLabel *position = nullptr;
};
// With a shortcut field the list shows the rows' shortcut letters before their names.
MasterListPanel BuildMasterList(QWidget *parent, const QString &caption, const QString &gridName, ClientDataSet *table,
    const QString &nameField, const QString &nameCaption, bool copyIconsShown, const RowButtonNames &names,
    const QString &shortcutField = {});

// The add, delete and copy buttons under a detail grid and its four move arrows (NxButton4,
// NxButton1, NxButton3, NxButton6), into `list`; the row that holds them.
QHBoxLayout *BuildDetailButtons(RowListControls &list, const RowButtonNames &names, QWidget *parent);

// An in-place editor of a table page's grid: the edit colour, and a list that may open long.
void PrepareCellEditor(QWidget &editor);
// Lets a grid's column captions wrap onto a second line where a column is narrower than its
// caption, the header high enough for two lines: the columns then fit the grid beside each other.
void WrapHeaderCaptions(QTableView &grid);
// Makes a grid's columns fit its width side by side, whether its scroll bar shows or not: the
// stretch column takes what the others leave, the narrow check and copy columns keep their
// widths, and the captions wrap (WrapHeaderCaptions). For a grid bound to its table.
void FitColumnsToGrid(DataGrid &grid, int stretchColumn);
// Opens the editor of a combo cell and drops its list down, the keys typed then going into the
// cell (DataGrid::dropDownCell); nothing for another cell.
void DropDownCell(DataGrid &grid, int row, int column);
// The list of the grid's open combo editor is dropped down.
bool CellListDroppedDown(const DataGrid &grid);

class MasterDetailLists;
// The keys of an appliance category column while its cell is selected and not being edited: S,
// T, M, J and the space bar write "světelná", "tepelná", "motorová", "jiná" or nothing into the
// row and move on as Enter does; any other letter or a number-pad key opens the list on its empty
// item. True when the key was taken.
bool CategoryCellKeyDown(DataGrid &grid, int categoryColumn, MasterDetailLists &lists, QKeyEvent *event);

// The colours of the pages' link labels: blue under the mouse, a lighter blue otherwise.
inline const QColor LinkEnterColor(0, 0, 255);
inline const QColor LinkLeaveColor(74, 124, 255);
// A link label (TxwLabel) in the pages' link colours with a hand cursor. The window reacts to its
// clicks.
TxwLabel *LinkLabel(const QString &name, const QString &text, QWidget *parent);

// The pattern every table page shares (switchboards and circuits, rooms and appliances, objects
// and electrodes, the preset appliance tables): a master list with its position "n/m" and the
// edits of its current row, a detail grid of that row's rows, add, delete and copy buttons and
// four move arrows under each. It puts a first row into an empty master, adds a row on a click
// below the last one, walks the detail grid's cells with Enter, adds a row with Down on the last
// one, and toggles the defect column on a click and on the space bar.
//
// New rows get a new Sort key, TlacitkoCopy 0 and a cleared defect mark (Zavada) where the table
// has them, then the page's own values. Deletes ask nothing. The window passes its keys to
// detailKeyDown before its controls see them.
class MasterDetailLists : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        ClientDataSet *master = nullptr;
        ClientDataSet *detail = nullptr; // filtered on the master's current row by its owner
        QString linkField; // the master's key field and the detail's link to it
        RowListControls masterList;
        RowListControls detailList;
        PositionLabel *position = nullptr; // the master's "n/m"
        QLineEdit *masterName = nullptr; // takes the focus after a master row is added
        // Takes the focus before a click below the rows or Down on the last row adds a row, so
        // that a cell still being edited is written first ("Další >").
        QWidget *focusBeforeAdd = nullptr;
        QString noMasterWarning; // a detail row needs a master row
        // The page's values of a new row, set after the shared ones and before the row is posted.
        // A new master row sees the row that was current before it (if any).
        std::function<void(ClientDataSet &master, const std::optional<RowView> &previous)> fillNewMaster;
        std::function<void(ClientDataSet &detail)> fillNewDetail;
        // Detail grid columns: the first data column (selected in a new row and on the next row
        // by Enter) and the last data column (the current one when it depends on a view).
        int firstDetailColumn = 0;
        std::function<int()> lastDetailColumn;
        // After a detail row was added and its first cell selected.
        std::function<void()> afterDetailAdded;
        // After Enter moved the detail grid to a cell (the page opens a list there).
        std::function<void(const GridCell &cell)> detailCellEntered;
        // Down on the last detail row adds a row unless this says no (a list of the page is open).
        std::function<bool()> mayAddByDown;
    };

    MasterDetailLists(Setup setup, QObject *parent);
    // What is still being edited goes into the tables: the window goes, the tables stay.
    ~MasterDetailLists() override;

    const Setup &setup() const { return m_setup; }

    // ---- Master rows ----
    void AddMaster();
    // The master row with its detail rows, then EnsureFirstMaster.
    void DeleteMaster();
    void CopyMaster(bool toEnd);
    void MoveMaster(int tag);
    // An empty master gets a first row; an empty name edit takes the focus.
    void EnsureFirstMaster();

    // ---- Detail rows ----
    // Without a master row one is added and the warning shown instead.
    void AddDetail();
    void DeleteDetail();
    void CopyDetail(bool toEnd);
    void MoveDetail(int tag);

    // Enter in the detail grid: the next data cell to the right, after the last one the first of
    // the next row, after the last one of the last row the add button.
    void DetailEnter();
    // The defect column: a click sets "1" unless the cell holds "1"; the space bar sets "1" when
    // it holds "0", else "0".
    void ToggleDefectByClick(int row);
    void ToggleDefectBySpace(int row);

    // Posts the rows being edited and writes the open cell editor.
    void postEdits();

    // A key on a control of the window, before the control sees it: Enter, Down on the last row
    // and the space bar in the defect column of the detail grid, Enter on its focused add button.
    bool detailKeyDown(QObject *watched, QKeyEvent *event);

    // The detail grid column of the defect flag and of the copy icon; -1 for none.
    int defectColumn() const { return m_defectColumn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectList(const RowListControls &list, bool master);
    void listReleased(const RowListControls &list, bool master, QMouseEvent *event);
    void setNewRowDefaults(ClientDataSet &table);
    void setDefect(int row, bool on);
    bool isDetailEditor(QObject *watched) const;
    bool masterHasRow() const;
    void addByDown();

    Setup m_setup;
    int m_defectColumn = -1;
    int m_pressRowMaster = 0;
    int m_pressRowDetail = 0;
};
