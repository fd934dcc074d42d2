#include "platform/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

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
    for (const QString &part : name.split(u'/')) {
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            return false;
    }
    return true;
}

void progressCallback(zip_t *, double, void *state)
{
    const auto *progress = static_cast<const std::function<void()> *>(state);
    if (progress && *progress)
        (*progress)();
}

} // namespace

ZipWriter::~ZipWriter()
{
    discard();
}

bool ZipWriter::open(const QString &archivePath, QString *error)
{
    discard();
    m_path = archivePath;
    int code = 0;
    m_archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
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
        zip_source_free(source);
        return fail(error, u"Soubor %1 nelze přidat do archivu."_s.arg(native(sourcePath)));
    }
    zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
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
    if (m_progress)
        zip_register_progress_callback_with_state(m_archive, 0.001, progressCallback, nullptr, &m_progress);
    // An archive without entries is not written by the library at all; the callers expect one.
    const bool empty = zip_get_num_entries(m_archive, 0) == 0;
    if (zip_close(m_archive) != 0) {
        zip_discard(m_archive);
        m_archive = nullptr;
        return fail(error, u"Archiv %1 nelze zapsat."_s.arg(native(m_path)));
    }
    m_archive = nullptr;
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

void ZipWriter::discard()
{
    if (m_archive) {
        zip_discard(m_archive);
        m_archive = nullptr;
    }
}
