/*
 * Runs the web export dialog, from the connection test to handing prepared files to the post
 * window. Construction builds the widgets, fills them from the main window's current rows and
 * starts a timer, whose timeout runs the first test. The test result goes into m_connected, which
 * together with m_busy decides whether the three send buttons can be used. Settings and single-job
 * sending share one path: a callback prepares the files, and the post window opens if that
 * succeeded. Bulk sending opens its own window and afterwards puts the main window's filter, locks
 * and current rows back.
 */
#include "exchange/FormExpWeb.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobFiles.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "exchange/ExchangeWidgets.h"
#include "exchange/FormExpWeb2.h"
#include "exchange/FormPost.h"
#include "exchange/JsonExport.h"
#include "exchange/PostReply.h"
#include "exchange/UploadFiles.h"
#include "exchange/WebJobExport.h"
#include "exchange/WebSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Set by the constructor and cleared by the destructor, so it is null whenever no export window
// exists.
TFormExpWeb *FormExpWeb = nullptr;

namespace {

// Fallback text for a failed test whose reply carries no exeMsg of its own.
const QString ProblemText = u"Problém při spojení se serverem, není možné odesílat data."_s;
const QString CancelledText = u"Odesílání bylo přerušeno, spojení se serverem nebylo ověřeno."_s;

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The radius of 12 is half of the fixed 24 pixel side, which turns the square frame into a circle.
// The colour is a Windows colour number with red in the lowest byte: 32509 is 126 * 256 + 253, so
// red 253, green 126 and blue 0.
QFrame *circle(const QString &name, int bgr, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFixedSize(24, 24);
    frame->setStyleSheet(
        u"QFrame { background: %1; border: 1px solid gray; border-radius: 12px; }"_s.arg(FromWindowsColor(bgr).name()));
    return frame;
}

// A link label for an address of the settings; only https addresses are opened.
QLabel *linkLabel(const QString &name, const QString &address, const QString &suffix, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    // The label is rich text, so the address and suffix are escaped; otherwise a character such as
    // & or < in a settings address would be read as markup.
    label->setText(
        u"<a href=\"%1\">%2</a>%3"_s.arg(address.toHtmlEscaped(), address.toHtmlEscaped(), suffix.toHtmlEscaped()));
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) {
        // Strict mode makes a malformed address invalid, where the default mode would try to
        // correct it. Such a link then does nothing when clicked.
        const QUrl url(link, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"https"_s)
            QDesktopServices::openUrl(url);
    });
    return label;
}

QString uploadStateFile(const QString &name)
{
    // The parts are joined without a separator, so UploadStateDir has to end with one for the file
    // to lie inside that folder.
    return Globals.UploadStateDir + name;
}

} // namespace

// The order matters at the end: FormCreate writes to the labels, boxes, buttons and timer, so
// buildWindow must have made them first.
TFormExpWeb::TFormExpWeb(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormExpWeb"_s);
    FormExpWeb = this;
    setWindowTitle(u"xw Tessora - export dat do nové aplikace"_s);
    // The flags are given in full, which leaves out a maximize button to match the fixed size set
    // next.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(694, 683);
    // Without this a child widget would not paint the palette's window colour itself; the colour
    // number is again in Windows order, 16770790 being red 230, green 230, blue 255.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FromWindowsColor(16770790));
    setPalette(palette);
    buildWindow();
    FormCreate();
}

// The child widgets are deleted later, by the base class destructor, so the check box can still be
// read here.
TFormExpWeb::~TFormExpWeb()
{
    // FormDestroy: the attachments choice is kept for the next time.
    IniFile(uploadStateFile(u"ws.xwi"_s))
        .WriteBool(u"NASTAVENI"_s, u"OdesilatPrilohy"_s, cbOdeslatPrilohy->isChecked());
    // A newer export window may have taken over the global pointer; it is cleared just when it
    // still means this one.
    if (FormExpWeb == this)
        FormExpWeb = nullptr;
}

void TFormExpWeb::buildWindow()
{
    // The settings are read once here for the two link labels, so a changed address shows up when
    // the window is next created.
    const WebSettings settings = ReadWebSettings();
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(ExchangeLabel(u"  EXPORT DAT DO NOVÉ WEBOVÉ APLIKACE:  "_s, this, true), 0, Qt::AlignHCenter);

    // Connection test and traffic light.
    auto *test = new QHBoxLayout;
    auto *light = new QGridLayout;
    const int on[] = { 255, 32509, 65280 };
    const int off[] = { 14540287, 13034239, 15138790 };
    const char16_t *names[] = { u"Red", u"Orange", u"Green" };
    // Index 0 is red, 1 orange and 2 green, one less than the numbers SetTrafficLight takes. The
    // object names are put together from the colour, for example semaforRedOn and semaforRedOff.
    for (int i = 0; i < 3; ++i) {
        const QString colour = QString::fromUtf16(names[i]);
        semaforOn[size_t(i)] = circle(u"semafor"_s + colour + u"On"_s, on[i], this);
        semaforOff[size_t(i)] = circle(u"semafor"_s + colour + u"Off"_s, off[i], this);
        // Each off circle lies where its on circle is.
        light->addWidget(semaforOn[size_t(i)], 0, i);
        light->addWidget(semaforOff[size_t(i)], 0, i);
    }
    test->addLayout(light);
    lStatus = ExchangeLabel({}, this, false, u"lStatus"_s);
    lStatus->setAlignment(Qt::AlignCenter);
    lStatus->setWordWrap(true);
    test->addWidget(lStatus, 1);
    nxbTestSpojeni = NamedButton(u"nxbTestSpojeni"_s, u"Test spojení"_s, this);
    test->addWidget(nxbTestSpojeni);
    layout->addLayout(test);
    llAktualizace = linkLabel(u"llAktualizace"_s, settings.updateAddress, {}, this);
    // Stays hidden until a test reply has the result "akt".
    llAktualizace->hide();
    layout->addWidget(llAktualizace, 0, Qt::AlignHCenter);

    // Settings.
    layout->addWidget(ExchangeLabel(u"EXPORT NASTAVENÍ:"_s, this, true));
    layout->addWidget(ExchangeLabel(u"Přednastavené texty, posudky, měřící přístroje atd.:"_s, this));
    auto *boxes = new QGridLayout;
    boxes->setVerticalSpacing(0);
    // The box comes in as a reference to the member pointer, so the new check box is stored in the
    // member that the caller names.
    const auto addBox = [&](QCheckBox *&box, const QString &name, const QString &caption, const QString &note) {
        box = checkBox(name, caption, this);
        // A new QGridLayout already counts one row, so the first box goes into row 1 and row 0
        // stays empty with no height. Each later call gets the next free row, because the count is
        // taken before the box is added.
        const int row = boxes->rowCount();
        boxes->addWidget(box, row, 0);
        // A note longer than the room beside its box goes on in a second line.
        QLabel *noteLabel = ExchangeLabel(note, this);
        noteLabel->setWordWrap(true);
        boxes->addWidget(noteLabel, row, 1);
    };
    addBox(cbRT, u"cbRT"_s, u"Údaje o revizním technikovi"_s, u"(evidenční číslo, číslo oprávnění, kontakty atd.)"_s);
    addBox(cbPrednastaveni, u"cbPrednastaveni"_s, u"Přednastavené hodnoty výběrových políček"_s,
        u"(např. hodnoty na výběr pro ochrany, jištění, obvody atd.)"_s);
    addBox(cbTexty, u"cbTexty"_s, u"Texty"_s, u"(pro vložení do kapitol Vymezení. Popis, Závěr atd.)"_s);
    addBox(cbNormy, u"cbNormy"_s, u"Normy - (již jsou exportované  od autorů programu)"_s,
        u"(normy a seznam a obsah článků pro vložení do závad)"_s);
    addBox(cbTabulky, u"cbTabulky"_s, u"Přednastavené spotřebiče pro elektrické instalace"_s,
        u"(tabulky pro rychlé zadávání spotřebičů v místnostech)"_s);
    addBox(cbPosudky, u"cbPosudky"_s, u"Přednastavené celkové posudky"_s,
        u"(pro rychlé vložení na titulní stranu revizní zprávy)"_s);
    addBox(cbMerPrist, u"cbMerPrist"_s, u"Měřící přístroje"_s,
        u"(přednastavené přístroje - názvy, čísla, dat. kalibrace..)"_s);
    addBox(cbCeny, u"cbCeny"_s, u"Ceny"_s, u"(nastavené výchozí ceny položek do výkazů)"_s);
    cbAll = checkBox(u"cbAll"_s, u"zaškrtnout vše"_s, this);
    boxes->addWidget(cbAll, boxes->rowCount(), 0);
    layout->addLayout(boxes);
    // The box is shown but cannot be ticked by the user. cbAllClick skips disabled boxes, so it
    // stays unticked there too, and prepareSettings then passes over the catalogue.
    cbNormy->setEnabled(false);
    cbNormy->setChecked(false);
    layout->addWidget(ExchangeLabel(u"Upozornění:"_s, this, true));
    for (const QString &line : { u"Pokud už máte v nové aplikaci na webu nastavené"_s,
             u"některé z výše uvedených údajů a odešlete je odtud,"_s,
             u"na webu se vymažou a nahradí těmi, co odešlete nyní!"_s })
        layout->addWidget(ExchangeLabel(line, this));
    nxbOdeslatNastaveni = NamedButton(u"nxbOdeslatNastaveni"_s, u"ODESLAT NASTAVENÍ"_s, this);
    layout->addWidget(nxbOdeslatNastaveni);

    // One job.
    layout->addWidget(ExchangeLabel(u"EXPORT AKCÍ A ODBĚRATELŮ:"_s, this, true));
    layout->addWidget(ExchangeLabel(u"Export jedné označené akce (včetně odběratele):"_s, this));
    lOdberatel = ExchangeLabel(u"není vybraný žádný odběratel"_s, this, false, u"lOdberatel"_s);
    lNazevAkce = ExchangeLabel(u"není vybraná žádná akce"_s, this, false, u"lNazevAkce"_s);
    lKodAkce6m = ExchangeLabel(u"vraťte se zpět na předchozí obrazovku a označte ji"_s, this, false, u"lKodAkce6m"_s);
    lTypAkce = ExchangeLabel(u"pokud si přejete odeslat jen jednu akci,"_s, this, false, u"lTypAkce"_s);
    auto *job = new QGridLayout;
    job->setVerticalSpacing(0);
    job->addWidget(lOdberatel, 0, 0);
    job->addWidget(lNazevAkce, 1, 0);
    job->addWidget(lKodAkce6m, 0, 1);
    job->addWidget(lTypAkce, 1, 1);
    layout->addLayout(job);
    cbOdeslatPrilohy = checkBox(u"cbOdeslatPrilohy"_s, u"Odeslat i přílohy  (platí i pro hromadné odesílání)"_s, this);
    layout->addWidget(cbOdeslatPrilohy);
    for (const QString &line : { u"pokud jste na titulní straně ke zprávě přidali nějaké"_s,
             u"soubory, odešlou se po zaškrtnutí přepínače také;"_s,
             u"pokud jsou velké, může to velmi prodloužit odesílání"_s })
        layout->addWidget(ExchangeLabel(line, this));
    nxbOdeslatAkciAOdberatele = NamedButton(u"nxbOdeslatAkciAOdberatele"_s, u"ODESLAT JEDNU AKCI A ODBĚRATELE"_s, this);
    layout->addWidget(nxbOdeslatAkciAOdberatele);

    // Bulk sending and the web application.
    layout->addWidget(ExchangeLabel(u"Hromadné odesílání:"_s, this, true));
    layout->addWidget(ExchangeLabel(u"Pro nastavení odeslání souborů přiložených"_s, this));
    layout->addWidget(ExchangeLabel(u"ke zprávě můžete použít přepínač"_s, this));
    // The caption is taken from the check box itself, so the hint keeps matching it when the
    // caption changes. The box must therefore exist before this line.
    layout->addWidget(ExchangeLabel(u'"' + cbOdeslatPrilohy->text() + u"\" výše."_s, this));
    nxbHromadneOdeslani = NamedButton(u"nxbHromadneOdeslani"_s, u"Přejít na hromadné odesílání"_s, this);
    layout->addWidget(nxbHromadneOdeslani);
    layout->addWidget(ExchangeLabel(u"Otevřít novou aplikaci xw Tessora online:"_s, this, true));
    LnkLabel1 = linkLabel(u"LnkLabel1"_s, settings.webAppAddress, u" - (otevře se v prohlížeči)"_s, this);
    layout->addWidget(LnkLabel1);
    layout->addStretch(1);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    layout->addWidget(nxbZpet, 0, Qt::AlignRight);

    connect(nxbTestSpojeni, &QPushButton::clicked, this, &TFormExpWeb::nxbTestSpojeniClick);
    // clicked comes from the user's action and not from setChecked, so changing boxes in code does
    // not start this handler.
    connect(cbAll, &QCheckBox::clicked, this, &TFormExpWeb::cbAllClick);
    connect(nxbOdeslatNastaveni, &QPushButton::clicked, this, &TFormExpWeb::nxbOdeslatNastaveniClick);
    connect(nxbOdeslatAkciAOdberatele, &QPushButton::clicked, this, &TFormExpWeb::nxbOdeslatAkciAOdberateleClick);
    connect(nxbHromadneOdeslani, &QPushButton::clicked, this, &TFormExpWeb::nxbHromadneOdeslaniClick);
    // The button takes the same way out as the Escape key, through the overridden reject, and so
    // obeys the busy check.
    connect(nxbZpet, &QPushButton::clicked, this, &TFormExpWeb::reject);

    TimerTestSpojeni = OneShotTimer(u"TimerTestSpojeni"_s, this);
    connect(TimerTestSpojeni, &QTimer::timeout, this, &TFormExpWeb::TimerTestSpojeniTimer);
}

// Labels without a current row behind them keep the texts from buildWindow, which tell the user to
// go back and select a job. The attachments choice is off when the file holds none.
void TFormExpWeb::FormCreate()
{
    lStatus->clear();
    cbOdeslatPrilohy->setChecked(
        IniFile(uploadStateFile(u"ws.xwi"_s)).ReadBool(u"NASTAVENI"_s, u"OdesilatPrilohy"_s, false));
    if (FormMain && HasCurrentRow(*FormMain->cdsOdber))
        lOdberatel->setText(FormMain->cdsOdber->FieldByName(u"Firma"_s).asString());
    if (FormMain && HasCurrentRow(*FormMain->cdsAkce)) {
        lNazevAkce->setText(FormMain->cdsAkce->FieldByName(u"NazevAkce"_s).asString());
        // The number and type come from the global job context, while the name above comes from
        // the row itself, so the context has to match the current row when the window is opened.
        lKodAkce6m->setText(Globals.Job.CurrentJobNumber);
        lTypAkce->setText(JobTypeName(Globals.Job.CurrentJobType));
    }
    EnableSendButtons(false);
    SetTrafficLight(1);
    // The timeout needs a running event loop, so the test starts after the constructor has
    // returned and not within it.
    TimerTestSpojeni->start();
}

void TFormExpWeb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate: the main window gives way while the export is open.
    if (FormMain && parentWidget() == FormMain)
        HideOpener(*FormMain);
}

// Refusing the event here keeps the window open on the title bar's close button while work is
// running. Escape does not pass through here, which is why reject checks the same flag.
void TFormExpWeb::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormExpWeb::reject()
{
    if (!m_busy)
        QDialog::reject();
}

// Leaving the busy state does not simply enable everything: the send buttons come back just when
// the last test succeeded. The flag is not a counter, so calls must not be nested; an inner false
// would end the outer busy state.
void TFormExpWeb::setBusy(bool busy)
{
    m_busy = busy;
    nxbTestSpojeni->setEnabled(!busy);
    nxbZpet->setEnabled(!busy);
    for (QPushButton *b : { nxbOdeslatNastaveni, nxbOdeslatAkciAOdberatele, nxbHromadneOdeslani })
        b->setEnabled(!busy && m_connected);
}

// The two circles of a colour share a grid cell, so exactly one of them is shown. With light 2,
// index 1 shows its on circle and indexes 0 and 2 their off circles; a number outside 1 to 3
// leaves the whole light dark.
void TFormExpWeb::SetTrafficLight(int light)
{
    for (int i = 0; i < 3; ++i) {
        semaforOn[size_t(i)]->setVisible(i + 1 == light);
        semaforOff[size_t(i)]->setVisible(i + 1 != light);
    }
}

// Records the test result as well as setting the buttons, since setBusy(false) later works them
// out again from m_connected. The light follows: green for true, red for false.
void TFormExpWeb::EnableSendButtons(bool enabled)
{
    m_connected = enabled;
    for (QPushButton *b : { nxbOdeslatNastaveni, nxbOdeslatAkciAOdberatele, nxbHromadneOdeslani })
        b->setEnabled(enabled);
    SetTrafficLight(enabled ? 3 : 1);
}

// ---- Connection test ------------------------------------------------------------------------------

void TFormExpWeb::TimerTestSpojeniTimer()
{
    TimerTestSpojeni->stop();
    TestWebConnection(0);
}

// A test asked for by the user waits a second with the orange light on before the request goes
// out; the automatic one at the start does not wait.
void TFormExpWeb::nxbTestSpojeniClick()
{
    TestWebConnection(1000);
}

void TFormExpWeb::TestWebConnection(int pause)
{
    setBusy(true);
    // The guard ends the busy state on each way out of this function. It runs after the message
    // boxes below are closed, so the window cannot be left while one of them is open.
    const auto done = qScopeGuard([this] { setBusy(false); });
    SetTrafficLight(2);
    lStatus->setStyleSheet({});
    lStatus->setText(u"Probíhá test spojení..."_s);
    if (pause > 0)
        WaitProcessing(pause);

    QString reply;
    bool cancelled = false;
    {
        TFormPost post(this);
        post.PostRequestKind = prConnectionTest;
        // A vertical position of 10000 puts the post window below the visible area of a usual
        // screen, so it does its work without being seen. The user follows the test through
        // lStatus instead.
        post.move(post.x(), 10000);
        post.show();
        post.TestConnection(u"importInfo"_s, {}, {});
        // Both results are copied out before the block ends, because the post window is destroyed
        // there.
        reply = post.ReplyLine1();
        cancelled = post.PostCancelled();
    }
    if (cancelled) {
        // The user ended the wait: no word on the server, which was never heard.
        lStatus->setStyleSheet(u"color: red; font-weight: bold;"_s);
        lStatus->setText(CancelledText);
        EnableSendButtons(false);
        ShowMessageBox(CancelledText, mkInformation, mbOK);
        return;
    }
    // exeRes alone decides the outcome: "ok" turns the light green, "akt" turns it red and shows
    // the update link, and another or empty value just turns it red. exeMsg merely supplies the
    // text for a failure.
    const QString result = ReadReplyValue(reply, u"exeRes"_s);
    const QString message = ReadReplyValue(reply, u"exeMsg"_s);
    if (result == u"ok"_s) {
        llAktualizace->hide();
        lStatus->setStyleSheet({});
        lStatus->setText(u"Spojení ze serverem v pořádku, je možné odesílat data."_s);
        EnableSendButtons(true);
        return;
    }
    llAktualizace->setVisible(result == u"akt"_s);
    QString text = message.isEmpty() ? ProblemText : message;
    lStatus->setStyleSheet(u"color: red; font-weight: bold;"_s);
    lStatus->setText(text);
    EnableSendButtons(false);
    // The hint about missing settings is added after lStatus got its text, so it appears in the
    // message box while the label keeps the short message.
    if (!ReadWebSettings().usable())
        text += u"\r\n\r\nNastavení připojení k webové aplikaci chybí (soubor "_s
            + QDir::toNativeSeparators(WebSettingsFile()) + u")."_s;
    ShowMessageBox(text, mkInformation, mbOK);
}

// ---- Uploads --------------------------------------------------------------------------------------

void TFormExpWeb::prepareAndUpload(const std::function<bool(QString *error)> &prepare)
{
    // The text is shown to the user as it is, so a prepare function that returns false should have
    // filled it.
    QString error;
    bool prepared = false;
    {
        // Busy covers the preparation alone. The inner block ends it before the error box or the
        // post window opens; from then on those modal windows hold the user's input.
        setBusy(true);
        const auto done = qScopeGuard([this] { setBusy(false); });
        prepared = prepare(&error);
    }
    if (!prepared) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    // Created on the stack, so the post window is gone when this function returns. Its request
    // kind is set before it is shown.
    TFormPost post(this);
    post.PostRequestKind = prWebExport;
    CenterForm(post, this);
    ShowModal(post);
    // The reply is the user's to read in the post window.
    post.ReplyLine1();
}

// One list serves both cbAllClick and the check that something is ticked, so a new settings box
// has to be added here as well as in prepareSettings. cbAll and the attachments box are left out
// because they are not settings to send.
std::array<QCheckBox *, 8> TFormExpWeb::settingsBoxes() const
{
    return { cbRT, cbPrednastaveni, cbTexty, cbNormy, cbTabulky, cbPosudky, cbMerPrist, cbCeny };
}

void TFormExpWeb::cbAllClick()
{
    for (QCheckBox *box : settingsBoxes()) {
        if (box->isEnabled())
            box->setChecked(cbAll->isChecked());
    }
}

// Writes the ticked settings one after another and stops at the first failure. Files written up to
// then stay in the folder, but prepareAndUpload sends nothing after a false, and the next run
// starts with clearing again.
bool TFormExpWeb::prepareSettings(QString *error)
{
    ClearWebExportFolder();
    if (cbRT->isChecked()) {
        // The stamp is copied just when the technicians were written, as || stops at the first
        // failure.
        if (!WriteDatasetJson(*FormMain->cdsTechnici, u' ', {}, error) || !CopyIntoUploadFolder(StampFilePath(), error))
            return false;
    }
    if (cbPrednastaveni->isChecked() && !WritePresetsJson(error))
        return false;
    if (cbTexty->isChecked()) {
        // Each block that needs the data module opens its own and frees it at the closing brace. A
        // null pointer counts as a failed preparation.
        const std::unique_ptr<TFormDB> db = ReadOnlyDataModule(error);
        if (!db || !ExportTextLibraryDump(*db, error))
            return false;
    }
    if (cbNormy->isChecked() && !ExportCatalogueFromDefectsPage(lStatus, error))
        return false;
    if (cbTabulky->isChecked()) {
        const std::unique_ptr<TFormDB> db = ReadOnlyDataModule(error);
        if (!db || !WriteElectroTablesCsv(*db, 44, lStatus, error))
            return false;
    }
    if (cbPosudky->isChecked()) {
        const std::unique_ptr<TFormDB> db = ReadOnlyDataModule(error);
        if (!db)
            return false;
        db->cdsPosudky->setObjectName(u"cdsPosudky"_s);
        if (!WriteDatasetJson(*db->cdsPosudky, u' ', {}, error))
            return false;
    }
    if (cbMerPrist->isChecked() && !WriteDatasetJson(*FormMain->cdsMerPrist, u' ', {}, error))
        return false;
    // An unticked price box counts as success without copying, so reaching this line with it
    // unticked returns true.
    return !cbCeny->isChecked() || CopyIntoUploadFolder(Globals.DataDir + u"x-Init/Vykazy/ceny.xwi"_s, error);
}

void TFormExpWeb::nxbOdeslatNastaveniClick()
{
    const auto boxes = settingsBoxes();
    // Stops before prepareSettings runs, so with nothing ticked the upload folder is not touched
    // and no empty upload is started.
    if (std::none_of(boxes.cbegin(), boxes.cend(), [](const QCheckBox *box) { return box->isChecked(); })) {
        ShowMessageBox(u"Nejdříve zaškrtněte, které nastavení si přejete odeslat."_s, mkInformation, mbOK);
        return;
    }
    prepareAndUpload([this](QString *error) { return prepareSettings(error); });
}

bool TFormExpWeb::ExportJobForWeb(int jobNumber, QString *error)
{
    // The leading :: is needed because this method hides the free function of the same name. The
    // attachments box is read at each call, so its state at that moment applies to the job.
    return ::ExportJobForWeb(jobNumber, { cbOdeslatPrilohy->isChecked(), lStatus }, error);
}

void TFormExpWeb::nxbOdeslatAkciAOdberateleClick()
{
    if (!FormMain || !HasCurrentRow(*FormMain->cdsAkce)) {
        ShowMessageBox(u"Není vybraná žádná akce. Vraťte se zpět a některou označte."_s, mkInformation, mbOK);
        return;
    }
    prepareAndUpload([this](QString *error) { return ExportJobForWeb(0, error); });
}

void TFormExpWeb::nxbHromadneOdeslaniClick()
{
    if (!FormMain)
        return;
    ClientDataSet &customers = *FormMain->cdsOdber;
    ClientDataSet &jobs = *FormMain->cdsAkce;
    // The rows are remembered by key and not by position, since lifting the filter changes which
    // rows the list holds. -1 stands for no current row and skips the search later.
    const qint64 customer
        = HasCurrentRow(customers) ? customers.FieldByName(u"CisloOdberatele"_s).asInteger() : qint64(-1);
    const qint64 job = HasCurrentRow(jobs) ? jobs.FieldByName(u"CisloAkce"_s).asInteger() : qint64(-1);
    const bool filtered = jobs.filtered();

    // While the bulk window lists every job, the main window's lists stay as they are.
    FormMain->CustomerListUpdateLocked = true;
    FormMain->JobListUpdateLocked = true;
    // The guard runs after the bulk window is destroyed, because that window is declared later.
    // The filter returns while the lists are still locked; then the locks go, the customer and job
    // are found again, and UpdateJobContext comes last so that it sees the restored rows.
    const auto restore = qScopeGuard([&] {
        // Skips the call when the filter is already on again.
        if (filtered && !jobs.filtered())
            jobs.setFiltered(true);
        FormMain->JobListUpdateLocked = false;
        FormMain->CustomerListUpdateLocked = false;
        if (customer != -1)
            customers.Locate(u"CisloOdberatele"_s, customer);
        if (job != -1 && !jobs.Locate(u"CisloAkce"_s, job))
            ShowMessageBox(
                u"PROBLÉM S PŘÍSTUPEM K DATŮM, RESTARTUJTE PROGRAM!\r\nMůže dojít k poškození dat!!!"_s, mkError, mbOK);
        FormMain->UpdateJobContext();
    });
    // Lifted after the guard exists, so the way back is in place before the list changes.
    if (filtered)
        jobs.setFiltered(false);

    TFormExpWeb2 bulk(*this, this);
    CenterForm(bulk, this);
    ShowModal(bulk);
}
