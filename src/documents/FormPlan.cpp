/*
 * Builds and shows the plan of inspections, from which a job can be opened, the plan printed or
 * exported, and letters sent to customers. CollectPlanJobs turns the job table into sg, adds a row
 * for each month in which items of a register fall due, and keeps the sorted order in PlanOrder.
 * ShowPlanRows then filters sg into the grid model, and printing, table exports and letters work
 * from those shown rows, while the web upload takes the whole of sg. PlanLoading silences the
 * filter handlers while the combos are being filled. Settings are saved and the chosen job is
 * located in the main window only when the plan is destroyed.
 */
#include "documents/FormPlan.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/JobTypeImages.h"
#include "core/JobTypes.h"
#include "core/MainTablesWalk.h"
#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "documents/FormDopis.h"
#include "documents/FormDopisX.h"
#include "documents/PlanExports.h"
#include "documents/PlanLetters.h"
#include "exchange/FormPost.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/ExportedFiles.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "platform/WaitCursor.h"
#include "platform/Workers.h"
#include "print/FormTisk.h"
#include "print/PrintRegistration.h"
#include "register/RegisterTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

TFormPlan *FormPlan = nullptr;

namespace {

const QString Section = u"PLAN"_s;
// Customer items are the firm padded to this width and then the customer number; CurrentFilter
// cuts the number out at the same place. The whole padded text is also what the settings store, so
// another width would no longer match a saved choice.
constexpr int CustomerNameWidth = 240;
// Characters the customer filter is wide enough for by itself; the row gives it more.
constexpr int CustomerFilterLength = 40;
// The months in which a register's items fall due, as the plan makes room for them.
constexpr size_t DueMonthsPerRegister = 13;
const QColor HeadingColor(225, 225, 255);

// The length of this list is the column count of the model. The names, the headers and the cases
// in cell() have to stay in the same order.
const QStringList PlanColumnNames = { u"NxTextColumn3"_s, u"NxTextColumn1"_s, u"NxImageColumn1"_s, u"NxTextColumn2"_s,
    u"NxCheckBoxColumn2"_s, u"NxTextColumn4"_s, u"NxTextColumn5"_s, u"NxTextColumn6"_s, u"NxTextColumn7"_s };
const QStringList PlanColumnHeaders = { u"JeNadpis"_s, u"DatNeboOdb"_s, u"ehs"_s, u"akce"_s, u"vyber"_s, u"CisloAkce"_s,
    u"CisloOdberatele"_s, u"Kontakty"_s, u"DatVykonanOdRok"_s };

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Keeps Enter in the grid or in a filter from pressing a button that happens to come first.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QComboBox *comboBox(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    return combo;
}

} // namespace

// ---- PlanGridModel -------------------------------------------------------------------------------

int PlanGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gives 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PlanGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(PlanColumnNames.size());
}

// Gives the text of any column, including those the view hides and the two that data() shows as a
// picture and a tick box. A row or column out of range gives an empty string.
QString PlanGridModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const PlanGridRow &r = m_rows[size_t(row)];
    switch (column) {
    case 0:
        return r.heading ? u">"_s : QString();
    case 1:
        return r.text;
    case 2:
        return QString::number(r.type);
    case 3:
        return r.name;
    case 4:
        return r.ticked ? u"True"_s : u"False"_s;
    case 5:
        return r.job;
    case 6:
        return r.customer;
    case 7:
        return r.contacts;
    case 8:
        return r.doneYear;
    default:
        return {};
    }
}

QVariant PlanGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlanGridRow &row = m_rows[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The type and the tick have no text on screen; the decoration and check state roles below
        // show them instead.
        if (column == 2 || column == 4)
            return {};
        return cell(index.row(), column);
    case Qt::DecorationRole:
        if (column == 2 && !row.heading) {
            // Each job type has its picture made once, when first painted, and then reused from
            // m_pictures for every row of that type.
            auto picture = m_pictures.constFind(row.type);
            if (picture == m_pictures.constEnd())
                picture = m_pictures.insert(row.type, JobTypePicture(row.type));
            return *picture;
        }
        return {};
    case Qt::CheckStateRole:
        if (column == 4 && !row.heading)
            return row.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (row.heading)
            return HeadingColor;
        return {};
    case Qt::FontRole:
        if (row.heading && column == 1) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

// Only the tick column of a row that is not a heading can be changed, matching what flags()
// offers. The tick is kept in the grid row alone, so it lasts until setRows brings in other rows.
bool PlanGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 4 || role != Qt::CheckStateRole || m_rows[size_t(index.row())].heading)
        return false;
    m_rows[size_t(index.row())].ticked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, { role });
    return true;
}

Qt::ItemFlags PlanGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 4 && !m_rows[size_t(index.row())].heading)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant PlanGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < PlanColumnHeaders.size())
        return PlanColumnHeaders[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The reset makes the view drop its current row and selection. Whoever replaces the rows has to
// select again, as ShowPlanRows does on request.
void PlanGridModel::setRows(std::vector<PlanGridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ---- Due items of the register jobs ----------------------------------------------------------

DueItemsReading::DueItemsReading(const ClientDataSet &jobs)
{
    // The columns are looked up once before the loop. If one of them is absent, no register is
    // listed and the plan gets no due rows.
    const int number = jobs.fieldIndex(u"CisloAkce"_s);
    const int type = jobs.fieldIndex(u"TypAkce"_s);
    const int state = jobs.fieldIndex(u"Stav"_s);
    if (number >= 0 && type >= 0 && state >= 0) {
        for (int position = 0; position < jobs.visibleCount(); ++position) {
            const RowView job = jobs.visibleRow(position);
            const qint64 typAkce = job.integer(type);
            if (!CountsDueItems(typAkce, job.text(state)))
                continue;
            m_files.append(Globals.DataDir + JobTypeFolderName(JobTypeLetter(int(typAkce))) + u'/'
                + DataLayout::RegisterMeasurementsFolder + u"/3-"_s + JobNumberText(job.integer(number)) + u".xw"_s);
            // m_files and m_registers grow together, so one index names a file and its result. The
            // position is the place of the job among the visible rows, which is also its index in
            // sg; the sorting of the table must therefore not change between here and
            // CollectPlanJobs building its rows.
            m_registers.emplace_back().position = position;
        }
    }
    // Started last, because the workers write into elements of m_registers and the vector must not
    // grow and move them any more.
    m_workers.emplace(m_files.size(), [this](WorkQueue &queue) { read(queue); });
}

// Waits for the workers; before that the results may still be being written.
const std::vector<DueItemsReading::Register> &DueItemsReading::finish()
{
    m_workers->finish();
    return m_registers;
}

void DueItemsReading::read(WorkQueue &queue)
{
    // One table per call of read is defined once and loaded again for each file taken from the
    // queue, so workers do not share a table.
    ClientDataSet measurements;
    DefineMeasurementTable(measurements);
    const QStringList countedFields = { u"idSpot"_s, u"DatPristi"_s, u"ri2"_s };
    for (qsizetype at = 0; queue.take(at);) {
        // Only what the counting reads: the item, the next date and its kind, in the file's order.
        // A job without a measurement file has nothing due.
        const ClientDataSet::LoadResult loaded = measurements.LoadFieldsFromFile(m_files.at(at), countedFields);
        // The result goes into the element with the index of the file, which needs no lock since
        // other files have other elements. The due months are counted only from a file that was
        // loaded.
        Register &result = m_registers[size_t(at)];
        result.status = loaded.status;
        result.error = loaded.error;
        if (loaded.status == ClientDataSet::LoadResult::Loaded)
            result.due = CountDueItems(measurements);
    }
}

// ---- The window ----------------------------------------------------------------------------------

TFormPlan::TFormPlan(TFormMain &main, QWidget *parent) : QDialog(parent ? parent : &main), m_main(main)
{
    FormPlan = this;
    setObjectName(u"FormPlan"_s);
    setWindowTitle(u"xw Tessora - plán revizí"_s);
    buildWindow();
    // Installed on the application, since a key goes to the focused control and the window itself
    // would not see one that the control uses up.
    qApp->installEventFilter(this);

    // FormCreate
    ApplyWebButtonSetting();
    LoadPscOption();
    m_togglePhrase = IniFile(settingsFile()).ReadString(Section, u"FrazeWeb"_s, DefaultPlanWebPhrase);
    // Filling the combos changes their current index, and each change would call ShowPlanRows on a
    // plan that is only half collected. The rows are shown once afterwards, with the saved
    // selection.
    PlanLoading = true;
    CollectPlanJobs();
    PlanLoading = false;
    ShowPlanRows(true);
}

TFormPlan::~TFormPlan()
{
    // Taken off first, because FormDestroy may show a message box and its keys should no longer
    // come through this window.
    qApp->removeEventFilter(this);
    FormDestroy();
    if (FormPlan == this)
        FormPlan = nullptr;
}

void TFormPlan::buildWindow()
{
    // Only the height can change; changeEvent deals with a maximized window for that reason.
    setFixedWidth(808);
    setMinimumHeight(300);
    resize(808, 600);
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QGridLayout;
    nxcbOdber = comboBox(u"nxcbOdber"_s, this);
    // Each item is padded far beyond the row; the combo takes its width from the row, never
    // from measuring every customer's item.
    nxcbOdber->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    nxcbOdber->setMinimumContentsLength(CustomerFilterLength);
    nxcbMesic = comboBox(u"nxcbMesic"_s, this);
    nxcbRok = comboBox(u"nxcbRok"_s, this);
    nxcbTyp = comboBox(u"nxcbTyp"_s, this);
    cbSloucitStroje = new QCheckBox(u"sloučit stroje"_s, this);
    cbSloucitStroje->setObjectName(u"cbSloucitStroje"_s);
    nxbZrusitFiltry = button(u"nxbZrusitFiltry"_s, u"<< zrušit filtry = zobrazit vše >>"_s, this);
    filters->addWidget(label(u"Odběratel:"_s, this), 0, 0);
    filters->addWidget(nxcbOdber, 0, 1, 1, 5);
    filters->addWidget(label(u"Měsíc:"_s, this), 1, 0);
    filters->addWidget(nxcbMesic, 1, 1);
    filters->addWidget(label(u"Rok:"_s, this), 1, 2);
    filters->addWidget(nxcbRok, 1, 3);
    filters->addWidget(label(u"Typ tessora:"_s, this), 1, 4);
    filters->addWidget(nxcbTyp, 1, 5);
    filters->addWidget(cbSloucitStroje, 2, 1);
    filters->addWidget(nxbZrusitFiltry, 2, 3, 1, 3);
    layout->addLayout(filters);

    ngModel = new PlanGridModel(this);
    ng = new QTableView(this);
    ng->setObjectName(u"ng"_s);
    ng->setModel(ngModel);
    ng->setSelectionBehavior(QAbstractItemView::SelectRows);
    ng->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor, but ticks still work, because Qt handles a checkable cell apart
    // from the edit triggers.
    ng->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ng->verticalHeader()->hide();
    ng->verticalHeader()->setDefaultSectionSize(18);
    ng->setWordWrap(false);
    // These columns hold the heading mark, the job and customer numbers, the contacts and the
    // year; they belong to the model but are not for the user to see.
    for (const int hidden : { 0, 5, 6, 7, 8 })
        ng->setColumnHidden(hidden, true);
    ng->setColumnWidth(1, 330);
    ng->setColumnWidth(2, 30);
    ng->setColumnWidth(3, 340);
    ng->setColumnWidth(4, 44);
    layout->addWidget(ng, 1);

    auto *openRow = new QHBoxLayout;
    nxbOpen = button(u"nxbOpen"_s, u"Otevřít označenou"_s, this);
    nxbTiskPlan = button(u"nxbTiskPlan"_s, u"Plán"_s, this);
    nxbExpPlan = button(u"nxbExpPlan"_s, u"XLS"_s, this);
    nxbExpPlan->setToolTip(u"export plánu do tabulky"_s);
    nxbExpCaflou = button(u"nxbExpCaflou"_s, u"CSV"_s, this);
    nxbExpCaflou->setToolTip(u"export plánu pro plánovací službu"_s);
    for (QPushButton *small : { nxbExpPlan, nxbExpCaflou })
        small->setFixedWidth(40);
    cbPSC = new QCheckBox(u"Exp.PSČ"_s, this);
    cbPSC->setObjectName(u"cbPSC"_s);
    nxbWeb = button(u"nxbWeb"_s, u"odeslat plán na web"_s, this);
    nxbZpet = button(u"nxbZpet"_s, u"Zpět"_s, this);
    openRow->addWidget(nxbOpen);
    openRow->addWidget(label(u"(lze i dvojklikem)"_s, this));
    openRow->addStretch();
    openRow->addWidget(nxbTiskPlan);
    openRow->addWidget(nxbExpPlan);
    openRow->addWidget(nxbExpCaflou);
    openRow->addWidget(cbPSC);
    openRow->addWidget(nxbWeb);
    openRow->addWidget(nxbZpet);
    layout->addLayout(openRow);

    auto *letterRow = new QGridLayout;
    nxbDopis = button(u"nxbDopis"_s, u"Nastavení"_s, this);
    nxbTiskDopisyZaskrt = button(u"nxbTiskDopisyZaskrt"_s, u" Tisk - Dopisy (zaškrtnutým)"_s, this);
    nxbTiskDopisXls = button(u"nxbTiskDopisXls"_s, u" Tisk - Dopis (1 ks)"_s, this);
    letterRow->addWidget(label(u"< DOPIS >"_s, this), 0, 0);
    letterRow->addWidget(nxbDopis, 1, 0);
    letterRow->addWidget(nxbTiskDopisyZaskrt, 0, 1);
    letterRow->addWidget(label(u"adresy ze zpráv (ze záložky \"poznámky\")"_s, this), 0, 2);
    letterRow->addWidget(nxbTiskDopisXls, 1, 1);
    letterRow->addWidget(label(u"adresa ze spuštěného Excelu (sl. D-G)"_s, this), 1, 2);
    letterRow->setColumnStretch(3, 1);
    layout->addLayout(letterRow);

    // The signals are connected after all the controls exist, and every filter leads to the same
    // handler, which reads all of them anew.
    for (QComboBox *combo : { nxcbOdber, nxcbMesic, nxcbRok, nxcbTyp })
        connect(combo, &QComboBox::currentIndexChanged, this, &TFormPlan::nxcbXChange);
    connect(cbSloucitStroje, &QCheckBox::toggled, this, &TFormPlan::nxcbXChange);
    connect(nxbZrusitFiltry, &QPushButton::clicked, this, &TFormPlan::nxbZrusitFiltryClick);
    connect(ng->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { UpdateOpenButton(current.isValid() ? current.row() : -1); });
    connect(ng, &QTableView::doubleClicked, this, &TFormPlan::ngCellDblClick);
    connect(nxbOpen, &QPushButton::clicked, this, &TFormPlan::nxbOpenClick);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(nxbTiskPlan, &QPushButton::clicked, this, &TFormPlan::nxbTiskPlanClick);
    connect(nxbExpPlan, &QPushButton::clicked, this, &TFormPlan::nxbExpPlanClick);
    connect(nxbExpCaflou, &QPushButton::clicked, this, &TFormPlan::nxbExpCaflouClick);
    connect(nxbWeb, &QPushButton::clicked, this, &TFormPlan::nxbWebClick);
    connect(nxbDopis, &QPushButton::clicked, this, &TFormPlan::nxbDopisClick);
    // The number tells the shared handler where the addresses come from: 2 means the ticked rows,
    // 1 a spreadsheet row.
    connect(nxbTiskDopisyZaskrt, &QPushButton::clicked, this, [this] { nxbTiskDopisXClick(2); });
    connect(nxbTiskDopisXls, &QPushButton::clicked, this, [this] { nxbTiskDopisXClick(1); });
}

QString TFormPlan::settingsFile() const
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

// Reads from the first visible technician. An empty table or an unknown field gives an empty
// string, so callers need no check of their own.
QString TFormPlan::technicianField(const QString &field) const
{
    ClientDataSet &technicians = *m_main.cdsTechnici;
    if (technicians.IsEmpty() || technicians.fieldIndex(field) < 0)
        return {};
    return technicians.visibleRow(0).text(field);
}

// ---- Collecting ----------------------------------------------------------------------------------

void TFormPlan::CollectPlanJobs()
{
    const WaitCursor hourglass;
    const MainTablesWalk walk(m_main);
    ClientDataSet &customers = *m_main.cdsOdber;
    ClientDataSet &jobs = *m_main.cdsAkce;

    // The customer items go into the list at once.
    QStringList customerItems;
    customerItems.reserve(customers.visibleCount() + 1);
    // The entry for all customers carries the number 0 behind the padding, so CurrentFilter gets
    // "0" from it in the same way as it gets a real number from a customer's item.
    customerItems.append(PadRight(u' ', CustomerNameWidth, u"vše"_s) + u'0');
    const int firm = customers.fieldIndex(u"Firma"_s);
    const int number = customers.fieldIndex(u"CisloOdberatele"_s);
    for (int position = 0; position < customers.visibleCount(); ++position) {
        const RowView row = customers.visibleRow(position);
        customerItems.append(PadRight(u' ', CustomerNameWidth, row.text(firm)) + row.text(number));
    }
    nxcbOdber->clear();
    nxcbOdber->addItems(customerItems);
    nxcbMesic->clear();
    // With "vše" at index 0, the index of an item is the month number itself: March is at 3.
    // CurrentFilter relies on this.
    nxcbMesic->addItem(u"vše"_s);
    for (int month = 1; month <= 12; ++month)
        nxcbMesic->addItem(CzechMonthName(month));
    nxcbTyp->clear();
    // The index is used as the job type in the filter, so "stroje" at index 3 filters by "03". A
    // type inserted in the middle would shift all those after it.
    nxcbTyp->addItems({ u"vše"_s, u"elektro"_s, u"hromosvody"_s, u"stroje"_s, u"spotřebiče"_s, u"nářadí"_s,
        u"svářečky"_s, u"zdravotnické přístroje"_s, u"vysoké napětí"_s, u"trafa"_s, u"osvětlení"_s, u"podlahy"_s,
        u"nouzové"_s, u"univerzální"_s });

    const QHash<qint64, PlanCustomer> byNumber = PlanCustomersOf(customers);
    sg.clear();
    // The plan needs all jobs, not just those the main window has filtered. Filter and order are
    // set before the measurement reading starts, since it remembers the positions of the rows.
    jobs.setFiltered(false);
    jobs.setIndexFieldNames(u"DatPristiRok;DatPristiMesic"_s);
    // The registers' measurement files are read on the other cores while the job rows are built.
    DueItemsReading dueItems(jobs);
    // Room for the due rows too, which come after the job rows: a register's items mostly fall
    // due within a year. Room not taken costs no memory, while making room again afterwards
    // would copy every job row to memory of its own.
    sg.reserve(size_t(jobs.visibleCount()) + dueItems.registerCount() * DueMonthsPerRegister);
    int latestYear = 0;
    PlanJobRows jobRows(jobs, byNumber);
    for (int position = 0; position < jobs.visibleCount(); ++position) {
        // One row is added for each visible job without exception, which keeps the index in sg
        // equal to the position in the table; CountDueAppliances depends on it.
        sg.push_back(jobRows.rowOf(jobs.visibleRow(position)));
        // A year that is empty or not a number converts to 0 and so does not affect the latest
        // year.
        latestYear = std::max(latestYear, sg.back()[pcYear].toInt());
    }
    nxcbRok->clear();
    nxcbRok->addItems(PlanYearItems(QDate(DateOfDayNumber(Today())).year(), latestYear));
    // The saved filter texts are searched for in the combos, so all four have to be filled by now.
    ResetPlanFilters(true);

    CountDueAppliances(dueItems);
    // Sorted only after the due rows have been added, so that the order covers them too.
    PlanOrder = SortPlanRows(sg);
    for (PlanRow &row : sg)
        row[pcOrdered] = u"s"_s;
}

// Adds one row for each due month of a register, made from the row of its job: a register with
// items due in three months adds three rows. A missing measurement file is passed over silently,
// while unreadable ones are gathered and reported in a single message at the end.
void TFormPlan::CountDueAppliances(DueItemsReading &reading)
{
    QStringList unreadable;
    // The due rows go after the job rows at once, so the job rows are not moved to a list twice
    // their size for the few rows that follow them.
    std::vector<PlanRow> dueRows;
    for (const DueItemsReading::Register &read : reading.finish()) {
        if (read.status == ClientDataSet::LoadResult::Missing)
            continue;
        if (read.status == ClientDataSet::LoadResult::Unreadable) {
            // One register that cannot be read leaves its due rows out, not the plan.
            unreadable.append(read.error);
            continue;
        }
        // The job row is read straight from sg, which stays unchanged during the loop because new
        // rows collect in dueRows.
        for (const DueMonth &month : read.due.months)
            dueRows.push_back(DueRowOf(sg[size_t(read.position)], month, read.due.itemCount));
    }
    sg.reserve(sg.size() + dueRows.size());
    std::move(dueRows.begin(), dueRows.end(), std::back_inserter(sg));
    if (!unreadable.isEmpty())
        ShowMessageBox(
            u"Některé soubory měření nelze přečíst, jejich položky v plánu chybí:\n\n"_s + unreadable.join(u'\n'),
            mkWarning, mbOK);
}

// ---- Showing -------------------------------------------------------------------------------------

PlanFilter TFormPlan::CurrentFilter() const
{
    PlanFilter filter;
    // Takes up to 30 characters behind the padded firm, which is the customer number. An empty
    // combo gives no text and counts as "0", the value of the entry for all customers.
    const QString customer = nxcbOdber->currentText().mid(CustomerNameWidth, 30).trimmed();
    filter.customer = customer.isEmpty() ? u"0"_s : customer;
    // currentIndex is -1 while nothing is chosen; it is raised to 0, which stands for "vše". Types
    // and months become two digits, so index 3 gives "03".
    filter.type = ZeroPadNumber(2, std::max(nxcbTyp->currentIndex(), 0));
    filter.month = ZeroPadNumber(2, std::max(nxcbMesic->currentIndex(), 0));
    filter.year = nxcbRok->currentText();
    return filter;
}

// Rebuilds the grid from sg under the current filters; sg itself is not filtered, so a wider
// filter needs no new reading. The old rows go first, which also clears the selection and disables
// the open button.
void TFormPlan::ShowPlanRows(bool restoreSelection)
{
    ngModel->setRows({});
    UpdateOpenButton(-1);
    std::vector<PlanGridRow> grid = PlanGridRows(sg, PlanOrder, CurrentFilter());
    // Noted here because the rows are moved into the model further down.
    const bool hasRows = !grid.empty();
    nxbTiskPlan->setEnabled(hasRows);
    nxbExpPlan->setEnabled(hasRows);
    nxbTiskDopisyZaskrt->setEnabled(hasRows);
    // The rows are sorted within their groups before the machine jobs are merged, so the merging
    // works on the final order.
    SortGroupRows(grid);
    if (cbSloucitStroje->isChecked())
        MergeMachineJobs(grid);
    ngModel->setRows(std::move(grid));
    if (restoreSelection)
        RestorePlanSelection();
}

// Selects the row saved by SavePlanSettings. A job number other than 0 is looked for among the
// shown rows and the first match wins, wherever it now stands; with 0 the saved row number decides
// instead. A job that the filters leave out, or a row number past the end, selects nothing.
void TFormPlan::RestorePlanSelection()
{
    const IniFile settings(settingsFile());
    const int job = settings.ReadInteger(Section, u"Akce"_s, 0);
    int selected = -1;
    if (job != 0) {
        const QString text = QString::number(job);
        for (int row = 0; row < ngModel->rowCount() && selected < 0; ++row)
            if (ngModel->rows()[size_t(row)].job == text)
                selected = row;
    } else {
        const int row = settings.ReadInteger(Section, u"Radek"_s, -1);
        if (row >= 0 && row < ngModel->rowCount())
            selected = row;
    }
    if (selected >= 0) {
        SelectRow(selected);
        ng->setFocus();
    }
}

// A view can keep a current cell whose row is not selected, so both are checked. The result is -1
// when there is no selected row.
int TFormPlan::SelectedRow() const
{
    const QModelIndex current = ng->currentIndex();
    return current.isValid() && ng->selectionModel()->isRowSelected(current.row(), {}) ? current.row() : -1;
}

void TFormPlan::SelectRow(int row)
{
    if (row < 0 || row >= ngModel->rowCount())
        return;
    // Column 1 is used because column 0 is hidden.
    ng->setCurrentIndex(ngModel->index(row, 1));
    ng->selectRow(row);
    // Called directly, as the view sends no currentRowChanged when the row was already the current
    // one.
    UpdateOpenButton(row);
}

// A row whose job is "0" has no job to open. Double click and button both follow this state.
void TFormPlan::UpdateOpenButton(int row)
{
    nxbOpen->setEnabled(row >= 0 && row < ngModel->rowCount() && ngModel->rows()[size_t(row)].job != u"0"_s);
}

// Sets the defaults first: everything, and the current year or the first item if that year is not
// listed. With readSettings the saved choices then replace them one by one. Both callers set
// PlanLoading beforehand, or each combo would rebuild the grid. Without readSettings the box for
// merging machines keeps its state.
void TFormPlan::ResetPlanFilters(bool readSettings)
{
    nxcbOdber->setCurrentIndex(0);
    nxcbTyp->setCurrentIndex(0);
    nxcbMesic->setCurrentIndex(0);
    const int year = nxcbRok->findText(QString::number(DateOfDayNumber(Today()).year()));
    nxcbRok->setCurrentIndex(std::max(year, 0));
    if (!readSettings)
        return;
    const IniFile settings(settingsFile());
    const std::pair<QComboBox *, QString> stored[]
        = { { nxcbOdber, u"Odberatel"_s }, { nxcbTyp, u"Typ"_s }, { nxcbMesic, u"Mesic"_s }, { nxcbRok, u"Rok"_s } };
    for (const auto &[combo, key] : stored) {
        // The whole text must match, padding and customer number included. A saved customer who
        // has since been renamed is not found, and the default stays.
        const int item
            = combo->findText(settings.ReadString(Section, key, {}), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0)
            combo->setCurrentIndex(item);
    }
    cbSloucitStroje->setChecked(settings.ReadBool(Section, u"SloucitStroje"_s, false));
}

// Writes what ResetPlanFilters, RestorePlanSelection and LoadPscOption read back. With no row
// selected it stores job "0" and row -1, which the restoring takes as nothing to select. The batch
// gathers the values and flush ends it.
void TFormPlan::SavePlanSettings()
{
    IniFile settings(settingsFile());
    IniFile::Batch batch(settings);
    settings.WriteString(Section, u"Odberatel"_s, nxcbOdber->currentText());
    settings.WriteString(Section, u"Typ"_s, nxcbTyp->currentText());
    settings.WriteString(Section, u"Mesic"_s, nxcbMesic->currentText());
    settings.WriteString(Section, u"Rok"_s, nxcbRok->currentText());
    settings.WriteBool(Section, u"SloucitStroje"_s, cbSloucitStroje->isChecked());
    const int row = SelectedRow();
    settings.WriteString(Section, u"Akce"_s, row >= 0 ? ngModel->rows()[size_t(row)].job : u"0"_s);
    settings.WriteInteger(Section, u"Radek"_s, row);
    settings.WriteBool(Section, u"PSC"_s, cbPSC->isChecked());
    batch.flush();
}

void TFormPlan::ApplyWebButtonSetting()
{
    // Hidden unless the setting says otherwise; typing the phrase in FormKeyPress switches it.
    nxbWeb->setVisible(IniFile(settingsFile()).ReadBool(Section, u"ExpNaWeb"_s, false));
}

void TFormPlan::LoadPscOption()
{
    cbPSC->setChecked(IniFile(settingsFile()).ReadBool(Section, u"PSC"_s, false));
}

// ---- Handlers ------------------------------------------------------------------------------------

void TFormPlan::nxcbXChange()
{
    if (!PlanLoading)
        ShowPlanRows(false);
}

void TFormPlan::nxbZrusitFiltryClick()
{
    // Resetting four combos would otherwise rebuild the grid for each that changes; this way it is
    // rebuilt once.
    PlanLoading = true;
    ResetPlanFilters(false);
    PlanLoading = false;
    ShowPlanRows(false);
}

void TFormPlan::ngCellDblClick()
{
    // Goes through the button, so that a row that cannot be opened does not react to a double
    // click either.
    if (nxbOpen->isEnabled())
        nxbOpen->click();
}

// Only remembers the numbers and closes with mrOk. The job is located later, in FormDestroy, when
// the plan is destroyed.
void TFormPlan::nxbOpenClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const PlanGridRow &chosen = ngModel->rows()[size_t(row)];
    ChosenJob = chosen.job.toLongLong();
    ChosenCustomer = chosen.customer.toLongLong();
    done(mrOk);
}

// Mode 2 prints the plan and mode 3 the letters. The count passed on is the size of lb, which
// holds page ranges in the first case and addresses in the second, so the caller fills lb just
// before.
void TFormPlan::PrintPlanView(int mode)
{
    // The plan stays behind the print window: a dialog hidden while it runs would end.
    const std::unique_ptr<TFormTisk> print = CreatePrintWindow(mode, nullptr, nullptr, int(lb.size()), this);
    CenterForm(*print, this);
    ShowModal(*print);
}

void TFormPlan::nxbTiskPlanClick()
{
    lb = PlanPageRanges(ngModel->rows());
    if (!lb.isEmpty())
        PrintPlanView(2);
}

void TFormPlan::nxbExpPlanClick()
{
    Spreadsheet sheet;
    QString error;
    bool saved = false;
    QString file;
    {
        // The block ends the wait cursor before any message is shown; the result and the file name
        // are declared outside it for that reason.
        const WaitCursor hourglass;
        PlanSubjectReader subjects;
        FillPlanSpreadsheet(sheet, ngModel->rows(), cbPSC->isChecked(), subjects);
        file = PlanSpreadsheetFile(
            technicianField(u"EvidencniCislo"_s), nxcbRok->currentText(), std::max(nxcbMesic->currentIndex(), 0));
        saved = sheet.SaveAs(file, &error);
    }
    if (!saved) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    OpenExportedFile(file);
    ShowMessageBox(u"Export byl dokončen."_s, mkInformation, mbOK);
}

void TFormPlan::nxbExpCaflouClick()
{
    bool saved = false;
    QString file;
    {
        const WaitCursor hourglass;
        // Works from the shown rows, so the filters and the merging of machines shape this export
        // as well. The year and month in the file name come from the same filters.
        PlanSubjectReader subjects;
        const QStringList lines
            = CaflouCsvLines(ngModel->rows(), nxcbRok->currentText(), technicianField(u"Jmeno"_s), subjects);
        file = CaflouCsvFile(
            technicianField(u"EvidencniCislo"_s), nxcbRok->currentText(), std::max(nxcbMesic->currentIndex(), 0));
        saved = WriteFileAtomically(EnsureFolderFor(file), ListFileBytes(lines));
    }
    if (!saved) {
        ShowMessageBox(u"Soubor se nepodařilo uložit. Není soubor právě otevřený v Excelu?"_s, mkError, mbOK);
        return;
    }
    OpenExportedFile(file);
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

void TFormPlan::nxbWebClick()
{
    PlanSubjectReader subjects;
    // Takes all collected rows and today's year rather than the shown rows, so the filters have no
    // influence on what goes to the web.
    const QStringList lines
        = PlanWebDataLines(sg, technicianField(u"EvidencniCislo"_s), DateOfDayNumber(Today()).year(), subjects);
    QString error;
    if (!WriteFileAtomically(EnsureFolderFor(PlanWebDataFile()), ListFileBytes(lines), &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    // Opened only after the data file has been written, so a failed write cannot lead to an upload
    // of older data.
    TFormPost post(this);
    post.PostRequestKind = prPlanUpload;
    CenterForm(post, this);
    ShowModal(post);
}

void TFormPlan::nxbDopisClick()
{
    TFormDopis letter(this);
    CenterForm(letter, this);
    ShowModal(letter);
}

// The address of a row of a spreadsheet file: the row selected when the file was saved, or the
// row the technician names. Empty, after saying why, when there is none.
QString TFormPlan::AddressFromSpreadsheetFile()
{
    const QString file = GetOpenFileName(
        u"Soubor tabulky s adresou"_s, QDir::homePath(), u"Tabulky (*.xlsx *.xls *.csv);;Všechny soubory (*)"_s);
    // Cancelling the file choice is no error and needs no message.
    if (file.isEmpty())
        return {};
    SpreadsheetContent sheet;
    QString error;
    // The selected row belongs to the sheet that was open when the file was saved.
    if (!ReadSpreadsheetFile(file, &sheet, &error, SheetChoice::ActiveSheet)) {
        ShowMessageBox(error, mkError, mbOK);
        return {};
    }
    // Row 0 means that the file names no selected row, so the technician is asked for it.
    int row = sheet.firstSelectedRow;
    if (row == 0) {
        QString typed;
        if (!InputText(u"Dopis"_s, u"Číslo řádku s adresou (sloupce D až G):"_s, typed, imPlain, 7))
            return {};
        bool ok = false;
        row = typed.trimmed().toInt(&ok);
        // The number has to be whole and lie between 1 and MaxSpreadsheetRows: " 12 " is trimmed
        // and accepted, "12a" and "0" are refused.
        if (!ok || row < 1 || row > MaxSpreadsheetRows) {
            ShowMessageBox(u"\"%1\" není číslo řádku tabulky."_s.arg(typed.trimmed()), mkError, mbOK);
            return {};
        }
    }
    const QString address = AddressOfSheetRow(sheet, row);
    if (address.isEmpty())
        ShowMessageBox(u"Řádek %1 tabulky nemá ve sloupcích D až G žádnou adresu."_s.arg(row), mkError, mbOK);
    return address;
}

// Prints letters in steps: check that there is a text, collect the addresses in lb, ask for the
// dates, fill the three parts with them, then print. Each step can end the whole, and nothing is
// printed before the last.
void TFormPlan::nxbTiskDopisXClick(int tag)
{
    // The letter texts stay empty until they are written under "Nastavení": a letter printed now
    // would be a blank sheet.
    if (LetterPartsEmpty()) {
        if (ShowMessageBox(u"Texty dopisu zatím nejsou vyplněné, dopis by se vytiskl prázdný.\n\n"
                           u"Přejete si je nyní vyplnit v okně \u201ENastavení\u201C?"_s,
                mkConfirmation, mbYes | mbNo)
            == mrYes)
            nxbDopisClick();
        // Ends here even when the texts have just been written; printing then starts with a new
        // click.
        return;
    }
    // Both are shared with earlier prints, lb also with the printing of the plan, so old entries
    // have to go first.
    lbTag = 0;
    lb.clear();
    if (tag == 2) {
        // Goes through the shown rows in their order. A job that the filters hide is not in the
        // model and gets no letter.
        for (const PlanGridRow &row : ngModel->rows())
            if (!row.heading && row.ticked)
                lb.append(JobContactAddress(row.type, row.job.toLongLong()));
    } else if (tag == 1) {
        // The spreadsheet row comes over the clipboard, where the technician copies it, or from
        // a spreadsheet file the technician picks.
        const int source = ShowMessageBox(
            u"Označte v Excelu řádek s adresou (sloupce D až G), zkopírujte ho (Ctrl+C) a poté stiskněte tlačítko "
            u"Ano.\n\nAdresu z uloženého souboru tabulky (xlsx, xls, csv) načtete tlačítkem Ne."_s,
            mkInformation, mbYes | mbNo | mbCancel);
        if (source != mrYes && source != mrNo)
            return;
        // Tells TFormDopisX to show the address on its envelope, which it does for 1 only.
        lbTag = 1;
        QString address;
        if (source == mrNo) {
            address = AddressFromSpreadsheetFile();
            if (address.isEmpty())
                return;
        } else {
            // The clipboard is read after the message is answered, so the row can be copied while
            // the message is still open.
            address = AddressOfCopiedRow(QGuiApplication::clipboard()->text());
            if (address.isEmpty()) {
                ShowMessageBox(
                    u"Ve schránce není zkopírovaný řádek tabulky (sloupce A až G nebo D až G)."_s, mkError, mbOK);
                return;
            }
        }
        lb.append(address);
    }
    // Reached with an empty list when no row is ticked. The check also protects lb.first() below,
    // which needs at least one entry.
    if (lb.isEmpty()) {
        ShowMessageBox(u"Není označený žádný řádek!"_s, mkInformation, mbOK);
        return;
    }
    TFormDopisX details(lbTag, lb.first(), this);
    CenterForm(details, this);
    const int answer = ShowModal(details);
    // On "Pokračovat" the plan stays out of sight until the letters have been printed.
    const auto planBack = qScopeGuard([this] { ShowOpenerAgain(*this); });
    // The dialog is closed but still exists, so its fields can be read here.
    const QString printDate = LetterDateText(details.PrintDay());
    const QString inspectionDate = LetterDateText(details.InspectionDay());
    const QString hour = details.eTessora->text();
    if (answer != mrOk)
        return;
    try {
        // The parts follow the order of LetterParts: its first entry fills lb1, the second lb2,
        // the third lb3. A longer LetterParts would need a longer array here.
        QStringList *parts[] = { &lb1, &lb2, &lb3 };
        for (size_t i = 0; i < std::size(LetterParts); ++i)
            *parts[i] = LetterPartPrintLines(LetterParts[i], printDate, inspectionDate, hour);
    } catch (const TessoraError &failure) {
        // Brought back before the message, which would otherwise stand there while the plan is
        // still hidden.
        ShowOpenerAgain(*this);
        ShowMessageBox(failure.message(), mkError, mbOK);
        return;
    }
    PrintPlanView(3);
}

// ---- Window events -------------------------------------------------------------------------------

void TFormPlan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate: the main window gives way while the plan shows.
    HideOpener(m_main);
}

void TFormPlan::done(int result)
{
    // The dialog is closed first and the main window shown after it. Opening a job, "Zpět" and
    // Escape all end up here.
    QDialog::done(result);
    // FormClose: the main window comes back.
    ShowOpenerAgain(m_main);
    m_main.show();
}

void TFormPlan::changeEvent(QEvent *event)
{
    // The width is fixed, so a plain maximize does not suit this window and gets its own handling.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QDialog::changeEvent(event);
}

// Watches the key presses of this window and its controls for the phrase and ignores those of
// other windows. It only listens: the keys go on to their controls.
bool TFormPlan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A watched object need not be a widget; the cast then gives null and the key is not
        // counted.
        if (widget && (widget == this || isAncestorOf(widget))) {
            // A key that a control left unhandled travels on to its parents: it counts once.
            const bool travelling = event == m_lastKeyEvent && m_lastKeyReceiver && m_lastKeyReceiver != widget
                && widget->isAncestorOf(m_lastKeyReceiver);
            // The address of the event alone would not do, since a later key press can get the
            // same address. Such a press arrives at the same control again, not at its parent, and
            // so counts as new.
            m_lastKeyEvent = event;
            m_lastKeyReceiver = widget;
            if (!travelling)
                FormKeyPress(static_cast<QKeyEvent *>(event)->text());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Compares typed characters with the phrase one after another. With the phrase "abc", typing a, b,
// c raises m_phraseMatched to 1, 2 and 3, which is the full length and switches the web button; a
// wrong character sets it back to 0. Keys without text, such as Shift or the arrows, change
// nothing.
void TFormPlan::FormKeyPress(const QString &typed)
{
    if (typed.size() != 1 || m_togglePhrase.isEmpty())
        return;
    if (typed[0] == m_togglePhrase[m_phraseMatched])
        ++m_phraseMatched;
    else
        m_phraseMatched = 0;
    if (m_phraseMatched < m_togglePhrase.size())
        return;
    // Back to 0 before anything else, so that the index into the phrase stays below its length for
    // the next key.
    m_phraseMatched = 0;
    // isVisibleTo gives the state of the button itself, regardless of whether the window is on
    // screen. The opposite is stored and then read back by ApplyWebButtonSetting.
    IniFile(settingsFile()).WriteBool(Section, u"ExpNaWeb"_s, !nxbWeb->isVisibleTo(this));
    ApplyWebButtonSetting();
}

// Runs once, guarded by m_destroyed. The settings are saved first, while the filters and the
// selection are still as the user left them; the main window is touched only after a close with
// mrOk.
void TFormPlan::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SavePlanSettings();
    if (result() == mrOk)
        LocateChosenJob();
}

// Finds the customer first and then the job. If the job does not turn up, the job filters of the
// main window are reset and it is tried once more. PlanJobLocated starts as false and becomes true
// only at the end, so it also tells of a failure.
void TFormPlan::LocateChosenJob()
{
    m_main.PlanJobLocated = false;
    bool found = false;
    if (m_main.cdsOdber->Locate(u"CisloOdberatele"_s, ChosenCustomer)) {
        found = m_main.cdsAkce->Locate(u"CisloAkce"_s, ChosenJob);
        if (!found) {
            m_main.ResetJobFilters(0);
            found = m_main.cdsAkce->Locate(u"CisloAkce"_s, ChosenJob);
        }
    }
    if (!found) {
        ShowMessageBox(u"Akce nenalezena."_s, mkInformation, mbOK);
        return;
    }
    m_main.nxdbgAkce->setFocus();
    m_main.PlanJobLocated = true;
}
