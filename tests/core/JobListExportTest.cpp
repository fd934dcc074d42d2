/*
 * Runs the job-list export by triggering the main window's menu action with the dialog answers
 * queued beforehand, then opens the written workbook and checks it. The workbook is read in two
 * ways: through the application's spreadsheet reader for the text a user sees, and as raw XML from
 * the zip for how a cell is stored. Each test builds on the same four jobs written to the data
 * folder before the window is made. Beside the workbook, the tests compare the window's selection,
 * filter, order and update locks with their state before the export, as the export has to give
 * them back.
 */
#include "core/JobListExport.h"
#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/SpreadsheetReader.h"

#include "support/JobFixtures.h"
#include "support/OpenedUrls.h"
#include "support/TessoraTest.h"
#include "support/TestWebServer.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// The job list written to a workbook from the main window's job-transfer menu, read back from the
// workbook's zip parts.

namespace {

// Gives the bytes of the first entry with exactly this name, or an empty array if there is none.
// The XML loops below end on an empty array, so a missing part shows up as missing cells.
QByteArray part(const QString &workbook, const QString &name)
{
    for (const auto &[entry, bytes] : ReadZipEntries(workbook))
        if (entry == name)
            return bytes;
    return {};
}

// The cells of the first sheet by reference ("B2"); a cell holding a formula reads "=formula".
QMap<QString, QString> sheetCells(const QString &workbook)
{
    QStringList strings;
    QXmlStreamReader shared(part(workbook, u"xl/sharedStrings.xml"_s));
    while (!shared.atEnd()) {
        shared.readNext();
        // Each si element opens an entry, even one without text, because cells refer to entries by
        // position. The t runs inside it are joined, so a string split into formatted runs reads
        // as one.
        if (shared.isStartElement() && shared.name() == u"si"_s)
            strings << QString();
        else if (shared.isStartElement() && shared.name() == u"t"_s && !strings.isEmpty())
            strings.last() += shared.readElementText();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(part(workbook, u"xl/worksheets/sheet1.xml"_s));
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        // The reference and the type belong to the cell element, but its content comes in child
        // elements, so both are kept until the next cell starts.
        if (sheet.name() == u"c"_s) {
            ref = sheet.attributes().value(u"r"_s).toString();
            type = sheet.attributes().value(u"t"_s).toString();
        } else if (sheet.name() == u"f"_s) {
            cells[ref] = u'=' + sheet.readElementText();
        } else if (sheet.name() == u"v"_s && !cells.contains(ref)) {
            const QString value = sheet.readElementText();
            // With type "s" the value is an index: "3" means the fourth shared string. An index
            // outside the list gives an empty text.
            cells[ref] = type == u"s"_s ? strings.value(value.toInt()) : value;
        } else if (sheet.name() == u"t"_s) {
            // Text held in the cell itself arrives here, possibly in several runs, hence the
            // appending.
            cells[ref] += sheet.readElementText();
        }
    }
    return cells;
}

// The kind of each cell of the first sheet by reference: "s" a text, "" a number (or a date).
QMap<QString, QString> cellKinds(const QString &workbook)
{
    // A cell without a type attribute is stored as an empty text, and looking up a cell that does
    // not exist gives the same. An empty kind therefore proves a number only together with a check
    // of the cell's value.
    QMap<QString, QString> kinds;
    QXmlStreamReader sheet(part(workbook, u"xl/worksheets/sheet1.xml"_s));
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == u"c"_s)
            kinds[sheet.attributes().value(u"r"_s).toString()] = sheet.attributes().value(u"t"_s).toString();
    }
    return kinds;
}

// Row `row` as the spreadsheet shows it: dates as dd.mm.yyyy.
QStringList sheetRow(const QString &workbook, int row)
{
    SpreadsheetContent content;
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. After a
    // failed read the row is still built from whatever the content holds.
    EXPECT_TRUE(ReadSpreadsheetFile(workbook, &content));
    QStringList texts;
    for (int column = 1; column <= 8; ++column)
        texts << content.cell(row, column);
    return texts;
}

class JobListExportTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        // The jobs get the numbers 1 to 4 in this order, and customers count from 1. Job 3 belongs
        // to customer 9, who is not in the list, and has the state X, which is exported as it
        // stands; job 4 has kind 0, which is exported as an empty cell.
        WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s },
            {
                { .customer = 1, .name = u"=SUM(A1:A9)"_s, .type = 1, .state = u"A"_s, .kind = 1 },
                { .customer = 2, .name = u"hala"_s, .type = 12, .state = u"N"_s, .kind = 2 },
                { .customer = 9, .name = u"cizí"_s, .type = 13, .state = u"X"_s, .kind = 3 },
                { .customer = 2, .name = u"dílna"_s, .type = 3, .state = u"A"_s, .kind = 0 },
            });
    }

    // Changes one job without disturbing what the test has set up in the window. The filter is
    // lifted first because the job may be hidden by it, and the selection is restored last, once
    // the filter is back as it was.
    static void setJobValues(TFormMain &window, qint64 number, double done, const QString &month, const QString &year)
    {
        ClientDataSet &jobs = *window.cdsAkce;
        const bool filtered = jobs.filtered();
        const ClientDataSet::Bookmark selected = jobs.GetBookmark();
        jobs.setFiltered(false);
        ASSERT_TRUE(jobs.Locate(u"CisloAkce"_s, number));
        jobs.Edit();
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(done);
        jobs.FieldByName(u"DatPristiMesic"_s).setAsString(month);
        jobs.FieldByName(u"DatPristiRok"_s).setAsString(year);
        jobs.Post();
        jobs.setFiltered(filtered);
        jobs.GotoBookmark(selected);
    }

    // The names under the filter and order now in force, so two calls compare both which jobs are
    // shown and their sequence.
    static QStringList shownJobs(TFormMain &window)
    {
        QStringList names;
        for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
            names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
        return names;
    }

    // The path the chooser is expected to propose. Its folder has to exist by the time the chooser
    // opens, even if the user then cancels.
    QString defaultFile() const { return programDir() + u"/Export/seznam-akci.xlsx"_s; }
};

} // namespace

TEST_F(JobListExportTest, TheMenuWritesEveryJobInTheListsOrderAndLeavesTheListAsItWas)
{
    TFormMain window;
    setJobValues(window, 1, DayNumber(QDate(2024, 1, 15)), QString(), QString());
    setJobValues(window, 2, DayNumber(QDate(2023, 3, 7)), u"03"_s, u"2026"_s);
    setJobValues(window, 3, DayNumber(QDate(2022, 12, 31)), u"12"_s, u"2025"_s);
    setJobValues(window, 4, DayNumber(QDate(2024, 11, 20)), QString(), QString());
    // The list sorted by name, the customer Dílna with its archived jobs shown, "hala" selected.
    window.cdsAkce->setIndexFieldNames(u"NazevAkce"_s);
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 2));
    window.nxcbStav->setCurrentIndex(0);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"hala"_s));
    // Taken after the sorting, the customer, the state and the selection are set, so it is the
    // state the export must return to.
    const QStringList shownBefore = shownJobs(window);

    OpenedUrls opened;
    const QString file = programDir() + u"/vlastní/akce.xlsx"_s;
    // Both answers are queued before the trigger, because the whole export, dialogs included, runs
    // inside it.
    dialogs().expectFile(file);
    dialogs().expectMessage(u"Export byl dokončen."_s, mrOk);
    window.miExpSeznam->trigger();

    ASSERT_EQ(dialogs().shownFileRequests().size(), 1);
    EXPECT_EQ(dialogs().shownFileRequests().first().mode, FileDialogRequest::Save);
    EXPECT_EQ(dialogs().shownFileRequests().first().directory, defaultFile());
    EXPECT_EQ(opened.urls, QList<QUrl> { QUrl::fromLocalFile(file) });

    EXPECT_EQ(sheetRow(file, 1),
        (QStringList { u"ODBĚRATEL"_s, u"TYP AKCE"_s, u"PŘEDMĚT TESSORA"_s, u"TYP TESSORA"_s, u"DATUM"_s, u"STAV"_s,
            u"PŘÍŠTÍ MĚSÍC"_s, u"PŘÍŠTÍ ROK"_s }));
    // Rows follow the name order across all customers, not the job numbers: =SUM(A1:A9), cizí,
    // dílna, hala are jobs 1, 3, 4 and 2.
    EXPECT_EQ(sheetRow(file, 2),
        (QStringList { u"Škola"_s, u"elektro"_s, u"=SUM(A1:A9)"_s, u"pravidelná"_s, u"15.01.2024"_s, u"aktivní"_s,
            QString(), QString() }));
    EXPECT_EQ(sheetRow(file, 3),
        (QStringList { u"(odběratel nenalezen)"_s, u"univerzální"_s, u"cizí"_s, u"mimořádná"_s, u"31.12.2022"_s, u"X"_s,
            u"12"_s, u"2025"_s }));
    EXPECT_EQ(sheetRow(file, 4),
        (QStringList {
            u"Dílna"_s, u"stroj"_s, u"dílna"_s, QString(), u"20.11.2024"_s, u"aktivní"_s, QString(), QString() }));
    EXPECT_EQ(sheetRow(file, 5),
        (QStringList { u"Dílna"_s, u"nouzové osvětlení"_s, u"hala"_s, u"výchozí"_s, u"07.03.2023"_s, u"archiv"_s,
            u"03"_s, u"2026"_s }));
    // Four jobs under the heading end at row 5.
    EXPECT_TRUE(sheetRow(file, 6).join(QString()).isEmpty());
    // The name that looks like a formula is a text cell.
    EXPECT_EQ(sheetCells(file).value(u"C2"_s), u"=SUM(A1:A9)"_s);
    EXPECT_FALSE(QString::fromUtf8(part(file, u"xl/worksheets/sheet1.xml"_s)).contains(u"<f>"_s));
    // The date is a date cell and the year a number, for sorting and filtering in the spreadsheet;
    // the month stays its two-digit text.
    const QMap<QString, QString> kinds = cellKinds(file);
    EXPECT_EQ(kinds.value(u"A2"_s), u"s"_s);
    EXPECT_EQ(kinds.value(u"E2"_s), QString());
    // 45306 is the spreadsheet day number of 15 January 2024, the date given to job 1, without a
    // time of day.
    EXPECT_EQ(sheetCells(file).value(u"E2"_s), u"45306"_s);
    EXPECT_EQ(kinds.value(u"G5"_s), u"s"_s);
    EXPECT_EQ(kinds.value(u"H5"_s), QString());

    EXPECT_EQ(window.cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
    EXPECT_EQ(window.cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"hala"_s);
    EXPECT_EQ(shownJobs(window), shownBefore);
    EXPECT_TRUE(window.cdsAkce->filtered());
    EXPECT_EQ(window.cdsAkce->indexFieldNames(), u"NazevAkce"_s);
    EXPECT_FALSE(window.JobListUpdateLocked);
    EXPECT_FALSE(window.CustomerListUpdateLocked);
    EXPECT_FALSE(window.cdsAkce->ControlsDisabled());
    EXPECT_FALSE(window.cdsOdber->ControlsDisabled());
}

TEST_F(JobListExportTest, DatesReadDayMonthYearInFullAndAChosenNameGetsTheExtension)
{
    TFormMain window;
    // The second of January tells day and month apart: swapped, it would read 01.02.2025. The
    // month "1" must come out unpadded.
    setJobValues(window, 1, DayNumber(QDate(2025, 1, 2)), u"1"_s, u"2027"_s);
    OpenedUrls opened;
    dialogs().expectFile(programDir() + u"/seznam"_s);
    dialogs().expectMessage(u"Export byl dokončen."_s, mrOk);
    window.miExpSeznam->trigger();
    const QStringList row = sheetRow(programDir() + u"/seznam.xlsx"_s, 2);
    // The list counts from 0 and the sheet from A, so 4 is column E and 6 is column G.
    EXPECT_EQ(row.value(4), u"02.01.2025"_s);
    EXPECT_EQ(row.value(6), u"1"_s);
}

// A desktop with no program for workbooks (here the offscreen platform, which opens nothing):
// the user learns where the workbook was written before the export is reported done.
TEST_F(JobListExportTest, AWorkbookTheDesktopCannotOpenIsShownWhereItWasWritten)
{
    TFormMain window;
    const QString file = programDir() + u"/seznam.xlsx"_s;
    dialogs().expectFile(file);
    // The expected text is a fragment of the message, here the path; the wording around it is
    // checked below.
    dialogs().expectMessage(QDir::toNativeSeparators(file), mrOk);
    dialogs().expectMessage(u"Export byl dokončen."_s, mrOk);
    window.miExpSeznam->trigger();
    dialogs().verifyAllConsumed();
    ASSERT_EQ(dialogs().shownMessages().size(), 2);
    EXPECT_EQ(dialogs().shownMessages().first().kind, mkInformation);
    EXPECT_TRUE(dialogs().shownMessages().first().text.contains(u"nepodařilo otevřít"_s));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(JobListExportTest, CancellingTheChooserWritesNothing)
{
    TFormMain window;
    OpenedUrls opened;
    // An empty file name stands for a cancelled chooser.
    dialogs().expectFile(QString());
    window.miExpSeznam->trigger();
    EXPECT_FALSE(QFile::exists(defaultFile()));
    // The chooser opened in the export folder, not somewhere else for want of it.
    EXPECT_TRUE(QFileInfo(defaultFile()).dir().exists());
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());
}

TEST_F(JobListExportTest, AFailedSaveIsReportedAfterTheListIsPutBack)
{
    TFormMain window;
    ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
    const QStringList shownBefore = shownJobs(window);
    // A plain file takes the name the target folder would need, so the workbook cannot be created
    // below it.
    writeFile(programDir() + u"/soubor"_s, "a file where a folder would have to be");

    OpenedUrls opened;
    dialogs().expectFile(programDir() + u"/soubor/akce.xlsx"_s);
    dialogs().expectMessage(u"soubor"_s, mrOk);
    window.miExpSeznam->trigger();

    // One message in all means that the error was not followed by the report that the export is
    // done.
    ASSERT_EQ(dialogs().shownMessages().size(), 1);
    EXPECT_EQ(dialogs().shownMessages().first().kind, mkError);
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(shownJobs(window), shownBefore);
    EXPECT_TRUE(window.cdsAkce->filtered());
    EXPECT_FALSE(window.JobListUpdateLocked);
    EXPECT_FALSE(window.CustomerListUpdateLocked);
    EXPECT_FALSE(window.cdsAkce->ControlsDisabled());
}
