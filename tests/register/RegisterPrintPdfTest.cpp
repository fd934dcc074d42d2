/*
 * Clicks the print buttons of the register window and checks the PDF that comes out, not the
 * painting code on its own. The fixture opens the sample register afresh for each test. Handlers
 * for the print window and answers for the file dialog are queued before the click, because the
 * dialogs run inside it. The handler picks the PDF printer and prints, after which pdfinfo
 * supplies title and page count and pdftotext the text to compare. Tests that read a PDF are
 * skipped when these tools are absent.
 */
#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageTextFiles.h"
#include "editor/Form1txt.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/StyledMemo.h"
#include "print/FormTisk.h"
#include "register/RegisterPages.h"

#include "support/PdfTools.h"
#include "support/RegisterFixtures.h"

#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The register window of the sample register, shown, with its print windows opened as the
// program opens them.
class RegisterPrintPdfTest : public RegisterPrintTest
{
protected:
    void SetUp() override
    {
        RegisterPrintTest::SetUp();
        RegisterRegisterWindow();
        openRegister();
        // The tests compare the window's visibility during and after printing, which means
        // something only if it was visible at the start.
        reg().show();
    }

    void TearDown() override
    {
        // The page windows go first, while the base fixture they were opened on still stands.
        ClearPageWindows();
        RegisterPrintTest::TearDown();
    }
};

} // namespace

TEST_F(RegisterPrintPdfTest, PrintButtonsOfTheRegisterPrintTheirDocumentsIntoPdf)
{
    if (!PdfToolsInstalled())
        GTEST_SKIP() << "poppler-utils are not installed";

    // One click and what its PDF must hold. The sheet texts are searched as substrings, so a row
    // names telling pieces and not the whole sheet.
    struct Case
    {
        QWidget *control;
        QString title;
        int pages;
        // Texts each sheet must show, sheet by sheet.
        std::vector<QStringList> sheets;
        // The rows with the right button expect a printout with počítač on it but neither konvice
        // nor lampa, where the same button clicked with the left prints the whole list.
        Qt::MouseButton button = Qt::LeftButton;
        // Texts no sheet may show.
        QStringList absent = {};
    };
    TForm9SpNar &w = reg();
    // The sample register has four items, which explains the page counts: A4 cards take one item a
    // sheet and give 4 pages, A5 cards take two and give 2. Both share one title, so only pages
    // and texts tell them apart.
    const std::vector<Case> cases = {
        { w.nxbTiskZprava, u"xw Tessora - Souhrnná zpráva"_s, 1,
            { { u"SOUHRNNÁ ZPRÁVA O REVIZI A KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
                u"v tomto termínu byla provedena 1x tessora + 1x zkouška = měření 2 z celkového počtu 4 spotřebičů"_s,
                u"konvice Bosch"_s, u"<vadný přívod"_s, u"Rs-24-0001"_s, u"01/01"_s, u"Revex 2051"_s,
                u"Jan Novák"_s } } },
        { w.nxbTiskKartyA4, u"xw Tessora - Karta"_s, 4,
            { { u"počítač"_s, u"Rs-24-0001/00001"_s, u"VYHOVUJE"_s, u"Elektro Novák v.o.s."_s, u"[mA]"_s },
                { u"konvice"_s, u"Rs-24-0001/00002"_s, u"NEVYHOVUJE"_s }, { u"vrtačka Bosch"_s },
                { u"lampa"_s, u"Datum vytištění zprávy"_s } } },
        { w.nxbTiskKartyA5, u"xw Tessora - Karta"_s, 2,
            { { u"počítač"_s, u"konvice"_s, u"bez závad 2024"_s, u"MĚŘENÍ"_s }, { u"vrtačka Bosch"_s, u"lampa"_s } } },
        { w.lbTiskKarty, u"xw Tessora - Karta"_s, 4,
            { { u"počítač"_s }, { u"konvice"_s }, { u"vrtačka Bosch"_s }, { u"lampa"_s } } },
        { w.nxbTiskVyrazeni, u"xw Tessora - Vyřazení"_s, 1,
            { { u"NÁVRH NA VYŘAZENÍ ELEKTRICKÉHO ZAŘÍZENÍ"_s, u"posouzení technického stavu"_s,
                u"Identifikace zařízení:"_s, u"počítač"_s, u"OptiPlex"_s, u"SN-100"_s, u"Kancelář"_s,
                u"bez závad 2024"_s, u"1. červen 2024"_s, u"podpis revizního technika"_s, u"Revize Novák"_s } } },
        { w.nxbTiskOprava, u"xw Tessora - Oprava"_s, 1,
            { { u"NEVYHOVUJÍCÍ ELEKTRICKÉ ZAŘÍZENÍ - NÁVRH NA OPRAVU"_s, u"počítač"_s, u"datum vystavení"_s } } },
        { w.nxbTiskPriloha, u"xw Tessora - Příloha"_s, 1,
            { { u"PŘÍLOHA"_s, u"Rs-24-0001"_s, u"20.05.2024"_s, u"Seznam měřených prostor"_s,
                u"Kancelář a dílna v přízemí"_s, u"revizní technik: Jan Novák"_s } } },
        { w.nxbTiskSeznam, u"xw Tessora - Seznam"_s, 1,
            { { u"SEZNAM SPOTŘEBIČŮ"_s, u"STRANA 1/1"_s, u"počítač Dell OptiPlex"_s, u"vrtačka Bosch A1"_s,
                u"20.05.2025 R"_s, u"nevyhovuje"_s, u"ODBĚRATEL"_s, u"Dílna s.r.o."_s, u"REVIZNÍ TECHNIK"_s,
                u"MĚŘÍCÍ PŘÍSTROJ"_s, u"Revex 2051"_s, u"POTVRZENÍ"_s } } },
        { w.nxbTiskSeznam, u"xw Tessora - Seznam"_s, 1, { { u"počítač Dell OptiPlex"_s, u"STRANA 1/1"_s } },
            Qt::RightButton, { u"konvice"_s, u"lampa"_s } },
        { w.nxbTiskProuzky, u"xw Tessora - Karta"_s, 1,
            { { u"PROTOKOL O REVIZI A KONTROLE ELEKTRICKÝCH SPOTŘEBIČŮ"_s, u"STR. 1/1"_s, u"ZÁKLADNÍ INFORMACE"_s,
                u"počítač"_s, u"Kancelář"_s, u"OptiPlex"_s, u"bez závad 2024"_s, u"<vadný přívod"_s, u"Ω"_s, u"lampa"_s,
                u"Jan Novák"_s, u"Dlouhá 5"_s } } },
        { w.nxbTiskProuzky, u"xw Tessora - Karta"_s, 1, { { u"počítač"_s, u"STR. 1/1"_s } }, Qt::RightButton,
            { u"konvice"_s, u"lampa"_s } },
    };
    // The nxbTiskPriloha row expects these two lines on its sheet, so the annex text must be on
    // disk before the loop reaches it.
    ASSERT_TRUE(WritePageText(
        PageTextFile(0), PageText::fromLines({ u"Seznam měřených prostor"_s, u"Kancelář a dílna v přízemí"_s })));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // The cases share one file name. Removing the previous PDF keeps the existence check below
        // from passing on an old printout.
        const QString pdf = programDir() + u"/tisk.pdf"_s;
        QFile::remove(pdf);
        bool registerHidden = false;
        // Runs while the print window is open, in the middle of the mouse click below. Page count
        // and printer can be reached only here.
        dialogs().expectModal(u"FormTisk"_s, [&](QDialog &dialog) {
            auto &form = static_cast<TFormTisk &>(dialog);
            // Recorded now, because the register is visible again by the time the click returns.
            // If the print window never opens, the flag stays false and the check after the click
            // fails.
            registerHidden = !w.isVisible();
            EXPECT_EQ(form.PageCount, c.pages);
            form.SetPrinterName(u"PDF"_s);
            form.nxbTisk->click();
            return form.result();
        });
        // The file name given when the PDF printer asks where to print.
        dialogs().expectFile(pdf);
        QTest::mouseClick(c.control, c.button);
        EXPECT_TRUE(registerHidden);
        EXPECT_TRUE(w.isVisible());
        ASSERT_TRUE(QFileInfo::exists(pdf));

        const QString info = CommandOutput(u"pdfinfo"_s, { pdf });
        // Without the multiline option ^ matches only the start of the whole output, hence the
        // alternative with a line break. The title enters the pattern as it is, so a new title
        // must not contain regular expression characters.
        EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Title: +%1\n"_s.arg(c.title)))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +%1\n"_s.arg(c.pages)))) << info.toStdString();
        // pdftotext ends a page with a form feed, so 4 pages split into 5 pieces, the last one
        // empty. That is why the size is checked as at least the page count.
        const QStringList sheets = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s }).split(u'\f');
        ASSERT_GE(sheets.size(), c.pages);
        for (size_t s = 0; s < c.sheets.size(); ++s)
            for (const QString &text : c.sheets[s])
                EXPECT_TRUE(sheets[int(s)].contains(text)) << "sheet " << s + 1 << ": " << text.toStdString() << "\n"
                                                           << sheets[int(s)].toStdString();
        // The sheets are joined again so that an unwanted text is found on whichever sheet it
        // stands.
        for (const QString &text : c.absent)
            EXPECT_FALSE(sheets.join(u'\f').contains(text)) << text.toStdString();
    }
}

TEST_F(RegisterPrintPdfTest, PrintoutWithoutItsPainterSaysSoInsteadOfOpening)
{
    TForm9SpNar &w = reg();
    // A printout whose painter is not there must not open an empty print window.
    RegisterPrintPainter(11, {});
    // Queued before the click, since the message appears during it. No PDF tools are needed, as
    // nothing gets printed.
    dialogs().expectMessage(u"Tisk „Seznam“ zatím není k dispozici."_s, mrOk);
    w.nxbTiskSeznam->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(dialogs().shownModals().contains(u"FormTisk"_s));
    // The list is back as it was.
    EXPECT_EQ(w.cdsSpot->RecordCount(), 4);
}

TEST_F(RegisterPrintPdfTest, AnnexPagePrintButtonPrintsTheAnnexOfTheRegistersJob)
{
    if (!PdfToolsInstalled())
        GTEST_SKIP() << "poppler-utils are not installed";

    TForm9SpNar &w = reg();
    // Taken before the job changes: PageTextFile follows the current job, and the same call below
    // names the other job's file.
    const QString annexFile = PageTextFile(0);
    // Another job became current meanwhile; its annex must not be printed.
    const JobContext before = Globals.Job;
    ASSERT_TRUE(SetJobContext(5, 12, u"Jiná"_s));
    ASSERT_TRUE(WritePageText(PageTextFile(0), PageText::fromLines({ u"příloha jiné zakázky"_s })));

    const QString pdf = programDir() + u"/priloha.pdf"_s;
    dialogs().expectModal(u"Form1txt"_s, [&](QDialog &dialog) {
        auto &annex = static_cast<TForm1txt &>(dialog);
        annex.pmText->insertText(u"Rozpis měřených zásuvkových okruhů"_s);
        // Leads on to the print window, whose handler is queued below and must be in place before
        // nxbZadaniPriloha is clicked.
        annex.nxbTisk->click();
        return annex.result();
    });
    // Stays 0 if the print window never opens, which the page check then reports.
    int pages = 0;
    dialogs().expectModal(u"FormTisk"_s, [&](QDialog &dialog) {
        auto &form = static_cast<TFormTisk &>(dialog);
        pages = form.PageCount;
        form.SetPrinterName(u"PDF"_s);
        form.nxbTisk->click();
        return form.result();
    });
    dialogs().expectFile(pdf);
    w.nxbZadaniPriloha->click();
    // Put back before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    Globals.Job = before;

    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString info = CommandOutput(u"pdfinfo"_s, { pdf });
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Title: +xw Tessora - Příloha\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +1\n"_s))) << info.toStdString();
    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    for (const QString &part : { u"Rozpis měřených zásuvkových okruhů"_s, u"PŘÍLOHA"_s, u"Rs-24-0001"_s })
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u"jiné zakázky"_s)) << text.toStdString();
    // The typed text must also have been stored in the file of the register's own job, although
    // another job was current while it was typed.
    EXPECT_EQ(ReadPageText(annexFile).lines(), QStringList { u"Rozpis měřených zásuvkových okruhů"_s });
}
