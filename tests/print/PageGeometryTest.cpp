/*
 * Checks how page millimetres become whole device pixels for a preview box, a printer sheet and a
 * plain paint device. Each test first initialises a PageGeometry, which fixes scale and device
 * offset, then may set a draw origin, and last converts positions or pen widths. The preview and
 * printer initialisers put the draw origin back to zero, so an origin has to be set after them.
 * Halves round to the even neighbour, and results that do not fit an int throw PrintRangeError.
 */
#include "print/PageGeometry.h"
#include "support/TessoraTest.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class PageGeometryTest : public TessoraTest
{
protected:
    // 10 pixels a millimetre keeps the expected device values readable.
    static PrinterPageMetrics printer(double sheetWidthPx, double sheetHeightPx, double offsetX, double offsetY)
    {
        // The order is scale X and Y in pixels a millimetre, sheet width and height in pixels,
        // then the distance in pixels from the sheet's edge to the printer's pixel 0.
        return {10, 10, sheetWidthPx, sheetHeightPx, offsetX, offsetY};
    }
};

TEST_F(PageGeometryTest, PreviewFillsThePaintBoxWithTheSheet)
{
    // The page is A4, 210 by 297 mm, turned for landscape, so a box of 420 by 594 gives 2 pixels a
    // millimetre. The 800 by 1131 box has about 3.8095 across and 3.8081 down, which shows that
    // each axis gets its own scale.
    const struct
    {
        bool portrait;
        int width, height;
        double pixelsPerMmX, pixelsPerMmY;
    } cases[] = {
        {true, 420, 594, 2, 2},
        {true, 210, 297, 1, 1},
        {false, 594, 420, 2, 2},
        {true, 800, 1131, 800 / 210.0, 1131 / 297.0},
    };
    for (const auto &c : cases) {
        PageGeometry geometry;
        // An origin of 5 left in place would shift the conversions below; the zero checks hold
        // only if the initialiser clears it.
        geometry.SetDrawOrigin(5, 5);
        geometry.InitPreviewGeometry(c.portrait, c.width, c.height);
        EXPECT_DOUBLE_EQ(geometry.GetPixelsPerMmX(), c.pixelsPerMmX) << c.width;
        EXPECT_DOUBLE_EQ(geometry.GetPixelsPerMmY(), c.pixelsPerMmY) << c.height;
        EXPECT_EQ(geometry.DeviceOffsetX(), 0);
        EXPECT_EQ(geometry.DeviceOffsetY(), 0);
        EXPECT_EQ(geometry.DrawOriginX(), 0);
        EXPECT_EQ(geometry.DrawOriginY(), 0);
        EXPECT_EQ(geometry.MmToDeviceX(geometry.PageWidthMm()), c.width);
        EXPECT_EQ(geometry.MmToDeviceY(geometry.PageHeightMm()), c.height);
    }
}

TEST_F(PageGeometryTest, PenWidthsRoundHalvesToEven)
{
    PageGeometry geometry;
    geometry.InitPreviewGeometry(true, 420, 594);
    // At 2 pixels a millimetre 0.25 mm is half a pixel and gives 0, 0.75 mm is 1.5 and gives 2,
    // and 1.25 mm is 2.5 and gives 2 as well. A negative width gives 0, not -2.
    const struct
    {
        double widthMm;
        int pixels;
    } cases[] = {
        {0.35, 1},
        {0.15, 0},
        {0.1, 0},
        {0.03, 0},
        {0.25, 0},
        {0.75, 2},
        {1.25, 2},
        {1.75, 4},
        {-1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(geometry.PenWidthToDevice(c.widthMm), c.pixels) << c.widthMm;
}

TEST_F(PageGeometryTest, ConversionAddsTheDrawOriginAndRoundsHalvesToEven)
{
    PageGeometry geometry;
    geometry.InitPreviewGeometry(true, 210, 297);
    // One pixel a millimetre keeps the halves exact. The origin is added before rounding: 1.25 +
    // 0.25 = 1.5 gives 2, whereas rounding 1.25 first would give 1.
    const struct
    {
        double originX, originY, mm;
        int x, y;
    } cases[] = {
        {0, 0, 0.5, 0, 0},
        {0, 0, 1.5, 2, 2},
        {0, 0, 2.5, 2, 2},
        {0, 0, -0.5, 0, 0},
        {0, 0, -1.5, -2, -2},
        {10, 20, 5, 15, 25},
        {-3, 0, 1, -2, 1},
        {0.25, 0.25, 0.25, 0, 0},
        {0.25, 0.25, 1.25, 2, 2},
    };
    for (const auto &c : cases) {
        // The origin may change between conversions without a new initialisation, and it replaces
        // the previous one instead of adding to it.
        geometry.SetDrawOrigin(c.originX, c.originY);
        EXPECT_EQ(geometry.MmToDeviceX(c.mm), c.x) << c.originX << " " << c.mm;
        EXPECT_EQ(geometry.MmToDeviceY(c.mm), c.y) << c.originY << " " << c.mm;
        // Page millimetres already hold the origin.
        EXPECT_EQ(geometry.PageMmToDeviceX(c.mm + c.originX), c.x);
    }
}

TEST_F(PageGeometryTest, PrinterPageIsCentredOnTheSheetAndTheMarginTakenBack)
{
    // The offset is half the difference between sheet and page, less the printer's own offset, and
    // is rounded last. For A3 that is (2970 - 2100) / 2 - 50 = 385 and (4200 - 2970) / 2 - 50 =
    // 565. A sheet shorter than the page gives a negative offset: Letter has (2794 - 2970) / 2 =
    // -88.
    const struct
    {
        const char *name;
        bool portrait;
        PrinterPageMetrics metrics;
        int offsetX, offsetY;
    } cases[] = {
        // Millimetre 0 is the physical edge of an A4 sheet: the printer's pixel 0 lies ox inside it.
        {"A4 with margin", true, printer(2100, 2970, 40, 30), -40, -30},
        {"A4 borderless", true, printer(2100, 2970, 0, 0), 0, 0},
        {"A3 centred", true, printer(2970, 4200, 50, 50), 385, 565},
        {"Letter", true, printer(2159, 2794, 0, 0), 30, -88},
        // At one pixel a millimetre the half pixels are exact and go to the even neighbour.
        {"half pixel to 0", true, {1, 1, 211, 297, 0, 0}, 0, 0},
        {"half pixel to 2", true, {1, 1, 215, 298, 0, 0}, 2, 0},
        {"half pixel to -2", true, {1, 1, 210, 297, 1.5, 2.5}, -2, -2},
        {"landscape A4", false, printer(2970, 2100, 20, 10), -20, -10},
    };
    for (const auto &c : cases) {
        PageGeometry geometry;
        geometry.SetDrawOrigin(7, 7);
        geometry.InitPrinterGeometry(c.portrait, c.metrics);
        EXPECT_EQ(geometry.DeviceOffsetX(), c.offsetX) << c.name;
        EXPECT_EQ(geometry.DeviceOffsetY(), c.offsetY) << c.name;
        EXPECT_EQ(geometry.DrawOriginX(), 0) << c.name;
        EXPECT_EQ(geometry.MmToDeviceX(0), c.offsetX) << c.name;
        // The X scale serves both axes here because every case uses equal scales. Page size times
        // scale is a whole number in each, so the way lround treats halves has no influence.
        const double scale = c.metrics.pixelsPerMmX;
        EXPECT_EQ(geometry.MmToDeviceX(geometry.PageWidthMm()), c.offsetX + std::lround(geometry.PageWidthMm() * scale))
            << c.name;
        EXPECT_EQ(
            geometry.MmToDeviceY(geometry.PageHeightMm()), c.offsetY + std::lround(geometry.PageHeightMm() * scale))
            << c.name;
    }
}

TEST_F(PageGeometryTest, CoordinatesOutsideTheDeviceRangeAreErrors)
{
    PageGeometry geometry;
    geometry.InitPreviewGeometry(true, 210, 297);
    // A double holds both int limits exactly, and at one pixel a millimetre the millimetre value
    // is also the pixel value, so Largest + 1 is the first whole pixel out of range.
    constexpr double Largest = std::numeric_limits<int>::max();
    constexpr double Smallest = std::numeric_limits<int>::min();
    EXPECT_EQ(geometry.MmToDeviceX(Largest), std::numeric_limits<int>::max());
    EXPECT_EQ(geometry.MmToDeviceY(Smallest), std::numeric_limits<int>::min());
    for (double mm :
        {Largest + 1, Smallest - 1, 1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(geometry.MmToDeviceX(mm), PrintRangeError) << mm;
        EXPECT_THROW(geometry.MmToDeviceY(mm), PrintRangeError) << mm;
    }
    EXPECT_THROW(geometry.PenWidthToDevice(1e300), PrintRangeError);
    // The limit applies to the sum: 1 mm alone is fine, but added to an origin of Largest it is
    // one pixel too far.
    geometry.SetDrawOrigin(Largest, 0);
    EXPECT_THROW(geometry.MmToDeviceX(1), PrintRangeError);
}

TEST_F(PageGeometryTest, QtPrinterLayoutGivesScaleAndPrintingOffset)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter));
    const double pixelsPerMm = printer.resolution() / 25.4;

    PageGeometry geometry;
    geometry.InitPrinterGeometry(true, printer);
    EXPECT_DOUBLE_EQ(geometry.GetPixelsPerMmX(), pixelsPerMm);
    EXPECT_DOUBLE_EQ(geometry.GetPixelsPerMmY(), pixelsPerMm);
    // The margin's corner is the printer's pixel 0.
    EXPECT_NEAR(geometry.MmToDeviceX(10), 0, 1);
    EXPECT_NEAR(geometry.MmToDeviceY(20), 0, 1);

    // With full page on, the printer's pixel 0 moves from the margin's corner to the sheet's
    // corner, so millimetre 0 is now at pixel 0 and 10 mm lies inside the sheet.
    printer.setFullPage(true);
    geometry.InitPrinterGeometry(true, printer);
    EXPECT_NEAR(geometry.MmToDeviceX(10), 10 * pixelsPerMm, 1);
    EXPECT_NEAR(geometry.MmToDeviceY(0), 0, 1);
}

TEST_F(PageGeometryTest, DevicesThatAreNotPrintersUseTheirResolutionWithoutOffsets)
{
    QImage image(100, 100, QImage::Format_RGB32);
    // Dots a metre divided by 1000 give the scale, so 210 mm lands at 210 * 11.811 = 2480.31,
    // rounded to 2480. The different Y value catches swapped axes.
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(10000);
    PageGeometry geometry;
    geometry.InitDeviceGeometry(true, image);
    EXPECT_DOUBLE_EQ(geometry.GetPixelsPerMmX(), 11.811);
    EXPECT_DOUBLE_EQ(geometry.GetPixelsPerMmY(), 10);
    EXPECT_EQ(geometry.DeviceOffsetX(), 0);
    EXPECT_EQ(geometry.MmToDeviceX(210), 2480);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A printer passed as a general device must still get the printer's offsets. The check against
    // 0 at the end keeps the comparison from passing merely because both are zero.
    geometry.InitDeviceGeometry(true, printer);
    PageGeometry expected;
    expected.InitPrinterGeometry(true, printer);
    EXPECT_EQ(geometry.DeviceOffsetX(), expected.DeviceOffsetX());
    EXPECT_NE(geometry.DeviceOffsetX(), 0);
}

TEST_F(PageGeometryTest, TrueTypeAsGraphicsEmbedsTheFonts)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Embedding is switched off first so that the expected true can come only from the call under
    // test.
    printer.setFontEmbeddingEnabled(false);
    SetPrinterTrueTypeAsBitmap(printer);
    EXPECT_TRUE(printer.fontEmbeddingEnabled());
}

} // namespace
