#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/EditColor.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/RowOperations.h"
#include "editor/Form1txt.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"
#include "platform/SafeFile.h"
#include "platform/StyledMemo.h"
#include "register/RegisterPages.h"
#include "register/RegisterTables.h"

#include "support/TessoraTest.h"
#include "register/RegisterTestRows.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Values = RowValues;

// Every stored item's value of a field by name, whatever the filter.
std::map<QString, QString> itemValues(ClientDataSet &items, const QString &field)
{
    std::map<QString, QString> values;
    const bool filtered = items.filtered();
    items.setFiltered(false);
    for (int p = 0; p < items.visibleCount(); ++p)
        values[items.visibleRow(p).text(u"Nazev"_s)] = items.visibleRow(p).text(field);
    items.setFiltered(filtered);
    return values;
}

// A register job of one kind written to its files: two rooms, four items, measurements. Today is
// 1.6.2024.
class Form9SpNarTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }

    void TearDown() override
    {
        m_window.reset();
        WriteFaults::clear();
        RegisterPrintWindowOpener = nullptr;
        TessoraTest::TearDown();
    }

    void writeRegister(int typAkce = 4)
    {
        ASSERT_TRUE(SetJobContext(typAkce, 7, u"Dílna"_s));
        job = RegisterJob::current();
        ClientDataSet rooms, items, measurements;
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
        append(rooms, { { u"NazevMist"_s, u"Kancelář"_s }, { u"Spotrebicu"_s, 3 }, { u"Vadnych"_s, 1 } });
        append(rooms, { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } });
        // Office: a computer due in 10 days, a defective kettle overdue, a 50% printer due in a
        // year and a half; store: a drill measured 40 days ago.
        const auto item = [&](qint64 room, const QString &name, int state, double last, double next, int ri1, int ri2) {
            append(items,
                { { u"idMist"_s, room }, { u"Nazev"_s, name }, { u"Stav"_s, state }, { u"DatMerPosl"_s, last },
                    { u"DatMerPristi"_s, next }, { u"ri1"_s, ri1 }, { u"ri2"_s, ri2 }, { u"TridaOchr"_s, u"I"_s },
                    { u"Skupina"_s, u"B"_s }, { u"DruhSpot"_s, u"přenosný"_s }, { u"Interval"_s, 6 } });
        };
        item(1, u"počítač"_s, 1, day(2024, 5, 20), day(2024, 6, 11), 0, 1);
        item(1, u"konvice"_s, 2, day(2024, 5, 25), day(2024, 5, 15), 1, 0);
        item(1, u"tiskárna 50%"_s, 1, day(2023, 12, 1), day(2025, 12, 1), 1, 0);
        item(2, u"vrtačka"_s, 1, day(2024, 4, 22), day(2024, 10, 22), 0, 1);
        const auto measurement = [&](qint64 itemId, double date, double next, int state, int ri1, int ri2) {
            append(measurements,
                { { u"idSpot"_s, itemId }, { u"DatMer"_s, date }, { u"DatPristi"_s, next }, { u"Stav"_s, state },
                    { u"ri1"_s, ri1 }, { u"ri2"_s, ri2 } });
        };
        measurement(1, day(2023, 11, 20), day(2024, 5, 20), 1, 0, 1);
        measurement(1, day(2024, 5, 20), day(2024, 6, 11), 1, 0, 1);
        measurement(2, day(2024, 5, 25), day(2024, 5, 15), 2, 1, 0);
        measurement(3, day(2023, 12, 1), day(2025, 12, 1), 1, 1, 0);
        measurement(4, day(2024, 4, 22), day(2024, 10, 22), 1, 0, 1);
        const RegisterFiles files = job.files();
        ASSERT_TRUE(rooms.SaveToFile(files.rooms));
        ASSERT_TRUE(items.SaveToFile(files.items));
        ASSERT_TRUE(measurements.SaveToFile(files.measurements));
    }

    TForm9SpNar &open(bool exportOnly = false)
    {
        m_window.reset();
        m_window = std::make_unique<TForm9SpNar>(exportOnly);
        return *m_window;
    }
    TForm9SpNar &window() { return *m_window; }
    void closeWindow() { m_window.reset(); }

    QByteArray fileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RegisterJob job;

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

TEST_F(Form9SpNarTest, OpensOnTheFirstRoomWithCountersOfTheWholeRegister)
{
    writeRegister();
    TForm9SpNar &w = open();

    EXPECT_EQ(Form9SpNar, &w);
    EXPECT_EQ(w.windowTitle(), u"xw Tessora - Spotřebiče: Dílna [000007]"_s);
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"počítač"_s, u"konvice"_s, u"tiskárna 50%"_s }));
    EXPECT_EQ(w.pPozPocMist->text(), u"1/2"_s);
    EXPECT_EQ(w.pPozPocSpot->text(), u"1/3"_s);
    // The measurements of the current item, on its last one.
    EXPECT_EQ(w.cdsMer->RecordCount(), 2);
    EXPECT_EQ(w.cdsMer->RecNo(), 2);
    EXPECT_EQ(w.dbeDatMerPristi->text(), u"11.06.2024"_s);
    EXPECT_EQ(w.eRi2->text(), u"Zk"_s);
    EXPECT_EQ(w.eIntervalR->text(), u"24"_s);

    const std::vector<std::pair<RegisterPanel *, QString>> counters = {
        { w.pPocOK, u"3"_s }, { w.pPocKO, u"1"_s }, { w.pPocSum1, u"4"_s }, { w.pPocSum2, u"4"_s },
        { w.pPocDatOK1, u"1"_s }, { w.pPocDatOK2, u"1"_s }, { w.pPocDatOK3, u"1"_s }, { w.pPocDatKO1, u"1"_s },
        { w.pPocDatOK, u"3"_s }, { w.pPocDatKO, u"1"_s }, { w.pPocZmerene, u"2"_s }, { w.pPocRZk1R, u"2"_s },
        { w.pPocRZk1Zk, u"2"_s }, { w.pPocRZk2R, u"2"_s }, { w.pPocRZk2Zk, u"2"_s },
    };
    for (const auto &[panel, text] : counters)
        EXPECT_EQ(panel->text(), text) << panel->objectName().toStdString();
    EXPECT_FALSE(w.pStar1->isHidden());
    EXPECT_FALSE(w.pStar2->isHidden());
    EXPECT_EQ(w.nxbZaPoslDni->text(), u"30 dnů"_s);
    EXPECT_TRUE(w.pFiltrMist1->lowered());
    EXPECT_FALSE(w.pFiltrMistVyp->isHidden());

    // Another room shows its own items.
    w.cdsMist->Next();
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"vrtačka"_s });
    EXPECT_EQ(w.cdsMer->RecordCount(), 1);
}

TEST_F(Form9SpNarTest, FilterChoicesNarrowTheListAndLeaveTheCountersAlone)
{
    writeRegister();
    TForm9SpNar &w = open();
    struct Case
    {
        RegisterPanel *TForm9SpNar::*panel;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        { &TForm9SpNar::pPocKO, { u"konvice"_s } },
        { &TForm9SpNar::pPocOK, { u"počítač"_s, u"tiskárna 50%"_s, u"vrtačka"_s } },
        { &TForm9SpNar::pPocSum1, { u"počítač"_s, u"konvice"_s, u"tiskárna 50%"_s, u"vrtačka"_s } },
        { &TForm9SpNar::pPocDatKO, { u"konvice"_s } },
        { &TForm9SpNar::pPocDatOK1, { u"počítač"_s } },
        { &TForm9SpNar::pPocDatOK3, { u"tiskárna 50%"_s } },
        { &TForm9SpNar::pPocZmerene, { u"počítač"_s, u"konvice"_s } },
        { &TForm9SpNar::pPocSum2, { u"počítač"_s, u"konvice"_s, u"tiskárna 50%"_s, u"vrtačka"_s } },
    };
    for (const Case &c : cases) {
        RegisterPanel *panel = w.*c.panel;
        emit panel->clicked();
        EXPECT_EQ(shownNames(*w.cdsSpot), c.shown) << panel->objectName().toStdString();
        EXPECT_TRUE(panel->lowered());
        // A state or date choice shows every room.
        EXPECT_TRUE(w.pFiltrMistVse->lowered());
        EXPECT_EQ(w.pPocSum1->text(), u"4"_s);
        EXPECT_EQ(w.pPocKO->text(), u"1"_s);
    }

    // A typed "%" is a character, not a pattern; Esc clears the name filter.
    w.cbFiltrText->setEditText(u"50%"_s);
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"tiskárna 50%"_s });
    EXPECT_FALSE(w.pFiltrTextVse->isHidden());
    QTest::keyClick(w.cbFiltrText->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(w.cbFiltrText->currentText(), QString());
    EXPECT_EQ(w.cdsSpot->RecordCount(), 4);

    // The type groups, and a click on a group header switches its group off again.
    emit w.pPocRZk2R->clicked();
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"konvice"_s, u"tiskárna 50%"_s }));
    EXPECT_FALSE(w.Panel5->isHidden());
    emit w.nxhpFiltrRZk2->clicked();
    EXPECT_EQ(w.cdsSpot->RecordCount(), 4);
    EXPECT_TRUE(w.Panel5->isHidden());
    EXPECT_TRUE(w.pPocRZk2Vse->lowered());

    // Back to the chosen room only.
    emit w.pFiltrMist1->clicked();
    EXPECT_EQ(w.cdsSpot->RecordCount(), 3);
}

TEST_F(Form9SpNarTest, ADefectiveItemMadeCompliantStaysListedUntilTheNextFilterChange)
{
    writeRegister();
    TForm9SpNar &w = open();
    emit w.pPocKO->clicked();
    ASSERT_EQ(shownNames(*w.cdsSpot), QStringList { u"konvice"_s });

    emit w.pKO->clicked(); // toggles the last measurement: compliant now
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"konvice"_s });
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Stav"_s).asInteger(), 1);
    EXPECT_EQ(w.pPocKO->text(), u"0"_s);
    EXPECT_FALSE(w.pStar1->isHidden()); // still overdue
    ASSERT_TRUE(w.cdsMist->Locate(u"idMist"_s, 1));
    EXPECT_EQ(w.cdsMist->FieldByName(u"Vadnych"_s).asInteger(), 0);

    emit w.pPocKO->clicked();
    EXPECT_TRUE(w.cdsSpot->IsEmpty());
}

// Typing in the card and then turning to another item, choosing a filter or marking the state,
// all without leaving the edit: the typed text belongs to the item it was typed for.
TEST_F(Form9SpNarTest, WhatIsTypedInTheCardIsKeptWhenTheItemChangesWithoutAFocusChange)
{
    struct Case
    {
        const char *name;
        std::function<QLineEdit *(TForm9SpNar &)> edit;
        QString field;
        std::function<void(TForm9SpNar &)> action;
    };
    const std::vector<Case> cases = {
        { "PageDown", [](TForm9SpNar &w) { return w.dbeInvC; }, u"InvCislo"_s,
            [](TForm9SpNar &w) { QTest::keyClick(w.dbeInvC, Qt::Key_PageDown); } },
        { "PageDown in a preset box", [](TForm9SpNar &w) { return w.dbcbVyrobce->lineEdit(); }, u"Vyrobce"_s,
            [](TForm9SpNar &w) { QTest::keyClick(w.dbcbVyrobce->lineEdit(), Qt::Key_PageDown); } },
        { "state filter", [](TForm9SpNar &w) { return w.dbeTypoveOznaceni; }, u"TypoveOznaceni"_s,
            [](TForm9SpNar &w) { emit w.pPocKO->clicked(); } },
        { "room filter", [](TForm9SpNar &w) { return w.dbeInvC; }, u"InvCislo"_s,
            [](TForm9SpNar &w) { emit w.pFiltrMistVse->clicked(); } },
        { "state panel", [](TForm9SpNar &w) { return w.dbeRokVyroby; }, u"RokVyroby"_s,
            [](TForm9SpNar &w) { emit w.pOK->clicked(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRegister();
        TForm9SpNar &w = open();
        ASSERT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"počítač"_s);
        QLineEdit *edit = c.edit(w);
        edit->setText(u"2019"_s);
        edit->setModified(true); // typed, the focus still in the edit
        c.action(w);
        EXPECT_EQ(itemValues(*w.cdsSpot, c.field).at(u"počítač"_s), u"2019"_s);
        // The other item shown now keeps its own value.
        EXPECT_NE(itemValues(*w.cdsSpot, c.field).at(u"konvice"_s), u"2019"_s);
        ASSERT_TRUE(w.SaveRegister());
        closeWindow();
        EXPECT_EQ(itemValues(*open().cdsSpot, c.field).at(u"počítač"_s), u"2019"_s);
        closeWindow();
    }
}

// Renaming an item so that the name filter no longer lists it: the card turns to the item now
// current, and what is typed next goes to that item, not to the renamed one behind the card.
TEST_F(Form9SpNarTest, AnItemRenamedOutOfTheNameFilterTakesTheCardWithIt)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.cbFiltrText->setEditText(u"a"_s);
    ASSERT_EQ(shownNames(*w.cdsSpot), (QStringList { u"počítač"_s, u"tiskárna 50%"_s }));
    ASSERT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"počítač"_s);

    QLineEdit *name = w.dbcbNazev->lineEdit();
    name->setText(u"notebook"_s);
    emit name->editingFinished();
    EXPECT_EQ(shownNames(*w.cdsSpot), QStringList { u"tiskárna 50%"_s });
    EXPECT_EQ(w.dbcbNazev->currentText(), u"tiskárna 50%"_s);
    EXPECT_EQ(w.dbeDatMerPosl->text(), u"01.12.2023"_s);
    EXPECT_EQ(w.pPozPocSpot->text(), u"1/1"_s);

    w.dbeInvC->setText(u"INV-7"_s);
    emit w.dbeInvC->editingFinished();
    EXPECT_EQ(itemValues(*w.cdsSpot, u"InvCislo"_s).at(u"tiskárna 50%"_s), u"INV-7"_s);
    EXPECT_EQ(itemValues(*w.cdsSpot, u"InvCislo"_s).at(u"notebook"_s), QString());
}

TEST_F(Form9SpNarTest, EditorsOfTheCardAreYellowWhileTheUserIsInThem)
{
    writeRegister();
    TForm9SpNar &w = open();
    const QColor base = w.cbSkupina->palette().color(QPalette::Base);
    ASSERT_NE(base, EditColor());
    for (QWidget *editor : std::initializer_list<QWidget *> { w.cbSkupina, w.cbTridaOchr, w.mObjekt, w.dbeAkceNazevAkce }) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(editor, &in);
        EXPECT_EQ(editor->palette().color(QPalette::Base), EditColor()) << editor->objectName().toStdString();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(editor, &out);
        EXPECT_EQ(editor->palette().color(QPalette::Base), base) << editor->objectName().toStdString();
    }
    EXPECT_EQ(w.nxcbX->palette().color(QPalette::Base), EditColor());
}

TEST_F(Form9SpNarTest, ViewsSwitchByTheirButtonsAndKeysOnlyToTheOtherView)
{
    writeRegister();
    TForm9SpNar &w = open();
    const int listWidth = w.nxdbSpot->width();

    QTest::keyClick(w.nxdbSpot, Qt::Key_F3); // already the card
    EXPECT_TRUE(w.CardView);
    QTest::keyClick(w.nxdbSpot, Qt::Key_F4);
    EXPECT_FALSE(w.CardView);
    EXPECT_EQ(w.nxdbSpot->width(), listWidth + 672);
    EXPECT_TRUE(w.nxdbSpot->isColumnVisible(w.nxdbSpot->columnIndex(u"Stav"_s)));
    EXPECT_TRUE(w.nxdbSpot->column(0).editable);
    EXPECT_FALSE(w.nxbSeznam->isEnabled());
    EXPECT_FALSE(w.nxhpPom->isHidden());
    EXPECT_EQ(w.nxhpPom->caption(), u"Karta spotřebiče"_s);

    QTest::keyClick(w.nxdbSpot, Qt::Key_F4); // already the list
    EXPECT_EQ(w.nxdbSpot->width(), listWidth + 672);
    emit w.nxhpPom->clicked();
    EXPECT_TRUE(w.CardView);
    EXPECT_EQ(w.nxdbSpot->width(), listWidth);
    EXPECT_FALSE(w.nxdbSpot->isColumnVisible(w.nxdbSpot->columnIndex(u"Stav"_s)));
    EXPECT_TRUE(w.nxhpPom->isHidden());

    // PageDown in the card goes to the next item.
    QTest::keyClick(w.mObjekt, Qt::Key_PageDown);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"konvice"_s);
    EXPECT_EQ(w.dbeDatMerPosl->text(), u"25.05.2024"_s);
}

// The wide list draws its own cells (days to the next date, state, types, room) with the one
// painter of the grid: each cell leaves it as it found it, so that no row after the first is
// drawn in the days' small font or filled with the state's colour.
TEST_F(Form9SpNarTest, TheListsOwnCellsLeaveThePainterAsTheyFoundIt)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.nxbSeznam->click();
    for (DataGrid *grid : { w.nxdbSpot, w.nxdbMer }) {
        QImage image(400, 40, QImage::Format_ARGB32);
        QPainter painter(&image);
        const QFont font = painter.font();
        const QPen pen = painter.pen();
        const QBrush brush = painter.brush();
        for (int row = 0; row < grid->dataSet()->visibleCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                QStyleOptionViewItem option;
                option.rect = QRect(0, 0, 100, 20);
                option.palette = grid->palette();
                option.font = grid->font();
                option.state = QStyle::State_Enabled | (row == 0 ? QStyle::State_Selected : QStyle::State_None);
                bool handled = false;
                grid->customDrawCell(painter, option, row, column, handled);
                const std::string cell = grid->objectName().toStdString() + " " + std::to_string(row) + ","
                    + grid->column(column).caption.toStdString();
                EXPECT_EQ(painter.font(), font) << cell;
                EXPECT_EQ(painter.pen(), pen) << cell;
                EXPECT_EQ(painter.brush(), brush) << cell;
            }
        }
    }
}

// Five buttons read "exp.>" or "imp.<", and two of the imports replace the register: each stands
// under the name of the program its file comes from or goes to.
TEST_F(Form9SpNarTest, TheExchangeButtonsStandUnderTheNameOfTheirProgram)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The nearest label above the button that reaches over some of its width.
    const auto nameAbove = [](const QPushButton *button) {
        const QLabel *nearest = nullptr;
        for (const QLabel *l : button->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            const QRect text = l->geometry();
            const bool above = text.bottom() < button->y() && text.right() >= button->x()
                && text.left() <= button->geometry().right();
            if (l->isVisible() && above && (!nearest || text.bottom() > nearest->geometry().bottom()))
                nearest = l;
        }
        return nearest ? nearest->text().simplified() : QString();
    };
    const QString panel = u"Export / Import & Výkaz"_s;
    const std::vector<std::pair<QPushButton *, QString>> buttons = {
        { w.nxbExport, panel },
        { w.nxbImport, panel },
        { w.nxbImportWT, u"Win"_s },
        { w.nxbExportIllko, u"Illko"_s },
        { w.nxbImportIllko, u"Illko"_s },
    };
    for (const auto &[button, name] : buttons)
        EXPECT_EQ(nameAbove(button), name) << button->objectName().toStdString();
}

// Most items come without a serial number: the hint over the empty field is read whole.
TEST_F(Form9SpNarTest, TheSerialNumbersHintIsWholeOverItsEmptyField)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.dbeVyrobniCislo->clear();
    ASSERT_TRUE(w.pVyrobniCislo->isVisible());
    const QString hint = w.pVyrobniCislo->text();
    EXPECT_GE(w.pVyrobniCislo->contentsRect().width(), w.pVyrobniCislo->fontMetrics().horizontalAdvance(hint));
    EXPECT_EQ(w.pVyrobniCislo->geometry(), w.dbeVyrobniCislo->geometry());
}

// The headings of the measurements stand over the columns they name, and follow a column that
// is made wider.
TEST_F(Form9SpNarTest, TheMeasurementHeadingsStandOverTheirColumns)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto heading = [&](const QString &text) {
        for (QLabel *l : w.pHeader->findChildren<QLabel *>())
            if (l->text() == text)
                return l;
        ADD_FAILURE() << text.toStdString();
        return w.lTessora;
    };
    // The columns' span in the header's coordinates.
    const auto columnSpan = [&](const QString &column) {
        const int index = w.nxdbMer->columnIndex(column);
        const QPoint origin = w.nxdbMer->viewport()->mapTo(w.pHeader->parentWidget(), QPoint(0, 0)) - w.pHeader->pos();
        const int left = origin.x() + w.nxdbMer->columnViewportPosition(index);
        return std::pair { left, left + w.nxdbMer->columnWidth(index) };
    };
    const auto standsOver = [&](QLabel *l, const QString &column) {
        const auto [left, right] = columnSpan(column);
        return l->geometry().left() >= left && l->geometry().right() < right;
    };
    const std::vector<std::pair<QString, QString>> cases = {
        { u"datum měření"_s, u"DatMer"_s },
        { u"Ipe"_s, u"cMer1"_s },
        { u"[mA]"_s, u"cMer1"_s },
        { u"Iea"_s, u"cMer4"_s },
        { u"zjištěné závady,"_s, u"Zjisteno"_s },
        { u"hodnocení, závěr"_s, u"Zjisteno"_s },
        { u"celkové"_s, u"Stav"_s },
        { u"technik"_s, u"RT"_s },
    };
    for (const auto &[text, column] : cases)
        EXPECT_TRUE(standsOver(heading(text), column)) << text.toStdString();
    EXPECT_GE(heading(u"doporuč."_s)->x(), columnSpan(u"DatPristi"_s).first);

    const int before = heading(u"celkové"_s)->x();
    w.nxdbMer->setColumnWidth(w.nxdbMer->columnIndex(u"Zjisteno"_s), 150);
    EXPECT_TRUE(standsOver(heading(u"celkové"_s), u"Stav"_s));
    EXPECT_GT(heading(u"celkové"_s)->x(), before);
}

TEST_F(Form9SpNarTest, EachKindGetsItsTextsAndMeasuredValues)
{
    struct Case
    {
        int typAkce;
        QString list;
        QString newItem;
        QStringList captions;
        QStringList units;
        QString firstFormat;
        bool groupBoxEnabled;
        int classes;
    };
    const std::vector<Case> cases = {
        { 4, u"Seznam spotřebičů"_s, u"Přidat spotřebič"_s, { u"Ipe"_s, u"Idot"_s, u"Iuni"_s, u"Iea"_s },
            { u"[mA]"_s, u"[mA]"_s, u"[mA]"_s, u"[mA]"_s }, u"0.00"_s, true, 3 },
        { 5, u"Seznam nářadí"_s, u"Přidat nářadí"_s, { {}, {}, {}, {} }, { {}, {}, {}, {} }, u"0.00"_s, true, 3 },
        { 6, u"Seznam svářeček"_s, u"Přidat svářečku"_s, { u"Rw-p"_s, u"Ri-w"_s, u"Ipe"_s, u"Uo"_s },
            { u"[MΩ]"_s, u"[MΩ]"_s, u"[mA]"_s, u"[V]"_s }, u"0.0"_s, false, 2 },
        { 7, u"Seznam přístrojů"_s, u"Přidat přístroj"_s, { u"Isp"_s, u"Isf"_s, u"Ipf"_s, {} },
            { u"[mA]"_s, u"[mA]"_s, u"[mA]"_s, {} }, u"0.00"_s, false, 3 },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SetJobContext(c.typAkce, 3, u"Rejstřík"_s));
        TForm9SpNar &w = open();
        const std::string kind = Globals.Job.CurrentJobType.toStdString();
        EXPECT_EQ(w.nxhpSeznam->caption(), c.list) << kind;
        EXPECT_EQ(w.nxbSpotNew->text(), c.newItem) << kind;
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(w.lMerV[n]->text(), c.captions[n]) << kind << n;
            EXPECT_EQ(w.lMerJ[n]->text(), c.units[n]) << kind << n;
        }
        EXPECT_EQ(w.cMerFormat(1), c.firstFormat) << kind;
        EXPECT_EQ(w.cbSkupina->isEnabled(), c.groupBoxEnabled) << kind;
        EXPECT_EQ(w.cbTridaOchr->count(), c.classes) << kind;
        EXPECT_EQ(w.i1b->isHidden(), c.typAkce != 7) << kind;
        EXPECT_EQ(w.nxbImportIllko->isEnabled(), c.typAkce == 4) << kind;
        // An empty register opens with empty lists.
        EXPECT_TRUE(w.cdsSpot->IsEmpty());
        EXPECT_EQ(w.pPocSum1->text(), u"0"_s);
    }
}

TEST_F(Form9SpNarTest, LeavingSavesEverythingAndReopeningShowsItAgain)
{
    writeRegister();
    {
        TForm9SpNar &w = open();
        w.dbeInvC->setFocus();
        w.dbeInvC->setText(u"INV-42"_s);
        w.dbeInvC->setModified(true); // still being typed when the window is left
        w.mObjekt->setPlainText(u"spotřebiče\n\nDílna s.r.o."_s);
        w.nxeCisloZpravy->setText(u"  Rs-24-0007 "_s);
        ASSERT_TRUE(w.SaveRegister());
    }
    closeWindow();
    const IniFile settings(job.settingsFile());
    EXPECT_EQ(settings.ReadString(u"Zprava"_s, u"Cislo"_s, u"x"_s), QString()); // the automatic number
    EXPECT_EQ(settings.ReadString(u"Mereni"_s, u"M1V"_s, {}), u"Ipe"_s);
    EXPECT_EQ(settings.ReadString(u"Mereni"_s, u"M1J"_s, {}), u"mA"_s);
    EXPECT_EQ(settings.ReadInteger(u"NazevObjektu"_s, u"PocRadku"_s, 0), 3);

    TForm9SpNar &again = open();
    EXPECT_EQ(again.cdsSpot->FieldByName(u"InvCislo"_s).asString(), u"INV-42"_s);
    EXPECT_EQ(again.dbeInvC->text(), u"INV-42"_s);
    EXPECT_EQ(again.mObjekt->toPlainText(), u"spotřebiče\n\nDílna s.r.o."_s);
    EXPECT_EQ(again.nxeCisloZpravy->text(), u"Rs-24-0007"_s);
    EXPECT_EQ(again.lAutoCislo->text(), u"Rs-24-0007"_s);
    EXPECT_EQ(itemValues(*again.cdsSpot, u"Stav"_s).at(u"konvice"_s), u"2"_s);
}

TEST_F(Form9SpNarTest, AFailedWriteSavesNoneOfTheFilesAndKeepsTheWindowOpen)
{
    writeRegister();
    const RegisterFiles files = job.files();
    const QByteArray rooms = fileBytes(files.rooms), items = fileBytes(files.items);
    const QByteArray measurements = fileBytes(files.measurements);
    TForm9SpNar &w = open();
    w.cdsSpot->Edit();
    w.cdsSpot->FieldByName(u"Nazev"_s).setAsString(u"notebook"_s);
    w.cdsSpot->Post();

    struct Fault
    {
        const char *name;
        std::function<void()> arm;
    };
    const std::vector<Fault> faults = {
        { "full disk", [] { WriteFaults::failAfterBytes(0); } },
        { "refused swap", [] { WriteFaults::failReplace(); } },
    };
    for (const Fault &fault : faults) {
        fault.arm();
        dialogs().expectMessage(u"Registr nebyl uložen"_s, mrOk);
        EXPECT_FALSE(w.SaveRegister()) << fault.name;
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(fileBytes(files.rooms), rooms) << fault.name;
        EXPECT_EQ(fileBytes(files.items), items) << fault.name;
        EXPECT_EQ(fileBytes(files.measurements), measurements) << fault.name;
        EXPECT_FALSE(QFile::exists(job.settingsFile())) << fault.name;
    }
    // Clicking "ZPĚT" with a failing disk leaves the window where it is.
    WriteFaults::failAfterBytes(0);
    dialogs().expectMessage(u"Registr nebyl uložen"_s, mrOk);
    w.nxbAkce->click();
    WriteFaults::clear();
    EXPECT_EQ(Form9SpNar, &w);

    ASSERT_TRUE(w.SaveRegister());
    closeWindow();
    EXPECT_EQ(itemValues(*open().cdsSpot, u"Stav"_s).count(u"notebook"_s), 1u);
}

TEST_F(Form9SpNarTest, AnUnreadableFileIsReportedAndNeverOverwritten)
{
    writeRegister();
    const QString itemsFile = job.files().items;
    writeFile(itemsFile, QByteArray("not a table"));
    dialogs().expectMessage(u"2-000007.xw"_s, mrOk);
    TForm9SpNar &w = open();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.loadErrors().size(), 1);
    EXPECT_TRUE(w.cdsSpot->IsEmpty());

    // A room renamed meanwhile is not saved either: the tables go together or not at all, and the
    // user is told so rather than left to think only the unreadable file was skipped.
    const QByteArray rooms = fileBytes(job.files().rooms);
    w.cdsMist->Edit();
    w.cdsMist->FieldByName(u"NazevMist"_s).setAsString(u"Dílna"_s);
    w.cdsMist->Post();
    dialogs().expectMessage(u"Registr nebyl uložen"_s, mrOk);
    EXPECT_TRUE(w.SaveRegister());
    dialogs().verifyAllConsumed();
    EXPECT_EQ(fileBytes(itemsFile), QByteArray("not a table"));
    EXPECT_EQ(fileBytes(job.files().rooms), rooms);
}

TEST_F(Form9SpNarTest, AnIntervalWithoutAGroupIsRefusedAndTheItemKeepsItsDates)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.cdsSpot->Edit();
    w.cdsSpot->FieldByName(u"Skupina"_s).setAsString(QString());
    w.cdsSpot->Post();
    const QString before = w.cdsSpot->FieldByName(u"DatMerPristi"_s).asString();

    dialogs().expectMessage({}, mrOk);
    w.pmZnovuSpocitat->actions()[1]->trigger();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(w.cdsSpot->FieldByName(u"DatMerPristi"_s).asString(), before);
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Interval"_s).asInteger(), 6);

    // All items: the walk stops at the refused first item and leaves the others as they were.
    emit w.pFiltrMistVse->clicked();
    dialogs().expectMessage({}, mrOk);
    w.pmZnovuSpocitat->actions()[3]->trigger();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(itemValues(*w.cdsSpot, u"Interval"_s).at(u"konvice"_s), u"6"_s);
    EXPECT_EQ(itemValues(*w.cdsSpot, u"DatMerPristi"_s).at(u"počítač"_s), before);

    // With a group again the whole register is recalculated: appliance B, portable, class I: 6.
    w.cdsSpot->Locate(u"Nazev"_s, u"počítač"_s);
    w.cdsSpot->Edit();
    w.cdsSpot->FieldByName(u"Skupina"_s).setAsString(u"C"_s);
    w.cdsSpot->Post();
    dialogs().expectMessage(u"Hotovo."_s, mrOk);
    w.pmZnovuSpocitat->actions()[3]->trigger();
    EXPECT_EQ(itemValues(*w.cdsSpot, u"Interval"_s).at(u"počítač"_s), u"24"_s);
    // Last revision 20.5.2024 counts as the last test too: the test 24 months later comes first.
    EXPECT_EQ(itemValues(*w.cdsSpot, u"DatMerPristi"_s).at(u"počítač"_s), u"20.05.2026"_s);
    EXPECT_EQ(itemValues(*w.cdsSpot, u"ri2"_s).at(u"počítač"_s), u"1"_s);
    // A tested kettle without a revision: its next measurement is a revision.
    EXPECT_EQ(itemValues(*w.cdsSpot, u"DatMerPristi"_s).at(u"konvice"_s), u"25.11.2024"_s);
    EXPECT_EQ(itemValues(*w.cdsSpot, u"ri2"_s).at(u"konvice"_s), u"0"_s);
}

TEST_F(Form9SpNarTest, PrintContextCountsThePrintedItemsAndPutsTheListBack)
{
    writeRegister();
    TForm9SpNar &w = open();
    w.cdsSpot->Next(); // konvice
    std::vector<std::pair<int, QStringList>> opened;
    RegisterPrintWindowOpener = [&opened](TForm9SpNar &window, int mode) {
        opened.emplace_back(mode, shownNames(*window.cdsSpot));
    };

    // The summary counts the items measured in the last 30 days and lists the defective ones.
    w.PrintRegister(0, false);
    EXPECT_EQ(w.PrintContext.PrintCountCompliant, 1);
    EXPECT_EQ(w.PrintContext.PrintCountDefective, 1);
    EXPECT_EQ(w.PrintContext.PrintCountShown, 2);
    EXPECT_EQ(w.PrintContext.PrintCountAll, 4);
    EXPECT_EQ(w.PrintContext.PrintFirstDate, day(2024, 5, 20));
    EXPECT_EQ(w.PrintContext.PrintLastDate, day(2024, 5, 25));
    EXPECT_EQ(w.PrintContext.PrintFirstPageRows, 25);
    EXPECT_EQ(w.PrintContext.PrintPageTotal, 1);
    // The right button on the list: the current item alone.
    w.PrintRegister(1, true);
    EXPECT_EQ(w.PrintContext.PrintCountShown, 1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (std::pair { 10, QStringList { u"konvice"_s } }));
    EXPECT_EQ(opened[1], (std::pair { 11, QStringList { u"konvice"_s } }));
    EXPECT_EQ(w.PrintContext.PrintCountShown, 1);

    // Afterwards the list shows the rows and the current item it showed before.
    EXPECT_EQ(shownNames(*w.cdsSpot), (QStringList { u"počítač"_s, u"konvice"_s, u"tiskárna 50%"_s }));
    EXPECT_EQ(w.cdsSpot->FieldByName(u"Nazev"_s).asString(), u"konvice"_s);
    EXPECT_EQ(w.cdsMer->RecordCount(), 1);

    // Paging: 26 rows of the summary give 2 pages, 61 rows of the list too.
    struct Paging
    {
        int first, perPage, rows, pages;
    };
    for (const Paging &p : std::vector<Paging> { { 25, 60, 26, 2 }, { 25, 60, 0, 1 }, { 60, 60, 60, 1 }, { 60, 60, 61, 2 } }) {
        w.PrintContext.PrintFirstPageRows = p.first;
        w.PrintContext.PrintRowsPerPage = p.perPage;
        EXPECT_EQ(w.PrintPageCount(p.rows), p.pages) << p.rows;
    }
    EXPECT_EQ(w.PrintRowRecNo(3, 0), 1 + 60 + 60);

    // Any printout but the summary refuses an empty list.
    emit w.pPocKO->clicked();
    emit w.pKO->clicked();
    emit w.pPocKO->clicked();
    dialogs().expectMessage(u"Seznam je prázdný!"_s, mrOk);
    w.nxbTiskSeznam->click();
    EXPECT_EQ(opened.size(), 2u);
}

// The annex text: the text page opens modally while the register steps aside; its print button
// prints the annex of the current item, any other way out brings the register back.
TEST_F(Form9SpNarTest, TheAnnexTextPageReplacesTheRegisterUntilItCloses)
{
    struct Case
    {
        const char *name;
        bool print;
        bool emptyList;
        std::vector<int> printModes;
        bool refusedAsEmpty;
    };
    const std::vector<Case> cases = {
        { "closed by ZPĚT", false, false, {}, false },
        { "print button", true, false, { 17 }, false },
        // The printout is refused before a print window could bring the register back.
        { "print button, empty list", true, true, {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRegister();
        TForm9SpNar &w = open();
        w.show();
        if (c.emptyList) {
            // Defective items of the first room: there are none once the kettle is made good.
            emit w.pPocKO->clicked();
            emit w.pKO->clicked();
            emit w.pPocKO->clicked();
            ASSERT_TRUE(w.cdsSpot->IsEmpty());
        }
        std::vector<int> printModes;
        QStringList printedItems;
        RegisterPrintWindowOpener = [&](TForm9SpNar &window, int mode) {
            printModes.push_back(mode);
            printedItems = shownNames(*window.cdsSpot);
            EXPECT_FALSE(window.isVisible());
        };
        // Another job became current meanwhile: the annex still belongs to the register's job.
        const JobContext before = Globals.Job;
        ASSERT_TRUE(SetJobContext(5, 12, u"Jiná"_s));
        const JobContext other = Globals.Job;

        bool registerHidden = false;
        QString annexFile;
        dialogs().expectModal(u"Form1txt"_s, [&](QDialog &dialog) {
            auto &annex = static_cast<TForm1txt &>(dialog);
            registerHidden = !w.isVisible();
            EXPECT_TRUE(annex.annexMode());
            annex.pmText->insertText(u"Příloha č. 1"_s);
            annexFile = annex.textFile();
            (c.print ? annex.nxbTisk : annex.nxbAkce)->click();
            return annex.result();
        });
        if (c.refusedAsEmpty)
            dialogs().expectMessage(u"Seznam je prázdný!"_s, mrOk);
        w.nxbZadaniPriloha->click();

        EXPECT_TRUE(registerHidden);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Form1txt, nullptr);
        EXPECT_EQ(Globals.Job, other);
        EXPECT_EQ(annexFile, job.typeDir + u"0-Init/0-000007.txd"_s);
        EXPECT_EQ(ReadPageText(annexFile).lines(), QStringList { u"Příloha č. 1"_s });
        EXPECT_EQ(printModes, c.printModes);
        if (!c.printModes.empty()) {
            // The annex is printed for the current item alone.
            EXPECT_EQ(printedItems, QStringList { u"počítač"_s });
        }
        Globals.Job = before;
        closeWindow();
        QFile::remove(annexFile);
    }
}

// ---------------------------------------------------------------------------------------------
// The window as the page of an open job

class Form9SpNarJobTest : public Form9SpNarTest
{
protected:
    void SetUp() override
    {
        Form9SpNarTest::SetUp();
        IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"INIT"_s, u"Tip"_s, false);
        ClearPageWindows();
        InstallPageNavigation();
        RegisterRegisterWindow();
    }

    void TearDown() override
    {
        m_main.reset();
        FormMain = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        MainWindowServices::openJob = nullptr;
        Form9SpNarTest::TearDown();
    }

    // One customer with one appliance job of the given name, numbered 7.
    void openMainWindow(const QString &jobName)
    {
        ClientDataSet odber;
        DefineCustomerFields(odber);
        odber.CreateDataSet();
        append(odber, { { u"Firma"_s, u"Dílna s.r.o."_s }, { u"PocetAkci"_s, 1 } });
        ASSERT_TRUE(odber.SaveToFile(dataPath(u"odberatl.xw"_s)));
        ClientDataSet akce;
        DefineJobFields(akce);
        akce.CreateDataSet();
        for (int n = 1; n <= 7; ++n) {
            append(akce,
                { { u"CisloOdberatele"_s, 1 }, { u"NazevAkce"_s, n == 7 ? jobName : u"jiná"_s }, { u"TypAkce"_s, 4 },
                    { u"TypTessora"_s, 1 }, { u"DatVykonanoRok"_s, 2024 }, { u"Stav"_s, u"A"_s },
                    { u"DatVykonanoOd"_s, day(2024, 5, 2) }, { u"DatEditace"_s, 40000 + n } });
        }
        ASSERT_TRUE(akce.SaveToFile(dataPath(u"akce.xw"_s)));
        m_main = std::make_unique<TFormMain>();
        m_main->show();
        FormMain = m_main.get();
        ASSERT_TRUE(m_main->cdsAkce->Locate(u"CisloAkce"_s, 7));
    }

    TForm9SpNar *shownRegister()
    {
        const PageNavigator &navigator = PageNavigator::of(*m_main);
        return qobject_cast<TForm9SpNar *>(navigator.PageForm());
    }

    void openJob()
    {
        m_main->nxbAkceOpen->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownRegister() && shownRegister()->isVisible(); }, 2000));
    }

    std::unique_ptr<TFormMain> m_main;
};

TEST_F(Form9SpNarJobTest, ARegisterJobOpensItsWindowAndBackReturnsToTheJobList)
{
    openMainWindow(u"(nová akce)"_s);
    openJob();
    job = RegisterJob::current();
    TForm9SpNar *w = shownRegister();
    EXPECT_EQ(m_main->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"spotřebiče"_s);
    EXPECT_EQ(w->windowTitle(), u"xw Tessora - Spotřebiče: spotřebiče [000007]"_s);
    EXPECT_EQ(w->lAutoCislo->text(), u"Rs-24-0007"_s);
    EXPECT_EQ(w->mObjekt->toPlainText(), u"spotřebiče\n\nDílna s.r.o."_s);

    // Alt+3 with a subject of three lines takes the third line as the job's name.
    QTest::keyClick(w->nxdbSpot, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(m_main->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Dílna s.r.o."_s);
    QTest::keyClick(w->nxdbSpot, Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(m_main->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Dílna s.r.o."_s);

    w->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main->isVisible() && !shownRegister(); }, 2000));
    // A job whose files were missing now has all three, and its settings.
    for (const QString &file : { job.files().rooms, job.files().items, job.files().measurements })
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(IniFile(job.settingsFile()).ReadString(u"NazevObjektu"_s, u"r3"_s, {}), u"Dílna s.r.o."_s);
}

TEST_F(Form9SpNarJobTest, ALongJobNameShowsItsBeginningWhenTheWindowOpensAndWhenItChanges)
{
    const QString longName = u"Začátek názvu: revize spotřebičů v dílně, skladu, kancelářích a kuchyňce"_s;
    openMainWindow(longName);
    openJob();
    TForm9SpNar *w = shownRegister();
    ASSERT_TRUE(w);
    QLineEdit *edit = w->dbeAkceNazevAkce;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width())
        << "the name must be longer than the edit";
    // The view follows the cursor: at the beginning of the text the cursor stands at the left edge.
    const auto showsBeginning = [&] {
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return edit->cursorPosition() == 0 && cursor.left() < edit->width() / 4;
    };
    EXPECT_TRUE(showsBeginning());

    // A name the register's subject gives it (Alt+digit) is shown from its beginning too.
    const QString subjectLine = u"Druhý řádek předmětu: dílna, sklad, kanceláře, kuchyňka a chodby"_s;
    w->mObjekt->setPlainText(u"první\n"_s + subjectLine);
    QTest::keyClick(w->nxdbSpot, Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(edit->text(), subjectLine.left(edit->maxLength()));
    EXPECT_TRUE(showsBeginning());
    w->nxbAkce->click();
}

TEST_F(Form9SpNarJobTest, AnExportOnlyWindowReadsTheRegisterAndTouchesNothing)
{
    writeRegister();
    openMainWindow(u"(nová akce)"_s);
    m_main->UpdateJobContext();
    {
        TForm9SpNar exporter(true);
        EXPECT_EQ(exporter.cdsSpot->RecordCount(), 3);
        EXPECT_EQ(exporter.pPocSum1->text(), u"4"_s);
        EXPECT_FALSE(exporter.SaveRegister());
    }
    EXPECT_EQ(m_main->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"(nová akce)"_s);
    EXPECT_FALSE(QFile::exists(job.settingsFile()));
    EXPECT_EQ(Form9SpNar, nullptr);
}

} // namespace

TEST_F(Form9SpNarJobTest, TheCardLabelsAreWholeAndTheTipLeavesTheSubjectMemoFree)
{
    // A register with a room, so that no first room is asked for.
    writeRegister();
    openMainWindow(u"Dílna"_s);
    openJob();
    TForm9SpNar *w = shownRegister();
    QTest::qWait(50);
    for (QLabel *card : { static_cast<QLabel *>(w->lbTiskKarty), static_cast<QLabel *>(w->Label66) })
        EXPECT_GE(card->contentsRect().width(), card->fontMetrics().horizontalAdvance(card->text()))
            << card->text().toStdString();
    const QLabel *tip = w->nxhpPredmet->findChild<QLabel *>(u"lTipPredmet"_s);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->geometry().intersects(w->mObjekt->geometry()));
    EXPECT_LE(tip->geometry().bottom(), w->nxhpPredmet->height());
    EXPECT_GE(w->mObjekt->height(), 3 * w->mObjekt->fontMetrics().lineSpacing());
}
