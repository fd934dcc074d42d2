/*
 * Shows a spreadsheet and, on command, builds a new register from it that replaces the one in the
 * owner window. The first show queues FormActivate, which hides the owner, reads the file into
 * m_sheet and enables the import button only if reading succeeded. The grid's model holds no cells
 * of its own but asks m_sheet for them through a callback, so it must be cleared before the sheet
 * changes or goes. The import fills separate tables and hands them to the owner only after
 * success. Hiding or destroying the window brings the owner back.
 */
#include "register/FormImpSpot.h"

#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "register/Form9SpNar.h"
#include "register/ImportWindowParts.h"
#include "register/RegisterImport.h"
#include "register/RegisterTables.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Shared by all windows of this class and empty unless set, which is why it is tested before each
// call.
std::function<void(TFormImpSpot &window)> TFormImpSpot::ProgressHook;

namespace {

const QString ImportCaption = u"Spustit import - POZOR - VYMAŽE všechny údaje zadané v této akci !"_s;

} // namespace

// Only remembers the file's path; nothing is read until the window has been shown. Grid and row
// count start hidden and the import button disabled, the state that also remains if reading fails.
TFormImpSpot::TFormImpSpot(TForm9SpNar &owner, const QString &file, QWidget *parent)
    : ImportDialog(parent), m_owner(owner), m_file(file)
{
    setObjectName(u"FormImpSpot"_s);
    setWindowTitle(u"xw Tessora - Import"_s);
    setMinimumSize(1026, 740);
    setSizeGripEnabled(true);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);

    auto *top = new QHBoxLayout;
    lTxt = new QLabel(u"Čekejte prosím, soubor se načítá..."_s, panel);
    lTxt->setObjectName(u"lTxt"_s);
    lPoc = new QLabel(panel);
    lPoc->setObjectName(u"lPoc"_s);
    lPoc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lPoc->hide();
    top->addWidget(lTxt, 1);
    top->addWidget(lPoc);
    layout->addLayout(top);

    m_model = new SheetCellsModel(this);
    sg = new QTableView(panel);
    sg->setObjectName(u"sg"_s);
    sg->setModel(m_model);
    sg->verticalHeader()->hide();
    // Lowered together with the default size, because a header does not allow sections smaller
    // than its minimum.
    sg->verticalHeader()->setMinimumSectionSize(15);
    sg->verticalHeader()->setDefaultSectionSize(15);
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->hide();
    layout->addWidget(sg, 3);

    Label1 = new QLabel(u"Seznam problémů při importu:"_s, panel);
    Label1->setObjectName(u"Label1"_s);
    layout->addWidget(Label1);
    lb = new QListWidget(panel);
    lb->setObjectName(u"lb"_s);
    layout->addWidget(lb, 1);
    lbVyr = new QListWidget(panel);
    lbVyr->setObjectName(u"lbVyr"_s);
    lbVyr->addItems(ForeignLayoutMakers());
    lbVyr->hide();
    layout->addWidget(lbVyr);

    auto *buttons = new QHBoxLayout;
    nxbImport = NamedButton(u"nxbImport"_s, ImportCaption, panel);
    nxbImport->setEnabled(false);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, panel);
    buttons->addWidget(nxbImport, 1);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    connect(nxbImport, &QPushButton::clicked, this, &TFormImpSpot::nxbImportClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormImpSpot::reject);
}

// Once this destructor has run, a hide done by the base classes no longer reaches hideEvent here,
// so the owner is brought back now. If hideEvent has already done that, FormClose does nothing.
TFormImpSpot::~TFormImpSpot()
{
    // The grid's model reads the sheet: it lets go of it before the sheet goes.
    m_model->clear();
    FormClose();
}

void TFormImpSpot::showEvent(QShowEvent *event)
{
    ImportDialog::showEvent(event);
    // Show events can come more than once, for example when a minimized window is restored; the
    // file is read only for the first.
    if (!m_activated) {
        m_activated = true;
        // Read once the window is on the screen, so that the waiting text shows meanwhile.
        QTimer::singleShot(0, this, &TFormImpSpot::FormActivate);
    }
}

void TFormImpSpot::hideEvent(QHideEvent *event)
{
    ImportDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimizing. The owner then stays
    // hidden, since this window is still in use.
    if (!event->spontaneous())
        FormClose();
}

void TFormImpSpot::changeEvent(QEvent *event)
{
    // The event also comes when the window leaves the maximized state, hence the second test.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    ImportDialog::changeEvent(event);
}

void TFormImpSpot::FormActivate()
{
    QCoreApplication::processEvents();
    // Must be noted before HideOpener, otherwise it would be false each time and FormClose would
    // not show the owner again.
    m_ownerWasVisible = m_owner.isVisible();
    m_ownerHidden = true;
    HideOpener(m_owner);
    QString error;
    bool read = false;
    {
        const WaitCursor cursor;
        read = ReadExcelIntoGrid(m_file, &error);
    }
    if (read) {
        // The waiting text belongs to the reading only.
        lTxt->hide();
        // The first row is not counted: 41 rows show 40. An empty sheet shows 0 instead of -1.
        lPoc->setText(QString::number(std::max(0, m_sheet.rowCount() - 1)));
        lPoc->show();
        sg->show();
        nxbImport->setEnabled(true);
    } else {
        lTxt->setStyleSheet(u"color: red;"_s);
        lTxt->setText(u"Při načítání souboru došlo k chybě."_s);
        if (!error.isEmpty())
            lb->addItem(error);
        nxbImport->setEnabled(false);
    }
    // Done after success and failure alike; adding the flag keeps the other window states. The
    // change arrives in changeEvent.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Called from both hideEvent and the destructor; the exchange clears the flag so that only the
// first call acts. An owner that was not visible beforehand is left hidden.
void TFormImpSpot::FormClose()
{
    if (!std::exchange(m_ownerHidden, false))
        return;
    if (m_ownerWasVisible)
        ShowOpenerAgain(m_owner);
}

// Clears the model first because its callback reads m_sheet, which the reader is about to fill.
// The grid is as wide as the longest row: rows of 3, 7 and 5 cells give 7 columns. The model
// counts from 0 and the sheet from 1, so the top left cell asks for cell(1, 1).
bool TFormImpSpot::ReadExcelIntoGrid(const QString &file, QString *error)
{
    m_model->clear();
    const bool read = ReadSpreadsheetFile(file, &m_sheet, error);
    int columns = 0;
    for (const QStringList &row : m_sheet.rows)
        columns = std::max(columns, int(row.size()));
    m_model->showCells(
        m_sheet.rowCount(), columns, [this](int row, int column) { return m_sheet.cell(row + 1, column + 1); });
    return read;
}

void TFormImpSpot::nxbImportClick()
{
    // Pending events are processed while an import runs, so a further click could arrive here;
    // m_importing turns it away.
    if (m_importing || !nxbImport->isEnabled())
        return;
    lb->clear();
    FreshRegisterTables fresh;
    RegisterImportResult result;
    // The step's returned text decides the outcome: empty means success, otherwise it is the
    // reason of the failure. The result is captured by reference so that its problems can be
    // listed afterwards.
    const bool imported = runImport(
        *nxbImport, *nxbZpet, ImportCaption,
        [&](const Progress &progress) {
            result = ImportRegisterSheet(m_sheet, m_owner.job().kind, m_owner.TechnicianName(), fresh.view(), progress);
            return result.imported() ? QString() : result.message;
        },
        [this] {
            if (ProgressHook)
                ProgressHook(*this);
        });
    if (!imported)
        return;
    // Only here does the owner's register change; the return above leaves it as it was.
    m_owner.TakeImportedRegister(fresh.view());
    // These problems did not stop the import: the list appears after a successful run too.
    lb->addItems(result.problems);
    showImportDone(*nxbImport, *nxbZpet);
}
