/*
 * Checks the building of a multipart/form-data body and its sending over HTTPS to a local
 * TestWebServer. MultipartBody is compared byte for byte with bodies written out by hand, and
 * WebPost::post() is judged by the request the server recorded and by the reply it returns. The
 * server's reply has to be set before post() is called, because post() comes back only with the
 * finished WebPostReply. Failed exchanges are told apart by its received flag, its status and a
 * Czech reason.
 */
#include "platform/WebPost.h"

#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class WebPostTest : public TessoraTest
{
protected:
    // The default query carries two keys, so one address serves to check both that they reach the
    // server and that they stay out of the failure texts.
    QUrl url(const QString &host, const QString &path = u"/a/b.php?api-key=1-2&import-key=x"_s) const
    {
        return QUrl(u"https://"_s + host + path);
    }

    // The second field has an empty value and a name outside ASCII. The third ends in the single
    // byte 0x8A, which is not valid UTF-8, so a conversion of the value on the way would show in
    // the comparison.
    const QList<MultipartField> fields = { { "password", "tajne" }, { "prázdné", "" }, { "rt-jmeno", "Jan \x8a" } };
};

// The body as the service reads it, written out in full.
const QByteArray ExpectedTextBody = "-------------------------------7df3c36400c4\r\n"
                                    "Content-Disposition: form-data; name=\"password\"\r\n"
                                    "\r\n"
                                    "tajne\r\n"
                                    "-------------------------------7df3c36400c4\r\n"
                                    "Content-Disposition: form-data; name=\"prázdné\"\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "-------------------------------7df3c36400c4\r\n"
                                    "Content-Disposition: form-data; name=\"rt-jmeno\"\r\n"
                                    "\r\n"
                                    "Jan \x8a\r\n";

} // namespace

TEST_F(WebPostTest, BodyWithoutFilesEndsWithTheClosingLineAfterTheLastField)
{
    auto body = MultipartBody::create(fields, {});
    ASSERT_TRUE(body);
    // The shared text stops after the last field; the closing line is the delimiter with two more
    // dashes at its end.
    const QByteArray expected = ExpectedTextBody + "-------------------------------7df3c36400c4--\r\n";
    EXPECT_EQ(body->size(), expected.size());
    EXPECT_EQ(body->readAll(), expected);
}

TEST_F(WebPostTest, FilePartsCarryTheFileBytesUnchangedAndAnEmptyPathCarriesNone)
{
    QByteArray bytes;
    // 7 and 256 have no common factor, so the bytes run through all 256 values. NUL, CR, LF and
    // dashes thus occur in the file and must pass through as they are.
    for (int i = 0; i < 300'000; ++i)
        bytes.append(char(i * 7));
    writeFile(dataPath(u"a.zip"_s), bytes);
    auto body = MultipartBody::create(
        { fields.first() }, { { "data-web.zip", dataPath(u"a.zip"_s) }, { "prazdny.zip", QString() } });
    ASSERT_TRUE(body);
    // The part with the empty path keeps its headers and its final line end, with no bytes between
    // them.
    const QByteArray expected = "-------------------------------7df3c36400c4\r\n"
                                "Content-Disposition: form-data; name=\"password\"\r\n\r\ntajne\r\n"
                                "-------------------------------7df3c36400c4\r\n"
                                "Content-Disposition: form-data; name=\"file\"; filename=\"data-web.zip\"\r\n"
                                "Content-Type: application/x-zip-compressed\r\n\r\n"
        + bytes
        + "\r\n-------------------------------7df3c36400c4\r\n"
          "Content-Disposition: form-data; name=\"file\"; filename=\"prazdny.zip\"\r\n"
          "Content-Type: application/x-zip-compressed\r\n\r\n\r\n"
          "-------------------------------7df3c36400c4--\r\n";
    EXPECT_EQ(body->size(), expected.size());
    // Read in odd pieces, as the network layer does, and once more after a seek back.
    QByteArray read;
    // The first piece of 4093 bytes already spans the opening text and the start of the file, so
    // reads have to cross the borders between the sources of the body.
    while (!body->atEnd())
        read += body->read(4093);
    EXPECT_EQ(read, expected);
    // The body has been read to its end by now; going back must give the same bytes again, here
    // those at positions 10 to 29.
    ASSERT_TRUE(body->seek(10));
    EXPECT_EQ(body->read(20), expected.mid(10, 20));

    QString error;
    // A file that cannot be found gives no body at all, and the error names it.
    EXPECT_FALSE(MultipartBody::create({}, { { "x.zip", dataPath(u"chybi.zip"_s) } }, &error));
    EXPECT_TRUE(error.contains(u"chybi.zip"_s));
}

TEST_F(WebPostTest, PostSendsTheHeadersAndBodyByteForByteAndReturnsTheReply)
{
    TestWebServer server;
    TestWebSetup setup(server, programDir());
    // Queued before the call, since post() does not return until the exchange is over.
    server.enqueue(TestWebServer::Reply::json("{\"res\":\"ok\",\"konec\":\"1\"}"));
    const WebPostReply reply = WebPost::post(url(server.host()), "12345678901", fields, {});

    ASSERT_TRUE(reply.received) << reply.failure.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"res\":\"ok\",\"konec\":\"1\"}");
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    const TestWebServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/a/b.php?api-key=1-2&import-key=x");
    // The delimiter lines in the body are this boundary with two dashes in front, as multipart
    // requires. The two must change together, or a server cannot split the body.
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data;boundary=-----------------------------7df3c36400c4");
    EXPECT_EQ(request.header("Authorization"), "Bearer 12345678901");
    EXPECT_EQ(request.body, ExpectedTextBody + "-------------------------------7df3c36400c4--\r\n");
}

TEST_F(WebPostTest, FailuresGiveACzechReasonThatNeverShowsTheAddress)
{
    struct Case
    {
        const char *name;
        TestWebServer::Reply reply;
        bool received;
        int status;
        // Left empty where a reply arrives; the check is then skipped, since contains() is true
        // for an empty text.
        QString reasonPart;
    };
    // received tells that an answer came, not that the service agreed: 403, 500 and an empty body
    // all count as received and keep their status. Without an answer the status is 0.
    const QList<Case> cases = {
        { "error status", TestWebServer::Reply::error(403, "Forbidden", "{\"x\":\"y\"}"), true, 403, {} },
        { "HTML error page",
            TestWebServer::Reply::error(500, "Internal Server Error", "<html><body>chyba</body></html>"), true, 500,
            {} },
        { "empty body", TestWebServer::Reply::json({}), true, 200, {} },
        { "stall past the time limit", TestWebServer::Reply::stall(), false, 0, u"časovém limitu"_s },
        { "closed connection", TestWebServer::Reply::close(), false, 0, u"ukončil"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestWebServer server;
        // A short limit for the stall; the other answers get time enough on a busy machine.
        TestWebSetup setup(server, programDir(), c.reply.behaviour == TestWebServer::Reply::Stall ? 300 : 10000);
        // The network layer may send a request again once after a closed connection.
        server.setDefaultReply(c.reply);
        const WebPostReply reply = WebPost::post(url(server.host()), "12345678901", fields, {});
        EXPECT_EQ(reply.received, c.received);
        EXPECT_EQ(reply.status, c.status);
        if (!c.reasonPart.isEmpty()) {
            EXPECT_TRUE(reply.failure.contains(c.reasonPart)) << reply.failure.toStdString();
        }
        // Checked in each case, whether a reply came or not: neither the query nor the host may
        // show in the reason.
        EXPECT_FALSE(reply.failure.contains(u"api-key"_s));
        EXPECT_FALSE(reply.failure.contains(u"127.0.0.1"_s));
    }
}

TEST_F(WebPostTest, RefusedConnectionsUntrustedCertificatesAndPlainHttpAreNoReply)
{
    // No server runs yet, so the setup gets a plain host text; the request itself goes to the port
    // from closedPort().
    TestWebSetup setup(u"127.0.0.1:1"_s, programDir(), 2000);
    const QString refusedHost = u"127.0.0.1:"_s + QString::number(TestWebServer::closedPort());
    WebPostReply reply = WebPost::post(url(refusedHost), "t", fields, {});
    EXPECT_FALSE(reply.received);
    EXPECT_TRUE(reply.failure.contains(u"odmítl"_s)) << reply.failure.toStdString();

    // This server gets no setup of its own; the one above stays in force to the end of the test.
    TestWebServer server;
    // Only the system's certificates: the test server's own is not trusted.
    WebPost::setTrustedTestCertificates({});
    reply = WebPost::post(url(server.host()), "t", fields, {});
    EXPECT_FALSE(reply.received);
    EXPECT_TRUE(reply.failure.contains(u"certifikát"_s)) << reply.failure.toStdString();
    // The certificate is turned down in the TLS handshake, before any HTTP is sent, so neither the
    // keys in the query nor the fields have reached the server.
    EXPECT_TRUE(server.requests().isEmpty());

    reply = WebPost::post(QUrl(u"http://"_s + server.host() + u"/x"_s), "t", fields, {});
    EXPECT_FALSE(reply.received);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WebPostTest, RepliesPastTheLimitsOrCutShortAreFailuresOfWhichNothingIsKept)
{
    const qint64 limit = WebPost::replyLimit();
    struct Case
    {
        const char *name;
        TestWebServer::Reply reply;
        bool received;
        QString reasonPart;
    };
    // The limit itself still passes and one byte more fails. The cut reply has 16 bytes against
    // the 20 given beside it.
    const QList<Case> cases = {
        { "a reply of the largest size", TestWebServer::Reply::json(QByteArray(limit, 'a')), true, {} },
        { "a reply one byte larger", TestWebServer::Reply::json(QByteArray(limit + 1, 'a')), false,
            u"větší než 4 MB"_s },
        { "a reply shorter than its Content-Length", TestWebServer::Reply::cut("{\"resAkce\":\"ok\",", 20), false,
            u"nepřišla celá"_s },
        // Each byte comes well within the idle limit, the whole reply not within the deadline.
        { "a reply that trickles in", TestWebServer::Reply::trickle(QByteArray(60, 'a'), 50), false,
            u"celkovém časovém limitu"_s },
    };
    // The overall limit belongs to WebPost itself and would stay in force for later tests, so it
    // is kept here and put back after the loop. The loop uses only EXPECT checks, which do not
    // return; an ASSERT in it would skip the restoring.
    const int overall = WebPost::overallLimit();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestWebServer server;
        TestWebSetup setup(server, programDir(), 10000);
        // 60 bytes with a pause of 50 before the next come to about 3000, past the 1000 set here,
        // while each pause is far below the 10000 of the setup. The other cases get 60000, so that
        // the overall limit does not decide them.
        WebPost::setOverallLimit(c.reply.behaviour == TestWebServer::Reply::Trickle ? 1000 : 60000);
        server.setDefaultReply(c.reply);
        const WebPostReply reply = WebPost::post(url(server.host()), "12345678901", fields, {});
        EXPECT_EQ(reply.received, c.received) << reply.failure.toStdString();
        if (c.received) {
            // Comparing sizes is enough here, and a mismatch prints two numbers instead of
            // megabytes of text.
            EXPECT_EQ(reply.body.size(), c.reply.body.size());
        } else {
            // What had arrived before the failure must not be handed on, or a caller could take a
            // cut reply for a whole one.
            EXPECT_TRUE(reply.body.isEmpty());
            EXPECT_TRUE(reply.failure.contains(c.reasonPart)) << reply.failure.toStdString();
        }
    }
    WebPost::setOverallLimit(overall);
}
