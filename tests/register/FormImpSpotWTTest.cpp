/*
 * Runs the two-window import of reports from another program's export through the register
 * window's button. importThroughWindows picks a file and works in the first window, where reports
 * are searched and ticked; goOn, called inside it, works in the second, which checks the rows and
 * imports them. Dialog answers are queued before the click that needs them, and the callbacks nest
 * as the windows do. A successful import replaces the register in the open window and the job's
 * name and operator; refused files, rows with errors and broken-off imports must leave the
 * snapshot unchanged.
 */
#include "register/FormImpSpotWT.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpotWT2.h"
#include "register/RegisterTables.h"

#include "register/ImportWindowChecks.h"
#include "register/OtherExportRows.h"
#include "register/RegisterTestRows.h"
#include "support/RegisterFixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An invalid index gives an empty text instead of an error, so the tests check the row count
// before they rely on a cell being empty.
QString cellText(const QAbstractItemModel &model, int row, int column)
{
    return model.index(row, column).data().toString();
}

// The appliance job "Dílna" selected in the main window, its register window open and shown.
class FormImpSpotWTTest : public RegisterPrintTest
{
protected:
    // The window is shown and its pending events are handled first, because the tests compare its
    // visibility with that of the import windows.
    void SetUp() override
    {
        RegisterPrintTest::SetUp();
        openRegister().show();
        QCoreApplication::processEvents();
    }

    // The hook is a static member and would otherwise carry a callback with references to this
    // test's locals into the next one.
    void TearDown() override
    {
        TFormImpSpotWT2::ProgressHook = nullptr;
        RegisterPrintTest::TearDown();
    }

    // Writes the rows as CSV under the given column names and returns the path. The default adds
    // the column poznamka to the expected ones, which shows that an additional column is
    // tolerated; a test that needs missing columns passes its own list.
    QString writeExport(const QString &name, const std::vector<ExportRow> &rows,
        const QStringList &names = ExportColumnNames() + QStringList { u"poznamka"_s })
    {
        const QString path = programDir() + u"/prenos/"_s + name;
        writeFile(path, CsvFileBytes(ExportSheetRows(names, rows)));
        return path;
    }

    // Clicks the button, picks the file and runs `use` in the first window as it shows; `boxes` are
    // the texts of the boxes its reading shows.
    void importThroughWindows(
        const QString &path, const std::function<void(TFormImpSpotWT &)> &use, const QStringList &boxes = {})
    {
        // The answers are queued in the order in which they are needed: the file, the window, then
        // the boxes. The click at the end runs them all before it returns.
        dialogs().expectFile(path);
        dialogs().expectModal(u"FormImpSpotWT"_s, [&](QDialog &dialog) {
            // A window of another type makes the reference cast throw, so a wrong window cannot be
            // mistaken for the expected one.
            auto &first = dynamic_cast<TFormImpSpotWT &>(dialog);
            // Hidden while the window shows (a refused file has closed it already).
            EXPECT_NE(reg().isVisible(), first.isVisible());
            use(first);
            // `use` may leave the window open, or it may be closed already because the file was
            // refused or the second window has finished; it is left by its button in the first
            // case alone.
            if (first.isVisible())
                first.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        for (const QString &box : boxes)
            dialogs().expectMessage(box, mrOk);
        reg().nxbImportWT->click();
        // A box or window that was announced but did not come up fails here, which makes `boxes` a
        // requirement and not just a permission.
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(reg().isVisible());
    }

    // "Pokračovat  >" with the second window run by `use`; `boxes` are the texts of the boxes its
    // check shows.
    void goOn(TFormImpSpotWT &first, const std::function<void(TFormImpSpotWT2 &)> &use, const QStringList &boxes = {})
    {
        // Called from within the callback of importThroughWindows, so this answer is added to the
        // queue while the first window is still running.
        dialogs().expectModal(u"FormImpSpotWT2"_s, [&](QDialog &dialog) {
            use(dynamic_cast<TFormImpSpotWT2 &>(dialog));
            return DialogScript::UseDialogResult;
        });
        for (const QString &box : boxes)
            dialogs().expectMessage(box, mrOk);
        // click() does nothing on a disabled button, and the queued window would then be left
        // waiting. Stopping here gives the clearer failure.
        ASSERT_TRUE(first.nxbPokracovat->isEnabled());
        first.nxbPokracovat->click();
        // The first window closes once the second has.
        EXPECT_FALSE(first.isVisible());
    }

    // `row` counts in the list as it is shown now, after a search has narrowed it, and not in the
    // file.
    void clickTick(TFormImpSpotWT &first, int row)
    {
        DataGrid &grid = *first.ngSeznamRevizi;
        // The column is looked up by its name, so the helper does not depend on the order of the
        // columns.
        const int column = grid.columnIndex(u"nxcbImportovat"_s);
        // visualRect gives coordinates of the viewport, so the click has to go to the viewport and
        // not to the grid around it.
        QTest::mouseClick(
            grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, column)).center());
    }

    // Besides the three tables this holds the job's name and the operator's text, because a
    // successful import changes those as well.
    std::tuple<std::vector<QStringList>, std::vector<QStringList>, std::vector<QStringList>, QString, QString>
    snapshot()
    {
        return { StoredRows(*reg().cdsMist, { u"idMist"_s, u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
            StoredRows(*reg().cdsSpot, { u"idSpot"_s, u"idMist"_s, u"Nazev"_s, u"Stav"_s }),
            StoredRows(*reg().cdsMer, { u"idMer"_s, u"idSpot"_s, u"DatMer"_s }),
            FormMain->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), reg().mObjekt->toPlainText() };
    }
};

} // namespace

TEST_F(FormImpSpotWTTest, TheButtonOffersTheFileChosenLastTime)
{
    // Compared to the letter with what the file dialog is given, in both halves: the export files
    // and all files.
    const QString filter = u"Data exportovaná z WinTessora (*.xls *.xlsx *.csv);;všechny soubory (*)"_s;
    IniFile settings(dataPath(u"tessora.ini"_s));
    // Cancelled: nothing opens, nothing is remembered.
    dialogs().expectFile({});
    reg().nxbImportWT->click();
    ASSERT_EQ(dialogs().shownFileRequests().size(), 1);
    // With nothing remembered, the dialog starts at data.csv in the Export folder.
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, programDir() + u"/Export/data.csv"_s);
    EXPECT_EQ(dialogs().shownFileRequests().back().filter, filter);
    // The section itself must be missing, which is stricter than empty values: a cancelled choice
    // writes nothing.
    EXPECT_FALSE(settings.SectionExists(u"WINTESSORA"_s));

    // A chosen file is remembered at once, even when it is then refused.
    const QString path = writeExport(u"wt export.csv"_s, { GoodExportRow(u"R-1"_s, u"fén"_s) },
        ExportColumnNames().filter(QRegularExpression(u"^(?!iun3|rpe)"_s)));
    // The lookahead in the filter above keeps the names that do not begin with iun3 or rpe, so the
    // file lacks two required columns and must be refused.
    const auto before = snapshot();
    // The window has closed itself before the callback runs. The box names the missing columns in
    // an order of its own, rpe before iun3.
    importThroughWindows(path, [](TFormImpSpotWT &first) { EXPECT_FALSE(first.isVisible()); },
        { u"Nebyly nalezeny všechny sloupce:\r\n - rpe\r\n - iun3"_s });
    EXPECT_EQ(dialogs().shownMessages().back().text, u"Nebyly nalezeny všechny sloupce:\r\n - rpe\r\n - iun3"_s);
    EXPECT_EQ(dialogs().shownMessages().back().kind, mkError);
    // Folder and file name are stored apart, the folder with its closing slash, so that the two
    // joined give the path again.
    EXPECT_EQ(settings.ReadString(u"WINTESSORA"_s, u"InitialDir"_s, {}), programDir() + u"/prenos/"_s);
    EXPECT_EQ(settings.ReadString(u"WINTESSORA"_s, u"InitialFileName"_s, {}), u"wt export.csv"_s);
    EXPECT_EQ(snapshot(), before);

    dialogs().expectFile({});
    reg().nxbImportWT->click();
    // The cancelled dialog above shows the preset built from both settings, equal to the path
    // chosen before.
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, path);
    // An empty folder presets nothing.
    settings.WriteString(u"WINTESSORA"_s, u"InitialDir"_s, {});
    dialogs().expectFile({});
    reg().nxbImportWT->click();
    // The file name is still stored at this point, so it is the empty folder that leads to an
    // empty preset, and not the one used at the very start.
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, QString());
}

// The file begins like a zip archive but holds no workbook. Two boxes follow each other, the first
// text ending in two dots and the second in one, so their order can be told.
TEST_F(FormImpSpotWTTest, AnUnreadableFileIsRefusedWithTwoBoxes)
{
    const QString path = programDir() + u"/prenos/data.xlsx"_s;
    writeFile(path, QByteArray("PK\x03\x04 poškozený sešit"));
    const auto before = snapshot();
    importThroughWindows(path, [](TFormImpSpotWT &first) { EXPECT_FALSE(first.isVisible()); },
        { u"Při načítání souboru došlo k chybě.."_s, u"Při načítání souboru došlo k chybě."_s });
    const auto &shown = dialogs().shownMessages();
    // Stops before the indexing below if a box is missing.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, u"Při načítání souboru došlo k chybě.."_s);
    EXPECT_EQ(shown[1].text, u"Při načítání souboru došlo k chybě."_s);
    EXPECT_EQ(shown[1].kind, mkError);
    EXPECT_EQ(snapshot(), before);
}

// The full path from the list of reports to the saved file. Sheet rows count the heading as 1: R-1
// has rows 2 and 4, R-2 rows 3 and 6, R-3 row 5.
TEST_F(FormImpSpotWTTest, TickedReportsAreCheckedAndReplaceTheRegister)
{
    // Two reports whose rows alternate, and one with an error that is not ticked.
    const QString path = writeExport(u"data.csv"_s,
        { GoodExportRow(u"R-1"_s, u"fén"_s, { { u"poznamka"_s, u"navíc"_s }, { u"dat_zac"_s, u"15.3.2024 0:00"_s } }),
            GoodExportRow(
                u"R-2"_s, u"vrtačka"_s, { { u"provozovatel_1"_s, u"Stavby s.r.o."_s }, { u"umisteni"_s, u"Dílna"_s } }),
            GoodExportRow(u"R-1"_s, u"pračka"_s, { { u"termin"_s, u"12"_s }, { u"umisteni"_s, u"Prádelna"_s } }),
            GoodExportRow(u"R-3"_s, u"lampa"_s, { { u"trida"_s, u"IV"_s }, { u"dat_zac"_s, u"brzy"_s } }),
            GoodExportRow(u"R-2"_s, u"pila"_s, { { u"umisteni"_s, u"Dílna"_s } }) });
    importThroughWindows(path, [&](TFormImpSpotWT &first) {
        EXPECT_EQ(first.windowTitle(), u"xw Tessora - Import - WT"_s);
        // Its own width, as far as the screen's work area has room for it.
        const int room = first.screen()->availableGeometry().width();
        // On a screen with less than 1111 pixels of room the window takes the room, but not less
        // than its minimum width.
        EXPECT_EQ(first.width(), std::max(std::min(1111, room), first.minimumWidth()));
        EXPECT_TRUE(first.lTxtCekejte->isHidden());
        EXPECT_TRUE(first.pNahore->isVisible());
        EXPECT_EQ(first.lNadpis->text(),
            u"Zaškrtněte akce z WinTessora, které si přejete načíst do právě otevřené akce a stiskněte tlačítko "
            u"\"Pokračovat\":"_s);
        // Reports and rows: three reports in five rows. The selection below is counted in the same
        // way.
        EXPECT_EQ(first.lPoc->text(), u"3/5"_s);
        EXPECT_EQ(first.lPocSel->text(), u"0/0"_s);
        EXPECT_FALSE(first.nxbPokracovat->isEnabled());
        const QAbstractItemModel &list = *first.ngSeznamRevizi->model();
        // The cells read below need these three rows, so another count ends the callback here.
        ASSERT_EQ(list.rowCount(), 3);
        QStringList headings, firstRow;
        for (int c = 0; c < list.columnCount(); ++c) {
            headings << list.headerData(c, Qt::Horizontal).toString();
            firstRow << cellText(list, 0, c);
        }
        // Column 0 has no heading and column 1 holds the tick, which is why the row comparison
        // below starts at column 2.
        EXPECT_EQ(headings,
            (QStringList { {}, u"imp."_s, u"č. zprávy"_s, u"název"_s, u"datum"_s, u"počet"_s, u"první"_s, u"poslední"_s,
                u"provozovatel 1"_s, u"provozovatel 2"_s, u"provozovatel 3"_s }));
        // Two rows, the first 2 and the last 4: a report's rows need not be adjacent, so first and
        // last do not give the count. The time in "15.3.2024 0:00" is dropped.
        EXPECT_EQ(firstRow.mid(2),
            (QStringList { u"R-1"_s, u"Kontrola R-1"_s, u"15.03.2024"_s, u"2"_s, u"2"_s, u"4"_s, u"Pekárna Novák"_s,
                u"Hlavní 1"_s, u"Brno"_s }));
        EXPECT_EQ(cellText(list, 1, 8), u"Stavby s.r.o."_s);
        // The date column shows the day of the cell, whole within its width; a cell without a date
        // leaves it empty.
        const int dateColumn = first.ngSeznamRevizi->columnIndex(u"nxdc"_s);
        EXPECT_EQ(cellText(list, 1, dateColumn), u"15.03.2024"_s);
        // R-3 has the word "brzy" where its date should be; the report is listed all the same.
        EXPECT_EQ(cellText(list, 2, dateColumn), QString());
        // The text needs 8 pixels to spare, or the date would be cut off in its cell.
        EXPECT_LT(first.ngSeznamRevizi->fontMetrics().horizontalAdvance(cellText(list, 0, dateColumn)) + 8,
            first.ngSeznamRevizi->columnWidth(dateColumn));

        // Enter searches in the edit and goes no further; the space bar ticks the found report.
        QTest::keyClicks(first.nxeFind, u"STAVBY"_s);
        // In a Qt dialog Return normally goes on to the default button, so the window being
        // visible afterwards shows that the edit kept the key. The capitals also show that the
        // search ignores case.
        QTest::keyClick(first.nxeFind, Qt::Key_Return);
        EXPECT_TRUE(first.isVisible());
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(cellText(list, 0, 2), u"R-2"_s);
        QTest::keyClick(first.ngSeznamRevizi, Qt::Key_Space);
        // One report with two rows, although the file's other rows are hidden by the search.
        EXPECT_EQ(first.lPocSel->text(), u"1/2"_s);
        EXPECT_TRUE(first.nxbPokracovat->isEnabled());
        // Nothing found, then everything again: the tick stays.
        first.nxeFind->setText(u"praha"_s);
        // The button searches as Return does. Ticks belong to the reports and not to the shown
        // rows, so they must survive a search that hides them.
        first.nxbFind->click();
        EXPECT_EQ(list.rowCount(), 0);
        first.nxeFind->clear();
        first.nxbFind->click();
        ASSERT_EQ(list.rowCount(), 3);
        EXPECT_EQ(list.index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // R-1 ticked by a click; R-3 ticked and cleared again.
        clickTick(first, 0);
        // R-3 adds its single row, 3/5, and the next click takes it away again, 2/4. Its errors
        // therefore must not count in the second window.
        clickTick(first, 2);
        EXPECT_EQ(first.lPocSel->text(), u"3/5"_s);
        clickTick(first, 2);
        EXPECT_EQ(first.lPocSel->text(), u"2/4"_s);

        goOn(first, [&](TFormImpSpotWT2 &second) {
            EXPECT_EQ(second.windowTitle(), u"xw Tessora - Import - WT - 2"_s);
            EXPECT_TRUE(second.isMaximized());
            EXPECT_EQ(second.lPocSel->text(), u"2/4"_s);
            // Exactly the rows of the ticked reports, report by report.
            EXPECT_EQ(second.sheetRows(), (std::vector<int> { 2, 4, 3, 6 }));
            // The second window lists rows grouped by report, R-1 with 2 and 4 before R-2 with 3
            // and 6, although they alternate in the file.
            const QAbstractItemModel &grid = *second.sg->model();
            ASSERT_EQ(grid.rowCount(), 4);
            // Three columns of the window's own, for position, sheet row and findings, stand
            // before the 47 of the file. The file's first column is thus 3 and its last 49.
            ASSERT_EQ(grid.columnCount(), 3 + 47);
            EXPECT_EQ(grid.headerData(2, Qt::Horizontal).toString(), u"CHYBY"_s);
            EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString(), u"cis_zpr"_s);
            EXPECT_EQ(grid.headerData(49, Qt::Horizontal).toString(), u"poznamka"_s);
            // Row 4 asks for a term of 12 where 6 is expected for its class, group and kind. The
            // question mark marks an unclear point, which is reported but does not prevent the
            // import.
            EXPECT_EQ((QStringList { cellText(grid, 1, 0), cellText(grid, 1, 1), cellText(grid, 1, 2),
                          cellText(grid, 1, 3 + int(OtherColumn::naradi)) }),
                (QStringList { u"2."_s, u"4"_s, u"? termín II/B/p=>6<>12"_s, u"pračka"_s }));
            EXPECT_EQ(cellText(grid, 0, 2), u"-"_s);
            EXPECT_EQ(cellText(grid, 0, 49), u"navíc"_s);
            EXPECT_EQ(second.sg->columnWidth(2), 200);
            // Errors and unclear points are counted apart; the single finding raises the second
            // count and leaves the first at 0.
            EXPECT_EQ(second.lPocChyb->text(), u"0"_s);
            EXPECT_EQ(second.lPocProblemu->text(), u"1"_s);
            EXPECT_TRUE(second.lPocProblemu->font().bold());
            // Light red for a count above 0, else the colour of the selection count.
            const auto colour = [](const QLabel *label) { return label->palette().color(QPalette::WindowText); };
            // The count of 0 is compared with a neighbouring label and not with a fixed colour, so
            // the test does not depend on the palette in use.
            EXPECT_EQ(colour(second.lPocProblemu), QColor(255, 80, 80));
            EXPECT_EQ(colour(second.lPocChyb), colour(second.lPocSel));
            // The log names the sheet row with five digits, not the position in this grid, so that
            // it can be found in the file.
            EXPECT_EQ(second.mLog->toPlainText(), u"00004: ? termín II/B/p=>6<>12"_s);
            EXPECT_EQ(second.nxbImport->text(),
                u"Spustit import - POZOR - před importem se VYMAŽOU všechna stávající data v této akci !"_s);
            ASSERT_TRUE(second.nxbImport->isEnabled());

            second.nxbImport->click();
            EXPECT_EQ(second.nxbImport->text(), u"DOKONČENO"_s);
            // The unclear point stays listed: the window stays open with it.
            EXPECT_TRUE(second.isVisible());
            EXPECT_TRUE(second.nxbZpet->isEnabled());
            EXPECT_EQ(second.nxbZpet->text(), u"ZAVŘÍT"_s);
            // Closing the second window closes the first one too, which goOn checks after this
            // callback.
            second.nxbZpet->click();
        });
    });

    TForm9SpNar &w = reg();
    // Rooms are numbered in the order of the imported rows: fén in Sklad, pračka in Prádelna, then
    // vrtačka and pila in Dílna. The register's earlier rooms are gone.
    EXPECT_EQ(StoredRows(*w.cdsMist, { u"idMist"_s, u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> { { u"1"_s, u"Sklad"_s, u"1"_s, u"0"_s }, { u"2"_s, u"Prádelna"_s, u"1"_s, u"0"_s },
            { u"3"_s, u"Dílna"_s, u"2"_s, u"0"_s } }));
    // The washing machine gets 6 and not the 12 of its row: the interval worked out for the item
    // wins over the one in the file.
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"idSpot"_s, u"idMist"_s, u"Nazev"_s, u"Interval"_s }),
        (std::vector<QStringList> { { u"1"_s, u"1"_s, u"fén"_s, u"6"_s }, { u"2"_s, u"2"_s, u"pračka"_s, u"6"_s },
            { u"3"_s, u"3"_s, u"vrtačka"_s, u"6"_s }, { u"4"_s, u"3"_s, u"pila"_s, u"6"_s } }));
    EXPECT_EQ(StoredRows(*w.cdsMer, { u"idSpot"_s }).size(), 4u);
    // The job takes the operator of the first imported row.
    EXPECT_EQ(FormMain->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Pekárna Novák"_s);
    // The edit in the register window has to follow the changed job field without the window being
    // opened again.
    EXPECT_EQ(w.dbeAkceNazevAkce->text(), u"Pekárna Novák"_s);
    EXPECT_EQ(w.mObjekt->toPlainText(), u"Pekárna Novák\nHlavní 1\nBrno"_s);
    EXPECT_EQ(w.cbMist->itemText(0), u"Sklad"_s);
    EXPECT_EQ(w.cdsMist->RecNo(), 1);

    // The register reaches its files when the window saves.
    ASSERT_TRUE(w.SaveRegister());
    // A separate data set reads the file back, so the result cannot come from the window's tables.
    ClientDataSet saved;
    ASSERT_TRUE(saved.LoadFromFile(w.job().files().items).ok());
    EXPECT_EQ(StoredRows(saved, { u"Nazev"_s }),
        (std::vector<QStringList> { { u"fén"_s }, { u"pračka"_s }, { u"vrtačka"_s }, { u"pila"_s } }));
}

TEST_F(FormImpSpotWTTest, AWorkbookWithoutUnclearPointsIsImportedAndTheWindowsClose)
{
    // An xlsx workbook whose numbers are number cells; the columns in another order.
    QStringList names = ExportColumnNames();
    // Reversed columns show that they are found by their heading and not by their position.
    std::reverse(names.begin(), names.end());
    Spreadsheet book;
    const std::vector<ExportRow> rows = { GoodExportRow(u"17/2024"_s, u"konvice"_s),
        GoodExportRow(u"17/2024"_s, u"mixér"_s, { { u"hodnoceni_b"_s, u"nevyhovuje"_s } }) };
    const std::vector<QStringList> cells = ExportSheetRows(names, rows);
    // Builds the workbook cell by cell; the sheet counts rows and columns from 1, hence the added
    // ones. Row 0 holds the headings and stays text, while p_jmen and termin become number cells
    // below it, and empty texts create no cell.
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < names.size(); ++c) {
            const QString &text = cells[size_t(r)].at(c);
            if (r > 0 && (names.at(c) == u"p_jmen"_s || names.at(c) == u"termin"_s))
                book.SetNumber(r + 1, c + 1, names.at(c) == u"p_jmen"_s ? 2.2 : 6);
            else if (!text.isEmpty())
                book.SetCell(r + 1, c + 1, text);
        }
    const QString path = programDir() + u"/prenos/data.xlsx"_s;
    ASSERT_TRUE(book.SaveAs(path));

    importThroughWindows(path, [&](TFormImpSpotWT &first) {
        EXPECT_EQ(first.lPoc->text(), u"1/2"_s);
        // The space bar works on the current row, so nothing has to be clicked first. The two rows
        // belong to one report, which gives 1/2.
        first.ngSeznamRevizi->setFocus();
        QTest::keyClick(first.ngSeznamRevizi, Qt::Key_Space);
        EXPECT_EQ(first.lPocSel->text(), u"1/2"_s);
        goOn(first, [&](TFormImpSpotWT2 &second) {
            EXPECT_EQ(second.lPocProblemu->text(), u"0"_s);
            EXPECT_TRUE(second.mLog->toPlainText().isEmpty());
            second.nxbImport->click();
            // Nothing to read in the log: the window has closed itself.
            EXPECT_FALSE(second.isVisible());
        });
    });
    // The 2.2 in p_jmen is stored as 2200, so the number is scaled by a thousand. The rating
    // "nevyhovuje" gives the mixer state 2.
    EXPECT_EQ(StoredRows(*reg().cdsSpot, { u"Nazev"_s, u"Prikon"_s, u"Stav"_s }),
        (std::vector<QStringList> { { u"konvice"_s, u"2200"_s, u"1"_s }, { u"mixér"_s, u"2200"_s, u"2"_s } }));
    // Both items share the room Sklad, and the mixer makes its one defective item.
    EXPECT_EQ(StoredRows(*reg().cdsMist, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> { { u"Sklad"_s, u"2"_s, u"1"_s } }));
    EXPECT_EQ(reg().pPocKO->text(), u"1"_s);
}

// The first two rows have an error each, the third an unclear term, the fourth nothing. Two errors
// are enough to keep the import button disabled for the whole selection.
TEST_F(FormImpSpotWTTest, RowsWithErrorsKeepTheImportClosedAndTheRegisterAsItWas)
{
    const QString path = writeExport(u"data.csv"_s,
        { GoodExportRow(u"R-1"_s, u"fén"_s, { { u"trida"_s, u"0"_s } }),
            GoodExportRow(u"R-1"_s, u"vrtačka"_s, { { u"skupina"_s, u"F - jiná"_s } }),
            GoodExportRow(u"R-1"_s, u"pila"_s, { { u"termin"_s, u"24"_s } }), GoodExportRow(u"R-1"_s, u"lampa"_s) });
    const auto before = snapshot();
    importThroughWindows(path, [&](TFormImpSpotWT &first) {
        clickTick(first, 0);
        goOn(first,
            [&](TFormImpSpotWT2 &second) {
                // The box has been shown before this callback runs, as the check belongs to the
                // opening of the second window.
                EXPECT_EQ(dialogs().shownMessages().back().kind, mkInformation);
                EXPECT_EQ(second.lPocChyb->text(), u"2"_s);
                EXPECT_EQ(second.lPocChyb->palette().color(QPalette::WindowText), QColor(255, 80, 80));
                EXPECT_EQ(second.lPocProblemu->text(), u"1"_s);
                // Errors stand without a mark and unclear points with a question mark, both in the
                // order of the sheet rows.
                EXPECT_EQ(second.mLog->toPlainText(), u"00002: třída\n00003: skupina\n00004: ? termín II/B/p=>6<>24"_s);
                EXPECT_EQ(cellText(*second.sg->model(), 1, 2), u"skupina"_s);
                EXPECT_FALSE(second.nxbImport->isEnabled());
                // Calls the handler directly, since click() would do nothing on the disabled
                // button. The snapshot below shows that the handler itself refuses as well.
                second.nxbImportClick();
                second.nxbZpet->click();
            },
            { u"Počet nalezených chyb: 2\r\nPřed importem je nutné opravit chyby v importovaném souboru."_s });
    });
    EXPECT_EQ(snapshot(), before);
}

// One run covers both: the hook checks that the windows are held, and on the last row it throws,
// so that a complete reading must still change nothing.
TEST_F(FormImpSpotWTTest, NoSecondImportOrLeavingWhileItRunsAndAFailureChangesNothing)
{
    std::vector<ExportRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(GoodExportRow(u"R-1"_s, u"položka %1"_s.arg(i)));
    const QString path = writeExport(u"velky.csv"_s, rows);
    const auto before = snapshot();
    importThroughWindows(path, [&](TFormImpSpotWT &first) {
        clickTick(first, 0);
        goOn(first, [&](TFormImpSpotWT2 &second) {
            int hooked = 0;
            TFormImpSpotWT2::ProgressHook = [&](TFormImpSpotWT2 &running) {
                ++hooked;
                ExpectImportWindowHeld(running, reg());
                // The button counts down to 0 while the rows are read. Throwing there is the
                // latest moment at which the import can be broken off from the hook.
                if (running.nxbImport->text() == u"0"_s)
                    throw TessoraError(u"Čtení bylo přerušeno."_s);
            };
            // Queued before the click; the window has to catch the error and show it, or the test
            // would end in the exception.
            dialogs().expectMessage(u"Čtení bylo přerušeno."_s, mrOk);
            second.nxbImport->click();
            TFormImpSpotWT2::ProgressHook = nullptr;
            // Shows that the checks in the hook really ran.
            EXPECT_GT(hooked, 0);
            EXPECT_FALSE(second.importing());
            // After a failure the import can be started again or left. The button still says that
            // it may be pressed, unlike after a finished import.
            EXPECT_TRUE(second.nxbImport->isEnabled());
            EXPECT_TRUE(second.nxbZpet->isEnabled());
            second.nxbZpet->click();
        });
    });
    EXPECT_EQ(snapshot(), before);
}

// The fixture's register is that of an appliance job; a second window built for a job of kind 5
// must have the button disabled.
TEST_F(FormImpSpotWTTest, OnlyAnApplianceRegisterOffersTheImport)
{
    EXPECT_TRUE(reg().nxbImportWT->isEnabled());
    // Job and files have to be in place before the window is built, because it is built for the
    // job that is current then.
    ASSERT_TRUE(SetJobContext(5, 9, u"Nářadí"_s));
    WriteRegisterFiles(SampleRegister());
    TForm9SpNar tools;
    EXPECT_FALSE(tools.nxbImportWT->isEnabled());
}
