/*
 * Checks the library of texts through the pages that open it. Chapters are rows of cdsTexty1 and
 * paragraphs rows of cdsTexty2, while the text of a paragraph lies in a file found by its number.
 * A test opens a job, queues scripts for the dialogs to come and only then clicks the button on
 * the page, because the click returns after the library has closed. The checks of the open window
 * run inside the queued script, those of the page after it. verifyAllConsumed() has to follow, or
 * a window that did not open would leave its checks unrun without notice.
 */
#include "editor/FormTexty.h"

#include "core/FormInput.h"
#include "core/JobTypeImages.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "editor/Form1txt.h"
#include "platform/StyledMemo.h"

#include "support/TypeText.h"

#include "TablePageFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

TFormTexty &asLibrary(QDialog &dialog)
{
    auto *library = qobject_cast<TFormTexty *>(&dialog);
    EXPECT_NE(library, nullptr);
    return *library;
}

// Reads the rows by index from a const table, in the order shown and under the filter in force.
// The current record is not needed, so lists can be compared between steps that depend on it. With
// ShowAllRows in scope the same call lists the hidden rows too.
QStringList shownNames(const ClientDataSet &data, const QString &field)
{
    QStringList names;
    for (int i = 0; i < data.visibleCount(); ++i)
        names << data.visibleRow(i).text(field);
    return names;
}

// The eight category flags of the current record. Field tn holds n when the row is shown in
// category n and n + 10 when it is not, so { 1, 12, 13, 14, 15, 16, 17, 18 } means the first
// category, electrical, alone.
QList<qint64> flags(ClientDataSet &data)
{
    QList<qint64> values;
    for (int n = 1; n <= 8; ++n)
        values << data.FieldByName(u"t%1"_s.arg(n)).asInteger();
    return values;
}

// The library window opened from the text pages of an electrical job.
class FormTextyTest : public TablePageTest
{
protected:
    TForm1txt *openTextPage(int page = 1)
    {
        openJob(1);
        return goTo<TForm1txt>(page);
    }

    // Queues the action for the next library window. The window is modal, so whatever is to be
    // done in it has to run here, during the click that opens it; the int returned goes back to
    // the dialog script as its answer.
    void expectLibrary(std::function<int(TFormTexty &)> action)
    {
        dialogs().expectModal(u"FormTexty"_s, [action](QDialog &dialog) { return action(asLibrary(dialog)); });
    }

    // Queues an answer to the next input window. The text is filled in whatever the result, so a
    // call with mrCancel shows that a typed name is dropped on Storno, not merely that an empty
    // one is.
    void expectInput(const QString &prompt, const QString &answer, int result = mrOk)
    {
        dialogs().expectModal(u"FormInput"_s, [prompt, answer, result](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            EXPECT_EQ(dialog.windowTitle(), u"Texty"_s);
            EXPECT_EQ(input.nxlPrompt->text(), prompt);
            input.eMain->setText(answer);
            return result;
        });
    }

    // A chapter of the library with paragraphs; `hidden` of them are only for lightning jobs.
    qint64 addChapter(const QString &name, const QStringList &paragraphNames, int hidden = 0)
    {
        // The rows go straight into the tables, past the library window and the page, so a page
        // that is open already needs FillLibraryList() before its list offers them.
        ClientDataSet &chapters = *FormDB->cdsTexty1;
        const ShowAllRows all(chapters);
        chapters.Append();
        chapters.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        chapters.FieldByName(u"NazevKapitoly"_s).setAsString(name);
        for (int n = 1; n <= 8; ++n)
            chapters.FieldByName(u"t%1"_s.arg(n)).setAsInteger(n);
        chapters.Post();
        const qint64 key = chapters.FieldByName(u"CisloKapitoly"_s).asInteger();
        ClientDataSet &paragraphs = *FormDB->cdsTexty2;
        // Under the filter a paragraph switched off for the job's category would drop out of view
        // on Post, and the number read after it would not be its own.
        const ShowAllRows allParagraphs(paragraphs);
        for (qsizetype i = 0; i < paragraphNames.size(); ++i) {
            paragraphs.Append();
            paragraphs.FieldByName(u"CisloKapitoly"_s).setAsInteger(key);
            paragraphs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
            paragraphs.FieldByName(u"NazevOdstavce"_s).setAsString(paragraphNames[i]);
            // Counts from the end of the list: with two names and hidden = 1 the second is meant
            // (i = 1 >= 2 - 1), and with hidden = 0 the condition is never true. Such a row gets
            // t1 = 11 and keeps t2 to t8 at 2 to 8, so it is off for electrical jobs alone.
            const bool lightningOnly = i >= paragraphNames.size() - hidden;
            for (int n = 1; n <= 8; ++n)
                paragraphs.FieldByName(u"t%1"_s.arg(n)).setAsInteger(n == 1 && lightningOnly ? 11 : n);
            paragraphs.Post();
            const qint64 number = paragraphs.FieldByName(u"CisloOdstavce"_s).asInteger();
            EXPECT_TRUE(
                WritePageText(ParagraphTextFile(number), PageText::fromLines({ paragraphNames[i] + u" text"_s })));
        }
        return key;
    }
};

} // namespace

TEST_F(FormTextyTest, ChaptersAndParagraphsMadeInTheLibraryAreInsertedIntoThePage)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    expectLibrary([this, page](TFormTexty &library) {
        EXPECT_EQ(library.windowTitle(), u"xw Tessora - texty"_s);
        EXPECT_FALSE(page->isVisible());
        EXPECT_FALSE(library.pSystem->isVisibleTo(&library));
        EXPECT_FALSE(library.pDefault->isVisibleTo(&library));
        EXPECT_TRUE(library.nxbVlozit->isEnabled());
        // No chapter yet: a paragraph is refused.
        dialogs().expectMessage(u"Nejdříve zadejte název kapitoly."_s, mrOk);
        library.pOdstavecNew->click();
        // The category toggles start from the library's filter: electrical alone.
        expectInput(u"Zadejte název nové kapitoly:"_s, u"VYMEZENÍ"_s);
        library.pKapitolaNew->click();
        // The mask has one character per category, '1' for on. Only its first character is set, so
        // the new chapter gets t1 = 1 and n + 10 in the other seven fields.
        EXPECT_EQ(InputCategoryMask, u"10000000"_s);
        ClientDataSet &chapters = *FormDB->cdsTexty1;
        EXPECT_EQ(chapters.FieldByName(u"NazevKapitoly"_s).asString(), u"VYMEZENÍ"_s);
        EXPECT_EQ(flags(chapters), (QList<qint64> { 1, 12, 13, 14, 15, 16, 17, 18 }));
        // An empty name or Storno adds nothing.
        expectInput(u"Zadejte název nového odstavce:"_s, QString());
        library.pOdstavecNew->click();
        expectInput(u"Zadejte název nového odstavce:"_s, u"Rozsah"_s, mrCancel);
        library.pOdstavecNew->click();
        EXPECT_EQ(FormDB->cdsTexty2->RecordCount(), 0);
        expectInput(u"Zadejte název nového odstavce:"_s, u"Rozsah"_s);
        library.pOdstavecNew->click();
        EXPECT_EQ(shownNames(*FormDB->cdsTexty2, u"NazevOdstavce"_s), QStringList { u"Rozsah"_s });
        // A new paragraph has no text file until its text is saved.
        const QString file = library.paragraphFile();
        EXPECT_FALSE(file.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
        library.nxbOpravit->click();
        EXPECT_TRUE(library.editing());
        EXPECT_EQ(library.nxbOpravit->text(), u"ULOŽIT"_s);
        TypeText(library.pmText, u"Revize celé instalace."_s);
        library.nxbOpravit->click();
        EXPECT_FALSE(library.editing());
        EXPECT_EQ(ReadPageText(file).lines(), QStringList { u"Revize celé instalace."_s });
        // A rename keeps the paragraph.
        expectInput(u"Opravte název odstavce:"_s, u"Rozsah revize"_s);
        library.pOdstavecRename->click();
        EXPECT_EQ(FormDB->cdsTexty2->FieldByName(u"NazevOdstavce"_s).asString(), u"Rozsah revize"_s);
        library.nxbVlozit->click();
        // The button has closed the window with a result of its own, and the script hands that on
        // instead of replacing it, unlike the scripts that return mrOk or mrCancel.
        return int(DialogScript::UseDialogResult);
    });
    QTest::mouseClick(page->nxbTexty, Qt::LeftButton);
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->pmText->lines(), QStringList { u"Revize celé instalace."_s });
    // The page's list now offers the paragraph; a right click on it opens the library there.
    ASSERT_EQ(page->nxg->rowCount(), 2);
    EXPECT_EQ(page->nxg->item(1, 0)->text(), u"< Rozsah revize"_s);
    expectLibrary([](TFormTexty &library) {
        EXPECT_EQ(library.focusWidget(), library.nxbVlozit);
        EXPECT_EQ(library.pmText->lines(), QStringList { u"Revize celé instalace."_s });
        QTest::keyClick(&library, Qt::Key_Escape);
        EXPECT_EQ(library.result(), 2);
        return int(DialogScript::UseDialogResult);
    });
    page->nxgMouseUp(1);
    // The row "- VLOŽENÍ TEXTŮ -" opens it on the page's chapter.
    expectLibrary([](TFormTexty &library) {
        EXPECT_EQ(library.focusWidget(), library.nxdbgOdstavce);
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxgCellClick(0);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(page->pmText->lines(), QStringList { u"Revize celé instalace."_s });
}

TEST_F(FormTextyTest, TheTextIsChangedOnlyAfterTheUserSaysSoAndIsOfferedForSavingOnLeaving)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    addChapter(u"VYMEZENÍ"_s, { u"První"_s, u"Druhý"_s });
    page->FillLibraryList();
    expectLibrary([this](TFormTexty &library) {
        ClientDataSet &paragraphs = *FormDB->cdsTexty2;
        paragraphs.First();
        // Kept now, because paragraphFile() follows the current paragraph and will name another
        // file after Next().
        const QString first = library.paragraphFile();
        EXPECT_EQ(library.pmText->lines(), QStringList { u"První text"_s });
        // A key in the read-only text asks first; No drops it.
        dialogs().expectMessage(u"Chcete provádět změny v textu?"_s, mrNo);
        TypeText(library.pmText, u"x"_s);
        EXPECT_EQ(library.pmText->lines(), QStringList { u"První text"_s });
        // Yes starts the edit and the key goes into the text.
        dialogs().expectMessage(u"Chcete provádět změny v textu?"_s, mrYes);
        library.pmText->moveCursor(QTextCursor::End);
        TypeText(library.pmText, u"!"_s);
        EXPECT_TRUE(library.editing());
        EXPECT_EQ(library.pmText->lines(), QStringList { u"První text!"_s });
        // Moving to another paragraph offers the edit for saving.
        dialogs().expectMessage(u"Uložit text?"_s, mrYes);
        // The table is moved directly, not through the grid, so the window has to notice the
        // change of record itself. The edit belongs to the paragraph being left: it must reach
        // that paragraph's file before the memo takes the text of the new one.
        paragraphs.Next();
        EXPECT_EQ(ReadPageText(first).lines(), QStringList { u"První text!"_s });
        EXPECT_EQ(library.pmText->lines(), QStringList { u"Druhý text"_s });
        // A style panel asks too; on Yes it styles the text.
        dialogs().expectMessage(u"Chcete provádět změny v textu?"_s, mrYes);
        library.pmText->selectAll();
        QTest::mouseClick(library.pStyl[0], Qt::LeftButton);
        // Styling puts the character 2 before and after the selection. The literal is split after
        // \x02 because D is a hexadecimal digit, and in one piece the compiler would read it as
        // part of the escape.
        EXPECT_EQ(library.pmText->lines(),
            QStringList { u"\x02"
                          u"Druhý text\x02"_s });
        // Leaving asks once more; No keeps the file as it was.
        dialogs().expectMessage(u"Uložit text?"_s, mrNo);
        library.nxbZpet->click();
        EXPECT_EQ(ReadPageText(library.paragraphFile()).lines(), QStringList { u"Druhý text"_s });
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(page->pmText->lines().isEmpty());
}

TEST_F(FormTextyTest, AChapterWithParagraphsOfOtherCategoriesIsDeletedOnlyAfterASecondYes)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    // The second paragraph has t1 = 11, so the electrical view lists only the first, yet both
    // belong to the chapter and go with it. That is why a second question follows the first.
    addChapter(u"VYMEZENÍ"_s, { u"Elektro"_s, u"Hromosvody"_s }, 1);
    page->FillLibraryList();
    expectLibrary([this](TFormTexty &library) {
        ClientDataSet &chapters = *FormDB->cdsTexty1;
        EXPECT_TRUE(chapters.Locate(u"NazevKapitoly"_s, u"VYMEZENÍ"_s));
        EXPECT_EQ(shownNames(*FormDB->cdsTexty2, u"NazevOdstavce"_s), QStringList { u"Elektro"_s });
        QStringList files;
        {
            // The list of files needs the hidden paragraph as well. With the filter off the table
            // is no longer limited to the current chapter, hence the comparison of chapter
            // numbers; the braces end the scope before the window is used again.
            const ShowAllRows all(*FormDB->cdsTexty2);
            for (int i = 0; i < FormDB->cdsTexty2->visibleCount(); ++i) {
                const RowView row = FormDB->cdsTexty2->visibleRow(i);
                if (row.integer(u"CisloKapitoly"_s) == chapters.FieldByName(u"CisloKapitoly"_s).asInteger())
                    files << ParagraphTextFile(row.integer(u"CisloOdstavce"_s));
            }
        }
        // Makes sure that the list is not empty or short, for the loops over it would then pass
        // without checking anything.
        EXPECT_EQ(files.size(), 2);
        for (const QString &file : files)
            EXPECT_TRUE(QFileInfo::exists(file));
        // Two ways to back out: No to the first question, after which the second is not expected
        // (mrNone marks that), and Yes followed by No. After either one the chapter and its list
        // have to be as before, which also leaves them ready for the real deletion.
        for (const auto &[first, second] : { std::pair { mrNo, mrNone }, std::pair { mrYes, mrNo } }) {
            dialogs().expectMessage(u"Skutečně si přejete vymazat celou kapitolu?"_s, first);
            if (second != mrNone)
                dialogs().expectMessage(u"které nebyly zobrazeny ale budou také vymazány!"_s, second);
            library.pKapitolaDel->click();
            EXPECT_TRUE(chapters.Locate(u"NazevKapitoly"_s, u"VYMEZENÍ"_s));
            EXPECT_EQ(shownNames(*FormDB->cdsTexty2, u"NazevOdstavce"_s), QStringList { u"Elektro"_s });
        }
        dialogs().expectMessage(u"Skutečně si přejete vymazat celou kapitolu?"_s, mrYes);
        dialogs().expectMessage(u"které nebyly zobrazeny ale budou také vymazány!"_s, mrYes);
        library.pKapitolaDel->click();
        EXPECT_FALSE(chapters.Locate(u"NazevKapitoly"_s, u"VYMEZENÍ"_s));
        for (const QString &file : files)
            EXPECT_FALSE(QFileInfo::exists(file));
        const ShowAllRows all(*FormDB->cdsTexty2);
        EXPECT_EQ(shownNames(*FormDB->cdsTexty2, u"NazevOdstavce"_s),
            (QStringList { SystemParagraphName(1), SystemParagraphName(2) }));
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
}

TEST_F(FormTextyTest, CategoryCellsAndFilterIconsSetWhatEachCategoryShows)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    addChapter(u"VYMEZENÍ"_s, { u"Elektro"_s, u"Hromosvody"_s }, 1);
    addChapter(u"OSTATNÍ"_s, {});
    page->FillLibraryList();
    expectLibrary([](TFormTexty &library) {
        ClientDataSet &chapters = *FormDB->cdsTexty1;
        ClientDataSet &paragraphs = *FormDB->cdsTexty2;
        // The settings view shows the flag columns and the move buttons.
        EXPECT_FALSE(library.nxdbgKapitoly->isColumnVisible(1));
        const int nameWidth = library.nxdbgOdstavce->columnWidth(0);
        library.iSet1->click();
        EXPECT_TRUE(library.nxdbgKapitoly->isColumnVisible(1));
        EXPECT_TRUE(library.nxbPosun2[0]->isVisibleTo(&library));
        EXPECT_EQ(library.nxdbgOdstavce->columnWidth(0), nameWidth - 48);
        EXPECT_FALSE(library.iSet1->isVisibleTo(&library));
        EXPECT_TRUE(library.iSet2->isVisibleTo(&library));

        EXPECT_TRUE(chapters.Locate(u"NazevKapitoly"_s, u"VYMEZENÍ"_s));
        library.nxdbgOdstavce->selectCell(0, 0);
        QWidget *viewport = library.nxdbgOdstavce->viewport();
        // Column n of the grid holds tn, so 2 is the lightning flag. visualRect() is in viewport
        // coordinates, which is why the clicks go to the viewport and not to the grid.
        const QRect h = library.nxdbgOdstavce->visualRect(library.nxdbgOdstavce->model()->index(0, 2));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, h.center());
        EXPECT_EQ(paragraphs.FieldByName(u"t2"_s).asInteger(), 12);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, h.center());
        EXPECT_EQ(paragraphs.FieldByName(u"t2"_s).asInteger(), 2);
        // The right button: electrical alone.
        const QRect e = library.nxdbgOdstavce->visualRect(library.nxdbgOdstavce->model()->index(0, 1));
        QTest::mouseClick(viewport, Qt::RightButton, {}, e.center());
        EXPECT_EQ(flags(paragraphs), (QList<qint64> { 1, 12, 13, 14, 15, 16, 17, 18 }));

        // The move buttons move the current chapter.
        const QStringList before = shownNames(chapters, u"NazevKapitoly"_s);
        EXPECT_EQ(before, (QStringList { u"VYMEZENÍ"_s, u"OSTATNÍ"_s }));
        library.nxbPosun1[3]->click();
        EXPECT_EQ(shownNames(chapters, u"NazevKapitoly"_s), (QStringList { u"OSTATNÍ"_s, u"VYMEZENÍ"_s }));
        EXPECT_EQ(chapters.FieldByName(u"NazevKapitoly"_s).asString(), u"VYMEZENÍ"_s);

        // The filter icons: H shows the lightning paragraph, "all" goes to X and back.
        QTest::mouseClick(library.iX[1], Qt::LeftButton);
        EXPECT_EQ(FormDB->LibraryFilter.left(1), u"H"_s);
        // The paragraph Elektro is missing here because of the right click above: its t2 went from
        // 2 to 12. The chapter itself still has t2 = 2, so it stays in the view.
        EXPECT_EQ(shownNames(paragraphs, u"NazevOdstavce"_s), QStringList { u"Hromosvody"_s });
        EXPECT_EQ(library.iX[0]->pixmap().toImage(), JobTypeImage(11).toImage());
        EXPECT_EQ(library.iX[1]->pixmap().toImage(), JobTypeImage(2).toImage());
        QTest::mouseClick(library.iX[3], Qt::LeftButton);
        EXPECT_EQ(FormDB->LibraryFilter.left(1), u"X"_s);
        EXPECT_EQ(shownNames(paragraphs, u"NazevOdstavce"_s), (QStringList { u"Elektro"_s, u"Hromosvody"_s }));
        EXPECT_EQ(chapters.FieldByName(u"NazevKapitoly"_s).asString(), u"VYMEZENÍ"_s);
        QTest::mouseClick(library.iX[3], Qt::LeftButton);
        EXPECT_EQ(FormDB->LibraryFilter.left(1), u"E"_s);
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
}

TEST_F(FormTextyTest, TheSystemTextsOpenFromMagicAndRestoreTheirDefaultText)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    expectLibrary([this](TFormTexty &library) {
        // The same window in its other mode: pSystem and pDefault are shown here and hidden in the
        // first test. The insert button is off, so a system text can be edited but not put on the
        // page.
        EXPECT_TRUE(library.systemMode());
        EXPECT_TRUE(library.pSystem->isVisibleTo(&library));
        EXPECT_TRUE(library.pDefault->isVisibleTo(&library));
        EXPECT_FALSE(library.pKapitolaNew->isVisibleTo(&library));
        EXPECT_FALSE(library.pZobrazit->isVisibleTo(&library));
        EXPECT_FALSE(library.nxbVlozit->isEnabled());
        EXPECT_EQ(shownNames(*FormDB->cdsTexty1, u"NazevKapitoly"_s), QStringList { u"SYSTÉM"_s });
        EXPECT_EQ(FormDB->cdsTexty2->FieldByName(u"NazevOdstavce"_s).asString(), SystemParagraphName(1));
        // The default text replaces the editor's text; it is written only when saved.
        library.pmText->setLines({ u"změněno"_s });
        library.pDefaultClick();
        EXPECT_TRUE(library.editing());
        const QStringList original = ReadPageText(SystemTextFile(1)).lines();
        EXPECT_EQ(library.pmText->lines(), original);
        dialogs().expectMessage(u"Uložit text?"_s, mrYes);
        QTest::keyClick(&library, Qt::Key_Escape);
        EXPECT_EQ(ReadPageText(library.paragraphFile()).lines(), original);
        return int(DialogScript::UseDialogResult);
    });
    QTest::mouseClick(page->nxbMagic, Qt::RightButton);
    dialogs().verifyAllConsumed();
    // Nothing is inserted in the system mode.
    EXPECT_TRUE(page->pmText->lines().isEmpty());
}

TEST_F(FormTextyTest, DumpsOfTheImportFolderAreMergedOnceAndDeleted)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    // Windows-1250: "VYMEZENÍ", "celé", "Velmi dlouhý název odstavce knihovny".
    const QByteArray dump = "[Kapitoly]\r\nPocet=1\r\n[K1]\r\nNazevKapitoly=VYMEZEN\xCD\r\nProStranu=1\r\n"
                            "[K1-Odstavce]\r\nPocet=2\r\n[K1-O1]\r\nNazevOdstavce=Rozsah\r\nt2=12\r\n"
                            "Text=> Revize \x04\x05\x02"
                            "cel\xE9\x02 instalace.\r\n"
                            "[K1-O2]\r\nNazevOdstavce=Velmi dlouh\xFD n\xE1zev odstavce knihovny\r\nText=>\r\n";
    // The merge runs while the library opens, on what lies in the import folder, so the file must
    // be there before the click, and the script has only to close the window.
    const QString file = dataPath(u"import/Texty.xwx"_s);
    writeFile(file, dump);
    expectLibrary([](TFormTexty &library) {
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
    EXPECT_FALSE(QFileInfo::exists(file));
    ClientDataSet &chapters = *FormDB->cdsTexty1;
    ClientDataSet &paragraphs = *FormDB->cdsTexty2;
    // Counts with the filter off, since a second copy of a row could otherwise hide in another
    // category.
    auto countAll = [](ClientDataSet &data) { return CountAllRows(data); };
    const int chapterCount = countAll(chapters);
    const int paragraphCount = countAll(paragraphs);
    {
        const ShowAllRows all(chapters);
        ASSERT_TRUE(chapters.Locate(u"NazevKapitoly"_s, u"VYMEZENÍ"_s));
        EXPECT_EQ(chapters.FieldByName(u"ProStranu"_s).asString(), u"1"_s);
        // The dump gives the chapter no flags, and a missing flag counts as on. For the paragraph
        // below it names only t2, so 12 in second place is the one exception there.
        EXPECT_EQ(flags(chapters), (QList<qint64> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    }
    {
        const ShowAllRows all(paragraphs);
        // A star before the name marks a paragraph that came from a dump; the chapter's name is
        // taken as it is.
        ASSERT_TRUE(paragraphs.Locate(u"NazevOdstavce"_s, u"*Rozsah"_s));
        EXPECT_EQ(flags(paragraphs), (QList<qint64> { 1, 12, 3, 4, 5, 6, 7, 8 }));
        const QString text = ParagraphTextFile(paragraphs.FieldByName(u"CisloOdstavce"_s).asInteger());
        // Characters 4 and 5 of the dump have become a line end, while 2, the style mark, stays.
        // The leading space is kept and a line end closes the last line.
        EXPECT_EQ(ReadPageText(text).text(),
            u" Revize \r\n\x02"
            u"celé\x02 instalace.\r\n"_s);
        // The name is cut to 30 characters, the star included.
        EXPECT_TRUE(paragraphs.Locate(u"NazevOdstavce"_s, u"*Velmi dlouhý název odstavce k"_s));
    }
    // The page's list shows the electrical paragraph of the chapter.
    EXPECT_EQ(page->nxg->item(1, 0)->text(), u"< *Rozsah"_s);

    // The same dump again: nothing new.
    writeFile(file, dump);
    expectLibrary([](TFormTexty &library) {
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
    // The stored names differ from those in the dump by the star and the cut, so the merge has to
    // allow for both to recognise its own rows. Otherwise the second run would add two paragraphs.
    EXPECT_EQ(countAll(chapters), chapterCount);
    EXPECT_EQ(countAll(paragraphs), paragraphCount);
}

TEST_F(FormTextyTest, ADumpThatFailsToMergeIsReportedAndStaysForTheNextTime)
{
    TForm1txt *page = openTextPage();
    ASSERT_NE(page, nullptr);
    const QString file = dataPath(u"import/Texty.xwx"_s);
    writeFile(file,
        "[Kapitoly]\r\nPocet=1\r\n[K1]\r\nNazevKapitoly=POPIS\r\n[K1-Odstavce]\r\nPocet=1\r\n"
        "[K1-O1]\r\nNazevOdstavce=Rozsah\r\nText=>x\r\n");
    // A folder stands where the new paragraph's text file goes.
    const QString blocked = ParagraphTextFile(FormDB->cdsTexty2->nextAutoIncrement());
    // The number of the next paragraph is known in advance, so its path can be blocked: a file
    // written inside it makes the path a folder, and the text cannot be written there.
    writeFile(blocked + u"/keep"_s, "x");
    // The message is queued ahead of the library, for the failure is reported while the window is
    // opening; the library opens all the same.
    dialogs().expectMessage(u"se nepodařilo načíst"_s, mrOk);
    expectLibrary([](TFormTexty &library) {
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
    EXPECT_TRUE(QFileInfo::exists(file));
    // The chapter filter is back on: the system chapter is not among the page's chapters.
    EXPECT_FALSE(FormDB->cdsTexty1->Locate(u"NazevKapitoly"_s, u"SYSTÉM"_s));

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    expectLibrary([](TFormTexty &library) {
        library.nxbZpet->click();
        return int(DialogScript::UseDialogResult);
    });
    page->nxbTexty->click();
    dialogs().verifyAllConsumed();
    EXPECT_FALSE(QFileInfo::exists(file));
    const ShowAllRows all(*FormDB->cdsTexty2);
    EXPECT_TRUE(FormDB->cdsTexty2->Locate(u"NazevOdstavce"_s, u"*Rozsah"_s));
}
