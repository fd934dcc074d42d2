#include "platform/FileLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString megabytes(qint64 bytes)
{
    // Whole megabytes, rounded up, so a file just past a limit never reads as the limit itself.
    return QString::number((bytes + FileLimits::MB - 1) / FileLimits::MB);
}

} // namespace

namespace FileLimits {

QString TooLargeMessage(const QString &path, qint64 size, qint64 limit)
{
    return u"Soubor %1 je příliš velký (%2 MB); program načte soubor tohoto druhu jen do %3 MB."_s.arg(
        QDir::toNativeSeparators(path), megabytes(size), megabytes(limit));
}

QString CheckSize(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= limit)
        return {};
    return TooLargeMessage(path, info.size(), limit);
}

} // namespace FileLimits

bool ReadOpenFileWithin(QFile &file, qint64 limit, QByteArray *bytes)
{
    // The size the file has now, then whatever it grew by since, in blocks: never a buffer of the
    // whole limit for a small file.
    *bytes = file.read(std::min(file.size() - file.pos(), limit));
    while (file.error() == QFileDevice::NoError && !file.atEnd()) {
        const QByteArray more = file.read(64 * 1024);
        if (more.isEmpty())
            break;
        if (bytes->size() + more.size() > limit)
            return false;
        bytes->append(more);
    }
    return file.error() == QFileDevice::NoError;
}

bool ReadFileWithin(const QString &path, qint64 limit, QByteArray *bytes, QString *error)
{
    bytes->clear();
    const auto fail = [&](const QString &why) {
        bytes->clear();
        if (error)
            *error = why;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(u"Soubor %1 nebyl nalezen."_s.arg(shown));
    if (const QString tooLarge = FileLimits::CheckSize(path, limit); !tooLarge.isEmpty())
        return fail(tooLarge);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return fail(u"Soubor %1 nelze přečíst."_s.arg(shown));
    if (!ReadOpenFileWithin(file, limit, bytes)) {
        if (file.error() != QFileDevice::NoError)
            return fail(u"Soubor %1 nelze přečíst."_s.arg(shown));
        return fail(FileLimits::TooLargeMessage(path, bytes->size() + 1, limit));
    }
    return true;
}
