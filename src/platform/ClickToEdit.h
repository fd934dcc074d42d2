#pragma once

class QAbstractItemView;

// A click on the selected cell of the view opens its editor at once. Qt waits a double-click
// interval before it opens it and takes a key typed meanwhile for a search, which moves the
// selection to another row that begins with that letter; the rest of the typing then lands
// there. A technician who clicks a value and types at once must type into that value. Views that
// open editors on a click of the selected cell (SelectedClicked) call this once.
void OpenEditorAtOnceOnClick(QAbstractItemView &view);
