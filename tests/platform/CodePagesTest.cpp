/*
 * Checks the two single-byte Czech encodings against hand-written byte and text pairs:
 * Windows-1250 in both directions, Kamenický for decoding only. Full byte sweeps show that nothing
 * is lost, while small tables pin individual characters and the replacements for those that don't
 * fit. The last test chains the two, sending decoded Kamenický text through Windows-1250 and back.
 */
#include "platform/CodePages.h"

#include "support/TessoraTest.h"

#include <QStringDecoder>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte)
        bytes.append(char(byte));
    return bytes;
}

} // namespace

class CodePagesTest : public TessoraTest
{
};

// Support for windows-1250 depends on how Qt was built, so a failure here points at the Qt build
// rather than at the tables.
TEST_F(CodePagesTest, Cp1250IsAvailableInThisQt)
{
    EXPECT_TRUE(QStringDecoder("windows-1250").isValid());
}

// Windows-1250 leaves a few bytes such as 0x81 unassigned; they too must decode to distinct
// characters that encode back to the same byte.
TEST_F(CodePagesTest, Cp1250EveryByteRoundTrips)
{
    const QByteArray bytes = allBytes();
    const QString text = DecodeCp1250(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1250(text), bytes);
}

TEST_F(CodePagesTest, Cp1250CzechLettersAndSymbols)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // A hex escape takes in every hex digit after it, so the "be" following \xE1 is written
    // \x62\x65, and the "d" after \xF3 as \x64.
    const std::vector<Case> cases = {
        {u"Příliš žluťoučký kůň úpěl ďábelské ódy"_s,
         "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 \xF3\x64y"},
        {u"ČŠŽŘĎŤŇÚŮÉĚÍÓÁÝ"_s, "\xC8\x8A\x8E\xD8\xCF\x8D\xD2\xDA\xD9\xC9\xCC\xCD\xD3\xC1\xDD"},
        {u"€ „uvozovky“ – — … ° § « » µ • ß ˙"_s,
         "\x80 \x84uvozovky\x93 \x96 \x97 \x85 \xB0 \xA7 \xAB \xBB \xB5 \x95 \xDF \xFF"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeCp1250(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(DecodeCp1250(c.bytes), c.text) << c.text.toStdString();
    }
}

// Characters outside the code page become one "?" each, never the SUB control character that
// could not be told from a real 0x1A mark.
TEST_F(CodePagesTest, Cp1250MissingCharactersBecomeQuestionMarks)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // The emoji is two UTF-16 units but yields one "?", as does the lone surrogate 0xD800. A real
    // 0x1A passes through unchanged beside a replaced character.
    const std::vector<Case> cases = {
        {u"À"_s, "?"},
        {u"Жук"_s, "???"},
        {u"中文"_s, "??"},
        {u"a😀b"_s, "a?b"},
        {QString(QChar(0xD800)) + u"x"_s, "?x"},
        {u"č\x1A中"_s, "\xE8\x1A?"},
        {u"?"_s, "?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncodeCp1250(c.text), c.bytes) << c.text.toStdString();
}

TEST_F(CodePagesTest, Cp1250StyleMarksRoundTrip)
{
    const QString text = u"\x01tučně\x02 \x03kurzíva\x04\x05\x15konec"_s;
    const QByteArray bytes = EncodeCp1250(text);
    EXPECT_EQ(bytes, QByteArray("\x01tu\xE8n\xEC\x02 \x03kurz\xEDva\x04\x05\x15konec"));
    EXPECT_EQ(DecodeCp1250(bytes), text);
}

TEST_F(CodePagesTest, KamenickyLetterRows)
{
    QByteArray bytes;
    for (int byte = 0x80; byte < 0xB0; ++byte)
        bytes.append(char(byte));
    // Position i in this string belongs to byte 0x80 + i, so "á" at index 32 is 0xA0.
    EXPECT_EQ(DecodeKamenicky(bytes), u"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ/§«»"_s);
}

TEST_F(CodePagesTest, KamenickySingleBytes)
{
    struct Case
    {
        uchar byte;
        QString text;
    };
    // Line-drawing bytes flatten to "-", "|" or "+", except 0xC4, which gives a long dash.
    const std::vector<Case> cases = {
        {0x00, QString(QChar(0))}, {0x15, u"\x15"_s}, {0x41, u"A"_s}, {0x7F, u"\x7F"_s},
        {0x80, u"Č"_s}, {0x87, u"č"_s}, {0x9F, u"ť"_s}, {0xA0, u"á"_s}, {0xAC, u"/"_s}, {0xAF, u"»"_s},
        {0xB0, u"-"_s}, {0xB2, u"-"_s}, {0xB3, u"|"_s}, {0xB4, u"|"_s}, {0xB5, u"+"_s}, {0xB9, u"+"_s},
        {0xBA, u"|"_s}, {0xBB, u"+"_s}, {0xC0, u"+"_s}, {0xC1, u"-"_s}, {0xC3, u"+"_s}, {0xC4, u"—"_s},
        {0xC5, u"+"_s}, {0xC6, u"|"_s}, {0xC9, u"+"_s}, {0xCA, u"-"_s}, {0xCC, u"|"_s}, {0xCD, u"-"_s},
        {0xCE, u"+"_s}, {0xCF, u"-"_s}, {0xD2, u"-"_s}, {0xD3, u"+"_s}, {0xDA, u"+"_s}, {0xDB, u"-"_s},
        {0xDC, u"-"_s}, {0xDD, u"|"_s}, {0xDF, u"-"_s}, {0xE0, u"|"_s}, {0xE1, u"ß"_s}, {0xE2, u"|"_s},
        {0xE3, u"¶"_s}, {0xE5, u"|"_s}, {0xE6, u"µ"_s}, {0xE7, u"|"_s}, {0xF0, u"|"_s}, {0xF1, u"±"_s},
        {0xF2, u"|"_s}, {0xF5, u"|"_s}, {0xF6, u":"_s}, {0xF7, u"÷"_s}, {0xF8, u"°"_s}, {0xF9, u"•"_s},
        {0xFA, u"·"_s}, {0xFB, u"|"_s}, {0xFE, u"|"_s}, {0xFF, u"˙"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeKamenicky(QByteArray(1, char(c.byte))), c.text) << "byte " << int(c.byte);
}

// The program stores what it read from DOS files as Windows-1250, so nothing may get lost there.
TEST_F(CodePagesTest, KamenickyTextSurvivesConversionToCp1250)
{
    const QString text = DecodeKamenicky(allBytes());
    ASSERT_EQ(text.size(), 256);
    // Text is compared, not bytes, because Kamenický decoding merges values: 0xB3 and 0xB4 both
    // give "|". A character missing from Windows-1250 would return as "?" and fail here.
    EXPECT_EQ(DecodeCp1250(EncodeCp1250(text)), text);
    EXPECT_EQ(DecodeKamenicky("\x80\x65sk\xA0 \x9B\xA0rka \xAE\x9E\xAF"), u"Česká Šárka «Ř»"_s);
}
