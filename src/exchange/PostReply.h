#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct WebPostReply;

// Reading the web application's replies (flat JSON objects on one line) and the lines of the post
// log. Plain text work, no window.

// The value of a key in a reply: the text after the first "key": up to the next "," (within 500
// characters), trimmed of blanks, without double quotes; empty when the key is missing or no
// comma follows. A text scan, not a JSON reader: a value holding a comma is cut at it.
QString ReadReplyValue(const QString &reply, const QString &key);

// The formatted reply: "[" + technician id + "/225]", an empty line, then line 1 taken apart
// into "key          : value" lines (keys cut or padded to 13 characters, the key "konec" left
// out) when it is framed by braces, else line 1 as it is; then the further lines unchanged.
QStringList FormatPostReplyLines(const QString &technicianId, const QStringList &replyLines);

// The reply as the text a caller evaluates: an answer with a status of 400 or above starts with
// the line "HTTP " + status + " " + reason, so that no caller takes an error page for success; the
// body's text follows (UTF-8 unless its content type names another code page). Empty when no
// answer came.
QString ReplyText(const WebPostReply &reply);

// The reply as the window shows it: ReplyText, with a body of markup (its text begins with "<")
// given as the text a browser shows of the page: tags dropped, entities decoded, block elements
// on lines of their own. A body of plain text or JSON is shown as it came. Only the first
// ShownPageMarkup characters of markup are laid out.
constexpr qsizetype ShownPageMarkup = 4 * 100'000;
QString ReplyPageText(const WebPostReply &reply);

// The lines of a reply text (CR LF, LF or CR end a line; a final line break starts no line).
QStringList SplitReplyLines(const QString &text);

// The part of a reply text a window shows: at most ShownReplyLines lines and ShownReplyCharacters
// characters; when that is not all of it, a last line says how much is shown. A reply of millions
// of lines is never laid out whole.
constexpr qsizetype ShownReplyLines = 1000;
constexpr qsizetype ShownReplyCharacters = 100'000;
QStringList ShownReplyPart(const QString &text);

// The reply as the lines a caller evaluates. An answer with a status of 400 or above starts with
// the line "HTTP " + status + " " + reason, so that no caller takes an error page for success; the
// body's text follows (UTF-8 unless its content type names another code page). No answer gives no
// lines.
QStringList ReplyTextLines(const WebPostReply &reply);

// One line of the post log: "hh:nn:ss.zzz +" + the seconds since the previous line (three
// decimals, "." as the separator, right-aligned in 6 characters, a longer text keeping its last
// 6) + " > " + text.
QString PostLogLine(const QDateTime &now, const QDateTime &previous, const QString &text);
