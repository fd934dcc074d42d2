/*
 * Drives the text page editor the way a user does and compares the lines in its memo with the
 * files left on disk. A test first opens a job, which writes small customer and job files and
 * builds a main window on them, and then asks the navigator for a page and waits for it. Dialogs
 * are scripted: the expected message or modal window is registered before the key or click that
 * raises it. The table editor and the copying from another job are reached through static hooks,
 * which the tests fill and the tear-down clears. Page files are named from the page code and the
 * job number, so most expectations follow a path taken before the page is left.
 */
#include "editor/Form1txt.h"
#include "editor/FormTextyA.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/StyledText.h"
#include "core/xwMax.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/StyledMemo.h"

#include "support/FieldPlaces.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"
#include "support/TypeText.h"
#include "support/WriteFaultCases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The mark that stands before and after a placeholder line. It takes a column of its own: the "{"
// is at column 1, and a caret at column 0 or 1 is still in front of it.
const QChar Highlight(char16_t(0x03));

// Builds the expected line from a size text that is passed in ready-made, so tests can give Czech
// plural forms directly. The number is padded to two digits: 7 gives "[kód 07]". The test of new
// tables checks this against TablePlaceholderLine before relying on it.
QString placeholder(int number, const QString &size)
{
    return Highlight + u"{TABULKA - "_s + size + u" [kód "_s + u"%1"_s.arg(number, 2, 10, QChar(u'0'))
        + u"] zobrazení dvojklikem na tento řádek}"_s + Highlight;
}

// A text page of a job opened from the main window, with a library chapter for page 1.
class Form1txtTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"INIT"_s, u"Tip"_s, false);
        // Clearing before registering leaves this test with its own factory for TForm1txt,
        // whatever was registered earlier in the process.
        ClearPageWindows();
        RegisterPageWindow(u"TForm1txt"_s, CreateTextPage);
        InstallPageNavigation();
    }

    // The hooks and FormMain are globals that would outlive the test: editTable may hold a lambda
    // with a pointer to this fixture, and FormMain may point at the window destroyed on the next
    // line. They are therefore reset first, and the base class is torn down last.
    void TearDown() override
    {
        TextPageServices::editTable = nullptr;
        TextPageServices::copyFromOtherJob = nullptr;
        FormMain = nullptr;
        m_window.reset();
        // Carries out the pending deleteLater calls now. With no event loop running between tests,
        // such widgets would otherwise stay alive into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        MainWindowServices::openJob = nullptr;
        TessoraTest::TearDown();
    }

    // One customer with jobs of the types given, numbered from 1; the first one opened.
    void openJob(const std::vector<int> &types)
    {
        // Both data files have to be on disk before the main window is built below, since the
        // window then finds job 1 in its own data set. Job numbers are not set here: the records
        // get them as they are appended, which is why Locate can look for 1, 2 and so on.
        ClientDataSet odber;
        DefineCustomerFields(odber);
        odber.CreateDataSet();
        odber.Append();
        odber.FieldByName(u"Firma"_s).setAsString(u"Škola"_s);
        odber.FieldByName(u"PocetAkci"_s).setAsInteger(int(types.size()));
        odber.Post();
        ASSERT_TRUE(odber.SaveToFile(dataPath(u"odberatl.xw"_s)));
        ClientDataSet akce;
        DefineJobFields(akce);
        akce.CreateDataSet();
        for (size_t n = 0; n < types.size(); ++n) {
            akce.Append();
            // Zero padding to 15 digits makes the text order equal to the numeric order: the first
            // job gets 000000000000001, and a tenth would still sort after the ninth.
            akce.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(n + 1, 15, 10, QChar(u'0')));
            akce.FieldByName(u"CisloOdberatele"_s).setAsInteger(1);
            akce.FieldByName(u"NazevAkce"_s).setAsString(u"Akce %1"_s.arg(n + 1));
            akce.FieldByName(u"TypAkce"_s).setAsInteger(types[n]);
            akce.FieldByName(u"TypTessora"_s).setAsInteger(1);
            akce.FieldByName(u"DatVykonanoRok"_s).setAsInteger(2024);
            akce.FieldByName(u"Stav"_s).setAsString(u"A"_s);
            akce.FieldByName(u"DatEditace"_s).setAsDateTime(40000);
            akce.Post();
        }
        ASSERT_TRUE(akce.SaveToFile(dataPath(u"akce.xw"_s)));
        m_window = std::make_unique<TFormMain>();
        m_window->show();
        ASSERT_TRUE(m_window->cdsAkce->Locate(u"CisloAkce"_s, 1));
        m_window->nxbAkceOpen->click();
        // Opening goes on after the click returns, driven by a timer. The job counts as open when
        // a page form exists and that timer has stopped; going on earlier would let the start-up
        // change the page under the test.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return navigator().PageForm() && !navigator().TimerAkceStart->isActive(); }, 2000));
        ASSERT_NE(FormDB, nullptr);
    }

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    // Looked up anew on each call, because navigation can put another form in place of the last
    // one. It is null while there is no page or the page is of another class, so waiting
    // conditions test it first. Do not keep the pointer across a page change.
    TForm1txt *page() { return qobject_cast<TForm1txt *>(navigator().PageForm()); }

    // RequestPage only asks for the page; the change happens in the event loop. The wait ends when
    // the form shown reports the requested code and the start timer is idle, and it fails after
    // two seconds.
    void goTo(int code)
    {
        RequestPage(code);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return page() && page()->page() == code && !navigator().TimerAkceStart->isActive(); }, 2000))
            << "page " << code;
    }

    // The description page of job 1 with a table of its own (number 1), open beside job 2 of the
    // same customer; returns the file of job 2's description page, for its text to be copied.
    QString openPageBesideAnotherJob()
    {
        // The third job has another type, so that the list offered for copying can be seen to
        // leave it out: it shows jobs 1 and 2 of the three.
        openJob({ 1, 1, 2 });
        FormMain = &mainWindow();
        TextPageServices::copyFromOtherJob = CopyTextFromOtherJob;
        goTo(2);
        writeFile(PageTableFile(page()->textFile(), 1), "[own]\r\n");
        // A copy of the context with just the job number changed gives the path of job 2's file
        // while the current-job globals stay on job 1.
        JobContext other = Globals.Job;
        other.CurrentJobNumber = u"000002"_s;
        return PageTextFile(other, 2);
    }

    // A chapter with two paragraphs in the library, the first with a text file.
    qint64 addLibraryChapter(const QString &chapter)
    {
        // Returns the key of the first paragraph, which also names its text file. Both tables are
        // filled with their filters off and filtered again at the end, so that a new record cannot
        // drop out of view while its key is still to be read.
        ClientDataSet &chapters = *FormDB->cdsTexty1;
        chapters.setFiltered(false);
        chapters.Append();
        chapters.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        chapters.FieldByName(u"NazevKapitoly"_s).setAsString(chapter);
        for (int n = 1; n <= 8; ++n)
            chapters.FieldByName(u"t%1"_s.arg(n)).setAsInteger(n);
        chapters.Post();
        const qint64 key = chapters.FieldByName(u"CisloKapitoly"_s).asInteger();
        ClientDataSet &paragraphs = *FormDB->cdsTexty2;
        paragraphs.setFiltered(false);
        qint64 first = 0;
        for (const QString &name : { u"Rozsah"_s, u"Jen pro hromosvody"_s }) {
            paragraphs.Append();
            paragraphs.FieldByName(u"CisloKapitoly"_s).setAsInteger(key);
            paragraphs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
            paragraphs.FieldByName(u"NazevOdstavce"_s).setAsString(name);
            // The first paragraph gets t1 to t8 = 1 to 8. The second gets t1 = 1 + 10 = 11 and t2
            // to t8 = 2 to 8, so it differs in t1 alone, and that keeps it out of the list of a
            // job of type 1.
            for (int n = 1; n <= 8; ++n)
                paragraphs.FieldByName(u"t%1"_s.arg(n)).setAsInteger(name == u"Rozsah"_s || n != 1 ? n : n + 10);
            paragraphs.Post();
            if (!first)
                first = paragraphs.FieldByName(u"CisloOdstavce"_s).asInteger();
        }
        chapters.setFiltered(true);
        paragraphs.setFiltered(true);
        // The literal is split after the \x02 because a hex escape takes every hex digit that
        // follows: "c" and "e" of the next word would become part of it. The same split is needed
        // wherever a letter from a to f comes after a mark.
        writeFile(ParagraphTextFile(first),
            EncodeCp1250(u"Revize \x02"
                         u"celé\x02 instalace.\r\n"_s));
        return first;
    }

    QStringList libraryRows()
    {
        QStringList rows;
        for (int r = 0; r < page()->nxg->rowCount(); ++r)
            rows << page()->nxg->item(r, 0)->text();
        return rows;
    }

    QStringList storedLines(const QString &file) { return ReadPageText(file).lines(); }

    // Stands in for the table editor: saves a table of the size given, or leaves without saving.
    void tableEditorSaves(std::optional<QString> size)
    {
        // The hook notes the file name it was called with, also when nothing is saved. With a size
        // it writes the file and returns the size, from which the page makes the placeholder; with
        // nullopt it leaves no file. It captures the fixture, so it must not stay set after the
        // test.
        TextPageServices::editTable = [this, size](TForm1txt &, const QString &file) {
            editedTables << QFileInfo(file).fileName();
            if (size)
                writeFile(file, "[TABULKA]\r\n");
            return size;
        };
    }

    // Names of the tables opened, in order, collected over the whole test. A test that opens
    // tables in several steps has to clear the list before checking a later one.
    QStringList editedTables;

    TFormMain &mainWindow() { return *m_window; }

private:
    std::unique_ptr<TFormMain> m_window;
};

TEST_F(Form1txtTest, TypedAndLibraryTextIsKeptWhenThePageIsLeftAndOpenedAgain)
{
    openJob({ 1 });
    addLibraryChapter(u"VYMEZENÍ"_s);
    goTo(1);
    EXPECT_EQ(page()->nxhpMain->title(), ReportText(1));
    EXPECT_TRUE(page()->nxbMagic->isEnabled());
    EXPECT_TRUE(page()->nxbPages[1]->isChecked());
    // Only the paragraphs of the electrical category are offered.
    EXPECT_EQ(libraryRows(), (QStringList { u"- VLOŽENÍ TEXTŮ -"_s, u"< Rozsah"_s }));
    // Taken while page 1 is shown: after the page change page() is another page, and its
    // textFile() another file.
    const QString file = page()->textFile();
    EXPECT_EQ(file, PageTextFile(Globals.Job, 1));

    QTest::keyClicks(page()->pmText, u"Uvod: "_s);
    page()->nxgCellClick(1);
    // The library text goes in at the caret, directly behind the typed words. Its closing line
    // break is kept, hence the empty second line.
    EXPECT_EQ(page()->pmText->lines(),
        (QStringList { u"Uvod: Revize \x02"
                       u"celé\x02 instalace."_s,
            QString() }));
    // The pressed button of the page shown saves nothing.
    page()->nxbPages[1]->click();
    EXPECT_FALSE(QFileInfo::exists(file));

    // The page key moves to page 2, and it is this leaving that writes the file found missing just
    // before.
    QTest::keyClick(page()->pmText, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && page()->page() == 2; }, 2000));
    EXPECT_EQ(storedLines(file),
        (QStringList { u"Uvod: Revize \x02"
                       u"celé\x02 instalace."_s,
            QString() }));
    // Page 2 has no chapter in this library: its list stays empty.
    EXPECT_TRUE(libraryRows().isEmpty());
    // Leaving an untouched page still writes its (empty) file.
    const QString second = page()->textFile();
    page()->nxbDalsi->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(second); }, 2000));
    EXPECT_EQ(QFileInfo(second).size(), 0);

    goTo(1);
    EXPECT_EQ(page()->pmText->lines(),
        (QStringList { u"Uvod: Revize \x02"
                       u"celé\x02 instalace."_s,
            QString() }));
}

TEST_F(Form1txtTest, TheEditorShowsAFullLineWholeAndEveryTextOfThePageFits)
{
    openJob({ 1 });
    goTo(1);
    StyledMemo *editor = page()->pmText;
    ASSERT_EQ(editor->layoutColumns(), 86);
    // A line as long as the layouter allows, with more lines than the editor shows.
    QStringList lines;
    // 85 narrow characters and one wide one make 86, the full layout width checked above. Sixty
    // such lines also bring in the vertical scroll bar, so the line has to fit in what is left
    // beside it.
    for (int n = 0; n < 60; ++n)
        lines << QString(85, u'x') + u'W';
    editor->setLines(lines);
    QTextCursor end = editor->textCursor();
    end.movePosition(QTextCursor::Start);
    end.movePosition(QTextCursor::EndOfLine);
    editor->setTextCursor(end);
    // Lets the pending layout and scrolling run, so that the scroll range and the caret rectangle
    // are those of the new text.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(editor->cursorRect().right(), editor->viewport()->width());
    EXPECT_EQ(ClippedTexts(*page()), QStringList());
}

// The page text is a Windows-1250 file: what it cannot hold is refused while it is typed, so the
// file holds what the page showed.
TEST_F(Form1txtTest, CharactersThePageFileCannotHoldAreRefusedWhereTheyAreTyped)
{
    openJob({ 1 });
    goTo(7);
    const QString file = page()->textFile();
    dialogs().expectMessage(u"„Ω“"_s, mrOk);
    TypeText(page()->pmText, u"R = 5 Ω, ř"_s);
    // Just the "Ω" is missing, so the spaces typed around it and the comma stay where they were.
    // The "ř" is part of Windows-1250 and is accepted.
    EXPECT_EQ(page()->pmText->lines(), QStringList { u"R = 5 , ř"_s });
    ASSERT_TRUE(page()->SaveTextPage());
    EXPECT_EQ(storedLines(file), QStringList { u"R = 5 , ř"_s });
    // A question mark is the usual substitute for a character that an encoding lacks; finding none
    // shows that nothing was replaced on the way to the file.
    EXPECT_FALSE(readFile(file).contains('?'));
}

// Bold switched on with nothing selected and the rest of the page typed in it: the empty lines
// typed last end in the closing mark, and the print leaves them out as any empty lines at the end.
TEST_F(Form1txtTest, EmptyLinesTypedLastInsideAStylePrintNoRows)
{
    openJob({ 1 });
    goTo(7);
    StyledMemo &editor = *page()->pmText;
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
    TypeText(&editor, u"Závěr"_s);
    for (int n = 0; n < 3; ++n)
        QTest::keyClick(&editor, Qt::Key_Return);
    ASSERT_TRUE(page()->SaveTextPage());
    const QString file = page()->textFile();
    // Three presses of Enter add three lines, and the closing mark travels with the caret to the
    // last of them. The stored text therefore does not end in an empty line but in one that holds
    // a mark alone.
    EXPECT_EQ(storedLines(file), (QStringList { u"\x02Závěr"_s, QString(), QString(), u"\x02"_s }));
    // One row is left of the four: a line with nothing but a style mark counts as empty when the
    // end is trimmed.
    EXPECT_EQ(LoadPrintText(file, 616), QStringList { u"00000>\x02Závěr"_s });
}

TEST_F(Form1txtTest, ThePageSavesToTheJobItWasOpenedFor)
{
    openJob({ 1, 1 });
    goTo(7);
    // The page keeps the job it was opened for, so this path stays valid after the globals move.
    // The name is the page code and the six-digit job number, here 7-000001.txd; the last check
    // makes sure that no 7-000002.txd appeared.
    const QString file = page()->textFile();
    page()->pmText->insertText(u"Závěr"_s);
    // Something else moves the current-job globals to the other job meanwhile.
    ASSERT_TRUE(SetJobContext(1, 2, u"Akce 2"_s));
    ASSERT_TRUE(page()->SaveTextPage());
    EXPECT_EQ(storedLines(file), QStringList { u"Závěr"_s });
    EXPECT_TRUE(file.endsWith(u"/7-000001.txd"_s)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(PageTextFile(Globals.Job, 7)));
}

TEST_F(Form1txtTest, TheNotesPageKeepsTheContactsAndWarnsAboveFourLines)
{
    openJob({ 1 });
    goTo(8);
    ASSERT_TRUE(page()->pKontakt->isVisibleTo(page()));
    const QString contacts = ContactsFile(page()->job());
    // Opening the page is enough to create the folder of the contacts file; nothing has been saved
    // yet.
    EXPECT_TRUE(QFileInfo(QFileInfo(contacts).absolutePath()).isDir());

    page()->mKontakt->setPlainText(u"Jan Novák\nHlavní 1\nBrno"_s);
    EXPECT_FALSE(page()->lKontaktMax->isVisibleTo(page()));
    // Setting the text from code goes past the input limiter, which acts on keys. That is how a
    // memo can hold five lines, and the label then warns about them.
    page()->mKontakt2->setPlainText(u"1\n2\n3\n4\n5"_s);
    EXPECT_TRUE(page()->lKontakt2Max->isVisibleTo(page()));
    // At four lines the input limiter refuses a new line with a beep.
    page()->mKontakt->setPlainText(u"Jan Novák\nHlavní 1\nBrno\nČR"_s);
    page()->mKontakt->moveCursor(QTextCursor::End);
    QTest::keyClick(page()->mKontakt, Qt::Key_Return);
    EXPECT_EQ(page()->mKontakt->blockCount(), 4);
    EXPECT_EQ(InputLimiter->beeps(), 1);
    page()->mKontakt->setPlainText(u"Jan Novák\nHlavní 1\nBrno"_s);
    ASSERT_TRUE(page()->SaveTextPage());
    const JobContacts saved = ReadContacts(contacts);
    EXPECT_EQ(saved.Kontakt, u"Jan Novák\r\nHlavní 1\r\nBrno"_s);
    // The limit is a warning and not a cut: all five lines are stored, with their line breaks
    // turned into CR LF.
    EXPECT_EQ(saved.Kontakt2, u"1\r\n2\r\n3\r\n4\r\n5"_s);
}

// The warning of a contact memo past its lines moves no field of the page.
TEST_F(Form1txtTest, TheWarningOfAContactMemoMovesNoField)
{
    openJob({ 1 });
    goTo(8);
    const QMap<QString, QRect> before = FieldPlaces(*page());
    // Without this the comparison below could pass simply because the contact memos were not among
    // the recorded places.
    ASSERT_TRUE(before.contains(u"mKontakt2"_s));
    for (QPlainTextEdit *memo : { page()->mKontakt, page()->mKontakt2 })
        memo->setPlainText(u"1\n2\n3\n4\n5"_s);
    QApplication::processEvents();
    ASSERT_TRUE(page()->lKontaktMax->isVisible());
    EXPECT_EQ(MovedFields(before, FieldPlaces(*page())), QString());
}

// A notes page whose files exist but cannot be read: each is named at once, kept as it is, and
// the page can still be left (else no way out of it, the close box included, would work).
TEST_F(Form1txtTest, UnreadableFilesOfTheNotesPageAreKeptAndThePageCanBeLeft)
{
    // The path is given as a function because it depends on the job, which is not open yet when
    // the cases are listed.
    struct Case
    {
        const char *name;
        QString (*file)(const JobContext &job);
    };
    const std::vector<Case> cases = {
        { "page text", [](const JobContext &job) { return PageTextFile(job, 8); } },
        { "contacts", [](const JobContext &job) { return ContactsFile(job); } },
    };
    openJob({ 1 });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        goTo(7);
        // A folder under the file's name makes a path that exists but cannot be read as a file.
        // The remove comes first because leaving page 8 in the first round can have written the
        // contacts file, and the folder could not be made over it.
        const QString unreadable = c.file(Globals.Job);
        QFile::remove(unreadable);
        ASSERT_TRUE(QDir().mkpath(unreadable));
        // A single message is expected for the whole round, the one on opening. Leaving by F7 must
        // neither ask again nor put a file in place of the folder.
        dialogs().expectMessage(QDir::toNativeSeparators(unreadable), mrOk);
        goTo(8);
        page()->pmText->insertText(u"Poznámka"_s);
        page()->mKontakt->setPlainText(u"Jan Novák"_s);
        QTest::keyClick(page()->pmText, Qt::Key_F7);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page() && page()->page() == 7; }, 2000));
        EXPECT_TRUE(QFileInfo(unreadable).isDir());
        ASSERT_TRUE(QDir(unreadable).removeRecursively());
    }
}

TEST_F(Form1txtTest, NewTablesPutTheirPlaceholderWhereTheCaretIs)
{
    openJob({ 1 });
    goTo(2);
    const QString size = u"3 řádky, 2 sloupce"_s;
    EXPECT_EQ(placeholder(1, size), TablePlaceholderLine(1, 3, 2));
    struct Case
    {
        const char *what;
        QStringList lines;
        int caretLine;
        QStringList expected;
    };
    // A blank line, even one of spaces, is replaced by the placeholder and an empty line after it.
    // A line with text is pushed down instead, with two empty lines above the placeholder and one
    // below.
    const std::vector<Case> cases = {
        { "on a blank line", { u"nad"_s, u"   "_s, u"pod"_s }, 1,
            { u"nad"_s, placeholder(1, size), QString(), u"pod"_s } },
        { "on an empty editor", {}, 0, { placeholder(1, size), QString() } },
        { "on a line with text", { u"text"_s }, 0,
            { QString(), QString(), placeholder(1, size), QString(), u"text"_s } },
    };
    for (const Case &c : cases) {
        // Table 1 of the previous round is removed, otherwise the next free number would be 2 and
        // the expected text would not match.
        QFile::remove(PageTableFile(page()->textFile(), 1));
        tableEditorSaves(size);
        page()->pmText->setLines(c.lines);
        page()->pmText->setCaret(c.caretLine, 0);
        page()->pTabulkaClick();
        EXPECT_EQ(page()->pmText->lines(), c.expected) << c.what;
    }

    // The next table takes the next free number; leaving the editor unsaved inserts nothing.
    page()->pmText->setLines({ placeholder(1, size), u"x"_s });
    editedTables.clear();
    tableEditorSaves(std::nullopt);
    page()->pmText->setCaret(1, 0);
    page()->pTabulkaClick();
    EXPECT_EQ(editedTables, QStringList { u"2-000001.t02"_s });
    EXPECT_EQ(page()->pmText->lines(), (QStringList { placeholder(1, size), u"x"_s }));
    EXPECT_FALSE(QFileInfo::exists(PageTableFile(page()->textFile(), 2)));
}

TEST_F(Form1txtTest, PlaceholderLinesOpenAndDeleteTheirTables)
{
    openJob({ 1 });
    goTo(2);
    const QString table = PageTableFile(page()->textFile(), 7);
    writeFile(table, "[TABULKA]\r\n");
    const QString line
        = Highlight + u"{TABULKA - 1 řádek, 1 sloupec [kód 07] zobrazení dvojklikem na tento řádek}"_s + Highlight;
    StyledMemo &memo = *page()->pmText;

    // Typing on the placeholder asks to edit the table; No keeps everything. A TAB is a
    // character too: in front of the "{" it would turn the placeholder into plain text.
    for (const int column : { 10, 0 }) {
        for (const Qt::Key key : { Qt::Key_X, Qt::Key_Tab }) {
            SCOPED_TRACE(column);
            memo.setLines({ u"nad"_s, line, u"pod"_s });
            memo.setCaret(1, column);
            dialogs().expectMessage(u"Přejete si upravit tabulku?"_s, mrNo);
            QTest::keyClick(&memo, key);
            EXPECT_EQ(memo.lines(), (QStringList { u"nad"_s, line, u"pod"_s })) << key;
        }
    }
    // The loop ended at column 0, where Enter would not be inside the placeholder.
    memo.setCaret(1, 10);

    // Enter inside it opens the table, which comes back with a new size.
    tableEditorSaves(u"12 řádků, 5 sloupců"_s);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(editedTables, QStringList { u"2-000001.t07"_s });
    // The size text is replaced and the code stays 07, so the line still leads to the same file.
    EXPECT_EQ(memo.lines(), (QStringList { u"nad"_s, placeholder(7, u"12 řádků, 5 sloupců"_s), u"pod"_s }));

    // Enter before the "{" puts an empty line above it.
    memo.setCaret(1, 1);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.lines().mid(0, 3), (QStringList { u"nad"_s, QString(), placeholder(7, u"12 řádků, 5 sloupců"_s) }));

    // Backspace asks first; only Yes deletes the file and the line.
    memo.setCaret(2, 5);
    // Cancel is tried with Backspace and Yes with Delete, so both keys are shown to go through the
    // same question.
    dialogs().expectMessage(u"definitivně smazat"_s, mrCancel);
    QTest::keyClick(&memo, Qt::Key_Backspace);
    EXPECT_TRUE(QFileInfo::exists(table));
    dialogs().expectMessage(u"definitivně smazat"_s, mrYes);
    QTest::keyClick(&memo, Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(table));
    EXPECT_EQ(memo.lines(), (QStringList { u"nad"_s, QString(), u"pod"_s }));

    // A line that only looks like one is plain text.
    memo.setLines({ u"{TABULKA - [kód 00]"_s });
    memo.setCaret(0, 3);
    QTest::keyClicks(&memo, u"y"_s);
    EXPECT_EQ(memo.lines(), QStringList { u"{TAyBULKA - [kód 00]"_s });
}

TEST_F(Form1txtTest, AHundredthTableIsRefused)
{
    openJob({ 1 });
    goTo(5);
    // The files alone use up the numbers here, as the text has no placeholder. Codes have two
    // digits, so 99 is the highest, and the refusal has to come before the table editor is called.
    for (int n = 1; n <= 99; ++n)
        writeFile(PageTableFile(page()->textFile(), n), "x");
    tableEditorSaves(u"1 řádek, 1 sloupec"_s);
    page()->pmText->setLines({ u"text"_s });
    dialogs().expectMessage(u"99 tabulek"_s, mrOk);
    page()->pTabulkaClick();
    EXPECT_TRUE(editedTables.isEmpty());
    EXPECT_EQ(page()->pmText->lines(), QStringList { u"text"_s });
}

TEST_F(Form1txtTest, StylePanelsRunTheirCommandsAndShowTheCaretsStyles)
{
    openJob({ 1 });
    goTo(1);
    StyledMemo &memo = *page()->pmText;
    memo.setLines({ u"abc"_s });
    memo.selectAll();
    // The number selects the command: 1 sets bold on the selection, 10 removes all highlighting
    // and 11 deletes the whole text, the last two after a question.
    page()->pStylClick(1);
    EXPECT_EQ(memo.lines(),
        QStringList { u"\x02"
                      "abc\x02"_s });
    // Column 2 is behind the opening mark and the "a", thus inside the bold text: the bold panel
    // is sunken and another one stays raised.
    memo.setCaret(0, 2);
    EXPECT_EQ(page()->pStylT->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(page()->pStylK->frameShadow(), QFrame::Raised);

    dialogs().expectMessage(u"zrušit veškerá zvýraznění"_s, mrNo);
    page()->pStylClick(10);
    EXPECT_EQ(memo.lines(),
        QStringList { u"\x02"
                      "abc\x02"_s });
    dialogs().expectMessage(u"vymazat celý text"_s, mrYes);
    page()->pStylClick(11);
    EXPECT_TRUE(memo.lines().isEmpty());
}

TEST_F(Form1txtTest, MaximiseMakesThePageFullHeightAtItsWidth)
{
    openJob({ 1 });
    goTo(1);
    TForm1txt *p = page();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    p->move(area.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    // The page answers the request by resizing itself and does not stay in the maximised state.
    // The height is compared by the frame, because the title bar has to fit into the screen area
    // as well.
    p->setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(p->isMaximized());
    EXPECT_EQ(p->width(), 856);
    EXPECT_EQ(p->frameGeometry().height(), area.height());
}

TEST_F(Form1txtTest, TheAnnexOfARegisterJobIsAModalPageOfItsOwn)
{
    // No main window is opened here: the job context is set directly, and the form is created by
    // the test and opened with page code 0. Its file goes to 0-Init under the name 0-000007.
    ASSERT_TRUE(SetJobContext(4, 7, u"Spotřebiče"_s)); // type s
    TForm1txt annex;
    annex.OpenTextPage(0);
    annex.show();
    EXPECT_TRUE(annex.nxbTexty->isHidden());
    EXPECT_TRUE(annex.nxbVykaz->isHidden());
    EXPECT_FALSE(annex.nxbDalsi->isEnabled());
    EXPECT_EQ(annex.nxg->rowCount(), 0);
    EXPECT_TRUE(annex.textFile().endsWith(u"/0-Init/0-000007.txd"_s)) << annex.textFile().toStdString();

    annex.pmText->insertText(u"Příloha"_s);
    // The page keys request nothing here; the print button saves and answers 4.
    QTest::keyClick(annex.pmText, Qt::Key_F3);
    EXPECT_TRUE(annex.isVisible());
    annex.nxbTisk->click();
    EXPECT_EQ(annex.result(), int(mrRetry));
    EXPECT_EQ(storedLines(annex.textFile()), QStringList { u"Příloha"_s });

    // Its tables live beside it in 0-Init.
    tableEditorSaves(u"1 řádek, 2 sloupce"_s);
    annex.pTabulkaClick();
    EXPECT_EQ(editedTables, QStringList { u"0-000007.t01"_s });
}

} // namespace

// ---- The text of the same page of another job -----------------------------------------------------

namespace {

// The link label of the page opens the window on the main window's registers.
void useOtherJobCopy()
{
    TextPageServices::copyFromOtherJob = CopyTextFromOtherJob;
}

// Lists the rows that pass the current filter, in their order, which shows how far the copy window
// narrows the register and whether it is widened again afterwards.
QStringList shownJobNames(const TFormMain &window)
{
    QStringList names;
    for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
        names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
    return names;
}

} // namespace

TEST_F(Form1txtTest, TheTextOfAnotherJobComesAfterThePageTextWithItsTables)
{
    const QString otherFile = openPageBesideAnotherJob();
    const QString ownFile = page()->textFile();
    // The text ends in an empty line with the caret on it. The copied text starts on that line, so
    // no gap is left between the two in the result.
    page()->pmText->setLines({ u"Vlastní text"_s, placeholder(1, u"1 řádek, 1 sloupec"_s), QString() });
    page()->pmText->moveCursor(QTextCursor::End);
    // The copied text refers to its table by code 5. Number 1 is taken on this page, so the table
    // must arrive as file 2 and the code in the line must change from 05 to 02.
    writeFile(otherFile, EncodeCp1250(u"Popis \x02instalace\x02\r\n"_s + placeholder(5, u"2 řádky, 1 sloupec"_s)));
    writeFile(PageTableFile(otherFile, 5), "[other]\r\n");

    // The script runs inside the mouse click below, while the copy window is open. It may
    // therefore capture by reference, and verifyAllConsumed afterwards proves that the window did
    // appear.
    dialogs().expectModal(u"FormTextyA"_s, [&](QDialog &dialog) {
        auto &form = static_cast<TFormTextyA &>(dialog);
        EXPECT_EQ(form.windowTitle(), u"xw Tessora - texty - z jiné akce"_s);
        // Only the electrical jobs of the customer; the job being edited cannot be copied from.
        EXPECT_EQ(shownJobNames(mainWindow()), (QStringList { u"Akce 1"_s, u"Akce 2"_s }));
        EXPECT_FALSE(form.pmNahled->isVisibleTo(&form));
        EXPECT_FALSE(form.nxbVlozit->isEnabled());
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter with nothing to insert keeps the window";
        // Until now the current row was the page's own job, with no preview and nothing to insert.
        // Moving to job 2 in the main window's list is what fills the preview and enables the
        // buttons.
        EXPECT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 2));
        EXPECT_TRUE(form.pmNahled->isVisibleTo(&form));
        EXPECT_EQ(form.pmNahled->lines().value(0), u"Popis \x02instalace\x02"_s);
        EXPECT_TRUE(form.nxbVlozitMisto->isEnabled());
        form.nxbVlozit->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(page()->lJinaAkce, Qt::LeftButton);
    dialogs().verifyAllConsumed();

    // The copied table takes the first free number of the page; the page's own table stays.
    EXPECT_EQ(page()->pmText->lines(),
        (QStringList { u"Vlastní text"_s, placeholder(1, u"1 řádek, 1 sloupec"_s), u"Popis \x02instalace\x02"_s,
            placeholder(2, u"2 řádky, 1 sloupec"_s) }));
    EXPECT_EQ(readFile(PageTableFile(ownFile, 1)), "[own]\r\n");
    EXPECT_EQ(readFile(PageTableFile(ownFile, 2)), "[other]\r\n");
    // The list and the job context are the page's again.
    EXPECT_EQ(mainWindow().JobTypeRestriction, 0);
    EXPECT_EQ(mainWindow().cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(), 1);
    EXPECT_EQ(shownJobNames(mainWindow()).size(), 3);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);
    EXPECT_TRUE(page()->isVisible());
}

TEST_F(Form1txtTest, ATableOfAnotherJobThatCannotBeCopiedLeavesThePageAsItWas)
{
    const QString otherFile = openPageBesideAnotherJob();
    const QString ownFile = page()->textFile();
    const QStringList pageText = { u"Vlastní text"_s, placeholder(1, u"1 řádek, 1 sloupec"_s) };
    writeFile(otherFile, EncodeCp1250(u"Popis\r\n"_s + placeholder(5, u"2 řádky, 1 sloupec"_s)));
    writeFile(PageTableFile(otherFile, 5), "[other]\r\n");
    const QString copiedTable = PageTableFile(ownFile, 2);

    for (const WriteFaultCase &fault : WriteFaultCases()) {
        SCOPED_TRACE(fault.name);
        // The same starting text in each round, so that a change left by one fault could not be
        // taken for the work of the next.
        page()->pmText->setLines(pageText);
        dialogs().expectModal(u"FormTextyA"_s, [&](QDialog &dialog) {
            auto &form = static_cast<TFormTextyA &>(dialog);
            EXPECT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 2));
            // Armed after the row is chosen and cleared straight after the click, so the fault
            // hits the writes of the insertion and not those of the rest of the round.
            fault.arm();
            form.nxbVlozit->click();
            WriteFaults::clear();
            // The window stays for another try or for "Zpět".
            EXPECT_TRUE(form.isVisible());
            form.nxbZpet->click();
            return DialogScript::UseDialogResult;
        });
        dialogs().expectMessage(QDir::toNativeSeparators(copiedTable), mrOk);
        QTest::mouseClick(page()->lJinaAkce, Qt::LeftButton);
        dialogs().verifyAllConsumed();

        EXPECT_EQ(page()->pmText->lines(), pageText);
        EXPECT_EQ(readFile(PageTableFile(ownFile, 1)), "[own]\r\n");
        EXPECT_FALSE(QFileInfo::exists(copiedTable));
        // A failed copy must not leave its temporary file beside the page files either.
        EXPECT_EQ(QDir(QFileInfo(ownFile).absolutePath()).entryList({ u"*.tmp-*"_s }, QDir::Files), QStringList());
        EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);
    }
}

TEST_F(Form1txtTest, AnotherJobsTextCanReplaceThePageTextAndBackChangesNothing)
{
    openJob({ 1, 1 });
    FormMain = &mainWindow();
    useOtherJobCopy();
    goTo(7);
    page()->pmText->setLines({ u"Starý závěr"_s });
    JobContext other = Globals.Job;
    other.CurrentJobNumber = u"000002"_s;
    writeFile(PageTextFile(other, 7), EncodeCp1250(u"Nový závěr"_s));

    // The first pass goes back without inserting, although a job with text is selected: neither
    // the text nor the current job may change.
    dialogs().expectModal(u"FormTextyA"_s, [&](QDialog &dialog) {
        auto &form = static_cast<TFormTextyA &>(dialog);
        EXPECT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 2));
        form.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    page()->dmlPrilohyAddClick();
    EXPECT_EQ(page()->pmText->lines(), QStringList { u"Starý závěr"_s });
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);

    dialogs().expectModal(u"FormTextyA"_s, [&](QDialog &dialog) {
        auto &form = static_cast<TFormTextyA &>(dialog);
        EXPECT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 2));
        // This button puts the other text in place of the whole page text, where nxbVlozit adds
        // it. The page still belongs to job 1, as the save below shows.
        form.nxbVlozitMisto->click();
        return DialogScript::UseDialogResult;
    });
    page()->dmlPrilohyAddClick();
    EXPECT_EQ(page()->pmText->lines(), QStringList { u"Nový závěr"_s });
    ASSERT_TRUE(page()->SaveTextPage());
    EXPECT_TRUE(page()->textFile().endsWith(u"/7-000001.txd"_s));
}

TEST_F(Form1txtTest, AJobThatCannotBeFoundAgainIsReportedAndThePageKeepsItsJob)
{
    openJob({ 1, 1 });
    FormMain = &mainWindow();
    useOtherJobCopy();
    goTo(7);
    // The expected context is kept before the window opens, because the globals are moved while it
    // is open.
    const JobContext pageJob = Globals.Job;
    dialogs().expectModal(u"FormTextyA"_s, [&](QDialog &dialog) {
        // Meanwhile the edited job leaves the list (archived), and another job is current.
        ClientDataSet &jobs = *mainWindow().cdsAkce;
        EXPECT_TRUE(jobs.Locate(u"CisloAkce"_s, 1));
        jobs.Edit();
        jobs.FieldByName(u"Stav"_s).setAsString(u"N"_s);
        jobs.Post();
        // With job 2 current, closing the window has to search for job 1 again. The changed Stav
        // has taken that job out of the list, so the search fails and the message follows.
        EXPECT_TRUE(jobs.Locate(u"CisloAkce"_s, 2));
        static_cast<TFormTextyA &>(dialog).nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    dialogs().expectMessage(u"PROBLÉM S PŘÍSTUPEM K DATŮM"_s, mrOk);
    page()->dmlPrilohyAddClick();
    dialogs().verifyAllConsumed();
    // The context comes back although the record was not found, so the page goes on saving to the
    // file of job 1.
    EXPECT_EQ(Globals.Job, pageJob);
    page()->pmText->insertText(u"Text"_s);
    ASSERT_TRUE(page()->SaveTextPage());
    EXPECT_TRUE(page()->textFile().endsWith(u"/7-000001.txd"_s));
}
