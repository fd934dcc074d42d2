/*
 * Checks the Slovak interface from the table's text up to the main window. ParseTranslationTable
 * is tested on strings alone; the other tests put a table file and a switch file in the data
 * folder and then load them, either directly or by constructing TFormMain. The language mode and
 * the request to restart are kept in Globals, so the order matters: files first, then the load,
 * then the lookups or the window.
 */
#include "core/Translation.h"
#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "platform/DataGrid.h"

#include "support/JobFixtures.h"
#include "support/TessoraTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class TranslationTest : public TessoraTest
{
protected:
    void writeTable(const QByteArray &utf8) const { writeFile(dataPath(DataLayout::SlovakTranslationFile), utf8); }
    // The file's existence is the switch; its content is empty.
    void switchToSlovak() const { writeFile(dataPath(DataLayout::SlovakSwitchFile), {}); }
    void loadTable(const QByteArray &utf8)
    {
        switchToSlovak();
        writeTable(utf8);
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(LoadTranslationTable());
    }
};

} // namespace

TEST_F(TranslationTest, TableLinesGiveTheirTwoCells)
{
    struct Case
    {
        const char *name;
        QString text; // after the header line
        QStringList czech, slovak;
    };
    // Cells after the second are ignored, as "x" is. A row survives with an empty Slovak cell,
    // unless its Czech text is in brackets; "[b]" with a translation is kept. A character the code
    // page lacks becomes a question mark.
    const std::vector<Case> cases = {
        { "quoted cells", u"\"Zákazník\",\"Zákazník SK\""_s, { u"Zákazník"_s }, { u"Zákazník SK"_s } },
        { "comma inside quotes", u"\"a, b\",\"c, d\",\"x\""_s, { u"a, b"_s }, { u"c, d"_s } },
        { "plain cells", u"Tisk,Tlač"_s, { u"Tisk"_s }, { u"Tlač"_s } },
        { "CR LF line ends", u"Tisk,Tlač\r\nZpět,Späť\r\n"_s, { u"Tisk"_s, u"Zpět"_s }, { u"Tlač"_s, u"Späť"_s } },
        { "one cell only: empty Slovak", u"\"Osamělý\""_s, { u"Osamělý"_s }, { QString() } },
        { "bracket row without Slovak is skipped", u"\"[oddíl]\",\"\"\n\"[b]\",\"B\""_s, { u"[b]"_s }, { u"B"_s } },
        { "empty lines are skipped", u"\n\"\",\"\"\n,\n"_s, {}, {} },
        { "unbalanced quote runs to the line's end", u"\"a,b"_s, { u"a,b,,"_s }, { QString() } },
        { "letters outside the code page", u"\"ok\",\"日\""_s, { u"ok"_s }, { u"?"_s } },
        { "long line", QString(5000, u'x') + u",y"_s, { QString(5000, u'x') }, { u"y"_s } },
    };
    for (const Case &c : cases) {
        // Each case gets a byte order mark and a header line in front, and neither may turn up in
        // the rows.
        const TranslationRows rows = ParseTranslationTable(u"\uFEFFčesky,slovensky\n"_s + c.text);
        EXPECT_EQ(rows.czech, c.czech) << c.name;
        EXPECT_EQ(rows.slovak, c.slovak) << c.name;
    }
    EXPECT_TRUE(ParseTranslationTable(u"Tisk,Tlač"_s).czech.isEmpty()) << "the first line is the header";
}

TEST_F(TranslationTest, SlovakTextsAreLookedUpExactlyAndTheFirstRowWins)
{
    // "Zpět" is listed twice to show that the later row is ignored, and "!pozor" has a translation
    // that must not be used.
    loadTable("cz,sk\n\"Zákazník\",\"Zákazník SK\"\n\"xw Tessora\",\"xw Tessora SK\"\n"
              "\"texty\",\"texty SK\"\n\"Zpět\",\"Späť\"\n\"Zpět\",\"Naspäť\"\n\"!pozor\",\"nie\"\n");
    ASSERT_TRUE(Globals.SlovakMode);
    struct Case
    {
        QString czech, slovak;
    };
    // A closing colon is set aside for the lookup and put back. A title is split at its first " -
    // " and both parts are looked up: in the title with three parts the rest is "texty - z jiné
    // akce", which has no row, so only "xw Tessora" changes. Case counts, so "zpět" finds nothing.
    const std::vector<Case> cases = {
        { u"Zákazník:"_s, u"Zákazník SK:"_s },
        { u"Zpět"_s, u"Späť"_s },
        { u"zpět"_s, u"zpět"_s },
        { u"!pozor"_s, u"!pozor"_s },
        { QString(), QString() },
        { u"xw Tessora - texty"_s, u"xw Tessora SK - texty SK"_s },
        { u"xw Tessora - texty - z jiné akce"_s, u"xw Tessora SK - texty - z jiné akce"_s },
        { u"neznámý"_s, u"neznámý"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranslateUiText(c.czech), c.slovak) << c.czech.toStdString();
}

TEST_F(TranslationTest, TheCzechInterfaceKeepsEveryTextEvenWithATable)
{
    writeTable("cz,sk\nZpět,Späť\n");
    // Loading succeeds in Czech mode as well; the mode alone decides whether the table is applied.
    ASSERT_TRUE(LoadTranslationTable());
    EXPECT_FALSE(Globals.SlovakMode);
    EXPECT_EQ(TranslateUiText(u"Zpět"_s), u"Zpět"_s);
    // Slovak without a table: Czech texts.
    switchToSlovak();
    QFile::remove(dataPath(DataLayout::SlovakTranslationFile));
    // Loading again picks up the new switch file, and a table that does not exist is no error.
    ASSERT_TRUE(LoadTranslationTable());
    EXPECT_TRUE(Globals.SlovakMode);
    EXPECT_EQ(TranslateUiText(u"Zpět"_s), u"Zpět"_s);
}

TEST_F(TranslationTest, ASlovakMainWindowTranslatesItsCaptionsWithoutRunningTheFilters)
{
    SkipIntroductionWindow(dataDir());
    WriteJobTables(dataDir(), { u"Škola"_s }, { { 1, u"E"_s, 1 }, { 1, u"archiv"_s, 1, 2024, u"N"_s } });
    // The spaces around the button's caption belong to the key, since texts are matched exactly.
    loadTable("cz,sk\nODBĚRATELÉ,ODBERATELIA\n\"  Otevřít  >>>\",\"  Otvoriť  >>>\"\nFirma,Firma SK\naktivní,aktívne\n"
              "vše,všetko\n");
    TFormMain window;
    EXPECT_EQ(window.nxhpOdber->text(), u"ODBERATELIA"_s);
    EXPECT_EQ(window.nxbAkceOpen->text(), u"  Otvoriť  >>>"_s);
    EXPECT_EQ(window.nxdbgOdber->column(0).caption, u"Firma SK"_s);
    EXPECT_EQ(window.nxcbStav->itemText(1), u"aktívne"_s);
    // The entry is renamed in place and stays selected. If translating changed the selection, the
    // state filter could run again and the count of one job out of two below could differ.
    EXPECT_EQ(window.nxcbStav->currentIndex(), 1);
    EXPECT_EQ(window.nxcbRok->itemText(0), u"všetko"_s);
    EXPECT_EQ(window.cdsAkce->RecordCount(), 1) << "the state filter still holds";
    // The window is never shown here, so isVisible would be false for both buttons; isVisibleTo
    // tells which one would appear.
    EXPECT_FALSE(window.nxbCZ->isVisibleTo(&window));
    EXPECT_TRUE(window.nxbSK->isVisibleTo(&window));
}

TEST_F(TranslationTest, TheLanguageButtonsSwitchTheFileAndEndTheRunForARestart)
{
    SkipIntroductionWindow(dataDir());
    WriteJobTables(dataDir(), { u"Škola"_s }, {});
    const QString switchFile = dataPath(DataLayout::SlovakSwitchFile);
    {
        // The block destroys this window before the second one is built, which then starts in
        // Slovak from the switch file the press has left.
        TFormMain window;
        window.show();
        ASSERT_TRUE(window.nxbCZ->isVisible());
        // The button acts on the press itself; no release is sent.
        QTest::mousePress(window.nxbCZ, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo::exists(switchFile));
        EXPECT_EQ(QFileInfo(switchFile).size(), 0);
        EXPECT_EQ(Globals.ApplicationTag, 1);
        EXPECT_FALSE(window.isVisible());
    }
    // Cleared so that the 1 checked below can only come from the second press.
    Globals.ApplicationTag = 0;
    {
        TFormMain window;
        window.show();
        ASSERT_TRUE(window.nxbSK->isVisible());
        QTest::mousePress(window.nxbSK, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(switchFile));
        EXPECT_EQ(Globals.ApplicationTag, 1);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(TranslationTest, AnUnreadableTableIsReportedAndLeavesTheTextsCzech)
{
    SkipIntroductionWindow(dataDir());
    WriteJobTables(dataDir(), { u"Škola"_s }, {});
    switchToSlovak();
    // A folder in the table's place exists but can't be read as a file, unlike an absent table,
    // which loads without complaint.
    ASSERT_TRUE(QDir().mkpath(dataPath(DataLayout::SlovakTranslationFile)));
    // The expected message must be registered before the window is built, because its constructor
    // loads the table and reports the failure.
    dialogs().expectMessage(u"Překlad - sk.csv"_s, mrOk);
    TFormMain window;
    // The mode follows the switch file even when the table fails, and the captions simply stay
    // Czech.
    EXPECT_TRUE(Globals.SlovakMode);
    EXPECT_EQ(window.nxbAkceOpen->text(), u"  Otevřít  >>>"_s);
    dialogs().verifyAllConsumed();
}
