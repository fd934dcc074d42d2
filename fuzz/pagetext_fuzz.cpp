// Feeds random bytes, as a page text file or a contacts file from another installation could hold
// them, through the page text reader, the table placeholders, the style toggles of the text
// editors and the contacts reader. Checks what the text pages rely on: a text read and written
// back unchanged is the same bytes, its lines hold no line break and survive a rewrite, a
// placeholder names a table from 1 to 99, a style toggle changes no character and the styles of
// no character outside the selection, and contacts keep their line breaks as pairs.

#include "FuzzSupport.h"

#include "core/PageTextFiles.h"
#include "core/StyledText.h"
#include "platform/CodePages.h"
#include "platform/TextLayouter.h"

#include <QList>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

struct StyledChar
{
    QChar c;
    TextStyles styles;
    bool operator==(const StyledChar &) const = default;
};

// The characters a user sees with the styles in force at each.
QList<StyledChar> styledChars(const QString &text)
{
    QList<StyledChar> chars;
    TextStyles styles;
    for (const QChar c : text) {
        if (IsStyleMark(c))
            styles ^= *StyleOfMark(c);
        else
            chars.append({ c, styles });
    }
    return chars;
}

qsizetype plainPosition(const QString &text, qsizetype position)
{
    return StripStyleMarks(text.first(position)).size();
}

bool isStyledCharacter(QChar c)
{
    return !TextLayouter::isZeroWidth(c) && c != u'\r' && c != u'\n';
}

void checkLines(const PageText &text)
{
    const QStringList lines = text.lines();
    require(lines.isEmpty() == text.isEmpty(), "lines of an empty text or none of a text");
    for (const QString &line : lines) {
        require(!line.contains(u'\r') && !line.contains(u'\n'), "a line break inside a line");
        const int table = TablePlaceholderNumber(line);
        require(table >= 0 && table <= 99, "a placeholder outside 1 to 99");
        if (table > 0)
            require(TablePlaceholderNumber(TablePlaceholderLine(table, 3, 2)) == table, "a placeholder not made again");
    }
    const PageText rewritten = PageText::fromLines(lines);
    require(rewritten.lines() == lines, "lines changed when written again");
    require(rewritten.text() == lines.join(u"\r\n"_s), "lines written with other line ends");
}

void checkFile(const QByteArray &bytes)
{
    const QString path = Fuzz::writeInput(u"2-000001.txd"_s, bytes);
    const PageText read = ReadPageText(path);
    require(read.bytes() == bytes && read.text() == DecodeCp1250(bytes), "a page text read as other bytes");
    checkLines(read);
    const QString copy = Fuzz::folder() + u"copy.txd"_s;
    require(WritePageText(copy, read), "a page text not written");
    require(ReadPageText(copy).bytes() == bytes, "a text written back unchanged as other bytes");
}

// The selection from two bytes of the input, the text from the rest.
void checkToggle(const QString &text, std::uint8_t startByte, std::uint8_t lengthByte, TextStyle style)
{
    StyledEditorText editor { text, qsizetype(startByte) * text.size() / 255, 0 };
    editor.selLength = qsizetype(lengthByte) * (text.size() - editor.selStart) / 255;
    const QList<StyledChar> before = styledChars(text);
    const qsizetype from = plainPosition(text, editor.selStart);
    const qsizetype to = plainPosition(text, editor.caret());
    (void)StylesAtCaret(editor);

    ToggleStyle(editor, style);
    require(StripStyleMarks(editor.text) == StripStyleMarks(text), "a toggle changed the characters");
    require(editor.selStart >= 0 && editor.caret() <= editor.text.size(), "a selection outside the text");
    require(plainPosition(editor.text, editor.selStart) == from && plainPosition(editor.text, editor.caret()) == to,
        "a toggle moved the selection");
    const QList<StyledChar> after = styledChars(editor.text);
    bool any = false;
    bool on = false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (i < from || i >= to) {
            require(after[i] == before[i], "a toggle changed the styles outside the selection");
            continue;
        }
        require((after[i].styles & ~TextStyles(style)) == (before[i].styles & ~TextStyles(style)),
            "a toggle changed another style");
        if (!isStyledCharacter(after[i].c))
            continue;
        const bool has = after[i].styles.testFlag(style);
        require(!any || has == on, "a toggle left the selection mixed");
        any = true;
        on = has;
    }
}

// The same bytes as a contacts file: its line-break pairs become CR LF, and what is read once is
// read alike after every later write.
void checkContacts(const QByteArray &bytes)
{
    const JobContacts read = ReadContacts(Fuzz::writeInput(u"8-000001.xwi"_s, bytes));
    for (const QString &text : { read.Kontakt, read.Kontakt2 })
        require(text.count(u'\r') == text.count(u"\r\n"_s) && text.count(u'\n') == text.count(u"\r\n"_s),
            "a contact with a lone line end");
    const QString copy = Fuzz::folder() + u"copy.xwi"_s;
    QFile::remove(copy);
    require(WriteContacts(copy, read), "contacts not written");
    const JobContacts once = ReadContacts(copy);
    require(WriteContacts(copy, once), "contacts not written again");
    require(ReadContacts(copy) == once, "contacts change with every write");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    checkFile(bytes);
    checkContacts(bytes);
    if (size >= 3) {
        const QString text = DecodeCp1250(bytes.sliced(3));
        checkToggle(text, data[0], data[1], AllTextStyles[data[2] % std::size(AllTextStyles)]);
    }
    return 0;
}
