#pragma once

#include "platform/Errors.h"

class QImage;
class QPaintDevice;
class QPrinter;

// Painters place everything in millimetres on a portrait A4 sheet; the page geometry turns those
// millimetres into the pixels of the device being painted (the preview, an image, a printer page).
// One geometry belongs to one canvas, so every painter of a page sees the same set-up.

// A coordinate that does not fit the device's integer range: the paint or print run ends with it.
class PrintRangeError : public TessoraError
{
public:
    using TessoraError::TessoraError;
};

// What a printer reports about its page, in its own device pixels.
struct PrinterPageMetrics
{
    double pixelsPerMmX = 0;
    double pixelsPerMmY = 0;
    double sheetWidthPx = 0; // the physical sheet, unprintable margins included
    double sheetHeightPx = 0;
    double printingOffsetX = 0; // the unprintable margin at the left and at the top: where the
    double printingOffsetY = 0; // device's pixel 0 lies on the sheet
};

// Reads the metrics of the printer's current page layout and resolution. A printer that paints
// the full sheet (QPrinter::fullPage) has no printing offset.
PrinterPageMetrics PrinterMetrics(const QPrinter &printer);

class PageGeometry
{
public:
    static constexpr double A4ShortSideMm = 210;
    static constexpr double A4LongSideMm = 297;

    // One pixel a millimetre, no offsets, until a set-up below runs.
    PageGeometry() = default;

    // Printer page: the A4 area is centred on the physical sheet and the unprintable margin is
    // compensated, so that millimetre 0 is the true edge of the A4 area. Clears the draw origin.
    void InitPrinterGeometry(bool portrait, const PrinterPageMetrics &metrics);
    void InitPrinterGeometry(bool portrait, const QPrinter &printer);
    // Preview of the given size in pixels: the A4 page fills it, no offsets. Clears the draw origin.
    void InitPreviewGeometry(bool portrait, int widthPx, int heightPx);
    // Any device: a printer as above, an image or another device at its resolution with no
    // offsets. Clears the draw origin.
    void InitDeviceGeometry(bool portrait, const QPaintDevice &device);

    // Device coordinates of painter millimetres (the draw origin added), rounded half to even.
    // Throws PrintRangeError when the result does not fit a signed 32-bit integer.
    int MmToDeviceX(double xMm) const;
    int MmToDeviceY(double yMm) const;
    // The same for millimetres on the page, where the draw origin was already added.
    int PageMmToDeviceX(double xMm) const;
    int PageMmToDeviceY(double yMm) const;
    // A length in millimetres as whole device pixels along each axis.
    int LengthToDeviceX(double lengthMm) const;
    int LengthToDeviceY(double lengthMm) const;
    // A pen width in millimetres as whole device pixels (0 draws the thinnest line).
    int PenWidthToDevice(double widthMm) const;

    double GetPixelsPerMmX() const { return m_pixelsPerMmX; }
    double GetPixelsPerMmY() const { return m_pixelsPerMmY; }
    double DeviceOffsetX() const { return m_deviceOffsetX; }
    double DeviceOffsetY() const { return m_deviceOffsetY; }

    // Shifts everything painted after it; painters set it back to (0, 0) when done.
    void SetDrawOrigin(double xMm, double yMm);
    double DrawOriginX() const { return m_drawOriginX; }
    double DrawOriginY() const { return m_drawOriginY; }

    // Page size in millimetres for the orientation of the last set-up.
    double PageWidthMm() const { return m_portrait ? A4ShortSideMm : A4LongSideMm; }
    double PageHeightMm() const { return m_portrait ? A4LongSideMm : A4ShortSideMm; }

private:
    void reset(bool portrait);

    bool m_portrait = true;
    double m_pixelsPerMmX = 1;
    double m_pixelsPerMmY = 1;
    double m_deviceOffsetX = 0;
    double m_deviceOffsetY = 0;
    double m_drawOriginX = 0;
    double m_drawOriginY = 0;
};

// Makes the printer render the program's fonts itself, so that paper shows the glyphs the preview
// shows and never a printer's substitute. Throws TessoraError when no usable printer is selected
// (the print run must not start).
void SetPrinterTrueTypeAsBitmap(QPrinter &printer);
