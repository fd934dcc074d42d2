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
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ProgramStartTest : public TessoraTest
{
protected:
    QString lockPath() const { return dataPath(u"spusteno.xw"_s); }
    IniFile settings() const { return IniFile(dataPath(u"tessora.ini"_s)); }

    void writeCustomers(const QStringList &names, const QString &file = u"odberatl.xw"_s)
    {
        ClientDataSet customers;
        DefineCustomerFields(customers);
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
    Clock::setFixed(QDateTime(QDate(2024, 3, 4), QTime(7, 5)));
    ASSERT_TRUE(CheckSingleInstance());
    EXPECT_EQ(readFile(lockPath()), EncodeCp1250(u"pondělí 04.03.2024 07:05"_s) + "\r\n");

    {
        TFormMain window;
        EXPECT_TRUE(window.tipDue());
        EXPECT_TRUE(window.TimerTip->isActive());
        EXPECT_TRUE(window.cdsOdber->active());
        EXPECT_TRUE(window.cdsOdber->IsEmpty());
        EXPECT_TRUE(window.cdsAkce->IsEmpty());
        EXPECT_FALSE(settings().ReadBool(u"INIT"_s, u"Tip"_s, true));
        // Year filter: "vše" and 2000 up to this year; state filter on "aktivní".
        EXPECT_EQ(window.nxcbRok->itemText(0), u"vše"_s);
        EXPECT_EQ(window.nxcbRok->itemText(1), u"2000"_s);
        EXPECT_EQ(window.nxcbRok->itemText(window.nxcbRok->count() - 1), u"2024"_s);
        EXPECT_EQ(window.nxcbStav->currentText(), u"aktivní"_s);
        EXPECT_FALSE(window.nxbExpWeb->isVisibleTo(&window));
    }
    // Exit with empty tables writes -2 for both rows and saves the (empty) tables.
    EXPECT_EQ(settings().ReadInteger(u"INIT"_s, u"Odberatel"_s, 0), -2);
    EXPECT_EQ(settings().ReadInteger(u"INIT"_s, u"Akce"_s, 0), -2);
    EXPECT_EQ(settings().ReadInteger(u"INIT-IMPORT"_s, u"Elektro"_s, 0), 1);
    EXPECT_TRUE(QFile::exists(dataPath(u"odberatl.xw"_s)));
    EXPECT_TRUE(QFile::exists(dataPath(u"akce.xw"_s)));

    TFormMain second;
    EXPECT_FALSE(second.tipDue());

    DeleteInstanceLock();
    EXPECT_FALSE(QFile::exists(lockPath()));
    DeleteInstanceLock(); // a missing lock is no error
}

TEST_F(ProgramStartTest, AStaleLockIsClearedOnlyByAKeyButton)
{
    const QByteArray stale = EncodeCp1250(u"pátek 01.03.2024 16:40"_s) + "\r\nsecond line\r\n";
    struct Case
    {
        const char *press; // nullptr: the close box
        bool goesOn;
    };
    const std::vector<Case> cases = {{"nxbKey", true}, {"NxButton1", true}, {"nxbOK", false}, {nullptr, false}};
    for (const Case &c : cases) {
        writeFile(lockPath(), stale);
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

TEST_F(ProgramStartTest, RemembersTheSelectedCustomerAndJobAndFallsBackToTheLast)
{
    writeCustomers({u"první"_s, u"druhý"_s, u"třetí"_s});
    settings().WriteInteger(u"INIT"_s, u"Odberatel"_s, 2);
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    {
        TFormMain window;
        EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"druhý"_s);
    }
    EXPECT_EQ(settings().ReadInteger(u"INIT"_s, u"Odberatel"_s, 0), 2);
    settings().WriteInteger(u"INIT"_s, u"Odberatel"_s, 99);
    TFormMain window;
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"třetí"_s);
}

TEST_F(ProgramStartTest, ARestoredDailyCopyIsLoadedOnce)
{
    writeCustomers({u"ze zálohy"_s}, u"zaloha/2024-03-01-odberatl.xw"_s);
    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    ASSERT_TRUE(jobs.SaveToFile(dataPath(u"zaloha/2024-03-01-akce.xw"_s)));
    writeCustomers({u"dnešní"_s});
    settings().WriteString(u"OBNOVENI"_s, u"Soubor"_s, u"2024-03-01-odberatl.xw"_s);
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);

    dialogs().expectMessage(u"Soubory jsou obnoveny."_s, mrOk);
    {
        TFormMain window;
        EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"ze zálohy"_s);
        EXPECT_EQ(settings().ReadString(u"OBNOVENI"_s, u"Soubor"_s, u"?"_s), QString());
    }
    // The restored data were saved at exit, so the next start loads them from the data folder.
    TFormMain next;
    EXPECT_EQ(next.cdsOdber->FieldByName(u"Firma"_s).asString(), u"ze zálohy"_s);
}

TEST_F(ProgramStartTest, AnUnreadableJobTableIsReportedAndNeverSavedOver)
{
    writeCustomers({u"a"_s});
    const QByteArray garbage("not a table at all, but the user's only copy", 45);
    writeFile(dataPath(u"akce.xw"_s), garbage);
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    dialogs().expectMessage(QDir::toNativeSeparators(dataPath(u"akce.xw"_s)), mrOk);
    {
        TFormMain window;
        EXPECT_TRUE(window.jobsUnreadable());
        EXPECT_FALSE(window.customersUnreadable());
        EXPECT_TRUE(window.SaveJobLists());
    }
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), garbage);
}

TEST_F(ProgramStartTest, WindowBoundsStoredForALargerScreenComeBackOnScreen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desktop = screen->geometry();
    settings().WriteBool(u"INIT"_s, u"Tip"_s, false);
    settings().WriteInteger(u"POZICE"_s, u"Left"_s, desktop.width() + 500);
    settings().WriteInteger(u"POZICE"_s, u"Top"_s, -40);
    settings().WriteInteger(u"POZICE"_s, u"Height"_s, desktop.height() + 300);
    TFormMain window;
    EXPECT_GE(window.x(), 0);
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
        bool rejected = !c.rejected;
        EXPECT_EQ(ProfileFromArguments({ u"tessora"_s, c.argument }, &rejected), c.rejected ? QString() : c.argument);
        EXPECT_EQ(rejected, c.rejected) << c.argument.toStdString();
    }
    bool rejected = true;
    EXPECT_EQ(ProfileFromArguments({ u"tessora"_s }, &rejected), QString());
    EXPECT_FALSE(rejected);
}

TEST_F(ProgramStartTest, ARefusedProfileStartsForTheDefaultTechnicianOnlyWhenTheUserAgrees)
{
    QString profile = u"?"_s;
    EXPECT_TRUE(ChooseProfile({ u"tessora"_s, u"Jiří Dvořák"_s }, &profile));
    EXPECT_EQ(profile, u"Jiří Dvořák"_s);

    dialogs().expectMessage(u"Název profilu technika \"../jiný\" nelze použít."_s, mrNo);
    EXPECT_FALSE(ChooseProfile({ u"tessora"_s, u"../jiný"_s }, &profile));
    dialogs().expectMessage(u"Spustit program bez profilu, pro výchozího technika?"_s, mrYes);
    EXPECT_TRUE(ChooseProfile({ u"tessora"_s, u"../jiný"_s }, &profile));
    EXPECT_EQ(profile, QString());
    ASSERT_EQ(dialogs().shownMessages().size(), 2);
    EXPECT_EQ(dialogs().shownMessages().back().kind, mkWarning);
    EXPECT_EQ(dialogs().shownMessages().back().buttons, mbYes | mbNo);
}

TEST_F(ProgramStartTest, ThePortableDataFolderIsUsedWhereThereIsOneElseTheUsersDataLocation)
{
    // The test's program folder has its own Data folder.
    EXPECT_EQ(DataFolderFor(programDir()), dataDir() + u'/');
    EXPECT_EQ(DataFolderFor(programDir() + u'/'), dataDir() + u'/');
    const QString bare = programDir() + u"/bin"_s;
    ASSERT_TRUE(QDir().mkpath(bare));
    writeFile(bare + u"/Data"_s, "not a folder");
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_FALSE(userData.isEmpty());
    EXPECT_EQ(DataFolderFor(bare), userData + u"/Data/"_s);
    EXPECT_FALSE(DataFolderFor(bare).startsWith(bare));

    InitFolders(bare, {}, DataFolderFor(bare));
    EXPECT_EQ(Globals.ProgramDir, bare + u'/');
    EXPECT_EQ(Globals.DataDir, userData + u"/Data/"_s);
    EXPECT_EQ(Globals.Job.CurrentTypeDir, userData + u"/Data/Err/"_s);
}

TEST_F(ProgramStartTest, QtsOwnDialogsAndMenusSpeakCzech)
{
    QTranslator *translator = InstallQtTranslation();
    ASSERT_NE(translator, nullptr) << "Qt's Czech translation (qt6-translations-l10n) is not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    const QString save = buttons.button(QDialogButtonBox::Save)->text();
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction *action : menu->actions())
        items << action->text().section(u'\t', 0, 0);
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_EQ(cancel, u"Zrušit"_s);
    EXPECT_EQ(save, u"Uložit"_s);
    EXPECT_TRUE(items.contains(u"&Zpět"_s)) << items.join(u", "_s).toStdString();
    EXPECT_TRUE(items.contains(u"&Vložit"_s)) << items.join(u", "_s).toStdString();
    EXPECT_TRUE(items.contains(u"Vybrat vše"_s)) << items.join(u", "_s).toStdString();
}
