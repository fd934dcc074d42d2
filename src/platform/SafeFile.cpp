#include "platform/SafeFile.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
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

// ---- Files saved together ------------------------------------------------------------------------
//
// A save of files together goes through these states, each reached by one atomic step:
//  1. new versions under temporary names, old versions with a second name ("kept"), no record:
//     the targets are untouched, so a kill leaves the old set and the leftovers go;
//  2. the commit record (state "forward") renamed into place: from here on the save is finished
//     whatever happens; a kill is completed at the next start or load by renaming the remaining
//     temporaries over their targets (a temporary that is gone has been renamed already);
//  3. the record removed: the new set is whole, the kept names are leftovers.
// A swap that fails in state 2 turns the record to "back" before the old versions are renamed
// back, so that a kill during the way back is completed backwards too.

const QByteArray RecordHeader = "xw-tessora-commit 1";
const QString RecordSuffix = u".commit"_s;
constexpr qint64 LargestRecord = 1 << 20;

// What a save of files together or the commit record leaves beside a target: the temporary of
// a new version (also one of SQLite's temporaries of it), the second name of an old version, the
// temporary of the record. Group 2 is the process id.
const QRegularExpression &leftoverSuffix()
{
    static const QRegularExpression pattern(
        u"^(commit\\.)?(?:tmp|old)-(\\d{1,10})-\\d{1,20}(?:\\.tmp-\\d{1,10}-\\d{1,20})?$"_s);
    return pattern;
}

bool isSuffix(const QString &suffix, QStringView kind)
{
    static const QRegularExpression pattern(u"^(tmp|old)-\\d{1,10}-\\d{1,20}$"_s);
    const QRegularExpressionMatch match = pattern.match(suffix);
    return match.hasMatch() && match.capturedView(1) == kind;
}

QByteArray encodedName(const QString &path)
{
    return QFile::encodeName(path);
}

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(encodedName(from).constData(), encodedName(to).constData()) == 0;
}

// Whether a regular file (not a link) is at the path.
bool isPlainFile(const QString &path)
{
    struct stat info = {};
    return ::lstat(encodedName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool pathExists(const QString &path)
{
    struct stat info = {};
    return ::lstat(encodedName(path).constData(), &info) == 0;
}

// Removes a file; one that is not there counts as removed.
bool removeFile(const QString &path)
{
    return ::unlink(encodedName(path).constData()) == 0 || errno == ENOENT;
}

bool syncFolder(const QString &folder)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool processRuns(qint64 pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && pid != QCoreApplication::applicationPid()
        && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A second name for an old file while the new versions are swapped in.
QString keptNameFor(const QString &target)
{
    static QAtomicInteger<quint64> counter;
    return target + u".old-"_s + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(counter.fetchAndAddRelaxed(1));
}

struct RecordEntry
{
    QString target;
    QString temporary;
    QString kept; // empty where there was no old file
};

struct CommitRecord
{
    QString path;
    QString generation;
    bool forward = true;
    std::vector<RecordEntry> entries;

    QStringList folders() const
    {
        QStringList result { QFileInfo(path).absolutePath() };
        for (const RecordEntry &entry : entries)
            result << QFileInfo(entry.target).absolutePath();
        result.removeDuplicates();
        return result;
    }
};

QString suffixOf(const QString &name, const QString &target)
{
    return name.isEmpty() ? u"-"_s : name.mid(target.size() + 1);
}

QByteArray recordBytes(const CommitRecord &record)
{
    const QDir folder = QFileInfo(record.path).absoluteDir();
    QByteArray bytes = RecordHeader + '\n';
    bytes += "generation " + record.generation.toUtf8() + '\n';
    bytes += record.forward ? "state forward\n" : "state back\n";
    for (const RecordEntry &entry : record.entries)
        bytes += "file " + suffixOf(entry.temporary, entry.target).toUtf8() + ' '
            + suffixOf(entry.kept, entry.target).toUtf8() + ' '
            + QUrl::toPercentEncoding(folder.relativeFilePath(entry.target), "/") + '\n';
    bytes += "end\n";
    return bytes;
}

// Reads a record. Every name in it is checked: a target the accept function takes, its new
// version and its kept old one as the save names them beside that target. Nothing else is read.
template<typename Accept> std::optional<CommitRecord> readRecord(const QString &path, Accept accept)
{
    QFile file(path);
    if (!isPlainFile(path) || !file.open(QIODevice::ReadOnly) || file.size() > LargestRecord)
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 5 || lines[0] != RecordHeader || lines[lines.size() - 2] != "end" || !lines.back().isEmpty())
        return std::nullopt;
    CommitRecord record;
    record.path = path;
    if (!lines[1].startsWith("generation ") || (lines[2] != "state forward" && lines[2] != "state back"))
        return std::nullopt;
    record.generation = QString::fromUtf8(lines[1].mid(11));
    record.forward = lines[2] == "state forward";
    const QDir folder = QFileInfo(path).absoluteDir();
    for (qsizetype i = 3; i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() != 4 || parts[0] != "file")
            return std::nullopt;
        RecordEntry entry;
        entry.target
            = QDir::cleanPath(folder.absoluteFilePath(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[3]))));
        const QString temporary = QString::fromUtf8(parts[1]);
        const QString kept = QString::fromUtf8(parts[2]);
        if (!accept(entry.target) || !isSuffix(temporary, u"tmp") || (kept != u"-"_s && !isSuffix(kept, u"old")))
            return std::nullopt;
        entry.temporary = entry.target + u'.' + temporary;
        if (kept != u"-"_s)
            entry.kept = entry.target + u'.' + kept;
        record.entries.push_back(entry);
    }
    if (record.entries.empty())
        return std::nullopt;
    return record;
}

// Writes the record and renames it into place in one step, durably.
bool writeRecord(const CommitRecord &record)
{
    const QByteArray bytes = recordBytes(record);
    const QString temporary = TemporaryPathFor(record.path);
    const QByteArray name = encodedName(temporary);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = !WriteFaults::shouldRefuseNewFile();
    for (qsizetype written = 0; ok && written < bytes.size();) {
        const ssize_t n = WriteFaults::shouldFailWrite(written)
            ? -1
            : ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && renameFile(temporary, record.path) && syncFolder(QFileInfo(record.path).absolutePath());
    if (!ok)
        removeFile(temporary);
    return ok;
}

void syncFolders(const CommitRecord &record)
{
    for (const QString &folder : record.folders())
        syncFolder(folder);
}

// The record's work done: the record goes first, then the kept old versions, which are no
// longer needed by anything.
void closeRecord(const CommitRecord &record)
{
    syncFolders(record);
    removeFile(record.path);
    syncFolder(QFileInfo(record.path).absolutePath());
    for (const RecordEntry &entry : record.entries) {
        if (!entry.kept.isEmpty())
            removeFile(entry.kept);
        removeFile(entry.temporary);
    }
}

// Completes a record from wherever its save stopped; each step can be done again after a kill.
// Returns the target that could not be put in place, or nothing when the set is whole.
std::optional<QString> completeRecord(const CommitRecord &record)
{
    for (const RecordEntry &entry : record.entries) {
        if (record.forward) {
            // A temporary that is gone was renamed over its target already.
            if (isPlainFile(entry.temporary) && !renameFile(entry.temporary, entry.target))
                return entry.target;
        } else if (!entry.kept.isEmpty()) {
            // A kept name that is gone was renamed back already. Renaming it over a target that is
            // still the same file does nothing, and it is removed below.
            if (isPlainFile(entry.kept) && !renameFile(entry.kept, entry.target))
                return entry.target;
        } else if (!removeFile(entry.target)) {
            // The file was new with this save.
            return entry.target;
        }
    }
    closeRecord(record);
    return std::nullopt;
}

QString cannotReplace(const QString &target)
{
    return u"Soubor %1 se nepodařilo přepsat novou verzí."_s.arg(nativeName(target));
}

// Removes the leftovers of saves beside the target whose process no longer runs.
int removeLeftoversOf(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + u'.';
    int removed = 0;
    const QDir folder = info.absoluteDir();
    for (const QString &name : folder.entryList({ prefix + u'*' }, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue; // the filter does not take case into account
        const QRegularExpressionMatch match = leftoverSuffix().match(name.mid(prefix.size()));
        const QString path = folder.filePath(name);
        if (match.hasMatch() && !processRuns(match.captured(2).toLongLong()) && isPlainFile(path) && removeFile(path))
            ++removed;
    }
    return removed;
}

bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(QDir::cleanPath(folder) + u'/');
}

} // namespace

QString CommitRecordFor(const QString &firstTarget)
{
    return firstTarget + RecordSuffix;
}

bool ReplaceFilesTogether(const QList<StagedFile> &files, QString *error, bool *putBack)
{
    const auto fail = [&](const QString &message, bool back) {
        if (putBack)
            *putBack = back;
        if (error)
            *error = message;
        return false;
    };
    if (files.isEmpty())
        return true;

    CommitRecord record;
    record.path = CommitRecordFor(files.front().target);
    record.generation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto dropStaged = [&] {
        for (const RecordEntry &entry : record.entries)
            if (!entry.kept.isEmpty())
                removeFile(entry.kept);
        for (const StagedFile &file : files)
            removeFile(file.temporary);
    };
    // The old versions get a second name; the targets stay untouched until the record is in place.
    for (const StagedFile &file : files) {
        RecordEntry entry { QDir::cleanPath(QFileInfo(file.target).absoluteFilePath()), file.temporary, {} };
        const QString suffix
            = file.temporary.startsWith(file.target + u'.') ? file.temporary.mid(file.target.size() + 1) : QString();
        if (!isSuffix(suffix, u"tmp")) {
            dropStaged();
            return fail(cannotReplace(file.target), true);
        }
        entry.temporary = entry.target + u'.' + suffix;
        if (pathExists(entry.target)) {
            entry.kept = keptNameFor(entry.target);
            // A hard link keeps the old version without copying it.
            const bool kept = ::link(encodedName(entry.target).constData(), encodedName(entry.kept).constData()) == 0
                || (QFile::copy(entry.target, entry.kept) && SyncFile(entry.kept));
            if (!kept) {
                removeFile(entry.kept);
                entry.kept.clear();
                record.entries.push_back(entry);
                dropStaged();
                return fail(cannotReplace(file.target), true);
            }
        }
        record.entries.push_back(entry);
    }
    bool durable = true;
    for (const QString &folder : record.folders())
        durable = syncFolder(folder) && durable;
    if (!durable || !writeRecord(record)) {
        dropStaged();
        return fail(u"Soubory %1 se nepodařilo uložit (plný disk nebo chybějící oprávnění)."_s.arg(
                        nativeName(files.front().target)),
            true);
    }

    // Committed: from here on a kill is finished forward at the next start.
    for (const RecordEntry &entry : record.entries) {
        if (!WriteFaults::shouldFailReplace() && renameFile(entry.temporary, entry.target))
            continue;
        const QString failure = cannotReplace(entry.target);
        record.forward = false;
        if (!writeRecord(record))
            return fail(failure + u" Uložení souborů se dokončí při příštím spuštění programu."_s, false);
        if (const auto stranded = completeRecord(record))
            return fail(failure
                    + u" Předchozí verzi souboru %1 se nepodařilo vrátit, program ji vrátí při příštím spuštění."_s.arg(
                        nativeName(*stranded)),
                false);
        return fail(failure, true);
    }
    closeRecord(record);
    if (putBack)
        *putBack = true;
    return true;
}

bool RecoverFilesTogether(const QStringList &targets, QString *error)
{
    QStringList cleanTargets;
    for (const QString &target : targets)
        cleanTargets << QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    for (const QString &target : std::as_const(cleanTargets)) {
        const QString path = CommitRecordFor(target);
        if (!pathExists(path))
            continue;
        const auto record = readRecord(path, [&](const QString &named) { return cleanTargets.contains(named); });
        if (!record) {
            if (error)
                *error = u"Záznam o ukládání %1 je poškozený nebo k souborům nepatří, soubory proto zůstaly, jak "
                         u"byly."_s.arg(nativeName(path));
            return false;
        }
        if (const auto stranded = completeRecord(*record)) {
            if (error)
                *error = u"Přerušené ukládání souborů se nepodařilo dokončit: soubor %1 nelze přepsat."_s.arg(
                    nativeName(*stranded));
            return false;
        }
    }
    for (const QString &target : std::as_const(cleanTargets))
        removeLeftoversOf(target);
    return true;
}

int FinishInterruptedSaves(const QString &folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // Files that an unfinished record still needs stay.
    QSet<QString> needed;
    QStringList records;
    {
        QDirIterator it(
            root, { u"*"_s + RecordSuffix }, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            records << it.next();
    }
    for (const QString &path : std::as_const(records)) {
        // A target counts only in a real folder of the data store, reached without a link.
        const auto accept = [&](const QString &target) {
            const QString parent = QFileInfo(target).absolutePath();
            return !canonicalRoot.isEmpty() && (parent == root || isInside(parent, root))
                && QFileInfo(parent).canonicalFilePath() == canonicalRoot + parent.mid(root.size());
        };
        const auto record = readRecord(path, accept);
        if (record && !completeRecord(*record))
            continue;
        needed.insert(path);
        if (record)
            for (const RecordEntry &entry : record->entries)
                needed << entry.temporary << entry.kept;
    }

    static const QRegularExpression leftover(u"^.+\\.(?:tmp|old)-(\\d{1,10})-\\d{1,20}$"_s);
    int removed = 0;
    QDirIterator it(
        root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile() || needed.contains(info.filePath()))
            continue;
        const QRegularExpressionMatch match = leftover.match(info.fileName());
        if (match.hasMatch() && !processRuns(match.captured(1).toLongLong()) && QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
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
