/*
 * Turns a number and the current job type into the text of a report, and computes title and norm
 * numbers from the data of a job. ReportText reads the type letter from Globals.Job at each call,
 * so the job must be set before it. ReportTitleCode and NormPhraseCode add up their numbers from
 * the kind of inspection, the surroundings and the years, and the tables here list those sums: a
 * change on one side needs a change on the other. Headings may carry two wordings, which
 * PickHeadingVariant cuts down to one afterwards.
 */
#include "core/ReportText.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/Translation.h"
#include "platform/Numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A text and every number that shows it.
struct CodedText
{
    std::vector<int> codes;
    QString text;
};

// The first entry that lists the code wins. An empty optional says that no entry has it, which
// lets reportTypeText go on from the titles to the norm phrases.
std::optional<QString> findCoded(const std::vector<CodedText> &table, int code)
{
    for (const CodedText &entry : table)
        if (std::ranges::find(entry.codes, code) != entry.codes.end())
            return entry.text;
    return std::nullopt;
}

// Anything but a single character becomes a null QChar, which matches no case in the switches
// below and so takes their default.
QChar typeChar(const QString &letter)
{
    return letter.size() == 1 ? letter.at(0) : QChar();
}

bool isKnownType(const QString &letter)
{
    return letter.size() == 1 && JobTypeLetters.contains(letter.at(0));
}

// Both marks are returned as they stand, without translation.
const QString errText = u"err"_s;
const QString unknownTypeText = u"errx"_s;

// ---- chapter headings ----

const QString defectsHeading = u"NEDODĚLKY A NESHODY#ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s;
const QString conclusionHeading = u"ZÁVĚR (DOPORUČENÍ/UPOZORNĚNÍ PROVOZOVATELI)"_s;

// Headings of chapters 1 to 7 of the fixed-chapter types; an empty one is a chapter the type lacks.
std::array<QString, 7> fixedChapterHeadings(QChar letter)
{
    // Each type numbers its chapters by position, and the unused places at the end stay empty. The
    // defects chapter is therefore number 6 for E, 4 for H and 3 for S.
    switch (letter.unicode()) {
    case u'E':
        return { u"VYMEZENÍ ROZSAHU TESSORA"_s, u"TECHNICKÝ POPIS OBJEKTU"_s, u"ROZVÁDĚČE / ROZVODNICE - MĚŘENÍ"_s,
            u"POPIS REVIDOVANÝCH PROSTORŮ A MĚŘENÍ OCHRANY PŘED ÚRAZEM EL. PROUDEM"_s,
            u"HODNOCENÍ STAVU OCHRANY PŘED ÚRAZEM ELEKTRICKÝM PROUDEM"_s, defectsHeading, conclusionHeading };
    case u'H':
        return { u"VYMEZENÍ ROZSAHU TESSORA"_s, u"TECHNICKÝ POPIS OBJEKTU"_s, u"MĚŘENÍ"_s, defectsHeading,
            conclusionHeading, QString(), QString() };
    case u'S':
        return { u"MĚŘENÍ"_s, u"KONTROLY"_s, defectsHeading, conclusionHeading,
            u"PŘÍLOHA (PODROBNÝ POPIS/VÝSLEDEK PROHLÍDKY)"_s, QString(), QString() };
    default:
        return {};
    }
}

// The chapter must be 1 to 7, which ReportText checks before the call: the array below is indexed
// without a test of its own.
QString chapterHeading(const QString &letter, int chapter)
{
    QString heading;
    if (IsOutlineType(letter))
        // The outline's own heading, even for an entry beyond ChapterOutlineCount: the page
        // buttons and the print stream ask for every chapter number they know.
        heading = Globals.Job.ChapterOutline[chapter].heading;
    else {
        // The array counts from 0, while ChapterOutline above is indexed by the chapter number
        // itself. Chapter 6 of type H is an empty place, so it gives "err" without a number in
        // front.
        heading = fixedChapterHeadings(typeChar(letter))[chapter - 1];
        if (heading.isEmpty())
            return errText;
    }
    // The number is added after translation, so the translation sees the bare heading, with both
    // wordings where it has a "#". PickHeadingVariant relies on exactly this "n. " form.
    return QString::number(chapter) + u". "_s + TranslateUiText(heading);
}

QString notesHeading()
{
    // The role title goes in before translation, so the translation gets the whole heading,
    // different for each role.
    return TranslateUiText(u"POZNÁMKY "_s + Globals.Roles.RoleTitleGenitive.toUpper() + u" - !!! NETISKNE SE !!!"_s);
}

// ---- titles and norm phrases of the report types ----

std::vector<CodedText> titlesOf(QChar letter)
{
    // For types whose title is the same for all three kinds of inspection.
    const auto same = [](const QString &text) { return std::vector<CodedText> { { { 101, 102, 103 }, text } }; };
    switch (letter.unicode()) {
    case u'E':
        // Only E has numbers from 111 to 113, because ReportTitleCode adds 10 for no other type.
        // The initial inspection keeps one title for 102 and 112.
        return {
            { { 101 }, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
            { { 102, 112 }, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
            { { 103 }, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
            { { 111 }, u"ZPRÁVA O PERIODICKÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
            { { 113 }, u"ZPRÁVA O VÝBĚROVÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s },
        };
    case u'H':
        return {
            { { 101 }, u"ZPRÁVA O PRAVIDELNÉ REVIZI HROMOSVODU (LPS)"_s },
            { { 102 }, u"ZPRÁVA O VÝCHOZÍ REVIZI LPS - OCHRANY PŘED BLESKEM"_s },
            { { 103 }, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI HROMOSVODU (LPS)"_s },
        };
    case u'S':
        return {
            { { 101 }, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ STROJE"_s },
            { { 102 }, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ STROJE"_s },
            { { 103 }, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI ELEKTRICKÉHO ZAŘÍZENÍ STROJE"_s },
        };
    case u'T':
        return {
            { { 101 }, u"ZPRÁVA O PRAVIDELNÉ REVIZI TRANSFORMÁTORU"_s },
            { { 102 }, u"ZPRÁVA O VÝCHOZÍ REVIZI TRANSFORMÁTORU"_s },
            { { 103 }, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI TRANSFORMÁTORU"_s },
        };
    case u'V':
        return {
            { { 101 }, u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉ INSTALACE"_s },
            { { 102 }, u"ZPRÁVA O VÝCHOZÍ REVIZI ELEKTRICKÉ INSTALACE"_s },
            { { 103 }, u"ZPRÁVA O MIMOŘÁDNÉ REVIZI ELEKTRICKÉ INSTALACE"_s },
        };
    case u'N':
        return same(u"ZÁPIS O KONTROLE PROVOZUSCHOPNOSTI POŽÁRNĚ BEZPEČNOSTNÍHO ZAŘÍZENÍ"_s);
    case u'O':
        return same(u"ZPRÁVA O MĚŘENÍ INTENZITY OSVĚTLENÍ"_s);
    case u'P':
        return same(u"PROTOKOL O MĚŘENÍ ODPORU ELEKTROSTATICKY VODIVÉ PODLAHY"_s);
    case u'U':
        return same(u"TECHNICKÁ ZPRÁVA"_s);
    default:
        return {};
    }
}

const std::vector<CodedText> &normPhrasesE()
{
    // The table covers every sum NormPhraseCode can give for E with kinds 1 to 3. In 218 the 10 is
    // kind 1 and the 8 is underground (2) plus the years 2019 to 2021 (6); 1212 is the same job
    // done in 2022 or later. A new epoch or variant needs its sums listed here, or the report
    // shows "err".
    static const std::vector<CodedText> table = {
        { { 210 }, u"provedené dle ČSN 33 1500"_s },
        { { 211 }, u"provedené dle ČSN 33 1500 a ČSN EN 60079-17 ed.3"_s },
        { { 212, 215, 218, 222, 225, 228, 232, 235, 238, 1212, 1222, 1232 },
            u"provedené dle vyhlášky Českého báňského úřadu č. 75/2002 Sb."_s },
        { { 213, 223, 233 }, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6"_s },
        { { 214, 217, 224, 227, 234, 237 }, u"provedené dle ČSN 33 1500 a ČSN EN 60079-17 ed.4"_s },
        { { 216, 226, 236 }, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s },
        { { 220, 230 }, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6-61"_s },
        { { 221 }, u"provedené dle ČSN 33 1500, ČSN 33 2000-6-61 a ČSN EN 60079-17 ed.3"_s },
        { { 231 }, u"provedené dle ČSN 33 1500, ČSN 33 2000-6-61 a ČSN EN 60079-17 ed.4"_s },
        { { 1210, 1220, 1230 }, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 33 2000-6 ed.2"_s },
        { { 1211, 1221, 1231 }, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 60079-17 ed.4"_s },
    };
    return table;
}

const std::vector<CodedText> &normPhrasesH()
{
    // For kinds 1 and 3 the last digit is lightningNorm less 1: norm 2 at a periodic inspection
    // gives 211.
    static const std::vector<CodedText> table = {
        { { 210, 230 }, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN 34 1390"_s },
        { { 211, 231 }, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305"_s },
        { { 212, 220, 232 }, u"provedené dle nařízení vlády č. 190/2022 Sb., ČSN 33 1500 a ČSN EN 62305 ed.2"_s },
    };
    return table;
}

const std::vector<CodedText> &normPhrasesS()
{
    // With variant 0 the last digit is the value of epochOfMachine: a machine made in 2010 gives
    // 216 at a periodic inspection.
    static const std::vector<CodedText> table = {
        { { 210, 220, 230 }, u"provedené dle ČSN 33 2200"_s },
        { { 215, 225, 235 }, u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1"_s },
        { { 216, 226, 236 }, u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1 ed.2"_s },
        { { 217, 227, 237 }, u"Protokol o zkouškách elektrické části strojního zařízení dle ČSN 60204-1 ed.3"_s },
    };
    return table;
}

// The outline types print one phrase for every norm number from 210 to 230.
std::optional<QString> outlineNormPhrase(QChar letter, int code)
{
    // These types have no epoch, so with variant 0 the kinds 1, 2 and 3 give 210, 220 and 230, the
    // last of which must still be inside the range.
    if (code < 210 || code > 230)
        return std::nullopt;
    switch (letter.unicode()) {
    case u'T':
    case u'V':
        return u"provedené dle ČSN 33 1500 (ČSN 33 2000-6), PNE 330000-3"_s;
    case u'N':
        return u"provedené dle §7 vyhl. 246/2001 Sb. o požární prevenci"_s;
    case u'O':
        return u"provedené dle ČSN 36 0011-3, ČSN 36 0010 a řady souvisejících norem"_s;
    case u'P':
        return u"provedeno dle ČSN 34 1382 a ČSN 33 2000-6 ed.2"_s;
    // Type U ends here: it has a title in titlesOf but no norm phrase.
    default:
        return std::nullopt;
    }
}

std::optional<QString> reportTypeText(QChar letter, int code)
{
    // Titles use numbers from 101 to 113 and norm phrases start at 210, so trying the titles first
    // cannot hide a phrase.
    if (const auto title = findCoded(titlesOf(letter), code))
        return title;
    switch (letter.unicode()) {
    case u'E':
        return findCoded(normPhrasesE(), code);
    case u'H':
        return findCoded(normPhrasesH(), code);
    case u'S':
        return findCoded(normPhrasesS(), code);
    default:
        return outlineNormPhrase(letter, code);
    }
}

// ---- register types ----

// Where the appliance titles name the technician's own inspection ("REVIZI A " for a certified one).
const QString inspectionWordMark = u"{W}"_s;

std::vector<CodedText> registerTextsOf(QChar letter)
{
    // The lower-case letters are types of their own: "s" here has nothing to do with the machine
    // type "S" above. Only the texts of "s" contain the word mark.
    switch (letter.unicode()) {
    case u's':
        return {
            { { 0 }, u"SOUHRNNÁ ZPRÁVA O {W}KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s },
            { { 1 }, u"PROTOKOL O {W}KONTROLE ELEKTRICKÉHO SPOTŘEBIČE PROVEDENÉ DLE ČSN 33 1600 ed.2"_s },
            { { 2 }, u"PROTOKOL O {W}KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ PROVEDENÉ DLE ČSN 33 1600 ed.2"_s },
            { { 9 }, u"provedené dle ČSN 33 1600 ed.2"_s },
            { { 11 }, u"PROTOKOL O {W}KONTROLE ELEKTRICKÉHO SPOTŘEBIČE"_s },
            { { 12 }, u"PROTOKOL O {W}KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s },
            { { 20 }, u"ZPRÁVA O {W}KONTROLE ELEKTRICKÉHO SPOTŘEBIČE"_s },
        };
    case u'n':
        return {
            { { 0 }, u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÉHO RUČNÍHO NÁŘADÍ"_s },
            { { 1, 2 }, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO RUČNÍHO NÁŘADÍ DLE ČSN 33 1600 ed.2"_s },
            { { 9 }, u"provedené dle ČSN 33 1600 ed.2"_s },
            { { 11, 12 }, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO RUČNÍHO NÁŘADÍ"_s },
            { { 20 }, u"ZPRÁVA O REVIZI ELEKTRICKÉHO RUČNÍHO NÁŘADÍ"_s },
        };
    case u'v':
        return {
            { { 0 }, u"SOUHRNNÁ ZPRÁVA O KONTROLE ELEKTRICKÝCH ZDROJŮ PRO SVAŘOVÁNÍ"_s },
            { { 1 }, u"PROTOKOL O KONTROLE ELEKTRICKÉHO ZDROJE PRO SVAŘOVÁNÍ DLE ČSN EN 60974-4 ed.3"_s },
            { { 2 }, u"PROTOKOL O KONTROLE ELEKTRICKÝCH ZDROJŮ PRO SVAŘOVÁNÍ DLE ČSN EN 60974-4 ed.3"_s },
            { { 9 }, u"provedené dle ČSN EN 60974-4 ed.3"_s },
            { { 11 }, u"PROTOKOL O KONTROLE ELEKTRICKÉHO ZDROJE PRO SVAŘOVÁNÍ"_s },
            { { 12 }, u"PROTOKOL O KONTROLE ELEKTRICKÝCH ZDROJŮ PRO SVAŘOVÁNÍ"_s },
            { { 20 }, u"ZPRÁVA O KONTROLE ELEKTRICKÉHO ZDROJE PRO SVAŘOVÁNÍ"_s },
        };
    case u'z':
        return {
            { { 0 }, u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÝCH ZDRAVOTNICKÝCH PŘÍSTROJŮ"_s },
            { { 1 }, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO ZDRAVOTNICKÉHO PŘÍSTROJE DLE ČSN EN 62353 ed.2"_s },
            { { 2 }, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÝCH ZDRAVOTNICKÝCH PŘÍSTROJŮ DLE ČSN EN 62353 ed.2"_s },
            { { 9 }, u"provedené dle ČSN EN 62353 ed.2"_s },
            { { 11 }, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÉHO ZDRAVOTNICKÉHO PŘÍSTROJE"_s },
            { { 12 }, u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÝCH ZDRAVOTNICKÝCH PŘÍSTROJŮ"_s },
            { { 20 }, u"ZPRÁVA O REVIZI ELEKTRICKÉHO ZDRAVOTNICKÉHO PŘÍSTROJE"_s },
        };
    default:
        return {};
    }
}

QString registerText(QChar letter, int code)
{
    // For type s, code 11 becomes "PROTOKOL O REVIZI A KONTROLE..." when TechnicianIsRT is set and
    // "PROTOKOL O KONTROLE..." otherwise. The inserted word brings its own trailing blank, so no
    // double blank is left without it. A code missing from the table gives empty text, not "err".
    std::optional<QString> text = findCoded(registerTextsOf(letter), code);
    if (!text)
        return {};
    // The word goes in before translation, so that the translation sees the whole title.
    text->replace(inspectionWordMark, Globals.Roles.TechnicianIsRT ? u"REVIZI A "_s : QString());
    return TranslateUiText(*text);
}

// ---- code scheme ----

int normVariant(const QString &typeLetter, const ReportCodeInputs &job)
{
    // For these two kinds the lightning norm alone decides, and the explosive and underground
    // flags do not count.
    if (typeLetter == u"H"_s && (job.typTessora == 1 || job.typTessora == 3)) {
        // A norm number the title page never offers would point at no phrase at all.
        const int norm = job.lightningNorm >= 1 && job.lightningNorm <= 3 ? job.lightningNorm : 1;
        return norm - 1;
    }
    // Explosive goes before underground: a job with both flags gets variant 1.
    if (job.explosive)
        return 1;
    return job.underground ? 2 : 0;
}

int epochOfElectro(int yearDone)
{
    // The variant takes 0 to 2, so epochs 3 apart keep every sum distinct. The newest epoch adds
    // 1000, since after 6 + 2 the last digit has no room for another three. A year of 0 falls to
    // the oldest epoch.
    if (yearDone >= 2022)
        return 1000;
    if (yearDone >= 2019)
        return 6;
    return yearDone >= 2009 ? 3 : 0;
}

int epochOfMachine(const QString &yearOfManufacture)
{
    // Missing or unreadable text becomes 0, which the next test treats as unknown, the opposite of
    // epochOfElectro, where 0 means the oldest norms.
    const qint64 year = TryStrToInt(yearOfManufacture).value_or(0);
    // An unknown year counts as a new machine: the newest norm applies.
    if (year == 0 || year >= 2021)
        return 7;
    if (year >= 2008)
        return 6;
    // 2004 to 2007 give 5, and older machines 0.
    return year >= 2004 ? 5 : 0;
}

int normEpoch(const QString &typeLetter, const ReportCodeInputs &job)
{
    if (typeLetter == u"E"_s)
        return epochOfElectro(job.yearDone);
    if (typeLetter == u"S"_s)
        return epochOfMachine(job.yearOfManufacture);
    // For the other types the norm number consists of kind and variant alone.
    return 0;
}

} // namespace

QString ReportText(int code)
{
    const QString &letter = Globals.Job.CurrentJobType;
    // Tested before the letter, so the notes heading also works when no job type is known.
    if (code == 8)
        return notesHeading();
    if (!isKnownType(letter))
        return unknownTypeText;
    // Register types must branch off before the chapter test: they use 1 and 2 for titles of their
    // own.
    if (IsRegisterType(letter))
        return registerText(typeChar(letter), code);
    // This range also guards the array index in chapterHeading.
    if (code >= 1 && code <= 7)
        return chapterHeading(letter, code);
    if (const auto text = reportTypeText(typeChar(letter), code))
        return TranslateUiText(*text);
    // Outline types may lack a text, as U lacks a norm phrase, and then print nothing; for E, H
    // and S a gap shows as "err".
    return IsOutlineType(letter) ? QString() : errText;
}

int ReportTitleCode(const QString &typeLetter, const ReportCodeInputs &job)
{
    // An initial inspection of type E in an explosive environment gives 100 + 2 + 10 = 112. The
    // kind is not checked here, so a value outside 1 to 3 leads to a number without a title.
    const bool explosiveTitle = typeLetter == u"E"_s && job.explosive;
    return 100 + job.typTessora + (explosiveTitle ? 10 : 0);
}

int NormPhraseCode(const QString &typeLetter, const ReportCodeInputs &job)
{
    // Type E, kind 3, underground, done in 2023: 200 + 30 + 2 + 1000 = 1232. The parts are simply
    // added, so each must stay small enough not to run into the next kind's numbers.
    return 200 + 10 * job.typTessora + normVariant(typeLetter, job) + normEpoch(typeLetter, job);
}

QString PickHeadingVariant(const QString &heading, int typTessora)
{
    // The number prefix "n. " stays; the "#" that separates the variants is the first one after it.
    static const QRegularExpression numberPrefix(u"^\\d+\\. "_s);
    const QRegularExpressionMatch prefix = numberPrefix.match(heading);
    // Texts without a number, such as "err", pass through untouched.
    if (!prefix.hasMatch())
        return heading;
    const qsizetype prefixLength = prefix.capturedLength();
    const qsizetype hash = heading.indexOf(u'#', prefixLength);
    if (hash < 0)
        return heading;
    // For chapter 6 of type E, kind 2 keeps "6. NEDODĚLKY A NESHODY", while the other kinds get
    // "6. " followed by the text after the "#".
    if (typTessora == 2)
        return heading.left(hash);
    return heading.left(prefixLength) + heading.mid(hash + 1);
}

QString PickByTechnicianKind(const QString &text, const QString &alternative)
{
    // The role is read at each call, and the chosen text is returned without translation.
    return Globals.Roles.TechnicianIsRT ? text : alternative;
}

QString SystemParagraphName(int number)
{
    // These names are returned in Czech whatever the interface language, unlike the headings,
    // which go through TranslateUiText.
    switch (number) {
    case 1:
        return u"Systém - Vymezení"_s;
    case 2:
        return u"Systém - Popis"_s;
    default:
        return {};
    }
}
