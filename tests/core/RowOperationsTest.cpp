/*
 * Exercises the operations that dataset-backed lists share: issuing time-based row keys, copying
 * and moving rows, formatting positions and field values, counting, looking up, and telling which
 * grid column a click hit. The tests mostly run tables of cases: helpers build a small dataset,
 * one operation is called, and the visible order, current row and control state are compared. The
 * helper-made datasets are indexed on Sort, so a copy or a move shows up as a changed sequence of
 * Cislo numbers. The last issued row key and the fixed clock live outside the fixture, so set-up
 * resets both before each test.
 */
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataSetModel.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include "support/TessoraTest.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// As a row key this moment reads 240305100000000: two digits each for year, month, day, hour,
// minute and second, then three for the milliseconds. The expected keys below are counted from it.
const QDateTime Start(QDate(2024, 3, 5), QTime(10, 0));

// A master list as the windows keep them: key, row key, texts, defect flag, numbers, icon column.
void defineMaster(ClientDataSet &ds)
{
    ds.addFieldDef(u"Cislo"_s, FieldType::AutoInc);
    // A row key has exactly 15 digits, so it just fills this field.
    ds.addFieldDef(u"Sort"_s, FieldType::Text, 15);
    ds.addFieldDef(u"Nazev"_s, FieldType::Text, 40);
    ds.addFieldDef(u"Poznamka"_s, FieldType::Memo);
    ds.addFieldDef(u"Zavada"_s, FieldType::Boolean);
    ds.addFieldDef(u"Pocet"_s, FieldType::Integer);
    ds.addFieldDef(u"Cena"_s, FieldType::Float);
    ds.addFieldDef(u"Datum"_s, FieldType::Date);
    ds.addFieldDef(u"TlacitkoCopy"_s, FieldType::Integer);
    ds.CreateDataSet();
    // The visible order follows the row key, not the order of adding or Cislo. The move and copy
    // tests depend on this, since they compare sequences of Cislo after keys have changed hands.
    ds.setIndexFieldNames(u"Sort"_s);
}

// Detail rows of a master row, linked by the master's key Cislo; their defect flag is an integer.
void defineDetail(ClientDataSet &ds)
{
    ds.addFieldDef(u"CisloRadku"_s, FieldType::AutoInc);
    // Holds the master's number and is a plain integer: the detail's own auto-increment key is
    // CisloRadku, so a copied detail row can be pointed at another master.
    ds.addFieldDef(u"Cislo"_s, FieldType::Integer);
    ds.addFieldDef(u"Sort"_s, FieldType::Text, 15);
    ds.addFieldDef(u"Text"_s, FieldType::Text, 40);
    ds.addFieldDef(u"Zavada"_s, FieldType::Integer);
    ds.CreateDataSet();
    ds.setIndexFieldNames(u"Sort"_s);
}

// Posts one row and leaves the dataset standing on it, so a test can call Edit straight
// afterwards. Cislo comes from the auto-increment, counting from 1 in a new dataset. The note,
// defect flag, price, date and button column get no value, and the copy tests rely on such fields
// staying null.
void addMaster(ClientDataSet &ds, const QString &name, int count = 0)
{
    ds.Append();
    ds.FieldByName(u"Sort"_s).setValue(NewSortKey());
    ds.FieldByName(u"Nazev"_s).setValue(name);
    ds.FieldByName(u"Pocet"_s).setValue(count);
    ds.Post();
}

// The link to the master is written by hand, so the master row need not exist; some tests use a
// detail dataset alone.
void addDetail(ClientDataSet &ds, int master, const QString &text, int defect = 0)
{
    ds.Append();
    ds.FieldByName(u"Cislo"_s).setValue(master);
    ds.FieldByName(u"Sort"_s).setValue(NewSortKey());
    ds.FieldByName(u"Text"_s).setValue(text);
    ds.FieldByName(u"Zavada"_s).setValue(defect);
    ds.Post();
}

// Rows A to E (Cislo 1 to 5).
void addFiveRows(ClientDataSet &ds)
{
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s })
        addMaster(ds, name);
}

// Reads an integer field of the visible rows in index order, with filtered-out rows left out. Rows
// are numbered from 0 here, while RecNo counts from 1. The dataset is const, so the current row
// that a test checks afterwards is still the one the tested call left. It also serves for other
// integer fields, such as the detail's Cislo and Zavada.
QList<qint64> keys(const ClientDataSet &ds, const QString &field = u"Cislo"_s)
{
    QList<qint64> result;
    for (int i = 0; i < ds.visibleCount(); ++i)
        result.append(ds.visibleRow(i).integer(field));
    return result;
}

// The text counterpart of keys, with the same order and the same filter.
QStringList texts(const ClientDataSet &ds, const QString &field)
{
    QStringList result;
    for (int i = 0; i < ds.visibleCount(); ++i)
        result.append(ds.visibleRow(i).text(field));
    return result;
}

class RowOperationsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Without this, a later key left by an earlier test would push this test's keys past the
        // fixed clock, because a new key must exceed the last one.
        ResetSortKeys();
        // The clock stands still from here on, so keys made in a row differ only by the
        // one-millisecond bump: ...000, ...001, ...002.
        Clock::setFixed(Start);
        defineMaster(master);
    }

    ClientDataSet master;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Row keys

TEST_F(RowOperationsTest, SortKeysAlwaysIncreaseWhateverTheClockDoes)
{
    struct Case
    {
        const char *name;
        QDateTime start;
        std::vector<qint64> advances; // clock moves (ms) before the second, third... key
        QStringList expected;
    };
    // A key is the clock's time if that is later than the last key, otherwise the last key plus
    // one millisecond. Set back an hour, the clock reads 9:00 and the key becomes ...001; moved on
    // by an hour and 10 ms it reads 10:00:00.010, which is ahead again, so the key is ...010. The
    // bump is calendar arithmetic: 23:59:59.999 on 31 December 2023 is followed by
    // 240101000000000, and 28 February 2024 by the 29th.
    const std::vector<Case> cases = {
        { "clock runs", Start, { 5, 1000 }, { u"240305100000000"_s, u"240305100000005"_s, u"240305100001005"_s } },
        { "same millisecond", Start, { 0, 0 }, { u"240305100000000"_s, u"240305100000001"_s, u"240305100000002"_s } },
        { "set back an hour", Start, { -3600000, 3600000 + 10 },
            { u"240305100000000"_s, u"240305100000001"_s, u"240305100000010"_s } },
        { "bump crosses the year", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)), { 0 },
            { u"231231235959999"_s, u"240101000000000"_s } },
        { "bump crosses a leap day", QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59, 999)), { -1 },
            { u"240228235959999"_s, u"240229000000000"_s } },
        // Keys made faster than the clock runs stay ahead of it until it overtakes them.
        { "keys run ahead", Start, { 0, 0, 0, 2, 1, 1 },
            { u"240305100000000"_s, u"240305100000001"_s, u"240305100000002"_s, u"240305100000003"_s,
                u"240305100000004"_s, u"240305100000005"_s, u"240305100000006"_s } },
        { "the milliseconds carry over", QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 89)), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { u"240305100000089"_s, u"240305100000090"_s, u"240305100000091"_s, u"240305100000092"_s,
                u"240305100000093"_s, u"240305100000094"_s, u"240305100000095"_s, u"240305100000096"_s,
                u"240305100000097"_s, u"240305100000098"_s, u"240305100000099"_s, u"240305100000100"_s } },
        { "clock overtakes", QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 998)), { 0, 0, 3, 0 },
            { u"240305100000998"_s, u"240305100000999"_s, u"240305100001000"_s, u"240305100001001"_s,
                u"240305100001002"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh start. The year-end case begins in 2023, after a case whose last
        // key was from March 2024, and would otherwise only continue from that key.
        ResetSortKeys();
        EXPECT_TRUE(LastSortKey().isEmpty());
        Clock::setFixed(c.start);
        // The first key is taken before any advance, so a case has one more expected key than it
        // has clock moves.
        QStringList given { NewSortKey() };
        for (qint64 ms : c.advances) {
            Clock::advance(ms);
            given.append(NewSortKey());
        }
        EXPECT_EQ(given, c.expected);
        EXPECT_EQ(LastSortKey(), c.expected.last());
    }
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST_F(RowOperationsTest, CopyKeepsTypedValuesAndNullsAndRenewsKeyAndDefect)
{
    addMaster(master, u"Rozvaděč RH1"_s, 3);
    master.Edit();
    // The source is a defect, so a cleared flag in the copy can be told from one merely carried
    // over.
    master.FieldByName(u"Zavada"_s).setValue(true);
    master.FieldByName(u"Cena"_s).setValue(1234.5);
    master.FieldByName(u"Datum"_s).setValue(45356.0);
    master.Post();
    const QString sourceKey = master.FieldByName(u"Sort"_s).asString();

    ASSERT_TRUE(AppendRowCopy(master));

    EXPECT_EQ(master.RecordCount(), 2);
    EXPECT_EQ(master.RecNo(), 2); // the dataset stands on the copy
    EXPECT_EQ(master.FieldByName(u"Cislo"_s).asInteger(), 2);
    // Keys are compared as text. That gives time order because they are all digits and equally
    // long.
    EXPECT_GT(master.FieldByName(u"Sort"_s).asString(), sourceKey);
    EXPECT_EQ(master.FieldByName(u"Sort"_s).asString(), LastSortKey());
    // Cleared means a stored false, not a null, so both are checked; a false reading alone would
    // not show the difference.
    EXPECT_FALSE(master.FieldByName(u"Zavada"_s).isNull());
    EXPECT_FALSE(master.FieldByName(u"Zavada"_s).asBoolean());
    EXPECT_TRUE(master.FieldByName(u"Poznamka"_s).isNull());
    // The source never got a value here, and the copy must not turn that null into a zero.
    EXPECT_TRUE(master.FieldByName(u"TlacitkoCopy"_s).isNull());
    EXPECT_EQ(master.FieldByName(u"Nazev"_s).asString(), u"Rozvaděč RH1"_s);
    EXPECT_EQ(master.FieldByName(u"Pocet"_s).asInteger(), 3);
    EXPECT_DOUBLE_EQ(master.FieldByName(u"Cena"_s).asFloat(), 1234.5);
    EXPECT_DOUBLE_EQ(master.FieldByName(u"Datum"_s).asDateTime(), 45356.0);
}

TEST_F(RowOperationsTest, IntegerDefectFlagOfDetailRowsIsClearedToZero)
{
    ClientDataSet detail;
    defineDetail(detail);
    // The flag starts at 1, so the zero expected below can only come from the clearing.
    addDetail(detail, 1, u"Chybí kryt"_s, 1);
    ASSERT_TRUE(AppendRowCopy(detail));
    EXPECT_FALSE(detail.FieldByName(u"Zavada"_s).isNull());
    EXPECT_EQ(detail.FieldByName(u"Zavada"_s).asInteger(), 0);
    EXPECT_EQ(detail.FieldByName(u"CisloRadku"_s).asInteger(), 2);
}

TEST_F(RowOperationsTest, NamedFieldGetsTheGivenValue)
{
    struct Case
    {
        const char *name;
        QString field;
        QVariant value;
        QString expected; // the copy's text of the field
    };
    // The value is written in place of the source's own, but just where the source has one: 42
    // replaces the count 3, while "kopie" is dropped because the note is null. A number given for
    // Cislo is ignored, so the copy gets 2 and not a second 1.
    const std::vector<Case> cases = {
        { "text field", u"Nazev"_s, u"Hlavní rozvaděč"_s, u"Hlavní rozvaděč"_s },
        // A field that is null in the source stays null, the named one too.
        { "null in the source", u"Poznamka"_s, u"kopie"_s, u""_s },
        { "integer field", u"Pocet"_s, 42, u"42"_s },
        // An auto-increment field always gets a number of its own: keys must stay unique.
        { "auto-increment field", u"Cislo"_s, 1, u"2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet ds;
        defineMaster(ds);
        addMaster(ds, u"Rozvaděč"_s, 3);
        ASSERT_TRUE(AppendRowCopy(ds, c.field, c.value));
        EXPECT_EQ(ds.FieldByName(c.field).asString(), c.expected);
        // The expected text doubles as the null expectation: an empty one means the copy's field
        // must be null, not an empty string.
        EXPECT_EQ(ds.FieldByName(c.field).isNull(), c.expected.isEmpty());
        EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 2);
    }
    // So do the row key and the defect flag when they are null.
    {
        ClientDataSet ds;
        defineMaster(ds);
        addMaster(ds, u"Rozvaděč"_s, 3);
        ds.Edit();
        // An invalid QVariant makes the field null. The new key and the cleared flag are written
        // only over existing values, so these two nulls survive the copy.
        ds.FieldByName(u"Sort"_s).setValue(QVariant());
        ds.FieldByName(u"Zavada"_s).setValue(QVariant());
        ds.Post();
        ASSERT_TRUE(AppendRowCopy(ds));
        EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 2);
        EXPECT_TRUE(ds.FieldByName(u"Sort"_s).isNull());
        EXPECT_TRUE(ds.FieldByName(u"Zavada"_s).isNull());
    }
    addMaster(master, u"Rozvaděč"_s);
    // An unknown field name must fail without leaving a half-made row behind, hence the count of
    // stored rows afterwards.
    EXPECT_THROW(AppendRowCopy(master, u"Neni"_s, 1), DataSetError);
    EXPECT_EQ(CountAllRows(master), 1);
}

TEST_F(RowOperationsTest, RowsWithMoreThanSixtyFieldsAreNotCopied)
{
    struct Case
    {
        int fields;
        bool copied;
    };
    // 60 fields is the last width that is copied. The allowed case runs first and the refused one
    // last, so the message examined after the loop belongs to the refusal.
    for (const Case &c : std::vector<Case> { { 60, true }, { 61, false } }) {
        SCOPED_TRACE(c.fields);
        ClientDataSet wide;
        wide.addFieldDef(u"Sort"_s, FieldType::Text, 15);
        // Sort is already one field, so the loop starts at 1 and adds one fewer than asked: for 60
        // it makes Pole1 to Pole59.
        for (int f = 1; f < c.fields; ++f)
            wide.addFieldDef(u"Pole%1"_s.arg(f), FieldType::Integer);
        wide.CreateDataSet();
        wide.Append();
        wide.FieldByName(u"Pole1"_s).setValue(7);
        wide.Post();
        // The expected message has to be announced before the call that shows it, and only in the
        // case that is refused.
        if (!c.copied)
            dialogs().expectMessage(u"Nelze okopírovat."_s, mrOk);
        EXPECT_EQ(CopyRow(wide, {}, {}, false), c.copied);
        EXPECT_EQ(wide.RecordCount(), c.copied ? 2 : 1);
    }
    // Asserted, not just expected, because last() on an empty list is not allowed.
    ASSERT_FALSE(dialogs().shownMessages().isEmpty());
    EXPECT_EQ(dialogs().shownMessages().last().kind, mkError);
}

TEST_F(RowOperationsTest, CopyRowPlacesTheCopyBelowItsSourceOrAtTheEnd)
{
    struct Case
    {
        int source;
        bool toEnd;
        QList<qint64> order; // Cislo of the rows; the copy is 6
        int recNo;
    };
    // A new key is the highest, so an unmoved copy would stand last. With toEnd false it must
    // stand right after its source: copying row 2 gives 1, 2, 6, 3, 4, 5 with the current row at
    // 3. For row 5 both placements come to the same thing.
    const std::vector<Case> cases = {
        { 2, false, { 1, 2, 6, 3, 4, 5 }, 3 },
        { 2, true, { 1, 2, 3, 4, 5, 6 }, 6 },
        { 1, false, { 1, 6, 2, 3, 4, 5 }, 2 },
        { 5, false, { 1, 2, 3, 4, 5, 6 }, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.source << (c.toEnd ? " to end" : " below"));
        ClientDataSet ds;
        defineMaster(ds);
        addFiveRows(ds);
        ds.setRecNo(c.source);
        ASSERT_TRUE(CopyRow(ds, {}, {}, c.toEnd));
        EXPECT_EQ(keys(ds), c.order);
        EXPECT_EQ(ds.RecNo(), c.recNo);
        EXPECT_EQ(ds.FieldByName(u"Cislo"_s).asInteger(), 6);
        // The copy may switch the bound controls off while rows shift, but has to switch them on
        // again before it returns.
        EXPECT_FALSE(ds.ControlsDisabled());
    }
}

TEST_F(RowOperationsTest, CopyHiddenByTheFilterLeavesTheVisibleOrderAlone)
{
    addFiveRows(master);
    // All five rows become defects before the filter is switched on, so that they all show and row
    // 2 can be reached by its number.
    for (int row = 1; row <= 5; ++row) {
        master.setRecNo(row);
        master.Edit();
        master.FieldByName(u"Zavada"_s).setValue(true);
        master.Post();
    }
    // The list shows defects only; the copy has its flag cleared and so drops out of it.
    master.setFilter([](const RowView &row) { return row.boolean(u"Zavada"_s); });
    master.setFiltered(true);
    master.setRecNo(2);

    ASSERT_TRUE(CopyRow(master, {}, {}, false));
    // The copy is not visible, so it has no place among the visible rows, and placing it must not
    // disturb their keys. The sixth row is found only by the count that ignores the filter.
    EXPECT_EQ(keys(master), (QList<qint64> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(CountAllRows(master), 6);
}

TEST_F(RowOperationsTest, CopyWithDetailsLinksTheDetailCopiesToTheMasterCopy)
{
    struct Case
    {
        const char *name;
        QString index;
        int source;
        bool toEnd;
        QList<qint64> order; // master Cislo; the copy is 4
        int recNo;
    };
    const std::vector<Case> cases = {
        { "below the source", u"Sort"_s, 2, false, { 1, 2, 4, 3 }, 3 },
        { "to the end", u"Sort"_s, 2, true, { 1, 2, 3, 4 }, 4 },
        { "last row below", u"Sort"_s, 3, false, { 1, 2, 3, 4 }, 4 },
        // Indexed on the name, the copy sits beside its source, not at the end: found by its key.
        { "other index", u"Nazev"_s, 2, true, { 1, 2, 4, 3 }, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before detail and so destroyed after it, because detail's filter keeps a
        // reference to this dataset.
        ClientDataSet data;
        defineMaster(data);
        ClientDataSet detail;
        defineDetail(detail);
        // The detail list shows the rows of the master's current row, as the windows wire it.
        detail.setFilter([&data](const RowView &row) {
            return row.integer(u"Cislo"_s) == data.FieldByName(u"Cislo"_s).asInteger();
        });
        detail.setFiltered(true);
        // The filter's result depends on the master's current row, which detail cannot notice by
        // itself. Without this connection detail would keep showing the rows of the previous
        // master.
        QObject::connect(&data, &ClientDataSet::afterScroll, &detail, &ClientDataSet::refilter);

        addMaster(data, u"A"_s);
        addMaster(data, u"B"_s);
        addMaster(data, u"C"_s);
        addDetail(detail, 1, u"a1"_s);
        addDetail(detail, 2, u"b1"_s);
        addDetail(detail, 2, u"b2"_s, 1);
        addDetail(detail, 2, u"b3"_s);
        addDetail(detail, 3, u"c1"_s);
        // The index is set once the rows exist. The names A, B and C sort like their keys, so row
        // n is still Cislo n before the copy under either index.
        data.setIndexFieldNames(c.index);
        const QMap<qint64, QStringList> sourceDetails
            = { { 1, { u"a1"_s } }, { 2, { u"b1"_s, u"b2"_s, u"b3"_s } }, { 3, { u"c1"_s } } };

        data.setRecNo(c.source);
        const qint64 sourceKey = data.FieldByName(u"Cislo"_s).asInteger();
        // Makes sure the link works before the copy; otherwise the later comparisons would be made
        // against the wrong rows.
        ASSERT_EQ(texts(detail, u"Text"_s), sourceDetails[sourceKey]);

        ASSERT_TRUE(CopyRowWithDetails(data, detail, u"Cislo"_s, c.toEnd));
        EXPECT_EQ(keys(data), c.order);
        EXPECT_EQ(data.RecNo(), c.recNo);
        EXPECT_EQ(data.FieldByName(u"Cislo"_s).asInteger(), 4);
        EXPECT_FALSE(data.ControlsDisabled());
        EXPECT_FALSE(detail.ControlsDisabled());

        // The copy's details: same texts in the same order, own keys, defects cleared.
        EXPECT_EQ(texts(detail, u"Text"_s), sourceDetails[sourceKey]);
        // One 4 is expected for each source detail, so 4, 4, 4 for master 2: the visible rows all
        // carry the copy's number.
        EXPECT_EQ(keys(detail, u"Cislo"_s), QList<qint64>(sourceDetails[sourceKey].size(), 4));
        // Row b2 was added with flag 1, so for master 2 this shows a real clearing and not just
        // zeros carried over.
        EXPECT_EQ(keys(detail, u"Zavada"_s), QList<qint64>(sourceDetails[sourceKey].size(), 0));
        // The count ignores the filter: copying master 2 gives 5 + 3 = 8 stored rows, copying
        // master 3 gives 5 + 1 = 6.
        EXPECT_EQ(CountAllRows(detail), 5 + sourceDetails[sourceKey].size());

        // The source keeps its details untouched.
        ASSERT_TRUE(data.Locate(u"Cislo"_s, sourceKey));
        EXPECT_EQ(texts(detail, u"Text"_s), sourceDetails[sourceKey]);
    }
}

TEST_F(RowOperationsTest, CopyWithDetailsCopiesMoreThan255DetailRows)
{
    ClientDataSet detail;
    defineDetail(detail);
    addMaster(master, u"A"_s);
    // Detail has no filter during the copy, so all 300 visible rows count as details of the
    // current master row. They go well past what an 8-bit counter could hold.
    for (int i = 0; i < 300; ++i)
        addDetail(detail, 1, u"d%1"_s.arg(i));
    ASSERT_TRUE(CopyRowWithDetails(master, detail, u"Cislo"_s, true));
    // The master copy is the second master row, so its details carry Cislo 2; the filter separates
    // them from the 300 sources.
    detail.setFilter([](const RowView &row) { return row.integer(u"Cislo"_s) == 2; });
    detail.setFiltered(true);
    EXPECT_EQ(detail.RecordCount(), 300);
    // Index 299 is the last of the 300 rows counted from 0, so finding d299 there shows that the
    // copies kept their order.
    EXPECT_EQ(detail.visibleRow(299).text(u"Text"_s), u"d299"_s);
}

TEST_F(RowOperationsTest, CopyWithDetailsIsRefusedWholeWhenTheDetailIsTooWide)
{
    ClientDataSet wide;
    wide.addFieldDef(u"Cislo"_s, FieldType::Integer);
    // Together with Cislo this makes 61 fields, one more than can be copied.
    for (int f = 1; f <= 60; ++f)
        wide.addFieldDef(u"Pole%1"_s.arg(f), FieldType::Integer);
    wide.CreateDataSet();
    wide.Append();
    wide.FieldByName(u"Cislo"_s).setValue(1);
    wide.Post();
    addMaster(master, u"A"_s);

    dialogs().expectMessage(u"Nelze okopírovat."_s, mrOk);
    EXPECT_FALSE(CopyRowWithDetails(master, wide, u"Cislo"_s, true));
    // The master has only nine fields and could be copied alone. It still has to stay at one row,
    // or a copy without its details would be left behind.
    EXPECT_EQ(master.RecordCount(), 1);
    EXPECT_EQ(wide.RecordCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Moving rows

TEST_F(RowOperationsTest, MoveRowExchangesKeysAndStopsAtTheEdges)
{
    struct Case
    {
        int row;
        RowMove direction;
        QList<qint64> order;
        int recNo;
    };
    // Up and Down trade places with the neighbour; First and Last shift all the rows in between by
    // one. Row 4 moved to First gives 4, 1, 2, 3, 5, with the moved row still current at position
    // 1. A move past an edge changes nothing.
    const std::vector<Case> cases = {
        { 1, RowMove::Up, { 1, 2, 3, 4, 5 }, 1 },
        { 1, RowMove::First, { 1, 2, 3, 4, 5 }, 1 },
        { 5, RowMove::Down, { 1, 2, 3, 4, 5 }, 5 },
        { 5, RowMove::Last, { 1, 2, 3, 4, 5 }, 5 },
        { 3, RowMove::Up, { 1, 3, 2, 4, 5 }, 2 },
        { 2, RowMove::Down, { 1, 3, 2, 4, 5 }, 3 },
        { 4, RowMove::First, { 4, 1, 2, 3, 5 }, 1 },
        { 2, RowMove::Last, { 1, 3, 4, 5, 2 }, 5 },
    };
    // A second dataset whose controls are paused during the move. It is shared by all cases, so if
    // one left it disabled, the check at the end of that case would show it.
    ClientDataSet other;
    defineDetail(other);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " direction " << int(c.direction));
        ClientDataSet ds;
        defineMaster(ds);
        addFiveRows(ds);
        // Taken in index order before the move, to compare with the same reading afterwards.
        const QStringList keysBefore = texts(ds, u"Sort"_s);
        ds.setRecNo(c.row);
        MoveRow(ds, &other, nullptr, c.direction);
        EXPECT_EQ(keys(ds), c.order);
        EXPECT_EQ(ds.RecNo(), c.recNo);
        // The rows trade their keys: the set of keys in index order is the same as before.
        EXPECT_EQ(texts(ds, u"Sort"_s), keysBefore);
        EXPECT_FALSE(ds.ControlsDisabled());
        EXPECT_FALSE(other.ControlsDisabled());
    }
}

TEST_F(RowOperationsTest, MoveRowToTakesLastForMinusOneAndClampsPositions)
{
    struct Case
    {
        int from;
        int to;
        QList<qint64> order;
        int recNo;
    };
    // -1 stands for the last row on either side, and other positions are brought into 1 to 5. So 9
    // -> 0 becomes 5 -> 1 and gives the same order as -1 -> 1.
    const std::vector<Case> cases = {
        { 1, -1, { 2, 3, 4, 5, 1 }, 5 },
        { -1, 1, { 5, 1, 2, 3, 4 }, 1 },
        { 2, 4, { 1, 3, 4, 2, 5 }, 4 },
        { 9, 0, { 5, 1, 2, 3, 4 }, 1 },
        { 3, 3, { 1, 2, 3, 4, 5 }, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ClientDataSet ds;
        defineMaster(ds);
        addFiveRows(ds);
        MoveRowTo(ds, c.from, c.to);
        EXPECT_EQ(keys(ds), c.order);
        EXPECT_EQ(ds.RecNo(), c.recNo);
    }
    master.EmptyDataSet();
    MoveRowTo(master, 1, -1); // nothing to move
    EXPECT_TRUE(master.IsEmpty());
}

TEST_F(RowOperationsTest, FormatRowPositionPadsAsAsked)
{
    struct Case
    {
        int rows;
        int current;
        int width;
        QString expected;
    };
    // The width's size is the least number of digits, filled up with zeros, and a negative width
    // also puts spaces around the slash: 3 of 17 is 003/017 for 3 and 003 / 017 for -3. Width 0
    // pads nothing.
    const std::vector<Case> cases = {
        { 0, 0, 0, u"0/0"_s }, { 0, 0, 4, u"0000/0000"_s }, { 0, 0, -2, u"00 / 00"_s }, { 17, 3, 0, u"3/17"_s },
        { 17, 3, 3, u"003/017"_s }, { 17, 3, -3, u"003 / 017"_s },
        { 17, 17, 1, u"17/17"_s }, // numbers wider than the width are not cut
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // The dataset is reused, so it is emptied to make the total exactly the rows added next.
        master.EmptyDataSet();
        for (int i = 0; i < c.rows; ++i)
            addMaster(master, u"r"_s);
        // An empty dataset has no row to go to; its position is expected as 0.
        if (c.rows > 0)
            master.setRecNo(c.current);
        EXPECT_EQ(FormatRowPosition(master, c.width), c.expected);
    }
    // A new row being typed in has no number yet.
    master.Append();
    // The 17 rows come from the last case. The row being typed in is not counted until it is
    // posted.
    EXPECT_EQ(FormatRowPosition(master, 0), u"0/17"_s);
    master.Cancel();
}

// ---------------------------------------------------------------------------------------------
// Field readers

TEST_F(RowOperationsTest, FieldReadersGiveDefaultsForNull)
{
    // The fixture has already created the table, so it is closed, given one more field and created
    // anew.
    master.Close();
    master.addFieldDef(u"DatumText"_s, FieldType::Text, 20);
    master.CreateDataSet();
    addMaster(master, u"Jistič"_s, 7);
    master.Edit();
    // An empty text, as opposed to a null: FieldTextOr has to give the default for both.
    master.FieldByName(u"Poznamka"_s).setValue(QString(u""_s));
    master.FieldByName(u"Cena"_s).setValue(12.5);
    master.FieldByName(u"Datum"_s).setValue(45356.0);
    // Text that is not a date, for which FormatDateField has to return an empty text and not
    // throw.
    master.FieldByName(u"DatumText"_s).setValue(u"nevím"_s);
    master.Post();
    master.Append(); // the second row has nulls everywhere but its keys
    master.FieldByName(u"Sort"_s).setValue(NewSortKey());
    master.Post();

    struct Case
    {
        const char *name;
        // Reads whichever row is current when called, so one reader serves both the filled row and
        // the null row.
        std::function<QString()> read;
        QString first;
        QString second;
    };
    const auto text = [this](const QString &field) { return FieldTextOr(master, field, u"-"_s); };
    // Text made by the readers has a decimal comma, as in 12,5 and 12,50. The point in 12.5 comes
    // from QString::number, which turns the plain number from FieldFloatOrZero into text here.
    // FormatDateField also differs from the others in accepting an unknown field, for which it
    // returns an empty text.
    const std::vector<Case> cases = {
        { "FieldTextOr", [&] { return text(u"Nazev"_s); }, u"Jistič"_s, u"-"_s },
        { "FieldTextOr empty text", [&] { return text(u"Poznamka"_s); }, u"-"_s, u"-"_s },
        { "FieldTextOr number", [&] { return text(u"Cena"_s); }, u"12,5"_s, u"-"_s },
        { "FieldIntOrZero", [this] { return QString::number(FieldIntOrZero(master, u"Pocet"_s)); }, u"7"_s, u"0"_s },
        { "FieldFloatOrZero", [this] { return QString::number(FieldFloatOrZero(master, u"Cena"_s)); }, u"12.5"_s,
            u"0"_s },
        { "FieldIntText", [this] { return FieldIntText(master, u"Cislo"_s); }, u"1"_s, u"2"_s },
        { "FieldIntText null", [this] { return FieldIntText(master, u"Pocet"_s); }, u"7"_s, u""_s },
        { "FormatFloatField", [this] { return FormatFloatField(u"# ##0.00"_s, master, u"Cena"_s); }, u"12,50"_s,
            u""_s },
        { "FormatDateField", [this] { return FormatDateField(u"dd.mm.yyyy"_s, master, u"Datum"_s); }, u"05.03.2024"_s,
            u""_s },
        { "FormatDateField no date", [this] { return FormatDateField(u"dd.mm.yyyy"_s, master, u"DatumText"_s); }, u""_s,
            u""_s },
        { "FormatDateField no field", [this] { return FormatDateField(u"dd.mm.yyyy"_s, master, u"Neni"_s); }, u""_s,
            u""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        master.setRecNo(1);
        EXPECT_EQ(c.read(), c.first);
        master.setRecNo(2);
        EXPECT_EQ(c.read(), c.second);
    }

    // The loop ends on the row of nulls. The last check below needs row 1, because a null name
    // would read as 0, while the text there cannot be converted and throws.
    master.setRecNo(1);
    EXPECT_THROW(FieldTextOr(master, u"Neni"_s, {}), DataSetError);
    EXPECT_THROW(FieldIntOrZero(master, u"Neni"_s), DataSetError);
    EXPECT_THROW(FieldFloatOrZero(master, u"Neni"_s), DataSetError);
    EXPECT_THROW(FieldIntText(master, u"Neni"_s), DataSetError);
    EXPECT_THROW(FormatFloatField(u"0"_s, master, u"Neni"_s), DataSetError);
    EXPECT_THROW(FieldIntOrZero(master, u"Nazev"_s), ConvertError);
}

// ---------------------------------------------------------------------------------------------
// Counts and lookups

TEST_F(RowOperationsTest, CountsSeeEveryRowAndKeepFilterAndCurrentRow)
{
    struct Row
    {
        QVariant name;
        QVariant count;
    };
    // Two names count as filled: the null, the empty text and the one made of spaces do not. The
    // sum is 2 + 5 - 1 + 10 = 16, with the null count adding nothing.
    const std::vector<Row> rows = {
        { u"Jistič"_s, 2 },
        { u"   "_s, 5 },
        { QVariant(), QVariant() },
        { u"B C"_s, -1 },
        { u""_s, 10 },
    };
    for (const Row &r : rows) {
        master.Append();
        master.FieldByName(u"Sort"_s).setValue(NewSortKey());
        master.FieldByName(u"Nazev"_s).setValue(r.name);
        master.FieldByName(u"Pocet"_s).setValue(r.count);
        master.Post();
    }

    struct Case
    {
        const char *name;
        bool filtered;
    };
    for (const Case &c : std::vector<Case> { { "filter off", false }, { "filter on", true } }) {
        SCOPED_TRACE(c.name);
        // The filter hides the row with -1, yet the results must be the same as with the filter
        // off.
        master.setFilter([](const RowView &row) { return row.integer(u"Pocet"_s) > 1; });
        master.setFiltered(c.filtered);
        const int visible = master.RecordCount();
        // The counting has to visit other rows, so a current row that is not the first shows
        // whether the position is really restored.
        master.setRecNo(2);
        const qint64 current = master.FieldByName(u"Cislo"_s).asInteger();

        EXPECT_EQ(CountAllRows(master), 5);
        EXPECT_EQ(CountFilledRows(master, u"Nazev"_s), 2);
        EXPECT_EQ(SumIntField(master, u"Pocet"_s), 16);

        EXPECT_EQ(master.filtered(), c.filtered);
        EXPECT_EQ(master.RecordCount(), visible);
        EXPECT_EQ(master.FieldByName(u"Cislo"_s).asInteger(), current);
        EXPECT_FALSE(master.ControlsDisabled());
    }
    EXPECT_THROW(CountFilledRows(master, u"Neni"_s), DataSetError);
    EXPECT_THROW(SumIntField(master, u"Neni"_s), DataSetError);
    // The controls must also be enabled again when the call ends in an exception.
    EXPECT_FALSE(master.ControlsDisabled());
}

TEST_F(RowOperationsTest, LookupFieldTextIsEmptyWhenNothingMatches)
{
    addMaster(master, u"Jistič"_s, 3);
    addMaster(master, u"Chránič"_s, 3);
    master.Edit();
    master.FieldByName(u"Datum"_s).setValue(45356.0);
    master.Post();
    // Row 2 is current after the edit. Starting from row 1 lets the last check show that the
    // lookups, which mostly find row 2 or nothing, do not move the dataset.
    master.First();

    struct Case
    {
        QString keyFields;
        QVariantList values;
        QString result;
        QString expected;
    };
    // Several key fields are separated by semicolons and must all match: both rows have the count
    // 3, so the name decides for Cislo 2. Unknown fields and too few values give an empty text
    // here, where most of the field readers throw.
    const std::vector<Case> cases = {
        { u"Cislo"_s, { 2 }, u"Nazev"_s, u"Chránič"_s }, { u"Pocet;Nazev"_s, { 3, u"Chránič"_s }, u"Cislo"_s, u"2"_s },
        { u"Cislo"_s, { 2 }, u"Datum"_s, u"5.3.24"_s }, { u"Cislo"_s, { 1 }, u"Poznamka"_s, u""_s },
        { u"Cislo"_s, { 9 }, u"Nazev"_s, u""_s }, { u"Cislo"_s, { 1 }, u"Neni"_s, u""_s },
        { u"Neni"_s, { 1 }, u"Nazev"_s, u""_s },
        { u"Cislo;Pocet"_s, { 1 }, u"Nazev"_s, u""_s }, // fewer values than fields
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.keyFields + u" -> "_s + c.result).toStdString());
        EXPECT_EQ(LookupFieldText(master, c.keyFields, c.values, c.result), c.expected);
    }
    EXPECT_EQ(master.RecNo(), 1);
}

TEST_F(RowOperationsTest, HasCurrentRowOnlyOnARow)
{
    ClientDataSet inactive;
    defineDetail(inactive);
    inactive.Close();
    EXPECT_FALSE(HasCurrentRow(inactive));
    EXPECT_FALSE(HasCurrentRow(master));
    addMaster(master, u"A"_s);
    EXPECT_TRUE(HasCurrentRow(master));
    master.Append();
    // A row that is still being typed in does not count as current until it is posted; cancelling
    // it goes back to row A.
    EXPECT_FALSE(HasCurrentRow(master));
    master.Cancel();
    EXPECT_TRUE(HasCurrentRow(master));
}

// ---------------------------------------------------------------------------------------------
// Grid clicks

TEST_F(RowOperationsTest, DataCellOfColumnOnlyOnRowsOfThatColumn)
{
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s })
        addMaster(master, name);
    DataSetModel model(&master);
    model.setColumns({ u"TlacitkoCopy"_s, u"Nazev"_s });
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 300);
    grid.show();
    // Lets the grid finish its layout, since the cell rectangles are taken from it next.
    QCoreApplication::processEvents();

    const QPoint copyCell = grid.visualRect(model.index(1, 0)).center();
    const QPoint nameCell = grid.visualRect(model.index(2, 1)).center();
    // QRect's bottom is the last pixel inside the rectangle, so this point still belongs to the
    // row, and five pixels lower is past it.
    const QPoint lastRowBottom = grid.visualRect(model.index(2, 0)).bottomLeft();
    // Cell rectangles are in viewport coordinates, so the header's centre is converted to them
    // too. The header lies above the viewport, which makes its y negative.
    const QPoint header = grid.viewport()->mapFrom(&grid, grid.horizontalHeader()->geometry().center());
    ASSERT_LT(header.y(), 0);

    struct Case
    {
        const char *name;
        QPoint point;
        QString field;
        bool expected;
    };
    const std::vector<Case> cases = {
        { "copy cell", copyCell, u"TlacitkoCopy"_s, true },
        { "field name in other case", copyCell, u"tlacitkocopy"_s, true },
        { "other column", copyCell, u"Nazev"_s, false },
        { "name cell", nameCell, u"Nazev"_s, true },
        { "last row's bottom edge", lastRowBottom, u"TlacitkoCopy"_s, true },
        { "below the last row", lastRowBottom + QPoint(0, 5), u"TlacitkoCopy"_s, false },
        { "header", QPoint(copyCell.x(), header.y()), u"TlacitkoCopy"_s, false },
        { "unknown field", copyCell, u"Neni"_s, false },
        { "field not shown", copyCell, u"Pocet"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDataCellOfColumn(grid, c.field, c.point.x(), c.point.y()), c.expected);
    }

    // Only grids over a dataset know their fields.
    QStandardItemModel plain(3, 2);
    // This model also has three rows and two columns, so the refusal is about the kind of model,
    // not about a point outside the cells.
    grid.setModel(&plain);
    EXPECT_FALSE(IsDataCellOfColumn(grid, u"TlacitkoCopy"_s, copyCell.x(), copyCell.y()));
}

// A copy in a table whose keys are used up is refused like any new row, with the counter kept.
TEST_F(RowOperationsTest, ACopyInATableWhoseKeysAreUsedUpIsRefused)
{
    // Hides the fixture's dataset of the same name inside this test.
    ClientDataSet master;
    defineMaster(master);
    master.Append();
    // Writing the largest 64-bit number into the auto-increment field leaves no higher number for
    // the next row.
    master.FieldByName(u"Cislo"_s).setAsInteger(std::numeric_limits<qint64>::max());
    master.FieldByName(u"Sort"_s).setValue(NewSortKey());
    master.Post();
    ASSERT_TRUE(master.autoIncrementExhausted());
    EXPECT_THROW(CopyRow(master, {}, {}, true), DataSetError);
    EXPECT_EQ(master.RecordCount(), 1);
    // The failed copy must not leave the dataset in the middle of an insert, or the next operation
    // would act on an unfinished row.
    EXPECT_EQ(master.state(), ClientDataSet::State::Browse);
}
