/*
 * Shows a library of texts as two linked grids, chapters and paragraphs, with the current
 * paragraph's text in a memo that stays read-only until an edit starts. Row changes in the
 * paragraph data set put the paragraph number into the hidden dbeFileName, whose change ends a
 * running edit and loads the text file of the new number. m_path, m_currentNumber and m_editing
 * tie the memo to that file, so code that changes the row, closes the window or deletes has to end
 * the edit first. The chapters, paragraphs and category filter belong to FormDB and outlive the
 * window. InstallTextLibrary hooks the window into the text page, which opens it modally and
 * receives the inserted text in its own memo.
 */
#include "editor/FormTexty.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/EditColor.h"
#include "core/FormDB.h"
#include "core/FormInput.h"
#include "core/JobTypeImages.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/StyledText.h"
#include "core/TextLibraryDump.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form1txt.h"
#include "platform/ClientDataSet.h"
#include "platform/ColumnFitHints.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/StyledMemo.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Set by the constructor and reset by the destructor, so it is null while no library window
// exists.
TFormTexty *FormTexty = nullptr;

namespace {

constexpr int NameWidth = 300;
constexpr int FlagWidth = 16;
// Has to stay three times FlagWidth (3 * 16 = 48): iSetXClick takes this much from the name column
// when it shows the flags.
constexpr int SettingsWidth = 48; // the three flag columns
// Both colours go through FromWindowsColor before use and are not to be given to QColor directly.
constexpr int SystemColor = 16769525;
constexpr int LibraryColor = 16769505;
// The position is the category number less one: E is t1, H is t2, S is t3. Grid captions, filter
// icons and filter letters all index this string, so its order cannot change alone.
const QString CategoryLetters = u"EHS"_s;

// Modal results.
constexpr int ResultInsert = 1;
// Shared by the Zpět button and reject(), so every way of leaving without an insert gives the
// caller the same result.
constexpr int ResultBack = 2;

// Null as long as FormDB is, so callers test the pointer before they use it; a non-null result
// also proves that FormDB can be used.
ClientDataSet *chapters()
{
    return FormDB ? FormDB->cdsTexty1 : nullptr;
}

ClientDataSet *paragraphs()
{
    return FormDB ? FormDB->cdsTexty2 : nullptr;
}

// The flag column of a grid column: 1 to 3 for t1 to t3, else 0.
int flagOfColumn(const DataGrid &grid, int column)
{
    if (column < 0 || column >= grid.columnCount())
        return 0;
    // Matched by field name and not by position, so the answer stays right if columns are added or
    // reordered. Rows carry t1 to t8, but only the first three have a column.
    const QString &field = grid.column(column).fieldName;
    for (int n = 1; n <= 3; ++n)
        if (field == u"t%1"_s.arg(n))
            return n;
    return 0;
}

// The "all" icon: the three categories side by side.
QPixmap allCategoriesPicture()
{
    const QPixmap first = JobTypeImage(1);
    // Three icons and two gaps of 2 pixels, hence the 4. With icons 16 wide the picture is 52 wide
    // and they start at 0, 18 and 36. The size of the first icon is taken for all three.
    QPixmap picture(first.width() * 3 + 4, first.height());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int n = 1; n <= 3; ++n)
        painter.drawPixmap((n - 1) * (first.width() + 2), 0, JobTypeImage(n));
    return picture;
}

void setBackground(QWidget &widget, const QColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // mode colour would not show.
    widget.setAutoFillBackground(true);
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------------

TFormTexty::TFormTexty(QWidget *parent, StyledMemo *target) : QDialog(parent), m_target(target)
{
    setObjectName(u"FormTexty"_s);
    setWindowTitle(u"xw Tessora - texty"_s);
    setMinimumSize(800, 600);
    setMaximumWidth(800);
    resize(800, 600);
    buildWindow();
    FormTexty = this;
    // FormCreate: no fit tooltips on the name and flag columns, the filter icons, pending dumps.
    for (DataGrid *grid : { nxdbgKapitoly, nxdbgOdstavce })
        for (int c = 0; c < grid->columnCount(); ++c)
            ColumnFitHints::of(*grid).setColumnEnabled(c, false);
    // Needs the icon labels made by buildWindow.
    ShowCategoryFilterIcons();
    ImportPendingTextDumps();
    // The signals connected in buildWindow report only later changes, so the row that is already
    // current has to be loaded here. The import does this itself only when it found a dump.
    followCurrentParagraph();
}

TFormTexty::~TFormTexty()
{
    // The text page sets the chapter filter again when it refills its list.
    if (ClientDataSet *data = chapters())
        data->setFiltered(false);
    // Another window may have taken the global over since; its pointer must not be wiped.
    if (FormTexty == this)
        FormTexty = nullptr;
}

void TFormTexty::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pBackground = new QWidget(this);
    pBackground->setObjectName(u"pBackground"_s);
    outer->addWidget(pBackground);
    auto *layout = new QVBoxLayout(pBackground);

    pSystem = new QLabel(u"SYSTÉMOVÉ TEXTY"_s, pBackground);
    pSystem->setObjectName(u"pSystem"_s);
    pSystem->setAlignment(Qt::AlignCenter);
    QFont bold = pSystem->font();
    bold.setBold(true);
    pSystem->setFont(bold);
    layout->addWidget(pSystem);

    auto *grids = new QHBoxLayout;
    // The buttons exist before the grid panels because buildGridPanel takes them by value and puts
    // them into its own layout. The grids and move buttons go the other way: they are passed by
    // reference and created inside.
    pKapitolaNew = NamedButton(u"pKapitolaNew"_s, u"přidat"_s, pBackground);
    pKapitolaDel = NamedButton(u"pKapitolaDel"_s, u"smazat"_s, pBackground);
    pKapitolaRename = NamedButton(u"pKapitolaRename"_s, u"přejm."_s, pBackground);
    pOdstavecNew = NamedButton(u"pOdstavecNew"_s, u"přidat"_s, pBackground);
    pOdstavecDel = NamedButton(u"pOdstavecDel"_s, u"smazat"_s, pBackground);
    pOdstavecRename = NamedButton(u"pOdstavecRename"_s, u"přejm."_s, pBackground);
    grids->addWidget(buildGridPanel(u"KAPITOLY"_s, nxdbgKapitoly, u"nxdbgKapitoly"_s, u"NazevKapitoly"_s,
        u"Název kapitoly"_s, { pKapitolaNew, pKapitolaDel, pKapitolaRename }, nxbPosun1));
    grids->addWidget(buildGridPanel(u"ODSTAVCE"_s, nxdbgOdstavce, u"nxdbgOdstavce"_s, u"NazevOdstavce"_s,
        u"Název odstavce"_s, { pOdstavecNew, pOdstavecDel, pOdstavecRename }, nxbPosun2));
    layout->addLayout(grids, 2);
    layout->addWidget(buildTextPanel(), 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buildFilterPanel());
    pDefault = NamedButton(u"pDefault"_s, u"Obnovit původní text od výrobce"_s, pBackground);
    buttons->addWidget(pDefault);
    buttons->addStretch();
    nxbOpravit = NamedButton(u"nxbOpravit"_s, u"Opravit"_s, pBackground);
    nxbVlozit = NamedButton(u"nxbVlozit"_s, u"V L O Ž I T"_s, pBackground);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, pBackground);
    for (QPushButton *button : { nxbOpravit, nxbVlozit, nxbZpet })
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // Never shown: it holds the number of the current paragraph, and its textChanged signal is
    // what loads the text. As the signal comes only for a different number, repeated row signals
    // for the same paragraph do not reload it.
    dbeFileName = new QLineEdit(this);
    dbeFileName->setObjectName(u"dbeFileName"_s);
    dbeFileName->hide();

    connect(pKapitolaNew, &QPushButton::clicked, this, &TFormTexty::pKapitolaNewClick);
    connect(pKapitolaDel, &QPushButton::clicked, this, &TFormTexty::pKapitolaDelClick);
    connect(pKapitolaRename, &QPushButton::clicked, this, &TFormTexty::pKapitolaRenameClick);
    connect(pOdstavecNew, &QPushButton::clicked, this, &TFormTexty::pOdstavecNewClick);
    connect(pOdstavecDel, &QPushButton::clicked, this, &TFormTexty::pOdstavecDelClick);
    connect(pOdstavecRename, &QPushButton::clicked, this, &TFormTexty::pOdstavecRenameClick);
    connect(nxbOpravit, &QPushButton::clicked, this, &TFormTexty::nxbOpravitUlozitClick);
    connect(nxbVlozit, &QPushButton::clicked, this, &TFormTexty::nxbVlozitClick);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(ResultBack); });
    connect(pDefault, &QPushButton::clicked, this, &TFormTexty::pDefaultClick);
    // Tags 1 to 4 stand for first, previous, next and last as the captions show; the arrays count
    // from 0, hence tag - 1.
    for (int tag = 1; tag <= 4; ++tag) {
        connect(nxbPosun1[size_t(tag - 1)], &QPushButton::clicked, this, [this, tag] { nxbPosun1Click(tag); });
        connect(nxbPosun2[size_t(tag - 1)], &QPushButton::clicked, this, [this, tag] { nxbPosun2Click(tag); });
    }
    connect(dbeFileName, &QLineEdit::textChanged, this, &TFormTexty::dbeFileNameChange);

    connect(nxdbgKapitoly, &DataGrid::enterPressed, this, [this] { nxdbgOdstavce->setFocus(); });
    // Enter on a paragraph inserts it at once. In system mode nothing may be inserted, so Enter
    // does nothing there.
    connect(nxdbgOdstavce, &DataGrid::enterPressed, this, [this] {
        if (!m_system)
            nxbVlozitClick();
    });
    for (DataGrid *grid : { nxdbgKapitoly, nxdbgOdstavce }) {
        connect(grid, &DataGrid::mouseReleased, this, [this, grid](QMouseEvent *event) {
            const GridCell cell = grid->cellAt(event->position().toPoint());
            if (cell.isValid())
                categoryCellMouseUp(*grid, cell.row, cell.column, event->button());
        });
    }
    if (ClientDataSet *data = paragraphs()) {
        // Scrolling, a refilled row set and a post can each leave another paragraph current, so
        // all three lead to the same check. The data set outlives the window; with this as the
        // receiver, Qt drops the connections when the window is destroyed.
        for (auto signal : { &ClientDataSet::afterScroll, &ClientDataSet::rowsReset, &ClientDataSet::afterPost })
            connect(data, signal, this, &TFormTexty::followCurrentParagraph);
    }
}

// Builds one of the two grids with its buttons. The grid and moves arguments are outputs, filled
// here for the members the caller passes.
QWidget *TFormTexty::buildGridPanel(const QString &title, DataGrid *&grid, const QString &gridName,
    const QString &field, const QString &caption, std::array<QPushButton *, 3> buttons,
    std::array<QPushButton *, 4> &moves)
{
    auto *box = new QGroupBox(title, pBackground);
    auto *layout = new QVBoxLayout(box);
    grid = new DataGrid(box);
    grid->setObjectName(gridName);
    grid->setRowSelect(true);
    grid->addColumn({ .fieldName = field, .caption = caption, .width = NameWidth, .objectName = field });
    for (int n = 1; n <= 3; ++n) {
        // The cell holds the icon number itself: n for a category that is on, n + 10 for one that
        // is off, so t2 is 2 or 12. The columns start hidden and iSetXClick shows them.
        grid->addColumn({ .kind = DataGridColumn::Kind::Image,
            .fieldName = u"t%1"_s.arg(n),
            .caption = CategoryLetters.mid(n - 1, 1),
            .width = FlagWidth,
            .visible = false,
            .imageProvider = [](const QVariant &value) { return JobTypeImage(value.toInt()); },
            .objectName = u"t%1"_s.arg(n) });
    }
    // The object name picks the data set: anything other than nxdbgKapitoly gets the paragraphs,
    // so renaming the chapter grid means changing this test too.
    grid->setDataSet(gridName == u"nxdbgKapitoly"_s ? chapters() : paragraphs());
    layout->addWidget(grid, 1);
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons)
        row->addWidget(button);
    const QString moveCaptions[] = { u"|<"_s, u"<"_s, u">"_s, u">|"_s };
    for (int tag = 1; tag <= 4; ++tag) {
        QPushButton *&move = moves[size_t(tag - 1)];
        move = NamedButton(u"%1Posun%2"_s.arg(gridName).arg(tag), moveCaptions[tag - 1], box);
        move->setMaximumWidth(28);
        // Hidden together with the flag columns; iSetXClick switches both.
        move->hide();
        row->addWidget(move);
    }
    row->addStretch();
    layout->addLayout(row);
    return box;
}

QWidget *TFormTexty::buildTextPanel()
{
    auto *box = new QGroupBox(u"TEXT"_s, pBackground);
    auto *layout = new QVBoxLayout(box);
    auto *styles = new QHBoxLayout;
    // The order is tied to two other places: showStyles presses the panels at 0 to 3, and
    // eventFilter maps all six positions to command tags.
    const std::pair<QString, QString> panels[] = { { u"pStylT"_s, u"T"_s }, { u"pStylK"_s, u"K"_s },
        { u"pStylP"_s, u"P"_s }, { u"pStylZ"_s, u"Z"_s }, { u"pStylX"_s, u"X"_s }, { u"pStylX2"_s, u"X"_s } };
    for (size_t i = 0; i < pStyl.size(); ++i) {
        pStyl[i] = StylePanel(panels[i].first, panels[i].second, box);
        // The panels have no click handler here; their mouse releases reach pStylClick through
        // eventFilter.
        pStyl[i]->installEventFilter(this);
        styles->addWidget(pStyl[i]);
    }
    styles->addStretch();
    layout->addLayout(styles);
    pmText = new StyledMemo(box);
    pmText->setObjectName(u"pmText"_s);
    pmText->setReadOnly(true);
    UseSharedStyleKeys(*pmText);
    // Lets eventFilter see a key before the read-only memo drops it, so that typing can offer to
    // start an edit.
    pmText->installEventFilter(this);
    connect(pmText, &StyledMemo::styleStateChanged, this, &TFormTexty::showStyles);
    layout->addWidget(pmText, 1);
    return box;
}

QWidget *TFormTexty::buildFilterPanel()
{
    auto *box = new QGroupBox(u"ZOBRAZIT"_s, pBackground);
    pZobrazit = box;
    box->setObjectName(u"pZobrazit"_s);
    auto *layout = new QHBoxLayout(box);
    // Same order as CategoryLetters, with the "all" icon last; eventFilter turns the position into
    // tag 1 to 4.
    const QString names[] = { u"iE"_s, u"iH"_s, u"iS"_s, u"iVse"_s };
    for (size_t i = 0; i < iX.size(); ++i) {
        iX[i] = new QLabel(box);
        iX[i]->setObjectName(names[i]);
        iX[i]->setCursor(Qt::PointingHandCursor);
        iX[i]->installEventFilter(this);
        layout->addWidget(iX[i]);
    }
    // Set once, as this icon does not change with the filter; the other three are drawn by
    // ShowCategoryFilterIcons.
    iX[3]->setPixmap(allCategoriesPicture());
    iSet1 = NamedButton(u"iSet1"_s, QString(), box);
    iSet1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    iSet2 = NamedButton(u"iSet2"_s, QString(), box);
    iSet2->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    // iSet1 and iSet2 take turns in the same place: one opens the settings view, the other closes
    // it.
    iSet2->hide();
    connect(iSet1, &QPushButton::clicked, this, [this] { iSetXClick(true); });
    connect(iSet2, &QPushButton::clicked, this, [this] { iSetXClick(false); });
    layout->addWidget(iSet1);
    layout->addWidget(iSet2);
    return box;
}

// ---- Mode, showing and closing ------------------------------------------------------------------

void TFormTexty::SetLibraryMode(bool systemMode, bool chapterFound, bool paragraphFound)
{
    // To be called before the window is shown, because showEvent chooses the focus from these
    // flags. Hiding pZobrazit in system mode also takes away iSet1, and with it the way to the
    // flag columns and the move buttons.
    m_system = systemMode;
    m_chapterFound = chapterFound;
    m_paragraphFound = paragraphFound;
    for (QWidget *widget : std::initializer_list<QWidget *> {
             pKapitolaNew, pKapitolaDel, pKapitolaRename, pOdstavecNew, pOdstavecDel, pOdstavecRename, pZobrazit })
        widget->setVisible(!systemMode);
    pDefault->setVisible(systemMode);
    pSystem->setVisible(systemMode);
    nxbVlozit->setEnabled(!systemMode);
    nxbVlozit->setDefault(!systemMode);
    setBackground(*pBackground, FromWindowsColor(systemMode ? SystemColor : LibraryColor));
}

void TFormTexty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus goes to the first thing still to be chosen: the chapter, then the paragraph, then
    // Insert. In system mode Insert is disabled and could not take the focus, so Zpět gets it.
    if (m_paragraphFound)
        (nxbVlozit->isEnabled() ? nxbVlozit : nxbZpet)->setFocus();
    else if (m_chapterFound)
        nxdbgOdstavce->setFocus();
    else
        nxdbgKapitoly->setFocus();
    m_hiddenOpener.hideFor(*this);
}

void TFormTexty::hideEvent(QHideEvent *event)
{
    // Done while the opener is still hidden, before showAgain brings it back.
    if (QWidget *opener = m_hiddenOpener.opener())
        MatchHeightAndCenter(*opener, this);
    m_hiddenOpener.showAgain();
    QDialog::hideEvent(event);
}

void TFormTexty::done(int result)
{
    // A text still being edited is offered for saving; one that cannot be written keeps the
    // window open.
    if (m_editing && !EndParagraphEdit(true))
        return;
    QDialog::done(result);
}

void TFormTexty::reject()
{
    // Esc and the close box end up here in QDialog; going through done() gives them the same
    // question about an unsaved text as the buttons.
    done(ResultBack);
}

void TFormTexty::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The width is limited to 800, so a maximized state needs its own handling.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
}

// ---- The current paragraph and its text ---------------------------------------------------------

void TFormTexty::followCurrentParagraph()
{
    // While dumps are merged the current row jumps about; m_importing keeps each of those rows
    // from being loaded. The import calls this again when it is finished.
    ClientDataSet *data = paragraphs();
    if (m_importing)
        return;
    // Without a current row the number is empty, which makes loadParagraph clear the memo and the
    // path.
    const QString number = data && HasCurrentRow(*data) ? FieldIntText(*data, u"CisloOdstavce"_s) : QString();
    if (number != dbeFileName->text())
        dbeFileName->setText(number);
}

void TFormTexty::dbeFileNameChange()
{
    // m_path and m_currentNumber still belong to the paragraph being left, so a Yes writes to the
    // right file although the grid is already on another row. They may be replaced only after the
    // edit has ended.
    if (m_editing && !EndParagraphEdit(true)) {
        // The text typed stays: back to its paragraph.
        if (ClientDataSet *data = paragraphs())
            data->Locate(u"CisloOdstavce"_s, m_currentNumber.toLongLong());
        return;
    }
    m_currentNumber = dbeFileName->text();
    loadParagraph();
}

void TFormTexty::loadParagraph()
{
    // An empty path is the sign for "no paragraph": StartParagraphEdit, askToStartEditing and the
    // insert all refuse on it. It is therefore cleared first and set again only for a real number.
    m_path.clear();
    pmText->clearText();
    if (!m_currentNumber.isEmpty()) {
        m_path = ParagraphTextFile(m_currentNumber.toLongLong());
        try {
            pmText->setLines(ReadPageText(m_path).lines());
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    showStyles();
}

void TFormTexty::showStyles()
{
    // Only the first four panels show a state; the two X panels are plain commands.
    const TextStyles styles = pmText->stylesAtCaret();
    SetStylePanelPressed(*pStyl[0], styles.testFlag(TextStyle::Bold));
    SetStylePanelPressed(*pStyl[1], styles.testFlag(TextStyle::Italic));
    SetStylePanelPressed(*pStyl[2], styles.testFlag(TextStyle::Underline));
    SetStylePanelPressed(*pStyl[3], styles.testFlag(TextStyle::Highlight));
}

void TFormTexty::StartParagraphEdit()
{
    if (m_path.isEmpty())
        return;
    // From here on leaving the paragraph or closing the window goes through EndParagraphEdit, and
    // the Opravit button saves instead of starting an edit.
    m_editing = true;
    pmText->setReadOnly(false);
    QPalette palette = pmText->palette();
    palette.setColor(QPalette::Base, EditColor());
    pmText->setPalette(palette);
    nxbOpravit->setText(u"ULOŽIT"_s);
    pmText->setFocus();
}

// Returns true when the caller may go on: nothing was being edited, the text was written, or the
// user gave it up. False means only that writing failed; the edit then goes on with the typed text
// intact. With ask false the text is written without a question.
bool TFormTexty::EndParagraphEdit(bool ask)
{
    if (!m_editing)
        return true;
    const bool write = !ask || ShowMessageBox(u"Uložit text?"_s, mkConfirmation, mbYes | mbNo) == mrYes;
    if (write && !m_path.isEmpty()) {
        QString error;
        if (!WritePageText(m_path, PageText::fromLines(pmText->lines()), &error)) {
            ShowMessageBox(error, mkError, mbOK);
            return false;
        }
    }
    m_editing = false;
    pmText->setReadOnly(true);
    // Back to the dialog's own palette, which removes the edit colour set by StartParagraphEdit.
    pmText->setPalette(palette());
    nxbOpravit->setText(u"Opravit"_s);
    // After a No the memo still shows the rejected changes, so the stored text is read again.
    if (!write)
        loadParagraph();
    return true;
}

void TFormTexty::nxbOpravitUlozitClick()
{
    if (m_editing)
        EndParagraphEdit(false);
    else
        StartParagraphEdit();
}

// True means that the memo can be changed now, either because an edit was running or because the
// user agreed. No and Cancel count the same.
bool TFormTexty::askToStartEditing()
{
    if (m_editing)
        return true;
    if (m_path.isEmpty())
        return false;
    if (ShowMessageBox(u"Chcete provádět změny v textu?"_s, mkConfirmation, mbYes | mbNo | mbCancel) != mrYes)
        return false;
    StartParagraphEdit();
    return true;
}

void TFormTexty::pStylClick(int tag)
{
    if (!askToStartEditing())
        return;
    RunMemoStyleCommand(*pmText, tag);
    showStyles();
    pmText->setFocus();
}

void TFormTexty::pDefaultClick()
{
    ClientDataSet *data = paragraphs();
    if (!m_system || !data || !HasCurrentRow(*data))
        return;
    // The factory text goes only into the memo, as part of an edit. The file changes when that
    // edit is saved, and a No at the closing question brings the previous text back.
    if (!m_editing)
        StartParagraphEdit();
    const QString name = data->FieldByName(u"NazevOdstavce"_s).asString();
    // System paragraphs are recognised by name: the numbers are tried from 1 until the first empty
    // name, and the first match ends the search.
    for (int n = 1; !SystemParagraphName(n).isEmpty(); ++n) {
        if (SystemParagraphName(n) != name)
            continue;
        const QString file = SystemTextFile(n);
        if (!QFileInfo::exists(file))
            return;
        try {
            pmText->setLines(ReadPageText(file).lines());
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
        }
        return;
    }
}

// ---- Insert -------------------------------------------------------------------------------------

void TFormTexty::nxbVlozitClick()
{
    if (m_system)
        return;
    // Takes the memo as it stands, including changes not yet saved. Without a paragraph there is
    // nothing to insert, yet the window still closes with the insert result.
    if (m_target && !m_path.isEmpty())
        m_target->insertText(pmText->lines().join(u"\r\n"_s));
    done(ResultInsert);
}

// ---- Chapters and paragraphs --------------------------------------------------------------------

QString TFormTexty::filterLetter() const
{
    // "X" stands for all categories, otherwise the letter is one of CategoryLetters. Without
    // FormDB everything counts as shown.
    return FormDB ? FormDB->LibraryFilter.left(1) : u"X"_s;
}

bool TFormTexty::addRow(bool chapter)
{
    ClientDataSet *data = chapter ? chapters() : paragraphs();
    ClientDataSet *master = chapters();
    if (!data || !master)
        return false;
    // A paragraph is stored under its chapter's number, so there has to be a current chapter to
    // take it from.
    if (!chapter && !HasCurrentRow(*master)) {
        ShowMessageBox(u"Nejdříve zadejte název kapitoly."_s, mkWarning, mbOK);
        return false;
    }
    QString name;
    const QString prompt = chapter ? u"Zadejte název nové kapitoly:"_s : u"Zadejte název nového odstavce:"_s;
    if (!InputText(u"Texty"_s, prompt, name, imCategoriesFromLibrary, 30) || name.isEmpty())
        return false;
    const qint64 chapterKey = chapter ? 0 : master->FieldByName(u"CisloKapitoly"_s).asInteger();
    data->Append();
    if (chapter) {
        data->FieldByName(u"NazevKapitoly"_s).setAsString(name);
        data->FieldByName(u"ProStranu"_s).setAsString(QString());
    } else {
        data->FieldByName(u"CisloKapitoly"_s).setAsInteger(chapterKey);
        data->FieldByName(u"NazevOdstavce"_s).setAsString(name);
    }
    data->FieldByName(u"Sort"_s).setAsString(NewSortKey());
    // Each row carries eight flags: n when on, n + 10 when off. A mask of "101" gives t1 = 1, t2 =
    // 12, t3 = 3 and, as the mask ends there, t4 to t8 = 14 to 18.
    for (int n = 1; n <= 8; ++n) {
        const bool on = n <= InputCategoryMask.size() && InputCategoryMask.at(n - 1) != u'0';
        data->FieldByName(u"t%1"_s.arg(n)).setAsInteger(on ? n : n + 10);
    }
    data->Post();
    return true;
}

void TFormTexty::pKapitolaNewClick()
{
    if (addRow(true))
        nxdbgKapitoly->setFocus();
}

void TFormTexty::pOdstavecNewClick()
{
    if (addRow(false))
        nxdbgOdstavce->setFocus();
}

void TFormTexty::renameRow(bool chapter)
{
    ClientDataSet *data = chapter ? chapters() : paragraphs();
    if (!data || !HasCurrentRow(*data))
        return;
    // Only the name changes. The text file is found by the paragraph number, so a rename leaves
    // the text attached.
    const QString field = chapter ? u"NazevKapitoly"_s : u"NazevOdstavce"_s;
    QString name = data->FieldByName(field).asString();
    const QString prompt = chapter ? u"Opravte název kapitoly:"_s : u"Opravte název odstavce:"_s;
    if (!InputText(u"Texty"_s, prompt, name, imPlain, 30) || name.isEmpty())
        return;
    data->Edit();
    data->FieldByName(field).setAsString(name);
    data->Post();
}

void TFormTexty::pKapitolaRenameClick()
{
    renameRow(true);
}

void TFormTexty::pOdstavecRenameClick()
{
    renameRow(false);
}

void TFormTexty::deleteCurrentParagraph()
{
    ClientDataSet *data = paragraphs();
    if (!data || !HasCurrentRow(*data))
        return;
    // The number has to be read while the row still exists; after Delete another row is current.
    const QString file = ParagraphTextFile(data->FieldByName(u"CisloOdstavce"_s).asInteger());
    if (QFileInfo::exists(file))
        QFile::remove(file);
    // Cleared before Delete, because the move to the next row can already load that row's path,
    // which clearing afterwards would wipe.
    m_path.clear();
    data->Delete();
}

void TFormTexty::pOdstavecDelClick()
{
    // Ends the edit first, so that the row change after the deletion does not ask about a text
    // that is gone. If the text cannot be written, the paragraph is kept.
    if (m_editing && !EndParagraphEdit(false))
        return;
    deleteCurrentParagraph();
}

void TFormTexty::pKapitolaDelClick()
{
    ClientDataSet *data = chapters();
    ClientDataSet *texts = paragraphs();
    if (!data || !texts || !HasCurrentRow(*data))
        return;
    if (ShowMessageBox(u"Skutečně si přejete vymazat celou kapitolu?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;
    // Counted under the user's filter, for comparison with the count over all categories. With 3
    // shown and 5 in the chapter the second question appears; with equal counts it does not.
    const int shown = texts->RecordCount();
    const QString filter = FormDB->LibraryFilter;
    // The chapter alone, all categories.
    FormDB->LibraryFilter = u"X"_s;
    FormDB->FilterParagraphsByChapter();
    bool go = true;
    if (texts->RecordCount() > shown)
        go = ShowMessageBox(u"Kapitola obsahuje odstavce v jiné kategorii (elektro, hromosvody, stroje...)\r\n"
                            u"které nebyly zobrazeny ale budou také vymazány!\r\n\r\nPokračovat?"_s,
                 mkConfirmation, mbYes | mbNo | mbCancel)
            == mrYes;
    if (go) {
        if (m_editing && !EndParagraphEdit(false))
            go = false;
        // Each round deletes the first row together with its text file, until the chapter has no
        // paragraphs left.
        while (go && !texts->IsEmpty()) {
            texts->First();
            deleteCurrentParagraph();
        }
    }
    // Restored whether or not the user went on. The chapter row goes last, as the paragraphs are
    // selected through it.
    FormDB->LibraryFilter = filter;
    FormDB->FilterParagraphsByChapter();
    if (go)
        data->Delete();
}

void TFormTexty::categoryCellMouseUp(DataGrid &grid, int row, int column, Qt::MouseButton button)
{
    const int flag = flagOfColumn(grid, column);
    ClientDataSet *data = grid.dataSet();
    if (flag == 0 || !data)
        return;
    // Makes the clicked row the current one; Edit and Post below work on the current row.
    grid.selectCell(row, column);
    if (!HasCurrentRow(*data))
        return;
    data->Edit();
    if (button == Qt::LeftButton) {
        Field field = data->FieldByName(u"t%1"_s.arg(flag));
        // The left button flips this category alone: t2 goes from 2 to 12 and back.
        field.setAsInteger(field.asInteger() == flag ? flag + 10 : flag);
    } else {
        // Any other button leaves this category as the only one: on t2 it gives t1 = 11, t2 = 2,
        // t3 = 13 and so on to t8 = 18.
        for (int n = 1; n <= 8; ++n)
            data->FieldByName(u"t%1"_s.arg(n)).setAsInteger(n == flag ? n : n + 10);
    }
    data->Post();
}

// ---- Settings view, moves and the filter --------------------------------------------------------

void TFormTexty::iSetXClick(bool show)
{
    // The width below is changed relative to its present value, so a repeated call with the same
    // state would shift it twice.
    if (show == m_settingsShown)
        return;
    m_settingsShown = show;
    for (DataGrid *grid : { nxdbgKapitoly, nxdbgOdstavce }) {
        for (int c = 1; c < grid->columnCount(); ++c)
            grid->setColumnVisible(c, show);
        // The name column gives up what the three flag columns need, 300 to 252 at the starting
        // width, and gets it back later. A width changed in between is kept, as only the
        // difference is applied.
        grid->setColumnWidth(0, grid->columnWidth(0) + (show ? -SettingsWidth : SettingsWidth));
    }
    for (auto *moves : { &nxbPosun1, &nxbPosun2 })
        for (QPushButton *button : *moves)
            button->setVisible(show);
    iSet1->setVisible(!show);
    iSet2->setVisible(show);
}

void TFormTexty::nxbPosun1Click(int tag)
{
    if (ClientDataSet *data = chapters())
        MoveRow(*data, paragraphs(), nullptr, RowMove(tag));
}

void TFormTexty::nxbPosun2Click(int tag)
{
    if (ClientDataSet *data = paragraphs())
        MoveRow(*data, nullptr, nullptr, RowMove(tag));
}

void TFormTexty::ShowCategoryFilterIcons()
{
    const QString letter = filterLetter();
    for (int n = 1; n <= 3; ++n) {
        // With filter "H" the icons are 11, 2 and 13; with "X" they are 1, 2 and 3.
        const bool on = letter == u"X"_s || letter == CategoryLetters.at(n - 1);
        iX[size_t(n - 1)]->setPixmap(JobTypeImage(on ? n : n + 10));
    }
}

void TFormTexty::iXMouseUp(int tag)
{
    ClientDataSet *data = chapters();
    ClientDataSet *texts = paragraphs();
    if (!data || !texts)
        return;
    QString letter;
    if (tag >= 1 && tag <= 3)
        letter = CategoryLetters.at(tag - 1);
    else
        letter = filterLetter() == u"X"_s ? Globals.Job.CurrentJobType : u"X"_s;
    // The filter change may move both data sets, so the keys of the current rows are kept. An
    // invalid value means there was no row to return to.
    const QVariant chapter = HasCurrentRow(*data) ? data->FieldByName(u"CisloKapitoly"_s).value() : QVariant();
    const QVariant paragraph = HasCurrentRow(*texts) ? texts->FieldByName(u"CisloOdstavce"_s).value() : QVariant();
    data->DisableControls();
    texts->DisableControls();
    SetTextLibraryFilter(m_system, letter);
    ShowCategoryFilterIcons();
    // Chapter before paragraph, since the paragraphs depend on the current chapter. A row that the
    // new filter hides is simply not found again.
    if (chapter.isValid())
        data->Locate(u"CisloKapitoly"_s, chapter);
    if (paragraph.isValid())
        texts->Locate(u"CisloOdstavce"_s, paragraph);
    texts->EnableControls();
    data->EnableControls();
    // Brings the memo in line with the row the data sets ended on, once both are enabled again.
    followCurrentParagraph();
}

// ---- Import of library dumps --------------------------------------------------------------------

void TFormTexty::ImportPendingTextDumps()
{
    ClientDataSet *data = chapters();
    if (!data || !paragraphs())
        return;
    const QDir folder(Globals.DataDir + DataLayout::ImportFolder);
    const QStringList dumps = folder.entryList({ u"*.xwx"_s }, QDir::Files);
    if (dumps.isEmpty())
        return;
    const WaitCursor wait;
    const bool filtered = data->filtered();
    // The merge is to work on all chapters, not just those the filter shows; the previous state is
    // put back below.
    data->setFiltered(false);
    m_importing = true;
    // The result is not looked at: a dump that fails has already shown its message, and the
    // remaining ones still get their turn.
    for (const QString &dump : dumps)
        ImportTextDump(folder.filePath(dump));
    m_importing = false;
    data->setFiltered(filtered);
    // The merge can leave another chapter current, so the paragraphs are selected anew before the
    // text is loaded.
    FormDB->FilterParagraphsByChapter();
    followCurrentParagraph();
}

bool TFormTexty::ImportTextDump(const QString &file)
{
    ClientDataSet *data = chapters();
    ClientDataSet *texts = paragraphs();
    if (!data || !texts)
        return false;
    QString error;
    const std::optional<TextDump> dump = ReadTextDump(file, &error);
    // A dump that cannot be read or merged stays in the folder and is tried again when the library
    // is next opened.
    if (!dump || !MergeTextDump(*dump, *data, *texts, &error)) {
        ShowMessageBox(
            u"Texty ze souboru %1 se nepodařilo načíst.\r\n\r\n%2"_s.arg(QDir::toNativeSeparators(file), error),
            mkError, mbOK);
        return false;
    }
    // Removed only after a successful merge, so its texts are not lost if the merge fails.
    if (!QFile::remove(file)) {
        ShowMessageBox(u"Soubor %1 se nepodařilo smazat. Jeho texty jsou již v knihovně; při příštím "
                       u"otevření knihovny se znovu nepřidají."_s.arg(QDir::toNativeSeparators(file)),
            mkWarning, mbOK);
        return false;
    }
    return true;
}

// ---- Keys and clicks ----------------------------------------------------------------------------

bool TFormTexty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pmText && event->type() == QEvent::KeyPress && !m_editing) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool control = key->modifiers().testFlag(Qt::ControlModifier);
        // Printable characters, the deleting keys, Enter and the listed Ctrl letters count as
        // changes. Arrows or Ctrl+C do not, so reading and copying raise no question.
        const bool changes = (!key->text().isEmpty() && key->text().front().isPrint() && !control)
            || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter
            || (control && QStringView(u"BTIKPUZ").contains(QChar(char16_t(key->key()))));
        // A key that would change the text asks first; on Yes it goes on into the text.
        if (changes)
            return !askToStartEditing();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Command tags by panel position: the fifth and sixth panels send 10 and 11, not 5 and 6.
        const int tags[] = { 1, 2, 3, 4, 10, 11 };
        for (size_t i = 0; i < pStyl.size(); ++i)
            if (watched == pStyl[i] && mouse->button() == Qt::LeftButton)
                pStylClick(tags[i]);
        for (size_t i = 0; i < iX.size(); ++i)
            if (watched == iX[i])
                iXMouseUp(int(i) + 1);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Installation -------------------------------------------------------------------------------

namespace {

void ShowTextLibraryWindow(TForm1txt &page, bool systemMode, bool chapterFound, bool paragraphFound)
{
    // Lives only for this call: the constructor already imports waiting dumps and loads the
    // current paragraph, and the destructor lifts the chapter filter on return. The page's memo is
    // the target of an insert.
    TFormTexty library(&page, page.pmText);
    library.SetLibraryMode(systemMode, chapterFound, paragraphFound);
    ShowModal(library);
}

} // namespace

void InstallTextLibrary()
{
    TextPageServices::showTextLibrary = ShowTextLibraryWindow;
    // Gives the same answer as filterLetter, but also works while no library window exists.
    LibraryFilterProvider = [] { return FormDB ? FormDB->LibraryFilter.left(1) : u"X"_s; };
}
