#include "platform/SafeFile.h"

#include "support/TessoraTest.h"
#include "support/WriteFaultCases.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

using SafeFileTest = TessoraTest;

// The faults of one file, with a disk that fills up half way through it.
std::vector<WriteFaultCase> faultsOfOneFile()
{
    std::vector<WriteFaultCase> faults = WriteFaultCases();
    faults.push_back({ "no room half way", [] { WriteFaults::failAfterBytes(70'000); } });
    return faults;
}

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
        fault.arm();
        QString error;
        EXPECT_FALSE(WriteFileAtomically(path, fresh, &error));
        WriteFaults::clear();
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(filesIn(dataDir()), QStringList { u"tabulka.txt"_s });
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    }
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
            const StagedFile file { TemporaryPathFor(dataPath(name)), dataPath(name) };
            writeFile(file.temporary, "nová " + name.toUtf8());
            staged.append(file);
        }
        return staged;
    };
    for (int swapsBefore = 0; swapsBefore < int(names.size()); ++swapsBefore) {
        SCOPED_TRACE(swapsBefore);
        writeFile(dataPath(u"a.db"_s), "stará a");
        writeFile(dataPath(u"b.db"_s), "stará b");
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
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(staged[swapsBefore].target))) << error.toStdString();
    }

    ASSERT_TRUE(ReplaceFilesTogether(stage()));
    for (const QString &name : names)
        EXPECT_EQ(readFile(dataPath(name)), "nová " + name.toUtf8());
    EXPECT_EQ(filesIn(dataDir()), names);
}
