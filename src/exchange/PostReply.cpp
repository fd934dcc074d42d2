/*
 * Turns an answer of the web application into text and log lines, for callers that evaluate it and
 * for the window. A body is decoded first; for display, markup is then reduced to its text, and
 * last a failure gets its status line in front. ShownReplyPart limits what a window has to lay
 * out, while ReadReplyValue and FormatPostReplyLines scan flat JSON by its quotes, colons and
 * commas. The functions keep no data of a reply between calls.
 */
#include "exchange/PostReply.h"

#include "core/TextHelpers.h"
#include "platform/CodePages.h"
#include "platform/WebPost.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int ValueWindow = 500;
constexpr int KeyWidth = 13;
const QString ProgramVersion = u"225"_s;

QStringList splitLines(const QString &text)
{
    // Splitting an empty text would give one empty line, so it is answered here with no lines.
    if (text.isEmpty())
        return {};
    // CR LF stands first so that the pair counts as one break, not as two.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start another one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    static const QRegularExpression charset(
        u"charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(contentType));
    if (match.hasMatch()) {
        // A charset name the decoder does not know falls through to the detection below, as a
        // missing one does.
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    // Stateless makes a sequence cut off at the end of the body an error instead of keeping it for
    // a next call. A body that is not valid UTF-8 is read as CP1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    return utf8.hasError() ? DecodeCp1250(body) : text;
}

// A reply with a status of 400 or above starts with a line that names the status.
QString withStatusLine(const WebPostReply &reply, const QString &body)
{
    if (reply.status < 400)
        return body;
    // Trimming drops the blank an empty reason phrase leaves: status 404 without one gives "HTTP
    // 404".
    return (u"HTTP "_s + QString::number(reply.status) + u' ' + QString::fromLatin1(reply.reasonPhrase)).trimmed()
        + u"\r\n"_s + body;
}

bool isMarkup(const QString &body)
{
    for (const QChar c : body)
        if (!c.isSpace())
            return c == u'<';
    return false;
}

// A reply page is read for its text only: the style sheets and pictures it names are never
// loaded, so that a page cannot make the program read a file of this machine.
class ReplyPage : public QTextDocument
{
    Q_OBJECT

public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

QString pageText(const QString &body)
{
    if (!isMarkup(body))
        return body;
    ReplyPage page;
    page.setHtml(body.left(ShownPageMarkup));
    return page.toPlainText();
}

} // namespace

QString ReadReplyValue(const QString &reply, const QString &key)
{
    const QString marker = u'"' + key + u"\":"_s;
    const qsizetype found = reply.indexOf(marker);
    if (found < 0)
        return {};
    const QString window = reply.mid(found + marker.size(), ValueWindow);
    const qsizetype comma = window.indexOf(u',');
    if (comma < 0)
        return {};
    // Blanks are trimmed before the quotes go, so blanks inside the quotes stay: ' "ok "' gives
    // 'ok ' with its blank.
    QString value = TrimBothSpaces(window.left(comma));
    value.remove(u'"');
    return value;
}

QStringList FormatPostReplyLines(const QString &technicianId, const QStringList &replyLines)
{
    QStringList out { u"["_s + technicianId + u'/' + ProgramVersion + u']', QString() };
    if (replyLines.isEmpty())
        return out;

    const QString &first = replyLines.first();
    if (first.size() >= 2 && first.startsWith(u'{') && first.endsWith(u'}')) {
        // The comma added for the removed brace lets the last value end with '",' like the others.
        QString rest = first.mid(1, first.size() - 2) + u',';
        const QString keyEnd = u"\":"_s;
        const QString valueEnd = u"\","_s;
        // Each turn cuts one pair off the front. From '"a":"1","b":"2",' the key end is found at
        // 2, the key is "a" and five characters go; the value "1" then ends at 1, and three more
        // go, leaving '"b":"2",'. This counts on quoted values with no blank after the colon.
        for (qsizetype at = rest.indexOf(keyEnd); at >= 0; at = rest.indexOf(keyEnd)) {
            const QString key = rest.mid(1, at - 1);
            // Up to and including the value's opening quote.
            rest.remove(0, at + keyEnd.size() + 1);
            const qsizetype end = rest.indexOf(valueEnd);
            const QString value = end < 0 ? QString() : rest.left(end);
            rest.remove(0, end < 0 ? 2 : end + valueEnd.size());
            if (key != u"konec"_s)
                out << PadRight(u' ', KeyWidth, key) + u": "_s + value;
        }
        out << QString();
    } else {
        out << first;
    }
    out << replyLines.mid(1);
    return out;
}

QString ReplyText(const WebPostReply &reply)
{
    if (!reply.received)
        return {};
    return withStatusLine(reply, decodeBody(reply.body, reply.contentType));
}

QString ReplyPageText(const WebPostReply &reply)
{
    if (!reply.received)
        return {};
    // The page is reduced to text before the status line is added; with "HTTP" in front it would
    // no longer start with "<" and would be shown as raw markup.
    return withStatusLine(reply, pageText(decodeBody(reply.body, reply.contentType)));
}

QStringList SplitReplyLines(const QString &text)
{
    return splitLines(text);
}

QStringList ShownReplyPart(const QString &text)
{
    QStringList lines;
    qsizetype at = 0;
    qsizetype characters = 0;
    // Both limits are needed: blank lines use up no characters, and a single line can be longer
    // than the whole allowance.
    while (at < text.size() && lines.size() < ShownReplyLines && characters < ShownReplyCharacters) {
        qsizetype end = at;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const qsizetype length = std::min(end - at, ShownReplyCharacters - characters);
        lines << text.mid(at, length);
        characters += length;
        // A line cut by the character limit leaves the position inside it, so the closing note
        // follows.
        if (length < end - at) {
            at += length;
            break;
        }
        at = end;
        if (at < text.size() && text.at(at) == u'\r')
            ++at;
        if (at < text.size() && text.at(at) == u'\n')
            ++at;
    }
    // The position also counts the line breaks passed, so it compares directly with the size of
    // the text.
    if (at < text.size())
        lines << u"… (zobrazen jen začátek odpovědi: %1 z %2 znaků)"_s.arg(at).arg(text.size());
    return lines;
}

QStringList ReplyTextLines(const WebPostReply &reply)
{
    return splitLines(ReplyText(reply));
}

QString PostLogLine(const QDateTime &now, const QDateTime &previous, const QString &text)
{
    // Qt counts 0 ms when either time is invalid, which gives " 0.000".
    const double seconds = double(previous.msecsTo(now)) / 1000.0;
    QString elapsed = QString::number(seconds, 'f', 3);
    elapsed.replace(u',', u'.');
    return now.toString(u"hh:mm:ss.zzz"_s) + u" +"_s + AlignRight(6, elapsed) + u" > "_s + text;
}

#include "PostReply.moc"
