/*
 * Checks how the register is kept on disk: its three tables of rooms, items and measurements, the
 * settings of its job and the preset lists for its fields. The fixture fixes the clock and the
 * current job and defines empty tables; a test fills them, saves them, then loads the files into
 * fresh data sets and compares. Saving takes the LoadedRegister that loading returned, since it
 * carries the paths and the files that could not be read. Failures are provoked by injected write
 * faults, by damaged contents and by folders standing under a file's name.
 */
#include "register/RegisterTables.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Date fields hold day numbers, so test dates are written through this and can be shifted by
// adding whole days.
double day(int year, int month, int dayOfMonth)
{
    return DayNumber(QDate(year, month, dayOfMonth));
}

// Every stored row of a table, all fields, whatever the filter.
QList<QVariantList> rowsOf(ClientDataSet &table)
{
    // Only visible rows can be walked by position, so the filter is switched off for the walk and
    // put back afterwards to leave the table as the caller had it.
    const bool wasFiltered = table.filtered();
    table.setFiltered(false);
    QList<QVariantList> rows;
    // Rows come in the order of the table's index, so comparing two results compares the row order
    // as well as the values.
    for (int p = 0; p < table.visibleCount(); ++p) {
        QVariantList values;
        for (int f = 0; f < table.fieldCount(); ++f)
            values.append(table.visibleRow(p).value(f));
        rows.append(values);
    }
    table.setFiltered(wasFiltered);
    return rows;
}

class RegisterTablesTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Settings without a stored measurement date fall back to today; with the clock fixed,
        // that is 1 June 2024 in NewJobReadsTheDefaults.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
        SetJobContext(4, 123, u"Dílna"_s); // appliances, job 000123
        // Must follow SetJobContext, because current() describes whichever job is current at the
        // moment of the call.
        job = RegisterJob::current();
        // Defining makes the tables active and empty, so a test can append rows without loading
        // files first.
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
    }

    // The map hands out fields sorted by name, not in the order written in the call, so the values
    // must not depend on the order in which they are set.
    void set(ClientDataSet &table, const std::map<QString, QVariant> &values)
    {
        for (const auto &[field, value] : values)
            table.FieldByName(field).setValue(value);
    }

    // Adds one posted row. The sort key is set before the given values, so a caller could still
    // override Sort through the map.
    void append(ClientDataSet &table, const std::map<QString, QVariant> &values)
    {
        table.Append();
        table.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        set(table, values);
        table.Post();
    }

    // Two rooms, three items (one of them a BF device kind with its leading blank, a memo with a
    // line break, Null types), and measurements on two dates.
    void fillRegister()
    {
        // The keys written as plain numbers further down (idMist 1 and 2, idSpot 1 and 3) follow
        // the order in which the rows are appended, counted from 1.
        append(rooms,
            { { u"NazevMist"_s, u"Dílna"_s }, { u"Spotrebicu"_s, 2 }, { u"Vadnych"_s, 1 },
                { u"rs3"_s, u"rezerva"_s } });
        append(rooms,
            { { u"NazevMist"_s, u"Kancelář"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 }, { u"rf2"_s, 2.5 } });
        // ri1 is set to 0 here and left out for pila in the next row, so the reload has both a
        // stored zero and a Null to keep apart.
        append(items,
            { { u"idMist"_s, 1 }, { u"Nazev"_s, u"vrtačka"_s }, { u"DruhSpot"_s, u" BF"_s }, { u"Stav"_s, 2 },
                { u"DatMerPosl"_s, day(2024, 5, 2) }, { u"DatMerPristi"_s, day(2024, 11, 2) },
                { u"Poznamka"_s, u"první řádek\r\ndruhý řádek"_s }, { u"PrivodDelka"_s, 2.75 },
                { u"Napeti"_s, u"3x400"_s }, { u"TimeStamp"_s, 7 }, { u"ri1"_s, 0 }, { u"ri2"_s, 1 } });
        append(items,
            { { u"idMist"_s, 1 }, { u"Nazev"_s, u"pila"_s }, { u"DruhSpot"_s, u"přenosný"_s }, { u"Stav"_s, 1 },
                { u"mp3Kalibrace"_s, u"1.1.2024"_s } });
        append(items, { { u"idMist"_s, 2 }, { u"Nazev"_s, u"monitor"_s }, { u"Stav"_s, 1 }, { u"Prikon"_s, 40 } });
        // Appended out of date order on purpose of the index: the rows dated 2 May 2024, 2 May
        // 2023 and 15 January 2024 are walked as 2023, January 2024, May 2024.
        append(measurements,
            { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2024, 5, 2) }, { u"Stav"_s, 2 }, { u"OdporOV"_s, 0.12 },
                { u"Zjisteno"_s, u"vadný přívod"_s }, { u"RT"_s, u"Jan Novák"_s }, { u"ri1"_s, 0 } });
        append(
            measurements, { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2023, 5, 2) }, { u"Stav"_s, 1 }, { u"M5"_s, 1.5 } });
        append(measurements, { { u"idSpot"_s, 3 }, { u"DatMer"_s, day(2024, 1, 15) }, { u"Stav"_s, 1 } });
    }

    // Hands out the fixture's own data sets by reference, so loading through it replaces the
    // contents of rooms, items and measurements in place.
    RegisterTables tables() { return { rooms, items, measurements }; }

    // The job as it was in SetUp. It stays the same when a test makes another job current.
    RegisterJob job;
    ClientDataSet rooms;
    ClientDataSet items;
    ClientDataSet measurements;
};

// ---- Field lists -----------------------------------------------------------------------------

TEST_F(RegisterTablesTest, FieldListsAreTheRegistersInTheirOrder)
{
    const FieldType T = FieldType::Text, I = FieldType::Integer, A = FieldType::AutoInc, F = FieldType::Float,
                    D = FieldType::Date, M = FieldType::Memo;
    // Nine fields shared by the three tables. They close the room and measurement lists, but in
    // the item list six more fields follow them. Sizes are given for text fields only; the other
    // types carry 0.
    const QList<FieldDef> reserve = { { u"rs1"_s, T, 20 }, { u"rs2"_s, T, 20 }, { u"rs3"_s, T, 50 }, { u"ri1"_s, I, 0 },
        { u"ri2"_s, I, 0 }, { u"ri3"_s, I, 0 }, { u"rf1"_s, F, 0 }, { u"rf2"_s, F, 0 }, { u"rf3"_s, F, 0 } };
    const QList<FieldDef> roomFields = QList<FieldDef> { { u"idMist"_s, A, 0 }, { u"Sort"_s, T, 15 },
        { u"TlacitkoCopy"_s, I, 0 }, { u"NazevMist"_s, T, 50 }, { u"Spotrebicu"_s, I, 0 }, { u"Vadnych"_s, I, 0 } }
        + reserve;
    const QList<FieldDef> itemFields = QList<FieldDef> { { u"idSpot"_s, A, 0 }, { u"idMist"_s, I, 0 },
        { u"Sort"_s, T, 15 }, { u"TlacitkoCopy"_s, I, 0 }, { u"TimeStamp"_s, I, 0 }, { u"Nazev"_s, T, 50 },
        { u"DatMerPosl"_s, D, 0 }, { u"DatMerPristi"_s, D, 0 }, { u"Stav"_s, I, 0 }, { u"TridaOchr"_s, T, 5 },
        { u"DruhSpot"_s, T, 25 }, { u"Skupina"_s, T, 1 }, { u"Interval"_s, I, 0 }, { u"CisloKarty"_s, T, 25 },
        { u"InvCislo"_s, T, 25 }, { u"Vyrobce"_s, T, 25 }, { u"TypoveOznaceni"_s, T, 25 }, { u"VyrobniCislo"_s, T, 25 },
        { u"RokVyroby"_s, T, 4 }, { u"Majitel"_s, T, 30 }, { u"Provozovatel"_s, T, 30 }, { u"mpNazev"_s, T, 20 },
        { u"mpCislo"_s, T, 20 }, { u"mpKalibrace"_s, T, 20 }, { u"PrivodTyp"_s, T, 20 }, { u"PrivodDelka"_s, F, 0 },
        { u"PrivodPrurez"_s, F, 0 }, { u"Napeti"_s, T, 10 }, { u"Prikon"_s, I, 0 }, { u"Proud"_s, F, 0 },
        { u"Poznamka"_s, M, 0 }, { u"ZkFunkcni"_s, I, 0 }, { u"ZkVizualni"_s, I, 0 }, { u"Zk3"_s, I, 0 } }
        + reserve
        + QList<FieldDef> { { u"mp2Nazev"_s, T, 20 }, { u"mp2Cislo"_s, T, 20 }, { u"mp2Kalibrace"_s, T, 20 },
              { u"mp3Nazev"_s, T, 20 }, { u"mp3Cislo"_s, T, 20 }, { u"mp3Kalibrace"_s, T, 20 } };
    const QList<FieldDef> measurementFields = QList<FieldDef> { { u"idMer"_s, A, 0 }, { u"idSpot"_s, I, 0 },
        { u"Sort"_s, T, 15 }, { u"TlacitkoCopy"_s, I, 0 }, { u"DatMer"_s, D, 0 }, { u"DatPristi"_s, D, 0 },
        { u"Stav"_s, I, 0 }, { u"OdporOV"_s, F, 0 }, { u"IzolOdpor"_s, F, 0 }, { u"M1"_s, F, 0 }, { u"M2"_s, F, 0 },
        { u"M3"_s, F, 0 }, { u"M4"_s, F, 0 }, { u"M5"_s, F, 0 }, { u"Zjisteno"_s, T, 50 }, { u"RT"_s, T, 35 },
        { u"ZkFunkcni"_s, I, 0 }, { u"ZkVizualni"_s, I, 0 }, { u"Zk3"_s, I, 0 } }
        + reserve;

    struct Case
    {
        const char *table;
        QList<FieldDef> actual;
        QList<FieldDef> expected;
        // Stated as a number of its own besides the expected list, so a field dropped from both
        // lists still fails: rooms 6 + 9 = 15, items 34 + 9 + 6 = 49, measurements 19 + 9 = 28.
        int count;
        QString index;
        ClientDataSet *dataSet;
    };
    const std::vector<Case> cases = {
        { "cdsMist", RoomFieldDefs(), roomFields, 15, u"Sort"_s, &rooms },
        { "cdsSpot", ItemFieldDefs(), itemFields, 49, u"Sort"_s, &items },
        { "cdsMer", MeasurementFieldDefs(), measurementFields, 28, u"DatMer;Sort"_s, &measurements },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.actual.size(), c.count) << c.table;
        // Stops here on a length mismatch, since the loop below indexes both lists with the same
        // position.
        ASSERT_EQ(c.actual.size(), c.expected.size()) << c.table;
        for (int i = 0; i < c.actual.size(); ++i) {
            EXPECT_EQ(c.actual[i].name, c.expected[i].name) << c.table << " field " << i;
            EXPECT_EQ(c.actual[i].type, c.expected[i].type) << c.table << " " << c.expected[i].name.toStdString();
            EXPECT_EQ(c.actual[i].size, c.expected[i].size) << c.table << " " << c.expected[i].name.toStdString();
        }
        // SetUp only defined the tables, so this shows that defining alone opens them with the
        // right fields and index.
        EXPECT_TRUE(c.dataSet->active()) << c.table;
        EXPECT_EQ(c.dataSet->indexFieldNames(), c.index) << c.table;
        EXPECT_EQ(c.dataSet->fieldDefs(), c.actual) << c.table;
    }
}

// Two rows share 2 May 2024, so the date cannot order them and Sort decides. The test passes only
// if a key made later by NewSortKey compares greater than an earlier one.
TEST_F(RegisterTablesTest, MeasurementsRunByDateThenRowKey)
{
    append(measurements,
        { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2024, 5, 2) }, { u"Zjisteno"_s, u"první téhož dne"_s } });
    append(measurements, { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2023, 1, 1) }, { u"Zjisteno"_s, u"nejstarší"_s } });
    append(measurements,
        { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2024, 5, 2) }, { u"Zjisteno"_s, u"druhé téhož dne"_s } });
    QStringList order;
    for (measurements.First(); !measurements.Eof(); measurements.Next())
        order.append(measurements.FieldByName(u"Zjisteno"_s).asString());
    EXPECT_EQ(order, (QStringList { u"nejstarší"_s, u"první téhož dne"_s, u"druhé téhož dne"_s }));
}

// ---- Files -----------------------------------------------------------------------------------

TEST_F(RegisterTablesTest, FilesLieInTheFoldersOfTheJobsType)
{
    const QString typeDir = dataDir() + u"/Spotreb/"_s;
    // Job type 4 gives kind s and the folder Spotreb, and job number 123 is padded to six digits
    // in the file names.
    EXPECT_EQ(job, (RegisterJob { u"s"_s, typeDir, u"000123"_s }));
    EXPECT_EQ(job.files(),
        (RegisterFiles {
            typeDir + u"1-Mist/1-000123.xw"_s, typeDir + u"2-Spot/2-000123.xw"_s, typeDir + u"3-Mer/3-000123.xw"_s }));
    EXPECT_EQ(job.settingsFile(), typeDir + u"0-Init/0-000123.xwi"_s);
    // The job's own path and the one the rest of the program computes for the current job must
    // name the same file.
    EXPECT_EQ(job.settingsFile(), CurrentJobInitFile());
    EXPECT_EQ(job.presetsFile(), typeDir + u"xw.xwi"_s);

    // The window keeps its job: a later change of the current job does not move its files.
    SetJobContext(5, 77, u"Jiná"_s);
    EXPECT_EQ(job.files().items, typeDir + u"2-Spot/2-000123.xw"_s);
    // A newly taken job does follow the change: type 5 leads to the folder Naradi and number 77
    // becomes 000077.
    EXPECT_EQ(RegisterJob::current().files().items, dataDir() + u"/Naradi/2-Spot/2-000077.xw"_s);
}

TEST_F(RegisterTablesTest, SavedRegisterLoadsBackWithEveryValue)
{
    // Loading comes before filling because it replaces whatever the tables hold. With no files on
    // disk yet it succeeds and leaves them empty.
    const LoadedRegister opened = LoadRegisterTables(tables(), job.files());
    ASSERT_TRUE(opened.ok());
    fillRegister();
    // A deleted last row must not give its key to the next new row after reopening.
    measurements.Last();
    measurements.Delete();
    QString error;
    ASSERT_TRUE(SaveRegisterTables(tables(), opened, &error)) << error.toStdString();

    // These data sets are not defined beforehand, so fields, index and key counter must come from
    // the load itself.
    ClientDataSet rooms2, items2, measurements2;
    const LoadedRegister reloaded = LoadRegisterTables({ rooms2, items2, measurements2 }, job.files());
    ASSERT_TRUE(reloaded.ok()) << reloaded.errors.join(u' ').toStdString();
    EXPECT_EQ(rowsOf(rooms2), rowsOf(rooms));
    EXPECT_EQ(rowsOf(items2), rowsOf(items));
    EXPECT_EQ(rowsOf(measurements2), rowsOf(measurements));
    // The counter of the next key is part of what is saved; it is not worked out again from the
    // rows that are left.
    EXPECT_EQ(measurements2.nextAutoIncrement(), measurements.nextAutoIncrement());
    EXPECT_EQ(measurements2.indexFieldNames(), u"DatMer;Sort"_s);

    ASSERT_TRUE(items2.Locate(u"Nazev"_s, u"vrtačka"_s));
    // The blank in front belongs to the value and must survive saving and loading untrimmed.
    EXPECT_EQ(items2.FieldByName(u"DruhSpot"_s).asString(), u" BF"_s);
    EXPECT_EQ(items2.FieldByName(u"Poznamka"_s).asString(), u"první řádek\r\ndruhý řádek"_s);
    ASSERT_TRUE(items2.Locate(u"Nazev"_s, u"pila"_s));
    // Fields never set come back as Null, not as 0 or an empty date.
    EXPECT_TRUE(items2.FieldByName(u"ri1"_s).isNull());
    EXPECT_TRUE(items2.FieldByName(u"DatMerPristi"_s).isNull());
}

TEST_F(RegisterTablesTest, MissingFilesOpenEmptyAndAreAllWrittenOnSave)
{
    fillRegister(); // whatever the tables held before, the job's register is empty
    const LoadedRegister opened = LoadRegisterTables(tables(), job.files());
    EXPECT_TRUE(opened.ok());
    EXPECT_TRUE(opened.errors.isEmpty());
    for (ClientDataSet *table : { &rooms, &items, &measurements }) {
        EXPECT_TRUE(table->active());
        EXPECT_TRUE(table->IsEmpty());
    }
    EXPECT_EQ(items.fieldDefs(), ItemFieldDefs());

    // Empty tables are written too, so after the first save the register has its three files even
    // when it holds no rows.
    ASSERT_TRUE(SaveRegisterTables(tables(), opened));
    for (const QString &path : { job.files().rooms, job.files().items, job.files().measurements })
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(RegisterTablesTest, RowBeingEditedIsSaved)
{
    fillRegister();
    // Built by hand in place of a load. With nothing listed as unreadable, it allows a save to the
    // job's paths.
    const LoadedRegister opened { job.files(), {}, {} };
    ASSERT_TRUE(items.Locate(u"Nazev"_s, u"pila"_s));
    // There is deliberately no Post after this change: the save itself has to take in the pending
    // edit.
    items.Edit();
    items.FieldByName(u"Nazev"_s).setAsString(u"okružní pila"_s);
    ASSERT_TRUE(SaveRegisterTables(tables(), opened));

    ClientDataSet rooms2, items2, measurements2;
    ASSERT_TRUE(LoadRegisterTables({ rooms2, items2, measurements2 }, job.files()).ok());
    EXPECT_TRUE(items2.Locate(u"Nazev"_s, u"okružní pila"_s));
}

TEST_F(RegisterTablesTest, UnreadableFileIsReportedAndNoFileIsOverwritten)
{
    fillRegister();
    ASSERT_TRUE(SaveRegisterTables(tables(), LoadedRegister { job.files(), {}, {} }));
    const RegisterFiles files = job.files();

    for (const QString &bad : { files.rooms, files.items, files.measurements }) {
        SCOPED_TRACE(bad.toStdString());
        // Taken anew in each round, while the three files are still good, to prove later that the
        // readable ones were not touched.
        const QByteArray before[] = { readFile(files.rooms), readFile(files.items), readFile(files.measurements) };
        const QByteArray good = readFile(bad);
        writeFile(bad, "to není tabulka");

        // Fresh tables, so nothing from the fixture's filled ones can hide what the damaged file
        // yields.
        ClientDataSet r, i, m;
        const LoadedRegister opened = LoadRegisterTables({ r, i, m }, files);
        EXPECT_FALSE(opened.ok());
        ASSERT_EQ(opened.errors.size(), 1);
        EXPECT_TRUE(opened.errors.front().contains(bad));
        // This list is what makes the save below refuse, so it must name exactly the damaged file.
        EXPECT_EQ(opened.unreadableFiles, QStringList { bad });

        // Even the readable tables are not written: the register is one whole.
        QString error;
        // A save is refused as a whole as soon as one file was unreadable; writing the table that
        // stayed empty would destroy contents that might still be recovered.
        EXPECT_FALSE(SaveRegisterTables({ r, i, m }, opened, &error));
        EXPECT_TRUE(error.contains(bad)) << error.toStdString();
        EXPECT_EQ(readFile(bad), QByteArray("to není tabulka"));
        const QString paths[] = { files.rooms, files.items, files.measurements };
        for (int n = 0; n < 3; ++n)
            if (paths[n] != bad) {
                EXPECT_EQ(readFile(paths[n]), before[n]) << paths[n].toStdString();
            }
        // Repaired before the next round, which again expects exactly one error.
        writeFile(bad, good);
    }
}

// The folder of a register file holds only that file: no temporary or backup file stayed behind.
void expectOnlyTheFile(const QString &path)
{
    const QFileInfo info(path);
    // Folders are listed as well as files, because one test puts a folder under the name of the
    // items file and checks it with this function.
    const QStringList entries = QDir(info.absolutePath()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList { info.fileName() }) << path.toStdString();
}

TEST_F(RegisterTablesTest, FailedWriteLeavesTheOldFilesByteForByte)
{
    fillRegister();
    ASSERT_TRUE(SaveRegisterTables(tables(), LoadedRegister { job.files(), {}, {} }));
    const RegisterFiles files = job.files();
    const QByteArray before[] = { readFile(files.rooms), readFile(files.items), readFile(files.measurements) };

    // Enough measurements that a limit can let the first two files through and stop the third.
    for (int n = 0; n < 200; ++n)
        append(measurements,
            { { u"idSpot"_s, 2 }, { u"DatMer"_s, day(2024, 2, 1) + n }, { u"Zjisteno"_s, QString(50, u'x') } });
    // The rooms change too, so a rooms file that was replaced and not put back would differ from
    // the bytes kept above.
    rooms.First();
    rooms.Edit();
    rooms.FieldByName(u"NazevMist"_s).setAsString(u"Sklad"_s);
    rooms.Post();

    struct Case
    {
        const char *name;
        // Arms the fault. It is called right before the save, so the setup writes are not
        // affected.
        std::function<void()> fault;
        // The file the error message must name, which shows at what point of the save the fault
        // struck.
        QString namedFile;
    };
    // With 0 bytes allowed the first file, rooms, fails at once. With 5,000 the rooms and items
    // get through and the measurements run out, their 200 new rows holding 10,000 characters of
    // text alone. A refused rename hits rooms, the first to be swapped in.
    const std::vector<Case> cases = {
        { "disk full at once", [] { WriteFaults::failAfterBytes(0); }, files.rooms },
        { "disk full in the third file", [] { WriteFaults::failAfterBytes(5'000); }, files.measurements },
        { "rename refused", [] { WriteFaults::failReplace(); }, files.rooms },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.fault();
        QString error;
        EXPECT_FALSE(SaveRegisterTables(tables(), LoadedRegister { files, {}, {} }, &error));
        // Cleared before the checks, so the fault cannot leak into the next case or the final
        // save.
        WriteFaults::clear();
        EXPECT_TRUE(error.contains(c.namedFile)) << error.toStdString();
        EXPECT_EQ(readFile(files.rooms), before[0]);
        EXPECT_EQ(readFile(files.items), before[1]);
        EXPECT_EQ(readFile(files.measurements), before[2]);
        for (const QString &path : { files.rooms, files.items, files.measurements })
            expectOnlyTheFile(path);
    }
    // The same tables save normally once the faults are gone: the failed attempts did not harm the
    // data in memory.
    EXPECT_TRUE(SaveRegisterTables(tables(), LoadedRegister { files, {}, {} }));
    EXPECT_NE(readFile(files.measurements), before[2]);
}

TEST_F(RegisterTablesTest, FailedSwapPutsBackWhatWasAlreadySwapped)
{
    const RegisterFiles files = job.files();
    // Rolling back means two different things: old files must return to their names, while files
    // of a new register must disappear again.
    for (const bool oldFiles : { true, false }) {
        SCOPED_TRACE(oldFiles ? "files existed" : "new register");
        // The second round must start without files from the first, and defining the tables again
        // empties them before they are refilled.
        QDir(dataDir() + u"/Spotreb"_s).removeRecursively();
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        fillRegister();
        if (oldFiles) {
            ASSERT_TRUE(SaveRegisterTables(tables(), LoadedRegister { files, {}, {} }));
        }
        const QByteArray roomsBefore = readFile(files.rooms);
        // Makes the new rooms file differ from the old one, so a missing rollback shows in the
        // byte comparison.
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s } });

        // The items file cannot be replaced: something that is no file took its name.
        QFile::remove(files.items);
        // Writing below the path turns it into a folder with something in it, which a rename
        // cannot replace by a file. Rooms is swapped in before items, so at the failure there is
        // already something to undo.
        writeFile(files.items + u"/obsah"_s, "x");
        QString error;
        EXPECT_FALSE(SaveRegisterTables(tables(), LoadedRegister { files, {}, {} }, &error));
        EXPECT_TRUE(error.contains(files.items)) << error.toStdString();
        // Restored if it was there before, removed if this save created it.
        EXPECT_EQ(QFileInfo::exists(files.rooms), oldFiles);
        EXPECT_EQ(readFile(files.rooms), roomsBefore);
        // Whatever stands in the way is left alone: neither the obstacle's contents nor its
        // surroundings gain a temporary or backup file.
        expectOnlyTheFile(files.items + u"/obsah"_s);
        expectOnlyTheFile(files.items);
        if (oldFiles) {
            expectOnlyTheFile(files.rooms);
            expectOnlyTheFile(files.measurements);
        } else {
            // In a new register the folders may have been created, but nothing may be left in
            // them.
            EXPECT_TRUE(QDir(QFileInfo(files.rooms).absolutePath()).isEmpty());
            EXPECT_TRUE(QDir(QFileInfo(files.measurements).absolutePath()).isEmpty());
        }
    }
}

// ---- Job settings ----------------------------------------------------------------------------

const RegisterCustomer Customer { u"Strojírny Brno a.s."_s, u"Hlavní 5"_s, u"Brno"_s };

TEST_F(RegisterTablesTest, NewJobReadsTheDefaults)
{
    const RegisterSettings settings = ReadRegisterSettings(job, Customer);
    EXPECT_TRUE(settings.error.isEmpty());
    EXPECT_EQ(settings.FilterStamp, 0);
    EXPECT_EQ(settings.RecentDays, 30);
    EXPECT_EQ(settings.SerialNumberCaption, u"Výrobní číslo"_s);
    EXPECT_TRUE(settings.ShowSerialHint);
    EXPECT_TRUE(settings.ReportNumber.isEmpty());
    // No date is stored, so this is the fixed clock's today.
    EXPECT_EQ(settings.MeasurementDate, day(2024, 6, 1));
    // Owner and operator start from the customer's company name, while the values for the
    // measuring instrument start empty.
    EXPECT_EQ(settings.Remembered[0], (RememberedValue { u"Majitel"_s, Customer.Firma }));
    EXPECT_EQ(settings.Remembered[1], (RememberedValue { u"Provozovatel"_s, Customer.Firma }));
    EXPECT_EQ(settings.Remembered[2], (RememberedValue { u"mpNazev"_s, {} }));
    EXPECT_EQ(settings.Remembered[4], (RememberedValue { u"mpKalibrace"_s, {} }));
    EXPECT_EQ(
        settings.SubjectLines, (QStringList { u"spotřebiče"_s, {}, Customer.Firma, Customer.Ulice, Customer.Mesto }));
    EXPECT_FALSE(QFileInfo::exists(job.settingsFile())); // reading creates nothing
}

TEST_F(RegisterTablesTest, DefaultSubjectNamesTheKindAndTheCustomersFilledFields)
{
    struct Case
    {
        QString kind;
        RegisterCustomer customer;
        QStringList lines;
    };
    // Empty customer fields are left out without a gap, but the blank line after the kind stays
    // even when the customer is wholly empty, as the row for v shows with its two lines.
    const std::vector<Case> cases = {
        { u"s"_s, { u"Firma"_s, u"Ulice"_s, u"Město"_s }, { u"spotřebiče"_s, {}, u"Firma"_s, u"Ulice"_s, u"Město"_s } },
        { u"n"_s, { u"Firma"_s, {}, u"Město"_s }, { u"nářadí"_s, {}, u"Firma"_s, u"Město"_s } },
        { u"v"_s, {}, { u"svářečky"_s, {} } },
        { u"z"_s, { {}, u"Ulice"_s, {} }, { u"zdravotnické přístroje"_s, {}, u"Ulice"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultSubjectLines(c.kind, c.customer), c.lines) << c.kind.toStdString();
}

TEST_F(RegisterTablesTest, SettingsAreReadFromTheJobSettingsFile)
{
    // Settings files are in code page 1250 with CRLF line ends, so the Czech text has to be
    // encoded before it is written; UTF-8 bytes would read back garbled.
    writeFile(job.settingsFile(),
        EncodeCp1250(u"[System]\r\nTimeStamp=17\r\nZaPoslDni=45\r\nVyrobniCislo=S/N\r\n"
                     u"VyrobniCisloUkazovatHint=0\r\n[Zprava]\r\nCislo=R-2024/7\r\n"
                     u"[Mereni]\r\nDatum=15.3.2024\r\n[ZalPoslZobrSpot]\r\nMajitel=\r\n"
                     u"Provozovatel=Nájemce s.r.o.\r\nmpNazev=Revex\r\n[NazevObjektu]\r\n"
                     u"PocRadku=3\r\nr1=Dílna\r\nr2=\r\nr3=Sklad\r\nr4=stará řádka\r\n"
                     u"[1153]\r\nNadpis=ZPRÁVA\r\nNorma=ČSN 33 1600 ed.2\r\n"_s));
    const RegisterSettings settings = ReadRegisterSettings(job, Customer);
    EXPECT_EQ(settings.FilterStamp, 17);
    EXPECT_EQ(settings.RecentDays, 45);
    EXPECT_EQ(settings.SerialNumberCaption, u"S/N"_s);
    EXPECT_FALSE(settings.ShowSerialHint);
    EXPECT_EQ(settings.ReportNumber, u"R-2024/7"_s);
    EXPECT_EQ(settings.MeasurementDate, day(2024, 3, 15));
    EXPECT_EQ(settings.Remembered[0].text, Customer.Firma); // empty owner: the customer
    EXPECT_EQ(settings.Remembered[1].text, u"Nájemce s.r.o."_s);
    EXPECT_EQ(settings.Remembered[2].text, u"Revex"_s);
    // PocRadku decides how many lines count: with 3 the leftover r4 is ignored, and the empty r2
    // remains as a blank line.
    EXPECT_EQ(settings.SubjectLines, (QStringList { u"Dílna"_s, {}, u"Sklad"_s }));
    EXPECT_EQ(settings.AltHeading, u"ZPRÁVA"_s);
    EXPECT_EQ(settings.AltNorm, u"ČSN 33 1600 ed.2"_s);
}

TEST_F(RegisterTablesTest, OutOfRangeSettingsFallBackToTheirDefaults)
{
    struct Case
    {
        QByteArray system;
        QByteArray subject;
        int recentDays;
        qsizetype subjectLines;
    };
    // Days are accepted from 1 to 999; 0, 1000 and a word give the default 30. A line count of 0
    // is valid and means no lines, whereas -1 or a word counts as missing and yields the five
    // default lines. A huge count is cut to MaxSubjectLines.
    const std::vector<Case> cases = {
        { "ZaPoslDni=0", "PocRadku=0", 30, 0 },
        { "ZaPoslDni=1000", "PocRadku=-1", 30, 5 }, // a negative count is no count: the default subject
        { "ZaPoslDni=dva", "PocRadku=x", 30, 5 },
        { "ZaPoslDni=1", "PocRadku=2", 1, 2 },
        { "ZaPoslDni=999", "PocRadku=2147483647", 999, MaxSubjectLines },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.system.toStdString() + " " + c.subject.toStdString());
        // The whole file is replaced in each case, so no key of the previous one survives. It
        // offers just r1 and r2, far fewer lines than the largest count claims.
        writeFile(job.settingsFile(),
            "[System]\r\n" + c.system + "\r\n[NazevObjektu]\r\n" + c.subject + "\r\nr1=a\r\nr2=b\r\n");
        const RegisterSettings settings = ReadRegisterSettings(job, Customer);
        EXPECT_EQ(settings.RecentDays, c.recentDays);
        EXPECT_EQ(settings.SubjectLines.size(), c.subjectLines);
    }
}

TEST_F(RegisterTablesTest, SaveWritesTheKeysInOrderAndReadsBack)
{
    RegisterSettings settings;
    settings.FilterStamp = 8;
    settings.ReportNumber = u"R-88"_s;
    // Caption, unit and number format of the four measured columns. The units carry brackets here
    // but are stored without them, as the check of M1J shows.
    settings.MeasuredColumns
        = { { { u"Unik. proud"_s, u"[mA]"_s, u"0.00"_s }, { u"Náhr. unik."_s, u"[mA]"_s, u"0.00"_s },
            { u"Dotyk. proud"_s, u"[mA]"_s, u"0.000"_s }, { u"Napětí"_s, u"[V]"_s, u"0"_s } } };
    settings.MeasurementDate = day(2024, 5, 20);
    // Gives the five entries their field names with empty texts, so the lines below only fill in
    // texts by position.
    settings.Remembered = EmptyRememberedValues();
    settings.Remembered[0].text = u"Vlastník a.s."_s;
    settings.Remembered[3].text = u"12345"_s;
    settings.SubjectLines = { u"spotřebiče"_s, {}, u"Dílna"_s };
    QString error;
    ASSERT_TRUE(WriteRegisterSettings(job.settingsFile(), settings, &error)) << error.toStdString();

    // Read back through IniFile first, because the order of sections and keys and the raw texts
    // cannot be seen through ReadRegisterSettings.
    const IniFile ini(job.settingsFile());
    EXPECT_EQ(ini.ReadSections(),
        (QStringList { u"System"_s, u"Zprava"_s, u"Mereni"_s, u"ZalPoslZobrSpot"_s, u"NazevObjektu"_s }));
    // Three keys for each column, ending in V for the caption, J for the unit and F for the
    // format, and the date after them.
    EXPECT_EQ(ini.ReadSection(u"Mereni"_s),
        (QStringList { u"M1V"_s, u"M1J"_s, u"M1F"_s, u"M2V"_s, u"M2J"_s, u"M2F"_s, u"M3V"_s, u"M3J"_s, u"M3F"_s,
            u"M4V"_s, u"M4J"_s, u"M4F"_s, u"Datum"_s }));
    EXPECT_EQ(ini.ReadSection(u"ZalPoslZobrSpot"_s),
        (QStringList { u"Majitel"_s, u"Provozovatel"_s, u"mpNazev"_s, u"mpCislo"_s, u"mpKalibrace"_s }));
    EXPECT_EQ(ini.ReadString(u"Mereni"_s, u"M1J"_s, {}), u"mA"_s);
    EXPECT_EQ(ini.ReadString(u"Mereni"_s, u"M4V"_s, {}), u"Napětí"_s);
    EXPECT_EQ(ini.ReadString(u"Mereni"_s, u"M3F"_s, {}), u"0.000"_s);
    EXPECT_EQ(ini.ReadString(u"Mereni"_s, u"Datum"_s, {}), u"20.5.2024"_s);

    const RegisterSettings back = ReadRegisterSettings(job, Customer);
    EXPECT_EQ(back.FilterStamp, 8);
    EXPECT_EQ(back.ReportNumber, u"R-88"_s);
    EXPECT_EQ(back.MeasurementDate, day(2024, 5, 20));
    EXPECT_EQ(back.Remembered[0].text, u"Vlastník a.s."_s);
    // The operator was saved empty, and reading replaces an empty one with the customer's name.
    // What comes back is therefore not what was put in.
    EXPECT_EQ(back.Remembered[1].text, Customer.Firma);
    EXPECT_EQ(back.Remembered[3].text, u"12345"_s);
    // The blank second line survives the round trip, since lines are stored by count and number.
    EXPECT_EQ(back.SubjectLines, settings.SubjectLines);

    // A shorter subject leaves no lines of the longer one behind.
    settings.SubjectLines = { u"jen jedna"_s };
    ASSERT_TRUE(WriteRegisterSettings(job.settingsFile(), settings));
    // The section is replaced as a whole. Keys r2 and r3 of the longer subject must be gone, not
    // merely ignored because of the count.
    EXPECT_EQ(IniFile(job.settingsFile()).ReadSection(u"NazevObjektu"_s), (QStringList { u"PocRadku"_s, u"r1"_s }));
}

TEST_F(RegisterTablesTest, KeysChangedByTheTechnicianAreWrittenAlone)
{
    // The settings file does not exist yet, so the first of these writers also has to create it.
    // The later ones must keep the keys already there.
    ASSERT_TRUE(WriteRecentDays(job.settingsFile(), 45));
    ASSERT_TRUE(WriteSerialNumberCaption(job.settingsFile(), u"Sériové číslo"_s));
    ASSERT_TRUE(WriteShowSerialHint(job.settingsFile(), false));
    const RegisterSettings settings = ReadRegisterSettings(job, Customer);
    EXPECT_EQ(settings.RecentDays, 45);
    EXPECT_EQ(settings.SerialNumberCaption, u"Sériové číslo"_s);
    EXPECT_FALSE(settings.ShowSerialHint);
    // A single section shows that these writers add just their own key and do not save a full set
    // of settings along with it.
    EXPECT_EQ(IniFile(job.settingsFile()).ReadSections(), QStringList { u"System"_s });
}

TEST_F(RegisterTablesTest, UnreadableSettingsFileGivesDefaultsAndIsNotOverwritten)
{
    // Something that exists under the file's name but cannot be read as a file.
    writeFile(job.settingsFile() + u"/x"_s, "x");
    const RegisterSettings settings = ReadRegisterSettings(job, Customer);
    // The error travels inside the settings, beside usable defaults, so a caller can report it and
    // still carry on.
    EXPECT_TRUE(settings.error.contains(job.settingsFile())) << settings.error.toStdString();
    EXPECT_EQ(settings.RecentDays, 30);

    QString error;
    // Refused because the old contents could not be read: writing defaults over them would lose
    // the technician's settings.
    EXPECT_FALSE(WriteRegisterSettings(job.settingsFile(), settings, &error));
    EXPECT_TRUE(error.contains(job.settingsFile())) << error.toStdString();
    // Emptied so that the check after the next call sees a message from that call and not the
    // earlier one.
    error.clear();
    EXPECT_FALSE(WriteRecentDays(job.settingsFile(), 45, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(job.settingsFile()).isDir());
}

TEST_F(RegisterTablesTest, ReportNumberIsStoredOnlyWhenItIsNotTheAutomaticOne)
{
    // Built from R and the kind, the two-digit year of the date and the last four digits of the
    // job number: s, 5 March 2024 and 000123 give Rs-24-0123.
    const QString automatic = AutomaticReportNumber(u"s"_s, day(2024, 3, 5), u"000123"_s);
    EXPECT_EQ(automatic, u"Rs-24-0123"_s);
    EXPECT_EQ(AutomaticReportNumber(u"z"_s, day(2009, 12, 31), u"004567"_s), u"Rz-09-4567"_s);

    struct Case
    {
        QString typed;
        QString stored;
    };
    // An empty stored number stands for the automatic one. Blanks around the typed text are
    // ignored in the comparison, but upper and lower case are not.
    const std::vector<Case> cases = {
        { u"Rs-24-0123"_s, {} },
        { u"  Rs-24-0123 "_s, {} },
        { u"Rs-24-0124"_s, u"Rs-24-0124"_s },
        { u"rs-24-0123"_s, u"rs-24-0123"_s }, // another spelling is a number of the technician's
        { {}, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportNumberToStore(c.typed, automatic), c.stored) << c.typed.toStdString();
    // The counterpart of storing: nothing stored shows the automatic number, anything else is
    // shown as it was typed.
    EXPECT_EQ(ReportNumberToShow({}, automatic), automatic);
    EXPECT_EQ(ReportNumberToShow(u"R-1"_s, automatic), u"R-1"_s);
}

TEST_F(RegisterTablesTest, CurrentItemsFilledValuesAreRemembered)
{
    RememberedValues values = EmptyRememberedValues();
    RememberItemValues(values, items); // no item: nothing
    EXPECT_EQ(values, EmptyRememberedValues());

    // Gives the operator an earlier value, to see whether an item without one wipes it out.
    values[1].text = u"Provozovatel dřív"_s;
    append(items,
        { { u"Majitel"_s, u"ABC s.r.o."_s }, { u"mpNazev"_s, u"Revex 2051"_s }, { u"mpKalibrace"_s, u"1.2.2024"_s } });
    // The appended row is still the current one, and its values are what gets remembered.
    RememberItemValues(values, items);
    EXPECT_EQ(values[0].text, u"ABC s.r.o."_s);
    EXPECT_EQ(values[1].text, u"Provozovatel dřív"_s); // the item's empty operator changes nothing
    EXPECT_EQ(values[2].text, u"Revex 2051"_s);
    EXPECT_TRUE(values[3].text.isEmpty());
    EXPECT_EQ(values[4].text, u"1.2.2024"_s);
}

// ---- Preset lists ----------------------------------------------------------------------------

TEST_F(RegisterTablesTest, PresetListsLiveInTheirFiles)
{
    struct Case
    {
        QString field;
        QString file;
    };
    // Lists of names, makers and kinds belong to the job type, owners and operators to the single
    // job, and voltages to one file under x-Init outside the type folder. Skupina has no list, so
    // its path is empty and writing it fails.
    const std::vector<Case> cases = {
        { u"Nazev"_s, job.presetsFile() },
        { u"Vyrobce"_s, job.presetsFile() },
        { u"DruhSpot"_s, job.presetsFile() },
        { u"Majitel"_s, job.settingsFile() },
        { u"Provozovatel"_s, job.settingsFile() },
        { u"Napeti"_s, dataDir() + u"/x-Init/SpNar.xwi"_s },
        { u"Skupina"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(PresetFile(job, c.field), c.file);
        if (c.file.isEmpty()) {
            EXPECT_FALSE(WritePresetList(job, c.field, { u"x"_s }));
            continue;
        }
        const QStringList entries = { u"první"_s, u"druhá položka"_s };
        ASSERT_TRUE(WritePresetList(job, c.field, entries));
        // The layout in the file: a section named Def- plus the field, with the number of entries
        // under Pocet and the entries under 1, 2 and so on.
        EXPECT_EQ(IniFile(c.file).ReadString(u"Def-"_s + c.field, u"Pocet"_s, {}), u"2"_s);
        const PresetList list = ReadPresetList(job, c.field, Customer.Firma);
        EXPECT_EQ(list.entries, entries);
        // Once a count is stored the list belongs to the user, even if its entries equalled the
        // built-in ones.
        EXPECT_FALSE(list.builtIn);
    }
    // A shorter list replaces the longer one.
    ASSERT_TRUE(WritePresetList(job, u"Nazev"_s, { u"jediná"_s }));
    // Key 2 of the longer list must be gone from the file, not just hidden by the smaller count.
    EXPECT_EQ(IniFile(job.presetsFile()).ReadSection(u"Def-Nazev"_s), (QStringList { u"Pocet"_s, u"1"_s }));
}

TEST_F(RegisterTablesTest, BuiltInPresetsServeUntilTheListHasACount)
{
    struct Case
    {
        QString field;
        QString kind;
        QStringList entries;
    };
    // Names and makers depend on the kind of job, owner and operator offer the customer's company,
    // and voltages are tested here for z alone. A kind without built-in entries gives an empty
    // list, not an error.
    const std::vector<Case> cases = {
        { u"Nazev"_s, u"n"_s, { u"vrtačka"_s, u"pila"_s } },
        { u"Nazev"_s, u"s"_s, { u"počítač"_s, u"monitor"_s, u"tiskárna"_s } },
        { u"Nazev"_s, u"v"_s, {} },
        { u"Vyrobce"_s, u"n"_s, { u"DeWalt"_s, u"Bosch"_s } },
        { u"Vyrobce"_s, u"s"_s, { u"IPB"_s, u"Hewlett-Packard"_s, u"Cannon"_s } },
        { u"Vyrobce"_s, u"z"_s, {} },
        { u"DruhSpot"_s, u"n"_s, {} },
        { u"Majitel"_s, u"s"_s, { Customer.Firma } },
        { u"Provozovatel"_s, u"v"_s, { Customer.Firma } },
        { u"Napeti"_s, u"z"_s, { u"5"_s, u"230"_s, u"400"_s, u"3x400"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.field + u' ' + c.kind).toStdString());
        EXPECT_EQ(BuiltInPresets(c.field, c.kind, Customer.Firma), c.entries);
        // Only the kind is swapped; folder and number stay those of the fixture's job. The kind
        // therefore selects the built-in list independently of where the files lie.
        const PresetList list = ReadPresetList({ c.kind, job.typeDir, job.jobNumber }, c.field, Customer.Firma);
        EXPECT_EQ(list.entries, c.entries);
        // Also true for an empty list: the flag tells where the list came from, not whether it has
        // entries.
        EXPECT_TRUE(list.builtIn);
    }
    EXPECT_FALSE(QFileInfo::exists(job.presetsFile())); // not written until edited
}

TEST_F(RegisterTablesTest, PresetFileContentsAreReadWithinWhatTheFileHolds)
{
    struct Case
    {
        QByteArray section;
        QStringList entries;
        bool builtIn;
    };
    // Pocet rules: entries beyond it are ignored, and a missing or non-numeric count brings back
    // the built-in list. A count of 1000000000 with two entries present yields two, so the number
    // in the file cannot inflate the list. A gap inside the count becomes an empty entry, keeping
    // the later ones in their places.
    const std::vector<Case> cases = {
        { "Pocet=2\r\n1=Makita\r\n2=Narex\r\n3=navíc", { u"Makita"_s, u"Narex"_s }, false },
        { "Pocet=0\r\n1=Makita", {}, false }, // an emptied list stays empty
        { "Pocet=x\r\n1=Makita", { u"DeWalt"_s, u"Bosch"_s }, true },
        { "1=Makita", { u"DeWalt"_s, u"Bosch"_s }, true },
        { "Pocet=1000000000\r\n1=Makita\r\n2=Narex", { u"Makita"_s, u"Narex"_s }, false },
        { "Pocet=3\r\n1=Makita\r\n3=Narex\r\n4=Bosch", { u"Makita"_s, {}, u"Narex"_s }, false },
    };
    // Kind n, because its built-in makers DeWalt and Bosch are what the rows with an unusable
    // count expect.
    const RegisterJob tools { u"n"_s, job.typeDir, job.jobNumber };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        writeFile(tools.presetsFile(), "[Def-Vyrobce]\r\n" + c.section + "\r\n");
        const PresetList list = ReadPresetList(tools, u"Vyrobce"_s, Customer.Firma);
        EXPECT_EQ(list.entries, c.entries);
        EXPECT_EQ(list.builtIn, c.builtIn);
        // A bad count is not reported; errors are kept for files that cannot be read.
        EXPECT_TRUE(list.error.isEmpty());
    }

    // The file has to go first, since a folder of the same name takes its place on the next line.
    QFile::remove(tools.presetsFile());
    writeFile(tools.presetsFile() + u"/x"_s, "x");
    const PresetList unreadable = ReadPresetList(tools, u"Vyrobce"_s, Customer.Firma);
    EXPECT_TRUE(unreadable.error.contains(tools.presetsFile()));
    // The built-in entries are still offered beside the error, so the field stays usable.
    EXPECT_EQ(unreadable.entries, (QStringList { u"DeWalt"_s, u"Bosch"_s }));
    QString error;
    // As with the settings, a file that could not be read is not replaced by a new list.
    EXPECT_FALSE(WritePresetList(tools, u"Vyrobce"_s, { u"Makita"_s }, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(RegisterTablesTest, DropDownsEndWithAnEmptyEntryAndTheSettingsEntry)
{
    EXPECT_EQ(
        PresetDropDownItems({ u"230"_s, u"400"_s }), (QStringList { u"230"_s, u"400"_s, {}, u"- nastavení -"_s }));
    // The two closing entries are there even without presets, so the value can be cleared and the
    // settings reached from an empty list.
    EXPECT_EQ(PresetDropDownItems({}), (QStringList { {}, u"- nastavení -"_s }));
}

} // namespace

// A save cut short between its three files leaves versions of two saves; the next load says so.
TEST_F(RegisterTablesTest, FilesOfDifferentSavesAreToldAtLoad)
{
    const RegisterFiles files = job.files();
    fillRegister();
    ASSERT_TRUE(SaveRegisterTables(tables(), LoadedRegister { files, {}, {} }));
    // Kept to be put back later, which imitates a set whose items file missed the last save.
    const QByteArray earlierItems = readFile(files.items);
    append(items, { { u"idMist"_s, 2 }, { u"Nazev"_s, u"tiskárna"_s } });
    ASSERT_TRUE(SaveRegisterTables(tables(), LoadedRegister { files, {}, {} }));
    {
        ClientDataSet r, i, m;
        const LoadedRegister loaded = LoadRegisterTables({ r, i, m }, files);
        // Two complete saves in a row leave a matching set: the second one marks all three files
        // anew, although only items changed.
        EXPECT_TRUE(loaded.ok());
        EXPECT_TRUE(loaded.mixedSet.isEmpty()) << loaded.mixedSet.toStdString();
    }

    // The items file of the earlier save beside the rooms and measurements of the later one.
    writeFile(files.items, earlierItems);
    ClientDataSet r, i, m;
    const LoadedRegister mixed = LoadRegisterTables({ r, i, m }, files);
    // A mixed set is a warning and not an error. The tables are loaded and may be saved, unlike
    // with an unreadable file.
    EXPECT_TRUE(mixed.ok());
    EXPECT_TRUE(mixed.mixedSet.contains(QDir::toNativeSeparators(files.items))) << mixed.mixedSet.toStdString();
    // Three items and not four: the contents are those of the earlier save, from before tiskárna
    // was added.
    EXPECT_EQ(i.RecordCount(), 3);
    // The next save puts them together again.
    ASSERT_TRUE(SaveRegisterTables({ r, i, m }, mixed));
    ClientDataSet r2, i2, m2;
    // Loaded into new data sets, so the result depends only on the files that the save has just
    // written.
    EXPECT_TRUE(LoadRegisterTables({ r2, i2, m2 }, files).mixedSet.isEmpty());

    // A file of the set that is not there yet is no mixed set.
    QFile::remove(files.measurements);
    ClientDataSet r3, i3, m3;
    // Only files that exist are compared with one another. The rooms and items left here come from
    // the same save, so nothing is reported.
    EXPECT_TRUE(LoadRegisterTables({ r3, i3, m3 }, files).mixedSet.isEmpty());
}
