/*
 * Checks the text wizards of pages I, II and V in three layers: the rules that work on plain lists
 * of lines, the system texts the program installs, and the dialogs opened from a running job. In
 * the dialog tests openPage prepares the data folder, starts the program once and opens job 1, and
 * runWizard then queues a script for the dialog before it clicks the button that opens it. Results
 * are read from the page's memo and, for the protection measures, from the job's settings file.
 * Row numbers count the grid's heading rows too, so they depend on the sample texts and on the
 * order of the built-in lists.
 */
#include "editor/TextWizards.h"

#include "core/DefaultSystemTexts.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/StyledText.h"
#include "core/TextHelpers.h"
#include "editor/Form1txt.h"
#include "editor/FormMagic1.h"
#include "editor/FormMagic2.h"
#include "editor/FormMagic5.h"
#include "editor/FormTexty.h"
#include "editor/JobSettings.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/StyledMemo.h"

#include "TablePageFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The same character opens and closes a marked stretch of text, so a heading carries it twice. It
// counts towards the length of a string.
const QString B(QChar(char16_t(0x02)));

// ---- Rules without windows ----------------------------------------------------------------------

TEST(TextWizardRules, SectionHeadersOfBothSystemTexts)
{
    // In the scope text a header is a pair of brackets with one character between them. "[]x" has
    // none and stays plain text, "[x]" is a header with an empty title, and D sets withoutDash.
    // The last value is the index of the header line, so "[ ]Rozsah" gives 1.
    const QStringList scope = { u"úvod"_s, u"[ ]Rozsah"_s, u"text"_s, u"[]x"_s, u"[D]DOKUMENTY"_s, u"[x]"_s };
    EXPECT_EQ(ScopeSections(scope),
        (QList<WizardSection> { { u"Rozsah"_s, false, 1 }, { u"DOKUMENTY"_s, true, 4 }, { QString(), false, 5 } }));
    // Titles are cut at 250 characters: of the 300 letters here 250 are left.
    EXPECT_EQ(ScopeSections({ u"[ ]"_s + QString(300, u'a') }).first().title.size(), 250);

    // In the description the ">" has to be the first character, so " >není" is no header. Spaces
    // after the title are dropped, and a lone ">" still opens a section, without a title.
    const QStringList description = { u"a"_s, u">Rozváděče   "_s, u" >není"_s, u">"_s };
    EXPECT_EQ(DescriptionSections(description),
        (QList<WizardSection> { { u"Rozváděče"_s, false, 1 }, { QString(), false, 3 } }));
}

TEST(TextWizardRules, ASectionLeavesOutOneTrailingBlankLine)
{
    const QStringList lines = { u"[ ]A"_s, u"první"_s, u"   "_s, u""_s, u"[ ]B"_s, u"druhá"_s };
    EXPECT_EQ(SectionLines(lines, 0, 4), (QStringList { u"první"_s, u"   "_s }));
    // An end beyond the list is taken as the end of the list.
    EXPECT_EQ(SectionLines(lines, 4, 99), QStringList { u"druhá"_s });
    EXPECT_EQ(SectionLines(lines, 0, 1), QStringList());
}

TEST(TextWizardRules, DocumentsShowTheirCountsOnlyWhenOneIsAboveOne)
{
    const QList<WizardDocument> documents = { { u"projekt"_s, 1 }, { u"revizní zpráva"_s, 2 } };
    // The column of counts starts two characters after the longest name: "revizní zpráva" has 14
    // characters, hence 16.
    EXPECT_EQ(DocumentationLines(documents, 2),
        (QStringList { B + u"PŘEDLOŽENÁ DOKUMENTACE:"_s + B, u"projekt"_s.leftJustified(16) + u"1 x"_s,
            u"revizní zpráva"_s.leftJustified(16) + u"2 x"_s }));
    EXPECT_EQ(DocumentationLines({ { u"projekt"_s, 1 } }, 1),
        (QStringList { B + u"PŘEDLOŽENÁ DOKUMENTACE:"_s + B, u"projekt"_s }));
}

TEST(TextWizardRules, MeasuresAreLaidOutUnderTheirHeadings)
{
    // The name of the standard starts at character 63 of a heading: one mark, 61 characters of
    // padded text, one more mark.
    const auto heading = [](const QString &text) { return B + text.leftJustified(61) + B + u"ČSN 33 2000-4-41"_s; };
    WizardAppender first(false);
    // Two measures of one heading, one of another, and a heading row ticked by mistake.
    AppendProtectionMeasures(ProtectionRows2000(), { 0, 1, 3, 13 }, first);
    EXPECT_EQ(first.lines(),
        (QStringList { heading(u"OCHRANA ŽIVÝCH I NEŽIVÝCH ČÁSTÍ:"_s),
            u"- malým napětím SELV a PELV"_s.leftJustified(65) + u"čl.411.1"_s,
            u"- obvody FELV"_s.leftJustified(65) + u"čl.411.3"_s, QString(), heading(u"OCHRANA NEŽIVÝCH ČÁSTÍ:"_s),
            u"- samočinným odpojením od zdroje"_s.leftJustified(65) + u"čl.413.1"_s }));

    // An article longer than 12 characters stands 4 columns further left; a measure without one
    // stands alone; the page's lines put an empty line before the first heading.
    WizardAppender second(true);
    // "příloha A,čl.A.1" has 16 characters and therefore starts at 61, while "čl.414" with its 6
    // characters starts at 65.
    AppendProtectionMeasures(ProtectionRows2007(), { 1, 5 }, second);
    EXPECT_EQ(second.lines(),
        (QStringList { QString(), heading(u"OCHRANNÉ OPATŘENÍ:"_s),
            u"- ochrana malým napětí SELV a PELV"_s.leftJustified(65) + u"čl.414"_s, QString(),
            heading(u"OCHRANA ŽIVÝCH ČÁSTÍ:"_s),
            u"- základní izolace živých částí"_s.leftJustified(61) + u"příloha A,čl.A.1"_s }));
    WizardAppender third(false);
    AppendProtectionMeasures(ProtectionRows2000(), { 21 }, third);
    // Without an article the line is not padded either, so it ends with the text.
    EXPECT_EQ(third.lines().last(), u"- chráničem"_s);
}

// ---- The system texts that come with the program ------------------------------------------------

// The sections a technician finds in the wizards of pages I and II of a new installation.
const QStringList ShippedScopeTitles
    = { u"Výchozí revize – předmět a rozsah"_s, u"Pravidelná revize – předmět a rozsah"_s,
          u"Mimořádná revize – předmět a rozsah"_s, u"Revize změny nebo rozšíření instalace"_s, u"Podklady revize"_s,
          u"Prohlídka"_s, u"Zkoušení"_s, u"Měření"_s, u"Omezení rozsahu revize"_s, u"PŘEDLOŽENÁ DOKUMENTACE"_s };
// The order counts, since the wizard tests pick rows by number. Page II's wizard has no heading
// rows, so "Napěťová soustava" at index 2 is its row 2. In page I's wizard a heading comes first,
// so "Prohlídka" at index 5 is its row 6.
const QStringList ShippedDescriptionTitles = { u"Objekt a jeho užívání"_s, u"Napájení objektu"_s,
    u"Napěťová soustava"_s, u"Stupeň dodávky elektrické energie"_s, u"Ochrana před úrazem elektrickým proudem"_s,
    u"Uzemnění a ochranné pospojování"_s, u"Rozváděče"_s, u"Elektrické rozvody"_s, u"Osvětlení a zásuvkové obvody"_s,
    u"Pevně připojené spotřebiče"_s, u"Ochrana před přepětím"_s, u"Ochrana před bleskem"_s, u"Vnější vlivy"_s,
    u"Hlavní vypínač"_s, u"Změny od předchozí revize"_s };

QStringList titlesOf(const QList<WizardSection> &sections)
{
    QStringList titles;
    for (const WizardSection &section : sections)
        titles << section.title;
    return titles;
}

class DefaultSystemTextsTest : public TessoraTest
{
protected:
    // The file's lines as the wizards test them: read back from its bytes, marks removed.
    QStringList installedLines(int which) const
    {
        // Marks are removed within the lines only. The number of lines stays the same, so a
        // headerLine found in this list is also the line's place in the file.
        QStringList lines = ReadPageText(SystemTextFile(which)).lines();
        for (QString &line : lines)
            line = StripStyleMarks(line);
        return lines;
    }
};

TEST_F(DefaultSystemTextsTest, ANewDataFolderGetsBothTextsInThePageTextFormat)
{
    QString error;
    ASSERT_TRUE(InstallDefaultSystemTexts(&error)) << error.toStdString();
    for (const int which : { 1, 2 }) {
        SCOPED_TRACE(which);
        const QByteArray bytes = readFile(dataPath(u"Texty/00000000.tx%1"_s.arg(which)));
        // Windows-1250 that holds every character of the text, CR LF between the lines only.
        const QStringList lines = DefaultSystemTextLines(which);
        EXPECT_EQ(DecodeCp1250(bytes), lines.join(u"\r\n"_s));
        // Taken together these checks fix the line ends: no LF stands without its CR, there is one
        // CR fewer than there are lines, and the last line has no line end after it.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        EXPECT_EQ(bytes.count("\r"), lines.size() - 1);
        EXPECT_FALSE(bytes.endsWith("\r\n"));
        // The wizards insert a system text by lines of 78 characters: the texts keep their own.
        for (const QString &line : lines)
            EXPECT_LE(line.size(), 78) << line.toStdString();
    }

    // Page I: its sections, the documents after the last one; a blank line closes each section.
    const QStringList scope = installedLines(1);
    const QList<WizardSection> scopeSections = ScopeSections(scope);
    EXPECT_EQ(titlesOf(scopeSections), ShippedScopeTitles);
    for (qsizetype i = 0; i < scopeSections.size(); ++i)
        EXPECT_EQ(scopeSections[i].withoutDash, i == scopeSections.size() - 1) << i;
    // The last section is left out, because its lines are document names and no blank line closes
    // them.
    for (qsizetype i = 0; i + 1 < scopeSections.size(); ++i) {
        // The next header is the end of this section. The line just before it has to be the blank
        // one, which is the line SectionLines leaves out.
        const int end = scopeSections[i + 1].headerLine;
        EXPECT_FALSE(SectionLines(scope, scopeSections[i].headerLine, end).isEmpty()) << i;
        EXPECT_TRUE(scope[end - 1].isEmpty()) << i;
    }
    const QStringList documents = scope.mid(scopeSections.last().headerLine + 1);
    EXPECT_EQ(documents.size(), 12);
    EXPECT_TRUE(documents.contains(u"protokol o určení vnějších vlivů"_s));
    // Every line after the last header is the name of a document, so a blank one among them would
    // be a document without a name.
    EXPECT_TRUE(documents.filter(QRegularExpression(u"^\\s*$"_s)).isEmpty());

    // Page II: each section with its preset text.
    const QStringList description = installedLines(2);
    const QList<WizardSection> descriptionSections = DescriptionSections(description);
    EXPECT_EQ(titlesOf(descriptionSections), ShippedDescriptionTitles);
    for (qsizetype i = 0; i < descriptionSections.size(); ++i) {
        // The last section has no header after it and runs to the end of the text.
        const int end = i + 1 < descriptionSections.size() ? descriptionSections[i + 1].headerLine : description.size();
        EXPECT_FALSE(SectionLines(description, descriptionSections[i].headerLine, end).isEmpty()) << i;
    }
}

TEST_F(DefaultSystemTextsTest, AnInstallationsOwnTextsAreNeverWrittenOver)
{
    // The technician's own text 1 stays as it is, a missing text 2 comes back.
    const QByteArray own = "[ ]Vlastn\xED oddíl\r\nm\xF9j text";
    writeFile(dataPath(u"Texty/00000000.tx1"_s), own);
    // A text that is kept counts as success too; the result is false only when a text could not be
    // put in place.
    ASSERT_TRUE(InstallDefaultSystemTexts());
    EXPECT_EQ(readFile(dataPath(u"Texty/00000000.tx1"_s)), own);
    const QByteArray shipped = readFile(dataPath(u"Texty/00000000.tx2"_s));
    EXPECT_EQ(shipped, PageText::fromLines(DefaultSystemTextLines(2)).bytes());

    // An edited text 2 is kept too, an empty one as well.
    writeFile(dataPath(u"Texty/00000000.tx2"_s), QByteArray());
    ASSERT_TRUE(InstallDefaultSystemTexts());
    EXPECT_TRUE(readFile(dataPath(u"Texty/00000000.tx2"_s)).isEmpty());
    EXPECT_EQ(readFile(dataPath(u"Texty/00000000.tx1"_s)), own);
}

TEST_F(DefaultSystemTextsTest, AFolderThatCannotTakeThemIsSaidWithTheFileName)
{
    // "Texty" is a file here, so no text can be written under it.
    writeFile(dataPath(u"Texty"_s), "x");
    QString error;
    EXPECT_FALSE(InstallDefaultSystemTexts(&error));
    // The message names text 1, the first of the two that could not be written.
    EXPECT_TRUE(error.contains(u"00000000.tx1"_s)) << error.toStdString();
    EXPECT_EQ(readFile(dataPath(u"Texty"_s)), "x");
}

// ---- The wizards opened from the text pages -----------------------------------------------------

QByteArray pageBytes(const QStringList &lines)
{
    return PageText::fromLines(lines).bytes();
}

// Runs a wizard on a real page of an open job. A test may call openPage more than once, but has to
// go back to the job list in between, because the job is opened from there.
class TextWizardsTest : public TablePageTest
{
protected:
    // Job 1 of type E (of the kind of inspection given) with these system texts (or none, as on a
    // new installation), at page n.
    TForm1txt *openPage(int page, int kind = 1, bool systemTexts = true)
    {
        // The system texts have to be in the folder before the job is opened, since the system
        // paragraphs of the library start from these files.
        if (systemTexts)
            writeSystemTexts();
        // Later calls within one test keep the running program and its job table. Only the kind of
        // inspection is written again, and it has to be in the job's row before the job is opened.
        if (!m_started) {
            WriteJobTables(dataDir(), { u"Škola"_s }, { { .name = u"Akce 1"_s, .type = 1 } });
            startProgram();
            m_started = true;
        }
        EXPECT_TRUE(EditJobRow(*mainWindow().cdsAkce, 1,
            [kind](ClientDataSet &jobs) { jobs.FieldByName(u"TypTessora"_s).setAsInteger(kind); }));
        EXPECT_TRUE(mainWindow().cdsAkce->Locate(u"CisloAkce"_s, 1));
        mainWindow().nxbAkceOpen->click();
        waitForPage(0);
        return goTo<TForm1txt>(page);
    }

    void writeSystemTexts()
    {
        // Sample with edge cases: the first line stands before any header and belongs to no
        // section, the second section has no blank line at its end, and the blank line after the
        // last document gives no row. The wizard shows six rows: two headings, two sections and
        // two documents.
        writeFile(dataPath(u"Texty/00000000.tx1"_s),
            pageBytes({ u"Úvod, který průvodce nenabízí"_s, u"[ ]Rozsah revize"_s,
                u"Revize se týká "_s + B + u"celé"_s + B + u" budovy."_s, u""_s, u"[ ]Periodická revize"_s,
                u"Pravidelná revize."_s, u"[D]PŘEDLOŽENÁ DOKUMENTACE"_s, u"projektová dokumentace"_s,
                u"revizní zpráva"_s, u""_s }));
        // The line with a single space counts as the blank end of its section and is not inserted.
        // The last title is wrapped in marks, which the wizard's list does not show.
        writeFile(dataPath(u"Texty/00000000.tx2"_s),
            pageBytes({ u">Rozváděče"_s, u"Rozváděče jsou oceloplechové."_s, u" "_s, u">"_s + B + u"Uzemnění"_s + B,
                u"Zemnič je obvodový."_s }));
    }

    // Magic on the page with the wizard driven by `drive`, which returns the wizard's result.
    template<class Wizard> void runWizard(TForm1txt *page, const QString &name, std::function<int(Wizard &)> drive)
    {
        // The cast is not checked, so the template argument has to be the class of the dialog that
        // opens under this name. The script is queued first, because the click returns only after
        // the dialog has been closed. It is copied into the queue for that reason.
        dialogs().expectModal(name, [drive](QDialog &dialog) { return drive(static_cast<Wizard &>(dialog)); });
        page->nxbMagic->click();
        QApplication::processEvents();
        // Fails when the click opened no wizard at all; the checks inside the script would then
        // never have run.
        dialogs().verifyAllConsumed();
    }

    // Every test gets a fixture object of its own, so the program is started anew for each test
    // but only once within it.
    bool m_started = false;

    static QStringList rowTexts(const QTableWidget &grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts << grid.item(row, column)->text();
        return texts;
    }
};

TEST_F(TextWizardsTest, PageOneTicksItsSectionsByTheKindOfInspection)
{
    // Pairs of the kind of inspection and the row ticked for it: kind 1 ticks row 2, the periodic
    // section, and kind 2 ticks row 1.
    for (const auto &[kind, ticked] : { std::pair { 1, 2 }, std::pair { 2, 1 } }) {
        SCOPED_TRACE(kind);
        TForm1txt *page = openPage(1, kind);
        ASSERT_NE(page, nullptr);
        runWizard<TFormMagic1>(page, u"FormMagic1"_s, [&](TFormMagic1 &wizard) {
            EXPECT_EQ(wizard.windowTitle(), u"Přednastavené texty"_s);
            EXPECT_EQ(rowTexts(*wizard.nxg, TFormMagic1::ColText),
                (QStringList { u"ÚVODNÍ TEXTY:"_s, u"- Rozsah revize"_s, u"- Periodická revize"_s,
                    u"PŘEDLOŽENÁ DOKUMENTACE"_s, u"projektová dokumentace"_s, u"revizní zpráva"_s }));
            // Both headings and both sections, rows 0 to 3. The documents start at row 4.
            EXPECT_EQ(wizard.sectionRows(), 4);
            EXPECT_TRUE(TFormMagic1::isTicked(*wizard.nxg, ticked, 0));
            // The other section: 3 - 2 is row 1 and 3 - 1 is row 2.
            EXPECT_FALSE(TFormMagic1::isTicked(*wizard.nxg, 3 - ticked, 0));
            // The title rows have no box; the first document is selected.
            EXPECT_FALSE(wizard.nxg->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
            EXPECT_FALSE(wizard.nxg->item(3, 0)->flags() & Qt::ItemIsUserCheckable);
            EXPECT_EQ(wizard.nxg->currentRow(), 4);
            // The page is still empty, so there is no text to be replaced.
            EXPECT_FALSE(wizard.nxbVlozitDel->isEnabled());
            return int(mrCancel);
        });
        closeToJobList();
    }
}

TEST_F(TextWizardsTest, PageOneAppendsTheTickedSectionsAndDocumentsWithTheirCounts)
{
    TForm1txt *page = openPage(1);
    ASSERT_NE(page, nullptr);
    page->pmText->setLines({ u"Stávající text."_s });
    runWizard<TFormMagic1>(page, u"FormMagic1"_s, [&](TFormMagic1 &wizard) {
        EXPECT_TRUE(wizard.nxbVlozitDel->isEnabled());
        // The space bar ticks the selected document, whose count becomes 1; a count ticks the next.
        wizard.nxg->setFocus();
        QTest::keyClick(wizard.nxg, Qt::Key_Space);
        EXPECT_EQ(wizard.countBox(4)->value(), 1);
        // Row 5 is never ticked directly; setting its count does that.
        wizard.countBox(5)->setValue(2);
        EXPECT_TRUE(TFormMagic1::isTicked(*wizard.nxg, 5, 0));
        // Ticking the first section as well.
        TFormMagic1::setTicked(*wizard.nxg, 1, 0, true);
        wizard.nxbVlozit->click();
        // The button has closed the wizard already, so the script hands on the dialog's own result
        // instead of forcing one.
        return int(DialogScript::UseDialogResult);
    });
    // The periodic section is here although the script did not tick it: job kind 1 had it ticked
    // from the start. The sections come in the order of the system text, with an empty line
    // between the blocks. The counts stand at 24, the 22 characters of "projektová dokumentace"
    // and two more.
    EXPECT_EQ(page->pmText->lines(),
        (QStringList { u"Stávající text."_s, QString(), u"Revize se týká "_s + B + u"celé"_s + B + u" budovy."_s,
            QString(), u"Pravidelná revize."_s, QString(), B + u"PŘEDLOŽENÁ DOKUMENTACE:"_s + B,
            u"projektová dokumentace  1 x"_s, u"revizní zpráva"_s.leftJustified(24) + u"2 x"_s }));
}

TEST_F(TextWizardsTest, PageOneInsteadOfTheTextAndBackLeavesTheTextAlone)
{
    TForm1txt *page = openPage(1);
    ASSERT_NE(page, nullptr);
    page->pmText->setLines({ u"Starý text."_s });
    runWizard<TFormMagic1>(page, u"FormMagic1"_s, [&](TFormMagic1 &wizard) {
        // Row 2 comes ticked for this kind of inspection. It is unticked in both runs, so that the
        // second one inserts nothing but the document.
        TFormMagic1::setTicked(*wizard.nxg, 2, 0, false);
        TFormMagic1::setTicked(*wizard.nxg, 4, 0, true);
        TFormMagic1::setTicked(*wizard.nxg, 5, 0, true);
        // Unticking clears the count again.
        TFormMagic1::setTicked(*wizard.nxg, 5, 0, false);
        EXPECT_EQ(wizard.countBox(5)->value(), 0);
        QTest::keyClick(&wizard, Qt::Key_Escape);
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_EQ(page->pmText->lines(), QStringList { u"Starý text."_s });

    runWizard<TFormMagic1>(page, u"FormMagic1"_s, [&](TFormMagic1 &wizard) {
        TFormMagic1::setTicked(*wizard.nxg, 2, 0, false);
        TFormMagic1::setTicked(*wizard.nxg, 4, 0, true);
        wizard.nxbVlozitDel->click();
        return int(DialogScript::UseDialogResult);
    });
    // All counts 1: the texts alone, and nothing of the old text.
    EXPECT_EQ(
        page->pmText->lines(), (QStringList { B + u"PŘEDLOŽENÁ DOKUMENTACE:"_s + B, u"projektová dokumentace"_s }));
}

TEST_F(TextWizardsTest, PageOneWithoutItsSystemTextSaysSoAndOpensNothing)
{
    TForm1txt *page = openPage(1);
    ASSERT_NE(page, nullptr);
    ClientDataSet &paragraphs = *FormDB->cdsTexty2;
    // The filter hides the system paragraph from Locate, so it is off just for the search and on
    // again before the wizard is called.
    paragraphs.setFiltered(false);
    ASSERT_TRUE(paragraphs.Locate(u"NazevOdstavce"_s, u"Systém - Vymezení"_s));
    // What is removed is the library's copy of the text and not the file 00000000.tx1. The wizard
    // has nothing to offer without that copy, even though the file it started from is still there.
    ASSERT_TRUE(QFile::remove(ParagraphTextFile(paragraphs.FieldByName(u"CisloOdstavce"_s).asInteger())));
    paragraphs.setFiltered(true);

    // The script fails the test on any window it was not told about.
    dialogs().expectMessage(u"Průvodce zatím nemá co nabídnout: systémový text „Systém - Vymezení“"_s, mrOk);
    page->nxbMagic->click();
    QApplication::processEvents();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(page->pmText->lines().isEmpty());
}

TEST_F(TextWizardsTest, ADataFolderWithoutSystemTextsWarnsOfNothingAndOpensNoEmptyWizard)
{
    // Static, because a Qt message handler is a plain function pointer and its lambda can capture
    // nothing. The list outlives the test and is therefore emptied at the start.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
              if (type != QtDebugMsg && type != QtInfoMsg)
                  warnings.append(text);
          });
    // Puts the former handler back even when one of the assertions below leaves the test early.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    // A data folder whose shipped texts are gone (removed, or never written) has not even the
    // texts the system paragraphs start from.
    ASSERT_TRUE(QFile::remove(dataPath(u"Texty/00000000.tx1"_s)));
    ASSERT_TRUE(QFile::remove(dataPath(u"Texty/00000000.tx2"_s)));

    for (const int number : { 1, 2 }) {
        SCOPED_TRACE(number);
        // The false keeps openPage from writing its sample texts, which would fill the folder
        // again.
        TForm1txt *page = openPage(number, 1, false);
        ASSERT_NE(page, nullptr);
        dialogs().expectMessage(u"Průvodce zatím nemá co nabídnout: systémový text „%1“"_s.arg(
                                    number == 1 ? u"Systém - Vymezení"_s : u"Systém - Popis"_s),
            mrOk);
        page->nxbMagic->click();
        QApplication::processEvents();
        dialogs().verifyAllConsumed();
        EXPECT_TRUE(page->pmText->lines().isEmpty());
        closeToJobList();
    }
    // Only warnings that name the system text files count; others do not fail this test.
    EXPECT_TRUE(warnings.filter(u"00000000"_s).isEmpty()) << warnings.join(u'\n').toStdString();
}

// A new installation's library and wizards offer the texts that come with the program.
TEST_F(TextWizardsTest, TheShippedSystemTextsFillTheLibraryAndBothWizards)
{
    // InstallDefaultSystemTexts keeps a file that exists. Removing both first makes sure that it
    // is this call that writes the texts read below.
    ASSERT_TRUE(QFile::remove(dataPath(u"Texty/00000000.tx1"_s)));
    ASSERT_TRUE(QFile::remove(dataPath(u"Texty/00000000.tx2"_s)));
    ASSERT_TRUE(InstallDefaultSystemTexts());

    // The library's new system paragraphs start from the shipped texts.
    TForm1txt *page = openPage(1, 1, false);
    ASSERT_NE(page, nullptr);
    qint64 paragraph[3] = {};
    {
        // The filter is lifted for this block only, so the page is back to its usual rows before
        // the wizard opens.
        const ShowAllRows all(*FormDB->cdsTexty2);
        for (const int which : { 1, 2 }) {
            ASSERT_TRUE(FormDB->cdsTexty2->Locate(u"NazevOdstavce"_s, SystemParagraphName(which)));
            paragraph[which] = FormDB->cdsTexty2->FieldByName(u"CisloOdstavce"_s).asInteger();
            // The library starts with a byte for byte copy, in a file numbered after the
            // paragraph.
            EXPECT_EQ(readFile(ParagraphTextFile(paragraph[which])), readFile(SystemTextFile(which))) << which;
        }
    }

    // Page I of a periodic inspection: the periodic section ticked, then the inspection's one.
    runWizard<TFormMagic1>(page, u"FormMagic1"_s, [&](TFormMagic1 &wizard) {
        QStringList expected { u"ÚVODNÍ TEXTY:"_s };
        // Section titles are shown with a dash in front. The last title is the heading of the
        // documents and stands without one.
        for (const QString &title : ShippedScopeTitles)
            expected << (title == ShippedScopeTitles.last() ? title : u"- "_s + title);
        const QStringList rows = rowTexts(*wizard.nxg, TFormMagic1::ColText);
        EXPECT_EQ(rows.mid(0, expected.size()), expected);
        EXPECT_EQ(rows.mid(expected.size()).first(), u"projektová dokumentace"_s);
        // The heading "ÚVODNÍ TEXTY:" moves the titles down by one row: row 2 is the second title,
        // the periodic inspection, and row 6 below is the sixth, "Prohlídka".
        EXPECT_TRUE(TFormMagic1::isTicked(*wizard.nxg, 2, 0));
        TFormMagic1::setTicked(*wizard.nxg, 6, 0, true);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    // The sections as the shipped text has them, up to the blank line that closes each.
    const auto section = [](int which, const QString &header) {
        const QStringList lines = DefaultSystemTextLines(which);
        const qsizetype at = lines.indexOf(header);
        return lines.mid(at + 1, lines.indexOf(QString(), at) - at - 1);
    };
    EXPECT_EQ(page->pmText->lines(),
        section(1, u"[ ]Pravidelná revize – předmět a rozsah"_s) + QStringList { QString() }
            + section(1, u"[ ]Prohlídka"_s));
    EXPECT_TRUE(page->pmText->lines().first().startsWith(u"Předmětem revize je elektrická instalace objektu"_s));

    // "Obnovit původní text od výrobce" puts the shipped text back into an emptied system text.
    dialogs().expectModal(u"FormTexty"_s, [&](QDialog &dialog) {
        // The cast relies on the name "FormTexty" given to the script.
        auto &library = static_cast<TFormTexty &>(dialog);
        EXPECT_TRUE(library.systemMode());
        EXPECT_TRUE(FormDB->cdsTexty2->Locate(u"NazevOdstavce"_s, SystemParagraphName(2)));
        EXPECT_EQ(library.paragraphFile(), ParagraphTextFile(paragraph[2]));
        library.pmText->setLines({});
        library.pDefaultClick();
        EXPECT_EQ(library.pmText->lines(), DefaultSystemTextLines(2));
        // Queued from within the script, just before Escape raises the question about the changed
        // text. The No closes the library without saving.
        dialogs().expectMessage(u"Uložit text?"_s, mrNo);
        QTest::keyClick(&library, Qt::Key_Escape);
        return int(DialogScript::UseDialogResult);
    });
    // The right button opens the library at its system texts, while a left click on the same
    // button opens the wizard.
    QTest::mouseClick(page->nxbMagic, Qt::RightButton);
    dialogs().verifyAllConsumed();

    // Page II lists every section of the description and inserts a heading with its text.
    TForm1txt *description = goTo<TForm1txt>(2);
    ASSERT_NE(description, nullptr);
    runWizard<TFormMagic2>(description, u"FormMagic2"_s, [&](TFormMagic2 &wizard) {
        EXPECT_EQ(rowTexts(*wizard.nxg, TFormMagic2::ColText), ShippedDescriptionTitles);
        TFormMagic2::setTicked(*wizard.nxg, 2, 0, true);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    // The page was empty, so the heading is its first line, with no empty line before it.
    EXPECT_EQ(description->pmText->lines(),
        QStringList { B + u"Napěťová soustava"_s + B } + section(2, u">Napěťová soustava"_s));
    // Compared with fixed words as well, because the list above is cut from the same shipped text
    // and would not notice a change in it. value(1) gives an empty string when the line is
    // missing, so the check fails without reading past the end.
    EXPECT_EQ(description->pmText->lines().value(1),
        u"Přípojka a přívod k hlavnímu rozváděči: 3/PEN AC 50 Hz 400/230 V, TN-C."_s);
}

TEST_F(TextWizardsTest, PageTwoAppendsTheTickedHeadingsWithOrWithoutTheirTexts)
{
    TForm1txt *page = openPage(2);
    ASSERT_NE(page, nullptr);
    runWizard<TFormMagic2>(page, u"FormMagic2"_s, [&](TFormMagic2 &wizard) {
        EXPECT_EQ(rowTexts(*wizard.nxg, TFormMagic2::ColText), (QStringList { u"Rozváděče"_s, u"Uzemnění"_s }));
        EXPECT_EQ(wizard.nxg->currentRow(), 0);
        EXPECT_TRUE(wizard.cbVcetne->isChecked());
        // Nothing ticked: nothing goes in.
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_TRUE(page->pmText->lines().isEmpty());

    runWizard<TFormMagic2>(page, u"FormMagic2"_s, [&](TFormMagic2 &wizard) {
        wizard.nxg->setFocus();
        // Row 0 is the current row when the wizard opens, so the space bar ticks "Rozváděče".
        QTest::keyClick(wizard.nxg, Qt::Key_Space);
        TFormMagic2::setTicked(*wizard.nxg, 1, 0, true);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    // The empty line between the two blocks is put in by the wizard. The blank line that closed
    // the first section in the system text was left out.
    const QStringList withTexts = { B + u"Rozváděče"_s + B, u"Rozváděče jsou oceloplechové."_s, QString(),
        B + u"Uzemnění"_s + B, u"Zemnič je obvodový."_s };
    EXPECT_EQ(page->pmText->lines(), withTexts);

    runWizard<TFormMagic2>(page, u"FormMagic2"_s, [&](TFormMagic2 &wizard) {
        TFormMagic2::setTicked(*wizard.nxg, 1, 0, true);
        // Without the texts only the heading goes in, after an empty line, because the page has
        // content by now.
        wizard.cbVcetne->setChecked(false);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    EXPECT_EQ(page->pmText->lines(), (withTexts + QStringList { QString(), B + u"Uzemnění"_s + B }));
}

class ProtectionWizardTest : public TextWizardsTest
{
protected:
    QString setting(TForm1txt *page, const QString &key)
    {
        // The default "(none)" tells a key that was never written from one stored with an empty
        // value, which an unused third line has.
        return IniFile(JobInitFileOf(page->job())).ReadString(u"Ochrana"_s, key, u"(none)"_s);
    }
    static QList<int> firstPageRows(const QTableWidget &grid)
    {
        QList<int> rows;
        for (int row = 0; row < grid.rowCount(); ++row)
            if (TFormMagic5::isTicked(grid, row, TFormMagic5::ColFirstPage))
                rows << row;
        return rows;
    }
};

// The limit of three lines counts both lists together. The 2007 list starts with three ticks, so
// one more in the 2000 list is refused and taken back, and it goes through only after row 16 has
// been unticked.
TEST_F(ProtectionWizardTest, TheDefaultsGoToTheFirstPageAndAFourthIsRefused)
{
    TForm1txt *page = openPage(5);
    ASSERT_NE(page, nullptr);
    runWizard<TFormMagic5>(page, u"FormMagic5"_s, [&](TFormMagic5 &wizard) {
        EXPECT_EQ(wizard.nxg1->rowCount(), 24);
        EXPECT_EQ(wizard.nxg2->rowCount(), 22);
        EXPECT_EQ(firstPageRows(*wizard.nxg1), QList<int>());
        EXPECT_EQ(firstPageRows(*wizard.nxg2), (QList<int> { 5, 13, 16 }));
        // The 2007 list is the one used by default.
        EXPECT_EQ(QApplication::focusWidget(), wizard.nxg2);
        // Row 0 is a heading, so the first row that can be ticked is selected.
        EXPECT_EQ(wizard.nxg1->currentRow(), 1);
        dialogs().expectMessage(u"Na první stranu lze vložit max. 3 řádky!"_s, mrOk);
        TFormMagic5::setTicked(*wizard.nxg1, 1, TFormMagic5::ColFirstPage, true);
        EXPECT_EQ(firstPageRows(*wizard.nxg1), QList<int>());
        // A heading row has no boxes.
        EXPECT_FALSE(wizard.nxg1->item(0, TFormMagic5::ColInsert)->flags() & Qt::ItemIsUserCheckable);
        TFormMagic5::setTicked(*wizard.nxg2, 16, TFormMagic5::ColFirstPage, false);
        TFormMagic5::setTicked(*wizard.nxg1, 9, TFormMagic5::ColFirstPage, true);
        TFormMagic5::setTicked(*wizard.nxg1, 20, TFormMagic5::ColFirstPage, false);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    // The stored order is that of the lists and not that of ticking: first row 9 of the 2000 list,
    // then rows 5 and 13 of the 2007 list.
    EXPECT_EQ(setting(page, u"1"_s), u"doplňkovou izolací"_s);
    EXPECT_EQ(setting(page, u"2"_s), u"základní izolace živých částí"_s);
    EXPECT_EQ(setting(page, u"3"_s), u"ochranné opatření: automatickým odpojením od zdroje"_s);
    // Nothing ticked to insert: the page stays empty.
    EXPECT_TRUE(page->pmText->lines().isEmpty());
}

TEST_F(ProtectionWizardTest, StoredChoicesAreTickedOnceAndStoredOnce)
{
    TForm1txt *page = openPage(5);
    ASSERT_NE(page, nullptr);
    {
        // The folder for the job's settings may not exist yet. The block ends the life of this
        // IniFile before the wizard reads the same file.
        IniFile settings(EnsureFolderFor(JobInitFileOf(page->job())));
        settings.WriteString(u"Ochrana"_s, u"1"_s, u"automatickým odpojením od zdroje"_s);
        settings.WriteString(u"Ochrana"_s, u"2"_s, u"doplňkovou izolací"_s);
        settings.WriteString(u"Ochrana"_s, u"3"_s, QString());
    }
    runWizard<TFormMagic5>(page, u"FormMagic5"_s, [&](TFormMagic5 &wizard) {
        // The old wording ticks the 2000 row; a measure listed twice is ticked on its first row.
        EXPECT_EQ(firstPageRows(*wizard.nxg1), (QList<int> { 9, 13 }));
        EXPECT_EQ(firstPageRows(*wizard.nxg2), QList<int>());
        // This third tick repeats a measure that is ticked already. It adds no line, so the third
        // key stays empty.
        TFormMagic5::setTicked(*wizard.nxg1, 20, TFormMagic5::ColFirstPage, true);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    // Written back in row order and in the list's own words. Row 9, stored second before, is now
    // first, and "automatickým odpojením od zdroje" comes back as the text of row 13, "samočinným
    // odpojením od zdroje".
    EXPECT_EQ(setting(page, u"1"_s), u"doplňkovou izolací"_s);
    EXPECT_EQ(setting(page, u"2"_s), u"samočinným odpojením od zdroje"_s);
    EXPECT_EQ(setting(page, u"3"_s), QString());
}

TEST_F(ProtectionWizardTest, TickedMeasuresOfBothListsAreAppendedAndTheListUsedIsRemembered)
{
    TForm1txt *page = openPage(5);
    ASSERT_NE(page, nullptr);
    page->pmText->setLines({ u"Úvod."_s });
    runWizard<TFormMagic5>(page, u"FormMagic5"_s, [&](TFormMagic5 &wizard) {
        EXPECT_TRUE(wizard.nxbVlozitDel->isEnabled());
        // The space bar ticks the row and moves on: rows 1 and 2 of the 2000 list.
        wizard.nxg1->setFocus();
        QTest::keyClick(wizard.nxg1, Qt::Key_Space);
        QTest::keyClick(wizard.nxg1, Qt::Key_Space);
        EXPECT_EQ(wizard.nxg1->currentRow(), 3);
        // Ticked from code, so the focus stays in the 2000 list.
        TFormMagic5::setTicked(*wizard.nxg2, 11, TFormMagic5::ColInsert, true);
        wizard.nxbVlozit->click();
        return int(DialogScript::UseDialogResult);
    });
    const auto heading = [](const QString &text) { return B + text.leftJustified(61) + B + u"ČSN 33 2000-4-41"_s; };
    // The measures of the 2000 list come before those of the 2007 list, and an empty line
    // separates the old text from the first heading.
    EXPECT_EQ(page->pmText->lines(),
        (QStringList { u"Úvod."_s, QString(), heading(u"OCHRANA ŽIVÝCH I NEŽIVÝCH ČÁSTÍ:"_s),
            u"- malým napětím SELV a PELV"_s.leftJustified(65) + u"čl.411.1"_s,
            u"- omezením ustáleného proudu a náboje"_s.leftJustified(65) + u"čl.411.2"_s, QString(),
            heading(u"ZVÝŠENÁ OCHRANA ŽIVÝCH ČÁSTÍ:"_s),
            u"- doplňková ochrana: proudové chrániče"_s.leftJustified(65) + u"čl.415.1"_s }));
    // The 1 stands for the 2000 list, which had the focus when the measures were inserted. The
    // next wizard opens with the focus there instead of in the 2007 list.
    EXPECT_EQ(IniFile(dataPath(u"tessora.ini"_s)).ReadString(u"Ochrany"_s, u"Tabulka"_s, u"(none)"_s), u"1"_s);

    // Next time the 2000 list has the focus; Zpět changes neither the page nor the settings.
    const QString stored = setting(page, u"1"_s);
    runWizard<TFormMagic5>(page, u"FormMagic5"_s, [&](TFormMagic5 &wizard) {
        EXPECT_EQ(QApplication::focusWidget(), wizard.nxg1);
        TFormMagic5::setTicked(*wizard.nxg1, 5, TFormMagic5::ColInsert, true);
        TFormMagic5::setTicked(*wizard.nxg2, 5, TFormMagic5::ColFirstPage, false);
        wizard.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    // The eight lines inserted and checked above, with none added for row 5.
    EXPECT_EQ(page->pmText->lines().size(), 8);
    EXPECT_EQ(setting(page, u"1"_s), stored);
}

TEST_F(TextWizardsTest, F9OpensTheWizardOfThePage)
{
    TForm1txt *page = openPage(2);
    ASSERT_NE(page, nullptr);
    dialogs().expectModal(u"FormMagic2"_s, [](QDialog &) { return int(mrCancel); });
    // The key goes to the memo and not to the page, so it has to work while the text is being
    // edited.
    QTest::keyClick(page->pmText, Qt::Key_F9);
    dialogs().verifyAllConsumed();
}

} // namespace
