#pragma once

#include <QString>
#include <QStringList>

// Names on the disk that the program cannot use. A name whose bytes are no UTF-8 (written by
// another system, copied from an old disk) does not survive its way into a QString and back, so
// Qt leaves such entries out of every folder listing: a copy, a backup or a deletion would pass
// them by without a word.

// The entries of the folder whose names are no UTF-8, read with replacement characters for the
// bytes that are not, in the order the folder lists them; none for a folder that cannot be read.
QStringList UnreachableFileNames(const QString &folder);
