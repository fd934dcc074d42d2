#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QFile;

// Form posts to the web application over HTTPS: a multipart body built byte for byte as the
// service expects it, a bearer-token header, a time limit on the wait and the reply returned as
// bytes for the caller to read as text (it is never rendered). Certificates are verified;
// redirects are not followed, so the token never goes to another address.

// One text field of the form: name and value, both as the bytes that are sent.
struct MultipartField
{
    QByteArray name;
    QByteArray value;
};

// One file part: the file name announced to the server and the file whose bytes follow (no bytes
// for an empty path).
struct MultipartFile
{
    QByteArray fileName;
    QString path;
};

// The boundary of every post; the same text each time.
inline const QByteArray MultipartBoundary = QByteArrayLiteral("-----------------------------7df3c36400c4");

// The Content-Type header value: "multipart/form-data;boundary=" + boundary (no blank).
QByteArray MultipartContentType();

// The bytes of the parts before and after the file data.
QByteArray MultipartFieldPart(const MultipartField &field);
QByteArray MultipartFilePartHead(const QByteArray &fileName);
QByteArray MultipartClosing();

// The body of a post as a read-only device over its pieces: the texts are held in memory, the
// files are read from the disk as the body is sent, so an archive of any size is never loaded
// whole. Random access, with the size known in advance.
class MultipartBody : public QIODevice
{
    Q_OBJECT

public:
    // Fails, with a Czech message naming the file, when a file cannot be read.
    static std::unique_ptr<MultipartBody> create(
        const QList<MultipartField> &fields, const QList<MultipartFile> &files, QString *error = nullptr);
    ~MultipartBody() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Piece
    {
        QByteArray bytes; // a text piece
        QString path; // or a file of this many bytes
        qint64 length = 0;
        qint64 start = 0; // offset in the body
    };

    MultipartBody() = default;
    std::vector<Piece> m_pieces;
    qint64 m_size = 0;
    QFile *m_file = nullptr; // the file piece being read
    int m_filePiece = -1;
};

// Lets the user end a post while it waits: cancel() aborts the connection of the post that runs
// (its reply is a failure that says so), and a post started while it is set is not sent at all.
// reset() makes it ready for the next post.
class WebPostCancel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void cancel();
    void reset() { m_cancelled = false; }
    bool cancelled() const { return m_cancelled; }

    // The failure of a post the user ended.
    static QString failureText();

signals:
    void cancelRequested();

private:
    bool m_cancelled = false;
};

// What came back from a post.
struct WebPostReply
{
    bool received = false; // the server answered (any HTTP status)
    int status = 0; // HTTP status code when received
    QByteArray reasonPhrase;
    QByteArray contentType;
    QByteArray body;
    bool cancelled = false; // the user ended the post (failure says so)
    // Why nothing came back, in Czech, for the post log; never holds the address, which may carry
    // a key.
    QString failure;
};

// What came of a download.
struct WebDownload
{
    bool ok = false; // the whole file is in place
    int error = 0; // the network error that ended it (a QNetworkReply::NetworkError), or 0
    bool writeFailed = false; // the file could not be written
    // Czech, when a limit ended it or it came cut short; never holds the address.
    QString failure;
};

namespace WebPost {

// Posts the form to the https URL with the header "Authorization: Bearer " + token and waits at
// most the time limit without any data moving and the overall limit for the whole post (the wait
// keeps the window's events going). A reply larger than the reply limit, one shorter than its
// Content-Length and one cut by the connection are failures of which nothing is kept. A URL that
// is not https is refused without a connection. With a cancel object, its cancel() ends the wait
// and the connection at once.
WebPostReply post(const QUrl &url, const QByteArray &bearerToken, const QList<MultipartField> &fields,
    const QList<MultipartFile> &files, WebPostCancel *cancel = nullptr);

// The longest wait without any data moving, in milliseconds (60 s unless changed).
int timeLimit();
void setTimeLimit(int milliseconds);

// The longest time one post may take, upload and reply together, in milliseconds (10 minutes
// unless changed).
int overallLimit();
void setOverallLimit(int milliseconds);

// The largest reply taken, in bytes (4 MB).
qint64 replyLimit();

// Fetches the http or https URL into the file (its folders made first) within the limits of a
// post: the bytes go to a temporary file beside it as they come, and replace the file only when
// the whole file has come. A file past the download limit, one shorter than its Content-Length
// and one cut by the connection leave the target as it was. Redirects are followed as the
// network layer allows (never to a less safe scheme). Runs a local event loop while it waits.
WebDownload download(const QUrl &url, const QString &targetPath);

// The largest file a download takes, in bytes (32 MB).
qint64 downloadLimit();

// The TLS settings of every connection to the web: the system's certificates, and the test
// certificates while they are set. The downloads of the service's files use them too.
QSslConfiguration sslConfiguration();

// Tests only: certificates trusted besides the system's, so that a test server of the test's
// own can be reached with certificate checks on. An empty list trusts the system's alone.
void setTrustedTestCertificates(const QList<QSslCertificate> &certificates);

} // namespace WebPost
