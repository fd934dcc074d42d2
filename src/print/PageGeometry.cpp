#include "print/PageGeometry.h"

#include <QImage>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double MmPerInch = 25.4;

// Device pixels are whole numbers; halves go to the even neighbour (the default rounding mode).
int toDevice(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw PrintRangeError(u"Souřadnice tisku je mimo povolený rozsah."_s);
    return static_cast<int>(rounded);
}

} // namespace

PrinterPageMetrics PrinterMetrics(const QPrinter &printer)
{
    // The layout in millimetres is exact; its pixel rectangles go through whole points first and
    // would move an A4 sheet by a few pixels.
    const double pixelsPerMm = printer.resolution() / MmPerInch;
    const QPageLayout layout = printer.pageLayout();
    const QRectF sheet = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);

    PrinterPageMetrics metrics;
    metrics.pixelsPerMmX = pixelsPerMm;
    metrics.pixelsPerMmY = pixelsPerMm;
    metrics.sheetWidthPx = sheet.width() * pixelsPerMm;
    metrics.sheetHeightPx = sheet.height() * pixelsPerMm;
    if (!printer.fullPage()) {
        metrics.printingOffsetX = (printable.left() - sheet.left()) * pixelsPerMm;
        metrics.printingOffsetY = (printable.top() - sheet.top()) * pixelsPerMm;
    }
    return metrics;
}

void PageGeometry::reset(bool portrait)
{
    m_portrait = portrait;
    m_drawOriginX = 0;
    m_drawOriginY = 0;
    m_deviceOffsetX = 0;
    m_deviceOffsetY = 0;
}

void PageGeometry::InitPrinterGeometry(bool portrait, const PrinterPageMetrics &metrics)
{
    reset(portrait);
    m_pixelsPerMmX = metrics.pixelsPerMmX;
    m_pixelsPerMmY = metrics.pixelsPerMmY;
    // Sheets larger than A4 get the A4 area in their middle; the printer's pixel 0 sits at the
    // printing offset, which is taken back so that what falls into the margin is clipped, not
    // shifted.
    const double sheetWidthMm = metrics.sheetWidthPx / m_pixelsPerMmX;
    const double sheetHeightMm = metrics.sheetHeightPx / m_pixelsPerMmY;
    m_deviceOffsetX = toDevice((sheetWidthMm - PageWidthMm()) / 2 * m_pixelsPerMmX - metrics.printingOffsetX);
    m_deviceOffsetY = toDevice((sheetHeightMm - PageHeightMm()) / 2 * m_pixelsPerMmY - metrics.printingOffsetY);
}

void PageGeometry::InitPrinterGeometry(bool portrait, const QPrinter &printer)
{
    InitPrinterGeometry(portrait, PrinterMetrics(printer));
}

void PageGeometry::InitPreviewGeometry(bool portrait, int widthPx, int heightPx)
{
    reset(portrait);
    m_pixelsPerMmX = widthPx / PageWidthMm();
    m_pixelsPerMmY = heightPx / PageHeightMm();
}

void PageGeometry::InitDeviceGeometry(bool portrait, const QPaintDevice &device)
{
    if (const auto *printer = dynamic_cast<const QPrinter *>(&device)) {
        InitPrinterGeometry(portrait, *printer);
        return;
    }
    reset(portrait);
    // An image keeps its resolution in dots per metre; the integer dpi of QPaintDevice would
    // round 300 dpi images to a scale that drifts by a pixel across the page.
    if (const auto *image = dynamic_cast<const QImage *>(&device)) {
        m_pixelsPerMmX = image->dotsPerMeterX() / 1000.0;
        m_pixelsPerMmY = image->dotsPerMeterY() / 1000.0;
        return;
    }
    m_pixelsPerMmX = device.logicalDpiX() / MmPerInch;
    m_pixelsPerMmY = device.logicalDpiY() / MmPerInch;
}

int PageGeometry::MmToDeviceX(double xMm) const
{
    return PageMmToDeviceX(xMm + m_drawOriginX);
}

int PageGeometry::MmToDeviceY(double yMm) const
{
    return PageMmToDeviceY(yMm + m_drawOriginY);
}

int PageGeometry::PageMmToDeviceX(double xMm) const
{
    return toDevice(xMm * m_pixelsPerMmX + m_deviceOffsetX);
}

int PageGeometry::PageMmToDeviceY(double yMm) const
{
    return toDevice(yMm * m_pixelsPerMmY + m_deviceOffsetY);
}

int PageGeometry::LengthToDeviceX(double lengthMm) const
{
    return toDevice(lengthMm * m_pixelsPerMmX);
}

int PageGeometry::LengthToDeviceY(double lengthMm) const
{
    return toDevice(lengthMm * m_pixelsPerMmY);
}

int PageGeometry::PenWidthToDevice(double widthMm) const
{
    return std::max(0, LengthToDeviceX(widthMm));
}

void PageGeometry::SetDrawOrigin(double xMm, double yMm)
{
    m_drawOriginX = xMm;
    m_drawOriginY = yMm;
}

void SetPrinterTrueTypeAsBitmap(QPrinter &printer)
{
    if (!printer.isValid())
        throw TessoraError(u"Nelze získat handle ke struktuře TDeviceMode."_s);
    printer.setFontEmbeddingEnabled(true);
}
