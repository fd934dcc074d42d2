#include "platform/CellComboBox.h"

#include "platform/CellMetrics.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

#include <algorithm>

namespace {

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// A key that writes a character.
bool isTyped(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

// A key that edits the text or moves in it.
bool isEditingKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// A key that moves through the list.
bool isListMove(const QKeyEvent &key)
{
    if (key.modifiers() & Qt::AltModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

void KeepTypedText(QComboBox &box)
{
    // Without a completer the box also matches its items with letter case (QComboBox takes the
    // completer's case rule for that), so "Vyhovuje" stays "Vyhovuje" beside an item "vyhovuje".
    box.setCompleter(nullptr);
    box.setInsertPolicy(QComboBox::NoInsert);
}

CellComboBox::CellComboBox(QWidget *parent) : QComboBox(parent)
{
    // After the box's own list filter, so this one sees the list's keys first.
    view()->installEventFilter(this);
}

void CellComboBox::showPopup()
{
    // Qt widens the list of a box without an edit to its items by itself, a box with one not.
    // Measured once for its items: a list dropped again while the user types costs nothing.
    if (m_measuredItems != count()) {
        m_measuredItems = count();
        QAbstractItemView &list = *view();
        int text = 0;
        for (int i = 0; i < count(); ++i)
            text = std::max(text, list.fontMetrics().horizontalAdvance(itemText(i)));
        int width = text + CellTextMargins(list) + 2 * list.frameWidth();
        if (count() > maxVisibleItems())
            width += list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
        list.setMinimumWidth(width);
    }
    QComboBox::showPopup();
    // The list takes the focus and makes its first item current when the box has none; a box
    // without an item of its own (an empty cell) has nothing chosen in its list.
    if (currentIndex() < 0)
        view()->setCurrentIndex({});
}

void CellComboBox::dropDownForTyping()
{
    m_typing = true;
    m_chosen = false;
    m_followRow = -1;
    showPopup();
}

bool CellComboBox::typesThroughList() const
{
    return m_typing && view()->isVisible();
}

void CellComboBox::keyPressEvent(QKeyEvent *event)
{
    // The list is up while it takes the keys; a key that reaches the box may open it the box's way.
    m_typing = false;
    QComboBox::keyPressEvent(event);
}

void CellComboBox::mousePressEvent(QMouseEvent *event)
{
    m_typing = false;
    QComboBox::mousePressEvent(event);
}

bool CellComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && !typesThroughList() && event->type() == QEvent::KeyPress
        && isEnter(*static_cast<QKeyEvent *>(event)) && !view()->currentIndex().isValid()) {
        // Enter in a list where nothing is chosen closes it and leaves the cell as it is.
        listEnter(*static_cast<QKeyEvent *>(event));
        return true;
    }
    if (watched != view() || !typesThroughList())
        return QComboBox::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the cell takes come as key presses; the list's own handling of Enter (taking
        // its highlighted item) is not asked.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool cellKey = isEnter(*key) || (lineEdit() && (isTyped(*key) || isEditingKey(*key)));
        if (cellKey) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        return listKeyPress(*static_cast<QKeyEvent *>(event));
    }
    return QComboBox::eventFilter(watched, event);
}

bool CellComboBox::listKeyPress(const QKeyEvent &key)
{
    if (isEnter(key)) {
        listEnter(key);
        return true;
    }
    if (isListMove(key)) {
        if (m_chosen)
            return false;
        // The first move goes to the item the typed text led to, else to the cell's own item,
        // else to the first one: not on from wherever the mouse pointer highlights.
        m_chosen = true;
        const int row = m_followRow >= 0 ? m_followRow : std::max(currentIndex(), 0);
        view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
        return true;
    }
    if (!lineEdit()) {
        // The list's own search by the typed letters picks the item.
        if (isTyped(key))
            m_chosen = true;
        return false;
    }
    if (!isTyped(key) && !isEditingKey(key))
        return false;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(lineEdit(), &copy);
    followTypedText();
    return true;
}

void CellComboBox::listEnter(const QKeyEvent &key)
{
    const QModelIndex current = view()->currentIndex();
    const bool take = m_chosen && current.isValid() && current.flags().testFlag(Qt::ItemIsEnabled);
    m_typing = false;
    hidePopup();
    const QPointer<CellComboBox> self(this);
    if (take) {
        const int row = current.row();
        const QString item = itemText(row);
        setCurrentIndex(row);
        if (lineEdit())
            setEditText(item);
        emit activated(row);
        if (self)
            emit textActivated(item);
    }
    // A choice may have closed the editor (the item that opens the preset editor).
    if (!self || !isVisible())
        return;
    // The Enter goes on to the window as one pressed in the box.
    QKeyEvent enter(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(this, &enter);
}

void CellComboBox::followTypedText()
{
    m_chosen = false;
    const QString text = lineEdit()->text();
    m_followRow = text.isEmpty() ? -1 : findText(text, Qt::MatchStartsWith);
    // Nothing highlighted: the typed text is the value until an item is chosen.
    view()->setCurrentIndex({});
    if (m_followRow >= 0)
        view()->scrollTo(
            model()->index(m_followRow, modelColumn(), rootModelIndex()), QAbstractItemView::PositionAtTop);
}

void DropDownForTyping(QComboBox &box)
{
    if (auto *cell = qobject_cast<CellComboBox *>(&box))
        cell->dropDownForTyping();
    else
        box.showPopup();
}
