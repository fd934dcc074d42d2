#pragma once

#include "core/WindowPlacement.h"
#include "platform/WebPost.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The post requests a caller asks the web post window for.
enum PostRequest : int {
    prConnectionTest = 0,
    prPlanUpload = 1,
    prTabletList = 2,
    prTabletDownloaded = 3,
    prWebExport = 4,
    prBulkSending = 5,
};

// The one place where the program talks to the web application: builds the form posts of the
// five requests, sends them, logs its steps with times, shows the server's reply and keeps the
// reply text for its caller. The caller creates it, sets PostRequestKind, places it and frees it;
// the plan upload and the web export of one job start from TimerAuto once the window runs, the
// other kinds are driven by the caller's calls.
//
// The reply is only ever read as text: `wb` shows the raw reply, `mX` the lines callers evaluate,
// `mX2` the formatted reply over `wb`. The three show only the beginning of a long reply
// (ShownReplyPart); callers read the whole reply through ReplyLines.
//
// A post that waits can be ended: "Přerušit" ends it and leaves the window open, closing the
// window ends it and closes the window once the request has unwound.
class TFormPost : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPost(QWidget *parent = nullptr);
    ~TFormPost() override;

    int PostRequestKind = prConnectionTest;

    // Posts the form to the path (with its query) on the web host and waits for the reply;
    // clears the previous reply first.
    void PostMultipartForm(
        const QString &pathAndQuery, const QList<MultipartField> &fields, const QList<MultipartFile> &files = {});
    // Takes the reply's text into mX (empty when nothing came back), then FormatPostReply.
    void ReadPostReply();
    // Rebuilds mX2 from mX.
    void FormatPostReply();
    void LogPostStep(const QString &text);

    void TestConnection(const QString &request, const QString &testResult, const QString &testMessage);
    void UploadPlanArchive();
    void RequestTabletExportList();
    void ConfirmTabletDownload(const QString &fileName);
    // Zips the upload folder, posts the archive and clears both. Does nothing while a request of
    // this window runs.
    void UploadWebExport(bool bulk);

    // The lines of the reply, and its first line (empty when it has none).
    QStringList ReplyLines() const;
    QString ReplyLine1() const;
    // Whether the reply has a line at all.
    bool HasReply() const { return !m_replyText.isEmpty(); }
    // Why the last post got no answer to go by, in Czech: nothing came back, or the server
    // answered with an error status. Empty when it answered.
    QString PostFailure() const;
    // Whether the user ended the last post ("Přerušit" or closing the window).
    bool PostCancelled() const { return m_reply.cancelled; }

    QLabel *Label1 = nullptr;
    QListWidget *lbLog = nullptr;
    QLabel *lOdpovedZeServeru = nullptr;
    QPlainTextEdit *wb = nullptr;
    QPlainTextEdit *mX2 = nullptr;
    QPlainTextEdit *mX = nullptr;
    QPushButton *nxbZavrit = nullptr;
    // Shown while a request runs: ends the post that waits.
    QPushButton *nxbPrerusit = nullptr;
    QTimer *TimerAuto = nullptr;

public slots:
    void lOdpovedZeServeruClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class BusyScope;

    void TimerAutoTimer();
    // Ends the post that waits; with closeAfter the window closes when the request is over.
    void cancelPost(bool closeAfter);
    // ZipFolderFiles, with the reason of a failure logged.
    bool zipFolder(const QString &folder, const QString &mask, const QString &archive);
    // The reply callers read, and the page text the window shows of it (mX, and mX2 from it).
    void setReplyText(const QString &text, const QString &pageText);
    // The upload of an archive: "zip ok", "odesílání start" and the post with the password.
    void postArchive(const QString &pathAndQuery, const QByteArray &password, const QString &archive);
    // The two tablet requests: the password, the technician and the version, then moreFields.
    void tabletPost(const QString &path, const QList<MultipartField> &moreFields);

    QDateTime m_previousLogTime;
    WebPostReply m_reply;
    QString m_replyText; // the reply as it came: the values are read from it
    QString m_pageText; // its text as a page shows it: what mX holds the beginning of
    int m_busy = 0; // while a request runs, closing the window first ends its post
    WebPostCancel m_cancel;
    bool m_closeWhenDone = false;
    // The plan or the web export window, hidden while the upload it asked for is shown.
    HiddenOpener m_hiddenOpener;
};

// The web post window while one exists.
extern TFormPost *FormPost;

// Makes a new archive of the regular files of the folder that match the mask (no subfolders, no
// links; the archive itself left out), named by their names, replacing an old one. The window's
// events keep going while it is compressed. False with a Czech message, and no archive left,
// when it could not be made.
bool ZipFolderFiles(const QString &folder, const QString &mask, const QString &archive, QString *error = nullptr);

// The technician's id (EvidencniCislo) and name (Jmeno) sent with every request.
struct TechnicianIdentity
{
    QString id;
    QString name;
};
TechnicianIdentity CurrentTechnician();
