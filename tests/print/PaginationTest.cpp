#include "print/FormTiskD.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Pages = std::vector<PrintPageTable::Page>;

// Row 0, one row per flag character (all of `code`), the end row.
PrintStreamRows Stream(const QString &flags, const QString &code = u"1txt"_s)
{
    PrintStreamRows rows { { 0, QString(), BreakFlag::Keep, QString() } };
    for (const QChar flag : flags)
        rows.push_back({ int(rows.size()), code, flag, QString() });
    rows.push_back({ int(rows.size()), u"0end"_s, BreakFlag::Spacer, QString() });
    return rows;
}

// Flags of rows 1 .. count, all `fill` but those given.
QString Flags(int count, QChar fill, const std::vector<std::pair<int, QChar>> &at = {})
{
    QString flags(count, fill);
    for (const auto &[row, flag] : at)
        flags[row - 1] = flag;
    return flags;
}

Pages Paginate(const PrintStreamRows &rows, bool boardPerPage = false)
{
    PrintPageTable table;
    PaginatePrintStream(rows, boardPerPage, table);
    return table.bodyPages();
}

TEST(PaginationTest, PagesEndWhereTheFlagsPreferWithinTheFiftyThreeRows)
{
    struct Case
    {
        const char *name;
        QString flags;
        Pages pages;
    };
    QString heading40Kept = Flags(60, u'b', { { 40, u'a' } });
    for (int r = 41; r <= 60; ++r)
        heading40Kept[r - 1] = u'x';
    const std::vector<Case> cases = {
        { "nine filler rows make one body page", Flags(9, u'a'), { { 1, 9 } } },
        { "sixty continuation rows", Flags(60, u'b'), { { 1, 53 }, { 54, 60 } } },
        { "exactly one full page", Flags(53, u'b'), { { 1, 53 } } },
        { "a heading near the end closes the page before it", Flags(60, u'b', { { 50, u'a' } }),
            { { 1, 49 }, { 50, 60 } } },
        { "a heading far back loses to the nearer soft break", Flags(60, u'b', { { 40, u'a' } }),
            { { 1, 53 }, { 54, 60 } } },
        { "a heading far back wins when the rows after it are kept", heading40Kept, { { 1, 39 }, { 40, 60 } } },
        { "a page keeps at least five rows", Flags(60, u'b', { { 4, u'a' } }), { { 1, 53 }, { 54, 60 } } },
        { "kept rows everywhere force a full page", Flags(60, u'x'), { { 1, 53 }, { 54, 60 } } },
        { "spacers at a page end open no page", Flags(53, u'b') + u"AAA"_s + Flags(5, u'b'),
            { { 1, 53 }, { 57, 61 } } },
        { "no content, no body page", QString(), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Paginate(Stream(c.flags)), c.pages);
    }
}

// Boards of the switchboards document as the stream builder lays them out.
PrintStreamRows Boards(const std::vector<int> &sizes)
{
    PrintStreamRows rows { { 0, QString(), BreakFlag::Keep, QString() } };
    auto add = [&rows](const QString &code, QChar flag) { rows.push_back({ int(rows.size()), code, flag, {} }); };
    for (const int size : sizes) {
        add(u"3cap"_s, BreakFlag::BlockStart);
        add(u"3cab"_s, BreakFlag::Keep);
        add(u"3mis"_s, BreakFlag::Keep);
        if (size == 4) {
            add(u"3nic"_s, BreakFlag::Spacer);
            continue;
        }
        add(u"3tab"_s, BreakFlag::Keep);
        for (int r = 0; r < size - 5; ++r)
            add(u"3rad-r"_s, r < 2 ? BreakFlag::Keep : BreakFlag::Continuation);
        add(u"3tap"_s, BreakFlag::Spacer);
    }
    add(u"3pod"_s, BreakFlag::Spacer);
    add(u"0end"_s, BreakFlag::Spacer);
    return rows;
}

TEST(PaginationTest, SwitchboardsDocumentStartsEveryBoardOnANewPage)
{
    const PrintStreamRows rows = Boards({ 6, 4, 6, 30, 30 });
    // The four-row board cannot end before the next heading (a page keeps five rows), so that
    // heading closes its page.
    EXPECT_EQ(Paginate(rows, true), (Pages { { 1, 6 }, { 7, 11 }, { 12, 16 }, { 17, 46 }, { 47, 77 } }));
    // Without the board rule the boards run on: the heading at row 47 lies seven rows back, so
    // the page fills up to its soft break.
    EXPECT_EQ(Paginate(rows, false), (Pages { { 1, 53 }, { 54, 77 } }));
}

TEST(PaginationTest, StartPageIsThePageOfTheChapterShownBeforeThePreview)
{
    PrintStreamRows rows = Stream(Flags(60, u'b') + Flags(10, u'b'));
    for (int r = 61; r <= 70; ++r)
        rows[size_t(r)].code = u"6rad"_s;
    PrintPageTable pages;
    PaginatePrintStream(rows, false, pages);
    ASSERT_EQ(pages.PageCount(), 3);

    const std::vector<std::pair<QStringList, int>> cases = {
        { { u"6"_s, u"104"_s }, 3 },
        { { u"1"_s, u"6"_s, u"104"_s }, 3 },
        { { u"6"_s, u"1"_s, u"104"_s }, 2 },
        { { u"0"_s, u"104"_s }, 1 }, // the title page: its only row is the end row, on no page
        { { u"9"_s, u"104"_s }, 1 },
        { { u"6"_s }, 1 },
        { {}, 1 },
    };
    for (const auto &[history, page] : cases)
        EXPECT_EQ(FindStartPage(rows, pages, history), page) << history.join(u',').toStdString();
}

TEST(PaginationTest, PageTableAnswersZeroOutsideItsPages)
{
    PrintPageTable pages;
    PaginatePrintStream(Stream(Flags(60, u'b')), false, pages);
    const std::vector<std::pair<int, PrintPageTable::Page>> cases = {
        { 0, { 0, 0 } },
        { 1, { 0, 0 } },
        { 2, { 1, 53 } },
        { 3, { 54, 60 } },
        { 4, { 0, 0 } },
        { -7, { 0, 0 } },
    };
    for (const auto &[page, rows] : cases) {
        EXPECT_EQ(pages.FirstRow(page), rows.firstRow) << page;
        EXPECT_EQ(pages.LastRow(page), rows.lastRow) << page;
    }
}

TEST(PaginationTest, LargeJobsGoBeyondTwoHundredAndFiftyFivePages)
{
    TFormTiskD data;
    data.AddStreamRow({}, BreakFlag::Keep, {});
    for (int r = 1; r <= 20000; ++r)
        data.AddStreamRow(u"4rad-r"_s, BreakFlag::Continuation, {});
    data.AddStreamRow(u"0end"_s, BreakFlag::Spacer, {});
    data.PaginatePrintStream(ReportSubMode::Report);
    const int last = data.PageCount();
    EXPECT_GT(last, 255);
    EXPECT_EQ(data.LastRow(last), 20000);
    EXPECT_EQ(data.FirstRow(last), data.LastRow(last - 1) + 1);
}

// Random streams: whatever the flags, every content row is on exactly one page or is a spacer
// dropped between pages, no page is longer than allowed, and a page ends before a kept row only
// when nothing better lay within reach.
TEST(PaginationTest, RandomStreamsKeepThePaginationRules)
{
    QRandomGenerator random(20240611);
    const QChar flags[] = { BreakFlag::BlockStart, BreakFlag::Spacer, BreakFlag::Continuation, BreakFlag::Keep };
    for (int round = 0; round < 400; ++round) {
        const bool boardPerPage = round % 2 == 1;
        const int length = int(random.bounded(400));
        PrintStreamRows rows { { 0, QString(), BreakFlag::Keep, QString() } };
        // Kept rows are frequent in real streams; weight them so forced breaks occur.
        for (int r = 1; r <= length; ++r) {
            const int pick = int(random.bounded(10));
            const QChar flag = pick < 5 ? BreakFlag::Keep : flags[pick % 3];
            const bool heading = boardPerPage && flag == BreakFlag::BlockStart && random.bounded(3) == 0;
            rows.push_back({ r, heading ? u"3cap"_s : u"3rad-r"_s, flag, QString() });
        }
        rows.push_back({ length + 1, u"0end"_s, BreakFlag::Spacer, QString() });
        const int last = length + 1;
        SCOPED_TRACE(round);

        PrintPageTable table;
        PaginatePrintStream(rows, boardPerPage, table);
        const Pages &pages = table.bodyPages();

        int expected = 1; // the next row not yet placed
        for (size_t p = 0; p < pages.size(); ++p) {
            const auto [first, end] = pages[p];
            for (; expected < first; ++expected) {
                ASSERT_EQ(rows[size_t(expected)].flag, BreakFlag::Spacer) << "row " << expected << " lost";
            }
            ASSERT_EQ(first, expected) << "rows overlap";
            ASSERT_LE(first, end);
            ASSERT_LE(end - first + 1, MaxRowsPerPage);
            ASSERT_LT(end, last) << "the end row is never printed";
            if (p > 0) {
                ASSERT_NE(rows[size_t(first)].flag, BreakFlag::Spacer) << "a spacer opened page " << p;
            }
            expected = end + 1;

            const QChar next = rows[size_t(end + 1)].flag;
            if (next != BreakFlag::Keep)
                continue;
            // A break before a kept row: only at the fullest end (or a board heading), and only
            // when no allowed break lay within the search window.
            const bool atHeading = boardPerPage && rows[size_t(end)].kind() == u"cap";
            ASSERT_TRUE(end - first + 1 == MaxRowsPerPage || atHeading) << "page " << p;
            for (int d = std::max(end - 20, first + 4); d < end; ++d) {
                ASSERT_EQ(rows[size_t(d + 1)].flag, BreakFlag::Keep) << "page " << p << " missed a break at " << d;
            }
        }
        for (; expected < last; ++expected) {
            ASSERT_EQ(rows[size_t(expected)].flag, BreakFlag::Spacer) << "row " << expected << " lost";
        }
    }
}

} // namespace
