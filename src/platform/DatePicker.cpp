#include "platform/DatePicker.h"

#include "platform/EntryRefusals.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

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

// The digit groups of a date's text.
QStringList digitGroups(const QString &text)
{
    static const QRegularExpression nonDigits(u"\\D+"_s);
    return text.split(nonDigits, Qt::SkipEmptyParts);
}

// Where the digit group numbered `index` stands in a date's text: its start and length, or
// {-1, 0}.
std::pair<int, int> digitGroupAt(const QString &text, int index)
{
    static const QRegularExpression digits(u"\\d+"_s);
    QRegularExpressionMatchIterator groups = digits.globalMatch(text);
    for (int i = 0; i < index && groups.hasNext(); ++i)
        groups.next();
    if (!groups.hasNext())
        return { -1, 0 };
    const QRegularExpressionMatch group = groups.next();
    return { int(group.capturedStart()), int(group.capturedLength()) };
}

} // namespace

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::noteDateChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, &DatePicker::finishTyping);
}

void DatePicker::noteDateChanged(QDate date)
{
    if (m_typingKey) {
        m_entryPending = true;
        return;
    }
    m_entryPending = false;
    m_dateBefore = date;
    emit dateEntered(date);
}

void DatePicker::finishTyping()
{
    showLongFormat();
    // Focus gone to another window leaves a date to be refused as typed, for when it comes back.
    if (!m_entryPending || m_keyRefused || completionChangesTypedParts())
        return;
    m_entryPending = false;
    m_dateBefore = date();
    emit dateEntered(date());
}

void DatePicker::stepBy(int steps)
{
    // A step takes the date shown and enters the stepped one; a typed date it leaves as it was is
    // entered as it stands.
    const QDate before = date();
    const bool pending = std::exchange(m_entryPending, false);
    QDateEdit::stepBy(steps);
    if (pending && date() == before) {
        m_dateBefore = before;
        emit dateEntered(before);
    }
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

bool DatePicker::changesTypedParts(const QString &typed, const QString &changed) const
{
    const QStringList typedGroups = digitGroups(typed);
    const QStringList changedGroups = digitGroups(changed);
    if (typedGroups.size() != changedGroups.size() || typedGroups.size() != sectionCount())
        return false;
    for (int i = 0; i < sectionCount(); ++i)
        if (sectionAt(i) != YearSection && typedGroups[i].toInt() != changedGroups[i].toInt())
            return true;
    return false;
}

bool DatePicker::completionChangesTypedParts() const
{
    QString text = lineEdit()->text();
    int position = lineEdit()->cursorPosition();
    if (validate(text, position) == QValidator::Acceptable)
        return false;
    // The date edit completes a short year ("26" is 2026), which is no change of what was typed;
    // a day it puts right to fit the month is.
    QString completed = text;
    fixup(completed);
    return changesTypedParts(text, completed);
}

bool DatePicker::holdsTypedText(const QString &text) const
{
    QString read = text;
    int position = int(text.size());
    return QDateEdit::validate(read, position) == QValidator::Acceptable && changesTypedParts(text, read);
}

void DatePicker::restoreHeldText(const QString &held)
{
    QLineEdit *edit = lineEdit();
    if (held.isEmpty() || edit->text() == held)
        return;
    const int start = edit->hasSelectedText() ? int(edit->selectionStart()) : edit->cursorPosition();
    const int length = int(edit->selectedText().size());
    const QSignalBlocker blocker(edit);
    edit->setText(held);
    if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(start);
}

QValidator::State DatePicker::validate(QString &input, int &pos) const
{
    // The date edit would end the open day again ("3" shown as "03").
    if (!m_openDayText.isEmpty() && input == m_openDayText)
        return QValidator::Intermediate;
    QString read = input;
    int readPos = pos;
    const QValidator::State state = QDateEdit::validate(read, readPos);
    // The date edit cuts a day the month lacks to the month's last day ("31.02." becomes "28.02.");
    // the typed text stays, as a date not yet whole, until the picker judges it.
    m_textHeld = state == QValidator::Acceptable && changesTypedParts(input, read);
    if (m_textHeld)
        return QValidator::Intermediate;
    input = read;
    pos = readPos;
    return state;
}

void DatePicker::moveOnFromFilledPart(int section)
{
    if (section < 0 || section + 1 >= sectionCount() || currentSectionIndex() != section)
        return;
    const Section type = sectionAt(section);
    const QString digits = sectionText(type);
    const int largest = type == DaySection ? 31 : type == MonthSection ? 12 : 9999;
    const int room = type == YearSection ? 4 : 2;
    if (digits.size() < room && digits.toInt() * 10 <= largest)
        return;
    selectPartKeepingText(section + 1);
}

void DatePicker::keepDayOpen(int section, QChar digit)
{
    if (sectionAt(section) != DaySection || digit > u'3' || sectionText(DaySection).toInt() != digit.digitValue())
        return;
    // The date edit ends the day after a "3" typed while February is shown; the day's second digit
    // may still follow ("30.03.").
    QString text = lineEdit()->text();
    const auto [start, length] = digitGroupAt(text, section);
    if (start < 0)
        return;
    text.replace(start, length, digit);
    setCurrentSectionIndex(section);
    m_openDayText = text;
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(start + 1);
}

void DatePicker::selectPartKeepingText(int section)
{
    // Moving to another part makes the date edit read the text and put it right: the text as
    // typed comes back, with the part selected for the digits that follow.
    const QString held = lineEdit()->text();
    setCurrentSectionIndex(section);
    const auto [start, length] = digitGroupAt(held, section);
    if (start < 0)
        return;
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(held);
    lineEdit()->setSelection(start, length);
}

bool DatePicker::refuseTyped()
{
    if (!m_keyRefused && !completionChangesTypedParts())
        return false;
    m_keyRefused = false;
    const QString typed = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    {
        const QScopedValueRollback refusing(m_refusing, true);
        ShowRefusal(BadDateMessage());
    }
    // The date goes back to the one entered before, which is no new entry; the typed text stays
    // shown for correction.
    if (m_dateBefore.isValid() && date() != m_dateBefore) {
        const QScopedValueRollback typing(m_typingKey, true);
        setDate(m_dateBefore);
    }
    m_entryPending = false;
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(cursor);
    return true;
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    // A message box or the calendar taking the focus is no leaving; the text stays as typed for
    // when the focus comes back (the date edit would put it right without a word).
    const Qt::FocusReason reason = event->reason();
    if (m_refusing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        if (m_refusing || completionChangesTypedParts())
            return;
        QDateEdit::focusOutEvent(event);
        return;
    }
    if (refuseTyped()) {
        // Back into the picker, with the typed text that taking the focus would show over.
        QTimer::singleShot(0, this, [this, typed = lineEdit()->text()] {
            setFocus(Qt::OtherFocusReason);
            const QSignalBlocker blocker(lineEdit());
            lineEdit()->setText(typed);
        });
        return;
    }
    QDateEdit::focusOutEvent(event);
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    if (!m_refusing && event->reason() != Qt::PopupFocusReason) {
        m_dateBefore = date();
        m_keyRefused = false;
    }
    QDateEdit::focusInEvent(event);
    m_freshEntry = true;
    m_movedOn = false;
    m_editedSection = -1;
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    // A click into another part makes the date edit put a held text right; it is no entry.
    const QScopedValueRollback typing(m_typingKey, true);
    const QString held = holdsTypedText(lineEdit()->text()) ? lineEdit()->text() : QString();
    QDateEdit::mousePressEvent(event);
    restoreHeldText(held);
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
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && refuseTyped()) {
        event->accept();
        return;
    }
    const QChar typed = typedCharacter(*event);
    const bool digit = typed.isDigit();
    const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // The dates on the way to a typed one are not entered; Home and the arrows that move the caret
    // type nothing either, and may make the date edit put a held text right.
    const bool stepKey = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
        || event->key() == Qt::Key_PageDown;
    const QScopedValueRollback typing(m_typingKey, !enter && !stepKey);
    // Moving the caret into another part (Home, the arrows) makes the date edit put a held text
    // right; it stays as typed for its correction.
    const QString held
        = !typed.isLetterOrNumber() && !deleting && holdsTypedText(lineEdit()->text()) ? lineEdit()->text() : QString();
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
        if (step && m_textHeld)
            selectPartKeepingText(currentSectionIndex() + 1);
        else if (step)
            setSelectedSection(sectionAt(currentSectionIndex() + 1));
        event->accept();
        return;
    }
    const int before = currentSectionIndex();
    const QString textBefore = edit->text();
    QStringList partsBefore;
    for (int i = 0; i < sectionCount(); ++i)
        partsBefore.append(sectionText(sectionAt(i)));
    const bool replacesPart = edit->hasSelectedText();
    const bool dayWasOpen = !std::exchange(m_openDayText, QString()).isEmpty();
    m_textHeld = false;
    QDateEdit::keyPressEvent(event);
    // A text held as typed, or a day left open, is judged whole when the picker is left.
    if (typed.isLetterOrNumber() && !(digit && (m_textHeld || dayWasOpen))) {
        // A letter or a digit that changed nothing was dropped by the date edit ("99999999" ends
        // in 09.09.9999 with two digits dropped); a part other than the one a digit was typed
        // into that changed was put right by it (the day 31 becomes 28 when the month 02 is
        // typed).
        bool refused = edit->text() == textBefore && currentSectionIndex() == before;
        for (int i = 0; digit && i < sectionCount() && i < partsBefore.size(); ++i)
            refused = refused || (i != before && sectionText(sectionAt(i)) != partsBefore[i]);
        m_keyRefused = m_keyRefused || refused;
    }
    if (digit && m_textHeld)
        moveOnFromFilledPart(before);
    else if (digit && replacesPart && currentSectionIndex() != before)
        keepDayOpen(before, typed);
    restoreHeldText(held);
    m_movedOn = digit && currentSectionIndex() != before;
    m_editedSection = (digit && !m_movedOn) || deleting ? currentSectionIndex() : -1;
}
