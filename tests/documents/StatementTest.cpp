/*
 * Checks a job's statement from its template to its stored file. Template lines are parsed and
 * selected by letter into rows of text cells, then prices and quantities are filled in and the
 * rows are marked for printing or saved. Since every cell is text, the tests compare strings, and
 * numbers count only where a function reads them. The order matters: rows start with a unit price
 * of 0 and keep the template's price in a cell of their own until ApplyPrices chooses between it
 * and the price list.
 */
#include "documents/Statement.h"

#include "core/PageTables.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include "support/TessoraTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Starts from an empty row and sets just the named cells, so each test shows only the columns it
// depends on.
StatementRow statementRow(std::initializer_list<std::pair<int, QString>> cells)
{
    StatementRow row = NewStatementRow();
    for (const auto &[column, text] : cells)
        row[column] = text;
    return row;
}

QStringList codesOf(const StatementRows &rows)
{
    QStringList codes;
    for (const StatementRow &row : rows)
        codes.append(row[StatementColumn::Kod]);
    return codes;
}

// Gives the built-in template in the form ReadStatementTemplate returns: without its first line,
// which is a header, and without blank lines.
QStringList defaultTemplateLines()
{
    QStringList lines = DefaultStatementTemplate().split(u'\n');
    lines.removeFirst();
    lines.removeAll(QString());
    return lines;
}

} // namespace

TEST(StatementTemplateTest, LinesSplitIntoTheirFields)
{
    struct Case
    {
        const char *name;
        QString line;
        TemplateLine expected;
    };
    // The last two flags mean "described by the user" and "heading". A description with a leading
    // blank is an item, one without it is a heading, and an empty one is typed by the user. The
    // blank therefore has to survive parsing, although blanks at the end and around other fields
    // are cut.
    const std::vector<Case> cases = {
        { "an item keeps its leading blank", u"E;101; Prohlídka rozváděče  ;ks;400;101;E301;"_s,
            { u"E"_s, u"101"_s, u" Prohlídka rozváděče"_s, u"ks"_s, u"400"_s, u"101"_s, u"E301"_s, false, false } },
        { "a heading, its empty price is 0", u"EH;100;Revize;;;;;"_s,
            { u"EH"_s, u"100"_s, u"Revize"_s, {}, u"0"_s, {}, {}, false, true } },
        { "an empty description may be typed", u"N;903;;;;;;"_s,
            { u"N"_s, u"903"_s, {}, {}, u"0"_s, {}, {}, true, false } },
        { "without the last ; the quantity code is lost", u"E;1; Položka;ks;10;5;E301"_s,
            { u"E"_s, u"1"_s, u" Položka"_s, u"ks"_s, u"10"_s, u"5"_s, {}, false, false } },
        { "blanks around the other fields go", u"  E  ;  7 ; x ;  m ; 12 ; 3 ; E302 ;rest"_s,
            { u"E"_s, u"7"_s, u" x"_s, u"m"_s, u"12"_s, u"3"_s, u"E302"_s, false, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseTemplateLine(c.line), c.expected);
    }
}

TEST(StatementTemplateTest, EachStatementTakesTheRowsOfItsSelectionLetter)
{
    struct Case
    {
        QString type;
        bool registerJob;
        QString letter;
        QStringList someCodes;
        QStringList absentCodes;
    };
    // The job type is not always the selection letter. U and N both select P, while the letter N
    // is what the register job s selects, so passing a type straight to BuildStatementRows would
    // pick the wrong rows.
    const std::vector<Case> cases = {
        { u"E"_s, false, u"E"_s, { u"101"_s, u"109"_s, u"901"_s }, { u"201"_s, u"501"_s } },
        { u"H"_s, false, u"H"_s, { u"201"_s, u"202"_s }, { u"101"_s } },
        { u"U"_s, false, u"P"_s, { u"401"_s }, { u"501"_s, u"101"_s } },
        { u"N"_s, false, u"P"_s, { u"401"_s }, { u"501"_s } },
        { u"V"_s, false, u"V"_s, { u"401"_s }, { u"501"_s } },
        { u"s"_s, true, u"N"_s, { u"501"_s, u"503"_s }, { u"401"_s, u"101"_s } },
    };
    const QStringList lines = defaultTemplateLines();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(StatementSelectionLetter(c.type, c.registerJob), c.letter);
        const StatementRows rows = BuildStatementRows(lines, c.letter);
        const QStringList codes = codesOf(rows);
        for (const QString &code : c.someCodes)
            EXPECT_TRUE(codes.contains(code)) << code.toStdString();
        for (const QString &code : c.absentCodes)
            EXPECT_FALSE(codes.contains(code)) << code.toStdString();
        // Every statement ends with the summary the totals fill.
        ASSERT_GE(rows.size(), 8u);
        // The totals are found by these quantity codes, and the three must close each statement in
        // this order.
        EXPECT_EQ(rows.back()[StatementColumn::KodMn], u"X007"_s);
        EXPECT_EQ(rows[rows.size() - 2][StatementColumn::KodMn], u"X006"_s);
        EXPECT_EQ(rows[rows.size() - 3][StatementColumn::KodMn], u"X005"_s);
    }
}

TEST(StatementTemplateTest, RowsOfTheTemplateGetTheirMarksAndStartingValues)
{
    // The fourth line carries the letter E and is dropped when S is selected, which leaves three
    // rows.
    const StatementRows rows = BuildStatementRows({ u"S;300;Stroje;;;;;"_s, u"S;301; Stroj;ks;1500;19;;"_s,
                                                      u"S;302;;hod;600;302;;"_s, u"E;101; Jiný typ;ks;1;1;;"_s },
        u"S"_s);
    ASSERT_EQ(rows.size(), 3u);
    // The cells follow the column order: code, description, quantity, unit, unit price, amount,
    // price code, quantity code, edit mark, heading mark and template price.
    EXPECT_EQ(
        rows[0], (StatementRow { u"300"_s, u"Stroje"_s, u"0"_s, {}, u"0"_s, u"0"_s, {}, {}, {}, u"N"_s, u"0"_s }));
    // The machine item counts one machine; the others start at 0. Unit prices wait for the price
    // list.
    EXPECT_EQ(rows[1],
        (StatementRow { u"301"_s, u" Stroj"_s, u"1"_s, u"ks"_s, u"0"_s, u"0"_s, u"19"_s, {}, {}, {}, u"1500"_s }));
    // The empty description gives the mark E, which opens the row's texts for typing.
    EXPECT_EQ(
        rows[2], (StatementRow { u"302"_s, {}, u"0"_s, u"hod"_s, u"0"_s, u"0"_s, u"302"_s, {}, u"E"_s, {}, u"600"_s }));
}

class StatementFilesTest : public TessoraTest
{
};

TEST_F(StatementFilesTest, AMissingTemplateIsInstalledAndAnUnreadableOneIsAnError)
{
    const QString path = dataPath(u"x-Init/Vykazy/vykaz.xwi"_s);
    // The test means something only if no template is there yet.
    ASSERT_FALSE(QFile::exists(path));
    const QStringList installed = ReadStatementTemplate(path);
    EXPECT_EQ(installed, defaultTemplateLines());
    // The installed file is the whole template, header included, in Windows-1250. Only the
    // returned list leaves the header out.
    EXPECT_EQ(readFile(path), EncodeCp1250(DefaultStatementTemplate()));

    // The user's own template, in Windows-1250 with CR LF, is read as it is.
    writeFile(path, EncodeCp1250(u"hlavička;\r\nE;1; Měření;ks;5;1;E301;\r\nE;2; Čas;h;9;2;;\r\n"_s));
    // The first line is skipped whatever it says, and the carriage returns must not stay in the
    // last field.
    EXPECT_EQ(ReadStatementTemplate(path), (QStringList { u"E;1; Měření;ks;5;1;E301;"_s, u"E;2; Čas;h;9;2;;"_s }));

    // A folder where the template should be cannot be read.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    // A try block is used because the message has to name the file, not only the type to match.
    try {
        ReadStatementTemplate(path);
        ADD_FAILURE() << "no error";
    } catch (const TessoraError &error) {
        EXPECT_TRUE(error.message().contains(u"vykaz.xwi"_s)) << error.message().toStdString();
    }
}

TEST_F(StatementFilesTest, PricesComeFromThePriceListOrTheTemplateWithTheSurcharge)
{
    struct Case
    {
        int surcharge;
        qint64 base;
        qint64 expected;
    };
    // An exact half goes to the even number: 7.5 gives 8 and 4.5 gives 4. Yet 115 with 10 % is
    // 126.5 on paper and must give 127, so rewriting the formula in whole numbers or in another
    // order can change a price.
    const std::vector<Case> cases = { { 10, 1000, 1100 }, { 10, 1234, 1357 }, { 10, 115, 127 }, { 0, 777, 777 },
        { -100, 1234, 0 }, { 50, 5, 8 }, { 50, 3, 4 } };
    for (const Case &c : cases)
        EXPECT_EQ(SurchargedPrice(c.base, c.surcharge), c.expected) << c.surcharge << "% of " << c.base;

    const QString file = dataPath(u"ceny.xwi"_s);
    // Code 101 has a valid price, 102 has a text that is no number, and 103 and 104 are absent.
    writeFile(file, "[POLOZKY]\r\n101=500\r\n102=abc\r\n");
    const IniFile priceList(file);
    StatementRows rows = {
        statementRow({ { StatementColumn::KodKc, u"101"_s }, { StatementColumn::Kc1xw, u"400"_s } }),
        statementRow({ { StatementColumn::KodKc, u"102"_s }, { StatementColumn::Kc1xw, u"60"_s } }),
        statementRow({ { StatementColumn::Kc1, u"33"_s } }),
        statementRow({ { StatementColumn::KodKc, u"103"_s }, { StatementColumn::Kc1xw, u"1,5"_s } }),
        statementRow({ { StatementColumn::KodKc, u"104"_s }, { StatementColumn::Kc1xw, u"20"_s } }),
    };
    // The rows are changed in place, one after another. The exception comes at the fourth row, so
    // those before it already have their new prices and a caller is left with a half-filled list.
    EXPECT_THROW(ApplyPrices(rows, priceList, 10), ConvertError);
    // The list's price, the template's where the list has none (or no number), a row without a
    // price code as it was; the action ends at the template price that is no number.
    EXPECT_EQ(rows[0][StatementColumn::Kc1], u"550"_s);
    // The list's "abc" is passed over without an error and the template's 60 is used, plus 10 %.
    // The same kind of fault in the template's own price ends the action.
    EXPECT_EQ(rows[1][StatementColumn::Kc1], u"66"_s);
    EXPECT_EQ(rows[2][StatementColumn::Kc1], u"33"_s);
    // The last row lies behind the failing one and was not reached, so its price is still the
    // starting 0.
    EXPECT_EQ(rows[4][StatementColumn::Kc1], u"0"_s);
}

TEST(StatementRowsTest, TheUserTypesQuantitiesPricesAndFreeTextsOnlyWhereTheyBelong)
{
    const StatementRows rows = {
        statementRow({}), // 0: a free item without codes
        statementRow({ { StatementColumn::KodMn, u"E301"_s } }), // 1: a counted item
        statementRow({ { StatementColumn::Nadpis, u"N"_s } }), // 2: a heading
        statementRow({ { StatementColumn::KodMn, u"X004"_s } }), // 3: the discount
        statementRow({ { StatementColumn::KodMn, u"X002"_s } }), // 4: the fee
        statementRow({ { StatementColumn::Edit, u"E"_s } }), // 5: described by the user
    };
    struct Case
    {
        int row;
        bool mn, popis, jedn, kc1, kc;
    };
    // A quantity code such as E301 means the number is counted from the job, so it cannot be
    // typed. The discount is the exception among the summary rows: its quantity is entered by
    // hand. The mark E also opens description and unit.
    const std::vector<Case> cases = {
        { 0, true, false, false, true, false },
        { 1, false, false, false, true, false },
        { 2, false, false, false, false, false },
        { 3, true, false, false, false, false },
        { 4, false, false, false, false, false },
        { 5, true, true, true, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(IsStatementCellEditable(rows, StatementColumn::Mn, c.row), c.mn);
        EXPECT_EQ(IsStatementCellEditable(rows, StatementColumn::Popis, c.row), c.popis);
        EXPECT_EQ(IsStatementCellEditable(rows, StatementColumn::Jedn, c.row), c.jedn);
        EXPECT_EQ(IsStatementCellEditable(rows, StatementColumn::Kc1, c.row), c.kc1);
        // The amount is closed in each of these rows, and so is the code.
        EXPECT_EQ(IsStatementCellEditable(rows, StatementColumn::Kc, c.row), c.kc);
        EXPECT_FALSE(IsStatementCellEditable(rows, StatementColumn::Kod, c.row));
    }
    // Index 6 is one past the end and is answered with false instead of being read.
    EXPECT_FALSE(IsStatementCellEditable(rows, StatementColumn::Mn, 6));
}

TEST(StatementRowsTest, PrintMarksSelectRowsWithAmountsAndTheirHeadings)
{
    const auto heading = [](const QString &code = {}) {
        return statementRow({ { StatementColumn::Nadpis, u"N"_s }, { StatementColumn::KodMn, code } });
    };
    const auto amount = [](const QString &kc, const QString &code = {}) {
        return statementRow({ { StatementColumn::Kc, kc }, { StatementColumn::KodMn, code } });
    };
    // A heading is judged by the rows between it and the next heading, so the mark for row 0
    // depends on row 2. Amounts are compared as text, which is why "00" counts as an amount.
    const StatementRows rows = {
        heading(), // 0: an item below has an amount
        amount(u"0"_s), // 1
        amount(u"150"_s), // 2
        heading(), // 3: only zeros below it
        amount(u"0"_s), // 4
        heading(u"X001"_s), // 5: the sum row, nothing priced below it
        heading(), // 6: an X006 row below it
        amount(u"0"_s, u"X006"_s), // 7: printed with its zero
        heading(u"X007"_s), // 8: always printed
        amount(u"00"_s), // 9: only the text "0" is zero
        heading(u"X001"_s), // 10: a second sum row wins; the last heading prints nothing
    };
    const PrintMarks marks = MarkPrintedRows(rows);
    // Rows 0, 2, 6, 7, 8 and 9 are marked, which is the count of 6 checked next.
    EXPECT_EQ(marks.RowPrinted,
        (std::vector<bool> { true, false, true, false, false, false, true, true, true, true, false }));
    EXPECT_EQ(marks.PrintedRowCount, 6);
    EXPECT_EQ(marks.SumRowIndex, 10);

    // The flags grow with the rows, far beyond 501.
    StatementRows many(700, amount(u"5"_s));
    const PrintMarks long_ = MarkPrintedRows(many);
    EXPECT_EQ(long_.RowPrinted.size(), 700u);
    EXPECT_EQ(long_.PrintedRowCount, 700);
    // Without a row X001 the index is -1, so callers must check it before using it.
    EXPECT_EQ(long_.SumRowIndex, -1);
}

TEST(StatementRowsTest, TheMachineQuantityIsTheFirstRowWithPriceCode19)
{
    // An empty statement gives 0 instead of failing.
    EXPECT_EQ(ReadPriceCode19Quantity({}), 0);
    const StatementRows rows = {
        statementRow({ { StatementColumn::KodKc, u"18"_s }, { StatementColumn::Mn, u"7"_s } }),
        statementRow({ { StatementColumn::KodKc, u"19"_s }, { StatementColumn::Mn, u"2"_s } }),
        statementRow({ { StatementColumn::KodKc, u"19"_s }, { StatementColumn::Mn, u"5"_s } }),
    };
    // The search stops at the first match: 2, not the 5 further down and not the sum of 7.
    EXPECT_EQ(ReadPriceCode19Quantity(rows), 2);
}

TEST_F(StatementFilesTest, TheStatementFileGivesBackEveryCellItKept)
{
    StatementRows rows = BuildStatementRows(defaultTemplateLines(), u"E"_s);
    // The text holds each character the file uses for its own layout: tab, line feed, carriage
    // return and backslash. They have to be escaped when saving, or the row would break into more
    // cells or lines.
    rows[3][StatementColumn::Popis] = u"Tab\there, \\ backslash, line\nbreak\r, čeština"_s;
    // A row of empty cells must come back too and not be taken for a blank line.
    rows.push_back(NewStatementRow());
    const QString path = StatementFilePath(dataPath(u"Elektro/"_s), u"000042"_s);
    EXPECT_EQ(path, dataPath(u"Elektro/V-VykazA/V-000042.xwi"_s));
    QString error;
    ASSERT_TRUE(SaveStatementFile(path, rows, &error)) << error.toStdString();
    const StatementFileLoad loaded = LoadStatementFile(path);
    EXPECT_EQ(loaded.status, StatementFileLoad::Loaded);
    EXPECT_EQ(loaded.rows, rows);

    // The layout: one line per row, TAB between the cells.
    const QList<QByteArray> lines = readFile(path).split('\n');
    // Each row ends with a line feed, so splitting gives one empty piece more than there are rows.
    // An unescaped line feed in a cell would raise the count.
    EXPECT_EQ(lines.size(), qsizetype(rows.size()) + 1);
    EXPECT_EQ(lines[0].count('\t'), StatementColumn::Count - 1);

    // A statement without rows is an empty file and reads back as such.
    ASSERT_TRUE(SaveStatementFile(path, {}, &error));
    EXPECT_EQ(readFile(path), QByteArray());
    // An empty file is a valid statement with no rows. A file that does not exist has a status of
    // its own, so the two can be told apart.
    EXPECT_EQ(LoadStatementFile(path).status, StatementFileLoad::Loaded);
    EXPECT_EQ(LoadStatementFile(dataPath(u"none.xwi"_s)).status, StatementFileLoad::Missing);
}

TEST_F(StatementFilesTest, ABrokenStatementFileIsReportedAndNotTakenForAStatement)
{
    // Eleven cells, as many as a statement row has. The cases below each spoil this line or add to
    // it.
    const QByteArray good = "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\n";
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The byte E8 is a letter in Windows-1250 but no valid UTF-8 before a line feed. The UTF-16
    // case gives its length of 6, because the zero bytes would otherwise end the text early.
    const std::vector<Case> cases = {
        { "not UTF-8", QByteArray("a\tb\tc\td\te\tf\tg\th\ti\tj\t\xE8\n") },
        { "too few cells", good + "a\tb\n" },
        { "too many cells", "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\n" },
        { "an unknown escape", "a\\x\tb\tc\td\te\tf\tg\th\ti\tj\tk\n" },
        { "a backslash at the end of a cell", "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\\\n" },
        { "UTF-16 text",
            QByteArray("\xFF\xFE"
                       "a\0\t\0",
                6) },
    };
    const QString path = dataPath(u"Elektro/V-VykazA/V-000001.xwi"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.bytes);
        const StatementFileLoad loaded = LoadStatementFile(path);
        EXPECT_EQ(loaded.status, StatementFileLoad::Unreadable);
        // Nothing is handed over in part: the case with too few cells begins with a good line, and
        // even that row is withheld.
        EXPECT_TRUE(loaded.rows.empty());
        EXPECT_TRUE(loaded.error.contains(u"V-000001.xwi"_s)) << loaded.error.toStdString();
    }
    // The unspoilt line loads from the same path, so the failures above come from the changed
    // bytes.
    writeFile(path, good);
    EXPECT_EQ(LoadStatementFile(path).rows.size(), 1u);
}

TEST_F(StatementFilesTest, QuantitiesAreCountedFromTheJobsTables)
{
    using PageTables::Table;
    // The field definitions have to be set before CreateDataSet, which builds the table from them.
    const auto table = [](Table which) {
        auto dataSet = std::make_unique<ClientDataSet>();
        dataSet->setFieldDefs(PageTables::Fields(which));
        dataSet->CreateDataSet();
        return dataSet;
    };
    // Fields that are not named stay null, so an empty list adds a row that counts as a row but
    // has no values.
    const auto add = [](ClientDataSet &dataSet, std::initializer_list<std::pair<QString, QVariant>> values) {
        dataSet.Append();
        for (const auto &[field, value] : values)
            dataSet.FieldByName(field).setValue(value);
        dataSet.Post();
    };
    // Two boards give 2 for E301. The circuits refer to them by number.
    auto boards = table(Table::Rozv1);
    add(*boards, { { u"MistoMereni"_s, u"R1"_s } });
    add(*boards, { { u"MistoMereni"_s, u"R2"_s } });
    auto circuits = table(Table::Rozv2);
    add(*circuits, { { u"CisloMista"_s, 1 }, { u"IzolacniOdpor"_s, u">200"_s } });
    // An insulation value of blanks counts as empty: E302 counts three circuits, E303 only the two
    // with a value.
    add(*circuits, { { u"CisloMista"_s, 1 }, { u"IzolacniOdpor"_s, u"  "_s } });
    add(*circuits, { { u"CisloMista"_s, 2 }, { u"IzolacniOdpor"_s, u"150"_s } });
    // The circuits page shows the circuits of one board: the counts take them all.
    circuits->setFilter([](const RowView &row) { return row.integer(u"CisloMista"_s) == 1; });
    // The filter leaves two of the three circuits visible, so a count that respected it would give
    // 2 for E302 instead of 3.
    circuits->setFiltered(true);
    auto appliances = table(Table::Mist2);
    add(*appliances, { { u"OchNDN"_s, 0.4 }, { u"Poznamka"_s, u"RCD"_s } });
    add(*appliances, { { u"OchNDN"_s, 1.2 } });
    add(*appliances, {});
    auto objects = table(Table::Mer1);
    // H001 adds up the values and does not count rows: 4 + 2 and a null give 6.
    add(*objects, { { u"PocetSvodu"_s, 4 } });
    add(*objects, { { u"PocetSvodu"_s, 2 } });
    add(*objects, {});
    auto electrodes = table(Table::Mer2);
    for (int n = 0; n < 5; ++n)
        add(*electrodes, { { u"Zemnic"_s, u"Z%1"_s.arg(n) } });

    const QString settings = dataPath(u"Elektro/0-Titul/0-000001.xwi"_s);
    // Pocet3 is left out, so E003 shows that a missing key gives 0, just like the stored 0 of
    // Pocet2.
    writeFile(settings, "[Spotrebice]\r\nPocet1=3\r\nPocet2=0\r\nPocet4=12\r\n");

    // The source holds plain pointers and owns nothing, so the tables above have to outlive it.
    QuantitySource job;
    job.typeLetter = u"E"_s;
    job.jobSettingsFile = settings;
    job.cdsRozv1 = boards.get();
    job.cdsRozv2 = circuits.get();
    job.cdsMist2 = appliances.get();
    job.cdsMer1 = objects.get();
    job.cdsMer2 = electrodes.get();
    // A register job has no report tables and its type is no electrical installation.
    QuantitySource registerJob;
    // It has the same settings file as the report job, so its zeros for E001 and E004 come from
    // the type letter and not from missing data.
    registerJob.typeLetter = u"s"_s;
    registerJob.jobSettingsFile = settings;

    struct Case
    {
        QString code;
        qint64 report;
        qint64 forRegister;
    };
    // S001 gives 1 for both jobs because it needs no table. An unknown code and an empty one give
    // 0 without an error.
    const std::vector<Case> cases = {
        { u"E301"_s, 2, 0 },
        { u"E302"_s, 3, 0 },
        { u"E303"_s, 2, 0 },
        { u"E403"_s, 2, 0 },
        { u"E404"_s, 1, 0 },
        { u"E001"_s, 3, 0 },
        { u"E002"_s, 0, 0 },
        { u"E003"_s, 0, 0 },
        { u"E004"_s, 12, 0 },
        { u"H001"_s, 6, 0 },
        { u"H002"_s, 5, 0 },
        { u"S001"_s, 1, 1 },
        { u"Q999"_s, 0, 0 },
        { {}, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(FillQuantities(c.code, job), c.report);
        EXPECT_EQ(FillQuantities(c.code, registerJob), c.forRegister);
    }
    // The filter of the circuits is as it was.
    EXPECT_EQ(circuits->RecordCount(), 2);
    // The title page's counts belong to electrical installations only.
    job.typeLetter = u"H"_s;
    // The same file still says Pocet1=3; only the letter has changed, and the result drops to 0.
    EXPECT_EQ(ReadTitleApplianceCount(1, job), 0);

    // Counted rows follow the job; typed rows and the summary keep what they hold.
    StatementRows rows = { statementRow({ { StatementColumn::KodMn, u"E302"_s }, { StatementColumn::Mn, u"9"_s } }),
        statementRow({ { StatementColumn::Mn, u"7"_s } }),
        statementRow({ { StatementColumn::KodMn, u"X004"_s }, { StatementColumn::Mn, u"10"_s } }) };
    job.typeLetter = u"E"_s;
    // The first row's 9 is replaced by the three circuits of the job. Filling again after the job
    // has changed is therefore expected to overwrite counted rows, but not a typed quantity or the
    // discount.
    FillStatementQuantities(rows, job);
    EXPECT_EQ(rows[0][StatementColumn::Mn], u"3"_s);
    EXPECT_EQ(rows[1][StatementColumn::Mn], u"7"_s);
    EXPECT_EQ(rows[2][StatementColumn::Mn], u"10"_s);
}
