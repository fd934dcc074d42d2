#include "print/FormTiskD.h"

using namespace Qt::StringLiterals;

namespace {

// A page keeps at least five rows: a break is never looked for within its first four.
constexpr int MinRowsBeforeBreak = 3;
// How far back from the fullest page end a break is looked for.
constexpr int BreakSearchDepth = 21;
// A preferred break is taken over a nearer soft one when it costs fewer rows than this.
constexpr int HardBreakMaxCost = 7;

bool opensBlock(QChar flag)
{
    return flag == BreakFlag::BlockStart || flag == BreakFlag::Spacer;
}

} // namespace

int FindPageEnd(const PrintStreamRows &rows, int first, bool boardPerPage)
{
    const int last = int(rows.size()) - 1; // the end row, never on a page
    int t = first + MaxRowsPerPage - 1;
    if (last <= t)
        t = last - 1;

    if (boardPerPage) {
        for (int r = first + 1; r <= t; ++r) {
            if (rows[size_t(r)].kind() == u"cap") {
                t = r;
                break;
            }
        }
    }

    int hard = -1;
    int soft = -1;
    for (int d = t; d > t - BreakSearchDepth; --d) {
        if (d <= 0 || d - first <= MinRowsBeforeBreak)
            continue;
        const QChar next = d + 1 <= last ? rows[size_t(d + 1)].flag : BreakFlag::Spacer;
        if (opensBlock(next)) {
            hard = d;
            break;
        }
        if (next == BreakFlag::Continuation && soft < 0)
            soft = d;
    }

    if (hard >= 0 && (t - hard < HardBreakMaxCost || soft < 0))
        return hard;
    if (soft >= 0)
        return soft;
    return t;
}

void PaginatePrintStream(const PrintStreamRows &rows, bool boardPerPage, PrintPageTable &pages)
{
    pages.clear();
    const int last = int(rows.size()) - 1;
    int s = 1;
    while (s <= last) {
        const int end = FindPageEnd(rows, s, boardPerPage);
        // A stream that does not end in its end row (rows added by hand) still ends its last
        // page on its last row instead of looping.
        if (end < s)
            break;
        pages.addPage(s, end);
        s = end + 1;
        while (s <= last && rows[size_t(s)].flag == BreakFlag::Spacer)
            ++s;
    }
}

int FindStartPage(const PrintStreamRows &rows, const PrintPageTable &pages, const QStringList &pageHistory)
{
    if (pageHistory.size() < 2)
        return 1;
    const QString &code = pageHistory.at(pageHistory.size() - 2);
    int found = -1;
    for (int r = 1; r < int(rows.size()); ++r) {
        if (rows[size_t(r)].code.left(1) == code) {
            found = r;
            break;
        }
    }
    if (found < 0)
        return 1;
    for (int page = 1; page <= pages.PageCount(); ++page) {
        if (pages.LastRow(page) >= found)
            return page;
    }
    return 1;
}
