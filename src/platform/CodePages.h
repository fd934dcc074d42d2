#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program keeps every text as QString; code pages appear only where bytes enter or leave a
// file. Its own files (ini files, page texts, tables of the older program) are Windows-1250.

// Windows-1250 bytes of a text. A character the code page cannot hold becomes one "?" (a pair of
// UTF-16 surrogates counts as one character); the control characters 0x01..0x1F, which the
// program uses as style and line marks inside texts, are kept as they are.
QByteArray EncodeCp1250(const QString &text);

// The characters of the text that EncodeCp1250 would turn into "?", each once, in the order they
// first appear (a surrogate pair as one character).
QStringList CharactersOutsideCp1250(const QString &text);

// A text from Windows-1250 bytes. Every byte has a character (the five bytes the code page leaves
// unused become the control characters U+0081, U+0083, U+0088, U+0090, U+0098), so decoding and
// encoding again gives back the same bytes.
QString DecodeCp1250(const QByteArray &bytes);

// A text from Kamenický (Czech DOS) bytes, as the older DOS files hold them. Letters become their
// Czech letters, the line-drawing symbols plain "-", "+", "|" and a few symbols their nearest
// character; every result character exists in Windows-1250.
QString DecodeKamenicky(const QByteArray &bytes);
