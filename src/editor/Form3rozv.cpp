/*
 * Builds a page for measured places and their circuits: a master list with its edits on top and a
 * circuit grid below, both working on tables that FormDB holds. MasterDetailLists ties the two
 * tables together, while this code adds the preset lists, the choice between two column views and
 * a drop-down list of ready-made descriptions. Construction has a fixed order: widgets first, then
 * connectLists, then the presets and the stored column view, since each step uses what the one
 * before made. Pending edits are posted before another window works on the data or the page is
 * left. One timer looks after whichever list is open and stops itself when none is.
 */
#include "editor/Form3rozv.h"

#include "core/DataLayout.h"
#include "core/EditColor.h"
#include "core/FormDB.h"
#include "core/FormInput.h"
#include "core/GridHelpers.h"
#include "core/JobTypes.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "editor/Form0titul.h"
#include "editor/JobSettings.h"
#include "editor/MasterDetailLists.h"
#include "editor/PresetLists.h"
#include "editor/TablePageRules.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/DataControls.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm3rozv *Form3rozv = nullptr;

namespace {

// Preset codes become indexes of m_presetItems by subtracting this, so the protective devices sit
// at index 0 and comboItemChosen may address them there directly.
constexpr int FirstCircuitCode = PresetCode::ProtectiveDevices;
// Used both for the size hint of each list item and for the height of the whole list, so the two
// agree and no row is cut off.
constexpr int DescriptionItemHeight = 14;
constexpr int MemoLines = 3;

// The memo and the description list share this font, so a block looks the same in the list as it
// will in the memo, and the separator line gives a usable list width.
QFont fixedPitchFont()
{
    QFont font(u"Liberation Mono"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    return font;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// The caption the preset editor shows for a list of the circuit grid.
QString presetCaption(int code)
{
    switch (code) {
    case PresetCode::ProtectiveDevices:
        return u"Jištění obvodu"_s;
    case PresetCode::CircuitNames:
        return u"Jméno a popis obvodu"_s;
    case PresetCode::CableSizes:
        return u"Dimenze přívodu"_s;
    case PresetCode::InsulationResistances:
        return u"Izolační odpor [MOhm]"_s;
    default:
        return {};
    }
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------------

TForm3rozv::TForm3rozv(const PageWindow &window) : ReportPageWindow(u"Form3rozv"_s, window.page)
{
    Form3rozv = this;
    nxhpMain->setTitle(ReportText(3));
    buildWindow();
    // Needs the lists, buttons and name edit that buildWindow has just stored in the members.
    connectLists();

    m_jisteniColumn = DBGridColumnByField(*nxdbRozv2, u"JisteniObvodu"_s);
    QPalette listPalette = lbPopis->palette();
    listPalette.setColor(QPalette::Base, EditColor());
    lbPopis->setPalette(listPalette);

    // The page opens on the last switchboard and its last circuit.
    FormDB->cdsRozv1->Last();
    // The master has to move first: the circuits are linked to it by CisloMista, so this call
    // finds the last circuit of the switchboard chosen above.
    FormDB->cdsRozv2->Last();
    LoadAllCircuitPresets();
    LoadCircuitColumnView();
}

TForm3rozv::~TForm3rozv()
{
    // The focus moves while the window's children go; the page is no longer there to follow it.
    disconnect(qApp, nullptr, this, nullptr);
    // A newer page may already have put itself into the global pointer; only the page still
    // registered there clears it.
    if (Form3rozv == this)
        Form3rozv = nullptr;
}

std::unique_ptr<QWidget> CreateSwitchboardPage(const PageWindow &window)
{
    return CreateTablePage<TForm3rozv>(window);
}

void TForm3rozv::buildWindow()
{
    // Made in this order, so that the tab order runs from the list to the edits to the grid.
    QWidget *masterList = buildSwitchboardList();
    QWidget *masterEdits = buildHeader();
    arrangeTablePage(masterList, masterEdits, buildCircuits());

    // A child of the page itself and not of the header, so that it can lie over the circuit grid.
    // It belongs to no layout; OpenDescriptionList places it each time it opens.
    lbPopis = new QListWidget(this);
    lbPopis->setObjectName(u"lbPopis"_s);
    lbPopis->setSelectionMode(QAbstractItemView::MultiSelection);
    lbPopis->setFont(fixedPitchFont());
    lbPopis->setUniformItemSizes(true);
    lbPopis->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // A tick of one millisecond is affordable because the timer is started only when a cell editor
    // or the description list opens, and Timer1Timer stops it once neither is left.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm3rozv::Timer1Timer);
    connect(qApp, &QApplication::focusChanged, this, [this] { updatePictureVisibility(); });
}

QWidget *TForm3rozv::buildSwitchboardList()
{
    MasterListPanel master = BuildMasterList(nxhpMain, u"Místa měření:"_s, u"nxdbRozv1"_s, FormDB->cdsRozv1,
        u"MistoMereni"_s, u"Místo měření"_s, false,
        { u"nxbRozv1New"_s, u"Přidat místo"_s, u"nxbRozv1Del"_s, u"Smazat"_s, u"nxbRozv1Copy"_s,
            u"Kopírovat celé místo"_s });
    m_masterList = master.list;
    nxdbRozv1 = master.list.grid;
    pPozPoc1 = master.position;
    nxbRozv1New = master.list.newButton;
    nxbRozv1Del = master.list.deleteButton;
    nxbRozv1Copy = master.list.copyButton;
    masterArrows = master.list.arrows;
    return master.panel;
}

QWidget *TForm3rozv::buildHeader()
{
    ClientDataSet *boards = FormDB->cdsRozv1;
    auto *header = new QWidget(nxhpMain);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);

    // Never shown: it is bound to CisloMista, the field that links the circuits to their place.
    dbePomCislo1 = new QLineEdit(header);
    dbePomCislo1->setObjectName(u"dbePomCislo1"_s);
    dbePomCislo1->hide();
    FieldLink::bind(dbePomCislo1, boards, u"CisloMista"_s);

    grid->addWidget(label(u"Místo měření:"_s, header), 0, 0);
    dbeMistoMereni = new QLineEdit(header);
    dbeMistoMereni->setObjectName(u"dbeMistoMereni"_s);
    UseEditColorWhileFocused(*dbeMistoMereni);
    // The list shows the name while it is typed.
    connect(FieldLink::bind(dbeMistoMereni, boards, u"MistoMereni"_s), &FieldLink::edited, this,
        [this] { FieldLink::of(dbeMistoMereni)->post(); });
    grid->addWidget(dbeMistoMereni, 0, 1, 1, 2);

    grid->addWidget(label(u"Stručný popis:"_s, header), 1, 0, Qt::AlignTop);
    // Made ahead of the memo, whose constructor takes it, but laid out further down in the row of
    // the fault check box.
    lMaxMemo1 = new QLabel(u"!!! překročen maximální počet řádků !!!"_s, header);
    lMaxMemo1->setObjectName(u"lMaxMemo1"_s);
    lMaxMemo1->setStyleSheet(u"color: rgb(255, 0, 0);"_s);
    lMaxMemo1->hide();
    dbmPopis = new TitleMemo(MemoLines, lMaxMemo1, header);
    dbmPopis->setObjectName(u"dbmPopis"_s);
    dbmPopis->setFont(fixedPitchFont());
    dbmPopis->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for exactly the permitted lines plus 12 pixels for frame and margins: with a line
    // spacing of 15 this gives 15 * 3 + 12 = 57.
    dbmPopis->setFixedHeight(QFontMetrics(dbmPopis->font()).lineSpacing() * MemoLines + 12);
    dbmPopis->setTabChangesFocus(true);
    UseEditColorWhileFocused(*dbmPopis);
    FieldLink::bind(dbmPopis, boards, u"Popis"_s);
    grid->addWidget(dbmPopis, 1, 1);
    // A plain label takes no focus when clicked, so the focus stays in the memo or the list and
    // updatePictureVisibility does not hide the arrow in the middle of the click. The click itself
    // is handled in eventFilter.
    pTlPopis = new QLabel(u"▼"_s, header);
    pTlPopis->setObjectName(u"pTlPopis"_s);
    pTlPopis->setCursor(Qt::PointingHandCursor);
    pTlPopis->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pTlPopis->setVisible(false);
    grid->addWidget(pTlPopis, 1, 2, Qt::AlignTop);

    auto *flags = new QHBoxLayout;
    dbcbZavada = new QCheckBox(u"Závada"_s, header);
    dbcbZavada->setObjectName(u"dbcbZavada"_s);
    FieldLink::bind(dbcbZavada, boards, u"Zavada"_s);
    flags->addWidget(dbcbZavada);
    flags->addWidget(lMaxMemo1);
    flags->addStretch();
    // Over the circuits whose columns it switches, as the rooms page has its column link; the
    // row of buttons under the grid has no room for it.
    xwlSloupce = LinkLabel(u"xwlSloupce"_s, u"přepnout zobrazení"_s, header);
    // The Tag holds the current column view: 1 shows the insulation resistance in one column, 2
    // splits it into two. It must start at 1 to match the columns that buildCircuitColumns makes
    // visible.
    xwlSloupce->setProperty("Tag", 1);
    flags->addWidget(xwlSloupce);
    grid->addLayout(flags, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    return header;
}

QWidget *TForm3rozv::buildCircuits()
{
    auto *panel = new QWidget(nxhpMain);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    nxdbRozv2 = new DataGrid(panel);
    nxdbRozv2->setObjectName(u"nxdbRozv2"_s);
    buildCircuitColumns();
    nxdbRozv2->setDataSet(FormDB->cdsRozv2);
    // The circuit's name takes what the other columns leave, in either view.
    FitColumnsToGrid(*nxdbRozv2, 1);
    nxdbRozv2->editorCreated = [this](QWidget *editor, int column) { circuitEditorCreated(editor, column); };
    layout->addWidget(nxdbRozv2, 1);

    // The grid is entered here and the buttons by the next call; connectLists then hands the
    // completed set to MasterDetailLists.
    m_detailList.grid = nxdbRozv2;
    QHBoxLayout *buttons = BuildDetailButtons(m_detailList,
        { u"nxbRozv2New"_s, u"Přidat obvod"_s, u"nxbRozv2Del"_s, u"Smazat"_s, u"nxbRozv2Copy"_s,
            u" Kopírovat obvod"_s },
        panel);
    nxbRozv2New = m_detailList.newButton;
    nxbRozv2Del = m_detailList.deleteButton;
    nxbRozv2Copy = m_detailList.copyButton;
    detailArrows = m_detailList.arrows;
    layout->addLayout(buttons);

    auto *legend = new QHBoxLayout;
    legend->addWidget(label(u"↑ závada"_s, panel));
    legend->addStretch();
    legend->addWidget(label(u"Tip: Pro přechod do další kolonky používejte klávesu [Enter]"_s, panel));
    layout->addLayout(legend);

    auto *exchange = new QHBoxLayout;
    nxbExp1 = NamedButton(u"nxbExp1"_s, u"exp.ozn.>"_s, panel);
    nxbExp1->setProperty("Tag", 1);
    nxbExpVse = NamedButton(u"nxbExpVse"_s, u"exp.vše >"_s, panel);
    nxbExpVse->setProperty("Tag", 0);
    nxbImp = NamedButton(u"nxbImp"_s, u" import <"_s, panel);
    nxbExpXls = NamedButton(u"nxbExpXls"_s, u"exp.>"_s, panel);
    nxbImpXls = NamedButton(u"nxbImpXls"_s, u"imp.<"_s, panel);
    for (QPushButton *button : { nxbExp1, nxbExpVse, nxbImp })
        exchange->addWidget(button);
    exchange->addStretch();
    exchange->addWidget(nxbExpXls);
    exchange->addWidget(nxbImpXls);
    layout->addLayout(exchange);

    using Services = std::function<void(TForm3rozv &)>;
    // Edits still open in the controls are posted first, so that the service finds them in the
    // tables. The test for an empty service matters because calling an empty std::function throws.
    const auto run = [this](const Services &service) {
        lists().postEdits();
        if (service)
            service(*this);
    };
    // The service is looked up at the click, not when the page is built, so it may be set later.
    // It has to be tested before wrapping: a lambda around an empty function would itself count as
    // set and pass the test in run.
    connect(nxbExp1, &QPushButton::clicked, this, [run] {
        run(SwitchboardPageServices::exportTransferFile
                ? Services([](TForm3rozv &page) { SwitchboardPageServices::exportTransferFile(page, true); })
                : Services());
    });
    connect(nxbExpVse, &QPushButton::clicked, this, [run] {
        run(SwitchboardPageServices::exportTransferFile
                ? Services([](TForm3rozv &page) { SwitchboardPageServices::exportTransferFile(page, false); })
                : Services());
    });
    connect(nxbImp, &QPushButton::clicked, this, [run] { run(SwitchboardPageServices::importTransferFile); });
    connect(nxbExpXls, &QPushButton::clicked, this, [run] { run(SwitchboardPageServices::exportSpreadsheet); });
    connect(nxbImpXls, &QPushButton::clicked, this, [run] { run(SwitchboardPageServices::importSpreadsheet); });
    return panel;
}

// The order of these calls decides the column indexes, so it must stay in step with the Col
// constants and with the index 1 given to FitColumnsToGrid.
void TForm3rozv::buildCircuitColumns()
{
    using Kind = DataGridColumn::Kind;
    nxdbRozv2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"JisteniObvodu"_s,
        .caption = u"Jištění obvodu"_s,
        .width = 80,
        .editable = true,
        .comboFreeText = true,
        .objectName = u"NxDBJisteni"_s });
    nxdbRozv2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"JmenoPopisObvodu"_s,
        .caption = u"Jméno a popis obvodu"_s,
        .width = 134,
        .editable = true,
        .comboFreeText = true });
    nxdbRozv2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"DimenzePrivodu"_s,
        .caption = u"Dimenze vedení"_s,
        .width = 80,
        .editable = true,
        .comboFreeText = true });
    nxdbRozv2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"IzolacniOdpor"_s,
        .caption = u"Izolační odpor [MOhm]"_s,
        .width = 100,
        .editable = true,
        .comboFreeText = true,
        .objectName = u"NxDBIzolOdpor"_s });
    // This column and the next show two parts of the same IzolacniOdpor text that the column
    // before shows whole. They start hidden, and ToggleColumnView shows either the whole or the
    // two parts, so a value is not editable in two places at once.
    nxdbRozv2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"IzolacniOdpor"_s,
        .caption = u"Izol.R[MOhm]"_s,
        .width = 90,
        .visible = false,
        .editable = true,
        .comboFreeText = true,
        .objectName = u"NxVC1"_s,
        .tag = ResistancePartLength,
        .partOf = ResistancePart,
        .withPart = WithResistancePart });
    nxdbRozv2->addColumn({ .kind = Kind::Text,
        .fieldName = u"IzolacniOdpor"_s,
        .caption = u"Z[Ohm]"_s,
        .width = 56,
        .visible = false,
        .editable = true,
        .objectName = u"NxVC2"_s,
        .tag = ImpedancePartLength,
        .partOf = ImpedancePart,
        .withPart = WithImpedancePart });
    nxdbRozv2->addColumn({ .kind = Kind::Check,
        .fieldName = u"Zavada"_s,
        .caption = u"Z"_s,
        .width = 22,
        .checkedValue = 1,
        .uncheckedValue = 0 });
    nxdbRozv2->addColumn({ .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .caption = QString(), .width = 20 });
}

void TForm3rozv::connectLists()
{
    MasterDetailLists::Setup setup;
    setup.master = FormDB->cdsRozv1;
    setup.detail = FormDB->cdsRozv2;
    setup.linkField = u"CisloMista"_s;
    setup.masterList = m_masterList;
    setup.detailList = m_detailList;
    setup.position = pPozPoc1;
    setup.masterName = dbeMistoMereni;
    setup.focusBeforeAdd = nxbDalsi;
    setup.noMasterWarning = u"Nejdříve zadejte místo měření."_s;
    setup.fillNewMaster = [](ClientDataSet &boards, const std::optional<RowView> &) {
        boards.FieldByName(u"MistoMereni"_s).setAsString(QString());
    };
    setup.firstDetailColumn = ColJisteni;
    // Asked through a function because the answer changes with the column view.
    setup.lastDetailColumn = [this] { return lastDataColumn(); };
    setup.afterDetailAdded = [this] { afterCircuitAdded(); };
    setup.detailCellEntered = [this](const GridCell &cell) { circuitCellEntered(cell.row, cell.column); };
    // While a cell's list is dropped down, the Down key has to move within that list and must not
    // add a circuit.
    setup.mayAddByDown = [this] { return !CellListDroppedDown(*nxdbRozv2); };
    m_lists = std::make_unique<MasterDetailLists>(std::move(setup), nullptr);
}

void TForm3rozv::FormActivate()
{
    m_lists->EnsureFirstMaster();
}

// ---- Leaving ------------------------------------------------------------------------------------

void TForm3rozv::beforeLeavingPage()
{
    m_lists->postEdits();
}

// Works like the exchange buttons: edits are posted even when no calculator is set, and the
// calculator is called only if there is one.
void TForm3rozv::nxbMagicClick()
{
    m_lists->postEdits();
    if (SwitchboardPageServices::showImpedanceCalculator)
        SwitchboardPageServices::showImpedanceCalculator(*this);
}

// ---- Preset lists -------------------------------------------------------------------------------

const QStringList &TForm3rozv::presetItems(int code) const
{
    // The result is a reference, so the empty list for an unknown code must outlive the call.
    // Codes outside the array, such as the 0 of a column without presets, end up here.
    static const QStringList none;
    const int index = code - FirstCircuitCode;
    return index >= 0 && index < int(m_presetItems.size()) ? m_presetItems[size_t(index)] : none;
}

// Makes sure the preset file exists, reads it and hands the items to the widget that shows them.
// If the default file cannot be written, the message appears and the reading is still tried; if
// that fails too, the built-in lines are used, so the list is filled in either case.
void TForm3rozv::LoadCircuitPresets(int code)
{
    const int index = code - FirstCircuitCode;
    if (index < 0 || index >= int(m_presetItems.size()))
        return;
    QString error;
    if (!WriteDefaultPresetFile(code, false, &error))
        ShowMessageBox(error, mkError, mbOK);
    QStringList lines;
    try {
        lines = ReadListFile(PresetListFile(code));
    } catch (const TessoraError &failure) {
        // A list that cannot be read offers the built-in items; the file stays as it is.
        ShowMessageBox(failure.message(), mkError, mbOK);
        lines = DefaultPresetLines(code);
    }
    QStringList &items = m_presetItems[size_t(index)];
    // Descriptions belong to the memo and not to a grid column, so they go to the description list
    // and skip the combo columns below.
    if (code == PresetCode::SwitchboardDescriptions) {
        items = DescriptionBlockItems(lines);
        fillDescriptionList();
        return;
    }
    items = PresetComboItems(lines);
    // All columns are checked because one code can serve two of them: the whole resistance and its
    // R part both offer the insulation resistances.
    for (int column = 0; column < nxdbRozv2->columnCount(); ++column)
        if (presetCodeOfColumn(column) == code)
            nxdbRozv2->column(column).comboItems = items;
}

void TForm3rozv::LoadAllCircuitPresets()
{
    // Counts through the codes, which therefore have to stay consecutive between these two ends.
    for (int code = PresetCode::ProtectiveDevices; code <= PresetCode::InsulationResistances; ++code)
        LoadCircuitPresets(code);
}

int TForm3rozv::presetCodeOfColumn(int column) const
{
    switch (column) {
    case ColJisteni:
        return PresetCode::ProtectiveDevices;
    case ColObvod:
        return PresetCode::CircuitNames;
    case ColDimenze:
        return PresetCode::CableSizes;
    case ColOdpor:
    case ColOdporR:
        return PresetCode::InsulationResistances;
    default:
        return 0;
    }
}

// The lists are read again from their files after the editor returns, so changes show in the grid
// at once.
void TForm3rozv::editCircuitPresets(int code)
{
    EditPresetFile(presetCaption(code), QString::number(code), PresetListFile(code), 300, false, true);
    LoadAllCircuitPresets();
}

// ---- Circuit grid -------------------------------------------------------------------------------

int TForm3rozv::columnView() const
{
    return xwlSloupce->property("Tag").toInt();
}

int TForm3rozv::lastDataColumn() const
{
    return columnView() == 2 ? ColOdporZ : ColOdpor;
}

QComboBox *TForm3rozv::openComboEditor() const
{
    return qobject_cast<QComboBox *>(nxdbRozv2->cellEditor());
}

// Drops the list down by itself when an empty cell is entered, to save the user a key. Lists of
// two items or fewer stay closed, and a filled cell is left alone so that its value is not changed
// by accident.
void TForm3rozv::circuitCellEntered(int row, int column)
{
    const int code = presetCodeOfColumn(column);
    if (code == 0 || presetItems(code).size() <= 2)
        return;
    const QString text = FormDB->cdsRozv2->visibleRow(row).text(u"IzolacniOdpor"_s);
    bool empty = false;
    // The R column is judged by its own part of the text: a field that holds only an impedance is
    // not empty as a whole, yet its R cell is, and the list should open.
    if (column == ColOdporR)
        empty = ResistancePart(text).isEmpty();
    else
        empty = FormDB->cdsRozv2->visibleRow(row).text(nxdbRozv2->column(column).fieldName).isEmpty();
    if (empty)
        DropDownCell(*nxdbRozv2, row, column);
}

void TForm3rozv::afterCircuitAdded()
{
    if (presetItems(PresetCode::ProtectiveDevices).size() > 2)
        DropDownCell(*nxdbRozv2, FormDB->cdsRozv2->currentPosition(), m_jisteniColumn);
}

void TForm3rozv::circuitEditorCreated(QWidget *editor, int column)
{
    PrepareCellEditor(*editor);
    // The Z[Ohm] column has a plain text editor, which gets the common preparation above and needs
    // nothing of what follows.
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    static const QStringList names = { u"nxcbJisteni"_s, u"nxcbObvod"_s, u"nxcbDimenze"_s, u"nxcbOdpor"_s };
    const int code = presetCodeOfColumn(column);
    // Runs parallel to the names above, so both must keep the same order. Both resistance columns
    // share one code and so get the same object name.
    const std::array<int, 4> codes = { PresetCode::ProtectiveDevices, PresetCode::CircuitNames, PresetCode::CableSizes,
        PresetCode::InsulationResistances };
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            box->setObjectName(names[qsizetype(i)]);
    // The signal activated comes only from a choice by the user, not when the program sets the
    // item, so filling the editor does not set off comboItemChosen.
    connect(box, &QComboBox::activated, this, [this, box, column](int index) { comboItemChosen(box, column, index); });
    Timer1->start();
}

void TForm3rozv::comboItemChosen(QComboBox *box, int column, int index)
{
    const int code = presetCodeOfColumn(column);
    if (box->itemText(index) == PresetEditorItem) {
        // The editor's item never reaches the cell: the cell keeps what it holds.
        box->hidePopup();
        nxdbRozv2->cancelEditing();
        editCircuitPresets(code);
        return;
    }
    if (code == PresetCode::ProtectiveDevices) {
        // The group of the chosen item moves up, so devices used last are offered first. The new
        // order lives in memory here; the next LoadCircuitPresets builds the list from the file
        // again.
        QStringList &items = m_presetItems[0];
        items = MoveProtectionGroupToTop(items, index);
        nxdbRozv2->column(m_jisteniColumn).comboItems = items;
    }
}

// ---- Column view --------------------------------------------------------------------------------

void TForm3rozv::LoadCircuitColumnView()
{
    // A missing value reads as 0 in the job file, which is neither view, and as 1 in the program
    // settings. If the outcome is 2, the page, still in view 1 after building, is toggled and 2 is
    // written to the job. If no toggle is needed but the job had no valid value, the view is
    // written so that the job has one from now on.
    const int stored = IniFile(JobInitFileOf(job())).ReadInteger(JobSettingsSection::eRozv, u"Sloupce"_s, 0);
    const int program
        = IniFile(Globals.DataDir + DataLayout::SettingsFile).ReadInteger(JobSettingsSection::eRozv, u"Sloupce"_s, 1);
    const int view = ChosenOneOrTwo(stored, program);
    if (view != columnView())
        ToggleColumnView(false);
    else if (IsUnknownOneOrTwo(stored))
        writeColumnView(view, false);
}

void TForm3rozv::ToggleColumnView(bool byUser)
{
    // An open cell editor may sit in a column that is about to be hidden, so its edit is completed
    // first.
    nxdbRozv2->finishEditing();
    const int view = columnView() == 1 ? 2 : 1;
    nxdbRozv2->setColumnVisible(ColOdpor, view == 1);
    nxdbRozv2->setColumnVisible(ColOdporR, view == 2);
    nxdbRozv2->setColumnVisible(ColOdporZ, view == 2);
    xwlSloupce->setProperty("Tag", view);
    writeColumnView(view, byUser);
}

// The job file is written on every change, the program settings only when the user made the
// choice. A failure on the job file is reported but does not keep the program settings from being
// written.
void TForm3rozv::writeColumnView(int view, bool programToo)
{
    IniFile settings(EnsureFolderFor(JobInitFileOf(job())));
    if (!settings.WriteInteger(JobSettingsSection::eRozv, u"Sloupce"_s, view))
        ShowMessageBox(settings.lastError(), mkError, mbOK);
    if (!programToo)
        return;
    IniFile program(Globals.DataDir + DataLayout::SettingsFile);
    if (!program.WriteInteger(JobSettingsSection::eRozv, u"Sloupce"_s, view))
        ShowMessageBox(program.lastError(), mkError, mbOK);
}

// ---- Description list ---------------------------------------------------------------------------

void TForm3rozv::fillDescriptionList()
{
    lbPopis->clear();
    lbPopis->addItems(presetItems(PresetCode::SwitchboardDescriptions));
    for (int i = 0; i < lbPopis->count(); ++i)
        lbPopis->item(i)->setSizeHint(QSize(0, DescriptionItemHeight));
}

// Also closes the list when it is already open, so the arrow and Alt+Down work as a switch.
void TForm3rozv::OpenDescriptionList()
{
    if (lbPopis->isVisible()) {
        lbPopis->hide();
        dbmPopis->setFocus();
        return;
    }
    const QFontMetrics metrics(lbPopis->font());
    const int width = metrics.horizontalAdvance(DescriptionSeparator()) + 2 * lbPopis->frameWidth()
        + lbPopis->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // At most 25 rows are shown and the rest is scrolled to: 9 items give 9 * 14 + 4 = 130 pixels,
    // 40 items give 25 * 14 + 4 = 354.
    const int height = std::min(lbPopis->count(), 25) * DescriptionItemHeight + 4;
    QPoint at = dbmPopis->mapTo(this, QPoint(0, dbmPopis->height()));
    // Keeps the list inside the window. With a window of 800, a list of 400 and the memo at 500,
    // it moves left to 400; a list wider than the window starts at 0 and is cut to the window's
    // width below.
    at.setX(std::max(0, std::min(at.x(), this->width() - width)));
    lbPopis->setGeometry(at.x(), at.y(), std::min(width, this->width()), height);
    // Clears the selection left from the last opening.
    selectDescriptionBlock(-1);
    lbPopis->show();
    lbPopis->raise();
    // The focus has to be set before the timer runs, since Timer1Timer hides a visible list that
    // does not have it.
    lbPopis->setFocus();
    Timer1->start();
}

// Selects the three text lines of the block that holds the item, or nothing for a negative index,
// and remembers the choice for Enter and the mouse release. Every fourth item, starting at 0, is a
// separator: block 1 covers items 1 to 3, block 2 items 5 to 7.
void TForm3rozv::selectDescriptionBlock(int index)
{
    const int count = lbPopis->count();
    const int block = index < 0 ? 0 : DescriptionBlockOfItem(index, count);
    const QSignalBlocker blocker(lbPopis);
    for (int i = 0; i < count; ++i)
        lbPopis->item(i)->setSelected(index >= 0 && i >= 4 * block - 3 && i <= 4 * block - 1);
    // NoUpdate moves only the current row; otherwise the multi-selection list would change the
    // selection just made.
    if (index >= 0)
        lbPopis->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    m_chosenBlock = ChosenDescriptionBlock(index, count);
}

// Steps by whole blocks, four items at a time: from item 1 down to item 5, which is block 2. With
// nothing selected, Down starts at the first block and Up does nothing. Steps past either end stop
// at the first or last item.
void TForm3rozv::moveDescriptionSelection(int step)
{
    const bool none = lbPopis->selectedItems().isEmpty();
    int index = lbPopis->currentRow();
    if (none) {
        if (step < 0)
            return;
        index = 1;
    } else {
        index = std::clamp(index + 4 * step, 0, lbPopis->count() - 1);
    }
    selectDescriptionBlock(index);
    lbPopis->scrollToItem(lbPopis->item(index));
}

void TForm3rozv::ApplyDescriptionBlock(int block)
{
    lbPopis->hide();
    // Block 0 stands for editing the descriptions themselves; the switchboard's text is left as it
    // is and the lists are read again afterwards.
    if (block == 0) {
        dbmPopis->setFocus();
        EditPresetFile(u"Popis rozvaděče - na první řádek zadejte pomlčku, pak tři řádky, pomlčku, tři řádky, atd."_s,
            QString::number(PresetCode::SwitchboardDescriptions), PresetListFile(PresetCode::SwitchboardDescriptions),
            552, false, false);
        LoadAllCircuitPresets();
        return;
    }
    ClientDataSet &boards = *FormDB->cdsRozv1;
    if (!HasCurrentRow(boards))
        return;
    try {
        boards.Edit();
        boards.FieldByName(u"Popis"_s)
            .setAsString(DescriptionOfBlock(presetItems(PresetCode::SwitchboardDescriptions), block));
        boards.Post();
    } catch (const TessoraError &error) {
        // Takes the row out of edit mode after a failure, so the half-made change does not stay
        // pending. The focus then does not move on to the circuits.
        boards.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
        return;
    }
    enterCircuits();
}

void TForm3rozv::enterCircuits()
{
    // A switchboard without circuits gets its first one through the button's own click, so
    // everything tied to that button happens as it does for the user.
    if (FormDB->cdsRozv2->IsEmpty())
        nxbRozv2New->click();
    else
        nxdbRozv2->setFocus();
}

// Called on every focus change in the application. The list counts as well as the memo, because
// opening it takes the focus away from the memo and the arrow must stay to close it.
void TForm3rozv::updatePictureVisibility()
{
    const QWidget *focus = QApplication::focusWidget();
    pTlPopis->setVisible(focus && (focus == dbmPopis || focus == lbPopis || lbPopis->isAncestorOf(focus)));
}

// ---- Keys and events ----------------------------------------------------------------------------

bool TForm3rozv::memoKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        OpenDescriptionList();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter adds lines until there are three, then leaves the memo. From one line, the first two
    // presses return false and the memo breaks the line; the third posts the text and goes to the
    // circuits. In a text that already has three lines, Enter leaves from any of them.
    const bool onThirdLine = dbmPopis->textCursor().blockNumber() >= MemoLines - 1;
    if (!onThirdLine && dbmPopis->document()->blockCount() < MemoLines)
        return false;
    FieldLink::of(dbmPopis)->post();
    enterCircuits();
    return true;
}

bool TForm3rozv::descriptionListKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ApplyDescriptionBlock(m_chosenBlock);
        return true;
    case Qt::Key_Escape:
        lbPopis->hide();
        dbmPopis->setFocus();
        return true;
    // Up and Down are taken away from the list widget, which would move by single items and not by
    // blocks.
    case Qt::Key_Up:
        moveDescriptionSelection(-1);
        return true;
    case Qt::Key_Down:
        moveDescriptionSelection(1);
        return true;
    default:
        return false;
    }
}

// Returns true when the key is used up. Keys of the name, memo and description list are settled
// first; whatever remains is offered to the master and detail lists.
bool TForm3rozv::pageKeyDown(QObject *watched, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (watched == dbeMistoMereni && enter) {
        FieldLink::of(dbeMistoMereni)->post();
        dbmPopis->setFocus();
        return true;
    }
    if (watched == dbmPopis)
        return memoKeyDown(event);
    if (watched == lbPopis)
        return descriptionListKeyDown(event);
    return m_lists->detailKeyDown(watched, event);
}

bool TForm3rozv::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (watched == xwlSloupce) {
            ToggleColumnView(true);
            return true;
        }
        if (watched == pTlPopis) {
            OpenDescriptionList();
            return true;
        }
        // Mouse events of a list widget arrive at its viewport, not at the widget, so that is what
        // has to be compared.
        if (watched == lbPopis->viewport()) {
            // The block pressed is put in at the release.
            ApplyDescriptionBlock(m_chosenBlock);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == lbPopis->viewport()) {
            const QListWidgetItem *item = lbPopis->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // A press below the last item hits nothing and clears the selection. The event is
            // consumed, so the list's own multi-selection does not toggle the single item under
            // the mouse.
            selectDescriptionBlock(item ? lbPopis->row(item) : -1);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // Swallowed so that the list does not react; the press and release before it have already
        // chosen the block.
        if (watched == lbPopis->viewport())
            return true;
        break;
    default:
        break;
    }
    return ReportPageWindow::eventFilter(watched, event);
}

void TForm3rozv::Timer1Timer()
{
    bool needed = false;
    // While a combo editor exists its drop-down is fitted at each tick, since the user may open it
    // at any moment.
    if (QComboBox *box = openComboEditor()) {
        FitComboDropDown(*box);
        needed = true;
    }
    if (lbPopis->isVisible()) {
        // The list has no other way to notice that the user has gone elsewhere: losing the focus
        // closes it at the next tick.
        if (!lbPopis->hasFocus())
            lbPopis->hide();
        else
            needed = true;
    }
    // The timer runs while a list may be open; nothing to watch otherwise.
    if (!needed)
        Timer1->stop();
}
