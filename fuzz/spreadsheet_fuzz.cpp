// Feeds random bytes, as a spreadsheet file the user picked could hold them, through the
// spreadsheet reader, and checks what every caller relies on: a file is either refused with a
// message naming it and nothing read, or read within the bounds of a sheet, with a selection that
// is either none or a range of rows.

#include "platform/SpreadsheetReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "spreadsheet_fuzz: %s\n", what);
        std::abort();
    }
}

// The readers take a file: one per process, written anew for every input.
const QString &inputPath()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/spreadsheet_fuzz_%1.input").arg(getpid());
    return path;
}

// Old workbooks are read in a child process, which may die on a damaged file: that is the
// reader's business and shows as a refused file in the parent. The child must not report its
// death as a finding of the fuzzer, so it drops the fuzzer's crash handlers.
void forgetCrashHandlers()
{
    __sanitizer_set_death_callback(nullptr);
    for (const int sig : { SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE })
        std::signal(sig, SIG_DFL);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    pthread_atfork(nullptr, nullptr, forgetCrashHandlers);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(inputPath());
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file cannot be written");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    SpreadsheetContent content;
    QString error;
    if (!ReadSpreadsheetFile(inputPath(), &content, &error)) {
        require(error.contains(QFileInfo(inputPath()).fileName()), "refused without naming the file");
        require(content.rows.empty() && content.firstSelectedRow == 0 && content.lastSelectedRow == 0,
            "content of a refused file");
        return 0;
    }
    require(content.rowCount() <= MaxSpreadsheetRows, "more rows than a sheet holds");
    for (const QStringList &row : content.rows) {
        require(row.size() <= MaxSpreadsheetColumns, "more columns than a sheet holds");
        for (const QString &cell : row)
            require(cell.size() <= MaxSpreadsheetCellLength, "a cell longer than a sheet holds");
    }
    const bool noSelection = content.firstSelectedRow == 0 && content.lastSelectedRow == 0;
    require(noSelection
            || (content.firstSelectedRow >= 1 && content.firstSelectedRow <= content.lastSelectedRow
                && content.lastSelectedRow <= MaxSpreadsheetRows),
        "a selection that is no range of rows");
    return 0;
}
