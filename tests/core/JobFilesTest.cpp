/*
 * Exercises the copying, deleting and querying of job files on real files in temporary folders. A
 * job's files are recognised by a six-digit number after two characters of the name, inside
 * chapter folders of a type folder, and attachments lie in a folder that carries the number. The
 * tests plant files with put(), run one operation and then compare contents and complete folder
 * listings, so that leftovers and wrongly touched files show up too. Write faults and the list of
 * allowed deletion folders are state outside the fixture and are set up within the tests that need
 * them.
 */
#include "core/JobFiles.h"

#include "core/AppGlobals.h"
#include "platform/DateTime.h"
#include "platform/SafeFile.h"
#include "support/TessoraTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class JobFilesTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        ASSERT_TRUE(m_outside.isValid());
        // The allowed folders outlive a single test, so they are cleared before and after each
        // one; a folder allowed by one test would otherwise change what the deletion guard accepts
        // in another.
        ClearAllowedDeletionFolders();
    }
    void TearDown() override
    {
        ClearAllowedDeletionFolders();
        TessoraTest::TearDown();
    }

    // A folder beside the program folder, outside the data store.
    QString outside(const QString &relative) const { return m_outside.path() + u'/' + relative; }

    // A file whose content names it, so a copy shows where it came from.
    void put(const QString &path, const QByteArray &bytes = {}) const
    {
        // Only a null array, the default argument, is replaced by the file name. An empty array
        // that is not null writes an empty file, which the zero-size case of the block copy
        // depends on.
        writeFile(path, bytes.isNull() ? QFileInfo(path).fileName().toUtf8() : bytes);
    }
    // QFileInfo::exists() follows links and is false for one whose target is missing, so the link
    // itself is asked for as well.
    static bool exists(const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymbolicLink(); }
    // An ASSERT in a helper returns from the helper only; the calling test runs on with the
    // failure recorded.
    static void makeFolder(const QString &path) { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }
    static void link(const QString &target, const QString &linkPath)
    {
        QDir().mkpath(QFileInfo(linkPath).path());
        ASSERT_TRUE(QFile::link(target, linkPath)) << linkPath.toStdString();
    }
    static QStringList entries(const QString &folder)
    {
        // Hidden and System make dot files and dangling links appear, so nothing left behind goes
        // unnoticed. A folder that does not exist gives an empty list, just as an empty one does.
        QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Sorts by character code: a leading dot comes before digits, digits before capitals,
        // capitals before small letters. Expected lists must be written in that order, for example
        // ".skryty", "3-000012", "README", "podslozka".
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_outside;
};

// ---- CopyJobFiles ---------------------------------------------------------------------------------

struct JobFileCase
{
    QString source;                // under the source root
    std::optional<QString> target; // under the target root; nullopt: never copied
    // True for a file that is copied only when the run sets copyDefects.
    bool onlyWithDefects = false;
};

// Job 12 becomes job 345, so "000012" turns into "000345" while the two characters before it and
// the whole rest after it stay, even a double extension such as ".xw1.old". For attachments the
// folder is renumbered and the file names are kept. The cases with nullopt each miss the pattern
// in one respect.
const std::vector<JobFileCase> jobFileCases = {
    {u"Elektro/3-Rozv1/3-000012.xw1"_s, u"Elektro/3-Rozv1/3-000345.xw1"_s},
    {u"Elektro/3-Rozv2/3-000012.xw2"_s, u"Elektro/3-Rozv2/3-000345.xw2"_s},
    {u"Elektro/0-Titul/0-000012.xwi"_s, u"Elektro/0-Titul/0-000345.xwi"_s},
    {u"Elektro/3-Rozv1/3-000012.bak"_s, u"Elektro/3-Rozv1/3-000345.bak"_s},
    {u"Elektro/3-Rozv1/3-000012.xw1.old"_s, u"Elektro/3-Rozv1/3-000345.xw1.old"_s},
    {u"Elektro/7-Zaver/7-000012.txd"_s, u"Elektro/7-Zaver/7-000345.txd"_s},
    {u"Elektro/6-Zavady/6-000012.xw"_s, u"Elektro/6-Zavady/6-000345.xw"_s, true},
    {u"Elektro/P-Priloh/P-000012/foto plánu.jpg"_s, u"Elektro/P-Priloh/P-000345/foto plánu.jpg"_s},
    {u"Elektro/P-Priloh/P-000012/README"_s, u"Elektro/P-Priloh/P-000345/README"_s},
    {u"Elektro/3-Rozv1/3-000013.xw1"_s, std::nullopt},          // another job
    {u"Elektro/3-Rozv1/3-0000123.xw1"_s, std::nullopt},         // the number goes on
    {u"Elektro/3-Rozv1/x3-000012.xw1"_s, std::nullopt},         // three characters before it
    {u"Elektro/3-Rozv1/3-000012"_s, std::nullopt},              // no extension
    {u"Elektro/E-000012.xw"_s, std::nullopt},                   // not in a chapter folder
    {u"Elektro/P-Priloh/P-000012/sub/inner.txt"_s, std::nullopt}, // attachments: files only
    {u"Hromosv/3-Mer1/3-000012.xw1"_s, std::nullopt},           // another type
};

TEST_F(JobFilesTest, CopyJobFilesRenumbersExactlyTheJobsFiles)
{
    struct Run
    {
        bool copyDefects;
        QString targetRoot;
    };
    // The order matters: the first run leaves files of job 345 in the data folder, and the second,
    // which reads from there again, must still pick up those of job 12 alone.
    const std::vector<Run> runs = {
        {false, dataDir() + u'/'},              // a job copied within the data folder
        {true, outside(u"USB/xwt-exp/"_s)},     // a job exported to a transfer folder
    };
    for (const JobFileCase &file : jobFileCases)
        put(dataPath(file.source));
    // An older file under the new number is replaced whole, not overwritten in part.
    put(dataPath(u"Elektro/3-Rozv1/3-000345.xw1"_s), QByteArray(200, 'o'));

    for (const Run &run : runs) {
        SCOPED_TRACE(run.targetRoot.toStdString());
        const JobFilesCopy copy{.sourceRoot = dataDir() + u'/',
                                .targetRoot = run.targetRoot,
                                .typeLetter = u"E"_s,
                                .copyDefects = run.copyDefects,
                                .oldNumber = 12,
                                .newNumber = 345};
        QString error;
        ASSERT_TRUE(CopyJobFiles(copy, &error)) << error.toStdString();

        for (const JobFileCase &file : jobFileCases) {
            SCOPED_TRACE(file.source.toStdString());
            EXPECT_TRUE(exists(dataPath(file.source))) << "the source stays";
            if (!file.target)
                continue;
            const QString target = run.targetRoot + *file.target;
            // The file in 6-Zavady is absent after the first run, which copies no defects, and
            // present after the second. The other files with a target are expected both times.
            const bool expected = run.copyDefects || !file.onlyWithDefects;
            ASSERT_EQ(exists(target), expected);
            if (expected) {
                // The source holds its own 12-character name. Had the older 200-byte file under
                // the new number been written over in place, 188 bytes of "o" would follow it and
                // the contents would differ.
                EXPECT_EQ(readFile(target), readFile(dataPath(file.source)));
            }
        }
        EXPECT_FALSE(exists(run.targetRoot + u"Elektro/P-Priloh/P-000345/sub"_s));
    }
    // Only one type folder may appear in the transfer folder; copying the Hromosv file as well
    // would add a second.
    EXPECT_EQ(entries(outside(u"USB/xwt-exp"_s)), QStringList{u"Elektro"_s});
    EXPECT_EQ(entries(outside(u"USB/xwt-exp/Elektro"_s)),
              (QStringList{u"0-Titul"_s, u"3-Rozv1"_s, u"3-Rozv2"_s, u"6-Zavady"_s, u"7-Zaver"_s, u"P-Priloh"_s}));
    // The defects file went to the transfer folder in the second run; the data folder, target of
    // the first, must not have gained one.
    EXPECT_FALSE(exists(dataPath(u"Elektro/6-Zavady/6-000345.xw"_s)));
    EXPECT_EQ(entries(dataPath(u"Elektro/3-Rozv1"_s)),
              (QStringList{u"3-000012"_s, u"3-000012.bak"_s, u"3-000012.xw1"_s, u"3-000012.xw1.old"_s,
                           u"3-0000123.xw1"_s, u"3-000013.xw1"_s, u"3-000345.bak"_s, u"3-000345.xw1"_s,
                           u"3-000345.xw1.old"_s, u"x3-000012.xw1"_s}))
        << "nothing else appears beside the copies";
}

TEST_F(JobFilesTest, CopyJobFilesUsesTheFolderOfTheTypeLetter)
{
    // Both folder names begin with "S", so the letter cannot be resolved by the first letter of a
    // folder. It is also passed in lower case here, and the roots come without a trailing slash.
    put(dataPath(u"Spotreb/1-Mist/1-000007.xw"_s));
    put(dataPath(u"Stroje/1-Mereni/1-000007.xw"_s));
    QString error;
    ASSERT_TRUE(CopyJobFiles({.sourceRoot = dataDir(), .targetRoot = dataDir(), .typeLetter = u"s"_s,
                              .oldNumber = 7, .newNumber = 8},
                             &error));
    EXPECT_TRUE(exists(dataPath(u"Spotreb/1-Mist/1-000008.xw"_s)));
    EXPECT_FALSE(exists(dataPath(u"Stroje/1-Mereni/1-000008.xw"_s)));
}

TEST_F(JobFilesTest, CopyJobFilesRefusesNumbersThatCannotNameAFile)
{
    put(dataPath(u"Elektro/3-Rozv1/3-000012.xw1"_s));
    // The number has six digits in a file name, so 1'000'000 is the first that no longer fits.
    // Negative numbers are refused on either side.
    for (const auto &[oldNumber, newNumber] : std::vector<std::pair<int, int>>{{-1, 5}, {12, -1}, {12, 1'000'000}}) {
        QString error;
        EXPECT_FALSE(CopyJobFiles({.sourceRoot = dataDir(), .targetRoot = dataDir(), .typeLetter = u"E"_s,
                                   .oldNumber = oldNumber, .newNumber = newNumber},
                                  &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A refusal must come before anything is written: the folder still holds just the source.
    EXPECT_EQ(entries(dataPath(u"Elektro/3-Rozv1"_s)), QStringList{u"3-000012.xw1"_s});
}

TEST_F(JobFilesTest, CopyJobFilesStopsAtAFailedWriteAndKeepsWhatWasCopied)
{
    put(dataPath(u"Elektro/0-Titul/0-000012.xwi"_s), QByteArray(10, 't'));
    put(dataPath(u"Elektro/3-Rozv1/3-000012.xw1"_s), QByteArray(500, 'r'));
    put(dataPath(u"Elektro/7-Zaver/7-000012.txd"_s), QByteArray(10, 'z'));
    // Set after the sources are written, so that it can only hit the copy. The 10 bytes of the
    // first file pass and the 500 of the second do not, which relies on the chapter folders being
    // taken in name order.
    WriteFaults::failAfterBytes(100);

    QString error;
    EXPECT_FALSE(CopyJobFiles({.sourceRoot = dataDir(), .targetRoot = outside(u"xwt-exp"_s), .typeLetter = u"E"_s,
                               .copyDefects = true, .oldNumber = 12, .newNumber = 1},
                              &error));
    // The message names the file being written, with its new number, rather than the source.
    EXPECT_TRUE(error.contains(u"3-000001.xw1"_s)) << error.toStdString();
    EXPECT_EQ(readFile(outside(u"xwt-exp/Elektro/0-Titul/0-000001.xwi"_s)), QByteArray(10, 't'));
    EXPECT_EQ(entries(outside(u"xwt-exp/Elektro/3-Rozv1"_s)), QStringList{}) << "no half file, no temporary file";
    EXPECT_FALSE(exists(outside(u"xwt-exp/Elektro/7-Zaver"_s))) << "the copy stopped";
}

// ---- CopyFileInBlocks, CopyFilePatchingMarker ---------------------------------------------------

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The division shifts the sequence by one every 251 bytes, so blocks do not look alike. Byte 0
    // is 0, while byte 50'000 is (350'000 + 199) & 0xff = 247; a block that was repeated, skipped
    // or swapped would therefore change the result.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

TEST_F(JobFilesTest, CopyFileInBlocksCopiesEveryByteAcrossBlockBoundaries)
{
    const QString source = dataPath(u"src.bin"_s);
    const QString target = dataPath(u"copy/dst.bin"_s);
    // Besides the empty and the one-byte file, the sizes lie just below, at and just above 50'000
    // bytes, and a little above three times that, so the last read is full, partial or tiny.
    for (const qsizetype size : {0, 1, 49'999, 50'000, 50'001, 150'003}) {
        SCOPED_TRACE(size);
        put(source, patterned(size));
        // The old target is longer than any of the sources, so a tail that was not cut off would
        // show in the comparison.
        put(target, QByteArray(200'000, 'x'));
        QString error;
        ASSERT_TRUE(CopyFileInBlocks(source, target, &error)) << error.toStdString();
        EXPECT_EQ(readFile(target), patterned(size));
    }
    EXPECT_EQ(entries(dataPath(u"copy"_s)), QStringList{u"dst.bin"_s});
}

TEST_F(JobFilesTest, CopyFileInBlocksReportsFailuresAndLeavesTheTargetWhole)
{
    const QString target = dataPath(u"t/target.xw"_s);
    put(target, "old content");

    QString error;
    EXPECT_FALSE(CopyFileInBlocks(dataPath(u"chybí.xw"_s), target, &error));
    // A source that cannot be read is named in the message; the write failures below name the
    // target instead.
    EXPECT_TRUE(error.contains(u"chybí.xw"_s)) << error.toStdString();

    // Written before a fault is set. At 120'000 bytes the copy is well under way when the limit of
    // 50'000 is reached.
    put(dataPath(u"new.xw"_s), patterned(120'000));
    for (const auto &fault : std::vector<std::function<void()>>{[] { WriteFaults::failAfterBytes(50'000); },
                                                                 [] { WriteFaults::failReplace(); }}) {
        // Removes the byte limit of the first round; otherwise the second would fail on it and
        // never get as far as the replacement.
        WriteFaults::clear();
        fault();
        error.clear();
        EXPECT_FALSE(CopyFileInBlocks(dataPath(u"new.xw"_s), target, &error));
        EXPECT_TRUE(error.contains(u"target.xw"_s)) << error.toStdString();
        EXPECT_EQ(readFile(target), "old content");
        // Neither failure may leave a temporary file beside the target.
        EXPECT_EQ(entries(dataPath(u"t"_s)), QStringList{u"target.xw"_s});
    }
}

TEST_F(JobFilesTest, CopyFilePatchingMarkerPatchesOnlyTheFirstRunInTheFirstBlock)
{
    // The length is given because the marker begins with a zero byte, where a plain C string would
    // end and yield an empty array. The replacement also has 7 bytes, so the file keeps its size
    // and later bytes do not move.
    const QByteArray marker("\0P [W]\0", 7);
    const QByteArray patched("\0P WWW\0", 7);
    struct Case
    {
        const char *name;
        std::vector<qsizetype> markersAt;
        std::optional<qsizetype> patchedAt;
    };
    // The search covers the first 100'000 bytes. A marker at 99'993 ends on byte 99'999 and is
    // still patched; one at 99'996 has its last three bytes beyond the block and stays, as does
    // one that lies wholly in the second.
    const std::vector<Case> cases = {
        {"at the start", {0}, 0},
        {"only the first of two", {1'000, 2'000}, 1'000},
        {"ending on the last byte of the block", {100'000 - 7}, 100'000 - 7},
        {"across the end of the block", {100'000 - 4}, std::nullopt},
        {"in the second block", {150'000}, std::nullopt},
    };
    const QString source = dataPath(u"old/spotreb.db"_s);
    const QString target = dataPath(u"old/spotreb-copy.db"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes(200'000, 'a');
        for (const qsizetype at : c.markersAt)
            bytes.replace(at, marker.size(), marker);
        QByteArray expected = bytes;
        if (c.patchedAt)
            expected.replace(*c.patchedAt, patched.size(), patched);
        put(source, bytes);
        QString error;
        ASSERT_TRUE(CopyFilePatchingMarker(source, target, &error)) << error.toStdString();
        EXPECT_EQ(readFile(target), expected);
    }

    // Three runs that each differ in one byte or spacing: a space in place of the closing zero, a
    // small "w", and a space after the opening zero. The literal has 20 bytes, and the length of
    // 21 takes in its terminating zero, so that the third run is closed.
    const QByteArray nearMiss = QByteArray("\0P [W] \0P [w]\0 P [W]", 21);
    put(source, nearMiss);
    ASSERT_TRUE(CopyFilePatchingMarker(source, target));
    EXPECT_EQ(readFile(target), nearMiss);
}

// ---- the deletion guard ---------------------------------------------------------------------------

TEST_F(JobFilesTest, DeleteFilesGuardedActsOnlyInsideTheDataOrATransferFolder)
{
    makeFolder(outside(u"cizi"_s));
    // The path of the link lies inside the data folder but leads outside; the guard has to judge
    // where it ends up, not how it is written.
    link(outside(u"cizi"_s), dataPath(u"odkaz"_s));
    // Allows the folder itself and what lies below it, with or without the trailing slash.
    // "vybrana-jina" begins with the same text but is another folder, so comparing bare prefixes
    // would not do.
    AllowDeletionsIn(outside(u"vybrana/"_s));
    struct Case
    {
        QString folder;
        bool deletes;
    };
    // Paths are judged after trimming spaces and resolving "..". The transfer folder is recognised
    // by its whole name, ignoring case: "XWT-EXP" counts and "XWT-EXP-2" does not.
    const std::vector<Case> cases = {
        {dataPath(u"export/w"_s), true},
        {dataDir(), true},
        {dataDir() + u"/export/w/../ws"_s, true},
        {u"  "_s + dataPath(u"Elektro/3-Rozv1"_s) + u"  "_s, true},
        {outside(u"USB/XWT-EXP/Elektro/3-Rozv1"_s), true},
        {outside(u"vybrana/Elektro"_s), true},
        {outside(u"vybrana"_s), true},
        {outside(u"w"_s), false},
        {outside(u"Data/w"_s), false},  // a name that merely contains the data folder's name
        {outside(u"DATA/XWT-EXP-2/w"_s), false},
        {outside(u"vybrana-jina"_s), false},
        {dataDir() + u"/../mimo"_s, false},  // the program folder, beside Data
        {dataPath(u"odkaz"_s), false},  // a link inside Data to a folder outside
        {programDir(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // The case with surrounding spaces still means the real folder, so the file has to be
        // planted without them, while the function gets the path as it stands.
        const QString file = c.folder.trimmed() + u"/soubor.xw"_s;
        put(file);
        DeleteFilesGuarded(c.folder, u"*.*"_s);
        EXPECT_EQ(exists(file), !c.deletes);
    }
}

TEST_F(JobFilesTest, DeleteFilesGuardedMatchesTheMaskAndSparesFolders)
{
    const QStringList files = {u"3-000012.xw1"_s, u"3-000012.XW2"_s, u"3-000012"_s, u"x3-000012.xw1"_s,
                               u"3-000013.xw1"_s, u"README"_s, u".skryty"_s};
    struct Case
    {
        QString mask;
        QStringList left;
    };
    const std::vector<Case> cases = {
        {u"*.*"_s, {u"podslozka"_s}},
        {u"*"_s, {u"podslozka"_s}},
        {u"??000012.*"_s, {u".skryty"_s, u"3-000012"_s, u"3-000013.xw1"_s, u"README"_s, u"podslozka"_s, u"x3-000012.xw1"_s}},
        {u"*.xw2"_s, {u".skryty"_s, u"3-000012"_s, u"3-000012.xw1"_s, u"3-000013.xw1"_s, u"README"_s, u"podslozka"_s,
                      u"x3-000012.xw1"_s}},
        {u"?-00001?.xw1"_s, {u".skryty"_s, u"3-000012"_s, u"3-000012.XW2"_s, u"README"_s, u"podslozka"_s,
                             u"x3-000012.xw1"_s}},
    };
    const QString folder = dataPath(u"Elektro/3-Rozv1"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        // Planted anew for each mask, because the previous one has removed some of them.
        for (const QString &name : files)
            put(folder + u'/' + name);
        // Its name fits several of the masks, so its survival shows that subfolders are not
        // searched.
        put(folder + u"/podslozka/3-000012.xw1"_s);
        DeleteFilesGuarded(folder, c.mask);
        EXPECT_EQ(entries(folder), c.left);
        EXPECT_TRUE(exists(folder + u"/podslozka/3-000012.xw1"_s));
    }
}

TEST_F(JobFilesTest, DeleteFilesGuardedRemovesLinksNotTheirTargets)
{
    put(outside(u"tajne.xw1"_s), "keep");
    put(outside(u"slozka/tajne.xw1"_s), "keep");
    const QString folder = dataPath(u"Elektro/3-Rozv1"_s);
    link(outside(u"tajne.xw1"_s), folder + u"/3-000012.xw1"_s);
    // The target is never created, so this link dangles; it must be removed like the one to an
    // existing file.
    link(outside(u"nikde.xw1"_s), folder + u"/3-000012.xw2"_s);
    link(outside(u"slozka"_s), folder + u"/3-000012.dir"_s);

    DeleteFilesGuarded(folder, u"*.*"_s);

    EXPECT_EQ(entries(folder), QStringList{u"3-000012.dir"_s}) << "a link to a folder counts as a folder";
    EXPECT_EQ(readFile(outside(u"tajne.xw1"_s)), "keep");
    EXPECT_EQ(readFile(outside(u"slozka/tajne.xw1"_s)), "keep");
}

TEST_F(JobFilesTest, RemoveEmptyFolderRemovesOnlyEmptyGuardedFolders)
{
    makeFolder(dataPath(u"prazdna"_s));
    link(dataPath(u"prazdna"_s), dataPath(u"odkaz"_s));
    struct Case
    {
        QString folder;
        // Runs just before its own case rather than when the table is built, so one case cannot
        // disturb the setup of another.
        std::function<void()> prepare;
        bool removed;
    };
    // The data folder comes last because its preparation wipes everything in it, including the
    // link and the folder of the first case. Even when empty it must stay. Hidden files and
    // subfolders both count as content.
    const std::vector<Case> cases = {
        {dataPath(u"odkaz"_s), [] {}, false},  // a link is not a folder to remove; its target stays
        {dataPath(u"Elektro/3-Rozv1/"_s), [&] { makeFolder(dataPath(u"Elektro/3-Rozv1"_s)); }, true},
        {dataPath(u"Elektro/4-Mist1"_s), [&] { put(dataPath(u"Elektro/4-Mist1/.skryty"_s)); }, false},
        {dataPath(u"Elektro/4-Mist2"_s), [&] { makeFolder(dataPath(u"Elektro/4-Mist2/sub"_s)); }, false},
        {outside(u"prazdna"_s), [&] { makeFolder(outside(u"prazdna"_s)); }, false},
        {outside(u"USB/xwt-exp"_s), [&] { makeFolder(outside(u"USB/xwt-exp"_s)); }, true},
        {dataPath(u"chybi"_s), [] {}, false},
        {dataDir(), [&] { ASSERT_TRUE(QDir(dataDir()).removeRecursively() && QDir().mkpath(dataDir())); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        c.prepare();
        // The folder "chybi" is never there, so what is expected afterwards depends on what was
        // there before and not on the result alone.
        const bool existed = exists(c.folder);
        EXPECT_EQ(RemoveEmptyFolder(c.folder), c.removed);
        EXPECT_EQ(exists(c.folder), existed && !c.removed);
    }
    EXPECT_TRUE(exists(outside(u"USB"_s)));
}

// ---- DeleteJobFiles -------------------------------------------------------------------------------

TEST_F(JobFilesTest, DeleteJobFilesRemovesOneJobAndTheFoldersItLeavesEmpty)
{
    const QStringList job12 = {u"Elektro/0-Titul/0-000012.xwi"_s, u"Elektro/3-Rozv1/3-000012.xw1"_s,
                               u"Elektro/6-Zavady/6-000012.xw"_s, u"Elektro/P-Priloh/P-000012/foto.jpg"_s,
                               u"Elektro/P-Priloh/P-000012/README"_s, u"Elektro/P-Priloh/P-000012/.skryty"_s};
    // Each of these differs from job 12 in one way: another number, a number with a further digit,
    // another type folder, or a place directly in the data folder.
    const QStringList kept = {u"Elektro/0-Titul/0-000013.xwi"_s, u"Elektro/3-Rozv1/3-0000120.xw1"_s,
                              u"Elektro/P-Priloh/P-000013/foto.jpg"_s, u"Hromosv/3-Mer1/3-000012.xw1"_s,
                              u"akce.xw"_s};
    for (const QString &file : job12 + kept)
        put(dataPath(file));

    DeleteJobFiles(dataDir() + u'/', u"E"_s, 12);

    for (const QString &file : job12)
        EXPECT_FALSE(exists(dataPath(file))) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(exists(dataPath(file))) << file.toStdString();
    // 6-Zavady held only a file of job 12 and goes with it; the other chapters still hold files of
    // other jobs.
    EXPECT_EQ(entries(dataPath(u"Elektro"_s)), (QStringList{u"0-Titul"_s, u"3-Rozv1"_s, u"P-Priloh"_s}));
    EXPECT_EQ(entries(dataPath(u"Elektro/P-Priloh"_s)), QStringList{u"P-000013"_s});
}

TEST_F(JobFilesTest, DeleteJobFilesOfTheOnlyJobRemovesTheTypeFolder)
{
    put(dataPath(u"Naradi/0-Init/0-000004.xwi"_s));
    put(dataPath(u"Naradi/2-Spot/2-000004.xw"_s));
    put(dataPath(u"Naradi/P-Priloh/P-000004/navod.pdf"_s));

    DeleteJobFiles(dataDir(), u"n"_s, 4);

    // Removal has to work upwards: the attachments folder, then the chapters, and only then is the
    // type folder empty.
    EXPECT_FALSE(exists(dataPath(u"Naradi"_s)));
    EXPECT_TRUE(exists(dataDir())) << "the data folder itself is never removed";
}

TEST_F(JobFilesTest, DeleteJobFilesKeepsAnAttachmentsFolderWithASubfolder)
{
    put(dataPath(u"Elektro/P-Priloh/P-000012/foto.jpg"_s));
    put(dataPath(u"Elektro/P-Priloh/P-000012/starsi/foto.jpg"_s));

    DeleteJobFiles(dataDir(), u"E"_s, 12);

    // The photo beside the subfolder is deleted, but the subfolder is not entered, so the
    // attachments folder is not empty and stays.
    EXPECT_EQ(entries(dataPath(u"Elektro/P-Priloh/P-000012"_s)), QStringList{u"starsi"_s});
    EXPECT_TRUE(exists(dataPath(u"Elektro/P-Priloh/P-000012/starsi/foto.jpg"_s)));
}

TEST_F(JobFilesTest, DeleteJobFilesEmptiesATransferFolderWithItsTransferFile)
{
    const QString root = outside(u"USB/xwt-exp/"_s);
    // This file lies directly in the root, not in a chapter folder, and has to go too, or the root
    // would not become empty.
    put(root + u"A-000001.xwi"_s);
    put(root + u"Elektro/3-Rozv1/3-000001.xw1"_s);
    put(root + u"Elektro/P-Priloh/P-000001/foto.jpg"_s);

    DeleteJobFiles(root, u"E"_s, 1);

    // Unlike the data folder, a transfer folder is itself removed once empty; its parent is left.
    EXPECT_FALSE(exists(root));
    EXPECT_TRUE(exists(outside(u"USB"_s)));
}

TEST_F(JobFilesTest, DeleteJobFilesNeverReachesOutsideTheGuardedFolders)
{
    // A root outside the data store, even one whose path mentions a data folder.
    const QStringList outsideFiles = {u"kopie/Data/Elektro/3-Rozv1/3-000012.xw1"_s,
                                      u"kopie/Data/Elektro/P-Priloh/P-000012/foto.jpg"_s,
                                      u"kopie/Data/A-000012.xwi"_s};
    for (const QString &file : outsideFiles)
        put(outside(file));
    DeleteJobFiles(outside(u"kopie/Data/"_s), u"E"_s, 12);
    for (const QString &file : outsideFiles)
        EXPECT_TRUE(exists(outside(file))) << file.toStdString();

    // Links inside the data store to folders outside it: the targets' files survive.
    put(outside(u"cizi/3-000012.xw1"_s), "keep");
    put(outside(u"prilohy/foto.jpg"_s), "keep");
    link(outside(u"cizi"_s), dataPath(u"Elektro/3-Rozv1"_s));
    link(outside(u"prilohy"_s), dataPath(u"Elektro/P-Priloh/P-000012"_s));
    // An ordinary file of the same job: its chapter folder disappearing shows that the deletion
    // did run and spared only what lies behind the links.
    put(dataPath(u"Elektro/0-Titul/0-000012.xwi"_s));

    DeleteJobFiles(dataDir(), u"E"_s, 12);

    EXPECT_EQ(readFile(outside(u"cizi/3-000012.xw1"_s)), "keep");
    EXPECT_EQ(readFile(outside(u"prilohy/foto.jpg"_s)), "keep");
    EXPECT_FALSE(exists(dataPath(u"Elektro/0-Titul"_s)));
}

// ---- file time and size ---------------------------------------------------------------------------

TEST_F(JobFilesTest, FileTimeAndLengthTakeThePathOrTheFirstMatch)
{
    const QDateTime march(QDate(2024, 3, 5), QTime(10, 30));
    const QDateTime january(QDate(2020, 1, 1), QTime(0, 0));
    struct Existing
    {
        QString name;
        qsizetype size;
        QDateTime modified;
    };
    // The sizes 5, 7 and 11 tell which file a mask has found.
    for (const Existing &file : {Existing{u"3-000012.xw1"_s, 5, march}, Existing{u"4-000012.xw1"_s, 7, january},
                                 Existing{u"x3-000012.xw1"_s, 11, january}}) {
        const QString path = dataPath(u"x/"_s + file.name);
        put(path, QByteArray(file.size, 'b'));
        QFile handle(path);
        // ReadWrite keeps the content, whereas WriteOnly alone would truncate the file to zero
        // bytes. The time is set after the content is written, since writing would change it
        // again.
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(file.modified, QFileDevice::FileModificationTime));
    }
    makeFolder(dataPath(u"x/5-000012.dir"_s));

    struct Case
    {
        QString pathOrMask;
        qint64 length;
        double time;
    };
    const std::vector<Case> cases = {
        {u"x/4-000012.xw1"_s, 7, DayNumber(january)},
        {u"x/??000012.*"_s, 5, DayNumber(march)},
        {u"x/*.XW1"_s, 5, DayNumber(march)},
        {u"x/?3-000012.xw1"_s, 11, DayNumber(january)},  // "?" is one character, never none
        {u"x/5-000012.*"_s, -1, 0},                      // folders do not count
        {u"x/??000013.*"_s, -1, 0},
        {u"x/chybi.xw1"_s, -1, 0},
        {u"chybi/*.*"_s, -1, 0},
        {u"x"_s, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathOrMask.toStdString());
        EXPECT_EQ(FileLength(dataPath(c.pathOrMask)), c.length);
        EXPECT_DOUBLE_EQ(FileWriteTime(dataPath(c.pathOrMask)), c.time);
    }
    EXPECT_EQ(FileLength64(dataPath(u"x/x3-000012.xw1"_s)), 11);
    EXPECT_EQ(FileLength64(dataPath(u"x/chybi.xw1"_s)), -1);
    // The same mask gives 5 from FileLength(); this function takes the text as a literal path.
    EXPECT_EQ(FileLength64(dataPath(u"x/??000012.*"_s)), -1) << "no masks";
}

// ---- user name ------------------------------------------------------------------------------------

class EnvironmentGuard
{
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the guard; the string
    // literals used here do.
    explicit EnvironmentGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                                  m_value(qgetenv(name)) {}
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    // Kept apart from the value, because qgetenv() returns an empty array for an unset variable,
    // and restoring that would leave it set but empty.
    bool m_had;
    QByteArray m_value;
};

TEST_F(JobFilesTest, WindowsUserNameFallsBackFromTheEnvironmentToTheAccount)
{
    // Both guards are created before the first change and restore the variables even when an
    // assertion leaves the test early.
    const EnvironmentGuard user("USER");
    const EnvironmentGuard userName("USERNAME");

    qputenv("USER", "technik");
    qputenv("USERNAME", "jiny");
    EXPECT_EQ(WindowsUserName(), u"technik"_s);

    qunsetenv("USER");
    // USERNAME differs from USER, so this shows that the second variable is read only once the
    // first is gone.
    EXPECT_EQ(WindowsUserName(), u"jiny"_s);

    qunsetenv("USERNAME");
    // With both variables unset, the name comes from the account of the real user id, which is
    // looked up here independently for comparison.
    const passwd *account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(WindowsUserName(), QString::fromLocal8Bit(account->pw_name));
}

} // namespace
