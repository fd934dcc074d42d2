/*
 * Merges the measurements of an instrument's export file into the open register. The first show
 * starts a timer whose handler hides the owner, reads the file into m_grid, finds the columns,
 * matches the rows with the register and shows how many items and measurements are old and new.
 * The import then works on a copy of the register's tables, which the owner takes over only after
 * success. m_state guards the order: an import needs a loaded grid and cannot follow an earlier
 * import in the same window. The model and m_columns both depend on m_grid, so a new grid means
 * clearing the one and rebuilding the other.
 */
#include "register/FormImpSpotIllko.h"

#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/SpreadsheetReader.h"
#include "platform/WaitCursor.h"
#include "register/Form9SpNar.h"
#include "register/InstrumentCsv.h"
#include "register/RegisterImport.h"
#include "register/RegisterTables.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <new>

using namespace Qt::StringLiterals;

// Called, if set, each time the running import has processed pending events; one hook serves all
// windows of this class.
std::function<void(TFormImpSpotIllko &window)> TFormImpSpotIllko::ProgressHook;

namespace {

const QString ImportCaption = u"SPUSTIT IMPORT"_s;

// The next keys of `to` are at least those of `from`.
void raiseKeys(const RegisterTables &from, const RegisterTables &to)
{
    // Keys are only lifted, never lowered, so the function can be used in both directions between
    // register and copy. With a next item key of 120 in `from` and 95 in `to`, `to` goes to 120;
    // the other way round nothing changes.
    to.rooms.raiseAutoIncrement(from.rooms.nextAutoIncrement());
    to.items.raiseAutoIncrement(from.items.nextAutoIncrement());
    to.measurements.raiseAutoIncrement(from.measurements.nextAutoIncrement());
}

QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Builds the window without touching the file; a file that cannot be read is reported in the
// window itself after it has been shown.
TFormImpSpotIllko::TFormImpSpotIllko(TForm9SpNar &owner, const QString &file, QWidget *parent)
    : ImportDialog(parent), m_owner(owner), m_file(file)
{
    setObjectName(u"FormImpSpotIllko"_s);
    setWindowTitle(u"xw Tessora - Import - Illko"_s);
    setSizeGripEnabled(true);
    buildWindow();
    FormCreate();
}

// FormClose is repeated here because hideEvent of this class is no longer called once the
// destructor has finished; it has no effect if the owner is already back.
TFormImpSpotIllko::~TFormImpSpotIllko()
{
    // The grid's model reads the grid: it lets go of it before the grid goes.
    m_model->clear();
    FormClose();
}

void TFormImpSpotIllko::buildWindow()
{
    auto *layout = new QVBoxLayout(this);

    lTxt = namedLabel(u"lTxt"_s, u"Čekejte prosím, soubor se načítá..."_s, this);
    layout->addWidget(lTxt);

    m_model = new SheetCellsModel(this);
    sg = new QTableView(this);
    sg->setObjectName(u"sg"_s);
    sg->setModel(m_model);
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(sg, 3);

    auto *middle = new QHBoxLayout;
    auto *problems = new QVBoxLayout;
    problems->addWidget(namedLabel(u"Label1"_s, u"Seznam problémů při importu:"_s, this));
    lb = new QListWidget(this);
    lb->setObjectName(u"lb"_s);
    problems->addWidget(lb);
    middle->addLayout(problems, 1);
    middle->addWidget(buildCounters(this));
    layout->addLayout(middle, 1);

    layout->addWidget(buildMapping(this));

    auto *buttons = new QHBoxLayout;
    nxbImport = NamedButton(u"nxbImport"_s, ImportCaption, this);
    // Stays disabled until TimerStartTimer has loaded a file in which no required column is
    // missing.
    nxbImport->setEnabled(false);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    buttons->addWidget(nxbImport, 1);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    TimerStart = new QTimer(this);
    TimerStart->setObjectName(u"TimerStart"_s);
    // One shot is enough, as the file is loaded once per window. The short interval only serves to
    // get back to the event loop before the loading blocks it.
    TimerStart->setSingleShot(true);
    TimerStart->setInterval(1);

    connect(nxbImport, &QPushButton::clicked, this, &TFormImpSpotIllko::nxbImportClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormImpSpotIllko::reject);
    connect(TimerStart, &QTimer::timeout, this, &TFormImpSpotIllko::TimerStartTimer);
}

// Builds the two count lines and the choice of what happens to items that the file has and the
// register lacks. The count lines stay hidden until showCounts has numbers for them.
QWidget *TFormImpSpotIllko::buildCounters(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *counts = new QWidget(panel);
    counts->setObjectName(u"pPocty"_s);
    auto *grid = new QGridLayout(counts);
    grid->setContentsMargins(0, 0, 0, 0);
    lPocSpot = namedLabel(u"lPocSpot"_s, {}, counts);
    lPocMer = namedLabel(u"lPocMer"_s, {}, counts);
    lPocSpotNovych = namedLabel(u"lPocSpotNovych"_s, {}, counts);
    lPocSpotNovych->hide();
    grid->addWidget(new QLabel(u"Stávajících + nových spotřebičů:"_s, counts), 0, 0);
    grid->addWidget(lPocSpot, 0, 1);
    grid->addWidget(new QLabel(u"Stávající + nová měření:"_s, counts), 1, 0);
    grid->addWidget(lPocMer, 1, 1);
    counts->hide();
    column->addWidget(counts);

    auto *choice = new QGroupBox(u"Spotřebiče, které jsou v datech z měření, ale nejsou v xw Tessora: "_s, panel);
    choice->setObjectName(u"gbNovySpot"_s);
    auto *choices = new QHBoxLayout(choice);
    rbNovySpotIgnorovat = new QRadioButton(u"ignorovat"_s, choice);
    rbNovySpotIgnorovat->setObjectName(u"rbNovySpotIgnorovat"_s);
    rbNovySpotPridat = new QRadioButton(u"přidat do xw Tessora"_s, choice);
    rbNovySpotPridat->setObjectName(u"rbNovySpotPridat"_s);
    // Adding the unknown items is the default; nxbImportClick reads this button when the import
    // runs.
    rbNovySpotPridat->setChecked(true);
    choices->addWidget(rbNovySpotIgnorovat);
    choices->addWidget(rbNovySpotPridat);
    // Adding the label to this layout moves it from the counts panel into the choice box. Showing
    // the panel therefore does not show it, and showCounts has to do so separately.
    choices->addWidget(lPocSpotNovych);
    column->addWidget(choice);
    column->addStretch(1);
    return panel;
}

// This row only informs: the pairs are fixed, the sequence field is read-only, and the import
// takes no setting from here. Each box shows the quantity above the name of the register's value,
// such as [Ohm] above Rpe.
QWidget *TFormImpSpotIllko::buildMapping(QWidget *parent)
{
    // How the instrument software's quantities become the register's measured values.
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"pPrevod"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QString> boxes[]
        = { { u"[Ohm]"_s, u"Rpe"_s }, { u"[MOhm]"_s, u"RisoM_PE"_s }, { u"Ipe [mA]"_s, u"IdirEq"_s },
              { u"Idot [mA]"_s, u"IdirTouch"_s }, { u"Iuni [mA]"_s, u"IdirExt"_s }, { u"Iea [mA]"_s, u"IaltPat"_s } };
    for (const auto &[quantity, name] : boxes) {
        auto *box = new QFrame(panel);
        box->setFrameShape(QFrame::StyledPanel);
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(4, 2, 4, 2);
        lines->addWidget(new QLabel(quantity, box), 0, Qt::AlignHCenter);
        lines->addWidget(new QLabel(name, box), 0, Qt::AlignHCenter);
        row->addWidget(box);
    }
    eSequence = new QLineEdit(InstrumentMeasurementSequence, panel);
    eSequence->setObjectName(u"eSequence"_s);
    eSequence->setReadOnly(true);
    row->addWidget(eSequence, 1);
    row->addWidget(
        new QLabel(u"< při exportu spotřebičů z xw Tessora do Illko Studio se Sequence nastaví automaticky"_s, panel));
    return panel;
}

void TFormImpSpotIllko::FormCreate()
{
    m_missingColumns.clear();
}

void TFormImpSpotIllko::showEvent(QShowEvent *event)
{
    ImportDialog::showEvent(event);
    // A later show, such as after minimizing, must not load the file again and overwrite the state
    // of the window.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
        // Loading starts once the window is on the screen, so that the waiting text shows.
        TimerStart->start();
    }
}

void TFormImpSpotIllko::FormActivate()
{
    // Maximized before the timer starts, so the waiting text already appears in the window at its
    // final size.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormImpSpotIllko::hideEvent(QHideEvent *event)
{
    ImportDialog::hideEvent(event);
    // Minimizing gives a spontaneous hide and keeps the owner hidden; closing the window gives one
    // that is not.
    if (!event->spontaneous())
        FormClose();
}

// The flag is set only when loading starts, so a window closed before that leaves the owner alone.
// The exchange makes the second call, from the destructor, harmless.
void TFormImpSpotIllko::FormClose()
{
    if (!std::exchange(m_ownerHidden, false))
        return;
    if (m_ownerWasVisible)
        ShowOpenerAgain(m_owner);
}

// Loads in a fixed order: hide the owner, read the file, build grid and columns, match, and only
// then fill the view. A failure at any step ends in loadFailed with the view still empty.
void TFormImpSpotIllko::TimerStartTimer()
{
    TimerStart->stop();
    // Lets the waiting text be painted before the reading blocks. The user may close the window
    // during this call, which is why visibility is tested next.
    QCoreApplication::processEvents();
    // Left before it could load: nothing to do.
    if (!isVisible())
        return;
    // Has to be read before the owner is hidden, as FormClose uses it to decide whether to show
    // the owner again.
    m_ownerWasVisible = m_owner.isVisible();
    m_ownerHidden = true;
    HideOpener(m_owner);
    const WaitCursor cursor;

    SpreadsheetContent sheet;
    QString error;
    if (!ReadSpreadsheetFile(m_file, &sheet, &error)) {
        lb->addItem(error);
        loadFailed();
        return;
    }
    InstrumentMatchCounts counts;
    try {
        // The model's callback reads m_grid, so it is emptied before the grid is replaced.
        m_model->clear();
        m_grid = InstrumentImportGrid(std::move(sheet));
        // Built from the grid in its final place, so it has to come after the assignment above.
        m_columns = std::make_unique<InstrumentColumns>(m_grid);
        m_missingColumns = m_columns->missingRequired();
        lb->clear();
        // Compares with the owner's own tables, so the numbers describe the register as it is at
        // loading time.
        counts = MatchIllkoRows(m_grid, *m_columns, { *m_owner.cdsMist, *m_owner.cdsSpot, *m_owner.cdsMer });
    } catch (const TessoraError &failure) {
        lb->addItem(failure.message());
        loadFailed();
        return;
    } catch (const std::bad_alloc &) {
        // Running out of memory adds no line to the problem list; only the red text tells of the
        // failure.
        loadFailed();
        return;
    }
    // This grid is addressed from 0 like the model, so row and column are passed on unchanged.
    m_model->showCells(
        m_grid.rowCount(), m_grid.columnCount(), [this](int row, int column) { return m_grid.cell(row, column); });
    QHeaderView *header = sg->horizontalHeader();
    header->resizeSection(0, 27);
    header->resizeSection(1, 64);
    header->resizeSection(2, 64);
    // The lookup gives a negative index when the file has no such column; no width is set then.
    if (const int name = (*m_columns)[u"Name"_s]; name >= 0)
        header->resizeSection(name, 101);

    lTxt->hide();
    showCounts(counts);
    // Set even when columns are missing. The button then stays disabled, and the check of the
    // button in nxbImportClick keeps the import from running.
    m_state = State::Loaded;
    if (!m_missingColumns.isEmpty())
        ShowMessageBox(u"Nebyly nalezeny všechny sloupce:\r\n"_s + m_missingColumns, mkError, mbOK);
    else
        nxbImport->setEnabled(true);
}

// Shared by all failures of loading. The window stays open with the reason in the list where there
// is one, and the owner comes back when it is closed.
void TFormImpSpotIllko::loadFailed()
{
    m_state = State::LoadFailed;
    lTxt->setStyleSheet(u"color: red;"_s);
    lTxt->setText(u"Při načítání souboru došlo k chybě."_s);
    nxbImport->setEnabled(false);
}

// Writes each count as a sum: 120 existing and 5 new items read "120 + 5 = 125". The number of new
// items is repeated beside the choice that decides about them.
void TFormImpSpotIllko::showCounts(const InstrumentMatchCounts &counts)
{
    const auto sum = [](int existing, int added) {
        return QString::number(existing) + u" + "_s + QString::number(added) + u" = "_s
            + QString::number(existing + added);
    };
    lPocSpot->setText(sum(counts.existingItems, counts.newItems));
    lPocMer->setText(sum(counts.existingMeasurements, counts.newMeasurements));
    lPocSpotNovych->setText(QString::number(counts.newItems));
    // The parent of lPocSpot is the counts panel, so this reveals both count lines with their
    // captions.
    lPocSpot->parentWidget()->show();
    lPocSpotNovych->show();
}

void TFormImpSpotIllko::nxbImportClick()
{
    // Asking for the Loaded state bars a run without a grid, and also a second run, which would
    // work on rows already merged. m_importing covers clicks that arrive while the import
    // processes events.
    if (m_importing || m_state != State::Loaded || !nxbImport->isEnabled())
        return;
    lb->clear();

    // The merge is made on a copy of the register and taken over whole: a failure on the way
    // leaves the register as it was.
    FreshRegisterTables fresh;
    const RegisterTables copy = fresh.view();
    const RegisterTables own { *m_owner.cdsMist, *m_owner.cdsSpot, *m_owner.cdsMer };
    InstrumentImportResult result;
    const bool imported = runImport(
        *nxbImport, *nxbZpet, ImportCaption,
        [&](const Progress &progress) {
            // The copy first gets the register's rows, then its next keys. If the next item key is
            // 121 but the highest remaining row has 118, the copy must go on from 121, not 119.
            ReplaceRegisterRows(own, copy);
            raiseKeys(own, copy);
            result = ImportIllkoRows(
                m_grid, *m_columns, copy, m_owner.job().kind, rbNovySpotPridat->isChecked(), progress);
            // An empty text means success to runImport. Trouble with rows is collected in
            // result.problems and does not make the run fail.
            return QString();
        },
        [this] {
            if (ProgressHook)
                ProgressHook(*this);
        });
    // The state stays Loaded here, so the grid can still be used for another attempt.
    if (!imported)
        return;
    m_owner.TakeImportedRegister(copy);
    // Keys once given are not given again.
    raiseKeys(copy, own);
    // Set only after the register has taken the copy; from now on nxbImportClick returns at once.
    m_state = State::Imported;
    lb->addItems(result.problems);
    showImportDone(*nxbImport, *nxbZpet);
}
