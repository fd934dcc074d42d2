/*
 * Exercises the data module of one open job against real files in the test's data folder. A test
 * writes table files, opens a TFormDB, which loads the tables for the job's type and adds what the
 * text library lacks, changes rows in memory and lets the object be destroyed. That close is what
 * saves the tables, unless NoSave is set. The outcome is then read back from disk, mostly through
 * separate data sets. The current job lives in Globals, so openJob has to run before a path is
 * built or a module is opened for that job.
 */
#include "core/FormDB.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {

using Rows = std::vector<QVariantMap>;
using TableMember = ClientDataSet *TFormDB::*;

// Fixture that starts with job 1 of type 1, whose defects are chapter 6. A test that needs another
// job calls openJob again before it builds paths.
class FormDBTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        openJob(1, 1, 6);
    }

    // The current-job context as opening the job sets it.
    static void openJob(int typAkce, int number, int defectsChapter)
    {
        SetJobContext(typAkce, number, u"Škola"_s);
        Globals.Job.DefectsChapter = defectsChapter;
    }

    // Lets a test loop over tables by their enum value. The map holds member pointers rather than
    // data sets, so one static map serves whichever TFormDB is passed in. A table missing from the
    // map makes at() throw.
    static ClientDataSet &tableOf(TFormDB &db, Table table)
    {
        static const std::map<Table, TableMember> members = {
            { Table::Rozv1, &TFormDB::cdsRozv1 },
            { Table::Rozv2, &TFormDB::cdsRozv2 },
            { Table::Mist1, &TFormDB::cdsMist1 },
            { Table::Mist2, &TFormDB::cdsMist2 },
            { Table::Mist1x, &TFormDB::cdsMist1x },
            { Table::Mist2x, &TFormDB::cdsMist2x },
            { Table::Zav, &TFormDB::cdsZav },
            { Table::Mer1, &TFormDB::cdsMer1 },
            { Table::Mer2, &TFormDB::cdsMer2 },
            { Table::Mereni, &TFormDB::cdsMereni },
            { Table::Kontroly, &TFormDB::cdsKontroly },
            { Table::Texty1, &TFormDB::cdsTexty1 },
            { Table::Texty2, &TFormDB::cdsTexty2 },
            { Table::Posudky, &TFormDB::cdsPosudky },
        };
        return *(db.*members.at(table));
    }

    // Evaluated against the current job at the time of the call: after openJob the same table
    // gives another path.
    static QString pathOf(Table table) { return PageTables::FilePath(table, Globals.DataDir, Globals.Job); }

    // Builds the table file through a separate data set, so no TFormDB takes part. Fields a row
    // leaves out are never assigned, which the tests use for unset marks and counts. An empty path
    // means the file of the current job. A failed save is a fatal failure here, but it returns
    // from this helper alone and the test carries on.
    static void writeRows(Table table, const Rows &rows, const QString &path = {})
    {
        ClientDataSet data;
        data.setFieldDefs(PageTables::Fields(table));
        data.CreateDataSet();
        for (const QVariantMap &row : rows) {
            data.Append();
            for (auto it = row.begin(); it != row.end(); ++it)
                data.FieldByName(it.key()).setValue(it.value());
            data.Post();
        }
        ASSERT_TRUE(data.SaveToFile(path.isEmpty() ? pathOf(table) : path));
    }

    // Every stored row of a table file, whatever a filter would show; -1 when it cannot be read.
    static int storedRows(Table table, const QString &path)
    {
        // This data set has no filter of its own, so the record count covers the whole file. A
        // missing file gives -1 as well, which keeps it apart from a table with no rows.
        ClientDataSet data;
        data.setFieldDefs(PageTables::Fields(table));
        return data.LoadFromFile(path).status == ClientDataSet::LoadResult::Loaded ? data.RecordCount() : -1;
    }

    // Reads the rows by index through a const reference, so the current row stays where it was and
    // the details that follow it are not disturbed.
    static QStringList visibleTexts(const ClientDataSet &data, const QString &field)
    {
        QStringList texts;
        for (int i = 0; i < data.visibleCount(); ++i)
            texts << data.visibleRow(i).text(field);
        return texts;
    }

    static void appendRow(ClientDataSet &data, const QVariantMap &values = {})
    {
        data.Append();
        // Assigned before the caller's values, so a Sort among them replaces this one.
        data.FieldByName(u"Sort"_s).setAsString(u"zzz"_s);
        for (auto it = values.begin(); it != values.end(); ++it)
            data.FieldByName(it.key()).setValue(it.value());
        data.Post();
    }

    // Switchboards 1 and 2 with two and three circuits, rooms 1 and 2 with one and two
    // appliances, defect marks on some of each.
    static void writeElectricalJob()
    {
        writeRows(Table::Rozv1,
            { { { u"CisloMista"_s, 1 }, { u"Sort"_s, u"a"_s }, { u"Zavada"_s, true } },
                { { u"CisloMista"_s, 2 }, { u"Sort"_s, u"b"_s }, { u"Zavada"_s, false } } });
        // The circuits C25 and C32 have no Zavada at all. An unset mark has to stay
        // distinguishable from 0, which the test of the copied job relies on.
        writeRows(Table::Rozv2,
            { { { u"CisloMista"_s, 1 }, { u"Sort"_s, u"1"_s }, { u"JisteniObvodu"_s, u"B16"_s }, { u"Zavada"_s, 1 } },
                { { u"CisloMista"_s, 1 }, { u"Sort"_s, u"2"_s }, { u"JisteniObvodu"_s, u"B10"_s }, { u"Zavada"_s, 0 } },
                { { u"CisloMista"_s, 2 }, { u"Sort"_s, u"3"_s }, { u"JisteniObvodu"_s, u"C20"_s }, { u"Zavada"_s, 1 } },
                { { u"CisloMista"_s, 2 }, { u"Sort"_s, u"4"_s }, { u"JisteniObvodu"_s, u"C25"_s } },
                { { u"CisloMista"_s, 2 }, { u"Sort"_s, u"5"_s }, { u"JisteniObvodu"_s, u"C32"_s } } });
        writeRows(Table::Mist1,
            { { { u"CisloMist"_s, 1 }, { u"Sort"_s, u"a"_s }, { u"Zavada"_s, true } },
                { { u"CisloMist"_s, 2 }, { u"Sort"_s, u"b"_s }, { u"Zavada"_s, true } } });
        writeRows(Table::Mist2,
            { { { u"CisloMist"_s, 1 }, { u"Sort"_s, u"1"_s }, { u"PopisSpotrebice"_s, u"Zásuvka"_s },
                  { u"Zavada"_s, 1 } },
                { { u"CisloMist"_s, 2 }, { u"Sort"_s, u"2"_s }, { u"PopisSpotrebice"_s, u"Svítidlo"_s },
                    { u"Zavada"_s, 1 } },
                { { u"CisloMist"_s, 2 }, { u"Sort"_s, u"3"_s }, { u"PopisSpotrebice"_s, u"Bojler"_s } } });
    }

    // A library with the chapter "SYSTÉM" and its two paragraphs, and one chapter of its own.
    static void writeCompleteTextLibrary()
    {
        // Complete in the sense that opening it adds nothing. The highest paragraph number is 3,
        // so the next one to be given out is 4.
        writeRows(Table::Texty1,
            { { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"a"_s }, { u"NazevKapitoly"_s, u"SYSTÉM"_s } },
                { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"b"_s }, { u"NazevKapitoly"_s, u"Rozvaděče"_s } } });
        writeRows(Table::Texty2,
            { { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"1"_s }, { u"CisloOdstavce"_s, 1 },
                  { u"NazevOdstavce"_s, u"Systém - Vymezení"_s } },
                { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"2"_s }, { u"CisloOdstavce"_s, 2 },
                    { u"NazevOdstavce"_s, u"Systém - Popis"_s } },
                { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"3"_s }, { u"CisloOdstavce"_s, 3 },
                    { u"NazevOdstavce"_s, u"Kryty"_s } } });
    }

    void writeTemplates() const
    {
        // The source texts of the two system paragraphs: tx1 for "Systém - Vymezení", tx2 for
        // "Systém - Popis". The contents differ so that a swapped pair would show.
        writeFile(dataPath(u"Texty/00000000.tx1"_s), "vymezeni");
        writeFile(dataPath(u"Texty/00000000.tx2"_s), "popis");
    }

    // Reads the job's entry from the file anew at each call. The default "-" tells a missing entry
    // from the stored values 0 and 1.
    QString duplKey() const
    {
        return IniFile(dataPath(u"tessora.ini"_s)).ReadString(u"DUPL"_s, Globals.Job.CurrentJobNumber, u"-"_s);
    }
};

// ---- Loading and saving by type

TEST_F(FormDBTest, SavesExactlyTheTablesOfTheJobsType)
{
    struct Case
    {
        int typAkce;
        int defectsChapter;
        QStringList written; // relative to the data folder
    };
    const QStringList library = { u"Texty/!texty.xw1"_s, u"Texty/!texty.xw2"_s };
    // For type 10 the defects chapter alone decides: 5 gives the file Svetla/5-X/5-000007.xw,
    // while 0 leaves just the text library.
    const std::vector<Case> cases = {
        { 1, 6,
            QStringList { u"Elektro/3-Rozv1/3-000007.xw1"_s, u"Elektro/3-Rozv2/3-000007.xw2"_s,
                u"Elektro/4-Mist1/4-000007.xw1"_s, u"Elektro/4-Mist2/4-000007.xw2"_s, u"Elektro/4-Mist1/4-!tablk.xw1"_s,
                u"Elektro/4-Mist2/4-!tablk.xw2"_s, u"Elektro/6-Zavady/6-000007.xw"_s }
                + library },
        { 2, 4,
            QStringList {
                u"Hromosv/4-Zavady/4-000007.xw"_s, u"Hromosv/3-Mer1/3-000007.xw1"_s, u"Hromosv/3-Mer2/3-000007.xw2"_s }
                + library },
        { 3, 3,
            QStringList {
                u"Stroje/3-Zavady/3-000007.xw"_s, u"Stroje/1-Mereni/1-000007.xw"_s, u"Stroje/2-Kontr/2-000007.xw"_s }
                + library },
        { 10, 5, QStringList { u"Svetla/5-X/5-000007.xw"_s } + library },
        { 10, 0, library },
    };
    // The files of all the cases together, plus the title table of type 10 and the verdicts, which
    // no case expects. Checking the whole list for each type proves the absence of the others'
    // files as well as the presence of its own.
    const QStringList candidates = {
        u"Elektro/3-Rozv1/3-000007.xw1"_s,
        u"Elektro/3-Rozv2/3-000007.xw2"_s,
        u"Elektro/4-Mist1/4-000007.xw1"_s,
        u"Elektro/4-Mist2/4-000007.xw2"_s,
        u"Elektro/4-Mist1/4-!tablk.xw1"_s,
        u"Elektro/4-Mist2/4-!tablk.xw2"_s,
        u"Elektro/6-Zavady/6-000007.xw"_s,
        u"Hromosv/4-Zavady/4-000007.xw"_s,
        u"Hromosv/3-Mer1/3-000007.xw1"_s,
        u"Hromosv/3-Mer2/3-000007.xw2"_s,
        u"Stroje/3-Zavady/3-000007.xw"_s,
        u"Stroje/1-Mereni/1-000007.xw"_s,
        u"Stroje/2-Kontr/2-000007.xw"_s,
        u"Svetla/5-X/5-000007.xw"_s,
        u"Svetla/0-Titul/0-000007.xw"_s,
        u"Texty/!texty.xw1"_s,
        u"Texty/!texty.xw2"_s,
        u"posudky.xw"_s,
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typAkce << ", defects chapter " << c.defectsChapter);
        // Starts from an empty folder, otherwise the files of the previous type would still be
        // there and count as written.
        ASSERT_TRUE(QDir(dataDir()).removeRecursively() && QDir().mkpath(dataDir()));
        openJob(c.typAkce, 7, c.defectsChapter);
        // Opens and closes at once. Nothing is edited, so this also shows that tables without
        // changes get their files.
        std::make_unique<TFormDB>().reset();
        for (const QString &file : candidates)
            EXPECT_EQ(QFileInfo::exists(dataPath(file)), c.written.contains(file)) << file.toStdString();
    }
}

TEST_F(FormDBTest, LoadsTheJobsRowsAndWritesTheChangesBack)
{
    writeElectricalJob();
    // Stored as B, A and expected as A, B below: the verdicts are shown by kod, not in file order.
    writeRows(Table::Posudky, { { { u"kod"_s, u"B"_s }, { u"text"_s, u"vyhovuje"_s } }, { { u"kod"_s, u"A"_s } } });
    {
        TFormDB db;
        EXPECT_EQ(visibleTexts(*db.cdsRozv2, u"JisteniObvodu"_s), (QStringList { u"B16"_s, u"B10"_s }));
        EXPECT_EQ(visibleTexts(*db.cdsPosudky, u"kod"_s), (QStringList { u"A"_s, u"B"_s }));
        // The circuits open on the last row of the first switchboard, so this edits B10, not B16.
        // That is why the reopened table reads B16, B6.
        db.cdsRozv2->Edit();
        db.cdsRozv2->FieldByName(u"JisteniObvodu"_s).setAsString(u"B6"_s);
        // Left in edit: the close posts it.
        appendRow(*db.cdsZav, { { u"Text"_s, u"Chybí kryt"_s } });
        // Posted like any other row, yet it has to be gone after reopening: the count below stays
        // at the two rows written at the start.
        db.cdsPosudky->Append();
        db.cdsPosudky->FieldByName(u"kod"_s).setAsString(u"C"_s);
        db.cdsPosudky->Post();
    }
    TFormDB again;
    EXPECT_EQ(visibleTexts(*again.cdsRozv2, u"JisteniObvodu"_s), (QStringList { u"B16"_s, u"B6"_s }));
    EXPECT_EQ(visibleTexts(*again.cdsZav, u"Text"_s), QStringList { u"Chybí kryt"_s });
    EXPECT_EQ(again.cdsPosudky->RecordCount(), 2) << "the title page saves the verdicts, not the job";
}

// ---- Master and detail

TEST_F(FormDBTest, DetailsFollowTheirMastersCurrentRow)
{
    // One master table with its detail and the field that links them. toLastRow tells where the
    // detail's cursor lands after its master moved: on the last matching row or on the first.
    struct Pair
    {
        Table master;
        Table detail;
        QString key;
        bool toLastRow;
    };
    const std::vector<Pair> pairs = {
        { Table::Rozv1, Table::Rozv2, u"CisloMista"_s, true },
        { Table::Mist1, Table::Mist2, u"CisloMist"_s, true },
        { Table::Mist1x, Table::Mist2x, u"CisloMist"_s, false },
        { Table::Mer1, Table::Mer2, u"CisloObjektu"_s, true },
        { Table::Texty1, Table::Texty2, u"CisloKapitoly"_s, false },
    };
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(QFileInfo(pathOf(pair.detail)).fileName().toStdString());
        Rows masters;
        // Two masters, 5 and 9. The loop below gives details 0 and 1 to master 5 and details 2, 3
        // and 4 to master 9, so the two groups differ in size as well as in content.
        for (int key : { 5, 9 })
            masters.push_back({ { pair.key, key }, { u"Sort"_s, QString::number(key) } });
        // The library is written with its system chapter and paragraphs already present, so that
        // opening it adds no rows. They use key 1 and sort last, which keeps them out of the
        // groups compared below.
        if (pair.master == Table::Texty1)
            masters.push_back({ { pair.key, 1 }, { u"Sort"_s, u"z"_s }, { u"NazevKapitoly"_s, u"SYSTÉM"_s } });
        writeRows(pair.master, masters);
        Rows details;
        for (int i = 0; i < 5; ++i)
            details.push_back({ { pair.key, i < 2 ? 5 : 9 }, { u"Sort"_s, QString::number(i) } });
        if (pair.detail == Table::Texty2) {
            details.push_back(
                { { pair.key, 1 }, { u"Sort"_s, u"y"_s }, { u"NazevOdstavce"_s, u"Systém - Vymezení"_s } });
            details.push_back({ { pair.key, 1 }, { u"Sort"_s, u"z"_s }, { u"NazevOdstavce"_s, u"Systém - Popis"_s } });
        }
        writeRows(pair.detail, details);

        TFormDB db;
        // The test empties the master table, and the close must not write that state to the files
        // the next pass may load.
        db.NoSave = true;
        ClientDataSet &master = tableOf(db, pair.master);
        ClientDataSet &detail = tableOf(db, pair.detail);
        EXPECT_EQ(visibleTexts(detail, u"Sort"_s), (QStringList { u"0"_s, u"1"_s }));
        // RecNo counts from 1 within the filtered rows: with two details shown the last row is 2,
        // and after the step to master 9 it is 3.
        EXPECT_EQ(detail.RecNo(), pair.toLastRow ? 2 : 1);
        // Nothing but the master's cursor moves here. The detail has to refilter by itself,
        // without a call from the test.
        master.Next();
        EXPECT_EQ(visibleTexts(detail, u"Sort"_s), (QStringList { u"2"_s, u"3"_s, u"4"_s }));
        EXPECT_EQ(detail.RecNo(), pair.toLastRow ? 3 : 1);

        // A new master row has no key until it is posted, then a key no detail has.
        master.Append();
        EXPECT_TRUE(detail.IsEmpty());
        master.FieldByName(u"Sort"_s).setAsString(u"6"_s);
        master.Post();
        EXPECT_TRUE(detail.IsEmpty());

        // Without master rows the detail shows nothing, not everything.
        while (!master.IsEmpty())
            master.Delete();
        EXPECT_TRUE(detail.IsEmpty());
        // Checked apart from the emptiness, which a detail without any rows would show even with
        // its filter switched off.
        EXPECT_TRUE(detail.filtered());
    }
}

TEST_F(FormDBTest, ParagraphsFollowTheLibraryCategoryCondition)
{
    writeRows(Table::Texty1,
        { { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"a"_s }, { u"NazevKapitoly"_s, u"Kryty"_s } },
            { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"b"_s }, { u"NazevKapitoly"_s, u"SYSTÉM"_s } } });
    // The flags are picked to catch a comparison by text: E has t2 = 12 and H has t1 = 11, both of
    // which contain the digit looked for. The paragraph "bez" has no flags, so a condition on a
    // flag hides it.
    writeRows(Table::Texty2,
        { { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"1"_s }, { u"NazevOdstavce"_s, u"E"_s }, { u"t1"_s, 1 },
              { u"t2"_s, 12 } },
            { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"2"_s }, { u"NazevOdstavce"_s, u"H"_s }, { u"t1"_s, 11 },
                { u"t2"_s, 2 } },
            { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"3"_s }, { u"NazevOdstavce"_s, u"EH"_s }, { u"t1"_s, 1 },
                { u"t2"_s, 2 } },
            { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"4"_s }, { u"NazevOdstavce"_s, u"bez"_s } },
            { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"5"_s }, { u"NazevOdstavce"_s, u"Systém - Vymezení"_s } },
            { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"6"_s }, { u"NazevOdstavce"_s, u"Systém - Popis"_s } } });
    struct Case
    {
        QString filter;
        QStringList shown;
    };
    // The leading letter does not narrow the choice: "E and T1 = 11" shows H. What follows does,
    // with whole numbers: t1 = 1 takes E and EH but not H with its 11. Several conditions must
    // hold together, and case and spacing do not matter. A condition that cannot be understood,
    // such as OR, a quoted value or the unknown field nic, shows nothing instead of everything.
    const std::vector<Case> cases = {
        { u"X"_s, { u"E"_s, u"H"_s, u"EH"_s, u"bez"_s } },
        { u""_s, { u"E"_s, u"H"_s, u"EH"_s, u"bez"_s } },
        { u"E AND t1 = 1"_s, { u"E"_s, u"EH"_s } },
        { u"H AND t2=2"_s, { u"H"_s, u"EH"_s } },
        { u"X AND t1 = 1 AND t2 = 2"_s, { u"EH"_s } },
        { u"E and T1 = 11"_s, { u"H"_s } },
        { u"E AND t1 = 'x'"_s, {} },
        { u"E OR t1 = 1"_s, {} },
        { u"E AND nic = 1"_s, {} },
    };
    TFormDB db;
    db.NoSave = true;
    for (const Case &c : cases) {
        db.LibraryFilter = c.filter;
        // After a new condition the paragraphs are refiltered by this call, since the chapter's
        // cursor has not moved.
        db.FilterParagraphsByChapter();
        EXPECT_EQ(visibleTexts(*db.cdsTexty2, u"NazevOdstavce"_s), c.shown) << c.filter.toStdString();
    }
    db.LibraryFilter = u"E AND t1 = 1"_s;
    // Steps to the system chapter. No explicit refilter is needed this time, because the chapter's
    // move applies the new condition too.
    db.cdsTexty1->Next();
    EXPECT_TRUE(db.cdsTexty2->IsEmpty()) << "the system paragraphs have no category flag";
}

// ---- The system chapter

TEST_F(FormDBTest, NewLibraryGetsTheSystemChapterWithItsTwoParagraphs)
{
    writeTemplates();
    {
        TFormDB db;
        // Makes the system chapter current, which the paragraph check below depends on: the
        // paragraphs shown are those of the current chapter.
        ASSERT_TRUE(db.cdsTexty1->Locate(u"NazevKapitoly"_s, u"SYSTÉM"_s));
        const qint64 chapter = db.cdsTexty1->FieldByName(u"CisloKapitoly"_s).asInteger();
        EXPECT_EQ(db.cdsTexty1->FieldByName(u"ProStranu"_s).asString(), QString());
        EXPECT_EQ(db.cdsTexty1->FieldByName(u"t8"_s).asInteger(), 0);
        EXPECT_EQ(visibleTexts(*db.cdsTexty2, u"NazevOdstavce"_s),
            (QStringList { u"Systém - Vymezení"_s, u"Systém - Popis"_s }));
        for (int i = 0; i < 2; ++i) {
            const RowView row = db.cdsTexty2->visibleRow(i);
            EXPECT_EQ(row.integer(u"CisloKapitoly"_s), chapter);
            EXPECT_EQ(row.integer(u"t1"_s), 0);
            // The text file is named after the paragraph number, padded with zeros to eight
            // digits: paragraph 2 has its text in 00000002.txd.
            const QString text = dataPath(u"Texty/%1.txd"_s.arg(row.integer(u"CisloOdstavce"_s), 8, 10, QChar(u'0')));
            EXPECT_EQ(readFile(text), i == 0 ? QByteArray("vymezeni") : QByteArray("popis"));
        }
    }
    // Read after the close, so the paragraphs were stored in the table file and did not just exist
    // in memory.
    EXPECT_EQ(storedRows(Table::Texty2, pathOf(Table::Texty2)), 2);
}

TEST_F(FormDBTest, SystemParagraphsAreAddedOnlyWhereMissing)
{
    writeTemplates();
    writeCompleteTextLibrary();
    {
        TFormDB db;
        EXPECT_EQ(db.cdsTexty1->RecordCount(), 2);
        // RecordCount follows the filter. With the filters off it counts the paragraphs of both
        // chapters, two and one.
        db.cdsTexty1->setFiltered(false);
        db.cdsTexty2->setFiltered(false);
        EXPECT_EQ(db.cdsTexty2->RecordCount(), 3);
    }
    // The templates were available, so a text file here would mean that paragraph 1 had been
    // created again over an existing one.
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"Texty/00000001.txd"_s)));

    // "Systém - Popis" gone, "Systém - Vymezení" moved to another chapter: only Popis comes back,
    // into the system chapter.
    writeRows(Table::Texty2,
        { { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"1"_s }, { u"CisloOdstavce"_s, 1 },
              { u"NazevOdstavce"_s, u"Systém - Vymezení"_s } },
            { { u"CisloKapitoly"_s, 2 }, { u"Sort"_s, u"3"_s }, { u"CisloOdstavce"_s, 3 },
                { u"NazevOdstavce"_s, u"Kryty"_s } } });
    TFormDB db;
    db.NoSave = true;
    db.cdsTexty2->setFiltered(false);
    // The two stored paragraphs plus the one added at opening. A third addition would mean that
    // the moved "Systém - Vymezení" was looked for in its own chapter alone.
    ASSERT_EQ(db.cdsTexty2->RecordCount(), 3);
    ASSERT_TRUE(db.cdsTexty2->Locate(u"NazevOdstavce"_s, u"Systém - Popis"_s));
    EXPECT_EQ(db.cdsTexty2->FieldByName(u"CisloKapitoly"_s).asInteger(), 1);
    // Numbers 1 and 3 are taken and 2 is free, yet the new paragraph gets 4, one above the
    // highest. The text file checked next carries the same number.
    EXPECT_EQ(db.cdsTexty2->FieldByName(u"CisloOdstavce"_s).asInteger(), 4) << "a key is never reused";
    EXPECT_EQ(readFile(dataPath(u"Texty/00000004.txd"_s)), QByteArray("popis"));
}

// Neither a library nor templates exist. The two system paragraphs are still created, the verdicts
// are still loaded, and the user is not bothered with a message.
TEST_F(FormDBTest, MissingTemplatesStillLetTheJobOpenWithItsVerdicts)
{
    writeRows(Table::Posudky, { { { u"kod"_s, u"A"_s } }, { { u"kod"_s, u"B"_s } } });
    TFormDB db;
    EXPECT_EQ(db.cdsTexty2->RecordCount(), 2);
    EXPECT_EQ(db.cdsPosudky->RecordCount(), 2);
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());
}

// ---- Defect marks of a copied job

TEST_F(FormDBTest, CopiedJobLosesItsDefectMarksOnceWhenSaved)
{
    writeElectricalJob();
    // The key is the job number in six digits. The value 1 marks a copy whose defect marks are
    // still to be dropped; the close that saves the cleared marks sets it to 0.
    IniFile(dataPath(u"tessora.ini"_s)).WriteInteger(u"DUPL"_s, u"000001"_s, 1);
    {
        TFormDB db;
        // Clearing has to go through all rows of the tables. Afterwards the cursor must be back on
        // the first switchboard, with the details of that row and no others shown.
        EXPECT_EQ(db.cdsRozv1->RecNo(), 1);
        EXPECT_EQ(visibleTexts(*db.cdsRozv2, u"JisteniObvodu"_s), (QStringList { u"B16"_s, u"B10"_s }));
        EXPECT_EQ(visibleTexts(*db.cdsMist2, u"PopisSpotrebice"_s), QStringList { u"Zásuvka"_s });
    }
    EXPECT_EQ(duplKey(), u"0"_s);
    // Reads the marks from the stored file, not from the module, and joins them in row order.
    // Boolean marks come out as True or False, numeric ones as digits and an unset one as empty
    // text.
    const auto marks = [](Table table) {
        ClientDataSet data;
        data.setFieldDefs(PageTables::Fields(table));
        data.LoadFromFile(PageTables::FilePath(table, Globals.DataDir, Globals.Job));
        QStringList values;
        for (int i = 0; i < data.visibleCount(); ++i)
            values << data.visibleRow(i).text(u"Zavada"_s);
        return values.join(u',');
    };
    EXPECT_EQ(marks(Table::Rozv1), u"False,False"_s);
    // The stored marks were 1, 0, 1 and two unset ones. The set marks become 0, including that of
    // switchboard 2, whose circuits were filtered out at opening, and the unset ones stay unset.
    EXPECT_EQ(marks(Table::Rozv2), u"0,0,0,,"_s);
    EXPECT_EQ(marks(Table::Mist1), u"False,False"_s);
    EXPECT_EQ(marks(Table::Mist2), u"0,0,"_s);

    // Marks set after the first opening stay.
    writeElectricalJob();
    // The entry is now 0, so this opening and its close leave the freshly written marks alone.
    std::make_unique<TFormDB>().reset();
    EXPECT_EQ(marks(Table::Rozv1), u"True,False"_s);
    EXPECT_EQ(marks(Table::Mist2), u"1,1,"_s);
}

TEST_F(FormDBTest, CopiedJobOpenedOnlyToBeReadKeepsItsEntry)
{
    writeElectricalJob();
    IniFile(dataPath(u"tessora.ini"_s)).WriteInteger(u"DUPL"_s, u"000001"_s, 1);
    const QByteArray stored = readFile(pathOf(Table::Rozv1));
    {
        TFormDB db;
        db.NoSave = true;
        // The marks are already cleared in memory, although nothing is going to be saved.
        EXPECT_FALSE(db.cdsRozv1->FieldByName(u"Zavada"_s).asBoolean());
    }
    // The entry may drop to 0 only together with the saved tables. Were it reset here, the marks
    // still in the files would survive the next opening.
    EXPECT_EQ(duplKey(), u"1"_s);
    EXPECT_EQ(readFile(pathOf(Table::Rozv1)), stored);
}

// ---- Appliance totals

TEST_F(FormDBTest, ApplianceTotalsCountEveryRoomByCategory)
{
    // The category, count, Nx and P are variants so that a row can leave them unset, which is
    // different from an empty text or a zero.
    struct Appliance
    {
        int room;
        QVariant category;
        QVariant count;
        QVariant nx;
        QVariant p;
    };
    const std::vector<Appliance> appliances = {
        { 1, u"Motor"_s, 2, 3, 100 }, // M: 2, 600
        { 2, u"motor"_s, 1, 1, 50 }, // M: +1, +50
        { 2, u"Tepelné"_s, 4, {}, 2000 }, // T: 4, no power without Nx
        { 1, u"S"_s, 3, 1, 10 }, // S: 3, 30
        { 2, u"J"_s, 5, 2, {} }, // J: 5, no power without P
        { 1, u"X"_s, 7, 1, 1 }, // nowhere
        { 2, u""_s, 7, 1, 1 }, // nowhere
        { 1, {}, 7, 1, 1 }, // nowhere
        { 2, u"M"_s, {}, 1, 1 }, // nowhere: no count
    };
    Rows rows;
    for (const Appliance &a : appliances)
        rows.push_back({ { u"CisloMist"_s, a.room }, { u"Sort"_s, QString::number(rows.size()) },
            { u"Kategorie"_s, a.category }, { u"PocetSpotrebicu"_s, a.count }, { u"Nx"_s, a.nx }, { u"P"_s, a.p } });
    writeRows(Table::Mist1,
        { { { u"CisloMist"_s, 1 }, { u"Sort"_s, u"a"_s } }, { { u"CisloMist"_s, 2 }, { u"Sort"_s, u"b"_s } } });
    writeRows(Table::Mist2, rows);

    TFormDB db;
    db.NoSave = true;
    // Only the appliances of room 1 are shown, four of the nine. The totals have to cover both
    // rooms, so the filter must be lifted for the count and put back afterwards.
    const int shown = db.cdsMist2->RecordCount();
    // The totals are in the settings file as soon as this returns, even with NoSave set; the
    // checks below read them while the module is still open.
    db.StoreApplianceTotals();
    EXPECT_EQ(db.cdsMist2->RecordCount(), shown) << "the room filter is back";

    IniFile settings(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s));
    // The slots 1 to 4 stand for M, T, S and J. Power is count times Nx times P: for M it is 2 * 3
    // * 100 + 1 * 1 * 50 = 650, from a count of 2 + 1 = 3. A row without Nx or P adds to the count
    // but not to the power.
    const int expectedCount[] = { 3, 4, 3, 5 };
    const int expectedPower[] = { 650, 0, 30, 0 };
    for (int k = 1; k <= 4; ++k) {
        // The default of -1 makes a missing key fail even where the expected value is 0.
        EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Pocet%1"_s.arg(k), -1), expectedCount[k - 1]) << k;
        EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Vykon%1"_s.arg(k), -1), expectedPower[k - 1]) << k;
    }
}

// ---- NoSave and the job the module belongs to

TEST_F(FormDBTest, NoSaveTouchesNoFile)
{
    writeElectricalJob();
    const QByteArray stored = readFile(pathOf(Table::Rozv2));
    {
        TFormDB db;
        // Appended before NoSave is set: the flag has to hold at the close, no matter what was
        // changed earlier.
        appendRow(*db.cdsRozv2, { { u"CisloMista"_s, 1 } });
        db.NoSave = true;
    }
    EXPECT_EQ(readFile(pathOf(Table::Rozv2)), stored);
    // None of these files existed before, and a saving close would have created them, as the test
    // of the types shows.
    for (Table table : { Table::Zav, Table::Mist1x, Table::Texty1, Table::Texty2 })
        EXPECT_FALSE(QFileInfo::exists(pathOf(table))) << pathOf(table).toStdString();
}

TEST_F(FormDBTest, SavesToTheJobItWasOpenedForWhateverTheCurrentJob)
{
    writeElectricalJob();
    // Held by pointer so that the close can be put after the change of job.
    auto db = std::make_unique<TFormDB>();
    appendRow(*db->cdsZav, { { u"Text"_s, u"Job A"_s } });
    // The one appliance with both a count and a category, so the total of slot 1 is exactly its 2.
    appendRow(*db->cdsMist2, { { u"CisloMist"_s, 1 }, { u"PocetSpotrebicu"_s, 2 }, { u"Kategorie"_s, u"M"_s } });

    openJob(2, 2, 4); // the job list moved on to a lightning-protection job
    db->StoreApplianceTotals();
    // The global pointer is set by hand, and the destructor has to clear it so that nobody keeps
    // using a closed module.
    FormDB = db.get();
    db.reset();
    EXPECT_EQ(FormDB, nullptr);

    // Back to the first job, because pathOf follows the current one.
    openJob(1, 1, 6);
    EXPECT_EQ(storedRows(Table::Zav, pathOf(Table::Zav)), 1);
    // The three appliances written at the start plus the appended one.
    EXPECT_EQ(storedRows(Table::Mist2, pathOf(Table::Mist2)), 4);
    EXPECT_EQ(IniFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s)).ReadInteger(u"Spotrebice"_s, u"Pocet1"_s, 0), 2);
    // The close ran while job 2 was current. A save that took its paths from Globals at that
    // moment would have created this folder.
    EXPECT_FALSE(QDir(dataPath(u"Hromosv"_s)).exists());
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s)));
}

// ---- Files that cannot be read or written

TEST_F(FormDBTest, UnreadableTableIsReportedAndNeverWrittenBack)
{
    struct Case
    {
        Table broken;
        std::vector<Table> keptToo; // tables not written because they depend on the broken one
    };
    // The dependence runs one way: a broken master also keeps its detail from being written, while
    // a broken detail leaves its master to be saved as usual.
    const std::vector<Case> cases = {
        { Table::Texty1, { Table::Texty2 } },
        { Table::Texty2, {} },
        { Table::Mist1x, { Table::Mist2x } },
        { Table::Mist2x, {} },
        { Table::Rozv1, { Table::Rozv2 } },
    };
    const std::vector<Table> written = { Table::Rozv1, Table::Rozv2, Table::Mist1, Table::Mist2, Table::Mist1x,
        Table::Mist2x, Table::Texty1, Table::Texty2 };
    for (const Case &c : cases) {
        const QString brokenPath = pathOf(c.broken);
        SCOPED_TRACE(brokenPath.toStdString());
        ASSERT_TRUE(QDir(dataDir()).removeRecursively() && QDir().mkpath(dataDir()));
        writeTemplates();
        writeElectricalJob();
        writeRows(Table::Mist1x, { { { u"CisloMist"_s, 1 }, { u"Sort"_s, u"a"_s } } });
        writeRows(Table::Mist2x, { { { u"CisloMist"_s, 1 }, { u"Sort"_s, u"a"_s } } });
        // A library whose system paragraphs are missing, so that opening it adds them.
        writeRows(Table::Texty1,
            { { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"a"_s }, { u"NazevKapitoly"_s, u"SYSTÉM"_s } } });
        writeRows(Table::Texty2,
            { { { u"CisloKapitoly"_s, 1 }, { u"Sort"_s, u"1"_s }, { u"CisloOdstavce"_s, 1 },
                { u"NazevOdstavce"_s, u"Kryty"_s } } });
        writeFile(dataPath(u"Texty/00000001.txd"_s), "kryty");
        // Counted before the file is damaged, and compared with the counts after the close.
        std::map<Table, int> before;
        for (Table table : written)
            before[table] = storedRows(table, pathOf(table));
        writeFile(brokenPath, "not a table");

        // The message must name the damaged file. Just one is expected, even though a dependent
        // table is left unsaved as well.
        dialogs().expectMessage(QFileInfo(brokenPath).fileName(), mrOk);
        {
            TFormDB db;
            for (Table table : written) {
                // The broken table gets a new row too, so it has a change that must not reach the
                // file.
                ClientDataSet &data = tableOf(db, table);
                appendRow(data);
            }
        }
        dialogs().verifyAllConsumed();
        EXPECT_EQ(readFile(brokenPath), QByteArray("not a table"));
        // With the paragraph table unread, number 1 would look free. The system paragraphs must
        // not take it and replace this text.
        EXPECT_EQ(readFile(dataPath(u"Texty/00000001.txd"_s)), QByteArray("kryty"));
        // The system paragraphs are added when both library tables could be read. Paragraph 1
        // exists, so they start at number 2.
        EXPECT_EQ(QFileInfo::exists(dataPath(u"Texty/00000002.txd"_s)),
            c.broken != Table::Texty1 && c.broken != Table::Texty2);
        for (Table table : written) {
            if (table == c.broken)
                continue;
            const bool kept = std::find(c.keptToo.begin(), c.keptToo.end(), table) != c.keptToo.end();
            // A table that was saved has grown by the row appended above; one held back still has
            // its old count. With Rozv1 broken, Rozv2 stays at 5 rows, while Mist1 goes from 2 to
            // 3.
            int expected = kept ? before[table] : before[table] + 1;
            // For the paragraphs that makes 1 stored + 1 appended + 2 system ones = 4, for example
            // when Rozv1 is the broken table.
            if (table == Table::Texty2 && !kept && c.broken != Table::Texty1)
                expected += 2; // the system paragraphs
            EXPECT_EQ(storedRows(table, pathOf(table)), expected) << pathOf(table).toStdString();
        }
    }
}

TEST_F(FormDBTest, FailedWriteIsReportedAndTheOtherTablesAreStillSaved)
{
    IniFile(dataPath(u"tessora.ini"_s)).WriteInteger(u"DUPL"_s, u"000001"_s, 1);
    // A file where the circuits' folder should be: that table cannot be written.
    writeFile(dataPath(u"Elektro/3-Rozv2"_s), "in the way");
    dialogs().expectMessage(u"3-000001.xw2"_s, mrOk);
    {
        TFormDB db;
        // Both masters get a row: the switchboards, whose circuits cannot be written, and the
        // rooms, whose pair is free to be saved.
        appendRow(*db.cdsRozv1);
        appendRow(*db.cdsMist1);
    }
    // One failure gives one message, although the switchboards stay unwritten along with their
    // circuits.
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    const QString message = dialogs().shownMessages().first().text;
    // The user has to be told the name of the real table file, not that of the temporary one the
    // writing goes through.
    EXPECT_FALSE(message.contains(u".tmp"_s)) << message.toStdString();
    EXPECT_TRUE(QDir(dataPath(u"Elektro/3-Rozv1"_s)).entryList(QDir::Files).isEmpty())
        << "the switchboards are swapped in only with their circuits, and no temporary file is left";
    // No table files existed before, so this single row is the one appended above and the rooms
    // were saved in spite of the failure.
    EXPECT_EQ(storedRows(Table::Mist1, pathOf(Table::Mist1)), 1);
    for (Table table : { Table::Mist2, Table::Mist1x, Table::Mist2x, Table::Zav, Table::Texty1, Table::Texty2 })
        EXPECT_TRUE(QFileInfo::exists(pathOf(table))) << pathOf(table).toStdString();
    // The copy entry stays at 1 because one of the tables did not get saved.
    EXPECT_EQ(duplKey(), u"1"_s) << "the marks are cleared again at the next opening";
}

TEST_F(FormDBTest, AFailedSwapPutsBackTheTablesSavedWithIt)
{
    // Each table of a pair is written beside its file (one swap there) before the pair is swapped
    // in (two more): a failure at any of them leaves both tables of the pair as they were.
    struct Pair
    {
        Table master;
        Table detail;
    };
    const std::vector<Pair> pairs = { { Table::Rozv1, Table::Rozv2 }, { Table::Mist1, Table::Mist2 } };
    // Two pairs with four swaps each, so 0 to 7 make every swap of both pairs fail once.
    for (int swapsBefore = 0; swapsBefore < 8; ++swapsBefore) {
        SCOPED_TRACE(swapsBefore);
        // Written anew in each pass, since the pass before saved the pair that did not fail.
        writeElectricalJob();
        std::map<Table, QByteArray> old;
        for (const Pair &pair : pairs)
            for (Table table : { pair.master, pair.detail })
                old[table] = readFile(pathOf(table));
        // Swaps 0 to 3 belong to the switchboards and 4 to 7 to the rooms.
        const Pair &failing = pairs[size_t(swapsBefore / 4)];
        // Within a pair the order is master, detail for the files written beside, then master,
        // detail for the swap into place, so an odd remainder means the detail. Example: 5 / 4 = 1
        // picks the rooms and 5 % 4 = 1 picks Mist2.
        dialogs().expectMessage(QDir::toNativeSeparators(pathOf(
                                    swapsBefore % 4 == 1 || swapsBefore % 4 == 3 ? failing.detail : failing.master)),
            mrOk);
        {
            TFormDB db;
            appendRow(*db.cdsRozv1, { { u"CisloMista"_s, 3 } });
            appendRow(*db.cdsRozv2, { { u"CisloMista"_s, 3 } });
            appendRow(*db.cdsMist1, { { u"CisloMist"_s, 3 } });
            appendRow(*db.cdsMist2, { { u"CisloMist"_s, 3 } });
            // Set as the last step before the close, so the count begins with the first swap of
            // the saving and not with anything done at opening.
            WriteFaults::failReplaceAfter(swapsBefore);
        }
        // Cleared before the next pass writes its own tables.
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(dialogs().shownMessages().last().text.contains(u"zůstaly beze změny"_s));
        for (const Pair &pair : pairs) {
            const bool isFailing = pair.master == failing.master;
            // Both directions are checked: the failing pair has its old bytes, and the other pair
            // must have changed, because a failure in one pair does not stop the other from being
            // saved.
            EXPECT_EQ(readFile(pathOf(pair.master)) == old[pair.master], isFailing);
            EXPECT_EQ(readFile(pathOf(pair.detail)) == old[pair.detail], isFailing);
            // Looks beside both tables of both pairs, so a leftover of the successful save would
            // be found as well as one of the restored pair.
            for (Table table : { pair.master, pair.detail })
                EXPECT_EQ(QDir(QFileInfo(pathOf(table)).absolutePath())
                              .entryList({ u"*.tmp-*"_s, u"*.old-*"_s }, QDir::Files),
                    QStringList())
                    << "no temporary or second name is left beside " << pathOf(table).toStdString();
        }
    }
}

} // namespace
