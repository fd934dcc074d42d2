#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// Answers the program's dialogs in tests. A test lists the boxes, modal windows and file choosers
// it expects, in order; each one shown consumes the next expectation if it matches it. Anything
// else fails the test and is answered as if the user cancelled, so the test never hangs. An
// expectation that does not match stays in place for the dialog it describes.
class DialogScript : public DialogHandler
{
public:
    // Returned by a modal action: the result is the one the dialog set (done(), accept()).
    static constexpr int UseDialogResult = -1000;

    // The next box must contain this text (an empty text matches any box); it answers `answer`.
    void expectMessage(const QString &textContains, int answer);
    // The same, with the answer given by `reply` when the box is shown (what the user does before
    // answering: frees space on the disk and the like).
    void expectMessage(const QString &textContains, std::function<int()> reply);

    // The next modal window must have this object name or class name. It is shown (not modally)
    // and its pending events run, then `action` drives it and returns the result.
    void expectModal(const QString &name, std::function<int(QDialog &)> action);

    // The next modal window of this name runs for real, in its own modal loop as in the program,
    // where the window system activates and closes it. `driver` is called once that loop runs and
    // ends the window (by input on the display or by a button); one still open after 30 s is
    // cancelled and fails the test.
    void expectModalRun(const QString &name, std::function<void(QDialog &)> driver);

    // The next file or folder chooser returns this path (an empty one: the user cancelled).
    void expectFile(const QString &answerPath);
    // The next chooser of several files returns these paths (none: the user cancelled).
    void expectFiles(const QStringList &answerPaths);

    // Every box shown, expected or not.
    const QList<MessageBoxRequest> &shownMessages() const { return m_messages; }
    // The object name (or class name) of every modal window shown, expected or not.
    QStringList shownModals() const { return m_modals; }
    // Every file or folder chooser shown (caption, start folder, OK caption), expected or not.
    const QList<FileDialogRequest> &shownFileRequests() const { return m_fileRequests; }

    // Fails the test once for each expectation still waiting, then forgets them.
    void verifyAllConsumed();

    int messageBox(const MessageBoxRequest &request) override;
    int showModal(QDialog &dialog) override;
    QString chooseFile(const FileDialogRequest &request) override;
    QStringList chooseFiles(const FileDialogRequest &request) override;

private:
    struct Expectation
    {
        enum Kind { Message, Modal, File };
        Kind kind = Message;
        QString match; // text part, window name or the answered path
        int answer = mrNone;
        std::function<int(QDialog &)> action;
        QStringList paths; // the answer of a chooser of several files
        std::function<int()> reply; // of a box, instead of answer
        std::function<void(QDialog &)> driver; // set: the window runs its own modal loop
    };

    static QString describe(const Expectation &expectation);
    static int runModal(QDialog &dialog, const std::function<void(QDialog &)> &driver);
    QString nextExpected() const;
    // Takes the next expectation if it is of that kind and `matches` accepts it.
    bool take(Expectation::Kind kind, const std::function<bool(const Expectation &)> &matches,
              Expectation *taken);

    std::deque<Expectation> m_expected;
    QList<MessageBoxRequest> m_messages;
    QStringList m_modals;
    QList<FileDialogRequest> m_fileRequests;
};
