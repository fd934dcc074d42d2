#pragma once

#include <QDateEdit>

// The date picker of the windows: a date edit with a calendar drop-down that takes a date typed
// over it whole, as "10.12.2023" or "1.2.2024". Typing starts at the first part of the date when
// the picker has just been entered or clicked, or when all of its text is selected; a part filled
// by its digits moves on by itself, and a separator (".", ",", "/") typed right after belongs to
// that step, otherwise it moves on to the next part. The first digit typed into a part that the
// caret was moved to (Home, the arrows) replaces that part whole, so a date typed after Home is
// taken whole too; digits typed after one of a part's digits was deleted go on editing that part.
// A picker in a long format, with the names of the day and the month ("dddd d. MMMM yyyy"),
// takes a date typed in digits too: the first digit typed into it starts a whole date, shown in
// digits while it is typed, and the long format comes back when the picker is left or Enter is
// pressed.
//
// While a date is typed, its day may be up to 31 whatever month is shown: the date edit would cut
// "31" to the days of the month as soon as the month is typed, or end the day after its "3" while
// February is shown, so the typed text is kept as it is, and the whole date is judged when the
// picker is left or Enter is pressed ("30.03.2026" typed over a February date is taken whole).
//
// A date that cannot be (31.02.2026) or a key the picker cannot take (a letter, a digit past the
// year) is refused when the picker is left or Enter is pressed: a message says how a date is
// typed, the picker keeps the typed text and the focus, and its date is the one it held before the
// typing, so nothing typed is stored. Enter or leaving again then takes the date shown, if it is
// one.
//
// The date edit's dateChanged() comes key by key while a date is typed, with dates on the way to
// the typed one; dateEntered() comes only for a date the picker has taken: typed and ended by Enter
// or by leaving the picker, picked from the calendar, stepped by the arrow keys or the wheel, or
// set by the program. A refused typing enters nothing.
class DatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

signals:
    void dateEntered(QDate date);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A date changed by the date edit: entered at once, or, while it is typed, when the typing ends.
    void noteDateChanged(QDate date);
    // Enter or leaving ended the typing: the typed date is entered unless it is to be refused.
    void finishTyping();
    // True when what was typed is refused (the message shown, the date as before the typing).
    bool refuseTyped();
    // True when the date edit would complete the text by changing a part typed other than the
    // year (an impossible day).
    bool completionChangesTypedParts() const;
    // True when `changed`, the date edit's reading of `typed`, changes a part of it other than the
    // year.
    bool changesTypedParts(const QString &typed, const QString &changed) const;
    // A digit filled the part it was typed into, which the date edit did not leave because the
    // text is held as typed: the next part is selected.
    void moveOnFromFilledPart(int section);
    // True when the date edit would put the text right (a day the month lacks).
    bool holdsTypedText(const QString &text) const;
    // Shows `held` again, with the caret or selection the date edit left, when it put it right.
    void restoreHeldText(const QString &held);
    // A first digit of the day that the date edit ended because the month shown lacks the days it
    // begins: the day stays open for its second digit.
    void keepDayOpen(int section, QChar digit);
    // Selects the part numbered `section`, the text staying as typed.
    void selectPartKeepingText(int section);
    // A digit typed into a long format: the date is typed in digits from its first part.
    void startTypingDigits();
    void showLongFormat();

    // The long format while a date is typed in digits; empty otherwise.
    QString m_longFormat;
    // Set when the picker is entered or clicked: the first digit typed then starts a whole date.
    bool m_freshEntry = false;
    // Set when a digit filled a part and the picker moved on by itself.
    bool m_movedOn = false;
    // The part whose digits are being typed or deleted, -1 for none: the next digit goes on
    // there instead of replacing the part.
    int m_editedSection = -1;
    // The date when the picker got the focus, or entered since: what a refused typing leaves it at.
    QDate m_dateBefore;
    // A key typed since then was refused.
    bool m_keyRefused = false;
    bool m_refusing = false;
    // Set while a key or a click that types or edits the text is handled.
    bool m_typingKey = false;
    // The date changed while it was typed and has not been entered yet.
    bool m_entryPending = false;
    // Set by the last reading of the text when it was kept as typed instead of being put right.
    mutable bool m_textHeld = false;
    // The text with a day left open by keepDayOpen(), until the next key.
    QString m_openDayText;
};
