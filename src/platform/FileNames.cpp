/*
 * Lists the entries of a folder whose names would come back as different bytes after a trip
 * through QString, using readdir directly.
 */
#include "platform/FileNames.h"

#include <QFile>

#include <dirent.h>

#include <cstring>
#include <memory>

QStringList UnreachableFileNames(const QString &folder)
{
    QStringList names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString decoded = QFile::decodeName(raw);
        // Replacement characters encode to other bytes than were read.
        if (QFile::encodeName(decoded) != raw)
            names.append(decoded);
    }
    return names;
}
