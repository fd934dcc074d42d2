/*
 * Fetches a list of tablet exports into a table and turns the picked row into the new content of
 * the owner's register. The timer or the refresh button starts LoadTabletList, whose reply lines
 * ParseTabletList writes into nxg; the hidden path column then tells downloadAndImport what to
 * fetch. The import runs strictly in order: locate, download, read into separate tables, hand
 * these to the owner, confirm to the service. A failure before the handover ends it with the
 * register untouched, one after it is merely reported. The m_busy count, raised through BusyScope,
 * keeps list fetch and import from overlapping and the window from closing meanwhile.
 */
#include "register/FormImpSpotTab.h"

#include "core/AppGlobals.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "exchange/ExchangeWidgets.h"
#include "exchange/FormPost.h"
#include "exchange/WebSettings.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/WaitCursor.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Closes the failure texts of steps that come before TakeImportedRegister, where it holds true; a
// message about anything later must not use it.
const QString Unchanged = u"Údaje akce zůstaly beze změny."_s;
// A message lists this many skipped sections; the log holds them all.
constexpr int ListedSkipped = 20;

// The order is shared with the heading labels in the constructor and the texts array in
// ParseTabletList. A column added here needs its entry at the same place in both, or values land
// under the wrong heading.
enum Column { cPath, cOrder, cName, cDate, cRooms, cCompliant, cFailing, cItems, cSort, ColumnCount };

// Keeps the window open for as long as it lives.
class BusyScope
{
public:
    // A count instead of a flag lets scopes nest: the inner one ending leaves the window still
    // busy. The destructor lowers it on an early return or an exception too.
    explicit BusyScope(int &busy) : m_busy(busy) { ++m_busy; }
    ~BusyScope() { --m_busy; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    int &m_busy;
};

// Gathers what the technician should know about an import that did replace the register. Each of
// the three findings adds one paragraph, and an empty result means there is nothing to report, so
// the caller shows no box.
QString outcomeMessage(const TabletImportResult &result, const QString &acknowledgementFailure)
{
    QStringList parts;
    if (!result.skipped.isEmpty()) {
        // With 23 skipped records the first 20 are listed, followed by a line saying that 3 more
        // exist; with exactly 20 that line is left out.
        QStringList listed = result.skipped.mid(0, ListedSkipped);
        if (result.skipped.size() > ListedSkipped)
            listed << u"… a další (%1)"_s.arg(result.skipped.size() - ListedSkipped);
        parts << u"Tyto záznamy souboru nebyly importovány:\n"_s + listed.join(u'\n');
    }
    // By now the file gave at least one room or appliance, since ImportTabletFile refuses an
    // unended file that has neither.
    if (!result.endedProperly)
        parts
            << u"Soubor nekončí řádkem [konec] (chybný konec), mohl být zkrácen. Importováno bylo to, co soubor obsahoval."_s;
    if (!acknowledgementFailure.isEmpty())
        parts << u"Server nepotvrdil převzetí souboru (%1). Soubor zůstane v seznamu na serveru."_s.arg(
            acknowledgementFailure);
    if (parts.isEmpty())
        return {};
    return u"Import z tabletu je dokončen.\n\n"_s + parts.join(u"\n\n"_s);
}

} // namespace

TFormImpSpotTab::TFormImpSpotTab(TForm9SpNar &owner, QWidget *parent) : ImportDialog(parent), m_owner(owner)
{
    setObjectName(u"FormImpSpotTab"_s);
    setWindowTitle(u"xw Tessora - import spotřebičů z tabletu"_s);
    setFixedSize(750, 492);

    auto *layout = new QVBoxLayout(this);
    lTxt = new QLabel(u"Načítaní seznamu..."_s, this);
    lTxt->setObjectName(u"lTxt"_s);
    layout->addWidget(lTxt);

    nxg = new QTableWidget(0, ColumnCount, this);
    nxg->setObjectName(u"nxg"_s);
    nxg->setHorizontalHeaderLabels({ u"a"_s, u"pořadí"_s, u"název akce"_s, u"datum odeslání"_s, u"místností"_s,
        u"sp. ok"_s, u"sp. ko"_s, u"sp. celkem"_s, u"sort"_s });
    nxg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxg->setSelectionBehavior(QAbstractItemView::SelectRows);
    nxg->setSelectionMode(QAbstractItemView::SingleSelection);
    nxg->verticalHeader()->hide();
    nxg->verticalHeader()->setMinimumSectionSize(22);
    nxg->verticalHeader()->setDefaultSectionSize(22);
    // Horizontal lines only.
    nxg->setShowGrid(false);
    nxg->setStyleSheet(u"QTableWidget::item { border-bottom: 1px solid palette(mid); }"_s);
    // Hidden columns still keep their items: downloadAndImport reads the path of the current row
    // from here.
    nxg->setColumnHidden(cPath, true);
    nxg->setColumnHidden(cSort, true);
    // The job name takes what the order, the upload time and the counts leave, each of them as
    // wide as its heading or its values.
    for (const int column : { cOrder, cDate, cRooms, cCompliant, cFailing, cItems })
        nxg->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    nxg->horizontalHeader()->setSectionResizeMode(cName, QHeaderView::Stretch);
    layout->addWidget(nxg, 1);

    lbLog = new QListWidget(this);
    lbLog->setObjectName(u"lbLog"_s);
    lbLog->hide();
    layout->addWidget(lbLog);

    auto *buttons = new QHBoxLayout;
    nxbAktualizovat = NamedButton(u"nxbAktualizovat"_s, u"aktualizovat seznam"_s, this);
    nxbImport
        = NamedButton(u"nxbImport"_s, u"Spustit import - POZOR - VYMAŽE všechny údaje zadané v této akci !"_s, this);
    // There is nothing to import until ParseTabletList has put rows into the table.
    nxbImport->setEnabled(false);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    buttons->addWidget(nxbAktualizovat);
    buttons->addWidget(nxbImport, 1);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    connect(nxbAktualizovat, &QPushButton::clicked, this, &TFormImpSpotTab::nxbAktualizovatClick);
    connect(nxbImport, &QPushButton::clicked, this, &TFormImpSpotTab::nxbImportClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormImpSpotTab::reject);

    // The first fetch starts from the event loop, after the constructor has returned, because it
    // opens a window of its own and may show a message.
    TimerAuto = OneShotTimer(u"TimerAuto"_s, this);
    connect(TimerAuto, &QTimer::timeout, this, &TFormImpSpotTab::TimerAutoTimer);
    TimerAuto->start();
}

TFormImpSpotTab::~TFormImpSpotTab()
{
    // Once this destructor is done, a hide event sent by the base destructors no longer reaches
    // the override below, so the register window is brought back here.
    m_hiddenOpener.showAgain();
}

QString TFormImpSpotTab::DownloadFolder()
{
    return Globals.DataDir + JobTypeFolderName(u"s"_s) + u'/' + TabletDownloadSubfolder + u'/';
}

void TFormImpSpotTab::showEvent(QShowEvent *event)
{
    ImportDialog::showEvent(event);
    m_hiddenOpener.hideFor(*this);
}

void TFormImpSpotTab::hideEvent(QHideEvent *event)
{
    m_hiddenOpener.showAgain();
    ImportDialog::hideEvent(event);
}

void TFormImpSpotTab::LogStep(const QString &text)
{
    lbLog->addItem(text);
}

// ---- The list ------------------------------------------------------------------------------------

void TFormImpSpotTab::TimerAutoTimer()
{
    TimerAuto->stop();
    LoadTabletList();
}

void TFormImpSpotTab::nxbAktualizovatClick()
{
    LoadTabletList();
}

void TFormImpSpotTab::LoadTabletList()
{
    // A request that arrives during a fetch or an import is dropped, not queued.
    if (m_busy > 0)
        return;
    QStringList lines;
    QString failure;
    {
        // The count covers just the request and falls again at the end of this block, before the
        // list is parsed and a failure is shown.
        const BusyScope busy(m_busy);
        lTxt->setText(u"Načítaní seznamu..."_s);
        nxbImport->setEnabled(false);
        nxbAktualizovat->setEnabled(false);
        TFormPost post(this);
        post.PostRequestKind = prTabletList;
        CenterForm(post, this);
        {
            const WaitCursor cursor;
            post.RequestTabletExportList();
        }
        lines = post.ReplyLines();
        failure = post.PostFailure();
    }
    // Runs after a failed request as well: it replaces the waiting text and enables the refresh
    // button that was disabled above, so the technician can try again.
    ParseTabletList(lines);
    if (!failure.isEmpty())
        ShowMessageBox(u"Seznam akcí z tabletu se nepodařilo načíst: %1."_s.arg(failure), mkError, mbOK);
}

void TFormImpSpotTab::ParseTabletList(const QStringList &lines)
{
    lTxt->setText(u"Seznam akcí z tabletu:"_s);
    // Old rows go first, so a reply without records leaves an empty table and a disabled import
    // button instead of a stale list.
    nxg->clearContents();
    nxg->setRowCount(0);
    const TabletList list = ReadTabletExportList(lines);
    nxg->setRowCount(int(list.records.size()));
    for (int row = 0; row < nxg->rowCount(); ++row) {
        const TabletListRecord &record = list.records[size_t(row)];
        // Follows the order of Column. The shown order number counts from 1, while row counts from
        // 0.
        const QString texts[ColumnCount]
            = { record.path, ZeroPadNumber(5, row + 1), record.jobName, TabletUploadText(record.uploaded), record.rooms,
                  record.compliant, record.failing, record.items, TabletUploadSortText(record.uploaded) };
        for (int column = 0; column < ColumnCount; ++column)
            nxg->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // Preselects the first row, because nxbImportClick does nothing without a current one.
    if (nxg->rowCount() > 0)
        nxg->setCurrentCell(0, cOrder);
    nxbImport->setEnabled(nxg->rowCount() > 0);
    nxbAktualizovat->setEnabled(true);
    // Comes last, so that the table and the buttons are already in their final state behind the
    // message. Records that could be read stay listed beside the error.
    if (!list.error.isEmpty())
        ShowMessageBox(list.error, mkError, mbOK);
}

// ---- The import ----------------------------------------------------------------------------------

void TFormImpSpotTab::nxbImportClick()
{
    // The slot is public and can be called without a click, so it checks the button's state
    // itself. The current row is tested because downloadAndImport uses it unchecked.
    if (m_busy > 0 || !nxbImport->isEnabled() || nxg->currentRow() < 0)
        return;
    bool replaced = false;
    {
        const BusyScope busy(m_busy);
        nxbImport->setEnabled(false);
        nxbZpet->setEnabled(false);
        nxbAktualizovat->setEnabled(false);
        lbLog->clear();
        replaced = downloadAndImport();
        nxbZpet->setEnabled(true);
        nxbAktualizovat->setEnabled(true);
        // After a failure the same row can be tried again. After a success the button stays
        // disabled, as the window is about to close.
        nxbImport->setEnabled(!replaced && nxg->rowCount() > 0);
    }
    // Stands outside the block above because mustStay() holds for as long as the BusyScope lives.
    if (replaced)
        reject();
}

// Each early return of false comes before the register is touched. Once ImportTabletFile has
// succeeded the result is true, even if the service could not be told.
bool TFormImpSpotTab::downloadAndImport()
{
    // The item exists for every row, since ParseTabletList fills all columns.
    const QString listed = nxg->item(nxg->currentRow(), cPath)->text();
    QString error;
    // One listed path yields three things used below: the address to download from, the local file
    // to write and the name to confirm to the service.
    const std::optional<TabletFileLocation> location = LocateTabletFile(listed, DownloadFolder(), &error);
    if (!location) {
        LogStep(error);
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    const QUrl url = ReadWebSettings().url(location->urlPath);
    if (!url.isValid()) {
        ShowMessageBox(u"Chybí nastavení připojení k webové aplikaci, soubor nelze stáhnout."_s, mkError, mbOK);
        return false;
    }

    QString downloaded;
    {
        const WaitCursor cursor;
        LogStep(u"download start"_s);
        // The result is the text "ok" or the reason of the failure, which goes into the message as
        // it is.
        downloaded = DownloadToFile(url.toString(QUrl::FullyEncoded), location->localFile);
        LogStep(u"download konec - "_s + downloaded);
        // QUrl::toDisplayString leaves out a password, so the log does not show one; the request
        // itself needs the fully encoded form.
        LogStep(url.toDisplayString());
        LogStep(QDir::toNativeSeparators(location->localFile));
    }
    if (downloaded != u"ok"_s) {
        ShowMessageBox(u"Soubor z tabletu se nepodařilo stáhnout (%1). "_s.arg(downloaded) + Unchanged, mkError, mbOK);
        return false;
    }

    LogStep(u"import start"_s);
    std::optional<TabletImportResult> imported;
    {
        const WaitCursor cursor;
        // The wait cursor ends with this block, before a message asks for a click.
        imported = ImportTabletFile(location->localFile, &error);
    }
    LogStep(u"import konec"_s);
    if (!imported) {
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }

    // The service drops the file from its list: only now that the register holds it.
    QString acknowledgement;
    {
        TFormPost post(this);
        post.PostRequestKind = prTabletDownloaded;
        CenterForm(post, this);
        {
            const WaitCursor cursor;
            post.ConfirmTabletDownload(location->fileName);
        }
        // A failure here does not undo the import. It becomes a paragraph of the closing message,
        // and the file may then be offered again in the list.
        acknowledgement = post.PostFailure();
    }
    if (const QString message = outcomeMessage(*imported, acknowledgement); !message.isEmpty())
        ShowMessageBox(message, mkWarning, mbOK);
    return true;
}

// Works on tables of its own up to the handover near the end, so every return of nullopt leaves
// the owner's register as it was. In those cases error holds the text to show.
std::optional<TabletImportResult> TFormImpSpotTab::ImportTabletFile(const QString &localFile, QString *error)
{
    FreshRegisterTables fresh;
    TabletImportResult result;
    try {
        // The owner's job kind decides how the file is read. The try covers the reading alone: an
        // exception from TakeImportedRegister passes on to the caller, as the text about unchanged
        // data might no longer be true.
        result = ReadTabletExportFile(ReadFileText(localFile), m_owner.job().kind, fresh.view());
    } catch (const TessoraError &failure) {
        *error = failure.message() + u"\n\n"_s + Unchanged;
        return std::nullopt;
    }
    // Added before the checks below, so the log also explains a file that is then refused.
    lbLog->addItems(result.log);
    const QString shown = QDir::toNativeSeparators(localFile);
    if (!result.imported) {
        *error = u"Stažený soubor %1 není export z tabletu (chybný obsah souboru). "_s.arg(shown) + Unchanged;
        return std::nullopt;
    }
    // A file cut short right after its first line, or garbage behind it, would only empty the
    // register.
    if (!result.endedProperly && result.rooms == 0 && result.items == 0) {
        *error = u"Stažený soubor %1 neobsahuje žádnou místnost ani spotřebič a nekončí řádkem [konec], mohl být "
                 u"zkrácen. "_s.arg(shown)
            + Unchanged;
        return std::nullopt;
    }
    // The one step that changes the register. A file with a missing end but, say, 3 rooms gets
    // this far and is taken, with a warning from outcomeMessage. The new tables live until this
    // method returns.
    m_owner.TakeImportedRegister(fresh.view());
    lbLog->addItems(result.skipped);
    return result;
}
