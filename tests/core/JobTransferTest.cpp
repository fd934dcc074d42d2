/*
 * Drives the export of a job into a transfer folder, xwt-exp, and its import into the same or
 * another installation, then checks the job rows, files, settings and messages that result. The
 * fixture holds a home data folder, a second installation and a folder standing for a removable
 * disk, with one main window at a time in m_window. A usual test runs openHome, exportThroughMenu,
 * openSecond and importThroughMenu in that order; openSecond points the program's folders at the
 * second installation. Dialogs are answered from a queue filled before the menu action is
 * triggered, because the action runs through its modal dialogs before it returns. Some tests call
 * ImportJob directly, which leaves out the folder chooser and the list but not the message boxes.
 */
#include "core/JobTransfer.h"

#include "core/AppGlobals.h"
#include "core/FormImpNew.h"
#include "core/FormMain.h"
#include "core/JobFiles.h"
#include "core/JobTypeImages.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/xwLabel.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/FileLimits.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The clock is pinned so that the export time in the transfer file and words such as "dnes" can be
// compared exactly.
const QDateTime FixedNow(QDate(2024, 5, 14), QTime(10, 30));
// Text a transfer file carries for a field that is null. Export writes it for an unset
// DatVykonanoDo and import turns it back into null; Sort may not hold it.
const QString NullMarker = u"#xwSpecCode#@#Null#@"_s;
// Key in the Sort field by which an import recognises a job that is already present. It has 15
// digits; shorter keys and keys with a letter are refused on import.
const QString HomeKey = u"240102081500123"_s;

// Two installations of the program (the test's own program folder and a second one) and a
// removable disk between them.
class JobTransferTest : public TessoraTest
{
protected:
    // A fatal assertion here makes the framework skip the test body, so no test runs without its
    // two temporary folders.
    void SetUp() override
    {
        TessoraTest::SetUp();
        ASSERT_TRUE(m_second.isValid());
        ASSERT_TRUE(m_usb.isValid());
        Clock::setFixed(FixedNow);
        SkipIntroductionWindow(dataDir());
        // Job 2 of "Alfa" is the one that travels; job 1's files must stay at home.
        WriteJobTables(dataDir(), { u"Alfa"_s }, { { .name = u"Stará"_s }, { .name = u"Výroba, hala 2"_s } });
        // The contents differ from job to job and from file to file, so a test that reads
        // "rozvadece" knows that job 2's file was taken and not job 1's.
        writeFile(dataPath(u"Elektro/3-Rozv1/3-000001.xw1"_s), "job one");
        writeFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s), "rozvadece");
        writeFile(dataPath(u"Elektro/6-Zavady/6-000002.xw6"_s), "zavady");
        // The job's files come to 9 + 6 + 300 = 315 bytes. That is above the 100 bytes after which
        // the failed export test makes writing fail, and below the 1000 of the overwrite test.
        writeFile(dataPath(u"Elektro/P-Priloh/P-000002/foto.jpg"_s), QByteArray(300, 'j'));
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so without this reset the window
        // would outlive m_usb and m_second and close after its data folder had been deleted.
        m_window.reset();
        TessoraTest::TearDown();
    }

    QString usb() const { return m_usb.path(); }
    // The result ends in a slash when nothing is passed, the form in which ImportJob and
    // ListTransferFiles are given the folder here.
    QString transfer(const QString &relative = {}) const { return m_usb.path() + u"/xwt-exp/"_s + relative; }
    QString secondData(const QString &relative = {}) const { return m_second.path() + u"/Data/"_s + relative; }

    TFormMain &openHome()
    {
        m_window = std::make_unique<TFormMain>();
        // The export takes the job on which cdsAkce stands, so job 2 of customer 1 has to be
        // current before a test triggers the menu.
        select(1, 2);
        // The row keys of the test tables repeat from one installation to the other; a real key is
        // unique to its job.
        editJob({ { u"Sort"_s, HomeKey } });
        return *m_window;
    }

    // The second installation: customers "Beta" and "Gama", Beta with two jobs of its own, so
    // that a new job there gets the number 3.
    TFormMain &openSecond()
    {
        // The old window has to close while the program's folders are still those of the first
        // installation; InitFolders below changes them for the whole process.
        m_window.reset();
        QDir(m_second.path()).mkpath(u"Data"_s);
        InitFolders(m_second.path());
        SkipIntroductionWindow(secondData());
        WriteJobTables(secondData(), { u"Beta"_s, u"Gama"_s },
            { { .customer = 1, .name = u"Beta 1"_s }, { .customer = 1, .name = u"Beta 2"_s } });
        m_window = std::make_unique<TFormMain>();
        // "Gama" has no jobs, and cdsAkce shows the jobs of the selected customer, so
        // RecordCount() is 0 after this call although the table holds two rows. Tests that need
        // the whole table use CountAllRows or read the saved file.
        select(2, -1);
        return *m_window;
    }

    // A job of 0 or less selects the customer alone. A failed assertion leaves only this helper,
    // not the calling test, which goes on with whatever row is current.
    void select(int customer, int job)
    {
        ASSERT_TRUE(m_window->cdsOdber->Locate(u"CisloOdberatele"_s, customer));
        if (job > 0) {
            ASSERT_TRUE(m_window->cdsAkce->Locate(u"CisloAkce"_s, job));
        }
    }

    void exportThroughMenu(const QString &folder)
    {
        // The answers are used up in the order in which the dialogs appear: first the folder
        // chooser, then the closing message. A test of a failing export queues its own pair
        // instead of calling this helper.
        dialogs().expectFile(folder);
        dialogs().expectMessage(u"Export byl dokončen."_s, mrOk);
        m_window->miExp->trigger();
    }

    // "import akce" with the list answered by `drive`, then the boxes that follow, in order.
    void importThroughMenu(const QString &folder, std::function<void(TFormImpNew &)> drive,
        const QList<QPair<QString, int>> &then = { { u"Import byl dokončen."_s, mrOk } })
    {
        dialogs().expectFile(folder);
        // The handler runs while the list is open, and `drive` is captured by value so that it
        // stays valid inside the queue. The cast relies on the expected dialog name belonging to
        // TFormImpNew. Returning UseDialogResult leaves the outcome to whatever button `drive`
        // pressed.
        dialogs().expectModal(u"FormImpNew"_s, [drive](QDialog &dialog) {
            drive(static_cast<TFormImpNew &>(dialog));
            return DialogScript::UseDialogResult;
        });
        // The text needs to be only a part of the message: the overwrite question is queued in
        // full in one test and by its first sentence in others.
        for (const auto &[text, answer] : then)
            dialogs().expectMessage(text, answer);
        m_window->miImp->trigger();
        // Checks that nothing queued was left over, so a dialog that failed to appear fails the
        // test here and does not answer a later step.
        dialogs().verifyAllConsumed();
    }

    // Picks the row of the list that has the number in the transfer folder, and imports it.
    static void importNumber(TFormImpNew &list, int number)
    {
        ClientDataSet *rows = list.nxgAkce->dataSet();
        int row = 0;
        // The rows are sorted by export time, so the row has to be looked up by number. If the
        // number is absent, the loop ends at visibleCount(), which is no row.
        while (row < rows->visibleCount() && rows->visibleRow(row).integer(u"CisAkce"_s) != number)
            ++row;
        list.nxgAkce->selectCell(row, 1);
        // Stops before the click when the grid did not move to the wanted row; otherwise another
        // job would be imported and the test would fail later for a less obvious reason.
        ASSERT_EQ(rows->FieldByName(u"CisAkce"_s).asInteger(), number);
        QTest::mouseClick(list.nxbImport, Qt::LeftButton);
    }

    // Reads the row on which cdsAkce stands now. After an import these checks therefore also prove
    // which job was left selected.
    qint64 jobValue(const QString &field) { return m_window->cdsAkce->FieldByName(field).asInteger(); }
    QString jobText(const QString &field) { return m_window->cdsAkce->FieldByName(field).asString(); }

    // Changes fields of the selected job as the user's editing would have.
    void editJob(const std::map<QString, QVariant> &values)
    {
        ClientDataSet &jobs = *m_window->cdsAkce;
        // The row has to be in edit state before its fields are set, and it is posted at the end
        // so that an export finds the finished values.
        jobs.Edit();
        for (const auto &[field, value] : values)
            jobs.FieldByName(field).setValue(value);
        jobs.Post();
    }

    static QStringList keysOf(const QString &file, const QString &section)
    {
        return IniFile(file).ReadSection(section);
    }

    // QFileInfo::exists follows a link and answers false when its target is gone. The second test
    // makes a dangling link count as present, so "nothing was left" really covers links.
    static bool exists(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

    // Copies the folder's files and folders, as a second disk holding the same transfer folder.
    void copyTree(const QString &from, const QString &to) const
    {
        // Iterates over files alone, hidden ones included, so folders come into being through the
        // files in them and an empty folder is not copied.
        QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The relative path has no leading slash, so `to` must end with one.
            writeFile(to + QDir(from).relativeFilePath(file), readFile(file));
        }
    }

    std::unique_ptr<TFormMain> m_window;
    QTemporaryDir m_second;
    QTemporaryDir m_usb;
};

// ---- folder rules and values -------------------------------------------------------------------

TEST_F(JobTransferTest, ChosenFolderMeansTheFolderThatHoldsTheTransferFolder)
{
    // The transfer folder's name is matched as a whole path component, without regard to case and
    // at any depth. "/media/usb/XWT-Exp/Elektro/3-Rozv1" is cut before "XWT-Exp" and gives
    // "/media/usb/". The result ends in a slash in every case.
    const struct
    {
        QString chosen;
        QString base;
    } cases[] = {
        { u"/media/usb"_s, u"/media/usb/"_s },
        { u"/media/usb/"_s, u"/media/usb/"_s },
        { u"/media/usb/xwt-exp"_s, u"/media/usb/"_s },
        { u"/media/usb/XWT-Exp/Elektro/3-Rozv1"_s, u"/media/usb/"_s },
        { u"/xwt-exp/"_s, u"/"_s },
        // Only a folder of that very name is the transfer folder.
        { u"/media/myxwt-exp"_s, u"/media/myxwt-exp/"_s },
        { u"/media/xwt-export/"_s, u"/media/xwt-export/"_s },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TransferBaseFolder(c.chosen), c.base) << c.chosen.toStdString();
        // Going from the base back to the transfer folder gives the lower-case name, whatever
        // spelling was chosen.
        EXPECT_EQ(TransferFolderOf(TransferBaseFolder(c.chosen)), c.base + u"xwt-exp/"_s);
    }
    // The number is padded with zeros to six digits, the form the list later demands of a file
    // name.
    EXPECT_EQ(TransferFileName(12), u"A-000012.xwi"_s);
}

TEST_F(JobTransferTest, DatesReadWithEitherSeparatorAndNothingElse)
{
    // One dot or one comma may separate the fraction, and spaces around the number are ignored.
    // Two separators, exponents, "inf", "nan" and numbers far out of range give nullopt rather
    // than a wrong day. An empty text gives nullopt too, which keeps it apart from "0", a valid
    // day.
    const struct
    {
        QString text;
        std::optional<double> day;
    } cases[] = {
        { u"45432.4375"_s, 45432.4375 },
        { u"45432,4375"_s, 45432.4375 },
        { u" 45432 "_s, 45432.0 },
        { u"-2.5"_s, -2.5 },
        { u"0"_s, 0.0 },
        { u""_s, std::nullopt },
        { u"abc"_s, std::nullopt },
        { u"14.5.2024"_s, std::nullopt },
        { u"1.234,5"_s, std::nullopt },
        { u"4e4"_s, std::nullopt },
        { u"inf"_s, std::nullopt },
        { u"nan"_s, std::nullopt },
        { u"99999999"_s, std::nullopt },
        { NullMarker, std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseTransferDate(c.text), c.day) << c.text.toStdString();

    // Round day numbers and tiny fractions, whose shortest forms would have an exponent.
    for (const double day : { 45432.4375, 2.0, 0.0, 45432.999988425923, 100000.0, -100000.0, 2000000.0, 0.00001 }) {
        // The parser refuses exponents, so a value written as "1e-05" could not be imported again;
        // the writer has to spell out 0.00001 in full.
        const QString text = TransferDateText(day);
        EXPECT_FALSE(text.contains(u',')) << text.toStdString();
        // The comparison is exact, so the text must carry enough digits to restore the same
        // double. 45432.999988425923 is one second before midnight, and a rounded text would move
        // it to the next day.
        EXPECT_EQ(ParseTransferDate(text), day) << text.toStdString();
    }
}

TEST_F(JobTransferTest, RelativeDaysCountWholeDaysFromToday)
{
    // The day of the moment is compared with today, not the elapsed time. today - 0.01 is only
    // minutes ago but falls on the previous day, hence "včera"; today - 5 + 0.5 lies 4.5 days back
    // and still counts as 5. A moment of 0 means no time and gives an empty text.
    const double today = Today();
    const struct
    {
        double moment;
        QString text;
    } cases[] = {
        { 0, QString() },
        { today + 0.9, u"dnes"_s },
        { today, u"dnes"_s },
        { today - 0.01, u"včera"_s },
        { today - 1, u"včera"_s },
        { today - 5 + 0.5, u"před 5 dny"_s },
        { today - 30, u"před 30 dny"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelativeDaysText(c.moment), c.text) << c.moment;
}

// ---- export --------------------------------------------------------------------------------------

TEST_F(JobTransferTest, ExportWritesTheTransferFileAndTheRenumberedFiles)
{
    TFormMain &window = openHome();
    // One day with a fraction, one whole day and one year held as text, to cover the ways in which
    // a value is written to the transfer file.
    editJob({ { u"DatVytvoreni"_s, 45400.25 }, { u"DatVykonanoOd"_s, 45420.0 }, { u"DatPristiRok"_s, u"2027"_s } });
    exportThroughMenu(usb());

    ASSERT_EQ(dialogs().shownFileRequests().size(), 1);
    const FileDialogRequest &chooser = dialogs().shownFileRequests().first();
    EXPECT_EQ(chooser.caption, u"Vyberte složku pro export:"_s);
    EXPECT_EQ(chooser.acceptLabel, u"Exportovat"_s);
    // With no export folder stored yet, the chooser starts in the user's home folder.
    EXPECT_EQ(QDir(chooser.directory).absolutePath(), QDir::homePath());
    // The folder is stored with a closing slash, and the next export starts its chooser there.
    EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadString(u"EXP-IMP"_s, u"ExpDefDir"_s, {}), usb() + u'/');

    // The transfer folder has a numbering of its own. Job 2 is the first job put into it, so it
    // becomes A-000001 and its files change from 000002 to 000001.
    const QByteArray bytes = readFile(transfer(u"A-000001.xwi"_s));
    const QStringList lines = DecodeCp1250(bytes).split(u"\r\n"_s);
    EXPECT_TRUE(bytes.contains("NazevAkce=V\xFDroba, hala 2\r\n")) << "Windows-1250 with CR LF";
    const QString now = TransferDateText(DayNumber(FixedNow));
    const QStringList origin = { u"[RUZNE]"_s, u"ExpVerze=1"_s, u"PrgVerzeMajor=2026"_s, u"PrgVerzeMinor=225"_s,
        u"CasExportu="_s + now, u"SlozkaZdrojova="_s + Globals.DataDir, u"Odberatel=Alfa"_s, u"OdberatelPozn="_s,
        u"ComputerName="_s + ComputerNameText(), u"SysUserName="_s + WindowsUserName(), u"[AKCE]"_s };
    // Compares the head of the file line by line, so both the order of the origin keys and the
    // place where [AKCE] begins are fixed.
    EXPECT_EQ(lines.mid(0, origin.size()), origin);

    QStringList fieldNames;
    for (const FieldDef &def : window.cdsAkce->fieldDefs())
        fieldNames << def.name;
    // The section must hold each field of the job table, in table order. The expected names come
    // from the table itself, so a field added later is covered without changing the test.
    EXPECT_EQ(keysOf(transfer(u"A-000001.xwi"_s), u"AKCE"_s), fieldNames);
    // CisloAkce keeps the job's number at home, 2, although the file is numbered 1. Dates use a
    // dot on any system, and a whole day has no fraction: 45420.0 becomes 45420.
    for (const QString &line :
        { u"CisloAkce=2"_s, u"Sort="_s + HomeKey, u"DatVytvoreni=45400.25"_s, u"DatVykonanoOd=45420"_s,
            u"DatVykonanoDo="_s + NullMarker, u"DatPristiRok=2027"_s, u"TypAkce=1"_s, u"Serie=2"_s, u"Stav=A"_s })
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();

    EXPECT_EQ(readFile(transfer(u"Elektro/3-Rozv1/3-000001.xw1"_s)), "rozvadece");
    EXPECT_EQ(readFile(transfer(u"Elektro/6-Zavady/6-000001.xw6"_s)), "zavady");
    EXPECT_EQ(readFile(transfer(u"Elektro/P-Priloh/P-000001/foto.jpg"_s)).size(), 300);
    // A copy under the home number would be taken for a file of a second job in the transfer
    // folder.
    EXPECT_FALSE(exists(transfer(u"Elektro/3-Rozv1/3-000002.xw1"_s)));
}

TEST_F(JobTransferTest, ExportingAgainAddsTheNextNumberAlsoWhenTheTransferFolderIsChosen)
{
    openHome();
    exportThroughMenu(usb());
    // Changed between the two exports, so the contents show that the second export left the files
    // of the first alone.
    writeFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s), "changed");
    // The second time the user picks the transfer folder itself, even a folder inside it.
    exportThroughMenu(transfer(u"Elektro"_s));

    EXPECT_EQ(readFile(transfer(u"Elektro/3-Rozv1/3-000001.xw1"_s)), "rozvadece");
    EXPECT_EQ(readFile(transfer(u"Elektro/3-Rozv1/3-000002.xw1"_s)), "changed");
    EXPECT_TRUE(exists(transfer(u"A-000002.xwi"_s)));
    // The chosen "Elektro" lies inside the transfer folder; the export must go up to its base and
    // not create another xwt-exp within it.
    EXPECT_FALSE(exists(transfer(u"xwt-exp"_s)));
    // Request 1 is the second export's chooser, which opens at the folder stored by the first one.
    EXPECT_EQ(QDir(dialogs().shownFileRequests().at(1).directory).absolutePath(), usb());
}

TEST_F(JobTransferTest, ExportWithoutJobOrFolderDoesNothing)
{
    TFormMain &window = openHome();
    // An empty answer stands for a cancelled chooser. The export must then leave no trace, not
    // even an empty transfer folder.
    dialogs().expectFile(QString());
    window.miExp->trigger();
    EXPECT_FALSE(exists(transfer()));

    // A filter that hides every row leaves the table without a current job, though its rows still
    // exist.
    window.cdsAkce->setFilter([](const RowView &) { return false; });
    window.cdsAkce->setFiltered(true);
    dialogs().expectMessage(u"Není označená žádná akce."_s, mrOk);
    window.miExp->trigger();
    // The one request is from the cancelled attempt above: without a job, the message comes before
    // any folder is asked for.
    EXPECT_TRUE(dialogs().shownFileRequests().size() == 1);
}

TEST_F(JobTransferTest, FailedExportLeavesNoTransferFileAndNoCompletion)
{
    TFormMain &window = openHome();
    const struct
    {
        const char *what;
        std::function<void()> fault;
    } cases[] = {
        { "a copied file cannot be put in place", [] { WriteFaults::failReplace(); } },
        { "disk full while copying", [] { WriteFaults::failAfterBytes(100); } },
    };
    for (const auto &c : cases) {
        dialogs().expectFile(usb());
        dialogs().expectMessage(u"Při exportu došlo k chybě."_s, mrOk);
        // The fault is set as late as possible and cleared right after the trigger, so that it
        // hits the export's own writes and not those of the test or of the next case.
        c.fault();
        window.miExp->trigger();
        WriteFaults::clear();
        EXPECT_FALSE(exists(transfer(u"A-000001.xwi"_s))) << c.what;
        EXPECT_FALSE(exists(transfer(u"Elektro/3-Rozv1/3-000001.xw1"_s))) << c.what;
        // This export created the transfer folder, so after the failure the folder has to go as
        // well. The next case then starts from the same empty disk.
        EXPECT_FALSE(exists(transfer())) << c.what;
        EXPECT_EQ(dialogs().shownMessages().last().kind, mkError);
    }
}

// ---- import --------------------------------------------------------------------------------------

TEST_F(JobTransferTest, ImportOnAnotherInstallationMakesANewJobForTheSelectedCustomer)
{
    openHome();
    // Values that differ from those of a new job, so that the import shows which fields it carries
    // over (type 2, year 2023, month 11) and which it sets anew (technician 7 becomes 1).
    editJob({ { u"DatVytvoreni"_s, 45400.25 }, { u"DatVykonanoRok"_s, 2023 }, { u"TypTessora"_s, 2 },
        { u"RevizniTechnik"_s, 7 }, { u"DatPristiMesic"_s, u"11"_s } });
    exportThroughMenu(usb());

    TFormMain &window = openSecond();
    importThroughMenu(usb(), [&](TFormImpNew &list) {
        EXPECT_EQ(list.windowTitle(), u"xw Tessora - Import"_s);
        // The title names the base folder, not the transfer folder inside it.
        EXPECT_EQ(list.nxlZ->text(), u"Import ze složky  "_s + usb() + u'/');
        EXPECT_TRUE(list.cbMazat->isChecked());
        ClientDataSet *rows = list.nxgAkce->dataSet();
        EXPECT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->FieldByName(u"NazevAkce"_s).asString(), u"Výroba, hala 2"_s);
        EXPECT_EQ(rows->FieldByName(u"DatVytvoreni"_s).asString(), FormatDateTime(u"ddd dd.mm.yyyy  "_s, 45400.25));
        EXPECT_EQ(rows->FieldByName(u"CasExportu"_s).asString(), FormatDateTime(u"ddd dd.mm  hh:nn  "_s, FixedNow));
        EXPECT_EQ(rows->FieldByName(u"Exportovano"_s).asString(), u"dnes"_s);
        EXPECT_EQ(rows->FieldByName(u"ComputerName"_s).asString(), ComputerNameText());
        EXPECT_EQ(rows->FieldByName(u"SysUserName"_s).asString(), WindowsUserName());
        // The number column is hidden from the user, but the field stays in the data set, where
        // importNumber looks for it.
        EXPECT_FALSE(list.nxgAkce->isColumnVisible(list.nxgAkce->columnIndex(u"nxcCisAkce"_s)));
        importNumber(list, 1);
    });

    // The last request belongs to the import; the export's chooser was recorded before it by the
    // same script.
    const FileDialogRequest &chooser = dialogs().shownFileRequests().last();
    EXPECT_EQ(chooser.caption, u"Vyberte složku s vyexportovanými daty:"_s);
    EXPECT_EQ(chooser.acceptLabel, u"Pokračovat"_s);

    // The new job: number 3 here, its own series, the selected customer, the technician and state
    // of a new job, everything else as exported.
    EXPECT_EQ(jobValue(u"CisloAkce"_s), 3);
    EXPECT_EQ(jobValue(u"Serie"_s), 3);
    EXPECT_EQ(jobValue(u"CisloOdberatele"_s), 2);
    EXPECT_EQ(jobValue(u"RevizniTechnik"_s), 1);
    EXPECT_EQ(jobText(u"Stav"_s), u"A"_s);
    // No job here has this key yet, so the new job takes it over. That is what lets a later import
    // of the same job be recognised.
    EXPECT_EQ(jobText(u"Sort"_s), HomeKey);
    EXPECT_EQ(jobText(u"NazevAkce"_s), u"Výroba, hala 2"_s);
    EXPECT_EQ(jobValue(u"TypTessora"_s), 2);
    EXPECT_EQ(jobValue(u"DatVykonanoRok"_s), 2023);
    EXPECT_EQ(jobText(u"DatPristiMesic"_s), u"11"_s);
    EXPECT_DOUBLE_EQ(window.cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime(), 45400.25);
    // The transfer file holds the null marker for this field; it must come back as null and not as
    // day 0.
    EXPECT_TRUE(window.cdsAkce->FieldByName(u"DatVykonanoDo"_s).isNull());
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000003"_s);

    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "rozvadece");
    EXPECT_EQ(readFile(secondData(u"Elektro/6-Zavady/6-000003.xw6"_s)), "zavady");
    EXPECT_EQ(readFile(secondData(u"Elektro/P-Priloh/P-000003/foto.jpg"_s)).size(), 300);
    // The working folder of the import may not remain in the data folder once the files are in
    // place.
    EXPECT_FALSE(exists(secondData(u"xwt-import"_s)));

    // The job list was saved with the new job.
    ClientDataSet saved;
    ASSERT_TRUE(saved.LoadFromFile(secondData(u"akce.xw"_s)).ok());
    // Beta's two jobs and the new one. Reading the file gets round the customer filter of the
    // window and proves that the table was written to disk.
    EXPECT_EQ(saved.RecordCount(), 3);

    // Mazat was on: the transfer folder lost the job, and the next import from it finds nothing.
    EXPECT_FALSE(exists(transfer()));
    dialogs().expectFile(usb());
    dialogs().expectMessage(u"V této složce nebyla nalezena žádná vyexportovaná akce vhodná k importu."_s, mrOk);
    // After the warning the program asks for a folder again, so the second chooser has to be
    // cancelled to end the import.
    dialogs().expectFile(QString());
    window.miImp->trigger();
    EXPECT_EQ(dialogs().shownMessages().last().kind, mkWarning);
}

TEST_F(JobTransferTest, SecondImportOfTheSameJobOverwritesOnYesAndMakesANewJobOnNo)
{
    // Three exports of one job share its key. Number 1 has the first state, number 2 the new name
    // and table but no defects file, and number 3 equals number 2.
    openHome();
    exportThroughMenu(usb());
    editJob({ { u"NazevAkce"_s, u"Výroba, hala 3"_s } });
    writeFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s), "second");
    QFile::remove(dataPath(u"Elektro/6-Zavady/6-000002.xw6"_s));
    exportThroughMenu(usb());
    exportThroughMenu(usb());

    openSecond();
    const auto keepAfterImport = [](TFormImpNew &list, int number) {
        // Each import leaves the transfer folder as it was, because the next one needs a job from
        // the same folder. The choice is also stored, which the last check of this test reads.
        list.cbMazat->setChecked(false);
        importNumber(list, number);
    };
    importThroughMenu(usb(), [&](TFormImpNew &list) { keepAfterImport(list, 1); });
    ASSERT_EQ(jobValue(u"CisloAkce"_s), 3);
    // The job lives on here: another technician, archived, and the user now stands on "Beta".
    editJob({ { u"RevizniTechnik"_s, 4 }, { u"Stav"_s, u"N"_s } });
    select(1, -1);

    // Export 2 has no defects file, so the overwrite cannot replace the local one. It stays, and
    // the closing message names it under its local number 000003.
    importThroughMenu(usb(), [&](TFormImpNew &list) { keepAfterImport(list, 2); },
        { { u"Tato akce už na tomto počítače existuje.\r\nPřepsat?\r\n"
            u"(Pokud odpovíte \"Ne\", vytvoří se nová akce.)"_s,
              mrYes },
            { u"Import byl dokončen jen zčásti.\r\n\r\nTyto soubory akce import nepřinesl, zůstaly na tomto "
              u"počítači tak, jak byly:\r\n   Elektro/6-Zavady/6-000003.xw6"_s,
                mrOk } });
    // An overwrite keeps the local number, customer, technician, state and key, and takes the name
    // and the files from the transfer. "Beta" was selected, so the window also has to move back to
    // the job's own customer "Gama".
    EXPECT_EQ(jobValue(u"CisloAkce"_s), 3);
    EXPECT_EQ(jobValue(u"CisloOdberatele"_s), 2);
    EXPECT_EQ(m_window->cdsOdber->FieldByName(u"Firma"_s).asString(), u"Gama"_s);
    EXPECT_EQ(jobValue(u"RevizniTechnik"_s), 4);
    EXPECT_EQ(jobText(u"Stav"_s), u"N"_s);
    EXPECT_EQ(jobText(u"NazevAkce"_s), u"Výroba, hala 3"_s);
    EXPECT_EQ(jobText(u"Sort"_s), HomeKey);
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "second");
    EXPECT_EQ(readFile(secondData(u"Elektro/6-Zavady/6-000003.xw6"_s)), "zavady") << "a file the new export lacks stays";
    EXPECT_EQ(readFile(secondData(u"Elektro/P-Priloh/P-000003/foto.jpg"_s)).size(), 300);

    // No: a new job of the customer selected before, in a series of its own, with a new key.
    select(1, -1);
    importThroughMenu(usb(), [&](TFormImpNew &list) { keepAfterImport(list, 3); },
        { { u"Tato akce už na tomto počítače existuje."_s, mrNo }, { u"Import byl dokončen."_s, mrOk } });
    EXPECT_EQ(jobValue(u"CisloAkce"_s), 4);
    EXPECT_EQ(jobValue(u"Serie"_s), 4);
    EXPECT_EQ(jobValue(u"CisloOdberatele"_s), 1);
    EXPECT_EQ(jobText(u"Stav"_s), u"A"_s);
    // The exported key already belongs to job 3, so the second job needs one of its own; otherwise
    // a later import could not tell the two apart.
    EXPECT_NE(jobText(u"Sort"_s), HomeKey);
    EXPECT_EQ(jobText(u"Sort"_s).size(), 15);
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000004.xw1"_s)), "second");
    // The new job's files go under number 4, and those of job 3 stay where they are.
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "second");
    EXPECT_TRUE(exists(transfer(u"A-000003.xwi"_s))) << "Mazat was off";
    EXPECT_FALSE(IniFile(secondData(u"tessora.ini"_s)).ReadBool(u"EXP-IMP"_s, u"Mazat"_s, true));
}

TEST_F(JobTransferTest, AnOverwriteGivesTheListItsFilterBackWithTheTargetSelected)
{
    openHome();
    // One export for the first import and one for each of the two overwrite cases; `number` below
    // runs from 1 to 3 in step with them.
    for (int i = 0; i < 3; ++i)
        exportThroughMenu(usb());
    TFormMain &window = openSecond();
    const auto keepAfterImport = [](int number) {
        return [number](TFormImpNew &list) {
            list.cbMazat->setChecked(false);
            importNumber(list, number);
        };
    };
    importThroughMenu(usb(), keepAfterImport(1));
    ASSERT_EQ(jobValue(u"CisloAkce"_s), 3);
    const auto overwrite = [&](int number) {
        importThroughMenu(usb(), keepAfterImport(number),
            { { u"Tato akce už na tomto počítače existuje."_s, mrYes }, { u"Import byl dokončen."_s, mrOk } });
    };
    // Picks the year by its text, since the position in the box depends on the years present. The
    // year must be listed, for findText returns -1 otherwise.
    const auto chooseYear
        = [&](int year) { window.nxcbRok->setCurrentIndex(window.nxcbRok->findText(QString::number(year))); };

    struct Case
    {
        const char *what;
        QString localState; // Stav of job 3 here before the import
        int stateBox; // the user's state filter (1 "aktivní")
        int shownStateBox; // what it shows after the import
    } cases[] = {
        // Job 3 is hidden by the year filter until the import brings the exported year.
        { "the filter shows the imported job", u"A"_s, 1, 1 },
        // An archived job stays archived: the state filter opens, the year filter stays.
        { "the state filter hides it", u"N"_s, 1, 0 },
    };
    int number = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        select(2, 3);
        // The row is edited before the filters are set. With year 2019 against the filter 2024 job
        // 3 disappears from the list, so the import has to find its target among hidden rows.
        editJob({ { u"DatVykonanoRok"_s, 2019 }, { u"Stav"_s, c.localState } });
        window.nxcbStav->setCurrentIndex(c.stateBox);
        chooseYear(2024);
        select(1, -1);
        // The increment comes first, so the first case imports transfer number 2 and the second
        // number 3.
        overwrite(++number);
        EXPECT_EQ(jobValue(u"CisloAkce"_s), 3);
        EXPECT_EQ(jobValue(u"DatVykonanoRok"_s), 2024);
        EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Gama"_s);
        EXPECT_EQ(window.nxcbRok->currentText(), u"2024"_s);
        // In the first case the import brings year 2024 and state "A", which both filters admit,
        // so box 1 stays. In the second the local state "N" is kept and box 1 would hide the job,
        // so the box falls back to 0 while the year filter stays.
        EXPECT_EQ(window.nxcbStav->currentIndex(), c.shownStateBox);
        EXPECT_EQ(window.nxcbTyp->currentIndex(), 0);
        // The grid counts rows from 0 and RecNo() from 1. The check ties the highlighted row to
        // the job that the table calls current.
        EXPECT_EQ(window.nxdbgAkce->currentIndex().row(), window.cdsAkce->RecNo() - 1);
    }
}

TEST_F(JobTransferTest, CancelOnTheOverwriteQuestionImportsNothing)
{
    TFormMain &window = openHome();
    exportThroughMenu(usb());
    writeFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s), "at home");
    // Job 1 is made current so that the selection of job 2 at the end can only come from the
    // import finding the existing job.
    select(1, 1);
    importThroughMenu(usb(), [](TFormImpNew &list) { importNumber(list, 1); },
        { { u"Tato akce už na tomto počítače existuje."_s, mrCancel } });
    EXPECT_EQ(jobValue(u"CisloAkce"_s), 2) << "the existing job stays selected";
    EXPECT_EQ(window.cdsAkce->RecordCount(), 2);
    EXPECT_EQ(readFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s)), "at home");
    // Deleting after import is on by default, yet a cancelled import must leave the job in the
    // transfer folder.
    EXPECT_TRUE(exists(transfer(u"A-000001.xwi"_s)));
}

TEST_F(JobTransferTest, ImportWithoutCustomerOrFolderDoesNothing)
{
    m_window = std::make_unique<TFormMain>();
    // Hides every customer, so there is none to attach an imported job to; the menu action has to
    // stop before it asks for a folder.
    m_window->cdsOdber->setFilter([](const RowView &) { return false; });
    m_window->cdsOdber->setFiltered(true);
    dialogs().expectMessage(u"Nejdříve zadejte odběratele (ke němuž se pak akce načte)."_s, mrOk);
    m_window->miImp->trigger();
    EXPECT_TRUE(dialogs().shownFileRequests().isEmpty());
}

TEST_F(JobTransferTest, AnUnreadableJobTableTakesNoImport)
{
    writeFile(dataPath(u"akce.xw"_s), "the only copy of the jobs, damaged");
    // Raised while the window is being built, so it has to be queued before the window exists.
    dialogs().expectMessage(u"nelze zakládat, kopírovat, mazat ani přesouvat akce"_s, mrOk);
    {
        TFormMain window;
        EXPECT_FALSE(window.miImp->isEnabled());
        // Calling the function directly bypasses the disabled menu item and shows that the import
        // itself refuses as well.
        EXPECT_FALSE(ImportJob(window, transfer(), 1, true));
        // This message comes from the window's destructor at the end of the block, so it is queued
        // last and inside the block.
        dialogs().expectMessage(u"Tabulka akcí nebyla uložena"_s, mrOk);
    }
    // The damaged table must stay as it is, byte for byte, since a save on closing would replace
    // the data with an empty table.
    EXPECT_EQ(readFile(dataPath(u"akce.xw"_s)), "the only copy of the jobs, damaged");
}

// ---- the list of exported jobs ------------------------------------------------------------------

TEST_F(JobTransferTest, ListChangeFolderAndDeleteButtons)
{
    openHome();
    for (int i = 0; i < 3; ++i) {
        // The exports are dated three, two and one day before FixedNow, so numbers 1 to 3 are also
        // in order of time and their relative texts can be foretold.
        Clock::setFixed(FixedNow.addDays(i - 3));
        exportThroughMenu(usb());
    }
    Clock::setFixed(FixedNow);
    TFormMain &window = openSecond();
    // Written before the list opens, to show that the check box takes its state from the settings.
    IniFile(secondData(u"tessora.ini"_s)).WriteBool(u"EXP-IMP"_s, u"Mazat"_s, false);

    // "< Změnit" goes back to the folder choice, which starts from the folder chosen last.
    dialogs().expectFile(transfer());
    dialogs().expectModal(u"FormImpNew"_s, [](QDialog &dialog) {
        auto &list = static_cast<TFormImpNew &>(dialog);
        EXPECT_FALSE(list.cbMazat->isChecked());
        // Sorted by export time, the last export selected.
        ClientDataSet *rows = list.nxgAkce->dataSet();
        EXPECT_EQ(rows->RecNo(), 3);
        EXPECT_EQ(rows->FieldByName(u"Exportovano"_s).asString(), u"včera"_s);
        rows->First();
        EXPECT_EQ(rows->FieldByName(u"Exportovano"_s).asString(), u"před 3 dny"_s);
        // The click closes this list and leads back to the chooser, so the next folder and a
        // second list are already queued below.
        QTest::mouseClick(list.xwlZmenit, Qt::LeftButton);
        return DialogScript::UseDialogResult;
    });
    dialogs().expectFile(usb());
    dialogs().expectModal(u"FormImpNew"_s, [&](QDialog &dialog) {
        auto &list = static_cast<TFormImpNew &>(dialog);
        ClientDataSet *rows = list.nxgAkce->dataSet();
        // Rows count from 0, so this is the second of three exports, the one with number 2.
        list.nxgAkce->selectCell(1, 1);
        EXPECT_EQ(rows->FieldByName(u"CisAkce"_s).asInteger(), 2);
        list.nxbSmazat->click();
        EXPECT_FALSE(exists(transfer(u"A-000002.xwi"_s)));
        EXPECT_FALSE(exists(transfer(u"Elektro/3-Rozv1/3-000002.xw1"_s)));
        EXPECT_TRUE(exists(transfer(u"Elektro/3-Rozv1/3-000003.xw1"_s)));
        EXPECT_EQ(rows->RecordCount(), 2);
        // Row 1 of three was deleted. Number 3 moves up into its place and becomes current, so the
        // user stays at the same spot in the list.
        EXPECT_EQ(rows->FieldByName(u"CisAkce"_s).asInteger(), 3) << "the row at the same place, or the last";

        // These boxes open on top of the list, so they are queued from within its handler. "No"
        // must leave both remaining rows.
        dialogs().expectMessage(u"Skutečně si přejete smazat z této složky VŠECHNY akce?"_s, mrNo);
        list.nxbSmazatVse->click();
        EXPECT_EQ(rows->RecordCount(), 2);
        dialogs().expectMessage(u"Skutečně si přejete smazat z této složky VŠECHNY akce?"_s, mrYes);
        // An emptied list has nothing more to offer: after this message the list closes by itself
        // and the menu action ends without an import.
        dialogs().expectMessage(u"V této složce už není žádná akce pro import."_s, mrOk);
        list.cbMazat->setChecked(true);
        list.nxbSmazatVse->click();
        return DialogScript::UseDialogResult;
    });
    window.miImp->trigger();
    dialogs().verifyAllConsumed();
    // "Gama" had no job before, so zero rows means that nothing was imported on the way.
    EXPECT_EQ(window.cdsAkce->RecordCount(), 0);
    EXPECT_FALSE(exists(transfer())) << "every job and the emptied transfer folder are gone";
    EXPECT_EQ(dialogs().shownFileRequests().at(1).directory, usb() + u'/');
    // The box was ticked in a list that imported nothing, and the choice is stored all the same.
    EXPECT_TRUE(IniFile(secondData(u"tessora.ini"_s)).ReadBool(u"EXP-IMP"_s, u"Mazat"_s, false));
}

// ---- bad input -----------------------------------------------------------------------------------

TEST_F(JobTransferTest, ListSkipsForeignFilesLinksAndNamesWithoutNumber)
{
    openHome();
    exportThroughMenu(usb());
    const QByteArray transferFile = readFile(transfer(u"A-000001.xwi"_s));
    // The copies hold valid contents, so only their names can exclude them: a letter among the
    // digits, a space that a lenient number parser would skip, another prefix, five digits and
    // another extension.
    writeFile(transfer(u"A-0000x2.xwi"_s), transferFile);
    writeFile(transfer(u"A- 00003.xwi"_s), transferFile);
    writeFile(transfer(u"B-000004.xwi"_s), transferFile);
    writeFile(transfer(u"A-00005.xwi"_s), transferFile);
    writeFile(transfer(u"A-000006.txt"_s), transferFile);
    // The name is right and the contents are not. The list goes by the name, so the entry appears
    // and is judged only when it is read. The length is given because the data begins with a zero
    // byte.
    writeFile(transfer(u"A-000007.xwi"_s), QByteArray("\x00\xff garbage", 10));
    ASSERT_TRUE(QDir().mkpath(transfer(u"A-000008.xwi"_s)));
    writeFile(usb() + u"/elsewhere.xwi"_s, transferFile);
    ASSERT_TRUE(QFile::link(usb() + u"/elsewhere.xwi"_s, transfer(u"A-000009.xwi"_s)));

    QList<int> numbers;
    for (const TransferListEntry &entry : ListTransferFiles(transfer()))
        numbers << entry.number;
    // Number 8 is a folder and number 9 a link, so neither is listed although both have a proper
    // name.
    EXPECT_EQ(numbers, (QList<int> { 1, 7 }));

    // A transfer folder that is a link is not followed.
    QTemporaryDir other;
    // The trailing slash is cut off so that the link points to the folder by its plain path.
    ASSERT_TRUE(QFile::link(transfer().chopped(1), other.path() + u"/xwt-exp"_s));
    EXPECT_TRUE(ListTransferFiles(other.path() + u"/xwt-exp/"_s).isEmpty());

    // A folder with names that only look like transfer files has nothing to import.
    QTemporaryDir lookalikes;
    writeFile(lookalikes.path() + u"/xwt-exp/A-abcdef.xwi"_s, transferFile);
    dialogs().expectFile(lookalikes.path());
    dialogs().expectMessage(u"nebyla nalezena žádná vyexportovaná akce"_s, mrOk);
    // The warning returns the user to the chooser, and this cancels it.
    dialogs().expectFile(QString());
    m_window->miImp->trigger();
}

TEST_F(JobTransferTest, AListRowOfATransferFileRefusedForItsSizeSaysWhy)
{
    openHome();
    exportThroughMenu(usb());
    {
        // Sparse: the size is what counts, the file is refused before a byte of it is read.
        QFile large(transfer(u"A-000002.xwi"_s));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that is refused. The block closes the file
        // before the window looks at it.
        ASSERT_TRUE(large.resize(FileLimits::TextFile + 1));
    }
    dialogs().expectFile(usb());
    dialogs().expectModal(u"FormImpNew"_s, [](QDialog &dialog) {
        auto &list = static_cast<TFormImpNew &>(dialog);
        ClientDataSet *rows = list.nxgAkce->dataSet();
        // Collected by number, so the checks do not depend on where a row without a readable
        // export time is sorted.
        std::map<qint64, QString> names;
        for (int row = 0; row < rows->visibleCount(); ++row)
            names[rows->visibleRow(row).integer(u"CisAkce"_s)] = rows->visibleRow(row).text(u"NazevAkce"_s);
        // The refused neighbour must not spoil the row of the good file.
        EXPECT_EQ(names[1], u"Výroba, hala 2"_s);
        EXPECT_TRUE(names[2].startsWith(u"nelze načíst: "_s)) << names[2].toStdString();
        EXPECT_TRUE(names[2].contains(u"příliš velký"_s)) << names[2].toStdString();
        EXPECT_TRUE(names[2].contains(u"A-000002.xwi"_s)) << names[2].toStdString();
        // The grid shows the reason in the column of the job's name.
        QStringList shown;
        // Reads what the grid's model displays in column 1, not the data set, so the reason is
        // proved to reach the user.
        for (int row = 0; row < list.nxgAkce->model()->rowCount(); ++row)
            shown << list.nxgAkce->model()->index(row, 1).data().toString();
        EXPECT_TRUE(shown.contains(names[2])) << shown.join(u" | "_s).toStdString();
        list.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    m_window->miImp->trigger();
    dialogs().verifyAllConsumed();
}

TEST_F(JobTransferTest, TheListDrawsEachJobTypePictureWhole)
{
    openHome();
    exportThroughMenu(usb());
    TFormImpNew list;
    // Fills the list directly from the base folder, without the menu and its dialogs, so that the
    // window can be shown and grabbed here.
    list.FillImportList(usb());
    list.show();
    // Column widths and cell rectangles are reliable only once the window has been laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The exported job has type 1, so this is the picture its row should draw.
    const QPixmap picture = JobTypePicture(1);
    const QRect cell = list.nxgAkce->visualRect(list.nxgAkce->model()->index(0, 0));
    ASSERT_FALSE(cell.isEmpty());
    const QImage shown = list.nxgAkce->viewport()->grab(cell).toImage();
    // The picture's own colour fills as many columns of the cell as the picture is wide: drawn
    // at its size, not squeezed into a narrower column.
    const QRgb colour = picture.toImage().pixel(0, 0);
    int widest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // Counts the matching pixels of one line of the cell, not necessarily adjacent ones. The
        // largest count equals the picture's width only if some line of it is wholly in that
        // colour and the screen has one device pixel per unit.
        int run = 0;
        for (int x = 0; x < shown.width(); ++x)
            run += shown.pixel(x, y) == colour ? 1 : 0;
        widest = std::max(widest, run);
    }
    EXPECT_EQ(widest, int(picture.deviceIndependentSize().width()));
}

TEST_F(JobTransferTest, TransferFileWithBadValuesCreatesNothing)
{
    openHome();
    exportThroughMenu(usb());
    const QString file = transfer(u"A-000001.xwi"_s);
    const QByteArray good = readFile(file);
    // Each case spoils one value of an otherwise good file: a job type out of range, not a number
    // or absent, a key that is too short or has a letter, dates and years with stray characters,
    // and a number too large for an integer.
    const struct
    {
        QString key;
        QString value; // empty: the key is removed
    } cases[] = {
        { u"TypAkce"_s, u"0"_s },
        { u"TypAkce"_s, u"14"_s },
        { u"TypAkce"_s, u"E"_s },
        { u"TypAkce"_s, {} },
        { u"TypTessora"_s, u"periodická"_s },
        { u"Sort"_s, u"2405141030"_s },
        { u"Sort"_s, u"24051410300000x"_s },
        { u"Sort"_s, NullMarker },
        { u"DatVytvoreni"_s, u"14.5.2024"_s },
        { u"DatVykonanoOd"_s, u"45432;5"_s },
        { u"DatVykonanoRok"_s, u"2024a"_s },
        { u"Serie"_s, u"99999999999999999999"_s },
    };
    TFormMain &window = openSecond();
    for (const auto &c : cases) {
        // The good file is restored first, so each refusal can be put down to one key alone.
        writeFile(file, good);
        IniFile transferIni(file);
        if (c.value.isEmpty())
            transferIni.DeleteKey(u"AKCE"_s, c.key);
        else
            transferIni.WriteString(u"AKCE"_s, c.key, c.value);
        dialogs().expectMessage(u"není platný soubor vyexportované akce"_s, mrOk);
        // The last argument asks for the job to be deleted from the transfer folder after the
        // import; the check below shows that a refusal overrides it.
        EXPECT_FALSE(ImportJob(window, transfer(), 1, true)) << c.key.toStdString();
        dialogs().verifyAllConsumed();
        const MessageBoxRequest &shown = dialogs().shownMessages().last();
        // The message has to name the field at fault, so that the user can tell what is wrong with
        // the file.
        EXPECT_TRUE(shown.text.contains(c.key)) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(u"Nic nebylo importováno."_s));
        EXPECT_EQ(window.cdsAkce->RecordCount(), 0);
        // The values are checked before any file is copied, so not even the type folder may
        // appear.
        EXPECT_FALSE(exists(secondData(u"Elektro"_s)));
        EXPECT_TRUE(exists(file)) << "a refused job stays in the transfer folder";
    }

    // A foreign ini file without the job section.
    writeFile(file, "[Neco]\r\nA=1\r\n");
    dialogs().expectMessage(u"chybí oddíl [AKCE]"_s, mrOk);
    EXPECT_FALSE(ImportJob(window, transfer(), 1, true));

    // A comma where the exporting system used one is read too.
    writeFile(file, good);
    IniFile(file).WriteString(u"AKCE"_s, u"DatVytvoreni"_s, u"45420,5"_s);
    // A successful import after all the refusals also shows that they left the window in working
    // order.
    ASSERT_TRUE(ImportJob(window, transfer(), 1, true));
    EXPECT_DOUBLE_EQ(window.cdsAkce->FieldByName(u"DatVytvoreni"_s).asDateTime(), 45420.5);
}

TEST_F(JobTransferTest, HostileTransferFoldersImportedThroughTheWindowsChangeNothing)
{
    openHome();
    // An attachment the program cannot reach by its name stops the export, which would lack it.
    CreateRawName(dataPath(u"Elektro/P-Priloh/P-000002/"_s), "pl\xe1n.pdf");
    dialogs().expectFile(usb());
    dialogs().expectMessage(u"Při exportu došlo k chybě."_s, mrOk);
    m_window->miExp->trigger();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(dialogs().shownMessages().last().text.contains(u"kódování UTF-8"_s));
    EXPECT_FALSE(exists(transfer(u"A-000001.xwi"_s)));
    // Removed through the system call for the same reason: QFile takes a QString and would ask for
    // another name. The folder's path is encoded first and the raw bytes are appended to it.
    ASSERT_EQ(::unlink((QFile::encodeName(dataPath(u"Elektro/P-Priloh/P-000002/"_s)) + "pl\xe1n.pdf").constData()), 0);
    exportThroughMenu(usb());
    const QByteArray good = readFile(transfer(u"A-000001.xwi"_s));
    // The length, 29, is given because the text has zero bytes in it, which would otherwise end it
    // at once. One of them sits inside the section name, so "[AKCE]" is never found.
    const QByteArray garbage("\x00\xff\xfe[AKCE\x00]\r\nTypAkce\x00=1\n\x80\x81\x1b[0m", 29);
    const auto utf16WithoutMark = [](const QByteArray &cp1250) {
        const QString text = DecodeCp1250(cp1250);
        // The array copies the buffer, so it may outlive the local string. Each UTF-16 unit takes
        // two bytes, hence size() * 2.
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    // `spoil` receives the transfer folder of a fresh copy with its closing slash. An empty
    // `message` marks the case in which the spoilt job is not even offered in the list.
    struct Case
    {
        const char *name;
        std::function<void(const QString &transferFolder)> spoil;
        QString message;
    };
    const std::vector<Case> cases = {
        { "a transfer file cut short",
            [&](const QString &folder) { writeFile(folder + u"A-000001.xwi"_s, good.left(good.indexOf("TypAkce="))); },
            u"pole TypAkce má neplatnou hodnotu"_s },
        { "a transfer file cut in its last value",
            [&](const QString &folder) {
                // "TypAkce=" is eight characters long, so the file ends right after the equals
                // sign: the key is there but has no value. In the case before, the key itself is
                // cut off, and both end in the same message.
                writeFile(folder + u"A-000001.xwi"_s, good.left(good.indexOf("TypAkce=") + 8));
            },
            u"pole TypAkce má neplatnou hodnotu"_s },
        { "binary garbage", [&](const QString &folder) { writeFile(folder + u"A-000001.xwi"_s, garbage); },
            u"chybí oddíl [AKCE]"_s },
        { "one line of 20 MB",
            [&](const QString &folder) { writeFile(folder + u"A-000001.xwi"_s, QByteArray(20 << 20, '[')); },
            u"chybí oddíl [AKCE]"_s },
        { "UTF-16 without its byte order mark",
            [&](const QString &folder) { writeFile(folder + u"A-000001.xwi"_s, utf16WithoutMark(good)); },
            u"chybí oddíl [AKCE]"_s },
        { "a job type that names a path",
            [&](const QString &folder) {
                // The job type takes part in choosing the files to copy, so a text with path parts
                // has to be refused as a number before it can reach a path.
                IniFile(folder + u"A-000001.xwi"_s).WriteString(u"AKCE"_s, u"TypAkce"_s, u"../../1"_s);
            },
            u"pole TypAkce má neplatnou hodnotu"_s },
        // Written by another system: the program could neither copy nor delete it.
        { "an attachment whose name is no UTF-8",
            [&](const QString &folder) {
                CreateRawName(folder + u"Elektro/P-Priloh/P-000001/"_s, "foto \xff\xfe.jpg");
            },
            u"jeho název není zapsán v kódování UTF-8"_s },
        { "a transfer file that is a folder",
            [&](const QString &folder) {
                // The transfer file gives way to a folder of the same name with a good file
                // inside. The intact number 2 beside it makes sure that the list opens at all.
                QFile::remove(folder + u"A-000001.xwi"_s);
                QDir().mkpath(folder + u"A-000001.xwi"_s);
                writeFile(folder + u"A-000002.xwi"_s, good);
                writeFile(folder + u"A-000001.xwi/A-000001.xwi"_s, good);
            },
            {} },
    };

    TFormMain &window = openSecond();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the damage of one cannot carry over to the next and the
        // good export on the disk stays intact.
        QTemporaryDir disk;
        copyTree(transfer(), disk.path() + u"/xwt-exp/"_s);
        c.spoil(disk.path() + u"/xwt-exp/"_s);
        // The import folder is remembered in the settings, as the user chose it.
        const QMap<QString, QByteArray> data = FolderContents(secondData(), { u"tessora.ini"_s });
        const QMap<QString, QByteArray> onTheDisk = FolderContents(disk.path());
        // "Gama" is selected and shows no jobs, so the whole table has to be counted to notice a
        // job added anywhere.
        const int jobs = CountAllRows(*window.cdsAkce);
        if (c.message.isEmpty()) {
            // Nothing of it is listed: only the good file beside it.
            importThroughMenu(disk.path(),
                [](TFormImpNew &list) {
                    EXPECT_EQ(list.nxgAkce->dataSet()->visibleCount(), 1);
                    list.nxbZpet->click();
                },
                {});
        } else {
            importThroughMenu(disk.path(), [](TFormImpNew &list) { importNumber(list, 1); }, { { c.message, mrOk } });
            const MessageBoxRequest &box = dialogs().shownMessages().last();
            EXPECT_EQ(box.kind, int(mkError));
            // The wording depends on how far the import got before it refused, and either sentence
            // tells the user that no job was added.
            EXPECT_TRUE(
                box.text.contains(u"Nic nebylo importováno."_s) || box.text.contains(u"Žádná akce nebyla vytvořena."_s))
                << box.text.toStdString();
        }
        EXPECT_EQ(CountAllRows(*window.cdsAkce), jobs);
        EXPECT_EQ(FolderContents(secondData(), { u"tessora.ini"_s }), data);
        EXPECT_EQ(FolderContents(disk.path()), onTheDisk) << "a refused job stays on the disk";
    }

    // A folder of odd characters takes a job there and back.
    const QString odd = usb() + u"/Disk „Jana“ č. 2; $(rm -rf ~) *?'\\"_s;
    // Quotes, a wildcard, shell syntax and a backslash are all legal in a file name here, so each
    // must pass through the path handling unchanged.
    ASSERT_TRUE(QDir().mkpath(odd));
    select(1, 1);
    exportThroughMenu(odd);
    EXPECT_TRUE(exists(odd + u"/xwt-exp/A-000001.xwi"_s));
    // The job returns to the installation it came from, so its key is known and the question
    // appears. "No" makes a copy.
    importThroughMenu(odd, [](TFormImpNew &list) { importNumber(list, 1); },
        { { u"Tato akce už na tomto počítače existuje."_s, mrNo }, { u"Import byl dokončen."_s, mrOk } });
    // Beta's two jobs and this copy: none of the refused cases above added a row.
    EXPECT_EQ(CountAllRows(*window.cdsAkce), 3);
    EXPECT_EQ(jobText(u"NazevAkce"_s), u"Beta 1"_s);
}

TEST_F(JobTransferTest, CopyFailingHalfWayOnOverwriteLeavesTheJobWhole)
{
    openHome();
    exportThroughMenu(usb());
    // The second export is bigger and renamed; the disk fills up while it is copied in.
    editJob({ { u"NazevAkce"_s, u"Nový název"_s } });
    // The other files come to 315 bytes, so the limit of 1000 is passed only because of these
    // 5000, in whatever order the files are copied.
    writeFile(dataPath(u"Elektro/P-Priloh/P-000002/plan.pdf"_s), QByteArray(5000, 'p'));
    exportThroughMenu(usb());

    TFormMain &window = openSecond();
    importThroughMenu(usb(), [](TFormImpNew &list) {
        list.cbMazat->setChecked(false);
        importNumber(list, 1);
    });
    // Taken after the first import, so the comparison at the end shows that the failed overwrite
    // did not rewrite the job list.
    const QByteArray before = readFile(secondData(u"akce.xw"_s));

    // Set after both exports and the first import, so that only the copying of the second transfer
    // runs out of space.
    WriteFaults::failAfterBytes(1000);
    dialogs().expectMessage(u"Tato akce už na tomto počítače existuje."_s, mrYes);
    dialogs().expectMessage(u"Akce na tomto počítači zůstala beze změny"_s, mrOk);
    EXPECT_FALSE(ImportJob(window, transfer(), 2, true));
    WriteFaults::clear();
    dialogs().verifyAllConsumed();

    EXPECT_EQ(jobValue(u"CisloAkce"_s), 3);
    EXPECT_EQ(jobText(u"NazevAkce"_s), u"Výroba, hala 2"_s);
    // The old files are still there because the new ones are first gathered in the working folder
    // xwt-import, and that folder has to be gone afterwards too.
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "rozvadece");
    EXPECT_EQ(readFile(secondData(u"Elektro/6-Zavady/6-000003.xw6"_s)), "zavady");
    EXPECT_EQ(readFile(secondData(u"Elektro/P-Priloh/P-000003/foto.jpg"_s)).size(), 300);
    EXPECT_FALSE(exists(secondData(u"Elektro/P-Priloh/P-000003/plan.pdf"_s)));
    EXPECT_FALSE(exists(secondData(u"xwt-import"_s)));
    EXPECT_EQ(readFile(secondData(u"akce.xw"_s)), before);
    // The call asked for deletion after import, but a failed import must leave the job on the disk
    // for another try.
    EXPECT_TRUE(exists(transfer(u"A-000002.xwi"_s)));
    EXPECT_EQ(CountAllRows(*window.cdsAkce), 3);
}

TEST_F(JobTransferTest, FilesThatCannotBePutInPlaceLeaveTheOldOnes)
{
    openHome();
    exportThroughMenu(usb());
    editJob({ { u"NazevAkce"_s, u"Nový název"_s } });
    writeFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw1"_s), "new");
    // Only the second export has this file. Job 3 therefore has no .xw2 after the first import,
    // and the folder created below can take that name.
    writeFile(dataPath(u"Elektro/3-Rozv1/3-000002.xw2"_s), "new second table");
    exportThroughMenu(usb());

    TFormMain &window = openSecond();
    importThroughMenu(usb(), [](TFormImpNew &list) {
        list.cbMazat->setChecked(false);
        importNumber(list, 1);
    });
    // A folder stands where one of the new files would go.
    ASSERT_TRUE(QDir().mkpath(secondData(u"Elektro/3-Rozv1/3-000003.xw2"_s)));

    dialogs().expectMessage(u"Tato akce už na tomto počítače existuje."_s, mrYes);
    dialogs().expectMessage(u"se nepodařilo přesunout"_s, mrOk);
    EXPECT_FALSE(ImportJob(window, transfer(), 2, true));
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(dialogs().shownMessages().last().text.contains(u"zůstala beze změny"_s));
    EXPECT_EQ(jobText(u"NazevAkce"_s), u"Výroba, hala 2"_s);
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "rozvadece");
    EXPECT_EQ(readFile(secondData(u"Elektro/6-Zavady/6-000003.xw6"_s)), "zavady");
    EXPECT_EQ(readFile(secondData(u"Elektro/P-Priloh/P-000003/foto.jpg"_s)).size(), 300);
    EXPECT_FALSE(exists(secondData(u"xwt-import"_s)));
    // Both working folders must be gone, since the overwrite has been undone completely.
    EXPECT_FALSE(exists(secondData(u"xwt-import-old"_s)));
    EXPECT_TRUE(exists(transfer(u"A-000002.xwi"_s)));
}

TEST_F(JobTransferTest, LinksInTheTransferFolderAreNotCopied)
{
    openHome();
    exportThroughMenu(usb());
    QTemporaryDir outside;
    writeFile(outside.path() + u"/secret"_s, "secret");
    ASSERT_TRUE(QDir().mkpath(outside.path() + u"/pictures/P-000001"_s));
    writeFile(outside.path() + u"/pictures/P-000001/x.jpg"_s, "x");
    // A link to a single file here and a link in place of a whole folder below: the import has to
    // recognise both and name them in its closing message.
    ASSERT_TRUE(QFile::link(outside.path() + u"/secret"_s, transfer(u"Elektro/3-Rozv1/3-000001.xw2"_s)));
    ASSERT_TRUE(QDir(transfer(u"Elektro/P-Priloh"_s)).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path() + u"/pictures"_s, transfer(u"Elektro/P-Priloh"_s)));
    // Nor is a named pipe, whose reading would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(transfer(u"Elektro/6-Zavady/6-000001.xw7"_s)).constData(), 0644), 0);

    // Read now because the import below deletes the job from the transfer folder; the second disk
    // needs the same file.
    const QByteArray transferFile = readFile(transfer(u"A-000001.xwi"_s));

    TFormMain &window = openSecond();
    importThroughMenu(usb(), [](TFormImpNew &list) { importNumber(list, 1); },
        { { u"Import byl dokončen jen zčásti.\r\n\r\nTyto položky složky pro přenos jsou odkazy, import je "
            u"nenačetl:\r\n   Elektro/3-Rozv1/3-000001.xw2\r\n   Elektro/P-Priloh"_s,
              mrOk } });
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 3);
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "rozvadece");
    EXPECT_FALSE(exists(secondData(u"Elektro/3-Rozv1/3-000003.xw2"_s)));
    // The pipe is neither copied nor counted among the links in the message.
    EXPECT_FALSE(exists(secondData(u"Elektro/6-Zavady/6-000003.xw7"_s)));
    EXPECT_FALSE(exists(secondData(u"Elektro/P-Priloh/P-000003"_s)));
    // Deleting after import was left on, so the links themselves were removed from the transfer
    // folder while their targets had to survive.
    EXPECT_EQ(readFile(outside.path() + u"/secret"_s), "secret") << "Mazat never deletes through a link";
    EXPECT_TRUE(exists(outside.path() + u"/pictures/P-000001/x.jpg"_s));

    // A linked type folder is not followed either.
    QTemporaryDir disk;
    writeFile(disk.path() + u"/xwt-exp/A-000001.xwi"_s, transferFile);
    writeFile(outside.path() + u"/Elektro/3-Rozv1/3-000001.xw1"_s, "not from the disk");
    ASSERT_TRUE(QFile::link(outside.path() + u"/Elektro"_s, disk.path() + u"/xwt-exp/Elektro"_s));
    // The job imported above has the same key, so the question comes again, and "No" leads to job
    // 4.
    dialogs().expectMessage(u"Tato akce už na tomto počítače existuje."_s, mrNo);
    ASSERT_TRUE(ImportJob(window, disk.path() + u"/xwt-exp/"_s, 1, false));
    EXPECT_EQ(window.cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 4);
    // The job is created from its transfer file alone, as its only table lies behind a link.
    EXPECT_FALSE(exists(secondData(u"Elektro/3-Rozv1/3-000004.xw1"_s)));
}

TEST_F(JobTransferTest, AnOverwriteKeepsThePartsOfTheJobTheTransferLacksOrLinksAndSaysWhich)
{
    openHome();
    writeFile(dataPath(u"Elektro/3-Rozv2/3-000002.xw2"_s), "obvody");
    writeFile(dataPath(u"Elektro/8-Pozn0/8-000002.txd"_s), "poznamky");
    exportThroughMenu(usb());
    openSecond();
    const auto keep = [](TFormImpNew &list) {
        list.cbMazat->setChecked(false);
        importNumber(list, 1);
    };
    importThroughMenu(usb(), keep);
    ASSERT_EQ(jobValue(u"CisloAkce"_s), 3);

    // The next transfer of the job brings new circuits, but its switchboard table and its notes
    // are links to files elsewhere, and its defects are missing.
    QTemporaryDir outside;
    writeFile(outside.path() + u"/rozvadece"_s, "not from the transfer");
    writeFile(transfer(u"Elektro/3-Rozv2/3-000001.xw2"_s), "obvody nove");
    // These two parts are replaced by links, while the defects file is simply removed, which gives
    // the two different reasons for a part not being imported.
    for (const QString &file : { u"Elektro/3-Rozv1/3-000001.xw1"_s, u"Elektro/8-Pozn0/8-000001.txd"_s }) {
        ASSERT_TRUE(QFile::remove(transfer(file)));
        ASSERT_TRUE(QFile::link(outside.path() + u"/rozvadece"_s, transfer(file)));
    }
    ASSERT_TRUE(QFile::remove(transfer(u"Elektro/6-Zavady/6-000001.xw6"_s)));

    // The first list names the local files that were kept, under number 000003, and the second the
    // links in the transfer folder, under number 000001. A linked part is therefore in both lists,
    // and the removed defects file only in the first.
    importThroughMenu(usb(), keep,
        { { u"Tato akce už na tomto počítače existuje."_s, mrYes },
            { u"Import byl dokončen jen zčásti.\r\n\r\nTyto soubory akce import nepřinesl, zůstaly na tomto "
              u"počítači tak, jak byly:\r\n   Elektro/3-Rozv1/3-000003.xw1\r\n   Elektro/6-Zavady/6-000003.xw6\r\n"
              u"   Elektro/8-Pozn0/8-000003.txd\r\n\r\nTyto položky složky pro přenos jsou odkazy, import je "
              u"nenačetl:\r\n   Elektro/3-Rozv1/3-000001.xw1\r\n   Elektro/8-Pozn0/8-000001.txd"_s,
                mrOk } });
    // The only file that was really new is replaced; the checks below show that the parts not
    // brought along keep their old contents rather than disappear.
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv2/3-000003.xw2"_s)), "obvody nove");
    EXPECT_EQ(readFile(secondData(u"Elektro/3-Rozv1/3-000003.xw1"_s)), "rozvadece");
    EXPECT_EQ(readFile(secondData(u"Elektro/8-Pozn0/8-000003.txd"_s)), "poznamky");
    EXPECT_EQ(readFile(secondData(u"Elektro/6-Zavady/6-000003.xw6"_s)), "zavady");
    EXPECT_EQ(readFile(secondData(u"Elektro/P-Priloh/P-000003/foto.jpg"_s)).size(), 300);
}

} // namespace
