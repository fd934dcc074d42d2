/*
 * Checks how page texts, tables and contacts become file bytes and are read back. A text read from
 * a file is written unedited with the same bytes, while one built from lines is encoded in
 * Windows-1250 and joined with CR LF. For print it is laid out into lines with a style prefix. A
 * placeholder line with a two-digit number ties a table to its text, and texts in ini values have
 * their line breaks swapped for marker pairs. Pages and paths depend on the job context, so a test
 * selects a job before it asks for them.
 */
#include "core/PageTextFiles.h"
#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/StyledText.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QElapsedTimer>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

class PageTextFilesTest : public TessoraTest
{
protected:
    // The current job: type by TypAkce, its default outline, job number 42.
    void selectJob(int typAkce)
    {
        // The context has to be set before the outline, which depends on the type.
        ASSERT_TRUE(SetJobContext(typAkce, 42, u"Akce"_s));
        SetDefaultOutline();
    }
};

// Stops at the first NUL, so contents with NUL bytes are built with an explicit length instead.
QByteArray bytes(const char *text)
{
    return QByteArray(text);
}

// ---- File names ---------------------------------------------------------------------------------

TEST_F(PageTextFilesTest, TextPagesFollowTheJobType)
{
    // A register has the single page 0. For the other types the notes, page 8, come last, and
    // chapters shown by windows of their own are left out: for E these are 3, 4 and 6.
    const std::pair<int, QList<int>> cases[] = {
        { 1, { 1, 2, 5, 7, 8 } }, // E
        { 2, { 1, 2, 5, 8 } }, // H
        { 3, { 4, 5, 8 } }, // S
        { 4, { 0 } }, // s, the register's annex
        { 7, { 0 } }, // z
        { 8, { 1, 2, 3, 4, 5, 7, 8 } }, // V: chapter 6 is the defects chapter
        { 9, { 1, 2, 3, 5, 8 } }, // T
        { 12, { 1, 3, 8 } }, // N
    };
    for (const auto &[typAkce, pages] : cases) {
        selectJob(typAkce);
        EXPECT_EQ(TextPages(Globals.Job), pages) << typAkce;
    }
    SetNoJobContext();
    EXPECT_TRUE(TextPages(Globals.Job).isEmpty());
}

TEST_F(PageTextFilesTest, PathsByTypeAndPage)
{
    // Each assignment copies the context, so the paths of three types can be compared although the
    // globals keep only the last, type 8. The call with a page alone at the end therefore gives a
    // VN path.
    selectJob(1);
    const JobContext electrical = Globals.Job;
    selectJob(4);
    const JobContext appliances = Globals.Job;
    selectJob(8);
    const JobContext highVoltage = Globals.Job;
    // Numbers are padded with zeros, a job to six digits (42 to 000042) and a paragraph to eight,
    // while a table number goes into the extension: 7 gives .t07.
    const std::pair<QString, QString> cases[] = {
        { PageTextFile(electrical, 2), u"Elektro/2-Popis/2-000042.txd"_s },
        { PageTextFile(electrical, 8), u"Elektro/8-Pozn/8-000042.txd"_s },
        { PageTextFile(appliances, 0), u"Spotreb/0-Init/0-000042.txd"_s },
        { PageTextFile(highVoltage, 3), u"VN/3-X/3-000042.txd"_s },
        { TitleNoteFile(electrical), u"Elektro/8-Pozn0/8-000042.txd"_s },
        { ContactsFile(electrical), u"Elektro/8-PoznB/8-000042.xwi"_s },
        { ParagraphTextFile(123), u"Texty/00000123.txd"_s },
        { SystemTextFile(1), u"Texty/00000000.tx1"_s },
        { SystemTextFile(2), u"Texty/00000000.tx2"_s },
        { PageTableFile(PageTextFile(electrical, 2), 7), u"Elektro/2-Popis/2-000042.t07"_s },
        { PageTableFile(PageTextFile(electrical, 2), 99), u"Elektro/2-Popis/2-000042.t99"_s },
    };
    for (const auto &[path, relative] : cases)
        EXPECT_EQ(path, dataPath(relative));
    // The current job is the one the globals name.
    EXPECT_EQ(PageTextFile(5), dataPath(u"VN/5-X/5-000042.txd"_s));
}

// ---- Contents -----------------------------------------------------------------------------------

// Files from other installations: whatever they hold comes back byte for byte when written unedited.
TEST_F(PageTextFilesTest, AnUneditedTextIsWrittenBackByteForByte)
{
    // Includes byte values to which Windows-1250 gives no character, so a text that kept only
    // decoded characters could not give them back.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    // Some literals are split because a hex escape takes in all the hex digits that follow: in one
    // piece, \xF3 and the letter d would be read as a single escape.
    const std::pair<const char *, QByteArray> cases[] = {
        { "CR LF lines", bytes("Prvn\xED \x02tu\xE8n\xEC\x02\r\ndruh\xFD\r\n") },
        { "lone CR and LF mixed", bytes("a\rb\nc\r\n\n\rd\r") },
        { "NUL bytes", QByteArray("a\0b\r\n\0", 6) },
        { "every byte", everyByte },
        { "unbalanced marks",
            bytes("\x02\x02\x02\x15\x03{TABULKA - [k\xF3"
                  "d 00]") },
        { "a 100 KB line", QByteArray(100 * 1024, 'x') },
        { "an empty file", QByteArray() },
    };
    for (const auto &[what, content] : cases) {
        const QString source = dataPath(u"in.txd"_s);
        const QString target = dataPath(u"kopie/out.txd"_s);
        writeFile(source, content);
        QString error;
        ASSERT_TRUE(WritePageText(target, ReadPageText(source), &error)) << what << error.toStdString();
        EXPECT_EQ(readFile(target), content) << what;
    }
}

TEST_F(PageTextFilesTest, LinesSplitAtEveryKindOfLineEnd)
{
    // CR LF is one break and a lone CR or LF is one too, so LF CR makes two with an empty line
    // between. A break at the end gives an empty last line: a file of one CR LF holds two lines,
    // an empty file none.
    const std::pair<QByteArray, QStringList> cases[] = {
        { bytes("a\r\nb"), { u"a"_s, u"b"_s } },
        { bytes("a\r\n"), { u"a"_s, QString() } },
        { bytes("a\rb\nc"), { u"a"_s, u"b"_s, u"c"_s } },
        { bytes("a\n\rb"), { u"a"_s, QString(), u"b"_s } },
        { bytes("\r\n"), { QString(), QString() } },
        { QByteArray(), {} },
        { bytes("\x9Akoda \x8E\xE1k"), { u"škoda Žák"_s } },
    };
    for (const auto &[content, lines] : cases)
        EXPECT_EQ(PageText::fromBytes(content).lines(), lines) << content.toStdString();
}

TEST_F(PageTextFilesTest, LinesAreWrittenInWindows1250JoinedByCrLf)
{
    // Characters that Windows-1250 lacks become question marks when the text is built, not when it
    // is saved, so lines() already shows them.
    const PageText text = PageText::fromLines({ u"Příliš \x02žluťoučký\x02"_s, QString(), u"kůň €"_s, u"日本"_s });
    EXPECT_EQ(text.bytes(), bytes("P\xF8\xEDli\x9A \x02\x9Elu\x9Do\x75\xE8k\xFD\x02\r\n\r\nk\xF9\xF2 \x80\r\n??"));
    EXPECT_EQ(text.lines(), (QStringList { u"Příliš \x02žluťoučký\x02"_s, QString(), u"kůň €"_s, u"??"_s }));
    EXPECT_TRUE(PageText::fromLines({}).bytes().isEmpty()) << "an empty text is an empty file";
    EXPECT_EQ(PageText::fromLines({ u"a"_s, QString() }).bytes(), bytes("a\r\n"))
        << "CR LF only before an empty last line";
    // Lines read and written again keep a file of CR LF lines as it was.
    const QByteArray stored = bytes("a\r\n\r\nb\r\n");
    EXPECT_EQ(PageText::fromLines(PageText::fromBytes(stored).lines()).bytes(), stored);
}

TEST_F(PageTextFilesTest, AMissingFileIsAnEmptyTextAnUnreadableOneAnError)
{
    EXPECT_TRUE(ReadPageText(dataPath(u"nic/2-000042.txd"_s)).isEmpty());
    // A folder with the file's name exists but cannot be read as a file, which tells a failed read
    // from a missing text.
    const QString folder = dataPath(u"2-000042.txd"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(ReadPageText(folder), TessoraError);
}

TEST_F(PageTextFilesTest, AFailedWriteKeepsTheOldFile)
{
    const QString path = dataPath(u"Elektro/2-Popis/2-000042.txd"_s);
    writeFile(path, bytes("star\xFD text"));
    // Makes the write fail before its first byte. The fault stays on until clear(), which is why
    // the write that must succeed comes after that call.
    WriteFaults::failAfterBytes(0);
    QString error;
    EXPECT_FALSE(WritePageText(path, PageText::fromLines({ u"nový text"_s }), &error));
    EXPECT_TRUE(error.contains(u"2-000042.txd"_s)) << error.toStdString();
    EXPECT_EQ(readFile(path), bytes("star\xFD text"));
    WriteFaults::clear();
    EXPECT_TRUE(WritePageText(path, PageText::fromLines({ u"nový text"_s })));
    EXPECT_EQ(readFile(path), bytes("nov\xFD text"));
}

// Page texts from other installations can hold anything: laying them out for print must neither
// crash nor hang, and every print line keeps its prefix form and its width.
TEST_F(PageTextFilesTest, BadFilesLayOutSafely)
{
    QByteArray longWord(100 * 1024, 'w');
    QByteArray longWords;
    for (int i = 0; i < 20000; ++i)
        longWords += "slovo ";
    QByteArray noise;
    // 7919 is odd, so 256 steps in a row give each byte value once, and the noise is the same in
    // each run. The product stays below 400 million and fits an int.
    for (int i = 0; i < 50000; ++i)
        noise += char((i * 7919) % 256);
    const std::pair<const char *, QByteArray> cases[] = {
        { "NUL bytes", QByteArray("\0\0a\0\r\n\0", 7) },
        { "lone CR and LF", bytes("a\rb\n\r\n\r\r\n\nc") },
        { "a 100 KB word", longWord },
        { "a 120 KB line of words", longWords },
        { "blanks only", QByteArray(100 * 1024, ' ') },
        { "TABs only", QByteArray(10 * 1024, '\t') },
        { "unbalanced marks", bytes("\x02\x01\x15\x03\x04\x02\x02\r\n\x15") },
        { "marks only", QByteArray(10 * 1024, '\x03') },
        { "placeholder look-alikes",
            bytes("\x03{TABULKA [k\xF3"
                  "d\x03 01]\r\n{TABULKA - [k\xF3"
                  "d 0") },
        { "every byte value", noise },
    };
    for (const auto &[what, content] : cases) {
        const QString file = dataPath(u"zly.txd"_s);
        writeFile(file, content);
        // Each pair is a print width and the most columns a line may take at it; the three pairs
        // agree with width / 7 - 2, as 616 / 7 - 2 = 86.
        for (const auto &[width, columns] : { std::pair { 616, 86 }, std::pair { 560, 78 }, std::pair { 273, 37 } }) {
            QElapsedTimer timer;
            timer.start();
            const QStringList lines = LoadPrintText(file, width);
            EXPECT_LT(timer.elapsed(), 5000) << what;
            if (!lines.isEmpty()) {
                // The prefix gives the style in force where a line begins, and no style is open at
                // the start of a text.
                EXPECT_EQ(lines.first().left(6), u"00000>"_s) << what;
            }
            for (const QString &line : lines) {
                ASSERT_GE(line.size(), 6) << what;
                ASSERT_EQ(line[5], u'>') << what;
                ASSERT_LE(TextLayouter::lineWidth(QStringView(line).sliced(6)), columns) << what;
            }
        }
    }
}

TEST_F(PageTextFilesTest, ABoldMarkNeverClosedPrintsBoldToTheEnd)
{
    const QString file = dataPath(u"Elektro/7-Zaver/7-000042.txd"_s);
    writeFile(file, bytes("Z\xE1v\xECr: \x02v\xFDsledek\r\ndal\x9A\xED\r\n\r\nposledn\xED"));
    const QStringList lines = LoadPrintText(file, 616);
    ASSERT_EQ(lines.size(), 4);
    // The mark itself stays in the text, and the prefix is still plain because bold starts only
    // later in the line. The following lines, the empty one too, begin inside the bold and carry
    // 01000.
    EXPECT_EQ(lines[0], u"00000>Závěr: \x02výsledek"_s);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(lines[i].left(6), u"01000>"_s) << i;
}

// ---- Embedded tables ----------------------------------------------------------------------------

TEST_F(PageTextFilesTest, PlaceholderLineReadsByteForByte)
{
    // The arguments are the table number, the rows and the columns, in this order.
    const QString line = TablePlaceholderLine(1, 3, 2);
    EXPECT_EQ(EncodeCp1250(line),
        bytes("\x03{TABULKA - 3 \xF8\xE1"
              "dky, 2 sloupce [k\xF3"
              "d 01] zobrazen\xED dvojklikem na tento \xF8\xE1"
              "dek}\x03"));
    EXPECT_EQ(TablePlaceholderNumber(line), 1);
    for (int number = 1; number <= 99; ++number)
        ASSERT_EQ(TablePlaceholderNumber(TablePlaceholderLine(number, number, 1)), number);
    // The code has two digits, and 0 is the answer for a line without a table, so only 1 to 99 can
    // be written.
    EXPECT_THROW(TablePlaceholderLine(0, 1, 1), TessoraError);
    EXPECT_THROW(TablePlaceholderLine(100, 1, 1), TessoraError);
}

TEST_F(PageTextFilesTest, SizeWordsFollowTheNumber)
{
    // Czech has one form for 1, another for 2 to 4 and a third for 0 and from 5 up. The whole
    // number decides and not its last digit, so 21 and 22 take the third form.
    const std::tuple<int, int, QString> cases[] = {
        { 0, 0, u"0 řádků, 0 sloupců"_s },
        { 1, 1, u"1 řádek, 1 sloupec"_s },
        { 2, 3, u"2 řádky, 3 sloupce"_s },
        { 4, 5, u"4 řádky, 5 sloupců"_s },
        { 22, 21, u"22 řádků, 21 sloupců"_s },
    };
    for (const auto &[rows, columns, text] : cases)
        EXPECT_EQ(TableSizeText(rows, columns), text);
}

TEST_F(PageTextFilesTest, OnlyRealPlaceholdersAreRecognised)
{
    // A line counts when it starts with "{TABULKA" once style marks are passed over, and holds
    // "[kód ", two digits and "]". The text between and after is free, and the line need not end
    // with a brace.
    const std::pair<QString, int> cases[] = {
        { u"{TABULKA - 1 řádek, 1 sloupec [kód 42] zobrazení dvojklikem na tento řádek}"_s, 42 },
        { u"\x02{TAB\x15ULKA - x [k\x01ód 07] y\x02"_s, 7 }, // styles set by the user
        { u"{TABULKA [kód 99]"_s, 99 },
        { u"{TABULKA [kód 00] a"_s, 0 }, // number 00
        { u"{TABULKA bez kódu"_s, 0 }, // no "[kód"
        { u"{TABULKA [kód x1]"_s, 0 }, // no number
        { u"{TABULKA [kód  1]"_s, 0 },
        { u"{TABULKA [kód -1]"_s, 0 },
        { u"{TABULKA [kód01]"_s, 0 }, // no blank before the digits
        { u"{TABULKA [kód 1"_s, 0 }, // cut short
        { u"{TABULKA [kód "_s, 0 },
        { u" {TABULKA [kód 01]"_s, 0 }, // not at the start
        { u"{tabulka [kód 01]"_s, 0 },
        { u"{TABULKA [kod 01]"_s, 0 },
        { u"{TABULKA [kód ١٢]"_s, 0 }, // digits of another script
        { QString(), 0 },
    };
    for (const auto &[line, number] : cases)
        EXPECT_EQ(TablePlaceholderNumber(line), number) << line.toStdString();
}

// ---- Texts inside ini values --------------------------------------------------------------------

TEST_F(PageTextFilesTest, LineBreaksPassThroughIniValuesAsMarkerPairs)
{
    // Each of the three kinds of line end becomes one marker pair. The way back gives CR LF for a
    // pair, so the original kind is not kept.
    const QString text = u"Jan Novák\r\nHlavní 1\nPraha\rCZ"_s;
    EXPECT_EQ(JoinLinesForIni(text, ContactsLineBreak),
        u"Jan Novák\x01\x02Hlavní 1\x01\x02Praha\x01\x02"
        "CZ"_s);
    EXPECT_EQ(JoinLinesForIni(text, LibraryDumpLineBreak),
        u"Jan Novák\x04\x05Hlavní 1\x04\x05Praha\x04\x05"
        "CZ"_s);
    EXPECT_EQ(SplitLinesFromIni(u"a\x01\x02"
                                "b\x01\x02"_s,
                  ContactsLineBreak),
        u"a\r\nb\r\n"_s);
    EXPECT_EQ(SplitLinesFromIni(u"a\x04\x05"
                                "b\x01\x02"_s,
                  LibraryDumpLineBreak),
        u"a\r\nb\x01\x02"_s);
    // Only a complete pair in the right order is a break; the outer two characters stay as they
    // are.
    EXPECT_EQ(SplitLinesFromIni(u"\x01\x01\x02\x02"_s, ContactsLineBreak), u"\x01\r\n\x02"_s);
}

TEST_F(PageTextFilesTest, ProtectedBlanksSurviveTheTrimmingReader)
{
    // The ini reader would trim the blanks at the start of a value, so a sign is put before them.
    // The way back removes one character without looking at it and must be used only on values
    // that were protected.
    EXPECT_EQ(ProtectBlanks(u"  odsazeno "_s), u">  odsazeno "_s);
    EXPECT_EQ(UnprotectBlanks(u">  odsazeno "_s), u"  odsazeno "_s);
    EXPECT_EQ(UnprotectBlanks(u"xtext"_s), u"text"_s) << "the first character goes, whatever it is";
    EXPECT_EQ(UnprotectBlanks(QString()), QString());
}

TEST_F(PageTextFilesTest, ContactsAreStoredAsOneValueEachWithMarkerLineBreaks)
{
    selectJob(1);
    const QString path = ContactsFile(Globals.Job);
    EXPECT_EQ(ReadContacts(path), JobContacts()) << "a missing file gives two empty texts";

    const JobContacts contacts { u"Jan Novák\r\nHlavní 1\r\nPraha"_s, u"tel. 123 456 789\r\njan@example.cz"_s };
    ASSERT_TRUE(WriteContacts(path, contacts));
    // The raw bytes are checked as well as the values read back, because a reader and writer that
    // shared the same wrong form would still agree with each other.
    const QByteArray stored = readFile(path);
    EXPECT_TRUE(stored.contains("[Poznamky]")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("Kontakt=Jan Nov\xE1k\x01\x02Hlavn\xED 1\x01\x02Praha\r\n")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("Kontakt2=tel. 123 456 789\x01\x02jan@example.cz")) << stored.toStdString();
    EXPECT_EQ(ReadContacts(path), contacts);
}

TEST_F(PageTextFilesTest, AFailedContactsWriteSaysSo)
{
    selectJob(1);
    const QString path = ContactsFile(Globals.Job);
    // This version is on disk before the fault is switched on, so the last check can show that the
    // failed write left it alone.
    ASSERT_TRUE(WriteContacts(path, { u"staré"_s, QString() }));
    WriteFaults::failAfterBytes(0);
    QString error;
    EXPECT_FALSE(WriteContacts(path, { u"nové"_s, u"x"_s }, &error));
    EXPECT_FALSE(error.isEmpty());
    WriteFaults::clear();
    EXPECT_EQ(ReadContacts(path).Kontakt, u"staré"_s);
}

} // namespace
