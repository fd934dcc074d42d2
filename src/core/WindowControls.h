#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button of the program's windows: named as the window's component, its caption in the
// interface language, and never the default button, so that Enter stays with the control that
// has the focus (the windows give Enter their own meaning).
QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent);
