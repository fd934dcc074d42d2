/*
 * Edits and prints text whose styles are kept as toggle marks inside the string: a mark switches
 * its style on, the next one of the same kind switches it off. The style at a position therefore
 * follows from the marks before it, which ApplyStyleMarks evaluates. Panel commands and keys end
 * in ToggleStyle, which clamps the selection, decides on or off and lets setStyle rewrite the
 * marks. Printing lays the text out into lines and puts the styles in force at its start before
 * each one, so a line can be drawn without those above it.
 */
#include "core/StyledText.h"

#include "core/PageTextFiles.h"
#include "platform/Dialogs.h"

#include <QFrame>
#include <QPalette>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Characters whose style a user sees: not the marks, not the line breaks.
bool isStyledCharacter(QChar c)
{
    return !TextLayouter::isZeroWidth(c) && c != u'\r' && c != u'\n';
}

// The position must lie between 0 and the text's length, so callers clamp the selection first.
bool styleOnBefore(const QString &text, qsizetype position, TextStyle style)
{
    return ApplyStyleMarks(QStringView(text).first(position)).testFlag(style);
}

// True when the range holds styled characters and every one of them has the style.
bool rangeHasStyle(const QString &text, qsizetype from, qsizetype to, TextStyle style)
{
    // Starts from the style in force before the range, then follows the marks inside it, so one
    // pass is enough.
    bool on = styleOnBefore(text, from, style);
    bool any = false;
    const QChar mark = StyleMark(style);
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text[i];
        if (c == mark) {
            on = !on;
        } else if (isStyledCharacter(c)) {
            // One character without the style decides the answer, so a partly styled selection is
            // switched on as a whole, not off.
            if (!on)
                return false;
            any = true;
        }
    }
    return any;
}

// Sets the style to `on` for the characters from `from` to `to` and leaves it as it was after them.
// A mark needed at either end cancels against the same mark right beside it, so toggling twice
// gives back the text as it was.
void setStyle(StyledEditorText &editor, qsizetype from, qsizetype to, TextStyle style, bool on)
{
    const QString &text = editor.text;
    const QChar mark = StyleMark(style);
    // Both states are read from the untouched text: `after` depends on marks inside the range,
    // which are removed below.
    const bool before = styleOnBefore(text, from, style);
    const bool after = styleOnBefore(text, to, style);
    QString left = text.first(from);
    QString middle = text.sliced(from, to - from);
    QString right = text.sliced(to);
    // Without its inner marks the range has one state throughout, set by the mark at its left end.
    middle.remove(mark);
    // Switching bold on for all of "abc" puts a mark on both sides and moves the selection to
    // start 1, length 3. Switching it off finds both marks beside the selection and drops them,
    // which gives "abc" and start 0 again.
    if (before != on) {
        if (left.endsWith(mark))
            left.chop(1);
        else
            left += mark;
    }
    if (on != after) {
        if (right.startsWith(mark))
            right.remove(0, 1);
        else
            right.prepend(mark);
    }
    // The selection excludes the marks at its ends; the next toggle can only cancel them because
    // they lie directly outside it.
    editor.selStart = left.size();
    editor.selLength = middle.size();
    editor.text = left + middle + right;
}

// Brings the selection inside the text, start first, because the room for the length depends on
// it. With 5 characters, start 3 and length 10 become 3 and 2.
void clampSelection(StyledEditorText &editor)
{
    const qsizetype size = editor.text.size();
    editor.selStart = std::clamp<qsizetype>(editor.selStart, 0, size);
    editor.selLength = std::clamp<qsizetype>(editor.selLength, 0, size - editor.selStart);
}

// The position in the text without marks of a position in the text with them.
qsizetype positionWithoutMarks(const QString &text, qsizetype position)
{
    const QStringView before = QStringView(text).first(position);
    return position - std::count_if(before.begin(), before.end(), IsStyleMark);
}

bool askYes(const QString &question)
{
    return ShowMessageBox(question, mkConfirmation, mbYes | mbNo | mbCancel) == mrYes;
}

void removeAllStyles(StyledEditorText &editor)
{
    // Both positions are counted before the marks go, since they refer to the marked text. The
    // selection must already be clamped.
    const qsizetype start = positionWithoutMarks(editor.text, editor.selStart);
    const qsizetype end = positionWithoutMarks(editor.text, editor.caret());
    editor.text = StripStyleMarks(editor.text);
    editor.selStart = start;
    editor.selLength = end - start;
}

} // namespace

QString StripStyleMarks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!IsStyleMark(c))
            result += c;
    return result;
}

TextStyles StylesAtCaret(const StyledEditorText &editor)
{
    // Clamps a local copy, as the editor is const here and its selection may reach past the text.
    const qsizetype caret = std::clamp<qsizetype>(editor.caret(), 0, editor.text.size());
    return ApplyStyleMarks(QStringView(editor.text).first(caret));
}

void ToggleStyle(StyledEditorText &editor, TextStyle style)
{
    clampSelection(editor);
    const qsizetype from = editor.selStart;
    const qsizetype to = editor.caret();
    // A selection that is empty or holds only marks and line breaks has no character to judge by.
    // The style in force at its start is then reversed, whereas rangeHasStyle would answer false
    // each time and could never switch it off.
    const bool hasCharacters = std::any_of(editor.text.cbegin() + from, editor.text.cbegin() + to, isStyledCharacter);
    const bool on
        = hasCharacters ? !rangeHasStyle(editor.text, from, to, style) : !styleOnBefore(editor.text, from, style);
    setStyle(editor, from, to, style, on);
}

bool ToggleStyleByKey(StyledEditorText &editor, QChar key)
{
    switch (key.toUpper().unicode()) {
    case u'B':
    case u'T':
        ToggleStyle(editor, TextStyle::Bold);
        return true;
    case u'I':
    case u'K':
        ToggleStyle(editor, TextStyle::Italic);
        return true;
    case u'P':
    case u'U':
        ToggleStyle(editor, TextStyle::Underline);
        return true;
    case u'Z':
        ToggleStyle(editor, TextStyle::Highlight);
        return true;
    default:
        return false;
    }
}

void SetStylePanelPressed(QFrame &panel, bool pressed)
{
    panel.setFrameStyle(QFrame::Panel | (pressed ? QFrame::Sunken : QFrame::Raised));
    // The palette is changed in a copy and set back; the background must be filled automatically,
    // or the frame would not paint the Window colour itself.
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, pressed ? StylePanelPressedColor : StylePanelReleasedColor);
    panel.setPalette(palette);
    panel.setAutoFillBackground(true);
}

void ShowStyleState(const StyledEditorText &editor, QFrame *panelT, QFrame *panelK, QFrame *panelZ, QFrame *panelP)
{
    const TextStyles styles = StylesAtCaret(editor);
    const std::pair<QFrame *, TextStyle> panels[] = { { panelT, TextStyle::Bold }, { panelK, TextStyle::Italic },
        { panelZ, TextStyle::Highlight }, { panelP, TextStyle::Underline } };
    for (const auto &[panel, style] : panels)
        if (panel)
            SetStylePanelPressed(*panel, styles.testFlag(style));
}

bool RunStyleCommand(StyledEditorText &editor, int command)
{
    switch (command) {
    case scBold:
        ToggleStyle(editor, TextStyle::Bold);
        return true;
    case scItalic:
        ToggleStyle(editor, TextStyle::Italic);
        return true;
    case scUnderline:
        ToggleStyle(editor, TextStyle::Underline);
        return true;
    case scHighlight:
        ToggleStyle(editor, TextStyle::Highlight);
        return true;
    case scRemoveStyles:
        if (!askYes(u"Skutečně si přejete zrušit veškerá zvýraznění?"_s))
            return false;
        // Removing the styles cuts the text at the selection's ends, so they must be in range; the
        // toggles clamp for themselves.
        clampSelection(editor);
        removeAllStyles(editor);
        return true;
    case scClearText:
        if (!askYes(u"Skutečně si přejete vymazat celý text?"_s))
            return false;
        // Replaces the whole struct, so the caret returns to 0 along with the text.
        editor = {};
        return true;
    default:
        return false;
    }
}

QString PrintLinePrefix(TextStyles styles)
{
    QString prefix;
    prefix.reserve(6);
    // The order of AllTextStyles fixes which digit belongs to which style; a line without styles
    // gets "00000>".
    for (TextStyle style : AllTextStyles)
        prefix += styles.testFlag(style) ? u'1' : u'0';
    prefix += u'>';
    return prefix;
}

QStringList PrintTextLines(const QString &text, int widthPx)
{
    const QList<LaidOutLine> laidOut
        = TextLayouter::forWidth(widthPx == 0 ? DefaultPrintTextWidth : widthPx).layOut(text);
    // A line of blanks and marks prints nothing: typing inside a style leaves the closing mark
    // alone on the last line, after the empty lines typed before it.
    const auto isBlank = [](const QString &line) {
        return std::all_of(
            line.cbegin(), line.cend(), [](QChar c) { return c == u' ' || TextLayouter::isZeroWidth(c); });
    };
    // Trims from the end only, so blank lines between printed ones stay: "A", "", "B", "" gives
    // three lines. It has to happen before the prefixes are added, because with one no line would
    // be blank.
    qsizetype count = laidOut.size();
    while (count > 0 && isBlank(laidOut[count - 1].text))
        --count;

    QStringList lines;
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        lines.append(PrintLinePrefix(laidOut[i].stylesAtStart) + laidOut[i].text);
    return lines;
}

QStringList LoadPrintText(const QString &file, int widthPx)
{
    return PrintTextLines(ReadPageText(file).text(), widthPx);
}
