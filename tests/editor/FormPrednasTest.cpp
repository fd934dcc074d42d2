// The preset list editor, opened the way the pages open it: on a list file through EditPresetFile,
// and on a caller's own list (the register's) through the program's preset editor.

#include "editor/FormPrednas.h"

#include "core/AppGlobals.h"
#include "core/FormInput.h"
#include "editor/PresetLists.h"
#include "platform/CodePages.h"
#include "platform/SafeFile.h"

#include "support/TessoraTest.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each test queues an expectation first and then opens the editor with a call that returns only
// once the editor is closed. The checks inside the lambda therefore run in the middle of that
// call, and the checks on the file or list come after it.
class FormPrednasTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        // Fills the program-wide PresetEditor hook that the own-list test calls directly; TearDown
        // empties it again so that no later test finds it set.
        InstallPresetEditor();
    }

    void TearDown() override
    {
        PresetEditor = nullptr;
        // Cleared here as well as in the test that arms it, because a failed ASSERT leaves a test
        // before its own clearing line.
        WriteFaults::clear();
        TessoraTest::TearDown();
    }

    // The editor is expected next; `drive` works it and the result is the one its buttons set.
    void expectEditor(std::function<void(TFormPrednas &)> drive)
    {
        // `drive` is captured by copy, since it runs only after expectEditor has returned.
        dialogs().expectModal(u"FormPrednas"_s, [drive](QDialog &dialog) {
            // The cast is unchecked and rests on the dialog name given to expectModal.
            drive(static_cast<TFormPrednas &>(dialog));
            return DialogScript::UseDialogResult;
        });
    }

    // Line ends are kept as stored, so callers can tell CR LF from a bare LF.
    QString lines(const QString &path) const { return DecodeCp1250(readFile(path)); }
};

TEST_F(FormPrednasTest, TheProtectionListIsEditedSortedAndSavedAsItsFileLines)
{
    const QString file = dataPath(u"Elektro/ochrany.ini"_s);
    // Writes the built-in list of code 30 to disk, which is why the editor must open with exactly
    // DefaultPresetLines(30).
    ASSERT_TRUE(WriteDefaultPresetFile(30));
    expectEditor([](TFormPrednas &w) {
        EXPECT_EQ(w.cb->currentText(), u"Ochrany"_s);
        EXPECT_FALSE(w.cb->isEnabled());
        // 300 pixels wide: the window, the title and "ULOŽIT" grow by 92 pixels; no tip, so the
        // memo is 14 pixels taller.
        EXPECT_EQ(w.m->width(), 300);
        // The 92 is 300 - 208: at a memo width of 208 the window is 226 wide, as the next test
        // checks, and the extra memo width is passed on in full.
        EXPECT_EQ(w.width(), 226 + 92);
        EXPECT_EQ(w.cb->width(), 300);
        EXPECT_EQ(w.nxbUlozit->width(), 50 + 92);
        EXPECT_EQ(w.nxbSort->x(), 114);
        EXPECT_TRUE(w.lTip->isHidden());
        EXPECT_EQ(w.m->height(), 314);
        EXPECT_TRUE(w.nxbSort->isEnabled());
        EXPECT_EQ(w.nxbObnovit->property("Tag").toInt(), 30);
        ASSERT_EQ(w.lines(), DefaultPresetLines(30));
        // Mixed on purpose: an empty line, both marker kinds, a capital "Ch" and the pair c/č, so
        // that a plain comparison of character codes would give another order.
        w.setLines({ u"- zábranou"_s, u"Chata"_s, u"= proud [A]"_s, QString(), u"hrad"_s, u"čidlo"_s, u"cihla"_s });
        w.nxbSort->click();
        const QStringList sorted = w.lines();
        ASSERT_EQ(sorted.size(), 7);
        // Blank lines first; then by the Czech alphabet without regard to case ("ch" after "h");
        // the markers stay with their lines.
        EXPECT_TRUE(sorted.front().isEmpty());
        EXPECT_LT(sorted.indexOf(u"cihla"_s), sorted.indexOf(u"čidlo"_s));
        EXPECT_LT(sorted.indexOf(u"čidlo"_s), sorted.indexOf(u"hrad"_s));
        EXPECT_LT(sorted.indexOf(u"hrad"_s), sorted.indexOf(u"Chata"_s));
        // indexOf gives -1 for a missing line, so this asks only that the line survived with its
        // marker, not where it landed.
        EXPECT_GE(sorted.indexOf(u"= proud [A]"_s), 0);
        EXPECT_GE(sorted.indexOf(u"- zábranou"_s), 0);
        w.nxbUlozit->click();
    });
    // After the file come the memo width, whether the tip is shown and whether sorting is offered.
    // The result is true only when the list was saved.
    EXPECT_TRUE(EditPresetFile(u"Ochrany"_s, u"30"_s, file, 300, false, true));
    const QStringList stored = lines(file).split(u"\r\n"_s);
    ASSERT_EQ(stored.size(), 8); // seven lines, each ended by CR LF
    // The front piece is the blank line that sorting moved up; the back one is just what split
    // leaves after the last CR LF.
    EXPECT_TRUE(stored.front().isEmpty());
    EXPECT_TRUE(stored.back().isEmpty());
    dialogs().verifyAllConsumed();
}

// Runs twice, once with the back button and once with the reject that Escape leads to, because
// both ways out must drop the edited line.
TEST_F(FormPrednasTest, BackLeavesTheFileAsItWasAndTheTipAndSortFollowTheCaller)
{
    const QString file = dataPath(u"Trafa/specifi.ini"_s);
    writeFile(file, "= napětí\r\n");
    for (const bool byEscape : { false, true }) {
        expectEditor([byEscape](TFormPrednas &w) {
            EXPECT_EQ(w.m->width(), 208);
            EXPECT_EQ(w.width(), 226);
            EXPECT_FALSE(w.lTip->isHidden());
            EXPECT_EQ(w.lTip->text(), u"Tip: \"=\" automaticky vložit do nových akcí"_s);
            // The tip and the buttons are read whole at the narrowest width too.
            EXPECT_EQ(ClippedTexts(w), QStringList());
            EXPECT_FALSE(w.nxbSort->isEnabled());
            w.setLines({ u"= jiné"_s });
            if (byEscape)
                w.reject();
            else
                w.nxbZpet->click();
        });
        EXPECT_FALSE(EditPresetFile(u"Technické údaje"_s, u"121"_s, file, 208, true, false));
        // Compared as raw bytes, so even a rewrite of the same text in another encoding would be
        // noticed.
        EXPECT_EQ(readFile(file), QByteArray("= napětí\r\n"));
    }
    dialogs().verifyAllConsumed();
}

TEST_F(FormPrednasTest, RestoringPutsBackTheBuiltInListAndAsksOnlyWhenTheListHoldsLines)
{
    const QString file = dataPath(u"Elektro/ochrany.ini"_s);
    // Differs from the built-in list, so the checks can tell a kept list from a restored one.
    const QByteArray own = EncodeCp1250(u"- vlastní\r\n"_s);
    writeFile(file, own);
    expectEditor([this](TFormPrednas &w) {
        // Anything but Yes keeps the list.
        dialogs().expectMessage(u"Opravdu si přejete přejete obnovit původní nabídku od výrobce?"_s, mrNo);
        w.nxbObnovit->click();
        EXPECT_EQ(w.lines(), QStringList { u"- vlastní"_s });
        // A fragment of the question is enough for the expectation; it is queued before the click
        // because the click opens the message.
        dialogs().expectMessage(u"obnovit původní nabídku"_s, mrYes);
        w.nxbObnovit->click();
        EXPECT_EQ(w.lines(), DefaultPresetLines(30));
        // Restoring must leave no temporary file behind in the data folder.
        EXPECT_FALSE(QFileInfo::exists(dataPath(u"temp.ini"_s)));
        // An empty list is restored without the question.
        w.m->clear();
        w.nxbObnovit->click();
        EXPECT_EQ(w.lines(), DefaultPresetLines(30));
        // Leaving by the back button after a restore shows that restoring changes the memo alone.
        w.nxbZpet->click();
    });
    EXPECT_FALSE(EditPresetFile(u"Ochrany"_s, u"30"_s, file, 300, false, true));
    // Restored, not stored.
    EXPECT_EQ(readFile(file), own);
    dialogs().verifyAllConsumed();
}

// An item counts only when a semicolon closes it: "vrtačka;pila;" gives two lines, while
// "vrtačka;pila" gives just "vrtačka". With no items there is nothing to restore and the button is
// disabled.
TEST_F(FormPrednasTest, ACallersOwnListRestoresTheItemsItPassed)
{
    struct Case
    {
        const char *name;
        QString defaultItems;
        bool restorable;
        QStringList restored;
    };
    const std::vector<Case> cases = {
        { "two items", u"vrtačka;pila;"_s, true, { u"vrtačka"_s, u"pila"_s } },
        { "text after the last separator", u"vrtačka;pila"_s, true, { u"vrtačka"_s } },
        { "no items", QString(), false, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectEditor([&c](TFormPrednas &w) {
            EXPECT_EQ(w.cb->currentText(), u"NÁZEV"_s);
            EXPECT_EQ(w.nxbObnovit->isEnabled(), c.restorable);
            if (c.restorable) {
                w.m->clear();
                w.nxbObnovit->click();
                EXPECT_EQ(w.lines(), c.restored);
            }
            w.nxbUlozit->click();
        });
        PresetEditorRequest request;
        request.title = u"NÁZEV"_s;
        request.memoWidth = 300;
        request.presetCode = OwnListPresetCode;
        request.defaultItems = c.defaultItems;
        QStringList list { u"kladivo"_s };
        // The list is both input and output: it fills the memo and is replaced on saving. Without
        // default items the memo is left alone, so "kladivo" comes back.
        EXPECT_TRUE(PresetEditor(request, list));
        EXPECT_EQ(list, c.restorable ? c.restored : QStringList { u"kladivo"_s });
    }
    dialogs().verifyAllConsumed();
}

// The layout is a separator line followed by exactly three text lines, repeated, with an optional
// separator at the end. A separator holds only dashes and blanks and at least one dash: " - - "
// passes, "  " and "-x" do not.
TEST_F(FormPrednasTest, DescriptionBlocksAreSavedOnlyInTheirLayout)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        bool saved;
    };
    const std::vector<Case> cases = {
        { "closed block", { u"-"_s, u"a"_s, u"b"_s, u"c"_s, u"-"_s }, true },
        { "open block", { u"-"_s, u"a"_s, u"b"_s, u"c"_s }, true },
        { "empty", {}, true },
        { "long separators", { u"---"_s, u"a"_s, u"b"_s, u"c"_s, u" - - "_s, u"d"_s, u"e"_s, u"f"_s }, true },
        { "short block", { u"-"_s, u"a"_s, u"b"_s }, false },
        { "text in a separator", { u"-x"_s, u"a"_s, u"b"_s, u"c"_s }, false },
        { "blank separator", { u"  "_s, u"a"_s, u"b"_s, u"c"_s }, false },
    };
    const QString file = dataPath(u"Elektro/popis.ini"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is checked on its own first and then through the save button, so that the two
        // cannot drift apart.
        EXPECT_EQ(IsDescriptionBlockLayout(c.lines), c.saved);
        // Emptied for every case, so a refused save cannot be hidden by lines an earlier case
        // stored.
        writeFile(file, {});
        expectEditor([this, &c](TFormPrednas &w) {
            // Fixed pitch, and neither sorted nor restored, whatever the caller asked.
            EXPECT_TRUE(QFontInfo(w.m->font()).fixedPitch());
            EXPECT_FALSE(w.nxbSort->isEnabled());
            EXPECT_FALSE(w.nxbObnovit->isEnabled());
            w.setLines(c.lines);
            if (!c.saved)
                dialogs().expectMessage(u"Chybný formát.\r\nText je nutné zadat ve tvaru:"_s, mrOk);
            w.nxbUlozit->click();
            if (!c.saved) {
                // A refused save leaves the editor open with the text in it; the back button then
                // has to close it, or the call below would not return.
                EXPECT_TRUE(w.isVisible());
                w.nxbZpet->click();
            }
        });
        EXPECT_EQ(EditPresetFile(u"Popis rozvaděče"_s, u"33"_s, file, 300, false, true), c.saved);
        // An empty list is stored as an empty file, not as a lone CR LF.
        EXPECT_EQ(lines(file), c.saved && !c.lines.isEmpty() ? c.lines.join(u"\r\n"_s) + u"\r\n"_s : QString());
    }
    dialogs().verifyAllConsumed();
}

TEST_F(FormPrednasTest, AnyBytesOfAListComeBackAsTheyWere)
{
    // Every byte but the line ends, an empty line and a last line without its line end.
    QByteArray any;
    // Includes zero and the bytes that code page 1250 leaves unassigned, which a plain decode and
    // encode could replace or drop.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            any += char(b);
    }
    const QString file = dataPath(u"Elektro/odpor.ini"_s);
    // Five lines: "- 20", the long one, an empty one, one starting with a no-break space (0xA0)
    // that trimming would remove, and "- 3x20". One ends with a bare LF and the last has no line
    // end.
    writeFile(file, "- 20\r\n" + any + "\r\n\r\n\xA0x\n- 3x20");
    expectEditor([](TFormPrednas &w) {
        EXPECT_EQ(w.lines().size(), 5);
        w.nxbUlozit->click();
    });
    ASSERT_TRUE(EditPresetFile(u"Izolační odpor [MOhm]"_s, u"35"_s, file, 300, false, true));
    // The content is unchanged, but each line now ends with CR LF, the bare LF and the unended
    // last line included.
    EXPECT_EQ(readFile(file), "- 20\r\n" + any + "\r\n\r\n\xA0x\r\n- 3x20\r\n");
    dialogs().verifyAllConsumed();
}

TEST_F(FormPrednasTest, AListThatCannotBeReadOrWrittenIsKept)
{
    // A folder where the list should be: not opened, and never written over.
    const QString folder = dataPath(u"Elektro/obvod.ini"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs().expectMessage(QDir::toNativeSeparators(folder), mrOk);
    // No editor is expected here: the message comes in its place and the call reports that nothing
    // was saved.
    EXPECT_FALSE(EditPresetFile(u"Jméno a popis obvodu"_s, u"34"_s, folder, 300, false, true));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A full disk: the old list stays whole and the user is told.
    const QString file = dataPath(u"Elektro/dimenze.ini"_s);
    writeFile(file, "- CYKY\r\n");
    expectEditor([](TFormPrednas &w) {
        w.setLines({ u"- CYKY"_s, u"- AYKY"_s });
        w.nxbUlozit->click();
    });
    dialogs().expectMessage(QDir::toNativeSeparators(file), mrOk);
    // Armed after the old list is on disk, so the fault meets only the editor's save; it lets not
    // a single byte through.
    WriteFaults::failAfterBytes(0);
    // False although the save button was clicked, because the result follows the write and not the
    // button.
    EXPECT_FALSE(EditPresetFile(u"Dimenze přívodu"_s, u"32"_s, file, 300, false, true));
    WriteFaults::clear();
    EXPECT_EQ(readFile(file), QByteArray("- CYKY\r\n"));
    dialogs().verifyAllConsumed();
}

} // namespace
