/*
 * Builds workbooks in memory through Spreadsheet, saves them as .xlsx files and checks what
 * reached the disk. The part() helper opens the saved zip and hands back one XML part, so the
 * checks see the stored markup as well as what the object remembers. Rows and columns count from 1
 * and sheets from 0. Cell calls work on the current sheet, so the order of AddSheet,
 * SetCurrentSheet and SetCell decides where a text lands. The last test also reads its file back
 * with ReadSpreadsheetFile and compares the texts.
 */
#include "platform/Spreadsheet.h"

#include "platform/DateTime.h"
#include "platform/SafeFile.h"
#include "platform/SpreadsheetReader.h"

#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The workbook handed to the spreadsheet program, read back from its zip parts.

namespace {

// An entry that is not in the workbook comes back as empty bytes, so a check for expected markup
// simply fails and prints an empty text.
QByteArray part(const QString &workbook, const QString &name)
{
    for (const auto &[entry, bytes] : ReadZipEntries(workbook))
        if (entry == name)
            return bytes;
    return {};
}

// Adds nothing to TessoraTest; it gives these tests a suite name of their own on top of the shared
// set-up.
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
    // The leading blanks must survive in Cell(), and the characters <, & and > must be escaped in
    // the XML, where they would otherwise break the markup.
    sheet.SetCell(4, 1, u"    - Škola <a&b>"_s);
    sheet.SetNumber(4, 7, 3);
    sheet.SetColumnWidth(1, 30);
    EXPECT_TRUE(sheet.IsBold(1, 2));
    EXPECT_TRUE(sheet.IsBold(3, 1));
    EXPECT_FALSE(sheet.IsBold(4, 1));
    EXPECT_EQ(sheet.Cell(4, 1), u"    - Škola <a&b>"_s);

    const QString file = programDir() + u"/Export/plan.xlsx"_s;
    QString error;
    // An ASSERT, because every check below reads the saved file and would only repeat the failure
    // without it.
    ASSERT_TRUE(sheet.SaveAs(file, &error)) << error.toStdString();
    const QString strings = QString::fromUtf8(part(file, u"xl/sharedStrings.xml"_s));
    for (const QString &text : { u"ODBĚRATEL"_s, u"BŘEZEN"_s, u"Škola &lt;a&amp;b&gt;"_s })
        EXPECT_TRUE(strings.contains(text)) << text.toStdString() << strings.toStdString();
    const QString cells = QString::fromUtf8(part(file, u"xl/worksheets/sheet1.xml"_s));
    // Row 4, column 7 is G4: the columns run A = 1 to G = 7.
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
    // The fault hits the step that puts the new file in place of the old one. It has to be cleared
    // before the second save below, which must fail because of the folder and not because of this
    // switch.
    WriteFaults::failReplace();
    QString error;
    EXPECT_FALSE(sheet.SaveAs(file, &error));
    WriteFaults::clear();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(file), "old");
    // The trailing * also matches names that begin with plan.xlsx and go on, so a temporary file
    // left under such a name would show up here.
    EXPECT_EQ(QDir(programDir()).entryList({ u"plan.xlsx*"_s }, QDir::Files), QStringList { u"plan.xlsx"_s });

    // A folder in the file's place.
    ASSERT_TRUE(QDir().mkpath(programDir() + u"/slozka.xlsx"_s));
    // The error string still holds the message of the first failure, which was about plan.xlsx.
    // Finding slozka.xlsx in it shows that this call wrote its own message.
    EXPECT_FALSE(sheet.SaveAs(programDir() + u"/slozka.xlsx"_s, &error));
    EXPECT_TRUE(error.contains(u"slozka.xlsx"_s)) << error.toStdString();
}

TEST_F(SpreadsheetTest, SheetsKeepTheirOrderNamesCellsAndFontSizes)
{
    Spreadsheet book;
    EXPECT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.SheetName(0), u"List1"_s);
    book.SetCell(1, 1, u"=SUM(A2:A3)"_s);
    book.SetCell(2, 1, u"12.5"_s);
    book.SetBold(1, 1, 16);
    book.SetColumnWidth(2, 40);
    struct Case
    {
        QString asked;
        QString given;
    };
    // The cases build on each other, as every name must differ from those already in the book. An
    // empty name takes the next number, forbidden characters and outer apostrophes become
    // underscores, and list2 clashes with List2 because case does not count. A name holds at most
    // 31 characters, so the second long one is cut to 27 to leave room for the four of " (2)".
    const std::vector<Case> names = {
        { {}, u"List2"_s },
        { u"RH1: [hlavní]/*?"_s, u"RH1_ _hlavní____"_s },
        { u"'RH1'"_s, u"_RH1_"_s },
        { u"list2"_s, u"list2 (2)"_s },
        { QString(40, u'R'), QString(31, u'R') },
        { QString(40, u'R'), QString(27, u'R') + u" (2)"_s },
    };
    for (const Case &c : names) {
        // AddSheet also makes the new sheet the current one, so cells set right after it would go
        // there.
        const int index = book.AddSheet(c.asked);
        EXPECT_EQ(book.CurrentSheet(), index);
        EXPECT_EQ(book.SheetName(index), c.given) << c.asked.toStdString();
    }
    book.SetCurrentSheet(1);
    book.SetCell(3, 1, u"druhý"_s);
    // The style is set before the cell has any text; SetCell on the next line must not lose it, as
    // the 12-point font is looked for in the saved styles.
    book.SetBold(4, 1, 12);
    book.SetCell(4, 1, u"popis"_s);
    EXPECT_EQ(book.Cell(1, 1), QString());
    EXPECT_EQ(book.LastRow(), 4);
    book.SetCurrentSheet(0);
    EXPECT_EQ(book.Cell(1, 1), u"=SUM(A2:A3)"_s);
    EXPECT_EQ(book.FontSize(1, 1), 16);
    EXPECT_EQ(book.ColumnWidth(2), 40);
    EXPECT_EQ(book.ColumnWidth(1), 0);
    // A text longer than a cell can hold is cut to the most it can.
    book.SetCell(5, 1, QString(40000, u'x'));
    EXPECT_EQ(book.Cell(5, 1).size(), 32767);

    const QString file = programDir() + u"/listy.xlsx"_s;
    QString error;
    ASSERT_TRUE(book.SaveAs(file, &error)) << error.toStdString();
    const QString workbook = QString::fromUtf8(part(file, u"xl/workbook.xml"_s));
    qsizetype at = 0;
    for (const QString &name : { u"List1"_s, u"List2"_s, u"RH1_ _hlavní____"_s, u"_RH1_"_s, u"list2 (2)"_s }) {
        // Each search starts at the previous hit, so a name found earlier in the file than the one
        // before it counts as missing. A miss gives -1, which is never greater than at - 1 while
        // at is 0 or more.
        const qsizetype found = workbook.indexOf(u"name=\"%1\""_s.arg(name), at);
        EXPECT_GT(found, at - 1) << name.toStdString() << workbook.toStdString();
        at = found;
    }
    // Text cells, never formulas; the bold cell in 16 points, the other bold one in 12.
    const QString first = QString::fromUtf8(part(file, u"xl/worksheets/sheet1.xml"_s));
    // Cell A1 begins with an equals sign and would be calculated if it were stored as a formula.
    // The check for t="s" after it also proves that the part was found, since an empty text has no
    // <f> either.
    EXPECT_FALSE(first.contains(u"<f>"_s)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"t=\"s\""_s));
    const QString styles = QString::fromUtf8(part(file, u"xl/styles.xml"_s));
    // The 16 comes from the first sheet and the 12 from the second: both sheets share one styles
    // part.
    EXPECT_TRUE(styles.contains(u"<sz val=\"16\"/>"_s)) << styles.toStdString();
    EXPECT_TRUE(styles.contains(u"<sz val=\"12\"/>"_s));
    EXPECT_TRUE(QString::fromUtf8(part(file, u"xl/sharedStrings.xml"_s)).contains(u"druhý"_s));
}

TEST_F(SpreadsheetTest, CountsAndMeasuredValuesBecomeNumbersWhereTheyReadBackTheSame)
{
    struct Case
    {
        QString text;
        bool number;
    };
    // A number cell reads back as the program writes the number; any other form stays text, so
    // that nothing typed changes on its way through the spreadsheet.
    const std::vector<Case> cases = {
        { u"250"_s, true },
        { u"0,12"_s, true },
        { u"-3"_s, true },
        { u"1500"_s, true },
        { u"0,50"_s, false }, // trailing zero of a measured value
        { u"0012"_s, false }, // leading zeros
        { u"12.5"_s, false }, // a date to the spreadsheet
        { u"1 500"_s, false },
        { u"> 200"_s, false },
        { u">200"_s, false },
        { u"2,5 m"_s, false },
        { u"+5"_s, false },
        { u"=A1"_s, false },
        { u"1234567890123456"_s, false }, // more digits than a number cell keeps
        { u""_s, false },
        { u" 5"_s, false },
    };
    Spreadsheet book;
    for (int row = 1; row <= int(cases.size()); ++row) {
        const Case &c = cases[size_t(row - 1)];
        EXPECT_EQ(SpreadsheetNumberOfText(c.text).has_value(), c.number) << c.text.toStdString();
        // Picks the cell type by the same rule as SpreadsheetNumberOfText. Cell() must give the
        // typed text in both cases, so 0,12 comes back with its comma although it is a number.
        book.SetNumberOrText(row, 1, c.text);
        EXPECT_EQ(book.IsNumber(row, 1), c.number) << c.text.toStdString();
        EXPECT_EQ(book.Cell(row, 1), c.text);
    }
    // A date cell, and no cell for a day that is no date.
    const int dateRow = int(cases.size()) + 1;
    book.SetDate(dateRow, 1, DayNumber(QDate(2024, 1, 15)));
    // A negative day number writes nothing, so the cell reads as empty instead of showing a
    // made-up date.
    book.SetDate(dateRow, 2, -5);
    EXPECT_TRUE(book.IsNumber(dateRow, 1));
    EXPECT_EQ(book.Cell(dateRow, 1), u"15.01.2024"_s);
    EXPECT_EQ(book.Cell(dateRow, 2), QString());

    const QString file = programDir() + u"/hodnoty.xlsx"_s;
    QString error;
    ASSERT_TRUE(book.SaveAs(file, &error)) << error.toStdString();
    const QString cells = QString::fromUtf8(part(file, u"xl/worksheets/sheet1.xml"_s));
    EXPECT_TRUE(cells.contains(u"<c r=\"A1\"><v>250</v></c>"_s)) << cells.toStdString();
    // The file format wants a decimal point, whatever the program shows: 0,12 is stored as 0.12.
    EXPECT_TRUE(cells.contains(u"<c r=\"A2\"><v>0.12</v></c>"_s));
    // Row 5 is 0,50. As a number it would come back as 0,5, so it is kept as a shared string.
    EXPECT_TRUE(cells.contains(u"<c r=\"A5\" t=\"s\">"_s));
    // Dates are stored as day counts: 1 January 2024 is 45292, and 14 days later is 45306. Only
    // the dd.mm.yyyy format in the styles makes the number a date.
    EXPECT_TRUE(cells.contains(u"<v>45306</v>"_s));
    EXPECT_TRUE(QString::fromUtf8(part(file, u"xl/styles.xml"_s)).contains(u"formatCode=\"dd.mm.yyyy\""_s));
    // What the readers of the program take back: the texts as they were written.
    SpreadsheetContent content;
    ASSERT_TRUE(ReadSpreadsheetFile(file, &content, &error)) << error.toStdString();
    // Number cells and text cells must both return the typed text, so a reader need not know which
    // kind was written.
    for (int row = 1; row <= int(cases.size()); ++row)
        EXPECT_EQ(content.cell(row, 1), cases[size_t(row - 1)].text);
    EXPECT_EQ(content.cell(dateRow, 1), u"15.01.2024"_s);
}
