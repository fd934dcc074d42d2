/*
 * Builds the real main window over a small job database on an X display, waits until it is framed,
 * and then measures its widgets. The fixture makes a new window for each test and also publishes
 * it through the global FormMain. Two helpers do the measuring and return text: one lists the
 * named controls that reach past the client area, the other describes a filter box too narrow for
 * its text. The tests expect both to come back empty, so a failure prints the offending sizes.
 */
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/WindowControls.h"

#include "desktop/FramedWindows.h"
#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The main window keeps its width of 800 pixels under the window manager: everything in it stands
// inside it, and the job list's filters show what they say whole.

namespace {

class MainWindowLayoutTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // The skip leaves SetUp before a window exists, yet TearDown still runs, so TearDown has
        // to cope with an empty m_window.
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        SkipIntroductionWindow(dataDir());
        // The tables are written before the window is constructed, so it finds them however early
        // it reads them.
        WriteJobTables(dataDir(), { u"Nemocnice Havlíčkův Brod, příspěvková organizace"_s },
            { { .customer = 1, .name = u"Rekonstrukce elektroinstalace pavilonu B"_s, .type = 1 },
                { .customer = 1, .name = u"Zdravotnické přístroje interního oddělení"_s, .type = 10 } });
        m_window = std::make_unique<TFormMain>();
        FormMain = m_window.get();
        m_window->show();
        WaitFramed(*m_window);
    }

    void TearDown() override
    {
        // The global is cleared first, so that it never points to a destroyed window.
        FormMain = nullptr;
        m_window.reset();
        TessoraTest::TearDown();
    }

    TFormMain &window() { return *m_window; }

    // The controls that do not stand whole inside the window's client area.
    QStringList outsideTheWindow() const
    {
        QStringList outside;
        const QRect area = m_window->rect();
        for (const QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget->isWindow() || widget->objectName().isEmpty())
                continue;
            // A widget's own position is relative to its parent, so nested controls are mapped to
            // the window before comparing. In a client area 800 wide, a control at x 790 with
            // width 20 ends at 810 and is listed.
            const QRect rect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
            if (!area.contains(rect))
                outside << u"%1 at %2,%3 %4x%5"_s.arg(widget->objectName())
                               .arg(rect.x())
                               .arg(rect.y())
                               .arg(rect.width())
                               .arg(rect.height());
        }
        return outside;
    }

    // A filter box narrower than the text it shows (its placeholder on its first item).
    static QString cutFilterText(const FilterComboBox &combo)
    {
        // The style option is filled in by hand because QComboBox::initStyleOption() is protected.
        // The style then tells the width left for text beside the arrow and frame.
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = false;
        option.frame = combo.hasFrame();
        option.currentText = combo.shownText();
        const int room
            = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo).width();
        // Four pixels are added to the text's width: a text of 96 needs 100, so a room of 99 is
        // reported and 100 passes.
        const int needs = combo.fontMetrics().horizontalAdvance(combo.shownText()) + 4;
        if (room >= needs)
            return {};
        return u"%1 \"%2\": has %3, needs %4"_s.arg(combo.objectName(), combo.shownText()).arg(room).arg(needs);
    }

private:
    std::unique_ptr<TFormMain> m_window;
};

} // namespace

TEST_F(MainWindowLayoutTest, EverythingStandsInsideTheWindowOf800Pixels)
{
    EXPECT_EQ(window().width(), 800);
    EXPECT_EQ(window().nxbAkceOpen->text(), u"  Otevřít  >>>"_s);
    const QStringList outside = outsideTheWindow();
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u"\n"_s).toStdString();
    QStringList cut;
    for (const LayoutFault &fault : LayoutFaults(window()))
        cut << fault.toString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u"\n"_s).toStdString();
}

// Each filter shows its placeholder and each of its items whole, whichever the others show.
TEST_F(MainWindowLayoutTest, TheJobFiltersShowTheirTextsWhole)
{
    TFormMain &main = window();
    const struct
    {
        QComboBox *combo;
        QList<int> items;
    } filters[] = {
        { main.nxcbTyp, { 0, 7, 13 } }, // "typ tessora", "zdravotnické", "univerzální"
        { main.nxcbRok, { 0, main.nxcbRok->count() - 1 } },
        { main.nxcbStav, { 0, 1, 2 } },
        { main.nxcbSerie, { 0, 1 } },
    };
    for (const auto &filter : filters) {
        for (const int item : filter.items) {
            filter.combo->setCurrentIndex(item);
            QApplication::processEvents();
            QStringList cut;
            // Every visible filter is measured after each choice, not just the changed one. The
            // cast is unchecked, so each combo in the table must be a FilterComboBox.
            for (const auto &shown : filters)
                if (shown.combo->isVisible())
                    if (const QString text = cutFilterText(static_cast<const FilterComboBox &>(*shown.combo));
                        !text.isEmpty())
                        cut << text;
            EXPECT_TRUE(cut.isEmpty()) << filter.combo->objectName().toStdString() << " on " << item << ":\n"
                                       << cut.join(u"\n"_s).toStdString();
        }
        // Each filter goes back to a fixed item before the next is tried: nxcbStav to 1, the
        // others to 0.
        filter.combo->setCurrentIndex(filter.combo == main.nxcbStav ? 1 : 0);
    }
    const QStringList outside = outsideTheWindow();
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u"\n"_s).toStdString();
}
