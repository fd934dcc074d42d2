/*
 * Builds a zip archive through libzip and lists the entries of an existing one. One libzip handle
 * carries the state: open() creates it, addFile() and addFolder() only register entries on it, and
 * close() does the reading, compressing and writing, then gives the handle up. Adding or closing
 * without an open handle fails with a message. While close() runs, libzip calls back into two
 * functions here that report progress and can stop the write.
 */
#include "platform/ZipWriter.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The constant false lets a caller set the message and leave in one return statement; a null error
// pointer drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A relative path that stays inside the archive: no leading "/", no "." or ".." part, no
// backslash (which other programs read as a folder separator).
bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    // An empty part means a doubled or trailing slash, so "a//b" and "a/" are both refused.
    for (const QString &part : name.split(u'/')) {
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            return false;
    }
    return true;
}

// What the library's callbacks of one close() need.
struct CloseState
{
    const std::function<void()> *progress = nullptr;
    const ZipWriter::EntryProgress *entryProgress = nullptr;
    int total = 0;
    qint64 sourceBytes = 0;
    double done = 0; // fraction of the work done
};

// The library reports the fraction of all entries written; whole entries are that times their
// number, as it goes through them one after another.
void progressCallback(zip_t *, double done, void *state)
{
    auto *close = static_cast<CloseState *>(state);
    close->done = done;
    if (*close->progress)
        (*close->progress)();
    // The product is cut to a whole number: at 0.5 of 7 entries, 3 is reported.
    if (*close->entryProgress)
        (*close->entryProgress)(std::min(close->total, int(done * close->total)), close->total);
}

// A write fault of the test hook stops the library as a full disk would.
int cancelCallback(zip_t *, void *state)
{
    const auto *close = static_cast<const CloseState *>(state);
    // The bytes written are estimated from the source sizes: 0.5 of 1000 source bytes asks about
    // byte 500. A nonzero result makes zip_close() fail.
    return WriteFaults::shouldFailWrite(qint64(close->done * double(close->sourceBytes))) ? 1 : 0;
}

} // namespace

ZipWriter::~ZipWriter()
{
    discard();
}

bool ZipWriter::open(const QString &archivePath, QString *error)
{
    // An archive still being built is dropped first, so its handle is not lost and the byte count
    // starts at zero.
    discard();
    m_path = archivePath;
    int code = 0;
    m_archive = WriteFaults::shouldRefuseNewFile()
        ? nullptr
        : zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_archive)
        return fail(error, u"Archiv %1 nelze vytvořit."_s.arg(native(archivePath)));
    return true;
}

bool ZipWriter::addFile(const QString &sourcePath, const QString &entryName, QString *error)
{
    if (!m_archive)
        return fail(error, u"Archiv není otevřený."_s);
    if (!isSafeEntryName(entryName))
        return fail(error, u"Název %1 nelze do archivu uložit."_s.arg(entryName));
    const QByteArray name = entryName.toUtf8();
    // This comes before the source is looked at, so a repeated name succeeds even when its source
    // cannot be read.
    if (zip_name_locate(m_archive, name.constData(), 0) >= 0)
        return true;
    const QFileInfo info(sourcePath);
    if (!info.isFile() || !info.isReadable())
        return fail(error, u"Soubor %1 nelze přečíst."_s.arg(native(sourcePath)));

    // The source is read only when the archive is written, in blocks.
    zip_source_t *source = zip_source_file(m_archive, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source)
        return fail(error, u"Soubor %1 nelze přečíst."_s.arg(native(sourcePath)));
    const zip_int64_t index = zip_file_add(m_archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes over the source only when the add succeeds; after a failure it still
        // belongs to this code.
        zip_source_free(source);
        return fail(error, u"Soubor %1 nelze přidat do archivu."_s.arg(native(sourcePath)));
    }
    zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(m_level));
    m_sourceBytes += info.size();
    return true;
}

bool ZipWriter::addFolder(const QString &entryName, QString *error)
{
    if (!m_archive)
        return fail(error, u"Archiv není otevřený."_s);
    if (!isSafeEntryName(entryName))
        return fail(error, u"Název %1 nelze do archivu uložit."_s.arg(entryName));
    // The slash is added after the name check, which would refuse it as an empty last part, and
    // before the lookup, because folders are stored with it.
    const QByteArray name = entryName.toUtf8() + '/';
    if (zip_name_locate(m_archive, name.constData(), 0) >= 0)
        return true;
    if (zip_dir_add(m_archive, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
        return fail(error, u"Složku %1 nelze přidat do archivu."_s.arg(entryName));
    return true;
}

int ZipWriter::entryCount() const
{
    return m_archive ? int(zip_get_num_entries(m_archive, 0)) : 0;
}

bool ZipWriter::close(QString *error, std::function<void()> progress)
{
    if (!m_archive)
        return fail(error, u"Archiv není otevřený."_s);
    m_progress = std::move(progress);
    // The state lives on this stack frame, which is enough because the handle the callbacks are
    // registered on does not outlive this call. The total is taken now, while the handle still
    // exists.
    CloseState state { &m_progress, &m_entryProgress, int(zip_get_num_entries(m_archive, 0)), m_sourceBytes };
    zip_register_progress_callback_with_state(m_archive, 0.001, progressCallback, nullptr, &state);
    zip_register_cancel_callback_with_state(m_archive, cancelCallback, nullptr, &state);
    // An archive without entries is not written by the library at all; the callers expect one.
    const bool empty = zip_get_num_entries(m_archive, 0) == 0;
    if (zip_close(m_archive) != 0) {
        // A failed zip_close() leaves the handle open, so it has to be released separately.
        zip_discard(m_archive);
        m_archive = nullptr;
        return fail(error, u"Archiv %1 nelze zapsat."_s.arg(native(m_path)));
    }
    m_archive = nullptr;
    m_sourceBytes = 0;
    // The cut fractions may stop short of the total, so a last call reports all entries.
    if (m_entryProgress)
        m_entryProgress(state.total, state.total);
    if (empty) {
        // End of central directory of an archive without entries.
        static const char emptyArchive[22] = { 'P', 'K', 5, 6 };
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(emptyArchive, sizeof emptyArchive) != qint64(sizeof emptyArchive))
            return fail(error, u"Archiv %1 nelze zapsat."_s.arg(native(m_path)));
    }
    return true;
}

// Also clears the byte count that a failed close() leaves behind. Calling it with nothing open is
// harmless.
void ZipWriter::discard()
{
    m_sourceBytes = 0;
    if (m_archive) {
        zip_discard(m_archive);
        m_archive = nullptr;
    }
}

bool ListZipArchive(const QString &archivePath, QList<ZipEntryInfo> &entries)
{
    entries.clear();
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = count >= 0;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        ok = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_NAME)
            && (stat.valid & ZIP_STAT_SIZE);
        // After a failure the list keeps the entries read before it, so callers must go by the
        // result.
        if (ok)
            entries.append({ QString::fromUtf8(stat.name), qint64(stat.size) });
    }
    zip_discard(archive);
    return ok;
}
