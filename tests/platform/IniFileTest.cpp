/*
 * Pins down how IniFile reads, changes and stores ini files by laying exact bytes on the disk,
 * running an object over them and comparing both what it returns and what the file then holds.
 * Most tests work on one path in the fixture's data directory; a second object opened on that path
 * serves as the independent reader of what was really stored. Failures are provoked through
 * WriteFaults, which stay armed until cleared, or by a directory standing where the file should
 * be. The last group covers two objects sharing a file, and batches, which hold changes back until
 * a flush or the end of their scope.
 */
#include "platform/IniFile.h"

#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

class IniFileTest : public TessoraTest
{
protected:
    // One fixed name per data directory. The test of failed writes lists that directory and
    // expects nothing but test.ini, so helpers must not leave other files beside it.
    QString iniPath() const { return dataPath(u"test.ini"_s); }

    void writeIni(const QByteArray &bytes) const { writeFile(iniPath(), bytes); }
    QByteArray iniBytes() const { return readFile(iniPath()); }

    // Every section with its keys and values, as reads see them.
    static QList<QPair<QString, QList<QPair<QString, QString>>>> contents(const IniFile &ini)
    {
        // Built through the public reads alone, so repeated sections and keys are already reduced
        // to their first occurrence. Two results compare with ==, which checks names, spelling,
        // order and values in one go; comments and blank lines do not show up here and need a
        // comparison of the bytes.
        QList<QPair<QString, QList<QPair<QString, QString>>>> all;
        for (const QString &section : ini.ReadSections())
            all.append({section, ini.ReadSectionValues(section)});
        return all;
    }
};

// ---- reading files as they come ------------------------------------------------------------

TEST_F(IniFileTest, ReadsFilesOfAnyShape)
{
    struct Read
    {
        QString section;
        QString key;
        std::optional<QString> value; // nullopt: the key does not exist
    };
    // The reads are samples, while sections is the complete list that ReadSections must return, in
    // file order and in the spelling of each first header.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::vector<Read> reads;
        QStringList sections;
    };
    // The encoder writes no byte order mark by default, so the UTF-16 case puts FF FE in front of
    // its text itself.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The _ba literals carry their length, so a NUL inside them is part of the file instead of its
    // end. Among the rules fixed here: blanks around a value go first and then one matching pair
    // of quotes, so blanks= " a " keeps its inner blanks while "d' stays whole. A repeated section
    // is not merged: with [A] x=1, [B], [a] y=4, the key y does not exist.
    const std::vector<Case> cases = {
        {"CR LF", "[A]\r\nx=1\r\ny=2\r\n"_ba, {{u"A"_s, u"x"_s, u"1"_s}, {u"A"_s, u"y"_s, u"2"_s}}, {u"A"_s}},
        {"LF alone", "[A]\nx=1\ny=2\n"_ba, {{u"A"_s, u"x"_s, u"1"_s}, {u"A"_s, u"y"_s, u"2"_s}}, {u"A"_s}},
        {"lone CR", "[A]\rx=1\ry=2"_ba, {{u"A"_s, u"x"_s, u"1"_s}, {u"A"_s, u"y"_s, u"2"_s}}, {u"A"_s}},
        {"mixed line ends", "[A]\r\nx=1\ny=2\r[B]\n\rz=3"_ba,
         {{u"A"_s, u"y"_s, u"2"_s}, {u"B"_s, u"z"_s, u"3"_s}, {u"A"_s, u"z"_s, std::nullopt}}, {u"A"_s, u"B"_s}},
        {"blanks and tabs trimmed", " \t[ A ] \r\n \tx\t = \t1 2\t \r\n"_ba, {{u"A"_s, u"x"_s, u"1 2"_s}}, {u"A"_s}},
        {"one pair of quotes dropped",
         "[A]\r\nd=\"a b\"\r\ns='c'\r\nmixed=\"d'\r\none=\"\r\nempty=\"\"\r\n"
         "inner=a\"b\"\r\nblanks= \" a \" \r\ntwo=\"\"x\"\"\r\n"_ba,
         {{u"A"_s, u"d"_s, u"a b"_s}, {u"A"_s, u"s"_s, u"c"_s}, {u"A"_s, u"mixed"_s, u"\"d'"_s},
          {u"A"_s, u"one"_s, u"\""_s}, {u"A"_s, u"empty"_s, u""_s}, {u"A"_s, u"inner"_s, u"a\"b\""_s},
          {u"A"_s, u"blanks"_s, u" a "_s}, {u"A"_s, u"two"_s, u"\"x\""_s}},
         {u"A"_s}},
        {"case does not matter, with diacritics too", EncodeCp1250(u"[Revize Č]\r\nKLÍČ=1\r\n"_s),
         {{u"revize č"_s, u"klíč"_s, u"1"_s}, {u"REVIZE Č"_s, u"Klíč"_s, u"1"_s},
          {u"Revize C"_s, u"KLIC"_s, std::nullopt}},
         {u"Revize Č"_s}},
        {"first of duplicate keys and sections", "[A]\r\nx=1\r\nX=2\r\n[B]\r\n[a]\r\nx=3\r\ny=4\r\n"_ba,
         {{u"a"_s, u"x"_s, u"1"_s}, {u"A"_s, u"y"_s, std::nullopt}}, {u"A"_s, u"B"_s}},
        {"[ without ]", "[Abc\r\nx=1\r\n"_ba, {{u"Abc"_s, u"x"_s, u"1"_s}}, {u"Abc"_s}},
        {"text after ]", "[A] ; pozn\xE1mka ]\r\nx=1"_ba, {{u"A"_s, u"x"_s, u"1"_s}}, {u"A"_s}},
        {"[ inside a header", "[[x]]\r\na=b\r\n"_ba, {{u"[x"_s, u"a"_s, u"b"_s}}, {u"[x"_s}},
        {"empty section name", "[ ]\r\nx=1\r\n"_ba, {{u""_s, u"x"_s, u"1"_s}}, {u""_s}},
        {"= first in a line is no key", "[A]\r\n=v\r\n \t= w\r\nx=1"_ba,
         {{u"A"_s, u""_s, std::nullopt}, {u"A"_s, u"x"_s, u"1"_s}}, {u"A"_s}},
        {"lines before the first section are no keys", "x=1\r\n; koment\xE1\xF8\r\n[A]\r\ny=2"_ba,
         {{u""_s, u"x"_s, std::nullopt}, {u"A"_s, u"x"_s, std::nullopt}, {u"A"_s, u"y"_s, u"2"_s}}, {u"A"_s}},
        {"lines without = are no keys", "[A]\r\nbez rovn\xEDtka\r\nx=1"_ba,
         {{u"A"_s, u"bez rovnítka"_s, std::nullopt}, {u"A"_s, u"x"_s, u"1"_s}}, {u"A"_s}},
        {"the first = splits", "[A]\r\nx=a=b\r\ny==\r\n"_ba, {{u"A"_s, u"x"_s, u"a=b"_s}, {u"A"_s, u"y"_s, u"="_s}},
         {u"A"_s}},
        {"a header in the middle of a line", "[A]\r\n [B] x=1\r\n"_ba, {{u"B"_s, u"x"_s, std::nullopt}},
         {u"A"_s, u"B"_s}},
        {"empty and blank values", "[A]\r\nempty=\r\nblank=  \t \r\n"_ba,
         {{u"A"_s, u"empty"_s, u""_s}, {u"A"_s, u"blank"_s, u""_s}}, {u"A"_s}},
        {"NUL bytes are characters", "[A]\r\nx=a\0b\r\n\0\r\ny=2\r\n"_ba,
         {{u"A"_s, u"x"_s, u"a\0b"_s}, {u"A"_s, u"y"_s, u"2"_s}}, {u"A"_s}},
        {"control marks kept", "[A]\r\nx=\x01tu\xE8n\xEC\x02\x15\x03\r\ny=\x0C\x0B\r\n"_ba,
         {{u"A"_s, u"x"_s, u"\x01tučně\x02\x15\x03"_s}, {u"A"_s, u"y"_s, u"\x0C\x0B"_s}}, {u"A"_s}},
        {"Windows-1250", "[M\xEC\xF8\x65n\xED]\r\nM\xEDsto=Plze\xF2\r\n"_ba,
         {{u"měření"_s, u"MÍSTO"_s, u"Plzeň"_s}}, {u"Měření"_s}},
        {"UTF-8 after its mark", "\xEF\xBB\xBF"_ba + u"[Čeština]\r\nklíč=žluťoučký\r\n"_s.toUtf8(),
         {{u"čeština"_s, u"Klíč"_s, u"žluťoučký"_s}}, {u"Čeština"_s}},
        {"UTF-16LE after its mark", "\xFF\xFE"_ba + QByteArray(utf16.encode(u"[Čeština]\r\nklíč=žluťoučký\r\n"_s)),
         {{u"čeština"_s, u"Klíč"_s, u"žluťoučký"_s}}, {u"Čeština"_s}},
        {"byte order mark alone", "\xEF\xBB\xBF"_ba, {{u"A"_s, u"x"_s, std::nullopt}}, {}},
        {"empty file", ""_ba, {{u"A"_s, u"x"_s, std::nullopt}}, {}},
        {"blank lines only", "\r\n\r\n \t\r\n"_ba, {{u""_s, u""_s, std::nullopt}}, {}},
        {"garbage before a section", "\xFF\xFF\0\x01[\r\n=\r\n]]\r\n[Z]\r\na=b"_ba, {{u"Z"_s, u"a"_s, u"b"_s}},
         {u"Z"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(c.bytes);
        const IniFile ini(iniPath());
        for (const Read &read : c.reads) {
            SCOPED_TRACE(read.section.toStdString() + " / " + read.key.toStdString());
            // Existence is asked separately because an empty value and a missing key must differ:
            // the former reads as empty text, the latter gives the fallback.
            EXPECT_EQ(ini.ValueExists(read.section, read.key), read.value.has_value());
            EXPECT_EQ(ini.ReadString(read.section, read.key, u"(není)"_s), read.value.value_or(u"(není)"_s));
        }
        EXPECT_EQ(ini.ReadSections(), c.sections);
    }
}

TEST_F(IniFileTest, RandomBytesReadAndSurviveAWriteOfAnotherKey)
{
    // Structure characters are frequent, so that sections, keys and broken lines do occur.
    const QByteArray structure = "[]=\r\n \t\"'\0\x01\xE8\xFF"_ba;
    // The fixed seed makes every run produce the same bytes, so the round number in a failure
    // message is enough to reproduce it.
    QRandomGenerator random(20240305);
    for (int round = 0; round < 20; ++round) {
        // Between 1000 and 50999 bytes. The array may start uninitialized because the loop below
        // sets every byte before it is used.
        QByteArray bytes(1000 + random.bounded(50000), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = random.bounded(3) == 0 ? structure.at(random.bounded(structure.size())) : char(random.bounded(256));
        // An opening bracket makes the file start with a section, and keeps the first bytes from
        // forming a byte order mark that would switch the decoding.
        bytes[0] = '[';
        writeIni(bytes);

        IniFile ini(iniPath());
        // Taken before the write, then extended by hand with the one expected change. Whatever the
        // random lines were read as, they must read the same after the file has been stored again,
        // with the new section last.
        auto expected = contents(ini);
        ASSERT_TRUE(ini.WriteString(u"Nová sekce"_s, u"klíč"_s, u"hodnota"_s));
        expected.append({u"Nová sekce"_s, {{u"klíč"_s, u"hodnota"_s}}});

        const IniFile again(iniPath());
        EXPECT_EQ(contents(again), expected) << "round " << round;
    }
}

TEST_F(IniFileTest, HugeValuesAndThousandsOfSections)
{
    // In Windows-1250 this letter takes a single byte, so the value is one line of three million
    // bytes. It stands first, so every later section lies behind it.
    const QString huge(3'000'000, u'ž');
    QByteArray bytes = EncodeCp1250(u"[Velká]\r\nhodnota="_s + huge + u"\r\n"_s);
    for (int i = 0; i < 5000; ++i)
        bytes += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    writeIni(bytes);

    IniFile ini(iniPath());
    // The 5000 numbered sections and the one with the huge value.
    EXPECT_EQ(ini.ReadSections().size(), 5001);
    EXPECT_EQ(ini.ReadInteger(u"s4999"_s, u"K"_s, -1), 4999);
    // Changes a section in the middle of the file, so that text on both sides of the new line has
    // to be carried over. The fresh object below then checks the huge line in front of it in full.
    ASSERT_TRUE(ini.WriteString(u"S2500"_s, u"nový"_s, u"ano"_s));

    const IniFile again(iniPath());
    EXPECT_EQ(again.ReadString(u"Velká"_s, u"hodnota"_s, {}), huge);
    EXPECT_EQ(again.ReadSection(u"S2500"_s), QStringList({u"k"_s, u"nový"_s}));
}

TEST_F(IniFileTest, LongSectionsReadAndGrowAsShortOnes)
{
    // Small sections are looked through, long ones indexed: a section padded with comment lines
    // reads exactly as the same section without them.
    const QByteArray keys = "x=1\r\nX=2\r\nKl\xED\xE8=3\r\n=4\r\n y = 5\r\n";
    // Forty comment lines add length to a section without adding a key, so the padded and the
    // plain file must give equal results although their sections differ in line count.
    QByteArray padding;
    for (int i = 0; i < 40; ++i)
        padding += "; " + QByteArray::number(i) + "\r\n";
    // Asks for five keys in A and then the same five in b, which yields ten texts in a fixed
    // order, with a dash for a key that does not exist. The names are asked in other letters than
    // the file has.
    const auto read = [this](const QByteArray &bytes) {
        writeIni(bytes);
        const IniFile ini(iniPath());
        QStringList seen;
        for (const QString &section : { u"A"_s, u"b"_s })
            for (const QString &key : { u"x"_s, u"KLÍČ"_s, u"Y"_s, u""_s, u"z"_s })
                seen << ini.ReadString(section, key, u"-"_s);
        return std::make_pair(seen, contents(ini));
    };
    const auto [shortRead, shortContents] = read("[A]\r\n" + keys + "[B]\r\nz=6\r\n[a]\r\nz=7\r\n");
    const auto [longRead, longContents]
        = read("[A]\r\n" + padding + keys + "[B]\r\n" + padding + "z=6\r\n[a]\r\nz=7\r\n");
    // From A come 1, 3 and 5; the empty name gives a dash because =4 is no key, and z gives one
    // because z=7 stands only in the repeated [a]. From B only z is found, as 6.
    EXPECT_EQ(
        shortRead, QStringList({ u"1"_s, u"3"_s, u"5"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"6"_s }));
    EXPECT_EQ(longRead, shortRead);
    EXPECT_EQ(longContents, shortContents);

    // A section written key by key past the size of the small ones reads as the file does.
    writeIni("[A]\r\nprvni=0\r\n");
    // The same object stays in use through the whole loop, so what it knows of the section grows
    // by its own writes and not by a fresh read.
    IniFile ini(iniPath());
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ini.WriteInteger(u"A"_s, u"Klic"_s + QString::number(i), i));
        // Rewrites an earlier key in other letters. Halving hits each number twice: i=2 sets klic1
        // to -2 and i=3 sets it to -3. For i=1 the number is 0, which does not exist yet and so
        // adds a key.
        ASSERT_TRUE(ini.WriteInteger(u"a"_s, u"KLIC"_s + QString::number(i / 2), -i));
        EXPECT_EQ(contents(ini), contents(IniFile(iniPath())));
    }
    // The key prvni, Klic1 to Klic40, and the KLIC0 added in the first round make 42. The rewrites
    // in capitals must not add any.
    EXPECT_EQ(ini.ReadSection(u"A"_s).size(), 42);
    EXPECT_EQ(ini.ReadInteger(u"A"_s, u"klic1"_s, 0), -3);
}

TEST_F(IniFileTest, ASectionOfThousandsOfKeysFindsEachAtItsFirstLine)
{
    // Keys among comment and blank lines, each given again further down in other letters: every
    // key reads the value of its first line, wherever the lines fall in the index.
    QByteArray bytes = "[A]\r\n";
    for (int i = 1; i <= 3000; ++i) {
        bytes += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        if (i % 7 == 0)
            bytes += "; " + QByteArray::number(i) + "\r\n";
        if (i % 11 == 0)
            bytes += "\r\n";
        // At i=5 the line K1=again follows k1=1, which came four rounds earlier. As i/5 is always
        // below i, the repeat stands after the original each time, for k1 to k600.
        if (i % 5 == 0)
            bytes += "K" + QByteArray::number(i / 5) + "=again\r\n";
    }
    bytes += "[B]\r\nk1=b\r\n";
    writeIni(bytes);
    const IniFile ini(iniPath());
    // Collecting the failed keys gives one readable message instead of up to 3000 separate ones.
    QStringList wrong;
    for (int i = 1; i <= 3000; ++i) {
        // Odd numbers are asked with a capital K and even ones with a small k, so both spellings
        // go through the lookup.
        const QString key = (i % 2 ? u"K"_s : u"k"_s) + QString::number(i);
        if (ini.ReadString(u"a"_s, key, {}) != QString::number(i))
            wrong << key;
    }
    EXPECT_EQ(wrong, QStringList());
    // A number just past the last key must miss, and k1 of B must come from its own section
    // although A has a k1 as well. The count below shows that the 600 repeats are not listed as
    // keys.
    EXPECT_EQ(ini.ReadString(u"A"_s, u"k3001"_s, u"-"_s), u"-"_s);
    EXPECT_EQ(ini.ReadString(u"B"_s, u"k1"_s, {}), u"b"_s);
    EXPECT_EQ(ini.ReadSection(u"A"_s).size(), 3000);
}

TEST_F(IniFileTest, KeysRewrittenManyTimesLeaveTheOtherLinesAsTheyWere)
{
    // Each rewrite leaves the old text of its line behind; once that outweighs the rest the text is
    // gathered anew, which must move no line.
    writeIni(EncodeCp1250(u"[A]\r\nstálý=první\r\n; poznámka\r\n[B]\r\nk=0\r\n\r\n[C]\r\nposlední=ano\r\n"_s));
    IniFile ini(iniPath());
    const auto before = contents(ini);
    {
        IniFile::Batch batch(ini);
        // The value's length swings between rounds, from no letters to 96 of them before the
        // digits, so a new value often does not fit the space of the one before. The key is asked
        // as K while the file keeps its k.
        for (int i = 1; i <= 3000; ++i)
            ASSERT_TRUE(ini.WriteString(u"B"_s, u"K"_s, QString(i % 97, u'ř') + QString::number(i)));
        // Adds a line to the section behind the much rewritten one, which would land in the wrong
        // place if the position of [C] had been lost on the way.
        ASSERT_TRUE(ini.WriteString(u"c"_s, u"nový"_s, u"1"_s));
        ASSERT_TRUE(batch.flush());
    }
    auto expected = before;
    // 3000 % 97 is 90, so the last value is ninety letters followed by 3000. Index 1 is section B
    // and index 0 its only key.
    expected[1].second[0].second = QString(3000 % 97, u'ř') + u"3000"_s;
    expected[2].second.append({u"nový"_s, u"1"_s});
    EXPECT_EQ(contents(ini), expected);
    EXPECT_EQ(contents(IniFile(iniPath())), expected);
    // The comment and the blank line do not appear in contents, so only the stored text can show
    // that they kept their places.
    EXPECT_EQ(DecodeCp1250(iniBytes()),
        u"[A]\r\nstálý=první\r\n; poznámka\r\n[B]\r\nk=%1\r\n\r\n[C]\r\nposlední=ano\r\nnový=1\r\n"_s.arg(
            expected[1].second[0].second));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedByAWrite)
{
    // Two folders on the way to the file are missing as well; the write below has to create them.
    const QString path = dataPath(u"nová složka/a další/nastavení.ini"_s);
    IniFile ini(path);
    EXPECT_EQ(ini.fileName(), path);
    EXPECT_EQ(ini.ReadString(u"A"_s, u"x"_s, u"výchozí"_s), u"výchozí"_s);
    EXPECT_EQ(ini.ReadInteger(u"A"_s, u"x"_s, 7), 7);
    EXPECT_FALSE(ini.SectionExists(u"A"_s));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_TRUE(ini.ReadSection(u"A"_s).isEmpty());
    // Removing what is not there counts as success, yet must not create the folders or the file as
    // a side effect.
    EXPECT_TRUE(ini.EraseSection(u"A"_s));
    EXPECT_TRUE(ini.DeleteKey(u"A"_s, u"x"_s));
    EXPECT_FALSE(QFile::exists(path)) << "nothing to change, nothing to write";

    ASSERT_TRUE(ini.WriteString(u"A"_s, u"x"_s, u"1"_s));
    EXPECT_EQ(readFile(path), "[A]\r\nx=1\r\n"_ba);
}

TEST_F(IniFileTest, EmptyValueExistsAbsentDoesNot)
{
    writeIni("[A]\r\nempty=\r\nquoted=\"\"\r\n"_ba);
    IniFile ini(iniPath());
    EXPECT_TRUE(ini.ValueExists(u"A"_s, u"empty"_s));
    // The fallback differs from empty text on purpose: getting def here would mean that the empty
    // value was taken for a missing key.
    EXPECT_EQ(ini.ReadString(u"A"_s, u"empty"_s, u"def"_s), u""_s);
    EXPECT_TRUE(ini.ValueExists(u"a"_s, u"QUOTED"_s));
    EXPECT_FALSE(ini.ValueExists(u"A"_s, u"missing"_s));
    EXPECT_EQ(ini.ReadString(u"A"_s, u"missing"_s, u"def"_s), u"def"_s);
    EXPECT_FALSE(ini.ValueExists(u"B"_s, u"empty"_s));
    EXPECT_TRUE(ini.SectionExists(u"a"_s));
    EXPECT_FALSE(ini.SectionExists(u"B"_s));

    ASSERT_TRUE(ini.DeleteKey(u"A"_s, u"EMPTY"_s));
    EXPECT_FALSE(ini.ValueExists(u"A"_s, u"empty"_s));
    // The remaining line keeps its quotes although reads drop them, so a change to one key must
    // not rewrite its neighbours from their read values.
    EXPECT_EQ(iniBytes(), "[A]\r\nquoted=\"\"\r\n"_ba);
}

TEST_F(IniFileTest, OrderOfSectionsAndKeysIsKept)
{
    // B=3 repeats b, and [z] repeats [Z], so neither B nor d may turn up in the lists below. Names
    // come back in the spelling of their first line.
    writeIni("[Z]\r\nb=1\r\na=2\r\nB=3\r\n[A]\r\n[m]\r\nc=4\r\n[z]\r\nd=5\r\n"_ba);
    IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadSections(), QStringList({u"Z"_s, u"A"_s, u"m"_s}));
    EXPECT_EQ(ini.ReadSection(u"z"_s), QStringList({u"b"_s, u"a"_s}));
    EXPECT_EQ(ini.ReadSectionValues(u"Z"_s), (QList<QPair<QString, QString>>{{u"b"_s, u"1"_s}, {u"a"_s, u"2"_s}}));
    EXPECT_TRUE(ini.ReadSection(u"A"_s).isEmpty());

    // The new key goes behind the keys of the first [Z], not into the later [z], where reads would
    // not find it.
    ASSERT_TRUE(ini.WriteString(u"Z"_s, u"c"_s, u"6"_s));
    ASSERT_TRUE(ini.WriteString(u"Nová"_s, u"x"_s, u"1"_s));
    EXPECT_EQ(ini.ReadSection(u"Z"_s), QStringList({u"b"_s, u"a"_s, u"c"_s}));
    EXPECT_EQ(ini.ReadSections(), QStringList({u"Z"_s, u"A"_s, u"m"_s, u"Nová"_s}));
}

// ---- writing --------------------------------------------------------------------------------

TEST_F(IniFileTest, WritesLeaveTheFileInThisShape)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> before; // nullopt: no file
        std::function<bool(IniFile &)> change;
        std::optional<QByteArray> after;
    };
    // Returns the change as a function to be run later by the loop. It captures copies, since the
    // arguments in the table are temporaries that no longer exist by then.
    const auto write = [](const QString &section, const QString &key, const QString &value) {
        return [=](IniFile &ini) { return ini.WriteString(section, key, value); };
    };
    // A new key follows the last key of its section, ahead of trailing comments and blank lines.
    // Only the changed line is written anew, from the file's spelling of the key: a line with Klic
    // = 1 between blanks becomes Klic=5. The case with the same value starts with bare LF line
    // ends because a write would turn them into CR LF, so unchanged bytes prove that nothing was
    // written.
    const std::vector<Case> cases = {
        {"new file", std::nullopt, write(u"A"_s, u"x"_s, u"1"_s), "[A]\r\nx=1\r\n"_ba},
        {"new key after the last key of its section", "[A]\r\nx=1\r\n; pozn\xE1mka\r\n\r\n[B]\r\ny=2\r\n"_ba,
         write(u"A"_s, u"z"_s, u"3"_s), "[A]\r\nx=1\r\nz=3\r\n; pozn\xE1mka\r\n\r\n[B]\r\ny=2\r\n"_ba},
        {"new key into a section without keys", "[A]\r\n\r\n[B]\r\n"_ba, write(u"A"_s, u"x"_s, u"1"_s),
         "[A]\r\nx=1\r\n\r\n[B]\r\n"_ba},
        {"new key into the first of duplicate sections", "[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=2\r\n"_ba,
         write(u"a"_s, u"z"_s, u"3"_s), "[A]\r\nx=1\r\nz=3\r\n[B]\r\n[A]\r\ny=2\r\n"_ba},
        {"existing key keeps its spelling and place", "[Sekce]\r\n  Klic = 1 \r\nDalsi=2\r\n"_ba,
         write(u"SEKCE"_s, u"klic"_s, u"5"_s), "[Sekce]\r\nKlic=5\r\nDalsi=2\r\n"_ba},
        {"first of duplicate keys changes", "[A]\r\nx=1\r\nx=2\r\n[a]\r\nx=3\r\n"_ba, write(u"a"_s, u"X"_s, u"9"_s),
         "[A]\r\nx=9\r\nx=2\r\n[a]\r\nx=3\r\n"_ba},
        {"new section after an empty line", "[A]\r\nx=1\r\n"_ba, write(u"B"_s, u"y"_s, u"2"_s),
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"_ba},
        {"no second empty line before a new section", "[A]\r\nx=1\r\n\r\n"_ba, write(u"B"_s, u"y"_s, u"2"_s),
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"_ba},
        {"file without a final line end", "[A]\r\nx=1"_ba, write(u"A"_s, u"y"_s, u"2"_s), "[A]\r\nx=1\r\ny=2\r\n"_ba},
        {"LF file gets CR LF, other lines kept", "; hlavi\xE8ka\n[A]\nbez rovn\xEDtka\nx=1\n"_ba,
         write(u"A"_s, u"x"_s, u"2"_s), "; hlavi\xE8ka\r\n[A]\r\nbez rovn\xEDtka\r\nx=2\r\n"_ba},
        {"UTF-8 file is stored as Windows-1250", "\xEF\xBB\xBF[A]\r\nx=\xC5\xBE\r\n"_ba, write(u"A"_s, u"y"_s, u"ř"_s),
         "[A]\r\nx=\x9E\r\ny=\xF8\r\n"_ba},
        {"line breaks in a value become blanks", std::nullopt, write(u"A"_s, u"x"_s, u"a\r\nb\nc"_s),
         "[A]\r\nx=a  b c\r\n"_ba},
        {"names are trimmed", std::nullopt, write(u" A "_s, u"\tx "_s, u" 1 "_s), "[A]\r\nx= 1 \r\n"_ba},
        {"empty key writes nothing", std::nullopt, write(u"A"_s, u" "_s, u"1"_s), std::nullopt},
        {"same value does not rewrite the file", "[A]\nx=1\n"_ba, write(u"a"_s, u"X"_s, u"1"_s), "[A]\nx=1\n"_ba},
        {"erase removes every section of the name", "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[a]\r\nz=3\r\n"_ba,
         [](IniFile &ini) { return ini.EraseSection(u"A"_s); }, "; top\r\n[B]\r\ny=2\r\n\r\n"_ba},
        {"delete removes the key with its duplicates", "[A]\r\nx=1\r\ny=2\r\n X =3\r\n[B]\r\nx=4\r\n"_ba,
         [](IniFile &ini) { return ini.DeleteKey(u"a"_s, u"x"_s); }, "[A]\r\ny=2\r\n[B]\r\nx=4\r\n"_ba},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the previous case; the cases with no file before them depend on
        // it, and so does the check that an empty key creates none.
        QFile::remove(iniPath());
        if (c.before)
            writeIni(*c.before);
        IniFile ini(iniPath());
        EXPECT_TRUE(c.change(ini));
        EXPECT_TRUE(ini.lastError().isEmpty());
        if (c.after)
            EXPECT_EQ(iniBytes(), *c.after);
        else
            EXPECT_FALSE(QFile::exists(iniPath()));
    }
}

// Writes keep the index of the file up to date as they go; after every write the object reads
// what a reader of the written file reads, names that the file reads otherwise included.
TEST_F(IniFileTest, WritesReadAsTheWrittenFileReads)
{
    struct Write
    {
        QString section, key, value;
    };
    // Several names do not survive the format. By the read rules tested above, a header [B]c] ends
    // at its first bracket and names B, a line [k=4 opens a section instead of giving a key, and
    // a=b=5 is the key a with the value b=5. The writes after such names check that later lines
    // still go to the right place.
    const std::vector<Write> writes = {
        { u"A"_s, u"x"_s, u"1"_s },
        { u"A"_s, u"y"_s, u"2"_s },
        { u"B]c"_s, u"k"_s, u"3"_s },
        { u"B]c"_s, u"[k"_s, u"4"_s },
        { u"D"_s, u"a=b"_s, u"5"_s },
        { u"D"_s, u"z"_s, u"6"_s },
        { u"A"_s, u"w"_s, u"7"_s },
        { u"d"_s, u"Z"_s, u"8"_s },
        { u"E"_s, u"q"_s, u"9"_s },
        { u"[F"_s, u"r"_s, u"10"_s },
        { u"E"_s, u"s"_s, u"11"_s },
    };
    // The file starts with a comment and no section, so the first write has to add its section
    // behind a line that belongs to none.
    writeIni("; hlavi\xE8ka\r\n"_ba);
    IniFile ini(iniPath());
    for (const Write &w : writes) {
        SCOPED_TRACE(w.section.toStdString() + " " + w.key.toStdString());
        ASSERT_TRUE(ini.WriteString(w.section, w.key, w.value));
        // A new object in each round knows only the file. Comparing after every write, not just at
        // the end, points to the first one after which the two views part.
        const IniFile fresh(iniPath());
        EXPECT_EQ(contents(ini), contents(fresh));
    }
    EXPECT_EQ(ini.ReadSection(u"E"_s), QStringList({ u"q"_s, u"s"_s }));
    EXPECT_EQ(ini.ReadString(u"d"_s, u"z"_s, {}), u"8"_s);

    // The same writes in one batch.
    QFile::remove(iniPath());
    IniFile batched(iniPath());
    {
        IniFile::Batch batch(batched);
        // The single results are not checked here; the flush reports for the whole batch.
        for (const Write &w : writes)
            batched.WriteString(w.section, w.key, w.value);
        ASSERT_TRUE(batch.flush());
    }
    EXPECT_EQ(contents(batched), contents(IniFile(iniPath())));
}

TEST_F(IniFileTest, CzechTextIsWindows1250OnTheDisk)
{
    IniFile ini(iniPath());
    ASSERT_TRUE(ini.WriteString(u"Měření"_s, u"Technik"_s, u"Příliš žluťoučký kůň"_s));
    // The letter e is given as \x65 because a hexadecimal escape takes in every hex digit after
    // it, and \xF8 followed by a plain e would be read as one number too large for a byte.
    EXPECT_EQ(iniBytes(), "[M\xEC\xF8\x65n\xED]\r\nTechnik=P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n"_ba);

    const IniFile again(iniPath());
    // Finding the section in capitals needs case folding of letters with diacritics, not just of
    // ASCII.
    EXPECT_EQ(again.ReadString(u"MĚŘENÍ"_s, u"technik"_s, {}), u"Příliš žluťoučký kůň"_s);
}

TEST_F(IniFileTest, ValuesReadBackAsWritten)
{
    struct Case
    {
        QString written;
        QString read;
    };
    // Reading back is not always the inverse of writing. Outer blanks and one pair of quotes are
    // stored but dropped on reading, and characters that Windows-1250 lacks become question marks.
    // The emoji takes two UTF-16 units in a QString and still gives a single mark.
    const std::vector<Case> cases = {
        {u"Plzeň, Komenského 5"_s, u"Plzeň, Komenského 5"_s},
        {u"\x01tučně\x02 \x03\x04\x05\x15"_s, u"\x01tučně\x02 \x03\x04\x05\x15"_s},
        {u"a=b;c[d]"_s, u"a=b;c[d]"_s},
        {u"  blanks around  "_s, u"blanks around"_s},
        {u"\"quoted\""_s, u"quoted"_s},
        {u"'single'"_s, u"single"_s},
        {u"Жук 😀"_s, u"??? ?"_s},
        {u""_s, u""_s},
    };
    IniFile ini(iniPath());
    for (const Case &c : cases) {
        // The same key is overwritten in each round, so every value also has to replace the one
        // before it completely, whatever their lengths.
        ASSERT_TRUE(ini.WriteString(u"A"_s, u"x"_s, c.written));
        const IniFile again(iniPath());
        EXPECT_EQ(again.ReadString(u"A"_s, u"x"_s, u"(není)"_s), c.read) << c.written.toStdString();
    }
}

TEST_F(IniFileTest, NumbersBooleansAndFloats)
{
    struct Case
    {
        QString stored;
        std::optional<int> integer; // nullopt: the default comes back
        std::optional<double> number;
    };
    // Hexadecimal is taken as 32 bits: $FFFFFFFF gives -1, while $100000000 needs one bit more and
    // falls back to the default. Hexadecimal text is no float. Floats accept a comma or a point,
    // but a text with both, or with a second comma, is refused as a whole and not read up to the
    // odd character.
    const std::vector<Case> cases = {
        {u"12"_s, 12, 12.0},
        {u" -5 "_s, -5, -5.0},
        {u"+7"_s, 7, 7.0},
        {u"0"_s, 0, 0.0},
        {u"0x1F"_s, 31, std::nullopt},
        {u"0X1f"_s, 31, std::nullopt},
        {u"$1F"_s, 31, std::nullopt},
        {u"-$10"_s, -16, std::nullopt},
        {u"$FFFFFFFF"_s, -1, std::nullopt},
        {u"$100000000"_s, std::nullopt, std::nullopt},
        {u"2147483647"_s, std::numeric_limits<int>::max(), 2147483647.0},
        {u"-2147483648"_s, std::numeric_limits<int>::min(), -2147483648.0},
        {u"2147483648"_s, std::nullopt, 2147483648.0},
        {u"\"42\""_s, 42, 42.0},
        {u"2,5"_s, std::nullopt, 2.5},
        {u"2.5"_s, std::nullopt, 2.5},
        {u"-0,001"_s, std::nullopt, -0.001},
        {u"1E20"_s, std::nullopt, 1e20},
        {u"1,2,3"_s, std::nullopt, std::nullopt},
        {u"1.234,5"_s, std::nullopt, std::nullopt},
        {u"12abc"_s, std::nullopt, std::nullopt},
        {u"1 2"_s, std::nullopt, std::nullopt},
        {u"0x"_s, std::nullopt, std::nullopt},
        {u"ano"_s, std::nullopt, std::nullopt},
        {u""_s, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        writeIni("[N]\r\nv="_ba + EncodeCp1250(c.stored) + "\r\n"_ba);
        const IniFile ini(iniPath());
        EXPECT_EQ(ini.ReadInteger(u"N"_s, u"v"_s, 777), c.integer.value_or(777));
        // Run with both defaults, since a fixed answer would pass for one of them. A text that
        // reads as an integer decides by being nonzero, so -5 is true; other text, even 2,5,
        // leaves the default.
        for (const bool def : {false, true})
            EXPECT_EQ(ini.ReadBool(u"N"_s, u"v"_s, def), c.integer ? *c.integer != 0 : def);
        EXPECT_DOUBLE_EQ(ini.ReadFloat(u"N"_s, u"v"_s, -1.5), c.number.value_or(-1.5));
    }
    const IniFile missing(dataPath(u"žádný.ini"_s));
    EXPECT_EQ(missing.ReadInteger(u"N"_s, u"v"_s, 777), 777);
    EXPECT_TRUE(missing.ReadBool(u"N"_s, u"v"_s, true));
    EXPECT_DOUBLE_EQ(missing.ReadFloat(u"N"_s, u"v"_s, -1.5), -1.5);
}

TEST_F(IniFileTest, Dates)
{
    const double march5 = DayNumber(QDate(2024, 3, 5));
    struct Case
    {
        QString stored;
        std::optional<double> day;
    };
    // 1.1.1900 is a valid stored date that reads as EmptyDate, so it must not be mistaken for a
    // failed read, which gives the default of -1. A day the calendar lacks and a date followed by
    // a time are both refused.
    const std::vector<Case> cases = {
        {u"5.3.2024"_s, march5},
        {u"05.03.2024"_s, march5},
        {u"1.1.1900"_s, EmptyDate},
        {u"31.2.2024"_s, std::nullopt},
        {u"5.3.2024 10:00"_s, std::nullopt},
        {u"abc"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        writeIni("[D]\r\nd="_ba + EncodeCp1250(c.stored) + "\r\n"_ba);
        const IniFile ini(iniPath());
        EXPECT_DOUBLE_EQ(ini.ReadDate(u"D"_s, u"d"_s, -1.0), c.day.value_or(-1.0));
    }
}

TEST_F(IniFileTest, TypedWritesStoreTheProgramsText)
{
    // The year stays four digits whatever short date format the run uses.
    FormatSettings::current().shortDateFormat = u"dd.mm.yyyy"_s;
    IniFile ini(iniPath());
    ASSERT_TRUE(ini.WriteInteger(u"T"_s, u"i"_s, -5));
    ASSERT_TRUE(ini.WriteBool(u"T"_s, u"yes"_s, true));
    ASSERT_TRUE(ini.WriteBool(u"T"_s, u"no"_s, false));
    ASSERT_TRUE(ini.WriteFloat(u"T"_s, u"f"_s, 2.5));
    ASSERT_TRUE(ini.WriteFloat(u"T"_s, u"g"_s, -0.001));
    // The added 0.75 stands for 18:00. Only the day is stored, so the value read back below is the
    // whole day number.
    ASSERT_TRUE(ini.WriteDate(u"T"_s, u"d"_s, DayNumber(QDate(2024, 3, 5)) + 0.75));
    ASSERT_TRUE(ini.WriteDate(u"T"_s, u"none"_s, EmptyDate));
    // Compared as bytes because the stored form is itself the requirement: 1 and 0 for booleans, a
    // decimal comma, and a date without leading zeros even though the format set above has them.
    EXPECT_EQ(iniBytes(), "[T]\r\ni=-5\r\nyes=1\r\nno=0\r\nf=2,5\r\ng=-0,001\r\nd=5.3.2024\r\nnone=1.1.1900\r\n"_ba);

    const IniFile again(iniPath());
    EXPECT_EQ(again.ReadInteger(u"T"_s, u"i"_s, 0), -5);
    EXPECT_TRUE(again.ReadBool(u"T"_s, u"yes"_s, false));
    EXPECT_FALSE(again.ReadBool(u"T"_s, u"no"_s, true));
    EXPECT_DOUBLE_EQ(again.ReadFloat(u"T"_s, u"g"_s, 0), -0.001);
    EXPECT_DOUBLE_EQ(again.ReadDate(u"T"_s, u"d"_s, 0), DayNumber(QDate(2024, 3, 5)));
    EXPECT_DOUBLE_EQ(again.ReadDate(u"T"_s, u"none"_s, 0), EmptyDate);
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(IniFileTest, FailedWriteKeepsTheOldFileAndTheOldValues)
{
    struct Fault
    {
        const char *name;
        std::function<void()> arm;
    };
    // One fault stops the writing of the new content, the other the replacing of the old file by
    // it. The caller must see the same outcome in both cases.
    const std::vector<Fault> faults = {
        {"disk full", [] { WriteFaults::failAfterBytes(0); }},
        {"swap refused", [] { WriteFaults::failReplace(); }},
    };
    const QByteArray old = "[A]\r\nx=1\r\n"_ba;
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        writeIni(old);
        IniFile ini(iniPath());
        EXPECT_EQ(ini.ReadString(u"A"_s, u"x"_s, {}), u"1"_s);

        // The fault holds for the three changes that follow: an overwrite, a new section and an
        // erase. Each has to fail by itself and be undone before the next is tried.
        fault.arm();
        EXPECT_FALSE(ini.WriteString(u"A"_s, u"x"_s, u"2"_s));
        EXPECT_TRUE(ini.lastError().contains(QDir::toNativeSeparators(iniPath()))) << ini.lastError().toStdString();
        EXPECT_FALSE(ini.WriteString(u"B"_s, u"y"_s, u"3"_s));
        EXPECT_FALSE(ini.EraseSection(u"A"_s));
        EXPECT_EQ(iniBytes(), old);
        // The object must fall back too. If it kept the refused 2, its reads would differ from the
        // file, and the next successful write would store it.
        EXPECT_EQ(ini.ReadString(u"A"_s, u"x"_s, {}), u"1"_s);
        EXPECT_FALSE(ini.SectionExists(u"B"_s));
        // No temporary file may be left behind by a failed attempt.
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), QStringList({u"test.ini"_s}));

        WriteFaults::clear();
        EXPECT_TRUE(ini.WriteString(u"A"_s, u"z"_s, u"4"_s));
        EXPECT_TRUE(ini.lastError().isEmpty());
        // Only z is new: x is still 1 and there is no [B], so none of the refused changes came
        // along with the later write.
        EXPECT_EQ(iniBytes(), "[A]\r\nx=1\r\nz=4\r\n"_ba);
    }
}

TEST_F(IniFileTest, FailedFirstWriteCreatesNoFile)
{
    IniFile ini(iniPath());
    WriteFaults::failAfterBytes(0);
    EXPECT_FALSE(ini.WriteString(u"A"_s, u"x"_s, u"1"_s));
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_FALSE(ini.ValueExists(u"A"_s, u"x"_s));
}

// A file that is there but cannot be read must not be replaced by one holding a single key.
TEST_F(IniFileTest, UnreadableFileGivesDefaultsAndRefusesWrites)
{
    // A directory at the file's path exists but cannot be read as a file, which gives the failure
    // without depending on access rights.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString(u"A"_s, u"x"_s, u"def"_s), u"def"_s);
    EXPECT_TRUE(ini.lastError().contains(QDir::toNativeSeparators(iniPath()))) << ini.lastError().toStdString();
    EXPECT_FALSE(ini.WriteString(u"A"_s, u"x"_s, u"1"_s));
    EXPECT_TRUE(ini.lastError().contains(QDir::toNativeSeparators(iniPath())));
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
}

// A batch whose writes were refused has nothing to write, and still must not report success.
TEST_F(IniFileTest, ABatchOfRefusedWritesReportsAFailure)
{
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    IniFile ini(iniPath());
    IniFile::Batch batch(ini);
    // The refusal is reported by the write itself, although in a batch nothing would go to the
    // disk before the flush.
    EXPECT_FALSE(ini.WriteString(u"A"_s, u"x"_s, u"1"_s));
    EXPECT_FALSE(ini.WriteInteger(u"A"_s, u"y"_s, 2));
    EXPECT_FALSE(batch.flush());
    EXPECT_TRUE(ini.lastError().contains(QDir::toNativeSeparators(iniPath()))) << ini.lastError().toStdString();

    // The next batch starts afresh: on a readable file it succeeds.
    ASSERT_TRUE(QDir(iniPath()).removeRecursively());
    // Opened while the first batch object is still in scope, which works because its flush has
    // already ended that batch. The directory has just been removed, so the write below creates
    // the file.
    IniFile::Batch next(ini);
    EXPECT_TRUE(ini.WriteString(u"A"_s, u"x"_s, u"1"_s));
    EXPECT_TRUE(next.flush());
    EXPECT_EQ(iniBytes(), "[A]\r\nx=1\r\n"_ba);
}

// ---- several objects, batches ---------------------------------------------------------------

TEST_F(IniFileTest, TwoObjectsOnOneFileKeepEachOthersWrites)
{
    // Both objects exist before the file does, so neither can rely on what it found when it was
    // made.
    IniFile first(iniPath());
    IniFile second(iniPath());
    ASSERT_TRUE(first.WriteString(u"A"_s, u"x"_s, u"1"_s));
    ASSERT_TRUE(second.WriteString(u"A"_s, u"y"_s, u"2"_s));
    // The first object last wrote before y was added. Its write has to build on the present file,
    // or y would be lost.
    ASSERT_TRUE(first.WriteString(u"B"_s, u"z"_s, u"3"_s));
    EXPECT_EQ(first.ReadString(u"A"_s, u"y"_s, {}), u"2"_s);
    EXPECT_EQ(second.ReadString(u"B"_s, u"z"_s, {}), u"3"_s);
    EXPECT_EQ(iniBytes(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"_ba);

    // Same size, written within the same moment: still seen.
    ASSERT_TRUE(second.WriteString(u"A"_s, u"x"_s, u"9"_s));
    EXPECT_EQ(first.ReadString(u"A"_s, u"x"_s, {}), u"9"_s);
    ASSERT_TRUE(second.EraseSection(u"B"_s));
    EXPECT_FALSE(first.SectionExists(u"B"_s));
}

TEST_F(IniFileTest, BatchWritesOnceAtItsEnd)
{
    const QByteArray old = EncodeCp1250(u"[Titul]\r\nstarý=1\r\n"_s);
    writeIni(old);
    IniFile ini(iniPath());
    {
        // The inner block sets the moment of writing: no flush is called, so the batch's
        // destructor has to store the changes at the closing brace.
        IniFile::Batch batch(ini);
        // Any write reaching the disk now would fail.
        WriteFaults::failReplace();
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(ini.WriteInteger(u"Titul"_s, u"k"_s + QString::number(i), i));
        ASSERT_TRUE(ini.DeleteKey(u"Titul"_s, u"starý"_s));
        EXPECT_EQ(iniBytes(), old);
        // Reads through the same object see the pending changes while the file still holds the old
        // bytes.
        EXPECT_EQ(ini.ReadInteger(u"Titul"_s, u"k50"_s, -1), 50);
        // Has to come before the end of the block, where the batch writes; an armed fault would
        // make that write fail unseen.
        WriteFaults::clear();
    }
    const IniFile again(iniPath());
    const QStringList keys = again.ReadSection(u"Titul"_s);
    // A hundred keys in the order of writing. The count also shows that the deleted key is gone.
    ASSERT_EQ(keys.size(), 100);
    EXPECT_EQ(keys.front(), u"k0"_s);
    EXPECT_EQ(keys.back(), u"k99"_s);
    EXPECT_EQ(again.ReadInteger(u"Titul"_s, u"k99"_s, -1), 99);
}

TEST_F(IniFileTest, BatchFlushReportsAFailureAndRollsBack)
{
    const QByteArray old = "[A]\r\nx=1\r\n"_ba;
    writeIni(old);
    IniFile ini(iniPath());
    IniFile::Batch batch(ini);
    ASSERT_TRUE(ini.WriteString(u"A"_s, u"x"_s, u"2"_s));
    ASSERT_TRUE(ini.WriteString(u"B"_s, u"y"_s, u"3"_s));
    WriteFaults::failAfterBytes(0);
    EXPECT_FALSE(batch.flush());
    // A second flush has nothing left to store, yet it repeats the failure instead of reporting an
    // empty success.
    EXPECT_FALSE(batch.flush());
    EXPECT_TRUE(ini.lastError().contains(QDir::toNativeSeparators(iniPath())));
    EXPECT_EQ(iniBytes(), old);
    // Both changes of the batch are taken back together: the old value returns and the new section
    // disappears.
    EXPECT_EQ(ini.ReadString(u"A"_s, u"x"_s, {}), u"1"_s);
    EXPECT_FALSE(ini.SectionExists(u"B"_s));

    // The batch is over: the next write goes to the disk by itself.
    WriteFaults::clear();
    ASSERT_TRUE(ini.WriteString(u"A"_s, u"x"_s, u"5"_s));
    EXPECT_EQ(iniBytes(), "[A]\r\nx=5\r\n"_ba);
}

TEST_F(IniFileTest, WritesOfAnotherObjectDuringABatchAreKept)
{
    IniFile batched(iniPath());
    IniFile other(iniPath());
    {
        IniFile::Batch batch(batched);
        ASSERT_TRUE(batched.WriteString(u"A"_s, u"x"_s, u"1"_s));
        ASSERT_TRUE(other.WriteString(u"A"_s, u"y"_s, u"2"_s));
        // The batched object has to pick up a change made on the disk in the meantime without
        // dropping its own pending x.
        EXPECT_EQ(batched.ReadString(u"A"_s, u"y"_s, {}), u"2"_s);
        EXPECT_EQ(batched.ReadString(u"A"_s, u"x"_s, {}), u"1"_s);
        ASSERT_TRUE(other.WriteString(u"B"_s, u"z"_s, u"3"_s));
        EXPECT_TRUE(batch.flush());
    }
    // Here y stands before x although x was set first: the pending change is applied on top of the
    // file as the other object left it, and so its key goes behind y.
    EXPECT_EQ(iniBytes(), "[A]\r\ny=2\r\nx=1\r\n\r\n[B]\r\nz=3\r\n"_ba);
    EXPECT_EQ(other.ReadString(u"A"_s, u"x"_s, {}), u"1"_s);
}
