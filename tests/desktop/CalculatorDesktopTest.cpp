#include "editor/CalculatorWindow.h"
#include "editor/FormHcalc.h"
#include "platform/IniFile.h"

#include "support/DesktopInput.h"
#include "support/TessoraTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The separation-distance calculator under a real window manager, its cells typed over with real
// keys and clicks through the X server, as a technician types into cells that already hold the
// job's last inputs.

namespace {

class CalculatorDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    // The calculator over a settings file that holds the inputs, shown, active and framed.
    TFormHcalc &openCalculator(const QString &settings)
    {
        m_window = std::make_unique<TFormHcalc>(settings, nullptr);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        (void)QTest::qWaitFor([&] { return m_window->frameGeometry() != m_window->geometry(); }, 2000);
        QTest::qWait(200);
        return *m_window;
    }

    void TearDown() override
    {
        m_window.reset();
        TessoraTest::TearDown();
    }

    static QPoint cellCentre(QTableWidget &grid, int row)
    {
        return grid.visualRect(grid.model()->index(row, CalculatorWindow::ValueColumn)).center();
    }

    // The value cell selected by a click, its editor not open.
    static void selectCell(QTableWidget &grid, int row)
    {
        if (grid.currentRow() != row)
            ClickOnDisplay(*grid.viewport(), cellCentre(grid, row));
        (void)QTest::qWaitFor([&] { return grid.currentRow() == row; }, 2000);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    }

    static QComboBox *openBox(QTableWidget &grid)
    {
        return qobject_cast<QComboBox *>(grid.indexWidget(grid.currentIndex()));
    }

private:
    std::unique_ptr<TFormHcalc> m_window;
};

} // namespace

// Typed over a value the cell holds, by each way of starting the edit, the cell takes the text as
// typed: no item completes it or changes its case. Enter on the text opens the list and keeps the
// cell in edit; the next Enter writes it, and the result follows the case of the material.
TEST_F(CalculatorDesktopTest, TypingOverAHeldValueStoresItAsTypedAndEnterOpensTheListFirst)
{
    const QString settings = dataPath(u"H/0-7.xwi"_s);
    {
        IniFile ini(settings);
        ini.WriteString(u"eKalk"_s, u"LPS"_s, u"LPS IV"_s);
        ini.WriteString(u"eKalk"_s, u"Svodu"_s, u"5"_s);
        ini.WriteString(u"eKalk"_s, u"Material"_s, u"vzduch"_s);
        ini.WriteString(u"eKalk"_s, u"Vzdalenost"_s, u"5"_s);
    }
    TFormHcalc &calculator = openCalculator(settings);
    QTableWidget &grid = *calculator.ng;

    enum class Way { TypeOnSelected, F2, DoubleClick, ClickOnSelected };
    struct Case
    {
        int row;
        Way way;
        QString typed;
        QString result; // after the cell was written
    };
    const Case cases[] = {
        { 1, Way::TypeOnSelected, u"1"_s, u"0,20"_s }, // over "5"
        { 0, Way::F2, u"LPS I"_s, u"0,40"_s }, // over "LPS IV"
        { 2, Way::DoubleClick, u"vz"_s, QString() }, // the beginning of "vzduch"
        { 2, Way::ClickOnSelected, u"Beton"_s, QString() }, // "beton" in another case
        { 3, Way::TypeOnSelected, u"2"_s, QString() }, // over "5"
        { 2, Way::F2, u"beton"_s, u"0,32"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", way " << int(c.way) << ", " << c.typed.toStdString());
        selectCell(grid, c.row);
        ASSERT_EQ(grid.currentRow(), c.row);
        const QPoint at = grid.viewport()->mapToGlobal(cellCentre(grid, c.row));
        switch (c.way) {
        case Way::TypeOnSelected:
            break;
        case Way::F2:
            PressKeysOnDisplay({ u"F2"_s });
            break;
        case Way::DoubleClick:
            RunTool(u"xdotool"_s,
                { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"--repeat"_s, u"2"_s,
                    u"--delay"_s, u"80"_s, u"1"_s });
            break;
        case Way::ClickOnSelected:
            ClickOnDisplay(*grid.viewport(), cellCentre(grid, c.row));
            break;
        }
        if (c.way != Way::TypeOnSelected) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return openBox(grid) != nullptr; }, 2000)) << "no editor opened";
        }
        TypeOnDisplay(c.typed, 90);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openBox(grid) != nullptr; }, 2000)) << "no editor opened";
        QComboBox *box = openBox(grid);
        EXPECT_EQ(box->currentText(), c.typed);

        // The first Enter opens the list, the cell still in edit with the text as typed.
        PressKeysOnDisplay({ u"Return"_s });
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 2000)) << "no list opened";
        ASSERT_EQ(openBox(grid), box);
        EXPECT_EQ(box->currentText(), c.typed);

        PressKeysOnDisplay({ u"Return"_s });
        EXPECT_TRUE(QTest::qWaitFor([&] { return openBox(grid) == nullptr; }, 2000)) << "the edit did not end";
        EXPECT_EQ(grid.item(c.row, CalculatorWindow::ValueColumn)->text(), c.typed);
        EXPECT_EQ(calculator.result(), c.result);
    }
    EXPECT_EQ(calculator.inputs(), (std::array<QString, 4> { u"LPS I"_s, u"1"_s, u"beton"_s, u"2"_s }));
}
