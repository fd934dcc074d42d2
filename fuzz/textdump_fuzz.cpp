// Feeds random bytes, as a library dump in the import folder could hold them, through the dump
// reader and merges what it reads into empty library tables. Checks what the merge relies on:
// no more chapters or paragraphs than the file has sections (and one for all the numbers it has
// none for), every text ended by its line end, flags of the program's range, and a second merge of
// the same dump adding nothing.

#include "core/AppGlobals.h"
#include "core/PageTables.h"
#include "core/TextLibraryDump.h"
#include "platform/ClientDataSet.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "textdump_fuzz: %s\n", what);
        std::abort();
    }
}

void createTable(ClientDataSet &data, PageTables::Table table)
{
    data.setFieldDefs(PageTables::Fields(table));
    data.CreateDataSet();
    data.setIndexFieldNames(QStringLiteral("Sort"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    Globals.DataDir = folder.path() + QStringLiteral("/");
    const QString path = folder.filePath(QStringLiteral("dump.xwx"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the dump cannot be written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const std::optional<TextDump> dump = ReadTextDump(path);
    require(dump.has_value(), "a readable file not read");
    const qsizetype lines = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).count('\n')
        + QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).count('\r') + 1;
    require(qsizetype(dump->chapters.size()) <= lines + 1, "more chapters than sections");
    for (const TextDumpChapter &chapter : dump->chapters) {
        require(qsizetype(chapter.paragraphs.size()) <= lines + 1, "more paragraphs than sections");
        for (int flag : chapter.flags)
            require(flag >= 0 && flag <= 18, "a chapter flag out of range");
        for (const TextDumpParagraph &paragraph : chapter.paragraphs) {
            require(paragraph.text.endsWith(QStringLiteral("\r\n")), "a text without its line end");
            for (int flag : paragraph.flags)
                require(flag >= 0 && flag <= 18, "a paragraph flag out of range");
        }
    }

    ClientDataSet chapters;
    ClientDataSet paragraphs;
    createTable(chapters, PageTables::Table::Texty1);
    createTable(paragraphs, PageTables::Table::Texty2);
    int added = 0;
    if (!MergeTextDump(*dump, chapters, paragraphs, nullptr, &added))
        return 0;
    require(added == paragraphs.RecordCount(), "paragraphs counted other than added");
    int again = 0;
    require(MergeTextDump(*dump, chapters, paragraphs, nullptr, &again), "a second merge failed");
    require(again == 0, "a second merge added paragraphs");
    return 0;
}
