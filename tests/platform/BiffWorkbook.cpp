/*
 * Builds the bytes of an Excel 97 workbook in memory in two layers. The inner one is a stream of
 * BIFF records: first the workbook's globals with formats, strings and the sheet's entry, then the
 * sheet with its cells. The outer one is an OLE compound file that holds this stream in ordinary
 * sectors or in small blocks. Cells refer to formats and strings by position, and the container's
 * tables refer to sectors by number, so the order in which the parts are written has to match
 * those numbers.
 */
#include "BiffWorkbook.h"

#include <QtEndian>

#include <cstring>

namespace {

void put16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void put32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void putDouble(QByteArray &bytes, double value)
{
    quint64 raw = 0;
    // The bits are copied as they are, because a double cannot be handed to the byte order
    // conversion as an integer in any other defined way.
    std::memcpy(&raw, &value, sizeof raw);
    char out[8];
    qToLittleEndian(raw, out);
    bytes.append(out, 8);
}

void record(QByteArray &stream, quint16 type, const QByteArray &body)
{
    put16(stream, type);
    // The length covers the body without this four-byte header. No continuation records are
    // written, so a body has to fit into one record, which in BIFF8 means 8224 bytes at most.
    put16(stream, quint16(body.size()));
    stream += body;
}

QByteArray beginning(quint16 kind)
{
    QByteArray body;
    put16(body, 0x0600); // BIFF8
    put16(body, kind);
    put16(body, 0x0DBB);
    put16(body, 0x07CC);
    put32(body, 0);
    put32(body, 0x0006);
    return body;
}

QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        put16(bytes, c.unicode());
    return bytes;
}

QByteArray cellFormat(quint16 format, bool style)
{
    QByteArray body;
    put16(body, 0); // font
    put16(body, format);
    put16(body, style ? 0xFFF5 : 0x0001); // a style, or a cell on the style 0
    body += QByteArray(14, '\0');
    return body;
}

// The cell formats: 0 the style, 1 General, 2 a date, 3 a date and time, 4 a time, then one per
// format code of its own, in the order of `formats`.
quint16 formatOf(const BiffCell &cell, const QStringList &formats)
{
    // A format code of its own wins over the kind. Five fixed formats come first, so the second
    // distinct code gets 5 + 1 = 6.
    if (!cell.format.isEmpty())
        return quint16(5 + formats.indexOf(cell.format));
    switch (cell.kind) {
    case BiffCell::Kind::Date:
        return 2;
    case BiffCell::Kind::DateTime:
        return 3;
    case BiffCell::Kind::Time:
        return 4;
    default:
        return 1;
    }
}

QByteArray workbookStream(const QList<BiffCell> &cells, const QString &sheetName)
{
    // Each distinct text and format code is kept once, in the order of first use. The position in
    // these lists is what the cell records store later.
    QStringList strings;
    QStringList formats;
    for (const BiffCell &cell : cells) {
        if (cell.kind == BiffCell::Kind::Text && !strings.contains(cell.text))
            strings << cell.text;
        if (!cell.format.isEmpty() && !formats.contains(cell.format))
            formats << cell.format;
    }

    QByteArray globals;
    record(globals, 0x0809, beginning(0x0005));
    QByteArray codePage;
    put16(codePage, 0x04B0);
    record(globals, 0x0042, codePage);
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font += QByteArray(4, '\0');
    font += char(5);
    font += char(1);
    font += utf16(QStringLiteral("Arial"));
    record(globals, 0x0031, font);
    // These five records are the cell formats 0 to 4 that formatOf counts on; their order must
    // change together with it.
    record(globals, 0x00E0, cellFormat(0, true));
    record(globals, 0x00E0, cellFormat(0, false));
    record(globals, 0x00E0, cellFormat(14, false));
    record(globals, 0x00E0, cellFormat(22, false));
    record(globals, 0x00E0, cellFormat(20, false));
    for (int i = 0; i < formats.size(); ++i) {
        QByteArray format;
        // Codes of a workbook's own are numbered from 164, above the built-in ones, so the first
        // is 164 and the second 165.
        put16(format, quint16(164 + i));
        put16(format, quint16(formats[i].size()));
        format += char(1);
        format += utf16(formats[i]);
        record(globals, 0x041E, format);
    }
    for (int i = 0; i < formats.size(); ++i)
        record(globals, 0x00E0, cellFormat(quint16(164 + i), false));
    // The sheet's place in the stream is written once it is known.
    const qsizetype sheetEntry = globals.size() + 4;
    QByteArray sheetRecord;
    put32(sheetRecord, 0);
    sheetRecord += char(0);
    sheetRecord += char(0);
    // The length of the sheet's name takes a single byte here, unlike the two bytes used for
    // format codes and shared strings.
    sheetRecord += char(sheetName.size());
    sheetRecord += char(1);
    sheetRecord += utf16(sheetName);
    record(globals, 0x0085, sheetRecord);
    QByteArray table;
    put32(table, quint32(strings.size()));
    put32(table, quint32(strings.size()));
    for (const QString &text : strings) {
        put16(table, quint16(text.size()));
        table += char(1);
        table += utf16(text);
    }
    record(globals, 0x00FC, table);
    record(globals, 0x000A, {});

    QByteArray sheet;
    record(sheet, 0x0809, beginning(0x0010));
    int lastRow = 0, lastColumn = 0;
    for (const BiffCell &cell : cells) {
        // Rows count from 1 in a cell but from 0 in the file, so the largest row number is already
        // the end bound: a cell in row 3 is stored as 2, and the bound is 3.
        lastRow = std::max(lastRow, cell.row);
        lastColumn = std::max(lastColumn, cell.column);
    }
    QByteArray dimensions;
    put32(dimensions, 0);
    put32(dimensions, quint32(lastRow));
    put16(dimensions, 0);
    put16(dimensions, quint16(lastColumn));
    put16(dimensions, 0);
    record(sheet, 0x0200, dimensions);
    for (const BiffCell &cell : cells) {
        QByteArray body;
        put16(body, quint16(cell.row - 1));
        put16(body, quint16(cell.column - 1));
        put16(body, formatOf(cell, formats));
        if (cell.kind == BiffCell::Kind::Text) {
            put32(body, quint32(strings.indexOf(cell.text)));
            record(sheet, 0x00FD, body);
        } else {
            putDouble(body, cell.number);
            record(sheet, 0x0203, body);
        }
    }
    record(sheet, 0x000A, {});

    QByteArray stream = globals;
    // The sheet's records are appended right after the globals, so their offset is the size of the
    // globals.
    qToLittleEndian(quint32(globals.size()), stream.data() + sheetEntry);
    return stream + sheet;
}

// An entry is always 128 bytes: 64 for the name and 64 for the rest. The name's size counts bytes
// with the closing zero, so "Workbook" gives 18.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry = utf16(name);
    entry += QByteArray(2, '\0');
    const quint16 nameSize = quint16(entry.size());
    entry.resize(64, '\0');
    put16(entry, name.isEmpty() ? 0 : nameSize);
    entry += char(type);
    entry += char(1); // black
    put32(entry, 0xFFFFFFFF);
    put32(entry, 0xFFFFFFFF);
    put32(entry, child);
    entry += QByteArray(16 + 4 + 16, '\0');
    put32(entry, start);
    put32(entry, size);
    put32(entry, 0);
    return entry;
}

} // namespace

QByteArray BuildBiffWorkbook(const QList<BiffCell> &cells, const QString &sheetName, BiffStream placement)
{
    constexpr quint32 End = 0xFFFFFFFE;
    constexpr quint32 Free = 0xFFFFFFFF;
    QByteArray stream = workbookStream(cells, sheetName);
    // A stream shorter than 4096 bytes is looked up among the small blocks, so an ordinary one is
    // padded up to that size.
    const quint32 streamSize
        = placement == BiffStream::Small ? quint32(stream.size()) : std::max(4096u, quint32(stream.size()));
    Q_ASSERT(placement == BiffStream::Ordinary || streamSize < 4096);
    stream.resize(streamSize, '\0');

    // Sector 0 the allocation table, 1 the directory; then the workbook's own sectors, or (small)
    // the small-block table and the root's stream of 64-byte blocks.
    QByteArray data = stream;
    QByteArray miniFat;
    quint32 miniBlocks = 0;
    if (placement == BiffStream::Small) {
        miniBlocks = (streamSize + 63) / 64;
        // Each entry names the next block. A stream of 1000 bytes takes 16 blocks, chained 0 to 15
        // with the end mark in the last.
        for (quint32 i = 0; i < miniBlocks; ++i)
            put32(miniFat, i + 1 < miniBlocks ? i + 1 : End);
        miniFat.resize(512, '\xFF');
        data.resize(qsizetype(miniBlocks) * 64, '\0');
    }
    data.resize((data.size() + 511) / 512 * 512, '\0');
    const quint32 dataSectors = quint32(data.size() / 512);
    // Sectors are numbered after the 512-byte header. With sectors 0 and 1 taken, and 2 as well
    // for the small-block table, the data begins at 2 or 3.
    const quint32 firstData = placement == BiffStream::Small ? 3 : 2;

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    // Sizes are given as powers of two: 9 for sectors of 512 bytes, 6 for small blocks of 64.
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0); // directory sectors (none counted in version 3)
    put32(header, 1); // FAT sectors
    put32(header, 1); // first directory sector
    put32(header, 0);
    put32(header, 4096);
    put32(header, placement == BiffStream::Small ? 2 : End); // the small-block table
    put32(header, placement == BiffStream::Small ? 1 : 0);
    put32(header, End);
    put32(header, 0);
    put32(header, 0); // the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, Free);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    put32(fat, End);
    if (placement == BiffStream::Small)
        put32(fat, End);
    for (quint32 i = 0; i < dataSectors; ++i)
        put32(fat, i + 1 < dataSectors ? firstData + i + 1 : End);
    // A single table sector holds 128 entries, which bounds the workbook to 126 data sectors, or
    // 125 with small blocks.
    while (fat.size() < 512)
        put32(fat, Free);

    QByteArray directory;
    if (placement == BiffStream::Small) {
        // With small blocks the root entry owns the sectors, and the workbook's start is a block
        // number inside the root's stream.
        directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, firstData, miniBlocks * 64);
        directory += directoryEntry(QStringLiteral("Workbook"), 2, Free, 0, streamSize);
    } else {
        directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, End, 0);
        directory += directoryEntry(QStringLiteral("Workbook"), 2, Free, firstData, streamSize);
    }
    // Two unused entries fill the directory sector: four times 128 bytes are 512.
    directory += directoryEntry({}, 0, Free, 0, 0);
    directory += directoryEntry({}, 0, Free, 0, 0);
    return header + fat + directory + miniFat + data;
}
