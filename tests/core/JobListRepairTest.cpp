/*
 * Drives the job table's repairs through mouse presses on the "Nová akce" button and compares the
 * table before and after. A test writes the tables and the jobs' settings files with chosen
 * modification times, opens the window, queues the answer to the repair's question and then
 * presses. Ctrl rebuilds the table from the settings files, Shift takes the dates from them, and
 * Alt opens the restore dialog through a replaceable function. The clock is fixed, so the year
 * given to repaired jobs is known and differs from the years of the files. Table files have to be
 * in place before the window is made, since it loads them.
 */
#include "core/JobListRepair.h"
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/FormObnov.h"
#include "core/JobTypes.h"
#include "core/NewJob.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The repairs of the job table from the jobs' settings files, driven by right presses with a
// modifier on the main window's "Nová akce".

namespace {

// The two repairs are told apart by their questions, so a press that starts the wrong one meets a
// text the test did not queue.
const QString RebuildQuestion = u"! OBNOVENÍ AKCE.XW !\r\n\r\nPOUŽIJTE přednostně CTRL + ALT + pravé tl. myši!\r\n\r\n"
                                u"Toto je poslední možnost při zničení souboru akce.xw!\r\n"
                                u"Smaže seznam všech akcí a pokusí se ho obnovit\r\nk právě teď označenému odběrateli."
                                u"\r\n\r\nOpravdu pokračovat?"_s;
const QString DatesQuestion
    = u"! OBNOVENÍ DATUMŮ !\r\n\r\nPouze pro případ poškození souboru akce.xw!\r\n"
      u"Dojde k obnovení datumů akcí podle data vytvoření souborů.\r\n\r\nOpravdu pokračovat?"_s;

// One job as the table holds it after a repair.
struct JobState
{
    qint64 number;
    int type;
    int kind;
    QString name;
    qint64 customer;
    // Comes from DatVykonanoRok, which a repair sets from the clock, while the day fields take the
    // date of the file. A job can so have the year 2025 here and 12 May 2021 as its day.
    int year;

    bool operator==(const JobState &) const = default;
    // Lets a failed comparison print the jobs in readable form.
    friend std::ostream &operator<<(std::ostream &out, const JobState &job)
    {
        return out << "{" << job.number << ", " << job.type << ", " << job.kind << ", " << job.name.toStdString()
                   << ", " << job.customer << ", " << job.year << "}";
    }
};

constexpr int RepairYear = 2025;

class JobListRepairTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        // The repairs run in a year none of the settings files was written in.
        Clock::setFixed(QDateTime(QDate(RepairYear, 2, 10), QTime(8, 0)));
    }

    void TearDown() override
    {
        // The function is global and the tests put lambdas in it that refer to their local
        // variables, so it must not carry over into the next test.
        openRestoreDialog = ShowRestoreDialog;
        TessoraTest::TearDown();
    }

    // The settings file of job `number` of the type with the values, last written at the moment.
    void writeSettings(
        int number, int typAkce, const std::vector<std::array<QString, 3>> &values, const QDateTime &written)
    {
        const QString path = JobInitFile(number, typAkce);
        // The file exists even when no values are given, which is enough for tests that need just
        // its date.
        writeFile(path, "[Zprava]\r\nCislo=\r\n");
        IniFile settings(path);
        for (const auto &[section, key, value] : values)
            ASSERT_TRUE(settings.WriteString(section, key, value));
        // The date is set last, because writing the values would move it to the present.
        setWritten(path, written);
    }

    void setWritten(const QString &path, const QDateTime &written)
    {
        QFile file(path);
        // The file must be open for its time to be set, and opening it for reading and writing
        // keeps its content, where writing alone would empty it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }

    // Takes in the jobs hidden by the filter, which is put back afterwards. Rows come in the
    // table's current order, and the expected vectors depend on that order.
    static std::vector<JobState> allJobs(TFormMain &window)
    {
        ClientDataSet &jobs = *window.cdsAkce;
        const bool filtered = jobs.filtered();
        jobs.setFiltered(false);
        std::vector<JobState> all;
        for (int i = 0; i < jobs.visibleCount(); ++i) {
            const RowView row = jobs.visibleRow(i);
            all.push_back({ row.integer(u"CisloAkce"_s), int(row.integer(u"TypAkce"_s)),
                int(row.integer(u"TypTessora"_s)), row.text(u"NazevAkce"_s), row.integer(u"CisloOdberatele"_s),
                int(row.integer(u"DatVykonanoRok"_s)) });
        }
        jobs.setFiltered(filtered);
        return all;
    }

    // Unlike allJobs, leaves the filter on and so gives what the user sees.
    static QStringList shownJobs(TFormMain &window)
    {
        QStringList names;
        for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
            names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
        return names;
    }

    // Reads the number stored with the customer instead of counting rows, so it shows whether a
    // repair brought that number up to date.
    static qint64 jobCount(TFormMain &window, int customer)
    {
        return window.cdsOdber->Lookup(u"CisloOdberatele"_s, customer, u"PocetAkci"_s).toLongLong();
    }

    static void rightPress(TFormMain &window, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(window.nxbAkceNewVychozi, Qt::RightButton, modifiers);
        QTest::mouseRelease(window.nxbAkceNewVychozi, Qt::RightButton, modifiers);
    }

    // The entry at index n stands for the year 1999 + n, so 2021 is at index 22.
    static int yearIndex(int year) { return year - 1999; }

    // All three moments lie outside the repair year and have a time of day, so a day that kept its
    // time would be noticed.
    const QDateTime may2021 = QDateTime(QDate(2021, 5, 12), QTime(9, 30));
    const QDateTime june2021 = QDateTime(QDate(2021, 6, 3), QTime(14, 0));
    const QDateTime march2019 = QDateTime(QDate(2019, 3, 1), QTime(8, 15));
};

} // namespace

TEST_F(JobListRepairTest, RebuildBringsBackEveryTypeWithItsNumberNameKindAndFileDate)
{
    // The damaged table knows two jobs of another customer; job 7 was deleted with its files.
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s }, { { 1, u"stará 1"_s }, { 1, u"stará 2"_s } });
    // Lines are separated by the bytes 1 and 2, and the first two lines make the name, joined by
    // "; ", so "3. patro" is dropped. The literal is split because a hex escape takes in all hex
    // digits that follow: the B of "Budova" would become part of \x02.
    const QString subject = u"Rozvodna A\x01\x02"
                            u"Budova 2\x01\x02"
                            u"3. patro"_s;
    writeSettings(1, 1, { { u"PredmetTessora"_s, u"Text"_s, subject } }, may2021);
    writeSettings(2, 2, { { u"PredmetTessora"_s, u"Text"_s, u"Sklad"_s } }, june2021);
    writeSettings(3, 3,
        { { u"Udaje"_s, u"NazevStroje"_s,
            u"Lis\x01\x02"
            u"CNC"_s } },
        may2021);
    // The count says two rows but only r1 exists; the name comes from r1.
    writeSettings(
        4, 4, { { u"NazevObjektu"_s, u"PocRadku"_s, u"2"_s }, { u"NazevObjektu"_s, u"r1"_s, u"Kancelář"_s } }, may2021);
    // With a count of 0 the row r1 is a leftover and is not used, so the job's name is empty.
    writeSettings(
        5, 5, { { u"NazevObjektu"_s, u"PocRadku"_s, u"0"_s }, { u"NazevObjektu"_s, u"r1"_s, u"zbytek"_s } }, march2019);
    // Number 6 has files of two types: the one written last is the job's type.
    writeSettings(6, 1, { { u"PredmetTessora"_s, u"Text"_s, u"starší elektro"_s } }, march2019);
    writeSettings(6, 8, { { u"PredmetTessora"_s, u"Text"_s, u"Trafostanice"_s } }, june2021);
    writeSettings(8, 13, { { u"PredmetTessora"_s, u"Text"_s, u"Kotelna"_s } }, june2021);
    // Without a settings file number 9 gives no job, but it still counts as used when the next
    // number is chosen.
    writeFile(dataPath(u"Hromosv/3-Mer1/3-000009.xw1"_s), "a job without its settings file");
    // Files that number 7 left behind are not its settings file: they stay, though 7 is used up.
    writeFile(dataPath(u"Elektro/3-Rozv1/3-000007.xw1"_s), "switchboards of a deleted job");
    writeFile(dataPath(u"Elektro/6-Zavady/6-000007.xw"_s), "defects of a deleted job");

    TFormMain window;
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 2));
    // A year other than the repair year, so that a rebuild which reset the filter would show.
    window.nxcbRok->setCurrentIndex(yearIndex(2021));
    dialogs().expectMessage(RebuildQuestion, mrYes);
    rightPress(window, Qt::ControlModifier);

    // Every rebuilt job is of the year the repair runs in, whenever its file was written.
    const std::vector<JobState> expected = {
        { 1, 1, 2, u"Rozvodna A; Budova 2"_s, 2, RepairYear },
        { 2, 2, 2, u"Sklad"_s, 2, RepairYear },
        { 3, 3, 2, u"Lis; CNC"_s, 2, RepairYear },
        { 4, 4, 1, u"Kancelář"_s, 2, RepairYear },
        { 5, 5, 1, QString(), 2, RepairYear },
        { 6, 8, 2, u"Trafostanice"_s, 2, RepairYear },
        { 8, 13, 2, u"Kotelna"_s, 2, RepairYear },
    };
    // Numbers 7 and 9 are absent, and the two old rows are gone: number 1 and 2 now come from the
    // settings files.
    EXPECT_EQ(allJobs(window), expected);
    // The former owner of the two old jobs is left with none, and all seven rebuilt ones go to the
    // selected customer.
    EXPECT_EQ(jobCount(window, 1), 0);
    EXPECT_EQ(jobCount(window, 2), 7);

    // The year filter chosen before still stands, so the rebuilt jobs of this year are hidden by it.
    EXPECT_EQ(window.nxcbRok->currentIndex(), yearIndex(2021));
    EXPECT_EQ(window.cdsAkce->RecordCount(), 0);

    // The rebuilt jobs are of 2025 and hidden under 2021, so job 1 can be found only without the
    // filter.
    window.cdsAkce->setFiltered(false);
    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 1));
    const double written = DayNumber(may2021);
    // The tolerance is one second, a day being 86400 of them. The two day fields below hold the
    // whole day, without 9:30.
    EXPECT_NEAR(window.cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime(), written, 1.0 / 86400);
    EXPECT_EQ(window.cdsAkce->FieldByName(u"DatVykonanoOd"_s).asDateTime(), std::floor(written));
    EXPECT_EQ(window.cdsAkce->FieldByName(u"DatVykonanoDo"_s).asDateTime(), std::floor(written));
    EXPECT_FALSE(window.JobListUpdateLocked);
    EXPECT_FALSE(window.CustomerListUpdateLocked);
    EXPECT_FALSE(window.cdsAkce->ControlsDisabled());

    // The next job takes a number no file and no former row has used.
    ASSERT_TRUE(AppendJob(window, 1, 2));
    // The highest number among the files is 9, so the next is 10; the gap at 7 is not filled.
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 10);
    EXPECT_EQ(readFile(dataPath(u"Hromosv/3-Mer1/3-000009.xw1"_s)), "a job without its settings file");
    EXPECT_EQ(readFile(dataPath(u"Elektro/3-Rozv1/3-000007.xw1"_s)), "switchboards of a deleted job");
    EXPECT_EQ(readFile(dataPath(u"Elektro/6-Zavady/6-000007.xw"_s)), "defects of a deleted job");
}

TEST_F(JobListRepairTest, RebuildSkipsSettingsFilesWhoseNameCarriesNoNumber)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, {});
    writeSettings(2, 1, { { u"PredmetTessora"_s, u"Text"_s, u"Hala"_s } }, may2021);
    // The number has a letter in it here, and in the second file it has just two digits. Neither
    // may become a job or stop the rebuild.
    writeFile(dataPath(u"Elektro/0-Titul/0-00x001.xwi"_s), "[Zprava]\r\n");
    // The folder is cut down to its part below the data folder, the form that dataPath takes and
    // that the message shows.
    const QString registerFolder = JobInitFolder(4).mid(Globals.DataDir.size());
    writeFile(dataPath(registerFolder + u"0-12.xwi"_s), "[Zprava]\r\n");

    TFormMain window;
    dialogs().expectMessage(RebuildQuestion, mrYes);
    dialogs().expectMessage(u"byly přeskočeny (2):\r\n"_s, mrOk);
    rightPress(window, Qt::ControlModifier);
    EXPECT_EQ(allJobs(window), (std::vector<JobState> { { 2, 1, 2, u"Hala"_s, 1, RepairYear } }));
    // The question came first, so the last message is the report of the skipped files.
    const QString message = dialogs().shownMessages().last().text;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(u"Elektro/0-Titul/0-00x001.xwi"_s)));
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(registerFolder + u"0-12.xwi"_s)));
}

TEST_F(JobListRepairTest, RebuildChangesNothingUnlessConfirmedAndNeedsACustomer)
{
    // Both ways of declining are tried, each on fresh tables and with a new window. Settings file
    // 5 lies ready, so a rebuild that ran anyway would replace job 1 by job 5.
    for (const int answer : { int(mrNo), int(mrCancel) }) {
        WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"stará"_s } });
        writeSettings(5, 1, { { u"PredmetTessora"_s, u"Text"_s, u"nová"_s } }, may2021);
        TFormMain window;
        dialogs().expectMessage(RebuildQuestion, answer);
        rightPress(window, Qt::ControlModifier);
        EXPECT_EQ(allJobs(window), (std::vector<JobState> { { 1, 1, 1, u"stará"_s, 1, 2024 } })) << answer;
        EXPECT_EQ(jobCount(window, 1), 1);
    }

    // Without a customer there is nobody to give the jobs to, so a message comes in place of the
    // question.
    WriteJobTables(dataDir(), {}, {});
    TFormMain empty;
    dialogs().expectMessage(u"Nejdříve vytvořte odběratele."_s, mrOk);
    rightPress(empty, Qt::ControlModifier);
    EXPECT_TRUE(allJobs(empty).empty());
}

TEST_F(JobListRepairTest, AnUnreadableJobTableIsNotRebuiltButItsDailyCopyCanBeRestored)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, {});
    writeFile(dataPath(u"akce.xw"_s), "damaged");
    writeSettings(1, 1, { { u"PredmetTessora"_s, u"Text"_s, u"Hala"_s } }, may2021);
    // Queued before the window exists, because the message comes up while the window is being
    // constructed.
    dialogs().expectMessage(QString(), mrOk); // the table could not be read
    TFormMain window;
    // The refusal comes without the rebuild question, and the readable settings file of job 1
    // changes nothing about it.
    dialogs().expectMessage(u"Seznam akcí nelze obnovit"_s, mrOk);
    rightPress(window, Qt::ControlModifier);
    EXPECT_TRUE(allJobs(window).empty());
    // The restore of a daily copy is what helps here: it opens although "Nová akce" is disabled.
    ASSERT_FALSE(window.nxbAkceNewVychozi->isEnabled());
    bool restoreOpened = false;
    // Stands in for the real dialog and just notes that it was asked for.
    openRestoreDialog = [&restoreOpened](TFormMain &) { restoreOpened = true; };
    rightPress(window, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(restoreOpened);
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), "damaged");
    // Nothing more happens in the test body, so this answer is for the message that comes when the
    // window is destroyed at its end.
    dialogs().expectMessage(u"Tabulka akcí nebyla uložena"_s, mrOk);
}

TEST_F(JobListRepairTest, RestoreTakesEachJobsDatesFromItsSettingsFileAndPutsTheListBack)
{
    WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s },
        { { 1, u"elektro"_s, 1, 2024 }, { 1, u"spotřebiče"_s, 4, 2024 }, { 1, u"nouzové"_s, 12, 2024 },
            { 2, u"dílna"_s, 1, 2024 } });
    // No values are needed, since this repair takes nothing but the date from the file.
    writeSettings(1, 1, {}, may2021);
    writeSettings(3, 12, {}, march2019);
    writeSettings(4, 1, {}, june2021);
    // A settings file of another type under the number of job 2 is not job 2's.
    writeSettings(2, 1, {}, june2021);

    TFormMain window;
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    window.nxcbRok->setCurrentIndex(yearIndex(2024));
    // Job 2 is the one without a settings file of its own type, so it keeps its year and stays
    // visible under the 2024 filter.
    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 2));
    const QString caption = window.windowTitle();
    const double oldCreated = window.cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime();

    dialogs().expectMessage(DatesQuestion, mrYes);
    rightPress(window, Qt::ShiftModifier);

    // The jobs with a settings file take the year the repair runs in; job 2 has none and keeps its own.
    const std::vector<JobState> expected
        = { { 1, 1, 1, u"elektro"_s, 1, RepairYear }, { 2, 4, 1, u"spotřebiče"_s, 1, 2024 },
              { 3, 12, 1, u"nouzové"_s, 1, RepairYear }, { 4, 1, 1, u"dílna"_s, 2, RepairYear } };
    EXPECT_EQ(allJobs(window), expected);
    // The year filter still stands, the selected job is selected again, the caption names it.
    EXPECT_EQ(shownJobs(window), QStringList { u"spotřebiče"_s });
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 2);
    // The settings file of type 1 under number 2 is from June 2021; had it been taken for job 2,
    // this date would have changed.
    EXPECT_EQ(window.cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime(), oldCreated);
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_FALSE(window.JobListUpdateLocked);
    EXPECT_FALSE(window.CustomerListUpdateLocked);
    EXPECT_FALSE(window.cdsAkce->ControlsDisabled());
    EXPECT_FALSE(window.cdsOdber->ControlsDisabled());

    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 2));
    // Job 3 is now of 2025 and hidden by the year filter, so the filter has to go before it can be
    // found.
    window.cdsAkce->setFiltered(false);
    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 3));
    // 1 March 2019 at 8:15 becomes the whole day.
    const double day = std::floor(DayNumber(march2019));
    EXPECT_EQ(window.cdsAkce->FieldByName(u"DatVykonanoOd"_s).asDateTime(), day);
    EXPECT_EQ(window.cdsAkce->FieldByName(u"DatVykonanoDo"_s).asDateTime(), day);
}

TEST_F(JobListRepairTest, RestoreChangesNothingUnlessConfirmed)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"elektro"_s, 1, 2024 } });
    writeSettings(1, 1, {}, may2021);
    TFormMain window;
    // The settings file from 2021 would give the job the year 2025, so the unchanged 2024 below
    // shows that nothing ran.
    dialogs().expectMessage(DatesQuestion, mrNo);
    rightPress(window, Qt::ShiftModifier);
    EXPECT_EQ(allJobs(window), (std::vector<JobState> { { 1, 1, 1, u"elektro"_s, 1, 2024 } }));
}

TEST_F(JobListRepairTest, TheModifierOfTheRightPressChoosesTheRepair)
{
    // Alt wins over Ctrl and Shift, and Ctrl wins over Shift. A right press without a modifier, or
    // a middle press with Ctrl, starts no repair.
    enum Expect { Restore, Rebuild, Dates, Nothing };
    struct Case
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        Expect expect;
    };
    const std::vector<Case> cases = {
        { Qt::RightButton, Qt::AltModifier, Restore },
        { Qt::RightButton, Qt::AltModifier | Qt::ControlModifier, Restore },
        { Qt::RightButton, Qt::AltModifier | Qt::ShiftModifier, Restore },
        { Qt::RightButton, Qt::ControlModifier, Rebuild },
        { Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, Rebuild },
        { Qt::RightButton, Qt::ShiftModifier, Dates },
        { Qt::RightButton, Qt::NoModifier, Nothing },
        { Qt::MiddleButton, Qt::ControlModifier, Nothing },
    };
    WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"elektro"_s } });
    TFormMain window;
    int restores = 0;
    openRestoreDialog = [&restores](TFormMain &) { ++restores; };
    for (const Case &c : cases) {
        restores = 0;
        // The answer is No, so the repair shows itself by its question and leaves the table as it
        // is for the next case.
        if (c.expect == Rebuild)
            dialogs().expectMessage(RebuildQuestion, mrNo);
        if (c.expect == Dates)
            dialogs().expectMessage(DatesQuestion, mrNo);
        // Sent directly, because rightPress has the button fixed.
        QTest::mousePress(window.nxbAkceNewVychozi, c.button, c.modifiers);
        QTest::mouseRelease(window.nxbAkceNewVychozi, c.button, c.modifiers);
        EXPECT_EQ(restores, c.expect == Restore ? 1 : 0) << int(c.modifiers);
        // Checked after each case, so a question that did not come is reported for the case that
        // expected it and does not answer a later one.
        dialogs().verifyAllConsumed();
    }
    EXPECT_EQ(allJobs(window).size(), 1u);
}

// Calls the naming function directly on a settings file, without a window or a table.
TEST_F(JobListRepairTest, RebuiltNamesFollowTheType)
{
    struct Case
    {
        int type;
        std::vector<std::array<QString, 3>> values;
        QString expected;
    };
    // Type 3 takes the machine's name and ignores the subject, types 6 and 7 take r1 if the count
    // allows it, and the other types here take the subject. In the third case the lines are "a",
    // "" and "c"; the first two give "a; ", so an empty second line still counts as a line.
    const std::vector<Case> cases = {
        { 1, { { u"PredmetTessora"_s, u"Text"_s, u"jedna"_s } }, u"jedna"_s },
        { 2,
            { { u"PredmetTessora"_s, u"Text"_s,
                u"a\x01\x02"
                u"b"_s } },
            u"a; b"_s },
        { 2,
            { { u"PredmetTessora"_s, u"Text"_s,
                u"a\x01\x02\x01\x02"
                u"c"_s } },
            u"a; "_s },
        { 3, { { u"PredmetTessora"_s, u"Text"_s, u"ne"_s }, { u"Udaje"_s, u"NazevStroje"_s, u"Frézka"_s } },
            u"Frézka"_s },
        { 7, { { u"NazevObjektu"_s, u"PocRadku"_s, u"1"_s }, { u"NazevObjektu"_s, u"r1"_s, u"Ordinace"_s } },
            u"Ordinace"_s },
        { 6, { { u"NazevObjektu"_s, u"r1"_s, u"bez počtu"_s } }, QString() },
        { 12, { { u"PredmetTessora"_s, u"Text"_s, u"Chodby"_s } }, u"Chodby"_s },
        { 1, {}, QString() },
    };
    for (const Case &c : cases) {
        writeSettings(1, c.type, c.values, may2021);
        EXPECT_EQ(RebuiltJobName(c.type, JobInitFile(1, c.type)), c.expected) << c.type;
        // All cases use number 1, so the file is removed to keep one case's values away from the
        // next.
        QFile::remove(JobInitFile(1, c.type));
    }
}
