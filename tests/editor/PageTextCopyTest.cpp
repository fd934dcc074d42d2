/*
 * Tests how text lines with table placeholders are carried from one page file to another.
 * PlanPageTextCopy works out the new lines and a list of source and target table files, and
 * CopyPageTables then copies those files. The plan depends on the target's lines and on the table
 * files already on disk, so each test sets these up before planning.
 */
#include "editor/PageTextCopy.h"

#include "core/PageTextFiles.h"

#include "support/TessoraTest.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

class PageTextCopyTest : public TessoraTest
{
protected:
    QString sourceFile() const { return dataPath(u"Elektro/2-Popis/2-000002.txd"_s); }
    QString targetFile() const { return dataPath(u"Elektro/2-Popis/2-000001.txd"_s); }
    static QString table(int number) { return TablePlaceholderLine(number, 1, 1); }
};

} // namespace

TEST_F(PageTextCopyTest, TablesTakeTheFreeNumbersOfThePage)
{
    // A file alone reserves its number, even with no placeholder for it. In the second case the
    // placeholder takes 1 and this file takes 2, so source tables 1 and 7 become 3 and 4.
    writeFile(PageTableFile(targetFile(), 2), "[a]");
    struct Case
    {
        const char *name;
        QStringList source, target;
        QStringList expected;
        QList<std::pair<int, int>> tables; // number in the other job, number in the page
    };
    const std::vector<Case> cases = {
        { "plain text", { u"a"_s, u"b"_s }, {}, { u"a"_s, u"b"_s }, {} },
        { "placeholders and files of the page are skipped", { u"x"_s, table(1), table(7) }, { table(1) },
            { u"x"_s, table(3), table(4) }, { { 1, 3 }, { 7, 4 } } },
        { "one table twice keeps one number", { table(5), table(5) }, {}, { table(1), table(1) }, { { 5, 1 } } },
    };
    for (const Case &c : cases) {
        const auto copy = PlanPageTextCopy(c.source, sourceFile(), c.target, targetFile());
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(copy->lines, c.expected) << c.name;
        QList<std::pair<QString, QString>> tables;
        for (const auto &[from, to] : c.tables)
            tables.append({ PageTableFile(sourceFile(), from), PageTableFile(targetFile(), to) });
        EXPECT_EQ(copy->tables, tables) << c.name;
    }
}

TEST_F(PageTextCopyTest, APageWithoutFreeNumbersTakesNoTables)
{
    // Placeholders 1 to 98 leave only 99 free: one table fits, two do not. Text without tables
    // needs no number, so it is still accepted once 99 is taken too.
    QStringList target;
    for (int n = 1; n <= 98; ++n)
        target << table(n);
    EXPECT_TRUE(PlanPageTextCopy({ table(1) }, sourceFile(), target, targetFile()));
    EXPECT_FALSE(PlanPageTextCopy({ table(1), table(2) }, sourceFile(), target, targetFile()));
    EXPECT_TRUE(PlanPageTextCopy({ u"bez tabulek"_s }, sourceFile(), target + QStringList { table(99) }, targetFile()));
}

TEST_F(PageTextCopyTest, AFailedCopyTakesBackTheTablesCopiedBeforeIt)
{
    writeFile(PageTableFile(sourceFile(), 1), "[one]");
    writeFile(PageTableFile(sourceFile(), 2), "[two]");
    // Numbers follow the order of appearance, so source tables 1, 3, 2 become 1, 2, 3. Number 2
    // stays without a file, and "[two]" lands in 3.
    const auto copy = PlanPageTextCopy({ table(1), table(3), table(2) }, sourceFile(), {}, targetFile());
    ASSERT_TRUE(copy);
    // The missing table 3 of the other job is skipped.
    ASSERT_TRUE(CopyPageTables(*copy));
    EXPECT_EQ(readFile(PageTableFile(targetFile(), 1)), "[one]");
    EXPECT_FALSE(QFileInfo::exists(PageTableFile(targetFile(), 2)));
    EXPECT_EQ(readFile(PageTableFile(targetFile(), 3)), "[two]");

    // A table that cannot be written: nothing of the copy stays.
    const auto second = PlanPageTextCopy({ table(1), table(2) }, sourceFile(), {}, targetFile());
    ASSERT_TRUE(second);
    // A directory at the second target path makes that write fail after the first table was
    // copied. It is made after planning, when the path is already chosen.
    ASSERT_TRUE(QDir().mkpath(second->tables[1].second));
    QString error;
    EXPECT_FALSE(CopyPageTables(*second, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(second->tables[0].second));
}
