#include "print/PrintFonts.h"

#include "platform/TextLayouter.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr double MmPerPoint = 25.4 / 72;

// Metrics are read at a large size without hinting and scaled down: the outlines' own advances,
// free of the pixel grid of any device.
constexpr int ReferencePixels = 1000;

const QString SansFamily = u"Liberation Sans"_s;
const QString MonoFamily = u"Liberation Mono"_s;

// The Greek letters the Symbol font shows for the Latin letters A to Z and a to z.
constexpr char16_t SymbolUpper[26] = {
    u'Α',
    u'Β',
    u'Χ',
    u'Δ',
    u'Ε',
    u'Φ',
    u'Γ',
    u'Η',
    u'Ι',
    u'ϑ',
    u'Κ',
    u'Λ',
    u'Μ',
    u'Ν',
    u'Ο',
    u'Π',
    u'Θ',
    u'Ρ',
    u'Σ',
    u'Τ',
    u'Υ',
    u'ς',
    u'Ω',
    u'Ξ',
    u'Ψ',
    u'Ζ',
};
constexpr char16_t SymbolLower[26] = {
    u'α',
    u'β',
    u'χ',
    u'δ',
    u'ε',
    u'φ',
    u'γ',
    u'η',
    u'ι',
    u'ϕ',
    u'κ',
    u'λ',
    u'μ',
    u'ν',
    u'ο',
    u'π',
    u'θ',
    u'ρ',
    u'σ',
    u'τ',
    u'υ',
    u'ϖ',
    u'ω',
    u'ξ',
    u'ψ',
    u'ζ',
};

QFont baseFont(const PrintFont &font)
{
    QFont qfont(PrintFontFamily(font.name));
    qfont.setBold(font.style.testFlag(fsBold));
    qfont.setItalic(font.style.testFlag(fsItalic));
    qfont.setUnderline(font.style.testFlag(fsUnderline));
    qfont.setStrikeOut(font.style.testFlag(fsStrikeOut));
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setKerning(false);
    return qfont;
}

// The metrics depend on the face and the style alone. A page measures hundreds of texts in a few
// fonts, and a printout of many pages the same labels on every page: each face's metrics are made
// once, and the widths of its texts kept, a bounded number of them.
struct FaceMetrics
{
    QFontMetricsF metrics;
    QHash<QString, double> widths;
};

constexpr qsizetype KeptWidths = 4096;

FaceMetrics &faceMetrics(const PrintFont &font)
{
    static QHash<QPair<QString, int>, FaceMetrics> cache;
    const QPair<QString, int> key(font.name, int(font.style.toInt()));
    auto found = cache.find(key);
    if (found == cache.end()) {
        QFont qfont = baseFont(font);
        qfont.setPixelSize(ReferencePixels);
        found = cache.insert(key, FaceMetrics { QFontMetricsF(qfont), {} });
    }
    return *found;
}

const QFontMetricsF &referenceMetrics(const PrintFont &font)
{
    return faceMetrics(font).metrics;
}

double referenceWidth(const PrintFont &font, const QString &text)
{
    FaceMetrics &face = faceMetrics(font);
    const auto kept = face.widths.constFind(text);
    if (kept != face.widths.constEnd())
        return *kept;
    if (face.widths.size() >= KeptWidths)
        face.widths.clear();
    const double width = face.metrics.horizontalAdvance(DisplayText(font, text));
    face.widths.insert(text, width);
    return width;
}

double referenceToMm(const PrintFont &font, double referenceValue)
{
    return referenceValue / ReferencePixels * FontEmMm(font);
}

} // namespace

QString PrintFontFamily(const QString &faceName)
{
    const QString face = faceName.trimmed();
    if (face.compare(u"Courier New"_s, Qt::CaseInsensitive) == 0)
        return MonoFamily;
    for (const QString &sans : {u"Arial CE"_s, u"Arial"_s, u"MS Sans Serif"_s, u"Symbol"_s})
        if (face.compare(sans, Qt::CaseInsensitive) == 0)
            return SansFamily;
    return face;
}

bool IsSymbolFace(const QString &faceName)
{
    return faceName.trimmed().compare(u"Symbol"_s, Qt::CaseInsensitive) == 0;
}

QString SymbolToUnicode(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t code = c.unicode();
        if (code >= u'A' && code <= u'Z')
            c = QChar(SymbolUpper[code - u'A']);
        else if (code >= u'a' && code <= u'z')
            c = QChar(SymbolLower[code - u'a']);
    }
    return result;
}

QString DisplayText(const PrintFont &font, const QString &text)
{
    return IsSymbolFace(font.name) ? SymbolToUnicode(text) : text;
}

double FontEmMm(const PrintFont &font)
{
    return font.size * MmPerPoint;
}

double TextWidthMm(const PrintFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    return referenceToMm(font, referenceWidth(font, text));
}

double TextHeightMm(const PrintFont &font)
{
    const QFontMetricsF &metrics = referenceMetrics(font);
    return referenceToMm(font, metrics.ascent() + metrics.descent());
}

double TextAscentMm(const PrintFont &font)
{
    return referenceToMm(font, referenceMetrics(font).ascent());
}

QFont DeviceFont(const PrintFont &font, double emPixels, int deviceDpiY)
{
    QFont qfont = baseFont(font);
    // Pixel sizes are whole numbers in QFont; a point size at the device's resolution keeps the
    // fraction, so the drawn text is as wide as it was measured.
    qfont.setPointSizeF(std::max(emPixels, 0.01) * 72.0 / std::max(deviceDpiY, 1));
    return qfont;
}

QStringList WrapText(const QString &text, int maxLines, int fontKind, double sizePt, int widthPx)
{
    Q_UNUSED(fontKind);
    Q_UNUSED(sizePt);
    QStringList lines = TextLayouter::forWidth(widthPx).wrap(text);
    // An edit box does not count the empty line after a final line break.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (maxLines > 0 && lines.size() > maxLines)
        lines.erase(lines.begin() + maxLines, lines.end());
    return lines;
}
