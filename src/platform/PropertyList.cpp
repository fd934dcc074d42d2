/*
 * Shows named values in a two-column tree, caption beside value, and writes edits back to the
 * current row of a dataset. An item is tied to the field of the same name; without a dataset its
 * text lives in the item alone. An edit goes from the delegate to setValue, into the dataset and
 * back through showValue, so a bound item shows what the field holds rather than what was typed.
 * Dataset signals lead to refresh, and the cursor is steered past group rows and into the value
 * column.
 */
#include "platform/PropertyList.h"

#include "platform/CellDelegate.h"
#include "platform/ClickToEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"

#include <QHeaderView>
#include <QLineEdit>

namespace {

constexpr int NameRole = Qt::UserRole + 1;
constexpr int GroupRole = Qt::UserRole + 2;

// The name is stored on the caption column only, so an index from the value column is led there
// first.
QString nameOfIndex(const QModelIndex &index)
{
    return index.siblingAtColumn(PropertyList::CaptionColumn).data(NameRole).toString();
}

} // namespace

// Edits the value column with a line edit limited to the item's field and hands the text to the
// inspector, which writes it where the item belongs.
class InspectorDelegate : public CellDelegate
{
    Q_OBJECT

public:
    explicit InspectorDelegate(PropertyList *inspector) : CellDelegate(inspector), m_inspector(inspector) { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.column() != PropertyList::ValueColumn)
            return nullptr;
        const QString name = nameOfIndex(index);
        auto *edit = new QLineEdit(parent);
        // Named by its item, so that the window's editor of an item can be told by name.
        edit->setObjectName(name);
        edit->setFrame(false);
        if (const int limit = m_inspector->maxLength(name); limit > 0)
            edit->setMaxLength(limit);
        // Both hooks run after the name and the limit are set and so can change them; the shared
        // one comes last and has the final word.
        if (m_inspector->editorCreated)
            m_inspector->editorCreated(edit, name);
        if (PropertyList::editorHook)
            PropertyList::editorHook(*m_inspector, edit, name);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(index.data(Qt::EditRole).toString());
    }

    // Leaves the model argument alone: setValue writes the text to the dataset, or to the item
    // when no field is bound, and the display follows from there.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            m_inspector->setValue(nameOfIndex(index), edit->text());
    }

private:
    PropertyList *m_inspector;
};

PropertyList::PropertyList(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setAllColumnsShowFocus(true);
    setTabKeyNavigation(true);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    OpenEditorAtOnceOnClick(*this);
    setItemDelegate(new InspectorDelegate(this));
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(CaptionColumn, QHeaderView::ResizeToContents);
}

void PropertyList::setEnterMovesOn(bool on)
{
    if (auto *delegate = qobject_cast<CellDelegate *>(itemDelegate()))
        delegate->setEnterMovesOn(on);
}

void PropertyList::setDataSet(ClientDataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        // While the dataset's controls are disabled the items keep what they show.
        const auto follow = [this] {
            if (m_dataSet && !m_dataSet->ControlsDisabled())
                refresh();
        };
        connect(dataSet, &ClientDataSet::currentChanged, this, follow);
        connect(dataSet, &ClientDataSet::rowsReset, this, follow);
        connect(dataSet, &ClientDataSet::afterScroll, this, follow);
        connect(dataSet, &ClientDataSet::afterPost, this, follow);
        // Other rows may change without touching what is shown, so only the current position
        // counts.
        connect(dataSet, &ClientDataSet::rowChanged, this, [this, follow](int position) {
            if (m_dataSet && position == m_dataSet->currentPosition())
                follow();
        });
    }
    // With no dataset left this changes nothing: the items keep their last texts.
    refresh();
}

QTreeWidgetItem *PropertyList::addGroup(const QString &caption)
{
    auto *group = new QTreeWidgetItem(this, QStringList { caption });
    group->setData(CaptionColumn, GroupRole, true);
    // Enabled alone, without selectable or editable, keeps a heading out of selection and editing.
    group->setFlags(Qt::ItemIsEnabled);
    QFont bold = font();
    bold.setBold(true);
    group->setFont(CaptionColumn, bold);
    group->setBackground(CaptionColumn, palette().button());
    group->setFirstColumnSpanned(true);
    group->setExpanded(true);
    return group;
}

QTreeWidgetItem *PropertyList::addItem(QTreeWidgetItem *group, const QString &name, const QString &caption)
{
    auto *item = group ? new QTreeWidgetItem(group, QStringList { caption })
                       : new QTreeWidgetItem(this, QStringList { caption });
    item->setData(CaptionColumn, NameRole, name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
    m_items.insert(name.toLower(), item);
    if (group)
        group->setExpanded(true);
    showValue(item);
    return item;
}

QTreeWidgetItem *PropertyList::item(const QString &name) const
{
    return m_items.value(name.toLower(), nullptr);
}

QString PropertyList::itemName(const QTreeWidgetItem *item)
{
    return item ? item->data(CaptionColumn, NameRole).toString() : QString();
}

bool PropertyList::isGroup(const QTreeWidgetItem *item)
{
    return item && item->data(CaptionColumn, GroupRole).toBool();
}

bool PropertyList::selectItem(const QString &name)
{
    QTreeWidgetItem *target = item(name);
    if (!target)
        return false;
    setCurrentItem(target, ValueColumn);
    scrollToItem(target);
    return true;
}

QString PropertyList::selectedItemName() const
{
    const QTreeWidgetItem *current = currentItem();
    return isGroup(current) ? QString() : itemName(current);
}

void PropertyList::editSelectedItem()
{
    QTreeWidgetItem *current = currentItem();
    if (current && !isGroup(current))
        edit(indexFromItem(current, ValueColumn));
}

// Reads the text shown, not the field, so changes made while the controls are disabled are missing
// until the next refresh.
QString PropertyList::value(const QString &name) const
{
    const QTreeWidgetItem *target = item(name);
    return target ? target->text(ValueColumn) : QString();
}

int PropertyList::boundField(const QString &name) const
{
    return m_dataSet ? m_dataSet->fieldIndex(name) : -1;
}

void PropertyList::setValue(const QString &name, const QString &text)
{
    QTreeWidgetItem *target = item(name);
    const int field = boundField(name);
    if (field < 0 || !m_dataSet->active()) {
        if (target)
            target->setText(ValueColumn, text);
        return;
    }
    Field value = m_dataSet->fieldAt(field);
    // An unchanged text must not open an edit and post the row for nothing.
    if (value.asString() == text)
        return;
    // Asked before Edit, which can change the state. An edit that was already open may hold other
    // changes of the row, so a refused text must not cancel it; one opened here is taken back.
    const bool wasEditing
        = m_dataSet->state() == ClientDataSet::State::Edit || m_dataSet->state() == ClientDataSet::State::Insert;
    try {
        m_dataSet->Edit();
        value.setAsString(text);
        m_dataSet->Post();
    } catch (const TessoraError &) {
        // A text the field cannot take: the row stays as it was.
        if (!wasEditing)
            m_dataSet->Cancel();
    }
    // Reads the field again, so the item shows the accepted form of the text, or what the field
    // still holds after a refusal.
    if (target)
        showValue(target);
}

int PropertyList::maxLength(const QString &name) const
{
    const int field = boundField(name);
    if (field < 0)
        return 0;
    const FieldDef &def = m_dataSet->fieldDefs()[field];
    // Only text fields have a limit; 0 tells createEditor to set none.
    return def.type == FieldType::Text ? def.size : 0;
}

void PropertyList::refresh()
{
    for (QTreeWidgetItem *target : std::as_const(m_items))
        showValue(target);
}

void PropertyList::showValue(QTreeWidgetItem *target)
{
    // Going on would wipe texts given through setValue without a dataset. With a closed dataset
    // the value is shown empty.
    if (!m_dataSet)
        return;
    const int field = boundField(itemName(target));
    const QString text = field >= 0 && m_dataSet->active() ? m_dataSet->fieldAt(field).asString() : QString();
    target->setText(ValueColumn, text);
}

// The nearest item that is not a group, looking first one way and then the other.
QTreeWidgetItem *PropertyList::nearestItem(QTreeWidgetItem *from, bool downFirst) const
{
    // An item that is no group is returned at once. The second round starts again from the same
    // place, so a group at the bottom still finds the item above it; null comes back when there
    // are only groups or no start.
    for (const bool down : { downFirst, !downFirst }) {
        QTreeWidgetItem *candidate = from;
        while (candidate && isGroup(candidate))
            candidate = down ? itemBelow(candidate) : itemAbove(candidate);
        if (candidate)
            return candidate;
    }
    return nullptr;
}

QModelIndex PropertyList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem *from = currentItem();
    switch (action) {
    case MoveDown:
    case MoveNext:
    case MoveUp:
    case MovePrevious: {
        if (!from)
            break;
        const bool down = action == MoveDown || action == MoveNext;
        // From the last item of one group, down meets the next heading and goes on to the item
        // below it.
        QTreeWidgetItem *to = down ? itemBelow(from) : itemAbove(from);
        while (to && isGroup(to))
            to = down ? itemBelow(to) : itemAbove(to);
        // Up from the first item (onto the first group) stays where it is.
        return to ? indexFromItem(to, ValueColumn) : currentIndex();
    }
    // The cursor belongs in the value column, so sideways keys do not move it.
    case MoveLeft:
    case MoveRight:
        return currentIndex();
    default:
        break;
    }
    const QModelIndex target = QTreeWidget::moveCursor(action, modifiers);
    // End and Page Down land towards the bottom and look upwards first; Home lands on a heading at
    // the top and finds the first item below it.
    const bool downFirst = action != MoveEnd && action != MovePageDown;
    QTreeWidgetItem *to = nearestItem(itemFromIndex(target), downFirst);
    return to ? indexFromItem(to, ValueColumn) : target;
}

void PropertyList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A click on a caption makes the value beside it current, where editing happens.
    const QTreeWidgetItem *target = itemFromIndex(current);
    if (current.isValid() && current.column() != ValueColumn && target && !isGroup(target)) {
        // This comes back here with the value column and then reaches the base class, so the
        // caption step itself is not passed on. NoUpdate moves the current index without touching
        // the selection.
        selectionModel()->setCurrentIndex(current.siblingAtColumn(ValueColumn), QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeWidget::currentChanged(current, previous);
}

bool PropertyList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const QTreeWidgetItem *target = itemFromIndex(index);
    // A group keeps its own index and goes on to the base class, where its missing editable flag
    // prevents an editor.
    if (index.isValid() && index.column() != ValueColumn && target && !isGroup(target))
        return QTreeWidget::edit(index.siblingAtColumn(ValueColumn), trigger, event);
    return QTreeWidget::edit(index, trigger, event);
}

#include "PropertyList.moc"
