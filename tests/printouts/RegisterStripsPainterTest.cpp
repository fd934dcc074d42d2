/*
 * Checks the strip printout, where each item takes a strip of three rows under a heading strip of
 * the same layout. The helpers turn strip and row numbers into millimetres and search the recorded
 * operations for rectangles, lines and texts; the tests print a register and compare captions,
 * values, units, pens, clips and page breaks with those positions. Drawing order matters in
 * places, because the clip in force for a text is found by going backwards from it. Captions,
 * settings and job data are changed before the printout that should show them.
 */
#include "printouts/RegisterPainters.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/ReportText.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString Arial = u"Arial CE"_s;
// In the Symbol font the letter W is drawn as the ohm sign. The same text "W" therefore means ohms
// when expected in this font and watts when expected in Arial.
const QString Symbol = u"Symbol"_s;

using StripsTest = RegisterPrintTest;

// Three rows make a strip of 9.9 mm. Many of the expected distances are multiples of this height.
constexpr double Row = 3.3;

// Strip 0 is the heading and strip n the nth item of the page. Strips are 9.9 mm high and start
// 11.6 mm apart, which leaves a gap of 1.7 mm.
double stripTop(int r)
{
    return 22 + r * 11.6;
}

// The middle of row 1 to 3 of strip r.
double rowMiddle(int r, int row)
{
    // Rows count from 1, so half a row is taken off to reach the middle: row 1 of strip 1 lies at
    // 33.6 + 0.5 * 3.3 = 35.25.
    return stripTop(r) + (row - 0.5) * Row;
}

// All four edges are compared with a small tolerance, since the expected ones are sums of
// fractions. The operation itself is returned so that callers can look at its brush and pen.
const CanvasOp *findRectangle(const std::vector<CanvasOp> &ops, const QRectF &rect)
{
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Rectangle && std::abs(op.rect.left() - rect.left()) < 1e-6
            && std::abs(op.rect.top() - rect.top()) < 1e-6 && std::abs(op.rect.right() - rect.right()) < 1e-6
            && std::abs(op.rect.bottom() - rect.bottom()) < 1e-6)
            return &op;
    return nullptr;
}

// A line between the two points, either way round, with the pen width; nullptr when there is none.
const CanvasOp *findLine(const std::vector<CanvasOp> &ops, QPointF a, QPointF b)
{
    const auto near = [](QPointF p, QPointF q) { return (p - q).manhattanLength() < 1e-6; };
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Line
            && ((near(op.line.p1(), a) && near(op.line.p2(), b)) || (near(op.line.p1(), b) && near(op.line.p2(), a))))
            return &op;
    return nullptr;
}

// Texts drawn inside the rectangle (their top-left corner).
QStringList textsWithin(const std::vector<CanvasOp> &ops, const QRectF &area)
{
    // Only the corner where a text starts has to lie in the area; QRectF::contains counts the
    // edges as inside. A text that starts inside and runs out of the area is still listed.
    QStringList texts;
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text && area.contains(op.position))
            texts.append(op.text);
    return texts;
}

// Items "spotřebič 1" … "spotřebič n", every third one without a measurement.
RegisterContent manyItems(int n)
{
    RegisterContent c;
    c.rooms = { { { u"NazevMist"_s, u"Hala"_s } } };
    for (int i = 1; i <= n; ++i) {
        c.items.push_back({ { u"idMist"_s, 1 }, { u"Nazev"_s, u"spotřebič %1"_s.arg(i) }, { u"Stav"_s, 1 } });
        // Items 1, 4, 7 and so on get no measurement. The first page of a long printout thus
        // begins with an unmeasured item, while pages 2 and 3 begin with the measured items 21 and
        // 41.
        if (i % 3 != 1)
            c.measurements.push_back({ { u"idSpot"_s, i }, { u"DatMer"_s, Day(2024, 5, 20) }, { u"Stav"_s, 1 } });
    }
    return c;
}

} // namespace

TEST_F(StripsTest, HeadingStripCarriesTheGroupAndColumnCaptions)
{
    openRegister();
    // The caption is given with capital letters and has to appear in lower case in the heading.
    reg().SerialNumberCaption = u"Sériové Číslo"_s;
    const PrintedPages printed = printPages(2);
    EXPECT_EQ(printed.mode, 12);
    EXPECT_EQ(printed.jobTitle, u"xw Tessora - Karta"_s);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages[0];

    // Group captions: their bottom on 20.3, centred over their columns, on the heading's grey.
    const double groupMiddle = 20.3 - TextHeightMm({ Arial, 5, fsBold }) / 2;
    // Centres follow from the column edges: the first group spans 12 to 64 and is centred on 38,
    // the last spans 144 to 198 and is centred on 171. Inside the groups, 43 to 64 gives 53.5, 64
    // to 85 gives 74.5 and 158 to 170 gives 164. Left-aligned captions start a third of a row, 1.1
    // mm, after their edge: 12 + 1.1 = 13.1 and 144 + 1.1 = 145.1.
    ExpectDrawnTexts(page,
        {
            { u" ZÁKLADNÍ INFORMACE "_s, DrawnText::Centre, 38, DrawnText::Middle, groupMiddle, Arial, 5, true },
            { u" VÝROBCE "_s, DrawnText::Centre, 79, DrawnText::Middle, groupMiddle, Arial, 5, true },
            { u" SPECIFIKACE "_s, DrawnText::Centre, 103, DrawnText::Middle, groupMiddle, Arial, 5, true },
            { u" PARAMETRY "_s, DrawnText::Centre, 120.5, DrawnText::Middle, groupMiddle, Arial, 5, true },
            { u" PŘÍVOD "_s, DrawnText::Centre, 136.5, DrawnText::Middle, groupMiddle, Arial, 5, true },
            { u" MĚŘENÍ A VYHODNOCENÍ "_s, DrawnText::Centre, 171, DrawnText::Middle, groupMiddle, Arial, 5, true },
            { u"název"_s, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"majitel"_s, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"provozovatel"_s, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u"inventární číslo"_s, DrawnText::Centre, 53.5, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"umístění"_s, DrawnText::Centre, 53.5, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u"výrobce"_s, DrawnText::Centre, 79, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"typové označení"_s, DrawnText::Centre, 79, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"sériové číslo"_s, DrawnText::Centre, 74.5, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u"rok výr."_s, DrawnText::Centre, 89.5, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u"třída"_s, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"skupina"_s, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"druh"_s, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u"napětí"_s, DrawnText::Centre, 120.5, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"příkon"_s, DrawnText::Centre, 120.5, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"proud"_s, DrawnText::Centre, 120.5, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u"typ"_s, DrawnText::Centre, 136.5, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"průřez"_s, DrawnText::Centre, 136.5, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"délka"_s, DrawnText::Centre, 136.5, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
            { u" dat. měření"_s, DrawnText::Left, 145.1, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u" dat. příští"_s, DrawnText::Left, 145.1, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            // Columns with a unit are centred in the heading.
            { u"odpor o.v."_s, DrawnText::Centre, 164, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"izol.odpor"_s, DrawnText::Centre, 164, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"Ipe"_s, DrawnText::Centre, 176, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"Idot"_s, DrawnText::Centre, 176, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"Iuni"_s, DrawnText::Centre, 188, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            { u"Iea"_s, DrawnText::Centre, 188, DrawnText::Middle, rowMiddle(0, 2), Arial, 6, true },
            { u"zjištěné závady, hodnocení, závěr"_s, DrawnText::Centre, 171, DrawnText::Middle, rowMiddle(0, 3), Arial,
                6, true },
        });
    const CanvasOp *group = FindText(page, u" PŘÍVOD "_s);
    ASSERT_NE(group, nullptr);
    // The brush of a text is the background behind its letters; for the group captions it has the
    // same grey as the heading strip.
    EXPECT_EQ(group->brush, (CanvasBrush { QColor(200, 200, 200), BrushStyle::Solid }));
    // Ticks at the ends of each group, 2 mm high above the gap.
    for (const double x : { 12.0, 64.0, 94.0, 112.0, 129.0, 144.0, 198.0 }) {
        // The ticks end at 20.3, which is 1.7 mm above the heading strip at 22, the same gap as
        // between two strips.
        const CanvasOp *tick = findLine(page, { x, 18.3 }, { x, 20.3 });
        ASSERT_NE(tick, nullptr) << x;
        EXPECT_DOUBLE_EQ(tick->pen.width, 0.3);
    }
    // "stav" reads upwards in the narrow last column, centred on it.
    const CanvasOp *state = FindText(page, u"stav"_s);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->font.angle, 90);
    // Turned by 90 degrees, the text has its height along x and its length along y, running
    // upwards from its position. Half the height is therefore added to x, to reach 196 between the
    // edges 194 and 198, and half the length is taken from y on the next line.
    EXPECT_NEAR(state->position.x() + TextHeightMm(state->font) / 2, 196, 1e-6);
    EXPECT_NEAR(state->position.y() - TextWidthMm(state->font, u"stav"_s) / 2, stripTop(0) + 1.5 * Row, 1e-6);
}

TEST_F(StripsTest, ItemStripsShowTheItemAndItsLastMeasurement)
{
    openRegister();
    // The unit is taken from this label when printing, without the brackets. Setting it to MW
    // makes the unit beside 0,40 appear as MW in the Symbol font; with the label left alone it is
    // mA, as the last test expects.
    reg().lMerJ[1]->setText(u"[MW]"_s);
    const PrintedPages printed = printPages(2);
    const std::vector<CanvasOp> &page = printed.pages.at(0);
    // The distances from the right edge are parts of the row height: 0.7 * 3.3 = 2.31, 1.3 * 3.3 =
    // 4.29 and 0.3 * 3.3 = 0.99. For the column that ends at 170 this gives 165.71 for the value
    // and 169.01 for its unit. The two blanks after most measured values belong to the drawn text,
    // so the right end is that of the blanks and not of the last digit.
    ExpectDrawnTexts(page,
        {
            { u"počítač"_s, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(1, 1), Arial, 6, true },
            { u"Elektro Novák v.o.s"_s, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"Dílna s.r.o."_s, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u"INV-1"_s, DrawnText::Centre, 53.5, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"Kancelář"_s, DrawnText::Centre, 53.5, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u"Dell"_s, DrawnText::Centre, 79, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"OptiPlex"_s, DrawnText::Centre, 79, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"SN-100"_s, DrawnText::Centre, 74.5, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u"2020"_s, DrawnText::Centre, 89.5, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u"I"_s, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"B2"_s, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"přenosný"_s, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            // Voltage, power and current with their units centred 2.31 mm from the right edge.
            { u"230"_s, DrawnText::Centre, 120.5, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"V"_s, DrawnText::Centre, 126.69, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"150"_s, DrawnText::Centre, 120.5, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"W"_s, DrawnText::Centre, 126.69, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"0,5"_s, DrawnText::Centre, 120.5, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u"A"_s, DrawnText::Centre, 126.69, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u"H05VV-F"_s, DrawnText::Centre, 136.5, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"1,5 mm2"_s, DrawnText::Centre, 136.5, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"2 m"_s, DrawnText::Centre, 136.5, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            { u" 20.05.24 R"_s, DrawnText::Left, 145.1, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u" 20.05.25 R"_s, DrawnText::Left, 145.1, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            // Values end 4.29 mm before the right edge, their units 0.99 mm before it.
            { u"0,12"_s, DrawnText::Right, 165.71, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"W"_s, DrawnText::Right, 169.01, DrawnText::Middle, rowMiddle(1, 1), Symbol, 6 },
            { u"250,0  "_s, DrawnText::Right, 165.71, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"MW"_s, DrawnText::Right, 169.01, DrawnText::Middle, rowMiddle(1, 2), Symbol, 6 },
            { u"0,35  "_s, DrawnText::Right, 177.71, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"mA"_s, DrawnText::Right, 181.01, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"0,40  "_s, DrawnText::Right, 177.71, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"MW"_s, DrawnText::Right, 181.01, DrawnText::Middle, rowMiddle(1, 2), Symbol, 6 },
            { u"0,50  "_s, DrawnText::Right, 189.71, DrawnText::Middle, rowMiddle(1, 1), Arial, 6 },
            { u"1,25  "_s, DrawnText::Right, 189.71, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"mA"_s, DrawnText::Right, 193.01, DrawnText::Middle, rowMiddle(1, 2), Arial, 6 },
            { u"bez závad 2024"_s, DrawnText::Centre, 171, DrawnText::Middle, rowMiddle(1, 3), Arial, 6 },
            // The test of the kettle and the revisions of the drill.
            { u" 25.05.24 Zk"_s, DrawnText::Left, 145.1, DrawnText::Middle, rowMiddle(2, 1), Arial, 6 },
            { u" 22.04.24 R"_s, DrawnText::Left, 145.1, DrawnText::Middle, rowMiddle(3, 1), Arial, 6 },
        });

    // A compliant item's verdict reads upwards in black; a failing one white on a black column,
    // a point smaller.
    const CanvasOp *good = FindText(page, u"vyhovuje"_s);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->font.angle, 90);
    EXPECT_EQ(good->font.color, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(good->font.size, 6);
    const CanvasOp *bad = FindText(page, u"nevyhovuje"_s);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->font.color, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(bad->font.size, 5);
    // The smaller word is still centred on the height of the strip. It runs upwards, so its centre
    // is half its length above the position.
    EXPECT_NEAR(bad->position.y() - TextWidthMm(bad->font, bad->text) / 2, stripTop(2) + 1.5 * Row, 1e-6);
    // The black column has to reach over all three rows, from the state column's left edge at 194
    // to the strip's edge at 198.
    EXPECT_TRUE(std::any_of(page.begin(), page.end(), [](const CanvasOp &op) {
        return op.kind == CanvasOp::Fill && op.brush.color == QColor(Qt::black)
            && op.rect == QRectF(QPointF(194, stripTop(2)), QPointF(198, stripTop(2) + 3 * Row));
    }));
    // The finding that starts with "<" has that character underlined.
    const CanvasOp *finding = FindText(page, u"<vadný přívod"_s);
    ASSERT_NE(finding, nullptr);
    // The line lies 1.9 mm below the top of the text. It starts where the text starts and ends at
    // 85 % of the width of the first character, so it does not reach under the following letter.
    const double underlineY = finding->position.y() + 1.9;
    const double underlineEnd = finding->position.x() + 0.85 * TextWidthMm(finding->font, u"<"_s);
    const CanvasOp *underline = findLine(page, { finding->position.x(), underlineY }, { underlineEnd, underlineY });
    ASSERT_NE(underline, nullptr);
    EXPECT_DOUBLE_EQ(underline->pen.width, 0.1);

    // A long finding is cut where the state column starts, not written under the verdict.
    const auto findings = std::find_if(page.begin(), page.end(),
        [](const CanvasOp &op) { return op.kind == CanvasOp::Text && op.text == u"bez závad 2024"_s; });
    // The reverse iterator starts at the operation just before the finding and walks back, so the
    // clip it meets first is the nearest one set before the text was drawn.
    const auto findingsClip = std::find_if(std::make_reverse_iterator(findings), page.rend(),
        [](const CanvasOp &op) { return op.kind == CanvasOp::Clip; });
    ASSERT_NE(findingsClip, page.rend());
    // The text is centred on 171, the middle of 144 to 198, but its clip ends at 194. A long
    // finding is therefore cut at the state column although its centre takes no account of that
    // column.
    EXPECT_EQ(findingsClip->rect, QRectF(QPointF(144, stripTop(1) + 2 * Row), QPointF(194, stripTop(1) + 3 * Row)));

    // The lamp was never measured: its strip has its rules but no measurement, no unit and no
    // verdict.
    const QStringList lamp = textsWithin(page, QRectF(QPointF(12, stripTop(4)), QPointF(198, stripTop(4) + 3 * Row)));
    // The comparison is with the full list, so a unit without its value would fail as well. Owner
    // and operator, which the computer's strip shows, are absent here too.
    EXPECT_EQ(lamp, (QStringList { u"lampa"_s, u"Dílna"_s })) << lamp.join(u'|').toStdString();
    // The two rules stand for the measurement columns and the state column; they have to be drawn
    // even when their cells are empty.
    EXPECT_NE(findLine(page, { 158, stripTop(4) }, { 158, stripTop(4) + 2 * Row }), nullptr);
    EXPECT_NE(findLine(page, { 194, stripTop(4) }, { 194, stripTop(4) + 3 * Row }), nullptr);
}

TEST_F(StripsTest, BandsRulesAndPensOfTheStrips)
{
    openRegister();
    const std::vector<CanvasOp> page = printPages(2).pages.at(0);
    struct Band
    {
        int r;
        QColor colour;
    };
    // Strip 0 has the heading's grey; after it, odd strips are white and even ones light grey.
    for (const Band &band : std::vector<Band> { { 0, QColor(200, 200, 200) }, { 1, QColor(Qt::white) },
             { 2, QColor(245, 245, 245) }, { 3, QColor(Qt::white) }, { 4, QColor(245, 245, 245) } }) {
        SCOPED_TRACE(band.r);
        const double top = stripTop(band.r);
        const CanvasOp *rect = findRectangle(page, QRectF(QPointF(12, top), QPointF(198, top + 9.9)));
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->brush, (CanvasBrush { band.colour, BrushStyle::Solid }));
        EXPECT_EQ(rect->pen, (CanvasPen { Qt::black, 0.3, PenStyle::Solid }));
        struct Rule
        {
            QPointF from, to;
            double pen;
        };
        // The lengths follow the cells. The rule at 43 starts in row 2 because the name takes the
        // full width of row 1, and the one at 85 only divides row 3 into serial number and year.
        // Those at 158, 170 and 182 stop after row 2, since the finding fills row 3. The
        // horizontal rules end at 194, which leaves the state column undivided. The thick ones are
        // the borders between the groups.
        const std::vector<Rule> rules = {
            { { 43, top + Row }, { 43, top + 3 * Row }, 0.02 },
            { { 85, top + 2 * Row }, { 85, top + 3 * Row }, 0.02 },
            { { 158, top }, { 158, top + 2 * Row }, 0.02 },
            { { 170, top }, { 170, top + 2 * Row }, 0.02 },
            { { 182, top }, { 182, top + 2 * Row }, 0.02 },
            { { 194, top }, { 194, top + 3 * Row }, 0.02 },
            { { 12, top + Row }, { 194, top + Row }, 0.02 },
            { { 12, top + 2 * Row }, { 194, top + 2 * Row }, 0.02 },
            { { 64, top }, { 64, top + 3 * Row }, 0.3 },
            { { 94, top }, { 94, top + 3 * Row }, 0.3 },
            { { 112, top }, { 112, top + 3 * Row }, 0.3 },
            { { 129, top }, { 129, top + 3 * Row }, 0.3 },
            { { 144, top }, { 144, top + 3 * Row }, 0.3 },
        };
        for (const Rule &rule : rules) {
            const CanvasOp *line = findLine(page, rule.from, rule.to);
            ASSERT_NE(line, nullptr) << rule.from.x() << " " << rule.from.y();
            EXPECT_DOUBLE_EQ(line->pen.width, rule.pen);
        }
    }
    // Four items, four strips under the heading.
    EXPECT_EQ(findRectangle(page, QRectF(QPointF(12, stripTop(5)), QPointF(198, stripTop(5) + 9.9))), nullptr);
}

TEST_F(StripsTest, TwentyStripsAPageEachPageWithItsOwnHeading)
{
    // 45 items give two full pages of 20 strips and a last one of 5.
    openRegister(manyItems(45));
    const PrintedPages printed = printPages(2);
    ASSERT_EQ(printed.pages.size(), 3u);
    struct Page
    {
        QString label;
        QString first, last;
        int strips;
    };
    const std::vector<Page> pages = {
        { u"STR. 1/3"_s, u"spotřebič 1"_s, u"spotřebič 20"_s, 20 },
        { u"STR. 2/3"_s, u"spotřebič 21"_s, u"spotřebič 40"_s, 20 },
        { u"STR. 3/3"_s, u"spotřebič 41"_s, u"spotřebič 45"_s, 5 },
    };
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const std::vector<CanvasOp> &page = printed.pages[p];
        const Page &e = pages[p];
        const CanvasOp *label = FindText(page, e.label);
        ASSERT_NE(label, nullptr);
        // The label is held at its right end, so its start moves with the length of the text while
        // the end stays at the margin, 198.
        EXPECT_NEAR(RightOf(*label), 198, 1e-6);
        EXPECT_DOUBLE_EQ(label->position.y(), 10);
        ExpectDrawnTexts(page,
            {
                { e.first, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(1, 1), Arial, 6, true },
                { e.last, DrawnText::Left, 13.1, DrawnText::Middle, rowMiddle(e.strips, 1), Arial, 6, true },
            });
        // The heading is strip 0, so the strip numbered with the page's item count is its last one
        // and the next number must be free.
        EXPECT_NE(findRectangle(page, QRectF(QPointF(12, stripTop(e.strips)), QPointF(198, stripTop(e.strips) + 9.9))),
            nullptr);
        EXPECT_EQ(findRectangle(
                      page, QRectF(QPointF(12, stripTop(e.strips + 1)), QPointF(198, stripTop(e.strips + 1) + 9.9))),
            nullptr);
        // The heading strip is there on every page, with the measurement captions.
        EXPECT_NE(FindText(page, u" dat. měření"_s), nullptr);
        // Page 1 begins with an unmeasured item and the other two with measured ones, so the
        // captions are shown not to depend on the first item of a page.
        EXPECT_NE(FindText(page, u" MĚŘENÍ A VYHODNOCENÍ "_s), nullptr);
    }
    // Strip 20 spans 254.0 to 263.9, clear of the foot.
    EXPECT_NE(findRectangle(printed.pages[0], QRectF(QPointF(12, 254), QPointF(198, 263.9))), nullptr);
}

// A page built on an item that was never measured still names every column of the heading.
TEST_F(StripsTest, HeadingOfAPageWhoseFirstItemWasNeverMeasuredNamesEveryColumn)
{
    openRegister();
    // The item is chosen before printing because the call below prints the current item alone.
    ASSERT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, u"lampa"_s));
    const PrintedPages printed = printPages(2, true);
    ASSERT_EQ(printed.pages.size(), 1u);
    const std::vector<CanvasOp> &page = printed.pages[0];
    for (const QString &caption : { u" dat. měření"_s, u" dat. příští"_s, u"odpor o.v."_s, u"Ipe"_s, u"stav"_s,
             u"zjištěné závady, hodnocení, závěr"_s, u" MĚŘENÍ A VYHODNOCENÍ "_s })
        EXPECT_NE(FindText(page, caption), nullptr) << caption.toStdString();
    // The lamp has no measurement and is the only item on the page, so neither verdict may appear
    // and no other item's name either.
    EXPECT_EQ(FindText(page, u"vyhovuje"_s), nullptr);
    EXPECT_EQ(FindText(page, u"nevyhovuje"_s), nullptr);
    EXPECT_EQ(FindText(page, u"počítač"_s), nullptr);
    ASSERT_NE(FindText(page, u"lampa"_s), nullptr);
}

TEST_F(StripsTest, TitleIsTheAlternativeHeadingOrTheKindsTitleAndShrinksBesideThePageLabel)
{
    openRegister();
    struct Case
    {
        const char *name;
        QString heading, norm;
        QString title;
        double size;
        bool clipped;
    };
    // This heading is long enough to need a smaller font once the norm is added, and used twice it
    // does not fit even at the smallest size tested.
    const QString longHeading = u"PROTOKOL O PRAVIDELNÉ REVIZI A KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ DÍLNY"_s;
    // Heading and norm are joined with a blank, and the blank stays when the norm is empty.
    // Without a heading the norm is ignored and the title belonging to the kind is used. The sizes
    // cover the normal 9 pt, the reduced 7 pt and the lowest, 6 pt, where the rest is cut off.
    const std::vector<Case> cases = {
        { "kind's title", {}, u"ignored without a heading"_s, ReportText(2), 9, false },
        { "short heading", u"PROTOKOL DÍLNY"_s, u"dle ČSN 33 1600"_s, u"PROTOKOL DÍLNY dle ČSN 33 1600"_s, 9, false },
        { "two points smaller", longHeading, u"provedené dle ČSN 33 1600 ed.2 v dílně"_s,
            longHeading + u" provedené dle ČSN 33 1600 ed.2 v dílně"_s, 7, false },
        { "heading without norm", u"PROTOKOL DÍLNY"_s, {}, u"PROTOKOL DÍLNY "_s, 9, false },
        { "too long at 6 pt", longHeading + u' ' + longHeading, u"dle ČSN 33 1600 ed.2"_s,
            longHeading + u' ' + longHeading + u" dle ČSN 33 1600 ed.2"_s, 6, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile settings(reg().job().settingsFile());
        // Both values are written in every case, empty ones too, so nothing is carried over from
        // the case before. They have to be stored before the printout that reads them.
        settings.WriteString(u"1153"_s, u"Nadpis"_s, c.heading);
        settings.WriteString(u"1153"_s, u"Norma"_s, c.norm);
        const std::vector<CanvasOp> page = printPages(2).pages.at(0);
        const auto title = std::find_if(page.begin(), page.end(),
            [&](const CanvasOp &op) { return op.kind == CanvasOp::Text && op.text == c.title; });
        ASSERT_NE(title, page.end()) << TextsOf(page).join(u'\n').toStdString();
        EXPECT_EQ(title->position, QPointF(12, 10));
        EXPECT_EQ(title->font.name, Arial);
        EXPECT_TRUE(title->font.style.testFlag(fsBold));
        EXPECT_DOUBLE_EQ(title->font.size, c.size);
        const CanvasOp *label = FindText(page, u"STR. 1/1"_s);
        ASSERT_NE(label, nullptr);
        // The page label takes the same size as the title, so both shrink together.
        EXPECT_DOUBLE_EQ(label->font.size, c.size);
        // A title too long even at 6 pt is cut 2 mm before the page label instead of running into it.
        const auto clip = std::find_if(std::make_reverse_iterator(title), page.rend(),
            [](const CanvasOp &op) { return op.kind == CanvasOp::Clip || op.kind == CanvasOp::ClearClip; });
        // Going back from the title, the nearest clip operation tells the state it was drawn in: a
        // Clip means it was cut, while a ClearClip or none at all means it was drawn in full.
        const bool clipped = clip != page.rend() && clip->kind == CanvasOp::Clip;
        EXPECT_EQ(clipped, c.clipped);
        if (clipped) {
            // The limit depends on where the label starts, which itself changes with the label's
            // size, so it is taken from the recorded label and not from a fixed number.
            EXPECT_NEAR(clip->rect.right(), label->position.x() - 2, 1e-6);
        }
        // The strips are back at 6 pt.
        const CanvasOp *name = FindText(page, u"počítač"_s);
        ASSERT_NE(name, nullptr);
        // The title's size must not carry over to the strips, whatever size the title ended up
        // with.
        EXPECT_DOUBLE_EQ(name->font.size, 6);
    }
}

TEST_F(StripsTest, FooterBlocksNameTheCustomerTheTechnicianAndTheInstrument)
{
    openRegister();
    const std::vector<CanvasOp> page = printPages(2).pages.at(0);
    // A block runs from 270.2 to 290 and has four lines of 4.95 mm. The first middle is 270.2 +
    // 2.475 = 272.675, and each next one is 4.95 lower, down to the caption at 287.525.
    const double lines[3] = { 272.675, 277.625, 282.575 };
    const double caption = 287.525;
    // Each block is 40.5 wide, so its centre is 20.25 after its left edge: 12 gives 32.25, 60.5
    // gives 80.75, 109 gives 129.25 and 157.5 gives 177.75.
    ExpectDrawnTexts(page,
        {
            { u"Dílna s.r.o."_s, DrawnText::Centre, 32.25, DrawnText::Middle, lines[0], Arial, 7 },
            { u"ODBĚRATEL"_s, DrawnText::Centre, 32.25, DrawnText::Middle, caption, Arial, 6, true },
            { u"Jan Novák"_s, DrawnText::Centre, 80.75, DrawnText::Middle, lines[0], Arial, 7 },
            { u"Dlouhá 5"_s, DrawnText::Centre, 80.75, DrawnText::Middle, lines[1], Arial, 7 },
            { u"110 00  Praha"_s, DrawnText::Centre, 80.75, DrawnText::Middle, lines[2], Arial, 7 },
            { u"REVIZNÍ TECHNIK"_s, DrawnText::Centre, 80.75, DrawnText::Middle, caption, Arial, 6, true },
            { u"Revex 2051"_s, DrawnText::Centre, 129.25, DrawnText::Middle, lines[0], Arial, 7 },
            { u"A-77"_s, DrawnText::Centre, 129.25, DrawnText::Middle, lines[1], Arial, 7 },
            { u"3.4.2024"_s, DrawnText::Centre, 129.25, DrawnText::Middle, lines[2], Arial, 7 },
            { u"MĚŘÍCÍ PŘÍSTROJ"_s, DrawnText::Centre, 129.25, DrawnText::Middle, caption, Arial, 6, true },
            { u"POTVRZENÍ"_s, DrawnText::Centre, 177.75, DrawnText::Middle, caption, Arial, 6, true },
        });
    // A solid rule closes each block at 290; the first three have two dotted rows above it.
    for (const double left : { 12.0, 60.5, 109.0, 157.5 }) {
        const CanvasOp *rule = findLine(page, { left, 290 }, { left + 40.5, 290 });
        ASSERT_NE(rule, nullptr) << left;
        EXPECT_EQ(rule->pen, (CanvasPen { Qt::black, 0.3, PenStyle::Solid }));
        // A dotted row is recognised by the clip set for it: its left and right ends and its
        // middle height are compared, not its height or the dots themselves.
        const auto dots = [&](double y, double inset) {
            return std::any_of(page.begin(), page.end(), [&](const CanvasOp &op) {
                return op.kind == CanvasOp::Clip && std::abs(op.rect.left() - (left + inset)) < 1e-6
                    && std::abs(op.rect.right() - (left + 40.5 - inset)) < 1e-6
                    && std::abs(op.rect.center().y() - y) < 1e-6;
            });
        };
        // The rows lie on the borders between the block's lines, 270.2 + 2 * 4.95 = 280.1 and
        // 270.2 + 3 * 4.95 = 285.05. The comparison with 150 is true for the first three blocks
        // and false for the one at 157.5, so the test also requires that the last block has no
        // such rows.
        EXPECT_EQ(dots(280.1, 7.425), left < 150) << left;
        EXPECT_EQ(dots(285.05, 3.7125), left < 150) << left;
    }

    // A long name is cut at the edges of its block instead of running into the next one.
    const auto firm = std::find_if(page.begin(), page.end(), [](const CanvasOp &op) {
        // The same firm name appears in the strips as the operator, at 6 pt. The size of 7 pt
        // picks out the one in the footer.
        return op.kind == CanvasOp::Text && op.text == u"Dílna s.r.o."_s && op.font.size == 7;
    });
    ASSERT_NE(firm, page.end());
    const auto clip = std::find_if(std::make_reverse_iterator(firm), page.rend(),
        [](const CanvasOp &op) { return op.kind == CanvasOp::Clip || op.kind == CanvasOp::ClearClip; });
    ASSERT_NE(clip, page.rend());
    // A ClearClip found first would mean the name was drawn without a limit, so the kind is
    // checked before the rectangle. That rectangle is the whole block, 12 to 52.5 wide and 270.2
    // to 290 high.
    EXPECT_EQ(clip->kind, CanvasOp::Clip);
    EXPECT_EQ(clip->rect, QRectF(QPointF(12, 270.2), QPointF(52.5, 290)));

    // The customer is looked up by the job's customer number; without a technician row of the
    // job the street and post code stay empty, name and town come from the technician record.
    ClientDataSet &jobs = *FormMain->cdsAkce;
    // The change needs Edit before the field is set and Post after it. It comes at the end of the
    // test because it alters the job for every later printout; `page` is a copy and keeps the
    // earlier result.
    jobs.Edit();
    jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(999);
    jobs.Post();
    const std::vector<CanvasOp> other = printPages(2).pages.at(0);
    // Without the post code the town stands alone, so the expected text is just "Praha", centred
    // in the same line where "110 00  Praha" stood before.
    ExpectDrawnTexts(other,
        {
            { u"Jan Novák"_s, DrawnText::Centre, 80.75, DrawnText::Middle, lines[0], Arial, 7 },
            { u"Praha"_s, DrawnText::Centre, 80.75, DrawnText::Middle, lines[2], Arial, 7 },
        });
    EXPECT_EQ(FindText(other, u"Dlouhá 5"_s), nullptr);
}

// On a fine device the band's outline is moved out by half the thick pen at the right and the
// bottom, where the device draws a rectangle's outline inside its edges.
TEST_F(StripsTest, BandOutlineAllowsForTheThickPenOnTheDevice)
{
    openRegister();
    std::vector<CanvasOp> page;
    // The window is used directly here because the test has to set the size of the paint area
    // itself before painting.
    withPrintWindow(2, false, [&](TFormTisk &form) {
        form.pb1->resize(2100, 2970); // 10 pixels a millimetre: the pen is 3 pixels wide
        RecordingCanvas canvas;
        form.PaintX(canvas, false, 1);
        // The operations are copied out because the canvas is destroyed when the lambda returns.
        page = canvas.ops();
    });
    // Half of the 3 pixel pen is 1.5 pixels, but edges fall on whole pixels. The right edge goes
    // from 1980 to 1982, which is 198.2 mm, and the bottom from 435 to 436, which is 0.1 mm more
    // than the usual 9.9. The two expected shifts therefore differ.
    EXPECT_NE(findRectangle(page, QRectF(QPointF(12, stripTop(1)), QPointF(198.2, stripTop(1) + 10.0))), nullptr);
    // The preview shows the sheet's outline.
    EXPECT_NE(findRectangle(page, QRectF(0, 0, 210, 297)), nullptr);
}

TEST_F(StripsTest, CaptionsOfTheKindAndResistanceFollowTheRegisterKind)
{
    openRegister();
    struct Case
    {
        QString kind;
        QString kindCaption;
        QString resistance;
    };
    // Only "s" has its own plain caption for the third row, "n" and "v" share one, and "z" differs
    // in both captions.
    const std::vector<Case> cases = {
        { u"s"_s, u"druh"_s, u"odpor o.v."_s },
        { u"n"_s, u"upřesnění"_s, u"odpor o.v."_s },
        { u"v"_s, u"upřesnění"_s, u"odpor o.v."_s },
        { u"z"_s, u"typ přístroje"_s, u"odpor o.u."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const std::vector<CanvasOp> page = printFirstPageAsKind(2, c.kind);
        // Both captions are checked at their fixed centres in the heading strip, so a longer
        // wording must not move them.
        ExpectDrawnTexts(page,
            {
                { c.kindCaption, DrawnText::Centre, 103, DrawnText::Middle, rowMiddle(0, 3), Arial, 6, true },
                { c.resistance, DrawnText::Centre, 164, DrawnText::Middle, rowMiddle(0, 1), Arial, 6, true },
            });
    }
}

// A measurement without a next date leaves that cell empty and the strip complete.
TEST_F(StripsTest, AMeasurementWithoutANextDateKeepsTheRestOfItsStrip)
{
    RegisterContent content = SampleRegister();
    // `last` refers to the entry inside `content`, so both removals have to be made before the
    // register is opened with that content.
    FieldValues &last = content.measurements[10]; // the computer's last measurement
    last.erase(u"DatPristi"_s);
    last.erase(u"ri1"_s); // an empty type counts as a revision
    openRegister(content);
    const std::vector<CanvasOp> page = printPages(2).pages.at(0);
    // The area covers the measurement group and the state column of strip 1, from 144 to the right
    // edge and over all three rows.
    const QStringList computer
        = textsWithin(page, QRectF(QPointF(144, stripTop(1)), QPointF(198, stripTop(1) + 3 * Row)));
    const QStringList expected = { u" 20.05.24 R"_s, u"0,12"_s, u"W"_s, u"250,0  "_s, u"MW"_s, u"0,35  "_s, u"mA"_s,
        u"0,40  "_s, u"mA"_s, u"0,50  "_s, u"mA"_s, u"1,25  "_s, u"mA"_s, u"bez závad 2024"_s, u"vyhovuje"_s };
    // The texts come in drawing order. The measuring date still ends in R although its type is
    // missing, and the next date is gone as a whole, with no letter left in its place. The values,
    // the finding and the verdict after it must all be there.
    EXPECT_EQ(computer, expected) << computer.join(u'|').toStdString();
}
