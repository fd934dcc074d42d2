/*
 * Drives the defects page of a job through its own buttons, fields and keys, then checks what
 * reached the defect table, the side panel, the job's settings file and the norms catalogue on
 * disk. A test first puts its files in the data folder, then starts the program with a list of
 * jobs, opens one and goes to the chapter that shows the page. The defect table is shared with the
 * page, so moving its cursor in a test also moves the page. Two windows are replaced: the
 * catalogue by a callback that moves the catalogue's cursor and returns the user's answer, and
 * message boxes by answers queued before the step that raises them.
 */
#include "editor/Form6zav.h"

#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "editor/NormsCatalogue.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "editor/ReportPageFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The closing sentence of the confirmation. It is enough to recognise the box in expectMessage,
// while the full text, which has an explanation before it, is compared once in the test of the
// automatic list.
const QString MagicQuestion = u"Přejete si nejdřív VYMAZAT již zadané závady?"_s;

class Form6zavTest : public ReportPageFixture
{
protected:
    void SetUp() override
    {
        ReportPageFixture::SetUp();
        RegisterPageWindow(u"TForm6zav"_s, CreateDefectsPage);
    }

    void TearDown() override
    {
        // The callback is static and outlives the test, while the lambdas put into it capture the
        // test's local variables by reference. Clearing it keeps a later page from calling into a
        // finished test.
        DefectsPageServices::showCatalogue = nullptr;
        ReportPageFixture::TearDown();
    }

    // Job 1 of the type (TypAkce) opened at its defects chapter.
    void openDefects(int type, int chapter)
    {
        // The chapter has to suit the type: the tests find the defects page at chapter 6 for type
        // 1, at 4 for types 2 and 9, and at 3 for type 3.
        startProgram({ { .name = u"Akce"_s, .type = type } });
        openJob(1);
        goTo(chapter);
        ASSERT_NE(zav(), nullptr);
        // Qt reports a focus widget only while a window of the program is active, so the focus
        // checks depend on this wait.
        zav()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(zav()));
    }

    // Looks the page up at each call. A reference kept from it is good only until the page is
    // left; after coming back, call this again.
    TForm6zav *zav() { return page<TForm6zav>(); }
    // The very table the page works on, cursor included: First() or setRecNo() here changes the
    // defect that the panel shows and that the buttons act on.
    ClientDataSet &defects() { return *FormDB->cdsZav; }

    // Polls for up to a second, as the focus may arrive only after further events. A miss does not
    // stop the test, and the message names the widget that held the focus instead.
    void waitForFocus(QWidget *widget)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == widget; }, 1000))
            << "focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string("nothing"))
            << ", wanted " << widget->objectName().toStdString();
    }

    void enter(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }

    // Defects added through the page's own button, each with its place typed.
    void addDefects(const QStringList &places)
    {
        // The button makes the new defect current, so the place typed next lands in that record.
        // The last one added stays current when the loop ends.
        for (const QString &place : places) {
            zav()->nxbZavNew->click();
            typeText(zav()->dbeMisto, place);
        }
    }

    // A catalogue of two electrical norms (the second without defects) and one for lightning.
    void writeCatalogue()
    {
        // Written through the same class that the page reads with, so the files have the format it
        // expects. Call this before the page opens. Load returns a message, which is empty on
        // success, also when there are no files yet.
        NormsCatalogue catalogue;
        ASSERT_TRUE(catalogue.Load(dataDir() + u'/').isEmpty());
        // Only t1 and t2 differ between the norms, t3 is the same for all. A job of type 1 lists
        // the two norms with 1 and 12 and leaves out the one with 11 and 2.
        const auto norm = [&](const QString &name, int t1, int t2) {
            ClientDataSet &n = *catalogue.cdsZav1;
            n.Append();
            n.FieldByName(u"Norma"_s).setAsString(name);
            n.FieldByName(u"t1"_s).setAsInteger(t1);
            n.FieldByName(u"t2"_s).setAsInteger(t2);
            n.FieldByName(u"t3"_s).setAsInteger(13);
            n.Post();
            // The number is not set above, so it comes from the table. It is read after Post,
            // while the new norm is still the current record, and ties the defects to their norm.
            return n.FieldByName(u"CisloNormy"_s).asInteger();
        };
        const auto defect = [&](qint64 normNumber, const QString &article, const QString &text) {
            ClientDataSet &d = *catalogue.cdsZav2;
            d.Append();
            d.FieldByName(u"CisloNormy"_s).setAsInteger(normNumber);
            d.FieldByName(u"Sort"_s).setAsString(NewSortKey());
            d.FieldByName(u"Clanek"_s).setAsString(article);
            d.FieldByName(u"Text"_s).setAsString(text);
            d.Post();
        };
        const qint64 electro = norm(u"ČSN 33 2000-4-41"_s, 1, 12);
        // The number is dropped on purpose: this norm gets no defects, which the catalogue test
        // needs for its pick with an empty article and text.
        norm(u"ČSN 33 2000-5-54"_s, 1, 12);
        const qint64 lightning = norm(u"ČSN EN 62305"_s, 11, 2);
        defect(electro, u"411.3.1.1"_s, u"Chybí ochranné pospojování."_s);
        defect(electro, u"411.3.2"_s, u"Vypínací čas je delší než dovolený."_s);
        defect(lightning, u"5.3"_s, u"Chybí svod."_s);
        ASSERT_TRUE(catalogue.Save());
    }
};

} // namespace

TEST_F(Form6zavTest, ANewJobShowsAnEmptyListWithThePanelHidden)
{
    openDefects(1, 6);
    TForm6zav &p = *zav();
    EXPECT_EQ(p.width(), 800);
    EXPECT_EQ(p.pPozPoc1->text(), u"0/0"_s);
    EXPECT_FALSE(p.pZavada->isVisible());
    EXPECT_FALSE(p.nxbZavDel->isEnabled());
    EXPECT_FALSE(p.nxbZavCopy->isEnabled());
    EXPECT_TRUE(p.nxbMagic->isEnabled());
    EXPECT_EQ(p.nxhpMain->title(), PickHeadingVariant(ReportText(6), 1));
    EXPECT_EQ(p.lRT->text(), u"Poznámka "_s + Globals.Roles.RoleTitleGenitive);
    EXPECT_TRUE(p.nxbPages[6]->isChecked());
    EXPECT_EQ(p.nxbPages[6]->text(), u"6. Závady"_s);
    // The default note items: an empty one and the three classes.
    ASSERT_EQ(p.dbcbPoznamka->count(), 4);
    EXPECT_TRUE(p.dbcbPoznamka->itemText(0).isEmpty());
    EXPECT_TRUE(p.dbcbPoznamka->itemText(3).startsWith(u"C3 - Doporučuje se zlepšení."_s));
    // Deleting or copying nothing does nothing.
    p.nxbZavDelClick();
    // Both handlers are called directly because the buttons are disabled on an empty list, and
    // click() on a disabled button does nothing, so the handlers would not run at all.
    p.nxbZavCopyClick(true);
    EXPECT_TRUE(defects().IsEmpty());
}

TEST_F(Form6zavTest, ADefectIsFilledInFieldByFieldWithEnter)
{
    openDefects(1, 6);
    TForm6zav &p = *zav();
    p.nxbZavNew->click();
    ASSERT_EQ(defects().RecordCount(), 1);
    EXPECT_TRUE(p.pZavada->isVisible());
    EXPECT_EQ(p.pPozPoc->text(), u"001 / 001"_s);
    waitForFocus(p.dbeMisto);

    // The list shows the place while it is typed.
    typeText(p.dbeMisto, u"Rozvodna"_s);
    EXPECT_EQ(p.nxdbZav1->model()->index(0, 0).data().toString(), u"Rozvodna"_s);
    enter(p.dbeMisto);
    waitForFocus(p.dbeUpresneni);
    typeText(p.dbeUpresneni, u"vlevo u dveří"_s);
    // No norm yet and no catalogue window: on to the norm.
    enter(p.dbeUpresneni);
    waitForFocus(p.dbeNorma);
    typeText(p.dbeNorma, u"ČSN 33 2000-4-41"_s);
    enter(p.dbeNorma);
    waitForFocus(p.dbeClanek);
    typeText(p.dbeClanek, u"411.3"_s);
    enter(p.dbeClanek);
    waitForFocus(p.dbmText);
    typeText(p.dbmText, u"Chybí kryt."_s);
    // In the multi-line text Enter breaks the line and does not move on, unlike in the fields
    // around it. That is why the focus is moved to the note by code below.
    QTest::keyClick(p.dbmText, Qt::Key_Return);
    typeText(p.dbmText, u"Druhý řádek."_s);
    p.dbcbPoznamka->setFocus();
    waitForFocus(p.dbcbPoznamka);
    // The table stores line breaks as CR LF, while the text box gives a bare LF. The check near
    // the end of this test reads the same text back from the box with "\n".
    EXPECT_EQ(defects().FieldByName(u"Text"_s).asString(), u"Chybí kryt.\r\nDruhý řádek."_s);
    p.dbcbPoznamka->setCurrentIndex(2);
    enter(p.dbcbPoznamka);
    waitForFocus(p.dbeTechnikPozn);
    // Longer than the field: cut.
    typeText(p.dbeTechnikPozn, QString(100, u'x'));
    enter(p.dbeTechnikPozn);

    // The private note's Enter pressed "Přidat závadu".
    ASSERT_EQ(defects().RecordCount(), 2);
    waitForFocus(p.dbeMisto);
    EXPECT_EQ(p.pPozPoc1->text(), u"2/2"_s);
    EXPECT_TRUE(p.dbeMisto->text().isEmpty());
    // Read by its position in the list, since the current record is now the second, empty defect.
    const RowView first = defects().visibleRow(0);
    EXPECT_EQ(first.text(u"Misto"_s), u"Rozvodna"_s);
    EXPECT_EQ(first.text(u"Upresneni"_s), u"vlevo u dveří"_s);
    EXPECT_EQ(first.text(u"Norma"_s), u"ČSN 33 2000-4-41"_s);
    EXPECT_EQ(first.text(u"Clanek"_s), u"411.3"_s);
    // The text of the chosen item is stored, not its index.
    EXPECT_EQ(first.text(u"Poznamka"_s), p.dbcbPoznamka->itemText(2));
    // 100 characters were typed and the first 80 are kept.
    EXPECT_EQ(first.text(u"TechnikPozn"_s), QString(80, u'x'));
    EXPECT_EQ(first.integer(u"TlacitkoCopy"_s), 0);
    EXPECT_EQ(first.integer(u"TlacitkoCSN"_s), 0);
    // Keys of one width sort as text in the same order as they do as numbers; the keys written by
    // hand in these tests have 15 characters too.
    EXPECT_EQ(first.text(u"Sort"_s).size(), 15);

    // Back on the first defect the panel shows it again.
    defects().First();
    // Moving the table's cursor is enough to refill the panel; nothing on the page was clicked.
    EXPECT_EQ(p.dbeUpresneni->text(), u"vlevo u dveří"_s);
    EXPECT_EQ(p.dbmText->toPlainText(), u"Chybí kryt.\nDruhý řádek."_s);
    EXPECT_EQ(p.pPozPoc->text(), u"001 / 002"_s);
}

TEST_F(Form6zavTest, DefectsAreCopiedMovedAndDeleted)
{
    openDefects(1, 6);
    TForm6zav &p = *zav();
    addDefects({ u"A"_s, u"B"_s, u"C"_s });
    // Places in list order. The steps below count on this reading leaving the cursor where it was,
    // since each button acts on the current defect.
    const auto places = [&] { return column(defects(), u"Misto"_s); };

    defects().First();
    p.nxbZavCopy->click(); // a left click: the copy goes to the end
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"B"_s, u"C"_s, u"A"_s }));
    EXPECT_EQ(defects().RecNo(), 4);
    defects().setRecNo(2);
    QTest::mouseClick(p.nxbZavCopy, Qt::RightButton); // right below the defect
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"B"_s, u"B"_s, u"C"_s, u"A"_s }));
    EXPECT_EQ(defects().RecNo(), 3);

    defects().setRecNo(4); // C
    // The cursor travels with the moved defect. C goes from position 4 to 1, so the next click on
    // nxbDolu takes the same C on to position 2.
    p.nxbPrvni->click();
    EXPECT_EQ(places(), (QStringList { u"C"_s, u"A"_s, u"B"_s, u"B"_s, u"A"_s }));
    p.nxbDolu->click();
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"C"_s, u"B"_s, u"B"_s, u"A"_s }));
    // A double click (two presses in quick succession, the second a double click) moves twice.
    QTest::mouseClick(p.nxbDolu, Qt::LeftButton);
    // Each press counts: C moves from position 2 to 3 and then to 4. If the second press were
    // taken only as a double click, C would stop at 3.
    QTest::mouseClick(p.nxbDolu, Qt::LeftButton);
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"B"_s, u"B"_s, u"C"_s, u"A"_s }));
    p.nxbPosledni->click();
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"B"_s, u"B"_s, u"A"_s, u"C"_s }));
    p.nxbNahoru->click();
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"B"_s, u"B"_s, u"C"_s, u"A"_s }));
    EXPECT_EQ(p.dbeMisto->text(), u"C"_s);

    // Deleted at once, without a question.
    p.nxbZavDel->click();
    EXPECT_EQ(places(), (QStringList { u"A"_s, u"B"_s, u"B"_s, u"A"_s }));
    // Four defects are left, so four clicks empty the list without the test choosing a record:
    // after each deletion some remaining defect is current.
    for (int i = 0; i < 4; ++i)
        p.nxbZavDel->click();
    EXPECT_TRUE(defects().IsEmpty());
    EXPECT_FALSE(p.pZavada->isVisible());
    EXPECT_EQ(p.pPozPoc1->text(), u"0/0"_s);
}

TEST_F(Form6zavTest, PositionsReadInThreeDigitsAndAClickBelowTheListAddsADefect)
{
    openDefects(1, 6);
    TForm6zav &p = *zav();
    for (int i = 0; i < 12; ++i)
        p.AddDefect(u"místo %1"_s.arg(i + 1));
    defects().setRecNo(4);
    EXPECT_EQ(p.pPozPoc->text(), u"004 / 012"_s);
    EXPECT_EQ(p.pPozPoc1->text(), u"4/12"_s);

    // The list is made tall enough for free space under its 12 rows. The point lies 5 pixels above
    // the bottom edge, and the assertion below makes sure no cell is there, otherwise the click
    // would just select a row.
    p.nxdbZav1->resize(p.nxdbZav1->width(), 600);
    const QPoint below(10, p.nxdbZav1->viewport()->height() - 5);
    ASSERT_FALSE(p.nxdbZav1->cellAt(below).isValid());
    QTest::mouseClick(p.nxdbZav1->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(defects().RecordCount(), 13);
    EXPECT_EQ(p.pPozPoc1->text(), u"13/13"_s);
    waitForFocus(p.dbeMisto);
}

TEST_F(Form6zavTest, TheAutomaticListAsksBeforeItAddsToDefectsAlreadyThere)
{
    startProgram({ { .name = u"Akce"_s, .type = 1 } });
    openJob(1);
    appendRow(*FormDB->cdsRozv1,
        { { u"Sort"_s, u"000000000000001"_s }, { u"MistoMereni"_s, u"RH1"_s }, { u"Zavada"_s, true } });
    // The circuit refers to its switchboard by CisloMista, which is read from the record appended
    // just before, so the switchboard has to be added first.
    appendRow(*FormDB->cdsRozv2,
        { { u"CisloMista"_s, FormDB->cdsRozv1->FieldByName(u"CisloMista"_s).asInteger() },
            { u"Sort"_s, u"000000000000002"_s }, { u"Zavada"_s, 1 } });
    // This room is not marked as having a defect. It is there to show that the automatic list
    // passes it over: only the switchboard and its circuit appear in the expected result.
    appendRow(*FormDB->cdsMist1,
        { { u"Sort"_s, u"000000000000003"_s }, { u"NazevProstoru"_s, u"Sklad"_s }, { u"Zavada"_s, false } });
    goTo(6);
    TForm6zav &p = *zav();
    const QStringList built = { u"RH1"_s, u"RH1 - obvod 1"_s };

    // An empty list is built at once.
    p.nxbMagic->click();
    EXPECT_EQ(column(defects(), u"Misto"_s), built);
    EXPECT_EQ(p.pPozPoc1->text(), u"2/2"_s);

    // The three answers are tried on a list of two. Cancel leaves the two, No adds the built ones
    // after them and gives four, Yes empties the list first and ends with two again.
    dialogs().expectMessage(MagicQuestion, mrCancel);
    p.nxbMagic->click();
    EXPECT_EQ(column(defects(), u"Misto"_s), built);
    dialogs().expectMessage(MagicQuestion, mrNo);
    QTest::keyClick(&p, Qt::Key_F9);
    EXPECT_EQ(column(defects(), u"Misto"_s), built + built);
    dialogs().expectMessage(MagicQuestion, mrYes);
    p.nxbMagic->click();
    EXPECT_EQ(column(defects(), u"Misto"_s), built);
    // Four builds but three questions: the first one found the list empty and had nothing to ask
    // about.
    ASSERT_EQ(dialogs().shownMessages().size(), 3);
    const MessageBoxRequest &question = dialogs().shownMessages().front();
    EXPECT_EQ(question.caption, u"Potvrzení"_s);
    EXPECT_EQ(question.text,
        u"Automaticky se vytvoří seznam závad podle zaškrtnutých polí \"Závada\".\n\n"_s + MagicQuestion);
    EXPECT_EQ(question.buttons, mbYes | mbNo | mbCancel);
    dialogs().verifyAllConsumed();
}

TEST_F(Form6zavTest, LightningJobsBuildFromTheirObjectsAndOtherTypesHaveNoMagic)
{
    startProgram({ { .name = u"Hromosvod"_s, .type = 2 }, { .name = u"Stroj"_s, .type = 3 },
        { .name = u"Trafo"_s, .type = 9 } });
    openJob(1);
    appendRow(*FormDB->cdsMer1, { { u"Sort"_s, u"000000000000001"_s }, { u"NazevObjektu"_s, u"Dům"_s } });
    // Only the earth electrode carries the defect mark, so one entry comes out, with the object's
    // name in front: "Dům - Z1". The object itself gets no entry of its own.
    appendRow(*FormDB->cdsMer2,
        { { u"CisloObjektu"_s, FormDB->cdsMer1->FieldByName(u"CisloObjektu"_s).asInteger() },
            { u"Sort"_s, u"000000000000002"_s }, { u"Zemnic"_s, u"Z1"_s }, { u"Zavada"_s, 1 } });
    goTo(4);
    ASSERT_NE(zav(), nullptr);
    zav()->nxbMagic->click();
    EXPECT_EQ(column(defects(), u"Misto"_s), QStringList { u"Dům - Z1"_s });
    closeToJobList();

    // Job number and its defects chapter: job 2 has type 3, job 3 has type 9.
    const std::pair<qint64, int> others[] = { { 2, 3 }, { 3, 4 } };
    for (const auto &[job, chapter] : others) {
        SCOPED_TRACE(job);
        openJob(job);
        goTo(chapter);
        ASSERT_NE(zav(), nullptr);
        EXPECT_FALSE(zav()->nxbMagic->isEnabled());
        // F9 asks nothing and builds nothing.
        zav()->AddDefect(u"ručně"_s);
        // The key goes to the page, not to the disabled button, so it has to be refused
        // separately. With a defect already in the list, a build would have asked its question
        // first, and no answer is queued for one.
        QTest::keyClick(zav(), Qt::Key_F9);
        EXPECT_EQ(column(defects(), u"Misto"_s), QStringList { u"ručně"_s });
        closeToJobList();
    }
}

TEST_F(Form6zavTest, TheCataloguePickFillsANewOrTheCurrentDefect)
{
    writeCatalogue();
    openDefects(1, 6);
    TForm6zav &p = *zav();
    QString article = u"411.3.2"_s;
    int answer = mrYes;
    QStringList shownNorms;
    // Plays the user in the catalogue window: it places the catalogue's cursor on a norm and an
    // article, and the page then copies from the current records if the answer is mrYes. The
    // variables are captured by reference, so changing them below steers the next call.
    DefectsPageServices::showCatalogue = [&](TForm6zav &page) {
        NormsCatalogue &catalogue = page.catalogue();
        // The electrical norms, no search.
        EXPECT_EQ(catalogue.reportTypeLetter(), u"E"_s);
        EXPECT_TRUE(catalogue.searchKey().isEmpty());
        shownNorms = column(*catalogue.cdsZav1, u"Norma"_s);
        if (!article.isEmpty()) {
            // The norm has to be found first, because the list of defects follows the current norm
            // and holds only that norm's articles.
            EXPECT_TRUE(catalogue.cdsZav1->Locate(u"Norma"_s, u"ČSN 33 2000-4-41"_s));
            EXPECT_TRUE(catalogue.cdsZav2->Locate(u"Clanek"_s, article));
        } else {
            EXPECT_TRUE(catalogue.cdsZav1->Locate(u"Norma"_s, u"ČSN 33 2000-5-54"_s));
        }
        return answer;
    };

    // "Normy": a new defect from the catalogue.
    p.nxbNormy->click();
    EXPECT_EQ(shownNorms, (QStringList { u"ČSN 33 2000-4-41"_s, u"ČSN 33 2000-5-54"_s }));
    ASSERT_EQ(defects().RecordCount(), 1);
    EXPECT_EQ(p.dbeNorma->text(), u"ČSN 33 2000-4-41"_s);
    EXPECT_EQ(p.dbeClanek->text(), u"411.3.2"_s);
    EXPECT_EQ(p.dbmText->toPlainText(), u"Vypínací čas je delší než dovolený."_s);
    waitForFocus(p.dbeMisto);

    // The current defect's article and text are replaced whatever they held.
    p.dbeClanek->setText(u"vlastní"_s);
    p.dbmText->setPlainText(u"vlastní text"_s);
    article = u"411.3.1.1"_s;
    // nxbNormy above added a defect, whereas this button overwrites the current one, so the count
    // stays at 1.
    p.nxbCSN->click();
    EXPECT_EQ(defects().RecordCount(), 1);
    EXPECT_EQ(defects().FieldByName(u"Clanek"_s).asString(), u"411.3.1.1"_s);
    EXPECT_EQ(defects().FieldByName(u"Text"_s).asString(), u"Chybí ochranné pospojování."_s);

    // A norm without defects leaves article and text empty.
    article.clear();
    p.nxbCSN->click();
    EXPECT_EQ(defects().FieldByName(u"Norma"_s).asString(), u"ČSN 33 2000-5-54"_s);
    EXPECT_TRUE(defects().FieldByName(u"Clanek"_s).asString().isEmpty());
    EXPECT_TRUE(defects().FieldByName(u"Text"_s).asString().isEmpty());

    // "ZPĚT" in the catalogue changes nothing.
    answer = mrNo;
    // The callback still moves the cursor to the other norm, so the checks below would notice if
    // the page copied the record despite the answer.
    article = u"411.3.2"_s;
    p.nxbNormy->click();
    p.nxbCSN->click();
    EXPECT_EQ(defects().RecordCount(), 1);
    EXPECT_EQ(defects().FieldByName(u"Norma"_s).asString(), u"ČSN 33 2000-5-54"_s);
}

// Covers the three ways on from the dbeUpresneni field: a declined catalogue leads to the empty
// norm field, a pick skips the fields it has filled and goes to the note, and a norm already there
// keeps the catalogue closed.
TEST_F(Form6zavTest, EnterWithoutANormOpensTheCatalogue)
{
    writeCatalogue();
    openDefects(1, 6);
    TForm6zav &p = *zav();
    int answer = mrNo;
    int shown = 0;
    DefectsPageServices::showCatalogue = [&](TForm6zav &page) {
        ++shown;
        page.catalogue().cdsZav1->First();
        return answer;
    };
    p.nxbZavNew->click();
    p.dbeUpresneni->setFocus();
    enter(p.dbeUpresneni);
    EXPECT_EQ(shown, 1);
    waitForFocus(p.dbeNorma);
    EXPECT_TRUE(p.dbeNorma->text().isEmpty());

    answer = mrYes;
    p.dbeUpresneni->setFocus();
    enter(p.dbeUpresneni);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(p.dbeNorma->text(), u"ČSN 33 2000-4-41"_s);
    waitForFocus(p.dbcbPoznamka);
    // With a norm, Enter goes on to the note without the catalogue.
    p.dbeUpresneni->setFocus();
    enter(p.dbeUpresneni);
    EXPECT_EQ(shown, 2);
    waitForFocus(p.dbcbPoznamka);
}

TEST_F(Form6zavTest, NoteItemsComeFromTheChapterFolderWhenItHasThem)
{
    // Single-byte Windows-1250 text, where \xed is "í". The file replaces the four default items
    // entirely, without an empty one in front, and its final line break adds no further item.
    writeFile(dataPath(u"Elektro/6-Zavady/Poznamky.ini"_s), "odstranit do 30 dn\xed\r\nihned\r\n");
    openDefects(1, 6);
    QStringList items;
    for (int i = 0; i < zav()->dbcbPoznamka->count(); ++i)
        items << zav()->dbcbPoznamka->itemText(i);
    EXPECT_EQ(items, (QStringList { u"odstranit do 30 dní"_s, u"ihned"_s }));
}

TEST_F(Form6zavTest, TheCatalogueAndThePrintOptionAreSavedWhenThePageIsLeft)
{
    openDefects(1, 6);
    TForm6zav &p = *zav();
    p.cbOdstranil->setChecked(true);
    // Changes only the catalogue that the page holds in memory. A separate NormsCatalogue then
    // loads the files, so the check sees what was really written.
    appendRow(*p.cdsZav1, { { u"Norma"_s, u"ČSN 33 1500"_s } });
    p.nxbDalsi->click();
    waitForPage(7);
    NormsCatalogue stored;
    ASSERT_TRUE(stored.Load(dataDir() + u'/').isEmpty());
    EXPECT_EQ(column(*stored.cdsZav1, u"Norma"_s), QStringList { u"ČSN 33 1500"_s });
    // The default is the opposite of the expected value here and in the later check, so a setting
    // that was never written fails the test.
    EXPECT_TRUE(IniFile(CurrentJobInitFile()).ReadBool(u"Zavady"_s, u"TisknoutOdstranil"_s, false));

    // A page key leaves without a save of its own; the window's end saves.
    goTo(6);
    EXPECT_TRUE(zav()->cbOdstranil->isChecked());
    zav()->cbOdstranil->setChecked(false);
    appendRow(*zav()->cdsZav1, { { u"Norma"_s, u"ČSN 34 1390"_s } });
    QTest::keyClick(zav(), Qt::Key_F5);
    waitForPage(5);
    ASSERT_TRUE(stored.Load(dataDir() + u'/').isEmpty());
    // One norm from each visit. The second save kept the first norm, and loading again into the
    // same object replaced its rows instead of adding to them.
    EXPECT_EQ(stored.cdsZav1->RecordCount(), 2);
    EXPECT_FALSE(IniFile(CurrentJobInitFile()).ReadBool(u"Zavady"_s, u"TisknoutOdstranil"_s, true));
}

TEST_F(Form6zavTest, AnUnreadableCatalogueIsReportedAndNeverSavedBackEmpty)
{
    const QByteArray garbage = "no table at all";
    writeFile(dataPath(u"zavady.xw1"_s), garbage);
    startProgram({ { .name = u"Akce"_s, .type = 1 } });
    openJob(1);
    // Queued before goTo, because the page reads the catalogue and reports the failure while it
    // opens. This is why the steps of openDefects are written out here.
    dialogs().expectMessage(u"zavady.xw1"_s, mrOk);
    goTo(6);
    ASSERT_NE(zav(), nullptr);
    dialogs().verifyAllConsumed();
    zav()->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    // Leaving the page normally saves the catalogue. After a failed load the user's file has to
    // stay byte for byte as it was, and no second file may appear beside it.
    EXPECT_EQ(readFile(dataPath(u"zavady.xw1"_s)), garbage);
    EXPECT_FALSE(QFile::exists(dataPath(u"zavady.xw2"_s)));
}

TEST_F(Form6zavTest, AWindowMadeOnlyToReadTheCatalogueWritesNothing)
{
    writeCatalogue();
    const QByteArray norms = readFile(dataPath(u"zavady.xw1"_s));
    const QDateTime written = QFileInfo(dataPath(u"zavady.xw1"_s)).lastModified();
    {
        // Made without a job or navigation, hence no defect table. The inner block matters: the
        // window is destroyed at its end, and the files are compared only after that, when a save
        // would already have happened.
        TForm6zav reader;
        reader.NoSave = true;
        EXPECT_EQ(reader.defects(), nullptr);
        EXPECT_EQ(reader.cdsZav1->RecordCount(), 3);
        // Every norm with its defects, as a fresh catalogue shows them.
        int defectsSeen = 0;
        // The defects are counted norm by norm, as each step changes the detail list: 2 + 0 + 1 =
        // 3.
        for (reader.cdsZav1->First(); !reader.cdsZav1->Eof(); reader.cdsZav1->Next())
            defectsSeen += reader.cdsZav2->RecordCount();
        EXPECT_EQ(defectsSeen, 3);
        // An unsaved change makes a save at the window's end show up in the file's bytes; the time
        // of the last change is checked as well.
        appendRow(*reader.cdsZav1, { { u"Norma"_s, u"změna"_s } });
    }
    EXPECT_EQ(readFile(dataPath(u"zavady.xw1"_s)), norms);
    EXPECT_EQ(QFileInfo(dataPath(u"zavady.xw1"_s)).lastModified(), written);
}
