/*
 * Drives the three grid-connection forms through the real main window and compares what their
 * controls show with what ends up in the job's request file. The fixture writes job tables and
 * texts to disk, shows the window and registers the pages; the tests then call openJob(),
 * openForm() and back() in that order, since the forms are reached only from the title page's
 * menu. Leaving a form saves it, so the tests look at the file after back(). All three forms share
 * one file for job 1, each with its own section.
 */
#include "app/ProgramWindows.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "documents/FormPripoj.h"
#include "documents/FormPripojC.h"
#include "documents/FormPripojG.h"
#include "editor/Form0titul.h"
#include "editor/TitlePageGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

// The three grid-connection forms reached as a technician reaches them: an electrical job opened
// from the job list, its title page's menu "připojení", and back.

namespace {

// One form as the tests look for it: the page code the navigator reports, the exact menu text, the
// section in the request file, the Qt class name, and the object name of the panel that holds its
// controls.
struct FormCase
{
    int page;
    QString menuItem;
    QString section;
    QString windowClass;
    QString panel;
};

// The order matters: tests pick a form by index 0, 1 or 2, and the print test pairs the same index
// with its own table. The list is static, so references taken from it stay valid for the whole
// run.
const std::vector<FormCase> &formCases()
{
    static const std::vector<FormCase> cases = {
        { 106, u"E.ON  Příloha č. 2: Výpis z revizní zprávy"_s, u"EON"_s, u"TFormPripoj"_s, u"pEON"_s },
        { 107, u"ČEZ   Potvrzení o vydání zprávy o revizi elektrické instalace"_s, u"CEZ"_s, u"TFormPripojC"_s,
            u"pCEZ"_s },
        { 108, u"EG.D  Výpis z revizní zprávy / záznam o dílčí kontrole EZ pro měření na hladině NN"_s, u"EGD"_s,
            u"TFormPripojG"_s, u"pEGD"_s },
    };
    return cases;
}

// What a control of a form holds, for comparing a form before and after its file.
using ControlValue = std::variant<bool, QString>;

// Walks the panel's children at any depth in Qt's child order, so two lists taken from the same
// form match element by element. Line edits count only when the panel is their direct parent,
// which leaves out editors nested in other widgets. Column 1 of the table comes last, under
// made-up names nxg0, nxg1 and so on.
std::vector<std::pair<QString, ControlValue>> controlValues(QWidget *panel, const QTableWidget *grid)
{
    std::vector<std::pair<QString, ControlValue>> values;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (auto *box = qobject_cast<QCheckBox *>(w))
            values.emplace_back(box->objectName(), box->isChecked());
        else if (auto *radio = qobject_cast<QRadioButton *>(w))
            values.emplace_back(radio->objectName(), radio->isChecked());
        else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->parentWidget() == panel)
            values.emplace_back(edit->objectName(), edit->text());
    }
    // A form without a table passes null here and simply adds no rows.
    if (grid) {
        for (int row = 0; row < grid->rowCount(); ++row)
            values.emplace_back(u"nxg%1"_s.arg(row), CellText(grid, row, 1));
    }
    return values;
}

class GridConnectionFormsTest : public TessoraTest
{
protected:
    // The pages are registered and the tables and texts are on disk before the main window is
    // constructed. The record edits come last because they go through the window's own data sets.
    void SetUp() override
    {
        TessoraTest::SetUp();
        // The fixed day is what the installer test later expects as "20. listopad 2024" when the
        // title page has no date of issue.
        Clock::setFixed(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
        RegisterPageWindow(u"TForm0titul"_s, CreateTitlePage);
        RegisterGridConnectionPages();
        InstallPageNavigation();
        WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"Rozvodna"_s, 1, 2024 } });
        // The texts a new text library starts from.
        writeFile(dataPath(u"Texty/00000000.tx1"_s), "Vymezení");
        writeFile(dataPath(u"Texty/00000000.tx2"_s), "Popis");
        m_window = std::make_unique<TFormMain>();
        // The global only borrows the window; m_window owns it. TearDown() therefore clears the
        // global before destroying the window.
        FormMain = m_window.get();
        m_window->show();

        ClientDataSet &jobs = *m_window->cdsAkce;
        jobs.Edit();
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2024, 3, 5)));
        jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(1);
        jobs.Post();
        ClientDataSet &technicians = *m_window->cdsTechnici;
        technicians.Edit();
        // Telefon, ICO and DIC are left unset on purpose of the installer test: it expects the
        // mobile number alone as the telephone and an empty nxefIC.
        const std::pair<QString, QString> fields[] = { { u"Jmeno"_s, u"Jan Novák"_s },
            { u"Firma"_s, u"Elektro s.r.o."_s }, { u"Ulice"_s, u"Dlouhá 5"_s }, { u"Mesto"_s, u"Brno"_s },
            { u"PSC"_s, u"602 00"_s }, { u"Mobil"_s, u"777 123 456"_s }, { u"EvidencniCislo"_s, u"E-123"_s } };
        for (const auto &[name, value] : fields)
            technicians.FieldByName(name).setAsString(value);
        technicians.Post();
    }

    // Takes things down in reverse: the global pointer first, then the window, then the objects
    // waiting in deleteLater(), which need this explicit push because no event loop is running.
    // The page, painter and openJob registrations are process-wide and would otherwise carry over
    // into the next test.
    void TearDown() override
    {
        FormMain = nullptr;
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        ClearPrintPainters();
        MainWindowServices::openJob = nullptr;
        TessoraTest::TearDown();
    }

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    // Gives null when the current page is of another class, so a test can also use it to check
    // which page is showing. Fetch the pointer again after each openForm() instead of keeping one
    // across a page change.
    template<typename Page> Page *page() { return qobject_cast<Page *>(navigator().PageForm()); }
    TConnectionForm *form() { return page<TConnectionForm>(); }

    // Runs the event loop for up to three seconds until the page exists, its code matches and both
    // navigator timers are idle; the code alone could match while a timer still has work to do. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void waitForPage(int code)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return navigator().PageForm() && navigator().CurrentPage == code
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            3000))
            << "waiting for page " << code;
    }

    // The Open button acts on the data set's current record, so the job is located first. Page 0
    // is the title page.
    void openJob()
    {
        ASSERT_TRUE(m_window->cdsAkce->Locate(u"CisloAkce"_s, 1));
        m_window->nxbAkceOpen->click();
        waitForPage(0);
    }

    // From the title page, through its menu of the forms.
    void openForm(const FormCase &c)
    {
        TForm0titul *title = page<TForm0titul>();
        ASSERT_NE(title, nullptr);
        // Remembers whether an action matched, so that a changed menu text fails here by name and
        // not as a timeout in waitForPage().
        bool found = false;
        for (QAction *action : title->pmPripojeni->actions()) {
            if (action->text() == c.menuItem) {
                action->trigger();
                found = true;
            }
        }
        ASSERT_TRUE(found) << c.menuItem.toStdString();
        waitForPage(c.page);
        ASSERT_NE(form(), nullptr);
        // form() accepts any class derived from TConnectionForm, so the exact class is checked by
        // name.
        EXPECT_EQ(QString::fromLatin1(form()->metaObject()->className()), c.windowClass);
    }

    // Leaves by the form's own button, which also saves the form. A connection form must be the
    // current page, because form() is used without a null check.
    void back()
    {
        form()->nxbZpet->click();
        waitForPage(0);
    }

    // The number in the file name is that of the job, 1, padded to six digits.
    QString requestFile() const { return dataPath(u"Elektro/P-Pripoj/P-000001.xwi"_s); }
    // The default "?" tells a key that is missing from one stored with an empty value.
    QString stored(const QString &section, const QString &key) const
    {
        return IniFile(requestFile()).ReadString(section, key, u"?"_s);
    }

    std::unique_ptr<TFormMain> m_window;
};

} // namespace

// Fills every control with a pattern, takes a snapshot, leaves, opens the form again and compares.
// All three forms are saved in turn within one job, so the checks after the loop also show that
// saving one section keeps the others.
TEST_F(GridConnectionFormsTest, EveryControlOfEachFormRoundTripsThroughItsSectionOfTheRequestFile)
{
    openJob();
    for (const FormCase &c : formCases()) {
        SCOPED_TRACE(c.section.toStdString());
        openForm(c);
        QWidget *panel = form()->findChild<QWidget *>(c.panel);
        ASSERT_NE(panel, nullptr);
        int n = 0;
        // n counts every child widget, not just the inputs, so inserting a control shifts the
        // pattern for those after it. Odd edits get a leading blank and a "ž", the others an
        // equals sign and a "č": blanks, a second "=" in the line and letters outside ASCII must
        // all survive the file. The main breaker never gets the leading blank.
        for (QWidget *w : panel->findChildren<QWidget *>()) {
            ++n;
            if (auto *box = qobject_cast<QCheckBox *>(w))
                box->setChecked(n % 2 == 0);
            else if (auto *radio = qobject_cast<QRadioButton *>(w))
                SetButtonChecked(radio, n % 3 == 0);
            else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->parentWidget() == panel)
                edit->setText(n % 2 && edit->objectName() != u"nxeHlavniJistic"_s
                        ? u" "_s + edit->objectName() + u" ž"_s
                        : edit->objectName() + u" = č"_s);
        }
        if (QTableWidget *grid = form()->nxg) {
            // Stops before the last row, which holds the total and is filled in by the form.
            for (int row = 0; row + 1 < grid->rowCount(); ++row)
                SetCellText(grid, row, 1, QString::number(row) + u",5"_s);
        }
        // The file holds the texts as they were typed; read back, as every reader of the file
        // reads them, they lose the blanks at their ends.
        auto expected = controlValues(panel, form()->nxg);
        for (auto &[name, value] : expected)
            if (auto *text = std::get_if<QString>(&value))
                *text = text->trimmed();
        back();
        // Looks at the raw bytes: the leading blank is still in the file, and "ž" is the single
        // byte 9E, as in Windows-1250, not a UTF-8 pair. This expects nxeEAN to fall on an odd n.
        if (c.section == u"EON"_s) {
            EXPECT_TRUE(readFile(requestFile()).contains("nxeEAN= nxeEAN \x9E"));
        }
        openForm(c);
        // The panel is looked up again because the form has been left and reopened since the first
        // lookup.
        panel = form()->findChild<QWidget *>(c.panel);
        EXPECT_EQ(controlValues(panel, form()->nxg), expected);
        back();
    }
    EXPECT_FALSE(readFile(requestFile()).contains("=>"));
    // The three forms keep their sections side by side, each under its component names.
    const IniFile file(requestFile());
    EXPECT_EQ(file.ReadSections(), (QStringList { u"EON"_s, u"CEZ"_s, u"EGD"_s }));
    EXPECT_EQ(stored(u"EON"_s, u"nxg-o"_s), u"0,5"_s);
    // Ten input rows hold 0,5 to 9,5, which add up to 45 + 5 = 50. On the EGD form seven rows hold
    // 0,5 to 6,5, giving 21 + 3,5 = 24,5.
    EXPECT_EQ(stored(u"EON"_s, u"nxg-cip"_s), u"50"_s);
    EXPECT_EQ(stored(u"EGD"_s, u"nxg-cip"_s), u"24,5"_s);
    EXPECT_TRUE(file.ValueExists(u"EON"_s, u"cbPrime"_s));
    EXPECT_TRUE(file.ValueExists(u"EGD"_s, u"rbHDVCu"_s));
    EXPECT_FALSE(file.ValueExists(u"CEZ"_s, u"nxg-cip"_s));
    EXPECT_FALSE(file.ValueExists(u"EON"_s, u"lEAN"_s));
}

// Uses click() rather than setChecked(), so the boxes go through the same path as a user's click.
// Unlike radio buttons, a group may end up with nothing ticked.
TEST_F(GridConnectionFormsTest, GroupedCheckBoxesAllowAtMostOneAndMayBeLeftEmpty)
{
    openJob();
    openForm(formCases()[0]);
    auto *eon = page<TFormPripoj>();
    eon->cbPripoj1a->click();
    eon->cbPripoj1c->click();
    EXPECT_FALSE(eon->cbPripoj1a->isChecked());
    EXPECT_TRUE(eon->cbPripoj1c->isChecked());
    // Clicking the ticked box again clears it without bringing the earlier choice back.
    eon->cbPripoj1c->click();
    EXPECT_FALSE(eon->cbPripoj1a->isChecked());
    EXPECT_FALSE(eon->cbPripoj1c->isChecked());
    // Group 0 boxes and other groups are left alone.
    eon->cbPripoj1->click();
    eon->cbPripoj2->click();
    eon->cbPripoj2a->click();
    eon->cbPripoj1a->click();
    EXPECT_TRUE(eon->cbPripoj1->isChecked());
    EXPECT_TRUE(eon->cbPripoj2->isChecked());
    EXPECT_TRUE(eon->cbPripoj2a->isChecked());
    eon->cbPripoj3ne->click();
    eon->cbPripoj3->click();
    EXPECT_FALSE(eon->cbPripoj3ne->isChecked());
    back();
    // Ticks are stored as 1 and 0, so a cleared box still has its key.
    EXPECT_EQ(stored(u"EON"_s, u"cbPripoj3"_s), u"1"_s);
    EXPECT_EQ(stored(u"EON"_s, u"cbPripoj3ne"_s), u"0"_s);

    openForm(formCases()[1]);
    auto *cez = page<TFormPripojC>();
    // On this form boxes with different digits in their names exclude each other, so the digit
    // does not tell the group, unlike cbPripoj1a and cbPripoj2a above.
    cez->cbPripoj1f->click();
    cez->cbPripoj3f->click();
    EXPECT_FALSE(cez->cbPripoj1f->isChecked());
    EXPECT_TRUE(cez->cbPripoj3f->isChecked());
    back();

    // On the EG.D form several activities may be chosen; a radio pair keeps one of two.
    openForm(formCases()[2]);
    auto *egd = page<TFormPripojG>();
    egd->cbcPripojeniNovehoOM->click();
    egd->cbcZvyseniJistice->click();
    EXPECT_TRUE(egd->cbcPripojeniNovehoOM->isChecked());
    EXPECT_TRUE(egd->cbcZvyseniJistice->isChecked());
    // Neither radio button is chosen at first; the form does not preselect one.
    EXPECT_FALSE(egd->rbMereniPrime->isChecked());
    EXPECT_FALSE(egd->rbMereniNeprime->isChecked());
    egd->rbMereniPrime->click();
    egd->rbMereniNeprime->click();
    EXPECT_FALSE(egd->rbMereniPrime->isChecked());
    EXPECT_TRUE(egd->rbMereniNeprime->isChecked());
    // This button belongs to another radio group, so the choice made just before has to stay.
    egd->rbHDVCu->click();
    EXPECT_TRUE(egd->rbMereniNeprime->isChecked());
    back();
}

// The unit is dropped when the form is opened, not when it is left: the first save writes "3 x 25
// A" as typed, reopening shows "3 x 25" and sets the phase boxes, and only the second save writes
// the shortened text.
TEST_F(GridConnectionFormsTest, MainBreakerTypedWithItsUnitIsStoredWithoutItAndTicksItsPhases)
{
    openJob();
    openForm(formCases()[0]);
    auto *eon = page<TFormPripoj>();
    // The wrong phase is ticked by hand first, to show that the breaker text overrules it on
    // reopening.
    eon->cb1faz->click();
    QTest::keyClicks(eon->nxeHlavniJistic, u"3 x 25 A"_s);
    back();
    EXPECT_EQ(stored(u"EON"_s, u"nxeHlavniJistic"_s), u"3 x 25 A"_s);
    openForm(formCases()[0]);
    eon = page<TFormPripoj>();
    EXPECT_EQ(eon->nxeHlavniJistic->text(), u"3 x 25"_s);
    EXPECT_TRUE(eon->cb3faz->isChecked());
    EXPECT_FALSE(eon->cb1faz->isChecked());
    back();
    EXPECT_EQ(stored(u"EON"_s, u"nxeHlavniJistic"_s), u"3 x 25"_s);
    EXPECT_EQ(stored(u"EON"_s, u"cb3faz"_s), u"1"_s);
}

// The form recomputes the last row whenever an input power changes; the test only sets cells and
// never asks for a total.
TEST_F(GridConnectionFormsTest, TheTotalRowFollowsTheInputPowers)
{
    openJob();
    openForm(formCases()[0]);
    QTableWidget *grid = form()->nxg;
    ASSERT_EQ(grid->rowCount(), 11);
    EXPECT_EQ(CellText(grid, 0, 0), u"Osvětlení"_s);
    EXPECT_EQ(CellText(grid, 10, 0), u"Celkový instalovaný příkon"_s);
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    // A trailing kW is ignored and the comma is the decimal sign: 2,5 + 3 = 5,5. With 0,1 and 0,2
    // added below, the total becomes 5,8.
    SetCellText(grid, 0, 1, u"2,5 kW"_s);
    SetCellText(grid, 1, 1, u"3"_s);
    EXPECT_EQ(CellText(grid, 10, 1), u"5,5"_s);
    SetCellText(grid, 2, 1, u"0,1"_s);
    SetCellText(grid, 3, 1, u"0,2"_s);
    EXPECT_EQ(CellText(grid, 10, 1), u"5,8"_s);
    // A text that is no number empties the total altogether instead of being counted as zero.
    SetCellText(grid, 4, 1, u"hodně"_s);
    EXPECT_EQ(CellText(grid, 10, 1), QString());

    // Delete clears the selected input power; the kinds stay.
    grid->setCurrentCell(4, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(CellText(grid, 4, 1), QString());
    EXPECT_EQ(CellText(grid, 10, 1), u"5,8"_s);
    // Column 0 holds the kind of appliance, so the same sort of key press must leave it alone.
    grid->setCurrentCell(4, 0);
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(CellText(grid, 4, 0), u"Tepelné čerpadlo"_s);

    // Typed into the total row itself, nothing is recomputed.
    SetCellText(grid, 10, 1, u"99"_s);
    EXPECT_EQ(CellText(grid, 10, 1), u"99"_s);
    back();
    // The typed total is saved as it stands, because nothing recomputes it on the way out.
    EXPECT_EQ(stored(u"EON"_s, u"nxg-cip"_s), u"99"_s);

    // The EG.D table's total row cannot even be selected.
    openForm(formCases()[2]);
    grid = form()->nxg;
    ASSERT_EQ(grid->rowCount(), 8);
    // Neither flag may be set, hence the test of both bits at once. Row 7 is the last of eight.
    EXPECT_FALSE(grid->item(7, 1)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEditable));
    EXPECT_TRUE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    SetCellText(grid, 6, 1, u"1,25"_s);
    EXPECT_EQ(CellText(grid, 7, 1), u"1,25"_s);
    back();
}

// The right length depends on the field and the form: nxeEAN wants 11 characters on the EON form
// but accepts 9 on the EGD form. The checks use isHidden() because it reports the label's own
// state, whatever its parents' visibility.
TEST_F(GridConnectionFormsTest, LengthWarningsOfTheCodes)
{
    openJob();
    openForm(formCases()[0]);
    auto *eon = page<TFormPripoj>();
    EXPECT_EQ(eon->lEAN->text(), u"8591824"_s);
    EXPECT_TRUE(eon->lEANerr->isHidden());
    QTest::keyClicks(eon->nxeEAN, u"1234567890"_s);
    EXPECT_FALSE(eon->lEANerr->isHidden());
    QTest::keyClicks(eon->nxeEAN, u"1"_s);
    EXPECT_TRUE(eon->lEANerr->isHidden());
    back();

    openForm(formCases()[2]);
    auto *egd = page<TFormPripojG>();
    QTest::keyClicks(egd->nxeEAN, u"123456789"_s);
    EXPECT_TRUE(egd->lEANerr->isHidden());
    QTest::keyClicks(egd->nxeVyrCisElektromeru, u"123456789"_s);
    EXPECT_FALSE(egd->lVyrCisElektromeru->isHidden());
    back();

    // The warning follows what is stored when the form opens again.
    IniFile(requestFile()).WriteString(u"EON"_s, u"nxeEAN"_s, u"123"_s);
    openForm(formCases()[0]);
    // Nothing was typed this time; the three stored characters alone bring the warning up.
    EXPECT_FALSE(page<TFormPripoj>()->lEANerr->isHidden());
    back();
}

TEST_F(GridConnectionFormsTest, InstallerPartComesFromTheTechnicianAndTheTitlePageOnlyIntoEmptyEdits)
{
    openJob();
    // Set in the title page's edit before the form is opened, since the form takes the report
    // number when it opens.
    page<TForm0titul>()->eCisloZpravy->setText(u"RE-24-0001/A"_s);
    openForm(formCases()[2]);
    auto *egd = page<TFormPripojG>();
    EXPECT_EQ(egd->nxefJmeno->text(), u"Jan Novák / Elektro s.r.o."_s);
    EXPECT_EQ(egd->nxefAdresa->text(), u"Dlouhá 5, Brno"_s);
    EXPECT_EQ(egd->nxefPSC->text(), u"602 00"_s);
    EXPECT_EQ(egd->nxefTelefon->text(), u"777 123 456"_s);
    EXPECT_EQ(egd->nxefIC->text(), QString());
    EXPECT_EQ(egd->nxefosved->text(), u"E-123"_s);
    EXPECT_EQ(egd->nxemCisloZpravy->text(), u"RE-24-0001/A"_s);
    // No date of issue on the title page: today.
    EXPECT_EQ(egd->nxemDatumRevizniZpravy->text(), u"20. listopad 2024"_s);

    egd->nxefJmeno->setText(u"Jiná firma"_s);
    // The two edits part ways on reopening: the changed name is kept, while the emptied one counts
    // as not filled in and gets the technician's value again.
    egd->nxefosved->clear();
    back();
    openForm(formCases()[2]);
    egd = page<TFormPripojG>();
    EXPECT_EQ(egd->nxefJmeno->text(), u"Jiná firma"_s);
    EXPECT_EQ(egd->nxefosved->text(), u"E-123"_s);
    back();
}

// Closing the form's window has to act like its back button: save, return to the title page and
// leave the job open.
TEST_F(GridConnectionFormsTest, TheCloseBoxGoesBackToThePageTheFormWasOpenedFrom)
{
    openJob();
    openForm(formCases()[1]);
    page<TFormPripojC>()->nxezJmeno->setText(u"Zákazník"_s);
    form()->close();
    waitForPage(0);
    EXPECT_NE(page<TForm0titul>(), nullptr);
    EXPECT_EQ(stored(u"CEZ"_s, u"nxezJmeno"_s), u"Zákazník"_s);
    EXPECT_TRUE(navigator().jobOpen());
}

TEST_F(GridConnectionFormsTest, TheFormStaysWhenItsFileCannotBeWrittenUnlessTheUserLetsItGo)
{
    openJob();
    openForm(formCases()[0]);
    page<TFormPripoj>()->nxeAdresaOM->setText(u"Dlouhá 5"_s);
    // From here on writes fail until clear(). The answer to the question is set up before the
    // click, because the dialog appears during it.
    WriteFaults::failAfterBytes(0);
    dialogs().expectMessage(u"Opustit formulář bez uložení?"_s, mrNo);
    form()->nxbZpet->click();
    // Gives the event loop time to run, so that a page change started despite the answer "No"
    // would show up in the next check.
    QTest::qWait(20);
    EXPECT_EQ(navigator().CurrentPage, 106);
    WriteFaults::clear();
    back();
    EXPECT_EQ(stored(u"EON"_s, u"nxeAdresaOM"_s), u"Dlouhá 5"_s);

    openForm(formCases()[0]);
    page<TFormPripoj>()->nxeAdresaOM->setText(u"ztracená"_s);
    WriteFaults::failAfterBytes(0);
    dialogs().expectMessage(u"Opustit formulář bez uložení?"_s, mrYes);
    // With "Yes" the form goes and its text is lost; the file keeps "Dlouhá 5" from the earlier
    // save.
    back();
    WriteFaults::clear();
    EXPECT_EQ(stored(u"EON"_s, u"nxeAdresaOM"_s), u"Dlouhá 5"_s);
}

TEST_F(GridConnectionFormsTest, PrintButtonShowsTheFormsPrintoutOverIt)
{
    openJob();
    struct Expected
    {
        int mode;
        int pages;
    };
    // Print mode and page count for each form, in the order of formCases().
    const Expected expected[] = { { 7, 1 }, { 8, 1 }, { 9, 2 } };
    for (size_t i = 0; i < formCases().size(); ++i) {
        const FormCase &c = formCases()[i];
        SCOPED_TRACE(c.section.toStdString());
        openForm(c);
        TConnectionForm *opener = form();
        bool ownerHidden = false;
        // The handler is registered before the click because the dialog is modal: the click
        // returns only after the handler has closed it.
        dialogs().expectModal(u"FormTisk"_s, [&](QDialog &dialog) {
            auto &print = static_cast<TFormTisk &>(dialog);
            EXPECT_EQ(print.PrintMode, expected[i].mode);
            EXPECT_EQ(print.PageCount, expected[i].pages);
            EXPECT_EQ(print.OwnerWindow, opener);
            EXPECT_TRUE(PrintPainterFor(expected[i].mode));
            // Noted while the dialog is open; by the time click() returns, the form is visible
            // again.
            ownerHidden = !opener->isVisible();
            print.nxbZpet->click();
            return print.result();
        });
        form()->nxbTisk->click();
        EXPECT_TRUE(ownerHidden);
        EXPECT_TRUE(opener->isVisible());
        back();
    }
}

TEST_F(GridConnectionFormsTest, AnUnreadableRequestFileIsNamedAndNeverSavedOver)
{
    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(requestFile()));
    openJob();
    // The message is expected on opening, and it has to name the file. On leaving, the form asks
    // as it does after a failed write, and the folder must still be there afterwards.
    dialogs().expectMessage(u"P-000001.xwi"_s, mrOk);
    openForm(formCases()[1]);
    page<TFormPripojC>()->nxezJmeno->setText(u"Zákazník"_s);
    dialogs().expectMessage(u"Opustit formulář bez uložení?"_s, mrYes);
    back();
    EXPECT_TRUE(QFileInfo(requestFile()).isDir());
}
