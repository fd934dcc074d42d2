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
// A date that cannot be (31.02.2026) or a key the picker cannot take (a letter, a digit past the
// year) is refused when the picker is left or Enter is pressed: a message says how a date is
// typed, the picker keeps the typed text and the focus, and its date is the one it held before the
// typing, so nothing typed is stored. Enter or leaving again then takes the date shown, if it is
// one.
class DatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // True when what was typed is refused (the message shown, the date as before the typing).
    bool refuseTyped();
    // True when the date edit would complete the text by changing a part typed other than the
    // year (an impossible day).
    bool completionChangesTypedParts() const;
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
    // The date when the picker got the focus: what a refused typing leaves it at.
    QDate m_dateBefore;
    // A key typed since then was refused.
    bool m_keyRefused = false;
    bool m_refusing = false;
};
