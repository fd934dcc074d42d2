/*
 * Tests an in-memory table that has a cursor, typed fields, indexes, filters and an SQLite file
 * behind it. Most tests fill the customer-like table of the fixture, change it through the cursor
 * and compare the visible rows with a list written out or worked out separately by a plain model.
 * The file tests save the table, sometimes alter the file with SQL or damage it, and load it into
 * a fresh table. Random data comes from generators with fixed seeds, so a failure repeats in the
 * same way.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <limits>
#include <optional>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A small customer-like table: key, order key, name, count, flag, amount, date.
void defineCustomers(ClientDataSet &ds)
{
    // The order of these definitions matters beyond this function: the file names its columns by
    // position, so the SQL further down reaches Cislo as c0 and Firma as c2.
    ds.addFieldDef(u"Cislo"_s, FieldType::AutoInc);
    ds.addFieldDef(u"Sort"_s, FieldType::Text, 15);
    ds.addFieldDef(u"Firma"_s, FieldType::Text, 10);
    ds.addFieldDef(u"Pocet"_s, FieldType::Integer);
    ds.addFieldDef(u"RT"_s, FieldType::Boolean);
    ds.addFieldDef(u"Castka"_s, FieldType::Currency);
    ds.addFieldDef(u"Datum"_s, FieldType::Date);
    ds.addFieldDef(u"Poznamka"_s, FieldType::Memo);
    ds.addFieldDef(u"Data"_s, FieldType::Blob);
    ds.CreateDataSet();
}

// Cislo is left to the table, which numbers the row when it is posted, and the fields not
// mentioned stay null. The new row is the current one afterwards if the filter shows it.
void addRow(ClientDataSet &ds, const QString &sort, const QString &firma, int pocet = 0)
{
    ds.Append();
    ds.FieldByName(u"Sort"_s).setAsString(sort);
    ds.FieldByName(u"Firma"_s).setAsString(firma);
    ds.FieldByName(u"Pocet"_s).setAsInteger(pocet);
    ds.Post();
}

// Reads the visible rows by position and not through the cursor, so a test can look at a whole
// column and then go on checking RecNo.
QStringList column(ClientDataSet &ds, const QString &field)
{
    QStringList values;
    const int f = ds.fieldIndex(field);
    for (int i = 0; i < ds.visibleCount(); ++i)
        values.append(ds.visibleRow(i).text(f));
    return values;
}

// The rows as the cursor shows them, each by its place in the order of adding (Cislo - 1).
std::vector<int> shownByAdding(const ClientDataSet &ds)
{
    // Turning Cislo into a place holds only for a table numbered from 1 whose rows were all
    // appended: number 1 is place 0.
    std::vector<int> order;
    for (int i = 0; i < ds.visibleCount(); ++i)
        order.push_back(int(ds.visibleRow(i).integer(u"Cislo"_s)) - 1);
    return order;
}

// The fields are listed from the most important key down; `descending` names those among them that
// run backwards.
struct IndexCase
{
    QStringList fields;
    QStringList descending;
};

// The places in the order of adding (`added`) of the rows, in the order an index gives them:
// compareField(field, a, b) compares one field, and rows of equal keys keep the order of adding.
template<typename Row, typename CompareField>
std::vector<int> indexOrderOf(std::vector<Row> rows, const IndexCase &index, CompareField compareField)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        for (const QString &field : index.fields) {
            // The first field that differs decides. Its comparison is negated for a descending key
            // instead of reversing the sorted list, which leaves rows of equal keys in the order
            // of adding in both directions.
            int c = compareField(field, a, b);
            if (index.descending.contains(field))
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<int> order;
    for (const Row &row : rows)
        order.push_back(row.added);
    return order;
}

class ClientDataSetTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        defineCustomers(ds);
    }

    // Saves the table to that file of the data folder and loads the file into a fresh table.
    void saveAndLoad(const QString &file, ClientDataSet &loaded)
    {
        // A failed ASSERT ends only this helper and not the test that called it, so the test's own
        // checks still run on whatever was loaded.
        const QString path = dataPath(file);
        ASSERT_TRUE(ds.SaveToFile(path));
        defineCustomers(loaded);
        ASSERT_EQ(loaded.LoadFromFile(path).status, ClientDataSet::LoadResult::Loaded);
    }

    ClientDataSet ds;
};

} // namespace

TEST_F(ClientDataSetTest, FieldValuesConvertToTheirTypeAndTextsAreCutToTheirSize)
{
    ds.Append();
    // The field takes ten characters: "Elektro " is eight, then "Čí", and the rest is dropped
    // without an error.
    ds.FieldByName(u"Firma"_s).setAsString(u"Elektro Čížek s.r.o."_s);
    ds.FieldByName(u"Pocet"_s).setAsString(u" 42 "_s);
    ds.FieldByName(u"RT"_s).setAsString(u"True"_s);
    ds.FieldByName(u"Castka"_s).setAsString(u"1234,5"_s);
    ds.FieldByName(u"Datum"_s).setAsString(u"5.3.2024"_s);
    ds.Post();

    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"Elektro Čí"_s);
    EXPECT_EQ(ds.FieldByName(u"Pocet"_s).asInteger(), 42);
    EXPECT_TRUE(ds.FieldByName(u"RT"_s).asBoolean());
    EXPECT_EQ(ds.FieldByName(u"RT"_s).asString(), u"True"_s);
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Castka"_s).asFloat(), 1234.5);
    EXPECT_EQ(ds.FieldByName(u"Castka"_s).asString(), u"1234,5"_s);
    // Dates are day numbers, and 5 March 2024 is day 45356. As text the same date has a two-digit
    // year, although it was entered with four digits.
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Datum"_s).asDateTime(), 45356.0);
    EXPECT_EQ(ds.FieldByName(u"Datum"_s).asString(), u"5.3.24"_s);
    // Field names are found whatever their letter case.
    EXPECT_EQ(ds.FieldByName(u"firma"_s).index(), ds.fieldIndex(u"Firma"_s));
}

TEST_F(ClientDataSetTest, NullIsNotEmptyText)
{
    ds.Append();
    // An empty text is a value. A field never set, or cleared as below, is null, though a null
    // number also reads as 0 and as an empty text; only isNull tells them apart.
    ds.FieldByName(u"Firma"_s).setAsString(QString(u""_s));
    ds.Post();
    EXPECT_FALSE(ds.FieldByName(u"Firma"_s).isNull());
    EXPECT_TRUE(ds.FieldByName(u"Poznamka"_s).isNull());
    EXPECT_TRUE(ds.FieldByName(u"Pocet"_s).isNull());
    EXPECT_EQ(ds.FieldByName(u"Pocet"_s).asInteger(), 0);
    EXPECT_EQ(ds.FieldByName(u"Pocet"_s).asString(), QString());

    ds.Edit();
    ds.FieldByName(u"Firma"_s).clear();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"Firma"_s).isNull());
}

TEST_F(ClientDataSetTest, MisuseIsAnErrorNotACrash)
{
    EXPECT_THROW(ds.FieldByName(u"Neni"_s), DataSetError);
    EXPECT_THROW(ds.FieldByName(u"Firma"_s).setAsString(u"x"_s), DataSetError); // not editing
    EXPECT_THROW(ds.Delete(), DataSetError);                                    // no row
    EXPECT_TRUE(ds.FieldByName(u"Firma"_s).isNull());                             // no row reads as null

    ds.Append();
    // The new row stays open after each refused text, so the three attempts share one Append, and
    // Cancel then drops the row and leaves the table empty.
    EXPECT_THROW(ds.FieldByName(u"Pocet"_s).setAsString(u"12a"_s), ConvertError);
    EXPECT_THROW(ds.FieldByName(u"Datum"_s).setAsString(u"31.2.2024"_s), ConvertError);
    EXPECT_THROW(ds.FieldByName(u"RT"_s).setAsString(u"snad"_s), ConvertError);
    ds.Cancel();
    EXPECT_TRUE(ds.IsEmpty());

    addRow(ds, u"1"_s, u"abc"_s);
    // The stored text "abc" cannot be read as a number: this raises an error, where a null would
    // read as 0.
    EXPECT_THROW(ds.FieldByName(u"Firma"_s).asInteger(), ConvertError);
}

TEST_F(ClientDataSetTest, CursorWalksTheVisibleRows)
{
    // An empty table is at its beginning and at its end at once, so a loop that runs until Eof
    // does not enter, and RecNo is 0.
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 0);
    ds.Next();
    EXPECT_EQ(ds.RecNo(), 0);

    for (const char *name : {"a", "b", "c"})
        addRow(ds, QString::fromLatin1(name), QString::fromLatin1(name));
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);

    QStringList walked;
    // On the last row Next does not move but sets Eof, so the loop sees each of the three rows
    // once and ends with RecNo still 3.
    while (!ds.Eof()) {
        walked.append(ds.FieldByName(u"Firma"_s).asString());
        ds.Next();
    }
    EXPECT_EQ(walked, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(ds.RecNo(), 3); // stays on the last row

    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    // MoveBy returns the rows really moved: from row 2 only one step back is possible, so -5 gives
    // -1 and sets Bof.
    EXPECT_EQ(ds.MoveBy(-5), -1);
    EXPECT_TRUE(ds.Bof());
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.setRecNo(2);
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"b"_s);
}

TEST_F(ClientDataSetTest, InsertDeleteAndCancelKeepTheCursorWhereTheUserExpectsIt)
{
    for (const char *name : {"a", "b", "c"})
        addRow(ds, QString::fromLatin1(name), QString::fromLatin1(name));

    ds.setRecNo(2);
    // Insert opens a row before the current one. Until it is posted it has no place among the
    // visible rows, which is why RecNo is -1; posted, it takes place 2 and "b" moves to 3.
    ds.Insert();
    EXPECT_EQ(ds.RecNo(), -1);
    ds.FieldByName(u"Firma"_s).setAsString(u"new"_s);
    ds.Post();
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"a"_s, u"new"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(ds.RecNo(), 2);

    ds.setRecNo(3);
    ds.Edit();
    ds.FieldByName(u"Firma"_s).setAsString(u"changed"_s);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"b"_s);
    EXPECT_EQ(ds.RecNo(), 3);

    // Deleting "b" at place 3 brings "c" to that place. Deleting "c" leaves nothing after it, so
    // the cursor steps back to "new".
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"c"_s); // the next row
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"new"_s); // the last row was deleted
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"a"_s, u"new"_s}));
}

TEST_F(ClientDataSetTest, MovingAwayFromAnEditedRowPostsIt)
{
    addRow(ds, u"1"_s, u"a"_s);
    addRow(ds, u"2"_s, u"b"_s);
    ds.First();
    ds.Edit();
    ds.FieldByName(u"Firma"_s).setAsString(u"x"_s);
    // Next finds the first row still being edited and posts it before moving, so "x" is kept
    // without a call of Post.
    ds.Next();
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"x"_s, u"b"_s}));

    // An edit that changed nothing is just left.
    ds.Edit();
    ds.First();
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST_F(ClientDataSetTest, EditOnAnEmptyTableStartsANewRow)
{
    // With no row to edit, Edit behaves like an insert, so the state is Insert and Post adds the
    // first row.
    ds.Edit();
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    ds.FieldByName(u"Firma"_s).setAsString(u"a"_s);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(ClientDataSetTest, AutoIncrementIsNeverReusedAcrossDeleteEmptySaveAndLoad)
{
    addRow(ds, u"1"_s, u"a"_s);
    addRow(ds, u"2"_s, u"b"_s);
    EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 2);
    ds.Delete(); // the last row, number 2
    // Numbers 1 and 2 are used up by now. Neither deleting row 2 nor emptying the table gives them
    // back, so the next row gets 3.
    ds.EmptyDataSet();
    addRow(ds, u"3"_s, u"c"_s);
    EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 3);
    ds.Delete();

    ClientDataSet loaded;
    // The saved table has no rows, so the next number cannot be worked out from the largest key.
    // It has to travel in the file itself for the next row to get 4.
    saveAndLoad(u"akce.xw"_s, loaded);
    EXPECT_TRUE(loaded.IsEmpty());
    addRow(loaded, u"4"_s, u"d"_s);
    EXPECT_EQ(loaded.FieldByName(u"Cislo"_s).asInteger(), 4);

    // A key given explicitly (a copied table) moves the counter past it.
    loaded.Append();
    // An explicit key above the counter pushes it on: after 10 the next row is numbered 11.
    loaded.FieldByName(u"Cislo"_s).setAsInteger(10);
    loaded.Post();
    addRow(loaded, u"5"_s, u"e"_s);
    EXPECT_EQ(loaded.FieldByName(u"Cislo"_s).asInteger(), 11);
}

TEST_F(ClientDataSetTest, ARestartedCounterNumbersFromOneButOnlyInATableWithoutRows)
{
    addRow(ds, u"1"_s, u"a"_s);
    addRow(ds, u"2"_s, u"b"_s);
    // With rows in the table a restart could give out a key that is in use, so it is refused. The
    // refusal leaves the counter alone, and the next row is number 3.
    EXPECT_THROW(ds.restartAutoIncrement(), DataSetError);
    addRow(ds, u"3"_s, u"c"_s);
    EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 3);

    ds.EmptyDataSet();
    ds.restartAutoIncrement();
    addRow(ds, u"1"_s, u"a"_s);
    EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 1);
}

TEST_F(ClientDataSetTest, IndexOrdersRowsAndFollowsEveryPost)
{
    addRow(ds, u"3"_s, u"c"_s, 1);
    addRow(ds, u"1"_s, u"a"_s, 2);
    addRow(ds, u"2"_s, u"B"_s, 2);
    ds.setIndexFieldNames(u"Sort"_s);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"a"_s, u"B"_s, u"c"_s}));

    // Changing a key moves the row, and the cursor goes with it.
    ds.First();
    // "a" stood first with the key 1. With the key 9 it goes to the end, and the cursor goes along
    // to place 3 instead of staying at place 1.
    ds.Edit();
    ds.FieldByName(u"Sort"_s).setAsString(u"9"_s);
    ds.Post();
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"B"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"a"_s);

    // A new row lands at its place.
    addRow(ds, u"25"_s, u"d"_s, 1);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"B"_s, u"d"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(ds.RecNo(), 2);

    struct Case
    {
        QStringList fields;
        QStringList descending;
        bool caseInsensitive;
        QStringList expected;
    };
    // The rows are now, by Sort, B (2), d (25), c (3) and a (9), with Pocet 1 for c and d and 2
    // for B and a. Compared by case, "B" comes before "a"; otherwise after it. With Pocet
    // descending B and a come first, and Firma still orders upwards within each pair.
    const std::vector<Case> cases = {
        {{u"Firma"_s}, {}, false, {u"B"_s, u"a"_s, u"c"_s, u"d"_s}},
        {{u"Firma"_s}, {}, true, {u"a"_s, u"B"_s, u"c"_s, u"d"_s}},
        {{u"Firma"_s}, {u"Firma"_s}, true, {u"d"_s, u"c"_s, u"B"_s, u"a"_s}},
        {{u"Pocet"_s, u"Firma"_s}, {u"Pocet"_s}, false, {u"B"_s, u"a"_s, u"c"_s, u"d"_s}},
        {{u"Pocet"_s, u"Sort"_s}, {}, false, {u"d"_s, u"c"_s, u"B"_s, u"a"_s}},
    };
    for (const Case &c : cases) {
        ds.setIndex(c.fields, c.descending, c.caseInsensitive);
        EXPECT_EQ(column(ds, u"Firma"_s), c.expected) << c.fields.join(u';').toStdString();
    }
}

TEST_F(ClientDataSetTest, AKeyOfFewValuesIsFollowedByTheNextKeys)
{
    // Years with months (one without), as the plan orders the jobs; Pocet tells the rows apart.
    addRow(ds, u"2025"_s, u"05"_s, 1);
    addRow(ds, u"2024"_s, u"12"_s, 2);
    // Firma is never set here, so this row has a null month, which sorts before every text.
    ds.Append();
    ds.FieldByName(u"Sort"_s).setAsString(u"2025"_s);
    ds.FieldByName(u"Pocet"_s).setAsInteger(3);
    ds.Post();
    // The same year and month as the first row, so unless Pocet is a key too, only the order of
    // adding decides between the two.
    addRow(ds, u"2025"_s, u"05"_s, 0);
    addRow(ds, u"2024"_s, u"01"_s, 5);

    struct Case
    {
        QStringList fields;
        QStringList descending;
        QStringList expected;
    };
    // Ascending by year and month, 5 (2024/01) comes before 2 (2024/12), then 3 (no month), then 1
    // and 0, which share 2025/05 and keep the order of adding. Pocet as a third key turns the last
    // two round. A descending month moves the null to the end of its year.
    const std::vector<Case> cases = {
        { { u"Sort"_s, u"Firma"_s }, {}, { u"5"_s, u"2"_s, u"3"_s, u"1"_s, u"0"_s } },
        { { u"Sort"_s, u"Firma"_s }, { u"Firma"_s }, { u"2"_s, u"5"_s, u"1"_s, u"0"_s, u"3"_s } },
        { { u"Sort"_s, u"Firma"_s }, { u"Sort"_s }, { u"3"_s, u"1"_s, u"0"_s, u"5"_s, u"2"_s } },
        { { u"Sort"_s, u"Firma"_s, u"Pocet"_s }, {}, { u"5"_s, u"2"_s, u"3"_s, u"0"_s, u"1"_s } },
        { { u"Sort"_s, u"Pocet"_s }, {}, { u"2"_s, u"5"_s, u"0"_s, u"1"_s, u"3"_s } },
    };
    for (const Case &c : cases) {
        ds.setIndex(c.fields, c.descending);
        EXPECT_EQ(column(ds, u"Pocet"_s), c.expected)
            << c.fields.join(u';').toStdString() << " desc " << c.descending.join(u';').toStdString();
    }
}

TEST_F(ClientDataSetTest, IndexChangeKeepsTheCurrentRowAndNullsSortFirst)
{
    addRow(ds, u"2"_s, u"b"_s);
    addRow(ds, u"1"_s, u"a"_s);
    ds.Append();
    ds.FieldByName(u"Firma"_s).setAsString(u"nosort"_s);
    ds.Post();
    // The cursor is put on "b", second from the end in one order and last in the other, so it has
    // to follow the row itself and not its place.
    ds.Locate(u"Firma"_s, u"b"_s);
    ds.setIndexFieldNames(u"Sort"_s);
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"b"_s);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"nosort"_s, u"a"_s, u"b"_s}));
    // An index on a field that does not exist is refused with an error and not ignored.
    EXPECT_THROW(ds.setIndexFieldNames(u"Neni"_s), DataSetError);
}

TEST_F(ClientDataSetTest, FilterHidesRowsAndFollowsPosts)
{
    for (int i = 1; i <= 6; ++i)
        addRow(ds, QString::number(i), u"f%1"_s.arg(i), i % 2);
    const int pocet = ds.fieldIndex(u"Pocet"_s);
    // Setting the predicate alone hides nothing; it works only once setFiltered turns it on, as
    // the count of 6 on the next line shows.
    ds.setFilter([pocet](const RowView &row) { return row.integer(pocet) == 1; });
    EXPECT_EQ(ds.RecordCount(), 6); // not filtered yet
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"f1"_s, u"f3"_s, u"f5"_s}));
    EXPECT_EQ(ds.RecNo(), 1);

    // A row that no longer passes leaves the view after its post.
    ds.Next();
    // The row edited is f3. Its flag becomes 0, so posting takes it out of view while it stays in
    // the table.
    ds.Edit();
    ds.FieldByName(u"Pocet"_s).setAsInteger(0);
    ds.Post();
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"f1"_s, u"f5"_s}));

    // A new row that passes shows; one that does not is stored all the same.
    addRow(ds, u"7"_s, u"f7"_s, 1);
    addRow(ds, u"8"_s, u"f8"_s, 0);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList{u"f1"_s, u"f5"_s, u"f7"_s}));
    ds.setFiltered(false);
    // Six rows at first and two added later make eight: f3 and f8 were only hidden.
    EXPECT_EQ(ds.RecordCount(), 8);
}

// Filtering to the candidate rows of a predicate shows what filtering the whole table shows.
TEST_F(ClientDataSetTest, CandidateRowsOfAFilterGiveTheRowsOfTheWholeTable)
{
    const int pocet = ds.fieldIndex(u"Pocet"_s);
    // The group number is captured by value, because the predicate is kept by the table and called
    // long after this helper has returned.
    const auto group = [pocet](int g) { return [pocet, g](const RowView &row) { return row.integer(pocet) == g; }; };
    for (const bool indexed : { true, false }) {
        SCOPED_TRACE(indexed ? "indexed" : "in the order rows were added");
        // The table is closed and made anew for each round, so the stored places start from 0
        // again and the candidate numbers below mean the same rows in both rounds.
        ds.Close();
        ds.setIndexFieldNames(indexed ? u"Sort"_s : QString());
        ds.CreateDataSet();
        // Stored rows 0 to 8; group 1 holds Sort 90, 30, 60 and the deleted 50.
        const int groups[] = { 2, 1, 2, 1, 1, 2, 1, 2, 2 };
        const int sorts[] = { 10, 90, 20, 30, 50, 40, 60, 70, 80 };
        for (int i = 0; i < 9; ++i)
            addRow(ds, QString::number(sorts[i]), u"f%1"_s.arg(sorts[i]), groups[i]);
        ASSERT_TRUE(ds.Locate(u"Sort"_s, u"50"_s));
        // The deleted row keeps its stored place 4, so the places of the later rows do not shift
        // and 6 still means the row with Sort 60.
        ds.Delete();
        ds.setFilter(group(2));
        ds.setFiltered(true);
        // The cursor is left on the last row of group 2, so RecNo 1 below shows that a new filter
        // puts it on the first row shown.
        ds.Last();

        // Candidates in any order, repeated, deleted, passing or not, out of range.
        ds.setFilter(group(1), { 6, 1, 3, 1, 4, 0, 42, -1 });
        // Of the candidates 6, 1 and 3 pass, as Sort 60, 90 and 30. The repeated 1 shows once, 4
        // is deleted, 0 belongs to group 2, and 42 and -1 are outside the table. The index orders
        // the rest by key; without it they stand in the order of adding, not in that of the list.
        const QStringList expected = indexed ? QStringList { u"30"_s, u"60"_s, u"90"_s }
                                             : QStringList { u"90"_s, u"30"_s, u"60"_s };
        EXPECT_EQ(column(ds, u"Sort"_s), expected);
        EXPECT_EQ(ds.RecNo(), 1);
        ds.setFilter(group(1));
        EXPECT_EQ(column(ds, u"Sort"_s), expected);

        // Candidates that leave out a passing row hide it only until the table is filtered anew.
        ds.setFilter(group(1), { 3 });
        // Place 3 is the row with Sort 30. In an indexed table only it is shown, while without an
        // index the list does not narrow the result and all three rows appear.
        EXPECT_EQ(column(ds, u"Sort"_s), indexed ? QStringList { u"30"_s } : expected);
        ds.refilter();
        EXPECT_EQ(column(ds, u"Sort"_s), expected);
    }
}

// Edited rows of an indexed, filtered table, keys changed or kept, shown or hidden by the filter:
// after every post the rows stand as a fresh sort would put them (equal keys in the order of
// adding), in a table built row by row and in one loaded from a file.
TEST_F(ClientDataSetTest, EditedRowsTakeTheirPlaceInTheIndexAmongEqualKeys)
{
    const int pocet = ds.fieldIndex(u"Pocet"_s);
    const int rt = ds.fieldIndex(u"RT"_s);
    const int firma = ds.fieldIndex(u"Firma"_s);
    for (const bool descending : { false, true }) {
        for (const bool loaded : { false, true }) {
            SCOPED_TRACE(std::string(descending ? "descending" : "ascending") + (loaded ? ", loaded" : ""));
            ds.Close();
            ds.setIndex({ u"Pocet"_s }, descending ? QStringList { u"Pocet"_s } : QStringList {});
            ds.CreateDataSet();
            // The seed is set again for each of the four rounds, so ascending, descending, built
            // and loaded tables all start from the same rows.
            QRandomGenerator random(11);
            // Row n is named n; its key (null for some) and its flag, as the table should hold them.
            std::vector<std::optional<int>> keys;
            std::vector<bool> shown;
            for (int n = 0; n < 40; ++n) {
                ds.Append();
                ds.FieldByName(u"Firma"_s).setAsString(QString::number(n));
                // Rows 4, 13, 22 and 31 get no key. The others draw from 0 to 3 only, so the forty
                // rows share few keys and ties are frequent.
                keys.push_back(n % 9 == 4 ? std::nullopt : std::optional(int(random.bounded(4))));
                if (keys.back())
                    ds.FieldByName(u"Pocet"_s).setAsInteger(*keys.back());
                shown.push_back(random.bounded(3) != 0);
                ds.FieldByName(u"RT"_s).setAsBoolean(shown.back());
                ds.Post();
            }
            ClientDataSet reloaded;
            // The steps below work on whichever table this names, so the same checks serve the
            // table built row by row and the one read from the file.
            ClientDataSet &table = loaded ? reloaded : ds;
            if (loaded) {
                const QString path = dataPath(u"indexed.xw"_s);
                ASSERT_TRUE(ds.SaveToFile(path));
                defineCustomers(reloaded);
                // The index is set before the load, so the loaded table is ordered from the start
                // and its first post already has to find a place among rows read from the file.
                reloaded.setIndex({ u"Pocet"_s }, descending ? QStringList { u"Pocet"_s } : QStringList {});
                ASSERT_EQ(reloaded.LoadFromFile(path).status, ClientDataSet::LoadResult::Loaded);
            }
            table.setFilter([rt](const RowView &row) { return row.boolean(rt); });
            table.setFiltered(true);

            // Works out the expected names from `keys` and `shown` alone on each call, without
            // asking the table, so a wrong order cannot confirm itself.
            const auto expected = [&] {
                std::vector<int> rows;
                for (int n = 0; n < int(keys.size()); ++n)
                    if (shown[size_t(n)])
                        rows.push_back(n);
                // Nulls below every key (so last when descending); equal keys in the order of adding.
                const auto rank = [&](int n) { return keys[size_t(n)].value_or(-1); };
                std::stable_sort(rows.begin(), rows.end(),
                    [&](int a, int b) { return descending ? rank(a) > rank(b) : rank(a) < rank(b); });
                QStringList names;
                for (int n : rows)
                    names.append(QString::number(n));
                return names;
            };
            // The filter may hide the last visible row, and then there is nothing left to pick a
            // record number from, so the loop also stops on an empty view.
            for (int step = 0; step < 200 && !table.IsEmpty(); ++step) {
                table.setRecNo(1 + int(random.bounded(table.RecordCount())));
                const int n = table.FieldByName(u"Firma"_s).asString().toInt();
                table.Edit();
                if (random.bounded(2)) {
                    // The new key is drawn from the same four values, so it is sometimes the old
                    // one; a post that changes nothing must not move the row among its equals.
                    keys[size_t(n)] = int(random.bounded(4));
                    table.fieldAt(pocet).setAsInteger(*keys[size_t(n)]);
                }
                if (random.bounded(4) == 0) {
                    // Only visible rows can be picked, so turning the flag always hides the row.
                    // The view therefore shrinks until every fiftieth step brings all rows back.
                    shown[size_t(n)] = !shown[size_t(n)];
                    table.fieldAt(rt).setAsBoolean(shown[size_t(n)]);
                }
                table.Post();
                ASSERT_EQ(column(table, u"Firma"_s), expected()) << "step " << step;
                // While the row is still shown the cursor must be on it, wherever the new key has
                // put it. Once it is hidden, the cursor's row is left unchecked here.
                if (shown[size_t(n)]) {
                    EXPECT_EQ(table.fieldAt(firma).asString(), QString::number(n)) << "step " << step;
                }
                // Shown again, every row is still in its place among the hidden ones.
                if (step % 50 == 49) {
                    std::fill(shown.begin(), shown.end(), true);
                    // The filter is off during this walk so that hidden rows are reached too. The
                    // flag is no part of the index, so posting it moves no row and the walk meets
                    // each one once.
                    table.setFiltered(false);
                    for (table.First(); !table.Eof(); table.Next()) {
                        table.Edit();
                        table.fieldAt(rt).setAsBoolean(true);
                        table.Post();
                    }
                    table.setFiltered(true);
                    ASSERT_EQ(column(table, u"Firma"_s), expected()) << "step " << step;
                }
            }
        }
    }
}

// A copy of a whole table in one go holds what a row-by-row copy through the fields holds.
TEST_F(ClientDataSetTest, RowsOfAnotherTableAreCopiedAsPostedOneByOne)
{
    addRow(ds, u"2"_s, u"druhý"_s, 7);
    addRow(ds, u"1"_s, u"první"_s, 3);
    ds.Append();
    ds.FieldByName(u"Sort"_s).setAsString(u"3"_s);
    ds.FieldByName(u"RT"_s).setAsBoolean(true);
    ds.FieldByName(u"Castka"_s).setAsFloat(12.5);
    ds.FieldByName(u"Datum"_s).setAsDateTime(45000);
    ds.FieldByName(u"Poznamka"_s).setAsString(u"dlouhá poznámka"_s);
    // The length is given because the first byte is zero; taken as a C string, the value would be
    // empty.
    ds.FieldByName(u"Data"_s).setValue(QByteArray("\x00\x01", 2));
    ds.Post();
    ds.setIndexFieldNames(u"Sort"_s);
    // Filtered rows are copied too.
    ds.setFilter([](const RowView &) { return false; });
    ds.setFiltered(true);

    // The target: its own order, a shorter name, a memo where the source has an integer, and a
    // field the source lacks.
    const auto defineTarget = [](ClientDataSet &t) {
        // The target has its fields in another order and of partly other types, so values have to
        // be matched by field name and converted, not copied by position.
        t.addFieldDef(u"Cislo"_s, FieldType::AutoInc);
        t.addFieldDef(u"Firma"_s, FieldType::Text, 4);
        t.addFieldDef(u"Sort"_s, FieldType::Text, 15);
        t.addFieldDef(u"Pocet"_s, FieldType::Memo);
        t.addFieldDef(u"RT"_s, FieldType::Boolean);
        t.addFieldDef(u"Castka"_s, FieldType::Currency);
        t.addFieldDef(u"Datum"_s, FieldType::Date);
        t.addFieldDef(u"Poznamka"_s, FieldType::Memo);
        t.addFieldDef(u"Data"_s, FieldType::Blob);
        t.addFieldDef(u"Navic"_s, FieldType::Integer);
        t.setIndexFieldNames(u"Firma"_s);
        t.CreateDataSet();
    };
    ClientDataSet posted;
    defineTarget(posted);
    // The reference copy walks the cursor, which sees only visible rows, so the filter is lifted
    // for it and set again before the copy under test.
    ds.setFiltered(false);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        posted.Append();
        for (int f = 0; f < ds.fieldCount(); ++f)
            posted.FieldByName(ds.fieldDefs().at(f).name).setValue(ds.fieldAt(f).value());
        posted.Post();
    }
    ds.setFiltered(true);

    ClientDataSet copied;
    defineTarget(copied);
    // The whole copy must tell its views once that the rows were reset and must not run the
    // afterPost handlers for each row.
    QSignalSpy resets(&copied, &ClientDataSet::rowsReset);
    QSignalSpy posts(&copied, &ClientDataSet::afterPost);
    copied.AppendRowsOf(ds);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(posts.count(), 0);
    EXPECT_EQ(copied.RecNo(), 1);
    ASSERT_EQ(copied.RecordCount(), 3);
    // The third source row has no Firma and sorts first as a null. The two names are cut to the
    // target's four characters, "druhý" to "druh" and "první" to "prvn".
    EXPECT_EQ(column(copied, u"Firma"_s), (QStringList { QString(), u"druh"_s, u"prvn"_s }));
    for (int p = 0; p < copied.RecordCount(); ++p)
        for (int f = 0; f < copied.fieldCount(); ++f)
            EXPECT_EQ(copied.visibleRow(p).value(f), posted.visibleRow(p).value(f))
                << p << " " << copied.fieldDefs().at(f).name.toStdString();
    // The source's keys are kept, and the numbering goes on after them.
    EXPECT_EQ(copied.nextAutoIncrement(), 4);

    // Without a key in the source the rows are numbered.
    ClientDataSet names;
    names.addFieldDef(u"Firma"_s, FieldType::Text, 10);
    names.CreateDataSet();
    for (const QString &name : { u"b"_s, u"a"_s }) {
        names.Append();
        names.fieldAt(0).setAsString(name);
        names.Post();
    }
    // The new rows are numbered in the order of the source, "b" 4 and "a" 5, though the target's
    // index shows "a" before "b".
    copied.AppendRowsOf(names);
    EXPECT_EQ(copied.Lookup(u"Firma"_s, u"a"_s, u"Cislo"_s).toLongLong(), 5);
    EXPECT_EQ(copied.Lookup(u"Firma"_s, u"b"_s, u"Cislo"_s).toLongLong(), 4);
    EXPECT_EQ(copied.RecordCount(), 5);
}

// Taking the rows of a table of the same fields gives what a copy gives, and leaves the source empty.
TEST_F(ClientDataSetTest, RowsTakenOverAreThoseACopyGivesAndTheSourceIsLeftEmpty)
{
    struct Case
    {
        const char *name;
        bool sameFields;
    };
    // The two rounds differ only in whether the target's fields equal the source's. The outcome
    // has to be the same, including the emptied source.
    for (const Case &c : { Case { "same fields", true }, Case { "other fields", false } }) {
        SCOPED_TRACE(c.name);
        ClientDataSet source;
        defineCustomers(source);
        for (const auto &[sort, firm] : { std::pair { u"2"_s, u"druhý"_s }, { u"1"_s, u"první"_s }, { u"3"_s, u"třetí"_s } })
            addRow(source, sort, firm, 5);
        // The third row goes, so two rows remain with the keys 1 and 2 while the counter stays at
        // 4.
        source.setRecNo(3);
        source.Delete();
        source.setFilter([](const RowView &) { return false; });
        source.setFiltered(true);
        ClientDataSet copied;
        defineCustomers(copied);
        // The copy to compare with is made first, because TakeRowsOf leaves the source without
        // rows.
        copied.AppendRowsOf(source);

        ClientDataSet taken;
        if (c.sameFields) {
            defineCustomers(taken);
        } else {
            taken.setFieldDefs(source.fieldDefs());
            // The additional field is added at the end, so the first fields keep their positions
            // and can be compared with the copy by number.
            taken.addFieldDef(u"Navic"_s, FieldType::Integer);
            taken.CreateDataSet();
        }
        taken.setIndexFieldNames(u"Sort"_s);
        copied.setIndexFieldNames(u"Sort"_s);
        QSignalSpy resets(&taken, &ClientDataSet::rowsReset);
        taken.TakeRowsOf(source);
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(taken.RecNo(), 1);
        ASSERT_EQ(taken.RecordCount(), copied.RecordCount());
        for (int p = 0; p < copied.RecordCount(); ++p)
            for (int f = 0; f < copied.fieldCount(); ++f)
                EXPECT_EQ(taken.visibleRow(p).value(f), copied.visibleRow(p).value(f)) << p << " " << f;
        // The numbering goes on where the source's did, past its deleted row.
        EXPECT_EQ(taken.nextAutoIncrement(), 4);

        source.setFiltered(false);
        EXPECT_EQ(source.RecordCount(), 0);
        // The emptied source starts numbering from 1 again, so it is as good as newly made, and
        // the two adds below show that both tables can still take rows.
        EXPECT_EQ(source.nextAutoIncrement(), 1);
        addRow(source, u"9"_s, u"nový"_s);
        EXPECT_EQ(source.RecordCount(), 1);
        addRow(taken, u"0"_s, u"nový"_s);
        EXPECT_EQ(taken.FieldByName(u"Firma"_s).asString(), u"nový"_s);
        EXPECT_EQ(taken.RecNo(), 1);
    }
}

TEST_F(ClientDataSetTest, AFileReadForSomeFieldsGivesThemAloneAndIsNeverSavedOver)
{
    ds.setIndexFieldNames(u"Sort"_s);
    addRow(ds, u"2"_s, u"druhý"_s, 7);
    addRow(ds, u"1"_s, u"první"_s, 3);
    const QString path = dataPath(u"cast.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    const QByteArray written = readFile(path);

    ClientDataSet part;
    defineCustomers(part);
    part.setIndexFieldNames(u"Sort"_s);
    // "pocet" is matched whatever its case, and "Neni", which the table does not have, is passed
    // over without an error. Sort was not asked for but is read as well, because the index needs
    // it.
    ASSERT_EQ(part.LoadFieldsFromFile(path, { u"pocet"_s, u"Neni"_s }).status, ClientDataSet::LoadResult::Loaded);
    // The fields asked for (by any case) and the index's, in the index's order; the others empty.
    EXPECT_EQ(column(part, u"Sort"_s), (QStringList { u"1"_s, u"2"_s }));
    EXPECT_EQ(column(part, u"Pocet"_s), (QStringList { u"3"_s, u"7"_s }));
    EXPECT_TRUE(part.visibleRow(0).isNull(u"Firma"_s));
    EXPECT_TRUE(part.visibleRow(0).isNull(u"Cislo"_s));

    // Neither over its file nor anywhere else: the fields not read would be lost.
    QString error;
    // Both the file it came from and a new one are refused. The checks after the loop show that
    // the first kept its bytes and the second was never made.
    for (const QString &target : { path, dataPath(u"jinam.xw"_s) }) {
        EXPECT_FALSE(part.SaveToFile(target, &error));
        EXPECT_TRUE(error.contains(u"načtena jen zčásti"_s)) << error.toStdString();
    }
    EXPECT_EQ(readFile(path), written);
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"jinam.xw"_s)));

    // Loaded whole again, it is a table like any other.
    ASSERT_EQ(part.LoadFromFile(path).status, ClientDataSet::LoadResult::Loaded);
    // A full load lifts the ban on saving: all the fields are back, and the save on the next line
    // succeeds.
    EXPECT_EQ(column(part, u"Firma"_s), (QStringList { u"první"_s, u"druhý"_s }));
    EXPECT_TRUE(part.SaveToFile(path, &error)) << error.toStdString();
}

// The fields a load of a few fields left out hold no values until a row takes one: every way of
// giving one, of ordering and finding rows by them, and of copying them must lay them out first.
TEST_F(ClientDataSetTest, FieldsNotReadTakeValuesLikeAnyOther)
{
    addRow(ds, u"1"_s, u"první"_s, 3);
    addRow(ds, u"2"_s, u"druhý"_s, 7);
    addRow(ds, u"3"_s, u"třetí"_s, 9);
    const QString path = dataPath(u"cast.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    // Gives a table of three rows in which only Sort was read; the other declared fields exist but
    // hold nothing yet.
    const auto loadPart = [&](ClientDataSet &part) {
        defineCustomers(part);
        ASSERT_EQ(part.LoadFieldsFromFile(path, { u"Sort"_s }).status, ClientDataSet::LoadResult::Loaded);
        ASSERT_EQ(part.RecordCount(), 3);
    };

    // One case for each type of field apart from the key, with the value to set and the text it
    // must show afterwards.
    const struct
    {
        const char *field;
        QVariant value;
        QString shown;
    } cases[] = {
        { "Firma", u"nová"_s, u"nová"_s },
        { "Pocet", 42, u"42"_s },
        { "RT", true, u"True"_s },
        { "Castka", 12.5, u"12,5"_s },
        { "Datum", DayNumber(QDate(2026, 12, 24)), DateToStr(DayNumber(QDate(2026, 12, 24))) },
        { "Poznamka", u"řádek"_s, u"řádek"_s },
        { "Data", QByteArray("abc"), u"abc"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        ClientDataSet part;
        loadPart(part);
        // Before anything is written, a field that was not read looks like a null one: an empty
        // text and the number 0.
        for (int row = 0; row < 3; ++row) {
            EXPECT_TRUE(part.visibleRow(row).isNull(field));
            EXPECT_EQ(part.visibleRow(row).text(field), QString());
            EXPECT_EQ(part.visibleRow(row).integer(field), 0);
        }

        // An edited row, a new row and a row emptied again.
        part.setRecNo(2);
        part.Edit();
        part.FieldByName(field).setValue(c.value);
        part.Post();
        // The value goes into row 2 and into the new row 4, so the column must show it exactly
        // there, with rows 1 and 3 still empty.
        part.Append();
        part.FieldByName(u"Sort"_s).setAsString(u"4"_s);
        part.FieldByName(field).setValue(c.value);
        part.Post();
        EXPECT_EQ(column(part, field), (QStringList { QString(), c.shown, QString(), c.shown }));
        part.setRecNo(2);
        part.Edit();
        // An invalid QVariant empties the field again, which leaves row 4 as the only one holding
        // the value.
        part.FieldByName(field).setValue(QVariant());
        part.Post();
        EXPECT_EQ(column(part, field), (QStringList { QString(), QString(), QString(), c.shown }));

        // Found and ordered by it: the empty rows first, as the index puts nulls.
        EXPECT_TRUE(part.Locate(field, c.value));
        EXPECT_EQ(part.FieldByName(u"Sort"_s).asString(), u"4"_s);
        // Rows 1 to 3 are null in this field and come first, ordered among themselves by Sort; row
        // 4 is the only one with a value and comes last.
        part.setIndexFieldNames(field + u";Sort"_s);
        EXPECT_EQ(column(part, u"Sort"_s), (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s }));

        // Copied into a whole table and out of it.
        ClientDataSet whole;
        defineCustomers(whole);
        whole.AppendRowsOf(part);
        EXPECT_EQ(column(whole, field), (QStringList { QString(), QString(), QString(), c.shown }));
        ClientDataSet other;
        loadPart(other);
        // The three rows of `other` stay in front with nothing in the field and the four copied
        // rows follow, so the value stands in the last of seven.
        other.AppendRowsOf(whole);
        EXPECT_EQ(column(other, field), (QStringList { QString(), QString(), QString(), QString(), QString(), QString(), c.shown }));

        // A field never given a value orders and finds its rows as empty ones.
        ClientDataSet untouched;
        loadPart(untouched);
        // Here nothing was ever written to the field, so ordering, searching and deleting have to
        // work on a column that has no stored values at all.
        untouched.setIndexFieldNames(field + u";Sort"_s);
        EXPECT_EQ(column(untouched, u"Sort"_s), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
        EXPECT_FALSE(untouched.Locate(field, c.value));
        untouched.setRecNo(1);
        untouched.Delete();
        EXPECT_EQ(column(untouched, u"Sort"_s), (QStringList { u"2"_s, u"3"_s }));
    }
}

TEST_F(ClientDataSetTest, FilteredAndIndexedInsertsLandBetweenTheirVisibleNeighbours)
{
    ds.setIndexFieldNames(u"Sort"_s);
    for (int i = 1; i <= 9; ++i)
        addRow(ds, QString::number(i * 10), u"f%1"_s.arg(i * 10), i % 3 == 0 ? 0 : 1);
    const int pocet = ds.fieldIndex(u"Pocet"_s);
    ds.setFilter([pocet](const RowView &row) { return row.integer(pocet) == 1; });
    ds.setFiltered(true);
    // 35 belongs after the hidden 30 and before 40, so in the view it lands between 20 and 40. 65
    // likewise falls behind the hidden 60, and "05" goes before the first row, as the keys compare
    // as text.
    addRow(ds, u"35"_s, u"f35"_s, 1);
    addRow(ds, u"65"_s, u"f65"_s, 1);
    addRow(ds, u"05"_s, u"f05"_s, 1);
    EXPECT_EQ(column(ds, u"Sort"_s),
              (QStringList{u"05"_s, u"10"_s, u"20"_s, u"35"_s, u"40"_s, u"50"_s, u"65"_s, u"70"_s, u"80"_s}));
    EXPECT_EQ(ds.FieldByName(u"Sort"_s).asString(), u"05"_s);
}

TEST_F(ClientDataSetTest, LocateAndLookupMatchExactlyUnlessAsked)
{
    addRow(ds, u"1"_s, u"Novák"_s, 5);
    addRow(ds, u"2"_s, u"novák"_s, 6);
    addRow(ds, u"3"_s, u"Nováková"_s, 7);
    addRow(ds, u"4"_s, u"50% sleva"_s, 8);

    struct Case
    {
        QString fields;
        QVariantList values;
        ClientDataSet::LocateOptions options;
        QString expectedSort; // empty: not found
    };
    // Without options a text must match whole and by case. "%" and "_" have no special meaning, so
    // "_0% sleva" finds nothing. "Novák" with 6 skips row 1, whose name matches but whose count is
    // 5. The text "8" is converted for the number field, and a null value finds the first row
    // without a note.
    const std::vector<Case> cases = {
        {u"Firma"_s, {u"novák"_s}, {}, u"2"_s},
        {u"Firma"_s, {u"NOVÁK"_s}, {}, {}},
        {u"Firma"_s, {u"NOVÁK"_s}, ClientDataSet::CaseInsensitive, u"1"_s},
        {u"Firma"_s, {u"Nováko"_s}, {}, {}},
        {u"Firma"_s, {u"Nováko"_s}, ClientDataSet::PartialKey, u"3"_s},
        {u"Firma"_s, {u"50%"_s}, ClientDataSet::PartialKey, u"4"_s},
        {u"Firma"_s, {u"_0% sleva"_s}, {}, {}},
        {u"Firma;Pocet"_s, {u"Novák"_s, 6}, ClientDataSet::CaseInsensitive, u"2"_s},
        {u"Pocet"_s, {7}, {}, u"3"_s},
        {u"Pocet"_s, {u"8"_s}, {}, u"4"_s},
        {u"Poznamka"_s, {QVariant()}, {}, u"1"_s},
    };
    for (const Case &c : cases) {
        // Each search starts with the cursor on the last row, so finding row 1 shows that the
        // whole table is searched, and RecNo 4 after a miss shows that the cursor was not moved.
        ds.Last();
        const bool found = ds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, !c.expectedSort.isEmpty()) << c.fields.toStdString() << " " << c.values.first().toString().toStdString();
        if (found) {
            EXPECT_EQ(ds.FieldByName(u"Sort"_s).asString(), c.expectedSort) << c.values.first().toString().toStdString();
        } else {
            EXPECT_EQ(ds.RecNo(), 4); // a failed locate leaves the cursor alone
        }
    }

    ds.First();
    // Lookup returns another row's value without going there: the cursor is still on row 1
    // afterwards.
    EXPECT_EQ(ds.Lookup(u"Pocet"_s, 7, u"Firma"_s).toString(), u"Nováková"_s);
    EXPECT_TRUE(ds.Lookup(u"Pocet"_s, 99, u"Firma"_s).isNull());
    EXPECT_EQ(ds.RecNo(), 1);
}

// The binary search on the index must find exactly what a walk over the rows finds.
TEST_F(ClientDataSetTest, IndexedLocateAgreesWithAWalk)
{
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i) {
        ds.Append();
        // The keys are numbers written as text, so "10" sorts before "2". With 60 values of Sort,
        // 5 of Pocet and 300 rows, many pairs occur more than once.
        ds.FieldByName(u"Sort"_s).setAsString(QString::number(random.bounded(60)));
        ds.FieldByName(u"Pocet"_s).setAsInteger(random.bounded(5));
        if (random.bounded(10) == 0)
            ds.FieldByName(u"Firma"_s).setAsString(u"x"_s);
        ds.Post();
    }
    // Walks the visible rows and gives the first match as a record number counted from 1, or 0 for
    // none, so a repeated key must lead Locate to its first row too.
    const auto firstMatch = [&](const QString &sort, int pocet) {
        for (int i = 0; i < ds.visibleCount(); ++i)
            if (ds.visibleRow(i).text(ds.fieldIndex(u"Sort"_s)) == sort && ds.visibleRow(i).integer(ds.fieldIndex(u"Pocet"_s)) == pocet)
                return i + 1;
        return 0;
    };
    for (const bool descending : {false, true}) {
        ds.setIndex({u"Sort"_s, u"Pocet"_s}, descending ? QStringList{u"Pocet"_s} : QStringList{});
        // The searches go past the stored values on purpose: Sort 60 and 63 and Pocet 5 occur in
        // no row, so misses at the ends of the order are tried as well.
        for (int s = 0; s < 65; s += 3) {
            for (int p = 0; p < 6; ++p) {
                const QString sort = QString::number(s);
                const int expected = firstMatch(sort, p);
                EXPECT_EQ(ds.Locate(u"Sort;Pocet"_s, {sort, p}), expected != 0);
                if (expected) {
                    EXPECT_EQ(ds.RecNo(), expected);
                }
            }
        }
    }
}

TEST_F(ClientDataSetTest, TextIndexesOrderAsAPlainComparisonOfTheTexts)
{
    // Texts sharing a long beginning, texts ending inside it or just after it, NUL characters,
    // equal texts and nulls: the order of each index must be the one a plain comparison gives,
    // equal keys in the order of adding.
    QRandomGenerator random(11);
    const QString shared = u"Revize č. "_s;
    struct Row
    {
        std::optional<QString> sort;
        std::optional<QString> firma;
        int pocet;
        int added;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 400; ++i) {
        // About one text in twelve is null and one in eight of the others is cut within the shared
        // beginning. Up to most - 1 characters are then added. With 6 this gives 10 + 5 = 15 at
        // most, exactly the size of Sort, so nothing is cut on storing.
        const auto someText = [&](int most) -> std::optional<QString> {
            if (random.bounded(12) == 0)
                return std::nullopt;
            QString text = random.bounded(8) == 0 ? shared.left(random.bounded(int(shared.size()))) : shared;
            const int more = random.bounded(most);
            // The escape takes three octal digits, so the four characters are NUL, "1", "a" and
            // "B". A comparison that stopped at a NUL would call different texts equal here.
            for (int c = 0; c < more; ++c)
                text += QChar(u"\0001aB"[random.bounded(4)]);
            return text;
        };
        rows.push_back({ someText(6), someText(3), random.bounded(3), i });
        ds.Append();
        if (rows.back().sort)
            ds.FieldByName(u"Sort"_s).setAsString(*rows.back().sort);
        // The second text goes into the memo field Poznamka, because Firma takes ten characters
        // and would cut off the part in which the texts differ.
        if (rows.back().firma)
            ds.FieldByName(u"Poznamka"_s).setAsString(*rows.back().firma);
        ds.FieldByName(u"Pocet"_s).setAsInteger(rows.back().pocet);
        ds.Post();
    }
    // A null counts as 0 and a text as 1, so a null is below every text, even an empty one, and
    // two nulls are equal.
    const auto compare = [](const std::optional<QString> &a, const std::optional<QString> &b) {
        if (!a || !b)
            return int(bool(a)) - int(bool(b));
        return QStringView(*a).compare(QStringView(*b));
    };
    const IndexCase indexes[] = {
        { { u"Sort"_s }, {} },
        { { u"Sort"_s }, { u"Sort"_s } },
        { { u"Sort"_s, u"Poznamka"_s }, { u"Poznamka"_s } },
        { { u"Poznamka"_s, u"Pocet"_s }, { u"Poznamka"_s } },
    };
    for (const IndexCase &index : indexes) {
        SCOPED_TRACE(index.fields.join(u';').toStdString());
        ds.setIndex(index.fields, index.descending);
        EXPECT_EQ(shownByAdding(ds), indexOrderOf(rows, index, [&](const QString &field, const Row &a, const Row &b) {
            return field == u"Pocet"_s ? a.pocet - b.pocet
                : field == u"Sort"_s   ? compare(a.sort, b.sort)
                                       : compare(a.firma, b.firma);
        }));
    }
}

TEST_F(ClientDataSetTest, NumberIndexesOrderAsTheirValuesWithNullsFirst)
{
    // Extreme and equal numbers, both zeros of a float, nulls and keys of several fields: the order
    // of each index must be the one a comparison of the values gives, equal keys in the order of
    // adding.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // The ends of the 64-bit range are included because comparing such numbers by subtraction
    // overflows; the comparison below uses only "less than".
    const std::optional<qint64> counts[] = { std::nullopt, lowest, -5, 0, 3, highest };
    // -0.0 and 0.0 differ in their bits but are equal as values, so rows holding them must stay in
    // the order of adding. An index that ordered by the raw bits would separate them.
    const std::optional<double> amounts[] = { std::nullopt, -0.0, 0.0, -2.5, 1e300, -1e300 };
    const std::optional<double> dates[] = { std::nullopt, 40000, 40001, -1 };
    const std::optional<QString> sorts[] = { std::nullopt, u""_s, u"a"_s, u"ab"_s, u"b"_s };
    struct Row
    {
        std::optional<qint64> pocet;
        std::optional<double> castka;
        std::optional<double> datum;
        std::optional<QString> sort;
        int added;
    };
    QRandomGenerator random(5);
    std::vector<Row> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back({ counts[random.bounded(6)], amounts[random.bounded(6)], dates[random.bounded(4)],
            sorts[random.bounded(5)], i });
        const Row &row = rows.back();
        ds.Append();
        if (row.pocet)
            ds.FieldByName(u"Pocet"_s).setAsInteger(*row.pocet);
        if (row.castka)
            ds.FieldByName(u"Castka"_s).setAsFloat(*row.castka);
        if (row.datum)
            ds.FieldByName(u"Datum"_s).setAsDateTime(*row.datum);
        if (row.sort)
            ds.FieldByName(u"Sort"_s).setAsString(*row.sort);
        ds.Post();
    }
    // Gives -1, 0 or 1 and puts a null below every value; one generic function serves the numbers,
    // the dates and the texts.
    const auto compare = [](const auto &a, const auto &b) {
        if (!a || !b)
            return int(bool(a)) - int(bool(b));
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    };
    const auto compareField = [&](const QString &field, const Row &a, const Row &b) {
        if (field == u"Pocet"_s)
            return compare(a.pocet, b.pocet);
        if (field == u"Castka"_s)
            return compare(a.castka, b.castka);
        if (field == u"Datum"_s)
            return compare(a.datum, b.datum);
        return compare(a.sort, b.sort);
    };
    const IndexCase indexes[] = {
        { { u"Pocet"_s }, {} },
        { { u"Pocet"_s }, { u"Pocet"_s } },
        { { u"Castka"_s, u"Datum"_s }, { u"Castka"_s } },
        { { u"Datum"_s, u"Castka"_s, u"Pocet"_s }, { u"Pocet"_s } },
        { { u"Datum"_s, u"Sort"_s }, { u"Datum"_s } },
        { { u"Sort"_s, u"Pocet"_s }, {} },
    };
    for (const IndexCase &index : indexes) {
        SCOPED_TRACE(index.fields.join(u';').toStdString() + " desc " + index.descending.join(u';').toStdString());
        ds.setIndex(index.fields, index.descending);
        EXPECT_EQ(shownByAdding(ds), indexOrderOf(rows, index, compareField));
    }
}

TEST_F(ClientDataSetTest, LargeIndexedTablesKeepTheirOrderThroughPostsEditsAndDeletes)
{
    // Thousands of rows posted in scattered order under an index and a filter, then moved by edits
    // and thinned out from the front: the shown order and the cursor must be what a plain sorted
    // list of the keys gives at every step.
    const int pocet = ds.fieldIndex(u"Pocet"_s);
    ds.setIndexFieldNames(u"Pocet"_s);
    ds.setFilter([pocet](const RowView &row) { return row.integer(pocet) % 3 != 0; });
    ds.setFiltered(true);
    std::vector<qint64> shownKeys; // the keys the filter lets through, sorted
    // Expects a row already opened by Append or Edit. Keys are never repeated, so the place found
    // in the sorted list is the only right one. A key divisible by 3 is stored but hidden, so
    // neither the list nor the cursor is checked for it.
    const auto post = [&](qint64 key) {
        ds.FieldByName(u"Pocet"_s).setAsInteger(key);
        ds.Post();
        if (key % 3 == 0)
            return;
        const auto at = std::lower_bound(shownKeys.begin(), shownKeys.end(), key);
        const int position = int(at - shownKeys.begin());
        shownKeys.insert(at, key);
        ASSERT_EQ(ds.RecNo(), position + 1) << key;
    };
    constexpr int rows = 9000;
    for (int i = 0; i < rows; ++i) {
        ds.Append();
        // 7919 and 9000 have no common factor, so the remainders run through 0 to 8999 once each
        // in scattered order. Doubling gives even keys only: 0, 15838, 13676 and so on.
        post(qint64(i) * 7919 % rows * 2);
    }
    // Odd keys never taken before, moving rows from all over the order to all over it.
    for (int i = 0; i < 500; ++i) {
        ds.setRecNo(int(qint64(i) * 4099 % qint64(shownKeys.size())) + 1);
        const qint64 old = ds.FieldByName(u"Pocet"_s).asInteger();
        // The old key leaves the model before the new one is posted, so the list describes the row
        // as moved and not as doubled.
        shownKeys.erase(std::find(shownKeys.begin(), shownKeys.end(), old));
        ds.Edit();
        // The remainder is taken first and the last bit set afterwards, giving the odd keys 1, 7,
        // 15, 21 and so on, each once. 15 and 21 are divisible by 3, so some of the edits take
        // their row out of view.
        post(qint64(i) * 7 % (2 * rows) | 1);
    }
    for (int i = 0; i < 3000; ++i) {
        ds.First();
        // The first row goes 3000 times over, so whole stretches at the front of the order are
        // used up while the rest has to stay in place.
        ds.Delete();
        shownKeys.erase(shownKeys.begin());
    }
    ASSERT_EQ(ds.RecordCount(), int(shownKeys.size()));
    for (int i = 0; i < ds.visibleCount(); ++i)
        ASSERT_EQ(ds.visibleRow(i).integer(pocet), shownKeys[size_t(i)]) << i;
    ASSERT_TRUE(ds.Locate(u"Pocet"_s, shownKeys[shownKeys.size() / 2]));
    EXPECT_EQ(ds.RecNo(), int(shownKeys.size() / 2) + 1);
}

TEST_F(ClientDataSetTest, AViewToldOfADeletedLastRowReadsNothingAndTheCursorGoesToTheNewLast)
{
    // Enough rows for the sorted order to be kept in several pieces, the last of them one row.
    for (int i = 0; i < 4097; ++i)
        addRow(ds, u"%1"_s.arg(i, 5, 10, QChar(u'0')), u"f%1"_s.arg(i), i);
    // Ordered downwards by Pocet, the last row is the first one added, f0. After its deletion the
    // last is f1.
    ds.setIndex({ u"Pocet"_s }, { u"Pocet"_s });
    QStringList readOnReset;
    // The handler reads the current row in the middle of the deletion, when the old last row is
    // gone and the cursor has no new one yet. An empty name and a null are expected, not the
    // values of some other row.
    QObject::connect(&ds, &ClientDataSet::rowsReset, &ds, [&] {
        readOnReset.append(ds.FieldByName(u"Firma"_s).asString() + u"|"_s
            + (ds.FieldByName(u"Pocet"_s).isNull() ? u"null"_s : u"value"_s));
    });
    ds.Last();
    ds.Delete();
    // The list has a single entry, so the deletion reset the views exactly once.
    EXPECT_EQ(readOnReset, QStringList { u"|null"_s });
    EXPECT_EQ(ds.RecordCount(), 4096);
    EXPECT_EQ(ds.RecNo(), 4096);
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"f1"_s);
}

TEST_F(ClientDataSetTest, BookmarksSurviveIndexAndFilterChangesButNotDeletion)
{
    // Sort runs against the order of adding, so f2, second now, is fourth once the index is set.
    // The bookmark has to mean the row and not its place.
    for (int i = 1; i <= 5; ++i)
        addRow(ds, QString::number(6 - i), u"f%1"_s.arg(i), i);
    ds.setRecNo(2);
    const auto mark = ds.GetBookmark();
    ds.setIndexFieldNames(u"Sort"_s);
    ds.First();
    ASSERT_TRUE(ds.GotoBookmark(mark));
    EXPECT_EQ(ds.FieldByName(u"Firma"_s).asString(), u"f2"_s);

    const int pocet = ds.fieldIndex(u"Pocet"_s);
    ds.setFilter([pocet](const RowView &row) { return row.integer(pocet) != 2; });
    ds.setFiltered(true);
    // A hidden row cannot be gone to, but its bookmark is not spent: with the filter off it works
    // again. Only the deletion below makes it invalid for good.
    EXPECT_FALSE(ds.GotoBookmark(mark));
    ds.setFiltered(false);
    ASSERT_TRUE(ds.GotoBookmark(mark));
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(mark));
    EXPECT_FALSE(ds.GotoBookmark(mark));
    EXPECT_FALSE(ds.GotoBookmark({}));
}

TEST_F(ClientDataSetTest, EventsFireAroundPostsAndScrollsAlsoWithControlsDisabled)
{
    QSignalSpy scroll(&ds, &ClientDataSet::afterScroll);
    QSignalSpy before(&ds, &ClientDataSet::beforePost);
    QSignalSpy after(&ds, &ClientDataSet::afterPost);
    QSignalSpy reset(&ds, &ClientDataSet::rowsReset);

    // A before-post handler may still fill in fields.
    QObject::connect(&ds, &ClientDataSet::beforePost, &ds, [this] { ds.FieldByName(u"Poznamka"_s).setAsString(u"stamped"_s); });
    addRow(ds, u"1"_s, u"a"_s);
    addRow(ds, u"2"_s, u"b"_s);
    EXPECT_EQ(before.count(), 2);
    EXPECT_EQ(after.count(), 2);
    EXPECT_EQ(ds.FieldByName(u"Poznamka"_s).asString(), u"stamped"_s);

    scroll.clear();
    reset.clear();
    // The calls nest. The first EnableControls only undoes the inner one, and the single reset
    // comes with the second, however many changes were made in between.
    ds.DisableControls();
    ds.DisableControls();
    ds.First();
    addRow(ds, u"3"_s, u"c"_s);
    ds.EnableControls();
    EXPECT_EQ(reset.count(), 0); // still frozen by the outer call
    ds.EnableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_GE(scroll.count(), 2); // First and Append scrolled although the views were frozen
}

TEST_F(ClientDataSetTest, FileKeepsTypesNullsAndOrder)
{
    // One row has every field set to a value that is easily lost, such as false, 0.1, control
    // characters and bytes with a zero, and the other has almost none. The comparison by field
    // then covers values and nulls alike.
    ds.Append();
    ds.FieldByName(u"Sort"_s).setAsString(u"2"_s);
    ds.FieldByName(u"Firma"_s).setAsString(u"Žluťoučký"_s);
    ds.FieldByName(u"Pocet"_s).setAsInteger(-7);
    ds.FieldByName(u"RT"_s).setAsBoolean(false);
    ds.FieldByName(u"Castka"_s).setAsFloat(0.1);
    ds.FieldByName(u"Datum"_s).setAsDateTime(EmptyDate);
    ds.FieldByName(u"Poznamka"_s).setAsString(u"řádek 1\r\nřádek 2\x01\x02"_s);
    ds.FieldByName(u"Data"_s).setValue(QByteArray("\x00\xff\x01", 3));
    ds.Post();
    ds.Append();
    ds.FieldByName(u"Sort"_s).setAsString(u"1"_s);
    ds.Post(); // everything else null

    const QString path = dataPath(u"sub/odberatl.xw"_s);
    QString error;
    ASSERT_TRUE(ds.SaveToFile(path, &error)) << error.toStdString();

    ClientDataSet loaded;
    defineCustomers(loaded);
    ASSERT_EQ(loaded.LoadFromFile(path).status, ClientDataSet::LoadResult::Loaded);
    ASSERT_EQ(loaded.RecordCount(), 2);
    loaded.First();
    for (int f = 0; f < ds.fieldCount(); ++f) {
        EXPECT_EQ(loaded.visibleRow(0).value(f), ds.visibleRow(0).value(f)) << f;
        EXPECT_EQ(loaded.visibleRow(1).isNull(f), ds.visibleRow(1).isNull(f)) << f;
    }
    // False was stored and not left out, so it must come back as a value and not as a null.
    EXPECT_FALSE(loaded.FieldByName(u"RT"_s).isNull());

    // A table without declared fields takes the file's.
    ClientDataSet bare;
    // Without declared fields there is nothing to check the file against, so the table takes the
    // names and types from it.
    ASSERT_TRUE(bare.LoadFromFile(path).ok());
    EXPECT_EQ(bare.fieldDefs(), ds.fieldDefs());
    EXPECT_EQ(bare.RecordCount(), 2);
}

TEST_F(ClientDataSetTest, TextsThatStartLikeAByteOrderMarkAreStoredAsTheyStand)
{
    // A UTF-16 decoder that took these first characters for a byte order mark would drop them or
    // swap the bytes of the rest. The text with the character at its end, where it is no mark,
    // serves for comparison.
    const QStringList texts = {
        QString(QChar(0xFEFF)) + u"neviditelný začátek"_s,
        QString(QChar(0xFFFE)) + u"text"_s,
        QString(QChar(0xFEFF)) + QChar(0xFEFF),
        QString(QChar(0xFFFE)),
        u"obyčejný text"_s + QChar(0xFFFE),
        QString(),
    };
    for (const QString &text : texts) {
        ds.Append();
        ds.FieldByName(u"Poznamka"_s).setAsString(text);
        ds.Post();
    }
    ClientDataSet loaded;
    saveAndLoad(u"texty.xw"_s, loaded);
    EXPECT_EQ(column(loaded, u"Poznamka"_s), texts);
}

TEST_F(ClientDataSetTest, TextsChangedAgainAndAgainKeepEveryValueAndSoDoesTheFile)
{
    // Each round gives every row a longer, a shorter, an empty or no text, so old texts are
    // overwritten in place, left behind, and their space taken back many times over.
    constexpr int rows = 60;
    constexpr int rounds = 120;
    for (int r = 0; r < rows; ++r)
        addRow(ds, u"%1"_s.arg(r, 3, 10, QChar(u'0')), u"x"_s);
    std::vector<std::optional<QString>> memo(rows);
    std::vector<QString> firma(rows);
    for (int round = 0; round < rounds; ++round) {
        for (int r = 0; r < rows; ++r) {
            // Each round shifts the cases by one row, so every row goes through null, empty and
            // filled texts in turn. In round 0 row 2 gets "0/2 " repeated 26 + 1 = 27 times; the
            // longest is repeated 300 times.
            switch ((round + r) % 5) {
            case 0: memo[r] = std::nullopt; break;
            case 1: memo[r] = u""_s; break;
            default: memo[r] = u"%1/%2 "_s.arg(round).arg(r).repeated((round * 7 + r * 13) % 300 + 1); break;
            }
            firma[r] = u"ř%1"_s.arg(round * rows + r).left((round + r) % 10 + 1);
            // The table has no index and no filter, so record r + 1 is row r of the model through
            // all the rounds.
            ds.setRecNo(r + 1);
            ds.Edit();
            if (memo[r])
                ds.FieldByName(u"Poznamka"_s).setAsString(*memo[r]);
            else
                ds.FieldByName(u"Poznamka"_s).clear();
            ds.FieldByName(u"Firma"_s).setAsString(firma[r]);
            ds.Post();
        }
    }

    // One row alone growing again and again leaves the others' texts where the space is taken back.
    ds.setRecNo(1);
    for (int n = 1; n <= 300; ++n) {
        // The text grows by ten repeats each time, up to 3000, so the room it had before is too
        // small at every step while the other 59 rows stay as they are.
        memo[0] = u"dlouhý %1 "_s.arg(n).repeated(n * 10);
        ds.Edit();
        ds.FieldByName(u"Poznamka"_s).setAsString(*memo[0]);
        ds.Post();
    }

    // Used on the table in memory and on the loaded one. A null and an empty text both read as
    // empty, so isNull is compared on its own.
    const auto expectRows = [&](ClientDataSet &table, const char *where) {
        ASSERT_EQ(table.RecordCount(), rows) << where;
        const int memoField = table.fieldIndex(u"Poznamka"_s);
        const int firmaField = table.fieldIndex(u"Firma"_s);
        for (int r = 0; r < rows; ++r) {
            const RowView row = table.visibleRow(r);
            EXPECT_EQ(row.isNull(memoField), !memo[r].has_value()) << where << " row " << r;
            EXPECT_EQ(row.text(memoField), memo[r].value_or(QString())) << where << " row " << r;
            EXPECT_EQ(row.text(firmaField), firma[r]) << where << " row " << r;
        }
    };
    expectRows(ds, "in memory");
    const QString path = dataPath(u"texty.xw"_s);
    QString error;
    ASSERT_TRUE(ds.SaveToFile(path, &error)) << error.toStdString();
    ClientDataSet loaded;
    defineCustomers(loaded);
    ASSERT_EQ(loaded.LoadFromFile(path).status, ClientDataSet::LoadResult::Loaded);
    expectRows(loaded, "loaded");
}

namespace {
// Writes an SQLite file of another program, or one of ours with other fields, or changes a file.
void writeSqlite(const QString &path, const char *sql)
{
    // The statements run as one string, so several may be given, separated by semicolons. The path
    // is encoded in the way the system names files, because SQLite takes it as bytes.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}
} // namespace

TEST_F(ClientDataSetTest, AFileThatIsNotOurTableIsReportedAndNeverOverwritten)
{
    addRow(ds, u"1"_s, u"a"_s);
    const QString good = dataPath(u"good.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(good));
    const QByteArray goodBytes = readFile(good);

    const QString otherProgram = dataPath(u"other.xw"_s);
    // This is a sound SQLite database without the tables a load looks for, so it has to be refused
    // for its content and not for its format.
    writeSqlite(otherProgram, "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
    ClientDataSet fewer;
    // One of our own files, but with a single field: it does not fit the fields the loading table
    // has declared.
    fewer.addFieldDef(u"Cislo"_s, FieldType::AutoInc);
    fewer.CreateDataSet();
    const QString otherFields = dataPath(u"fewer.xw"_s);
    ASSERT_TRUE(fewer.SaveToFile(otherFields));

    struct Case
    {
        const char *name;
        QString path;
        QByteArray bytes; // written unless empty
    };
    const std::vector<Case> cases = {
        {"garbage", dataPath(u"garbage.xw"_s), QByteArray("this is not a table\r\n", 21).repeated(50)},
        {"empty file", dataPath(u"empty.xw"_s), QByteArray()},
        {"truncated", dataPath(u"truncated.xw"_s), goodBytes.left(goodBytes.size() / 2)},
        {"another program", otherProgram, {}},
        {"other fields", otherFields, {}},
        {"a folder", dataPath(u"folder.xw"_s), {}},
    };
    QDir().mkpath(dataPath(u"folder.xw"_s));
    for (const Case &c : cases) {
        // No bytes means that the file is already there and must be left alone, except in the case
        // "empty file", where an empty file is exactly what has to be written.
        if (!c.bytes.isEmpty() || QByteArray(c.name) == "empty file")
            writeFile(c.path, c.bytes);
        const QByteArray before = readFile(c.path);
        ClientDataSet table;
        defineCustomers(table);
        const auto result = table.LoadFromFile(c.path);
        EXPECT_EQ(result.status, ClientDataSet::LoadResult::Unreadable) << c.name;
        EXPECT_TRUE(result.error.contains(QDir::toNativeSeparators(c.path))) << c.name << result.error.toStdString();
        // After a failed load the table is open and empty, just as after a missing file. It
        // therefore has to remember the failure itself to refuse the save below.
        EXPECT_TRUE(table.active()) << c.name;
        EXPECT_TRUE(table.IsEmpty()) << c.name;

        // The empty table refuses to go over the file it could not read.
        QString error;
        EXPECT_FALSE(table.SaveToFile(c.path, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readFile(c.path), before) << c.name;
    }

    ClientDataSet missing;
    defineCustomers(missing);
    const auto result = missing.LoadFromFile(dataPath(u"none.xw"_s));
    EXPECT_EQ(result.status, ClientDataSet::LoadResult::Missing);
    // A file that does not exist yet counts as a good result, which a file that exists but cannot
    // be read does not.
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(missing.active());
}

TEST_F(ClientDataSetTest, AFailedSaveLeavesTheOldFileWhole)
{
    for (int i = 0; i < 200; ++i)
        addRow(ds, QString::number(i), u"firma %1"_s.arg(i));
    const QString path = dataPath(u"akce.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    const QByteArray before = readFile(path);
    addRow(ds, u"x"_s, u"new"_s);

    // The save is made to fail twice: once after 500 bytes of writing and once when the finished
    // file is to replace the old one. Both times the old bytes must stand and the error must name
    // the path.
    for (const bool failReplace : {false, true}) {
        if (failReplace)
            WriteFaults::failReplace();
        else
            WriteFaults::failAfterBytes(500);
        QString error;
        EXPECT_FALSE(ds.SaveToFile(path, &error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        EXPECT_EQ(readFile(path), before);
        // The fault is cleared in each round, so that it does not reach into the next one or into
        // the last save, which has to succeed.
        WriteFaults::clear();
    }
    // Nothing is left behind beside the table.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), QStringList{u"akce.xw"_s});
    ASSERT_TRUE(ds.SaveToFile(path));
    ClientDataSet loaded;
    defineCustomers(loaded);
    loaded.LoadFromFile(path);
    // The row added after the first save was never lost from memory: 200 rows and this one are in
    // the file now.
    EXPECT_EQ(loaded.RecordCount(), 201);
}

TEST_F(ClientDataSetTest, ModelFollowsTheTable)
{
    DataSetModel model(&ds);
    model.setColumns({u"Firma"_s, u"Pocet"_s});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.rowCount(), 0);
    addRow(ds, u"1"_s, u"a"_s, 1);
    addRow(ds, u"2"_s, u"b"_s, 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"b"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"Pocet"_s);

    // One setData opens the row, sets the field and posts it, and the view hears of it once. The
    // text "7" is converted for the number field.
    EXPECT_TRUE(model.setData(model.index(0, 1), u"7"_s));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"7"_s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model.setData(model.index(0, 1), u"sedm"_s));
    // After the refused "sedm" the table is back in Browse, so a failed entry does not leave the
    // row open for editing.
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);

    const int pocet = ds.fieldIndex(u"Pocet"_s);
    ds.setFilter([pocet](const RowView &row) { return row.integer(pocet) == 2; });
    ds.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"b"_s);

    // While frozen the model keeps its rows; it reads the table again when released.
    ds.DisableControls();
    ds.setFiltered(false);
    // The table already shows two rows here, but the model still reports one, because it must not
    // change its rows while the controls are disabled.
    EXPECT_EQ(model.rowCount(), 1);
    ds.EnableControls();
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ClientDataSetTest, LocateOnAnIndexedTextFieldOfManyRows)
{
    // 7919 and 2000 have no common factor, so each number from 0 to 1999 is added once, out of
    // order: 0, 1919, 1838 and so on. Padded to 15 digits, the key fills Sort completely and the
    // order of the texts is that of the numbers.
    for (int r = 0; r < 2000; ++r)
        addRow(ds, u"%1"_s.arg(r * 7919 % 2000, 15, 10, QChar(u'0')), u"x"_s);
    ds.setIndexFieldNames(u"Sort"_s);
    for (int r = 0; r < 2000; r += 97) {
        const QString key = u"%1"_s.arg(r, 15, 10, QChar(u'0'));
        ASSERT_TRUE(ds.Locate(u"Sort"_s, key)) << key.toStdString();
        EXPECT_EQ(ds.FieldByName(u"Sort"_s).asString(), key);
    }
}

TEST_F(ClientDataSetTest, ClearingTheIndexReturnsToTheOrderOfAddingAndTheFileKeepsIt)
{
    addRow(ds, u"3"_s, u"c"_s);
    addRow(ds, u"1"_s, u"a"_s);
    addRow(ds, u"4"_s, u"d"_s);
    // Inserted into the unindexed table before "a": that is its place in the order of adding.
    ds.setRecNo(2);
    // Record 2 is "a", so "b" goes between "c" and "a" and keeps that place for good, even while
    // an index shows the rows differently.
    ds.Insert();
    ds.FieldByName(u"Sort"_s).setAsString(u"2"_s);
    ds.FieldByName(u"Firma"_s).setAsString(u"b"_s);
    ds.Post();
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList { u"c"_s, u"b"_s, u"a"_s, u"d"_s }));

    ds.setIndexFieldNames(u"Sort"_s);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    addRow(ds, u"0"_s, u"e"_s); // first in the index, last in the order of adding
    ASSERT_TRUE(ds.Locate(u"Firma"_s, u"d"_s));
    // "d" is deleted while the index is on, so it has to vanish from the order of adding too,
    // which is not the one shown at the moment.
    ds.Delete();
    ds.setIndexFieldNames(u"Firma"_s);
    EXPECT_EQ(column(ds, u"Firma"_s), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"e"_s }));

    // Saved while the index shows another order: a table loaded without an index shows the rows
    // as they were added, one with the index as the index says.
    const QString path = dataPath(u"akce.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    ds.setIndexFieldNames({});
    const QStringList added = { u"c"_s, u"b"_s, u"a"_s, u"e"_s };
    EXPECT_EQ(column(ds, u"Firma"_s), added);
    ClientDataSet plain;
    defineCustomers(plain);
    ASSERT_TRUE(plain.LoadFromFile(path).ok());
    EXPECT_EQ(column(plain, u"Firma"_s), added);
    ClientDataSet indexed;
    defineCustomers(indexed);
    // Here the index is set before the load and in `plain` not at all. Clearing it afterwards must
    // uncover the same order of adding, so a load may not store the rows in the index's order.
    indexed.setIndexFieldNames(u"Sort"_s);
    ASSERT_TRUE(indexed.LoadFromFile(path).ok());
    EXPECT_EQ(column(indexed, u"Firma"_s), (QStringList { u"e"_s, u"a"_s, u"b"_s, u"c"_s }));
    indexed.setIndexFieldNames({});
    EXPECT_EQ(column(indexed, u"Firma"_s), added);
}

TEST_F(ClientDataSetTest, AKeyAtTheTopOfTheRangeTakesNoNewRows)
{
    addRow(ds, u"1"_s, u"a"_s);
    const QString path = dataPath(u"odberatl.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    // A hostile file: the key of its row is the largest a 64-bit integer holds.
    writeSqlite(path, "UPDATE tessora_rows SET c0 = 9223372036854775807");

    ClientDataSet loaded;
    defineCustomers(loaded);
    const auto result = loaded.LoadFromFile(path);
    ASSERT_EQ(result.status, ClientDataSet::LoadResult::Loaded);
    EXPECT_EQ(loaded.RecordCount(), 1);
    // No number follows the largest one, so the table is marked as exhausted. The load itself
    // succeeds, with a warning that names the file.
    EXPECT_TRUE(loaded.autoIncrementExhausted());
    EXPECT_TRUE(result.warning.contains(QDir::toNativeSeparators(path))) << result.warning.toStdString();
    EXPECT_TRUE(result.warning.contains(u"nelze přidat"_s));

    loaded.Append();
    loaded.FieldByName(u"Firma"_s).setAsString(u"b"_s);
    // Append still opens a row; only Post needs a number and fails. The row stays open after the
    // error, which is why Cancel is called before going on.
    EXPECT_THROW(loaded.Post(), DataSetError);
    loaded.Cancel();
    EXPECT_EQ(loaded.RecordCount(), 1);
    // Editing the rows there are still works, and the limit outlives a save.
    loaded.Edit();
    loaded.FieldByName(u"Firma"_s).setAsString(u"z"_s);
    loaded.Post();
    // The only row with the top key is removed, yet the file saved next still says that the
    // numbers are used up: a deleted key is not given out again.
    loaded.Delete();
    ASSERT_TRUE(loaded.SaveToFile(path));
    ClientDataSet again;
    defineCustomers(again);
    EXPECT_FALSE(again.LoadFromFile(path).warning.isEmpty());
    EXPECT_TRUE(again.autoIncrementExhausted());

    // A counter standing at the top gives that last number once.
    writeSqlite(path,
        "UPDATE tessora_table SET value = 9223372036854775807 WHERE key = 'autoinc';"
        "DELETE FROM tessora_table WHERE key = 'autoinc_used_up'");
    ClientDataSet last;
    defineCustomers(last);
    ASSERT_TRUE(last.LoadFromFile(path).warning.isEmpty());
    // The SQL above sets the counter to the top number and removes the mark that it was used, so
    // exactly one more row can be numbered. The second add then fails.
    addRow(last, u"1"_s, u"last"_s);
    EXPECT_EQ(last.FieldByName(u"Cislo"_s).asInteger(), std::numeric_limits<qint64>::max());
    EXPECT_THROW(addRow(last, u"2"_s, u"none"_s), DataSetError);
}

TEST_F(ClientDataSetTest, RowsNumberedFarApartInTheFileLoadInTheirOrder)
{
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        addRow(ds, name, name);
    const QString path = dataPath(u"odberatl.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    // A damaged file: three rows, the last numbered as if the table had hundreds of millions.
    writeSqlite(path,
        "UPDATE tessora_rows SET rowid = 268435328 WHERE rowid = 3;"
        "UPDATE tessora_rows SET rowid = 70000 WHERE rowid = 1");

    ClientDataSet loaded;
    defineCustomers(loaded);
    ASSERT_EQ(loaded.LoadFromFile(path).status, ClientDataSet::LoadResult::Loaded);
    // The row numbers are now 2 for "b", 70000 for "a" and 268435328 for "c". They give the order
    // only, so the gaps must not turn into rows or into room set aside for them.
    EXPECT_EQ(column(loaded, u"Firma"_s), (QStringList { u"b"_s, u"a"_s, u"c"_s }));
}

TEST_F(ClientDataSetTest, ATableTakingItsFieldsFromTheFileRefusesTwoFieldsOfOneName)
{
    addRow(ds, u"1"_s, u"a"_s);
    const QString path = dataPath(u"odberatl.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    // Position 1 is the second field, Sort. Renamed to CISLO it collides with Cislo, because field
    // names are looked up without regard to case and one name would then mean two fields.
    writeSqlite(path, "UPDATE tessora_fields SET name = 'CISLO' WHERE pos = 1");
    const QByteArray before = readFile(path);

    // No fields are declared here, so the names come from the file alone and the clash can be
    // noticed only during the load.
    ClientDataSet loaded;
    const auto result = loaded.LoadFromFile(path);
    EXPECT_EQ(result.status, ClientDataSet::LoadResult::Unreadable);
    EXPECT_TRUE(result.error.contains(QDir::toNativeSeparators(path))) << result.error.toStdString();
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ClientDataSetTest, AStrayJournalBesideAGoodTableNeitherBlocksNorChangesIt)
{
    addRow(ds, u"1"_s, u"vlastní"_s);
    addRow(ds, u"2"_s, u"druhý"_s);
    const QString path = dataPath(u"akce.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    const QByteArray good = readFile(path);

    // A write-ahead log of another database of the same shape, whose change is not checkpointed.
    const QString other = dataPath(u"other.xw"_s);
    // The other database starts as an exact copy, so its log describes pages that would also fit
    // the good file. Taken in by mistake, it would change the names to "cizí".
    writeFile(other, good);
    QByteArray wal;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                      "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                      "UPDATE tessora_rows SET c2 = 'cizí'",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The log is read while the database is still open: closing the last connection moves the
        // change into the file and removes the log.
        wal = readFile(other + u"-wal"_s);
        sqlite3_close(db);
    }
    ASSERT_FALSE(wal.isEmpty());

    struct Case
    {
        const char *name;
        QString suffix;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        { "garbage journal", u"-journal"_s, QByteArray("\xd9\xd5\x05\xf9 not a journal", 19).repeated(40) },
        { "log of another database", u"-wal"_s, wal },
    };
    for (const Case &c : cases) {
        writeFile(path + c.suffix, c.bytes);
        ClientDataSet loaded;
        defineCustomers(loaded);
        const auto result = loaded.LoadFromFile(path);
        EXPECT_EQ(result.status, ClientDataSet::LoadResult::Loaded) << c.name << result.error.toStdString();
        EXPECT_EQ(column(loaded, u"Firma"_s), (QStringList { u"vlastní"_s, u"druhý"_s })) << c.name;
        // Neither the table nor the file beside it may be touched by the load, so both are
        // compared byte by byte, in addition to the rows shown.
        EXPECT_EQ(readFile(path), good) << c.name;
        EXPECT_EQ(readFile(path + c.suffix), c.bytes) << c.name;
        // The files beside the table are removed after each case, so that the next one meets only
        // its own.
        QFile::remove(path + c.suffix);
        QFile::remove(path + u"-shm"_s);
    }

    // The other database, closed, took its log in and still says it keeps one: it is read as it
    // stands.
    ASSERT_FALSE(QFile::exists(other + u"-wal"_s));
    ClientDataSet walMode;
    defineCustomers(walMode);
    const auto walResult = walMode.LoadFromFile(other);
    EXPECT_EQ(walResult.status, ClientDataSet::LoadResult::Loaded) << walResult.error.toStdString();
    EXPECT_EQ(column(walMode, u"Firma"_s), (QStringList { u"cizí"_s, u"cizí"_s }));

    // The file stays a plain database that any SQLite tool reads with plain SQL.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // Sorted by rowid the rows come in the order of adding, and c2 is the third field, Firma.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT c2 FROM tessora_rows ORDER BY rowid", -1, &statement, nullptr), SQLITE_OK);
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(names, (QStringList { u"vlastní"_s, u"druhý"_s }));
}

// The file keeps the index order beside the rows; a load with that index takes it only when it
// is a full order of the rows that agrees with the index.
TEST_F(ClientDataSetTest, TheIndexOrderKeptInTheFileIsTakenOnlyWhenItHolds)
{
    // The keys are in neither order, so the order of adding (5, 2, 9, 1, 7) and the index's (1, 2,
    // 5, 7, 9) cannot be mistaken for each other.
    const QStringList keys = { u"5"_s, u"2"_s, u"9"_s, u"1"_s, u"7"_s };
    for (const QString &key : keys)
        addRow(ds, key, u"f"_s + key);
    ds.setIndexFieldNames(u"Sort"_s);
    const QString path = dataPath(u"akce.xw"_s);
    ASSERT_TRUE(ds.SaveToFile(path));
    const QStringList sorted = { u"f1"_s, u"f2"_s, u"f5"_s, u"f7"_s, u"f9"_s };

    struct Case
    {
        const char *name;
        const char *sql; // the kept order changed by another hand, or nothing
    };
    // The kept order is a list of places of four bytes each, 20 bytes for five rows. Zeros have
    // the right length but name the first row five times. The places 0 to 4 name each row once but
    // not in the order of the keys. Four bytes cover one row only, and the last case says that the
    // list belongs to an index on Firma.
    const std::vector<Case> cases = {
        { "as saved", nullptr },
        { "zeros", "UPDATE tessora_table SET value = zeroblob(20) WHERE key = 'order'" },
        { "the order of adding",
            "UPDATE tessora_table SET value = x'0000000001000000020000000300000004000000' "
            "WHERE key = 'order'" },
        { "too short", "UPDATE tessora_table SET value = x'00000000' WHERE key = 'order'" },
        { "another index", "UPDATE tessora_table SET value = 'firma||s' WHERE key = 'order_index'" },
    };
    for (const Case &c : cases) {
        // Saved again for each case, which puts back the kept order that the SQL of the case
        // before had changed.
        ASSERT_TRUE(ds.SaveToFile(path));
        if (c.sql)
            writeSqlite(path, c.sql);
        ClientDataSet loaded;
        defineCustomers(loaded);
        loaded.setIndexFieldNames(u"Sort"_s);
        ASSERT_TRUE(loaded.LoadFromFile(path).ok()) << c.name;
        // Whatever the file says, the rows must come out sorted: a kept order that does not hold
        // is passed over, and the load still succeeds.
        EXPECT_EQ(column(loaded, u"Firma"_s), sorted) << c.name;
        loaded.setIndexFieldNames({});
        // The order of adding does not depend on the kept index order, so it must be intact in
        // each case.
        EXPECT_EQ(column(loaded, u"Firma"_s), (QStringList { u"f5"_s, u"f2"_s, u"f9"_s, u"f1"_s, u"f7"_s })) << c.name;
    }
}
