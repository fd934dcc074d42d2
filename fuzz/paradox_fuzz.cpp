// Feeds random bytes, as a Paradox table of the older inspection program could hold them, through
// the table reader, and checks what every caller relies on: a table is either refused with a
// message or read whole, every record has one value per field, no text is longer than its field
// and no more records come out than the file can hold.

#include "core/TextHelpers.h"
#include "platform/ParadoxTable.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "paradox_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ParadoxTable table = ParseParadoxTable(bytes, QStringLiteral("fuzz.db"), KamenickyToCp1250);
    if (!table.readable) {
        require(!table.error.isEmpty(), "refused without a message");
        require(table.records.empty(), "records of a refused table");
        return 0;
    }
    require(!table.fields.isEmpty(), "a table without fields");
    int recordSize = 0;
    for (const ParadoxField &field : table.fields)
        recordSize += field.size;
    require(recordSize > 0, "records of no size");
    require(table.records.size() <= size_t(size) / size_t(recordSize), "more records than the file holds");
    require(table.records.size() <= size_t(MaxParadoxRecords), "more records than the limit");
    for (const auto &record : table.records) {
        require(record.size() == size_t(table.fields.size()), "a record without one value per field");
        for (qsizetype i = 0; i < table.fields.size(); ++i) {
            const ParadoxField &field = table.fields.at(i);
            if (!field.readable)
                require(!record[size_t(i)].has_value(), "a value of a field without text");
            else if (field.type == ParadoxType::Alpha && record[size_t(i)])
                require(record[size_t(i)]->size() <= field.size, "a text longer than its field");
        }
    }
    return 0;
}
