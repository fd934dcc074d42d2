/*
 * Shows the catalogue of norms and their defects in place of the defects page, and lets the user
 * filter, search, edit and choose in it. Both tables belong to the page's catalogue and are used
 * by reference, so the grids, the bound editors and the handlers all work on the same current
 * rows. Norms and defects carry category flags t1 to t8, where flag n holds n when it is on and n
 * + 10 when it is off. The page is hidden once this window becomes active and is shown again on
 * closing, which ends with mrYes for an insert and mrCancel otherwise. Keys and icon clicks arrive
 * through an event filter on the child widgets.
 */
#include "editor/FormZavady.h"

#include "core/AppGlobals.h"
#include "core/EditColor.h"
#include "core/FormInput.h"
#include "core/GridHelpers.h"
#include "core/JobTypeImages.h"
#include "core/RowOperations.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form6zav.h"
#include "editor/NormFiles.h"
#include "editor/NormsCatalogue.h"
#include "editor/PageWindowParts.h"
#include "platform/ClientDataSet.h"
#include "platform/DataControls.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/PositionLabel.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Set by the constructor and cleared by the destructor, so it is null while no window exists.
TFormZavady *FormZavady = nullptr;

namespace {

const QString NormKey = u"CisloNormy"_s;
const QString DefectKey = u"CisloZavady"_s;
// Shared by the three category columns, 16 pixels each. SetSwitchClick takes the same width from
// the description column when they appear.
constexpr int CategoryColumnsWidth = 48;
// The pixels counted for one line of the defect's text when UpdateLongTextWarning estimates how
// many lines fit.
constexpr int MemoLineHeight = 14;
constexpr int WindowWidth = 800;
constexpr int MinimumHeight = 600;

QPushButton *panelButton(const QString &name, const QString &caption, QWidget *parent)
{
    QPushButton *button = NamedButton(name, caption, parent);
    // Otherwise the dialog could press one of these buttons on Enter, which FormKeyDown uses for
    // moving between the controls.
    button->setAutoDefault(false);
    return button;
}

// The buttons are named prefix1 to prefix4, in the order first, previous, next, last. Callers pass
// the index plus one as the direction, so this order is part of what the click handlers rely on.
std::array<QPushButton *, 4> arrowButtons(const QString &prefix, QHBoxLayout &layout, QWidget *parent)
{
    static const std::array<QString, 4> captions = { u"|◄"_s, u"◄"_s, u"►"_s, u"►|"_s };
    std::array<QPushButton *, 4> buttons {};
    for (int i = 0; i < 4; ++i) {
        buttons[size_t(i)] = panelButton(prefix + QString::number(i + 1), captions[size_t(i)], parent);
        buttons[size_t(i)]->setFixedWidth(30);
        layout.addWidget(buttons[size_t(i)]);
    }
    return buttons;
}

// The category flags of the input dialog's mask: n where character n is not "0", else n + 10.
int flagOfMask(const QString &mask, int n)
{
    // The mask "10" gives 1 for n = 1 and 12 for n = 2. For n = 3 it gives 3, as a category beyond
    // the end of the mask counts as on.
    return n - 1 < mask.size() && mask.at(n - 1) == u'0' ? n + 10 : n;
}

// Nothing is returned both for a table without a current row and for a row whose key is null, so
// callers need a single test before locating the row again.
std::optional<qint64> currentKey(ClientDataSet &table, const QString &field)
{
    if (!HasCurrentRow(table) || table.FieldByName(field).isNull())
        return std::nullopt;
    return table.FieldByName(field).asInteger();
}

// Edits the current row with `change` and posts it; an error leaves the row as it was.
template<class Change> void editCurrent(ClientDataSet &table, Change change)
{
    try {
        table.Edit();
        change();
        table.Post();
    } catch (const TessoraError &error) {
        // Leaves the edit state before the message box opens, so the table is not left half edited
        // while the box waits.
        table.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// The three editing panels of a list, "přidat", "smazat" and "oprava", named prefix + Pridat,
// Smazat and Oprava.
std::array<QPushButton *, 3> editingPanels(const QString &prefix, QBoxLayout &layout, QWidget *parent)
{
    // Callers take the buttons by index: 0 adds, 1 deletes, 2 edits.
    std::array<QPushButton *, 3> panels {};
    const std::array<std::pair<QString, QString>, 3> names
        = { { { u"Pridat"_s, u"přidat"_s }, { u"Smazat"_s, u"smazat"_s }, { u"Oprava"_s, u"oprava"_s } } };
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = panelButton(prefix + names[i].first, names[i].second, parent);
        layout.addWidget(panels[i]);
    }
    return panels;
}

// Offers the field's text of the current row in the input dialog and writes it only when it was
// confirmed and changed.
void offerFieldEdit(
    ClientDataSet &table, const QString &caption, const QString &prompt, const QString &field, int length)
{
    if (!HasCurrentRow(table))
        return;
    const QString stored = table.FieldByName(field).asString();
    QString text = stored;
    if (InputText(caption, prompt, text, imPlain, length) && text != stored)
        editCurrent(table, [&] { table.FieldByName(field).setAsString(text); });
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------------

TFormZavady::TFormZavady(TForm6zav &page)
    : QDialog(&page), m_page(page), m_catalogue(page.catalogue()), m_norms(*page.catalogue().cdsZav1),
      m_defects(*page.catalogue().cdsZav2), m_jobType(page.job().CurrentJobType)
{
    FormZavady = this;
    setObjectName(u"FormZavady"_s);
    setWindowTitle(u"xw Tessora - seznam závad"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setFixedWidth(WindowWidth);
    setMinimumHeight(MinimumHeight);
    resize(WindowWidth, MinimumHeight);

    auto *layout = new QVBoxLayout(this);
    // All the panels have to be built before the event filter is installed below, because
    // findChildren reaches only the widgets that exist by then. A control created later would get
    // neither the function keys nor the icon clicks.
    layout->addWidget(buildNorms(), 3);
    auto *middle = new QHBoxLayout;
    middle->addWidget(buildDefects(), 3);
    middle->addWidget(buildSearch(), 2);
    layout->addLayout(middle, 2);
    layout->addWidget(buildDefect(), 2);
    auto *bottom = new QHBoxLayout;
    nxbZpet = panelButton(u"nxbZpet"_s, u"ZPĚT"_s, this);
    nxbVlozit = panelButton(u"nxbVlozit"_s, u"VLOŽIT"_s, this);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(nxbVlozit, &QPushButton::clicked, this, [this] { done(mrYes); });
    bottom->addWidget(nxbZpet);
    bottom->addStretch();
    bottom->addWidget(nxbVlozit);
    layout->addLayout(bottom);

    // Key preview: the window sees the keys of its controls first.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    DisableColumnFitHint(*nxdbgNormy, u"Popis"_s);
    DisableColumnFitHint(*nxdbgTemp, u"Popis"_s);
    // The import comes last: it changes the filter of the norms and may open a message box, so the
    // grids and icons should be complete by then.
    DrawCategoryIcons();
    ImportNormFiles();
}

// Covers a window destroyed without done having run, which would otherwise leave the page hidden.
// After a normal close restorePage does nothing here.
TFormZavady::~TFormZavady()
{
    restorePage();
    if (FormZavady == this)
        FormZavady = nullptr;
}

// A label has no click signal, so eventFilter recognises these icons by their pointers. An icon
// made here does nothing until it is added there.
QLabel *TFormZavady::clickableIcon(const QString &name, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setCursor(Qt::PointingHandCursor);
    return icon;
}

// The columns must be added in the order that ColT1 to ColT3, ColPopis and ColAktivni index, as
// the mouse handler and the category switch address them by those numbers.
QWidget *TFormZavady::buildNorms()
{
    using Kind = DataGridColumn::Kind;
    nxhpNormy = new QGroupBox(u"NORMY"_s, this);
    nxhpNormy->setObjectName(u"nxhpNormy"_s);
    auto *layout = new QVBoxLayout(nxhpNormy);
    nxdbgNormy = new DataGrid(nxhpNormy);
    nxdbgNormy->setObjectName(u"nxdbgNormy"_s);
    nxdbgNormy->setRowSelect(true);
    // The flag's value itself selects the picture: 2 and 12 are the on and off pictures of
    // category 2.
    const auto categoryPicture = [](const QVariant &value) { return JobTypeImage(value.toInt()); };
    nxdbgNormy->addColumn({ .kind = Kind::Text, .fieldName = u"Norma"_s, .caption = u"Norma"_s, .width = 150 });
    // These columns start hidden, which matches iSet0 being the visible switch; SetSwitchClick
    // shows them.
    for (int n = 1; n <= 3; ++n)
        nxdbgNormy->addColumn({ .kind = Kind::Image,
            .fieldName = u"t"_s + QString::number(n),
            .caption = QString(),
            .width = CategoryColumnsWidth / 3,
            .visible = false,
            .imageProvider = categoryPicture });
    nxdbgNormy->addColumn({ .kind = Kind::Text, .fieldName = u"Popis"_s, .caption = u"Popis"_s, .width = 400 });
    nxdbgNormy->addColumn(
        { .kind = Kind::Text, .fieldName = u"PlatiOd"_s, .caption = u"Platí od (- do)"_s, .width = 110 });
    nxdbgNormy->addColumn({ .kind = Kind::Check,
        .fieldName = u"Aktivni"_s,
        .caption = u"Platná"_s,
        .width = 50,
        .checkedValue = 1,
        .uncheckedValue = 0 });
    nxdbgNormy->setDataSet(&m_norms);
    connect(nxdbgNormy, &DataGrid::mouseReleased, this, &TFormZavady::nxdbgNormyMouseUp);
    // A double click does not pass through the button, which is why NormaOpravaClick tests for
    // itself whether the button is enabled.
    connect(nxdbgNormy, &DataGrid::cellDoubleClicked, this, [this] { NormaOpravaClick(); });
    layout->addWidget(nxdbgNormy, 1);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"zobrazit:"_s, nxhpNormy));
    iVse = clickableIcon(u"iVse"_s, nxhpNormy);
    iVse->setText(u"vše"_s);
    iVse->setFrameStyle(QFrame::Panel | QFrame::Raised);
    i1 = clickableIcon(u"i1"_s, nxhpNormy);
    i2 = clickableIcon(u"i2"_s, nxhpNormy);
    i3 = clickableIcon(u"i3"_s, nxhpNormy);
    for (QLabel *icon : { iVse, i1, i2, i3 })
        row->addWidget(icon);
    row->addSpacing(20);
    row->addWidget(new QLabel(u"nastavit:"_s, nxhpNormy));
    iSet0 = clickableIcon(u"iSet0"_s, nxhpNormy);
    iSet0->setText(u"☐"_s);
    iSet0->setToolTip(u"zobrazit kategorie norem"_s);
    iSet1 = clickableIcon(u"iSet1"_s, nxhpNormy);
    iSet1->setText(u"☑"_s);
    iSet1->setToolTip(u"skrýt kategorie norem"_s);
    // Exactly one of the two switches is visible at a time, and it is the one that changes the
    // present state.
    iSet1->hide();
    row->addWidget(iSet0);
    row->addWidget(iSet1);
    row->addStretch();
    const std::array<QPushButton *, 3> panels = editingPanels(u"pNorma"_s, *row, nxhpNormy);
    pNormaPridat = panels[0];
    pNormaSmazat = panels[1];
    pNormaOprava = panels[2];
    connect(pNormaPridat, &QPushButton::clicked, this, &TFormZavady::NormaPridatClick);
    connect(pNormaSmazat, &QPushButton::clicked, this, &TFormZavady::NormaSmazatClick);
    connect(pNormaOprava, &QPushButton::clicked, this, &TFormZavady::NormaOpravaClick);
    layout->addLayout(row);
    return nxhpNormy;
}

QWidget *TFormZavady::buildDefects()
{
    using Kind = DataGridColumn::Kind;
    nxhpZavady = new QGroupBox(u"ZÁVADY"_s, this);
    nxhpZavady->setObjectName(u"nxhpZavady"_s);
    auto *layout = new QVBoxLayout(nxhpZavady);
    nxdbgTemp = new DataGrid(nxhpZavady);
    nxdbgTemp->setObjectName(u"nxdbgTemp"_s);
    nxdbgTemp->setRowSelect(true);
    nxdbgTemp->addColumn({ .kind = Kind::Increment, .caption = u"č."_s, .width = 30 });
    nxdbgTemp->addColumn({ .kind = Kind::Text, .fieldName = u"Popis"_s, .caption = u"Stručný popis"_s, .width = 400 });
    nxdbgTemp->setDataSet(&m_defects);
    // The defect's text takes the grid's width beside its number, with or without the scroll bar.
    nxdbgTemp->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(nxdbgTemp, &DataGrid::cellDoubleClicked, this, [this] { ZavadaOpravaClick(); });
    layout->addWidget(nxdbgTemp, 1);

    auto *row = new QHBoxLayout;
    const std::array<QPushButton *, 3> panels = editingPanels(u"pZavada"_s, *row, nxhpZavady);
    pZavadaPridat = panels[0];
    pZavadaSmazat = panels[1];
    pZavadaOprava = panels[2];
    connect(pZavadaPridat, &QPushButton::clicked, this, &TFormZavady::ZavadaPridatClick);
    connect(pZavadaSmazat, &QPushButton::clicked, this, &TFormZavady::ZavadaSmazatClick);
    connect(pZavadaOprava, &QPushButton::clicked, this, &TFormZavady::ZavadaOpravaClick);
    row->addStretch();
    moveArrows = arrowButtons(u"nxbPresun"_s, *row, nxhpZavady);
    // Turns the index 0 to 3 into the direction 1 to 4 that MoveDefectClick expects.
    for (int i = 0; i < 4; ++i)
        connect(moveArrows[size_t(i)], &QPushButton::clicked, this, [this, i] { MoveDefectClick(i + 1); });
    layout->addLayout(row);
    return nxhpZavady;
}

QWidget *TFormZavady::buildSearch()
{
    nxhpHledani = new QGroupBox(u"HLEDÁNÍ"_s, this);
    nxhpHledani->setObjectName(u"nxhpHledani"_s);
    auto *layout = new QVBoxLayout(nxhpHledani);
    nxeFind = new QLineEdit(nxhpHledani);
    nxeFind->setObjectName(u"nxeFind"_s);
    UseEditColorWhileFocused(*nxeFind);
    // Takes back the red of a failed search as soon as the user types. textEdited is not sent for
    // setText, so filling the field from code leaves the colour alone.
    connect(nxeFind, &QLineEdit::textEdited, this, [this] {
        QPalette palette = nxeFind->palette();
        palette.setColor(QPalette::Text, QApplication::palette(nxeFind).color(QPalette::Text));
        nxeFind->setPalette(palette);
    });
    layout->addWidget(nxeFind);
    auto *row = new QHBoxLayout;
    nxbHledat = panelButton(u"nxbHledat"_s, u"vyhledat"_s, nxhpHledani);
    nxbVse = panelButton(u"nxbVse"_s, u"zobrazit vše"_s, nxhpHledani);
    // Nothing is narrowed down yet; a successful search enables it.
    nxbVse->setEnabled(false);
    connect(nxbHledat, &QPushButton::clicked, this, &TFormZavady::nxbHledatClick);
    connect(nxbVse, &QPushButton::clicked, this, &TFormZavady::nxbVseClick);
    row->addWidget(nxbHledat);
    row->addWidget(nxbVse);
    layout->addLayout(row);
    layout->addStretch();
    return nxhpHledani;
}

QWidget *TFormZavady::buildDefect()
{
    nxhpZavada = new QGroupBox(u"ZÁVADA"_s, this);
    nxhpZavada->setObjectName(u"nxhpZavada"_s);
    auto *layout = new QVBoxLayout(nxhpZavada);
    auto *edits = new QHBoxLayout;
    edits->addWidget(new QLabel(u"Stručný popis:"_s, nxhpZavada));
    dbePopis = new QLineEdit(nxhpZavada);
    dbePopis->setObjectName(u"dbePopis"_s);
    edits->addWidget(dbePopis, 3);
    edits->addWidget(new QLabel(u"Článek:"_s, nxhpZavada));
    dbeClanek = new QLineEdit(nxhpZavada);
    dbeClanek->setObjectName(u"dbeClanek"_s);
    edits->addWidget(dbeClanek, 1);
    layout->addLayout(edits);
    dbmText = new QPlainTextEdit(nxhpZavada);
    dbmText->setObjectName(u"dbmText"_s);
    // Tab leaves the text for the next control instead of writing a tab character into it.
    dbmText->setTabChangesFocus(true);
    layout->addWidget(dbmText, 1);
    for (QWidget *editor : std::initializer_list<QWidget *> { dbePopis, dbeClanek, dbmText })
        UseEditColorWhileFocused(*editor);
    // The three editors are tied to fields of the current defect row, so they show whichever
    // defect is selected in the grid.
    FieldLink::bind(dbePopis, &m_defects, u"Popis"_s);
    FieldLink::bind(dbeClanek, &m_defects, u"Clanek"_s);
    FieldLink::bind(dbmText, &m_defects, u"Text"_s);
    // Also sent when another row's text is loaded, so the warning follows the selection as well as
    // the typing.
    connect(dbmText, &QPlainTextEdit::textChanged, this, &TFormZavady::UpdateLongTextWarning);

    auto *row = new QHBoxLayout;
    browseArrows = arrowButtons(u"nxbZavada"_s, *row, nxhpZavada);
    for (int i = 0; i < 4; ++i)
        connect(browseArrows[size_t(i)], &QPushButton::clicked, this, [this, i] { BrowseDefectClick(i + 1); });
    lPozice = new PositionLabel(nxhpZavada);
    lPozice->setObjectName(u"lPozice"_s);
    lPozice->setDataSet(&m_defects);
    row->addWidget(lPozice);
    lDlouhyText = new QLabel(u"Upozornění: dlouhý text závady - není zobrazen celý !"_s, nxhpZavada);
    lDlouhyText->setObjectName(u"lDlouhyText"_s);
    lDlouhyText->setStyleSheet(u"color: rgb(255, 0, 0);"_s);
    lDlouhyText->hide();
    row->addWidget(lDlouhyText);
    row->addStretch();
    layout->addLayout(row);
    return nxhpZavada;
}

// ---- Norm files ---------------------------------------------------------------------------------

void TFormZavady::ImportNormFiles()
{
    // Merges the waiting files one by one. A file that fails adds its message to the list and does
    // not stop the others.
    const QStringList files = PendingNormFiles(Globals.DataDir);
    if (files.isEmpty())
        return;
    QStringList errors;
    {
        // The wait cursor lives only inside this block, so the normal cursor is back before the
        // error box asks for a click.
        const WaitCursor wait;
        // Every norm of every category is compared.
        m_norms.setFiltered(false);
        for (const QString &path : files) {
            QString error;
            if (!ImportNormFile(path, &error))
                errors << error;
        }
        // Goes back on before the user sees the list, which would otherwise ignore the chosen
        // category.
        m_norms.setFiltered(true);
    }
    if (!errors.isEmpty())
        ShowMessageBox(errors.join(u"\r\n"_s), mkError, mbOK);
}

// True means both that the norm was merged and that the file is gone. The file is removed only
// after a merge that did not fail, so a failed one stays in place for another attempt.
bool TFormZavady::ImportNormFile(const QString &path, QString *error)
{
    const NormFileMerge merge = MergeNormFile(m_catalogue, path);
    if (merge.status == NormFileMerge::Failed) {
        if (error)
            *error = merge.error;
        return false;
    }
    // A file that has disappeared by itself counts as deleted: what matters is that it cannot be
    // imported again.
    if (QFile::remove(path) || !QFile::exists(path))
        return true;
    // Merged, but it would come again: the next time it names a norm that is there and goes then.
    if (error)
        *error = u"Soubor %1 nelze smazat."_s.arg(QDir::toNativeSeparators(path));
    return false;
}

// ---- Activation and closing ---------------------------------------------------------------------

void TFormZavady::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The page is hidden only when this window has become active, not in the constructor, so it
    // stays visible until the window has taken over.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_page.isVisible())
        m_page.hide();
    HandleReportPageStateChange(*this, event);
}

// Both done and the destructor call this. The flag lets only the first call act, so the page is
// not moved or shown a second time.
void TFormZavady::restorePage()
{
    if (m_pageRestored)
        return;
    m_pageRestored = true;
    MatchHeightAndCenter(m_page, this);
    m_page.show();
}

void TFormZavady::done(int result)
{
    // Takes the focus from whichever editor has it, so that the editor handles its focus loss
    // while the window is still open.
    nxbZpet->setFocus();
    // The page is back on the screen before the base class hides this window, so the user is not
    // left without either.
    restorePage();
    QDialog::done(result);
}

// Esc and the close box arrive here and end the same way as the ZPĚT button.
void TFormZavady::reject()
{
    done(mrCancel);
}

void TFormZavady::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    UpdateLongTextWarning();
}

void TFormZavady::UpdateLongTextWarning()
{
    // Compares the paragraphs with the lines that fit. A text field 140 pixels high has room for
    // 140 / 14 = 10, so 11 paragraphs show the warning and 10 do not. A paragraph wrapped over
    // several lines counts once.
    lDlouhyText->setVisible(dbmText->document()->blockCount() > dbmText->height() / MemoLineHeight);
}

// ---- Category filter and category setting -------------------------------------------------------

void TFormZavady::DrawCategoryIcons()
{
    // "X" lights all three icons. With "H" only the second is on, so the pictures are 11, 2 and
    // 13.
    const QString &letter = m_catalogue.reportTypeLetter();
    const std::array<QLabel *, 3> icons = { i1, i2, i3 };
    for (int n = 1; n <= 3; ++n) {
        const bool on = letter == u"X"_s || letter == QStringView(u"EHS").mid(n - 1, 1);
        icons[size_t(n - 1)]->setPixmap(JobTypeImage(on ? n : n + 10));
    }
}

// Changes the category filter while keeping the selected norm and defect where they remain
// visible. Categories 1 to 3 choose one letter; 0 comes from the "vše" icon.
void TFormZavady::CategoryIconClick(int category)
{
    // Both keys are read before the filter changes, since filtering can move either table to
    // another row.
    const std::optional<qint64> norm = currentKey(m_norms, NormKey);
    const std::optional<qint64> defect = currentKey(m_defects, DefectKey);
    m_norms.DisableControls();
    m_defects.DisableControls();
    QString letter;
    // Category 2 gives "H". The "vše" icon is a toggle: it chooses "X", or the job's own type when
    // "X" is already in force.
    if (category >= 1 && category <= 3)
        letter = QStringView(u"EHS").mid(category - 1, 1).toString();
    else
        letter = m_catalogue.reportTypeLetter() != u"X"_s ? u"X"_s : m_jobType;
    m_catalogue.FilterNormsByReportType(letter);
    DrawCategoryIcons();
    // The norm is located before its defect. Either may be hidden by the new filter; the search
    // then finds nothing and the table stays where the filter left it.
    if (norm && *norm != 0)
        m_norms.Locate(NormKey, *norm);
    if (defect && *defect != 0)
        m_defects.Locate(DefectKey, *defect);
    // The controls wake up only after both tables have their final rows, so they do not follow the
    // moves in between.
    m_defects.EnableControls();
    m_norms.EnableControls();
}

void TFormZavady::SetSwitchClick(bool show)
{
    for (int column : { ColT1, ColT2, ColT3 })
        nxdbgNormy->setColumnVisible(column, show);
    // The description gives up the width of the category columns and gets it back later: 400
    // becomes 352 when they appear and 400 again when they go. Calls must alternate between
    // showing and hiding, which the icons ensure as only the useful one is visible.
    nxdbgNormy->setColumnWidth(ColPopis, nxdbgNormy->columnWidth(ColPopis) + (show ? -1 : 1) * CategoryColumnsWidth);
    iSet0->setVisible(!show);
    iSet1->setVisible(show);
}

void TFormZavady::nxdbgNormyMouseUp(QMouseEvent *event)
{
    // The position is turned into a cell first; a click outside the cells or without a current
    // norm changes nothing.
    const GridCell cell = nxdbgNormy->cellAt(event->position().toPoint());
    if (!cell.isValid() || !HasCurrentRow(m_norms))
        return;
    // Makes the clicked row current before anything is edited. Grid rows count from 0 and record
    // numbers from 1, so row 4 is record 5.
    if (m_norms.currentPosition() != cell.row)
        m_norms.setRecNo(cell.row + 1);
    if (cell.column == ColAktivni) {
        editCurrent(m_norms, [this] {
            Field active = m_norms.FieldByName(u"Aktivni"_s);
            // Any value other than 1 counts as not valid and becomes 1.
            active.setAsInteger(active.asInteger() == 1 ? 0 : 1);
        });
        return;
    }
    // The category columns react only while they are shown.
    if (cell.column < ColT1 || cell.column > ColT3 || !nxdbgNormy->isColumnVisible(cell.column))
        return;
    const int category = cell.column - ColT1 + 1;
    const bool left = event->button() == Qt::LeftButton;
    // The left button flips the clicked flag alone, 2 to 12 and back. Another button on category 2
    // sets t2 to 2 and turns the other seven off: t1 to 11, t3 to 13 and so on up to t8 with 18.
    editCurrent(m_norms, [this, category, left] {
        if (left) {
            Field flag = m_norms.FieldByName(u"t"_s + QString::number(category));
            const qint64 value = flag.asInteger();
            flag.setAsInteger(value < 10 ? value + 10 : value - 10);
            return;
        }
        // The norm belongs to this category alone.
        for (int m = 1; m <= 8; ++m)
            m_norms.FieldByName(u"t"_s + QString::number(m)).setAsInteger(m == category ? m : m + 10);
    });
}

// ---- Search -------------------------------------------------------------------------------------

bool TFormZavady::SearchCatalogue(const QString &text)
{
    // Keeps the field in step when the text comes from code. Equal text is not set again, which
    // would move the cursor.
    if (nxeFind->text() != text)
        nxeFind->setText(text);
    const bool found = m_catalogue.SearchCatalogue(text);
    nxhpHledani->setTitle(u"HLEDÁNÍ (nalezených závad: %1)"_s.arg(m_catalogue.searchMatchCount()));
    return found;
}

// These handlers test the enabled state of their own button, so disabling the buttons also blocks
// the double clicks in the grids.
void TFormZavady::setEditingEnabled(bool enabled)
{
    for (QPushButton *panel : { pNormaPridat, pNormaSmazat, pNormaOprava, pZavadaPridat, pZavadaSmazat, pZavadaOprava })
        panel->setEnabled(enabled);
}

void TFormZavady::nxbHledatClick()
{
    // A text of spaces alone counts as empty, but otherwise the text is searched for exactly as
    // typed.
    if (nxeFind->text().trimmed().isEmpty()) {
        nxeFind->setFocus();
        ShowMessageBox(u"Nejdříve zadejte hledaný text."_s, mkInformation, mbOK);
        return;
    }
    const bool found = SearchCatalogue(nxeFind->text());
    QPalette palette = nxeFind->palette();
    palette.setColor(QPalette::Text, found ? QApplication::palette(nxeFind).color(QPalette::Text) : QColor(Qt::red));
    nxeFind->setPalette(palette);
    // The rows are locked against editing only while a successful search is shown. After a failed
    // one editing is allowed and there is no result for "zobrazit vše" to leave.
    setEditingEnabled(!found);
    nxbVse->setEnabled(found);
    if (!found) {
        QApplication::beep();
        return;
    }
    nxdbgNormy->setFocus();
    // The text was found, yet no norm is listed: the matches lie in categories that the present
    // filter hides, so the user is told to switch.
    if (m_norms.IsEmpty())
        ShowMessageBox(u"Hledaný text byl nalezen v jiné kategorii (elektro, hromosvody, stroje..),\r\n"
                       u"než je právě zobrazena. Přepnout lze pomocí \"koleček\" nahoře.."_s,
            mkInformation, mbOK);
}

void TFormZavady::nxbVseClick()
{
    // An empty search text brings back the whole list and empties the search field too.
    SearchCatalogue({});
    nxdbgNormy->setFocus();
    setEditingEnabled(true);
    nxbVse->setEnabled(false);
}

// ---- Norms --------------------------------------------------------------------------------------

bool TFormZavady::normShown(const QString &name) const
{
    // Lookup returns the key of the norm with this name, and an invalid value when there is none.
    return m_norms.Lookup(u"Norma"_s, name, NormKey).isValid();
}

// Asks for everything first and appends the row only afterwards, so giving up at the name leaves
// the table untouched.
void TFormZavady::NormaPridatClick()
{
    if (!pNormaPridat->isEnabled())
        return;
    // The input dialog hands the category choice over in this global. It starts with all eight
    // categories on.
    InputCategoryMask = u"11111111"_s;
    QString name;
    if (!InputText(u"Norma"_s, u"Zadejte název nové normy:"_s, name, imCategories, 35) || name.isEmpty())
        return;
    if (normShown(name)) {
        ShowMessageBox(u"Tato norma již v seznamu existuje."_s, mkInformation, mbOK);
        return;
    }
    // Copied at once, because the prompts that follow use the same dialog and the global could
    // change.
    const QString mask = InputCategoryMask;
    QString description;
    // Cancelling the description or the validity does not stop the adding; that field is just left
    // empty.
    if (!InputText(u"Popis"_s, u"Zadejte popis normy:"_s, description, imPlain, 255))
        description.clear();
    QString validity;
    if (!InputText(u"Platnost"_s, u"Platí od:"_s, validity, imPlain, 20))
        validity.clear();
    try {
        m_norms.Append();
        m_norms.FieldByName(u"Norma"_s).setAsString(name);
        m_norms.FieldByName(u"Popis"_s).setAsString(description);
        m_norms.FieldByName(u"PlatiOd"_s).setAsString(validity);
        m_norms.FieldByName(u"Stav"_s).setAsString(QString());
        m_norms.FieldByName(u"Aktivni"_s).setAsInteger(1);
        m_norms.FieldByName(u"Editovano"_s).setAsString(u"X"_s);
        m_norms.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        // With the mask "10111111" t2 is stored as 12 and every other flag as its own number.
        for (int n = 1; n <= 8; ++n)
            m_norms.FieldByName(u"t"_s + QString::number(n)).setAsInteger(flagOfMask(mask, n));
        m_norms.Post();
    } catch (const TessoraError &error) {
        // Drops the row that was appended but could not be posted.
        m_norms.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// Offers the name, the description and the validity one after another. Cancelling one prompt goes
// on to the next; only a name that is already taken ends the whole sequence.
void TFormZavady::NormaOpravaClick()
{
    if (!pNormaOprava->isEnabled() || !HasCurrentRow(m_norms))
        return;
    const QString current = m_norms.FieldByName(u"Norma"_s).asString();
    QString name = current;
    // The comparison with the present name comes before the duplicate test, so a norm never
    // collides with itself.
    if (InputText(u"Norma"_s, u"Název normy:"_s, name, imPlain, 35) && !name.isEmpty() && name != current) {
        if (normShown(name)) {
            ShowMessageBox(u"Tato norma již v seznamu existuje."_s, mkInformation, mbOK);
            return;
        }
        editCurrent(m_norms, [&] { m_norms.FieldByName(u"Norma"_s).setAsString(name); });
    }
    // Posting a new name can move the row or take it out of the visible ones, so the current row
    // is checked again before its fields are read.
    if (!HasCurrentRow(m_norms))
        return;
    offerFieldEdit(
        m_norms, u"Popis"_s, u"Popis normy "_s + m_norms.FieldByName(u"Norma"_s).asString() + u':', u"Popis"_s, 255);
    offerFieldEdit(m_norms, u"Platnost"_s, u"Platí od:"_s, u"PlatiOd"_s, 20);
}

void TFormZavady::NormaSmazatClick()
{
    if (!pNormaSmazat->isEnabled() || !HasCurrentRow(m_norms))
        return;
    if (ShowMessageBox(u"Skutečně si přejete vymazat celou normu?"_s, mkConfirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    // Kept in a variable, because the loop below compares every defect with it.
    const qint64 norm = m_norms.FieldByName(NormKey).asInteger();
    {
        // Every defect of the norm, also those a search hides.
        const ShowAllRows all(m_defects);
        const int key = m_defects.fieldIndex(NormKey);
        // Runs from the last row to the first, so a deletion shifts only rows already examined.
        // With five rows, deleting position 2 moves 3 and 4 down, and the loop goes on with 1.
        for (int position = m_defects.visibleCount() - 1; position >= 0; --position) {
            const RowView row = m_defects.visibleRow(position);
            // A defect without a norm key belongs to no norm and is left alone.
            if (!row.isNull(key) && row.integer(key) == norm) {
                // Positions count from 0 and record numbers from 1.
                m_defects.setRecNo(position + 1);
                m_defects.Delete();
            }
        }
    }
    // The norm goes last, after its defects, so that no defect is left pointing to a norm that has
    // been deleted.
    m_norms.Delete();
}

// ---- Defects ------------------------------------------------------------------------------------

void TFormZavady::ZavadaPridatClick()
{
    if (!pZavadaPridat->isEnabled() || !HasCurrentRow(m_norms))
        return;
    // Taken before the prompts and written into the new row explicitly, which ties the defect to
    // the norm chosen at the click.
    const qint64 norm = m_norms.FieldByName(NormKey).asInteger();
    InputCategoryMask = u"11111111"_s;
    QString description;
    if (!InputText(u"Popis"_s, u"Zadejte popis nové závady:"_s, description, imCategories, 255))
        return;
    // Saved before the article prompt, for the same reason as when a norm is added.
    const QString mask = InputCategoryMask;
    QString article;
    if (!InputText(u"Článek"_s, u"Článek:"_s, article, imPlain, 50))
        article.clear();
    try {
        m_defects.Append();
        m_defects.FieldByName(NormKey).setAsInteger(norm);
        m_defects.FieldByName(u"Popis"_s).setAsString(description);
        // The long text is not asked for; it starts empty and is typed into the bound editor
        // afterwards.
        m_defects.FieldByName(u"Text"_s).setAsString(QString());
        m_defects.FieldByName(u"Clanek"_s).setAsString(article);
        m_defects.FieldByName(u"Odkaz"_s).setAsString(QString());
        m_defects.FieldByName(u"Editovano"_s).setAsString(u"X"_s);
        m_defects.FieldByName(u"Sort"_s).setAsString(NewSortKey());
        for (int n = 1; n <= 8; ++n)
            m_defects.FieldByName(u"t"_s + QString::number(n)).setAsInteger(flagOfMask(mask, n));
        m_defects.Post();
    } catch (const TessoraError &error) {
        m_defects.Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
        // After an error there is no new row, so the focus must not move to the text of some other
        // defect.
        return;
    }
    // The new defect is the current row, so the user can go straight on with its text.
    dbmText->setFocus();
}

void TFormZavady::ZavadaOpravaClick()
{
    if (!pZavadaOprava->isEnabled() || !HasCurrentRow(m_defects))
        return;
    // The two prompts are independent: cancelling the description still offers the article.
    offerFieldEdit(m_defects, u"Popis"_s, u"Popis závady:"_s, u"Popis"_s, 255);
    offerFieldEdit(m_defects, u"Článek"_s, u"Článek:"_s, u"Clanek"_s, 50);
}

void TFormZavady::ZavadaSmazatClick()
{
    if (pZavadaSmazat->isEnabled() && HasCurrentRow(m_defects))
        m_defects.Delete();
}

// Changes the order of the defects, whereas BrowseDefectClick only changes the selection. The
// arrow's number is cast straight to RowMove, so its values must keep the order of the arrows.
void TFormZavady::MoveDefectClick(int direction)
{
    if (HasCurrentRow(m_defects))
        MoveRow(m_defects, nullptr, nullptr, RowMove(direction));
}

void TFormZavady::BrowseDefectClick(int direction)
{
    // The numbers follow the arrows from left to right; the last arrow, 4, falls into the default
    // branch.
    switch (direction) {
    case 1:
        m_defects.First();
        break;
    case 2:
        m_defects.Prior();
        break;
    case 3:
        m_defects.Next();
        break;
    default:
        m_defects.Last();
        break;
    }
    lPozice->updateText();
}

// ---- Keys and clicks ----------------------------------------------------------------------------

bool TFormZavady::FormKeyDown(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The watched widget is often an inner part of the grid, such as its viewport, so the grid's
    // descendants count as the grid.
    const bool inNorms = watched == nxdbgNormy || nxdbgNormy->isAncestorOf(qobject_cast<QWidget *>(watched));
    const bool inDefects = watched == nxdbgTemp || nxdbgTemp->isAncestorOf(qobject_cast<QWidget *>(watched));
    switch (key) {
    // F1 and F2 step through the norms from any control, and F11 and F12 do the same for the
    // defects. The focus moves only when it is in the other grid, so typing in an editor is not
    // interrupted.
    case Qt::Key_F1:
    case Qt::Key_F2:
        if (inDefects)
            nxdbgNormy->setFocus();
        key == Qt::Key_F1 ? m_norms.Prior() : m_norms.Next();
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12:
        if (inNorms)
            nxdbgTemp->setFocus();
        key == Qt::Key_F11 ? m_defects.Prior() : m_defects.Next();
        return true;
    default:
        break;
    }
    if (!enter)
        return false;
    // Enter walks the usual path: from the norms to the defects, and from there to the insert. In
    // the edit line it leads from the description to the article and on to the long text, where it
    // is passed on and breaks the line.
    if (inNorms) {
        nxdbgTemp->setFocus();
        return true;
    }
    if (inDefects) {
        // Clicking the button rather than closing directly keeps a single way to insert, the one
        // that ends with mrYes.
        nxbVlozit->click();
        return true;
    }
    if (watched == nxeFind) {
        nxbHledatClick();
        return true;
    }
    if (watched == dbePopis) {
        dbeClanek->setFocus();
        return true;
    }
    if (watched == dbeClanek) {
        dbmText->setFocus();
        return true;
    }
    return false;
}

bool TFormZavady::eventFilter(QObject *watched, QEvent *event)
{
    // A key that FormKeyDown does not use goes on to the control as usual.
    if (event->type() == QEvent::KeyPress && FormKeyDown(watched, static_cast<QKeyEvent *>(event)))
        return true;
    // Icons act on the release of the left button only.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == iVse || watched == i1 || watched == i2 || watched == i3) {
            // Maps the icons to the numbers CategoryIconClick takes: 0 for "vše" and 1 to 3 for
            // the categories.
            CategoryIconClick(watched == iVse ? 0 : watched == i1 ? 1 : watched == i2 ? 2 : 3);
            return true;
        }
        if (watched == iSet0 || watched == iSet1) {
            // iSet0 is the switch that shows the category columns, iSet1 the one that hides them.
            SetSwitchClick(watched == iSet0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
