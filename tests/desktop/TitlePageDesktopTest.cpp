#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "editor/Form0titul.h"
#include "editor/JobSettings.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"

#include "support/DesktopInput.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The title page under a real window manager, driven by keys and clicks that go through the X
// server, as a technician's do.

namespace {

class TitlePageDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    }

    void TearDown() override
    {
        m_page.reset();
        TessoraTest::TearDown();
    }

    // The title page of job 7 of the type, shown, active and framed by the window manager.
    TForm0titul &openPage(int typAkce)
    {
        m_page.reset();
        EXPECT_TRUE(SetJobContext(typAkce, 7, u"Zkouška"_s));
        m_page = std::make_unique<TForm0titul>(PageWindow { u"TForm0titul"_s, 0, 0 });
        m_page->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
        (void)QTest::qWaitFor([&] { return m_page->frameGeometry() != m_page->geometry(); }, 2000);
        QTest::qWait(200);
        return *m_page;
    }

    static void showInScrollArea(TForm0titul &page, QWidget *widget)
    {
        if (auto *scroll = page.findChild<QScrollArea *>(u"sbMain"_s))
            scroll->ensureWidgetVisible(widget);
        QTest::qWait(100);
    }

private:
    std::unique_ptr<TForm0titul> m_page;
};

// The widget before the box's panel in the order Tab goes through the page.
QWidget *widgetTabbedFrom(QWidget *box)
{
    for (QWidget *w = box->previousInFocusChain(); w && w != box; w = w->previousInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !box->parentWidget()->isAncestorOf(w))
            return w;
    return nullptr;
}

} // namespace

// Entering the alternative heading or norm by a click, by Tab or by the mouse wheel widens their
// panel leftwards over the first column, in front of it; leaving it puts the panel back.
TEST_F(TitlePageDesktopTest, EnteringTheAlternativeHeadingWidensItsPanelOverTheFirstColumn)
{
    enum class Way { Click, Tab, Wheel };
    struct Case
    {
        int typAkce;
        Way way;
        bool norm; // the norm box, else the heading box
    };
    const Case cases[] = {
        { 3, Way::Click, false },
        { 3, Way::Wheel, true },
        { 1, Way::Click, true },
        { 1, Way::Tab, false },
        { 1, Way::Wheel, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typAkce << ", way " << int(c.way) << ", norm " << c.norm);
        TForm0titul &page = openPage(c.typAkce);
        QComboBox *box = c.norm ? page.cbAltNorma : page.cbAltNadpis;
        showInScrollArea(page, page.pAlternativni);
        const QRect before(page.pAlternativni->mapTo(page.pMain, QPoint()), page.pAlternativni->size());
        switch (c.way) {
        case Way::Click:
            ClickOnDisplay(*box->lineEdit());
            break;
        case Way::Tab: {
            // On the electrical page the check box of the appliance totals comes before.
            QWidget *from = widgetTabbedFrom(box);
            ASSERT_NE(from, nullptr);
            from->setFocus();
            QTest::qWait(100);
            PressKeysOnDisplay({ u"Tab"_s });
            break;
        }
        case Way::Wheel:
            ClickOnDisplay(*box, 5);
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.bAlternativni->isVisible(); }, 2000));
        EXPECT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));

        const int firstColumnLeft = page.nxhpTechnik->mapTo(page.pMain, QPoint()).x();
        const QRect widened(page.pAlternativni->mapTo(page.pMain, QPoint()), page.pAlternativni->size());
        EXPECT_EQ(widened.left(), firstColumnLeft);
        EXPECT_EQ(widened.right(), before.right());
        EXPECT_EQ(widened.top(), before.top());
        // In front of the first column, where it is widened to.
        const QPoint overFirstColumn(firstColumnLeft + 10, widened.center().y());
        QWidget *shown = page.pMain->childAt(overFirstColumn);
        EXPECT_TRUE(shown == page.pAlternativni || page.pAlternativni->isAncestorOf(shown))
            << (shown ? shown->objectName().toStdString() : "nothing");

        page.nxbDalsi->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.bAlternativni->isVisible(); }, 2000));
        EXPECT_EQ(QRect(page.pAlternativni->mapTo(page.pMain, QPoint()), page.pAlternativni->size()), before);
    }
}

// The network system picked from its list is taken whole, though typing stops at five characters.
TEST_F(TitlePageDesktopTest, PickedNetworkSystemIsTakenWholeWhileTypingStopsAtFiveCharacters)
{
    TForm0titul &page = openPage(1);
    QComboBox &picked = *page.nxcbSitD[0];
    QComboBox &typed = *page.nxcbSitD[1];
    showInScrollArea(page, &picked);

    ClickOnDisplay(picked, QPoint(picked.width() - 6, picked.height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.view()->isVisible(); }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picked.view()->window()));
    QTest::qWait(100);
    const QModelIndex item = picked.model()->index(picked.findText(u"TN-C-S"_s), 0);
    ASSERT_TRUE(item.isValid());
    ClickOnDisplay(*picked.view()->viewport(), picked.view()->visualRect(item).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picked.view()->isVisible(); }, 2000));
    EXPECT_EQ(picked.currentText(), u"TN-C-S"_s);

    // A text of no item (the list's items would complete what is typed).
    ClickOnDisplay(*typed.lineEdit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed.hasFocus(); }, 2000));
    TypeOnDisplay(u"XY-Z-W"_s);
    (void)QTest::qWaitFor([&] { return typed.currentText().size() >= 5; }, 1000);
    EXPECT_EQ(typed.currentText(), u"XY-Z-"_s);

    ASSERT_TRUE(page.SaveTitlePage());
    const IniFile settings(JobInitFileOf(Globals.Job));
    EXPECT_EQ(ReadIniText(settings, u"Sit"_s, u"1d"_s), u"TN-C-S"_s);
    EXPECT_EQ(ReadIniText(settings, u"Sit"_s, u"2d"_s), u"XY-Z-"_s);
}

// A date typed over a picker is taken whole: over its whole text selected (Ctrl+A) as well as
// right after the picker was clicked, on a Czech keyboard (the digits with Shift) as on another.
TEST_F(TitlePageDesktopTest, ADateTypedOverAPickerIsTakenWhole)
{
    if (const QString reason = DesktopTestSkipReason({ u"setxkbmap"_s, u"xkbcomp"_s }); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    struct Case
    {
        QString layout;
        bool selectAll;
    };
    const Case cases[] = { { u"cz"_s, true }, { u"us"_s, true }, { u"cz"_s, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout.toStdString() << (c.selectAll ? ", Ctrl+A" : ", clicked"));
        const DisplayKeyboardLayout layout(c.layout);
        ASSERT_TRUE(layout.isSet());
        TForm0titul &page = openPage(1);
        // The previous inspection's date is empty: entering it shows today's date.
        TitleDatePicker &picker = *page.dtpDatPredchozi;
        showInScrollArea(page, &picker);
        ASSERT_TRUE(picker.isBlank());
        ClickOnDisplay(picker, QPoint(picker.width() / 2, picker.height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.hasFocus(); }, 2000));
        EXPECT_EQ(picker.date(), QDate(2026, 12, 16));
        if (c.selectAll)
            PressKeysOnDisplay({ u"ctrl+a"_s });
        TypeOnDisplay(u"10.11.2023"_s, 100);
        EXPECT_EQ(picker.date(), QDate(2023, 11, 10)) << picker.text().toStdString();
    }
}
