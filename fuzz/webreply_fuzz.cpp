// Feeds random bytes, as the web service (or whatever answers in its place) could send them, with
// a status and a content type picked by the first byte, through the reply reader, the reply
// formatting and the value lookup, and checks what the export windows rely on: lines hold no line
// break, an error status is never taken for a reply, a looked-up value is one trimmed text
// without quotes or commas, and the formatted reply keeps every line after the first.

#include "FuzzSupport.h"

#include "exchange/PostReply.h"
#include "platform/WebPost.h"

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

void checkValue(const QString &line, const QString &key)
{
    const QString value = ReadReplyValue(line, key);
    require(!value.contains(u'"') && !value.contains(u','), "a value with a quote or a comma");
    require(value.size() <= 500, "a value longer than its window");
    require(value.isEmpty() || line.contains(u'"' + key + u"\":"_s), "a value of a key that is not there");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const int statuses[] = { 200, 201, 302, 400, 404, 500 };
    static const QByteArray types[] = { {}, "application/json", "text/plain; charset=windows-1250",
        "text/html; charset=\"utf-8\"", "text/plain; charset=ISO-8859-2", "text/plain; charset=nonsense" };
    WebPostReply reply;
    reply.received = (data[0] & 0x80) == 0;
    reply.status = statuses[data[0] % std::size(statuses)];
    reply.contentType = types[(data[0] / 8) % std::size(types)];
    reply.reasonPhrase = "Reason";
    reply.body = Fuzz::bytesOf(data + 1, size - 1);

    const QStringList lines = ReplyTextLines(reply);
    if (!reply.received) {
        require(lines.isEmpty(), "lines of a reply that never came");
        return 0;
    }
    for (const QString &line : lines)
        require(!hasLineBreak(line), "a line break inside a line");
    if (reply.status >= 400)
        require(!lines.isEmpty() && lines.first().startsWith(u"HTTP "_s + QString::number(reply.status)),
            "an error status taken for a reply");
    const QString first = lines.value(0);
    for (const QString &key : { u"exeRes"_s, u"exeMsg"_s, u"resAkce"_s })
        checkValue(first, key);

    const QStringList formatted = FormatPostReplyLines(u"T01"_s, lines);
    require(formatted.size() >= 2 && formatted.first() == u"[T01/225]"_s && formatted[1].isEmpty(),
        "a formatted reply without its heading");
    if (!lines.isEmpty()) {
        require(formatted.mid(formatted.size() - (lines.size() - 1)) == lines.mid(1), "later lines not kept");
        for (const QString &line : formatted)
            require(!hasLineBreak(line), "a line break inside a formatted line");
    }
    return 0;
}
