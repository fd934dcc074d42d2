#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// What a technician cannot read or reach in a window at the size it has.
struct LayoutFault
{
    enum Kind {
        Clipped, // a text needs more room than its control gives it
        Outside, // a visible control reaches out of the panel it stands in
        Overlap, // two visible sibling controls cover each other
        Glyph, // a shown text holds a character no installed font can draw
    };

    Kind kind = Clipped;
    QString widget; // the control's name, with the names of the panels it stands in
    QString text; // the text concerned, as shown; for Overlap the other control's name
    QString detail; // the room it has against the room it needs, or the characters

    // "kind widget "text": detail", one line for a test's failure message.
    QString toString() const;
};

// Every fault of the window and of the visible controls in it:
//  - a caption longer than the window manager's title bar shows;
//  - labels, buttons, check boxes, radio buttons and group titles whose text (line by line, and
//    wrapped where the label wraps) needs more room than the control has; combo boxes and date
//    or number fields narrower than the text they show; list rows cut by their list;
//  - grid header sections narrower than their caption (row numbers too; in a header that wraps
//    its captions, narrower than a word or lower than the lines), grids whose columns
//    run past their visible area, grids whose visible area holds no whole row, and the fixed
//    captions of a grid's rows;
//  - visible controls that reach out of their panel (the content of scroll areas excepted);
//  - labels or buttons whose drawn parts overlap a sibling label, button or field, and panels
//    that overlap a sibling panel or field;
//  - characters in the caption, labels, buttons, group titles, headers, combo items, tab texts,
//    list rows and tips that none of the fonts the program installs (`DrawableCharacter`) has.
QList<LayoutFault> LayoutFaults(const QWidget &window);

// The texts of a window that are not readable whole at the size the window has (the Clipped and
// Outside faults of LayoutFaults). Each entry names the control and its text.
QStringList ClippedTexts(const QWidget &window);

// True when one of the fonts the program's packages install (Liberation and DejaVu) has a glyph
// for the character. Fonts that happen to be on a machine beside them do not count: a fresh
// machine shows an empty box for a character only they have.
bool DrawableCharacter(char32_t character);
