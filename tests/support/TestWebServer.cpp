#include "support/TestWebServer.h"

#include "exchange/WebSettings.h"
#include "platform/WebPost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct RunCertificate
{
    QSslCertificate certificate;
    QSslKey key;
};

// Made once per test run with the openssl command: a short-lived self-signed certificate for
// 127.0.0.1 and its key.
const RunCertificate &runCertificate()
{
    // The static runs its initializer once, so every server presents the same certificate that
    // certificate() hands to the client for trust. The PEM files are read into memory before the
    // temporary folder goes away with the lambda.
    static const RunCertificate made = [] {
        RunCertificate result;
        QTemporaryDir dir;
        const QString key = dir.filePath(u"key.pem"_s);
        const QString cert = dir.filePath(u"cert.pem"_s);
        QProcess openssl;
        // No passphrase is put on the key (-nodes), so it can be loaded without one. The client
        // connects by address, hence the IP entry in subjectAltName.
        openssl.start(u"openssl"_s,
            { u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                u"-nodes"_s, u"-keyout"_s, key, u"-out"_s, cert, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s });
        // waitForFinished() also returns false when the command could not be started, so a machine
        // without openssl ends the run here.
        if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
            qFatal("openssl could not make the test certificate: %s", openssl.readAllStandardError().constData());
        QFile certFile(cert);
        QFile keyFile(key);
        if (certFile.open(QIODevice::ReadOnly))
            result.certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
        // The algorithm must match the "ec" asked for above, or the key comes out null.
        if (keyFile.open(QIODevice::ReadOnly))
            result.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        return result;
    }();
    return made;
}

} // namespace

QByteArray TestWebServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The target is split at its first "?": "/a.php?x=1&y=2" gives the path "/a.php" and the query
// "x=1&y=2".
QByteArray TestWebServer::Request::path() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QByteArray TestWebServer::Request::query() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

TestWebServer::TestWebServer()
{
    const RunCertificate &run = runCertificate();
    m_server = new QSslServer(this);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(run.certificate);
    tls.setPrivateKey(run.key);
    // The server asks the client for no certificate; the client's own check of the server is not
    // affected.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(tls);
    // QSslServer queues a connection only after its TLS handshake, so this signal, unlike
    // newConnection, means that a socket is ready to be taken.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestWebServer::accept);
    // Port 0 lets the system choose a free port, which port() then reports.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("the test web server cannot listen on 127.0.0.1");
}

TestWebServer::~TestWebServer() = default;

quint16 TestWebServer::port() const
{
    return m_server->serverPort();
}

QString TestWebServer::host() const
{
    return u"127.0.0.1:"_s + QString::number(port());
}

void TestWebServer::enqueue(const Reply &reply)
{
    m_replies.push_back(reply);
}

void TestWebServer::setDefaultReply(const Reply &reply)
{
    m_default = reply;
}

QSslCertificate TestWebServer::certificate()
{
    return runCertificate().certificate;
}

quint16 TestWebServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which serverPort() would return 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestWebServer::accept()
{
    while (QTcpSocket *pending = m_server->nextPendingConnection()) {
        auto *socket = static_cast<QSslSocket *>(pending);
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // An entry in m_buffers stands for a live connection and is what openConnections() counts.
        // The socket is deleted later because this runs inside its own signal.
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected raise no signal of their own, so they are
        // fetched now.
        readFrom(socket);
    }
}

QByteArray TestWebServer::head(const Reply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // With a body of 10 bytes and missing at 5 this announces 15, so the client sees the
    // connection end too early.
    out += "Content-Length: " + QByteArray::number(reply.body.size() + reply.missing) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

// Runs again for each batch of bytes and parses from the start of the buffer, which stays
// untouched until the request is complete.
void TestWebServer::readFrom(QSslSocket *socket)
{
    // Without this check operator[] would add a new entry for a connection already removed.
    if (!m_buffers.contains(socket))
        return;
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.target = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    // A request without Content-Length gives 0 here and so an empty body. With the head ending at
    // 100 and a length of 20, the buffer must hold 124 bytes.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() - (headEnd + 4) < length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    // Recorded before the reply is chosen, so stalled and closed requests show in requests() too.
    m_requests.append(request);

    Reply reply = m_default;
    if (!m_replies.empty()) {
        reply = m_replies.front();
        m_replies.pop_front();
    }
    switch (reply.behaviour) {
    case Reply::Stall:
        break;
    case Reply::Close:
        socket->disconnectFromHost();
        break;
    case Reply::Answer:
        socket->write(head(reply) + reply.body);
        // Closes only after the bytes already written have been sent.
        socket->disconnectFromHost();
        break;
    case Reply::Trickle: {
        socket->write(head(reply));
        // As a child of the socket the timer ends with it, also when the client hangs up midway.
        auto *timer = new QTimer(socket);
        // The lambda outlives this call, so it shares ownership of the bytes still to be sent.
        auto rest = std::make_shared<QByteArray>(reply.body);
        connect(timer, &QTimer::timeout, socket, [socket, timer, rest] {
            if (rest->isEmpty()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(rest->left(1));
            rest->remove(0, 1);
        });
        // A body of 3 bytes at an interval of 100 goes out at about 100, 200 and 300 ms, and the
        // connection closes at 400.
        timer->start(reply.interval);
        break;
    }
    }
}

// ---- Settings of the web exchange for a test ------------------------------------------------------

TestWebSetup::TestWebSetup(const TestWebServer &server, const QString &folder, int timeLimitMs)
    : TestWebSetup(server.host(), folder, timeLimitMs)
{
}

// The former time limit is saved before the body replaces it. Asking for the certificate makes it
// if no server has done so yet.
TestWebSetup::TestWebSetup(const QString &host, const QString &folder, int timeLimitMs)
    : m_file(folder + u"/config/web.ini"_s), m_previousLimit(WebPost::timeLimit())
{
    write(host);
    SetWebSettingsFileForTests(m_file);
    WebPost::setTrustedTestCertificates({ TestWebServer::certificate() });
    WebPost::setTimeLimit(timeLimitMs);
}

// Only the time limit returns to its former value; the other two are set to empty, so setups must
// not be nested.
TestWebSetup::~TestWebSetup()
{
    SetWebSettingsFileForTests({});
    WebPost::setTrustedTestCertificates({});
    WebPost::setTimeLimit(m_previousLimit);
}

void TestWebSetup::write(const QString &host)
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QFile file(m_file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("the web settings of the test cannot be written");
    // Set before the text is written, so the keys are never in a file that others may read.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = "[WEB]\r\nHost=" + host.toLatin1() + "\r\n";
    text += QByteArray("Token=") + Token + "\r\n";
    text += QByteArray("ApiKey=") + ApiKey + "\r\n";
    text += QByteArray("ImportKey=") + ImportKey + "\r\n";
    text += QByteArray("WebPassword=") + WebPassword + "\r\n";
    text += QByteArray("PlanPassword=") + PlanPassword + "\r\n";
    text += QByteArray("TabletPrefix=") + TabletPrefix + "\r\n";
    text += "TabletMultiplier=" + QByteArray::number(TabletMultiplier) + "\r\n";
    text += "TabletAddend=" + QByteArray::number(TabletAddend) + "\r\n";
    text += "UpdateAddress=https://aktualizace.example/\r\nWebAppAddress=https://aplikace.example/\r\n";
    file.write(text);
}

QList<QPair<QString, QByteArray>> ReadZipEntries(const QString &archivePath)
{
    QList<QPair<QString, QByteArray>> entries;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        // The size is that of the unpacked entry, so one read can take it whole.
        QByteArray bytes(qsizetype(stat.size), '\0');
        if (zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries.append({ QString::fromUtf8(stat.name), bytes });
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return entries;
}
