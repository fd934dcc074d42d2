/*
 * Checks how a job's title page travels between its ini file, the instrument register, the job
 * table and TitlePageData. The main fixture fills a small register and supplies two expected
 * pages: newJobPage, what a load without a file must give, and filledPage, what a save followed by
 * a load must bring back. Tests either compare whole pages through expectSamePage or plant and
 * inspect single keys with writeIni and stored, which bypass the page code. A derived fixture adds
 * a job table for the record functions. Where a dialog is expected, it has to be announced before
 * the call that raises it.
 */
#include "editor/JobSettings.h"

#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/Technician.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/TessoraTest.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

// Readable failures for the rows of the title page.
void PrintTo(const TitleInstrumentRow &row, std::ostream *os)
{
    *os << '{' << row.Popis.toStdString() << '|' << row.Nazev.toStdString() << '|' << row.VyrCislo.toStdString() << '|'
        << row.DatKalibrace.toStdString() << '}';
}

// The PrintTo functions stay outside the unnamed namespace below. GoogleTest finds them by
// argument-dependent lookup in the namespace of the row type, and that lookup does not follow the
// unnamed namespace's implicit using-directive; moved inside, they would be passed over silently.
void PrintTo(const TitleSpecifikaceRow &row, std::ostream *os)
{
    *os << '{' << row.Nazev.toStdString() << '|' << row.Hodnota.toStdString() << '|' << row.Jednotka.toStdString()
        << '}';
}

void PrintTo(const TitleDistributionRow &row, std::ostream *os)
{
    *os << '{' << row.Pocet.toStdString() << " x " << row.Text.toStdString() << '}';
}

namespace {

// The leading zeros matter: the file name carries all six digits, while the default report number
// takes the last four, so 001234 gives RE-24-1234 for type E. The path in file() repeats the
// number and has to change with it.
const QString JobNumber = u"001234"_s;
// One character per title page type, for the tests that loop over all of them. A letter added here
// also needs its differences described in newJobPage and filledPage.
const QString AllTitleTypes = u"EHSVTOPNU"_s;

// A date as the day count the records and the ini file use. The value is a double because a time
// of day may follow as a fraction, as in day(2024, 3, 5) + 0.75.
double day(int y, int m, int d)
{
    return DayNumber(QDate(y, m, d));
}

TitleJobRecord jobDoneIn2024()
{
    // In order: kind of inspection as list item, name, date from, date to, date of the previous
    // inspection. The year of the from date is what puts "-24-" into the default report numbers
    // expected below.
    return { 1, u"Rodinný dům"_s, day(2024, 3, 5), day(2024, 3, 6), day(2021, 3, 1) };
}

// Field by field, so that a failure names what differs.
void expectSamePage(const TitlePageData &actual, const TitlePageData &expected, const QString &context)
{
    // The context, usually the type letter, is added to each failure. EXPECT rather than ASSERT
    // lets one run show every differing field. A field added to TitlePageData has to be added here
    // too, or the save-and-load test will not notice its loss.
    SCOPED_TRACE(context.toStdString());
    EXPECT_EQ(actual.Job, expected.Job);
    EXPECT_EQ(actual.AutoCislo, expected.AutoCislo);
    EXPECT_EQ(actual.CisloZpravy, expected.CisloZpravy);
    EXPECT_EQ(actual.AltNadpis, expected.AltNadpis);
    EXPECT_EQ(actual.AltNorma, expected.AltNorma);
    EXPECT_EQ(actual.PredmetTessora, expected.PredmetTessora);
    EXPECT_EQ(actual.Stroj, expected.Stroj);
    EXPECT_EQ(actual.DalsiUdaje, expected.DalsiUdaje);
    EXPECT_EQ(actual.ZdrojText, expected.ZdrojText);
    EXPECT_EQ(actual.ZdrojVykon, expected.ZdrojVykon);
    EXPECT_EQ(actual.Ochrana, expected.Ochrana);
    EXPECT_EQ(actual.SitSystem, expected.SitSystem);
    EXPECT_EQ(actual.SitNapeti, expected.SitNapeti);
    // Neither page builder sets the appliance totals, so this compares defaults with defaults.
    // Real values are checked in ApplianceTotalsOfTheRoomsPageAreShownForE.
    EXPECT_EQ(actual.SpotrebicePocet, expected.SpotrebicePocet);
    EXPECT_EQ(actual.SpotrebiceVykon, expected.SpotrebiceVykon);
    EXPECT_EQ(actual.Vybuch, expected.Vybuch);
    EXPECT_EQ(actual.Podzemi, expected.Podzemi);
    EXPECT_EQ(actual.Spotrebice, expected.Spotrebice);
    EXPECT_EQ(actual.Kontrola, expected.Kontrola);
    EXPECT_EQ(actual.NormaH, expected.NormaH);
    EXPECT_EQ(actual.Pocasi, expected.Pocasi);
    EXPECT_EQ(actual.Puda, expected.Puda);
    EXPECT_EQ(actual.TridaLPS, expected.TridaLPS);
    EXPECT_EQ(actual.CelkovyPosudek, expected.CelkovyPosudek);
    EXPECT_EQ(actual.Poznamky, expected.Poznamky);
    EXPECT_EQ(actual.Pristroje, expected.Pristroje);
    EXPECT_EQ(actual.PocetPriloh, expected.PocetPriloh);
    EXPECT_EQ(actual.PocetVyhotoveni, expected.PocetVyhotoveni);
    EXPECT_EQ(actual.Rozdelovnik, expected.Rozdelovnik);
    EXPECT_EQ(actual.PristiDen, expected.PristiDen);
    EXPECT_EQ(actual.DatVyhotoveni, expected.DatVyhotoveni);
    EXPECT_EQ(actual.Specifikace, expected.Specifikace);
    EXPECT_EQ(actual.Specifikace2, expected.Specifikace2);
}

// GoogleTest creates a new fixture object for each test, so a test may edit the register without
// the change reaching the next one.
class JobSettingsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // The order is fixed: the fields must be defined before the table is created, and the rows
        // must exist before setInstrument, which edits rows found by their Kod and never appends
        // one.
        DefineInstrumentFields(instruments);
        instruments.CreateDataSet();
        EnsureInstrumentRows(instruments);
        setInstrument(u"Izol"_s, u"Izolace"_s, u"MI 3100"_s, u"A-17"_s, u"1.2.2024"_s);
        setInstrument(u"Zemni"_s, u"Zemní odpory"_s, u"MI 3121"_s, u"B-2"_s, u"3.4.2024"_s);
        // Filled although newJobPage leaves the "Dalsi" rows empty: a loader that copied this kind
        // into a new job would show up in the comparison.
        setInstrument(u"Dalsi1"_s, u"Další"_s, u"Klešťový"_s, u"C-9"_s, u"5.6.2024"_s);
    }

    QString file() const { return dataPath(u"Elektro/0-Titul/0-001234.xwi"_s); }

    // Holds a pointer to the fixture's own register, so edits made by a test are seen by the next
    // load. The company name turns up again as the first DalsiUdaje entry of a new job of type S.
    TitlePageSources sources(const QString &letter)
    {
        return { letter, JobNumber, u"Stavby Novák s.r.o."_s, u"Technik"_s, &instruments };
    }

    TitlePageData load(const QString &letter, const TitleJobRecord &job = jobDoneIn2024())
    {
        return LoadTitlePage(file(), sources(letter), job);
    }

    QString stored(const QString &section, const QString &key) const
    {
        return IniFile(file()).ReadString(section, key, u"<none>"_s);
    }

    // Adds or replaces one key and keeps the rest of the file, so tests build a file by repeated
    // calls. The ASSERT only leaves this helper: after a failure the calling test still runs on.
    void writeIni(const QString &section, const QString &key, const QString &value) const
    {
        IniFile ini(file());
        ASSERT_TRUE(ini.WriteString(section, key, value));
    }

    void setInstrument(const QString &kind, const QString &caption, const QString &name, const QString &serial,
        const QString &calibration)
    {
        // A kind without a row fails the test but returns only from this helper, so the table is
        // never edited at a wrong row.
        ASSERT_TRUE(instruments.Locate(u"Kod"_s, kind));
        instruments.Edit();
        // Screen and print captions get the same text on purpose. A new job takes its instruments
        // from the register only when the two agree, see
        // NewJobTakesTheRegisterOnlyWhenItsCaptionsAgree.
        instruments.FieldByName(u"PopisScr"_s).setAsString(caption);
        instruments.FieldByName(u"PopisPrn"_s).setAsString(caption);
        instruments.FieldByName(u"Nazev"_s).setAsString(name);
        instruments.FieldByName(u"VyrCislo"_s).setAsString(serial);
        instruments.FieldByName(u"DatKalibrace"_s).setAsString(calibration);
        instruments.Post();
    }

    // What a new job of the type shows: the register's instruments but the "Dalsi" ones.
    TitlePageData newJobPage(const QString &letter)
    {
        TitlePageData d;
        d.Job = jobDoneIn2024();
        d.AutoCislo = u"R"_s + letter + u"-24-1234"_s;
        // Nothing is stored yet, so the number shown is the automatic one.
        d.CisloZpravy = d.AutoCislo;
        d.PocetVyhotoveni = u"3"_s;
        d.Rozdelovnik = { { { u"2"_s, u"provozovatel"_s }, { u"1"_s, u"technik"_s }, { u"0"_s, {} } } };
        // Slots count from 1 and the array from 0. The type decides which kind stands in a slot:
        // slot 1 is Izol for E but Zemni for H.
        for (int slot = 1; slot <= 6; ++slot) {
            const QString kind = InstrumentKindOfType(slot, letter);
            if (kind.startsWith(u"Dalsi"_s))
                continue;
            // Read from the register rather than written out here, so the expectation follows
            // whatever setInstrument has put there.
            auto field = [&](const QString &name) { return instruments.Lookup(u"Kod"_s, kind, name).toString(); };
            d.Pristroje[slot - 1]
                = { field(u"PopisScr"_s), field(u"Nazev"_s), field(u"VyrCislo"_s), field(u"DatKalibrace"_s) };
        }
        if (letter == u"S"_s)
            d.DalsiUdaje[0] = u"Stavby Novák s.r.o."_s;
        // These four types start with the names 1 to 7 in the second table. T uses that table as
        // well but starts with empty names.
        if (QStringView(u"NOPU").contains(letter.at(0))) {
            for (int n = 1; n <= 7; ++n)
                d.Specifikace2[n - 1].Nazev = QString::number(n);
        }
        return d;
    }

    // Every value the type's title page keeps, each one different; texts in Czech with line breaks
    // and lines indented after the first.
    TitlePageData filledPage(const QString &letter)
    {
        const auto has = [&](QStringView letters) { return letters.contains(letter.at(0)); };
        TitlePageData d;
        d.Job = jobDoneIn2024();
        d.AutoCislo = u"R"_s + letter + u"-24-1234"_s;
        // Must differ from AutoCislo: a number equal to the default is stored empty, and the round
        // trip would then prove nothing about the key.
        d.CisloZpravy = u"RZ 7/2024"_s;
        d.AltNadpis = u"ZPRÁVA O PRAVIDELNÉ REVIZI"_s;
        d.AltNorma = u"provedené dle ČSN 33 1500"_s;
        // S describes a machine instead of a subject. The text has an empty line, an indented line
        // and a line starting with ">" to show that all three survive. No text on this page begins
        // or ends with a blank or stands in a pair of quotes, because reading strips those; "123"
        // in quotes followed by A is kept whole.
        if (letter != u"S"_s)
            d.PredmetTessora = u"Rodinný dům\r\n  Žluťoučká 5\r\n\r\n> Příbram"_s;
        if (letter == u"S"_s) {
            d.Stroj = { u"Soustruh"_s, u"SV 18"_s, u"TOS Čelákovice"_s, u"\"123\" A"_s, u"1987"_s, u"po opravě"_s };
            d.DalsiUdaje = { u"Kovo a.s."_s, u"dílna č. 2"_s, u"E-17"_s, u"AA6, AB8"_s, u"I"_s, u"samočinné odpojení"_s,
                u"IP 44"_s };
        }
        if (letter == u"E"_s) {
            d.ZdrojText = { u"přípojka ČEZ"_s, u"sousední objekt"_s, u"FVE"_s };
            d.ZdrojVykon = { u"12,5"_s, u"400"_s, u"0"_s };
            d.Ochrana = { u"samočinné odpojení"_s, u"doplňující pospojování"_s, u"proudový chránič"_s };
            d.SitSystem = { u"TN-C"_s, u"TN-S"_s, u"TT"_s };
            d.SitNapeti = { u"3x230V/400V/50Hz AC"_s, u"230V/50Hz AC"_s, u"24V DC"_s };
            // Podzemi stays false because the loader keeps a single space class and Podzemi would
            // win over Vybuch. Spotrebice is false because true is what an unreadable value falls
            // back to, so a lost write would be seen.
            d.Vybuch = true;
            d.Spotrebice = false;
        }
        if (has(u"EH"))
            d.Kontrola = true;
        if (letter == u"H"_s) {
            // Chosen away from the fallbacks: an invalid norm loads as 3 and an invalid class as
            // 0, so 1 here and 3 for TridaLPS can only come from the file.
            d.NormaH = 1;
            d.Pocasi = u"slunečno\r\n  bez srážek"_s;
            d.Puda = u"suchá, hlinitá"_s;
            d.TridaLPS = 3;
        }
        d.CelkovyPosudek = u"Instalace je schopna bezpečného provozu.\r\n\tBez závad."_s;
        d.Poznamky = u"Poznámka\r\nna dva řádky"_s;
        for (int slot = 1; slot <= 6; ++slot) {
            const QString n = QString::number(slot);
            d.Pristroje[slot - 1] = { u"přístroj "_s + n, u"Měřák "_s + n, u"VČ-"_s + n, n + u".1.2024"_s };
        }
        d.Pristroje[1].Popis.clear(); // a row saved without caption stays so
        d.PocetPriloh = u"2"_s;
        d.PocetVyhotoveni = u"4"_s;
        d.Rozdelovnik = { { { u"3"_s, u"provozovatel"_s }, { u"1"_s, u"revizní technik"_s }, { u"0"_s, {} } } };
        // Two digits, as the loader demands: 07 is accepted, while 5 and 32 load as empty.
        d.PristiDen = u"15"_s;
        d.DatVyhotoveni = day(2024, 3, 8);
        // The first table belongs to these seven types, and only S has units in it. For the others
        // the unit stays empty, since it would not come back from the file.
        if (has(u"NOPSTUV")) {
            for (int n = 1; n <= 7; ++n)
                d.Specifikace[n - 1] = { u"veličina "_s + QString::number(n), QString::number(n * 10),
                    letter == u"S"_s ? u"kW"_s : QString() };
        }
        // Only T has names of its own in this table. The other four keep 1 to 7, the same names a
        // new page shows.
        if (has(u"NOPTU")) {
            for (int n = 1; n <= 7; ++n)
                d.Specifikace2[n - 1] = { letter == u"T"_s ? u"vinutí "_s + QString::number(n) : QString::number(n),
                    u"hodnota "_s + QString::number(n), {} };
        }
        return d;
    }

    ClientDataSet instruments;
};

// ---- One-line values ------------------------------------------------------------------------------

TEST_F(JobSettingsTest, TextsAreStoredAsTheyAreAndReadAsTheProfileFunctionsReadThem)
{
    // Each case gives the text passed in, the exact bytes expected in Windows-1250 and the text
    // read back. CRLF, a lone LF and a lone CR are all stored as the byte pair 01 02, which keeps
    // the value on one line, and all come back as CRLF. Some literals are split because a hex
    // escape takes in every hex digit that follows: "\x02" directly before "druh" would swallow
    // the d.
    struct Case
    {
        QString text;
        QByteArray line; // the line of the file
        QString readBack;
    };
    const std::vector<Case> cases = {
        { u""_s, "Text=", u""_s },
        { u"Rodinný dům"_s, "Text=Rodinn\xFD d\xF9m", u"Rodinný dům"_s },
        { u"první\r\ndruhý"_s,
            "Text=prvn\xED\x01\x02"
            "druh\xFD",
            u"první\r\ndruhý"_s },
        { u"LF\nCR\rkonec"_s,
            "Text=LF\x01\x02"
            "CR\x01\x02konec",
            u"LF\r\nCR\r\nkonec"_s },
        // No marker of our own: the blanks at the ends and one pair of quotes go, as every other
        // reader of the file loses them.
        { u"  odsazený"_s, "Text=  odsazen\xFD", u"odsazený"_s },
        { u"\ttabulátor"_s, "Text=\ttabul\xE1tor", u"tabulátor"_s },
        { u">šipka"_s, "Text=>\x9Aipka", u">šipka"_s },
        { u"\"v uvozovkách\""_s,
            "Text=\"v uvozovk\xE1"
            "ch\"",
            u"v uvozovkách"_s },
        { u"'apostrofy'"_s, "Text='apostrofy'", u"apostrofy"_s },
        { u"\"jen na začátku"_s, "Text=\"jen na za\xE8\xE1tku", u"\"jen na začátku"_s },
        { u"\r\n  za prázdným řádkem"_s, "Text=\x01\x02  za pr\xE1zdn\xFDm \xF8\xE1\x64kem",
            u"\r\n  za prázdným řádkem"_s },
        { u"a = b; [c]"_s, "Text=a = b; [c]", u"a = b; [c]"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each case starts without a file, so a line left by the previous case cannot satisfy the
        // search.
        QFile::remove(file());
        IniFile ini(file());
        ASSERT_TRUE(WriteIniText(ini, u"PredmetTessora"_s, u"Text"_s, c.text));
        // The appended CRLF pins the end of the line, so extra characters after the value would
        // fail.
        EXPECT_TRUE(readFile(file()).contains(c.line + "\r\n")) << readFile(file()).toStdString();
        EXPECT_EQ(ReadIniText(IniFile(file()), u"PredmetTessora"_s, u"Text"_s), c.readBack);
        // Another reader that calls ReadString and then DecodeIniText itself must arrive at the
        // same text as ReadIniText.
        EXPECT_EQ(ReadIniText(IniFile(file()), u"PredmetTessora"_s, u"Text"_s),
            DecodeIniText(IniFile(file()).ReadString(u"PredmetTessora"_s, u"Text"_s, {})));
    }
}

TEST_F(JobSettingsTest, SeveralLinesAreOneLineOfTheFileInWindows1250)
{
    IniFile ini(file());
    ASSERT_TRUE(WriteIniText(ini, u"Poznamky"_s, u"Text"_s, u"Žluťoučký\r\nkůň"_s));
    // The break between the two words is 01 02; the only real CRLF comes after the whole value. In
    // Windows-1250, Ž is 8E and ť is 9D.
    EXPECT_TRUE(readFile(file()).contains("Text=\x8Elu\x9Do\x75\xE8k\xFD\x01\x02k\xF9\xF2\r\n"))
        << readFile(file()).toStdString();
}

// A ">" is an ordinary character of a value, wherever it stands.
TEST_F(JobSettingsTest, ValuesDecodeOnlyTheirLineBreaks)
{
    EXPECT_EQ(DecodeIniText(u"obyčejný text"_s), u"obyčejný text"_s);
    EXPECT_EQ(DecodeIniText(u">  odsazený"_s), u">  odsazený"_s);
    // Each complete 01 02 pair becomes one CRLF, so two pairs give an empty line. The 01 at the
    // end has no partner and stays as it is.
    EXPECT_EQ(DecodeIniText(u"a\x01\x02\x01\x02"
                            u"b\x01"_s),
        u"a\r\n\r\nb\x01"_s);
    EXPECT_EQ(DecodeIniText(u">"_s), u">"_s);
}

TEST_F(JobSettingsTest, NoDateValues)
{
    // Accepted days run from 1 January 1901 to 31 December 9999, both included, except day 20000.
    // The fraction does not count: 20000.5 is still no date, and 2024-03-05 plus 0.75 still is
    // one. NaN has its own case because it compares false with both limits, so a check for values
    // outside the range would let it pass.
    const std::vector<std::pair<double, bool>> cases = {
        { EmptyDate, true },
        { 0, true },
        { -700, true },
        { day(1900, 12, 31), true },
        { day(1901, 1, 1), false },
        { 20000, true }, // "no previous inspection" of new jobs
        { 20000.5, true },
        { 19999, false },
        { day(2024, 3, 5), false },
        { day(2024, 3, 5) + 0.75, false },
        { day(9999, 12, 31), false },
        { day(9999, 12, 31) + 1, true },
        { std::numeric_limits<double>::quiet_NaN(), true },
        { std::numeric_limits<double>::infinity(), true },
    };
    for (const auto &[value, noDate] : cases)
        EXPECT_EQ(IsNoDate(value), noDate) << value;
}

// ---- Loading and saving the title page ----------------------------------------------------------

TEST_F(JobSettingsTest, MissingFileGivesTheDefaultsOfANewJob)
{
    for (const QChar letter : AllTitleTypes) {
        const QString t(letter);
        expectSamePage(load(t), newJobPage(t), t);
    }
    // Loading alone must not create the file.
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(JobSettingsTest, EveryValueOfEveryTypeSurvivesASaveAndALoad)
{
    for (const QChar letter : AllTitleTypes) {
        const QString t(letter);
        // All types share one path. Without the removal, keys written for the previous letter
        // could stand in for ones this type fails to write.
        QFile::remove(file());
        const TitlePageData saved = filledPage(t);
        ASSERT_TRUE(SaveTitlePage(file(), t, saved)) << letter.toLatin1();
        // The job record is not part of the file: load passes jobDoneIn2024 again, the same record
        // filledPage holds, so that field matches by construction.
        expectSamePage(load(t), saved, t);
    }
}

TEST_F(JobSettingsTest, SavingMarksTheFilledSectionsAsTheUsers)
{
    const struct
    {
        QString letter;
        QString specifikace;
        QString specifikace2;
    } cases[] = {
        { u"E"_s, u"<none>"_s, u"<none>"_s },
        { u"S"_s, u"1"_s, u"<none>"_s },
        { u"T"_s, u"1"_s, u"1"_s },
        { u"V"_s, u"1"_s, u"<none>"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        QFile::remove(file());
        ASSERT_TRUE(SaveTitlePage(file(), c.letter, newJobPage(c.letter)));
        // The mark decides whose values a later load shows. With Init=1 a missing count reads as
        // 0, without it the new job's defaults apply, see SavedCountsReplaceTheNewJobDefaults.
        EXPECT_EQ(stored(u"Pocty"_s, u"Init"_s), u"1"_s);
        EXPECT_EQ(stored(u"MerPrist"_s, u"Init"_s), u"1"_s);
        EXPECT_EQ(stored(u"Specifikace"_s, u"Init"_s), c.specifikace);
        EXPECT_EQ(stored(u"Specifikace2"_s, u"Init"_s), c.specifikace2);
        EXPECT_EQ(stored(u"Datum"_s, u"Vyhotoveni"_s), u"2"_s); // no issue date
    }
}

// The keys another type would use stay as they were: a job's type can be read by several pages.
TEST_F(JobSettingsTest, KeysOfOtherTypesAreLeftAlone)
{
    // All five keys lie outside what a page of type S writes, so their values must come through
    // the save unchanged.
    writeIni(u"Zdroje"_s, u"ZdrojVlastni"_s, u"ze sítě"_s);
    writeIni(u"Pocasi"_s, u"Text"_s, u"deštivo"_s);
    writeIni(u"PredmetTessora"_s, u"Text"_s, u"dílna"_s);
    writeIni(u"Ostatni"_s, u"Norma"_s, u"2"_s);
    writeIni(u"Spotrebice"_s, u"Pocet1"_s, u"7"_s);
    TitlePageData d = filledPage(u"S"_s);
    // Gives the foreign fields values of their own, so a saver that ignored the type letter would
    // visibly overwrite the planted keys.
    d.ZdrojText[0] = u"nemá se zapsat"_s;
    d.Pocasi = u"nemá se zapsat"_s;
    d.NormaH = 1;
    ASSERT_TRUE(SaveTitlePage(file(), u"S"_s, d));
    EXPECT_EQ(stored(u"Zdroje"_s, u"ZdrojVlastni"_s), u"ze sítě"_s);
    EXPECT_EQ(stored(u"Pocasi"_s, u"Text"_s), u"deštivo"_s);
    EXPECT_EQ(stored(u"PredmetTessora"_s, u"Text"_s), u"dílna"_s);
    EXPECT_EQ(stored(u"Ostatni"_s, u"Norma"_s), u"2"_s);
    // This key was never planted: the save must not create it either.
    EXPECT_EQ(stored(u"Ostatni"_s, u"Kontrola"_s), u"<none>"_s);
    EXPECT_EQ(stored(u"Spotrebice"_s, u"Pocet1"_s), u"7"_s);
}

TEST_F(JobSettingsTest, ApplianceTotalsOfTheRoomsPageAreShownForE)
{
    for (int n = 1; n <= 4; ++n) {
        writeIni(u"Spotrebice"_s, u"Pocet"_s + QString::number(n), QString::number(n));
        writeIni(u"Spotrebice"_s, u"Vykon"_s + QString::number(n), QString::number(n * 1500));
    }
    const TitlePageData e = load(u"E"_s);
    EXPECT_EQ(e.SpotrebicePocet, (std::array<int, 4> { 1, 2, 3, 4 }));
    EXPECT_EQ(e.SpotrebiceVykon, (std::array<int, 4> { 1500, 3000, 4500, 6000 }));
    // Same file, but only E shows the totals; H keeps zeros.
    EXPECT_EQ(load(u"H"_s).SpotrebicePocet, (std::array<int, 4> {}));
}

TEST_F(JobSettingsTest, NormChoiceOfTypeHIsWrittenOnlyWhenOneIsChosen)
{
    writeIni(u"Ostatni"_s, u"Norma"_s, u"2"_s);
    TitlePageData d = load(u"H"_s);
    // 0 means that no norm is chosen. The save then leaves the key alone instead of writing 0 over
    // the stored 2.
    d.NormaH = 0;
    ASSERT_TRUE(SaveTitlePage(file(), u"H"_s, d));
    EXPECT_EQ(stored(u"Ostatni"_s, u"Norma"_s), u"2"_s);
}

// ---- Report number ------------------------------------------------------------------------------

TEST_F(JobSettingsTest, ReportNumberIsStoredEmptyWhileItIsTheDefault)
{
    // The typed number is trimmed and then compared with the default, minding case: "  RE-24-1234
    // " is stored empty, "re-24-1234" is kept as typed. Storing it empty lets the number follow
    // the from date later, which the next test checks.
    struct Case
    {
        QString typed;
        QString storedCislo;
    };
    const std::vector<Case> cases = {
        { u"RE-24-1234"_s, u""_s },
        { u"  RE-24-1234 "_s, u""_s },
        { u"   "_s, u""_s },
        { u""_s, u""_s },
        { u"RE-23-1234"_s, u"RE-23-1234"_s },
        { u"re-24-1234"_s, u"re-24-1234"_s },
        { u"RZ 7/2024"_s, u"RZ 7/2024"_s },
        { u" RZ 7"_s, u"RZ 7"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TitlePageData d = load(u"E"_s);
        // The cases are spelled for this default, so with another one they would test nothing;
        // hence ASSERT.
        ASSERT_EQ(d.AutoCislo, u"RE-24-1234"_s);
        d.CisloZpravy = c.typed;
        ASSERT_TRUE(SaveTitlePage(file(), u"E"_s, d));
        EXPECT_EQ(stored(u"Zprava"_s, u"Cislo"_s), c.storedCislo);
        const QString shown = c.storedCislo.isEmpty() ? d.AutoCislo : DecodeIniText(c.storedCislo);
        EXPECT_EQ(load(u"E"_s).CisloZpravy, shown);
        // Readers outside the page must get the same number, including the default when the stored
        // one is empty.
        EXPECT_EQ(ReadReportNumber(file(), d.AutoCislo), shown);
    }
}

TEST_F(JobSettingsTest, DefaultReportNumberFollowsTheYearOfTheFromDate)
{
    TitlePageData d = load(u"E"_s);
    // The untouched default is saved as an empty number, so loading with a from date in 2025 gives
    // RE-25-1234 and not the 24 shown before.
    ASSERT_TRUE(SaveTitlePage(file(), u"E"_s, d));
    TitleJobRecord nextYear = jobDoneIn2024();
    nextYear.DatVykonanoOd = day(2025, 1, 2);
    const TitlePageData later = load(u"E"_s, nextYear);
    EXPECT_EQ(later.AutoCislo, u"RE-25-1234"_s);
    EXPECT_EQ(later.CisloZpravy, u"RE-25-1234"_s);
    // Both parts keep their zeros: 2009 becomes 09, and the last four digits of 000042 are 0042.
    EXPECT_EQ(TitleDefaultReportNumber(u"H"_s, u"000042"_s, day(2009, 6, 1)), u"RH-09-0042"_s);
}

TEST_F(JobSettingsTest, IssueDateForOtherReaders)
{
    // The fraction, written with a decimal comma, is dropped. Text, an empty value and numbers
    // that are no valid date give EmptyDate, as does the 2 that SaveTitlePage writes for a page
    // without an issue date.
    const std::vector<std::pair<QString, double>> cases = {
        { u"45359"_s, 45359 },
        { u"45359,75"_s, 45359 },
        { u"2"_s, EmptyDate },
        { u"20000"_s, EmptyDate },
        { u"-3"_s, EmptyDate },
        { u"99999999"_s, EmptyDate },
        { u"zítra"_s, EmptyDate },
        { u""_s, EmptyDate },
    };
    EXPECT_EQ(ReadIssueDate(file()), EmptyDate);
    for (const auto &[value, expected] : cases) {
        writeIni(u"Datum"_s, u"Vyhotoveni"_s, value);
        EXPECT_EQ(ReadIssueDate(file()), expected) << value.toStdString();
        // The page itself applies the same rules as ReadIssueDate.
        EXPECT_EQ(load(u"E"_s).DatVyhotoveni, expected) << value.toStdString();
    }
}

// ---- Instruments ------------------------------------------------------------------------------

TEST_F(JobSettingsTest, InstrumentRowsComeFromTheFileOnceSaved)
{
    // With the mark set the register no longer supplies names, serial numbers or calibration
    // dates. It only lends its caption where the caption key (-P) is missing; a key stored empty
    // stays empty. So Izol shows "Izolace" without its MI 3100, and Zemni shows no caption.
    writeIni(u"MerPrist"_s, u"Init"_s, u"1"_s);
    writeIni(u"MerPrist"_s, u"Zemni-P"_s, u""_s); // saved empty
    writeIni(u"MerPrist"_s, u"Zemni-N"_s, u"vlastní"_s);
    writeIni(u"MerPrist"_s, u"Dalsi1-N"_s, u"luxmetr"_s);
    const TitlePageData d = load(u"E"_s);
    EXPECT_EQ(d.Pristroje[0], (TitleInstrumentRow { u"Izolace"_s, {}, {}, {} })); // never saved: the register's caption
    EXPECT_EQ(d.Pristroje[1], (TitleInstrumentRow { {}, u"vlastní"_s, {}, {} }));
    EXPECT_EQ(d.Pristroje[3], (TitleInstrumentRow { u"Další"_s, u"luxmetr"_s, {}, {} }));
    EXPECT_EQ(d.Pristroje[4], (TitleInstrumentRow {})); // Dalsi2 has no caption in the register
}

TEST_F(JobSettingsTest, NewJobTakesTheRegisterOnlyWhenItsCaptionsAgree)
{
    // One disagreeing caption among the kinds E uses is enough to leave all six rows empty, not
    // just its own.
    ASSERT_TRUE(instruments.Locate(u"Kod"_s, u"Ochr"_s));
    instruments.Edit();
    instruments.FieldByName(u"PopisPrn"_s).setAsString(u"ochrana (tisk)"_s);
    instruments.Post();
    const TitlePageData disagreeing = load(u"E"_s);
    EXPECT_EQ(disagreeing.Pristroje, (std::array<TitleInstrumentRow, 6> {}));
    // A kind the type does not use does not count.
    const TitlePageData lightning = load(u"H"_s);
    EXPECT_EQ(lightning.Pristroje[0].Nazev, u"MI 3121"_s);

    // A null register is allowed and gives empty rows.
    const TitlePageData withoutRegister
        = LoadTitlePage(file(), { u"E"_s, JobNumber, {}, u"Technik"_s, nullptr }, jobDoneIn2024());
    EXPECT_EQ(withoutRegister.Pristroje, (std::array<TitleInstrumentRow, 6> {}));
}

TEST_F(JobSettingsTest, SavedCountsReplaceTheNewJobDefaults)
{
    // Once Init is 1, keys that are missing count as 0 or empty rather than falling back to 3
    // copies and the usual recipients. Only the second recipient's text is planted, so only that
    // row has one.
    writeIni(u"Pocty"_s, u"Init"_s, u"1"_s);
    writeIni(u"Pocty"_s, u"Rozdelovnik2txt"_s, u"archiv"_s);
    const TitlePageData d = load(u"E"_s);
    EXPECT_EQ(d.PocetPriloh, u"0"_s);
    EXPECT_EQ(d.PocetVyhotoveni, u"0"_s);
    EXPECT_EQ(d.Rozdelovnik,
        (std::array<TitleDistributionRow, 3> { { { u"0"_s, {} }, { u"0"_s, u"archiv"_s }, { u"0"_s, {} } } }));
}

// ---- Bad input ----------------------------------------------------------------------------------

TEST_F(JobSettingsTest, BadFilesGiveTheDocumentedDefaults)
{
    struct Case
    {
        const char *name;
        // Raw bytes with a length of their own. The garbage case passes its length of 30
        // explicitly, because a plain literal starting with a zero byte would give an empty array.
        QByteArray bytes;
        QString letter;
        std::function<void(const TitlePageData &)> check;
    };
    // The check of the long value captures this by reference, so it has to outlive the list of
    // cases.
    const QByteArray longValue(5000, 'x');
    const std::vector<Case> cases = {
        { "binary garbage", QByteArray("\x00\xff\x01[\x02]\r\n=\x00=\n[Ostatni\nNorma=\x80\x81\n", 30), u"H"_s,
            [](const TitlePageData &d) {
                EXPECT_EQ(d.NormaH, 3);
                EXPECT_EQ(d.CisloZpravy, u"RH-24-1234"_s);
            } },
        { "norm out of range", "[Ostatni]\r\nNorma=7\r\n[TridaLPS]\r\nTrida=9\r\n", u"H"_s,
            [](const TitlePageData &d) {
                // Out of range is not clamped to the nearest limit: norm 7 becomes 3 and class 9
                // becomes 0, the same results as for text that is no number.
                EXPECT_EQ(d.NormaH, 3);
                EXPECT_EQ(d.TridaLPS, 0);
            } },
        { "numbers that are no numbers", "[Ostatni]\r\nNorma=dva\r\nKontrola=ano\r\n[TridaLPS]\r\nTrida=-1\r\n", u"H"_s,
            [](const TitlePageData &d) {
                EXPECT_EQ(d.NormaH, 3);
                EXPECT_FALSE(d.Kontrola);
                EXPECT_EQ(d.TridaLPS, 0);
            } },
        { "booleans", "[Ostatni]\r\nVybuch=2\r\nPodzemi=1\r\nSpotrebice=snad\r\n", u"E"_s,
            [](const TitlePageData &d) {
                EXPECT_FALSE(d.Vybuch); // one space class: C wins as its button is set last
                EXPECT_TRUE(d.Podzemi);
                // An unreadable flag takes its field's own default, which is true here but false
                // for Kontrola above.
                EXPECT_TRUE(d.Spotrebice);
            } },
        { "appliance totals", "[Spotrebice]\r\nPocet1=mnoho\r\nVykon2=99999999999\r\nPocet3=-4\r\n", u"E"_s,
            [](const TitlePageData &d) {
                // Text and missing keys give 0, while a negative count is passed on as it is. The
                // Vykon2 value does not fit an int and gives 0 rather than a cut-off number.
                EXPECT_EQ(d.SpotrebicePocet, (std::array<int, 4> { 0, 0, -4, 0 }));
                EXPECT_EQ(d.SpotrebiceVykon, (std::array<int, 4> {}));
            } },
        { "next day out of the month", "[Datum]\r\nPristiDen=32\r\n", u"E"_s,
            [](const TitlePageData &d) { EXPECT_EQ(d.PristiDen, u""_s); } },
        { "next day without its zero", "[Datum]\r\nPristiDen=5\r\n", u"E"_s,
            [](const TitlePageData &d) { EXPECT_EQ(d.PristiDen, u""_s); } },
        { "next day with its zero", "[Datum]\r\nPristiDen=07\r\n", u"E"_s,
            [](const TitlePageData &d) { EXPECT_EQ(d.PristiDen, u"07"_s); } },
        { "counts not yet the user's", "[Pocty]\r\nInit=ne\r\nPocetVyhotoveni=9\r\n", u"E"_s,
            [](const TitlePageData &d) { EXPECT_EQ(d.PocetVyhotoveni, u"3"_s); } },
        { "a long value", "[Poznamky]\r\nText=" + longValue + "\r\n", u"E"_s,
            [&](const TitlePageData &d) { EXPECT_EQ(d.Poznamky.size(), longValue.size()); } },
        { "UTF-8 with its mark",
            "\xEF\xBB\xBF[PredmetTessora]\nText=Kotelna \xC5\xBD"
            "d\xC3\xA1r\n",
            u"E"_s, [](const TitlePageData &d) { EXPECT_EQ(d.PredmetTessora, u"Kotelna Ždár"_s); } },
        { "lone marker bytes", "[CelkovyPosudek]\r\nText=\x02konec\x01\r\n", u"E"_s,
            [](const TitlePageData &d) { EXPECT_EQ(d.CelkovyPosudek, u"\x02konec\x01"_s); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file(), c.bytes);
        c.check(load(c.letter));
        // Whatever the file contained, the page made from it must be savable, so damaged content
        // does not block further work on the job. A file that cannot be opened is treated
        // differently, see the next test.
        TitlePageData again = load(c.letter);
        EXPECT_TRUE(SaveTitlePage(file(), c.letter, again));
    }
}

TEST_F(JobSettingsTest, UnreadableFileIsReportedAndNeverSavedOver)
{
    // A directory in the file's place exists but cannot be read as a file, which separates this
    // case from a missing file, where loading stays silent.
    ASSERT_TRUE(QDir().mkpath(file()));
    const QString shownName = QDir::toNativeSeparators(file());
    dialogs().expectMessage(shownName, mrOk);
    const TitlePageData d = load(u"E"_s);
    expectSamePage(d, newJobPage(u"E"_s), u"unreadable"_s);
    // The save reports the problem again, so it needs an expectation of its own. Refusing matters
    // because the page now holds defaults, and writing them would replace data that could not be
    // read.
    dialogs().expectMessage(shownName, mrOk);
    EXPECT_FALSE(SaveTitlePage(file(), u"E"_s, d));
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

TEST_F(JobSettingsTest, FailedWriteLeavesTheOldFileWhole)
{
    ASSERT_TRUE(SaveTitlePage(file(), u"E"_s, filledPage(u"E"_s)));
    const QByteArray before = readFile(file());
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share the list. One fault stops the write at its first
    // byte, the other the final replacement of the old file.
    for (auto fault : { +[] { WriteFaults::failAfterBytes(0); }, +[] { WriteFaults::failReplace(); } }) {
        fault();
        dialogs().expectMessage(QDir::toNativeSeparators(file()), mrOk);
        // A different page than the one saved first, so a write that got through would change the
        // bytes. EXPECT keeps the loop going, so the fault is cleared even after a failure.
        EXPECT_FALSE(SaveTitlePage(file(), u"E"_s, newJobPage(u"E"_s)));
        WriteFaults::clear();
        EXPECT_EQ(readFile(file()), before);
    }
}

// ---- Job record ---------------------------------------------------------------------------------

class TitleJobRecordTest : public JobSettingsTest
{
protected:
    // Adds two jobs to the base fixture's register. CisloAkce is not set here; the tests address
    // the rows as jobs 1 and 2, so job 2 is the one with TypTessora 3.
    void SetUp() override
    {
        JobSettingsTest::SetUp();
        DefineJobFields(jobs);
        jobs.CreateDataSet();
        for (const int typTessora : { 1, 3 }) {
            jobs.Append();
            jobs.FieldByName(u"NazevAkce"_s).setAsString(u"akce %1"_s.arg(typTessora));
            jobs.FieldByName(u"TypTessora"_s).setAsInteger(typTessora);
            jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(day(2023, 5, 2));
            jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(day(2023, 5, 3));
            jobs.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(20000);
            jobs.Post();
        }
        // Appending leaves the cursor on the last row. WritesItsOwnJobAndLeavesTheCursor needs it
        // on job 1 while it writes job 2.
        jobs.First();
    }

    ClientDataSet jobs;
};

TEST_F(TitleJobRecordTest, KindOfInspectionMapsBothWays)
{
    // The list order differs from the stored codes: 1, 2 and 3 stand at items 1, 0 and 2. Unknown
    // values fall back to item 0 here and to code 2 below, which belong together, so an unknown 7
    // shows as item 0 and is saved as 2.
    const std::vector<std::pair<qint64, int>> stored = { { 1, 1 }, { 2, 0 }, { 3, 2 }, { 0, 0 }, { 7, 0 }, { -1, 0 } };
    for (const auto &[typTessora, item] : stored)
        EXPECT_EQ(KindItemOfTypTessora(typTessora), item) << typTessora;
    const std::vector<std::pair<int, int>> saved = { { 0, 2 }, { 1, 1 }, { 2, 3 }, { 5, 2 }, { -1, 2 } };
    for (const auto &[item, typTessora] : saved)
        EXPECT_EQ(TypTessoraOfKindItem(item), typTessora) << item;
}

TEST_F(TitleJobRecordTest, NewJobsHaveNoPreviousInspection)
{
    const auto record = ReadTitleJobRecord(jobs, 2);
    ASSERT_TRUE(record.has_value());
    // Kind item 2 comes from the stored 3, and the stored day 20000 arrives as EmptyDate, so
    // callers need not know that number.
    EXPECT_EQ(*record, (TitleJobRecord { 2, u"akce 3"_s, day(2023, 5, 2), day(2023, 5, 3), EmptyDate }));
    EXPECT_FALSE(ReadTitleJobRecord(jobs, 99).has_value());
}

// The page saves into its own job even when the job list points elsewhere meanwhile.
TEST_F(TitleJobRecordTest, WritesItsOwnJobAndLeavesTheCursor)
{
    ASSERT_EQ(jobs.RecNo(), 1);
    // The dates straddle the new year on purpose: DatVykonanoRok must be 2024, the year of the
    // from date. Kind item 0 must be stored as TypTessora 2.
    const TitleJobRecord edited { 0, u"Kotelna"_s, day(2024, 12, 30), day(2025, 1, 2), EmptyDate };
    ASSERT_TRUE(WriteTitleJobRecord(jobs, 2, edited));
    EXPECT_EQ(jobs.RecNo(), 1);
    EXPECT_EQ(jobs.Lookup(u"CisloAkce"_s, 2, u"TypTessora"_s).toInt(), 2);
    EXPECT_EQ(jobs.Lookup(u"CisloAkce"_s, 2, u"DatVykonanoRok"_s).toInt(), 2024);
    EXPECT_EQ(jobs.Lookup(u"CisloAkce"_s, 2, u"DatPredchoziTessora"_s).toDouble(), EmptyDate);
    EXPECT_EQ(ReadTitleJobRecord(jobs, 2), edited);
    // The job under the cursor must stay untouched by the write into job 2.
    EXPECT_EQ(ReadTitleJobRecord(jobs, 1)->NazevAkce, u"akce 1"_s);
    // An unknown job number is refused with false; no row is added for it.
    EXPECT_FALSE(WriteTitleJobRecord(jobs, 99, edited));
}

} // namespace
