/*
 * Checks how a server's answer to a post is turned into something to read, and how the connection
 * settings are kept. A received reply is decoded to text, with a status line put before it on an
 * error; the text is then searched for single values, listed key by key, cut to its beginning or,
 * if it is a web page, reduced to its visible text. The last tests cover the timing in log lines
 * and the settings file, whose path is shared state that has to be put back after use.
 */
#include "exchange/PostReply.h"
#include "exchange/WebSettings.h"
#include "platform/WebPost.h"

#include "support/TessoraTest.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using PostReplyTest = TessoraTest;

// Its last pair has no comma after it, which the value search and the formatted listing both
// depend on.
const QString OkReply = u"{\"res\":\"ok\",\"exeRes\":\"ok\",\"konec\":\"1\"}"_s;

} // namespace

TEST_F(PostReplyTest, ReadReplyValueScansForTheKeyUpToTheNextComma)
{
    struct Case
    {
        QString reply, key, value;
    };
    // The search works on plain text and does not parse JSON, and it drops the quotes in what it
    // finds. For resAkce it takes "ok" b" up to the comma and returns ok b. An empty result can
    // mean a missing key, a value without a comma after it, or one that is too long, like the 600
    // characters here.
    const QList<Case> cases = {
        { OkReply, u"res"_s, u"ok"_s },
        { OkReply, u"exeRes"_s, u"ok"_s },
        // The last value has no comma after it.
        { OkReply, u"konec"_s, {} },
        { u"ok"_s, u"res"_s, {} },
        // Blanks around the quotes go, blanks inside them stay.
        { u"{\"exeRes\": \"akt\" ,\"exeMsg\":\" a b \",\"konec\":\"1\"}"_s, u"exeRes"_s, u"akt"_s },
        { u"{\"exeRes\": \"akt\" ,\"exeMsg\":\" a b \",\"konec\":\"1\"}"_s, u"exeMsg"_s, u" a b "_s },
        // A value holding a comma is cut at it; a key inside a value is found too.
        { u"{\"exeMsg\":\"a, b\",\"x\":\"1\"}"_s, u"exeMsg"_s, u"a"_s },
        { u"{\"m\":\"a \"resAkce\":\"ok\" b\",\"konec\":\"1\"}"_s, u"resAkce"_s, u"ok b"_s },
        // Keys are matched with their letter case.
        { OkReply, u"RES"_s, {} },
        { u"{\"a\":\""_s + QString(600, u'x') + u"\",\"b\":\"1\"}"_s, u"a"_s, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadReplyValue(c.reply, c.key), c.value) << c.reply.toStdString() << " / " << c.key.toStdString();
}

TEST_F(PostReplyTest, FormattedReplyListsTheKeysWithoutKonecAndKeepsOtherLines)
{
    EXPECT_EQ(FormatPostReplyLines(u"RT-7"_s, {}), (QStringList { u"[RT-7/225]"_s, u""_s }));
    // Keys are padded or cut to 13 characters before the colon: "res" gets ten blanks, and
    // "velmiDlouhyKlicAbc" in the next check ends as "velmiDlouhyKl". A blank line closes the
    // listed reply, and a line that holds no pairs follows unchanged.
    EXPECT_EQ(FormatPostReplyLines(u"RT-7"_s, { OkReply, u"druhý řádek"_s }),
        (QStringList {
            u"[RT-7/225]"_s, u""_s, u"res          : ok"_s, u"exeRes       : ok"_s, u""_s, u"druhý řádek"_s }));
    EXPECT_EQ(FormatPostReplyLines(u"1"_s, { u"{\"velmiDlouhyKlicAbc\":\"v\",\"konec\":\"1\"}"_s }),
        (QStringList { u"[1/225]"_s, u""_s, u"velmiDlouhyKl: v"_s, u""_s }));
    EXPECT_EQ(FormatPostReplyLines(u"1"_s, { u"ok"_s }), (QStringList { u"[1/225]"_s, u""_s, u"ok"_s }));
    EXPECT_EQ(FormatPostReplyLines(u"1"_s, { u"{"_s }), (QStringList { u"[1/225]"_s, u""_s, u"{"_s }));
    // An unquoted value does not hang the reader.
    EXPECT_EQ(FormatPostReplyLines(u"1"_s, { u"{\"a\":1}"_s }).size(), 4);
}

TEST_F(PostReplyTest, OnlyTheBeginningOfALongReplyIsShown)
{
    const QString cutNote = u"… (zobrazen jen začátek odpovědi: "_s;
    struct Case
    {
        const char *what;
        QString text;
        QStringList shown; // the lines before any note
        bool cut;
    };
    const QString longLine(ShownReplyCharacters + 5, u'x');
    // CRLF counts as one line end, and a line end at the very end opens no further line, so "\n\n"
    // is two empty lines and not three. The last two cases pass the line limit and the character
    // limit separately.
    const std::vector<Case> cases = {
        { "nothing", {}, {}, false },
        { "every kind of line end", u"a\r\nb\nc\rd\r\n"_s, { u"a"_s, u"b"_s, u"c"_s, u"d"_s }, false },
        { "empty lines", u"\n\n"_s, { u""_s, u""_s }, false },
        { "more lines than are shown", QString(5 * ShownReplyLines, u'\n'),
            QStringList(ShownReplyLines, QString()), true },
        { "one line longer than is shown", longLine, { longLine.left(ShownReplyCharacters) }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = ShownReplyPart(c.text);
        // An empty reply gives an empty list, on which last() must not be called, hence the order
        // of the two conditions. The assertion stops the test before removeLast() could take away
        // a line that is not the note.
        ASSERT_EQ(!lines.isEmpty() && lines.last().startsWith(cutNote), c.cut);
        if (c.cut)
            lines.removeLast();
        EXPECT_EQ(lines, c.shown);
        // What is shown without a note is the whole reply, line for line.
        if (!c.cut) {
            EXPECT_EQ(lines, SplitReplyLines(c.text));
        }
    }
}

TEST_F(PostReplyTest, ReplyLinesMarkErrorStatusesAndDecodeTheBody)
{
    WebPostReply reply;
    // A reply that was never received gives no lines, and neither does a received one with status
    // 200 and an empty body. The same object is changed step by step below, so each check builds
    // on the values set before it.
    EXPECT_TRUE(ReplyTextLines(reply).isEmpty());
    reply.received = true;
    reply.status = 200;
    reply.body = {};
    EXPECT_TRUE(ReplyTextLines(reply).isEmpty());
    reply.body = "{\"exeMsg\":\"Chyba přihlášení\"}\r\nřádek 2\r\n";
    EXPECT_EQ(ReplyTextLines(reply), (QStringList { u"{\"exeMsg\":\"Chyba přihlášení\"}"_s, u"řádek 2"_s }));
    // The charset named in the content type decides the decoding: these two bytes are č and š in
    // windows-1250. The body before it had no content type and was read as UTF-8.
    reply.contentType = "text/html; charset=windows-1250";
    reply.body = "\xe8\x9a";
    EXPECT_EQ(ReplyTextLines(reply), QStringList { u"čš"_s });
    reply.status = 500;
    reply.reasonPhrase = "Internal Server Error";
    reply.contentType = "text/html";
    reply.body = "<html>\n<body>{\"resAkce\":\"ok\",}</body>\n</html>";
    const QStringList lines = ReplyTextLines(reply);
    EXPECT_EQ(lines.first(), u"HTTP 500 Internal Server Error"_s);
    // One status line and the three lines of the body.
    EXPECT_EQ(lines.size(), 4);
}

TEST_F(PostReplyTest, APageIsShownAsItsTextAndEveryOtherReplyAsItCame)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString shown;
    };
    // The page starts with a line end and blanks, so it has to be recognised without "<!DOCTYPE"
    // being the first characters. The title and the style rules must not reach the shown text, and
    // the run of blanks in the last line shrinks to one.
    const QByteArray page
        = "\r\n  <!DOCTYPE html><html><head><title>Stav</title><style>p { color: red; }</style></head>"
          "<body><h1>Nahr&aacute;no</h1><p>Soubor &quot;a.zip&quot; &amp;&nbsp;data</p>"
          "<div>řádek 2<br>řádek   3</div></body></html>";
    const QString pageText = u"Nahráno\nSoubor \"a.zip\" & data\nřádek 2\nřádek 3"_s;
    // Each case is sent as text/html, so the body alone decides whether it is treated as a page; a
    // <b> inside a JSON value does not make it one. The reason phrase is also set for status 200
    // but is shown only with the 500.
    const std::vector<Case> cases = {
        { 200, page, pageText },
        { 500, page, u"HTTP 500 Chyba\r\n"_s + pageText },
        // A reply that is no page keeps its blanks, entities and lines, whatever its content type.
        { 200, "{\"exeMsg\":\"a  &amp; <b>\",\"konec\":\"1\"}", u"{\"exeMsg\":\"a  &amp; <b>\",\"konec\":\"1\"}"_s },
        { 200, "a/x.xwt\r\nb/y.xwt\r\n", u"a/x.xwt\r\nb/y.xwt\r\n"_s },
        { 200, "", QString() },
    };
    for (const Case &c : cases) {
        WebPostReply reply;
        reply.received = true;
        reply.status = c.status;
        reply.reasonPhrase = "Chyba";
        reply.contentType = "text/html; charset=UTF-8";
        reply.body = c.body;
        // The status line ends with \r\n, while the lines made from the page are separated by \n.
        // ReplyText may have that status line in front, which is why the check after this one
        // compares just the end.
        EXPECT_EQ(ReplyPageText(reply), c.shown) << c.body.toStdString();
        // What callers read stays the reply as it came.
        EXPECT_EQ(ReplyText(reply).endsWith(QString::fromUtf8(c.body)), true) << c.body.toStdString();
    }
    EXPECT_TRUE(ReplyPageText(WebPostReply()).isEmpty());

    // A style sheet the page names on this machine is not read: its rule would keep the blanks.
    const QString sheet = programDir() + u"/pre.css"_s;
    // With this rule applied, the three blanks between a and b would survive; the expected "a b"
    // shows that the linked file had no effect.
    writeFile(sheet, "p { white-space: pre; }");
    WebPostReply linked;
    linked.received = true;
    linked.status = 200;
    linked.body = "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\""
        + QUrl::fromLocalFile(sheet).toEncoded() + "\"></head><body><p>a   b</p></body></html>";
    EXPECT_EQ(ReplyPageText(linked), u"a b"_s);
}

TEST_F(PostReplyTest, LogLinesShowTheSecondsSinceThePreviousLine)
{
    const QDateTime start(QDate(2024, 5, 6), QTime(8, 0, 0, 5));
    EXPECT_EQ(PostLogLine(start, start, u"zip start"_s), u"08:00:00.005 + 0.000 > zip start"_s);
    EXPECT_EQ(PostLogLine(start.addMSecs(1250), start, u"zip ok"_s), u"08:00:01.255 + 1.250 > zip ok"_s);
    // The seconds field is six characters wide and keeps its right end, so 123.456 is shown as
    // 23.456. The clock time still carries the full step: 08:00:00.005 plus 2 min 3.456 s is
    // 08:02:03.461.
    EXPECT_EQ(PostLogLine(start.addMSecs(123456), start, u"x"_s), u"08:02:03.461 +23.456 > x"_s);
}

TEST_F(PostReplyTest, SettingsFileIsMadeOwnerOnlyAndHoldsTheSecrets)
{
    const QString file = programDir() + u"/config/web.ini"_s;
    SetWebSettingsFileForTests(file);
    // The path is global, and a failed ASSERT leaves the test early, so the guard resets it on
    // every way out; later tests would otherwise use this file.
    const auto restore = qScopeGuard([] { SetWebSettingsFileForTests({}); });

    // Missing: created with empty values, readable by its owner alone.
    WebSettings settings = ReadWebSettings();
    EXPECT_FALSE(settings.usable());
    ASSERT_TRUE(QFileInfo::exists(file));
    // Qt can report the current user's rights next to the owner's. Those bits are masked out so
    // that the comparison covers the owner, the group and others.
    EXPECT_EQ(QFile(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(readFile(file).contains("Token="));

    writeFile(file,
        "[WEB]\r\nHost=sluzba.example:8443\r\nToken=12345678901\r\nTabletPrefix=abcdefgh\r\n"
        "TabletMultiplier=3\r\nTabletAddend=17\r\n");
    // Widens the rights on purpose: reading the settings has to take them back from group and
    // others, not just set them when the file is created.
    QFile(file).setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    settings = ReadWebSettings();
    EXPECT_FALSE(QFile(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    EXPECT_EQ(settings.token, QByteArray("12345678901"));
    EXPECT_EQ(settings.url(u"/a.php?b=1"_s).toString(), u"https://sluzba.example:8443/a.php?b=1"_s);
    // The number is multiplied, the addend is added and the result follows the prefix: 1234 * 3 +
    // 17 = 3719. "RT-x" is no number and counts as 0, which leaves 17.
    EXPECT_EQ(TabletPassword(settings, u"1234"_s), QByteArray("abcdefgh3719"));
    EXPECT_EQ(TabletPassword(settings, u"RT-x"_s), QByteArray("abcdefgh17"));

    // A host setting that would move the request elsewhere is no host.
    for (const QString &host : { u""_s, u"a.example/jinam"_s, u"jmeno@a.example"_s, u"a.example?x=1"_s }) {
        // An empty host, a path, a user name before @ and a query each have to give an invalid
        // URL. A port is allowed, as the address with :8443 above shows.
        settings.host = host;
        EXPECT_FALSE(settings.url(u"/a.php"_s).isValid()) << host.toStdString();
    }
}
