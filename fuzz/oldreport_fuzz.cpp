// Feeds random bytes, as a text report of the older inspection program could hold them, through
// every step of its import that reads the text: the lines, the page breaks, the kind of
// inspection, the title fields of both job kinds, the chapters and the defects. Checks what the
// import relies on: lines within the limit, no page break left, a kind of 1 or 2, and chapters
// and defects made only of the report's own lines.

#include "exchange/OldReportParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "oldreport_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = ReadOldReportLines(bytes);
    for (const QString &line : lines)
        require(line.size() <= OldReportLineLimit, "a line over the limit");
    const qsizetype before = lines.size();
    const int pageBreaks = RemovePageBreaks(lines);
    require(pageBreaks >= 0 && lines.size() <= before + 1, "page breaks added lines");
    require(!lines.contains(QStringLiteral("\f")), "a page break left");
    const int kind = DetectInspectionKind(lines);
    require(kind == 1 || kind == 2, "a kind of inspection other than 1 or 2");

    for (const QString &type : { QStringLiteral("E"), QStringLiteral("H") }) {
        OldReportFieldParser parser(lines, type);
        const OldReportFields fields = parser.ParseOldReportFields();
        require(fields.datVykonanoOd.has_value() == fields.datVykonanoDo.has_value(), "one of the two dates");
        for (const OldReportSetting &setting : fields.settings)
            require(!setting.section.isEmpty() && !setting.key.isEmpty(), "a setting without a name");

        const OldChapters chapters = FindOldChapters(lines, type);
        for (const OldChapter &chapter : chapters.chapters) {
            require(chapter.lines.size() <= lines.size(), "a chapter longer than the report");
            if (!chapter.defects)
                continue;
            const OldDefects defects = ParseOldDefects(chapter.lines);
            require(defects.read || defects.defects.empty(), "defects of a chapter not read");
            for (const OldDefect &defect : defects.defects)
                require(defect.text.size() <= bytes.size() * 2 + 2, "a defect longer than the report");
        }
    }
    for (const QString &line : lines)
        IsHeadingLine(line);
    return 0;
}
