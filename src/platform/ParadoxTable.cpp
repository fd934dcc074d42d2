/*
 * Turns a Paradox table into rows of text and can append those rows to an open dataset.
 * LayoutCheck first mends or refuses a copy of the bytes, then the library reads that copy as an
 * in-memory file, and valueText makes text or null from the raw bytes of a field.
 * ImportParadoxTable goes through LoadParadoxTable to ParseParadoxTable and touches the target
 * only when the table was readable. What makes a table unreadable ends in an error text; lesser
 * damage is gathered as problems and the other records are still delivered.
 */
#include "platform/ParadoxTable.h"

#include "platform/ClientDataSet.h"
#include "platform/Errors.h"

// The library's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// ---- The file layout, as far as it must be checked before the library reads the file --------
//
// The library trusts the header: it allocates by the block count, follows block links and reads
// field names until a NUL. So the header, the field list and the chain of data blocks are checked
// first, on a private copy; links that lead outside the file or back into the chain are cut there,
// a block whose record count is impossible is emptied, and the record count is lowered to what
// the blocks hold. The library then only ever sees a consistent file.

constexpr qsizetype FixedHeaderSize = 0x58;
constexpr qsizetype DataHeaderSize = 0x20;
constexpr qsizetype BlockHeaderSize = 6;
constexpr int MaxBlocks = 0x7FFF; // block numbers are read as signed 16-bit numbers
constexpr int NameLengthLimit = 299; // longer field names would be split by the library
constexpr long DayOfFirstJanuaryYear1 = 1721425; // day 1 of the files is 1.1.0001

namespace Offset {
constexpr qsizetype RecordSize = 0x00;
constexpr qsizetype HeaderSize = 0x02;
constexpr qsizetype FileType = 0x04;
constexpr qsizetype MaxTableSize = 0x05;
constexpr qsizetype NumRecords = 0x06;
constexpr qsizetype FileBlocks = 0x0C;
constexpr qsizetype FirstBlock = 0x0E;
constexpr qsizetype NumFields = 0x21;
constexpr qsizetype Encryption1 = 0x25;
constexpr qsizetype FileVersion = 0x39;
constexpr qsizetype Encryption2 = 0x5C;
} // namespace Offset

// The lowest byte stands first, so the loop starts at the highest: bytes 34 12 with width 2 give
// 0x1234. The result is unsigned; callers cast it to qint16 or qint32 where a high bit must read
// as negative. The range read must lie inside the array.
quint32 readLE(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

void writeLE(QByteArray &bytes, qsizetype at, int width, quint32 value)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// The bytes a field of that type takes in a record; -1 for a type or size no table has.
int recordBytes(int type, int declaredSize)
{
    switch (type) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
        return declaredSize >= 1 ? declaredSize : -1;
    case ParadoxType::Date:
    case ParadoxType::Long:
    case ParadoxType::Time:
    case ParadoxType::AutoInc:
        return declaredSize == 4 ? 4 : -1;
    case ParadoxType::Short:
        return declaredSize == 2 ? 2 : -1;
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Timestamp:
        return declaredSize == 8 ? 8 : -1;
    case ParadoxType::Logical:
        return declaredSize == 1 ? 1 : -1;
    case ParadoxType::MemoBlob:
    case ParadoxType::Blob:
    case ParadoxType::FormattedMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        return declaredSize >= 10 ? declaredSize : -1;
    case ParadoxType::Bcd:
        // The declared size is the number of decimals; the value always takes 17 bytes.
        return declaredSize <= 32 ? 17 : -1;
    default:
        return -1;
    }
}

// Must name the same types that valueText has a case for: a type listed here without one would be
// imported as nulls with no problem text.
bool hasText(int type)
{
    switch (type) {
    case ParadoxType::Alpha:
    case ParadoxType::Date:
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Logical:
    case ParadoxType::Time:
    case ParadoxType::Timestamp:
    case ParadoxType::AutoInc:
        return true;
    default:
        return false;
    }
}

// Checks the header, then follows the block chain, changing the caller's bytes in place. One
// object serves one run, because the problems and the record total add up in its fields.
class LayoutCheck
{
public:
    LayoutCheck(QByteArray &bytes, const QString &fileName) : m_bytes(bytes), m_name(fileName) { }

    // Empty when the copy may be read; otherwise why not.
    QString run();
    const QStringList &problems() const { return m_problems; }

private:
    QString checkHeader();
    void walkBlocks();
    void problem(const QString &text) { m_problems << text; }

    QByteArray &m_bytes;
    QString m_name;
    QStringList m_problems;
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    qint64 m_recordsInBlocks = 0;
};

QString LayoutCheck::run()
{
    const QString reason = checkHeader();
    if (!reason.isEmpty())
        return reason;
    walkBlocks();

    const qint64 declared = qint32(readLE(m_bytes, Offset::NumRecords, 4));
    // The smaller count wins: a header claiming 500 with 480 records in the blocks gives 480, one
    // claiming 300 gives 300, and a negative claim gives 0.
    qint64 records = std::clamp<qint64>(declared, 0, m_recordsInBlocks);
    if (declared > m_recordsInBlocks)
        problem(
            u"Tabulka %1 udává %2 záznamů, obsahuje jich jen %3."_s.arg(m_name).arg(declared).arg(m_recordsInBlocks));
    if (records > MaxParadoxRecords) {
        problem(u"Tabulka %1 má více než %2 záznamů; načteno prvních %2."_s.arg(m_name).arg(MaxParadoxRecords));
        records = MaxParadoxRecords;
    }
    writeLE(m_bytes, Offset::NumRecords, 4, quint32(records));
    return {};
}

// The order of the checks matters: the fixed header must be there before its fields are read, and
// the header size must be known to lie within the file before the field list is walked. The first
// failed check gives the reason.
QString LayoutCheck::checkHeader()
{
    const qsizetype size = m_bytes.size();
    if (size < FixedHeaderSize)
        return u"soubor je příliš krátký"_s;
    const int fileType = quint8(m_bytes.at(Offset::FileType));
    // 0 and 2 are data tables (with and without a primary key); the others are index files.
    if (fileType != 0 && fileType != 2)
        return u"nejde o tabulku s daty"_s;
    const int version = quint8(m_bytes.at(Offset::FileVersion));
    if (version < 3 || version > 15)
        return u"neznámá verze souboru"_s;
    const int maxTableSize = quint8(m_bytes.at(Offset::MaxTableSize));
    if (maxTableSize < 1 || maxTableSize > 32)
        return u"neplatná velikost bloku"_s;
    m_blockSize = maxTableSize * 0x400;
    // Read as signed, a size above 32767 turns negative and fails the lower bound: 40000 becomes
    // -25536. A record must also fit into one block behind the block's header.
    m_recordSize = qint16(readLE(m_bytes, Offset::RecordSize, 2));
    if (m_recordSize < 1 || m_recordSize > m_blockSize - BlockHeaderSize)
        return u"neplatná délka záznamu"_s;
    m_headerSize = qint16(readLE(m_bytes, Offset::HeaderSize, 2));
    if (m_headerSize < FixedHeaderSize || m_headerSize > size)
        return u"hlavička je poškozená"_s;
    const int fieldCount = qint16(readLE(m_bytes, Offset::NumFields, 2));
    if (fieldCount < 1 || fieldCount > 255)
        return u"neplatný počet polí"_s;
    const int fileBlocks = qint16(readLE(m_bytes, Offset::FileBlocks, 2));
    if (fileBlocks < 0)
        return u"neplatný počet bloků"_s;

    const bool hasDataHeader = version >= 5 && version <= 12;
    quint32 encryption = readLE(m_bytes, Offset::Encryption1, 4);
    // This mark means that the value to test stands in the data header. Where the version has no
    // such header, or the file ends before the value, the table counts as not encrypted.
    if (encryption == 0xFF00FF00)
        encryption = hasDataHeader && size >= Offset::Encryption2 + 4 ? readLE(m_bytes, Offset::Encryption2, 4) : 0;
    if (encryption != 0)
        return u"tabulka je zašifrovaná"_s;

    // Field types and sizes, then the table name and the field names, all inside the header.
    const qsizetype fieldInfo = FixedHeaderSize + (hasDataHeader ? DataHeaderSize : 0);
    const int tableNameLength = version == 12 ? 261 : 79;
    // Two bytes of type and size per field, four bytes, then four more per field come before the
    // table name. With version 12 and three fields that is 120 + 6 + 4 + 12 = 142, so the header
    // must reach at least to 403.
    const qsizetype tableName = fieldInfo + 2 * fieldCount + 4 + 4 * fieldCount;
    if (tableName + tableNameLength > m_headerSize)
        return u"hlavička je poškozená"_s;
    int recordSum = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const int bytes = recordBytes(quint8(m_bytes.at(fieldInfo + 2 * i)), quint8(m_bytes.at(fieldInfo + 2 * i + 1)));
        if (bytes < 0)
            return u"neznámý typ nebo délka pole %1"_s.arg(i + 1);
        recordSum += bytes;
    }
    // Fields are later cut from a record by adding up their widths, so a differing sum would shift
    // or overrun them: widths 10, 4 and 8 need a record size of 22 and start at 0, 10 and 14.
    if (recordSum != m_recordSize)
        return u"délky polí nesouhlasí s délkou záznamu"_s;
    if (m_bytes.indexOf('\0', tableName) < 0 || m_bytes.indexOf('\0', tableName) >= tableName + tableNameLength)
        return u"hlavička je poškozená"_s;
    qsizetype at = tableName + tableNameLength;
    for (int i = 0; i < fieldCount; ++i) {
        // Names stand one after another, each closed by a NUL, so the next begins one byte past
        // it. One not closed inside the header would run on into the data blocks.
        const qsizetype end = m_bytes.indexOf('\0', at);
        if (end < 0 || end >= m_headerSize || end - at > NameLengthLimit)
            return u"hlavička je poškozená"_s;
        at = end + 1;
    }
    return {};
}

// Follows the chain from the header's first block and rewrites links so that only blocks with
// records remain in it. `link` is the place of the number that led to the current block, in the
// header or in the last kept block, and so the place to change when the current one is dropped.
void LayoutCheck::walkBlocks()
{
    const qsizetype size = m_bytes.size();
    const int fileBlocks = qint16(readLE(m_bytes, Offset::FileBlocks, 2));
    const int recordsPerBlock = (m_blockSize - int(BlockHeaderSize)) / m_recordSize;
    std::vector<char> visited(size_t(fileBlocks) + 1, 0);
    qsizetype link = Offset::FirstBlock; // where the number of the next block stands
    int block = int(readLE(m_bytes, link, 2));
    int walked = 0;
    while (block != 0) {
        // Blocks follow the header without gaps: with a header of 2048 and blocks of 4096 bytes,
        // block 3 begins at 2048 + 2 * 4096 = 10240.
        const qint64 position = m_headerSize + qint64(block - 1) * m_blockSize;
        // A number past the block count has to be caught before it is used as an index into
        // `visited`. A block seen before means that the chain loops, and its records would be read
        // twice.
        if (block > fileBlocks || block > MaxBlocks || walked >= fileBlocks || visited[size_t(block)]) {
            problem(
                u"Tabulka %1 je poškozená (odkaz na blok %2); další záznamy nelze načíst."_s.arg(m_name).arg(block));
            writeLE(m_bytes, link, 2, 0);
            return;
        }
        if (position + BlockHeaderSize > size) {
            problem(u"Tabulka %1 je neúplná (chybí blok %2); další záznamy nelze načíst."_s.arg(m_name).arg(block));
            writeLE(m_bytes, link, 2, 0);
            return;
        }
        visited[size_t(block)] = 1;
        ++walked;
        const int next = int(readLE(m_bytes, position, 2));
        // The block header counts the bytes of its records minus one record.
        const int used = qint16(readLE(m_bytes, position + 4, 2)) + m_recordSize;
        // With records of 40 bytes, a stored 80 gives used = 120 and three records; an empty block
        // stores -40 and gives 0. A remainder, or more records than a block has room for, marks
        // the block as damaged.
        int count = used / m_recordSize;
        if (used < 0 || used % m_recordSize != 0 || count > recordsPerBlock) {
            problem(u"Tabulka %1: blok %2 je poškozený, jeho záznamy vynechány."_s.arg(m_name).arg(block));
            count = 0;
        }
        const qint64 whole = (size - position - BlockHeaderSize) / m_recordSize;
        const bool truncated = count > whole;
        if (truncated) {
            problem(u"Tabulka %1 je neúplná (blok %2); další záznamy nelze načíst."_s.arg(m_name).arg(block));
            count = int(whole);
        }
        // `link` stays where it is, so the next block's number replaces this one's: in a chain 1,
        // 2, 3 with block 2 empty, block 1 ends up pointing to 3.
        if (count == 0) {
            // The library would take an empty block for a full one: it leaves the chain.
            writeLE(m_bytes, link, 2, truncated ? 0 : quint32(next));
            if (truncated)
                return;
            block = next;
            continue;
        }
        // Matters for a block cut short: the lowered count goes back in the form the file uses,
        // the bytes of all records but one.
        writeLE(m_bytes, position + 4, 2, quint32((count - 1) * m_recordSize));
        m_recordsInBlocks += count;
        link = position;
        if (truncated) {
            writeLE(m_bytes, link, 2, 0);
            return;
        }
        block = next;
    }
}

// ---- Values ---------------------------------------------------------------------------------
// Numbers are stored big-endian with the sign bit flipped, so that they sort as bytes; all zero
// bytes mean null.

bool allZero(const char *data, int size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

quint64 readBE(const char *data, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | quint8(data[i]);
    return value;
}

// A stored 80 05 becomes 00 05, which is 5, and 7F FF becomes FF FF, which is -1. The number 0 is
// stored as 80 00 and so stays distinct from null. The narrowing cast takes the sign from the
// field's own width.
std::optional<qint64> integerValue(const char *data, int width)
{
    if (allZero(data, width))
        return std::nullopt;
    const quint64 flipped = readBE(data, width) ^ (quint64(1) << (8 * width - 1));
    return width == 2 ? qint64(qint16(flipped)) : qint64(qint32(flipped));
}

std::optional<double> doubleValue(const char *data)
{
    if (allZero(data, 8))
        return std::nullopt;
    quint64 bits = readBE(data, 8);
    // A set top bit marks a positive number and only has to be cleared: BF F0 followed by zeros is
    // 1.0. Negative numbers are stored with all bits inverted, so that larger amounts sort lower:
    // 40 0F followed by FF bytes is -1.0.
    bits = (bits & (quint64(1) << 63)) ? bits & ~(quint64(1) << 63) : ~bits;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole numbers below 1e15 are written as plain digits; the rest get at most 15 significant
// digits, which hides the binary remainder: 0.1 + 0.2 gives "0,3".
QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15).replace(u'.', u',').replace(u'e', u'E');
}

QString dateText(const QDate &date)
{
    return u"%1.%2.%3"_s.arg(date.day()).arg(date.month()).arg(date.year(), 4, 10, QChar(u'0'));
}

// Fractions of a second are dropped and hours are not padded: 3 725 000 gives 3725 seconds and
// "1:02:05". The value must not be negative.
QString timeText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return u"%1:%2:%3"_s.arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// Day 1 becomes Julian day 1721426, which QDate takes for 1.1.0001, and day 730120 is 1.1.2000.
// Day 0 and below give no date, nor do days after the year 9999.
std::optional<QDate> dateOfDay(qint64 day)
{
    const QDate date = QDate::fromJulianDay(day + DayOfFirstJanuaryYear1);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date;
}

// Null is the answer both for a stored null and for a value outside its type's range, so one bad
// value does not cost the record.
std::optional<QString> valueText(const char *data, const ParadoxField &field, const ParadoxDecoder &decode)
{
    switch (field.type) {
    case ParadoxType::Alpha: {
        if (data[0] == 0)
            return std::nullopt;
        // A text that fills its field has no closing NUL, so the search stops at the field's
        // width.
        const int length = int(std::find(data, data + field.size, '\0') - data);
        return decode(QByteArray(data, length));
    }
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::AutoInc: {
        const auto value = integerValue(data, field.type == ParadoxType::Short ? 2 : 4);
        return value ? std::optional(QString::number(*value)) : std::nullopt;
    }
    case ParadoxType::Date: {
        const auto day = integerValue(data, 4);
        const auto date = day ? dateOfDay(*day) : std::nullopt;
        return date ? std::optional(dateText(*date)) : std::nullopt;
    }
    case ParadoxType::Time: {
        const auto milliseconds = integerValue(data, 4);
        if (!milliseconds || *milliseconds < 0 || *milliseconds >= 86'400'000)
            return std::nullopt;
        return timeText(*milliseconds);
    }
    case ParadoxType::Number:
    case ParadoxType::Currency: {
        const auto value = doubleValue(data);
        return value ? std::optional(numberText(*value)) : std::nullopt;
    }
    case ParadoxType::Timestamp: {
        const auto milliseconds = doubleValue(data);
        // The bound keeps the conversion to qint64 in range; at about 31 700 years it lies far
        // past the last year dateOfDay accepts.
        if (!milliseconds || std::fabs(*milliseconds) > 1e15)
            return std::nullopt;
        const qint64 whole = qint64(std::floor(*milliseconds));
        // Division cuts towards zero, so a negative remainder takes one more day off to keep the
        // time of day at zero or above. 90 000 000 gives day 1 and a rest of 3 600 000, that is
        // "1.1.0001 1:00:00".
        const qint64 day = whole / 86'400'000 - (whole % 86'400'000 < 0 ? 1 : 0);
        const auto date = dateOfDay(day);
        if (!date)
            return std::nullopt;
        return dateText(*date) + u' ' + timeText(whole - day * 86'400'000);
    }
    case ParadoxType::Logical: {
        const quint8 byte = quint8(data[0]);
        if (byte == 0)
            return std::nullopt;
        // 0x80 is false and 0x81 true, with the top bit flipped as in numbers; a nonzero byte
        // without that bit also counts as true.
        const bool value = (byte & 0x80) ? (byte & 0x7F) != 0 : true;
        return value ? u"True"_s : u"False"_s;
    }
    default:
        return std::nullopt;
    }
}

// ---- The library ----------------------------------------------------------------------------

void collectError(pxdoc_t *, int, const char *message, void *data)
{
    static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(message));
}

// Owns the document and its stream. The document goes first because it still refers to the stream.
struct PxDocument
{
    pxdoc_t *doc = nullptr;
    std::FILE *file = nullptr;
    ~PxDocument()
    {
        if (doc)
            PX_delete(doc);
        if (file)
            std::fclose(file);
    }
};

QString unreadable(const QString &fileName, const QString &reason)
{
    return u"Tabulku %1 nelze přečíst: %2."_s.arg(fileName, reason);
}

} // namespace

int ParadoxTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ParadoxTable ParseParadoxTable(const QByteArray &bytes, const QString &fileName, const ParadoxDecoder &decodeBytes)
{
    const ParadoxDecoder decode
        = decodeBytes ? decodeBytes : [](const QByteArray &b) { return QString::fromLatin1(b); };
    ParadoxTable table;
    QByteArray copy = bytes; // checked and mended before the library sees it
    copy.detach();
    LayoutCheck check(copy, fileName);
    const QString reason = check.run();
    table.problems = check.problems();
    if (!reason.isEmpty()) {
        table.error = unreadable(fileName, reason);
        return table;
    }

    // Declared before `px`, like the copy, so that both outlive the document and the stream that
    // use them: locals are destroyed in reverse order.
    QStringList libraryErrors;
    PxDocument px;
    px.file = fmemopen(copy.data(), size_t(copy.size()), "rb");
    if (px.file)
        px.doc = PX_new3(collectError, nullptr, nullptr, nullptr, &libraryErrors);
    if (!px.doc || PX_open_fp(px.doc, px.file) < 0) {
        table.error = unreadable(fileName, libraryErrors.isEmpty() ? u"chyba čtení"_s : libraryErrors.join(u' '));
        return table;
    }

    const int fieldCount = PX_get_num_fields(px.doc);
    std::vector<int> offsets;
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const pxfield_t *field = PX_get_field(px.doc, i);
        ParadoxField info;
        info.name = decode(QByteArray(field->px_fname ? field->px_fname : ""));
        info.type = quint8(field->px_ftype);
        info.size = field->px_flen;
        info.readable = hasText(info.type);
        table.fields << info;
        offsets.push_back(offset);
        offset += field->px_flen;
    }

    const int recordSize = PX_get_recordsize(px.doc);
    const int recordCount = std::max(0, PX_get_num_records(px.doc));
    if (offset != recordSize) {
        table.error = unreadable(fileName, u"délky polí nesouhlasí s délkou záznamu"_s);
        return table;
    }
    QByteArray record(recordSize, '\0');
    table.records.reserve(size_t(recordCount));
    for (int r = 0; r < recordCount; ++r) {
        record.fill('\0');
        if (!PX_get_record(px.doc, r, record.data())) {
            table.problems << u"Tabulka %1: záznam %2 nelze přečíst; další záznamy vynechány."_s.arg(fileName).arg(
                r + 1);
            break;
        }
        std::vector<std::optional<QString>> values;
        values.reserve(size_t(fieldCount));
        for (int i = 0; i < fieldCount; ++i)
            values.push_back(valueText(record.constData() + offsets[size_t(i)], table.fields.at(i), decode));
        table.records.push_back(std::move(values));
    }
    table.readable = true;
    return table;
}

ParadoxTable LoadParadoxTable(const QString &path, const ParadoxDecoder &decode)
{
    const QString name = QFileInfo(path).fileName();
    ParadoxTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = unreadable(name, file.exists() ? file.errorString() : u"soubor neexistuje"_s);
        return table;
    }
    // A table past the limit is refused unread, also one that grows past it while it is read.
    QByteArray bytes;
    // The size is asked first, so a file already known to be too large is not read. A failure
    // without a file error then means that the limit was passed while reading.
    if (file.size() > MaxParadoxFileSize || !ReadOpenFileWithin(file, MaxParadoxFileSize, &bytes)) {
        if (file.error() != QFileDevice::NoError)
            table.error = unreadable(name, file.errorString());
        else
            table.error = FileLimits::TooLargeMessage(
                path, std::max(file.size(), qint64(bytes.size()) + 1), MaxParadoxFileSize);
        return table;
    }
    return ParseParadoxTable(bytes, name, decode);
}

ParadoxImportResult ImportParadoxTable(
    const QString &path, const QList<ParadoxMapping> &mappings, ClientDataSet &target, const ParadoxDecoder &decode)
{
    ParadoxImportResult result;
    // A missing file is no error here: the result comes back with `exists` false and an empty
    // error text.
    result.exists = QFileInfo(path).isFile();
    if (!result.exists)
        return result;
    const ParadoxTable table = LoadParadoxTable(path, decode);
    result.problems = table.problems;
    if (!table.readable) {
        result.error = table.error;
        return result;
    }
    result.readable = true;

    const QString name = QFileInfo(path).fileName();
    struct Column
    {
        int target;
        int source;
    };
    // Names are resolved once, before the rows. A mapping to a field the target lacks is passed
    // over without a problem text.
    std::vector<Column> columns;
    for (const ParadoxMapping &mapping : mappings) {
        const int targetField = target.fieldIndex(mapping.targetField);
        const int source = table.fieldIndex(mapping.sourceField);
        if (targetField < 0)
            continue;
        if (source < 0)
            result.problems << u"V tabulce %1 chybí pole \"%2\"."_s.arg(name, mapping.sourceField);
        else if (!table.fields.at(source).readable)
            result.problems << u"Pole \"%2\" tabulky %1 nelze načíst jako text."_s.arg(name, mapping.sourceField);
        else
            columns.push_back({ targetField, source });
    }

    // Views that heed ControlsDisabled, such as PositionLabel and PropertyList, would otherwise
    // follow each appended row.
    target.DisableControls();
    for (const auto &values : table.records) {
        target.Append();
        for (const Column &column : columns) {
            const std::optional<QString> &value = values[size_t(column.source)];
            if (!value)
                continue;
            // A value that cannot be converted costs a problem text, not the row: the remaining
            // fields are still filled and the row is posted and counted.
            try {
                target.fieldAt(column.target).setAsString(*value);
            } catch (const ConvertError &) {
                result.problems << u"Tabulka %1: hodnotu \"%2\" nelze převést."_s.arg(name, *value);
            }
        }
        target.Post();
        ++result.records;
    }
    target.EnableControls();
    return result;
}
