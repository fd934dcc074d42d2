/*
 * Plays the user's part in front of the program's dialogs: a test queues expectations, and each
 * dialog the program opens is checked against the front of that queue. messageBox(), showModal(),
 * chooseFile() and chooseFiles() first record what was shown, then call take(), which removes a
 * matching expectation; a mismatch adds a test failure and gives a cancelled or empty answer. A
 * modal window is either shown and driven from outside or, when a driver is set, run in a loop of
 * its own by runModal(). A test calls verifyAllConsumed() last, to turn what is left in the queue
 * into failures.
 */
#include "support/DialogScript.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

std::string quoted(const QString &text)
{
    return '"' + text.toStdString() + '"';
}

// The name for the record and the failure texts; a dialog without an object name goes by its
// class. The matching in showModal() tries both, so a named dialog can still be expected by its
// class.
QString windowName(const QDialog &dialog)
{
    return dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                         : dialog.objectName();
}

QString modeName(FileDialogRequest::Mode mode)
{
    switch (mode) {
    case FileDialogRequest::Open:
        return u"open file"_s;
    case FileDialogRequest::Save:
        return u"save file"_s;
    case FileDialogRequest::Folder:
        return u"folder"_s;
    case FileDialogRequest::OpenMany:
        return u"open files"_s;
    }
    return {};
}

} // namespace

void DialogScript::expectMessage(const QString &textContains, int answer)
{
    // The values fill Expectation by position (kind, match, answer, action, paths, reply, driver),
    // so a member added in the middle of the struct shifts them in all the expect functions.
    m_expected.push_back({ Expectation::Message, textContains, answer, {}, {}, {}, {} });
}

void DialogScript::expectMessage(const QString &textContains, std::function<int()> reply)
{
    m_expected.push_back({ Expectation::Message, textContains, mrNone, {}, {}, std::move(reply), {} });
}

void DialogScript::expectModal(const QString &name, std::function<int(QDialog &)> action)
{
    m_expected.push_back({ Expectation::Modal, name, mrNone, std::move(action), {}, {}, {} });
}

void DialogScript::expectModalRun(const QString &name, std::function<void(QDialog &)> driver)
{
    m_expected.push_back({ Expectation::Modal, name, mrNone, {}, {}, {}, std::move(driver) });
}

void DialogScript::expectFile(const QString &answerPath)
{
    m_expected.push_back({ Expectation::File, answerPath, mrNone, {}, {}, {}, {} });
}

void DialogScript::expectFiles(const QStringList &answerPaths)
{
    // The joined text serves describe(); chooseFiles() answers with the list itself.
    m_expected.push_back({ Expectation::File, answerPaths.join(u"; "_s), mrNone, {}, answerPaths, {}, {} });
}

void DialogScript::verifyAllConsumed()
{
    for (const Expectation &expectation : m_expected)
        ADD_FAILURE() << "Expected dialog was never shown: " << describe(expectation).toStdString();
    // Emptied so that a second call does not report the same expectations again.
    m_expected.clear();
}

int DialogScript::messageBox(const MessageBoxRequest &request)
{
    m_messages.append(request);
    Expectation expected;
    // contains() is true for an empty text, which is how an empty match accepts any box.
    const auto matches = [&request](const Expectation &e) { return request.text.contains(e.match); };
    if (!take(Expectation::Message, matches, &expected)) {
        ADD_FAILURE() << "Unexpected message box " << quoted(request.text) << " (caption "
                      << quoted(request.caption) << "); expected: " << nextExpected().toStdString();
        return mrCancel;
    }
    return expected.reply ? expected.reply() : expected.answer;
}

int DialogScript::showModal(QDialog &dialog)
{
    const QString name = windowName(dialog);
    m_modals.append(name);
    Expectation expected;
    const auto matches = [&dialog](const Expectation &e) {
        return dialog.objectName() == e.match
               || QString::fromLatin1(dialog.metaObject()->className()) == e.match;
    };
    if (!take(Expectation::Modal, matches, &expected)) {
        ADD_FAILURE() << "Unexpected modal window " << quoted(name)
                      << "; expected: " << nextExpected().toStdString();
        return mrNone;
    }

    if (expected.driver)
        return runModal(dialog, expected.driver);

    // As exec() would: a fresh result, then the window's show handlers and the events they post
    // run before the test touches it. The action may itself show boxes; they take the next
    // expectations, as this one is already consumed.
    const QPointer<QWidget> activeBefore = QApplication::activeWindow();
    // A QPointer turns null when its widget is destroyed, so an action may delete the opener and
    // the checks after hide() then skip it.
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    dialog.setResult(mrNone);
    dialog.show();
    QCoreApplication::processEvents();
    // Without an action the dialog answers for itself: with the result its show handlers set, or
    // else with the mrNone from above.
    int result = expected.action ? expected.action(dialog) : UseDialogResult;
    if (result == UseDialogResult)
        result = dialog.result();
    dialog.hide();
    // exec() hands the activation and the focus back to the window that opened the dialog.
    if (activeBefore)
        QApplication::setActiveWindow(activeBefore);
    // The focus comes after the activation, since setFocus() takes effect at once only in the
    // active window.
    if (focusBefore)
        focusBefore->setFocus();
    return result;
}

// Both timers are armed before the loop starts, because the call that runs it returns only when
// the window has closed. The zero timer therefore fires inside that loop, and with the dialog as
// its context it is dropped if the dialog is gone.
int DialogScript::runModal(QDialog &dialog, const std::function<void(QDialog &)> &driver)
{
    QTimer::singleShot(0, &dialog, [&dialog, driver] { driver(dialog); });
    // A local timer: it ends with this function, so it cannot fire for a window that closed in
    // time. It needs the event loop to fire, so a driver that waits has to let events run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] {
        ADD_FAILURE() << "Modal window " << quoted(windowName(dialog)) << " still open after 30 s";
        dialog.done(mrCancel);
    });
    watchdog.start(30000);
    return GivesWay(dialog) ? RunModalGivingWay(dialog) : dialog.exec();
}

QString DialogScript::chooseFile(const FileDialogRequest &request)
{
    m_fileRequests.append(request);
    Expectation expected;
    // Any file expectation at the front will do: its path is the answer, not a condition, so
    // choosers are matched by kind and order alone.
    if (!take(Expectation::File, [](const Expectation &) { return true; }, &expected)) {
        ADD_FAILURE() << "Unexpected " << modeName(request.mode).toStdString() << " chooser "
                      << quoted(request.caption) << "; expected: " << nextExpected().toStdString();
        return {};
    }
    return expected.match;
}

QStringList DialogScript::chooseFiles(const FileDialogRequest &request)
{
    m_fileRequests.append(request);
    Expectation expected;
    if (!take(Expectation::File, [](const Expectation &) { return true; }, &expected)) {
        ADD_FAILURE() << "Unexpected " << modeName(request.mode).toStdString() << " chooser "
                      << quoted(request.caption) << "; expected: " << nextExpected().toStdString();
        return {};
    }
    // A single path expected with expectFile() answers as one chosen file.
    if (expected.paths.isEmpty() && !expected.match.isEmpty())
        return {expected.match};
    return expected.paths;
}

QString DialogScript::describe(const Expectation &expectation)
{
    switch (expectation.kind) {
    case Expectation::Message:
        return expectation.match.isEmpty() ? u"any message box"_s
                                           : u"message box containing \"%1\""_s.arg(expectation.match);
    case Expectation::Modal:
        return u"modal window \"%1\""_s.arg(expectation.match);
    case Expectation::File:
        return u"file chooser answering \"%1\""_s.arg(expectation.match);
    }
    return {};
}

QString DialogScript::nextExpected() const
{
    return m_expected.empty() ? u"nothing"_s : describe(m_expected.front());
}

// Looks at the front only and never searches further, which is what enforces the order of the
// script. On false both the queue and `taken` are left as they were.
bool DialogScript::take(Expectation::Kind kind,
                        const std::function<bool(const Expectation &)> &matches, Expectation *taken)
{
    // The order of the tests matters: front() needs a queue that is not empty, and `matches` is
    // asked only about an expectation of the right kind.
    if (m_expected.empty() || m_expected.front().kind != kind || !matches(m_expected.front()))
        return false;
    *taken = std::move(m_expected.front());
    // Removed before the caller runs any action, reply or driver, so a dialog opened from one of
    // those meets the next expectation.
    m_expected.pop_front();
    return true;
}
