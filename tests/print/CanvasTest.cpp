/*
 * Checks the print canvas on three levels: the measuring and wrapping functions alone, the drawing
 * calls as a RecordingCanvas stores them, and the pixels or PDF text a PainterCanvas produces.
 * Expected positions are mostly computed from TextWidthMm and TextHeightMm, so the first test,
 * which ties those to font metrics, carries the later ones. Coordinates are millimetres, font
 * sizes are points, and the draw origin is added at the moment of drawing. Drawing calls that
 * change font or brush for their own use must put them back, and many cases check the canvas state
 * after the call for that reason.
 */
#include "print/Canvas.h"
#include "print/PainterCanvas.h"
#include "print/PrintFonts.h"
#include "print/RecordingCanvas.h"
#include "support/TessoraTest.h"

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An inch is 25.4 mm and 72 points, so a point is about 0.353 mm; an advance of 0.6 em at 10 pt
// comes to 2.117 mm.
constexpr double MmPerPoint = 25.4 / 72;
const QColor Highlight(255, 166, 166);

// Colour and angle keep the defaults of PrintFont, so whole-font comparisons below depend on those
// defaults as well.
PrintFont makeFont(const QString &name, double size, FontStyles style = {})
{
    PrintFont font;
    font.name = name;
    font.size = size;
    font.style = style;
    return font;
}

class CanvasTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        // The tests that expect size 10 to come back after a call rely on this starting font.
        TessoraTest::SetUp();
        canvas.setFont(makeFont(u"Arial CE"_s, 10));
    }

    // Expects exactly one recorded operation and prints the whole recording otherwise. With
    // nothing recorded it returns a static blank operation, so the caller's checks fail normally
    // instead of reading the front of an empty list.
    const CanvasOp &onlyText() const
    {
        const auto &ops = canvas.ops();
        EXPECT_EQ(ops.size(), 1u) << canvas.describe().join(u'\n').toStdString();
        static const CanvasOp none;
        return ops.empty() ? none : ops.front();
    }

    RecordingCanvas canvas;
};

// The faces of the printed forms are drawn with fonts of the same metrics, so a value set for
// the old forms still fits its box.
TEST_F(CanvasTest, FacesMeasureWithTheMetricsOfTheirWindowsFonts)
{
    // The lower-case face shows that the lookup ignores case, and the accented word shows that
    // each Czech letter advances one cell: nine letters at 0.6 em are 5.4 em.
    const struct
    {
        QString face;
        QString text;
        double emWidths; // advance in em, from the fonts' published metrics
    } cases[] = {
        {u"Courier New"_s, u"MMMM"_s, 4 * 0.6}, {u"Courier New"_s, u"iiii"_s, 4 * 0.6},
        {u"courier new"_s, u"Žluťoučký"_s, 9 * 0.6}, {u"Arial CE"_s, u"W"_s, 0.9438},
        {u"MS Sans Serif"_s, u"W"_s, 0.9438}, {u"Arial CE"_s, u"iiii"_s, 4 * 0.2222},
        {u"Symbol"_s, u"W"_s, 0.7476}, // the Omega, not the W            {u"Arial CE"_s, u""_s, 0},
    };
    for (const auto &c : cases) {
        const PrintFont font = makeFont(c.face, 10);
        // For the W of Arial CE this expects 0.9438 * 10 * 0.3528, about 3.33 mm, with a tolerance
        // of five thousandths of a millimetre.
        EXPECT_NEAR(TextWidthMm(font, c.text), c.emWidths * 10 * MmPerPoint, 0.005) << c.face.toStdString();
    }
    // Cells as tall as the Windows fonts' (ascent + descent).
    EXPECT_NEAR(TextHeightMm(makeFont(u"Arial CE"_s, 8)), 1.117 * 8 * MmPerPoint, 0.005);
    EXPECT_NEAR(TextHeightMm(makeFont(u"Courier New"_s, 11)), 1.133 * 11 * MmPerPoint, 0.005);
    // Style takes part in measuring. A caller that measures in regular and draws in bold would get
    // a text wider than it planned for.
    EXPECT_GT(TextWidthMm(makeFont(u"Arial CE"_s, 10, fsBold), u"Revize"_s),
        TextWidthMm(makeFont(u"Arial CE"_s, 10), u"Revize"_s));
}

TEST_F(CanvasTest, SymbolLettersBecomeGreekInTheTextFont)
{
    EXPECT_EQ(SymbolToUnicode(u"[W]"_s), u"[Ω]"_s);
    // Only letters are mapped; digits, comma and blanks pass through, so a value with its unit can
    // be translated as one string.
    EXPECT_EQ(SymbolToUnicode(u"mF kW 0,5"_s), u"μΦ κΩ 0,5"_s);
    EXPECT_EQ(SymbolToUnicode(u"AZaz"_s), u"ΑΖαζ"_s);
    EXPECT_EQ(DisplayText(makeFont(u"Arial CE"_s, 8), u"W"_s), u"W"_s);
    // A Symbol text is measured as its Greek letters in the text font. Measuring the raw W would
    // give 0.9438 em instead of 0.7476 and put aligned texts in the wrong place.
    EXPECT_DOUBLE_EQ(TextWidthMm(makeFont(u"Symbol"_s, 8), u"W"_s), TextWidthMm(makeFont(u"Arial CE"_s, 8), u"Ω"_s));

    // The recording keeps what the painter wrote, in the face it chose.
    canvas.setFontName(u"Symbol"_s);
    canvas.DrawTextAt(u"W"_s, 1, 2);
    // The recording holds the untranslated letter together with its face, so a test on recorded
    // operations must look for W, not for the Greek letter.
    EXPECT_EQ(onlyText().text, u"W"_s);
    EXPECT_EQ(onlyText().font.name, u"Symbol"_s);
}

using TextPrimitive = void (Canvas::*)(const QString &, double, double);

TEST_F(CanvasTest, AlignedTextsPlaceTheirCell)
{
    const struct
    {
        const char *name;
        TextPrimitive draw;
        double widthShare, heightShare; // how much of the cell lies left of x and above y
    } cases[] = {
        {"DrawTextAt", &Canvas::DrawTextAt, 0, 0},
        {"DrawTextMiddle", &Canvas::DrawTextMiddle, 0, 0.5},
        {"DrawTextRight", &Canvas::DrawTextRight, 1, 0},
        {"DrawTextRightMiddle", &Canvas::DrawTextRightMiddle, 1, 0.5},
        {"DrawTextCentered", &Canvas::DrawTextCentered, 0.5, 0},
        {"DrawTextCenteredMiddle", &Canvas::DrawTextCenteredMiddle, 0.5, 0.5},
    };
    const QString text = u"Revizní zpráva"_s;
    const double width = canvas.TextWidth(text);
    const double height = canvas.TextHeight();
    // The cell has to be clearly wide, or left, centred and right alignment could hardly be told
    // apart by position.
    ASSERT_GT(width, 20);
    for (const auto &c : cases) {
        canvas.clear();
        // The origin is added to the point: x is 10 + 100 = 110 and y is 20 + 50 = 70. Resetting
        // it after the draw must not move what was recorded.
        canvas.SetDrawOrigin(10, 20);
        (canvas.*c.draw)(text, 100, 50);
        canvas.SetDrawOrigin(0, 0);
        EXPECT_NEAR(onlyText().position.x(), 110 - c.widthShare * width, 1e-9) << c.name;
        EXPECT_NEAR(onlyText().position.y(), 70 - c.heightShare * height, 1e-9) << c.name;
        EXPECT_EQ(onlyText().text, text) << c.name;
    }
}

TEST_F(CanvasTest, TextBetweenTwoLimits)
{
    const QString text = u"Hlavní rozváděč RH1"_s;
    // Both widths are measured up front because the cases are built around them. The size then
    // goes back to 10, from which each case starts and to which each must return.
    const double width10 = canvas.TextWidth(text);
    canvas.setFontSize(6);
    const double width6 = canvas.TextWidth(text);
    canvas.setFontSize(10);

    // The call tries the current size first, then 6 pt set 0.6 mm lower, and as a last resort
    // moves the text left until it ends at the right limit. In the last case the room is 2 mm
    // short at 6 pt, so x becomes 20 - 2 = 18, left of the left limit.
    const struct
    {
        const char *name;
        double gap;
        double size, x, y;
    } cases[] = {
        {"fits", width10 + 0.1, 10, 20, 50},
        {"exactly fits", width10, 10, 20, 50},
        {"1 mm too wide: 6 pt, lower", width10 - 1, 6, 20, 50.6},
        {"too wide at 6 pt: ends at the right limit", width6 - 2, 6, 20 + (width6 - 2) - width6, 50.6},
    };
    for (const auto &c : cases) {
        canvas.clear();
        canvas.DrawTextBetween(text, 20, 20 + c.gap, 50);
        EXPECT_EQ(onlyText().font.size, c.size) << c.name;
        EXPECT_NEAR(onlyText().position.x(), c.x, 1e-9) << c.name;
        EXPECT_NEAR(onlyText().position.y(), c.y, 1e-9) << c.name;
        EXPECT_EQ(canvas.font().size, 10) << c.name;
    }
}

TEST_F(CanvasTest, ShrunkTextLowersItsSizeButNotBelowFourPoints)
{
    const QString text = u"Poznámka k místnosti"_s;
    auto widthAt = [&text](double size) { return TextWidthMm(makeFont(u"Arial CE"_s, size), text); };
    auto heightAt = [](double size) { return TextHeightMm(makeFont(u"Arial CE"_s, size)); };

    // The size drops in whole points until the text fits. A hundredth of a millimetre too little
    // at 10 pt gives 9, and a width just above that of 7 pt stops at 7. At 4 pt it is drawn even
    // if it is still too wide.
    const struct
    {
        const char *name;
        double maxWidth;
        double size;
    } cases[] = {
        {"fits", widthAt(10), 10},
        {"one point", widthAt(10) - 0.01, 9},
        {"three points", widthAt(7) + 0.01, 7},
        {"never below 4 pt", 1, 4},
    };
    for (const auto &c : cases) {
        canvas.clear();
        canvas.DrawTextShrunk(text, 30, 40, c.maxWidth);
        EXPECT_EQ(onlyText().font.size, c.size) << c.name;
        EXPECT_DOUBLE_EQ(onlyText().position.x(), 30) << c.name;
        // The smaller text moves down by half the height it lost, times 1.2, to stay near the
        // middle of its line. From 10 pt to 4 pt the cell shrinks by about 2.36 mm, so y goes from
        // 40 to about 41.42.
        EXPECT_NEAR(onlyText().position.y(), 40 + (heightAt(10) - heightAt(c.size)) / 2 * 1.2, 1e-9) << c.name;
        EXPECT_EQ(canvas.font().size, 10) << c.name;
    }
}

// One expected run of a formatted line: text with a single style and highlight, as it should reach
// the canvas in one drawing call.
struct Segment
{
    QString text;
    FontStyles style;
    bool highlighted;
};

TEST_F(CanvasTest, FormattedLineDrawsItsSegmentsWithTheirStylesAndTabStops)
{
    // Control characters inside the text that switch a property on or off at their place. They end
    // the current run and are not drawn themselves.
    const QChar italic(0x01), bold(0x02), mark(0x03), fourth(0x04), underline(0x15);
    const struct
    {
        const char *name;
        // A line starts with five flags and a ">", then the text. The flags stand for italic,
        // bold, highlight, the fourth one without effect, and underline, and give the state at the
        // start; a mark then inverts it. So 01100 followed by a bold mark leaves the rest
        // highlighted but no longer bold. Tab stops lie every eight characters, counted over the
        // whole line and not per run: after 300 letters, 300 mod 8 is 4, so four blanks follow.
        QString line;
        std::vector<Segment> segments;
    } cases[] = {
        {"tab after two letters stops at the 9th place", u"00000>ab\tc"_s, {{u"ab      c"_s, {}, false}}},
        {"a style mark takes no place before the tab", u"00000>a"_s + bold + u"b\tc"_s,
            {{u"a"_s, {}, false}, {u"b      c"_s, fsBold, false}}},
        {"tab after eight characters inserts eight blanks", u"00000>12345678\tX"_s,
            {{u"12345678        X"_s, {}, false}}},
        {"two tabs", u"00000>\tA\tB"_s, {{u"        A       B"_s, {}, false}}},
        {"no limit of 255 characters", u"00000>"_s + QString(300, u'a') + u"\tb"_s,
            {{QString(300, u'a') + u"    b"_s, {}, false}}},
        {"italic and underlined from the start, highlight between the marks",
            u"10001>ab"_s + mark + u"cd"_s + mark + u"ef"_s,
            {{u"ab"_s, fsItalic | fsUnderline, false}, {u"cd"_s, fsItalic | fsUnderline, true},
                {u"ef"_s, fsItalic | fsUnderline, false}}},
        {"bold and highlighted from the start", u"01100>x"_s + bold + u"y"_s,
            {{u"x"_s, fsBold, true}, {u"y"_s, {}, true}}},
        {"the fourth flag and mark show nothing", u"00010>a"_s + fourth + u"b"_s,
            {{u"a"_s, {}, false}, {u"b"_s, {}, false}}},
        {"marks toggle", u"00000>"_s + italic + u"i"_s + underline + u"u"_s + italic + underline + u"n"_s,
            {{u"i"_s, fsItalic, false}, {u"u"_s, fsItalic | fsUnderline, false}, {u"n"_s, {}, false}}},
        {"a NUL ends a segment only", u"00000>a"_s + QChar(0) + u"b"_s, {{u"a"_s, {}, false}, {u"b"_s, {}, false}}},
        {"empty line", u"00000>"_s, {}},
        {"too short for its flags", u"01"_s, {}},
    };
    // Bold and strike-out are set on purpose: the line's own flags replace the canvas style rather
    // than add to it, so neither may leak into a run that did not ask for it.
    canvas.setFont(makeFont(u"Courier New"_s, 9, fsBold | fsStrikeOut));
    canvas.setBrushStyle(BrushStyle::Clear);
    for (const auto &c : cases) {
        canvas.clear();
        canvas.DrawFormattedLine(c.line, 29, 35, Highlight);
        const auto &ops = canvas.ops();
        // Stops here on a wrong count, because the loop below indexes the expected runs by the
        // recorded ones.
        ASSERT_EQ(ops.size(), c.segments.size()) << c.name << "\n" << canvas.describe().join(u'\n').toStdString();
        double x = 29;
        for (size_t i = 0; i < ops.size(); ++i) {
            const Segment &expected = c.segments[i];
            EXPECT_EQ(ops[i].text, expected.text) << c.name << " #" << i;
            EXPECT_EQ(ops[i].font.style, expected.style) << c.name << " #" << i;
            // The brush was clear before the call, yet each run is drawn on a solid ground, white
            // or the highlight colour.
            EXPECT_EQ(ops[i].brush, (CanvasBrush {expected.highlighted ? Highlight : QColor(Qt::white)})) << c.name;
            // Each segment starts where the one before ended, in its own font.
            EXPECT_NEAR(ops[i].position.x(), x, 1e-9) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(ops[i].position.y(), 35) << c.name;
            // The advance uses the recorded font, since a bold or italic run may be wider than the
            // same letters in regular.
            x += TextWidthMm(ops[i].font, ops[i].text);
        }
        // The call changes font and brush for each run, so both must be back afterwards, including
        // the clear brush.
        EXPECT_EQ(canvas.font(), makeFont(u"Courier New"_s, 9, fsBold | fsStrikeOut)) << c.name;
        EXPECT_EQ(canvas.brush().style, BrushStyle::Clear) << c.name;
    }
}

TEST_F(CanvasTest, VerticalFontTurnsTheCanvasFontUntilRestored)
{
    PrintFont upright = makeFont(u"Arial CE"_s, 8, fsBold | fsUnderline);
    upright.color = Qt::blue;
    canvas.setFont(upright);

    canvas.SelectVerticalFont();
    PrintFont turned = upright;
    turned.angle = 90;
    EXPECT_EQ(canvas.font(), turned);
    // Changes the turned font only. The upright font was kept when the canvas was first turned, so
    // restoring brings back 8 pt.
    canvas.setFontSize(6);
    canvas.SelectVerticalFont(); // a second one keeps the upright font kept first
    canvas.DrawTextAt(u"Izolační odpor"_s, 12, 80);
    EXPECT_EQ(onlyText().font.angle, 90);
    EXPECT_EQ(onlyText().font.size, 6);

    canvas.RestoreCanvasFont();
    EXPECT_EQ(canvas.font(), upright);
    canvas.RestoreCanvasFont(); // nothing kept: nothing changes
    EXPECT_EQ(canvas.font(), upright);
}

TEST_F(CanvasTest, ShapesAreRecordedInPageMillimetresWithTheirPenAndBrush)
{
    canvas.SetDrawOrigin(100, 10);
    canvas.setPen({QColor(128, 128, 128), 0.06, PenStyle::Dot});
    canvas.drawLine(8, 20, 202, 20);
    canvas.setPen({Qt::black, 0.15, PenStyle::Solid});
    canvas.setBrushColor(QColor(247, 247, 255));
    canvas.drawRoundRect(13, 13, 34, 18, 2, 2);
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.drawEllipse(21, 5, 27, 9);
    canvas.fillRect(0, 0, 5, 5); // a cleared brush fills nothing
    canvas.setBrushColor(QColor(235, 235, 255));
    // With the origin added the corners are (125.6, 45) and (119, 49.5); the recording sorts them
    // to 119 45 125.6 49.5. Setting a brush colour also ended the clear state, which is why this
    // fill is recorded and the one before it is not.
    canvas.fillRect(25.6, 35, 19, 39.5); // corners in any order
    canvas.drawRectangle(0, 0, 210, 297);
    canvas.setClipRect(19, 281, 192, 286);
    canvas.clearClipRect();
    canvas.drawImage(140, 244, 159, 279, QImage(40, 60, QImage::Format_RGB32));
    canvas.drawImage(0, 0, 1, 1, QImage()); // no picture, nothing drawn
    canvas.SetDrawOrigin(0, 0);
    canvas.setFontColor(QColor(0, 0, 255));
    canvas.setBrushColor(Highlight);
    canvas.DrawTextAt(u"R"_s, 1, 2);

    // Eleven drawing and clipping calls leave nine lines: the fill with a cleared brush and the
    // null image are missing. Clipping and image corners are moved by the origin like the shapes,
    // and an image is noted by its pixel size.
    EXPECT_EQ(canvas.describe(),
        (QStringList {
            u"line 108 30 302 30 pen 0.06 dot #808080"_s,
            u"roundrect 113 23 134 28 corner 2 2 pen 0.15 brush #f7f7ff"_s,
            u"ellipse 121 15 127 19 pen 0.15 brush clear"_s,
            u"fill 119 45 125.6 49.5 #ebebff"_s,
            u"rect 100 10 310 307 pen 0.15 brush #ebebff"_s,
            u"clip 119 291 292 296"_s,
            u"clip off"_s,
            u"image 240 254 259 289 40x60"_s,
            u"text 1 2 \"Arial CE\" 10 #0000ff on #ffa6a6 \"R\""_s,
        }));
}

// Dark pixels of an image: the bounding box of everything not white.
QRect inkBox(const QImage &image)
{
    // A pixel counts when its grey value is below 128, which leaves out pale edge pixels. The box
    // starts as a null rectangle, and one that finds no dark pixel is returned as null.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

class PainterCanvasTest : public CanvasTest
{
protected:
    // 254 dpi: ten pixels a millimetre.
    static QImage whiteImage(int width, int height)
    {
        // The resolution must be set before the painter is made, since the canvas takes its scale
        // from the device; 10000 dots a metre are 10 a millimetre.
        QImage image(width, height, QImage::Format_RGB32);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        return image;
    }
};

TEST_F(PainterCanvasTest, FilledRectangleCoversExactlyItsPixels)
{
    QImage image = whiteImage(500, 500);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter painter(&image);
        PainterCanvas device(painter);
        ASSERT_DOUBLE_EQ(device.geometry().GetPixelsPerMmX(), 10);
        device.setBrushColor(Qt::red);
        device.fillRect(10, 20, 30, 25);
        device.SetDrawOrigin(1, 2);
        device.setBrushColor(Qt::blue);
        device.fillRect(10, 30, 12, 31);
        // Scaled, this is 0.4 pixels wide and rounds to nothing. Its corner with the origin, (21,
        // 42) mm, is pixel (210, 420), which the table expects to be white.
        device.fillRect(20, 40, 20.04, 40.06); // less than half a pixel wide: nothing
        device.setBrushStyle(BrushStyle::Clear);
        device.setPen({Qt::black, 0.1, PenStyle::Solid});
        device.drawRectangle(30, 0, 40, 5);
    }
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    // The samples sit in pairs on both sides of an edge. The far edge is exclusive: 30 mm is pixel
    // 300, which stays white while 299 is painted, so two rectangles sharing an edge do not
    // overlap.
    const struct
    {
        int x, y;
        QRgb colour;
    } pixels[] = {
        // (10, 20)-(30, 25) mm: pixels 100 to 299 and 200 to 249
        {100, 200, red},
        {299, 249, red},
        {99, 200, white},
        {300, 200, white},
        {100, 199, white},
        {100, 250, white},
        // shifted by the draw origin (1, 2) mm
        {110, 320, blue},
        {129, 329, blue},
        {109, 320, white},
        {130, 320, white},
        {110, 330, white},
        {210, 420, white},
        // a 1 px outline on the outermost pixels of (31, 2)-(41, 7) mm, the inside left as it was
        {310, 20, black},
        {409, 69, black},
        {360, 20, black},
        {310, 45, black},
        {410, 20, white},
        {310, 70, white},
        {360, 45, white},
    };
    for (const auto &p : pixels)
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PainterCanvasTest, TextIsDrawnFromTheTopOfItsCell)
{
    QImage image = whiteImage(1000, 400);
    const PrintFont font = makeFont(u"Courier New"_s, 20);
    const QString text = u"MMMM"_s;
    // The measured millimetres times ten are the pixels expected in the image.
    const double width = TextWidthMm(font, text) * 10;
    const double height = TextHeightMm(font) * 10;
    const double ascent = TextAscentMm(font) * 10;
    {
        QPainter painter(&image);
        PainterCanvas device(painter);
        device.setFont(font);
        device.setBrushStyle(BrushStyle::Clear);
        device.DrawTextAt(text, 10, 10);
        device.SelectVerticalFont();
        // Turned text grows upwards from its y, so it starts at 38 mm to stay inside the 40 mm
        // high image and clear of the upright text.
        device.DrawTextAt(text, 10, 38);
        device.RestoreCanvasFont();
        device.setBrushColor(Qt::yellow);
        device.DrawTextAt(text, 50, 10);
    }
    // Upright: the capitals stand on the baseline, one ascent below the top, and fill the width
    // they were measured with.
    const QRect upright = inkBox(image.copy(0, 0, 400, 200));
    EXPECT_TRUE(QRectF(100, 100, width, height).contains(upright)) << upright.x() << "," << upright.y();
    // QRect::bottom is the last row inside the box, hence the + 1. Capital M has nothing below the
    // baseline, so the lowest ink marks the baseline itself.
    EXPECT_NEAR(upright.bottom() + 1, 100 + ascent, 1.5);
    EXPECT_GT(upright.width(), 0.9 * width);
    // Turned: the text runs upwards from y, the baseline one ascent to the right of x.
    const QRect turned = inkBox(image.copy(0, 200, 400, 200)).translated(0, 200);
    EXPECT_TRUE(QRectF(100, 380 - width, height, width).contains(turned)) << turned.x() << "," << turned.y();
    EXPECT_NEAR(turned.right() + 1, 100 + ascent, 1.5);
    EXPECT_GT(turned.height(), 0.9 * width);
    // Opaque text: the cell is filled with the brush colour behind the letters.
    EXPECT_EQ(image.pixel(501, 100 + int(height) - 2), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(501, 100 + int(height) + 1), qRgb(255, 255, 255));
}

QString runPdfToText(const QStringList &arguments)
{
    // Returns an empty string when the program does not start, takes longer than 30 seconds or
    // reports an error, so the caller's text comparison fails and nothing hangs.
    QProcess process;
    process.start(u"pdftotext"_s, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(PainterCanvasTest, PdfPrinterPageHoldsTheTextAtItsMillimetres)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString path = programDir() + u"/page.pdf"_s;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(u"xw Tessora - Revizní zpráva"_s);
    SetPrinterTrueTypeAsBitmap(printer);
    {
        // The block must close before the file is read: ending the painter is what finishes the
        // PDF.
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        PainterCanvas device(painter);
        device.geometry().InitPrinterGeometry(true, printer);
        device.setFont(makeFont(u"Arial CE"_s, 12));
        device.setBrushStyle(BrushStyle::Clear);
        device.DrawTextAt(u"Revizní zpráva č. 7"_s, 20, 30);
        device.setFontName(u"Symbol"_s);
        device.DrawTextAt(u"W"_s, 100, 60);
    }

    // Simplifying turns the line breaks between the two texts into blanks. The Symbol W must come
    // out as a real Greek letter, so that searching and copying work in the PDF.
    EXPECT_EQ(runPdfToText({path, u"-"_s}).simplified(), u"Revizní zpráva č. 7 Ω"_s);

    // Word boxes in points from the sheet's top-left corner: millimetre 0 is the sheet's edge
    // although the printer's pixel 0 lies inside its margin.
    const QString boxes = runPdfToText({u"-bbox"_s, path, u"-"_s});
    // Captures the left and top edge and the word itself; the right and bottom edges are skipped.
    const QRegularExpression word(u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
    QMap<QString, QPointF> corners;
    // The map is keyed by the word, so a word that occurs twice would keep only its last place.
    // The words looked up here occur once.
    for (const auto &match : word.globalMatch(boxes))
        corners.insert(match.captured(3), QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    constexpr double PointsPerMm = 72 / 25.4;
    ASSERT_TRUE(corners.contains(u"Revizní"_s)) << boxes.toStdString();
    // 20 mm are 56.7 pt and 30 mm are 85.0 pt; the tolerance of one point is about a third of a
    // millimetre.
    EXPECT_NEAR(corners[u"Revizní"_s].x(), 20 * PointsPerMm, 1);
    EXPECT_NEAR(corners[u"Revizní"_s].y(), 30 * PointsPerMm, 1.5);
    ASSERT_TRUE(corners.contains(u"Ω"_s)) << boxes.toStdString();
    EXPECT_NEAR(corners[u"Ω"_s].x(), 100 * PointsPerMm, 1);
}

TEST_F(CanvasTest, WrapTextCountsCharactersOfTheLine)
{
    const QString words = u"Kabel CYKY 3x2,5 uložen pod omítkou v trubce, zásuvkové obvody kuchyně a koupelny "
                          u"jsou chráněny proudovým chráničem 30 mA podle normy."_s;
    // A maximum of 0 means no limit on the number of lines. At this width and size a line holds 77
    // characters.
    const QStringList lines = WrapText(words, 0, wkCourierNew, 8, 552);
    ASSERT_GT(lines.size(), 1);
    for (const QString &line : lines) {
        EXPECT_LE(line.size(), 77) << line.toStdString();
        EXPECT_FALSE(line.startsWith(u' ') || line.endsWith(u' ')) << line.toStdString();
    }
    // Each break consumes exactly the one blank it replaces, so joining with blanks gives the text
    // back with nothing lost or doubled.
    EXPECT_EQ(lines.join(u' '), words);

    const struct
    {
        const char *name;
        QString text;
        int maxLines;
        int widthPx;
        // An empty text gives no line at all, while an empty paragraph between two others gives an
        // empty one. The long word splits at the limit, 77 + 23 = 100, without a hyphen.
        QStringList expected;
    } cases[] = {
        {"empty", u""_s, 0, 552, {}},
        {"a final line break adds no line", u"Popis\r\n"_s, 0, 552, {u"Popis"_s}},
        {"paragraphs and an empty line between", u"a\r\n\r\nb"_s, 0, 552, {u"a"_s, u""_s, u"b"_s}},
        {"word longer than a line is cut", QString(100, u'x'), 0, 552, {QString(77, u'x'), QString(23, u'x')}},
        {"lines beyond the maximum are dropped", u"jedna dva tri ctyri"_s, 2, 50, {u"jedna"_s, u"dva"_s}},
        {"a maximum above the count keeps all", u"jedna dva"_s, 5, 50, {u"jedna"_s, u"dva"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapText(c.text, c.maxLines, wkCourierNew, 8, c.widthPx), c.expected) << c.name;
}

} // namespace
