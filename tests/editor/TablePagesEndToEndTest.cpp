/*
 * Runs the table pages of an electrical job and of a lightning job through the program's own
 * windows and checks that what was typed survives closing the job, a new start and printing. Both
 * tests open a job, type into the page shown, close back to the job list, open the job again and
 * compare widgets and FormDB tables with the typed text. Printing comes last, because it is
 * skipped where pdftotext is absent and the stored data has been checked by then. The helpers act
 * on the page the navigator holds at that moment, so a page pointer is fetched only after
 * waitForPage.
 */
#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form7mer.h"

#include "editor/Form0titul.h"
#include "platform/PositionLabel.h"

#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"
#include "printouts/ReportPainter.h"

#include "TablePageFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// The table pages in the running program: reached by the chapter buttons and keys of a job
// opened from the job list, filled as a technician fills them, kept when the job is closed and
// opened again (also after a new start of the program), and printed in the inspection report.

namespace {

// Lets pdftotext write to standard output (the last "-") with -layout, which keeps the columns of
// a printed row on one text line. A failed run gives an empty string, so the fault shows up in the
// caller as a text that was not found.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    // waitForFinished is also false when the process never started, so a tool that cannot be run
    // takes the same way out as one that needs more than 60 seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class TablePagesEndToEndTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        RegisterPrintWindow();
        RegisterReportPainters();
    }
    void TearDown() override
    {
        // Replaces the entry under number 1 with an empty one, so that a painter registered for
        // this test does not stay behind for the next test of the same process.
        RegisterPrintPainter(1, {});
        TablePageTest::TearDown();
    }

    // Gives null when the current page is of another class. Page 3 is a TForm3rozv in the
    // electrical job and a TForm7mer in the lightning job, so callers assert on the result.
    template<class Page> Page *shown() { return qobject_cast<Page *>(navigator().PageForm()); }

    // A cell of a grid typed into: the cell selected, its editor opened, the text typed, Enter.
    void typeCell(QWidget *page, DataGrid &grid, int row, int column, const QString &text)
    {
        settle(page);
        grid.setFocus();
        QWidget *editor = grid.editCell(row, column);
        // A failed assertion returns from this helper only. The calling test goes on with the
        // failure recorded.
        ASSERT_NE(editor, nullptr) << "column " << column;
        // An open drop-down list would take the keys meant for the edit field.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->hidePopup();
        settle(page);
        // The typing helper is given no target widget, so the editor has to hold the focus before
        // the text is sent.
        editor->setFocus();
        type(text);
        grid.finishEditing();
    }

    // The inspection report printed to a PDF file from the print preview, as its text.
    QString printReport(QWidget *page, const QString &name)
    {
        auto *print = page->findChild<QPushButton *>(u"NxButton5"_s);
        // EXPECT with an explicit return, since the ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_NE(print, nullptr);
        if (!print)
            return {};
        print->click();
        waitForPage(PageCodes::PrintPreview);
        auto *window = shown<TFormTisk>();
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        const QString pdf = programDir() + u"/"_s + name;
        window->SetPrinterName(u"PDF"_s);
        // The file name is queued before the print call, because the question for it comes up
        // while that call is still running.
        dialogs().expectFile(pdf);
        window->nxbTiskClick();
        EXPECT_TRUE(QFileInfo::exists(pdf));
        return pdfText(pdf);
    }
};

} // namespace

TEST_F(TablePagesEndToEndTest, AnElectricalJobKeepsItsSwitchboardsAndRoomsAndPrintsThem)
{
    openJob(1);
    // The chapter button of the title page opens page III.
    auto *title = navigator().PageForm();
    title->findChild<QPushButton *>(u"nxb3"_s)->click();
    waitForPage(3);
    auto *boards = shown<TForm3rozv>();
    ASSERT_NE(boards, nullptr);
    settle(boards);
    EXPECT_EQ(focusName(), u"dbeMistoMereni"_s);
    type(u"RH1 - přízemí"_s);
    press(Qt::Key_Return);
    type(u"Oceloplechová skříň"_s);
    press(Qt::Key_Return);
    press(Qt::Key_Return); // an empty second line
    press(Qt::Key_Return); // on the third line: on to the first circuit
    DataGrid &circuits = *boards->nxdbRozv2;
    // No button was pressed for this row: going on from the description already leaves one circuit
    // to type into.
    ASSERT_EQ(FormDB->cdsRozv2->RecordCount(), 1);
    typeCell(boards, circuits, 0, TForm3rozv::ColJisteni, u"B16"_s);
    typeCell(boards, circuits, 0, TForm3rozv::ColObvod, u"zásuvky kuchyň"_s);
    typeCell(boards, circuits, 0, TForm3rozv::ColDimenze, u"CYKY 3x2,5"_s);
    typeCell(boards, circuits, 0, TForm3rozv::ColOdpor, u"> 200"_s);
    boards->nxbRozv1New->click();
    type(u"RS2"_s);
    boards->nxbRozv2New->click();
    // Row 0 again, because the grid shows the circuits of the current board only and RS2 has just
    // this one.
    typeCell(boards, circuits, 0, TForm3rozv::ColObvod, u"světla dílna"_s);

    // "Další >" goes on to page IV.
    boards->nxbDalsi->click();
    waitForPage(4);
    auto *rooms = shown<TForm4mist>();
    ASSERT_NE(rooms, nullptr);
    settle(rooms);
    EXPECT_EQ(focusName(), u"dbeNazevProstoru"_s);
    type(u"Kotelna"_s);
    rooms->nxbMist2New->click();
    DataGrid &appliances = *rooms->nxdbMist2;
    typeCell(rooms, appliances, 0, TForm4mist::ColPocet, u"2"_s);
    rooms->setAutoTab(false);
    typeCell(rooms, appliances, 0, TForm4mist::ColPopis, u"kotel plynový"_s);
    typeCell(rooms, appliances, 0, TForm4mist::ColP, u"24000"_s);
    appliances.setFocus();
    appliances.selectCell(0, TForm4mist::ColKategorie);
    // One letter is enough in this cell: T is stored as "tepelná", which the loop below reads
    // back.
    press(Qt::Key_T);

    // Back to the job list: FormDB writes the tables; the job opened again shows them.
    rooms->nxbAkce->click();
    // The job closes some time after the click, so the test waits for it. FormDB is null from then
    // on and may be used again only once a job is open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    EXPECT_EQ(FormDB, nullptr);
    // The first pass opens the job in the same run of the program, the second after startProgram.
    // Both end by closing the job, so the next one starts from the job list.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "opened again" : "after a new start");
        if (pass == 1)
            startProgram();
        mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1);
        mainWindow().nxbAkceOpen->click();
        waitForPage(0);
        settle(navigator().PageForm());
        press(Qt::Key_F3);
        waitForPage(3);
        boards = shown<TForm3rozv>();
        ASSERT_NE(boards, nullptr);
        EXPECT_EQ(column(*FormDB->cdsRozv1, u"MistoMereni"_s), (QStringList { u"RH1 - přízemí"_s, u"RS2"_s }));
        // The page opens at the last board, so RS2 is shown as 2 of 2. The first board has to be
        // clicked before its description and circuits can be compared.
        EXPECT_EQ(boards->pPozPoc1->text(), u"2/2"_s);
        EXPECT_EQ(boards->dbeMistoMereni->text(), u"RS2"_s);
        clickCell(*boards->nxdbRozv1, 0, 0);
        // The first two Returns typed in the description stayed in it as line breaks. The third
        // one moved on and left nothing behind.
        EXPECT_EQ(boards->dbmPopis->toPlainText(), u"Oceloplechová skříň\n\n"_s);
        const QAbstractItemModel *model = boards->nxdbRozv2->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->index(0, TForm3rozv::ColJisteni).data().toString(), u"B16"_s);
        EXPECT_EQ(model->index(0, TForm3rozv::ColObvod).data().toString(), u"zásuvky kuchyň"_s);
        EXPECT_EQ(model->index(0, TForm3rozv::ColOdpor).data().toString(), u"> 200"_s);
        press(Qt::Key_F4);
        waitForPage(4);
        rooms = shown<TForm4mist>();
        ASSERT_NE(rooms, nullptr);
        EXPECT_EQ(rooms->dbeNazevProstoru->text(), u"Kotelna"_s);
        EXPECT_EQ(column(*FormDB->cdsMist2, u"PopisSpotrebice"_s), QStringList { u"kotel plynový"_s });
        EXPECT_EQ(column(*FormDB->cdsMist2, u"Kategorie"_s), QStringList { u"tepelná"_s });
        RequestPage(PageCodes::CloseToJobList);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    }

    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // The loop left the job closed, so it is opened once more for printing.
    mainWindow().nxbAkceOpen->click();
    waitForPage(0);
    RequestPage(4);
    waitForPage(4);
    const QString text = printReport(navigator().PageForm(), u"elektro.pdf"_s);
    // A text counts as found only if it stands unbroken on one line of the report. Order and
    // position are not compared.
    for (const QString &expected : { u"RH1 - přízemí"_s, u"Oceloplechová skříň"_s, u"B16"_s, u"zásuvky kuchyň"_s,
             u"CYKY 3x2,5"_s, u"> 200"_s, u"RS2"_s, u"světla dílna"_s, u"Kotelna"_s, u"kotel plynový"_s })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // After the print run the print window closes by itself and the page is back.
    waitForPage(4);
    EXPECT_NE(shown<TForm4mist>(), nullptr);
}

TEST_F(TablePagesEndToEndTest, ALightningJobKeepsItsObjectsAndElectrodesAndPrintsThem)
{
    // The 2 is not a job number: after the new start the same job is located under CisloAkce 1.
    openJob(2);
    settle(navigator().PageForm());
    press(Qt::Key_F3);
    waitForPage(3);
    auto *page = shown<TForm7mer>();
    ASSERT_NE(page, nullptr);
    settle(page);
    type(u"Hala B"_s);
    page->dbePocetJimacu->setFocus();
    type(u"4"_s);
    page->dbePocetSvodu->setFocus();
    type(u"6"_s);
    page->dbeNamereno->setFocus();
    // Typed with a point and read back below as "3,2". The electrode's "5.1" likewise comes back
    // as "5,1", while "4,8" stays as typed.
    type(u"3.2"_s);
    page->dbcb1->setFocus();
    type(u"FeZn 8 mm"_s);
    page->dbePoznamka->setFocus();
    press(Qt::Key_Return);
    type(u"Z1 roh SV"_s);
    press(Qt::Key_Return);
    type(u"4,8"_s);
    // After the resistance it takes two Returns to get to the electrode cell of the next row.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type(u"Z2 roh JZ"_s);
    press(Qt::Key_Return);
    type(u"5.1"_s);
    press(Qt::Key_Return);

    RequestPage(PageCodes::CloseToJobList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    startProgram();
    mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1);
    mainWindow().nxbAkceOpen->click();
    waitForPage(0);
    RequestPage(3);
    waitForPage(3);
    page = shown<TForm7mer>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dbeNazevObjektu->text(), u"Hala B"_s);
    EXPECT_EQ(page->dbePocetJimacu->text(), u"4"_s);
    EXPECT_EQ(page->dbeNamereno->text(), u"3,2"_s);
    EXPECT_EQ(page->dbcb1->currentText(), u"FeZn 8 mm"_s);
    EXPECT_EQ(column(*FormDB->cdsMer2, u"Zemnic"_s), (QStringList { u"Z1 roh SV"_s, u"Z2 roh JZ"_s }));
    EXPECT_EQ(column(*FormDB->cdsMer2, u"Odpor"_s), (QStringList { u"4,8"_s, u"5,1"_s }));

    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString text = printReport(page, u"hromosvod.pdf"_s);
    // "CELKEM" is the one text here that the test never typed; it comes from the report itself.
    for (const QString &expected : { u"Hala B"_s, u"FeZn 8 mm"_s, u"Z1 roh SV"_s, u"Z2 roh JZ"_s, u"CELKEM"_s })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}
