/*
 * Tests the print preview window from its rules up to a whole session: page labels, palette, sheet
 * order and stamp placement as plain functions, then the window itself, then its place in the page
 * navigation. The window tests register a small painter for one print mode, open a window on it
 * and watch the recorded calls, the widgets or the PDF that comes out. Painters, print queues,
 * page windows and write faults are set outside the window and outlive it, so the fixtures install
 * them before a window is made and remove them again. Dialogs are answered from a queue that must
 * be filled before the click that opens them.
 */
#include "print/FormTisk.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/FormPlaceholderPage.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/Technician.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "print/FormTiskD.h"
#include "print/PainterCanvas.h"
#include "print/PrintPainters.h"
#include "print/PrintQueues.h"
#include "print/PrintRegistration.h"
#include "print/RecordingCanvas.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// Rules without a window

TEST(PrintWindowRulesTest, PageLabelShowsThreeDigitsAndNeverCutsLongerNumbers)
{
    struct Case
    {
        int page;
        int count;
        QString expected;
    };
    // Three digits are a minimum width, so a long document shows 1000/1200 in full and the label
    // grows.
    const std::vector<Case> cases = {
        { 1, 12, u"001/012"_s },
        { 12, 12, u"012/012"_s },
        { 7, 999, u"007/999"_s },
        { 5, 1200, u"005/1200"_s },
        { 1000, 1200, u"1000/1200"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageLabelText(c.page, c.count), c.expected) << c.page << "/" << c.count;
}

TEST(PrintWindowRulesTest, PaletteFollowsDarknessAndColourMode)
{
    struct Case
    {
        int darkness;
        bool colour;
        PrintPalette expected;
    };
    const QColor blue(0, 0, 255), red(200, 0, 0), pink(255, 166, 166), grey(70, 70, 70), light(200, 200, 200);
    // In colour the shade is (d, d, 255) for darkness d, and the two pale colours use d + 12 for
    // their lowered channels: 235 gives 247. The sum is capped, so 250 gives 255 and not 262.
    // Without colour the shades turn into plain greys of the same values, and the blue and red of
    // the data both become the same dark grey.
    const std::vector<Case> cases = {
        { 235, true, { QColor(235, 235, 255), QColor(247, 247, 255), QColor(255, 247, 247), blue, red, pink } },
        { 200, true, { QColor(200, 200, 255), QColor(212, 212, 255), QColor(255, 212, 212), blue, red, pink } },
        // The pale colours stop at white.
        { 250, true, { QColor(250, 250, 255), QColor(255, 255, 255), QColor(255, 255, 255), blue, red, pink } },
        { 255, true, { QColor(255, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255), blue, red, pink } },
        { 235, false, { QColor(235, 235, 235), QColor(247, 247, 247), QColor(247, 247, 247), grey, grey, light } },
        { 250, false, { QColor(250, 250, 250), QColor(255, 255, 255), QColor(255, 255, 255), grey, grey, light } },
    };
    for (const Case &c : cases) {
        const PrintPalette palette = ComputePrintPalette(c.darkness, c.colour);
        EXPECT_EQ(palette, c.expected) << c.darkness << (c.colour ? " colour" : " b/w") << " pale "
                                       << palette.paleShade.name().toStdString();
    }
}

TEST(PrintWindowRulesTest, TitlePageIsSkippedOnlyByTheDocumentsWithoutIt)
{
    struct Case
    {
        QString type;
        int mode;
        int subMode;
        bool skipped;
    };
    // The sub-mode counts the entries of the document list from 0, and its meaning depends on the
    // report type: the attachment is 3 for type E but 2 for H, S and V. The last two rows repeat a
    // skipped sub-mode number under another print mode, where it must have no effect.
    const std::vector<Case> cases = {
        { u"E"_s, 1, 0, false }, // Zpráva
        { u"E"_s, 1, 1, true }, // Rozváděče
        { u"E"_s, 1, 2, false }, // Závady
        { u"E"_s, 1, 3, true }, // Příloha
        { u"E"_s, 1, 4, false }, // Jednoduchá
        { u"H"_s, 1, 0, false },
        { u"H"_s, 1, 1, false }, // Závady
        { u"H"_s, 1, 2, true }, // Příloha
        { u"S"_s, 1, 2, true },
        { u"V"_s, 1, 2, true },
        { u"U"_s, 1, 3, false },
        // Only the inspection report has documents without a title page.
        { u"E"_s, 17, 1, false },
        { u"H"_s, 10, 2, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsTitlePageSkipped(c.type, c.mode, c.subMode), c.skipped)
            << c.type.toStdString() << " mode " << c.mode << " sub-mode " << c.subMode;
}

TEST(PrintWindowRulesTest, SheetsComeCopyAfterCopyOrPageAfterPage)
{
    // Reduces the sheets to their page numbers, since the order is all that the first checks
    // compare.
    const auto pages = [](const std::vector<PrintSheet> &sheets) {
        std::vector<int> result;
        for (const PrintSheet &sheet : sheets)
            result.push_back(sheet.page);
        return result;
    };
    // The arguments are first page, last page, number of copies and whether a whole copy comes
    // before the next. Copies are laid out as sheets in the list, so the loop that prints needs no
    // copy count of its own.
    EXPECT_EQ(pages(PrintSheetOrder(1, 3, 2, true)), (std::vector<int> { 1, 2, 3, 1, 2, 3 }));
    EXPECT_EQ(pages(PrintSheetOrder(1, 3, 2, false)), (std::vector<int> { 1, 1, 2, 2, 3, 3 }));
    EXPECT_EQ(pages(PrintSheetOrder(4, 4, 3, true)), (std::vector<int> { 4, 4, 4 }));

    // The caption counts down what is still to come after the sheet being printed.
    const std::vector<PrintSheet> collated = PrintSheetOrder(1, 3, 2, true);
    // On the first of six sheets one more copy and two more pages of this copy are still to come;
    // on the last both counts reach zero.
    EXPECT_EQ(PrintProgressCaption(collated.front(), true), u"kopií   1 - stran  2"_s);
    EXPECT_EQ(PrintProgressCaption(collated.back(), true), u"kopií   0 - stran  0"_s);
    // The second sheet here is the second copy of page 1: no copy of it is left, but two pages
    // are. With false the caption has the bare numbers and no words.
    EXPECT_EQ(PrintProgressCaption(PrintSheetOrder(1, 3, 2, false)[1], false), u"  0 -   2"_s);
}

TEST(PrintWindowRulesTest, StampKeepsThePictureAspectInWholeMillimetres)
{
    // The height is the band less 1 mm above and below, 37 - 2 = 35, and the width follows from
    // the picture: 200 x 100 gives 70 mm, from 114.5 to 184.5. Width and half width are rounded
    // separately, so a 35 mm stamp starts 18 mm left of the centre and ends 17 mm right of it. A
    // picture without size gives an empty rectangle, as it has no aspect to divide by.
    struct Case
    {
        QSize picture;
        QRectF expected;
    };
    // The title page's stamp band: centre 149.5, top 243, height 37, so the picture is 35 mm high.
    const std::vector<Case> cases = {
        { QSize(200, 100), QRectF(QPointF(114.5, 244), QPointF(184.5, 279)) },
        { QSize(100, 100), QRectF(QPointF(131.5, 244), QPointF(166.5, 279)) }, // 35 wide, half 17.5 -> 18
        { QSize(150, 200), QRectF(QPointF(136.5, 244), QPointF(162.5, 279)) }, // 26.25 -> 26, half 13
        { QSize(0, 0), QRectF() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(StampRect(c.picture, 149.5, 243, 37), c.expected) << c.picture.width() << "x" << c.picture.height();
}

TEST(PrintWindowRulesTest, StampExtensionIsOneOfThePictureKinds)
{
    struct Case
    {
        QString stored;
        bool stamp;
    };
    // The stored text becomes part of a file name, so the whole of it must match a known kind, in
    // upper or lower case. A value that merely begins with .png is refused, and so is .del, which
    // marks a removed stamp.
    const std::vector<Case> cases = {
        { u".jpg"_s, true },
        { u".PNG"_s, true },
        { u".bmp"_s, true },
        { u".ico"_s, true },
        { u".jpeg"_s, true },
        { u".del"_s, false },
        { u""_s, false },
        { u".gif"_s, false },
        { u".exe"_s, false },
        { u"/../../tessora.ini"_s, false },
        { u".png/../x"_s, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsStampExtension(c.stored), c.stamp) << c.stored.toStdString();
}

// ---------------------------------------------------------------------------------------------
// The window

constexpr int TestMode = 10; // a register printout: page count from the register print context

// One call of the test painter. The flag tells the printer from the preview, which lets a test
// prove that no page went to the printer although the preview was painted.
struct PainterCall
{
    int page;
    bool printing;
    bool operator==(const PainterCall &) const = default;
};

// Holds one print window at a time, with a painter registered for TestMode that writes "Strana n"
// on page n. Tests steer the painter through the failing flags and judge the result by the
// recorded calls, by a recording of the preview or by the PDF.
class FormTiskTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // The registry is shared by the whole program, so it is emptied first and holds only the
        // painter of this fixture, which keeps a pointer to the fixture.
        ClearPrintPainters();
        RegisterPrintPainter(
            TestMode, [this](TFormTisk &window, int page, bool printing) { paint(window, page, printing); });
    }

    void TearDown() override
    {
        // The window goes first: it writes its settings when it is freed, which needs the data
        // directory, and its painter points into this object.
        m_form.reset();
        ClearPrintPainters();
        TessoraTest::TearDown();
    }

    // A painter that names the job and writes its page number; it fails where told.
    void paint(TFormTisk &window, int page, bool printing)
    {
        // Recorded before anything can throw, so a failing page is counted as painted too.
        calls.push_back({ page, printing });
        window.SetJobTitle(u"xw Tessora - Zkouška"_s);
        Canvas &canvas = window.canvas();
        if (!printing)
            canvas.drawRectangle(0, 0, 210, 297);
        canvas.setFontSize(20);
        canvas.DrawTextAt(u"Strana %1"_s.arg(page), 20, 20);
        window.DrawStamp(149.5, 243, 37);
        // Tells a real device from a recording canvas, so that a test can let a page fail on paper
        // only, after it has passed a run without a device.
        const bool onDevice = dynamic_cast<PainterCanvas *>(&canvas) != nullptr;
        if (printing && page == failingPage && (!failOnDeviceOnly || onDevice))
            throw TessoraError(u"Stránku %1 nelze vykreslit."_s.arg(page));
        if (!printing && failInPreview)
            throw TessoraError(u"Náhled nelze vykreslit."_s);
    }

    TFormTisk &open(int pages, int mode = TestMode)
    {
        m_context.PrintPageTotal = pages;
        m_context.PrintPageCurrent = 1;
        // The old window must be freed before the new one is made, because it stores its settings
        // on the way out and the new one reads them. An assignment alone would create the new
        // window first.
        m_form.reset();
        m_form = CreatePrintWindow(mode, nullptr, &m_context);
        return *m_form;
    }

    TFormTisk &form() { return *m_form; }

    // Draws page n of the preview on a recording canvas, as the paint box would.
    struct Preview
    {
        QStringList texts;
        std::vector<CanvasOp> images;
    };
    // Calls the window's paint routine directly with printing off, so no window has to be shown.
    // Only texts and images are kept, which is all the tests look at.
    Preview previewPage(int page)
    {
        RecordingCanvas canvas;
        form().PaintX(canvas, false, page);
        return { canvas.texts(), canvas.ops(CanvasOp::Image) };
    }

    QString pdfPath() const { return dataPath(u"tisk.pdf"_s); }

    // Gives an empty string when the tool is missing or takes longer than 20 seconds; its exit
    // code is not looked at.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(20000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Stores the picture and enters its extension in the settings, where the window looks for it.
    // The file holds PNG data whatever the extension says. It has to run before the window under
    // test is opened.
    void writeStamp(const QString &extension, QSize size = QSize(200, 100))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(QDir().mkpath(dataPath(u"x-Init"_s)));
        ASSERT_TRUE(picture.save(dataPath(u"x-Init/razitko"_s + extension), "PNG"));
        IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"RAZITKO"_s, u"Ext"_s, extension);
    }

    std::vector<PainterCall> calls;
    // Pages count from 1, so 0 means that no page fails.
    int failingPage = 0;
    bool failOnDeviceOnly = false;
    bool failInPreview = false;

private:
    // The window is given a pointer to this context. It is declared before the window so that it
    // is destroyed after it.
    RegisterPrintContext m_context;
    std::unique_ptr<TFormTisk> m_form;
};

TEST_F(FormTiskTest, EachPrintModeSetsItsDocumentCaptionAndPages)
{
    // The job number comes back in the captions as six digits, [000007]. Modes 2 and 3 leave the
    // job out of the caption although one is open.
    ASSERT_TRUE(SetJobContext(1, 7, u"Rozvodna"_s));
    RegisterPrintContext context;
    context.PrintPageTotal = 5;
    context.PrintPageCurrent = 3;
    struct Case
    {
        int mode;
        const RegisterPrintContext *context;
        int planPages;
        QStringList items;
        int pageCount;
        int currentPage;
        QString caption;
    };
    const QString jobCaption = u"xw Tessora - Tisk - Elektrická instalace: Rozvodna [000007]"_s;
    // The page count comes from a different place in each group. Mode 2 takes the plan's page
    // count, and mode 3 shows one page even when given 0. Mode 9 has two pages, and modes 10, 14
    // and 18 take both total and current page from the context.
    const std::vector<Case> cases = {
        { 2, nullptr, 4, { u"Plán revizí"_s }, 4, 1, u"xw Tessora - Tisk"_s },
        { 3, nullptr, 0, { u"Plán-dopisy"_s }, 1, 1, u"xw Tessora - Tisk"_s },
        { 5, nullptr, 1, { u"Faktura"_s }, 1, 1, jobCaption },
        { 9, nullptr, 1, { u"Připojení"_s }, 2, 1, jobCaption },
        { 10, &context, 1, { u"Zpráva"_s }, 5, 3, jobCaption },
        { 14, &context, 1, { u"Vyřazení"_s }, 5, 3, jobCaption },
        { 18, &context, 1, { u"Tessora"_s }, 5, 3, jobCaption },
        { 13, nullptr, 1, { u"Karty"_s }, 1, 1, jobCaption },
    };
    for (const Case &c : cases) {
        const std::unique_ptr<TFormTisk> window = CreatePrintWindow(c.mode, nullptr, c.context, c.planPages);
        QStringList items;
        for (int n = 0; n < window->nxbRezim->count(); ++n)
            items << window->nxbRezim->itemText(n);
        EXPECT_EQ(items, c.items) << "mode " << c.mode;
        // With a single document to choose from, the list is only a label.
        EXPECT_FALSE(window->nxbRezim->isEnabled()) << "mode " << c.mode;
        EXPECT_EQ(window->PageCount, c.pageCount) << "mode " << c.mode;
        EXPECT_EQ(window->CurrentPage, c.currentPage) << "mode " << c.mode;
        EXPECT_EQ(window->windowTitle(), c.caption) << "mode " << c.mode;
        EXPECT_EQ(window->ReportSubMode, 0);
        // Of the modes tried here, only 5 builds a print stream; the others must work with this
        // pointer null.
        EXPECT_EQ(window->FormTiskD != nullptr, c.mode == 5) << "mode " << c.mode;
    }
}

TEST_F(FormTiskTest, NavigationButtonsMoveThroughThePagesAndStopAtTheEnds)
{
    open(12);
    EXPECT_EQ(form().lPozPoc->text(), u"001/012"_s);
    struct Step
    {
        // A pointer to member, so the table names buttons of whichever window is open when the
        // step runs.
        QPushButton *TFormTisk::*button;
        QString label;
    };
    // The steps build on each other. Going back on page 1 and forward on page 12 must leave the
    // page as it is, and the steps after that prove that the window did not count on beyond the
    // ends.
    const std::vector<Step> steps = {
        { &TFormTisk::nxbScr3, u"001/012"_s },
        { &TFormTisk::nxbScr5, u"002/012"_s },
        { &TFormTisk::nxbScr7, u"012/012"_s },
        { &TFormTisk::nxbScr5, u"012/012"_s },
        { &TFormTisk::nxbScr3, u"011/012"_s },
        { &TFormTisk::nxbScr1, u"001/012"_s },
    };
    for (const Step &step : steps) {
        (form().*step.button)->click();
        EXPECT_EQ(form().lPozPoc->text(), step.label) << (form().*step.button)->objectName().toStdString();
    }
    // The preview paints the page shown.
    form().nxbScr5->click();
    EXPECT_TRUE(previewPage(form().CurrentPage).texts.contains(u"Strana 2"_s));
}

TEST_F(FormTiskTest, PrintButtonCountsSheetsAndCopies)
{
    struct Case
    {
        int pages;
        int copies;
        bool onlyThisPage;
        QString caption;
    };
    // The noun follows the Czech plural: 1 list, 3 listy, 12 listů. The number before it is the
    // sheets of one copy, so twelve pages with only the current one chosen and two copies read 2 x
    // 1.
    const std::vector<Case> cases = {
        { 12, 1, false, u"Tisk (12 listů)"_s },
        { 3, 1, false, u"Tisk (3 listy)"_s },
        { 3, 2, false, u"Tisk (2 x 3 listy)"_s },
        { 12, 2, true, u"Tisk (2 x 1 list)"_s },
        { 5, 1, true, u"Tisk (1 list)"_s },
        { 1, 1, true, u"Tisk (1 list)"_s },
        { 1, 2, true, u"Tisk (2 x 1 list)"_s },
    };
    for (const Case &c : cases) {
        open(c.pages);
        form().nxseKopii->setValue(c.copies);
        // With one page the box is already ticked and disabled, so a click is made only where the
        // user could make one; both states are checked below.
        if (c.onlyThisPage && form().cbJednuStranu->isEnabled())
            form().cbJednuStranu->click();
        EXPECT_EQ(form().nxbTisk->text(), c.caption) << c.pages << " pages, " << c.copies << " copies";
        // A one-page document can only print that page.
        EXPECT_EQ(form().cbJednuStranu->isEnabled(), c.pages > 1);
        EXPECT_EQ(form().cbJednuStranu->isChecked(), c.onlyThisPage);
    }
}

TEST_F(FormTiskTest, DarknessAndColourModeAreKeptInTheSettings)
{
    open(1);
    EXPECT_EQ(form().sbTmav->value(), 235);
    EXPECT_TRUE(form().sbColor->isChecked());
    // The pale shade would be 250 + 12 = 262 and stops at 255, while the main shade still shows
    // the value itself.
    form().sbTmav->setValue(250);
    EXPECT_EQ(form().l3akt->text(), u"(250)"_s);
    EXPECT_EQ(form().PaleShadeColor, QColor(255, 255, 255));
    EXPECT_EQ(form().ShadeColor, QColor(250, 250, 255));
    form().sb3las->click();
    EXPECT_EQ(form().l3akt->text(), u"(245)"_s);
    // Switching to black and white recomputes the palette at once, at the darkness of 245 already
    // set.
    form().sbCB->click();
    EXPECT_EQ(form().ShadeColor, QColor(245, 245, 245));
    EXPECT_EQ(form().DataColor, QColor(70, 70, 70));

    open(1); // the first window is freed and writes its settings
    EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadInteger(u"TISK"_s, u"Sytost"_s, 0), 245);
    EXPECT_EQ(form().sbTmav->value(), 245);
    EXPECT_TRUE(form().sbCB->isChecked());
    EXPECT_EQ(form().ShadeColor, QColor(245, 245, 245));
    form().sb3ink->click();
    EXPECT_EQ(form().l3akt->text(), u"(235)"_s);
}

TEST_F(FormTiskTest, ReportDocumentsWithoutTitlePageCountOnePageLess)
{
    int painted = 0;
    // Replaces drawing by noting the page number the window asks for, which is the number in the
    // report's stream and not always the one on the label.
    RegisterPrintPainter(1, [&painted](TFormTisk &, int page, bool) { painted = page; });
    ASSERT_TRUE(SetJobContext(1, 3, u"Rozvodna"_s));
    open(1, 1);
    ASSERT_NE(form().FormTiskD, nullptr);
    const int streamPages = form().FormTiskD->PageCount();
    // The sub-mode test needs a body page after the title page, or leaving out the title would
    // leave nothing to show.
    ASSERT_GE(streamPages, 2) << "a report has its title page and at least one body page";
    EXPECT_EQ(form().PageCount, streamPages);
    EXPECT_TRUE(form().nxbRezim->isEnabled());
    ASSERT_EQ(form().nxbRezim->count(), 5);

    form().nxbRezim->setCurrentIndex(1); // Rozváděče
    EXPECT_EQ(form().ReportSubMode, 1);
    // The stream is asked again after the switch, because each document has a length of its own;
    // the window then shows one page less for the missing title.
    EXPECT_EQ(form().PageCount, form().FormTiskD->PageCount() - 1);
    EXPECT_EQ(form().CurrentPage, 1);
    // The window's page 1 is stream page 2 here: the offset is added when painting, while label
    // and navigation keep counting from 1.
    previewPage(1);
    EXPECT_EQ(painted, 2) << "page 1 shows the first stream page after the title page";

    form().nxbRezim->setCurrentIndex(2); // Závady: the title page stays, the preview opens on page 2
    EXPECT_EQ(form().PageCount, form().FormTiskD->PageCount());
    // This document keeps its title page, so page 2 is painted as page 2 without an offset. The
    // window merely opens past the title.
    EXPECT_EQ(form().CurrentPage, 2);
    previewPage(2);
    EXPECT_EQ(painted, 2);
}

TEST_F(FormTiskTest, CopiesArePrintedInTheChosenOrderInOneJob)
{
    struct Case
    {
        bool copiesOneAfterAnother;
        QStringList pages;
    };
    const std::vector<Case> cases = {
        { true, { u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"2"_s, u"3"_s } },
        { false, { u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"3"_s, u"3"_s } },
    };
    for (const Case &c : cases) {
        // Without this, the second case could pass on the file the first one left behind.
        QFile::remove(pdfPath());
        open(3);
        form().SetPrinterName(PdfPrinterName);
        form().nxseKopii->setValue(2);
        (c.copiesOneAfterAnother ? form().nxbRaz1 : form().nxbRaz2)->click();
        form().show();
        // The answer is queued first because the click asks for the file and prints before it
        // returns.
        dialogs().expectFile(pdfPath());
        form().nxbTisk->click();

        EXPECT_FALSE(form().isVisible()) << "the window closes after printing";
        // Three pages times two copies must be six pages in one file, so the copies are made by
        // the program and not left to the printer. The title comes from the job name the painter
        // set.
        const QString info = run(u"pdfinfo"_s, { pdfPath() });
        EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+6\\n"_s))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+xw Tessora - Zkouška"_s))) << info.toStdString();
        QStringList printed;
        // pdftotext ends each page with a form feed, so each part is one sheet and the page
        // numbers come out in printing order.
        const QStringList sheets = run(u"pdftotext"_s, { pdfPath(), u"-"_s }).split(u'\f', Qt::SkipEmptyParts);
        for (const QString &sheet : sheets) {
            const QRegularExpressionMatch match = QRegularExpression(u"Strana (\\d+)"_s).match(sheet);
            if (match.hasMatch())
                printed << match.captured(1);
        }
        EXPECT_EQ(printed, c.pages) << (c.copiesOneAfterAnother ? "copies one after another" : "pages");
        // During printing the button serves the progress display, so its caption and enabled state
        // have to be put back at the end.
        EXPECT_EQ(form().nxbTisk->text(), u"Tisk (2 x 3 listy)"_s);
        EXPECT_TRUE(form().nxbTisk->isEnabled());
    }
}

TEST_F(FormTiskTest, OnlyThePageShownIsPrintedWhenTicked)
{
    open(3);
    form().SetPrinterName(PdfPrinterName);
    // Moves to page 2 first, so that printing the first page by mistake would be noticed.
    form().nxbScr5->click();
    form().cbJednuStranu->click();
    dialogs().expectFile(pdfPath());
    form().nxbTisk->click();
    const QString text = run(u"pdftotext"_s, { pdfPath(), u"-"_s });
    EXPECT_TRUE(text.contains(u"Strana 2"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Strana 1"_s) || text.contains(u"Strana 3"_s)) << text.toStdString();
}

TEST_F(FormTiskTest, APdfThatCannotBeStoredKeepsTheOlderFileAndNamesIt)
{
    // Two places where storing can fail: creating the new file, and putting it in place of the old
    // one. The outcome for the user must be the same.
    const struct
    {
        const char *name;
        std::function<void()> arm;
    } faults[] = {
        { "read-only folder", [] { WriteFaults::refuseNewFiles(); } },
        { "the swap fails", [] { WriteFaults::failReplace(); } },
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        writeFile(pdfPath(), "older");
        open(3);
        form().SetPrinterName(PdfPrinterName);
        form().show();
        dialogs().expectFile(pdfPath());
        // The message has to name the file in the notation of the platform.
        dialogs().expectMessage(QDir::toNativeSeparators(pdfPath()), mrOk);
        // Armed last, so that writing the older file and opening the window are not hit, and
        // cleared before the results are read.
        fault.arm();
        form().nxbTisk->click();
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().nxbTisk->isEnabled());
        EXPECT_EQ(readFile(pdfPath()), QByteArray("older"));
        // Hidden files are listed too, so a temporary file with a leading dot would be found. The
        // settings file is taken out because the program may have written it by then.
        QStringList files = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(u"tessora.ini"_s);
        EXPECT_EQ(files, QStringList { u"tisk.pdf"_s }) << "no temporary file is left behind";
    }
}

TEST_F(FormTiskTest, APageThatFailsAbortsTheJobAndKeepsTheWindow)
{
    // A page can fail in two stages. In the first case it fails before any file name is asked for,
    // so the pages must be run through once without a device. In the second it passes that run and
    // fails after the job has begun, when page 1 is already out.
    struct Case
    {
        bool onDeviceOnly; // fails on paper only, after the job has started
        bool asksForFile;
    };
    for (const Case &c : { Case { false, false }, Case { true, true } }) {
        // An older file of that name survives the failed run.
        writeFile(pdfPath(), "older");
        open(3);
        failingPage = 2;
        failOnDeviceOnly = c.onDeviceOnly;
        form().SetPrinterName(PdfPrinterName);
        form().show();
        if (c.asksForFile)
            dialogs().expectFile(pdfPath());
        dialogs().expectMessage(u"Stránku 2 nelze vykreslit."_s, mrOk);
        form().nxbTisk->click();

        EXPECT_TRUE(form().isVisible()) << "device only " << c.onDeviceOnly;
        EXPECT_TRUE(form().nxbTisk->isEnabled());
        // The caption must show the sheet count again and not the progress reached when the page
        // failed.
        EXPECT_EQ(form().nxbTisk->text(), u"Tisk (3 listy)"_s);
        EXPECT_EQ(readFile(pdfPath()), QByteArray("older"));
        QStringList files = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(u"tessora.ini"_s);
        EXPECT_EQ(files, QStringList { u"tisk.pdf"_s }) << "no temporary file is left behind";
        dialogs().verifyAllConsumed();
    }
}

TEST_F(FormTiskTest, APrinterThatIsNotTherePrintsNothing)
{
    open(2);
    form().SetPrinterName(u"Tiskárna, která není"_s);
    form().show();
    dialogs().expectMessage(u"Tiskárna „Tiskárna, která není“ není k dispozici."_s, mrOk);
    form().nxbTisk->click();
    // Preview calls are allowed, since showing the window may paint its page; only a call with the
    // printing flag set would be wrong.
    EXPECT_TRUE(calls.empty() || std::none_of(calls.begin(), calls.end(), [](const PainterCall &call) {
        return call.printing;
    })) << "no page was painted for the printer";
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().nxbTisk->isEnabled());
}

namespace {

// Two printers of the system: the default "Tiskárna v kanceláři" and "Tiskárna v dílně", whose
// queue may reject jobs (cupsreject).
class TestPrintQueues final : public PrintQueues
{
public:
    QStringList names() const override { return { u"Tiskárna v kanceláři"_s, u"Tiskárna v dílně"_s }; }
    QString defaultName() const override { return u"Tiskárna v kanceláři"_s; }
    // The reason is worded to follow the printer's name in the message box. A queue that takes
    // jobs gives no text.
    QString refusal(const QString &name) const override
    {
        return name == u"Tiskárna v dílně"_s && workshopRejects ? u"nepřijímá tisky"_s : QString();
    }
    bool workshopRejects = true;
};

} // namespace

TEST_F(FormTiskTest, AQueueThatRejectsJobsPrintsNothingAndTheWindowStays)
{
    TestPrintQueues queues;
    setPrintQueues(&queues);
    // The queues are a local object behind a program-wide pointer. The guard is declared after
    // them and so runs first, clearing the pointer before the object goes.
    const auto back = qScopeGuard([] { setPrintQueues(nullptr); });
    open(2);
    form().SetPrinterName(u"Tiskárna v dílně"_s);
    form().show();
    dialogs().expectMessage(u"Tisk se nezdařil: tiskárna „Tiskárna v dílně“ nepřijímá tisky."_s, mrOk);
    form().nxbTisk->click();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(dialogs().shownMessages().last().kind, int(mkError));
    // The refusal must come before any page is painted for the printer, not when the finished job
    // is handed over.
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const PainterCall &call) { return call.printing; }))
        << "no page was painted for the printer";
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().nxbTisk->isEnabled());
}

TEST_F(FormTiskTest, ThePrinterChosenInSetupIsWhereTheNextPrintWindowsOfTheSessionStart)
{
    TestPrintQueues queues;
    setPrintQueues(&queues);
    const auto back = qScopeGuard([] { setPrintQueues(nullptr); });
    EXPECT_EQ(open(1).PrinterName(), u"Tiskárna v kanceláři"_s);
    // Queues an answer that picks the printer and closes the setup with the given result, then
    // clicks the button. Printer and result are captured by value, so the queued answer does not
    // depend on the arguments of this call.
    const auto choose = [&](const QString &printer, int result) {
        dialogs().expectModal(u"PrinterSetupDialog"_s, [printer, result](QDialog &dialog) {
            auto *printers = dialog.findChild<QComboBox *>(u"cbPrinter"_s);
            printers->setCurrentIndex(printers->findText(printer));
            return result;
        });
        form().nxbPrnSetup->click();
    };
    choose(u"Tiskárna v dílně"_s, QDialog::Accepted);
    EXPECT_EQ(open(1).PrinterName(), u"Tiskárna v dílně"_s);
    // The next setup dialog starts on it; a cancelled setup changes nothing.
    dialogs().expectModal(u"PrinterSetupDialog"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox *>(u"cbPrinter"_s)->currentText(), u"Tiskárna v dílně"_s);
        return int(QDialog::Rejected);
    });
    form().nxbPrnSetup->click();
    choose(PdfPrinterName, QDialog::Rejected);
    // PDF was picked in the dialog but the dialog was cancelled, so neither this window nor the
    // next may start on it.
    EXPECT_EQ(open(2).PrinterName(), u"Tiskárna v dílně"_s);
    // A printer a window chooses for itself (a PDF by the program) is no choice of the user's.
    form().SetPrinterName(PdfPrinterName);
    EXPECT_EQ(open(1).PrinterName(), u"Tiskárna v dílně"_s);
}

TEST_F(FormTiskTest, StampIsDrawnOnlyForPdfPrinters)
{
    // Written before the window is opened, because the tag checked below already reflects the
    // stamp right after opening.
    writeStamp(u".png"_s);
    struct Case
    {
        QString printer;
        bool stamped;
    };
    // What counts is "pdf" anywhere in the printer's name, in any case. The printers need not
    // exist, because only the preview is drawn.
    const std::vector<Case> cases = {
        { u"PDF"_s, true },
        { u"Cups-pdf"_s, true },
        { u"Tiskárna PdF 2"_s, true },
        { u"HP LaserJet"_s, false },
        { u""_s, false },
    };
    open(1);
    EXPECT_EQ(form().iRazitkoTag, 1);
    for (const Case &c : cases) {
        form().SetPrinterName(c.printer);
        const std::vector<CanvasOp> images = previewPage(1).images;
        ASSERT_EQ(images.size(), c.stamped ? 1u : 0u) << c.printer.toStdString();
        if (c.stamped) {
            // The same place as the rule test gives for a 200 x 100 picture, as the painter asks
            // for the same band.
            EXPECT_EQ(images.front().rect, QRectF(QPointF(114.5, 244), QPointF(184.5, 279)));
        }
    }
}

TEST_F(FormTiskTest, MissingUnreadableOrRemovedStampGivesNoStampAndNoMessage)
{
    struct Case
    {
        QString description;
        std::function<void()> prepare;
    };
    // In the last two cases a readable razitko.jpg is on disk while the settings say otherwise.
    // The settings decide, so the file must not be picked up.
    const std::vector<Case> cases = {
        { u"no file"_s, [] {} },
        { u"not a picture"_s,
            [this] {
                writeFile(dataPath(u"x-Init/razitko.jpg"_s), "not a picture");
                IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"RAZITKO"_s, u"Ext"_s, u".jpg"_s);
            } },
        { u"removed in the technician editor"_s,
            [this] {
                writeStamp(u".jpg"_s);
                IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"RAZITKO"_s, u"Ext"_s, u".del"_s);
            } },
        // An extension of no picture kind the program reads is no stamp either, not an old
        // picture of another kind.
        { u"unknown extension"_s,
            [this] {
                writeStamp(u".jpg"_s);
                IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"RAZITKO"_s, u"Ext"_s, u".gif"_s);
            } },
    };
    for (const Case &c : cases) {
        // Removes the picture of the case before. The settings stay, but each later case writes
        // its own extension.
        QDir(dataPath(u"x-Init"_s)).removeRecursively();
        c.prepare();
        open(1);
        // With a PDF printer a stamp would be drawn if there were one, so its absence is due to
        // the picture alone.
        form().SetPrinterName(PdfPrinterName);
        EXPECT_EQ(form().iRazitkoTag, 0) << c.description.toStdString();
        EXPECT_TRUE(previewPage(1).images.empty()) << c.description.toStdString();
    }
}

TEST_F(FormTiskTest, PreviewErrorIsShownOnceAfterThePaint)
{
    open(2);
    // Set after the window is made and before it is shown, so the first paint already fails.
    failInPreview = true;
    form().setWindowState(Qt::WindowNoState);
    form().show();
    dialogs().expectMessage(u"Náhled nelze vykreslit."_s, mrOk);
    // The message comes after the paint and not from inside it, so the test lets events run until
    // it arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs().shownMessages().size() == 1; }, 2000));
    // This paint fails again. Without a memory of the error already shown, each repaint would open
    // another box, and closing a box can itself cause a repaint.
    form().pb1->repaint();
    QTest::qWait(20);
    EXPECT_EQ(dialogs().shownMessages().size(), 1);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(FormTiskTest, KeysZoomAndTurnPagesAndNumpadPlusAtPageWidthDoesNothing)
{
    open(3);
    form().setWindowState(Qt::WindowNoState);
    form().resize(1000, 800);
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    // Keys are sent to the hidden parking edit that normally holds the focus in this window.
    QWidget *keys = form().eFocus;
    EXPECT_TRUE(form().nxbSize1->isChecked());
    EXPECT_LE(form().pb1->height(), form().scb->height());

    QTest::keyClick(keys, Qt::Key_PageDown);
    EXPECT_EQ(form().lPozPoc->text(), u"002/003"_s);
    QTest::keyClick(keys, Qt::Key_PageUp);
    EXPECT_EQ(form().lPozPoc->text(), u"001/003"_s);

    QTest::keyClick(keys, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(form().nxbSize2->isChecked());
    EXPECT_FALSE(form().nxbSize1->isChecked());
    EXPECT_FALSE(form().pInfo->isVisibleTo(&form()));
    // At page width the page fills the scroll box less 18 pixels, which makes it higher than the
    // box and gives the keys below something to scroll.
    EXPECT_EQ(form().pb1->width(), form().scb->width() - 18);
    QTest::keyClick(keys, Qt::Key_End);
    QScrollBar *vertical = form().scb->verticalScrollBar();
    ASSERT_GT(vertical->value(), 0);
    const int bottom = vertical->value();
    // The scrolled position and geometry are kept to show that a second plus changes nothing: it
    // must not jump back to the top or switch to the other size.
    const QRect pageWidth = form().pb1->geometry();

    QTest::keyClick(keys, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(form().nxbSize2->isChecked());
    EXPECT_FALSE(form().nxbSize1->isChecked());
    EXPECT_EQ(form().pb1->geometry(), pageWidth);
    EXPECT_EQ(vertical->value(), bottom);

    QTest::keyClick(keys, Qt::Key_Up);
    // One arrow key moves three single steps of the scroll bar.
    EXPECT_EQ(vertical->value(), bottom - 3 * vertical->singleStep());
    QTest::keyClick(keys, Qt::Key_Home);
    EXPECT_EQ(vertical->value(), 0);

    // Minus returns to the whole page and brings back the side panels that the page width had
    // hidden.
    QTest::keyClick(keys, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(form().nxbSize1->isChecked());
    EXPECT_TRUE(form().pInfo->isVisibleTo(&form()));
    EXPECT_TRUE(form().p3->isVisibleTo(&form())) << "mode 10 shows the colour panel";
}

TEST_F(FormTiskTest, ResizingLaysTheWindowOut)
{
    open(1);
    form().setWindowState(Qt::WindowNoState);
    form().show();
    struct Case
    {
        QSize size;
        int q;
    };
    // The value q is the extra room that several controls share: 0 at 800 x 600 and 100 at 1200 x
    // 900. At the larger size nxbRaz2 therefore starts at 424 and is 200 wide, and nxbSize2 starts
    // at 800 and is 125 wide.
    for (const Case &c : { Case { QSize(800, 600), 0 }, Case { QSize(1200, 900), 100 } }) {
        form().resize(c.size);
        const int W = c.size.width();
        const int H = c.size.height();
        EXPECT_EQ(form().nxbTisk->geometry().top(), H - 78);
        EXPECT_EQ(form().nxbTisk->width(), W - 395);
        EXPECT_EQ(form().nxbZpet->x(), W - 208);
        EXPECT_EQ(form().pScrOvl->x(), W - 166);
        EXPECT_EQ(form().nxbRaz2->geometry(), QRect(324 + c.q, 8, 100 + c.q, 25));
        EXPECT_EQ(form().nxbSize2->geometry(), QRect(500 + 3 * c.q, 8, 25 + c.q, 25));
        EXPECT_EQ(form().pInfo->pos(), QPoint(W - 215, (H - 600) / 2 + 144));
        EXPECT_EQ(form().scb->size(), QSize(W - 27, H - 129));
        // Whole page: as high as the box, centred.
        const int pageWidth = int(std::nearbyint((H - 129) / (297.0 / 210.0)));
        // A4 is 297 by 210, so at 800 x 600 the box of 773 x 471 gives a page 471 / 1.4143 = 333
        // wide, starting at (773 - 333) / 2 = 220. At 1200 x 900 the width is 545 and the start
        // 314.
        EXPECT_EQ(form().pb1->geometry(), QRect((W - 27 - pageWidth) / 2, 0, pageWidth, H - 129));
    }
}

// A printout whose painter is not there yet is not opened, previewed or printed as empty sheets.
TEST_F(FormTiskTest, APrintoutWithoutItsPainterSaysItIsNotAvailable)
{
    // A mode the program knows by name but for which the fixture registers no painter.
    constexpr int noPainter = 11;
    QWidget owner;
    owner.show();
    RegisterPrintContext context;
    context.PrintPageTotal = 3;
    dialogs().expectMessage(u"Tisk „Seznam“ zatím není k dispozici."_s, mrOk);
    // The refusal comes before the window is shown: the owner stays visible, no modal window is
    // recorded and the caller sees a cancel.
    EXPECT_EQ(ShowPrintWindow(noPainter, &owner, &context), mrCancel);
    EXPECT_TRUE(owner.isVisible());
    EXPECT_TRUE(dialogs().shownModals().isEmpty());

    // Made directly, the window shows why its page is empty and refuses to print.
    TFormTisk &window = open(3, noPainter);
    EXPECT_FALSE(window.HasPainter());
    EXPECT_EQ(previewPage(1).texts, QStringList { u"Tisk „Seznam“ zatím není k dispozici."_s });
    window.SetPrinterName(u"PDF"_s);
    dialogs().expectMessage(u"Tisk „Seznam“ zatím není k dispozici."_s, mrOk);
    // The handler is called directly, so the refusal is proved in the handler itself and does not
    // depend on the state of the button.
    window.nxbTiskClick();
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));
    // For a mode without a document name the message falls back to a general sentence.
    EXPECT_EQ(PrintoutUnavailableText(99), u"Tento tisk zatím není k dispozici."_s);
}

TEST_F(FormTiskTest, OwnerIsHiddenWhileTheWindowShowsAndComesBackAfterZpet)
{
    QWidget owner;
    owner.show();
    RegisterPrintContext context;
    const std::unique_ptr<TFormTisk> window = CreatePrintWindow(TestMode, &owner, &context);
    window->show();
    EXPECT_FALSE(owner.isVisible());
    // Leaving has to do three things: hide the window, set the result to cancel and show the owner
    // again. Without the last one the user would be left with no window.
    window->nxbZpet->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), mrCancel);
    EXPECT_TRUE(owner.isVisible());
}

TEST_F(FormTiskTest, FocusStaysOnTheParkingEditTheComboOrTheCheckBox)
{
    open(3);
    // In the test mode the list is disabled and could not take the focus at all.
    form().nxbRezim->setEnabled(true); // as in the inspection report
    form().setWindowState(Qt::WindowNoState);
    form().show();
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().eFocus->hasFocus(); }, 1000));
    struct Step
    {
        QWidget *target;
        // The widget expected to have the focus in the end. Only the list and the check box may
        // keep it; the others pass it on to the parking edit, where the page and zoom keys work.
        QWidget *holder;
    };
    const std::vector<Step> steps = {
        { form().nxbRezim, form().nxbRezim },
        { form().cbJednuStranu, form().cbJednuStranu },
        { form().nxbRezim, form().nxbRezim },
        { form().nxseKopii, form().eFocus },
        { form().nxbTisk, form().eFocus },
        { form().cbJednuStranu, form().cbJednuStranu },
        { form().sbTmav, form().eFocus },
    };
    for (const Step &step : steps) {
        step.target->setFocus();
        // The focus may be handed on a little after it was set, so the check waits up to half a
        // second instead of looking at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == step.holder; }, 500))
            << step.target->objectName().toStdString() << " gave the focus to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(FormTiskTest, PrinterSetupChoosesAmongTheSystemPrintersAndPdf)
{
    open(1);
    form().SetPrinterName(u"HP LaserJet"_s);
    dialogs().expectModal(u"PrinterSetupDialog"_s, [](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>(u"cbPrinter"_s);
        // PDF comes last, after whatever printers the system has, so it can be chosen even on a
        // machine without any.
        EXPECT_EQ(printers->itemText(printers->count() - 1), PdfPrinterName);
        printers->setCurrentIndex(printers->count() - 1);
        return int(QDialog::Accepted);
    });
    form().nxbPrnSetup->click();
    EXPECT_EQ(form().PrinterName(), PdfPrinterName);

    // A cancelled setup keeps the printer chosen before.
    dialogs().expectModal(u"PrinterSetupDialog"_s, [](QDialog &) { return int(QDialog::Rejected); });
    form().nxbPrnSetup->click();
    EXPECT_EQ(form().PrinterName(), PdfPrinterName);
}

// The report is built from the job's files; one that exists but cannot be read leaves its part out,
// and the technician is told which, once per build, before looking at an incomplete report.
class FormTiskStreamErrorTest : public FormTiskTest
{
protected:
    void SetUp() override
    {
        FormTiskTest::SetUp();
        // Painters that draw nothing are enough, because these tests look at the stream and the
        // warnings and not at the pages.
        RegisterPrintPainter(1, [](TFormTisk &, int, bool) {});
        RegisterPrintPainter(17, [](TFormTisk &, int, bool) {});
        ASSERT_TRUE(SetJobContext(1, 3, u"Rozvodna"_s));
        // Page text 2 is the readable one. Its words must turn up in the report, and its name must
        // stay out of each warning.
        ASSERT_TRUE(WritePageText(PageTextFile(2), PageText::fromLines({ u"čitelný text"_s })));
        // Folders where the page texts 1 and 7 should be: they exist, but nothing can be read.
        ASSERT_TRUE(QDir().mkpath(PageTextFile(1)));
        ASSERT_TRUE(QDir().mkpath(PageTextFile(7)));
    }

    void TearDown() override
    {
        // This window belongs to the derived fixture, so it is freed here, before the base class
        // takes away the painters and the data directory.
        m_window.reset();
        FormTiskTest::TearDown();
    }

    static QString name(int page) { return QFileInfo(PageTextFile(page)).fileName(); }

    // The warnings shown since `from`, checked to name exactly the unreadable pages given.
    void expectWarningNaming(qsizetype from, const std::vector<int> &pages, const std::string &what)
    {
        // The number of boxes shown before the action is passed in, so only what the action itself
        // caused is judged.
        const QList<MessageBoxRequest> &shown = dialogs().shownMessages();
        if (pages.empty()) {
            EXPECT_EQ(shown.size(), from) << what << ": no warning when every file read";
            return;
        }
        ASSERT_EQ(shown.size(), from + 1) << what << ": one box for all the files";
        const MessageBoxRequest &box = shown.back();
        EXPECT_EQ(box.kind, int(mkWarning)) << what;
        // The readable page 2 is checked along with the others: it must not be named, just as an
        // unreadable page must be.
        for (const int page : { 1, 2, 7 }) {
            const bool named = std::find(pages.begin(), pages.end(), page) != pages.end();
            EXPECT_EQ(box.text.contains(name(page)), named) << what << ", page " << page << ": "
                                                            << box.text.toStdString();
        }
    }

    // Searches the rows of the built stream, so it needs a window in a mode that has one.
    bool streamHolds(const QString &text) const
    {
        const PrintStreamRows &rows = m_window->FormTiskD->Rows();
        return std::any_of(rows.begin(), rows.end(), [&](const StreamRow &row) { return row.text.contains(text); });
    }

    std::unique_ptr<TFormTisk> m_window;
};

TEST_F(FormTiskStreamErrorTest, OpeningTheReportWarnsOnceAndShowsWhatCouldBeRead)
{
    RegisterPrintContext context;
    for (const int mode : { 1, 17 }) {
        const qsizetype before = dialogs().shownMessages().size();
        // Queued before the window is made, because the stream is built and the warning shown
        // during construction. It asks for one name only; the full set is checked afterwards.
        dialogs().expectMessage(name(1), mrOk);
        m_window = CreatePrintWindow(mode, nullptr, &context);
        expectWarningNaming(before, { 1, 7 }, "mode " + std::to_string(mode));
        ASSERT_NE(m_window->FormTiskD, nullptr);
        EXPECT_TRUE(streamHolds(u"čitelný text"_s)) << "mode " << mode << ": the readable page is printed";
        EXPECT_GE(m_window->PageCount, 1);
    }
}

TEST_F(FormTiskStreamErrorTest, EachDocumentWarnsAboutTheFilesItReads)
{
    struct Case
    {
        int subMode;
        std::vector<int> unreadable;
    };
    // The cases run on one window and in this order. The defects must stay silent, the simple
    // report names only page 7 because it does not read page 1, and the return to the whole report
    // must warn again, as each switch builds the stream anew.
    const std::vector<Case> cases = {
        { ReportSubMode::DefectsE, {} }, // the defects read no page texts
        { ReportSubMode::Simple, { 7 } }, // pages 2 and 7
        { ReportSubMode::Report, { 1, 7 } }, // back to the whole report: warned again
    };
    dialogs().expectMessage(name(1), mrOk);
    m_window = CreatePrintWindow(1, nullptr, nullptr);
    for (const Case &c : cases) {
        const qsizetype before = dialogs().shownMessages().size();
        // An answer is queued only where a box is due, so none is left over for the next case.
        if (!c.unreadable.empty())
            dialogs().expectMessage(name(c.unreadable.front()), mrOk);
        m_window->nxbRezim->setCurrentIndex(c.subMode);
        expectWarningNaming(before, c.unreadable, "sub-mode " + std::to_string(c.subMode));
    }
    EXPECT_TRUE(streamHolds(u"čitelný text"_s));
}

// The inspection report as page 104 of an open job.
class FormTiskPageTest : public FormTiskTest
{
protected:
    void SetUp() override
    {
        FormTiskTest::SetUp();
        // The start of the main window would otherwise be held up by the introduction.
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
        RegisterPrintWindow();
        InstallPageNavigation();
        // Replaces the painter of the report itself with a short one; the tests here need only a
        // title and a text to find in the PDF.
        RegisterPrintPainter(1, [](TFormTisk &window, int page, bool) {
            window.SetJobTitle(u"xw Tessora - Revizní zpráva"_s);
            window.canvas().DrawTextAt(u"Strana %1"_s.arg(page), 20, 20);
        });
        WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"Rozvodna"_s, 1 } });
        // The main window comes last, when page windows, navigation, painter and job tables are
        // all in place for it.
        m_main = std::make_unique<TFormMain>();
        m_main->show();
    }

    void TearDown() override
    {
        m_main.reset();
        // Windows released with a deferred delete are freed only by an event loop, and none runs
        // here. The events are sent by hand so that those windows go before the registrations they
        // rely on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        MainWindowServices::openJob = nullptr;
        FormTiskTest::TearDown();
    }

    PageNavigator &navigator() { return PageNavigator::of(*m_main); }

    void waitForPage(int code)
    {
        // The page number alone is not enough: the start timer must have run out too, or the next
        // request would fall into a page change still under way.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return navigator().CurrentPage == code && !navigator().TimerAkceStart->isActive(); }, 2000))
            << "waiting for page " << code;
    }

    // Null when the current page is some other window, which the caller has to check.
    TFormTisk *printWindow() { return qobject_cast<TFormTisk *>(navigator().PageForm()); }

private:
    std::unique_ptr<TFormMain> m_main;
};

TEST_F(FormTiskPageTest, LeavingThePreviewGoesBackToTheReportPage)
{
    struct Case
    {
        QString description;
        std::function<void(TFormTisk &)> leave;
    };
    // Three ways out that must end alike. Printing is one of them because the window closes by
    // itself after a successful job.
    const std::vector<Case> cases = {
        { u"close box"_s, [](TFormTisk &window) { window.close(); } },
        { u"Zpět"_s, [](TFormTisk &window) { window.nxbZpet->click(); } },
        { u"printing"_s,
            [this](TFormTisk &window) {
                window.SetPrinterName(PdfPrinterName);
                dialogs().expectFile(pdfPath());
                window.nxbTisk->click();
            } },
    };
    navigator().OpenJob();
    waitForPage(0);
    for (const Case &c : cases) {
        // Page 3 is opened first in each round, since it is the page the preview has to return to.
        RequestPage(3);
        waitForPage(3);
        RequestPage(PageCodes::PrintPreview);
        waitForPage(PageCodes::PrintPreview);
        // A guarded pointer turns null when the window is deleted, which the last check of the
        // round waits for; a plain pointer could not show that.
        QPointer<TFormTisk> window = printWindow();
        ASSERT_NE(window, nullptr) << c.description.toStdString();
        EXPECT_EQ(window->PrintMode, 1);
        EXPECT_TRUE(window->nxbRezim->isEnabled());
        EXPECT_EQ(window->windowTitle(), u"xw Tessora - Tisk - Elektrická instalace: Rozvodna [000001]"_s);

        c.leave(*window);
        waitForPage(3);
        auto *page = qobject_cast<TFormPlaceholderPage *>(navigator().PageForm());
        ASSERT_NE(page, nullptr) << c.description.toStdString();
        // Only the print window was registered as a page window, so page 3 appears as a
        // placeholder that carries the class name of the page it stands for.
        EXPECT_EQ(page->windowClass(), u"TForm3rozv"_s) << c.description.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000)) << "the print window is freed";
    }
    // The third round printed for real, so its file must hold the painter's text.
    EXPECT_TRUE(run(u"pdftotext"_s, { pdfPath(), u"-"_s }).contains(u"Strana"_s));
}

} // namespace
