#pragma once

#include <QColor>

class QWidget;

// The light yellow behind the editor the user is typing in: in-place grid editors, drop-downs
// of the grids, and the edits, boxes and memos of the pages while they have the focus.
QColor EditColor();

// Gives the editor the edit colour while it has the focus and the window's colour again when
// the focus leaves. An editable combo box counts as focused while its line edit is.
void UseEditColorWhileFocused(QWidget &editor);
