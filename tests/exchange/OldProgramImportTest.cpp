/*
 * Drives the import of an older program's job through the real windows. The main window's menu
 * item opens the chooser TFormImpSel, which lists older customers and jobs; its button opens
 * TFormImport, which creates a job for the customer selected in the main window. The windows are
 * modal, so a test queues its dialog script first and then triggers the menu item, which returns
 * when the windows are closed. Results are read from the job table, the job's settings file, its
 * page texts and its saved tables, with Globals.Job naming the new job. Further tests cover a lost
 * report, a step that throws, a report of arbitrary bytes and the search for the older program's
 * folder.
 */
#include "exchange/OldProgramImport.h"
#include "exchange/FormImpSel.h"
#include "exchange/FormImport.h"
#include "exchange/OldProgramFiles.h"
#include "exchange/OldProgramLists.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageTables.h"
#include "core/PageTextFiles.h"
#include "editor/JobSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/StyledMemo.h"

#include "support/JobFixtures.h"
#include "support/OldProgramFixtures.h"
#include "support/TessoraTest.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the older program's files and the scripts for the two windows. The import is hooked into
// the main window through static functions, so set-up and clean-up must go together: what SetUp
// registers, TearDown clears.
class OldProgramImportTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
        m_old = std::make_unique<OldProgramFixture>(programDir());
        m_old->configure(dataDir());
        RegisterOldProgramImport();
    }

    void TearDown() override
    {
        MainWindowServices::importOldJob = {};
        // The hook is static and would outlive the test. The one set below captures the test's
        // local variables by reference, which no longer exist when the next test runs.
        TFormImport::StepHook = {};
        TessoraTest::TearDown();
    }

    // The tables are written before the window is created, so that it starts with these customers.
    // No jobs are given, which is why an imported job gets the number 000001.
    std::unique_ptr<TFormMain> openMainWindow(const QStringList &customers = { u"Firma A"_s })
    {
        WriteJobTables(dataDir(), customers, {});
        auto window = std::make_unique<TFormMain>();
        window->show();
        return window;
    }

    // The chooser comes up, reloads the lists, selects the older job and starts its import;
    // `watch` looks at the import window once the import has ended.
    void expectImport(int oldJob, std::function<void(TFormImport &)> watch = {})
    {
        // The script runs after this method has returned, so the job number and `watch` are
        // captured by value; a reference to them would dangle. A `watch` may itself refer to the
        // test's variables, which live on while the test waits in trigger().
        dialogs().expectModal(u"FormImpSel"_s, [this, oldJob, watch](QDialog &dialog) {
            auto &chooser = static_cast<TFormImpSel &>(dialog);
            chooser.nxbNacist->click();
            // The job list is filtered by the chosen customer, so the customer has to be selected
            // before the job can be found.
            EXPECT_TRUE(chooser.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
            EXPECT_TRUE(chooser.cdsAkce->Locate(u"CisloAkce"_s, oldJob));
            // Queued while the chooser is already running, just ahead of the click that opens the
            // import window.
            dialogs().expectModal(u"FormImport"_s, [watch](QDialog &importDialog) {
                auto &import = static_cast<TFormImport &>(importDialog);
                // Waits with the event loop running, because the import proceeds inside the
                // window; a plain wait would block it. After 20 seconds the check fails instead of
                // hanging.
                EXPECT_TRUE(QTest::qWaitFor([&] { return import.importEnded(); }, 20000));
                EXPECT_TRUE(import.nxbZpet->isEnabled());
                // Without a `watch` the function object is empty, and calling it would throw.
                if (watch)
                    watch(import);
                import.nxbZpet->click();
                return DialogScript::UseDialogResult;
            });
            chooser.nxbImport->click();
            return DialogScript::UseDialogResult;
        });
    }

    static QStringList listLines(const QListWidget &list)
    {
        QStringList lines;
        for (int i = 0; i < list.count(); ++i)
            lines << list.item(i)->text();
        return lines;
    }

    // The rows of a saved table of the job, as their field joined by "|".
    QStringList savedRows(PageTables::Table table, const QStringList &fields) const
    {
        // The field definitions must be set before loading. The rows come from the file on the
        // disk and not from a table held by a window, and the file is that of the job in
        // Globals.Job, so the import must have left its new job current.
        ClientDataSet data;
        data.setFieldDefs(PageTables::Fields(table));
        EXPECT_TRUE(data.LoadFromFile(PageTables::FilePath(table, Globals.DataDir, Globals.Job)).ok());
        QStringList rows;
        for (data.First(); !data.Eof(); data.Next()) {
            QStringList values;
            for (const QString &field : fields)
                values << data.FieldByName(field).asString();
            rows << values.join(u'|');
        }
        return rows;
    }

    // Reads the page text of the current job from its file, so a page that was not saved does not
    // pass unnoticed.
    static QString pageText(int page) { return ReadPageText(PageTextFile(Globals.Job, page)).text(); }

    std::unique_ptr<OldProgramFixture> m_old;
};

} // namespace

TEST_F(OldProgramImportTest, TransferMenuOfTheMainWindow)
{
    auto window = openMainWindow();
    QStringList captions;
    for (QAction *action : window->pmExpImp->actions())
        if (!action->isSeparator())
            captions << action->text();
    // Separators were left out, so this list holds the captions alone. The doubled "&&" is how Qt
    // writes a plain "&" in a menu.
    EXPECT_EQ(captions,
        (QStringList { u"EXPORT && IMPORT"_s, u"export označené akce"_s, u"import akce"_s,
            u"import akce z programu Tessora2"_s, u"export seznamu akcí do Excelu"_s }));
    // The first entry serves as a heading and cannot be chosen.
    EXPECT_FALSE(window->pmExpImp->actions().first()->isEnabled());
    window->nxbExpImp->click();
    EXPECT_TRUE(window->pmExpImp->isVisible());
    window->pmExpImp->hide();

    // The chooser opens over the hidden main window, which comes back when it closes.
    dialogs().expectModal(u"FormImpSel"_s, [&](QDialog &dialog) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(dialog.windowTitle(), u"xw Tessora - Import"_s);
        static_cast<TFormImpSel &>(dialog).nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    window->miImp2k->trigger();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(OldProgramImportTest, ImportWindowCannotBeLeftBeforeItsImport)
{
    auto window = openMainWindow();
    TFormImpSel chooser(*window);
    // The window is built but not run, so these checks see it as it stands before its import. With
    // the start button hidden and the way back disabled, the user can neither start the import by
    // hand nor leave early.
    TFormImport import(*window, *chooser.FormParadox, &chooser);
    EXPECT_FALSE(import.nxbZpet->isEnabled());
    EXPECT_FALSE(import.nxbStart->isVisible());
    EXPECT_EQ(import.TimerStart->interval(), 1);
    EXPECT_FALSE(import.importEnded());
}

TEST_F(OldProgramImportTest, WithoutACustomerTheUserIsToldFirst)
{
    // An empty list of customers, in place of the default "Firma A".
    auto window = openMainWindow({});
    dialogs().expectMessage(u"Nejdříve zadejte odběratele (ke němuž se pak akce načte)."_s, mrOk);
    window->miImp2k->trigger();
    // The message must come instead of the chooser, not in addition to it.
    EXPECT_TRUE(dialogs().shownModals().isEmpty());
}

TEST_F(OldProgramImportTest, ChooserListsFiltersAndRemembers)
{
    m_old->writeLists();
    auto window = openMainWindow();
    {
        // The chooser lives in a block of its own, because the remembered selection is read from
        // the settings file after it has been destroyed.
        TFormImpSel chooser(*window);
        EXPECT_TRUE(chooser.lPoznamka->text().contains(m_old->settingFolder() + u'/'));
        chooser.nxbNacist->click();
        EXPECT_EQ(chooser.nxbNacist->text(), u"Načíst seznam odběratelů a akcí z programu Tessora2"_s);
        ASSERT_EQ(chooser.cdsOdber->RecordCount(), 2);

        // Kind tables and index are listed independently: job 7 stands there twice, job 8 of the
        // index has no text report and is left out; the common data of job 7 completes both rows.
        chooser.cdsAkce->setFiltered(false);
        // The 5 rows are counted with the filter off: 4 belong to customer 1 and 1 to customer 2,
        // as the filtered counts below show.
        EXPECT_EQ(chooser.cdsAkce->RecordCount(), 5);
        int sevens = 0;
        for (chooser.cdsAkce->First(); !chooser.cdsAkce->Eof(); chooser.cdsAkce->Next()) {
            const qint64 number = chooser.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger();
            EXPECT_NE(number, 8);
            if (number == 7) {
                ++sevens;
                EXPECT_EQ(chooser.cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Dům Novák"_s);
                EXPECT_EQ(chooser.cdsAkce->FieldByName(u"TypTessora"_s).asInteger(), 2);
                EXPECT_EQ(chooser.cdsAkce->FieldByName(u"Datum"_s).asDateTime(), DayNumber(QDate(2024, 3, 6)));
            }
        }
        EXPECT_EQ(sevens, 2);
        ASSERT_TRUE(chooser.cdsAkce->Locate(u"CisloAkce"_s, 10));
        EXPECT_EQ(chooser.cdsAkce->FieldByName(u"TypTessora"_s).asInteger(), 2); // "x" is no number
        EXPECT_TRUE(chooser.cdsAkce->FieldByName(u"Datum"_s).isNull());
        chooser.cdsAkce->setFiltered(true);

        // The job list follows the older customer and the kind switches.
        ASSERT_TRUE(chooser.cdsOdber->Locate(u"CisloOdberatele"_s, 1));
        // The 4 jobs of customer 1 split into 2 of either kind. Clicking i1 or i2 shows that kind
        // alone and turns the other off, and iVse brings both back.
        EXPECT_EQ(chooser.cdsAkce->RecordCount(), 4);
        QTest::mouseClick(chooser.i1, Qt::LeftButton);
        EXPECT_EQ(chooser.cdsAkce->RecordCount(), 2);
        EXPECT_EQ(chooser.i2Tag, 0);
        QTest::mouseClick(chooser.i2, Qt::LeftButton);
        EXPECT_EQ(chooser.cdsAkce->RecordCount(), 2);
        EXPECT_EQ(chooser.cdsAkce->FieldByName(u"TypAkce"_s).asInteger(), 2);
        QTest::mouseClick(chooser.iVse, Qt::LeftButton);
        EXPECT_EQ(chooser.cdsAkce->RecordCount(), 4);
        ASSERT_TRUE(chooser.cdsOdber->Locate(u"CisloOdberatele"_s, 2));
        ASSERT_EQ(chooser.cdsAkce->RecordCount(), 1);
        EXPECT_EQ(chooser.cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Garáž"_s);
        QTest::mouseClick(chooser.i1, Qt::LeftButton); // the customer has no electrical job
        EXPECT_EQ(chooser.cdsAkce->RecordCount(), 0);
        // The list is empty at this point, so there is no job to import and the button answers
        // with a message instead of the import window.
        dialogs().expectMessage(u"Nejdříve označte akci."_s, mrOk);
        chooser.nxbImport->click();
        // Shows both kinds again, so that job 10 is the current row when the chooser closes. That
        // is the number expected in the settings below.
        QTest::mouseClick(chooser.iVse, Qt::LeftButton);
    }
    const IniFile settings(dataPath(u"tessora.ini"_s));
    EXPECT_EQ(settings.ReadInteger(u"INIT-IMPORT"_s, u"Odberatel"_s, 0), 2);
    EXPECT_EQ(settings.ReadInteger(u"INIT-IMPORT"_s, u"Akce"_s, 0), 10);

    // The next time the lists come from the cached files, with the same selection, even with the
    // older program gone.
    QDir(m_old->folder()).removeRecursively();
    {
        // The new chooser is not told to load anything, so its rows and its selection can only
        // come from what the first one stored.
        TFormImpSel chooser(*window);
        EXPECT_EQ(chooser.cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
        EXPECT_EQ(chooser.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 10);
        // Reloading without the older program empties both lists.
        chooser.nxbNacist->click();
        EXPECT_TRUE(chooser.cdsOdber->IsEmpty());
        // With the filter off, an empty list means there are no jobs at all and not just none for
        // the selected customer. The filter is turned on again before the chooser closes.
        chooser.cdsAkce->setFiltered(false);
        EXPECT_TRUE(chooser.cdsAkce->IsEmpty());
        chooser.cdsAkce->setFiltered(true);
    }
    // With no job to remember, -2 replaces the earlier 10.
    EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadInteger(u"INIT-IMPORT"_s, u"Akce"_s, 0), -2);
}

TEST_F(OldProgramImportTest, BothKindsHiddenShowNoJob)
{
    m_old->writeLists();
    auto window = openMainWindow();
    {
        // This chooser just fills the stored lists. It is gone before the settings are changed, so
        // what it stores on closing cannot overwrite the two switches set below.
        TFormImpSel chooser(*window);
        chooser.nxbNacist->click();
    }
    IniFile settings(dataPath(u"tessora.ini"_s));
    settings.WriteInteger(u"INIT-IMPORT"_s, u"Elektro"_s, 0);
    settings.WriteInteger(u"INIT-IMPORT"_s, u"Hromosv"_s, 0);
    TFormImpSel chooser(*window);
    EXPECT_EQ(chooser.cdsAkce->RecordCount(), 0);
    // Both switches must be 0, since neither is negative when on; the lists are filled, so the
    // empty job list comes from the filter.
    EXPECT_EQ(chooser.i1Tag + chooser.i2Tag, 0);
}

TEST_F(OldProgramImportTest, ElectricalJobBecomesAJobOfTheSelectedCustomer)
{
    m_old->writeLists();
    m_old->writeElectricalJob();
    auto window = openMainWindow({ u"Firma A"_s, u"Firma B"_s });
    // The older job belongs to the older customer 1. Selecting customer 2 here shows that the new
    // job goes to the main window's selection and that the older number is not carried over.
    ASSERT_TRUE(window->cdsOdber->Locate(u"CisloOdberatele"_s, 2));
    QStringList errors;
    QStringList log;
    // The lists are copied while the import window still exists; it is gone by the time trigger()
    // returns.
    expectImport(7, [&](TFormImport &import) {
        errors = listLines(*import.lbErr);
        log = listLines(*import.lbLog);
        EXPECT_EQ(import.seCisloAkce->value(), 7);
        EXPECT_FALSE(import.pm->lines().isEmpty());
    });
    window->miImp2k->trigger();
    EXPECT_TRUE(window->isVisible());

    // The job record.
    ClientDataSet &jobs = *window->cdsAkce;
    ASSERT_EQ(jobs.RecordCount(), 1);
    EXPECT_EQ(jobs.FieldByName(u"CisloOdberatele"_s).asInteger(), 2);
    EXPECT_EQ(jobs.FieldByName(u"TypAkce"_s).asInteger(), 1);
    EXPECT_EQ(jobs.FieldByName(u"TypTessora"_s).asInteger(), 1);
    // The name is made from the first two lines of the subject, "Rodinný dům" and "Na Kopci 12".
    // The third line, "Praha 4", appears just in the settings text below.
    EXPECT_EQ(jobs.FieldByName(u"NazevAkce"_s).asString(), u"Rodinný dům; Na Kopci 12"_s);
    EXPECT_EQ(jobs.FieldByName(u"DatVykonanoOd"_s).asDateTime(), DayNumber(QDate(2024, 3, 5)));
    EXPECT_EQ(jobs.FieldByName(u"DatVykonanoDo"_s).asDateTime(), DayNumber(QDate(2024, 3, 7)));
    EXPECT_EQ(jobs.FieldByName(u"DatPredchoziTessora"_s).asDateTime(), DayNumber(QDate(2020, 4, 12)));
    // The record must be posted; a table left in editing would lose or block the new job.
    EXPECT_EQ(jobs.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);
    // ... on the disk at once.
    ClientDataSet saved;
    // Loads the job file into a separate table, so the check does not depend on what the window
    // holds in memory.
    saved.setFieldDefs(jobs.fieldDefs());
    ASSERT_TRUE(saved.LoadFromFile(dataPath(u"akce.xw"_s)).ok());
    EXPECT_EQ(saved.RecordCount(), 1);

    // The title page reads what the report gave.
    const IniFile settings(CurrentJobInitFile());
    // The subject keeps its line breaks as the pair \x01\x02, and the second line keeps its two
    // leading blanks.
    EXPECT_EQ(
        settings.ReadString(u"PredmetTessora"_s, u"Text"_s, {}), u"Rodinný dům\x01\x02  Na Kopci 12\x01\x02Praha 4"_s);
    EXPECT_EQ(ReadIniText(settings, u"Zdroje"_s, u"ZdrojGenerator"_s), u"10,5"_s);
    EXPECT_EQ(ReadIniText(settings, u"Sit"_s, u"2d"_s), u"TN-S"_s);
    EXPECT_EQ(ReadIniText(settings, u"MerPrist"_s, u"Izol-N"_s), u"MI 3102"_s);
    // With Init set, the title page takes its values from the file and not from its defaults.
    EXPECT_TRUE(settings.ReadBool(u"MerPrist"_s, u"Init"_s, false));
    EXPECT_TRUE(settings.ReadBool(u"Pocty"_s, u"Init"_s, false));
    EXPECT_EQ(ReadIniText(settings, u"Pocty"_s, u"Rozdelovnik2txt"_s), u"Revizní technik"_s);
    // The power of Kamna: 1 piece * 2 * 2000 = 4000, written by the appliances step into the same
    // settings file.
    EXPECT_EQ(settings.ReadInteger(u"Spotrebice"_s, u"Vykon2"_s, 0), 4000);

    // The chapters as page texts, the defects as the defects page's table.
    EXPECT_EQ(pageText(1), u"Revize celé elektroinstalace domu."_s);
    // The \x02 characters around "zděný" are part of the saved text and must survive the import.
    EXPECT_EQ(pageText(2), u"Dům je \x02zděný\x02, krov dřevěný.\r\nRozvody v trubkách."_s);
    EXPECT_EQ(pageText(5), u"Ochrana je funkční."_s);
    EXPECT_EQ(pageText(7), u"Doporučuje se výměna rozvaděče."_s);
    // The third defect spans two lines, and the break is kept inside its text instead of starting
    // a new row.
    EXPECT_EQ(savedRows(PageTables::Table::Zav, { u"Misto"_s, u"Text"_s }),
        (QStringList { u"Rozvaděč RH|chybí kryt svorkovnice"_s, u"KOUPELNA V PATŘE|zásuvka bez ochrany"_s,
            u"Sklep|vlhké zdivo\r\na plíseň"_s }));
    EXPECT_EQ(savedRows(PageTables::Table::Rozv1, { u"MistoMereni"_s }).size(), 6);
    EXPECT_EQ(savedRows(PageTables::Table::Rozv2, { u"JisteniObvodu"_s }).size(), 5);
    EXPECT_EQ(savedRows(PageTables::Table::Mist2, { u"PopisSpotrebice"_s }),
        (QStringList { u"Lampa"_s, u"Kamna"_s, u"Pračka"_s }));

    // The problems, in the list and as the notes page.
    ASSERT_GE(errors.size(), 4);
    EXPECT_EQ(errors.first(), u"SEZNAM CHYB PŘI EXPORTU:"_s);
    // The notes page is the error list itself, heading included, joined by line breaks, so the
    // user still finds the problems after the window is closed.
    EXPECT_EQ(pageText(8), errors.join(u"\r\n"_s));
    EXPECT_TRUE(pageText(8).contains(u"Rozvaděč 6: záznamy 4 až 99"_s));
    // Just the end of a log line is compared, because text in front of " > " precedes the message.
    EXPECT_TRUE(log.first().endsWith(u" > Start - akce [7]"_s)) << log.first().toStdString();
    EXPECT_TRUE(std::any_of(
        log.begin(), log.end(), [](const QString &l) { return l.endsWith(u"zrušeny konce stránek [1]"_s); }));
    EXPECT_TRUE(log.last().endsWith(u" > Import dokončen"_s));
}

TEST_F(OldProgramImportTest, LightningJobWithItsObjects)
{
    m_old->writeLists();
    m_old->writeLightningJob();
    auto window = openMainWindow();
    QStringList errors;
    expectImport(9, [&](TFormImport &import) { errors = listLines(*import.lbErr); });
    window->miImp2k->trigger();

    ClientDataSet &jobs = *window->cdsAkce;
    ASSERT_EQ(jobs.RecordCount(), 1);
    EXPECT_EQ(jobs.FieldByName(u"TypAkce"_s).asInteger(), 2);
    EXPECT_EQ(jobs.FieldByName(u"TypTessora"_s).asInteger(), 2);
    // Neither problem stops the import. The date of the previous report cannot be converted, and
    // defects are split by their numbering, so a text that does not begin with "1)" is not loaded.
    EXPECT_EQ(errors,
        (QStringList { u"SEZNAM CHYB PŘI EXPORTU:"_s, u"datum předchozí tessora - nelze převést"_s,
            u"závady nenačteny, nezačínají \"1)\""_s }));
    const IniFile settings(CurrentJobInitFile());
    EXPECT_EQ(ReadIniText(settings, u"Puda"_s, u"Text"_s), u"hlinitá\r\nvlhká"_s);
    EXPECT_EQ(pageText(1), u"Hromosvod skladu."_s);
    EXPECT_EQ(pageText(2), u"Jímací vedení FeZn."_s);
    EXPECT_EQ(savedRows(PageTables::Table::Mer1, { u"NazevObjektu"_s, u"Namereno"_s }), QStringList { u"Sklad|3,5"_s });
    EXPECT_EQ(savedRows(PageTables::Table::Mer2, { u"Zemnic"_s }), (QStringList { u"Z1"_s, u"Z2"_s }));
    // No table of an electrical job is read or written.
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"Elektro/3-Rozv1/3-000001.xw1"_s)));
}

TEST_F(OldProgramImportTest, JobWithoutReportOrTablesIsStillMadeAndSaysWhatIsMissing)
{
    m_old->writeLists();
    // writeLists leaves a report for job 7, which is removed here. The job's tables were not
    // written either, so the import finds nothing but the entry in the lists.
    QFile::remove(m_old->path(u"Data/Elektro/Txtvysl/T7.txt"_s));
    auto window = openMainWindow();
    QStringList errors;
    // The job is still listed from the kind table.
    expectImport(7, [&](TFormImport &import) { errors = listLines(*import.lbErr); });
    window->miImp2k->trigger();
    // The messages stand in the order of the steps: the report first, then the four tables. Every
    // step is tried although the ones before it found nothing.
    EXPECT_EQ(errors,
        (QStringList { u"SEZNAM CHYB PŘI EXPORTU:"_s, u"nenalezeno [Vykonáno]"_s, u"nelze otevřít db rozvaděčů"_s,
            u"nelze otevřít db obvodů"_s, u"nelze otevřít db místností"_s, u"nelze otevřít db spotřebičů"_s }));
    ASSERT_EQ(window->cdsAkce->RecordCount(), 1);
    // With no report to read from, the record keeps a type of 2 and the name "(nová akce)"; the
    // full import of the same job gives type 1 and the name from the subject.
    EXPECT_EQ(window->cdsAkce->FieldByName(u"TypTessora"_s).asInteger(), 2);
    EXPECT_EQ(window->cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"(nová akce)"_s);
    EXPECT_TRUE(pageText(8).startsWith(u"SEZNAM CHYB PŘI EXPORTU:\r\nnenalezeno [Vykonáno]"_s));
}

TEST_F(OldProgramImportTest, StepThatFailsAfterTheJobExistsIsListedAndTheTablesAreSaved)
{
    m_old->writeLists();
    m_old->writeElectricalJob();
    struct Case
    {
        QString failingStep;
        bool chaptersSaved;
    };
    // chaptersSaved says whether page 1 is expected on the disk. The failure of
    // ParseOldReportFields comes before the chapters are saved, while ImportOldChapters has
    // already written them when the hook throws.
    for (const Case &c : { Case { u"ParseOldReportFields"_s, false }, Case { u"ImportOldChapters"_s, true } }) {
        auto window = openMainWindow();
        TFormImport::StepHook = [&](const QString &step) {
            // The exception has to be caught by the import and turned into the line "import
            // přerušen" with this text; it must not reach the test.
            if (step == c.failingStep)
                throw DataSetError(u"Pole nelze zapsat."_s);
        };
        QStringList errors;
        expectImport(7, [&](TFormImport &import) { errors = listLines(*import.lbErr); });
        window->miImp2k->trigger();
        // Checked in every round, so that a script left over from the first case cannot be used up
        // by the second.
        dialogs().verifyAllConsumed();

        EXPECT_TRUE(errors.contains(u"import přerušen: Pole nelze zapsat."_s)) << c.failingStep.toStdString();
        // The record is posted with what was read, not left open.
        ClientDataSet &jobs = *window->cdsAkce;
        EXPECT_EQ(jobs.state(), ClientDataSet::State::Browse);
        // The name was taken from the report before the failure and must not be lost with it.
        EXPECT_EQ(jobs.FieldByName(u"NazevAkce"_s).asString(), u"Rodinný dům; Na Kopci 12"_s);
        // The tables were written whole, and the notes page says what went wrong.
        EXPECT_EQ(QFileInfo::exists(PageTextFile(Globals.Job, 1)), c.chaptersSaved);
        // The switchboards' file must exist even though the import broke off, so the new job can
        // be opened with its tables complete.
        EXPECT_TRUE(QFileInfo::exists(PageTables::FilePath(PageTables::Table::Rozv1, Globals.DataDir, Globals.Job)));
        EXPECT_TRUE(pageText(8).contains(u"import přerušen"_s));
        // The window goes first, then the job's files. The next round creates job 000001 again,
        // and a page file left from this one would be taken for its own.
        window.reset();
        QDir(dataPath(u"Elektro"_s)).removeRecursively();
    }
}

TEST_F(OldProgramImportTest, StrangeReportFileIsReadWithoutHarm)
{
    m_old->writeLists();
    QByteArray bytes;
    // As 37 is odd, i * 37 modulo 256 runs through all 256 byte values before it repeats. The 4000
    // bytes therefore hold every value at least 15 times, control characters and zero included.
    for (int i = 0; i < 4000; ++i)
        bytes += char((i * 37) % 256);
    // Adds the shapes a line reader may stumble over: a line of 600 characters, form feeds in a
    // row and at the start of a line, and 1000 empty lines at the end.
    bytes += QByteArray(600, 'x') + "\r\n\x0C\x0C\r\n\x0C" + QByteArray(1000, '\n');
    QFile file(m_old->path(u"Data/Elektro/Txtvysl/T7.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto window = openMainWindow();
    QStringList errors;
    expectImport(7, [&](TFormImport &import) { errors = listLines(*import.lbErr); });
    window->miImp2k->trigger();
    // The job is still made, and exactly once.
    EXPECT_EQ(window->cdsAkce->RecordCount(), 1);
    // What else is reported depends on how the bytes happen to be split, so just the message on
    // the line longer than 255 characters is required.
    EXPECT_TRUE(
        std::any_of(errors.begin(), errors.end(), [](const QString &e) { return e.contains(u"delší než 255"_s); }));
}

TEST_F(OldProgramImportTest, OldProgramFolderIsASettingFoundRegardlessOfCase)
{
    // Creates the folder with a spelling of its own, Old/DATA/Elektro, that the settings and paths
    // below deliberately miss.
    writeFile(u"%1/Old/DATA/Elektro/x.db"_s.arg(programDir()), "x");
    struct Case
    {
        QString setting;
        QString folder;
    };
    // Backslashes are accepted, and the result ends in a single "/" whether or not the setting had
    // a separator at its end.
    const std::vector<Case> cases = {
        { programDir() + u"/old"_s, programDir() + u"/Old/"_s },
        { programDir() + u"\\OLD\\"_s, programDir() + u"/Old/"_s },
        { u"old"_s, programDir() + u"/Old/"_s }, // relative to the program folder
    };
    for (const Case &c : cases) {
        IniFile(dataPath(u"tessora.ini"_s)).WriteString(u"INIT-IMPORT"_s, u"Slozka"_s, c.setting);
        // Created anew for each case, after the setting is written, since the folder comes from
        // that setting.
        OldProgramFiles files;
        EXPECT_EQ(files.folder(), c.folder) << c.setting.toStdString();
        EXPECT_EQ(files.path(u"Data/ELEKTRO/X.DB"_s), programDir() + u"/Old/DATA/Elektro/x.db"_s);
        // No hromosv folder exists. The part found on the disk takes the disk's spelling, so
        // "data" becomes "DATA", and the rest stays as it was asked for.
        EXPECT_EQ(files.path(u"data/hromosv/y.db"_s), programDir() + u"/Old/DATA/hromosv/y.db"_s);
    }
    // Without the setting: the program's default folder.
    IniFile(dataPath(u"tessora.ini"_s)).DeleteKey(u"INIT-IMPORT"_s, u"Slozka"_s);
    EXPECT_EQ(OldProgramFiles::configuredFolder(), Globals.OldProgramDir);
    // In this example the blanks around the parts go, and the null part in the middle leaves no
    // second semicolon: three parts give "a;c".
    EXPECT_EQ(OldJobName({ u" a "_s, QString(), u" c"_s }), u"a;c"_s);
}
