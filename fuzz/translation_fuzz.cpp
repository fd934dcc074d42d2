// Feeds random bytes, as a translation table file could hold them, through the table reader:
// unbalanced quotes, byte order marks, CR LF and long lines. Checks what the translation relies
// on: two columns of the same length, no quote left in a cell, and no row the reader must skip.

#include "core/Translation.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "translation_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TranslationRows rows = ParseTranslationTable(QString::fromUtf8(bytes));
    require(rows.czech.size() == rows.slovak.size(), "columns of different lengths");
    for (qsizetype i = 0; i < rows.czech.size(); ++i) {
        require(!rows.czech[i].contains(u'"') && !rows.slovak[i].contains(u'"'), "a quote left in a cell");
        require(!rows.czech[i].isEmpty() || !rows.slovak[i].isEmpty(), "an empty row kept");
        require(!rows.slovak[i].isEmpty() || !rows.czech[i].startsWith(u'['), "a section row kept");
    }
    return 0;
}
