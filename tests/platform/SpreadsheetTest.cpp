#include "platform/Spreadsheet.h"

#include "platform/SafeFile.h"

#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The workbook handed to the spreadsheet program, read back from its zip parts.

namespace {

QByteArray part(const QString &workbook, const QString &name)
{
    for (const auto &[entry, bytes] : ReadZipEntries(workbook))
        if (entry == name)
            return bytes;
    return {};
}

class SpreadsheetTest : public TessoraTest
{
};

} // namespace

TEST_F(SpreadsheetTest, WorkbookHoldsTheCellsBoldCellsAndWidths)
{
    Spreadsheet sheet;
    sheet.SetCell(1, 1, u"ODBĚRATEL"_s);
    sheet.SetCell(1, 2, u"DRUH"_s);
    sheet.SetRowBold(1);
    sheet.SetCell(3, 1, u"BŘEZEN"_s);
    sheet.SetBold(3, 1);
    sheet.SetCell(4, 1, u"    - Škola <a&b>"_s);
    sheet.SetNumber(4, 7, 3);
    sheet.SetColumnWidth(1, 30);
    EXPECT_TRUE(sheet.IsBold(1, 2));
    EXPECT_TRUE(sheet.IsBold(3, 1));
    EXPECT_FALSE(sheet.IsBold(4, 1));
    EXPECT_EQ(sheet.Cell(4, 1), u"    - Škola <a&b>"_s);

    const QString file = programDir() + u"/Export/plan.xlsx"_s;
    QString error;
    ASSERT_TRUE(sheet.SaveAs(file, &error)) << error.toStdString();
    const QString strings = QString::fromUtf8(part(file, u"xl/sharedStrings.xml"_s));
    for (const QString &text : { u"ODBĚRATEL"_s, u"BŘEZEN"_s, u"Škola &lt;a&amp;b&gt;"_s })
        EXPECT_TRUE(strings.contains(text)) << text.toStdString() << strings.toStdString();
    const QString cells = QString::fromUtf8(part(file, u"xl/worksheets/sheet1.xml"_s));
    EXPECT_TRUE(cells.contains(u"r=\"G4\""_s)) << cells.toStdString();
    EXPECT_TRUE(cells.contains(u"<v>3</v>"_s));
    EXPECT_TRUE(cells.contains(u"width=\"30"_s));
    EXPECT_TRUE(QString::fromUtf8(part(file, u"xl/styles.xml"_s)).contains(u"<b/>"_s));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(programDir() + u"/Export"_s).entryList(QDir::Files), QStringList { u"plan.xlsx"_s });
}

TEST_F(SpreadsheetTest, AFailedSaveLeavesTheOldFileAndSaysWhy)
{
    const QString file = programDir() + u"/plan.xlsx"_s;
    writeFile(file, "old");
    Spreadsheet sheet;
    sheet.SetCell(1, 1, u"nový"_s);
    WriteFaults::failReplace();
    QString error;
    EXPECT_FALSE(sheet.SaveAs(file, &error));
    WriteFaults::clear();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(QDir(programDir()).entryList({ u"plan.xlsx*"_s }, QDir::Files), QStringList { u"plan.xlsx"_s });

    // A folder in the file's place.
    ASSERT_TRUE(QDir().mkpath(programDir() + u"/slozka.xlsx"_s));
    EXPECT_FALSE(sheet.SaveAs(programDir() + u"/slozka.xlsx"_s, &error));
    EXPECT_TRUE(error.contains(u"slozka.xlsx"_s)) << error.toStdString();
}
