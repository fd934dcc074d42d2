#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <limits>

// Operations on all files of one job at once, and the small file helpers that go with them.
//
// A data root (DataDir, or a transfer folder) holds type folders. The files of job N of a type are
// the files, in every direct subfolder of the type folder, named two characters + N as six digits
// + "." + anything (3-Rozv1/3-000123.xw1), plus the attachments folder P-Priloh/P-000123/.
//
// Deletions are guarded: files are deleted only in folders that lie, after resolving symbolic
// links, inside DataDir, inside a folder named "xwt-exp" (any letter case) or inside a folder
// registered with AllowDeletionsIn. Symbolic links are never followed: a link is deleted as a
// link, and a linked folder is neither descended into nor removed.
//
// Copies write each target through a temporary file that is renamed over the final name, so a
// failed copy never leaves a half file under that name; files copied before a failure stay.

// What CopyJobFiles copies. The fields are named so that the old and the new number cannot be
// swapped unnoticed at a call site.
struct JobFilesCopy
{
    QString sourceRoot;       // data root the files are taken from
    QString targetRoot;       // data root they are copied to (may be the same)
    QString typeLetter;       // job type letter, "E", "s", ...
    bool copyDefects = false; // false: the defects folders ("6-Zavady", ...) are skipped
    int oldNumber = -1;       // the job whose files are copied
    int newNumber = -1;       // the number the copies carry
};

// Copies every file of the old number into the same folders under the target root, renamed to
// the new number, and the attachments folder. Existing target files are overwritten. Stops at
// the first file that cannot be read or written, or reached by its name (UnreachableEntryIn):
// returns false with a Czech message naming it.
bool CopyJobFiles(const JobFilesCopy &copy, QString *error = nullptr);

// A job number as the file operations take it: -1 (no files) for a number outside int, so that
// a damaged row never reaches the files of another number.
inline int JobFileNumber(qint64 cisloAkce)
{
    return cisloAkce >= 0 && cisloAkce <= std::numeric_limits<int>::max() ? int(cisloAkce) : -1;
}

// The highest job number that files under the data root carry (the job files of every type
// folder and the attachments folders), 0 when there are none. A new job must get a higher one,
// or it would take over the files of a job the job table no longer knows.
int HighestJobNumberOnDisk(const QString &root);

// Deletes every file of the number, its attachments folder, the chapter folders and the type
// folder left empty, and the number's files directly in the root (the transfer file of a
// transfer folder), then the root when it is left empty. Guarded; files that cannot be deleted
// stay.
void DeleteJobFiles(const QString &root, const QString &typeLetter, int number);

// Deletes the entries of the folder that match the mask and are not folders. The mask knows "*"
// (any run of characters) and "?" (exactly one), compares without regard to letter case, and
// "*.*" stands for every file, with or without an extension. Guarded.
void DeleteFilesGuarded(const QString &folder, const QString &mask);

// The names of the regular files of the folder that match the mask (as DeleteFilesGuarded reads
// it), in name order; folders and symbolic links are left out.
QStringList RegularFilesIn(const QString &folder, const QString &mask);

// A Czech message naming the first entry of the folder that matches the mask but cannot be
// reached by its name, one whose bytes are no UTF-8 (UnreachableFileNames). Empty when every
// entry can be reached.
QString UnreachableEntryIn(const QString &folder, const QString &mask);

// Removes the folder when it holds nothing. Guarded; DataDir itself is never removed. Returns
// true when the folder was removed.
bool RemoveEmptyFolder(const QString &folder);

// Lets the guarded operations delete inside this folder (a transfer folder the user chose) for
// the rest of the run.
void AllowDeletionsIn(const QString &folder);
// Forgets the folders given to AllowDeletionsIn (a fresh run, or a test).
void ClearAllowedDeletionFolders();

// Creates the target folder and copies every regular file of the source folder into it under the
// same name; subfolders and symbolic links are left out. A missing source folder copies nothing;
// an entry that cannot be reached by its name (UnreachableEntryIn) is a failure.
bool CopyFolderFiles(const QString &sourceFolder, const QString &targetFolder, QString *error = nullptr);

// Copies the file byte for byte in blocks of 50,000 bytes, replacing the target.
bool CopyFileInBlocks(const QString &sourceFile, const QString &targetFile, QString *error = nullptr);

// As CopyFileInBlocks with blocks of 100,000 bytes; within the first block the first byte run
// 00 "P [W]" 00 becomes 00 "P WWW" 00, so the older program's field name reads as a plain one.
bool CopyFilePatchingMarker(const QString &sourceFile, const QString &targetFile, QString *error = nullptr);

// The last-write time (local, as a day number) of the file, or of the first file in name order
// that matches a mask in the last path element; 0 when nothing matches.
double FileWriteTime(const QString &pathOrMask);

// The size in bytes of the file, or of the first file that matches the mask; -1 when none.
qint64 FileLength(const QString &pathOrMask);

// The size in bytes of the file at exactly this path (no mask); -1 when it cannot be read.
qint64 FileLength64(const QString &path);

// The computer's name as the job transfer records it; empty when unknown.
QString ComputerNameText();

// The login name of the user, as the job transfer records it; empty when unknown.
QString WindowsUserName();
