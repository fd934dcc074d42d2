/*
 * The shown colour lives only in the label's palette, which the constructor, the colour setters
 * and the hover events all rewrite through setFontColor.
 */
#include "core/xwLabel.h"

#include <QEnterEvent>

TxwLabel::TxwLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setFontColor(m_leave);
}

void TxwLabel::setEnterFontColor(const QColor &colour)
{
    m_enter = colour;
    // A colour set while the mouse is elsewhere waits for the next enterEvent.
    if (m_hovered)
        setFontColor(colour);
}

void TxwLabel::setLeaveFontColor(const QColor &colour)
{
    m_leave = colour;
    if (!m_hovered)
        setFontColor(colour);
}

QColor TxwLabel::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TxwLabel::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    setFontColor(m_enter);
    QLabel::enterEvent(event);
}

void TxwLabel::leaveEvent(QEvent *event)
{
    m_hovered = false;
    setFontColor(m_leave);
    QLabel::leaveEvent(event);
}

void TxwLabel::setFontColor(const QColor &colour)
{
    // Changing a copy of the current palette leaves its other roles as they were.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}
