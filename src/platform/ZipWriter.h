#pragma once

#include <QString>

#include <functional>

struct zip;

// Writes a new zip archive on libzip. Entries are deflated at the highest level and named by the
// relative paths given; their data is read from the source files only while the archive is
// written, in blocks, so an archive of any size needs little memory. The archive is written to
// a temporary file beside the target and renamed over it at the end: an archive that failed is
// never left under the target name.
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

    // The number of entries added so far.
    int entryCount() const;

    // Compresses and writes the archive. `progress` is called now and then while that runs, so
    // that a window can keep its events going. False with a Czech message when the archive could
    // not be written; no file is left at the target then.
    bool close(QString *error = nullptr, std::function<void()> progress = {});

    // Drops the archive being built; nothing is written.
    void discard();

private:
    zip *m_archive = nullptr;
    QString m_path;
    std::function<void()> m_progress;
};
