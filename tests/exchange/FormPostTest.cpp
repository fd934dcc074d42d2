/*
 * Runs the posting window against a local test server and checks what it sends, what it shows and
 * what it leaves on disk. Each test queues or sets the server's replies first, then starts a
 * request on a TFormPost, either by calling the method or by letting the window's start timer do
 * it. The request methods return only when the exchange is over and run events while they wait, so
 * results can be read on the next line and timers can act in the middle of a request. Request
 * bodies are compared byte for byte, which fixes the order, names and encoding of the form parts.
 * Most tests also read the window's log, its memos and the kept reply lines.
 */
#include "exchange/FormPost.h"
#include "exchange/PostReply.h"

#include "core/AppGlobals.h"
#include "platform/CodePages.h"

#include "exchange/ExchangeTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class FormPostTest : public ExchangeTest
{
protected:
    // Overriding SetUp replaces the base version, so the base one is called explicitly, and before
    // the main window is opened.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        openMainWindow({ u"Škola"_s }, { { 1, u"Revize"_s, 1 } });
    }

    // Drops everything up to the first " > " of a log line, so the expected lists need only the
    // message. Section 1 runs to the end of the string, so a further " > " inside a message would
    // survive.
    static QStringList logTexts(const TFormPost &post)
    {
        QStringList texts;
        for (int i = 0; i < post.lbLog->count(); ++i)
            texts << post.lbLog->item(i)->text().section(u" > "_s, 1);
        return texts;
    }

    // Everything the window shows or keeps, where no secret may appear.
    static QString shownText(const TFormPost &post)
    {
        QStringList lines;
        for (int i = 0; i < post.lbLog->count(); ++i)
            lines << post.lbLog->item(i)->text();
        return lines.join(u'\n') + post.mX2->toPlainText() + post.mX->toPlainText() + post.windowTitle();
    }

    // Looks for each secret as a plain substring of the shown text and prints the one that was
    // found. The server's numeric address is checked too, since an error text could carry it into
    // the log.
    static void expectNoSecrets(const TFormPost &post)
    {
        const QString shown = shownText(post);
        for (const char *secret : { TestWebSetup::Token, TestWebSetup::ApiKey, TestWebSetup::ImportKey,
                 TestWebSetup::WebPassword, TestWebSetup::PlanPassword, TestWebSetup::TabletPrefix })
            EXPECT_FALSE(shown.contains(QString::fromLatin1(secret))) << secret;
        EXPECT_FALSE(shown.contains(u"127.0.0.1"_s));
    }

    // The name goes out in code page 1250, one byte per letter: "Jan Čížek" is 9 bytes here but
    // would be 12 in UTF-8. A change of encoding therefore breaks the body comparisons.
    const QByteArray technicianName = EncodeCp1250(u"Jan Čížek"_s);
};

} // namespace

TEST_F(FormPostTest, ConnectionTestPostsItsFieldsAndClosesTheWindow)
{
    server().enqueue(TestWebServer::Reply::json("{\"exeRes\":\"ok\",\"exeMsg\":\"\",\"konec\":\"1\"}"));
    TFormPost post;
    post.PostRequestKind = prConnectionTest;
    // Places the window far below the usual screen area, so it does not get in the way while it is
    // shown.
    post.move(0, 10000);
    post.show();
    post.TestConnection(u"importInfo"_s, {}, {});

    // ASSERT rather than EXPECT, because first() on an empty list must not be reached.
    ASSERT_EQ(server().requests().size(), 1);
    const TestWebServer::Request &request = server().requests().first();
    EXPECT_EQ(request.target,
        "/xwTessoraAPI/API/!test-connection.php?api-key=1111-2222-3333-4444&import-key=ab12-cd34-ef56-7890");
    EXPECT_EQ(request.header("Authorization"), "Bearer 12345678901");
    // The parts exeTestRes and exeTestMsg are sent with empty values, not left out.
    EXPECT_EQ(request.body,
        fieldPart("exePassword", TestWebSetup::WebPassword) + fieldPart("exeVerze", "225")
            + fieldPart("exeRtId", "RT-0042") + fieldPart("exeRtJmeno", technicianName)
            + fieldPart("exePozadavek", "importInfo") + fieldPart("exeTestRes", "") + fieldPart("exeTestMsg", "")
            + Closing);
    EXPECT_EQ(post.ReplyLine1(), u"{\"exeRes\":\"ok\",\"exeMsg\":\"\",\"konec\":\"1\"}"_s);
    // The formatted memo starts with the id and program version, then pads each name to a common
    // width. The value konec is not listed there, though it stays in the raw reply line checked
    // above.
    EXPECT_EQ(post.mX2->toPlainText(), u"[RT-0042/225]\n\nexeRes       : ok\nexeMsg       : \n"_s);
    EXPECT_EQ(logTexts(post), (QStringList { u"test start"_s, u"test ukončen"_s }));
    // Nothing in the test closes the window; it has done so itself by the time TestConnection
    // returns.
    EXPECT_FALSE(post.isVisible());
    EXPECT_TRUE(post.nxbZavrit->isEnabled());
    expectNoSecrets(post);
}

TEST_F(FormPostTest, AReplyPageIsShownAsItsTextWhileItsValuesAreReadFromTheReplyAsItCame)
{
    // The page holds an entity inside a JSON value and further ones in a second paragraph, so
    // decoded text and raw reply differ in both places.
    const QByteArray page = "<html><body><p>{\"exeRes\":\"ok\",\"exeMsg\":\"A &amp; B\",\"konec\":\"1\"}</p>"
                            "<p>druh&yacute; &#345;&aacute;dek</p></body></html>";
    server().enqueue(TestWebServer::Reply::json(page));
    TFormPost post;
    post.PostRequestKind = prConnectionTest;
    post.move(0, 10000);
    post.show();
    post.TestConnection(u"importInfo"_s, {}, {});

    const QString text = u"{\"exeRes\":\"ok\",\"exeMsg\":\"A & B\",\"konec\":\"1\"}\ndruhý řádek"_s;
    EXPECT_EQ(post.wb->toPlainText(), text);
    EXPECT_EQ(post.mX->toPlainText(), text);
    EXPECT_EQ(post.mX2->toPlainText(), u"[RT-0042/225]\n\nexeRes       : ok\nexeMsg       : A & B\n\ndruhý řádek"_s);
    // The page has no line break, so the whole markup is a single reply line. Values read from it
    // keep their entities: exeMsg gives "A &amp; B" here, while the memos show "A & B".
    EXPECT_EQ(post.ReplyLine1(), QString::fromLatin1(page));
    EXPECT_EQ(ReadReplyValue(post.ReplyLine1(), u"exeRes"_s), u"ok"_s);
    EXPECT_EQ(ReadReplyValue(post.ReplyLine1(), u"exeMsg"_s), u"A &amp; B"_s);
}

TEST_F(FormPostTest, WebExportUploadZipsTheUploadFolderPostsItAndClearsBoth)
{
    writeFile(uploadDir() + u"A-000001.json"_s, "[\r\n]\r\n");
    writeFile(uploadDir() + u"3-000001.csv"_s, "MÍSTA;x\r\n");
    // The file in the subfolder must neither enter the archive nor be deleted with the others.
    QDir().mkpath(uploadDir() + u"podslozka"_s);
    writeFile(uploadDir() + u"podslozka/jine.txt"_s, "x");
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));

    TFormPost post;
    post.PostRequestKind = prWebExport;
    // The handler is registered before ShowModal, which blocks until the window closes; it runs
    // while the window is open and has to end it.
    dialogs().expectModal(u"FormPost"_s, [&](QDialog &dialog) {
        // The upload starts by itself once the window runs; meanwhile it cannot be closed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !post.ReplyLines().isEmpty(); }, 5000));
        EXPECT_TRUE(post.nxbZavrit->isEnabled());
        post.nxbZavrit->click();
        return dialog.result();
    });
    // Leaving by the close button gives mrCancel even after a successful upload, so this result
    // says nothing about success.
    EXPECT_EQ(ShowModal(post), mrCancel);

    ASSERT_EQ(server().requests().size(), 1);
    const TestWebServer::Request &request = server().requests().first();
    EXPECT_EQ(request.target,
        "/xwTessoraAPI/API/import/upload-ze-exe.php?api-key=1111-2222-3333-4444&import-key=ab12-cd34-ef56-7890");
    // The archive is cut out of the request, as its exact bytes are not known beforehand. The body
    // is then rebuilt around it, which ties file-size to the number of bytes really sent.
    const QByteArray archive = filePartBytes(request.body);
    EXPECT_EQ(request.body,
        fieldPart("password", TestWebSetup::WebPassword) + fieldPart("prg-verze", "225") + fieldPart("rt-id", "RT-0042")
            + fieldPart("rt-jmeno", technicianName) + fieldPart("file-size", QByteArray::number(archive.size()))
            + filePartHead("data-web.zip") + archive + "\r\n" + Closing);
    // The archive is written to a temporary file because ReadZipEntries takes a path, and the
    // window's own zip is gone by now, as checked below.
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"a.zip"_s);
    writeFile(copy, archive);
    const auto entries = ReadZipEntries(copy);
    ASSERT_EQ(entries.size(), 2);
    QStringList names { entries[0].first, entries[1].first };
    // Sorted because the order of entries in the archive does not matter here.
    names.sort();
    EXPECT_EQ(names, (QStringList { u"3-000001.csv"_s, u"A-000001.json"_s }));

    EXPECT_EQ(
        logTexts(post), (QStringList { u"zip start"_s, u"zip ok"_s, u"odesílání start"_s, u"odesílání ukončeno"_s }));
    EXPECT_EQ(post.ReplyLine1(), u"{\"resAkce\":\"ok\",\"konec\":\"1\"}"_s);
    EXPECT_FALSE(QFileInfo::exists(Globals.UploadArchiveDir + u"data-web.zip"_s));
    EXPECT_FALSE(QFileInfo::exists(uploadDir() + u"A-000001.json"_s));
    // Only files are cleared; a folder someone put there stays.
    EXPECT_TRUE(QFileInfo::exists(uploadDir() + u"podslozka/jine.txt"_s));
    expectNoSecrets(post);
}

TEST_F(FormPostTest, AnUploadRunningWhenItsTimerFiresIsNotStartedAgain)
{
    writeFile(uploadDir() + u"A-000001.json"_s, "[\r\n]\r\n");
    writeFile(uploadDir() + u"X-000001.json"_s, "{}\r\n");
    // Two replies are queued although one request is expected, so a wrongly started second upload
    // would be answered and show up in the request count.
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));
    server().enqueue(TestWebServer::Reply::json("{\"resAkce\":\"ok\",\"konec\":\"1\"}"));

    // Started directly while the window's own start timer is due, and asked again while it
    // zips and waits for its reply, with the window's events running.
    TFormPost post;
    post.PostRequestKind = prWebExport;
    ASSERT_TRUE(post.TimerAuto->isActive());
    // Sleeping runs no events, so the start timer falls due but cannot fire until the upload below
    // begins to process events.
    QThread::msleep(20);
    int asked = 0;
    QTimer::singleShot(0, &post, [&] {
        ++asked;
        post.UploadWebExport(false);
    });
    post.UploadWebExport(true);
    // Gives any timer still pending a chance to fire before the requests are counted.
    QTest::qWait(50);
    EXPECT_EQ(asked, 1);

    ASSERT_EQ(server().requests().size(), 1);
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"a.zip"_s);
    writeFile(copy, filePartBytes(server().requests().first().body));
    // Two entries show that the second call did not disturb the files or the archive while the
    // first was at work.
    EXPECT_EQ(ReadZipEntries(copy).size(), 2u) << "the archive holds every prepared file";
    EXPECT_EQ(
        logTexts(post), (QStringList { u"zip start"_s, u"zip ok"_s, u"odesílání start"_s, u"odesílání ukončeno"_s }));
    EXPECT_EQ(post.ReplyLine1(), u"{\"resAkce\":\"ok\",\"konec\":\"1\"}"_s);
    EXPECT_FALSE(post.TimerAuto->isActive());
}

TEST_F(FormPostTest, PlanUploadSendsTheXwFilesOfTheWebFolderWithThePlanPassword)
{
    // Only the .xw file belongs in the archive; the .txt file beside it must be left out.
    writeFile(dataPath(u"web/data-web.xw"_s), "plan");
    writeFile(dataPath(u"web/jine.txt"_s), "ne");
    server().enqueue(TestWebServer::Reply::json("<html>hotovo</html>"));
    TFormPost post;
    post.PostRequestKind = prPlanUpload;
    // The upload starts by itself here. Waiting for the request alone would be too early, because
    // the page text is filled in only after the reply has arrived.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server().requests().size() == 1 && !post.wb->toPlainText().isEmpty(); }, 5000));

    const TestWebServer::Request &request = server().requests().first();
    EXPECT_EQ(request.target, "/xwt/import/import.php");
    // Unlike the web export, this archive stays on disk after the post, so it can be read from its
    // place and compared with what was sent.
    const QString archive = dataPath(u"web/data-web.zip"_s);
    EXPECT_EQ(request.body,
        fieldPart("password", TestWebSetup::PlanPassword) + fieldPart("prg-verze", "225")
            + fieldPart("rt-id", "RT-0042") + fieldPart("rt-jmeno", technicianName)
            + fieldPart("file-size", QByteArray::number(QFileInfo(archive).size())) + filePartHead("data-web.zip")
            + readFile(archive) + "\r\n" + Closing);
    const auto entries = ReadZipEntries(archive);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, u"data-web.xw"_s);
    // The reply is not taken into mX; the page's text lies under the formatted memo.
    EXPECT_TRUE(post.ReplyLines().isEmpty());
    EXPECT_EQ(post.wb->toPlainText(), u"hotovo"_s);
    // isHidden is used because the window itself is never shown: isVisible would be false in both
    // states. Each click switches the formatted memo between hidden and shown.
    EXPECT_FALSE(post.mX2->isHidden());
    post.lOdpovedZeServeruClick();
    EXPECT_TRUE(post.mX2->isHidden());
    post.lOdpovedZeServeruClick();
    EXPECT_FALSE(post.mX2->isHidden());
}

TEST_F(FormPostTest, TabletRequestsSendTheComputedPasswordAndKeepTheWholeList)
{
    server().enqueue(TestWebServer::Reply::json("a/b/soubor1.xwt\r\nc/soubor2.xwt\r\n"));
    server().enqueue(TestWebServer::Reply::json("{\"res\":\"ok\",\"konec\":\"1\"}"));
    TFormPost post;
    post.PostRequestKind = prTabletList;
    post.RequestTabletExportList();
    // Both lines are kept without their CRLF, and the line end after the last one adds no empty
    // line.
    EXPECT_EQ(post.ReplyLines(), (QStringList { u"a/b/soubor1.xwt"_s, u"c/soubor2.xwt"_s }));
    post.PostRequestKind = prTabletDownloaded;
    post.ConfirmTabletDownload(u"soubor1.xwt"_s);

    ASSERT_EQ(server().requests().size(), 2);
    // The id RT-0042 is no number: 0 × 7 + 1000.
    const QByteArray password = QByteArray(TestWebSetup::TabletPrefix) + "1000";
    EXPECT_EQ(server().requests()[0].target, "/xwt-tab/import/list.php");
    EXPECT_EQ(server().requests()[0].body,
        fieldPart("heslo", password) + fieldPart("rtid", "RT-0042") + fieldPart("verzePrg", "225") + Closing);
    EXPECT_EQ(server().requests()[1].target, "/xwt-tab/import/downloaded.php");
    EXPECT_EQ(server().requests()[1].body,
        fieldPart("heslo", password) + fieldPart("rtid", "RT-0042") + fieldPart("verzePrg", "225")
            + fieldPart("fn", "soubor1.xwt") + Closing);
    // The window has made two requests by now, yet the log holds a single start and end pair.
    EXPECT_EQ(logTexts(post), (QStringList { u"post start"_s, u"post konec"_s }));
    expectNoSecrets(post);
}

TEST_F(FormPostTest, NoReplyLeavesNoLineAndLogsWhyWithoutTheAddress)
{
    struct Case
    {
        const char *name;
        std::optional<TestWebServer::Reply> reply; // none: the connection is refused
        QString logged;
    };
    const QList<Case> cases = {
        { "refused", std::nullopt, u"chyba: server odmítl spojení"_s },
        { "stall", TestWebServer::Reply::stall(), u"chyba: server neodpověděl v časovém limitu"_s },
        { "error status", TestWebServer::Reply::error(503, "Service Unavailable", "{\"resAkce\":\"ok\",\"a\":1}"),
            u"chyba: server odpověděl kódem 503"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The refused case points the host at a closed port, so each round first sets it back to
        // the test server.
        webSetup().setHost(server().host());
        server().setDefaultReply(TestWebServer::Reply::json("{\"exeRes\":\"ok\",\"konec\":\"1\"}"));
        TFormPost post;
        post.TestConnection(u"importInfo"_s, {}, {});
        // The first request must have left a reply; otherwise the check below that it is gone
        // would prove nothing.
        ASSERT_FALSE(post.ReplyLines().isEmpty());

        // A reply of an earlier request of the same window is not kept.
        if (c.reply)
            server().setDefaultReply(*c.reply);
        else
            webSetup().setHost(u"127.0.0.1:"_s + QString::number(TestWebServer::closedPort()));
        // The time limit is shared by all posts. It is shortened only for the stalled reply and
        // put back right after the request, so later cases and tests keep the normal one.
        const int limit = WebPost::timeLimit();
        if (c.reply && c.reply->behaviour == TestWebServer::Reply::Stall)
            WebPost::setTimeLimit(300);
        post.TestConnection(u"importInfo"_s, {}, {});
        WebPost::setTimeLimit(limit);
        // An answer with an error status still leaves lines, but the first begins with "HTTP 503",
        // although the body itself says resAkce ok. The other two cases leave no lines at all.
        if (c.reply && c.reply->behaviour == TestWebServer::Reply::Answer) {
            // An error page never reads as success.
            EXPECT_TRUE(post.ReplyLine1().startsWith(u"HTTP 503"_s)) << post.ReplyLine1().toStdString();
        } else {
            EXPECT_TRUE(post.ReplyLines().isEmpty());
        }
        EXPECT_EQ(post.mX2->toPlainText().startsWith(u"[RT-0042/225]"_s), true);
        EXPECT_TRUE(logTexts(post).contains(c.logged)) << logTexts(post).join(u" | "_s).toStdString();
        EXPECT_TRUE(post.nxbZavrit->isEnabled());
        expectNoSecrets(post);
    }
}

TEST_F(FormPostTest, APostThatWaitsIsEndedByPrerusitOrByClosingTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(TFormPost &)> act;
        bool windowCloses;
    };
    const QList<Case> cases = {
        { "Přerušit", [](TFormPost &post) { post.nxbPrerusit->click(); }, false },
        { "the close box", [](TFormPost &post) { post.close(); }, true },
        { "Esc", [](TFormPost &post) { QTest::keyClick(&post, Qt::Key_Escape); }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(uploadDir() + u"A-000001.json"_s, "[\r\n]\r\n");
        // A byte a second: the whole reply would take two minutes, within every time limit.
        server().enqueue(TestWebServer::Reply::trickle(QByteArray(120, 'x'), 1000));
        TFormPost post;
        post.PostRequestKind = prWebExport;
        // The upload is started below, with the time it takes measured.
        post.TimerAuto->stop();
        post.show();
        // The buttons' visibility and the Esc key are tested below, so the window has to be really
        // on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&post));
        EXPECT_TRUE(post.nxbPrerusit->isHidden());
        bool shownWhileWaiting = false;
        // Fires inside UploadWebExport, which runs events while it waits. The button states are
        // read before the action, since the action ends the wait and changes them.
        QTimer::singleShot(1500, &post, [&] {
            shownWhileWaiting = post.nxbPrerusit->isVisible() && !post.nxbZavrit->isEnabled();
            c.act(post);
        });
        QElapsedTimer elapsed;
        elapsed.start();
        post.UploadWebExport(false);
        // The action comes after 1.5 seconds, which leaves 3.5 seconds for the post to end; the
        // full reply would need about 120.
        EXPECT_LT(elapsed.elapsed(), 5000);
        EXPECT_TRUE(shownWhileWaiting);

        EXPECT_TRUE(logTexts(post).contains(WebPostCancel::failureText())) << logTexts(post).join(u" | "_s).toStdString();
        EXPECT_EQ(post.PostFailure(), WebPostCancel::failureText());
        EXPECT_FALSE(post.HasReply());
        // The prepared file is cleared even though the post was broken off.
        EXPECT_FALSE(QFileInfo::exists(uploadDir() + u"A-000001.json"_s));
        // The server sees the connection go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server().openConnections() == 0; }, 3000));
        if (c.windowCloses) {
            // The window may hide only after the upload call has returned, so events are run until
            // it does.
            EXPECT_TRUE(QTest::qWaitFor([&] { return post.isHidden(); }, 1000));
            EXPECT_EQ(post.result(), mrCancel);
        } else {
            // A late close would need events to take effect, so some are run before checking that
            // the window is still open.
            QTest::qWait(50);
            EXPECT_TRUE(post.isVisible());
            EXPECT_TRUE(post.nxbZavrit->isEnabled());
            EXPECT_TRUE(post.nxbPrerusit->isHidden());
        }
        // The next request of the window is sent as usual.
        server().clearRequests();
        post.TestConnection(u"importInfo"_s, {}, {});
        EXPECT_EQ(server().requests().size(), 1);
        EXPECT_TRUE(post.HasReply());
    }
}

TEST_F(FormPostTest, AReplyOfMillionsOfLinesShowsOnlyItsBeginningButReachesTheCallerWhole)
{
    QByteArray list;
    for (int i = 0; i < 200'000; ++i)
        list += "a/soubor" + QByteArray::number(i) + ".xwt\n";
    server().enqueue(TestWebServer::Reply::json(list));
    TFormPost post;
    post.RequestTabletExportList();
    const QStringList lines = post.ReplyLines();
    ASSERT_EQ(lines.size(), 200'000);
    EXPECT_EQ(lines.last(), u"a/soubor199999.xwt"_s);
    EXPECT_EQ(post.ReplyLine1(), u"a/soubor0.xwt"_s);
    // Both memos hold the first ShownReplyLines lines plus one closing line that tells the size of
    // the whole reply.
    for (const QPlainTextEdit *memo : { post.mX, post.wb })
        EXPECT_EQ(memo->document()->blockCount(), ShownReplyLines + 1);
    // The total counts every character, line ends included: each line has 13 fixed characters,
    // giving 2,600,000, and the digits of 0 to 199999 add 1,088,890, together 3,688,890.
    EXPECT_TRUE(post.mX->toPlainText().endsWith(u"z 3688890 znaků)"_s)) << post.mX->toPlainText().right(80).toStdString();
}
