/*
 * Prints a whole electrical report to a PDF file and reads it back with the poppler command line
 * tools. The fixture builds the main form, job data, page text and database form, then registers
 * the painters; the test drives the print window and compares document information and text sheet
 * by sheet. The forms are also reachable through global pointers, so set-up and tear-down order
 * matters.
 */
#include "print/painters/ReportPainter.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"

#include "support/JobFixtures.h"
#include "support/PdfTools.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An electrical job opened with its page tables, a long first text page and a filled-in title
// page, printed to a PDF file through the print window with the report painters.
class ReportPdfTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Základní škola"_s }, { { 1, u"Škola E"_s, 1, 2024 } });
        main = std::make_unique<TFormMain>();
        FormMain = main.get();

        ClientDataSet &jobs = *main->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 3, 5)));
        jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(DayNumber(QDate(2024, 3, 7)));
        jobs.Post();
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs and
        // must cope with a db that was never created.
        ASSERT_EQ(Globals.Job.CurrentJobType, u"E"_s);

        IniFile settings(EnsureFolderFor(CurrentJobInitFile()));
        settings.WriteString(u"PredmetTessora"_s, u"Text"_s, u"Základní škola Praha 4"_s);
        settings.WriteString(u"CelkovyPosudek"_s, u"Text"_s, u"Zařízení je schopné bezpečného provozu."_s);

        QStringList lines;
        // Eighty paragraphs are more than the first body sheet holds, which the test relies on to
        // see the text run over a page break.
        for (int i = 1; i <= 80; ++i)
            lines << u"Odstavec číslo %1 popisu zařízení."_s.arg(i);
        ASSERT_TRUE(WritePageText(PageTextFile(1), PageText::fromLines(lines)));

        db = std::make_unique<TFormDB>();
        db->NoSave = true;
        FormDB = db.get();
        RegisterReportPainters();
    }

    void TearDown() override
    {
        // Tear-down goes backwards: the painter entry is emptied first, and each global pointer is
        // cleared before its form is destroyed, so neither points at a dead object. The base class
        // comes last, after both forms are gone.
        RegisterPrintPainter(1, {});
        FormDB = nullptr;
        db.reset();
        FormMain = nullptr;
        main.reset();
        TessoraTest::TearDown();
    }

    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormDB> db;
};

} // namespace

TEST_F(ReportPdfTest, ElectricalReportPrintsItsTitlePageAndBodyPagesToPdf)
{
    if (!PdfToolsInstalled())
        GTEST_SKIP() << "poppler-utils are not installed";

    TFormTisk window;
    window.SetPrintMode(1);
    const int pages = window.PageCount;
    ASSERT_GE(pages, 3) << "a title page and at least two body pages";

    const QString pdf = programDir() + u"/zprava.pdf"_s;
    window.SetPrinterName(u"PDF"_s);
    // The file name has to be prepared before the click, because the click does the printing and
    // the file is expected as soon as it returns.
    dialogs().expectFile(pdf);
    window.nxbTiskClick();
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString info = CommandOutput(u"pdfinfo"_s, { pdf });
    // Without the multiline option ^ matches only at the start of the whole text, hence the
    // alternative of a line feed before the field name.
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Title: +xw Tessora - Revizní zpráva RE-24-0001\n"_s)))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +%1\n"_s.arg(pages)))) << info.toStdString();

    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    const QStringList sheets = text.split(u'\f');
    // pdftotext ends each page with a form feed, so the split usually leaves one extra, empty
    // piece after the last sheet; the count is therefore a lower bound.
    ASSERT_GE(sheets.size(), pages);
    const QString total = ZeroPadNumber(3, pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString &sheet = sheets[page - 1];
        EXPECT_TRUE(sheet.contains(ZeroPadNumber(3, page) + u'/' + total)) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(u"RE-24-0001"_s));
        EXPECT_TRUE(sheet.contains(u"05.03.2024"_s));
    }
    const QString &title = sheets[0];
    EXPECT_TRUE(title.contains(u"ZPRÁVA O PRAVIDELNÉ REVIZI"_s)) << title.toStdString();
    EXPECT_TRUE(title.contains(u"Základní škola Praha 4"_s));
    EXPECT_TRUE(title.contains(u"Zdroj elektrického proudu:"_s));
    EXPECT_TRUE(title.contains(u"Celkový posudek:"_s));

    // The first chapter opens the body, its text runs on over the page break, and the defects
    // chapter says that there are none.
    const QString chapterOne = ReportText(1).mid(3);
    EXPECT_TRUE(sheets[1].contains(chapterOne)) << sheets[1].toStdString();
    EXPECT_TRUE(sheets[1].contains(u"Odstavec číslo 1 popisu zařízení."_s));
    // Missing from the first body sheet but present in the text as a whole: together these prove
    // that the chapter continues on a later sheet.
    EXPECT_FALSE(sheets[1].contains(u"Odstavec číslo 80 popisu zařízení."_s));
    EXPECT_TRUE(text.contains(u"Odstavec číslo 80 popisu zařízení."_s));
    EXPECT_TRUE(text.contains(u"Nebyly zjištěny."_s));
    EXPECT_TRUE(text.contains(u"evidenční číslo:"_s));
}
