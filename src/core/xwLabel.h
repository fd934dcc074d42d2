#pragma once

#include <QColor>
#include <QLabel>

// A label used as a clickable link: its font takes EnterFontColor while the mouse is over it and
// LeaveFontColor otherwise. The window reacts to its clicks; everything else is a plain label.
class TxwLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TxwLabel(const QString &text, QWidget *parent = nullptr);

    QColor EnterFontColor() const { return m_enter; }
    QColor LeaveFontColor() const { return m_leave; }
    void setEnterFontColor(const QColor &colour);
    void setLeaveFontColor(const QColor &colour);
    // The font colour it has now.
    QColor fontColor() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setFontColor(const QColor &colour);

    // A new label's colours until its window sets its own.
    QColor m_enter = Qt::red;
    QColor m_leave = Qt::blue;
    bool m_hovered = false;
};
