#include "platform/WheelRule.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <QWindow>

namespace {

// The combo box or spin box (a date picker is one) that the widget is or belongs to, within its
// window: a dropped list or a calendar is a window of its own and keeps its wheel.
QWidget *wheelField(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool holdsFocus(const QWidget &field, const QWidget *focus)
{
    return focus && (focus == &field || field.isAncestorOf(focus));
}

class WheelRule : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel) {
            forgetWheelFocus(watched, *event);
            return false;
        }
        if (m_passing)
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (watched->isWindowType()) {
            // A field that takes the focus by the wheel gets it before the turn reaches it: whether
            // it had the focus is seen here, as the turn comes to its window.
            m_focusBefore = QApplication::focusWidget();
            m_turnTimestamp = wheel->timestamp();
            m_turnSeen = true;
            // A spin box or date picker does not even take the focus: entering a date field may
            // fill it (an empty date shows today's). A combo box does, as a click would.
            QWidget *under = QApplication::widgetAt(wheel->globalPosition().toPoint());
            QWidget *field = under ? wheelField(under) : nullptr;
            if (qobject_cast<QAbstractSpinBox *>(field) && !holdsFocus(*field, m_focusBefore)) {
                passToHolders(*field, *wheel);
                return true;
            }
            // The combo box about to take the focus by this turn stays unfocused for the wheel.
            if (field && (field->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus
                && !holdsFocus(*field, m_focusBefore))
                m_wheelFocused = field;
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *field = widget ? wheelField(widget) : nullptr;
        if (!field)
            return false;
        const bool sameTurn = m_turnSeen && wheel->spontaneous() && wheel->timestamp() == m_turnTimestamp;
        const QWidget *focus = sameTurn ? m_focusBefore.data() : QApplication::focusWidget();
        if (holdsFocus(*field, focus) && field != m_wheelFocused)
            return false;
        passToHolders(*field, *wheel);
        return true;
    }

private:
    // A field that got the focus from the wheel counts as focused for the wheel once the
    // technician clicks it or types into it; leaving it (not for a moment to another window or
    // its own list) or entering it by the keyboard ends the wheel's focus too.
    void forgetWheelFocus(QObject *watched, const QEvent &event)
    {
        if (!m_wheelFocused)
            return;
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            break;
        case QEvent::FocusIn:
            if (static_cast<const QFocusEvent &>(event).reason() == Qt::MouseFocusReason)
                return;
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<const QFocusEvent &>(event).reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return;
            break;
        }
        default:
            return;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == m_wheelFocused || m_wheelFocused->isAncestorOf(widget)))
            m_wheelFocused.clear();
    }

    // The turn goes to what holds the field, from the nearest up, until one takes it (a scroll
    // area that can still scroll that way).
    void passToHolders(QWidget &field, QWheelEvent &wheel)
    {
        const QScopedValueRollback passing(m_passing, true);
        wheel.accept();
        if (field.isWindow())
            return;
        for (QWidget *holder = field.parentWidget(); holder; holder = holder->parentWidget()) {
            QWheelEvent passed(holder->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(),
                wheel.inverted(), wheel.source(), wheel.pointingDevice());
            passed.setTimestamp(wheel.timestamp());
            passed.ignore();
            QCoreApplication::sendEvent(holder, &passed);
            if (passed.isAccepted() || holder->isWindow() || holder->testAttribute(Qt::WA_NoMousePropagation))
                return;
        }
    }

    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_wheelFocused;
    quint64 m_turnTimestamp = 0;
    bool m_turnSeen = false;
    bool m_passing = false;
};

} // namespace

void InstallWheelRule()
{
    auto *app = QCoreApplication::instance();
    if (!app || app->findChild<WheelRule *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new WheelRule(app));
}

#include "WheelRule.moc"
