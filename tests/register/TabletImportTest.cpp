/*
 * Checks the import of appliance inspection data from tablets, from the service's list of uploaded
 * files to the rows in the tables. The tests follow that path: a list reply becomes records
 * ordered by upload time, a listed path becomes an encoded URL path and a local file name, and the
 * bytes of a file become rooms, items and measurements. Input is built in memory and each import
 * gets tables of its own, which are then read through their visible rows, so the order of the rows
 * is checked along with their values. The clock is fixed, because an item whose key holds no date
 * is dated today. Damaged input is covered as well: what is still read, what is left out and which
 * message tells of it.
 */
#include "register/TabletImport.h"

#include "core/AppGlobals.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "register/Intervals.h"
#include "register/RegisterTables.h"

#include "register/RegisterTestRows.h"
#include "register/TabletFiles.h"
#include "support/TessoraTest.h"

#include <QDateTime>
#include <QStringDecoder>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Made anew for each import. Counts, ids and row positions in the expectations assume tables that
// were empty before it.
struct Tables : FreshRegisterTables
{
    // Sums all three tables, so a single comparison with 0 shows that a refused file has left no
    // row behind in any of them.
    int rows() const { return rooms.RecordCount() + items.RecordCount() + measurements.RecordCount(); }
};

// The values of the row at a position of the table; an invalid expected value stands for Null.
void expectRow(const ClientDataSet &table, int position, const RowValues &expected)
{
    // Stops a missing row from being read by position. The assertion leaves only this helper, so
    // the calling test goes on with its next check.
    ASSERT_LT(position, table.visibleCount());
    const RowView row = table.visibleRow(position);
    for (const auto &[field, value] : expected) {
        SCOPED_TRACE(field.toStdString());
        // Null and empty text are different results here: a field expected as {} must be Null,
        // while one expected as an empty string must hold a value.
        if (!value.isValid())
            EXPECT_TRUE(row.isNull(field)) << row.text(field).toStdString();
        else
            EXPECT_EQ(row.value(field), value) << row.text(field).toStdString();
    }
}

// Texts of one field in the visible order of the table, so comparing the list checks the sorting
// and the number of rows at once.
QStringList column(const ClientDataSet &table, const QString &field)
{
    QStringList values;
    for (int p = 0; p < table.visibleCount(); ++p)
        values << table.visibleRow(p).text(field);
    return values;
}

// Today is 1.6.2024, 9:00.
class TabletImportTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Needed for repeatable dates: the item with the key 999999000000000 is expected to be
        // measured on 1.6.2024 and due on 1.7.2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }
};

// A list reply: the header, then per record its path, upload time and job name (the counts
// follow from the name), padded to 17 lines.
QStringList listReply(const std::vector<std::pair<QString, QString>> &records, const QStringList &tail = {})
{
    // The header is element 0, so record n, counted from 1, starts at index 1 + 17 * (n - 1). The
    // cases below cut and change the reply by this arithmetic.
    QStringList lines = { TabletListHeader };
    for (const auto &[path, uploaded] : records) {
        lines << path << u"x"_s << uploaded << u"akce "_s + path << u"2"_s << u"3"_s << u"1"_s << u"4"_s;
        for (int n = 9; n <= 17; ++n)
            lines << QString();
    }
    return lines + tail;
}

} // namespace

// The reply lists a, b, c, uploaded on 1.3., 5.3. and 2.3., so the expected order b, c, a is
// neither that of the reply nor its reverse. The dates are written with and without leading zeros
// and seconds, and both forms must be read.
TEST_F(TabletImportTest, TheListIsReadNewestFirst)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        QStringList paths;
        // Empty means that no error may be reported. This also holds for a wrong header and for an
        // empty reply, which give an empty list without a message.
        QString error; // a part of it
    };
    const auto records = listReply({ { u"a.txt"_s, u"1.3.2024 10:00"_s }, { u"b.txt"_s, u"05.03.2024 8:15:30"_s },
        { u"c.txt"_s, u"2.3.2024 12:00"_s } });
    QStringList wrongHeader = records;
    wrongHeader[0] = u"[Seznam-v-2]"_s;
    QStringList badDate = records;
    // Index 20 is the third line, the upload time, of the second record. Reading stops at that
    // record: a.txt before it is kept, while c.txt after it is not listed although it is whole.
    badDate[1 + 17 + 2] = u"32.3.2024 10:00"_s;
    const std::vector<Case> cases = {
        { "three records", records, { u"b.txt"_s, u"c.txt"_s, u"a.txt"_s }, {} },
        { "[konec] ends the list", records.mid(0, 1 + 17) + QStringList { u"[konec]"_s } + records.mid(1 + 17),
            { u"a.txt"_s }, {} },
        // Only the first line of a record is compared with it.
        { "[konec] inside a record",
            listReply({ { u"a.txt"_s, u"1.3.2024 10:00"_s } }).replaceInStrings(u"akce a.txt"_s, u"[konec]"_s),
            { u"a.txt"_s }, {} },
        { "wrong header", wrongHeader, {}, {} },
        { "no reply", {}, {}, {} },
        { "a record cut short", records.mid(0, 1 + 17 + 5), { u"a.txt"_s }, u"záznam 2 je zkrácený"_s },
        { "a date that is none", badDate, { u"a.txt"_s }, u"záznam 2 nemá platné datum odeslání (32.3.2024 10:00)"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TabletList list = ReadTabletExportList(c.lines);
        QStringList paths;
        for (const TabletListRecord &record : list.records)
            paths << record.path;
        // Compared even when an error is expected, since the records read before the damaged one
        // must still be returned.
        EXPECT_EQ(paths, c.paths);
        if (c.error.isEmpty())
            EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
        else
            EXPECT_TRUE(list.error.contains(c.error)) << list.error.toStdString();
    }

    // The newest record comes first although it stood second in the reply. All its fields are
    // compared, which also pins which line of the record each value is taken from.
    const TabletListRecord newest = ReadTabletExportList(records).records.front();
    EXPECT_EQ(newest,
        (TabletListRecord { u"b.txt"_s, DayNumber(QDateTime(QDate(2024, 3, 5), QTime(8, 15, 30))), u"akce b.txt"_s,
            u"2"_s, u"3"_s, u"1"_s, u"4"_s }));
    // The shown text has the weekday, drops the seconds and ends in blanks. The sort text below
    // keeps the seconds and starts with the year, so comparing it as plain text gives the order in
    // time.
    EXPECT_EQ(TabletUploadText(newest.uploaded), u"út 05. 03. 2024  08:15      "_s);
    EXPECT_EQ(TabletUploadSortText(newest.uploaded), u"2024-03-05 08:15:30"_s);
}

// One listed path gives three results: the URL path, percent-encoded as UTF-8 with its slashes
// kept, the file name as listed, and the local path.
TEST_F(TabletImportTest, AListedPathIsEncodedForTheServiceAndStoredUnderItsOwnName)
{
    // Ends with a slash, because the expected local path is this text with the local name put
    // directly behind it.
    const QString folder = u"/data/Spotreb/imp-z-tab/"_s;
    struct Case
    {
        QString listed;
        QString urlPath;
        QString fileName;
        QString localName;
    };
    // The local names agree with one rule: the first 13 characters of the file name, then its
    // extension again. So 20240315-093000-abc.txt becomes 20240315-0930.txt, the shorter
    // a#b&c=d.txt keeps its whole name and gets a second .txt, and a name without an extension
    // gets none.
    const std::vector<Case> good = {
        { u"RT-0042/2024/20240315-093000-abc.txt"_s, u"/xwt-tab/import/RT-0042/2024/20240315-093000-abc.txt"_s,
            u"20240315-093000-abc.txt"_s, u"20240315-0930.txt"_s },
        { u"složka s mezerou/a#b&c=d.txt"_s, u"/xwt-tab/import/slo%C5%BEka%20s%20mezerou/a%23b%26c%3Dd.txt"_s,
            u"a#b&c=d.txt"_s, u"a#b&c=d.txt.txt"_s },
        { u"bez-pripony"_s, u"/xwt-tab/import/bez-pripony"_s, u"bez-pripony"_s, u"bez-pripony"_s },
        { u"x/50%.tab"_s, u"/xwt-tab/import/x/50%25.tab"_s, u"50%.tab"_s, u"50%.tab.tab"_s },
    };
    for (const Case &c : good) {
        SCOPED_TRACE(c.listed.toStdString());
        const auto location = LocateTabletFile(c.listed, folder);
        // Must come before the comparison below, which dereferences the optional.
        ASSERT_TRUE(location.has_value());
        EXPECT_EQ(*location, (TabletFileLocation { c.urlPath, c.fileName, folder + c.localName }));
    }

    // Listed paths that must give no location: an empty path, a leading slash, an empty, "." or
    // ".." part, a backslash, a line break, or one of the characters : ? *. A ".." is refused even
    // where the path would stay inside the folder, as in a/../b.txt.
    const QStringList hostile = { u"../../etc/passwd"_s, u"a/../b.txt"_s, u"a/./b.txt"_s, u"/etc/passwd"_s,
        u"a//b.txt"_s, u"a/"_s, u"a/.."_s, u""_s, u"C:\\Windows\\x.txt"_s, u"a\\..\\..\\b.txt"_s, u"a/b\nc.txt"_s,
        u"a/b:c.txt"_s, u"a/b?c.txt"_s, u"a/b*.txt"_s };
    for (const QString &listed : hostile) {
        SCOPED_TRACE(listed.toStdString());
        QString error;
        EXPECT_FALSE(LocateTabletFile(listed, folder, &error).has_value());
        EXPECT_TRUE(error.contains(u"Soubor nelze stáhnout."_s)) << error.toStdString();
    }
}

// One file with three items covers the value rules: the drill has mostly readable values, the
// unnamed item has codes that are not known, and the iron has a key without a date. Fields not set
// here keep the defaults of the test's Item, such as the name vrtačka.
TEST_F(TabletImportTest, TheFileFillsRoomsItemsAndMeasurementsByItsValueRules)
{
    using namespace tablet;
    Item drill; // before any room
    drill.group = u" B2 "_s;
    drill.kind = u"nepřenosný"_s;
    drill.supply = u"odp"_s;
    drill.current = u"0.5"_s;
    // Blanks inside a number are dropped, so this reads as 1200. The length "x" below and the
    // power "12a" of the next item are no numbers and must end as Null, not as 0 or 12.
    drill.power = u" 1 200"_s;
    drill.crossSection = u"1.5"_s;
    drill.length = u"x"_s;
    drill.state = u" F"_s;
    drill.m1 = u"0.25"_s;
    // Two extra lines ahead of the item's measurement, one of them looking like a section header.
    // They must neither end the item nor appear among the skipped sections.
    drill.beforeMeasurement = { u"poznámka"_s, u"[neznámý]"_s };
    Item unnamed; // measured before the drill
    unnamed.name = u"   "_s;
    // The first six digits of a key are year, month and day: 240120 is 20.1.2024, the expected
    // date of the measurement.
    unnamed.key = u"240120101010001"_s;
    unnamed.kind = u"x"_s;
    unnamed.group = u"Q"_s;
    unnamed.protection = u"IV"_s;
    unnamed.supply = u"xyz"_s;
    unnamed.state = u" T "_s;
    unnamed.power = u"12a"_s;
    unnamed.current = u"1,5"_s;
    Item undated;
    undated.name = u"Žehlička"_s;
    undated.key = u"999999000000000"_s;
    undated.kind = u"d"_s;

    Tables t;
    const TabletImportResult result
        = ReadTabletExportFile(file({ technician(u"Jan Dvořák"_s),
                                   job(u"Firma a.s."_s, u"Provoz s.r.o."_s, u"Revex 2"_s, u"12345"_s, u"1.1.2024"_s),
                                   item(drill), room(u"Kancelář"_s, u"240301000000001"_s), item(unnamed),
                                   room(u"Kancelář"_s, u"240301000000002"_s), item(undated), { "[mv1]", "", "f" } }),
            u"s"_s, t.view());
    ASSERT_TRUE(result.imported);
    EXPECT_TRUE(result.endedProperly);
    EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join(u'\n').toStdString();
    EXPECT_EQ(result.rooms, 3);
    EXPECT_EQ(result.items, 3);
    EXPECT_EQ(result.log.mid(0, 6),
        (QStringList { u"000001 [xwt-tab-exp:s-1]"_s, u"000002 [RTv1]"_s, u"000005 [Av1]"_s, u"000014 [Sv1]"_s,
            u"000042 [Mv1]"_s, u"000045 [Sv1]"_s }));
    EXPECT_EQ(result.log.last(), u"000103 [konec]"_s);
    // A "[mv1]" outside an item is only logged.
    EXPECT_TRUE(result.log.contains(u"000100 [mv1]"_s));

    // Two rooms of one name stay two rooms; the drill, which had none, got one of its own.
    EXPECT_EQ(column(t.rooms, u"NazevMist"_s), (QStringList { u"Kancelář"_s, u"Kancelář"_s, u"(bez názvu)"_s }));
    // The faulty count belongs to the room made for the drill, whose state " F" is stored as 2.
    // The states are read without their blanks.
    EXPECT_EQ(column(t.rooms, u"Spotrebicu"_s), (QStringList { u"1"_s, u"1"_s, u"1"_s }));
    EXPECT_EQ(column(t.rooms, u"Vadnych"_s), (QStringList { u"0"_s, u"0"_s, u"1"_s }));
    // Ids follow the order of the file: the room made for the drill took 1, so the first named
    // room has 2 although it is shown first.
    expectRow(t.rooms, 0,
        { { u"idMist"_s, 2 }, { u"Sort"_s, u"240301000000001"_s }, { u"TlacitkoCopy"_s, 0 }, { u"rs1"_s, u""_s },
            { u"ri1"_s, {} }, { u"rf3"_s, {} } });

    // Items in key order: the unnamed one, the drill, the iron.
    EXPECT_EQ(column(t.items, u"Nazev"_s), (QStringList { u"(bez názvu)"_s, u"vrtačka"_s, u"Žehlička"_s }));
    // Taken from the drill's key 240315093000123. With the interval of 3 months the next date is
    // 15.6.2024, expected both in the item and in its measurement.
    const double march15 = day(2024, 3, 15);
    expectRow(t.items, 1,
        { { u"idSpot"_s, 1 }, { u"idMist"_s, 1 }, { u"Sort"_s, u"240315093000123"_s }, { u"TimeStamp"_s, 0 },
            { u"InvCislo"_s, u"INV-1"_s }, { u"VyrobniCislo"_s, u"VC-1"_s }, { u"TypoveOznaceni"_s, u"GSR 12"_s },
            { u"RokVyroby"_s, u"2019"_s }, { u"Napeti"_s, u"230 V"_s }, { u"Prikon"_s, 1200 }, { u"Proud"_s, 0.5 },
            { u"Vyrobce"_s, u"Bosch"_s }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"2"_s },
            { u"DruhSpot"_s, u"nepřenosný"_s }, { u"PrivodTyp"_s, u"odpojitelný"_s }, { u"PrivodPrurez"_s, 1.5 },
            { u"PrivodDelka"_s, {} }, { u"Majitel"_s, u"Firma a.s."_s }, { u"Provozovatel"_s, u"Provoz s.r.o."_s },
            { u"mpNazev"_s, u"Revex 2"_s }, { u"mpCislo"_s, u"12345"_s }, { u"mpKalibrace"_s, u"1.1.2024"_s },
            { u"Stav"_s, 2 }, { u"Interval"_s, 3 }, { u"DatMerPosl"_s, march15 },
            { u"DatMerPristi"_s, day(2024, 6, 15) }, { u"ri1"_s, 0 }, { u"ri2"_s, 1 }, { u"ZkFunkcni"_s, 0 },
            { u"CisloKarty"_s, u""_s }, { u"Poznamka"_s, u""_s }, { u"mp2Nazev"_s, u""_s }, { u"ri3"_s, {} } });
    // Unknown codes take their defaults; the next date follows from the item's own measurement
    // although an item measured later came before it.
    expectRow(t.items, 0,
        { { u"idMist"_s, 2 }, { u"TridaOchr"_s, u"II"_s }, { u"Skupina"_s, u"C"_s }, { u"DruhSpot"_s, u"přenosný"_s },
            { u"PrivodTyp"_s, u"bez přívodu"_s }, { u"Prikon"_s, {} }, { u"Proud"_s, 1.5 }, { u"Stav"_s, 1 },
            { u"Interval"_s, 24 }, { u"DatMerPosl"_s, day(2024, 1, 20) }, { u"DatMerPristi"_s, day(2026, 1, 20) } });
    // A key that is no date gives today.
    expectRow(t.items, 2,
        { { u"idMist"_s, 3 }, { u"DruhSpot"_s, u"držený v ruce"_s }, { u"Interval"_s, 1 },
            { u"DatMerPosl"_s, day(2024, 6, 1) }, { u"DatMerPristi"_s, day(2024, 7, 1) } });

    // One measurement per item, by date.
    EXPECT_EQ(column(t.measurements, u"idSpot"_s), (QStringList { u"2"_s, u"1"_s, u"3"_s }));
    // The drill is at position 1 here too, since the unnamed item was measured in January and the
    // iron counts as measured today, in June. M1 has a value while M2, M3 and M5 must stay Null,
    // so an absent reading is not taken for zero.
    expectRow(t.measurements, 1,
        { { u"idSpot"_s, 1 }, { u"DatMer"_s, march15 }, { u"DatPristi"_s, day(2024, 6, 15) }, { u"Stav"_s, 2 },
            { u"OdporOV"_s, 0.12 }, { u"IzolOdpor"_s, 250.0 }, { u"M1"_s, 0.25 }, { u"M2"_s, {} }, { u"M3"_s, {} },
            { u"M5"_s, {} }, { u"Zjisteno"_s, u"bez závad"_s }, { u"RT"_s, u"Jan Dvořák"_s }, { u"ri1"_s, 0 },
            { u"ri2"_s, 1 }, { u"TlacitkoCopy"_s, 0 }, { u"Zk3"_s, 0 }, { u"rs3"_s, u""_s }, { u"rf1"_s, {} } });
    EXPECT_EQ(t.measurements.visibleRow(0).text(u"Sort"_s).size(), 15);
}

TEST_F(TabletImportTest, ValuesBeforeTheirSectionsAndNameLinesInEitherCodePage)
{
    using namespace tablet;
    // The variable hides the helper function of the same name, which is why the call below is
    // written tablet::item(item).
    Item item;
    // Built by hand so that the bytes of the name are surely Windows-1250. The letters í and č
    // show whether the right code page was used.
    Lines roomInCp1250 = { "[Mv1]", cp(u"Dílna č. 2"_s), "240301000000001" };
    Tables t;
    // No technician and no job section: their values stay empty.
    const TabletImportResult result
        = ReadTabletExportFile(file({ roomInCp1250, tablet::item(item) }), u"s"_s, t.view());
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(column(t.rooms, u"NazevMist"_s), QStringList { u"Dílna č. 2"_s });
    expectRow(t.items, 0, { { u"Majitel"_s, u""_s }, { u"mpNazev"_s, u""_s } });
    expectRow(t.measurements, 0, { { u"RT"_s, u""_s } });
}

// The same sections are imported twice, once as the helpers write them and once with their lines
// turned into UTF-8, and both must give the same texts.
TEST_F(TabletImportTest, AFileWrittenWhollyInUtf8ReadsAsItsWindows1250Form)
{
    using namespace tablet;
    Item item;
    item.maker = u"Řetězárny Vítkovice"_s;
    item.found = u"bez závad, kryt čistý"_s;
    const QList<Lines> sections = { technician(u"Jan Dvořák"_s),
        job(u"Město Říčany"_s, u"Provoz Žďár"_s, u"Měřič ILLKO"_s, u"SN-č1"_s, u"1.1.2024"_s),
        room(u"Dílna č. 2"_s, u"240301000000001"_s), tablet::item(item) };
    QList<Lines> utf8Sections;
    for (const Lines &section : sections) {
        Lines lines;
        for (const QByteArray &line : section) {
            // A new decoder for each line, so an error in one line is not carried into the next.
            // Being stateless, it also reports a letter cut off at the end of a line as an error.
            QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // Decoding takes place only when the result is turned into a QString, so hasError()
            // must be asked after this line. Bytes that are not valid UTF-8 are then read as
            // Windows-1250.
            const QString text = strict(line);
            lines << (strict.hasError() ? DecodeCp1250(line) : text).toUtf8();
        }
        utf8Sections << lines;
    }
    // Makes sure the conversion has changed something; otherwise the test would compare a file
    // with itself.
    ASSERT_NE(file(utf8Sections), file(sections));

    Tables inCp1250;
    Tables inUtf8;
    ASSERT_TRUE(ReadTabletExportFile(file(sections), u"s"_s, inCp1250.view()).imported);
    // With the byte order mark that editors put before UTF-8 too.
    ASSERT_TRUE(ReadTabletExportFile("\xEF\xBB\xBF" + file(utf8Sections), u"s"_s, inUtf8.view()).imported);
    // The literal texts are checked first, since the comparison of the two imports below would
    // also pass if both had misread the letters in the same way.
    expectRow(inUtf8.items, 0,
        { { u"Vyrobce"_s, u"Řetězárny Vítkovice"_s }, { u"Majitel"_s, u"Město Říčany"_s },
            { u"Provozovatel"_s, u"Provoz Žďár"_s }, { u"mpNazev"_s, u"Měřič ILLKO"_s } });
    expectRow(inUtf8.measurements, 0, { { u"Zjisteno"_s, u"bez závad, kryt čistý"_s }, { u"RT"_s, u"Jan Dvořák"_s } });
    for (const QString &field : { u"Nazev"_s, u"Vyrobce"_s, u"Majitel"_s, u"mpCislo"_s, u"Skupina"_s, u"Proud"_s })
        EXPECT_EQ(column(inUtf8.items, field), column(inCp1250.items, field)) << field.toStdString();
    for (const QString &field : { u"Zjisteno"_s, u"RT"_s, u"Stav"_s })
        EXPECT_EQ(column(inUtf8.measurements, field), column(inCp1250.measurements, field)) << field.toStdString();
}

TEST_F(TabletImportTest, ADotReadsAsTheLocalDecimalSeparatorAsACommaDoes)
{
    using namespace tablet;
    // Dot, comma and blanks around the digits must all give the number 0.5, not a Null or a text.
    for (const QString &written : { u"0.5"_s, u"0,5"_s, u" 0 .5"_s }) {
        Item item;
        item.current = written;
        Tables t;
        ASSERT_TRUE(ReadTabletExportFile(file({ tablet::item(item) }), u"s"_s, t.view()).imported);
        expectRow(t.items, 0, { { u"Proud"_s, 0.5 } });
    }
}

// Damage costs only the section it is in: the sections after it are still imported. A file is
// refused as a whole only when its first line is not exactly the expected header; a single blank
// behind it is enough.
TEST_F(TabletImportTest, BadFilesAndBadSections)
{
    using namespace tablet;
    const Item good;
    Item second;
    second.name = u"pila"_s;
    second.key = u"240316000000000"_s;
    Lines noMeasurement = item(good).mid(0, 18);
    // Four lines more: "[mv1]" and the first three lines of the measurement, too few for a whole
    // one.
    Lines cutMeasurement = item(good).mid(0, 22);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool imported;
        bool endedProperly;
        QStringList rooms;
        QStringList items;
        // Only the start is compared, so a case can leave out the end of a message, as those for
        // the room, job and technician do.
        QStringList skipped; // the start of each line
    };
    const std::vector<Case> cases = {
        { "empty", {}, false, false, {}, {}, {} },
        { "another header", "[xwt-tab-exp:s-2]\r\n[konec]\r\n", false, false, {}, {}, {} },
        { "a header with a blank", "[xwt-tab-exp:s-1] \r\n[konec]\r\n", false, false, {}, {}, {} },
        { "no line end", "[xwt-tab-exp:s-1]", true, false, {}, {}, {} },
        { "binary", QByteArray("\x00\xff\xfe[Sv1]\n\n", 8), false, false, {}, {}, {} },
        { "only the end", file({}), true, true, {}, {}, {} },
        { "LF line ends", file({ room(u"A"_s, u"1"_s), item(good) }).replace("\r\n", "\n"), true, true, { u"A"_s },
            { u"vrtačka"_s }, {} },
        { "no end", file({ room(u"A"_s, u"1"_s), item(good) }, false), true, false, { u"A"_s }, { u"vrtačka"_s }, {} },
        { "an item cut short by the end", file({ room(u"A"_s, u"1"_s), item(good).mid(0, 9) }, false), true, false,
            { u"A"_s }, {}, { u"řádek 000005 [Sv1]: vynechán, soubor skončil uprostřed záznamu"_s } },
        { "an item cut short by the next one", file({ item(good).mid(0, 9), item(second) }), true, true,
            { u"(bez názvu)"_s }, { u"pila"_s },
            { u"řádek 000002 [Sv1]: vynechán, záznam je neúplný, na řádku 11 začíná další"_s } },
        { "an item without its measurement", file({ noMeasurement, item(second) }), true, true, { u"(bez názvu)"_s },
            { u"pila"_s }, { u"řádek 000002 [Sv1] „vrtačka“: vynechán, chybí jeho měření [mv1]"_s } },
        { "a measurement cut short", file({ cutMeasurement, item(second) }), true, true, { u"(bez názvu)"_s },
            { u"pila"_s }, { u"řádek 000020 [Sv1] „vrtačka“ [mv1]: vynechán, záznam je neúplný"_s } },
        // The items after a room left out are not given to the room before it.
        { "a room cut short", file({ room(u"A"_s, u"1"_s), { "[Mv1]", "B" }, item(good) }), true, true,
            { u"A"_s, u"(bez názvu)"_s }, { u"vrtačka"_s }, { u"řádek 000005 [Mv1]: vynechán"_s } },
        { "a job cut short", file({ { "[Av1]", "x", "", "", "Majitel" }, item(good) }), true, true,
            { u"(bez názvu)"_s }, { u"vrtačka"_s }, { u"řádek 000002 [Av1]: vynechán"_s } },
        { "a technician cut short", file({ { "[RTv1]" }, item(good) }), true, true, { u"(bez názvu)"_s },
            { u"vrtačka"_s }, { u"řádek 000002 [RTv1]: vynechán"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tables t;
        const TabletImportResult result = ReadTabletExportFile(c.bytes, u"s"_s, t.view());
        EXPECT_EQ(result.imported, c.imported);
        // A refused file must leave the tables empty and say so in the log. The remaining
        // expectations of the case do not apply to it.
        if (!c.imported) {
            EXPECT_EQ(t.rows(), 0);
            EXPECT_TRUE(result.log.contains(u"chybný obsah souboru"_s));
            continue;
        }
        EXPECT_EQ(result.endedProperly, c.endedProperly);
        // The two must agree: the log complains about the end exactly when the "[konec]" line was
        // not reached.
        EXPECT_EQ(result.log.contains(u"chybný konec"_s), !c.endedProperly);
        EXPECT_EQ(column(t.rooms, u"NazevMist"_s), c.rooms);
        EXPECT_EQ(column(t.items, u"Nazev"_s), c.items);
        // An item and its measurement are stored together or not at all, so the two counts stay
        // equal even where one of the pair was damaged.
        EXPECT_EQ(t.measurements.RecordCount(), t.items.RecordCount());
        // Guards the loop below, which reads both lists by the same index. A failure here ends the
        // whole test, so the later cases are not run.
        ASSERT_EQ(result.skipped.size(), c.skipped.size()) << result.skipped.join(u'\n').toStdString();
        for (int i = 0; i < c.skipped.size(); ++i)
            EXPECT_TRUE(result.skipped[i].startsWith(c.skipped[i])) << result.skipped[i].toStdString();
    }
}

// Overlong texts are no error: the import succeeds and keeps the beginning. The names are cut from
// 80 and 70 characters to 50, the inventory number from 40 to 25, and the year 2019/2020 to its
// first four characters.
TEST_F(TabletImportTest, TextsLongerThanTheirFieldsAreCutToThem)
{
    using namespace tablet;
    Item item;
    item.name = QString(80, u'N');
    item.inventory = QString(40, u'1');
    item.year = u"2019/2020"_s;
    Tables t;
    ASSERT_TRUE(
        ReadTabletExportFile(file({ room(QString(70, u'M'), u"1"_s), tablet::item(item) }), u"s"_s, t.view()).imported);
    EXPECT_EQ(column(t.rooms, u"NazevMist"_s), QStringList { QString(50, u'M') });
    expectRow(t.items, 0,
        { { u"Nazev"_s, QString(50, u'N') }, { u"InvCislo"_s, QString(25, u'1') }, { u"RokVyroby"_s, u"2019"_s } });
}
