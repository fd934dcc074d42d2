// Feeds random bytes, as a norm file of the import folder could hold them, through its merge into
// an empty catalogue. Checks what the catalogue relies on: a merge adds one norm whose category
// flags are each n or n + 10 and defects that belong to it, and a failed merge adds nothing.

#include "core/RowOperations.h"
#include "editor/NormFiles.h"
#include "editor/NormsCatalogue.h"
#include "platform/ClientDataSet.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "normfile_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("norma.xwz"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    NormsCatalogue catalogue;
    catalogue.cdsZav1->setFiltered(false);
    const NormFileMerge merge = MergeNormFile(catalogue, path);
    ClientDataSet &norms = *catalogue.cdsZav1;
    if (merge.status != NormFileMerge::Merged) {
        require(merge.status == NormFileMerge::Failed && !merge.error.isEmpty(), "an empty catalogue had the norm");
        require(norms.RecordCount() == 0 && CountAllRows(*catalogue.cdsZav2) == 0, "a failed merge left rows");
        return 0;
    }
    require(norms.RecordCount() == 1, "not one norm");
    norms.First();
    for (int n = 1; n <= 8; ++n) {
        const qint64 flag = norms.FieldByName(QStringLiteral("t") + QString::number(n)).asInteger();
        require(flag == n || flag == n + 10, "a category flag other than n or n + 10");
    }
    const qint64 key = norms.FieldByName(QStringLiteral("CisloNormy")).asInteger();
    ClientDataSet &defects = *catalogue.cdsZav2;
    const ShowAllRows all(defects);
    for (int i = 0; i < defects.visibleCount(); ++i)
        require(defects.visibleRow(i).integer(QStringLiteral("CisloNormy")) == key, "a defect of another norm");
    return 0;
}
