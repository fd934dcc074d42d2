#include "documents/FormFa.h"
#include "editor/Form7mer.h"
#include "editor/MasterDetailLists.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/PropertyList.h"

#include "desktop/FramedWindows.h"
#include "editor/TablePageFixture.h"
#include "support/DesktopInput.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

// Fields filled in as a technician fills them, with real keys and clicks through the X server
// and the window manager: what the user sees and aims at is where the typing goes, and what is
// typed is what is stored.

namespace {

class FieldEntryDesktopTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
    }

    void TearDown() override
    {
        WaitForStartedXdotool();
        TablePageTest::TearDown();
    }

    // A click at a point of the screen, where the user aimed.
    static void clickAt(const QWidget &window, const QPoint &global)
    {
        ClickOnDisplay(window, window.mapFromGlobal(global));
    }

    // Whether the display shows, in the button's part of the edit, something that stands out
    // from the edit's background.
    static bool displayShowsAMark(const QLineEdit &edit, const QToolButton &button)
    {
        const QRect shown = button.geometry() & edit.rect();
        const QPoint at = edit.mapToGlobal(shown.topLeft());
        const QImage image = edit.screen()->grabWindow(0, at.x(), at.y(), shown.width(), shown.height()).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
};

// A click at a point of the screen that returns at once: a list the click opens runs its own
// loop, in which the test goes on from a timer.
void StartClickAt(const QPoint &global)
{
    StartXdotool({ { u"mousemove"_s, QString::number(global.x()), QString::number(global.y()), u"click"_s, u"1"_s } });
}

// The picker button of an inspector item's editor, by the name of its action.
QToolButton *pickerButton(const QLineEdit &editor, const QString &action)
{
    for (QToolButton *button : editor.findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == action)
            return button;
    return nullptr;
}

// The calendar's cell of a day of the month it shows (days 15 to 22 stand once in its view).
std::optional<QPoint> calendarDay(const QCalendarWidget &calendar, int day)
{
    const auto *view = calendar.findChild<QTableView *>();
    if (!view)
        return std::nullopt;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QModelIndex index = view->model()->index(row, column);
            if (index.data().toString() == QString::number(day))
                return view->viewport()->mapToGlobal(view->visualRect(index).center());
        }
    return std::nullopt;
}

} // namespace

// The note of a name the title page shortens shows while the name is typed; the clicks the user
// then aims at the counts and the resistance land in those fields, and what is typed there is
// stored in them.
TEST_F(FieldEntryDesktopTest, TheLightningFieldsTakeWhatIsTypedAfterALongObjectName)
{
    openJob(2);
    auto *page = goTo<TForm7mer>(3);
    ASSERT_NE(page, nullptr);
    const auto aim = [](const QWidget *field) { return field->mapToGlobal(field->rect().center()); };
    const QPoint terminals = aim(page->dbePocetJimacu);
    const QPoint conductors = aim(page->dbePocetSvodu);
    const QPoint resistance = aim(page->dbeNamereno);
    const QPoint note = aim(page->dbePoznamka);

    ClickOnDisplay(*page->dbeNazevObjektu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->dbeNazevObjektu->hasFocus(); }, 2000));
    TypeOnDisplay(u"Bytovy dum Pod Lipami 12"_s, 90);
    ASSERT_TRUE(page->lNazevKratsi->isVisible());

    const struct
    {
        QPoint at;
        QWidget *field;
        QString typed;
    } entries[] = {
        { terminals, page->dbePocetJimacu, u"12"_s },
        { conductors, page->dbePocetSvodu, u"4"_s },
        { resistance, page->dbeNamereno, u"7,8"_s },
        { note, page->dbePoznamka, u"klic u spravce"_s },
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.field->objectName().toStdString());
        clickAt(*page, entry.at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return entry.field->hasFocus(); }, 2000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        TypeOnDisplay(entry.typed, 90);
    }
    page->lists().postEdits();
    const RowView object = FormDB->cdsMer1->visibleRow(FormDB->cdsMer1->currentPosition());
    EXPECT_EQ(object.text(u"NazevObjektu"_s), u"Bytovy dum Pod Lipami 12"_s);
    EXPECT_EQ(object.text(u"PocetJimacu"_s), u"12"_s);
    EXPECT_EQ(object.text(u"PocetSvodu"_s), u"4"_s);
    EXPECT_EQ(object.text(u"Namereno"_s), u"7,8"_s);
    EXPECT_EQ(object.text(u"Poznamka"_s), u"klic u spravce"_s);
    EXPECT_FALSE(page->dbcbZavada->isChecked());
}

// The form of payment and the three dates of the invoice show the button of their list or
// calendar at the end of the item being edited; a click on it opens the list or calendar, and
// the item picked there is stored.
TEST_F(FieldEntryDesktopTest, TheInvoicePickerButtonsShowAndOpenTheirListsByAClick)
{
    openJob(1);
    TFormFa invoice;
    invoice.show();
    WaitFramed(invoice);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&invoice));
    PropertyList &inspector = *invoice.niFa;
    struct Case
    {
        QString item;
        QString action;
        int day; // clicked in the calendar (of the month of the item's date); 0: a choice of the list
        QString picked;
    };
    // Today is 20.6.2024: the issue and supply dates start on it, the due date 14 days later.
    const Case cases[] = {
        { u"nxcbForma"_s, u"ChoiceButton"_s, 0, u"hotově"_s },
        { u"nxdiVyst"_s, u"CalendarButton"_s, 15, u"15.06.2024"_s },
        { u"nxdiUsk"_s, u"CalendarButton"_s, 18, u"18.06.2024"_s },
        { u"nxdiSpl"_s, u"CalendarButton"_s, 20, u"20.07.2024"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        QTreeWidgetItem *item = inspector.item(c.item);
        ASSERT_NE(item, nullptr);
        inspector.scrollToItem(item);
        // Into the value, away from its end: the first click selects the item, the second edits it.
        const QPoint value(inspector.columnViewportPosition(PropertyList::ValueColumn)
                + inspector.columnWidth(PropertyList::ValueColumn) / 3,
            inspector.visualItemRect(item).center().y());
        ClickOnDisplay(*inspector.viewport(), value);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inspector.selectedItemName() == c.item; }, 2000));
        QTest::qWait(QApplication::doubleClickInterval());
        ClickOnDisplay(*inspector.viewport(), value);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return qobject_cast<QLineEdit *>(inspector.indexWidget(inspector.currentIndex())); }, 2000));
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(inspector.indexWidget(inspector.currentIndex()));
        ASSERT_EQ(inspector.selectedItemName(), c.item);
        QToolButton *button = pickerButton(*editor, c.action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        EXPECT_TRUE(displayShowsAMark(*editor, *button));

        // The list runs its own loop while it is open: the pick is clicked from a timer.
        QTimer pick;
        QObject::connect(&pick, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    if (action->text() == c.picked) {
                        pick.stop();
                        StartClickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
                    }
                return;
            }
            auto *calendar = editor ? editor->findChild<QCalendarWidget *>(u"Calendar"_s) : nullptr;
            if (!calendar || !calendar->isVisible())
                return;
            pick.stop();
            if (const auto at = calendarDay(*calendar, c.day))
                StartClickAt(*at);
        });
        pick.start(100);
        StartClickAt(button->mapToGlobal(button->rect().center()));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return inspector.value(c.item) == c.picked || (editor && editor->text() == c.picked); }, 5000))
            << inspector.value(c.item).toStdString();
        WaitForStartedXdotool();
        // Enter takes what the editor holds.
        if (inspector.indexWidget(inspector.currentIndex()))
            PressKeysOnDisplay({ u"Return"_s });
        EXPECT_TRUE(QTest::qWaitFor([&] { return inspector.value(c.item) == c.picked; }, 2000))
            << inspector.value(c.item).toStdString();
    }
    ASSERT_TRUE(invoice.SaveInvoice());
    const IniFile stored(invoice.InvoiceFile);
    EXPECT_EQ(stored.ReadString(u"FA"_s, u"Forma"_s, {}), u"hotově"_s);
    EXPECT_EQ(stored.ReadFloat(u"Datum"_s, u"Vyst"_s, 0), DayNumber(QDate(2024, 6, 15)));
    EXPECT_EQ(stored.ReadFloat(u"Datum"_s, u"Usk"_s, 0), DayNumber(QDate(2024, 6, 18)));
    EXPECT_EQ(stored.ReadFloat(u"Datum"_s, u"Spl"_s, 0), DayNumber(QDate(2024, 7, 20)));
}
