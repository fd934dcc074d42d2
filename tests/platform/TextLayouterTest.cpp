/*
 * Checks how TextLayouter breaks a text into lines of a given number of columns and how style
 * marks run through them. wrap() gives the bare lines, layOut() the lines together with the styles
 * in force at the start of each, and ApplyStyleMarks() takes those styles on to the end of a line.
 * Tables of fixed cases pin down the single rules; random texts then check what has to hold for
 * whatever input.
 */
#include "platform/TextLayouter.h"
#include "support/TessoraTest.h"

#include <random>

using namespace Qt::StringLiterals;

namespace {

class TextLayouterTest : public TessoraTest
{
};

// Writes the control characters visibly, so a failing case shows where the marks went.
std::string shown(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines) {
        out += u'[';
        // A character below 0x20 comes out as two hex digits, 0x02 as <02>, and the brackets round
        // each line make trailing blanks and empty lines visible.
        for (QChar c : line)
            out += c.unicode() < 0x20 ? u"<%1>"_s.arg(c.unicode(), 2, 16, QChar(u'0')) : QString(c);
        out += u']';
    }
    return out.toStdString();
}

// U+00A0 does not count as a blank: the layouter does not break at it, so it has to survive the
// comparison in the random test.
bool isBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString withoutBlanks(QStringView text)
{
    QString out;
    for (QChar c : text)
        if (!isBlankOrBreak(c))
            out += c;
    return out;
}

TEST_F(TextLayouterTest, PrintWidthsGiveTheirCharacterCounts)
{
    // 17, 0 and -50 pixels all give 1 column; a count of 0 would leave a line no room for a single
    // character.
    const std::pair<int, int> widths[] = { { 616, 86 }, { 560, 78 }, { 273, 37 }, { 17, 1 }, { 0, 1 }, { -50, 1 } };
    for (const auto &[pixels, columns] : widths) {
        EXPECT_EQ(TextLayouter::columnsForWidth(pixels), columns) << pixels;
        EXPECT_EQ(TextLayouter::forWidth(pixels).columns(), columns) << pixels;
    }
}

TEST_F(TextLayouterTest, WrapsAtBlanksCutsLongWordsAndGivesMarksNoWidth)
{
    struct Case
    {
        const char *what;
        int columns;
        QString text;
        QStringList lines;
    };
    // Some literals are split after \x02 because a hex escape would swallow the letters a to f
    // that follow it. Two TAB cases traced: after "ab" the TAB leads to column 8, so "ab\tcd"
    // takes 10 of 12 columns and fits. After "abcdefg" it fills the last of 8 columns, x no longer
    // fits, and the TAB is dropped as the blank at the break.
    const std::vector<Case> cases = {
        { "fits exactly", 7, u"aaa bbb"_s, { u"aaa bbb"_s } },
        { "breaks at the last blank that fits", 7, u"aaa bbb ccc"_s, { u"aaa bbb"_s, u"ccc"_s } },
        { "blanks at a break are dropped", 5, u"aaa     bbb"_s, { u"aaa"_s, u"bbb"_s } },
        { "a word longer than a line is cut", 4, u"abcdefghij"_s, { u"abcd"_s, u"efgh"_s, u"ij"_s } },
        { "a long word starts a new line first", 4, u"ab abcdefgh"_s, { u"ab"_s, u"abcd"_s, u"efgh"_s } },
        { "marks take no column", 4,
            u"\x02"
            "abcd\x02 ef"_s,
            { u"\x02"
              "abcd\x02"_s,
                u"ef"_s } },
        { "all five marks and NUL take none", 2, u"a\x01\x02\x03\x04\x15\x05"_s + QChar(0) + u"b"_s,
            { u"a\x01\x02\x03\x04\x15\x05"_s + QChar(0) + u"b"_s } },
        { "a mark between blanks stays, the blank after it goes", 3, u"abc \x02 de"_s,
            { u"abc"_s,
                u"\x02"
                "de"_s } },
        { "a line of marks only is not ended before a long word", 4,
            u"\x15"
            " abcdefgh"_s,
            { u"\x15"
              "abcd"_s,
                u"efgh"_s } },
        { "a TAB advances to the next multiple of 8", 12, u"ab\tcd"_s, { u"ab\tcd"_s } },
        { "a TAB that runs past the line breaks it", 8, u"abcdefg\tx"_s, { u"abcdefg"_s, u"x"_s } },
        { "the indent of a paragraph is kept", 5, u"   ab cd"_s, { u"   ab"_s, u"cd"_s } },
        { "an indent wider than the line is cut at the edge", 4, u"      ab"_s, { u"    "_s, u"ab"_s } },
        { "trailing blanks stay as far as they fit", 4, u"ab     "_s, { u"ab  "_s } },
        { "a surrogate pair is one character and never split", 2, u"😀😀😀"_s, { u"😀😀"_s, u"😀"_s } },
        { "no-break spaces do not break", 4, u"ab\u00A0cd ef"_s, { u"ab\u00A0c"_s, u"d ef"_s } },
        { "CR LF, lone CR and lone LF each end a paragraph", 10, u"a\r\nb\rc\nd"_s,
            { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { "an empty paragraph is an empty line", 10, u"a\r\n\r\nb"_s, { u"a"_s, QString(), u"b"_s } },
        { "a text ending in a line break ends with an empty line", 10, u"a\r\n"_s, { u"a"_s, QString() } },
        { "LF CR is two breaks", 10, u"a\n\rb"_s, { u"a"_s, QString(), u"b"_s } },
        { "an empty text has no lines", 10, QString(), {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextLayouter(c.columns).wrap(c.text), c.lines)
            << c.what << ": " << shown(TextLayouter(c.columns).wrap(c.text));
}

TEST_F(TextLayouterTest, LineWidthCountsPrintableColumns)
{
    EXPECT_EQ(TextLayouter::lineWidth(u"\x02"
                                      "ab\x02"_s),
        2);
    // From 0 the TAB leads to 8, and from 8 to the next stop, 16. In the last check it starts from
    // 1, since the mark adds nothing, and leads to 8, so b makes 9.
    EXPECT_EQ(TextLayouter::lineWidth(u"\t"_s), 8);
    EXPECT_EQ(TextLayouter::lineWidth(u"abcdefgh\t"_s), 16);
    EXPECT_EQ(TextLayouter::lineWidth(u"a\x01\tb"_s), 9) << "a mark does not move the tab stop";
}

TEST_F(TextLayouterTest, StyleStateRunsAcrossLinesAndParagraphs)
{
    // With 10 columns the first paragraph breaks into "ab never", 8 wide, and "closed". With "next
    // it" and "x" that makes four lines, and the bold opened in the first is never closed.
    const QList<LaidOutLine> lines = TextLayouter(10).layOut(u"a\x02"
                                                             "b never closed\r\nnext \x01it\x01\r\n\x04x"_s);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].stylesAtStart, TextStyles());
    EXPECT_EQ(lines[1].text, u"closed"_s);
    EXPECT_EQ(lines[1].stylesAtStart, TextStyles(TextStyle::Bold)) << "a wrapped line carries the open style";
    EXPECT_EQ(lines[2].stylesAtStart, TextStyles(TextStyle::Bold)) << "so does the next paragraph";
    EXPECT_EQ(lines[3].stylesAtStart, TextStyles(TextStyle::Bold)) << "a closed pair leaves nothing behind";
    // The line starts in bold and its own 0x04 adds the fourth style, so both are in force at its
    // end.
    EXPECT_EQ(ApplyStyleMarks(lines[3].text, lines[3].stylesAtStart), TextStyle::Bold | TextStyle::Fourth);
}

TEST_F(TextLayouterTest, MarksMapToTheirStyles)
{
    const std::pair<char16_t, TextStyle> marks[] = { { 0x01, TextStyle::Italic }, { 0x02, TextStyle::Bold },
        { 0x03, TextStyle::Highlight }, { 0x04, TextStyle::Fourth }, { 0x15, TextStyle::Underline } };
    for (const auto &[mark, style] : marks) {
        EXPECT_EQ(StyleMark(style), QChar(mark));
        EXPECT_EQ(StyleOfMark(QChar(mark)), style);
    }
    // 0x05 and 0x14 lie right beside mark codes. NUL and 0x05 take no column when wrapping, yet
    // they are not style marks.
    for (char16_t other : { char16_t(0x00), char16_t(0x05), char16_t(0x09), char16_t(0x14), char16_t(u'A') })
        EXPECT_FALSE(IsStyleMark(QChar(other))) << int(other);
}

// Random texts from an alphabet rich in marks, blanks, TABs and line breaks: whatever the text, the
// layout drops nothing but blanks, keeps every line within the width and carries the style state.
TEST_F(TextLayouterTest, RandomTextsKeepEveryCharacterAndStayWithinTheWidth)
{
    const QString alphabet = u"abcčřž xyz  \t\t\r\n\x01\x02\x03\x04\x15\x05\x07\u00A0."_s + QChar(0);
    // The fixed seed gives the same sequence on every run, so a failure can be repeated. The
    // distributions may turn it into other texts under another standard library.
    std::mt19937 random(20240501);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 400);
    for (int round = 0; round < 300; ++round) {
        QString text;
        // The length is drawn once, in the loop's start, and may be 0, so empty texts can occur
        // too.
        for (int i = length(random); i > 0; --i)
            text += alphabet[pick(random)];
        // 86, 78 and 37 are counts from the print widths tested above. With 3 and 1 column nearly
        // every word is cut, and a TAB, 8 wide at the start of a line, cannot fit at all.
        for (int columns : { 86, 78, 37, 3, 1 }) {
            const QList<LaidOutLine> lines = TextLayouter(columns).layOut(text);
            QString joined;
            // The expected state, carried along by hand: each line must start with the styles that
            // the marks of the lines before it left open.
            TextStyles styles;
            for (const LaidOutLine &line : lines) {
                ASSERT_LE(TextLayouter::lineWidth(line.text), columns) << shown({ line.text });
                ASSERT_FALSE(line.text.contains(u'\r') || line.text.contains(u'\n'));
                ASSERT_EQ(line.stylesAtStart, styles);
                styles = ApplyStyleMarks(line.text, styles);
                joined += line.text;
            }
            // Blanks and line breaks may vanish where a line ends, so both sides are compared
            // without them. Everything else, marks and other control characters included, must
            // come through in its order.
            ASSERT_EQ(withoutBlanks(joined), withoutBlanks(text)) << shown({ text });
            ASSERT_EQ(styles, ApplyStyleMarks(text));
        }
    }
}

} // namespace
