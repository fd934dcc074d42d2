/*
 * Checks the painters of the inspection plan and of the plan letters by letting a print window
 * paint onto a canvas that records drawing operations, then looking up texts, rules and frames in
 * that record. The fixture owns the plan, the window and the canvas. Its registered painters read
 * the plan at paint time, so a test fills the plan first, then calls open() with a mode and
 * paint() with a page. The last test sends such data through the window's print action into PDF
 * files and reads them back with command-line tools.
 */
#include "printouts/PlanPainters.h"

#include "core/StyledText.h"
#include "platform/Clock.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "print/RecordingCanvas.h"

#include "support/TessoraTest.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// The plan and letter printouts on the recording canvas and in PDF.

namespace {

// Positions are sums of millimetre values and measured text widths, which doubles do not hold
// exactly, so comparisons leave this much room.
constexpr double Tolerance = 0.002;

PlanGridRow headingRow(const QString &text)
{
    PlanGridRow row;
    row.heading = true;
    row.text = text;
    return row;
}

// The prefix is added to the customer here, so a lookup on the canvas has to include it: "    -
// Odběratel 1" is found, "Odběratel 1" is not.
PlanGridRow jobRow(int type, const QString &customer, const QString &name)
{
    PlanGridRow row;
    row.text = u"    - "_s + customer;
    row.type = type;
    row.name = name;
    row.job = u"1"_s;
    return row;
}

bool same(double a, double b)
{
    return std::abs(a - b) < Tolerance;
}

// The lines across the plan at a height, with their pen style.
std::vector<PenStyle> rulesAt(const RecordingCanvas &canvas, double y)
{
    // One entry per matching line, so comparing with a one-element vector also proves that the
    // rule is not drawn twice. A line that does not run from 20 to 190 is left out.
    std::vector<PenStyle> styles;
    for (const CanvasOp &op : canvas.ops(CanvasOp::Line))
        if (same(op.line.y1(), y) && same(op.line.y2(), y) && same(op.line.x1(), 20) && same(op.line.x2(), 190))
            styles.push_back(op.pen.style);
    return styles;
}

// Returns the first text drawn with exactly this spelling, or null. The pointer leads into the
// canvas's record, so it must not be used after the next paint(), which clears the canvas.
const CanvasOp *textOp(const RecordingCanvas &canvas, const QString &text)
{
    for (const CanvasOp &op : canvas.ops())
        if (op.kind == CanvasOp::Text && op.text == text)
            return &op;
    return nullptr;
}

// Meant for failure messages: GoogleTest evaluates what is streamed into an assertion only when it
// fails.
std::string dump(const RecordingCanvas &canvas)
{
    return canvas.describe().join(u'\n').toStdString();
}

class PlanPaintersTest : public TessoraTest
{
protected:
    // The lambdas capture the fixture and not the plan, so a test may fill or replace the plan
    // after this point and still have it painted.
    void SetUp() override
    {
        TessoraTest::SetUp();
        RegisterPrintPainter(2,
            [this](TFormTisk &window, int page, bool printing) { PaintInspectionPlan(window, plan, page, printing); });
        RegisterPrintPainter(
            3, [this](TFormTisk &window, int page, bool printing) { PaintPlanLetters(window, plan, page, printing); });
    }

    // The registrations must go because their lambdas hold a pointer to this fixture, which
    // GoogleTest destroys after each test. The window is released before them, and the base class
    // is torn down last, mirroring SetUp().
    void TearDown() override
    {
        window.reset();
        ClearPrintPainters();
        TessoraTest::TearDown();
    }

    // The page count is taken from plan.pages before the mode is set, so the plan must be complete
    // by now; tests read PageCount straight afterwards. Pages added later would not be counted.
    void open(int mode)
    {
        window = std::make_unique<TFormTisk>();
        window->PlanPageCount = int(plan.pages.size());
        window->SetPrintMode(mode);
    }

    // Returns the fixture's one canvas, not a separate record per page. After a second call,
    // references from earlier calls show the new page, so a test must finish its checks of one
    // page before painting the next.
    const RecordingCanvas &paint(int page, bool printing = true)
    {
        canvas.clear();
        window->PaintX(canvas, printing, page);
        return canvas;
    }

    // Two pages: a heading and 34 jobs; the second page starts with ordinary rows.
    void twoPagePlan()
    {
        plan.grid = { headingRow(u"BŘEZEN"_s) };
        // The types run through 1 to 13: job 1 gets type 2, job 12 gets 13 and job 13 starts again
        // at 1. With the heading as row 1, job 34 is row 35, which is why the second range holds
        // that row alone.
        for (int i = 1; i <= 34; ++i)
            plan.grid.push_back(jobRow(1 + i % 13, u"Odběratel %1"_s.arg(i), u"Akce %1"_s.arg(i)));
        plan.year = u"2025"_s;
        plan.pages = { u"0001-0034"_s, u"0035-0035"_s };
    }

    PlanPrintout plan;
    std::unique_ptr<TFormTisk> window;
    RecordingCanvas canvas;
};

// Blocks for up to 60 seconds. A program that does not start, times out or exits with an error
// gives an empty string, so the callers' contains() checks fail instead of passing on partial
// output.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(PlanPaintersTest, PlanPageDrawsItsHeaderRowsAndRules)
{
    twoPagePlan();
    open(2);
    EXPECT_EQ(window->PageCount, 2);
    const RecordingCanvas &first = paint(1, false);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Plán revizí"_s);

    const CanvasOp *title = textOp(first, u"PLÁN REVIZÍ"_s);
    // Asserted rather than expected, because the lines below dereference the pointer.
    ASSERT_NE(title, nullptr) << dump(first);
    EXPECT_DOUBLE_EQ(title->position.x(), 20);
    EXPECT_DOUBLE_EQ(title->position.y(), 18);
    EXPECT_EQ(title->font.name, u"Courier New"_s);
    EXPECT_EQ(title->font.size, 16);
    EXPECT_TRUE(title->font.style & fsBold);
    const CanvasOp *year = textOp(first, u"2025"_s);
    ASSERT_NE(year, nullptr);
    // The year is aligned to the right edge of the plan, so its left position depends on the font;
    // adding the measured width gives the fixed value. The page label is checked by its centre in
    // the same way: (20 + 190) / 2 = 105.
    EXPECT_NEAR(year->position.x() + TextWidthMm(year->font, year->text), 190, Tolerance);
    const CanvasOp *label = textOp(first, u"01/02"_s);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font.size, 12);
    EXPECT_NEAR(label->position.x() + TextWidthMm(label->font, label->text) / 2, 105, Tolerance);

    // The heading: a pale band, a solid rule above it, a dotted one below, the month in bold.
    const auto fills = first.ops(CanvasOp::Fill);
    ASSERT_TRUE(std::any_of(fills.begin(), fills.end(), [&](const CanvasOp &op) {
        return same(op.rect.left(), 20) && same(op.rect.top(), 35) && same(op.rect.right(), 190)
            && same(op.rect.bottom(), 42) && op.brush.color == window->PaleShadeColor;
    })) << dump(first);
    EXPECT_EQ(rulesAt(first, 35), std::vector<PenStyle> { PenStyle::Solid });
    const CanvasOp *month = textOp(first, u"BŘEZEN"_s);
    ASSERT_NE(month, nullptr);
    EXPECT_DOUBLE_EQ(month->position.x(), 21);
    EXPECT_NEAR(month->position.y(), 36.6, Tolerance);
    EXPECT_TRUE(month->font.style & fsBold);
    EXPECT_EQ(month->font.name, u"Arial CE"_s);
    EXPECT_EQ(month->font.size, 10);

    // The first job row lies below the heading; customer at 22, job at 105.
    const CanvasOp *customer = textOp(first, u"    - Odběratel 1"_s);
    ASSERT_NE(customer, nullptr);
    EXPECT_DOUBLE_EQ(customer->position.x(), 22);
    EXPECT_NEAR(customer->position.y(), 43.6, Tolerance);
    EXPECT_FALSE(customer->font.style & fsBold);
    const CanvasOp *job = textOp(first, u"Akce 1"_s);
    ASSERT_NE(job, nullptr);
    EXPECT_DOUBLE_EQ(job->position.x(), 105);
    // Row 34 (the 33rd job) is the page's last: its rule is dotted, as it is not the last page.
    EXPECT_EQ(rulesAt(first, 35 + 34 * 7), std::vector<PenStyle> { PenStyle::Dot });
    EXPECT_FALSE(first.ops(CanvasOp::Rectangle).empty());

    // The second page starts with an ordinary row: a dotted rule above it, a solid one below.
    const RecordingCanvas &second = paint(2, true);
    EXPECT_NE(textOp(second, u"02/02"_s), nullptr);
    // The 34th job is the only row here, so the rule at 35 + 7 = 42 is also the end of the plan
    // and therefore solid.
    EXPECT_NE(textOp(second, u"Akce 34"_s), nullptr);
    EXPECT_EQ(rulesAt(second, 35), std::vector<PenStyle> { PenStyle::Dot });
    EXPECT_EQ(rulesAt(second, 42), std::vector<PenStyle> { PenStyle::Solid });
    // Printed: no page frame.
    EXPECT_TRUE(second.ops(CanvasOp::Rectangle).empty());
}

TEST_F(PlanPaintersTest, TypeMarksInTheirCircles)
{
    // The job types 6, 12, 13 and 1 are expected to give the marks x, o, u and E listed below, in
    // this order.
    plan.grid = { headingRow(u"KVĚTEN"_s), jobRow(6, u"A"_s, u"Svářečky"_s), jobRow(12, u"B"_s, u"Nouzové"_s),
        jobRow(13, u"C"_s, u"Univerzální"_s), jobRow(1, u"D"_s, u"Elektro"_s) };
    plan.pages = { u"0001-0005"_s };
    open(2);
    const RecordingCanvas &drawn = paint(1);
    const QStringList marks = { u"x"_s, u"o"_s, u"u"_s, u"E"_s };
    for (int i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(marks[i].toStdString());
        const double y = 35 + (i + 1) * 7;
        const CanvasOp *mark = nullptr;
        // A mark is a single letter, so it is matched by its height as well: for the first job the
        // row starts at 42 and the mark at 44.4.
        for (const CanvasOp &op : drawn.ops())
            if (op.kind == CanvasOp::Text && op.text == marks[i] && same(op.position.y(), y + 2.4))
                mark = &op;
        ASSERT_NE(mark, nullptr) << dump(drawn);
        EXPECT_EQ(mark->font.size, 5);
        EXPECT_TRUE(mark->font.style & fsBold);
        EXPECT_NEAR(mark->position.x() + TextWidthMm(mark->font, mark->text) / 2, 100, Tolerance);
        const auto circles = drawn.ops(CanvasOp::Ellipse);
        // The circle is 3 mm wide and centred on 100 like its mark; in the first job row it
        // reaches from 44.1 to 47.1. The clear brush keeps it from covering what lies beneath.
        EXPECT_TRUE(std::any_of(circles.begin(), circles.end(), [&](const CanvasOp &op) {
            return same(op.rect.left(), 98.5) && same(op.rect.right(), 101.5) && same(op.rect.top(), y + 2.1)
                && same(op.rect.bottom(), y + 5.1) && op.brush.style == BrushStyle::Clear;
        }));
    }
    // The last row of the last page ends with a solid rule.
    EXPECT_EQ(rulesAt(drawn, 35 + 5 * 7), std::vector<PenStyle> { PenStyle::Solid });
    // Types outside 1 to 13 give a blank: one value below the range, the first above it and one
    // far above.
    EXPECT_EQ(PlanTypeMark(0), u' ');
    EXPECT_EQ(PlanTypeMark(14), u' ');
    EXPECT_EQ(PlanTypeMark(40), u' ');
}

TEST_F(PlanPaintersTest, LetterPageDrawsItsPartsTheAddressAndTheEnvelopeWindowInThePreviewOnly)
{
    // The prefix up to ">" is not drawn, as the expected texts below show. The line with 01000 is
    // the one expected in bold.
    plan.part1 = { u"00000>Věc: revize"_s };
    plan.part2 = { u"00000>V Brně"_s, u"01000>dne 10. března 2025"_s };
    plan.part3 = { u"00000>Vážený zákazníku,"_s };
    // The literal is split before "602" because a hex escape takes in all hex digits that follow
    // it, so \x02602 would be read as one character. The second, null entry is a letter without an
    // address.
    plan.pages = { u"Jan Novák\x01\x02Hlavní 1\x01\x02"_s + u"602 00 Brno\x01\x02Česko"_s, QString() };
    open(3);
    EXPECT_EQ(window->PageCount, 2);
    const RecordingCanvas &preview = paint(1, false);
    EXPECT_EQ(window->JobTitle(), u"xw Tessora - Plán-dopisy"_s);
    struct Expected
    {
        QString text;
        double x, y;
    };
    // Address lines are 5 mm apart from 41 to 56 at x 124, which puts them inside the window frame
    // of 114 to 200 by 30 to 70 checked below.
    const Expected texts[] = { { u"Věc: revize"_s, 16, 15 }, { u"V Brně"_s, 16, 31 },
        { u"Vážený zákazníku,"_s, 16, 77 }, { u"Jan Novák"_s, 124, 41 }, { u"Hlavní 1"_s, 124, 46 },
        { u"602 00 Brno"_s, 124, 51 }, { u"Česko"_s, 124, 56 } };
    for (const Expected &e : texts) {
        SCOPED_TRACE(e.text.toStdString());
        const CanvasOp *op = textOp(preview, e.text);
        ASSERT_NE(op, nullptr) << dump(preview);
        EXPECT_DOUBLE_EQ(op->position.x(), e.x);
        EXPECT_DOUBLE_EQ(op->position.y(), e.y);
        EXPECT_EQ(op->font.name, u"Courier New"_s);
        EXPECT_EQ(op->font.size, 11);
    }
    // The second line of the middle part is bold, 5 mm lower.
    bool boldLine = false;
    // The flag stays false when the line is missing or at another height, so the one check covers
    // presence, place and weight.
    for (const CanvasOp &op : preview.ops())
        if (op.kind == CanvasOp::Text && op.text.contains(u"10. března"_s) && same(op.position.y(), 36))
            boldLine = op.font.style & fsBold;
    EXPECT_TRUE(boldLine) << dump(preview);
    const auto frames = preview.ops(CanvasOp::RoundRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(same(frames[0].rect.left(), 114) && same(frames[0].rect.top(), 30) && same(frames[0].rect.right(), 200)
        && same(frames[0].rect.bottom(), 70));
    EXPECT_EQ(frames[0].pen.color, QColor(192, 192, 192));
    EXPECT_EQ(frames[0].pen.style, PenStyle::Dot);
    EXPECT_TRUE(preview.ops(CanvasOp::Rectangle).empty());

    // This repaints the canvas that `preview` refers to, so the preview checks have to come before
    // it.
    const RecordingCanvas &printed = paint(1, true);
    EXPECT_TRUE(printed.ops(CanvasOp::RoundRect).empty());
    // A letter without an address prints the parts alone.
    const RecordingCanvas &second = paint(2, true);
    EXPECT_EQ(textOp(second, u"Jan Novák"_s), nullptr);
    EXPECT_NE(textOp(second, u"Věc: revize"_s), nullptr);
}

TEST_F(PlanPaintersTest, PlanAndLettersGoToPdf)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
        || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    twoPagePlan();
    struct Case
    {
        int mode;
        QString title;
        int pages;
        QStringList texts;
    };
    const Case cases[] = {
        { 2, u"xw Tessora - Plán revizí"_s, 2,
            { u"PLÁN REVIZÍ"_s, u"BŘEZEN"_s, u"Odběratel 1"_s, u"01/02"_s, u"2025"_s } },
        { 3, u"xw Tessora - Plán-dopisy"_s, 1, { u"Vážený zákazníku,"_s, u"Jan Novák"_s, u"602 00 Brno"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The letter case replaces the page ranges with an address, so it has to run after the
        // plan case, which needs the ranges from twoPagePlan().
        if (c.mode == 3) {
            plan.part3 = { u"00000>Vážený zákazníku,"_s };
            plan.pages = { u"Jan Novák\x01\x02"_s + u"602 00 Brno"_s };
        }
        open(c.mode);
        const QString pdf = programDir() + u"/plan-%1.pdf"_s.arg(c.mode);
        window->SetPrinterName(u"PDF"_s);
        // The file name has to be waiting before the click, as printing to the PDF printer asks
        // for it during that call.
        dialogs().expectFile(pdf);
        window->nxbTiskClick();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString info = run(u"pdfinfo"_s, { pdf });
        // The title is escaped so that its characters match literally, and the line break after it
        // rules out a longer title.
        EXPECT_TRUE(
            info.contains(QRegularExpression(u"(^|\n)Title: +"_s + QRegularExpression::escape(c.title) + u"\n"_s)))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +%1\n"_s.arg(c.pages)))) << info.toStdString();
        const QString text = run(u"pdftotext"_s, { pdf, u"-"_s });
        for (const QString &expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
}
