#pragma once

#include <QList>
#include <QString>

#include <functional>

struct zip;

// Writes a new zip archive on libzip. Entries are deflated (at the highest level unless told
// otherwise) and named by the relative paths given; their data is read from the source files
// only while the archive is written, in blocks, so an archive of any size needs little memory. The archive is written
// to a temporary file beside the target and renamed over it at the end: an archive that failed is never left under the
// target name.
class ZipWriter
{
public:
    ZipWriter() = default;
    ~ZipWriter(); // an archive that was not closed is discarded
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Starts a new, empty archive at the path (an existing file is replaced when it closes).
    // False with a Czech message naming the file when it cannot be created.
    bool open(const QString &archivePath, QString *error = nullptr);

    // Adds the file as the entry name ("a/b.txt"). An entry of that name already in the archive
    // is left as it is and true is returned. False, with a message naming the file, when the
    // source cannot be read or the name is no relative path.
    bool addFile(const QString &sourcePath, const QString &entryName, QString *error = nullptr);

    // Adds a folder entry ("a/b" is stored as "a/b/"); one already in the archive is left as it is.
    // False, with a message, when the name is no relative path.
    bool addFolder(const QString &entryName, QString *error = nullptr);

    // The deflate level (1 fastest to 9 smallest) of the files added from now on; 9 until set.
    void setCompressionLevel(int level) { m_level = level; }

    // Called while close() writes the archive with the number of entries written so far and the
    // number of all entries.
    using EntryProgress = std::function<void(int current, int total)>;
    void setEntryProgress(EntryProgress progress) { m_entryProgress = std::move(progress); }

    // The number of entries added so far.
    int entryCount() const;

    // Compresses and writes the archive. `progress` is called now and then while that runs, so
    // that a window can keep its events going. A write fault of the test hook (WriteFaults) stops
    // it as a full disk would. False with a Czech message when the archive could
    // not be written; no file is left at the target then.
    bool close(QString *error = nullptr, std::function<void()> progress = {});

    // Drops the archive being built; nothing is written.
    void discard();

private:
    zip *m_archive = nullptr;
    QString m_path;
    std::function<void()> m_progress;
    EntryProgress m_entryProgress;
    int m_level = 9;
    qint64 m_sourceBytes = 0; // of the files added, for the write-fault test hook
};

// One entry of an archive: its name (a folder's ends with "/") and its uncompressed size.
struct ZipEntryInfo
{
    QString name;
    qint64 size = 0;
};

// Opens the archive, with the library's consistency check of its directory, and lists its
// entries. False when it cannot be opened or an entry cannot be read.
bool ListZipArchive(const QString &archivePath, QList<ZipEntryInfo> &entries);
