/*
 * Checks how a type number, a job number and a name become the global job context, and how
 * folders, settings paths, report numbers and outlines follow from the type. SetJobContext fills
 * Globals.Job, and the caption, current path and default outline functions then work from that
 * shared state, so it has to be called before them. Letter case matters in the cases: S and s are
 * different types with different folders.
 */
#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include "support/TessoraTest.h"

using namespace Qt::StringLiterals;

class JobTypesTest : public TessoraTest
{
};

TEST_F(JobTypesTest, TypAkceSelectsLetterFolderAndContext)
{
    struct Case
    {
        int typAkce;
        QString letter;
        QString folder;
        bool isEhs;
        bool hasOutline;
    };
    const std::vector<Case> cases = {
        {1, u"E"_s, u"Elektro"_s, true, false},  {2, u"H"_s, u"Hromosv"_s, true, false},
        {3, u"S"_s, u"Stroje"_s, true, false},   {4, u"s"_s, u"Spotreb"_s, false, false},
        {7, u"z"_s, u"Zdravot"_s, false, false}, {8, u"V"_s, u"VN"_s, false, true},
        {13, u"U"_s, u"Univerz"_s, false, true},
    };
    for (const Case &c : cases) {
        // ASSERT ends the test on a refused type, as the checks below mean nothing without its
        // context.
        ASSERT_TRUE(SetJobContext(c.typAkce, 123, u"Škola"_s));
        const JobContext &job = Globals.Job;
        EXPECT_EQ(job.CurrentJobType, c.letter);
        EXPECT_EQ(job.CurrentJobIsEHS, c.isEhs) << c.typAkce;
        EXPECT_EQ(job.CurrentJobHasOutline, c.hasOutline) << c.typAkce;
        EXPECT_EQ(job.CurrentJobNumber, u"000123"_s);
        EXPECT_EQ(job.CurrentTypeDir, Globals.DataDir + c.folder + u'/');
    }
    // The captions still describe the last case, type 13, so a new row in the table has to go
    // above that one.
    EXPECT_EQ(JobWindowCaption(u"Titulní strana"_s), u"xw Tessora - Titulní strana - Univerzální: Škola [000123]"_s);
    EXPECT_EQ(JobWindowCaption(), u"xw Tessora - Univerzální: Škola [000123]"_s);

    // 0 and 14 are the neighbours of the accepted 1 and 13. A refused type does not leave the
    // previous job in place: the outline flag, true after type 13, must be false again.
    for (const int bad : {0, 14, -1}) {
        EXPECT_FALSE(SetJobContext(bad, 5, u"x"_s));
        EXPECT_EQ(Globals.Job.CurrentJobType, u"X"_s);
        EXPECT_TRUE(Globals.Job.CurrentJobIsEHS);
        EXPECT_FALSE(Globals.Job.CurrentJobHasOutline);
        EXPECT_EQ(Globals.Job.CurrentJobNumber, u"X"_s);
        EXPECT_EQ(Globals.Job.CurrentTypeDir, Globals.DataDir + u"Err/"_s);
        EXPECT_EQ(JobWindowCaption(), u"xw Tessora"_s);
    }
    // The lookups differ on bad input: the one by number throws, while those by letter give a
    // fallback text.
    EXPECT_THROW(JobTypeLetter(14), TessoraError);
    EXPECT_EQ(JobTypeFolderName(u"Q"_s), u"Err"_s);
    EXPECT_EQ(JobTypeName(u"X"_s), QString());
}

TEST_F(JobTypesTest, ChapterFolders)
{
    struct Case
    {
        QString letter;
        int chapter;
        QString folder;
    };
    // Two different failures are kept apart: err is a known letter without that chapter, such as E
    // with 9, and errx is an unknown letter.
    const std::vector<Case> cases = {
        {u"E"_s, 0, u"0-Titul"_s}, {u"E"_s, 3, u"3-Rozv"_s},   {u"E"_s, 6, u"6-Zavady"_s}, {u"E"_s, 8, u"8-Pozn"_s},
        {u"E"_s, 9, u"err"_s},     {u"H"_s, 3, u"3-Mer"_s},    {u"H"_s, 4, u"4-Zavady"_s}, {u"H"_s, 6, u"err"_s},
        {u"S"_s, 1, u"1-Mereni"_s}, {u"S"_s, 5, u"5-Pril"_s},  {u"V"_s, 6, u"6-X"_s},      {u"O"_s, 0, u"0-Titul"_s},
        {u"U"_s, 8, u"8-Pozn"_s},  {u"s"_s, 0, u"0-Init"_s},   {u"s"_s, 1, u"err"_s},      {u"z"_s, 8, u"err"_s},
        {u"X"_s, 0, u"errx"_s},    {u"q"_s, 3, u"errx"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChapterFolderOfType(c.letter, c.chapter), c.folder) << c.letter.toStdString() << c.chapter;

    // The settings file of an outline job lies in 0-Titul as for E; only the registers use 0-Init.
    EXPECT_EQ(JobInitFile(12, 9), Globals.DataDir + u"Trafa/0-Titul/0-000012.xwi"_s);
    // The job number comes first and the type second: 12 is padded to 000012, and type 5 leads to
    // Naradi.
    EXPECT_EQ(JobInitFile(12, 5), Globals.DataDir + u"Naradi/0-Init/0-000012.xwi"_s);
    SetJobContext(1, 7, u"a"_s);
    EXPECT_EQ(CurrentJobInitFile(), Globals.DataDir + u"Elektro/0-Titul/0-000007.xwi"_s);
}

TEST_F(JobTypesTest, DefaultReportNumber)
{
    // The year gives its last two digits and the padded job number its last four, so 2009 and
    // 000005 become 09 and 0005.
    EXPECT_EQ(DefaultReportNumber(u"E"_s, 2024, u"000123"_s), u"RE-24-0123"_s);
    EXPECT_EQ(DefaultReportNumber(u"H"_s, 2009, u"000005"_s), u"RH-09-0005"_s);
}

TEST_F(JobTypesTest, OutlinesAreDefaultedParsedReadAndWrittenAsText)
{
    SetJobContext(12, 1, u"x"_s); // N
    SetDefaultOutline();
    EXPECT_EQ(Globals.Job.ChapterOutlineCount, 3);
    // Entries count from 1, so index 2 is the middle one of three.
    EXPECT_EQ(Globals.Job.ChapterOutline[2], (ChapterOutlineEntry{u"zav"_s, u"Závady"_s, u"ZÁVADY"_s}));
    EXPECT_EQ(OutlineAsText(), u"txt@Zápis@ZÁPIS@@zav@Závady@ZÁVADY@@txt@Závěr@ZÁVĚR"_s);

    // The outline of type 12 is still stored here, so the default for a type without one must
    // clear it.
    SetJobContext(1, 1, u"x"_s); // E has none
    SetDefaultOutline();
    EXPECT_EQ(Globals.Job.ChapterOutlineCount, 0);
    EXPECT_EQ(OutlineAsText(), QString());

    const QString path = dataPath(u"osnova.xwi"_s);
    {
        // The block closes the batch and the file object before the same path is read again. The
        // batch is declared second, so it ends first, while ini still exists.
        IniFile ini(path);
        IniFile::Batch batch(ini);
        ini.WriteInteger(u"Osnova"_s, u"Pocet"_s, 9);
        for (int n = 1; n <= 9; ++n) {
            ini.WriteString(u"Osnova"_s, u"%1-typ"_s.arg(n), u"txtx"_s);
            ini.WriteString(u"Osnova"_s, u"%1-tl"_s.arg(n), u"Velmi dlouhý titulek"_s);
            ini.WriteString(u"Osnova"_s, u"%1-nadpis"_s.arg(n), QString(90, u'N'));
        }
    }
    // The stored values exceed the limits, and reading cuts them: 9 entries to 7, a 4-letter kind
    // to 3, a 20-character caption to 15 and a 90-character heading to 80.
    ReadOutline(IniFile(path));
    EXPECT_EQ(Globals.Job.ChapterOutlineCount, 7);
    EXPECT_EQ(Globals.Job.ChapterOutline[7].kind, u"txt"_s);
    EXPECT_EQ(Globals.Job.ChapterOutline[7].caption, u"Velmi dlouhý ti"_s);
    EXPECT_EQ(Globals.Job.ChapterOutline[7].heading.size(), 80);

    ReadOutline(IniFile(dataPath(u"none.xwi"_s)));
    EXPECT_EQ(Globals.Job.ChapterOutlineCount, 0);

    // The leading number is the entry's index, and spaces at the ends are trimmed. Index 8 is
    // refused, as 7 is the highest.
    EXPECT_TRUE(ParseOutlineEntry(u"4@txt@Hodnoty  @NAMĚŘENÉ HODNOTY  "_s));
    EXPECT_EQ(Globals.Job.ChapterOutline[4], (ChapterOutlineEntry{u"txt"_s, u"Hodnoty"_s, u"NAMĚŘENÉ HODNOTY"_s}));
    EXPECT_FALSE(ParseOutlineEntry(u"8@txt@x@y"_s));
}

TEST_F(JobTypesTest, ContextGuardPutsTheJobBack)
{
    SetJobContext(1, 5, u"první"_s);
    {
        // The guard must exist before the context changes, because it puts back what it found when
        // its block ends.
        JobContextGuard guard;
        SetJobContext(2, 6, u"druhá"_s);
        EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000006"_s);
    }
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000005"_s);
    EXPECT_EQ(Globals.Job.CurrentJobType, u"E"_s);
}
