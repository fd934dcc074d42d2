/*
 * Finds grid columns, fits a combo box's drop-down list to the room on the screen and paints one
 * kind of cell. The lookups go through the columns by rising index and stop at the first match.
 * Both fitting functions turn a screen rectangle into a row count through RowsBelow, which feeds
 * the measured row height and frame to ComboRowsThatFit. FitComboDropDown acts on changes between
 * closed and open, and remembers the last state it saw in a property of the box itself, so it
 * needs repeated calls.
 */
#include "core/GridHelpers.h"

#include "platform/ColumnFitHints.h"
#include "platform/DataGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

// ---- Columns ------------------------------------------------------------------------------------

int GridColumnByCaption(const QTableView &grid, const QString &caption)
{
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
            return c;
    return -1;
}

int GridColumnByCaption(const DataGrid &grid, const QString &caption)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).caption == caption)
            return c;
    return -1;
}

int DBGridColumnByField(const DataGrid &grid, const QString &fieldName)
{
    // An empty name would otherwise match the first column whose own field name is empty.
    if (fieldName.isEmpty())
        return -1;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// ---- Fit hints ----------------------------------------------------------------------------------

bool DisableColumnFitHint(DataGrid &grid, const QString &fieldName)
{
    const int column = DBGridColumnByField(grid, fieldName);
    if (column < 0)
        return false;
    ColumnFitHints::of(grid).setColumnEnabled(column, false);
    return true;
}

// ---- Drop-down lists ----------------------------------------------------------------------------

namespace {

// Lists grown after the first fit may show this many rows.
constexpr int UnfittedDropDownRows = 100;

bool IsDroppedDown(const QComboBox &box)
{
    return box.view() && box.view()->isVisible();
}

// The first pixel row below the box, on the screen.
int BoxBottomOnScreen(const QComboBox &box)
{
    return box.mapToGlobal(QPoint(0, box.height())).y();
}

int RowsBelow(const QComboBox &box, const QRect &area)
{
    // y + height is the first row past the area, while QRect::bottom() would be one less.
    return ComboRowsThatFit(
        area.y() + area.height(), BoxBottomOnScreen(box), ComboItemHeight(box), ComboListFrame(box));
}

QRect ScreenOf(const QComboBox &box, bool workArea)
{
    const QScreen *screen = box.screen();
    if (!screen)
        return {};
    return workArea ? screen->availableGeometry() : screen->geometry();
}

} // namespace

int ComboRowsThatFit(int bottomEdge, int boxBottom, int itemHeight, int listFrame)
{
    if (itemHeight <= 0)
        return 2;
    // With the edge at 1080, the box ending at 980, a frame of 2 and rows of 20, 98 / 20 gives 4
    // rows. A box ending at 1050 leaves 28 / 20 = 1, which is raised to 2.
    return std::max(2, (bottomEdge - boxBottom - listFrame) / itemHeight);
}

int ComboItemHeight(const QComboBox &box)
{
    // The first row stands for the others. An empty list, or a hint that is not positive, falls
    // back to the font height.
    const int row = box.count() > 0 && box.view() ? box.view()->sizeHintForRow(0) : 0;
    return row > 0 ? row : box.fontMetrics().height();
}

int ComboListFrame(const QComboBox &box)
{
    // The list lies in a frame of the box's own (a QFrame holding the view), above and below it.
    const QAbstractItemView *view = box.view();
    const auto *container = view ? qobject_cast<const QFrame *>(view->parentWidget()) : nullptr;
    return (container ? 2 * container->frameWidth() : 0) + (view ? 2 * view->frameWidth() : 0);
}

void FitComboDropDown(QComboBox &box)
{
    const bool open = IsDroppedDown(box);
    const int tag = box.property(ComboTagProperty).toInt();
    // A box that never had the property reads as 0, that is closed. Tag is set before the list is
    // reopened, so later calls that find it open leave it alone.
    if (open && tag == 0) {
        box.setProperty(ComboTagProperty, 1);
        const int rows = RowsBelow(box, ScreenOf(box, false));
        // The list is only ever shortened here: with 12 items and room for 15 rows nothing is
        // changed and the list does not flicker.
        if (rows < std::min(box.maxVisibleItems(), box.count())) {
            box.setMaxVisibleItems(rows);
            // The list takes its length only when it opens.
            box.hidePopup();
            box.showPopup();
        }
    } else if (!open && tag == 1) {
        box.setProperty(ComboTagProperty, 0);
        // Without this the shortened count would also limit the next opening, even if the box had
        // moved to where more rows fit.
        box.setMaxVisibleItems(UnfittedDropDownRows);
    }
}

void FitComboDropDownToWorkArea(QComboBox &box)
{
    const int rows = RowsBelow(box, ScreenOf(box, true));
    // A list of no rows would stay unusable when items come later.
    box.setMaxVisibleItems(std::max(1, std::min(box.count(), rows)));
}

int CaptionColumnWidth(const QTableView &grid, const QString &caption)
{
    const QHeaderView *header = grid.horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    return header->fontMetrics().horizontalAdvance(caption) + 4 * margin + mark;
}

void DrawInspectionKindCell(QPainter &painter, const QStyleOptionViewItem &option, int typTessora, bool active)
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter.fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const bool strong = typTessora == 2 && active;
    painter.setPen(strong ? QColor(Qt::blue) : QColor(200, 200, 255));
    // Kind 2 takes the letter at index 1, "v". A number outside 1 to 3 gets the background and the
    // frame but no letter, and mid() never sees a negative position.
    if (typTessora >= 1 && typTessora <= 3)
        painter.drawText(option.rect, Qt::AlignCenter, QStringLiteral("pvm").mid(typTessora - 1, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence -3
    // against 2: in a cell 20 pixels wide the frame runs from 2 to 17, leaving two free on either
    // side.
    painter.drawRect(option.rect.adjusted(2, 2, -3, -3));
}
