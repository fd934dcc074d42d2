/*
 * Copies, looks up and deletes the files of jobs, which lie in chapter folders below one folder
 * per job type and carry the job's six-digit number in their names. Copying ends in copyFile,
 * which fills a temporary file and gives it the target's name only once it is complete. Deletions
 * asked for by callers pass guardedFolder, which resolves the path and accepts it only in the data
 * folder, a transfer folder or a folder named through AllowDeletionsIn. That list is shared by the
 * whole process, so such a folder has to be registered before the deletion. Copying reports its
 * failures through the optional error text, while a refused deletion of files is silent.
 */
#include "core/JobFiles.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "platform/DateTime.h"
#include "platform/FileNames.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 CopyBlockSize = 50'000;
constexpr qint64 PatchBlockSize = 100'000;
constexpr int LargestJobNumber = 999'999; // job numbers are written with six digits

const QString DefectsFolderMark = u"ZAVADY"_s;
const QString AllFilesMask = u"*.*"_s;

// Absolute paths without a trailing slash. Links in them are resolved at each check, not on
// registration, so a folder may be registered before it exists.
QStringList allowedFolders;

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString withoutSlash(const QString &folder)
{
    // The last character is kept, so the root "/" does not become an empty path.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

bool isJobNumber(int number)
{
    // The masks and the fixed positions used here (number at 2 to 7, "." at 8) hold only for six
    // digits, so larger numbers are refused before a file name is built.
    return number >= 0 && number <= LargestJobNumber;
}

// Every entry of a folder but "." and "..", hidden ones and dangling links included, in name order.
QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

// isDir() follows links, so the second test is what keeps a walk from leaving the tree through a
// linked folder.
bool isRealFolder(const QFileInfo &entry)
{
    return entry.isDir() && !entry.isSymbolicLink();
}

bool isRegularFile(const QFileInfo &entry)
{
    return entry.isFile() && !entry.isSymbolicLink();
}

// "*" matches any run of characters, "?" exactly one; letter case does not count.
bool matchesWildcard(QStringView name, QStringView mask)
{
    // Matches greedily and, on a mismatch, returns to the last "*" and lets it take one character
    // more. For "aab" against "*ab" the star first takes nothing, "a" matches and the second "a"
    // fails against "b"; the star then takes the first "a", and "ab" matches the rest. Going back
    // to the last star alone is enough, so there is no recursion.
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the mask may match nothing, so "ab" fits "ab*".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool matchesMask(const QString &name, const QString &mask)
{
    // "*.*" stands for every name, also one without a dot such as "README", which the wildcard
    // match would refuse.
    return mask == AllFilesMask || matchesWildcard(name, mask);
}

QString jobFileMask(int number)
{
    return u"??"_s + JobNumberText(number) + u".*"_s;
}

bool hasWildcard(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

// --- deletion guard ---------------------------------------------------------------------------

bool isInsideOrSame(const QString &path, const QString &base)
{
    // The slash added to the base keeps "/x/Data2" from counting as inside "/x/Data".
    return path == base || path.startsWith(withSlash(base));
}

bool isStrictlyInside(const QString &path, const QString &base)
{
    return path != base && path.startsWith(withSlash(base));
}

bool liesInTransferFolder(const QString &canonicalPath)
{
    // Whole path parts are compared, so a folder whose name merely contains the transfer folder's
    // name does not qualify. The folder itself and anything below it do.
    const QStringList parts = canonicalPath.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.compare(DataLayout::TransferFolder, Qt::CaseInsensitive) == 0;
    });
}

bool liesInAllowedFolder(const QString &canonicalPath)
{
    return std::any_of(allowedFolders.cbegin(), allowedFolders.cend(), [&](const QString &folder) {
        // A registered folder that does not exist resolves to an empty path. Without the empty
        // test withSlash would turn that into "/", and every absolute path would count as allowed.
        const QString allowed = QFileInfo(folder).canonicalFilePath();
        return !allowed.isEmpty() && isInsideOrSame(canonicalPath, allowed);
    });
}

enum class GuardedAction { DeleteFiles, RemoveFolder };

// The canonical path of the folder when the action may be carried out there. Paths are compared
// after resolving links and "..", so neither a link nor a name that merely contains "Data" lets
// a deletion reach a folder outside the data store. The data folder itself may lose files, never
// be removed.
std::optional<QString> guardedFolder(const QString &folder, GuardedAction action)
{
    // canonicalFilePath() is empty for a path that does not exist, so a missing folder is refused
    // here like one that lies outside.
    const QString canonical = QFileInfo(withoutSlash(folder.trimmed())).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return std::nullopt;
    const QString data = QFileInfo(withoutSlash(Globals.DataDir)).canonicalFilePath();
    // As with the allowed folders, an unresolved data folder must not be compared: its empty path
    // would become "/" and let everything through.
    if (!data.isEmpty()) {
        const bool inData = action == GuardedAction::RemoveFolder ? isStrictlyInside(canonical, data)
                                                                  : isInsideOrSame(canonical, data);
        if (inData)
            return canonical;
    }
    // Here both actions are judged alike, so an allowed folder may itself be removed, unlike the
    // data folder.
    if (liesInTransferFolder(canonical) || liesInAllowedFolder(canonical))
        return canonical;
    return std::nullopt;
}

// Deletes the non-folder entries of an already guarded folder that the predicate accepts. A link
// to a file is removed as a link; a link to a folder counts as a folder and stays.
template<typename Accept>
void deleteFilesIn(const QString &canonicalFolder, Accept accept)
{
    for (const QFileInfo &entry : entriesOf(canonicalFolder)) {
        if (!entry.isDir() && accept(entry.fileName()))
            QFile::remove(entry.filePath());
    }
}

bool removeGuardedFolder(const QString &folder)
{
    // This has to be asked of the path as given: guardedFolder resolves links, and after it the
    // folder the link points to would be removed instead.
    if (QFileInfo(withoutSlash(folder.trimmed())).isSymbolicLink())
        return false;
    const auto canonical = guardedFolder(folder, GuardedAction::RemoveFolder);
    if (!canonical)
        return false;
    // Hidden entries and dangling links count too, so a folder that only looks empty in a plain
    // listing stays.
    if (!QDir(*canonical).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    return QDir().rmdir(*canonical);
}

void deleteNumberFilesIn(const QString &folder, int number)
{
    const auto canonical = guardedFolder(folder, GuardedAction::DeleteFiles);
    if (!canonical)
        return;
    const QString mask = jobFileMask(number);
    deleteFilesIn(*canonical, [&](const QString &name) { return matchesWildcard(name, mask); });
}

// --- copying ----------------------------------------------------------------------------------

bool ensureFolder(const QString &folder, QString *error)
{
    if (QDir().mkpath(folder))
        return true;
    setError(error, u"Složku %1 se nepodařilo vytvořit."_s.arg(shown(folder)));
    return false;
}

// Reads up to `size` bytes, fewer only at the end of the file. Returns nullopt on a read error.
std::optional<QByteArray> readBlock(QFile &file, qint64 size)
{
    QByteArray block(size, Qt::Uninitialized);
    qint64 filled = 0;
    // A single read may return less than was asked for, so reading goes on until the block is full
    // or the file ends. At the end of the file the result is an empty block, which is how copyFile
    // knows to stop.
    while (filled < size) {
        const qint64 n = file.read(block.data() + filled, size - filled);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        filled += n;
    }
    block.truncate(filled);
    return block;
}

void patchMarker(QByteArray &block)
{
    // The lengths are given because the texts start with a zero byte, at which a plain C string
    // would end. Both are 7 bytes long, so nothing after the marker moves; only the first
    // occurrence is replaced.
    static const QByteArray marker("\0P [W]\0", 7);
    static const QByteArray replacement("\0P WWW\0", 7);
    const qsizetype at = block.indexOf(marker);
    if (at >= 0)
        block.replace(at, marker.size(), replacement);
}

// The target keeps its old content until ReplaceFile, because all writing goes to the temporary
// path. Each failure after that file was opened closes and deletes it, so no partial copy stays
// behind. An empty source leaves the loop at once and gives an empty target.
bool copyFile(const QString &sourceFile, const QString &targetFile, qint64 blockSize, bool patchFirstBlock,
              QString *error)
{
    const auto readFailed = [&] {
        setError(error, u"Soubor %1 se nepodařilo přečíst."_s.arg(shown(sourceFile)));
        return false;
    };
    QFile source(sourceFile);
    if (!QFileInfo(sourceFile).isFile() || !source.open(QIODevice::ReadOnly))
        return readFailed();

    const QString temporaryPath = TemporaryPathFor(targetFile);
    QFile target(temporaryPath);
    const auto writeFailed = [&] {
        target.close();
        QFile::remove(temporaryPath);
        setError(error, u"Soubor %1 se nepodařilo zapsat (plný disk nebo chybějící oprávnění)."_s.arg(shown(targetFile)));
        return false;
    };
    if (WriteFaults::shouldRefuseNewFile() || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailed();

    qint64 written = 0;
    for (bool first = true;; first = false) {
        auto block = readBlock(source, blockSize);
        if (!block) {
            target.close();
            QFile::remove(temporaryPath);
            return readFailed();
        }
        if (block->isEmpty())
            break;
        // The marker is found only when it lies wholly in the first block: with blocks of 100,000
        // bytes it may start at offset 99,993 at the latest.
        if (first && patchFirstBlock)
            patchMarker(*block);
        // The test hook counts bytes of the file: fail when any byte of this block lies past its limit.
        if (WriteFaults::shouldFailWrite(written + block->size() - 1) || target.write(*block) != block->size())
            return writeFailed();
        written += block->size();
    }
    // Buffered bytes may fail to reach the disk only now, so the flush is checked as well. Flush,
    // close and sync must all come before the replacement, or the target's name could point to
    // incomplete content.
    if (!target.flush())
        return writeFailed();
    target.close();
    if (!SyncFile(temporaryPath))
        return writeFailed();
    // ReplaceFile receives the error text itself, so only the temporary file is left to clear up.
    if (!ReplaceFile(temporaryPath, targetFile, error)) {
        QFile::remove(temporaryPath);
        return false;
    }
    return true;
}

bool isDefectsFolder(const QString &folderName)
{
    // The mark is looked for from the third character on, in any letter case: "01Zavady" matches,
    // "Zavady" does not.
    return folderName.mid(2, DefectsFolderMark.size()).toUpper() == DefectsFolderMark;
}

QString attachmentsFolder(const QString &typeDir, const QString &number6)
{
    return typeDir + DataLayout::AttachmentsFolder + u"/P-"_s + number6 + u'/';
}

// The job files of one chapter folder, copied under the new number. The copy keeps the name's
// first two characters and everything from the "." after the number on.
bool copyNumberFilesOf(const QString &sourceFolder, const QString &targetFolder, const JobFilesCopy &copy,
                       QString *error)
{
    const QString mask = jobFileMask(copy.oldNumber);
    // Asked before the first copy, so that a file of this job with an unreadable name stops the
    // chapter instead of being left out unnoticed.
    if (const QString unreachable = UnreachableEntryIn(sourceFolder, mask); !unreachable.isEmpty()) {
        setError(error, unreachable);
        return false;
    }
    const QString new6 = JobNumberText(copy.newNumber);
    bool folderReady = false;
    for (const QFileInfo &entry : entriesOf(sourceFolder)) {
        const QString name = entry.fileName();
        if (!isRegularFile(entry) || !matchesWildcard(name, mask))
            continue;
        // The target folder is made at the first matching file, so chapters without files of this
        // job leave no empty folders in the target.
        if (!folderReady && !ensureFolder(targetFolder, error))
            return false;
        folderReady = true;
        // For new number 456, "AB000123.txt" becomes "AB" + "000456" + ".txt". The mask guarantees
        // that the dot stands at position 8.
        const QString newName = name.left(2) + new6 + name.mid(8);
        if (!CopyFileInBlocks(entry.filePath(), targetFolder + newName, error))
            return false;
    }
    return true;
}

std::optional<QString> singleMatch(const QString &pathOrMask)
{
    // Wildcards count only in the last part of the path. Of several matches the first in name
    // order is taken, and a link to a file is accepted here, unlike in the copying of folders.
    const QFileInfo given(pathOrMask);
    const QString mask = given.fileName();
    if (!hasWildcard(mask)) {
        if (given.isFile())
            return given.filePath();
        return std::nullopt;
    }
    for (const QFileInfo &entry : entriesOf(given.path())) {
        if (entry.isFile() && matchesMask(entry.fileName(), mask))
            return entry.filePath();
    }
    return std::nullopt;
}

} // namespace

bool CopyJobFiles(const JobFilesCopy &copy, QString *error)
{
    // The first failure ends the whole copy with false; files copied before it stay in the target.
    if (!isJobNumber(copy.oldNumber) || !isJobNumber(copy.newNumber)) {
        setError(error, u"Soubory akce nelze zkopírovat: neplatné číslo akce (%1 -> %2)."_s.arg(copy.oldNumber)
                            .arg(copy.newNumber));
        return false;
    }
    const QString typeFolder = JobTypeFolderName(copy.typeLetter) + u'/';
    const QString sourceDir = withSlash(copy.sourceRoot) + typeFolder;
    const QString targetDir = withSlash(copy.targetRoot) + typeFolder;

    for (const QFileInfo &entry : entriesOf(sourceDir)) {
        // The attachments folder is one of these entries too, but only files lying directly in a
        // chapter are copied here. Its "P-" subfolders are passed over and the one of this job is
        // handled below.
        if (!isRealFolder(entry) || (!copy.copyDefects && isDefectsFolder(entry.fileName())))
            continue;
        const QString folder = entry.fileName() + u'/';
        if (!copyNumberFilesOf(sourceDir + folder, targetDir + folder, copy, error))
            return false;
    }

    const QString sourceAttachments = attachmentsFolder(sourceDir, JobNumberText(copy.oldNumber));
    // A job without attachments is a normal case, so this is a success. The trailing slash is
    // taken off so that the link test sees the folder's own entry.
    if (!isRealFolder(QFileInfo(withoutSlash(sourceAttachments))))
        return true;
    return CopyFolderFiles(sourceAttachments, attachmentsFolder(targetDir, JobNumberText(copy.newNumber)), error);
}

int HighestJobNumberOnDisk(const QString &root)
{
    // Two characters, the six digits of the number, then "."; or "P-" and the six digits of an
    // attachments folder.
    const auto numberIn = [](const QString &name, bool folder) {
        constexpr int digits = 6;
        // "AB000123.txt" has its dot at position 8 and gives 123, as does the folder "P-000123",
        // whose name must be exactly 8 characters long. Another shape skips the loop and gives 0,
        // which never raises the maximum.
        const bool shaped = folder ? name.size() == 2 + digits && name.startsWith(u"P-"_s)
                                   : name.size() > 2 + digits && name.at(2 + digits) == u'.';
        int number = 0;
        for (int i = 2; shaped && i < 2 + digits; ++i) {
            const char16_t c = name.at(i).unicode();
            // Only ASCII digits count; QChar::isDigit() would also accept digits of other scripts,
            // for which the subtraction below gives wrong values.
            if (c < u'0' || c > u'9')
                return 0;
            number = number * 10 + (c - u'0');
        }
        return number;
    };
    // Stays 0 when no numbered name is found. A type folder that does not exist simply lists no
    // entries.
    int highest = 0;
    const QString rootDir = withSlash(root);
    QStringList typeFolders = { DataLayout::NoJobTypeFolder };
    for (const QChar letter : JobTypeLetters)
        typeFolders.append(JobTypeFolderName(QString(letter)));
    for (const QString &type : typeFolders) {
        const QString typeDir = rootDir + type + u'/';
        for (const QFileInfo &chapter : entriesOf(typeDir)) {
            if (!isRealFolder(chapter))
                continue;
            const bool attachments = chapter.fileName() == DataLayout::AttachmentsFolder;
            // Attachments are numbered by their folders, the other chapters by their files, so the
            // kind of entry listed has to agree with the shape numberIn expects.
            for (const QString &name : QDir(chapter.filePath())
                                           .entryList((attachments ? QDir::Dirs : QDir::Files) | QDir::Hidden
                                               | QDir::System | QDir::NoDotAndDotDot))
                highest = std::max(highest, numberIn(name, attachments));
        }
    }
    return highest;
}

void DeleteJobFiles(const QString &root, const QString &typeLetter, int number)
{
    if (!isJobNumber(number))
        return;
    const QString rootDir = withSlash(root);
    const QString typeDir = rootDir + JobTypeFolderName(typeLetter) + u'/';

    const QString attachments = attachmentsFolder(typeDir, JobNumberText(number));
    // Work goes from the deepest folder outwards, since only an empty folder can be removed: the
    // job's attachments first, then the chapters, the type folder and last the root.
    if (isRealFolder(QFileInfo(withoutSlash(attachments)))) {
        DeleteFilesGuarded(attachments, AllFilesMask);
        RemoveEmptyFolder(attachments);
    }

    if (isRealFolder(QFileInfo(withoutSlash(typeDir)))) {
        // The list is complete before the first deletion, so removing folders does not disturb the
        // walk. The folder holding the attachments is among the entries and goes too once its last
        // "P-" folder is gone. Chapters that were already empty are removed as well.
        for (const QFileInfo &entry : entriesOf(typeDir)) {
            if (!isRealFolder(entry))
                continue;
            const QString folder = typeDir + entry.fileName() + u'/';
            deleteNumberFilesIn(folder, number);
            RemoveEmptyFolder(folder);
        }
        RemoveEmptyFolder(typeDir);
    }

    // Files of the number lying directly in the root are deleted too. When the root is the data
    // folder, the guard keeps the folder itself.
    deleteNumberFilesIn(rootDir, number);
    RemoveEmptyFolder(rootDir);
}

void DeleteFilesGuarded(const QString &folder, const QString &mask)
{
    // Works on this one folder and does not descend into subfolders; a folder the guard refuses is
    // left as it is, without a message.
    const auto canonical = guardedFolder(folder, GuardedAction::DeleteFiles);
    if (!canonical)
        return;
    deleteFilesIn(*canonical, [&](const QString &name) { return matchesMask(name, mask); });
}

QStringList RegularFilesIn(const QString &folder, const QString &mask)
{
    QStringList names;
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (isRegularFile(entry) && matchesMask(entry.fileName(), mask))
            names.append(entry.fileName());
    }
    return names;
}

QString UnreachableEntryIn(const QString &folder, const QString &mask)
{
    // Gives the message for the first name that fits the mask. An empty result means that none
    // stands in the way, so callers test for empty rather than for success.
    for (const QString &name : UnreachableFileNames(folder)) {
        if (matchesMask(name, mask))
            return u"Soubor „%1“ ve složce %2 nelze přečíst: jeho název není zapsán v kódování UTF-8. Přejmenujte "
                   u"jej a akci opakujte."_s.arg(name, shown(folder));
    }
    return {};
}

bool RemoveEmptyFolder(const QString &folder)
{
    return removeGuardedFolder(folder);
}

void AllowDeletionsIn(const QString &folder)
{
    // Made absolute at once, since a relative path would change its meaning with the current
    // directory. Registering the same folder again adds nothing.
    const QString absolute = withoutSlash(QFileInfo(folder.trimmed()).absoluteFilePath());
    if (!allowedFolders.contains(absolute))
        allowedFolders.append(absolute);
}

void ClearAllowedDeletionFolders()
{
    allowedFolders.clear();
}

bool CopyFolderFiles(const QString &sourceFolder, const QString &targetFolder, QString *error)
{
    const QString source = withSlash(sourceFolder);
    const QString target = withSlash(targetFolder);
    // All names are checked before the target folder is made, so a refusal here leaves the target
    // untouched.
    if (const QString unreachable = UnreachableEntryIn(source, u"*"_s); !unreachable.isEmpty()) {
        setError(error, unreachable);
        return false;
    }
    // Unlike the chapter copy, this creates the target even when the source holds no files.
    // Subfolders and links of the source are not copied.
    if (!ensureFolder(target, error))
        return false;
    for (const QFileInfo &entry : entriesOf(source)) {
        if (isRegularFile(entry) && !CopyFileInBlocks(entry.filePath(), target + entry.fileName(), error))
            return false;
    }
    return true;
}

bool CopyFileInBlocks(const QString &sourceFile, const QString &targetFile, QString *error)
{
    return copyFile(sourceFile, targetFile, CopyBlockSize, false, error);
}

bool CopyFilePatchingMarker(const QString &sourceFile, const QString &targetFile, QString *error)
{
    return copyFile(sourceFile, targetFile, PatchBlockSize, true, error);
}

double FileWriteTime(const QString &pathOrMask)
{
    const auto path = singleMatch(pathOrMask);
    // 0.0 means that no file matched; otherwise the time of the last change comes back as a day
    // number.
    if (!path)
        return 0.0;
    return DayNumber(QFileInfo(*path).lastModified());
}

qint64 FileLength(const QString &pathOrMask)
{
    const auto path = singleMatch(pathOrMask);
    // -1 tells a missing file from an empty one, whose length is 0.
    if (!path)
        return -1;
    return QFileInfo(*path).size();
}

qint64 FileLength64(const QString &path)
{
    // The path is taken literally: a "*" in it is part of the name, not a wildcard as in
    // FileLength.
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

QString ComputerNameText()
{
    return QSysInfo::machineHostName();
}

QString WindowsUserName()
{
    // The environment is asked first, and the account database only when both variables are unset
    // or empty. getpwuid() returns null for a user without an entry, which leaves the name empty;
    // its result lies in static storage, so the name is copied out at once.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty()) {
        if (const passwd *entry = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    while (name.endsWith(QChar(u'\0')))
        name.chop(1);
    return name;
}
