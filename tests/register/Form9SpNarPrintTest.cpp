/*
 * Drives the register window's printing through its buttons and PrintRegister, and checks what a
 * print window would receive. No print window is shown: the hook RegisterPrintWindowOpener is
 * replaced by a recorder that captures the mode, the visible items and the print context at the
 * moment of opening. The tests then compare these with expected pages, counts and dates, and check
 * that the list is back as it was afterwards. A register has to be opened before anything is
 * printed. The last two tests need no printing and check the texts built for an item and for a
 * measurement type.
 */
#include "register/Form9SpNar.h"

#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "print/RegisterPrintContext.h"

#include "support/RegisterFixtures.h"

#include <QPushButton>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Reads rows by visible position, so the result follows the current filter and the list's order.
QStringList shownNames(ClientDataSet &items)
{
    QStringList names;
    for (int p = 0; p < items.visibleCount(); ++p)
        names.append(items.visibleRow(p).text(u"Nazev"_s));
    return names;
}

// What the print window would get: the mode, the items of the print view and the context.
struct Opened
{
    int mode = 0;
    QStringList items;
    RegisterPrintContext context;
};

// Holds the openings of the running test; the recorder appends to them, so a test clears them or
// goes through printed() before looking at a single printout.
class PrintRegisterTest : public RegisterPrintTest
{
protected:
    void TearDown() override
    {
        // The hook is global and its lambda captures the fixture or a test's locals. Left in
        // place, it would be called by a later test after those are gone.
        RegisterPrintWindowOpener = nullptr;
        RegisterPrintTest::TearDown();
    }

    // Records each print window the register opens instead of showing it.
    void recordOpenings()
    {
        // Names and context are copied during the call, because the register puts its list back
        // after printing and a later look would see the restored rows.
        RegisterPrintWindowOpener = [this](TForm9SpNar &window, int mode) {
            opened.push_back({ mode, shownNames(*window.cdsSpot), window.PrintContext });
        };
    }

    // Clearing first makes a refused printout come back as nullopt instead of as the previous
    // opening.
    std::optional<Opened> printed(int type, bool oneItem)
    {
        opened.clear();
        reg().PrintRegister(type, oneItem);
        return opened.empty() ? std::nullopt : std::optional<Opened>(opened.back());
    }

    std::vector<Opened> opened;
};

} // namespace

TEST_F(PrintRegisterTest, EachPrintButtonOpensItsModeWithTheItemsAndPagesOfItsPrintout)
{
    openRegister();
    ASSERT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, u"konvice"_s));
    recordOpenings();
    const QStringList all = { u"počítač"_s, u"konvice"_s, u"vrtačka Bosch"_s, u"lampa"_s };
    const QStringList current = { u"konvice"_s };
    struct Case
    {
        QWidget *control;
        Qt::MouseButton button;
        int mode; // 0: nothing opens
        QStringList items;
        // With 4 items and 2 rows per page there are 2 pages, and konvice, the second item, is on
        // page 1. With 1 row per page it is page 2 of 4.
        int firstPageRows, rowsPerPage, pageTotal, pageCurrent;
    };
    TForm9SpNar &w = reg();
    // The report in mode 10 lists defective items, and konvice is the sample's only one; it is not
    // there for being the current item. In the other rows with a single item it is the current one
    // that is printed.
    const std::vector<Case> cases = {
        { w.nxbTiskZprava, Qt::LeftButton, 10, current, 25, 60, 1, 1 },
        { w.nxbTiskZprava, Qt::RightButton, 0, {}, 0, 0, 0, 0 },
        { w.nxbTiskSeznam, Qt::LeftButton, 11, all, 60, 60, 1, 1 },
        { w.nxbTiskSeznam, Qt::RightButton, 11, current, 60, 60, 1, 1 },
        { w.nxbTiskProuzky, Qt::LeftButton, 12, all, 20, 20, 1, 1 },
        { w.nxbTiskKartyA5, Qt::LeftButton, 13, all, 2, 2, 2, 1 },
        { w.nxbTiskKartyA5, Qt::RightButton, 13, current, 2, 2, 1, 1 },
        { w.nxbTiskVyrazeni, Qt::LeftButton, 14, current, 1, 1, 1, 1 },
        { w.lbTiskKarty, Qt::LeftButton, 15, all, 1, 1, 4, 2 },
        { w.Label66, Qt::RightButton, 15, current, 1, 1, 1, 1 },
        { w.nxbTiskOprava, Qt::LeftButton, 16, current, 1, 1, 1, 1 },
        { w.nxbTiskPriloha, Qt::LeftButton, 17, current, 1, 1, 1, 1 },
        { w.nxbTiskKartyA4, Qt::LeftButton, 18, all, 1, 1, 4, 2 },
        { w.nxbTiskKartyA4, Qt::RightButton, 18, current, 1, 1, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString() + (c.button == Qt::RightButton ? " right" : " left"));
        opened.clear();
        QTest::mouseClick(c.control, c.button);
        if (c.mode == 0) {
            EXPECT_TRUE(opened.empty());
        } else {
            // Stops the test here if nothing was recorded, since front() on an empty vector is
            // undefined.
            ASSERT_EQ(opened.size(), 1u);
            const Opened &o = opened.front();
            EXPECT_EQ(o.mode, c.mode);
            EXPECT_EQ(o.items, c.items);
            EXPECT_EQ(o.context.PrintFirstPageRows, c.firstPageRows);
            EXPECT_EQ(o.context.PrintRowsPerPage, c.rowsPerPage);
            EXPECT_EQ(o.context.PrintPageTotal, c.pageTotal);
            EXPECT_EQ(o.context.PrintPageCurrent, c.pageCurrent);
        }
        // Afterwards the list shows what it showed before, on the same item and measurement.
        EXPECT_EQ(shownNames(*w.cdsSpot), all);
        EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"konvice"_s);
        EXPECT_EQ(w.cdsMer->RecordCount(), 1);
        EXPECT_EQ(w.cdsMer->FieldByName(u"Zjisteno"_s).asString(), u"<vadný přívod"_s);
    }
}

TEST_F(PrintRegisterTest, CountsDatesAndInstrumentOfThePrintedItems)
{
    RegisterContent content = SampleRegister();
    // Measured exactly 30 days ago, and 31 days ago; and a never measured item holding the empty
    // date.
    content.items.push_back({ { u"idMist"_s, 2 }, { u"Nazev"_s, u"ohřívač"_s }, { u"Stav"_s, 1 },
        { u"DatMerPosl"_s, Day(2024, 5, 2) }, { u"ri1"_s, 0 } });
    content.items.push_back({ { u"idMist"_s, 2 }, { u"Nazev"_s, u"sušák"_s }, { u"Stav"_s, 2 },
        { u"DatMerPosl"_s, Day(2024, 5, 1) }, { u"ri1"_s, 1 } });
    // Index 3 is lampa, the item of the "never measured" case. Its empty date must not become the
    // first date of the list of all, which stays 22 April.
    content.items[3][u"DatMerPosl"_s] = EmptyDate;
    openRegister(content);
    recordOpenings();

    struct Case
    {
        const char *name;
        int type;
        QString current; // the current item; with it only that item is printed
        // The count of all items covers the whole register, so it stays 6 even when one item is
        // printed.
        int compliant, defective, all, revisions, tests;
        double first, last;
    };
    // The 30-day limit is inclusive: ohřívač of 2 May is counted and gives the summary's first
    // date, while sušák of 1 May is left out. That makes 2 compliant and 1 defective out of 6.
    const std::vector<Case> cases = {
        { "summary: the last 30 days", 0, {}, 2, 1, 6, 2, 1, Day(2024, 5, 2), Day(2024, 5, 25) },
        { "list of all", 1, {}, 4, 2, 6, 4, 2, Day(2024, 4, 22), Day(2024, 5, 25) },
        { "one item", 1, u"konvice"_s, 0, 1, 6, 0, 1, Day(2024, 5, 25), Day(2024, 5, 25) },
        // Without a measured item the job's dates stand in.
        { "never measured", 1, u"lampa"_s, 1, 0, 6, 1, 0, Day(2024, 5, 2), Day(2024, 5, 3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.current.isEmpty()) {
            ASSERT_TRUE(reg().cdsSpot->Locate(u"Nazev"_s, c.current));
        }
        const std::optional<Opened> o = printed(c.type, !c.current.isEmpty());
        ASSERT_TRUE(o);
        const RegisterPrintContext &p = o->context;
        EXPECT_EQ(p.PrintCountCompliant, c.compliant);
        EXPECT_EQ(p.PrintCountDefective, c.defective);
        EXPECT_EQ(p.PrintCountShown, c.compliant + c.defective);
        EXPECT_EQ(p.PrintCountAll, c.all);
        EXPECT_EQ(p.PrintCountRevisions, c.revisions);
        EXPECT_EQ(p.PrintCountTests, c.tests);
        EXPECT_EQ(p.PrintFirstDate, c.first);
        EXPECT_EQ(p.PrintLastDate, c.last);
    }
    // printed() clears the list on each call, so this is the opening of the last case.
    EXPECT_EQ(opened.back().context.subjectLines.first(), u"spotřebiče"_s);

    // The instrument is that of the register's first item, whatever the list shows.
    emit reg().pFiltrMist1->clicked();
    ASSERT_TRUE(reg().cdsMist->Locate(u"NazevMist"_s, u"Dílna"_s));
    // Makes sure the room filter has put another item first. Otherwise the shown list and the
    // whole register would start with the same item, and the instrument check below could not tell
    // them apart.
    ASSERT_EQ(shownNames(*reg().cdsSpot).first(), u"vrtačka Bosch"_s);
    const std::optional<Opened> o = printed(1, false);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->items, (QStringList { u"vrtačka Bosch"_s, u"lampa"_s, u"ohřívač"_s, u"sušák"_s }));
    EXPECT_EQ(o->context.PrintInstrumentName, u"Revex 2051"_s);
    EXPECT_EQ(o->context.PrintInstrumentNumber, u"A-77"_s);
    EXPECT_EQ(o->context.PrintInstrumentCalibration, u"3.4.2024"_s);
}

TEST_F(PrintRegisterTest, AnEmptyListPrintsOnlyTheSummary)
{
    RegisterContent empty;
    empty.rooms = SampleRegister().rooms;
    openRegister(empty);
    recordOpenings();
    // Types 1 to 8 are the printouts with modes 11 to 18. Each refusal shows its own message, so
    // one is expected per round.
    for (int type = 1; type <= 8; ++type) {
        SCOPED_TRACE(type);
        dialogs().expectMessage(u"Seznam je prázdný!"_s, mrOk);
        EXPECT_FALSE(printed(type, false));
    }
    const std::optional<Opened> summary = printed(0, false);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->mode, 10);
    EXPECT_EQ(summary->context.PrintCountShown, 0);
    EXPECT_EQ(summary->context.PrintCountAll, 0);
    // No rows still make one page, and with no measured item the first date falls back to the
    // job's date, 2 May.
    EXPECT_EQ(summary->context.PrintPageTotal, 1);
    EXPECT_EQ(summary->context.PrintInstrumentName, QString());
    EXPECT_EQ(summary->context.PrintFirstDate, Day(2024, 5, 2));
}

TEST_F(PrintRegisterTest, PagingHelpersWalkThePrintView)
{
    openRegister();
    bool walked = false;
    // The checks run inside the hook because the print view exists only while a printout is being
    // opened.
    RegisterPrintWindowOpener = [&](TForm9SpNar &w, int) {
        // Without this flag the test would pass silently if the hook were never called.
        walked = true;
        EXPECT_EQ(w.PrintRowRecNo(1, 0), 1);
        // Type 3 puts two cards on a page, so row 1 of page 2 is record 2 + 1 = 3. Rows count from
        // 1, and row 0 also gives a page's first record, as the line above shows.
        EXPECT_EQ(w.PrintRowRecNo(2, 1), 3);
        EXPECT_FALSE(w.IsLastPrintRow(2, 1));
        EXPECT_TRUE(w.IsLastPrintRow(2, 2));
        ASSERT_TRUE(w.GotoPrintRow(1, 1));
        EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"počítač"_s);
        EXPECT_EQ(w.cdsMer->RecordCount(), 11);
        // Moving to an item brings its measurements along and stands on the last of them.
        EXPECT_EQ(w.cdsMer->RecNo(), 11);
        EXPECT_EQ(w.ItemFullName(), u"počítač Dell OptiPlex"_s);
        ASSERT_TRUE(w.GotoPrintRow(2, 2));
        EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"lampa"_s);
        EXPECT_TRUE(w.cdsMer->IsEmpty());
        // Past the end nothing moves.
        EXPECT_FALSE(w.GotoPrintRow(3, 1));
        EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"lampa"_s);
    };
    reg().PrintRegister(3, false);
    EXPECT_TRUE(walked);
}

TEST_F(PrintRegisterTest, FullNameAddsMakerAndTypeTheNameLacks)
{
    RegisterContent content;
    content.rooms = { { { u"NazevMist"_s, u"Dílna"_s } } };
    const auto item = [](const QString &name, const QString &maker, const QString &type) {
        return FieldValues { { u"idMist"_s, 1 }, { u"Nazev"_s, name }, { u"Vyrobce"_s, maker },
            { u"TypoveOznaceni"_s, type } };
    };
    content.items = { item(u"vrtačka Bosch"_s, u"Bosch"_s, u"A1"_s), item(u"vrtačka"_s, {}, u"A1"_s),
        item(u"pila makita"_s, u"Makita"_s, {}), item(u"bruska"_s, u"Hilti"_s, u"Hilti"_s) };
    openRegister(content);
    // The maker is appended first, then the type, each only if the text so far lacks it. The
    // comparison is case-sensitive, so "pila makita" still gets "Makita", while a type equal to
    // the maker, "Hilti", appears once.
    const QStringList expected = { u"vrtačka Bosch A1"_s, u"vrtačka A1"_s, u"pila makita Makita"_s, u"bruska Hilti"_s };
    for (int row = 1; row <= 4; ++row) {
        // Record numbers start at 1, the expected list at 0.
        reg().cdsSpot->setRecNo(row);
        EXPECT_EQ(reg().ItemFullName(), expected[row - 1]);
    }
}

TEST(MeasurementTypeTextTest, RevisionTestRepairOrUnknown)
{
    // The values sit on the edges of the ranges: 1 and 99 both give "Zk", 100 alone "Po", and 101
    // and -1 fall outside.
    const std::vector<std::pair<qint64, QString>> cases
        = { { 0, u"R"_s }, { 1, u"Zk"_s }, { 99, u"Zk"_s }, { 100, u"Po"_s }, { 101, u"?"_s }, { -1, u"?"_s } };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(MeasurementTypeText(value), text) << value;
    // A null value reads as 0 and so counts as a revision.
    EXPECT_EQ(MeasurementTypeText(QVariant()), u"R"_s);
}
