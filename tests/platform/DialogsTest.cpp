/*
 * Checks message boxes, modal windows and file choosers at two levels. Some tests build or run
 * real Qt windows and press their keys and buttons; the others go through a DialogScript, which
 * takes the place of the user. A test queues its expectations first and then calls the program's
 * function, and the script matches the call against the head of that queue, records the request
 * and returns the prepared answer. Messages, windows and file choosers share one queue, so the
 * order of the expectations is the order in which the dialogs must appear.
 */
#include "platform/Dialogs.h"
#include "support/TessoraTest.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The buttons a box may carry, in the order the program lists them, with the answer each gives.
const std::vector<std::pair<QMessageBox::StandardButton, int>> &answerOfButton()
{
    // This order is also the order of the list that buttonTexts returns, so expected texts do not
    // depend on how the platform arranges the buttons.
    static const std::vector<std::pair<QMessageBox::StandardButton, int>> answers{
        {QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
    return answers;
}

QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (const auto &[standard, answer] : answerOfButton()) {
        if (QAbstractButton *button = box.button(standard))
            texts << button->text();
    }
    return texts;
}

} // namespace

class DialogsTest : public TessoraTest
{
protected:
    // What ShowMessageBox hands to the handler, and the real box built from it.
    std::unique_ptr<QMessageBox> boxFor(int kind, DialogButtons buttons, MessageBoxRequest *shown)
    {
        // The empty text matches whatever message comes. The answer mrOk is of no interest here:
        // the call serves to record the request as ShowMessageBox completes it, with caption and
        // permitted buttons.
        dialogs().expectMessage({}, mrOk);
        ShowMessageBox(u"Zpráva"_s, kind, buttons);
        *shown = dialogs().shownMessages().constLast();
        return CreateMessageBox(*shown);
    }
};

TEST_F(DialogsTest, BoxLooksAndAnswersByKindAndButtons)
{
    struct Case
    {
        const char *name;
        int kind;
        DialogButtons buttons;
        QString caption;
        QMessageBox::Icon icon;
        QStringList texts;
        QString defaultText;
        int escapeAnswer; // mrNone: Esc leaves the box open
    };
    // Buttons appear only in certain combinations; others, such as yes/cancel or none at all, fall
    // back to OK alone. Esc gives Cancel where there is one and OK when that is the sole button.
    // Yes/No offers no neutral way out, so Esc must leave the box open and the answer at mrNone.
    const std::vector<Case> cases{
        {"confirmation yes/no/cancel", mkConfirmation, mbYes | mbNo | mbCancel, u"Potvrzení"_s,
         QMessageBox::Question, {u"Ano"_s, u"Ne"_s, u"Storno"_s}, u"Ano"_s, 2},
        {"warning yes/no", mkWarning, mbYes | mbNo, u"Varování"_s, QMessageBox::Warning,
         {u"Ano"_s, u"Ne"_s}, u"Ano"_s, mrNone},
        {"error ok/cancel", mkError, mbOK | mbCancel, u"Chyba"_s, QMessageBox::Critical,
         {u"OK"_s, u"Storno"_s}, u"OK"_s, 2},
        {"information ok", mkInformation, mbOK, u"Informace"_s, QMessageBox::Information,
         {u"OK"_s}, u"OK"_s, 1},
        {"ok/yes shows ok alone", mkInformation, mbOK | mbYes, u"Informace"_s,
         QMessageBox::Information, {u"OK"_s}, u"OK"_s, 1},
        {"yes/cancel shows ok alone", mkConfirmation, mbYes | mbCancel, u"Potvrzení"_s,
         QMessageBox::Question, {u"OK"_s}, u"OK"_s, 1},
        {"no buttons shows ok", mkWarning, DialogButtons(), u"Varování"_s, QMessageBox::Warning,
         {u"OK"_s}, u"OK"_s, 1},
        {"unknown kind 7", 7, mbYes | mbNo, QString(), QMessageBox::NoIcon, {u"Ano"_s, u"Ne"_s},
         u"Ano"_s, mrNone},
        {"negative kind", -1, mbOK, QString(), QMessageBox::NoIcon, {u"OK"_s}, u"OK"_s, 1},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRequest shown;
        const std::unique_ptr<QMessageBox> box = boxFor(c.kind, c.buttons, &shown);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(box->windowTitle(), c.caption);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(buttonTexts(*box), c.texts);
        // buttonTexts sees only the four buttons it asks for; comparing the counts also catches a
        // button outside that list.
        EXPECT_EQ(box->buttons().size(), c.texts.size());
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), c.defaultText);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);

        box->show();
        QTest::keyClick(box.get(), Qt::Key_Escape);
        EXPECT_EQ(MessageBoxAnswer(*box), c.escapeAnswer);
        EXPECT_EQ(box->isVisible(), c.escapeAnswer == mrNone);
        if (c.escapeAnswer == mrNone) {
            // Nor does the window's close button end a question that must be answered.
            box->close();
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(MessageBoxAnswer(*box), mrNone);
        }
    }
}

TEST_F(DialogsTest, EachButtonGivesItsModalResult)
{
    for (DialogButtons set : {mbYes | mbNo | mbCancel, mbOK | mbCancel}) {
        for (const auto &[standard, answer] : answerOfButton()) {
            MessageBoxRequest shown;
            // A new box for each button, because a click closes the box and leaves its answer
            // behind.
            const std::unique_ptr<QMessageBox> box = boxFor(mkConfirmation, set, &shown);
            QAbstractButton *button = box->button(standard);
            if (!button)
                continue;
            SCOPED_TRACE(button->text().toStdString());
            box->show();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(MessageBoxAnswer(*box), answer);
            EXPECT_FALSE(box->isVisible());
        }
    }
}

TEST_F(DialogsTest, BoxShowsTextLiterally)
{
    for (const QString &text : {u"Soubor <b>Data/akce.db</b> & a < b"_s, QString()}) {
        MessageBoxRequest request;
        request.text = text;
        request.buttons = mbOK;
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
        // With Qt's default format, text that looks like markup is rendered as rich text, and the
        // <b> in a file name would vanish from the message.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), text);
    }
}

TEST_F(DialogsTest, BoxBelongsToActiveWindow)
{
    QWidget opener;
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    // The box has opener as its Qt parent and is also held by a unique_ptr. Declared after opener,
    // it is destroyed first and leaves its parent; the other way round it would be deleted twice.
    const std::unique_ptr<QMessageBox> box = CreateMessageBox({});
    EXPECT_EQ(box->parentWidget(), &opener);
}

// Right after a dialog closed, before the window system activates a window again: the window
// shown uppermost, none when none is shown. A modal window that runs comes first.
TEST_F(DialogsTest, ADialogWithoutAnActiveWindowBelongsToTheUppermostWindowShown)
{
    QWidget main;
    main.show();
    QDialog over(&main);
    over.show();
    QWidget hidden;
    // Puts the application in the state between two activations, so DialogParent has to choose by
    // what is shown. The hidden widget must not be picked, even once both other windows are
    // hidden.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(DialogParent(), &over);
    over.hide();
    EXPECT_EQ(DialogParent(), &main);
    main.hide();
    EXPECT_EQ(DialogParent(), nullptr);

    QDialog modal;
    QWidget *opener = nullptr;
    // exec() blocks, so the question is queued beforehand and runs inside the dialog's own event
    // loop; done() then lets exec() return.
    QTimer::singleShot(0, &modal, [&] {
        opener = DialogParent();
        modal.done(mrOk);
    });
    modal.exec();
    EXPECT_EQ(opener, &modal);
}

TEST_F(DialogsTest, RealHandlerRunsBoxAndWindowModally)
{
    // Without a handler the calls open real windows and block. The zero timers, started before
    // each call, act as the user from inside the nested event loop.
    setDialogHandler(nullptr);
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ShowMessageBox(u"Smazat revizi?"_s, mkConfirmation, mbYes | mbNo | mbCancel), mrNo);

    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(mrRetry); });
    EXPECT_EQ(ShowModal(dialog), 4);
    // The handler is global state. The checks above are EXPECTs, which do not leave the test on
    // failure, so the script is put back in that case too.
    setDialogHandler(&dialogs());
}

TEST_F(DialogsTest, ScriptAnswersExpectedBoxesInOrder)
{
    dialogs().expectMessage(u"uložit"_s, mrYes);
    dialogs().expectMessage({}, mrNo);
    EXPECT_EQ(ShowMessageBox(u"Chcete uložit změny?"_s, mkConfirmation, mbYes | mbNo | mbCancel),
              mrYes);
    // The script returns the answer it was given without comparing it with the buttons: mrNo comes
    // back although this box is reduced to OK alone.
    EXPECT_EQ(ShowMessageBox(u"Cokoli"_s, mkWarning, mbOK | mbYes), mrNo);

    const QList<MessageBoxRequest> &shown = dialogs().shownMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].caption, u"Potvrzení"_s);
    EXPECT_EQ(shown[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(shown[1].text, u"Cokoli"_s);
    EXPECT_EQ(shown[1].buttons, DialogButtons(mbOK));
}

TEST_F(DialogsTest, ScriptDrivesModalWindow)
{
    QDialog dialog;
    dialog.setObjectName(u"FormVolba"_s);
    QPushButton retry(u"Znovu"_s, &dialog);
    QObject::connect(&retry, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrRetry); });
    // A queued call runs only when events are processed. The flag therefore shows that the script
    // lets pending events through after showing the window and before running the action.
    bool postedEventRan = false;
    QMetaObject::invokeMethod(&dialog, [&postedEventRan] { postedEventRan = true; },
                              Qt::QueuedConnection);

    bool visibleInAction = false;
    bool eventRanBeforeAction = false;
    dialogs().expectModal(u"FormVolba"_s, [&](QDialog &shown) {
        visibleInAction = shown.isVisible();
        eventRanBeforeAction = postedEventRan;
        QTest::mouseClick(&retry, Qt::LeftButton);
        // Makes ShowModal return what the click left in the dialog through done(), here mrRetry,
        // which is 4.
        return DialogScript::UseDialogResult;
    });
    EXPECT_EQ(ShowModal(dialog), 4);
    EXPECT_TRUE(visibleInAction);
    EXPECT_TRUE(eventRanBeforeAction);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialogs().shownModals(), QStringList{u"FormVolba"_s});
}

TEST_F(DialogsTest, ScriptMatchesClassNameAndTakesActionResult)
{
    QDialog dialog;
    // A dialog object can be shown again. The second showing ends without done(), so it must give
    // mrNone and not a result kept from before.
    dialog.setResult(mrNo); // left from an earlier showing
    dialogs().expectModal(u"QDialog"_s, [](QDialog &) { return int(mrOk); });
    dialogs().expectModal(u"QDialog"_s, [](QDialog &) { return DialogScript::UseDialogResult; });
    EXPECT_EQ(ShowModal(dialog), mrOk);
    EXPECT_EQ(ShowModal(dialog), mrNone);
}

TEST_F(DialogsTest, BoxShownByModalActionTakesNextExpectation)
{
    QDialog dialog;
    dialog.setObjectName(u"FormUlozit"_s);
    // The action opens a box while its window is still being handled. The window's expectation
    // must already be off the queue by then, or the box would meet it instead of the message
    // expected next.
    dialogs().expectModal(u"FormUlozit"_s, [](QDialog &) {
        return ShowMessageBox(u"Uložit zakázku?"_s, mkConfirmation, mbYes | mbNo) == mrYes
                   ? int(mrOk)
                   : int(mrCancel);
    });
    dialogs().expectMessage(u"Uložit"_s, mrYes);
    EXPECT_EQ(ShowModal(dialog), mrOk);
}

TEST_F(DialogsTest, ScriptAnswersFileChoosers)
{
    dialogs().expectFile(u"/home/technik/revize.xlsx"_s);
    dialogs().expectMessage(u"Přepsat"_s, mrYes);
    // An empty path plays the user who cancels the chooser.
    dialogs().expectFile({});
    EXPECT_EQ(GetOpenFileName(u"Otevřít"_s, {}, u"*.xlsx"_s), u"/home/technik/revize.xlsx"_s);
    EXPECT_EQ(ShowMessageBox(u"Přepsat soubor?"_s, mkConfirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(GetExistingDirectory(u"Složka"_s, {}), QString());
}

TEST_F(DialogsTest, PickFolderChangesTheFolderOnlyWhenOneWasChosen)
{
    QString folder = u"/media/usb"_s;
    dialogs().expectFile({});
    EXPECT_FALSE(PickFolder(u"Vyberte složku pro export:"_s, u"Exportovat"_s, folder));
    EXPECT_EQ(folder, u"/media/usb"_s);

    dialogs().expectFile(u"/media/usb/revize"_s);
    EXPECT_TRUE(PickFolder(u"Vyberte složku pro export:"_s, u"Exportovat"_s, folder));
    EXPECT_EQ(folder, u"/media/usb/revize"_s);

    // The request keeps the folder as it was when the chooser opened, so it still shows /media/usb
    // although the variable has changed since.
    const FileDialogRequest &shown = dialogs().shownFileRequests().constLast();
    EXPECT_EQ(shown.mode, FileDialogRequest::Folder);
    EXPECT_EQ(shown.caption, u"Vyberte složku pro export:"_s);
    EXPECT_EQ(shown.directory, u"/media/usb"_s);
    EXPECT_EQ(shown.acceptLabel, u"Exportovat"_s);
}

TEST_F(DialogsTest, ScriptFailsOnWhatItDidNotExpect)
{
    struct Case
    {
        const char *name;
        std::function<void()> expect;
        std::function<QString()> show; // the answer, as text
        QString answer;
        std::string failure;
        bool expectationLeft;
    };
    const auto box = [](const QString &text) {
        // The text is captured by value because the returned function runs later, in the loop,
        // when the argument is gone.
        return [text] { return QString::number(ShowMessageBox(text, mkError, mbOK)); };
    };
    const auto modal = [](const QString &name) {
        return [name] {
            QDialog dialog;
            dialog.setObjectName(name);
            return QString::number(ShowModal(dialog));
        };
    };
    // An unexpected call still gets an answer, so the program can go on: 2 for a box, 0 for a
    // window and an empty path for a chooser. The empty window actions are never run, since no
    // matching window appears.
    const std::vector<Case> cases{
        {"box, nothing expected", [] {}, box(u"Nečekaná zpráva"_s), u"2"_s,
         "Unexpected message box \"Nečekaná zpráva\" (caption \"Chyba\"); expected: nothing", false},
        {"box with other text", [this] { dialogs().expectMessage(u"uložit"_s, mrYes); },
         box(u"Smazat?"_s), u"2"_s, "expected: message box containing \"uložit\"", true},
        {"box where a window is due",
         [this] { dialogs().expectModal(u"FormVolba"_s, {}); }, box(u"Chyba"_s), u"2"_s,
         "expected: modal window \"FormVolba\"", true},
        {"window, nothing expected", [] {}, modal(u"FormCizi"_s), u"0"_s,
         "Unexpected modal window \"FormCizi\"", false},
        {"window with other name", [this] { dialogs().expectModal(u"FormVolba"_s, {}); },
         modal(u"FormCizi"_s), u"0"_s, "expected: modal window \"FormVolba\"", true},
        {"file chooser, nothing expected", [] {},
         [] { return GetSaveFileName(u"Uložit jako"_s, {}, {}); }, QString(),
         "Unexpected save file chooser \"Uložit jako\"", false},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.expect();
        QString answer;
        // Passes only if the call reports exactly one non-fatal failure containing this text, and
        // keeps that failure out of the test's own result.
        EXPECT_NONFATAL_FAILURE(answer = c.show(), c.failure);
        EXPECT_EQ(answer, c.answer);
        // A call that does not match leaves the expectation in the queue. Verifying reports it and
        // also removes it, so the next case starts with an empty queue.
        if (c.expectationLeft)
            EXPECT_NONFATAL_FAILURE(dialogs().verifyAllConsumed(), "was never shown");
    }
    // Unexpected dialogs are recorded as well: three boxes and two windows came up in the cases
    // above.
    EXPECT_EQ(dialogs().shownMessages().size(), 3);
    EXPECT_EQ(dialogs().shownModals(), (QStringList{u"FormCizi"_s, u"FormCizi"_s}));
}

TEST_F(DialogsTest, VerifyReportsEachWaitingExpectationOnce)
{
    DialogScript script;
    script.expectMessage(u"Uložit"_s, mrYes);
    script.expectModal(u"FormVolba"_s, {});
    script.expectFile(u"a.csv"_s);

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The first call reports the three expectations and clears them, so the second must add
        // nothing; otherwise six failures would be counted. The reporter catches them only within
        // this block.
        script.verifyAllConsumed();
        script.verifyAllConsumed();
    }
    ASSERT_EQ(failures.size(), 3);
    EXPECT_THAT(failures.GetTestPartResult(0).message(),
                ::testing::HasSubstr("message box containing \"Uložit\""));
    EXPECT_THAT(failures.GetTestPartResult(1).message(),
                ::testing::HasSubstr("modal window \"FormVolba\""));
    EXPECT_THAT(failures.GetTestPartResult(2).message(),
                ::testing::HasSubstr("file chooser answering \"a.csv\""));
}
