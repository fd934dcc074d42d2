/*
 * Checks the reading of old text reports stage by stage, on input built in memory. Raw bytes
 * become text lines, page breaks are taken out of those lines in place, and the lines then go to
 * the title field parser, the inspection kind check or the chapter search. The chapter marked as
 * holding defects is passed on to the defect parser. The field parser hands back dates, settings,
 * errors and a log in one result, so a test can check what was read together with what was
 * reported. Expected texts are exact, down to line ends and blanks.
 */
#include "exchange/OldReportParser.h"

#include "platform/DateTime.h"

#include "support/OldReportFixtures.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QMap>

using namespace Qt::StringLiterals;

namespace {

class OldReportParserTest : public TessoraTest
{
};

// The settings of a parse as "section/key" -> text.
QMap<QString, QString> settingsOf(const OldReportFields &fields)
{
    // Makes the comparison independent of the order in which the parser emits settings. When a
    // section and key come twice, the later text replaces the earlier one here.
    QMap<QString, QString> settings;
    for (const OldReportSetting &setting : fields.settings)
        settings.insert(setting.section + u'/' + setting.key, setting.text);
    return settings;
}

OldReportFields parse(const QStringList &lines, const QString &type)
{
    // The lines go in as given: a caller whose input holds page breaks has to remove them first.
    OldReportFieldParser parser(lines, type);
    return parser.ParseOldReportFields();
}

double day(int y, int m, int d)
{
    return DayNumber(QDate(y, m, d));
}

// A report whose protection rows are the given network texts (the keywords before them present).
QStringList protectionReport(const QString &network)
{
    // The network text stands on the row right after the protection keyword, where the parser
    // looks for the first network. The report stops there, so callers look at the Sit settings and
    // not at the errors.
    return { u"Vykonáno: 1.1.2024"_s, u"Předmět tessora"_s, u"x"_s, QString(), QString(), QString(), QString(),
        u"Zdroje elektrického proudu"_s, QString(), QString(), QString(), u"Ochrana před úrazem"_s, network };
}

} // namespace

TEST_F(OldReportParserTest, ReadsLinesFromKamenickyWithPrinterCodes)
{
    QStringList problems;
    // The literal is broken after \x1B because a hex escape takes in every hex digit that follows,
    // and E and F are hex digits. The e after \x80 is written as \x65 for the same reason. \x80
    // and \xA0 are Č and á in the Kamenický encoding.
    const QByteArray bytes = "\x80\x65sk\xA0 \x1B"
                             "Eb\x1B"
                             "F\r\nLF\nCR\r\x0CHead\r\nin\x0Cside\r\n\x0C\r\n"
        + QByteArray(300, 'a');
    const QStringList lines = ReadOldReportLines(bytes, &problems);
    // Both escape sequences, ESC E and ESC F, become the one mark \x02. CRLF, LF and CR each end a
    // line. A form feed that starts a line becomes a line of its own, while one inside a line is
    // dropped. The 300 letters are split into 255 and 45.
    EXPECT_EQ(lines,
        (QStringList { u"Česká \x02"
                       u"b\x02"_s,
            u"LF"_s, u"CR"_s, u"\f"_s, u"Head"_s, u"inside"_s, u"\f"_s, QString(255, u'a'), QString(45, u'a') }));
    // One long line gives one problem, though it yields two result lines. The 7 is its place among
    // the input lines, counted from 1; in the result its first piece is the eighth line, since the
    // form feed before "Head" has added one.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.at(0).contains(u"řádek 7"_s));
    EXPECT_TRUE(ReadOldReportLines({}).isEmpty());
}

TEST_F(OldReportParserTest, PageBreaksGoWithTheirPageNumbersBlanksAndRepeatedHead)
{
    const QString head = ReportLine({ { 1, u"hlava"_s }, { 71, u"E"_s }, { 78, u" "_s } });
    // Three form feeds, three situations: the first has a page number and a blank line before it
    // and the repeated head after it, the second stands directly between text lines, and the third
    // ends the report.
    QStringList lines = { u"a"_s, u"                         - 2 -"_s, u"   "_s, u"\f"_s, head, u"b"_s, u"\f"_s, u"c"_s,
        u"-3-"_s, u"\f"_s };
    // The return value counts the form feeds, not the lines taken out. The list itself is changed:
    // the first break takes four lines besides the form feed's neighbours "a" and "b", and the
    // last one leaves an empty line.
    EXPECT_EQ(RemovePageBreaks(lines), 3);
    // "-3-" is no page-number line (no 20 blanks before it) and stays.
    EXPECT_EQ(lines, (QStringList { u"a"_s, u"b"_s, u"c"_s, u"-3-"_s, QString() }));
}

TEST_F(OldReportParserTest, InspectionKindFromTheFirstElevenLines)
{
    struct Case
    {
        QStringList lines;
        int kind;
    };
    // Kind 2 is also the answer when nothing matches. The word for kind 1 needs a blank before it,
    // so a line starting with it does not count, and neither does a match on the twelfth line.
    // With both words present, the earlier VÝCHOZÍ line gives 2.
    const std::vector<Case> cases = {
        { { u"ZPRÁVA O PRAVIDELNÉ REVIZI"_s }, 1 },
        { { u"ZPRÁVA O VÝCHOZÍ REVIZI"_s }, 2 },
        { { u"X VÝCHOZÍ X"_s, u"X PRAVIDELNÉ X"_s }, 2 },
        { { u"PRAVIDELNÉ bez mezery před"_s }, 2 },
        { QStringList(11, QString()) + QStringList { u" PRAVIDELNÉ "_s }, 2 },
        { {}, 2 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetectInspectionKind(c.lines), c.kind) << c.lines.join(u'|').toStdString();
}

TEST_F(OldReportParserTest, ElectricalTitleFields)
{
    const OldReportFields fields = parse(ElectricalTitleLines(), u"E"_s);
    EXPECT_TRUE(fields.errors.isEmpty()) << fields.errors.join(u'\n').toStdString();
    EXPECT_EQ(fields.datVykonanoOd, day(2024, 3, 5));
    EXPECT_EQ(fields.datVykonanoDo, day(2024, 3, 7));
    EXPECT_EQ(fields.datVykonanoRok, 2024);
    // The name joins the first two subject lines with "; " and drops the indentation of the
    // second. The third line, "Praha 4", appears only in the PredmetTessora text, which keeps the
    // indentation.
    EXPECT_EQ(fields.nazevAkce, u"Rodinný dům; Na Kopci 12"_s);
    EXPECT_EQ(fields.datPredchoziTessora, day(2020, 4, 12));

    // The whole map is compared, so a setting the parser adds or leaves out fails the test. Rows
    // without content still have to be written: a third distribution row that is empty gives the
    // count "0" and an empty text.
    const QMap<QString, QString> expected = {
        { u"PredmetTessora/Text"_s, u"Rodinný dům\r\n  Na Kopci 12\r\nPraha 4"_s },
        { u"Zdroje/ZdrojVlastni"_s, u"Vlastní zdroj"_s },
        { u"Zdroje/ZdrojGenerator"_s, u"10,5"_s },
        { u"Zdroje/ZdrojCizi"_s, u"Cizí - distribuční síť"_s },
        { u"Zdroje/ZdrojTransformator"_s, u"25"_s },
        // Not a number: the name reaches into the value's columns and the value is 0.
        { u"Zdroje/ZdrojJiny"_s, u"Jiný zdroj"_s + QString(40, u' ') + u"bez výkonu"_s },
        { u"Zdroje/Zdroj3"_s, u"0"_s },
        { u"Sit/1d"_s, QString() },
        { u"Sit/1n"_s, u"TN-C-S 3x230/400V"_s },
        { u"Sit/2d"_s, u"TN-S"_s },
        { u"Sit/2n"_s, u"230V"_s },
        { u"Sit/3d"_s, QString() },
        { u"Sit/3n"_s, u"IT 500V"_s },
        { u"Ochrana/1"_s, u"samočinným odpojením od zdroje"_s },
        { u"Ochrana/2"_s, u"doplňující pospojování"_s },
        { u"Ochrana/3"_s, QString() },
        { u"MerPrist/Izol-N"_s, u"MI 3102"_s },
        { u"MerPrist/Izol-C"_s, u"SN 12345"_s },
        { u"MerPrist/Zemni-N"_s, u"MI 2088"_s },
        { u"MerPrist/Zemni-C"_s, u"SN 999"_s },
        { u"MerPrist/Init"_s, u"1"_s },
        { u"CelkovyPosudek/Text"_s, u"Elektrické zařízení je schopno bezpečného provozu.\r\nBez výhrad."_s },
        { u"Pocty/Init"_s, u"1"_s },
        { u"Pocty/PocetPriloh"_s, u"2"_s },
        { u"Pocty/PocetVyhotoveni"_s, u"3"_s },
        { u"Pocty/Rozdelovnik1poc"_s, u"2"_s },
        { u"Pocty/Rozdelovnik1txt"_s, u"provozovatel"_s },
        { u"Pocty/Rozdelovnik2poc"_s, u"1"_s },
        { u"Pocty/Rozdelovnik2txt"_s, u"Revizní technik"_s },
        { u"Pocty/Rozdelovnik3poc"_s, u"0"_s },
        { u"Pocty/Rozdelovnik3txt"_s, QString() },
    };
    EXPECT_EQ(settingsOf(fields), expected);

    // Message and detail are joined so that one lookup checks both. The overall assessment is
    // logged by its number of lines, "2ř.", and not by its text.
    QStringList logged;
    for (const ImportLogLine &line : fields.log)
        logged << line.message + u'=' + line.detail;
    EXPECT_TRUE(logged.contains(u"DatProvedeniOd=5.3.2024"_s));
    EXPECT_TRUE(logged.contains(u"Předmět1=Rodinný dům"_s));
    EXPECT_TRUE(logged.contains(u"SíťD2=TN-S"_s));
    EXPECT_TRUE(logged.contains(u"MerPrist-Zemni-C=SN 999"_s));
    EXPECT_TRUE(logged.contains(u"Celkový posudek=2ř."_s));
    EXPECT_TRUE(logged.contains(u"Rozdělovník-2-txt=Revizní technik"_s));
}

TEST_F(OldReportParserTest, LightningTitleFields)
{
    const OldReportFields fields = parse(LightningTitleLines(), u"H"_s);
    // An unreadable previous date is reported but does not stop the parse: the number of copies
    // checked at the end is still read.
    EXPECT_EQ(fields.errors, QStringList { u"datum předchozí tessora - nelze převést"_s });
    EXPECT_EQ(fields.datVykonanoOd, day(2023, 6, 1));
    EXPECT_EQ(fields.datVykonanoDo, day(2023, 6, 1)); // one date: both
    // Here the second subject line is blank, so the name is the first line alone, with no "; "
    // after it. "Areál Jih" on the third line is not moved up, and the subject text keeps the
    // blank line.
    EXPECT_EQ(fields.nazevAkce, u"Sklad"_s);
    EXPECT_FALSE(fields.datPredchoziTessora);
    const QMap<QString, QString> settings = settingsOf(fields);
    EXPECT_EQ(settings.value(u"PredmetTessora/Text"_s), u"Sklad\r\n\r\nAreál Jih"_s);
    EXPECT_EQ(settings.value(u"Pocasi/Text"_s), u"jasno, sucho"_s);
    EXPECT_EQ(settings.value(u"Puda/Text"_s), u"hlinitá\r\nvlhká"_s);
    EXPECT_EQ(settings.value(u"MerPrist/Zemni-N"_s), u"MRU-120"_s);
    // Absence is checked with contains(), because value() returns an empty text both for a missing
    // key and for an empty setting.
    EXPECT_FALSE(settings.contains(u"Zdroje/ZdrojVlastni"_s));
    EXPECT_FALSE(settings.contains(u"Sit/1d"_s));
    EXPECT_EQ(settings.value(u"Pocty/PocetVyhotoveni"_s), u"3"_s);
}

TEST_F(OldReportParserTest, MissingKeywordEndsTheParse)
{
    // Nothing at all: only the first keyword is reported.
    OldReportFields empty = parse({}, u"E"_s);
    EXPECT_EQ(empty.errors, QStringList { u"nenalezeno [Vykonáno]"_s });
    EXPECT_TRUE(empty.settings.empty());

    // A keyword found only on line 82 counts as missing; later fields stay empty.
    QStringList lines = ElectricalTitleLines();
    const int protection = int(lines.indexOf(u"Ochrana před úrazem elektrickým proudem"_s));
    for (int i = 0; i < 70; ++i)
        lines.insert(protection, QString());
    const OldReportFields late = parse(lines, u"E"_s);
    // The bracketed text is the keyword as searched for, shorter than the line in the report. One
    // error is enough: the fields after the missing keyword are neither read nor reported.
    EXPECT_EQ(late.errors, QStringList { u"nenalezeno [Ochrana před ]"_s });
    const QMap<QString, QString> settings = settingsOf(late);
    // Settings read before the missing keyword are kept; the ones from there on are absent, not
    // empty.
    EXPECT_TRUE(settings.contains(u"Zdroje/ZdrojVlastni"_s));
    EXPECT_FALSE(settings.contains(u"Sit/1d"_s));
    EXPECT_FALSE(settings.contains(u"Pocty/Init"_s));
    EXPECT_FALSE(late.datPredchoziTessora);
}

TEST_F(OldReportParserTest, DatesThatCannotBeReadLeaveTheJobsDates)
{
    // The first date is readable, but the range counts as a whole: with a bad second date neither
    // the start date nor the year is set.
    const OldReportFields fields = parse({ u"Vykonáno: 5.3.2024 - zítra"_s }, u"E"_s);
    EXPECT_FALSE(fields.datVykonanoOd);
    EXPECT_FALSE(fields.datVykonanoRok);
    // Only the first error is compared, because a report of one line can also lack the next
    // keyword.
    EXPECT_EQ(fields.errors.first(), u"datum provedení tessora - nelze převést"_s);
}

TEST_F(OldReportParserTest, NetworkTypeAndVoltage)
{
    struct Case
    {
        QString network;
        QString type;
        QString voltage;
    };
    // The part before the first blank is the type if it is short enough. Blanks around a slash go
    // first, so "TT / TN 230V" becomes "TT/TN" with five characters and passes, while the six of
    // "TN-C-S" leave the whole text as the voltage. A word for an undetermined network is dropped
    // with all that stands before it, and the type stays empty.
    const std::vector<Case> cases = {
        { u"TN-S 230V"_s, u"TN-S"_s, u"230V"_s },
        { u"TN-C-S 400V"_s, QString(), u"TN-C-S 400V"_s }, // six characters before the blank
        { u"NEURČENA TN 230V"_s, QString(), u"TN 230V"_s },
        { u"Soustava neurčena  400V"_s, QString(), u"400V"_s },
        { u"neur. IT"_s, QString(), u"IT"_s },
        { u"TT / TN 230V"_s, u"TT/TN"_s, u"230V"_s },
        { u"IT"_s, u"IT"_s, QString() },
        { u"230/400V"_s, QString(), u"230/400V"_s },
        { QString(), QString(), QString() },
    };
    for (const Case &c : cases) {
        const QMap<QString, QString> settings = settingsOf(parse(protectionReport(c.network), u"E"_s));
        EXPECT_EQ(settings.value(u"Sit/1d"_s), c.type) << c.network.toStdString();
        EXPECT_EQ(settings.value(u"Sit/1n"_s), c.voltage) << c.network.toStdString();
    }
}

TEST_F(OldReportParserTest, ElectricalChapters)
{
    QStringList lines = ElectricalTitleLines() + ElectricalChapterLines();
    RemovePageBreaks(lines);
    const OldChapters found = FindOldChapters(lines, u"E"_s);
    ASSERT_EQ(found.chapters.size(), 5u);
    // The list holds chapters 1, 2, 5, 6 and 7, so a position in it says nothing about the number.
    // A number not found gives an empty chapter, and the comparison then fails without an index
    // out of range.
    const auto chapter = [&](int n) {
        for (const OldChapter &c : found.chapters)
            if (c.number == n)
                return c;
        return OldChapter {};
    };
    EXPECT_EQ(chapter(1).lines, QStringList { u"Revize celé elektroinstalace domu."_s });
    EXPECT_EQ(chapter(2).lines, (QStringList { u"Dům je \x02zděný\x02, krov dřevěný."_s, u"Rozvody v trubkách."_s }));
    EXPECT_EQ(chapter(5).lines, QStringList { u"Ochrana je funkční."_s });
    EXPECT_TRUE(chapter(6).defects);
    EXPECT_EQ(chapter(7).lines, QStringList { u"Doporučuje se výměna rozvaděče."_s });
    // Chapter 4 is missing: it takes the start of chapter 5 and so holds nothing; chapter 3 ends there.
    QStringList logged;
    for (const ImportLogLine &line : found.log)
        logged << line.message;
    EXPECT_EQ(logged.size(), 6);
    EXPECT_FALSE(logged.contains(u"Nalezena kapitola 4"_s));

    const OldDefects defects = ParseOldDefects(chapter(6).lines);
    ASSERT_TRUE(defects.read);
    ASSERT_EQ(defects.defects.size(), 3u);
    EXPECT_EQ(defects.defects[0].place, u"Rozvaděč RH"_s);
    EXPECT_EQ(defects.defects[0].text, u"chybí kryt svorkovnice"_s);
    EXPECT_EQ(defects.defects[1].place, u"KOUPELNA V PATŘE"_s); // the heading-like next line
    EXPECT_EQ(defects.defects[1].text, u"zásuvka bez ochrany"_s);
    EXPECT_EQ(defects.defects[2].place, u"Sklep"_s);
    EXPECT_EQ(defects.defects[2].text, u"vlhké zdivo\r\na plíseň"_s); // the next-date line left out
}

TEST_F(OldReportParserTest, LightningChaptersAndDefectsNotNumbered)
{
    const OldChapters found = FindOldChapters(LightningTitleLines() + LightningChapterLines(), u"H"_s);
    ASSERT_EQ(found.chapters.size(), 3u);
    EXPECT_EQ(found.chapters[0].lines, QStringList { u"Hromosvod skladu."_s });
    EXPECT_EQ(found.chapters[1].lines, QStringList { u"Jímací vedení FeZn."_s });
    ASSERT_TRUE(found.chapters[2].defects);
    // Chapter lines without a leading "1)" are refused as a whole, with an error text and no
    // defects read.
    const OldDefects defects = ParseOldDefects(found.chapters[2].lines);
    EXPECT_FALSE(defects.read);
    EXPECT_EQ(defects.error, u"závady nenačteny, nezačínají \"1)\""_s);
    EXPECT_TRUE(FindOldChapters({}, u"H"_s).chapters.empty());
}

TEST_F(OldReportParserTest, DefectEdgeCases)
{
    // An empty chapter is not read either, but without an error, so callers have to look at both
    // members to tell it from a chapter that is not numbered.
    EXPECT_FALSE(ParseOldDefects({}).read);
    EXPECT_TRUE(ParseOldDefects({}).error.isEmpty());
    // A place-less defect keeps a lower-case next line as text.
    const OldDefects placeless = ParseOldDefects({ u"1)"_s, u"chybí kryt"_s, u"2) x"_s });
    ASSERT_EQ(placeless.defects.size(), 2u);
    EXPECT_EQ(placeless.defects[0].place, QString());
    EXPECT_EQ(placeless.defects[0].text, u"chybí kryt"_s);
    // Numbers must follow each other: "3)" after "1)" starts no defect.
    EXPECT_EQ(ParseOldDefects({ u"1) a"_s, u"3) b"_s }).defects.size(), 1u);
}

TEST_F(OldReportParserTest, HeadingLines)
{
    struct Case
    {
        QString text;
        bool heading;
    };
    // An empty line is a heading by a rule of its own. "Kuchyň 1.NP" keeps 6 of its 11 characters
    // when upper-cased, which is more than half; "zásuvka bez ochrany" keeps just its 2 blanks.
    // The line with digits keeps 20: a comma, four blanks and fifteen digits.
    const std::vector<Case> cases = {
        { QString(), true },
        { u"KOUPELNA"_s, true },
        { u"Kuchyň 1.NP"_s, true }, // more than half unchanged by upper-casing
        { u"zásuvka bez ochrany"_s, false },
        { u"vlhko, plíseň a 1234567890 12345"_s, true }, // more than 17 unchanged
        { u"abc"_s, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsHeadingLine(c.text), c.heading) << c.text.toStdString();
}
