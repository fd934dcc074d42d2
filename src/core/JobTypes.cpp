/*
 * Maps a job type to its letter, folders and name, and keeps the current-job state in Globals.Job
 * that paths, window captions and chapter outlines are built from. SetJobContext or
 * SetNoJobContext fills that state first; ChapterFolder, CurrentJobInitFile, JobWindowCaption and
 * SetDefaultOutline then read it. The outline is a separate step: neither context function touches
 * it, so after a change of job it holds the earlier entries until SetDefaultOutline or ReadOutline
 * replaces them.
 */
#include "core/JobTypes.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/Translation.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

struct JobType
{
    QChar letter;
    QString folder;
    QString name;
};

// The folder becomes part of the paths under DataDir, so renaming one changes where the files of
// existing jobs are looked for. Lookup goes by letter, not by position.
const JobType jobTypes[] = {
    {u'E', u"Elektro"_s, u"Elektrická instalace"_s},
    {u'H', u"Hromosv"_s, u"Hromosvody"_s},
    {u'S', u"Stroje"_s, u"Stroj"_s},
    {u's', u"Spotreb"_s, u"Spotřebiče"_s},
    {u'n', u"Naradi"_s, u"Nářadí"_s},
    {u'v', u"Svarecky"_s, u"Svářečky"_s},
    {u'z', u"Zdravot"_s, u"Zdravotnické přístroje"_s},
    {u'V', u"VN"_s, u"VN"_s},
    {u'T', u"Trafa"_s, u"Trafo"_s},
    {u'O', u"Svetla"_s, u"Osvětlení"_s},
    {u'P', u"Podlahy"_s, u"Podlahy"_s},
    {u'N', u"Nouzove"_s, u"Nouzové osvětlení"_s},
    {u'U', u"Univerz"_s, u"Univerzální"_s},
};

// The comparison is case-sensitive because S and s, N and n, V and v are different types. An empty
// text, a longer one or the no-job letter X gives null; otherwise the pointer is into the static
// table and stays valid.
const JobType *findType(const QString &letter)
{
    if (letter.size() != 1)
        return nullptr;
    for (const JobType &type : jobTypes)
        if (type.letter == letter.at(0))
            return &type;
    return nullptr;
}

// Default outlines of the outline types, as "number@kind@caption@heading".
QStringList defaultOutline(const QString &letter)
{
    // An empty letter is replaced by a blank so that at(0) is not reached; it ends in the default
    // branch, as do the types without an outline. The blanks that pad the captions are removed
    // later by ParseOutlineEntry.
    switch (letter.isEmpty() ? u' ' : letter.at(0).unicode()) {
    case u'N':
        return {u"1@txt@Zápis    @ZÁPIS"_s, u"2@zav@Závady   @ZÁVADY"_s, u"3@txt@Závěr    @ZÁVĚR"_s};
    case u'O':
        return {u"1@txt@Vymezení @VYMEZENÍ ROZSAHU PROVEDENÉHO MĚŘENÍ"_s, u"2@txt@Popis    @TECHNICKÝ POPIS"_s,
                u"3@txt@Měření   @MĚŘENÍ-POPIS"_s, u"4@txt@Hodnoty  @NAMĚŘENÉ HODNOTY"_s,
                u"5@zav@Závady   @NEDODĚLKY A NESHODY#ZÁVADY"_s, u"6@txt@Hodnocení@HODNOCENÍ"_s};
    case u'P':
        return {u"1@txt@Měření   @MĚŘENÍ"_s, u"2@txt@Závěr    @ZÁVĚR"_s};
    case u'T':
        return {u"1@txt@Popis   @POPIS"_s, u"2@txt@Hlavní  @JIŠTĚNÍ, UZEMNĚNÍ, MĚŘENÍ"_s, u"3@txt@Kontroly@KONTROLY"_s,
                u"4@zav@Závady  @NEDODĚLKY A NESHODY#ZÁVADY"_s, u"5@txt@Závěr   @ZÁVĚR"_s};
    case u'U':
        return {u"1@txt@Popis    @TECHNICKÝ POPIS"_s, u"2@zav@Závady   @ZÁVADY"_s, u"3@txt@Závěr    @ZÁVĚR"_s};
    case u'V':
        return {u"1@txt@Vymezení@VYMEZENÍ TESSORA - ROZSAH TESSORA"_s, u"2@txt@Popis   @POPIS ZAŘÍZENÍ"_s,
                u"3@txt@VN/Trafo@VN/TRAFO"_s, u"4@txt@NN      @NN"_s, u"5@txt@Měření  @MĚŘENÍ"_s,
                u"6@zav@Závady  @NEDODĚLKY A NESHODY#ZÁVADY"_s, u"7@txt@Závěr   @ZÁVĚR"_s};
    default:
        return {};
    }
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

ChapterOutlineEntry cutEntry(const QString &kind, const QString &caption, const QString &heading)
{
    return {kind.left(3), caption.left(15), heading.left(80)};
}

} // namespace

QString JobTypeLetter(int typAkce)
{
    if (typAkce < 1 || typAkce > int(JobTypeLetters.size()))
        throw TessoraError(u"Neznámý typ akce %1."_s.arg(typAkce));
    return JobTypeLetters.mid(typAkce - 1, 1);
}

QString JobTypeFolderName(const QString &letter)
{
    const JobType *type = findType(letter);
    return type ? type->folder : DataLayout::NoJobTypeFolder;
}

QString JobTypeName(const QString &letter)
{
    const JobType *type = findType(letter);
    return type ? type->name : QString();
}

bool IsRegisterType(const QString &letter)
{
    return letter.size() == 1 && QStringView(u"snvz").contains(letter.at(0));
}

bool IsOutlineType(const QString &letter)
{
    return letter.size() == 1 && QStringView(u"VTOPNU").contains(letter.at(0));
}

QString ChapterFolderOfType(const QString &letter, int chapter)
{
    // This check also covers an empty letter, so at(0) below is valid.
    if (!findType(letter))
        return u"errx"_s;
    const QChar l = letter.at(0);
    // Register types have chapter 0 only. They must be handled before the test for chapter 8,
    // which would otherwise give them a notes folder.
    if (IsRegisterType(letter))
        return chapter == 0 ? u"0-Init"_s : u"err"_s;
    if (chapter == 0)
        return u"0-Titul"_s;
    if (chapter == 8)
        return u"8-Pozn"_s;
    if (IsOutlineType(letter))
        return chapter >= 1 && chapter <= 7 ? QString::number(chapter) + u"-X"_s : u"err"_s;

    static const QStringList electro = {u"1-Vymez"_s, u"2-Popis"_s, u"3-Rozv"_s, u"4-Mist"_s, u"5-Ochr"_s,
                                        u"6-Zavady"_s, u"7-Zaver"_s};
    static const QStringList lightning = {u"1-Vymez"_s, u"2-Popis"_s, u"3-Mer"_s, u"4-Zavady"_s, u"5-Zaver"_s};
    static const QStringList machines = {u"1-Mereni"_s, u"2-Kontr"_s, u"3-Zavady"_s, u"4-Zaver"_s, u"5-Pril"_s};
    const QStringList &folders = l == u'E' ? electro : (l == u'H' ? lightning : machines);
    // Chapters count from 1 and the lists from 0: chapter 3 of type E is folders[2], "3-Rozv".
    // Type H has five entries, so its chapter 6 gives "err".
    return chapter >= 1 && chapter <= folders.size() ? folders[chapter - 1] : u"err"_s;
}

QString ChapterFolder(int chapter)
{
    return ChapterFolderOfType(Globals.Job.CurrentJobType, chapter);
}

// Six is a minimum width, not a limit: 1234567 keeps all seven digits.
QString JobNumberText(qint64 cisloAkce)
{
    return u"%1"_s.arg(cisloAkce, 6, 10, QChar(u'0'));
}

// The range is tested first because JobTypeLetter throws outside it; here such a type falls back
// to X, which leads to the no-job folder and "errx". Type 4 gives DataDir + "Spotreb/0-Init/".
QString JobInitFolder(int typAkce)
{
    const QString letter = typAkce >= 1 && typAkce <= int(JobTypeLetters.size()) ? JobTypeLetter(typAkce) : u"X"_s;
    return Globals.DataDir + JobTypeFolderName(letter) + u'/' + ChapterFolderOfType(letter, 0) + u'/';
}

QString JobInitFile(qint64 cisloAkce, int typAkce)
{
    return JobInitFolder(typAkce) + u"0-"_s + JobNumberText(cisloAkce) + u".xwi"_s;
}

QString CurrentJobInitFile()
{
    return JobInitFileOf(Globals.Job);
}

// Works from the strings stored in the context, with CurrentTypeDir already ending in a slash and
// the number already padded. A window that keeps its own JobContext therefore gets its own job's
// file even after Globals.Job has moved on.
QString JobInitFileOf(const JobContext &job)
{
    return job.CurrentTypeDir + ChapterFolderOfType(job.CurrentJobType, 0) + u"/0-"_s + job.CurrentJobNumber
        + u".xwi"_s;
}

QString DefaultReportNumber(const QString &letter, int year, const QString &jobNumber6)
{
    // Padding to four digits makes the cut at position 2 hold for short years too: 2024 gives
    // "24", 5 gives "0005" and then "05".
    const QString yyyy = u"%1"_s.arg(year, 4, 10, QChar(u'0'));
    return u"R"_s + letter + u'-' + yyyy.mid(2, 2) + u'-' + jobNumber6.mid(2);
}

void SetNoJobContext()
{
    JobContext &job = Globals.Job;
    job.CurrentJobType = u"X"_s;
    job.CurrentJobIsEHS = true;
    job.CurrentJobHasOutline = false;
    job.CurrentJobNumber = u"X"_s;
    job.CurrentJobName.clear();
    job.CurrentTypeDir = Globals.DataDir + DataLayout::NoJobTypeFolder + u'/';
}

// A negative job number also gives the no-job state, while 0 is accepted. Testing the range before
// JobTypeLetter keeps that call from throwing.
bool SetJobContext(int typAkce, qint64 cisloAkce, const QString &nazevAkce)
{
    if (typAkce < 1 || typAkce > int(JobTypeLetters.size()) || cisloAkce < 0) {
        SetNoJobContext();
        return false;
    }
    JobContext &job = Globals.Job;
    job.CurrentJobType = JobTypeLetter(typAkce);
    job.CurrentJobIsEHS = typAkce < 4;
    job.CurrentJobHasOutline = typAkce >= 8 && typAkce <= 13;
    job.CurrentJobNumber = JobNumberText(cisloAkce);
    job.CurrentJobName = nazevAkce;
    job.CurrentTypeDir = Globals.DataDir + JobTypeFolderName(job.CurrentJobType) + u'/';
    return true;
}

QString JobWindowCaption(const QString &pageTitle)
{
    const JobContext &job = Globals.Job;
    QString caption = TranslateUiText(u"xw Tessora"_s);
    // X is the mark of the no-job state, so the caption stops at the program name. Further down,
    // the page title and type name are translated, but the job name is shown as entered.
    if (job.CurrentJobType == u"X"_s)
        return caption;
    caption += u" - "_s;
    if (!pageTitle.isEmpty())
        caption += TranslateUiText(pageTitle) + u" - "_s;
    return caption + TranslateUiText(JobTypeName(job.CurrentJobType)) + u": "_s + job.CurrentJobName + u" ["_s
        + job.CurrentJobNumber + u']';
}

// Uses CurrentJobType, so the job context must be set before. Types without an outline end with a
// count of 0.
void SetDefaultOutline()
{
    JobContext &job = Globals.Job;
    job.ChapterOutline = {};
    job.ChapterOutlineCount = 0;
    const QStringList entries = defaultOutline(job.CurrentJobType);
    for (const QString &entry : entries)
        ParseOutlineEntry(entry);
    // ParseOutlineEntry stores entries but does not count them. The size is the right count
    // because the default entries are numbered from 1 without gaps.
    job.ChapterOutlineCount = int(entries.size());
}

// A rejected entry leaves the outline unchanged. Missing parts become empty texts and anything
// after a fourth "@" is dropped, so a heading cannot contain that character. "2@zav@Závady
// @ZÁVADY" stores kind "zav", caption "Závady" and heading "ZÁVADY" as entry 2.
bool ParseOutlineEntry(const QString &entry)
{
    const QStringList parts = entry.split(u'@');
    bool ok = false;
    const int n = parts.value(0).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > MaxOutlineEntries)
        return false;
    Globals.Job.ChapterOutline[n] = cutEntry(parts.value(1), withoutTrailingBlanks(parts.value(2)),
                                             withoutTrailingBlanks(parts.value(3)));
    return true;
}

void ReadOutline(const IniFile &settings)
{
    JobContext &job = Globals.Job;
    const QString section = u"Osnova"_s;
    job.ChapterOutline = {};
    // The count comes from a file, so it is clamped to keep the loop within the entries the
    // outline can hold; a missing or negative count gives an empty outline.
    job.ChapterOutlineCount = std::clamp(settings.ReadInteger(section, u"Pocet"_s, 0), 0, MaxOutlineEntries);
    for (int n = 1; n <= job.ChapterOutlineCount; ++n) {
        const QString key = QString::number(n);
        job.ChapterOutline[n] = cutEntry(settings.ReadString(section, key + u"-typ"_s, {}),
                                         settings.ReadString(section, key + u"-tl"_s, {}),
                                         settings.ReadString(section, key + u"-nadpis"_s, {}));
    }
}

// Entry numbers are not written, so ParseOutlineEntry would reject these pieces: their first part
// is the kind. An outline with no entries gives an empty text.
QString OutlineAsText()
{
    QStringList entries;
    const JobContext &job = Globals.Job;
    for (int n = 1; n <= job.ChapterOutlineCount; ++n) {
        const ChapterOutlineEntry &e = job.ChapterOutline[n];
        entries.append(e.kind + u'@' + e.caption + u'@' + e.heading);
    }
    return entries.join(u"@@"_s);
}
