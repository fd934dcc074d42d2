/*
 * Tests the single web export window from the main window's button to the bytes that reach the
 * test server. throughMainWindow opens the window, waits for its automatic connection test, runs
 * the test's action and closes it again. That connection test takes the first queued reply and is
 * the first request, so replies to uploads are queued after it and request counts include it.
 * Uploads are checked by unpacking the archive from the last request; the last tests call the
 * export and backup functions without a window.
 */
#include "exchange/FormExpWeb.h"

#include "app/ProgramWindows.h"
#include "core/AppGlobals.h"
#include "core/Backup.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "exchange/FormPost.h"
#include "exchange/WebJobExport.h"
#include "exchange/WebSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/ZipWriter.h"
#include "register/RegisterTables.h"

#include "exchange/ExchangeTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Reply of a passed connection test: the result is "ok" and there is no message to show.
const QByteArray TestOk = "{\"exeRes\":\"ok\",\"exeMsg\":\"\",\"konec\":\"1\"}";

// Registers the web export for each test and holds the helpers that open its window, wait for an
// upload and write the data of a job.
class FormExpWebTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        RegisterWebExport();
    }

    void TearDown() override
    {
        // Both hooks are globals, so they are emptied here; otherwise they would stay set for
        // tests that do not register the web export.
        MainWindowServices::openWebExport = nullptr;
        BackupHooks::secretFiles = nullptr;
        ExchangeTest::TearDown();
    }

    // Opens the window from the main window's button and runs `action` once its connection test
    // has ended.
    // `testMessage` is a part of the box the connection test shows, when it shows one.
    void throughMainWindow(const std::function<void(TFormExpWeb &)> &action, const QString &testMessage = {})
    {
        dialogs().expectModal(u"FormExpWeb"_s, [&](QDialog &dialog) {
            auto &window = static_cast<TFormExpWeb &>(dialog);
            // Both conditions are needed: an enabled button alone could also mean that the test
            // has not begun, and a status text alone that it is still running.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return window.nxbTestSpojeni->isEnabled() && !window.lStatus->text().isEmpty(); }, 5000));
            action(window);
            window.nxbZpet->click();
            return dialog.result();
        });
        // Also registered before the click, since the box appears while the click is still being
        // handled.
        if (!testMessage.isEmpty())
            dialogs().expectMessage(testMessage, mrOk);
        mainWindow().nxbExpWeb->click();
        // The main window is hidden while the export is open and has to be back once it closes.
        EXPECT_TRUE(mainWindow().isVisible());
    }

    // The web post window of an upload: waits for its reply, then closes it.
    void expectUpload()
    {
        dialogs().expectModal(u"FormPost"_s, [](QDialog &dialog) {
            auto &post = static_cast<TFormPost &>(dialog);
            // The close button alone is not enough to tell that the reply has come, so the log
            // must have at least four lines too. Register this before clicking an upload button:
            // the window opens during that click.
            EXPECT_TRUE(QTest::qWaitFor([&] { return post.lbLog->count() >= 4 && post.nxbZavrit->isEnabled(); }, 8000));
            post.nxbZavrit->click();
            return dialog.result();
        });
    }

    // The names and bytes in the archive of the last upload.
    QMap<QString, QByteArray> uploadedArchive()
    {
        // A map keeps its keys sorted, so tests can compare keys() with a sorted list whatever the
        // order in the archive. Without a request the result is empty.
        QMap<QString, QByteArray> files;
        if (server().requests().isEmpty())
            return files;
        QTemporaryDir dir;
        // The ZIP reader takes a path, so the bytes go through a temporary folder that is removed
        // on return.
        const QString path = dir.filePath(u"a.zip"_s);
        writeFile(path, filePartBytes(server().requests().last().body));
        for (const auto &[name, bytes] : ReadZipEntries(path))
            files.insert(name, bytes);
        return files;
    }

    // True when exactly the given lamp, counted from 1, is lit. Each lamp is a pair of widgets of
    // which one is shown. For light 3, index 2 must show its "on" widget and hide its "off"
    // widget, and indexes 0 and 1 the other way round. A passed connection test lights 3, a failed
    // one 1.
    static bool lightIs(const TFormExpWeb &window, int light)
    {
        for (int i = 0; i < 3; ++i) {
            if (window.semaforOn[size_t(i)]->isHidden() == (i + 1 == light))
                return false;
            if (window.semaforOff[size_t(i)]->isHidden() != (i + 1 == light))
                return false;
        }
        return true;
    }

    void saveTable(PageTables::Table table, const JobContext &job, const std::function<void(ClientDataSet &)> &fill)
    {
        // Fields and index come from the page table definitions and are set before the data set is
        // created, so the saved file has the layout the program reads.
        ClientDataSet data;
        data.setFieldDefs(PageTables::Fields(table));
        data.setIndexFieldNames(PageTables::IndexField(table));
        data.CreateDataSet();
        fill(data);
        ASSERT_TRUE(data.SaveToFile(PageTables::FilePath(table, Globals.DataDir, job)));
    }

    // Job 1 (electrical) of customer 1 with its tables, pages, documents and attachments.
    void writeElectricalJob()
    {
        // Filled in by hand, because the paths of the tables below are worked out from the type
        // folder and the number of this context.
        JobContext job;
        job.CurrentJobType = u"E"_s;
        job.CurrentJobNumber = u"000001"_s;
        job.CurrentTypeDir = Globals.DataDir + u"Elektro/"_s;
        job.DefectsChapter = 6;
        saveTable(PageTables::Table::Rozv1, job, [](ClientDataSet &t) {
            AppendRow(t, { { u"MistoMereni"_s, u"RH1"_s } });
        });
        // Two rows for the same place; the upload test counts two records in the CSV made from
        // them.
        saveTable(PageTables::Table::Rozv2, job, [](ClientDataSet &t) {
            AppendRow(t, { { u"CisloMista"_s, 1 }, { u"JisteniObvodu"_s, u"B16"_s } });
            AppendRow(t, { { u"CisloMista"_s, 1 }, { u"JisteniObvodu"_s, u"B10"_s } });
        });
        saveTable(PageTables::Table::Zav, job, [](ClientDataSet &t) {
            AppendRow(t, { { u"Text"_s, u"chybí kryt"_s } });
        });
        const QString e = dataPath(u"Elektro/"_s);
        writeFile(e + u"1-Vymez/1-000001.txd"_s, "vymezeni\r\n");
        writeFile(e + u"P-Pripoj/P-000001.xwi"_s, "[x]\r\n");
        writeFile(e + u"V-VykazA/V-000001.xwi"_s, "[vykaz]\r\n");
        writeFile(e + u"P-Priloh/P-000001/foto.jpg"_s, QByteArray(5000, 'j'));
        writeFile(e + u"P-Priloh/P-000001/notes.pdf"_s, "pdf");
        // Neither this file in a subfolder nor the link below may reach the archive. The link has
        // a picture's name but its target lies outside the data folder, so the name alone must not
        // decide.
        writeFile(e + u"P-Priloh/P-000001/sub/uvnitr.txt"_s, "x");
        writeFile(programDir() + u"/mimo/tajne.txt"_s, "mimo");
        QFile::link(programDir() + u"/mimo/tajne.txt"_s, e + u"P-Priloh/P-000001/odkaz.jpg"_s);
    }
};

} // namespace

TEST_F(FormExpWebTest, TheWebButtonOpensTheWindowWhichTestsTheConnectionAtOnce)
{
    openMainWindow({ u"Škola"_s }, { { 1, u"Revize školy"_s, 1 } });
    // Selects the job whose name, number and type the window is expected to show.
    ASSERT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1));
    mainWindow().show();
    server().enqueue(TestWebServer::Reply::json(TestOk));
    throughMainWindow([&](TFormExpWeb &window) {
        EXPECT_FALSE(mainWindow().isVisible());
        EXPECT_EQ(window.lStatus->text(), u"Spojení ze serverem v pořádku, je možné odesílat data."_s);
        EXPECT_TRUE(lightIs(window, 3));
        EXPECT_TRUE(window.nxbOdeslatNastaveni->isEnabled());
        EXPECT_TRUE(window.nxbOdeslatAkciAOdberatele->isEnabled());
        EXPECT_TRUE(window.nxbHromadneOdeslani->isEnabled());
        EXPECT_TRUE(window.llAktualizace->isHidden());
        EXPECT_EQ(window.lOdberatel->text(), u"Škola"_s);
        EXPECT_EQ(window.lNazevAkce->text(), u"Revize školy"_s);
        EXPECT_EQ(window.lKodAkce6m->text(), u"000001"_s);
        EXPECT_EQ(window.lTypAkce->text(), u"Elektrická instalace"_s);
        EXPECT_FALSE(window.cbNormy->isEnabled());
    });
    ASSERT_EQ(server().requests().size(), 1);
    // The one request is the connection test, recognised by this word in its body.
    EXPECT_TRUE(server().requests()[0].body.contains("importInfo"));
}

// Three tests in a row in one window: refused with a message, unanswered, passed. Each has to
// replace the status of the one before, so the update link shown for "akt" disappears again and
// the buttons come on with the last.
TEST_F(FormExpWebTest, AFailedTestShowsTheReasonKeepsTheButtonsOffAndATestCanBeRepeated)
{
    openMainWindow({ u"Škola"_s }, {});
    server().enqueue(
        TestWebServer::Reply::json("{\"exeRes\":\"akt\",\"exeMsg\":\"Nainstalujte novou verzi\",\"konec\":\"1\"}"));
    throughMainWindow(
        [&](TFormExpWeb &window) {
            EXPECT_EQ(window.lStatus->text(), u"Nainstalujte novou verzi"_s);
            EXPECT_FALSE(window.llAktualizace->isHidden());
            EXPECT_TRUE(lightIs(window, 1));
            EXPECT_FALSE(window.nxbOdeslatNastaveni->isEnabled());
            EXPECT_FALSE(window.nxbHromadneOdeslani->isEnabled());

            // No answer at all.
            server().enqueue(TestWebServer::Reply::json({}));
            dialogs().expectMessage(u"Problém při spojení se serverem, není možné odesílat data."_s, mrOk);
            // Returns when the test has ended, so the reply and the expected message are queued
            // before the call and the widgets can be read right after it.
            window.TestWebConnection(0);
            EXPECT_TRUE(window.llAktualizace->isHidden());
            EXPECT_FALSE(window.nxbOdeslatAkciAOdberatele->isEnabled());

            // A later test that answers ok enables sending.
            server().enqueue(TestWebServer::Reply::json(TestOk));
            window.nxbTestSpojeni->click();
            EXPECT_TRUE(window.nxbOdeslatAkciAOdberatele->isEnabled());
            EXPECT_TRUE(lightIs(window, 3));
        },
        u"Nainstalujte novou verzi"_s);
}

TEST_F(FormExpWebTest, ATestEndedByPrerusitSaysThatTheSendingWasCancelled)
{
    openMainWindow({ u"Škola"_s }, {});
    // The window first opens with a passed test, so the buttons are on and the interrupted test
    // has to turn them off.
    server().enqueue(TestWebServer::Reply::json(TestOk));
    throughMainWindow([&](TFormExpWeb &window) {
        // A byte a second: the server would answer within every time limit, but late.
        server().enqueue(TestWebServer::Reply::trickle(QByteArray(120, 'x'), 1000));
        bool clicked = false;
        QTimer::singleShot(1000, &window, [&] {
            // The timer fires while the call below is waiting. The pointer is checked because the
            // post window might not exist at that moment; the flag then makes the test fail
            // instead of passing without a click.
            if (FormPost && FormPost->nxbPrerusit->isVisible()) {
                FormPost->nxbPrerusit->click();
                clicked = true;
            }
        });
        dialogs().expectMessage(u"Odesílání bylo přerušeno, spojení se serverem nebylo ověřeno."_s, mrOk);
        window.TestWebConnection(0);
        EXPECT_TRUE(clicked);
        // An interruption by the user must not be reported as a connection problem.
        EXPECT_EQ(dialogs().shownMessages().last().text.contains(u"Problém při spojení"_s), false);
        EXPECT_EQ(window.lStatus->text(), u"Odesílání bylo přerušeno, spojení se serverem nebylo ověřeno."_s);
        EXPECT_FALSE(window.nxbOdeslatAkciAOdberatele->isEnabled());
        EXPECT_TRUE(lightIs(window, 1));
    });
}

TEST_F(FormExpWebTest, WithoutConnectionSettingsTheMessageNamesTheirFile)
{
    openMainWindow({ u"Škola"_s }, {});
    // An empty host counts as missing settings. The test then ends with a message and without any
    // request.
    webSetup().setHost({});
    throughMainWindow(
        [&](TFormExpWeb &window) { EXPECT_FALSE(window.nxbOdeslatNastaveni->isEnabled()); }, u"web.ini"_s);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(FormExpWebTest, SettingsUploadSendsTheTickedSettings)
{
    openMainWindow({ u"Škola"_s }, {});
    writeFile(dataPath(u"x-Init/razitko.jpg"_s), "jpeg");
    writeFile(dataPath(u"x-Init/Vykazy/ceny.xwi"_s), "[ceny]\r\n");
    writeFile(dataPath(u"Elektro/ochrany.ini"_s), "samočinné odpojení\r\n");
    server().enqueue(TestWebServer::Reply::json(TestOk));
    server().enqueue(TestWebServer::Reply::json("{\"res\":\"ok\",\"konec\":\"1\"}"));
    throughMainWindow([&](TFormExpWeb &window) {
        dialogs().expectMessage(u"Nejdříve zaškrtněte, které nastavení si přejete odeslat."_s, mrOk);
        window.nxbOdeslatNastaveni->click();
        // Still the one request of the connection test: with nothing ticked, nothing is sent.
        EXPECT_EQ(server().requests().size(), 1);

        window.cbAll->click();
        EXPECT_TRUE(window.cbRT->isChecked());
        EXPECT_TRUE(window.cbCeny->isChecked());
        // Ticking everything leaves this box out.
        EXPECT_FALSE(window.cbNormy->isChecked());
        expectUpload();
        window.nxbOdeslatNastaveni->click();
    });
    const QMap<QString, QByteArray> files = uploadedArchive();
    EXPECT_EQ(files.keys(),
        (QStringList { u"4-000000.csv"_s, u"Texty.xwx"_s, u"cdsMerPrist.json"_s, u"cdsPosudky.json"_s,
            u"cdsTechnici.json"_s, u"ceny.xwi"_s, u"prednas.json"_s, u"razitko.jpg"_s }));
    // The default technician number that openMainWindow wrote into the table.
    EXPECT_TRUE(files.value(u"cdsTechnici.json"_s).contains("\"EvidencniCislo\": \"RT-0042\""));
    EXPECT_EQ(files.value(u"razitko.jpg"_s), QByteArray("jpeg"));
    EXPECT_TRUE(files.value(u"prednas.json"_s).contains("\"Kod\": 30"));
}

TEST_F(FormExpWebTest, OneJobIsSentWithItsCustomerFilesAndAttachmentsButNoLinkedFile)
{
    openMainWindow({ u"Škola"_s }, { { 1, u"Revize školy"_s, 1 } });
    ASSERT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1));
    writeElectricalJob();
    // Written before the window opens, since the window takes the state of its attachments box
    // from here.
    IniFile(Globals.UploadStateDir + u"ws.xwi"_s).WriteBool(u"NASTAVENI"_s, u"OdesilatPrilohy"_s, true);
    server().enqueue(TestWebServer::Reply::json(TestOk));
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));
    throughMainWindow([&](TFormExpWeb &window) {
        EXPECT_TRUE(window.cbOdeslatPrilohy->isChecked());
        expectUpload();
        window.nxbOdeslatAkciAOdberatele->click();
        // Unticked after the upload, so the saved choice differs from the one the test started
        // with.
        window.cbOdeslatPrilohy->setChecked(false);
    });
    const QMap<QString, QByteArray> files = uploadedArchive();
    // The two attachments travel as numbered Y files, and Y-000001.xwi maps the numbers back to
    // their names. The file in the subfolder and the linked one are absent.
    EXPECT_EQ(files.keys(),
        (QStringList { u"1-000001.txd"_s, u"3-000001.csv"_s, u"4-000001.csv"_s, u"6-000001.json"_s, u"A-000001.json"_s,
            u"O-000001.json"_s, u"P-000001.xwi"_s, u"V-000001.xwi"_s, u"X-000001.json"_s, u"Y-000001-00001.xwp"_s,
            u"Y-000001-00002.xwp"_s, u"Y-000001.xwi"_s }));
    EXPECT_EQ(files.value(u"Y-000001.xwi"_s), QByteArray("00001=foto.jpg\r\n00002=notes.pdf\r\n"));
    EXPECT_EQ(files.value(u"Y-000001-00001.xwp"_s), QByteArray(5000, 'j'));
    EXPECT_EQ(files.value(u"3-000001.csv"_s).count("xweoa"), 2);
    // The text is in code page 1250, where "í" is a single byte; searching for the UTF-8 bytes
    // would find nothing.
    EXPECT_TRUE(files.value(u"6-000001.json"_s).contains(EncodeCp1250(u"chybí kryt"_s)));
    // The window's choice is kept for the next time; nothing is left in the upload folders.
    EXPECT_FALSE(IniFile(Globals.UploadStateDir + u"ws.xwi"_s).ReadBool(u"NASTAVENI"_s, u"OdesilatPrilohy"_s, true));
    EXPECT_TRUE(QDir(Globals.UploadDir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(Globals.UploadArchiveDir).entryList(QDir::Files).isEmpty());
    // Clearing the upload folder leaves the attachments themselves alone.
    EXPECT_EQ(readFile(dataPath(u"Elektro/P-Priloh/P-000001/foto.jpg"_s)), QByteArray(5000, 'j'));
    // The job's tables were only read.
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);
}

TEST_F(FormExpWebTest, ARegisterJobSendsItsRegisterCsv)
{
    openMainWindow({ u"Dílna"_s }, { { 1, u"Nářadí dílny"_s, 5 } });
    // The job has to be selected first: the register paths below are those of the current job.
    ASSERT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1));
    {
        // The scope ends the three data sets before the window opens. The rooms and measurements
        // are saved without rows, so that all three files exist.
        ClientDataSet rooms, items, measurements;
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        AppendRow(items, { { u"Nazev"_s, u"vrtačka"_s } });
        const RegisterFiles files = RegisterJob::current().files();
        ASSERT_TRUE(rooms.SaveToFile(files.rooms));
        ASSERT_TRUE(items.SaveToFile(files.items));
        ASSERT_TRUE(measurements.SaveToFile(files.measurements));
    }
    writeFile(dataPath(u"Naradi/0-Init/0-000001.txd"_s), "příloha");
    server().enqueue(TestWebServer::Reply::json(TestOk));
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));
    throughMainWindow([&](TFormExpWeb &window) {
        expectUpload();
        window.nxbOdeslatAkciAOdberatele->click();
        // The upload leaves the result of the connection test standing in the status line.
        EXPECT_EQ(window.lStatus->text(), u"Spojení ze serverem v pořádku, je možné odesílat data."_s);
    });
    const QMap<QString, QByteArray> files = uploadedArchive();
    EXPECT_TRUE(files.contains(u"9-000001.csv"_s));
    EXPECT_TRUE(files.value(u"9-000001.csv"_s).startsWith("xwnb;"));
    EXPECT_TRUE(files.contains(u"0-000001.txd"_s));
    EXPECT_TRUE(files.contains(u"A-000001.json"_s));
}

TEST_F(FormExpWebTest, WithNoSelectedJobTheJobUploadAsksForOne)
{
    openMainWindow({ u"Škola"_s }, {});
    server().enqueue(TestWebServer::Reply::json(TestOk));
    throughMainWindow([&](TFormExpWeb &window) {
        EXPECT_EQ(window.lNazevAkce->text(), u"není vybraná žádná akce"_s);
        EXPECT_EQ(window.lKodAkce6m->text(), u"vraťte se zpět na předchozí obrazovku a označte ji"_s);
        dialogs().expectMessage(u"Není vybraná žádná akce. Vraťte se zpět a některou označte."_s, mrOk);
        window.nxbOdeslatAkciAOdberatele->click();
    });
    // The count stays at the connection test: without a job the upload stops at the message.
    EXPECT_EQ(server().requests().size(), 1);
}

// The only job belongs to customer 2. When that customer is missing, the export must fail with its
// number and must not fall back on the row that happens to be current.
TEST_F(FormExpWebTest, AJobWhoseCustomerIsGoneIsAnErrorNotAnotherCustomersData)
{
    openMainWindow({ u"Škola"_s, u"Dílna"_s }, { { 2, u"Dílna"_s, 1 } });
    ASSERT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1));
    QString error;
    server().enqueue(TestWebServer::Reply::json(TestOk));
    throughMainWindow([&](TFormExpWeb &window) {
        // The customer row is deleted behind the job list's back.
        ClientDataSet &customers = *mainWindow().cdsOdber;
        mainWindow().CustomerListUpdateLocked = true;
        ASSERT_TRUE(customers.Locate(u"CisloOdberatele"_s, 2));
        customers.Delete();
        // Puts the cursor on customer 1, so an export that read the current row would send Škola's
        // data and be caught here.
        ASSERT_TRUE(customers.Locate(u"CisloOdberatele"_s, 1));
        mainWindow().CustomerListUpdateLocked = false;
        // Called directly to see the returned error; the button below takes the same failure to
        // the user as a message.
        EXPECT_FALSE(window.ExportJobForWeb(1, &error));
        dialogs().expectMessage(u"Odběratel č. 2 nebyl nalezen"_s, mrOk);
        window.nxbOdeslatAkciAOdberatele->click();
    });
    EXPECT_TRUE(error.contains(u"Odběratel č. 2"_s));
    EXPECT_EQ(server().requests().size(), 1);
    // Customer data must not be left in the upload folder after the failure.
    EXPECT_FALSE(QFile::exists(Globals.UploadDir + u"O-000001.json"_s));
}

TEST_F(FormExpWebTest, AnOutlineJobWritesItsDefectsOnlyWhenItHasADefectsChapter)
{
    openMainWindow({ u"Škola"_s }, { { 1, u"Osvětlení"_s, 10 }, { 1, u"Podlahy"_s, 11 } });
    // Writes the outline of a job: the number of chapters, then a type and a title for each.
    // "Pocet" has to agree with the entries that follow.
    const auto outline = [&](const QString &folder, const QString &job, const QByteArray &entries) {
        writeFile(dataPath(folder + u"/0-Titul/0-"_s + job + u".xwi"_s), "[Osnova]\r\n" + entries);
    };
    outline(
        u"Svetla"_s, u"000001"_s, "Pocet=3\r\n1-typ=zav\r\n1-tl=A\r\n2-typ=txt\r\n2-tl=B\r\n3-typ=zav\r\n3-tl=C\r\n");
    outline(u"Podlahy"_s, u"000002"_s, "Pocet=1\r\n1-typ=txt\r\n1-tl=Text\r\n");
    // The text of chapter 2 of job 1. The folder comes from the chapter number, and the file name
    // starts with it too.
    writeFile(dataPath(u"Svetla/"_s + ChapterFolderOfType(u"V"_s, 2) + u"/2-000001.txd"_s), "text");
    struct Case
    {
        int job;
        bool defects;
        QString page;
    };
    for (const Case &c : { Case { 1, true, u"2-000001.txd"_s }, Case { 2, false, {} } }) {
        SCOPED_TRACE(c.job);
        QString error;
        // The export function is called without a window or server, so its files stay in the
        // upload folder and can be checked there.
        ASSERT_TRUE(ExportJobForWeb(c.job, {}, &error)) << error.toStdString();
        // Six digits with leading zeros: job 1 becomes 000001 and its defects file 6-000001.json.
        const QString job = JobNumberText(c.job);
        EXPECT_EQ(QFile::exists(Globals.UploadDir + u"6-"_s + job + u".json"_s), c.defects);
        EXPECT_TRUE(QFile::exists(Globals.UploadDir + u"X-"_s + job + u".json"_s));
        if (!c.page.isEmpty()) {
            EXPECT_TRUE(QFile::exists(Globals.UploadDir + c.page));
        }
    }
}

TEST_F(FormExpWebTest, TheWebSettingsStayOutOfABackup)
{
    // Wherever the settings file lies, even inside the program folder.
    const QString secrets = programDir() + u"/nastaveni/web.ini"_s;
    writeFile(secrets, "[WEB]\nToken=12345678901\n");
    // Moves the settings away from the place SetUp chose. The hook is asked for its files later,
    // so it has to follow the current path, not a fixed one.
    SetWebSettingsFileForTests(secrets);
    writeFile(dataPath(u"akce.xw"_s), "jobs");
    // Checked before the call below, because an empty std::function or null pointer cannot be
    // called.
    ASSERT_TRUE(BackupHooks::secretFiles);
    const QString archive = programDir() + u"/Zal/xwt.zip"_s;
    ASSERT_TRUE(QDir().mkpath(programDir() + u"/Zal"_s));
    ASSERT_TRUE(CreateBackupArchive(programDir(), dataDir(), archive, BackupHooks::secretFiles(), {}));
    QList<ZipEntryInfo> entries;
    ASSERT_TRUE(ListZipArchive(archive, entries));
    QStringList names;
    for (const ZipEntryInfo &entry : entries)
        names << entry.name;
    EXPECT_TRUE(names.contains(u"Data/akce.xw"_s));
    // The folder's own entry shows that the backup did go through it and left out just the
    // settings file.
    EXPECT_TRUE(names.contains(u"nastaveni/"_s));
    EXPECT_FALSE(names.contains(u"nastaveni/web.ini"_s));
}
