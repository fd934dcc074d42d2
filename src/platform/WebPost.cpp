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

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

int limitMs = 60'000;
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

namespace WebPost {

int timeLimit()
{
    return limitMs;
}

void setTimeLimit(int milliseconds)
{
    limitMs = std::max(1, milliseconds);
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

WebPostReply post(const QUrl &url, const QByteArray &bearerToken, const QList<MultipartField> &fields,
    const QList<MultipartFile> &files)
{
    WebPostReply result;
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
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(limitMs);
    request.setSslConfiguration(sslConfiguration());

    QNetworkAccessManager manager;
    manager.setCookieJar(nullptr);
    QNetworkReply *reply = manager.post(request, body.get());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout covers a silent server; this one catches anything that keeps a
    // connection alive without ever finishing.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(limitMs);
    QObject::connect(&idle, &QTimer::timeout, reply, &QNetworkReply::abort);
    const auto moved = [&idle] { idle.start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, moved);
    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        result.received = true;
        result.status = status.toInt();
        result.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        result.contentType = reply->rawHeader("Content-Type");
        result.body = reply->readAll();
    } else {
        result.failure = failureText(reply->error());
    }
    return result;
}

} // namespace WebPost
