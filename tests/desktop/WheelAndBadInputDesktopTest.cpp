#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/ProgramEntry.h"
#include "editor/Form0titul.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "register/Form9SpNar.h"
#include "register/RegisterPages.h"

#include "desktop/FramedWindows.h"
#include "support/DesktopInput.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The wheel and bad input on the title page and in the register's measurements, by real X
// events under a window manager, in windows made as the program makes them at its start.

namespace {

class WheelAndBadInputDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        SetUpApplication();
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    }

    void TearDown() override
    {
        m_page.reset();
        m_register.reset();
        TessoraTest::TearDown();
    }

    TForm0titul &openTitlePage()
    {
        EXPECT_TRUE(SetJobContext(1, 7, u"Zkouška"_s));
        m_page = std::make_unique<TForm0titul>(PageWindow { u"TForm0titul"_s, 0, 0 });
        m_page->resize(m_page->width(), 600);
        m_page->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
        (void)QTest::qWaitFor([&] { return m_page->frameGeometry() != m_page->geometry(); }, 2000);
        QTest::qWait(200);
        return *m_page;
    }

    TForm9SpNar &openRegister()
    {
        RegisterRegisterWindow();
        EXPECT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
        WriteRegisterFiles(SampleRegister());
        m_register = std::make_unique<TForm9SpNar>();
        m_register->show();
        WaitFramed(*m_register);
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_register.get()));
        return *m_register;
    }

private:
    std::unique_ptr<TForm0titul> m_page;
    std::unique_ptr<TForm9SpNar> m_register;
};

} // namespace

// Scrolling the title page with the wheel over a combo box and a date field that do not have the
// focus scrolls the page and leaves both as they were.
TEST_F(WheelAndBadInputDesktopTest, TheWheelOverTitlePageFieldsScrollsThePageAndChangesNothing)
{
    TForm0titul &page = openTitlePage();
    auto *scroll = page.findChild<QScrollArea *>(u"sbMain"_s);
    ASSERT_NE(scroll, nullptr);
    QScrollBar &pageBar = *scroll->verticalScrollBar();
    page.nxcbSitD[0]->setCurrentIndex(page.nxcbSitD[0]->findText(u"TN-C-S"_s));
    page.dtpDatOd->setDate(QDate(2026, 3, 10));
    const std::pair<QWidget *, std::function<QString()>> fields[] = {
        { page.nxcbSitD[0], [&] { return page.nxcbSitD[0]->currentText(); } },
        { page.dtpDatOd, [&] { return page.dtpDatOd->date().toString(Qt::ISODate); } },
        { page.dtpDatVyhotoveni, [&] { return page.dtpDatVyhotoveni->text(); } },
    };
    for (const auto &[field, value] : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        page.eNazevAkce->setFocus();
        scroll->ensureWidgetVisible(field);
        QTest::qWait(100);
        const QString before = value();
        const int position = pageBar.value();
        // Down, or up where the page is at its end.
        const int button = position < pageBar.maximum() ? 5 : 4;
        ClickOnDisplay(*field, button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pageBar.value() != position; }, 2000));
        QTest::qWait(100);
        EXPECT_EQ(value(), before);
    }
    EXPECT_EQ(page.dtpDatOd->dayNumber(), DayNumber(QDate(2026, 3, 10)));
}

// A combo box that the wheel's first notch gave the focus keeps its value under the next notches,
// each turned over it where the page has moved it; the page scrolls on.
TEST_F(WheelAndBadInputDesktopTest, AComboBoxFocusedByTheWheelKeepsItsValueUnderMoreNotches)
{
    TForm0titul &page = openTitlePage();
    auto *scroll = page.findChild<QScrollArea *>(u"sbMain"_s);
    ASSERT_NE(scroll, nullptr);
    QScrollBar &pageBar = *scroll->verticalScrollBar();
    QComboBox *const boxes[] = { page.nxcbSitD[0], page.nxcbSitN[0] };
    for (QComboBox *box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setCurrentIndex(1);
        const QString before = box->currentText();
        page.eNazevAkce->setFocus();
        for (int notch = 0; notch < 3; ++notch) {
            SCOPED_TRACE(notch);
            pageBar.setValue(0);
            scroll->ensureWidgetVisible(box);
            QTest::qWait(100);
            const int position = pageBar.value();
            const int button = position < pageBar.maximum() ? 5 : 4;
            ClickOnDisplay(*box, button);
            EXPECT_TRUE(QTest::qWaitFor([&] { return pageBar.value() != position; }, 2000));
            QTest::qWait(100);
            EXPECT_EQ(box->currentText(), before);
        }
        EXPECT_TRUE(box->hasFocus());
    }
}

// A date that cannot be, typed into "Datum provedení od", is refused with a message: the picker
// keeps the focus, the typed text for its correction and the date it held, which the page then
// stores. A date that can be is taken whole, whatever month the picker showed as its day was typed.
TEST_F(WheelAndBadInputDesktopTest, AnImpossibleDateTypedOnTheTitlePageIsRefusedWithAMessage)
{
    TForm0titul &page = openTitlePage();
    auto *scroll = page.findChild<QScrollArea *>(u"sbMain"_s);
    ASSERT_NE(scroll, nullptr);
    TitleDatePicker &picker = *page.dtpDatOd;
    scroll->ensureWidgetVisible(&picker);
    QTest::qWait(100);
    struct Case
    {
        QString typed;
        QString leave;
        QDate held; // the date before the typing
        QString shown; // the text after Enter or leaving
        QDate stored;
    };
    const Case cases[] = {
        { u"31.02.2026"_s, u"Tab"_s, QDate(2026, 3, 10), u"31. 02. 2026"_s, QDate(2026, 3, 10) },
        { u"31022026"_s, u"Return"_s, QDate(2026, 3, 10), u"31. 02. 2026"_s, QDate(2026, 3, 10) },
        { u"99999999"_s, u"Tab"_s, QDate(2026, 3, 10), u"09. 09. 9999"_s, QDate(2026, 3, 10) },
        { u"30.03.2026"_s, u"Return"_s, QDate(2026, 2, 15), u"30. 03. 2026"_s, QDate(2026, 3, 30) },
        { u"31122025"_s, u"Return"_s, QDate(2026, 2, 15), u"31. 12. 2025"_s, QDate(2025, 12, 31) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        picker.setDate(c.held);
        ClickOnDisplay(picker, QPoint(picker.width() / 3, picker.height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.hasFocus(); }, 2000));
        PressKeysOnDisplay({ u"ctrl+a"_s });
        TypeOnDisplay(c.typed, 100);
        const bool refused = c.stored == c.held;
        if (refused)
            dialogs().expectMessage(u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s, mrOk);
        const qsizetype shown = dialogs().shownMessages().size();
        PressKeysOnDisplay({ c.leave });
        if (refused) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs().shownMessages().size() > shown; }, 2000));
        }
        QTest::qWait(200);
        dialogs().verifyAllConsumed();
        EXPECT_EQ(picker.text(), c.shown);
        EXPECT_EQ(picker.hasFocus(), refused || c.leave == u"Return"_s);
        EXPECT_EQ(picker.dayNumber(), DayNumber(c.stored)) << picker.text().toStdString();
        // A date put in, so that leaving the picker is no refusal of the kept text again.
        picker.setDate(c.held);
        page.eNazevAkce->setFocus();
        QTest::qWait(100);
    }
}

// Letters, a number beyond the column and a date that cannot be, typed into the register's
// measurements, are refused with a message, and the cell keeps them for correction; a valid
// value typed over them then is stored.
TEST_F(WheelAndBadInputDesktopTest, BadValuesInTheMeasurementsAreRefusedWithAMessage)
{
    TForm9SpNar &w = openRegister();
    DataGrid &grid = *w.nxdbMer;
    ClientDataSet &measurements = *w.cdsMer;
    ASSERT_FALSE(measurements.IsEmpty());
    struct Case
    {
        QString field;
        QString typed;
        QString message;
    };
    // A click into the cell; a click on the cell that is selected already opens its editor,
    // whose text is then selected whole.
    const auto typeIntoCell = [&](const QModelIndex &cell, const QString &typed) {
        ClickOnDisplay(*grid.viewport(), grid.visualRect(cell).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return grid.currentIndex() == cell
                    && (grid.hasFocus() || grid.isAncestorOf(QApplication::focusWidget()));
            },
            2000));
        if (grid.indexWidget(cell))
            PressKeysOnDisplay({ u"ctrl+a"_s });
        TypeOnDisplay(typed, 100);
    };
    const Case cases[] = {
        { u"OdporOV"_s, u"abc"_s, u"Neplatné číslo"_s },
        { u"OdporOV"_s, u"1e308"_s, u"Příliš velké číslo"_s },
        { u"IzolOdpor"_s, u"1e309"_s, u"Příliš velké číslo"_s },
        { u"DatMer"_s, u"31.02.2026"_s, u"Neplatné datum"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const int row = measurements.currentPosition();
        const QVariant before = measurements.FieldByName(c.field).value();
        const QModelIndex cell = grid.model()->index(row, grid.columnIndex(c.field));
        typeIntoCell(cell, c.typed);
        dialogs().expectMessage(c.message, mrOk);
        const qsizetype shown = dialogs().shownMessages().size();
        PressKeysOnDisplay({ u"Return"_s });
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs().shownMessages().size() > shown; }, 2000));
        QTest::qWait(200);
        dialogs().verifyAllConsumed();
        EXPECT_EQ(measurements.FieldByName(c.field).value(), before);
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), c.typed);
        PressKeysOnDisplay({ u"Escape"_s });
        QTest::qWait(100);
    }
    // A valid value is taken as before.
    const QModelIndex cell = grid.model()->index(measurements.currentPosition(), grid.columnIndex(u"OdporOV"_s));
    typeIntoCell(cell, u"0,35"_s);
    PressKeysOnDisplay({ u"Return"_s });
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(measurements.FieldByName(u"OdporOV"_s).asFloat(), 0.35);
}
