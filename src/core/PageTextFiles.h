#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

struct JobContext;

// The page text files: every styled text of the report editor (text pages, the register's annex
// text, library paragraphs, system texts, the title-page note) is one Windows-1250 file whose
// lines are separated by CR LF and hold the style marks of TextLayouter.h. Beside them: the line
// that stands for an embedded table, the contacts file of the notes page, and the two conventions
// by which texts pass through ini values.

// ---- File names ---------------------------------------------------------------------------------

inline const QString PageTextExtension = QStringLiteral(".txd");
inline const QString ContactsExtension = QStringLiteral(".xwi");

// The pages of the job's type that are text pages: E 1, 2, 5, 7, 8; H 1, 2, 5, 8; S 4, 5, 8; the
// outline types every chapter 1 to 7 whose outline entry is of the kind "txt", and 8; the
// register types page 0 (the annex text). No pages for the no-job state.
QList<int> TextPages(const JobContext &job);

// The page text file of page n of the job: type folder + chapter folder + "/" + n + "-" + job
// number + ".txd" (page 2 of electrical job 42: Data/Elektro/2-Popis/2-000042.txd).
QString PageTextFile(const JobContext &job, int page);
// The same for the current job.
QString PageTextFile(int page);

// The paragraph file of the text library: DataDir + "Texty/" + eight digits + ".txd".
QString ParagraphTextFile(qint64 cisloOdstavce);
// The default system texts, only ever read: 1 "Systém - Vymezení", 2 "Systém - Popis"
// (DataDir + "Texty/00000000.tx1" and ".tx2").
QString SystemTextFile(int which);
// The technician's note of the title page: notes folder + "0" + "/8-" + job number + ".txd".
QString TitleNoteFile(const JobContext &job);
// The contacts file of the notes page: notes folder + "B" + "/8-" + job number + ".xwi".
QString ContactsFile(const JobContext &job);
// The table file NN of a page: the page text file's name with ".t" + NN in place of ".txd".
QString PageTableFile(const QString &pageTextFile, int tableNumber);

// ---- Contents -----------------------------------------------------------------------------------

// The content of a page text file. It keeps the bytes it was read from, so a text written back
// unchanged gives the same bytes, whatever mix of line ends, NUL bytes or unbalanced marks the
// file held. Lines given to it are written in Windows-1250 joined by CR LF, with no CR LF after
// the last one (an empty text is an empty file); characters the code page lacks become "?".
class PageText
{
public:
    PageText() = default;
    static PageText fromBytes(const QByteArray &bytes);
    static PageText fromLines(const QStringList &lines);

    const QByteArray &bytes() const { return m_bytes; }
    // The decoded text, line ends as stored.
    const QString &text() const { return m_text; }
    // The lines: CR LF, a lone CR and a lone LF each end one. A text ending in a line end has an
    // empty last line; an empty text has none. A line handed over with a CR or LF in it comes
    // back split there.
    QStringList lines() const;
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    QByteArray m_bytes;
    QString m_text;
};

// The page text in the file; a missing file is an empty text. Throws TessoraError naming the file
// when it exists but cannot be read.
PageText ReadPageText(const QString &path);
// Writes the text atomically, creating missing folders. On failure returns false, leaves the old
// file whole and puts a Czech message naming the file into *error.
bool WritePageText(const QString &path, const PageText &text, QString *error = nullptr);

// ---- Embedded tables ----------------------------------------------------------------------------

// "3 řádky, 2 sloupce": the row word "řádek" for 1, "řádky" for 2 to 4, else "řádků"; the column
// word "sloupec", "sloupce", "sloupců" alike.
QString TableSizeText(int rows, int columns);
// 0x03 "{TABULKA - " size " [kód " NN "] zobrazení dvojklikem na tento řádek}" 0x03. Throws
// TessoraError for a table number outside 1 to 99: a page holds at most 99 tables.
QString TablePlaceholderLine(int tableNumber, int rows, int columns);
// The table number (1 to 99) of a placeholder line, or 0 for a plain line. Style marks anywhere in
// the line do not matter. A placeholder starts with "{TABULKA" and holds "[kód", a blank and two
// digits; anything else, or the number 00, is plain text.
int TablePlaceholderNumber(const QString &line);

// ---- Texts inside ini values --------------------------------------------------------------------

// The pairs that stand for a line break inside one ini value.
inline constexpr QStringView ContactsLineBreak = u"\x01\x02";
inline constexpr QStringView LibraryDumpLineBreak = u"\x04\x05";

// The text with each line break (CR LF, a lone CR or a lone LF) replaced by the pair, so that the
// whole text fits one ini value.
QString JoinLinesForIni(const QString &text, QStringView lineBreak);
// The value with each pair replaced by CR LF.
QString SplitLinesFromIni(const QString &value, QStringView lineBreak);

// The ini reader trims values; a value whose blanks count is stored behind a ">", and its reader
// drops the first character of a non-empty value, whatever it is.
QString ProtectBlanks(const QString &value);
QString UnprotectBlanks(const QString &stored);

// ---- Contacts of the notes page -----------------------------------------------------------------

// The two memos of the notes page, line breaks as CR LF.
struct JobContacts
{
    QString Kontakt; // name and address of the job's contact person
    QString Kontakt2; // telephone, e-mail and the like

    bool operator==(const JobContacts &) const = default;
};

// Section Poznamky, keys Kontakt and Kontakt2, line breaks stored as 0x01 0x02. A missing file
// gives two empty texts.
JobContacts ReadContacts(const QString &path);
// Writes both values (creating the file and its folders). Returns false with a Czech message in
// *error when the file cannot be written.
bool WriteContacts(const QString &path, const JobContacts &contacts, QString *error = nullptr);
