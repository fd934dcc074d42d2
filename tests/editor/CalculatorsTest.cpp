/*
 * Tests two calculators at two levels: first the functions ImpedanceResult and
 * SeparationDistanceResult, which turn input texts into a result text or an empty one, then the
 * windows around them. A window test queues a script for the modal dialog, opens it by key or
 * button and types through the grid's own editors. Afterwards it reads the stored inputs from the
 * job's settings file and opens the window again to see what comes back. The decimal separator is
 * program-wide state, so the function tests set it through a guard for each case.
 */
#include "editor/Calculators.h"

#include "core/JobTypes.h"
#include "editor/Form1txt.h"
#include "editor/Form3rozv.h"
#include "editor/Form3rozvC.h"
#include "editor/FormHcalc.h"
#include "editor/TitlePageGrid.h"
#include "platform/FormatSettings.h"

#include "TablePageFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The program's decimal separator for one test.
class DecimalSeparator
{
public:
    // The old separator is saved in the initialiser, before the body overwrites it; otherwise the
    // destructor would put back the test's own value.
    explicit DecimalSeparator(QChar separator) : m_saved(FormatSettings::current().decimalSeparator)
    {
        FormatSettings::current().decimalSeparator = separator;
    }
    // Runs at the end of each loop pass, so a case's separator reaches neither the next case nor a
    // later test, even after a failed EXPECT.
    ~DecimalSeparator() { FormatSettings::current().decimalSeparator = m_saved; }

private:
    QChar m_saved;
};

} // namespace

// The last three inputs all divide the voltage: 230 / (1 * 16 * 0.67) = 21.455, shown as 21,46. A
// 0 among them therefore leaves the result empty, while a voltage of 0 is valid and gives 0,00.
TEST(CalculatorsTest, TheImpedanceIsVoltageByCoefficientByCurrentByConstant)
{
    struct Case
    {
        QChar separator;
        std::array<QString, 4> inputs;
        QString result;
    };
    // 1 / 8 = 0.125 is exact in binary and tells the rounding rules apart: away from zero gives
    // 0,13, to even would give 0,12. 230 / 16 = 14.375 gives 14,38 under both. 1e308 / 1e-308
    // overflows a double, hence the empty result.
    const std::vector<Case> cases = {
        { u',', { u"230"_s, u"1"_s, u"16"_s, u"1"_s }, u"14,38"_s },
        { u'.', { u"230"_s, u"1"_s, u"16"_s, u"1"_s }, u"14.38"_s },
        // Either separator is taken under either setting.
        { u',', { u"230"_s, u"1"_s, u"16"_s, u"0.67"_s }, u"21,46"_s },
        { u',', { u"230"_s, u"1"_s, u"16"_s, u"0,67"_s }, u"21,46"_s },
        { u'.', { u"230"_s, u"1"_s, u"16"_s, u"0,67"_s }, u"21.46"_s },
        { u'.', { u"230"_s, u"1"_s, u"16"_s, u"0.67"_s }, u"21.46"_s },
        // A half rounds away from zero, as the two-decimal mask does.
        { u',', { u"1"_s, u"1"_s, u"8"_s, u"1"_s }, u"0,13"_s },
        { u',', { u" 230 "_s, u"1"_s, u"16"_s, u"1"_s }, u"14,38"_s },
        // Divisors of 0, missing or unreadable inputs and results beyond any number give nothing.
        { u',', { u"230"_s, QString(), u"16"_s, u"1"_s }, QString() },
        { u',', { u"230"_s, u"0"_s, u"16"_s, u"1"_s }, QString() },
        { u',', { u"230"_s, u"1"_s, u"0,0"_s, u"1"_s }, QString() },
        { u',', { u"230"_s, u"1"_s, u"16"_s, u"0"_s }, QString() },
        { u',', { u"230 V"_s, u"1"_s, u"16"_s, u"1"_s }, QString() },
        { u',', { u"1,000,5"_s, u"1"_s, u"16"_s, u"1"_s }, QString() },
        { u',', { u"1e308"_s, u"1e-308"_s, u"1"_s, u"1"_s }, QString() },
        { u',', { u"0"_s, u"1"_s, u"16"_s, u"1"_s }, u"0,00"_s },
    };
    for (const Case &c : cases) {
        const DecimalSeparator separator(c.separator);
        EXPECT_EQ(ImpedanceResult(c.inputs), c.result)
            << c.inputs[0].toStdString() << " / " << c.inputs[1].toStdString() << " / " << c.inputs[2].toStdString()
            << " / " << c.inputs[3].toStdString();
    }
}

TEST(CalculatorsTest, TheSeparationDistanceFollowsClassConductorsMaterialAndLength)
{
    using Case = std::tuple<QChar, QString, QString, QString, QString, QString>;
    // With one conductor and air, the result is a class factor times the length: 0.40 over 5 means
    // 0.08 for LPS I, 0.60 over 10 means 0.06 for class 2. The other rows fit a division by the
    // conductors and by 0.5 for beton and cihla: 0.06 / 2 / 0.5 * 10 = 0.60. An unreadable length
    // only makes the product 0, but an unreadable conductor count is a divisor and leaves no
    // result.
    const std::vector<Case> cases = {
        { u',', u"LPS III"_s, u"4"_s, u"beton"_s, u"10"_s, u"0,20"_s },
        { u',', u"LPS I"_s, u"1"_s, u"vzduch"_s, u"5"_s, u"0,40"_s },
        { u',', u"LPS II"_s, u"2"_s, u"cihla"_s, u"10"_s, u"0,60"_s },
        // The longer classes are tested first: IV is not I.
        { u',', u"LPS IV"_s, u"1"_s, u"vzduch"_s, u"10"_s, u"0,40"_s },
        // A class typed as its number.
        { u',', u"2"_s, u"1"_s, u"vzduch"_s, u"10"_s, u"0,60"_s },
        // An unknown class counts 0; an unknown material or no down conductors give nothing.
        { u',', u"třída"_s, u"1"_s, u"vzduch"_s, u"10"_s, u"0,00"_s },
        { u',', u"LPS I"_s, u"1"_s, u"dřevo"_s, u"10"_s, QString() },
        { u',', u"LPS I"_s, u"0"_s, u"vzduch"_s, u"10"_s, QString() },
        { u',', u"LPS I"_s, u"svody"_s, u"vzduch"_s, u"10"_s, QString() },
        { u',', u"LPS I"_s, u"1"_s, u"vzduch"_s, u"metr"_s, u"0,00"_s },
        // "2,5" and "2.5" are the same length under either separator.
        { u'.', u"LPS I"_s, u"1"_s, u"vzduch"_s, u"2,5"_s, u"0.20"_s },
        { u'.', u"LPS I"_s, u"1"_s, u"vzduch"_s, u"2.5"_s, u"0.20"_s },
        { u',', u"LPS I"_s, u"1"_s, u"vzduch"_s, u"2.5"_s, u"0,20"_s },
    };
    for (const auto &[decimal, lps, conductors, material, length, result] : cases) {
        const DecimalSeparator separator(decimal);
        EXPECT_EQ(SeparationDistanceResult(lps, conductors, material, length), result)
            << lps.toStdString() << ", " << conductors.toStdString() << ", " << material.toStdString() << ", "
            << length.toStdString();
    }
}

namespace {

class CalculatorWindowTest : public TablePageTest
{
protected:
    // Types the text into the value cell of the row through its in-place editor and commits it
    // with Enter (a drop-down's Enter opens its list, so it is committed by focus instead).
    static void typeValue(CalculatorWindow &window, int row, const QString &text)
    {
        QTableWidget *grid = window.ng;
        grid->setCurrentCell(row, CalculatorWindow::ValueColumn);
        grid->editItem(grid->item(row, CalculatorWindow::ValueColumn));
        QApplication::processEvents();
        // The open editor is the index widget of the current cell. The ASSERT below leaves only
        // this helper, so after a failure the calling script goes on with the old cell value.
        QWidget *editor = grid->indexWidget(grid->currentIndex());
        ASSERT_NE(editor, nullptr);
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            EXPECT_EQ(box->objectName(), u"nxcb"_s);
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), text);
            CommitGridEditor(grid);
        } else {
            auto *edit = qobject_cast<QLineEdit *>(editor);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->objectName(), u"nxe"_s);
            // The mask drops the vertical flags, which the alignment value also holds.
            EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            // Selecting everything makes the typed text replace the old value, so a row can be
            // filled more than once, as row 3 is below.
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // Lets pending events run before the caller reads the result.
        QApplication::processEvents();
    }

    static QString settingsValue(const QString &section, const QString &key)
    {
        // The default is a visible marker, so a key that was never written shows up in a failure
        // as such and not as an empty text.
        return IniFile(JobInitFileOf(Globals.Job)).ReadString(section, key, u"(chybí)"_s);
    }
};

} // namespace

TEST_F(CalculatorWindowTest, F9OnTheSwitchboardsPageComputesTheImpedanceAndKeepsTheInputsPerJob)
{
    openJob(1);
    TForm3rozv *page = goTo<TForm3rozv>(3);
    ASSERT_NE(page, nullptr);
    // Queued before the key press, because a modal dialog holds up the code that opens it; all
    // checks on the open window have to run inside the script. The static_cast relies on the name
    // given here.
    dialogs().expectModal(u"Form3rozvC"_s, [](QDialog &dialog) {
        auto &calculator = static_cast<TForm3rozvC &>(dialog);
        EXPECT_EQ(calculator.windowTitle(), u"xw Tessora - kalkulačka"_s);
        EXPECT_EQ(CellText(calculator.ng, 0, 0), u"zdroj napětí"_s);
        EXPECT_EQ(CellText(calculator.ng, 4, 0), u"max.impedance"_s);
        EXPECT_EQ(CellText(calculator.ng, 4, 2), u"Ohm"_s);
        // The value column of the first row is selected; the labels and the result take no
        // selection.
        EXPECT_EQ(calculator.ng->currentColumn(), CalculatorWindow::ValueColumn);
        // Row 4 is the result, so the attempt to go there must leave the current row elsewhere.
        // The next attempt, on a label, must end up in the value column.
        calculator.ng->setCurrentCell(4, CalculatorWindow::ValueColumn);
        EXPECT_NE(calculator.ng->currentRow(), 4);
        calculator.ng->setCurrentCell(2, 0);
        EXPECT_EQ(calculator.ng->currentColumn(), CalculatorWindow::ValueColumn);
        EXPECT_FALSE(calculator.ng->item(4, 1)->flags().testFlag(Qt::ItemIsEditable));

        typeValue(calculator, 0, u"230"_s);
        typeValue(calculator, 1, u"1"_s);
        typeValue(calculator, 2, u"16"_s);
        // The fourth input is still missing, and it is a divisor.
        EXPECT_TRUE(calculator.result().isEmpty());
        typeValue(calculator, 3, u"0.67"_s);
        EXPECT_EQ(calculator.result(), u"21,46"_s);
        // A result already shown has to disappear when an input becomes invalid, not stay beside
        // the new inputs.
        typeValue(calculator, 3, u"0"_s);
        EXPECT_TRUE(calculator.result().isEmpty());
        // Left in the cell when the window closes, to check below that unreadable text is stored
        // as well.
        typeValue(calculator, 3, u"x1"_s);
        calculator.close();
        return DialogScript::UseDialogResult;
    });
    press(Qt::Key_F9);
    dialogs().verifyAllConsumed();
    // Stored as typed, the invalid one too, in the job's chapter-0 file.
    EXPECT_EQ(settingsValue(u"eRozvKalk"_s, u"ZdrojNapeti"_s), u"230"_s);
    EXPECT_EQ(settingsValue(u"eRozvKalk"_s, u"Koeficient"_s), u"1"_s);
    EXPECT_EQ(settingsValue(u"eRozvKalk"_s, u"Jisteni"_s), u"16"_s);
    EXPECT_EQ(settingsValue(u"eRozvKalk"_s, u"Konstanta"_s), u"x1"_s);

    // Reopened by "Magic": the inputs are back, and valid ones give their result at once.
    IniFile(JobInitFileOf(Globals.Job)).WriteString(u"eRozvKalk"_s, u"Konstanta"_s, u"1"_s);
    dialogs().expectModal(u"Form3rozvC"_s, [](QDialog &dialog) {
        auto &calculator = static_cast<TForm3rozvC &>(dialog);
        EXPECT_EQ(calculator.inputs(), (std::array<QString, 4> { u"230"_s, u"1"_s, u"16"_s, u"1"_s }));
        EXPECT_EQ(calculator.result(), u"14,38"_s);
        // Esc closes it, as its "Zpět" (never shown) would.
        QTest::keyClick(calculator.ng, Qt::Key_Escape);
        EXPECT_FALSE(calculator.isVisible());
        return DialogScript::UseDialogResult;
    });
    // The button opens the same window as F9, and the call returns once the script has closed it.
    page->nxbMagic->click();
    dialogs().verifyAllConsumed();
}

TEST_F(CalculatorWindowTest, TheSeparationCalculatorOfALightningJobStartsWithAnEmptyResult)
{
    openJob(2);
    auto *text = goTo<TForm1txt>(2);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->nxbHcalc->isVisible());
    dialogs().expectModal(u"FormHcalc"_s, [](QDialog &dialog) {
        auto &calculator = static_cast<TFormHcalc &>(dialog);
        EXPECT_EQ(CellText(calculator.ng, 1, 0), u"počet svodů"_s);
        EXPECT_EQ(CellText(calculator.ng, 3, 2), u" m"_s);
        EXPECT_EQ(CellText(calculator.ng, 4, 2), u" m,cm"_s);
        // The class is picked from its drop-down.
        QTableWidget *grid = calculator.ng;
        grid->setCurrentCell(0, CalculatorWindow::ValueColumn);
        grid->editItem(grid->item(0, CalculatorWindow::ValueColumn));
        QApplication::processEvents();
        auto *box = qobject_cast<QComboBox *>(grid->indexWidget(grid->currentIndex()));
        EXPECT_NE(box, nullptr);
        // ASSERT macros need a function that returns void, and this script returns a value, so a
        // missing drop-down is guarded by hand.
        if (box) {
            EXPECT_EQ(box->count(), 4);
            EXPECT_EQ(box->itemText(2), u"LPS III"_s);
            // Enter in the closed list opens it.
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            EXPECT_TRUE(box->view()->isVisible());
            box->hidePopup();
            box->setCurrentIndex(2);
            // Changing the index in code does not emit activated, which Qt sends only for a choice
            // by the user, so the test emits it itself.
            emit box->activated(2);
            QApplication::processEvents();
        }
        // Read from the grid and not from the drop-down, which shows that the choice reached the
        // cell.
        EXPECT_EQ(CellText(grid, 0, 1), u"LPS III"_s);
        typeValue(calculator, 1, u"4"_s);
        typeValue(calculator, 2, u"beton"_s);
        typeValue(calculator, 3, u"10"_s);
        EXPECT_EQ(calculator.result(), u"0,20"_s);
        calculator.close();
        return DialogScript::UseDialogResult;
    });
    text->nxbHcalc->click();
    dialogs().verifyAllConsumed();
    // This calculator keeps its inputs in a section of its own, eKalk, apart from the eRozvKalk of
    // the impedance calculator.
    EXPECT_EQ(settingsValue(u"eKalk"_s, u"LPS"_s), u"LPS III"_s);
    EXPECT_EQ(settingsValue(u"eKalk"_s, u"Svodu"_s), u"4"_s);
    EXPECT_EQ(settingsValue(u"eKalk"_s, u"Material"_s), u"beton"_s);
    EXPECT_EQ(settingsValue(u"eKalk"_s, u"Vzdalenost"_s), u"10"_s);

    // Reopened: the last inputs and an empty result.
    dialogs().expectModal(u"FormHcalc"_s, [](QDialog &dialog) {
        auto &calculator = static_cast<TFormHcalc &>(dialog);
        EXPECT_EQ(calculator.inputs(), (std::array<QString, 4> { u"LPS III"_s, u"4"_s, u"beton"_s, u"10"_s }));
        // The same four inputs gave 0,20 before. Unlike the impedance window, this one does not
        // compute on opening, even with complete inputs.
        EXPECT_TRUE(calculator.result().isEmpty());
        calculator.reject();
        return DialogScript::UseDialogResult;
    });
    text->nxbHcalc->click();
    dialogs().verifyAllConsumed();
}
