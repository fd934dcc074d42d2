#pragma once

#include "platform/TextLayouter.h"

#include <QChar>
#include <QColor>
#include <QString>
#include <QStringList>

class QFrame;

// The style operations every styled-text editor of the program shares, and the layout of stored
// texts into print lines. Texts keep their styles as the marks of TextLayouter.h.

// The text without any of the five style marks 0x01, 0x02, 0x03, 0x04 and 0x15. Texts are
// recognised, compared and measured only after this.
QString StripStyleMarks(const QString &text);

// ---- Editing ------------------------------------------------------------------------------------

// The text of an editor with its caret and selection, the part of an editor the style operations
// work on. Positions count the characters of `text`, marks and line breaks included; the caret
// stands at the end of the selection.
struct StyledEditorText
{
    QString text;
    qsizetype selStart = 0;
    qsizetype selLength = 0;

    qsizetype caret() const { return selStart + selLength; }
};

// The styles in force at the caret.
TextStyles StylesAtCaret(const StyledEditorText &editor);

// Switches the style for the selection: off when every character of the selection has it, else
// on; the text after the selection keeps its styles. Without a selection a pair of marks goes in
// at the caret and the caret between them, so that what is typed there takes the other style.
// The selection stays on the same characters.
void ToggleStyle(StyledEditorText &editor, TextStyle style);

// Ctrl with a letter: "B" or "T" bold, "I" or "K" italic, "P" or "U" underline, "Z" highlight, in
// either letter case. Returns false and changes nothing for any other letter.
bool ToggleStyleByKey(StyledEditorText &editor, QChar key);

// Colours of the four toggle panels "T", "K", "Z", "P".
inline const QColor StylePanelPressedColor = QColor(0xD2, 0xD2, 0xFF); // 16765650
inline const QColor StylePanelReleasedColor = QColor(0xF0, 0xF0, 0xFF); // 0xFFF0F0

// Shows a toggle panel pressed (its colour, lowered bevel) or released (raised bevel).
void SetStylePanelPressed(QFrame &panel, bool pressed);

// Sets each panel from the styles at the caret: bold "T", italic "K", highlight "Z", underline
// "P". A null panel is skipped.
void ShowStyleState(const StyledEditorText &editor, QFrame *panelT, QFrame *panelK, QFrame *panelZ, QFrame *panelP);

// The commands of the panels, by their tag.
enum StyleCommand : int {
    scBold = 1,
    scItalic = 2,
    scUnderline = 3,
    scHighlight = 4,
    scRemoveStyles = 10, // asks first, then removes every mark
    scClearText = 11, // asks first, then clears the text
};

// Runs a panel's command. The two commands that ask change nothing unless the answer is Yes.
// Returns true when the text changed; the caller then gives the editor the focus. Unknown
// commands do nothing.
bool RunStyleCommand(StyledEditorText &editor, int command);

// ---- Print lines --------------------------------------------------------------------------------

// The width LoadPrintText lays out at when given 0 pixels.
constexpr int DefaultPrintTextWidth = 560;

// The six characters before a print line: "0" or "1" for the styles of the marks 0x01, 0x02,
// 0x03, 0x04 and 0x15 in that order, then ">".
QString PrintLinePrefix(TextStyles styles);

// The print lines of a text laid out at the width in pixels (0: 560): each line the prefix of the
// styles in force at its start followed by the line, marks included. Trailing lines holding
// nothing but blanks are left out. The whole text is laid out, however long.
QStringList PrintTextLines(const QString &text, int widthPx);

// PrintTextLines of a page text file; a missing file gives no lines. Throws TessoraError naming
// the file when it exists but cannot be read.
QStringList LoadPrintText(const QString &file, int widthPx);
