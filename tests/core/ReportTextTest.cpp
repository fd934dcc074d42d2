/*
 * Checks the wording of printed reports, which ReportText looks up from a code number and the job
 * type letter in Globals. Low codes give chapter headings, codes from 101 titles, and codes from
 * 210 norm phrases, while the lower-case register types read low codes as titles of their own.
 * ReportTitleCode and NormPhraseCode work out the codes from a job's data, and PickHeadingVariant
 * then chooses one half of a heading that holds two wordings. Some texts also depend on the words
 * last set by ApplyRoleWords, and outline headings on SetDefaultOutline, so these have to run
 * before the lookup.
 */
#include "core/ReportText.h"
#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/Technician.h"

#include "support/TessoraTest.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One row of a lookup table: the job type letter, the code and the exact text expected.
struct TextCase
{
    QString letter;
    int code;
    QString text;
};

// Two wordings in one heading, parted by "#". ReportText returns both, and PickHeadingVariant
// later keeps one.
const QString defectsE = u"NEDODĚLKY A NESHODY#ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s;
const QString conclusion = u"ZÁVĚR (DOPORUČENÍ/UPOZORNĚNÍ PROVOZOVATELI)"_s;
// Shared by several codes of type E, among them 212, 218 and 1222: for underground work the phrase
// stays the same whatever the year.
const QString mining = u"provedené dle vyhlášky Českého báňského úřadu č. 75/2002 Sb."_s;

} // namespace

class ReportTextTest : public TessoraTest
{
protected:
    // ReportText takes the letter from Globals and not as an argument, so it is set just before
    // the call. It stays set afterwards; a test that calls ReportText directly has to set its own.
    QString textOf(const QString &letter, int code)
    {
        Globals.Job.CurrentJobType = letter;
        return ReportText(code);
    }

    // Uses EXPECT, so one wrong row does not hide the rows after it; the letter and code in the
    // message tell which one failed.
    void expectTexts(const std::vector<TextCase> &cases)
    {
        for (const TextCase &c : cases)
            EXPECT_EQ(textOf(c.letter, c.code), c.text) << c.letter.toStdString() << " " << c.code;
    }
};

TEST_F(ReportTextTest, ChapterHeadingsOfTheFixedTypes)
{
    // The same number can be a heading for one type and nothing for another: 6 is the defects
    // chapter of E but "err" for H and S, whose last chapter is 5. The chapter number is part of
    // the returned text.
    expectTexts({
        { u"E"_s, 1, u"1. VYMEZENÍ ROZSAHU TESSORA"_s },
        { u"E"_s, 3, u"3. ROZVÁDĚČE / ROZVODNICE - MĚŘENÍ"_s },
        { u"E"_s, 4, u"4. POPIS REVIDOVANÝCH PROSTORŮ A MĚŘENÍ OCHRANY PŘED ÚRAZEM EL. PROUDEM"_s },
        { u"E"_s, 5, u"5. HODNOCENÍ STAVU OCHRANY PŘED ÚRAZEM ELEKTRICKÝM PROUDEM"_s },
        { u"E"_s, 6, u"6. "_s + defectsE },
        { u"E"_s, 7, u"7. "_s + conclusion },
        { u"H"_s, 2, u"2. TECHNICKÝ POPIS OBJEKTU"_s },
        { u"H"_s, 3, u"3. MĚŘENÍ"_s },
        { u"H"_s, 4, u"4. "_s + defectsE },
        { u"H"_s, 5, u"5. "_s + conclusion },
        // Chapters the type does not have: the marker alone, without a number in front.
        { u"H"_s, 6, u"err"_s },
        { u"H"_s, 7, u"err"_s },
        { u"S"_s, 1, u"1. MĚŘENÍ"_s },
        { u"S"_s, 2, u"2. KONTROLY"_s },
        { u"S"_s, 3, u"3. "_s + defectsE },
        { u"S"_s, 5, u"5. PŘÍLOHA (PODROBNÝ POPIS/VÝSLEDEK PROHLÍDKY)"_s },
        { u"S"_s, 6, u"err"_s },
        // Numbers that are neither chapters nor titles nor norm phrases.
        { u"E"_s, 0, u"err"_s },
        { u"E"_s, 9, u"err"_s },
        { u"S"_s, -1, u"err"_s },
        { u"H"_s, 104, u"err"_s },
    });
}

TEST_F(ReportTextTest, OutlineTypesTakeTheHeadingOfEveryOutlineEntry)
{
    Globals.Job.CurrentJobType = u"V"_s;
    // Reads the current letter to choose the outline, so the letter has to be set first: V gets
    // seven entries, P further down gets two.
    SetDefaultOutline();
    ASSERT_EQ(Globals.Job.ChapterOutlineCount, 7);
    EXPECT_EQ(ReportText(1), u"1. VYMEZENÍ TESSORA - ROZSAH TESSORA"_s);
    EXPECT_EQ(ReportText(6), u"6. NEDODĚLKY A NESHODY#ZÁVADY"_s);

    // An entry beyond the count still gives its heading (here an empty one).
    Globals.Job.CurrentJobType = u"P"_s;
    // Also has to empty the entries V left behind, otherwise chapter 3 below would still show V's
    // heading.
    SetDefaultOutline();
    ASSERT_EQ(Globals.Job.ChapterOutlineCount, 2);
    // The outline is indexed by chapter number, so entry 4 is the heading of chapter 4. The count
    // stays 2, and the lookup still finds the entry.
    Globals.Job.ChapterOutline[4].heading = u"ZBYTEK"_s;
    EXPECT_EQ(ReportText(2), u"2. ZÁVĚR"_s);
    EXPECT_EQ(ReportText(3), u"3. "_s);
    EXPECT_EQ(ReportText(4), u"4. ZBYTEK"_s);

    // The register types have no chapters; their 1 and 2 are titles, the rest nothing.
    EXPECT_EQ(textOf(u"v"_s, 3), QString());
    // Register types answer an unknown number with an empty text, where the fixed types answer
    // "err".
    EXPECT_EQ(textOf(u"z"_s, 7), QString());
}

TEST_F(ReportTextTest, NotesHeadingNamesTheTechnicianForEveryType)
{
    for (const bool certified : { true, false }) {
        // Sets the words ReportText builds the heading from, so it has to run before the lookups
        // of each round.
        ApplyRoleWords(certified);
        const QString expected = certified ? u"POZNÁMKY REVIZNÍHO TECHNIKA - !!! NETISKNE SE !!!"_s
                                           : u"POZNÁMKY TECHNIKA - !!! NETISKNE SE !!!"_s;
        // Code 8 is answered before the letter matters: even X and q, which give "errx" for other
        // codes, get the notes heading.
        for (const QString &letter : { u"E"_s, u"H"_s, u"S"_s, u"s"_s, u"z"_s, u"V"_s, u"U"_s, u"X"_s, u"q"_s })
            EXPECT_EQ(textOf(letter, 8), expected) << letter.toStdString() << certified;
    }
}

TEST_F(ReportTextTest, ReportTitles)
{
    // Type N has one title for its kinds of inspection, so 101 and 103 must give the same text.
    const QString nTitle = u"ZÁPIS O KONTROLE PROVOZUSCHOPNOSTI POŽÁRNĚ BEZPEČNOSTNÍHO ZAŘÍZENÍ"_s;
    // The last digit is the kind of inspection: 1 periodic, 2 initial, 3 extraordinary. For type
    // E, 111 to 113 are the titles for explosive environments, and the codes just outside, 100 and
    // 114, give "err". Outline types such as V and U give an empty text instead.
    expectTexts({
        { u"E"_s, 101, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        { u"E"_s, 102, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        { u"E"_s, 103, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        { u"E"_s, 111, u"ZPRÁVA O PERIODICKÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        { u"E"_s, 112, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        { u"E"_s, 113, u"ZPRÁVA O VÝBĚROVÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        { u"E"_s, 100, u"err"_s },
        { u"E"_s, 114, u"err"_s },
        { u"H"_s, 101, u"ZPRÁVA O PRAVIDELNÉ REVIZI HROMOSVODU (LPS)"_s },
        { u"H"_s, 102, u"ZPRÁVA O VÝCHOZÍ REVIZI LPS - OCHRANY PŘED BLESKEM"_s },
        { u"H"_s, 103, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI HROMOSVODU (LPS)"_s },
        { u"H"_s, 111, u"err"_s },
        { u"S"_s, 101, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ STROJE"_s },
        { u"S"_s, 103, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ STROJE"_s },
        { u"T"_s, 101, u"ZPRÁVA O PRAVIDELNÉ REVIZI TRANSFORMÁTORU"_s },
        { u"T"_s, 102, u"ZPRÁVA O VÝCHOZÍ REVIZI TRANSFORMÁTORU"_s },
        { u"V"_s, 102, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉ INSTALACE"_s },
        { u"V"_s, 103, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI ELEKTRICKÉ INSTALACE"_s },
        { u"N"_s, 101, nTitle },
        { u"N"_s, 103, nTitle },
        { u"O"_s, 102, u"ZPRÁVA O MĚŘENÍ INTENZITY OSVĚTLENÍ"_s },
        { u"P"_s, 103, u"PROTOKOL O MĚŘENÍ ODPORU ELEKTROSTATICKY VODIVÉ PODLAHY"_s },
        { u"U"_s, 101, u"TECHNICKÁ ZPRÁVA"_s },
        // The explosive-environment titles belong to type E only.
        { u"V"_s, 111, QString() },
        { u"U"_s, 104, QString() },
    });
}

TEST_F(ReportTextTest, NormPhrasesOfTheFixedTypes)
{
    // The tens digit follows the kind of inspection and the last digit selects the norms, but the
    // digits cannot be read separately: 211 names ČSN 33 1500 and ČSN EN 60079-17, while 221 also
    // names ČSN 33 2000-6-61. Nor is a code above 1000 the lower one with the government
    // regulation put in front, since 1231 leaves out the ČSN 33 2000-6-61 that 231 has.
    expectTexts({
        { u"E"_s, 210, u"provedené dle ČSN 33 1500"_s },
        { u"E"_s, 211, u"provedené dle ČSN 33 1500 a ČSN EN 60079-17 ed.3"_s },
        { u"E"_s, 212, mining },
        { u"E"_s, 218, mining },
        { u"E"_s, 1222, mining },
        { u"E"_s, 233, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6"_s },
        { u"E"_s, 237, u"provedené dle ČSN 33 1500 a ČSN EN 60079-17 ed.4"_s },
        { u"E"_s, 226, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s },
        { u"E"_s, 230, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6-61"_s },
        { u"E"_s, 221, u"provedené dle ČSN 33 1500, ČSN 33 2000-6-61 a ČSN EN 60079-17 ed.3"_s },
        { u"E"_s, 231, u"provedené dle ČSN 33 1500, ČSN 33 2000-6-61 a ČSN EN 60079-17 ed.4"_s },
        { u"E"_s, 1220, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s },
        { u"E"_s, 1231, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 60079-17 ed.4"_s },
        { u"E"_s, 219, u"err"_s },
        { u"E"_s, 1213, u"err"_s },
        { u"E"_s, 1000, u"err"_s },
        { u"H"_s, 230, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 34 1390"_s },
        { u"H"_s, 211, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305"_s },
        { u"H"_s, 220, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305 ed.2"_s },
        { u"H"_s, 232, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305 ed.2"_s },
        { u"H"_s, 221, u"err"_s },
        { u"H"_s, 222, u"err"_s },
        { u"S"_s, 220, u"provedené dle ČSN 33 2200"_s },
        { u"S"_s, 215, u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1"_s },
        { u"S"_s, 236, u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1 ed.2"_s },
        { u"S"_s, 227, u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1 ed.3"_s },
        { u"S"_s, 211, u"err"_s },
        { u"S"_s, 218, u"err"_s },
    });
}

TEST_F(ReportTextTest, OutlineTypesHaveOnePhraseFrom210To230)
{
    const QString trafo = u"provedené dle ČSN 33 1500 (ČSN 33 2000-6), PNE 330000-3"_s;
    // For these types the last digit makes no difference: 210 to 230, both ends included, give the
    // type's single phrase, and 209, 231 and 1210 give an empty text. Type U has no phrase even
    // within the range.
    expectTexts({
        { u"T"_s, 210, trafo },
        { u"V"_s, 222, trafo },
        { u"V"_s, 230, trafo },
        { u"N"_s, 215, u"provedené dle §7 vyhl. 246/2001 Sb. o požární prevenci"_s },
        { u"O"_s, 220, u"provedené dle ČSN 36 0011-3, ČSN 36 0010 a řady souvisejících norem"_s },
        { u"P"_s, 229, u"provedeno dle ČSN 34 1382 a ČSN 33 2000-6 ed.2"_s },
        { u"U"_s, 220, QString() },
        { u"V"_s, 209, QString() },
        { u"V"_s, 231, QString() },
        { u"T"_s, 1210, QString() },
    });
}

TEST_F(ReportTextTest, RegisterTypesTitlesFollowTheTechnician)
{
    // The words are shared state, so each table of expectations is checked right after the call
    // that sets them. The same code 0 of type s loses "REVIZI A" once the technician is not
    // certified.
    ApplyRoleWords(true);
    expectTexts({
        { u"s"_s, 0, u"SOUHRNNÁ ZPRÁVA O REVIZI A KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s },
        { u"s"_s, 1, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO SPOTŘEBIČE PROVEDENÉ DLE ČSN 33 1600 ed.2"_s },
        { u"s"_s, 12, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s },
        { u"s"_s, 20, u"ZPRÁVA O REVIZI A KONTROLE ELEKTRICKÉHO SPOTŘEBIČE"_s },
    });

    ApplyRoleWords(false);
    // Codes 1 and 2 are the titles for one and for several appliances with the norm named; 11 and
    // 12 are the same pair without it. Code 9 is the norm phrase alone, 0 the summary title and 20
    // the report title.
    expectTexts({
        { u"s"_s, 0, u"SOUHRNNÁ ZPRÁVA O KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s },
        { u"s"_s, 2, u"PROTOKOL O KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ PROVEDENÉ DLE ČSN 33 1600 ed.2"_s },
        { u"s"_s, 9, u"provedené dle ČSN 33 1600 ed.2"_s },
        { u"s"_s, 11, u"PROTOKOL O KONTROLE ELEKTRICKÉHO SPOTŘEBIČE"_s },
        { u"s"_s, 20, u"ZPRÁVA O KONTROLE ELEKTRICKÉHO SPOTŘEBIČE"_s },
        // The other registers keep their words whoever inspects.
        { u"n"_s, 0, u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÉHO RUČNÍHO NÁŘADÍ"_s },
        { u"n"_s, 2, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO RUČNÍHO NÁŘADÍ DLE ČSN 33 1600 ed.2"_s },
        { u"n"_s, 12, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO RUČNÍHO NÁŘADÍ"_s },
        { u"n"_s, 20, u"ZPRÁVA O REVIZI ELEKTRICKÉHO RUČNÍHO NÁŘADÍ"_s },
        { u"v"_s, 1, u"PROTOKOL O KONTROLE ELEKTRICKÉHO ZDROJE PRO SVAŘOVÁNÍ DLE ČSN EN 60974-4 ed.3"_s },
        { u"v"_s, 9, u"provedené dle ČSN EN 60974-4 ed.3"_s },
        { u"v"_s, 12, u"PROTOKOL O KONTROLE ELEKTRICKÝCH ZDROJŮ PRO SVAŘOVÁNÍ"_s },
        { u"z"_s, 0, u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÝCH ZDRAVOTNICKÝCH PŘÍSTROJŮ"_s },
        { u"z"_s, 2, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÝCH ZDRAVOTNICKÝCH PŘÍSTROJŮ DLE ČSN EN 62353 ed.2"_s },
        { u"z"_s, 11, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO ZDRAVOTNICKÉHO PŘÍSTROJE"_s },
        { u"z"_s, 20, u"ZPRÁVA O REVIZI ELEKTRICKÉHO ZDRAVOTNICKÉHO PŘÍSTROJE"_s },
        // Numbers of the report types mean nothing to a register.
        { u"s"_s, 101, QString() },
        { u"n"_s, 210, QString() },
        { u"z"_s, 10, QString() },
    });
}

TEST_F(ReportTextTest, LetterOutsideTheTypeTableGivesErrx)
{
    // The whole string has to match a type: "EH" is refused although E and H are both types. Code
    // 8 is left out of the list because it gives the notes heading for these letters too.
    for (const QString &letter : { u"X"_s, u"q"_s, QString(), u"EH"_s })
        for (const int code : { 0, 1, 6, 101, 210, 20 })
            EXPECT_EQ(textOf(letter, code), u"errx"_s) << letter.toStdString() << " " << code;
}

TEST_F(ReportTextTest, TitleAndNormCodesOfAJob)
{
    struct Case
    {
        // Names the case in a failure message; it takes no part in the lookup.
        const char *what;
        QString letter;
        // 1 periodic, 2 initial, 3 extraordinary. It becomes the last digit of the title code and
        // the tens digit of the norm code.
        int typTessora;
        bool explosive;
        bool underground;
        // Used for type H, where the last digit of the norm code is this number less one: 3 gives
        // 212 and 2 gives 231. A value outside the range counts as 1, so 0 gives 210.
        int lightningNorm;
        // Decides the edition for type E: the same periodic job gives 213 for 2015 and 1210 for
        // 2023.
        int yearDone;
        // Kept as text, since for type S it comes as typed. Blanks around the year are ignored,
        // and a missing or non-numeric year is treated like a new machine.
        QString yearOfManufacture;
        int titleCode;
        int normCode;
        QString normText;
    };
    const QString machineEd3 = u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1 ed.3"_s;
    // Worked through for "E initial explosive 2020": kind 2 with the explosive flag gives title
    // 112 instead of 102, and the year gives norm code 227. When both flags are set, explosive
    // wins, so the case from 2008 gets 231 and not the mining phrase. Only type E changes its
    // title for the flag: V with the same flag keeps 103, and its norm code 231 lies past the
    // outline types' range, so the text is empty.
    const std::vector<Case> cases = {
        { "E periodic 2015", u"E"_s, 1, false, false, 1, 2015, {}, 101, 213,
            u"provedené dle ČSN 33 1500 a ČSN 33 2000-6"_s },
        { "E periodic 2023", u"E"_s, 1, false, false, 1, 2023, {}, 101, 1210,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s },
        { "E initial explosive 2020", u"E"_s, 2, true, false, 1, 2020, {}, 112, 227,
            u"provedené dle ČSN 33 1500 a ČSN EN 60079-17 ed.4"_s },
        { "E explosive beats underground", u"E"_s, 3, true, true, 1, 2008, {}, 113, 231,
            u"provedené dle ČSN 33 1500, ČSN 33 2000-6-61 a ČSN EN 60079-17 ed.4"_s },
        { "E underground 2009", u"E"_s, 1, false, true, 1, 2009, {}, 101, 215, mining },
        { "E underground 2019", u"E"_s, 2, false, true, 1, 2019, {}, 102, 228, mining },
        { "S year missing", u"S"_s, 1, false, false, 1, 0, {}, 101, 217, machineEd3 },
        { "S year not a number", u"S"_s, 2, false, false, 1, 0, u"nový"_s, 102, 227, machineEd3 },
        { "S built 2010", u"S"_s, 3, false, false, 1, 0, u"2010"_s, 103, 236,
            u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1 ed.2"_s },
        { "S built 2004", u"S"_s, 1, false, false, 1, 0, u" 2004 "_s, 101, 215,
            u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1"_s },
        { "S built 1995", u"S"_s, 2, false, false, 1, 0, u"1995"_s, 102, 220, u"provedené dle ČSN 33 2200"_s },
        { "S built 2021", u"S"_s, 1, false, false, 1, 0, u"2021"_s, 101, 217, machineEd3 },
        { "H periodic norm 3", u"H"_s, 1, false, false, 3, 2023, {}, 101, 212,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305 ed.2"_s },
        { "H extraordinary norm 2 ignores explosive", u"H"_s, 3, true, false, 2, 0, {}, 103, 231,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305"_s },
        { "H initial underground", u"H"_s, 2, false, true, 3, 0, {}, 102, 222, u"err"_s },
        { "H norm out of range counts as 1", u"H"_s, 1, false, false, 0, 0, {}, 101, 210,
            u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 34 1390"_s },
        { "V extraordinary explosive", u"V"_s, 3, true, false, 1, 2023, {}, 103, 231, QString() },
        { "O initial underground", u"O"_s, 2, false, true, 1, 0, {}, 102, 222,
            u"provedené dle ČSN 36 0011-3, ČSN 36 0010 a řady souvisejících norem"_s },
    };
    for (const Case &c : cases) {
        // Built anew for each case, so no value of the previous job carries over.
        ReportCodeInputs job;
        job.typTessora = c.typTessora;
        job.explosive = c.explosive;
        job.underground = c.underground;
        job.lightningNorm = c.lightningNorm;
        job.yearDone = c.yearDone;
        job.yearOfManufacture = c.yearOfManufacture;
        EXPECT_EQ(ReportTitleCode(c.letter, job), c.titleCode) << c.what;
        EXPECT_EQ(NormPhraseCode(c.letter, job), c.normCode) << c.what;
        // Looks up the expected code and not the computed one, so a wrong code fails the check
        // above while the wording is still tested by itself.
        EXPECT_EQ(textOf(c.letter, c.normCode), c.normText) << c.what;
    }
}

TEST_F(ReportTextTest, HeadingVariantByKindOfInspection)
{
    const QString heading = u"6. "_s + defectsE;
    struct Case
    {
        QString heading;
        int kind;
        QString expected;
    };
    // Kind 2, the initial inspection, takes the part before "#"; 1 and 3 take the part after it.
    // The chapter number stays in front either way, so "4. A#B#C" becomes "4. A" or "4. B#C". A
    // heading without "#" comes back unchanged.
    const std::vector<Case> cases = {
        { heading, 2, u"6. NEDODĚLKY A NESHODY"_s },
        { heading, 1, u"6. ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s },
        { heading, 3, u"6. ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s },
        // Only the first "#" separates; a later one belongs to part B.
        { u"4. A#B#C"_s, 2, u"4. A"_s },
        { u"4. A#B#C"_s, 1, u"4. B#C"_s },
        { u"5. #ZÁVADY"_s, 2, u"5. "_s },
        { u"5. #ZÁVADY"_s, 1, u"5. ZÁVADY"_s },
        { u"3. MĚŘENÍ"_s, 2, u"3. MĚŘENÍ"_s },
        { u"err"_s, 1, u"err"_s },
        { QString(), 2, QString() },
        // A "#" without a chapter number in front is no pair of variants.
        { u"ABCD#EF"_s, 1, u"ABCD#EF"_s },
        { u"#ZÁVADY"_s, 2, u"#ZÁVADY"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickHeadingVariant(c.heading, c.kind), c.expected) << c.heading.toStdString() << " " << c.kind;

    // The defects chapter of an outline job, as the defects page shows it.
    Globals.Job.CurrentJobType = u"T"_s;
    // Fills the outline for type T, whose chapter 4 holds the pair "NEDODĚLKY A NESHODY#ZÁVADY";
    // without it the lookup would read whatever outline an earlier job had left.
    SetDefaultOutline();
    EXPECT_EQ(PickHeadingVariant(ReportText(4), 2), u"4. NEDODĚLKY A NESHODY"_s);
    EXPECT_EQ(PickHeadingVariant(ReportText(4), 1), u"4. ZÁVADY"_s);
}

TEST_F(ReportTextTest, TechnicianKindAndSystemParagraphs)
{
    ApplyRoleWords(true);
    // The first argument is the wording for a certified technician, the second for the other kind.
    // Which one comes back depends on the last ApplyRoleWords call, not on the arguments.
    EXPECT_EQ(PickByTechnicianKind(u"revize"_s, u"kontrola"_s), u"revize"_s);
    ApplyRoleWords(false);
    EXPECT_EQ(PickByTechnicianKind(u"revize"_s, u"kontrola"_s), u"kontrola"_s);

    EXPECT_EQ(SystemParagraphName(1), u"Systém - Vymezení"_s);
    EXPECT_EQ(SystemParagraphName(2), u"Systém - Popis"_s);
    // Only 1 and 2 name a system paragraph; the numbers next to them and negative ones give an
    // empty name instead of an error marker.
    for (const int other : { 0, 3, -1 })
        EXPECT_EQ(SystemParagraphName(other), QString()) << other;
}
