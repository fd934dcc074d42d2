#include "platform/CellMetrics.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

int CellTextMargins(const QAbstractItemView &view)
{
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

int CellTextRoom(const QTableView &view, int columnWidth)
{
    // A cell's rectangle leaves out the grid line at its right.
    const int gridLine = view.showGrid() ? 1 : 0;
    return columnWidth - gridLine - CellTextMargins(view);
}

QFont FontNarrowedToFit(const QFont &font, const QString &text, int room)
{
    // Texts are laid out in fractions of a pixel: a text a fraction wider than its room is cut.
    const auto fits = [&](const QFont &f) { return QFontMetricsF(f).horizontalAdvance(text) <= room; };
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= room || width <= 0)
        return font;
    // Three fifths of the width still tells one digit from another; the register's four-digit
    // values need about that in their columns.
    constexpr int Floor = 60;
    // A narrower face keeps the digits as tall as their neighbours; where the font cannot be
    // narrowed, a smaller size does it.
    QFont narrowest = font;
    narrowest.setStretch(Floor);
    const bool stretches = QFontMetricsF(narrowest).horizontalAdvance(text) < width;
    const auto scaled = [&](int percent) {
        QFont scaledFont = font;
        if (stretches)
            scaledFont.setStretch(percent);
        else if (font.pixelSize() > 0)
            scaledFont.setPixelSize(std::max(1, font.pixelSize() * percent / 100));
        else
            scaledFont.setPointSizeF(font.pointSizeF() * percent / 100);
        return scaledFont;
    };
    // The widths shrink about as the font does: the first guess is near the widest that fits.
    int percent = std::clamp(int(std::ceil(100.0 * room / width)), Floor, 99);
    QFont fitting = scaled(percent);
    while (percent > Floor && !fits(fitting))
        fitting = scaled(--percent);
    return fitting;
}
