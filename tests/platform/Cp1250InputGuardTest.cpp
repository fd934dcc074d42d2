/*
 * Drives a window of four editors (a line edit, a plain memo, a styled memo and an editable combo
 * box) with keys, pastes and a drop, and checks that characters Windows-1250 cannot hold do not
 * stay in them. The window is guarded once in SetUp, while a fifth edit stays outside it as the
 * counterexample. Messages go through the dialogs() of the base class: a test names the one it
 * expects before the input that brings it up, and boxes() counts those shown.
 */
#include "platform/Cp1250InputGuard.h"

#include "platform/CodePages.h"
#include "platform/StyledMemo.h"

#include "support/TessoraTest.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window whose editors write to a Windows-1250 file, and an editor outside it.
class Cp1250InputGuardTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        line = new QLineEdit(window.get());
        memo = new QPlainTextEdit(window.get());
        styled = new StyledMemo(window.get());
        combo = new QComboBox(window.get());
        combo->setEditable(true);
        for (QWidget *w : std::initializer_list<QWidget *> { line, memo, styled, combo })
            layout->addWidget(w);
        GuardCp1250Input(window.get());
        window->show();
        // Made without a parent, so it is a window of its own that the guard set on the other
        // window does not cover.
        other = std::make_unique<QLineEdit>();
        other->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        other.reset();
        TessoraTest::TearDown();
    }

    int boxes() const { return int(const_cast<Cp1250InputGuardTest *>(this)->dialogs().shownMessages().size()); }

    std::unique_ptr<QWidget> window;
    QLineEdit *line = nullptr;
    QPlainTextEdit *memo = nullptr;
    StyledMemo *styled = nullptr;
    QComboBox *combo = nullptr;
    std::unique_ptr<QLineEdit> other;
};

} // namespace

TEST_F(Cp1250InputGuardTest, CharactersTheCodePageLacksAreFound)
{
    EXPECT_EQ(CharactersOutsideCp1250(u"Žluťoučký kůň úpěl ďábelské ódy, 5 °C, § 3, „x“"_s), QStringList());
    // Ω stands in the text twice and is listed once, before ², in the order of first occurrence.
    EXPECT_EQ(CharactersOutsideCp1250(u"R = 5 Ω, S = 2 m², Ω"_s), (QStringList { u"Ω"_s, u"²"_s }));
    // The control characters 1 and 2 are not reported, and the emoji, two UTF-16 units in a
    // QString, comes back as one entry and not as two halves.
    EXPECT_EQ(CharactersOutsideCp1250(u"a\x01\x02😀b"_s), QStringList { u"😀"_s });
}

TEST_F(Cp1250InputGuardTest, TypedCharactersOutsideTheCodePageAreRefusedWithOneMessage)
{
    dialogs().expectMessage(u"„Ω“"_s, mrOk);
    TypeText(line, u"5 Ω"_s);
    EXPECT_EQ(line->text(), u"5 "_s);
    // The next refusals in the window only beep.
    TypeText(memo, u"2 m²"_s);
    EXPECT_EQ(memo->toPlainText(), u"2 m"_s);
    TypeText(styled, u"ůΩ"_s);
    EXPECT_EQ(styled->lines(), QStringList { u"ů"_s });
    TypeText(combo->lineEdit(), u"IP44Ω"_s);
    EXPECT_EQ(combo->currentText(), u"IP44"_s);
    EXPECT_EQ(boxes(), 1);

    // An editor made later, as a grid makes its cell editor, is guarded too.
    auto *cell = new QLineEdit(window.get());
    cell->show();
    TypeText(cell, u"Ωa"_s);
    EXPECT_EQ(cell->text(), u"a"_s);

    // Elsewhere the text goes where the character can be kept.
    TypeText(other.get(), u"Ω"_s);
    EXPECT_EQ(other->text(), u"Ω"_s);
    EXPECT_EQ(boxes(), 1);
}

TEST_F(Cp1250InputGuardTest, PastedTextKeepsWhatTheCodePageHolds)
{
    QGuiApplication::clipboard()->setText(u"odpor 0,5 Ω na m²"_s);
    dialogs().expectMessage(u"Znaky „Ω“, „²“"_s, mrOk);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    // Only Ω and ² are dropped; the spaces on both sides of Ω stay, which leaves two in a row.
    EXPECT_EQ(line->text(), u"odpor 0,5  na m"_s);
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(memo->toPlainText(), u"odpor 0,5  na m"_s);
    QTest::keyClick(styled, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(styled->lines(), QStringList { u"odpor 0,5  na m"_s });

    // The context menu pastes without a key: what it brings is taken out again.
    line->clear();
    line->paste();
    EXPECT_EQ(line->text(), u"odpor 0,5  na m"_s);
    memo->clear();
    memo->paste();
    // The memo may be put right only once the event loop runs, so the comparison is repeated until
    // it holds or times out.
    QTRY_COMPARE(memo->toPlainText(), u"odpor 0,5  na m"_s);
    styled->clearText();
    styled->paste();
    QTRY_COMPARE(styled->lines(), QStringList { u"odpor 0,5  na m"_s });

    // A drop of such text is refused.
    QMimeData data;
    data.setText(u"Ω"_s);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, as that is where a scroll area such as QPlainTextEdit receives its
    // drops.
    QApplication::sendEvent(memo->viewport(), &drop);
    EXPECT_EQ(memo->toPlainText(), u"odpor 0,5  na m"_s);
    EXPECT_EQ(boxes(), 1);
}

TEST_F(Cp1250InputGuardTest, StyleMarksAndCzechTextPass)
{
    styled->setLines({ u"a\x02tučně\x02 b"_s });
    TypeText(styled, u"ěščřžýáíéúů"_s);
    QApplication::processEvents();
    // The caret stands at the start after setLines, so the typed letters land before the a, and
    // the style marks come through untouched.
    EXPECT_EQ(styled->lines(), QStringList { u"ěščřžýáíéúůa\x02tučně\x02 b"_s });
    EXPECT_EQ(boxes(), 0);
}
