/*
 * Lets the user edit the rooms of an electrical job (cdsMist1) and the appliances measured in each
 * (cdsMist2), on a page with a room list, header edits bound to the current room, and an appliance
 * grid. The constructor builds the widgets, hands both lists to one MasterDetailLists object, then
 * loads the presets and the page settings, and each step relies on the one before. Typed values
 * reach the data sets through postEdits, so actions that read or leave the data call it first. An
 * empty description cell is filled from a drop-down list or from the preset picker, and a
 * short-lived timer switches between the two once the list has opened. The page settings live in
 * the job's settings file, while the program's file supplies the default print order.
 */
#include "editor/Form4mist.h"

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
#include "core/xwLabel.h"
#include "editor/Form4mistA.h"
#include "editor/JobSettings.h"
#include "editor/MasterDetailLists.h"
#include "editor/PresetLists.h"
#include "editor/PresetTables.h"
#include "editor/TablePageRules.h"
#include "editor/TitlePageRules.h"
#include "platform/CellComboBox.h"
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
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm4mist *Form4mist = nullptr;

namespace {

// The captions of the two columns the user may rename. They serve when the grid is built and again
// as the fallback in loadColumnCaptions when the job has none stored.
const QString DefaultCaption1 = u"Měření"_s;
const QString DefaultCaption2 = u"Další měření"_s;
// Suggestions for the unit of a room. The empty first entry allows a room without a unit, and the
// box is editable, so a unit outside this list can be typed as well.
const QStringList Units = { QString(), u"Ohm"_s, u"M Ohm"_s, u"m Ohm"_s, u"m"_s, u"V"_s, u"mA"_s, u"s"_s, u"ms"_s };

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QString programSettingsFile()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Colours a label in whichever way its class needs. For a plain label the palette is set along
// with the style sheet, because buildPrintOrder and SetRoomPrintMode read the colour of xwlBarva
// back from its palette.
void setTextColour(QLabel *label, const QColor &colour)
{
    // A link takes the colour under the mouse and away from it alike.
    if (auto *link = qobject_cast<TxwLabel *>(label)) {
        link->setEnterFontColor(colour);
        link->setLeaveFontColor(colour);
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setStyleSheet(u"color: %1;"_s.arg(colour.name()));
}

} // namespace

// Start values of a new room, called by MasterDetailLists. The unit carries over from the previous
// room, so after a room in "M Ohm" the next one starts in "M Ohm"; the first room starts in "Ohm".
void FillNewRoom(ClientDataSet &rooms, const std::optional<RowView> &previous)
{
    rooms.FieldByName(u"NazevProstoru"_s).setAsString(QString());
    rooms.FieldByName(u"MernaJednotka"_s).setAsString(previous ? previous->text(u"MernaJednotka"_s) : u"Ohm"_s);
}

// Both numbers start at 1, the same values MigrateAppliancePresets gives the rows it creates.
void FillNewAppliance(ClientDataSet &appliances)
{
    appliances.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1);
    appliances.FieldByName(u"Nx"_s).setAsInteger(1);
}

// ---- Migration of the old appliance list ----------------------------------------------------------

void MigrateAppliancePresets(const QStringList &listItems)
{
    IniFile program(programSettingsFile());
    // The last two entries of the list are not appliances and are left out by the loop below, so a
    // list of two or fewer has nothing to take over. The flag PrevedeneSpot marks a list that was
    // already handled.
    if (listItems.size() <= 2 || program.ReadBool(JobSettingsSection::eMist, u"PrevedeneSpot"_s, false) || !FormDB)
        return;
    // Noted first: whatever happens below, the list is taken over only once.
    program.WriteBool(JobSettingsSection::eMist, u"PrevedeneSpot"_s, true);
    ClientDataSet &tables = *FormDB->cdsMist1x;
    ClientDataSet &presets = *FormDB->cdsMist2x;
    try {
        // Read before Append, because afterwards the fields belong to the new, still empty row.
        const QString unit = HasCurrentRow(tables) ? tables.FieldByName(u"MernaJednotka"_s).asString() : u"Ohm"_s;
        tables.Append();
        tables.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        tables.FieldByName(u"NazevProstoru"_s).setAsString(u"z předchozí verze"_s);
        tables.FieldByName(u"MernaJednotka"_s).setAsString(unit);
        tables.FieldByName(u"Zavada"_s).setAsBoolean(false);
        tables.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
        tables.Post();
        // The new table's number is read back after Post, since this code does not assign it
        // itself. It ties each preset below to the table.
        const qint64 key = tables.FieldByName(u"CisloMist"_s).asInteger();
        // Drops the two trailing entries: a list of 10 items gives 8 presets, all with a count and
        // Nx of 1.
        for (const QString &item : listItems.mid(0, listItems.size() - 2)) {
            presets.Append();
            presets.FieldByName(u"CisloMist"_s).setAsInteger(key);
            presets.FieldByName(u"Sort"_s).setAsString(NewSortKey());
            presets.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
            presets.FieldByName(u"PocetSpotrebicu"_s).setAsInteger(1);
            presets.FieldByName(u"Nx"_s).setAsInteger(1);
            presets.FieldByName(u"Zavada"_s).setAsInteger(0);
            presets.FieldByName(u"PopisSpotrebice"_s).setAsString(item);
            presets.Post();
        }
    } catch (const TessoraError &error) {
        // Both data sets are cancelled because the error may come from either one, and a
        // half-filled row must not stay in edit. The flag is already written by now, so the next
        // start does not try again.
        tables.Cancel();
        presets.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// ---- Creation -----------------------------------------------------------------------------------

TForm4mist::TForm4mist(const PageWindow &window) : ReportPageWindow(u"Form4mist"_s, window.page)
{
    Form4mist = this;
    nxhpMain->setTitle(ReportText(4));

    // The file check below has to come before LoadAppliancePresets, which writes the default list
    // file. Checked later, a new installation would look like one with an old list, and the
    // default items would be migrated.
    IniFile program(programSettingsFile());
    m_autoTab = program.ReadBool(JobSettingsSection::eMist, u"AutoTab"_s, true);
    // A new installation has no old list to take over.
    if (!QFileInfo::exists(PresetListFile(PresetCode::Appliances)))
        program.WriteBool(JobSettingsSection::eMist, u"PrevedeneSpot"_s, true);

    // buildWindow has to come first: connectLists passes on the controls it stores in
    // m_masterList, m_detailList and pPozPoc1, and the column lookup needs the finished grid.
    buildWindow();
    connectLists();
    m_pocetColumn = DBGridColumnByField(*nxdbMist2, u"PocetSpotrebicu"_s);

    // The page opens on the last room and its last appliance.
    FormDB->cdsMist1->Last();
    // Positioned after the room, because the appliances belong to the room that is current.
    FormDB->cdsMist2->Last();
    LoadAppliancePresets();
    MigrateAppliancePresets(m_applianceItems);
    loadPageSettings();
    m_tablePicker = new TForm4mistA(FormDB->cdsMist1x, FormDB->cdsMist2x, FormDB->cdsMist2, this);
    nxbExpXls->show();
    nxbImpXls->show();
}

TForm4mist::~TForm4mist()
{
    // Cleared only while it still points to this page. If another page has been created before
    // this one is destroyed, the pointer already belongs to the new page and must stay.
    if (Form4mist == this)
        Form4mist = nullptr;
}

std::unique_ptr<QWidget> CreateRoomsPage(const PageWindow &window)
{
    return CreateTablePage<TForm4mist>(window);
}

void TForm4mist::buildWindow()
{
    // Made in this order, so that the tab order runs from the list to the edits to the grid.
    QWidget *masterList = buildRoomList();
    // Built in a statement of its own, because C++ leaves the evaluation order of function
    // arguments open. Nested calls in arrangeTablePage could create the widgets in another order
    // and change the tab order.
    QWidget *masterEdits = buildHeader();
    arrangeTablePage(masterList, masterEdits, buildAppliances());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // The timer is not started here. applianceEditorCreated starts it for a description cell, and
    // Timer1Timer stops it once that editor is gone.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm4mist::Timer1Timer);
}

QWidget *TForm4mist::buildRoomList()
{
    MasterListPanel master = BuildMasterList(nxhpMain, u"Seznam prostorů:"_s, u"nxdbMist1"_s, FormDB->cdsMist1,
        u"NazevProstoru"_s, u"Název prostoru"_s, false,
        { u"nxbMist1New"_s, u"Přidat prostor"_s, u"nxbMist1Del"_s, u"Smazat"_s, u"nxbMist1Copy"_s,
            u" Kopírovat prostor"_s });
    // Kept whole besides the single pointers below, because connectLists hands the complete set to
    // MasterDetailLists.
    m_masterList = master.list;
    nxdbMist1 = master.list.grid;
    pPozPoc1 = master.position;
    nxbMist1New = master.list.newButton;
    nxbMist1Del = master.list.deleteButton;
    nxbMist1Copy = master.list.copyButton;
    masterArrows = master.list.arrows;
    master.layout->addWidget(buildPrintOrder());
    return master.panel;
}

// Builds the choice of print order: order 1 prints the switchboards and then the rooms, order 2
// follows each switchboard with its rooms. The radio buttons and their captions carry the order in
// their Tag property, and clicks on the captions arrive through eventFilter.
QWidget *TForm4mist::buildPrintOrder()
{
    auto *box = new QWidget(nxhpMain);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 6, 0, 0);
    xwlTisk = new QLabel(u"TISK:"_s, box);
    xwlTisk->setObjectName(u"xwlTisk"_s);
    // This Tag is where the current print order is held. It starts at 1 to agree with rbTisk1,
    // which is checked below; roomPrintMode reads it.
    xwlTisk->setProperty("Tag", 1);
    // A hidden label that is there for its colour: the grey of the order not chosen is read from
    // it.
    xwlBarva = new QLabel(u"barva"_s, box);
    xwlBarva->setObjectName(u"xwlBarva"_s);
    setTextColour(xwlBarva, QColor(160, 160, 160));
    xwlBarva->hide();
    grid->addWidget(xwlTisk, 0, 0, 1, 3);

    const auto orderLabel = [box](const QString &name, const QString &text, int tag) {
        QLabel *link = LinkLabel(name, text, box);
        link->setProperty("Tag", tag);
        return link;
    };
    rbTisk1 = new QRadioButton(box);
    rbTisk1->setObjectName(u"rbTisk1"_s);
    rbTisk1->setProperty("Tag", 1);
    rbTisk1->setChecked(true);
    xwl1a = orderLabel(u"xwl1a"_s, u"rozváděče"_s, 1);
    xwl1b = orderLabel(u"xwl1b"_s, u"místnosti"_s, 1);
    rbTisk2 = new QRadioButton(box);
    rbTisk2->setObjectName(u"rbTisk2"_s);
    rbTisk2->setProperty("Tag", 2);
    xwl2a = orderLabel(u"xwl2a"_s, u"rozváděč1"_s, 2);
    xwl2b = orderLabel(u"xwl2b"_s, u"- místnosti"_s, 2);
    xwl2c = orderLabel(u"xwl2c"_s, u"rozváděč2"_s, 2);
    xwl2d = orderLabel(u"xwl2d"_s, u"- místnosti"_s, 2);
    grid->addWidget(rbTisk1, 1, 0, 2, 1);
    grid->addWidget(xwl1a, 1, 1);
    grid->addWidget(xwl1b, 2, 1);
    grid->addWidget(rbTisk2, 3, 0, 4, 1);
    grid->addWidget(xwl2a, 3, 1);
    grid->addWidget(xwl2b, 4, 1);
    grid->addWidget(xwl2c, 5, 1);
    grid->addWidget(xwl2d, 6, 1);
    // Order 2 has to be greyed by hand here, because SetRoomPrintMode returns at once when asked
    // for order 1 while the Tag already says 1.
    for (QLabel *link : { xwl2a, xwl2b, xwl2c, xwl2d })
        setTextColour(link, xwlBarva->palette().color(QPalette::WindowText));
    for (QRadioButton *button : { rbTisk1, rbTisk2 }) {
        const int tag = button->property("Tag").toInt();
        // Connected to clicked, not toggled, so the setChecked call within SetRoomPrintMode does
        // not come back here. The button is already checked when this runs, but the Tag still
        // holds the old order, so the change is noticed.
        connect(button, &QRadioButton::clicked, this, [this, tag] { SetRoomPrintMode(tag, true); });
    }
    return box;
}

// Builds the edits of the current room. They are bound to cdsMist1 by field name, apart from the
// notes checkbox, which is a setting of the page.
QWidget *TForm4mist::buildHeader()
{
    ClientDataSet *rooms = FormDB->cdsMist1;
    auto *header = new QWidget(nxhpMain);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);

    dbePomCislo1 = new QLineEdit(header);
    dbePomCislo1->setObjectName(u"dbePomCislo1"_s);
    dbePomCislo1->hide();
    FieldLink::bind(dbePomCislo1, rooms, u"CisloMist"_s);

    grid->addWidget(label(u"Název prostoru:"_s, header), 0, 0);
    dbeNazevProstoru = new QLineEdit(header);
    dbeNazevProstoru->setObjectName(u"dbeNazevProstoru"_s);
    UseEditColorWhileFocused(*dbeNazevProstoru);
    // The name is posted as soon as its link reports an edit. The other fields bound here have no
    // such connection and wait for a later post.
    connect(FieldLink::bind(dbeNazevProstoru, rooms, u"NazevProstoru"_s), &FieldLink::edited, this,
        [this] { FieldLink::of(dbeNazevProstoru)->post(); });
    grid->addWidget(dbeNazevProstoru, 0, 1, 1, 3);

    grid->addWidget(label(u"Poznámka:"_s, header), 1, 0);
    dbePoznamka = new QLineEdit(header);
    dbePoznamka->setObjectName(u"dbePoznamka"_s);
    UseEditColorWhileFocused(*dbePoznamka);
    FieldLink::bind(dbePoznamka, rooms, u"Poznamka"_s);
    grid->addWidget(dbePoznamka, 1, 1);
    // Not bound to a field: it applies to the notes of all rooms and is stored in the job's
    // settings file by cbTiskPoznClick.
    cbTiskPozn = new QCheckBox(u"Tisknout poznámky"_s, header);
    cbTiskPozn->setObjectName(u"cbTiskPozn"_s);
    connect(cbTiskPozn, &QCheckBox::clicked, this, &TForm4mist::cbTiskPoznClick);
    grid->addWidget(cbTiskPozn, 1, 2, 1, 2);

    grid->addWidget(label(u"Jednotka:"_s, header), 2, 0);
    auto *row = new QHBoxLayout;
    dbcbJednotka = new QComboBox(header);
    dbcbJednotka->setObjectName(u"dbcbJednotka"_s);
    dbcbJednotka->setEditable(true);
    KeepTypedText(*dbcbJednotka);
    dbcbJednotka->addItems(Units);
    UseEditColorWhileFocused(*dbcbJednotka);
    FieldLink::bind(dbcbJednotka, rooms, u"MernaJednotka"_s);
    row->addWidget(dbcbJednotka);
    dbcbZavada = new QCheckBox(u"Závada"_s, header);
    dbcbZavada->setObjectName(u"dbcbZavada"_s);
    FieldLink::bind(dbcbZavada, rooms, u"Zavada"_s);
    row->addWidget(dbcbZavada);
    row->addStretch();
    xwlSloupce = LinkLabel(u"xwlSloupce"_s, u"přejmenování sloupců"_s, header);
    row->addWidget(xwlSloupce);
    grid->addLayout(row, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    return header;
}

// Builds the appliance grid with its buttons and legend. The order of the addColumn calls must
// match the Col constants, because the rest of the page addresses the columns by those numbers.
QWidget *TForm4mist::buildAppliances()
{
    using Kind = DataGridColumn::Kind;
    auto *panel = new QWidget(nxhpMain);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    nxdbMist2 = new DataGrid(panel);
    nxdbMist2->setObjectName(u"nxdbMist2"_s);
    nxdbMist2->addColumn({ .kind = Kind::Number,
        .fieldName = u"PocetSpotrebicu"_s,
        .caption = u"Poč."_s,
        .width = 34,
        .editable = true,
        .tag = 3 });
    // The description accepts free text besides its list. The items are missing here because
    // LoadAppliancePresets sets them, also after the user has edited the list.
    nxdbMist2->addColumn({ .kind = Kind::Combo,
        .fieldName = u"PopisSpotrebice"_s,
        .caption = u"Popis spotřebiče"_s,
        .width = 150,
        .editable = true,
        .comboFreeText = true });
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
        .comboItems = ApplianceCategories });
    // This caption and the next are provisional; loadColumnCaptions replaces them with the job's
    // own names where it has some.
    nxdbMist2->addColumn({ .kind = Kind::Number,
        .fieldName = u"OchNDN"_s,
        .caption = DefaultCaption1,
        .width = 52,
        .editable = true,
        .mask = u"0.00"_s,
        .objectName = u"nxneOchrana"_s,
        .tag = 9 });
    nxdbMist2->addColumn(
        { .kind = Kind::Text, .fieldName = u"Poznamka"_s, .caption = DefaultCaption2, .width = 56, .editable = true });
    nxdbMist2->addColumn({ .kind = Kind::Check,
        .fieldName = u"Zavada"_s,
        .caption = u"Z"_s,
        .width = 22,
        .checkedValue = 1,
        .uncheckedValue = 0 });
    nxdbMist2->addColumn({ .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 20 });
    nxdbMist2->setDataSet(FormDB->cdsMist2);
    // Every column in sight, the defect flag and the copy icon too: the description takes what
    // the others leave.
    FitColumnsToGrid(*nxdbMist2, ColPopis);
    nxdbMist2->editorCreated = [this](QWidget *editor, int column) { applianceEditorCreated(editor, column); };
    layout->addWidget(nxdbMist2, 1);

    m_detailList.grid = nxdbMist2;
    QHBoxLayout *buttons = BuildDetailButtons(m_detailList,
        { u"nxbMist2New"_s, u"Přidat spotřebič"_s, u"nxbMist2Del"_s, u"Smazat"_s, u"nxbMist2Copy"_s,
            u"Kopírovat spotřebič"_s },
        panel);
    nxbMist2New = m_detailList.newButton;
    nxbMist2Del = m_detailList.deleteButton;
    nxbMist2Copy = m_detailList.copyButton;
    detailArrows = m_detailList.arrows;
    layout->addLayout(buttons);

    auto *legend = new QHBoxLayout;
    legend->addWidget(label(u"↑ závada"_s, panel));
    legend->addStretch();
    legend->addWidget(label(u"Tip: Používejte [Enter]"_s, panel));
    nxbExpXls = NamedButton(u"nxbExpXls"_s, u"exp.>"_s, panel);
    nxbImpXls = NamedButton(u"nxbImpXls"_s, u"imp.<"_s, panel);
    // Both spreadsheet buttons stay hidden until the constructor has finished its other work.
    nxbExpXls->hide();
    nxbImpXls->hide();
    legend->addWidget(nxbExpXls);
    legend->addWidget(nxbImpXls);
    layout->addLayout(legend);

    // The edits are posted first so that the export includes a value still being typed. While no
    // export service is set, the button does nothing more.
    connect(nxbExpXls, &QPushButton::clicked, this, [this] {
        lists().postEdits();
        if (RoomsPageServices::exportSpreadsheet)
            RoomsPageServices::exportSpreadsheet(*this);
    });
    connect(nxbImpXls, &QPushButton::clicked, this, [this] {
        lists().postEdits();
        if (RoomsPageServices::importSpreadsheet)
            RoomsPageServices::importSpreadsheet(*this);
    });
    return panel;
}

// Describes the two lists to MasterDetailLists, which from then on runs their buttons, keys and
// cell entry. The page adds what is special to it through the callbacks.
void TForm4mist::connectLists()
{
    MasterDetailLists::Setup setup;
    setup.master = FormDB->cdsMist1;
    setup.detail = FormDB->cdsMist2;
    setup.linkField = u"CisloMist"_s;
    setup.masterList = m_masterList;
    setup.detailList = m_detailList;
    setup.position = pPozPoc1;
    setup.masterName = dbeNazevProstoru;
    setup.focusBeforeAdd = nxbDalsi;
    setup.noMasterWarning = u"Nejdříve zadejte název prostoru."_s;
    setup.fillNewMaster = FillNewRoom;
    setup.fillNewDetail = FillNewAppliance;
    setup.firstDetailColumn = ColPocet;
    // Cell entry ends at the second renamable column, so the defect flag and the copy icon behind
    // it are not part of the typing path.
    setup.lastDetailColumn = [] { return int(ColPoznamka); };
    setup.detailCellEntered = [this](const GridCell &cell) { applianceCellEntered(cell.row, cell.column); };
    // While a cell's list is dropped down, the Down key has to move within that list and must not
    // add an appliance.
    setup.mayAddByDown = [this] { return !CellListDroppedDown(*nxdbMist2); };
    m_lists = std::make_unique<MasterDetailLists>(std::move(setup), nullptr);
}

void TForm4mist::FormActivate()
{
    m_lists->EnsureFirstMaster();
}

// ---- Settings of the page -----------------------------------------------------------------------

void TForm4mist::writeJobSetting(const QString &key, const QString &value)
{
    // A failed write is reported and nothing is rolled back, so the page goes on showing the new
    // setting although the file still has the old one.
    IniFile settings(EnsureFolderFor(JobInitFileOf(job())));
    if (!settings.WriteString(JobSettingsSection::eMist, key, value))
        ShowMessageBox(settings.lastError(), mkError, mbOK);
}

// Applies the stored settings to the freshly built page. A job without a print order reads as 0,
// and the program's value, or 1 if that is missing too, is offered as the fallback.
void TForm4mist::loadPageSettings()
{
    const IniFile settings(JobInitFileOf(job()));
    const int stored = settings.ReadInteger(JobSettingsSection::eMist, u"TiskRezim"_s, 0);
    const int order = ChosenOneOrTwo(
        stored, IniFile(programSettingsFile()).ReadInteger(JobSettingsSection::eMist, u"TiskRezim"_s, 1));
    // Order 2 is applied through SetRoomPrintMode, which also writes it to the job. Order 1 is
    // what the page already shows, so that call would return early; it is written here instead, if
    // the job had no valid value. A job with nothing stored thus gets the order fixed in its own
    // file and no longer follows the program's default.
    if (order != 1)
        SetRoomPrintMode(order, false);
    else if (IsUnknownOneOrTwo(stored))
        writeJobSetting(u"TiskRezim"_s, QString::number(order));
    {
        // While the guard holds, cbTiskPoznClick returns at once, so loading the stored state
        // neither asks a question nor writes it back. The old value returns at the end of the
        // block.
        const QScopedValueRollback guard(m_loadingNotes, true);
        cbTiskPozn->setChecked(settings.ReadBool(JobSettingsSection::eMist, u"TiskPozn"_s, false));
    }
    loadColumnCaptions();
}

void TForm4mist::loadColumnCaptions()
{
    const IniFile settings(JobInitFileOf(job()));
    nxdbMist2->column(ColOchNDN).caption
        = settings.ReadString(JobSettingsSection::eMist, u"Sloupec1"_s, DefaultCaption1);
    nxdbMist2->column(ColPoznamka).caption
        = settings.ReadString(JobSettingsSection::eMist, u"Sloupec2"_s, DefaultCaption2);
    // Changing a caption in the column description does not tell the view, so the header is
    // announced as changed. The range covers the two renamable columns, which stand side by side.
    nxdbMist2->model()->headerDataChanged(Qt::Horizontal, ColOchNDN, ColPoznamka);
}

// Asks for both captions in turn, starting from the present ones, and stores them together. The
// results of the two prompts are not checked, so both texts are written in any case.
void TForm4mist::renameColumns()
{
    QString first = nxdbMist2->column(ColOchNDN).caption;
    QString second = nxdbMist2->column(ColPoznamka).caption;
    InputText(u"Sloupce"_s, u"1. volitelný (číselný) sloupec:"_s, first, imPlain, 8);
    InputText(u"Sloupce"_s, u"2. volitelný (textový) sloupec:"_s, second, imPlain, 12);
    IniFile settings(EnsureFolderFor(JobInitFileOf(job())));
    IniFile::Batch batch(settings);
    settings.WriteString(JobSettingsSection::eMist, u"Sloupec1"_s, first);
    settings.WriteString(JobSettingsSection::eMist, u"Sloupec2"_s, second);
    if (!batch.flush())
        ShowMessageBox(settings.lastError(), mkError, mbOK);
    // Read back from the settings file rather than set from the two texts, so the header shows
    // what is really stored even when the write failed.
    loadColumnCaptions();
}

int TForm4mist::roomPrintMode() const
{
    return xwlTisk->property("Tag").toInt();
}

// Switches the print order: the Tag, the radio button and the caption colours first, then the
// job's file. With writeDefault, as for a click of the user, the order also becomes the program's
// default for jobs without one. Asking for the order already set does nothing and writes nothing.
void TForm4mist::SetRoomPrintMode(int order, bool writeDefault)
{
    if (order == roomPrintMode())
        return;
    xwlTisk->setProperty("Tag", order);
    (order == 1 ? rbTisk1 : rbTisk2)->setChecked(true);
    // The title xwlTisk is not recoloured on this page, so its palette gives the normal text
    // colour for the active order.
    const QColor active = xwlTisk->palette().color(QPalette::WindowText);
    const QColor inactive = xwlBarva->palette().color(QPalette::WindowText);
    for (QLabel *link : { xwl1a, xwl1b })
        setTextColour(link, order == 1 ? active : inactive);
    for (QLabel *link : { xwl2a, xwl2b, xwl2c, xwl2d })
        setTextColour(link, order == 2 ? active : inactive);
    writeJobSetting(u"TiskRezim"_s, QString::number(order));
    if (!writeDefault)
        return;
    IniFile program(programSettingsFile());
    if (!program.WriteInteger(JobSettingsSection::eMist, u"TiskRezim"_s, order))
        ShowMessageBox(program.lastError(), mkError, mbOK);
}

// Handles a click on the notes checkbox. Switching it on may need a confirmation, depending on how
// many rooms have a note and whether the current one does; switching it off is stored without a
// question.
void TForm4mist::cbTiskPoznClick()
{
    if (m_loadingNotes)
        return;
    if (cbTiskPozn->isChecked()) {
        // A note still being typed has to be in the data set before the rooms are counted.
        m_lists->postEdits();
        ClientDataSet &rooms = *FormDB->cdsMist1;
        const int note = rooms.fieldIndex(u"Poznamka"_s);
        int withNotes = 0;
        for (int i = 0; i < rooms.visibleCount(); ++i)
            if (!rooms.visibleRow(i).text(note).isEmpty())
                ++withNotes;
        // The check for a current row must stand first, since without one there is no position to
        // read a row from.
        const bool currentHasNote
            = HasCurrentRow(rooms) && !rooms.visibleRow(rooms.currentPosition()).text(note).isEmpty();
        if (AskBeforePrintingNotes(withNotes, currentHasNote)
            && ShowMessageBox(u"Skutečně si přejete tisknout poznámky u všech prostorů? (%1)"_s.arg(withNotes),
                   mkConfirmation, mbYes | mbNo | mbCancel)
                != mrYes)
            cbTiskPozn->setChecked(false);
    }
    // Written after the question, so the file gets the final state: an answer other than Yes has
    // unticked the box, and "0" is stored.
    writeJobSetting(u"TiskPozn"_s, cbTiskPozn->isChecked() ? u"1"_s : u"0"_s);
}

// ---- Leaving ------------------------------------------------------------------------------------

void TForm4mist::UpdateApplianceTotals()
{
    if (FormDB)
        FormDB->StoreApplianceTotals();
}

// The order matters: the totals are computed from the data set, so the last typed value has to be
// posted before they are stored.
void TForm4mist::beforeLeavingPage()
{
    m_lists->postEdits();
    UpdateApplianceTotals();
}

// ---- Appliance list and Magic -------------------------------------------------------------------

void TForm4mist::LoadAppliancePresets()
{
    // Makes sure a list file exists, reads it and gives the items to the description column.
    // Errors are shown but do not stop the page: if reading fails, the built-in default lines are
    // used.
    QString error;
    if (!WriteDefaultPresetFile(PresetCode::Appliances, false, &error))
        ShowMessageBox(error, mkError, mbOK);
    QStringList lines;
    try {
        lines = ReadListFile(PresetListFile(PresetCode::Appliances));
    } catch (const TessoraError &failure) {
        ShowMessageBox(failure.message(), mkError, mbOK);
        lines = DefaultPresetLines(PresetCode::Appliances);
    }
    m_applianceItems = PresetComboItems(lines);
    nxdbMist2->column(ColPopis).comboItems = m_applianceItems;
}

// Decides how an empty description is filled: true for the preset picker, false for the drop-down
// list. It is asked afresh each time, so a preset table filled meanwhile counts at the next cell.
// The pointers are tested before the tables are dereferenced.
bool TForm4mist::useAutoTab() const
{
    // Without the preset pickers, or without a preset appliance to pick (a new installation has
    // no preset table), the list of descriptions stays the way to fill a cell.
    return m_autoTab && bool(RoomsPageServices::pickPresetAppliance) && FormDB && FormDB->cdsMist1x && FormDB->cdsMist2x
        && HasPresetAppliances(*FormDB->cdsMist1x, *FormDB->cdsMist2x);
}

void TForm4mist::nxbMagicClick()
{
    MagicAction();
}

// Opens the preset picker for the current appliance and acts on its result: mrRetry leads to the
// editor of the preset tables, mrOk moves on to the next empty cell, and anything else returns to
// the grid.
void TForm4mist::MagicAction()
{
    m_lists->postEdits();
    if (FormDB->cdsMist2->IsEmpty()) {
        ShowMessageBox(u"V seznamu není žádný spotřebič, nejdříve nějaký vložte."_s, mkInformation, mbOK);
        return;
    }
    if (!RoomsPageServices::pickPresetAppliance)
        return;
    // Takes the focus off the grid, so no cell editor holds it while the picker is open.
    nxbDalsi->setFocus();
    const int result = RoomsPageServices::pickPresetAppliance(*this);
    if (result == mrRetry) {
        if (RoomsPageServices::editPresetTables)
            RoomsPageServices::editPresetTables(*this);
    } else if (result == mrOk) {
        selectNextEmptyCell();
    } else {
        nxdbMist2->setFocus();
    }
}

// Moves to the next cell of the current appliance that still needs a value, or to the New button
// when the row is complete. The search starts at the current column, or at the first one if no
// cell is selected.
void TForm4mist::selectNextEmptyCell()
{
    ClientDataSet &appliances = *FormDB->cdsMist2;
    if (!HasCurrentRow(appliances))
        return;
    const int row = appliances.currentPosition();
    const RowView values = appliances.visibleRow(row);
    QList<bool> filled;
    for (int column = ColPocet; column <= ColPoznamka; ++column)
        filled << !values.text(nxdbMist2->column(column).fieldName).isEmpty();
    const GridCell current = nxdbMist2->currentCell();
    const int found = NextEmptyDataColumn(filled, current.isValid() ? current.column : ColPocet);
    // A filled cell as the result means that no empty one was found. The column number serves
    // directly as the index here, which works because the list was filled starting from ColPocet,
    // the first column.
    if (filled[found]) {
        nxbMist2New->setFocus();
        return;
    }
    nxdbMist2->setFocus();
    // The columns before ColNx are selected directly. For a later one, such as an empty P, the
    // cell of Nx is selected and DetailEnter makes the step to P.
    if (found >= ColNx) {
        // From the column before it, so that the list rules of the found cell apply.
        nxdbMist2->selectCell(row, found - 1);
        m_lists->DetailEnter();
    } else {
        nxdbMist2->selectCell(row, found);
    }
}

// ---- Appliance grid -----------------------------------------------------------------------------

void TForm4mist::applianceCellEntered(int row, int column)
{
    // MasterDetailLists calls this when a cell is entered. Only an empty description or category
    // opens something, so moving through filled rows is not interrupted.
    const RowView values = FormDB->cdsMist2->visibleRow(row);
    if (column == ColPopis && values.text(u"PopisSpotrebice"_s).isEmpty()) {
        if (useAutoTab())
            MagicAction();
        else
            DropDownCell(*nxdbMist2, row, column);
    } else if (column == ColKategorie && values.text(u"Kategorie"_s).isEmpty()) {
        DropDownCell(*nxdbMist2, row, column);
    }
}

// Prepares each cell editor as the grid creates it. Line edits of number columns get number input;
// combo boxes get a name by column, and the description also gets its handler and the timer.
void TForm4mist::applianceEditorCreated(QWidget *editor, int column)
{
    PrepareCellEditor(*editor);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        if (nxdbMist2->column(column).kind == DataGridColumn::Kind::Number)
            UseNumberInput(*edit, column == ColOchNDN);
        return;
    }
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    box->setObjectName(column == ColPopis ? u"nxcbSpotreb"_s : u"nxcbKategorie"_s);
    if (column == ColPopis) {
        connect(box, &QComboBox::activated, this, [this, box](int index) {
            if (box->itemText(index) != PresetEditorItem)
                return;
            // The editor's item never reaches the cell: the cell keeps what it holds.
            box->hidePopup();
            // box is not used after this line, because ending the edit may delete the editor it
            // points to. The list is reloaded once the preset editor returns, so the next cell
            // editor offers the changed items.
            nxdbMist2->cancelEditing();
            EditPresetFile(u"Spotřebiče"_s, QString::number(PresetCode::Appliances),
                PresetListFile(PresetCode::Appliances), 300, false, true);
            LoadAppliancePresets();
        });
        // The list is not open yet while its editor is being created, so Timer1Timer waits for it
        // to appear.
        Timer1->start();
    }
}

bool TForm4mist::categoryKeyDown(QKeyEvent *event)
{
    return CategoryCellKeyDown(*nxdbMist2, ColKategorie, *m_lists, event);
}

// Enter in the header leads on to the appliances: an empty list gets its first one through the New
// button, otherwise the grid takes the focus. The room is posted first, so that its appliances
// have a stored room to belong to.
void TForm4mist::headerEnter()
{
    m_lists->postEdits();
    if (FormDB->cdsMist2->IsEmpty())
        nxbMist2New->click();
    else
        nxdbMist2->setFocus();
}

// Returning true consumes the key. The header is dealt with first, then the category cell, which
// must see its keys before the general list handling at the end does.
bool TForm4mist::pageKeyDown(QObject *watched, QKeyEvent *event)
{
    if (isEnter(event)) {
        if (watched == dbeNazevProstoru) {
            FieldLink::of(dbeNazevProstoru)->post();
            dbePoznamka->setFocus();
            return true;
        }
        // The unit box is editable, so the key may arrive at its inner line edit instead of the
        // box; both are checked.
        if (watched == dbePoznamka || watched == dbcbJednotka || watched == dbcbJednotka->lineEdit()) {
            headerEnter();
            return true;
        }
    }
    if (watched == nxdbMist2 && categoryKeyDown(event))
        return true;
    return m_lists->detailKeyDown(watched, event);
}

// Handles mouse clicks that have no signal of their own: the right button on Magic opens the
// preset tables, and the labels act as links on release of the left button. The event type is
// tested before each cast to QMouseEvent. Anything else goes to the base class.
bool TForm4mist::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == nxbMagic
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        m_lists->postEdits();
        if (RoomsPageServices::editPresetTables)
            RoomsPageServices::editPresetTables(*this);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == xwlSloupce) {
            renameColumns();
            return true;
        }
        for (QLabel *link : { xwl1a, xwl1b, xwl2a, xwl2b, xwl2c, xwl2d })
            if (watched == link) {
                // Both captions of order 1 and all four of order 2 carry their order in the Tag,
                // so a click on one of them equals a click on its radio button.
                SetRoomPrintMode(link->property("Tag").toInt(), true);
                return true;
            }
    }
    return ReportPageWindow::eventFilter(watched, event);
}

// Runs while a description cell is being edited. It stops itself when the editor is gone or
// another column is current, and keeps waiting as long as the list is not visible.
void TForm4mist::Timer1Timer()
{
    auto *box = qobject_cast<QComboBox *>(nxdbMist2->cellEditor());
    if (!box || nxdbMist2->currentCell().column != ColPopis) {
        Timer1->stop();
        return;
    }
    if (!box->view()->isVisible())
        return;
    if (useAutoTab()) {
        // With AutoTab the preset tables take the place of the list.
        box->hidePopup();
        // The edit is finished before the picker opens, so the cell editor is closed and the next
        // tick finds none and stops the timer.
        nxdbMist2->finishEditing();
        MagicAction();
        return;
    }
    // The timer keeps running here, so the list is fitted again at each tick while it stays open.
    FitComboDropDown(*box);
}
