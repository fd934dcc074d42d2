/*
 * Drives the table editor through a text page, opened by the page's table button or by a double
 * click on a placeholder line in its text. A test queues what to do with the dialog, the click
 * then runs it while the editor is open, and afterwards the page's lines and the stored table file
 * are checked. That file and the placeholder are what carries a table from one opening to the
 * next. Grid rows count from 0 and the first two are headings, while the file's keys count from 1,
 * so the first data row is grid row 2 and key Row3.
 */
#include "editor/FormTab.h"

#include "core/FormInput.h"
#include "core/PageTextFiles.h"
#include "editor/Form1txt.h"
#include "platform/SafeFile.h"
#include "platform/StyledMemo.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"
#include "printouts/ReportPainter.h"

#include "support/PdfTools.h"
#include "support/TypeText.h"
#include "support/WriteFaultCases.h"

#include "TablePageFixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// Uses EXPECT because the fatal ASSERT macros of GoogleTest need a function that returns void.
TFormTab &asTab(QDialog &dialog)
{
    auto *tab = qobject_cast<TFormTab *>(&dialog);
    EXPECT_NE(tab, nullptr);
    return *tab;
}

// Types into a cell as the user does: the cell's editor opened, the text typed, Enter.
void typeCell(TFormTab &tab, int row, int column, const QString &text)
{
    // The cell is made current first, since the caller's next step may depend on where the grid
    // stands.
    tab.nxg->setCurrentCell(row, column);
    tab.nxg->edit(tab.nxg->model()->index(row, column));
    // Lets the freshly opened cell editor take the focus before it is looked up.
    QApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    // When the focus did not reach the cell editor, for example because the window is not active,
    // the line edit is taken from the grid's viewport instead.
    if (!editor || editor == tab.nxg)
        editor = tab.nxg->viewport()->findChild<QLineEdit *>();
    // A failure here ends only this helper; the calling test goes on and reports its own checks
    // too.
    ASSERT_NE(editor, nullptr);
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's stock item delegate commits on Return through a queued call, so the cell holds the
    // typed and formatted text only after the events have run.
    QApplication::processEvents();
}

// The actions work on the column last given to PrepareColumnMenu, which also enables or disables
// them, so that call has to come first. Several actions may follow one preparation.
void trigger(TFormTab &tab, const QString &action)
{
    auto *found = tab.findChild<QAction *>(action);
    ASSERT_NE(found, nullptr) << action.toStdString();
    // Triggering a disabled QAction does nothing and says nothing, so this is checked before it
    // could pass for a working command.
    ASSERT_TRUE(found->isEnabled()) << action.toStdString();
    found->trigger();
}

// Includes the two heading rows, so a new table gives twelve entries.
QStringList columnCells(const TFormTab &tab, int column)
{
    QStringList cells;
    for (int row = 0; row < tab.nxg->rowCount(); ++row)
        cells << tab.cellText(row, column);
    return cells;
}

// The table editor opened from a text page of an electrical job.
class FormTabTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        // Needed by the test that goes on to the print preview; the other tests do not print.
        RegisterPrintWindow();
        RegisterReportPainters();
    }
    void TearDown() override
    {
        // Painter 1 is replaced by an empty one before the base class takes down the rest, so that
        // none stays registered for later tests.
        RegisterPrintPainter(1, {});
        TablePageTest::TearDown();
    }

    // May hand back null, which is why each test asserts the page before using it.
    TForm1txt *openTextPage(int page = 2)
    {
        openJob(1);
        return goTo<TForm1txt>(page);
    }

    // Clicks "TABULKA" of the page; the editor is driven by `action`.
    void clickTable(TForm1txt &page, std::function<int(TFormTab &)> action)
    {
        // Queued before the click, because the click does not return until the editor has closed.
        // The lambda's return value is the dialog's result, and UseDialogResult keeps the one set
        // by the editor's own buttons.
        dialogs().expectModal(u"FormTab"_s, [action](QDialog &dialog) { return action(asTab(dialog)); });
        QTest::mouseClick(page.pTabulka, Qt::LeftButton);
        dialogs().verifyAllConsumed();
    }

    IniFile tableFile(TForm1txt &page, int number) { return IniFile(PageTableFile(page.textFile(), number)); }
};

} // namespace

TEST_F(FormTabTest, ATableMadeOnTheTextPageIsStoredAndPrintedWithinTheText)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    page->pmText->insertText(u"Naměřené hodnoty:\r\n"_s);
    clickTable(*page, [this, page](TFormTab &tab) {
        EXPECT_EQ(tab.windowTitle(), u"xw Tessora - Tabulka"_s);
        EXPECT_EQ(tab.size(), QSize(792, 566));
        // The editor hides the page while it is shown.
        EXPECT_FALSE(page->isVisible());
        // A new table: two heading rows, ten data rows, a text and a number column.
        EXPECT_EQ(tab.nxg->rowCount(), 12);
        EXPECT_EQ(tab.nxg->columnCount(), 2);
        EXPECT_EQ(tab.nxg->horizontalHeaderItem(0)->text(), u"- text -"_s);
        EXPECT_EQ(tab.nxg->horizontalHeaderItem(1)->text(), u"- čísla -"_s);
        // The tag of a number column is its count of decimals, here one; a text column has 100.
        EXPECT_EQ(tab.columnTag(1), 1);
        EXPECT_EQ(tab.columnAlignment(1), u"RightJustify"_s);
        EXPECT_TRUE(tab.lTip->isVisibleTo(&tab));
        tab.eNazev->setFocus();
        TypeText(tab.eNazev, u"Měření smyčky"_s);
        // Return in the title moves on to the grid instead of pressing a button of the dialog.
        QTest::keyClick(tab.eNazev, Qt::Key_Return);
        EXPECT_EQ(tab.focusWidget(), tab.nxg);
        typeCell(tab, 0, 0, u"Obvod"_s);
        typeCell(tab, 0, 1, u"Zs"_s);
        typeCell(tab, 2, 0, u"okruh 1"_s);
        typeCell(tab, 2, 1, u"1000"_s);
        typeCell(tab, 3, 0, u"okruh 2"_s);
        // Rounded to the column's one decimal as soon as it is entered, so the cell and the file
        // hold 0,5 and not the typed 0,456.
        typeCell(tab, 3, 1, u"0,456"_s);
        EXPECT_EQ(tab.cellText(2, 1), u"1 000,0"_s);
        EXPECT_EQ(tab.cellText(3, 1), u"0,5"_s);
        tab.ePozn->setText(u"měřeno přístrojem MI 3100"_s);
        tab.nxbUlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_TRUE(page->isVisible());
    // The placeholder names table 01 with its filled data rows.
    EXPECT_EQ(
        page->pmText->lines(), (QStringList { u"Naměřené hodnoty:"_s, TablePlaceholderLine(1, 2, 2), QString() }));
    IniFile ini = tableFile(*page, 1);
    // The full height of the grid, empty rows included: two headings and ten data rows.
    EXPECT_EQ(ini.ReadInteger(u"TABULKA"_s, u"PocRadku"_s, 0), 12);
    // Rows up to the last filled one, headings included: 2 + 2 = 4. The placeholder counts data
    // rows only and so says 2.
    EXPECT_EQ(ini.ReadInteger(u"TABULKA"_s, u"NeprRadku"_s, 0), 4);
    // Stored texts start with ">", which the editor takes off again on loading.
    EXPECT_EQ(ini.ReadString(u"TABULKA"_s, u"Nazev"_s, {}), u">Měření smyčky"_s);
    EXPECT_EQ(ini.ReadString(u"sloupec2"_s, u"Row3"_s, {}), u">1 000,0"_s);
    EXPECT_EQ(ini.ReadString(u"sloupec1"_s, u"Alignment"_s, {}), u"LeftJistify"_s);
    // The empty last cell is written too, as the bare marker. The default "none" would come back
    // if its key were missing.
    EXPECT_EQ(ini.ReadString(u"sloupec2"_s, u"Row12"_s, u"none"_s), u">"_s);

    // A double click on the placeholder opens the table again as it was stored.
    page->pmText->setCaret(1, 3);
    dialogs().expectModal(u"FormTab"_s, [](QDialog &dialog) {
        TFormTab &tab = asTab(dialog);
        EXPECT_EQ(tab.eNazev->text(), u"Měření smyčky"_s);
        EXPECT_EQ(tab.cellText(3, 0), u"okruh 2"_s);
        EXPECT_EQ(tab.ePozn->text(), u"měřeno přístrojem MI 3100"_s);
        // Loading must not count as a change, otherwise the Escape below would bring up the
        // question about saving.
        EXPECT_FALSE(tab.modified());
        QTest::keyClick(&tab, Qt::Key_Escape);
        return int(DialogScript::UseDialogResult);
    });
    page->pmTextDblClick();
    dialogs().verifyAllConsumed();
    // Still three lines: opening a stored table again must not put in a second placeholder.
    EXPECT_EQ(page->pmText->lines().size(), 3);

    // Only the printing half needs the tool, so the skip comes after storing and reopening have
    // been checked.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    page->nxbTisk->click();
    waitForPage(PageCodes::PrintPreview);
    auto *print = qobject_cast<TFormTisk *>(navigator().PageForm());
    ASSERT_NE(print, nullptr);
    const QString pdf = programDir() + u"/tabulka.pdf"_s;
    print->SetPrinterName(u"PDF"_s);
    // Answers the file dialog that printing to "PDF" opens, so it has to be queued before the
    // print button is worked.
    dialogs().expectFile(pdf);
    print->nxbTiskClick();
    // The closing "-" makes pdftotext write to its standard output, where the text is picked up.
    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    const qsizetype before = text.indexOf(u"Naměřené hodnoty:"_s);
    const qsizetype title = text.indexOf(u"Měření smyčky"_s);
    ASSERT_GE(before, 0) << text.toStdString();
    EXPECT_GT(title, before) << text.toStdString();
    // `before` is at least 0 and a missing text gives -1, so one comparison proves both that the
    // text was printed and that it follows the page's own line.
    for (const QString &expected :
        { u"Obvod"_s, u"okruh 1"_s, u"1 000,0"_s, u"okruh 2"_s, u"měřeno přístrojem MI 3100"_s })
        EXPECT_GT(text.indexOf(expected), before) << expected.toStdString() << "\n" << text.toStdString();
}

// Nothing is stored until the last opening, so each one starts from a new table that would again
// become number 1.
TEST_F(FormTabTest, EscAndTheBackButtonsSaveOnlyWhenTheUserSaysSo)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    const QString file = PageTableFile(page->textFile(), 1);
    // No change: Esc closes at once, and no placeholder is put in.
    clickTable(*page, [](TFormTab &tab) {
        QTest::keyClick(&tab, Qt::Key_Escape);
        EXPECT_FALSE(tab.isVisible());
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(page->pmText->lines(), QStringList {});

    // A change asks; Cancel keeps the editor open, No leaves without saving.
    clickTable(*page, [this](TFormTab &tab) {
        typeCell(tab, 2, 0, u"x"_s);
        // Cancel only takes back the attempt to leave; the same change is then still there to be
        // asked about at the next one.
        dialogs().expectMessage(u"Přejete si uložit změny?"_s, mrCancel);
        tab.nxbZpet->click();
        EXPECT_TRUE(tab.isVisible());
        dialogs().expectMessage(u"Přejete si uložit změny?"_s, mrNo);
        // Closing the window goes through the same question as the back button.
        tab.close();
        EXPECT_EQ(tab.result(), int(mrCancel));
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_FALSE(QFileInfo::exists(file));

    // The second back button asks nothing.
    clickTable(*page, [](TFormTab &tab) {
        typeCell(tab, 2, 0, u"x"_s);
        tab.nxbZpet2->click();
        // This button's result is mrNo, while answering No to the question gave mrCancel; neither
        // puts a placeholder into the text.
        EXPECT_EQ(tab.result(), int(mrNo));
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_FALSE(QFileInfo::exists(file));

    // Yes saves and the placeholder goes in.
    clickTable(*page, [this](TFormTab &tab) {
        typeCell(tab, 5, 0, u"pátý"_s);
        dialogs().expectMessage(u"Přejete si uložit změny?"_s, mrYes);
        QTest::keyClick(&tab, Qt::Key_Escape);
        // Escape followed by Yes ends like the save button, with mrOk, and so the page puts the
        // placeholder in.
        EXPECT_EQ(tab.result(), int(mrOk));
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_TRUE(QFileInfo::exists(file));
    // Four data rows although only one was typed into: the count runs to the last filled row, so
    // grid rows 2 to 5 give 5 - 2 + 1 = 4.
    EXPECT_TRUE(page->pmText->lines().contains(TablePlaceholderLine(1, 4, 2)));
}

TEST_F(FormTabTest, NumberColumnsFormatWhatIsANumberAndLeaveTheRest)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    clickTable(*page, [this](TFormTab &tab) {
        // Each case gets a column of its own with the given number of decimals. What does not read
        // as a number must stay exactly as typed.
        struct Case
        {
            const char *name;
            int decimals;
            QString typed;
            QString shown;
        };
        const std::vector<Case> cases = {
            { "thousands grouped", 1, u"1000"_s, u"1 000,0"_s },
            { "a blank inside is no number", 1, u"1 000"_s, u"1 000"_s },
            { "rounded", 2, u"2,345"_s, u"2,35"_s },
            { "no decimals", 0, u"12,6"_s, u"13"_s },
            { "negative", 1, u"-1234,5"_s, u"-1 234,5"_s },
            { "text stays", 2, u"n/a"_s, u"n/a"_s },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            tab.nxbPridatSloupecClick(c.decimals);
            // New columns are added at the right end, so the last index is the one just made.
            const int column = tab.nxg->columnCount() - 1;
            EXPECT_EQ(tab.nxg->horizontalHeaderItem(column)->text(), u"- čísla -"_s);
            typeCell(tab, 2, column, c.typed);
            EXPECT_EQ(tab.cellText(2, column), c.shown);
        }
        // A year in a heading row is a number like any other.
        typeCell(tab, 0, 1, u"2024"_s);
        EXPECT_EQ(tab.cellText(0, 1), u"2 024,0"_s);
        // Changing a text column to numbers reformats what reads as a number without its blanks.
        typeCell(tab, 2, 0, u"1 500"_s);
        typeCell(tab, 3, 0, u"kus"_s);
        tab.PrepareColumnMenu(0);
        trigger(tab, u"miFormat2"_s);
        EXPECT_EQ(tab.cellText(2, 0), u"1 500,00"_s);
        EXPECT_EQ(tab.cellText(3, 0), u"kus"_s);
        EXPECT_EQ(tab.nxg->horizontalHeaderItem(0)->text(), u"- čísla -"_s);
        trigger(tab, u"miFormatText"_s);
        // Going back to text changes the tag but not the cells: the value keeps the two decimals
        // it was given.
        EXPECT_EQ(tab.columnTag(0), 100);
        EXPECT_EQ(tab.cellText(2, 0), u"1 500,00"_s);
        // Many columns reach the tip, which then hides.
        EXPECT_FALSE(tab.lTip->isVisibleTo(&tab));
        tab.nxbZpet2->click();
        return int(DialogScript::UseDialogResult);
    });
}

TEST_F(FormTabTest, TheColumnMenuMovesDeletesAndNumbersColumns)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    clickTable(*page, [this](TFormTab &tab) {
        typeCell(tab, 0, 0, u"A"_s);
        // Column 1 is a number column with one decimal, so this becomes "5,0" and can be
        // recognised after the move.
        typeCell(tab, 0, 1, u"5"_s);
        tab.PrepareColumnMenu(0);
        EXPECT_FALSE(tab.findChild<QAction *>(u"miDoleva"_s)->isEnabled());
        // The columns trade places with their cells, tag and alignment; the text column's "A" is
        // now in column 1 and the number column is column 0.
        trigger(tab, u"miDoprava"_s);
        EXPECT_EQ(tab.cellText(0, 1), u"A"_s);
        EXPECT_EQ(tab.cellText(0, 0), u"5,0"_s);
        EXPECT_EQ(tab.columnTag(0), 1);
        // Column 1 is the rightmost of the two, so there is nowhere further right to move it.
        tab.PrepareColumnMenu(1);
        EXPECT_FALSE(tab.findChild<QAction *>(u"miDoprava"_s)->isEnabled());
        trigger(tab, u"miNaStred"_s);
        EXPECT_EQ(tab.columnAlignment(1), u"Center"_s);

        // The unit after the values: stored with one blank before it.
        dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            EXPECT_EQ(dialog.windowTitle(), u"Text za hodnotou"_s);
            EXPECT_EQ(input.nxlPrompt->text(), u"Zadejte text za hodnotu (např. jednotku):"_s);
            input.eMain->setText(u"Ω"_s);
            return int(mrOk);
        });
        tab.PrepareColumnMenu(0);
        trigger(tab, u"miTextZa"_s);
        // Only "Ω" was entered; the blank before it is added by the editor.
        EXPECT_EQ(tab.columnTextAfter(0), u" Ω"_s);

        // Ordinal numbers: a cell that already holds its number asks nothing, other text asks.
        typeCell(tab, 3, 1, u"2."_s);
        tab.PrepareColumnMenu(1);
        trigger(tab, u"miPoradiTecka"_s);
        EXPECT_EQ(tab.cellText(2, 1), u"1."_s);
        // Numbering starts at the first data row: grid row 11 gets 11 - 1 = 10. The headings keep
        // their text.
        EXPECT_EQ(tab.cellText(11, 1), u"10."_s);
        EXPECT_EQ(tab.cellText(0, 1), u"A"_s);
        // Numbering also aligns the column to the right, replacing the centring set above.
        EXPECT_EQ(tab.columnAlignment(1), u"RightJustify"_s);
        typeCell(tab, 4, 0, u"7"_s);
        dialogs().expectMessage(u"přepsány pořadovými čísly"_s, mrNo);
        tab.PrepareColumnMenu(0);
        trigger(tab, u"miPoradi"_s);
        // The third data row should hold 3, so the 7 counts as other text and the question comes.
        // After No the cell is as it was, "7,0" by the column's format.
        EXPECT_EQ(tab.cellText(4, 0), u"7,0"_s);

        // Clearing keeps the heading rows; the last column cannot go.
        trigger(tab, u"miSmazatObsah"_s);
        // Only heading row 0 held text; the other heading row was empty already, which gives
        // eleven blanks after it.
        EXPECT_EQ(columnCells(tab, 0), (QStringList { u"5,0"_s } + QStringList(11, QString())));
        trigger(tab, u"miOdstranit"_s);
        EXPECT_EQ(tab.nxg->columnCount(), 1);
        dialogs().expectMessage(u"Poslední sloupec nelze smazat."_s, mrOk);
        // After the deletion the remaining column has index 0, so the menu is prepared anew for
        // it.
        tab.PrepareColumnMenu(0);
        trigger(tab, u"miOdstranit"_s);
        EXPECT_EQ(tab.nxg->columnCount(), 1);
        tab.nxbZpet2->click();
        return int(DialogScript::UseDialogResult);
    });
}

TEST_F(FormTabTest, EnterAndTheRowMenuMoveThroughAndGrowTheTable)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    clickTable(*page, [](TFormTab &tab) {
        // Sent to the grid itself, with no cell editor open, so this is the move between cells and
        // not the end of typing.
        auto enter = [&tab] { QTest::keyClick(tab.nxg, Qt::Key_Return); };
        tab.nxg->setFocus();
        tab.nxg->setCurrentCell(2, 0);
        enter();
        EXPECT_EQ(tab.nxg->currentColumn(), 1);
        // From the rightmost column to the next row's first cell.
        enter();
        EXPECT_EQ(tab.nxg->currentRow(), 3);
        EXPECT_EQ(tab.nxg->currentColumn(), 0);
        // A next row that holds its ordinal number is entered at its second cell.
        tab.nxg->setCurrentCell(4, 0);
        // Set directly, without the cell editor. Grid row 5 is the fourth data row, so "4." is its
        // own ordinal number; another text would not make Enter skip the cell.
        tab.nxg->setItem(5, 0, new QTableWidgetItem(u"4."_s));
        tab.nxg->setCurrentCell(4, 1);
        enter();
        EXPECT_EQ(tab.nxg->currentRow(), 5);
        EXPECT_EQ(tab.nxg->currentColumn(), 1);
        // Enter on the last row adds one.
        tab.rbEnterDolu->setChecked(true);
        tab.nxg->setCurrentCell(11, 1);
        enter();
        EXPECT_EQ(tab.nxg->rowCount(), 13);
        EXPECT_EQ(tab.nxg->currentRow(), 12);
        EXPECT_EQ(tab.nxg->currentColumn(), 1);

        // The heading rows have no row menu; data rows can be inserted and deleted.
        EXPECT_FALSE(tab.PrepareRowMenu(1));
        EXPECT_TRUE(tab.PrepareRowMenu(5));
        tab.findChild<QAction *>(u"miVlozit3"_s)->trigger();
        EXPECT_EQ(tab.nxg->rowCount(), 16);
        // Three rows went in above the one chosen, which moved "4." from row 5 to row 8 and the
        // count from 13 to 16.
        EXPECT_EQ(tab.cellText(8, 0), u"4."_s);
        EXPECT_TRUE(tab.PrepareRowMenu(5));
        // Removes one of the blank rows just inserted, so "4." moves up to row 7.
        tab.findChild<QAction *>(u"miSmazatRadek"_s)->trigger();
        EXPECT_EQ(tab.nxg->rowCount(), 15);
        tab.nxbRadky10->click();
        EXPECT_EQ(tab.nxg->rowCount(), 25);
        // A dragged data row moves its cells with it; heading rows stay where they are.
        tab.nxg->verticalHeader()->moveSection(7, 2);
        EXPECT_EQ(tab.cellText(2, 0), u"4."_s);
        // Dropping a data row among the headings is refused, so "4." has to stay in row 2.
        tab.nxg->verticalHeader()->moveSection(2, 0);
        EXPECT_EQ(tab.cellText(2, 0), u"4."_s);
        EXPECT_TRUE(tab.modified());
        tab.nxbZpet2->click();
        return int(DialogScript::UseDialogResult);
    });
}

TEST_F(FormTabTest, StoredFilesLoadByTheirCountsAndDamagedOnesStayBounded)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    const QString file = PageTableFile(page->textFile(), 1);
    {
        // The inner block ends the batch and closes the file object before the editor reads the
        // file.
        IniFile ini(file);
        IniFile::Batch batch(ini);
        ini.WriteInteger(u"TABULKA"_s, u"PocRadku"_s, 3);
        ini.WriteInteger(u"TABULKA"_s, u"PocSloupcu"_s, 3);
        ini.WriteString(u"TABULKA"_s, u"EnterRight"_s, u"0"_s);
        // Written as "Sloupec1" here and read as "sloupec1" further down: section names match
        // without regard to case.
        ini.WriteString(u"Sloupec1"_s, u"Alignment"_s, u"LeftJustify"_s);
        ini.WriteString(u"Sloupec1"_s, u"Row3"_s, u">a"_s);
        // Only three rows are counted, so this key lies beyond the table.
        ini.WriteString(u"Sloupec1"_s, u"Row4"_s, u">stale"_s);
        // A negative width and an unknown tag fall back to what the editor uses by default: 120
        // pixels and text, tag 100.
        ini.WriteString(u"Sloupec2"_s, u"Width"_s, u"-50"_s);
        ini.WriteString(u"Sloupec2"_s, u"Tag"_s, u"7"_s);
        // Column 3 has no section at all.
    }
    // The table was not made through the editor, so the line to double click has to be put in by
    // hand.
    page->pmText->setLines({ TablePlaceholderLine(1, 1, 3) });
    dialogs().expectModal(u"FormTab"_s, [](QDialog &dialog) {
        TFormTab &tab = asTab(dialog);
        EXPECT_EQ(tab.nxg->rowCount(), 3);
        EXPECT_EQ(tab.nxg->columnCount(), 3);
        EXPECT_TRUE(tab.rbEnterDolu->isChecked());
        EXPECT_EQ(tab.cellText(2, 0), u"a"_s);
        EXPECT_EQ(tab.columnAlignment(0), u"LeftJustify"_s);
        EXPECT_EQ(tab.nxg->columnWidth(1), 120);
        EXPECT_EQ(tab.columnTag(1), 100);
        // A column without a section still counts and comes up as an empty text column.
        EXPECT_EQ(tab.nxg->horizontalHeaderItem(2)->text(), u"- text -"_s);
        tab.nxbUlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    page->pmText->setCaret(0, 0);
    page->pmTextDblClick();
    dialogs().verifyAllConsumed();
    IniFile ini(file);
    // Two heading rows and the one data row holding "a".
    EXPECT_EQ(ini.ReadInteger(u"TABULKA"_s, u"NeprRadku"_s, 0), 3);
    // A key of a row beyond the count stays in the file and is never read.
    EXPECT_EQ(ini.ReadString(u"sloupec1"_s, u"Row4"_s, {}), u">stale"_s);
    EXPECT_EQ(EmbeddedTable::load(file, nullptr, EmbeddedTable::Reader::Editor)->columns[0].rows.size(), 3);

    // Counts far beyond reason are held to the bounds; no table of them is built cell by cell.
    {
        IniFile damaged(file);
        // Still fits a 32-bit integer, so it reads as a valid number and only the upper bound can
        // stop it.
        damaged.WriteString(u"TABULKA"_s, u"PocRadku"_s, u"2000000000"_s);
        damaged.WriteString(u"TABULKA"_s, u"PocSloupcu"_s, u"-3"_s);
    }
    const std::optional<EmbeddedTable> table = EmbeddedTable::load(file, nullptr, EmbeddedTable::Reader::Editor);
    // Even a damaged file yields a table; asserted because the lines below read through the
    // optional.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount, MaxTableRows);
    // A negative count is raised to one column, in keeping with the rule that the last column
    // cannot be deleted.
    EXPECT_EQ(table->columns.size(), 1u);
}

TEST_F(FormTabTest, AFailedSaveKeepsTheStoredTableAndTheEditorWithWhatWasTyped)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    // A first, successful save, so that there is a stored table for the failing ones to spare.
    clickTable(*page, [](TFormTab &tab) {
        typeCell(tab, 2, 0, u"první"_s);
        tab.nxbUlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    const QString file = PageTableFile(page->textFile(), 1);
    const QByteArray stored = readFile(file);
    ASSERT_FALSE(stored.isEmpty());
    const QStringList text = page->pmText->lines();

    for (const WriteFaultCase &fault : WriteFaultCases()) {
        SCOPED_TRACE(fault.name);
        // Capturing by reference works here because the dialog is opened and closed within the
        // same turn of the loop.
        dialogs().expectModal(u"FormTab"_s, [&](QDialog &dialog) {
            TFormTab &tab = asTab(dialog);
            typeCell(tab, 2, 0, u"druhý"_s);
            dialogs().expectMessage(QDir::toNativeSeparators(file), mrOk);
            // Armed right before the save and cleared right after it, so that neither the typing
            // nor the loading of the table meets the fault.
            fault.arm();
            tab.nxbUlozit->click();
            WriteFaults::clear();
            // The editor stays open after the message, so the user can try again without typing
            // anything anew.
            EXPECT_TRUE(tab.isVisible());
            EXPECT_EQ(tab.cellText(2, 0), u"druhý"_s);
            // Leaves without a question, although the change is still unsaved.
            tab.nxbZpet2->click();
            return int(DialogScript::UseDialogResult);
        });
        page->pmText->setCaret(0, 0);
        page->pmTextDblClick();
        dialogs().verifyAllConsumed();
        // Checked byte for byte after each fault, which also makes sure the next one starts from
        // the same table.
        EXPECT_EQ(readFile(file), stored);
        EXPECT_EQ(page->pmText->lines(), text);
    }
}

TEST_F(FormTabTest, AnEmptyTableSavesTwoFilledRows)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    clickTable(*page, [](TFormTab &tab) {
        tab.nxbUlozit->click();
        // The text counts filled data rows only, hence 0.
        EXPECT_EQ(tab.sizeText(), u"0 řádků, 2 sloupce"_s);
        return int(DialogScript::UseDialogResult);
    });
    // The stored count includes the two heading rows even when they are empty, so it never falls
    // below 2 for a new table.
    EXPECT_EQ(tableFile(*page, 1).ReadInteger(u"TABULKA"_s, u"NeprRadku"_s, 0), 2);
}
