// The heading and norm picker, opened from the three places of the register window, and the
// register printout that reads what it saved.

#include "register/Form9spAlt.h"

#include "core/AppGlobals.h"
#include "core/ReportText.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "register/Form9SpNar.h"

#include "support/RegisterFixtures.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Takes the entries in list order, blank ones included, so one comparison settles the texts, their
// number and their order.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Imitates a user's choice. setCurrentIndex() moves the box but does not emit activated(), which
// Qt keeps for choices made by the user, so the signal is emitted here as well.
void choosePair(TForm9spAlt &picker, int index)
{
    picker.cbAltNaN->setCurrentIndex(index);
    emit picker.cbAltNaN->activated(index);
}

// Counts the times a window is hidden.
class HideCounter : public QObject
{
public:
    // As an event filter the counter sees a hide even when the window is shown again at once,
    // which a look at isVisible() afterwards would miss.
    explicit HideCounter(QWidget &window) { window.installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

class Form9spAltTest : public RegisterPrintTest
{
protected:
    // Lifts write faults before the base class tears down, because a test that stops between
    // setting and clearing one could leave file writes failing after it.
    void TearDown() override
    {
        WriteFaults::clear();
        RegisterPrintTest::TearDown();
    }

    QString settingsFile() const { return Globals.Job.CurrentTypeDir + u"0-Init/0-000001.xwi"_s; }

    // Stores the pair in the settings file, past the picker. The tests call it before
    // openRegister(), so the window finds the texts when it opens. A failed ASSERT leaves just
    // this function, not the test.
    void writeAlt(const QString &heading, const QString &norm)
    {
        IniFile settings(settingsFile());
        ASSERT_TRUE(settings.WriteString(u"1153"_s, u"Nadpis"_s, heading));
        ASSERT_TRUE(settings.WriteString(u"1153"_s, u"Norma"_s, norm));
    }

    // The texts of the summary report's first page.
    QStringList summaryTexts() { return TextsOf(printPages(0).pages.at(0)); }
};

// Follows one pair from the picker to the settings file, the edits of the register and the printed
// page. The script runs while the picker is open, so it is registered before the click that opens
// it.
TEST_F(Form9spAltTest, TheHeadingPanelOffersTheBuiltInListsAndSavesAPairThatThePrintoutUses)
{
    TForm9SpNar &w = openRegister();
    w.show();
    // Starts as true so that the EXPECT_FALSE below also fails when the script did not run.
    bool registerShown = true;
    dialogs().expectModal(u"Form9spAlt"_s, [&](QDialog &dialog) {
        auto &picker = static_cast<TForm9spAlt &>(dialog);
        registerShown = w.isVisible();
        EXPECT_EQ(picker.windowTitle(), u"xw Tessora - Alternativní nadpisy a normy"_s);
        EXPECT_EQ(picker.PickerMode, 0);
        EXPECT_EQ(picker.Label30->text(), u"Alternativní nadpis:"_s);
        EXPECT_EQ(picker.Label4->text(), u"(pokud vyplníte, vytiskne se místo výchozího nadpisu)"_s);
        EXPECT_EQ(picker.Label31->text(), u"Alternativní norma:"_s);
        EXPECT_EQ(picker.Label5->text(), u"(pokud vyplníte, vytiskne se místo výchozí normy)"_s);
        EXPECT_EQ(picker.Label1->text(), u"Alternativní nadpis + norma:"_s);
        EXPECT_EQ(picker.Label2->text(), u"(pro snadné nastavení nadpisu a normy současně)"_s);
        EXPECT_EQ(picker.nxbUlozit->text(), u"ULOŽIT"_s);
        EXPECT_EQ(picker.nxbZpet->text(), u"Zpět"_s);
        for (const QComboBox *box : { picker.cbAltNadpis, picker.cbAltNorma, picker.cbAltNaN })
            EXPECT_EQ(box->maxVisibleItems(), 20);
        EXPECT_FALSE(picker.cbAltNaN->isEditable());
        EXPECT_TRUE(picker.mAltPom->isHidden());
        EXPECT_FALSE(picker.mAltPom->isEnabled());

        EXPECT_EQ(itemsOf(picker.cbAltNadpis),
            (QStringList { QString(), u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
                u"SOUHRNNÁ ZPRÁVA O OPAKOVANÉ ZKOUŠCE ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
                u"TESSORA A KONTROLY ELEKTRICKÝCH SPOTŘEBIČŮ BĚHEM UŽÍVÁNÍ"_s,
                u"OPAKOVANÉ ZKOUŠKY ELEKTRICKÝCH SPOTŘEBIČŮ"_s,
                u"OVĚŘENÍ ÚČINNOSTI OCHRANNÝCH OPATŘENÍ EL. SPOTŘEBIČŮ PO OPRAVĚ"_s,
                u"PROTOKOL O OPAKOVANÉ KONTROLE/REVIZI ELEKTRICKÉHO SPOTŘEBIČE"_s }));
        EXPECT_EQ(itemsOf(picker.cbAltNorma),
            (QStringList { QString(), u"provedené dle ČSN 33 1600 ed.2"_s, u"provedené dle ČSN 33 1600 ed.2 Z2"_s,
                u"provedené dle ČSN EN 50699 (ČSN 33 1600)"_s, u"provedené dle ČSN EN 50678 (ČSN 33 1600)"_s,
                u"provedené dle ČSN EN 50699"_s, u"provedené dle ČSN EN 50678"_s,
                u"dle ČBÚ 123/2022 Sb. a ČSN 33 1600 ed.2 Z2"_s }));
        // Entry 0 is blank and entry 1 stands for no alternative, so the pairs that have texts run
        // from 2 to 8 in the built-in list.
        EXPECT_EQ(itemsOf(picker.cbAltNaN),
            (QStringList { QString(), u"Žádný alternativní nadpis a norma"_s, u"Tessora (starší)"_s,
                u"Tessora a kontroly (nové - Z2)"_s, u"Opakované zkoušky"_s, u"Ověření po opravě"_s,
                u"Opakovaná kontrola/tessora"_s, u"Opakovaná zkouška"_s,
                u"Hornické prostředí - tessora a kontroly (nové - Z2)"_s }));

        // Every pair gives its heading and norm.
        const std::pair<int, std::pair<QString, QString>> pairs[] = {
            { 2, { u"SOUHRNNÁ ZPRÁVA O REVIZI ELEKTRICKÝCH SPOTŘEBIČŮ"_s, u"provedené dle ČSN 33 1600 ed.2"_s } },
            { 3,
                { u"TESSORA A KONTROLY ELEKTRICKÝCH SPOTŘEBIČŮ BĚHEM UŽÍVÁNÍ"_s,
                    u"provedené dle ČSN 33 1600 ed.2 Z2"_s } },
            { 5,
                { u"OVĚŘENÍ ÚČINNOSTI OCHRANNÝCH OPATŘENÍ EL. SPOTŘEBIČŮ PO OPRAVĚ"_s,
                    u"provedené dle ČSN EN 50678"_s } },
            { 6,
                { u"PROTOKOL O OPAKOVANÉ KONTROLE/REVIZI ELEKTRICKÉHO SPOTŘEBIČE"_s,
                    u"provedené dle ČSN 33 1600 ed.2 Z2"_s } },
            { 7,
                { u"SOUHRNNÁ ZPRÁVA O OPAKOVANÉ ZKOUŠCE ELEKTRICKÝCH SPOTŘEBIČŮ"_s, u"provedené dle ČSN EN 50699"_s } },
            { 8,
                { u"TESSORA A KONTROLY ELEKTRICKÝCH SPOTŘEBIČŮ BĚHEM UŽÍVÁNÍ"_s,
                    u"dle ČBÚ 123/2022 Sb. a ČSN 33 1600 ed.2 Z2"_s } },
            { 4, { u"OPAKOVANÉ ZKOUŠKY ELEKTRICKÝCH SPOTŘEBIČŮ"_s, u"provedené dle ČSN EN 50699"_s } },
        };
        // The order matters: pair 4 comes last, so its texts are in the boxes when the save button
        // is clicked, and the checks after the dialog expect them.
        for (const auto &[index, texts] : pairs) {
            choosePair(picker, index);
            EXPECT_EQ(picker.cbAltNadpis->currentText(), texts.first) << index;
            EXPECT_EQ(picker.cbAltNorma->currentText(), texts.second) << index;
        }
        picker.nxbUlozit->click();
        return DialogScript::UseDialogResult;
    });
    emit w.nxhpAltNadpisNorma->clicked();
    dialogs().verifyAllConsumed();

    EXPECT_FALSE(registerShown);
    EXPECT_TRUE(w.isVisible());
    // A new IniFile reads the file itself, so these checks do not rest on what the register window
    // holds in memory.
    const IniFile settings(settingsFile());
    EXPECT_EQ(settings.ReadString(u"1153"_s, u"Nadpis"_s, {}), u"OPAKOVANÉ ZKOUŠKY ELEKTRICKÝCH SPOTŘEBIČŮ"_s);
    EXPECT_EQ(settings.ReadString(u"1153"_s, u"Norma"_s, {}), u"provedené dle ČSN EN 50699"_s);
    EXPECT_EQ(w.nxeAltNadpis->text(), u"OPAKOVANÉ ZKOUŠKY ELEKTRICKÝCH SPOTŘEBIČŮ"_s);
    EXPECT_EQ(w.nxeAltNorma->text(), u"provedené dle ČSN EN 50699"_s);
    EXPECT_FALSE(w.pAltNadpisNormaX->isHidden());

    // Printed from the register that is still open, so the saved texts must reach the report
    // without reopening it.
    const QStringList texts = summaryTexts();
    EXPECT_TRUE(texts.contains(u"OPAKOVANÉ ZKOUŠKY ELEKTRICKÝCH SPOTŘEBIČŮ"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"provedené dle ČSN EN 50699"_s));
    EXPECT_FALSE(texts.contains(ReportText(0)));
}

// Norms and pairs get a list file here and headings get none, so each list is replaced on its own
// and the headings stay the built-in ones.
TEST_F(Form9spAltTest, ListFilesOfTheTypeFolderReplaceTheBuiltInListsAndZpetSavesNothing)
{
    const QString typeDir = Globals.Job.CurrentTypeDir;
    writeFile(typeDir + u"AltNormy.ini"_s, EncodeCp1250(u"dle ČSN EN 50699 ed.2\r\nnorma závodu"_s));
    // The last block lacks its empty line.
    writeFile(typeDir + u"AltNadpisyNormy.ini"_s,
        EncodeCp1250(u"Závod\r\nZPRÁVA ZÁVODU\r\nnorma závodu\r\n\r\nDílna\r\nZPRÁVA DÍLNY\r\nnorma dílny"_s));
    writeAlt({}, u"dle ČSN EN 50699 ed.2"_s);
    TForm9SpNar &w = openRegister();
    const QByteArray before = readFile(settingsFile());
    dialogs().expectModal(u"Form9spAlt"_s, [&](QDialog &dialog) {
        auto &picker = static_cast<TForm9spAlt &>(dialog);
        EXPECT_EQ(picker.PickerMode, 2);
        // The norm box has the caret at the end of its text once the window shows.
        QLineEdit *norm = picker.cbAltNorma->lineEdit();
        // qWaitFor() runs the event loop, which lets Timer1 fire; focus and caret are checked once
        // it has stopped.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.Timer1->isActive(); }, 1000));
        EXPECT_EQ(picker.focusWidget(), picker.cbAltNorma);
        EXPECT_EQ(norm->text(), u"dle ČSN EN 50699 ed.2"_s);
        EXPECT_EQ(norm->cursorPosition(), norm->text().size());
        EXPECT_FALSE(norm->hasSelectedText());

        // A norm list from a file gets no blank first entry, unlike the built-in one. The pair
        // list still gets one, so that index 0 can mean no pair.
        EXPECT_EQ(itemsOf(picker.cbAltNorma), (QStringList { u"dle ČSN EN 50699 ed.2"_s, u"norma závodu"_s }));
        EXPECT_EQ(itemsOf(picker.cbAltNadpis), BuiltInAltHeadings());
        EXPECT_EQ(itemsOf(picker.cbAltNaN), (QStringList { QString(), u"Závod"_s, u"Dílna"_s }));
        choosePair(picker, 2);
        EXPECT_EQ(picker.cbAltNadpis->currentText(), u"ZPRÁVA DÍLNY"_s);
        EXPECT_EQ(picker.cbAltNorma->currentText(), u"norma dílny"_s);
        // Typing in a box leaves the pair.
        QTest::keyClicks(picker.cbAltNadpis->lineEdit(), u" 2"_s);
        // Going back to entry 0 must not apply the blank pair to the boxes, or the text just typed
        // would be lost.
        EXPECT_EQ(picker.cbAltNaN->currentIndex(), 0);
        EXPECT_EQ(picker.cbAltNadpis->currentText(), u"ZPRÁVA DÍLNY 2"_s);
        picker.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(w.nxeAltNorma, Qt::LeftButton);
    dialogs().verifyAllConsumed();
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_EQ(w.nxeAltNadpis->text(), QString());
    EXPECT_EQ(w.nxeAltNorma->text(), u"dle ČSN EN 50699 ed.2"_s);
}

TEST_F(Form9spAltTest, TheEmptyPairFromTheHeadingEditBringsTheDefaultsBack)
{
    writeAlt(u"MŮJ NADPIS"_s, u"moje norma"_s);
    TForm9SpNar &w = openRegister();
    // Shows that the alternative heading prints beforehand; without this its absence at the end
    // would prove nothing.
    ASSERT_TRUE(summaryTexts().contains(u"MŮJ NADPIS"_s));
    dialogs().expectModal(u"Form9spAlt"_s, [&](QDialog &dialog) {
        auto &picker = static_cast<TForm9spAlt &>(dialog);
        // PickerMode follows the place the picker was opened from: 0 for the panel, 1 for the
        // heading edit, 2 for the norm edit. In modes 1 and 2 the matching box gets the focus.
        EXPECT_EQ(picker.PickerMode, 1);
        QLineEdit *heading = picker.cbAltNadpis->lineEdit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.Timer1->isActive(); }, 1000));
        EXPECT_EQ(picker.focusWidget(), picker.cbAltNadpis);
        EXPECT_EQ(heading->text(), u"MŮJ NADPIS"_s);
        EXPECT_EQ(heading->cursorPosition(), heading->text().size());
        EXPECT_EQ(picker.cbAltNorma->currentText(), u"moje norma"_s);
        choosePair(picker, 1);
        EXPECT_EQ(picker.cbAltNadpis->currentText(), QString());
        EXPECT_EQ(picker.cbAltNorma->currentText(), QString());
        picker.nxbUlozit->click();
        return DialogScript::UseDialogResult;
    });
    QTest::mouseClick(w.nxeAltNadpis, Qt::LeftButton);
    dialogs().verifyAllConsumed();

    const IniFile settings(settingsFile());
    // The keys must stay in the file with blank values. The default x tells the cases apart: a
    // missing key would read as x, a blank one as an empty text.
    for (const QString &key : { u"Nadpis"_s, u"Norma"_s }) {
        EXPECT_TRUE(settings.ValueExists(u"1153"_s, key));
        EXPECT_EQ(settings.ReadString(u"1153"_s, key, u"x"_s), QString());
    }
    EXPECT_TRUE(w.pAltNadpisNormaX->isHidden());
    const QStringList texts = summaryTexts();
    EXPECT_FALSE(texts.contains(u"MŮJ NADPIS"_s));
    EXPECT_TRUE(texts.contains(ReportText(0))) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.contains(ReportText(9)));
}

TEST_F(Form9spAltTest, TheXPanelClearsBothTextsWithoutShowingAnythingOrHidingTheRegister)
{
    writeAlt(u"MŮJ NADPIS"_s, u"moje norma"_s);
    TForm9SpNar &w = openRegister();
    // Qt sends no hide event to a window that is not visible, so without show() the count would be
    // 0 whatever the click did.
    w.show();
    ASSERT_FALSE(w.pAltNadpisNormaX->isHidden());
    const HideCounter counter(w);
    emit w.pAltNadpisNormaX->clicked();
    EXPECT_TRUE(dialogs().shownModals().isEmpty());
    EXPECT_EQ(counter.hides, 0);
    const IniFile settings(settingsFile());
    EXPECT_EQ(settings.ReadString(u"1153"_s, u"Nadpis"_s, u"x"_s), QString());
    EXPECT_EQ(settings.ReadString(u"1153"_s, u"Norma"_s, u"x"_s), QString());
    EXPECT_EQ(w.nxeAltNadpis->text(), QString());
    EXPECT_TRUE(w.pAltNadpisNormaX->isHidden());
}

TEST_F(Form9spAltTest, AFailedSaveIsToldAndThePickerStaysOpen)
{
    writeAlt(u"MŮJ NADPIS"_s, {});
    TForm9SpNar &w = openRegister();
    const QByteArray before = readFile(settingsFile());
    dialogs().expectModal(u"Form9spAlt"_s, [&](QDialog &dialog) {
        auto &picker = static_cast<TForm9spAlt &>(dialog);
        // This pair differs from the stored heading, so a save that went through would change the
        // file. The limit of 0 bytes then makes the first write fail, and it is lifted before the
        // picker is left.
        choosePair(picker, 2);
        WriteFaults::failAfterBytes(0);
        picker.nxbUlozit->click();
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(picker.result(), mrNone);
        WriteFaults::clear();
        picker.nxbZpet->click();
        return DialogScript::UseDialogResult;
    });
    // The message comes up inside the script above, during the click on the save button, so it has
    // to be expected before the picker is opened.
    dialogs().expectMessage(u"Alternativní nadpis a normu se nepodařilo uložit."_s, mrOk);
    emit w.nxhpAltNadpisNorma->clicked();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_EQ(w.nxeAltNadpis->text(), u"MŮJ NADPIS"_s);
}

TEST(AltPairListTest, PairsAreBlocksOfFourLinesAndAShortLastBlockStillCounts)
{
    const QStringList lines = { u"A"_s, u"NADPIS A"_s, u"norma A"_s, QString(), u"B"_s, u"NADPIS B"_s };
    EXPECT_EQ(AltPairNames(lines), (QStringList { u"A"_s, u"B"_s }));
    const std::pair<int, std::pair<QString, QString>> cases[]
        = { { 1, { u"NADPIS A"_s, u"norma A"_s } }, { 2, { u"NADPIS B"_s, QString() } }, { 3, {} }, { 0, {} } };
    for (const auto &[pair, texts] : cases)
        EXPECT_EQ(AltPairTexts(lines, pair), texts) << pair;
}

} // namespace
