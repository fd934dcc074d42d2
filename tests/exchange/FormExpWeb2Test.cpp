/*
 * Drives the bulk sending window against the test web server with five jobs of two customers. Each
 * test queues replies and expected message boxes first, then opens the window through bulk(),
 * which runs the test's action while the dialog is open and closes it afterwards. What the window
 * writes to the upload state folder, its ticks and the marks of sent jobs, is checked once bulk()
 * has returned. Replies are used up in the order they were queued, so their order has to match the
 * order of the jobs in the list.
 */
#include "exchange/FormExpWeb2.h"

#include "core/AppGlobals.h"
#include "exchange/FormExpWeb.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include "exchange/ExchangeTest.h"
#include "support/WriteFaultCases.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Owns the web export window that bulk sending is started from. That window is built on the main
// window, so it is created after it and destroyed before it.
class FormExpWeb2Test : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // A static value that outlives the test: TearDown sets it back to 1000, or later tests
        // would run without the pause.
        TFormExpWeb2::PauseBetweenJobs = 0;
        // The jobs are numbered 1 to 5 in this order. Jobs 1, 2 and 5 belong to customer 1
        // (Škola), jobs 3 and 4 to customer 2 (Dílna); the expected lists below rest on this.
        openMainWindow({ u"Škola"_s, u"Dílna"_s },
            { { 1, u"Škola E"_s, 1 }, { 1, u"Škola H"_s, 2, 2024, u"N"_s }, { 2, u"Dílna E"_s, 1 },
                { 2, u"Dílna stroj"_s, 3 }, { 1, u"Škola osvětlení"_s, 10 } });
        // Called for its effect: the connection settings point at the test server before the
        // export window is made.
        server();
        exporter = std::make_unique<TFormExpWeb>(&mainWindow());
        // A connection test started by the timer could take a reply queued for a job and add to
        // the counted requests.
        exporter->TimerTestSpojeni->stop();
    }

    void TearDown() override
    {
        exporter.reset();
        TFormExpWeb2::PauseBetweenJobs = 1000;
        ExchangeTest::TearDown();
    }

    // Opens bulk sending from the web export window and runs `action` once its list is filled.
    void bulk(const std::function<void(TFormExpWeb2 &)> &action)
    {
        // The handler is registered before the click below, because it has to run while the dialog
        // is open.
        dialogs().expectModal(u"FormExpWeb2"_s, [&](QDialog &dialog) {
            auto &window = static_cast<TFormExpWeb2 &>(dialog);
            // The count label gets its text when the list is filled; reading rows earlier could
            // find an empty list.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.lAkcePoc->text().isEmpty(); }, 3000));
            action(window);
            window.nxbZpet->click();
            return dialog.result();
        });
        exporter->nxbHromadneOdeslaniClick();
    }

    // Reads one field of the rows that pass the current filters, in the order shown and as display
    // text, so a date comes back formatted and a tick as "True" or "False".
    static QStringList column(const TFormExpWeb2 &window, const QString &field)
    {
        QStringList values;
        for (int i = 0; i < window.cdsRows->visibleCount(); ++i)
            values << window.cdsRows->visibleRow(i).text(field);
        return values;
    }

    // The filters go off first because the tick and untick buttons act on the shown rows; with a
    // filter on, some jobs would stay unticked.
    void tickAll(TFormExpWeb2 &window)
    {
        window.nxbFiltryVypnout->click();
        window.nxbZaskrtnoutVse->click();
    }

    // The reply to one job that counts as sent.
    static const QByteArray &okReply()
    {
        static const QByteArray reply = "{\"resAkce\":\"ok\",\"konec\":\"1\"}";
        return reply;
    }

    std::unique_ptr<TFormExpWeb> exporter;
};

} // namespace

TEST_F(FormExpWeb2Test, TicksAreKeptBetweenRunsAndTheSendButtonCountsThem)
{
    // One job number a line. The last line is no number and has to be skipped without losing the
    // two before it.
    writeFile(Globals.UploadStateDir + u"cb.xwi"_s, "2\r\n3\r\nneni cislo\r\n");
    bulk([&](TFormExpWeb2 &window) {
        // Some jobs are ticked: the list starts with them.
        EXPECT_EQ(column(window, u"CisloAkce"_s), (QStringList { u"2"_s, u"3"_s }));
        EXPECT_EQ(window.nxcbOdeslat->currentIndex(), 1);
        // The noun follows the Czech plural: 1 AKCI, 2 to 4 AKCE, 5 AKCÍ. The counts 2, 5, 4 and 1
        // in this test go through all three forms.
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT 2 AKCE  (včetně odběratelů)"_s);
        EXPECT_TRUE(window.nxbOdeslat->isEnabled());
        EXPECT_EQ(window.lAkcePoc->text(), u"Zobrazeno 2 z 5 akcí"_s);
        EXPECT_EQ(column(window, u"Odberatel"_s), (QStringList { u"Škola"_s, u"Dílna"_s }));
        EXPECT_EQ(column(window, u"CisloZpravy"_s).first(), u"RH-00-0002"_s);

        tickAll(window);
        EXPECT_EQ(window.lZaskrtnuto->text(), u"5"_s);
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT 5 AKCÍ  (včetně odběratelů)"_s);
        // This filter leaves job 2 alone in the list, so unticking the shown rows takes one tick
        // from five and leaves 4.
        window.nxcbStav->setCurrentIndex(2);
        EXPECT_EQ(column(window, u"NazevAkce"_s), QStringList { u"Škola H"_s });
        window.nxbOdzaskrtnoutVse->click();
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT 4 AKCE  (včetně odběratelů)"_s);
        window.nxbFiltryVypnout->click();
        window.nxbOdzaskrtnoutVse->click();
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT - nejdříve zaškrtněte akce, které chcete odslat"_s);
        EXPECT_FALSE(window.nxbOdeslat->isEnabled());

        // A tick set in the grid counts too.
        window.cdsRows->First();
        window.cdsRows->Edit();
        window.cdsRows->FieldByName(u"Odeslat"_s).setAsBoolean(true);
        window.cdsRows->Post();
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT 1 AKCI  (včetně odběratele)"_s);
    });
    // Read after the window has closed. The file is replaced, not added to: the one remaining tick
    // is there, and the line that was no number is gone.
    EXPECT_EQ(readFile(Globals.UploadStateDir + u"cb.xwi"_s), QByteArray("1\r\n"));
}

// Goes through each way a write can fail. The window ticks all five jobs, but the file has to keep
// its old content, which also gives every round the same start.
TEST_F(FormExpWeb2Test, TicksThatCannotBeSavedAreSaidAndTheOldListStays)
{
    const QString ticks = Globals.UploadStateDir + u"cb.xwi"_s;
    writeFile(ticks, "2\r\n");
    for (const WriteFaultCase &fault : WriteFaultCases()) {
        SCOPED_TRACE(fault.name);
        bulk([&](TFormExpWeb2 &window) {
            tickAll(window);
            dialogs().expectMessage(QDir::toNativeSeparators(ticks), mrOk);
            // Armed as the last step of the action, so the fault meets the saving on close and not
            // the opening of the window.
            fault.arm();
        });
        // Cleared before the next round opens the window again. Checking the message boxes inside
        // the loop ties a missing one to its fault.
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(readFile(ticks), QByteArray("2\r\n"));
    }
}

// Two jobs are sent and neither can be marked, yet the warning is expected once, ahead of the
// closing message. A second warning would find no expectation waiting for it.
TEST_F(FormExpWeb2Test, ASentJobThatCannotBeMarkedIsSaidOnceARun)
{
    // Something that is no file holds the name of the sent marks.
    const QString sent = Globals.UploadStateDir + u"odeslane.xwi"_s;
    writeFile(sent + u"/obsah"_s, "x");
    server().enqueue(TestWebServer::Reply::json(okReply()));
    server().enqueue(TestWebServer::Reply::json(okReply()));
    bulk([&](TFormExpWeb2 &window) {
        window.nxbFiltryVypnout->click();
        for (int i = 0; i < 2; ++i) {
            // Record numbers start at 1, so the loop ticks the first two rows and matches the two
            // queued replies.
            window.cdsRows->setRecNo(i + 1);
            window.cdsRows->Edit();
            window.cdsRows->FieldByName(u"Odeslat"_s).setAsBoolean(true);
            window.cdsRows->Post();
        }
        dialogs().expectMessage(
            u"Odeslání akce se nepodařilo zaznamenat. Soubor "_s + QDir::toNativeSeparators(sent), mrOk);
        dialogs().expectMessage(u"ODESÍLÁNÍ BYLO DOKONČENO."_s, mrOk);
        window.nxbOdeslat->click();
        // The rows show as sent even though the mark could not be written: the state in the list
        // follows the server's reply.
        EXPECT_EQ(column(window, u"Stav"_s).count(u"odeslaná"_s), 2);
    });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(server().requests().size(), 2);
}

// Five jobs get five different replies. "ok" and "dupl" count as sent, the latter for a job the
// server already has; "nsa", an empty result and an empty body are errors. That makes 2 successes
// and 3 errors.
TEST_F(FormExpWeb2Test, EachJobGetsTheResultOfItsReplyAndSuccessesAreRemembered)
{
    server().enqueue(TestWebServer::Reply::json(okReply()));
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"dupl\",\"konec\":\"1\"}"));
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"nsa\",\"konec\":\"1\"}"));
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"\",\"konec\":\"1\"}"));
    server().enqueue(TestWebServer::Reply::json({}));
    bulk([&](TFormExpWeb2 &window) {
        tickAll(window);
        dialogs().expectMessage(u"ODESÍLÁNÍ BYLO DOKONČENO.\r\n\r\nPočet úspěšně odeslaných akcí:\r\n   2\r\n\r\n"
                                u"Počet chyb:\r\n   3"_s,
            mrOk);
        window.nxbOdeslat->click();

        // The list shows the jobs just sent.
        EXPECT_EQ(window.nxcbVysledek->currentIndex(), 4);
        EXPECT_EQ(column(window, u"Vysledek"_s),
            (QStringList { u"ok"_s, u"ok od dřív"_s, u"neúplný převod"_s, u"chyba"_s, u"žádná odpověď"_s }));
        // Each result reads whole in its column.
        const DataGrid &grid = *window.nxg;
        // Space a cell needs beside its text: the style's margin plus one pixel on both sides. A
        // margin of 2 gives 2 * (2 + 1) = 6 pixels.
        const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        for (const QString &result : column(window, u"Vysledek"_s))
            EXPECT_GE(grid.columnWidth(grid.columnIndex(u"nxcVysledek"_s)),
                grid.fontMetrics().horizontalAdvance(result) + margins)
                << result.toStdString();
        EXPECT_EQ(column(window, u"Stav"_s),
            (QStringList { u"odeslaná"_s, u"odeslaná"_s, u"neodeslaná"_s, u"neodeslaná"_s, u"neodeslaná"_s }));
        EXPECT_EQ(
            column(window, u"Odeslat"_s), (QStringList { u"False"_s, u"False"_s, u"True"_s, u"True"_s, u"True"_s }));
        // The jobs that failed stay ticked, and sending can start again.
        EXPECT_TRUE(window.nxbOdeslat->isEnabled());
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT 3 AKCE  (včetně odběratelů)"_s);
        EXPECT_TRUE(window.nxbZpet->isEnabled());
        EXPECT_TRUE(window.nxcbTyp->isEnabled());
        // Shares of the five jobs in the run: 2 of 5 is 40%, 3 of 5 is 60%.
        EXPECT_EQ(window.lOdeslanych->text(), u"2  40%"_s);
        EXPECT_EQ(window.lNeodeslanych->text(), u"3  60%"_s);
        EXPECT_EQ(window.lCelkem->text(), u"5 akcí"_s);
        QStringList log;
        // Drops what stands before the first " > " of a log line, so the comparison does not
        // depend on it.
        for (int i = 0; i < window.lbLog->count(); ++i)
            log << window.lbLog->item(i)->text().section(u" > "_s, 1);
        EXPECT_EQ(log.first(), u"začátek odesílání [5]"_s);
        EXPECT_EQ(log[1], u"začátek odesílání akce [1]"_s);
        EXPECT_EQ(log.last(), u"konec odesílání [3]"_s);
        window.nxbZavritLog->click();
        EXPECT_TRUE(window.lbLog->isHidden());
        EXPECT_FALSE(window.nxdbgOdber->isHidden());
    });
    // An ASSERT, because the loop below indexes five requests.
    ASSERT_EQ(server().requests().size(), 5);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(server().requests()[n - 1].body.contains(u"A-00000%1.json"_s.arg(n).toLatin1())) << n;
    const IniFile sent(Globals.UploadStateDir + u"odeslane.xwi"_s);
    // One section for each job sent, named by the plain number without leading zeros. The three
    // failed jobs must leave none.
    EXPECT_EQ(sent.ReadSections(), (QStringList { u"1"_s, u"2"_s }));
    EXPECT_EQ(sent.ReadInteger(u"2"_s, u"s"_s, 0), 1);

    // Next time the jobs sent show as sent.
    bulk([&](TFormExpWeb2 &window) {
        // The three failed jobs were saved as ticked, so the window opens on the ticked ones
        // again.
        EXPECT_EQ(window.nxcbOdeslat->currentIndex(), 1);
        window.nxbFiltryOdeslane->click();
        EXPECT_EQ(column(window, u"CisloAkce"_s), (QStringList { u"1"_s, u"2"_s }));
    });
}

TEST_F(FormExpWeb2Test, InterruptingEndsTheRunAfterTheJobInProgress)
{
    // Long enough for the 5 ms timer below to fire some 30 times between two jobs, so the click
    // cannot miss its moment.
    TFormExpWeb2::PauseBetweenJobs = 150;
    server().setDefaultReply(TestWebServer::Reply::json(okReply()));
    bulk([&](TFormExpWeb2 &window) {
        tickAll(window);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            int started = 0;
            for (int i = 0; i < window.lbLog->count(); ++i)
                started += window.lbLog->item(i)->text().contains(u"začátek odesílání akce"_s);
            // The second job has started by now, so the click falls into it or into the pause
            // after it. Either way that job is finished and counted: 2 are sent, and 3 of the 5
            // stay ticked.
            if (started == 2 && window.nxbPrerusit->isEnabled())
                window.nxbPrerusit->click();
        });
        watch.start(5);
        dialogs().expectMessage(u"ODESÍLÁNÍ BYLO PŘERUŠENO.\r\n\r\nPočet úspěšně odeslaných akcí:\r\n   2\r\n"_s, mrOk);
        window.nxbOdeslat->click();
        watch.stop();
        // The list still shows the jobs ticked for sending.
        EXPECT_EQ(window.nxcbOdeslat->currentIndex(), 1);
        EXPECT_EQ(window.nxbOdeslat->text(), u"ODESLAT 3 AKCE  (včetně odběratelů)"_s);
        EXPECT_FALSE(window.nxbPrerusit->isEnabled());
    });
    EXPECT_EQ(server().requests().size(), 2);
}

TEST_F(FormExpWeb2Test, AJobThatCannotBePreparedIsAnErrorAndTheOthersAreSent)
{
    server().setDefaultReply(TestWebServer::Reply::json(okReply()));
    // Customer 2 goes; its jobs 3 and 4 cannot be sent.
    ClientDataSet &customers = *mainWindow().cdsOdber;
    // The lock is held while the row goes and the cursor moves; the job filter is then applied by
    // hand to the customer now selected.
    mainWindow().CustomerListUpdateLocked = true;
    ASSERT_TRUE(customers.Locate(u"CisloOdberatele"_s, 2));
    customers.Delete();
    customers.First();
    mainWindow().CustomerListUpdateLocked = false;
    mainWindow().ApplyJobFilter();
    bulk([&](TFormExpWeb2 &window) {
        tickAll(window);
        dialogs().expectMessage(u"Počet chyb:\r\n   2"_s, mrOk);
        window.nxbOdeslat->click();
        // The two errors sit in the middle of the run, which shows that the loop goes on: job 5 is
        // still sent. Jobs 3 and 4 fail before anything is posted, hence 3 requests for 5 jobs.
        EXPECT_EQ(column(window, u"Vysledek"_s), (QStringList { u"ok"_s, u"ok"_s, u"chyba"_s, u"chyba"_s, u"ok"_s }));
        EXPECT_TRUE(window.nxbOdeslat->isEnabled());
        bool logged = false;
        for (int i = 0; i < window.lbLog->count(); ++i)
            logged = logged || window.lbLog->item(i)->text().contains(u"Odběratel č. 2 nebyl nalezen"_s);
        EXPECT_TRUE(logged);
    });
    EXPECT_EQ(server().requests().size(), 3);
}

TEST_F(FormExpWeb2Test, FiltersNarrowTheList)
{
    ClientDataSet &jobs = *mainWindow().cdsAkce;
    mainWindow().JobListUpdateLocked = true;
    // With the filter on, jobs of the customer not selected could not be located.
    jobs.setFiltered(false);
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(jobs.Locate(u"CisloAkce"_s, n));
        jobs.Edit();
        // Jobs 1 and 2 are dated 2000, jobs 3 to 5 are dated 2023, so the year filter has two
        // groups to tell apart.
        jobs.FieldByName(u"DatVytvoreni"_s).setAsDateTime(DayNumber(QDate(n < 3 ? 2000 : 2023, 5, 6)));
        jobs.Post();
    }
    jobs.setFiltered(true);
    mainWindow().JobListUpdateLocked = false;
    // Gives job 4 a report number of its own. Job 3 has none and shows one made up from its type,
    // year and number, RE-23-0003.
    writeFile(dataPath(u"Stroje/0-Titul/0-000004.xwi"_s), "[Zprava]\r\nCislo=STR/7\r\n");
    bulk([&](TFormExpWeb2 &window) {
        window.nxbFiltryVypnout->click();
        EXPECT_EQ(window.nxcbRok->itemText(1), u"2000"_s);
        window.nxcbRok->setCurrentIndex(1);
        EXPECT_EQ(column(window, u"CisloAkce"_s), (QStringList { u"1"_s, u"2"_s }));
        window.nxbFiltryVypnout->click();
        window.nxcbTyp->setCurrentIndex(1);
        EXPECT_EQ(column(window, u"CisloAkce"_s), (QStringList { u"1"_s, u"3"_s }));
        window.nxbFiltryVypnout->click();
        // Typed in lower case on purpose: the search ignores case, and below it does so for "š"
        // too.
        window.nxeCisloZpravy->setText(u"str/"_s);
        EXPECT_EQ(column(window, u"CisloZpravy"_s), QStringList { u"STR/7"_s });
        window.nxbFiltryVypnout->click();
        EXPECT_EQ(column(window, u"CisloZpravy"_s)[2], u"RE-23-0003"_s);
        EXPECT_EQ(column(window, u"DatVytvoreni"_s)[2], u"so 06.05.2023"_s);
        window.nxePredmetTessora->setText(u"škola"_s);
        EXPECT_EQ(column(window, u"CisloAkce"_s), (QStringList { u"1"_s, u"2"_s, u"5"_s }));
        // Picking a customer shows that customer's jobs.
        window.nxbFiltryVypnout->click();
        ASSERT_TRUE(mainWindow().cdsOdber->Locate(u"CisloOdberatele"_s, 2));
        // Moving the cursor is not a click, so the grid's signal is sent by hand for the row just
        // located.
        emit window.nxdbgOdber->clicked(window.nxdbgOdber->currentIndex());
        EXPECT_EQ(window.nxcbOdberatel->currentIndex(), 1);
        EXPECT_EQ(column(window, u"CisloAkce"_s), (QStringList { u"3"_s, u"4"_s }));
    });
}

// The window lists the jobs of both customers, and the action moves the customer cursor as well.
// Closing has to undo both: same customer, same job, same number of records, and both update locks
// released.
TEST_F(FormExpWeb2Test, ClosingPutsTheJobListBackOnTheJobThatWasSelected)
{
    ASSERT_TRUE(mainWindow().cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    ASSERT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 5));
    const int shown = mainWindow().cdsAkce->RecordCount();
    bulk([&](TFormExpWeb2 &window) {
        EXPECT_EQ(window.jobRows().size(), 5u);
        ASSERT_TRUE(mainWindow().cdsOdber->Locate(u"CisloOdberatele"_s, 2));
    });
    EXPECT_EQ(mainWindow().cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 1);
    EXPECT_EQ(mainWindow().cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 5);
    EXPECT_EQ(mainWindow().cdsAkce->RecordCount(), shown);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000005"_s);
    EXPECT_FALSE(mainWindow().JobListUpdateLocked);
    EXPECT_FALSE(mainWindow().CustomerListUpdateLocked);
}
