/*
 * Checks that files are replaced as a whole or not at all, by making writes and renames fail on
 * purpose and by laying out what a killed process would leave behind. The first tests arm a fault,
 * attempt a save and compare contents and folder listing with the state before. The later ones
 * write temporaries, old copies and a commit record by hand and call the recovery: with a valid
 * record the new set must win, without one the old set. Process numbers in the file names tell
 * leftovers from files still in use.
 */
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"
#include "support/WriteFaultCases.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using SafeFileTest = TessoraTest;

// The faults of one file, with a disk that fills up half way through it.
std::vector<WriteFaultCase> faultsOfOneFile()
{
    // The shared faults plus one that lets 70,000 bytes through. It strikes only if more than that
    // is written, as with the 200,000 bytes used below.
    std::vector<WriteFaultCase> faults = WriteFaultCases();
    faults.push_back({ "no room half way", [] { WriteFaults::failAfterBytes(70'000); } });
    return faults;
}

// Hidden files are included so that a leftover with a leading dot is noticed too. The list is
// sorted by name, so it can be compared directly, and it does not go into subfolders.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST_F(SafeFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryAndNamesTheFile)
{
    const QString path = dataPath(u"tabulka.txt"_s);
    const QByteArray old = "stará verze\r\n";
    const QByteArray fresh(200'000, 'n');
    for (const WriteFaultCase &fault : faultsOfOneFile()) {
        SCOPED_TRACE(fault.name);
        writeFile(path, old);
        // Armed after the old file has been written and cleared before anything is read back, so
        // the fault hits the tested write alone.
        fault.arm();
        QString error;
        EXPECT_FALSE(WriteFileAtomically(path, fresh, &error));
        WriteFaults::clear();
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(filesIn(dataDir()), QStringList { u"tabulka.txt"_s });
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    }
    // The same write succeeds once the faults are cleared, so the failures above came from them
    // and not from the path or the contents.
    ASSERT_TRUE(WriteFileAtomically(path, fresh));
    EXPECT_EQ(readFile(path), fresh);
}

TEST_F(SafeFileTest, FilesSwappedTogetherAreAllOldOrAllNew)
{
    // Three files, the last of them new: a failure at any swap puts back what was swapped before.
    const QStringList names = { u"a.db"_s, u"b.db"_s, u"c.db"_s };
    const auto stage = [&] {
        QList<StagedFile> staged;
        for (const QString &name : names) {
            // The temporary path is asked for once and kept, as the file written here must be the
            // one that is swapped in later.
            const StagedFile file { TemporaryPathFor(dataPath(name)), dataPath(name) };
            writeFile(file.temporary, "nová " + name.toUtf8());
            staged.append(file);
        }
        return staged;
    };
    // The value is the number of swaps that succeed before one fails. With 2, a.db and b.db have
    // already been replaced when c.db fails, so both must be restored.
    for (int swapsBefore = 0; swapsBefore < int(names.size()); ++swapsBefore) {
        SCOPED_TRACE(swapsBefore);
        writeFile(dataPath(u"a.db"_s), "stará a");
        writeFile(dataPath(u"b.db"_s), "stará b");
        // c.db has no old version, so undoing its swap means that it must not exist afterwards.
        QFile::remove(dataPath(u"c.db"_s));
        const QList<StagedFile> staged = stage();
        WriteFaults::failReplaceAfter(swapsBefore);
        QString error;
        bool putBack = false;
        EXPECT_FALSE(ReplaceFilesTogether(staged, &error, &putBack));
        WriteFaults::clear();
        EXPECT_TRUE(putBack);
        EXPECT_EQ(readFile(dataPath(u"a.db"_s)), QByteArray("stará a"));
        EXPECT_EQ(readFile(dataPath(u"b.db"_s)), QByteArray("stará b"));
        EXPECT_EQ(filesIn(dataDir()), (QStringList { u"a.db"_s, u"b.db"_s }));
        // The error has to name the file whose swap failed, which is the one at index swapsBefore.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(staged[swapsBefore].target))) << error.toStdString();
    }

    ASSERT_TRUE(ReplaceFilesTogether(stage()));
    for (const QString &name : names)
        EXPECT_EQ(readFile(dataPath(name)), "nová " + name.toUtf8());
    EXPECT_EQ(filesIn(dataDir()), names);
}

namespace {

// Leftover files carry the number of the process that made them, so this value marks them as
// abandoned.
const QString DeadProcess = QString::number(std::numeric_limits<int>::max() - 7); // no such process

// Builds a commit record in text form. A file line gives the suffix of the temporary, that of the
// old copy or "-" if there is none, and the target relative to the record's folder: "tmp-7-1 -
// a.db" stands for a.db.tmp-7-1 replacing a.db. The closing "end" shows that the record was
// written to its end.
QByteArray recordOf(const QStringList &fileLines, const QByteArray &state = "forward")
{
    QByteArray bytes = "xw-tessora-commit 1\ngeneration g\nstate " + state + '\n';
    for (const QString &line : fileLines)
        bytes += "file " + line.toUtf8() + '\n';
    return bytes + "end\n";
}

} // namespace

TEST_F(SafeFileTest, ASaveCutShortAfterItsCommitRecordIsFinishedAtLoadAndOneCutBeforeItKeepsTheOldSet)
{
    const QString a = dataPath(u"a/a.db"_s);
    const QString b = dataPath(u"b/b.db"_s);
    // Recreates the moment of a kill: old files in place, new ones beside them as temporaries, and
    // copies of the old ones. withRecord decides whether the save had passed its commit point.
    const auto stage = [&](bool withRecord) {
        writeFile(a, "stará a");
        writeFile(b, "stará b");
        writeFile(a + u".tmp-%1-1"_s.arg(DeadProcess), "nová a");
        writeFile(b + u".tmp-%1-2"_s.arg(DeadProcess), "nová b");
        writeFile(a + u".old-%1-3"_s.arg(DeadProcess), "stará a");
        writeFile(b + u".old-%1-4"_s.arg(DeadProcess), "stará b");
        // The record lies with the first file of the set, so b.db is reached from there as
        // "../b/b.db".
        if (withRecord)
            writeFile(CommitRecordFor(a),
                recordOf({ u"tmp-%1-1 old-%1-3 a.db"_s.arg(DeadProcess),
                    u"tmp-%1-2 old-%1-4 ../b/b.db"_s.arg(DeadProcess) }));
    };
    // Covers both folders, so a temporary, an old copy or the record left in a or b would show up.
    const auto leftovers = [&] { return filesIn(dataPath(u"a"_s)) + filesIn(dataPath(u"b"_s)); };

    stage(true);
    ASSERT_TRUE(RecoverFilesTogether({ a, b }));
    EXPECT_EQ(readFile(a), QByteArray("nová a"));
    EXPECT_EQ(readFile(b), QByteArray("nová b"));
    EXPECT_EQ(leftovers(), (QStringList { u"a.db"_s, u"b.db"_s }));

    // Half of it renamed already when the kill came: the rest follows.
    stage(true);
    // Performs the swap of a.db by hand. QFile::rename does not overwrite, so the old file is
    // removed before the new one takes its name. Recovery then finds no temporary for a.db and has
    // to treat that file as done.
    ASSERT_TRUE(QFile::rename(a + u".tmp-%1-1"_s.arg(DeadProcess), a + u".x"_s));
    QFile::remove(a);
    ASSERT_TRUE(QFile::rename(a + u".x"_s, a));
    ASSERT_TRUE(RecoverFilesTogether({ a, b }));
    EXPECT_EQ(readFile(a), QByteArray("nová a"));
    EXPECT_EQ(readFile(b), QByteArray("nová b"));

    // Without a record the save never took effect: the old contents stay and the temporaries are
    // removed, though they are complete.
    stage(false);
    ASSERT_TRUE(RecoverFilesTogether({ a, b }));
    EXPECT_EQ(readFile(a), QByteArray("stará a"));
    EXPECT_EQ(readFile(b), QByteArray("stará b"));
    EXPECT_EQ(leftovers(), (QStringList { u"a.db"_s, u"b.db"_s }));
}

TEST_F(SafeFileTest, ACommitRecordThatIsDamagedOrNamesOtherFilesChangesNothing)
{
    const QString a = dataPath(u"a.db"_s);
    const QString other = dataPath(u"jiny.db"_s);
    const QString temporary = u"tmp-%1-1"_s.arg(DeadProcess);
    // Each record is wrong in one respect. chopped(4) removes exactly the four bytes of "end" and
    // its line break, so the rest looks valid but is not closed. The suffix with slashes would
    // lead from the temporary's name to another file if it were used as a path unchecked.
    const struct
    {
        const char *name;
        QByteArray record;
    } cases[] = {
        { "cut off", recordOf({ temporary + u" - a.db"_s }).chopped(4) },
        { "no files", recordOf({}) },
        { "a file that is not of the set", recordOf({ temporary + u" - jiny.db"_s }) },
        { "a path out of the folder", recordOf({ temporary + u" - ../a.db"_s }) },
        { "a temporary that is no temporary", recordOf({ u"tmp-1-1/../../jiny.db - a.db"_s }) },
        { "an unknown state", recordOf({ temporary + u" - a.db"_s }, "sideways") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The files are written again for each case, so a change made in one cannot hide in the
        // next.
        writeFile(a, "stará a");
        writeFile(other, "jiný");
        writeFile(a + u'.' + temporary, "nová a");
        writeFile(CommitRecordFor(a), c.record);
        QString error;
        EXPECT_FALSE(RecoverFilesTogether({ a }, &error));
        // The message names the record, not the data file, since that is what could not be used.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(CommitRecordFor(a)))) << error.toStdString();
        EXPECT_EQ(readFile(a), QByteArray("stará a"));
        EXPECT_EQ(readFile(other), QByteArray("jiný"));
        // A refused record leaves the outcome of the save open, so the new contents must not be
        // deleted.
        EXPECT_TRUE(QFileInfo::exists(a + u'.' + temporary));
        QFile::remove(CommitRecordFor(a));
    }
}

TEST_F(SafeFileTest, TheStartFinishesRecordsInsideTheFolderOnlyAndRemovesTheLeftoversOfEndedProcesses)
{
    // The parent of the test process is still running, so files with its number must count as in
    // use.
    const QString alive = QString::number(::getppid());
    // Lies in the folder above the data folder, which is why the record below can refer to it as
    // "../venku.db".
    const QString outside = programDir() + u"/venku.db"_s;
    writeFile(outside, "venku stará");
    writeFile(outside + u".tmp-%1-5"_s.arg(DeadProcess), "venku nová");
    writeFile(dataPath(u"x/x.db"_s), "stará x");
    writeFile(dataPath(u"x/x.db.tmp-%1-1"_s.arg(DeadProcess)), "nová x");
    writeFile(CommitRecordFor(dataPath(u"x/x.db"_s)), recordOf({ u"tmp-%1-1 - x.db"_s.arg(DeadProcess) }));
    // A record that names a file outside the data folder is not acted upon.
    writeFile(CommitRecordFor(dataPath(u"y.db"_s)), recordOf({ u"tmp-%1-5 - ../venku.db"_s.arg(DeadProcess) }));
    // These belong to no commit record and are judged by the process number alone: the first entry
    // of kept has the same form as the first of gone and differs only in that number.
    const QStringList gone = { u"akce.xw.old-%1-2"_s.arg(DeadProcess), u"akce.xw.tmp-%1-3"_s.arg(DeadProcess) };
    const QStringList kept = { u"akce.xw.old-%1-2"_s.arg(alive), u"akce.xw"_s };
    for (const QString &file : gone + kept)
        writeFile(dataPath(file), "x");

    FinishInterruptedSaves(dataDir());
    EXPECT_EQ(readFile(dataPath(u"x/x.db"_s)), QByteArray("nová x"));
    EXPECT_EQ(filesIn(dataPath(u"x"_s)), QStringList { u"x.db"_s });
    EXPECT_EQ(readFile(outside), QByteArray("venku stará"));
    // The refused record stays where it is, along with the unchanged file it names.
    EXPECT_TRUE(QFileInfo::exists(CommitRecordFor(dataPath(u"y.db"_s))));
    for (const QString &file : gone)
        EXPECT_FALSE(QFileInfo::exists(dataPath(file))) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(dataPath(file))) << file.toStdString();
}
