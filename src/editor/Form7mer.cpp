/*
 * Builds and runs a page with two linked lists: the objects of cdsMer1 above or beside their
 * header edits, and the electrodes of cdsMer2 in a second grid. The constructor builds the three
 * panels first and then connectLists hands their grids, buttons and tables to one
 * MasterDetailLists, so that object can be made only after the builders have filled the members it
 * takes. Header controls reach the current object through FieldLink bindings. Activation, leaving
 * the page and the keys this page does not treat itself are passed on to m_lists.
 */
#include "editor/Form7mer.h"

#include "core/EditColor.h"
#include "core/FormDB.h"
#include "core/GridHelpers.h"
#include "core/ReportText.h"
#include "core/WindowControls.h"
#include "editor/MasterDetailLists.h"
#include "platform/ClientDataSet.h"
#include "platform/DataControls.h"
#include "platform/DataGrid.h"
#include "platform/PositionLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm7mer *Form7mer = nullptr;

namespace {

// Suggestions shared by the three material combos. The empty first entry lets a material be
// cleared from the list, and since the combos are editable a text outside this list can be typed
// too.
const QStringList Materials
    = { QString(), u"FeZn 8 mm"_s, u"Aldrey 50 mm2"_s, u"AlMgSi 8 mm"_s, u"CU 8 mm"_s, u"V2A 8 mm"_s, u"V4A 10 mm"_s };

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    UseEditColorWhileFocused(*edit);
    return edit;
}

} // namespace

// FormDB must exist with both tables before this runs, because the builders bind controls and
// grids to cdsMer1 and cdsMer2 at once.
TForm7mer::TForm7mer(const PageWindow &window) : ReportPageWindow(u"Form7mer"_s, window.page)
{
    Form7mer = this;
    nxhpMain->setTitle(ReportText(3));
    // The page has no assistant: "Magic" and F9 do nothing.
    nxbMagic->setEnabled(false);

    // Made in this order, so that the tab order runs from the list to the edits to the grid.
    QWidget *masterList = buildObjectList();
    QWidget *masterEdits = buildHeader();
    // buildElectrodes can be called inside the argument list because the other two panels were
    // finished by earlier statements. With all three calls as arguments, C++ would leave their
    // order open, and with it the tab order.
    arrangeTablePage(masterList, masterEdits, buildElectrodes());
    // Needs m_masterList, m_detailList, pPozPoc1 and dbeNazevObjektu, which the three builders
    // above have set.
    connectLists();

    // Read by the queued selection handler made in buildElectrodes. That handler runs only from
    // the event loop, thus after this line, and does not see the initial 0, which is the number
    // column itself.
    m_zemnicColumn = DBGridColumnByField(*nxdbMer2, u"Zemnic"_s);

    // The page opens on the last object and its last electrode.
    FormDB->cdsMer1->Last();
    // The object is moved first because the electrodes hang on it through CisloObjektu; the last
    // electrode has to be looked for once the object is settled.
    FormDB->cdsMer2->Last();
}

TForm7mer::~TForm7mer()
{
    // The constructor overwrites the pointer unconditionally, so a newer page may already stand in
    // it. Only the window's own address is cleared.
    if (Form7mer == this)
        Form7mer = nullptr;
}

std::unique_ptr<QWidget> CreateLightningPage(const PageWindow &window)
{
    return CreateTablePage<TForm7mer>(window);
}

// Keeps the result of BuildMasterList twice: whole in m_masterList, which connectLists passes on,
// and split into the public component pointers. Both name the same widgets.
QWidget *TForm7mer::buildObjectList()
{
    MasterListPanel master = BuildMasterList(nxhpMain, u"Seznam objektů:"_s, u"nxdbMer1"_s, FormDB->cdsMer1,
        u"NazevObjektu"_s, u"Název objektu"_s, true,
        { u"nxbMer1New"_s, u"Přidat objekt"_s, u"nxbMer1Del"_s, u"Smazat objekt"_s, u"nxbMer1Copy"_s, u"Kopírovat"_s });
    m_masterList = master.list;
    nxdbMer1 = master.list.grid;
    pPozPoc1 = master.position;
    nxbMer1New = master.list.newButton;
    nxbMer1Del = master.list.deleteButton;
    nxbMer1Copy = master.list.copyButton;
    // The copy icons of the list copy; the button is only what they press.
    nxbMer1Copy->hide();
    masterArrows = master.list.arrows;
    return master.panel;
}

QWidget *TForm7mer::buildHeader()
{
    ClientDataSet *objects = FormDB->cdsMer1;
    auto *header = new QWidget(nxhpMain);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);

    grid->addWidget(label(u"Název objektu:"_s, header), 0, 0);
    dbeNazevObjektu = lineEdit(u"dbeNazevObjektu"_s, header);
    // The name is posted on each reported edit instead of waiting for the page to be left, so the
    // table follows the typing.
    connect(FieldLink::bind(dbeNazevObjektu, objects, u"NazevObjektu"_s), &FieldLink::edited, this, [this] {
        FieldLink::of(dbeNazevObjektu)->post();
        showNameHint();
    });
    // textChanged also fires when the program sets the text, so the hint follows a change of the
    // current object as well as typing.
    connect(dbeNazevObjektu, &QLineEdit::textChanged, this, &TForm7mer::showNameHint);
    grid->addWidget(dbeNazevObjektu, 0, 1, 1, 3);
    lNazevKratsi = new QLabel(u"Na titulní str. bude zkrácen"_s, header);
    lNazevKratsi->setObjectName(u"lNazevKratsi"_s);
    lNazevKratsi->setStyleSheet(u"color: rgb(255, 0, 0);"_s);
    KeepRoomWhileHidden(*lNazevKratsi);
    lNazevKratsi->hide();
    grid->addWidget(lNazevKratsi, 1, 1, 1, 3);

    grid->addWidget(label(u"Poznámka:"_s, header), 2, 0);
    dbePoznamka = lineEdit(u"dbePoznamka"_s, header);
    FieldLink::bind(dbePoznamka, objects, u"Poznamka"_s);
    grid->addWidget(dbePoznamka, 2, 1, 1, 2);
    // Beside the note, on two lines where one is too long for the room the note leaves.
    QLabel *notPrinted = label(u"(pouze pro technika - netiskne se)"_s, header);
    notPrinted->setWordWrap(true);
    // A word-wrapped label may shrink to its longest word. The measured width of the first part
    // plus 4 pixels keeps "(pouze pro technika -" on one line and lets the rest wrap below it.
    notPrinted->setMinimumWidth(notPrinted->fontMetrics().horizontalAdvance(u"(pouze pro technika -"_s) + 4);
    grid->addWidget(notPrinted, 2, 3);

    dbcbZavada = new QCheckBox(u"Závada"_s, header);
    dbcbZavada->setObjectName(u"dbcbZavada"_s);
    FieldLink::bind(dbcbZavada, objects, u"Zavada"_s);
    grid->addWidget(dbcbZavada, 3, 1);

    // The limit counts characters, not a value: 3 digits let the counts reach 999, while the 10
    // characters of the resistance include its decimal separator.
    const auto numberEdit = [&](const QString &name, const QString &field, int limit, bool decimals) {
        QLineEdit *edit = lineEdit(name, header);
        UseNumberInput(*edit, decimals);
        FieldLink::bind(edit, objects, field);
        edit->setMaxLength(limit);
        edit->setMaximumWidth(90);
        return edit;
    };
    grid->addWidget(label(u"Počet jímačů:"_s, header), 4, 0);
    dbePocetJimacu = numberEdit(u"dbePocetJimacu"_s, u"PocetJimacu"_s, 3, false);
    grid->addWidget(dbePocetJimacu, 4, 1);
    grid->addWidget(label(u"Počet svodů:"_s, header), 5, 0);
    dbePocetSvodu = numberEdit(u"dbePocetSvodu"_s, u"PocetSvodu"_s, 3, false);
    grid->addWidget(dbePocetSvodu, 5, 1);
    grid->addWidget(label(u"Odpor:"_s, header), 6, 0);
    dbeNamereno = numberEdit(u"dbeNamereno"_s, u"Namereno"_s, 10, true);
    grid->addWidget(dbeNamereno, 6, 1);
    grid->addWidget(label(u"(měřeno jako celek)"_s, header), 6, 2, 1, 2);

    // The three kinds of down conductor one under another, each as wide as the name: side by side
    // they would show a few letters of a material each.
    grid->addWidget(label(u"Materiál a průřez svodu:"_s, header), 7, 0);
    int n = 1;
    // Pointers to the members are walked so that the loop can assign them. With n from 1 to 3 it
    // yields the names dbcb1 to dbcb3 and the grid rows 7, 8 and 9, the first beside the caption
    // placed in row 7. NoInsert keeps typed texts out of the list.
    for (QComboBox **box : { &dbcb1, &dbcb2, &dbcb3 }) {
        *box = new QComboBox(header);
        (*box)->setObjectName(u"dbcb%1"_s.arg(n));
        (*box)->setEditable(true);
        (*box)->setInsertPolicy(QComboBox::NoInsert);
        (*box)->addItems(Materials);
        UseEditColorWhileFocused(**box);
        grid->addWidget(*box, 6 + n, 1, 1, 3);
        ++n;
    }
    FieldLink::bind(dbcb1, objects, u"MatPrurez1"_s);
    FieldLink::bind(dbcb2, objects, u"MatPrurez2"_s);
    FieldLink::bind(dbcb3, objects, u"MatPrurez3"_s);
    grid->setColumnStretch(2, 1);
    return header;
}

// The columns must be added in the order of enum Column: the formatting, the editor setup, the
// selection handler and connectLists address them by ColNumber, ColZemnic and ColOdpor, that is 0,
// 1 and 2.
QWidget *TForm7mer::buildElectrodes()
{
    using Kind = DataGridColumn::Kind;
    auto *panel = new QWidget(nxhpMain);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(u"Naměřené hodnoty:"_s, panel));

    nxdbMer2 = new DataGrid(panel);
    nxdbMer2->setObjectName(u"nxdbMer2"_s);
    nxdbMer2->addColumn({ .kind = Kind::Increment, .caption = QString(), .width = 28 });
    nxdbMer2->addColumn(
        { .kind = Kind::Text, .fieldName = u"Zemnic"_s, .caption = u"Zemnič"_s, .width = 160, .editable = true });
    nxdbMer2->addColumn({ .kind = Kind::Number,
        .fieldName = u"Odpor"_s,
        .caption = u"Odpor"_s,
        .width = 80,
        .editable = true,
        .mask = u"0.0\"  \""_s,
        .tag = 9 });
    nxdbMer2->addColumn({ .kind = Kind::Check,
        .fieldName = u"Zavada"_s,
        .caption = u"Z"_s,
        .width = 22,
        .checkedValue = 1,
        .uncheckedValue = 0 });
    nxdbMer2->addColumn({ .kind = Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .width = 20 });
    nxdbMer2->setDataSet(FormDB->cdsMer2);
    nxdbMer2->cellFormatting = [](int, int column, QColor &text, QColor &, QFont &) {
        if (column == ColNumber)
            text = QColor(128, 128, 128);
    };
    // Only the resistance column gets numeric input; the electrode's name stays free text.
    nxdbMer2->editorCreated = [](QWidget *editor, int column) {
        PrepareCellEditor(*editor);
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && column == ColOdpor)
            UseNumberInput(*edit, true);
    };
    // The running number cannot be selected: the selection goes on to the electrode's name.
    connect(nxdbMer2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // The move is queued because selecting another cell inside currentChanged would re-enter
        // the selection model while it is still reporting this change. The row is captured by
        // value, and the call is dropped if the window is destroyed first.
        if (current.isValid() && current.column() == ColNumber)
            QMetaObject::invokeMethod(
                this, [this, row = current.row()] { nxdbMer2->selectCell(row, m_zemnicColumn); }, Qt::QueuedConnection);
    });
    layout->addWidget(nxdbMer2, 1);

    // The grid is set by hand; BuildDetailButtons supplies the buttons and arrows read back below.
    // Together they make the list complete for connectLists.
    m_detailList.grid = nxdbMer2;
    QHBoxLayout *buttons = BuildDetailButtons(m_detailList,
        { u"nxbMer2New"_s, u"Přidat zemnič"_s, u"nxbMer2Del"_s, u"Smazat zemnič"_s, u"nxbMer2Copy"_s, u"Kopírovat"_s },
        panel);
    nxbMer2New = m_detailList.newButton;
    nxbMer2Del = m_detailList.deleteButton;
    nxbMer2Copy = m_detailList.copyButton;
    nxbMer2Copy->hide();
    detailArrows = m_detailList.arrows;
    buttons->addWidget(label(u"↑ Závada"_s, panel));
    layout->addLayout(buttons);
    return panel;
}

void TForm7mer::connectLists()
{
    MasterDetailLists::Setup setup;
    setup.master = FormDB->cdsMer1;
    setup.detail = FormDB->cdsMer2;
    setup.linkField = u"CisloObjektu"_s;
    setup.masterList = m_masterList;
    setup.detailList = m_detailList;
    setup.position = pPozPoc1;
    setup.masterName = dbeNazevObjektu;
    setup.focusBeforeAdd = nxbDalsi;
    setup.noMasterWarning = u"Nejdříve zadejte název objektu."_s;
    // The counts and the measured value stay empty until they are typed.
    setup.fillNewMaster = [](ClientDataSet &objects, const std::optional<RowView> &) {
        for (const QString &field :
            { u"NazevObjektu"_s, u"MatPrurez1"_s, u"MatPrurez2"_s, u"MatPrurez3"_s, u"Poznamka"_s })
            objects.FieldByName(field).setAsString(QString());
    };
    setup.fillNewDetail = [](ClientDataSet &electrodes) { electrodes.FieldByName(u"Zemnic"_s).setAsString(QString()); };
    setup.firstDetailColumn = ColZemnic;
    // With the first column above, this limits the editing range to columns 1 and 2, leaving out
    // the defect check and the copy icon.
    setup.lastDetailColumn = [] { return int(ColOdpor); };
    m_lists = std::make_unique<MasterDetailLists>(std::move(setup), nullptr);
}

void TForm7mer::FormActivate()
{
    m_lists->EnsureFirstMaster();
}

void TForm7mer::beforeLeavingPage()
{
    m_lists->postEdits();
}

// The comparison is strict: a name of 22 characters shows no hint, one of 23 does.
void TForm7mer::showNameHint()
{
    lNazevKratsi->setVisible(dbeNazevObjektu->text().size() > TitleNameLength);
}

// Enter leads from the name to the note and from there to the electrodes. Returning true ends the
// key here; the others, and Enter in other controls, go to m_lists.
bool TForm7mer::pageKeyDown(QObject *watched, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (watched == dbeNazevObjektu) {
            FieldLink::of(dbeNazevObjektu)->post();
            dbePoznamka->setFocus();
            return true;
        }
        if (watched == dbePoznamka) {
            // The object's edits are posted before the electrodes are looked at. An object without
            // electrodes gets its first one through the New button, otherwise the focus goes to
            // the existing rows.
            m_lists->postEdits();
            if (FormDB->cdsMer2->IsEmpty())
                nxbMer2New->click();
            else
                nxdbMer2->setFocus();
            return true;
        }
    }
    return m_lists->detailKeyDown(watched, event);
}
