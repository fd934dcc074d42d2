#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString Arial = u"Arial CE"_s;

using ListTest = RegisterPrintTest;

// The list area of 246 mm is shared by the heading and 60 item lines, which makes 61 lines of
// about 4.03 mm.
constexpr double LineHeight = 246.0 / 61;

double lineTop(int r)
{
    return 19 + r * LineHeight;
}

double lineMiddle(int r)
{
    return lineTop(r) + LineHeight / 2;
}

bool near(QPointF p, QPointF q)
{
    return (p - q).manhattanLength() < 1e-6;
}

// The pen width of the line between the two points; -1 when there is none.
double lineWidth(const std::vector<CanvasOp> &ops, QPointF a, QPointF b)
{
    // The ends may be given in either order, since a rule looks the same drawn from both sides.
    // The first match in drawing order decides. No pen has a width of -1, so one comparison with
    // an expected width also fails when the rule is absent.
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Line
            && ((near(op.line.p1(), a) && near(op.line.p2(), b)) || (near(op.line.p1(), b) && near(op.line.p2(), a))))
            return op.pen.width;
    return -1;
}

const CanvasOp *findFill(const std::vector<CanvasOp> &ops, const QRectF &rect)
{
    // Both corners have to match, which keeps the fill of a single cell apart from the band of the
    // whole line it lies in.
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Fill && near(op.rect.topLeft(), rect.topLeft())
            && near(op.rect.bottomRight(), rect.bottomRight()))
            return &op;
    return nullptr;
}

// The number cells of a page, in order.
QStringList numbers(const std::vector<CanvasOp> &ops)
{
    // The position is the top left corner of the text. The limits 12 and 19 are the edges of the
    // number column, the lower bound on y leaves out the heading's own caption, and 265 is the end
    // of the list area, so nothing from the foot gets in.
    QStringList texts;
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text && op.position.x() >= 12 && op.position.x() < 19 && op.position.y() > lineTop(1)
            && op.position.y() < 265)
            texts.append(op.text);
    return texts;
}

RegisterContent namedItems(int n)
{
    // The items have no measurements, so their lines carry just a number, a name and a room. All
    // of them refer to room 1, the only one there is.
    RegisterContent c;
    c.rooms = { { { u"NazevMist"_s, u"Hala"_s } } };
    for (int i = 1; i <= n; ++i)
        c.items.push_back({ { u"idMist"_s, 1 }, { u"Nazev"_s, u"spotřebič %1"_s.arg(i) }, { u"Stav"_s, 1 } });
    return c;
}

} // namespace

TEST_F(ListTest, HeadingAndItemLinesStandInTheirColumns)
{
    openRegister();
    // The caption is set with capital letters and expected in lower case in the heading, so this
    // also checks the conversion.
    reg().SerialNumberCaption = u"Sériové Číslo"_s;
    const PrintedPages printed = printPages(1);
    EXPECT_EQ(printed.mode, 11);
    EXPECT_EQ(printed.jobTitle, u"xw Tessora - Seznam"_s);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages[0];
    // Left-aligned texts start a third of a line height inside their column, here at about 20.34
    // for the name column that begins at 19.
    const double l = 19 + LineHeight / 3;
    // Centred texts stand in the middle of the column rules checked further down: (12 + 19) / 2 =
    // 15.5, (109 + 135) / 2 = 122, (135 + 161) / 2 = 148 and (181 + 198) / 2 = 189.5.
    ExpectDrawnTexts(page,
        {
            { u"SEZNAM SPOTŘEBIČŮ"_s, DrawnText::Left, 12, DrawnText::Top, 10, Arial, 10, true },
            { u"STRANA 1/1"_s, DrawnText::Right, 198, DrawnText::Top, 10, Arial, 10, true },
            { u"č."_s, DrawnText::Centre, 15.5, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            { u"název"_s, DrawnText::Left, l, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            { u"umístění"_s, DrawnText::Left, 76 + LineHeight / 3, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            { u"inventární číslo"_s, DrawnText::Centre, 122, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            { u"sériové číslo"_s, DrawnText::Centre, 148, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            { u"    datum příští"_s, DrawnText::Left, 161 + LineHeight / 3, DrawnText::Middle, lineMiddle(0), Arial, 6,
                true },
            { u"stav"_s, DrawnText::Centre, 189.5, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            { u"1"_s, DrawnText::Centre, 15.5, DrawnText::Middle, lineMiddle(1), Arial, 6 },
            { u"počítač Dell OptiPlex"_s, DrawnText::Left, l, DrawnText::Middle, lineMiddle(1), Arial, 6 },
            { u"Kancelář"_s, DrawnText::Left, 76 + LineHeight / 3, DrawnText::Middle, lineMiddle(1), Arial, 6 },
            { u"INV-1"_s, DrawnText::Centre, 122, DrawnText::Middle, lineMiddle(1), Arial, 6 },
            { u"SN-100"_s, DrawnText::Centre, 148, DrawnText::Middle, lineMiddle(1), Arial, 6 },
            { u"    20.05.2025 R"_s, DrawnText::Left, 161 + LineHeight / 3, DrawnText::Middle, lineMiddle(1), Arial,
                6 },
            { u"vyhovuje"_s, DrawnText::Centre, 189.5, DrawnText::Middle, lineMiddle(1), Arial, 6 },
            { u"konvice Bosch"_s, DrawnText::Left, l, DrawnText::Middle, lineMiddle(2), Arial, 6 },
            { u"    25.05.2025 Zk"_s, DrawnText::Left, 161 + LineHeight / 3, DrawnText::Middle, lineMiddle(2), Arial,
                6 },
            { u"vrtačka Bosch A1"_s, DrawnText::Left, l, DrawnText::Middle, lineMiddle(3), Arial, 6 },
            { u"4"_s, DrawnText::Centre, 15.5, DrawnText::Middle, lineMiddle(4), Arial, 6 },
            { u"lampa"_s, DrawnText::Left, l, DrawnText::Middle, lineMiddle(4), Arial, 6 },
        });

    // The failing kettle: white on a black cell, in the line's 6 pt.
    const CanvasOp *bad = FindText(page, u"nevyhovuje"_s);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->font.color, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(bad->font.size, 6);
    EXPECT_NEAR(CentreOf(*bad), 189.5, 1e-6);
    EXPECT_NEAR(MiddleOf(*bad), lineMiddle(2), 1e-6);
    const CanvasOp *black = findFill(page, QRectF(QPointF(181, lineTop(2)), QPointF(198, lineTop(3))));
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->brush.color, QColor(Qt::black));

    // The never measured lamp leaves the next date and the verdict empty.
    QStringList lamp;
    // Texts are gathered by their vertical middle, so the comparison below sees the whole line in
    // drawing order and fails on an extra text as well as on a missing one.
    for (const CanvasOp &op : page)
        if (op.kind == CanvasOp::Text && std::abs(MiddleOf(op) - lineMiddle(4)) < 1e-6)
            lamp.append(op.text);
    EXPECT_EQ(lamp, (QStringList { u"4"_s, u"lampa"_s, u"Dílna"_s }));

    // Bands: the heading grey, even lines light grey, odd lines white, each without an outline.
    const std::vector<QColor> bands
        = { QColor(200, 200, 200), QColor(Qt::white), QColor(245, 245, 245), QColor(Qt::white), QColor(245, 245, 245) };
    for (int r = 0; r < int(bands.size()); ++r) {
        const CanvasOp *band = findFill(page, QRectF(QPointF(12, lineTop(r)), QPointF(198, lineTop(r + 1))));
        ASSERT_NE(band, nullptr) << r;
        EXPECT_EQ(band->brush.color, bands[r]) << r;
    }
    EXPECT_EQ(findFill(page, QRectF(QPointF(12, lineTop(5)), QPointF(198, lineTop(6)))), nullptr);

    // Rules: thick around the heading and below the list's last item, thin between the items;
    // the column rules reach the bottom of the last line, thick at the outer edges.
    for (int k = 0; k <= 5; ++k)
        EXPECT_DOUBLE_EQ(lineWidth(page, { 12, lineTop(k) }, { 198, lineTop(k) }), k <= 1 || k == 5 ? 0.3 : 0.02) << k;
    EXPECT_DOUBLE_EQ(lineWidth(page, { 12, lineTop(6) }, { 198, lineTop(6) }), -1);
    // A column rule has to be one line from the heading's top at 19 to the bottom of the last
    // item; a rule drawn in pieces would not be found.
    for (const double x : { 12.0, 19.0, 76.0, 109.0, 135.0, 161.0, 181.0, 198.0 })
        EXPECT_DOUBLE_EQ(lineWidth(page, { x, 19 }, { x, lineTop(5) }), x == 12 || x == 198 ? 0.3 : 0.02) << x;

    // The same foot as the strips.
    ExpectDrawnTexts(page,
        {
            { u"Dílna s.r.o."_s, DrawnText::Centre, 32.25, DrawnText::Middle, 272.675, Arial, 7 },
            { u"REVIZNÍ TECHNIK"_s, DrawnText::Centre, 80.75, DrawnText::Middle, 287.525, Arial, 6, true },
            { u"Revex 2051"_s, DrawnText::Centre, 129.25, DrawnText::Middle, 272.675, Arial, 7 },
            { u"POTVRZENÍ"_s, DrawnText::Centre, 177.75, DrawnText::Middle, 287.525, Arial, 6, true },
        });
}

TEST_F(ListTest, SixtyLinesAPageNumberedThroughTheWholeList)
{
    // 121 items fill two pages of 60 and leave one item for the third, which tests both a full
    // page and the shortest possible last page.
    openRegister(namedItems(121));
    const PrintedPages printed = printPages(1);
    ASSERT_EQ(printed.pages.size(), 3u);
    struct Page
    {
        QString label;
        int first, lines;
        bool endsTheList;
    };
    const std::vector<Page> pages
        = { { u"STRANA 1/3"_s, 1, 60, false }, { u"STRANA 2/3"_s, 61, 60, false }, { u"STRANA 3/3"_s, 121, 1, true } };
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const Page &e = pages[p];
        const std::vector<CanvasOp> &page = printed.pages[p];
        ASSERT_NE(FindText(page, e.label), nullptr);
        QStringList expected;
        for (int n = e.first; n < e.first + e.lines; ++n)
            expected.append(QString::number(n));
        // Numbers run on across pages: page 2 must show 61 to 120 and page 3 only 121.
        EXPECT_EQ(numbers(page), expected);
        ExpectDrawnTexts(page,
            {
                { u"spotřebič %1"_s.arg(e.first), DrawnText::Left, 19 + LineHeight / 3, DrawnText::Middle,
                    lineMiddle(1), Arial, 6 },
                { u"č."_s, DrawnText::Centre, 15.5, DrawnText::Middle, lineMiddle(0), Arial, 6, true },
            });
        // The rule below the page's last line is thick only where the list ends.
        const double bottom = lineTop(e.lines + 1);
        // For a full page the bottom is lineTop(61) = 265, for the last page lineTop(2), about
        // 27.07.
        EXPECT_DOUBLE_EQ(lineWidth(page, { 12, bottom }, { 198, bottom }), e.endsTheList ? 0.3 : 0.02);
        // This is the rule above the page's last line. With 60 lines it separates two items and is
        // thin; with one line it is the rule below the heading and so thick.
        EXPECT_DOUBLE_EQ(
            lineWidth(page, { 12, lineTop(e.lines) }, { 198, lineTop(e.lines) }), e.lines == 1 ? 0.3 : 0.02);
        EXPECT_DOUBLE_EQ(lineWidth(page, { 76, 19 }, { 76, bottom }), 0.02);
    }
    // Sixty lines and the heading fill the list area exactly.
    EXPECT_NEAR(lineTop(61), 265, 1e-9);
    // Item 60 must still be on the first page, in its last line.
    EXPECT_NE(FindText(printed.pages[0], u"spotřebič 60"_s), nullptr);
}

TEST_F(ListTest, TitleNamesTheRegistersKind)
{
    openRegister();
    struct Case
    {
        QString kind;
        QString title;
    };
    const std::vector<Case> cases = {
        { u"s"_s, u"SEZNAM SPOTŘEBIČŮ"_s },
        { u"n"_s, u"SEZNAM NÁŘADÍ"_s },
        { u"v"_s, u"SEZNAM SVÁŘEČEK"_s },
        { u"z"_s, u"SEZNAM ZDRAVOTNICKÝCH PŘÍSTROJŮ"_s },
        { u"E"_s, u"SEZNAM "_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // The last case is a kind without a noun of its own: the title is then the bare word with
        // its trailing blank, still drawn at the same place.
        const std::vector<CanvasOp> page = printFirstPageAsKind(1, c.kind);
        const CanvasOp *title = FindText(page, c.title);
        ASSERT_NE(title, nullptr) << TextsOf(page).mid(0, 3).join(u'|').toStdString();
        EXPECT_EQ(title->position, QPointF(12, 10));
    }
}

// A page built on an item that was never measured still names every column of the heading.
TEST_F(ListTest, HeadingOfAPageWhoseFirstItemWasNeverMeasuredNamesEveryColumn)
{
    openRegister();
    // The current item has to be set after opening and before printing, because the call below
    // prints that item alone.
    ASSERT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, u"lampa"_s));
    const PrintedPages printed = printPages(1, true);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages[0];
    EXPECT_NE(FindText(page, u"    datum příští"_s), nullptr);
    EXPECT_NE(FindText(page, u"stav"_s), nullptr);
    // The lamp is fourth in the full list, but printed alone it gets number 1.
    EXPECT_EQ(numbers(page), QStringList { u"1"_s });
    EXPECT_NE(FindText(page, u"lampa"_s), nullptr);
    EXPECT_EQ(FindText(page, u"počítač Dell OptiPlex"_s), nullptr);
    EXPECT_DOUBLE_EQ(lineWidth(page, { 12, lineTop(2) }, { 198, lineTop(2) }), 0.3);
}

// A next date that is empty or the register's empty date leaves the date cell empty; the verdict
// is still shown.
TEST_F(ListTest, ANextDateThatCannotBePrintedLeavesItsCellEmpty)
{
    RegisterContent content = SampleRegister();
    // The two ways of having no date are tested apart: here the field is missing, on the next line
    // it holds the empty date. The indexes depend on the order of the measurements in the sample
    // register.
    content.measurements[10].erase(u"DatPristi"_s); // the computer's last measurement
    content.measurements[11][u"DatPristi"_s] = EmptyDate; // the kettle's
    openRegister(content);
    const std::vector<CanvasOp> page = printPages(1).pages.at(0);
    struct Line
    {
        int r;
        QStringList texts;
    };
    const std::vector<Line> lines = {
        { 1, { u"1"_s, u"počítač Dell OptiPlex"_s, u"Kancelář"_s, u"INV-1"_s, u"SN-100"_s, u"vyhovuje"_s } },
        { 2, { u"2"_s, u"konvice Bosch"_s, u"Kancelář"_s, u"K-7"_s, u"nevyhovuje"_s } },
        { 3, { u"3"_s, u"vrtačka Bosch A1"_s, u"Dílna"_s, u"    22.04.2025 R"_s, u"vyhovuje"_s } },
    };
    for (const Line &line : lines) {
        QStringList texts;
        for (const CanvasOp &op : page)
            if (op.kind == CanvasOp::Text && std::abs(MiddleOf(op) - lineMiddle(line.r)) < 1e-6)
                texts.append(op.text);
        // The whole line is compared, so a lone type letter left behind without its date would
        // also fail.
        EXPECT_EQ(texts, line.texts) << line.r;
    }
}
