#include "platform/TextLayouter.h"

#include <algorithm>

namespace {

constexpr char16_t ItalicMark = 0x01;
constexpr char16_t BoldMark = 0x02;
constexpr char16_t HighlightMark = 0x03;
constexpr char16_t FourthMark = 0x04;
constexpr char16_t UnderlineMark = 0x15;

bool isBreakSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Columns the character takes when it stands at this column.
int advance(QChar c, int column)
{
    if (c == u'\t')
        return TextLayouter::TabColumns - column % TextLayouter::TabColumns;
    return TextLayouter::isZeroWidth(c) ? 0 : 1;
}

int widthFrom(QStringView text, int column)
{
    int end = column;
    for (QChar c : text)
        end += advance(c, end);
    return end - column;
}

// Collects the characters of the line being filled and hands finished lines over with the style
// state at their start.
class LineBuilder
{
public:
    LineBuilder(int columns, QList<LaidOutLine> &lines, TextStyles &styles)
        : m_columns(columns), m_lines(lines), m_styles(styles)
    {
    }

    int column() const { return m_column; }
    int room() const { return m_columns - m_column; }
    // True once the paragraph has filled a line: blanks at the start of a later line are those
    // of a break, not an indent.
    bool continues() const { return m_continues; }

    void append(QStringView text)
    {
        m_column += widthFrom(text, m_column);
        m_text += text;
    }

    // Appends the characters one by one as long as they fit; the rest is dropped. Only for blanks
    // and TABs, which show nothing beyond the margin.
    void appendBlanksWhileFitting(QStringView blanks)
    {
        for (QChar c : blanks) {
            const int width = advance(c, m_column);
            if (width > room())
                return;
            m_text += c;
            m_column += width;
        }
    }

    // Appends a word cut into pieces of a whole line each.
    void appendCut(QStringView word)
    {
        for (QChar c : word) {
            if (advance(c, m_column) > room())
                endLine();
            m_text += c;
            m_column += advance(c, m_column);
        }
    }

    void endLine()
    {
        const TextStyles atStart = m_styles;
        m_styles = ApplyStyleMarks(m_text, atStart);
        m_lines.append({ m_text, atStart });
        m_text.clear();
        m_column = 0;
        m_continues = true;
    }

private:
    int m_columns;
    QList<LaidOutLine> &m_lines;
    TextStyles &m_styles;
    QString m_text;
    int m_column = 0;
    bool m_continues = false;
};

void placeWord(LineBuilder &line, QStringView blanksBefore, QStringView word)
{
    if (line.column() == 0 && line.continues())
        blanksBefore = {};
    const int blanksWidth = widthFrom(blanksBefore, line.column());
    const int wordWidth = widthFrom(word, line.column() + blanksWidth);
    if (blanksWidth + wordWidth <= line.room()) {
        line.append(blanksBefore);
        line.append(word);
        return;
    }
    // A line holding nothing but marks is not ended: that would print an empty line.
    if (line.column() > 0)
        line.endLine();
    if (wordWidth <= line.room())
        line.append(word);
    else
        line.appendCut(word);
}

} // namespace

QChar StyleMark(TextStyle style)
{
    switch (style) {
    case TextStyle::Italic:
        return QChar(ItalicMark);
    case TextStyle::Bold:
        return QChar(BoldMark);
    case TextStyle::Highlight:
        return QChar(HighlightMark);
    case TextStyle::Fourth:
        return QChar(FourthMark);
    case TextStyle::Underline:
        return QChar(UnderlineMark);
    }
    return {};
}

std::optional<TextStyle> StyleOfMark(QChar c)
{
    switch (c.unicode()) {
    case ItalicMark:
        return TextStyle::Italic;
    case BoldMark:
        return TextStyle::Bold;
    case HighlightMark:
        return TextStyle::Highlight;
    case FourthMark:
        return TextStyle::Fourth;
    case UnderlineMark:
        return TextStyle::Underline;
    default:
        return std::nullopt;
    }
}

TextStyles ApplyStyleMarks(QStringView text, TextStyles start)
{
    TextStyles styles = start;
    for (QChar c : text)
        if (const auto style = StyleOfMark(c))
            styles ^= *style;
    return styles;
}

TextLayouter::TextLayouter(int columns) : m_columns(std::max(columns, 1)) { }

int TextLayouter::columnsForWidth(int widthPx)
{
    return std::max((widthPx - 2 * MarginPx) / CharWidthPx, 1);
}

bool TextLayouter::isZeroWidth(QChar c)
{
    // 0x00 to 0x05 and 0x15 are the bytes the painter acts on instead of drawing them; the second
    // half of a surrogate pair belongs to the character before it, so a cut never splits a pair.
    const char16_t u = c.unicode();
    return u <= 0x05 || u == UnderlineMark || c.isLowSurrogate();
}

int TextLayouter::lineWidth(QStringView line)
{
    return widthFrom(line, 0);
}

QList<LaidOutLine> TextLayouter::layOut(QStringView text) const
{
    QList<LaidOutLine> lines;
    TextStyles styles;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        layOutParagraph(text.sliced(start, end - start), lines, styles);
        if (end == text.size())
            return lines;
        // CR LF, a lone CR and a lone LF each end one paragraph.
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        if (start == text.size())
            layOutParagraph({}, lines, styles); // the text ends with an empty paragraph
    }
    return lines;
}

QStringList TextLayouter::wrap(QStringView text) const
{
    QStringList result;
    const QList<LaidOutLine> lines = layOut(text);
    result.reserve(lines.size());
    for (const LaidOutLine &line : lines)
        result.append(line.text);
    return result;
}

void TextLayouter::layOutParagraph(QStringView paragraph, QList<LaidOutLine> &lines, TextStyles &styles) const
{
    LineBuilder line(m_columns, lines, styles);
    const qsizetype size = paragraph.size();
    auto runEnd = [&](qsizetype from, bool blanks) {
        while (from < size && isBreakSpace(paragraph[from]) == blanks)
            ++from;
        return from;
    };

    qsizetype pos = runEnd(0, true);
    line.appendBlanksWhileFitting(paragraph.first(pos)); // the paragraph's indent
    QStringView blanks;
    while (pos < size) {
        const qsizetype wordEnd = runEnd(pos, false);
        placeWord(line, blanks, paragraph.sliced(pos, wordEnd - pos));
        pos = runEnd(wordEnd, true);
        blanks = paragraph.sliced(wordEnd, pos - wordEnd);
    }
    line.appendBlanksWhileFitting(blanks);
    line.endLine();
}
