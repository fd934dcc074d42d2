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

// A temporary name beside the target, unique within the run: target + ".tmp-" + process id + "-" +
// a counter.
QString TemporaryPathFor(const QString &targetPath);

// Removes, in the folder and its subfolders, the temporary files of saves that never finished
// (a copy of the program killed half way): regular files named as TemporaryPathFor names them
// whose process no longer runs. Meant for the start, before this run writes anything, so a
// temporary with this process's id is an old one too. Symbolic links are neither followed nor
// removed. Returns the number of files removed.
int RemoveStaleTemporaries(const QString &folder);

// Test hook: makes writes fail as a full disk would. Writers ask shouldFail() before each chunk
// they write and before they swap the new file in.
namespace WriteFaults {
// The next writes fail after this many bytes of the current file were written (0: at once).
void failAfterBytes(qint64 bytes);
// The swap of the finished file over the old one fails.
void failReplace();
void clear();
bool shouldFailWrite(qint64 bytesWrittenSoFar);
bool shouldFailReplace();
} // namespace WriteFaults
