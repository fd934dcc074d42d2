/*
 * Drives a StyledMemo as a user and as calling code would, and checks its text, its display lines
 * and its character formats. Styles live in the text itself as single control characters, each
 * switching its style on or off from there on, across line ends too. lines() gives whole
 * paragraphs with their marks, while lineText(), setCaret() and the other line calls count the
 * wrapped lines on the screen. TextLayouter serves as the yardstick for that wrapping, at 86
 * columns. The fixture gives each test a fresh, visible memo.
 */
#include "platform/StyledMemo.h"

#include "editor/Form1txt.h"

#include "support/TessoraTest.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The marks are QStrings so that they can be joined with + into test lines; Bold[0] gives the bare
// character where a QChar is needed. The same character opens and closes a style.
const QString Italic = QString(QChar(char16_t(0x01)));
const QString Bold = QString(QChar(char16_t(0x02)));
const QString Highlight = QString(QChar(char16_t(0x03)));
const QString Fourth = QString(QChar(char16_t(0x04)));
const QString Underline = QString(QChar(char16_t(0x15)));

// The number runs from 0 to 96 and starts again, so up to 97 words are all different and a piece
// of the text can be found by searching for it. 30 words give 10 * 7 + 20 * 8 - 1 = 229
// characters, the last blank being trimmed.
QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += u"slovo%1 "_s.arg(i % 97);
    return text.trimmed();
}

class StyledMemoTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        memo = std::make_unique<StyledMemo>();
        // Without the shared style keys the Ctrl shortcuts pressed in the tests would not be those
        // the program uses.
        UseSharedStyleKeys(*memo);
        memo->resize(640, 400);
        memo->show();
    }
    void TearDown() override
    {
        // The widget goes before the base class tears down its own set-up, the reverse of the
        // order in SetUp.
        memo.reset();
        TessoraTest::TearDown();
    }

    // The format of the character just before a document position.
    QTextCharFormat formatBefore(int documentPosition)
    {
        // charFormat() reports the character to the left of the cursor, so the format of the
        // character at position n is asked for with n + 1.
        QTextCursor cursor(memo->document());
        cursor.setPosition(documentPosition);
        return cursor.charFormat();
    }

    std::unique_ptr<StyledMemo> memo;
};

TEST_F(StyledMemoTest, LinesComeBackExactlyAsTheyWereGiven)
{
    struct Case
    {
        const char *what;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        { "plain lines with empty ones", { u"První řádek"_s, QString(), u"žluťoučký kůň"_s, QString() } },
        { "balanced marks", { u"A"_s + Bold + u"B"_s + Bold + u"C"_s } },
        { "bold left open across lines", { Bold + u"tučně"_s, u"dál tučně"_s, Bold } },
        { "all five marks, unbalanced",
            { Italic + Bold + Highlight + Fourth + Underline + u"x"_s, Bold + Bold + Bold } },
        { "a NUL byte", { u"před"_s + QChar(u'\0') + u"po"_s } },
        { "a lone CR inside a line", { u"jedna"_s + QChar(u'\r') + u"dvě"_s } },
        { "tabs and other control bytes", { u"a\tb"_s + QChar(char16_t(0x05)) + QChar(char16_t(0x1B)) + u"c"_s } },
        { "characters the document takes for structure",
            { QString(QChar::LineSeparator) + QChar::ParagraphSeparator + QChar::ObjectReplacementCharacter
                + QChar(char16_t(0xFDD0)) } },
        { "a placeholder line",
            { Highlight + u"{TABULKA - 3 řádky, 2 sloupce [kód 01] zobrazení dvojklikem na tento řádek}"_s
                + Highlight } },
        { "blanks at breaks and at the end", { words(40) + u"      "_s, u"   odsazení"_s } },
        { "a 100 KB paragraph of words", { words(13000) } },
        { "a 100 KB word without blanks", { QString(100000, u'x') } },
    };
    for (const Case &c : cases) {
        // One memo serves all the cases, so setLines must also drop everything the case before it
        // left behind, styles included.
        memo->setLines(c.lines);
        EXPECT_EQ(memo->lines(), c.lines) << c.what;
    }
    // A text document always keeps at least one block, yet an empty list must come back as an
    // empty list and not as one empty line.
    memo->setLines({});
    EXPECT_TRUE(memo->lines().isEmpty());
}

TEST_F(StyledMemoTest, DisplayLinesAreTheLayoutersLines)
{
    const QStringList paragraphs
        = { words(60), QString(), u"krátký"_s, QString(200, u'y'), u"\tx"_s + Bold + words(20) };
    memo->setLines(paragraphs);
    const TextLayouter layouter(memo->layoutColumns());
    // Several tests below build TextLayouter(86) by hand. This check ties that number to the
    // memo's own column count.
    ASSERT_EQ(memo->layoutColumns(), 86);
    const QStringList expected = layouter.wrap(paragraphs.join(u"\r\n"_s));
    // The loop reads expected.size() lines from the memo, so the counts must agree before it
    // starts.
    ASSERT_EQ(memo->lineCount(), expected.size());
    for (int line = 0; line < expected.size(); ++line) {
        // The blanks a break drops stay at the end of the display line before it.
        QString shown = memo->lineText(line);
        // Blanks are cut only down to the expected length, so a blank that the layouter itself
        // keeps at the end of a line still has to match.
        while (shown.size() > expected[line].size() && shown.endsWith(u' '))
            shown.chop(1);
        EXPECT_EQ(shown, expected[line]) << "line " << line;
    }
}

TEST_F(StyledMemoTest, CaretAndLineOperationsWorkOnDisplayLines)
{
    const QString paragraph = words(30); // three display lines
    // 229 characters cannot fit in two lines of 86, and the line numbers used further down depend
    // on there being exactly three.
    ASSERT_EQ(TextLayouter(86).wrap(paragraph).size(), 3);
    struct Case
    {
        const char *what;
        std::function<void()> action;
        QStringList expected;
    };
    const QString first = TextLayouter(86).wrap(paragraph)[0];
    const std::vector<Case> cases = {
        { "replace a one-line paragraph by three lines",
            [&] {
                memo->replaceLine(0, { u"a"_s, QString(), u"b"_s });
            },
            { u"a"_s, QString(), u"b"_s, u"konec"_s } },
        { "delete a whole paragraph", [&] { memo->deleteLine(0); }, { u"konec"_s } },
        { "delete the last paragraph", [&] { memo->deleteLine(1); }, { u"začátek"_s } },
        { "insert a paragraph before a line", [&] { memo->insertLine(1, u"nový"_s); },
            { u"začátek"_s, u"nový"_s, u"konec"_s } },
        { "insert after the last line", [&] { memo->insertLine(2, u"nový"_s); },
            { u"začátek"_s, u"konec"_s, u"nový"_s } },
    };
    for (const Case &c : cases) {
        memo->setLines({ u"začátek"_s, u"konec"_s });
        c.action();
        EXPECT_EQ(memo->lines(), c.expected) << c.what;
    }

    memo->setLines({ u"nad"_s, paragraph });
    memo->setCaret(2, 4);
    EXPECT_EQ(memo->caretLine(), 2);
    EXPECT_EQ(memo->caretColumn(), 4);
    memo->selectLine(1);
    EXPECT_EQ(memo->textCursor().selectedText().trimmed(), first);
    // Deleting the middle display line of a paragraph removes its characters alone.
    const QString middle = memo->lineText(2);
    memo->deleteLine(2);
    EXPECT_EQ(memo->lines().value(1), QString(paragraph).remove(paragraph.indexOf(middle), middle.size()));
}

TEST_F(StyledMemoTest, StyleKeysToggleMarksAndCtrlZIsNoUndo)
{
    struct Case
    {
        Qt::Key key;
        QChar mark;
    };
    // Bold, italic and underline each have two keys, and both must insert the same mark.
    const std::vector<Case> cases
        = { { Qt::Key_B, Bold[0] }, { Qt::Key_T, Bold[0] }, { Qt::Key_I, Italic[0] }, { Qt::Key_K, Italic[0] },
              { Qt::Key_P, Underline[0] }, { Qt::Key_U, Underline[0] }, { Qt::Key_Z, Highlight[0] } };
    for (const Case &c : cases) {
        memo->setLines({ u"ab cd"_s });
        memo->setCaret(0, 3);
        QTextCursor cursor = memo->textCursor();
        // Selects "cd", from column 3 to the end. textCursor() returns a copy, so the selection
        // takes effect only once setTextCursor hands it back.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        // Nothing is selected again before the second press, so the first one must leave a
        // selection from which both marks can be found and removed.
        QTest::keyClick(memo.get(), c.key, Qt::ControlModifier);
        EXPECT_EQ(memo->lines(), QStringList { u"ab "_s + c.mark + u"cd"_s + c.mark }) << QTest::toString(c.key);
        // The same key again takes the style off.
        QTest::keyClick(memo.get(), c.key, Qt::ControlModifier);
        EXPECT_EQ(memo->lines(), QStringList { u"ab cd"_s }) << QTest::toString(c.key);
    }

    // Typed text after Ctrl+Z is highlighted, and nothing typed goes away.
    memo->setLines({ u"text"_s });
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), u" a"_s);
    // With nothing selected the key styles what is typed next. A plain text edit would take back
    // the typed " a" here.
    QTest::keyClick(memo.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(memo.get(), u"b"_s);
    // The caret stands between the two marks after typing, which is why the style is still on at
    // the caret in the next check.
    EXPECT_EQ(memo->lines(), QStringList { u"text a"_s + Highlight + u"b"_s + Highlight });
    EXPECT_TRUE(memo->stylesAtCaret().testFlag(TextStyle::Highlight));

    // A read-only memo keeps its text.
    memo->setReadOnly(true);
    QTest::keyClick(memo.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(memo->lines(), QStringList { u"text a"_s + Highlight + u"b"_s + Highlight });
}

TEST_F(StyledMemoTest, TheScreenShowsTheStylesOfTheMarks)
{
    // Document positions: a 0, mark 1, b 2, mark 3, c 4 / mark 6, d 7, mark 8, e 9.
    memo->setLines({ u"a"_s + Bold + u"b"_s + Highlight + u"c"_s, Underline + u"d"_s + Bold + u"e"_s });
    EXPECT_EQ(formatBefore(1).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatBefore(3).fontWeight(), QFont::Bold);
    // A bold character must not pick up the background: each mark changes its own style and leaves
    // the others as they are.
    EXPECT_FALSE(formatBefore(3).hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(formatBefore(5).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatBefore(5).hasProperty(QTextFormat::BackgroundBrush));
    // The styles run on into the next line.
    EXPECT_EQ(formatBefore(8).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatBefore(8).fontUnderline());
    // The second bold mark closes what the first one opened a line earlier.
    EXPECT_EQ(formatBefore(10).fontWeight(), QFont::Normal);

    // Deleting the first bold mark turns the rest around, down to the next line.
    memo->setCaret(0, 2);
    // Marks count as columns: column 2 lies between the bold mark and b, so Backspace removes the
    // mark and no visible letter.
    QTest::keyClick(memo.get(), Qt::Key_Backspace);
    EXPECT_EQ(memo->lines().value(0), u"ab"_s + Highlight + u"c"_s);
    EXPECT_EQ(formatBefore(2).fontWeight(), QFont::Normal);
    // With one character gone e moves from position 9 to 8, so 9 now asks for it.
    EXPECT_EQ(formatBefore(9).fontWeight(), QFont::Bold); // "e" after the remaining bold mark
}

TEST_F(StyledMemoTest, InsertedTextKeepsItsStylesAndThoseAfterIt)
{
    memo->setLines({ Bold + u"ab"_s + Bold + u"c"_s });
    memo->setCaret(0, 2); // between a and b, in bold
    // The inserted text brings its own styles and must not take on the bold around it. Bold is
    // closed before X, the italic left open by the insertion is closed after Z, and bold is opened
    // again so that b looks as before.
    memo->insertText(u"X"_s + Italic + u"Y\r\nZ"_s);
    EXPECT_EQ(memo->lines(),
        (QStringList {
            Bold + u"a"_s + Bold + u"X"_s + Italic + u"Y"_s, u"Z"_s + Italic + Bold + u"b"_s + Bold + u"c"_s }));
    // The caret ends up behind the reopened bold mark, so typing goes on in the style of the old
    // text.
    EXPECT_TRUE(memo->stylesAtCaret().testFlag(TextStyle::Bold));
}

TEST_F(StyledMemoTest, TypingBreaksLinesAsTheLayouterAndKeysStepOverBreaks)
{
    const QString paragraph = words(20); // two display lines
    memo->setLines({ paragraph });
    ASSERT_EQ(memo->lineCount(), 2);
    // Backspace at the start of the second display line takes the blank before it.
    memo->setCaret(1, 0);
    QTest::keyClick(memo.get(), Qt::Key_Backspace);
    const QString second = TextLayouter(86).wrap(paragraph)[1];
    // The dropped blank is the character just before the second display line. If that line holds
    // the last eight words, 63 characters, the blank is at 149 - 63 - 1 = 85.
    const qsizetype at = paragraph.size() - second.size() - 1;
    EXPECT_EQ(memo->lines(), QStringList { QString(paragraph).remove(at, 1) });

    // Enter splits the paragraph; text typed at the end wraps into a new display line.
    memo->setLines({ QString(82, u'a') });
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), u" slovo"_s);
    // 82 letters, a blank and the five letters of slovo make 88 columns, two more than fit, so the
    // word moves down. The paragraph itself stays whole, as lines() shows at the end.
    EXPECT_EQ(memo->lineCount(), 2);
    EXPECT_EQ(memo->caretLine(), 1);
    EXPECT_EQ(memo->lineText(1), u"slovo"_s);
    // Shift+Enter must start a real paragraph too. A plain text edit would put a line separator
    // inside the same one, and lines() would then give one entry, not two.
    QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo.get(), u"dal"_s);
    EXPECT_EQ(memo->lines(), (QStringList { QString(82, u'a') + u" slovo"_s, u"dal"_s }));
}

TEST_F(StyledMemoTest, CopyAndPasteCarryTheMarks)
{
    memo->setLines({ u"x"_s + Bold + u"tučné"_s + Bold + u"y"_s });
    memo->selectAll();
    memo->copy();
    // Replacing the text must leave the clipboard alone, as the paste below relies on what was
    // copied before. The old text keeps its trailing blank, so the pasted x follows it directly.
    memo->setLines({ u"začátek "_s });
    memo->moveCursor(QTextCursor::End);
    memo->paste();
    EXPECT_EQ(memo->lines(), QStringList { u"začátek x"_s + Bold + u"tučné"_s + Bold + u"y"_s });
}

} // namespace
