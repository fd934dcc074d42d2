/*
 * Feeds small library dumps through ReadTextDump and checks the chapters, flags, paragraphs and
 * texts that come out, then merges some of them with MergeTextDump into two data sets. The fixture
 * prepares those sets empty before each test, and its read helper turns a UTF-8 literal into a
 * dump file on disk. A merge also writes one text file per added paragraph, found through the
 * row's CisloOdstavce, so the merge tests look at both the rows and the disk.
 */
#include "core/TextLibraryDump.h"

#include "core/PageTables.h"
#include "core/PageTextFiles.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"

#include "support/TessoraTest.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

class TextLibraryDumpTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        for (auto [data, table] : { std::pair { &chapters, PageTables::Table::Texty1 },
                 std::pair { &paragraphs, PageTables::Table::Texty2 } }) {
            data->setFieldDefs(PageTables::Fields(table));
            data->CreateDataSet();
            // Rows are visited in Sort order, which the list of names read back after a merge
            // depends on.
            data->setIndexFieldNames(u"Sort"_s);
        }
    }

    // The dump written in Windows-1250, as the export writes it.
    std::optional<TextDump> read(const QByteArray &utf8)
    {
        // Each call uses the same path, so a test that reads several dumps must finish with one
        // before it reads the next.
        const QString file = dataPath(u"import/Texty.xwx"_s);
        writeFile(file, EncodeCp1250(QString::fromUtf8(utf8)));
        return ReadTextDump(file);
    }

    ClientDataSet chapters;
    ClientDataSet paragraphs;
};

} // namespace

TEST_F(TextLibraryDumpTest, DamagedDumpsReadWhatTheyHoldWithDefaults)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList chapterNames;
        // One entry per chapter, in the order of chapterNames, so both lists have the same length.
        QList<int> paragraphCounts;
    };
    // Counts only set an upper limit; the sections present decide how much is read. With
    // Pocet=99999999 and sections O1 and O3, three paragraphs result: O1, a default one for the
    // gap at O2, and O3. A gap gives one default entry however wide it is, so K2000000000 alone
    // yields two chapters instead of two billion.
    const std::vector<Case> cases = {
        { "no sections", "", {}, {} },
        { "negative count", "[Kapitoly]\r\nPocet=-5\r\n[K1]\r\nNazevKapitoly=A\r\n", {}, {} },
        { "huge count reads only the sections there are",
            "[Kapitoly]\r\nPocet=2000000000\r\n[K1]\r\nNazevKapitoly=A\r\n[K1-Odstavce]\r\nPocet=99999999\r\n"
            "[K1-O1]\r\nNazevOdstavce=x\r\n[K1-O3]\r\n",
            { u"A"_s }, { 3 } },
        { "a missing chapter section is a chapter without a name", "[Kapitoly]\r\nPocet=2\r\n[K2]\r\n",
            { u"(bez názvu)"_s, u"(bez názvu)"_s }, { 0, 0 } },
        { "a count that is no number", "[Kapitoly]\r\nPocet=abc\r\n[K1]\r\n", {}, {} },
        { "far section numbers read one chapter and one paragraph for all the gap",
            "[Kapitoly]\r\nPocet=2000000000\r\n[K2000000000]\r\nNazevKapitoly=B\r\n"
            "[K2000000000-Odstavce]\r\nPocet=2000000000\r\n[K2000000000-O1999999999]\r\n",
            { u"(bez názvu)"_s, u"B"_s }, { 0, 2 } },
        { "paragraphs without their chapter section",
            "[Kapitoly]\r\nPocet=1\r\n[K1-Odstavce]\r\nPocet=1\r\n[K1-O1]\r\n", { u"(bez názvu)"_s }, { 1 } },
        { "numbers written otherwise are no sections of the dump",
            "[Kapitoly]\r\nPocet=3\r\n[K01]\r\n[K+2]\r\n[K3x]\r\n[K-O1]\r\n", {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TextDump> dump = read(c.bytes);
        // Even an empty file must give a dump; an empty optional would mean that reading failed.
        // The assertion ends the whole test, because the loop below dereferences the value.
        ASSERT_TRUE(dump);
        QStringList names;
        QList<int> counts;
        for (const TextDumpChapter &chapter : dump->chapters) {
            names << chapter.name;
            counts << int(chapter.paragraphs.size());
        }
        EXPECT_EQ(names, c.chapterNames);
        EXPECT_EQ(counts, c.paragraphCounts);
    }
}

TEST_F(TextLibraryDumpTest, TextsAreReadWholeWithTheirLineBreaksAndStyleBytes)
{
    const QByteArray longText(200000, 'a');
    // The literal is cut before "b" because a hex escape takes every hex digit that follows, so
    // "\x04b" would be one character. The pair 04 05 stands for a line break, while the later 04
    // and 05 are apart and stay as they are.
    const std::optional<TextDump> dump
        = read("[Kapitoly]\r\nPocet=1\r\n[K1]\r\nt1=11\r\nt3=500\r\n[K1-Odstavce]\r\nPocet=2\r\n[K1-O1]\r\nText=> "
               "a\x04\x05\x04"
               "b\x05\r\n[K1-O2]\r\nText=>"
            + longText + "\r\n");
    ASSERT_TRUE(dump);
    ASSERT_EQ(dump->chapters.size(), 1u);
    // Flags outside the program's values belong to their category.
    EXPECT_EQ(dump->chapters[0].flags, (CategoryFlags { 11, 2, 3, 4, 5, 6, 7, 8 }));
    const auto &texts = dump->chapters[0].paragraphs;
    ASSERT_EQ(texts.size(), 2u);
    // A lone style byte stays in the text as the style mark it is.
    EXPECT_EQ(texts[0].text,
        u" a\r\n\x04"
        u"b\x05\r\n"_s);
    // The two extra characters are the CR LF that ends each text.
    EXPECT_EQ(texts[1].text.size(), longText.size() + 2);
}

TEST_F(TextLibraryDumpTest, AMergedDumpAddsNothingTheSecondTimeWhateverTheFilter)
{
    const std::optional<TextDump> dump
        = read("[Kapitoly]\r\nPocet=1\r\n[K1]\r\nNazevKapitoly=POPIS\r\n[K1-Odstavce]\r\nPocet=2\r\n"
               "[K1-O1]\r\nNazevOdstavce=Jen hromosvody\r\nt1=11\r\nText=>h\r\n"
               "[K1-O2]\r\nNazevOdstavce=Název delší než třicet znaků celkem\r\nText=>e\r\n");
    ASSERT_TRUE(dump);
    int added = 0;
    ASSERT_TRUE(MergeTextDump(*dump, chapters, paragraphs, nullptr, &added));
    // Only paragraphs are counted; the chapter POPIS is added too but does not show here.
    EXPECT_EQ(added, 2);
    QStringList names;
    for (int i = 0; i < paragraphs.visibleCount(); ++i)
        names << paragraphs.visibleRow(i).text(u"NazevOdstavce"_s);
    // Stored names get a leading star and are cut to 30 characters with the star included, which
    // leaves the second one ending in a space. The repeated merge must compare names in this
    // stored form, or it would add both paragraphs again.
    EXPECT_EQ(names, (QStringList { u"*Jen hromosvody"_s, u"*Název delší než třicet znaků "_s }));
    ASSERT_TRUE(paragraphs.Locate(u"NazevOdstavce"_s, u"*Jen hromosvody"_s));
    EXPECT_EQ(
        ReadPageText(ParagraphTextFile(paragraphs.FieldByName(u"CisloOdstavce"_s).asInteger())).text(), u"h\r\n"_s);

    // With the library showing electrical texts only, the lightning paragraph is still found.
    const int t1 = paragraphs.fieldIndex(u"t1"_s);
    // The first paragraph has t1=11 and is hidden; the second has no t1 in the dump, gets the
    // default 1 and stays visible.
    paragraphs.setFilter([t1](const RowView &row) { return row.integer(t1) == 1; });
    paragraphs.setFiltered(true);
    chapters.setFilter([](const RowView &) { return false; });
    chapters.setFiltered(true);
    ASSERT_TRUE(MergeTextDump(*dump, chapters, paragraphs, nullptr, &added));
    // The variable still held 2 from the first merge, so 0 also shows that the merge sets it
    // afresh.
    EXPECT_EQ(added, 0);
    EXPECT_EQ(CountAllRows(chapters), 1);
    EXPECT_EQ(CountAllRows(paragraphs), 2);
    // The merge has to see hidden rows, yet the caller's filter must be on again afterwards, with
    // one of the two paragraphs showing.
    EXPECT_TRUE(paragraphs.filtered());
    EXPECT_EQ(paragraphs.RecordCount(), 1);
}

TEST_F(TextLibraryDumpTest, AParagraphWhoseTextCannotBeWrittenIsTakenBack)
{
    const std::optional<TextDump> dump = read(
        "[Kapitoly]\r\nPocet=1\r\n[K1]\r\nNazevKapitoly=A\r\n[K1-Odstavce]\r\nPocet=1\r\n[K1-O1]\r\nText=>x\r\n");
    ASSERT_TRUE(dump);
    // A folder where the first paragraph's text file goes.
    const QString blocked = ParagraphTextFile(paragraphs.nextAutoIncrement());
    writeFile(blocked + u"/keep"_s, "x");
    QString error;
    EXPECT_FALSE(MergeTextDump(*dump, chapters, paragraphs, &error));
    EXPECT_FALSE(error.isEmpty());
    // The row goes away with its failed text, so no paragraph is left without a file, but the
    // chapter added before it stays.
    EXPECT_EQ(CountAllRows(paragraphs), 0);
    EXPECT_EQ(CountAllRows(chapters), 1);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}
