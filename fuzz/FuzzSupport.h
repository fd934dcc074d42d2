#pragma once

// What the fuzz targets share: a check that stops the run with its reason, and a folder of the
// process for the files a reader takes from the disk.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// Stops the run when the condition fails; the fuzzer keeps the input that broke it.
inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder that lives as long as the process, emptied of nothing between inputs: each target
// writes its files anew for every input.
inline const QString &folder()
{
    static QTemporaryDir dir;
    require(dir.isValid(), "no temporary folder");
    static const QString path = dir.path() + u'/';
    return path;
}

// Writes the bytes to the file of that name in the folder and returns its path.
inline QString writeInput(const QString &name, const QByteArray &bytes)
{
    const QString path = folder() + name;
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file cannot be written");
    require(file.write(bytes) == bytes.size(), "the input file cannot be written whole");
    return path;
}

} // namespace Fuzz
