#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

// Every message box, modal window and file or folder chooser of the program goes through the
// functions below. The program shows real Qt dialogs; tests install a DialogHandler that answers
// in a scripted order and fails on anything it did not expect.

// Kinds of message box: caption and icon.
enum MessageKind : int {
    mkWarning = 0, // "Varování", exclamation
    mkError = 1, // "Chyba", stop
    mkInformation = 2, // "Informace", information
    mkConfirmation = 3, // "Potvrzení", question
    mkPlain = -1, // the application's name, no icon (ShowMessage)
};

enum DialogButton : int {
    mbOK = 0x1,
    mbCancel = 0x2,
    mbYes = 0x4,
    mbNo = 0x8,
};
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

// Modal results, with the numbers the windows store and compare.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// What a message box shows, after the kind and the button set were resolved.
struct MessageBoxRequest
{
    QString text;
    int kind = mkInformation;
    QString caption; // from the kind; empty for an unknown kind
    DialogButtons buttons; // one of {Yes,No,Cancel}, {Yes,No}, {OK,Cancel}, {OK}
};

struct FileDialogRequest
{
    enum Mode { Open, Save, Folder, OpenMany };
    Mode mode = Open;
    QString caption;
    QString directory;
    QString filter;
    QString acceptLabel; // the caption of the OK button; empty for the chooser's own
    bool confirmOverwrite = true; // a save chooser asks before it names an existing file
    bool newFolderButton = true; // a folder chooser offers to make a new folder
};

// Answers the dialogs. The default handler shows real windows.
class DialogHandler
{
public:
    virtual ~DialogHandler() = default;
    virtual int messageBox(const MessageBoxRequest &request) = 0;
    virtual int showModal(QDialog &dialog) = 0;
    // Returns the chosen path, or an empty text when the user cancelled.
    virtual QString chooseFile(const FileDialogRequest &request) = 0;
    // The files chosen in an open chooser that takes several (mode OpenMany); none when the user
    // cancelled. By default the one file chooseFile() gives.
    virtual QStringList chooseFiles(const FileDialogRequest &request);
};

// The window a dialog opened now belongs to, its opener: the modal window that runs (only it can
// open one), else the active window, else the uppermost window of the program that is shown
// (right after a dialog closed the window system may not have given the activation back yet).
// Nullptr while no window is shown. A dialog with its opener as parent stays in front of it, and
// its closing is no window closing of the program.
QWidget *DialogParent();

// Installs a handler (tests); nullptr puts the real dialogs back. The handler is not owned.
void setDialogHandler(DialogHandler *handler);
DialogHandler &dialogHandler();

// Caption of a message kind: "Varování", "Chyba", "Informace", "Potvrzení", or empty.
QString messageKindCaption(int kind);

// Reduces any button set to one of the four sets a box can show (anything unknown shows OK alone).
DialogButtons normalizedButtons(DialogButtons buttons);

// Shows an application-modal message box and returns the modal result (mrOk, mrCancel, mrYes,
// mrNo; mrNone when the box ended another way). The first button is the default one.
int ShowMessageBox(const QString &text, int kind, DialogButtons buttons);

// Shows a plain message: the application's name as the caption, no icon, OK alone.
void ShowMessage(const QString &text);

// The box ShowMessageBox shows, configured but not shown: icon and caption by kind, Czech button
// texts, the first button the default one, Esc on Cancel (or on OK alone), no Esc for {Yes,No}.
// Its parent is the opener (DialogParent), if any.
std::unique_ptr<QMessageBox> CreateMessageBox(const MessageBoxRequest &request);

// The modal result of a box that has ended: the button clicked (Esc clicks the escape button),
// or mrNone when no button was clicked.
int MessageBoxAnswer(const QMessageBox &box);

// Shows a dialog modally and returns its result code.
int ShowModal(QDialog &dialog);

// Shows modally a dialog that gives way to the windows it opens: it hides while they work
// (HideOpener) and shows again when they close. exec() would end at the first hide, so such a
// dialog runs in a modal loop of its own that ends only when the dialog is done (done(), accept(),
// reject(), its close box) or hidden for any other reason.
int ShowModalGivingWay(QDialog &dialog);
// The modal run of ShowModalGivingWay, for a dialog handler that runs the dialog for real.
int RunModalGivingWay(QDialog &dialog);
// Whether the dialog is shown through ShowModalGivingWay.
bool GivesWay(const QWidget &window);
// Whether a shown window may be hidden for a window it opens: any window but a dialog whose
// exec() runs, which would end.
bool MayGiveWay(const QWidget &window);
// Marks the window as hidden for a window it opened (or not): its modal run goes on meanwhile.
void SetGivenWay(QWidget &window, bool given);
bool HasGivenWay(const QWidget &window);

// The program's file dialogs show the files' types, sizes and dates in Czech ("Složka", "14 bajtů",
// "16.12.2026 9:05"), whatever the machine's locale, each column whole, where the dialog is Qt's
// own (a desktop's native dialog keeps its own). The places of the sidebar show their names
// whole, a long file type gives up its end rather than push the date out of view, and the
// dialog's own questions (replace an existing file?) are as wide as their caption.
void ShowFileDialogInCzech(QFileDialog &dialog);

// Widens a message box so that the window's title bar shows its caption whole, and, when its
// text is taller than the screen, shows the text scrolling inside a box that fits the screen.
void FitMessageBoxToCaptionAndScreen(QMessageBox &box);

QString GetOpenFileName(const QString &caption, const QString &directory, const QString &filter);
// An open chooser that takes several existing files at once; none when the user cancelled.
QStringList GetOpenFileNames(const QString &caption, const QString &directory, const QString &filter);
// With `confirmOverwrite` false the chooser names an existing file without asking: the caller
// asks its own question.
QString GetSaveFileName(
    const QString &caption, const QString &directory, const QString &filter, bool confirmOverwrite = true);
QString GetExistingDirectory(const QString &caption, const QString &directory);

// The folder browser: shows the prompt as its title, starts at `folder`, names its OK button
// `okCaption` and offers file-system folders only, with no button for a new folder. True with the
// chosen path in `folder`; false (and `folder` unchanged) when the user cancelled.
bool PickFolder(const QString &prompt, const QString &okCaption, QString &folder);
