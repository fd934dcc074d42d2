#pragma once

#include "platform/FileLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ClientDataSet;

// Reading the Paradox tables (.db) of older DOS and Windows programs, as the program's imports
// need them: every field of every record as text, in the formats of the old import component
// (dates "d.m.yyyy", numbers with a decimal comma and no thousands separators, times "h:nn:ss",
// booleans "True" / "False"). The files come from outside: a damaged, truncated or strange file
// gives an error or problem texts, never a crash, and never more records than the file holds.

// Field types as the files number them.
namespace ParadoxType {
constexpr int Alpha = 0x01;
constexpr int Date = 0x02;
constexpr int Short = 0x03;
constexpr int Long = 0x04;
constexpr int Currency = 0x05;
constexpr int Number = 0x06;
constexpr int Logical = 0x09;
constexpr int MemoBlob = 0x0C;
constexpr int Blob = 0x0D;
constexpr int FormattedMemo = 0x0E;
constexpr int Ole = 0x0F;
constexpr int Graphic = 0x10;
constexpr int Time = 0x14;
constexpr int Timestamp = 0x15;
constexpr int AutoInc = 0x16;
constexpr int Bcd = 0x17;
constexpr int Bytes = 0x18;
} // namespace ParadoxType

struct ParadoxField
{
    QString name;
    int type = 0;
    int size = 0; // bytes in the record
    bool readable = false; // false: a type that has no text here (memos, pictures, bytes, BCD)
};

// A whole table in memory. A value that is null in the file is std::nullopt.
struct ParadoxTable
{
    bool readable = false;
    QString error; // Czech, names the file; set when the table could not be read
    QList<ParadoxField> fields;
    std::vector<std::vector<std::optional<QString>>> records;
    QStringList problems; // Czech: what was skipped or cut while reading

    // The field of that name (compared without regard to letter case), -1 when there is none.
    int fieldIndex(const QString &name) const;
};

// Turns the bytes of a field name or of a text value into text (the table's code page).
using ParadoxDecoder = std::function<QString(const QByteArray &)>;

// The most records one table may give; a file claiming more is cut here with a problem text.
constexpr int MaxParadoxRecords = 1'000'000;
// The largest file read at all.
constexpr qint64 MaxParadoxFileSize = FileLimits::ParadoxTable;

// Reads a table from the bytes of its file; `fileName` names it in the messages.
ParadoxTable ParseParadoxTable(const QByteArray &bytes, const QString &fileName, const ParadoxDecoder &decode);
// Reads the file; a missing or unreadable file gives a table that is not readable.
ParadoxTable LoadParadoxTable(const QString &path, const ParadoxDecoder &decode);

// One field of the target dataset filled from a field of the table (named as the table names it).
struct ParadoxMapping
{
    QString targetField;
    QString sourceField;
};

struct ParadoxImportResult
{
    bool exists = false;
    bool readable = false;
    QString error;
    QStringList problems;
    int records = 0;
};

// Copies the table into the open dataset through the mappings: one appended row per record, in
// table order, each mapped field set from its value (cut to the field's size; a null value leaves
// the field null). A source field the table lacks, or one of a type without text, leaves its
// target empty and is named in the problems. `decode` sees every field name and text value.
ParadoxImportResult ImportParadoxTable(
    const QString &path, const QList<ParadoxMapping> &mappings, ClientDataSet &target, const ParadoxDecoder &decode);
