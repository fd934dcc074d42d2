#pragma once

#include <QChar>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Styled texts keep their styles as control characters inside the text: each mark switches its own
// style on at its first occurrence and off at the next. The state runs on across line ends, and
// every text starts with all styles off.
enum class TextStyle : quint8 {
    Italic = 0x01, // mark 0x01
    Bold = 0x02, // mark 0x02
    Highlight = 0x04, // mark 0x03
    Fourth = 0x08, // mark 0x04: carried along, shows nothing
    Underline = 0x10, // mark 0x15
};
Q_DECLARE_FLAGS(TextStyles, TextStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TextStyles)

// The five styles in the order of their marks 0x01, 0x02, 0x03, 0x04, 0x15.
inline constexpr TextStyle AllTextStyles[]
    = { TextStyle::Italic, TextStyle::Bold, TextStyle::Highlight, TextStyle::Fourth, TextStyle::Underline };

// The mark that toggles the style.
QChar StyleMark(TextStyle style);
// The style a character toggles, or nothing when it is no style mark.
std::optional<TextStyle> StyleOfMark(QChar c);
inline bool IsStyleMark(QChar c)
{
    return StyleOfMark(c).has_value();
}
// The styles in force after the text, starting from `start`.
TextStyles ApplyStyleMarks(QStringView text, TextStyles start = {});

// One line as laid out: its characters, style marks included, and the styles in force at its start.
struct LaidOutLine
{
    QString text;
    TextStyles stylesAtStart;

    bool operator==(const LaidOutLine &) const = default;
};

// Lays texts out into lines by counting the characters of a fixed-pitch font, so that a text breaks
// into the same lines on the screen, in the preview, on paper and in tests, whatever the device.
//
// A text is a list of paragraphs separated by CR LF, a lone CR or a lone LF; every paragraph starts
// a new line, an empty one gives an empty line. Within a paragraph:
// - a printable character takes one column; the style marks and the other bytes the painter draws
//   nothing for (0x00 to 0x05 and 0x15) take none; a TAB advances to the next multiple of 8;
// - lines break at blanks and TABs; the blanks and TABs at a break are dropped (they would stand
//   beyond the margin), but no other character is ever dropped, so the marks and their style
//   state survive the layout whole;
// - a word that does not fit on the rest of the line starts the next one; a word longer than a
//   whole line is cut at the line width;
// - blanks that begin a paragraph are kept as its indent, those that end it as far as they fit.
// No line is wider than the column count, and a line holds no CR or LF.
class TextLayouter
{
public:
    // Metrics of the layout font: 7 pixels a character, 5 pixels of margin on either side.
    static constexpr int CharWidthPx = 7;
    static constexpr int MarginPx = 5;
    static constexpr int TabColumns = 8;

    // A layouter for lines of this many characters (at least 1).
    explicit TextLayouter(int columns);

    // The characters a line of this width in pixels holds: (width - 2 margins) / 7, at least 1.
    // 616, 560 and 273 pixels hold 86, 78 and 37 characters.
    static int columnsForWidth(int widthPx);
    static TextLayouter forWidth(int widthPx) { return TextLayouter(columnsForWidth(widthPx)); }

    int columns() const { return m_columns; }

    // The lines of the whole text, each with the styles in force at its start.
    QList<LaidOutLine> layOut(QStringView text) const;
    // The same lines without their styles.
    QStringList wrap(QStringView text) const;

    // The columns a line takes up: marks none, a TAB up to the next multiple of 8.
    static int lineWidth(QStringView line);
    // True for a character that takes no column.
    static bool isZeroWidth(QChar c);

private:
    void layOutParagraph(QStringView paragraph, QList<LaidOutLine> &lines, TextStyles &styles) const;

    int m_columns;
};
