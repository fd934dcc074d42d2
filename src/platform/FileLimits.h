#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFile;

// The largest files the program reads from outside its own tables. Each lies far above what a
// technician's real files reach, and far below what would make a read take the machine's memory:
// a file past its limit is refused before a byte of it is read, with a message that names the file
// and the limit, so a damaged or hostile file can neither freeze the program nor bring it down.
namespace FileLimits {

constexpr qint64 MB = 1024 * 1024;

// Text formats: ini files (settings, transfer files, switchboard transfers, norms, tables of a
// page), list files, page texts, the translation table, csv files, the older program's reports.
constexpr qint64 TextFile = 64 * MB;
// The stamp picture of the technician.
constexpr qint64 StampPicture = 16 * MB;
// Old workbooks (xls); the parts of an xlsx workbook have limits of the xlsx reader's own.
constexpr qint64 Workbook = 512 * MB;
// One table of the older program (Paradox), read whole.
constexpr qint64 ParadoxTable = 128 * MB;
// A reply of the web application: a line of JSON or a short list of file names.
constexpr qint64 WebReply = 4 * MB;
// A file downloaded from the tablet service: one register.
constexpr qint64 Download = 32 * MB;

// "Soubor … je příliš velký (… MB); program načte soubor tohoto druhu jen do … MB."
QString TooLargeMessage(const QString &path, qint64 size, qint64 limit);

// Empty when the file is no larger than the limit (or does not exist); otherwise the message of
// TooLargeMessage.
QString CheckSize(const QString &path, qint64 limit);

} // namespace FileLimits

// Reads the rest of an open file into *bytes, but no more than the limit: false when there is
// more (the file is too large), or when reading fails (file.error() tells).
bool ReadOpenFileWithin(QFile &file, qint64 limit, QByteArray *bytes);

// Reads the whole file, refusing it when it is larger than the limit, also when it grows while it
// is read. False with a Czech message naming the file in *error when it is missing, too large or
// cannot be read; *bytes is then empty.
bool ReadFileWithin(const QString &path, qint64 limit, QByteArray *bytes, QString *error);
