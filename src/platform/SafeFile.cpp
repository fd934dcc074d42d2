#include "platform/SafeFile.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

qint64 failAfter = -1;
bool failEverySwap = false;
int swapsBeforeFailure = -1; // of the one swap that fails; -1: none
bool refuseCreate = false;

QString nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool syncPath(const QString &path, int flags)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

namespace WriteFaults {

void failAfterBytes(qint64 bytes)
{
    failAfter = bytes;
}

void failReplace()
{
    failEverySwap = true;
}

void failReplaceAfter(int swaps)
{
    swapsBeforeFailure = std::max(swaps, 0);
}

void refuseNewFiles()
{
    refuseCreate = true;
}

void clear()
{
    failAfter = -1;
    failEverySwap = false;
    swapsBeforeFailure = -1;
    refuseCreate = false;
}

bool shouldRefuseNewFile()
{
    return refuseCreate;
}

bool shouldFailWrite(qint64 bytesWrittenSoFar)
{
    return failAfter >= 0 && bytesWrittenSoFar >= failAfter;
}

bool shouldFailReplace()
{
    if (failEverySwap)
        return true;
    if (swapsBeforeFailure < 0)
        return false;
    return swapsBeforeFailure-- == 0;
}

} // namespace WriteFaults

QString TemporaryPathFor(const QString &targetPath)
{
    static QAtomicInteger<quint64> counter;
    return targetPath + u".tmp-"_s + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(counter.fetchAndAddRelaxed(1));
}

int RemoveStaleTemporaries(const QString &folder)
{
    static const QRegularExpression pattern(u"^.+\\.tmp-(\\d{1,10})-\\d{1,20}$"_s);
    int removed = 0;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile())
            continue;
        const QRegularExpressionMatch match = pattern.match(info.fileName());
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        const bool running = ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max()
            && pid != QCoreApplication::applicationPid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!running && QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

bool SyncFile(const QString &path)
{
    return syncPath(path, O_RDONLY);
}

bool ReplaceFile(const QString &temporaryPath, const QString &targetPath, QString *error)
{
    if (WriteFaults::shouldFailReplace()
        || std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        if (error)
            *error = u"Soubor %1 se nepodařilo přepsat novou verzí."_s.arg(nativeName(targetPath));
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring the old name back.
    syncPath(QFileInfo(targetPath).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

namespace {

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A second name for an old file while the new versions are swapped in. It is no temporary of an
// unfinished save, which a start removes: should it not be put back, it is the only copy of the
// old version.
QString keptNameFor(const QString &target)
{
    static QAtomicInteger<quint64> counter;
    return target + u".old-"_s + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(counter.fetchAndAddRelaxed(1));
}

} // namespace

bool ReplaceFilesTogether(const QList<StagedFile> &files, QString *error, bool *putBack)
{
    struct Swap
    {
        const StagedFile *file;
        QString kept; // the old version's second name, empty where there was no old file
    };
    std::vector<Swap> swapped;
    const auto removeTemporaries = [&] {
        for (const StagedFile &file : files)
            QFile::remove(file.temporary);
    };

    for (const StagedFile &file : files) {
        const bool hadOld = QFileInfo::exists(file.target);
        QString kept;
        if (hadOld) {
            kept = keptNameFor(file.target);
            // A hard link keeps the old version without copying it.
            if (::link(QFile::encodeName(file.target).constData(), QFile::encodeName(kept).constData()) != 0
                && !QFile::copy(file.target, kept))
                kept.clear();
        }
        QString failure = u"Soubor %1 se nepodařilo přepsat novou verzí."_s.arg(nativeName(file.target));
        if ((!hadOld || !kept.isEmpty()) && ReplaceFile(file.temporary, file.target, &failure)) {
            swapped.push_back({ &file, kept });
            continue;
        }
        if (!kept.isEmpty())
            QFile::remove(kept);

        // Back to the old versions, the last swapped first.
        QStringList stranded;
        for (auto it = swapped.rbegin(); it != swapped.rend(); ++it) {
            if (it->kept.isEmpty())
                QFile::remove(it->file->target);
            else if (!renameFile(it->kept, it->file->target))
                stranded << u"%1 (předchozí verze zůstala v souboru %2)"_s.arg(
                    nativeName(it->file->target), nativeName(it->kept));
        }
        removeTemporaries();
        if (putBack)
            *putBack = stranded.isEmpty();
        if (error) {
            *error = failure;
            if (!stranded.isEmpty())
                *error += u" Předchozí verzi souborů %1 se nepodařilo vrátit."_s.arg(stranded.join(u", "_s));
        }
        return false;
    }
    for (const Swap &swap : swapped)
        if (!swap.kept.isEmpty())
            QFile::remove(swap.kept);
    return true;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &tempPath) {
        if (!tempPath.isEmpty())
            QFile::remove(tempPath);
        if (error)
            *error = u"Soubor %1 se nepodařilo uložit (plný disk nebo chybějící oprávnění)."_s.arg(nativeName(path));
        return false;
    };

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail({});
    const QString tempPath = TemporaryPathFor(path);
    QFile file(tempPath);
    if (WriteFaults::shouldRefuseNewFile() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail({});

    constexpr qint64 chunk = 1 << 16;
    for (qint64 written = 0; written < bytes.size();) {
        if (WriteFaults::shouldFailWrite(written))
            return fail(tempPath);
        const qint64 n = file.write(bytes.constData() + written, std::min(chunk, bytes.size() - written));
        if (n <= 0)
            return fail(tempPath);
        written += n;
    }
    if (WriteFaults::shouldFailWrite(bytes.size()) && bytes.isEmpty())
        return fail(tempPath);
    if (!file.flush())
        return fail(tempPath);
    file.close();
    if (!SyncFile(tempPath))
        return fail(tempPath);
    if (!ReplaceFile(tempPath, path, error)) {
        QFile::remove(tempPath);
        return false;
    }
    return true;
}
