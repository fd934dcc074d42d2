#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/xwMax.h"
#include "editor/Form0titul.h"
#include "editor/JobSettings.h"
#include "editor/TitlePageGrid.h"
#include "editor/TitlePageRules.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include "support/DesktopInput.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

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
    TForm0titul &openPage(int typAkce, qint64 number = 7)
    {
        m_page.reset();
        EXPECT_TRUE(SetJobContext(typAkce, number, u"Zkouška"_s));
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

// A date typed over a picker is taken whole and stored: over its whole text selected (Ctrl+A),
// right after the picker was clicked, and after Home, on a Czech keyboard (the digits with Shift)
// as on another.
TEST_F(TitlePageDesktopTest, ADateTypedOverAPickerIsTakenWhole)
{
    if (const QString reason = DesktopTestSkipReason({ u"setxkbmap"_s, u"xkbcomp"_s }); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    enum class Way { SelectAll, Clicked, Home };
    struct Case
    {
        QString layout;
        Way way;
        TitleDatePicker *TForm0titul::*picker;
        QString typed;
        QDate expected;
    };
    const Case cases[] = {
        { u"cz"_s, Way::SelectAll, &TForm0titul::dtpDatPredchozi, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"us"_s, Way::SelectAll, &TForm0titul::dtpDatPredchozi, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"cz"_s, Way::Clicked, &TForm0titul::dtpDatPredchozi, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"cz"_s, Way::Home, &TForm0titul::dtpDatVyhotoveni, u"14.11.2025"_s, QDate(2025, 11, 14) },
        { u"us"_s, Way::Home, &TForm0titul::dtpDatVyhotoveni, u"3.4.2025"_s, QDate(2025, 4, 3) },
    };
    qint64 job = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.layout.toStdString() << ", way " << int(c.way) << ", " << c.typed.toStdString());
        const DisplayKeyboardLayout layout(c.layout);
        ASSERT_TRUE(layout.isSet());
        // A job of its own, whose dates nothing has stored yet.
        TForm0titul &page = openPage(1, job++);
        // The picker is empty: entering it shows today's date.
        TitleDatePicker &picker = *(page.*c.picker);
        showInScrollArea(page, &picker);
        ASSERT_TRUE(picker.isBlank());
        ClickOnDisplay(picker, QPoint(picker.width() / 2, picker.height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.hasFocus(); }, 2000));
        EXPECT_EQ(picker.date(), QDate(2026, 12, 16));
        if (c.way == Way::SelectAll)
            PressKeysOnDisplay({ u"ctrl+a"_s });
        if (c.way == Way::Home)
            PressKeysOnDisplay({ u"Home"_s });
        TypeOnDisplay(c.typed, 100);
        EXPECT_EQ(picker.date(), c.expected) << picker.text().toStdString();
        if (c.picker == &TForm0titul::dtpDatVyhotoveni) {
            ASSERT_TRUE(page.SaveTitlePage());
            const IniFile settings(JobInitFileOf(Globals.Job));
            EXPECT_EQ(settings.ReadFloat(u"Datum"_s, u"Vyhotoveni"_s, 0), DayNumber(c.expected));
        }
    }
}

// The counts and instruments grids show their sixth row without scrolling, the wheel over them
// scrolls the page, and the "M" beside an instrument's row copies and pastes that row.
TEST_F(TitlePageDesktopTest, TheCountsAndInstrumentsGridsShowEveryRowAndTheirButtonsStandBesideThem)
{
    TForm0titul &page = openPage(1);
    page.resize(page.width(), 600);
    auto *scroll = page.findChild<QScrollArea *>(u"sbMain"_s);
    ASSERT_NE(scroll, nullptr);
    QScrollBar &pageBar = *scroll->verticalScrollBar();
    for (QTableWidget *grid : { page.nxgStr, page.nxgPristroje }) {
        SCOPED_TRACE(grid->objectName().toStdString());
        showInScrollArea(page, grid);
        const QRect lastRow = grid->visualRect(grid->model()->index(grid->rowCount() - 1, 1));
        EXPECT_TRUE(grid->viewport()->rect().contains(lastRow));
        // The wheel goes to the page: the grid's rows stay, the page moves.
        const int before = pageBar.value();
        ASSERT_LT(before, pageBar.maximum());
        ClickOnDisplay(*grid->viewport(), 5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pageBar.value() > before; }, 2000));
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    }

    QTableWidget &instruments = *page.nxgPristroje;
    SetCellText(&instruments, 0, 1, u"PU 182"_s);
    SetCellText(&instruments, 0, 2, u"A123"_s);
    SetCellText(&instruments, 0, 3, u"01.02.2026"_s);
    showInScrollArea(page, &instruments);
    // Where a user clicks the "M" beside a row: level with the row's middle.
    const auto clickBeside = [&](int row, const QString &item) {
        const QPushButton &column = *page.nxbMprist[0];
        const QPoint rowMiddle
            = instruments.viewport()->mapToGlobal(instruments.visualRect(instruments.model()->index(row, 1)).center());
        ClickOnDisplay(page, page.mapFromGlobal(QPoint(column.mapToGlobal(column.rect().center()).x(), rowMiddle.y())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.pmMerPrist->isVisible(); }, 2000));
        QAction *action = nullptr;
        for (QAction *a : page.pmMerPrist->actions())
            if (a->text() == item)
                action = a;
        ASSERT_NE(action, nullptr);
        QTest::qWait(100);
        ClickOnDisplay(*page.pmMerPrist, page.pmMerPrist->actionGeometry(action).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.pmMerPrist->isVisible(); }, 2000));
    };
    dialogs().expectMessage(u"Okopírováno"_s, mrOk);
    clickBeside(0, u"kopírovat"_s);
    clickBeside(3, u"vložit"_s);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(CellText(&instruments, 3, 1), u"PU 182"_s);
    EXPECT_EQ(CellText(&instruments, 3, 2), u"A123"_s);
    EXPECT_EQ(CellText(&instruments, 4, 1), QString());
    EXPECT_EQ(CellText(&instruments, 2, 1), QString());
}

// A memo counts the lines it shows: a paragraph that wraps at the memo's width takes a line for
// each piece, so the red font and the warning come, and Enter is refused, before the printout
// would leave a line out; and a paragraph of narrow letters that fits the memo's line but not
// the printout's counts as the two lines it prints. A stored text is counted once laid out.
TEST_F(TitlePageDesktopTest, AMemoCountsTheLinesItShowsAndPrintsWrappedParagraphsAmongThem)
{
    const QString wrapping = u"the fifth note is long enough to wrap in the memo and on paper"_s;
    const QString narrow = u"fill little lilies till it is still in the hill"_s;
    const auto over = [](TForm0titul &page) {
        return page.mPoznamky->palette().color(QPalette::Text) == QColor(Qt::red)
            && page.findChild<QLabel *>(u"lMaxPoznamky"_s)->isVisible();
    };
    const struct
    {
        QString fifth;
        int shownLines;
    } stored[] = { { wrapping, 2 }, { narrow, 1 } };
    qint64 job = 10;
    for (const auto &c : stored) {
        SCOPED_TRACE(c.fifth.toStdString());
        ASSERT_TRUE(SetJobContext(2, ++job, u"Zkouška"_s));
        {
            IniFile settings(JobInitFileOf(Globals.Job));
            ASSERT_TRUE(
                WriteIniText(settings, u"Poznamky"_s, u"Text"_s, u"one\r\ntwo\r\nthree\r\nfour\r\n"_s + c.fifth));
        }
        TForm0titul &page = openPage(2, job);
        EXPECT_TRUE(QTest::qWaitFor([&] { return over(page); }, 2000));
        EXPECT_EQ(page.mPoznamky->document()->lastBlock().layout()->lineCount(), c.shownLines);
    }

    TForm0titul &page = openPage(2);
    TitleMemo &memo = *page.mPoznamky;
    showInScrollArea(page, &memo);
    ClickOnDisplay(memo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.hasFocus(); }, 2000));
    for (const QString &note : { u"one"_s, u"two"_s, u"three"_s, u"four"_s }) {
        TypeOnDisplay(note);
        PressKeysOnDisplay({ u"Return"_s });
    }
    TypeOnDisplay(wrapping.first(20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.toPlainText().endsWith(wrapping.first(20)); }, 2000));
    EXPECT_FALSE(over(page)) << "five lines shown";
    TypeOnDisplay(wrapping.sliced(20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.toPlainText().endsWith(wrapping); }, 5000));
    ASSERT_GT(memo.document()->lastBlock().layout()->lineCount(), 1) << "the fifth note wraps";
    EXPECT_TRUE(QTest::qWaitFor([&] { return over(page); }, 2000));

    const int beeps = InputLimiter->beeps();
    PressKeysOnDisplay({ u"Return"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return InputLimiter->beeps() > beeps; }, 2000));
    EXPECT_EQ(memo.document()->blockCount(), 5);

    // Cut back to one line, the fifth note is within the limit again.
    PressKeysOnDisplay(QStringList(int(wrapping.size()) - 20, u"BackSpace"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo.toPlainText().endsWith(wrapping.first(20)) && !over(page); }, 5000));
}

// The technical data of the outline types take values longer than the middle column is wide:
// their grids stand widened under the columns, so the longest value a cell takes, typed into it,
// is shown whole, and the grids stay on the page, clear of the attachments.
TEST_F(TitlePageDesktopTest, TechnicalDataOfTheOutlineTypesShowTheirLongestValuesWhole)
{
    struct Case
    {
        int typAkce;
        int grid;
        int limit; // the characters the value cell takes
        QString typed; // longer than the limit
    };
    const Case cases[] = {
        { 8, 1, 65, u"Rozvadec RH1 3x400/230V 50Hz TN-C-S, hlavni jistic 3x25A char. B, elektromer 0042"_s },
        { 9, 1, 29, u"olejovy transformator 630 kVA, 22/0,4 kV"_s },
        { 9, 2, 14, u"Dyn1, uk 6,0 % pri 75 C"_s },
        { 10, 1, 32, u"vodic CYKY-J 4x16 mm2 v chranicce, delka 35 m"_s },
        { 10, 2, 22, u"2,45 MOhm pri 500 V DC, izolace"_s },
        { 11, 1, 27, u"uzemneni FeZn 30x4 mm, 2,40 Ohm celkem"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typAkce << ", grid " << c.grid);
        TForm0titul &page = openPage(c.typAkce);
        QTableWidget &grid = c.grid == 1 ? *page.nxgSpecifikace : *page.nxgSpecifikace2;
        showInScrollArea(page, &grid);
        const QModelIndex cell = grid.model()->index(0, 1);
        // A click selects the cell, what is typed then goes into it.
        ClickOnDisplay(*grid.viewport(), grid.visualRect(cell).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus() && grid.currentIndex() == cell; }, 2000));
        TypeOnDisplay(c.typed, 20);
        PressKeysOnDisplay({ u"Return"_s });
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, 2000));
        EXPECT_EQ(CellText(&grid, 0, 1), c.typed.left(c.limit));
        EXPECT_GE(grid.columnWidth(1), grid.sizeHintForIndex(cell).width());

        QWidget &panel = *grid.parentWidget();
        const QRect placed(panel.mapTo(page.pMain, QPoint()), panel.size());
        EXPECT_TRUE(page.pMain->rect().contains(placed));
        for (const QWidget *attachments :
            { static_cast<QWidget *>(page.nxg), static_cast<QWidget *>(page.pPrilohyInfo) })
            EXPECT_FALSE(placed.intersects(QRect(attachments->mapTo(page.pMain, QPoint()), attachments->size())))
                << attachments->objectName().toStdString();
    }
}

// The names of the technical data stand whole in their column, as the preset lists give them
// ("čas měření - začátek" of the emergency lighting among them): the report types', and the
// outline types' whose values leave their names the room (VN, emergency lighting, lighting and the
// universal type; the longest names of the transformers and the floors are longer than that).
TEST_F(TitlePageDesktopTest, TechnicalDataNamesShowWhole)
{
    for (int typAkce : { 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13 }) {
        SCOPED_TRACE(testing::Message() << "type " << typAkce);
        TForm0titul &page = openPage(typAkce);
        for (QTableWidget *grid : { page.nxgSpecifikace, page.nxgSpecifikace2 }) {
            if (!grid->isVisibleTo(&page))
                continue;
            showInScrollArea(page, grid);
            // A cell draws its text between margins of the focus frame's width and a pixel.
            const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QString name = CellText(grid, row, 0);
                EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(name) + margins)
                    << grid->objectName().toStdString() << " \"" << name.toStdString() << "\"";
            }
        }
    }
}

// The attachment list shows the names of ordinary attachments whole, both while they fit the list
// and once there are more than fit and the list scrolls; the name column stays inside the list
// beside its scroll bar. A longer name is shortened in the list and shown whole in its tip. Type
// E has the shorter list, V the taller one.
TEST_F(TitlePageDesktopTest, AttachmentNamesShowWholeAlsoWhenTheListScrolls)
{
    QStringList ordinary;
    for (int n = 1; n <= 15; ++n)
        ordinary << u"soubor%1.pdf"_s.arg(n, 2, 10, QChar(u'0'));
    const QStringList longer = { u"revize_rozvadec_RH1.jpg"_s, u"protokol_mereni_zemnicu.pdf"_s };
    struct Case
    {
        int typAkce;
        QStringList names;
        bool scrolls;
    };
    const Case cases[] = {
        { 1, { ordinary.first(), longer.first() }, false },
        { 1, ordinary + longer, true },
        { 8, ordinary + longer + QStringList { u"plan.pdf"_s, u"foto1.jpg"_s, u"foto2.jpg"_s, u"zprava.doc"_s }, true },
    };
    qint64 number = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typAkce);
        SCOPED_TRACE(c.names.size());
        ASSERT_TRUE(SetJobContext(c.typAkce, ++number, u"Zkouška"_s));
        const QString folder = AttachmentsFolderOf(Globals.Job);
        for (const QString &name : c.names)
            writeFile(folder + name, "x");
        TForm0titul &page = openPage(c.typAkce, number);
        QTableWidget &list = *page.nxg;
        showInScrollArea(page, &list);
        EXPECT_EQ(list.verticalScrollBar()->isVisible(), c.scrolls);
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QString name = CellText(&list, row, 1);
            if (name.isEmpty())
                continue;
            shown << name;
            const QRect cell = list.visualRect(list.model()->index(row, 1));
            EXPECT_LE(cell.right(), list.viewport()->width() - 1) << name.toStdString();
            if (longer.contains(name))
                EXPECT_EQ(list.item(row, 1)->toolTip(), name);
            else
                EXPECT_LE(list.fontMetrics().horizontalAdvance(name) + 2 * margin, cell.width()) << name.toStdString();
        }
        shown.sort();
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(shown, expected);
        // The list stays on the page.
        const QRect place(list.mapTo(&page, QPoint()), list.size());
        EXPECT_LE(place.right(), page.width() - 1);
    }
}
