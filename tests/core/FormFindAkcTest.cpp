/*
 * Drives the job search through the main window and checks what it finds, selects and leaves
 * untouched. A window test builds the main window over tables and report-number files the fixture
 * has just written, then clicks the magnifier. A callback registered beforehand works the modal
 * dialog and closes it, after which the test reads the main window and the global job context.
 * Both windows share one job dataset, so its visible rows show the effect of typed text.
 */
#include "core/FormFindAkc.h"
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FormFindAkcTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        // Tables must be on disk before a test constructs TFormMain. Jobs are later addressed by
        // their place in this list, so the second and third get the report numbers below. The
        // third, marked N, is the archived one.
        WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s },
            {
                { 1, u"Škola 0123 E"_s, 1 },
                { 2, u"Dílna rozvodna"_s, 1 },
                { 2, u"Sklad ab"_s, 1, 2024, u"N"_s },
                { 1, u"Hala 12"_s, 1 },
                { 1, u"Tabule"_s, 1 },
                { 1, u"100% kontrola"_s, 1 },
            });
        writeReportNumber(2, u"R-0123-X"_s);
        writeReportNumber(3, u"ZPR-0012"_s);
    }

    // Job 2 is padded to six digits, giving 0-000002.xwi. ASSERT_TRUE returns from this helper
    // alone, so SetUp continues after a failed write.
    void writeReportNumber(int job, const QString &number)
    {
        IniFile settings(dataPath(u"Elektro/0-Titul/0-%1.xwi"_s.arg(job, 6, 10, QChar(u'0'))));
        ASSERT_TRUE(settings.WriteString(u"Zprava"_s, u"Cislo"_s, number));
    }

    // Reads the dataset, not a widget, so it also works inside the search callback while the main
    // window is hidden.
    static QStringList shownJobs(const TFormMain &window)
    {
        QStringList names;
        for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
            names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
        return names;
    }

    // Opens the search from the main window's magnifier and lets `action` drive it.
    void search(TFormMain &window, std::function<int(TFormFindAkc &)> action)
    {
        // The expectation must be registered before the click, because the click opens a modal
        // dialog and returns after it has closed.
        dialogs().expectModal(
            u"FormFindAkc"_s, [action](QDialog &dialog) { return action(static_cast<TFormFindAkc &>(dialog)); });
        QTest::mouseClick(window.iLupaAkce, Qt::LeftButton);
        dialogs().verifyAllConsumed();
    }
};

} // namespace

TEST_F(FormFindAkcTest, TitlesOfAllCustomersAndOneJobByItsReportNumberAreFound)
{
    TFormMain window;
    window.show();
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    struct Case
    {
        QString typed;
        QStringList expected;
    };
    // Titles match by substring across both customers, while a report number adds one job. 0123 is
    // in one title and in R-0123-X, so job 2 joins. 12 matches two titles and adds ZPR-0012, but
    // not R-0123-X, although that contains 12 too. ab finds Tabule and skips the archived Sklad
    // ab, which its report number does reach. The percent sign is no wildcard, and empty text
    // lists the five active jobs.
    const std::vector<Case> cases = {
        { u"0123"_s, { u"Škola 0123 E"_s, u"Dílna rozvodna"_s } },
        { u"12"_s, { u"Škola 0123 E"_s, u"Sklad ab"_s, u"Hala 12"_s } },
        { u"ab"_s, { u"Tabule"_s } },
        { u"ZPR-0012"_s, { u"Sklad ab"_s } },
        { u"%"_s, { u"100% kontrola"_s } },
        { u"rozvod"_s, { u"Dílna rozvodna"_s } },
        { QString(), { u"Škola 0123 E"_s, u"Dílna rozvodna"_s, u"Hala 12"_s, u"Tabule"_s, u"100% kontrola"_s } },
    };
    search(window, [&](TFormFindAkc &form) {
        EXPECT_FALSE(window.isVisible()) << "the main window hides while the search is open";
        EXPECT_EQ(form.windowTitle(), u"Hledání akce"_s);
        EXPECT_EQ(form.reportNumbers().at(2), u"R-0123-X"_s);
        for (const Case &c : cases) {
            form.nxeText->setText(c.typed);
            EXPECT_EQ(shownJobs(window), c.expected) << c.typed.toStdString();
        }
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FormFindAkcTest, NoMatchKeepsTheWindowOpenAndBackLeavesTheMainWindowAsItWas)
{
    TFormMain window;
    window.show();
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    ASSERT_TRUE(window.cdsAkce->Locate(u"CisloAkce"_s, 4));
    const QStringList before = shownJobs(window);
    const JobContext context = Globals.Job;
    search(window, [&](TFormFindAkc &form) {
        QTest::keyClicks(form.nxeText, u"xyz"_s);
        EXPECT_EQ(form.nxeText->palette().color(QPalette::Base), QColor(255, 240, 240));
        EXPECT_FALSE(form.nxbSet->isEnabled());
        QTest::keyClick(form.nxeText, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter with no match keeps the window open";
        form.nxeText->setText(u"Hala"_s);
        EXPECT_EQ(form.nxeText->palette().color(QPalette::Base), QColor(240, 255, 240));
        EXPECT_TRUE(form.nxbSet->isEnabled());
        EXPECT_EQ(form.nxlAkce->text(), u"1/1"_s);
        form.nxeText->setText(QString());
        // Arrows in the edit move through the list; the context stays the job selected before.
        QTest::keyClick(form.nxeText, Qt::Key_Down);
        EXPECT_EQ(Globals.Job, context);
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    // The search worked on the main window's own dataset, so Back has to restore the rows and the
    // current job and leave the update lock released.
    EXPECT_EQ(shownJobs(window), before);
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 4);
    EXPECT_EQ(Globals.Job, context);
    EXPECT_FALSE(window.JobListUpdateLocked);
}

TEST_F(FormFindAkcTest, AnArchivedJobTakenByItsReportNumberIsSelectedWithItsCustomer)
{
    TFormMain window;
    window.show();
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    ASSERT_EQ(window.nxcbStav->currentIndex(), 1) << "the list shows active jobs";
    search(window, [&](TFormFindAkc &form) {
        QTest::keyClicks(form.nxeText, u"ZPR-0012"_s);
        QTest::keyClick(form.nxeText, Qt::Key_Return);
        return DialogScript::UseDialogResult;
    });
    // The test starts at customer 1 with active jobs listed, so taking job 3 must switch the
    // customer and let the list show an archived job.
    EXPECT_EQ(window.cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 3);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000003"_s);
    EXPECT_TRUE(shownJobs(window).contains(u"Sklad ab"_s));
}

TEST_F(FormFindAkcTest, TheDefaultReportNumberTakesTheCreationYear)
{
    // The creation date is a count of days from 30 December 1899, here 45356. The number of the
    // job is cut or padded to four digits: 12 gives 0012 and 123456 gives 3456.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5));
    EXPECT_EQ(DefaultSearchReportNumber(u"E"_s, day, 12), u"RE-24-0012"_s);
    EXPECT_EQ(DefaultSearchReportNumber(u"H"_s, day, 123456), u"RH-24-3456"_s);
    // Two numbers end in 0012, and 12 resolves to job 7, not 9. Case is ignored, as re-24 shows,
    // but a lone 0 gives no job although each number here contains one.
    const ReportNumbers numbers = { { 1, u"RE-24-0001"_s }, { 7, u"X-0012"_s }, { 9, u"Y-0012"_s } };
    EXPECT_EQ(JobByReportNumber(numbers, u"12"_s), 7);
    EXPECT_EQ(JobByReportNumber(numbers, u"re-24"_s), 1);
    EXPECT_EQ(JobByReportNumber(numbers, u"0"_s), std::nullopt);
    EXPECT_EQ(JobByReportNumber(numbers, u"ab"_s), std::nullopt);
}

// The darkest and the lightest pixel of a cell, as grey levels.
std::pair<int, int> greyRange(const QImage &image, const QRect &cell)
{
    // Starting from opposite ends lets the first pixel set both values. The loops include bottom
    // and right because QRect counts them as inside.
    int darkest = 255;
    int lightest = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    }
    return { darkest, lightest };
}

TEST_F(FormFindAkcTest, TheSelectedRowStaysReadableWithAndWithoutTheFocus)
{
    TFormMain window;
    window.show();
    search(window, [&](TFormFindAkc &form) {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.nxeText->setFocus();
        QTest::keyClicks(form.nxeText, u"Hala"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.nxeText->hasFocus(); }, 1000));
        DataGrid &grid = *form.nxdbgAkce;
        const int row = window.cdsAkce->currentPosition();
        EXPECT_GE(row, 0);
        // A cell the grid draws and one the window draws itself (the customer).
        for (const QString &column : { u"NazevAkce"_s, u"Firma"_s }) {
            SCOPED_TRACE(column.toStdString());
            const QRect cell = grid.visualRect(grid.model()->index(row, grid.columnIndex(column)));
            const QRect inner = cell.adjusted(1, 1, -1, -1);

            // Typing: beige, with dark text on it.
            QImage image = grid.viewport()->grab().toImage();
            EXPECT_EQ(image.pixelColor(inner.topLeft()), QColor(236, 233, 216));
            EXPECT_LT(greyRange(image, inner).first, 100);

            // In the grid: the selection colour, with text that stands out from it.
            grid.setFocus();
            EXPECT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, 1000));
            image = grid.viewport()->grab().toImage();
            // Taking the larger difference accepts light text on dark or the reverse: background
            // 60 with lightest 255 gives 195.
            const int background = qGray(image.pixel(inner.topLeft()));
            const auto [darkest, lightest] = greyRange(image, inner);
            EXPECT_GT(std::max(background - darkest, lightest - background), 120);
            // The next column's first check expects the beige look, so the grid must lose focus
            // before the loop repeats.
            form.nxeText->setFocus();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.hasFocus(); }, 1000));
        }
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
}
