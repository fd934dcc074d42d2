/*
 * Builds Paradox tables from known rows, parses them and compares the result with the rows that
 * went in. The damage tests copy one sound table, overwrite chosen bytes through put16 and put32
 * and parse the copy, so each case differs from a good table in a known place. A result is judged
 * in two steps: readable decides between an error text and records with possible problem texts.
 * The last two tests go through files on disk and a ClientDataSet, where column mappings and field
 * sizes come into play as well.
 */
#include "platform/ParadoxTable.h"

#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"

#include "support/ParadoxFixtures.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The layout the library writes (a table of the latest version, 2 KB blocks): the field list
// starts after the fixed header and the data header, the first block after the header.
constexpr qsizetype FieldInfoAt = 0x78;
// Offset of the record count in the fixed header, four bytes with the lowest first.
constexpr qsizetype NumRecordsAt = 0x06;

// Passed to the parser and the importer as the function that turns stored bytes into text, so the
// expected Czech strings depend on it.
QString decode(const QByteArray &bytes)
{
    return DecodeKamenicky(bytes);
}

// Stores the low byte first: 0x7FF0 becomes F0 7F. Both at and at + 1 must lie inside the array,
// as the index does not extend it meaningfully.
void put16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8 & 0xFF);
}

// Low byte first, like put16, over four bytes. Negative values go in as two's complement, so -5 is
// stored as FB FF FF FF.
void put32(QByteArray &bytes, qsizetype at, qint64 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// Reads the header length from bytes 2 and 3, which is also the offset of the first block. The
// casts to quint8 matter: where char is signed, a byte of 0x80 or more would otherwise turn
// negative and spoil the sum.
int headerSize(const QByteArray &bytes)
{
    return quint8(bytes[2]) | quint8(bytes[3]) << 8;
}

// The order must match the values in mixedRecords, which are matched to fields by position. One
// record takes 4 + 30 + 2 + 8 + 4 + 1 = 49 bytes.
const QList<ParadoxFixtureField> MixedFields = {
    { u"Číslo odběratele"_s, ParadoxType::Long, 4 },
    { u"Firma"_s, ParadoxType::Alpha, 30 },
    { u"Počet"_s, ParadoxType::Short, 2 },
    { u"Odpor"_s, ParadoxType::Number, 8 },
    { u"Vykonáno OD"_s, ParadoxType::Date, 4 },
    { u"Platí"_s, ParadoxType::Logical, 1 },
};

// Derives each value from the row number, so a test can tell the expected text of a row without
// storing it. Row 1 holds 1, "Šťastná Žaneta 1", -1, 0.5, 2 March 2024 and true.
std::vector<ParadoxFixtureRecord> mixedRecords(int count)
{
    std::vector<ParadoxFixtureRecord> records;
    // The day is i % 28 + 1, which stays within 1 to 28 and is thus valid in March for whatever
    // count is asked; row 28 gets day 1.
    for (int i = 1; i <= count; ++i)
        records.push_back({ i, u"Šťastná Žaneta %1"_s.arg(i), -i, 0.5 * i, QDate(2024, 3, i % 28 + 1), i % 2 });
    return records;
}

class ParadoxTableTest : public TessoraTest
{
};

} // namespace

TEST_F(ParadoxTableTest, ReadsEveryFieldTypeAsTextInTheImportFormats)
{
    std::vector<ParadoxFixtureRecord> records = mixedRecords(2);
    // A row of nulls next to a row with real zeros: the two must not be confused, since a null has
    // to come back without a value and 0 as "0".
    records.push_back({ QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant() });
    records.push_back({ 0, u"x"_s, 0, 12.0, QDate(1999, 12, 31), QVariant() });
    const ParadoxTable table = ParseParadoxTable(ParadoxTableBytes(MixedFields, records), u"t.db"_s, decode);

    ASSERT_TRUE(table.readable) << table.error.toStdString();
    EXPECT_TRUE(table.problems.isEmpty()) << table.problems.join(u'\n').toStdString();
    ASSERT_EQ(table.fields.size(), 6);
    EXPECT_EQ(table.fields.at(0).name, u"Číslo odběratele"_s);
    // The field was written as "Vykonáno OD", so the lookup ignores case, also for a name with an
    // accented letter.
    EXPECT_EQ(table.fieldIndex(u"vykonáno od"_s), 4);
    EXPECT_EQ(table.fieldIndex(u"Chybí"_s), -1);
    ASSERT_EQ(table.records.size(), 4u);

    const auto &first = table.records[0];
    EXPECT_EQ(first[0], u"1"_s);
    EXPECT_EQ(first[1], u"Šťastná Žaneta 1"_s);
    EXPECT_EQ(first[2], u"-1"_s);
    // Numbers use a decimal comma, and dates have no leading zeros, whatever the locale of the
    // machine running the test.
    EXPECT_EQ(first[3], u"0,5"_s);
    EXPECT_EQ(first[4], u"2.3.2024"_s);
    EXPECT_EQ(first[5], u"True"_s);
    EXPECT_EQ(table.records[1][5], u"False"_s);

    // Null values stay null, numbers read back without a spurious value.
    for (const auto &value : table.records[2])
        EXPECT_FALSE(value.has_value());
    EXPECT_EQ(table.records[3][0], u"0"_s);
    // 12.0 comes back without a decimal part.
    EXPECT_EQ(table.records[3][3], u"12"_s);
    EXPECT_EQ(table.records[3][4], u"31.12.1999"_s);
}

TEST_F(ParadoxTableTest, ManyRecordsOverSeveralBlocks)
{
    // 500 records of 49 bytes are 24500 bytes, which needs at least 12 blocks of 2 KB, so the
    // parser has to follow the links between blocks.
    const ParadoxTable table = ParseParadoxTable(ParadoxTableBytes(MixedFields, mixedRecords(500)), u"t.db"_s, decode);
    ASSERT_TRUE(table.readable);
    ASSERT_EQ(table.records.size(), 500u);
    EXPECT_EQ(table.records[499][1], u"Šťastná Žaneta 500"_s);
    EXPECT_TRUE(table.problems.isEmpty());
}

// Damaged files: each is refused with a message, or read as far as it is whole with a problem
// text; never more records than the file holds, never a crash.
TEST_F(ParadoxTableTest, BadFilesGiveErrorsOrProblemsNeverACrash)
{
    const QByteArray good = ParadoxTableBytes(MixedFields, mixedRecords(300));
    // Taken from the table itself, so the offsets of the first block below stay right if the
    // fixture's header grows.
    const int header = headerSize(good);
    struct Case
    {
        // Printed with each failed check, as the loop below runs the cases under one test.
        const char *what;
        std::function<QByteArray()> bytes;
        bool readable;
        // An upper bound and not an exact count: how much of a damaged block is still usable is
        // left to the parser.
        int maxRecords; // records at most, when readable
        bool problem; // a problem text is expected
    };
    // The lambdas hold good and header by reference and run within this test. Each one changes its
    // own copy, which detaches on the first write, so good stays intact for the next case. The cut
    // at header + 2048 + 700 keeps one full block and a part of the second, hence fewer than 300
    // records and a problem text.
    const std::vector<Case> cases = {
        { "empty file", [] { return QByteArray(); }, false, 0, false },
        { "a few bytes", [] { return QByteArray("\x01\x02\x03", 3); }, false, 0, false },
        { "cut inside the header", [&] { return good.left(0x100); }, false, 0, false },
        { "cut inside the data", [&] { return good.left(header + 2048 + 700); }, true, 299, true },
        { "cut right after the header", [&] { return good.left(header); }, true, 0, true },
        { "huge record count",
            [&] {
                QByteArray b = good;
                // The count in the header claims far more than the blocks hold, so the blocks have
                // to set the limit.
                put32(b, NumRecordsAt, 0x7FFFFFFF);
                return b;
            },
            true, 300, true },
        { "negative record count",
            [&] {
                QByteArray b = good;
                put32(b, NumRecordsAt, -5);
                return b;
            },
            true, 0, false },
        { "unknown field type",
            [&] {
                QByteArray b = good;
                // A field is described by two bytes, type and then size; here the type of the
                // first field is replaced.
                b[FieldInfoAt] = char(0x30);
                return b;
            },
            false, 0, false },
        { "field size not the type's",
            [&] {
                QByteArray b = good;
                // The first field is a Long, whose size is 4.
                b[FieldInfoAt + 1] = 3;
                return b;
            },
            false, 0, false },
        { "no field",
            [&] {
                QByteArray b = good;
                put16(b, 0x21, 0);
                return b;
            },
            false, 0, false },
        { "header larger than the file",
            [&] {
                QByteArray b = good;
                put16(b, 2, 0x7000);
                return b;
            },
            false, 0, false },
        { "index file",
            [&] {
                QByteArray b = good;
                b[4] = 1;
                return b;
            },
            false, 0, false },
        { "encrypted",
            [&] {
                QByteArray b = good;
                put32(b, 0x25, 0x12345678);
                return b;
            },
            false, 0, false },
        { "block linked to itself",
            [&] {
                QByteArray b = good;
                // A block begins with the number of the next one, counted from 1, so the first
                // block now follows itself. A parser that trusted the link would loop for ever or
                // repeat records.
                put16(b, header, 1);
                return b;
            },
            true, 300, true },
        { "block link beyond the file",
            [&] {
                QByteArray b = good;
                put16(b, header, 0x7FFF);
                return b;
            },
            true, 300, true },
        { "first block beyond the file",
            [&] {
                QByteArray b = good;
                // The header's own link to the first block is broken here, so no record can be
                // reached, unlike in the two cases above.
                put16(b, 0x0E, 0x7FFF);
                return b;
            },
            true, 0, true },
        { "impossible block size",
            [&] {
                QByteArray b = good;
                // The size stored in the block header becomes 32752, much more than a 2048-byte
                // block can hold.
                put16(b, header + 4, 0x7FF0);
                return b;
            },
            true, 300, true },
        { "garbage after a valid header",
            [&] {
                QByteArray b = good;
                // The header stays whole while links, sizes and values of the blocks turn into a
                // fixed pattern, the same on each run.
                for (qsizetype i = header; i < b.size(); ++i)
                    b[i] = char(i * 7);
                return b;
            },
            true, 300, true },
    };
    for (const Case &c : cases) {
        const ParadoxTable table = ParseParadoxTable(c.bytes(), u"x.db"_s, decode);
        EXPECT_EQ(table.readable, c.readable) << c.what;
        // An unreadable table must name its file in the error; records and problems are not
        // checked for it.
        if (!table.readable) {
            EXPECT_TRUE(table.error.contains(u"x.db"_s)) << c.what;
            continue;
        }
        EXPECT_LE(int(table.records.size()), c.maxRecords) << c.what;
        EXPECT_EQ(!table.problems.isEmpty(), c.problem) << c.what << ": " << table.problems.join(u' ').toStdString();
    }
}

TEST_F(ParadoxTableTest, RandomBytesNeverCrash)
{
    const QByteArray good = ParadoxTableBytes(MixedFields, mixedRecords(20));
    // A fixed seed makes the damage repeatable, so a failing round fails again on the next run.
    quint32 state = 12345;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        for (int flips = 0; flips < 8; ++flips) {
            // Unsigned arithmetic wraps around, which the generator relies on. The state carries
            // over from round to round, while the bytes start afresh from the good table.
            state = state * 1103515245 + 12345;
            bytes[qsizetype(state % quint32(bytes.size()))] = char(state >> 16);
        }
        const ParadoxTable table = ParseParadoxTable(bytes, u"x.db"_s, decode);
        // Checked for readable and refused tables alike: damage may lose records but must not
        // invent any.
        EXPECT_LE(table.records.size(), 20u);
    }
}

TEST_F(ParadoxTableTest, ImportFillsTheDatasetThroughTheMappings)
{
    const QString path = dataPath(u"t.db"_s);
    WriteParadoxTable(path, MixedFields, mixedRecords(3));
    ClientDataSet target;
    target.setFieldDefs({ { u"f01"_s, FieldType::Text, 5 }, { u"f02"_s, FieldType::Text, 8 },
        { u"f03"_s, FieldType::Text, 10 }, { u"f04"_s, FieldType::Text, 10 } });
    target.CreateDataSet();
    // "Není" is no column of the table. It costs one problem text and leaves f03 null, while the
    // other mappings are still imported.
    const ParadoxImportResult result = ImportParadoxTable(path,
        { { u"f01"_s, u"Číslo odběratele"_s }, { u"f02"_s, u"Firma"_s }, { u"f03"_s, u"Není"_s },
            { u"f04"_s, u"Odpor"_s } },
        target, decode);

    EXPECT_TRUE(result.exists);
    ASSERT_TRUE(result.readable);
    EXPECT_EQ(result.records, 3);
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_TRUE(result.problems.at(0).contains(u"Není"_s));
    ASSERT_EQ(target.RecordCount(), 3);
    // Record numbers start at 1, so this is the row with i = 2, whose "Odpor" is 0.5 * 2, read as
    // "1".
    target.setRecNo(2);
    EXPECT_EQ(target.FieldByName(u"f01"_s).asString(), u"2"_s);
    EXPECT_EQ(target.FieldByName(u"f02"_s).asString(), u"Šťastná "_s); // cut to the field's size
    EXPECT_TRUE(target.FieldByName(u"f03"_s).isNull());
    EXPECT_EQ(target.FieldByName(u"f04"_s).asString(), u"1"_s);
}

TEST_F(ParadoxTableTest, MissingAndUnreadableFiles)
{
    ClientDataSet target;
    target.setFieldDefs({ { u"f01"_s, FieldType::Text, 5 } });
    target.CreateDataSet();
    const ParadoxImportResult missing
        = ImportParadoxTable(dataPath(u"none.db"_s), { { u"f01"_s, u"a"_s } }, target, decode);
    // A missing file and a damaged one are told apart by exists; readable is false for both.
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.readable);

    // Read as a header, these bytes give a header length of 0x7878, or 30840, in a file of 4096
    // bytes.
    writeFile(dataPath(u"bad.db"_s), QByteArray(4096, 'x'));
    const ParadoxImportResult bad = ImportParadoxTable(dataPath(u"bad.db"_s), { { u"f01"_s, u"a"_s } }, target, decode);
    EXPECT_TRUE(bad.exists);
    EXPECT_FALSE(bad.readable);
    EXPECT_TRUE(bad.error.contains(u"bad.db"_s));
    EXPECT_EQ(target.RecordCount(), 0);
}
