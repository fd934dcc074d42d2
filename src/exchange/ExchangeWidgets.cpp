/*
 * Builds labels and start timers for the exchange windows. The parent passed in owns what is
 * returned and deletes it, so a caller keeps plain pointers and frees nothing.
 */
#include "exchange/ExchangeWidgets.h"

#include <QLabel>
#include <QTimer>

QLabel *ExchangeLabel(const QString &text, QWidget *parent, bool bold, const QString &name)
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QTimer *OneShotTimer(const QString &name, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setInterval(1);
    return timer;
}
