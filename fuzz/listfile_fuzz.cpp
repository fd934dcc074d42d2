// Feeds random bytes, as a list file the technician wrote for a picker (headings, norms, their
// pairs, preset lines) could hold them, through the list reader, and checks what the pickers rely
// on: one entry per line with no line break inside, the pairs taken in blocks of four, and a list
// written back reading as the same list.

#include "FuzzSupport.h"

#include "core/TextHelpers.h"
#include "platform/CodePages.h"
#include "register/Form9spAlt.h"

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;
using Fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QStringList lines = ReadListFile(Fuzz::writeInput(u"AltNadpisy.ini"_s, bytes));
    require(lines.isEmpty() == bytes.isEmpty(), "a list empty other than its file");
    qsizetype characters = 0;
    for (const QString &line : lines) {
        require(!line.contains(u'\r') && !line.contains(u'\n'), "a line break inside an entry");
        characters += line.size();
    }
    require(characters <= bytes.size(), "more characters than the file has bytes");
    require(EncodeCp1250(lines.join(QString())).size() == characters, "characters lost in the code page");

    // The file written as the program writes lists, and read again.
    const QByteArray written = ListFileBytes(lines);
    require(ReadListFile(Fuzz::writeInput(u"AltNormy.ini"_s, written)) == lines, "a list written back reads otherwise");
    // A file written with CR LF after every line is the bytes the program writes.
    if (bytes.endsWith("\r\n") && bytes.count('\n') == bytes.count("\r\n") && bytes.count('\r') == bytes.count("\r\n"))
        require(written == bytes, "a list written back as other bytes");

    const QStringList names = AltPairNames(lines);
    require(names.size() == (lines.size() + 3) / 4, "not one pair per block of four lines");
    require(AltPairTexts(lines, 0) == std::pair<QString, QString>()
            && AltPairTexts(lines, int(names.size()) + 1) == std::pair<QString, QString>(),
        "a pair outside the list");
    return 0;
}
