/*
 * Packs files into a zip, sends multipart forms to the web application and shows the answer, while
 * the window's events keep running. A request holds a BusyScope, logs its steps and goes through
 * PostMultipartForm, which leaves the outcome in m_reply; ReadPostReply then turns that into the
 * text callers read and the formatted view, a step the plan upload leaves out. Since events run
 * meanwhile, m_busy holds off closing and a second web export, and m_cancel carries the user's
 * wish to stop into the waiting post.
 */
#include "exchange/FormPost.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobFiles.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "exchange/ExchangeWidgets.h"
#include "exchange/PostReply.h"
#include "exchange/WebSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "platform/ZipWriter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QTimer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

TFormPost *FormPost = nullptr;

namespace {

// Sent with each request, under the field name its form uses: exeVerze, prg-verze or verzePrg.
const QByteArray ProgramVersion = QByteArrayLiteral("225");
const QString ArchiveName = u"data-web.zip"_s;

const QString TestPath = u"/xwTessoraAPI/API/!test-connection.php"_s;
const QString PlanPath = u"/xwt/import/import.php"_s;
const QString TabletListPath = u"/xwt-tab/import/list.php"_s;
const QString TabletDownloadedPath = u"/xwt-tab/import/downloaded.php"_s;
const QString UploadPath = u"/xwTessoraAPI/API/import/upload-ze-exe.php"_s;

// Begins with "?", so it fits only behind a path that has no query of its own.
QString keyQuery(const WebSettings &settings)
{
    return u"?api-key="_s + QString::fromLatin1(settings.apiKey) + u"&import-key="_s
        + QString::fromLatin1(settings.importKey);
}

MultipartField field(const char *name, const QByteArray &value)
{
    return { QByteArray(name), value };
}

QByteArray cp1250(const QString &text)
{
    return EncodeCp1250(text);
}

QFont courier()
{
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QPlainTextEdit *readOnlyMemo(const QString &name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(courier());
    return memo;
}

} // namespace

bool ZipFolderFiles(const QString &folder, const QString &mask, const QString &archive, QString *error)
{
    // The old archive goes before anything can fail, so a failed run cannot leave an outdated one
    // to be sent.
    QFile::remove(EnsureFolderFor(archive));
    ZipWriter zip;
    bool ok = zip.open(archive, error);
    const QString archiveName = QFileInfo(archive).fileName();
    // The folder must end with a separator, because names are appended to it directly. `ok`
    // carries the first failure past the remaining steps to the one clean-up below.
    for (const QString &name : RegularFilesIn(folder, mask)) {
        if (!ok)
            break;
        // The archive may lie in the folder it packs; with a mask such as *.* it would otherwise
        // be added to itself.
        if (name != archiveName)
            ok = zip.addFile(folder + name, name, error);
    }
    ok = ok && zip.close(error, [] { QCoreApplication::processEvents(); });
    if (!ok) {
        zip.discard();
        QFile::remove(archive);
    }
    return ok;
}

// Keeps the window busy for a request: the close button off and "Přerušit" shown, and the other
// way round at the end, when a close asked for meanwhile is carried out.
class TFormPost::BusyScope
{
public:
    BusyScope(TFormPost &post, bool waitCursor) : m_post(post)
    {
        // Scopes may nest. Only the outermost one resets the cancel and the close wish, so an
        // inner request cannot wipe out a stop the user has already asked for.
        if (m_post.m_busy++ == 0) {
            m_post.m_cancel.reset();
            m_post.m_closeWhenDone = false;
        }
        m_post.nxbZavrit->setEnabled(false);
        m_post.nxbPrerusit->show();
        m_post.nxbPrerusit->setEnabled(true);
        if (waitCursor)
            m_cursor.emplace();
    }
    // An inner scope leaves the buttons alone; the last one to end restores them. The queued close
    // has the window as its context object, so Qt drops it if the window is deleted first.
    ~BusyScope()
    {
        if (--m_post.m_busy > 0)
            return;
        m_post.nxbZavrit->setEnabled(true);
        m_post.nxbPrerusit->hide();
        m_cursor.reset();
        // After the handler that runs the request has returned, so that its caller sees the
        // request end before the window goes.
        if (std::exchange(m_post.m_closeWhenDone, false))
            QTimer::singleShot(0, &m_post, [post = &m_post] { post->done(mrCancel); });
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    TFormPost &m_post;
    std::optional<WaitCursor> m_cursor;
};

// Takes the first visible row of the technicians' table. Without a main window, an open table or a
// visible row, both texts stay empty and the requests go out with empty technician fields.
TechnicianIdentity CurrentTechnician()
{
    TechnicianIdentity identity;
    if (FormMain && FormMain->cdsTechnici && FormMain->cdsTechnici->active()
        && FormMain->cdsTechnici->visibleCount() > 0) {
        const RowView row = FormMain->cdsTechnici->visibleRow(0);
        identity.id = row.text(u"EvidencniCislo"_s);
        identity.name = row.text(u"Jmeno"_s);
    }
    return identity;
}

TFormPost::TFormPost(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormPost"_s);
    FormPost = this;
    setWindowTitle(u"Odeslání dat na web"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(887, 453);

    auto *layout = new QGridLayout(this);
    Label1 = ExchangeLabel(u"Průběh odesílání:"_s, this, true, u"Label1"_s);
    lOdpovedZeServeru = ExchangeLabel(u"Odpověď ze serveru:"_s, this, true, u"lOdpovedZeServeru"_s);
    lOdpovedZeServeru->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    lOdpovedZeServeru->installEventFilter(this);
    lbLog = new QListWidget(this);
    lbLog->setObjectName(u"lbLog"_s);
    lbLog->setFont(courier());

    // mX2 lies over wb; a click on the caption uncovers wb.
    auto *replyArea = new QWidget(this);
    auto *stack = new QStackedLayout(replyArea);
    // StackAll keeps both memos shown, the current one on top; with the default mode only the
    // current one would be shown and hiding mX2 would uncover nothing.
    stack->setStackingMode(QStackedLayout::StackAll);
    wb = readOnlyMemo(u"wb"_s, replyArea);
    mX2 = readOnlyMemo(u"mX2"_s, replyArea);
    stack->addWidget(wb);
    stack->addWidget(mX2);
    stack->setCurrentWidget(mX2);
    mX = readOnlyMemo(u"mX"_s, this);
    mX->hide();

    nxbZavrit = NamedButton(u"nxbZavrit"_s, u"Zavřít"_s, this);
    // done() passes by the busy checks of closeEvent and reject. That holds because BusyScope
    // keeps this button disabled while a request runs.
    connect(nxbZavrit, &QPushButton::clicked, this, [this] { done(mrCancel); });
    nxbPrerusit = NamedButton(u"nxbPrerusit"_s, u"Přerušit"_s, this);
    nxbPrerusit->hide();
    connect(nxbPrerusit, &QPushButton::clicked, this, [this] { cancelPost(false); });

    layout->addWidget(Label1, 0, 0);
    layout->addWidget(lOdpovedZeServeru, 0, 1);
    layout->addWidget(lbLog, 1, 0);
    layout->addWidget(replyArea, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(nxbPrerusit);
    buttons->addWidget(nxbZavrit);
    layout->addLayout(buttons, 2, 1);

    TimerAuto = OneShotTimer(u"TimerAuto"_s, this);
    connect(TimerAuto, &QTimer::timeout, this, &TFormPost::TimerAutoTimer);
    // The timer can fire only when events are next processed, so the caller must set
    // PostRequestKind after construction and before that; until then it is prConnectionTest, for
    // which the timer starts nothing.
    TimerAuto->start();
}

TFormPost::~TFormPost()
{
    // A newer window may have taken over the global pointer, so it is cleared only by the window
    // it still points to.
    if (FormPost == this)
        FormPost = nullptr;
}

void TFormPost::TimerAutoTimer()
{
    TimerAuto->stop();
    if (PostRequestKind == prPlanUpload)
        UploadPlanArchive();
    else if (PostRequestKind == prWebExport)
        UploadWebExport(false);
}

bool TFormPost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lOdpovedZeServeru && event->type() == QEvent::MouseButtonRelease)
        lOdpovedZeServeruClick();
    return QDialog::eventFilter(watched, event);
}

void TFormPost::lOdpovedZeServeruClick()
{
    // isHidden tells whether mX2 itself was hidden; isVisible would also be false while the whole
    // window is not shown.
    mX2->setHidden(!mX2->isHidden());
}

void TFormPost::cancelPost(bool closeAfter)
{
    if (m_busy == 0)
        return;
    // Once closing has been asked for, a later call with false does not take it back. BusyScope
    // acts on the flag when the outermost request ends.
    m_closeWhenDone = m_closeWhenDone || closeAfter;
    nxbPrerusit->setEnabled(false);
    m_cancel.cancel();
}

void TFormPost::closeEvent(QCloseEvent *event)
{
    // A request that runs is ended first; the window closes when it has unwound.
    if (m_busy > 0) {
        event->ignore();
        cancelPost(true);
        return;
    }
    QDialog::closeEvent(event);
}

// Esc comes here without a close event, so the rule of closeEvent is repeated: stop the request
// first, close afterwards.
void TFormPost::reject()
{
    if (m_busy > 0)
        cancelPost(true);
    else
        QDialog::reject();
}

void TFormPost::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The uploads the user watches stand in for the window that asked for them; the others are
    // shown off the screen, or not at all.
    if (PostRequestKind == prPlanUpload || PostRequestKind == prWebExport)
        m_hiddenOpener.hideFor(*this);
}

void TFormPost::hideEvent(QHideEvent *event)
{
    m_hiddenOpener.showAgain();
    QDialog::hideEvent(event);
}

// ---- Log and reply ------------------------------------------------------------------------------

void TFormPost::LogPostStep(const QString &text)
{
    const QDateTime now = Clock::now();
    // The first line gets its own time as the previous one. The time is kept when lbLog is
    // cleared, so the first line of a later request is given the last time of the request before
    // it.
    if (!m_previousLogTime.isValid())
        m_previousLogTime = now;
    lbLog->addItem(PostLogLine(now, m_previousLogTime, text));
    lbLog->scrollToBottom();
    m_previousLogTime = now;
    // Lets the new line appear, but also lets clicks and timers run: window state may change
    // during any log call.
    QCoreApplication::processEvents();
}

void TFormPost::PostMultipartForm(
    const QString &pathAndQuery, const QList<MultipartField> &fields, const QList<MultipartFile> &files)
{
    m_reply = {};
    wb->clear();
    const WebSettings settings = ReadWebSettings();
    const QUrl url = settings.url(pathAndQuery);
    // A missing setting is stored as a failure of the reply, so logging, PostFailure and the
    // callers treat it like a post that got no answer.
    if (!url.isValid()) {
        m_reply.failure = u"chybí nastavení připojení k webové aplikaci"_s;
    } else {
        m_reply = WebPost::post(url, settings.token, fields, files, &m_cancel);
    }
    // A post the user ended is logged with its plain text, without the "chyba: " prefix of real
    // failures.
    if (m_reply.cancelled)
        LogPostStep(m_reply.failure);
    else if (const QString failure = PostFailure(); !failure.isEmpty())
        LogPostStep(u"chyba: "_s + failure);
    wb->setPlainText(ShownReplyPart(ReplyPageText(m_reply)).join(u'\n'));
}

QString TFormPost::PostFailure() const
{
    // The status counts only when something was received. A reply with 404 gives "server odpověděl
    // kódem 404", while one with 302 is below the limit and gives an empty text.
    if (!m_reply.received)
        return m_reply.failure;
    if (m_reply.status >= 400)
        return u"server odpověděl kódem "_s + QString::number(m_reply.status);
    return {};
}

QStringList TFormPost::ReplyLines() const
{
    return SplitReplyLines(m_replyText);
}

QString TFormPost::ReplyLine1() const
{
    // Stops at the first CR or LF, so "OK\r\n12" gives "OK". A reply that begins with a line break
    // gives an empty text although HasReply is true.
    const qsizetype end = m_replyText.indexOf(QRegularExpression(u"[\r\n]"_s));
    return end < 0 ? m_replyText : m_replyText.left(end);
}

// Sets both texts and mX, but not mX2: FormatPostReply has to follow, or the old formatted reply
// stays on show.
void TFormPost::setReplyText(const QString &text, const QString &pageText)
{
    m_replyText = text;
    m_pageText = pageText;
    mX->setPlainText(ShownReplyPart(pageText).join(u'\n'));
}

void TFormPost::ReadPostReply()
{
    setReplyText(ReplyText(m_reply), ReplyPageText(m_reply));
    FormatPostReply();
}

// Works from m_pageText, cut by the same ShownReplyPart that fills mX, and not from the widget
// itself.
void TFormPost::FormatPostReply()
{
    mX2->setPlainText(FormatPostReplyLines(CurrentTechnician().id, ShownReplyPart(m_pageText)).join(u'\n'));
}

// ---- Requests -----------------------------------------------------------------------------------

void TFormPost::TestConnection(const QString &request, const QString &testResult, const QString &testMessage)
{
    {
        // The inner block ends the busy scope before close() below. With m_busy still above 0,
        // closeEvent would ignore that close and turn it into a cancel.
        const BusyScope busy(*this, true);
        lbLog->clear();
        LogPostStep(u"test start"_s);
        const WebSettings settings = ReadWebSettings();
        const TechnicianIdentity technician = CurrentTechnician();
        PostMultipartForm(TestPath + keyQuery(settings),
            { field("exePassword", settings.webPassword), field("exeVerze", ProgramVersion),
                field("exeRtId", cp1250(technician.id)), field("exeRtJmeno", cp1250(technician.name)),
                field("exePozadavek", cp1250(request)), field("exeTestRes", cp1250(testResult)),
                field("exeTestMsg", cp1250(testMessage)) });
        ReadPostReply();
        LogPostStep(u"test ukončen"_s);
    }
    close();
}

bool TFormPost::zipFolder(const QString &folder, const QString &mask, const QString &archive)
{
    QString error;
    if (ZipFolderFiles(folder, mask, archive, &error))
        return true;
    LogPostStep(u"chyba: "_s + error);
    return false;
}

void TFormPost::UploadPlanArchive()
{
    // Taken before zipping, because events run during compression too and the window must not
    // close in the middle of it.
    const BusyScope busy(*this, false);
    lbLog->clear();
    const QString folder = Globals.DataDir + u"web/"_s;
    const QString archive = folder + ArchiveName;
    LogPostStep(u"zip start"_s);
    if (!zipFolder(folder, u"*.xw"_s, archive))
        return;
    const WebSettings settings = ReadWebSettings();
    // The answer stays in m_reply and wb. ReadPostReply is not called, so ReplyLines and mX2 do
    // not show it; PostFailure does tell how the post ended.
    postArchive(PlanPath, settings.planPassword, archive);
    LogPostStep(u"odesílání ukončeno"_s);
}

// Expects a finished archive: its "zip ok" is logged here, and the size sent along is read from
// the file on disk.
void TFormPost::postArchive(const QString &pathAndQuery, const QByteArray &password, const QString &archive)
{
    LogPostStep(u"zip ok"_s);
    LogPostStep(u"odesílání start"_s);
    const TechnicianIdentity technician = CurrentTechnician();
    PostMultipartForm(pathAndQuery,
        { field("password", password), field("prg-verze", ProgramVersion), field("rt-id", cp1250(technician.id)),
            field("rt-jmeno", cp1250(technician.name)), field("file-size", QByteArray::number(FileLength64(archive))) },
        { { ArchiveName.toLatin1(), archive } });
}

void TFormPost::RequestTabletExportList()
{
    tabletPost(TabletListPath, {});
}

void TFormPost::ConfirmTabletDownload(const QString &fileName)
{
    tabletPost(TabletDownloadedPath, { field("fn", cp1250(fileName)) });
}

void TFormPost::tabletPost(const QString &path, const QList<MultipartField> &moreFields)
{
    const BusyScope busy(*this, false);
    lbLog->clear();
    LogPostStep(u"post start"_s);
    const WebSettings settings = ReadWebSettings();
    // The password is made with the same technician id that goes out as rtid, so both must come
    // from this one reading.
    const TechnicianIdentity technician = CurrentTechnician();
    PostMultipartForm(path,
        QList<MultipartField> { field("heslo", TabletPassword(settings, technician.id)),
            field("rtid", cp1250(technician.id)), field("verzePrg", ProgramVersion) }
            + moreFields);
    ReadPostReply();
    LogPostStep(u"post konec"_s);
}

void TFormPost::UploadWebExport(bool bulk)
{
    // The upload waits for the reply with the window's events running, its own start timer
    // among them: a second upload meanwhile would zip and then delete the very files this one is
    // sending. An upload started directly is the one the timer would have started.
    TimerAuto->stop();
    if (m_busy > 0)
        return;
    const BusyScope busy(*this, !bulk);
    // The clean-up guard below is created after `busy` and so runs before it ends: the files are
    // deleted while a second upload is still turned away. It also comes after the m_busy check, so
    // a call that is turned away deletes nothing.
    const QString archive = Globals.UploadArchiveDir + ArchiveName;
    // Whatever the reply, the archive and the prepared files go.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(archive);
        DeleteFilesGuarded(Globals.UploadDir, u"*.*"_s);
    });
    lbLog->clear();
    // Clears what an earlier request left, so that after a failed zip the caller cannot take an
    // old reply for the answer to this upload.
    m_reply = {};
    setReplyText({}, {});
    LogPostStep(u"zip start"_s);
    if (!zipFolder(Globals.UploadDir, u"*.*"_s, archive)) {
        // No ReadPostReply follows on this path, so mX2 is rebuilt here from the emptied page
        // text.
        FormatPostReply();
        return;
    }
    const WebSettings settings = ReadWebSettings();
    postArchive(UploadPath + keyQuery(settings), settings.webPassword, archive);
    ReadPostReply();
    LogPostStep(u"odesílání ukončeno"_s);
}
