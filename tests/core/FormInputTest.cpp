/*
 * Runs the text input dialog and checks the text, counter, layout and category mask it leaves
 * behind. A typical test registers a callback for the modal dialog and calls InputText; the
 * callback types or clicks, and the call comes back with true or false and the resulting text. The
 * mask and the library filter travel through globals instead, so the fixture resets them around
 * each test. The layout of each mode is read from a form that is built but not shown, and the
 * counter's wording is tested as a plain function.
 */
#include "core/FormInput.h"
#include "core/JobTypeImages.h"
#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TFormInput &asInput(QDialog &dialog)
{
    auto *form = qobject_cast<TFormInput *>(&dialog);
    EXPECT_NE(form, nullptr);
    return *form;
}

QColor textColor(const QLabel &label)
{
    return label.palette().color(QPalette::WindowText);
}

QImage pictureOf(const QLabel &label)
{
    return label.pixmap().toImage();
}

} // namespace

class FormInputTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Both globals outlive a test, so they are reset here and again in TearDown; a leftover
        // mask or provider would change the next dialog's starting state.
        InputCategoryMask = u"11111111"_s;
        LibraryFilterProvider = {};
    }

    void TearDown() override
    {
        InputCategoryMask = u"11111111"_s;
        LibraryFilterProvider = {};
        TessoraTest::TearDown();
    }

    // Opens the dialog in a mode, lets `drive` work on it, and ends it with OK.
    void openAndConfirm(int mode, const std::function<void(TFormInput &)> &drive)
    {
        // Capturing drive by reference works because InputText runs the dialog to its end before
        // this method returns. The callback's return value becomes the dialog's result, so mrOk
        // makes InputText return true even though the text is empty.
        dialogs().expectModal(u"FormInput"_s, [&drive](QDialog &dialog) {
            drive(asInput(dialog));
            return int(mrOk);
        });
        QString text;
        EXPECT_TRUE(InputText(u"Texty"_s, u"Zadejte název nové kapitoly:"_s, text, mode, 30));
    }
};

TEST(CountPhraseTest, WordFormsFollowTheNumber)
{
    struct Case
    {
        QString before;
        int number;
        QString after;
        QString expected;
    };
    // From 2 to 4, zbývá becomes zbývají and znaků becomes znaky, while 1 gives znak. The whole
    // number decides, not its last digit, so 22 keeps znaků, as do 0 and -2. The words max. and
    // kusů stay as given, and an empty part leaves no stray space: 7 alone yields just 7.
    const std::vector<Case> cases {
        { u"max."_s, 30, u"znaků"_s, u"max. 30 znaků"_s },
        { u"zbývá"_s, 0, u"znaků"_s, u"zbývá 0 znaků"_s },
        { u"zbývá"_s, 1, u"znaků"_s, u"zbývá 1 znak"_s },
        { u"zbývá"_s, 2, u"znaků"_s, u"zbývají 2 znaky"_s },
        { u"zbývá"_s, 4, u"znaků"_s, u"zbývají 4 znaky"_s },
        { u"zbývá"_s, 5, u"znaků"_s, u"zbývá 5 znaků"_s },
        { u"zbývá"_s, 22, u"znaků"_s, u"zbývá 22 znaků"_s },
        { u"zbývá"_s, -2, u"znaků"_s, u"zbývá -2 znaků"_s },
        { u"max."_s, 1, u"znaků"_s, u"max. 1 znak"_s },
        { u"celkem"_s, 3, u"kusů"_s, u"celkem 3 kusů"_s },
        { {}, 3, u"znaků"_s, u"3 znaky"_s },
        { u"zbývá"_s, 3, {}, u"zbývají 3"_s },
        { {}, 7, {}, u"7"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountPhrase(c.before, c.number, c.after), c.expected)
            << c.before.toStdString() << ' ' << c.number << ' ' << c.after.toStdString();
}

TEST_F(FormInputTest, CounterFollowsTheRemainingLength)
{
    struct Step
    {
        std::function<void(QLineEdit &)> act;
        QString label;
        QColor color;
    };
    const QColor silver(192, 192, 192);
    const QColor lightRed(255, 140, 140);
    const auto type = [](const char *keys) {
        return [keys](QLineEdit &edit) { QTest::keyClicks(&edit, QString::fromLatin1(keys)); };
    };
    const auto erase = [](int count) {
        return [count](QLineEdit &edit) {
            for (int i = 0; i < count; ++i)
                QTest::keyClick(&edit, Qt::Key_Backspace);
        };
    };
    // The steps build on one another, from 28 characters with a limit of 30. Until the first edit
    // the label states the limit; then 29 characters leave 1 and 30 leave 0, shown in full red.
    // Three erasures go down to 27, leaving 3 and still light red; one more leaves 4 and returns
    // to silver.
    const std::vector<Step> steps {
        { [](QLineEdit &) {}, u"(max. 30 znaků)"_s, silver },
        { type("a"), u"(zbývá 1 znak)"_s, lightRed },
        { type("b"), u"(zbývá 0 znaků)"_s, Qt::red },
        { type("c"), u"(zbývá 0 znaků)"_s, Qt::red }, // the edit takes no 31st character
        { erase(3), u"(zbývají 3 znaky)"_s, lightRed },
        { erase(1), u"(zbývají 4 znaky)"_s, silver },
    };

    QString text = QString(28, u'x');
    dialogs().expectModal(u"FormInput"_s, [&](QDialog &dialog) {
        TFormInput &form = asInput(dialog);
        EXPECT_EQ(form.windowTitle(), u"Nový odběratel"_s);
        EXPECT_EQ(form.nxlPrompt->text(), u"Zadejte název firmy:"_s);
        EXPECT_TRUE(form.nxlMax->isVisible());
        // The text opens selected, as usual for a dialog's first edit; typing goes to its end.
        EXPECT_EQ(form.eMain->selectedText(), QString(28, u'x'));
        // Without End, the first typed key would replace the 28 selected characters and throw off
        // the counts.
        QTest::keyClick(form.eMain, Qt::Key_End);
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i].act(*form.eMain);
            EXPECT_EQ(form.nxlMax->text(), steps[i].label) << "step " << i;
            EXPECT_EQ(textColor(*form.nxlMax), steps[i].color) << "step " << i;
        }
        return int(mrOk);
    });
    ASSERT_TRUE(InputText(u"Nový odběratel"_s, u"Zadejte název firmy:"_s, text, imPlain, 30));
    // The four erasures took b, a and two of the x's, so 26 remain; c never entered the text.
    EXPECT_EQ(text, QString(26, u'x'));
}

TEST_F(FormInputTest, NoMaximumMeansNoCounterAndAnyLength)
{
    // A maximum of 0 means no limit rather than no text, so 300 typed characters must survive
    // after the initial a, 301 in total.
    const QString typed(300, u'y');
    QString text = u"a"_s;
    dialogs().expectModal(u"FormInput"_s, [&typed](QDialog &dialog) {
        TFormInput &form = asInput(dialog);
        QTest::keyClick(form.eMain, Qt::Key_End);
        QTest::keyClicks(form.eMain, typed);
        EXPECT_FALSE(form.nxlMax->isVisible());
        // Enter in the edit presses the default button.
        QTest::keyClick(form.eMain, Qt::Key_Return);
        return DialogScript::UseDialogResult;
    });
    ASSERT_TRUE(InputText(u"Sloupce"_s, u"1. volitelný (číselný) sloupec:"_s, text, imPlain, 0));
    EXPECT_EQ(text, u"a"_s + typed);
}

TEST_F(FormInputTest, EveryWayOutButOkLeavesTheTextUnchanged)
{
    struct Case
    {
        const char *name;
        std::function<void(TFormInput &)> leave;
    };
    const std::vector<Case> cases {
        { "Storno", [](TFormInput &form) { QTest::mouseClick(form.nxbStorno, Qt::LeftButton); } },
        { "Esc", [](TFormInput &form) { QTest::keyClick(form.eMain, Qt::Key_Escape); } },
        { "close box", [](TFormInput &form) { form.close(); } },
    };
    for (const Case &c : cases) {
        QString text = u"Příloha 1"_s;
        // Starting from mrNone keeps a dialog that did not open from looking cancelled. The edit
        // is changed before leaving, so the check on text would notice a value copied back despite
        // the cancel.
        int result = mrNone;
        dialogs().expectModal(u"FormInput"_s, [&](QDialog &dialog) {
            TFormInput &form = asInput(dialog);
            QTest::keyClicks(form.eMain, u"xyz"_s);
            c.leave(form);
            result = form.result();
            return DialogScript::UseDialogResult;
        });
        EXPECT_FALSE(InputText(u"Přejmenování přílohy"_s, u"Zadejte nový název:"_s, text, imPlain, 30)) << c.name;
        EXPECT_EQ(result, mrCancel) << c.name;
        EXPECT_EQ(text, u"Příloha 1"_s) << c.name;
    }
}

TEST_F(FormInputTest, ModesLayOutTheDialog)
{
    struct Case
    {
        int mode;
        int stornoLeft;
        int panelLeft;
        int okLeft;
        bool panelShown;
        int editLeft;
        int editWidth;
        bool daysShown;
    };
    // A panelLeft of -1 marks modes without the panel, where it isn't compared. The positions
    // follow from the 7-pixel gaps: the 49-pixel panel at 109 puts OK at 109 + 49 + 7 = 165.
    // Storno is 75 wide in both layouts, from 109 - 27 - 7 and from 137 - 55 - 7.
    const std::vector<Case> cases {
        { imPlain, 55, -1, 137, false, 13, 241, false },
        { imCategoriesFromLibrary, 27, 109, 165, true, 13, 241, false },
        { imCategories, 27, 109, 165, true, 13, 241, false },
        { imDays, 55, -1, 137, false, 112, 41, true },
    };
    for (const Case &c : cases) {
        TFormInput form;
        form.PrepareMode(c.mode);
        EXPECT_EQ(form.size(), QSize(268, 102));
        EXPECT_EQ(form.nxbStorno->x(), c.stornoLeft) << c.mode;
        EXPECT_EQ(form.nxbOK->x(), c.okLeft) << c.mode;
        // Children of an unshown window report isVisible() as false whatever their own state, so
        // the explicit hidden flag is read instead.
        EXPECT_EQ(!form.pSpec1->isHidden(), c.panelShown) << c.mode;
        if (c.panelShown) {
            EXPECT_EQ(form.pSpec1->x(), c.panelLeft) << c.mode;
            EXPECT_EQ(form.pSpec1->size(), QSize(49, 22));
        }
        EXPECT_EQ(form.eMain->x(), c.editLeft) << c.mode;
        EXPECT_EQ(form.eMain->width(), c.editWidth) << c.mode;
        EXPECT_EQ(!form.nxlDnu->isHidden(), c.daysShown) << c.mode;
        EXPECT_EQ(form.nxlDnu->text(), u"dnů"_s);
        // The buttons (and the panel between them) sit in a centred row, 7 pixels apart.
        const int rowRight = form.nxbOK->geometry().right() + 1;
        EXPECT_LE(std::abs(form.nxbStorno->x() - (268 - rowRight)), 1) << c.mode;
    }
}

// The program's longest prompts, beside their counters or alone, each readable whole and clear of
// the counter; the dialog keeps its size where the prompt fits its row and grows down by the lines
// it wraps to.
TEST_F(FormInputTest, LongPromptsWrapClearOfTheCounter)
{
    struct Case
    {
        QString prompt;
        int mode;
        int maxLength;
        // True where the prompt needs more than one line, because of its own length, the counter
        // beside it or an explicit line break.
        bool grows;
    };
    const std::vector<Case> cases {
        { u"Zadejte název firmy:"_s, imPlain, 30, false },
        { u"Zadejte nový název místnosti:"_s, imPlain, 50, true },
        { u"Zadejte název nové normy:"_s, imCategories, 35, true },
        { u"Zadejte popis nové závady:"_s, imCategories, 255, true },
        { u"Ve zprávě zobrazovat spotřebiče změřené\nza posledních"_s, imDays, 0, true },
        { u"Zadejte nový název přílohy Revizní zpráva elektroinstalace – fotodokumentace rozvaděčů.pdf:"_s, imPlain, 0,
            true },
    };
    for (const Case &c : cases) {
        dialogs().expectModal(u"FormInput"_s, [&c](QDialog &dialog) {
            TFormInput &form = asInput(dialog);
            // Faults are gathered as text and compared with an empty list, so a failure prints
            // each of them.
            QStringList faults;
            for (const LayoutFault &fault : LayoutFaults(form))
                faults << fault.toString();
            EXPECT_EQ(faults, QStringList()) << c.prompt.toStdString();
            EXPECT_EQ(form.nxlMax->isVisible(), c.maxLength > 0) << c.prompt.toStdString();
            EXPECT_GE(form.eMain->y(), form.nxlPrompt->geometry().bottom()) << c.prompt.toStdString();
            EXPECT_EQ(form.width(), 268) << c.prompt.toStdString();
            EXPECT_EQ(form.height() > 102, c.grows) << c.prompt.toStdString();
            // The margin below the buttons stays as it is.
            EXPECT_EQ(form.height() - form.nxbOK->y() - form.nxbOK->height(), 102 - 89) << c.prompt.toStdString();
            return int(mrCancel);
        });
        QString text = u"abc"_s;
        InputText(u"Oprava"_s, c.prompt, text, c.mode, c.maxLength);
    }
}

TEST_F(FormInputTest, LibraryFilterPresetsTheToggles)
{
    struct Case
    {
        const char *name;
        std::function<QString()> provider;
        QString mask;
    };
    // The mask starts as eight ones, so the zeros expected from the fourth position on show that
    // the preset replaces it. H sets the second position alone; X sets the first three, as do an
    // absent provider and an empty filter. SX gives the third alone, because S decides and the X
    // after it is ignored.
    const std::vector<Case> cases {
        { "H", [] { return u"H"_s; }, u"01000000"_s },
        { "X", [] { return u"X"_s; }, u"11100000"_s },
        { "first letter counts", [] { return u"SX"_s; }, u"00100000"_s },
        { "no job document", {}, u"11100000"_s },
        { "empty filter", [] { return QString(); }, u"11100000"_s },
    };
    for (const Case &c : cases) {
        InputCategoryMask = u"11111111"_s;
        LibraryFilterProvider = c.provider;
        openAndConfirm(imCategoriesFromLibrary, [](TFormInput &) {});
        EXPECT_EQ(InputCategoryMask, c.mask) << c.name;
    }
}

TEST_F(FormInputTest, PicturesShowTheMask)
{
    // Images type and type + 10 are the on and off pictures. The expression type % 3 + 1 gives the
    // next type and wraps 3 to 1, so each pair among the three is compared.
    for (int type = 1; type <= 3; ++type) {
        EXPECT_EQ(JobTypeImage(type).size(), QSize(13, 11));
        EXPECT_NE(JobTypeImage(type).toImage(), JobTypeImage(type + 10).toImage()) << type;
        EXPECT_NE(JobTypeImage(type).toImage(), JobTypeImage(type % 3 + 1).toImage()) << type;
    }
    // The second position is off, hence image 12 between 1 and 3. A right click on i3 leaves that
    // one alone, so i1 must switch to image 11 at once, before OK.
    InputCategoryMask = u"10100000"_s;
    openAndConfirm(imCategories, [](TFormInput &form) {
        EXPECT_EQ(pictureOf(*form.i1), JobTypeImage(1).toImage());
        EXPECT_EQ(pictureOf(*form.i2), JobTypeImage(12).toImage());
        EXPECT_EQ(pictureOf(*form.i3), JobTypeImage(3).toImage());
        QTest::mouseClick(form.i3, Qt::RightButton);
        EXPECT_EQ(pictureOf(*form.i1), JobTypeImage(11).toImage());
        EXPECT_EQ(pictureOf(*form.i3), JobTypeImage(3).toImage());
    });
    EXPECT_EQ(InputCategoryMask, u"00100000"_s);
}

TEST_F(FormInputTest, ClicksEditTheMask)
{
    struct Click
    {
        QLabel *TFormInput::*picture; // nullptr: the panel around the pictures
        Qt::MouseButton button;
    };
    struct Case
    {
        const char *name;
        QString before;
        std::vector<Click> clicks;
        QString after;
    };
    // On a picture, left flips that position and keeps the rest, including positions four to
    // eight; right sets it and clears the others. On the panel, left sets all eight and right or
    // middle clears them: 11111111 drops to 00000000, then a left click on i1 gives 10000000. A
    // short mask is filled with zeros, so 1 counts as 10000000 and a click on i3 gives 10100000.
    const std::vector<Case> cases {
        { "right click on S leaves S alone", u"11111111"_s, { { &TFormInput::i3, Qt::RightButton } }, u"00100000"_s },
        { "left click toggles off", u"11111111"_s, { { &TFormInput::i2, Qt::LeftButton } }, u"10111111"_s },
        { "left click toggles back", u"11111111"_s,
            { { &TFormInput::i2, Qt::LeftButton }, { &TFormInput::i2, Qt::LeftButton } }, u"11111111"_s },
        { "right click on a type already alone", u"10000000"_s, { { &TFormInput::i1, Qt::RightButton } },
            u"10000000"_s },
        { "middle click does nothing", u"10100000"_s, { { &TFormInput::i2, Qt::MiddleButton } }, u"10100000"_s },
        { "left click on the panel sets all", u"01000000"_s, { { nullptr, Qt::LeftButton } }, u"11111111"_s },
        { "other click on the panel clears all", u"11111111"_s, { { nullptr, Qt::RightButton } }, u"00000000"_s },
        { "cleared, then one on", u"11111111"_s, { { nullptr, Qt::MiddleButton }, { &TFormInput::i1, Qt::LeftButton } },
            u"10000000"_s },
        { "short mask is padded", u"1"_s, { { &TFormInput::i3, Qt::LeftButton } }, u"10100000"_s },
    };
    for (const Case &c : cases) {
        InputCategoryMask = c.before;
        openAndConfirm(imCategories, [&c](TFormInput &form) {
            for (const Click &click : c.clicks) {
                if (click.picture)
                    QTest::mouseClick(form.*click.picture, click.button);
                else
                    QTest::mouseClick(form.pSpec1, click.button, {}, QPoint(1, 1));
            }
        });
        EXPECT_EQ(InputCategoryMask, c.after) << c.name;
    }
}
