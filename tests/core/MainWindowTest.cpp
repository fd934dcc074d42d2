#include "core/AppGlobals.h"
#include "core/FormFindOdb.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/JobLists.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        SkipIntroductionWindow(dataDir());
    }

    QStringList shownJobs(TFormMain &window)
    {
        QStringList names;
        for (int i = 0; i < window.cdsAkce->visibleCount(); ++i)
            names << window.cdsAkce->visibleRow(i).text(u"NazevAkce"_s);
        return names;
    }

    void selectCustomer(TFormMain &window, int number)
    {
        ASSERT_TRUE(window.cdsOdber->Locate(u"CisloOdberatele"_s, number));
    }

    // Answers the one-line input dialog with a text and OK.
    void answerInput(const QString &text)
    {
        dialogs().expectModal(u"FormInput"_s, [text](QDialog &dialog) {
            auto &input = static_cast<TFormInput &>(dialog);
            input.eMain->setText(text);
            input.nxbOK->click();
            return DialogScript::UseDialogResult;
        });
    }

    const std::vector<JobRow> standardJobs = {
        {1, u"Škola E 2023"_s, 1, 2023, u"A"_s},   {1, u"Škola H 2024"_s, 2, 2024, u"A"_s},
        {1, u"Škola archiv"_s, 1, 2022, u"N"_s},   {2, u"Dílna nářadí"_s, 5, 2024, u"A"_s},
        {1, u"Škola E 2024"_s, 1, 2024, u"A"_s, 1},
    };
};

} // namespace

TEST_F(MainWindowTest, JobListShowsTheSelectedCustomersActiveJobs)
{
    WriteJobTables(dataDir(), {u"Škola"_s, u"Dílna"_s}, standardJobs);
    TFormMain window;
    selectCustomer(window, 1);
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola E 2024"_s}));
    selectCustomer(window, 2);
    EXPECT_EQ(shownJobs(window), QStringList{u"Dílna nářadí"_s});
    EXPECT_EQ(Globals.Job.CurrentJobType, u"n"_s);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000004"_s);
    EXPECT_EQ(window.windowTitle(), u"xw Tessora - Nářadí: Dílna nářadí [000004]"_s);
    EXPECT_EQ(window.pAkcePozPoc->text(), u"1/1"_s);
}

TEST_F(MainWindowTest, FiltersByTypeYearStateAndSeries)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    TFormMain window;
    struct Case
    {
        int type, year, state, series;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 0, {u"Škola E 2023"_s, u"Škola E 2024"_s}},
        {0, 0, 0, 0, {u"Škola E 2023"_s, u"Škola H 2024"_s, u"Škola archiv"_s, u"Škola E 2024"_s}},
        {0, 0, 2, 0, {u"Škola archiv"_s}},
        {0, 2024 - 1999, 1, 0, {u"Škola H 2024"_s, u"Škola E 2024"_s}},
        {1, 2022 - 1999, 0, 0, {u"Škola archiv"_s}},
    };
    for (const Case &c : cases) {
        window.nxcbTyp->setCurrentIndex(c.type);
        window.nxcbRok->setCurrentIndex(c.year);
        window.nxcbStav->setCurrentIndex(c.state);
        EXPECT_EQ(shownJobs(window), c.expected) << c.type << " " << c.year << " " << c.state;
    }

    // "jen navazující": only the selected job's series, whatever the year and state.
    window.ResetJobFilters(0);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola E 2024"_s));
    window.nxcbSerie->setCurrentIndex(1);
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola E 2024"_s}));
    EXPECT_FALSE(window.nxcbRok->isVisibleTo(&window));
    window.nxcbSerie->setCurrentIndex(0);
    EXPECT_TRUE(window.nxcbRok->isVisibleTo(&window));
}

TEST_F(MainWindowTest, ResetKeepsATypeFilterOnlyWhenOneWasChosen)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    TFormMain window;
    window.ResetJobFilters(2);
    EXPECT_EQ(window.nxcbTyp->currentIndex(), 0);
    window.nxcbTyp->setCurrentIndex(1);
    window.ResetJobFilters(2);
    EXPECT_EQ(window.nxcbTyp->currentIndex(), 2);
    EXPECT_EQ(window.nxcbStav->currentIndex(), 1);
}

TEST_F(MainWindowTest, WithoutCustomersTheJobListIsEmptyAndNoJobIsCurrent)
{
    WriteJobTables(dataDir(), {}, {{7, u"sirotek"_s, 1, 2024, u"A"_s}});
    TFormMain window;
    EXPECT_TRUE(window.cdsAkce->IsEmpty());
    EXPECT_EQ(Globals.Job.CurrentJobType, u"X"_s);
    EXPECT_EQ(window.windowTitle(), u"xw Tessora"_s);
    EXPECT_FALSE(window.nxbAkceOpen->isEnabled());
    EXPECT_FALSE(window.nxbOdberDel->isEnabled());
}

TEST_F(MainWindowTest, ArchivingUnderTheActiveFilterHidesTheJobAndLowersTheCount)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    TFormMain window;
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    EXPECT_TRUE(window.nxbAkceSetStavN->isVisibleTo(&window));
    EXPECT_FALSE(window.nxbAkceSetStavA->isVisibleTo(&window));
    window.nxbAkceSetStavN->click();
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola E 2024"_s}));
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 2);

    window.nxcbStav->setCurrentIndex(2);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    window.nxbAkceSetStavA->click();
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 3);
}

TEST_F(MainWindowTest, DeletingAJobRemovesItsFilesFromItsOwnTypeFolder)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, standardJobs);
    writeFile(dataPath(u"Hromosv/0-Titul/0-000002.xwi"_s), "[Zprava]\r\n");
    writeFile(dataPath(u"Hromosv/3-Mer1/3-000002.xw1"_s), "x");
    writeFile(dataPath(u"Hromosv/3-Mer1/3-000001.xw1"_s), "other job");
    TFormMain window;
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    // Another part of the program may have set the context to another job meanwhile.
    Globals.Job.CurrentJobType = u"E"_s;
    Globals.Job.CurrentTypeDir = Globals.DataDir + u"Elektro/"_s;

    dialogs().expectMessage(u"Skutečně si přejete vymazat označenou akci?"_s, mrNo);
    window.nxbAkceDel->click();
    EXPECT_EQ(window.cdsAkce->RecordCount(), 3);

    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola H 2024"_s));
    dialogs().expectMessage(u"Skutečně si přejete vymazat označenou akci?"_s, mrYes);
    window.nxbAkceDel->click();
    EXPECT_EQ(shownJobs(window), (QStringList{u"Škola E 2023"_s, u"Škola E 2024"_s}));
    EXPECT_FALSE(QFile::exists(dataPath(u"Hromosv/0-Titul/0-000002.xwi"_s)));
    EXPECT_FALSE(QFile::exists(dataPath(u"Hromosv/3-Mer1/3-000002.xw1"_s)));
    EXPECT_TRUE(QFile::exists(dataPath(u"Hromosv/3-Mer1/3-000001.xw1"_s)));
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 2);
}

TEST_F(MainWindowTest, NewCustomerAsksAboutADuplicateNameInAnyLetterCase)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, {});
    TFormMain window;
    answerInput(u"ŠKOLA"_s);
    dialogs().expectMessage(u"Odběratel \"ŠKOLA\" už existuje."_s, mrNo);
    window.nxbOdberNew->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 1);

    answerInput(u"Nová firma"_s);
    dialogs().expectModal(u"FormEodb"_s, [](QDialog &) { return int(mrOk); });
    window.nxbOdberNew->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 2);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Nová firma"_s);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"PocetAkci"_s).asInteger(), 0);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Sort"_s).asString().size(), 15);
    // Saved at once, not only at exit.
    ClientDataSet saved;
    DefineCustomerFields(saved);
    saved.LoadFromFile(dataPath(u"odberatl.xw"_s));
    EXPECT_EQ(saved.RecordCount(), 2);
}

TEST_F(MainWindowTest, DeletingACustomerWithHiddenJobsAsksTwiceAndDeletesThemAll)
{
    WriteJobTables(dataDir(), {u"Škola"_s, u"Dílna"_s}, standardJobs);
    writeFile(dataPath(u"Elektro/0-Titul/0-000003.xwi"_s), "archived job");
    TFormMain window;
    selectCustomer(window, 1);
    dialogs().expectMessage(u"Skutečně si přejete vymazat označeného odběratele"_s, mrYes);
    dialogs().expectMessage(u"nebyly kvůli)"_s, mrNo);
    window.nxbOdberDel->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 2);
    EXPECT_EQ(shownJobs(window).size(), 3);

    dialogs().expectMessage(u"Skutečně si přejete vymazat označeného odběratele"_s, mrYes);
    dialogs().expectMessage(u"nebyly kvůli)"_s, mrYes);
    window.nxbOdberDel->click();
    EXPECT_EQ(window.cdsOdber->RecordCount(), 1);
    EXPECT_FALSE(QFile::exists(dataPath(u"Elektro/0-Titul/0-000003.xwi"_s)));
    window.cdsAkce->setFiltered(false);
    EXPECT_EQ(window.cdsAkce->RecordCount(), 1);
}

TEST_F(MainWindowTest, HeaderClicksSortAndTheCornerRestoresTheOrder)
{
    WriteJobTables(dataDir(), {u"Škola"_s}, {{1, u"b"_s, 1, 2024, u"A"_s}, {1, u"c"_s, 1, 2024, u"A"_s}, {1, u"a"_s, 1, 2024, u"A"_s}});
    TFormMain window;
    const int name = window.nxdbgAkce->columnIndex(u"NazevAkce"_s);
    emit window.nxdbgAkce->headerClicked(name);
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    emit window.nxdbgAkce->headerClicked(name);
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    // The copy column is never sorted.
    emit window.nxdbgAkce->headerClicked(window.nxdbgAkce->columnIndex(u"TlacitkoCopy"_s));
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"c"_s, u"b"_s, u"a"_s}));

    window.TimerSortTag = 299;
    window.TimerSort->start();
    QTRY_VERIFY(!window.TimerSort->isActive());
    EXPECT_EQ(shownJobs(window), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
}

TEST_F(MainWindowTest, TheCountColumnsSortMostJobsFirst)
{
    WriteJobTables(dataDir(), {u"jedna"_s, u"tři"_s, u"dvě"_s},
              {{1, u"x"_s, 1, 2024, u"A"_s}, {2, u"x"_s, 1, 2024, u"A"_s}, {2, u"x"_s, 1, 2024, u"A"_s},
               {2, u"x"_s, 1, 2024, u"A"_s}, {3, u"x"_s, 1, 2024, u"A"_s}, {3, u"x"_s, 1, 2024, u"A"_s}});
    TFormMain window;
    emit window.nxdbgOdber->headerClicked(window.nxdbgOdber->columnIndex(u"PocetAkciCislo"_s));
    QTRY_VERIFY(!window.TimerSort->isActive());
    QStringList names;
    for (int i = 0; i < window.cdsOdber->visibleCount(); ++i)
        names << window.cdsOdber->visibleRow(i).text(u"Firma"_s);
    EXPECT_EQ(names, (QStringList{u"tři"_s, u"dvě"_s, u"jedna"_s}));
    EXPECT_DOUBLE_EQ(window.nxdbgOdber->column(window.nxdbgOdber->columnIndex(u"PocetAkciBar"_s)).progressMax, 3);
}

TEST_F(MainWindowTest, ARightPressOnTechnikSwitchesTheWebExportButton)
{
    WriteJobTables(dataDir(), {}, {});
    TFormMain window;
    EXPECT_FALSE(window.nxbExpWeb->isVisibleTo(&window));
    QTest::mousePress(window.nxbTechnik, Qt::RightButton);
    EXPECT_TRUE(window.nxbExpWeb->isVisibleTo(&window));
    EXPECT_TRUE(IniFile(dataPath(u"tessora.ini"_s)).ReadBool(u"MAIN"_s, u"ExpNaWeb"_s, false));
    QTest::mousePress(window.nxbTechnik, Qt::RightButton);
    EXPECT_FALSE(window.nxbExpWeb->isVisibleTo(&window));
}

TEST_F(MainWindowTest, SelectingAJobOfAnotherCustomerMovesTheCustomerList)
{
    WriteJobTables(dataDir(), {u"Škola"_s, u"Dílna"_s}, standardJobs);
    TFormMain window;
    selectCustomer(window, 1);
    // As the job search does: all jobs visible for a moment.
    window.cdsAkce->setFiltered(false);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Dílna nářadí"_s));
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Dílna"_s);
}

TEST_F(MainWindowTest, CancellingTheCustomerSearchSelectsTheCustomerAndJobOfBefore)
{
    WriteJobTables(dataDir(), { u"Dílna"_s, u"Škola"_s, u"Dílna Sever"_s },
        { { 2, u"Škola E 2023"_s, 1, 2023 }, { 2, u"Škola H 2024"_s, 2, 2024 }, { 1, u"Dílna nářadí"_s, 5, 2024 },
            { 3, u"Sever E"_s, 1, 2024 } });
    TFormMain window;
    window.show();
    selectCustomer(window, 2);
    ASSERT_TRUE(window.cdsAkce->Locate(u"NazevAkce"_s, u"Škola E 2023"_s));

    // The typed text hides the selected customer; the search list moves on to another one.
    dialogs().expectModal(u"FormFindOdb"_s, [](QDialog &dialog) {
        auto &search = static_cast<TFormFindOdb &>(dialog);
        QTest::keyClicks(search.eHledat, u"na"_s);
        QTest::keyClick(search.eHledat, Qt::Key_Down);
        search.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(window.iLupaOdber, Qt::LeftButton);

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.cdsOdber->filtered());
    EXPECT_EQ(window.cdsOdber->RecordCount(), 3);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Škola"_s);
    EXPECT_EQ(shownJobs(window), (QStringList { u"Škola E 2023"_s, u"Škola H 2024"_s }));
    EXPECT_EQ(window.cdsAkce->FieldByName(u"NazevAkce"_s).asString(), u"Škola E 2023"_s);
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000001"_s);

    // "Nastavit" takes the customer chosen in the search, and the job list follows it.
    dialogs().expectModal(u"FormFindOdb"_s, [](QDialog &dialog) {
        auto &search = static_cast<TFormFindOdb &>(dialog);
        QTest::keyClicks(search.eHledat, u"sever"_s);
        search.nxbNastavit->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(window.iLupaOdber, Qt::LeftButton);
    EXPECT_EQ(window.cdsOdber->FieldByName(u"Firma"_s).asString(), u"Dílna Sever"_s);
    EXPECT_EQ(shownJobs(window), QStringList { u"Sever E"_s });
    EXPECT_EQ(Globals.Job.CurrentJobNumber, u"000004"_s);
}

TEST_F(MainWindowTest, TheCornerOfEitherGridRestoresTheDefaultOrderEveryTime)
{
    WriteJobTables(dataDir(), { u"Cyril"_s, u"Adam"_s, u"Bedřich"_s },
        { { 1, u"b"_s, 1, 2024 }, { 1, u"c"_s, 1, 2024 }, { 1, u"a"_s, 1, 2024 } });
    TFormMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    selectCustomer(window, 1);
    const auto customers = [&] {
        QStringList names;
        for (int i = 0; i < window.cdsOdber->visibleCount(); ++i)
            names << window.cdsOdber->visibleRow(i).text(u"Firma"_s);
        return names;
    };
    const auto clickHeader = [&window](DataGrid *grid, const QPoint &at) {
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.TimerSort->isActive(); }, 2000));
    };
    const auto sectionCentre = [](DataGrid *grid, int column) {
        QHeaderView *header = grid->horizontalHeader();
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    };
    const QPoint corner(5, window.nxdbgOdber->horizontalHeader()->height() / 2);

    // Customers: sorted by name, then the corner gives the order they were added in, twice.
    clickHeader(window.nxdbgOdber, sectionCentre(window.nxdbgOdber, window.nxdbgOdber->columnIndex(u"Firma"_s)));
    EXPECT_EQ(customers(), (QStringList { u"Adam"_s, u"Bedřich"_s, u"Cyril"_s }));
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        clickHeader(window.nxdbgOdber, corner);
        EXPECT_EQ(customers(), (QStringList { u"Cyril"_s, u"Adam"_s, u"Bedřich"_s }));
        for (int c = 0; c < window.nxdbgOdber->columnCount(); ++c)
            EXPECT_EQ(window.nxdbgOdber->column(c).sort, DataGridColumn::Sort::None) << c;
    }

    // Jobs: the corner gives the Sort order every time, never its reverse.
    clickHeader(window.nxdbgAkce, sectionCentre(window.nxdbgAkce, window.nxdbgAkce->columnIndex(u"NazevAkce"_s)));
    EXPECT_EQ(shownJobs(window), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        clickHeader(window.nxdbgAkce, corner);
        EXPECT_EQ(shownJobs(window), (QStringList { u"b"_s, u"c"_s, u"a"_s }));
    }

    // The copy column sorts nothing and keeps the mark where it was.
    const int name = window.nxdbgAkce->columnIndex(u"NazevAkce"_s);
    clickHeader(window.nxdbgAkce, sectionCentre(window.nxdbgAkce, name));
    const int copy = window.nxdbgAkce->columnIndex(u"TlacitkoCopy"_s);
    clickHeader(window.nxdbgAkce, sectionCentre(window.nxdbgAkce, copy));
    EXPECT_EQ(shownJobs(window), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(window.nxdbgAkce->column(copy).sort, DataGridColumn::Sort::None);
    EXPECT_EQ(window.nxdbgAkce->column(name).sort, DataGridColumn::Sort::Ascending);
    EXPECT_EQ(window.nxdbgAkce->horizontalHeader()->sortIndicatorSection(), name);
}

TEST_F(MainWindowTest, FilterBoxesOnTheirFirstItemShowWhatTheyFilterInBlue)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    TFormMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The pixels of the box's text in blue: the placeholder drawn in the box, not a tooltip.
    const auto bluePixels = [&](QWidget *box) {
        const QImage image = box->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.blue() > c.red() + 60 && c.blue() > c.green() + 40;
            }
        return count;
    };
    struct Case
    {
        QComboBox *box;
        QString placeholder;
    };
    const std::vector<Case> cases = { { window.nxcbTyp, u"typ tessora"_s }, { window.nxcbRok, u"rok"_s },
        { window.nxcbStav, u"stav"_s }, { window.nxcbSerie, u"zobrazení série"_s } };
    window.nxcbStav->setCurrentIndex(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.placeholder.toStdString());
        ASSERT_EQ(c.box->currentIndex(), 0);
        EXPECT_EQ(static_cast<FilterComboBox *>(c.box)->shownText(), c.placeholder);
        EXPECT_GT(bluePixels(c.box), 10);
    }
    window.nxcbTyp->setCurrentIndex(1);
    EXPECT_EQ(static_cast<FilterComboBox *>(window.nxcbTyp)->shownText(), u"elektro"_s);
    // At start the state box stands on "aktivní", shown as it is.
    window.ResetJobFilters(0);
    EXPECT_EQ(static_cast<FilterComboBox *>(window.nxcbStav)->shownText(), u"aktivní"_s);
    EXPECT_EQ(static_cast<FilterComboBox *>(window.nxcbTyp)->shownText(), u"typ tessora"_s);
}

TEST_F(MainWindowTest, TheMagnifiersArePictures)
{
    WriteJobTables(dataDir(), {}, {});
    TFormMain window;
    for (QLabel *magnifier : { window.iLupaOdber, window.iLupaAkce }) {
        SCOPED_TRACE(magnifier->objectName().toStdString());
        EXPECT_TRUE(magnifier->text().isEmpty());
        EXPECT_FALSE(magnifier->pixmap().isNull());
        EXPECT_GE(magnifier->pixmap().height(), magnifier->fontMetrics().height());
    }
}

TEST_F(MainWindowTest, EveryTextIsReadableWholeAtTheDefaultSize)
{
    WriteJobTables(dataDir(), { u"Škola"_s }, standardJobs);
    TFormMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.nxbAkceSetStavA->setVisible(true);
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(ClippedTexts(window), QStringList());
}
