#include "documents/FormDopis.h"
#include "editor/Form1txt.h"
#include "platform/StyledMemo.h"

#include "desktop/CzechKeyboardPageTest.h"

#include <QGuiApplication>
#include <QThread>

using namespace Qt::StringLiterals;

// Czech text typed with the keys of a Czech keyboard layout on the X display, at the pace of a
// technician (a letter every 90 to 120 ms), into the text pages and the letter editor.
//
// xdotool types a letter that the layout lacks (on the Czech layout "ď", "ť", "ň" and "ó", which a
// keyboard makes with a dead key) by binding it to a spare key for a moment and unbinding it right
// after. A program that reads the key a moment later (while it is busy) reads the spare key
// unbound, and the letter is lost: "Novk" for "Novák" on a display whose layout has no "á". A key
// of the layout, as a real keyboard sends it, is read whole however late it is read.

namespace {

// Letters that all lie on keys of the Czech layout.
const QString CzechKeys = u"Novák: Příliš žlučí řeč, 12."_s;

class TypingDesktopTest : public CzechKeyboardPageTest
{
protected:
    // The memo, clicked into, has the focus.
    static void clickInto(StyledMemo &memo)
    {
        ClickOnDisplay(*memo.viewport());
        ASSERT_TRUE(QTest::qWaitFor([&] { return memo.hasFocus(); }, 2000));
    }

    // Types the text on the display; a busy program reads the keys only after the last one.
    static QString typed(StyledMemo &memo, const QString &text, int delay, bool busy)
    {
        memo.clear();
        StartXdotool({ { u"type"_s, u"--delay"_s, QString::number(delay), text } });
        if (busy)
            QThread::msleep(unsigned(text.size() * delay + 500));
        WaitForStartedXdotool();
        QTest::qWait(300);
        return memo.toPlainText();
    }
};

} // namespace

TEST_F(TypingDesktopTest, TextPageAndLetterEditorTakeEveryKeyOfTheCzechLayout)
{
    openJob(1);
    auto *page = goTo<TForm1txt>(1);
    ASSERT_NE(page, nullptr);
    TFormDopis letter(page);
    struct Case
    {
        StyledMemo *memo;
        int delay;
        bool busy;
    };
    const Case cases[] = {
        { page->pmText, 90, true },
        { nullptr, 120, false }, // the letter body
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.memo ? "text page" : "letter") << ", " << c.delay << " ms"
                                        << (c.busy ? ", busy" : ""));
        StyledMemo *memo = c.memo;
        if (!memo) {
            letter.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&letter));
            QTest::qWait(200);
            memo = letter.pm3;
        }
        clickInto(*memo);
        EXPECT_EQ(typed(*memo, CzechKeys, c.delay, c.busy), CzechKeys);
    }
}

// A letter the layout has no key for was lost by a busy program when xdotool bound it to a spare
// key for a moment only; the test layout gives it a key of its own, so it arrives whole.
TEST_F(TypingDesktopTest, ALetterTheLayoutHasNoKeyForIsTakenWholeWhileTheProgramIsBusy)
{
    openJob(1);
    auto *page = goTo<TForm1txt>(1);
    ASSERT_NE(page, nullptr);
    clickInto(*page->pmText);
    EXPECT_EQ(typed(*page->pmText, u"Novák ďábel Ťuk Ňadra"_s, 100, true), u"Novák ďábel Ťuk Ňadra"_s);
}
