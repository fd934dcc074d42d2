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

// Swaps the new versions in as one, all or nothing also when the program is killed at any moment
// of it: the old files first get a second name (a hard link), then a commit record beside the
// first target names the generation and every file, and only then are the new versions renamed
// over the old ones. A save cut short before the record was in place leaves the old files; one
// cut short after it is finished at the next start or load (RecoverFilesTogether). When a swap
// fails, the old versions are put back, so the targets are all old or all new. The temporaries
// and second names are removed either way. Each temporary must be a name of TemporaryPathFor
// for its target. On failure *error names the file that could not be replaced and, should the
// old versions not be back yet, says when they will be; *putBack tells whether every old
// version is back in place.
bool ReplaceFilesTogether(const QList<StagedFile> &files, QString *error = nullptr, bool *putBack = nullptr);

// The commit record of a save of files together whose first file is the target: target +
// ".commit". It exists only while such a save runs or after one was cut short.
QString CommitRecordFor(const QString &firstTarget);

// Before files that are saved together are read: finishes a save of them cut short by a kill
// (forward to the new set when its commit record is there, the old set staying otherwise) and
// removes what such saves left beside them (temporaries, second names of old versions) when the
// process that made them no longer runs. Returns false, with a Czech message naming the file,
// when a commit record cannot be read or does not belong to these files, or when the set could
// not be finished; the files are then left as they are.
bool RecoverFilesTogether(const QStringList &targets, QString *error = nullptr);

// A temporary name beside the target, unique within the run: target + ".tmp-" + process id + "-" +
// a counter.
QString TemporaryPathFor(const QString &targetPath);

// Finishes, in the folder and its subfolders, the saves that a copy of the program killed half way
// left unfinished: every save of files together whose commit record is there is completed (as
// RecoverFilesTogether does), then the temporary files and second names of old versions whose
// process no longer runs are removed. Meant for the start, before this run writes anything, so a
// file with this process's id is an old one too. Symbolic links are neither followed nor removed;
// a commit record that names a file outside the folder is not acted upon. Returns the number of
// leftover files removed.
int FinishInterruptedSaves(const QString &folder);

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
