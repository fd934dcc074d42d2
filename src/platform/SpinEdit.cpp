#include "platform/SpinEdit.h"

#include "platform/EntryRefusals.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdlib>

namespace {

// The typed number without the box's prefix and suffix.
QString numberPart(const QSpinBox &box, QString text)
{
    if (!box.prefix().isEmpty() && text.startsWith(box.prefix()))
        text.remove(0, box.prefix().size());
    if (!box.suffix().isEmpty() && text.endsWith(box.suffix()))
        text.chop(box.suffix().size());
    return text.trimmed();
}

bool isWholeNumber(const QString &text)
{
    const QStringView digits = text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text);
    return !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int digitsOf(int number)
{
    return int(QString::number(std::abs(qint64(number))).size());
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QSpinBox(parent)
{
    // The digits typed on the way to a number too large must not be taken either.
    setKeyboardTracking(false);
}

QValidator::State SpinEdit::validate(QString &input, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    // A number too large is kept as typed, to be refused with a message when it is entered.
    if (state == QValidator::Invalid && isWholeNumber(numberPart(*this, input)))
        return QValidator::Intermediate;
    return state;
}

QString SpinEdit::refusal() const
{
    const QString typed = numberPart(*this, lineEdit()->text());
    if (!isWholeNumber(typed))
        return {};
    const int room = std::max(digitsOf(minimum()), digitsOf(maximum()));
    return NumberTextRefusal(FieldType::Integer, typed, room);
}

bool SpinEdit::refuse()
{
    const QString message = refusal();
    if (message.isEmpty() || m_refusing)
        return !message.isEmpty();
    const QScopedValueRollback refusing(m_refusing, true);
    ShowRefusal(message);
    setFocus(Qt::OtherFocusReason);
    return true;
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    // Focus lost for a moment (the message box, another window) keeps the text as it is.
    if (m_refusing || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        if (!refusal().isEmpty())
            return;
    } else if (refuse()) {
        return;
    }
    QSpinBox::focusOutEvent(event);
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && refuse())
        return;
    QSpinBox::keyPressEvent(event);
}
