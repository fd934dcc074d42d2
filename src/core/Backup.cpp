/*
 * Packs the program folder, and a data folder that lies elsewhere, into one zip archive that gets
 * its final name only after a check. CreateBackupArchive walks the trees with addTree and notes
 * the name and size of each entry, then closes and syncs the temporary file, compares its listing
 * with the notes and renames it. The flag ok runs through all steps, and once it is false no later
 * step sets it back. The secretFiles hook is not read here: the caller passes the files to leave
 * out.
 */
#include "core/Backup.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "platform/DateTime.h"
#include "platform/FileNames.h"
#include "platform/SafeFile.h"
#include "platform/ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace BackupHooks {
std::function<QStringList()> secretFiles;
} // namespace BackupHooks

namespace {

// The absolute path with symbolic links resolved (of its folder, when the file does not exist
// yet), so that paths compare.
QString comparable(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A file not yet written has no canonical path, so its folder is resolved instead. If the
    // folder is missing too, the cleaned absolute path has to do.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps siblings apart: "/x/Data2/a" is not inside "/x/Data". The folder
    // itself does not count as inside either, so equality needs its own test.
    return path.startsWith(folder + u'/');
}

// Returns false so that a caller can set the message and the failure in one statement. A null
// error just drops the message.
bool setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString DefaultBackupFolder()
{
    // "/opt/x/" has to become "/opt/x" first, to give "/opt/xZal". With the slash left on, the
    // result would be a folder inside the program folder.
    QString folder = QDir::cleanPath(Globals.ProgramDir);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u"Zal"_s;
}

QString BackupArchivePath(const QString &folder, const QDateTime &moment)
{
    QString base = folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    // In this pattern mm is the month and nn the minute, so two backups into one folder within the
    // same minute get the same name.
    return base + u"/xwt-"_s + FormatDateTime(u"yyyy-mm-dd-hh-nn"_s, moment) + u".zip"_s;
}

bool CreateBackupArchive(const QString &programFolder, const QString &dataFolder, const QString &archivePath,
    const QStringList &leftOut, const std::function<void(int current, int total)> &progress, QString *error)
{
    const QString root = comparable(programFolder);
    if (!QFileInfo(root).isDir())
        return setError(error, u"Složka %1 neexistuje."_s.arg(QDir::toNativeSeparators(programFolder)));
    const QString target = comparable(archivePath);
    const QString targetFolder = QFileInfo(target).absolutePath();
    // An older archive of the same name inside the tree would otherwise be packed into the new
    // one.
    QStringList skippedFiles { target };
    for (const QString &file : leftOut)
        skippedFiles << comparable(file);

    const QString temporary = TemporaryPathFor(target);
    ZipWriter zip;
    bool ok = zip.open(temporary, error);
    zip.setCompressionLevel(1);
    zip.setEntryProgress(progress);

    // Expected sizes by entry name, for the check of the written archive.
    QHash<QString, qint64> added;
    const auto addTree = [&](const QString &folder, const QString &prefix) {
        // An archive inside the folder would otherwise take in its own folder, and with it every
        // older backup.
        const bool skipTargetFolder = isInside(targetFolder, folder);
        if (!prefix.isEmpty()) {
            // The call gets the folder name without its slash, while the table keeps folders with
            // it, the form in which they are later looked up from the archive's listing.
            ok = ok && zip.addFolder(prefix.chopped(1), error);
            added.insert(prefix, 0);
        }
        // Qt lists no name that is not UTF-8: such a file would be missing from the archive unseen.
        const auto reachable = [&](const QString &dir) {
            const QStringList unreachable = UnreachableFileNames(dir);
            if (!unreachable.isEmpty())
                ok = setError(error,
                    u"Soubor „%1“ ve složce %2 nelze zálohovat: jeho název není zapsán v kódování UTF-8. Přejmenujte "
                    u"jej a zálohování opakujte."_s.arg(unreachable.first(), QDir::toNativeSeparators(dir)));
            return ok;
        };
        reachable(folder);
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
            QDirIterator::Subdirectories);
        while (ok && it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            // Skipping a folder does not stop the iterator from descending into it, so paths below
            // the target folder have to be tested too.
            if (info.isSymLink() || (skipTargetFolder && (path == targetFolder || isInside(path, targetFolder)))
                || skippedFiles.contains(path))
                continue;
            if (info.isDir() && !reachable(path))
                break;
            // With folder "/opt/x" (6 characters), "/opt/x/Data/akce.xw" is cut from position 7 to
            // "Data/akce.xw".
            const QString name = prefix + path.mid(folder.size() + 1);
            const QString entry = info.isDir() ? name + u'/' : name;
            if (added.contains(entry) || !(info.isDir() || info.isFile()))
                continue;
            ok = info.isDir() ? zip.addFolder(name, error) : zip.addFile(path, name, error);
            added.insert(entry, info.isDir() ? 0 : info.size());
        }
    };
    addTree(root, {});
    // Data kept outside the program folder go into the archive as its folder "Data", where a
    // program folder of its own keeps them.
    const QString data = dataFolder.isEmpty() ? QString() : comparable(dataFolder);
    if (!data.isEmpty() && data != root && !isInside(data, root) && QFileInfo(data).isDir())
        addTree(data, DataLayout::DataFolder + u'/');

    // The sync comes before the rename, so that the final name does not appear while the contents
    // are still unwritten.
    if (ok && !(zip.close() && SyncFile(temporary)))
        ok = setError(error,
            u"Archiv %1 se nepodařilo zapsat (plný disk nebo chybějící oprávnění)."_s.arg(
                QDir::toNativeSeparators(archivePath)));

    if (ok) {
        QList<ZipEntryInfo> entries;
        // The count shows a missing entry, the loop below a wrong name or size.
        ok = ListZipArchive(temporary, entries) && entries.size() == added.size();
        for (qsizetype i = 0; ok && i < entries.size(); ++i) {
            const auto found = added.constFind(entries.at(i).name);
            ok = found != added.cend() && found.value() == entries.at(i).size;
        }
        if (!ok)
            setError(error,
                u"Archiv %1 se po zapsání nepodařilo zkontrolovat."_s.arg(QDir::toNativeSeparators(archivePath)));
    }
    // An earlier failure never gets as far as ReplaceFile, so an older archive under the final
    // name then stays as it was.
    ok = ok && ReplaceFile(temporary, archivePath, error);
    if (!ok) {
        zip.discard();
        QFile::remove(temporary);
    }
    return ok;
}
