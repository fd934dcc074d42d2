#pragma once

#include <QStringList>

class QWidget;

// The texts of a window that are not readable whole at the size the window has: labels, buttons,
// check boxes and radio buttons narrower than their text, grid header sections and fixed grid
// captions narrower than theirs, and visible controls that reach out of the panel they stand in.
// Each entry names the control and its text.
QStringList ClippedTexts(const QWidget &window);
