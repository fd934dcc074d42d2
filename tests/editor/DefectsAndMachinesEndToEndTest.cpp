/*
 * Drives the whole program from the job list through the defects and machine pages to a printed
 * PDF, and compares both the stored tables and the text of the report with what was typed. A job
 * is opened, filled in through its widgets and closed by the page's own button. The program is
 * then started again, so the second half of a test sees just what reached the disk. Page pointers
 * belong to one showing of a page and are fetched again after a page change or restart.
 */
#include "core/FormDB.h"
#include "core/FormPlaceholderPage.h"
#include "core/JobTypes.h"
#include "editor/EditorPages.h"
#include "editor/Form0titul.h"
#include "editor/Form6zav.h"
#include "editor/Form8stroj.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"
#include "printouts/ReportPainter.h"

#include "editor/ReportPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    // A tool that does not start, runs over 60 seconds or ends with an error gives an empty text,
    // so the checks for expected words fail in the caller.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program as it starts, with the windows its start registers, driven from the job list: the
// defects and machine pages are reached by their chapter buttons and keys, keep what was typed
// over closing the job and starting again, and the inspection report prints it.
class DefectsAndMachinesEndToEndTest : public ReportPageFixture
{
protected:
    void SetUp() override
    {
        ReportPageFixture::SetUp();
        RegisterEditorPages();
        RegisterPrintWindow();
        RegisterReportPainters();
        // The texts the system paragraphs of a new text library start from.
        writeFile(dataPath(u"Texty/00000000.tx1"_s), "Vymezení");
        writeFile(dataPath(u"Texty/00000000.tx2"_s), "Popis");
    }

    void TearDown() override
    {
        // Painter 1 is replaced by an empty one while the base fixture is still up; the base goes
        // down last, as it came up first.
        RegisterPrintPainter(1, {});
        ReportPageFixture::TearDown();
    }

    // Presses a key on the page shown and waits for the page it asks for.
    void pressOnPage(int key, int expectedPage)
    {
        QWidget *shown = navigator().PageForm();
        // A failed ASSERT leaves just this helper, not the test, which is why the tests check the
        // page pointer again after calling it.
        ASSERT_NE(shown, nullptr);
        QTest::keyClick(shown, Qt::Key(key));
        waitForPage(expectedPage);
    }

    // The inspection report of the open job printed to a PDF file from the page shown.
    QString printReport(QPushButton *printButton)
    {
        printButton->click();
        waitForPage(PageCodes::PrintPreview);
        auto *print = page<TFormTisk>();
        EXPECT_NE(print, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so the null case is
        // reported by EXPECT_NE and left by hand.
        if (!print)
            return {};
        const QString pdf = programDir() + u"/zprava.pdf"_s;
        // A report left from an earlier print would satisfy the existence check below, so it goes
        // first.
        QFile::remove(pdf);
        print->SetPrinterName(u"PDF"_s);
        // The answer for the file dialog has to be queued before the click that prints.
        dialogs().expectFile(pdf);
        print->nxbTiskClick();
        EXPECT_TRUE(QFileInfo::exists(pdf));
        return pdfText(pdf);
    }

    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        typeText(edit, text);
    }

    // The value of a cell typed through the grid's editor.
    void typeCell(DataGrid &grid, int row, const QString &field, const QString &text)
    {
        const QModelIndex cell = grid.model()->index(row, grid.columnIndex(field));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // The index widget exists once edit() has opened the cell. It is a combo box or a line
        // edit depending on the column, and Return hands its text to the grid in both cases.
        QWidget *editor = grid.indexWidget(cell);
        ASSERT_NE(editor, nullptr);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setEditText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

} // namespace

TEST_F(DefectsAndMachinesEndToEndTest, AnElectricalJobKeepsAndPrintsItsDefects)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    startProgram({ { .name = u"Škola"_s, .type = 1 } });
    openJob(1);
    ASSERT_NE(page<TForm0titul>(), nullptr);
    // The switchboards page marks a circuit as a defect.
    appendRow(*FormDB->cdsRozv1, { { u"Sort"_s, u"000000000000001"_s }, { u"MistoMereni"_s, u"RH1"_s } });
    // The circuit is tied to its switchboard by the CisloMista of the current master row, so the
    // switchboard has to be appended first. Zavada = 1 is the mark that nxbMagic turns into a
    // defect.
    appendRow(*FormDB->cdsRozv2,
        { { u"CisloMista"_s, FormDB->cdsRozv1->FieldByName(u"CisloMista"_s).asInteger() },
            { u"Sort"_s, u"000000000000002"_s }, { u"JmenoPopisObvodu"_s, u"zásuvky kuchyň"_s }, { u"Zavada"_s, 1 } });

    page<TForm0titul>()->nxbPages[6]->click();
    waitForPage(6);
    TForm6zav *zav = page<TForm6zav>();
    ASSERT_NE(zav, nullptr);
    // The marked circuit becomes the first defect and the new one typed below the second, which
    // gives the order checked after the restart.
    zav->nxbMagic->click();
    zav->nxbZavNew->click();
    typeInto(zav->dbeMisto, u"Kotelna"_s);
    typeInto(zav->dbeNorma, u"ČSN 33 2000-4-41"_s);
    typeInto(zav->dbeClanek, u"411.3.1.2"_s);
    zav->dbmText->setFocus();
    zav->dbmText->setPlainText(u"Chybí doplňující ochranné pospojování."_s);
    zav->cbOdstranil->setChecked(true);
    // Leaving by the button saves the page.
    zav->nxbAkce->click();
    // The job closes some time after the click, so restarting has to wait until the navigator
    // reports no open job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));

    restartProgram();
    openJob(1);
    pressOnPage(Qt::Key_F6, 6);
    zav = page<TForm6zav>();
    ASSERT_NE(zav, nullptr);
    EXPECT_EQ(column(*FormDB->cdsZav, u"Misto"_s), (QStringList { u"RH1 - zásuvky kuchyň"_s, u"Kotelna"_s }));
    // Two defects are stored and the page opens on the first.
    EXPECT_EQ(zav->pPozPoc1->text(), u"1/2"_s);
    EXPECT_TRUE(zav->cbOdstranil->isChecked());

    const QString text = printReport(zav->nxbTisk);
    EXPECT_TRUE(text.contains(u"[1] RH1 - zásuvky kuchyň"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"[2] Kotelna"_s));
    // The -layout option keeps columns apart with a varying number of blanks, hence " +" between
    // the norm and the article.
    EXPECT_TRUE(text.contains(QRegularExpression(u"ČSN 33 2000-4-41 +411\\.3\\.1\\.2:"_s)));
    EXPECT_TRUE(text.contains(u"Chybí doplňující ochranné pospojování."_s));
    EXPECT_TRUE(text.contains(u"Odstranění"_s));
    EXPECT_FALSE(text.contains(u"Nebyly zjištěny."_s));
}

TEST_F(DefectsAndMachinesEndToEndTest, AMachinesJobKeepsAndPrintsItsMeasurementsChecksAndDefects)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    startProgram({ { .name = u"Lis"_s, .type = 3 } });
    openJob(1);
    pressOnPage(Qt::Key_F1, 1);
    TForm8stroj *stroj = page<TForm8stroj>();
    ASSERT_NE(stroj, nullptr);
    ASSERT_EQ(stroj->table()->RecordCount(), 19);
    typeCell(*stroj->grid(), 2, u"Hodnota"_s, u"0,12"_s);

    stroj->nxbPages[2]->click();
    waitForPage(2);
    // One window class serves pages 1 and 2, so the cast alone does not tell them apart; page()
    // does.
    stroj = page<TForm8stroj>();
    ASSERT_NE(stroj, nullptr);
    ASSERT_EQ(stroj->page(), 2);
    typeCell(*stroj->grid(), 1, u"Hodnota"_s, u"vyhovuje"_s);
    // Defects are page 3 of a machine job, while an electrical job has them on page 6.
    pressOnPage(Qt::Key_F3, 3);
    TForm6zav *zav = page<TForm6zav>();
    ASSERT_NE(zav, nullptr);
    // Machine jobs have no flagged rows to take defects from, so the button is off.
    EXPECT_FALSE(zav->nxbMagic->isEnabled());
    zav->nxbZavNew->click();
    typeInto(zav->dbeMisto, u"Ovládací panel"_s);
    typeInto(zav->dbeUpresneni, u"tlačítko STOP"_s);
    zav->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));

    restartProgram();
    openJob(1);
    pressOnPage(Qt::Key_F1, 1);
    stroj = page<TForm8stroj>();
    ASSERT_NE(stroj, nullptr);
    // Opened again: nothing added, the value kept.
    ASSERT_EQ(stroj->table()->RecordCount(), 19);
    // Row 2 counts from 0: it is the third measurement, the one typed before the restart.
    EXPECT_EQ(stroj->table()->visibleRow(2).text(u"Hodnota"_s), u"0,12"_s);
    EXPECT_EQ(FormDB->cdsKontroly->visibleRow(1).text(u"Hodnota"_s), u"vyhovuje"_s);
    EXPECT_EQ(column(*FormDB->cdsZav, u"Upresneni"_s), QStringList { u"tlačítko STOP"_s });

    const QString text = printReport(stroj->nxbTisk);
    EXPECT_TRUE(text.contains(u"Ověření spojitosti ochranného obvodu"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"0,12"_s));
    // The unit was not typed by the test; it comes from the rows the job was given.
    EXPECT_TRUE(text.contains(u"Ohm"_s));
    EXPECT_TRUE(text.contains(u"hlavní vypínač"_s));
    EXPECT_TRUE(text.contains(u"vyhovuje"_s));
    EXPECT_TRUE(text.contains(u"[1] Ovládací panel"_s));
    EXPECT_TRUE(text.contains(u"tlačítko STOP"_s));
}
