/*
 * Checks how PaintTitleBlock draws the numbered blocks of a report's title page, by recording the
 * drawing operations and comparing positions, fonts, pens and texts. A test puts its input into
 * the job row, the technician row, the settings file or a register context, then calls block(),
 * which paints a single block through the print window into a shared RecordingCanvas. The
 * recording is searched with findText() and compared by expectTexts(), which takes row positions
 * from the same BlockRow functions that have a test of their own here. Each block() call wipes the
 * previous recording, so results are read before the next one.
 */
#include "printouts/TitleBlock.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/Technician.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "print/RecordingCanvas.h"
#include "print/RegisterPrintContext.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QDate>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In millimetres: it absorbs rounding in the text measurements but no visible shift.
constexpr double Tolerance = 0.001;

// A print window with a test painter, an electrical job selected in a main window, and the job's
// settings file open on the print window, as the report painter leaves it for the blocks.
class TitleBlockTest : public TessoraTest
{
protected:
    // Mode 2 gets a painter that forwards to draw, which stays empty until block() fills it;
    // running that painter earlier would throw std::bad_function_call. The settings file is opened
    // last, because its path belongs to the job that is current once the main window exists.
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"Škola E"_s, 1, 2024 } });
        main = std::make_unique<TFormMain>();
        FormMain = main.get();
        RegisterPrintPainter(2, [this](TFormTisk &window, int, bool) { draw(window); });
        window = std::make_unique<TFormTisk>();
        window->SetPrintMode(2);
        window->JobSettingsFile = std::make_unique<IniFile>(EnsureSettingsFolder());
    }

    // The print window goes first, while its painter and the main window still exist. The painter
    // is then removed because it holds a pointer to this fixture.
    void TearDown() override
    {
        window.reset();
        RegisterPrintPainter(2, {});
        FormMain = nullptr;
        main.reset();
        TessoraTest::TearDown();
    }

    QString EnsureSettingsFolder() const { return CurrentJobInitFile(); }

    // Dereferences the window's file, so it cannot be used once a test has reset JobSettingsFile.
    IniFile &settings() { return *window->JobSettingsFile; }

    // Paints one block at the rectangle and returns what was drawn.
    const RecordingCanvas &block(int id, const BlockRect &r, const QString &value = {},
        const QString &wording = DefaultBlockWording, const QString &caption = {})
    {
        // The lambda holds the parameters by reference, which works because PaintX runs it before
        // this method returns; draw must not be run afterwards. The canvas is cleared first and
        // returned by reference, so a caller has to finish with one result, and with pointers
        // found in it, before painting the next block.
        canvas.clear();
        draw = [&](TFormTisk &w) { PaintTitleBlock(w, id, caption, r.left, r.top, r.width, r.height, value, wording); };
        window->PaintX(canvas, true, 1);
        return canvas;
    }

    // Changes the row that is current in the jobs table. Posting selects the job again and so
    // replaces a context set with SetJobContext(); tests that need another job type make that call
    // after this one.
    void editJob(const std::function<void(ClientDataSet &)> &edit)
    {
        ClientDataSet &jobs = *main->cdsAkce;
        jobs.Edit();
        edit(jobs);
        jobs.Post();
    }

    // Fills the first technician row, then links the job to it through CisloTechnika, read once
    // the row is posted. An empty firm makes the technician block use its shorter form.
    void setTechnician(const QString &firm, const QString &licence)
    {
        ClientDataSet &t = *main->cdsTechnici;
        t.First();
        t.Edit();
        t.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
        t.FieldByName(u"Firma"_s).setAsString(firm);
        t.FieldByName(u"Ulice"_s).setAsString(u"Dlouhá 5"_s);
        t.FieldByName(u"PSC"_s).setAsString(u"110 00"_s);
        t.FieldByName(u"Mesto"_s).setAsString(u"Praha"_s);
        t.FieldByName(u"EvidencniCislo"_s).setAsString(u"123/45"_s);
        t.FieldByName(u"OpravneniCislo"_s).setAsString(licence);
        t.Post();
        const qint64 number = t.FieldByName(u"CisloTechnika"_s).asInteger();
        editJob([number](ClientDataSet &jobs) { jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(number); });
    }

    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormTisk> window;
    RecordingCanvas canvas;
    // What the mode 2 painter runs; every block() call replaces it.
    std::function<void(TFormTisk &)> draw;
};

// Compares the whole string, so "8" does not find "18". Among duplicates the one drawn first is
// returned, and null if there is none. The pointer leads into the canvas and is dead after its
// next clear.
const CanvasOp *findText(const RecordingCanvas &canvas, const QString &text)
{
    for (const CanvasOp &op : canvas.ops())
        if (op.kind == CanvasOp::Text && op.text == text)
            return &op;
    return nullptr;
}

// A recorded position is the top left corner of the text, so half the height of its font leads
// down to the middle of its row.
double middleOf(const CanvasOp &op)
{
    return op.position.y() + TextHeightMm(op.font) / 2;
}

// Measured with the font the text was drawn in, so a right-aligned text can be checked at its
// fixed edge whatever its length.
double rightOf(const CanvasOp &op)
{
    return op.position.x() + TextWidthMm(op.font, op.text);
}

double centreOf(const CanvasOp &op)
{
    return op.position.x() + TextWidthMm(op.font, op.text) / 2;
}

// Tells which point of a text ExpectedText::x refers to: its left edge, its right edge or its
// centre.
enum class Align { Left, Right, Centre };

// One text a block must show: where along its row, in which row of how many, and in what font.
struct ExpectedText
{
    QString text;
    Align align;
    double x; // from the block's left edge
    // Counted from 1; together with rows it goes to BlockRowMiddleY().
    int row;
    int rows;
    // The font defaults are those of ordinary data values; labels state Arial CE and 8 in their
    // entries.
    QString font = u"Courier New"_s;
    double size = 11;
};

// Turns each entry's offset into a page position by adding the block's left edge, and compares it
// with the edge or centre that the alignment names. The ASSERT leaves this helper at the first
// missing text, so later entries stay unchecked, but the calling test goes on. Its message lists
// everything that was drawn.
void expectTexts(const RecordingCanvas &canvas, const BlockRect &r, const std::vector<ExpectedText> &expected,
    const std::string &label)
{
    for (const ExpectedText &e : expected) {
        SCOPED_TRACE(label + " / " + e.text.toStdString());
        const CanvasOp *op = findText(canvas, e.text);
        ASSERT_NE(op, nullptr) << canvas.describe().join(u'\n').toStdString();
        const double at = e.align == Align::Left ? op->position.x()
            : e.align == Align::Right            ? rightOf(*op)
                                                 : centreOf(*op);
        EXPECT_NEAR(at, r.left + e.x, Tolerance);
        EXPECT_NEAR(middleOf(*op), BlockRowMiddleY(r, e.row, e.rows), Tolerance);
        EXPECT_EQ(op->font.name, e.font);
        EXPECT_DOUBLE_EQ(op->font.size, e.size);
    }
}

} // namespace

TEST(BlockRowGeometryTest, RowsShareTheBandInsideHalfAMillimetreMargins)
{
    struct Case
    {
        BlockRect block;
        int row;
        int rows;
        double line;
        double middle;
    };
    const std::vector<Case> cases = {
        { { 13, 93, 185, 14 }, 1, 3, 93.5 + 13.0 / 3, 93.5 + 6.5 / 3 },
        { { 13, 93, 185, 14 }, 2, 3, 93.5 + 26.0 / 3, 93.5 + 19.5 / 3 },
        { { 13, 50, 80, 10 }, 2, 2, 59.5, 57.25 },
        { { 13, 13, 21, 5 }, 1, 2, 15.5, 14.5 },
        { { 13, 206, 115, 28 }, 6, 6, 233.5, 231.25 },
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(BlockRowLineY(c.block, c.row, c.rows), c.line, 1e-9) << c.row << " of " << c.rows;
        EXPECT_NEAR(BlockRowMiddleY(c.block, c.row, c.rows), c.middle, 1e-9) << c.row << " of " << c.rows;
    }
}

// The third argument is the ending for the word tessora, the second the one for other wordings, an
// empty one included: ověření gives "o".
TEST(BlockWordingTest, TheDefaultWordingTakesItsOwnEnding)
{
    EXPECT_EQ(PickWordingEnding(u"tessora"_s, u"o"_s, u"a"_s), u"a"_s);
    EXPECT_EQ(PickWordingEnding(u"ověření"_s, u"o"_s, u"a"_s), u"o"_s);
    EXPECT_EQ(PickWordingEnding(QString(), u"o"_s, u"a"_s), u"o"_s);
}

// Paints the same rectangle and caption under different ids, so that pen, fill and caption place
// can be compared by id. Ids from 81 up get a numeric value, since block 81 rejects text that is
// not a number. Id 200 gets a thin white frame and no caption.
TEST_F(TitleBlockTest, FrameWeightFillAndCaptionPlaceFollowTheBlockId)
{
    enum class CaptionAt { Above, AboveCentred, LeftOfPage, Below, None };
    struct Case
    {
        int id;
        double pen;
        bool pale;
        CaptionAt caption;
    };
    const std::vector<Case> cases = {
        { 0, 0.15, true, CaptionAt::AboveCentred },
        { 3, 0.15, true, CaptionAt::AboveCentred },
        { 7, 0.15, true, CaptionAt::None },
        { 12, 0.35, false, CaptionAt::Above },
        { 15, 0.15, false, CaptionAt::Above },
        { 19, 0.35, false, CaptionAt::Above },
        { 20, 0.35, false, CaptionAt::Above },
        { 40, 0.35, false, CaptionAt::Above },
        { 50, 0.15, false, CaptionAt::LeftOfPage },
        { 51, 0.15, false, CaptionAt::Below },
        { 52, 0.15, false, CaptionAt::Below },
        { 60, 0.15, false, CaptionAt::None },
        { 70, 0.35, false, CaptionAt::Above },
        { 71, 0.35, false, CaptionAt::Above },
        { 80, 0.15, false, CaptionAt::None },
        { 82, 0.15, false, CaptionAt::Above },
        { 200, 0.15, false, CaptionAt::None },
    };
    const BlockRect r { 73, 243, 20, 7 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const RecordingCanvas &drawn = block(c.id, r, c.id >= 81 ? u"5"_s : u"x"_s, DefaultBlockWording, u"Popisek"_s);
        const auto frames = drawn.ops(CanvasOp::RoundRect);
        ASSERT_FALSE(frames.empty());
        // The first rounded rectangle is the frame; blocks with label bands draw further ones
        // after it.
        const CanvasOp &frame = frames.front();
        EXPECT_EQ(frame.rect, QRectF(73, 243, 20, 7));
        EXPECT_EQ(frame.corner, QSizeF(2, 2));
        EXPECT_DOUBLE_EQ(frame.pen.width, c.pen);
        EXPECT_EQ(frame.pen.style, PenStyle::Solid);
        EXPECT_EQ(frame.brush.color, c.pale ? window->PaleShadeColor : QColor(Qt::white));

        const CanvasOp *caption = findText(drawn, u"Popisek"_s);
        if (c.caption == CaptionAt::None) {
            EXPECT_EQ(caption, nullptr);
            continue;
        }
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->font.name, u"Arial CE"_s);
        EXPECT_EQ(caption->font.size, 8);
        EXPECT_EQ(caption->font.style.testFlag(fsBold), c.caption != CaptionAt::AboveCentred);
        EXPECT_EQ(caption->brush.style, BrushStyle::Clear);
        // The block spans x 73 to 93 and y 243 to 250. Centred captions therefore have their
        // middle at 83, and the one below starts 1 mm under the edge, at 251. The left-of-page
        // caption stands at x 13, well outside the block, with its top at the middle of the upper
        // half, 243.5 + 1.5 = 245.
        switch (c.caption) {
        case CaptionAt::Above:
            EXPECT_NEAR(caption->position.x(), 73, Tolerance);
            EXPECT_NEAR(caption->position.y(), 243 - 3.7, Tolerance);
            break;
        case CaptionAt::AboveCentred:
            EXPECT_NEAR(centreOf(*caption), 83, Tolerance);
            EXPECT_NEAR(caption->position.y(), 243 - 3.5, Tolerance);
            break;
        case CaptionAt::LeftOfPage:
            EXPECT_NEAR(caption->position.x(), 13, Tolerance);
            EXPECT_NEAR(caption->position.y(), BlockRowMiddleY(r, 1, 2), Tolerance);
            break;
        case CaptionAt::Below:
            EXPECT_NEAR(centreOf(*caption), 83, Tolerance);
            EXPECT_NEAR(caption->position.y(), 251, Tolerance);
            break;
        case CaptionAt::None:
            break;
        }
    }
}

TEST_F(TitleBlockTest, LabelBandsFollowTheRoundedFrameAndStopWhereTheTableSays)
{
    // A band from the left edge is a rounded 5 mm piece and a square rest from 3 mm, drawn without
    // outline; the frame is then drawn again over it.
    const BlockRect r { 137, 142, 61, 18 };
    const RecordingCanvas &dates = block(17, r);
    const auto rounds = dates.ops(CanvasOp::RoundRect);
    ASSERT_GE(rounds.size(), 3u);
    EXPECT_EQ(rounds[1].rect, QRectF(137, 142, 5, 18));
    EXPECT_EQ(rounds[1].pen.style, PenStyle::Clear);
    EXPECT_EQ(rounds[1].brush.color, window->PaleShadeColor);
    // The order matters: the filled frame, the band, then the frame once more without fill. A
    // filled second frame would hide the band, and without it the band, which has no outline,
    // would lie over the left border.
    EXPECT_EQ(rounds[2].rect, QRectF(137, 142, 61, 18));
    EXPECT_EQ(rounds[2].brush.style, BrushStyle::Clear);
    EXPECT_DOUBLE_EQ(rounds[2].pen.width, 0.15);
    const auto fills = dates.ops(CanvasOp::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The square part starts 3 mm in while the rounded piece is 5 mm wide, so their 2 mm overlap
    // covers the piece's round right corners. The band ends at 170, which is 33 mm from the
    // block's left edge.
    EXPECT_EQ(fills[0].rect, QRectF(QPointF(140, 142), QPointF(170, 160)));

    // A band inside the block is a plain rectangle; the supply block's power band reaches down to
    // its second separator only.
    const BlockRect supply { 13, 93, 185, 14 };
    const auto supplyFills = block(13, supply).ops(CanvasOp::Fill);
    ASSERT_EQ(supplyFills.size(), 2u);
    // The power band runs from 121 to 142 mm off the left edge. Its lower end is the line under
    // row 2, 93.5 + 26 / 3 = 102.17, well above the frame's bottom at 107.
    EXPECT_EQ(supplyFills[1].rect, QRectF(QPointF(134, 93), QPointF(155, BlockRowLineY(supply, 2, 3))));
    const auto applianceFills = block(16, { 13, 142, 115, 18 }).ops(CanvasOp::Fill);
    ASSERT_EQ(applianceFills.size(), 1u);
    EXPECT_EQ(applianceFills[0].rect, QRectF(QPointF(28, 142), QPointF(94, 160)));
}

TEST_F(TitleBlockTest, RowSeparatorsAreGreyDottedLinesBetweenRows)
{
    // Blocks 74 and 75 take their row counts from this context, 25 and 0, while the other ids in
    // the table do not depend on it.
    RegisterPrintContext context;
    context.PrintFirstPageRows = 25;
    context.PrintRowsPerPage = 0;
    window->RegisterContext = &context;
    struct Case
    {
        int id;
        int rows;
    };
    const BlockRect r { 13, 127, 185, 105 };
    for (const Case &c :
        std::vector<Case> { { 21, 6 }, { 14, 3 }, { 18, 1 }, { 20, 1 }, { 74, 25 }, { 75, 0 }, { 81, 8 } }) {
        SCOPED_TRACE(c.id);
        std::vector<double> ys;
        for (const CanvasOp &op : block(c.id, r, u"37"_s).ops(CanvasOp::Line)) {
            EXPECT_EQ(op.pen.style, PenStyle::Dot);
            EXPECT_EQ(op.pen.color, QColor(128, 128, 128));
            EXPECT_DOUBLE_EQ(op.pen.width, 0.06);
            EXPECT_NEAR(op.line.x1(), 13, Tolerance);
            EXPECT_NEAR(op.line.x2(), 198, Tolerance);
            ys.push_back(op.line.y1());
        }
        // A block of n rows needs n - 1 separators: 6 rows give 5 lines and 1 row gives none. The
        // max() keeps block 75, with 0 rows, from expecting -1 lines.
        ASSERT_EQ(int(ys.size()), std::max(0, c.rows - 1));
        for (int i = 1; i < c.rows; ++i)
            EXPECT_NEAR(ys[i - 1], BlockRowLineY(r, i, c.rows), Tolerance);
    }
    // The context is a local of this test and the window lives on until TearDown, so the pointer
    // is cleared here.
    window->RegisterContext = nullptr;
}

// The box is 5 mm high from y 13, so its middle and the rule both lie at 15.5, and the value is
// centred at 13 + 21 / 2 = 23.5. The rule's ends differ by id although the box is the same.
TEST_F(TitleBlockTest, DateAndPageBoxesSitOnTheDottedPageRule)
{
    struct Case
    {
        int id;
        double from;
        double to;
    };
    for (const Case &c : std::vector<Case> { { 1, 8, 202 }, { 2, 22, 190 } }) {
        const RecordingCanvas &drawn = block(c.id, { 13, 13, 21, 5 }, u"05.03.2024"_s);
        const auto lines = drawn.ops(CanvasOp::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].line, QLineF(c.from, 15.5, c.to, 15.5));
        EXPECT_EQ(lines[0].pen.style, PenStyle::Dot);
        // The frame comes after the rule, so that it covers it inside the box.
        EXPECT_EQ(drawn.ops().front().kind, CanvasOp::Line);
        const CanvasOp *value = findText(drawn, u"05.03.2024"_s);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->font.size, 9);
        EXPECT_EQ(value->font.color, QColor(Qt::black));
        EXPECT_NEAR(centreOf(*value), 23.5, Tolerance);
        EXPECT_NEAR(middleOf(*value), 15.5, Tolerance);
    }
}

TEST_F(TitleBlockTest, SettingsBlocksShowTheirValuesWhereTheLayoutPutsThem)
{
    struct Case
    {
        std::string name;
        int id;
        BlockRect rect;
        std::vector<std::tuple<QString, QString, QString>> settings; // section, key, value
        std::vector<ExpectedText> expected;
        QStringList absent = {};
        // Passed to block() as its value. For block 40 it decides the first label: název stroje
        // when empty, název when a heading is given.
        QString value = {};
    };
    const QString longProtection = u"Samočinné odpojení od zdroje v síti TN-C-S a doplněk"_s; // 52 characters
    // Appliance power is stored in thousandths of the printed unit: 12500 prints as 12,50 kW, and
    // 12500 + 1500000 makes 1 512,50 kW beside a count of 3 + 4 = 7. A generator stored as 0
    // prints nothing, whereas an appliance row without a stored power prints 0,00 kW. The
    // 52-character protection text is cut to 47 characters and a full stop, the distribution text
    // to its first 19. The characters \x01\x02 separate stored lines and so give two rows.
    const std::vector<Case> cases = {
        { "transformer power only", 13, { 13, 93, 185, 14 },
            { { u"Zdroje"_s, u"ZdrojGenerator"_s, u"0"_s }, { u"Zdroje"_s, u"ZdrojTransformator"_s, u"250"_s },
                { u"Zdroje"_s, u"ZdrojCizi"_s, u"distribuční síť"_s } },
            { { u"250,00 kVA"_s, Align::Right, 183, 2, 3 }, { u"distribuční síť"_s, Align::Left, 16, 2, 3 },
                { u"vlastní"_s, Align::Left, 2, 1, 3, u"Arial CE"_s, 8 },
                { u"transformátor"_s, Align::Centre, 131.5, 2, 3, u"Arial CE"_s, 8 } },
            { u"0,00 kVA"_s } },
        { "appliance counts", 16, { 13, 142, 115, 18 },
            { { u"Spotrebice"_s, u"Pocet1"_s, u"3"_s }, { u"Spotrebice"_s, u"Vykon1"_s, u"12500"_s } },
            { { u"3"_s, Align::Right, 12, 1, 4 }, { u"12,50 kW"_s, Align::Right, 113, 1, 4 },
                { u"0,00 kW"_s, Align::Right, 113, 2, 4 },
                { u"svítidel (žárovkových, zářivkových, výbojkových)"_s, Align::Left, 17, 3, 4, u"Arial CE"_s, 8 } } },
        { "appliance totals", 18, { 13, 161, 115, 5 },
            { { u"Spotrebice"_s, u"Pocet1"_s, u"3"_s }, { u"Spotrebice"_s, u"Pocet4"_s, u"4"_s },
                { u"Spotrebice"_s, u"Vykon1"_s, u"12500"_s }, { u"Spotrebice"_s, u"Vykon3"_s, u"1500000"_s } },
            { { u"7"_s, Align::Right, 12, 1, 1 }, { u"1 512,50 kW"_s, Align::Right, 113, 1, 1 },
                { u"celkem"_s, Align::Left, 17, 1, 1, u"Arial CE"_s, 8 } } },
        { "long protection text", 14, { 13, 117, 115, 14 }, { { u"Ochrana"_s, u"2"_s, longProtection } },
            { { longProtection.left(47) + u'.', Align::Left, 1.5, 2, 3 } } },
        { "network", 15, { 137, 117, 61, 14 },
            { { u"Sit"_s, u"1d"_s, u"TN-C"_s }, { u"Sit"_s, u"3n"_s, u"3x400/230 V"_s } },
            { { u"TN-C"_s, Align::Left, 1.5, 1, 3 }, { u"3x400/230 V"_s, Align::Left, 17, 3, 3 } } },
        { "subject over two stored lines", 12, { 101, 32, 97, 28 },
            { { u"PredmetTessora"_s, u"Text"_s, u"Budova školy\x01\x02Praha 4"_s } },
            { { u"Budova školy"_s, Align::Left, 1.5, 1, 6 }, { u"Praha 4"_s, Align::Left, 1.5, 2, 6 } } },
        { "machine technical data", 41, { 13, 93, 80, 38 },
            { { u"Specifikace"_s, u"Hodnota1"_s, u"400"_s }, { u"Specifikace"_s, u"Jednotka1"_s, u"V"_s },
                { u"Specifikace"_s, u"Nazev1"_s, u"napětí"_s } },
            { { u"400"_s, Align::Right, 69, 1, 8 }, { u"V"_s, Align::Left, 71, 1, 8 },
                { u"napětí"_s, Align::Left, 2, 1, 8, u"Arial CE"_s, 8 } } },
        { "outline technical data", 81, { 13, 93, 115, 38 },
            { { u"Specifikace"_s, u"Hodnota8"_s, u"8 kV"_s }, { u"Specifikace"_s, u"Nazev7"_s, u"izolace"_s } },
            { { u"8 kV"_s, Align::Left, 39, 8, 8 }, { u"izolace"_s, Align::Left, 2, 7, 8, u"Arial CE"_s, 8 } }, {},
            u"37"_s },
        { "distribution", 22, { 137, 206, 61, 28 },
            { { u"Pocty"_s, u"PocetPriloh"_s, u"2"_s }, { u"Pocty"_s, u"Rozdelovnik2poc"_s, u"4"_s },
                { u"Pocty"_s, u"Rozdelovnik2txt"_s, u"provozovatel budovy školy"_s } },
            { { u"2"_s, Align::Left, 19, 2, 6 }, { u"4"_s, Align::Left, 19, 5, 6 },
                { u"x"_s, Align::Left, 22.5, 5, 6, u"Courier New"_s, 9 },
                { u"provozovatel budovy"_s, Align::Left, 26, 5, 6, u"Courier New"_s, 9 },
                { u"rozdělovník"_s, Align::Left, 2, 4, 6, u"Arial CE"_s, 8 } } },
        { "machine without a name", 40, { 101, 32, 97, 28 }, { { u"Udaje"_s, u"Typ"_s, u"XK-4"_s } },
            { { u"XK-4"_s, Align::Left, 24, 2, 6 }, { u"název stroje"_s, Align::Left, 2, 1, 6, u"Arial CE"_s, 8 } },
            { u"název"_s } },
        { "machine with a heading", 40, { 101, 32, 97, 28 }, {},
            { { u"název"_s, Align::Left, 2, 1, 6, u"Arial CE"_s, 8 } }, { u"název stroje"_s }, u"Lis"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings file. These two sections are emptied because the totals add
        // up the Spotrebice keys and a leftover source would be printed. Other sections keep their
        // values, so the outline case still finds Hodnota1 from the machine case.
        settings().EraseSection(u"Zdroje"_s);
        settings().EraseSection(u"Spotrebice"_s);
        for (const auto &[section, key, value] : c.settings)
            settings().WriteString(section, key, value);
        const RecordingCanvas &drawn = block(c.id, c.rect, c.value);
        expectTexts(drawn, c.rect, c.expected, c.name);
        for (const QString &text : c.absent)
            EXPECT_EQ(findText(drawn, text), nullptr) << text.toStdString();
        for (const CanvasOp &op : drawn.ops(CanvasOp::Text)) {
            // Data values are recognised by their font here; labels in Arial CE are left out of
            // the colour check.
            if (op.font.name == u"Courier New"_s) {
                EXPECT_EQ(op.font.color, window->DataColor) << op.text.toStdString();
            }
        }
    }
}

// Block 82 prints the number 8 in its last row for job types 11 and 12 and leaves it out for 8 and
// 9. The type is read from the job context, so SetJobContext() has to come before the painting.
TEST_F(TitleBlockTest, OutlineTypesNumberTheLastTechnicalDataRowOnlyForTheMeasuringTypes)
{
    const BlockRect r { 137, 93, 61, 38 };
    struct Case
    {
        int type; // TypAkce
        bool eight;
    };
    for (const Case &c : std::vector<Case> { { 11, true }, { 12, true }, { 9, false }, { 8, false } }) {
        SetJobContext(c.type, 1, u"Job"_s);
        const CanvasOp *eight = findText(block(82, r, u"5"_s), u"8"_s);
        EXPECT_EQ(eight != nullptr, c.eight) << Globals.Job.CurrentJobType.toStdString();
        if (eight) {
            EXPECT_NEAR(middleOf(*eight), BlockRowMiddleY(r, 8, 8), Tolerance);
        }
    }
    // Block 81 converts its value to a number, so "5 mm" raises ConvertError; this is why other
    // tests hand it plain digits.
    EXPECT_THROW(block(81, r, u"5 mm"_s), ConvertError);
}

// The ring is 6 mm wide, from 178 to 184, and keeps 0.5 mm clear of the top and bottom of the 5 mm
// block. Class 3 puts it around III, whose centre is 181, the middle of that span. Class 0 must
// give no ring at all.
TEST_F(TitleBlockTest, LightningClassIsCircledOverItsNumeral)
{
    const BlockRect r { 137, 126, 61, 5 };
    settings().WriteInteger(u"TridaLPS"_s, u"Trida"_s, 3);
    const RecordingCanvas &drawn = block(34, r);
    const auto ellipses = drawn.ops(CanvasOp::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].rect, QRectF(QPointF(178, 126.5), QPointF(184, 130.5)));
    EXPECT_EQ(ellipses[0].pen.color, window->DataColor);
    EXPECT_DOUBLE_EQ(ellipses[0].pen.width, 0.35);
    EXPECT_EQ(ellipses[0].brush.style, BrushStyle::Clear);
    const CanvasOp *three = findText(drawn, u"III"_s);
    ASSERT_NE(three, nullptr);
    EXPECT_NEAR(centreOf(*three), 181, Tolerance);

    settings().WriteInteger(u"TridaLPS"_s, u"Trida"_s, 0);
    EXPECT_TRUE(block(34, r).ops(CanvasOp::Ellipse).empty());
}

TEST_F(TitleBlockTest, DatesAndTheirWordingFollowTheJobAndTheWording)
{
    // Without a stored issue date row 4 shows today, so the clock is fixed to make it 20.06.2024.
    Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
    editJob([](ClientDataSet &jobs) {
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 3, 5)));
        jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(DayNumber(QDate(2024, 3, 7)));
        jobs.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(EmptyDate);
    });
    const BlockRect r { 137, 142, 61, 18 };
    const RecordingCanvas &drawn = block(17, r);
    expectTexts(drawn, r,
        { { u"05.03.2024"_s, Align::Right, 59, 1, 4 }, { u"07.03.2024"_s, Align::Right, 59, 2, 4 },
            { u"20.06.2024"_s, Align::Right, 59, 4, 4 },
            { u"tessora provedena od"_s, Align::Left, 2, 1, 4, u"Arial CE"_s, 8 },
            { u"tessora ukončena dne"_s, Align::Left, 2, 2, 4, u"Arial CE"_s, 8 },
            { u"předchozí tessora"_s, Align::Left, 2, 3, 4, u"Arial CE"_s, 8 } },
        "default wording");
    EXPECT_EQ(findText(drawn, u"01.01.1900"_s), nullptr);

    // The day new jobs store for "no previous inspection" prints as nothing too; a stored issue
    // date replaces today.
    editJob([](ClientDataSet &jobs) { jobs.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(20000); });
    settings().WriteFloat(u"Datum"_s, u"Vyhotoveni"_s, DayNumber(QDate(2024, 3, 8)));
    const RecordingCanvas &worded = block(17, r, {}, u"ověření"_s);
    // The unwanted text is formatted from the same number 20000 that was stored, so the check does
    // not depend on knowing which day that is.
    EXPECT_EQ(findText(worded, FormatDateTime(u"dd.mm.yyyy"_s, 20000)), nullptr);
    // The wording changes the endings as well as the word: tessora takes provedena and ukončena,
    // ověření takes provedeno and ukončeno.
    expectTexts(worded, r,
        { { u"08.03.2024"_s, Align::Right, 59, 4, 4 },
            { u"ověření provedeno od"_s, Align::Left, 2, 1, 4, u"Arial CE"_s, 8 },
            { u"ověření ukončeno dne"_s, Align::Left, 2, 2, 4, u"Arial CE"_s, 8 },
            { u"předchozí ověření"_s, Align::Left, 2, 3, 4, u"Arial CE"_s, 8 } },
        "other wording");

    editJob([](ClientDataSet &jobs) {
        jobs.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(DayNumber(QDate(2021, 2, 1)));
    });
    // Set after editJob(), whose post would bring back the stored job's type. With type 11 the
    // labels say měření although the wording passed in is still the default.
    SetJobContext(11, 1, u"Job"_s); // type P measures
    expectTexts(block(17, r), r,
        { { u"01.02.2021"_s, Align::Right, 59, 3, 4 },
            { u"měření provedeno od"_s, Align::Left, 2, 1, 4, u"Arial CE"_s, 8 },
            { u"předchozí měření"_s, Align::Left, 2, 3, 4, u"Arial CE"_s, 8 } },
        "type N");
}

// The day lives in the settings file, the month and year in the job row. All three give 15.5.2026;
// without a day the result is 5/2026, with the blank stored before the 5 dropped; with the year
// alone it is 2026. The last case also shows type 11 putting měření in place of the default
// wording.
TEST_F(TitleBlockTest, NextInspectionFallsBackFromDayToMonthToYear)
{
    struct Case
    {
        QString day;
        QString month;
        QString year;
        QString expected;
        int typAkce;
        QString wording;
        QString label;
    };
    const std::vector<Case> cases = {
        { u"15"_s, u"5"_s, u"2026"_s, u"15.5.2026"_s, 1, u"tessora"_s, u"doporučená příští tessora"_s },
        { {}, u" 5"_s, u"2026"_s, u"5/2026"_s, 1, u"ověření"_s, u"doporučené příští ověření"_s },
        { {}, {}, u"2026"_s, u"2026"_s, 11, u"tessora"_s, u"doporučené příští měření"_s },
    };
    const BlockRect r { 137, 161, 61, 5 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Written even when empty, so that the 15 of the first case does not stay in the file for
        // the later ones.
        settings().WriteString(u"Datum"_s, u"PristiDen"_s, c.day);
        editJob([&c](ClientDataSet &jobs) {
            jobs.FieldByName(u"DatPristiMesic"_s).setAsString(c.month);
            jobs.FieldByName(u"DatPristiRok"_s).setAsString(c.year);
        });
        SetJobContext(c.typAkce, 1, u"Job"_s); // after the edit, which selects the job row again
        expectTexts(block(19, r, {}, c.wording), r,
            { { c.expected, Align::Right, 59, 1, 1 }, { c.label, Align::Left, 2, 1, 1, u"Arial CE"_s, 8 } },
            c.expected.toStdString());
    }
}

// With a firm, all the technician's data share one block of six rows. Without one, block 10 has
// three rows, from the name down to the town, and the two numbers appear in block 11 instead.
// Ev.č. is followed by two blanks and Opr.č. by one, so both numbers start in the eighth column of
// the fixed-width font.
TEST_F(TitleBlockTest, TechnicianBlockTakesSixRowsWithAFirmAndThreeWithout)
{
    const BlockRect r { 13, 32, 80, 28 };
    setTechnician(u"Elektro Novák s.r.o."_s, u"E2/123"_s);
    expectTexts(block(10, r), r,
        { { u"Jan Novák"_s, Align::Left, 1.5, 1, 6 }, { u"Elektro Novák s.r.o."_s, Align::Left, 1.5, 2, 6 },
            { u"110 00  Praha"_s, Align::Left, 1.5, 4, 6 }, { u"Ev.č.  123/45"_s, Align::Left, 1.5, 5, 6 },
            { u"Opr.č. E2/123"_s, Align::Left, 1.5, 6, 6 } },
        "with a firm");

    // The label's 7 characters and these 31 make 38, enough to bring the font down from 11 to 10.
    // Both number lines shrink together, even the short Ev.č. one, while the street keeps 11.
    const QString longLicence = u"ev. č. osvědčení 1234/5678/2020"_s; // "Opr.č. " line of 38 characters
    setTechnician(u"Elektro Novák s.r.o."_s, longLicence);
    expectTexts(block(10, r), r,
        { { u"Dlouhá 5"_s, Align::Left, 1.5, 3, 6 },
            { u"Ev.č.  123/45"_s, Align::Left, 1.5, 5, 6, u"Courier New"_s, 10 },
            { u"Opr.č. "_s + longLicence, Align::Left, 1.5, 6, 6, u"Courier New"_s, 10 } },
        "long licence");

    setTechnician({}, longLicence);
    const BlockRect small { 13, 32, 80, 15 };
    const RecordingCanvas &three = block(10, small);
    expectTexts(three, small,
        { { u"Jan Novák"_s, Align::Left, 1.5, 1, 3 }, { u"110 00  Praha"_s, Align::Left, 1.5, 3, 3 } },
        "without a firm");
    EXPECT_EQ(findText(three, u"Ev.č.  123/45"_s), nullptr);
    const BlockRect numbers { 13, 50, 80, 10 };
    expectTexts(block(11, numbers), numbers,
        { { u"Ev.č.  123/45"_s, Align::Left, 1.5, 1, 2, u"Courier New"_s, 10 },
            { u"Opr.č. "_s + longLicence, Align::Left, 1.5, 2, 2, u"Courier New"_s, 10 } },
        "numbers block");
}

// An instrument's entries are stored under its kind with the endings -N, -C, -D and -P for name,
// number, calibration date and caption. The first kind has a caption key without text, which is
// respected and prints nothing. The second gets no keys here, so its caption is looked up in the
// instrument register by Kod.
TEST_F(TitleBlockTest, InstrumentCaptionComesFromTheRegisterOnlyWhenNeverStored)
{
    const BlockRect r { 13, 206, 115, 28 };
    const QString first = InstrumentKindOfJob(1);
    const QString second = InstrumentKindOfJob(2);
    settings().WriteString(u"MerPrist"_s, first + u"-N"_s, u"Metrel MI 3152"_s);
    settings().WriteString(u"MerPrist"_s, first + u"-C"_s, u"12345"_s);
    settings().WriteString(u"MerPrist"_s, first + u"-D"_s, u"1.2.2024"_s);
    settings().WriteString(u"MerPrist"_s, first + u"-P"_s, QString());
    const QString registerCaption = main->cdsMerPrist->Lookup(u"Kod"_s, second, u"PopisScr"_s).toString();
    // With no caption in the register, looking for it on the canvas further down would prove
    // nothing about the fallback.
    ASSERT_FALSE(registerCaption.isEmpty());
    const RecordingCanvas &drawn = block(21, r);
    expectTexts(drawn, r,
        { { u"Metrel MI 3152"_s, Align::Left, 29, 1, 6, u"Courier New"_s, 9 },
            { u"12345"_s, Align::Left, 69, 1, 6, u"Courier New"_s, 9 },
            { u"1.2.2024"_s, Align::Left, 94, 1, 6, u"Courier New"_s, 9 },
            { registerCaption, Align::Left, 2, 2, 6, u"Arial CE"_s, 8 } },
        "instruments");
    const QString firstRegisterCaption = main->cdsMerPrist->Lookup(u"Kod"_s, first, u"PopisScr"_s).toString();
    EXPECT_EQ(findText(drawn, firstRegisterCaption), nullptr) << "an emptied caption stays empty";
    for (const QString &heading : { u"Název"_s, u"Výrobní číslo"_s, u"Datum kalibrace"_s }) {
        const CanvasOp *op = findText(drawn, heading);
        ASSERT_NE(op, nullptr);
        // The column headings stand as high as a caption above a block, 3.7 mm over its top edge,
        // at 202.3.
        EXPECT_NEAR(op->position.y(), 206 - 3.7, Tolerance);
    }
}

// The block has 7 rows. Up to 7 objects fill them; from 8 on, rows 1 to 6 list objects and row 7
// gives the total, so 8 objects show six names and "(8)".
TEST_F(TitleBlockTest, BuildingListShowsSixObjectsAndACountFromEight)
{
    SetJobContext(2, 1, u"Hromosvod"_s);
    TFormDB db;
    db.NoSave = true;
    // The block finds its objects through this global, so it has to point at the local form before
    // painting, and it is cleared at the end of the test before that form is destroyed.
    FormDB = &db;
    ClientDataSet &objects = *db.cdsMer1;
    auto fill = [&objects](int count) {
        objects.EmptyDataSet();
        for (int k = 1; k <= count; ++k) {
            objects.Append();
            // Padding to five digits makes the text order match the numeric one: 00002 sorts
            // before 00010, where a plain 2 would follow 10. The field is looked up first because
            // the table need not have it.
            if (objects.fieldIndex(u"Sort"_s) >= 0)
                objects.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(k, 5, 10, QChar(u'0')));
            // The second name is too long for its column and has to come out as Tělocvična a šatny
            // followed by a blank and three dots.
            objects.FieldByName(u"NazevObjektu"_s)
                .setAsString(k == 2 ? u"Tělocvična a šatny u hřiště"_s : u"Budova %1"_s.arg(k));
            objects.Post();
        }
    };
    const BlockRect r { 137, 93, 61, 32 };
    struct Case
    {
        int count;
        int listed;
    };
    for (const Case &c : std::vector<Case> { { 7, 7 }, { 8, 6 }, { 300, 6 } }) {
        SCOPED_TRACE(c.count);
        fill(c.count);
        const RecordingCanvas &drawn = block(33, r);
        expectTexts(drawn, r,
            { { u"Budova 1"_s, Align::Left, 9, 1, 7 }, { u"Tělocvična a šatny ..."_s, Align::Left, 9, 2, 7 },
                { QString::number(c.listed), Align::Centre, 4, c.listed, 7, u"Arial CE"_s, 8 } },
            "objects");
        // With 7 objects this looks for an eighth name; with 8 or 300 it looks for the seventh,
        // whose row has gone to the total.
        EXPECT_EQ(findText(drawn, u"Budova %1"_s.arg(c.listed + 1)), nullptr);
        const CanvasOp *more = findText(drawn, u"> další objekty v kapitole měření"_s);
        EXPECT_EQ(more != nullptr, c.count >= 8);
        if (c.count >= 8) {
            EXPECT_EQ(more->font.size, 7);
            expectTexts(drawn, r, { { u"(%1)"_s.arg(c.count), Align::Centre, 4, 7, 7, u"Arial CE"_s, 8 } }, "count");
        } else {
            expectTexts(drawn, r, { { u"Budova 7"_s, Align::Left, 9, 7, 7 } }, "seventh");
        }
        // The cursor stays on the last object listed.
        EXPECT_EQ(objects.RecNo(), c.listed);
    }
    FormDB = nullptr;
}

// Blocks 70 to 73 take their data from the register context, which each reads through the window's
// pointer. The exception is row 3 of block 73, which shows today and therefore needs the fixed
// clock to give 10.01.2025.
TEST_F(TitleBlockTest, RegisterBlocksShowThePrintContext)
{
    Clock::setFixed(QDateTime(QDate(2025, 1, 10), QTime(8, 0)));
    RegisterPrintContext context;
    context.PrintCountCompliant = 40;
    context.PrintCountDefective = 2;
    context.PrintCountShown = 42;
    context.PrintInstrumentName = u"Revex 2051"_s;
    context.PrintInstrumentNumber = u"A-77"_s;
    context.PrintInstrumentCalibration = u"3.4.2024"_s;
    context.PrintFirstDate = DayNumber(QDate(2024, 12, 2));
    context.PrintLastDate = DayNumber(QDate(2024, 12, 9));
    context.subjectLines = { u"Nářadí dílny"_s, u"hala B"_s };
    window->RegisterContext = &context;

    const BlockRect subject { 101, 30, 97, 28 };
    expectTexts(block(70, subject), subject,
        { { u"Nářadí dílny"_s, Align::Left, 1.5, 1, 6 }, { u"hala B"_s, Align::Left, 1.5, 2, 6 } }, "subject");

    const BlockRect summary { 13, 90, 38, 14 };
    const RecordingCanvas &counts = block(71, summary);
    expectTexts(counts, summary,
        { { u"40"_s, Align::Right, 32.5, 1, 3 }, { u"2"_s, Align::Right, 32.5, 2, 3 },
            { u"42"_s, Align::Right, 32.5, 3, 3 }, { u"nevyhovujících"_s, Align::Left, 2, 2, 3, u"Arial CE"_s, 8 } },
        "summary");
    // Row 3 holds the total and is bold in both its figure and its label, unlike the count of 40
    // above it.
    EXPECT_TRUE(findText(counts, u"42"_s)->font.style.testFlag(fsBold));
    EXPECT_TRUE(findText(counts, u"celkem"_s)->font.style.testFlag(fsBold));
    EXPECT_FALSE(findText(counts, u"40"_s)->font.style.testFlag(fsBold));

    const BlockRect instrument { 60, 90, 68, 14 };
    expectTexts(block(72, instrument), instrument,
        { { u"Revex 2051"_s, Align::Centre, 46, 1, 3 }, { u"A-77"_s, Align::Centre, 46, 2, 3 },
            { u"3.4.2024"_s, Align::Centre, 46, 3, 3 } },
        "instrument");

    const BlockRect dates { 137, 90, 61, 14 };
    // The first word of the label comes from the current roles, so the expected text is built from
    // the same source and holds whichever word is set.
    const QString &word = Globals.Roles.InspectionWord;
    expectTexts(block(73, dates), dates,
        { { u"02.12.2024"_s, Align::Right, 58, 1, 3 }, { u"09.12.2024"_s, Align::Right, 58, 2, 3 },
            { u"10.01.2025"_s, Align::Right, 58, 3, 3 },
            { word + u" provedena od"_s, Align::Left, 2, 1, 3, u"Arial CE"_s, 8 } },
        "dates");
    window->RegisterContext = nullptr;
}

// Each listed block has to cope without a settings file and without the main window global; this
// test sets no FormDB or register context either. What is checked is that nothing throws, not what
// gets drawn. The value is "10" because block 81 needs a number.
TEST_F(TitleBlockTest, BlocksDrawWithoutASettingsFileOrMainWindow)
{
    window->JobSettingsFile.reset();
    FormMain = nullptr;
    for (int id : { 0, 1, 10, 11, 12, 13, 16, 17, 19, 21, 22, 33, 40, 70, 71, 74, 81 }) {
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(block(id, { 13, 93, 185, 14 }, u"10"_s));
    }
    // The main window stayed alive in main all along and just the global was hidden, so it is put
    // back before TearDown takes the window apart.
    FormMain = main.get();
}
