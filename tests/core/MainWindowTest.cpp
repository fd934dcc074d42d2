/*
 * Exercises the main window's customer and job lists: selecting, filtering, sorting, adding,
 * deleting, saving, and the behaviour with damaged tables or failing writes. A test writes its
 * tables into the data folder first, because TFormMain loads them when it is built, then acts
 * through widgets or data sets and compares the rows, Globals.Job and the files. Dialogs are
 * answered by a script that must be filled before the action that opens them. Destroying the
 * window saves the lists and may ask questions too, so several tests put it in a block and look at
 * the files afterwards.
 */
#include "core/AppGlobals.h"
#include "core/FormFindOdb.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/NewJob.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"
#include "platform/SafeFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"
#include "support/WriteFaultCases.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, before dataDir() is used for the introduction window's
        // setting.
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
    }

    // Gives the names in the order and under the filter now in force. Reading by position leaves
    // the selected job alone, which tests that check the selection afterwards count on.
    QStringList shownJobs(TFormMain &window)
    {
        QStringList names;
        for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
            names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
        return names;
    }

    // Customers are numbered from 1 in the order their names were given to WriteJobTables. Moving
    // this cursor also makes the job list change. A failed ASSERT leaves just this helper, not the
    // calling test.
    void selectCustomer(TFormMain &window, int number)
    {
        ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, number));
    }

    // Answers the one-line input dialog with a text and OK.
    void answerInput(const QString &text)
    {
        // The lambda runs later, inside the click that opens the dialog, when this function has
        // already returned, so it holds its own copy of the text.
        dialogs().expectModal(u"FormInput"_s, [text](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            input.eMain->setText(text);
            input.nxbOK->click();
            return DialogScript::UseDialogResult;
        });
    }

    // The fields are customer, name, type, year, state (A active, N archived) and series. Job
    // numbers follow the row order from 1, so "Dílna nářadí" is job 4. The last row's series value
    // 1 ties it to job 1, and the two form one series. Tests rely on these positions, so new rows
    // belong at the end.
    const std::vector<JobRow> standardJobs = {
        {1, u"Škola E 2023"_s, 1, 2023, u"A"_s},   {1, u"Škola H 2024"_s, 2, 2024, u"A"_s},
        {1, u"Škola archiv"_s, 1, 2022, u"N"_s},   {2, u"Dílna nářadí"_s, 5, 2024, u"A"_s},
        {1, u"Škola E 2024"_s, 1, 2024, u"A"_s, 1},
    };
};

} // namespace

TEST_F(MainWindowTest, JobListShowsTheSelectedCustomersActiveJobs)
{
    WriteJobTables(dataDir(), {u"Škola"_s, u"Dílna"_s}, standardJobs);
    TFormMain window;
    selectCustomer(window, 1);
    // "Škola archiv" is missing because a new window starts with the state filter on active jobs.
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola E 2024"_s}));
    selectCustomer(window, 2);
    EXPECT_EQ(shownJobs(window), QStringList{u"Dílna nářadí"_s});
    // The test does not set the context itself: the window does so when the list lands on the
    // customer's job. Number 000004 comes from the fourth row of the table.
    EXPECT_EQ(Globals.Job.CurrentJobType, u"n"_s);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000004"_s);
    EXPECT_EQ(window.windowTitle(), u"xw Tessora - Nářadí: Dílna nářadí [000004]"_s);
    EXPECT_EQ(window.pAkcePozPoc->text(), u"1/1"_s);
}

TEST_F(MainWindowTest, FiltersByTypeYearStateAndSeries)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    TFormMain window;
    struct Case
    {
        int type, year, state, series;
        QStringList expected;
    };
    // Index 0 in a box means no filter. In the state box 1 is active and 2 archived. The year box
    // holds 2000 at index 1, so 2024 is at 2024 - 1999 = 25 and 2022 at 23.
    const std::vector<Case> cases = {
        {1, 0, 1, 0, {u"Škola E 2023"_s, u"Škola E 2024"_s}},
        {0, 0, 0, 0, {u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola archiv"_s, u"Škola E 2024"_s}},
        {0, 0, 2, 0, {u"Škola archiv"_s}},
        {0, 2024 - 1999, 1, 0, {u"Škola H 2024"_s, u"Škola E 2024"_s}},
        {1, 2022 - 1999, 0, 0, {u"Škola archiv"_s}},
    };
    for (const Case &c : cases) {
        // The three boxes are set for every case, so no filter from the previous case stays
        // behind.
        window.nxcbTyp->setCurrentIndex(c.type);
        window.nxcbRok->setCurrentIndex(c.year);
        window.nxcbStav->setCurrentIndex(c.state);
        EXPECT_EQ(shownJobs(window), c.expected) << c.type << " " << c.year << " " << c.state;
    }

    // "jen navazující": only the selected job's series, whatever the year and state.
    window.ResetJobFilters(0);
    // The series is taken from the selected job, so the job has to be selected before the box is
    // switched.
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola E 2024"_s));
    window.nxcbSerie->setCurrentIndex(1);
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola E 2024"_s}));
    // The window is not shown in this test, so isVisible() would be false for all its children.
    // isVisibleTo() tells whether the box would appear if the window did.
    EXPECT_FALSE(window.nxcbRok->isVisibleTo(&window));
    window.nxcbSerie->setCurrentIndex(0);
    EXPECT_TRUE(window.nxcbRok->isVisibleTo(&window));
}

TEST_F(MainWindowTest, ResetKeepsATypeFilterOnlyWhenOneWasChosen)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    TFormMain window;
    // The type box stands on 0 here, so the passed type 2 is ignored. After index 1 is chosen
    // below, the same call moves the box to 2.
    window.ResetJobFilters(2);
    EXPECT_EQ(window.nxcbTyp->currentIndex(), 0);
    window.nxcbTyp->setCurrentIndex(1);
    window.ResetJobFilters(2);
    EXPECT_EQ(window.nxcbTyp->currentIndex(), 2);
    EXPECT_EQ(window.nxcbStav->currentIndex(), 1);
}

TEST_F(MainWindowTest, WithoutCustomersTheJobListIsEmptyAndNoJobIsCurrent)
{
    // The one job belongs to customer 7, who is not in the table, so the job table has a row but
    // there is no customer to show it under.
    WriteJobTables(dataDir(), {}, {{7, u"sirotek"_s, 1, 2024, u"A"_s}});
    TFormMain window;
    EXPECT_TRUE(window.cdsAkce->IsEmpty());
    EXPECT_EQ(Globals.Job.CurrentJobType, u"X"_s);
    EXPECT_EQ(window.windowTitle(), u"xw Tessora"_s);
    EXPECT_FALSE(window.nxbAkceOpen->isEnabled());
    EXPECT_FALSE(window.nxbOdberDel->isEnabled());
}

TEST_F(MainWindowTest, ArchivingUnderTheActiveFilterHidesTheJobAndLowersTheCount)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    TFormMain window;
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    // Of the two state buttons, the one that fits the selected job's state is offered: an active
    // job can be archived but not made active.
    EXPECT_TRUE(window.nxbAkceSetStavN->isVisibleTo(&window));
    EXPECT_FALSE(window.nxbAkceSetStavA->isVisibleTo(&window));
    // The click changes the state to archived, so the row drops out of the active filter at once
    // and the customer's count goes from 3 to 2.
    window.nxbAkceSetStavN->click();
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola E 2024"_s}));
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 2);

    // The job can now be found just under the archived filter. Making it active again raises the
    // count back to 3.
    window.nxcbStav->setCurrentIndex(2);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    window.nxbAkceSetStavA->click();
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 3);
}

TEST_F(MainWindowTest, DeletingAJobRemovesItsFilesFromItsOwnTypeFolder)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    // Job 2 has files in two chapter folders of its type. The third file has the same folder and
    // pattern but the number of job 1, so it shows that deletion goes by job number.
    writeFile(dataPath(u"Hromosv/0-Titul/0-000002.xwi"_s), "[Zprava]\r\n");
    writeFile(dataPath(u"Hromosv/3-Mer1/3-000002.xw1"_s), "x");
    writeFile(dataPath(u"Hromosv/3-Mer1/3-000001.xw1"_s), "other job");
    TFormMain window;
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    // Another part of the program may have set the context to another job meanwhile.
    Globals.Job.CurrentJobType = u"E"_s;
    Globals.Job.CurrentTypeDir = Globals.DataDir + u"Elektro/"_s;

    dialogs().expectMessage(u"Skutečně si přejete vymazat označenou akci?"_s, mrNo);
    // Answering No must leave the list as it was: the three active jobs of the customer.
    window.nxbAkceDel->click();
    EXPECT_EQ(window.cdsAkce->RecordCount(), 3);

    // Selected again, so that the second attempt does not depend on where the first one left the
    // cursor.
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    dialogs().expectMessage(u"Skutečně si přejete vymazat označenou akci?"_s, mrYes);
    window.nxbAkceDel->click();
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola E 2024"_s}));
    // The files are gone from Hromosv although the context pointed to Elektro, so the folder must
    // come from the type in the job's own row.
    EXPECT_FALSE(QFile::exists(dataPath(u"Hromosv/0-Titul/0-000002.xwi"_s)));
    EXPECT_FALSE(QFile::exists(dataPath(u"Hromosv/3-Mer1/3-000002.xw1"_s)));
    EXPECT_TRUE(QFile::exists(dataPath(u"Hromosv/3-Mer1/3-000001.xw1"_s)));
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 2);
}

TEST_F(MainWindowTest, NewCustomerAsksAboutADuplicateNameInAnyLetterCase)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, {});
    TFormMain window;
    // Two dialogs follow from one click, the name and then the duplicate question. The comparison
    // must ignore case beyond ASCII as well, because Š is part of the name.
    answerInput(u"ŠKOLA"_s);
    dialogs().expectMessage(u"Odběratel \"ŠKOLA\" už existuje."_s, mrNo);
    window.nxbOdberNew->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 1);

    answerInput(u"Nová firma"_s);
    // An unused name leads straight to the customer editor, which is closed with OK and nothing
    // changed. The name, the zero count and the sort key checked below are therefore set before or
    // around the editor, not by it.
    dialogs().expectModal(u"FormEodb"_s, [](QDialog &) { return int(mrOk); });
    window.nxbOdberNew->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 2);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Nová firma"_s);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 0);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Sort"_s).asString().size(), 15);
    // Saved at once, not only at exit.
    ClientDataSet saved;
    DefineCustomerFields(saved);
    saved.LoadFromFile(dataPath(u"odberatl.xw"_s));
    EXPECT_EQ(saved.RecordCount(), 2);
}

TEST_F(MainWindowTest, AFailedSaveOfTheListsKeepsTheirFilesAndNamesEach)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    const QStringList files = { u"odberatl.xw"_s, u"akce.xw"_s, u"tessora.ini"_s };
    for (const WriteFaultCase &fault : WriteFaultCases()) {
        SCOPED_TRACE(fault.name);
        // The window is new for each fault, but the data folder carries over, so the customer's
        // name includes the fault's name to be unique and to be found again at the end.
        TFormMain window;
        // The new customer is saved at once, and again when its editor closes: the second save
        // fails.
        std::map<QString, QByteArray> stored;
        const QString customer = u"Firma "_s + QString::fromUtf8(fault.name);
        answerInput(customer);
        // The editor's answer runs between the two saves. It copies the files as the first save
        // left them and then arms the fault, so the comparison below is with the last good state.
        // Capturing by reference is fine, as the lambda runs inside the click below, while these
        // locals are alive.
        dialogs().expectModal(u"FormEodb"_s, [&](QDialog &) {
            for (const QString &file : files)
                stored[file] = readFile(dataPath(file));
            fault.arm();
            return int(mrOk);
        });
        // The settings have nothing new to write.
        for (const QString &file : { u"odberatl.xw"_s, u"akce.xw"_s })
            dialogs().expectMessage(QDir::toNativeSeparators(dataPath(file)), mrOk);
        window.nxbOdberNew->click();
        // The fault must be lifted before the next save, which is expected to succeed, and before
        // the window is destroyed, which saves again.
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        for (const QString &file : files)
            EXPECT_EQ(readFile(dataPath(file)), stored[file]) << file.toStdString();
        // A failed write must not leave its temporary file next to the table.
        EXPECT_EQ(QDir(dataDir()).entryList({ u"*.tmp-*"_s }, QDir::Files), QStringList());
        // Nothing typed is lost: the next save writes the new customer.
        EXPECT_TRUE(window.SaveJobLists());
        ClientDataSet saved;
        DefineCustomerFields(saved);
        ASSERT_TRUE(saved.LoadFromFile(dataPath(u"odberatl.xw"_s)).ok());
        EXPECT_TRUE(saved.Locate(u"Firma"_s, customer));
    }
}

TEST_F(MainWindowTest, ExitOnAFullDiskNamesTheUnsavedTablesAndKeepsTheRowsWhenTriedAgain)
{
    // The user frees space at the second question (the first Yes meets the same fault again),
    // or ends without saving.
    for (const bool tryAgain : { true, false }) {
        for (const WriteFaultCase &fault : WriteFaultCases()) {
            SCOPED_TRACE(std::string(fault.name) + (tryAgain ? ", tried again" : ", ended"));
            // The tables are written anew in each round, because a round that was tried again has
            // changed them.
            WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
            // With the settings file gone there is something to write for it at exit, so it meets
            // the fault as well.
            QFile::remove(dataPath(u"tessora.ini"_s));
            const QByteArray stored = readFile(dataPath(u"odberatl.xw"_s));
            const QString customer = u"Firma "_s + QString::fromUtf8(fault.name);
            {
                // The end of this block destroys the window. That is when the save fails and the
                // questions come, so the answers have to be scripted before it.
                TFormMain window;
                // The row is added through the data set and not by the button, which would save at
                // once. It exists just in memory when the fault is armed.
                window.cdsOdber->Append();
                window.cdsOdber->FieldByName(u"Firma"_s).setAsString(customer);
                window.cdsOdber->Post();
                fault.arm();
                // The settings file fails too: it is said once, as at every save.
                dialogs().expectMessage(QDir::toNativeSeparators(dataPath(u"tessora.ini"_s)), mrOk);
                dialogs().expectMessage(u"Zkusit uložit znovu?"_s, tryAgain ? mrYes : mrNo);
                if (tryAgain)
                    dialogs().expectMessage(u"Zkusit uložit znovu?"_s, [] {
                        // The fault is lifted while the second question is open, so the save that
                        // follows this Yes goes through. The first Yes still met the fault.
                        WriteFaults::clear();
                        return int(mrYes);
                    });
            }
            // In the round that ended without saving the fault is still armed, and the checks
            // below need working files.
            WriteFaults::clear();
            dialogs().verifyAllConsumed();
            // Index 1 is the question, as the message about the settings file came first. It must
            // name both tables in one text and leave out the settings file.
            const QString question = dialogs().shownMessages().value(1).text;
            for (const QString &file : { u"odberatl.xw"_s, u"akce.xw"_s })
                EXPECT_TRUE(question.contains(QDir::toNativeSeparators(dataPath(file)))) << question.toStdString();
            EXPECT_TRUE(question.contains(u"tabulka odběratelů"_s) && question.contains(u"tabulka akcí"_s));
            EXPECT_FALSE(question.contains(u"tessora.ini"_s));
            EXPECT_EQ(QDir(dataDir()).entryList({ u"*.tmp-*"_s }, QDir::Files), QStringList());
            ClientDataSet saved;
            DefineCustomerFields(saved);
            ASSERT_TRUE(saved.LoadFromFile(dataPath(u"odberatl.xw"_s)).ok());
            // The customer is in the file exactly when saving was tried again. After No the file
            // must also be the same byte for byte.
            EXPECT_EQ(saved.Locate(u"Firma"_s, customer), tryAgain);
            if (!tryAgain) {
                EXPECT_EQ(readFile(dataPath(u"odberatl.xw"_s)), stored);
            }
            // A fresh script empties the list of shown messages, so index 1 is the first question
            // in the next round too.
            dialogs() = DialogScript();
        }
    }
}

TEST_F(MainWindowTest, DeletingACustomerWithHiddenJobsAsksTwiceAndDeletesThemAll)
{
    WriteJobTables(dataDir(), {u"Škola"_s, u"Dílna"_s}, standardJobs);
    // This is job 3, the archived one, which the start filter hides. Its file shows that hidden
    // jobs are deleted with their files too.
    writeFile(dataPath(u"Elektro/0-Titul/0-000003.xwi"_s), "archived job");
    TFormMain window;
    selectCustomer(window, 1);
    dialogs().expectMessage(u"Skutečně si přejete vymazat označeného odběratele"_s, mrYes);
    // The second question is about jobs the filter hides. No at this point must cancel the whole
    // deletion, not just spare the hidden jobs.
    dialogs().expectMessage(u"nebyly kvůli)"_s, mrNo);
    window.nxbOdberDel->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 2);
    EXPECT_EQ(shownJobs(window).size(), 3);

    dialogs().expectMessage(u"Skutečně si přejete vymazat označeného odběratele"_s, mrYes);
    dialogs().expectMessage(u"nebyly kvůli)"_s, mrYes);
    window.nxbOdberDel->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 1);
    EXPECT_FALSE(QFile::exists(dataPath(u"Elektro/0-Titul/0-000003.xwi"_s)));
    // Without the filter the count covers the whole table. All four jobs of the first customer are
    // gone, the archived one included, and the one of the second customer is left.
    window.cdsAkce->setFiltered(false);
    EXPECT_EQ(window.cdsAkce->RecordCount(), 1);
}

TEST_F(MainWindowTest, HeaderClicksSortAndTheCornerRestoresTheOrder)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, {{1, u"b"_s, 1, 2024, u"A"_s}, {1, u"c"_s, 1, 2024, u"A"_s}, {1, u"a"_s, 1, 2024, u"A"_s}});
    TFormMain window;
    const int name = window.nxdbgAkce->columnIndex(u"NazevAkce"_s);
    // The signal is emitted directly, so the window need not be shown. Sorting runs through
    // TimerSort, so the order can be checked once the timer has stopped.
    emit window.nxdbgAkce->headerClicked(name);
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // A second click on the same column reverses the order.
    emit window.nxdbgAkce->headerClicked(name);
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    // The copy column is never sorted.
    emit window.nxdbgAkce->headerClicked(window.nxdbgAkce->columnIndex(u"TlacitkoCopy"_s));
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"c"_s, u"b"_s, u"a"_s}));

    // Starts the sort timer by hand with this tag in place of a header click. The rows return to
    // the order they were written in: b, c, a.
    window.TimerSortTag = 299;
    window.TimerSort->start();
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
}

TEST_F(MainWindowTest, TheCountColumnsSortMostJobsFirst)
{
    WriteJobTables(dataDir(), {u"jedna"_s, u"tři"_s, u"dvě"_s},
              {{1, u"x"_s, 1, 2024, u"A"_s}, {2, u"x"_s, 1, 2024, u"A"_s}, {2, u"x"_s, 1, 2024, u"A"_s},
               {2, u"x"_s, 1, 2024, u"A"_s}, {3, u"x"_s, 1, 2024, u"A"_s}, {3, u"x"_s, 1, 2024, u"A"_s}});
    TFormMain window;
    // The customers have 1, 3 and 2 jobs. A first click on this column must give 3, 2, 1, the
    // reverse of the name column, whose first click sorts upwards.
    emit window.nxdbgOdber->headerClicked(window.nxdbgOdber->columnIndex(u"PocetAkciCislo"_s));
    QTRY_VERIFY(!window.TimerSort->isActive());
    QStringList names;
    for (int i = 0; i < window.cdsOdber->visibleCount(); ++i)
        names << window.cdsOdber->visibleRow(i).text(u"Firma"_s);
    EXPECT_EQ(names, (QStringList{u"tři"_s, u"dvě"_s, u"jedna"_s}));
    // The bar column is scaled to the largest count among the customers, here 3.
    EXPECT_DOUBLE_EQ(window.nxdbgOdber->column(window.nxdbgOdber->columnIndex(u"PocetAkciBar"_s)).progressMax, 3);
}

TEST_F(MainWindowTest, ARightPressOnTechnikSwitchesTheWebExportButton)
{
    WriteJobTables(dataDir(), {}, {});
    TFormMain window;
    EXPECT_FALSE(window.nxbExpWeb->isVisibleTo(&window));
    // The press alone toggles the button, with no release or click needed.
    QTest::mousePress(window.nxbTechnik, Qt::RightButton);
    EXPECT_TRUE(window.nxbExpWeb->isVisibleTo(&window));
    // The setting is already in the file while the window is open, so it does not wait for the
    // save at exit.
    EXPECT_TRUE(IniFile(dataPath(u"tessora.ini"_s)).ReadBool(u"MAIN"_s, u"ExpNaWeb"_s, false));
    QTest::mousePress(window.nxbTechnik, Qt::RightButton);
    EXPECT_FALSE(window.nxbExpWeb->isVisibleTo(&window));
}

TEST_F(MainWindowTest, SelectingAJobOfAnotherCustomerMovesTheCustomerList)
{
    WriteJobTables(dataDir(), {u"Škola"_s, u"Dílna"_s}, standardJobs);
    TFormMain window;
    selectCustomer(window, 1);
    // As the job search does: all jobs visible for a moment.
    window.cdsAkce->setFiltered(false);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Dílna nářadí"_s));
    // The link works in this direction too: the job row moved, and the customer cursor followed it
    // from customer 1 to customer 2.
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Dílna"_s);
}

TEST_F(MainWindowTest, CancellingTheCustomerSearchSelectsTheCustomerAndJobOfBefore)
{
    // The customers are Dílna 1, Škola 2 and Dílna Sever 3. The text "na" typed below fits the
    // first and third but not the selected second, so the search has to leave the selected
    // customer.
    WriteJobTables(dataDir(), { u"Dílna"_s, u"Škola"_s, u"Dílna Sever"_s },
        { { 2, u"Škola E 2023"_s, 1, 2023 }, { 2, u"Škola H 2024"_s, 2, 2024 }, { 1, u"Dílna nářadí"_s, 5, 2024 },
            { 3, u"Sever E"_s, 1, 2024 } });
    TFormMain window;
    window.show();
    selectCustomer(window, 2);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola E 2023"_s));

    // The typed text hides the selected customer; the search list moves on to another one.
    dialogs().expectModal(u"FormFindOdb"_s, [](QDialog &dialog) {
        auto &search = static_cast<TFormFindOdb &>(dialog);
        QTest::keyClicks(search.eHledat, u"na"_s);
        QTest::keyClick(search.eHledat, Qt::Key_Down);
        search.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(window.iLupaOdber, Qt::LeftButton);

    EXPECT_TRUE(window.isVisible());
    // Cancelling must also take the search filter off the shared customer table, or the main list
    // would stay shortened to the matches.
    EXPECT_FALSE(window.cdsOdber->filtered());
    EXPECT_EQ(window.cdsOdber->RecordCount(), 3);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Škola"_s);
    EXPECT_EQ(shownJobs(window), (QStringList { u"Škola E 2023"_s, u"Škola H 2024"_s }));
    // The job selected before the search must be back as well, with the global context on it, not
    // just the customer.
    EXPECT_EQ(window.cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Škola E 2023"_s);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);

    // "Nastavit" takes the customer chosen in the search, and the job list follows it.
    dialogs().expectModal(u"FormFindOdb"_s, [](QDialog &dialog) {
        auto &search = static_cast<TFormFindOdb &>(dialog);
        QTest::keyClicks(search.eHledat, u"sever"_s);
        search.nxbNastavit->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(window.iLupaOdber, Qt::LeftButton);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Dílna Sever"_s);
    EXPECT_EQ(shownJobs(window), QStringList { u"Sever E"_s });
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000004"_s);
}

TEST_F(MainWindowTest, TheCornerOfEitherGridRestoresTheDefaultOrderEveryTime)
{
    WriteJobTables(dataDir(), { u"Cyril"_s, u"Adam"_s, u"Bedřich"_s },
        { { 1, u"b"_s, 1, 2024 }, { 1, u"c"_s, 1, 2024 }, { 1, u"a"_s, 1, 2024 } });
    TFormMain window;
    window.show();
    // Real mouse clicks need the header laid out at its final place and size, so the window has to
    // be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    selectCustomer(window, 1);
    const auto customers = [&] {
        QStringList names;
        for (int i = 0; i < window.cdsOdber->visibleCount(); ++i)
            names << window.cdsOdber->visibleRow(i).text(u"Firma"_s);
        return names;
    };
    const auto clickHeader = [&window](DataGrid *grid, const QPoint &at) {
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
        // A short turn of the event loop comes first, so that a timer started slightly after the
        // click is not taken for one that has already finished.
        QTest::qWait(5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.TimerSort->isActive(); }, 2000));
    };
    // The point is the middle of the column in viewport coordinates. Near the edge of a section a
    // click could grab the resize handle and not sort.
    const auto sectionCentre = [](DataGrid *grid, int column) {
        QHeaderView *header = grid->horizontalHeader();
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    };
    // The corner is the left end of the header, 5 pixels in and at half height. It is computed
    // from the customer grid and used for both grids.
    const QPoint corner(5, window.nxdbgOdber->horizontalHeader()->height() / 2);

    // Customers: sorted by name, then the corner gives the order they were added in, twice.
    clickHeader(window.nxdbgOdber, sectionCentre(window.nxdbgOdber, window.nxdbgOdber->columnIndex(u"Firma"_s)));
    EXPECT_EQ(customers(), (QStringList { u"Adam"_s, u"Bedřich"_s, u"Cyril"_s }));
    // One click is not enough to test: if the corner reversed the order like a column does, that
    // would show on the second click.
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        clickHeader(window.nxdbgOdber, corner);
        EXPECT_EQ(customers(), (QStringList { u"Cyril"_s, u"Adam"_s, u"Bedřich"_s }));
        // After the corner no column may keep a sort mark, since the order no longer comes from a
        // column.
        for (int c = 0; c < window.nxdbgOdber->columnCount(); ++c)
            EXPECT_EQ(window.nxdbgOdber->column(c).sort, DataGridColumn::Sort::None) << c;
    }

    // Jobs: the corner gives the Sort order every time, never its reverse.
    clickHeader(window.nxdbgAkce, sectionCentre(window.nxdbgAkce, window.nxdbgAkce->columnIndex(u"NazevAkce"_s)));
    EXPECT_EQ(shownJobs(window), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        clickHeader(window.nxdbgAkce, corner);
        EXPECT_EQ(shownJobs(window), (QStringList { u"b"_s, u"c"_s, u"a"_s }));
    }

    // The copy column sorts nothing and keeps the mark where it was.
    const int name = window.nxdbgAkce->columnIndex(u"NazevAkce"_s);
    // Sorts by name again, so that the copy column has both an order and a mark to leave
    // untouched.
    clickHeader(window.nxdbgAkce, sectionCentre(window.nxdbgAkce, name));
    const int copy = window.nxdbgAkce->columnIndex(u"TlacitkoCopy"_s);
    clickHeader(window.nxdbgAkce, sectionCentre(window.nxdbgAkce, copy));
    EXPECT_EQ(shownJobs(window), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(window.nxdbgAkce->column(copy).sort, DataGridColumn::Sort::None);
    EXPECT_EQ(window.nxdbgAkce->column(name).sort, DataGridColumn::Sort::Ascending);
    EXPECT_EQ(window.nxdbgAkce->horizontalHeader()->sortIndicatorSection(), name);
}

TEST_F(MainWindowTest, FilterBoxesOnTheirFirstItemShowWhatTheyFilterInBlue)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    TFormMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The pixels of the box's text in blue: the placeholder drawn in the box, not a tooltip.
    const auto bluePixels = [&](QWidget *box) {
        // Draws the box into an image, so the check is on what the user sees and not on a property
        // of the widget.
        const QImage image = box->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds 1 for a clearly blue pixel. Pure blue (0, 0, 255) counts, while black and
                // grey do not, because their three channels are equal. The margins of 60 and 40
                // leave out pixels with a faint tint.
                count += c.blue() > c.red() + 60 && c.blue() > c.green() + 40;
            }
        return count;
    };
    struct Case
    {
        QComboBox *box;
        QString placeholder;
    };
    const std::vector<Case> cases = { { window.nxcbTyp, u"typ tessora"_s }, { window.nxcbRok, u"rok"_s },
        { window.nxcbStav, u"stav"_s }, { window.nxcbSerie, u"zobrazení série"_s } };
    // The state box starts on index 1, unlike the other three, so it is moved to its first item
    // before the loop.
    window.nxcbStav->setCurrentIndex(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.placeholder.toStdString());
        ASSERT_EQ(c.box->currentIndex(), 0);
        EXPECT_EQ(static_cast<FilterComboBox *>(c.box)->shownText(), c.placeholder);
        // The limit is low and not an exact number, because the count of blue pixels depends on
        // the font and its smoothing.
        EXPECT_GT(bluePixels(c.box), 10);
    }
    window.nxcbTyp->setCurrentIndex(1);
    EXPECT_EQ(static_cast<FilterComboBox *>(window.nxcbTyp)->shownText(), u"elektro"_s);
    // At start the state box stands on "aktivní", shown as it is.
    window.ResetJobFilters(0);
    EXPECT_EQ(static_cast<FilterComboBox *>(window.nxcbStav)->shownText(), u"aktivní"_s);
    EXPECT_EQ(static_cast<FilterComboBox *>(window.nxcbTyp)->shownText(), u"typ tessora"_s);
}

TEST_F(MainWindowTest, TheMagnifiersArePictures)
{
    WriteJobTables(dataDir(), {}, {});
    TFormMain window;
    for (QLabel *magnifier : { window.iLupaOdber, window.iLupaAkce }) {
        SCOPED_TRACE(magnifier->objectName().toStdString());
        EXPECT_TRUE(magnifier->text().isEmpty());
        EXPECT_FALSE(magnifier->pixmap().isNull());
        // The picture must be at least as high as a line of text in the label's font, so it does
        // not look too small beside text.
        EXPECT_GE(magnifier->pixmap().height(), magnifier->fontMetrics().height());
    }
}

TEST_F(MainWindowTest, EveryTextIsReadableWholeAtTheDefaultSize)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    TFormMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Normally one of the two state buttons is hidden. With both shown, the texts are checked in
    // the tightest layout.
    window.nxbAkceSetStavA->setVisible(true);
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(ClippedTexts(window), QStringList());
}

TEST_F(MainWindowTest, TheLastEditedJobIsSelectedWhenTheCustomerChanges)
{
    // The last field ranks the jobs by their last edit. Two jobs of customer 2 share the highest
    // value, 42000, and the one added later must win. The order of the rows differs from the order
    // of these values on purpose, so picking the first or last row would fail.
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s },
        { { 1, u"jiná"_s }, { 2, u"starší"_s, 1, 2024, u"A"_s, 0, 1, 41000 },
            { 2, u"nejnovější"_s, 1, 2024, u"A"_s, 0, 1, 42000 },
            { 2, u"stejně nová, přidaná později"_s, 1, 2024, u"A"_s, 0, 1, 42000 },
            { 2, u"dřívější"_s, 1, 2024, u"A"_s, 0, 1, 40500 } });
    TFormMain window;
    // Customer 1 is selected first, so that going to customer 2 is a real change, which is what
    // selects the last edited job.
    selectCustomer(window, 1);
    selectCustomer(window, 2);
    EXPECT_EQ(window.cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"stejně nová, přidaná později"_s);
    // The list keeps its own order meanwhile.
    EXPECT_EQ(shownJobs(window).front(), u"starší"_s);
}

// ---- Tables that could not be read, numbers used elsewhere ----------------------------------

TEST_F(MainWindowTest, AnUnreadableCustomerTableLocksTheCustomersAndTheJobs)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s }, standardJobs);
    writeFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s), "job 1");
    const QByteArray garbage = "the only copy of the customers, damaged";
    writeFile(dataPath(u"odberatl.xw"_s), garbage);

    // The message comes while the window is being built, so it is scripted before the constructor
    // runs.
    dialogs().expectMessage(u"nelze přidávat ani mazat odběratele"_s, mrOk);
    {
        TFormMain window;
        EXPECT_TRUE(window.customersUnreadable());
        // The buttons are disabled, and a click() on a disabled button does nothing. The handler
        // is therefore called directly below, to show that it refuses on its own.
        EXPECT_FALSE(window.nxbOdberNew->isEnabled());
        EXPECT_FALSE(window.nxbAkceNewVychozi->isEnabled());
        // A new customer would get number 1 and with it the jobs of the customer 1 on the disk.
        window.nxbOdberNewClick();
        EXPECT_TRUE(window.cdsOdber->IsEmpty());
        EXPECT_FALSE(AppendJob(window, 1, 2));
        // With no customers the filter hides all jobs. It is taken off so that delete and copy are
        // tried with a real job selected and still refuse.
        window.cdsAkce->setFiltered(false);
        ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 1));
        window.DeleteSelectedJob(false);
        EXPECT_FALSE(CopyJob(window, true, true, false));
        EXPECT_EQ(window.cdsAkce->RecordCount(), int(standardJobs.size()));
        // The refusal to save is reported when the block ends, so this must be scripted as the
        // last thing in it.
        dialogs().expectMessage(u"Tabulka odběratelů nebyla uložena"_s, mrOk);
    }
    // The damaged file must stay byte for byte, because overwriting it with the empty table in
    // memory would destroy what could still be recovered.
    EXPECT_EQ(readFile(dataPath(u"odberatl.xw"_s)), garbage);
    EXPECT_TRUE(QFile::exists(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s)));
    ClientDataSet saved;
    DefineJobFields(saved);
    // The job table was readable, and it must still hold all its rows after the exit.
    ASSERT_TRUE(saved.LoadFromFile(dataPath(u"akce.xw"_s)).ok());
    EXPECT_EQ(saved.RecordCount(), int(standardJobs.size()));
}

TEST_F(MainWindowTest, AnUnreadableJobTableLocksTheJobsAndTheCustomerDelete)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    writeFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s), "job 1");
    const QByteArray garbage = "the only copy of the jobs, damaged";
    writeFile(dataPath(u"akce.xw"_s), garbage);

    dialogs().expectMessage(u"nelze zakládat, kopírovat, mazat ani přesouvat akce"_s, mrOk);
    {
        TFormMain window;
        EXPECT_FALSE(window.nxbAkceNewVychozi->isEnabled());
        // Deleting a customer is locked too, since the jobs that would have to go with it are not
        // known. Adding a customer touches no jobs and stays allowed.
        EXPECT_FALSE(window.nxbOdberDel->isEnabled());
        EXPECT_TRUE(window.nxbOdberNew->isEnabled());
        // A new job would get number 1 and open the files of the job 1 on the disk.
        EXPECT_FALSE(AppendJob(window, 1, 2));
        // Calls the handler directly, past the disabled button. No question is scripted, as it
        // must return before asking.
        window.nxbOdberDelClick();
        EXPECT_EQ(window.cdsOdber->RecordCount(), 1);
        EXPECT_TRUE(window.cdsAkce->IsEmpty());
        dialogs().expectMessage(u"Tabulka akcí nebyla uložena"_s, mrOk);
    }
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), garbage);
    EXPECT_EQ(readFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s)), "job 1");
}

TEST_F(MainWindowTest, ANewJobTakesANumberAboveEveryJobWhoseFilesAreOnTheDisk)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, {});
    // The job table is empty, but files with the numbers 1, 5 and 7 lie in different type folders,
    // 7 as the name of a folder. The highest of them counts whatever the new job's type is, so the
    // first new job gets 8. The library file has no number in its name and must be passed over.
    writeFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s), "job 1");
    writeFile(dataPath(u"Hromosv/3-Mer1/3-000005.xw1"_s), "job 5");
    writeFile(dataPath(u"Elektro/P-Priloh/P-000007/foto.jpg"_s), "job 7");
    writeFile(dataPath(u"Elektro/4-Mist1/4-!tablk.xw1"_s), "the library, no job");
    TFormMain window;
    ASSERT_TRUE(AppendJob(window, 1, 2));
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 8);
    // The second job has another type but still continues from 8 to 9, as numbers are shared by
    // all types.
    ASSERT_TRUE(AppendJob(window, 2, 2));
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 9);
    EXPECT_EQ(readFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s)), "job 1");
}

TEST_F(MainWindowTest, StoredJobCountsAreMendedFromTheJobTable)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s, u"Prázdná"_s }, standardJobs);
    // A save cut between the customers and the jobs left other counts behind.
    ClientDataSet customers;
    DefineCustomerFields(customers);
    ASSERT_TRUE(customers.LoadFromFile(dataPath(u"odberatl.xw"_s)).ok());
    // Replaces the right counts 3, 1 and 0 with 7, 0 and 2, so one is too high, one too low, and
    // one customer without jobs claims some.
    for (const int wrong : { 7, 0, 2 }) {
        customers.Edit();
        customers.FieldByName(u"PocetAkci"_s).setAsInteger(wrong);
        customers.Post();
        customers.Next();
    }
    ASSERT_TRUE(customers.SaveToFile(dataPath(u"odberatl.xw"_s)));

    TFormMain window;
    // The first customer has four jobs but a count of 3, since the archived one is not included.
    const std::vector<std::pair<int, int>> counts = { { 1, 3 }, { 2, 1 }, { 3, 0 } };
    for (const auto &[customer, count] : counts)
        EXPECT_EQ(window.cdsOdber->Lookup(u"CisloOdberatele"_s, customer, u"PocetAkci"_s).toInt(), count) << customer;
    // The scale of the bar must come from the mended counts. With the stored ones it would be 7.
    EXPECT_DOUBLE_EQ(window.nxdbgOdber->column(window.nxdbgOdber->columnIndex(u"PocetAkciBar"_s)).progressMax, 3);
}

TEST_F(MainWindowTest, AJobTableWhoseNumbersAreUsedUpTakesNoNewJob)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    {
        sqlite3 *db = nullptr;
        // The number is put into the file through SQLite, past the data set. It is the largest
        // signed 64-bit value, so adding 1 to find the next job number would overflow.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dataPath(u"akce.xw"_s)).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE tessora_rows SET c0 = 9223372036854775807 WHERE rowid = 5", nullptr, nullptr,
                      nullptr),
            SQLITE_OK);
        // The connection is closed before the window opens the same file, so it cannot hold a lock
        // on it.
        sqlite3_close(db);
    }
    dialogs().expectMessage(u"nejvyšší možné číslo"_s, mrOk);
    TFormMain window;
    window.cdsAkce->setFiltered(false);
    // The odd number must not make the table unreadable: all five rows are loaded.
    EXPECT_EQ(window.cdsAkce->RecordCount(), int(standardJobs.size()));
    selectCustomer(window, 1);
    // The message is expected once at loading and again at each attempt, so it is scripted anew
    // before both the new job and the copy.
    dialogs().expectMessage(u"nejvyšší možné číslo"_s, mrOk);
    EXPECT_FALSE(AppendJob(window, 1, 2));
    dialogs().expectMessage(u"nejvyšší možné číslo"_s, mrOk);
    EXPECT_FALSE(CopyJob(window, true, true, false));
    // Counts without the filter, so that a row added under any customer or state would be noticed.
    window.cdsAkce->setFiltered(false);
    EXPECT_EQ(window.cdsAkce->RecordCount(), int(standardJobs.size()));
}
