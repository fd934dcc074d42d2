/*
 * Shows the jobs lying in a transfer folder as a sorted grid and lets the user pick one for
 * import, delete one or all of them, or ask for another folder. The constructor builds the widgets
 * and an in-memory dataset; FillImportList then works out the folder, fills the dataset from its
 * entries and puts the cursor on the last row. Import and deletion act on the dataset's current
 * row, and deletion also needs the folder remembered by the last fill. Nothing is imported here:
 * the window ends with a modal result and keeps the chosen number for ChosenNumber.
 */
#include "core/FormImpNew.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTransfer.h"
#include "core/JobTypeImages.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/xwLabel.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 760;
constexpr int ClientHeight = 420;
const QString SettingsSection = u"EXP-IMP"_s;
const QString DeleteKey = u"Mazat"_s;
const QString TypeField = u"TypAkce"_s;
const QString NameField = u"NazevAkce"_s;
const QString CreatedField = u"DatVytvoreni"_s;
const QString ComputerField = u"ComputerName"_s;
const QString UserField = u"SysUserName"_s;
const QString ExportTimeField = u"CasExportu"_s;
const QString ExportedField = u"Exportovano"_s;
// The list is indexed on this hidden text rather than on the shown export time, whose text starts
// with the weekday and so would not sort by time.
const QString ExportTimeTextField = u"CasExportuText"_s;
const QString NumberField = u"CisAkce"_s;

QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

// A date of the list; nothing for one that was not stored or did not read.
QString shownDate(const QString &pattern, double day)
{
    // Day 0 stands for no date; without this test it would be formatted like a real day.
    return day == 0 ? QString() : FormatDateTime(pattern, day);
}

} // namespace

TFormImpNew::TFormImpNew(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormImpNew"_s);
    setWindowTitle(u"xw Tessora - Import"_s);
    resize(ClientWidth, ClientHeight);
    CreateComponents();
    // Needs the check box, so it follows CreateComponents. Without a stored value the box starts
    // ticked.
    cbMazat->setChecked(IniFile(settingsPath()).ReadBool(SettingsSection, DeleteKey, true));
}

TFormImpNew::~TFormImpNew()
{
    // The check box is a child of the dialog and is still alive here, because Qt deletes children
    // after this body has run. The state is stored whichever way the window was closed, cancel
    // included.
    IniFile settings(settingsPath());
    if (!settings.WriteBool(SettingsSection, DeleteKey, cbMazat->isChecked()))
        ShowMessageBox(settings.lastError(), mkError, mbOK);
}

void TFormImpNew::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);

    auto *folderRow = new QHBoxLayout;
    nxlZ = new QLabel(this);
    nxlZ->setObjectName(u"nxlZ"_s);
    xwlZmenit = new TxwLabel(u"< Změnit"_s, this);
    xwlZmenit->setObjectName(u"xwlZmenit"_s);
    xwlZmenit->setCursor(Qt::PointingHandCursor);
    // The label's click is taken from its mouse events in eventFilter, so it has no connect()
    // among the buttons below.
    xwlZmenit->installEventFilter(this);
    folderRow->addWidget(nxlZ, 1);
    folderRow->addWidget(xwlZmenit);
    layout->addLayout(folderRow);

    lOznacte = new QLabel(u"Označte akci, kterou si přejete importovat:"_s, this);
    lOznacte->setObjectName(u"lOznacte"_s);
    layout->addWidget(lOznacte);

    m_list = new ClientDataSet(this);
    // The dates are text fields because FillImportList stores them ready for display; the grid
    // does no date formatting.
    m_list->setFieldDefs({
        { TypeField, FieldType::Integer, 0 },
        { NameField, FieldType::Memo, 0 },
        { CreatedField, FieldType::Memo, 0 },
        { ComputerField, FieldType::Memo, 0 },
        { UserField, FieldType::Memo, 0 },
        { ExportTimeField, FieldType::Memo, 0 },
        { ExportedField, FieldType::Memo, 0 },
        { ExportTimeTextField, FieldType::Memo, 0 },
        { NumberField, FieldType::Integer, 0 },
    });
    m_list->CreateDataSet();
    // FillImportList relies on this order when it calls Last() to select the latest export.
    m_list->setIndexFieldNames(ExportTimeTextField);

    nxgAkce = new DataGrid(this);
    nxgAkce->setObjectName(u"nxgAkce"_s);
    nxgAkce->setRowSelect(true);
    nxgAkce->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxgAkce->addColumn({ .kind = DataGridColumn::Kind::Image,
        .fieldName = TypeField,
        .caption = {},
        // As wide as the job list's type column: the picture is drawn whole, not squeezed.
        .width = 30,
        .imageProvider = [](const QVariant &value) { return JobTypePicture(value.toInt()); } });
    const auto text = [this](const QString &field, const QString &caption, int width, bool visible = true) {
        nxgAkce->addColumn({ .kind = DataGridColumn::Kind::Text,
            .fieldName = field,
            .caption = caption,
            .width = width,
            .visible = visible });
    };
    text(NameField, u"předmět tessora"_s, 190);
    text(CreatedField, u"datum vytvoření"_s, 110);
    text(ComputerField, u"z počítače"_s, 100);
    text(UserField, u"exportoval"_s, 90);
    text(ExportTimeField, u"čas exportu"_s, 110);
    text(ExportedField, u"exportováno"_s, 90);
    text(ExportTimeTextField, ExportTimeTextField, 60, false);
    // The number identifies the job inside the folder. Import and deletion read it from the
    // dataset, so the column can stay hidden.
    nxgAkce->addColumn({ .kind = DataGridColumn::Kind::Number,
        .fieldName = NumberField,
        .caption = NumberField,
        .visible = false,
        .objectName = u"nxcCisAkce"_s });
    nxgAkce->setDataSet(m_list);
    layout->addWidget(nxgAkce, 1);

    cbMazat = new QCheckBox(u"po importu vymazat akci ze složky, ze které se importovalo"_s, this);
    cbMazat->setObjectName(u"cbMazat"_s);
    layout->addWidget(cbMazat);
    lPoznamka = new QLabel(u"Poznámka:  Akce se importují k aktuálně označenému odběrateli."_s, this);
    lPoznamka->setObjectName(u"lPoznamka"_s);
    layout->addWidget(lPoznamka);

    auto *buttons = new QHBoxLayout;
    nxbSmazat = NamedButton(u"nxbSmazat"_s, u"Smazat označenou akci"_s, this);
    nxbSmazatVse = NamedButton(u"nxbSmazatVse"_s, u"Smazat všechny akce"_s, this);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    nxbImport = NamedButton(u"nxbImport"_s, u"Importovat označenou akci"_s, this);
    nxbImport->setDefault(true);
    buttons->addWidget(nxbSmazat);
    buttons->addWidget(nxbSmazatVse);
    buttons->addStretch(1);
    buttons->addWidget(nxbZpet);
    buttons->addWidget(nxbImport);
    layout->addLayout(buttons);

    connect(nxbImport, &QPushButton::clicked, this, &TFormImpNew::nxbImportClick);
    connect(nxbSmazat, &QPushButton::clicked, this, &TFormImpNew::nxbSmazatClick);
    connect(nxbSmazatVse, &QPushButton::clicked, this, &TFormImpNew::nxbSmazatVseClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormImpNew::reject);
}

void TFormImpNew::FillImportList(const QString &folder)
{
    const QString base = TransferBaseFolder(folder);
    // Kept for DeleteSelectedRow, which must delete from the same folder the rows were read from.
    m_transferFolder = TransferFolderOf(base);
    nxlZ->setText(u"Import ze složky  "_s + QDir::toNativeSeparators(base));
    // Rows of an earlier fill go first, so the method can be called again for another folder.
    m_list->EmptyDataSet();
    // Holds the grid back while rows are appended one by one. EnableControls must follow on the
    // way out, before the cursor is moved for the user.
    m_list->DisableControls();
    for (const TransferListEntry &entry : ListTransferFiles(m_transferFolder)) {
        m_list->Append();
        m_list->FieldByName(TypeField).setAsInteger(entry.typAkce);
        // A file the program refused to read would be an empty row: the row says why instead.
        m_list->FieldByName(NameField).setAsString(
            entry.problem.isEmpty() ? entry.name : u"nelze načíst: "_s + entry.problem);
        m_list->FieldByName(CreatedField).setAsString(shownDate(u"ddd dd.mm.yyyy  "_s, entry.created));
        m_list->FieldByName(ComputerField).setAsString(entry.computerName);
        m_list->FieldByName(UserField).setAsString(entry.userName);
        m_list->FieldByName(ExportTimeField).setAsString(shownDate(u"ddd dd.mm  hh:nn  "_s, entry.exportTime));
        m_list->FieldByName(ExportedField).setAsString(RelativeDaysText(entry.exportTime));
        m_list->FieldByName(ExportTimeTextField).setAsString(entry.exportTimeText);
        m_list->FieldByName(NumberField).setAsInteger(entry.number);
        m_list->Post();
    }
    m_list->EnableControls();
    m_list->Last();
}

// The number is stored before done() ends the window, so it is ready as soon as the caller sees
// mrOk. With an empty list the click does nothing and the window stays open.
void TFormImpNew::nxbImportClick()
{
    if (m_list->IsEmpty())
        return;
    m_chosen = int(m_list->FieldByName(NumberField).asInteger());
    done(mrOk);
}

void TFormImpNew::xwlZmenitClick()
{
    done(mrRetry);
}

// The Zpět button is connected here too, so it ends with the same result as Esc and the close box.
void TFormImpNew::reject()
{
    done(mrCancel);
}

bool TFormImpNew::DeleteSelectedRow()
{
    // A list that was empty from the start gives false without a message, and the window stays
    // open.
    if (m_list->IsEmpty())
        return false;
    const int position = m_list->RecNo();
    // The files go before the row, because the row supplies the type and number; after Delete()
    // the current row would be another job or none.
    DeleteTransferredJob(m_transferFolder, int(m_list->FieldByName(TypeField).asInteger()),
        int(m_list->FieldByName(NumberField).asInteger()));
    m_list->Delete();
    if (m_list->IsEmpty()) {
        ShowMessageBox(u"V této složce už není žádná akce pro import."_s, mkInformation, mbOK);
        done(mrCancel);
        return false;
    }
    // Record numbers count from 1. Deleting row 2 of 5 keeps position 2, now the following job;
    // deleting row 5 gives min(5, 4) = 4, the new last row.
    m_list->setRecNo(std::min(position, m_list->RecordCount()));
    return true;
}

void TFormImpNew::nxbSmazatClick()
{
    DeleteSelectedRow();
}

void TFormImpNew::nxbSmazatVseClick()
{
    // The question is asked from two rows up; a single job is deleted at once, as with the other
    // delete button.
    if (m_list->RecordCount() > 1
        && ShowMessageBox(
               u"Skutečně si přejete smazat z této složky VŠECHNY akce?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
            != mrYes)
        return;
    m_list->First();
    // Each round removes the first row. With three jobs the calls give true, true, false, and the
    // last one shows the message and closes the window, so nothing is left to do after the loop.
    while (DeleteSelectedRow())
        m_list->First();
}

bool TFormImpNew::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, since the cast is valid only for a mouse event.
    // Returning true keeps the release from the label itself.
    if (watched == xwlZmenit && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        xwlZmenitClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
