#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>

#include <deque>

class QSslServer;
class QSslSocket;

// A web server of the test's own on 127.0.0.1, in the test process: HTTPS with a certificate
// made for the run, every request kept byte for byte, and replies taken from a table, including
// failures (an error status, an empty body, an HTML error page, a stall past the client's time
// limit, a closed connection). It runs on the test's thread: the client's wait for a reply runs
// the events that serve it. It needs no test framework, so benchmarks use it too.
class TestWebServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        enum Behaviour {
            Answer, // send the status, headers and body
            Stall, // read the request and never answer
            Close, // read the request and close the connection
            Trickle, // send the status and headers, then the body one byte per interval
        };
        Behaviour behaviour = Answer;
        int status = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "text/html; charset=UTF-8";
        QByteArray body;
        qsizetype missing = 0; // bytes announced in Content-Length but never sent (Answer)
        int interval = 0; // milliseconds between the bytes (Trickle)

        static Reply json(const QByteArray &body) { return { Answer, 200, "OK", "text/html; charset=UTF-8", body }; }
        static Reply error(int status, const QByteArray &reason, const QByteArray &body = {})
        {
            return { Answer, status, reason, "text/html; charset=UTF-8", body };
        }
        static Reply stall() { return { Stall, 0, {}, {}, {} }; }
        static Reply close() { return { Close, 0, {}, {}, {} }; }
        // A reply whose connection closes before the last bytes its Content-Length announces.
        static Reply cut(const QByteArray &body, qsizetype missing)
        {
            return { Answer, 200, "OK", "text/html; charset=UTF-8", body, missing };
        }
        static Reply trickle(const QByteArray &body, int interval)
        {
            return { Trickle, 200, "OK", "text/html; charset=UTF-8", body, 0, interval };
        }
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
        QByteArray body;

        // The first header of that name (without regard to case), or empty.
        QByteArray header(const QByteArray &name) const;
        QByteArray path() const; // target without its query
        QByteArray query() const; // after "?", or empty
    };

    // Listens on 127.0.0.1 at a free port with the run's certificate.
    TestWebServer();
    ~TestWebServer() override;

    quint16 port() const;
    // "127.0.0.1:" + port, as the host setting of the web exchange takes it.
    QString host() const;

    // Replies in the order given; once they are used up, the default reply answers.
    void enqueue(const Reply &reply);
    void setDefaultReply(const Reply &reply);

    const QList<Request> &requests() const { return m_requests; }
    // Connections of clients the server still holds open (a trickling reply keeps its own).
    int openConnections() const { return int(m_buffers.size()); }
    void clearRequests() { m_requests.clear(); }

    // The run's certificate (self-signed, made with the openssl command at first use, for the
    // address 127.0.0.1), for the client's test-only trust.
    static QSslCertificate certificate();

    // A port on 127.0.0.1 where nothing listens: connections are refused.
    static quint16 closedPort();

private:
    void accept();
    void readFrom(QSslSocket *socket);
    static QByteArray head(const Reply &reply);

    QSslServer *m_server = nullptr;
    std::deque<Reply> m_replies;
    Reply m_default = Reply::json("{\"konec\":\"1\"}");
    QList<Request> m_requests;
    QMap<QSslSocket *, QByteArray> m_buffers;
};

// Points the web exchange at the server for one test: the settings file (in the given folder)
// names the server as host and holds fixed test secrets; the server's certificate is trusted; the
// client's time limit is short. Everything is put back when it goes out of scope.
class TestWebSetup
{
public:
    TestWebSetup(const TestWebServer &server, const QString &folder, int timeLimitMs = 2000);
    // Without a server: the host is given as it is ("127.0.0.1:1" and the like).
    TestWebSetup(const QString &host, const QString &folder, int timeLimitMs = 2000);
    ~TestWebSetup();
    TestWebSetup(const TestWebSetup &) = delete;
    TestWebSetup &operator=(const TestWebSetup &) = delete;

    // Writes the settings file anew with another host.
    void setHost(const QString &host) { write(host); }

    // The settings file written.
    QString settingsFile() const { return m_file; }

    // The secrets written into the settings file.
    static constexpr const char *Token = "12345678901";
    static constexpr const char *ApiKey = "1111-2222-3333-4444";
    static constexpr const char *ImportKey = "ab12-cd34-ef56-7890";
    static constexpr const char *WebPassword = "webHeslo-17znaku!";
    static constexpr const char *PlanPassword = "webHeslo-17znaku!PLN";
    static constexpr const char *TabletPrefix = "tabPREF-";
    static constexpr int TabletMultiplier = 7;
    static constexpr int TabletAddend = 1000;

private:
    void write(const QString &host);
    QString m_file;
    int m_previousLimit = 0;
};

// The entries of a zip archive: name and bytes, in archive order (empty when it cannot be read).
QList<QPair<QString, QByteArray>> ReadZipEntries(const QString &archivePath);
