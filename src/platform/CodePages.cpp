#include "platform/CodePages.h"

#include <QHash>
#include <QStringDecoder>
#include <QtGlobal>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Windows-1250 is a single-byte code page, so both directions are plain tables. They are filled
// once from Qt's decoder; the encoder direction is our own because Qt's encoder puts the control
// character 0x1A where a character is missing, which could not be told from a real 0x1A mark.
struct Cp1250Tables
{
    std::array<char16_t, 256> toUnicode {};
    QHash<char16_t, char> fromUnicode;

    Cp1250Tables()
    {
        QByteArray allBytes(256, '\0');
        for (int byte = 0; byte < 256; ++byte)
            allBytes[byte] = char(byte);
        QStringDecoder decoder("windows-1250");
        const QString decoded = decoder.isValid() ? decoder.decode(allBytes) : QString();
        if (decoded.size() != 256)
            qFatal("The Windows-1250 code page is not available in this Qt build.");
        for (int byte = 0; byte < 256; ++byte) {
            toUnicode[byte] = decoded.at(byte).unicode();
            if (byte >= 0x80)
                fromUnicode.insert(toUnicode[byte], char(byte));
        }
    }
};

const Cp1250Tables &cp1250()
{
    static const Cp1250Tables tables;
    return tables;
}

// Kamenický bytes from 0x80 on. The letters are those of the code page; the frame and block
// symbols of 0xB0..0xFE have no place in Windows-1250, so frames stay readable as "-", "+", "|".
std::array<char16_t, 128> kamenickyHighHalf()
{
    std::array<char16_t, 128> table {};
    const QString letters =
        u"ČüéďäĎŤčěĚĹÍľĺÄÁ"
        u"ÉžŽôöÓůÚýÖÜŠĽÝŘť"
        u"áíóúňŇŮÔšřŕŔ/§«»"_s;
    Q_ASSERT(letters.size() == 0x30);
    for (int i = 0; i < 0x30; ++i)
        table[i] = letters.at(i).unicode();

    const auto set = [&table](int first, int last, char16_t character) {
        for (int byte = first; byte <= last; ++byte)
            table[byte - 0x80] = character;
    };
    set(0xB0, 0xFE, u'|');
    for (int byte : {0xB0, 0xB1, 0xB2, 0xC1, 0xC2, 0xCA, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xDB, 0xDC, 0xDF})
        set(byte, byte, u'-');
    set(0xB5, 0xB9, u'+');
    set(0xBB, 0xC0, u'+');
    for (int byte : {0xC3, 0xC5, 0xC8, 0xC9, 0xCE})
        set(byte, byte, u'+');
    set(0xD3, 0xDA, u'+');
    set(0xC4, 0xC4, u'—');
    set(0xE1, 0xE1, u'ß');
    set(0xE3, 0xE3, u'¶');
    set(0xE6, 0xE6, u'µ');
    set(0xF1, 0xF1, u'±');
    set(0xF6, 0xF6, u':');
    set(0xF7, 0xF7, u'÷');
    set(0xF8, 0xF8, u'°');
    set(0xF9, 0xF9, u'•');
    set(0xFA, 0xFA, u'·');
    // 0xFF has no symbol of its own in the DOS files; it is read as Windows-1250 reads it.
    set(0xFF, 0xFF, u'˙');
    return table;
}

} // namespace

QByteArray EncodeCp1250(const QString &text)
{
    const auto &fromUnicode = cp1250().fromUnicode;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            bytes.append(char(unit));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one "?"
        const auto found = fromUnicode.constFind(unit);
        bytes.append(found != fromUnicode.constEnd() ? *found : '?');
    }
    return bytes;
}

QStringList CharactersOutsideCp1250(const QString &text)
{
    const auto &fromUnicode = cp1250().fromUnicode;
    QStringList outside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80 || fromUnicode.contains(unit))
            continue;
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (!outside.contains(character))
            outside.append(character);
        if (pair)
            ++i;
    }
    return outside;
}

QString DecodeCp1250(const QByteArray &bytes)
{
    const auto &toUnicode = cp1250().toUnicode;
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(toUnicode[uchar(bytes.at(i))]);
    return text;
}

QString DecodeKamenicky(const QByteArray &bytes)
{
    static const std::array<char16_t, 128> highHalf = kamenickyHighHalf();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar byte = uchar(bytes.at(i));
        out[i] = QChar(byte < 0x80 ? char16_t(byte) : highHalf[byte - 0x80]);
    }
    return text;
}
