/*
 * Drives the work statement window, its invoice, price settings and print window through real
 * widgets, then checks grid cells, files on disk and painted or PDF text. One fixture opens the
 * statement as a page of the main window for an electrical job; the other sets a job context
 * directly and opens it from a register or constructs it bare. Both share global state (the fixed
 * clock, FormDB, the page factory, the print painters), which has to be reset between tests. Modal
 * windows block the click that opens them, so their scripts are queued before that click and
 * report back through captured locals.
 */
#include "documents/FormVykaz.h"

#include "app/ProgramWindows.h"
#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/TextHelpers.h"
#include "documents/FormFa.h"
#include "documents/FormVykazN.h"
#include "documents/TextGrid.h"
#include "editor/EditorPages.h"
#include "editor/Form0titul.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/PropertyList.h"
#include "platform/SafeFile.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/RecordingCanvas.h"
#include "register/Form9SpNar.h"

#include "support/JobFixtures.h"
#include "support/PdfTools.h"
#include "support/TessoraTest.h"
#include "support/WriteFaultCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An empty result stands for failure: the program did not start, ran longer than 60 seconds or
// ended with a nonzero exit code. Callers that look for expected text then fail by themselves, but
// a check that some text is absent would pass on it.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool havePoppler()
{
    // Both tools are looked up on the PATH, because the PDF tests read the text with one and the
    // title and page count with the other.
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
        && !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty();
}

// The row of the statement with the item code; -1 when none.
int rowOfCode(const TFormVykaz &w, const QString &code)
{
    // The first match wins. The result is a row of the window as it is now; a code that belongs to
    // another type of job gives -1, which tests also use to prove that a row was left out.
    for (int row = 0; row < w.RowCount(); ++row) {
        if (w.Cell(w.nxcKod, row) == code)
            return row;
    }
    return -1;
}

// Finds rows by the code that says where the quantity comes from. The summary rows have an empty
// item code, so X001 and its like can be found only this way.
int rowOfQuantityCode(const TFormVykaz &w, const QString &code)
{
    for (int row = 0; row < w.RowCount(); ++row) {
        if (w.Cell(w.nxcKodMn, row) == code)
            return row;
    }
    return -1;
}

// Types a whole cell in the grid as the user does: the cell is made current, a key opens the
// editor, Enter commits.
void typeIntoCell(QTableView &grid, int row, int column, const QString &text)
{
    // Key events reach the grid only as the focused widget of an active window, so the window must
    // already be shown.
    grid.window()->activateWindow();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row, column));
    // Only the first character is sent as a key, which is enough to open the editor; setText below
    // then replaces the whole content. For "25" the key is "2" and the editor ends up with "25".
    QTest::keyClicks(&grid, text.left(1));
    auto *edit = grid.viewport()->findChild<QLineEdit *>(u"GridEditor"_s);
    // A cell that is not editable opens no editor and stops here. The assertion leaves only this
    // helper, so the calling test runs on and fails at its next check.
    ASSERT_TRUE(edit) << "no editor opened";
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The grid commits the edit from a queued call.
    QCoreApplication::processEvents();
    // Editors are disposed of by deferred deletion, which processEvents does not carry out at this
    // loop level. Flushing it here keeps a finished editor from being found by name at the next
    // cell.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A main window with electrical job 1 ("Škola", done on 5.3.2024) of a customer and a technician,
// and the real title page and statement registered with the page factory.
class WorkStatementTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // The invoice takes its issue date from this clock: 20.06.2024 here, with the due date 14
        // days later on 04.07.2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
        RegisterEditorPages();
        RegisterDocumentPages();
        InstallPageNavigation();
    }

    void TearDown() override
    {
        // The window goes first, and the plain global pointer that aliased it is cleared straight
        // after. Deferred deletions are then flushed while the page factory still has its entries.
        m_main.reset();
        FormMain = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        // Print painters are registered globally by mode. Empty ones replace them so that the next
        // test starts without painters from this one.
        for (const int mode : { 4, 5, 6 })
            RegisterPrintPainter(mode, {});
        MainWindowServices::openJob = nullptr;
        TessoraTest::TearDown();
    }

    void openMainWindow(int typAkce = 1)
    {
        // The tables must be on disk before the main window is constructed, as it is the window
        // that reads them.
        WriteJobTables(dataDir(), { u"Základní škola"_s }, { { 1, u"Škola"_s, typAkce, 2024 } });
        m_main = std::make_unique<TFormMain>();
        FormMain = m_main.get();
        ClientDataSet &t = *m_main->cdsTechnici;
        t.First();
        t.Edit();
        t.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
        t.FieldByName(u"Banka"_s).setAsString(u"Fio banka"_s);
        t.FieldByName(u"Ucet"_s).setAsString(u"2900/2010"_s);
        t.Post();
        // The job refers to its technician by number, so the number is read from the record just
        // posted instead of being assumed. The technician's bank details later turn up on the
        // invoice.
        const qint64 technician = t.FieldByName(u"CisloTechnika"_s).asInteger();
        ClientDataSet &jobs = *m_main->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(technician);
        // The year of this date becomes the middle part of the report and invoice number: 5.3.2024
        // gives RE-24-0001 for job 1.
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 3, 5)));
        jobs.Post();
        m_main->show();
    }

    // The three accessors ask the navigator anew at each call, because page windows are replaced
    // during a test. The two casts give null when another kind of page is current.
    PageNavigator &navigator() { return PageNavigator::of(*m_main); }
    TForm0titul *titlePage() { return qobject_cast<TForm0titul *>(navigator().PageForm()); }
    TFormVykaz *statement() { return qobject_cast<TFormVykaz *>(navigator().PageForm()); }

    void waitForPage(int code)
    {
        // Pages change through timers, so a matching page code alone is too early. The page must
        // also be visible and both navigation timers idle, otherwise the next click could land in
        // the middle of a switch. The wait gives up after 3 seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code && navigator().PageForm()->isVisible()
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            3000))
            << "waiting for page " << code;
        // Destroys the page windows that were left, so that a test sees the state after they are
        // really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void openJob()
    {
        // The open button acts on the current record, so the job has to be located first. Opening
        // it also creates FormDB, which addBoards needs.
        ASSERT_TRUE(m_main->cdsAkce->Locate(u"CisloAkce"_s, 1));
        m_main->nxbAkceOpen->click();
        waitForPage(0);
        ASSERT_NE(titlePage(), nullptr);
    }

    // The title page's "Výkaz" button: page 105.
    TFormVykaz &openStatement()
    {
        // The statement counts the job's records while it opens, so boards and circuits must be
        // added before this click. The returned reference is good only until the statement is
        // left.
        titlePage()->nxbVykaz->click();
        waitForPage(PageCodes::WorkStatement);
        EXPECT_NE(statement(), nullptr);
        return *statement();
    }

    void backToTitlePage(TFormVykaz &w)
    {
        // The window behind w is closed and its deletion flushed by the wait, so w must not be
        // used after this call. Read row numbers and values from it beforehand.
        w.nxbZpet->click();
        waitForPage(0);
        ASSERT_NE(titlePage(), nullptr);
    }

    // Needs an open job. The new circuits go to one board only, and those with an insulation value
    // come first: addBoards(2, 2, 1) makes boards R1 and R2 and gives R2 three circuits, two of
    // them with a value.
    void addBoards(int boards, int circuitsWithValue, int circuitsWithout)
    {
        ClientDataSet &rozv1 = *FormDB->cdsRozv1;
        for (int n = 0; n < boards; ++n) {
            rozv1.Append();
            rozv1.FieldByName(u"MistoMereni"_s).setAsString(u"R%1"_s.arg(n + 1));
            rozv1.Post();
        }
        ClientDataSet &rozv2 = *FormDB->cdsRozv2;
        // After the last Post the cursor stands on the board appended last, so its number ties the
        // circuits to that board.
        const qint64 board = rozv1.FieldByName(u"CisloMista"_s).asInteger();
        for (int n = 0; n < circuitsWithValue + circuitsWithout; ++n) {
            rozv2.Append();
            rozv2.FieldByName(u"CisloMista"_s).setAsInteger(board);
            rozv2.FieldByName(u"IzolacniOdpor"_s).setAsString(n < circuitsWithValue ? u">200"_s : QString());
            rozv2.Post();
        }
    }

    // The file name carries the job number padded to six digits, and the folder belongs to
    // electrical jobs; the register test finds its statement under another folder.
    QString statementFile() const { return dataPath(u"Elektro/V-VykazA/V-000001.xwi"_s); }

    // Owns the main window; the global FormMain only points at it.
    std::unique_ptr<TFormMain> m_main;
};

} // namespace

TEST_F(WorkStatementTest, TheTitlePagesButtonOpensTheStatementCountedFromTheJob)
{
    openMainWindow();
    openJob();
    ASSERT_NE(FormDB, nullptr);
    addBoards(2, 2, 1);

    TFormVykaz &w = openStatement();
    EXPECT_EQ(w.windowTitle(), u"xw Tessora - Výkaz - Elektrická instalace: Škola [000001]"_s);
    EXPECT_EQ(w.RegisterForm, nullptr);
    EXPECT_EQ(FormVykaz, &w);
    EXPECT_FALSE(m_main->isVisible());
    // The template is installed at the first statement.
    EXPECT_TRUE(QFile::exists(dataPath(u"x-Init/Vykazy/vykaz.xwi"_s)));

    // Boards, circuits and circuits with an insulation value, priced from the template.
    const int boards = rowOfCode(w, u"101"_s);
    // Two boards at the template's unit price of 400 make 800.
    ASSERT_GE(boards, 0);
    EXPECT_EQ(w.Cell(w.nxcMn, boards), u"2"_s);
    EXPECT_EQ(w.Cell(w.nxcKc1, boards), u"400"_s);
    EXPECT_EQ(w.Cell(w.nxcKc, boards), u"800"_s);
    EXPECT_EQ(w.Cell(w.nxcMn, rowOfCode(w, u"102"_s)), u"3"_s);
    EXPECT_EQ(w.Cell(w.nxcMn, rowOfCode(w, u"103"_s)), u"2"_s);
    // Row 201 belongs to another type of job, so an electrical statement must not contain it.
    EXPECT_EQ(rowOfCode(w, u"201"_s), -1);
    // The cursor waits in the first quantity the user may type.
    EXPECT_EQ(w.nxg->currentIndex().column(), w.nxcMn);
    EXPECT_TRUE(w.IsStatementCellEditable(w.nxcMn, w.nxg->currentIndex().row()));

    // Hours on the way, typed into the grid: everything below is computed at once.
    const int hours = rowOfCode(w, u"902"_s);
    // Two hours at 300 make 600. With the 800 for the boards that is 1400, and the other counted
    // rows add 240, which gives the sum of 1640 checked below.
    typeIntoCell(*w.nxg, hours, w.nxcMn, u"2"_s);
    EXPECT_EQ(w.Cell(w.nxcKc, hours), u"600"_s);
    const int sum = rowOfQuantityCode(w, u"X001"_s);
    EXPECT_EQ(w.Cell(w.nxcKc, sum), u"1640"_s);
    // The row after the sum is a percentage: its quantity column holds 25 and its amount is 25 %
    // of 1640, that is 410.
    EXPECT_EQ(w.Cell(w.nxcMn, sum + 1), u"25"_s);
    EXPECT_EQ(w.Cell(w.nxcKc, sum + 1), u"410"_s);
    // The last three rows are the net total, the tax and the gross total. 1640 + 410 = 2050 net,
    // 21 % of it is 430.5, and 2050 + 430 = 2480.
    const int last = w.RowCount() - 1;
    EXPECT_EQ(w.Cell(w.nxcKc, last - 2), u"2050"_s);
    EXPECT_EQ(w.Cell(w.nxcMn, last - 1), u"21"_s);
    EXPECT_EQ(w.Cell(w.nxcKc, last - 1), u"430"_s); // 430.5 goes to the even 430
    EXPECT_EQ(w.Cell(w.nxcKc, last), u"2480"_s);
    // What the grid shows: amounts with blanks between thousands, zeros and headings empty.
    const QAbstractItemModel &model = *w.nxg->model();
    // Cell() gives the bare number, while the model's display text adds the thousands blank and
    // the currency. The two are checked separately because only the bare form is stored in the
    // file.
    EXPECT_EQ(model.index(sum, w.nxcKc).data().toString(), u"1 640 Kč"_s);
    EXPECT_EQ(model.index(sum, w.nxcMn).data().toString(), QString());
    EXPECT_EQ(model.index(rowOfCode(w, u"104"_s), w.nxcKc).data().toString(), QString());
    EXPECT_EQ(model.index(last - 1, w.nxcMn).data().toString(), u"21"_s);
    EXPECT_EQ(model.index(sum, w.nxcKc).data(Qt::BackgroundRole).value<QColor>(), HeadingRowColor());
    EXPECT_EQ(model.index(hours, w.nxcMn).data(Qt::BackgroundRole).value<QColor>(), EditableCellColor());
    // Counted quantities and the amounts are not typed.
    EXPECT_FALSE(model.flags(model.index(boards, w.nxcMn)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(hours, w.nxcKc)) & Qt::ItemIsEditable);

    // Back to the title page: the statement is written.
    backToTitlePage(w);
    EXPECT_EQ(FormVykaz, nullptr);
    StatementFileLoad stored = LoadStatementFile(statementFile());
    ASSERT_EQ(stored.status, StatementFileLoad::Loaded);
    // The stored rows have the order of the grid and no heading line before them, so a grid row
    // number is also an index into the file. That is why hours and boards stay usable for the
    // reopened statement too.
    EXPECT_EQ(stored.rows[size_t(hours)][StatementColumn::Mn], u"2"_s);

    // Reopened it keeps what was typed and counts again what the job holds now.
    addBoards(1, 0, 0);
    TFormVykaz &again = openStatement();
    EXPECT_EQ(again.Cell(again.nxcMn, hours), u"2"_s);
    // Two boards before and one added since make 3: counted quantities are taken from the job
    // again, not from the stored file.
    EXPECT_EQ(again.Cell(again.nxcMn, boards), u"3"_s);
    // Its close box goes back too.
    again.close();
    waitForPage(0);
}

TEST_F(WorkStatementTest, AValueStillInItsEditorIsKeptWhenTheStatementCloses)
{
    openMainWindow();
    openJob();
    TFormVykaz &w = openStatement();
    const int hours = rowOfCode(w, u"902"_s);
    w.nxg->window()->activateWindow();
    w.nxg->setFocus();
    w.nxg->setCurrentIndex(w.nxg->model()->index(hours, w.nxcMn));
    // typeIntoCell is not used here because it presses Enter. The key leaves the editor open with
    // "5" in it, and the assertion below makes sure that this is really the state in which the
    // statement closes.
    QTest::keyClicks(w.nxg, u"5"_s);
    ASSERT_TRUE(w.nxg->viewport()->findChild<QLineEdit *>(u"GridEditor"_s));
    backToTitlePage(w);
    const StatementFileLoad stored = LoadStatementFile(statementFile());
    ASSERT_EQ(stored.status, StatementFileLoad::Loaded);
    EXPECT_EQ(stored.rows[size_t(hours)][StatementColumn::Mn], u"5"_s);
    // 5 hours at 300 make 1500. The amount proves that the pending value was also calculated, not
    // just copied into the quantity, before the file was written.
    EXPECT_EQ(stored.rows[size_t(hours)][StatementColumn::Kc], u"1500"_s);
}

TEST_F(WorkStatementTest, AStatementFileThatCannotBeReadIsNotOverwrittenUntilRebuiltOnPurpose)
{
    openMainWindow();
    openJob();
    const QByteArray broken = "not a statement\n";
    // The file must be in place before the statement opens, since it is read at that moment.
    writeFile(statementFile(), broken);

    dialogs().expectMessage(u"V-000001.xwi nelze přečíst"_s, mrOk);
    TFormVykaz &w = openStatement();
    EXPECT_TRUE(w.StatementUnreadable());
    // Without readable rows nothing is built from the template on its own. An empty statement must
    // not be saved on closing either, and the unchanged bytes below prove it.
    EXPECT_EQ(w.RowCount(), 0);
    backToTitlePage(w);
    EXPECT_EQ(readFile(statementFile()), broken);

    // "znovu vytvořit" builds the statement anew, closes the window and writes it.
    dialogs().expectMessage(u"V-000001.xwi nelze přečíst"_s, mrOk);
    TFormVykaz &rebuilt = openStatement();
    // Answering no must leave the statement empty. The second attempt answers yes and then gets a
    // notice, so its two messages are queued in the order they appear.
    dialogs().expectMessage(u"Přejete si skutečně výkaz znovu vytvořit?"_s, mrNo);
    rebuilt.nxbZnovu->click();
    EXPECT_EQ(rebuilt.RowCount(), 0);
    dialogs().expectMessage(u"Přejete si skutečně výkaz znovu vytvořit?"_s, mrYes);
    dialogs().expectMessage(u"Výkaz se po obnovení zavře"_s, mrOk);
    rebuilt.nxbZnovu->click();
    // The rebuild closes the window itself, so no back button is pressed; the test only waits for
    // the title page.
    waitForPage(0);
    const StatementFileLoad stored = LoadStatementFile(statementFile());
    ASSERT_EQ(stored.status, StatementFileLoad::Loaded);
    // More than ten rows show that the content came from the template, as the broken file had
    // none.
    EXPECT_GT(stored.rows.size(), 10u);
}

TEST_F(WorkStatementTest, PriceSettingsChangeTheTotalsAtOnceAndThePricesWhenApplied)
{
    openMainWindow();
    openJob();
    addBoards(1, 0, 0);
    TFormVykaz &w = openStatement();
    const int boards = rowOfCode(w, u"101"_s);
    const QString priceList = dataPath(u"x-Init/Vykazy/ceny.xwi"_s);

    // "v" and "Zpět" leave the price list as it was (here: not there).
    dialogs().expectModal(u"FormVykazN"_s, [&](QDialog &dialog) {
        auto &settings = static_cast<TFormVykazN &>(dialog);
        // Both clicks happen inside the modal loop. The script then returns UseDialogResult, so
        // the result set by the window's own button counts.
        settings.nxbKc1->click();
        settings.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    w.nxbNastaveni->click();
    EXPECT_FALSE(QFile::exists(priceList));

    bool statementHidden = false;
    dialogs().expectModal(u"FormVykazN"_s, [&](QDialog &dialog) {
        auto &settings = static_cast<TFormVykazN &>(dialog);
        statementHidden = !w.isVisible();
        EXPECT_EQ(settings.windowTitle(), u"xw Tessora - Výkaz - Nastavení"_s);
        // Every type's priced items up to the summary, the headings above them.
        QStringList codes;
        for (int row = 0; row < settings.nxgModel->rowCount(); ++row)
            codes.append(settings.Cell(settings.nxcKod, row));
        for (const QString &code : { u"100"_s, u"101"_s, u"201"_s, u"301"_s, u"401"_s, u"501"_s, u"901"_s })
            EXPECT_TRUE(codes.contains(code)) << code.toStdString();
        EXPECT_FALSE(codes.contains(QString())); // no summary rows
        // A fresh installation: the settings show 19 % VAT and the default fee.
        EXPECT_EQ(settings.nxseDPH->value(), 19);
        EXPECT_TRUE(settings.cbDPH->isChecked());
        EXPECT_TRUE(settings.rbSleva1->isChecked());
        EXPECT_EQ(settings.nxgZModel->cell(1, 0), u"2000"_s);
        // Only unit prices are typed, and not in headings.
        const int heading = int(codes.indexOf(u"100"_s));
        EXPECT_FALSE(settings.nxgModel->flags(settings.nxgModel->index(heading, settings.nxcKc1)) & Qt::ItemIsEditable);
        // The row below the heading is item 101. Its description cannot even be selected, while
        // its unit price can be typed, as the next step does.
        EXPECT_FALSE(
            settings.nxgModel->flags(settings.nxgModel->index(heading + 1, settings.nxcPopis)) & Qt::ItemIsSelectable);
        typeIntoCell(*settings.nxg, int(codes.indexOf(u"101"_s)), settings.nxcKc1, u"500"_s);
        // Row 0, column 1 of the fee table is the percentage of the first band. It is stored as
        // Proc1, and the sum of 400 from one board falls into this band, so the fee row below
        // shows 40.
        typeIntoCell(*settings.nxgZ, 0, 1, u"40"_s);
        settings.nxseDPH->setValue(10);
        // OK saves and closes, so the values must be typed before it. The file and the statement
        // are checked only after the click on the settings button has returned.
        settings.nxbOK->click();
        return DialogScript::UseDialogResult;
    });
    w.nxbNastaveni->click();
    EXPECT_TRUE(statementHidden);
    EXPECT_TRUE(w.isVisible());

    const IniFile stored(priceList);
    EXPECT_EQ(stored.ReadString(u"POLOZKY"_s, u"101"_s, {}), u"500"_s);
    EXPECT_EQ(stored.ReadString(u"ZaZpravu"_s, u"Proc1"_s, {}), u"40"_s);
    EXPECT_EQ(stored.ReadString(u"DPH"_s, u"Proc"_s, {}), u"10"_s);
    // The tax and discount choices were not touched in the window, yet they are saved as shown,
    // together with the edited values.
    EXPECT_EQ(stored.ReadString(u"DPH"_s, u"Platce"_s, {}), u"1"_s);
    EXPECT_EQ(stored.ReadString(u"SLEVA"_s, u"Z"_s, {}), u"1"_s);
    // The totals follow the new settings, the unit price stays until it is applied.
    const int sum = rowOfQuantityCode(w, u"X001"_s);
    // The price list already says 500, but the statement keeps 400: new settings change the
    // percentages at once and leave unit prices alone.
    EXPECT_EQ(w.Cell(w.nxcKc1, boards), u"400"_s);
    EXPECT_EQ(w.Cell(w.nxcMn, sum + 1), u"40"_s);
    EXPECT_EQ(w.Cell(w.nxcMn, w.RowCount() - 2), u"10"_s);
    // "v" applies the price list with the surcharge.
    w.nxseKc1->setValue(10);
    w.nxbKc1->click();
    // 500 from the price list plus the 10 % surcharge is 550, and one board makes the amount 550
    // as well.
    EXPECT_EQ(w.Cell(w.nxcKc1, boards), u"550"_s);
    EXPECT_EQ(w.Cell(w.nxcKc, boards), u"550"_s);
    backToTitlePage(w);
}

TEST_F(WorkStatementTest, TheInvoiceOpensFromTheStatementAndPrintsItsItems)
{
    openMainWindow();
    openJob();
    addBoards(1, 0, 0);
    TFormVykaz &w = openStatement();

    bool statementHidden = false;
    QStringList printed;
    // The invoice script is queued before the print script because the print window opens from
    // inside the invoice. Captured locals are filled while the click on the invoice button is
    // still running.
    dialogs().expectModal(u"FormFa"_s, [&](QDialog &dialog) {
        auto &invoice = static_cast<TFormFa &>(dialog);
        statementHidden = !w.isVisible();
        EXPECT_EQ(invoice.windowTitle(), u"xw Tessora - Faktura"_s);
        EXPECT_EQ(invoice.niFa->selectedItemName(), u"nxtiCisFa"_s);
        const InvoiceData shown = invoice.Values();
        EXPECT_EQ(shown.CisFa, u"RE-24-0001"_s);
        // The payment symbol is the invoice number with the letters and dashes dropped: RE-24-0001
        // becomes 240001.
        EXPECT_EQ(shown.VS, u"240001"_s);
        EXPECT_EQ(shown.Vyst, u"20.06.2024"_s);
        EXPECT_EQ(shown.Spl, u"04.07.2024"_s);
        EXPECT_EQ(shown.Banka, u"Fio banka"_s);
        EXPECT_EQ(FormatSettings::current().shortDateFormat, u"dd.mm.yyyy"_s);
        // The number is changed before printing, so the same value has to appear both on the
        // painted page and in the stored invoice.
        invoice.niFa->setValue(u"nxtiCisFa"_s, u"2024/017"_s);
        invoice.nxbTisk->click();
        // Reached only after the print window has closed, because the click on the print button
        // blocks until then.
        invoice.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    dialogs().expectModal(u"FormTisk"_s, [&](QDialog &dialog) {
        auto &print = static_cast<TFormTisk &>(dialog);
        EXPECT_EQ(print.PrintMode, 5);
        EXPECT_EQ(print.nxbRezim->currentText(), u"Faktura"_s);
        EXPECT_EQ(print.PageCount, 1);
        // The invoice runs modally and stays on the screen behind the print window.
        EXPECT_TRUE(FormFa && FormFa->isVisible());
        // Painting into a recorder collects the texts of page 1 and needs no printer or PDF file.
        RecordingCanvas canvas;
        print.PaintX(canvas, false, 1);
        printed = canvas.texts();
        print.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    w.nxbFa->click();
    EXPECT_TRUE(statementHidden);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(IniFile(dataPath(u"Elektro/F-Fa/F-000001.xwi"_s)).ReadString(u"FA"_s, u"CisFa"_s, {}), u"2024/017"_s);
    EXPECT_TRUE(printed.contains(u"FAKTURA - DAŇOVÝ DOKLAD"_s));
    EXPECT_TRUE(printed.contains(u"2024/017"_s));
    EXPECT_TRUE(printed.contains(u" Prohlídka a revize rozváděče"_s));
    // The amount to pay is printed in Czech words, run together between tildes; this one reads
    // 629.
    EXPECT_TRUE(printed.contains(u"~šestsetdvacetdevět~"_s)) << printed.join(u" | "_s).toStdString();
    backToTitlePage(w);
}

TEST_F(WorkStatementTest, TheStatementTheInvoiceAndThePriceListKeepTheirFilesWhenASaveFails)
{
    openMainWindow();
    openJob();
    addBoards(1, 0, 0);

    // How the user saves each document from the statement, typing the value; a failed save is
    // to be told. The statement itself is saved when it closes.
    struct Document
    {
        const char *name;
        QString file;
        // Types the value into the document and saves it. When fails is set it also queues the
        // expected error message, and it may leave the statement either open or closed.
        std::function<void(TFormVykaz &, const QString &value, bool fails)> save;
    };
    // The message is matched by the file's full path with native separators, so a failure reported
    // for a different file does not satisfy the script.
    const auto expectFailure
        = [this](const QString &file) { dialogs().expectMessage(QDir::toNativeSeparators(file), mrOk); };
    const std::vector<Document> documents = {
        { "statement", statementFile(),
            [&](TFormVykaz &w, const QString &value, bool fails) {
                typeIntoCell(*w.nxg, rowOfCode(w, u"902"_s), w.nxcMn, value);
                // The statement is saved by closing, so its error message must be queued before
                // the way back. The title page is reached even though the save failed.
                if (fails)
                    expectFailure(statementFile());
                backToTitlePage(w);
            } },
        { "invoice", dataPath(u"Elektro/F-Fa/F-000001.xwi"_s),
            [&](TFormVykaz &w, const QString &value, bool fails) {
                // The nested script captures locals of this function by reference. They are still
                // alive when it runs, because the click at the end returns only after the invoice
                // has closed.
                dialogs().expectModal(u"FormFa"_s, [&](QDialog &dialog) {
                    auto &invoice = static_cast<TFormFa &>(dialog);
                    invoice.niFa->setValue(u"nxtiCisFa"_s, value);
                    if (fails)
                        expectFailure(dataPath(u"Elektro/F-Fa/F-000001.xwi"_s));
                    else
                        dialogs().expectModal(u"FormTisk"_s, [](QDialog &print) {
                            static_cast<TFormTisk &>(print).nxbZpet->click();
                            return DialogScript::UseDialogResult;
                        });
                    invoice.nxbTisk->click();
                    invoice.nxbZpet->click();
                    return DialogScript::UseDialogResult;
                });
                w.nxbFa->click();
            } },
        { "price list", dataPath(u"x-Init/Vykazy/ceny.xwi"_s),
            [&](TFormVykaz &w, const QString &value, bool fails) {
                dialogs().expectModal(u"FormVykazN"_s, [&](QDialog &dialog) {
                    auto &settings = static_cast<TFormVykazN &>(dialog);
                    int row = 0;
                    // Headings and other items may come before 101, so the row is searched for.
                    // The loop has no end check and relies on the price list containing 101.
                    while (settings.Cell(settings.nxcKod, row) != u"101"_s)
                        ++row;
                    typeIntoCell(*settings.nxg, row, settings.nxcKc1, value);
                    if (fails)
                        expectFailure(dataPath(u"x-Init/Vykazy/ceny.xwi"_s));
                    settings.nxbOK->click();
                    // A failed save keeps the window open with what was typed.
                    EXPECT_EQ(settings.isVisible(), fails);
                    // OK has already closed the window after a good save. After a failed one it is
                    // still open and must be left by its back button, or the modal loop would not
                    // end.
                    if (fails)
                        settings.nxbZpet->click();
                    return DialogScript::UseDialogResult;
                });
                w.nxbNastaveni->click();
            } },
    };

    // Saving the statement already leads back to the title page, while the invoice and the price
    // list leave the statement open. Testing the current page covers both cases.
    const auto closeStatement = [this] {
        if (navigator().CurrentPage == PageCodes::WorkStatement)
            backToTitlePage(*statement());
    };
    for (const Document &document : documents) {
        SCOPED_TRACE(document.name);
        // A first good save with 7 gives the reference content. The failing saves try 8, which
        // must not reach the file, and the last save with 9 proves that saving works again.
        document.save(openStatement(), u"7"_s, false);
        closeStatement();
        const QByteArray stored = readFile(document.file);
        ASSERT_FALSE(stored.isEmpty());
        for (const WriteFaultCase &fault : WriteFaultCases()) {
            SCOPED_TRACE(fault.name);
            TFormVykaz &w = openStatement();
            // Armed only after the statement is open, so the fault meets the save under test and
            // not work done while opening.
            fault.arm();
            document.save(w, u"8"_s, true);
            // Cleared before anything else is closed: leaving the statement writes its own file,
            // which must succeed when the invoice or the price list was the document under test.
            WriteFaults::clear();
            // Fails when the expected error message did not appear, so a save that fails silently
            // is caught even though the file kept its content.
            dialogs().verifyAllConsumed();
            EXPECT_EQ(readFile(document.file), stored);
            closeStatement();
        }
        document.save(openStatement(), u"9"_s, false);
        closeStatement();
        // Guards against a check that passes for nothing: if the typed value did not reach the
        // file at all, the unchanged content in the loop above would mean little.
        EXPECT_NE(readFile(document.file), stored);
    }
}

TEST_F(WorkStatementTest, AnInvoiceOfAJobWithoutAFromDateOpens)
{
    openMainWindow();
    ClientDataSet &jobs = *m_main->cdsAkce;
    jobs.Edit();
    // Cleared before the job is opened. The year part of the invoice number then stays empty,
    // giving RE--0001, and the payment symbol shrinks to 0001.
    jobs.FieldByName(u"DatVykonanoOd"_s).clear();
    jobs.Post();
    openJob();
    TFormVykaz &w = openStatement();
    dialogs().expectModal(u"FormFa"_s, [&](QDialog &dialog) {
        const InvoiceData shown = static_cast<TFormFa &>(dialog).Values();
        EXPECT_EQ(shown.CisFa, u"RE--0001"_s);
        EXPECT_EQ(shown.VS, u"0001"_s);
        return mrCancel;
    });
    w.nxbFa->click();
    backToTitlePage(w);
}

TEST_F(WorkStatementTest, StatementOfferAndInvoicePrintToPdf)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    openMainWindow();
    openJob();
    addBoards(2, 0, 0);
    TFormVykaz &w = openStatement();

    // The print scripts are queued before the button is clicked, and the file must exist when the
    // click returns. The same helper therefore also works inside the invoice's own modal script
    // below.
    const auto printToPdf = [&](QPushButton *button, const QString &pdf) {
        ExpectPrintToPdf(dialogs(), pdf);
        button->click();
        EXPECT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    };

    const QString statementPdf = programDir() + u"/vykaz.pdf"_s;
    printToPdf(w.nxbTiskVykaz, statementPdf);
    EXPECT_TRUE(w.isVisible());
    const QString info = run(u"pdfinfo"_s, { statementPdf });
    // pdfinfo pads its labels with a varying number of blanks, hence the plus. The leading group
    // ties the match to the start of a line.
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Title: +xw Tessora - Výkaz\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"(^|\n)Pages: +1\n"_s))) << info.toStdString();
    // The dash sends the text to standard output, where run() reads it; the layout option keeps
    // the words of a printed line side by side, so phrases can be searched for.
    const QString text = run(u"pdftotext"_s, { u"-layout"_s, statementPdf, u"-"_s });
    // Two boards at 400 make 800, the 25 % fee adds 200, and 21 % tax on 1000 adds 210, which
    // gives the total of 1 210. The invoice spells out the same amount in words.
    for (const QString &expected : { u"PRACOVNÍ VÝKAZ - PŘEHLED PROVEDENÝCH VÝKONŮ RE-24-0001"_s,
             u"Prohlídka a revize rozváděče"_s, u"800 Kč"_s, u"Celkem včetně DPH"_s, u"1 210 Kč"_s,
             u"Odběratel potvrzuje správnost"_s, u"dodavatel"_s, u"Jan Novák"_s, u"Základní škola"_s })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    const QString offerPdf = programDir() + u"/nabidka.pdf"_s;
    printToPdf(w.nxbTiskNabidka, offerPdf);
    const QString offer = run(u"pdftotext"_s, { u"-layout"_s, offerPdf, u"-"_s });
    EXPECT_TRUE(offer.contains(u"CENOVÁ NABÍDKA RE-24-0001"_s)) << offer.toStdString();
    // The offer shares the items with the statement but has no confirmation by the customer. The
    // check above has already shown that the text is not empty, so its absence here means
    // something.
    EXPECT_FALSE(offer.contains(u"Odběratel potvrzuje"_s));

    const QString invoicePdf = programDir() + u"/faktura.pdf"_s;
    dialogs().expectModal(u"FormFa"_s, [&](QDialog &dialog) {
        // Prints from within the running invoice, so the print window is nested in it, and then
        // leaves by the returned result instead of a button.
        printToPdf(static_cast<TFormFa &>(dialog).nxbTisk, invoicePdf);
        return mrCancel;
    });
    w.nxbFa->click();
    const QString invoice = run(u"pdftotext"_s, { u"-layout"_s, invoicePdf, u"-"_s });
    for (const QString &expected : { u"FAKTURA - DAŇOVÝ DOKLAD"_s, u"FAKTURA ČÍSLO:"_s, u"RE-24-0001"_s,
             u"celkem k úhradě"_s, u"~jedentisícdvěstědeset~"_s, u"DPH 21 %"_s, u"Fio banka"_s })
        EXPECT_TRUE(invoice.contains(expected)) << expected.toStdString() << "\n" << invoice.toStdString();
    EXPECT_TRUE(run(u"pdfinfo"_s, { invoicePdf }).contains(u"xw Tessora - Faktura"_s));
    backToTitlePage(w);
}

// ---- The statement of a register job ----------------------------------------------------------------

class RegisterStatementTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
        RegisterDocumentPages();
    }

    void TearDown() override
    {
        for (const int mode : { 4, 5, 6 })
            RegisterPrintPainter(mode, {});
        // A test may point FormDB at a local object, which is destroyed when the test body ends.
        // The global pointer must not outlive it into the next test.
        FormDB = nullptr;
        TessoraTest::TearDown();
    }

    // Shows the register with a room in it, so that it asks for no first room.
    static void showWithARoom(TForm9SpNar &w)
    {
        w.cdsMist->Append();
        w.cdsMist->FieldByName(u"NazevMist"_s).setAsString(u"Dílna"_s);
        w.cdsMist->Post();
        w.show();
    }

    // A template whose register rows count switchboards, as a hand-edited one might.
    void writeTemplate(const QStringList &rows)
    {
        // The first line is a header, not an item; items follow one per line, ended by CR and LF.
        // Write the template before the statement is constructed, as the rows are taken from it
        // then.
        QString text = u"šablona;\r\n"_s;
        for (const QString &row : rows)
            text += row + u"\r\n"_s;
        writeFile(dataPath(u"x-Init/Vykazy/vykaz.xwi"_s), EncodeCp1250(text));
    }
};

TEST_F(RegisterStatementTest, TheRegistersButtonShowsTheStatementOfItsOwnJobModally)
{
    // The first field names the job types a row belongs to: E rows are left out of the register's
    // statement, N and EN rows are kept. The code E301 asks for the number of switchboards.
    writeTemplate({ u"N;500;Spotřebiče;;;;;"_s, u"N;501; Revize spotřebiče;ks;40;501;;"_s,
        u"N;502; Rozváděče;ks;100;502;E301;"_s, u"E;101; Rozváděč;ks;400;101;E301;"_s, u"EN;;Výkony celkem;;;;X001;"_s,
        u"EN;; Vypracování zprávy;%;;;X002;"_s, u"EN;;Součet;;;;X003;"_s, u"EN;; Sleva;%;;;X004;"_s, u"EN;;;;0;;;"_s,
        u"EN;;Celkem bez DPH;;;;X005;"_s, u"EN;; DPH;%;;;X006;"_s, u"EN;;Celkem včetně DPH;;;;X007;"_s });
    // The data module of a report job that happens to be around: the register has none of its own.
    ASSERT_TRUE(SetJobContext(1, 3, u"Rozvodna"_s));
    TFormDB reportTables;
    reportTables.NoSave = true;
    // One board in the foreign tables acts as bait. If the statement counted from FormDB
    // regardless of its job, row 502 would show 1 instead of the expected 0.
    reportTables.cdsRozv1->Append();
    reportTables.cdsRozv1->Post();
    FormDB = &reportTables;

    ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
    TForm9SpNar w;
    showWithARoom(w);
    // Another job became current meanwhile: the statement still belongs to the register's job.
    ASSERT_TRUE(SetJobContext(5, 12, u"Jiná"_s));
    // Kept for comparison: the statement works for job 7 while it is open, and afterwards the
    // global context must again be job 12.
    const JobContext other = Globals.Job;

    bool registerHidden = false;
    bool statementShownWhilePrinting = false;
    dialogs().expectModal(u"FormVykaz"_s, [&](QDialog &dialog) {
        auto &statement = static_cast<TFormVykaz &>(dialog);
        registerHidden = !w.isVisible();
        EXPECT_EQ(statement.RegisterForm, &w);
        EXPECT_EQ(statement.windowTitle(), u"xw Tessora - Výkaz - Spotřebiče: Dílna [000007]"_s);
        EXPECT_EQ(rowOfCode(statement, u"101"_s), -1);
        EXPECT_EQ(statement.Cell(statement.nxcMn, rowOfCode(statement, u"502"_s)), u"0"_s);
        // 25 pieces at 40 make 1000.
        typeIntoCell(*statement.nxg, rowOfCode(statement, u"501"_s), statement.nxcMn, u"25"_s);
        EXPECT_EQ(statement.Cell(statement.nxcKc, rowOfCode(statement, u"501"_s)), u"1000"_s);
        statement.nxbTiskNabidka->click();
        statement.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    // Queued after the statement's script and run inside it, when the offer button is pressed.
    // Mode 6 is the offer, in contrast to mode 5 of the invoice.
    dialogs().expectModal(u"FormTisk"_s, [&](QDialog &dialog) {
        // The statement runs modally: it stays on the screen behind the print window.
        statementShownWhilePrinting = FormVykaz && FormVykaz->isVisible();
        EXPECT_EQ(static_cast<TFormTisk &>(dialog).PrintMode, 6);
        return mrCancel;
    });
    w.nxbVykaz->click();
    EXPECT_TRUE(registerHidden);
    EXPECT_TRUE(statementShownWhilePrinting);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Globals.Job, other);
    EXPECT_EQ(FormVykaz, nullptr);
    // The file name has 7, not 12, so saving also used the register's own job.
    const StatementFileLoad stored = LoadStatementFile(dataPath(u"Spotreb/V-VykazA/V-000007.xwi"_s));
    ASSERT_EQ(stored.status, StatementFileLoad::Loaded);
    // Row 0 is the heading 500, so item 501 is row 1.
    EXPECT_EQ(stored.rows[1][StatementColumn::Mn], u"25"_s);
}

// The statement printed from the register shows the subject and the report number the register
// shows: of a new job before the register was ever left, and as changed after it was saved.
TEST_F(RegisterStatementTest, TheStatementPrintsTheSubjectTheRegisterShows)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    writeTemplate(
        { u"N;500;Spotřebiče;;;;;"_s, u"N;501; Revize spotřebiče;ks;40;501;;"_s, u"EN;;Výkony celkem;;;;X001;"_s,
            u"EN;;Celkem bez DPH;;;;X005;"_s, u"EN;; DPH;%;;;X006;"_s, u"EN;;Celkem včetně DPH;;;;X007;"_s });
    ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
    TForm9SpNar w;
    showWithARoom(w);
    struct Case
    {
        QStringList subject;
        QString number;
    };
    const Case cases[] = {
        { { u"Spotřebiče dílny"_s, u"Strojírny Brno a.s."_s, u"Hlavní 5"_s }, u"RS-24-77"_s },
        { { u"Spotřebiče skladu"_s, u"Dlouhá 2"_s }, u"RS-24-78"_s },
    };
    int printed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        w.mObjekt->setPlainText(c.subject.join(u'\n'));
        w.nxeCisloZpravy->setText(c.number);
        // A new file name for each case, so the second check cannot read the PDF of the first.
        const QString pdf = programDir() + u"/vykaz-%1.pdf"_s.arg(++printed);
        dialogs().expectModal(u"FormVykaz"_s, [](QDialog &dialog) {
            auto &statement = static_cast<TFormVykaz &>(dialog);
            statement.nxbTiskVykaz->click();
            statement.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        ExpectPrintToPdf(dialogs(), pdf);
        // Nothing has been saved yet in the first case, so the printed texts can come only from
        // the register's fields. In the second case the saved values are older than those on the
        // screen, which must win.
        w.nxbVykaz->click();
        dialogs().verifyAllConsumed();
        const QString text = run(u"pdftotext"_s, { u"-layout"_s, pdf, u"-"_s });
        for (const QString &expected : c.subject + QStringList { u"PŘEHLED PROVEDENÝCH VÝKONŮ "_s + c.number })
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        // Left once, the register has saved everything; the next case changes it again.
        ASSERT_TRUE(w.SaveRegister());
    }
}

TEST_F(RegisterStatementTest, TheGridTakesTheRowsThatFitAndTheWindowFollows)
{
    ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
    // Three rows: the window shrinks, and with no scroll bar the description is wider.
    writeTemplate({ u"N;1; a;ks;1;;;"_s, u"N;2; b;ks;1;;;"_s, u"N;3; c;ks;1;;;"_s });
    {
        TFormVykaz small;
        EXPECT_EQ(small.RowCount(), 3);
        // Three rows of 19 pixels need 57 below the header. The height must be at least that and
        // stay under 20 rows, which is 380.
        EXPECT_LT(small.nxg->height(), small.nxg->horizontalHeader()->sizeHint().height() + 20 * 19);
        EXPECT_GE(small.nxg->height(), small.nxg->horizontalHeader()->sizeHint().height() + 3 * 19);
        // The 17 pixels reserved for the vertical scroll bar go to the description column when no
        // scroll bar is needed.
        EXPECT_EQ(small.nxg->columnWidth(small.nxcPopis), 360 + 17);
        EXPECT_GT(small.pDole->y(), small.nxg->geometry().bottom());
        // QRect::bottom() is the last pixel inside the rectangle, so the height that ends exactly
        // below the panel is one more.
        EXPECT_EQ(small.height(), small.pDole->geometry().bottom() + 1);
    }
    // More rows than the screen holds: the window stays on the screen with a scroll bar.
    QStringList many;
    for (int n = 0; n < 200; ++n)
        many.append(u"N;%1; položka;ks;1;;;"_s.arg(n));
    writeTemplate(many);
    // A stored statement of job 7 would be opened in preference to the new template and would
    // bring back the three old rows.
    QFile::remove(dataPath(u"Spotreb/V-VykazA/V-000007.xwi"_s));
    TFormVykaz large;
    EXPECT_EQ(large.RowCount(), 200);
    EXPECT_EQ(large.nxg->columnWidth(large.nxcPopis), 360);
    EXPECT_LE(large.height(), large.screen()->availableGeometry().height());
}

TEST_F(RegisterStatementTest, AStatementLongerThanASheetPrintsOnAsManySheetsAsItsRowsNeed)
{
    ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
    QStringList lines = { u"N;500;Spotřebiče;;;;;"_s };
    for (int n = 1; n <= 60; ++n)
        lines.append(u"N;%1; položka %1;ks;10;%1;;"_s.arg(600 + n));
    lines << u"EN;;Výkony celkem;;;;X001;"_s << u"EN;;Součet;;;;X003;"_s << u"EN;;Celkem bez DPH;;;;X005;"_s
          << u"EN;; DPH;%;;;X006;"_s << u"EN;;Celkem včetně DPH;;;;X007;"_s;
    writeTemplate(lines);
    TFormVykaz statement;
    // Shown before typing, because the grid takes key events only in an active window.
    statement.show();
    for (int n = 1; n <= 60; ++n)
        typeIntoCell(*statement.nxg, rowOfCode(statement, QString::number(600 + n)), statement.nxcMn, u"1"_s);

    dialogs().expectModal(u"FormTisk"_s, [](QDialog &dialog) {
        auto &print = static_cast<TFormTisk &>(dialog);
        EXPECT_EQ(print.PageCount, 2);
        EXPECT_EQ(print.nxbTisk->text(), u"Tisk (2 listy)"_s);
        QStringList printed;
        for (int page = 1; page <= print.PageCount; ++page) {
            // A fresh recorder for each sheet; the texts are joined so that the counts below cover
            // the whole print.
            RecordingCanvas canvas;
            print.PaintX(canvas, true, page);
            printed += canvas.texts();
        }
        for (int n = 1; n <= 60; ++n)
            EXPECT_EQ(printed.count(u" položka %1"_s.arg(600 + n)), 1) << n;
        // The signature part belongs to the end of the statement and must not be repeated on each
        // sheet.
        EXPECT_EQ(printed.count(u"odběratel"_s), 1);
        return int(mrCancel);
    });
    statement.nxbTiskVykaz->click();
    // The checks above live in the script, so this makes sure that the print window opened and
    // they were really run.
    dialogs().verifyAllConsumed();
}
