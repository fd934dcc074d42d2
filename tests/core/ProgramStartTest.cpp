/*
 * Exercises the program's start through real files: taking the lock, choosing the technician's
 * profile and data folder, and opening the main window with its tables and settings. A typical
 * test writes the files a start would find, scripts the boxes it should show, runs
 * CheckSingleInstance or builds a TFormMain, and then reads the files back. The window also works
 * while it is being destroyed, saving tables and settings, so what it leaves on disk is checked
 * after the inner scope closes. A lock taken by CheckSingleInstance stays held after the call
 * returns, until DeleteInstanceLock gives it up.
 */
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/FormOnlyOne.h"
#include "core/InstanceLock.h"
#include "core/JobLists.h"
#include "core/ProgramEntry.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include "support/DialogScript.h"
#include "support/TessoraTest.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <memory>

#include <atomic>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// settings() builds a new IniFile on the same path at each call, so a test keeps no copy of its
// own that could hide what the window has written in the meantime.
class ProgramStartTest : public TessoraTest
{
protected:
    QString lockPath() const { return dataPath(u"spusteno.xw"_s); }
    IniFile settings() const { return IniFile(dataPath(u"tessora.ini"_s)); }

    // Writes a customer table with only Firma filled in, one row per name in list order, so the
    // first name is row 1. The ASSERT returns from this helper alone: after a failed save the test
    // is marked failed, but the calling test body runs on.
    void writeCustomers(const QStringList &names, const QString &file = u"odberatl.xw"_s)
    {
        ClientDataSet customers;
        DefineCustomerFields(customers);
        // The field definitions come first, because the data set is created from them; the rows
        // can be appended only after that.
        customers.CreateDataSet();
        for (const QString &name : names) {
            customers.Append();
            customers.FieldByName(u"Firma"_s).setAsString(name);
            customers.Post();
        }
        ASSERT_TRUE(customers.SaveToFile(dataPath(file)));
    }
};

} // namespace

TEST_F(ProgramStartTest, FirstStartWritesTheLockAndShowsTheIntroductionOnce)
{
    // Fixes the two values checked below: the weekday and time in the lock (4 March 2024 is a
    // Monday, "pondělí") and the last entry of the year filter, 2024.
    Clock::setFixed(QDateTime(QDate(2024, 3, 4), QTime(7, 5)));
    ASSERT_TRUE(CheckSingleInstance());
    // Compares raw bytes: the time is stored in code page 1250 and ended by CR LF, so comparing
    // with the UTF-8 form of the text would fail on "ě" and "í".
    EXPECT_EQ(readFile(lockPath()), EncodeCp1250(u"pondělí 04.03.2024 07:05"_s) + "\r\n");

    {
        TFormMain window;
        EXPECT_TRUE(window.tipDue());
        EXPECT_TRUE(window.TimerTip->isActive());
        EXPECT_TRUE(window.cdsOdber->active());
        EXPECT_TRUE(window.cdsOdber->IsEmpty());
        EXPECT_TRUE(window.cdsAkce->IsEmpty());
        // The default passed is true, so false can only come from a stored value. It is read while
        // the window is still open: the flag is cleared at opening, not at exit.
        EXPECT_FALSE(settings().ReadBool(u"INIT"_s, u"Tip"_s, true));
        // Year filter: "vše" and 2000 up to this year; state filter on "aktivní".
        EXPECT_EQ(window.nxcbRok->itemText(0), u"vše"_s);
        EXPECT_EQ(window.nxcbRok->itemText(1), u"2000"_s);
        EXPECT_EQ(window.nxcbRok->itemText(window.nxcbRok->count() - 1), u"2024"_s);
        EXPECT_EQ(window.nxcbStav->currentText(), u"aktivní"_s);
        // isVisibleTo asks whether the button would appear if the window were shown, so the answer
        // does not depend on the window being on screen. isVisible would be false for a button of
        // a window not yet shown, whatever its own state.
        EXPECT_FALSE(window.nxbExpWeb->isVisibleTo(&window));
    }
    // Exit with empty tables writes -2 for both rows and saves the (empty) tables.
    EXPECT_EQ(settings().ReadInteger(u"INIT"_s, u"Odberatel"_s, 0), -2);
    // The default 0 differs from the expected -2, so a key that was never written fails the check.
    EXPECT_EQ(settings().ReadInteger(u"INIT"_s, u"Akce"_s, 0), -2);
    EXPECT_EQ(settings().ReadInteger(u"INIT-IMPORT"_s, u"Elektro"_s, 0), 1);
    EXPECT_TRUE(QFile::exists(dataPath(u"odberatl.xw"_s)));
    EXPECT_TRUE(QFile::exists(dataPath(u"akce.xw"_s)));

    // Starts from the settings the first window left. With Tip stored as false, the introduction
    // is no longer due.
    TFormMain second;
    EXPECT_FALSE(second.tipDue());

    DeleteInstanceLock();
    EXPECT_FALSE(QFile::exists(lockPath()));
    DeleteInstanceLock(); // a missing lock is no error
}

TEST_F(ProgramStartTest, AStaleLockIsClearedOnlyByAKeyButton)
{
    // The second line must stay out of the dialog: the label checked below holds only the text
    // before the first line end.
    const QByteArray stale = EncodeCp1250(u"pátek 01.03.2024 16:40"_s) + "\r\nsecond line\r\n";
    struct Case
    {
        const char *press; // nullptr: the close box
        bool goesOn;
    };
    // The two key buttons clear the old lock and let the start go on. OK and the close box both
    // end the start and leave the file byte for byte as it was.
    const std::vector<Case> cases = {{"nxbKey", true}, {"NxButton1", true}, {"nxbOK", false}, {nullptr, false}};
    for (const Case &c : cases) {
        // Written afresh for each case, because a case that goes on has replaced the old bytes
        // with a lock of its own.
        writeFile(lockPath(), stale);
        // The handler runs inside CheckSingleInstance, at the moment the dialog would wait for the
        // user. The cast relies on the expected name: only a TFormOnlyOne may arrive here.
        // Returning UseDialogResult lets the clicked button, or reject(), decide the outcome.
        dialogs().expectModal(u"FormOnlyOne"_s, [&](QDialog &dialog) {
            auto &window = static_cast<TFormOnlyOne &>(dialog);
            EXPECT_EQ(window.lCas->text(), u"( Datum a čas spuštění: pátek 01.03.2024 16:40 )"_s);
            if (c.press)
                window.findChild<QPushButton *>(QString::fromLatin1(c.press))->click();
            else
                window.reject();
            return DialogScript::UseDialogResult;
        });
        EXPECT_EQ(CheckSingleInstance(), c.goesOn) << (c.press ? c.press : "close box");
        if (c.goesOn)
            EXPECT_NE(readFile(lockPath()), stale);
        else
            EXPECT_EQ(readFile(lockPath()), stale);
    }
}

// The stored customer number is a row counted from 1: 2 selects "druhý" out of three. A number
// past the end, such as 99, selects the last row, "třetí", instead of failing.
TEST_F(ProgramStartTest, RemembersTheSelectedCustomerAndJobAndFallsBackToTheLast)
{
    writeCustomers({u"první"_s, u"druhý"_s, u"třetí"_s});
    settings().WriteInteger(u"INIT"_s, u"Odberatel"_s, 2);
    // With Tip already false the window does not treat this as a first start, so the introduction
    // plays no part in the test.
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    {
        TFormMain window;
        EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"druhý"_s);
    }
    // Read after the window is gone, since the selected row is stored at exit.
    EXPECT_EQ(settings().ReadInteger(u"INIT"_s, u"Odberatel"_s, 0), 2);
    settings().WriteInteger(u"INIT"_s, u"Odberatel"_s, 99);
    TFormMain window;
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"třetí"_s);
}

TEST_F(ProgramStartTest, ARestoredDailyCopyIsLoadedOnce)
{
    // The daily copy and the data folder hold different customers, so the name in the open window
    // tells which of the two tables was loaded.
    writeCustomers({u"ze zálohy"_s}, u"zaloha/2024-03-01-odberatl.xw"_s);
    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    ASSERT_TRUE(jobs.SaveToFile(dataPath(u"zaloha/2024-03-01-akce.xw"_s)));
    writeCustomers({u"dnešní"_s});
    // Only the customer copy is named in the settings; the job copy written above carries the same
    // date in front of its name.
    settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, u"2024-03-01-odberatl.xw"_s);
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);

    dialogs().expectMessage(u"Soubory jsou obnoveny."_s, mrOk);
    {
        TFormMain window;
        EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"ze zálohy"_s);
        // The request is cleared while the window is still open, so the next start does not load
        // the copy again. Only one "obnoveny" message is scripted for the two windows.
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, u"?"_s), QString());
    }
    // The restored data were saved at exit, so the next start loads them from the data folder.
    TFormMain next;
    EXPECT_EQ(next.cdsOdber->FieldByName(u"Firma"_s).asString(), u"ze zálohy"_s);
}

TEST_F(ProgramStartTest, AnUnreadableJobTableIsReportedAndNeverSavedOver)
{
    writeCustomers({u"a"_s});
    // The text has 44 characters, so a length of 45 takes in the closing zero of the literal as
    // well. The later comparison therefore covers a zero byte too.
    const QByteArray garbage("not a table at all, but the user's only copy", 45);
    writeFile(dataPath(u"akce.xw"_s), garbage);
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    // Expected while the window opens. The message has to name the full path, so that the user
    // knows which file could not be read.
    dialogs().expectMessage(QDir::toNativeSeparators(dataPath(u"akce.xw"_s)), mrOk);
    {
        TFormMain window;
        EXPECT_TRUE(window.jobsUnreadable());
        EXPECT_FALSE(window.customersUnreadable());
        // Holding back the unreadable table does not count as a failed save, so the result is
        // still true.
        EXPECT_TRUE(window.SaveJobLists());
        // Scripted only after the explicit save, so this message belongs to the window's
        // destruction at the closing brace. There the user learns that the job table was not
        // saved.
        dialogs().expectMessage(u"Tabulka akcí nebyla uložena"_s, mrOk);
    }
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), garbage);
}

TEST_F(ProgramStartTest, WindowBoundsStoredForALargerScreenComeBackOnScreen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desktop = screen->geometry();
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    // Puts the stored left edge beyond the right side of the desktop: on one 1920 wide it is 2420.
    // Top lies above the screen, and the height is greater than the desktop's.
    settings().WriteInteger(u"POZICE"_s, u"Left"_s, desktop.width() + 500);
    settings().WriteInteger(u"POZICE"_s, u"Top"_s, -40);
    settings().WriteInteger(u"POZICE"_s, u"Height"_s, desktop.height() + 300);
    TFormMain window;
    EXPECT_GE(window.x(), 0);
    // The floor of 800 covers small test screens: on a desktop 640 wide the right edge may still
    // reach 800.
    EXPECT_LE(window.x() + window.width(), std::max(desktop.width(), 800));
    EXPECT_GE(window.y(), 0);
}

TEST_F(ProgramStartTest, ProfileComesFromTheFirstArgumentWhenItIsASafeName)
{
    struct Case
    {
        QString argument;
        bool rejected;
    };
    // Letters with accents, and spaces, dots and brackets inside a name, are accepted. Refused are
    // path separators, two dots in a row, a leading dot, a space at either end, control
    // characters, ":" and "*".
    const std::vector<Case> cases = {
        { u"Novák_2"_s, false },
        { u"a-b"_s, false },
        { u"Jiří Dvořák"_s, false },
        { u"Šťastný.2024"_s, false },
        { u"Ing. Černý (Brno)"_s, false },
        { u"../../etc"_s, true },
        { u"x/y"_s, true },
        { u"x\\y"_s, true },
        { u"a..b"_s, true },
        { u".skryty"_s, true },
        { u" Novák"_s, true },
        { u"Novák "_s, true },
        { u"a\tb"_s, true },
        { u"a\nb"_s, true },
        { u"a:b"_s, true },
        { u"a*b"_s, true },
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if the function leaves
        // the flag untouched.
        bool rejected = !c.rejected;
        EXPECT_EQ(ProfileFromArguments({ u"tessora"_s, c.argument }, &rejected), c.rejected ? QString() : c.argument);
        EXPECT_EQ(rejected, c.rejected) << c.argument.toStdString();
    }
    // No argument is not a refusal: the profile is empty and the flag is set to false. An empty
    // result alone therefore does not tell the two cases apart; the caller has to look at the
    // flag.
    bool rejected = true;
    EXPECT_EQ(ProfileFromArguments({ u"tessora"_s }, &rejected), QString());
    EXPECT_FALSE(rejected);
}

TEST_F(ProgramStartTest, ARefusedProfileStartsForTheDefaultTechnicianOnlyWhenTheUserAgrees)
{
    // "?" is neither of the expected results, so both the accepted name and the later empty
    // profile have to be written by ChooseProfile.
    QString profile = u"?"_s;
    EXPECT_TRUE(ChooseProfile({ u"tessora"_s, u"Jiří Dvořák"_s }, &profile));
    EXPECT_EQ(profile, u"Jiří Dvořák"_s);

    // Both refused calls pass the same argument, and the two scripts look for different parts of
    // the text: first the refusal with the name in it, then the question. Answering No gives
    // false; Yes gives true and an empty profile.
    dialogs().expectMessage(u"Název profilu technika \"../jiný\" nelze použít."_s, mrNo);
    EXPECT_FALSE(ChooseProfile({ u"tessora"_s, u"../jiný"_s }, &profile));
    dialogs().expectMessage(u"Spustit program bez profilu, pro výchozího technika?"_s, mrYes);
    EXPECT_TRUE(ChooseProfile({ u"tessora"_s, u"../jiný"_s }, &profile));
    EXPECT_EQ(profile, QString());
    // Two boxes for three calls: the accepted name is taken without asking.
    ASSERT_EQ(dialogs().shownMessages().size(), 2);
    EXPECT_EQ(dialogs().shownMessages().back().kind, mkWarning);
    EXPECT_EQ(dialogs().shownMessages().back().buttons, mbYes | mbNo);
}

TEST_F(ProgramStartTest, ThePortableDataFolderIsUsedWhereThereIsOneElseTheUsersDataLocation)
{
    // The test's program folder has its own Data folder.
    EXPECT_EQ(DataFolderFor(programDir()), dataDir() + u'/');
    // A trailing slash on the program folder makes no difference; the result ends in exactly one.
    EXPECT_EQ(DataFolderFor(programDir() + u'/'), dataDir() + u'/');
    const QString bare = programDir() + u"/bin"_s;
    ASSERT_TRUE(QDir().mkpath(bare));
    // A plain file named Data must not pass for the data folder, so the function has to check for
    // a directory and not merely for an existing name.
    writeFile(bare + u"/Data"_s, "not a folder");
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_FALSE(userData.isEmpty());
    EXPECT_EQ(DataFolderFor(bare), userData + u"/Data/"_s);
    EXPECT_FALSE(DataFolderFor(bare).startsWith(bare));

    // The folder is worked out first and then handed to InitFolders, so the program folder and the
    // data folder may lie in different places. The job type folder has to follow the data folder.
    InitFolders(bare, {}, DataFolderFor(bare));
    EXPECT_EQ(Globals.ProgramDir, bare + u'/');
    EXPECT_EQ(Globals.DataDir, userData + u"/Data/"_s);
    EXPECT_EQ(Globals.Job.CurrentTypeDir, userData + u"/Data/Err/"_s);
}

TEST_F(ProgramStartTest, QtsOwnDialogsAndMenusSpeakCzech)
{
    // Has to come before the widgets below are made, because their texts are looked up in the
    // installed translators when they are created.
    QTranslator *translator = InstallQtTranslation();
    ASSERT_NE(translator, nullptr) << "Qt's Czech translation (qt6-translations-l10n) is not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    const QString save = buttons.button(QDialogButtonBox::Save)->text();
    QLineEdit edit;
    // The caller owns this menu. It is declared after the edit field, so it is destroyed first; a
    // field destroyed earlier would delete the menu as its child, and the pointer would then
    // delete it again.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // Qt puts the shortcut after a tab in the action's text. Only the part before it is kept, so
    // "&Zpět" followed by a tab and a shortcut gives "&Zpět".
    QStringList items;
    for (const QAction *action : menu->actions())
        items << action->text().section(u'\t', 0, 0);
    // The texts are already copied, so the translator can go before the checks; otherwise later
    // tests would run with Czech Qt texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_EQ(cancel, u"Zrušit"_s);
    EXPECT_EQ(save, u"Uložit"_s);
    EXPECT_TRUE(items.contains(u"&Zpět"_s)) << items.join(u", "_s).toStdString();
    EXPECT_TRUE(items.contains(u"&Vložit"_s)) << items.join(u", "_s).toStdString();
    EXPECT_TRUE(items.contains(u"Vybrat vše"_s)) << items.join(u", "_s).toStdString();
}

// ---- The lock of a running copy ---------------------------------------------------------------

TEST_F(ProgramStartTest, TwoStartsAtTheSameMomentTakeTheLockOnce)
{
    constexpr int Starts = 4;
    constexpr int Rounds = 60;
    for (int round = 0; round < Rounds; ++round) {
        // The lock objects are made before the threads start, so the threads compete in create()
        // and not in setting up.
        std::vector<std::unique_ptr<InstanceLockFile>> locks;
        for (int i = 0; i < Starts; ++i)
            locks.push_back(std::make_unique<InstanceLockFile>(lockPath()));
        std::vector<InstanceLockFile::Result> results(Starts);
        // Works as a starting gate: each thread counts itself in and spins until all four have
        // arrived, which brings the create() calls as close together as possible.
        std::atomic<int> ready = 0;
        std::vector<std::thread> starts;
        for (int i = 0; i < Starts; ++i)
            starts.emplace_back([&, i] {
                ++ready;
                while (ready < Starts) { }
                results[size_t(i)] = locks[size_t(i)]->create("pondělí 04.03.2024 07:05");
            });
        for (std::thread &start : starts)
            start.join();
        // All threads are joined before this, so the results can be read without a lock; each
        // thread wrote only its own element. One Taken and three HeldByOther make up all four
        // starts, leaving no room for another outcome.
        const auto taken = std::count(results.begin(), results.end(), InstanceLockFile::Result::Taken);
        const auto refused = std::count(results.begin(), results.end(), InstanceLockFile::Result::HeldByOther);
        ASSERT_EQ(taken, 1) << "round " << round;
        ASSERT_EQ(refused, Starts - 1) << "round " << round;
        // create() adds the line end itself and writes the bytes as given. Here they are UTF-8
        // from a narrow literal, while the program's own lock uses code page 1250.
        EXPECT_EQ(readFile(lockPath()), "pondělí 04.03.2024 07:05\r\n");
        for (auto &lock : locks)
            lock->remove();
        ASSERT_FALSE(QFile::exists(lockPath()));
    }
    // Nothing of the starts that lost is left beside the lock.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ProgramStartTest, ASecondStartShowsTheLockWindowAndCannotClearTheLockOfARunningCopy)
{
    // The running copy, started a moment ago.
    auto running = std::make_unique<InstanceLockFile>(lockPath());
    ASSERT_EQ(running->create(EncodeCp1250(u"úterý 05.03.2024 08:15"_s)), InstanceLockFile::Result::Taken);
    const QByteArray lock = readFile(lockPath());

    // Pressing the key is not enough while the holder lives: the start tries to clear the lock,
    // reports that the program is running and returns false, with the file unchanged.
    dialogs().expectModal(u"FormOnlyOne"_s, [](QDialog &dialog) {
        auto &window = static_cast<TFormOnlyOne &>(dialog);
        EXPECT_EQ(window.lCas->text(), u"( Datum a čas spuštění: úterý 05.03.2024 08:15 )"_s);
        window.nxbKey->click();
        return DialogScript::UseDialogResult;
    });
    dialogs().expectMessage(u"právě běží"_s, mrOk);
    EXPECT_FALSE(CheckSingleInstance());
    EXPECT_EQ(readFile(lockPath()), lock);

    // Once the running copy has ended without clearing its lock, the key clears it.
    running.reset();
    // Destroying the holder did not delete the file; it only ended the hold. The same kind of key
    // press now succeeds.
    dialogs().expectModal(u"FormOnlyOne"_s, [](QDialog &dialog) {
        static_cast<TFormOnlyOne &>(dialog).NxButton1->click();
        return DialogScript::UseDialogResult;
    });
    EXPECT_TRUE(CheckSingleInstance());
    EXPECT_NE(readFile(lockPath()), lock);
    // It is held for the run: another start is refused without touching it.
    InstanceLockFile another(lockPath());
    EXPECT_EQ(another.create("x"), InstanceLockFile::Result::HeldByOther);
    DeleteInstanceLock();
    EXPECT_FALSE(QFile::exists(lockPath()));
}

TEST_F(ProgramStartTest, ALockFileOfOneLongLineShowsAShortTimeInTheLockWindow)
{
    writeFile(lockPath(), QByteArray(1024 * 1024, 'x'));
    dialogs().expectModal(u"FormOnlyOne"_s, [](QDialog &dialog) {
        auto &window = static_cast<TFormOnlyOne &>(dialog);
        const QString text = window.lCas->text();
        // The label adds 24 characters before the time and 2 after it. With the time cut to 40
        // characters, that makes 66, within the 70 allowed.
        EXPECT_LE(text.size(), 70) << text.size();
        EXPECT_FALSE(text.contains(u'\n'));
        EXPECT_TRUE(text.endsWith(u"… )"_s)) << text.toStdString();
        // The window with its buttons fits on a small screen.
        EXPECT_LT(window.sizeHint().width(), 800);
        window.nxbOK->click();
        return DialogScript::UseDialogResult;
    });
    EXPECT_FALSE(CheckSingleInstance());

    struct Case
    {
        QByteArray bytes;
        QString shown;
    };
    // The time ends at the first line end, control characters turn into spaces, and more than 40
    // characters are cut to 39 and "…". The second literal is split after "\x01" because the "c"
    // that follows is a hex digit and would be read as part of the escape.
    const std::vector<Case> cases = {
        { EncodeCp1250(u"středa 06.03.2024 09:00"_s) + "\r\nrest", u"středa 06.03.2024 09:00"_s },
        { "a\tb\x01"
          "c\nd",
            u"a b c"_s },
        { QByteArray(), QString() },
        { QByteArray(60, 'y'), QString(39, u'y') + u'…' },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LockFileTimeText(c.bytes), c.shown) << c.bytes.toStdString();
}

TEST_F(ProgramStartTest, AStartThatCannotWriteItsLockLeavesNothingBehind)
{
    WriteFaults::failAfterBytes(0); // a full disk
    dialogs().expectMessage(QDir::toNativeSeparators(lockPath()), mrOk);
    EXPECT_FALSE(CheckSingleInstance());
    // Hidden files are listed too, so neither an empty lock nor a half-written temporary under a
    // dotted name would go unnoticed.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The fault applies to later writes as well, so it has to be lifted before the second start
    // can succeed.
    WriteFaults::clear();
    EXPECT_TRUE(CheckSingleInstance());
    DeleteInstanceLock();
}

// Run by the test below in a child process only, inside a mount namespace of its own where the
// user's data folder is mounted read-only: the program's whole start, as the program runs it.
TEST(ProgramStartChild, DISABLED_StartsOnTheUsersDataFolder)
{
    // A plain TEST without the fixture: this start must find its data folder through the
    // environment the parent sets, not through a prepared test folder.
    DialogScript dialogs;
    setDialogHandler(&dialogs);
    dialogs.expectMessage(u"spusteno.xw nelze zapsat. Program nelze spustit."_s, mrOk);
    // The result is 0 although the start is refused, so the exit code says nothing about the
    // refusal; the box does.
    EXPECT_EQ(RunProgram({ u"tessora"_s }), 0);
    dialogs.verifyAllConsumed();
    // The handler points to a local object, so it has to be unset before that object goes out of
    // scope.
    setDialogHandler(nullptr);
    // Standard output is how the shown boxes reach the parent test, which looks for the "box:
    // caption: text" form.
    for (const MessageBoxRequest &shown : dialogs.shownMessages())
        std::cout << "box: " << shown.caption.toStdString() << ": " << shown.text.toStdString() << std::endl;
}

TEST_F(ProgramStartTest, AReadOnlyDataFolderIsSaidInABoxBeforeTheProgramEnds)
{
    // Permissions do not stop root, a read-only mount does: one in a namespace of the child's.
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    ASSERT_FALSE(unshare.isEmpty()) << "unshare is not installed (Debian package util-linux)";
    const QString share = programDir() + u"/share"_s;
    // Must be the folder the child works out from XDG_DATA_HOME. If the two differed, the child
    // would start on another, writable folder.
    const QString data = share + u"/xw Tessora/Data"_s;
    ASSERT_TRUE(QDir().mkpath(data));
    writeFile(data + u"/odberatl.xw"_s, "tabulka");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, share);
    // Added after the options already set, so those stay in force. A leak report would give the
    // child a nonzero exit code and fail the check below.
    environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
    child.setProcessEnvironment(environment);
    // The shell takes data as $0 and the test program with its options as "$@". Binding the folder
    // onto itself makes it a mount of its own, which can then be remounted read-only without
    // touching the rest. exec replaces the shell, so the exit code is the test program's.
    child.start(unshare,
        { u"-r"_s, u"-m"_s, u"sh"_s, u"-c"_s,
            u"mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\""_s, data,
            QCoreApplication::applicationFilePath(), u"--gtest_also_run_disabled_tests"_s,
            u"--gtest_filter=ProgramStartChild.*"_s });
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_TRUE(output.contains(u"box: Chyba: Soubor %1 nelze zapsat. Program nelze spustit."_s.arg(
        QDir::toNativeSeparators(data + u"/spusteno.xw"_s))))
        << output.toStdString();
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList { u"odberatl.xw"_s });
}

TEST_F(ProgramStartTest, TheStartRemovesTemporariesOfSavesAKilledCopyLeft)
{
    // 2147483640, far above the highest process number Linux gives out.
    const QString killed = QString::number(std::numeric_limits<int>::max() - 7); // no such process
    const QString alive = QString::number(::getppid());
    // A temporary's name ends in ".tmp-", a process number, "-" and a counter. The cases cover the
    // data folder itself, nested folders and a name that carries such an ending twice.
    const QStringList stale = {
        u"akce.xw.tmp-%1-0"_s.arg(killed),
        u"Elektro/3-Rozv1/3-000012.xw1.tmp-%1-17"_s.arg(killed),
        u"Spotreb/2-Spot/2-000004.xw.tmp-%1-3.tmp-%1-4"_s.arg(killed),
    };
    // These stay because the process still runs, because the ending is not of that form, because
    // the counter is missing, or because there is no such ending at all.
    const QStringList kept = {
        u"Elektro/0-Titul/0-000012.xwi.tmp-%1-2"_s.arg(alive), // a running process's
        u"poznamky.tmp-stare"_s,
        u"akce.xw.tmp-%1-"_s.arg(killed),
        u"akce.xw"_s,
    };
    for (const QString &file : stale + kept)
        writeFile(dataPath(file), "x");
    // A link is no file of ours, whatever its name.
    ASSERT_TRUE(QFile::link(dataPath(u"akce.xw"_s), dataPath(u"link.tmp-%1-1"_s.arg(killed))));

    // The clean-up is part of taking the lock; no main window is needed for it.
    ASSERT_TRUE(CheckSingleInstance());
    for (const QString &file : stale)
        EXPECT_FALSE(QFileInfo::exists(dataPath(file))) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(dataPath(file))) << file.toStdString();
    // Asks about the link itself. exists() would follow it to akce.xw and so tell nothing about a
    // missing target apart from a missing link.
    EXPECT_TRUE(QFileInfo(dataPath(u"link.tmp-%1-1"_s.arg(killed))).isSymLink());
    DeleteInstanceLock();
}

// ---- Hostile settings --------------------------------------------------------------------------

TEST_F(ProgramStartTest, WindowPositionsAtTheEdgesOfTheIntegerRangeGiveTheDefaultPlacement)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desktop = screen->geometry();
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    // Adding a window's width to the largest int would overflow, so a stored position cannot
    // simply be added up and compared. The smallest int is listed by itself because it has no
    // positive counterpart: -top is one above it.
    constexpr int top = std::numeric_limits<int>::max();
    for (const int value : { top, -top, std::numeric_limits<int>::min() }) {
        settings().WriteInteger(u"POZICE"_s, u"Left"_s, value);
        settings().WriteInteger(u"POZICE"_s, u"Top"_s, value);
        settings().WriteInteger(u"POZICE"_s, u"Height"_s, value);
        TFormMain window;
        EXPECT_GE(window.x(), 0) << value;
        EXPECT_LE(window.x() + window.width(), std::max(desktop.width(), 800)) << value;
        EXPECT_GE(window.y(), 0) << value;
        // A window whose minimum height exceeds the desktop may stay that tall; otherwise the
        // desktop's height is the limit.
        EXPECT_LE(window.height(), std::max(desktop.height(), window.minimumHeight())) << value;
    }
}

TEST_F(ProgramStartTest, ASettingsFileThatIsAFolderIsReportedOnce)
{
    ASSERT_TRUE(QDir().mkpath(dataPath(u"tessora.ini"_s)));
    // One message is scripted for the whole life of the window, although two explicit saves and
    // the exit all meet the same folder.
    dialogs().expectMessage(QDir::toNativeSeparators(dataPath(u"tessora.ini"_s)), mrOk);
    {
        TFormMain window;
        // The tables are saved; the settings are not, and the save says so.
        EXPECT_FALSE(window.SaveJobLists());
        // The repeated save still returns false: showing the message once silences the box, not
        // the result.
        EXPECT_FALSE(window.SaveJobLists());
        EXPECT_TRUE(QFileInfo::exists(dataPath(u"akce.xw"_s)));
    }
    EXPECT_TRUE(QFileInfo(dataPath(u"tessora.ini"_s)).isDir());
}
