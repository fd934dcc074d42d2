/*
 * Hands the program's readers files longer than their limits and checks the answer: an error text,
 * no content, and a file whose size has not changed. Sparse files allow sizes up to 2 GB without
 * filling the disk, and a helper builds the message that several readers share. The later tests do
 * the same for writing an ini file, for storing a picture, and for a file that grows after it was
 * opened, when the size seen at opening no longer holds.
 */
#include "core/JobLists.h"
#include "core/JobTransfer.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/FileLimits.h"
#include "platform/IniFile.h"
#include "platform/ParadoxTable.h"
#include "platform/SpreadsheetReader.h"

#include "support/TessoraTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Files far larger than any the program writes, as a damaged disk or a hostile transfer folder
// may hold them: each reader refuses them before it reads a byte, with a message that names the
// file and the limit, and leaves them as they are.
class OutsideFileLimitsTest : public TessoraTest
{
protected:
    // A file of that size that takes no room on the disk.
    QString sparseFile(const QString &relative, qint64 size, const QByteArray &head = {}) const
    {
        const QString path = dataPath(relative);
        writeFile(path, head);
        QFile file(path);
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // The message counts in whole MB with the size rounded up: a file one byte past a 64 MB limit
    // reads 65 MB. This holds only up to one MB over the limit; a larger file needs its own number
    // put in.
    static QString limitText(const QString &path, qint64 limit)
    {
        return u"Soubor %1 je příliš velký (%2 MB); program načte soubor tohoto druhu jen do %3 MB."_s.arg(
            QDir::toNativeSeparators(path), QString::number(limit / FileLimits::MB + 1),
            QString::number(limit / FileLimits::MB));
    }
};

} // namespace

TEST_F(OutsideFileLimitsTest, EachReaderRefusesAFilePastItsLimitUnread)
{
    struct Case
    {
        const char *what;
        QString file;
        // Reads the file as the program does and returns the message it gave.
        std::function<QString(const QString &)> read;
        qint64 limit = FileLimits::TextFile;
        // The message of a reader that says it in its own words.
        std::function<QString(const QString &)> message = {};
    };
    // Turns a thrown TessoraError into its message, so that readers that throw and readers that
    // return an error text can share one table. A read that throws nothing gives an empty string,
    // which differs from the expected message and so fails the case.
    const auto thrown = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const TessoraError &error) {
            return error.message();
        }
        return QString();
    };
    const std::vector<Case> cases = {
        { "a switchboard transfer file", u"Elektro/rozv.exp"_s,
            [](const QString &path) {
                const IniFile ini(path);
                EXPECT_TRUE(ini.ReadSections().isEmpty());
                return ini.lastError();
            } },
        { "a page text", u"Elektro/2-Rozsah1/2-000001.txd"_s,
            [&](const QString &path) { return thrown([&] { ReadFileText(path); }); } },
        { "a list file", u"x-Init/Seznamy/seznam.ini"_s,
            [&](const QString &path) { return thrown([&] { ReadListFile(path); }); } },
        { "a job transfer file", u"../usb/xwt-exp/A-000001.xwi"_s,
            [](const QString &path) {
                ClientDataSet jobs;
                DefineJobFields(jobs);
                QString error;
                EXPECT_FALSE(ReadTransferRecord(path, jobs.fieldDefs(), &error));
                // The list of the transfer folder shows it without reading it.
                EXPECT_EQ(ListTransferFiles(QFileInfo(path).path()).size(), 1);
                return error;
            } },
        { "a csv file", u"import.csv"_s,
            [](const QString &path) {
                SpreadsheetContent content;
                QString error;
                EXPECT_FALSE(ReadSpreadsheetFile(path, &content, &error));
                EXPECT_TRUE(content.rows.empty());
                return error;
            },
            FileLimits::TextFile,
            [](const QString &path) {
                return u"Soubor \"%1\" se nepodařilo načíst: soubor csv je větší než 64 MB"_s.arg(
                    QDir::toNativeSeparators(path));
            } },
        { "a table of the older program", u"Data/Odberatl.db"_s,
            [](const QString &path) {
                const ParadoxTable table
                    = LoadParadoxTable(path, [](const QByteArray &bytes) { return QString::fromLatin1(bytes); });
                EXPECT_FALSE(table.readable);
                return table.error;
            },
            FileLimits::ParadoxTable },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One byte over is the smallest size to be refused. The head is a valid ini section, so an
        // ini reader that parsed the file after all would be caught by the check that
        // ReadSections() is empty.
        const QString path = sparseFile(c.file, c.limit + 1, "[AKCE]\r\nNazevAkce=x\r\n");
        EXPECT_EQ(c.read(path), c.message ? c.message(path) : limitText(path, c.limit));
        EXPECT_EQ(QFileInfo(path).size(), c.limit + 1);
    }
}

TEST_F(OutsideFileLimitsTest, AnIniFilePastTheLimitIsNeverWrittenOver)
{
    // The cast makes the shift 64 bits wide, since 2 << 30 does not fit a 32-bit int.
    const QString path = sparseFile(u"tessora.ini"_s, qint64(2) << 30, "[INIT]\r\nTip=0\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString(u"INIT"_s, u"Tip"_s, u"výchozí"_s), u"výchozí"_s);
    // The default returned above shows that the file's own values were not loaded. Writing from
    // that state could replace the whole file with this one key, so the write has to fail.
    EXPECT_FALSE(ini.WriteString(u"INIT"_s, u"Tip"_s, u"1"_s));
    // The helper counts one MB past the limit; this file is exactly 2^31 bytes, or 2048 MB, so
    // that number takes its place.
    EXPECT_EQ(ini.lastError(), limitText(path, FileLimits::TextFile).replace(u"(65 MB)"_s, u"(2048 MB)"_s));
    EXPECT_EQ(QFileInfo(path).size(), qint64(2) << 30);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8), "[INIT]\r\n");
}

TEST_F(OutsideFileLimitsTest, AStampPicturePastTheLimitIsNotStored)
{
    const QString path = sparseFile(u"../razitko.jpg"_s, FileLimits::StampPicture + 1, "\xff\xd8\xff\xe0");
    // The answer is queued before the call that shows the dialog; verifyAllConsumed() then proves
    // that the message came up.
    dialogs().expectMessage(u"Razítko se bohužel nepodařilo načíst. "_s + limitText(path, FileLimits::StampPicture), mrOk);
    EXPECT_FALSE(StoreStampPicture(path));
    dialogs().verifyAllConsumed();
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"x-Init/razitko.jpg"_s)));
    // One placed where the stamp is kept is no stamp either.
    sparseFile(u"x-Init/razitko.jpg"_s, FileLimits::StampPicture + 1, "\xff\xd8\xff\xe0");
    EXPECT_TRUE(LoadStampPicture().isNull());
}

TEST_F(OutsideFileLimitsTest, AFileThatGrowsPastTheLimitWhileItIsReadIsRefused)
{
    const QString path = dataPath(u"roste.txt"_s);
    writeFile(path, QByteArray(10, 'a'));
    QByteArray bytes;
    QString error;
    // A file exactly as long as the limit is still read in full.
    EXPECT_TRUE(ReadFileWithin(path, 10, &bytes, &error));
    EXPECT_EQ(bytes, QByteArray(10, 'a'));
    // Opened at 10 bytes, grown to 20 before it is read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    {
        // The inner scope closes this second handle, which flushes the appended bytes before the
        // first handle is read.
        QFile grow(path);
        ASSERT_TRUE(grow.open(QIODevice::Append));
        grow.write(QByteArray(10, 'b'));
    }
    EXPECT_FALSE(ReadOpenFileWithin(file, 10, &bytes));
    EXPECT_FALSE(ReadFileWithin(path, 10, &bytes, &error));
    // A refused read leaves the output empty, with neither the ten bytes of the earlier read nor a
    // part of the longer file.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
}
