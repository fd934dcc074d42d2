/*
 * Tests the spreadsheet export and import windows of pages three and four by driving them through
 * the real pages. A test opens job 1, fills the tables of FormDB, queues the answers for the
 * coming windows, file choosers and messages, and only then clicks the page's button, since the
 * whole run happens inside that click. Exports are checked by reading the saved workbook back,
 * both as cell texts and as the raw XML in its zip; imports are checked by reading the tables. The
 * current rows of the tables are shared state: they decide which switchboard or circuit a window
 * works on, so tests position them before the click.
 */
#include "editor/Form34exp.h"
#include "editor/Form34imp.h"

#include "core/FormInput.h"
#include "core/RowOperations.h"
#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "platform/Clock.h"
#include "platform/PositionLabel.h"
#include "platform/SpreadsheetReader.h"

#include "TablePageFixture.h"
#include "support/OpenedUrls.h"
#include "support/TestWebServer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the bytes of the first entry with exactly this name, such as xl/workbook.xml. When there
// is no such entry the result is empty, so a check that expects some text in it fails.
QByteArray zipPart(const QString &workbook, const QString &name)
{
    for (const auto &[entry, bytes] : ReadZipEntries(workbook))
        if (entry == name)
            return bytes;
    return {};
}

// True when the cell of the sheet's XML carries a style (the bold ones are the only styled).
bool styled(const QByteArray &sheet, const QString &cell)
{
    // In a sheet's XML the s attribute is an index into the workbook's styles and 0 is the default
    // one, so a first digit of 1 to 9 means a style of its own. The quote after the cell name
    // keeps A1 from matching A10.
    return QString::fromUtf8(sheet).contains(QRegularExpression(u"<c r=\"%1\" s=\"[1-9]"_s.arg(cell)));
}

// Reads one row from its first column on; rows and columns count from 1. Empty cells stay in the
// list as empty strings, so a position in the expected list is always the column minus one.
QStringList rowTexts(const SpreadsheetContent &content, int row, int columns)
{
    QStringList texts;
    for (int column = 1; column <= columns; ++column)
        texts << content.cell(row, column);
    return texts;
}

// Adds the steps the tests share: filling switchboards with known circuits, and running the export
// or import window from a page button. The table accessors need an open job, because FormDB exists
// only while one is open.
class SpreadsheetWindowsTest : public TablePageTest
{
protected:
    // The result has to be checked by the caller before it is used: the ASSERT macros return
    // without a value, so they can't stand in a function that returns a pointer.
    TForm3rozv *openSwitchboards()
    {
        openJob(1);
        return goTo<TForm3rozv>(3);
    }
    ClientDataSet &boards() { return *FormDB->cdsRozv1; }
    ClientDataSet &circuits() { return *FormDB->cdsRozv2; }

    // The first (empty) switchboard named, then more; each gets three circuits.
    void fillSwitchboards(const QStringList &names)
    {
        for (int i = 0; i < int(names.size()); ++i) {
            // The page starts with one empty switchboard, so the first name is written into that
            // row and only the later names append rows. Two names therefore give two switchboards,
            // not three. A test that empties the tables must bring the empty row back before it
            // calls this.
            if (i == 0) {
                boards().First();
                boards().Edit();
            } else {
                boards().Append();
                boards().FieldByName(u"Sort"_s).setAsString(NewSortKey());
                boards().FieldByName(u"Zavada"_s).setAsBoolean(false);
                boards().FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
            }
            boards().FieldByName(u"MistoMereni"_s).setAsString(names[i]);
            boards().Post();
            // The number is not set above, so it is read back from the posted row. The circuits
            // carry it in their own CisloMista, which ties them to this switchboard.
            const qint64 key = boards().FieldByName(u"CisloMista"_s).asInteger();
            for (int c = 1; c <= 3; ++c) {
                circuits().Append();
                circuits().FieldByName(u"CisloMista"_s).setAsInteger(key);
                circuits().FieldByName(u"Sort"_s).setAsString(NewSortKey());
                // The three circuits of each switchboard get B11, B12 and B13, so an exported row
                // can be told by its breaker text.
                circuits().FieldByName(u"JisteniObvodu"_s).setAsString(u"B1%1"_s.arg(c));
                // The first circuit is named like a formula on purpose, to show that the export
                // keeps it as text. The others carry the switchboard's name, such as RH1/2 and
                // RH1/3, so rows of different switchboards can't be confused.
                circuits()
                    .FieldByName(u"JmenoPopisObvodu"_s)
                    .setAsString(c == 1 ? u"=A1"_s : names[i] + u"/%1"_s.arg(c));
                circuits().FieldByName(u"IzolacniOdpor"_s).setAsString(u"12.5"_s);
                // Only the third circuit has a fault, which gives 0, 0, 1 for each switchboard.
                circuits().FieldByName(u"Zavada"_s).setAsInteger(c == 3 ? 1 : 0);
                circuits().FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
                circuits().Post();
            }
        }
    }

    // The export window of the page driven by `drive`, saving to `file`.
    void exportThrough(QPushButton *button, const QString &file, const std::function<void(TForm34exp &)> &drive,
        const QString &message = u"Export byl dokončen."_s)
    {
        // The script runs while button->click() below is still waiting for the window, so it may
        // refer to `drive` and to the caller's locals. All three expectations have to be queued
        // before that click, because nothing after it runs until the window has closed.
        dialogs().expectModal(u"Form34exp"_s, [&](QDialog &dialog) {
            auto &window = static_cast<TForm34exp &>(dialog);
            drive(window);
            // The export, with its file chooser and closing message, takes place inside this
            // click. Only afterwards is the window left by its own button.
            window.nxbExport->click();
            window.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        dialogs().expectFile(file);
        // The expected text is just the beginning of the message; the counts that follow it are
        // checked through lastMessage().
        dialogs().expectMessage(message, mrOk);
        button->click();
        dialogs().verifyAllConsumed();
    }

    // The import window of the page: `drive` chooses its options and clicks.
    void importThrough(QPushButton *button, const std::function<void(TForm34imp &)> &drive)
    {
        // Unlike the export helper, this one queues only the window itself. `drive` queues the
        // file, the questions and the messages, because they differ from test to test and must
        // stand in the order they appear. For the same reason the caller runs verifyAllConsumed()
        // afterwards.
        dialogs().expectModal(u"Form34imp"_s, [&](QDialog &dialog) {
            drive(static_cast<TForm34imp &>(dialog));
            return int(mrCancel);
        });
        button->click();
    }

    // Gives an empty text when no message was shown, so a comparison fails normally instead of
    // reading the last item of an empty list.
    QString lastMessage()
    {
        return dialogs().shownMessages().isEmpty() ? QString() : dialogs().shownMessages().last().text;
    }
};

} // namespace

// Covers the one-sheet layout: two heading rows, a blank row, then each switchboard followed by
// its circuits, with a blank row between switchboards. The first column holds a marker that tells
// the kind of row, and the import goes by it.
TEST_F(SpreadsheetWindowsTest, TheDefaultExportOfPageThreeWritesTheLayoutIntoTheChosenWorkbook)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s, u"RS2"_s });
    const OpenedUrls opened;
    const QString file = programDir() + u"/Export/rozvadece.xlsx"_s;
    exportThrough(page->nxbExpXls, file, [&](TForm34exp &window) {
        EXPECT_EQ(window.windowTitle(), u"xw Tessora - Export"_s);
        EXPECT_TRUE(window.rbVse->isChecked());
        EXPECT_EQ(window.rbVse->text(), u"všechno - všechny rozvaděče včetně všech obvodů v každém z nich"_s);
        EXPECT_EQ(window.rbJenObvod->text(), u"jen obvod  (jen jeden právě označený)"_s);
        EXPECT_TRUE(window.cbZvlast->isVisible());
        EXPECT_TRUE(window.cbZvlast->isEnabled());
        EXPECT_FALSE(window.nxbStop->isVisible());
        EXPECT_TRUE(window.nxbExport->isDefault());
        // What the export really does: it writes a file and opens it.
        EXPECT_EQ(window.lTip->text(),
            u"Tip: Export uloží tabulku do souboru, který zvolíte, a otevře ji v tabulkovém programu."_s);
        // Centred over the page.
        EXPECT_LE((window.frameGeometry().center() - page->frameGeometry().center()).manhattanLength(), 4);
        // The separate sheets only go with the whole page or one switchboard.
        window.cbZvlast->setChecked(true);
        // Choosing the list of switchboards alone both disables the box and clears it. Going back
        // to everything enables it again, and the export that follows still writes the one-sheet
        // layout checked below.
        window.rbJenMista->click();
        EXPECT_FALSE(window.cbZvlast->isEnabled());
        EXPECT_FALSE(window.cbZvlast->isChecked());
        window.rbVse->click();
        EXPECT_TRUE(window.cbZvlast->isEnabled());
    });
    // Two switchboards with three circuits each make 2 and 6.
    EXPECT_EQ(lastMessage(),
        u"Export byl dokončen.\r\n\r\nPočet exportovaných míst: \t2\r\nPočet exportovaných obvodů: \t6"_s);
    EXPECT_EQ(dialogs().shownFileRequests().value(0).mode, FileDialogRequest::Save);
    // The chooser is offered a file name that starts with the job number padded to six digits, so
    // job 1 gives 000001.
    EXPECT_TRUE(dialogs().shownFileRequests().value(0).directory.endsWith(u"000001 rozvaděče a obvody.xlsx"_s))
        << dialogs().shownFileRequests().value(0).directory.toStdString();
    EXPECT_EQ(opened.urls, QList<QUrl> { QUrl::fromLocalFile(file) });

    SpreadsheetContent content;
    QString error;
    ASSERT_TRUE(ReadSpreadsheetFile(file, &content, &error)) << error.toStdString();
    EXPECT_EQ(content.cell(1, 1), u"MÍSTA"_s);
    EXPECT_EQ(content.cell(2, 1), u"OBVODY"_s);
    EXPECT_EQ(rowTexts(content, 3, 8), QStringList(8));
    // These are the markers of rows 4 to 10: RH1, its three circuits, the blank row, RS2 and its
    // first circuit. Row 4 is therefore item 0 of the list.
    const QStringList markers = { u"xwema"_s, u"xweoa"_s, u"xweoa"_s, u"xweoa"_s, {}, u"xwema"_s, u"xweoa"_s };
    for (int row = 4; row <= 10; ++row)
        EXPECT_EQ(content.cell(row, 1), markers[row - 4]) << row;
    EXPECT_EQ(content.cell(4, 3), u"RH1"_s);
    EXPECT_EQ(content.cell(9, 3), u"RS2"_s);
    // Texts that look like a formula or a number are text cells, without an apostrophe.
    EXPECT_EQ(rowTexts(content, 5, 8),
        (QStringList { u"xweoa"_s, content.cell(5, 2), u"B11"_s, u"=A1"_s, {}, u"12.5"_s, {}, u"ok"_s }));
    // Row 7 is the third circuit of RH1, the one with the fault; row 5 above shows the text for a
    // circuit without one.
    EXPECT_EQ(content.cell(7, 8), u"závada"_s);
    const QByteArray sheet = zipPart(file, u"xl/worksheets/sheet1.xml"_s);
    // A formula cell would have an f element in the sheet's XML. Its absence shows that =A1 was
    // stored as plain text, and the style checks that follow show that the sheet was really found.
    EXPECT_FALSE(sheet.contains("<f>")) << sheet.toStdString();
    // The heading rows and the switchboard rows are bold, while the circuit rows checked after
    // them are plain.
    for (const QString &cell : { u"A1"_s, u"H2"_s, u"A4"_s, u"C4"_s, u"A9"_s })
        EXPECT_TRUE(styled(sheet, cell)) << cell.toStdString();
    for (const QString &cell : { u"A5"_s, u"D5"_s, u"A10"_s })
        EXPECT_FALSE(styled(sheet, cell)) << cell.toStdString();
    // The folder is remembered for the next export.
    EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadString(u"XLS"_s, u"Slozka"_s, {}), programDir() + u"/Export"_s);
}

TEST_F(SpreadsheetWindowsTest, OneCircuitOrOneSheetPerSwitchboard)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s, u"RS2"_s });
    // The second circuit of the first switchboard is the one marked.
    boards().First();
    // The circuits shown are those of the current switchboard, so the switchboard has to be chosen
    // first. Record numbers count from 1, which makes this the circuit B12 named RH1/2.
    circuits().setRecNo(2);
    const OpenedUrls opened;
    const QString one = programDir() + u"/obvod.xlsx"_s;
    exportThrough(page->nxbExpXls, one, [](TForm34exp &window) { window.rbJenObvod->click(); });
    EXPECT_TRUE(lastMessage().endsWith(u"míst: \t0\r\nPočet exportovaných obvodů: \t1"_s))
        << lastMessage().toStdString();
    SpreadsheetContent content;
    ASSERT_TRUE(ReadSpreadsheetFile(one, &content));
    // With no switchboard row to write, the switchboard heading is left out too. The circuit
    // heading moves up to row 1, row 2 is blank and the single circuit lands in row 3, the last
    // one.
    EXPECT_EQ(content.cell(1, 1), u"OBVODY"_s);
    EXPECT_EQ(content.cell(2, 1), QString());
    EXPECT_EQ(rowTexts(content, 3, 4), (QStringList { u"xweoa"_s, content.cell(3, 2), u"B12"_s, u"RH1/2"_s }));
    EXPECT_EQ(content.rowCount(), 3);
    // The page's current rows are as they were.
    EXPECT_EQ(boards().RecNo(), 1);
    // The export has to put the current rows back, or the user would find the page on another
    // circuit after it.
    EXPECT_EQ(circuits().RecNo(), 2);

    const QString sheets = programDir() + u"/listy.xlsx"_s;
    exportThrough(page->nxbExpXls, sheets, [](TForm34exp &window) { window.cbZvlast->setChecked(true); });
    EXPECT_TRUE(lastMessage().endsWith(u"míst: \t2\r\nPočet exportovaných obvodů: \t6"_s))
        << lastMessage().toStdString();
    const QString workbook = QString::fromUtf8(zipPart(sheets, u"xl/workbook.xml"_s));
    EXPECT_LT(workbook.indexOf(u"name=\"List1\""_s), workbook.indexOf(u"name=\"List2\""_s)) << workbook.toStdString();
    ASSERT_TRUE(ReadSpreadsheetFile(sheets, &content));
    EXPECT_EQ(content.cell(3, 1), u"RH1"_s);
    // A sheet per switchboard has a layout of its own, without the marker column: the name is in
    // row 3, the column headings in row 9 and the circuits in rows 12 to 14. Breaker texts
    // therefore start in column 1 instead of column 3.
    EXPECT_EQ(rowTexts(content, 9, 3),
        (QStringList { u"Jištění obvodu"_s, u"Jméno a popis obvodu"_s, u"Dimenze přívodu"_s }));
    EXPECT_EQ(rowTexts(content, 12, 2), (QStringList { u"B11"_s, u"=A1"_s }));
    EXPECT_EQ(content.cell(14, 2), u"RH1/3"_s);
    // The content read above holds the first sheet, that of RH1. The texts of the second one are
    // looked up in the string table that all sheets of a workbook share.
    EXPECT_TRUE(QString::fromUtf8(zipPart(sheets, u"xl/sharedStrings.xml"_s)).contains(u"RS2/3"_s));
    EXPECT_TRUE(QString::fromUtf8(zipPart(sheets, u"xl/styles.xml"_s)).contains(u"<sz val=\"16\"/>"_s));
    EXPECT_TRUE(styled(zipPart(sheets, u"xl/worksheets/sheet2.xml"_s), u"A3"_s));
    // One file was opened for each of the two exports.
    EXPECT_EQ(opened.urls.size(), 2);
}

TEST_F(SpreadsheetWindowsTest, ACancelledChooserWritesNothing)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    const OpenedUrls opened;
    // The window is scripted here directly because exportThrough() expects a closing message, and
    // a cancelled chooser must not bring one.
    dialogs().expectModal(u"Form34exp"_s, [](QDialog &dialog) {
        static_cast<TForm34exp &>(dialog).nxbExport->click();
        return int(mrCancel);
    });
    dialogs().expectFile({});
    page->nxbExpXls->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(dialogs().shownMessages().isEmpty());
    EXPECT_TRUE(opened.urls.isEmpty());
    // The folder is stored only once a file has been chosen, so a cancelled export must leave the
    // setting absent.
    EXPECT_FALSE(IniFile(dataPath(u"tessora.ini"_s)).ValueExists(u"XLS"_s, u"Slozka"_s));
}

TEST_F(SpreadsheetWindowsTest, STOPEndsTheExportAfterTheRowItCameIn)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s, u"RS2"_s });
    const OpenedUrls opened;
    const QString file = programDir() + u"/stop.xlsx"_s;
    // The script runs before the helper clicks the export button, so the timer is already waiting
    // when the export starts. It fires when the export first handles events, which is the only
    // time the stop button can be seen and clicked here.
    exportThrough(
        page->nxbExpXls, file,
        [](TForm34exp &window) {
            // The click comes with the first events the export lets through.
            QTimer::singleShot(0, &window, [&window] {
                EXPECT_TRUE(window.nxbStop->isVisible());
                // While it runs, the button's caption shows the progress: switchboard 1 of 2,
                // circuit 1 of 3.
                EXPECT_EQ(window.nxbExport->text(), u" 001/002 - 001/003"_s);
                window.nxbStop->click();
            });
        },
        u"Export byl přerušen."_s);
    EXPECT_EQ(lastMessage(),
        u"Export byl přerušen.\r\n\r\nPočet exportovaných míst: \t1\r\nPočet exportovaných obvodů: \t1"_s);
    SpreadsheetContent content;
    ASSERT_TRUE(ReadSpreadsheetFile(file, &content));
    // An interrupted export still saves what it has: two heading rows, the blank row, RH1 and its
    // first circuit make five rows.
    EXPECT_EQ(content.rowCount(), 5);
}

TEST_F(SpreadsheetWindowsTest, AnExportedPageImportsBackAndTwice)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s, u"RS2"_s });
    // The keys are noted before the export, so that after deleting and importing the rows can be
    // proved to be the same ones in the same order.
    const QStringList circuitKeys = allRows(circuits(), u"Sort"_s);
    const QStringList boardKeys = allRows(boards(), u"Sort"_s);
    const OpenedUrls opened;
    const QString file = programDir() + u"/strana3.xlsx"_s;
    exportThrough(page->nxbExpXls, file, [](TForm34exp &) {});

    // Everything deleted first, after the question.
    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        EXPECT_EQ(window.windowTitle(), u"xw Tessora - Import"_s);
        EXPECT_TRUE(window.rbVse->isChecked());
        EXPECT_TRUE(window.rbNovaMist->isChecked());
        EXPECT_EQ(window.rbNovaMist->text(), u"nového rozvaděče"_s);
        EXPECT_EQ(window.lBezMista1->text(), u"Při importu obvodů bez rozvaděče"_s);
        // The rows come from a file the user picks, and what was marked in it when it was saved.
        EXPECT_EQ(
            window.lOznaceni->text(), u"Podle toho, který řádek byl v tabulce označený, když se soubor ukládal:"_s);
        EXPECT_EQ(window.rbJenOznaceny->text(), u"jen z označeného řádku / řádků"_s);
        EXPECT_EQ(window.rbOdOznPoPr->text(), u"od označeného řádku po prázdný řádek"_s);
        EXPECT_EQ(window.lPoznamka->text(),
            u"Poznámka: Po spuštění importu vyberete soubor tabulky (xlsx, xls nebo csv), ze kterého se řádky načtou. "
            u"Označené řádky se berou z listu, který byl v souboru otevřený; když soubor označení nemá, program se "
            u"zeptá na čísla řádků."_s);
        EXPECT_EQ(window.lSmazat->text(),
            u"Před importem můžete smazat stávající data - pozor, data po smazání už není možné obnovit!"_s);
        dialogs().expectMessage(u"Opravdu nenávratně smazat všechny rozvaděče a všechny obvody?"_s, mrYes);
        dialogs().expectMessage(u"Vymazáno."_s, mrOk);
        window.nxbDelVse->click();
        // Deleting everything still leaves one empty switchboard, a newly made row, as the page is
        // never without one.
        EXPECT_EQ(allRows(boards(), u"MistoMereni"_s), QStringList { QString() });
        EXPECT_TRUE(allRows(circuits(), u"Sort"_s).isEmpty());

        dialogs().expectFile(file);
        dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
        window.nxbImport->click();
        // Once the import has ended, the button has its normal caption back and the stop button is
        // hidden again.
        EXPECT_EQ(window.nxbImport->text(), u" Spustit import"_s);
        EXPECT_FALSE(window.nxbStop->isVisible());
    });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(lastMessage(),
        u"Import byl dokončen.\r\n\r\nPočet importovaných míst měření: \t2\r\nPočet importovaných obvodů: \t6"_s);
    // The imported rows keep their keys, so they come before the empty switchboard made after
    // the delete.
    EXPECT_EQ(allRows(boards(), u"MistoMereni"_s), (QStringList { u"RH1"_s, u"RS2"_s, QString() }));
    EXPECT_EQ(allRows(boards(), u"Sort"_s).mid(0, 2), boardKeys);
    EXPECT_EQ(allRows(circuits(), u"Sort"_s), circuitKeys);
    EXPECT_EQ(allRows(circuits(), u"IzolacniOdpor"_s), QStringList(6, u"12.5"_s));
    // The words in the fault column of the file turn back into 0 and 1.
    EXPECT_EQ(allRows(circuits(), u"Zavada"_s), (QStringList { u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s }));
    // The page stands on the switchboard it stood on, and shows it.
    EXPECT_EQ(boards().FieldByName(u"MistoMereni"_s).asString(), QString());
    // The empty switchboard was first when the import began. RH1 and RS2 came in before it with
    // their older keys, so the same row is now the third of three.
    EXPECT_EQ(page->pPozPoc1->text(), u"3/3"_s);

    // The second import adds every row again, with keys of their own.
    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        dialogs().expectFile(file);
        dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
        window.nxbImport->click();
    });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(allRows(boards(), u"MistoMereni"_s).count(u"RS2"_s), 2);
    const QStringList keys = allRows(circuits(), u"Sort"_s);
    EXPECT_EQ(keys.size(), 12);
    // The keys in the file are already taken by the rows of the first import, so keeping them
    // would give duplicates. Twelve rows with twelve different keys show that new ones were made.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 12);
    // The two new switchboards got later keys and stand after the empty one, so the page is still
    // on row 3, now of 5.
    EXPECT_EQ(page->pPozPoc1->text(), u"3/5"_s);
}

TEST_F(SpreadsheetWindowsTest, CircuitsWithoutASwitchboardGoIntoANewOneNamedAfterTheImport)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s });
    // The new switchboard is named after the moment of the import, so the clock has to stand still
    // for the name to be predictable: 9:05:07 on 15 December 2026 gives "im 15.12.26 09:05:07".
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
    const QString file = programDir() + u"/obvody.csv"_s;
    // The columns match the export: marker, key, breaker, name, cable, two insulation values and
    // the fault. The note has no marker and is skipped, without starting another switchboard. The
    // last column tries several spellings: ANO and z count as a fault, x does not.
    writeFile(file,
        "xweoa;;C16;sporák;CYKY 5x2,5;>200;0,31;ANO\r\nxweoa;;B10;světla;;;;x\r\npoznámka\r\n"
        "xweoa;;B16;zásuvky;;;;z\r\n");
    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        dialogs().expectFile(file);
        dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
        window.nxbImport->click();
    });
    dialogs().verifyAllConsumed();
    // The switchboard made for these circuits did not come from the file, so it isn't counted as
    // imported.
    EXPECT_TRUE(lastMessage().endsWith(u"míst měření: \t0\r\nPočet importovaných obvodů: \t3"_s));
    EXPECT_EQ(allRows(boards(), u"MistoMereni"_s), (QStringList { u"RH1"_s, u"im 15.12.26 09:05:07"_s }));
    boards().Last();
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s), (QStringList { u"sporák"_s, u"světla"_s, u"zásuvky"_s }));
    EXPECT_EQ(column(circuits(), u"Zavada"_s), (QStringList { u"1"_s, u"0"_s, u"1"_s }));
    // The values of columns 6 and 7, >200 and 0,31, are joined into the one insulation field with
    // spaces between them.
    EXPECT_EQ(column(circuits(), u"IzolacniOdpor"_s).value(0), u">200            0,31"_s);

    // Into the current switchboard instead.
    boards().First();
    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        window.rbStavMist->click();
        dialogs().expectFile(file);
        dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
        window.nxbImport->click();
    });
    dialogs().verifyAllConsumed();
    // No switchboard was added this time. RH1 had three circuits already, so the imported ones are
    // those from the fourth on.
    EXPECT_EQ(allRows(boards(), u"MistoMereni"_s).size(), 2);
    EXPECT_EQ(
        column(circuits(), u"JmenoPopisObvodu"_s).mid(3), (QStringList { u"sporák"_s, u"světla"_s, u"zásuvky"_s }));
}

TEST_F(SpreadsheetWindowsTest, FromAChosenRowToTheFirstEmptyOne)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    QByteArray csv;
    // Thirty rows in which row 20 is a switchboard and row 23 is empty. Starting at row 20 must
    // bring in RH20 with circuits 21 and 22 and stop there, although more circuits follow the gap.
    for (int row = 1; row <= 30; ++row) {
        if (row == 20)
            csv += "xwema;;RH20\r\n";
        else if (row == 23)
            csv += "\r\n";
        else
            csv += "xweoa;;B;obvod " + QByteArray::number(row) + "\r\n";
    }
    const QString file = programDir() + u"/radky.csv"_s;
    writeFile(file, csv);
    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        window.rbOdOznPoPr->click();
        dialogs().expectFile(file);
        // A csv file keeps no selection: the first row is asked for.
        dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            EXPECT_EQ(input.nxlPrompt->text(), u"Importovat od řádku:"_s);
            input.eMain->setText(u"20"_s);
            input.nxbOK->click();
            return DialogScript::UseDialogResult;
        });
        dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
        window.nxbImport->click();
    });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(allRows(boards(), u"MistoMereni"_s), (QStringList { QString(), u"RH20"_s }));
    EXPECT_EQ(allRows(circuits(), u"JmenoPopisObvodu"_s), (QStringList { u"obvod 21"_s, u"obvod 22"_s }));

    // A row that is no number: nothing is imported.
    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        window.rbJenOznaceny->click();
        dialogs().expectFile(file);
        // Without a stored selection this option asks for a row as well. A word instead of a
        // number ends in the request for a row number, and no import is reported.
        dialogs().expectModal(u"FormInput"_s, [](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            input.eMain->setText(u"dvacet"_s);
            input.nxbOK->click();
            return DialogScript::UseDialogResult;
        });
        dialogs().expectMessage(u"Zadejte číslo řádku"_s, mrOk);
        window.nxbImport->click();
    });
    dialogs().verifyAllConsumed();
    EXPECT_EQ(allRows(circuits(), u"JmenoPopisObvodu"_s).size(), 2);
}

TEST_F(SpreadsheetWindowsTest, TheSelectionStoredInTheWorkbookChoosesTheRows)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s });
    // A workbook saved with its second sheet open and rows 3 and 4 selected there: the import reads
    // the sheet the user had open.
    const QString file = programDir() + u"/oznaceno.xlsx"_s;
    lxw_workbook *workbook = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *other = workbook_add_worksheet(workbook, nullptr);
    // The first sheet has a valid circuit in row 3 too, so reading the wrong sheet would show up
    // as "z prvního listu" among the imported names.
    worksheet_write_string(other, 2, 0, "xweoa", nullptr);
    worksheet_write_string(other, 2, 3, "z prvního listu", nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_activate(sheet);
    for (int row = 1; row <= 6; ++row) {
        worksheet_write_string(sheet, lxw_row_t(row - 1), 0, "xweoa", nullptr);
        worksheet_write_string(sheet, lxw_row_t(row - 1), 3, u"obvod %1"_s.arg(row).toUtf8().constData(), nullptr);
    }
    // The library counts rows and columns from 0, so this selects A3 to D4, that is rows 3 and 4
    // as the user sees them.
    worksheet_set_selection(sheet, 2, 0, 3, 3);
    // Closing is what writes the file, and it also frees the workbook with its sheets, so neither
    // pointer may be used after this.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    // The tables are not cleared between the two options, so their results add up after the three
    // circuits RH1 had: first rows 3 and 4, then rows 3 to 6.
    for (const char *option : { "rbJenOznaceny", "rbOdOznPoPr" }) {
        SCOPED_TRACE(option);
        importThrough(page->nxbImpXls, [&](TForm34imp &window) {
            window.findChild<QRadioButton *>(QString::fromLatin1(option))->click();
            window.rbStavMist->click();
            dialogs().expectFile(file);
            dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
            window.nxbImport->click();
        });
        dialogs().verifyAllConsumed();
    }
    // The selected rows; from the selection on, every row up to the end.
    EXPECT_EQ(column(circuits(), u"JmenoPopisObvodu"_s).mid(3),
        (QStringList { u"obvod 3"_s, u"obvod 4"_s, u"obvod 3"_s, u"obvod 4"_s, u"obvod 5"_s, u"obvod 6"_s }));
    // The question for a row number must not appear, since the workbook itself holds the
    // selection.
    EXPECT_FALSE(dialogs().shownModals().contains(u"FormInput"_s));
}

TEST_F(SpreadsheetWindowsTest, TheDeleteButtonsAskFirst)
{
    struct Case
    {
        const char *button;
        QString question;
        int answer;
        QStringList boardsAfter;
        QStringList circuitsAfter; // names over all switchboards
    };
    const QStringList all = { u"=A1"_s, u"RH1/2"_s, u"RH1/3"_s, u"=A1"_s, u"RS2/2"_s, u"RS2/3"_s };
    // Each case names a button, the question it must ask, the answer and the rows left over. Both
    // No and Cancel have to leave everything as it was.
    const std::vector<Case> cases = {
        { "nxbDelVse", u"Opravdu nenávratně smazat všechny rozvaděče a všechny obvody?"_s, mrNo, { u"RH1"_s, u"RS2"_s },
            all },
        { "nxbDelVse", u"Opravdu nenávratně smazat všechny rozvaděče a všechny obvody?"_s, mrYes, { QString() }, {} },
        { "nxbDelObvodyVse", u"Opravdu nenávratně smazat všechny obvody u všech rozvaděčů?"_s, mrCancel,
            { u"RH1"_s, u"RS2"_s }, all },
        { "nxbDelObvodyVse", u"Opravdu nenávratně smazat všechny obvody u všech rozvaděčů?"_s, mrYes,
            { u"RH1"_s, u"RS2"_s }, {} },
        { "nxbDelObvody1m", u"Opravdu nenávratně smazat všechny obvody aktuálního rozvaděče?"_s, mrYes,
            { u"RH1"_s, u"RS2"_s }, { u"=A1"_s, u"RH1/2"_s, u"RH1/3"_s } },
    };
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.answer));
        boards().EmptyDataSet();
        circuits().EmptyDataSet();
        // Emptying the tables also removed the empty switchboard that fillSwitchboards() writes
        // its first name into, so it has to be made again first.
        page->lists().EnsureFirstMaster();
        fillSwitchboards({ u"RH1"_s, u"RS2"_s });
        // RS2 becomes the current switchboard, so deleting the circuits of the current one must
        // leave the three of RH1.
        boards().Last();
        importThrough(page->nxbImpXls, [&](TForm34imp &window) {
            dialogs().expectMessage(c.question, c.answer);
            // The confirming message comes only after a Yes. After another answer the question
            // itself is the last message, which the check of the kind below relies on.
            if (c.answer == mrYes)
                dialogs().expectMessage(u"Vymazáno."_s, mrOk);
            window.findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        });
        dialogs().verifyAllConsumed();
        EXPECT_EQ(dialogs().shownMessages().last().kind, c.answer == mrYes ? mkInformation : mkConfirmation);
        EXPECT_EQ(allRows(boards(), u"MistoMereni"_s), c.boardsAfter);
        EXPECT_EQ(allRows(circuits(), u"JmenoPopisObvodu"_s), c.circuitsAfter);
    }
    EXPECT_EQ(dialogs().shownMessages().first().buttons, mbYes | mbNo | mbCancel);
}

TEST_F(SpreadsheetWindowsTest, PageFourExportsAndImportsRoomsAndAppliances)
{
    openJob(1);
    auto *page = goTo<TForm4mist>(4);
    ASSERT_NE(page, nullptr);
    ClientDataSet &rooms = *FormDB->cdsMist1;
    ClientDataSet &appliances = *FormDB->cdsMist2;
    rooms.Last();
    rooms.Edit();
    rooms.FieldByName(u"NazevProstoru"_s).setAsString(u"Kuchyně"_s);
    rooms.Post();
    appliances.Append();
    // Ties the appliance to the room just named; without it the export would not find it under
    // that room.
    appliances.FieldByName(u"CisloMist"_s).setAsInteger(rooms.FieldByName(u"CisloMist"_s).asInteger());
    appliances.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    appliances.FieldByName(u"PopisSpotrebice"_s).setAsString(u"sporák"_s);
    appliances.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1);
    appliances.FieldByName(u"P"_s).setAsInteger(9000);
    appliances.FieldByName(u"OchNDN"_s).setAsFloat(0.35);
    appliances.FieldByName(u"Zavada"_s).setAsInteger(0);
    appliances.Post();

    const OpenedUrls opened;
    const QString file = programDir() + u"/mistnosti.xlsx"_s;
    exportThrough(page->nxbExpXls, file, [](TForm34exp &window) {
        // Page four does not offer separate sheets, so the box is hidden rather than merely
        // disabled.
        EXPECT_FALSE(window.cbZvlast->isVisible());
        EXPECT_EQ(window.rbJenMista->text(), u"jen seznam místností"_s);
        EXPECT_EQ(window.rb1MistoObvody->text(), u"jednu právě vybranou místnost a její spotřebiče"_s);
    });
    EXPECT_TRUE(lastMessage().endsWith(u"prostorů: \t1\r\nPočet exportovaných spotřebičů: \t1"_s))
        << lastMessage().toStdString();
    SpreadsheetContent content;
    ASSERT_TRUE(ReadSpreadsheetFile(file, &content));
    EXPECT_EQ(content.cell(1, 1), u"PROSTORY"_s);
    EXPECT_EQ(content.cell(2, 11), u"Závada"_s);
    EXPECT_EQ(rowTexts(content, 4, 3), (QStringList { u"xwepa"_s, content.cell(4, 2), u"Kuchyně"_s }));
    // Appliance rows have a marker of their own and eleven columns, with the fault in the last.
    // The number 0.35 is written with a decimal comma, as 0,35.
    EXPECT_EQ(rowTexts(content, 5, 11),
        (QStringList {
            u"xwesa"_s, content.cell(5, 2), u"1"_s, u"sporák"_s, {}, {}, u"9000"_s, {}, u"0,35"_s, {}, u"ok"_s }));

    importThrough(page->nxbImpXls, [&](TForm34imp &window) {
        EXPECT_EQ(window.nxbDelObvody1m->text(), u"Smazat všechny spotřebiče v aktuální místnosti"_s);
        EXPECT_EQ(window.lBezMista2->text(), u"importovat spotřebiče do:"_s);
        dialogs().expectFile(file);
        dialogs().expectMessage(u"Import byl dokončen."_s, mrOk);
        window.nxbImport->click();
    });
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(lastMessage().endsWith(u"prostorů: \t1\r\nPočet importovaných spotřebičů: \t1"_s));
    EXPECT_EQ(allRows(rooms, u"NazevProstoru"_s), (QStringList { u"Kuchyně"_s, u"Kuchyně"_s }));
    // The import added a second Kuchyně after the first. Moving to it makes the table show only
    // the imported appliance, so the values checked are not those of the original.
    rooms.Last();
    EXPECT_EQ(column(appliances, u"P"_s), QStringList { u"9000"_s });
    EXPECT_EQ(column(appliances, u"OchNDN"_s), QStringList { u"0,35"_s });
}

TEST_F(SpreadsheetWindowsTest, AFileNamedAsAWorkbookThatIsNoneIsRefusedAndNothingImports)
{
    TForm3rozv *page = openSwitchboards();
    ASSERT_NE(page, nullptr);
    fillSwitchboards({ u"RH1"_s });
    const QStringList before = allRows(circuits(), u"Sort"_s);
    // A real picture under a workbook's name stands for a file that was merely renamed; its bytes
    // are binary, unlike the two text cases below.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPEG"));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        { "fotka.xlsx", jpeg },
        // Text without a zero byte, which would otherwise be read as a csv file.
        { "stranka.xlsx", "<html><body>Tabulka;obvody</body></html>\n" },
        { "makra.XLSM", "xweoa;1;B10\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = programDir() + u'/' + QString::fromLatin1(c.name);
        writeFile(file, c.bytes);
        importThrough(page->nxbImpXls, [&](TForm34imp &window) {
            dialogs().expectFile(file);
            dialogs().expectMessage(u"ale není sešit xlsx"_s, mrOk);
            window.nxbImport->click();
        });
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(lastMessage().contains(QString::fromLatin1(c.name))) << lastMessage().toStdString();
        // The same keys in the same order mean that no circuit was added, removed or replaced.
        EXPECT_EQ(allRows(circuits(), u"Sort"_s), before);
    }
}
