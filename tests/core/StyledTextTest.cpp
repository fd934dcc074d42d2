/*
 * Checks text whose styles are switched by control characters in the text itself: 0x01, 0x02,
 * 0x03, 0x04 and 0x15 each flip one style, which then holds until the same mark comes again. The
 * first tests remove the marks and cut a text into print lines, each led by five flags for the
 * styles in force where the line starts. The editing tests start from a text with a selection,
 * toggle styles by key letter, by style or by command number, and look at the new text and mostly
 * at the new selection too. Commands that remove the styles or the text ask first, so their tests
 * set the expected question and answer before the call.
 */
#include "core/StyledText.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QFrame>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

class StyledTextTest : public TessoraTest
{
};

// Writes control characters as two hex digits in angle brackets, 0x02 as <02>, because a failure
// message would otherwise show nothing where a mark stands.
std::string shown(const QString &text)
{
    QString out;
    for (QChar c : text)
        out += c.unicode() < 0x20 ? u"<%1>"_s.arg(c.unicode(), 2, 16, QChar(u'0')) : QString(c);
    return out.toStdString();
}

// The visible characters of a text with the styles each one has.
std::vector<std::pair<QChar, TextStyles>> styledCharacters(const QString &text)
{
    std::vector<std::pair<QChar, TextStyles>> result;
    TextStyles styles;
    for (QChar c : text) {
        // A mark flips its flag and adds no entry, so indexes into the result count visible
        // characters only, with CR and LF as one each. Two texts with their marks in different
        // places compare equal here if every character ends up with the same styles.
        if (const auto style = StyleOfMark(c))
            styles ^= *style;
        else
            result.emplace_back(c, styles);
    }
    return result;
}

QString prefixOf(const QString &printLine)
{
    // Five flags and the closing ">" make six characters.
    return printLine.left(6);
}

// ---- Marks --------------------------------------------------------------------------------------

TEST_F(StyledTextTest, StripStyleMarksRemovesTheFiveMarksAndNothingElse)
{
    // Literals are split after a mark where the next letter is a hex digit: "\x02b" in one piece
    // would be the single character 0x2B, not a mark and a b. The third text holds a tab, 0x05, a
    // line break and a zero character, all control characters that are no marks and must stay.
    const std::pair<QString, QString> cases[] = {
        { u"\x01i\x01 \x02"
          "b\x02 \x03h\x03 \x04"
          "d\x04 \x15u\x15"_s,
            u"i b h d u"_s },
        { u"\x03{TABULKA - 1 řádek, 1 sloupec [kód 01] zobrazení dvojklikem na tento řádek}\x03"_s,
            u"{TABULKA - 1 řádek, 1 sloupec [kód 01] zobrazení dvojklikem na tento řádek}"_s },
        { u"tab\tzůstává\x05\r\n"_s + QChar(0), u"tab\tzůstává\x05\r\n"_s + QChar(0) },
        { u"\x02\x02\x02"_s, QString() },
        { QString(), QString() },
    };
    for (const auto &[text, stripped] : cases)
        EXPECT_EQ(StripStyleMarks(text), stripped) << shown(text);
}

// ---- Print lines --------------------------------------------------------------------------------

TEST_F(StyledTextTest, PrefixesCarryTheStylesInForceAtEachLineStart)
{
    struct Case
    {
        const char *what;
        QString text;
        QStringList prefixes;
    };
    // The flags describe the start of a line, not its content. In "a closed pair" bold is switched
    // on and off within the first line, so the second starts with 00000; in the first case it
    // stays on, so both later lines start with 01000.
    const std::vector<Case> cases = {
        { "a bold mark never closed",
            u"a\x02"
            "b\r\nc\r\nd"_s,
            { u"00000>"_s, u"01000>"_s, u"01000>"_s } },
        { "a closed pair",
            u"A\x02"
            "B\x02"
            "C\r\nD"_s,
            { u"00000>"_s, u"00000>"_s } },
        { "the fourth mark flips only its own flag", u"x\x04\r\ny"_s, { u"00000>"_s, u"00010>"_s } },
        { "flags in the order 0x01 0x02 0x03 0x04 0x15", u"\x01\x02\x03\x04\x15\r\nz"_s, { u"00000>"_s, u"11111>"_s } },
        { "underline alone is the fifth flag", u"\x15u\r\nv"_s, { u"00000>"_s, u"00001>"_s } },
        { "highlight alone is the third flag", u"\x03h\r\nv"_s, { u"00000>"_s, u"00100>"_s } },
        { "a text that starts with a mark",
            u"\x02"
            "b\r\nv"_s,
            { u"00000>"_s, u"01000>"_s } },
    };
    for (const Case &c : cases) {
        // These texts are far too short to wrap at this width, so each print line is one line of
        // the text.
        const QStringList lines = PrintTextLines(c.text, 616);
        QStringList prefixes;
        for (const QString &line : lines)
            prefixes.append(prefixOf(line));
        // Comparing whole lists also catches a line too many or too few.
        EXPECT_EQ(prefixes, c.prefixes) << c.what;
    }
}

TEST_F(StyledTextTest, PrintLinesKeepTheMarksAfterThePrefix)
{
    // The prefix tells only the state at the start, so the marks inside the line have to stay in
    // its body to carry the changes that come later in it.
    EXPECT_EQ(PrintTextLines(u"A\x02"
                             "B\x02"
                             "C"_s,
                  560),
        QStringList { u"00000>A\x02"
                      "B\x02"
                      "C"_s });
}

TEST_F(StyledTextTest, ALongParagraphWrapsAtBlanksWithinEachWidth)
{
    // Gives 120 pieces joined by single blanks; for every seventh number the second piece is a
    // bold word between two marks, so some lines hold more characters than they show.
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << u"slovo%1"_s.arg(i) << (i % 7 == 0 ? u"\x02tučně\x02"_s : u"a"_s);
    const QString paragraph = words.join(u' ');
    // Each width comes with the largest number of visible characters a line may have at it.
    for (const auto &[width, columns] : { std::pair { 616, 86 }, std::pair { 560, 78 }, std::pair { 273, 37 } }) {
        const QStringList lines = PrintTextLines(paragraph, width);
        ASSERT_GT(lines.size(), 1) << width;
        QString rejoined;
        for (const QString &line : lines) {
            // Marks are taken out before counting, as they use up no column.
            const QString body = StripStyleMarks(line.mid(6));
            EXPECT_LE(body.size(), columns) << width << shown(line);
            EXPECT_FALSE(body.startsWith(u' ') || body.endsWith(u' ')) << width << shown(line);
            // The marks stay in here, unlike in the body above, so a wrap that lost, doubled or
            // moved one would make the joined text differ from the paragraph.
            rejoined += (rejoined.isEmpty() ? QString() : u" "_s) + line.mid(6);
        }
        EXPECT_EQ(rejoined, paragraph) << "broken at single blanks only";
    }
    EXPECT_EQ(PrintTextLines(paragraph, 0), PrintTextLines(paragraph, 560)) << "0 means 560";
}

TEST_F(StyledTextTest, TrailingBlankLinesAreDroppedInnerOnesKept)
{
    // The blank line between the two words comes out as a bare prefix. The three after the second
    // word, one of them made of blanks, are dropped.
    EXPECT_EQ(PrintTextLines(u"první\r\n\r\ndruhý\r\n\r\n   \r\n\r\n"_s, 560),
        (QStringList { u"00000>první"_s, u"00000>"_s, u"00000>druhý"_s }));
    EXPECT_TRUE(PrintTextLines(u"\r\n  \r\n"_s, 560).isEmpty());
    EXPECT_TRUE(PrintTextLines(QString(), 560).isEmpty());
    // Nor do lines of blanks and marks at the end, as a text typed inside a style ends: what they
    // switch is switched for nothing. Between text lines they stay with their marks.
    EXPECT_EQ(PrintTextLines(u"\x02tučně\r\n\r\n\r\n\x02"_s, 560), QStringList { u"00000>\x02tučně"_s });
    // The mark after the a stays, since that line has visible text; the two lines after it hold
    // only blanks and marks and go.
    EXPECT_EQ(PrintTextLines(u"a\x02\r\n \x02\x15 \r\n\x15"_s, 560), QStringList { u"00000>a\x02"_s });
    // The middle line switches bold off again: it starts with 01000 and the next with 00000. Were
    // it dropped, the b would come out bold.
    EXPECT_EQ(PrintTextLines(u"a\x02\r\n\x02\r\nb"_s, 560),
        (QStringList { u"00000>a\x02"_s, u"01000>\x02"_s, u"00000>b"_s }));
}

TEST_F(StyledTextTest, LoadPrintTextReadsWindows1250AndTreatsAMissingFileAsEmpty)
{
    const QString file = dataPath(u"Texty/Dopis/Dopis1.txd"_s);
    // The marks lie in the ASCII range, so the encoding leaves them as the same single bytes and
    // they come back from the file unchanged.
    writeFile(file, EncodeCp1250(u"Vážený zákazníku,\r\n\x02těšíme se\x02\r\n"_s));
    EXPECT_EQ(LoadPrintText(file, 560), (QStringList { u"00000>Vážený zákazníku,"_s, u"00000>\x02těšíme se\x02"_s }));
    EXPECT_TRUE(LoadPrintText(dataPath(u"chybi.txd"_s), 616).isEmpty());
}

TEST_F(StyledTextTest, LoadPrintTextOfAnUnreadableFileFailsNamingIt)
{
    // A folder under the file's name exists but cannot be read as a file, which sets this failure
    // apart from a missing file, where the result is just empty.
    const QString folder = dataPath(u"slozka.txd"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        LoadPrintText(folder, 616);
        ADD_FAILURE() << "no error";
    } catch (const TessoraError &error) {
        EXPECT_TRUE(error.message().contains(u"slozka.txd"_s)) << error.message().toStdString();
    }
}

// ---- Editing ------------------------------------------------------------------------------------

TEST_F(StyledTextTest, KeyLettersToggleTheirStyles)
{
    // Bold, italic and underline answer to two letters each, highlight to Z alone. The small k
    // shows that case does not matter for it.
    const std::pair<QChar, TextStyle> keys[] = {
        { u'B', TextStyle::Bold },
        { u'T', TextStyle::Bold },
        { u'I', TextStyle::Italic },
        { u'K', TextStyle::Italic },
        { u'k', TextStyle::Italic },
        { u'P', TextStyle::Underline },
        { u'U', TextStyle::Underline },
        { u'Z', TextStyle::Highlight },
    };
    for (const auto &[key, style] : keys) {
        // The numbers are the selection's start and length, so only the b is selected and the
        // marks must land on both sides of it.
        StyledEditorText editor { u"abc"_s, 1, 1 };
        EXPECT_TRUE(ToggleStyleByKey(editor, key)) << QString(key).toStdString();
        EXPECT_EQ(editor.text, u"a"_s + StyleMark(style) + u"b"_s + StyleMark(style) + u"c"_s)
            << QString(key).toStdString();
    }
    for (QChar other : { u'A', u'C', u'X', u'1', u' ' }) {
        StyledEditorText editor { u"abc"_s, 1, 1 };
        EXPECT_FALSE(ToggleStyleByKey(editor, other));
        EXPECT_EQ(editor.text, u"abc"_s);
    }
}

TEST_F(StyledTextTest, ToggleStyleSetsTheSelectionUniformlyAndLeavesTheRestAlone)
{
    struct Case
    {
        const char *what;
        StyledEditorText before;
        TextStyle style;
        // State of the toggled style on every selected character afterwards.
        bool expectOn;
    };
    // A toggle switches the style off only if the whole selection has it, otherwise on. In the
    // partly bold case the selection covers offsets 1 to 5: b is plain, c and d are bold, so all
    // three become bold.
    const std::vector<Case> cases = {
        { "plain selection becomes bold", { u"abc def ghi"_s, 4, 3 }, TextStyle::Bold, true },
        { "a fully bold selection loses it",
            { u"abc \x02"
              "def\x02 ghi"_s,
                5, 3 },
            TextStyle::Bold, false },
        { "a partly bold selection becomes bold",
            { u"ab\x02"
              "cd\x02"
              "ef"_s,
                1, 5 },
            TextStyle::Bold, true },
        { "inside an open bold run",
            { u"\x02"
              "abcdef"_s,
                2, 3 },
            TextStyle::Bold, false },
        { "across a line break", { u"abc\r\ndef"_s, 1, 5 }, TextStyle::Italic, true },
        { "other styles stay",
            { u"\x01"
              "abc\x01 \x15"
              "def\x15"_s,
                0, 10 },
            TextStyle::Highlight, true },
        { "a selection past the end is cut to the text", { u"abc"_s, 1, 99 }, TextStyle::Underline, true },
    };
    for (const Case &c : cases) {
        StyledEditorText editor = c.before;
        ToggleStyle(editor, c.style);
        const auto before = styledCharacters(c.before.text);
        const auto after = styledCharacters(editor.text);
        // Must stop the test on a difference, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(before.size(), after.size()) << c.what;
        // The visible characters of the selection, counted in the text before.
        const QString selected = c.before.text.mid(c.before.selStart, c.before.selLength);
        // Turns text offsets into indexes of visible characters. In the fully bold case the
        // selection starts at offset 5, with four visible characters and one mark before it, so
        // first is 4 and last is 7.
        const qsizetype first = qsizetype(styledCharacters(c.before.text.left(c.before.selStart)).size());
        const qsizetype last = first + qsizetype(styledCharacters(selected).size());
        for (qsizetype i = 0; i < qsizetype(before.size()); ++i) {
            EXPECT_EQ(after[i].first, before[i].first) << c.what;
            // Masks out the toggled style; what is left must be the same inside and outside the
            // selection.
            const TextStyles others = after[i].second & ~TextStyles(c.style);
            EXPECT_EQ(others, before[i].second & ~TextStyles(c.style)) << c.what << " at " << i;
            if (i >= first && i < last)
                EXPECT_EQ(after[i].second.testFlag(c.style), c.expectOn) << c.what << " at " << i;
            else
                EXPECT_EQ(after[i].second.testFlag(c.style), before[i].second.testFlag(c.style))
                    << c.what << " at " << i;
        }
        // New or removed marks shift the offsets, so the selection is compared by the characters
        // it covers, whether or not marks lie at its edges.
        EXPECT_EQ(StripStyleMarks(editor.text.mid(editor.selStart, editor.selLength)), StripStyleMarks(selected))
            << c.what << ": the selection stays on its characters";
    }
}

TEST_F(StyledTextTest, TogglingTwiceGivesBackTheText)
{
    // The last start selects the plain a right before a bold run: the first toggle joins it to
    // that run, and the second has to part them at the same place.
    for (StyledEditorText start : { StyledEditorText { u"abc def"_s, 4, 3 }, StyledEditorText { u"abc def"_s, 0, 7 },
             StyledEditorText { u"abc"_s, 1, 0 },
             StyledEditorText { u"a\x02"
                                "bc\x02"
                                "d"_s,
                 0, 1 } }) {
        StyledEditorText editor = start;
        ToggleStyle(editor, TextStyle::Bold);
        // Without this a toggle that does nothing would pass.
        EXPECT_NE(editor.text, start.text);
        ToggleStyle(editor, TextStyle::Bold);
        // Compares the raw text, not the visible styles, so an empty pair of marks left behind
        // counts as a failure.
        EXPECT_EQ(editor.text, start.text) << shown(editor.text);
    }
}

TEST_F(StyledTextTest, ToggleAtTheCaretSwitchesOnlyWhatIsTypedThere)
{
    StyledEditorText editor { u"abcd"_s, 2, 0 };
    ToggleStyleByKey(editor, u'B');
    EXPECT_EQ(editor.text,
        u"ab\x02\x02"
        "cd"_s);
    // Both marks go in at offset 2 and the caret ends up between them, at 3.
    EXPECT_EQ(editor.selStart, 3);
    EXPECT_EQ(editor.selLength, 0);
    EXPECT_EQ(StylesAtCaret(editor), TextStyles(TextStyle::Bold));
    // Stands for typing at the caret. The X lands between the two marks and is bold, while cd
    // after them stays plain.
    editor.text.insert(editor.selStart, u'X');
    EXPECT_EQ(PrintTextLines(editor.text, 560),
        QStringList { u"00000>ab\x02X\x02"
                      "cd"_s });
}

TEST_F(StyledTextTest, ShowStyleStatePressesThePanelsOfTheCaretStyles)
{
    QFrame t, k, z, p;
    // Caret inside bold and underline, outside italic and highlight.
    const StyledEditorText editor { u"\x01i\x01 \x02\x15"
                                    "bu"_s,
        6, 0 };
    // The caret at 6 stands right behind 0x02 and 0x15, which are still open there; the 0x01 pair
    // was closed before it.
    ShowStyleState(editor, &t, &k, &z, &p);
    const std::pair<QFrame *, bool> panels[] = { { &t, true }, { &k, false }, { &z, false }, { &p, true } };
    for (const auto &[panel, pressed] : panels) {
        EXPECT_EQ(panel->frameShadow(), pressed ? QFrame::Sunken : QFrame::Raised);
        EXPECT_EQ(panel->palette().color(QPalette::Window), pressed ? StylePanelPressedColor : StylePanelReleasedColor);
    }
    // 16765650 is 0xFFD2D2, so the lowest byte gives red 210 and the highest gives blue 255. Read
    // the other way round, the two would be swapped.
    EXPECT_EQ(StylePanelPressedColor.red(), 16765650 & 0xFF) << "the colour is stored blue-green-red";
    EXPECT_EQ(StylePanelPressedColor.blue(), (16765650 >> 16) & 0xFF);
    ShowStyleState(editor, nullptr, nullptr, nullptr, nullptr); // no panels, no harm
}

TEST_F(StyledTextTest, PanelCommandsToggleTheirStyles)
{
    // The numbers do not follow the marks: command 1 is bold, whose mark is 0x02.
    const std::pair<int, TextStyle> commands[] = { { 1, TextStyle::Bold }, { 2, TextStyle::Italic },
        { 3, TextStyle::Underline }, { 4, TextStyle::Highlight } };
    for (const auto &[command, style] : commands) {
        StyledEditorText editor { u"ab"_s, 0, 2 };
        EXPECT_TRUE(RunStyleCommand(editor, command));
        EXPECT_EQ(editor.text, StyleMark(style) + u"ab"_s + StyleMark(style)) << command;
    }
    // The open bold mark in this text would show a command that touched the styles by mistake.
    for (int unknown : { 0, 5, 9, 12, -1 }) {
        StyledEditorText editor { u"a\x02"
                                  "b"_s,
            0, 3 };
        EXPECT_FALSE(RunStyleCommand(editor, unknown));
        EXPECT_EQ(editor.text,
            u"a\x02"
            "b"_s);
    }
}

TEST_F(StyledTextTest, RemovingAllStylesAsksAndActsOnlyOnYes)
{
    const QString styled = u"\x01"
                           "a\x02"
                           "b\x03"
                           "c\x04"
                           "d\x15"
                           "e\r\nf"_s;
    // Cancel has to count as a refusal just like No: the command returns false and leaves every
    // mark in place.
    for (int answer : { mrNo, mrCancel }) {
        StyledEditorText editor { styled, 0, 0 };
        dialogs().expectMessage(u"Skutečně si přejete zrušit veškerá zvýraznění?"_s, answer);
        EXPECT_FALSE(RunStyleCommand(editor, scRemoveStyles));
        EXPECT_EQ(editor.text, styled);
    }
    StyledEditorText editor { styled, 3, 6 }; // b, c and d with the marks among them
    dialogs().expectMessage(u"Skutečně si přejete zrušit veškerá zvýraznění?"_s, mrYes);
    EXPECT_TRUE(RunStyleCommand(editor, scRemoveStyles));
    // The marks go from the whole text, also those before the a and the e, which lie outside the
    // selection.
    EXPECT_EQ(editor.text, u"abcde\r\nf"_s);
    // The selection moves from start 3, length 6 to start 1, length 3, as two marks went before it
    // and three within it.
    EXPECT_EQ(editor.text.mid(editor.selStart, editor.selLength), u"bcd"_s);
    const MessageBoxRequest &box = dialogs().shownMessages().constLast();
    EXPECT_EQ(box.kind, mkConfirmation);
    EXPECT_EQ(box.buttons, mbYes | mbNo | mbCancel);
}

TEST_F(StyledTextTest, ClearingTheTextAsksAndActsOnlyOnYes)
{
    for (int answer : { mrNo, mrCancel }) {
        StyledEditorText editor { u"text"_s, 2, 1 };
        dialogs().expectMessage(u"Skutečně si přejete vymazat celý text?"_s, answer);
        EXPECT_FALSE(RunStyleCommand(editor, scClearText));
        EXPECT_EQ(editor.text, u"text"_s);
    }
    StyledEditorText editor { u"text"_s, 2, 1 };
    dialogs().expectMessage(u"Skutečně si přejete vymazat celý text?"_s, mrYes);
    EXPECT_TRUE(RunStyleCommand(editor, scClearText));
    EXPECT_TRUE(editor.text.isEmpty());
    // The old caret, at 2 or beyond, would lie outside the emptied text.
    EXPECT_EQ(editor.caret(), 0);
    EXPECT_EQ(dialogs().shownMessages().constLast().buttons, mbYes | mbNo | mbCancel);
}

} // namespace
