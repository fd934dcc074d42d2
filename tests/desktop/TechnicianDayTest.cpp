/*
 * Drives the desktop program through three scenarios: an electrical inspection job from its title
 * page to the invoice, a register of appliances with measurements, and a yearly plan with a letter
 * and a backup. The fixture decides whether the tests may run, prepares the keyboard layout, the
 * program and its installed texts; a test adds its own files before the program starts and then
 * hands its steps to runDay(). The steps form a chain, since one leaves the window and the focus
 * that the next one types into, so they cannot be reordered freely. A step fails by throwing
 * DayFailure, which runDay() turns into a test failure. The stored files are read after
 * endTheDay(), when the program has ended.
 */
#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/PageTextFiles.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/ZipWriter.h"

#include "desktop/DesktopDriver.h"
#include "support/DesktopInput.h"
#include "support/JobFixtures.h"
#include "support/PdfTools.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// One technician's day with the real program on a real desktop: the program is started as the
// user starts it, in a program folder of its own, and driven with real mouse and key events on
// the Czech keyboard layout; after every step the program must still run and show the window the
// step leads to. What the day typed is then read back from the files the program wrote: the saved
// tables, the PDF prints and the backup archive.

namespace {

// Titles are compared together with the window's class name, so a renamed title and a wrong window
// both fail the step.
const QString MainTitle = u"xw Tessora"_s;
const QString PdfDialogTitle = u"Uložit tisk jako PDF"_s;

// A saved table, read back with the program's own table class.
class StoredTable
{
public:
    // A missing file and a file that does not load both leave m_loaded false. The constructor
    // reports nothing itself; the caller notices through rows().
    explicit StoredTable(const QString &path) : m_path(path)
    {
        m_loaded = QFileInfo::exists(path) && m_table.LoadFromFile(path).status == ClientDataSet::LoadResult::Loaded;
    }
    // Gives 0 for a table that was not loaded, so a check such as rows() == 1 also covers a
    // missing or unreadable file.
    int rows() const { return m_loaded ? m_table.RecordCount() : 0; }
    // The accessors below do not check m_loaded or the row. Callers test rows() first in the same
    // && chain or in an earlier require(), so a failed load stops there and no row is asked for
    // that does not exist.
    QString text(int row, const QString &field) const { return m_table.visibleRow(row).text(field); }
    double number(int row, const QString &field) const { return m_table.visibleRow(row).number(field); }
    qint64 integer(int row, const QString &field) const { return m_table.visibleRow(row).integer(field); }
    bool isNull(int row, const QString &field) const { return m_table.visibleRow(row).isNull(field); }
    QString path() const { return m_path; }

private:
    QString m_path;
    ClientDataSet m_table;
    bool m_loaded = false;
};

// The day number the tables keep a date as (day 0 = 30.12.1899).
double DayNumber(const QDate &date)
{
    // Counts whole days, so the result has no fraction and can be compared with ==. For example
    // 10.12.2023 gives 45270 and 15.11.2020 gives 44150.
    return double(QDate(1899, 12, 30).daysTo(date));
}

// Line breaks and runs of blanks of a PDF's text read as one blank: what counts is the words.
QString Words(const QString &text)
{
    // Blanks at both ends go as well. A printed row "Cestovné   30 km    12 Kč" becomes "Cestovné
    // 30 km 12 Kč", and a sentence the print wraps over two lines can be found as one string.
    return text.simplified();
}

// GoogleTest makes a new fixture object for each test, so the program and its folder are not
// shared between tests and none relies on data left by another.
class TechnicianDayTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here returns at once and GoogleTest does not run the test body.
    // That is why the bodies may use program() without checking it: m_program is set whenever they
    // run.
    void SetUp() override
    {
        // The keyboard tools switch the layout; pdftotext reads the prints back.
        const QString skip = DesktopTestSkipReason({ u"xdotool"_s, u"setxkbmap"_s, u"xkbcomp"_s, u"pdftotext"_s });
        // An empty reason means the desktop and the listed tools are there; otherwise the reason
        // becomes the skip message.
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        // The suite types on the display and sets its keyboard layout: only on the display of its
        // own that tests/with-window-manager.sh makes, never on a user's desktop.
        if (qEnvironmentVariableIsEmpty("TESSORA_WM_DISPLAY"))
            GTEST_SKIP() << "runs only under tests/with-window-manager.sh";
        // The Czech keyboard layout of a Czech technician, on the display for the test.
        m_layout = std::make_unique<DisplayKeyboardLayout>(u"cz"_s);
        // Without the Czech layout the typed Czech characters could not be relied on, so a failure
        // ends the test here and not later as a puzzling text mismatch.
        ASSERT_TRUE(m_layout->isSet()) << "setxkbmap cz failed";
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The program under test is named after the running test. It must exist before
        // writeInstalledData(), which dereferences m_program. The program is not started here, so
        // the test can still add files of its own.
        m_program = std::make_unique<ProgramUnderTest>(QString::fromUtf8(test->name()));
        writeInstalledData();
    }

    ProgramUnderTest &program() { return *m_program; }

    // Runs the day; a failed step ends the test with its message.
    void runDay(const std::function<void(ProgramUnderTest &)> &day)
    {
        // FAIL() returns from runDay() only, not from the test body. The tests therefore make
        // runDay() their last statement; code placed after it would run even when a step had
        // failed.
        try {
            day(*m_program);
        } catch (const DayFailure &failure) {
            FAIL() << failure.what();
        }
    }

    // What the program installs beside itself: the system texts the text pages start from and the
    // template of the work statement.
    void writeInstalledData()
    {
        // Must run before the program starts. The files are encoded as CP1250, while the literals
        // here are UTF-16, so writing them without EncodeCp1250() would store different bytes.
        ProgramUnderTest &p = *m_program;
        p.writeFile(p.dataPath(u"Texty/00000000.tx1"_s), EncodeCp1250(u"Vymezení rozsahu revize"_s));
        p.writeFile(p.dataPath(u"Texty/00000000.tx2"_s), EncodeCp1250(u"Popis zařízení"_s));
        // Below the title line, the semicolon-separated rows are what the statement's grid is
        // later checked against, counted from 0: the travel (103) is row 3 and the total to pay
        // (907) is row 11. Inserting or removing a row shifts those indexes. The unit prices 400,
        // 150 and 12 come back in the printed statement.
        const QString statement = u"Šablona výkazu\r\n"
                                  u"EHSPN;100;Revize elektrické instalace;;;;;\r\n"
                                  u"EHSPN;101; Prohlídka rozváděče;ks;400;101;E301;\r\n"
                                  u"EHSPN;102; Měření obvodu;ks;150;102;E302;\r\n"
                                  u"EHSPN;103; Cestovné;km;12;103;;\r\n"
                                  u"EHSPN;900;Celkem za položky;;;;X001;\r\n"
                                  u"EHSPN;901; Vypracování zprávy;%;;;X002;\r\n"
                                  u"EHSPN;902; Celkem;;;;X003;\r\n"
                                  u"EHSPN;903; Sleva;%;;;X004;\r\n"
                                  u"EHSPN;904; Další;;;;X008;\r\n"
                                  u"EHSPN;905; Mezisoučet;;;;X005;\r\n"
                                  u"EHSPN;906; DPH;%;;;X006;\r\n"
                                  u"EHSPN;907;Celkem k úhradě;;;;X007;\r\n"_s;
        p.writeFile(p.dataPath(u"x-Init/Vykazy/vykaz.xwi"_s), EncodeCp1250(statement));
    }

    // Prints the document of the print window shown to a PDF file, as a user does: "Tisk", the
    // file name typed into the save dialog. The PDF's text, its words one blank apart.
    QString printToPdf(const QString &fileName)
    {
        // The print window must already be shown. Callers check afterwards that the window they
        // printed from is back, because this function returns without looking at it.
        ProgramUnderTest &p = *m_program;
        const QString path = p.outputDir() + u'/' + fileName;
        p.clickTo(u"nxbTisk"_s, PdfDialogTitle, u"QFileDialog"_s);
        p.expectFocus(u"fileNameEdit"_s);
        // Selects the name the dialog may already hold, so that the typed path replaces it and is
        // not added to it.
        RealInput::key(u"ctrl+a"_s);
        RealInput::type(path, 15);
        RealInput::key(u"Return"_s);
        p.waitUntil([&] { return QFileInfo::exists(path); }, u"the PDF file %1 written"_s.arg(path),
            [] { return u"no such file"_s; }, 60000);
        // With "-layout" pdftotext keeps the columns of a printed row on one line, so after
        // Words() a whole table row can be compared as one string. The final "-" sends the text to
        // standard output, where CommandOutput() picks it up.
        const QString text = CommandOutput(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s });
        // Empty output would otherwise show up later as a list of missing texts; stopping here
        // points at the conversion or the PDF itself.
        p.require(!text.isEmpty(), u"the text of %1 (pdftotext)"_s.arg(path), u"nothing"_s);
        return Words(text);
    }

    // Each text must stand in the printed words.
    void expectPrinted(const QString &words, const QStringList &texts)
    {
        // The texts may stand anywhere in the print and in any order. The expected text goes
        // through Words() too, so both sides have the same spacing. The first missing text ends
        // the day, and the message shows at most 3000 characters of the print.
        for (const QString &text : texts)
            m_program->require(words.contains(Words(text)), u"\"%1\" in the print"_s.arg(text), words.left(3000));
    }

    // The program ends by the window manager's close of its main window, as the user ends it,
    // saves and leaves no lock behind.
    void endTheDay()
    {
        ProgramUnderTest &p = *m_program;
        p.step(u"end of the day: close the main window"_s);
        // Passing the active title back makes this a check of the window class alone: the main
        // window's title changes with the selected job. The key press below goes to the active
        // window, so another window in front would be closed instead.
        p.expectWindow(p.activeTitle(), u"TFormMain"_s);
        RealInput::key(u"alt+F4"_s);
        const int exitCode = p.waitForExit(60000);
        // The program must leave with code 0 on its own. The message carries the last 4000
        // characters of its error output, usually the part that tells why it stopped.
        p.require(exitCode == 0, u"the program ends by itself with exit code 0"_s,
            u"exit code %1; its error output ends:\n%2"_s.arg(exitCode).arg(p.errorOutput().right(4000)));
        p.require(!QFileInfo::exists(p.dataPath(u"spusteno.xw"_s)), u"no instance lock left behind"_s);
    }

private:
    // Members are destroyed in reverse order of declaration, so the program goes first and the
    // keyboard layout object outlives it. Keep this order.
    std::unique_ptr<DisplayKeyboardLayout> m_layout;
    std::unique_ptr<ProgramUnderTest> m_program;
};

} // namespace

// Follows one job through the title page, the scope, a switchboard, a room, a defect, the report,
// the work statement and the invoice, then looks for the same values in the stored tables. The
// expected numbers depend on what earlier steps typed, above all the 30 km of travel.
TEST_F(TechnicianDayTest, FirstStartToAnElectricalReportStatementAndInvoice)
{
    // The alternative heading and norm the technician keeps for electrical jobs.
    program().writeFile(program().dataPath(u"Elektro/AltNormy.ini"_s),
        EncodeCp1250(u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed. 2\r\nprovedené dle ČSN 33 2000-6 ed. 2\r\n"_s));
    // The name comes from the two subject lines typed on the title page: the first line, then ";
    // ", then the second line up to its comma. "Rodinný dům Novákových" and "Čáslav, Žižkova 12"
    // give "Rodinný dům Novákových; Čáslav".
    const QString jobTitle = u"xw Tessora - Elektrická instalace: Rodinný dům Novákových; Čáslav [000001]"_s;

    // The steps take the program as a parameter and capture the locals by reference, which is fine
    // because runDay() calls the lambda before it returns.
    runDay([&](ProgramUnderTest &p) {
        p.step(u"first start: the introduction window"_s);
        p.start();
        p.expectWindow(u"xw Tessora - úvodní informace při prvním spuštění programu"_s, u"TFormTip"_s);
        p.clickTo(u"nxbPokracovat"_s, MainTitle, u"TFormMain"_s);

        p.step(u"main window: a new customer"_s);
        p.clickTo(u"nxbOdberNew"_s, u"Nový odběratel"_s, u"TFormInput"_s);
        RealInput::type(u"Základní škola Čáslav"_s);
        // Checked before Enter, because Enter closes the input window and the typed name could no
        // longer be read there.
        p.expectText(u"eMain"_s, u"Základní škola Čáslav"_s);
        RealInput::key(u"Return"_s);
        p.expectWindow(u"Odběratel"_s, u"TFormEodb"_s);
        for (const auto &[caption, value] :
            { std::pair { u"Ulice"_s, u"Žižkova 125"_s }, { u"Město"_s, u"Čáslav"_s } }) {
            p.clickItem(u"ndbiOdber"_s, caption, 1);
            RealInput::type(value);
            RealInput::key(u"Return"_s);
            // Waits until the value is shown in the list before the next row is clicked, so the
            // second value is not typed while the first is still being taken over.
            p.waitUntil([&] { return p.item(u"ndbiOdber"_s, value).found; },
                u"the customer's %1 showing \"%2\""_s.arg(caption, value));
        }
        p.clickTo(u"nxbSave"_s, MainTitle, u"TFormMain"_s);

        p.step(u"main window: a new electrical job"_s);
        p.clickTo(u"nxbAkceNewVychozi"_s, u"xw Tessora - Nová akce"_s, u"TFormNovaAkce"_s);
        p.clickItem(u"lbTypAkce"_s, u"Elektro"_s);
        p.expectWindow(u"xw Tessora - Elektrická instalace: (nová akce) [000001]"_s, u"TForm0titul"_s);

        p.step(u"title page: the subject names the job"_s);
        p.expectFocus(u"mPredmetTessora"_s);
        RealInput::type(u"Rodinný dům Novákových"_s);
        RealInput::key(u"Return"_s);
        RealInput::type(u"Čáslav, Žižkova 12"_s);
        p.expectText(u"mPredmetTessora"_s, u"Rodinný dům Novákových\nČáslav, Žižkova 12"_s);
        // The subject is typed but the title still says "(nová akce)": typing alone does not
        // rename the job. The new name is expected after the next step has worked elsewhere on the
        // page.
        p.expectWindow(u"xw Tessora - Elektrická instalace: (nová akce) [000001]"_s, u"TForm0titul"_s);

        p.step(u"title page: the wheel over \"Norma:\""_s);
        // The wheel over a box without the focus scrolls the page and changes nothing there; the
        // norm is picked from the box's list.
        const Shown norm = p.reveal(u"cbAltNorma"_s);
        RealInput::wheel(norm.center(), 1);
        p.expectWindow(jobTitle, u"TForm0titul"_s);
        // The list holds two norms, so a wheel turn that acted on the box could choose one
        // unnoticed; the box must still be empty before the norm is picked.
        p.expectText(u"cbAltNorma"_s, QString());
        p.pick(u"cbAltNorma"_s, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed. 2"_s);
        p.expectText(u"cbAltNorma"_s, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed. 2"_s);

        p.step(u"title page: a click into \"Nadpis:\""_s);
        p.focus(u"cbAltNadpis"_s);
        p.expectWindow(jobTitle, u"TForm0titul"_s);
        RealInput::type(u"ZPRÁVA O VÝCHOZÍ REVIZI RODINNÉHO DOMU"_s);
        p.expectText(u"cbAltNadpis"_s, u"ZPRÁVA O VÝCHOZÍ REVIZI RODINNÉHO DOMU"_s);

        p.step(u"title page: Tab into \"Norma:\""_s);
        RealInput::key(u"Tab"_s);
        p.expectFocus(u"cbAltNorma"_s);
        p.expectWindow(jobTitle, u"TForm0titul"_s);

        p.step(u"title page: the wheel over \"Nadpis:\" and a click into \"Norma:\""_s);
        // No headings are kept for electrical jobs: the wheel only takes the focus there.
        RealInput::wheel(p.reveal(u"cbAltNadpis"_s).center(), 1);
        p.expectWindow(jobTitle, u"TForm0titul"_s);
        // The heading typed before must survive the wheel turn over its own box.
        p.expectText(u"cbAltNadpis"_s, u"ZPRÁVA O VÝCHOZÍ REVIZI RODINNÉHO DOMU"_s);
        p.focus(u"cbAltNorma"_s);
        p.expectWindow(jobTitle, u"TForm0titul"_s);
        p.expectText(u"cbAltNorma"_s, u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed. 2"_s);

        p.step(u"title page: \"TN-C-S\" picked in \"Síť\""_s);
        // The wheel over "Nadpis:" scrolled the page.
        p.reveal(u"nxcbSit1d"_s);
        // The system and the voltage are two separate boxes; both choices must appear in the
        // report.
        p.pick(u"nxcbSit1d"_s, u"TN-C-S"_s);
        p.pick(u"nxcbSit1n"_s, u"3x230V/400V/50Hz AC"_s);
        p.expectWindow(jobTitle, u"TForm0titul"_s);

        p.step(u"title page: dates typed"_s);
        // One date has three forms in this test: typed "10.12.2023", shown in the box as "10. 12.
        // 2023", printed as "10.12.2023". In the jobs table it is day 45270.
        p.typeInto(u"dtpDatOd"_s, u"10.12.2023"_s, u"10. 12. 2023"_s);
        p.typeInto(u"dtpDatPredchozi"_s, u"15.11.2020"_s, u"15. 11. 2020"_s);
        p.expectWindow(jobTitle, u"TForm0titul"_s);

        p.step(u"page 1: the scope typed on the text page"_s);
        p.clickTo(u"nxb1"_s, jobTitle, u"TForm1txt"_s);
        p.focus(u"pmText"_s);
        // The text page opens with the installed system text. The cursor goes to its end and a new
        // line is begun, so the scope follows that text and does not break into it.
        RealInput::keys({ u"ctrl+End"_s, u"Return"_s });
        const QString scope = u"Revize rozvodů v přízemí a v patře, včetně koupelny a kuchyně."_s;
        RealInput::type(scope, 100);
        // contains() is used because the installed text stands in front, and Words() because line
        // breaks in the editor must not matter. The whole sentence is awaited so that lost or late
        // key events are noticed here.
        p.waitUntil([&] { return Words(p.widget(u"pmText"_s).text()).contains(scope); },
            u"the typed scope whole on the text page"_s, [&] { return p.widget(u"pmText"_s).text(); });
        p.expectWindow(jobTitle, u"TForm1txt"_s);

        p.step(u"page III: a switchboard and its circuit"_s);
        p.clickTo(u"nxb3"_s, jobTitle, u"TForm3rozv"_s);
        p.expectFocus(u"dbeMistoMereni"_s);
        RealInput::type(u"Hlavní rozvaděč RH1"_s);
        RealInput::key(u"Return"_s);
        p.expectFocus(u"dbmPopis"_s);
        for (const QString &line :
            { u"Oceloplechová skříň"_s, u"krytí IP 40"_s, u"přívod z elektroměrového rozvaděče"_s }) {
            RealInput::type(line);
            RealInput::key(u"Return"_s);
        }
        // The third line's Enter adds the first circuit; Enter goes on from cell to cell, and each
        // empty cell drops its list down: a value is picked there, or typed after the list is shut.
        const struct
        {
            // One entry stands for one cell of the circuit, in the order in which Enter visits
            // them. With picked true the value is clicked in the dropped list, otherwise it is
            // typed by hand.
            QString list;
            QString value;
            bool picked;
        } circuit[] = { { u"nxcbJisteni"_s, u"OEZ LSN"_s, true }, { u"nxcbObvod"_s, u"zásuvky kuchyň"_s, false },
            { u"nxcbDimenze"_s, u"CYKY 3J x 2,5 mm2"_s, true }, { u"nxcbOdpor"_s, u"250"_s, false } };
        for (const auto &cell : circuit) {
            // Waiting for the list makes sure that the cell has been reached. Keys sent too early
            // would land in the previous cell or be swallowed by a list that is just opening.
            p.waitUntil(
                [&] { return p.widget(cell.list).flag(u"popup"_s); }, u"the list %1 dropped down"_s.arg(cell.list));
            if (cell.picked) {
                p.clickItem(cell.list, cell.value);
            } else {
                // Escape shuts the list but leaves the cell active, so the typed value goes into
                // the cell.
                RealInput::key(u"Escape"_s);
                RealInput::type(cell.value);
            }
            RealInput::key(u"Return"_s);
        }
        // The Enter after the fourth value leaves the row and stops on this button, which shows
        // that no cell was skipped or visited twice.
        p.expectFocus(u"nxbRozv2New"_s);
        p.expectWindow(jobTitle, u"TForm3rozv"_s);

        p.step(u"page IV: a room and its appliance"_s);
        p.clickTo(u"nxb4"_s, jobTitle, u"TForm4mist"_s);
        p.expectFocus(u"dbeNazevProstoru"_s);
        RealInput::type(u"Kuchyň"_s);
        RealInput::key(u"Return"_s);
        RealInput::type(u"přízemí vlevo"_s);
        RealInput::key(u"Return"_s);
        p.expectFocus(u"nxdbMist2"_s);
        RealInput::type(u"2"_s);
        RealInput::key(u"Return"_s);
        // A new installation has no preset tables to offer: the empty description drops its list
        // down, and the technician closes it and types their own.
        p.waitUntil([&] { return p.windowList().contains(u"QComboBoxPrivateContainer"_s); },
            u"the description's list dropped down"_s);
        RealInput::key(u"Escape"_s);
        p.expectWindow(jobTitle, u"TForm4mist"_s);
        RealInput::type(u"varná deska"_s);
        RealInput::key(u"Return"_s);
        // Three plain cells in a row, without lists: 44 is later stored as text in IP and 7000 as
        // an integer in P.
        for (const QString &value : { u"44"_s, u"1"_s, u"7000"_s }) {
            RealInput::type(value);
            RealInput::key(u"Return"_s);
        }
        p.clickItem(u"nxcbKategorie"_s, u"tepelná"_s);
        RealInput::key(u"Return"_s);
        RealInput::type(u"0,35"_s);
        RealInput::key(u"Return"_s);
        RealInput::type(u"bez závad"_s);
        RealInput::key(u"Return"_s);
        p.expectFocus(u"nxbMist2New"_s);
        // These are the texts as the grid shows them, in column order. They can differ from what
        // was typed: 7000 is shown as "7 000".
        const QStringList appliance { u"2"_s, u"varná deska"_s, u"44"_s, u"1"_s, u"7 000"_s, u"tepelná"_s, u"0,35"_s,
            u"bez závad"_s };
        for (int column = 0; column < appliance.size(); ++column) {
            const QString shown = p.cell(u"nxdbMist2"_s, 0, column).text();
            p.require(shown == appliance[column],
                u"\"%1\" in column %2 of the appliance"_s.arg(appliance[column]).arg(column), u"\"%1\""_s.arg(shown));
        }
        p.expectWindow(jobTitle, u"TForm4mist"_s);

        p.step(u"page VI: a norm added in the catalogue"_s);
        p.clickTo(u"nxb6"_s, jobTitle, u"TForm6zav"_s);
        p.clickTo(u"nxbNormy"_s, u"xw Tessora - seznam závad"_s, u"TFormZavady"_s);
        // One click opens three input windows one after another. Their titles tell them apart, so
        // waiting for the caption also proves that the previous window has given way.
        p.click(u"pNormaPridat"_s);
        for (const auto &[caption, value] : { std::pair { u"Norma"_s, u"ČSN 33 2000-4-41 ed. 3"_s },
                 { u"Popis"_s, u"Ochrana před úrazem elektrickým proudem"_s }, { u"Platnost"_s, u"1. 1. 2018"_s } }) {
            p.expectWindow(caption, u"TFormInput"_s);
            RealInput::type(value);
            p.expectText(u"eMain"_s, value);
            RealInput::key(u"Return"_s);
        }
        p.expectWindow(u"xw Tessora - seznam závad"_s, u"TFormZavady"_s);

        p.step(u"page VI: a defect of the norm added in the catalogue"_s);
        // The new defect belongs to the norm added just before, as the job page confirms after the
        // insertion, when it shows that norm together with article 415.2.
        p.click(u"pZavadaPridat"_s);
        for (const auto &[caption, value] :
            { std::pair { u"Popis"_s, u"Chybí doplňující pospojování"_s }, { u"Článek"_s, u"415.2"_s } }) {
            p.expectWindow(caption, u"TFormInput"_s);
            RealInput::type(value);
            p.expectText(u"eMain"_s, value);
            RealInput::key(u"Return"_s);
        }
        p.expectWindow(u"xw Tessora - seznam závad"_s, u"TFormZavady"_s);
        p.expectFocus(u"dbmText"_s);
        RealInput::type(u"V koupelně chybí doplňující ochranné pospojování."_s);
        p.expectText(u"dbmText"_s, u"V koupelně chybí doplňující ochranné pospojování."_s);
        p.expectWindow(u"xw Tessora - seznam závad"_s, u"TFormZavady"_s);

        p.step(u"page VI: the defect taken into the job"_s);
        // Inserting brings the norm and the article from the catalogue into the job. The place is
        // typed afterwards, since it belongs to this job and not to the catalogue.
        p.clickTo(u"nxbVlozit"_s, jobTitle, u"TForm6zav"_s);
        p.expectText(u"dbeNorma"_s, u"ČSN 33 2000-4-41 ed. 3"_s);
        p.expectText(u"dbeClanek"_s, u"415.2"_s);
        p.typeInto(u"dbeMisto"_s, u"Koupelna v patře"_s);
        RealInput::key(u"Return"_s);
        p.expectWindow(jobTitle, u"TForm6zav"_s);

        p.step(u"print: the report to PDF"_s);
        p.click(u"nxbTisk"_s);
        p.expectWindow(
            u"xw Tessora - Tisk - Elektrická instalace: Rodinný dům Novákových; Čáslav [000001]"_s, u"TFormTisk"_s);
        const QString report = printToPdf(u"zprava.pdf"_s);
        p.expectWindow(jobTitle, u"TForm6zav"_s);
        // The list takes values from every page filled in above, so a page whose data does not
        // reach the report is noticed.
        expectPrinted(report,
            { u"Rodinný dům Novákových"_s, u"Čáslav, Žižkova 12"_s, u"ZPRÁVA O VÝCHOZÍ REVIZI RODINNÉHO DOMU"_s,
                u"provedené dle ČSN 33 1500 a ČSN 33 2000-6 ed. 2"_s, u"TN-C-S"_s, u"3x230V/400V/50Hz AC"_s,
                u"10.12.2023"_s, u"15.11.2020"_s, scope, u"Hlavní rozvaděč RH1"_s, u"Oceloplechová skříň"_s,
                u"OEZ LSN"_s, u"zásuvky kuchyň"_s, u"CYKY 3J x 2,5 mm2"_s, u"Kuchyň"_s, u"varná deska"_s,
                u"Koupelna v patře"_s, u"ČSN 33 2000-4-41 ed. 3"_s, u"415.2"_s,
                u"V koupelně chybí doplňující ochranné pospojování."_s });

        p.step(u"work statement: a quantity typed and the statement printed"_s);
        p.click(u"nxbVykaz"_s);
        const QString statementTitle
            = u"xw Tessora - Výkaz - Elektrická instalace: Rodinný dům Novákových; Čáslav [000001]"_s;
        p.expectWindow(statementTitle, u"TFormVykaz"_s);
        // The statement opens on the first quantity that may be typed: the travel.
        p.waitUntil(
            [&] { return p.widget(u"nxg"_s).json.value(u"row"_s).toInt() == 3; }, u"the travel's quantity selected"_s);
        RealInput::type(u"30"_s);
        RealInput::key(u"Return"_s);
        // The typed 30 km make 30 x 12 = 360, and with 400 and 150 the three items come to 910.
        // The remaining rows of the template lead from there to the 1 377 in row 11. Waiting for
        // this total shows that the recalculation is finished before the statement is printed.
        p.waitUntil([&] { return p.cell(u"nxg"_s, 11, 5).text() == u"1 377 Kč"_s; }, u"the grand total 1 377 Kč"_s,
            [&] { return p.cell(u"nxg"_s, 11, 5).text(); });
        p.click(u"nxbTiskVykaz"_s);
        p.expectWindow(
            u"xw Tessora - Tisk - Elektrická instalace: Rodinný dům Novákových; Čáslav [000001]"_s, u"TFormTisk"_s);
        const QString statement = printToPdf(u"vykaz.pdf"_s);
        p.expectWindow(statementTitle, u"TFormVykaz"_s);
        // The quantities of 1 were never typed here; the statement supplies them itself. Only the
        // travel's 30 comes from the keyboard.
        expectPrinted(statement,
            { u"Prohlídka rozváděče 1 ks 400 Kč 400 Kč"_s, u"Měření obvodu 1 ks 150 Kč 150 Kč"_s,
                u"Cestovné 30 km 12 Kč 360 Kč"_s, u"Celkem k úhradě 1 377 Kč"_s, u"Základní škola Čáslav"_s });

        p.step(u"invoice: its number typed and the invoice printed"_s);
        p.clickTo(u"nxbFa"_s, u"xw Tessora - Faktura"_s, u"TFormFa"_s);
        p.clickItem(u"niFa"_s, u"Číslo faktury"_s, 1);
        RealInput::type(u"2023/0147"_s);
        RealInput::key(u"Return"_s);
        // The number must be in the list before printing, otherwise the invoice could be printed
        // without it.
        p.waitUntil([&] { return p.item(u"niFa"_s, u"2023/0147"_s).found; }, u"the invoice number 2023/0147"_s);
        p.click(u"nxbTisk"_s);
        p.expectWindow(
            u"xw Tessora - Tisk - Elektrická instalace: Rodinný dům Novákových; Čáslav [000001]"_s, u"TFormTisk"_s);
        const QString invoice = printToPdf(u"faktura.pdf"_s);
        p.expectWindow(u"xw Tessora - Faktura"_s, u"TFormFa"_s);
        // The three amounts stand on one printed row: 1 138 + 239 = 1 377, the same total as on
        // the statement. The 239 is 21 percent of 1 138, rounded from 238.98.
        expectPrinted(invoice,
            { u"FAKTURA ČÍSLO: 2023/0147"_s, u"Cestovné 30 km 12 Kč 360 Kč"_s, u"1 138 Kč 239 Kč 1 377 Kč"_s,
                u"Základní škola Čáslav"_s });

        p.step(u"back from the invoice and the statement to the report page"_s);
        p.clickTo(u"nxbZpet"_s, statementTitle, u"TFormVykaz"_s);
        p.clickTo(u"nxbZpet"_s, jobTitle, u"TForm6zav"_s);

        p.step(u"back to the job list"_s);
        p.click(u"nxbAkce"_s);
        // The main window shows the same title as the job's pages, so here the class TFormMain
        // alone proves that the job has been left.
        p.expectWindow(u"xw Tessora - Elektrická instalace: Rodinný dům Novákových; Čáslav [000001]"_s, u"TFormMain"_s);

        endTheDay();

        p.step(u"the saved data: customer and job"_s);
        const StoredTable customers(p.dataPath(DataLayout::CustomersFile));
        // The row count comes first, so the && chain never reads row 0 of an empty or unloaded
        // table.
        p.require(customers.rows() == 1 && customers.text(0, u"Firma"_s) == u"Základní škola Čáslav"_s
                && customers.text(0, u"Ulice"_s) == u"Žižkova 125"_s && customers.text(0, u"Mesto"_s) == u"Čáslav"_s,
            u"the customer Základní škola Čáslav, Žižkova 125, Čáslav in %1"_s.arg(customers.path()));
        const StoredTable jobs(p.dataPath(DataLayout::JobsFile));
        // The dates are compared as the day numbers 45270 and 44150. The last argument lists the
        // values found, and reads them only if there is a row.
        p.require(jobs.rows() == 1 && jobs.text(0, u"NazevAkce"_s) == u"Rodinný dům Novákových; Čáslav"_s
                && jobs.number(0, u"DatVykonanoOd"_s) == DayNumber(QDate(2023, 12, 10))
                && jobs.number(0, u"DatPredchoziTessora"_s) == DayNumber(QDate(2020, 11, 15)),
            u"the job with its name and both typed dates in %1"_s.arg(jobs.path()),
            jobs.rows() ? u"%1, %2, %3"_s.arg(jobs.text(0, u"NazevAkce"_s))
                              .arg(jobs.number(0, u"DatVykonanoOd"_s))
                              .arg(jobs.number(0, u"DatPredchoziTessora"_s))
                        : QString());

        p.step(u"the saved data: switchboard, circuit, room, appliance, defect"_s);
        // The number in the file name is the job number 000001 that the window title showed in
        // brackets.
        const StoredTable circuits(p.dataPath(u"Elektro/3-Rozv2/3-000001.xw2"_s));
        p.require(circuits.rows() == 1 && circuits.text(0, u"JisteniObvodu"_s) == u"OEZ LSN"_s
                && circuits.text(0, u"JmenoPopisObvodu"_s) == u"zásuvky kuchyň"_s
                && circuits.text(0, u"DimenzePrivodu"_s) == u"CYKY 3J x 2,5 mm2"_s
                && circuits.text(0, u"IzolacniOdpor"_s) == u"250"_s,
            u"the circuit, each value in its field, in %1"_s.arg(circuits.path()));
        const StoredTable appliances(p.dataPath(u"Elektro/4-Mist2/4-000001.xw2"_s));
        // Numbers are compared as values and not as shown: "7 000" on the page must be the integer
        // 7000, and "0,35" typed with a decimal comma must be read back as exactly 0.35.
        p.require(appliances.rows() == 1 && appliances.integer(0, u"PocetSpotrebicu"_s) == 2
                && appliances.text(0, u"PopisSpotrebice"_s) == u"varná deska"_s
                && appliances.text(0, u"IP"_s) == u"44"_s && appliances.integer(0, u"P"_s) == 7000
                && appliances.text(0, u"Kategorie"_s) == u"tepelná"_s && appliances.number(0, u"OchNDN"_s) == 0.35
                && appliances.text(0, u"Poznamka"_s) == u"bez závad"_s,
            u"the appliance, each value in its field, in %1"_s.arg(appliances.path()));
        const StoredTable defects(p.dataPath(u"Elektro/6-Zavady/6-000001.xw"_s));
        p.require(defects.rows() == 1 && defects.text(0, u"Misto"_s) == u"Koupelna v patře"_s
                && defects.text(0, u"Norma"_s) == u"ČSN 33 2000-4-41 ed. 3"_s
                && defects.text(0, u"Clanek"_s) == u"415.2"_s
                && defects.text(0, u"Text"_s) == u"V koupelně chybí doplňující ochranné pospojování."_s,
            u"the defect with its norm, article and text in %1"_s.arg(defects.path()));
    });
}

// Checks that Enter alone carries the user through a measurement, that an empty cell can be passed
// over, and that the values reach the right item and field in the three tables of the register.
TEST_F(TechnicianDayTest, RegisterOfAppliancesWithMeasurementsTypedWithEnter)
{
    // Prepares one customer and no job, so the register created here gets the number 000001. This
    // and the next call must come before the start.
    WriteJobTables(program().dataDir(), { u"Obecní úřad Žleby"_s }, {});
    SkipIntroductionWindow(program().dataDir());
    const QString registerTitle = u"xw Tessora - Spotřebiče: spotřebiče [000001]"_s;

    runDay([&](ProgramUnderTest &p) {
        p.step(u"start"_s);
        p.start();
        p.expectWindow(MainTitle, u"TFormMain"_s);

        p.step(u"main window: a new register of appliances"_s);
        p.clickTo(u"nxbAkceNewVychozi"_s, u"xw Tessora - Nová akce"_s, u"TFormNovaAkce"_s);
        p.clickItem(u"lbTypAkce"_s, u"Spotřebiče"_s);
        // A register without rooms asks for the first one at once.
        p.expectWindow(u"Nová místnost"_s, u"TFormInput"_s);
        RealInput::type(u"Sborovna"_s);
        p.expectText(u"eMain"_s, u"Sborovna"_s);
        RealInput::key(u"Return"_s);
        p.expectWindow(registerTitle, u"TForm9SpNar"_s);

        p.step(u"register: the first item on its card"_s);
        p.expectFocus(u"dbcbNazev"_s);
        // Whatever name a new card starts with is selected first, so that the typed name replaces
        // it.
        RealInput::key(u"ctrl+a"_s);
        RealInput::type(u"rychlovarná konvice"_s);
        RealInput::key(u"Return"_s);
        p.expectFocus(u"dbeInvC"_s);
        RealInput::type(u"INV-017"_s);
        RealInput::key(u"Return"_s);
        p.expectText(u"dbeInvC"_s, u"INV-017"_s);
        p.expectWindow(registerTitle, u"TForm9SpNar"_s);

        p.step(u"register: the first item's measurement typed with Enter"_s);
        // Each value and its Enter: the value lands in its column and the next column is selected.
        const struct
        {
            int column;
            QString typed;
            // A value is shown with the decimals of its column: 25 typed in column 3 appears as
            // "25,0" and 0,3 in column 4 as "0,30".
            QString shown;
        } values[] = { { 2, u"0,12"_s, u"0,12"_s }, { 3, u"25"_s, u"25,0"_s }, { 4, u"0,3"_s, u"0,30"_s } };
        // Only the first column is clicked; the other columns must be reached by Enter, which is
        // what this step is about.
        p.clickCell(u"nxdbMer"_s, 0, values[0].column);
        p.expectFocus(u"nxdbMer"_s);
        for (const auto &value : values) {
            // The typed characters go into whichever column is selected, so typing before the
            // selection has moved would overwrite the value just entered.
            p.waitUntil([&] { return p.widget(u"nxdbMer"_s).json.value(u"column"_s).toInt() == value.column; },
                u"column %1 of the measurement selected before \"%2\" is typed"_s.arg(value.column).arg(value.typed),
                [&] { return u"column %1"_s.arg(p.widget(u"nxdbMer"_s).json.value(u"column"_s).toInt()); });
            RealInput::type(value.typed);
            RealInput::key(u"Return"_s);
            p.waitUntil([&] { return p.cell(u"nxdbMer"_s, 0, value.column).text() == value.shown; },
                u"\"%1\" in column %2 of the measurement"_s.arg(value.shown).arg(value.column),
                [&] { return u"\"%1\""_s.arg(p.cell(u"nxdbMer"_s, 0, value.column).text()); });
        }
        p.waitUntil([&] { return p.widget(u"nxdbMer"_s).json.value(u"column"_s).toInt() == 5; },
            u"column 5 selected after the third value"_s,
            [&] { return u"column %1"_s.arg(p.widget(u"nxdbMer"_s).json.value(u"column"_s).toInt()); });
        p.expectWindow(registerTitle, u"TForm9SpNar"_s);

        p.step(u"register: a second item, its measurement skipping a column with Enter"_s);
        p.click(u"nxbSpotNew"_s);
        p.expectFocus(u"dbcbNazev"_s);
        RealInput::key(u"ctrl+a"_s);
        RealInput::type(u"prodlužovací kabel 10 m"_s);
        RealInput::key(u"Return"_s);
        // Row 0 again, although this is the second item: the grid shows the measurement of the
        // item on the card, while the stored table holds both.
        p.clickCell(u"nxdbMer"_s, 0, 2);
        p.expectFocus(u"nxdbMer"_s);
        // Enter without a value moves one column on.
        RealInput::key(u"Return"_s);
        p.waitUntil([&] { return p.widget(u"nxdbMer"_s).json.value(u"column"_s).toInt() == 3; },
            u"column 3 selected after an Enter without a value"_s,
            [&] { return u"column %1"_s.arg(p.widget(u"nxdbMer"_s).json.value(u"column"_s).toInt()); });
        RealInput::type(u"50"_s);
        RealInput::key(u"Return"_s);
        p.waitUntil([&] { return p.cell(u"nxdbMer"_s, 0, 3).text() == u"50,0"_s; }, u"\"50,0\" in column 3"_s,
            [&] { return u"\"%1\""_s.arg(p.cell(u"nxdbMer"_s, 0, 3).text()); });
        p.expectWindow(registerTitle, u"TForm9SpNar"_s);

        p.step(u"register: back to the job list"_s);
        p.clickTo(u"nxbAkce"_s, registerTitle, u"TFormMain"_s);

        endTheDay();

        p.step(u"the saved register: the room, its items, each value in its column"_s);
        const StoredTable rooms(p.dataPath(u"Spotreb/1-Mist/1-000001.xw"_s));
        // The room keeps a count of its items, which must have followed the second item added
        // later.
        p.require(rooms.rows() == 1 && rooms.text(0, u"NazevMist"_s) == u"Sborovna"_s
                && rooms.integer(0, u"Spotrebicu"_s) == 2,
            u"the room Sborovna with 2 items in %1"_s.arg(rooms.path()));
        const StoredTable items(p.dataPath(u"Spotreb/2-Spot/2-000001.xw"_s));
        p.require(items.rows() == 2 && items.text(0, u"Nazev"_s) == u"rychlovarná konvice"_s
                && items.text(0, u"InvCislo"_s) == u"INV-017"_s
                && items.text(1, u"Nazev"_s) == u"prodlužovací kabel 10 m"_s,
            u"the two items with their names in %1"_s.arg(items.path()));
        const StoredTable measurements(p.dataPath(u"Spotreb/3-Mer/3-000001.xw"_s));
        p.require(measurements.rows() == 2, u"two measurements in %1"_s.arg(measurements.path()),
            QString::number(measurements.rows()));
        // Read after the check for two items, so row 0 exists. The measurements are matched to
        // their item by idSpot, so the check does not depend on the order of their rows.
        const qint64 firstItem = items.integer(0, u"idSpot"_s);
        for (int row = 0; row < measurements.rows(); ++row) {
            const bool first = measurements.integer(row, u"idSpot"_s) == firstItem;
            const QString seen = u"OdporOV %1, IzolOdpor %2, M1 %3, M2 %4"_s.arg(measurements.text(row, u"OdporOV"_s),
                measurements.text(row, u"IzolOdpor"_s), measurements.text(row, u"M1"_s),
                measurements.text(row, u"M2"_s));
            // The null checks tell an empty cell from a stored zero and catch a value that slid
            // into a neighbouring field. The second item's 50 must be in IzolOdpor, with OdporOV
            // still empty from the skipped column.
            if (first)
                p.require(measurements.number(row, u"OdporOV"_s) == 0.12
                        && measurements.number(row, u"IzolOdpor"_s) == 25 && measurements.number(row, u"M1"_s) == 0.3
                        && measurements.isNull(row, u"M2"_s),
                    u"the first item's measurement: OdporOV 0,12, IzolOdpor 25, M1 0,3 and no M2"_s, seen);
            else
                p.require(measurements.isNull(row, u"OdporOV"_s) && measurements.number(row, u"IzolOdpor"_s) == 50
                        && measurements.isNull(row, u"M1"_s),
                    u"the second item's measurement: IzolOdpor 50 only"_s, seen);
        }
    });
}

// Starts from a prepared job, not a typed one, and follows it from the plan to a printed letter
// and into the backup archive. The job's due month, its contact address and its number are all set
// up before the start.
TEST_F(TechnicianDayTest, PlanOfNextInspectionsALetterAndTheBackup)
{
    // A job due this year, whose notes page holds the customer's address.
    WriteJobTables(program().dataDir(), { u"Obecní úřad Žleby"_s },
        { { .customer = 1, .name = u"Kostel sv. Vavřince"_s, .type = 1, .year = 2023 } });
    {
        // The block ends the table's life before the program starts. Edit() opens the current row,
        // Post() takes the changed fields over, and SaveToFile() writes them; the program sees
        // none of it unless all three are done.
        ClientDataSet jobs;
        const QString file = program().dataPath(DataLayout::JobsFile);
        ASSERT_TRUE(jobs.LoadFromFile(file).ok());
        jobs.First();
        jobs.Edit();
        jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(DayNumber(QDate(2023, 3, 14)));
        // Month "03" is what later puts the job under the heading BŘEZEN. The year is taken from
        // the clock, because a fixed year would drop out of this year's plan as time passes.
        jobs.FieldByName(u"DatPristiMesic"_s).setAsString(u"03"_s);
        jobs.FieldByName(u"DatPristiRok"_s).setAsString(QString::number(QDate::currentDate().year()));
        jobs.Post();
        ASSERT_TRUE(jobs.SaveToFile(file));
    }
    // Type, number and folder together tell ContactsFile() which job's file to use. They must
    // match the prepared job, the first electrical one.
    JobContext job;
    job.CurrentJobType = u"E"_s;
    job.CurrentJobNumber = u"000001"_s;
    job.CurrentTypeDir = program().dataPath(u"Elektro/"_s);
    // The three address lines are expected in the letter. The street and the postcode are given
    // only here, so finding them there shows that the letter read the contacts file.
    ASSERT_TRUE(WriteContacts(
        ContactsFile(job), { .Kontakt = u"Obecní úřad Žleby\r\nZámecká 1\r\n285 61 Žleby"_s, .Kontakt2 = {} }));
    SkipIntroductionWindow(program().dataDir());
    const QString planTitle = u"xw Tessora - plán revizí"_s;
    const QString printTitle = u"xw Tessora - Tisk"_s;

    runDay([&](ProgramUnderTest &p) {
        p.step(u"start"_s);
        p.start();
        p.expectWindow(u"xw Tessora - Elektrická instalace: Kostel sv. Vavřince [000001]"_s, u"TFormMain"_s);

        p.step(u"the plan lists the job due this year"_s);
        p.clickTo(u"nxbPlan"_s, planTitle, u"TFormPlan"_s);
        p.waitUntil([&] { return p.item(u"ng"_s, u"Kostel sv. Vavřince"_s).found; },
            u"the job Kostel sv. Vavřince in the plan"_s);
        p.require(p.item(u"ng"_s, u"BŘEZEN"_s).found, u"the job under the heading BŘEZEN"_s);

        p.step(u"the plan's print preview and back"_s);
        p.clickTo(u"nxbTiskPlan"_s, printTitle, u"TFormTisk"_s);
        p.expectText(u"nxbRezim"_s, u"Plán revizí"_s);
        p.clickTo(u"nxbZpet"_s, planTitle, u"TFormPlan"_s);

        p.step(u"the letter written in the letter editor"_s);
        // The letter is written and saved once as a template; the placeholders in square brackets
        // are filled in when it is printed for a job.
        p.clickTo(u"nxbDopis"_s, u"xw Tessora - dopis"_s, u"TFormDopis"_s);
        p.typeInto(u"pm1"_s, u"Revize elektro Novák, Čáslav"_s);
        p.expectWindow(u"xw Tessora - dopis"_s, u"TFormDopis"_s);
        p.focus(u"pm3"_s);
        const QString body = u"Vážený zákazníku, příští revize Vašeho objektu proběhne [datum] od [cas] hodin."_s;
        RealInput::type(body);
        // The typed text must equal the whole content of the field, not just be part of it, so
        // leftover text is noticed too.
        p.waitUntil([&] { return Words(p.widget(u"pm3"_s).text()) == body; }, u"the letter's body \"%1\""_s.arg(body),
            [&] { return p.widget(u"pm3"_s).text(); });
        p.clickTo(u"nxbUlozit"_s, planTitle, u"TFormPlan"_s);

        p.step(u"the letter printed to the ticked job's customer"_s);
        // The test ticks nothing itself, so the job due this year must already be ticked when the
        // plan opens.
        p.clickTo(u"nxbTiskDopisyZaskrt"_s, u"Dopis - upřesnění"_s, u"TFormDopisX"_s);
        // The dialog is accepted as it stands. The hour "8:00" expected in the letter comes from
        // there, since no step types it.
        p.clickTo(u"nxbPokracovat"_s, printTitle, u"TFormTisk"_s);
        p.expectText(u"nxbRezim"_s, u"Plán-dopisy"_s);
        const QString letter = printToPdf(u"dopis.pdf"_s);
        p.expectWindow(planTitle, u"TFormPlan"_s);
        // The sentence is cut at the place of the date, whose value is not fixed here. That the
        // date was filled in follows from the check below that "[datum]" is gone.
        expectPrinted(letter,
            { u"Revize elektro Novák, Čáslav"_s, u"Obecní úřad Žleby"_s, u"Zámecká 1"_s, u"285 61 Žleby"_s,
                u"Vážený zákazníku, příští revize Vašeho objektu proběhne"_s, u"od 8:00 hodin."_s });
        p.require(
            !letter.contains(u"[datum]"_s) && !letter.contains(u"[cas]"_s), u"the placeholders replaced"_s, letter);

        p.step(u"back from the plan"_s);
        p.clickTo(u"nxbZpet"_s, u"xw Tessora - Elektrická instalace: Kostel sv. Vavřince [000001]"_s, u"TFormMain"_s);

        p.step(u"the backup"_s);
        p.clickTo(u"nxbZal"_s, u"xw Tessora - zálohování"_s, u"TFormZal"_s);
        // Read before the backup starts, while the window is still shown; the folder is needed
        // again after the program has ended.
        const QString folder = p.widget(u"lSlozka"_s).text();
        p.click(u"nxbZal"_s);
        p.expectWindow(u"Informace"_s, {}, 120000);
        p.require(p.widget(u"qt_msgbox_label"_s).text() == u"Zálohování bylo dokončeno."_s,
            u"the message \"Zálohování bylo dokončeno.\""_s, p.widget(u"qt_msgbox_label"_s).text());
        // Closes the message. The main window is expected next, so the backup window closes along
        // with it.
        RealInput::key(u"Return"_s);
        p.expectWindow(u"xw Tessora - Elektrická instalace: Kostel sv. Vavřince [000001]"_s, u"TFormMain"_s);

        endTheDay();

        p.step(u"the backup archive holds the program folder with the day's data"_s);
        // Exactly one archive must match. This check also guards constFirst() below, which must
        // not be called on an empty list.
        const QStringList archives = QDir(folder).entryList({ u"xwt-*.zip"_s }, QDir::Files);
        p.require(archives.size() == 1, u"one backup archive in %1"_s.arg(folder), archives.join(u", "_s));
        QList<ZipEntryInfo> entries;
        p.require(ListZipArchive(folder + u'/' + archives.constFirst(), entries), u"a readable archive"_s);
        QStringList names;
        for (const ZipEntryInfo &entry : std::as_const(entries))
            names << entry.name;
        // The sample covers the program itself, the two main tables, a letter text and a numbered
        // file of the job, so a backup that leaves out one of these folders is noticed. The
        // failure message lists all names in the archive.
        for (const QString &name : { u"tessora"_s, u"Data/akce.xw"_s, u"Data/odberatl.xw"_s,
                 u"Data/Texty/Dopis/Dopis3.txd"_s, u"Data/Elektro/8-PoznB/8-000001.xwi"_s })
            p.require(names.contains(name), u"%1 in the backup"_s.arg(name), names.join(u", "_s));
    });
}
