#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>
#include <QStringList>

// Fonts of the printed documents. Painters name the faces of the Windows program ("Arial CE",
// "Courier New", "MS Sans Serif", "Symbol"); they are drawn with the metric-compatible Liberation
// fonts. Text widths come from unhinted outlines and are given in millimetres of the page, so
// alignment and shrinking give the same result on the preview, on paper and in tests.

enum FontStyle : int {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// A canvas font as painters set it.
struct PrintFont
{
    QString name = QStringLiteral("Arial CE");
    double size = 8; // points of the printed page
    FontStyles style;
    QColor color = Qt::black;
    int angle = 0; // degrees counter-clockwise: 90 runs the text upwards

    bool operator==(const PrintFont &) const = default;
};

// The installed family that draws a face name; unknown names are left to the font system.
QString PrintFontFamily(const QString &faceName);

// "Symbol" maps the Latin letters to Greek ones ("W" is the Ohm sign); the program draws the
// Unicode letters in the text font instead.
bool IsSymbolFace(const QString &faceName);
QString SymbolToUnicode(const QString &text);
// The characters that are drawn and measured for a text in this font.
QString DisplayText(const PrintFont &font, const QString &text);

// The em size of the font on the page in millimetres.
double FontEmMm(const PrintFont &font);
// Width of the text in millimetres (no kerning, so the widths of the segments of a line add up to its width).
double TextWidthMm(const PrintFont &font, const QString &text);
// Height of the text cell (ascent + descent) and its ascent, in millimetres.
double TextHeightMm(const PrintFont &font);
double TextAscentMm(const PrintFont &font);

// The QFont that draws the font on a device at the given em size in device pixels; deviceDpiY is
// the logical resolution the device uses to turn points into pixels.
QFont DeviceFont(const PrintFont &font, double emPixels, int deviceDpiY);

// Font kinds of WrapText.
enum WrapFontKind : int {
    wkCourierNew = 0,
    wkMsSansSerif = 1,
};

// Wraps a text (paragraphs separated by CR LF) into the lines an edit box of the given width in
// pixels would show, counting characters as every layout of the program does. A last empty line
// (the text ends with a line break) is not a line; with maxLines above 0 the lines beyond it are
// dropped. Font kind and size are accepted as the callers give them: the character count alone
// decides the breaks, so they never depend on a device or a font file.
QStringList WrapText(const QString &text, int maxLines, int fontKind, double sizePt, int widthPx);
