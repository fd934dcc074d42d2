#pragma once

#include <QString>

class DataGrid;
class QComboBox;
class QPainter;
class QStyleOptionViewItem;
class QTableView;
class QWidget;

// Helpers for grid columns and drop-down lists shared by the windows: finding a column by its
// caption or field, the hint that shows the whole text of a cell too narrow for it, and drop-down
// lists that open only as far down as the screen reaches.

// ---- Columns ------------------------------------------------------------------------------------

// The index of the first column whose header caption equals the text (letter case counts); -1
// when none. A DataGrid is searched by its columns, so it answers before it is bound to a table.
int GridColumnByCaption(const QTableView &grid, const QString &caption);
int GridColumnByCaption(const DataGrid &grid, const QString &caption);

// The index of the first column bound to the field (field names ignore letter case, as the
// tables do); -1 when none or for an empty name.
int DBGridColumnByField(const DataGrid &grid, const QString &fieldName);

// The width a column needs for its header caption, from the header's font: the text, the
// header's margins and room for the sort mark.
int CaptionColumnWidth(const QTableView &grid, const QString &caption);

// ---- Cells ----------------------------------------------------------------------------------------

// The cell of a job's kind of inspection (TypTessora 1, 2, 3) in the job lists: the letter "p",
// "v" or "m" centred in a frame inset by 2 pixels, blue for an initial inspection of an active job
// and pale blue otherwise, on the selection colour when the cell is selected.
void DrawInspectionKindCell(QPainter &painter, const QStyleOptionViewItem &option, int typTessora, bool active);

// ---- Fit hints ----------------------------------------------------------------------------------

// Switches the fit hint off for the column bound to the field, the other columns keeping theirs.
// True when the grid has such a column; otherwise nothing changes.
bool DisableColumnFitHint(DataGrid &grid, const QString &fieldName);

// ---- Drop-down lists ----------------------------------------------------------------------------

// How many rows of `itemHeight` pixels a list opened right below a box shows before `bottomEdge`
// (the first pixel row past the screen area), the list's frame taking `listFrame` pixels of the
// height: (bottomEdge - boxBottom - listFrame) div itemHeight, at least 2. `boxBottom` is the
// first pixel row below the box, in screen coordinates like `bottomEdge`. The rows are counted
// from the box's real bottom rather than from one row's height below its top: a Qt box is taller
// than a row, and a list one row too long would be opened above the box instead. An item height
// of 0 or less gives 2.
int ComboRowsThatFit(int bottomEdge, int boxBottom, int itemHeight, int listFrame = 0);

// The height of one row of the box's list, and the pixels its frame adds to the list's height.
int ComboItemHeight(const QComboBox &box);
int ComboListFrame(const QComboBox &box);

// The name of the box's state property used by FitComboDropDown (0 closed, 1 opened and fitted).
inline constexpr char ComboTagProperty[] = "Tag";

// Called repeatedly (a 1 ms timer of the window) while the box may open: the first time its list
// is found open, the box's Tag becomes 1 and the list is shortened to the rows that fit between
// the box and the bottom of the box's screen, closing and opening it again so the new length
// shows. The first time it is found closed again, Tag returns to 0 and the list may show up to
// 100 rows the next time it opens. The row count (QComboBox::maxVisibleItems) rules editable
// boxes; a plain list box of a style that opens it as a popup over the box (Fusion) ignores it,
// and Qt keeps such a popup on the screen itself.
void FitComboDropDown(QComboBox &box);

// Before the list opens: as many rows as fit between the box and the bottom of its screen's work
// area (QScreen::availableGeometry), but no more than the box has items, and at least one.
void FitComboDropDownToWorkArea(QComboBox &box);
