// Feeds random bytes, as a switchboard transfer file could hold them, through the reading, the
// checks and the appending of its import. Checks what the page relies on: a file either arrives
// whole or leaves both tables as they were, and every imported circuit hangs on an imported
// switchboard.

#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "editor/SwitchboardTransfer.h"
#include "platform/ClientDataSet.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "rozv_fuzz: %s\n", what);
        std::abort();
    }
}

void prepare(ClientDataSet &table, PageTables::Table kind)
{
    table.setFieldDefs(PageTables::Fields(kind));
    table.setIndexFieldNames(PageTables::IndexField(kind));
    table.CreateDataSet();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rozv.exp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    ClientDataSet boards;
    ClientDataSet circuits;
    prepare(boards, PageTables::Table::Rozv1);
    prepare(circuits, PageTables::Table::Rozv2);
    QString error;
    const auto contents = ReadSwitchboardTransferFile(path, boards, circuits, &error);
    if (!contents) {
        require(!error.isEmpty(), "a refused file without a message");
        return 0;
    }
    if (!AppendSwitchboardTransfer(*contents, boards, circuits, &error)) {
        require(CountAllRows(boards) == 0 && CountAllRows(circuits) == 0, "a failed import left rows");
        return 0;
    }
    require(CountAllRows(boards) == contents->boards.size(), "switchboards lost or added");
    require(CountAllRows(circuits) == contents->circuits.size(), "circuits lost or added");
    QSet<qint64> keys;
    {
        const ShowAllRows all(boards);
        for (int i = 0; i < boards.visibleCount(); ++i)
            keys.insert(boards.visibleRow(i).integer(QStringLiteral("CisloMista")));
    }
    const ShowAllRows all(circuits);
    for (int i = 0; i < circuits.visibleCount(); ++i)
        require(keys.contains(circuits.visibleRow(i).integer(QStringLiteral("CisloMista"))),
            "a circuit under no imported switchboard");
    return 0;
}
