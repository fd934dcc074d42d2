#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The backup of the whole program folder, data included, into one zip archive.

namespace BackupHooks {
// Files that never go into a backup: the secrets of the web exchange. Filled at start by the
// windows that keep them; empty means none.
extern std::function<QStringList()> secretFiles;
} // namespace BackupHooks

// The folder a backup goes to when none was chosen: the program folder's path + "Zal", a folder
// beside the program folder.
QString DefaultBackupFolder();

// folder + "/xwt-" + the moment as "yyyy-mm-dd-hh-nn" + ".zip".
QString BackupArchivePath(const QString &folder, const QDateTime &moment);

// Packs every file and folder under `programFolder` into the archive, with paths relative to it,
// folders as entries and fast compression; a data folder outside the program folder goes in as
// "Data/". Left out: the folder the archive goes to when it lies inside a packed folder, the
// files of `leftOut`, and symbolic links (never followed). Files are read while the archive is
// written, in blocks. The archive is written under a temporary name, checked (it opens and lists
// every entry added, with its size) and only then renamed to its name, replacing an older file;
// on any failure nothing is left and `error` says why. `progress` gets (entries written, all
// entries) as the work goes on.
bool CreateBackupArchive(const QString &programFolder, const QString &dataFolder, const QString &archivePath,
    const QStringList &leftOut, const std::function<void(int current, int total)> &progress, QString *error = nullptr);
