/*
 * Tests the title page of a job at three levels: its rules as plain functions, its window built
 * alone from a job context, and the page reached through the main window. The alone tests write
 * settings or note files, build the page, save it and build it again. The main window tests first
 * store a customer and job table, open a job by its number and wait for the page navigator to
 * settle. Dialogs are answered from a queue, so an expected message or form is queued before the
 * action that brings it up. Clock, page registry, hooks and write faults are shared by the whole
 * process and are reset after each main window test.
 */
#include "editor/Form0titul.h"

#include "core/FormDB.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/GridHelpers.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "editor/FormPrednas.h"
#include "editor/JobSettings.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageGrid.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/StyledMemo.h"
#include "support/FieldPlaces.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"
#include "support/TypeText.h"
#include "support/WriteFaultCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double day(int y, int m, int d)
{
    // The tables hold dates as day numbers, so expected dates are converted the same way before
    // they are compared.
    return DayNumber(QDate(y, m, d));
}

void triggerMenuItem(QMenu *menu, const QString &text)
{
    // Items are found by their visible text. A renamed or missing item is reported as a failure
    // instead of passing without any action.
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

// ---- Rules without a window ---------------------------------------------------------------------

TEST(TitlePageRulesTest, NextInspectionFromTheFromDate)
{
    struct Case
    {
        QDate from;
        int tag;
        NextInspection expected;
    };
    // Tag 99 stands for half a year, other tags for that many years. From November 2024 six months
    // lead to 05/2025 and from July to 01/2025, while June stays in the year with 12/2024. Months
    // come back with two digits. Tag 5 from March 2024 keeps the month and gives 2029.
    const std::vector<Case> cases = {
        { QDate(2024, 11, 20), 99, { u"05"_s, u"2025"_s } },
        { QDate(2024, 6, 1), 99, { u"12"_s, u"2024"_s } },
        { QDate(2024, 7, 1), 99, { u"01"_s, u"2025"_s } },
        { QDate(2024, 3, 5), 1, { u"03"_s, u"2025"_s } },
        { QDate(2024, 3, 5), 5, { u"03"_s, u"2029"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextInspectionFrom(c.from, c.tag), c.expected) << c.from.toString().toStdString() << " " << c.tag;
}

TEST(TitlePageRulesTest, YearListIsBuiltAroundTheCurrentYearAndHoldsTheStoredValue)
{
    struct Case
    {
        int currentYear;
        QString stored;
        QString first; // after the empty item
        QString last;
        qsizetype storedAt; // -1: not expected in the list
    };
    // The list runs from ten years before the current year to fifteen after it, behind one empty
    // item. For 2024 that is 2014 to 2039 at positions 1 to 26, so a stored 2026 is at 13. A
    // stored year outside the range is added at its end of the list: 1999 at 1, 2077 at 27. Text
    // that is no number, such as "20x1", goes last.
    const std::vector<Case> cases = {
        { 2024, {}, u"2014"_s, u"2039"_s, -1 },
        { 2040, {}, u"2030"_s, u"2055"_s, -1 },
        { 2024, u"2026"_s, u"2014"_s, u"2039"_s, 13 },
        { 2024, u"1999"_s, u"1999"_s, u"2039"_s, 1 },
        { 2024, u"2077"_s, u"2014"_s, u"2077"_s, 27 },
        { 2024, u"20x1"_s, u"2014"_s, u"20x1"_s, 27 },
    };
    for (const Case &c : cases) {
        const QStringList years = NextInspectionYears(c.currentYear, c.stored);
        SCOPED_TRACE(QString::number(c.currentYear).toStdString() + " " + c.stored.toStdString());
        EXPECT_EQ(years.front(), QString());
        EXPECT_EQ(years.at(1), c.first);
        EXPECT_EQ(years.back(), c.last);
        EXPECT_TRUE(years.contains(QString::number(c.currentYear)));
        if (c.storedAt >= 0) {
            EXPECT_EQ(years.indexOf(c.stored), c.storedAt);
        }
        QStringList unique = years;
        // removeDuplicates returns how many items it took out, so 0 means that a stored year
        // already in the range was not added a second time.
        EXPECT_EQ(unique.removeDuplicates(), 0);
    }
}

TEST(TitlePageRulesTest, DistributionCountsFollowTheirTexts)
{
    struct Case
    {
        QString count;
        QString text;
        QString expected;
    };
    // A recipient with a text gets at least one copy and keeps a higher count; without a text the
    // count falls to 0, whatever it said before.
    const std::vector<Case> cases = {
        { u"0"_s, u"provozovatel"_s, u"1"_s },
        { u"2"_s, u"provozovatel"_s, u"2"_s },
        { u"2"_s, {}, u"0"_s },
        { u"0"_s, {}, u"0"_s },
        { u"x"_s, {}, u"0"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountAfterDistributionEdit(c.count, c.text), c.expected) << c.count.toStdString();
    // The sum skips what is no number and ignores blanks around a number: 2 + 0 + 3 = 5.
    EXPECT_EQ(CopiesOfDistribution({ u"2"_s, u"x"_s, u" 3"_s }), u"5"_s);
}

TEST(TitlePageRulesTest, SubjectNamesTheJobByItsFirstTwoLines)
{
    struct Case
    {
        QString subject;
        QString expected;
    };
    // Lines are trimmed, the first two are joined by "; " and a third is dropped. If just one of
    // the two has text, it stands alone without the separator, and blank lines give an empty
    // summary.
    const std::vector<Case> cases = {
        { u"  Škola \r\n Dvůr 5\r\nTřetí"_s, u"Škola; Dvůr 5"_s },
        { u"Škola"_s, u"Škola"_s },
        { u"\r\nDvůr"_s, u"Dvůr"_s },
        { u"   \r\n   "_s, QString() },
        { QString(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubjectSummary(true, c.subject, false, {}), c.expected) << c.subject.toStdString();
    // With the first flag off and the second on, the name comes from the last argument and the
    // subject is ignored.
    EXPECT_EQ(SubjectSummary(false, u"ignored"_s, true, u"Lis"_s), u"Lis"_s);
}

TEST(TitlePageRulesTest, PickListItemsSplitIntoTheirParts)
{
    // A leading "=" marks an item as default and a leading "-" is dropped; an item without either
    // is taken as it is. One sign is removed at most, so "==x" becomes the marked item "=x".
    const QList<PresetItem> presets
        = PresetItems({ u"=  jmenovité napětí [ V ]"_s, u"-proud"_s, u"výkon"_s, u"==x"_s }, false);
    QStringList items;
    QStringList marked;
    for (const PresetItem &item : presets) {
        items << item.text;
        if (item.isDefault)
            marked << item.text;
    }
    EXPECT_EQ(items, (QStringList { u"jmenovité napětí [ V ]"_s, u"proud"_s, u"výkon"_s, u"=x"_s }));
    EXPECT_EQ(marked, (QStringList { u"jmenovité napětí [ V ]"_s, u"=x"_s }));

    // With the flag on, the text in square brackets becomes the unit and the name loses the blank
    // before it. With the flag off the item stays whole, brackets included.
    const TechnicalDataPick withUnit = SplitTechnicalDataItem(u"instalovaný příkon [kW]"_s, true);
    EXPECT_EQ(withUnit.name, u"instalovaný příkon"_s);
    EXPECT_EQ(withUnit.unit, u"kW"_s);
    EXPECT_FALSE(SplitTechnicalDataItem(u"proud"_s, true).hasUnit);
    EXPECT_EQ(SplitTechnicalDataItem(u"proud [A]"_s, false).name, u"proud [A]"_s);

    // Instrument items show their parts behind "@" and carry them whole, "@" and all.
    ClientDataSet instruments;
    DefineInstrumentFields(instruments);
    instruments.CreateDataSet();
    const auto add = [&](const QString &caption, const QString &name, const QString &serial, const QString &date) {
        instruments.Append();
        instruments.FieldByName(u"PopisPrn"_s).setAsString(caption);
        instruments.FieldByName(u"Nazev"_s).setAsString(name);
        instruments.FieldByName(u"VyrCislo"_s).setAsString(serial);
        instruments.FieldByName(u"DatKalibrace"_s).setAsString(date);
        instruments.Post();
    };
    // The trailing blanks of the name are trimmed in the name list but kept in the parts of the
    // caption list below, which is why the two expectations differ.
    add(u"Izolace"_s, u"PU 182  "_s, u"123"_s, u"1.1.24"_s);
    add(QString(), u"Revex @ 2051"_s, u"A@7"_s, QString());
    add(QString(), QString(), QString(), QString()); // nothing to offer
    const InstrumentPicks names = InstrumentNameItems(instruments);
    // The name is padded to 50 characters, which puts the "@" parts behind it. The register row
    // without any text gives no item. An empty item and the entry for the preset editor close the
    // list.
    EXPECT_EQ(names.items,
        (QStringList { PadRight(u' ', 50, u"PU 182"_s) + u"@123@1.1.24@"_s,
            PadRight(u' ', 50, u"Revex @ 2051"_s) + u"@A@7@@"_s, QString(), PresetEditorItem }));
    EXPECT_EQ(names.parts.at(0), (QStringList { u"PU 182"_s, u"123"_s, u"1.1.24"_s }));
    // "A@7" could not be found again by splitting the item text at "@", so the parts are kept in a
    // list of their own with the same positions as the items.
    EXPECT_EQ(names.parts.at(1), (QStringList { u"Revex @ 2051"_s, u"A@7"_s, QString() }));
    // The empty item carries three empty parts, so picking it clears the row; the preset editor
    // entry carries none.
    EXPECT_EQ(names.parts.at(2), QStringList(3, QString()));
    EXPECT_TRUE(names.parts.at(3).isEmpty());
    const InstrumentPicks captions = InstrumentCaptionItems(instruments);
    // One captioned instrument, the empty item and the preset editor entry. Its parts have the
    // caption in front, four instead of three.
    ASSERT_EQ(captions.items.size(), 3);
    EXPECT_EQ(captions.parts.at(0), (QStringList { u"Izolace"_s, u"PU 182  "_s, u"123"_s, u"1.1.24"_s }));
}

// ---- The window on its own: panels by type, bad files -------------------------------------------

class Form0titulAloneTest : public TessoraTest
{
protected:
    std::unique_ptr<TForm0titul> openPage(int typAkce, qint64 number = 7)
    {
        // The page takes its job from the current job context, so the context has to be set before
        // the page is built. Job number 7 is used unless a test needs another.
        EXPECT_TRUE(SetJobContext(typAkce, number, u"Zkouška"_s));
        return std::make_unique<TForm0titul>(PageWindow { u"TForm0titul"_s, 0, 0 });
    }
};

// The title page goes to the job settings file, a Windows-1250 file.
TEST_F(Form0titulAloneTest, CharactersTheSettingsFileCannotHoldAreRefusedWhereTheyAreTyped)
{
    const auto page = openPage(1);
    page->show();
    // Both fields are emptied first, so the comparison sees just the typed characters that were
    // let through.
    page->eNazevAkce->clear();
    page->mCelkovyPosudek->clear();
    // Windows-1250 has neither "²" nor "Ω". One message is queued for the first of them; the
    // typing goes on around a refused character, which leaves "Hala 200 m" and " ok".
    dialogs().expectMessage(u"„²“"_s, mrOk);
    TypeText(page->eNazevAkce, u"Hala 200 m²"_s);
    EXPECT_EQ(page->eNazevAkce->text(), u"Hala 200 m"_s);
    TypeText(page->mCelkovyPosudek, u"Ω ok"_s);
    EXPECT_EQ(page->mCelkovyPosudek->toPlainText(), u" ok"_s);
}

// A memo typed past its lines shows its warning; the fields around it stay where they are, so
// the next click lands where the user aims.
TEST_F(Form0titulAloneTest, TheWarningOfAMemoPastItsLinesMovesNoField)
{
    struct Case
    {
        int typAkce;
        // A pointer to the member lets one loop reach different memos, each on a page of the job
        // type that shows it.
        TitleMemo *TForm0titul::*memo;
        int lines;
    };
    const Case cases[] = {
        { 1, &TForm0titul::mPredmetTessora, 6 },
        { 1, &TForm0titul::mCelkovyPosudek, 4 },
        { 2, &TForm0titul::mPocasi, 3 },
        { 2, &TForm0titul::mPuda, 3 },
        { 2, &TForm0titul::mPoznamky, 5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typAkce << " " << c.lines);
        const auto page = openPage(c.typAkce);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        TitleMemo &memo = *(page.get()->*c.memo);
        // The memo is first filled to exactly its number of lines, the last state without the
        // warning. One more line then brings the warning up, and the places of the fields are
        // compared between the two.
        memo.setText(QStringList(c.lines, u"řádek"_s).join(u"\r\n"_s));
        QApplication::processEvents();
        const QMap<QString, QRect> before = FieldPlaces(*page);
        // Without the memo itself among the measured fields the comparison could pass while
        // looking at nothing.
        ASSERT_TRUE(before.contains(memo.objectName()));
        memo.setText(QStringList(c.lines + 1, u"řádek"_s).join(u"\r\n"_s));
        QApplication::processEvents();
        EXPECT_EQ(MovedFields(before, FieldPlaces(*page)), QString());
    }
}

// The fixed grids of the page show every row they have without scrolling, and the instruments'
// "M" buttons each stand beside their own row.
TEST_F(Form0titulAloneTest, GridsShowEveryRowAndTheInstrumentButtonsStandBesideTheirRows)
{
    for (const int typAkce : { 1, 2, 3, 10 }) {
        SCOPED_TRACE(typAkce);
        const auto page = openPage(typAkce);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QApplication::processEvents();
        ASSERT_TRUE(page->nxgStr->isVisible() && page->nxgPristroje->isVisible());
        // Grids hidden for the job type or without rows have no last row to look at and are passed
        // over.
        for (const QTableWidget *grid : page->findChildren<QTableWidget *>()) {
            if (!grid->isVisible() || grid->rowCount() == 0)
                continue;
            SCOPED_TRACE(grid->objectName().toStdString());
            const int last = grid->rowCount() - 1;
            const QRect lastRow = grid->visualRect(grid->model()->index(last, 0));
            // Two checks for the same rule: the whole rectangle of the last row lies inside the
            // viewport, and the scroll bar has no range left to move in.
            EXPECT_TRUE(grid->viewport()->rect().contains(lastRow))
                << lastRow.bottom() << " below " << grid->viewport()->height();
            EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
        }
        for (int row = 0; row < 6; ++row) {
            SCOPED_TRACE(row);
            const QPushButton &button = *page->nxbMprist[size_t(row)];
            // Button and table have different parents, so the button's centre goes over screen
            // coordinates into those of the table's viewport before it is compared with the row.
            const QPoint centre
                = page->nxgPristroje->viewport()->mapFromGlobal(button.mapToGlobal(button.rect().center()));
            const QRect cells = page->nxgPristroje->visualRect(page->nxgPristroje->model()->index(row, 1));
            EXPECT_GE(centre.y(), cells.top());
            EXPECT_LE(centre.y(), cells.bottom());
        }
    }
}

TEST_F(Form0titulAloneTest, EachReportTypeShowsItsPanelsAndCaptions)
{
    struct Case
    {
        int typAkce;
        QString shown; // panels that show, by their letters below
        QString subjectCaption;
        QString fromCaption;
        QString nextCaption;
    };
    // a subject, b machine grid, c further data, d supplies, e protection, f network, g space class,
    // h appliances, i notes, j weather, k soil, l buildings, m first technical data, n second
    // technical data, o check box, p kind of inspection, q connection forms, r norms of H (periodic)
    const std::vector<Case> cases = {
        { 1, u"adefghopq"_s, u"Předmět tessora, provozovatel:"_s, u"provedena od"_s, u"příští tessora"_s },
        { 2, u"aijklopr"_s, u"Předmět tessora, provozovatel:"_s, u"provedena od"_s, u"příští tessora"_s },
        { 3, u"bcimp"_s, u"Předmět tessora, provozovatel:"_s, u"provedena od"_s, u"příští tessora"_s },
        { 8, u"aimp"_s, u"Předmět tessora, provozovatel:"_s, u"provedena od"_s, u"příští tessora"_s },
        { 9, u"aimnp"_s, u"Předmět tessora, provozovatel:"_s, u"provedena od"_s, u"příští tessora"_s },
        { 10, u"aimn"_s, u"Místo, provozovatel:"_s, u"provedeno od"_s, u"příští měření"_s },
        { 11, u"aimn"_s, u"Místo, provozovatel:"_s, u"provedeno od"_s, u"příští měření"_s },
        { 12, u"aimn"_s, u"Místo, provozovatel:"_s, u"provedeno od"_s, u"příští měření"_s },
        { 13, u"aimn"_s, u"Místo, provozovatel:"_s, u"provedeno od"_s, u"příští měření"_s },
    };
    for (const Case &c : cases) {
        // The stored kind is periodic, so H shows its norms.
        const QString letter = JobTypeLetter(c.typAkce);
        SCOPED_TRACE(letter.toStdString());
        IniFile(CurrentJobInitFile()).WriteString(u"Ostatni"_s, u"Spotrebice"_s, u"1"_s);
        auto page = openPage(c.typAkce);
        // Index 1 is the periodic kind; with the initial kind, index 0, the norms of a lightning
        // job would be hidden.
        page->cbTypTessora->setCurrentIndex(1);
        const std::vector<std::pair<QChar, QWidget *>> panels = {
            { u'a', page->nxhpPredmet },
            { u'b', page->nxhpPredmetS },
            { u'c', page->nxhpDalsiUdaje },
            { u'd', page->nxhpZdroje },
            { u'e', page->nxhpOchrana },
            { u'f', page->nxhpSit },
            { u'g', page->nxhpOstatniE },
            { u'h', page->nxhpSpotrebice },
            { u'i', page->nxhpPoznamky },
            { u'j', page->nxhpPocasi },
            { u'k', page->nxhpPuda },
            { u'l', page->nxhpBudovy },
            { u'm', page->nxhpSpecifikace },
            { u'n', page->nxhpSpecifikace2 },
            { u'o', page->cbKontrola },
            { u'p', page->cbTypTessora },
            { u'q', page->nxbPripoj },
            { u'r', page->nxhpOstatniH },
        };
        QString shown;
        for (const auto &[mark, widget] : panels) {
            // The page is not shown in this test, so isVisible() would be false throughout.
            // isHidden() tells whether the widget itself was hidden.
            if (!widget->isHidden())
                shown += mark;
        }
        // The letters are collected in the order of the panel table, so the expected string has to
        // be in alphabetical order too. A difference names the panel that is missing or too many.
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(page->lPredmetTessora->text(), c.subjectCaption);
        EXPECT_EQ(CellText(page->nxgDat, 0, 0), c.fromCaption);
        EXPECT_EQ(CellText(page->nxgDat, 4, 0), c.nextCaption);
        EXPECT_EQ(page->lKontrola->isHidden(), page->cbKontrola->isHidden());
        // Types N, O, P and U number the rows of their second grid and offer no list for it; the
        // transformers' grid takes the marked items of its built-in list.
        const bool numbered = QStringView(u"NOPU").contains(letter.at(0));
        EXPECT_EQ(CellText(page->nxgSpecifikace2, 6, 0),
            numbered ? u"7"_s : (letter == u"T"_s ? u"napětí na krátko"_s : QString()));
        EXPECT_EQ(page->nxbMagicSpecifikace2->isHidden(), numbered);
        // The third column of the first technical data grid belongs to machine jobs alone.
        EXPECT_EQ(page->nxgSpecifikace->isColumnHidden(2), letter != u"S"_s);
    }
}

TEST_F(Form0titulAloneTest, TheInitialKindHidesTheNormsOfLightningYetTheNormIsStored)
{
    auto page = openPage(2);
    page->cbTypTessora->setCurrentIndex(0);
    EXPECT_TRUE(page->nxhpOstatniH->isHidden());
    // The choice is made while its panel is hidden. Saving must still write it, so that it is
    // there when the kind changes and the panel comes back.
    page->rbHcsnOld->setChecked(true);
    ASSERT_TRUE(page->SaveTitlePage());
    EXPECT_EQ(IniFile(page->settingsFile()).ReadInteger(u"Ostatni"_s, u"Norma"_s, 0), 1);
    page->cbTypTessora->setCurrentIndex(2);
    EXPECT_FALSE(page->nxhpOstatniH->isHidden());
}

TEST_F(Form0titulAloneTest, ExplosiveSpacesRenameTheKindsAndKeepTheChoice)
{
    auto page = openPage(1);
    // Index 2 reads "mimořádná" for ordinary spaces and "výběrová" for explosive ones, while index
    // 1 keeps its text. The texts are replaced under the same index, so the choice survives
    // switching there and back.
    page->cbTypTessora->setCurrentIndex(2);
    // click() also sends the signal of a user's click, which setChecked() would not.
    page->rbB->click();
    EXPECT_EQ(page->cbTypTessora->itemText(1), u"periodická"_s);
    EXPECT_EQ(page->cbTypTessora->currentText(), u"výběrová"_s);
    page->rbA->click();
    EXPECT_EQ(page->cbTypTessora->currentText(), u"mimořádná"_s);
    EXPECT_EQ(page->cbTypTessora->currentIndex(), 2);
}

TEST_F(Form0titulAloneTest, BadSettingsFilesOpenWithoutHarm)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QByteArray longLine(100 * 1024, 'x');
    // The length is given because the bytes contain NULs, at which a plain literal would end.
    const std::vector<Case> cases = {
        { "NUL bytes", QByteArray("[Zprava]\r\nCislo=R\0X\r\n[Pocty]\r\nInit=1\r\nPocetPriloh=\0\0\r\n", 52) },
        { "100 KB line", "[PredmetTessora]\r\nText=" + longLine + "\r\n[Zprava]\r\nCislo=" + longLine + "\r\n" },
        { "100 KB section name", "[" + longLine + "]\r\nx=1\r\n" },
        { "no sections", longLine },
        { "binary", QByteArray(4096, '\xff') },
        { "odd values",
            "[Ostatni]\r\nNorma=abc\r\nVybuch=1\r\nPodzemi=1\r\n[TridaLPS]\r\nTrida=-7\r\n"
            "[Datum]\r\nVyhotoveni=1e308\r\nPristiDen=45\r\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetJobContext(2, 7, u"Zkouška"_s));
        writeFile(CurrentJobInitFile(), c.bytes);
        auto page = openPage(2);
        // Whatever the file holds, the page has to come up with some report number.
        EXPECT_FALSE(page->eCisloZpravy->text().isEmpty());
        EXPECT_TRUE(page->SaveTitlePage());
        // The data after the first save is the reference. What was unreadable may be dropped on
        // the first opening, but the second must read back exactly what the page wrote.
        const TitlePageData saved = page->pageData();
        auto again = openPage(2);
        EXPECT_EQ(again->pageData().PredmetTessora, saved.PredmetTessora);
        EXPECT_EQ(again->pageData().TridaLPS, saved.TridaLPS);
        EXPECT_TRUE(dialogs().shownMessages().isEmpty());
    }
}

// A settings or note file that exists but cannot be read is named when the page opens and kept
// as it is; the page still saves the other one and can be left (the close box included).
TEST_F(Form0titulAloneTest, AnUnreadableFileIsKeptAndThePageCanStillBeLeft)
{
    struct Case
    {
        const char *name;
        // The paths depend on the current job, so each case holds functions that are called after
        // the context is set. Lambdas without a capture convert to such plain function pointers.
        QString (*unreadable)();
        QString (*other)();
    };
    const std::vector<Case> cases = {
        { "settings file", [] { return CurrentJobInitFile(); }, [] { return TitleNoteFile(Globals.Job); } },
        { "note file", [] { return TitleNoteFile(Globals.Job); }, [] { return CurrentJobInitFile(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetJobContext(1, 7, u"Zkouška"_s));
        const QString unreadable = c.unreadable();
        const QString other = c.other();
        QFile::remove(other);
        QFile::remove(unreadable);
        // A folder under the file's name exists but cannot be read as a file, and it does not
        // depend on file permissions or on the user who runs the test.
        ASSERT_TRUE(QDir().mkpath(unreadable));
        // The message has to name the path, and it is queued before the page is built because the
        // files are read while it opens.
        dialogs().expectMessage(QDir::toNativeSeparators(unreadable), mrOk);
        auto page = openPage(1);
        page->pmText->insertText(u"Klíče u správce"_s);
        EXPECT_TRUE(page->SaveTitlePage());
        EXPECT_TRUE(QFileInfo(unreadable).isDir());
        EXPECT_TRUE(QFileInfo(other).isFile());
        // The page goes before the folder is removed, so the next case starts with neither of
        // them.
        page.reset();
        ASSERT_TRUE(QDir(unreadable).removeRecursively());
    }
}

TEST_F(Form0titulAloneTest, ANewOutlineJobTakesTheMarkedItemsOfItsListsOnce)
{
    ASSERT_TRUE(SetJobContext(9, 3, u"Zkouška"_s)); // T
    const QString typeDir = Globals.Job.CurrentTypeDir;
    // Written in Windows-1250 before the page opens. Two of the three items are marked with "=",
    // so they fill rows 0 and 1, and "Proud" is left out.
    writeFile(typeDir + u"specifi.ini"_s, EncodeCp1250(u"=Jmenovité napětí\r\n-Proud\r\n= Výkon\r\n"_s));
    auto page = openPage(9, 3);
    EXPECT_EQ(CellText(page->nxgSpecifikace, 0, 0), u"Jmenovité napětí"_s);
    EXPECT_EQ(CellText(page->nxgSpecifikace, 1, 0), u"Výkon"_s);
    EXPECT_EQ(CellText(page->nxgSpecifikace, 2, 0), QString());
    // The second row is changed after the pre-filling. If the marked items were taken again on the
    // next opening, "Výkon" would be back in its place.
    SetCellText(page->nxgSpecifikace, 1, 0, u"Frekvence"_s);
    ASSERT_TRUE(page->SaveTitlePage());
    page.reset();
    // Once saved, the list no longer changes the job.
    auto reopened = openPage(9, 3);
    EXPECT_EQ(CellText(reopened->nxgSpecifikace, 1, 0), u"Frekvence"_s);
}

TEST_F(Form0titulAloneTest, TheNoteFileGoesBackByteForByte)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // 501 bytes with a style mark in the middle, used twice with a line end between.
    const QByteArray longLine = QByteArray(300, 'a') + "\x02" + QByteArray(200, 'b');
    const std::vector<Case> cases = {
        { "empty", QByteArray() },
        { "Czech text and styles",
            EncodeCp1250(u"Zavolat \x02předem\x02 panu \x01Šťastnému\x01\r\n\x15klíč\x15 u "
                         u"\x03vrátnice\x03\r\n"_s) },
        { "no line end at the end", "jedna\r\ndva" },
        { "lone CR and LF", "a\rb\nc\r\n\r\n" },
        { "unbalanced marks and control bytes", "\x02tu\x04 \x01\x03\x03\x1f\x7f\tx\r\n\x15" },
        { "line longer than the editor", longLine + "\r\n" + longLine },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetJobContext(1, 7, u"Zkouška"_s));
        // The page is opened here to learn the path of its note file. It is dropped without
        // saving, and a second page then reads the bytes written in the meantime.
        auto page = openPage(1);
        writeFile(page->NoteFile(), c.bytes);
        page.reset();
        page = openPage(1);
        // The lines shown equal those of the shared text parser, while the bytes after saving
        // equal the input. A missing line end, lone CR or LF and unbalanced marks are therefore
        // neither repaired nor lost.
        EXPECT_EQ(page->pmText->lines(), PageText::fromBytes(c.bytes).lines());
        ASSERT_TRUE(page->SaveTitlePage());
        EXPECT_EQ(readFile(page->NoteFile()), c.bytes);
    }
}

TEST_F(Form0titulAloneTest, TheNoteTakesTheSharedStyleKeysAndPanels)
{
    auto page = openPage(1);
    StyledMemo *note = page->pmText;
    note->setLines({ u"volat"_s });
    // Position 5 is right behind "volat", so the style switched on there applies to what is typed
    // next and not to the word before.
    note->setCaret(0, 5);
    QTest::keyClick(note, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(note, u" hned"_s);
    // The style the keys switched on shows on its panel.
    EXPECT_TRUE(note->stylesAtCaret().testFlag(TextStyle::Bold));
    EXPECT_EQ(page->pStylT->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(page->pStylK->frameShadow(), QFrame::Raised);
    ASSERT_TRUE(page->SaveTitlePage());
    const QStringList typed = note->lines();
    ASSERT_EQ(typed.size(), 1);
    // The byte 0x02 is the mark of bold in the text and stands where the style was switched on.
    // The end of the line is left open because a closing mark may follow.
    EXPECT_TRUE(typed.at(0).startsWith(u"volat\x02 hned"_s)) << typed.at(0).toStdString();
    page.reset();
    page = openPage(1);
    EXPECT_EQ(page->pmText->lines(), typed);

    // "S" takes the styles out, "X" the whole text, each after asking.
    dialogs().expectMessage(u"zrušit veškerá zvýraznění"_s, mrYes);
    // The question is queued first, then the panel is clicked; the style marks go and the words
    // stay.
    QTest::mouseClick(page->pStylDel, Qt::LeftButton);
    EXPECT_EQ(page->pmText->lines(), QStringList { u"volat hned"_s });
    dialogs().expectMessage(u"vymazat celý text"_s, mrYes);
    QTest::mouseClick(page->pClear, Qt::LeftButton);
    EXPECT_TRUE(page->pmText->lines().join(QString()).isEmpty());
}

// A cell of one of the page's grids with a drop-down, on the page of a job type.
struct GridCellCase
{
    const char *name;
    int typAkce;
    // A pointer to the grid member, so one table can name grids of pages that do not exist yet.
    QTableWidget *TForm0titul::*grid;
    int row;
    int column;
};

TEST_F(Form0titulAloneTest, PickingThePresetEditorItemKeepsTheCellText)
{
    const std::vector<GridCellCase> cases = {
        { "protection", 1, &TForm0titul::nxgOchrana, 0, 1 },
        { "instrument name", 1, &TForm0titul::nxgPristroje, 2, 1 },
        { "instrument caption", 1, &TForm0titul::nxgPristroje, 0, 0 },
        { "technical data", 9, &TForm0titul::nxgSpecifikace, 3, 0 },
    };
    for (const GridCellCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.typAkce);
        QTableWidget *grid = (*page).*c.grid;
        // Typed by hand, so the list cannot give it back.
        const QString typed = u"vlastní text č. 5"_s;
        // The text is in no list. If choosing the preset editor entry put that entry or an empty
        // text into the cell, it could not be recovered by picking it again.
        SetCellText(grid, c.row, c.column, typed);
        grid->setCurrentCell(c.row, c.column);
        grid->editItem(grid->item(c.row, c.column));
        auto *editor = grid->viewport()->findChild<QComboBox *>();
        ASSERT_NE(editor, nullptr);
        const int presets = editor->findText(PresetEditorItem);
        ASSERT_GE(presets, 0);
        editor->setCurrentIndex(presets);
        // Changing the index in code does not send activated(), which a combo box reserves for a
        // choice by the user, so the signal is sent by hand.
        emit editor->activated(presets);
        CommitGridEditor(grid);
        EXPECT_EQ(CellText(grid, c.row, c.column), typed);
    }
}

TEST_F(Form0titulAloneTest, TheNextInspectionDayListOpensNoFurtherThanTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto page = openPage(1);
    page->move(area.topLeft());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QComboBox *day = page->cbPristiDen;
    // QRect::bottom() is the last row inside the area, hence + 1. With an area ending at 1039 and
    // the box at 700, 340 pixels are left; at 20 pixels a row that is room for 17 days.
    const int below = area.bottom() + 1 - day->mapToGlobal(QPoint(0, day->height())).y();
    const int rowHeight = ComboItemHeight(*day);
    // The 32 days do not fit below the box on this screen.
    ASSERT_LT(below, day->count() * rowHeight);
    // The limit is opened to all items first, so a smaller value after showPopup() was set by the
    // page itself.
    day->setMaxVisibleItems(day->count());
    day->showPopup();
    EXPECT_GE(day->maxVisibleItems(), 1);
    // Rows times height must fit below the box, but one row remains even where there is no room
    // for it.
    EXPECT_LE(day->maxVisibleItems() * rowHeight, std::max(below, rowHeight));
    day->hidePopup();
}

TEST_F(Form0titulAloneTest, MaximiseKeepsTheWidthAndMinimiseTakesTheProgramDown)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A second window of the program, there to show that minimising the page takes the others down
    // too.
    QWidget other;
    other.show();
    auto page = openPage(1);
    page->move(area.topLeft() + QPoint(20, 20));
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->setWindowState(Qt::WindowMaximized);
    // The request to maximise is answered by stretching the frame to the height of the work area;
    // the width stays at 856 and the window does not count as maximised.
    EXPECT_FALSE(page->isMaximized());
    EXPECT_EQ(page->width(), 856);
    EXPECT_EQ(page->frameGeometry().height(), area.height());

    page->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(page->isMinimized());
    EXPECT_TRUE(other.isMinimized());
}

TEST_F(Form0titulAloneTest, CountsOfTheDistributionFollowTheTexts)
{
    auto page = openPage(1);
    // A new job: three copies, two for the operator and one for the technician.
    EXPECT_EQ(CellText(page->nxgStr, 2, 1), u"3"_s);
    EXPECT_EQ(CellText(page->nxgStr, 3, 2), u"provozovatel"_s);
    // Clearing the text in row 4 sets its count to 0, and the total in row 2 falls from 3 to 2.
    // The text typed into row 5 counts one copy, and the 4 typed into row 3 then gives 4 + 0 + 1 =
    // 5.
    SetCellText(page->nxgStr, 4, 2, QString());
    EXPECT_EQ(CellText(page->nxgStr, 4, 1), u"0"_s);
    EXPECT_EQ(CellText(page->nxgStr, 2, 1), u"2"_s);
    SetCellText(page->nxgStr, 5, 2, u"archiv"_s);
    EXPECT_EQ(CellText(page->nxgStr, 5, 1), u"1"_s);
    SetCellText(page->nxgStr, 3, 1, u"4"_s);
    EXPECT_EQ(CellText(page->nxgStr, 2, 1), u"5"_s);
    EXPECT_EQ(CellText(page->nxgStr, 0, 1), u"X"_s);
    // The first row counts no number but shows "X", and the text of row 1 is not open to typing.
    EXPECT_FALSE(page->nxgStr->item(1, 2)->flags() & Qt::ItemIsEditable);
}

// ---- Through the main window --------------------------------------------------------------------

struct JobRow
{
    int type;
    QString name;
    // Defaults for the fields few tests need: no previous inspection and no year for the next one.
    double previous = EmptyDate;
    QString nextYear = {};
};

class Form0titulTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Dates from menus, the year list and new dates depend on today, so the clock stands still
        // at 20 November 2024.
        Clock::setFixed(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
        IniFile(dataPath(u"tessora.ini"_s)).WriteBool(u"INIT"_s, u"Tip"_s, false);
        // The registry is shared by the process. It is emptied first, so just the title page is
        // registered, whatever ran before.
        ClearPageWindows();
        RegisterPageWindow(u"TForm0titul"_s, CreateTitlePage);
        InstallPresetEditor();
        InstallPageNavigation();
    }

    void TearDown() override
    {
        // The window goes first, while the registry and hooks its pages may use are still in
        // place.
        m_window.reset();
        // Pages are deleted with deleteLater(), and no event loop is running here to carry that
        // out. The pending deletions are therefore delivered by hand before the hooks are taken
        // away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearPageWindows();
        // The hooks are global pointers and would otherwise stay set for the next test.
        MainWindowServices::openJob = nullptr;
        PresetEditor = nullptr;
        // A test that stops between arming a fault and clearing it must not break the writes of
        // the following ones.
        WriteFaults::clear();
        TessoraTest::TearDown();
    }

    void openMainWindow(const std::vector<JobRow> &jobs)
    {
        ClientDataSet odber;
        DefineCustomerFields(odber);
        odber.CreateDataSet();
        odber.Append();
        odber.FieldByName(u"Firma"_s).setAsString(u"Škola"_s);
        // One customer owns all the jobs, and the customer row carries their number.
        odber.FieldByName(u"PocetAkci"_s).setAsInteger(int(jobs.size()));
        odber.Post();
        ASSERT_TRUE(odber.SaveToFile(dataPath(u"odberatl.xw"_s)));
        ClientDataSet akce;
        DefineJobFields(akce);
        akce.CreateDataSet();
        for (size_t n = 0; n < jobs.size(); ++n) {
            akce.Append();
            // The sort key is the position padded to 15 digits. Job numbers are not set here; the
            // tests count on the jobs being numbered from 1 in the order given.
            akce.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(n + 1, 15, 10, QChar(u'0')));
            akce.FieldByName(u"CisloOdberatele"_s).setAsInteger(1);
            akce.FieldByName(u"NazevAkce"_s).setAsString(jobs[n].name);
            akce.FieldByName(u"TypAkce"_s).setAsInteger(jobs[n].type);
            // The stored kind is 2, so a test that chooses another kind can tell its own value
            // from the initial one.
            akce.FieldByName(u"TypTessora"_s).setAsInteger(2);
            // Every job starts as inspected on 4 and 5 November 2024; the expected half-year and
            // year values are counted from there.
            akce.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(day(2024, 11, 4));
            akce.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(day(2024, 11, 5));
            akce.FieldByName(u"DatVykonanoRok"_s).setAsInteger(2024);
            akce.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(jobs[n].previous);
            akce.FieldByName(u"DatPristiRok"_s).setAsString(jobs[n].nextYear);
            akce.FieldByName(u"Stav"_s).setAsString(u"A"_s);
            akce.Post();
        }
        ASSERT_TRUE(akce.SaveToFile(dataPath(u"akce.xw"_s)));
        // Both tables must be on disk by now, since the main window loads its lists from the data
        // folder.
        m_window = std::make_unique<TFormMain>();
        m_window->show();
    }

    PageNavigator &navigator() { return PageNavigator::of(*m_window); }
    // The cast gives null while another page is shown, which openJob uses to make sure that the
    // title page came up.
    TForm0titul *page() { return qobject_cast<TForm0titul *>(navigator().PageForm()); }
    ClientDataSet &jobs() { return *m_window->cdsAkce; }
    ClientDataSet &instruments() { return *m_window->cdsMerPrist; }

    void openJob(int number)
    {
        // The open button works on the current row of the job table, so the row is located first.
        ASSERT_TRUE(jobs().Locate(u"CisloAkce"_s, number));
        m_window->nxbAkceOpen->click();
        waitForPage(0);
        ASSERT_NE(page(), nullptr);
    }

    void waitForPage(int code)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The page code alone can be right while a change is still under way. The page
                // counts as reached once it exists, carries the code and neither of the
                // navigator's two timers is running.
                return navigator().PageForm() && navigator().CurrentPage == code
                    && !navigator().TimerAkceStart->isActive() && !navigator().TimerAkcePokracovani->isActive();
            },
            3000))
            << "waiting for page " << code;
    }

    QString jobText(int number, const QString &field)
    {
        // Reads the table in memory, not the file. What is on disk is checked separately by
        // loading akce.xw into a table of its own.
        const QVariant value = jobs().Lookup(u"CisloAkce"_s, number, field);
        return value.toString();
    }

private:
    std::unique_ptr<TFormMain> m_window;
};

TEST_F(Form0titulTest, AnElectricalTitlePageFilledInIsKeptWhenLeftAndOpenedAgain)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    p->eCisloZpravy->setText(u"RZ-77/2024"_s);
    p->mPredmetTessora->setText(u"Škola Dvůr\r\nU Lípy 5"_s);
    SetCellText(p->nxgZdroje, 0, 1, u"síť ČEZ"_s);
    SetCellText(p->nxgZdroje, 1, 3, u"250"_s);
    SetCellText(p->nxgOchrana, 0, 1, u"samočinné odpojení"_s);
    p->nxcbSitD[0]->setEditText(u"TN-S"_s);
    p->nxcbSitN[0]->setEditText(u"3x230V/400V/50Hz AC"_s);
    p->rbB->setChecked(true);
    p->cbSpotrebice->setChecked(false);
    p->mPoznamky->setText(u"bez závad"_s);
    p->cbKontrola->setChecked(true);
    p->cbTypTessora->setCurrentIndex(1);
    p->mCelkovyPosudek->setText(u"Schopno\r\nbezpečného provozu"_s);
    SetCellText(p->nxgPristroje, 0, 1, u"PU 182"_s);
    SetCellText(p->nxgPristroje, 0, 2, u"A123"_s);
    SetCellText(p->nxgStr, 1, 1, u"2"_s);
    SetCellText(p->nxgStr, 5, 2, u"archiv"_s);
    p->dtpDatOd->setDate(QDate(2024, 11, 10));
    p->dtpDatPredchozi->setDate(QDate(2021, 11, 3));
    p->dtpDatVyhotoveni->setDate(QDate(2024, 11, 18));
    p->cbPristiDen->setCurrentText(u"15"_s);
    p->cbAltNadpis->setEditText(u"ZPRÁVA O KONTROLE"_s);
    p->pmText->setLines({ u"zavolat \x02předem\x02"_s });
    // The data is taken from the filled page, so the long lists below can be compared as a whole.
    // Values that matter by themselves are also checked against the typed text.
    const TitlePageData before = p->pageData();
    // Turns null when the page is deleted. Waiting for it makes sure that the page opened later is
    // a new one that had to read its data, not the old one shown again.
    QPointer<TForm0titul> left = p;

    p->nxbDalsi->click();
    waitForPage(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.isNull(); }, 3000));
    RequestPage(0);
    waitForPage(0);
    p = page();
    ASSERT_NE(p, nullptr);

    const TitlePageData after = p->pageData();
    EXPECT_EQ(after.Job, before.Job);
    EXPECT_EQ(after.CisloZpravy, u"RZ-77/2024"_s);
    EXPECT_EQ(after.PredmetTessora, before.PredmetTessora);
    EXPECT_EQ(after.ZdrojText, before.ZdrojText);
    EXPECT_EQ(after.ZdrojVykon, before.ZdrojVykon);
    EXPECT_EQ(after.Ochrana, before.Ochrana);
    EXPECT_EQ(after.SitSystem, before.SitSystem);
    EXPECT_EQ(after.SitNapeti, before.SitNapeti);
    EXPECT_TRUE(after.Vybuch);
    EXPECT_FALSE(after.Spotrebice);
    EXPECT_EQ(after.Poznamky, u"bez závad"_s);
    EXPECT_TRUE(after.Kontrola);
    EXPECT_EQ(after.CelkovyPosudek, before.CelkovyPosudek);
    EXPECT_EQ(after.Pristroje, before.Pristroje);
    EXPECT_EQ(after.PocetPriloh, u"2"_s);
    EXPECT_EQ(after.Rozdelovnik, before.Rozdelovnik);
    // Two copies for the operator, one for the technician and one for the "archiv" row typed
    // above.
    EXPECT_EQ(after.PocetVyhotoveni, u"4"_s);
    EXPECT_EQ(after.PristiDen, u"15"_s);
    EXPECT_EQ(after.DatVyhotoveni, day(2024, 11, 18));
    EXPECT_EQ(after.AltNadpis, u"ZPRÁVA O KONTROLE"_s);
    EXPECT_EQ(p->pmText->lines(), QStringList { u"zavolat \x02předem\x02"_s });
    EXPECT_EQ(p->cbTypTessora->currentText(), u"periodická"_s);
    EXPECT_FALSE(p->nxhpPoznamky->isHidden());
    // The panel of appliances follows its check box, which was saved as off, while the notes stay
    // visible.
    EXPECT_TRUE(p->nxhpSpotrebice->isHidden());
    // The job record holds the kind, the dates and the year of the inspection.
    EXPECT_EQ(jobText(1, u"TypTessora"_s), u"1"_s);
    EXPECT_EQ(jobText(1, u"DatVykonanoRok"_s), u"2024"_s);
    // The note has its own file in the folder of the job type, beside the settings.
    EXPECT_TRUE(QFileInfo::exists(dataPath(u"Elektro/8-Pozn0/8-000001.txd"_s)));
}

TEST_F(Form0titulTest, TheDefaultReportNumberIsStoredEmptyAndFollowsTheYear)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    EXPECT_EQ(page()->eCisloZpravy->text(), u"RE-24-0001"_s);
    // The typed number equals the default except for the blanks around it. It is therefore treated
    // as the default and stored empty, which lets the page work it out again later.
    page()->eCisloZpravy->setText(u" RE-24-0001 "_s);
    // The year in the default number comes from the from-date, so moving that to 2025 turns 24
    // into 25 on the next opening, as checked at the end.
    page()->dtpDatOd->setDate(QDate(2025, 1, 2));
    ASSERT_TRUE(page()->SaveTitlePage());
    EXPECT_EQ(IniFile(page()->settingsFile()).ReadString(u"Zprava"_s, u"Cislo"_s, u"?"_s), QString());
    page()->nxbPages[0]->click(); // the page shown: nothing
    // Gives a page change started by mistake the time to happen before the history is compared.
    QTest::qWait(20);
    EXPECT_EQ(navigator().lbHistorie, QStringList { u"0"_s });
    page()->nxbDalsi->click();
    waitForPage(1);
    RequestPage(0);
    waitForPage(0);
    EXPECT_EQ(page()->eCisloZpravy->text(), u"RE-25-0001"_s);
}

TEST_F(Form0titulTest, LeavingByKeyOrByTheCloseBoxSavesThePage)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    page()->mPoznamky->setText(u"klávesa"_s);
    page()->cbSpotrebice->setChecked(false);
    // F12 goes on to the next page even though the focus is in an ordinary edit.
    QTest::keyClick(page()->eCisloZpravy, Qt::Key_F12);
    waitForPage(1);
    // The file is read directly, so a value still held just by the page would not pass.
    const QString file = JobInitFile(1, 1);
    EXPECT_EQ(ReadIniText(IniFile(file), u"Poznamky"_s, u"Text"_s), u"klávesa"_s);

    RequestPage(0);
    waitForPage(0);
    page()->mPoznamky->setText(u"zavření"_s);
    // Closing the window takes another way out than the keys and buttons, so the stored text is
    // checked once more with a new value.
    page()->close();
    EXPECT_EQ(ReadIniText(IniFile(file), u"Poznamky"_s, u"Text"_s), u"zavření"_s);
}

TEST_F(Form0titulTest, ThePageKeepsToTheSettingsFileOfItsOwnJob)
{
    // Job 1 is of type 2 and job 2 of type 1, so mixing up the number and the type would lead to
    // another file.
    openMainWindow({ { 2, u"Hromosvod"_s }, { 1, u"Rozvodna"_s } });
    openJob(1);
    // A code the lightning type has no page for falls back to the title page.
    RequestPage(PageCodes::GridConnectionCez);
    waitForPage(0);
    page()->mPoznamky->setText(u"vlastní soubor"_s);
    // Whatever the current-job globals say meanwhile, the page saves to the job it was opened for.
    ASSERT_TRUE(SetJobContext(1, 2, u"Rozvodna"_s));
    ASSERT_TRUE(page()->SaveTitlePage());
    EXPECT_EQ(ReadIniText(IniFile(JobInitFile(1, 2)), u"Poznamky"_s, u"Text"_s), u"vlastní soubor"_s);
    EXPECT_FALSE(QFileInfo::exists(JobInitFile(2, 1)));
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Hromosvod"_s);
}

TEST_F(Form0titulTest, TheNoPreviousInspectionDayShowsEmptyAndIsStoredAsTheEmptyDate)
{
    // Day number 20000 and the empty date both mean that there was no previous inspection. The two
    // show as blank alike, and saving turns 20000 into the empty date.
    openMainWindow({ { 1, u"Nová"_s, 20000 }, { 2, u"Starší"_s, EmptyDate } });
    for (int number : { 1, 2 }) {
        SCOPED_TRACE(number);
        openJob(number);
        EXPECT_TRUE(page()->dtpDatPredchozi->isBlank());
        EXPECT_EQ(page()->dtpDatPredchozi->text(), u" "_s);
        EXPECT_TRUE(page()->dtpDatVyhotoveni->isBlank());
        ASSERT_TRUE(page()->SaveTitlePage());
        EXPECT_EQ(jobs().Lookup(u"CisloAkce"_s, number, u"DatPredchoziTessora"_s).toDouble(), EmptyDate);
        // The job has to be closed completely before the next one can be opened from the list.
        page()->nxbAkce->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    }
}

TEST_F(Form0titulTest, TheNextInspectionMenuAndTheYearListWriteTheJobRecord)
{
    // The stored year 2051 lies beyond the usual end of the list, 2039, and must still be offered
    // and shown.
    openMainWindow({ { 1, u"Rozvodna"_s, EmptyDate, u"2051"_s } });
    openJob(1);
    EXPECT_EQ(page()->dbcbPristiRok->currentText(), u"2051"_s);
    // Position 0 is the empty item, so a real year is found at 1 or later.
    EXPECT_GE(page()->dbcbPristiRok->findText(u"2024"_s), 1);
    triggerMenuItem(page()->pmMagicPristi, u"za 1/2 roku"_s); // from 4.11.2024
    // The menu writes the job record, and the two boxes show the change: November plus six months
    // is May 2025.
    EXPECT_EQ(jobText(1, u"DatPristiMesic"_s), u"05"_s);
    EXPECT_EQ(jobText(1, u"DatPristiRok"_s), u"2025"_s);
    EXPECT_EQ(page()->dbcbPristiRok->currentText(), u"2025"_s);
    EXPECT_EQ(page()->dbcbPristiMesic->currentText(), u"05"_s);
    // Yesterday is 19 November by the fixed clock. The to-date was 5 November and would lie before
    // the from-date, so it moves along. The week chosen next leads to 26 November.
    triggerMenuItem(page()->pmMagicOd, u"včera"_s);
    EXPECT_EQ(page()->dtpDatOd->date(), QDate(2024, 11, 19));
    EXPECT_EQ(page()->dtpDatDo->date(), QDate(2024, 11, 19)); // the to-date is never before it
    triggerMenuItem(page()->pmMagicDo, u"týden"_s);
    EXPECT_EQ(page()->dtpDatDo->date(), QDate(2024, 11, 26));
    triggerMenuItem(page()->pmMagicVyhotoveni, u"nastavit dle \"provedena do\""_s);
    EXPECT_EQ(page()->dtpDatVyhotoveni->dayNumber(), day(2024, 11, 26));
}

// A name longer than its edit shows its beginning, as loaded and as taken from the subject.
TEST_F(Form0titulTest, ALongJobNameShowsItsBeginning)
{
    const QString name = u"Rekonstrukce elektroinstalace"_s;
    openMainWindow({ { 1, name }, { 1, NewJobName } });
    openJob(1);
    TForm0titul *p = page();
    p->show();
    // The name has to be wider than its edit, or the position of the cursor would say nothing
    // about what is visible.
    ASSERT_GT(p->eNazevAkce->fontMetrics().horizontalAdvance(name), p->eNazevAkce->width());
    EXPECT_EQ(p->eNazevAkce->text(), name);
    // An edit scrolls to keep its cursor in sight, so a cursor at 0 shows the beginning of the
    // text.
    EXPECT_EQ(p->eNazevAkce->cursorPosition(), 0);

    p->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));

    openJob(2);
    p = page();
    p->mPredmetTessora->setText(u"Administrativní budova Nádražní 12\r\nPlzeň"_s);
    // Taking the name from the subject sets the text by another way than loading, so the cursor is
    // checked there as well.
    p->UpdateJobNameFromSubject();
    EXPECT_TRUE(p->eNazevAkce->text().startsWith(u"Administrativní budova"_s));
    EXPECT_EQ(p->eNazevAkce->cursorPosition(), 0);
}

TEST_F(Form0titulTest, ANewJobIsNamedAfterItsSubjectUntilItHasAName)
{
    openMainWindow({ { 1, NewJobName } });
    openJob(1);
    TForm0titul *p = page();
    p->mPredmetTessora->setText(u"Bytový dům\r\nNádražní 12\r\nPlzeň"_s);
    // The placeholder name is replaced by the first two lines of the subject. The job record, the
    // edit and the window title all change together, and the third line is left out.
    p->UpdateJobNameFromSubject();
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Bytový dům; Nádražní 12"_s);
    EXPECT_EQ(p->eNazevAkce->text(), u"Bytový dům; Nádražní 12"_s);
    EXPECT_TRUE(p->windowTitle().endsWith(u"Bytový dům; Nádražní 12 [000001]"_s));

    // Alt+4 with three lines does nothing; Alt+3 takes the third line.
    QTest::keyClick(p->eCisloZpravy, Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Bytový dům; Nádražní 12"_s);
    QTest::keyClick(p->eCisloZpravy, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Plzeň"_s);
    // By now the job has a name of its own, so a changed subject no longer renames it.
    p->mPredmetTessora->setText(u"Jiný dům"_s);
    p->UpdateJobNameFromSubject();
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Plzeň"_s);
}

TEST_F(Form0titulTest, TheJobRowIsOnTheDiskOnceTheJobIsClosed)
{
    struct Case
    {
        const char *how;
        // The second case needs waitForPage() of the fixture, so its lambda captures the test and
        // a plain function pointer would not do.
        std::function<void(TForm0titul &)> close;
    };
    const std::vector<Case> cases = {
        { "ZPĚT", [](TForm0titul &page) { page.nxbAkce->click(); } },
        { "from another page", [this](TForm0titul &page) {
             // The title page is left for page 3 first and the job closed from there. The title
             // page may be deleted by then, so nothing after the call touches it.
             page.nxbPages[3]->click();
             waitForPage(3);
             RequestPage(PageCodes::CloseToJobList);
         } },
    };
    openMainWindow({ { 1, u"Rozvodna"_s }, { 1, u"Kotelna"_s } });
    for (int job = 1; const Case &c : cases) {
        SCOPED_TRACE(c.how);
        openJob(job);
        TForm0titul *p = page();
        const QString name = u"Hala "_s + QString::number(job);
        p->eNazevAkce->setText(name);
        // Setting the text in code is not a user's edit, so the step that takes the name over is
        // called directly.
        p->UpdateJobNameFromEdit();
        p->dtpDatOd->setDate(QDate(2024, 11, 12));
        c.close(*p);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));

        // What a restart after a crash at the job list would read.
        ClientDataSet stored;
        // A separate table loaded from the file shows what was written; the table of the main
        // window would show the change even if it had never been saved.
        ASSERT_TRUE(stored.LoadFromFile(dataPath(u"akce.xw"_s)).ok());
        EXPECT_EQ(stored.Lookup(u"CisloAkce"_s, job, u"NazevAkce"_s).toString(), name);
        EXPECT_EQ(stored.Lookup(u"CisloAkce"_s, job, u"DatVykonanoOd"_s).toDouble(), day(2024, 11, 12));
        ++job;
    }
}

TEST_F(Form0titulTest, ANewJobWithoutASubjectKeepsItsNameWhenThePageIsLeft)
{
    openMainWindow({ { 1, NewJobName } });
    openJob(1);
    TForm0titul *p = page();
    // Nothing, blanks only, or blank first lines: no summary, no new name.
    for (const QString &subject : { QString(), u"   "_s, u" \r\n  \r\n"_s }) {
        SCOPED_TRACE(subject.toStdString());
        p->mPredmetTessora->setText(subject);
        p->UpdateJobNameFromSubject();
        EXPECT_EQ(jobText(1, u"NazevAkce"_s), NewJobName);
        EXPECT_EQ(p->eNazevAkce->text(), NewJobName);
    }
    // Leaving the page from the empty subject, where a new job starts.
    p->mPredmetTessora->clear();
    p->activateWindow();
    // A widget gets the keyboard focus once its window is active. Both are waited for, so that the
    // key really leaves from the subject field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    p->mPredmetTessora->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->mPredmetTessora->hasFocus(); }, 1000));
    QTest::keyClick(p->mPredmetTessora, Qt::Key_F12);
    waitForPage(1);
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), NewJobName);
    // The placeholder stands in the title of the next page too, with the job number in six digits.
    EXPECT_TRUE(navigator().PageForm()->windowTitle().contains(u": (nová akce) [000001]"_s))
        << navigator().PageForm()->windowTitle().toStdString();

    // The subject typed later still names the job.
    RequestPage(0);
    waitForPage(0);
    page()->mPredmetTessora->setText(u"Sklad"_s);
    page()->UpdateJobNameFromSubject();
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Sklad"_s);
}

TEST_F(Form0titulTest, StoredVerdictsArePerTypeAndPosition)
{
    openMainWindow({ { 1, u"Rozvodna"_s }, { 2, u"Hromosvod"_s } });
    openJob(1);
    TForm0titul *p = page();
    for (const QString &text : { u"první"_s, u"Bez závad.\r\nSchopno provozu."_s }) {
        // Both texts go to position 2, so the second replaces the first and the file ends up with
        // one record.
        p->mCelkovyPosudek->setText(text);
        dialogs().expectMessage(u"na pozici 2?"_s, mrYes);
        dialogs().expectMessage(u"Uloženo."_s, mrOk);
        p->nxbPosXRightClick(2);
    }
    // The memo is emptied, so the text seen afterwards can only come from the stored verdict.
    p->mCelkovyPosudek->setText({});
    p->nxbPosXClick(2);
    EXPECT_EQ(p->mCelkovyPosudek->text(), u"Bez závad.\r\nSchopno provozu."_s);
    ClientDataSet stored;
    ASSERT_TRUE(stored.LoadFromFile(dataPath(u"posudky.xw"_s)).ok());
    EXPECT_EQ(stored.RecordCount(), 1);
    p->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));

    // The same position in a lightning job is still free: verdicts belong to a job type, and the
    // memo keeps its text when there is nothing to load.
    openJob(2);
    page()->mCelkovyPosudek->setText(u"beze změny"_s);
    dialogs().expectMessage(u"Na této pozici zatím není"_s, mrOk);
    page()->nxbPosXClick(2);
    EXPECT_EQ(page()->mCelkovyPosudek->text(), u"beze změny"_s);
    dialogs().verifyAllConsumed();
}

TEST_F(Form0titulTest, AVerdictThatCannotBeStoredKeepsTheStoredOnesAndIsStoredNextTime)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    p->mCelkovyPosudek->setText(u"první"_s);
    dialogs().expectMessage(u"na pozici 1?"_s, mrYes);
    dialogs().expectMessage(u"Uloženo."_s, mrOk);
    p->nxbPosXRightClick(1);
    const QString file = dataPath(u"posudky.xw"_s);
    // The bytes after the first successful save, which each failed save below has to leave
    // untouched.
    const QByteArray stored = readFile(file);

    // Each way in which a write can fail is tried in turn. The fault is armed once the dialogs are
    // queued and cleared right after the click, so it hits the saving of the verdict and not the
    // reads that follow.
    for (const WriteFaultCase &fault : WriteFaultCases()) {
        SCOPED_TRACE(fault.name);
        p->mCelkovyPosudek->setText(u"druhý"_s);
        dialogs().expectMessage(u"na pozici 1?"_s, mrYes);
        // In place of the confirmation a message naming the file is expected.
        dialogs().expectMessage(QDir::toNativeSeparators(file), mrOk);
        fault.arm();
        p->nxbPosXRightClick(1);
        WriteFaults::clear();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(readFile(file), stored);
        EXPECT_EQ(p->mCelkovyPosudek->text(), u"druhý"_s);
    }
    // With no fault armed the same text is stored, so the failures have not left the table in a
    // state that prevents later saves.
    dialogs().expectMessage(u"na pozici 1?"_s, mrYes);
    dialogs().expectMessage(u"Uloženo."_s, mrOk);
    p->nxbPosXRightClick(1);
    ClientDataSet verdicts;
    ASSERT_TRUE(verdicts.LoadFromFile(file).ok());
    // A verdict is keyed by the letter of the job type and the position, here E and 1.
    ASSERT_TRUE(verdicts.Locate(u"kod"_s, u"E1"_s));
    EXPECT_EQ(verdicts.FieldByName(u"text"_s).asString(), u"druhý"_s);
}

TEST_F(Form0titulTest, AttachmentsAreAddedRenamedAndTheLastOneTakesItsFolder)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    EXPECT_FALSE(p->pPrilohyInfo->isHidden());
    writeFile(programDir() + u"/in/foto.jpg"_s, "jpeg");
    writeFile(programDir() + u"/in/plan.jpg"_s, "plan");
    p->AddAttachment(programDir() + u"/in/foto.jpg"_s);
    p->AddAttachment(programDir() + u"/in/plan.jpg"_s);
    // Nothing is overwritten: the second file of the same name is refused with a message and the
    // list keeps two entries.
    dialogs().expectMessage(u"příloha se stejným názvem už byla vložena"_s, mrOk);
    p->AddAttachment(programDir() + u"/in/plan.jpg"_s);
    const QString folder = p->attachmentsFolder();
    EXPECT_EQ(AttachmentFiles(folder), (QStringList { u"foto.jpg"_s, u"plan.jpg"_s }));
    EXPECT_TRUE(p->pPrilohyInfo->isHidden());
    // The files stand at the bottom of the list.
    EXPECT_EQ(CellText(p->nxg, p->nxg->rowCount() - 1, 1), u"plan.jpg"_s);

    const int fotoRow = p->nxg->rowCount() - 2;
    // Renaming to a taken name asks again; a name leaving the folder is refused.
    dialogs().expectModal(u"TFormInput"_s, [](QDialog &d) {
        static_cast<TFormInput &>(d).eMain->setText(u"plan"_s);
        return int(mrOk);
    });
    dialogs().expectMessage(u"již existuje"_s, mrOk);
    dialogs().expectModal(u"TFormInput"_s, [](QDialog &d) {
        static_cast<TFormInput &>(d).eMain->setText(u"../venku"_s);
        return int(mrOk);
    });
    dialogs().expectMessage(u"nesmí obsahovat"_s, mrOk);
    dialogs().expectModal(u"TFormInput"_s, [](QDialog &d) {
        static_cast<TFormInput &>(d).eMain->setText(u"dvůr"_s);
        return int(mrOk);
    });
    // The right button opens the menu and picks the row the menu's actions work on. The menu is
    // closed again and the action called directly.
    QTest::mouseRelease(
        p->nxg->viewport(), Qt::RightButton, {}, p->nxg->visualItemRect(p->nxg->item(fotoRow, 1)).center());
    ASSERT_TRUE(p->pmPrilohy->isVisible());
    p->pmPrilohy->close();
    p->miPrilRenameClick();
    EXPECT_EQ(AttachmentFiles(folder), (QStringList { u"dvůr.jpg"_s, u"plan.jpg"_s }));
    // The refused name would have put the file one folder higher, so that place is looked at as
    // well.
    EXPECT_FALSE(QFileInfo::exists(dataPath(u"Elektro/P-Priloh/venku.jpg"_s)));

    dialogs().expectMessage(u"VŠECHNY"_s, mrYes);
    p->miPrilDelAllClick();
    // An attachments folder exists only while it holds something; with the last file gone it is
    // removed and the hint for an empty list returns.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(p->pPrilohyInfo->isHidden());
    dialogs().verifyAllConsumed();
}

// Types into a cell of a title-page grid through its in-place editor, as a user does, and commits.
void typeIntoCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setFocus();
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    // Editors of earlier cells are deleted later and would still be among the children of the
    // viewport. They are cleared away first, and of those found just the visible one is used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLineEdit *editor = nullptr;
    for (QLineEdit *edit : grid->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            editor = edit;
    ASSERT_NE(editor, nullptr);
    // Selecting everything makes the inserted text replace the old content instead of joining it.
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over after the key has been handled, so the cell is watched until
    // it shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CellText(grid, row, column) == text; }, 2000));
}

TEST_F(Form0titulTest, AMachineJobTakesItsNameFromTheMachineNameWhileItHasNone)
{
    openMainWindow({ { 3, u"(nová akce)"_s }, { 3, u"Linka 2"_s } });
    openJob(1);
    TForm0titul *p = page();
    // Row 1 is not the name of the machine, so filling it in leaves the placeholder alone.
    typeIntoCell(p->nxgPredmetS, 1, 1, u"SV 18"_s);
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"(nová akce)"_s) << "only the name cell names the job";
    typeIntoCell(p->nxgPredmetS, 0, 1, u"Soustruh hrotový"_s);
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Soustruh hrotový"_s);
    EXPECT_EQ(p->eNazevAkce->text(), u"Soustruh hrotový"_s);
    EXPECT_TRUE(p->windowTitle().contains(u"Soustruh hrotový"_s)) << p->windowTitle().toStdString();
    // Once named, the job keeps its name.
    typeIntoCell(p->nxgPredmetS, 0, 1, u"Fréza"_s);
    EXPECT_EQ(jobText(1, u"NazevAkce"_s), u"Soustruh hrotový"_s);
    p->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));

    openJob(2);
    // This job came with a real name, which the machine name must not replace.
    typeIntoCell(page()->nxgPredmetS, 0, 1, u"Lis"_s);
    EXPECT_EQ(jobText(2, u"NazevAkce"_s), u"Linka 2"_s);
}

TEST_F(Form0titulTest, ADateTypedWholeOverADatePickerIsTaken)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    for (TitleDatePicker *picker : { p->dtpDatOd, p->dtpDatVyhotoveni }) {
        SCOPED_TRACE(picker->objectName().toStdString());
        // The clicks land near the left edge, in the middle and further right, and so on different
        // parts of the date. Wherever typing begins, the whole date has to be taken and not just
        // one part of it.
        for (const double x : { 0.15, 0.5, 0.8 }) {
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(int(picker->width() * x), picker->height() / 2));
            QTest::keyClicks(picker, u"15.12.2026"_s);
            QTest::keyClick(picker, Qt::Key_Tab);
            EXPECT_EQ(picker->date(), QDate(2026, 12, 15)) << x;
            // The old date is put back, so the next round cannot pass with the value left by the
            // previous one.
            picker->setDate(QDate(2024, 11, 4));
        }
    }
}

TEST_F(Form0titulTest, EveryTextIsReadableWholeAtTheDefaultSize)
{
    // One job for each type letter. The type number is the position of the letter in
    // JobTypeLetters plus 1, since positions count from 0.
    const QString types = u"EHSVTOPNU"_s;
    std::vector<JobRow> jobs;
    for (QChar letter : types)
        jobs.push_back({ int(JobTypeLetters.indexOf(letter)) + 1, u"Akce "_s + letter });
    openMainWindow(jobs);
    for (int n = 1; n <= int(jobs.size()); ++n) {
        SCOPED_TRACE(types.at(n - 1).toLatin1());
        openJob(n);
        TForm0titul *p = page();
        EXPECT_EQ(p->width(), 856);
        // The longest network a technician picks.
        for (int n = 0; n < 3; ++n) {
            p->nxcbSitD[n]->setCurrentText(u"TN-C-S"_s);
            p->nxcbSitN[n]->setCurrentText(u"3x230V/400V/50Hz AC"_s);
        }
        // The grids fit their rows once the page is laid out.
        (void)QTest::qWaitFor([&] { return ClippedTexts(*p).isEmpty(); }, 2000);
        EXPECT_EQ(ClippedTexts(*p), QStringList());
        p->nxbAkce->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    }
}

TEST_F(Form0titulTest, TheDatesGridStaysInPlaceAndTheInstrumentColumnsCarryTheirCaptions)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    // A click on a date keeps the captions in sight: the grid never scrolls sideways.
    for (QWidget *picker : std::initializer_list<QWidget *> { p->dtpDatOd, p->dtpDatVyhotoveni, p->cbPristiDen }) {
        // The click goes close to the right edge of the widget, where scrolling it into view would
        // push the captions out on the left.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 5, picker->height() / 2));
        // Escape closes whatever the click has opened. It goes to the widget with the focus, or to
        // the picker itself if nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : picker, Qt::Key_Escape);
        EXPECT_EQ(p->nxgDat->horizontalScrollBar()->value(), 0) << picker->objectName().toStdString();
        EXPECT_EQ(p->nxgDat->visualItemRect(p->nxgDat->item(0, 0)).left(), 0);
    }
    // Columns no wider than the viewport leave nothing to scroll to, which is the reason the
    // captions stay.
    EXPECT_LE(p->nxgDat->horizontalHeader()->length(), p->nxgDat->viewport()->width());

    // The captions of the instruments are the header of their own columns, and a calibration
    // date fits its column whole.
    QTableWidget *instruments = p->nxgPristroje;
    EXPECT_FALSE(instruments->horizontalHeader()->isHidden());
    EXPECT_EQ(instruments->horizontalHeaderItem(1)->text(), u"název"_s);
    EXPECT_EQ(instruments->horizontalHeaderItem(2)->text(), u"výrobní číslo"_s);
    EXPECT_EQ(instruments->horizontalHeaderItem(3)->text(), u"dat.kalibrace"_s);
    EXPECT_LE(instruments->horizontalHeader()->length(), instruments->viewport()->width());
    // The longest form of a date, with two digits for day and month, plus 6 pixels for the margins
    // of the cell.
    EXPECT_GE(instruments->columnWidth(3), instruments->fontMetrics().horizontalAdvance(u"15.12.2026"_s) + 6);
}

// ---- Pick lists, preset editor, attachments ----------------------------------------------------

// Opens the in-place editor of a grid cell and picks the item of that index from its drop-down.
QComboBox *openCellEditor(QTableWidget *grid, int row, int column)
{
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    // Null if the cell is edited by something other than a drop-down; the callers check for it.
    return qobject_cast<QComboBox *>(grid->indexWidget(grid->model()->index(row, column)));
}

void pickItem(QTableWidget *grid, int row, int column, int index)
{
    QComboBox *editor = openCellEditor(grid, row, column);
    ASSERT_NE(editor, nullptr);
    editor->setCurrentIndex(index);
    emit editor->activated(index);
    CommitGridEditor(grid);
    // The preset editor opens once the drop-down's event has returned.
    QCoreApplication::processEvents();
}

QStringList cellEditorItems(QTableWidget *grid, int row, int column)
{
    QComboBox *editor = openCellEditor(grid, row, column);
    QStringList items;
    // Without an editor the loop does not run and the list stays empty, so a comparison fails
    // instead of the test crashing. The editor is closed again without a choice.
    for (int i = 0; editor && i < editor->count(); ++i)
        items << editor->itemText(i);
    CommitGridEditor(grid);
    return items;
}

std::function<int(QDialog &)> presetEditorAction(std::function<void(TFormPrednas &)> drive)
{
    // The driver is copied into the handler because it runs later, when the form opens. The
    // returned value leaves the result to the form, so the button pressed by the driver decides
    // it.
    return [drive](QDialog &dialog) {
        drive(static_cast<TFormPrednas &>(dialog));
        return DialogScript::UseDialogResult;
    };
}

TEST_F(Form0titulTest, AFreshDataFolderGetsTheProtectionListAndItsEditorRebuildsThePickList)
{
    const QString file = dataPath(u"Elektro/ochrany.ini"_s);
    // The list must not exist yet, or the test would check an old file instead of the one written
    // at the opening.
    ASSERT_FALSE(QFileInfo::exists(file));
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    // The 13 built-in lines, the two separators among them.
    const QStringList written = DecodeCp1250(readFile(file)).split(u"\r\n"_s);
    // Thirteen lines, each with a line end, split into fourteen parts, the last one empty.
    ASSERT_EQ(written.size(), 14);
    EXPECT_TRUE(written.at(6).isEmpty());
    EXPECT_TRUE(written.at(11).isEmpty());
    EXPECT_EQ(cellEditorItems(p->nxgOchrana, 0, 1).at(1), u"nulováním dle ČSN 34 1010"_s);

    SetCellText(p->nxgOchrana, 0, 1, u"vlastní"_s);
    dialogs().expectModal(u"FormPrednas"_s, presetEditorAction([](TFormPrednas &w) {
        EXPECT_EQ(w.cb->currentText(), u"Ochrany"_s);
        EXPECT_EQ(w.m->width(), 300);
        EXPECT_TRUE(w.lTip->isHidden());
        EXPECT_TRUE(w.nxbSort->isEnabled());
        w.setLines({ u"- ochrana dvojitou izolací"_s, u"= SELV"_s });
        w.nxbUlozit->click();
    }));
    // The position is looked up because the length of the built-in list decides where the entry
    // stands.
    const int editorItem = int(cellEditorItems(p->nxgOchrana, 0, 1).indexOf(PresetEditorItem));
    pickItem(p->nxgOchrana, 0, 1, editorItem);
    EXPECT_EQ(CellText(p->nxgOchrana, 0, 1), u"vlastní"_s);
    // Saved as typed, signs included, in Windows-1250, where "í" is the single byte ED.
    EXPECT_EQ(readFile(file), QByteArray("- ochrana dvojitou izolac\xED\r\n= SELV\r\n"));
    // The new list is offered in another row as well. The signs are stripped, and the empty item
    // and the editor entry follow the two measures.
    EXPECT_EQ(cellEditorItems(p->nxgOchrana, 1, 1),
        (QStringList { u"ochrana dvojitou izolací"_s, u"SELV"_s, QString(), PresetEditorItem }));

    // Back from the editor rebuilds the list too and changes nothing.
    dialogs().expectModal(u"FormPrednas"_s, presetEditorAction([](TFormPrednas &w) { w.nxbZpet->click(); }));
    // With two measures and the empty item in front, the editor entry is at position 3.
    pickItem(p->nxgOchrana, 1, 1, 3);
    EXPECT_EQ(readFile(file), QByteArray("- ochrana dvojitou izolac\xED\r\n= SELV\r\n"));
    dialogs().verifyAllConsumed();
}

// A drop-down as narrow as its cell would cut the longer protection measures and technical data to
// look-alike beginnings: it opens as wide as its longest item.
TEST_F(Form0titulTest, TheDropDownsOfTheGridsShowTheirItemsWhole)
{
    const GridCellCase cases[] = {
        { "protection", 1, &TForm0titul::nxgOchrana, 0, 1 },
        { "technical data", 9, &TForm0titul::nxgSpecifikace, 3, 0 },
    };
    openMainWindow({ { 1, u"Rozvodna"_s }, { 9, u"Trafostanice"_s } });
    for (const GridCellCase &c : cases) {
        SCOPED_TRACE(c.name);
        openJob(c.typAkce == 1 ? 1 : 2);
        QTableWidget *grid = (*page()).*c.grid;
        QComboBox *editor = openCellEditor(grid, c.row, c.column);
        ASSERT_NE(editor, nullptr);
        int widest = 0;
        for (int i = 0; i < editor->count(); ++i)
            widest = std::max(widest, editor->view()->fontMetrics().horizontalAdvance(editor->itemText(i)));
        // The longest item has to exceed the column, or a list of the cell's width would be enough
        // and the test would show nothing.
        ASSERT_GT(widest, grid->columnWidth(c.column));
        editor->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->view()->isVisible(); }, 2000));
        // The 8 pixels leave room for the margins around the text.
        EXPECT_GE(editor->view()->viewport()->width(), widest + 8);
        editor->hidePopup();
        CommitGridEditor(grid);
        page()->nxbAkce->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    }
}

TEST_F(Form0titulTest, TheMButtonsOfTheTechnicalDataOpenTheirListsWithTheirBuiltInItems)
{
    openMainWindow({ { 9, u"Trafostanice"_s } });
    openJob(1);
    TForm0titul *p = page();
    // A fresh data folder: both lists written with their built-in items, marked ones pre-filled.
    EXPECT_TRUE(QFileInfo(dataPath(u"Trafa/specifi.ini"_s)).isFile());
    EXPECT_TRUE(QFileInfo(dataPath(u"Trafa/specifi2.ini"_s)).isFile());
    // The list files are written and their marked items put into the grids while the page opens,
    // so the rows are filled without any click.
    EXPECT_EQ(CellText(p->nxgSpecifikace, 0, 0), u"napětí - primární"_s);
    EXPECT_EQ(CellText(p->nxgSpecifikace2, 6, 0), u"napětí na krátko"_s);

    const QString caption = p->lSpecifikace2->text();
    dialogs().expectModal(u"FormPrednas"_s, presetEditorAction([caption](TFormPrednas &w) {
        EXPECT_EQ(w.cb->currentText(), caption);
        // Compared with the list of protection measures, the memo is narrower, the hint is shown
        // and sorting is off: each list sets up the shared editor in its own way.
        EXPECT_EQ(w.m->width(), 208);
        EXPECT_FALSE(w.lTip->isHidden());
        EXPECT_FALSE(w.nxbSort->isEnabled());
        EXPECT_EQ(w.nxbObnovit->property("Tag").toInt(), 122);
        EXPECT_EQ(w.lines().size(), 7);
        w.setLines({ u"= výrobce"_s, u"- chlazení"_s });
        w.nxbUlozit->click();
    }));
    p->nxbMagicSpecifikace2->click();
    // The drop-down follows the new list at once.
    EXPECT_EQ(cellEditorItems(p->nxgSpecifikace2, 0, 0),
        (QStringList { u"výrobce"_s, u"chlazení"_s, QString(), PresetEditorItem }));
    // The job keeps its rows.
    EXPECT_EQ(CellText(p->nxgSpecifikace2, 6, 0), u"napětí na krátko"_s);
    dialogs().verifyAllConsumed();
}

TEST_F(Form0titulTest, AnInstrumentPickedBringsItsPartsWholeEvenWithAnAtSign)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    // The trailing underscore is needed because register is a reserved word in C++.
    ClientDataSet &register_ = instruments();
    register_.Append();
    register_.FieldByName(u"Kod"_s).setAsString(u"Dalsi1"_s);
    register_.FieldByName(u"Sort"_s).setAsString(u"000000000000001"_s);
    register_.FieldByName(u"PopisPrn"_s).setAsString(u"Izolační odpor @ 500 V"_s);
    register_.FieldByName(u"Nazev"_s).setAsString(u"Revex @ 2051"_s);
    register_.FieldByName(u"VyrCislo"_s).setAsString(u"A@7"_s);
    register_.FieldByName(u"DatKalibrace"_s).setAsString(u"1.2.2024"_s);
    register_.Post();
    // The instrument is posted before the job opens, so the drop-downs of the page can offer it.
    openJob(1);
    TForm0titul *p = page();
    // The expected text is the name padded to 50 characters, then serial number and date, with "@"
    // between. Name and serial contain "@" themselves, so the cells are right only if they are
    // filled from the kept parts and not by splitting.
    const int revex = int(
        cellEditorItems(p->nxgPristroje, 0, 1).indexOf(PadRight(u' ', 50, u"Revex @ 2051"_s) + u"@A@7@1.2.2024@"_s));
    ASSERT_GE(revex, 0);
    pickItem(p->nxgPristroje, 0, 1, revex);
    EXPECT_EQ(CellText(p->nxgPristroje, 0, 1), u"Revex @ 2051"_s);
    EXPECT_EQ(CellText(p->nxgPristroje, 0, 2), u"A@7"_s);
    EXPECT_EQ(CellText(p->nxgPristroje, 0, 3), u"1.2.2024"_s);

    // An item of the caption column fills four cells, caption included, while the name column
    // above fills three.
    const int caption
        = int(cellEditorItems(p->nxgPristroje, 1, 0)
                  .indexOf(PadRight(u' ', 50, u"Izolační odpor @ 500 V"_s) + u"@Revex @ 2051@A@7@1.2.2024@"_s));
    ASSERT_GE(caption, 0);
    pickItem(p->nxgPristroje, 1, 0, caption);
    EXPECT_EQ(CellText(p->nxgPristroje, 1, 0), u"Izolační odpor @ 500 V"_s);
    EXPECT_EQ(CellText(p->nxgPristroje, 1, 1), u"Revex @ 2051"_s);
    EXPECT_EQ(CellText(p->nxgPristroje, 1, 2), u"A@7"_s);
    EXPECT_EQ(CellText(p->nxgPristroje, 1, 3), u"1.2.2024"_s);

    // The empty item empties the row's instrument.
    const int empty = int(cellEditorItems(p->nxgPristroje, 1, 1).indexOf(PresetEditorItem)) - 1;
    pickItem(p->nxgPristroje, 1, 1, empty);
    EXPECT_EQ(CellText(p->nxgPristroje, 1, 1), QString());
    EXPECT_EQ(CellText(p->nxgPristroje, 1, 2), QString());
    dialogs().verifyAllConsumed();
}

TEST_F(Form0titulTest, StoredVerdictsAnswerTheMouseButtonsOfTheirPositions)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    // Found by its object name, so the real mouse buttons are tried and not just the two handlers.
    QPushButton *third = p->findChild<QPushButton *>(u"nxbPos3"_s);
    ASSERT_NE(third, nullptr);
    // An empty memo stored makes the position hold an empty verdict.
    p->mCelkovyPosudek->setText({});
    dialogs().expectMessage(u"na pozici 3?"_s, mrYes);
    dialogs().expectMessage(u"Uloženo."_s, mrOk);
    QTest::mouseClick(third, Qt::RightButton);
    p->mCelkovyPosudek->setText(u"Zařízení je schopné bezpečného provozu."_s);
    // A right click stores, it does not load; Cancel stores nothing.
    dialogs().expectMessage(u"na pozici 3?"_s, mrCancel);
    QTest::mouseClick(third, Qt::RightButton);
    EXPECT_EQ(p->mCelkovyPosudek->text(), u"Zařízení je schopné bezpečného provozu."_s);
    // The left button loads the empty verdict and clears the memo. No message is queued for it,
    // since a position holding an empty text is not the same as one never stored.
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_EQ(p->mCelkovyPosudek->text(), QString());
    dialogs().verifyAllConsumed();
}

// Takes the URLs the page hands to the desktop.
class DesktopOpener : public QObject
{
    Q_OBJECT

public:
    // The handler is called by the name of the slot, so the class needs its Q_OBJECT macro and the
    // generated code included at the end.
    DesktopOpener() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    // The registration is taken back, as it would otherwise point to an object that no longer
    // exists.
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST_F(Form0titulTest, AttachmentsComeFromTheChooserAndFromADropAndOpenOnTheDesktop)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    const QString in = programDir() + u"/in/"_s;
    for (const QString &name : { u"foto.jpg"_s, u"zpráva.pdf"_s, u"spustit.sh"_s, u"program.exe"_s })
        writeFile(in + name, "data");
    ASSERT_TRUE(QDir().mkpath(in + u"složka"_s));

    // Two files are chosen at once, and both have to arrive in the folder.
    dialogs().expectFiles({ in + u"foto.jpg"_s, in + u"zpráva.pdf"_s });
    QTest::mouseClick(p->xwlPrilohyAdd, Qt::LeftButton);
    const QString folder = p->attachmentsFolder();
    EXPECT_EQ(AttachmentFiles(folder), (QStringList { u"foto.jpg"_s, u"zpráva.pdf"_s }));

    // A dropped folder is skipped.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(in + u"složka"_s), QUrl::fromLocalFile(in + u"spustit.sh"_s),
        QUrl::fromLocalFile(in + u"program.exe"_s) });
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &enter);
    // A drop follows only where the drag was accepted, so that is checked before the drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &drop);
    // The list is in alphabetical order, which puts foto.jpg, program.exe, spustit.sh and
    // zpráva.pdf into the last four rows, in that order.
    EXPECT_EQ(
        AttachmentFiles(folder), (QStringList { u"foto.jpg"_s, u"program.exe"_s, u"spustit.sh"_s, u"zpráva.pdf"_s }));

    // A click opens an attachment through the desktop; programs are refused.
    DesktopOpener desktop;
    const int last = p->nxg->rowCount() - 1;
    const auto click = [p](int row) {
        QTest::mouseClick(
            p->nxg->viewport(), Qt::LeftButton, {}, p->nxg->visualItemRect(p->nxg->item(row, 1)).center());
    };
    click(last - 3);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(QFileInfo(folder + u"foto.jpg"_s).absoluteFilePath()));
    // After opening an attachment the focus is on the button for the next page.
    EXPECT_EQ(p->focusWidget(), p->nxbDalsi);
    // Both files contain plain data, so they are recognised as programs by their names. The number
    // of opened URLs stays at one.
    dialogs().expectMessage(u"spustitelný soubor"_s, mrOk);
    click(last - 2);
    dialogs().expectMessage(u"spustitelný soubor"_s, mrOk);
    click(last - 1);
    EXPECT_EQ(desktop.opened.size(), 1);
    // An empty row does nothing.
    click(0);
    EXPECT_EQ(desktop.opened.size(), 1);
    dialogs().verifyAllConsumed();
}

TEST_F(Form0titulTest, ANewAttachmentNameStaysAPlainNameInItsFolder)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    writeFile(programDir() + u"/in/foto.jpg"_s, "jpeg");
    p->AddAttachment(programDir() + u"/in/foto.jpg"_s);
    const QString folder = p->attachmentsFolder();
    const int row = p->nxg->rowCount() - 1;
    const auto typeInto = [](const QString &text) {
        // Builds the answer to one rename form: it enters the text and presses OK. The text is
        // copied because the form opens later than the loop that queues it.
        return [text](QDialog &d) {
            static_cast<TFormInput &>(d).eMain->setText(text);
            return int(mrOk);
        };
    };
    // Each refused name asks again; the last one is taken.
    for (const QString &refused : { u"a/b"_s, u"..\\ven"_s, u"a..b"_s, u"tab\tulka"_s, u"C:dvůr"_s, u"co?"_s,
             u"\"x\""_s, u"<x>"_s, u"a|b"_s, u"hvězda*"_s }) {
        // Each of the ten names takes one form and one message, queued in the order in which they
        // appear. All are used up by the single rename call below.
        dialogs().expectModal(u"TFormInput"_s, typeInto(refused));
        dialogs().expectMessage(u"Název přílohy nesmí obsahovat"_s, mrOk);
    }
    dialogs().expectModal(u"TFormInput"_s, typeInto(u"dvůr, pohled z ulice"_s));
    QTest::mouseClick(p->nxg->viewport(), Qt::RightButton, {}, p->nxg->visualItemRect(p->nxg->item(row, 1)).center());
    ASSERT_TRUE(p->pmPrilohy->isVisible());
    p->pmPrilohy->close();
    p->miPrilRenameClick();
    EXPECT_EQ(AttachmentFiles(folder), QStringList { u"dvůr, pohled z ulice.jpg"_s });
    // No file may have landed in the parent folder, where a name with ".." would lead.
    EXPECT_EQ(QDir(dataPath(u"Elektro/P-Priloh"_s)).entryList(QDir::Files), QStringList());

    // Cancel, an empty name or the same name change nothing.
    for (const QString &unchanged : { QString(), u"dvůr, pohled z ulice"_s }) {
        dialogs().expectModal(u"TFormInput"_s, typeInto(unchanged));
        p->miPrilRenameClick();
    }
    EXPECT_EQ(AttachmentFiles(folder), QStringList { u"dvůr, pohled z ulice.jpg"_s });
    dialogs().verifyAllConsumed();
}

TEST_F(Form0titulTest, AnAttachmentThatCannotBeCopiedLeavesNoTraceAndTheLastDeletedTakesItsFolder)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    writeFile(programDir() + u"/in/plan.pdf"_s, QByteArray(1000, 'p'));
    const QString folder = p->attachmentsFolder();
    // Writing breaks off after 10 of the 1000 bytes. Neither the partial file nor the folder made
    // for it may remain.
    WriteFaults::failAfterBytes(10);
    dialogs().expectMessage(u"plan.pdf"_s, mrOk);
    p->AddAttachment(programDir() + u"/in/plan.pdf"_s);
    WriteFaults::clear();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(p->pPrilohyInfo->isHidden());

    // The same file goes in once writing works again, complete and under its own name.
    p->AddAttachment(programDir() + u"/in/plan.pdf"_s);
    EXPECT_EQ(readFile(folder + u"plan.pdf"_s), QByteArray(1000, 'p'));
    const int row = p->nxg->rowCount() - 1;
    QTest::mouseClick(p->nxg->viewport(), Qt::RightButton, {}, p->nxg->visualItemRect(p->nxg->item(row, 1)).center());
    p->pmPrilohy->close();
    // The question has to name the file, and No leaves it in place; the second attempt answers Yes
    // and takes the empty folder with it.
    dialogs().expectMessage(u"Skutečně si přejete smazat přílohu\r\n\r\nplan.pdf?"_s, mrNo);
    p->miPrilDelClick();
    EXPECT_TRUE(QFileInfo::exists(folder + u"plan.pdf"_s));
    dialogs().expectMessage(u"smazat přílohu"_s, mrYes);
    p->miPrilDelClick();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(p->pPrilohyInfo->isHidden());
    dialogs().verifyAllConsumed();
}

TEST_F(Form0titulTest, MoreAttachmentsThanFitNarrowTheNameColumnForTheScrollBar)
{
    openMainWindow({ { 1, u"Rozvodna"_s } });
    openJob(1);
    TForm0titul *p = page();
    QTableWidget *list = p->nxg;
    // The names take the width the icons leave in the list, and what the scroll bar leaves once
    // it is there.
    const auto namesFillTheList
        = [list] { return list->columnWidth(0) + list->columnWidth(1) == list->viewport()->width(); };
    // The columns get their widths when the page is laid out, so the starting width is measured
    // after that.
    ASSERT_TRUE(QTest::qWaitFor(namesFillTheList, 2000));
    const int wide = list->columnWidth(1);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    // The empty list already has as many rows as fit. The loop runs to fit inclusive and adds one
    // file more than that, which uses up the empty rows and brings the scroll bar.
    const int fit = p->nxg->rowCount();
    for (int n = 0; n <= fit; ++n) {
        // Two digits keep the alphabetical order equal to the order of adding, so foto00.jpg is in
        // the first row.
        const QString file = programDir() + u"/in/foto%1.jpg"_s.arg(n, 2, 10, QChar(u'0'));
        writeFile(file, "jpeg");
        p->AddAttachment(file);
    }
    EXPECT_EQ(p->nxg->rowCount(), fit + 1);
    EXPECT_EQ(CellText(p->nxg, 0, 1), u"foto00.jpg"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->isVisible() && namesFillTheList(); }, 2000));
    // The name column gives up exactly the width of the scroll bar, and the icon column keeps its
    // own.
    EXPECT_EQ(list->columnWidth(1), wide - list->verticalScrollBar()->width());
}

} // namespace

#include "Form0titulTest.moc"
