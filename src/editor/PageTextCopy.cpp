/*
 * Moves page text between jobs in two steps. The plan picks new table numbers and rewrites the
 * placeholder lines in memory, and the copy then writes the table files the plan lists. Running
 * out of numbers therefore shows before any file is written. The copy takes the target paths as
 * planned and tests only its sources, so it belongs right after the plan.
 */
#include "editor/PageTextCopy.h"
#include "platform/FileLimits.h"

#include "core/PageTextFiles.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxTables = 99;

} // namespace

QString RenumberTablePlaceholder(const QString &line, int tableNumber)
{
    const QString code = u"[kód "_s;
    const qsizetype at = line.indexOf(code);
    // Both digits must be present after the marker, because exactly two characters are replaced:
    // "[kód 07" with 12 becomes "[kód 12".
    if (at < 0 || at + code.size() + 2 > line.size())
        return line;
    QString renumbered = line;
    renumbered.replace(at + code.size(), 2, u"%1"_s.arg(tableNumber, 2, 10, QChar(u'0')));
    return renumbered;
}

std::optional<PageTextCopy> PlanPageTextCopy(const QStringList &sourceLines, const QString &sourceTextFile,
    const QStringList &targetLines, const QString &targetTextFile)
{
    QSet<int> used;
    for (const QString &line : targetLines)
        used.insert(TablePlaceholderNumber(line));
    int next = 1;
    // `next` only moves forward, so a number handed out is not offered again; 0 means none is
    // left.
    const auto freeNumber = [&]() -> int {
        for (; next <= MaxTables; ++next)
            if (!used.contains(next) && !QFileInfo::exists(PageTableFile(targetTextFile, next)))
                return next++;
        return 0;
    };

    PageTextCopy copy;
    QHash<int, int> renumbered; // table of the other job -> its number in the page
    for (const QString &line : sourceLines) {
        const int number = TablePlaceholderNumber(line);
        if (number == 0) {
            copy.lines << line;
            continue;
        }
        // With 1 and 2 taken in the page, source placeholders 2, 5, 2 become 3, 4, 3, and two
        // files are listed.
        if (!renumbered.contains(number)) {
            const int target = freeNumber();
            if (target == 0)
                return std::nullopt;
            renumbered.insert(number, target);
            copy.tables.append({ PageTableFile(sourceTextFile, number), PageTableFile(targetTextFile, target) });
        }
        copy.lines << RenumberTablePlaceholder(line, renumbered.value(number));
    }
    return copy;
}

bool CopyPageTables(const PageTextCopy &copy, QString *error)
{
    QStringList written;
    for (const auto &[from, to] : copy.tables) {
        if (!QFileInfo::exists(from))
            continue;
        QByteArray bytes;
        QString failure;
        if (!ReadFileWithin(from, FileLimits::TextFile, &bytes, &failure)) {
            failure = u"Tabulku nelze přečíst. "_s + failure;
        } else if (!WriteFileAtomically(to, bytes, &failure)) {
            if (failure.isEmpty())
                failure = u"Tabulku %1 nelze zapsat."_s.arg(QDir::toNativeSeparators(to));
        } else {
            written << to;
            continue;
        }
        // The table that failed is not in `written`, so just the files this call finished are
        // removed.
        for (const QString &file : written)
            QFile::remove(file);
        if (error)
            *error = failure;
        return false;
    }
    return true;
}
