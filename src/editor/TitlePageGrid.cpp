/*
 * Builds small QTableWidget grids whose cells are edited in place, and works out the pixel sizes
 * that let them stand without scroll bars. MakeTitleGrid creates the table with an item in every
 * cell and a TitleGridDelegate. When a cell opens, the delegate asks its optional callbacks, by
 * row and column, which editor to make, fills it from the model and writes its text back on
 * commit. The cell helpers work on the table's items and pass over a cell that has none. The
 * grid's height is fixed, so a later change of rows, row heights or header needs another
 * FitGridHeight.
 */
#include "editor/TitlePageGrid.h"

#include "core/WindowPlacement.h"
#include "core/xwMax.h"
#include "platform/CellComboBox.h"
#include "platform/ClickToEdit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

void WidenDropDownToItems(QComboBox &combo)
{
    // Measured in the list's own font, and only over the items present now, so the items have to
    // be added before this call.
    const QAbstractItemView &view = *combo.view();
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, view.fontMetrics().horizontalAdvance(combo.itemText(i)));
    // The item's margins, the list's frame and its scroll bar beside the text.
    const int margins = 2 * view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 8;
    const int scrollBar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    // With a widest text of 120, a style margin of 2, a frame of 1 and a scroll bar of 17 this
    // gives 120 + (4 + 8) + 2 + 17 = 151.
    int width = widest + margins + 2 * view.frameWidth() + scrollBar;
    // Never wider than the screen it opens on.
    if (const QScreen *screen = combo.screen())
        width = std::min(width, screen->availableGeometry().width());
    combo.view()->setMinimumWidth(width);
}

QColor TitleEditColor()
{
    // A Windows colour value holds blue in its high byte and red in its low one: red 255, green
    // 255, blue 202, a light yellow.
    return FromWindowsColor(0xCAFFFF);
}

namespace {

// The drop-down of a cell. A list opened while the box has no item of its own chooses none,
// though its list, taking the focus, would make its first item current; Enter there closes the
// list and leaves the cell as it is.
class TitleCellComboBox : public QComboBox
{
public:
    explicit TitleCellComboBox(QWidget *parent) : QComboBox(parent)
    {
        // After the box's own filter of its list, so this one sees the list's keys first.
        view()->installEventFilter(this);
    }

    void showPopup() override
    {
        QComboBox::showPopup();
        // Has to follow the base call, because opening the list is what makes an item current. The
        // invalid index is also the mark by which eventFilter knows that nothing was chosen yet.
        if (currentIndex() < 0)
            view()->setCurrentIndex({});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once an arrow key or the mouse has made an item current, the index is valid and Enter
        // takes the normal path, picking that item.
        if (watched == view() && event->type() == QEvent::KeyPress && !view()->currentIndex().isValid()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                hidePopup();
                // The key ends here; neither the box's own filter nor the list gets to handle it.
                return true;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }
};

} // namespace

TitleGridDelegate::TitleGridDelegate(QTableWidget *grid) : CellDelegate(grid), m_grid(grid) { }

QWidget *TitleGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int row = index.row();
    const int column = index.column();
    // A callback that is not set counts as no limit, and below as no pick list, so a bare delegate
    // gives plain line edits.
    const int limit = maxLength ? maxLength(row, column) : 0;
    const QStringList list = items ? items(row, column) : QStringList();
    QWidget *editor = nullptr;
    if (!list.isEmpty()) {
        auto *combo = new TitleCellComboBox(parent);
        combo->setEditable(true);
        KeepTypedText(*combo);
        combo->addItems(list);
        const QVariantList data = itemData ? itemData(row, column) : QVariantList();
        // The shorter of the two lists decides: three data values for five items leave the last
        // two items without data, and surplus values are ignored.
        for (int i = 0; i < qMin(int(data.size()), combo->count()); ++i)
            combo->setItemData(i, data.at(i));
        // The limit holds for typing only (the input limiter's key filter): a picked item is
        // taken whole.
        WidenDropDownToItems(*combo);
        // The activated signal comes from a user's choice only, so the setCurrentIndex call in
        // setEditorData does not run the handler. Row and column are captured by value and keep
        // naming the cell this editor was made for.
        connect(combo, &QComboBox::activated, this, [this, combo, row, column](int at) {
            if (picked)
                picked(row, column, combo->itemText(at), *combo);
        });
        editor = combo;
    } else {
        auto *edit = new QLineEdit(parent);
        if (limit > 0)
            edit->setMaxLength(limit);
        editor = edit;
    }
    // With a limiter set, its result is the editor and the colouring below is skipped. For a
    // drop-down this call is also the one place where the limit is passed on; a line edit already
    // has it as its maximum length.
    if (InputLimiter)
        return InputLimiter->HookGridEditor(*m_grid, editor, row, column, limit);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, TitleEditColor());
    editor->setPalette(palette);
    editor->setAutoFillBackground(true);
    return editor;
}

void TitleGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int at = selectMatchingItem && !text.isEmpty() ? combo->findText(text, Qt::MatchExactly) : -1;
        // The index goes first, since setting it rewrites the edit field (-1 clears it). The
        // cell's text is put in afterwards and so shows even when no item equals it.
        combo->setCurrentIndex(at);
        combo->setEditText(text);
        // Typing over the cell replaces its text, as it does in a cell of plain text.
        combo->lineEdit()->selectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void TitleGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The current text of an editable box is what its edit field holds, so a text changed by the
    // picked handler is stored rather than the item. An editor of another kind stores nothing.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void TitleGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the text to be drawn gets the suffix. The model keeps "3" where the cell shows "3 x",
    // and the editor opens with "3".
    if (displaySuffix)
        option->text += displaySuffix(index.row(), index.column());
}

// The pointer is read at each paint, so the number must outlive the delegate. Changing the number
// repaints nothing by itself; the caller has to update the grid.
TitleChoiceDelegate::TitleChoiceDelegate(QTableWidget *grid, const int *chosen)
    : TitleGridDelegate(grid), m_chosen(chosen)
{
}

void TitleChoiceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    TitleGridDelegate::paint(painter, option, index);
    // Column 0 is ruled out first, which is what lets a chosen value of 0 mean no circle.
    if (index.column() == 0 || index.column() != *m_chosen)
        return;
    // The view paints its other cells with the same painter, so pen and smoothing must be put
    // back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawEllipse(QRectF(option.rect).adjusted(2, 2, -2, -2));
    painter->restore();
}

QTableWidget *MakeTitleGrid(const QString &name, int rows, int columns, QWidget *parent, const QStringList &headers)
{
    auto *grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(name);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setMinimumSectionSize(16);
    grid->horizontalHeader()->setVisible(!headers.isEmpty());
    if (!headers.isEmpty())
        grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    OpenEditorAtOnceOnClick(*grid);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setItemDelegate(new TitleGridDelegate(grid));
    // CellText, SetCellText and the flag helpers reach a cell through its item, so each cell gets
    // one here, even though it is empty.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            grid->setItem(row, column, new QTableWidgetItem(QString()));
    }
    // Comes last because the height depends on the header's visibility and the row size set above.
    FitGridHeight(grid);
    return grid;
}

QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget *grid, int row, int column, const QString &text)
{
    // Setting the text through the item raises the table's change signals as a user's edit does,
    // so a handler that calls this must guard against running itself again.
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
}

void SetCellEditable(QTableWidget *grid, int row, int column, bool editable)
{
    // Only the editable flag changes. A cell made fixed by SetCellFixed would become editable this
    // way, yet stay unselectable.
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

void SetColumnEditable(QTableWidget *grid, int column, bool editable)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        SetCellEditable(grid, row, column, editable);
}

void SetCellFixed(QTableWidget *grid, int row, int column)
{
    // Replaces the whole set of flags; enabled stays, so the cell is not drawn greyed.
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setFlags(Qt::ItemIsEnabled);
}

void CommitGridEditor(QTableWidget *grid)
{
    // The open in-place editor of the current cell, if any (these grids hold no cell widgets).
    QWidget *editor = grid->indexWidget(grid->currentIndex());
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = grid->itemDelegate();
    // Commit before close: the view answers the first signal by calling setModelData, which needs
    // the editor that the second one disposes of.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int FirstRowTop(const QTableWidget *grid)
{
    // Not isVisible(): before the window shows, no header is visible, and the grid would lack the
    // room of its last row.
    const QHeaderView *header = grid->horizontalHeader();
    return grid->frameWidth() + (header->isHidden() ? 0 : header->sizeHint().height());
}

void FitGridHeight(QTableWidget *grid)
{
    // The frame counts at top and bottom: five rows of 18 with a frame of 1 and no header give 1 +
    // 1 + 90 = 92.
    int height = FirstRowTop(grid) + grid->frameWidth();
    for (int row = 0; row < grid->rowCount(); ++row)
        height += grid->rowHeight(row);
    grid->setFixedHeight(height);
}

int CellWidthFor(const QFont &font, const QString &text)
{
    // Room for the cell's margins and the grid line on either side.
    constexpr int CellPadding = 8;
    return QFontMetrics(font).horizontalAdvance(text) + CellPadding;
}

void FitColumnToTexts(QTableWidget *grid, int column, const QStringList &alsoFit, int minimum)
{
    // Empty texts are skipped without even their padding, so a column of blanks gets just the
    // minimum. With a minimum of 60 and texts needing 48 and 75 the column becomes 75.
    int width = minimum;
    const auto fit = [&](const QFont &font, const QString &text) {
        if (!text.isEmpty())
            width = std::max(width, CellWidthFor(font, text));
    };
    for (int row = 0; row < grid->rowCount(); ++row)
        if (const QTableWidgetItem *item = grid->item(row, column))
            fit(item->font(), item->text());
    if (const QTableWidgetItem *header = grid->horizontalHeaderItem(column))
        fit(grid->horizontalHeader()->font(), header->text());
    for (const QString &text : alsoFit)
        fit(grid->font(), text);
    grid->setColumnWidth(column, width);
}

int DropDownWidthFor(const QWidget &control, bool editable, const QStringList &texts)
{
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, control.fontMetrics().horizontalAdvance(text));
    // What the style keeps for the frame and the arrow, measured on a box of any width.
    QStyleOptionComboBox option;
    option.initFrom(&control);
    option.editable = editable;
    option.frame = true;
    constexpr int Probe = 200;
    option.rect = QRect(0, 0, Probe, control.sizeHint().height());
    const QRect field
        = control.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &control);
    // The field keeps two pixels either side of its text.
    constexpr int TextMargins = 4;
    // The probe width less its field is the style's share. A field of 176 leaves 200 - 176 = 24,
    // and with a widest text of 90 the box needs 24 + 90 + 4 = 118.
    return Probe - field.width() + widest + TextMargins;
}
