/*
 * Shows the priced statement of a job in an editable grid, keeps its totals current and leads on
 * to printing, the invoice and the price settings. LoadStatement() takes the rows from the job's
 * statement file or builds them from the template, then fills the counted quantities and computes
 * the totals; an edit of a quantity or unit price computes them again. While the program itself
 * writes cells, StatementUpdating keeps nxgChange() from reacting. The window works either as a
 * dialog over the register form or as a page of the main navigation, and m_registerJob decides how
 * it closes. The rows are saved in the destructor, whichever way the window was left.
 */
#include "documents/FormVykaz.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "documents/FormFa.h"
#include "documents/FormVykazN.h"
#include "documents/TextGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SpinEdit.h"
#include "print/FormTisk.h"
#include "print/PrintRegistration.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

TFormVykaz *FormVykaz = nullptr;

namespace {

// Layout in pixels before FitGridToScreen() runs. That function changes the window's height but
// not this width.
constexpr int WindowWidth = 745;
constexpr int GridLeft = 8;
constexpr int GridTop = 40;
constexpr int InitialGridRows = 20;
constexpr int BottomPanelHeight = 64;

// Keeps StatementUpdating set while the program writes cells and puts back what it was.
class UpdatingScope
{
public:
    // Remembering the old value makes scopes nestable. LoadStatement() holds one while
    // nxbKc1Click() and ComputeStatementTotals() open their own; if the inner ones simply cleared
    // the flag, the rest of the load would count as user edits.
    explicit UpdatingScope(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~UpdatingScope() { m_flag = m_was; }
    // A copy would write the old value back a second time, possibly after another scope had set
    // the flag.
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    // A reference, so the flag has to outlive the scope.
    bool &m_flag;
    bool m_was;
};

} // namespace

QColor EditableCellColor()
{
    return QColor(255, 255, 225);
}

QColor HeadingRowColor()
{
    return QColor(225, 225, 255);
}

// Changes the grid by whole rows to suit the screen and the number of rows, and shifts the bottom
// panel and the window's edge along. With a row pitch of 24, a screen height of 1000 and a window
// height of 600, extra is 340 / 24 = 14. If 20 rows were visible and the statement has 30, target
// is min(34, 30) = 30 and delta is 240 pixels.
void FitGridToScreen(QTableView &grid, int column, QWidget &window, QWidget &bottomPanel, QWidget &topPanel)
{
    // A row's pitch in the view includes its grid line.
    const int rowPitch = grid.verticalHeader()->defaultSectionSize();
    const int headerHeight = grid.horizontalHeader()->sizeHint().height();
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : window.height();
    const int rowCount = grid.model() ? grid.model()->rowCount() : 0;

    // Leaves 60 pixels of the available height unused. The result is negative when the window is
    // taller than the screen allows, and the grid then shrinks.
    const int extra = (screenHeight - window.height() - 60) / rowPitch;
    // The header and one pixel are taken off first, so that only the space for rows is divided.
    const int visible = (grid.height() - headerHeight - 1) / rowPitch;
    const int target = std::min(visible + extra, rowCount);
    const int delta = rowPitch * (target - visible);
    grid.resize(grid.width(), grid.height() + delta + 1);
    bottomPanel.move(bottomPanel.x(), bottomPanel.y() + delta);
    window.resize(window.width(), window.height() + delta);
    if (target == rowCount) {
        // No scroll bar is needed: its room goes to the column.
        grid.setColumnWidth(column, grid.columnWidth(column) + 17);
        // Moves by the same 17 pixels that buildWindow() left free to the right of the panel,
        // which brings its right edge level with the grid's.
        topPanel.move(topPanel.x() + 17, topPanel.y());
    }
}

// The order is binding: the window creates the model, the column indexes are looked up in it,
// configureGrid() uses those indexes, and the grid can only be fitted once the loaded rows are
// known.
TFormVykaz::TFormVykaz(QWidget *registerForm, QWidget *parent) : QDialog(parent)
{
    FormVykaz = this;
    setObjectName(u"FormVykaz"_s);
    setWindowTitle(JobWindowCaption(TranslateUiText(u"Výkaz"_s)));
    const JobContext &job = Globals.Job;
    // A register job is one that is neither EHS nor has an outline. The flag decides about the
    // opener, the source of quantities and the way the window closes.
    m_registerJob = !job.CurrentJobIsEHS && !job.CurrentJobHasOutline;
    if (m_registerJob)
        RegisterForm = registerForm;
    // Taken once at opening, so counting keeps using these values even if the global job data
    // change later.
    m_typeLetter = job.CurrentJobType;
    m_jobSettingsFile = CurrentJobInitFile();

    buildWindow();
    // Columns are found by name instead of by fixed position. The delegate's lambdas made in
    // buildWindow() read these fields when they are called, so they see the values assigned here.
    nxcKod = nxgModel->columnIndex(u"nxcKod"_s);
    nxcPopis = nxgModel->columnIndex(u"nxcPopis"_s);
    nxcMn = nxgModel->columnIndex(u"nxcMn"_s);
    nxcJedn = nxgModel->columnIndex(u"nxcJedn"_s);
    nxcKc1 = nxgModel->columnIndex(u"nxcKc1"_s);
    nxcKc = nxgModel->columnIndex(u"nxcKc"_s);
    nxcKodKc = nxgModel->columnIndex(u"nxcKodKc"_s);
    nxcKodMn = nxgModel->columnIndex(u"nxcKodMn"_s);
    nxcEdit = nxgModel->columnIndex(u"nxcEdit"_s);
    nxcNadpis = nxgModel->columnIndex(u"nxcNadpis"_s);
    nxcKc1xw = nxgModel->columnIndex(u"nxcKc1xw"_s);
    configureGrid();

    LoadStatement(false);
    FitGridToScreen(*nxg, nxcPopis, *this, *pDole, *pNahore);
    // Fixes the size only after the fitting, since the fitting still has to resize the window.
    setFixedSize(size());
    nxbZnovu->setVisible(true);
}

// The only place that saves. There is no way to leave without saving: even a register job closed
// with mrCancel keeps its edits.
TFormVykaz::~TFormVykaz()
{
    saveStatement();
    if (FormVykaz == this)
        FormVykaz = nullptr;
}

void TFormVykaz::buildWindow()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    nxgModel = new TextGridModel(StatementColumnNames(), StatementColumnHeaders(), this);
    auto *delegate = new TextGridDelegate(this);
    delegate->digits = [this](int column) { return column == nxcMn || column == nxcKc1 ? 9 : 0; };
    delegate->negative = [](int) { return true; };
    // Limits the description to 100 characters and the unit to 10.
    delegate->maxLength = [this](int column) { return column == nxcPopis ? 100 : (column == nxcJedn ? 10 : 0); };
    nxg = MakeTextGrid(u"nxg"_s, nxgModel, delegate, this);
    const int headerHeight = nxg->horizontalHeader()->sizeHint().height();
    const int gridWidth = WindowWidth - 2 * GridLeft;
    const int gridHeight = headerHeight + InitialGridRows * nxg->verticalHeader()->defaultSectionSize() + 2;
    nxg->setGeometry(GridLeft, GridTop, gridWidth, gridHeight);

    pNahore = new QWidget(this);
    pNahore->setObjectName(u"pNahore"_s);
    // The label takes what its words need; the panel reaches further left for it.
    constexpr int LabelWidth = 280;
    constexpr int PanelWidth = LabelWidth + 300;
    // Leaves 17 pixels free at the right, above the grid's scroll bar. FitGridToScreen() uses them
    // up when no scroll bar is needed.
    pNahore->setGeometry(WindowWidth - GridLeft - 17 - PanelWidth, 0, PanelWidth, GridTop);
    lPrirazka = new QLabel(u"Procentní přirážka k přednastaveným cenám:"_s, pNahore);
    lPrirazka->setObjectName(u"lPrirazka"_s);
    lPrirazka->setGeometry(0, 8, LabelWidth, 24);
    nxseKc1 = new SpinEdit(pNahore);
    nxseKc1->setObjectName(u"nxseKc1"_s);
    nxseKc1->setRange(-100, 999);
    nxseKc1->setValue(0);
    nxseKc1->setSuffix(u" %"_s);
    nxseKc1->setGeometry(LabelWidth + 4, 8, 70, 24);
    nxbKc1 = NamedButton(u"nxbKc1"_s, u"v"_s, pNahore);
    nxbKc1->setGeometry(LabelWidth + 78, 8, 28, 24);
    nxbZnovu = NamedButton(u"nxbZnovu"_s, u"znovu vytvořit"_s, pNahore);
    nxbZnovu->setGeometry(LabelWidth + 150, 8, 150, 24);
    // Stays hidden while the window is built and loaded; the constructor shows it at the end.
    nxbZnovu->setVisible(false);

    pDole = new QWidget(this);
    pDole->setObjectName(u"pDole"_s);
    pDole->setGeometry(0, GridTop + gridHeight + 4, WindowWidth, BottomPanelHeight);
    pLegenda = new QLabel(u"lze vyplnit"_s, pDole);
    pLegenda->setObjectName(u"pLegenda"_s);
    pLegenda->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the palette's Window colour, and the legend would not
    // show the colour of the editable cells.
    pLegenda->setAutoFillBackground(true);
    QPalette legend = pLegenda->palette();
    legend.setColor(QPalette::Window, EditableCellColor());
    pLegenda->setPalette(legend);
    pLegenda->setFrameShape(QFrame::Box);
    pLegenda->setGeometry(GridLeft, 2, 100, 20);

    nxbNastaveni = NamedButton(u"nxbNastaveni"_s, u"Nastavení"_s, pDole);
    nxbTiskVykaz = NamedButton(u"nxbTiskVykaz"_s, u" Tisk výkazu"_s, pDole);
    // The printout mode, 4 for the statement and 6 for the offer. The click handler connected
    // below reads it back, so both buttons share one slot.
    nxbTiskVykaz->setProperty("Tag", 4);
    nxbTiskNabidka = NamedButton(u"nxbTiskNabidka"_s, u" Tisk nabídky"_s, pDole);
    nxbTiskNabidka->setProperty("Tag", 6);
    nxbFa = NamedButton(u"nxbFa"_s, u"Faktura"_s, pDole);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, pDole);
    int x = GridLeft;
    // Places the buttons at x = 8, 144, 280 and 416: each is 130 wide with a gap of 6. The last
    // ends at 546, clear of nxbZpet, which starts at 587.
    for (QPushButton *button : { nxbNastaveni, nxbTiskVykaz, nxbTiskNabidka, nxbFa }) {
        button->setGeometry(x, 26, 130, 32);
        x += 136;
    }
    nxbZpet->setGeometry(WindowWidth - GridLeft - 150, 26, 150, 32);
    // QRect::bottom() is the last row inside the rectangle, hence the added 1 to get the height.
    resize(WindowWidth, pDole->geometry().bottom() + 1);

    connect(nxbKc1, &QPushButton::clicked, this, &TFormVykaz::nxbKc1Click);
    connect(nxbZnovu, &QPushButton::clicked, this, &TFormVykaz::nxbZnovuClick);
    connect(nxbNastaveni, &QPushButton::clicked, this, &TFormVykaz::nxbNastaveniClick);
    for (QPushButton *button : { nxbTiskVykaz, nxbTiskNabidka }) {
        connect(
            button, &QPushButton::clicked, this, [this, button] { nxbTiskXClick(button->property("Tag").toInt()); });
    }
    connect(nxbFa, &QPushButton::clicked, this, &TFormVykaz::nxbFaClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormVykaz::nxbZpetClick);
}

void TFormVykaz::configureGrid()
{
    // Only the first six columns are visible. The others are hidden but still carry the codes and
    // flags that decide about editing, colours and display.
    const int widths[] = { 50, 360, 70, 60, 80, 90 };
    for (int column = 0; column < StatementColumn::Count; ++column) {
        if (column < int(std::size(widths)))
            nxg->setColumnWidth(column, widths[column]);
        else
            nxg->setColumnHidden(column, true);
    }
    nxgModel->rightAligned = { nxcMn, nxcKc1, nxcKc };
    // The model calls with row first and column second, while several of the form's methods take
    // the column first. Both are plain ints, so the compiler does not notice a swap.
    nxgModel->displayText = [this](int row, int column) { return cellDisplay(row, column); };
    nxgModel->editable = [this](int row, int column) { return IsStatementCellEditable(column, row); };
    nxgModel->background = [this](int row, int column) { return cellBackground(row, column); };
    // In a summary heading only the description and the amount are bold; other headings stay in
    // the normal weight.
    nxgModel->bold = [this](int row, int column) {
        return Cell(nxcNadpis, row) == u"N"_s && IsSummaryCode(Cell(nxcKodMn, row))
            && (column == nxcPopis || column == nxcKc);
    };
    nxgModel->cellEdited = [this](int row, int column) { nxgChange(column, row); };
}

// ---- Cells ------------------------------------------------------------------------------------------

StatementRows &TFormVykaz::rows()
{
    // Writes through this reference bypass the model's own methods. Bulk changes are therefore
    // followed by ComputeStatementTotals(), which ends with a refresh.
    return nxgModel->rows();
}

const StatementRows &TFormVykaz::Rows() const
{
    return nxgModel->rows();
}

int TFormVykaz::RowCount() const
{
    return int(Rows().size());
}

QString TFormVykaz::Cell(int column, int row) const
{
    return nxgModel->cell(row, column);
}

// Affects only what is painted; the cell keeps its plain text, which is what gets computed and
// saved. For example, a unit price of "0" is always shown empty, while a quantity of "0" appears
// if the row's code is AlwaysPrinted.
QString TFormVykaz::cellDisplay(int row, int column) const
{
    const QString text = Cell(column, row);
    if (column != nxcMn && column != nxcKc1 && column != nxcKc)
        return text;
    const QString code = Cell(nxcKodMn, row);
    // A heading shows no numbers; a summary heading shows its amount.
    if (Cell(nxcNadpis, row) == u"N"_s)
        return column == nxcKc && IsSummaryCode(code) ? FormatGridNumber(text) + u" Kč"_s : QString();
    // Zeros show empty, but the amount and the quantity of a row that always prints.
    if (text == u"0"_s && (column == nxcKc1 || code != StatementCode::AlwaysPrinted))
        return {};
    // The quantity has its unit in a separate column, so only the price and the amount get the
    // currency.
    return column == nxcMn ? FormatGridNumber(text) : FormatGridNumber(text) + u" Kč"_s;
}

QColor TFormVykaz::cellBackground(int row, int column) const
{
    // The last rule that applies wins.
    QColor colour;
    // A faint tint marks quantities whose row carries a quantity code. It gives way to the
    // stronger colour below if the cell can also be edited.
    if (column == nxcMn && !Cell(nxcKodMn, row).isEmpty())
        colour = QColor(249, 249, 255);
    if (IsStatementCellEditable(column, row))
        colour = EditableCellColor();
    if (Cell(nxcNadpis, row) == u"N"_s)
        colour = HeadingRowColor();
    // Still an invalid QColor if no rule applied, meaning that no special background is wanted.
    return colour;
}

bool TFormVykaz::IsStatementCellEditable(int column, int row) const
{
    // The leading :: selects the free function, since the member of the same name hides it. The
    // same holds for the other forwarding methods below.
    return ::IsStatementCellEditable(Rows(), column, row);
}

// ---- Loading and computing --------------------------------------------------------------------------

void TFormVykaz::LoadStatement(bool rebuild)
{
    // Covers the whole load, so that no cell written here starts a computation before prices and
    // quantities are complete.
    const UpdatingScope updating(StatementUpdating);
    ReadPriceSettings();
    const JobContext &job = Globals.Job;
    StatementFile = EnsureFolderFor(StatementFilePath(job.CurrentTypeDir, job.CurrentJobNumber));

    // The template is used on an explicit rebuild or when the job has no statement file yet.
    // Otherwise the saved rows, with the user's own changes, take precedence.
    if (rebuild || !QFileInfo::exists(StatementFile)) {
        BuildStatementFromTemplate();
        // Template rows still need their unit prices. The percentage in nxseKc1 is applied as
        // well; it is 0 when the window has just opened, but a rebuild uses whatever is set at the
        // time.
        nxbKc1Click();
        // A statement rebuilt on purpose replaces whatever the file held.
        m_statementUnreadable = false;
    } else {
        StatementFileLoad loaded = LoadStatementFile(StatementFile);
        // Blocks saveStatement(), so that a file which could not be read is not overwritten with
        // incomplete rows when the window closes.
        m_statementUnreadable = loaded.status == StatementFileLoad::Unreadable;
        nxgModel->setRows(std::move(loaded.rows));
        if (m_statementUnreadable)
            ShowMessageBox(loaded.error, mkError, mbOK);
    }

    // Counted quantities follow the job's data at every opening.
    FillStatementQuantities(rows(), quantitySource());
    // Has to follow the quantities, because the amounts depend on them.
    ComputeStatementTotals();
    selectFirstEditableQuantity();
}

QuantitySource TFormVykaz::quantitySource() const
{
    QuantitySource source;
    source.typeLetter = m_typeLetter;
    source.jobSettingsFile = m_jobSettingsFile;
    // A register job has no report tables: its quantities count nothing.
    if (!m_registerJob && ::FormDB) {
        source.cdsRozv1 = ::FormDB->cdsRozv1;
        source.cdsRozv2 = ::FormDB->cdsRozv2;
        source.cdsMist2 = ::FormDB->cdsMist2;
        source.cdsMer1 = ::FormDB->cdsMer1;
        source.cdsMer2 = ::FormDB->cdsMer2;
    }
    return source;
}

// Starts the user at the first quantity that can be filled in. If there is none, row 0 is chosen,
// and an empty statement gets no selection.
void TFormVykaz::selectFirstEditableQuantity()
{
    int row = 0;
    for (int r = 0; r < RowCount(); ++r) {
        if (IsStatementCellEditable(nxcMn, r)) {
            row = r;
            break;
        }
    }
    if (RowCount() > 0)
        nxg->setCurrentIndex(nxgModel->index(row, nxcMn));
}

void TFormVykaz::BuildStatementFromTemplate()
{
    // Cleared first, so a template that fails to load leaves an empty grid and not the rows of the
    // previous statement.
    nxgModel->setRows({});
    try {
        const QStringList lines = ReadStatementTemplate(StatementTemplateFile());
        nxgModel->setRows(BuildStatementRows(lines, StatementSelectionLetter(m_typeLetter, m_registerJob)));
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

void TFormVykaz::ReadPriceSettings()
{
    Prices = ::ReadPriceSettings(PriceListFile());
}

void TFormVykaz::ComputeStatementTotals()
{
    {
        // The inner block restores the flag before the refresh. The refresh also runs after an
        // error, so the grid shows whatever the rows then hold.
        const UpdatingScope updating(StatementUpdating);
        try {
            ::ComputeStatementTotals(rows(), Prices);
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    nxgModel->refresh();
}

// Takes a snapshot of the rows as they are now. The print and invoice handlers call it just before
// opening their windows, because edits since the last call may have changed which rows print.
void TFormVykaz::MarkPrintedRows()
{
    const PrintMarks marks = ::MarkPrintedRows(Rows());
    RowPrinted = marks.RowPrinted;
    PrintedRowCount = marks.PrintedRowCount;
    SumRowIndex = marks.SumRowIndex;
}

qint64 TFormVykaz::ReadPriceCode19Quantity() const
{
    return ::ReadPriceCode19Quantity(Rows());
}

void TFormVykaz::saveStatement()
{
    // Nothing is written if the file was unreadable at opening or if no path has been set.
    if (m_statementUnreadable || StatementFile.isEmpty())
        return;
    QString error;
    if (!SaveStatementFile(StatementFile, Rows(), &error))
        ShowMessageBox(u"Výkaz se nepodařilo uložit. "_s + error, mkError, mbOK);
}

// ---- Handlers ---------------------------------------------------------------------------------------

void TFormVykaz::nxgChange(int column, int)
{
    // Only quantity and unit price feed the totals, so edits of text need no computation. The flag
    // stops the cells written by the computation from starting it again.
    if (!StatementUpdating && (column == nxcMn || column == nxcKc1))
        ComputeStatementTotals();
}

// Serves both the button and LoadStatement(). The price list is opened afresh on each call, and
// the totals follow because the unit prices have changed.
void TFormVykaz::nxbKc1Click()
{
    {
        const UpdatingScope updating(StatementUpdating);
        const IniFile priceList(PriceListFile());
        try {
            ApplyPrices(rows(), priceList, nxseKc1->value());
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    ComputeStatementTotals();
}

void TFormVykaz::nxbZnovuClick()
{
    // Only an explicit Yes goes on; No, Cancel and any other result leave the statement untouched.
    if (ShowMessageBox(u"Veškeré zadané údaje ve výkaze budou ztraceny.\r\nPřejete si skutečně výkaz znovu vytvořit?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;
    ShowMessageBox(u"Výkaz se po obnovení zavře, můžete ho hned znovu otevřít.."_s, mkInformation, mbOK);
    LoadStatement(true);
    // Leaves through the same path as the user's own click. The destructor then saves the rebuilt
    // rows over the old file.
    nxbZpet->click();
}

// Gives the child windows this window as their opener when it is a page, and none for a register
// job.
QWidget *TFormVykaz::hideableOpener()
{
    return m_registerJob ? nullptr : this;
}

void TFormVykaz::nxbNastaveniClick()
{
    {
        // The block destroys the settings window before the prices are read again. Afterwards the
        // totals use the new settings, but unit prices in the rows stay as they are until
        // nxbKc1Click() applies the list.
        TFormVykazN settings(hideableOpener(), this);
        CenterForm(settings, this);
        ShowModal(settings);
    }
    ReadPriceSettings();
    ComputeStatementTotals();
}

void TFormVykaz::nxbTiskXClick(int printMode)
{
    MarkPrintedRows();
    const std::unique_ptr<TFormTisk> print = CreatePrintWindow(printMode, hideableOpener(), nullptr, 1, this);
    CenterForm(*print, this);
    ShowModal(*print);
}

void TFormVykaz::nxbFaClick()
{
    MarkPrintedRows();
    TFormFa invoice(hideableOpener(), this);
    CenterForm(invoice, this);
    ShowModal(invoice);
}

// The common exit. A register job closes the dialog itself, while a page may only ask the
// navigation to go back, as the navigation owns its lifetime.
void TFormVykaz::nxbZpetClick()
{
    if (m_registerJob) {
        done(mrCancel);
        return;
    }
    RequestPage(PageCodes::PreviousPage);
}

void TFormVykaz::reject()
{
    // QDialog calls reject() for the Escape key and for its close box. Sending it here keeps a
    // page from merely hiding itself.
    nxbZpetClick();
}

void TFormVykaz::done(int result)
{
    // The opener hidden in showEvent() comes back before this dialog disappears. Every closing of
    // a register job passes through done(), so the two stay paired.
    if (RegisterForm)
        ShowOpenerAgain(*RegisterForm);
    QDialog::done(result);
}

void TFormVykaz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (RegisterForm)
        HideOpener(*RegisterForm);
}

void TFormVykaz::closeEvent(QCloseEvent *event)
{
    // As a page the window is freed by the page navigation: its close box goes back.
    if (!m_registerJob) {
        event->ignore();
        RequestPage(PageCodes::PreviousPage);
        return;
    }
    // For a register job the base class calls reject(), which leads through nxbZpetClick() to
    // done() and so brings the opener back.
    QDialog::closeEvent(event);
}
