/*
 * Exercises the daily copies of the customer and job tables, the zip backup and the restore of a
 * copy, mostly through the real windows and their buttons. A test puts files and settings into the
 * data folder, queues the answers to the dialogs it expects, then clicks or constructs a window
 * and compares files, settings and messages afterwards. An answer has to be queued before the step
 * that opens its dialog, because that step runs the dialog to its end. Much of the main window's
 * work hangs on its lifetime: a pending restore is carried out while it is constructed, and tables
 * are saved when it goes, which is why many tests keep it in an inner block. The fixed clock, the
 * write faults and the hook for secret files are shared settings outside the windows, so tests set
 * them just before they matter.
 */
#include "core/Backup.h"
#include "core/AppGlobals.h"
#include "core/DailyCopies.h"
#include "core/FormMain.h"
#include "core/FormObnov.h"
#include "core/FormZal.h"
#include "core/FormZalX.h"
#include "core/InstanceLock.h"
#include "core/JobLists.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/ZipWriter.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/WriteFaultCases.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <set>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Records whether the window was asked to close.
class CloseWatcher : public QObject
{
public:
    // Stays true once set, so it tells that a close was requested at some time, not that the
    // window is closed now.
    bool closed = false;

protected:
    // Only watches: the event goes on to the base class and from there to the window. Returning
    // true here would swallow the close, and the test would change the behaviour it checks.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closed = true;
        return QObject::eventFilter(watched, event);
    }
};

// Relative paths given to the helpers start at the data folder. The customer's name serves as the
// mark of a table's version: each test writes different names into the live tables and the copies
// and later asks which name a file holds.
class BackupTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        // The base part comes first, since the next line already works on the data folder.
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        BackupHooks::secretFiles = nullptr;
    }

    void TearDown() override
    {
        // A test may have installed a lambda that captures the fixture. Cleared here, it cannot be
        // called after the fixture is gone.
        BackupHooks::secretFiles = nullptr;
        TessoraTest::TearDown();
    }

    // Gives a new object on each call, so a check made after a window has worked does not rest on
    // an object opened before it.
    IniFile settings() const { return IniFile(dataPath(u"tessora.ini"_s)); }

    // A customer table of one customer named `name`, last written at `written`.
    void writeCustomersFile(const QString &relative, const QString &name, const QDateTime &written = {})
    {
        // Writes a real table file, not a stub, so the code under test can load it. Without a
        // valid `written` the file keeps the time of the save, that is, now.
        ClientDataSet customers;
        DefineCustomerFields(customers);
        customers.CreateDataSet();
        customers.Append();
        customers.FieldByName(u"Firma"_s).setAsString(name);
        customers.Post();
        // A failed ASSERT in a helper leaves only the helper: the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(customers.SaveToFile(dataPath(relative)));
        // The time is set after the save, because writing the file stamps it with the present
        // time.
        if (written.isValid())
            setWritten(relative, written);
    }

    // The job table holds its fields but no record. That is enough for these tests, which tell
    // versions apart by the customer table.
    void writeJobsFile(const QString &relative, const QDateTime &written = {})
    {
        ClientDataSet jobs;
        DefineJobFields(jobs);
        jobs.CreateDataSet();
        ASSERT_TRUE(jobs.SaveToFile(dataPath(relative)));
        if (written.isValid())
            setWritten(relative, written);
    }

    // Backdates a file that exists already. The modification time matters because the daily copy
    // is named after the day its table was last written.
    void setWritten(const QString &relative, const QDateTime &written)
    {
        QFile file(dataPath(relative));
        // Opened for reading and writing, the file keeps its contents; opened for writing only, it
        // would be emptied. It has to be open for setFileTime to work.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }

    // The live pair, last written on the day.
    void writeLiveTables(const QString &customer, const QDate &day)
    {
        // Both files get the same time, 15:30 on the day, so they belong to one pair: 14 December
        // 2026 leads to copies whose names begin with "2026-12-14-".
        writeCustomersFile(u"odberatl.xw"_s, customer, QDateTime(day, QTime(15, 30)));
        writeJobsFile(u"akce.xw"_s, QDateTime(day, QTime(15, 30)));
    }

    // A daily copy pair of the day ("yyyy-mm-dd").
    void writeCopyPair(const QString &day, const QString &customer = u"ze zálohy"_s)
    {
        // Noon is the time the restore window later shows for such a copy, as in "čt 10.12.2026
        // 12:00 ".
        const QDateTime written(QDate::fromString(day, u"yyyy-MM-dd"_s), QTime(12, 0));
        writeCustomersFile(u"zaloha/"_s + day + u"-odberatl.xw"_s, customer, written);
        writeJobsFile(u"zaloha/"_s + day + u"-akce.xw"_s, written);
    }

    // Hidden files are listed too, so a forgotten temporary file with a leading dot would spoil an
    // exact comparison. Folders are not listed, and a folder that does not exist gives an empty
    // list.
    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Returns the first customer's name. A file that cannot be loaded and a table without records
    // both give an empty string, so a comparison with a name fails in either case.
    static QString customerIn(const QString &path)
    {
        ClientDataSet customers;
        if (!customers.LoadFromFile(path).ok() || customers.IsEmpty())
            return {};
        customers.First();
        return customers.FieldByName(u"Firma"_s).asString();
    }

    // Drives the progress window until the archive is done; its result is the window's.
    void expectProgressWindow(bool *barFilled = nullptr)
    {
        // Only queues the handler; it runs when the progress window opens during the later click.
        // Call it before that click and before queuing the message that follows the progress
        // window.
        dialogs().expectModal(u"FormZalX"_s, [barFilled](QDialog &dialog) {
            auto &progress = static_cast<TFormZalX &>(dialog);
            EXPECT_EQ(progress.lText->text(), u"Probíhá zálohování, čekejte prosím..."_s);
            // qWaitFor keeps handling events while it waits, so the window can go on working. The
            // result stays 0 until the archive is finished or has failed; after 60 seconds the
            // wait is given up and the expectation fails.
            EXPECT_TRUE(QTest::qWaitFor([&] { return progress.result() != 0; }, 60000));
            // A bar that was never set up could have value 0 and maximum 0, which are equal too.
            // The maximum must therefore be above 0 before equality counts as full.
            if (barFilled)
                *barFilled = progress.pbZal->maximum() > 0 && progress.pbZal->value() == progress.pbZal->maximum();
            return DialogScript::UseDialogResult;
        });
    }

    // Opens the backup window from the main window's "záloha" and lets `drive` work it.
    void clickBackupButton(TFormMain &window, const std::function<void(TFormZal &)> &drive)
    {
        // `drive` runs while the backup window is open. Whatever it queues belongs to dialogs
        // opened from there, and the main window has to stay hidden for that time.
        dialogs().expectModal(u"FormZal"_s, [&](QDialog &dialog) {
            EXPECT_TRUE(window.isHidden());
            drive(static_cast<TFormZal &>(dialog));
            return DialogScript::UseDialogResult;
        });
        // The click returns only after the backup window has ended, so the references the handler
        // captured are still valid. Right after it, every queued answer must have been used: a
        // dialog that never came fails the test here.
        window.nxbZal->click();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(window.isVisible());
    }

    static QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Fixes the character set of the called tools. Names such as "foto č. 1.jpg" then arrive
        // in UTF-8, which the conversion of the output below expects, whatever the locale of the
        // machine.
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForFinished(60000);
        // exitCode() means something only after a normal exit. A crashed program is reported as
        // -1, which cannot be mistaken for the 0 the tests expect.
        if (exitCode)
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

// ---------------------------------------------------------------------------------------------
// Daily copies

TEST_F(BackupTest, TheFirstSaveOfADayCopiesThePreviousTablesAndLaterSavesKeepThatCopy)
{
    const QDate yesterday(2026, 12, 14);
    writeLiveTables(u"včerejší"_s, yesterday);

    // The copy takes its day from the tables' write time, not from the day of the save: tables
    // written on the 14th go to "2026-12-14-…" whenever the save happens.
    EXPECT_TRUE(KeepDailyCopies());
    // Copied, not moved: the live tables stay where the program reads them.
    EXPECT_EQ(customerIn(dataPath(u"odberatl.xw"_s)), u"včerejší"_s);
    EXPECT_EQ(customerIn(dataPath(u"zaloha/2026-12-14-odberatl.xw"_s)), u"včerejší"_s);
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"zaloha/2026-12-14-akce.xw"_s)));
    // The copy carries the time its data were written, which the restore window shows.
    EXPECT_EQ(QFileInfo(dataPath(u"zaloha/2026-12-14-akce.xw"_s)).lastModified(), QDateTime(yesterday, QTime(15, 30)));

    // A second save whose tables were written the same day leaves the copy of that day alone.
    writeLiveTables(u"opravený"_s, yesterday);
    // True also when nothing had to be copied: an existing copy of that day counts as success.
    EXPECT_TRUE(KeepDailyCopies());
    // The name in the live table is "opravený" by now, so "včerejší" in the copy shows that the
    // first copy of the day was not overwritten.
    EXPECT_EQ(customerIn(dataPath(u"zaloha/2026-12-14-odberatl.xw"_s)), u"včerejší"_s);
    EXPECT_EQ(filesIn(dataPath(u"zaloha"_s)), (QStringList { u"2026-12-14-akce.xw"_s, u"2026-12-14-odberatl.xw"_s }));
}

TEST_F(BackupTest, SavesOfTheMainWindowOnOneDayMakeOneCopyADay)
{
    writeLiveTables(u"předchozí"_s, QDate(2026, 12, 10));
    TFormMain window;
    // The first save copies the tables of the 10th, the second those it wrote today, the third
    // finds today's copy and makes none.
    for (int save = 0; save < 3; ++save)
        ASSERT_TRUE(window.SaveJobLists());
    // The real date and not a fixed one: the saves stamp the tables with the file system's time,
    // and the second copy is named after that.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // Three saves leave two days of two files each. The exact list also shows that no temporary
    // file stayed behind.
    EXPECT_EQ(filesIn(dataPath(u"zaloha"_s)),
        (QStringList {
            u"2026-12-10-akce.xw"_s, u"2026-12-10-odberatl.xw"_s, today + u"-akce.xw"_s, today + u"-odberatl.xw"_s }));
    EXPECT_EQ(customerIn(dataPath(u"zaloha/2026-12-10-odberatl.xw"_s)), u"předchozí"_s);
}

TEST_F(BackupTest, PruningKeepsTheFiveNewestDaysAndTheCopyARestoreAsksFor)
{
    // The dates have gaps on purpose. The limit counts days that have copies, not calendar days:
    // the five newest are the 3rd, 5th, 8th, 9th and 10th, while the last five calendar days would
    // keep only the 8th, 9th and 10th.
    const QStringList days = { u"2026-12-01"_s, u"2026-12-02"_s, u"2026-12-03"_s, u"2026-12-05"_s, u"2026-12-08"_s,
        u"2026-12-09"_s, u"2026-12-10"_s };
    struct Case
    {
        // The value stored as the restore request, empty when there is none. A requested copy is
        // kept in addition to the five newest: with the 1st requested six days remain, and the 2nd
        // still goes.
        QString pending;
        QStringList kept;
    } cases[] = {
        { {}, days.mid(2) },
        { u"2026-12-01-akce.xw"_s, QStringList { days.at(0) } + days.mid(2) },
    };
    for (const Case &c : cases) {
        // Every case starts from the full seven days; otherwise the second would see only what the
        // first one's pruning left.
        QDir(dataPath(u"zaloha"_s)).removeRecursively();
        for (const QString &day : days)
            writeCopyPair(day);
        // The live tables were written on the newest day, which has its copy already.
        writeLiveTables(u"živá"_s, QDate(2026, 12, 10));
        settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, c.pending);

        EXPECT_TRUE(KeepDailyCopies());
        QStringList expected;
        // A request names only the job table, but the customer table of that day has to stay as
        // well. "akce" sorts before "odberatl", so the expected list has the order of filesIn().
        for (const QString &day : c.kept)
            expected << day + u"-akce.xw"_s << day + u"-odberatl.xw"_s;
        EXPECT_EQ(filesIn(dataPath(u"zaloha"_s)), expected) << c.pending.toStdString();
    }
}

TEST_F(BackupTest, ACopyCutShortLeavesNoHalfCopyAndTheSaveGoesOn)
{
    writeLiveTables(u"živá"_s, QDate(2026, 12, 14));
    const QByteArray live = readFile(dataPath(u"akce.xw"_s));
    // From here on writing fails once 100 bytes have gone through, which cuts a copy short in the
    // middle. The fault stays armed until clear().
    WriteFaults::failAfterBytes(100);
    EXPECT_FALSE(KeepDailyCopies());
    WriteFaults::clear();
    // No copy under the name of a copy (the job table marks a whole pair), no temporary left.
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"zaloha/2026-12-14-akce.xw"_s)));
    // An unfinished copy is written under a name with ".tmp-" in it; the failed attempt has to
    // remove that file too.
    EXPECT_TRUE(filesIn(dataPath(u"zaloha"_s)).filter(u".tmp-"_s).isEmpty());
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), live);

    // The next save makes the copy whole.
    EXPECT_TRUE(KeepDailyCopies());
    EXPECT_EQ(customerIn(dataPath(u"zaloha/2026-12-14-odberatl.xw"_s)), u"živá"_s);
    EXPECT_EQ(readFile(dataPath(u"zaloha/2026-12-14-akce.xw"_s)), live);

    // A copy that cannot be made at all (a file where the folder should be) does not stop the save.
    QDir(dataPath(u"zaloha"_s)).removeRecursively();
    // With an ordinary file of that name in the way, neither the folder nor any copy in it can be
    // made.
    writeFile(dataPath(u"zaloha"_s), "not a folder");
    TFormMain window;
    // Changes the record so that the save has something new to write. Finding "uložená" in the
    // live file afterwards proves a real save and not just a returned true.
    window.cdsOdber->Edit();
    window.cdsOdber->FieldByName(u"Firma"_s).setAsString(u"uložená"_s);
    window.cdsOdber->Post();
    EXPECT_TRUE(window.SaveJobLists());
    EXPECT_EQ(customerIn(dataPath(u"odberatl.xw"_s)), u"uložená"_s);
}

TEST_F(BackupTest, AStartWithoutTablesButWithCopiesSaysSoAndLoadsNothing)
{
    // Two whole pairs, so that the message has to pick the newer one.
    writeCopyPair(u"2026-12-08"_s);
    writeCopyPair(u"2026-12-11"_s, u"nejnovější"_s);
    // A job-table copy without its customer table cannot be restored: not named.
    writeJobsFile(u"zaloha/2026-12-12-akce.xw"_s);

    // `customers` and `jobs` say which live tables exist at the start, `named` the part of the
    // message that must name the missing ones.
    struct Case
    {
        bool customers;
        bool jobs;
        QString named;
    } cases[] = {
        { false, false, u"tabulka odběratelů (odberatl.xw) a tabulka akcí (akce.xw)"_s },
        { true, false, u"chybí tabulka akcí (akce.xw)"_s },
        { false, true, u"chybí tabulka odběratelů (odberatl.xw)"_s },
    };
    for (const Case &c : cases) {
        // The window of the previous case may have saved tables on its way out, so both are
        // removed before the case lays down its own.
        QFile::remove(dataPath(u"odberatl.xw"_s));
        QFile::remove(dataPath(u"akce.xw"_s));
        if (c.customers)
            writeCustomersFile(u"odberatl.xw"_s, u"živý"_s);
        if (c.jobs)
            writeJobsFile(u"akce.xw"_s);
        // Queued before the window is made, since the message appears during its construction.
        dialogs().expectMessage(c.named, mrOk);
        {
            TFormMain window;
            dialogs().verifyAllConsumed();
            ASSERT_FALSE(dialogs().shownMessages().isEmpty());
            const MessageBoxRequest shown = dialogs().shownMessages().last();
            // The job copy of 12 December is newer but has no customer table beside it, so the
            // whole pair of the 11th has to be the one offered.
            EXPECT_TRUE(shown.text.contains(u"11.12.2026 (2026-12-11-akce.xw)"_s)) << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(u"„Nová akce“"_s));
            EXPECT_TRUE(shown.text.contains(u"Alt"_s));
            EXPECT_EQ(shown.kind, int(mkWarning));
            // A table that is there is loaded even when the other is missing; a missing one stays
            // empty and is not filled from the copies.
            EXPECT_EQ(window.cdsOdber->visibleCount(), c.customers ? 1 : 0);
        }
    }

    // With both tables in place, nothing is said.
    const qsizetype before = dialogs().shownMessages().size();
    // The last case began without the customer table, so silence here relies on that case's window
    // having saved its tables when it went.
    TFormMain window;
    // The list of shown messages grows through the whole test, so only the change in its length
    // tells whether this start said anything.
    EXPECT_EQ(dialogs().shownMessages().size(), before);
}

// ---------------------------------------------------------------------------------------------
// Backup window

TEST_F(BackupTest, TheLastBackupIsShownWithTheMonthInTheGenitiveAndTheDaysSince)
{
    // The texts count calendar days from this fixed date: from 3 November to 15 December is 27
    // days to the end of November and 15 more, which gives "42 dny".
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    struct Case
    {
        QDateTime last;
        QString text;
    } cases[] = {
        { QDateTime(QDate(2026, 12, 15), QTime(8, 5)), u"úterý 15. prosince 2026  08:05 - dnes"_s },
        // Yesterday late in the evening is yesterday, although less than a day has passed.
        { QDateTime(QDate(2026, 12, 14), QTime(23, 50)), u"pondělí 14. prosince 2026  23:50 - včera"_s },
        { QDateTime(QDate(2026, 12, 13), QTime(10, 0)), u"neděle 13. prosince 2026  10:00 - 2 dny"_s },
        { QDateTime(QDate(2026, 11, 3), QTime(7, 30)), u"úterý 03. listopadu 2026  07:30 - 42 dny"_s },
    };
    for (const Case &c : cases) {
        // The time is stored as a number of days with the time of day as the fraction. The window
        // reads it when constructed, so every case needs a new window.
        settings().WriteFloat(u"ZALOHOVANI"_s, u"Posledni"_s, DayNumber(c.last));
        TFormZal dialog;
        EXPECT_EQ(dialog.lPosledni->text(), c.text);
    }
    // Zero stands for a backup that was never made, not for a date at the beginning of the count.
    settings().WriteFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 0);
    TFormZal never;
    EXPECT_EQ(never.windowTitle(), u"xw Tessora - zálohování"_s);
    EXPECT_EQ(never.lPosledni->text(), u"nezjištěno"_s);
}

TEST_F(BackupTest, TheDefaultFolderLiesBesideTheProgramFolderAndIsCreated)
{
    // The program folder is placed one level deeper than usual, so that the folder beside it still
    // lies within the test's own folder.
    const QString program = programDir() + u"/Program"_s;
    ASSERT_TRUE(QDir().mkpath(program + u"/Data"_s));
    // Points the program at the new folder. The default backup folder is derived from the program
    // folder's name with "Zal" added, so this has to happen before it is asked for.
    InitFolders(program);
    EXPECT_EQ(DefaultBackupFolder(), programDir() + u"/ProgramZal"_s);
    {
        // Constructing the window is enough to create the default folder; no button is pressed.
        TFormZal dialog;
        EXPECT_EQ(dialog.folder(), programDir() + u"/ProgramZal"_s);
        EXPECT_EQ(dialog.lSlozka->text(), QDir::toNativeSeparators(programDir() + u"/ProgramZal"_s));
    }
    EXPECT_TRUE(QFileInfo(programDir() + u"/ProgramZal"_s).isDir());
    // The default is not written: the setting keeps the technician's own choice only.
    EXPECT_EQ(IniFile(program + u"/Data/tessora.ini"_s).ReadString(u"ZALOHOVANI"_s, u"Slozka"_s, u"?"_s), u"?"_s);
}

TEST_F(BackupTest, AnotherFolderIsChosenWithTheFolderBrowserAndRemembered)
{
    const QString chosen = programDir() + u"/jinam"_s;
    ASSERT_TRUE(QDir().mkpath(chosen));
    TFormZal dialog;
    const QString before = dialog.folder();

    // An empty path stands for a cancelled folder browser: neither the folder shown nor the
    // setting may change.
    dialogs().expectFile({});
    dialog.nxbCil->click();
    EXPECT_EQ(dialog.folder(), before);
    EXPECT_EQ(settings().ReadString(u"ZALOHOVANI"_s, u"Slozka"_s, u"?"_s), u"?"_s);

    dialogs().expectFile(chosen);
    dialog.nxbCil->click();
    // The cancelled request counts as well, so the one looked at next is the second.
    ASSERT_EQ(dialogs().shownFileRequests().size(), 2);
    const FileDialogRequest request = dialogs().shownFileRequests().last();
    EXPECT_EQ(request.mode, FileDialogRequest::Folder);
    EXPECT_EQ(request.caption, u"Vyberte složku pro umístění zálohy:"_s);
    EXPECT_EQ(request.acceptLabel, u"Vybrat"_s);
    // The browser opens at the folder in use, so a technician starts from the present choice.
    EXPECT_EQ(request.directory, before);
    EXPECT_EQ(dialog.folder(), chosen);
    EXPECT_EQ(dialog.lSlozka->text(), QDir::toNativeSeparators(chosen));
    EXPECT_EQ(settings().ReadString(u"ZALOHOVANI"_s, u"Slozka"_s, {}), chosen);
    // A second window has only the settings to go by, which shows that the choice outlives the
    // window that made it.
    TFormZal next;
    EXPECT_EQ(next.folder(), chosen);
}

TEST_F(BackupTest, AMissingTargetFolderIsReportedAndNothingIsWritten)
{
    // A folder that was chosen and has since gone, for example on an unplugged disk, is not
    // created anew, unlike the default folder.
    settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, programDir() + u"/neni"_s);
    TFormMain window;
    clickBackupButton(window, [&](TFormZal &dialog) {
        dialogs().expectMessage(u"Cílová složka neexistuje"_s, mrOk);
        dialog.nxbZal->click();
        // The refusal comes before the progress window, so no packing is started.
        EXPECT_FALSE(dialogs().shownModals().contains(u"FormZalX"_s));
        dialog.nxbZpet->click();
    });
    EXPECT_FALSE(QFileInfo::exists(programDir() + u"/neni"_s));
    // With the fallback 0, both a missing time and a stored zero mean that no backup was recorded.
    EXPECT_EQ(settings().ReadFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 0), 0);
}

TEST_F(BackupTest, TheBackupPacksTheProgramFolderButItsOwnFolderSecretsAndLinks)
{
    // The archive's name carries the minute, so this time leads to "xwt-2026-12-15-14-07.zip".
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    writeFile(programDir() + u"/help/tessora.hlp"_s, "help");
    writeFile(dataPath(u"E/E-Zpr/Z-000001.xwt"_s), QByteArray(300000, 'x'));
    writeFile(dataPath(u"P-Priloh/P-000001/foto č. 1.jpg"_s), QByteArray(5000, '\x7f'));
    writeFile(programDir() + u"/.skryty"_s, "hidden file");
    // An empty folder has no file to bring it into the archive, so it needs an entry of its own.
    ASSERT_TRUE(QDir().mkpath(dataPath(u"prázdná"_s)));
    // The web exchange's secrets, here inside the program folder, stay out.
    writeFile(programDir() + u"/config/web.ini"_s, "[WEB]\nToken=12345678901\n");
    // The hook replaces the list of files to leave out. Only the file is dropped: the entry
    // "config/" is still expected below.
    BackupHooks::secretFiles = [this] { return QStringList { programDir() + u"/config/web.ini"_s }; };
    // Links are not followed: neither a linked file nor a linked folder outside.
    QTemporaryDir outside;
    writeFile(outside.path() + u"/cizi.txt"_s, "outside");
    // One link to a file and one to a folder, because a walk through the tree could treat the two
    // differently.
    ASSERT_TRUE(QFile::link(outside.path() + u"/cizi.txt"_s, programDir() + u"/odkaz.txt"_s));
    ASSERT_TRUE(QFile::link(outside.path(), programDir() + u"/odkaz-slozka"_s));
    // The backups go into a folder of the program folder, which holds an older backup.
    const QString folder = programDir() + u"/Zalohy"_s;
    // The target lies inside the folder being packed. Packing it would put old backups, and the
    // archive being written, into every new one.
    writeFile(folder + u"/xwt-2026-12-01-10-00.zip"_s, "older backup");
    settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, folder);

    TFormMain window;
    window.cdsOdber->Append();
    window.cdsOdber->FieldByName(u"Firma"_s).setAsString(u"před zálohou"_s);
    window.cdsOdber->Post();
    bool barFilled = false;
    clickBackupButton(window, [&](TFormZal &dialog) {
        // The tables were saved before the window opened.
        EXPECT_EQ(customerIn(dataPath(u"odberatl.xw"_s)), u"před zálohou"_s);
        // The dialogs are queued in the order they appear: the progress window first, then the
        // closing message.
        expectProgressWindow(&barFilled);
        dialogs().expectMessage(u"Zálohování bylo dokončeno."_s, mrOk);
        dialog.nxbZal->click();
        EXPECT_EQ(dialog.result(), int(mrOk));
    });
    EXPECT_TRUE(barFilled);
    EXPECT_EQ(dialogs().shownMessages().last().kind, int(mkInformation));
    // The value counts days, so the tolerance of 1e-6 is a little under a tenth of a second.
    EXPECT_NEAR(settings().ReadFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 0), Now(), 1e-6);

    const QString archive = folder + u"/xwt-2026-12-15-14-07.zip"_s;
    // The older backup survives and only the finished archive has joined it.
    EXPECT_EQ(filesIn(folder), (QStringList { u"xwt-2026-12-01-10-00.zip"_s, u"xwt-2026-12-15-14-07.zip"_s }));
    int code = -1;
    // An independent program checks the archive: unzip -t unpacks every entry in memory and
    // compares its checksum, and returns 0 only if all is well.
    run(u"unzip"_s, { u"-tq"_s, archive }, &code);
    EXPECT_EQ(code, 0);
    // -Z1 prints one entry name to a line and nothing else, so splitting at line ends gives the
    // names.
    QStringList listed = run(u"unzip"_s, { u"-Z1"_s, archive }).split(u'\n', Qt::SkipEmptyParts);
    const std::set<QString> names(listed.begin(), listed.end());
    // Folder entries end with "/". The names are relative to the program folder, with the data
    // folder appearing as "Data/".
    for (const QString &name : { u"help/"_s, u"help/tessora.hlp"_s, u".skryty"_s, u"Data/"_s, u"Data/odberatl.xw"_s,
             u"Data/akce.xw"_s, u"Data/tessora.ini"_s, u"Data/E/E-Zpr/"_s, u"Data/E/E-Zpr/Z-000001.xwt"_s,
             u"Data/P-Priloh/P-000001/foto č. 1.jpg"_s, u"Data/prázdná/"_s, u"config/"_s })
        EXPECT_TRUE(names.count(name)) << name.toStdString();
    // For the folders the bare entry must be missing as well, not only the files in them.
    for (const QString &name : { u"config/web.ini"_s, u"odkaz.txt"_s, u"odkaz-slozka/"_s, u"odkaz-slozka/cizi.txt"_s,
             u"Zalohy/"_s, u"Zalohy/xwt-2026-12-01-10-00.zip"_s })
        EXPECT_FALSE(names.count(name)) << name.toStdString();
    // The contents survive the way through text in run() because they are plain ASCII; bytes that
    // are not valid UTF-8 would be changed by it.
    EXPECT_EQ(run(u"unzip"_s, { u"-p"_s, archive, u"Data/E/E-Zpr/Z-000001.xwt"_s }).toUtf8(), QByteArray(300000, 'x'));
    // Deflated fast, with relative paths.
    const QString info = run(u"zipinfo"_s, { archive, u"Data/E/E-Zpr/Z-000001.xwt"_s });
    // "defF" is how zipinfo marks an entry deflated with the fast setting.
    EXPECT_TRUE(info.contains(u"defF"_s)) << info.toStdString();
}

TEST_F(BackupTest, TheRunningProgramsLockStaysOutOfTheArchive)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    // Held as the running program holds it.
    InstanceLockFile lock(dataPath(u"spusteno.xw"_s));
    // The object lives to the end of the test, so the lock is held during the whole backup.
    ASSERT_EQ(lock.create("úterý 15.12.2026 14:00"), InstanceLockFile::Result::Taken);
    const QString folder = programDir() + u"/Zalohy"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, folder);

    TFormMain window;
    clickBackupButton(window, [&](TFormZal &dialog) {
        expectProgressWindow();
        dialogs().expectMessage(u"Zálohování bylo dokončeno."_s, mrOk);
        dialog.nxbZal->click();
    });
    const QStringList names
        = run(u"unzip"_s, { u"-Z1"_s, folder + u"/xwt-2026-12-15-14-07.zip"_s }).split(u'\n', Qt::SkipEmptyParts);
    // The settings lie in the same folder as the lock. Finding them shows that the folder was
    // packed, so the missing lock is not just the result of an empty list.
    EXPECT_TRUE(names.contains(u"Data/tessora.ini"_s)) << names.join(u' ').toStdString();
    EXPECT_FALSE(names.contains(u"Data/spusteno.xw"_s)) << names.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"spusteno.xw"_s))) << "the running program keeps its lock";
}

TEST_F(BackupTest, AFailedBackupSaysSoKeepsTheLastTimeAndLeavesNoArchive)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    writeFile(dataPath(u"E/E-Zpr/Z-000001.xwt"_s), QByteArray(200000, 'y'));
    const QString folder = programDir() + u"/Zal"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, folder);
    // A recognisable old time. Reading exactly this number later shows that the failed backup
    // recorded nothing.
    settings().WriteFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 46000.5);

    struct Case
    {
        const char *what;
        // Called once the backup window is open. Armed before the click, the fault would hit the
        // saving of the tables instead of the archive.
        std::function<void()> arrange;
        QString leftBehind; // what the case put there itself
    } cases[] = {
        { "the disk fills at once", [] { WriteFaults::failAfterBytes(0); }, {} },
        { "the disk fills half way", [] { WriteFaults::failAfterBytes(100000); }, {} },
        // The archive's name is taken by a folder: the finished archive cannot be renamed.
        { "the name is taken", [&] { QDir().mkpath(folder + u"/xwt-2026-12-15-14-07.zip"_s); },
            u"xwt-2026-12-15-14-07.zip"_s },
    };
    TFormMain window;
    // The order of the cases matters: nothing removes the folder that the last one creates, so a
    // case after it would find the archive's name taken too.
    for (const Case &c : cases) {
        clickBackupButton(window, [&](TFormZal &dialog) {
            // After the tables were saved.
            c.arrange();
            expectProgressWindow();
            dialogs().expectMessage(u"Během zálohování došlo k chybě!"_s, mrOk);
            dialog.nxbZal->click();
            EXPECT_EQ(dialogs().shownMessages().last().kind, int(mkError)) << c.what;
            // The window stays for another try.
            EXPECT_EQ(dialog.result(), 0) << c.what;
            // The failure left the window open, so it has to be closed by its own button before
            // clickBackupButton() can return.
            dialog.nxbZpet->click();
        });
        // Lifted before the next round, whose click saves the tables again and needs a working
        // disk.
        WriteFaults::clear();
        EXPECT_EQ(settings().ReadFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 0), 46000.5) << c.what;
        // Lists folders and hidden files as well, so a half-written archive under any temporary
        // name would be found.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(left, c.leftBehind.isEmpty() ? QStringList() : QStringList { c.leftBehind }) << c.what;
        // The path is a folder only in the case that made it one; there the failed rename must not
        // have replaced it.
        EXPECT_TRUE(QFileInfo(folder + u"/xwt-2026-12-15-14-07.zip"_s).isDir() == !c.leftBehind.isEmpty());
    }
}

TEST_F(BackupTest, ABackupWhoseTimeCannotBeRecordedOnAFullDataDiskSaysSo)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    const QString folder = programDir() + u"/Zal"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, folder);
    settings().WriteFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 46000.5);

    TFormMain window;
    clickBackupButton(window, [&](TFormZal &dialog) {
        // Has its own handler instead of expectProgressWindow(), because the disk must fill up at
        // one precise moment: after the archive is finished and before the backup window writes
        // the time into the settings.
        dialogs().expectModal(u"FormZalX"_s, [](QDialog &progress) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return progress.result() != 0; }, 60000));
            // The archive is written; now the data disk is full.
            WriteFaults::failAfterBytes(0);
            return DialogScript::UseDialogResult;
        });
        dialogs().expectMessage(u"čas této zálohy se nepodařilo zaznamenat"_s, mrOk);
        dialog.nxbZal->click();
        // The backup itself succeeded, so the window closes with OK; only the recording of the
        // time failed, hence a warning and not an error.
        EXPECT_EQ(dialog.result(), int(mrOk));
    });
    WriteFaults::clear();
    const auto &shown = dialogs().shownMessages().last();
    EXPECT_EQ(shown.kind, int(mkWarning));
    EXPECT_TRUE(shown.text.contains(u"tessora.ini"_s)) << shown.text.toStdString();
    // The failed write leaves the settings file whole with its old value, neither cut short nor
    // emptied.
    EXPECT_EQ(settings().ReadFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 0), 46000.5);
    EXPECT_TRUE(QFile::exists(folder + u"/xwt-2026-12-15-14-07.zip"_s));
}

TEST_F(BackupTest, HostileFilesAndFoldersGiveABackupThatSaysWhyOrLeavesThemOut)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    const QString folder = programDir() + u"/Zal"_s;
    const QString archiveName = u"xwt-2026-12-15-14-07.zip"_s;
    QTemporaryDir outside;
    // Lies outside the program folder, so nothing the backup does may reach it, not even through a
    // link.
    const QString foreign = outside.path() + u"/cizi.doc"_s;
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString chosen; // the folder picked with "<< změnit umístění"; empty: the folder as it is
        QString message; // the first box after "Spustit zálohování"
        QStringList archived; // entries the archive must hold; none when it fails
    };
    // A case with an empty `archived` is expected to fail. In the first one the byte 0xE8 followed
    // by a dot is no valid UTF-8, so the name cannot be stored faithfully; the message shows it
    // with the replacement character U+FFFD.
    const std::vector<Case> cases = {
        { "a name that is no UTF-8", [&] { CreateRawName(dataPath(u"P-Priloh/P-000001/"_s), "foto \xe8.jpg"); }, {},
            u"Během zálohování došlo k chybě!\r\n\r\nSoubor „foto \ufffd.jpg“ ve složce "_s, {} },
        { "a folder whose name is no UTF-8", [&] { CreateRawName(dataPath(u"E/"_s), "Z\xe1pisy", true); }, {},
            u"jeho název není zapsán v kódování UTF-8"_s, {} },
        { "a backslash in a name", [&] { writeFile(dataPath(u"..\\..\\ven.txt"_s), "x"); }, {},
            u"Název Data/..\\..\\ven.txt nelze do archivu uložit."_s, {} },
        { "a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(dataPath(u"roura"_s)).constData(), 0644), 0); },
            {}, u"Zálohování bylo dokončeno."_s, { u"Data/akce.xw"_s } },
        { "a link where the archive goes",
            [&] {
                // Writing the archive through the link would overwrite this text; replacing the
                // link leaves it alone.
                writeFile(foreign, "someone else's file");
                ASSERT_TRUE(QFile::link(foreign, folder + u'/' + archiveName));
            },
            {}, u"Zálohování bylo dokončeno."_s, { u"Data/akce.xw"_s } },
        { "a file chosen as the folder", [&] { writeFile(programDir() + u"/soubor.txt"_s, "x"); },
            programDir() + u"/soubor.txt"_s, u"Cílová složka neexistuje"_s, {} },
        { "a folder of odd characters", [&] { QDir().mkpath(programDir() + u"/Zálohy „2026“; $(rm -rf ~) *?'\\"_s); },
            programDir() + u"/Zálohy „2026“; $(rm -rf ~) *?'\\"_s, u"Zálohování bylo dokončeno."_s,
            { u"Data/akce.xw"_s } },
    };
    TFormMain window;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still, so every case uses the same archive name. An archive left by an
        // earlier one would hide whether this one wrote its own.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, folder);
        settings().WriteFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 46000.5);
        c.arrange();
        const QString target = c.chosen.isEmpty() ? folder : c.chosen;
        // Derived from the list and not kept as a separate flag: a case that should succeed has to
        // name at least one entry.
        const bool succeeds = !c.archived.isEmpty();
        clickBackupButton(window, [&](TFormZal &dialog) {
            if (!c.chosen.isEmpty()) {
                dialogs().expectFile(c.chosen);
                dialog.nxbCil->click();
            }
            // What the backup finds, after the save of the tables before the window.
            const QMap<QString, QByteArray> before = FolderContents(programDir(), { u"Data/tessora.ini"_s });
            // A missing folder is refused before the progress window opens. Queuing that window
            // anyway would leave an unused answer and fail the check at the end of
            // clickBackupButton().
            if (c.message != u"Cílová složka neexistuje"_s)
                expectProgressWindow();
            dialogs().expectMessage(c.message, mrOk);
            dialog.nxbZal->click();
            if (!succeeds) {
                // The window stays open after a failure and has to be left by its back button.
                EXPECT_EQ(dialogs().shownMessages().last().kind, int(mkError));
                dialog.nxbZpet->click();
            }
            // The settings are left out of both snapshots, since a successful backup rightly
            // changes them by recording its time.
            QMap<QString, QByteArray> after = FolderContents(programDir(), { u"Data/tessora.ini"_s });
            // The archive is all that comes: in place of a link of its name too.
            const QString archive = QDir(programDir()).relativeFilePath(target + u'/' + archiveName);
            // The archive's own bytes are taken from the second snapshot, so only its presence is
            // checked here. If it were missing, `expected` would have an entry that `after` lacks,
            // and the comparison would fail.
            QMap<QString, QByteArray> expected = before;
            if (succeeds)
                expected[archive] = after.value(archive);
            EXPECT_EQ(after, expected);
        });
        // One comparison serves both outcomes: the time must have changed after a success and must
        // be the old one after a failure.
        EXPECT_EQ(settings().ReadFloat(u"ZALOHOVANI"_s, u"Posledni"_s, 0) != 46000.5, succeeds);
        const QString archive = target + u'/' + archiveName;
        if (succeeds) {
            // The archive must be a file of its own, also where a link of that name stood before.
            EXPECT_FALSE(QFileInfo(archive).isSymLink());
            QList<ZipEntryInfo> entries;
            ASSERT_TRUE(ListZipArchive(archive, entries));
            QStringList names;
            for (const ZipEntryInfo &entry : entries)
                names << entry.name;
            for (const QString &name : c.archived)
                EXPECT_TRUE(names.contains(name)) << name.toStdString();
            // A named pipe holds no contents to keep, and opening one for reading waits until
            // somebody writes to it, so packing it could hang the backup.
            EXPECT_FALSE(names.contains(u"Data/roura"_s));
        } else {
            // No regular file may be left under the archive's name after a failure.
            EXPECT_FALSE(QFileInfo::exists(archive) && !QFileInfo(archive).isSymLink());
        }
        // The file exists from the link case onwards, so the later cases check it again.
        if (QFileInfo::exists(foreign)) {
            EXPECT_EQ(readFile(foreign), "someone else's file");
        }
        // What the case put there goes, so that the next backup can succeed; the library reaches
        // the names Qt does not.
        for (const QString &made : { u"P-Priloh"_s, u"E"_s, u"..\\..\\ven.txt"_s, u"roura"_s })
            std::filesystem::remove_all(QFile::encodeName(dataPath(made)).toStdString());
    }
}

TEST_F(BackupTest, AnArchiveOfTheSameMinuteIsReplaced)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    const QString folder = programDir() + u"/Zal"_s;
    // Not a zip at all, so the check with unzip below can pass only if the file was really
    // replaced.
    writeFile(folder + u"/xwt-2026-12-15-14-07.zip"_s, "an older archive of this minute");
    writeFile(dataPath(u"poznamka.txt"_s), "note");
    QString error;
    // Calls the packing function directly, without windows. The name comes from the fixed clock
    // and so hits the file already there.
    ASSERT_TRUE(CreateBackupArchive(programDir(), dataDir(), BackupArchivePath(folder, Clock::now()), {}, {}, &error))
        << error.toStdString();
    int code = -1;
    run(u"unzip"_s, { u"-tq"_s, folder + u"/xwt-2026-12-15-14-07.zip"_s }, &code);
    EXPECT_EQ(code, 0);
    // One file in the folder: the old archive is gone and no temporary one remains.
    EXPECT_EQ(filesIn(folder), QStringList { u"xwt-2026-12-15-14-07.zip"_s });
}

TEST_F(BackupTest, DataKeptOutsideTheProgramFolderGoIntoTheArchiveAsItsDataFolder)
{
    // The two folders lie side by side, so walking through the program folder alone would never
    // come across the data.
    const QString program = programDir() + u"/Program"_s;
    const QString data = programDir() + u"/profil/Data"_s;
    writeFile(program + u"/help/tessora.hlp"_s, "help");
    writeFile(data + u"/akce.xw"_s, "jobs");
    writeFile(data + u"/E/E-Zpr/Z-000001.xwt"_s, "report");
    // The archive may go into the data folder too: its folder stays out.
    const QString archive = data + u"/Zal/xwt.zip"_s;
    ASSERT_TRUE(QDir().mkpath(data + u"/Zal"_s));
    QString error;
    ASSERT_TRUE(CreateBackupArchive(program, data, archive, {}, {}, &error)) << error.toStdString();
    QList<ZipEntryInfo> entries;
    ASSERT_TRUE(ListZipArchive(archive, entries));
    QStringList names;
    for (const ZipEntryInfo &entry : entries)
        names << entry.name;
    // Sorted by character code, where capitals come before small letters: "Data/E/" stands before
    // "Data/akce.xw", and "help/" comes last.
    names.sort();
    // The comparison is exact. The data appear under "Data/" although they lie in "profil/Data",
    // and neither "Data/Zal/" nor the archive itself is there.
    EXPECT_EQ(names,
        (QStringList { u"Data/"_s, u"Data/E/"_s, u"Data/E/E-Zpr/"_s, u"Data/E/E-Zpr/Z-000001.xwt"_s, u"Data/akce.xw"_s,
            u"help/"_s, u"help/tessora.hlp"_s }));
}

// ---------------------------------------------------------------------------------------------
// Restore

TEST_F(BackupTest, TheRestoreWindowListsTheCopiesAndItsAnswersDecide)
{
    // The full text is spelled out because this is the last step before the current tables are
    // given up, and each word of the warning counts.
    const QString question = u"Skutečně si přejete nenávratně smazat aktuální soubory a nahradit je záložní verzí ??"
                             u"\r\n\r\n(Pokud stisknete ano, bude program ukončen a při dalším spuštění se načtou "
                             u"záložní soubory.)"_s;
    struct Case
    {
        const char *what;
        int answer; // of the question; mrNone: "ZPĚT" instead
        bool closes;
    } cases[] = {
        { "yes", mrYes, true },
        { "no", mrNo, false },
        { "cancel", mrCancel, false },
        { "back", mrNone, false },
    };
    for (const Case &c : cases) {
        QDir(dataPath(u"zaloha"_s)).removeRecursively();
        // Written out of order, so the sorted rows checked below cannot come from the order in
        // which the files were made.
        for (const QString &day : { u"2026-12-09"_s, u"2026-12-11"_s, u"2026-12-10"_s })
            writeCopyPair(day);
        writeLiveTables(u"živá"_s, QDate(2026, 12, 11));
        // The "yes" case leaves a request behind. Without this line the next window would carry it
        // out while starting.
        settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, {});
        TFormMain window;
        window.show();
        CloseWatcher watcher;
        window.installEventFilter(&watcher);
        dialogs().expectModal(u"FormObnov"_s, [&](QDialog &dialog) {
            auto &restore = static_cast<TFormObnov &>(dialog);
            EXPECT_TRUE(window.isHidden());
            EXPECT_EQ(restore.windowTitle(), u"Obnovení databázových souborů"_s);
            EXPECT_EQ(restore.lText->text(), u"Vyberte, které záložní soubory si přejete obnovit:"_s);
            QStringList rows;
            // One row stands for a pair and carries the job table's name; the customer tables are
            // not listed on their own.
            for (int i = 0; i < restore.cdsObnov->visibleCount(); ++i)
                rows << restore.cdsObnov->visibleRow(i).text(u"soubor"_s);
            EXPECT_EQ(
                rows, (QStringList { u"2026-12-09-akce.xw"_s, u"2026-12-10-akce.xw"_s, u"2026-12-11-akce.xw"_s }));
            // The file name is only for the program to work with. The user sees the time at which
            // the copy's data were written.
            EXPECT_FALSE(restore.nxgObnov->isColumnVisible(restore.nxgObnov->columnIndex(u"soubor"_s)));
            const QModelIndex shown = restore.nxgObnov->model()->index(1, 0);
            EXPECT_EQ(shown.data().toString(), u"čt 10.12.2026 12:00 "_s);
            // The newest copy is selected; choose the middle one.
            EXPECT_EQ(restore.nxgObnov->currentCell().row, 2);
            EXPECT_TRUE(restore.nxbObnovit->isEnabled());
            restore.nxgObnov->selectCell(1, 0);
            if (c.answer == mrNone) {
                restore.nxbZpet->click();
            } else {
                dialogs().expectMessage(question, c.answer);
                restore.nxbObnovit->click();
                EXPECT_EQ(dialogs().shownMessages().last().kind, int(mkWarning));
                EXPECT_EQ(dialogs().shownMessages().last().buttons, mbYes | mbNo | mbCancel);
                // Both "no" and "cancel" return to the list of copies, where another may be
                // picked.
                if (!c.closes) {
                    EXPECT_EQ(restore.result(), 0) << c.what;
                }
            }
            return DialogScript::UseDialogResult;
        });
        ShowRestoreDialog(window);
        dialogs().verifyAllConsumed();
        // Only "yes" closes the program, because the tables are exchanged at its next start and
        // not while they are in use.
        EXPECT_EQ(watcher.closed, c.closes) << c.what;
        EXPECT_EQ(window.isVisible(), !c.closes) << c.what;
        // The whole outcome of the window is this one setting, the name of the chosen job copy;
        // after the other answers it stays empty.
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, {}), c.closes ? u"2026-12-10-akce.xw"_s : QString())
            << c.what;
    }
}

TEST_F(BackupTest, ARestoredCopyIsLoadedAtTheNextStartEvenWhenItWasTheOldest)
{
    for (const QString &day : { u"2026-12-06"_s, u"2026-12-07"_s, u"2026-12-08"_s, u"2026-12-09"_s })
        writeCopyPair(day, u"nová záloha"_s);
    // The oldest copy has its own customer name, so that it can be recognised once it is loaded.
    writeCopyPair(u"2026-12-05"_s, u"nejstarší"_s);
    // The live tables are of a day without a copy: the exit's copy makes six.
    writeLiveTables(u"živá"_s, QDate(2026, 12, 10));
    {
        TFormMain window;
        window.show();
        dialogs().expectModal(u"FormObnov"_s, [&](QDialog &dialog) {
            auto &restore = static_cast<TFormObnov &>(dialog);
            // Row 0 is the oldest day, the 5th, which is the first that pruning would remove.
            restore.nxgObnov->selectCell(0, 0);
            dialogs().expectMessage(u"Skutečně si přejete"_s, mrYes);
            restore.nxbObnovit->click();
            return DialogScript::UseDialogResult;
        });
        ShowRestoreDialog(window);
    }
    // The exit kept the requested pair, though it is the oldest of six.
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"zaloha/2026-12-05-akce.xw"_s)));
    // The exit also copied the live tables of the 10th. The five newest days are then the 6th to
    // the 10th, and the 5th stays only because it was asked for.
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"zaloha/2026-12-10-akce.xw"_s)));

    // Queued before the next window, which restores the copy and reports it while being
    // constructed.
    dialogs().expectMessage(u"Soubory jsou obnoveny."_s, mrOk);
    {
        TFormMain next;
        EXPECT_EQ(next.cdsOdber->FieldByName(u"Firma"_s).asString(), u"nejstarší"_s);
        // A plain message under the program's name, no box of information.
        ASSERT_FALSE(dialogs().shownMessages().isEmpty());
        const MessageBoxRequest &told = dialogs().shownMessages().last();
        EXPECT_EQ(told.text, u"Soubory jsou obnoveny."_s);
        EXPECT_EQ(told.caption, u"xw Tessora"_s);
        EXPECT_EQ(told.kind, mkPlain);
        // The request is emptied once carried out; otherwise every further start would put the old
        // copy over newer work.
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, u"?"_s), QString());
    }
    // The live file on disk holds the restored customer too, not only the table in memory.
    EXPECT_EQ(customerIn(dataPath(u"odberatl.xw"_s)), u"nejstarší"_s);
}

} // namespace

TEST_F(BackupTest, ACopyPairThatCannotBeLoadedIsRefusedByTheRestoreWindowAndAtTheStart)
{
    const QString customers = u"zaloha/2026-12-10-odberatl.xw"_s;
    const QString jobs = u"zaloha/2026-12-10-akce.xw"_s;
    QTemporaryDir outside;
    struct Case
    {
        const char *name;
        // Damages the good pair made just before. The reason in `message` has to appear both in
        // the restore window and at the start, except where the start stays silent.
        std::function<void()> spoil;
        QString message; // why the copy is refused
        QString copy = u"2026-12-10-akce.xw"_s; // the row picked
        bool silentAtStart = false; // a pair that is gone is passed over without a word
    };
    // The customer copy is looked for under the job copy's name with "akce.xw" replaced by
    // "odberatl.xw" after the date. The last name has no date in front, so there the expected name
    // is "akce.xwodberatl.xw".
    const std::vector<Case> cases = {
        { "a job copy of garbage",
            [&] { writeFile(dataPath(jobs), QByteArray("\x00\xffnot a table at all\x1b[0m", 24)); },
            QDir::toNativeSeparators(dataPath(jobs)) },
        { "a customer copy cut short",
            [&] {
                // Half of a real table: the beginning looks right, so the damage shows only when
                // the file is actually loaded.
                const QByteArray whole = readFile(dataPath(customers));
                writeFile(dataPath(customers), whole.left(whole.size() / 2));
            },
            QDir::toNativeSeparators(dataPath(customers)) },
        { "the two copies swapped",
            [&] {
                // One file has to be kept in memory, as the first write already destroys the
                // other's source. Each file is a valid table in itself and is wrong only for its
                // place.
                const QByteArray customerBytes = readFile(dataPath(customers));
                writeFile(dataPath(customers), readFile(dataPath(jobs)));
                writeFile(dataPath(jobs), customerBytes);
            },
            QDir::toNativeSeparators(dataPath(customers)) },
        { "a customer copy that is a link",
            [&] {
                // The link leads to a perfectly good table, so the refusal must come from its
                // being a link and not from its contents.
                writeCustomersFile(u"../cizi.xw"_s, u"cizí"_s);
                QFile::remove(dataPath(customers));
                ASSERT_TRUE(QFile::link(programDir() + u"/cizi.xw"_s, dataPath(customers)));
            },
            u"je odkaz na jiný soubor"_s },
        { "a customer copy that is a folder",
            [&] {
                QFile::remove(dataPath(customers));
                QDir().mkpath(dataPath(customers));
            },
            QDir::toNativeSeparators(dataPath(customers)) },
        { "a customer copy that is missing", [&] { QFile::remove(dataPath(customers)); },
            u"chybí soubor "_s + QDir::toNativeSeparators(dataPath(customers)), {}, true },
        { "a copy named without its date", [&] { writeJobsFile(u"zaloha/akce.xw"_s); },
            u"chybí soubor "_s + QDir::toNativeSeparators(dataPath(u"zaloha/akce.xwodberatl.xw"_s)), u"akce.xw"_s,
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataPath(u"zaloha"_s)).removeRecursively();
        // The link case writes this file beside the data folder, where clearing "zaloha" does not
        // reach it.
        QFile::remove(programDir() + u"/cizi.xw"_s);
        writeCopyPair(u"2026-12-10"_s);
        writeLiveTables(u"živá"_s, QDate(2026, 12, 11));
        settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, {});
        c.spoil();
        {
            TFormMain window;
            window.show();
            dialogs().expectModal(u"FormObnov"_s, [&](QDialog &dialog) {
                auto &restore = static_cast<TFormObnov &>(dialog);
                // Here the settings are part of the snapshot, so the refusal may not leave a
                // restore request behind either.
                const QMap<QString, QByteArray> before = FolderContents(dataDir());
                int row = 0;
                while (row < restore.cdsObnov->visibleCount()
                    && restore.cdsObnov->visibleRow(row).text(u"soubor"_s) != c.copy)
                    ++row;
                restore.nxgObnov->selectCell(row, 0);
                // Refused before the question whether the current files may go.
                dialogs().expectMessage(c.message, mrOk);
                restore.nxbObnovit->click();
                const MessageBoxRequest &box = dialogs().shownMessages().last();
                EXPECT_EQ(box.kind, int(mkError));
                // The box puts the reason between two fixed sentences, the last of which promises
                // that the current files are unchanged; the snapshot compared below checks that
                // promise.
                EXPECT_TRUE(box.text.startsWith(u"Zálohu nelze obnovit."_s)) << box.text.toStdString();
                EXPECT_TRUE(box.text.endsWith(u"Aktuální soubory zůstaly beze změny."_s)) << box.text.toStdString();
                EXPECT_EQ(restore.result(), 0);
                EXPECT_EQ(FolderContents(dataDir()), before);
                restore.nxbZpet->click();
                return DialogScript::UseDialogResult;
            });
            ShowRestoreDialog(window);
            dialogs().verifyAllConsumed();
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, {}), QString());
        }

        // A request made before the copy went bad loads the live tables at the next start.
        settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, c.copy);
        // An answer queued for a silent case would never be used and would fail the check after
        // the start.
        if (!c.silentAtStart)
            dialogs().expectMessage(c.message, mrOk);
        {
            TFormMain window;
            // A refused copy must not stop the program: it starts with the live tables.
            EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"živá"_s);
        }
        dialogs().verifyAllConsumed();
        if (!c.silentAtStart) {
            const MessageBoxRequest &box = dialogs().shownMessages().last();
            EXPECT_EQ(box.kind, int(mkWarning));
            EXPECT_TRUE(box.text.endsWith(u"Program proto načte aktuální soubory."_s)) << box.text.toStdString();
        }
        // The request is dropped although it was not fulfilled, so the same warning does not come
        // back at every start.
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, u"?"_s), QString());
        EXPECT_EQ(customerIn(dataPath(u"odberatl.xw"_s)), u"živá"_s);
    }
}

TEST_F(BackupTest, ARestoreOntoAFullDiskLosesNothingAndWaitsUntilItsRequestCanBeCleared)
{
    // Each case arms a different way for writing to fail, and the same promises are checked for
    // all of them.
    for (const WriteFaultCase &fault : WriteFaultCases()) {
        SCOPED_TRACE(fault.name);
        QDir(dataPath(u"zaloha"_s)).removeRecursively();
        writeCopyPair(u"2026-12-10"_s);
        writeLiveTables(u"živá"_s, QDate(2026, 12, 11));
        settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, u"2026-12-10-akce.xw"_s);
        // A remembered customer that the exit changes, so that it writes the settings.
        settings().WriteInteger(u"INIT"_s, u"Odberatel"_s, 999);
        // Kept byte for byte, because a table that still loads could nevertheless have been
        // rewritten.
        const QByteArray live = readFile(dataPath(u"odberatl.xw"_s));

        // The disk is full for the whole run: the copy is not loaded, the live tables are.
        fault.arm();
        // This text says that the copy cannot be restored now, not that it is bad, so the request
        // stays valid for later.
        dialogs().expectMessage(u"Záložní soubory nyní nelze obnovit"_s, mrOk);
        {
            TFormMain window;
            EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"živá"_s);
            // The exit cannot save either; the user gives up.
            dialogs().expectMessage(QDir::toNativeSeparators(dataPath(u"tessora.ini"_s)), mrOk);
            dialogs().expectMessage(u"Zkusit uložit znovu?"_s, mrNo);
        }
        // Lifted after the window has gone, so that its exit meets the full disk too, and before
        // the second start, which has to write.
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(readFile(dataPath(u"odberatl.xw"_s)), live);
        // The copy must survive the failed attempt, since the next start restores from it.
        EXPECT_EQ(customerIn(dataPath(u"zaloha/2026-12-10-odberatl.xw"_s)), u"ze zálohy"_s);
        // Clearing the request needs a write as well. It is still there, and that is what makes
        // the second start try again without the user asking.
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, {}), u"2026-12-10-akce.xw"_s);

        // With room on the disk again the restore is carried out, once.
        dialogs().expectMessage(u"Soubory jsou obnoveny."_s, mrOk);
        {
            TFormMain window;
            EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"ze zálohy"_s);
        }
        dialogs().verifyAllConsumed();
        // Now that the settings can be written the request is gone, so the restore happens once.
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, {}), QString());
        EXPECT_EQ(customerIn(dataPath(u"odberatl.xw"_s)), u"ze zálohy"_s);
        // Starts the next fault with an empty script, free of the messages recorded in this round.
        dialogs() = DialogScript();
    }
}

TEST_F(BackupTest, ABackupWithAnUnreadableTableArchivesItAsItStandsAndSaysSo)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 7)));
    writeLiveTables(u"živá"_s, QDate(2026, 12, 14));
    // The text has 44 characters; the length 45 takes in the closing zero byte, so the comparison
    // also covers a byte that text handling could lose.
    const QByteArray garbage("not a table at all, but the user's only copy", 45);
    writeFile(dataPath(u"akce.xw"_s), garbage);
    const QString folder = programDir() + u"/Zalohy"_s;
    settings().WriteString(u"ZALOHOVANI"_s, u"Slozka"_s, folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shownName = QDir::toNativeSeparators(dataPath(u"akce.xw"_s));

    dialogs().expectMessage(shownName, mrOk); // at start
    TFormMain window;
    // This message comes from the save the main window makes before it opens the backup window, so
    // it is queued ahead of the click.
    dialogs().expectMessage(u"Do zálohy se uloží tak, jak je"_s, mrOk);
    clickBackupButton(window, [&](TFormZal &dialog) {
        expectProgressWindow();
        dialogs().expectMessage(u"Zálohování bylo dokončeno."_s, mrOk);
        dialog.nxbZal->click();
    });
    // Index 0 is the message of the start and index 1 the one before the backup. value() gives an
    // empty entry instead of failing hard if the second never came.
    EXPECT_TRUE(dialogs().shownMessages().value(1).text.contains(shownName));
    EXPECT_EQ(
        run(u"unzip"_s, { u"-p"_s, folder + u"/xwt-2026-12-15-14-07.zip"_s, u"Data/akce.xw"_s }).toUtf8(), garbage);
    // The save before the backup must not put an empty table over a file it could not read.
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), garbage);
    // Queued as the last step because the window is destroyed when the test body ends, and only
    // then is this message shown.
    dialogs().expectMessage(u"Tabulka akcí nebyla uložena"_s, mrOk); // at exit
}
