/*
 * Runs WriteDatasetJson and WritePresetsJson and checks what they leave in the upload folder. The
 * fixture opens a main window with two customers and three jobs; a test may then add settings or
 * list files under the data folder, calls the export, and reads the result back either as raw
 * bytes or as parsed JSON. Raw bytes are compared where line ends, commas or the Windows-1250
 * encoding matter, parsed values where the content is enough. Exporting a job yields a pair of
 * files, A- with its record and X- with its details, and the details depend on the job's type and
 * on its settings file. Two tests at the start call EscapeJsonText and JsonFieldValue directly,
 * without a file.
 */
#include "exchange/JsonExport.h"

#include "core/AppGlobals.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

#include "exchange/ExchangeTest.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

class JsonExportTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // A job is given as customer number, name and type; customers and jobs are numbered from 1
        // by position. So job 2, "Dílna", is a type 3 job of customer 2, and customer 1 has jobs 1
        // and 3. The type decides the settings folder the tests write to: 1 is Elektro, 3 is
        // Stroje, 10 is Svetla.
        openMainWindow({ u"Škola"_s, u"Dílna \"U mostu\""_s },
            { { 1, u"Revize školy"_s, 1 }, { 2, u"Dílna"_s, 3 }, { 1, u"Osvětlení"_s, 10 } });
    }

    QByteArray uploaded(const QString &name) const { return readFile(uploadDir() + name); }

    // The file read as JSON (it is Windows-1250); fails the test when it is no valid JSON.
    Json parsed(const QString &name) const
    {
        // EXPECT is used here rather than ASSERT, because ASSERT can stand only in a function that
        // returns nothing. An empty file therefore goes on to the parser, which rejects it as
        // well.
        const QByteArray bytes = uploaded(name);
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        try {
            // The parser takes UTF-8, so the bytes are decoded from Windows-1250 first;
            // toStdString then gives UTF-8. Parsing the raw bytes would fail on the first accented
            // letter.
            return Json::parse(DecodeCp1250(bytes).toStdString());
        } catch (const std::exception &e) {
            ADD_FAILURE() << name.toStdString() << " is no JSON: " << e.what();
            return {};
        }
    }

    // Takes the job number already padded to six digits, so job 1 of Elektro goes to
    // Elektro/0-Titul/0-000001.xwi. The text is written as it comes; callers with accented letters
    // encode it to Windows-1250 themselves.
    void writeSettings(const QString &typeFolder, const QString &job, const QByteArray &text)
    {
        writeFile(dataPath(typeFolder + u"/0-Titul/0-"_s + job + u".xwi"_s), text);
    }

    // Also checks the type: get<std::string> throws when the value is a number or null, which
    // fails the test. This matters for keys such as PoctyPocetPriloh, which hold text for one job
    // and a number for another.
    static QString jsonText(const Json &value) { return QString::fromStdString(value.get<std::string>()); }
};

} // namespace

TEST_F(JsonExportTest, EscapeMarksQuotesSlashesAndLineBreaksAndLeavesNoBareControlCharacter)
{
    struct Case
    {
        QString text, escaped;
    };
    const QList<Case> cases = {
        { u"a\"b/c\\d"_s, u"a\\\"b\\/c\\\\d"_s },
        { u"řádek 1\x01\x02řádek 2"_s, u"řádek 1<!xw-n!>řádek 2"_s },
        { u"x!@#$! y"_s, u"xy"_s },
        // Removing one occurrence may make another; all go.
        { u"a!@#!@#$! $! b"_s, u"ab"_s },
        { u"tab\tnový\nCR\r\x03styl\x15"_s, u"tab\\tnový\\nCR\\r\\u0003styl\\u0015"_s },
        { u"\x01\x01\x02"_s, u"\\u0001<!xw-n!>"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeJsonText(c.text), c.escaped) << c.text.toStdString();
}

TEST_F(JsonExportTest, FieldValuesFollowTheirTypes)
{
    // With a comma as the program's decimal separator, the 2.5 expected below proves that numbers
    // are written with a point whatever the setting; "2,5" would break the JSON.
    FormatSettings::current().decimalSeparator = u',';
    ClientDataSet table;
    table.setFieldDefs({ { u"T"_s, FieldType::Text, 20 }, { u"M"_s, FieldType::Memo, 0 },
        { u"I"_s, FieldType::Integer, 0 }, { u"B"_s, FieldType::Boolean, 0 }, { u"F"_s, FieldType::Float, 0 },
        { u"D"_s, FieldType::Date, 0 }, { u"DT"_s, FieldType::DateTime, 0 }, { u"X"_s, FieldType::Blob, 0 } });
    table.CreateDataSet();
    // Row 0 is posted with no field set, so its values are null. A null text is written as "", the
    // other types as null, even the Blob, which has no JSON form once it holds data.
    table.Append();
    table.Post();
    table.Append();
    table.FieldByName(u"T"_s).setAsString(u"č/š"_s);
    table.FieldByName(u"M"_s).setAsString(u"a\r\nb\nc"_s);
    table.FieldByName(u"I"_s).setAsInteger(-12);
    table.FieldByName(u"B"_s).setAsBoolean(true);
    table.FieldByName(u"F"_s).setAsFloat(2.5);
    // EmptyDate is a date that was cleared, which is not the same as a field never set: it comes
    // out as "" in row 1, while the null date of row 0 comes out as null.
    table.FieldByName(u"D"_s).setAsDateTime(EmptyDate);
    // The 25 milliseconds check the padding: they must appear as .025, not .25.
    table.FieldByName(u"DT"_s).setAsDateTime(DayNumber(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 25))));
    table.FieldByName(u"X"_s).setValue(QByteArray("x"));
    table.Post();

    const auto values = [&](int row) {
        QStringList out;
        for (int f = 0; f < table.fieldCount(); ++f)
            out << JsonFieldValue(table.visibleRow(row), f, table.fieldDefs()[f]);
        return out;
    };
    EXPECT_EQ(values(0),
        (QStringList { u"\"\""_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s }));
    // In the memo both "\r\n" and a lone "\n" count as one line break, so "a\r\nb\nc" gets two
    // markers, not three. The Blob with data gives the bare word ftERROR, which is no valid JSON
    // value, so such a field spoils a file that contains it.
    EXPECT_EQ(values(1),
        (QStringList { u"\"č\\/š\""_s, u"\"a<!xw-n!>b<!xw-n!>c\""_s, u"-12"_s, u"true"_s, u"2.5"_s, u"\"\""_s,
            u"\"2024-03-05T14:07:09.025Z\""_s, u"ftERROR"_s }));
}

TEST_F(JsonExportTest, CustomerFileHoldsOnlyThatCustomerWithEmptyTextsAndNullDates)
{
    ClientDataSet &customers = *mainWindow().cdsOdber;
    ClearWebExportFolder();
    // The letter chooses the kind of record and the file's prefix. The number is passed as padded
    // text, used as it stands in the file name, while the record holds plain 2.
    ASSERT_TRUE(WriteDatasetJson(customers, u'O', u"000002"_s));
    // The whole file is compared byte for byte, so the field order, the indents, the CRLF line
    // ends and the missing comma after the last pair are all fixed here. PocetAkci is 1 because
    // customer 2 has the single job "Dílna".
    EXPECT_EQ(uploaded(u"O-000002.json"_s),
        EncodeCp1250(
            u"[\r\n  {\r\n"
            "    \"CisloOdberatele\": 2,\r\n    \"Sort\": \"\",\r\n    \"Firma\": \"Dílna \\\"U mostu\\\"\",\r\n"
            "    \"FirmaPoznamka\": \"\",\r\n    \"Jmeno\": \"\",\r\n    \"Ulice\": \"\",\r\n"
            "    \"Mesto\": \"\",\r\n    \"PSC\": \"\",\r\n    \"ICO\": \"\",\r\n    \"DIC\": \"\",\r\n"
            "    \"Banka\": \"\",\r\n    \"cUctu\": \"\",\r\n    \"TelPevny\": \"\",\r\n"
            "    \"TelMobil\": \"\",\r\n    \"Fax\": \"\",\r\n    \"EMail\": \"\",\r\n"
            "    \"PocetAkci\": 1,\r\n    \"PosledniZmena\": null,\r\n    \"Poznamka\": \"\"\r\n"
            "  }\r\n]\r\n"_s));
}

TEST_F(JsonExportTest, ARecordThatIsNotThereIsAnErrorAndTheTableIsLeftAsItWas)
{
    ClientDataSet &jobs = *mainWindow().cdsAkce;
    // The job list shows the jobs of customer 1; job 2 belongs to customer 2.
    ASSERT_TRUE(mainWindow().cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    // The count under the current filter, taken before any export, so that a filter left off
    // afterwards would show as a higher number.
    const int shown = jobs.RecordCount();
    // The cursor is put on job 3, which is neither of the exported numbers, so the last check can
    // tell a restored position from one that was moved by the search.
    ASSERT_TRUE(jobs.Locate(u"CisloAkce"_s, 3));
    ClearWebExportFolder();
    QString error;
    // Both files of the pair must be absent after the failure; a details file without its record
    // would be half a job.
    EXPECT_FALSE(WriteDatasetJson(jobs, u'A', u"000009"_s, &error));
    EXPECT_TRUE(error.contains(u"9"_s));
    EXPECT_FALSE(QFileInfo::exists(uploadDir() + u"A-000009.json"_s));
    EXPECT_FALSE(QFileInfo::exists(uploadDir() + u"X-000009.json"_s));

    // A job the list does not show is found, and the list stays as it was.
    EXPECT_TRUE(WriteDatasetJson(jobs, u'A', u"000002"_s, &error));
    EXPECT_EQ(jsonText(parsed(u"A-000002.json"_s)[0]["NazevAkce"]), u"Dílna"_s);
    EXPECT_EQ(jobs.RecordCount(), shown);
    EXPECT_EQ(jobs.FieldByName(u"CisloAkce"_s).asInteger(), 3);
}

TEST_F(JsonExportTest, JobRecordStartsWithTheReportLinesFromItsSettingsFile)
{
    ClientDataSet &jobs = *mainWindow().cdsAkce;
    ASSERT_TRUE(mainWindow().cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    ASSERT_TRUE(jobs.Locate(u"CisloAkce"_s, 1));
    // Gives the job one cleared date, while DatVytvoreni stays unset. The end of the test relies
    // on this difference: "" for the first, null for the second.
    jobs.Edit();
    jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(EmptyDate);
    jobs.Post();
    // Vyhotoveni is a day number: 45000 days after 30 December 1899 is 15 March 2023, hence
    // "2023-03-15" in the record. PristiDen is passed on as the text "15" without conversion.
    writeSettings(u"Elektro"_s, u"000001"_s,
        EncodeCp1250(
            u"[PredmetTessora]\r\nText=Škola\x01\x02pavilon A\r\n[Datum]\r\nPristiDen=15\r\nVyhotoveni=45000\r\n"_s));
    ClearWebExportFolder();
    ASSERT_TRUE(WriteDatasetJson(jobs, u'A', u"000001"_s));

    const QByteArray file = uploaded(u"A-000001.json"_s);
    // The report lines come ahead of the table's own fields, which begin with CisloAkce. Just the
    // start of the file is compared, so later fields may change without touching this test.
    EXPECT_TRUE(file.startsWith(EncodeCp1250(u"[\r\n  {\r\n    \"CisloZpravy\": \"RE-00-0001\",\r\n"
                                             "    \"PredmetTessora\": \"Škola<!xw-n!>pavilon A\",\r\n"
                                             "    \"DatPristiDen\": \"15\",\r\n"
                                             "    \"DatVyhotoveniZpravy\": \"2023-03-15\",\r\n"
                                             "    \"CisloAkce\": 1,\r\n"_s)))
        << file.left(300).toStdString();
    const Json record = parsed(u"A-000001.json"_s)[0];
    EXPECT_EQ(jsonText(record["DatVykonanoOd"]), u""_s);
    EXPECT_TRUE(record["DatVytvoreni"].is_null());
}

TEST_F(JsonExportTest, JobDetailsOfAnElectricalJob)
{
    // Values are chosen to hit different rules: "2,5" has a decimal comma and must become the
    // number 2.5, Zdroj3=0 must give no key at all, and [1153] has a heading but no standard, so
    // AltNadpisFlag is 1 and AltNormaFlag 0. Init=1 in [Pocty] makes the counts come from the file
    // as text, with "0" for those it does not give.
    writeSettings(u"Elektro"_s, u"000001"_s,
        EncodeCp1250(
            u"[CelkovyPosudek]\r\nText=Vyhovuje a/b\r\n[Ostatni]\r\nVybuch=1\r\nPodzemi=1\r\nKontrola=1\r\n"
            "[Zdroje]\r\nZdrojVlastni=trafo\r\nZdrojGenerator=2,5\r\nZdroj3=0\r\n[Ochrana]\r\n1=samočinné odpojení\r\n"
            "[Sit]\r\n1d=TN-C-S\r\n[eMist]\r\nTiskPozn=1\r\n[1153]\r\nNadpis=Zvláštní\r\n"
            "[Pocty]\r\nInit=1\r\nPocetPriloh=2\r\nRozdelovnik1txt=provozovatel\r\n"_s));
    // Blank lines at the start and the end of the notes are dropped, but the one between the two
    // paragraphs is kept, which gives two markers in a row in PoznamkyRt.
    writeFile(dataPath(u"Elektro/8-Pozn/8-000001.txd"_s), EncodeCp1250(u"\r\n\r\nPrvní poznámka\r\n\r\ndruhá\r\n"_s));
    // The empty Kontakt2 must leave no key, while Kontakt is sent as PoznamkyKontakt1.
    writeFile(dataPath(u"Elektro/8-PoznB/8-000001.xwi"_s),
        EncodeCp1250(u"[Poznamky]\r\nKontakt=Ulice 1\x01\x02Město\r\nKontakt2=\r\n"_s));
    ClearWebExportFolder();
    ASSERT_TRUE(WriteDatasetJson(*mainWindow().cdsAkce, u'A', u"000001"_s));

    const Json details = parsed(u"X-000001.json"_s);
    // Stops here when the file could not be parsed: parsed() then returns null, and indexing a
    // constant null value with [0] would throw.
    ASSERT_TRUE(details.is_array());
    const Json &x = details[0];
    // The keys are collected in file order, which works because Json is the ordered variant of the
    // library; the default one would sort them by name.
    QStringList keys;
    for (const auto &item : x.items())
        keys << QString::fromStdString(item.key());
    EXPECT_EQ(
        keys.mid(0, 4), (QStringList { u"CisloAkce"_s, u"CelkovyPosudek"_s, u"PoznamkyRt"_s, u"PoznamkyKontakt1"_s }));
    EXPECT_FALSE(keys.contains(u"PoznamkyKontakt2"_s));
    EXPECT_FALSE(keys.contains(u"Kapitoly"_s));
    EXPECT_EQ(keys.last(), u"Konec"_s);
    EXPECT_EQ(x["CisloAkce"], 1);
    EXPECT_EQ(jsonText(x["CelkovyPosudek"]), u"Vyhovuje a/b"_s);
    EXPECT_EQ(jsonText(x["PoznamkyRt"]), u"První poznámka<!xw-n!><!xw-n!>druhá"_s);
    EXPECT_EQ(jsonText(x["PoznamkyKontakt1"]), u"Ulice 1<!xw-n!>Město"_s);
    EXPECT_EQ(jsonText(x["ProstoryAbc"]), u"C"_s);
    EXPECT_EQ(x["OstatniKontrola"], 1);
    EXPECT_EQ(x["OstatniSpotrebice"], 1);
    EXPECT_EQ(x["ZdrojGenerator"], 2.5);
    EXPECT_FALSE(x.contains("Zdroj3"));
    EXPECT_FALSE(x.contains("ZdrojTransformator"));
    EXPECT_EQ(jsonText(x["Ochrana1"]), u"samočinné odpojení"_s);
    EXPECT_EQ(jsonText(x["Sit1d"]), u"TN-C-S"_s);
    EXPECT_EQ(x["eMistTiskPozn"], 1);
    EXPECT_EQ(jsonText(x["AltNadpis"]), u"Zvláštní"_s);
    EXPECT_EQ(x["AltNadpisFlag"], 1);
    EXPECT_EQ(x["AltNormaFlag"], 0);
    EXPECT_EQ(jsonText(x["PoctyPocetPriloh"]), u"2"_s);
    EXPECT_EQ(jsonText(x["PoctyPocetVyhotoveni"]), u"0"_s);
    EXPECT_EQ(jsonText(x["PoctyRozdelovnik1txt"]), u"provozovatel"_s);
    EXPECT_EQ(jsonText(x["PoctyRozdelovnik2poc"]), u"0"_s);
    // Just the presence of text is checked for these keys, not its content.
    for (const char *key : { "MerPrist1P", "MerPrist1N", "MerPrist1C", "MerPrist1D", "MerPrist6D" })
        EXPECT_TRUE(x[key].is_string()) << key;
    // The closing pair is the only one without a comma.
    EXPECT_TRUE(uploaded(u"X-000001.json"_s).endsWith("\",\r\n    \"Konec\": 1\r\n  }\r\n]\r\n"));
}

TEST_F(JsonExportTest, JobDetailsWithoutSettingsUseTheDefaultsAndTypeSpecificKeys)
{
    ClearWebExportFolder();
    ASSERT_TRUE(WriteDatasetJson(*mainWindow().cdsAkce, u'A', u"000001"_s));
    // Not constant, because the same variable takes the details of job 2 further down.
    Json x = parsed(u"X-000001.json"_s)[0];
    // Without [Pocty] the counts are the defaults 0 and 3, and they are written as numbers, not as
    // the quoted text of a filled section.
    EXPECT_EQ(x["PoctyPocetPriloh"], 0);
    EXPECT_EQ(x["PoctyPocetVyhotoveni"], 3);
    EXPECT_EQ(jsonText(x["PoctyRozdelovnik1poc"]), u""_s);
    EXPECT_EQ(jsonText(x["ProstoryAbc"]), u"A"_s);

    // A machine with only its name: the subject has no marker at its end.
    writeSettings(
        u"Stroje"_s, u"000002"_s, EncodeCp1250(u"[Udaje]\r\nNazevStroje=Soustruh\r\n[Ostatni]\r\nNorma=1\r\n"_s));
    // The machine's name serves twice: as the subject in the A- file and as the first table cell,
    // Tab0s1r1, in the X- file.
    ASSERT_TRUE(WriteDatasetJson(*mainWindow().cdsAkce, u'A', u"000002"_s));
    EXPECT_EQ(jsonText(parsed(u"A-000002.json"_s)[0]["PredmetTessora"]), u"Soustruh"_s);
    x = parsed(u"X-000002.json"_s)[0];
    EXPECT_EQ(jsonText(x["Tab0s1r1"]), u"Soustruh"_s);
    EXPECT_TRUE(x.contains("Tab1s3r7"));
    EXPECT_TRUE(x.contains("Tab2s1r7"));
    // Absence is checked with contains, since x["Poznamky"] on a value that is not constant would
    // add the key. Norma stays out although the settings file sets it to 1.
    EXPECT_FALSE(x.contains("Poznamky"));
    EXPECT_FALSE(x.contains("Norma"));
}

TEST_F(JsonExportTest, AnOutlineJobSendsItsChaptersOnlyWhenTheyDifferFromTheDefault)
{
    ClearWebExportFolder();
    ASSERT_TRUE(WriteDatasetJson(*mainWindow().cdsAkce, u'A', u"000003"_s));
    EXPECT_FALSE(parsed(u"X-000003.json"_s)[0].contains("Kapitoly"));

    // Pocet gives the number of chapters, and the keys are prefixed with the chapter's number from
    // 1. This outline differs from the default, so Kapitoly must now be sent.
    writeSettings(u"Svetla"_s, u"000003"_s,
        EncodeCp1250(u"[Osnova]\r\nPocet=2\r\n1-typ=txt\r\n1-tl=Úvod\r\n1-nadpis=ÚVOD\r\n2-typ=zav\r\n2-tl=Závady\r\n"
                     "2-nadpis=ZÁVADY\r\n"_s));
    // A copy of the whole job context, compared after the export. The default outline is needed
    // for the comparison and must not replace the one in use.
    const JobContext before = Globals.Job;
    ASSERT_TRUE(WriteDatasetJson(*mainWindow().cdsAkce, u'A', u"000003"_s));
    const Json x = parsed(u"X-000003.json"_s)[0];
    // Kapitoly comes first, even before CisloAkce, which leads the file of an electrical job.
    EXPECT_EQ(x.begin().key(), "Kapitoly");
    // Type, title and heading are joined by "@" and chapters by "@@". The settings hold two
    // chapters, yet three are sent: the title page "tit" is put in front.
    EXPECT_EQ(jsonText(x["Kapitoly"]), u"tit@Titulní strana@Titulní strana@@txt@Úvod@ÚVOD@@zav@Závady@ZÁVADY"_s);
    EXPECT_TRUE(x.contains("Tab1s2r7"));
    EXPECT_TRUE(x.contains("Poznamky"));
    // Reading the default for the comparison leaves the program's outline alone.
    EXPECT_EQ(Globals.Job, before);
}

TEST_F(JsonExportTest, TablesWithoutAKeyHoldEveryRecordAndEmptyOnesTwoLines)
{
    ClearWebExportFolder();
    // A blank key letter means no selection by number: the table is written whole, and the file is
    // named after the object name of the table.
    ASSERT_TRUE(WriteDatasetJson(*mainWindow().cdsMerPrist, u' ', {}));
    const Json instruments = parsed(u"cdsMerPrist.json"_s);
    EXPECT_EQ(int(instruments.size()), mainWindow().cdsMerPrist->RecordCount());
    // This separator can occur only between two records, so the table of instruments must hold at
    // least two.
    EXPECT_TRUE(uploaded(u"cdsMerPrist.json"_s).contains("  },\r\n  {\r\n"));

    ClientDataSet empty;
    empty.setObjectName(u"cdsPosudky"_s);
    empty.setFieldDefs({ { u"kod"_s, FieldType::Text, 3 } });
    empty.CreateDataSet();
    ASSERT_TRUE(WriteDatasetJson(empty, u' ', {}));
    // The two brackets alone are still a valid, empty JSON array.
    EXPECT_EQ(uploaded(u"cdsPosudky.json"_s), QByteArray("[\r\n]\r\n"));
}

TEST_F(JsonExportTest, PresetListsFileTakesTheListsThatExist)
{
    ClearWebExportFolder();
    ASSERT_TRUE(WritePresetsJson());
    // Having no list at all is no error: the export succeeds and writes an empty array.
    EXPECT_EQ(uploaded(u"prednas.json"_s), QByteArray("[\r\n]\r\n"));

    writeFile(dataPath(u"ELEKTRO/Jisteni.INI"_s), EncodeCp1250(u"=B16\r\n-C\"25\"\r\n"_s));
    writeFile(dataPath(u"Stroje/specifi.ini"_s), EncodeCp1250(u"Výkon\r\n"_s));
    ASSERT_TRUE(WritePresetsJson());
    // The order follows Kod, not the order of writing: the list with code 0 comes first though its
    // file was made second. Line breaks inside a list become a JSON \n, not the marker used for
    // table texts, and the one at the end is dropped. The separating comma stands on its own line,
    // with a blank line before the first list.
    EXPECT_EQ(uploaded(u"prednas.json"_s),
        EncodeCp1250(u"[\r\n  \r\n  {\r\n    \"Kod\": 0,\r\n    \"Radky\": \"Výkon\"\r\n  }\r\n"
                     "  ,\r\n  {\r\n    \"Kod\": 31,\r\n    \"Radky\": \"=B16\\n-C\\\"25\\\"\"\r\n  }\r\n]\r\n"_s));
    const Json presets = parsed(u"prednas.json"_s);
    EXPECT_EQ(jsonText(presets[1]["Radky"]), u"=B16\n-C\"25\""_s);
}
