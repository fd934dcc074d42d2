/*
 * Builds a two-grid chooser, older customers on the left and their jobs on the right, and hands
 * the number and type of one job to TFormImport. The constructor makes the controls, loads both
 * stored lists and brings back the last switches and positions; the destructor writes them out
 * again. A move in the customer grid or a click on a kind switch ends in FilterOldJobs, which sets
 * a new job filter only if its key has changed. m_loading holds the scroll handler back while rows
 * are loaded, so the loading code clears it and then calls FilterOldJobs itself.
 */
#include "exchange/FormImpSel.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "core/GridHelpers.h"
#include "core/JobTypeImages.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "exchange/FormImport.h"
#include "exchange/FormParadox.h"
#include "exchange/OldProgramFiles.h"
#include "exchange/OldProgramLists.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 860;
constexpr int ClientHeight = 560;
// FormCreate reads this section of the settings file and FormDestroy writes it; a key renamed in
// one of them must be renamed in the other.
const QString Section = u"INIT-IMPORT"_s;
const QString CustomerKey = u"CisloOdberatele"_s;
const QString JobKey = u"CisloAkce"_s;
// Equal to the upper end of seCisloAkce in TFormImport. A spin box clamps the value it is given,
// so without this limit job 100000 would be imported as job 99999.
constexpr int LastOldJobNumber = 99999;

QLabel *headerPanel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"QLabel { background: #4a7cff; color: white; font-weight: bold; padding: 3px; }"_s);
    return label;
}

QLabel *switchIcon(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// A failed save is shown in a message box and returned as false. FormDestroy does not use the
// result, so after a failure the other list and the settings are still written.
bool saveList(ClientDataSet &table, const QString &file)
{
    QString error;
    if (table.SaveToFile(EnsureFolderFor(Globals.DataDir + file), &error))
        return true;
    ShowMessageBox(error, mkError, mbOK);
    return false;
}

// A list that cannot be loaded is reported and the chooser opens all the same.
void loadList(ClientDataSet &table, const QString &file)
{
    const ClientDataSet::LoadResult result = table.LoadFromFile(Globals.DataDir + file);
    if (!result.ok())
        ShowMessageBox(result.error, mkError, mbOK);
}

} // namespace

TFormImpSel::TFormImpSel(TFormMain &main) : QDialog(&main), m_main(main)
{
    setObjectName(u"FormImpSel"_s);
    setWindowTitle(u"xw Tessora - Import"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    // The controls come first: FormCreate fills the datasets made here, sets the pictures of the
    // switches and ends up focusing the job grid.
    CreateComponents();
    FormCreate();
}

// The datasets are children of this dialog and are deleted only later, by the QObject base
// destructor, so FormDestroy can still save them.
TFormImpSel::~TFormImpSel()
{
    FormDestroy();
}

QString TFormImpSel::settingsPath() const
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

void TFormImpSel::CreateComponents()
{
    cdsOdber = new ClientDataSet(this);
    cdsOdber->setObjectName(u"cdsOdber"_s);
    DefineOldCustomerFields(*cdsOdber);
    cdsAkce = new ClientDataSet(this);
    cdsAkce->setObjectName(u"cdsAkce"_s);
    DefineOldJobFields(*cdsAkce);

    auto *layout = new QVBoxLayout(this);
    auto *panels = new QHBoxLayout;
    layout->addLayout(panels, 1);

    // Customers of the older program.
    auto *left = new QVBoxLayout;
    panels->addLayout(left, 0);
    auto *leftHeader = new QHBoxLayout;
    nxhpOdber = headerPanel(u"nxhpOdber"_s, u"ODBĚRATELÉ"_s, this);
    pOdberPozPoc = new PositionLabel(this);
    pOdberPozPoc->setObjectName(u"pOdberPozPoc"_s);
    pOdberPozPoc->setDataSet(cdsOdber);
    leftHeader->addWidget(nxhpOdber, 1);
    leftHeader->addWidget(pOdberPozPoc);
    left->addLayout(leftHeader);
    nxdbgOdber = new DataGrid(this);
    nxdbgOdber->setObjectName(u"nxdbgOdber"_s);
    nxdbgOdber->setRowSelect(true);
    nxdbgOdber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbgOdber->addColumn(
        { .kind = DataGridColumn::Kind::Text, .fieldName = u"Firma"_s, .caption = u"Firma"_s, .width = 170 });
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"FirmaPoznamka"_s,
        .caption = u"Firma - poznámka"_s,
        .width = 116 });
    nxdbgOdber->setDataSet(cdsOdber);
    nxdbgOdber->setFixedWidth(320);
    left->addWidget(nxdbgOdber, 1);
    lPoznamka = new QLabel(this);
    lPoznamka->setObjectName(u"lPoznamka"_s);
    lPoznamka->setWordWrap(true);
    lPoznamka->setFixedWidth(320);
    lPoznamka->setText(u"Import akcí ze staršího programu Tessora2 pro DOS. Program Tessora2 musí být nainstalován "
                       u"ve složce %1."_s.arg(OldProgramFiles::configuredFolder()));
    left->addWidget(lPoznamka);

    // Jobs of the older program.
    auto *right = new QVBoxLayout;
    panels->addLayout(right, 1);
    auto *rightHeader = new QHBoxLayout;
    nxhpAkce = headerPanel(u"nxhpAkce"_s, u"AKCE"_s, this);
    pAkcePozPoc = new PositionLabel(this);
    pAkcePozPoc->setObjectName(u"pAkcePozPoc"_s);
    pAkcePozPoc->setDataSet(cdsAkce);
    lZobrazit = new QLabel(u"zobrazit:"_s, this);
    lZobrazit->setObjectName(u"lZobrazit"_s);
    iVse = switchIcon(u"iVse"_s, this);
    iVse->setText(u"vše"_s);
    i1 = switchIcon(u"i1"_s, this);
    i2 = switchIcon(u"i2"_s, this);
    rightHeader->addWidget(nxhpAkce, 1);
    rightHeader->addWidget(pAkcePozPoc);
    rightHeader->addSpacing(12);
    for (QLabel *label : { lZobrazit, iVse, i1, i2 })
        rightHeader->addWidget(label);
    right->addLayout(rightHeader);
    lTypTessora = new QLabel(u"výchozí/pravidelná"_s, this);
    lTypTessora->setObjectName(u"lTypTessora"_s);
    lTypTessora->setAlignment(Qt::AlignRight);
    right->addWidget(lTypTessora);
    nxdbgAkce = new DataGrid(this);
    nxdbgAkce->setObjectName(u"nxdbgAkce"_s);
    nxdbgAkce->setRowSelect(true);
    nxdbgAkce->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbgAkce->addColumn({ .kind = DataGridColumn::Kind::Increment, .caption = {}, .width = 30 });
    nxdbgAkce->addColumn({ .kind = DataGridColumn::Kind::Image,
        .fieldName = u"TypAkce"_s,
        .caption = u"typ"_s,
        .width = 30,
        .imageProvider = [](const QVariant &value) { return JobTypePicture(value.toInt()); } });
    nxdbgAkce->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"NazevAkce"_s,
        .caption = u"Předmět tessora"_s,
        .width = 216 });
    // The object name is what nxdbgAkceCustomDrawCell finds this column by; if the two names
    // differ, the letter is no longer drawn by that method.
    nxdbgAkce->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"TypTessora"_s,
        .caption = {},
        .width = 17,
        .objectName = u"TypTessora"_s });
    nxdbgAkce->addColumn({ .kind = DataGridColumn::Kind::Date,
        .fieldName = u"Datum"_s,
        .caption = u"Datum vytvoření"_s,
        .width = 110,
        .mask = u"ddd dd.mm.yyyy  "_s });
    nxdbgAkce->setDataSet(cdsAkce);
    nxdbgAkce->customDrawCell = [this](QPainter &painter, const QStyleOptionViewItem &option, int row, int column,
                                    bool &handled) { nxdbgAkceCustomDrawCell(painter, option, row, column, handled); };
    right->addWidget(nxdbgAkce, 1);
    lNovaAkce = new QLabel(u"(vytvoří novou akci u odběratele označeného na 1.straně)"_s, this);
    lNovaAkce->setObjectName(u"lNovaAkce"_s);
    right->addWidget(lNovaAkce);
    DisableColumnFitHint(*nxdbgOdber, u"Firma"_s);
    DisableColumnFitHint(*nxdbgAkce, u"NazevAkce"_s);

    auto *buttons = new QHBoxLayout;
    nxbNacist = NamedButton(u"nxbNacist"_s, u"Načíst seznam odběratelů a akcí z programu Tessora2"_s, this);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"ZPĚT"_s, this);
    nxbImport = NamedButton(u"nxbImport"_s, u">>> Spustit IMPORT vybrané akce  >>>"_s, this);
    buttons->addWidget(nxbNacist);
    buttons->addStretch(1);
    buttons->addWidget(nxbZpet);
    buttons->addWidget(nxbImport);
    layout->addLayout(buttons);

    connect(nxbNacist, &QPushButton::clicked, this, &TFormImpSel::LoadOldProgramLists);
    connect(nxbImport, &QPushButton::clicked, this, &TFormImpSel::nxbImportClick);
    connect(nxbZpet, &QPushButton::clicked, this, &QDialog::reject);
    // From here on the customer list drives the job filter, so any bulk loading has to set
    // m_loading first. A post is connected as well, because it can change the current customer's
    // number without moving the cursor; if the number stays the same, the filter key does too and
    // nothing is set anew.
    connect(cdsOdber, &ClientDataSet::afterScroll, this, &TFormImpSel::cdsOdberAfterScroll);
    connect(cdsOdber, &ClientDataSet::afterPost, this, &TFormImpSel::cdsOdberAfterScroll);
    // A QLabel has no clicked signal, so the clicks on the switches are caught in eventFilter.
    for (QLabel *icon : { iVse, i1, i2 })
        icon->installEventFilter(this);
}

// Restores the state FormDestroy saved, in a fixed order: rows, kind switches, customer, filter,
// job. Each step depends on the ones before it.
void TFormImpSel::FormCreate()
{
    FormParadox = new TFormParadox(this);
    m_loading = true; // the job filter is set once, for the customer finally selected
    loadList(*cdsOdber, OldCustomersFile);
    loadList(*cdsAkce, OldJobsFile);
    cdsAkce->setFiltered(true);

    const IniFile settings(settingsPath());
    // Only a stored 1 turns a kind on, any other number counts as 0. A missing key reads as 1, so
    // with no settings yet both kinds are shown.
    i1Tag = settings.ReadInteger(Section, u"Elektro"_s, 1) == 1 ? 1 : 0;
    i2Tag = settings.ReadInteger(Section, u"Hromosv"_s, 1) == 1 ? 1 : 0;
    ShowKindSwitches();
    // A customer who is no longer in the list leads to the last row instead.
    if (!cdsOdber->Locate(CustomerKey, settings.ReadInteger(Section, u"Odberatel"_s, -1)))
        cdsOdber->Last();
    m_loading = false;
    FilterOldJobs();
    // The job is looked for after the filter is set, so that Last() lands on the last job shown
    // for this customer and not on the last one of the whole list.
    if (!cdsAkce->Locate(JobKey, settings.ReadInteger(Section, u"Akce"_s, -1)))
        cdsAkce->Last();
}

void TFormImpSel::FormDestroy()
{
    saveList(*cdsOdber, OldCustomersFile);
    saveList(*cdsAkce, OldJobsFile);
    IniFile settings(settingsPath());
    // Gathers the writes below until flush(), so that one check at the end covers them all.
    IniFile::Batch batch(settings);
    settings.WriteInteger(Section, u"Elektro"_s, i1Tag);
    settings.WriteInteger(Section, u"Hromosv"_s, i2Tag);
    // -2 notes that the list had no current row.
    settings.WriteInteger(
        Section, u"Odberatel"_s, HasCurrentRow(*cdsOdber) ? int(FieldIntOrZero(*cdsOdber, CustomerKey)) : -2);
    settings.WriteInteger(Section, u"Akce"_s, HasCurrentRow(*cdsAkce) ? int(FieldIntOrZero(*cdsAkce, JobKey)) : -2);
    if (!batch.flush())
        ShowMessageBox(settings.lastError(), mkError, mbOK);
}

// Fills both lists from the older program's tables through the global function of the same name.
// Its leading :: is needed, since the plain name would find this method. The button shows the
// running step as its caption and gets its own text back at the end.
void TFormImpSel::LoadOldProgramLists()
{
    const QString caption = nxbNacist->text();
    // Pending events are processed while the tables are read: nothing else may be clicked.
    const QList<QWidget *> controls = { nxbNacist, nxbImport, nxbZpet, nxdbgOdber, nxdbgAkce };
    for (QWidget *control : controls)
        control->setEnabled(false);
    // Filling the customer list can move its cursor; without the flag each move would filter a job
    // list that is still incomplete.
    m_loading = true;
    OldProgramFiles files;
    ::LoadOldProgramLists(*FormParadox, files, *cdsOdber, *cdsAkce, [this](const QString &step) {
        nxbNacist->setText(step);
        // Lets the button repaint with the new step, which would otherwise wait until the whole
        // read is over.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_loading = false;
    cdsAkce->setFiltered(true);
    m_filterKey.clear(); // the rows changed: the filter is applied anew
    FilterOldJobs();
    for (QWidget *control : controls)
        control->setEnabled(true);
    nxbNacist->setText(caption);
}

// Builds the filter along with a text key that stands for its conditions: customer 12 with only i1
// on gives "12/1", with both switches on "12/-1", and no current customer gives "-", which hides
// all jobs. While the key stays the same, the filter and the current job are left alone. The job
// grid takes the focus in either case.
void TFormImpSel::FilterOldJobs()
{
    QString key;
    ClientDataSet::FilterPredicate filter;
    if (!HasCurrentRow(*cdsOdber)) {
        key = u"-"_s;
        filter = [](const RowView &) { return false; };
    } else {
        const qint64 customer = FieldIntOrZero(*cdsOdber, CustomerKey);
        // Both kinds shown: no condition on the kind; neither: the kind must be 0, which none is.
        const int kind = i1Tag && i2Tag ? -1 : i1Tag ? 1 : i2Tag ? 2 : 0;
        key = QString::number(customer) + u'/' + QString::number(kind);
        // The field positions are looked up once, since the predicate below runs row by row.
        const int customerField = cdsAkce->fieldIndex(CustomerKey);
        const int kindField = cdsAkce->fieldIndex(u"TypAkce"_s);
        // The values are captured by copy, because the predicate is still used after this method
        // has returned.
        filter = [=](const RowView &row) {
            return row.integer(customerField) == customer && (kind < 0 || row.integer(kindField) == kind);
        };
    }
    if (key != m_filterKey) {
        m_filterKey = key;
        // The current job is noted before the filter changes, so that it stays selected if the new
        // filter shows it too; otherwise the first shown job becomes current.
        const qint64 current = HasCurrentRow(*cdsAkce) ? FieldIntOrZero(*cdsAkce, JobKey) : -1;
        cdsAkce->setFilter(filter);
        if (!cdsAkce->Locate(JobKey, current))
            cdsAkce->First();
    }
    nxdbgAkce->setFocus();
}

void TFormImpSel::cdsOdberAfterScroll()
{
    if (!m_loading)
        FilterOldJobs();
}

// The picture numbers 1 and 2 mean switched on, 11 and 12 switched off: with only i1 on, the
// pictures are 1 and 12.
void TFormImpSel::ShowKindSwitches()
{
    i1->setPixmap(JobTypeImage(i1Tag ? 1 : 11));
    i2->setPixmap(JobTypeImage(i2Tag ? 2 : 12));
}

void TFormImpSel::iVseMouseUp()
{
    i1Tag = 1;
    i2Tag = 1;
    ShowKindSwitches();
    FilterOldJobs();
}

// A click shows this kind alone, it does not toggle it. As the three click handlers each leave at
// least one tag at 1, a click never hides both kinds; within this class that state can come only
// from the stored settings.
void TFormImpSel::i1MouseUp()
{
    i1Tag = 1;
    i2Tag = 0;
    ShowKindSwitches();
    FilterOldJobs();
}

void TFormImpSel::i2MouseUp()
{
    i1Tag = 0;
    i2Tag = 1;
    ShowKindSwitches();
    FilterOldJobs();
}

// The event type is tested before the cast, since only a mouse event has a button. A left release
// on one of the three switches is consumed here; everything else goes on to the base class.
bool TFormImpSel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == iVse)
            iVseMouseUp();
        else if (watched == i1)
            i1MouseUp();
        else if (watched == i2)
            i2MouseUp();
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Draws a framed letter in place of the number: kind 1 takes "p" from "pv", kind 2 takes "v", and
// any other value leaves the frame empty. Other columns, and rows beyond the visible ones, return
// with `handled` untouched.
void TFormImpSel::nxdbgAkceCustomDrawCell(
    QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled)
{
    if (column != nxdbgAkce->columnIndex(u"TypTessora"_s) || row >= cdsAkce->visibleCount())
        return;
    const int kind = int(cdsAkce->visibleRow(row).integer(u"TypTessora"_s));
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The cell is painted completely here, so the background has to follow the selection too.
    painter.fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    painter.setPen(kind == 1 ? QColor(200, 200, 255) : QColor(Qt::blue));
    if (kind == 1 || kind == 2)
        painter.drawText(option.rect, Qt::AlignCenter, u"pv"_s.mid(kind - 1, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width. In a cell 17 wide the
    // rectangle is 12 wide and its outline 13, which leaves 2 free pixels on each side.
    painter.drawRect(option.rect.adjusted(2, 2, -3, -3));
    handled = true;
}

void TFormImpSel::nxbImportClick()
{
    if (!HasCurrentRow(*cdsAkce)) {
        ShowMessageBox(u"Nejdříve označte akci."_s, mkInformation, mbOK);
        return;
    }
    // The number is checked as a 64-bit value before it is narrowed to int for the spin box.
    const qint64 number = FieldIntOrZero(*cdsAkce, JobKey);
    const qint64 typAkce = FieldIntOrZero(*cdsAkce, u"TypAkce"_s);
    // Only electrical and lightning-protection jobs have a report and tables to take over.
    if ((typAkce != 1 && typAkce != 2) || number < 1 || number > LastOldJobNumber) {
        ShowMessageBox(
            u"Tuto akci nelze importovat: importovat lze jen akce elektro a hromosvody s číslem 1 až 99999."_s,
            mkInformation, mbOK);
        return;
    }
    {
        // The number and the type must be set before ShowModal, because showing the window starts
        // its import. Type 1 picks "E" from "EHS" and type 2 picks "H"; the check above keeps the
        // third letter out of reach. The block ends the import window's life before the chooser
        // closes.
        TFormImport import(m_main, *FormParadox, this);
        CenterForm(import, this);
        import.seCisloAkce->setValue(int(number));
        import.SetOldJobType(u"EHS"_s.mid(int(typAkce) - 1, 1));
        ShowModal(import);
    }
    // The chooser closes after the import whether or not errors were listed; the import window has
    // already shown them.
    accept();
}

void TFormImpSel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_hiddenOpener.hideFor(*this);
}

// Each way of closing the chooser passes through here, so the hidden opener comes back after an
// import as well as after a cancel.
void TFormImpSel::hideEvent(QHideEvent *event)
{
    m_hiddenOpener.showAgain();
    QDialog::hideEvent(event);
}

void TFormImpSel::changeEvent(QEvent *event)
{
    // The same event also reports minimizing and restoring, hence the second condition.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QDialog::changeEvent(event);
}
