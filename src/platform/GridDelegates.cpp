/*
 * Shows a dataset in a grid and lets its cells be edited, with the kind of each grid column
 * deciding how. The model turns field values into texts, check states, pictures and fractions,
 * each under its own role, and the delegate reads those roles back to paint. A typed edit goes
 * from createEditor and setEditorData through refusalOf to setModelData, which hands it to the
 * grid as a pending edit, while a check writes straight to the model. Both classes look columns up
 * in the grid by position, so the model's column list must keep the grid's order.
 */
#include "platform/GridDelegates.h"

#include "platform/CellComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/EntryRefusals.h"
#include "platform/Numbers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;
using Kind = DataGridColumn::Kind;

namespace {

// Tells SameCheckValue when a comparison by number is out of place: one text operand is enough to
// compare both as texts.
bool isTextValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// Fills in whichever half of the alignment the column leaves open, each on its own. A Number
// column that sets just AlignTop becomes right and top; one that sets nothing becomes right and
// vertically centred.
Qt::Alignment alignmentOf(const DataGridColumn &column)
{
    Qt::Alignment alignment = column.alignment;
    if (!(alignment & Qt::AlignHorizontal_Mask)) {
        switch (column.kind) {
        case Kind::Number:
        case Kind::Increment:
            alignment |= Qt::AlignRight;
            break;
        case Kind::Check:
        case Kind::Image:
        case Kind::CopyIcon:
        case Kind::Icon:
            alignment |= Qt::AlignHCenter;
            break;
        default:
            alignment |= Qt::AlignLeft;
            break;
        }
    }
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

// The kinds that flags() marks as editable. createEditor builds an editor for these same four, so
// a kind added here needs a case there, or the view would be told the cell is editable and get no
// editor.
bool takesTypedInput(Kind kind)
{
    return kind == Kind::Text || kind == Kind::Number || kind == Kind::Date || kind == Kind::Combo;
}

// A rectangle of `size` placed in `area` by the alignment.
QRect alignedRect(const QSize &size, const QRect &area, Qt::Alignment alignment)
{
    // The size is cut to the area first, so a picture larger than its cell stays inside it. The
    // fixed left-to-right direction keeps AlignLeft on the left in a mirrored layout too.
    return QStyle::alignedRect(Qt::LeftToRight, alignment, size.boundedTo(area.size()), area);
}

// The picture of a copy column without one of its own: a sheet with a second one behind it.
void paintCopySymbol(QPainter *painter, const QRect &cell, const QColor &color, Qt::Alignment alignment)
{
    const QRect area = alignedRect(QSize(12, 13), cell, alignment);
    const QPoint o = area.topLeft();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(color);
    painter->setBrush(Qt::NoBrush);
    // An open outline that stops short of the front sheet. With no brush set the front sheet is
    // transparent, so a closed outline would show through it.
    const QPoint back[] = { o + QPoint(3, 8), o + QPoint(0, 8), o, o + QPoint(7, 0), o + QPoint(7, 3) };
    painter->drawPolyline(back, 5);
    painter->drawRect(QRect(o + QPoint(4, 4), QSize(8, 9)));
    painter->restore();
}

} // namespace

bool SameCheckValue(const QVariant &value, const QVariant &checkedValue)
{
    // Tested before any conversion: a null converts to 0 or an empty text and would otherwise
    // equal a checked value of 0 or "".
    if (value.isNull() || !value.isValid())
        return false;
    // Two values that are not text are compared as doubles, so true equals 1. If either is text,
    // or a conversion fails, the texts decide: "1" still matches 1, but "1.0" does not.
    if (!isTextValue(value) && !isTextValue(checkedValue)) {
        bool okValue = false;
        bool okChecked = false;
        const double a = value.toDouble(&okValue);
        const double b = checkedValue.toDouble(&okChecked);
        if (okValue && okChecked)
            return a == b;
    }
    return value.toString().compare(checkedValue.toString(), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------
// DataGridModel

DataGridModel::DataGridModel(ClientDataSet *dataSet, DataGrid *grid) : DataSetModel(dataSet, grid), m_grid(grid)
{
    // Loading a table file can give a table its fields only now; the columns then find them.
    connect(dataSet, &ClientDataSet::rowsReset, this, &DataGridModel::checkFieldsAfterReset);
    updateColumns();
}

// Gives one entry for each grid column, empty where no field stands behind it. The empty entries
// keep model and grid positions equal; dropping them would shift all later columns onto wrong
// fields.
QStringList DataGridModel::boundFieldNames() const
{
    QStringList names;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const DataGridColumn &column = m_grid->column(c);
        const bool bound = column.kind != Kind::Increment && column.kind != Kind::Virtual
            && dataSet()->fieldIndex(column.fieldName) >= 0;
        names.append(bound ? column.fieldName : QString());
    }
    return names;
}

void DataGridModel::updateColumns()
{
    if (!dataSet())
        return;
    // Each column is checked once, when it first meets the table.
    for (; m_checkedColumns < m_grid->columnCount(); ++m_checkedColumns) {
        const DataGridColumn &column = m_grid->column(m_checkedColumns);
        // A table without fields gives no warning, since it may get them only when its file is
        // loaded and until then each name would look missing.
        if (!column.fieldName.isEmpty() && dataSet()->fieldCount() > 0 && dataSet()->fieldIndex(column.fieldName) < 0)
            qWarning("DataGrid %s: the table has no field %s", qPrintable(m_grid->objectName()),
                qPrintable(column.fieldName));
    }
    setColumns(boundFieldNames());
}

// Runs after each reset of the rows, so it compares the current bindings with the wanted ones and
// sets the columns again only when one differs. An ordinary reset therefore leaves the columns
// alone.
void DataGridModel::checkFieldsAfterReset()
{
    const QStringList names = boundFieldNames();
    for (int c = 0; c < names.size(); ++c) {
        // -1 stands for a column without a field, the value that a bound column's field index
        // can't have.
        const int wanted = names[c].isEmpty() ? -1 : dataSet()->fieldIndex(names[c]);
        if (fieldOfColumn(c) != wanted) {
            setColumns(names);
            return;
        }
    }
}

// Returns null for an invalid index or a column past the grid's last one. data() and flags() then
// fall back to the base model, and setData() refuses the write.
const DataGridColumn *DataGridModel::columnOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_grid->columnCount())
        return nullptr;
    return &m_grid->column(index.column());
}

QVariant DataGridModel::displayText(const DataGridColumn &column, const QModelIndex &index) const
{
    switch (column.kind) {
    case Kind::Text:
    case Kind::Combo:
        // A column with partOf shows one piece of the field's text. EditTextRole applies the same
        // function, so the editor opens with what the cell shows.
        if (column.partOf)
            return column.partOf(DataSetModel::data(index, FieldTextRole).toString());
        return DataSetModel::data(index, FieldTextRole);
    case Kind::Number:
    case Kind::Date: {
        const QVariant value = DataSetModel::data(index, Qt::EditRole);
        if (value.isNull() || column.mask.isEmpty())
            return DataSetModel::data(index, FieldTextRole);
        return column.kind == Kind::Number ? FormatFloat(column.mask, value.toDouble())
                                           : FormatDateTime(column.mask, value.toDouble());
    }
    case Kind::Increment:
        // Numbered by the row's present position, from 1, and stored nowhere, so the number
        // belongs to the place and not to the record.
        return QString::number(index.row() + 1);
    case Kind::Icon:
    case Kind::CopyIcon:
        // The letter is given only when the column has no picture function. With one, a missing
        // picture leaves the text empty, and paintPicture goes on to its last choice.
        return column.imageProvider || column.iconText.isEmpty() ? QVariant() : QVariant(column.iconText);
    case Kind::Check:
    case Kind::Image:
    case Kind::Progress:
    case Kind::Virtual:
        // These kinds have no text; the delegate paints checks, pictures and progress from
        // CheckStateRole, DecorationRole and ProgressRole.
        return {};
    }
    return {};
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    const DataGridColumn *column = columnOf(index);
    if (!column || index.row() >= rowCount())
        return DataSetModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(*column, index);
    // The text an editor starts from. setModelData compares the typed text with it, so it carries
    // no mask: a masked text would differ from the editor's content and count as a change.
    case DataGrid::EditTextRole: {
        const QString text = DataSetModel::data(index, FieldTextRole).toString();
        return column->partOf ? column->partOf(text) : text;
    }
    case Qt::TextAlignmentRole:
        return int(alignmentOf(*column).toInt());
    case Qt::CheckStateRole:
        if (column->kind != Kind::Check)
            return {};
        return int(SameCheckValue(DataSetModel::data(index, Qt::EditRole), column->checkedValue) ? Qt::Checked
                                                                                                 : Qt::Unchecked);
    case Qt::DecorationRole:
        if ((column->kind == Kind::Image || column->kind == Kind::Icon || column->kind == Kind::CopyIcon)
            && column->imageProvider)
            return column->imageProvider(DataSetModel::data(index, Qt::EditRole));
        return {};
    case DataGrid::ProgressRole: {
        if (column->kind != Kind::Progress)
            return {};
        const double value = DataSetModel::data(index, Qt::EditRole).toDouble();
        // Kept between 0 and 1 so the bar can't leave its frame: with a maximum of 120, a value of
        // 30 gives 0.25 and 150 gives 1. A maximum of zero or less gives an empty bar and avoids
        // the division.
        return column->progressMax > 0 ? std::clamp(value / column->progressMax, 0.0, 1.0) : 0.0;
    }
    default:
        return DataSetModel::data(index, role);
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_grid->columnCount()) {
        if (role == Qt::DisplayRole)
            return m_grid->column(section).caption;
        // Other roles of a grid column's header are answered with nothing instead of being passed
        // to the base model.
        return {};
    }
    return DataSetModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    const DataGridColumn *column = columnOf(index);
    if (!column)
        return DataSetModel::flags(index);
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A column marked editable still needs a field to write to. Typed kinds become editable and
    // checks become user-checkable, which keeps the view from opening an editor on a check; the
    // remaining kinds stay read-only.
    if (column->editable && fieldOfColumn(index.column()) >= 0) {
        if (takesTypedInput(column->kind))
            result |= Qt::ItemIsEditable;
        else if (column->kind == Kind::Check)
            result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const DataGridColumn *column = columnOf(index);
    if (!column)
        return false;
    // The flags are asked here as well, so a write from code obeys the same rules as one from the
    // view.
    const Qt::ItemFlags itemFlags = flags(index);
    if (role == Qt::CheckStateRole && (itemFlags & Qt::ItemIsUserCheckable)) {
        const bool checked = value.toInt() == Qt::Checked;
        // The field receives the column's own value for the state, not Qt's check constant. Any
        // state but Checked counts as unchecked.
        return DataSetModel::setData(index, checked ? column->checkedValue : column->uncheckedValue, Qt::EditRole);
    }
    if (role == Qt::EditRole && (itemFlags & Qt::ItemIsEditable)) {
        // The typed text is just a piece of the field, so withPart puts it into the whole stored
        // text first. Writing the piece alone would lose the rest.
        if (column->withPart)
            return DataSetModel::setData(index,
                column->withPart(DataSetModel::data(index, FieldTextRole).toString(), value.toString()), Qt::EditRole);
        return DataSetModel::setData(index, value, Qt::EditRole);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// DataGridDelegate

DataGridDelegate::DataGridDelegate(DataGrid *grid) : CellDelegate(grid), m_grid(grid) { }

// Lets the grid's callback change colours and font for one cell. It starts from the colours the
// cell would have anyway, so a callback that touches nothing changes nothing, and the results go
// back to the places that painting reads.
void DataGridDelegate::applyFormatting(QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_grid->cellFormatting)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Active
                                                                               : QPalette::Inactive;
    QColor text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // A selected cell starts from the highlight, otherwise from a background brush already set for
    // the cell, and last from the palette's base colour.
    QColor background = selected                        ? option.palette.color(group, QPalette::Highlight)
        : option.backgroundBrush.style() != Qt::NoBrush ? option.backgroundBrush.color()
                                                        : option.palette.color(group, QPalette::Base);
    QFont font = option.font;
    m_grid->cellFormatting(index.row(), index.column(), text, background, font);
    // A selected cell is drawn from the highlight roles, so a result written to Text or to the
    // background brush would not show there.
    if (selected) {
        option.palette.setColor(QPalette::HighlightedText, text);
        option.palette.setColor(QPalette::Highlight, background);
    } else {
        option.palette.setColor(QPalette::Text, text);
        option.backgroundBrush = background;
    }
    option.font = font;
    // The option carries its metrics apart from the font; left as they were, text would be
    // measured with the old font.
    option.fontMetrics = QFontMetrics(font);
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The order matters: initStyleOption fills the copy from the model, formatting then overrides
    // it, and customDrawCell gets the finished option. If it reports the cell as handled, nothing
    // more is painted.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    applyFormatting(opt, index);
    if (m_grid->customDrawCell) {
        bool handled = false;
        m_grid->customDrawCell(*painter, opt, index.row(), index.column(), handled);
        if (handled)
            return;
    }
    const Kind kind = index.column() < m_grid->columnCount() ? m_grid->column(index.column()).kind : Kind::Text;
    switch (kind) {
    case Kind::Check:
        paintCheck(painter, opt, index);
        break;
    case Kind::Image:
    case Kind::Icon:
    case Kind::CopyIcon:
        paintPicture(painter, opt, index);
        break;
    case Kind::Progress:
        paintProgress(painter, opt, index);
        break;
    case Kind::Virtual:
        paintBackground(painter, opt);
        break;
    default: {
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        if (kind == Kind::Number) {
            // The font is chosen for this text in this column, after formatting, so it builds on
            // the callback's font. The metrics follow it again.
            opt.font = m_grid->cellTextFont(index.column(), opt.font, opt.text);
            opt.fontMetrics = QFontMetrics(opt.font);
        }
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
    }
}

// The cell's background, selection and focus frame, without its own content.
void DataGridDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option) const
{
    // Works on a copy with text, icon and check removed, so the style draws the surroundings and
    // the caller can put its own content on top.
    QStyleOptionViewItem empty = option;
    empty.text.clear();
    empty.icon = QIcon();
    empty.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration
        | QStyleOptionViewItem::HasCheckIndicator);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &empty, painter, option.widget);
}

void DataGridDelegate::paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintBackground(painter, option);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionViewItem check = option;
    // Just the size of the box comes from the style; its place follows the column's alignment.
    const QSize size = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, option.widget).size();
    check.rect = alignedRect(size, option.rect, option.displayAlignment);
    // paintBackground has already drawn the focus frame around the cell, so the box must not draw
    // a second one.
    check.state &= ~QStyle::State_HasFocus;
    // The copied option may carry a check state already. All three flags are cleared so that
    // exactly one of On and Off is set.
    check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
}

// Tries three things in turn and stops at the first that applies: the picture of the column's
// function, its letter, and for a copy column the drawn symbol. Other columns with neither keep a
// bare background.
void DataGridDelegate::paintPicture(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintBackground(painter, option);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!picture.isNull()) {
        // Measured in logical pixels, so a picture of 32 pixels with a device ratio of 2 takes 16
        // in the cell.
        const QSize size = picture.deviceIndependentSize().toSize();
        // Shrinks a picture to fit but does not enlarge it. A 40 by 20 picture in a cell of 30 by
        // 20 is bounded to 30 by 20, then scaled in proportion to 30 by 15.
        const QRect target = alignedRect(
            size.scaled(size.boundedTo(option.rect.size()), Qt::KeepAspectRatio), option.rect, option.displayAlignment);
        painter->drawPixmap(target, picture);
        return;
    }
    const QString letter = index.data(Qt::DisplayRole).toString();
    if (!letter.isEmpty()) {
        painter->save();
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(option.rect, int(option.displayAlignment.toInt()), letter);
        painter->restore();
        return;
    }
    if (index.column() < m_grid->columnCount() && m_grid->column(index.column()).kind == Kind::CopyIcon)
        paintCopySymbol(painter, option.rect, color, option.displayAlignment);
}

void DataGridDelegate::paintProgress(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintBackground(painter, option);
    // The right and bottom give up one pixel more because drawRect with a thin pen paints one past
    // the rectangle's size. A cell 104 wide gives a frame of 99, drawn over 100 pixels, with 2
    // free on each side.
    const QRect frame = option.rect.adjusted(2, 2, -3, -3);
    if (frame.width() < 2 || frame.height() < 2)
        return;
    const double fraction = index.data(DataGrid::ProgressRole).toDouble();
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(QColor(128, 128, 128));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    // The room inside the outline is one less than the frame's width: a frame of 99 has 98 pixels
    // to fill, and a fraction of 0.5 fills 49.
    const int filled = int(std::lround((frame.width() - 1) * fraction));
    // On a selected row the highlight colour is the background itself, so the bar takes the colour
    // of highlighted text to stay visible.
    if (filled > 0)
        painter->fillRect(frame.left() + 1, frame.top() + 1, filled, frame.height() - 1,
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
    painter->restore();
}

// The single source for both filling an editor and detecting a change. A model that does not
// answer EditTextRole falls back to the field's full text.
QString DataGridDelegate::editText(const QModelIndex &index) const
{
    const QVariant part = index.data(DataGrid::EditTextRole);
    return part.isValid() ? part.toString() : index.data(DataSetModel::FieldTextRole).toString();
}

// Returns 0 for "no limit": for another kind of model, a column without a field, or a field that
// is not text.
int DataGridDelegate::fieldSize(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    if (!model || !model->dataSet())
        return 0;
    const int field = model->fieldOfColumn(index.column());
    if (field < 0)
        return 0;
    const FieldDef &def = model->dataSet()->fieldDefs()[field];
    return def.type == FieldType::Text ? def.size : 0;
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() >= m_grid->columnCount())
        return nullptr;
    const DataGridColumn &column = m_grid->column(index.column());
    // A column's tag is its input limit; without one the field's size is.
    const int size = column.tag > 0 ? column.tag : fieldSize(index);
    QWidget *editor = nullptr;
    switch (column.kind) {
    case Kind::Text:
    case Kind::Number:
    case Kind::Date: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (size > 0)
            edit->setMaxLength(size);
        // The validator is a child of the editor and is deleted with it.
        if (column.kind == Kind::Date)
            edit->setValidator(new ShortDateValidator(edit));
        editor = edit;
        break;
    }
    case Kind::Combo: {
        auto *combo = new CellComboBox(parent);
        combo->setEditable(column.comboFreeText);
        // A combo box has a line edit only while it is editable, so this and the length limit come
        // after setEditable.
        if (combo->isEditable())
            KeepTypedText(*combo);
        combo->addItems(column.comboItems);
        if (combo->lineEdit() && size > 0)
            combo->lineEdit()->setMaxLength(size);
        editor = combo;
        break;
    }
    default:
        return nullptr;
    }
    // Both hooks run last, on a finished editor, so they can override the limits and validator set
    // above. The grid's own hook goes first, then the one shared by all grids.
    if (m_grid->editorCreated)
        m_grid->editorCreated(editor, index.column());
    if (DataGrid::editorHook)
        DataGrid::editorHook(*m_grid, editor, index.column());
    return editor;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Reads the unmasked text, so a number is edited as the field gives it and not as the cell
    // displays it.
    const QString text = editText(index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The list item of the cell's text, regardless of letter case; an empty cell selects no
        // item, not an empty one of the list.
        combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString));
        if (combo->isEditable()) {
            // The text as stored, whatever the case of the item; typing over the cell replaces it,
            // as it does in a cell of text.
            combo->setEditText(text);
            combo->lineEdit()->selectAll();
        }
    }
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An editor that is neither a line edit nor a combo box writes nothing.
    QString text;
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
        // A value the field cannot take is stored not at all: the cell opens again with it.
        if (const QString refusal = refusalOf(text, index); !refusal.isEmpty()) {
            // Enter said it already when a window writes the cell after it.
            const bool told = editor == m_toldEditor && text == m_toldText;
            // The grid is told of the refusal in either case; an empty message means the user has
            // seen it for this same editor and text.
            m_grid->refuseEdit(index, text, told ? QString() : refusal);
            return;
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Combo texts skip the refusal, which concerns just dates and numbers.
        text = combo->currentText();
    } else {
        return;
    }
    // Leaving a cell unchanged must not post the row.
    if (text == editText(index))
        return;
    // For the grid's own model the text goes to the grid as a pending edit instead of into the
    // field at once. Another model is written directly.
    if (model == m_grid->model())
        m_grid->setPendingEdit(index, text);
    else
        model->setData(index, text, Qt::EditRole);
}

// Shared by setModelData and eventFilter, so the keys and the later write refuse the same texts.
// An empty result means the text may be stored.
QString DataGridDelegate::refusalOf(const QString &text, const QModelIndex &index) const
{
    if (index.column() >= m_grid->columnCount())
        return {};
    const DataGridColumn &column = m_grid->column(index.column());
    // A date is judged by its text alone. A number also needs its field's type, so a column
    // without a field refuses nothing.
    if (column.kind == Kind::Date)
        return DateTextRefusal(text);
    if (column.kind != Kind::Number)
        return {};
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    const int field = model && model->dataSet() ? model->fieldOfColumn(index.column()) : -1;
    if (field < 0)
        return {};
    // The column's input limit is the room of its numbers too: "1e308" fits five characters.
    return NumberTextRefusal(model->dataSet()->fieldDefs()[field].type, text, std::max(column.tag, 0));
}

bool DataGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Enter and Tab on a value the field cannot take say so and leave the text for correction.
    // The message box takes the focus for a while: the editor stays open under it.
    if (m_refusing && event->type() == QEvent::FocusOut)
        return true;
    // An editor the view has closed already (hidden, to go later) refuses nothing again.
    auto *edit = qobject_cast<QLineEdit *>(object);
    if (edit && edit->isVisible() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape is not among these keys, so an edit can be abandoned with a bad value in it.
        const bool ends = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        // The filter receives just the editor, so the cell is found by the editor's position over
        // the grid.
        const QModelIndex index = m_grid->indexAt(edit->geometry().center());
        if (const QString refusal = ends ? refusalOf(edit->text(), index) : QString(); !refusal.isEmpty()) {
            // Set for as long as the message is shown and put back on leaving the block, so later
            // focus changes are handled normally again.
            const QScopedValueRollback refusing(m_refusing, true);
            // Remembered before the message so that setModelData, if it runs for this editor with
            // the text unchanged, does not show it twice.
            m_toldEditor = edit;
            m_toldText = edit->text();
            ShowRefusal(refusal);
            event->accept();
            // The key ends here; passed on, it could commit the text and close the editor.
            return true;
        }
    }
    return CellDelegate::eventFilter(object, event);
}

bool DataGridDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Goes to QStyledItemDelegate directly, past CellDelegate. Read-only checks take this way too,
    // since flags() does not mark them as checkable.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A check toggles on a click anywhere in its cell and on the space bar.
    const auto toggle = [&] {
        // Reads the state from the model, where a null or any value other than the checked one
        // counts as unchecked. The first toggle of such a cell therefore stores the checked value.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(index, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
        return true;
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The button must be released inside the cell; dragging off it before letting go changes
        // nothing.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
            return toggle();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Taken without a change to the value, since clicks toggle on release.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return toggle();
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// ShortDateValidator

QValidator::State ShortDateValidator::validate(QString &input, int &) const
{
    // Spaces around the date are ignored for the test, but the typed text itself is left as it is.
    // Answering Invalid instead of Intermediate would make the line edit reject keystrokes, and a
    // half-typed date could not be entered.
    const QString text = input.trimmed();
    if (text.isEmpty() || TryStrToDate(text))
        return Acceptable;
    // Anything else is kept as typed: the cell refuses it with a message when it is left.
    return Intermediate;
}
