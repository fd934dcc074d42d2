/*
 * Shows one of two machine tables in its own grid: cdsMereni on page 1 or cdsKontroly on page 2.
 * The constructor builds both grids hidden; OpenMachinePage then sets m_page, m_grid and m_table,
 * on which the row, preset and mouse handlers work, so it must run before the window is used. The
 * lines of a preset list file feed the item combo and also supply the default rows, put in once
 * per job or again on request. Chapter keys, page buttons and closing the window come together in
 * leave(), which takes the focus out of the grid and requests the next page.
 */
#include "editor/Form8stroj.h"

#include "core/EditColor.h"
#include "core/FormDB.h"
#include "core/FormInput.h"
#include "core/JobTypes.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "editor/JobSettings.h"
#include "editor/MasterDetailLists.h"
#include "editor/PageWindowParts.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm8stroj *Form8stroj = nullptr;

namespace {

const QColor PassColor(240, 255, 240);
const QColor FailColor(255, 240, 240);
// These two words are both the choices of the value combo on page 2 and what its row colouring
// compares with, letter for letter. A different typed text is kept but stays uncoloured.
const QString Passes = u"vyhovuje"_s;
const QString Fails = u"nevyhovuje"_s;

// What a page takes of its preset list: code, file, the Init key and the editor's caption and width.
struct MachinePreset
{
    int code;
    QString key;
    QString caption;
    int editorWidth;
};

// A number other than 1 gives the second set, in line with the two values OpenMachinePage allows
// in m_page.
MachinePreset presetOfPage(int page)
{
    return page == 1 ? MachinePreset { 1, u"mereni"_s, u"Měření"_s, 400 }
                     : MachinePreset { 2, u"kontroly"_s, u"Kontroly"_s, 300 };
}

} // namespace

// Turns a preset line into the fields of a row. On page 1 a bracketed suffix is split off as the
// unit; on page 2 the whole text stays the item and the unit is empty.
MachineRow MachineRowOfItem(const QString &item, int page)
{
    MachineRow row { item, {} };
    if (page == 1)
        SplitBracketSuffix(item, row.polozka, row.jednotka);
    return row;
}

// ---- Creation -----------------------------------------------------------------------------------

TForm8stroj::TForm8stroj(QWidget *parent) : QWidget(parent), m_job(Globals.Job)
{
    Form8stroj = this;
    setObjectName(u"Form8stroj"_s);
    setWindowTitle(JobWindowCaption());
    setFixedWidth(800);
    // The width is fixed, so only the height can grow, from 600 upwards.
    setMinimumHeight(600);
    resize(800, 600);
    buildWindow();
    // Key preview: the page sees every key of its controls, the grids' editors included, first.
    qApp->installEventFilter(this);
}

TForm8stroj::~TForm8stroj()
{
    // The filter goes first, so that events sent while the controls are torn down no longer reach
    // eventFilter, which reads m_grid.
    qApp->removeEventFilter(this);
    // The controls go after this part of the window: what they signal meanwhile (an edit losing
    // the focus) must not reach its handlers.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    if (Form8stroj == this)
        Form8stroj = nullptr;
}

std::unique_ptr<QWidget> CreateMachinePage(const PageWindow &window)
{
    auto page = std::make_unique<TForm8stroj>();
    // The constructor leaves both grids hidden and without a table; this call makes the page
    // usable.
    page->OpenMachinePage(window.number);
    return page;
}

void TForm8stroj::buildWindow()
{
    nxhpMain = BuildReportPageFrame(*this, nxbPages, { nxbAkce, nxbMagic, nxbVykaz, nxbTisk, nxbZpet, nxbDalsi },
        [this](int code) { nxbClick(code); });
    // "Magic", the presets button and F9 share one handler. The connection has to follow
    // BuildReportPageFrame, which supplies the button.
    connect(nxbMagic, &QPushButton::clicked, this, &TForm8stroj::nxbPredvolbyClick);
    auto *panel = new QVBoxLayout(nxhpMain);
    panel->addWidget(buildTableArea(), 1);
}

QWidget *TForm8stroj::buildTableArea()
{
    auto *area = new QWidget(nxhpMain);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *tables = new QHBoxLayout;
    // Both grids lie on the same spot; only the page's grid is shown, over the whole area.
    auto *grids = new QVBoxLayout;
    nxdbgM = buildGrid(u"nxdbgM"_s, 1, area);
    nxdbgK = buildGrid(u"nxdbgK"_s, 2, area);
    grids->addWidget(nxdbgM, 1);
    grids->addWidget(nxdbgK, 1);
    tables->addLayout(grids, 1);

    auto *arrows = new QVBoxLayout;
    // The buttons come in the order first, up, down, last. The direction each passes on is cast to
    // RowMove in MoveButtonClick.
    const auto moves = AddMoveButtons(*arrows, area, this, [this](int direction) { MoveButtonClick(direction); });
    nxbPrvni = moves[0];
    nxbNahoru = moves[1];
    nxbDolu = moves[2];
    nxbPosledni = moves[3];
    arrows->addStretch();
    tables->addLayout(arrows);
    layout->addLayout(tables, 1);

    auto *buttons = new QHBoxLayout;
    nxbPridat = NamedButton(u"nxbPridat"_s, u"Přidat"_s, area);
    nxbSmazat = NamedButton(u"nxbSmazat"_s, u"Smazat"_s, area);
    nxbPredvolby = NamedButton(u"nxbPredvolby"_s, u"nastavit předvolby"_s, area);
    nxbVychozi = NamedButton(u"nxbVychozi"_s, u"vložit výchozí položky"_s, area);
    connect(nxbPridat, &QPushButton::clicked, this, &TForm8stroj::nxbPridatClick);
    connect(nxbSmazat, &QPushButton::clicked, this, &TForm8stroj::nxbSmazatClick);
    connect(nxbPredvolby, &QPushButton::clicked, this, &TForm8stroj::nxbPredvolbyClick);
    connect(nxbVychozi, &QPushButton::clicked, this, &TForm8stroj::nxbVychoziClick);
    buttons->addWidget(nxbPridat);
    buttons->addWidget(nxbSmazat);
    buttons->addStretch();
    buttons->addWidget(nxbPredvolby);
    buttons->addWidget(nxbVychozi);
    layout->addLayout(buttons);
    return area;
}

// The page is a parameter because m_page is not yet set when the grids are built. The item column
// must stay first: LoadMachinePresets and gridEditorCreated address it as column 0, while the
// value and note columns are found by field name.
DataGrid *TForm8stroj::buildGrid(const QString &name, int page, QWidget *parent)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->addColumn({ .kind = DataGridColumn::Kind::Combo,
        .fieldName = u"Polozka"_s,
        .caption = u"Položka"_s,
        .width = 330,
        .editable = true,
        .comboFreeText = true });
    if (page == 1) {
        grid->addColumn({ .kind = DataGridColumn::Kind::Text,
            .fieldName = u"Hodnota"_s,
            .caption = u"Hodnota"_s,
            .width = 90,
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .editable = true });
        grid->addColumn({ .kind = DataGridColumn::Kind::Text,
            .fieldName = u"Jednotka"_s,
            .caption = u"Jednotka"_s,
            .width = 68,
            .editable = true });
    } else {
        grid->addColumn({ .kind = DataGridColumn::Kind::Combo,
            .fieldName = u"Hodnota"_s,
            .caption = u"Hodnota"_s,
            .width = 148,
            .editable = true,
            .comboItems = { Passes, Fails },
            .comboFreeText = true });
        // The results are seen at a glance: passed rows green, failed rows red; the selected
        // cell keeps the selection's colour.
        grid->cellFormatting = [grid](int row, int column, QColor &, QColor &background, QFont &) {
            // The table is asked for on each call, since the grid gets its data set only in
            // OpenMachinePage, after this function was made. The colour depends on the row's value
            // alone, so it covers the row's other cells too.
            ClientDataSet *table = grid->dataSet();
            if (!table || row >= table->visibleCount()
                || grid->selectionModel()->isSelected(grid->model()->index(row, column)))
                return;
            const QString value = table->visibleRow(row).text(u"Hodnota"_s);
            if (value == Passes)
                background = PassColor;
            else if (value == Fails)
                background = FailColor;
        };
    }
    grid->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"Poznamka"_s,
        .caption = u"Poznámka (netiskne se)"_s,
        .width = 180,
        .editable = true });
    grid->editorCreated = [this](QWidget *editor, int column) { gridEditorCreated(editor, column); };
    connect(grid, &DataGrid::mouseReleased, this, [this](QMouseEvent *event) {
        if (event->button() == Qt::LeftButton)
            gridMouseUp(event->position().toPoint());
    });
    grid->viewport()->installEventFilter(this);
    grid->hide();
    return grid;
}

// ---- Opening the page ---------------------------------------------------------------------------

void TForm8stroj::OpenMachinePage(int page)
{
    // A number other than 2 opens page 1, so m_page is 1 or 2 from here on.
    m_page = page == 2 ? 2 : 1;
    m_grid = m_page == 1 ? nxdbgM : nxdbgK;
    (m_page == 1 ? nxdbgK : nxdbgM)->hide();
    m_grid->show();
    // Without FormDB the table is null and the page still opens; the row handlers test m_table
    // before they touch it.
    m_table = FormDB ? (m_page == 1 ? FormDB->cdsMereni : FormDB->cdsKontroly) : nullptr;
    m_grid->setDataSet(m_table);
    // The item, the value and the unit keep their widths; the note, never printed, takes what
    // they leave, so no column lies beyond the grid with or without its scroll bar.
    FitColumnsToGrid(*m_grid, m_grid->columnIndex(u"Poznamka"_s));
    // The table belongs to the job's data module, which may go first.
    if (m_table)
        connect(m_table, &QObject::destroyed, this, [this] { m_table = nullptr; });

    // Must be set before LoadMachinePresets, which keeps the job's mark for served default rows in
    // this file.
    m_settingsFile = CurrentJobInitFile();
    SetChapterButtons(nxbPages);
    nxhpMain->setTitle(ReportText(m_page));
    LoadMachinePresets(false);
    focusAddButton();
}

// Refills the item combo and, when due, appends the default rows. Opening the page and editing the
// presets pass false, so a job already served gets only the new combo list; nxbVychoziClick passes
// true to get the rows again.
void TForm8stroj::LoadMachinePresets(bool force)
{
    const MachinePreset preset = presetOfPage(m_page);
    QString error;
    // A failed write is only reported, because a list that already exists can still be read below.
    if (!WriteDefaultPresetFile(preset.code, false, &error))
        ShowMessageBox(error, mkError, mbOK);

    // The list is read before the job is marked as served: a list that cannot be read now puts
    // its default rows in once it can.
    QStringList lines;
    bool readable = true;
    try {
        lines = ReadListFile(PresetListFile(preset.code));
    } catch (const TessoraError &failure) {
        readable = false;
        ShowMessageBox(failure.message(), mkError, mbOK);
    }

    bool due = false;
    // For the job number "X" nothing is marked and due stays false, even when forced, so such a
    // job gets no default rows here.
    if (readable && m_job.CurrentJobNumber != u"X"_s) {
        IniFile settings(EnsureFolderFor(m_settingsFile));
        const bool served = settings.ReadBool(JobSettingsSection::Init, preset.key, false);
        if (!served && !settings.WriteBool(JobSettingsSection::Init, preset.key, true))
            ShowMessageBox(settings.lastError(), mkError, mbOK);
        // An unserved job is due at once, and stays due when writing the mark failed. A served one
        // is due only when forced: served and not forced gives false, served and forced gives
        // true.
        due = !served || force;
    }

    m_items.clear();
    for (const PresetItem &item : PresetItems(lines, m_page == 1)) {
        m_items << item.text;
        if (!due || !item.isDefault || !m_table)
            continue;
        // appendRow posts a blank row and leaves it current, so the Edit that follows fills
        // exactly that row.
        appendRow();
        const MachineRow row = MachineRowOfItem(item.text, m_page);
        m_table->Edit();
        m_table->FieldByName(u"Polozka"_s).setAsString(row.polozka);
        if (m_page == 1)
            m_table->FieldByName(u"Jednotka"_s).setAsString(row.jednotka);
        m_table->Post();
    }
    // Added after the loop, so these entries are offered in the combo but never become rows. When
    // the list could not be read they are all it offers.
    m_items += PresetListEnding();
    m_grid->column(0).comboItems = m_items;
}

// ---- Rows ---------------------------------------------------------------------------------------

void TForm8stroj::appendRow()
{
    // The caller must have checked m_table. The texts are set to empty strings, and the unit is
    // written only on page 1, as in the other methods that fill rows.
    m_table->Append();
    m_table->FieldByName(u"Sort"_s).setAsString(NewSortKey());
    m_table->FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    for (const QString &field : { u"Polozka"_s, u"Hodnota"_s, u"Poznamka"_s })
        m_table->FieldByName(field).setAsString(QString());
    if (m_page == 1)
        m_table->FieldByName(u"Jednotka"_s).setAsString(QString());
    m_table->Post();
}

void TForm8stroj::nxbPridatClick()
{
    if (!m_table)
        return;
    appendRow();
    // Rows can be added while the window is not yet shown; the focus is then left alone.
    if (m_grid->isVisible())
        m_grid->setFocus();
}

void TForm8stroj::nxbSmazatClick()
{
    if (!m_table)
        return;
    if (HasCurrentRow(*m_table))
        m_table->Delete();
    // Deleting the last remaining row puts a blank one in its place, so the user keeps a row to
    // type into.
    if (m_table->IsEmpty())
        nxbPridatClick();
    else
        focusAddButton();
}

void TForm8stroj::MoveButtonClick(int direction)
{
    if (m_table && HasCurrentRow(*m_table))
        MoveRow(*m_table, nullptr, nullptr, RowMove(direction));
}

void TForm8stroj::focusAddButton()
{
    // Before the window is shown this does nothing; showEvent calls it again when the focus can be
    // given.
    if (isVisible())
        nxbPridat->setFocus();
}

// Adds a row only when the button was both pressed and released on the empty part. A press on a
// row, remembered in m_pressedRow, that ends below the rows is a drag and adds nothing.
void TForm8stroj::gridMouseUp(const QPoint &viewportPos)
{
    // Below the last row: the empty part of the grid adds a row.
    if (viewportPos.y() < 0 || !m_grid->viewport()->rect().contains(viewportPos) || m_pressedRow >= 0
        || m_grid->cellAt(viewportPos).isValid())
        return;
    // Taking the focus out of the grid first writes a cell still being edited before another row
    // becomes current.
    nxbDalsi->setFocus();
    nxbPridatClick();
}

// ---- Presets ------------------------------------------------------------------------------------

void TForm8stroj::nxbPredvolbyClick()
{
    const MachinePreset preset = presetOfPage(m_page);
    EditPresetFile(preset.caption, QString::number(preset.code), PresetListFile(preset.code),
        preset.editorWidth, true, true);
    // The edited list is read again at once, so the combo offers it without reopening the page.
    LoadMachinePresets(false);
}

void TForm8stroj::nxbVychoziClick()
{
    if (!m_table)
        return;
    const int answer
        = ShowMessageBox(u"Přejete si skutečně VYMAZAT celou tabulku\na znovu přednastavit výchozí řádky?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel);
    if (answer != mrYes)
        return;
    m_table->EmptyDataSet();
    LoadMachinePresets(true);
    // Still empty when no default row went in, for instance because the list was unreadable or
    // marks no defaults. One blank row is added then.
    if (m_table->IsEmpty()) {
        nxbPridatClick();
        return;
    }
    // On to the first row still waiting for its value.
    int position = m_table->visibleCount() - 1;
    for (int i = 0; i < m_table->visibleCount(); ++i) {
        if (TrimBothSpaces(m_table->visibleRow(i).text(u"Hodnota"_s)).isEmpty()) {
            position = i;
            break;
        }
    }
    // Record numbers start at 1 and model rows at 0. Fresh default rows have no value yet, so the
    // loop stops at 0, giving record 1 and model row 0.
    m_table->setRecNo(position + 1);
    m_grid->setCurrentIndex(m_grid->model()->index(position, m_grid->columnIndex(u"Hodnota"_s)));
}

void TForm8stroj::gridEditorCreated(QWidget *editor, int column)
{
    // Only the item combo is treated here. The value combo of page 2 is in another column and
    // keeps the grid's usual way of writing its choice.
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || column != 0)
        return;
    combo->setObjectName(u"nxcb"_s);
    QPalette palette = combo->view()->palette();
    palette.setColor(QPalette::Base, EditColor());
    combo->view()->setPalette(palette);
    m_itemEditor = combo;
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        // The text is copied before closeEditor, after which the combo may no longer be used.
        // RevertModelCache closes the editor without writing its own text over the row that
        // nxcbChoice fills.
        const QString item = combo->itemText(index);
        // The choice is written here, not by the editor: it may change more than its cell.
        DataGrid *grid = m_grid;
        emit grid->itemDelegate()->closeEditor(combo, QAbstractItemDelegate::RevertModelCache);
        nxcbChoice(item);
    });
}

void TForm8stroj::nxcbChoice(const QString &item)
{
    // This entry is a command, not an item: it opens the preset editor and leaves the row's text
    // as it was.
    if (item == PresetEditorItem) {
        nxbPredvolbyClick();
        return;
    }
    if (!m_table || !HasCurrentRow(*m_table))
        return;
    // On page 1 the choice replaces the unit together with the item; the value and the note of the
    // row stay.
    const MachineRow row = MachineRowOfItem(item, m_page);
    try {
        m_table->Edit();
        m_table->FieldByName(u"Polozka"_s).setAsString(row.polozka);
        if (m_page == 1)
            m_table->FieldByName(u"Jednotka"_s).setAsString(row.jednotka);
        m_table->Post();
    } catch (const TessoraError &error) {
        // Cancel takes the table out of edit mode and drops a half-filled row before the message
        // is shown.
        m_table->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// ---- Leaving the page ---------------------------------------------------------------------------

void TForm8stroj::leave(int code)
{
    // The focus leaves the grid first, so that a cell being edited is written.
    nxbDalsi->setFocus();
    RequestPage(code);
}

void TForm8stroj::nxbClick(int tag)
{
    // A click on the chapter already open may have unchecked its button, so it is checked again
    // and no page is requested. The first test keeps larger codes, which are not chapters, away
    // from the index into nxbPages.
    if (tag <= PageCodes::Notes && tag == m_page) {
        nxbPages[tag]->setChecked(true);
        return;
    }
    leave(tag);
}

bool TForm8stroj::FormKeyDown(QKeyEvent *event)
{
    // F9 is tested before the modifiers, so it works with Shift or Ctrl held too. Page keys count
    // only without modifiers, except that the keypad flag is ignored and keypad keys work like the
    // others.
    if (event->key() == Qt::Key_F9) {
        nxbPredvolbyClick();
        return true;
    }
    const int page = PageForKey(event->key());
    if (page == PageCodes::None || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    leave(page);
    return true;
}

bool TForm8stroj::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, the filter sees events of other windows and of objects that
    // are no widgets. Both are passed on, so the keys of a combo's popup, a window of its own, are
    // not taken as page keys.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    // Remembers where the press began for gridMouseUp. m_grid is null until OpenMachinePage has
    // run.
    if (event->type() == QEvent::MouseButtonPress && m_grid && watched == m_grid->viewport())
        m_pressedRow = m_grid->cellAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row;
    return QWidget::eventFilter(watched, event);
}

void TForm8stroj::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every machine page shows at least one row.
    if (m_table && m_table->IsEmpty())
        nxbPridatClick();
    else
        focusAddButton();
}

void TForm8stroj::closeEvent(QCloseEvent *event)
{
    // Qt must not close the window by itself: closing becomes a page request like the buttons', so
    // an edited cell is written first.
    event->ignore();
    leave(PageCodes::CloseAndExit);
}

void TForm8stroj::changeEvent(QEvent *event)
{
    HandleReportPageStateChange(*this, event);
    QWidget::changeEvent(event);
}
