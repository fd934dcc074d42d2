/*
 * Runs ZipWriter against real files in the test's data directory and reads the results back with
 * ReadZipEntries or ListZipArchive. The calls go in a fixed order: open names the archive, addFile
 * and addFolder queue entries, and close reads the sources and writes. Refusals therefore show up
 * at the add, while a lost source or a failing disk shows up only at close. Several tests also
 * look at what is left on disk afterwards, because a failed archive must not disturb the target
 * name.
 */
#include "platform/ZipWriter.h"

#include "platform/SafeFile.h"

#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

using ZipWriterTest = TessoraTest;

} // namespace

TEST_F(ZipWriterTest, EntriesKeepTheirBytesAndNamesAndADuplicateNameIsSkipped)
{
    writeFile(dataPath(u"a.txt"_s), "první\r\n");
    QByteArray big;
    // The pattern repeats every 251 bytes, well inside the window deflate searches, and its values
    // 0 to 250 include NUL, CR and LF, so a text-mode copy would show.
    for (int i = 0; i < 200'000; ++i)
        big.append(char(i % 251));
    writeFile(dataPath(u"b.bin"_s), big);
    writeFile(dataPath(u"c.txt"_s), "jiný obsah");

    ZipWriter zip;
    ASSERT_TRUE(zip.open(dataPath(u"out.zip"_s)));
    EXPECT_TRUE(zip.addFile(dataPath(u"a.txt"_s), u"a.txt"_s));
    EXPECT_TRUE(zip.addFile(dataPath(u"b.bin"_s), u"sub/b.bin"_s));
    // A name already taken still returns true, so only entryCount reveals the skip. The contents
    // read back below are those of the first file.
    EXPECT_TRUE(zip.addFile(dataPath(u"c.txt"_s), u"a.txt"_s));
    EXPECT_EQ(zip.entryCount(), 2);
    int progressCalls = 0;
    ASSERT_TRUE(zip.close(nullptr, [&] { ++progressCalls; }));
    EXPECT_GT(progressCalls, 0);

    const auto entries = ReadZipEntries(dataPath(u"out.zip"_s));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].first, u"a.txt"_s);
    EXPECT_EQ(entries[0].second, QByteArray("první\r\n"));
    EXPECT_EQ(entries[1].first, u"sub/b.bin"_s);
    EXPECT_EQ(entries[1].second, big);
    // Deflated: the repeating bytes take far less room.
    EXPECT_LT(QFileInfo(dataPath(u"out.zip"_s)).size(), big.size() / 4);
}

TEST_F(ZipWriterTest, NamesOutsideTheArchiveAndUnreadableSourcesAreRefused)
{
    writeFile(dataPath(u"a.txt"_s), "x");
    ZipWriter zip;
    ASSERT_TRUE(zip.open(dataPath(u"out.zip"_s)));
    // The third name climbs out only on its second "..": from a back to the root, then one level
    // above it.
    for (const QString &name : { u"/abs.txt"_s, u"../up.txt"_s, u"a/../../b"_s, u"a\\b"_s, u""_s }) {
        QString error;
        EXPECT_FALSE(zip.addFile(dataPath(u"a.txt"_s), name, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    // A missing source is refused at the add, and the refusal must not raise the entry count.
    EXPECT_FALSE(zip.addFile(dataPath(u"chybi.txt"_s), u"chybi.txt"_s, &error));
    EXPECT_TRUE(error.contains(u"chybi.txt"_s));
    EXPECT_EQ(zip.entryCount(), 0);
}

TEST_F(ZipWriterTest, AnEmptyArchiveIsStillWrittenAndAFailedOneLeavesNoFile)
{
    {
        ZipWriter zip;
        ASSERT_TRUE(zip.open(dataPath(u"empty.zip"_s)));
        ASSERT_TRUE(zip.close());
    }
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"empty.zip"_s)));
    EXPECT_TRUE(ReadZipEntries(dataPath(u"empty.zip"_s)).isEmpty());

    // The source vanishes before the archive is written.
    writeFile(dataPath(u"gone.txt"_s), "x");
    // The target exists beforehand, which shows that open neither truncates nor removes it.
    writeFile(dataPath(u"old.zip"_s), "stary obsah");
    ZipWriter zip;
    ASSERT_TRUE(zip.open(dataPath(u"old.zip"_s)));
    // This succeeds because the source still exists here; its bytes are needed only in close.
    ASSERT_TRUE(zip.addFile(dataPath(u"gone.txt"_s), u"gone.txt"_s));
    QFile::remove(dataPath(u"gone.txt"_s));
    QString error;
    EXPECT_FALSE(zip.close(&error));
    EXPECT_TRUE(error.contains(u"old.zip"_s));
    // The old file is left as it was: a half archive never takes its name.
    EXPECT_EQ(readFile(dataPath(u"old.zip"_s)), QByteArray("stary obsah"));
}

TEST_F(ZipWriterTest, FoldersFastCompressionAndProgressByEntry)
{
    QByteArray big;
    // 7 and 13 share no factor, so the bytes run through all of 0 to 12 (0, 7, 1, 8, 2 and so on)
    // before repeating.
    for (int i = 0; i < 300'000; ++i)
        big.append(char((i * 7) % 13));
    writeFile(dataPath(u"big.bin"_s), big);
    writeFile(dataPath(u"small.txt"_s), "malý");

    ZipWriter zip;
    ASSERT_TRUE(zip.open(dataPath(u"out.zip"_s)));
    zip.setCompressionLevel(1);
    EXPECT_TRUE(zip.addFolder(u"prázdná"_s));
    // Adding the folder again is accepted without a second entry, so the total below is one folder
    // and two files.
    EXPECT_TRUE(zip.addFolder(u"prázdná"_s));
    EXPECT_FALSE(zip.addFolder(u"../ven"_s));
    EXPECT_TRUE(zip.addFile(dataPath(u"big.bin"_s), u"a/big.bin"_s));
    EXPECT_TRUE(zip.addFile(dataPath(u"small.txt"_s), u"a/small.txt"_s));
    QList<std::pair<int, int>> reported;
    // Set before close, which makes the reports. The lambda holds a reference to the list, so the
    // list must outlive that call.
    zip.setEntryProgress([&](int current, int total) { reported.append({ current, total }); });
    ASSERT_TRUE(zip.close());

    // Every report counts the three entries; the written ones only grow, up to all of them.
    ASSERT_FALSE(reported.isEmpty());
    for (qsizetype i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(reported[i].second, 3);
        EXPECT_LE(reported[i].first, 3);
        if (i > 0) {
            EXPECT_GE(reported[i].first, reported[i - 1].first);
        }
    }
    EXPECT_EQ(reported.last().first, 3);

    QList<ZipEntryInfo> listed;
    ASSERT_TRUE(ListZipArchive(dataPath(u"out.zip"_s), listed));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].name, u"prázdná/"_s);
    EXPECT_EQ(listed[1].name, u"a/big.bin"_s);
    // The listing gives the unpacked size, 300000 here, not the deflated one.
    EXPECT_EQ(listed[1].size, big.size());
    const auto entries = ReadZipEntries(dataPath(u"out.zip"_s));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].second, big);
    EXPECT_EQ(entries[2].second, QByteArray("malý"));

    // Not an archive, or cut short: no listing.
    writeFile(dataPath(u"cut.zip"_s), readFile(dataPath(u"out.zip"_s)).left(200));
    // A ZIP keeps its directory at the end. Headers and end record alone take 3 * (30 + 46) + 22 =
    // 250 bytes, so the first 200 cannot hold it.
    for (const QString &name : { u"small.txt"_s, u"cut.zip"_s, u"chybi.zip"_s })
        EXPECT_FALSE(ListZipArchive(dataPath(name), listed)) << name.toStdString();
}

TEST_F(ZipWriterTest, AWriteFaultLeavesNoArchive)
{
    const QStringList sources = { u"1.bin"_s, u"2.bin"_s, u"3.bin"_s };
    for (const QString &name : sources)
        writeFile(dataPath(name), QByteArray(100'000, 'z'));
    // At once, and once the first file is in.
    for (const qint64 after : { qint64(0), qint64(100'000) }) {
        WriteFaults::failAfterBytes(after);
        ZipWriter zip;
        ASSERT_TRUE(zip.open(dataPath(u"out.zip"_s)));
        // Adding still succeeds with the fault armed; the failure belongs to close.
        for (const QString &name : sources)
            ASSERT_TRUE(zip.addFile(dataPath(name), name));
        EXPECT_FALSE(zip.close()) << after;
        WriteFaults::clear();
        // An exact match with the sources rules out both out.zip and a visible leftover under
        // another name. The listing is sorted by name, as the sources are.
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), sources) << after;
    }
}
