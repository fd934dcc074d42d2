/*
 * Drives the register window's CSV export and its import window through real button clicks and
 * checks the outcome in the files, in the message boxes and in the window's data sets. Each test
 * writes a small register to disk, opens the window on it, and queues the answers to file choosers
 * and boxes before the click that raises them. Exported text is compared cell by cell; an import
 * is compared in the grid preview first and in the merged rooms, items and measurements
 * afterwards. The expected keys and row orders rest on the fixture's rows and on the clock fixed
 * at 1.6.2024, so a change to either shifts numbers in several tests.
 */
#include "register/FormImpSpotIllko.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "register/Form9SpNar.h"
#include "register/InstrumentCsv.h"
#include "register/Intervals.h"
#include "register/RegisterTables.h"

#include "register/RegisterTestRows.h"
#include "support/RegisterFixtures.h"
#include "support/TessoraTest.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Reads the settings file anew on each call, so a test sees what the window has really written.
// The default "-" tells a setting that was never written from one that was written empty.
QString illkoFolderSetting()
{
    return IniFile(Globals.DataDir + DataLayout::SettingsFile).ReadString(u"ILLKO"_s, u"InitialDir"_s, u"-"_s);
}

// The constant last cell of each exported row: the six value headings in their column order. The
// import window shows the same text in a read-only box.
const QString Sequence = u"Rpe,RisoM_PE,IdirEq,IdirTouch,IdirExt,IaltPat"_s;

// An appliance job "Dílna" (number 7), today 1.6.2024: room 1 "Dílna" with item 1 (" 12 ",
// defective, three measurements, two of them on 20.5.2024), item 2 (no inventory number) and
// item 3 ("A7", never measured); room 2 "Sklad" with item 4 ("B9", listed first, one measurement).
class InstrumentExchangeTest : public TessoraTest
{
protected:
    // The import puts today's date where an existing appliance's row has none, so the expected
    // dates hold only with the clock fixed.
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }

    // The hook is static and outlives a test that stops early; left in place it would call into
    // locals that are gone. The window is destroyed first, while the base fixture is still set up.
    void TearDown() override
    {
        m_window.reset();
        TFormImpSpotIllko::ProgressHook = nullptr;
        TessoraTest::TearDown();
    }

    // An ASSERT that fails in here leaves only this helper, not the calling test, which then goes
    // on and reports further failures.
    void writeRegister(int typAkce = 4)
    {
        ASSERT_TRUE(SetJobContext(typAkce, 7, u"Dílna"_s));
        RegisterContent content;
        // Rooms and items get their keys from their position: the items refer to "Dílna" as idMist
        // 1 and to "Sklad" as idMist 2.
        content.rooms = { { { u"NazevMist"_s, u"Dílna"_s }, { u"Spotrebicu"_s, 3 }, { u"Vadnych"_s, 1 } },
            { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } } };
        // The keys idSpot 1 to 4 follow this order, while Sort puts the last one, "B9", first. The
        // tests use the difference: the export goes by idSpot, the data set shows the order of
        // Sort.
        content.items = {
            { { u"idMist"_s, 1 }, { u"Sort"_s, u"000000000000002"_s }, { u"InvCislo"_s, u" 12 "_s },
                { u"Nazev"_s, u"vrtačka; Bosch"_s }, { u"VyrobniCislo"_s, u"SN1"_s },
                { u"DruhSpot"_s, u"držený v ruce"_s }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"3"_s },
                { u"PrivodDelka"_s, 2.5 }, { u"DatMerPosl"_s, day(2024, 5, 20) },
                { u"DatMerPristi"_s, day(2025, 5, 20) }, { u"Interval"_s, 6 }, { u"Stav"_s, 2 },
                { u"Poznamka"_s, u"první\r\ndruhý"_s } },
            { { u"idMist"_s, 1 }, { u"Sort"_s, u"000000000000003"_s }, { u"InvCislo"_s, u"   "_s },
                { u"Nazev"_s, u"bez čísla"_s }, { u"Stav"_s, 1 } },
            { { u"idMist"_s, 1 }, { u"Sort"_s, u"000000000000004"_s }, { u"InvCislo"_s, u"A7"_s },
                { u"Nazev"_s, u"nový"_s }, { u"Stav"_s, 1 } },
            { { u"idMist"_s, 2 }, { u"Sort"_s, u"000000000000001"_s }, { u"InvCislo"_s, u"B9"_s },
                { u"Nazev"_s, u"lampa"_s }, { u"DruhSpot"_s, QString() }, { u"TridaOchr"_s, u"II"_s },
                { u"Skupina"_s, u"E"_s }, { u"DatMerPosl"_s, EmptyDate }, { u"Stav"_s, 0 } },
        };
        // The order of the calls below gives the keys idMer 1 to 5, which the import tests expect
        // in the grid and in the stored rows.
        const auto measurement
            = [&](qint64 item, double date, const QString &sort, const QVariant &state, const FieldValues &values) {
                  FieldValues row
                      = { { u"idSpot"_s, item }, { u"DatMer"_s, date }, { u"Sort"_s, sort }, { u"Stav"_s, state } };
                  row.insert(values.begin(), values.end());
                  content.measurements.push_back(row);
              };
        // Written first, but its Sort ends in 3 and that of the next one in 1, so within 20.5.2024
        // this is the later measurement. The export must write its 0.1234 and not the 9.0.
        measurement(1, day(2024, 5, 20), u"000000000000003"_s, 1,
            { { u"OdporOV"_s, 0.1234 }, { u"IzolOdpor"_s, 2.0 }, { u"M1"_s, 0.5 }, { u"M3"_s, 1.25 }, { u"M4"_s, 0.0 },
                { u"DatPristi"_s, day(2024, 11, 20) } });
        measurement(1, day(2024, 5, 20), u"000000000000001"_s, 2, { { u"OdporOV"_s, 9.0 } });
        // Has the highest Sort of the drill's measurements but an earlier day: the date decides
        // before Sort does.
        measurement(1, day(2024, 1, 1), u"000000000000009"_s, 2, {});
        // Item 2 is measured but has a blank inventory number, so it must be missing from the
        // export for that reason alone.
        measurement(2, day(2024, 5, 1), u"000000000000004"_s, 1, {});
        // The state is null, neither compliant nor defective; the export writes it as "N/A".
        measurement(4, day(2024, 3, 1), u"000000000000005"_s, QVariant(), {});
        WriteRegisterFiles(content);
    }

    // The fixture owns the window and callers get a reference. A test that opens a window in a
    // loop takes a new reference in each pass.
    TForm9SpNar &open() { return ShowNewRegisterWindow(m_window); }

    // Clicks "exp.>" under "Illko", picks `path` and answers the boxes that follow.
    void exportTo(TForm9SpNar &w, const QString &path, const std::vector<std::pair<QString, int>> &boxes = {})
    {
        // The answers are queued before the click because the chooser and the boxes run inside it.
        // An empty path stands for a cancelled chooser.
        dialogs().expectFile(path);
        for (const auto &[text, answer] : boxes)
            dialogs().expectMessage(text, answer);
        w.nxbExportIllko->click();
        // Fails when a queued box did not appear, so a test also proves that a question was asked.
        dialogs().verifyAllConsumed();
    }

    // Clicks "imp.<" under "Illko", picks the file and runs `use` in the import window once it has
    // loaded the file.
    void importThroughWindow(TForm9SpNar &w, const QString &path, const std::function<void(TFormImpSpotIllko &)> &use,
        const QString &loadMessage = {})
    {
        // The script for the import window is only stored here; it runs inside the click on
        // nxbImportIllko further down, once the window opens modally.
        dialogs().expectFile(path);
        dialogs().expectModal(u"FormImpSpotIllko"_s, [&](QDialog &dialog) {
            // The cast to a reference throws if another dialog opens under this name, so `use`
            // never gets a wrong form.
            auto &form = dynamic_cast<TFormImpSpotIllko &>(dialog);
            // The file is loaded while the event loop runs. The wait ends in whatever state
            // follows Loading, a failed load included, and gives up after five seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.state() != TFormImpSpotIllko::State::Loading; }, 5000));
            EXPECT_FALSE(w.isVisible());
            use(form);
            // Leaves the window after an import as well as without one. A return or a failed
            // ASSERT inside `use` ends only that lambda, so this click still happens and the modal
            // window does not stay open.
            form.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        // The box comes up during loading, before `use` runs, so it has to be queued before the
        // click too.
        if (!loadMessage.isEmpty())
            dialogs().expectMessage(loadMessage, mrOk);
        w.nxbImportIllko->click();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(w.isVisible());
    }

    // Keys, states, dates and counters of all three tables as text, so that one comparison shows
    // whether an import touched the register.
    std::tuple<std::vector<QStringList>, std::vector<QStringList>, std::vector<QStringList>> snapshot(TForm9SpNar &w)
    {
        return { StoredRows(*w.cdsMist, { u"idMist"_s, u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
            StoredRows(*w.cdsSpot, { u"idSpot"_s, u"Stav"_s, u"DatMerPosl"_s, u"mpNazev"_s }),
            StoredRows(*w.cdsMer, { u"idMer"_s, u"idSpot"_s, u"DatMer"_s, u"Stav"_s, u"OdporOV"_s }) };
    }

private:
    std::unique_ptr<TForm9SpNar> m_window;
};

// The path appears in the box with the platform's own separators, so it is converted here just as
// the window does it.
QString completion(const QString &path)
{
    return u"Export byl dokončen.\r\n\r\nSoubor můžete naimportovat\r\ndo Illko Studia a z něj do měřícího "
           u"přístroje.\r\n\r\n("_s
        + QDir::toNativeSeparators(path) + u')';
}

// The texts a cell of grid row `row` shows.
QStringList gridRow(const TFormImpSpotIllko &form, int row, int columns = 3)
{
    // Row 0 of the grid is the heading line of the file, numbered "0001"; the first appliance is
    // row 1 with "0002". The default three columns are the line number, the appliance key and the
    // measurement key.
    QStringList texts;
    for (int c = 0; c < columns; ++c)
        texts << form.sg->model()->index(row, c).data().toString();
    return texts;
}

} // namespace

TEST_F(InstrumentExchangeTest, TheExportWritesEveryMeasuredApplianceWithAnInventoryNumber)
{
    writeRegister();
    TForm9SpNar &w = open();
    const QStringList shownBefore = shownNames(*w.cdsSpot);
    const QString path = programDir() + u"/Prenos/Illko.csv"_s;
    exportTo(w, path, { { u"Export byl dokončen."_s, mrOk } });

    const FileDialogRequest &chooser = dialogs().shownFileRequests().back();
    EXPECT_EQ(chooser.mode, FileDialogRequest::Save);
    // The proposed name carries the job number padded to six digits: 7 gives "Illko-000007.csv".
    // The request's directory holds the folder together with this name.
    EXPECT_EQ(chooser.directory, Globals.ProgramDir + u"Export/Illko-000007.csv"_s);
    EXPECT_EQ(chooser.filter, u"CSV pro Illko Studio (*.csv)"_s);
    // The chooser must not ask about overwriting, because the window asks that question itself
    // once the chooser is confirmed.
    EXPECT_FALSE(chooser.confirmOverwrite);
    EXPECT_EQ(dialogs().shownMessages().back().text, completion(path));
    EXPECT_EQ(dialogs().shownMessages().back().kind, mkInformation);
    EXPECT_EQ(illkoFolderSetting(), programDir() + u"/Prenos/"_s);

    // The bytes are checked before decoding: the file is in code page 1250, so it has no UTF-8
    // byte order mark, and its last line is ended too.
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = DecodeCp1250(bytes).split(u"\r\n"_s);
    // Headings, two appliances and the empty piece after the final line break make four. Item 2 is
    // left out for its blank number and item 3 because it was never measured.
    ASSERT_EQ(lines.size(), 4) << qPrintable(lines.join(u'|'));
    EXPECT_EQ(lines[0],
        u"IdText;Name;SerialNumber;Inventory;Category;EquipType;Connection;MeasClass;MeasGroup;CableLen;LastRev;"
        u"NextRev;Interval;AutoRev;Result;Tree1;Tree2;Tree3;Tree4;Note;SortingKey;Archive;Date;ResultTotal;"
        u"ResultVisual;ResultFunct;ResultMeas;Rpe;RisoM_PE;IdirEq;IdirTouch;IdirExt;IaltPat;Sequence"_s);
    // In the order of idSpot; the last measurement is the latest one of the latest day.
    EXPECT_EQ(lines[1].split(u';'),
        (QStringList { u"12"_s, u"vrtačka, Bosch"_s, u"SN1"_s, u" 12 "_s, u"Spotřebiče"_s, u"Držený v ruce"_s, {},
            u"I"_s, u"B3"_s, u"2,5"_s, u"20.05.2024"_s, u"20.05.2025"_s, u"6"_s, u"True"_s, u"Failed"_s, u"Dílna"_s, {},
            {}, {}, u"první druhý"_s, {}, u"False"_s, u"20.05.2024"_s, u"Passed"_s, {}, {}, {}, u"0,12"_s, u"2,0"_s,
            u"0,50"_s, {}, u"1,25"_s, u"0,00"_s, Sequence }));
    // Hidden by the room filter, yet exported; empty kind, state, dates and values.
    EXPECT_EQ(lines[2],
        u"B9;lampa;;B9;Spotřebiče;;;II;E;;;;;True;N/A;Sklad;;;;;;False;01.03.2024;N/A;;;;;;;;;;"_s + Sequence);
    EXPECT_EQ(lines[3], QString());

    // The window shows what it showed, and changed nothing.
    EXPECT_EQ(shownNames(*w.cdsSpot), shownBefore);
    EXPECT_EQ(w.nxbExportIllko->text(), u"exp.>"_s);
}

TEST_F(InstrumentExchangeTest, AnExistingFileIsReplacedOnlyWhenTheTechnicianSaysYes)
{
    writeRegister();
    TForm9SpNar &w = open();
    // Cancelling the chooser changes nothing, the remembered folder neither.
    exportTo(w, {});
    // Still the default, so the cancelled chooser wrote no setting at all.
    EXPECT_EQ(illkoFolderSetting(), u"-"_s);
    // The chooser opened in the program's export folder, which is made for it: offered a folder
    // that is not there, a chooser opens elsewhere and the file lands there.
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, Globals.ProgramDir + u"Export/Illko-000007.csv"_s);
    EXPECT_TRUE(QFileInfo(Globals.ProgramDir + u"Export"_s).isDir());

    const QString path = programDir() + u"/Prenos/Illko.csv"_s;
    writeFile(path, "staré");
    const QString question = u"Soubor "_s + QDir::toNativeSeparators(path) + u" již existuje. Přepsat?"_s;
    // "No" and "Cancel" must act alike: the old bytes stay and no completion box follows.
    for (const int answer : { mrNo, mrCancel }) {
        exportTo(w, path, { { question, answer } });
        EXPECT_EQ(dialogs().shownMessages().back().kind, mkConfirmation);
        EXPECT_EQ(dialogs().shownMessages().back().buttons, mbYes | mbNo | mbCancel);
        EXPECT_EQ(readFile(path), "staré");
        // The folder is remembered as soon as the chooser is confirmed.
        EXPECT_EQ(illkoFolderSetting(), programDir() + u"/Prenos/"_s);
    }
    // The question has to come before the completion box.
    exportTo(w, path, { { question, mrYes }, { u"Export byl dokončen."_s, mrOk } });
    EXPECT_TRUE(readFile(path).startsWith("IdText;Name;"));
    // Only the folder is remembered, not the name: after "Illko.csv" was picked, the chooser again
    // proposes the name made from the job number.
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, programDir() + u"/Prenos/Illko-000007.csv"_s);
}

// Each item fails one of the two conditions: the first is measured but has a blank number, the
// second has the number 5 but no measurement.
TEST_F(InstrumentExchangeTest, ARegisterWithoutExportableAppliancesGivesAnEmptyFile)
{
    ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
    RegisterContent content;
    content.rooms = { { { u"NazevMist"_s, u"Dílna"_s } } };
    content.items = { { { u"idMist"_s, 1 }, { u"InvCislo"_s, u" "_s }, { u"Nazev"_s, u"bez čísla"_s } },
        { { u"idMist"_s, 1 }, { u"InvCislo"_s, u"5"_s }, { u"Nazev"_s, u"neměřený"_s } } };
    content.measurements = { { { u"idSpot"_s, 1 }, { u"DatMer"_s, day(2024, 5, 1) } } };
    WriteRegisterFiles(content);
    TForm9SpNar &w = open();
    const QString path = programDir() + u"/Illko.csv"_s;
    exportTo(w, path, { { completion(path), mrOk } });
    EXPECT_TRUE(QFileInfo::exists(path));
    // Not even the heading line is written, yet the file is created and the export reports
    // success.
    EXPECT_EQ(readFile(path), QByteArray());
}

TEST_F(InstrumentExchangeTest, AWorkbookOfTheInstrumentSoftwareIsMergedThroughTheImportWindow)
{
    writeRegister();
    TForm9SpNar &w = open();
    // Keys once given are never given again, also after the import.
    w.cdsSpot->raiseAutoIncrement(50);
    const RegisterFiles files = w.job().files();
    // The item file as it is before the import, to show later that merging alone does not write to
    // it.
    const QByteArray itemsFile = readFile(files.items);

    Spreadsheet book;
    // The order differs from that of the export and many columns are missing, so the import has to
    // find its columns by their headings.
    const QStringList headings = { u"Name"_s, u"IdText"_s, u"Date"_s, u"Result"_s, u"ResultTotal"_s, u"Rpe"_s,
        u"Tree1"_s, u"MeasClass"_s, u"MeasGroup"_s, u"EquipType"_s, u"LastRev"_s, u"NextRev"_s };
    // One row for each way of merging: a known appliance with a measurement of that day, a known
    // one measured on a new day, a new one with a measurement, and a new one without a date. The
    // last two share the room "Koupelna", which must be created just once.
    const std::vector<QStringList> rows = {
        { u"vrtačka"_s, u"12"_s, u"20.5.2024"_s, u"Failed"_s, u"Failed"_s, u"0,2"_s, {}, {}, {}, {}, u"20.5.2024"_s,
            u"20.11.2024"_s },
        { u"lampa"_s, u"B9"_s, u"1.6.2024"_s, u"Passed"_s, u"Passed"_s, {}, {}, {}, {}, {}, u"1.6.2024"_s,
            u"1.6.2026"_s },
        { u"fén"_s, u"NEW-1"_s, u"1.6.2024"_s, u"Failed"_s, u"Failed"_s, {}, u"Koupelna"_s, u"II"_s, u"B"_s,
            u"Nepřipevněný"_s, u"1.6.2024"_s, u"1.6.2025"_s },
        { u"konvice"_s, u"NEW-2"_s, {}, u"Passed"_s, {}, {}, u"Koupelna"_s, u"I"_s, u"A"_s, u"Připevněný"_s,
            u"1.6.2024"_s, u"1.6.2025"_s },
    };
    // Cells are counted from 1 and the vectors from 0; the headings take row 1, so the data start
    // at r + 2.
    for (int c = 0; c < headings.size(); ++c)
        book.SetCell(1, c + 1, headings[c]);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c)
            book.SetCell(r + 2, c + 1, rows[size_t(r)][c]);
    const QString path = programDir() + u"/Mereni/export.xlsx"_s;
    ASSERT_TRUE(book.SaveAs(path));

    importThroughWindow(w, path, [&](TFormImpSpotIllko &form) {
        EXPECT_EQ(form.windowTitle(), u"xw Tessora - Import - Illko"_s);
        EXPECT_TRUE(form.lTxt->isHidden());
        // Known plus new appliances: "12" and "B9" are in the register, "NEW-1" and "NEW-2" are
        // not.
        EXPECT_EQ(form.lPocSpot->text(), u"2 + 2 = 4"_s);
        // One measurement exists already, the drill's of 20.5.2024. The lamp's and the one of
        // "NEW-1" are new; "NEW-2" has no date and is not counted.
        EXPECT_EQ(form.lPocMer->text(), u"1 + 2 = 3"_s);
        EXPECT_EQ(form.lPocSpotNovych->text(), u"2"_s);
        EXPECT_TRUE(form.rbNovySpotPridat->isChecked());
        EXPECT_EQ(gridRow(form, 0, 5),
            (QStringList { u"0001"_s, u"xw id Spotř."_s, u"xw id Měření"_s, u"Name"_s, u"IdText"_s }));
        // "12" in the file finds the item whose number is stored as " 12 ". The second key is
        // idMer 1, the later of that day's two measurements.
        EXPECT_EQ(gridRow(form, 1), (QStringList { u"0002"_s, u"1"_s, u"1"_s }));
        EXPECT_EQ(gridRow(form, 2), (QStringList { u"0003"_s, u"4"_s, u"nové"_s }));
        EXPECT_EQ(gridRow(form, 3), (QStringList { u"0004"_s, u"nový"_s, u"nové"_s }));
        // A new appliance without a date is taken over, but no measurement is made for it.
        EXPECT_EQ(gridRow(form, 4), (QStringList { u"0005"_s, u"nový"_s, u"neměřeno"_s }));
        const QHeaderView *header = form.sg->horizontalHeader();
        EXPECT_EQ(header->sectionSize(0), 27);
        EXPECT_EQ(header->sectionSize(1), 64);
        EXPECT_EQ(header->sectionSize(2), 64);
        EXPECT_EQ(header->sectionSize(3), 101);
        EXPECT_EQ(form.eSequence->text(), Sequence);
        EXPECT_TRUE(form.eSequence->isReadOnly());
        ASSERT_TRUE(form.nxbImport->isEnabled());
        EXPECT_EQ(form.nxbImport->text(), u"SPUSTIT IMPORT"_s);
        // The import runs to its end inside this click, so the checks can follow at once.
        form.nxbImport->click();
        EXPECT_EQ(form.nxbImport->text(), u"DOKONČENO"_s);
        EXPECT_FALSE(form.nxbImport->isEnabled());
        // The list names cells the import could not take, and this workbook has none.
        EXPECT_EQ(form.lb->count(), 0);
        EXPECT_EQ(form.state(), TFormImpSpotIllko::State::Imported);
    });
    // No folder was remembered before this import, so the chooser starts in the program's export
    // folder.
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, Globals.ProgramDir + u"Export/data.csv"_s);
    EXPECT_EQ(illkoFolderSetting(), programDir() + u"/Mereni/"_s);

    // The counters include the merged rows: "Koupelna" gets two appliances, of which "NEW-1" is
    // defective.
    EXPECT_EQ(StoredRows(*w.cdsMist, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> {
            { u"Dílna"_s, u"3"_s, u"1"_s }, { u"Sklad"_s, u"1"_s, u"0"_s }, { u"Koupelna"_s, u"2"_s, u"1"_s } }));
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"idSpot"_s, u"InvCislo"_s, u"Stav"_s }),
        // A state that is neither compliant nor defective changes only when the row says defective.
        (std::vector<QStringList> { { u"4"_s, u"B9"_s, u"0"_s }, { u"1"_s, u" 12 "_s, u"2"_s },
            { u"2"_s, u"   "_s, u"1"_s }, { u"3"_s, u"A7"_s, u"1"_s }, { u"50"_s, u"NEW-1"_s, u"2"_s },
            { u"51"_s, u"NEW-2"_s, u"1"_s } }));
    // The new items took 50 and 51.
    EXPECT_EQ(w.cdsSpot->nextAutoIncrement(), 52);
    // Five measurements were there and two were added; the drill's was changed in place.
    EXPECT_EQ(StoredRows(*w.cdsMer, { u"idMer"_s, u"idSpot"_s, u"DatMer"_s, u"Stav"_s, u"OdporOV"_s }).size(), 7u);
    // Of the two measurements of 20.5.2024 the last one, which the export writes.
    EXPECT_EQ(StoredRows(*w.cdsMer, { u"idMer"_s, u"Stav"_s, u"OdporOV"_s }).at(4),
        (QStringList { u"1"_s, u"2"_s, u"0,2"_s }));
    // The window shows the first room, its first item and the counters of the merged register.
    EXPECT_EQ(w.cdsMist->RecNo(), 1);
    EXPECT_EQ(w.cbMist->count(), 3);
    // Defective appliances of the whole register, not of the room shown: the drill in "Dílna" and
    // "NEW-1" in "Koupelna".
    EXPECT_EQ(w.pPocKO->text(), u"2"_s);
    // Nothing is written until the window saves.
    EXPECT_EQ(readFile(files.items), itemsFile);
    ASSERT_TRUE(w.SaveRegister());
    EXPECT_NE(readFile(files.items), itemsFile);
}

// The instrument software's export as a spreadsheet program saves it (tests/fixtures/spreadsheets),
// with its second sheet open: the first worksheet is read, its measured values carry units in
// their formats ("0,12 Ohm", "1 500 MOhm", "1,8 m", "24 měs.") and its dates are date cells.
TEST_F(InstrumentExchangeTest, AWorkbookOfASpreadsheetProgramIsReadFromItsFirstWorksheet)
{
    FormatSettings::current().shortDateFormat = u"dd.mm.yyyy"_s;
    // Both workbook formats must give the same rows, so one set of expectations serves them both.
    for (const char *name : { "illko-export.xlsx", "illko-export.xls" }) {
        SCOPED_TRACE(name);
        // A register whose only appliance the file does not name: every appliance of the file is new.
        ASSERT_TRUE(SetJobContext(4, 7, u"Dílna"_s));
        RegisterContent content;
        content.rooms = { { { u"NazevMist"_s, u"Sklad"_s }, { u"Spotrebicu"_s, 1 }, { u"Vadnych"_s, 0 } } };
        content.items
            = { { { u"idMist"_s, 1 }, { u"InvCislo"_s, u"A1"_s }, { u"Nazev"_s, u"lampa"_s }, { u"Stav"_s, 1 } } };
        WriteRegisterFiles(content);
        TForm9SpNar &w = open();
        const QString path = QStringLiteral(TESSORA_FIXTURES_DIR) + u"/spreadsheets/"_s + QString::fromUtf8(name);
        importThroughWindow(w, path, [&](TFormImpSpotIllko &form) {
            EXPECT_EQ(form.lPocSpotNovych->text(), u"2"_s);
            ASSERT_TRUE(form.nxbImport->isEnabled());
            form.nxbImport->click();
            EXPECT_EQ(form.nxbImport->text(), u"DOKONČENO"_s);
            // Reports each listed cell as a failure of its own, so the log shows which text was
            // refused and not just a count.
            for (int i = 0; i < form.lb->count(); ++i)
                ADD_FAILURE() << form.lb->item(i)->text().toStdString();
        });
        EXPECT_EQ(StoredRows(*w.cdsMist, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
            (std::vector<QStringList> { { u"Sklad"_s, u"1"_s, u"0"_s }, { u"Kuchyňka"_s, u"1"_s, u"0"_s },
                { u"Dílna/regál"_s, u"1"_s, u"1"_s } }));
        const std::vector<QStringList> items = StoredRows(*w.cdsSpot,
            { u"CisloKarty"_s, u"Stav"_s, u"DatMerPosl"_s, u"DatMerPristi"_s, u"TridaOchr"_s, u"Skupina"_s,
                u"DruhSpot"_s, u"PrivodDelka"_s, u"mpKalibrace"_s });
        // The next date is the last one plus the months IntervalMonths gives for class, group and
        // kind. It is computed so that the test does not repeat the interval table.
        const auto next = [](int year, int month, int dayOfMonth, const QString &trida, const QString &skupina,
                              const QString &druh) {
            const int months = IntervalMonths(u"s"_s, trida, skupina, druh);
            return FormatDateTime(u"dd.mm.yyyy"_s, AddMonths(months, day(year, month, dayOfMonth)));
        };
        // The first row is the appliance "A1", which was in the register before, and is skipped.
        EXPECT_EQ(std::vector<QStringList>(items.begin() + 1, items.end()),
            (std::vector<QStringList> {
                { u"Illko/12"_s, u"1"_s, u"15.01.2024"_s, next(2024, 1, 15, u"I"_s, u"3"_s, u"přenosný"_s), u"I"_s,
                    u"3"_s, u"přenosný"_s, u"1,8"_s, u"10.05.2024"_s },
                { u"Illko/13"_s, u"2"_s, u"01.12.2023"_s, next(2023, 12, 1, u"II"_s, u"2"_s, u"držený v ruce"_s),
                    u"II"_s, u"2"_s, u"držený v ruce"_s, u"2,5"_s, u"10.05.2024"_s } }));
        // Ordered by date, so the defective appliance's measurement of 2023 comes first although
        // its item is the second. Units and digit grouping are gone: "1 500 MOhm" is stored as
        // 1500. Values missing in the file stay empty.
        EXPECT_EQ(StoredRows(*w.cdsMer,
                      { u"DatMer"_s, u"Stav"_s, u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s,
                          u"Zjisteno"_s, u"RT"_s }),
            (std::vector<QStringList> {
                { u"01.12.2023"_s, u"2"_s, {}, u"3"_s, u"0,9"_s, {}, {}, {}, u"prasklý kryt"_s, u"Jan Novák"_s },
                { u"15.01.2024"_s, u"1"_s, u"0,12"_s, u"1500"_s, u"0,35"_s, u"0,05"_s, u"0,2"_s, u"0,4"_s,
                    u"bez závad"_s, u"Jan Novák"_s } }));
    }
}

TEST_F(InstrumentExchangeTest, AnExportEditedByTheInstrumentSoftwareComesBackIntoItsAppliances)
{
    writeRegister();
    TForm9SpNar &w = open();
    const QString exported = programDir() + u"/Prenos/Illko-000007.csv"_s;
    exportTo(w, exported, { { u"Export byl dokončen."_s, mrOk } });

    // The instrument software measured the drill again today, found the lamp's value of 1.3.2024
    // and knows a new kettle.
    SpreadsheetContent sheet;
    ASSERT_TRUE(ParseCsvText(readFile(exported), &sheet));
    ASSERT_EQ(sheet.rowCount(), 3);
    const QStringList &headings = sheet.rows[0];
    // The column must exist: for an unknown heading indexOf gives -1, which is no valid index into
    // the row.
    const auto set
        = [&](QStringList &row, const QString &column, const QString &text) { row[headings.indexOf(column)] = text; };
    set(sheet.rows[1], u"Date"_s, u"01.06.2024"_s);
    set(sheet.rows[1], u"ResultTotal"_s, u"Passed"_s);
    set(sheet.rows[1], u"Result"_s, u"Passed"_s);
    set(sheet.rows[1], u"Rpe"_s, u"0,08"_s);
    set(sheet.rows[2], u"ResultTotal"_s, u"Passed"_s);
    set(sheet.rows[2], u"EquipType"_s, u"Nepřipevněný"_s);
    // A copy of the lamp's row after its edits, so the kettle also takes over class, group, kind
    // and the passed result. Only the cells that differ are set below.
    QStringList kettle = sheet.rows[2];
    set(kettle, u"IdText"_s, u"K-1"_s);
    set(kettle, u"Name"_s, u"konvice"_s);
    set(kettle, u"Tree1"_s, u"Kuchyňka"_s);
    set(kettle, u"LastRev"_s, u"01.06.2024"_s);
    set(kettle, u"NextRev"_s, u"01.06.2026"_s);
    set(kettle, u"Date"_s, u"01.06.2024"_s);
    // Must come after the last use of `set`: `headings` refers into sheet.rows, and adding a row
    // may move the rows in memory.
    sheet.rows.push_back(kettle);
    const QString edited = programDir() + u"/Prenos/data.csv"_s;
    writeFile(edited, CsvFileBytes(sheet.rows));

    importThroughWindow(w, edited, [&](TFormImpSpotIllko &form) {
        // The drill's number was written trimmed and still finds its appliance.
        EXPECT_EQ(gridRow(form, 1), (QStringList { u"0002"_s, u"1"_s, u"nové"_s }));
        // The date 1.3.2024 was left as exported, so the row finds the lamp's measurement idMer 5
        // and does not add a second one.
        EXPECT_EQ(gridRow(form, 2), (QStringList { u"0003"_s, u"4"_s, u"5"_s }));
        EXPECT_EQ(gridRow(form, 3), (QStringList { u"0004"_s, u"nový"_s, u"nové"_s }));
        // The chooser started in the folder of the export.
        form.nxbImport->click();
        // Copied into plain texts so that one comparison checks the number, the order and the
        // wording of the entries.
        QStringList listed;
        for (int i = 0; i < form.lb->count(); ++i)
            listed << form.lb->item(i)->text();
        // The lamp has no dates: listed for the existing appliance, replaced by today.
        EXPECT_EQ(listed, (QStringList { u"0003 [LastRev] "_s, u"0003 [NextRev] "_s }));
    });
    EXPECT_EQ(dialogs().shownFileRequests().back().directory, programDir() + u"/Prenos/data.csv"_s);

    // The drill now passes, so the defective counter of "Dílna" falls from 1 to 0.
    EXPECT_EQ(StoredRows(*w.cdsMist, { u"NazevMist"_s, u"Spotrebicu"_s, u"Vadnych"_s }),
        (std::vector<QStringList> {
            { u"Dílna"_s, u"3"_s, u"0"_s }, { u"Sklad"_s, u"1"_s, u"0"_s }, { u"Kuchyňka"_s, u"1"_s, u"0"_s } }));
    // The drill's last date stays 20.05.2024 because only Date was edited, not LastRev. The lamp
    // gets today's date and keeps its state 0. The kettle's Interval cell is empty, yet it is
    // stored with 24, the months from 1.6.2024 to 1.6.2026.
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"idSpot"_s, u"Stav"_s, u"DatMerPosl"_s, u"Interval"_s }),
        (std::vector<QStringList> { { u"4"_s, u"0"_s, u"01.06.2024"_s, {} },
            { u"1"_s, u"1"_s, u"20.05.2024"_s, u"6"_s }, { u"2"_s, u"1"_s, {}, {} }, { u"3"_s, u"1"_s, {}, {} },
            { u"5"_s, u"1"_s, u"01.06.2024"_s, u"24"_s } }));
    // A measurement's next date is its own date plus the item's interval: the drill's 1.6.2024
    // plus 6 months gives 1.12.2024, not the NextRev of the file. The lamp has no interval, so
    // both dates are equal. The drill's older measurements keep their values, since the new day
    // gets a row of its own.
    EXPECT_EQ(StoredRows(*w.cdsMer, { u"idMer"_s, u"idSpot"_s, u"DatMer"_s, u"DatPristi"_s, u"Stav"_s, u"OdporOV"_s }),
        (std::vector<QStringList> { { u"3"_s, u"1"_s, u"01.01.2024"_s, {}, u"2"_s, {} },
            { u"5"_s, u"4"_s, u"01.03.2024"_s, u"01.03.2024"_s, u"1"_s, {} },
            { u"4"_s, u"2"_s, u"01.05.2024"_s, {}, u"1"_s, {} },
            { u"2"_s, u"1"_s, u"20.05.2024"_s, {}, u"2"_s, u"9"_s },
            { u"1"_s, u"1"_s, u"20.05.2024"_s, u"20.11.2024"_s, u"1"_s, u"0,1234"_s },
            { u"6"_s, u"1"_s, u"01.06.2024"_s, u"01.12.2024"_s, u"1"_s, u"0,08"_s },
            { u"7"_s, u"5"_s, u"01.06.2024"_s, u"01.06.2026"_s, u"1"_s, {} } }));
}

TEST_F(InstrumentExchangeTest, AFileThatCannotBeTakenLeavesTheRegisterAsItWas)
{
    struct Case
    {
        const char *name;
        QString file;
        QByteArray bytes;
        QString message; // empty: the file cannot be read
    };
    // The first two differ in what is missing, and the box must name just those columns. The third
    // begins like a zip container but holds no workbook. The last is a good file whose import is
    // never started.
    const std::vector<Case> cases = {
        { "no inventory number", u"bez.csv"_s, CsvFileBytes({ { u"Name"_s, u"Date"_s }, { u"fén"_s, u"1.6.2024"_s } }),
            u"Nebyly nalezeny všechny sloupce:\r\n - IdText"_s },
        { "neither column", u"nic.csv"_s, CsvFileBytes({ { u"Id"_s, u"Datum"_s }, { u"12"_s, u"1.6.2024"_s } }),
            u"Nebyly nalezeny všechny sloupce:\r\n - IdText\r\n - Date"_s },
        { "damaged workbook", u"poskozeny.xlsx"_s, QByteArray("PK\x03\x04 damaged"), {} },
        { "left with Zpět", u"dobry.csv"_s, CsvFileBytes({ { u"IdText"_s, u"Date"_s }, { u"12"_s, u"1.6.2024"_s } }), {} },
    };
    for (const Case &c : cases) {
        // Each case starts from a freshly written register, so a change made by one cannot hide in
        // the next one's "before".
        writeRegister();
        TForm9SpNar &w = open();
        const auto before = snapshot(w);
        const QString path = programDir() + u"/"_s + c.file;
        writeFile(path, c.bytes);
        importThroughWindow(
            w, path,
            [&](TFormImpSpotIllko &form) {
                if (!c.message.isEmpty()) {
                    EXPECT_EQ(dialogs().shownMessages().back().text, c.message) << c.name;
                    EXPECT_EQ(dialogs().shownMessages().back().kind, mkError);
                    EXPECT_FALSE(form.lPocSpot->isHidden());
                } else if (form.state() == TFormImpSpotIllko::State::LoadFailed) {
                    // An unreadable file raises no box; the window says so in its own label.
                    EXPECT_EQ(form.lTxt->text(), u"Při načítání souboru došlo k chybě."_s);
                    EXPECT_TRUE(form.lTxt->styleSheet().contains(u"red"_s));
                } else {
                    EXPECT_TRUE(form.nxbImport->isEnabled()) << c.name;
                    // Ends only the lambda: the helper then clicks "Zpět", and the comparison
                    // below shows that loading and previewing changed nothing.
                    return;
                }
                EXPECT_FALSE(form.nxbImport->isEnabled()) << c.name;
                // Calls the handler directly, because a click on a disabled button does nothing
                // and would not show that the handler itself refuses.
                form.nxbImportClick();
            },
            c.message);
        EXPECT_EQ(snapshot(w), before) << c.name;
    }
}

TEST_F(InstrumentExchangeTest, NoSecondImportOrLeavingWhileTheImportRuns)
{
    writeRegister();
    TForm9SpNar &w = open();
    std::vector<QStringList> rows = { { u"IdText"_s, u"Date"_s, u"Tree1"_s, u"LastRev"_s, u"NextRev"_s } };
    // Enough rows for the import to report progress while it runs; all of them are new appliances
    // in the existing room "Sklad".
    for (int i = 0; i < 300; ++i)
        rows.push_back({ u"N-%1"_s.arg(i), u"1.5.2024"_s, u"Sklad"_s, u"1.5.2024"_s, u"1.5.2025"_s });
    const QString path = programDir() + u"/velky.csv"_s;
    writeFile(path, CsvFileBytes(rows));
    int hooked = 0;
    importThroughWindow(w, path, [&](TFormImpSpotIllko &form) {
        // Called from inside the running import, the moment at which a second start or a way out
        // of the window could do harm.
        TFormImpSpotIllko::ProgressHook = [&](TFormImpSpotIllko &running) {
            ++hooked;
            EXPECT_TRUE(running.importing());
            running.nxbImportClick();
            running.nxbZpet->click();
            running.reject();
            running.close();
            EXPECT_TRUE(running.isVisible());
        };
        form.nxbImport->click();
        // Cleared while `hooked` still exists, because the hook holds a reference to it.
        TFormImpSpotIllko::ProgressHook = nullptr;
        EXPECT_EQ(form.nxbImport->text(), u"DOKONČENO"_s);
        // At most once per window.
        form.nxbImportClick();
    });
    // Without this the test would also pass if the hook was never called and nothing had been
    // tried.
    EXPECT_GT(hooked, 0);
    // Four items from the fixture and 300 from the file. A second run, from the hook or after the
    // end, must not add more.
    EXPECT_EQ(StoredRows(*w.cdsSpot, { u"idSpot"_s }).size(), 304u);
    // "Sklad" is the second room and had one appliance, so 1 + 300.
    EXPECT_EQ(StoredRows(*w.cdsMist, { u"Spotrebicu"_s }).at(1), QStringList { u"301"_s });
}

TEST_F(InstrumentExchangeTest, AnUnreadableRegisterIsNeitherExportedNorMerged)
{
    writeRegister();
    // Spoiled after the register was written and before the window opens, so it is the opening
    // that meets the unreadable table and shows the first box.
    writeFile(RegisterJob::current().files().items, "to není tabulka");
    dialogs().expectMessage(u"nelze načíst"_s, mrOk);
    TForm9SpNar &w = open();
    // Both buttons must refuse with the same kind of box, which names the job by its six-digit
    // number.
    for (QPushButton *button : { w.nxbExportIllko, w.nxbImportIllko }) {
        dialogs().expectMessage(u"Registr akce 000007 nelze"_s, mrOk);
        button->click();
        dialogs().verifyAllConsumed();
    }
    // The refusal comes before the file chooser, so the user is not asked for a file that would
    // not be used.
    EXPECT_TRUE(dialogs().shownFileRequests().isEmpty());
}
