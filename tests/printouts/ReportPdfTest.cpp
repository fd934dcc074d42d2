/*
 * Drives the print window end to end and checks the PDF files it makes by reading them back with
 * pdfinfo and pdftotext. The first fixture seeds a job's tables, settings and page text, and its
 * test calls the print window directly; the second shows the main window and walks the page
 * navigation by clicking buttons, as far as the print page and back. Both point global form
 * pointers at objects the fixture owns and register painters globally, so each TearDown has to
 * undo that before the next test. Without poppler's tools the tests are skipped.
 */
#include "printouts/ReportPainter.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/ProgramVersion.h"
#include "core/ReportText.h"
#include "core/TextHelpers.h"
#include "editor/EditorPages.h"
#include "editor/Form0titul.h"
#include "editor/TitlePageGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"

#include "support/JobFixtures.h"
#include "support/PdfTools.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An electrical job opened with its page tables, a long first text page and a filled-in title
// page, printed to a PDF file through the print window with the report painters.
class ReportPdfTest : public TessoraTest
{
protected:
    // The job tables are written before the main window is built, and the edit below relies on the
    // job row already being current, since nothing here locates it. A failed ASSERT in SetUp skips
    // the test body, but googletest still runs TearDown.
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
        ASSERT_EQ(Globals.Job.CurrentJobType, u"E"_s);

        IniFile settings(EnsureFolderFor(CurrentJobInitFile()));
        settings.WriteString(u"PredmetTessora"_s, u"Text"_s, u"Základní škola Praha 4"_s);
        settings.WriteString(u"CelkovyPosudek"_s, u"Text"_s, u"Zařízení je schopné bezpečného provozu."_s);

        QStringList lines;
        // Eighty paragraphs are more than one page holds, which the test needs: it looks for
        // number 1 on the first body page and number 80 further on.
        for (int i = 1; i <= 80; ++i)
            lines << u"Odstavec číslo %1 popisu zařízení."_s.arg(i);
        ASSERT_TRUE(WritePageText(PageTextFile(1), PageText::fromLines(lines)));

        db = std::make_unique<TFormDB>();
        db->NoSave = true;
        FormDB = db.get();
        RegisterReportPainters();
    }

    // Empties the painter slot of mode 1 and clears each global pointer before its object is
    // destroyed, so that nothing can reach a dead form through it.
    void TearDown() override
    {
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
    // The file name is queued before the click, because the click runs the whole print in one
    // call: the file is checked right after it, with no wait.
    dialogs().expectFile(pdf);
    window.nxbTiskClick();
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString info = CommandOutput(u"pdfinfo"_s, { pdf });
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Title: +xw Tessora - Revizní zpráva RE-24-0001\n"_s)))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +%1\n"_s.arg(pages)))) << info.toStdString();

    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    // pdftotext ends every page with a form feed, so the split leaves an extra piece after the
    // last page; hence at least, not exactly, as many sheets as pages.
    const QStringList sheets = text.split(u'\f');
    ASSERT_GE(sheets.size(), pages);
    // The width comes first and the number second, so with 4 pages the second sheet must contain
    // 002/004.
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
    // Sheet 0 is the title page, so index 1 is the first body page. The word after the number
    // keeps paragraph 1 from matching 10 to 19.
    EXPECT_TRUE(sheets[1].contains(chapterOne)) << sheets[1].toStdString();
    EXPECT_TRUE(sheets[1].contains(u"Odstavec číslo 1 popisu zařízení."_s));
    EXPECT_FALSE(sheets[1].contains(u"Odstavec číslo 80 popisu zařízení."_s));
    EXPECT_TRUE(text.contains(u"Odstavec číslo 80 popisu zařízení."_s));
    EXPECT_TRUE(text.contains(u"Nebyly zjištěny."_s));
    EXPECT_TRUE(text.contains(u"evidenční číslo:"_s));

    // Every body page's footer ends with the program's name and version, the last words of its
    // line, right-aligned at 192 mm (544.25 pt; its closing blank takes some 1.7 pt at 6 pt).
    const QString version = ProgramVersion();
    const QString bbox = CommandOutput(u"pdftotext"_s, { u"-bbox"_s, pdf, u"-"_s });
    // The piece before the first page element is dropped, so that index page - 1 means the same
    // page here as in sheets.
    const QStringList bboxPages = bbox.split(u"<page "_s).mid(1);
    ASSERT_EQ(bboxPages.size(), pages);
    // Captures 1, 2 and 3 are the left, top and right edges in points. The version is escaped
    // because a dot in it would otherwise match any character.
    const QRegularExpression versionWord(
        u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">%1</word>"_s.arg(
            QRegularExpression::escape(version)));
    for (int page = 2; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString &sheet = sheets[page - 1];
        const QStringList footer = sheet.split(u'\n').filter(u"evidenční číslo:"_s);
        ASSERT_EQ(footer.size(), 1) << sheet.toStdString();
        EXPECT_TRUE(footer.first().trimmed().endsWith(ProgramName + u' ' + version)) << footer.first().toStdString();
        const QRegularExpressionMatch word = versionWord.match(bboxPages[page - 1]);
        ASSERT_TRUE(word.hasMatch()) << bboxPages[page - 1].toStdString();
        // 192 mm * 72 / 25.4 gives 544.25 pt; less the blank, the right edge must fall between
        // 541.95 and 543.15 pt.
        EXPECT_NEAR(word.captured(3).toDouble(), 544.25 - 1.7, 0.6);
        // On the footer's line, 281 mm from the top (796.5 pt) and below the body text.
        EXPECT_NEAR(word.captured(2).toDouble(), 796.5, 1.5);
    }
}

namespace {

// The title page filled in through its window and printed from its print button, as a user does.
class TitlePageToPdfTest : public TessoraTest
{
protected:
    // A skip raised here leaves main empty and TearDown still runs, so TearDown has to work with
    // nothing built.
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        SkipIntroductionWindow(dataDir());
        WriteJobTables(dataDir(), { u"Strojírna"_s },
            { { .customer = 1, .name = u"Rozvodna"_s, .type = 1 }, { .customer = 1, .name = u"Lis"_s, .type = 3 } });
        writeFile(dataPath(u"Texty/00000000.tx1"_s), "Vymezení");
        writeFile(dataPath(u"Texty/00000000.tx2"_s), "Popis");
        ClearPageWindows();
        RegisterEditorPages();
        RegisterPrintWindow();
        RegisterReportPainters();
        InstallPageNavigation();
        main = std::make_unique<TFormMain>();
        FormMain = main.get();
        main->show();
    }

    // Objects released with deleteLater() wait for an event loop, and none runs here, so their
    // deferred deletions are delivered by hand before the page registry is cleared.
    void TearDown() override
    {
        main.reset();
        FormMain = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        RegisterPrintPainter(1, {});
        TessoraTest::TearDown();
    }

    PageNavigator &navigator() { return PageNavigator::of(*main); }

    // Polls for up to 5 seconds while events run. The page counts as reached when its form exists,
    // its code is current and both navigator timers have stopped, so a page change still under way
    // is not taken for a finished one. A timeout records a failure and gives null; a form of
    // another class gives null too. EXPECT is used because ASSERT cannot leave a function that
    // returns a value.
    template<class Window> Window *waitForPage(int code)
    {
        const bool shown = QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            5000);
        EXPECT_TRUE(shown) << "waiting for page " << code;
        return shown ? qobject_cast<Window *>(navigator().PageForm()) : nullptr;
    }

    TForm0titul *openJob(int number)
    {
        EXPECT_TRUE(main->cdsAkce->Locate(u"CisloAkce"_s, number));
        main->nxbAkceOpen->click();
        return waitForPage<TForm0titul>(0);
    }

    // The print button of the title page, then "Tisk" to a PDF file; returns the file.
    QString printFromTitlePage(TForm0titul &page)
    {
        // If the print page does not appear, the empty name returned makes the caller's exists()
        // check fail. After printing, the wait for page 0 lets the navigation come back to the
        // title page before the file is examined.
        page.NxButton5->click();
        TFormTisk *print = waitForPage<TFormTisk>(PageCodes::PrintPreview);
        if (!print)
            return {};
        const QString pdf = programDir() + u"/zprava.pdf"_s;
        print->SetPrinterName(u"PDF"_s);
        dialogs().expectFile(pdf);
        print->nxbTisk->click();
        waitForPage<TForm0titul>(0);
        return pdf;
    }

    std::unique_ptr<TFormMain> main;
};

} // namespace

TEST_F(TitlePageToPdfTest, AReportNumberTypedWithALeadingBlankPrintsAsTheProfileReadsIt)
{
    TForm0titul *page = openJob(1);
    ASSERT_NE(page, nullptr);
    page->eCisloZpravy->selectAll();
    QTest::keyClicks(page->eCisloZpravy, u" RZ-7/2024"_s);
    const QString pdf = printFromTitlePage(*page);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    // The file holds the value as typed, with nothing in front of it.
    const QByteArray settings = readFile(dataPath(u"Elektro/0-Titul/0-000001.xwi"_s));
    EXPECT_TRUE(settings.contains("Cislo= RZ-7/2024\r\n")) << settings.toStdString();
    const QString info = CommandOutput(u"pdfinfo"_s, { pdf });
    // The document title drops the leading blank and has an underscore for the slash, RZ-7_2024,
    // while the page text below keeps the slash.
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Title: +xw Tessora - Revizní zpráva RZ-7_2024\n"_s)))
        << info.toStdString();
    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
    EXPECT_TRUE(text.contains(u"RZ-7/2024"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u">"_s)) << text.toStdString();
}

TEST_F(TitlePageToPdfTest, AYearOfManufactureTypedWithALeadingBlankChoosesTheNormOfThatYear)
{
    TForm0titul *page = openJob(2);
    ASSERT_NE(page, nullptr);
    page->dtpDatOd->setDate(QDate(2021, 5, 3));
    page->dtpDatDo->setDate(QDate(2021, 5, 4));
    // The page opens with the machine name in editing; the year of manufacture is typed instead.
    page->nxgPredmetS->setCurrentCell(4, 1);
    page->nxgPredmetS->editItem(page->nxgPredmetS->item(4, 1));
    // Closed cell editors are deleted later, so this flush removes the one left from the machine
    // name; otherwise the search below could pick it instead of the new editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLineEdit *editor = nullptr;
    for (QLineEdit *edit : page->nxgPredmetS->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            editor = edit;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u" 2010"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits the text to the cell; the wait confirms that the blank survived in the table,
    // so the print really starts from " 2010".
    ASSERT_TRUE(QTest::qWaitFor([&] { return CellText(page->nxgPredmetS, 4, 1) == u" 2010"_s; }, 2000));
    const QString pdf = printFromTitlePage(*page);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    // Just the title page is searched, so a norm named on a body page cannot decide the result.
    const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s }).split(u'\f').value(0);
    EXPECT_TRUE(text.contains(u"dle ČSN 60204-1 ed.2"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"ed.3"_s));
    EXPECT_TRUE(text.contains(u"2010"_s));
    EXPECT_FALSE(text.contains(u">"_s)) << text.toStdString();
}
