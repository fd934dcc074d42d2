// What the program takes from an old binary workbook besides what FreeXL gives it: the number
// formats of the numeric cells of a sheet, and which sheet is the first worksheet or the active one.
//
// FreeXL calls a number a date or a time whenever its format holds a letter of a date or a time
// anywhere, the letters of a quoted unit too (`#,##0 "MOhm"` shows 1500 as "0:00"), and hands on only
// the time of day then. The cells' own values and formats are therefore read here from the records
// of the workbook, and each format is judged by its own codes (ShapeOfFormatCode).
//
// The workbook lies in a stream of an OLE compound file. Everything below reads within the bytes it
// was given and gives up on anything it does not understand; FreeXL's reading stands then.

#include "platform/SpreadsheetCells.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr int DirectoryEntrySize = 128;
constexpr int MiniSectorSize = 64;

// Little-endian numbers at a place of a byte array; 0 beyond its end (callers check sizes first
// where a value matters).
quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.data() + at) : 0;
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.data() + at) : 0;
}

double f64(QByteArrayView bytes, qsizetype at)
{
    const quint64 bits = at >= 0 && at + 8 <= bytes.size() ? qFromLittleEndian<quint64>(bytes.data() + at) : 0;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The streams of a compound file: sectors chained by the allocation table, small streams in
// 64-byte pieces of the root's own stream.
class CompoundFile
{
public:
    explicit CompoundFile(QByteArrayView file) : m_file(file) { }

    // The stream of the root storage with one of these names (case-insensitive); empty when there
    // is none or the file is damaged.
    QByteArray stream(const QStringList &names)
    {
        if (!readHeader() || !readAllocation())
            return {};
        const QByteArray directory = chain(u32(m_file, 0x30));
        const auto entry = [&](quint32 index) {
            return index < quint32(directory.size() / DirectoryEntrySize)
                ? QByteArrayView(directory).sliced(qsizetype(index) * DirectoryEntrySize, DirectoryEntrySize)
                : QByteArrayView();
        };
        const QByteArrayView root = entry(0);
        if (root.isEmpty() || root.at(66) != 5)
            return {};
        // The root's children form a tree of siblings.
        std::vector<quint32> pending { u32(root, 76) };
        std::set<quint32> seen;
        while (!pending.empty()) {
            const quint32 index = pending.back();
            pending.pop_back();
            const QByteArrayView child = entry(index);
            if (child.isEmpty() || !seen.insert(index).second)
                continue;
            pending.push_back(u32(child, 68));
            pending.push_back(u32(child, 72));
            if (child.at(66) == 2 && names.contains(entryName(child), Qt::CaseInsensitive))
                return streamOf(child, root);
        }
        return {};
    }

private:
    static QString entryName(QByteArrayView entry)
    {
        const int size = std::min<int>(u16(entry, 64), 64);
        QString name;
        for (int at = 0; at + 1 < size; at += 2) {
            const char16_t c = u16(entry, at);
            if (c == 0)
                break;
            name += QChar(c);
        }
        return name;
    }

    bool readHeader()
    {
        if (m_file.size() < 512 || !m_file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const int shift = u16(m_file, 0x1E);
        if ((shift != 9 && shift != 12) || u16(m_file, 0x20) != 6)
            return false;
        m_sectorSize = 1 << shift;
        // Whole sectors after the header only.
        m_sectors = quint32(std::clamp<qsizetype>(m_file.size() / m_sectorSize - 1, 0, 0x7FFFFFFF));
        return true;
    }

    QByteArrayView sector(quint32 id) const
    {
        return id < m_sectors ? m_file.sliced((qsizetype(id) + 1) * m_sectorSize, m_sectorSize) : QByteArrayView();
    }

    // The allocation table: its sectors are listed in the header and in a chain of further lists.
    bool readAllocation()
    {
        // No more table sectors than it takes to describe every sector of the file.
        const quint32 fatSectors = u32(m_file, 0x2C);
        if (fatSectors == 0 || fatSectors > m_sectors / quint32(m_sectorSize / 4) + 1)
            return false;
        std::vector<quint32> ids;
        for (int i = 0; i < 109 && ids.size() < fatSectors; ++i)
            ids.push_back(u32(m_file, 0x4C + 4 * i));
        const int perList = m_sectorSize / 4 - 1;
        quint32 next = u32(m_file, 0x44);
        for (quint32 lists = 0; ids.size() < fatSectors; ++lists) {
            const QByteArrayView list = sector(next);
            if (list.isEmpty() || lists >= m_sectors)
                return false;
            for (int i = 0; i < perList && ids.size() < fatSectors; ++i)
                ids.push_back(u32(list, 4 * i));
            next = u32(list, 4 * perList);
        }
        for (const quint32 id : ids) {
            const QByteArrayView table = sector(id);
            if (table.isEmpty())
                return false;
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(table, 4 * i));
        }
        return true;
    }

    // The sectors of a chain joined; empty when the chain leaves the table or runs in a circle.
    QByteArray chain(quint32 start) const
    {
        return joined(m_fat, start, m_sectorSize, m_sectors, [this](quint32 id) { return sector(id); });
    }

    // The same for the 64-byte pieces of a small stream, within the root's stream.
    static QByteArray miniChain(const std::vector<quint32> &miniFat, quint32 start, QByteArrayView miniStream)
    {
        const size_t pieces = size_t(miniStream.size() / MiniSectorSize);
        return joined(miniFat, start, MiniSectorSize, pieces, [miniStream](quint32 id) {
            const qsizetype at = qsizetype(id) * MiniSectorSize;
            return at + MiniSectorSize <= miniStream.size() ? miniStream.sliced(at, MiniSectorSize) : QByteArrayView();
        });
    }

    // A chain visits each of the `pieces` there are at most once: a longer one runs in a circle.
    template<typename Piece>
    static QByteArray joined(
        const std::vector<quint32> &table, quint32 start, int pieceSize, size_t pieces, Piece &&piece)
    {
        QByteArray bytes;
        quint32 id = start;
        for (size_t steps = 0; id != EndOfChain; ++steps) {
            if (id >= table.size() || steps >= std::min(table.size(), pieces))
                return {};
            const QByteArrayView bytesOfPiece = piece(id);
            if (bytesOfPiece.size() != pieceSize)
                return {};
            bytes += bytesOfPiece;
            id = table[id];
        }
        return bytes;
    }

    QByteArray streamOf(QByteArrayView entry, QByteArrayView root)
    {
        const quint32 size = u32(entry, 120);
        const quint32 start = u32(entry, 116);
        QByteArray bytes;
        if (size >= u32(m_file, 0x38)) {
            bytes = chain(start);
        } else {
            // A small stream: in the root's stream, chained by the small allocation table.
            const QByteArray miniTable = chain(u32(m_file, 0x3C));
            std::vector<quint32> miniFat;
            for (qsizetype at = 0; at + 4 <= miniTable.size(); at += 4)
                miniFat.push_back(u32(miniTable, at));
            bytes = miniChain(miniFat, start, chain(u32(root, 116)));
        }
        return bytes.size() >= qsizetype(size) ? bytes.first(size) : QByteArray();
    }

    QByteArrayView m_file;
    int m_sectorSize = 512;
    quint32 m_sectors = 0;
    std::vector<quint32> m_fat;
};

// Record types of the workbook stream (BIFF5 and BIFF8).
enum : quint16 {
    RecordBeginning = 0x0809,
    RecordEnd = 0x000A,
    RecordDateMode = 0x0022,
    RecordFormat = 0x041E,
    RecordCellFormat = 0x00E0,
    RecordSheet = 0x0085,
    RecordWindow = 0x003D,
    RecordNumber = 0x0203,
    RecordRk = 0x027E,
    RecordMultipleRk = 0x00BD,
    RecordFormula = 0x0006,
};

struct Record
{
    quint16 type = 0;
    QByteArrayView body;
};

// The records from a place of the stream on; stops at the end or at a record cut short.
class Records
{
public:
    Records(QByteArrayView stream, qsizetype at) : m_stream(stream), m_at(at) { }
    bool next(Record *record)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        const quint16 size = u16(m_stream, m_at + 2);
        if (m_at + 4 + size > m_stream.size())
            return false;
        *record = { u16(m_stream, m_at), m_stream.sliced(m_at + 4, size) };
        m_at += 4 + size;
        return true;
    }

private:
    QByteArrayView m_stream;
    qsizetype m_at;
};

// A number of an RK cell: 30 bits of an integer or the high bits of a double, maybe in hundredths.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// `count` characters of a record from `at` on: two bytes each when wide, else one byte of the code
// page (the codes of a format and the plain letters of a name are the same either way).
QString characters(QByteArrayView body, qsizetype at, int count, bool wide)
{
    const int width = wide ? 2 : 1;
    QString text;
    for (int i = 0; i < count && at + qsizetype(i + 1) * width <= body.size(); ++i) {
        const qsizetype place = at + qsizetype(i) * width;
        text += QChar(wide ? char16_t(u16(body, place)) : char16_t(uchar(body.at(place))));
    }
    return text;
}

// The format text of a FORMAT record: BIFF8 counts characters and flags their width, BIFF5 counts
// bytes.
QString formatText(QByteArrayView body, bool biff8)
{
    if (biff8)
        return characters(body, 5, u16(body, 2), body.size() > 4 && (body.at(4) & 1));
    return characters(body, 3, body.size() > 2 ? uchar(body.at(2)) : 0, false);
}

// A sheet's name of a BOUNDSHEET record, as FreeXL names it (a BIFF5 name matches in its plain
// letters only).
QString sheetName(QByteArrayView body, bool biff8)
{
    const int count = body.size() > 6 ? uchar(body.at(6)) : 0;
    return characters(body, biff8 ? 8 : 7, count, biff8 && body.size() > 7 && (body.at(7) & 1));
}

} // namespace

bool ReadBiffSheetNumbers(QByteArrayView file, SheetChoice choice, BiffSheetNumbers *numbers)
{
    *numbers = {};
    const QByteArray stream = CompoundFile(file).stream({ u"Workbook"_s, u"Book"_s });
    Records globals(stream, 0);
    Record record;
    if (!globals.next(&record) || record.type != RecordBeginning || record.body.size() < 4)
        return false;
    const quint16 version = u16(record.body, 0);
    if (version != 0x0600 && version != 0x0500)
        return false;
    const bool biff8 = version == 0x0600;

    bool dates1904 = false;
    std::map<int, NumberShape> formats;
    std::vector<NumberShape> cellShapes;
    struct Sheet
    {
        QString name;
        quint32 offset = 0;
        bool worksheet = false;
    };
    std::vector<Sheet> sheets;
    int activeTab = 0;
    bool windowRead = false;
    while (globals.next(&record) && record.type != RecordEnd) {
        switch (record.type) {
        case RecordDateMode:
            dates1904 = u16(record.body, 0) == 1;
            break;
        case RecordFormat:
            formats[u16(record.body, 0)] = ShapeOfFormatCode(formatText(record.body, biff8));
            break;
        case RecordCellFormat: {
            const int id = u16(record.body, 2);
            const auto custom = formats.find(id);
            cellShapes.push_back(custom != formats.end() ? custom->second : BuiltInFormatShape(id));
            break;
        }
        case RecordSheet:
            if (record.body.size() >= 6)
                sheets.push_back({ sheetName(record.body, biff8), u32(record.body, 0), record.body.at(5) == 0 });
            break;
        case RecordWindow:
            if (!windowRead && record.body.size() >= 12) {
                activeTab = u16(record.body, 10);
                windowRead = true;
            }
            break;
        default:
            break;
        }
    }

    int chosen = -1;
    if (choice == SheetChoice::ActiveSheet && activeTab < int(sheets.size()) && sheets[size_t(activeTab)].worksheet)
        chosen = activeTab;
    for (int i = 0; i < int(sheets.size()) && chosen < 0; ++i)
        if (sheets[size_t(i)].worksheet)
            chosen = i;
    if (chosen < 0)
        return false;
    BiffSheetNumbers found;
    found.sheetName = sheets[size_t(chosen)].name;
    found.sheetPosition = chosen;

    const auto store = [&](int row, int column, int cellFormat, double value) {
        const NumberShape shape = cellFormat >= 0 && cellFormat < int(cellShapes.size())
            ? cellShapes[size_t(cellFormat)]
            : NumberShape::Number;
        if (shape != NumberShape::Number && dates1904)
            value += 1462;
        found.cells[{ row + 1, column + 1 }] = { value, shape };
    };
    Records cells(stream, sheets[size_t(chosen)].offset);
    if (!cells.next(&record) || record.type != RecordBeginning)
        return false;
    // Charts and other parts inside the sheet come as their own beginning and end.
    for (int depth = 1; depth > 0 && cells.next(&record);) {
        const QByteArrayView body = record.body;
        if (record.type == RecordBeginning) {
            ++depth;
        } else if (record.type == RecordEnd) {
            --depth;
        } else if (depth > 1) {
            continue;
        } else if (record.type == RecordNumber && body.size() >= 14) {
            store(u16(body, 0), u16(body, 2), u16(body, 4), f64(body, 6));
        } else if (record.type == RecordRk && body.size() >= 10) {
            store(u16(body, 0), u16(body, 2), u16(body, 4), rkValue(u32(body, 6)));
        } else if (record.type == RecordMultipleRk && body.size() >= 6) {
            const int first = u16(body, 2);
            for (qsizetype at = 4, column = first; at + 6 + 2 <= body.size(); at += 6, ++column)
                store(u16(body, 0), int(column), u16(body, at), rkValue(u32(body, at + 2)));
        } else if (record.type == RecordFormula && body.size() >= 14) {
            // A result that is no number marks its last two bytes.
            if (u16(body, 12) != 0xFFFF)
                store(u16(body, 0), u16(body, 2), u16(body, 4), f64(body, 6));
        }
    }
    *numbers = std::move(found);
    return true;
}
