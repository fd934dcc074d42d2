#include "platform/CellDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

namespace {

bool isEnter(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// An editor of several lines takes Enter as a new line.
bool isMultiLine(const QObject &editor)
{
    return qobject_cast<const QTextEdit *>(&editor) || qobject_cast<const QPlainTextEdit *>(&editor);
}

// A line edit whose text its validator refuses gets the validator's fixup; false when the text is
// still not acceptable, so the edit goes on.
bool acceptable(QWidget &editor)
{
    auto *edit = qobject_cast<QLineEdit *>(&editor);
    if (!edit || edit->hasAcceptableInput())
        return true;
    if (const QValidator *validator = edit->validator()) {
        QString text = edit->text();
        validator->fixup(text);
        edit->setText(text);
    }
    return edit->hasAcceptableInput();
}

} // namespace

bool CellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && editor == m_entered && event->type() == QEvent::KeyPress) {
        // The key came before the edit ended: it is ended now and the key goes where the focus
        // then is (the grid).
        finishEnter(editor);
        if (QWidget *focus = QApplication::focusWidget(); focus && focus != editor) {
            auto *key = static_cast<QKeyEvent *>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                ushort(key->count()));
            QCoreApplication::sendEvent(focus, &copy);
        }
        event->accept();
        return true;
    }
    if (!editor || !isEnter(*event) || isMultiLine(*editor))
        return QStyledItemDelegate::eventFilter(object, event);
    if (!acceptable(*editor))
        return true;
    // The editor takes the key first (a combo may take a typed item); the edit ends after it.
    m_entered = editor;
    QMetaObject::invokeMethod(
        this, [this, editor = QPointer<QWidget>(editor)] { finishEnter(editor); }, Qt::QueuedConnection);
    return false;
}

void CellDelegate::finishEnter(QWidget *editor)
{
    if (!editor || editor != m_entered)
        return;
    m_entered = nullptr;
    // An edit the key ended otherwise (a choice that closed it) has given its editor up.
    if (editor->isHidden())
        return;
    emit commitData(editor);
    emit closeEditor(
        editor, m_enterMovesOn ? QAbstractItemDelegate::EditNextItem : QAbstractItemDelegate::SubmitModelCache);
}
