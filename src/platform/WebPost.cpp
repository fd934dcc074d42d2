#include "platform/WebPost.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include "platform/FileLimits.h"
#include "platform/SafeFile.h"

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

int limitMs = 60'000;
int overallMs = 10 * 60'000;
// Every reply the program reads is a line of JSON or a short list of file names: a few MB is
// ample, and anything larger is no reply of the service. The files of the tablet service hold one
// register each: tens of thousands of items take a few MB.
constexpr qint64 ReplyLimitBytes = FileLimits::WebReply;
constexpr qint64 DownloadLimitBytes = FileLimits::Download;
QList<QSslCertificate> testCertificates;

// A Czech reason for a failed post. The platform's own error text is not used: it names the URL,
// and the URL carries the keys.
QString failureText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"server odmítl spojení"_s;
    case QNetworkReply::HostNotFoundError:
        return u"server nebyl nalezen"_s;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return u"server neodpověděl v časovém limitu"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"zabezpečené spojení se nepodařilo navázat (certifikát serveru nelze ověřit)"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"server ukončil spojení"_s;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return u"síť není dostupná"_s;
    default:
        return u"spojení se serverem selhalo (chyba %1)"_s.arg(int(error));
    }
}

} // namespace

QByteArray MultipartContentType()
{
    return QByteArrayLiteral("multipart/form-data;boundary=") + MultipartBoundary;
}

QByteArray MultipartFieldPart(const MultipartField &field)
{
    return "--" + MultipartBoundary + CrLf + "Content-Disposition: form-data; name=\"" + field.name + '"' + CrLf + CrLf
        + field.value + CrLf;
}

QByteArray MultipartFilePartHead(const QByteArray &fileName)
{
    return "--" + MultipartBoundary + CrLf + "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName
        + '"' + CrLf + "Content-Type: application/x-zip-compressed" + CrLf + CrLf;
}

QByteArray MultipartClosing()
{
    return "--" + MultipartBoundary + "--" + CrLf;
}

// ---- The body device ----------------------------------------------------------------------------

std::unique_ptr<MultipartBody> MultipartBody::create(
    const QList<MultipartField> &fields, const QList<MultipartFile> &files, QString *error)
{
    std::unique_ptr<MultipartBody> body(new MultipartBody);
    const auto addBytes = [&](const QByteArray &bytes) {
        body->m_pieces.push_back({ bytes, {}, bytes.size(), body->m_size });
        body->m_size += bytes.size();
    };
    for (const MultipartField &field : fields)
        addBytes(MultipartFieldPart(field));
    for (const MultipartFile &file : files) {
        addBytes(MultipartFilePartHead(file.fileName));
        if (!file.path.isEmpty()) {
            const QFileInfo info(file.path);
            if (!info.isFile() || !info.isReadable()) {
                if (error)
                    *error = u"Soubor %1 nelze přečíst."_s.arg(QDir::toNativeSeparators(file.path));
                return nullptr;
            }
            body->m_pieces.push_back({ {}, file.path, info.size(), body->m_size });
            body->m_size += info.size();
        }
        addBytes(CrLf);
    }
    addBytes(MultipartClosing());
    body->open(QIODevice::ReadOnly);
    return body;
}

MultipartBody::~MultipartBody()
{
    delete m_file;
}

bool MultipartBody::seek(qint64 position)
{
    if (position < 0 || position > m_size)
        return false;
    return QIODevice::seek(position);
}

qint64 MultipartBody::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    qint64 position = pos();
    while (done < maxSize && position < m_size) {
        // The piece that holds the position.
        int index = 0;
        while (index + 1 < int(m_pieces.size()) && m_pieces[size_t(index) + 1].start <= position)
            ++index;
        const Piece &piece = m_pieces[size_t(index)];
        const qint64 offset = position - piece.start;
        const qint64 wanted = std::min(maxSize - done, piece.length - offset);
        if (wanted <= 0)
            break;
        if (piece.path.isEmpty()) {
            std::memcpy(data + done, piece.bytes.constData() + offset, size_t(wanted));
        } else {
            if (m_filePiece != index) {
                delete m_file;
                m_file = new QFile(piece.path);
                m_filePiece = index;
                if (!m_file->open(QIODevice::ReadOnly))
                    return -1;
            }
            // A file that shrank since the body was measured cannot make the announced length.
            if (!m_file->seek(offset) || m_file->read(data + done, wanted) != wanted)
                return -1;
        }
        done += wanted;
        position += wanted;
    }
    return done;
}

// ---- The post ------------------------------------------------------------------------------------

void WebPostCancel::cancel()
{
    m_cancelled = true;
    emit cancelRequested();
}

QString WebPostCancel::failureText()
{
    return u"odesílání přerušil uživatel, spojení se serverem bylo ukončeno"_s;
}

namespace {

struct ReplyReading
{
    qint64 received = 0; // bytes handed to the sink
    QString failure; // why the reply was not taken, when the wait itself ended it
};

// Takes the bytes of the reply as they come; false when it cannot (a full disk).
using ReplySink = std::function<bool(const QByteArray &)>;

// Waits for the reply and hands it to the sink as it comes, within the limits: no more than the
// idle limit without any data moving, no more than the overall limit for the whole exchange, and
// no more than `limit` bytes (`tooLarge` says so). A reply past a limit is aborted; what the sink
// took of it is then the caller's to drop.
ReplyReading readReply(QNetworkReply *reply, qint64 limit, const QString &tooLarge, const ReplySink &sink,
    WebPostCancel *cancel = nullptr)
{
    ReplyReading reading;
    const auto refuse = [&](const QString &why) {
        if (reading.failure.isEmpty())
            reading.failure = why;
        reply->abort();
    };
    const auto take = [&] {
        if (!reading.failure.isEmpty())
            return;
        const QByteArray bytes = reply->read(limit + 1 - reading.received);
        reading.received += bytes.size();
        if (reading.received > limit)
            refuse(tooLarge);
        else if (!bytes.isEmpty() && !sink(bytes))
            refuse(u"přijatá data nelze zapsat na disk"_s);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > limit)
            refuse(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    if (cancel)
        QObject::connect(cancel, &WebPostCancel::cancelRequested, reply, [&] { refuse(WebPostCancel::failureText()); });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout covers a silent server; the idle timer anything that keeps a
    // connection alive without moving data, the deadline a server that sends a byte now and then.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(WebPost::timeLimit());
    QObject::connect(&idle, &QTimer::timeout, reply, &QNetworkReply::abort);
    const auto moved = [&idle] { idle.start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, moved);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(WebPost::overallLimit());
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        refuse(u"server nedokončil odpověď v celkovém časovém limitu %1 s"_s.arg(WebPost::overallLimit() / 1000.0));
    });
    idle.start();
    deadline.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    deadline.stop();
    // What the last signal left unread.
    if (reply->isOpen())
        take();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (cancel)
        QObject::disconnect(cancel, nullptr, reply, nullptr);
    return reading;
}

// The reply is shorter than its Content-Length says.
bool cutShort(QNetworkReply *reply, qint64 received)
{
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    return declared.isValid() && declared.toLongLong() != received;
}

// A download's bytes go to a temporary file beside the target, which replaces the target only
// when the whole file has come.
class DownloadFile
{
public:
    explicit DownloadFile(const QString &target) : m_target(target), m_file(TemporaryPathFor(target)) { }
    ~DownloadFile()
    {
        if (!m_done)
            QFile::remove(m_file.fileName());
    }
    DownloadFile(const DownloadFile &) = delete;
    DownloadFile &operator=(const DownloadFile &) = delete;

    bool open()
    {
        return QDir().mkpath(QFileInfo(m_target).absolutePath()) && !WriteFaults::shouldRefuseNewFile()
            && m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool write(const QByteArray &bytes)
    {
        if (WriteFaults::shouldFailWrite(m_file.pos()))
            return false;
        return m_file.write(bytes) == bytes.size();
    }
    bool commit()
    {
        m_file.close();
        m_done = m_file.error() == QFileDevice::NoError && SyncFile(m_file.fileName())
            && ReplaceFile(m_file.fileName(), m_target);
        return m_done;
    }

private:
    QString m_target;
    QFile m_file;
    bool m_done = false;
};

} // namespace

namespace WebPost {

int timeLimit()
{
    return limitMs;
}

void setTimeLimit(int milliseconds)
{
    limitMs = std::max(1, milliseconds);
}

int overallLimit()
{
    return overallMs;
}

void setOverallLimit(int milliseconds)
{
    overallMs = std::max(1, milliseconds);
}

qint64 replyLimit()
{
    return ReplyLimitBytes;
}

void setTrustedTestCertificates(const QList<QSslCertificate> &certificates)
{
    testCertificates = certificates;
}

QSslConfiguration sslConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!testCertificates.isEmpty())
        tls.addCaCertificates(testCertificates);
    return tls;
}

namespace {

// Every request goes to the server itself, with the idle limit and the certificates trusted, and
// nothing of it is kept in a cache.
void keepToTheServer(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(limitMs);
    request.setSslConfiguration(sslConfiguration());
}

} // namespace

WebPostReply post(const QUrl &url, const QByteArray &bearerToken, const QList<MultipartField> &fields,
    const QList<MultipartFile> &files, WebPostCancel *cancel)
{
    WebPostReply result;
    if (cancel && cancel->cancelled()) {
        result.cancelled = true;
        result.failure = WebPostCancel::failureText();
        return result;
    }
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty()) {
        result.failure = u"adresa serveru není platná adresa https"_s;
        return result;
    }
    QString bodyError;
    std::unique_ptr<MultipartBody> body = MultipartBody::create(fields, files, &bodyError);
    if (!body) {
        result.failure = bodyError;
        return result;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, MultipartContentType());
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setRawHeader("Authorization", "Bearer " + bearerToken);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    keepToTheServer(request);

    QNetworkAccessManager manager;
    manager.setCookieJar(nullptr);
    QNetworkReply *reply = manager.post(request, body.get());
    QByteArray replyBody;
    const ReplyReading reading = readReply(
        reply, ReplyLimitBytes,
        u"odpověď serveru je větší než %1 MB, proto nebyla přijata"_s.arg(ReplyLimitBytes / (1024 * 1024)),
        [&replyBody](const QByteArray &bytes) {
            replyBody += bytes;
            return true;
        },
        cancel);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Errors below 200 and from 300 on are those of the connection and the protocol; the ones
    // between stand for an HTTP status, which is a reply like any other.
    const bool transportFailed = error != QNetworkReply::NoError
        && (error < QNetworkReply::ContentAccessDenied || error >= QNetworkReply::ProtocolUnknownError)
        && error < QNetworkReply::InternalServerError;
    if (!reading.failure.isEmpty()) {
        result.failure = reading.failure;
        result.cancelled = cancel && cancel->cancelled();
    } else if (!status.isValid() || error == QNetworkReply::OperationCanceledError
        || error == QNetworkReply::TimeoutError) {
        result.failure = failureText(error);
    } else if (transportFailed || cutShort(reply, reading.received)) {
        result.failure = u"odpověď serveru nepřišla celá (spojení bylo přerušeno)"_s;
    } else {
        result.received = true;
        result.status = status.toInt();
        result.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        result.contentType = reply->rawHeader("Content-Type");
        result.body = replyBody;
    }
    return result;
}

WebDownload download(const QUrl &url, const QString &targetPath)
{
    WebDownload result;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty()) {
        result.error = QNetworkReply::ProtocolUnknownError;
        return result;
    }
    DownloadFile file(targetPath);
    if (!file.open()) {
        result.writeFailed = true;
        return result;
    }

    QNetworkRequest request(url);
    keepToTheServer(request);
    QNetworkAccessManager manager;
    manager.setCookieJar(nullptr);
    QNetworkReply *reply = manager.get(request);
    bool written = true;
    const ReplyReading reading = readReply(reply, DownloadLimitBytes,
        u"soubor je větší než %1 MB"_s.arg(DownloadLimitBytes / (1024 * 1024)), [&](const QByteArray &bytes) {
            written = file.write(bytes);
            return written;
        });

    if (!written) {
        result.writeFailed = true;
    } else if (!reading.failure.isEmpty()) {
        result.failure = reading.failure;
    } else if (cutShort(reply, reading.received)) {
        result.failure = u"soubor nepřišel celý, spojení bylo přerušeno"_s;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->error();
    } else if (!file.commit()) {
        result.writeFailed = true;
    } else {
        result.ok = true;
    }
    return result;
}

qint64 downloadLimit()
{
    return DownloadLimitBytes;
}

} // namespace WebPost
