#include "platform/ClickToEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyleHints>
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
        if (watched == m_openedEditor && event->type() == QEvent::MouseButtonDblClick)
            return doubleClickedInEditor();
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
            [this] {
                const QModelIndex current = m_view.currentIndex();
                if (!current.isValid() || !current.flags().testFlag(Qt::ItemIsEditable))
                    return;
                m_view.edit(current);
                watchOpenedEditor();
            },
            Qt::QueuedConnection);
    }

    // The second click of a double click on the selected cell lands in the editor its first click
    // has opened, where it would select one word and typing would replace only that: a double
    // click on a cell types over all it holds, as on a cell not selected before.
    void watchOpenedEditor()
    {
        if (m_openedEditor)
            m_openedEditor->removeEventFilter(this);
        QWidget *focus = QApplication::focusWidget();
        m_openedEditor = focus && m_view.viewport()->isAncestorOf(focus) ? focus : nullptr;
        // The mouse of an editable combo goes to its line.
        if (const auto *box = qobject_cast<QComboBox *>(m_openedEditor.data()); box && box->lineEdit())
            m_openedEditor = box->lineEdit();
        if (!m_openedEditor)
            return;
        m_openedEditor->installEventFilter(this);
        m_openedAt.start();
    }

    bool doubleClickedInEditor()
    {
        QPointer<QWidget> editor = m_openedEditor;
        m_openedEditor->removeEventFilter(this);
        m_openedEditor = nullptr;
        if (m_openedAt.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval())
            return false;
        auto *line = qobject_cast<QLineEdit *>(editor.data());
        if (!line)
            return false;
        line->selectAll();
        return true;
    }

    QAbstractItemView &m_view;
    const QObject *m_viewport;
    QPersistentModelIndex m_pressed;
    bool m_pressedSelected = false;
    bool m_opensOnClick = false;
    QAbstractItemView::EditTriggers m_ownTriggers;
    QPointer<QWidget> m_openedEditor; // opened by a click on the selected cell, until a double click
    QElapsedTimer m_openedAt;
};

} // namespace

void OpenEditorAtOnceOnClick(QAbstractItemView &view)
{
    view.viewport()->installEventFilter(new ClickToEdit(view));
}

#include "ClickToEdit.moc"
