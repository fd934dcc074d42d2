/*
 * Builds and runs the main window, with customers on the left, tools in the middle and the
 * selected customer's jobs on the right. The constructor creates the datasets, then the widgets
 * bound to them, and FormCreate loads settings, tables and the remembered rows in a fixed order.
 * Moving in the customer table runs cdsOdberAfterScroll, which sets the buttons and filters the
 * jobs; the update locks hold this back during loading and mass changes. Saving goes through
 * writeJobLists, which leaves out a table that could not be loaded, and the destructor makes the
 * last save.
 */
#include "core/FormMain.h"

#include "core/AppGlobals.h"
#include "core/DailyCopies.h"
#include "core/DataLayout.h"
#include "core/FormEodb.h"
#include "core/FormFindAkc.h"
#include "core/FormFindOdb.h"
#include "core/FormInput.h"
#include "core/FormTip.h"
#include "core/FormZal.h"
#include "core/GridHelpers.h"
#include "core/JobFiles.h"
#include "core/JobListExport.h"
#include "core/JobListRepair.h"
#include "core/JobLists.h"
#include "core/JobTransfer.h"
#include "core/JobTypes.h"
#include "core/NewJob.h"
#include "core/RowOperations.h"
#include "core/StartupHooks.h"
#include "core/Technician.h"
#include "core/TechnicianEditors.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TFormMain *FormMain = nullptr;

namespace MainWindowServices {
// These hooks start empty and are filled from outside. The handlers below test a hook before
// calling it, so a command without its service simply does nothing.
std::function<int(TFormMain &)> openPlan;
std::function<void(TFormMain &)> openWebExport;
std::function<void(TFormMain &)> importOldJob;
std::function<void(TFormMain &, bool toEnd)> copyJob;
std::function<void(TFormMain &)> openJob;
std::function<int(TFormMain &, int currentCustomer)> chooseCustomer;
// The one hook with a default, so the job search works without being installed.
std::function<bool(TFormMain &)> searchJob = RunJobSearch;
} // namespace MainWindowServices

namespace {

QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

// Loads one table. A file that cannot be read is shown once, with what it means for this run;
// false then. A table that can take no new rows is shown too.
bool loadTable(ClientDataSet &table, const QString &path, const QString &consequence)
{
    const auto result = table.LoadFromFile(path);
    if (!result.ok()) {
        ShowMessageBox(result.error + u"\r\n\r\n"_s + consequence, mkError, mbOK);
        return false;
    }
    // A warning comes with a table that did load, so the answer stays true and the table will be
    // saved as usual.
    if (!result.warning.isEmpty())
        ShowMessageBox(result.warning, mkWarning, mbOK);
    return true;
}

// This text and the next tell the user what the row locks and writeJobLists enforce; a change to
// those rules needs a change here.
const QString CustomersLockedText = u"Dokud jej nebude možné načíst, nelze přidávat ani mazat odběratele a zakládat, "
                                    u"kopírovat, mazat ani přesouvat akce. Při ukončení programu se z tabulky "
                                    u"odběratelů nic neuloží."_s;
const QString JobsLockedText = u"Dokud jej nebude možné načíst, nelze zakládat, kopírovat, mazat ani přesouvat akce "
                               u"a mazat odběratele. Při ukončení programu se z tabulky akcí nic neuloží."_s;

// A header panel: a bold caption bar that can be clicked.
QLabel *headerPanel(const QString &name, const QString &caption, QWidget *parent)
{
    // A QLabel has no click signal; presses on the bar arrive through the window's eventFilter.
    auto *label = new QLabel(TranslateUiText(caption), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"QLabel { background: #4a7cff; color: white; font-weight: bold; padding: 3px; }"_s);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The settings among the lists a save writes.
const QString SettingsListName = u"nastavení programu"_s;

} // namespace

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"FormMain"_s);
    setWindowTitle(u"xw Tessora"_s);
    // The width is fixed, and buildWindow shares out these 800 pixels among the three panels.
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 600);

    // The datasets must exist before buildWindow, where the grids, position labels and signal
    // connections are tied to them.
    cdsOdber = new ClientDataSet(this);
    cdsOdber->setObjectName(u"cdsOdber"_s);
    DefineCustomerFields(*cdsOdber);
    cdsAkce = new ClientDataSet(this);
    cdsAkce->setObjectName(u"cdsAkce"_s);
    DefineJobFields(*cdsAkce);
    cdsTechnici = new ClientDataSet(this);
    cdsTechnici->setObjectName(u"cdsTechnici"_s);
    DefineTechnicianFields(*cdsTechnici);
    cdsMerPrist = new ClientDataSet(this);
    cdsMerPrist->setObjectName(u"cdsMerPrist"_s);
    DefineInstrumentFields(*cdsMerPrist);

    TimerTip = new QTimer(this);
    TimerTip->setObjectName(u"TimerTip"_s);
    // Fires as soon as the event loop is free, which puts the introduction window after the main
    // window's first appearance.
    TimerTip->setInterval(1);
    connect(TimerTip, &QTimer::timeout, this, &TFormMain::TimerTipTimer);
    TimerSort = new QTimer(this);
    TimerSort->setObjectName(u"TimerSort"_s);
    TimerSort->setInterval(1);
    connect(TimerSort, &QTimer::timeout, this, &TFormMain::TimerSortTimer);

    buildWindow();
    InstallJobCreation(*this);
    // Last in the constructor, because it works with the grids, combos and timers created above.
    FormCreate();
}

TFormMain::~TFormMain()
{
    // The datasets and widgets are children of the window and are still alive in this body; Qt
    // deletes them only afterwards, so the last save can read them.
    FormDestroy();
}

// ---------------------------------------------------------------------------------------------
// Layout

void TFormMain::buildWindow()
{
    // Customers on the left, the tool buttons in the middle, the jobs on the right.
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *customers = new QWidget(splitter);
    auto *middle = new QWidget(splitter);
    auto *jobs = new QWidget(splitter);
    buildCustomerSide(customers);
    buildMiddleColumn(middle);
    buildJobSide(jobs);
    splitter->addWidget(customers);
    splitter->addWidget(middle);
    splitter->addWidget(jobs);
    splitter->setCollapsible(1, false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(2, 1);
    setCentralWidget(splitter);
    // The customers take what their columns need, the tool column its buttons, the jobs the rest,
    // but never less than their filters and buttons need: the customers' list gives up the room.
    const int middleWidth = middle->minimumWidth();
    const int columnsWidth = nxdbgOdber->horizontalHeader()->length() + 2 * nxdbgOdber->frameWidth()
        + nxdbgOdber->verticalScrollBar()->sizeHint().width();
    // With a middle of 100 and customer columns of 300, the jobs get 800 - 300 - 100 = 400. If
    // their controls need 450, they get 450 and the customers' list shrinks to 250.
    const int jobsWidth = std::max(jobs->minimumSizeHint().width(), 800 - columnsWidth - middleWidth);
    splitter->setSizes({ 800 - middleWidth - jobsWidth, middleWidth, jobsWidth });
}

void TFormMain::buildCustomerSide(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    nxhpOdber = headerPanel(u"nxhpOdber"_s, u"ODBĚRATELÉ"_s, panel);
    iLupaOdber = MagnifierLabel(u"iLupaOdber"_s, panel);
    header->addWidget(nxhpOdber, 1);
    header->addWidget(iLupaOdber);
    layout->addLayout(header);

    nxdbgOdber = new DataGrid(panel);
    nxdbgOdber->setObjectName(u"nxdbgOdber"_s);
    nxdbgOdber->setRowSelect(true);
    nxdbgOdber->addColumn({.kind = DataGridColumn::Kind::Text, .fieldName = u"Firma"_s,
                           .caption = TranslateUiText(u"Firma"_s), .width = 130});
    nxdbgOdber->addColumn({.kind = DataGridColumn::Kind::Text, .fieldName = u"FirmaPoznamka"_s,
                           .caption = TranslateUiText(u"Firma - poznámka"_s), .width = 100});
    // The count field is shown twice, here as a number and in the next column as a bar. The object
    // names tell the two columns apart.
    nxdbgOdber->addColumn({.kind = DataGridColumn::Kind::Number, .fieldName = u"PocetAkci"_s,
                           .caption = TranslateUiText(u"Počet"_s), .width = 40,
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .objectName = u"PocetAkciCislo"_s, .tag = 1});
    // The maximum of 1 is a starting value; RefreshJobCountMaximum finds the column by its object
    // name and sets the real one.
    nxdbgOdber->addColumn({.kind = DataGridColumn::Kind::Progress, .fieldName = u"PocetAkci"_s,
                           .caption = TranslateUiText(u"akcí"_s), .width = 40, .progressMax = 1,
                           .objectName = u"PocetAkciBar"_s, .tag = 1});
    nxdbgOdber->addColumn({.kind = DataGridColumn::Kind::Number, .fieldName = u"CisloOdberatele"_s,
                           .caption = u"č."_s, .visible = false});
    nxdbgOdber->setDataSet(cdsOdber);
    // Columns as wide as their captions; the company name stretches over the rest.
    for (int c : { 1, 2, 3 })
        nxdbgOdber->setColumnWidth(c, CaptionColumnWidth(*nxdbgOdber, nxdbgOdber->column(c).caption));
    nxdbgOdber->setColumnWidth(0, 100);
    // This column takes up the width that the others leave, so the grid fills its panel without a
    // gap on the right.
    nxdbgOdber->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(nxdbgOdber, 1);

    pOdberPozPoc = new PositionLabel(panel);
    pOdberPozPoc->setObjectName(u"pOdberPozPoc"_s);
    pOdberPozPoc->setDataSet(cdsOdber);
    auto *buttons = new QHBoxLayout;
    nxbOdberNew = NamedButton(u"nxbOdberNew"_s, u"Přidat odběratele"_s, panel);
    nxbOdberDel = NamedButton(u"nxbOdberDel"_s, u"Smazat"_s, panel);
    nxbOdberOpravit = NamedButton(u"nxbOdberOpravit"_s, u"Opravit"_s, panel);
    buttons->addWidget(pOdberPozPoc);
    buttons->addWidget(nxbOdberNew);
    buttons->addWidget(nxbOdberDel);
    buttons->addWidget(nxbOdberOpravit);
    layout->addLayout(buttons);

    connect(nxbOdberNew, &QPushButton::clicked, this, &TFormMain::nxbOdberNewClick);
    connect(nxbOdberOpravit, &QPushButton::clicked, this, &TFormMain::nxbOdberOpravitClick);
    connect(nxbOdberDel, &QPushButton::clicked, this, &TFormMain::nxbOdberDelClick);
    connect(nxdbgOdber, &DataGrid::cellDoubleClicked, this, &TFormMain::nxbOdberOpravitClick);
    connect(nxdbgOdber, &DataGrid::headerClicked, this, &TFormMain::nxdbgOdberHeaderClick);
    connect(nxdbgOdber, &DataGrid::mouseReleased, this,
            [this](QMouseEvent *event) { gridMouseUp(nxdbgOdber, event, 100); });
    connect(cdsOdber, &ClientDataSet::afterScroll, this, &TFormMain::cdsOdberAfterScroll);
    // A posted change needs the same refresh as a move: adding the first customer, for example,
    // must enable the delete and edit buttons.
    connect(cdsOdber, &ClientDataSet::afterPost, this, &TFormMain::cdsOdberAfterScroll);
    // Both the magnifier and the caption bar open the customer search from eventFilter.
    iLupaOdber->installEventFilter(this);
    nxhpOdber->installEventFilter(this);
}

void TFormMain::buildMiddleColumn(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 30, 2, 0);
    nxbExpWeb = NamedButton(u"nxbExpWeb"_s, u"web"_s, panel);
    nxbTechnik = NamedButton(u"nxbTechnik"_s, u"technik"_s, panel);
    nxbMerPrist = NamedButton(u"nxbMerPrist"_s, u"přístroje"_s, panel);
    nxbExpImp = NamedButton(u"nxbExpImp"_s, u"exp/imp"_s, panel);
    nxbPlan = NamedButton(u"nxbPlan"_s, u"plán"_s, panel);
    nxbZal = NamedButton(u"nxbZal"_s, u"záloha"_s, panel);
    nxbAkceSetStavN = NamedButton(u"nxbAkceSetStavN"_s, u"do archivu"_s, panel);
    nxbAkceSetStavA = NamedButton(u"nxbAkceSetStavA"_s, u"vrátit mezi aktivní"_s, panel);
    // The long caption takes two lines, so that the column stays narrow.
    const qsizetype lastBlank = nxbAkceSetStavA->text().lastIndexOf(u' ');
    if (lastBlank > 0)
        nxbAkceSetStavA->setText(nxbAkceSetStavA->text().replace(lastBlank, 1, u'\n'));
    for (QPushButton *b : {nxbExpWeb, nxbTechnik, nxbMerPrist, nxbExpImp, nxbPlan, nxbZal})
        layout->addWidget(b);
    layout->addStretch();
    nxbCZ = NamedButton(u"nxbCZ"_s, u"CZ"_s, panel);
    // The tag tells nxbLanguageMouseDown which way to switch: 1 writes the Slovak switch file, 2
    // removes it.
    nxbCZ->setProperty("Tag", 1);
    nxbSK = NamedButton(u"nxbSK"_s, u"SK"_s, panel);
    nxbSK->setProperty("Tag", 2);
    // One language button shows at a time; LoadTranslation decides which, once the language is
    // known.
    nxbSK->hide();
    layout->addWidget(nxbCZ);
    layout->addWidget(nxbSK);
    layout->addWidget(nxbAkceSetStavN);
    layout->addWidget(nxbAkceSetStavA);
    int width = 0;
    for (QPushButton *b :
        { nxbExpWeb, nxbTechnik, nxbMerPrist, nxbExpImp, nxbPlan, nxbZal, nxbAkceSetStavN, nxbAkceSetStavA })
        width = std::max(width, b->sizeHint().width());
    // Sets the width that buildWindow later reads. It follows the widest caption, measured after
    // the long one was broken in two.
    panel->setFixedWidth(width + layout->contentsMargins().left() + layout->contentsMargins().right());

    connect(nxbExpWeb, &QPushButton::clicked, this, &TFormMain::nxbExpWebClick);
    connect(nxbTechnik, &QPushButton::clicked, this, &TFormMain::nxbTechnikClick);
    connect(nxbMerPrist, &QPushButton::clicked, this, &TFormMain::nxbMerPristClick);
    connect(nxbPlan, &QPushButton::clicked, this, &TFormMain::nxbPlanClick);
    connect(nxbExpImp, &QPushButton::clicked, this, &TFormMain::nxbExpImpClick);
    connect(nxbZal, &QPushButton::clicked, this, &TFormMain::nxbZalClick);
    buildExpImpMenu();
    connect(nxbAkceSetStavN, &QPushButton::clicked, this, &TFormMain::nxbAkceSetStavNClick);
    connect(nxbAkceSetStavA, &QPushButton::clicked, this, &TFormMain::nxbAkceSetStavAClick);
    // A right press on "technik" switches the web-export button on and off.
    nxbTechnik->installEventFilter(this);
    // The language buttons act on the mouse press through the filter, so they have no clicked
    // connection.
    nxbCZ->installEventFilter(this);
    nxbSK->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Start and exit

void TFormMain::FormCreate()
{
    // 1. Dates as the program shows them, for the whole run.
    FormatSettings &format = FormatSettings::current();
    format.dateSeparator = u'.';
    format.shortDateFormat = u"d.m.yy"_s;

    // 2. Window flags and the row keys of this run.
    FilterComboUpdateLocked = false;
    JobListUpdateLocked = false;
    CustomerListUpdateLocked = false;
    JobTypeRestriction = 0;
    ResetSortKeys();

    // 3. Translation.
    StartupHooks::loadTranslation(*this);

    // 4., 5. Filters and the web-export button.
    fillFilterCombos();
    ApplyWebExportButton();

    // 6. The creation date is short: its column needs no whole-text hint.
    DisableColumnFitHint(*nxdbgAkce, u"DatVytvoreni"_s);

    // 7. to 9. Tables, then the instruments and the technician. The lists stay frozen while
    // they load, so the job filter runs once, for the customer finally selected.
    reportUnreadableSettings();
    // Also needed for recountActiveJobs below: it moves through the customers and posts rows, and
    // without the lock each of these steps would filter the jobs again.
    CustomerListUpdateLocked = true;
    JobListUpdateLocked = true;
    loadJobLists();
    // Must follow the loading and come before the job filter is set, because it needs the whole
    // job table in view.
    recountActiveJobs();
    LoadInstruments(*cdsMerPrist);
    LoadTechnician(*cdsTechnici);

    // 10. Bounds, 11. introduction window, 12. remembered rows.
    applyWindowBounds();
    {
        IniFile settings(settingsPath());
        // A missing entry counts as true, so the introduction is shown at a first start. The flag
        // is cleared at once and later starts skip it.
        m_tipDue = settings.ReadBool(u"INIT"_s, u"Tip"_s, true);
        if (m_tipDue)
            settings.WriteBool(u"INIT"_s, u"Tip"_s, false);
    }
    selectRememberedRows();

    // 13. to 16. Grids.
    RefreshJobCountMaximum();
    nxdbgAkce->setColumnVisible(nxdbgAkce->columnIndex(u"CisloAkce"_s), false);
    HelpFile = Globals.ProgramDir + DataLayout::HelpFile;

    // 17. The introduction window comes after the main window has appeared.
    if (m_tipDue)
        TimerTip->start();
}

void TFormMain::fillFilterCombos()
{
    // Clearing, adding and selecting items makes the combo boxes signal changes; the lock keeps
    // the filters from running on a half-filled list.
    FilterComboUpdateLocked = true;
    nxcbRok->clear();
    nxcbRok->addItem(TranslateUiText(u"vše"_s));
    const int thisYear = DateOfDayNumber(Today()).year();
    // The list runs from 2000 to the current year, so it grows by one entry a year without a
    // change here.
    for (int year = 2000; year <= thisYear; ++year)
        nxcbRok->addItem(QString::number(year));
    nxcbRok->setCurrentIndex(0);
    nxcbStav->setCurrentIndex(1);
    FilterComboUpdateLocked = false;
    styleFilterCombos();
}

void TFormMain::reportUnreadableSettings()
{
    const IniFile settings(settingsPath());
    // The answer is not used. The question makes the file be read, so that lastError() can tell
    // whether that worked.
    settings.SectionExists(u"INIT"_s);
    if (settings.lastError().isEmpty())
        return;
    // Keeps SaveJobLists and FormDestroy from showing a second message about the same file during
    // this run.
    m_settingsErrorShown = true;
    ShowMessageBox(settings.lastError()
            + u"\r\n\r\nNastavení programu (vybraný odběratel a akce, poloha okna a další volby) "
              u"se proto nenačte ani neuloží."_s,
        mkError, mbOK);
}

void TFormMain::loadJobLists()
{
    // A restore asks for the daily copy pair to be loaded once, at this start.
    QString folder = Globals.DataDir;
    {
        IniFile settings(settingsPath());
        // An empty text means that no restore was asked for.
        const QString copy = settings.ReadString(u"OBNOVENI"_s, u"Soubor"_s, {});
        // A request that stays would load the same copy at every start, and each exit would
        // save it over what was typed meanwhile: it is carried out only once it is cleared.
        if (!copy.isEmpty() && !settings.WriteString(u"OBNOVENI"_s, u"Soubor"_s, {})) {
            ShowMessageBox(u"Záložní soubory nyní nelze obnovit: %1\r\n\r\nProgram proto načte aktuální "
                           u"soubory. Uvolněte místo na disku (nebo povolte zápis); obnovení se provede při "
                           u"příštím spuštění programu."_s.arg(settings.lastError()),
                mkWarning, mbOK);
        } else if (!copy.isEmpty()) {
            // A pair gone meanwhile is passed over; one that would not load is said.
            const DailyCopyPairCheck check = CheckDailyCopyPair(copy);
            if (check.status == DailyCopyPairCheck::Whole) {
                ShowMessage(u"Soubory jsou obnoveny."_s);
                // From here on the value is a path prefix, not a folder: the file names are put
                // straight after it, so both tables come from the same copy pair. Saving still
                // goes to Globals.DataDir, so the next save makes the restored rows the current
                // ones.
                folder = DailyCopiesDir() + DailyCopyPrefix(copy);
            } else if (check.status == DailyCopyPairCheck::Unusable) {
                ShowMessageBox(u"Záložní soubory nelze obnovit.\r\n\r\n"_s + check.reason
                        + u"\r\n\r\nProgram proto načte aktuální soubory."_s,
                    mkWarning, mbOK);
            }
        }
    }

    // Tables gone from the data folder are not replaced on a guess, but the technician learns
    // that daily copies can bring them back.
    if (folder == Globals.DataDir) {
        const QString notice = MissingTablesNotice();
        if (!notice.isEmpty())
            ShowMessageBox(notice, mkWarning, mbOK);
    }

    // The customers are kept in the order of their numbers and the jobs in that of their sort
    // keys. Last() in selectRememberedRows means the end of these orders.
    cdsOdber->setIndexFieldNames(u"CisloOdberatele"_s);
    cdsAkce->setIndexFieldNames(u"Sort"_s);
    // The two flags live for the whole run. They lock the row commands and make writeJobLists pass
    // over the table, so the file on the disk is not replaced by the empty table in memory.
    m_customersUnreadable = !loadTable(*cdsOdber, folder + DataLayout::CustomersFile, CustomersLockedText);
    m_jobsUnreadable = !loadTable(*cdsAkce, folder + DataLayout::JobsFile, JobsLockedText);
}

// The customers are saved before the jobs, so a save cut between the two can leave a stored count
// of active jobs behind the job table: the job table is the truth.
void TFormMain::recountActiveJobs()
{
    // Counting needs both tables complete. With the jobs unreadable every customer would get 0,
    // and under a filter the hidden jobs would be missing from the sums.
    if (m_customersUnreadable || m_jobsUnreadable || cdsAkce->filtered() || cdsOdber->filtered())
        return;
    const int jobCustomer = cdsAkce->fieldIndex(u"CisloOdberatele"_s);
    const int jobState = cdsAkce->fieldIndex(u"Stav"_s);
    QHash<qint64, int> active;
    for (int i = 0; i < cdsAkce->visibleCount(); ++i) {
        const RowView job = cdsAkce->visibleRow(i);
        // Only jobs in state "A" are counted. A customer without one has no entry in the hash and
        // gets 0 from value() below.
        if (job.text(jobState) == u"A"_s)
            ++active[job.integer(jobCustomer)];
    }
    const int number = cdsOdber->fieldIndex(u"CisloOdberatele"_s);
    const int count = cdsOdber->fieldIndex(u"PocetAkci"_s);
    for (int i = 0; i < cdsOdber->visibleCount(); ++i) {
        const RowView customer = cdsOdber->visibleRow(i);
        const int right = active.value(customer.integer(number));
        // Rows that are already right are not touched. An unset count is written even when the
        // result is 0, so the field holds a number afterwards.
        if (!customer.isNull(count) && customer.integer(count) == right)
            continue;
        // Record numbers start at 1 while visibleRow counts from 0. Posting does not disturb the
        // loop, because the table is ordered by customer number and not by the count.
        cdsOdber->setRecNo(i + 1);
        cdsOdber->Edit();
        cdsOdber->fieldAt(count).setAsInteger(right);
        cdsOdber->Post();
    }
}

// Moves the job counter past the highest number found on the disk, so a new job does not take the
// number of files whose row is gone from the table. With 57 as the highest, the counter is raised
// to 58. The flag limits the search of the folder to once a run.
void TFormMain::ReserveJobNumbersOnDisk()
{
    if (m_jobNumbersReserved)
        return;
    m_jobNumbersReserved = true;
    cdsAkce->raiseAutoIncrement(qint64(HighestJobNumberOnDisk(Globals.DataDir)) + 1);
}

void TFormMain::applyWindowBounds()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect desktop = screen ? screen->geometry() : workArea;
    const int width0 = width();
    const int height0 = height();
    // The centred position, used when nothing is stored or when the stored place would leave the
    // desktop.
    const int left0 = workArea.left() + (workArea.width() - width0) / 2;
    const int top0 = workArea.top() + (workArea.height() - height0) / 2;

    const IniFile settings(settingsPath());
    // The width is fixed; only the height, left and top are taken over. The sums are taken wide, so
    // a stored value at the edge of the integer range moves the window back like any value
    // outside the desktop.
    const qint64 w = width0;
    qint64 h = settings.ReadInteger(u"POZICE"_s, u"Height"_s, height0);
    qint64 top = settings.ReadInteger(u"POZICE"_s, u"Top"_s, top0);
    qint64 left = settings.ReadInteger(u"POZICE"_s, u"Left"_s, left0);
    // A stored left of 1500 with a width of 800 ends at 2300; on a desktop 1920 wide that is too
    // far, so the window goes back to the centre.
    if (left + w > desktop.width())
        left = left0;
    if (top + h > desktop.height())
        top = top0;
    // A negative value, such as a place left of the primary screen, is brought to its edge.
    left = std::max<qint64>(left, 0);
    top = std::max<qint64>(top, 0);
    // Still true when the height itself is too large. On a desktop 1080 high with the top at 240,
    // a stored height of 1500 becomes 1080 - 240 - 70 = 770.
    if (top + h > desktop.height())
        h = desktop.height() - top - 70;
    // std::clamp needs its lower bound not to exceed the upper one. The inner max() ensures this
    // on a desktop lower than the window's minimum height.
    resize(int(w), int(std::clamp<qint64>(h, minimumHeight(), std::max(desktop.height(), minimumHeight()))));
    move(int(left), int(top));
}

void TFormMain::selectRememberedRows()
{
    const IniFile settings(settingsPath());
    const int customer = settings.ReadInteger(u"INIT"_s, u"Odberatel"_s, -1);
    const int job = settings.ReadInteger(u"INIT"_s, u"Akce"_s, -1);
    // The last customer is taken when the remembered one is not found, as with a missing entry
    // (-1) or the -2 that writeJobLists stores for an empty table.
    if (!cdsOdber->Locate(u"CisloOdberatele"_s, customer))
        cdsOdber->Last();
    // The locks open only now that the right customer is selected. The direct call below makes up
    // for the refreshes held back and filters the jobs once; the job can be looked up only after
    // that, among this customer's rows.
    CustomerListUpdateLocked = false;
    JobListUpdateLocked = false;
    cdsOdberAfterScroll();
    if (!cdsAkce->Locate(u"CisloAkce"_s, job))
        cdsAkce->Last();
    cdsAkceAfterScroll();
}

void TFormMain::TimerTipTimer()
{
    // The timer repeats, and the modal window runs its own event loop. Without the stop, the next
    // timeout would open another introduction window on top of this one.
    TimerTip->stop();
    TFormTip tip(this);
    CenterForm(tip, this);
    ShowModal(tip);
}

void TFormMain::FormDestroy()
{
    // The last save and its questions must run once, even if the method is called before the
    // destructor does so.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // What cannot be written now is lost when the program ends: the user may free space on the
    // disk and try again, as often as needed.
    // (The settings hold no typed data: they are said once a run, as at every save.)
    for (;;) {
        // Collects the failed tables of this round only; each retry writes everything again and
        // starts with an empty list.
        QString lines;
        for (const UnsavedList &list : writeJobLists()) {
            // A settings failure does not enter the question, so on its own it never holds up the
            // exit. std::exchange sets the flag and shows the message only if it had not been
            // shown in this run.
            if (list.what != SettingsListName)
                lines += u"\r\n- %1: %2"_s.arg(list.what, list.error);
            else if (!std::exchange(m_settingsErrorShown, true))
                ShowMessageBox(list.error, mkError, mbOK);
        }
        if (lines.isEmpty())
            break;
        const QString question
            = u"Při ukončení programu se nepodařilo uložit:%1\r\n\r\n"
              u"Nejspíš je plný disk nebo do složky dat nelze zapisovat. Uvolněte místo na disku (nebo povolte "
              u"zápis) a zvolte Ano: program se o uložení pokusí znovu. Zvolíte-li Ne, program skončí a změny "
              u"uvedených tabulek od posledního uložení budou ztraceny.\r\n\r\nZkusit uložit znovu?"_s.arg(lines);
        // Any answer but Yes gives up, and the program ends without the listed changes.
        if (ShowMessageBox(question, mkWarning, mbYes | mbNo) != mrYes)
            break;
    }
    // A table that was never loaded does not appear among the failures above, because
    // writeJobLists skips it. The user is told here that it was left out on purpose.
    const auto reportUnsaved = [](bool unreadable, const QString &table, const QString &file) {
        if (unreadable)
            ShowMessageBox(
                u"%1 nebyla uložena: soubor %2 se při spuštění nepodařilo načíst, proto z ní nebylo nic "
                u"uloženo a soubor zůstal tak, jak byl."_s.arg(table, QDir::toNativeSeparators(Globals.DataDir + file)),
                mkWarning, mbOK);
    };
    reportUnsaved(m_customersUnreadable, u"Tabulka odběratelů"_s, DataLayout::CustomersFile);
    reportUnsaved(m_jobsUnreadable, u"Tabulka akcí"_s, DataLayout::JobsFile);
}

bool TFormMain::SaveJobLists()
{
    const QList<UnsavedList> unsaved = writeJobLists();
    for (const UnsavedList &list : unsaved) {
        // A settings file that cannot be written is said once a run, not at every save.
        const bool settings = list.what == SettingsListName;
        // The message is held back, yet the failure still counts in the result.
        if (settings && m_settingsErrorShown)
            continue;
        m_settingsErrorShown = m_settingsErrorShown || settings;
        ShowMessageBox(list.error, mkError, mbOK);
    }
    // False also when just the settings could not be written, so a caller cannot take it to mean
    // that a table was lost.
    return unsaved.isEmpty();
}

QList<TFormMain::UnsavedList> TFormMain::writeJobLists()
{
    // The daily copies never stop a save.
    try {
        KeepDailyCopies();
    } catch (...) {
    }

    QList<UnsavedList> unsaved;
    // Skips a table that was not loaded without calling that a failure. An error is collected
    // rather than shown, so a failed customer table does not stop the jobs from being saved, and
    // the caller decides how to report it.
    const auto save = [&](ClientDataSet &table, bool unreadable, const QString &what, const QString &file) {
        if (unreadable)
            return;
        QString error;
        if (!table.SaveToFile(Globals.DataDir + file, &error))
            unsaved.append({ what, error });
    };
    save(*cdsOdber, m_customersUnreadable, u"tabulka odběratelů"_s, DataLayout::CustomersFile);
    save(*cdsAkce, m_jobsUnreadable, u"tabulka akcí"_s, DataLayout::JobsFile);

    IniFile settings(settingsPath());
    // Gathers the single writes below, whose results are not looked at; the flush at the end is
    // the one place where a failure is noticed.
    IniFile::Batch batch(settings);
    // -2 marks an empty table, a value apart from the -1 that the next start uses for a missing
    // entry.
    settings.WriteInteger(u"INIT"_s, u"Odberatel"_s,
                          cdsOdber->IsEmpty() ? -2 : int(cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger()));
    settings.WriteInteger(u"INIT"_s, u"Akce"_s,
                          cdsAkce->IsEmpty() ? -2 : int(cdsAkce->FieldByName(u"CisloAkce"_s).asInteger()));
    settings.WriteInteger(u"INIT-IMPORT"_s, u"Elektro"_s, 1);
    settings.WriteInteger(u"INIT-IMPORT"_s, u"Hromosv"_s, 1);
    // Left and Top are where the frame stands and Width and Height the inner size, as move() and
    // resize() take them back at the next start: the window opens where it was closed.
    settings.WriteInteger(u"POZICE"_s, u"Left"_s, x());
    settings.WriteInteger(u"POZICE"_s, u"Top"_s, y());
    settings.WriteInteger(u"POZICE"_s, u"Width"_s, width());
    settings.WriteInteger(u"POZICE"_s, u"Height"_s, height());
    if (!batch.flush())
        unsaved.append({ SettingsListName, settings.lastError() });
    return unsaved;
}

// ---------------------------------------------------------------------------------------------
// Customer register

void TFormMain::cdsOdberAfterScroll()
{
    // While the lock is set, moves and posts pass without effect. Code that sets it must call this
    // method itself after releasing it, or the buttons and the job list stay behind.
    if (CustomerListUpdateLocked)
        return;
    const bool hasRows = !cdsOdber->IsEmpty();
    nxbOdberNew->setEnabled(!customerRowsLocked());
    // Deleting a customer also deletes its jobs, so this button depends on the lock of the job
    // rows and not on that of the customers.
    nxbOdberDel->setEnabled(hasRows && !jobRowsLocked());
    nxbOdberOpravit->setEnabled(hasRows);
    ApplyJobFilter();
}

void TFormMain::RefreshJobCountMaximum()
{
    if (cdsOdber->IsEmpty())
        return;
    const int count = cdsOdber->fieldIndex(u"PocetAkci"_s);
    // Starting at 1 keeps the bar's maximum above zero when no customer has an active job. With
    // counts of 3, 12 and 0 the maximum is 12, and the bar for 3 fills a quarter.
    qint64 maximum = 1;
    for (int row = 0; row < cdsOdber->visibleCount(); ++row)
        maximum = std::max(maximum, cdsOdber->visibleRow(row).integer(count));
    nxdbgOdber->setProgressMax(nxdbgOdber->columnIndex(u"PocetAkciBar"_s), double(maximum));
}

void TFormMain::ApplyWebExportButton()
{
    // The button stays hidden until a right press on "technik" stores the setting; eventFilter
    // then calls this method again.
    nxbExpWeb->setVisible(IniFile(settingsPath()).ReadBool(u"MAIN"_s, u"ExpNaWeb"_s, false));
}

void TFormMain::nxbOdberNewClick()
{
    if (customerRowsLocked())
        return;
    // Tested before the name is asked for, so the user does not type one that cannot be stored.
    if (cdsOdber->autoIncrementExhausted()) {
        ShowMessageBox(cdsOdber->autoIncrementExhaustedMessage(), mkError, mbOK);
        return;
    }
    QString name;
    // The name may have at most 30 characters. OK with an empty name ends the command like Storno.
    if (!InputText(u"Nový odběratel"_s, u"Zadejte název firmy:"_s, name, imPlain, 30) || name.isEmpty())
        return;
    // The exact lookup comes first; the slower walk through the rows runs only when it finds
    // nothing. A duplicate is allowed after confirmation, so the name alone does not identify a
    // customer.
    if (cdsOdber->Lookup(u"Firma"_s, name, u"Firma"_s).isValid() || [&] {
            // The same name in other letters counts as a duplicate too.
            const int firma = cdsOdber->fieldIndex(u"Firma"_s);
            for (int row = 0; row < cdsOdber->visibleCount(); ++row)
                if (cdsOdber->visibleRow(row).text(firma).compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }()) {
        if (ShowMessageBox(u"Odběratel \"%1\" už existuje.\r\n\r\nPokračovat?"_s.arg(name), mkConfirmation,
                           mbYes | mbNo | mbCancel)
            != mrYes)
            return;
    }
    cdsOdber->Append();
    cdsOdber->FieldByName(u"Sort"_s).setAsString(NewSortKey());
    cdsOdber->FieldByName(u"Firma"_s).setAsString(name);
    // Set to 0 explicitly, so the new row has a count to show before its first job.
    cdsOdber->FieldByName(u"PocetAkci"_s).setAsInteger(0);
    cdsOdber->Post();
    // Saved before the editor opens, so the new customer does not depend on how the editing ends.
    SaveJobLists();
    editCustomer(u"Poznámka"_s);
}

void TFormMain::nxbOdberOpravitClick()
{
    editCustomer(u"Název firmy"_s);
}

// Edits the current customer in a window working on the same dataset, with the main window hidden
// meanwhile. The dialog's result is not looked at: the lists are saved after Storno as well.
void TFormMain::editCustomer(const QString &selectItem)
{
    if (cdsOdber->IsEmpty())
        return;
    TFormEodb editor(cdsOdber, this);
    editor.selectItem(selectItem);
    hide();
    ShowModal(editor);
    show();
    SaveJobLists();
}

void TFormMain::nxbOdberDelClick()
{
    if (cdsOdber->IsEmpty() || jobRowsLocked())
        return;
    if (ShowMessageBox(u"Skutečně si přejete vymazat označeného odběratele a všechny odpovídající akce?"_s,
                       mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;

    const qint64 customer = cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger();
    // The number of jobs shown under the user's filters, to be compared with the number under the
    // customer's own filter below.
    const int shown = cdsAkce->RecordCount();
    const int customerField = cdsAkce->fieldIndex(u"CisloOdberatele"_s);
    JobListUpdateLocked = true;
    // Replaces the user's filters with one that lets through this customer's jobs whatever their
    // state, year or type. The list lock keeps this from reaching the window while the deletion is
    // prepared and runs.
    cdsAkce->setFilter([customerField, customer](const RowView &row) { return row.integer(customerField) == customer; });
    const auto restore = [this] {
        // The filter was changed behind ApplyJobFilter's back, so the remembered key no longer
        // describes it and is dropped before the user's filter is put back.
        m_jobFilterKey.clear();
        JobListUpdateLocked = false;
        ApplyJobFilter();
    };
    // If 5 jobs were shown and the customer has 8, three were hidden, and the user is asked a
    // second time before they are lost. Refusing puts the old filter back with nothing deleted.
    if (cdsAkce->RecordCount() != shown
        && ShowMessageBox(u"Některé akce mazaného odběratele nebyly kvůli)\r\nfiltrování zobrazeny, ale budou také vymazány!\r\n\r\nPokračovat?"_s,
                          mkConfirmation, mbYes | mbNo | mbCancel)
            != mrYes) {
        restore();
        return;
    }
    // Looks for the customer's next job until none is left, so it relies on DeleteSelectedJob
    // removing the located row each time.
    while (cdsAkce->Locate(u"CisloOdberatele"_s, customer))
        DeleteSelectedJob(false);
    restore();
    // The customer goes after its jobs. The lock holds back the refresh that the deletion would
    // trigger, and the direct call afterwards does it once for the customer now current.
    CustomerListUpdateLocked = true;
    cdsOdber->Delete();
    CustomerListUpdateLocked = false;
    cdsOdberAfterScroll();
    RefreshJobCountMaximum();
}

void TFormMain::iLupaOdberClick()
{
    // The numbers are remembered rather than positions, since the search filters the table. An
    // empty table leaves the variant invalid, and nothing is looked up for it later.
    const QVariant customer = cdsOdber->IsEmpty() ? QVariant() : cdsOdber->FieldByName(u"CisloOdberatele"_s).value();
    const QVariant job = cdsAkce->IsEmpty() ? QVariant() : cdsAkce->FieldByName(u"CisloAkce"_s).value();
    int result = mrCancel;
    {
        // The search owns the customer filter while it lives; it must be gone before the customer
        // of before is selected again, which the typed text may hide.
        TFormFindOdb search(cdsOdber, this);
        hide();
        result = ShowModal(search);
        show();
    }
    // The search has left the cursor on the chosen customer, so the focus moves on to that
    // customer's jobs.
    if (result == mrOk) {
        nxdbgAkce->setFocus();
        return;
    }
    // Nothing chosen: the customer and the job of before, so the next command acts on them.
    if (customer.isValid() && cdsOdber->Locate(u"CisloOdberatele"_s, customer) && job.isValid())
        cdsAkce->Locate(u"CisloAkce"_s, job);
}

void TFormMain::nxbTechnikClick()
{
    EditTechnician(*cdsTechnici, this);
}

void TFormMain::nxbMerPristClick()
{
    EditInstruments(*cdsMerPrist, this);
}

void TFormMain::nxbExpWebClick()
{
    if (!MainWindowServices::openWebExport)
        return;
    MainWindowServices::openWebExport(*this);
    ShowOpenerAgain(*this);
    show();
}

void TFormMain::buildExpImpMenu()
{
    pmExpImp = new QMenu(this);
    pmExpImp->setObjectName(u"pmExpImp"_s);
    const auto item = [this](const QString &name, const QString &caption) {
        QAction *action = pmExpImp->addAction(TranslateUiText(caption));
        action->setObjectName(name);
        return action;
    };
    // A disabled entry serves as the menu's heading. The doubled "&" shows as one; a single one
    // would mark a shortcut letter.
    item(u"miTitul"_s, u"EXPORT && IMPORT"_s)->setEnabled(false);
    pmExpImp->addSeparator();
    miExp = item(u"miExp"_s, u"export označené akce"_s);
    miImp = item(u"miImp"_s, u"import akce"_s);
    pmExpImp->addSeparator();
    miImp2k = item(u"miImp2k"_s, u"import akce z programu Tessora2"_s);
    pmExpImp->addSeparator();
    miExpSeznam = item(u"miExpSeznam"_s, u"export seznamu akcí do Excelu"_s);
    connect(miExp, &QAction::triggered, this, &TFormMain::miExpClick);
    connect(miImp, &QAction::triggered, this, &TFormMain::miImpClick);
    connect(miImp2k, &QAction::triggered, this, &TFormMain::miImp2kClick);
    // The handler is a free function that takes the window, so it is called through a lambda
    // instead of a slot.
    connect(miExpSeznam, &QAction::triggered, this, [this] { miExpSeznamClick(*this); });
}

void TFormMain::nxbExpImpClick()
{
    // popup() returns at once; the chosen command arrives later through the connections made in
    // buildExpImpMenu.
    pmExpImp->popup(QCursor::pos());
}

void TFormMain::miExpClick()
{
    ExportSelectedJob(*this);
}

void TFormMain::miImpClick()
{
    ImportJobFromFolder(*this);
}

void TFormMain::miImp2kClick()
{
    // The imported job is attached to the current customer, so there must be one before the import
    // starts.
    if (!HasCurrentRow(*cdsOdber)) {
        ShowMessageBox(u"Nejdříve zadejte odběratele (ke němuž se pak akce načte)."_s, mkInformation, mbOK);
        return;
    }
    if (MainWindowServices::importOldJob)
        MainWindowServices::importOldJob(*this);
}

void TFormMain::nxbPlanClick()
{
    if (!MainWindowServices::openPlan)
        return;
    // Remembers the job selected before, because the plan window may move the cursor in the same
    // table.
    const ClientDataSet::Bookmark remembered = cdsAkce->GetBookmark();
    // Cleared before the window opens, so a true value left by an earlier visit cannot open a job
    // that was not located this time.
    PlanJobLocated = false;
    const int result = MainWindowServices::openPlan(*this);
    show();
    // Three endings: OK with a located job opens it, OK without one leaves the cursor where the
    // plan put it, and another result goes back to the remembered job. Opening goes through the
    // button, so whatever disables the button also stops it here.
    if (result == mrOk && PlanJobLocated) {
        if (nxbAkceOpen->isEnabled())
            nxbAkceOpen->click();
    } else if (result != mrOk) {
        cdsAkce->GotoBookmark(remembered);
    }
}

// Serves the widgets whose clicks are not plain button clicks. Returning true uses the event up,
// so a language button does not go on to act as pressed; whatever is not handled goes to the base
// class.
bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if ((watched == nxbCZ || watched == nxbSK) && mouse->button() == Qt::LeftButton) {
            nxbLanguageMouseDown(watched->property("Tag").toInt());
            return true;
        }
        // The repairs of the job table: the right button with Alt, Ctrl or Shift.
        if (watched == nxbAkceNewVychozi && nxbAkceNewVychoziMouseDown(*this, mouse->button(), mouse->modifiers()))
            return true;
        if (watched == nxbTechnik && mouse->button() == Qt::RightButton) {
            // isVisibleTo() asks whether the button would show within this window, so the answer
            // does not depend on the window itself being on the screen. The negated value is
            // stored, and the next line applies it.
            IniFile(settingsPath()).WriteBool(u"MAIN"_s, u"ExpNaWeb"_s, !nxbExpWeb->isVisibleTo(this));
            ApplyWebExportButton();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == iLupaOdber || watched == nxhpOdber) {
            iLupaOdberClick();
            return true;
        }
        // Without a search service the release falls through to the base class.
        if ((watched == iLupaAkce || watched == nxhpAkce) && MainWindowServices::searchJob) {
            MainWindowServices::searchJob(*this);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Interface language

void TFormMain::LoadTranslation()
{
    QString error;
    const bool loaded = LoadTranslationTable(&error);
    // The button matching the language mode is shown even when the table failed to load, so the
    // user can still switch the language.
    nxbCZ->setVisible(!Globals.SlovakMode);
    nxbSK->setVisible(Globals.SlovakMode);
    if (!loaded)
        ShowMessageBox(error, mkError, mbOK);
    if (!Globals.SlovakMode)
        return;
    // The window was built before the translation table was loaded, so its texts are Czech up to
    // this point and are translated here in place.
    TranslateHeaderPanel(*nxhpOdber);
    TranslateHeaderPanel(*nxhpAkce);
    TranslateGridColumns(*nxdbgOdber);
    TranslateGridColumns(*nxdbgAkce);
    for (QPushButton *b : {nxbOdberDel, nxbOdberOpravit, nxbOdberNew, nxbAkceNewVychozi, nxbSerie, nxbAkceDel,
                           nxbAkceChangeOdber, nxbAkceOpen, nxbTechnik, nxbMerPrist, nxbExpImp, nxbPlan, nxbZal,
                           nxbAkceSetStavN, nxbAkceSetStavA})
        TranslateButton(*b);
    // The filters must not run while their items change.
    FilterComboUpdateLocked = true;
    for (QComboBox *combo : {nxcbTyp, nxcbStav, nxcbRok, nxcbSerie})
        TranslateComboBox(*combo);
    FilterComboUpdateLocked = false;
}

void TFormMain::nxbZalClick()
{
    // The backup is made after a save, so that it starts from what is in memory now and not from
    // the last saved state.
    SaveJobLists();
    // A table that could not be read goes into the backup as it lies on the disk, so that it can
    // still be mended from there: the technician should know that it is no good copy.
    for (const auto &[unreadable, file] :
        { std::pair { m_customersUnreadable, DataLayout::CustomersFile }, { m_jobsUnreadable, DataLayout::JobsFile } })
        if (unreadable)
            ShowMessageBox(
                u"Soubor %1 se při spuštění nepodařilo načíst. Do zálohy se uloží tak, jak je na disku "
                u"(poškozený), záloha jej tedy neopraví."_s.arg(QDir::toNativeSeparators(Globals.DataDir + file)),
                mkWarning, mbOK);
    TFormZal dialog(this);
    CenterForm(dialog, this);
    // The main window stays out of sight while the backup window is open; the backup window in
    // turn gives way to its progress window and its last message.
    HideOpener(*this);
    ShowModalGivingWay(dialog);
    ShowOpenerAgain(*this);
    show();
}

// The presence of the switch file selects Slovak: the CZ button (tag 1) creates it and the SK
// button removes it. The running window is not translated again; the program closes instead. If
// the file cannot be created or removed, the method returns and the window stays open in the old
// language.
void TFormMain::nxbLanguageMouseDown(int tag)
{
    const QString switchFile = Globals.DataDir + DataLayout::SlovakSwitchFile;
    if (tag == 1) {
        QFile file(switchFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ShowMessageBox(u"Soubor %1 nelze zapsat (%2), jazyk se nezmění."_s.arg(
                               QDir::toNativeSeparators(switchFile), file.errorString()),
                mkError, mbOK);
            return;
        }
    } else if (QFileInfo::exists(switchFile) && !QFile::remove(switchFile)) {
        ShowMessageBox(u"Soubor %1 nelze smazat, jazyk se nezmění."_s.arg(QDir::toNativeSeparators(switchFile)),
            mkError, mbOK);
        return;
    }
    // Reached only when the switch file is in its new state; both failures return before this
    // line.
    Globals.ApplicationTag = 1;
    close();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // The base class decides first whether the close is accepted; after a refused close the
    // program goes on running.
    QMainWindow::closeEvent(event);
    // The program ends with its main window, and only then (see SetUpApplication).
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TFormMain::changeEvent(QEvent *event)
{
    // The window keeps its width: a maximise makes it full height instead.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QMainWindow::changeEvent(event);
}
