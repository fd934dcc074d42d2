#pragma once

#include <QByteArray>
#include <QString>

// Files that hold the user's data are never written in place: the bytes go to a temporary file
// beside the target, are flushed to the disk and then renamed over the old file, so a crash or a
// full disk leaves the old file whole.

// Writes the bytes atomically, creating missing folders. On failure returns false, leaves the old
// file as it was and puts a Czech message naming the file into *error.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Flushes a finished file to the disk (fsync). Returns false when the system refuses.
bool SyncFile(const QString &path);

// Renames a finished temporary file over the target and syncs the folder. Returns false and
// leaves both files in place when the rename fails.
bool ReplaceFile(const QString &temporaryPath, const QString &targetPath, QString *error = nullptr);

// One file of a save that writes several files which belong together: its new version, finished
// and synced under a temporary name, and the file it replaces.
struct StagedFile
{
    QString temporary;
    QString target;
};

// Swaps the new versions in as one: each old file keeps a second name until every swap has
// succeeded. When a swap fails, the files swapped before it are put back, so the targets are all
// old or all new. The temporaries are removed either way. On failure *error names the file that
// could not be replaced and, should an old version not be put back, the file that now holds it;
// *putBack tells whether every old version is back in place.
bool ReplaceFilesTogether(const QList<StagedFile> &files, QString *error = nullptr, bool *putBack = nullptr);

// A temporary name beside the target, unique within the run: target + ".tmp-" + process id + "-" +
// a counter.
QString TemporaryPathFor(const QString &targetPath);

// Removes, in the folder and its subfolders, the temporary files of saves that never finished
// (a copy of the program killed half way): regular files named as TemporaryPathFor names them
// whose process no longer runs. Meant for the start, before this run writes anything, so a
// temporary with this process's id is an old one too. Symbolic links are neither followed nor
// removed. Returns the number of files removed.
int RemoveStaleTemporaries(const QString &folder);

// Test hook: makes writes fail as a full disk or a read-only folder would. Writers ask
// shouldRefuseNewFile() before they create their temporary file, shouldFailWrite() before each
// chunk they write, and ReplaceFile asks shouldFailReplace() before each swap.
namespace WriteFaults {
// The next writes fail after this many bytes of the current file were written (0: at once).
void failAfterBytes(qint64 bytes);
// Every swap of a finished file over the old one fails.
void failReplace();
// This many swaps succeed, the next one fails and the ones after it succeed again: one failure
// half way through a save of several files.
void failReplaceAfter(int swaps);
// No new file can be created, as in a folder the user may only read.
void refuseNewFiles();
void clear();
bool shouldRefuseNewFile();
bool shouldFailWrite(qint64 bytesWrittenSoFar);
// Counts the swap it is asked about.
bool shouldFailReplace();
} // namespace WriteFaults
