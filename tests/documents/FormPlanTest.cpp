/*
 * Drives the plan window through real button clicks, key presses and scripted dialogs, then checks
 * rows, the main window's position, settings, saved files and printouts. A shared fixture fixes
 * the clock, writes a small set of job tables, builds the main window on them and gives the jobs
 * their due months. The tests open the plan through the fixture's helper or a page request, and
 * because the windows are modal, answers to dialogs must be queued before the click that raises
 * them. Global registrations and the global main window pointer are shared state, so the fixture
 * sets them up and clears them around each test.
 */
#include "app/ProgramWindows.h"
#include "documents/FormDopis.h"
#include "documents/FormDopisX.h"
#include "documents/FormPlan.h"
#include "documents/PlanExports.h"
#include "documents/PlanLetters.h"

#include "core/AppGlobals.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/TextHelpers.h"
#include "exchange/FormPost.h"
#include "exchange/WebSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/Spreadsheet.h"
#include "platform/StyledMemo.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"
#include "register/RegisterTables.h"

#include "support/JobFixtures.h"
#include "support/OpenedUrls.h"
#include "support/PdfTools.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <zip.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

// The plan window as the technician reaches it: the main window's plan button and page 111 of an
// open job, and from the plan the job it opens, its letters, printouts and exports.

namespace {

// Reads the grid from top to bottom into one list, so a comparison checks order as well as
// content. A row with ">" in column 0 is a month heading and gives its column 1; other rows give
// column 3, the job's text.
QStringList shownTexts(const TFormPlan &plan)
{
    QStringList texts;
    for (int row = 0; row < plan.ngModel->rowCount(); ++row)
        texts << (plan.ngModel->cell(row, 0) == u">"_s ? plan.ngModel->cell(row, 1) : plan.ngModel->cell(row, 3));
    return texts;
}

// Finds a row by the job number in column 5, so tests need not count headings. Gives -1 when the
// job is not shown, for instance when a filter hides it; select() turns that into a test failure.
int rowOfJob(const TFormPlan &plan, int job)
{
    for (int row = 0; row < plan.ngModel->rowCount(); ++row)
        if (plan.ngModel->cell(row, 5) == QString::number(job))
            return row;
    return -1;
}

// Fixture with two customers and six jobs, numbered 1 to 6 in the order they are written. The
// expected rows throughout the tests follow from the due months set here, so a change to a job or
// its month alters many expectations.
class FormPlanTest : public TessoraTest
{
protected:
    // The job tables are written before the main window is created, since the window works on
    // them, and setJob() can run only once the window and its datasets exist.
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Wednesday 15 January 2025.
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
        SkipIntroductionWindow(dataDir());
        SetWebSettingsFileForTests(programDir() + u"/config/web.ini"_s);
        ClearPageWindows();
        ClearPrintPainters();
        RegisterPrintWindow();
        RegisterPlanWindow();
        InstallPageNavigation();
        // A row gives the customer, the text and the job type: Lis is job 3, of customer 2 and
        // type 3. Lis and Pila share customer, type and due month on purpose, which is what lets
        // the plan merge them.
        WriteJobTables(dataDir(), { u"Škola"_s, u"Pekárna"_s },
            { { 1, u"Rozvodna"_s, 1 }, { 1, u"Hromosvod"_s, 2 }, { 2, u"Lis"_s, 3 }, { 2, u"Pila"_s, 3 },
                { 2, u"Spotřebiče"_s, 4 }, { 1, u"Archiv"_s, 1, 2024, u"N"_s } });
        main = std::make_unique<TFormMain>();
        FormMain = main.get();
        main->show();
        // For 2025 this leaves job 2 without a month, job 1 in March and jobs 3 and 4 in May,
        // while job 5 falls in 2026.
        setJob(1, { { u"DatPristiMesic"_s, u"03"_s }, { u"DatPristiRok"_s, u"2025"_s } });
        setJob(2, { { u"DatPristiMesic"_s, QString() }, { u"DatPristiRok"_s, u"2025"_s } });
        setJob(3, { { u"DatPristiMesic"_s, u"05"_s }, { u"DatPristiRok"_s, u"2025"_s } });
        setJob(4, { { u"DatPristiMesic"_s, u"05"_s }, { u"DatPristiRok"_s, u"2025"_s } });
        setJob(5, { { u"DatPristiMesic"_s, u"01"_s }, { u"DatPristiRok"_s, u"2026"_s } });
        // The archived job gets the same due month as job 1, so its due date cannot be the reason
        // it is absent from the plan.
        setJob(6, { { u"DatPristiMesic"_s, u"03"_s }, { u"DatPristiRok"_s, u"2025"_s } });
        // The number E-12 comes back in the names of the exported files and in the web file, and
        // the name in the CSV columns.
        ClientDataSet &technicians = *main->cdsTechnici;
        technicians.Edit();
        technicians.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
        technicians.FieldByName(u"EvidencniCislo"_s).setAsString(u"E-12"_s);
        technicians.Post();
    }

    // Clears the process-wide hooks before the window goes, so that none outlives the test, and
    // resets FormMain before main so the global never points at a destroyed window.
    void TearDown() override
    {
        MainWindowServices::openPlan = {};
        ClearPrintPainters();
        ClearPageWindows();
        FormMain = nullptr;
        main.reset();
        SetWebSettingsFileForTests({});
        TessoraTest::TearDown();
    }

    // Writes fields straight into the main window's job dataset, which normally shows a filtered
    // list. It returns nothing because ASSERT_TRUE needs a void function; a failed assertion
    // leaves only this helper, not the calling test.
    void setJob(int job, const std::map<QString, QVariant> &values)
    {
        ClientDataSet &jobs = *main->cdsAkce;
        // With the filter on, Locate would miss jobs of the customer that is not current. The
        // earlier filter state comes back at the end, followed by First(), so the dataset stands
        // on a visible record, not on the edited one.
        const bool filtered = jobs.filtered();
        jobs.setFiltered(false);
        ASSERT_TRUE(jobs.Locate(u"CisloAkce"_s, job));
        jobs.Edit();
        for (const auto &[field, value] : values)
            jobs.FieldByName(field).setValue(value);
        jobs.Post();
        jobs.setFiltered(filtered);
        jobs.First();
    }

    // Clicks the main window's plan button; the action drives the plan while it shows.
    void openPlan(const std::function<int(TFormPlan &)> &action)
    {
        // The script has to be queued first, because click() returns only once the modal plan has
        // closed. That is also why capturing action by reference holds. A script returns either a
        // dialog result of its own or UseDialogResult, after a button of the window has closed it.
        dialogs().expectModal(
            u"FormPlan"_s, [&action](QDialog &dialog) { return action(static_cast<TFormPlan &>(dialog)); });
        main->nxbPlan->click();
        // Fails the test if the plan never appeared or if a message or window queued inside the
        // action was never shown.
        dialogs().verifyAllConsumed();
    }

    // Sets the current index as a click on the row would. The assertion catches the -1 of
    // rowOfJob() before it could become an invalid index that merely clears the selection.
    static void select(TFormPlan &plan, int row)
    {
        ASSERT_GE(row, 0);
        plan.ng->setCurrentIndex(plan.ngModel->index(row, 1));
    }

    // Builds the job's context by hand, so the contacts file can be written without opening the
    // job. typAkce must be the type the job has in the tables, as the type decides the folder: job
    // 1 goes with type 1, job 3 with type 3.
    void writeContacts(int typAkce, int job, const QString &address)
    {
        JobContext context;
        context.CurrentJobType = JobTypeLetter(typAkce);
        context.CurrentJobNumber = JobNumberText(job);
        context.CurrentTypeDir = Globals.DataDir + JobTypeFolderName(context.CurrentJobType) + u'/';
        ASSERT_TRUE(WriteContacts(ContactsFile(context), { address, {} }));
    }

    // Letter texts as "Nastavení" writes them.
    static void writeLetterParts()
    {
        // The three parts show up in the plan as lb1, lb2 and lb3. Part 1 has no placeholder, part
        // 2 has the letter's date, and part 3 has the date and time of the inspection.
        ASSERT_TRUE(WritePageText(LetterPartFile(1), PageText::fromLines({ u"Věc: revize"_s })));
        ASSERT_TRUE(WritePageText(LetterPartFile(2), PageText::fromLines({ u"V Brně [dnes]"_s })));
        ASSERT_TRUE(WritePageText(LetterPartFile(3), PageText::fromLines({ u"Přijedeme [datum] v [cas] hodin."_s })));
    }

    // Owns the main window, while the global FormMain is only a plain pointer to it. A test that
    // rewrites the job tables must reset both and set both again.
    std::unique_ptr<TFormMain> main;
};

} // namespace

TEST_F(FormPlanTest, PlanButtonListsTheYearsJobsByMonthAndOpensTheChosenJob)
{
    // Starts on the first customer, so that opening job 3, which belongs to the second, has to
    // move both the customer list and the job list.
    main->cdsOdber->First();
    const qint64 current = main->cdsAkce->FieldByName(u"CisloAkce"_s).asInteger();
    openPlan([this](TFormPlan &plan) {
        EXPECT_EQ(plan.windowTitle(), u"xw Tessora - plán revizí"_s);
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(plan.nxcbRok->currentText(), u"2025"_s);
        // The archived job and the job of 2026 stay out; the type-02 job without a month sorts first.
        EXPECT_EQ(shownTexts(plan),
            (QStringList {
                u"NEZADANÝ MĚSÍC"_s, u"Hromosvod"_s, u"BŘEZEN"_s, u"Rozvodna"_s, u"KVĚTEN"_s, u"Lis"_s, u"Pila"_s }));
        EXPECT_EQ(plan.ngModel->cell(1, 1), u"    - Škola"_s);
        EXPECT_EQ(plan.ngModel->cell(1, 2), u"2"_s);
        // Opening needs a selected job row: at first nothing is selected, and row 0 is a month
        // heading.
        EXPECT_FALSE(plan.nxbOpen->isEnabled());
        select(plan, 0);
        EXPECT_FALSE(plan.nxbOpen->isEnabled());

        // Merging the machines: one row for the customer's two machines, which cannot be opened.
        plan.cbSloucitStroje->click();
        // Skips the first four rows, two headings with one job below each. Jobs 3 and 4 then
        // collapse into one row under May, which is row 5 of the grid.
        EXPECT_EQ(shownTexts(plan).mid(4), (QStringList { u"KVĚTEN"_s, u"2 stroje"_s }));
        select(plan, 5);
        EXPECT_FALSE(plan.nxbOpen->isEnabled());
        plan.cbSloucitStroje->click();

        // Index 0 of the month list means no filter, so index 5 is May. The job without a month
        // disappears along with the other months.
        plan.nxcbMesic->setCurrentIndex(5);
        EXPECT_EQ(shownTexts(plan), (QStringList { u"KVĚTEN"_s, u"Lis"_s, u"Pila"_s }));
        // Škola has nothing due in May, so the two filters together leave an empty plan, and an
        // empty plan cannot be printed.
        plan.nxcbOdber->setCurrentIndex(1);
        EXPECT_TRUE(shownTexts(plan).isEmpty());
        EXPECT_FALSE(plan.nxbTiskPlan->isEnabled());
        plan.nxbZrusitFiltry->click();
        EXPECT_EQ(plan.nxcbMesic->currentIndex(), 0);
        // Three headings and four jobs: clearing the filters has reset the customer as well as the
        // month.
        EXPECT_EQ(shownTexts(plan).size(), 7);

        // The row is looked up again, since changing the filters rebuilt the list and moved the
        // rows.
        select(plan, rowOfJob(plan, 3));
        EXPECT_TRUE(plan.nxbOpen->isEnabled());
        plan.nxbOpen->click();
        return DialogScript::UseDialogResult;
    });
    // Guards the checks below: had the main window already stood on job 3, they would pass without
    // the plan moving anything.
    EXPECT_NE(current, 3);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->PlanJobLocated);
    // The main window stands on the chosen job of the other customer and opens it.
    EXPECT_EQ(main->cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
    EXPECT_EQ(main->cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 3);
    ASSERT_NE(PageNavigator::current(), nullptr);
    EXPECT_TRUE(PageNavigator::current()->jobOpen());
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000003"_s);
}

// Leaving with Zpět must not move the main window, yet the filters and the chosen job are stored.
// The second opening restores them from there and goes on to open the job.
TEST_F(FormPlanTest, ClosingWithZpetKeepsTheFiltersAndTheNextOpeningSelectsTheSameJob)
{
    const qint64 current = main->cdsAkce->FieldByName(u"CisloAkce"_s).asInteger();
    openPlan([](TFormPlan &plan) {
        plan.nxcbMesic->setCurrentIndex(5);
        select(plan, rowOfJob(plan, 4));
        plan.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    EXPECT_FALSE(main->PlanJobLocated);
    EXPECT_EQ(main->cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), current);
    // Read after the plan has closed. The defaults differ from the expected values, so a key that
    // was never written fails the check.
    const IniFile settings(dataPath(u"tessora.ini"_s));
    EXPECT_EQ(settings.ReadString(u"PLAN"_s, u"Mesic"_s, {}), u"květen"_s);
    EXPECT_EQ(settings.ReadString(u"PLAN"_s, u"Rok"_s, {}), u"2025"_s);
    EXPECT_EQ(settings.ReadInteger(u"PLAN"_s, u"Akce"_s, 0), 4);
    // With May alone, row 0 is the heading, row 1 is job 3 and row 2 is job 4.
    EXPECT_EQ(settings.ReadInteger(u"PLAN"_s, u"Radek"_s, -1), 2);

    openPlan([](TFormPlan &plan) {
        EXPECT_EQ(plan.nxcbMesic->currentText(), u"květen"_s);
        const int row = rowOfJob(plan, 4);
        EXPECT_EQ(plan.SelectedRow(), row);
        EXPECT_TRUE(plan.nxbOpen->isEnabled());
        // A double click opens the row, as the button does.
        const QRect cell = plan.ng->visualRect(plan.ngModel->index(row, 3));
        // The item view accepts a double click only on the cell that was pressed last and takes it
        // for a plain press otherwise, so a press goes first. Both events go to the viewport,
        // which receives the mouse input of a scrolling view.
        QTest::mousePress(plan.ng->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(plan.ng->viewport(), Qt::LeftButton, {}, cell.center());
        return DialogScript::UseDialogResult;
    });
    EXPECT_TRUE(main->PlanJobLocated);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000004"_s);
    EXPECT_TRUE(PageNavigator::current()->jobOpen());
}

// The record itself is not removed: setJob() moves job 1 to customer 99, who is not in the tables.
// The open plan still lists the row it read earlier, but the search in the main window no longer
// reaches the job.
TEST_F(FormPlanTest, AJobDeletedMeanwhileIsNotFound)
{
    openPlan([this](TFormPlan &plan) {
        select(plan, rowOfJob(plan, 1));
        // The job goes while the plan shows.
        setJob(1, { { u"CisloOdberatele"_s, 99 } });
        dialogs().expectMessage(u"Akce nenalezena."_s, mrOk);
        plan.nxbOpen->click();
        return DialogScript::UseDialogResult;
    });
    EXPECT_FALSE(main->PlanJobLocated);
    // The navigator may not exist at all when no job was ever opened, so a null pointer counts as
    // no open job.
    EXPECT_FALSE(PageNavigator::current() && PageNavigator::current()->jobOpen());
}

// To build its list the plan has to read the jobs of both customers through the main window's own
// datasets. Filter, index order, position and update locks must therefore be back in place while
// the plan is still open.
TEST_F(FormPlanTest, TheWalkOverAllJobsLeavesTheMainWindowsListsAsTheyWere)
{
    ClientDataSet &jobs = *main->cdsAkce;
    // Stands on the last customer and the last job, because a walk that simply ended with First()
    // would otherwise look like a correct restore.
    main->cdsOdber->Last();
    jobs.Last();
    const qint64 job = jobs.FieldByName(u"CisloAkce"_s).asInteger();
    const int shown = jobs.RecordCount();
    const JobContext context = Globals.Job;
    main->JobListUpdateLocked = false;
    openPlan([&](TFormPlan &plan) {
        // The collection holds all six jobs of the tables, including the archived one and the one
        // of 2026, although the grid shows only four of them. The filters work on this collection.
        EXPECT_EQ(plan.sg.size(), 6u);
        EXPECT_EQ(plan.nxcbOdber->count(), 3);
        // An item consists of a text padded to 240 characters with the customer number behind it;
        // item 2 is therefore the second customer.
        EXPECT_EQ(plan.nxcbOdber->itemText(2).mid(240), u"2"_s);
        EXPECT_TRUE(jobs.filtered());
        EXPECT_EQ(jobs.indexFieldNames(), u"Sort"_s);
        EXPECT_FALSE(main->JobListUpdateLocked);
        EXPECT_FALSE(main->CustomerListUpdateLocked);
        return int(mrCancel);
    });
    EXPECT_EQ(jobs.FieldByName(u"CisloAkce"_s).asInteger(), job);
    EXPECT_EQ(jobs.RecordCount(), shown);
    EXPECT_EQ(Globals.Job, context);
}

TEST_F(FormPlanTest, TheCustomerFilterListsEveryCustomerAndFitsItsRow)
{
    openPlan([this](TFormPlan &plan) {
        // Forces the pending layout to run, so the widths below are final rather than those from
        // before the first layout pass.
        plan.layout()->activate();
        QStringList firms;
        for (int i = 0; i < plan.nxcbOdber->count(); ++i) {
            const QString item = plan.nxcbOdber->itemText(i);
            // Here the list index equals the customer number, with 0 for no filter. Item 1 is thus
            // 240 characters and one digit, 241 in total.
            EXPECT_EQ(item.size(), 240 + QString::number(i).size());
            firms << item.first(240).trimmed() + u'/' + item.mid(240);
        }
        EXPECT_EQ(firms, (QStringList { u"vše/0"_s, u"Škola/1"_s, u"Pekárna/2"_s }));
        // The padded items do not widen the filter beyond the window.
        EXPECT_LE(plan.nxcbOdber->sizeHint().width(), plan.width());
        EXPECT_LE(plan.nxcbOdber->geometry().right(), plan.rect().right());
        EXPECT_GE(plan.nxcbOdber->width(), 400);
        // Choosing a customer still filters by the number behind the blanks.
        plan.nxcbOdber->setCurrentIndex(1);
        // Both of Škola's current jobs stay, the one without a month first. Its archived job is
        // missing here too.
        EXPECT_EQ(shownTexts(plan), (QStringList { u"NEZADANÝ MĚSÍC"_s, u"Hromosvod"_s, u"BŘEZEN"_s, u"Rozvodna"_s }));
        return int(mrCancel);
    });
}

// A job with a register is listed by the due dates of its items, not by its own month, and can
// appear under several months. A register that cannot be read falls back to the job's own month,
// and its file is named in a message.
TEST_F(FormPlanTest, RegisterJobShowsItsDueItemsAndAnUnreadableRegisterIsSkippedAndReported)
{
    ClientDataSet measurements;
    DefineMeasurementTable(measurements);
    // Adds one measured item. In the row text, kind 0 counts as "tessora" and kind 1 as "zkouška".
    const auto add = [&](int item, const QDate &next, int kind) {
        measurements.Append();
        measurements.FieldByName(u"idSpot"_s).setAsInteger(item);
        measurements.FieldByName(u"DatMer"_s).setAsDateTime(DayNumber(QDate(2024, 3, item)));
        measurements.FieldByName(u"Sort"_s).setAsString(ZeroPadNumber(15, item));
        measurements.FieldByName(u"DatPristi"_s).setAsDateTime(DayNumber(next));
        measurements.FieldByName(u"ri2"_s).setAsInteger(kind);
        measurements.Post();
    };
    // Items 1 and 2 fall in March, one of each kind, which gives "1x tessora + 1x zkouška = 2 z
    // 3". Item 3 alone falls in June and gives "0x tessora + 1x zkouška = 1 z 3". The last number
    // is the size of the whole register.
    add(1, QDate(2025, 3, 1), 0);
    add(2, QDate(2025, 3, 20), 1);
    add(3, QDate(2025, 6, 1), 1);
    // The file name carries the job number padded to six digits, which ties this register to job
    // 5.
    ASSERT_TRUE(measurements.SaveToFile(EnsureFolderFor(dataPath(u"Spotreb/3-Mer/3-000005.xw"_s))));
    // A hand-tool register whose measurement file is damaged, and a welder register without one.
    FormMain = nullptr;
    // The window is destroyed before the tables are replaced, so that the new window loads the new
    // rows. The months set in SetUp() go with the old tables, which is why only jobs 5 to 7 are
    // due in this test.
    main.reset();
    WriteJobTables(dataDir(), { u"Škola"_s, u"Pekárna"_s },
        { { 1, u"Rozvodna"_s, 1 }, { 1, u"Hromosvod"_s, 2 }, { 2, u"Lis"_s, 3 }, { 2, u"Pila"_s, 3 },
            { 2, u"Spotřebiče"_s, 4 }, { 1, u"Nářadí"_s, 5 }, { 2, u"Svářečky"_s, 6 } });
    main = std::make_unique<TFormMain>();
    FormMain = main.get();
    main->show();
    // The job's own date lies in 2026, so its two rows in 2025 can come only from the register.
    setJob(5, { { u"DatPristiMesic"_s, u"01"_s }, { u"DatPristiRok"_s, u"2026"_s } });
    setJob(6, { { u"DatPristiMesic"_s, u"02"_s }, { u"DatPristiRok"_s, u"2025"_s } });
    setJob(7, { { u"DatPristiMesic"_s, u"03"_s }, { u"DatPristiRok"_s, u"2025"_s } });
    writeFile(dataPath(u"Naradi/3-Mer/3-000006.xw"_s), "no table here");

    // Queued ahead of the plan itself, as the message appears while the registers are being read,
    // before the plan's script runs. Job 7 has no file at all and causes no message.
    dialogs().expectMessage(u"3-000006.xw"_s, mrOk);
    openPlan([](TFormPlan &plan) {
        EXPECT_EQ(shownTexts(plan),
            (QStringList { u"ÚNOR"_s, u"Nářadí"_s, u"BŘEZEN"_s, u"Spotřebiče (1x tessora + 1x zkouška = 2 z 3)"_s,
                u"Svářečky"_s, u"ČERVEN"_s, u"Spotřebiče (0x tessora + 1x zkouška = 1 z 3)"_s }));
        // No item of the register is due in 2026, so the job stands under its own month, with its
        // plain text and no counts.
        plan.nxcbRok->setCurrentText(u"2026"_s);
        EXPECT_EQ(shownTexts(plan), (QStringList { u"LEDEN"_s, u"Spotřebiče"_s }));
        return int(mrCancel);
    });
}

// Dozens of registers are read side by side: each job still gets the counts of its own file, in
// the jobs' order, and the unreadable ones are named in that order.
TEST_F(FormPlanTest, ManyRegistersReadAtOnceEachShowTheirOwnDueItems)
{
    constexpr int Registers = 40;
    std::vector<JobRow> jobs;
    // Customers alternate and the types run from 4 to 7: register 5 belongs to customer 2 and has
    // type 5.
    for (int r = 1; r <= Registers; ++r)
        jobs.push_back({ 1 + r % 2, u"Registr %1"_s.arg(r), 4 + r % 4 });
    FormMain = nullptr;
    main.reset();
    WriteJobTables(dataDir(), { u"Škola"_s, u"Pekárna"_s }, jobs);
    for (int r = 1; r <= Registers; ++r) {
        // The type formula must stay the same as in the job rows above; otherwise the file would
        // land in the folder of another type and the job would seem to have no register.
        const QString file = dataPath(JobTypeFolderName(JobTypeLetter(4 + r % 4)) + u"/3-Mer/3-"_s + JobNumberText(r) + u".xw"_s);
        // Registers 13, 26 and 39 get a damaged file.
        if (r % 13 == 0) {
            writeFile(file, "poškozený soubor");
            continue;
        }
        // Register r: r items, every third one a test, all due in April 2025.
        ClientDataSet measurements;
        DefineMeasurementTable(measurements);
        // The number of items equals the register number, so counts taken from a neighbour's file
        // would show at once. The remainder by 28 keeps the day between 1 and 28, a valid day of
        // April whatever the item number.
        for (int item = 1; item <= r; ++item)
            AppendRow(measurements,
                { { u"idSpot"_s, item }, { u"DatMer"_s, DayNumber(QDate(2024, 4, 1)) },
                    { u"DatPristi"_s, DayNumber(QDate(2025, 4, 1 + item % 28)) }, { u"ri2"_s, item % 3 == 0 ? 1 : 0 } });
        ASSERT_TRUE(measurements.SaveToFile(EnsureFolderFor(file)));
    }
    main = std::make_unique<TFormMain>();
    FormMain = main.get();
    main->show();
    // Moves the jobs' own dates out of 2025. A job then appears in 2025 only through its register,
    // so the three damaged ones must be missing there.
    for (int r = 1; r <= Registers; ++r)
        setJob(r, { { u"DatPristiMesic"_s, u"01"_s }, { u"DatPristiRok"_s, u"2026"_s } });

    dialogs().expectMessage(u"3-000013.xw"_s, mrOk);
    openPlan([](TFormPlan &plan) {
        plan.nxcbRok->setCurrentText(u"2025"_s);
        QStringList expected = { u"DUBEN"_s };
        // Register 7 has 7 items with two tests among them, 7 / 3 rounded down, and reads "Registr
        // 7 (5x tessora + 2x zkouška = 7 z 7)".
        for (int r = 1; r <= Registers; ++r)
            if (r % 13 != 0)
                expected << u"Registr %1 (%2x tessora + %3x zkouška = %4 z %4)"_s.arg(r).arg(r - r / 3).arg(r / 3).arg(r);
        QStringList shown = shownTexts(plan);
        // The heading stays in place and the jobs behind it are sorted on both sides, so the
        // comparison covers the texts and their number, not the order within the month.
        std::sort(shown.begin() + 1, shown.end());
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(shown, expected);
        return int(mrCancel);
    });
    // One message has to name the three damaged files together. A missing name gives index -1 and
    // fails one of the comparisons below, which also check the order of the names.
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    const QString text = dialogs().shownMessages().constFirst().text;
    EXPECT_GT(text.indexOf(u"3-000013.xw"_s), 0) << text.toStdString();
    EXPECT_GT(text.indexOf(u"3-000026.xw"_s), text.indexOf(u"3-000013.xw"_s)) << text.toStdString();
    EXPECT_GT(text.indexOf(u"3-000039.xw"_s), text.indexOf(u"3-000026.xw"_s)) << text.toStdString();
}

// Here a page request opens the plan, not the main window's button, so the script is queued
// directly and openPlan() is not used.
TEST_F(FormPlanTest, PageOneHundredElevenOfAnOpenJobOpensThePlan)
{
    writeFile(dataPath(u"Texty/00000000.tx1"_s), "Vymezení");
    writeFile(dataPath(u"Texty/00000000.tx2"_s), "Popis");
    main->nxbAkceOpen->click();
    ASSERT_TRUE(PageNavigator::current()->jobOpen());
    // Lets the event loop run, so that work queued by opening the job is done before the page is
    // requested. The second wait gives the plan the same chance to open before the check.
    QTest::qWait(20);
    dialogs().expectModal(u"FormPlan"_s, [](QDialog &) { return int(mrCancel); });
    PageNavigator::current()->RequestPage(PageCodes::CloseToPlan);
    QTest::qWait(20);
    dialogs().verifyAllConsumed();
    EXPECT_FALSE(PageNavigator::current()->jobOpen());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(FormPlanTest, TypedPhraseShowsAndHidesTheWebButton)
{
    openPlan([](TFormPlan &plan) {
        // isVisibleTo() asks about the button's own state relative to the plan, whether or not the
        // plan itself is on screen.
        EXPECT_FALSE(plan.nxbWeb->isVisibleTo(&plan));
        QTest::keyClicks(plan.ng, u"ukaz web plan"_s);
        EXPECT_TRUE(plan.nxbWeb->isVisibleTo(&plan));
        // A wrong character restarts the match.
        QTest::keyClicks(plan.ng, u"ukaz wxeb plan"_s);
        EXPECT_TRUE(plan.nxbWeb->isVisibleTo(&plan));
        // The failed attempt before must leave no half-matched text behind, or this complete
        // phrase would not be recognised.
        QTest::keyClicks(plan.ng, u"ukaz web plan"_s);
        EXPECT_FALSE(plan.nxbWeb->isVisibleTo(&plan));
        return int(mrCancel);
    });
    // The default is true, so the check passes only if the hidden state was really stored.
    EXPECT_FALSE(IniFile(dataPath(u"tessora.ini"_s)).ReadBool(u"PLAN"_s, u"ExpNaWeb"_s, true));
}

// Ticked rows supply the addresses, while the three letter parts are filled once for the whole
// batch. The dates come from the fixed clock, the time from what is typed in the details window.
TEST_F(FormPlanTest, LettersGoToTheTickedJobsWithTheirOwnAddressesAndFilledPlaceholders)
{
    writeContacts(1, 1, u"Škola\r\nHlavní 1\r\n602 00 Brno"_s);
    writeContacts(3, 3, u"Pekárna\r\nDlouhá 5"_s);
    writeLetterParts();
    // Saturday: the letter is dated Monday, the inspection a week later.
    Clock::setFixed(QDateTime(QDate(2025, 3, 8), QTime(9, 0)));
    openPlan([this](TFormPlan &plan) {
        // The job without a month is not ticked; the three others are.
        plan.ngModel->setData(plan.ngModel->index(rowOfJob(plan, 2), 4), Qt::Unchecked, Qt::CheckStateRole);
        // Both windows are queued before the click, since the details window leads on to the print
        // window within the same call.
        dialogs().expectModal(u"FormDopisX"_s, [](QDialog &dialog) {
            auto &details = static_cast<TFormDopisX &>(dialog);
            // The envelope fields serve a single address from a spreadsheet; here the addresses
            // come from the jobs' contacts.
            EXPECT_TRUE(details.pObalka->isHidden());
            EXPECT_EQ(details.dtpTisk->date(), QDate(2025, 3, 10));
            EXPECT_EQ(details.dtpTessora->date(), QDate(2025, 3, 17));
            details.eTessora->setText(u"9:30"_s);
            details.nxbPokracovat->click();
            return DialogScript::UseDialogResult;
        });
        dialogs().expectModal(u"FormTisk"_s, [](QDialog &dialog) {
            auto &print = static_cast<TFormTisk &>(dialog);
            EXPECT_EQ(print.PrintMode, 3);
            // One page for each of the jobs 1, 3 and 4.
            EXPECT_EQ(print.PageCount, 3);
            return int(mrCancel);
        });
        plan.nxbTiskDopisyZaskrt->click();
        EXPECT_EQ(plan.lbTag, 0);
        // Line breaks of the address become the marks \x01\x02. The literals are split where the
        // next line begins with 6 or D, because a hex escape would swallow such a character as a
        // further digit. Job 4 has no contacts, and its empty entry keeps its place in the list.
        EXPECT_EQ(plan.lb,
            (QStringList { u"Škola\x01\x02Hlavní 1\x01\x02"_s + u"602 00 Brno"_s, u"Pekárna\x01\x02"_s + u"Dlouhá 5"_s,
                QString() }));
        EXPECT_EQ(plan.lb1, QStringList { u"00000>Věc: revize"_s });
        EXPECT_EQ(plan.lb2, QStringList { u"00000>V Brně 10. března 2025"_s });
        EXPECT_EQ(plan.lb3, QStringList { u"00000>Přijedeme 17. března 2025 v 9:30 hodin."_s });

        // Nothing ticked: nothing to print.
        for (int row = 0; row < plan.ngModel->rowCount(); ++row)
            plan.ngModel->setData(plan.ngModel->index(row, 4), Qt::Unchecked, Qt::CheckStateRole);
        dialogs().expectMessage(u"Není označený žádný řádek!"_s, mrOk);
        plan.nxbTiskDopisyZaskrt->click();
        return int(mrCancel);
    });
}

// The dates are longer than their placeholders: the letter part is laid out with them in it, so
// the line they lengthen breaks within the page instead of running off the paper.
TEST_F(FormPlanTest, ALineThePlaceholdersLengthenStillBreaksWithinThePaper)
{
    // The printed result is read back with pdftotext, so without the tools there is nothing to
    // compare and the test is skipped.
    if (!PdfToolsInstalled())
        GTEST_SKIP() << "poppler-utils are not installed";
    writeContacts(1, 1, u"Škola\r\nHlavní 1"_s);
    ASSERT_TRUE(WritePageText(LetterPartFile(3),
        PageText::fromLines({ u"Dne [dnes] Vám oznamujeme, že dne [datum] v [cas] hodin proběhne pravidelná revize "
                              u"elektrického zařízení."_s })));
    const QString pdf = programDir() + u"/dopisy.pdf"_s;
    openPlan([&](TFormPlan &plan) {
        // Leaves only job 1 ticked. The loop also passes over the headings, which must not count
        // as ticked either.
        for (int row = 0; row < plan.ngModel->rowCount(); ++row)
            plan.ngModel->setData(plan.ngModel->index(row, 4), row == rowOfJob(plan, 1) ? Qt::Checked : Qt::Unchecked,
                Qt::CheckStateRole);
        dialogs().expectModal(u"FormDopisX"_s, [](QDialog &dialog) {
            auto &details = static_cast<TFormDopisX &>(dialog);
            details.eTessora->setText(u"9:30"_s);
            details.nxbPokracovat->click();
            return DialogScript::UseDialogResult;
        });
        // Scripts the print window so that it writes a PDF file instead of being cancelled, which
        // the check of the paper below needs.
        ExpectPrintToPdf(dialogs(), pdf);
        plan.nxbTiskDopisyZaskrt->click();
        // The clock stands on a Wednesday, so the letter keeps that day, 15 January, and the
        // inspection follows a week later. The single stored line becomes two, broken after
        // "proběhne" with the dates already filled in.
        EXPECT_EQ(plan.lb3,
            (QStringList { u"00000>Dne 15. ledna 2025 Vám oznamujeme, že dne 22. ledna 2025 v 9:30 hodin proběhne"_s,
                u"00000>pravidelná revize elektrického zařízení."_s }));
        return int(mrCancel);
    });
    // The dash makes pdftotext write to standard output. If the end of the sentence ran off the
    // page or were missing, the text would not contain it.
    const QString text = CommandOutput(u"pdftotext"_s, { pdf, u"-"_s });
    EXPECT_TRUE(text.contains(u"pravidelná revize elektrického zařízení."_s)) << text.toStdString();
}

TEST_F(FormPlanTest, WithoutLetterTextsNoBlankLetterIsPrintedAndTheSettingsAreOffered)
{
    // Job 1 has an address, so the missing texts are the only reason for not printing.
    writeContacts(1, 1, u"Škola\r\nHlavní 1"_s);
    // Parts that hold blanks or style marks alone print as blank as missing ones.
    ASSERT_TRUE(WritePageText(LetterPartFile(3), PageText::fromLines({ u"  "_s, u"\x02\x02"_s })));
    openPlan([this](TFormPlan &plan) {
        // Both ways to a letter, the ticked rows and the single spreadsheet address, must stop at
        // the same question before they ask for anything else.
        for (QPushButton *button : { plan.nxbTiskDopisyZaskrt, plan.nxbTiskDopisXls }) {
            SCOPED_TRACE(button->objectName().toStdString());
            // The script fails the test on any other window, the print window among them.
            dialogs().expectMessage(u"Texty dopisu zatím nejsou vyplněné"_s, mrNo);
            button->click();
            dialogs().verifyAllConsumed();
        }
        // Yes opens the letter texts; once they are written, the letters print.
        dialogs().expectMessage(u"Přejete si je nyní vyplnit v okně „Nastavení“?"_s, mrYes);
        dialogs().expectModal(u"FormDopis"_s, [](QDialog &dialog) {
            auto &letter = static_cast<TFormDopis &>(dialog);
            // One part with real text is enough; the other two may stay empty.
            letter.pm3->setLines({ u"Přijedeme [datum]."_s });
            letter.nxbUlozit->click();
            return DialogScript::UseDialogResult;
        });
        plan.nxbTiskDopisyZaskrt->click();
        dialogs().verifyAllConsumed();
        // Saving the texts only returns to the plan. Printing takes a second click, which is made
        // below.
        EXPECT_TRUE(plan.lb3.isEmpty()) << "nothing was printed";

        dialogs().expectModal(u"FormDopisX"_s, [](QDialog &dialog) {
            static_cast<TFormDopisX &>(dialog).nxbPokracovat->click();
            return DialogScript::UseDialogResult;
        });
        dialogs().expectModal(u"FormTisk"_s, [](QDialog &) { return int(mrCancel); });
        plan.nxbTiskDopisyZaskrt->click();
        EXPECT_EQ(plan.lb3.size(), 1);
        return int(mrCancel);
    });
}

// A copied row is text with tabs between the cells, and the address is taken from the fourth to
// the seventh cell. Yes takes the clipboard, and Cancel ends without a letter.
TEST_F(FormPlanTest, OneLetterTakesTheAddressOfACopiedSpreadsheetRow)
{
    writeLetterParts();
    QGuiApplication::clipboard()->setText(u"1\t\t\tJan Novák\tHlavní 12\t12345\tBrno\n"_s);
    openPlan([this](TFormPlan &plan) {
        dialogs().expectMessage(u"zkopírujte"_s, mrYes);
        dialogs().expectModal(u"FormDopisX"_s, [](QDialog &dialog) {
            auto &details = static_cast<TFormDopisX &>(dialog);
            EXPECT_FALSE(details.pObalka->isHidden());
            EXPECT_EQ(details.l1->text(), u"Jan Novák"_s);
            EXPECT_EQ(details.l2->text(), u"Hlavní 12"_s);
            // The postcode 12345 is regrouped to "123 45" and followed by two blanks and the town.
            EXPECT_EQ(details.l3->text(), u"123 45  Brno"_s);
            details.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        plan.nxbTiskDopisXls->click();
        // A tag of 1 marks a letter for a spreadsheet address, 0 one for ticked jobs. The address
        // is already set when the details window opens, while the letter parts are filled only
        // after going on, so they are empty after Zpět.
        EXPECT_EQ(plan.lbTag, 1);
        EXPECT_EQ(plan.lb.size(), 1);
        EXPECT_TRUE(plan.lb1.isEmpty());

        QGuiApplication::clipboard()->setText(u"nic"_s);
        dialogs().expectMessage(u"zkopírujte"_s, mrYes);
        dialogs().expectMessage(u"Ve schránce není"_s, mrOk);
        plan.nxbTiskDopisXls->click();
        dialogs().expectMessage(u"zkopírujte"_s, mrCancel);
        plan.nxbTiskDopisXls->click();
        return int(mrCancel);
    });
}

// Answering No to the clipboard question leads to a file chooser. The row comes from the selection
// stored in the sheet or, if there is none, from a question, and each way out without an address
// must leave nothing to print.
TEST_F(FormPlanTest, OneLetterTakesTheAddressOfARowOfAChosenSpreadsheetFile)
{
    writeLetterParts();
    // The customers' sheet: a heading row, two addresses in columns D to G, a row without one.
    Spreadsheet sheet;
    const QStringList heading = { u"Č."_s, u"Akce"_s, u"Datum"_s, u"Jméno"_s, u"Ulice"_s, u"PSČ"_s, u"Město"_s };
    for (int c = 0; c < heading.size(); ++c)
        sheet.SetCell(1, c + 1, heading[c]);
    const QStringList first = { u"Elektro Novák"_s, u"Dlouhá 5"_s, u"60200"_s, u"Brno"_s };
    const QStringList second = { u"Škola Lesná"_s, u"Okružní 1"_s, u"638 00"_s, u"Brno-Lesná"_s };
    // Columns count from 1, so the four values go to columns 4 to 7, which are D to G.
    for (int c = 0; c < 4; ++c) {
        sheet.SetCell(2, c + 4, first[c]);
        sheet.SetCell(3, c + 4, second[c]);
    }
    sheet.SetCell(4, 1, u"bez adresy"_s);
    const QString file = programDir() + u"/zakaznici.xlsx"_s;
    ASSERT_TRUE(sheet.SaveAs(file));
    // The same sheet saved with the third row selected.
    const QString selected = programDir() + u"/vybrany.xlsx"_s;
    ASSERT_TRUE(QFile::copy(file, selected));
    {
        // The selection is put straight into the sheet's XML inside the xlsx archive. The part is
        // read from the original file and written into the copy.
        int code = 0;
        zip_t *archive = zip_open(QFile::encodeName(selected).constData(), 0, &code);
        ASSERT_NE(archive, nullptr);
        QByteArray part;
        for (const auto &[name, bytes] : ReadZipEntries(file))
            if (name == u"xl/worksheets/sheet1.xml")
                part = bytes;
        // The self-closing view element is replaced by one that holds a selection. The assertion
        // matters because replace() does nothing when the text is not found, and the copy would
        // then have no selection.
        const QByteArray view = "workbookViewId=\"0\"/>";
        ASSERT_TRUE(part.contains(view));
        part.replace(view, "workbookViewId=\"0\"><selection activeCell=\"B3\" sqref=\"B3:E3\"/></sheetView>");
        // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close(), so
        // part must live until then.
        zip_source_t *source = zip_source_buffer(archive, part.constData(), zip_uint64_t(part.size()), 0);
        ASSERT_EQ(
            zip_file_replace(archive, zip_uint64_t(zip_name_locate(archive, "xl/worksheets/sheet1.xml", 0)), source, 0),
            0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    // The lines are captured by value, since the script runs long after this helper has returned.
    // The same holds for the typed row below.
    const auto expectEnvelope = [this](const QStringList &lines) {
        dialogs().expectModal(u"FormDopisX"_s, [lines](QDialog &dialog) {
            auto &details = static_cast<TFormDopisX &>(dialog);
            EXPECT_FALSE(details.pObalka->isHidden());
            EXPECT_EQ((QStringList { details.l1->text(), details.l2->text(), details.l3->text() }), lines);
            details.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
    };
    const auto expectRow = [this](const QString &typed) {
        dialogs().expectModal(u"FormInput"_s, [typed](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            EXPECT_EQ(input.nxlPrompt->text(), u"Číslo řádku s adresou (sloupce D až G):"_s);
            input.eMain->setText(typed);
            return int(mrOk);
        });
    };
    // The clipboard holds a usable address on purpose: after the answer No it must not get into
    // the letter.
    QGuiApplication::clipboard()->setText(u"1\t\t\tZe schránky\tHlavní 12\t12345\tBrno\n"_s);
    openPlan([&](TFormPlan &plan) {
        // No selection stored: the technician names the row.
        dialogs().expectMessage(u"Ne."_s, mrNo);
        dialogs().expectFile(file);
        // Blanks around the number are accepted.
        expectRow(u" 2 "_s);
        expectEnvelope({ u"Elektro Novák"_s, u"Dlouhá 5"_s, u"602 00  Brno"_s });
        plan.nxbTiskDopisXls->click();
        EXPECT_EQ(plan.lbTag, 1);
        EXPECT_EQ(plan.lb, QStringList { SpreadsheetAddress(first[0], first[1], first[2], first[3]) });

        // The row selected in the file, without a question.
        dialogs().expectMessage(u"zkopírujte"_s, mrNo);
        dialogs().expectFile(selected);
        // The selection covers B3 to E3 and only its row counts; the address still comes from
        // columns D to G. No row question is queued, so one appearing here would fail the test.
        expectEnvelope({ u"Škola Lesná"_s, u"Okružní 1"_s, u"638 00  Brno-Lesná"_s });
        plan.nxbTiskDopisXls->click();
        EXPECT_EQ(plan.lb.size(), 1);

        // Nothing to print: a row without an address, a row that is no number, a file that is
        // no spreadsheet, the chooser or the row question cancelled.
        struct Case
        {
            // A null typed text means the row question is not expected, because the file already
            // fails to load.
            QString file;
            QString typed;
            QString message;
        };
        // The length is given explicitly because the bytes contain zeros, at which a plain string
        // would end.
        writeFile(programDir() + u"/obrazek.xlsx"_s, QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
        const Case failures[] = {
            { file, u"4"_s, u"Řádek 4 tabulky nemá ve sloupcích D až G žádnou adresu."_s },
            { file, u"999"_s, u"Řádek 999 tabulky nemá"_s },
            { file, u"dva"_s, u"\"dva\" není číslo řádku tabulky."_s },
            { file, u"0"_s, u"\"0\" není číslo řádku tabulky."_s },
            { programDir() + u"/obrazek.xlsx"_s, QString(), u"obrazek.xlsx"_s },
        };
        // Row 4 exists but has no address, row 999 lies beyond the data, "dva" and 0 are not row
        // numbers, and the last file is not a spreadsheet despite its extension.
        for (const Case &c : failures) {
            SCOPED_TRACE(c.typed.toStdString());
            // The successful letter before left one address in the list. Clearing it first lets
            // the check at the end show that the failed attempt added nothing.
            plan.lb.clear();
            dialogs().expectMessage(u"zkopírujte"_s, mrNo);
            dialogs().expectFile(c.file);
            if (!c.typed.isNull())
                expectRow(c.typed);
            dialogs().expectMessage(c.message, mrOk);
            plan.nxbTiskDopisXls->click();
            dialogs().verifyAllConsumed();
            EXPECT_TRUE(plan.lb.isEmpty());
        }
        dialogs().expectMessage(u"zkopírujte"_s, mrNo);
        // An empty path stands for a cancelled chooser, which ends the attempt without a message.
        dialogs().expectFile(QString());
        plan.nxbTiskDopisXls->click();
        dialogs().expectMessage(u"zkopírujte"_s, mrNo);
        dialogs().expectFile(file);
        dialogs().expectModal(u"FormInput"_s, [](QDialog &) { return int(mrCancel); });
        plan.nxbTiskDopisXls->click();
        EXPECT_TRUE(plan.lb.isEmpty());
        return int(mrCancel);
    });
}

// The first round types within the line limit, is refused a close without saving, and then saves.
// The second round changes the text and leaves through Zpět, and the files on disk show what was
// kept.
TEST_F(FormPlanTest, LetterEditorKeepsItsLineLimitsAndAsksBeforeLosingChanges)
{
    openPlan([this](TFormPlan &plan) {
        dialogs().expectModal(u"FormDopis"_s, [this](QDialog &dialog) {
            auto &editor = static_cast<TFormDopis &>(dialog);
            EXPECT_EQ(editor.windowTitle(), u"xw Tessora - dopis"_s);
            EXPECT_FALSE(editor.LetterModified);
            editor.pm1->setFocus();
            QTest::keyClicks(editor.pm1, u"Dobry den"_s);
            QTest::keyClick(editor.pm1, Qt::Key_Return);
            QTest::keyClicks(editor.pm1, u"vazeni"_s);
            // A third line is refused.
            QTest::keyClick(editor.pm1, Qt::Key_Return);
            QTest::keyClicks(editor.pm1, u" zakaznici"_s);
            // The refused Return adds no line, so the typed text runs on at the end of the second
            // line.
            EXPECT_EQ(editor.pm1->lines(), (QStringList { u"Dobry den"_s, u"vazeni zakaznici"_s }));
            EXPECT_TRUE(editor.LetterModified);
            // Ctrl+B makes what follows bold.
            QTest::keyClick(editor.pm1, Qt::Key_B, Qt::ControlModifier);
            QTest::keyClicks(editor.pm1, u"!"_s);
            // The style is stored in the text as the mark \x02 in front of the bold character, not
            // as a separate attribute.
            EXPECT_TRUE(editor.pm1->lines().last().contains(u"\x02!"_s));
            editor.pm3->setFocus();
            QTest::keyClicks(editor.pm3, u"Prijedeme [datum]."_s);

            // The close box asks; No keeps the window open.
            dialogs().expectMessage(u"Přejete si skutečně zavřít okno bez uložení změn?"_s, mrNo);
            editor.close();
            EXPECT_TRUE(editor.isVisible());
            editor.nxbUlozit->click();
            return DialogScript::UseDialogResult;
        });
        plan.nxbDopis->click();
        EXPECT_EQ(ReadPageText(LetterPartFile(3)).lines(), QStringList { u"Prijedeme [datum]."_s });
        EXPECT_EQ(ReadPageText(LetterPartFile(1)).lines().first(), u"Dobry den"_s);
        // Nothing was typed into the second part, yet its file exists: saving writes the three
        // parts together.
        EXPECT_TRUE(QFileInfo::exists(LetterPartFile(2)));

        // "Zpět - ! bez uložení !" closes without a question and without saving.
        dialogs().expectModal(u"FormDopis"_s, [](QDialog &dialog) {
            auto &editor = static_cast<TFormDopis &>(dialog);
            EXPECT_EQ(editor.pm3->lines(), QStringList { u"Prijedeme [datum]."_s });
            editor.pm3->setFocus();
            QTest::keyClicks(editor.pm3, u"x"_s);
            editor.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        plan.nxbDopis->click();
        EXPECT_EQ(ReadPageText(LetterPartFile(3)).lines(), QStringList { u"Prijedeme [datum]."_s });
        return int(mrCancel);
    });
}

// Saving must be all or nothing across the letter parts. Each fault stops it at another step, and
// afterwards the stored files must be byte for byte the old ones, while the editor still holds the
// new text.
TEST_F(FormPlanTest, ALetterThatCannotBeSavedWholeStaysAsItWasAndTheEditorKeepsTheText)
{
    for (const LetterPart &part : LetterParts)
        ASSERT_TRUE(
            WritePageText(LetterPartFile(part.number), PageText::fromLines({ u"stará %1"_s.arg(part.number) })));
    // Keeps the raw bytes, not the parsed text, so a change in format would be noticed too.
    std::map<int, QByteArray> stored;
    for (const LetterPart &part : LetterParts)
        stored[part.number] = readFile(LetterPartFile(part.number));

    // Each part is written beside its file (two swaps: the new text, then into place), and the
    // parts are then swapped in together.
    const int parts = int(std::size(LetterParts));
    struct Fault
    {
        // One way to make saving fail: a name for the trace, the action that arms it, and the part
        // whose file the message has to name.
        std::string name;
        std::function<void()> arm;
        int failedPart;
    };
    std::vector<Fault> faults = {
        { "no room", [] { WriteFaults::failAfterBytes(0); }, 1 },
        { "read-only folder", [] { WriteFaults::refuseNewFiles(); }, 1 },
    };
    // Fails each swap in turn. The first round of swaps writes the new texts and the second moves
    // them into place, so with three parts swap 1 and swap 4 both concern the second part. The
    // lambda copies swap, as it runs after the loop has ended.
    for (int swap = 0; swap < 2 * parts; ++swap)
        faults.push_back({ "swap " + std::to_string(swap), [swap] { WriteFaults::failReplaceAfter(swap); },
            LetterParts[swap < parts ? swap : swap - parts].number });

    openPlan([&](TFormPlan &plan) {
        for (const Fault &fault : faults) {
            SCOPED_TRACE(fault.name);
            dialogs().expectModal(u"FormDopis"_s, [&](QDialog &dialog) {
                auto &editor = static_cast<TFormDopis &>(dialog);
                for (StyledMemo *memo : { editor.pm1, editor.pm2, editor.pm3 })
                    memo->setLines({ u"nová"_s });
                dialogs().expectMessage(QDir::toNativeSeparators(LetterPartFile(fault.failedPart)), mrOk);
                // The fault is armed only around the click, so it hits the saving alone. The
                // message is answered within the click, before the fault is cleared.
                fault.arm();
                editor.nxbUlozit->click();
                WriteFaults::clear();
                EXPECT_TRUE(editor.isVisible());
                EXPECT_EQ(editor.pm2->lines(), QStringList { u"nová"_s });
                editor.nxbZpet->click();
                return DialogScript::UseDialogResult;
            });
            plan.nxbDopis->click();
            dialogs().verifyAllConsumed();
            // The parts before the failed one are compared as well, since a late fault comes when
            // some of them have already been swapped in and must be put back.
            for (const LetterPart &part : LetterParts)
                EXPECT_EQ(readFile(LetterPartFile(part.number)), stored[part.number]) << part.number;
            // Neither temporary files nor set-aside old ones may remain beside the letters.
            EXPECT_EQ(QDir(QFileInfo(LetterPartFile(1)).absolutePath()).entryList({ u"*.tmp-*"_s, u"*.old-*"_s }),
                QStringList());
        }
        return int(mrCancel);
    });
}

TEST_F(FormPlanTest, PlanPrintsInModeTwoWithOnePageARange)
{
    openPlan([this](TFormPlan &plan) {
        dialogs().expectModal(u"FormTisk"_s, [](QDialog &dialog) {
            auto &print = static_cast<TFormTisk &>(dialog);
            EXPECT_EQ(print.PrintMode, 2);
            EXPECT_EQ(print.PageCount, 1);
            EXPECT_EQ(print.windowTitle(), u"xw Tessora - Tisk"_s);
            return int(mrCancel);
        });
        plan.nxbTiskPlan->click();
        // The same list that holds addresses for letters holds row ranges here. The seven rows,
        // headings included, fit one page, which gives the single entry "0001-0007".
        EXPECT_EQ(plan.lb, QStringList { u"0001-0007"_s });
        EXPECT_TRUE(plan.isVisible());
        return int(mrCancel);
    });
}

TEST_F(FormPlanTest, ExportsWriteTheSpreadsheetAndThePlanningServiceFile)
{
    // Gives job 1 an address of two lines, with the marks \x01\x02 as the line break. The CSV row
    // below must carry them as two separate columns.
    IniFile electric(EnsureFolderFor(PlanJobSettingsFile(u"E"_s, 1)));
    electric.WriteString(u"PredmetTessora"_s, u"Text"_s, u"Škola\x01\x02"_s + u"602 00 Brno"_s);
    const OpenedUrls opened;
    openPlan([this](TFormPlan &plan) {
        plan.cbPSC->setChecked(true);
        dialogs().expectMessage(u"Export byl dokončen."_s, mrOk);
        plan.nxbExpPlan->click();
        // The workbook is exported with no month chosen. March then limits the CSV to job 1 and
        // adds "-03" to its name.
        plan.nxcbMesic->setCurrentIndex(3);
        plan.nxbExpCaflou->click();
        return int(mrCancel);
    });
    const QString workbook = programDir() + u"/Export/Plan-E-12-2025.xlsx"_s;
    EXPECT_TRUE(QFileInfo(workbook).size() > 0);
    const QString csv = programDir() + u"/Export/Caflou/Plan-E-12-2025-03.csv"_s;
    const QStringList lines = DecodeCp1250(readFile(csv)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // A heading line and job 1. The break at the end of the file adds no third entry, because
    // empty parts are skipped.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(u"Škola;REI;Rozvodna;Škola;602 00 Brno;;"_s)) << lines[1].toStdString();
    // The plan knows only the month, so March 2025 is written as the span from its first to its
    // last day.
    EXPECT_TRUE(lines[1].contains(u";2025-03-01;2025-03-31;Jan Novák;Jan Novák;RE--0001;"_s)) << lines[1].toStdString();
    ASSERT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(opened.urls[0].toLocalFile(), workbook);
    EXPECT_EQ(opened.urls[1].toLocalFile(), csv);
    // The postcode box ticked in the plan is stored with the settings and was off by default here.
    EXPECT_TRUE(IniFile(dataPath(u"tessora.ini"_s)).ReadBool(u"PLAN"_s, u"PSC"_s, false));
}

// A folder with the very name of the CSV makes saving fail on the real file system. No month is
// chosen, so the name has no month at its end.
TEST_F(FormPlanTest, AFailedCsvSaveIsReportedAndNothingIsOpened)
{
    // A folder stands where the file should go.
    ASSERT_TRUE(QDir().mkpath(programDir() + u"/Export/Caflou/Plan-E-12-2025.csv"_s));
    const OpenedUrls opened;
    openPlan([this](TFormPlan &plan) {
        dialogs().expectMessage(u"Soubor se nepodařilo uložit. Není soubor právě otevřený v Excelu?"_s, mrOk);
        plan.nxbExpCaflou->click();
        return int(mrCancel);
    });
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(FormPlanTest, WebButtonUploadsEveryActiveJobOfTheCollection)
{
    TestWebServer server;
    const TestWebSetup setup(server, programDir(), 8000);
    server.enqueue(TestWebServer::Reply::json("<html>ok</html>"));
    // The stored setting shows the web button from the start, so the phrase need not be typed.
    IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"PLAN"_s, u"ExpNaWeb"_s, true);
    openPlan([this, &server](TFormPlan &plan) {
        EXPECT_TRUE(plan.nxbWeb->isVisibleTo(&plan));
        // The filters leave only May; the upload still takes every active job of this year and later.
        plan.nxcbMesic->setCurrentIndex(5);
        dialogs().expectModal(u"FormPost"_s, [&server](QDialog &dialog) {
            auto &post = static_cast<TFormPost &>(dialog);
            EXPECT_EQ(post.PostRequestKind, int(prPlanUpload));
            // The first wait is for the request to reach the server, the second for the window to
            // finish with the reply. Cancelling earlier could cut the upload short.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
            EXPECT_TRUE(QTest::qWaitFor([&] { return post.nxbZavrit->isEnabled(); }, 5000));
            return int(mrCancel);
        });
        plan.nxbWeb->click();
        return int(mrCancel);
    });
    const QStringList lines = DecodeCp1250(readFile(dataPath(u"web/data-web.xw"_s))).split(u"\r\n"_s);
    // The lines are split with empty parts kept, so the blank third line counts as a line. The
    // numbered blocks of the jobs start right after it.
    EXPECT_EQ(lines.mid(0, 4), (QStringList { u"xwt 1"_s, u"E-12"_s, QString(), u"[1]"_s }));
    // Jobs 1 to 5 get a numbered block, including the one of 2026 and the one without a month. The
    // file ends with the number of blocks, 5, followed only by the part behind the last line
    // break.
    EXPECT_EQ(lines.filter(QRegularExpression(u"^\\[\\d+\\]$"_s)).size(), 5);
    EXPECT_EQ(lines[lines.size() - 3], u"xwt"_s);
    EXPECT_EQ(lines[lines.size() - 2], u"5"_s);
    EXPECT_FALSE(lines.contains(u"Archiv"_s));
}
