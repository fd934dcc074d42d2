#pragma once

#include "print/PrintFonts.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// The body of the inspection report (everything after the title page) is flattened into the
// print stream before anything is painted: one row per printed line of 4.5 mm, each with a code
// that tells the painter how to draw it, a break flag that tells the pagination where a page may
// end, and its text. The painter then walks the rows of one page; nothing else is recomputed per
// page, so the preview repaints in constant time whatever the size of the job.

// Where a page may end, as seen from the row that would open the next page.
namespace BreakFlag {
inline constexpr QChar BlockStart = u'a'; // preferred break before this row
inline constexpr QChar Spacer = u'A'; // like BlockStart; never opens a page (dropped there)
inline constexpr QChar Continuation = u'b'; // break allowed when no preferred one is near
inline constexpr QChar Keep = u'x'; // never break before this row
} // namespace BreakFlag

// One row of the print stream.
struct StreamRow
{
    int number = 0; // index in the stream; row 0 is an empty row on no page
    // Four or more characters: a chapter digit, a three-letter kind, optionally "-" and a suffix
    // ("2txt", "3rad-r", "7rad-prc", "8tab-1").
    QString code;
    QChar flag = BreakFlag::Keep;
    // The row's text; for the table kinds (rad, mis of rooms) several fields, each followed by
    // CR LF.
    QString text;

    // Character 1 of the code: the chapter digit (1 filler, 0 the end row).
    QChar chapter() const { return code.isEmpty() ? QChar() : code.at(0); }
    // Characters 2 to 4 of the code: "cap", "txt", "rad" ...
    QStringView kind() const { return QStringView(code).mid(1, 3); }
    // Characters 6 on of the code (after the "-"): "r", "p", "1r", "prc" ...; empty when none.
    QStringView suffix() const { return code.size() > 5 ? QStringView(code).mid(5) : QStringView(); }
    // Character i (from 0) of the suffix, or a null QChar.
    QChar suffixAt(int i) const;
    // The fields of a table row: the text split at CR LF, the empty piece after the last CR LF
    // dropped ("a\r\nb\r\n" gives "a", "b"; a text without CR LF is one field).
    QStringList fields() const;
    // Field n (from 1) of the text, empty when the row has fewer fields.
    QString field(int n) const;

    bool operator==(const StreamRow &) const = default;
};

using PrintStreamRows = std::vector<StreamRow>;

// The pages of a paginated stream. Page 1 is the report's title page and holds no rows; body
// pages are 2 .. PageCount. Counts are plain ints: a large job reaches hundreds of pages.
class PrintPageTable
{
public:
    struct Page
    {
        int firstRow = 0;
        int lastRow = 0;
        bool operator==(const Page &) const = default;
    };

    // 1 + the number of body pages.
    int PageCount() const { return 1 + int(m_pages.size()); }
    // The page the preview opens at (1 unless FindStartPage found another).
    int StartPage() const { return m_startPage; }
    // First and last stream row of page p; 0 for page 1 and for a page outside the table.
    int FirstRow(int page) const;
    int LastRow(int page) const;

    // Building (the paginator and FindStartPage).
    void clear();
    void addPage(int firstRow, int lastRow) { m_pages.push_back({ firstRow, lastRow }); }
    void setStartPage(int page) { m_startPage = page; }
    // The body pages from page 2 on.
    const std::vector<Page> &bodyPages() const { return m_pages; }

private:
    std::vector<Page> m_pages; // page 2 at index 0
    int m_startPage = 1;
};

// Rows of at most this many per page.
inline constexpr int MaxRowsPerPage = 53;

// Cuts the stream (row 0, the content, the end row last) into pages of at most 53 rows, ending
// pages where the break flags allow. With boardPerPage (type E, switchboards sub-mode) a page also
// ends before the next chapter heading. The start page is reset to 1.
void PaginatePrintStream(const PrintStreamRows &rows, bool boardPerPage, PrintPageTable &pages);

// The last row of the page that starts at `first` (see PaginatePrintStream).
int FindPageEnd(const PrintStreamRows &rows, int first, bool boardPerPage);

// The page the preview opens at: the first page holding a row of the chapter of the report page
// shown before the preview (the second-to-last entry of the page history, a decimal page code);
// 1 when the history is shorter or no row belongs to that chapter.
int FindStartPage(const PrintStreamRows &rows, const PrintPageTable &pages, const QStringList &pageHistory);

// ---- The report's print stream ------------------------------------------------------------------

// The report sub-modes of the print window's document list.
namespace ReportSubMode {
inline constexpr int Report = 0; // "Zpráva"
// Type E
inline constexpr int Switchboards = 1; // "Rozváděče"
inline constexpr int DefectsE = 2; // "Závady"
inline constexpr int AttachmentE = 3; // "Příloha"
inline constexpr int Simple = 4; // "Jednoduchá"
// The other types
inline constexpr int Defects = 1; // "Závady"
inline constexpr int Attachment = 2; // "Příloha"
} // namespace ReportSubMode

// A built stream with what its build read for the painter.
struct PrintStream
{
    PrintStreamRows rows;
    QString jobType; // of the job built; type E pages its switchboards one a page
    int columnSetting = 1; // [eRozv] Sloupce
    int roomPrintMode = 1; // [eMist] TiskRezim
    // Czech messages naming the files that exist but could not be read; their parts are left out.
    QStringList errors;
};

// The builder of the open job's stream for a sub-mode. The report's printouts register it when
// the program starts; without one the report has no rows.
using PrintStreamBuild = std::function<PrintStream(int subMode)>;
void RegisterPrintStreamBuild(PrintStreamBuild build);

// ---- The print data of the print window ---------------------------------------------------------

// The hidden print data of the print window (modes 1, 4, 5, 6 and 17): the stream, its page table
// and the text wrapper. Never shown.
class TFormTiskD : public QObject
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Tisk - data");

    explicit TFormTiskD(QObject *parent = nullptr);

    // Builds the stream of the open job for the sub-mode (through the registered build),
    // paginates it and finds the start page from the navigator's page history.
    void BuildPrintStream(int subMode);
    // Takes a built stream for the sub-mode, paginates it and finds the start page from the
    // history.
    void TakePrintStream(PrintStream stream, int subMode, const QStringList &pageHistory);

    // Appends a row numbered by its index.
    void AddStreamRow(const QString &code, QChar flag, const QString &text);
    // Paginates the rows held (type E switchboards sub-mode: a page per board).
    void PaginatePrintStream(int subMode);
    void FindStartPage(const QStringList &pageHistory);

    const PrintStreamRows &Rows() const { return m_stream.rows; }
    int RowCount() const { return int(m_stream.rows.size()); }
    // Row r; an empty row for an index outside the stream.
    const StreamRow &Row(int r) const;

    const PrintPageTable &Pages() const { return m_pages; }
    int PageCount() const { return m_pages.PageCount(); }
    int StartPage() const { return m_pages.StartPage(); }
    int FirstRow(int page) const { return m_pages.FirstRow(page); }
    int LastRow(int page) const { return m_pages.LastRow(page); }

    // [eRozv] Sloupce and [eMist] TiskRezim as read by the last build (defaults 1).
    int ColumnSetting() const { return m_stream.columnSetting; }
    int RoomPrintMode() const { return m_stream.roomPrintMode; }
    // Files of the job that exist but could not be read by the last build, one message each.
    const QStringList &Errors() const { return m_stream.errors; }

    // The text wrapper of the print engine (PrintFonts.h): lines of the text at a pixel width.
    QStringList WrapText(const QString &text, int maxLines, int fontKind, double sizePt, int widthPx) const
    {
        return ::WrapText(text, maxLines, fontKind, sizePt, widthPx);
    }

private:
    PrintStream m_stream;
    PrintPageTable m_pages;
};
