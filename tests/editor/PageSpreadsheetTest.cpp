/*
 * Checks the exchange of page rows with spreadsheets in both directions, for switchboards with
 * circuits and for rooms with appliances. PageTablesPair builds the linked master and detail
 * tables, the export tests read the workbook back cell by cell, and contentOf() turns an exported
 * sheet into import input for the round trip. In the page layout column 1 holds a marker telling
 * master rows from detail rows, column 2 the sort key and the rest the values. Export and import
 * both depend on which master and detail are current, so the order in which rows are added and
 * moved to is part of each set-up.
 */
#include "editor/PageSpreadsheet.h"

#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"

#include "support/TessoraTest.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using PageTables::Table;

// A master table and its detail table as the job document makes them; the detail shows the
// details of the current master, as on the pages.
struct PageTablesPair
{
    // Mode 4 makes rooms and appliances, any other mode switchboards and circuits; the tests use
    // 3. Inside the body, mode is the int parameter, which hides the member of the same name.
    explicit PageTablesPair(int mode) : mode(ExchangeModeOf(mode))
    {
        const bool rooms = mode == 4;
        for (auto [table, kind] : { std::pair { &master, rooms ? Table::Mist1 : Table::Rozv1 },
                 std::pair { &detail, rooms ? Table::Mist2 : Table::Rozv2 } }) {
            table->setFieldDefs(PageTables::Fields(kind));
            table->setIndexFieldNames(PageTables::IndexField(kind));
            table->CreateDataSet();
        }
        // The filter holds a copy of the master's key, so it has to be set again whenever the
        // current master moves or is posted. The connections capture this, so the pair must stay
        // where it was made.
        QObject::connect(&master, &ClientDataSet::afterScroll, &master, [this] { follow(); });
        QObject::connect(&master, &ClientDataSet::afterPost, &master, [this] { follow(); });
    }

    // Limits the detail to rows whose key field equals that of the current master. With no current
    // master, or one without a key, the filter lets no row through, so a new master starts with an
    // empty detail.
    void follow()
    {
        const std::optional<qint64> key = HasCurrentRow(master) && !master.FieldByName(mode.keyField).isNull()
            ? std::optional(master.FieldByName(mode.keyField).asInteger())
            : std::nullopt;
        // The filter runs long after this function has returned, so it captures copies of the name
        // and the key.
        const QString field = mode.keyField;
        detail.setFilter([key, field](const RowView &row) { return key && row.integer(field) == *key; });
        detail.setFiltered(true);
    }

    // A master row with the values by field name; it becomes current.
    void addMaster(const QList<std::pair<QString, QVariant>> &values)
    {
        // The defaults go in before the caller's values, so a value such as Zavada can be given to
        // override them. The key field is not set here.
        master.Append();
        master.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        master.FieldByName(u"Zavada"_s).setAsBoolean(false);
        master.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
        for (const auto &[field, value] : values)
            master.FieldByName(field).setValue(value);
        master.Post();
    }

    // Needs a posted master as the current row, because its key is copied into the detail. With
    // that key the new row passes the filter and stays visible.
    void addDetail(const QList<std::pair<QString, QVariant>> &values)
    {
        const qint64 key = master.FieldByName(mode.keyField).asInteger();
        detail.Append();
        detail.FieldByName(mode.keyField).setAsInteger(key);
        detail.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        // The defect mark is an integer in the detail and a boolean in the master, so callers pass
        // 1 here and true to addMaster().
        detail.FieldByName(u"Zavada"_s).setAsInteger(0);
        detail.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
        for (const auto &[field, value] : values)
            detail.FieldByName(field).setValue(value);
        detail.Post();
    }

    // The values of a field over every row, whatever the filter.
    QStringList all(ClientDataSet &table, const QString &field)
    {
        // Lives until the function returns, so the loop below also meets the rows the filter
        // hides.
        const ShowAllRows rows(table);
        QStringList values;
        for (int i = 0; i < table.visibleCount(); ++i)
            values << table.visibleRow(i).text(field);
        return values;
    }

    // A reference and not a copy, so what ExchangeModeOf() returns has to outlive the pair. It
    // gives the key field and the two row markers.
    const ExchangeMode &mode;
    ClientDataSet master;
    ClientDataSet detail;
};

// Two switchboards of three circuits each; the second switchboard and its second circuit current.
void fillTwoSwitchboards(PageTablesPair &tables)
{
    tables.addMaster(
        { { u"MistoMereni"_s, u"RH1"_s }, { u"Popis"_s, u"Oceloplech\r\nIP 43"_s }, { u"Zavada"_s, true } });
    // IzolacniOdpor holds two measurements in one text, set apart by spaces. The export splits
    // them into columns 6 and 7.
    tables.addDetail({ { u"JisteniObvodu"_s, u"B16"_s }, { u"JmenoPopisObvodu"_s, u"=A1"_s },
        { u"DimenzePrivodu"_s, u"CYKY 3x2,5"_s }, { u"IzolacniOdpor"_s, u">200            0,52"_s } });
    tables.addDetail({ { u"JisteniObvodu"_s, u"B10"_s }, { u"JmenoPopisObvodu"_s, u"12.5"_s }, { u"Zavada"_s, 1 } });
    tables.addDetail({ { u"JisteniObvodu"_s, u"C20"_s }, { u"JmenoPopisObvodu"_s, u"+420 sporák"_s } });
    tables.addMaster({ { u"MistoMereni"_s, u"RS2"_s } });
    tables.addDetail({ { u"JmenoPopisObvodu"_s, u"světla"_s } });
    tables.addDetail({ { u"JmenoPopisObvodu"_s, u"zásuvky"_s } });
    tables.addDetail({ { u"JmenoPopisObvodu"_s, u"bojler"_s } });
    // The middle circuit, so a position that was lost and fell back to the first or last row would
    // be noticed.
    tables.detail.setRecNo(2);
}

// What column 1 of rows 1 to the last shows: H headers, M masters, D details, "-" empty rows.
QString rowKinds(const Spreadsheet &book, const ExchangeMode &mode)
{
    // Gives one letter a row, so the string can be read as row numbers. In HH-MDDD-MDDD the
    // headers are rows 1 and 2, the masters rows 4 and 9, and the details rows 5 to 7 and 10 to
    // 12. Any text that is neither marker counts as H.
    QString kinds;
    for (int row = 1; row <= book.LastRow(); ++row) {
        const QString marker = book.Cell(row, 1);
        kinds += marker == mode.masterMarker ? u'M'
            : marker == mode.detailMarker    ? u'D'
            : marker.isEmpty()               ? u'-'
                                             : u'H';
    }
    return kinds;
}

// Columns count from 1 in the workbook but from 0 in the list. Empty cells are compared with {} in
// the tests.
QStringList rowCells(const Spreadsheet &book, int row, int columns)
{
    QStringList cells;
    for (int column = 1; column <= columns; ++column)
        cells << book.Cell(row, column);
    return cells;
}

// The cells of the workbook's current sheet as the reader gives them.
SpreadsheetContent contentOf(const Spreadsheet &book, int columns = 11)
{
    // The list starts at 0, so rows[0] is sheet row 1. Eleven columns fit the wider layout of the
    // rooms; for switchboards the last three come out empty.
    SpreadsheetContent content;
    for (int row = 1; row <= book.LastRow(); ++row)
        content.rows.push_back(rowCells(book, row, columns));
    return content;
}

class PageSpreadsheetTest : public TessoraTest
{
};

} // namespace

TEST_F(PageSpreadsheetTest, TheDefaultExportOfTwoSwitchboardsLaysOutHeadersGroupsAndBoldMasterRows)
{
    PageTablesPair tables(3);
    fillTwoSwitchboards(tables);
    Spreadsheet book;
    // The callback gets the text to display, and its result decides whether the export goes on:
    // true continues, false stops.
    QStringList progress;
    const ExportCounts counts = ExportPageRows(
        book, tables.mode, tables.master, tables.detail, ExportChoice::Everything, [&](const QString &text) {
            progress << text;
            return true;
        });
    EXPECT_EQ(counts.masters, 2);
    EXPECT_EQ(counts.details, 6);
    EXPECT_FALSE(counts.stopped);
    // The page finds its tables as it left them.
    EXPECT_EQ(tables.master.RecNo(), 2);
    // Everything walks through the details of both masters, so the position and the filter of the
    // detail have to be put back as well.
    EXPECT_EQ(tables.detail.RecNo(), 2);
    EXPECT_EQ(tables.detail.RecordCount(), 3);
    EXPECT_EQ(rowKinds(book, tables.mode), u"HH-MDDD-MDDD"_s);
    EXPECT_EQ(rowCells(book, 1, 8),
        (QStringList { u"MÍSTA"_s, u"Řazení"_s, u"Místo měření"_s, u"Popis"_s, {}, {}, {}, u"Závada"_s }));
    EXPECT_EQ(rowCells(book, 2, 8),
        (QStringList { u"OBVODY"_s, u"Řazení"_s, u"Jištění obvodu"_s, u"Jméno a popis obvodu"_s, u"Dimenze přívodu"_s,
            u"Izol.R[MOhm]"_s, u"Z[Ohm]"_s, u"Závada"_s }));
    // Sort keys are made at run time, so the expected values are taken from the tables.
    const QStringList boardSorts = tables.all(tables.master, u"Sort"_s);
    const QStringList circuitSorts = tables.all(tables.detail, u"Sort"_s);
    // The line break in the description is written as #, and the import turns it back. The defect
    // mark becomes a word, "závada" or "ok".
    EXPECT_EQ(rowCells(book, 4, 8),
        (QStringList { u"xwema"_s, boardSorts[0], u"RH1"_s, u"Oceloplech#IP 43"_s, {}, {}, {}, u"závada"_s }));
    // Texts a spreadsheet would take for a formula or a number go in as they are.
    EXPECT_EQ(rowCells(book, 5, 8),
        (QStringList {
            u"xweoa"_s, circuitSorts[0], u"B16"_s, u"=A1"_s, u"CYKY 3x2,5"_s, u">200"_s, u"0,52"_s, u"ok"_s }));
    EXPECT_EQ(rowCells(book, 6, 8),
        (QStringList { u"xweoa"_s, circuitSorts[1], u"B10"_s, u"12.5"_s, {}, {}, {}, u"závada"_s }));
    EXPECT_EQ(book.Cell(7, 4), u"+420 sporák"_s);
    // A measured value that is a plain number is a number cell, so the spreadsheet can sum it; keys,
    // names and a value with a sign stay text.
    EXPECT_TRUE(book.IsNumber(5, 7));
    for (const int column : { 2, 3, 4, 5, 6, 8 })
        EXPECT_FALSE(book.IsNumber(5, column)) << column;
    EXPECT_FALSE(book.IsNumber(6, 4));
    EXPECT_EQ(rowCells(book, 9, 3), (QStringList { u"xwema"_s, boardSorts[1], u"RS2"_s }));
    EXPECT_EQ(book.Cell(9, 8), u"ok"_s);
    for (int row : { 1, 2, 4, 9 })
        EXPECT_TRUE(book.IsBold(row, 3)) << row;
    for (int row : { 5, 10, 12 })
        EXPECT_FALSE(book.IsBold(row, 3)) << row;
    // Set for columns 1 to 8, so the list is read with column - 1.
    const QList<double> widths = { 11, 16, 40, 40, 20, 20, 9, 9 };
    for (int column = 1; column <= 8; ++column)
        EXPECT_EQ(book.ColumnWidth(column), widths[column - 1]) << column;
    // Progress by master and detail position, then by row while the master rows are made bold.
    EXPECT_EQ(progress.value(0), u" 001/002 - 001/003"_s);
    // The last circuit of the last switchboard. The closing count goes up to 12, the last row of
    // the sheet.
    EXPECT_TRUE(progress.contains(u" 002/002 - 003/003"_s));
    EXPECT_EQ(progress.last(), u" 012/012"_s);
}

TEST_F(PageSpreadsheetTest, EachChoiceWritesItsRows)
{
    struct Case
    {
        ExportChoice choice;
        QString kinds;
        int masters, details;
        QStringList detailNames; // column 4 of the detail rows
    };
    const QStringList all = { u"=A1"_s, u"12.5"_s, u"+420 sporák"_s, u"světla"_s, u"zásuvky"_s, u"bojler"_s };
    // RS2 and its second circuit are current, which is why the choices for current rows give
    // "světla" to "bojler" and "zásuvky" alone. Both headers appear just where masters and details
    // are written together, and masters without details follow each other with no empty row
    // between them.
    const std::vector<Case> cases = {
        { ExportChoice::MastersOnly, u"H-MM"_s, 2, 0, {} },
        { ExportChoice::AllDetails, u"H-DDDDDD"_s, 0, 6, all },
        { ExportChoice::DetailsOfCurrent, u"H-DDD"_s, 0, 3, { u"světla"_s, u"zásuvky"_s, u"bojler"_s } },
        { ExportChoice::CurrentDetail, u"H-D"_s, 0, 1, { u"zásuvky"_s } },
        { ExportChoice::CurrentWithDetails, u"HH-MDDD"_s, 1, 3, { u"světla"_s, u"zásuvky"_s, u"bojler"_s } },
        { ExportChoice::Everything, u"HH-MDDD-MDDD"_s, 2, 6, all },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.choice));
        // Built anew for every choice, so no case depends on the position another export has left.
        PageTablesPair tables(3);
        fillTwoSwitchboards(tables);
        Spreadsheet book;
        // An empty progress callback is allowed, and the export then runs to its end.
        const ExportCounts counts = ExportPageRows(book, tables.mode, tables.master, tables.detail, c.choice, {});
        EXPECT_EQ(rowKinds(book, tables.mode), c.kinds);
        EXPECT_EQ(counts.masters, c.masters);
        EXPECT_EQ(counts.details, c.details);
        QStringList names;
        for (int row = 1; row <= book.LastRow(); ++row)
            if (book.Cell(row, 1) == u"xweoa"_s)
                names << book.Cell(row, 4);
        EXPECT_EQ(names, c.detailNames);
        // The header of the masters is the only header when no detail is written.
        EXPECT_EQ(book.Cell(1, 1),
            c.choice == ExportChoice::MastersOnly || c.choice == ExportChoice::CurrentWithDetails
                    || c.choice == ExportChoice::Everything
                ? u"MÍSTA"_s
                : u"OBVODY"_s);
    }
}

TEST_F(PageSpreadsheetTest, AStopEndsTheExportAfterTheCurrentRow)
{
    PageTablesPair tables(3);
    fillTwoSwitchboards(tables);
    Spreadsheet book;
    int calls = 0;
    // The callback is asked for each detail row. It answers true for the first and false for the
    // second, which is written all the same, hence two details.
    const ExportCounts counts = ExportPageRows(book, tables.mode, tables.master, tables.detail,
        ExportChoice::Everything, [&](const QString &) { return ++calls < 2; });
    EXPECT_TRUE(counts.stopped);
    EXPECT_EQ(counts.masters, 1);
    EXPECT_EQ(counts.details, 2);
    EXPECT_EQ(rowKinds(book, tables.mode), u"HH-MDD"_s);
    // The bold pass over the master rows still runs after a stop.
    EXPECT_TRUE(book.IsBold(4, 1));
}

TEST_F(PageSpreadsheetTest, RoomsAndAppliancesHaveTheirOwnColumns)
{
    PageTablesPair tables(4);
    tables.addMaster({ { u"NazevProstoru"_s, u"Kuchyně"_s }, { u"Poznamka"_s, u"1.NP"_s },
        { u"MernaJednotka"_s, u"Ohm"_s }, { u"Zavada"_s, true } });
    // IP and the power both look like numbers, but the IP value is a text. The optional value 0.4
    // is written with a decimal comma, while a text in the same pair of optional columns,
    // "@kuchyň", goes in unchanged.
    tables.addDetail({ { u"PocetSpotrebicu"_s, 2 }, { u"PopisSpotrebice"_s, u"sporák"_s }, { u"IP"_s, u"20"_s },
        { u"Nx"_s, 1 }, { u"P"_s, 1500 }, { u"Kategorie"_s, u"tepelná"_s }, { u"OchNDN"_s, 0.4 },
        { u"Poznamka"_s, u"@kuchyň"_s }, { u"Zavada"_s, 1 } });
    Spreadsheet book;
    ExportPageRows(book, tables.mode, tables.master, tables.detail, ExportChoice::Everything, {});
    EXPECT_EQ(rowKinds(book, tables.mode), u"HH-MD"_s);
    // The room header leaves columns 6 to 10 empty so that its defect column lines up with that of
    // the appliances in column 11.
    EXPECT_EQ(rowCells(book, 1, 11),
        (QStringList { u"PROSTORY"_s, u"Řazení"_s, u"Název prostoru"_s, u"Poznámka"_s, u"Jednotka"_s, {}, {}, {}, {},
            {}, u"Závada"_s }));
    EXPECT_EQ(rowCells(book, 2, 11),
        (QStringList { u"SPOTŘEBIČE"_s, u"Řazení"_s, u"Počet spotřebičů"_s, u"Popis spotřebiče"_s, u"IP"_s, u"Nx"_s,
            u"P[W]"_s, u"Kategorie"_s, u"Volitelné 1"_s, u"Volitelné 2"_s, u"Závada"_s }));
    const QString roomSort = tables.all(tables.master, u"Sort"_s).value(0);
    EXPECT_EQ(rowCells(book, 4, 11),
        (QStringList { u"xwepa"_s, roomSort, u"Kuchyně"_s, u"1.NP"_s, u"Ohm"_s, {}, {}, {}, {}, {}, u"závada"_s }));
    const QString applianceSort = tables.all(tables.detail, u"Sort"_s).value(0);
    EXPECT_EQ(rowCells(book, 5, 11),
        (QStringList { u"xwesa"_s, applianceSort, u"2"_s, u"sporák"_s, u"20"_s, u"1"_s, u"1500"_s, u"tepelná"_s,
            u"0,4"_s, u"@kuchyň"_s, u"závada"_s }));
    // The count, Nx, the power and the optional number are numbers; the protection code IP stays text.
    for (int column = 1; column <= 11; ++column)
        EXPECT_EQ(book.IsNumber(5, column), column == 3 || column == 6 || column == 7 || column == 9) << column;
    // The name of the room is text, although the same column holds a number in the appliance rows.
    EXPECT_FALSE(book.IsNumber(4, 3));
    const QList<double> widths = { 11, 16, 40, 30, 9, 9, 9, 9, 10, 14, 9 };
    for (int column = 1; column <= 11; ++column)
        EXPECT_EQ(book.ColumnWidth(column), widths[column - 1]) << column;
}

TEST_F(PageSpreadsheetTest, EverySwitchboardGetsASheetOfItsOwn)
{
    PageTablesPair tables(3);
    fillTwoSwitchboards(tables);
    // A long description: twelve lines, one of 300 characters; and a heading circuit.
    tables.master.First();
    // Twelve lines are two more than a sheet takes, and the second is longer than one cell is
    // given, so both limits are met in one description.
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << (i == 2 ? QString(300, u'x') : u"řádek %1"_s.arg(i));
    tables.master.Edit();
    tables.master.FieldByName(u"Popis"_s).setAsString(lines.join(u"\r\n"_s));
    tables.master.Post();
    // RS2 is made current again, so the heading below goes into its first circuit and the export
    // of the current switchboard at the end finds RS2.
    tables.master.Last();
    tables.detail.First();
    tables.detail.Edit();
    tables.detail.FieldByName(u"JmenoPopisObvodu"_s).setAsString(u"HLAVNÍ OBVODY 1.NP"_s);
    tables.detail.Post();

    Spreadsheet book;
    // The flag chooses between all switchboards, with false, and just the current one, with true.
    const ExportCounts counts = ExportSwitchboardSheets(book, tables.master, tables.detail, false, {});
    EXPECT_EQ(counts.masters, 2);
    EXPECT_EQ(counts.details, 6);
    ASSERT_EQ(book.SheetCount(), 2);

    // The first switchboard: name, ten description lines cut to 254 characters, and the header
    // and circuits below them.
    book.SetCurrentSheet(0);
    // Sheets count from 0, rows and columns from 1.
    EXPECT_EQ(book.Cell(3, 1), u"RH1"_s);
    EXPECT_TRUE(book.IsBold(3, 1));
    EXPECT_EQ(book.FontSize(3, 1), 16);
    EXPECT_EQ(book.Cell(5, 1), u"řádek 1"_s);
    EXPECT_EQ(book.Cell(6, 1), QString(254, u'x'));
    EXPECT_EQ(book.Cell(14, 1), u"řádek 10"_s);
    EXPECT_EQ(book.FontSize(5, 1), 12);
    EXPECT_EQ(
        rowCells(book, 15, 3), (QStringList { u"Jištění obvodu"_s, u"Jméno a popis obvodu"_s, u"Dimenze přívodu"_s }));
    EXPECT_TRUE(book.IsBold(15, 2));
    EXPECT_EQ(rowCells(book, 18, 3), (QStringList { u"B16"_s, u"=A1"_s, u"CYKY 3x2,5"_s }));
    // Ten description lines fill rows 5 to 14 and push the header down to row 15. The circuits
    // start three rows below it, so three of them take rows 18 to 20. Without a description the
    // header stays in row 9 and the circuits start in row 12.
    EXPECT_EQ(book.LastRow(), 20);
    EXPECT_EQ(book.ColumnWidth(1), 20);
    EXPECT_EQ(book.ColumnWidth(2), 40);
    EXPECT_EQ(book.ColumnWidth(3), 20);

    // The second: the usual rows, the header in row 9 and the circuits from row 12.
    book.SetCurrentSheet(1);
    EXPECT_EQ(book.Cell(3, 1), u"RS2"_s);
    EXPECT_EQ(book.Cell(5, 1), QString());
    EXPECT_EQ(book.Cell(9, 1), u"Jištění obvodu"_s);
    EXPECT_TRUE(book.IsBold(9, 3));
    // The heading circuit has just a name, and its row is bold while the ordinary circuit below it
    // is not.
    EXPECT_EQ(rowCells(book, 12, 3), (QStringList { {}, u"HLAVNÍ OBVODY 1.NP"_s, {} }));
    EXPECT_TRUE(book.IsBold(12, 2));
    EXPECT_FALSE(book.IsBold(13, 2));
    EXPECT_EQ(book.Cell(14, 2), u"bojler"_s);
    for (int row = 4; row <= 8; ++row)
        EXPECT_EQ(book.FontSize(row, 1), 12) << row;

    // Only the current switchboard.
    Spreadsheet one;
    EXPECT_EQ(ExportSwitchboardSheets(one, tables.master, tables.detail, true, {}).masters, 1);
    EXPECT_EQ(one.SheetCount(), 1);
    EXPECT_EQ(one.Cell(3, 1), u"RS2"_s);
}

TEST_F(PageSpreadsheetTest, DefectWords)
{
    // Upper and lower case make no difference, accented letters included.
    for (const QString &word :
        { u"závada"_s, u"ZÁVADA"_s, u"z"_s, u"Z"_s, u"ko"_s, u"KO"_s, u"a"_s, u"ano"_s, u"ANO"_s, u"Ano"_s })
        EXPECT_TRUE(IsDefectWord(word)) << word.toStdString();
    // The whole cell has to be the word: a leading space or another ending, as in "závady", is
    // enough to make it no defect. An empty cell and "1" are no defect either.
    for (const QString &word : { u"ok"_s, u"OK"_s, u"x"_s, QString(), u" ano"_s, u"ne"_s, u"1"_s, u"závady"_s })
        EXPECT_FALSE(IsDefectWord(word)) << word.toStdString();
}

TEST_F(PageSpreadsheetTest, AnExportedSheetImportsBackWithItsKeysAndTwiceAsNewRows)
{
    PageTablesPair source(3);
    fillTwoSwitchboards(source);
    Spreadsheet book;
    ExportPageRows(book, source.mode, source.master, source.detail, ExportChoice::Everything, {});
    const SpreadsheetContent content = contentOf(book);

    PageTablesPair target(3);
    QStringList progress;
    // The empty settings stand for the defaults.
    const ImportCounts counts
        = ImportPageRows(content, target.mode, target.master, target.detail, {}, {}, [&](const QString &text) {
              progress << text;
              return true;
          });
    EXPECT_EQ(counts.masters, 2);
    EXPECT_EQ(counts.details, 6);
    EXPECT_TRUE(counts.error.isEmpty());
    // Progress is reported for every sheet row, headers and empty rows included, so the fourth
    // text belongs to row 4. By then the first switchboard is in and none of its circuits.
    EXPECT_EQ(progress.value(3), u" řádek excelu: 00004, imp.míst: 00001, imp.obvodů: 00000"_s);
    // The target starts empty, so the keys in the sheet are free and are taken over as they are.
    for (const QString &field : { u"Sort"_s, u"MistoMereni"_s, u"Popis"_s, u"Zavada"_s })
        EXPECT_EQ(target.all(target.master, field), source.all(source.master, field)) << field.toStdString();
    // IzolacniOdpor went out as two cells and must come back as the one text, with the same spaces
    // between the parts. TlacitkoCopy is not among the exported columns, so the import has to fill
    // it in itself.
    for (const QString &field : { u"Sort"_s, u"JisteniObvodu"_s, u"JmenoPopisObvodu"_s, u"DimenzePrivodu"_s,
             u"IzolacniOdpor"_s, u"Zavada"_s, u"TlacitkoCopy"_s })
        EXPECT_EQ(target.all(target.detail, field), source.all(source.detail, field)) << field.toStdString();
    // Each circuit belongs to its switchboard's new row.
    target.master.First();
    EXPECT_EQ(
        target.all(target.detail, u"CisloMista"_s), (QStringList { u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"2"_s }));

    // Imported again: every row once more, with new keys, no key twice.
    ImportPageRows(content, target.mode, target.master, target.detail, {}, {}, {});
    // The second import meets keys that are already in the tables. Its rows are added beside the
    // old ones instead of replacing them.
    const QStringList boards = target.all(target.master, u"MistoMereni"_s);
    EXPECT_EQ(boards.count(u"RH1"_s), 2);
    EXPECT_EQ(boards.count(u"RS2"_s), 2);
    const QStringList circuitKeys = target.all(target.detail, u"Sort"_s);
    EXPECT_EQ(circuitKeys.size(), 12);
    EXPECT_EQ(QSet<QString>(circuitKeys.begin(), circuitKeys.end()).size(), 12);
    for (const QString &key : circuitKeys)
        EXPECT_TRUE(IsWellFormedSortKey(key)) << key.toStdString();
}

TEST_F(PageSpreadsheetTest, RoomsImportWithNumbersThatConvertOrStayEmpty)
{
    PageTablesPair tables(4);
    SpreadsheetContent content;
    // The cases are a malformed key, a well-formed key used twice, numbers that do not convert,
    // and a last row that ends after four cells, whose missing cells count as empty.
    content.rows = {
        { u"xwepa"_s, {}, u"Koupelna"_s, u"2.NP"_s, u"Ohm"_s, {}, {}, {}, {}, {}, u"ano"_s },
        { u"xwesa"_s, u"bad key"_s, u"3"_s, u"pračka"_s, u"44"_s, u"2"_s, u"2200"_s, u"motorová"_s, u"0,4"_s, u"x"_s,
            u"Z"_s },
        { u"xwesa"_s, u"240101120000000"_s, u"tři"_s, u"fén"_s, {}, u"1,5"_s, u"velký"_s, {}, u"ne"_s, {}, u"ok"_s },
        { u"xwesa"_s, u"240101120000000"_s, u"1"_s, u"světlo"_s },
    };
    const ImportCounts counts = ImportPageRows(content, tables.mode, tables.master, tables.detail, {}, {}, {});
    EXPECT_EQ(counts.masters, 1);
    EXPECT_EQ(counts.details, 3);
    EXPECT_EQ(tables.all(tables.master, u"NazevProstoru"_s), QStringList { u"Koupelna"_s });
    EXPECT_EQ(tables.all(tables.master, u"Zavada"_s), QStringList { u"True"_s });
    EXPECT_EQ(tables.all(tables.detail, u"PopisSpotrebice"_s), (QStringList { u"fén"_s, u"pračka"_s, u"světlo"_s }))
        << "rows in the order of their keys";
    // The rows are looked up one after another below, whichever room is current.
    tables.detail.setFiltered(false);
    ASSERT_TRUE(tables.detail.Locate(u"PopisSpotrebice"_s, u"pračka"_s));
    const RowView washer(tables.detail, tables.detail.storedRow(tables.detail.currentPosition()));
    EXPECT_EQ(washer.text(u"PocetSpotrebicu"_s), u"3"_s);
    EXPECT_EQ(washer.text(u"P"_s), u"2200"_s);
    EXPECT_EQ(washer.number(u"OchNDN"_s), 0.4);
    EXPECT_EQ(washer.integer(u"Zavada"_s), 1);
    EXPECT_TRUE(IsWellFormedSortKey(washer.text(u"Sort"_s)));
    ASSERT_TRUE(tables.detail.Locate(u"PopisSpotrebice"_s, u"fén"_s));
    const RowView dryer(tables.detail, tables.detail.storedRow(tables.detail.currentPosition()));
    EXPECT_EQ(dryer.text(u"Sort"_s), u"240101120000000"_s);
    // "tři", "1,5", "velký" and "ne" leave their fields null instead of 0. "1,5" is refused for
    // Nx, although the comma itself is accepted in the optional number of the washer.
    for (const QString &field : { u"PocetSpotrebicu"_s, u"Nx"_s, u"P"_s, u"OchNDN"_s })
        EXPECT_TRUE(dryer.isNull(field)) << field.toStdString();
    EXPECT_EQ(dryer.integer(u"Zavada"_s), 0);
    // The second row with the same key in the file gets a new one.
    ASSERT_TRUE(tables.detail.Locate(u"PopisSpotrebice"_s, u"světlo"_s));
    EXPECT_NE(tables.detail.FieldByName(u"Sort"_s).asString(), u"240101120000000"_s);
}

TEST_F(PageSpreadsheetTest, DetailsWithoutAMasterRowGoIntoANewOrTheCurrentMaster)
{
    // The new master is named after the time of the import, so the clock is fixed to make the name
    // predictable: "im 05.03.26 14:07:09".
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    SpreadsheetContent content;
    // The row with an unknown text lies between the details to show that it is skipped and does
    // not start another master: the circuit after it joins the first two.
    content.rows = { { u"xweoa"_s, {}, u"B16"_s, u"světla"_s }, { u"xweoa"_s, {}, u"B10"_s, u"zásuvky"_s },
        { u"jiný text"_s, u"x"_s }, { u"xweoa"_s, {}, u"C20"_s, u"sporák"_s } };
    {
        PageTablesPair tables(3);
        tables.addMaster({ { u"MistoMereni"_s, u"RH1"_s } });
        const ImportCounts counts = ImportPageRows(content, tables.mode, tables.master, tables.detail, {}, {}, {});
        EXPECT_EQ(counts.masters, 0);
        EXPECT_EQ(counts.details, 3);
        EXPECT_EQ(tables.all(tables.master, u"MistoMereni"_s), (QStringList { u"RH1"_s, u"im 05.03.26 14:07:09"_s }));
        EXPECT_EQ(tables.all(tables.detail, u"CisloMista"_s), (QStringList { u"2"_s, u"2"_s, u"2"_s }));
        // The switchboard current before is current again.
        EXPECT_EQ(tables.master.FieldByName(u"MistoMereni"_s).asString(), u"RH1"_s);
    }
    {
        PageTablesPair tables(3);
        tables.addMaster({ { u"MistoMereni"_s, u"RH1"_s } });
        tables.addMaster({ { u"MistoMereni"_s, u"RS2"_s } });
        ImportSettings settings;
        // The details now go to the current master, which is RS2 because it was added last. Its
        // number is 2 as well, so the check of the master names is what tells this case from the
        // one above.
        settings.newMasterForOrphans = false;
        ImportPageRows(content, tables.mode, tables.master, tables.detail, settings, {}, {});
        EXPECT_EQ(tables.all(tables.master, u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s }));
        EXPECT_EQ(tables.all(tables.detail, u"CisloMista"_s), (QStringList { u"2"_s, u"2"_s, u"2"_s }));
    }
}

TEST_F(PageSpreadsheetTest, TheRowsReadFollowTheOptions)
{
    // Rows 1 to 37: a master in row 5 with a detail, eight empty rows, an unknown text in row 15,
    // four empty rows, a master in row 20 with two details, an empty row 23, three details, then
    // ten empty rows and a master in row 37 that comes too late.
    SpreadsheetContent content;
    content.rows.resize(37);
    // Takes the row as counted in the sheet. The name goes into the third cell, which is
    // MistoMereni for a master and JisteniObvodu for a detail, and the key stays empty.
    const auto put = [&](int row, const QString &marker, const QString &name) {
        content.rows[size_t(row - 1)] = { marker, {}, name };
    };
    put(5, u"xwema"_s, u"A"_s);
    put(6, u"xweoa"_s, u"a1"_s);
    put(15, u"poznámka"_s, {});
    put(20, u"xwema"_s, u"B"_s);
    put(21, u"xweoa"_s, u"b1"_s);
    put(22, u"xweoa"_s, u"b2"_s);
    put(24, u"xweoa"_s, u"b3"_s);
    put(25, u"xweoa"_s, u"b4"_s);
    put(26, u"xweoa"_s, u"b5"_s);
    put(37, u"xwema"_s, u"C"_s);
    struct Case
    {
        const char *what;
        ImportSettings settings;
        QStringList boards;
        QStringList circuits;
    };
    // The count of empty rows starts again at any text. Rows 7 to 14 and 16 to 19 make twelve
    // empty rows, but the text in row 15 parts them into eight and four, so B is still reached. A
    // selection is read across its empty row 23, and as 21 to 25 leaves out master B, its details
    // get a new master.
    const std::vector<Case> cases = {
        { "everything until ten empty rows", {}, { u"A"_s, u"B"_s },
            { u"a1"_s, u"b1"_s, u"b2"_s, u"b3"_s, u"b4"_s, u"b5"_s } },
        { "masters only", { .rows = ImportRows::MastersOnly }, { u"A"_s, u"B"_s }, {} },
        { "details only, into the current master", { .rows = ImportRows::DetailsOnly, .newMasterForOrphans = false },
            { u"X"_s }, { u"a1"_s, u"b1"_s, u"b2"_s, u"b3"_s, u"b4"_s, u"b5"_s } },
        { "from row 20 to the first empty row", { .rows = ImportRows::FromSelectedToEmpty, .firstRow = 20 }, { u"B"_s },
            { u"b1"_s, u"b2"_s } },
        { "the selected rows 21 to 25", { .rows = ImportRows::Selected, .firstRow = 21, .lastRow = 25 }, { u"im"_s },
            { u"b1"_s, u"b2"_s, u"b3"_s, u"b4"_s } },
        { "a selection beyond the rows", { .rows = ImportRows::Selected, .firstRow = 36, .lastRow = 2000000 },
            { u"C"_s }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PageTablesPair tables(3);
        tables.addMaster({ { u"MistoMereni"_s, u"X"_s } });
        ImportPageRows(content, tables.mode, tables.master, tables.detail, c.settings, {}, {});
        // The first row is X, which was there before the import. What remains are the masters the
        // import added.
        QStringList boards = tables.all(tables.master, u"MistoMereni"_s).mid(1);
        // The name of a master made for orphans ends with the time, so it is cut down to what can
        // be compared.
        for (QString &board : boards)
            if (board.startsWith(u"im "_s))
                board = u"im"_s;
        // With no master added, X stands for the one the details went into.
        if (boards.isEmpty())
            boards << u"X"_s;
        EXPECT_EQ(boards, c.boards);
        EXPECT_EQ(tables.all(tables.detail, u"JisteniObvodu"_s), c.circuits);
    }
}

TEST_F(PageSpreadsheetTest, BadRowsAreCutSkippedOrBoundedButNeverCrash)
{
    PageTablesPair tables(3);
    SpreadsheetContent content;
    // An empty row, a master with nothing but its marker, a master with oversized cells, a detail
    // with an overlong resistance and a unit behind the impedance, and a detail with a resistance
    // alone.
    content.rows = {
        {},
        { u"xwema"_s },
        { u"xwema"_s, QString(100000, u'9'), QString(100000, u'R'), QString(50, u'#'), {}, {}, {}, u"ANO"_s },
        { u"xweoa"_s, {}, u"B16"_s, u"obvod"_s, {}, QString(30, u'1'), u"0,35 Ohm"_s },
        { u"xweoa"_s, {}, {}, {}, {}, u"200"_s },
    };
    const ImportCounts counts = ImportPageRows(content, tables.mode, tables.master, tables.detail, {}, {}, {});
    EXPECT_EQ(counts.masters, 2);
    EXPECT_EQ(counts.details, 2);
    const QStringList names = tables.all(tables.master, u"MistoMereni"_s);
    // The name is cut to 60 characters. The bare marker row still makes a master, with an empty
    // name, and no defect as its last cell is missing.
    EXPECT_EQ(names, (QStringList { QString(), QString(60, u'R') }));
    EXPECT_EQ(tables.all(tables.master, u"Zavada"_s), (QStringList { u"False"_s, u"True"_s }));
    // Each of the 50 # characters becomes a line break.
    EXPECT_EQ(tables.all(tables.master, u"Popis"_s).value(1).count(u"\r\n"_s), 50);
    for (const QString &key : tables.all(tables.master, u"Sort"_s))
        EXPECT_TRUE(IsWellFormedSortKey(key)) << key.toStdString();
    // The resistance: 16 characters of the first part, then the impedance, cut to the field.
    EXPECT_EQ(tables.all(tables.detail, u"IzolacniOdpor"_s), (QStringList { QString(16, u'1') + u"0,35"_s, u"200"_s }));

    // A million rows and more: reading stops at the limit.
    SpreadsheetContent huge;
    // The rows hold a text so that the stop at ten empty rows cannot end the reading early. The
    // master in the very last row lies beyond the limit.
    huge.rows.assign(ImportRowLimit + 5, QStringList { u"neznámý"_s });
    huge.rows.back() = { u"xwema"_s, {}, u"za hranicí"_s };
    // The selection covers all the rows, so the limit is what ends the reading.
    ImportSettings selected { .rows = ImportRows::Selected, .firstRow = 1, .lastRow = ImportRowLimit + 5 };
    const ImportCounts bounded = ImportPageRows(huge, tables.mode, tables.master, tables.detail, selected, {}, {});
    EXPECT_EQ(bounded.lastRow, ImportRowLimit);
    // The counts belong to one call, so the two masters of the first import are not in them.
    EXPECT_EQ(bounded.masters, 0);
}
