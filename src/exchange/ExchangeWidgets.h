#pragma once

#include <QString>

class QLabel;
class QObject;
class QTimer;
class QWidget;

// Small pieces the exchange windows are built of.

// A label with the text, bold when asked, named when a name is given.
QLabel *ExchangeLabel(const QString &text, QWidget *parent, bool bold = false, const QString &name = {});

// The windows' one-shot start timer: 1 ms, single shot, not yet started.
QTimer *OneShotTimer(const QString &name, QObject *parent);
