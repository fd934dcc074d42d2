/*
 * Drives the main window through making new jobs, copying them, continuing them as a series and
 * moving them to another customer, then checks the tables, lists and files that result. A test
 * writes tables into the data directory, opens a window on them and queues the answers to the
 * coming dialogs before it clicks a button or calls a hook of MainWindowServices. That order
 * matters, because the click or call runs the whole operation, dialogs included, before it
 * returns. The expected number of a job is read from the table's next auto-increment value
 * beforehand. The service hooks and write faults are shared beyond one fixture, so TearDown resets
 * them.
 */
#include "core/NewJob.h"

#include "core/AppGlobals.h"
#include "core/FormAkceCp.h"
#include "core/FormMain.h"
#include "core/FormNovaAkce.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"
#include "platform/SafeFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The clock stands still at this moment, so creation dates can be compared exactly and the year of
// a new job is 2024 on whatever day the tests run.
const QDateTime FixedNow(QDate(2024, 5, 14), QTime(10, 30));

// Holds the hooks, the sample jobs and the dialog scripts shared by the tests. A script is a
// callback that receives the dialog while it is open and operates its real controls, so the
// dialog's own handlers are tested too.
class NewJobTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(FixedNow);
        SkipIntroductionWindow(dataDir());
        // Opening a job is replaced by a recorder, so a test sees which job was to be opened
        // without the rest of the program starting. The lambda captures this fixture, so it must
        // not outlive it; TearDown empties the hook.
        MainWindowServices::openJob = [this](TFormMain &) { m_openedJobs << Globals.Job.CurrentJobNumber; };
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own cleanup, so the fault is lifted here as
        // well; otherwise later tests would fail on their writes.
        WriteFaults::clear();
        MainWindowServices::openJob = {};
        // The tests call these two hooks after InstallJobCreation without setting them themselves.
        // Emptying them keeps a test from using what an earlier window left behind.
        MainWindowServices::copyJob = {};
        MainWindowServices::chooseCustomer = {};
        TessoraTest::TearDown();
    }

    std::unique_ptr<TFormMain> openWindow(int customer = 1)
    {
        auto window = std::make_unique<TFormMain>();
        InstallJobCreation(*window);
        // The customer has to be selected before anything else, since the job list shows the jobs
        // of the current customer and new jobs go to that customer. EXPECT is used because ASSERT
        // cannot return from a function that has a result.
        EXPECT_TRUE(window->cdsOdber->Locate(u"CisloOdberatele"_s, customer));
        return window;
    }

    // The job files of electro job 1: a switchboard table, its defects, the job settings and an
    // attachment.
    void writeJobFiles()
    {
        // 200 bytes are well over the 10 after which the failure test makes writing fail, so
        // copying this file is certain to cross that limit.
        writeFile(dataPath(u"Elektro/3-Rozv1/3-000001.xw1"_s), QByteArray(200, 'r'));
        writeFile(dataPath(u"Elektro/6-Zavady/6-000001.xw6"_s), "defects");
        writeFile(JobInitFile(1, 1), "[Zprava]\r\nCislo=RE-24-0001\r\n");
        writeFile(dataPath(u"Elektro/P-Priloh/P-000001/foto.jpg"_s), "jpeg");
    }

    // Reads the visible rows, so the result depends on the selected customer and on the type,
    // year, state and series filters, and it comes in display order.
    static QStringList shownJobs(TFormMain &window)
    {
        QStringList names;
        for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
            names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
        return names;
    }

    // Reads the row the cursor is on. Tests use it to check that the window has moved to the job
    // just made, not merely that the job exists.
    static qint64 current(TFormMain &window, const QString &field)
    {
        return window.cdsAkce->FieldByName(field).asInteger();
    }

    // Reads the counter stored with the customer instead of counting job rows, which shows whether
    // an operation kept PocetAkci in step with the jobs.
    static qint64 activeCount(TFormMain &window, int customer)
    {
        return window.cdsOdber->Lookup(u"CisloOdberatele"_s, customer, u"PocetAkci"_s).toLongLong();
    }

    static bool exists(const QString &path) { return QFileInfo::exists(path); }

    // The type chooser answers with a click on the item.
    void pickType(int item, std::function<void(TFormNovaAkce &)> check = {})
    {
        // The check runs before the click, because the click ends the dialog. Both callbacks are
        // captured by value, since the script runs after pickType has returned.
        dialogs().expectModal(u"FormNovaAkce"_s, [item, check](QDialog &dialog) {
            auto &chooser = static_cast<TFormNovaAkce &>(dialog);
            if (check)
                check(chooser);
            QListWidget *list = chooser.lbTypAkce;
            // visualItemRect gives viewport coordinates, so the click has to go to the viewport
            // and not to the list widget itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(item)).center());
            return DialogScript::UseDialogResult;
        });
    }

    // The copy dialog is set up by `prepare`, then "Kopírovat" is clicked.
    void answerCopy(std::function<void(TFormAkceCp &)> prepare = {})
    {
        dialogs().expectModal(u"FormAkceCp"_s, [prepare](QDialog &dialog) {
            auto &copy = static_cast<TFormAkceCp &>(dialog);
            // The preparation runs before the save button is clicked, so it can set options and
            // also queue the answer to a question that the click will raise.
            if (prepare)
                prepare(copy);
            copy.nxbSave->click();
            return DialogScript::UseDialogResult;
        });
    }

    static void chooseCustomerIn(TFormAkceCp &dialog, int customer)
    {
        // ASSERT leaves only this helper, not the calling script, so after a failure the dialog is
        // still answered, with the customer it had before.
        ASSERT_TRUE(dialog.nxdbgOdber->dataSet()->Locate(u"CisloOdberatele"_s, customer));
    }

    // Rows are numbered from 1 in this order, so the next job is number 6. Customer 1 owns jobs 1,
    // 2, 3 and 5, of which job 3 is archived ("N"), which gives an active count of 3. Customer 2
    // owns job 4 alone, with a count of 1.
    const std::vector<JobRow> standardJobs = {
        { 1, u"Škola E 2023"_s, 1, 2023, u"A"_s, 0, 2 },
        { 1, u"Škola H 2024"_s, 2, 2024, u"A"_s },
        { 1, u"Škola archiv"_s, 1, 2022, u"N"_s },
        { 2, u"Dílna nářadí"_s, 5, 2024, u"A"_s },
        { 1, u"Škola E 2024"_s, 1, 2024, u"A"_s },
    };

    // Job numbers in the order in which they were to be opened, as text in the form of
    // JobNumberText.
    QStringList m_openedJobs;
};

} // namespace

// ---- New job

TEST_F(NewJobTest, EveryTypeOfTheChooserMakesAnActiveJobOfItsOwnSeriesAndOpensIt)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s }, standardJobs);
    auto window = openWindow();
    const double now = DayNumber(FixedNow);
    const double today = DayNumber(FixedNow.date());
    // The chooser's items before BackItem are the job types, so the index plus one is the expected
    // TypAkce. One window serves the whole loop, and each pass adds a job to the same tables.
    for (int item = 0; item < TFormNovaAkce::BackItem; ++item) {
        SCOPED_TRACE(item);
        const qint64 countBefore = activeCount(*window, 1);
        const qint64 number = window->cdsAkce->nextAutoIncrement();
        pickType(item, [&window](TFormNovaAkce &chooser) {
            // Over the main window's left part, its bottom 73 pixels above the main window's bottom.
            const QRect main = window->geometry();
            // For example, with a main window at top 0 and height 800 and a chooser 300 high, the
            // top is 0 + 800 - 300 - 73 = 427. The chooser then ends at 727, which is 73 above
            // 800.
            EXPECT_EQ(chooser.geometry().topLeft(),
                QPoint(main.left() + 325, main.top() + main.height() - chooser.height() - 73));
            EXPECT_EQ(chooser.windowTitle(), u"xw Tessora - Nová akce"_s);
        });
        window->nxbAkceNewVychozi->click();

        ASSERT_EQ(current(*window, u"CisloAkce"_s), number);
        EXPECT_EQ(current(*window, u"TypAkce"_s), item + 1);
        EXPECT_EQ(current(*window, u"TypTessora"_s), item < 3 ? 2 : 1); // E, H, S start as initial ones
        // A new job starts a series of its own, named by its own number.
        EXPECT_EQ(current(*window, u"Serie"_s), number);
        EXPECT_EQ(current(*window, u"CisloOdberatele"_s), 1);
        EXPECT_EQ(current(*window, u"RevizniTechnik"_s), 1);
        EXPECT_EQ(current(*window, u"TlacitkoCopy"_s), 0);
        EXPECT_EQ(current(*window, u"DatVykonanoRok"_s), 2024);
        EXPECT_EQ(window->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"(nová akce)"_s);
        EXPECT_EQ(window->cdsAkce->FieldByName(u"Stav"_s).asString(), u"A"_s);
        EXPECT_DOUBLE_EQ(window->cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime(), now);
        EXPECT_DOUBLE_EQ(window->cdsAkce->FieldByName(u"DatVykonanoOd"_s).asDateTime(), today);
        EXPECT_DOUBLE_EQ(window->cdsAkce->FieldByName(u"DatVykonanoDo"_s).asDateTime(), today);
        EXPECT_DOUBLE_EQ(window->cdsAkce->FieldByName(u"DatPredchoziTessora"_s).asDateTime(), 20000.0);
        EXPECT_EQ(window->cdsAkce->FieldByName(u"DatPristiMesic"_s).asString(), QString());
        EXPECT_EQ(window->cdsAkce->FieldByName(u"DatPristiRok"_s).asString(), QString());
        // Sort is text, so this is a string comparison. It agrees with numeric order only because
        // the values are padded with zeros to a fixed width.
        EXPECT_GT(window->cdsAkce->FieldByName(u"Sort"_s).asString(), u"000000000000005"_s);
        EXPECT_EQ(activeCount(*window, 1), countBefore + 1);
        ASSERT_FALSE(m_openedJobs.isEmpty());
        EXPECT_EQ(m_openedJobs.last(), JobNumberText(number));
    }

    // The job lists were saved before each job was opened.
    ClientDataSet saved;
    // The fields are defined before loading, as the file is read into a separate table that shares
    // nothing with the window.
    DefineJobFields(saved);
    ASSERT_TRUE(saved.LoadFromFile(dataPath(u"akce.xw"_s)).ok());
    // Five sample jobs plus one for each type in the chooser. The total includes the job of the
    // last pass, so that one was saved too.
    EXPECT_EQ(saved.RecordCount(), 5 + TFormNovaAkce::BackItem);
}

TEST_F(NewJobTest, WithoutACustomerOrOnCancelNoJobIsMade)
{
    struct Case
    {
        const char *name;
        QStringList customers;
        std::function<void()> script;
    };
    const std::vector<Case> cases = {
        { "no customer", {}, [this] { dialogs().expectMessage(u"Nejdříve zadejte odběratele."_s, mrOk); } },
        { "Zpět", { u"Škola"_s }, [this] { pickType(TFormNovaAkce::BackItem); } },
        { "Esc", { u"Škola"_s },
            [this] {
                dialogs().expectModal(u"FormNovaAkce"_s, [](QDialog &dialog) {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    return DialogScript::UseDialogResult;
                });
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteJobTables(dataDir(), c.customers, {});
        // openWindow is not used here, because it expects to find customer 1 and the first case
        // has no customer at all.
        TFormMain window;
        InstallJobCreation(window);
        c.script();
        window.nxbAkceNewVychozi->click();
        // Checked inside the loop, so a dialog that did not appear is reported under the case that
        // expected it.
        dialogs().verifyAllConsumed();
        EXPECT_EQ(window.cdsAkce->RecordCount(), 0);
        EXPECT_TRUE(m_openedJobs.isEmpty());
    }
}

TEST_F(NewJobTest, ANewJobIsVisibleWhateverTheFiltersShowed)
{
    struct Case
    {
        int typeFilter;
        int expectedTypeFilter;
    };
    // A chosen type filter follows the new job's type; "vše" stays.
    const std::vector<Case> cases = { { 1, 2 }, { 0, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeFilter);
        WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
        auto window = openWindow();
        // All three filters are set against the new job: type 1 while item 1 makes type 2, year
        // 2022 while the clock says 2024, and state 2, which lists archived jobs while a new one
        // is active. Left alone, they would hide the job.
        window->nxcbTyp->setCurrentIndex(c.typeFilter);
        window->nxcbRok->setCurrentText(u"2022"_s);
        window->nxcbStav->setCurrentIndex(2);
        const qint64 number = window->cdsAkce->nextAutoIncrement();
        pickType(1); // Hromosvody
        window->nxbAkceNewVychozi->click();
        EXPECT_EQ(window->nxcbTyp->currentIndex(), c.expectedTypeFilter);
        EXPECT_EQ(window->nxcbRok->currentIndex(), 0);
        EXPECT_EQ(window->nxcbStav->currentIndex(), 1);
        EXPECT_EQ(current(*window, u"CisloAkce"_s), number);
        EXPECT_TRUE(shownJobs(*window).contains(u"(nová akce)"_s));
    }
}

// ---- Copy

TEST_F(NewJobTest, CopyTakesTheJobsFilesWithOrWithoutItsDefects)
{
    struct Case
    {
        bool copyDefects;
        bool copyDefectMarks;
    };
    const std::vector<Case> cases = { { true, true }, { false, false }, { true, false } };
    // Tables and files are written once for all cases, so each copy needs a number of its own. If
    // the second case reused the first one's number, the defects file already copied would break
    // its check that none exists.
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    writeJobFiles();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.copyDefects << c.copyDefectMarks);
        auto window = openWindow();
        ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 1));
        // Every job made by the program has its creation date; the copy gets a new one.
        window->cdsAkce->Edit();
        window->cdsAkce->FieldByName(u"DatVytvoreni"_s).setAsDateTime(DayNumber(QDate(2023, 5, 2)));
        window->cdsAkce->Post();
        const qint64 number = window->cdsAkce->nextAutoIncrement();
        const QString n6 = JobNumberText(number);
        answerCopy([c](TFormAkceCp &dialog) {
            EXPECT_TRUE(dialog.rbDolu->isChecked()); // a left click copies to the end
            dialog.cbZavadySeznam->setChecked(c.copyDefects);
            dialog.cbZavadyCB->setChecked(c.copyDefectMarks);
        });
        MainWindowServices::copyJob(*window, true);

        EXPECT_EQ(current(*window, u"CisloAkce"_s), number);
        // A plain copy begins its own series and keeps TypTessora 2 of its source. A follow-up
        // made by the series button differs in both.
        EXPECT_EQ(current(*window, u"Serie"_s), number);
        EXPECT_EQ(current(*window, u"TypTessora"_s), 2);
        EXPECT_EQ(window->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Škola E 2023"_s);
        EXPECT_DOUBLE_EQ(window->cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime(), DayNumber(FixedNow));
        EXPECT_EQ(shownJobs(*window).last(), u"Škola E 2023"_s);
        EXPECT_EQ(window->cdsAkce->RecNo(), window->cdsAkce->RecordCount());

        EXPECT_EQ(readFile(dataPath(u"Elektro/3-Rozv1/3-"_s + n6 + u".xw1"_s)), QByteArray(200, 'r'));
        EXPECT_EQ(readFile(JobInitFile(number, 1)), "[Zprava]\r\nCislo=RE-24-0001\r\n");
        EXPECT_EQ(readFile(dataPath(u"Elektro/P-Priloh/P-"_s + n6 + u"/foto.jpg"_s)), "jpeg");
        EXPECT_EQ(exists(dataPath(u"Elektro/6-Zavady/6-"_s + n6 + u".xw6"_s)), c.copyDefects);
        // The entry is reversed: 1 is stored under the copy's number when the defect marks were
        // not taken over. When they were, the default 0 is read.
        EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadInteger(u"DUPL"_s, n6, 0), c.copyDefectMarks ? 0 : 1);
    }
}

TEST_F(NewJobTest, CopyGoesToTheEndOrRightBelowItsSource)
{
    struct Case
    {
        bool leftClick;
        QStringList expected;
    };
    // The list shows the active jobs of customer 1, which are 1, 2 and 5. The copy bears the name
    // of job 1, so it can be told apart by its place: last after a left click, second otherwise.
    const std::vector<Case> cases = {
        { true, { u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola E 2024"_s, u"Škola E 2023"_s } },
        { false, { u"Škola E 2023"_s, u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola E 2024"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leftClick);
        WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
        auto window = openWindow();
        ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 1));
        const qint64 number = window->cdsAkce->nextAutoIncrement();
        dialogs().expectModal(u"FormAkceCp"_s, [this, &c](QDialog &dialog) {
            auto &copy = static_cast<TFormAkceCp &>(dialog);
            // The kind of click only presets the placement. Anything other than a left click
            // starts on rbZa, directly below the source.
            EXPECT_EQ(copy.rbZa->isChecked(), !c.leftClick);
            if (copy.rbZa->isChecked()) {
                // Placing below asks first; anything but Yes keeps the dialog open.
                dialogs().expectMessage(u"Zvolili jste umístění kopie hned za kopírovanou akci."_s, mrNo);
                // The first click is answered with No and must leave the dialog open. The second
                // click, after this block, gets Yes and closes it.
                copy.nxbSave->click();
                EXPECT_TRUE(copy.isVisible());
                dialogs().expectMessage(u"Pokračovat?"_s, mrYes);
            }
            copy.nxbSave->click();
            EXPECT_FALSE(copy.isVisible());
            return DialogScript::UseDialogResult;
        });
        MainWindowServices::copyJob(*window, c.leftClick);
        EXPECT_EQ(shownJobs(*window), c.expected);
        EXPECT_EQ(current(*window, u"CisloAkce"_s), number);
        EXPECT_EQ(activeCount(*window, 1), 4);
    }
}

TEST_F(NewJobTest, CopyForAnotherCustomerIsLastInThatCustomersList)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s }, standardJobs);
    writeJobFiles();
    auto window = openWindow();
    ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 1));
    const qint64 number = window->cdsAkce->nextAutoIncrement();
    answerCopy([this](TFormAkceCp &dialog) {
        // The list starts on the job's customer; below the source still ends at the other's end.
        EXPECT_EQ(dialog.SelectedCustomer(), 1);
        chooseCustomerIn(dialog, 2);
        dialog.rbZa->setChecked(true);
        dialogs().expectMessage(u"Zvolili jste umístění kopie"_s, mrYes);
    });
    MainWindowServices::copyJob(*window, true);

    // The customer table has to move along to the target customer, or the new copy would not be in
    // the job list on screen.
    EXPECT_EQ(window->cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
    EXPECT_EQ(shownJobs(*window), (QStringList { u"Dílna nářadí"_s, u"Škola E 2023"_s }));
    EXPECT_EQ(current(*window, u"CisloAkce"_s), number);
    EXPECT_EQ(current(*window, u"CisloOdberatele"_s), 2);
    // The counter goes up only for the customer who received the copy: customer 2 goes from 1 to
    // 2, customer 1 stays at 3.
    EXPECT_EQ(activeCount(*window, 1), 3);
    EXPECT_EQ(activeCount(*window, 2), 2);
    EXPECT_TRUE(exists(dataPath(u"Elektro/3-Rozv1/3-"_s + JobNumberText(number) + u".xw1"_s)));
    // The source's customer keeps its list as it was.
    ASSERT_TRUE(window->cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    EXPECT_EQ(shownJobs(*window), (QStringList { u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola E 2024"_s }));
}

TEST_F(NewJobTest, CopyOfAnArchivedJobIsArchivedAndCountsNothing)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    auto window = openWindow();
    // The list as first opened leaves out archived jobs, so Locate could not reach this one
    // without changing the state filter.
    window->nxcbStav->setCurrentIndex(0);
    ASSERT_TRUE(window->cdsAkce->Locate(u"NazevAkce"_s, u"Škola archiv"_s));
    answerCopy();
    MainWindowServices::copyJob(*window, true);
    EXPECT_EQ(window->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Škola archiv"_s);
    EXPECT_EQ(window->cdsAkce->FieldByName(u"Stav"_s).asString(), u"N"_s);
    EXPECT_EQ(activeCount(*window, 1), 3);
}

TEST_F(NewJobTest, CancelInTheCopyDialogChangesNothing)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    writeJobFiles();
    auto window = openWindow();
    ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 1));
    dialogs().expectModal(u"FormAkceCp"_s, [](QDialog &dialog) {
        static_cast<TFormAkceCp &>(dialog).nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    MainWindowServices::copyJob(*window, true);
    EXPECT_EQ(shownJobs(*window).size(), 3);
    EXPECT_EQ(current(*window, u"CisloAkce"_s), 1);
    // Number 6 is the one the copy would have received after the five sample jobs, so a file with
    // it would show that copying had begun before the cancel.
    EXPECT_FALSE(exists(dataPath(u"Elektro/3-Rozv1/3-000006.xw1"_s)));
}

TEST_F(NewJobTest, FailedFileCopyNamesTheIncompleteJobAndKeepsItsRow)
{
    for (const bool series : { false, true }) {
        SCOPED_TRACE(series);
        WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
        writeJobFiles();
        auto window = openWindow();
        ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 1));
        const qint64 number = window->cdsAkce->nextAutoIncrement();
        // The fault is set only after the tables, the files and the window are ready, so that just
        // the operation under test meets it.
        WriteFaults::failAfterBytes(10);
        QString shownText;
        if (series) {
            // The series path asks for confirmation before it copies, so its question is queued
            // ahead of the error. On the other path the copy dialog comes first. In both, the
            // error names the source as [000001].
            dialogs().expectMessage(u"Nyní dojde k vytvoření navazující zprávy"_s, mrYes);
            dialogs().expectMessage(u"[000001]"_s, mrOk);
            window->nxbSerie->click();
        } else {
            answerCopy();
            dialogs().expectMessage(u"[000001]"_s, mrOk);
            MainWindowServices::copyJob(*window, true);
        }
        // Lifted before the checks, so that nothing after this point, including the next pass
        // writing its tables, runs into the fault.
        WriteFaults::clear();
        dialogs().verifyAllConsumed();

        const MessageBoxRequest &message = dialogs().shownMessages().last();
        EXPECT_EQ(message.kind, mkError);
        EXPECT_TRUE(message.text.contains(u"\"Škola E 2023\""_s));
        EXPECT_TRUE(message.text.contains(u"Kopie [%1]"_s.arg(JobNumberText(number))));
        EXPECT_TRUE(message.text.contains(u"neúplné"_s));
        // No override cursor may remain on the application after the failure, or the program would
        // keep showing it although the work has ended.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The copy row stays; the source of an unfinished follow-up is not archived.
        EXPECT_EQ(current(*window, u"CisloAkce"_s), number);
        EXPECT_EQ(window->cdsAkce->Lookup(u"CisloAkce"_s, 1, u"Stav"_s).toString(), u"A"_s);
    }
}

// ---- Series

TEST_F(NewJobTest, SeriesArchivesTheJobAndContinuesItsSeriesAsAPeriodicOne)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    writeJobFiles();
    auto window = openWindow();
    ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 1));
    // The first follow-up is number 6 and the second will be 7.
    const qint64 first = window->cdsAkce->nextAutoIncrement();
    // No copy dialog: the follow-up is for the same customer, with defects and marks.
    dialogs().expectMessage(u"Nyní dojde k vytvoření navazující zprávy k právě označené zprávě."_s, mrYes);
    window->nxbSerie->click();

    EXPECT_EQ(current(*window, u"CisloAkce"_s), first);
    EXPECT_EQ(current(*window, u"TypTessora"_s), 1);
    EXPECT_EQ(current(*window, u"Serie"_s), 1);
    // The source is archived, so the active list shows the copy in its place at the end.
    EXPECT_EQ(shownJobs(*window), (QStringList { u"Škola H 2024"_s, u"Škola E 2024"_s, u"Škola E 2023"_s }));
    // The count is 3 - 1 + 1 = 3: the source leaves the active jobs and its follow-up joins them.
    EXPECT_EQ(activeCount(*window, 1), 3);
    EXPECT_TRUE(exists(dataPath(u"Elektro/6-Zavady/6-"_s + JobNumberText(first) + u".xw6"_s)));
    // An empty section means that no copy was marked as made without its defect marks, so the
    // follow-up took them over.
    EXPECT_TRUE(IniFile(dataPath(u"tessora.ini"_s)).ReadSection(u"DUPL"_s).isEmpty());

    // A follow-up of the follow-up stays in the first job's series.
    const qint64 second = window->cdsAkce->nextAutoIncrement();
    dialogs().expectMessage(u"Pokračovat?"_s, mrYes);
    // The cursor is still on the first follow-up, so this click continues job 6 and not job 1.
    window->nxbSerie->click();
    EXPECT_EQ(current(*window, u"CisloAkce"_s), second);
    EXPECT_EQ(current(*window, u"Serie"_s), 1);
    // With the series filter on, the list shows the chain 1, 6, 7, although 1 and 6 are archived
    // by now and only 7 is active.
    window->nxcbSerie->setCurrentIndex(1);
    QStringList chain;
    for (int i = 0; i < window->cdsAkce->visibleCount(); ++i)
        chain << QString::number(window->cdsAkce->visibleRow(i).integer(u"CisloAkce"_s));
    EXPECT_EQ(chain, (QStringList { u"1"_s, QString::number(first), QString::number(second) }));
    window->nxcbSerie->setCurrentIndex(0);
    window->nxcbStav->setCurrentIndex(2);
    EXPECT_EQ(shownJobs(*window), (QStringList { u"Škola E 2023"_s, u"Škola archiv"_s, u"Škola E 2023"_s }));
}

TEST_F(NewJobTest, SeriesAsksFirstAndNeedsAJob)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s, u"Nikdo"_s }, standardJobs);
    auto window = openWindow();
    // No and Cancel must have the same effect: no copy is made and the source stays active, so
    // three jobs remain in the list.
    for (const int answer : { int(mrNo), int(mrCancel) }) {
        dialogs().expectMessage(u"Pokračovat?"_s, answer);
        window->nxbSerie->click();
        EXPECT_EQ(shownJobs(*window).size(), 3);
    }
    ASSERT_TRUE(window->cdsOdber->Locate(u"CisloOdberatele"_s, 3));
    dialogs().expectMessage(u"Nejdříve označte akci, na kterou si přejete navázat další."_s, mrOk);
    // The handler is called directly, so the refusal is tested whatever state the button is in.
    // Without a job the message comes in place of the confirmation.
    nxbSerieClick(*window);
    EXPECT_TRUE(window->cdsAkce->IsEmpty());
}

// ---- The customer dialog

TEST_F(NewJobTest, CopyDialogOffersTheDefectOptionsOfTheJobType)
{
    ClientDataSet customers;
    DefineCustomerFields(customers);
    // The table lives in memory only. No customer numbers are set, so they come from the table
    // itself as 1, 2 and 3.
    customers.CreateDataSet();
    for (const QString &firm : { u"Škola"_s, u"Dílna"_s, u"Sklad"_s }) {
        customers.Append();
        customers.FieldByName(u"Firma"_s).setAsString(firm);
        customers.Post();
    }
    struct Case
    {
        QString letter;
        bool defectsList;
        bool defectMarks;
    };
    // The letter is case-sensitive: "S" allows the list of defects without the marks, while "s"
    // allows neither.
    const std::vector<Case> cases = { { u"E"_s, true, true }, { u"H"_s, true, true }, { u"S"_s, true, false },
        { u"s"_s, false, false }, { u"U"_s, false, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        TFormAkceCp dialog(customers, 2, c.letter, TFormAkceCp::Use::Copy, nullptr);
        EXPECT_EQ(dialog.cbZavadySeznam->isEnabled(), c.defectsList);
        EXPECT_EQ(dialog.cbZavadyCB->isEnabled(), c.defectMarks);
        // An option the job type does not offer is disabled but stays checked, so the checked
        // state alone does not tell whether it applies.
        EXPECT_TRUE(dialog.cbZavadySeznam->isChecked());
        EXPECT_TRUE(dialog.cbZavadyCB->isChecked());
        EXPECT_EQ(dialog.SelectedCustomer(), 2);
        EXPECT_EQ(dialog.pPozPoc->text(), u"2/3"_s);
    }
    // Moving through the dialog's list leaves the table it was filled from alone.
    customers.First();
    TFormAkceCp dialog(customers, 3, u"E"_s, TFormAkceCp::Use::Copy, nullptr);
    // After this step both tables stand on row 1, which would hide a shared cursor. Moving the
    // dialog to the last row below is what proves that they are separate.
    dialog.nxdbgOdber->dataSet()->First();
    EXPECT_EQ(dialog.SelectedCustomer(), 1);
    EXPECT_EQ(dialog.pPozPoc->text(), u"1/3"_s);
    EXPECT_EQ(customers.RecNo(), 1);
    dialog.nxdbgOdber->dataSet()->Last();
    EXPECT_EQ(customers.RecNo(), 1);
}

TEST_F(NewJobTest, ChangingTheCustomerUsesTheCustomerFormOfTheDialog)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s }, standardJobs);
    auto window = openWindow();
    ASSERT_TRUE(window->cdsAkce->Locate(u"CisloAkce"_s, 2));
    dialogs().expectModal(u"FormAkceCp"_s, [this](QDialog &dialog) {
        auto &form = static_cast<TFormAkceCp &>(dialog);
        EXPECT_EQ(form.windowTitle(), u"Změna odběratele"_s);
        EXPECT_EQ(form.nxbSave->text(), u"Změnit odběratele"_s);
        EXPECT_TRUE(form.nxbSave->icon().isNull());
        // isVisibleTo asks whether the panel itself was hidden, without depending on the form
        // being on screen at that moment.
        EXPECT_FALSE(form.pUpresneni->isVisibleTo(&form));
        EXPECT_FALSE(form.pUmisteni->isVisibleTo(&form));
        EXPECT_EQ(form.SelectedCustomer(), 1);
        chooseCustomerIn(form, 2);
        form.rbZa->setChecked(true); // hidden: no question about the placement
        form.nxbSave->click();
        return DialogScript::UseDialogResult;
    });
    window->nxbAkceChangeOdber->click();
    EXPECT_EQ(window->cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
    // The job keeps its number and changes only its owner. The window follows it to customer 2 and
    // keeps it as the current row.
    EXPECT_EQ(current(*window, u"CisloAkce"_s), 2);
    EXPECT_EQ(current(*window, u"CisloOdberatele"_s), 2);

    dialogs().expectModal(u"FormAkceCp"_s, [](QDialog &dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return DialogScript::UseDialogResult;
    });
    // The hook returns the chosen customer's number, and -1 when the dialog is cancelled, so
    // callers must test for that before using the result.
    EXPECT_EQ(MainWindowServices::chooseCustomer(*window, 2), -1);
}
