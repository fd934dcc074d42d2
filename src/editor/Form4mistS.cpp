#include "editor/Form4mistS.h"

#include "core/DataLayout.h"
#include "core/EditColor.h"
#include "core/FormDB.h"
#include "core/RowOperations.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistA.h"
#include "editor/JobSettings.h"
#include "editor/PageWindowParts.h"
#include "editor/PresetTables.h"
#include "editor/TablePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/DataControls.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm4mistS *Form4mistS = nullptr;

namespace {

QString programSettingsFile()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

} // namespace

TForm4mistS::TForm4mistS(TForm4mist &page) : QDialog(&page), m_page(page)
{
    Form4mistS = this;
    setObjectName(u"Form4mistS"_s);
    setWindowTitle(u"xw Tessora"_s);
    resize(726, 528);
    setFixedWidth(726);

    auto *layout = new QHBoxLayout(this);
    MasterListPanel master = BuildMasterList(this, u"Seznam tabulek:"_s, u"nxdbMist1"_s, FormDB->cdsMist1x,
        u"NazevProstoru"_s, u"Tabulka"_s, false,
        { u"nxbMist1New"_s, u"Přidat tabulku"_s, u"nxbMist1Del"_s, u"Smazat"_s, u"nxbMist1Copy"_s,
            u" Kopírovat tabulku"_s },
        u"Zkratka"_s);
    m_masterList = master.list;
    nxdbMist1 = master.list.grid;
    pPozPoc1 = master.position;
    nxbMist1New = master.list.newButton;
    nxbMist1Del = master.list.deleteButton;
    nxbMist1Copy = master.list.copyButton;
    masterArrows = master.list.arrows;
    layout->addWidget(master.panel);

    auto *right = new QVBoxLayout;
    right->addWidget(buildHeader());
    right->addWidget(buildAppliances(), 1);
    layout->addLayout(right, 1);
    connectLists();

    // The switch as the rooms page has it, without the click's message.
    {
        const QScopedValueRollback guard(m_settingAutoTab, true);
        cbAutoTab->setChecked(page.autoTab());
    }
    // The window sees the keys of its controls first.
    qApp->installEventFilter(this);
}

TForm4mistS::~TForm4mistS()
{
    qApp->removeEventFilter(this);
    m_lists.reset();
    if (cbAutoTab->isChecked() != m_page.autoTab()) {
        m_page.setAutoTab(cbAutoTab->isChecked());
        IniFile program(programSettingsFile());
        if (!program.WriteBool(JobSettingsSection::eMist, u"AutoTab"_s, cbAutoTab->isChecked()))
            ShowMessageBox(program.lastError(), mkError, mbOK);
    }
    if (Form4mistS == this)
        Form4mistS = nullptr;
}

QWidget *TForm4mistS::buildHeader()
{
    ClientDataSet *tables = FormDB->cdsMist1x;
    auto *header = new QWidget(this);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(u"Zkr.:"_s, header), 0, 0);
    dbeZkratka = new QLineEdit(header);
    dbeZkratka->setObjectName(u"dbeZkratka"_s);
    dbeZkratka->setFixedWidth(30);
    UseEditColorWhileFocused(*dbeZkratka);
    connect(FieldLink::bind(dbeZkratka, tables, u"Zkratka"_s), &FieldLink::edited, this,
        [this] { FieldLink::of(dbeZkratka)->post(); });
    grid->addWidget(dbeZkratka, 0, 1);
    grid->addWidget(new QLabel(u"Název tabulky:"_s, header), 0, 2);
    dbeNazevProstoru = new QLineEdit(header);
    dbeNazevProstoru->setObjectName(u"dbeNazevProstoru"_s);
    UseEditColorWhileFocused(*dbeNazevProstoru);
    connect(FieldLink::bind(dbeNazevProstoru, tables, u"NazevProstoru"_s), &FieldLink::edited, this,
        [this] { FieldLink::of(dbeNazevProstoru)->post(); });
    grid->addWidget(dbeNazevProstoru, 0, 3);
    grid->setColumnStretch(3, 1);

    cbAutoTab = new QCheckBox(u"zobrazovat tabulky automaticky po stisknutí [ENTER]"_s, header);
    cbAutoTab->setObjectName(u"cbAutoTab"_s);
    connect(cbAutoTab, &QCheckBox::clicked, this, &TForm4mistS::cbAutoTabClick);
    grid->addWidget(cbAutoTab, 1, 0, 1, 4);
    return header;
}

QWidget *TForm4mistS::buildAppliances()
{
    using Kind = DataGridColumn::Kind;
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    nxdbMist2 = new DataGrid(panel);
    nxdbMist2->setObjectName(u"nxdbMist2"_s);
    nxdbMist2->addColumn(
        { .kind = Kind::Text, .fieldName = u"Zkratka"_s, .caption = u"Zkr."_s, .width = 32, .editable = true });
    nxdbMist2->addColumn({ .kind = Kind::Text,
        .fieldName = u"PopisSpotrebice"_s,
        .caption = u"Popis spotřebiče"_s,
        .width = 150,
        .editable = true });
    nxdbMist2->addColumn(
        { .kind = Kind::Text, .fieldName = u"IP"_s, .caption = u"IP"_s, .width = 24, .editable = true });
    nxdbMist2->addColumn(
        { .kind = Kind::Number, .fieldName = u"Nx"_s, .caption = u"Nx"_s, .width = 26, .editable = true, .tag = 3 });
    nxdbMist2->addColumn({ .kind = Kind::Number,
        .fieldName = u"P"_s,
        .caption = u"P [W]"_s,
        .width = 56,
        .editable = true,
        .mask = u"## ### ###"_s,
        .tag = 8 });
    nxdbMist2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"Kategorie"_s,
        .caption = u"Kategorie"_s,
        .width = 66,
        .editable = true,
        .comboItems = ApplianceCategories,
        .objectName = u"nxcbKategorie"_s });
    nxdbMist2->addColumn({ .kind = Kind::Number,
        .fieldName = u"OchNDN"_s,
        .caption = u"Měření"_s,
        .width = 52,
        .editable = true,
        .mask = u"0.00"_s,
        .tag = 9 });
    nxdbMist2->addColumn({ .kind = Kind::Text,
        .fieldName = u"Poznamka"_s,
        .caption = u"Další měření"_s,
        .width = 56,
        .editable = true });
    nxdbMist2->addColumn({ .kind = Kind::Check,
        .fieldName = u"Zavada"_s,
        .caption = u"Z"_s,
        .width = 22,
        .checkedValue = 1,
        .uncheckedValue = 0 });
    nxdbMist2->addColumn({ .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 20 });
    nxdbMist2->setDataSet(FormDB->cdsMist2x);
    // Every column in sight: the description takes what the others leave.
    FitColumnsToGrid(*nxdbMist2, ColPopis);
    nxdbMist2->editorCreated = [this](QWidget *editor, int column) {
        PrepareCellEditor(*editor);
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            if (nxdbMist2->column(column).kind == DataGridColumn::Kind::Number)
                UseNumberInput(*edit, column == ColOchNDN);
    };
    layout->addWidget(nxdbMist2, 1);

    m_detailList.grid = nxdbMist2;
    layout->addLayout(BuildDetailButtons(m_detailList,
        { u"nxbMist2New"_s, u"Přidat spotřebič"_s, u"nxbMist2Del"_s, u"Smazat"_s, u"nxbMist2Copy"_s,
            u"Kopírovat spotřebič"_s },
        panel));
    nxbMist2New = m_detailList.newButton;
    nxbMist2Del = m_detailList.deleteButton;
    nxbMist2Copy = m_detailList.copyButton;
    detailArrows = m_detailList.arrows;

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    nxbSetStop = NamedButton(u"nxbSetStop"_s, u"ZPĚT"_s, panel);
    connect(nxbSetStop, &QPushButton::clicked, this, [this] { done(mrCancel); });
    bottom->addWidget(nxbSetStop);
    layout->addLayout(bottom);
    return panel;
}

void TForm4mistS::connectLists()
{
    MasterDetailLists::Setup setup;
    setup.master = FormDB->cdsMist1x;
    setup.detail = FormDB->cdsMist2x;
    setup.linkField = u"CisloMist"_s;
    setup.masterList = m_masterList;
    setup.detailList = m_detailList;
    setup.position = pPozPoc1;
    setup.masterName = dbeNazevProstoru;
    setup.focusBeforeAdd = nxbSetStop;
    setup.noMasterWarning = u"Nejdříve zadejte název tabulky."_s;
    // Tables and presets are made as rooms and appliances of the rooms page.
    setup.fillNewMaster = FillNewRoom;
    setup.fillNewDetail = FillNewAppliance;
    setup.firstDetailColumn = ColZkratka;
    setup.lastDetailColumn = [] { return int(ColPoznamka); };
    setup.detailCellEntered = [this](const GridCell &cell) {
        if (cell.column == ColKategorie && FormDB->cdsMist2x->visibleRow(cell.row).text(u"Kategorie"_s).isEmpty())
            DropDownCell(*nxdbMist2, cell.row, cell.column);
    };
    setup.mayAddByDown = [this] { return !CellListDroppedDown(*nxdbMist2); };
    m_lists = std::make_unique<MasterDetailLists>(std::move(setup), nullptr);
    // A new table asks for its shortcut first.
    connect(nxbMist1New, &QPushButton::clicked, this, [this] {
        if (isVisible())
            dbeZkratka->setFocus();
    });
}

// ---- Showing and closing ------------------------------------------------------------------------

void TForm4mistS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the show has run, as the window's activation comes.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FormActivate();
    });
}

void TForm4mistS::FormActivate()
{
    m_lists->EnsureFirstMaster();
    m_page.hide();
}

void TForm4mistS::hideEvent(QHideEvent *event)
{
    m_lists->postEdits();
    MatchHeightAndCenter(m_page, this);
    m_page.show();
    QDialog::hideEvent(event);
}

void TForm4mistS::changeEvent(QEvent *event)
{
    HandleReportPageStateChange(*this, event);
    QDialog::changeEvent(event);
}

void TForm4mistS::cbAutoTabClick()
{
    if (m_settingAutoTab || cbAutoTab->isChecked())
        return;
    ShowMessageBox(u"Automatické zobrazování tabulek je nyní vypnuté.\r\n\r\n"
                   u"Tabulky můžete zobrazit ručně stisknutím tlačítka \"Magic\"."_s,
        mkInformation, mbOK);
}

// ---- Keys ---------------------------------------------------------------------------------------

bool TForm4mistS::shortcutKeyDown(QKeyEvent *event)
{
    if (IsEnterKey(*event)) {
        FieldLink::of(dbeZkratka)->post();
        dbeNazevProstoru->setFocus();
        return true;
    }
    // A typed letter takes the place of the one stored.
    if (event->key() != Qt::Key_Backspace && !ShortcutLetter(*event).isEmpty() && !dbeZkratka->text().isEmpty()) {
        ClientDataSet &tables = *FormDB->cdsMist1x;
        if (HasCurrentRow(tables)) {
            tables.Edit();
            tables.FieldByName(u"Zkratka"_s).setAsString(QString());
            tables.Post();
        }
    }
    return false;
}

bool TForm4mistS::FormKeyDown(QObject *watched, QKeyEvent *event)
{
    if (watched == dbeZkratka)
        return shortcutKeyDown(event);
    if (watched == dbeNazevProstoru && IsEnterKey(*event)) {
        m_lists->postEdits();
        if (FormDB->cdsMist2x->IsEmpty())
            nxbMist2New->click();
        else
            nxdbMist2->setFocus();
        return true;
    }
    if (watched == nxdbMist2 && CategoryCellKeyDown(*nxdbMist2, ColKategorie, *m_lists, event))
        return true;
    return m_lists->detailKeyDown(watched, event);
}

bool TForm4mistS::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && FormKeyDown(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---- The rooms page's Magic ---------------------------------------------------------------------

void InstallPresetTablePickers()
{
    RoomsPageServices::pickPresetAppliance = [](TForm4mist &page) {
        TForm4mistA &picker = *page.tablePicker();
        picker.PrepareTablePicker();
        CenterForm(picker, &page);
        picker.Timer1->start();
        return ShowModal(picker);
    };
    RoomsPageServices::editPresetTables = [](TForm4mist &page) {
        TForm4mistS editor(page);
        MatchHeightAndCenter(editor, &page);
        ShowModal(editor);
    };
}
