/*
 * Runs a request form whose controls are also its storage layout: each control's object name is
 * its key in one section of the job's request file. A derived form builds its rows with the add
 * functions, may add the appliance table, and ends with finishLoading, which fills the controls
 * from the file. Saving walks the same children of the main panel and writes them back, so loading
 * and saving must recognise the same kinds of control. The Loading flag keeps the table's total
 * from being recomputed while stored values go in. Both ways back meet in leave, which asks for
 * the previous page only when the save allows it.
 */
#include "documents/ConnectionForm.h"

#include "core/EditColor.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/JobSettings.h"
#include "editor/TitlePageGrid.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "print/PrintRegistration.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The group number of a check box, kept as a property as the form designer keeps a Tag.
constexpr char GroupProperty[] = "Group";

// Powers are stored by appliance code, not by row number: code "A1" gives the key "nxg-A1". Rows
// can therefore change places without losing their values, but a changed code no longer finds its
// old one.
QString tableKey(const QString &code)
{
    return u"nxg-"_s + code;
}

// The radio buttons lying on a small panel of the main panel.
QList<QRadioButton *> radioButtonsOn(QWidget *panel)
{
    // Only direct children count, so buttons nested deeper in a panel would be neither saved nor
    // loaded.
    return panel->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

} // namespace

void SetButtonChecked(QWidget *button, bool checked)
{
    if (auto *radio = qobject_cast<QRadioButton *>(button); radio && !checked) {
        // A checked radio button of an exclusive pair cannot be cleared while it stays exclusive.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        // Exclusivity must come back here, or checking this button later would leave its partner
        // checked as well.
        radio->setAutoExclusive(true);
    } else if (auto *radio = qobject_cast<QRadioButton *>(button)) {
        radio->setChecked(true);
    } else if (auto *box = qobject_cast<QCheckBox *>(button)) {
        box->setChecked(checked);
    }
}

// The job is held as a member from construction on, so the load, each save and the final write in
// the destructor work with the same job.
TConnectionForm::TConnectionForm(const QString &panelName, const QString &section, int printMode)
    : m_job(CurrentConnectionJob()), m_section(section), m_printMode(printMode)
{
    setWindowTitle(JobWindowCaption(TranslateUiText(u"Připojení"_s)));
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 680);

    auto *layout = new QVBoxLayout(this);
    sbMain = new QScrollArea(this);
    sbMain->setObjectName(u"sbMain"_s);
    // The panel follows the width of the scroll area, so long labels wrap inside it; with the
    // horizontal bar off, anything wider would be cut.
    sbMain->setWidgetResizable(true);
    sbMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel = new QWidget;
    m_panel->setObjectName(panelName);
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setSpacing(4);
    sbMain->setWidget(m_panel);
    layout->addWidget(sbMain, 1);

    auto *buttons = new QHBoxLayout;
    nxbZpet = NamedButton(u"nxbZpet"_s, u" Zpět"_s, this);
    nxbTisk = NamedButton(u"nxbTisk"_s, u" Tisk"_s, this);
    QFont bold = nxbTisk->font();
    bold.setBold(true);
    nxbTisk->setFont(bold);
    buttons->addWidget(nxbZpet);
    buttons->addStretch();
    buttons->addWidget(nxbTisk);
    layout->addLayout(buttons);
    connect(nxbZpet, &QPushButton::clicked, this, &TConnectionForm::nxbZpetClick);
    connect(nxbTisk, &QPushButton::clicked, this, &TConnectionForm::nxbTiskClick);
}

// The write has to happen in this body: the panel and its controls still exist here and are
// deleted only afterwards, by the QWidget base destructor.
TConnectionForm::~TConnectionForm()
{
    // Whatever way the page ends, what is on it is kept. A failure can no longer be answered.
    writeRequest();
}

// ---- Building the panel -------------------------------------------------------------------------

QHBoxLayout *TConnectionForm::addRow(int indent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    if (indent > 0)
        row->addSpacing(indent);
    m_panelLayout->addLayout(row);
    return row;
}

QLabel *TConnectionForm::addLabel(QHBoxLayout *row, const QString &text, bool bold)
{
    auto *label = new QLabel(text, m_panel);
    // The long questions wrap instead of widening the page.
    const bool wraps = text.size() > 60;
    // Exactly 60 characters still stay on one line; 61 wrap.
    label->setWordWrap(wraps);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // A wrapping label takes the free width of the row, since it needs a width to wrap in; a short
    // one keeps its natural size.
    row->addWidget(label, wraps ? 1 : 0);
    return label;
}

QLineEdit *TConnectionForm::addEdit(QHBoxLayout *row, const QString &name, int width)
{
    auto *edit = new QLineEdit(m_panel);
    // The name is the key in the request file, so renaming an edit loses the values already saved
    // under the old name.
    edit->setObjectName(name);
    if (width > 0)
        edit->setFixedWidth(width);
    UseEditColorWhileFocused(*edit);
    // A width of 0 lets the edit fill the rest of the row; a width of 80 fixes it at 80 pixels
    // with no stretch.
    row->addWidget(edit, width > 0 ? 0 : 1);
    return edit;
}

QCheckBox *TConnectionForm::addCheckBox(QHBoxLayout *row, const QString &name, const QString &caption, int group)
{
    auto *box = new QCheckBox(caption, m_panel);
    box->setObjectName(name);
    box->setProperty(GroupProperty, group);
    // The group rule hangs on clicked, which Qt sends for user clicks but not for setChecked, so
    // loading a form never starts it.
    if (group != 0)
        connect(box, &QCheckBox::clicked, this, [this, box] { cbXClick(box); });
    row->addWidget(box);
    return box;
}

void TConnectionForm::addRadioPair(QHBoxLayout *row, QRadioButton *&a, const QString &nameA, const QString &captionA,
    QRadioButton *&b, const QString &nameB, const QString &captionB)
{
    // Radio buttons exclude each other among the children of one parent. Without a panel of its
    // own, each pair would join the others on the main panel and only one button of the whole form
    // could be checked.
    auto *pair = new QWidget(m_panel);
    pair->setObjectName(u"p"_s + nameA);
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    a = new QRadioButton(captionA, pair);
    a->setObjectName(nameA);
    b = new QRadioButton(captionB, pair);
    b->setObjectName(nameB);
    layout->addWidget(a);
    layout->addWidget(b);
    row->addWidget(pair);
}

void TConnectionForm::addHeading(const QString &text)
{
    QHBoxLayout *row = addRow();
    QLabel *label = addLabel(row, text, true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    label->setFont(font);
    row->addStretch();
}

void TConnectionForm::FillConnectionApplianceTable(
    const QStringList &rowTexts, bool totalSelectable, const QString &header)
{
    nxg = MakeTitleGrid(u"nxg"_s, int(rowTexts.size()), 2, m_panel, { header, u"Příkon [kW]"_s });
    nxg->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    nxg->horizontalHeader()->setStretchLastSection(false);
    nxg->setColumnWidth(1, 110);
    // Every row shows, the total too.
    FitGridHeight(nxg);
    // This list runs parallel to the table rows, and loading and saving index it by row number.
    // Adding or removing a table row means changing it too.
    ApplianceCodes.assign(rowTexts.size(), QString());
    for (int row = 0; row < rowTexts.size(); ++row) {
        const ApplianceRow parsed = ParseApplianceRowText(rowTexts[row]);
        SetCellText(nxg, row, 0, parsed.name);
        ApplianceCodes[size_t(row)] = parsed.code;
    }
    SetColumnEditable(nxg, 0, false);
    // The total is the last row: with 8 row texts it has index 7, and rows 0 to 6 are the inputs.
    const int total = nxg->rowCount() - 1;
    if (!totalSelectable) {
        SetCellFixed(nxg, total, 0);
        SetCellFixed(nxg, total, 1);
    }
    nxg->installEventFilter(this);
    // Connected after the names are filled in, so they trigger nothing. The signal gives row
    // before column, while nxgChange takes column before row.
    connect(nxg, &QTableWidget::cellChanged, this, [this](int row, int column) { nxgChange(column, row); });
    m_panelLayout->addWidget(nxg);
}

// Must be called from the derived form, not from the base constructor: there the virtual afterLoad
// would still run the empty base version, and no controls would exist yet.
void TConnectionForm::finishLoading()
{
    m_panelLayout->addStretch();
    // The flag spans afterLoad too, so a cell it sets does not recompute the total; the total read
    // from the file stands until a power is changed.
    Loading = true;
    LoadConnectionRequest();
    afterLoad();
    Loading = false;
}

// ---- The request file ---------------------------------------------------------------------------

QString TConnectionForm::writeRequest()
{
    IniFile ini(EnsureFolderFor(m_job.requestFile()));
    IniFile::Batch batch(ini);
    // A file that cannot be read refuses each write; the batch alone would not tell.
    bool written = true;
    // The write stands before "&& written" so that it is still tried after an earlier one has
    // failed; the other order would skip all the rest.
    auto writeBool = [&](const QString &key, bool value) { written = ini.WriteBool(m_section, key, value) && written; };
    auto writeText = [&](const QString &key, const QString &text) {
        written = WriteIniText(ini, m_section, key, text) && written;
    };
    // The order of the casts matters: check boxes and edits are widgets too and must be caught
    // before the general branch. Labels and the table also reach that branch, but have no radio
    // buttons as direct children and add nothing.
    for (QObject *child : m_panel->children()) {
        if (auto *box = qobject_cast<QCheckBox *>(child)) {
            writeBool(box->objectName(), box->isChecked());
        } else if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            writeText(edit->objectName(), edit->text());
        } else if (auto *panel = qobject_cast<QWidget *>(child)) {
            for (QRadioButton *radio : radioButtonsOn(panel))
                writeBool(radio->objectName(), radio->isChecked());
        }
    }
    if (nxg) {
        // The total row is stored like the others, under its own code.
        for (int row = 0; row < nxg->rowCount(); ++row)
            writeText(tableKey(ApplianceCodes[size_t(row)]), CellText(nxg, row, 1));
    }
    // Taken before the flush, so that the reason for a refused write is kept even when the flush
    // itself succeeds.
    const QString refused = ini.lastError();
    if (!batch.flush())
        return ini.lastError();
    return written ? QString() : refused;
}

bool TConnectionForm::SaveConnectionRequest()
{
    // A power still being typed lives in the cell editor, not in the cell, and would be missing
    // from the saved values.
    commitTableEditor();
    const QString error = writeRequest();
    if (error.isEmpty())
        return true;
    // True therefore means that the page may be left, not that the file was written.
    return ShowMessageBox(error + u"\n\nOpustit formulář bez uložení?"_s, mkConfirmation, mbYes | mbNo) == mrYes;
}

void TConnectionForm::LoadConnectionRequest()
{
    const IniFile ini(m_job.requestFile());
    for (QObject *child : m_panel->children()) {
        if (auto *box = qobject_cast<QCheckBox *>(child)) {
            // A key the file lacks reads as false, so a new request starts with its boxes clear.
            box->setChecked(ini.ReadBool(m_section, box->objectName(), false));
        } else if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            edit->setText(ReadIniText(ini, m_section, edit->objectName()));
        } else if (auto *panel = qobject_cast<QWidget *>(child)) {
            // The buttons are set one by one. If both of a pair were stored as checked, the second
            // would clear the first when its turn comes.
            for (QRadioButton *radio : radioButtonsOn(panel))
                SetButtonChecked(radio, ini.ReadBool(m_section, radio->objectName(), false));
        }
    }
    if (nxg) {
        for (int row = 0; row < nxg->rowCount(); ++row)
            SetCellText(nxg, row, 1, ReadIniText(ini, m_section, tableKey(ApplianceCodes[size_t(row)])));
    }
    // A file that exists but cannot be read is named; the form then cannot save over it.
    if (!ini.lastError().isEmpty())
        ShowMessageBox(ini.lastError(), mkError, mbOK);
}

// ---- Handlers -----------------------------------------------------------------------------------

void TConnectionForm::cbXClick(QCheckBox *box)
{
    // Clearing a box never touches the others, which is how a group can end up empty. Checking one
    // of group 2 clears the other checked box of group 2 and leaves group 0 and group 3 alone.
    const int group = box->property(GroupProperty).toInt();
    if (group == 0 || !box->isChecked())
        return;
    for (QCheckBox *other : m_panel->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly)) {
        if (other != box && other->isChecked() && other->property(GroupProperty).toInt() == group)
            other->setChecked(false);
    }
}

// Writing the total below changes a cell and so calls this again; the test for the total row ends
// that second call.
void TConnectionForm::nxgChange(int column, int row)
{
    const int total = nxg->rowCount() - 1;
    if (Loading || row == total || column != 1)
        return;
    QStringList powers;
    for (int r = 0; r < total; ++r)
        powers << CellText(nxg, r, 1);
    SetCellText(nxg, total, 1, ApplianceTotalText(powers));
}

void TConnectionForm::commitTableEditor()
{
    if (nxg)
        CommitGridEditor(nxg);
}

void TConnectionForm::leave()
{
    if (SaveConnectionRequest())
        RequestPage(PageCodes::PreviousPage);
}

void TConnectionForm::nxbZpetClick()
{
    leave();
}

void TConnectionForm::nxbTiskClick()
{
    // The printout shows the form as it stands, saved or not.
    commitTableEditor();
    ShowPrintWindow(m_printMode, this);
}

void TConnectionForm::closeEvent(QCloseEvent *event)
{
    // The page navigation frees the window; the close box goes back.
    event->ignore();
    leave();
}

void TConnectionForm::changeEvent(QEvent *event)
{
    // Only the change into the maximized state is handled; restoring and minimising pass straight
    // on.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QWidget::changeEvent(event);
}

bool TConnectionForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nxg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            // Only the input powers are typed; the kinds stay.
            QTableWidgetItem *item = nxg->currentItem();
            // Clearing the cell raises cellChanged, so nxgChange brings the total up to date.
            // Fixed cells fail the editable test and keep their text.
            if (item && item->column() == 1 && (item->flags() & Qt::ItemIsEditable))
                item->setText(QString());
            // Both keys are swallowed even when nothing was cleared, so the grid never acts on
            // them itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
