/*
 * Checks that xlsx, old xls and csv files come back as rows of texts in the program's own number
 * and date forms, and that damaged or oversized ones are refused with a reason. Hand-made xlsx
 * files start as XML fragments in a Workbook, which partsOf turns into named parts and writeZip
 * into an archive. The fixture's read and expectRefused then run ReadSpreadsheetFile on the path.
 * Size bounds and window sizes are reached through ReadXlsxWorkbook, which takes them as
 * arguments. Rows and columns count from 1 in cell(), whereas content.rows is a list counted from
 * 0.
 */
#include "platform/SpreadsheetReader.h"

#include "BiffWorkbook.h"

#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetCells.h"

#include "support/TessoraTest.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <zip.h>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

// Spreadsheets the user picks, read back as the rows of texts the spreadsheet program shows.

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// A zip archive of the given parts, as a spreadsheet program would write one.
bool writeZip(const QString &path, const Parts &parts)
{
    int code = 0;
    // ZIP_TRUNCATE drops what an older archive under this path held. Tests that write the same
    // name twice rely on it, since the old parts would otherwise stay beside the new ones.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : parts) {
        // The archive keeps the data until it is closed.
        void *copy = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
        // An empty part still gets one byte of memory, so that there is a block to hand over, but
        // the size copied here and given to the source stays 0.
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        // The last argument, 1, hands the block to the source, which frees it with free(). It
        // therefore has to come from malloc and must not be freed here.
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        // On success the archive owns the source. On failure it still belongs to the caller, hence
        // the separate free before the archive is discarded.
        if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The parts are compressed and written to disk at this point, so a full disk or a bad path may
    // show up here rather than in the loop.
    return zip_close(archive) == 0;
}

// The attributes for a root element: the main namespace as the default one and "r" for
// relationship ids. The blank at the end of the first literal keeps the two attributes apart when
// the literals are joined.
const char *const Namespaces = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                               R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
// Ends in a slash, so that partsOf can append the kind of the target, such as "worksheet" or
// "styles".
const char *const RelationTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The pieces of XML that differ between tests. They are pasted in as they are, without escaping,
// so a test must write &amp; and &quot; itself and may also leave the XML broken on purpose.
struct Workbook
{
    // The row elements that go inside <sheetData> of the first sheet.
    QByteArray sheetData;
    // The <si> elements, numbered from 0 in their order. Left null, the workbook has neither the
    // part nor a relation to it.
    QByteArray sharedStrings;
    // The content of <styleSheet>. The part is written even when this is empty.
    QByteArray styles;
    // Anything that stands before <sheetData>, so tests put the <dimension> element here too.
    QByteArray sheetViews;
    QByteArray workbookExtra; // inside <workbook>, before <sheets>
    // Left null, the workbook has one sheet. Set, it adds "List2" after the first.
    QByteArray secondSheetData;
};

// The views go before the data, which is the order a worksheet part has and the reason why the
// selection and the claimed size are met before any cell.
QByteArray sheetXml(const QByteArray &views, const QByteArray &data)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet " + QByteArray(Namespaces) + ">"
        + views + "<sheetData>" + data + "</sheetData></worksheet>";
}

// Builds the parts of a small workbook and the relations that tie them together. A sheet is found
// by its r:id in xl/workbook.xml, which names a Relationship in xl/_rels/workbook.xml.rels, whose
// Target is the part. An id changed in one place must be changed in the other. For a default
// Workbook the result is one empty sheet and an empty style sheet.
Parts partsOf(const Workbook &book)
{
    const QByteArray types(RelationTypes);
    Parts parts;
    parts << qMakePair(u"_rels/.rels"_s,
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\""
            + types + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    QByteArray sheets = "<sheet name=\"List1\" sheetId=\"1\" r:id=\"rId1\"/>";
    QByteArray relations = "<Relationship Id=\"rId1\" Type=\"" + types
        + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId3\" Type=\""
        + types + "styles\" Target=\"styles.xml\"/>";
    // isNull() and not isEmpty(): an empty but non-null text still makes a second sheet, one
    // without rows.
    if (!book.secondSheetData.isNull()) {
        sheets += "<sheet name=\"List2\" sheetId=\"2\" r:id=\"rId2\"/>";
        // This target starts with a slash and counts from the root of the archive, while that of
        // sheet 1 is relative to xl/. The reader has to resolve both forms.
        relations += "<Relationship Id=\"rId2\" Type=\"" + types + "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>";
        parts << qMakePair(u"xl/worksheets/sheet2.xml"_s, sheetXml({}, book.secondSheetData));
    }
    // The relation and the part are added together, so the workbook does not point to a shared
    // strings part that it lacks.
    if (!book.sharedStrings.isNull()) {
        relations += "<Relationship Id=\"rId4\" Type=\"" + types + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts << qMakePair(
            u"xl/sharedStrings.xml"_s, "<sst " + QByteArray(Namespaces) + ">" + book.sharedStrings + "</sst>");
    }
    parts << qMakePair(u"xl/workbook.xml"_s,
        "<workbook " + QByteArray(Namespaces) + ">" + book.workbookExtra + "<sheets>" + sheets
            + "</sheets></workbook>");
    parts << qMakePair(u"xl/_rels/workbook.xml.rels"_s,
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relations
            + "</Relationships>");
    parts << qMakePair(
        u"xl/styles.xml"_s, "<styleSheet " + QByteArray(Namespaces) + ">" + book.styles + "</styleSheet>");
    parts << qMakePair(u"xl/worksheets/sheet1.xml"_s, sheetXml(book.sheetViews, book.sheetData));
    return parts;
}

// Adds the writing and reading steps to the TessoraTest fixture, whose programDir() gives the
// folder the files are put in.
class SpreadsheetReaderTest : public TessoraTest
{
protected:
    // Without a name, a second call in the same test replaces the first file, so the earlier
    // workbook must have been read by then.
    QString write(const Workbook &book, const QString &name = u"sesit.xlsx"_s)
    {
        const QString path = programDir() + u'/' + name;
        // A failed write is recorded but does not end the test, because a function that returns a
        // value cannot use ASSERT_TRUE. The reading that follows then fails as well.
        EXPECT_TRUE(writeZip(path, partsOf(book)));
        return path;
    }

    // Reads with the default sheet choice, which is the first worksheet and not the one left open.
    // A failed reading is recorded with its message, and the test goes on with what the content
    // holds.
    SpreadsheetContent read(const QString &path)
    {
        SpreadsheetContent content;
        QString error;
        EXPECT_TRUE(ReadSpreadsheetFile(path, &content, &error)) << error.toStdString();
        return content;
    }

    // The reading fails with a message that names the file and says the reason.
    void expectRefused(const QString &path, const QString &reason)
    {
        SpreadsheetContent content;
        // A row left from an earlier reading. The check for 0 rows below then proves that a
        // refused file also clears the content it was given.
        content.rows = { { u"stará"_s } };
        QString error;
        EXPECT_FALSE(ReadSpreadsheetFile(path, &content, &error));
        EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
        // The reason is compared as a part of the message, so that the words around it may differ.
        EXPECT_TRUE(error.contains(reason)) << error.toStdString();
        EXPECT_EQ(content.rowCount(), 0);
        EXPECT_EQ(content.firstSelectedRow, 0);
    }
};

// Gives a braced list its type and keeps its commas inside the parentheses of a call. Written
// directly in EXPECT_EQ, the commas between braces would be taken as separators of macro
// arguments.
std::vector<QStringList> rowsOf(std::initializer_list<QStringList> rows)
{
    return rows;
}

} // namespace

// Round trip through the program's own writer: gaps, markup characters, outer blanks, a line break
// and numbers must survive SaveAs and the reading.
TEST_F(SpreadsheetReaderTest, CellsWrittenByTheProgramReadBackEqual)
{
    Spreadsheet sheet;
    sheet.SetCell(1, 1, u"Rozvaděč"_s);
    sheet.SetCell(1, 2, u"Okruh"_s);
    sheet.SetCell(1, 4, u"Jistič"_s);
    sheet.SetRowBold(1);
    sheet.SetCell(2, 1, u"RH-1 <hlavní> & \"vedlejší\""_s);
    sheet.SetNumber(2, 2, 3);
    sheet.SetNumber(2, 3, 2.5);
    sheet.SetNumber(2, 4, -0.001);
    // Blanks at the ends are lost by an XML reader that trims, so they have to come back in full.
    sheet.SetCell(2, 5, u"  mezery na krajích  "_s);
    sheet.SetCell(4, 3, u"žluťoučký kůň\núpěl"_s);
    sheet.SetNumber(4, 5, 1e20);
    // In binary the sum is 0.30000000000000004. The text expected is "0,3", so the digits beyond
    // what a spreadsheet shows are dropped.
    sheet.SetNumber(5, 1, 0.1 + 0.2);
    const QString file = programDir() + u"/Export/okruhy.xlsx"_s;
    ASSERT_TRUE(sheet.SaveAs(file));

    const SpreadsheetContent content = read(file);
    // A row ends at its last filled cell and is not padded to the widest one: row 1 has four texts
    // with an empty one for C1, and row 5 has one. The unused row 3 stays as an empty list, so
    // that row 4 keeps its number.
    EXPECT_EQ(content.rows,
        rowsOf({ { u"Rozvaděč"_s, u"Okruh"_s, QString(), u"Jistič"_s },
            { u"RH-1 <hlavní> & \"vedlejší\""_s, u"3"_s, u"2,5"_s, u"-0,001"_s, u"  mezery na krajích  "_s }, {},
            { QString(), QString(), u"žluťoučký kůň\núpěl"_s, QString(), u"1E20"_s }, { u"0,3"_s } }));
    EXPECT_EQ(content.cell(4, 3), u"žluťoučký kůň\núpěl"_s);
    // Row 3 has no cells, row 9 does not exist and rows count from 1, so 0 is outside as well. The
    // three calls give an empty text instead of failing.
    EXPECT_EQ(content.cell(3, 1), QString());
    EXPECT_EQ(content.cell(9, 9), QString());
    EXPECT_EQ(content.cell(0, 1), QString());
    // 0 stands for no selection, since real rows start at 1.
    EXPECT_EQ(content.firstSelectedRow, 0);
    EXPECT_EQ(content.lastSelectedRow, 0);
}

// One workbook with the kinds of cells side by side: shared, inline and formula texts, logical
// values, errors, and numbers whose style makes them dates or times.
TEST_F(SpreadsheetReaderTest, CellKindsShowAsTheSpreadsheetShowsThem)
{
    Workbook book;
    // String 1 is in two runs that must be joined to "tučný text", while the reading aid in <rPh>
    // stays out. String 2 writes its carriage return as _x000D_, which must turn into the
    // character itself.
    book.sharedStrings = "<si><t>prostý</t></si>"
                         "<si><r><rPr><b/></rPr><t>tuč</t></r><r><t xml:space=\"preserve\">ný text</t></r>"
                         "<rPh sb=\"0\" eb=\"1\"><t>HINT</t></rPh></si>"
                         "<si><t>řádek_x000D_\nkonec</t></si>";
    // The s attribute of a cell is an index into <cellXfs>: 1 is format 14, 2 is format 164 and so
    // on up to 6, which is format 21. The <xf> in <cellStyleXfs> must not be counted. If it were,
    // the indexes would shift by one and A3 would show as a plain number.
    book.styles = "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"d\\.m\\.yyyy\\ h:mm\"/>"
                  "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ &quot;Kč&quot;\"/>"
                  "<numFmt numFmtId=\"166\" formatCode=\"[$-405]d\\.\\ mmmm\\ yyyy\"/></numFmts>"
                  "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"20\"/>"
                  "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"21\"/></cellXfs>";
    // Row 3 uses the styles in turn. In B3 the fraction 0.3541666 of a day is 8.5 hours, so 8:30,
    // and in F3 0.5000057 is 43200.49 seconds, shown as 12:00:00. Style 99 does not exist, which
    // leaves G3 a plain 7. In the row after it the first cell counts as A4, and the one after C4
    // as D4. The row after row 6 is row 7.
    book.sheetData
        = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
          "<c r=\"C1\" t=\"inlineStr\"><is><t>vložený</t></is></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>"
          "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c>"
          "<c r=\"C2\"><f>1+1</f><v>2</v></c><c r=\"D2\" t=\"str\"><f>A1&amp;\"x\"</f><v>prostýx</v></c>"
          "<c r=\"E2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"
          // Dates and times by their formats.
          "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45356</v></c><c r=\"B3\" s=\"2\"><v>45356.354166666664</v></c>"
          "<c r=\"C3\" s=\"3\"><v>0.75</v></c><c r=\"D3\" s=\"4\"><v>1234.5</v></c>"
          "<c r=\"E3\" s=\"5\"><v>45356</v></c><c r=\"F3\" s=\"6\"><v>0.5000057</v></c>"
          "<c r=\"G3\" s=\"99\"><v>7</v></c><c r=\"H3\" t=\"d\"><v>2024-03-05T08:30:00</v></c></row>"
          // Cells and rows without references follow the one before.
          "<row><c><v>1</v></c><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"
          "<row r=\"6\"><c r=\"B6\"><v>1E-3</v></c></row><row><c t=\"inlineStr\"><is><t>za šestým</t></is></c></row>";
    const SpreadsheetContent content = read(write(book));
    // Dates come in the program's own form whatever the cell's format looks like, so E3 with its
    // month in words also reads 05.03.2024. Row 5 is not in the file and comes out empty.
    EXPECT_EQ(content.rows,
        rowsOf({ { u"prostý"_s, u"tučný text"_s, u"vložený"_s, u"řádek\r\nkonec"_s },
            { u"PRAVDA"_s, u"NEPRAVDA"_s, u"2"_s, u"prostýx"_s, u"#DIV/0!"_s },
            { u"05.03.2024"_s, u"05.03.2024 8:30"_s, u"18:00"_s, u"1234,5"_s, u"05.03.2024"_s, u"12:00:00"_s, u"7"_s,
                u"05.03.2024 8:30"_s },
            { u"1"_s, QString(), u"3"_s, u"4"_s }, {}, { QString(), u"0,001"_s }, { u"za šestým"_s } }));
    // What the program's date reader takes back.
    EXPECT_EQ(StrToDateTime(content.cell(3, 2)), 45356 + 8.5 / 24);
}

// Both cells hold 43894. Counted from 1904 the day lies 1462 further on, and 43894 + 1462 = 45356
// is 05.03.2024. B1 has no date style, so its number must stay as it is and not be shifted.
TEST_F(SpreadsheetReaderTest, DatesOfAWorkbookCountedFrom1904)
{
    Workbook book;
    book.workbookExtra = "<workbookPr date1904=\"1\"/>";
    book.styles = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
    book.sheetData = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43894</v></c><c r=\"B1\"><v>43894</v></c></row>";
    EXPECT_EQ(read(write(book)).rows, rowsOf({ { u"05.03.2024"_s, u"43894"_s } }));
}

TEST_F(SpreadsheetReaderTest, TheFirstWorksheetIsReadAndTheActiveOneWhenAskedFor)
{
    Workbook book;
    // activeTab counts from 0, so 1 is the second sheet.
    book.workbookExtra = "<bookViews><workbookView activeTab=\"1\"/></bookViews>";
    book.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>první</t></is></c></row>";
    book.secondSheetData = "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>druhý</t></is></c></row>";
    const QString path = write(book);
    EXPECT_EQ(read(path).rows, rowsOf({ { u"první"_s } }));
    SpreadsheetContent active;
    ASSERT_TRUE(ReadSpreadsheetFile(path, &active, nullptr, SheetChoice::ActiveSheet));
    // The text stands in B2, so an empty row 1 and an empty A2 come before it.
    EXPECT_EQ(active.rows, rowsOf({ {}, { QString(), u"druhý"_s } }));

    // A tab beyond the sheets: the first sheet.
    book.workbookExtra = "<bookViews><workbookView activeTab=\"7\"/></bookViews>";
    // The content still holds the rows of the second sheet from the reading above. A reading that
    // succeeds has to replace them and not add to them.
    ASSERT_TRUE(ReadSpreadsheetFile(write(book), &active, nullptr, SheetChoice::ActiveSheet));
    EXPECT_EQ(active.rows, rowsOf({ { u"první"_s } }));
}

// The selection is reduced to its first and last row, since columns are not kept. Each case writes
// one <sheetViews> element into the same small workbook.
TEST_F(SpreadsheetReaderTest, TheStoredSelectionGivesItsRows)
{
    // The rows expected, counted from 1 and both included. 0 and 0 mean no selection.
    struct Case
    {
        const char *views;
        int first;
        int last;
    };
    // In "B3:D5 F7" the second range does not count, or the last row would be 7. "D6:A4" names its
    // corners in reverse and still gives 4 to 6. With no sqref the active cell stands in for it.
    // XFE lies one column past the last one, XFD, and there is no row 0, so both of those give no
    // selection.
    const Case cases[] = {
        { "", 0, 0 },
        { "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>", 0, 0 },
        { "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection activeCell=\"B3\" "
          "sqref=\"B3:D5 F7\"/></sheetView></sheetViews>",
            3, 5 },
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"D6:A4\"/></sheetView></sheetViews>", 4, 6 },
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"C4\"/></sheetView></sheetViews>", 4, 4 },
        // Whole rows; whole columns cover the rows that hold something.
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"2:3\"/></sheetView></sheetViews>", 2, 3 },
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"A:B\"/></sheetView></sheetViews>", 1, 8 },
        // A frozen pane: the selection of the active pane.
        { "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
          "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"A7\" "
          "sqref=\"A7:A8\"/></sheetView></sheetViews>",
            7, 8 },
        { "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"1\" activePane=\"bottomRight\"/>"
          "<selection pane=\"topRight\" sqref=\"B1\"/><selection pane=\"bottomLeft\" sqref=\"A2\"/>"
          "<selection pane=\"bottomRight\" sqref=\"C5\"/></sheetView></sheetViews>",
            5, 5 },
        // Only the first view counts; nonsense is no selection.
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"A2\"/></sheetView>"
          "<sheetView workbookViewId=\"1\"><selection sqref=\"A6\"/></sheetView></sheetViews>",
            2, 2 },
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"XFE1\"/></sheetView></sheetViews>", 0, 0 },
        { "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"A0:B\"/></sheetView></sheetViews>", 0, 0 },
    };
    for (const Case &c : cases) {
        Workbook book;
        book.sheetViews = c.views;
        // The one cell is in row 8. Whole columns therefore reach from 1 to 8, and the selections
        // in rows without cells are still reported as they are stored.
        book.sheetData = "<row r=\"8\"><c r=\"A8\"><v>1</v></c></row>";
        const SpreadsheetContent content = read(write(book));
        EXPECT_EQ(content.firstSelectedRow, c.first) << c.views;
        EXPECT_EQ(content.lastSelectedRow, c.last) << c.views;
        EXPECT_EQ(content.rowCount(), 8);
    }
}

// A sheet of more than a megabyte is read in pieces on every core: it gives what a reading from its
// start to its end gives, also where a row has no number, a row comes twice, the rows stand under
// a prefix with a comment between them, and it is refused with the same reason where a cell is
// damaged.
TEST_F(SpreadsheetReaderTest, LargeSheetsReadInPiecesGiveWhatTheWholeSheetSays)
{
    // A five-digit row takes about 155 bytes, so the part comes to over 2 MB. The assertion on the
    // size further down guards this if the rows are made shorter.
    constexpr int rows = 15000;
    const QStringList shared = { u"nula"_s, u"jedna"_s, u"dvě"_s };
    // Writes row r with a shared text, a number and an inline text. A row that is not numbered has
    // neither its own number nor cell references and carries data-r attributes instead, so a
    // search for r=" alone would be misled by them. The prefix goes on the element names but not
    // on the attributes.
    const auto rowXml = [](int r, bool numbered, const QByteArray &prefix = {}) {
        const QByteArray n = QByteArray::number(r);
        const QByteArray at = numbered ? " r=\"" : " data-r=\"";
        return "<" + prefix + "row" + (numbered ? " r=\"" + n + "\"" : QByteArray()) + " spans=\"1:3\"><" + prefix
            + "c" + at + "A" + n + "\" t=\"s\"><" + prefix + "v>" + QByteArray::number(r % 3) + "</" + prefix + "v></"
            + prefix + "c><" + prefix + "c" + at + "B" + n + "\"><" + prefix + "v>" + n + ".5</" + prefix + "v></"
            + prefix + "c><" + prefix + "c" + at + "C" + n + "\" t=\"inlineStr\"><" + prefix + "is><" + prefix
            + "t>text " + n + "</" + prefix + "t></" + prefix + "is></" + prefix + "c></" + prefix + "row>";
    };
    std::vector<QStringList> expected;
    // Row 4, for example, has 4 % 3 = 1, so "jedna", then 4.5 shown as "4,5", then "text 4".
    for (int r = 1; r <= rows; ++r)
        expected.push_back({ shared[r % 3], u"%1,5"_s.arg(r), u"text %1"_s.arg(r) });
    // The selection stands before the rows, so it must come out as 2 to 3 however the rows are
    // divided.
    const QByteArray views = "<dimension ref=\"A1:C15000\"/><sheetViews><sheetView workbookViewId=\"0\">"
                             "<selection sqref=\"A2:C3\"/></sheetView></sheetViews>";
    QByteArray sharedXml;
    for (const QString &text : shared)
        sharedXml += "<si><t>" + text.toUtf8() + "</t></si>";

    // One way to write the big sheet. Where no refusal is given, the reading must succeed.
    struct Case
    {
        const char *name;
        std::function<QByteArray(int)> row; // the XML of row r
        // The namespace prefix with its colon, or empty. It has to match what the row function
        // puts on its elements.
        QByteArray prefix;
        QString refusal; // the reason, when the sheet is refused
    };
    // Row 9000 without a number can be placed only by counting from the rows before it, which a
    // piece read on its own does not know. The comment after row 7000 holds what looks like the
    // start of a row 1 and must not be taken for one.
    const Case cases[] = {
        { "every row numbered", [&](int r) { return rowXml(r, true); }, {}, {} },
        { "a row without its number", [&](int r) { return rowXml(r, r != 9000); }, {}, {} },
        { "a row written twice",
            [&](int r) {
                // The second row 5 comes after row 15000, far from the first one. It holds only
                // B5, so it must replace that text and leave A5 and C5 as they were.
                return rowXml(r, true)
                    + (r == rows ? "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>později</t></is></c></row>"
                                 : QByteArray());
            },
            {}, {} },
        { "under a prefix, with a comment",
            [&](int r) { return rowXml(r, true, "x:") + (r == 7000 ? "<!-- <x:row r=\"1\"> -->" : QByteArray()); },
            "x:", {} },
        { "a damaged cell",
            [&](int r) {
                // A digit before the letter is no cell reference. Row 11000 lies deep in the
                // sheet, and yet the reason must be the one a reading from the start would give.
                return r == 11000 ? QByteArray("<row r=\"11000\"><c r=\"1A\"><v>1</v></c></row>") : rowXml(r, true);
            },
            {}, u"buňka má neplatný odkaz \"1A\""_s },
        { "a row longer than a window",
            [&](int r) {
                // The 100,000 blanks go right after the opening tag of row 3000. The row is then
                // longer than the window of 65,536 bytes but fits in the one of 262,144. Blanks
                // between elements do not change the cells.
                QByteArray row = rowXml(r, true);
                if (r == 3000)
                    row.insert(row.indexOf('>') + 1, QByteArray(100'000, ' '));
                return row;
            },
            {}, {} },
    };
    // The part unpacked a window at a time, small enough that the rows span many windows.
    const qint64 windows[] = { 64 << 10, 256 << 10 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        for (int r = 1; r <= rows; ++r)
            data += c.row(r);
        Workbook book;
        book.sharedStrings = sharedXml;
        // The sheet in these parts is empty and is replaced below. The other parts and their
        // relations are used as they are.
        Parts parts = partsOf(book);
        const QByteArray p = c.prefix;
        // Put together here because sheetXml knows no prefix. In the views, the first replace
        // turns "</sheetViews>" into "<x:/sheetViews>" and the second moves the slash to its
        // place, "</x:sheetViews>". With an empty prefix both replaces change nothing.
        const QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + p + "worksheet "
            + (p.isEmpty() ? QByteArray(Namespaces)
                           : QByteArray("xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""))
            + ">" + QByteArray(views).replace("<", "<" + p).replace("<" + p + "/", "</" + p) + "<" + p + "sheetData>"
            + data + "</" + p + "sheetData></" + p + "worksheet>";
        // A smaller part would not be read in pieces, and the test would pass without testing
        // that.
        ASSERT_GT(sheet.size(), 1 << 20);
        for (auto &[name, bytes] : parts)
            if (name == u"xl/worksheets/sheet1.xml"_s)
                bytes = sheet;
        const QString path = programDir() + u"/velky.xlsx"_s;
        ASSERT_TRUE(writeZip(path, parts));
        // The damaged sheet must be refused for the same reason by the usual reading and with both
        // window sizes.
        if (!c.refusal.isEmpty()) {
            expectRefused(path, c.refusal);
            for (const qint64 window : windows) {
                SpreadsheetContent content;
                QString reason;
                EXPECT_FALSE(ReadXlsxWorkbook(
                    path, &content, &reason, SheetChoice::FirstWorksheet, MaxWorkbookPartSize, window));
                EXPECT_TRUE(reason.contains(c.refusal)) << reason.toStdString();
            }
            continue;
        }
        // A copy, since the change for the repeated row must not reach the cases after it.
        std::vector<QStringList> want = expected;
        // The view compares the characters. Comparing c.name with the literal directly would
        // compare two pointers.
        if (QByteArrayView(c.name) == "a row written twice")
            want[4][1] = u"později"_s;
        const SpreadsheetContent content = read(path);
        EXPECT_EQ(content.rows, want);
        EXPECT_EQ(content.firstSelectedRow, 2);
        EXPECT_EQ(content.lastSelectedRow, 3);
        for (const qint64 window : windows) {
            SCOPED_TRACE(window);
            SpreadsheetContent windowed;
            QString reason;
            ASSERT_TRUE(
                ReadXlsxWorkbook(path, &windowed, &reason, SheetChoice::FirstWorksheet, MaxWorkbookPartSize, window))
                << reason.toStdString();
            EXPECT_EQ(windowed.rows, want);
            EXPECT_EQ(windowed.firstSelectedRow, 2);
            EXPECT_EQ(windowed.lastSelectedRow, 3);
        }
    }
}

// The sizes a workbook gives before its cells (the sheet's used range, a row's span) are only
// taken as hints: right, too small, too large, damaged or missing, the rows hold what the cells say.
TEST_F(SpreadsheetReaderTest, RowsHoldTheirCellsWhateverSizesTheWorkbookClaims)
{
    // What the workbook claims: the whole <dimension> element and the value of the spans
    // attribute. Either may be empty.
    struct Case
    {
        const char *name;
        QByteArray dimension;
        QByteArray spans;
    };
    const Case cases[] = {
        { "right", "<dimension ref=\"A1:E2\"/>", "1:5" },
        { "too small", "<dimension ref=\"A1:B2\"/>", "1:2" },
        { "too large", "<dimension ref=\"A1:XFD1048576\"/>", "1:16384" },
        { "several spans", "<dimension ref=\"A1\"/>", "1:2 4:5" },
        { "damaged", "<dimension ref=\"A1:\"/>", "x:" },
        { "missing", "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty value leaves the attribute out altogether, which is the "missing" case.
        const QByteArray spans = c.spans.isEmpty() ? QByteArray() : " spans=\"" + c.spans + "\"";
        Workbook book;
        book.sheetViews = c.dimension;
        // Row 1 reaches column E with a gap of three cells, and row 2 ends at C. The claim "1:2"
        // is thus too small for both rows, and "1:16384" too large.
        book.sheetData = "<row r=\"1\"" + spans
            + "><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"E1\"><v>5</v></c></row>"
              "<row r=\"2\""
            + spans + "><c r=\"C2\" t=\"inlineStr\"><is><t>c</t></is></c></row>";
        const SpreadsheetContent content = read(write(book));
        // Row 2 has three texts even where five or more are claimed, because a claimed size must
        // not add empty cells at the end.
        EXPECT_EQ(content.rows,
            rowsOf({ { u"a"_s, QString(), QString(), QString(), u"5"_s }, { QString(), QString(), u"c"_s } }));
    }
}

// A row claiming the whole width for one cell gets room for that cell, not for the width: two
// thousand such rows would otherwise take about 800 MB.
TEST_F(SpreadsheetReaderTest, RowsClaimingMoreCellsThanTheyHoldTakeNoRoomForThem)
{
    // The rows claim 2000 × 16,384 = 32,768,000 cells and hold 2000.
    constexpr int rows = 2000;
    QByteArray data;
    for (int r = 1; r <= rows; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\" spans=\"1:16384\"><c r=\"A" + QByteArray::number(r)
            + "\"><v>1</v></c></row>";
    Workbook book;
    book.sheetViews = "<dimension ref=\"A1:XFD2000\"/>";
    book.sheetData = data;
    const SpreadsheetContent content = read(write(book));
    ASSERT_EQ(content.rowCount(), rows);
    // Adds up capacity() and not size(), because the room set aside in advance does not show in
    // the number of texts.
    qint64 room = 0;
    for (const QStringList &row : content.rows)
        room += row.capacity();
    EXPECT_EQ(content.cell(rows, 1), u"1"_s);
    // Two places for each row, plus the extra room SheetCells may give on the strength of hints
    // for the whole sheet, are allowed. That is far below the millions claimed.
    EXPECT_LE(room, 2 * rows + SheetCells::MaxHintedRoom);
}

TEST_F(SpreadsheetReaderTest, LongTextsAndRowsBeyondTheSheetAreCut)
{
    // The letter takes two bytes in UTF-8, 80,000 in all. The limit counts the characters of the
    // QString, so a cut made on the bytes would give a shorter text.
    const QString longText(40000, u'ž');
    Workbook book;
    book.sharedStrings = "<si><t>" + longText.toUtf8() + "</t></si>";
    // The same long text once as a shared string and once inline, since the two take different
    // ways into a cell and both have to be cut.
    QByteArray data = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>"
        + longText.toUtf8() + "</t></is></c></row>";
    // Rows without numbers past the last row of a sheet are dropped.
    data += "<row r=\"1048575\"/>";
    // Follows row 1048575 and so becomes row 1048576, the last one. The two rows after it have no
    // place left.
    data += "<row><c t=\"inlineStr\"><is><t>poslední</t></is></c></row>";
    data += "<row><c t=\"inlineStr\"><is><t>navíc</t></is></c></row>";
    data += "<row><c t=\"inlineStr\"><is><t>ještě</t></is></c></row>";
    book.sheetData = data;
    const SpreadsheetContent content = read(write(book));
    EXPECT_EQ(content.cell(1, 1), longText.first(MaxSpreadsheetCellLength));
    EXPECT_EQ(content.cell(1, 2), longText.first(MaxSpreadsheetCellLength));
    // Dropping applies to rows that are merely counted on. A row that gives the number 1048577
    // itself makes the whole workbook refused, as the case "radek-za.xlsx" shows.
    EXPECT_EQ(content.rowCount(), MaxSpreadsheetRows);
    EXPECT_EQ(content.cell(MaxSpreadsheetRows, 1), u"poslední"_s);

    // The same for a csv file.
    QByteArray csv = longText.toUtf8() + ";b\n";
    // With the first line there are MaxSpreadsheetRows + 4 lines, so the last four must be left
    // out without an error.
    csv += QByteArray("x\n").repeated(MaxSpreadsheetRows + 3);
    writeFile(programDir() + u"/dlouhy.csv"_s, csv);
    const SpreadsheetContent text = read(programDir() + u"/dlouhy.csv"_s);
    EXPECT_EQ(text.cell(1, 1), longText.first(MaxSpreadsheetCellLength));
    // The rest of the long text is skipped up to its separator, so "b" stays in the second column.
    EXPECT_EQ(text.cell(1, 2), u"b"_s);
    EXPECT_EQ(text.rowCount(), MaxSpreadsheetRows);
}

// Each case makes one file, and the reading must fail with a message that contains the reason
// given and leave no rows.
TEST_F(SpreadsheetReaderTest, BadWorkbooksAreRefusedWithAReason)
{
    struct Case
    {
        // Also the name of the file. The ending matters, since some reasons quote it.
        const char *name;
        // Writes the file at the path given. It is run in the loop below and not while the list is
        // built.
        std::function<void(const QString &)> make;
        QString reason;
    };
    // Gives a maker for a workbook with these rows. The data is captured by value, because the
    // arguments are temporaries that are gone when the maker runs. Left out, the strings are null,
    // so the workbook has no shared strings part at all, as "bez-textu.xlsx" needs.
    const auto withSheet = [this](const QByteArray &data, const QByteArray &strings = QByteArray()) {
        return [this, data, strings](const QString &path) {
            Workbook book;
            book.sheetData = data;
            book.sharedStrings = strings;
            ASSERT_TRUE(writeZip(path, partsOf(book)));
        };
    };
    const auto bytes = [this](const QByteArray &content) {
        return [this, content](const QString &path) { writeFile(path, content); };
    };
    // A whole workbook whose first bytes serve for the files that are cut short, at half its
    // length and after 4 bytes.
    Spreadsheet written;
    written.SetCell(1, 1, u"obsah"_s);
    ASSERT_TRUE(written.SaveAs(programDir() + u"/dobry.xlsx"_s));
    const QByteArray good = readFile(programDir() + u"/dobry.xlsx"_s);

    // A text such as "a;b" under the name xlsx is refused, although the same text named xls is
    // read as csv. In the list, MaxSpreadsheetColumns + 1 cells without references reach XFE1, one
    // past XFD, and must give the same reason as a written XFE1.
    const std::vector<Case> cases = {
        { "prazdny.xlsx", bytes({}), u"soubor je prázdný"_s },
        { "nezip.xlsx", bytes(QByteArray("\x01\x02\x00\x7F garbage", 13).repeated(50)), u"není sešit"_s },
        { "text.xlsx", bytes("a;b\n"), u"má příponu xlsx, ale není sešit xlsx"_s },
        { "makra.xlsm", bytes("<html/>"), u"má příponu xlsm, ale není sešit xlsx"_s },
        // Entities that grow ten times at each step: a few hundred bytes for gigabytes of text.
        { "entity.xlsx",
            [](const QString &path) {
                Workbook book;
                book.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
                // A placeholder that makes partsOf add the shared strings part and its relation.
                // The text of the part is exchanged below.
                book.sharedStrings = "<si><t>x</t></si>";
                Parts parts = partsOf(book);
                QByteArray entities = "<!ENTITY e0 \"ha\">";
                // Entity e1 holds ten times e0, e2 ten times e1 and so on. Fully unfolded, e9 is
                // 10^9 times "ha", 2 GB of text.
                for (int e = 1; e <= 9; ++e)
                    entities += "<!ENTITY e" + QByteArray::number(e) + " \""
                        + QByteArray("&e" + QByteArray::number(e - 1) + ";").repeated(10) + "\">";
                for (auto &part : parts)
                    if (part.first == u"xl/sharedStrings.xml")
                        part.second = "<?xml version=\"1.0\"?><!DOCTYPE sst [" + entities + "]><sst "
                            + QByteArray(Namespaces) + "><si><t>&e9;</t></si></sst>";
                ASSERT_TRUE(writeZip(path, parts));
            },
            u"část xl/sharedStrings.xml sešitu obsahuje definici typu dokumentu"_s },
        { "useknuty.xlsx", bytes(good.first(good.size() / 2)), u"poškozený"_s },
        { "jen-zahlavi.xlsx", bytes(good.first(4)), u"poškozený"_s },
        { "bez-listu.xlsx",
            [](const QString &path) {
                ASSERT_TRUE(writeZip(path, { { u"readme.txt"_s, "nic"_ba } }));
            },
            u"chybí část xl/workbook.xml"_s },
        { "bez-casti.xlsx",
            [](const QString &path) {
                Parts parts = partsOf({});
                // Only the part goes. The workbook and its relations still name sheet1.xml, so the
                // reader finds out when it looks for it.
                parts.removeIf([](const auto &part) { return part.first.contains(u"sheet1"_s); });
                ASSERT_TRUE(writeZip(path, parts));
            },
            u"chybí část xl/worksheets/sheet1.xml"_s },
        { "zadne-listy.xlsx",
            [](const QString &path) {
                Parts parts = partsOf({});
                for (auto &part : parts)
                    if (part.first == u"xl/workbook.xml")
                        part.second = "<workbook><sheets/></workbook>";
                ASSERT_TRUE(writeZip(path, parts));
            },
            u"neobsahuje žádný list"_s },
        { "rozbite-xml.xlsx", withSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), u"poškozená"_s },
        { "za-sloupcem.xlsx", withSheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), u"XFE1 leží mimo list"_s },
        { "za-radkem.xlsx", withSheet("<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>"), u"mimo list"_s },
        { "dlouhy-odkaz.xlsx", withSheet("<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>"), u"mimo list"_s },
        { "radek-za.xlsx", withSheet("<row r=\"1048577\"><c><v>1</v></c></row>"), u"za posledním řádkem"_s },
        // Cells without references are counted on, and refused past the last column as those
        // with references are.
        { "za-sloupcem-bez-odkazu.xlsx",
            withSheet("<row r=\"1\">" + QByteArray("<c><v>1</v></c>").repeated(MaxSpreadsheetColumns + 1) + "</row>"),
            u"buňka XFE1 leží mimo list (poslední buňka je XFD1048576)"_s },
        { "za-sloupcem-od-odkazu.xlsx", withSheet("<row r=\"3\"><c r=\"XFD3\"><v>1</v></c><c><v>2</v></c></row>"),
            u"buňka XFE3 leží mimo list"_s },
        { "spatny-odkaz.xlsx", withSheet("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"), u"neplatný odkaz"_s },
        { "pismeno-odkaz.xlsx", withSheet("<row r=\"1\"><c r=\"Ž1\"><v>1</v></c></row>"), u"neplatný odkaz"_s },
        { "text-mimo.xlsx",
            withSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", "<si><t>jen jeden</t></si>"),
            u"odkazuje na text, který sešit nemá"_s },
        { "zaporny-text.xlsx", withSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>", "<si><t>a</t></si>"),
            u"odkazuje na text"_s },
        { "bez-textu.xlsx", withSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), u"odkazuje na text"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = programDir() + u'/' + QString::fromUtf8(c.name);
        c.make(path);
        expectRefused(path, c.reason);
    }
    // A folder with the ending of a workbook, then a path with nothing behind it, then a device:
    // none of them can be read as a file, and each has its own reason.
    ASSERT_TRUE(QDir().mkpath(programDir() + u"/slozka.xlsx"_s));
    expectRefused(programDir() + u"/slozka.xlsx"_s, u"složka"_s);
    expectRefused(programDir() + u"/neni.xlsx"_s, u"neexistuje"_s);
    expectRefused(u"/dev/null"_s, u"není to obyčejný soubor"_s);
}

TEST_F(SpreadsheetReaderTest, AnArchiveThatUnpacksBeyondAnyWorkbookIsRefused)
{
    // 3 MB of blanks in the sheet part against a bound of 1 MB; the program's bound is 512 MB.
    const QString path = programDir() + u"/bomba.xlsx"_s;
    Workbook book;
    book.sheetData = QByteArray(3 << 20, ' ');
    ASSERT_TRUE(writeZip(path, partsOf(book)));
    // Blanks pack so well that the file on disk stays below the bound. The refusal must then come
    // from the unpacked size and not from that of the file.
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    constexpr qint64 Bound = 1 << 20;
    SpreadsheetContent content;
    QString reason;
    EXPECT_FALSE(ReadXlsxWorkbook(path, &content, &reason, SheetChoice::FirstWorksheet, Bound));
    // Compared in full, as both the part and the bound must be named: 1 << 20 bytes reads as 1 MB.
    EXPECT_EQ(reason, u"část xl/worksheets/sheet1.xml sešitu je po rozbalení větší než 1 MB"_s);
    EXPECT_EQ(content.rowCount(), 0);

    // The same archive claiming a small size: the reading stops at the bound all the same.
    QByteArray lying = readFile(path);
    const QByteArray name = "xl/worksheets/sheet1.xml";
    // A zip archive states the unpacked size twice, in the central directory (PK 1 2) and in the
    // local header before the data (PK 3 4). Both are changed, so that neither gives the real size
    // away.
    for (const QByteArray &signature : { QByteArray("PK\x01\x02", 4), QByteArray("PK\x03\x04", 4) }) {
        // The length of the fixed fields, after which the name of the part follows: 46 bytes in
        // the directory record and 30 in the local header.
        const qsizetype nameOffset = signature.at(2) == 1 ? 46 : 30;
        // Where the unpacked size stands within the record, as four bytes with the lowest first.
        const qsizetype sizeOffset = signature.at(2) == 1 ? 24 : 22;
        // The name is compared so that the other parts keep their sizes. The bytes 00 10 00 00
        // then claim 4096 instead of 3 MB, well within the bound.
        for (qsizetype at = lying.indexOf(signature); at >= 0; at = lying.indexOf(signature, at + 4))
            if (lying.mid(at + nameOffset, name.size()) == name)
                lying.replace(at + sizeOffset, 4, QByteArray("\x00\x10\x00\x00", 4));
    }
    writeFile(path, lying);
    // The reason still holds the message of the first reading, which would satisfy the check for a
    // text below.
    reason.clear();
    EXPECT_FALSE(ReadXlsxWorkbook(path, &content, &reason, SheetChoice::FirstWorksheet, Bound));
    // Which reason is given is left open, because the false size may be noticed before the bound
    // is reached.
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(content.rowCount(), 0);
}

// ParseCsvText has to find out both the encoding and the separator from the bytes alone. The cases
// cover those choices, quoting and the trimming of what is empty at the end.
TEST_F(SpreadsheetReaderTest, CsvTextsInTheirEncodingsAndSeparators)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::vector<QStringList> rows;
    };
    // The first byte of this text cannot begin a character in UTF-8, which shows that the bytes
    // are in the other encoding.
    const QByteArray cp1250 = EncodeCp1250(u"Žluťoučký;kůň\r\nčíslo;2,5\r\n"_s);
    // In "a\tb;c\td" the tab wins, and the semicolon stays in its cell. In the case with quotes,
    // the commas of "a,b,c" must be passed over, or three commas would outweigh two semicolons. A
    // doubled quote gives one, a quote in the middle of a cell is kept, and the last line ;;"" has
    // no text and disappears. Empty lines between filled ones stay as empty rows.
    const std::vector<Case> cases = {
        { "utf-8 with a mark", "\xEF\xBB\xBF" + u"Rozvaděč;Okruh\nRH1;3\n"_s.toUtf8(),
            { { u"Rozvaděč"_s, u"Okruh"_s }, { u"RH1"_s, u"3"_s } } },
        { "utf-8", u"Příkon;úbytek\r\n"_s.toUtf8(), { { u"Příkon"_s, u"úbytek"_s } } },
        { "windows-1250", cp1250, { { u"Žluťoučký"_s, u"kůň"_s }, { u"číslo"_s, u"2,5"_s } } },
        { "commas", "a,b,c\n1,\"2,5\",3\n", { { u"a"_s, u"b"_s, u"c"_s }, { u"1"_s, u"2,5"_s, u"3"_s } } },
        { "tabs", "a\tb;c\td\n", { { u"a"_s, u"b;c"_s, u"d"_s } } },
        { "separators inside quotes do not count", "\"a,b,c\";d\ne,f;g\n",
            { { u"a,b,c"_s, u"d"_s }, { u"e,f"_s, u"g"_s } } },
        { "one column", "jen text\ndalší", { { u"jen text"_s }, { u"další"_s } } },
        { "quotes and line breaks", "\"řekl \"\"ahoj\"\"\";\"dva\r\nřádky\";x\"y\"\n;;\"\"\n",
            { { u"řekl \"ahoj\""_s, u"dva\r\nřádky"_s, u"x\"y\""_s } } },
        { "empty lines inside, none at the end", "a\n\n\nb\n\n\n", { { u"a"_s }, {}, {}, { u"b"_s } } },
        { "empty cells between", ";;c;;\n", { { QString(), QString(), u"c"_s } } },
        { "an open quote runs to the end", "a;\"b\nc", { { u"a"_s, u"b\nc"_s } } },
        { "only a mark", "\xEF\xBB\xBF", {} },
    };
    for (const Case &c : cases) {
        SpreadsheetContent content;
        QString reason;
        // Bytes with nothing but a mark are read with success and give no rows, unlike an empty
        // xlsx file, which ReadSpreadsheetFile refuses.
        EXPECT_TRUE(ParseCsvText(c.bytes, &content, &reason)) << c.what;
        EXPECT_EQ(content.rows, c.rows) << c.what;
        EXPECT_EQ(content.firstSelectedRow, 0);
    }
}

TEST_F(SpreadsheetReaderTest, TheContentDecidesTheKindNotTheName)
{
    Spreadsheet sheet;
    sheet.SetCell(1, 1, u"sešit"_s);
    ASSERT_TRUE(sheet.SaveAs(programDir() + u"/export.csv"_s));
    EXPECT_EQ(read(programDir() + u"/export.csv"_s).rows, rowsOf({ { u"sešit"_s } }));

    // Plain text under the name of an old workbook is read as csv.
    writeFile(programDir() + u"/text.xls"_s, "a;b\n");
    EXPECT_EQ(read(programDir() + u"/text.xls"_s).rows, rowsOf({ { u"a"_s, u"b"_s } }));
}

TEST_F(SpreadsheetReaderTest, HostileCsvCannotClaimUnboundedMemory)
{
    // Every line puts one letter in the last column: each row would hold 16,384 cells.
    const QByteArray line = QByteArray(MaxSpreadsheetColumns - 1, ';') + "x\n";
    // Each line is 16,385 bytes long, so 1100 of them are about 18 MB and would make 18,022,400
    // cells, nearly all empty. The number of cells is therefore limited, not only that of rows and
    // columns.
    SpreadsheetContent content;
    QString reason;
    EXPECT_FALSE(ParseCsvText(line.repeated(1100), &content, &reason));
    EXPECT_TRUE(reason.contains(u"víc buněk"_s)) << reason.toStdString();
    EXPECT_EQ(content.rowCount(), 0);

    // Columns past the last one are cut.
    ASSERT_TRUE(ParseCsvText("a" + QByteArray(MaxSpreadsheetColumns, ';') + "pryč\n", &content, &reason));
    // The word stands in column 16,385 and is cut off. The empty cells before it then end the row
    // and are dropped, which leaves "a" alone.
    EXPECT_EQ(content.rows, rowsOf({ { u"a"_s } }));
}

TEST(SpreadsheetNumbers, FormatsAndTheirTexts)
{
    // The texts below need the decimal comma and the order of day, month and year. This test does
    // not use the fixture, so it sets the formats back itself.
    FormatSettings::reset();
    struct Case
    {
        QString code;
        NumberShape shape;
    };
    // A letter counts only where it is a code: the d in [Red] and in "den" makes no date. The m is
    // a month on its own or beside d and y, but minutes after h or before s, so "mm:ss" is a time
    // and "mmmm" a date.
    const Case shapes[] = {
        { u"General"_s, NumberShape::Number },
        { u"0.00"_s, NumberShape::Number },
        { u"#,##0.00\\ \"Kč\""_s, NumberShape::Number },
        { u"0.00E+00"_s, NumberShape::Number },
        { u"[Red]0.00;[Blue]-0.00"_s, NumberShape::Number },
        { u"\"den\" 0"_s, NumberShape::Number },
        { u"d/m/yyyy"_s, NumberShape::Date },
        { u"[$-405]d\\.\\ mmmm\\ yyyy"_s, NumberShape::Date },
        { u"mmmm"_s, NumberShape::Date },
        { u"h:mm"_s, NumberShape::Time },
        { u"mm:ss"_s, NumberShape::TimeWithSeconds },
        { u"[h]:mm"_s, NumberShape::Time },
        { u"d.m.yyyy h:mm"_s, NumberShape::DateTime },
        { u"yyyy-mm-dd hh:mm:ss"_s, NumberShape::DateTimeWithSeconds },
    };
    for (const Case &c : shapes)
        EXPECT_EQ(ShapeOfFormatCode(c.code), c.shape) << c.code.toStdString();

    struct Text
    {
        double value;
        NumberShape shape;
        QString text;
    };
    // 45356.99999999 is less than a thousandth of a second before midnight and rounds to the next
    // day, date included. As a time, 1.25 loses its whole day and gives 6:00. Values with no
    // sensible date, such as 0.5, -3 and 3000000, are shown as numbers in spite of their format.
    const Text texts[] = {
        { 45356, NumberShape::Date, u"05.03.2024"_s },
        { 45356.99999999, NumberShape::DateTime, u"06.03.2024 0:00"_s },
        { 45356.5, NumberShape::DateTimeWithSeconds, u"05.03.2024 12:00:00"_s },
        { 1.25, NumberShape::Time, u"6:00"_s },
        { 0.5, NumberShape::Date, u"0,5"_s },
        { -3, NumberShape::Date, u"-3"_s },
        { 3e6, NumberShape::Date, u"3000000"_s },
        { 1234.5678, NumberShape::Number, u"1234,5678"_s },
    };
    for (const Text &t : texts)
        EXPECT_EQ(SpreadsheetNumberText(t.value, t.shape), t.text) << t.value;
}

TEST_F(SpreadsheetReaderTest, OldBinaryWorkbooksGiveTheirTextsNumbersAndDates)
{
    using Kind = BiffCell::Kind;
    const QString path = programDir() + u"/stary.xls"_s;
    // The cells give row, column, kind, text and number. B1 and A4 are left out to show that gaps
    // keep their place in the old format too.
    writeFile(path,
        BuildBiffWorkbook({ { 1, 1, Kind::Text, u"Rozvaděč"_s }, { 1, 3, Kind::Text, u"Příkon „kW“"_s },
            { 2, 1, Kind::Number, {}, 2.5 }, { 2, 2, Kind::Number, {}, 16 }, { 2, 3, Kind::Date, {}, 45356 },
            { 3, 1, Kind::DateTime, {}, 45356.5 }, { 3, 2, Kind::Time, {}, 0.75 },
            { 4, 2, Kind::Text, u"Rozvaděč"_s } }));
    const SpreadsheetContent content = read(path);
    EXPECT_EQ(content.rows,
        rowsOf({ { u"Rozvaděč"_s, QString(), u"Příkon „kW“"_s }, { u"2,5"_s, u"16"_s, u"05.03.2024"_s },
            { u"05.03.2024 12:00"_s, u"18:00"_s }, { QString(), u"Rozvaděč"_s } }));
    EXPECT_EQ(content.firstSelectedRow, 0);

    // A workbook whose strings run past what the file holds makes the library that reads old
    // workbooks read beyond its buffers (a build with the address checker stops it there): the
    // program goes on, and what it says names the file.
    const QString broken = QStringLiteral(TESSORA_FIXTURES_DIR) + u"/spreadsheets/damaged-strings.xls"_s;
    // Read twice, so that the first reading must also leave the program able to start another one.
    for (int i = 0; i < 2; ++i) {
        SpreadsheetContent damaged;
        QString error;
        // Both outcomes are accepted. Only when the file is refused must the message name it and
        // the content be empty.
        if (!ReadSpreadsheetFile(broken, &damaged, &error)) {
            EXPECT_TRUE(error.contains(u"damaged-strings.xls"_s)) << error.toStdString();
            EXPECT_EQ(damaged.rowCount(), 0);
        }
    }

    // Damaged: the compound file cut short, or its workbook stream gone.
    QByteArray cut = readFile(path);
    // 700 bytes hold the header of 512 bytes and just a part of the first sector after it.
    writeFile(programDir() + u"/useknuty.xls"_s, cut.first(700));
    expectRefused(programDir() + u"/useknuty.xls"_s, u"sešit"_s);
    QByteArray renamed = cut;
    // The name is stored with two bytes for each letter. The length is given because the literal
    // contains zero bytes and would otherwise end after the "W".
    const QByteArray streamName = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    // The new name has the same length, so nothing else in the file moves, and the one thing wrong
    // is that no stream has the expected name.
    renamed.replace(renamed.indexOf(streamName), 16, QByteArray("X\0o\0r\0k\0b\0o\0o\0k\0", 16));
    writeFile(programDir() + u"/bez-sesitu.xls"_s, renamed);
    expectRefused(programDir() + u"/bez-sesitu.xls"_s, u"sešit"_s);
}

TEST_F(SpreadsheetReaderTest, OldWorkbooksTellDatesAndTimesByTheirFormatsOwnCodes)
{
    // Letters of a quoted or escaped unit, of a colour and of a locale are no date or time codes.
    using Kind = BiffCell::Kind;
    // Row 1 holds plain numbers whose units contain the letters M, m, h, s or d, as do [RED] and
    // the locale. Row 2 holds real dates: 45306 is 15.01.2024, and the fraction 0.4375 is 10.5
    // hours, so 10:30.
    const QList<BiffCell> cells = {
        { 1, 1, Kind::Number, {}, 1500, u"#,##0\" MOhm\""_s },
        { 1, 2, Kind::Number, {}, 12.5, u"0.0\" m\""_s },
        { 1, 3, Kind::Number, {}, 340, u"0\\h"_s },
        { 1, 4, Kind::Number, {}, 0.025, u"0.000\" s\""_s },
        { 1, 5, Kind::Number, {}, 7, u"[RED]0\" min\""_s },
        { 1, 6, Kind::Number, {}, 0.12, u"[$-405]0.00\\ \"Ohm\""_s },
        { 2, 1, Kind::Number, {}, 45306, u"dd\\.mm\\.yyyy"_s },
        { 2, 2, Kind::Number, {}, 45306.4375, u"d.m.yyyy h:mm"_s },
        { 2, 3, Kind::Number, {}, 0.25, u"[h]:mm"_s },
        { 2, 4, Kind::Number, {}, 45306, u"mmmm yyyy \"měs.\""_s },
    };
    const std::vector<QStringList> expected = {
        { u"1500"_s, u"12,5"_s, u"340"_s, u"0,025"_s, u"7"_s, u"0,12"_s },
        { u"15.01.2024"_s, u"15.01.2024 10:30"_s, u"6:00"_s, u"15.01.2024"_s },
    };
    // A compound file keeps short streams in small blocks inside another stream. The formats must
    // be found in either place, with the same result.
    for (const BiffStream placement : { BiffStream::Ordinary, BiffStream::Small }) {
        SCOPED_TRACE(placement == BiffStream::Small ? "small stream" : "ordinary stream");
        const QString path = programDir() + u"/jednotky.xls"_s;
        writeFile(path, BuildBiffWorkbook(cells, u"List1"_s, placement));
        EXPECT_EQ(read(path).rows, expected);
    }
}

// Workbooks that a spreadsheet program wrote, saved with their second sheet open: the imports
// read the first worksheet, the page import the sheet that was open. Numbers whose formats carry
// a unit are numbers; date cells read as the short date "dd.mm.yyyy"; merged cells hold their
// text in the first of them.
TEST_F(SpreadsheetReaderTest, WorkbooksOfASpreadsheetProgramReadAsItShowsThem)
{
    // One list for both files, so the readers of the new and the old format are held to the same
    // texts. The merged cells give one text with no empty ones after it, though they cover three
    // columns.
    const std::vector<QStringList> values = {
        { u"izolační odpor"_s, u"1500"_s },
        { u"délka přívodu"_s, u"12,5"_s },
        { u"provozní hodiny"_s, u"340"_s },
        { u"vypínací čas"_s, u"0,025"_s },
        { u"unikající proud"_s, u"0,35"_s },
        { u"odpor ochranného vodiče"_s, u"0,12"_s },
        { u"datum měření"_s, u"15.01.2024"_s },
        { u"datum a čas"_s, u"15.01.2024 10:30"_s },
        { u"doba"_s, u"8:05:30"_s },
        { u"obecné číslo"_s, u"2,5"_s },
        { u"sloučené buňky přes tři sloupce"_s },
        { u"za sloučenými"_s, u"7"_s },
    };
    const std::vector<QStringList> notes = { { u"Poznámky"_s }, { u"tento list byl při uložení otevřený"_s } };
    // The first worksheet and the sheet left open are read from the same file, so a reader that
    // ignores the choice fails on one of the two.
    for (const char *name : { "formats.xlsx", "formats.xls" }) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(TESSORA_FIXTURES_DIR) + u"/spreadsheets/"_s + QString::fromUtf8(name);
        EXPECT_EQ(read(path).rows, values);
        SpreadsheetContent active;
        QString error;
        ASSERT_TRUE(ReadSpreadsheetFile(path, &active, &error, SheetChoice::ActiveSheet)) << error.toStdString();
        EXPECT_EQ(active.rows, notes);
    }
}

TEST_F(SpreadsheetReaderTest, DamagedOldWorkbooksGiveNoNumbersOfTheirOwn)
{
    // The numbers of an old workbook's records only refine what FreeXL reads: a compound file or a
    // workbook stream that does not hold together gives none, and never reads beyond its bytes.
    const QList<BiffCell> cells = { { 1, 1, BiffCell::Kind::Number, {}, 1500, u"0\" MOhm\""_s } };
    // The same cell in both placements. The cases below change one value at a time in one of these
    // two files.
    const QByteArray ordinary = BuildBiffWorkbook(cells);
    const QByteArray small = BuildBiffWorkbook(cells, u"List1"_s, BiffStream::Small);
    BiffSheetNumbers numbers;
    // The whole files must be read first. Otherwise a reader that refuses everything would pass
    // all the cases of damage.
    ASSERT_TRUE(ReadBiffSheetNumbers(ordinary, SheetChoice::FirstWorksheet, &numbers));
    EXPECT_EQ(numbers.cells.size(), 1u);
    ASSERT_TRUE(ReadBiffSheetNumbers(small, SheetChoice::FirstWorksheet, &numbers));
    EXPECT_EQ(numbers.sheetName, u"List1"_s);

    // Places in the files: the header, the allocation table (sector 0), the directory (sector 1)
    // with the workbook's entry second, then the workbook stream (or, small, the small-block table
    // and the root's blocks).
    constexpr qsizetype Table = 512, Entry = 1024 + 128, Stream = 1536;
    // Writes four bytes, the lowest first, at the given place. The bytes come in by value, so the
    // whole file is not changed and each case has a single fault.
    const auto with = [](QByteArray bytes, qsizetype at, quint32 value) {
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    // Looks for the record that names the sheet, from the start of the stream on, so that equal
    // bytes in the header or the tables are not taken for it. After its type and length of two
    // bytes each comes the position of the sheet, hence the + 4 below.
    const qsizetype sheetRecord = ordinary.indexOf(QByteArray("\x85\x00", 2), Stream);
    ASSERT_GT(sheetRecord, 0);
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // Table + 4 is the entry of sector 1, the directory. Set to 1, it names itself as the next
    // sector, and a reader without a limit would go round for good. The same holds for the first
    // small block set to 0. In the workbook's directory entry, + 116 is the first sector and + 120
    // the size. A cut at 1400 falls inside the directory, which spans 1024 to 1536.
    const std::vector<Case> cases = {
        { "no allocation table", with(ordinary, 0x2C, 0) },
        { "an allocation table larger than the file", with(ordinary, 0x2C, 1000) },
        { "the directory beyond the file", with(ordinary, 0x30, 500) },
        { "the directory's chain in a circle", with(ordinary, Table + 4, 1) },
        { "a stream longer than its chain", with(ordinary, Entry + 120, 0x100000) },
        { "a stream starting beyond the table", with(ordinary, Entry + 116, 0xFFFFFF) },
        { "a small block beyond the root's blocks", with(small, Stream, 0xFFFFFFF) },
        { "the small blocks in a circle", with(small, Stream, 0) },
        { "the sheet beyond the stream", with(ordinary, sheetRecord + 4, 0xFFFFFF) },
        { "a workbook of an unknown version", with(ordinary, Stream + 4, 0x0300) },
        { "cut short", ordinary.first(1400) },
        { "no compound file", QByteArray(4096, '\xFF') },
    };
    for (const Case &c : cases) {
        BiffSheetNumbers damaged;
        // A name left from an earlier reading, which a refusal has to clear together with the
        // cells.
        damaged.sheetName = u"stará"_s;
        EXPECT_FALSE(ReadBiffSheetNumbers(c.bytes, SheetChoice::ActiveSheet, &damaged)) << c.what;
        EXPECT_TRUE(damaged.sheetName.isEmpty() && damaged.cells.empty()) << c.what;
    }
}
