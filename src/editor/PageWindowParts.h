#pragma once

#include "core/PageNavigation.h"

#include <array>
#include <functional>

class QBoxLayout;
class QEvent;
class QGroupBox;
class QPushButton;
class QWidget;

// The parts the table pages of a report share: the frame of page buttons around the page's
// panel, the four arrows that move a list's current row, and the size rules of a page window.

// The buttons of the row under a page's panel.
struct PageRowButtons
{
    QPushButton *&nxbAkce; // "ZPĚT", 101
    QPushButton *&nxbMagic; // the page's assistant, connected by the page
    QPushButton *&nxbVykaz; // work statement, 105
    QPushButton *&nxbTisk; // print preview, 104
    QPushButton *&nxbZpet; // "předchozí", 103
    QPushButton *&nxbDalsi; // "Další >", 102
};

// Lays out the window: the nine page buttons nxb0 .. nxb8 down the left, the page's panel
// nxhpMain (returned, for the page to fill) and below it the row ZPĚT, Magic, Výkaz, Tisk,
// předchozí, Další >. Every navigation button calls `navigate` with its page code.
QGroupBox *BuildReportPageFrame(
    QWidget &window, ChapterButtons &pages, const PageRowButtons &row, const std::function<void(int code)> &navigate);

// Adds the four arrows (first, up, down, last) to the layout, named nxbPrvni, nxbNahoru, nxbDolu
// and nxbPosledni; each calls `move` with its direction 1 to 4 (RowMove).
std::array<QPushButton *, 4> AddMoveButtons(
    QBoxLayout &layout, QWidget *parent, QObject *context, const std::function<void(int direction)> &move);

// A page window keeps its width: a maximise makes it full height instead, and a minimise takes
// the program's other windows down with it. Pages call it from changeEvent.
void HandleReportPageStateChange(QWidget &window, QEvent *event);
