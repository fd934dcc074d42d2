#include "platform/DatePicker.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// The character a key types without a shortcut modifier (Shift and the number pad allowed: the
// digits of a Czech keyboard take Shift), or a null character.
QChar typedCharacter(const QKeyEvent &event)
{
    if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return {};
    const QString text = event.text();
    return text.size() == 1 ? text.front() : QChar();
}

// A format with the name of the day or the month.
bool isLongFormat(const QString &format)
{
    return format.contains(u"ddd") || format.contains(u"MMM");
}

} // namespace

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    connect(this, &QAbstractSpinBox::editingFinished, this, &DatePicker::showLongFormat);
}

void DatePicker::startTypingDigits()
{
    m_longFormat = displayFormat();
    setDisplayFormat(QStringLiteral("d. M. yyyy"));
    setSelectedSection(sectionAt(0));
    m_movedOn = false;
    m_editedSection = -1;
}

void DatePicker::showLongFormat()
{
    if (m_longFormat.isEmpty())
        return;
    const QDate typed = date();
    setDisplayFormat(std::exchange(m_longFormat, QString()));
    setDate(typed);
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    m_freshEntry = true;
    m_movedOn = false;
    m_editedSection = -1;
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    QDateEdit::mousePressEvent(event);
    m_freshEntry = true;
    m_movedOn = false;
    m_editedSection = -1;
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // Shift before a digit of a Czech keyboard is no typing of its own.
    if (isModifierKey(event->key())) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = typedCharacter(*event);
    const bool digit = typed.isDigit();
    const bool separator = typed == u'.' || typed == u',' || typed == u'/';
    // Over a text selected whole the date edit would put the digits into its last part alone.
    const QLineEdit *edit = lineEdit();
    const bool wholeSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
    if (digit && m_longFormat.isEmpty() && isLongFormat(displayFormat()))
        startTypingDigits();
    else if (digit && (m_freshEntry || wholeSelected))
        setSelectedSection(sectionAt(0));
    // The date edit would put a digit in front of the part's old digits (or refuse it), leaving
    // the part as it was: "14" typed after Home kept the day 16.
    else if (digit && !edit->hasSelectedText() && currentSectionIndex() != m_editedSection)
        setSelectedSection(currentSection());
    m_freshEntry = false;
    if (separator) {
        const bool step = !m_movedOn && currentSectionIndex() + 1 < sectionCount();
        m_movedOn = false;
        m_editedSection = -1;
        if (step)
            setSelectedSection(sectionAt(currentSectionIndex() + 1));
        event->accept();
        return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    m_movedOn = digit && currentSectionIndex() != before;
    const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    m_editedSection = (digit && !m_movedOn) || deleting ? currentSectionIndex() : -1;
}
