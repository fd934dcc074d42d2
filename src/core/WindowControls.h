#pragma once

#include <QString>

#include <functional>

class ClientDataSet;
class QKeyEvent;
class QPushButton;
class QWidget;

// A push button of the program's windows: named as the window's component, its caption in the
// interface language, and never the default button, so that Enter stays with the control that
// has the focus (the windows give Enter their own meaning).
QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent);

// A search edit's colour for the rows it finds: light red for none, light green for exactly one,
// white otherwise.
void ShowSearchMatchColour(QWidget &edit, int matches);

// A key in a search edit over a list: Up and Down move the list's row, Enter runs `take`; true
// when the key was one of them (it is used up).
bool HandleSearchEditKey(const QKeyEvent &key, ClientDataSet &list, const std::function<void()> &take);
