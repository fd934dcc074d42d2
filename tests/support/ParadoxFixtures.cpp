/*
 * Builds Paradox tables through pxlib and hands them back as bytes or as a file. WriteParadoxTable
 * gets its content from ParadoxTableBytes, which lets the library write a temporary file and reads
 * that back. Field names and alpha values pass through EncodeKamenicky, whose table is the
 * program's own decoder turned round. fieldBytes decides both the declared field lengths and the
 * offsets inside a record, so the two agree.
 */
#include "support/ParadoxFixtures.h"

#include "platform/CodePages.h"
#include "platform/ParadoxTable.h"

extern "C" {
#include <paradox.h>
}

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Subtracted from a Julian day to get the stored date: 1 January of year 1 has Julian day 1721426
// and so becomes 1.
constexpr long DayOfFirstJanuaryYear1 = 1721425;

// The given size counts only for alpha, bytes and memo fields; the rest ignore it. Dates and long
// integers take the default of 4.
int fieldBytes(const ParadoxFixtureField &field)
{
    switch (field.type) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
    case ParadoxType::MemoBlob:
        return field.size;
    case ParadoxType::Short:
        return 2;
    case ParadoxType::Logical:
        return 1;
    case ParadoxType::Number:
    case ParadoxType::Currency:
    case ParadoxType::Timestamp:
        return 8;
    default:
        return 4;
    }
}

// An invalid value writes nothing: the field keeps the zero bytes the caller filled the record
// with, which is null in this format.
void putValue(pxdoc_t *px, char *data, const ParadoxFixtureField &field, const QVariant &value)
{
    const int size = fieldBytes(field);
    if (!value.isValid())
        return;
    switch (field.type) {
    case ParadoxType::Alpha: {
        // Cut after encoding; each character gives one byte, so no character is split.
        QByteArray bytes = EncodeKamenicky(value.toString()).left(size);
        PX_put_data_alpha(px, data, size, bytes.data());
        break;
    }
    case ParadoxType::Short:
        PX_put_data_short(px, data, 2, short(value.toInt()));
        break;
    case ParadoxType::Logical:
        PX_put_data_byte(px, data, 1, char(value.toInt() ? 1 : 0));
        break;
    case ParadoxType::Number:
    case ParadoxType::Currency:
        PX_put_data_double(px, data, 8, value.toDouble());
        break;
    case ParadoxType::Date:
        PX_put_data_long(px, data, 4, int(value.toDate().toJulianDay() - DayOfFirstJanuaryYear1));
        break;
    default:
        PX_put_data_long(px, data, 4, int(value.toLongLong()));
        break;
    }
}

} // namespace

QByteArray EncodeKamenicky(const QString &text)
{
    static const QHash<QChar, char> byCharacter = [] {
        QHash<QChar, char> table;
        // Counts down because insert replaces an earlier entry, which leaves the lowest byte in
        // place.
        for (int byte = 0xFF; byte >= 0x80; --byte) {
            const QString decoded = DecodeKamenicky(QByteArray(1, char(byte)));
            if (decoded.size() == 1)
                table.insert(decoded.at(0), char(byte)); // the lowest byte of a character wins
        }
        return table;
    }();
    QByteArray bytes;
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else
            bytes += byCharacter.value(c, '?');
    }
    return bytes;
}

QList<ParadoxFixtureField> AlphaFields(const QList<QPair<QString, int>> &namesAndWidths)
{
    QList<ParadoxFixtureField> fields;
    for (const auto &[name, width] : namesAndWidths)
        fields.append({ name, ParadoxType::Alpha, width });
    return fields;
}

// The ASSERT macros leave only this function, so a caller runs on after a failure.
void WriteParadoxTable(
    const QString &path, const QList<ParadoxFixtureField> &fields, const std::vector<ParadoxFixtureRecord> &records)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = ParadoxTableBytes(fields, records);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ParadoxTableBytes(const QList<ParadoxFixtureField> &fields, const std::vector<ParadoxFixtureRecord> &records)
{
    QTemporaryFile temporary;
    if (!temporary.open()) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    const QByteArray name = QFile::encodeName(temporary.fileName());
    std::FILE *file = std::fopen(name.constData(), "w+b");
    pxdoc_t *px = PX_new();
    // The library takes the field list and frees it with the document.
    auto *list = static_cast<pxfield_t *>(std::calloc(size_t(fields.size()), sizeof(pxfield_t)));
    for (int i = 0; i < fields.size(); ++i) {
        list[i].px_fname = strdup(EncodeKamenicky(fields.at(i).name).constData());
        list[i].px_ftype = char(fields.at(i).type);
        list[i].px_flen = fieldBytes(fields.at(i));
        list[i].px_fdc = 0;
    }
    if (!file || PX_create_fp(px, list, int(fields.size()), file, pxfFileTypNonIndexDB) < 0) {
        ADD_FAILURE() << "the Paradox table cannot be created";
        return {};
    }
    QByteArray record(PX_get_recordsize(px), '\0');
    for (const ParadoxFixtureRecord &values : records) {
        record.fill('\0');
        int offset = 0;
        for (int i = 0; i < fields.size(); ++i) {
            // A record shorter than the field list is filled up with nulls. Fields follow each
            // other without gaps: alpha of 10, short and date start at 0, 10 and 12.
            putValue(px, record.data() + offset, fields.at(i), i < values.size() ? values.at(i) : QVariant());
            offset += fieldBytes(fields.at(i));
        }
        PX_put_record(px, record.data());
    }
    PX_close(px);
    PX_delete(px);
    // Has to come before the reading below, since it flushes what the C stream still buffers.
    std::fclose(file);
    QFile written(temporary.fileName());
    written.open(QIODevice::ReadOnly);
    return written.readAll();
}
