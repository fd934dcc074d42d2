#include "platform/ClickToEdit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPersistentModelIndex>

namespace {

class ClickToEdit : public QObject
{
    Q_OBJECT

public:
    explicit ClickToEdit(QAbstractItemView &view) : QObject(&view), m_view(view), m_viewport(view.viewport()) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared with the viewport it was installed on: while the view goes away, its viewport
        // still has events and the view must not be asked.
        if (watched != m_viewport)
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            pressed(*static_cast<QMouseEvent *>(event));
        else if (event->type() == QEvent::MouseButtonRelease)
            released(*static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    // The row of a view that selects whole rows counts as the cell.
    bool isCurrent(const QModelIndex &index) const
    {
        const QModelIndex current = m_view.currentIndex();
        if (!index.isValid() || !current.isValid())
            return false;
        if (m_view.selectionBehavior() == QAbstractItemView::SelectRows)
            return index.row() == current.row() && index.parent() == current.parent();
        return index == current;
    }

    // The view's own opening on a click of the selected cell is the delayed one: it is taken
    // over. Triggers the window sets later without it are the window's.
    void takeOverClickTrigger()
    {
        const QAbstractItemView::EditTriggers triggers = m_view.editTriggers();
        if (triggers.testFlag(QAbstractItemView::SelectedClicked)) {
            m_ownTriggers = triggers & ~QAbstractItemView::EditTriggers(QAbstractItemView::SelectedClicked);
            m_view.setEditTriggers(m_ownTriggers);
            m_opensOnClick = true;
        } else if (triggers != m_ownTriggers) {
            m_opensOnClick = false;
        }
    }

    void pressed(const QMouseEvent &event)
    {
        takeOverClickTrigger();
        m_pressed = QPersistentModelIndex(m_view.indexAt(event.position().toPoint()));
        m_pressedSelected = event.button() == Qt::LeftButton && event.modifiers() == Qt::NoModifier
            && isCurrent(m_pressed) && m_view.selectionModel()
            && m_view.selectionModel()->isSelected(m_view.currentIndex());
    }

    void released(const QMouseEvent &event)
    {
        const bool clickOnSelected = m_pressedSelected && event.button() == Qt::LeftButton
            && m_view.indexAt(event.position().toPoint()) == m_pressed && m_opensOnClick;
        m_pressedSelected = false;
        if (!clickOnSelected)
            return;
        // After the view has handled the release itself; before any key typed after it.
        QMetaObject::invokeMethod(
            &m_view,
            [view = &m_view] {
                const QModelIndex current = view->currentIndex();
                if (current.isValid() && current.flags().testFlag(Qt::ItemIsEditable))
                    view->edit(current);
            },
            Qt::QueuedConnection);
    }

    QAbstractItemView &m_view;
    const QObject *m_viewport;
    QPersistentModelIndex m_pressed;
    bool m_pressedSelected = false;
    bool m_opensOnClick = false;
    QAbstractItemView::EditTriggers m_ownTriggers;
};

} // namespace

void OpenEditorAtOnceOnClick(QAbstractItemView &view)
{
    view.viewport()->installEventFilter(new ClickToEdit(view));
}

#include "ClickToEdit.moc"
