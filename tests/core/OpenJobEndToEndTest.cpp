/*
 * Drives the real main window through creating, paging through, closing, reopening and restarting
 * with a job, and checks that its data and its page buttons survive each time. The fixture
 * prepares a data folder and rebuilds the main window from it. Its helpers click real buttons and
 * then wait for the page navigator to settle before checking anything. Both tests follow one
 * order: startProgram, createJob, a table of walk steps, closeToJobList, then a shared lambda that
 * reopens the job, run once in the same window and once after a new startProgram. The first test
 * uses a job with fixed chapters, the second one whose chapters come from an outline in its
 * settings file.
 */
#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/FormNovaAkce.h"
#include "core/FormPlaceholderPage.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// A job's whole life through the real main window: made with "Nová akce", opened, walked page by
// page, closed to the job list and opened again, then once more after the program was started
// anew. Every page window is still the stand-in page, made by the page factory as the real one
// will be.

namespace {

// One step of a walk through the open job: what is clicked and the window that must come up.
struct Step
{
    const char *action;
    std::function<void(TFormPlaceholderPage &)> act;
    QString windowClass;
    // Compared with both the page window's own number and the navigator's CurrentPage. Values 0 to
    // 8 match the index of a page button; the windows reached in other ways have numbers from 104
    // up.
    int page;
};

// Returns a closure, so nothing is clicked while the step table is being built. The page is passed
// in at run time because each step may act on a different window from the one before.
std::function<void(TFormPlaceholderPage &)> pageButton(int button)
{
    return [button](TFormPlaceholderPage &page) { page.nxbPages[button]->click(); };
}

// Ignores the page it is given and asks the navigator by code, for windows that these tests open
// without a button.
std::function<void(TFormPlaceholderPage &)> request(int code)
{
    return [code](TFormPlaceholderPage &) { RequestPage(code); };
}

void clickPrint(TFormPlaceholderPage &page)
{
    page.nxbTisk->click();
}

void clickStatement(TFormPlaceholderPage &page)
{
    page.nxbVykaz->click();
}

void clickBack(TFormPlaceholderPage &page)
{
    page.nxbZpet->click();
}

// Closing a page window counts as navigation here: the walks expect the page shown before it to
// come back.
void closeBox(TFormPlaceholderPage &page)
{
    page.close();
}

class OpenJobEndToEndTest : public TessoraTest
{
protected:
    // The data folder has to be filled before startProgram, because the main window reads its
    // tables from there.
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        ClearPageWindows();
        InstallPageNavigation();
        // Another customer's job, so that the new one has to be found among others.
        WriteJobTables(dataDir(), { u"Škola"_s, u"Dílna"_s }, { { .customer = 2, .name = u"Hromosvod"_s, .type = 2 } });
        // The texts the system paragraphs of a new text library start from.
        writeFile(dataPath(u"Texty/00000000.tx1"_s), "Vymezení");
        writeFile(dataPath(u"Texty/00000000.tx2"_s), "Popis");
    }

    void TearDown() override
    {
        // The window goes first, then the deferred deletions are run by hand, since objects given
        // to deleteLater would otherwise wait for an event loop that the test does not enter again
        // here.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        // This hook is global and would otherwise carry over into the next test.
        MainWindowServices::openJob = nullptr;
        TessoraTest::TearDown();
    }

    // The program starts (again): a main window from the files of the data folder.
    void startProgram()
    {
        // Reset before make_unique on purpose: a plain assignment would construct the new window
        // while the old one still existed, which is not how a restart behaves.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window = std::make_unique<TFormMain>();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    TFormMain &window() { return *m_window; }
    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    // Null when no page is up or when the window is of another class, so callers that may run
    // between pages have to check it.
    TFormPlaceholderPage *page() { return qobject_cast<TFormPlaceholderPage *>(navigator().PageForm()); }

    // "Nová akce" for customer 1 with the chooser's item; the new job opens at its title page.
    qint64 createJob(int chooserItem)
    {
        // The new job belongs to the customer the table stands on. EXPECT is used because the
        // ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(window().cdsOdber->Locate(u"CisloOdberatele"_s, 1));
        // Read before the click, while the number is still the next free one; this is how the
        // caller knows which job to look for later.
        const qint64 number = window().cdsAkce->nextAutoIncrement();
        // The script has to be registered before the button is clicked, because the modal dialog
        // runs inside that click.
        dialogs().expectModal(u"FormNovaAkce"_s, [chooserItem](QDialog &dialog) {
            QListWidget *list = static_cast<TFormNovaAkce &>(dialog).lbTypAkce;
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(chooserItem)).center());
            return DialogScript::UseDialogResult;
        });
        window().nxbAkceNewVychozi->click();
        expectPage(u"TForm0titul"_s, 0);
        return number;
    }

    void openJob(qint64 number)
    {
        ASSERT_TRUE(window().cdsAkce->Locate(u"CisloAkce"_s, number));
        window().nxbAkceOpen->click();
        expectPage(u"TForm0titul"_s, 0);
    }

    void closeToJobList()
    {
        page()->nxbAkce->click();
        // Waits up to two seconds while events are processed, rather than expecting the job to be
        // closed as soon as the click returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 2000));
        EXPECT_EQ(FormDB, nullptr);
        EXPECT_TRUE(window().isVisible());
    }

    void expectPage(const QString &windowClass, int currentPage)
    {
        // The page pointer is tested first because it can be null during a change. Both timers
        // must also have stopped; otherwise a change still in progress could replace the window
        // just after it was accepted.
        const auto shown = [&] {
            return page() && page()->windowClass() == windowClass && page()->pageWindow().page == currentPage
                && page()->isVisible() && !navigator().TimerAkceStart->isActive()
                && !navigator().TimerAkcePokracovani->isActive();
        };
        // A failed ASSERT leaves only this helper, not the test, so the caller carries on with the
        // next statement.
        ASSERT_TRUE(QTest::qWaitFor(shown, 2000))
            << "waiting for " << windowClass.toStdString() << " " << currentPage
            << ", shown: " << (page() ? page()->windowClass().toStdString() : std::string("none"));
        EXPECT_EQ(navigator().CurrentPage, currentPage);
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(page()->windowTitle().endsWith(u": (nová akce) [%1]"_s.arg(Globals.Job.CurrentJobNumber)))
            << page()->windowTitle().toStdString();
    }

    void walk(const std::vector<Step> &steps)
    {
        // The action's name is added to any failure inside the step. If a step fails but a page is
        // still up, the walk goes on from that page, so the first failure reported is the one to
        // look at.
        for (const Step &step : steps) {
            SCOPED_TRACE(step.action);
            ASSERT_NE(page(), nullptr);
            step.act(*page());
            expectPage(step.windowClass, step.page);
        }
    }

    QStringList buttonCaptions()
    {
        QStringList captions;
        for (QPushButton *button : page()->nxbPages)
            captions << button->text();
        return captions;
    }

    // The values of a field over the rows a table shows.
    static QStringList column(ClientDataSet &table, const QString &field)
    {
        // Follows the table's filter: hidden rows are not returned, so a caller that needs them
        // must switch the filter off first.
        QStringList values;
        for (int i = 0; i < table.visibleCount(); ++i)
            values << table.visibleRow(i).text(field);
        return values;
    }

    // Leaves the table on the new row, which lets the caller read that row's generated key
    // straight away.
    static void appendRow(ClientDataSet &table, const std::vector<std::pair<QString, QVariant>> &values)
    {
        table.Append();
        for (const auto &[field, value] : values)
            table.FieldByName(field).setValue(value);
        table.Post();
    }

    // Owned by the fixture; empty until startProgram runs.
    std::unique_ptr<TFormMain> m_window;
};

} // namespace

TEST_F(OpenJobEndToEndTest, AnElectricalJobKeepsItsTablesAcrossClosingAndRestarting)
{
    startProgram();
    const qint64 number = createJob(0); // "Elektro"
    const QString jobNumber = JobNumberText(number);
    EXPECT_EQ(Globals.Job.CurrentJobType, u"E"_s);
    EXPECT_EQ(page()->windowTitle(),
        u"xw Tessora - Titulní strana - Elektrická instalace: (nová akce) [%1]"_s.arg(jobNumber));
    ASSERT_NE(FormDB, nullptr);

    // What the pages would enter: a switchboard with a circuit, a room and a defect.
    appendRow(*FormDB->cdsRozv1, { { u"Sort"_s, u"000000000000001"_s }, { u"MistoMereni"_s, u"RH1"_s } });
    // The circuit takes CisloMista from the switchboard row just posted, so the order of these two
    // calls matters.
    appendRow(*FormDB->cdsRozv2,
        { { u"CisloMista"_s, FormDB->cdsRozv1->FieldByName(u"CisloMista"_s).asInteger() },
            { u"Sort"_s, u"000000000000001"_s }, { u"JisteniObvodu"_s, u"B16"_s } });
    appendRow(*FormDB->cdsMist1, { { u"Sort"_s, u"000000000000001"_s }, { u"NazevProstoru"_s, u"Kotelna"_s } });
    appendRow(*FormDB->cdsZav, { { u"Sort"_s, u"000000000000001"_s }, { u"Text"_s, u"Chybí kryt svorkovnice."_s } });

    // Several chapters share the class TForm1txt, so only the page number tells chapter 1 from
    // chapter 2. Chapters 3, 4 and 6 have window classes of their own.
    walk({
        { "chapter 1", pageButton(1), u"TForm1txt"_s, 1 },
        { "chapter 2", pageButton(2), u"TForm1txt"_s, 2 },
        { "chapter 3", pageButton(3), u"TForm3rozv"_s, 3 },
        { "chapter 4", pageButton(4), u"TForm4mist"_s, 4 },
        { "chapter 5", pageButton(5), u"TForm1txt"_s, 5 },
        { "chapter 6", pageButton(6), u"TForm6zav"_s, 6 },
        { "chapter 7", pageButton(7), u"TForm1txt"_s, 7 },
        { "notes", pageButton(8), u"TForm1txt"_s, 8 },
        { "title page", pageButton(0), u"TForm0titul"_s, 0 },
        { "print preview", clickPrint, u"TFormTisk"_s, 104 },
        { "its close box", closeBox, u"TForm0titul"_s, 0 },
        { "work statement", clickStatement, u"TFormVykaz"_s, 105 },
        { "back", clickBack, u"TForm0titul"_s, 0 },
        { "E.ON form", request(PageCodes::GridConnectionEon), u"TFormPripoj"_s, 106 },
        { "back", clickBack, u"TForm0titul"_s, 0 },
        { "ČEZ form", request(PageCodes::GridConnectionCez), u"TFormPripojC"_s, 107 },
        { "back", clickBack, u"TForm0titul"_s, 0 },
        { "EG.D form", request(PageCodes::GridConnectionEgd), u"TFormPripojG"_s, 108 },
        { "back", clickBack, u"TForm0titul"_s, 0 },
    });
    // The history starts with the title page the job opened on and ends with the one the last
    // "back" returned to.
    EXPECT_EQ(navigator().lbHistorie.first(), u"0"_s);
    EXPECT_EQ(navigator().lbHistorie.last(), u"0"_s);
    closeToJobList();

    // Ends with the job closed, so it can be called again, with or without a restart in between.
    const auto expectJobKept = [&] {
        openJob(number);
        ASSERT_NE(FormDB, nullptr);
        EXPECT_EQ(column(*FormDB->cdsRozv1, u"MistoMereni"_s), QStringList { u"RH1"_s });
        // The circuit is still its switchboard's.
        EXPECT_EQ(column(*FormDB->cdsRozv2, u"JisteniObvodu"_s), QStringList { u"B16"_s });
        EXPECT_EQ(column(*FormDB->cdsMist1, u"NazevProstoru"_s), QStringList { u"Kotelna"_s });
        EXPECT_EQ(column(*FormDB->cdsZav, u"Text"_s), QStringList { u"Chybí kryt svorkovnice."_s });
        // The text library's system chapter is made once, not again at each opening.
        FormDB->cdsTexty1->setFiltered(false);
        EXPECT_EQ(column(*FormDB->cdsTexty1, u"NazevKapitoly"_s).count(u"SYSTÉM"_s), 1);
        FormDB->cdsTexty1->setFiltered(true);
        EXPECT_EQ(buttonCaptions(),
            (QStringList { u"Titulní strana"_s, u"1. Vymezení"_s, u"2. Popis"_s, u"3. Rozvaděč"_s, u"4. Prostory"_s,
                u"5. Ochrany"_s, u"6. Závady"_s, u"7. Závěr"_s, u"Poznámky"_s }));
        closeToJobList();
    };
    {
        SCOPED_TRACE("reopened");
        expectJobKept();
    }
    {
        SCOPED_TRACE("after a restart");
        startProgram();
        // The program starts on the job worked on last.
        EXPECT_EQ(window().cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), number);
        EXPECT_EQ(window().cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"(nová akce)"_s);
        expectJobKept();
    }
    // Both jobs are in the stored job list; the other customer's job was left alone.
    ClientDataSet saved;
    // The fields are defined before loading. Using a separate table checks what is in the file,
    // not what the main window holds in memory.
    DefineJobFields(saved);
    ASSERT_TRUE(saved.LoadFromFile(dataPath(DataLayout::JobsFile)).ok());
    EXPECT_EQ(saved.Lookup(u"CisloAkce"_s, number, u"NazevAkce"_s).toString(), u"(nová akce)"_s);
    EXPECT_EQ(saved.Lookup(u"CisloAkce"_s, 1, u"NazevAkce"_s).toString(), u"Hromosvod"_s);
    EXPECT_DOUBLE_EQ(saved.Lookup(u"CisloAkce"_s, 1, u"DatEditace"_s).toDouble(), 40001);
}

TEST_F(OpenJobEndToEndTest, AnOutlineJobKeepsItsOutlineAndDefects)
{
    startProgram();
    const qint64 number = createJob(8); // "Trafo"
    EXPECT_EQ(Globals.Job.CurrentJobType, u"T"_s);
    // Nine buttons for five chapters: index 0 is the title page, 1 to 5 the chapters, 6 and 7 stay
    // blank and 8 is the notes.
    const QStringList defaultCaptions = { u"Titulní strana"_s, u"1. Popis"_s, u"2. Hlavní"_s, u"3. Kontroly"_s,
        u"4. Závady"_s, u"5. Závěr"_s, {}, {}, u"Poznámky"_s };
    EXPECT_EQ(buttonCaptions(), defaultCaptions);
    // The new job's outline is its type's default, written into its settings file at once.
    const IniFile settings(JobInitFile(number, 9));
    EXPECT_EQ(settings.ReadInteger(u"Osnova"_s, u"Pocet"_s, 0), 5);
    EXPECT_EQ(settings.ReadString(u"Osnova"_s, u"4-typ"_s, {}), u"zav"_s);

    ASSERT_NE(FormDB, nullptr);
    appendRow(*FormDB->cdsZav, { { u"Sort"_s, u"000000000000001"_s }, { u"Text"_s, u"Olej pod transformátorem."_s } });
    // The outline editor of the title page renames a chapter.
    Globals.Job.ChapterOutline[2].caption = u"Jištění"_s;
    ASSERT_TRUE(WriteOutlineOfJob());

    // "Next" after chapter 5 goes to page 0, passing over the blank buttons and the notes. Here
    // "back" and the close box return to page 8, which shows that they go to the previous page and
    // not always to the title page.
    walk({
        { "chapter 1", pageButton(1), u"TForm1txt"_s, 1 },
        { "next", [](TFormPlaceholderPage &page) { page.nxbDalsi->click(); }, u"TForm1txt"_s, 2 },
        { "chapter 3", pageButton(3), u"TForm1txt"_s, 3 },
        { "chapter 4, the defects", pageButton(4), u"TForm6zav"_s, 4 },
        { "chapter 5", pageButton(5), u"TForm1txt"_s, 5 },
        { "next after the last chapter", [](TFormPlaceholderPage &page) { page.nxbDalsi->click(); }, u"TForm0titul"_s,
            0 },
        { "notes", pageButton(8), u"TForm1txt"_s, 8 },
        { "print preview", clickPrint, u"TFormTisk"_s, 104 },
        { "its close box", closeBox, u"TForm1txt"_s, 8 },
        { "work statement", clickStatement, u"TFormVykaz"_s, 105 },
        { "back", clickBack, u"TForm1txt"_s, 8 },
        // An outline job has no grid-connection forms.
        { "E.ON form", request(PageCodes::GridConnectionEon), u"TForm0titul"_s, 0 },
    });
    EXPECT_EQ(page()->nxbPages[2]->text(), u"2. Jištění"_s);
    closeToJobList();

    const QStringList renamed = { u"Titulní strana"_s, u"1. Popis"_s, u"2. Jištění"_s, u"3. Kontroly"_s, u"4. Závady"_s,
        u"5. Závěr"_s, {}, {}, u"Poznámky"_s };
    const auto expectJobKept = [&] {
        openJob(number);
        EXPECT_EQ(Globals.Job.ChapterCount, 5);
        // The defects chapter follows the outline: entry 4 has the type "zav", so page 4 opens
        // TForm6zav, the window that page 6 opens in the electrical job.
        EXPECT_EQ(Globals.Job.DefectsChapter, 4);
        EXPECT_EQ(buttonCaptions(), renamed);
        ASSERT_NE(FormDB, nullptr);
        EXPECT_EQ(column(*FormDB->cdsZav, u"Text"_s), QStringList { u"Olej pod transformátorem."_s });
        // The first call makes the closure, the second runs it on the page now shown.
        pageButton(4)(*page());
        expectPage(u"TForm6zav"_s, 4);
        closeToJobList();
    };
    {
        SCOPED_TRACE("reopened");
        expectJobKept();
    }
    {
        SCOPED_TRACE("after a restart");
        startProgram();
        expectJobKept();
    }
    // A fresh IniFile reads the renamed caption back after the restart; key "2-tl" belongs to
    // entry 2 of the outline.
    EXPECT_EQ(IniFile(JobInitFile(number, 9)).ReadString(u"Osnova"_s, u"2-tl"_s, {}), u"Jištění"_s);
}
