#pragma once

#include <QSpinBox>

// A spin box for whole numbers that refuses a typed number beyond what it holds with a message,
// as the program's other number fields do, instead of dropping the digits that do not fit: the
// typed text stays for correction and no value is taken from it. A typed number is taken when it
// is entered (Enter, leaving the box), not digit by digit.
class SpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Why the typed text is refused, or empty when it is taken.
    QString refusal() const;
    // Shows the refusal and keeps the focus; false when the text is taken.
    bool refuse();

    bool m_refusing = false;
};
