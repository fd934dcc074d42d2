/*
 * Runs the import of a tablet's file through the register window, with a local test server
 * answering for the tablet service. A test queues the replies in the order the window asks for
 * them: the list, the picked file, the acknowledgement. It then opens the window, mostly through
 * inTabletWindow(), which waits for the list before the test acts. Afterwards it compares the
 * requests received, the register's tables in memory and, where it matters, the files on disk with
 * what they should be. Queued replies carry no address, so their order has to match the order of
 * the requests.
 */
#include "register/FormImpSpotTab.h"

#include "core/FormMain.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include "register/TabletFiles.h"
#include "support/RegisterFixtures.h"
#include "support/TestWebServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString ListHeading = u"Seznam akcí z tabletu:"_s;

// The password of the tablet service for technician 42 from the test's secrets: the prefix, then
// 42 times the multiplier plus the addend.
QByteArray tabletPassword()
{
    return TestWebSetup::TabletPrefix
        + QByteArray::number(42 * TestWebSetup::TabletMultiplier + TestWebSetup::TabletAddend);
}

// Looks for one part of a multipart form: the name, the blank line that ends the part's headers,
// then the value. The line break after the value makes the match exact, so 42 is not found in a
// field that holds 421.
bool hasField(const TestWebServer::Request &request, const QByteArray &name, const QByteArray &value)
{
    return request.body.contains("name=\"" + name + "\"\r\n\r\n" + value + "\r\n");
}

// A list reply of records (path, upload time, job name), the counts 2 rooms, 3 + 1 items.
QByteArray listReply(const std::vector<std::tuple<QString, QString, QString>> &records)
{
    QStringList lines = { u"[Seznam-v-1]"_s };
    for (const auto &[path, uploaded, name] : records) {
        // A record takes 17 lines: these eight, of which the second is blank, and the nine blank
        // ones added by the loop, whose counter is the line's number within the record.
        lines << path << QString() << uploaded << name << u"2"_s << u"3"_s << u"1"_s << u"4"_s;
        for (int n = 9; n <= 17; ++n)
            lines << QString();
    }
    lines << u"[konec]"_s;
    // The list goes out as UTF-8, unlike the exported file, which is in code page 1250.
    return lines.join(u"\r\n"_s).toUtf8();
}

QStringList texts(const QListWidget &list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

// Reads one field of the whole table. The filter is switched off for the reading, since it would
// hide rows such as those of another room, and is put back afterwards so that the window goes on
// as before.
QStringList column(ClientDataSet &table, const QString &field)
{
    QStringList values;
    const bool filtered = table.filtered();
    table.setFiltered(false);
    for (int p = 0; p < table.visibleCount(); ++p)
        values << table.visibleRow(p).text(field);
    table.setFiltered(filtered);
    return values;
}

// An appliance register "Dílna" of technician 42 with one room and one item, the tablet service
// on the test's own server; today is 1.6.2024.
class FormImpSpotTabTest : public RegisterPrintTest
{
protected:
    // The order counts: the technician's number is set before the tablet window can send it, and
    // the server exists before TestWebSetup, which is given a reference to it.
    void SetUp() override
    {
        RegisterPrintTest::SetUp();
        ClientDataSet &technicians = *FormMain->cdsTechnici;
        technicians.Edit();
        technicians.FieldByName(u"EvidencniCislo"_s).setAsString(u"42"_s);
        technicians.Post();
        m_server = std::make_unique<TestWebServer>();
        // Downloads of tens of megabytes from the test server can pause for seconds on a loaded
        // machine; no case here waits on a silent server, so a long idle limit costs nothing.
        m_setup = std::make_unique<TestWebSetup>(*m_server, programDir(), 30000);

        RegisterContent content;
        // The links count from 1: idMist 1 is the first room and idSpot 1 the first item. An
        // import that replaces the register must make these three rows disappear.
        content.rooms = { { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } } };
        content.items = { { { u"idMist"_s, 1 }, { u"Nazev"_s, u"stará pila"_s }, { u"Stav"_s, 1 },
            { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"A"_s }, { u"DruhSpot"_s, u"přenosný"_s } } };
        content.measurements = { { { u"idSpot"_s, 1 }, { u"DatMer"_s, Day(2024, 1, 2) }, { u"Stav"_s, 1 } } };
        // The register has to be really on screen, because inTabletWindow() checks that it is
        // hidden behind the tablet window and comes back.
        openRegister(content).show();
        QCoreApplication::processEvents();
    }

    // Undoes SetUp() backwards: the setup goes before the server it refers to, and both before the
    // base class.
    void TearDown() override
    {
        m_setup.reset();
        m_server.reset();
        RegisterPrintTest::TearDown();
    }

    TestWebServer &server() { return *m_server; }

    // Clicks "z tabletu" and runs `use` in the tablet window once its list has come; "Zpět"
    // closes the window afterwards when it is still open.
    void inTabletWindow(const std::function<void(TFormImpSpotTab &)> &use)
    {
        // The script is registered first and runs while the click on nxbTabImp below is still in
        // progress; that click returns once the window has closed.
        dialogs().expectModal(u"FormImpSpotTab"_s, [&](QDialog &dialog) {
            auto &form = dynamic_cast<TFormImpSpotTab &>(dialog);
            EXPECT_FALSE(reg().isVisible());
            // A failed ASSERT in waitForList() ends that function alone, so `use` still runs after
            // a list that did not come.
            waitForList(form);
            use(form);
            // A finished import closes the window by itself, so the button is clicked just when
            // the window is still there.
            if (form.isVisible())
                form.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        ASSERT_TRUE(reg().nxbTabImp->isVisible());
        reg().nxbTabImp->click();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(reg().isVisible());
    }

    // Processes events in a loop so that the network reply can be handled, for at most 10 seconds.
    // The heading means that loading has ended, not that it succeeded: it also stands there after
    // a failed fetch.
    static void waitForList(TFormImpSpotTab &form)
    {
        const QDeadlineTimer deadline(10'000);
        while (form.lTxt->text() != ListHeading && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(form.lTxt->text(), ListHeading);
    }

    // The register as the window holds it.
    QStringList registerRows()
    {
        // Rooms, items and measurements in one list; the register made by SetUp() gives "Sklad",
        // "stará pila", "02.01.2024".
        return column(*reg().cdsMist, u"NazevMist"_s) + column(*reg().cdsSpot, u"Nazev"_s)
            + column(*reg().cdsMer, u"DatMer"_s);
    }

    static QByteArray tabletFile(bool closed = true)
    {
        using namespace tablet;
        // Just the state is set. The name "vrtačka" and the date 15.03.2024 that the tests look
        // for after an import come from the defaults of Item.
        Item drill;
        drill.state = u"f"_s;
        return file({ technician(u"Jan Dvořák"_s), room(u"Kancelář"_s, u"240301000000001"_s), item(drill) }, closed);
    }

private:
    std::unique_ptr<TestWebServer> m_server;
    std::unique_ptr<TestWebSetup> m_setup;
};

} // namespace

TEST_F(FormImpSpotTabTest, ThePickedFileReplacesTheRegisterAndTheServiceIsToldAfterwards)
{
    const QString newest = u"RT-42/2024/20240305-081530-sklad č.2.txt"_s;
    // The newer upload is put second on purpose and must come out in row 0. The two times are also
    // written differently, with and without leading zeros and seconds, so comparing them as plain
    // text would put 05.03. before 1.3. for the wrong reason.
    server().enqueue(TestWebServer::Reply::json(
        listReply({ { u"RT-42/2024/20240301-100000-dilna.txt"_s, u"1.3.2024 10:00"_s, u"Dílna"_s },
            { newest, u"05.03.2024 8:15:30"_s, u"Sklad č. 2"_s } })));
    const QByteArray bytes = tabletFile();
    server().enqueue({ TestWebServer::Reply::Answer, 200, "OK", "text/plain", bytes });
    server().enqueue(TestWebServer::Reply::json("{\"res\":\"ok\"}"));
    const RegisterFiles files = reg().job().files();
    const QByteArray itemsFile = readFile(files.items);

    inTabletWindow([&](TFormImpSpotTab &form) {
        EXPECT_EQ(form.windowTitle(), u"xw Tessora - import spotřebičů z tabletu"_s);
        EXPECT_EQ(form.size(), QSize(750, 492));
        ASSERT_EQ(form.nxg->rowCount(), 2);
        EXPECT_EQ(form.nxg->currentRow(), 0);
        const auto cell = [&](int row, int column) { return form.nxg->item(row, column)->text(); };
        EXPECT_EQ(cell(0, 0), newest);
        // The visible date drops the seconds, while hidden column 8 keeps the full time with the
        // year first. The number in column 1 follows the order shown, so the second record of the
        // reply becomes 00001.
        EXPECT_EQ((QStringList {
                      cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5), cell(0, 6), cell(0, 7), cell(0, 8) }),
            (QStringList { u"00001"_s, u"Sklad č. 2"_s, u"út 05. 03. 2024  08:15      "_s, u"2"_s, u"3"_s, u"1"_s,
                u"4"_s, u"2024-03-05 08:15:30"_s }));
        EXPECT_EQ(cell(1, 1), u"00002"_s);
        EXPECT_EQ(form.nxg->horizontalHeaderItem(3)->text(), u"datum odeslání"_s);
        EXPECT_TRUE(form.nxg->isColumnHidden(0));
        EXPECT_TRUE(form.nxg->isColumnHidden(8));
        EXPECT_FALSE(form.lbLog->isVisible());
        EXPECT_TRUE(form.nxbAktualizovat->isEnabled());
        ASSERT_TRUE(form.nxbImport->isEnabled());

        // While the file is on its way the window can be neither left nor started again.
        bool triedDuringDownload = false;
        // The click below does not return until the import is over, so this timer fires in the
        // event loop that runs during the download. Leaving and starting again must both do
        // nothing there; the count of exactly three requests further down confirms that no second
        // download began.
        QTimer::singleShot(0, &form, [&] {
            triedDuringDownload = true;
            form.reject();
            form.close();
            form.nxbImportClick();
            EXPECT_TRUE(form.isVisible());
            EXPECT_FALSE(form.nxbZpet->isEnabled());
        });
        form.nxbImport->click();
        EXPECT_TRUE(triedDuringDownload);
        EXPECT_FALSE(form.isVisible());

        const QStringList log = texts(*form.lbLog);
        // The local name keeps date and time to the minute: 20240305-081530 on the server becomes
        // 20240305-0815 here, without the job's name.
        const QString local = TFormImpSpotTab::DownloadFolder() + u"20240305-0815.txt"_s;
        EXPECT_EQ(log.mid(0, 6),
            (QStringList { u"download start"_s, u"download konec - ok"_s,
                u"https://"_s + server().host() + u"/xwt-tab/import/RT-42/2024/20240305-081530-sklad č.2.txt"_s,
                QDir::toNativeSeparators(local), u"import start"_s, u"000001 [xwt-tab-exp:s-1]"_s }));
        EXPECT_EQ(log.last(), u"import konec"_s);
        // The log can be read by the user, so no line of it may show the start of the service
        // password.
        for (const QString &line : log)
            EXPECT_FALSE(line.contains(QString::fromLatin1(TestWebSetup::TabletPrefix))) << line.toStdString();
        EXPECT_EQ(readFile(local), bytes);
    });
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());

    const QList<TestWebServer::Request> &requests = server().requests();
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].path(), "/xwt-tab/import/list.php");
    EXPECT_TRUE(hasField(requests[0], "heslo", tabletPassword()));
    EXPECT_TRUE(hasField(requests[0], "rtid", "42"));
    EXPECT_TRUE(hasField(requests[0], "verzePrg", "225"));
    EXPECT_EQ(requests[1].method, "GET");
    // The log shows the address in readable form, but the request has it percent-encoded: the
    // space becomes %20 and č, two bytes in UTF-8, becomes %C4%8D.
    EXPECT_EQ(requests[1].target, "/xwt-tab/import/RT-42/2024/20240305-081530-sklad%20%C4%8D.2.txt");
    EXPECT_TRUE(requests[1].header("Authorization").isEmpty());
    EXPECT_EQ(requests[2].path(), "/xwt-tab/import/downloaded.php");
    EXPECT_TRUE(hasField(requests[2], "heslo", tabletPassword()));
    // The service gets the bare file name without its folders, and in code page 1250, although the
    // same name went out as UTF-8 in the address.
    EXPECT_TRUE(hasField(requests[2], "fn", EncodeCp1250(u"20240305-081530-sklad č.2.txt"_s)));

    // The register of the file, with its first room, item and last measurement current.
    EXPECT_EQ(registerRows(), (QStringList { u"Kancelář"_s, u"vrtačka"_s, u"15.03.2024"_s }));
    EXPECT_EQ(reg().cdsSpot->FieldByName(u"Nazev"_s).asString(), u"vrtačka"_s);
    EXPECT_EQ(reg().cdsMer->FieldByName(u"RT"_s).asString(), u"Jan Dvořák"_s);
    EXPECT_EQ(reg().pPocKO->text(), u"1"_s);
    // Written when the register window saves, as after any change.
    EXPECT_EQ(readFile(files.items), itemsFile);
    ASSERT_TRUE(reg().SaveRegister());
    EXPECT_NE(readFile(files.items), itemsFile);
}

TEST_F(FormImpSpotTabTest, AFileThatIsNotImportedLeavesTheRegisterAndTheServiceListAsTheyWere)
{
    struct Case
    {
        const char *name;
        QString path;
        // Left empty for a path that must be refused before any download; nothing is queued then.
        std::optional<TestWebServer::Reply> download;
        bool downloaded; // a download was tried; the service is never told
        // May be just a part of the text shown, as in the cases that end in "(chyba -".
        QString message;
    };
    const QString NotAnExport = u"není export z tabletu (chybný obsah souboru). Údaje akce zůstaly beze změny."_s;
    const QString NothingInIt = u"neobsahuje žádnou místnost ani spotřebič a nekončí řádkem [konec], mohl být "
                                "zkrácen. Údaje akce zůstaly beze změny."_s;
    // The length is given because the data holds zero bytes; without it QByteArray would stop at
    // the first one and be empty.
    const QByteArray garbage("\x00\xff\xfe\x01\x1b[31m\r\n[Sv1\x00]\n\x80\x81\xc3(", 20);
    // Each QChar is two bytes, hence the doubled size. The content is a good export, so it is the
    // encoding alone that makes the file unusable.
    const auto utf16 = [](const QByteArray &cp1250) {
        const QString text = DecodeCp1250(cp1250);
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    // The cases fail at different stages: the path is refused, the download fails, the first line
    // is wrong, or nothing usable follows it. The sizes are chosen for that: 20 << 20 bytes stay
    // under the limit of 32 MB, so that file arrives and fails on its content, while 33 << 20
    // bytes go past the limit and fail as a download.
    const std::vector<Case> cases = {
        { "a refused download", u"RT-42/a.txt"_s, TestWebServer::Reply::error(404, "Not Found", "nic"), true,
            u"Soubor z tabletu se nepodařilo stáhnout (chyba -203). Údaje akce zůstaly beze změny."_s },
        { "a broken connection", u"RT-42/a.txt"_s, TestWebServer::Reply::close(), true,
            u"Soubor z tabletu se nepodařilo stáhnout (chyba -"_s },
        { "not a tablet export", u"RT-42/a.txt"_s,
            TestWebServer::Reply::json("<html><body>Soubor nenalezen</body></html>"), true,
            u"není export z tabletu (chybný obsah souboru). Údaje akce zůstaly beze změny."_s },
        { "a path out of the folder", u"../../Data/akce.xw"_s, {}, false,
            u"Cesta k souboru na serveru není platná: „../../Data/akce.xw“. Soubor nelze stáhnout."_s },
        { "a path with a backslash", u"RT-42/..\\..\\akce.xw"_s, {}, false,
            u"Cesta k souboru na serveru není platná"_s },
        { "an absolute path", u"/etc/passwd"_s, {}, false, u"Cesta k souboru na serveru není platná"_s },
        { "a control character in the path", u"RT-42/a\tb.txt"_s, {}, false,
            u"Cesta k souboru na serveru není platná"_s },
        { "a drive in the path", u"C:/akce.xw"_s, {}, false, u"Cesta k souboru na serveru není platná"_s },
        { "an empty file", u"RT-42/a.txt"_s, TestWebServer::Reply::json({}), true, NotAnExport },
        { "binary garbage", u"RT-42/a.txt"_s, TestWebServer::Reply::json(garbage), true, NotAnExport },
        { "the first line cut short", u"RT-42/a.txt"_s, TestWebServer::Reply::json("[xwt-tab-e"), true, NotAnExport },
        { "one line of 20 MB", u"RT-42/a.txt"_s, TestWebServer::Reply::json(QByteArray(20 << 20, '[')), true,
            NotAnExport },
        { "UTF-16", u"RT-42/a.txt"_s, TestWebServer::Reply::json(utf16(tabletFile())), true, NotAnExport },
        // Replacing the register by nothing would be all that such a file could do.
        { "nothing after the first line", u"RT-42/a.txt"_s, TestWebServer::Reply::json("[xwt-tab-exp:s-1]\r\n"), true,
            NothingInIt },
        { "garbage after the first line", u"RT-42/a.txt"_s,
            TestWebServer::Reply::json("[xwt-tab-exp:s-1]\r\n" + garbage), true, NothingInIt },
        { "a download cut short", u"RT-42/a.txt"_s, TestWebServer::Reply::cut(tabletFile().left(120), 200), true,
            u"Soubor z tabletu se nepodařilo stáhnout (soubor nepřišel celý, spojení bylo přerušeno). "
            "Údaje akce zůstaly beze změny."_s },
        { "a download past the limit", u"RT-42/a.txt"_s, TestWebServer::Reply::json(QByteArray(33 << 20, 'x')), true,
            u"Soubor z tabletu se nepodařilo stáhnout (soubor je větší než 32 MB). Údaje akce zůstaly beze změny."_s },
    };
    // A connection closed on the download stays closed when it is tried again.
    server().setDefaultReply(TestWebServer::Reply::close());
    const QStringList before = registerRows();
    // The downloaded files stay in their folder; nothing else of the data folder changes.
    const QString downloads = QDir(dataDir()).relativeFilePath(TFormImpSpotTab::DownloadFolder());
    // Taken once for the whole loop: as no case may change the register or the data folder, the
    // same picture holds for each of them.
    const QMap<QString, QByteArray> data = FolderContents(dataDir(), { downloads });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().enqueue(TestWebServer::Reply::json(listReply({ { c.path, u"1.3.2024 10:00"_s, u"Dílna"_s } })));
        if (c.download)
            server().enqueue(*c.download);
        inTabletWindow([&](TFormImpSpotTab &form) {
            dialogs().expectMessage(c.message, mrOk);
            form.nxbImport->click();
            // After a failure the window stays open with its buttons enabled, so the user can try
            // again or leave.
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(form.nxbImport->isEnabled());
            EXPECT_TRUE(form.nxbZpet->isEnabled());
        });
        QByteArrayList paths;
        for (const TestWebServer::Request &request : server().requests())
            paths << request.path();
        // Asks whether the path was requested, not how often, because a closed connection may be
        // tried again.
        EXPECT_EQ(paths.contains("/xwt-tab/import/" + c.path.toUtf8()), c.downloaded) << paths.join(' ').constData();
        EXPECT_FALSE(paths.contains("/xwt-tab/import/downloaded.php"));
        EXPECT_EQ(registerRows(), before);
        EXPECT_EQ(FolderContents(dataDir(), { downloads }), data);
        // A download that failed leaves no part of itself.
        for (const QString &name : QDir(TFormImpSpotTab::DownloadFolder()).entryList(QDir::Files))
            EXPECT_FALSE(name.contains(u".tmp"_s)) << name.toStdString();
    }
}

TEST_F(FormImpSpotTabTest, ARefusedAcknowledgementAndSkippedSectionsAreReportedAfterTheImport)
{
    using namespace tablet;
    Item cut;
    cut.name = u"pila"_s;
    // The second item is cut to its first 12 lines and the file lacks its closing line, so one
    // file holds a complete record, a broken one and a missing end.
    const QByteArray bytes = file({ room(u"Dílna"_s, u"1"_s), item(Item {}), item(cut).mid(0, 12) }, false);
    server().enqueue(TestWebServer::Reply::json(listReply({ { u"a.txt"_s, u"1.3.2024 10:00"_s, u"Dílna"_s } })));
    server().enqueue(TestWebServer::Reply::json(bytes));
    server().enqueue(TestWebServer::Reply::error(500, "Internal Server Error"));
    inTabletWindow([&](TFormImpSpotTab &form) {
        // The beginning of the text is enough to match here; the full text is compared below.
        dialogs().expectMessage(u"Import z tabletu je dokončen."_s, mrOk);
        form.nxbImport->click();
        EXPECT_FALSE(form.isVisible());
    });
    // The skipped record, the missing end and the refused acknowledgement have to come together in
    // one box, not in three.
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    const MessageBoxRequest &box = dialogs().shownMessages().front();
    EXPECT_EQ(box.kind, mkWarning);
    EXPECT_EQ(box.text,
        u"Import z tabletu je dokončen.\n\n"
        "Tyto záznamy souboru nebyly importovány:\n"
        "řádek 000031 [Sv1]: vynechán, soubor skončil uprostřed záznamu\n\n"
        "Soubor nekončí řádkem [konec] (chybný konec), mohl být zkrácen. Importováno bylo to, co soubor obsahoval.\n\n"
        "Server nepotvrdil převzetí souboru (server odpověděl kódem 500). Soubor zůstane v seznamu na serveru."_s);
    // The refused acknowledgement is not sent again, and the imported register stays although the
    // service did not confirm it.
    EXPECT_EQ(server().requests().size(), 3);
    EXPECT_EQ(registerRows(), (QStringList { u"Dílna"_s, u"vrtačka"_s, u"15.03.2024"_s }));
}

TEST_F(FormImpSpotTabTest, AListThatCannotBeFetchedIsEmptyAndCanBeFetchedAgain)
{
    // One reply for each fetch: the opening of the window, then the two clicks on nxbAktualizovat.
    server().enqueue(TestWebServer::Reply::error(500, "Internal Server Error"));
    server().enqueue(TestWebServer::Reply::json("{\"res\":\"chyba\"}"));
    server().enqueue(TestWebServer::Reply::json(listReply({ { u"a.txt"_s, u"1.3.2024 10:00"_s, u"Dílna"_s } })));
    dialogs().expectModal(u"FormImpSpotTab"_s, [&](QDialog &dialog) {
        auto &form = dynamic_cast<TFormImpSpotTab &>(dialog);
        const QDeadlineTimer deadline(10'000);
        // Waits for the message instead of the heading, because the failed first fetch is
        // announced by a box and the checks below need that fetch to be over.
        while (dialogs().shownMessages().isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(form.lTxt->text(), ListHeading);
        EXPECT_EQ(form.nxg->rowCount(), 0);
        EXPECT_FALSE(form.nxbImport->isEnabled());
        EXPECT_TRUE(form.nxbAktualizovat->isEnabled());
        // A reply that is no list gives an empty list, and no message.
        form.nxbAktualizovat->click();
        EXPECT_EQ(form.nxg->rowCount(), 0);
        EXPECT_FALSE(form.nxbImport->isEnabled());
        // The click returns after the reply has been handled, so the row can be checked at once.
        // Import becomes possible again as soon as there is a row to pick.
        form.nxbAktualizovat->click();
        EXPECT_EQ(form.nxg->rowCount(), 1);
        EXPECT_TRUE(form.nxbImport->isEnabled());
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    dialogs().expectMessage(u"Seznam akcí z tabletu se nepodařilo načíst: server odpověděl kódem 500."_s, mrOk);
    reg().nxbTabImp->click();
    // Still one message after three fetches: the refused one was reported, and the reply that was
    // no list passed silently.
    EXPECT_EQ(dialogs().shownMessages().size(), 1);
    EXPECT_EQ(server().requests().size(), 3);
    EXPECT_EQ(registerRows(), (QStringList { u"Sklad"_s, u"stará pila"_s, u"02.01.2024"_s }));
}
