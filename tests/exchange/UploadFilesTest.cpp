/*
 * Runs the web exporters on small hand-made data and compares the files they leave in the upload
 * folder. Each test appends rows to the form's in-memory tables or writes page files to the data
 * folder, calls one exporter, then reads the CSV as Windows-1250 text or the .xwx dump as an ini
 * file. The fixture sets the job first, because its number becomes part of the file names, and
 * empties the export folder so that leftovers cannot satisfy a check. Several tests also leave a
 * cursor or a status text in a known state and require the exporter to give it back.
 */
#include "exchange/UploadFiles.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "editor/NormsCatalogue.h"
#include "exchange/JsonExport.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QFileInfo>
#include <QLabel>

#include <map>

using namespace Qt::StringLiterals;

namespace {

class UploadFilesTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Job number 12 appears padded to six digits in the expected names, as in "3-000012.csv".
        // A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(SetJobContext(1, 12, u"Škola"_s));
        Globals.Job.DefectsChapter = 6;
        ClearWebExportFolder();
    }

    std::unique_ptr<TFormDB> openDB()
    {
        auto db = std::make_unique<TFormDB>();
        db->NoSave = true;
        return db;
    }

    // The name is joined to the folder without a separator, so UploadDir has to end with one.
    // Decoding from Windows-1250 lets the expected Czech texts be written as ordinary strings.
    QString uploaded(const QString &name) const { return DecodeCp1250(readFile(Globals.UploadDir + name)); }
};

} // namespace

TEST_F(UploadFilesTest, SwitchboardsAndCircuitsMasterByMaster)
{
    auto db = openDB();
    AppendRow(*db->cdsRozv1,
        { { u"MistoMereni"_s, u"RH1"_s }, { u"Popis"_s, u"hlavní\r\nrozvaděč"_s }, { u"Zavada"_s, true } });
    // Read at once after the append, while the new switchboard is still the current row; its
    // number ties the circuits below to it.
    const qint64 first = db->cdsRozv1->FieldByName(u"CisloMista"_s).asInteger();
    // One field holds both measured values: "  >200 MOhm     0,45" is expected as "  >200 MOhm" in
    // the insulation column, leading spaces kept, and "0,45" in the Z column.
    AppendRow(*db->cdsRozv2,
        { { u"CisloMista"_s, first }, { u"JisteniObvodu"_s, u"B16"_s }, { u"JmenoPopisObvodu"_s, u"zásuvky; kuchyň"_s },
            { u"IzolacniOdpor"_s, u"  >200 MOhm     0,45"_s }, { u"Zavada"_s, 1 } });
    // A lone "12" has no second part, so Z stays empty, and a Zavada never set is written as "ok".
    AppendRow(*db->cdsRozv2, { { u"CisloMista"_s, first }, { u"IzolacniOdpor"_s, u"12"_s } });
    AppendRow(*db->cdsRozv1, { { u"MistoMereni"_s, u"RP2"_s } });
    // The user stands on the first switchboard's second circuit.
    db->cdsRozv1->First();
    // Neither table stands where a walk would start or end, so the RecNo checks further down show
    // that both cursors were put back.
    db->cdsRozv2->Last();
    QLabel status(u"Spojení v pořádku"_s);

    ASSERT_TRUE(WriteElectroTablesCsv(*db, 3, &status));
    // The Sort values are given by the tables, so they are read from the rows and filled in as %1
    // to %4. The line break in the description becomes "#", which keeps each record on one line,
    // and RP2, without circuits, is followed straight by its blank line.
    EXPECT_EQ(uploaded(u"3-000012.csv"_s),
        u"MÍSTA;Řazení;Místo měření;Popis;;;;Závada\r\n"
        "OBVODY;Řazení;Jištění obvodu;Jméno a popis obvodu;Dimenze přívodu;Izol.R[MOhm];Z[Ohm];Závada\r\n"
        "\r\n"
        "xwema;%1;RH1;hlavní#rozvaděč;;;;závada\r\n"
        "xweoa;%2;B16;zásuvky, kuchyň;;  >200 MOhm;0,45;závada\r\n"
        "xweoa;%3;;;;12;;ok\r\n"
        "\r\n"
        "xwema;%4;RP2;;;;;ok\r\n"
        "\r\n"_s.arg(db->cdsRozv1->visibleRow(0).text(u"Sort"_s), db->cdsRozv2->visibleRow(0).text(u"Sort"_s),
            db->cdsRozv2->visibleRow(1).text(u"Sort"_s), db->cdsRozv1->visibleRow(1).text(u"Sort"_s)));
    // The ";" inside the circuit's name is written as ",": every line keeps its eight columns.
    for (const QString &line : uploaded(u"3-000012.csv"_s).split(u"\r\n"_s))
        if (!line.isEmpty()) {
            EXPECT_EQ(line.split(u';').size(), 8) << line.toStdString();
        }
    EXPECT_EQ(status.text(), u"Spojení v pořádku"_s);
    EXPECT_EQ(db->cdsRozv1->RecNo(), 1);
    EXPECT_EQ(db->cdsRozv2->RecNo(), 2);
    // A circuit table left narrowed to RP2, the last switchboard walked, would show no rows here
    // instead of two.
    EXPECT_EQ(db->cdsRozv2->RecordCount(), 2);

    // A job without switchboards: the headers and the empty line.
    db->cdsRozv1->EmptyDataSet();
    ASSERT_TRUE(WriteElectroTablesCsv(*db, 3, nullptr));
    // Three line ends are the two header lines and the blank one. The name is the same as before,
    // so this also shows that the earlier rows were replaced and not kept.
    EXPECT_EQ(uploaded(u"3-000012.csv"_s).count(u"\r\n"_s), 3);
}

TEST_F(UploadFilesTest, RoomsAppliancesTheLibraryAndLightningProtection)
{
    auto db = openDB();
    AppendRow(*db->cdsMist1, { { u"NazevProstoru"_s, u"Kuchyň"_s }, { u"MernaJednotka"_s, u"m2"_s } });
    AppendRow(*db->cdsMist2,
        { { u"CisloMist"_s, db->cdsMist1->FieldByName(u"CisloMist"_s).asInteger() }, { u"PocetSpotrebicu"_s, 2 },
            { u"PopisSpotrebice"_s, u"sporák"_s }, { u"Nx"_s, 1 }, { u"P"_s, 3500 }, { u"Kategorie"_s, u"T"_s },
            { u"OchNDN"_s, 1.5 } });
    AppendRow(*db->cdsMist1x, { { u"NazevProstoru"_s, u"Kancelář"_s }, { u"Zkratka"_s, u"K"_s } });
    AppendRow(*db->cdsMist2x,
        { { u"CisloMist"_s, db->cdsMist1x->FieldByName(u"CisloMist"_s).asInteger() }, { u"PopisSpotrebice"_s, u"PC"_s },
            { u"Zkratka"_s, u"p"_s } });
    ASSERT_TRUE(WriteElectroTablesCsv(*db, 4, nullptr));
    // Chapter 44 takes the rows of the "x" tables and writes them under job number zero, as
    // 4-000000.csv, with the additional last column Zkratka.
    ASSERT_TRUE(WriteElectroTablesCsv(*db, 44, nullptr));

    QStringList lines = uploaded(u"4-000012.csv"_s).split(u"\r\n"_s);
    EXPECT_EQ(lines[0], u"PROSTORY;Řazení;Název prostoru;Poznámka;Jednotka;;;;;;Závada"_s);
    EXPECT_EQ(lines[1],
        u"SPOTŘEBIČE;Řazení;Počet spotřebičů;Popis spotřebiče;IP;Nx;P[W];Kategorie;Volitelné 1;Volitelné 2;Závada"_s);
    EXPECT_TRUE(lines[3].startsWith(u"xwepa;"_s));
    EXPECT_TRUE(lines[3].endsWith(u";Kuchyň;;m2;;;;;;ok"_s));
    // OchNDN 1.5 comes out as "1,5" in the column Volitelné 1, with a decimal comma; the unset IP
    // and Volitelné 2 leave empty columns.
    EXPECT_TRUE(lines[4].endsWith(u";2;sporák;;1;3500;T;1,5;;ok"_s)) << lines[4].toStdString();
    lines = uploaded(u"4-000000.csv"_s).split(u"\r\n"_s);
    EXPECT_TRUE(lines[0].endsWith(u";Závada;Zkratka"_s));
    EXPECT_TRUE(lines[1].endsWith(u";Závada;Zkratka"_s));
    EXPECT_TRUE(lines[3].endsWith(u";Kancelář;;;;;;;;ok;K"_s));
    EXPECT_TRUE(lines[4].endsWith(u";ok;p"_s));

    AppendRow(*db->cdsMer1, { { u"NazevObjektu"_s, u"Budova"_s }, { u"PocetJimacu"_s, 4 }, { u"Namereno"_s, 2.5 } });
    ASSERT_TRUE(WriteLightningTablesCsv(*db, nullptr));
    lines = uploaded(u"7-000012.csv"_s).split(u"\r\n"_s);
    EXPECT_EQ(lines[0],
        u"OBJEKTY;Řazení;Název objektu;Počet jímačů;Počet svodů;Svod 1;Svod 2;Svod 3;Naměřeno;Poznámka;Závada"_s);
    EXPECT_EQ(lines[1], u"ZEMNIČE;Řazení;Zemnič;;Odpor;;;;;;Závada"_s);
    // A master without details: its line, then the empty line.
    EXPECT_TRUE(lines[3].endsWith(u";Budova;4;;;;;2,5;;ok"_s)) << lines[3].toStdString();
    EXPECT_EQ(lines[4], u""_s);
}

TEST_F(UploadFilesTest, PageFilesOfTheTextChaptersAreCopiedButNotEmptyPageTexts)
{
    const auto put
        = [&](const QString &path, const QByteArray &bytes) { writeFile(dataPath(u"Elektro/"_s + path), bytes); };
    put(u"1-Vymez/1-000012.txd"_s, "");
    // An empty .t01 is still copied, while the empty .txd above is left out.
    put(u"1-Vymez/1-000012.t01"_s, "");
    put(u"2-Popis/2-000012.txd"_s, "popis");
    // Three near misses follow: a longer extension, another job's number and a chapter that holds
    // no text in this kind of job. None of them may reach the upload folder.
    put(u"2-Popis/2-000012.txdx"_s, "jiný");
    put(u"2-Popis/2-000013.txd"_s, "jiná akce");
    put(u"3-Rozv1/3-000012.txd"_s, "ne: kapitola bez textu");
    put(u"8-Pozn/8-000012.txd"_s, "poznámky");
    ASSERT_TRUE(CopyTextPageFiles());
    QStringList names = QDir(Globals.UploadDir).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList { u"1-000012.t01"_s, u"2-000012.txd"_s, u"8-000012.txd"_s }));

    // An outline job copies its "txt" chapters.
    ClearWebExportFolder();
    ASSERT_TRUE(SetJobContext(10, 5, u"Světla"_s));
    Globals.Job.ChapterOutlineCount = 2;
    // The outline is filled from index 1. Chapter 1 is of the kind "zav" and chapter 2 of the kind
    // "txt", so of the two page files written below only the second is expected.
    Globals.Job.ChapterOutline[1] = { u"zav"_s, u"Závady"_s, u"ZÁVADY"_s };
    Globals.Job.ChapterOutline[2] = { u"txt"_s, u"Popis"_s, u"POPIS"_s };
    writeFile(dataPath(u"Svetla/"_s + ChapterFolder(1) + u"/1-000005.txd"_s), "x");
    writeFile(dataPath(u"Svetla/"_s + ChapterFolder(2) + u"/2-000005.txd"_s), "y");
    ASSERT_TRUE(CopyTextPageFiles());
    EXPECT_EQ(QDir(Globals.UploadDir).entryList(QDir::Files), QStringList { u"2-000005.txd"_s });
}

TEST_F(UploadFilesTest, TextLibraryDumpReadsLikeTheLibraryImportExpects)
{
    auto db = openDB();
    AppendRow(*db->cdsTexty1, { { u"NazevKapitoly"_s, u"Vymezení"_s }, { u"t1"_s, 1 }, { u"t2"_s, 12 } });
    const qint64 chapter = db->cdsTexty1->FieldByName(u"CisloKapitoly"_s).asInteger();
    AppendRow(*db->cdsTexty2, { { u"CisloKapitoly"_s, chapter }, { u"NazevOdstavce"_s, u"Rozsah"_s }, { u"t1"_s, 1 } });
    const qint64 paragraph = db->cdsTexty2->FieldByName(u"CisloOdstavce"_s).asInteger();
    // A paragraph's text lies in a file named by its number padded to eight digits, so paragraph 1
    // would be Texty/00000001.txd.
    writeFile(
        dataPath(u"Texty/%1.txd"_s.arg(paragraph, 8, 10, QChar(u'0'))), EncodeCp1250(u"řádek 1\r\nřádek 2\r\n"_s));
    ASSERT_TRUE(ExportTextLibraryDump(*db));

    const IniFile dump(Globals.UploadDir + u"Texty.xwx"_s);
    const int chapters = dump.ReadInteger(u"Kapitoly"_s, u"Pocet"_s, 0);
    // The system chapter the module adds comes with the user's chapter.
    EXPECT_EQ(chapters, db->cdsTexty1->RecordCount());
    // The place of the user's chapter among the dumped ones is not fixed, so it is looked up by
    // name, and the count shows that it was dumped exactly once.
    int found = 0;
    for (int i = 1; i <= chapters; ++i) {
        const QString k = u"K"_s + QString::number(i);
        if (dump.ReadString(k, u"NazevKapitoly"_s, {}) != u"Vymezení"_s)
            continue;
        ++found;
        EXPECT_EQ(dump.ReadString(k, u"t2"_s, {}), u"12"_s);
        EXPECT_EQ(dump.ReadInteger(k + u"-Odstavce"_s, u"Pocet"_s, 0), 1);
        EXPECT_EQ(dump.ReadString(k + u"-O1"_s, u"NazevOdstavce"_s, {}), u"Rozsah"_s);
        // The dumped text begins with ">" and each CR LF is stored as the characters 4 and 5,
        // which keeps a text of several lines in one ini value.
        EXPECT_EQ(dump.ReadString(k + u"-O1"_s, u"Text"_s, {}), u">řádek 1\x04\x05řádek 2\x04\x05"_s);
    }
    EXPECT_EQ(found, 1);
}

TEST_F(UploadFilesTest, CatalogueDumpWalksEveryNormWithItsDefects)
{
    ClientDataSet norms, defects;
    norms.setFieldDefs({ { u"CisloNormy"_s, FieldType::AutoInc }, { u"Norma"_s, FieldType::Text, 35 },
        { u"Aktivni"_s, FieldType::Boolean } });
    norms.CreateDataSet();
    defects.setFieldDefs({ { u"CisloNormy"_s, FieldType::Integer }, { u"CisloZavady"_s, FieldType::AutoInc },
        { u"Text"_s, FieldType::Memo } });
    defects.CreateDataSet();
    // The defects follow the current norm, as the catalogue's views do.
    QObject::connect(&norms, &ClientDataSet::afterScroll, [&] {
        // An empty norm table uses -1, a number no defect has, so the filter then shows nothing.
        const qint64 norm = norms.IsEmpty() ? -1 : norms.FieldByName(u"CisloNormy"_s).asInteger();
        defects.setFilter([norm](const RowView &row) { return row.integer(u"CisloNormy"_s) == norm; });
        defects.setFiltered(true);
    });
    AppendRow(norms, { { u"Norma"_s, u"ČSN 33 2000-4-41"_s }, { u"Aktivni"_s, true } });
    AppendRow(norms, { { u"Norma"_s, u"ČSN 33 1500"_s } });
    // Norm 2 is current by now, so both defects are stored but filtered out of view until the
    // exporter moves to norm 1.
    AppendRow(defects, { { u"CisloNormy"_s, 1 }, { u"Text"_s, u"chybí\r\nkryt"_s } });
    AppendRow(defects, { { u"CisloNormy"_s, 1 }, { u"Text"_s, u"druhá"_s } });
    // Standing on the last norm, the exporter has to go back to the first one itself and return
    // here afterwards, as the RecNo check shows.
    norms.Last();
    QLabel status(u"hotovo"_s);
    ASSERT_TRUE(ExportCatalogueDump({ norms, defects }, &status));

    const IniFile dump(Globals.UploadDir + u"Normy.xwx"_s);
    EXPECT_EQ(dump.ReadInteger(u"Normy"_s, u"Pocet"_s, 0), 2);
    EXPECT_EQ(dump.ReadString(u"N1"_s, u"Norma"_s, {}), u"ČSN 33 2000-4-41"_s);
    EXPECT_EQ(dump.ReadString(u"N1"_s, u"Aktivni"_s, {}), u"True"_s);
    EXPECT_EQ(dump.ReadInteger(u"N1-Zavady"_s, u"Pocet"_s, 0), 2);
    EXPECT_EQ(dump.ReadString(u"N1-Z1"_s, u"Text"_s, {}), u"chybí\x04\x05kryt"_s);
    EXPECT_EQ(dump.ReadString(u"N1-Z2"_s, u"CisloZavady"_s, {}), u"2"_s);
    // The default of -1 tells a written count of zero from a key that is not there at all.
    EXPECT_EQ(dump.ReadInteger(u"N2-Zavady"_s, u"Pocet"_s, -1), 0);
    EXPECT_EQ(norms.RecNo(), 2);
    EXPECT_EQ(status.text(), u"hotovo"_s);
}

TEST_F(UploadFilesTest, TheCatalogueIsDumpedFromADefectsPageThatSavesNothing)
{
    {
        // The catalogue lives only in this block and is saved at its end, so the export below can
        // get the rows only from the stored files.
        NormsCatalogue catalogue;
        catalogue.Load(Globals.DataDir);
        AppendRow(*catalogue.cdsZav1, { { u"Norma"_s, u"ČSN 33 1500"_s }, { u"t1"_s, 11 }, { u"t2"_s, 2 } });
        const qint64 norm = catalogue.cdsZav1->FieldByName(u"CisloNormy"_s).asInteger();
        catalogue.FilterDefectsByNorm();
        AppendRow(*catalogue.cdsZav2, { { u"CisloNormy"_s, norm }, { u"Text"_s, u"chybí kryt"_s } });
        AppendRow(*catalogue.cdsZav1, { { u"Norma"_s, u"ČSN 33 2000-6"_s } });
        ASSERT_TRUE(catalogue.Save());
    }
    // Kept byte for byte, to show after the export that the stored norms file was not written
    // again.
    const QByteArray stored = readFile(NormsCatalogue::NormsFile(Globals.DataDir));
    QLabel status(u"stav"_s);
    ASSERT_TRUE(ExportCatalogueFromDefectsPage(&status));

    const IniFile dump(Globals.UploadDir + u"Normy.xwx"_s);
    EXPECT_EQ(dump.ReadInteger(u"Normy"_s, u"Pocet"_s, 0), 2);
    EXPECT_EQ(dump.ReadString(u"N1"_s, u"Norma"_s, {}), u"ČSN 33 1500"_s);
    EXPECT_EQ(dump.ReadInteger(u"N1-Zavady"_s, u"Pocet"_s, 0), 1);
    EXPECT_EQ(dump.ReadString(u"N1-Z1"_s, u"Text"_s, {}), u"chybí kryt"_s);
    EXPECT_EQ(dump.ReadInteger(u"N2-Zavady"_s, u"Pocet"_s, -1), 0);
    EXPECT_EQ(status.text(), u"stav"_s);
    // The page was only borrowed: the stored catalogue is as it was.
    EXPECT_EQ(readFile(NormsCatalogue::NormsFile(Globals.DataDir)), stored);

    // An unreadable catalogue is not sent as an empty one.
    writeFile(NormsCatalogue::NormsFile(Globals.DataDir), "nejde o tabulku");
    // The message is announced before the call that raises it. Without a status label, the failure
    // is told by the return value and by the error text.
    QString error;
    dialogs().expectMessage(u"zavady.xw1"_s, mrOk);
    EXPECT_FALSE(ExportCatalogueFromDefectsPage(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}
