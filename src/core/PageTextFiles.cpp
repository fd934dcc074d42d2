/*
 * Names, reads and writes the text files behind the report pages and converts their contents
 * between bytes, lines and ini values. Paths are put together from a job context or the global
 * data folder, and the read and write functions then take such a path. PageText holds the file's
 * bytes beside their decoded form, and writing uses the bytes. Table placeholder lines are made
 * and recognised by a pair of functions that must agree on the exact wording and digit positions.
 */
#include "core/PageTextFiles.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/StyledText.h"
#include "core/TextHelpers.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString ContactsSection = u"Poznamky"_s;
const QString ContactKey = u"Kontakt"_s;
const QString ContactKey2 = u"Kontakt2"_s;

// One of three forms by the number: 1, 2 to 4, anything else (0 included).
QString countWord(int count, const QString &one, const QString &twoToFour, const QString &other)
{
    // The whole number decides, not its last digit: 3 takes the second form, while 0, 5 and 22
    // take the third.
    if (count == 1)
        return one;
    return count >= 2 && count <= 4 ? twoToFour : other;
}

// Returns the folder of chapter 8 without a trailing slash, because callers append 0 or B to the
// folder name itself to reach its sibling folders.
QString notesFolder(const JobContext &job)
{
    return job.CurrentTypeDir + ChapterFolderOfType(job.CurrentJobType, 8);
}

// QChar::isDigit would also accept digits of other scripts, for which subtracting '0' in
// TablePlaceholderNumber gives no valid value.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QList<int> TextPages(const JobContext &job)
{
    const QString &letter = job.CurrentJobType;
    if (letter == u"E"_s)
        return { 1, 2, 5, 7, 8 };
    if (letter == u"H"_s)
        return { 1, 2, 5, 8 };
    if (letter == u"S"_s)
        return { 4, 5, 8 };
    if (IsRegisterType(letter))
        return { 0 };
    if (!IsOutlineType(letter))
        return {};
    // Every slot up to MaxOutlineEntries is looked at, starting from index 1. Outline entries of
    // kind txt at 1 and 3 give 1, 3, 8, since the notes page is added whatever the outline holds.
    QList<int> pages;
    for (int chapter = 1; chapter <= MaxOutlineEntries; ++chapter)
        if (job.ChapterOutline[chapter].kind == u"txt"_s)
            pages.append(chapter);
    pages.append(8);
    return pages;
}

QString PageTextFile(const JobContext &job, int page)
{
    return job.CurrentTypeDir + ChapterFolderOfType(job.CurrentJobType, page) + u'/' + QString::number(page) + u'-'
        + job.CurrentJobNumber + PageTextExtension;
}

QString PageTextFile(int page)
{
    return PageTextFile(Globals.Job, page);
}

QString ParagraphTextFile(qint64 cisloOdstavce)
{
    return Globals.DataDir + DataLayout::TextsFolder + u'/' + ZeroPadNumber(8, cisloOdstavce) + PageTextExtension;
}

QString SystemTextFile(int which)
{
    return Globals.DataDir + DataLayout::TextsFolder + u"/00000000.tx"_s + QString::number(which);
}

QString TitleNoteFile(const JobContext &job)
{
    return notesFolder(job) + u"0/8-"_s + job.CurrentJobNumber + PageTextExtension;
}

QString ContactsFile(const JobContext &job)
{
    return notesFolder(job) + u"B/8-"_s + job.CurrentJobNumber + ContactsExtension;
}

QString PageTableFile(const QString &pageTextFile, int tableNumber)
{
    // With table 3, 2-000042.txd becomes 2-000042.t03. A path with another ending is kept whole
    // and the table extension is added behind it.
    const QString base
        = pageTextFile.endsWith(PageTextExtension) ? pageTextFile.chopped(PageTextExtension.size()) : pageTextFile;
    return base + u".t"_s + ZeroPadNumber(2, tableNumber);
}

PageText PageText::fromBytes(const QByteArray &bytes)
{
    PageText text;
    text.m_bytes = bytes;
    text.m_text = DecodeCp1250(bytes);
    return text;
}

PageText PageText::fromLines(const QStringList &lines)
{
    // Going through the encoded bytes makes text() show what the file will hold, with characters
    // the code page lacks already replaced.
    return fromBytes(EncodeCp1250(lines.join(u"\r\n"_s)));
}

QStringList PageText::lines() const
{
    QStringList result;
    if (m_text.isEmpty())
        return result;
    // start marks the beginning of the line not yet taken. For a CR LF b LF the loop takes a, then
    // b, and leaves start at the end of the text, so the last append adds an empty line.
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QChar c = m_text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        result.append(m_text.sliced(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second line end and
        // add an empty line.
        if (c == u'\r' && i + 1 < m_text.size() && m_text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    result.append(m_text.sliced(start));
    return result;
}

PageText ReadPageText(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return PageText::fromBytes(ReadFileText(path));
}

bool WritePageText(const QString &path, const PageText &text, QString *error)
{
    // The kept bytes go out rather than a fresh encoding of text(), so an unedited file is not
    // altered by decoding.
    return WriteFileAtomically(path, text.bytes(), error);
}

QString TableSizeText(int rows, int columns)
{
    return QString::number(rows) + u' ' + countWord(rows, u"řádek"_s, u"řádky"_s, u"řádků"_s) + u", "_s
        + QString::number(columns) + u' ' + countWord(columns, u"sloupec"_s, u"sloupce"_s, u"sloupců"_s);
}

QString TablePlaceholderLine(int tableNumber, int rows, int columns)
{
    // The line has room for two digits only, and TablePlaceholderNumber reads exactly two.
    if (tableNumber < 1 || tableNumber > 99)
        throw TessoraError(u"Stránka může obsahovat nejvýše 99 tabulek."_s);
    const QChar frame = StyleMark(TextStyle::Highlight);
    return frame + u"{TABULKA - "_s + TableSizeText(rows, columns) + u" [kód "_s + ZeroPadNumber(2, tableNumber)
        + u"] zobrazení dvojklikem na tento řádek}"_s + frame;
}

int TablePlaceholderNumber(const QString &line)
{
    const QString plain = StripStyleMarks(line);
    if (!plain.startsWith(u"{TABULKA"_s))
        return 0;
    // The code word with its bracket takes four characters, so the blank is at offset 4 and the
    // digits at 5 and 6; the length check covers the last of them. Digits 0 and 7 give 0 * 10 + 7
    // = 7. What follows the second digit is not looked at.
    const qsizetype code = plain.indexOf(u"[kód"_s);
    if (code < 0 || code + 6 >= plain.size())
        return 0;
    const QChar blank = plain[code + 4];
    const QChar tens = plain[code + 5];
    const QChar units = plain[code + 6];
    if (blank != u' ' || !isAsciiDigit(tens) || !isAsciiDigit(units))
        return 0;
    return (tens.unicode() - u'0') * 10 + (units.unicode() - u'0');
}

// The kind of line break is lost: a lone LF stored this way comes back from SplitLinesFromIni as
// CR LF.
QString JoinLinesForIni(const QString &text, QStringView lineBreak)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            result += c;
            continue;
        }
        result += lineBreak;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

QString SplitLinesFromIni(const QString &value, QStringView lineBreak)
{
    // Replacing an empty string would insert CR LF around every character.
    if (lineBreak.isEmpty())
        return value;
    QString result = value;
    return result.replace(lineBreak.toString(), u"\r\n"_s);
}

QString ProtectBlanks(const QString &value)
{
    return u'>' + value;
}

// Only values stored by ProtectBlanks may be passed, as one without the leading mark loses a real
// character. An empty text is stored as the mark alone and comes back empty.
QString UnprotectBlanks(const QString &stored)
{
    return DeleteFirstChar(stored);
}

JobContacts ReadContacts(const QString &path)
{
    const IniFile ini(path);
    return { SplitLinesFromIni(ini.ReadString(ContactsSection, ContactKey, {}), ContactsLineBreak),
        SplitLinesFromIni(ini.ReadString(ContactsSection, ContactKey2, {}), ContactsLineBreak) };
}

bool WriteContacts(const QString &path, const JobContacts &contacts, QString *error)
{
    IniFile ini(path);
    // The batch refers to ini and so must be declared after it. Both values are set before the
    // flush, whose result alone decides success.
    IniFile::Batch batch(ini);
    ini.WriteString(ContactsSection, ContactKey, JoinLinesForIni(contacts.Kontakt, ContactsLineBreak));
    ini.WriteString(ContactsSection, ContactKey2, JoinLinesForIni(contacts.Kontakt2, ContactsLineBreak));
    if (batch.flush())
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}
