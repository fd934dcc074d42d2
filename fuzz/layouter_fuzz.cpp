// Feeds random bytes, as a page text file from another installation could hold them, through the
// decoder and the print layout at the three widths the program prints at, and checks what every
// caller relies on: the prefix form and its style state, the line width, and that nothing but
// blanks is lost.

#include "core/StyledText.h"
#include "platform/CodePages.h"
#include "platform/TextLayouter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "layouter_fuzz: %s\n", what);
        std::abort();
    }
}

QString withoutBlanks(QStringView text)
{
    QString out;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            out += c;
    return out;
}

void checkWidth(const QString &text, int widthPx)
{
    const int columns = TextLayouter::columnsForWidth(widthPx);
    const QStringList lines = PrintTextLines(text, widthPx);
    TextStyles styles;
    QString joined;
    for (const QString &line : lines) {
        require(line.size() >= 6, "line shorter than its prefix");
        require(line.first(6) == PrintLinePrefix(styles), "prefix differs from the style state");
        const QStringView body = QStringView(line).sliced(6);
        require(TextLayouter::lineWidth(body) <= columns, "line wider than the width");
        require(!body.contains(u'\r') && !body.contains(u'\n'), "line break inside a line");
        styles = ApplyStyleMarks(body, styles);
        joined += body;
    }
    if (!lines.isEmpty()) {
        const QStringView last = QStringView(lines.constLast()).sliced(6);
        require(std::any_of(last.begin(), last.end(), [](QChar c) { return c != u' '; }), "trailing blank line kept");
    }
    // Trailing lines of blanks and marks print nothing, so the marks (characters of no width) at
    // the end of the text may go with them; nothing else may be lost.
    const QString expected = withoutBlanks(text);
    const QString kept = withoutBlanks(joined);
    require(expected.startsWith(kept)
            && std::all_of(expected.cbegin() + kept.size(), expected.cend(), TextLayouter::isZeroWidth),
        "characters other than blanks lost or added");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = DecodeCp1250(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (int widthPx : { 616, 560, 273 })
        checkWidth(text, widthPx);
    return 0;
}
