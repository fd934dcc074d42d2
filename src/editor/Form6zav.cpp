/*
 * Edits the defect list of the open job: a grid over the table FormDB->cdsZav on the left and a
 * panel with the texts of the current defect on the right. The panel is not bound to the table:
 * showCurrentDefect copies the row into the controls and postPanel writes changed texts back, with
 * the flags m_showing and m_adding keeping the two from answering each other. The button handlers
 * that add, copy, move or delete therefore call postPanel before they touch the table. The norms
 * catalogue and the print switch are written by SaveCatalogue, either when a navigation button is
 * used or at the latest in the destructor.
 */
#include "editor/Form6zav.h"

#include "core/EditColor.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/GridHelpers.h"
#include "core/JobTypes.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "editor/DefectsWizard.h"
#include "editor/JobSettings.h"
#include "editor/NormsCatalogue.h"
#include "editor/PageWindowParts.h"
#include "editor/TitlePageRules.h"
#include "platform/CellComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm6zav *Form6zav = nullptr;

namespace {

// Longest texts, in characters, that the edits accept. PlaceLength also limits the closer
// position, and NoteLength both the printed note and the technician's own.
constexpr int PlaceLength = 80;
constexpr int NormLength = 35;
constexpr int ArticleLength = 50;
constexpr int NoteLength = 80;

const QString DefectsSection = JobSettingsSection::Zavady;
const QString PrintRemovalKey = u"TisknoutOdstranil"_s;

// The kind of inspection of the job shown in the job list: the heading variant of the chapter.
int currentTypTessora()
{
    // Without a job list, without a current job in it or with an empty field the variant is 1, so
    // the heading can be picked in each of these cases.
    if (!FormMain || !FormMain->cdsAkce || !HasCurrentRow(*FormMain->cdsAkce))
        return 1;
    const Field kind = FormMain->cdsAkce->FieldByName(u"TypTessora"_s);
    return kind.isNull() ? 1 : int(kind.asInteger());
}

// Memo texts are stored with CR LF between their lines, as the other texts of the program.
QString storedText(const QPlainTextEdit &memo)
{
    // The memo hands out its lines with a bare LF, so replacing each one cannot double a CR.
    // shownText is the way back.
    return memo.toPlainText().replace(u'\n', u"\r\n"_s);
}

// The pairs are replaced before the single CRs. With "a", CR LF, "b" this gives one line break; in
// the opposite order the CR would become a second LF and an empty line would appear between the
// two.
QString shownText(const QString &stored)
{
    return QString(stored).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

// Plain text is set explicitly because a QLabel otherwise guesses the format and could take a text
// with tags in it for rich text.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The choices offered for the printed note. A Poznamky.ini in the chapter's folder replaces the
// built-in list completely; if it is absent, or reading it fails and the error has been shown, the
// built-in four are returned. The first of those is empty, so that a note can be cleared from the
// list.
QStringList DefectNoteItems(const QString &chapterFolder)
{
    const QString file = chapterFolder + u"/Poznamky.ini"_s;
    if (QFileInfo::exists(file)) {
        try {
            return ReadListFile(file);
        } catch (const TessoraError &error) {
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    return { QString(), u"C1 - Existující nebezpečí. Riziko zranění. Požaduje se bezprostřední náprava."_s,
        u"C2 - Potenciálně nebezpečné - naléhavě se požaduje nápravná činnost."_s, u"C3 - Doporučuje se zlepšení."_s };
}

// ---- Creation -----------------------------------------------------------------------------------

TForm6zav::TForm6zav(QWidget *parent) : QWidget(parent), m_job(Globals.Job), m_page(CurrentPage())
{
    Form6zav = this;
    setObjectName(u"Form6zav"_s);
    setWindowTitle(JobWindowCaption());
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 600);
    buildWindow();

    lRT->setText(u"Poznámka "_s + Globals.Roles.RoleTitleGenitive);
    SetChapterButtons(nxbPages);
    nxbMagic->setEnabled(m_job.CurrentJobType == u"E"_s || m_job.CurrentJobType == u"H"_s);
    nxhpMain->setTitle(PickHeadingVariant(ReportText(m_page), currentTypTessora()));

    m_catalogue = new NormsCatalogue(this);
    cdsZav1 = m_catalogue->cdsZav1;
    cdsZav2 = m_catalogue->cdsZav2;
    // Load errors are only reported; the page opens all the same.
    for (const QString &error : m_catalogue->Load(Globals.DataDir))
        ShowMessageBox(error, mkError, mbOK);

    // Needs the finished window, because it sets the check box that buildEditingPanel creates.
    loadSettings();
    dbcbPoznamka->addItems(DefectNoteItems(m_job.CurrentTypeDir + ChapterFolderOfType(m_job.CurrentJobType, m_page)));
    // Comes after the note choices are added: binding ends with the first fill of the panel, which
    // resets the combo box to the text of the current defect.
    bindDefects();
    // Key preview: the page sees every key of its controls first.
    qApp->installEventFilter(this);
}

TForm6zav::~TForm6zav()
{
    // What is still in an edit belongs to the defect, whichever way the page is left.
    postPanel();
    qApp->removeEventFilter(this);
    // The controls go after this part of the window: what they signal meanwhile (an edit losing
    // the focus) must not reach its handlers.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // Cleared only while it still points here, since another page may have put itself into the
    // global pointer before this one is destroyed.
    if (Form6zav == this)
        Form6zav = nullptr;
    // Leaving by key or by the close box saves nothing itself and relies on this. After nxbClick
    // m_saved is set and the save is not repeated; NoSave suppresses it altogether.
    if (!NoSave && !m_saved)
        SaveCatalogue();
}

void TForm6zav::buildWindow()
{
    nxhpMain = BuildReportPageFrame(*this, nxbPages, { nxbAkce, nxbMagic, nxbVykaz, nxbTisk, nxbZpet, nxbDalsi },
        [this](int code) { nxbClick(code); });
    // The magic button works on this page and has its own handler; the codes the frame passes to
    // the lambda above go to nxbClick, which leaves the page.
    connect(nxbMagic, &QPushButton::clicked, this, &TForm6zav::nxbMagicClick);
    auto *panel = new QHBoxLayout(nxhpMain);
    panel->addWidget(buildListSide());
    panel->addWidget(buildEditingPanel(), 1);
}

QWidget *TForm6zav::buildListSide()
{
    auto *side = new QWidget(nxhpMain);
    side->setFixedWidth(260);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *head = new QHBoxLayout;
    head->addWidget(caption(u"Seznam závad:"_s, side));
    head->addStretch();
    pPozPoc1 = caption(u"0/0"_s, side);
    pPozPoc1->setObjectName(u"pPozPoc1"_s);
    head->addWidget(pPozPoc1);
    layout->addLayout(head);

    auto *listRow = new QHBoxLayout;
    nxdbZav1 = new DataGrid(side);
    nxdbZav1->setObjectName(u"nxdbZav1"_s);
    nxdbZav1->addColumn(
        { .kind = DataGridColumn::Kind::Text, .fieldName = u"Misto"_s, .caption = u"Seznam závad"_s, .width = 220 });
    nxdbZav1->setRowSelect(true);
    nxdbZav1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The whole place is shown in the editing panel; a hint over the list would only cover it.
    DisableColumnFitHint(*nxdbZav1, u"Misto"_s);
    connect(nxdbZav1, &DataGrid::mouseReleased, this, [this](QMouseEvent *event) {
        if (event->button() == Qt::LeftButton)
            nxdbZav1MouseUp(event->position().toPoint());
    });
    listRow->addWidget(nxdbZav1, 1);

    auto *arrows = new QVBoxLayout;
    const auto moves = AddMoveButtons(*arrows, side, this, [this](int direction) { MoveButtonClick(direction); });
    nxbPrvni = moves[0];
    nxbNahoru = moves[1];
    nxbDolu = moves[2];
    nxbPosledni = moves[3];
    arrows->addStretch();
    listRow->addLayout(arrows);
    layout->addLayout(listRow, 1);

    nxbZavNew = NamedButton(u"nxbZavNew"_s, u"Přidat závadu"_s, side);
    nxbZavDel = NamedButton(u"nxbZavDel"_s, u"Smazat"_s, side);
    nxbZavCopy = NamedButton(u"nxbZavCopy"_s, u" Okopírovat závadu"_s, side);
    nxbNormy = NamedButton(u"nxbNormy"_s, u"Normy"_s, side);
    connect(nxbZavNew, &QPushButton::clicked, this, &TForm6zav::nxbZavNewClick);
    connect(nxbZavDel, &QPushButton::clicked, this, &TForm6zav::nxbZavDelClick);
    // The left button copies to the end of the list. The right button is caught in eventFilter and
    // passes false.
    connect(nxbZavCopy, &QPushButton::clicked, this, [this] { nxbZavCopyClick(true); });
    connect(nxbNormy, &QPushButton::clicked, this, &TForm6zav::nxbNormyClick);
    auto *buttons = new QGridLayout;
    buttons->addWidget(nxbZavNew, 0, 0);
    buttons->addWidget(nxbZavDel, 0, 1);
    buttons->addWidget(nxbZavCopy, 1, 0);
    buttons->addWidget(nxbNormy, 1, 1);
    layout->addLayout(buttons);
    return side;
}

QWidget *TForm6zav::buildEditingPanel()
{
    pZavada = new QWidget(nxhpMain);
    pZavada->setObjectName(u"pZavada"_s);
    auto *layout = new QVBoxLayout(pZavada);
    layout->setContentsMargins(0, 0, 0, 0);

    // The tip on two lines where one is too long for the panel; the position under its
    // "Závada:" at the right, clear of it.
    auto *head = new QHBoxLayout;
    QLabel *tip = caption(u"Tip: Pro přechod do další kolonky používejte klávesu [Enter]"_s, pZavada);
    tip->setWordWrap(true);
    head->addWidget(tip, 1);
    auto *position = new QVBoxLayout;
    position->setSpacing(0);
    position->addWidget(caption(u"Závada:"_s, pZavada));
    pPozPoc = caption(u"000 / 000"_s, pZavada);
    pPozPoc->setObjectName(u"pPozPoc"_s);
    position->addWidget(pPozPoc);
    head->addLayout(position);
    layout->addLayout(head);

    // Creates one limited line edit of the panel. Its editingFinished, sent on Enter and when the
    // focus is lost, is what carries the text into the table.
    const auto lineEdit = [this](const QString &name, int length) {
        auto *edit = new QLineEdit(pZavada);
        edit->setObjectName(name);
        edit->setMaxLength(length);
        UseEditColorWhileFocused(*edit);
        connect(edit, &QLineEdit::editingFinished, this, &TForm6zav::postPanel);
        return edit;
    };
    layout->addWidget(caption(u"Místo závady"_s, pZavada));
    dbeMisto = lineEdit(u"dbeMisto"_s, PlaceLength);
    // textEdited reports only what the user types, not setText, so filling the panel from the
    // table does not come back as a change.
    connect(dbeMisto, &QLineEdit::textEdited, this, &TForm6zav::dbeMistoChange);
    layout->addWidget(dbeMisto);
    layout->addWidget(caption(u"Upřesnění polohy závady (nepovinné)"_s, pZavada));
    dbeUpresneni = lineEdit(u"dbeUpresneni"_s, PlaceLength);
    layout->addWidget(dbeUpresneni);

    // The norm with the catalogue button beside it, the article under it: three in one row would
    // leave the norm room for a few characters.
    auto *norm = new QGridLayout;
    norm->addWidget(caption(u"Norma"_s, pZavada), 0, 0);
    // Both edits are created before the catalogue button, so in Qt's default tab order Tab leads
    // from the norm straight to the article.
    dbeNorma = lineEdit(u"dbeNorma"_s, NormLength);
    dbeClanek = lineEdit(u"dbeClanek"_s, ArticleLength);
    norm->addWidget(dbeNorma, 1, 0);
    nxbCSN = NamedButton(u"nxbCSN"_s, u"<  vybrat ze seznamu norem"_s, pZavada);
    connect(nxbCSN, &QPushButton::clicked, this, &TForm6zav::nxbCSNClick);
    norm->addWidget(nxbCSN, 1, 1);
    norm->addWidget(caption(u"Článek"_s, pZavada), 2, 0);
    norm->addWidget(dbeClanek, 3, 0, 1, 2);
    norm->setColumnStretch(0, 1);
    layout->addLayout(norm);

    layout->addWidget(caption(u"Text"_s, pZavada));
    // A QPlainTextEdit has no editingFinished signal; its text is posted from eventFilter when it
    // loses the focus.
    dbmText = new QPlainTextEdit(pZavada);
    dbmText->setObjectName(u"dbmText"_s);
    QFont fixed(u"Courier New"_s);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    dbmText->setFont(fixed);
    UseEditColorWhileFocused(*dbmText);
    layout->addWidget(dbmText, 1);

    auto *note = caption(u"Poznámka - vytiskne se"_s, pZavada);
    note->setToolTip(u"vytiskne se"_s);
    layout->addWidget(note);
    dbcbPoznamka = new QComboBox(pZavada);
    dbcbPoznamka->setObjectName(u"dbcbPoznamka"_s);
    dbcbPoznamka->setEditable(true);
    KeepTypedText(*dbcbPoznamka);
    dbcbPoznamka->lineEdit()->setMaxLength(NoteLength);
    UseEditColorWhileFocused(*dbcbPoznamka);
    // Two signals are needed here: editingFinished covers a typed note, activated covers one
    // picked from the list, which would otherwise wait for the focus to leave.
    connect(dbcbPoznamka->lineEdit(), &QLineEdit::editingFinished, this, &TForm6zav::postPanel);
    connect(dbcbPoznamka, &QComboBox::activated, this, &TForm6zav::postPanel);
    layout->addWidget(dbcbPoznamka);

    // Left empty here; the constructor fills it with the title of the current role.
    lRT = caption({}, pZavada);
    lRT->setObjectName(u"lRT"_s);
    lRT->setToolTip(u"pouze pro technika - netiskne se"_s);
    layout->addWidget(lRT);
    dbeTechnikPozn = lineEdit(u"dbeTechnikPozn"_s, NoteLength);
    layout->addWidget(dbeTechnikPozn);

    cbOdstranil = new QCheckBox(u"Tisknout \"odstranil\":"_s, pZavada);
    cbOdstranil->setObjectName(u"cbOdstranil"_s);
    layout->addWidget(cbOdstranil);
    return pZavada;
}

void TForm6zav::loadSettings()
{
    // A job numbered "X" keeps no settings. m_settingsFile then stays empty, which SaveCatalogue
    // reads as nothing to write.
    if (m_job.CurrentJobNumber == u"X"_s)
        return;
    m_settingsFile = CurrentJobInitFile();
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    cbOdstranil->setChecked(IniFile(m_settingsFile).ReadBool(DefectsSection, PrintRemovalKey, false));
}

void TForm6zav::bindDefects()
{
    // Without the job's data module m_zav is null. The page still opens, with an empty grid and a
    // hidden panel, and the handlers that use the table test the pointer first.
    m_zav = FormDB ? FormDB->cdsZav : nullptr;
    nxdbZav1->setDataSet(m_zav);
    if (m_zav) {
        connect(m_zav, &ClientDataSet::afterScroll, this, &TForm6zav::cdsZavAfterScroll);
        connect(m_zav, &ClientDataSet::currentChanged, this, &TForm6zav::cdsZavAfterScroll);
        connect(m_zav, &ClientDataSet::rowsReset, this, &TForm6zav::cdsZavAfterScroll);
        // The defects table belongs to the job's data module, which may go first.
        connect(m_zav, &QObject::destroyed, this, [this] { m_zav = nullptr; });
    }
    // The signals report only later changes, so the first state has to be shown by hand.
    cdsZavAfterScroll();
}

// The window description is not used: the page takes its job and its page code from the program's
// globals. The caller becomes the owner.
std::unique_ptr<QWidget> CreateDefectsPage(const PageWindow &)
{
    return std::make_unique<TForm6zav>();
}

// ---- The current defect -------------------------------------------------------------------------

void TForm6zav::cdsZavAfterScroll()
{
    // A list being built shows its end once it is complete.
    if (m_zav && m_zav->ControlsDisabled())
        return;
    const bool any = m_zav && !m_zav->IsEmpty();
    // The fixed texts stand in only when there is no table at all; an empty table goes through
    // FormatRowPosition.
    pPozPoc->setText(m_zav ? FormatRowPosition(*m_zav, -3) : u"000 / 000"_s);
    pPozPoc1->setText(m_zav ? FormatRowPosition(*m_zav, 0) : u"0/0"_s);
    // With no defect there is nothing the edits could be written to, so the panel is hidden and
    // deleting and copying are disabled.
    pZavada->setVisible(any);
    nxbZavDel->setEnabled(any);
    nxbZavCopy->setEnabled(any);
    showCurrentDefect();
}

// Copies the current row into the controls, or blanks them when there is no row. While m_showing
// is set, signals from the controls find postPanel closed; otherwise a half-filled panel could be
// written into the row being shown.
void TForm6zav::showCurrentDefect()
{
    m_showing = true;
    // The guard lowers the flag on an exception too. Left raised, it would silently stop all
    // further posting from the panel.
    const auto done = qScopeGuard([this] { m_showing = false; });
    const bool current = m_zav && HasCurrentRow(*m_zav);
    const auto text = [&](const QString &field) { return current ? m_zav->FieldByName(field).asString() : QString(); };
    dbeMisto->setText(text(u"Misto"_s));
    dbeUpresneni->setText(text(u"Upresneni"_s));
    dbeNorma->setText(text(u"Norma"_s));
    dbeClanek->setText(text(u"Clanek"_s));
    dbmText->setPlainText(shownText(text(u"Text"_s)));
    // Dropping the choice also clears the edit line, so it has to come before the text is set.
    dbcbPoznamka->setCurrentIndex(-1);
    dbcbPoznamka->setEditText(text(u"Poznamka"_s));
    dbeTechnikPozn->setText(text(u"TechnikPozn"_s));
}

// Writes the panel into the current row, touching only the fields that differ. If just the note
// was changed, six fields are skipped, one is set, and there is one Edit and one Post; if nothing
// was changed, the row is not opened at all. That makes it cheap to call before any step that may
// change the row.
void TForm6zav::postPanel()
{
    // During an append the current row is already the new one while the panel may still hold the
    // texts of the previous defect; posting then would copy them into the new row.
    if (m_showing || m_adding || !m_zav || !HasCurrentRow(*m_zav))
        return;
    // All seven texts are taken before the row is opened, so a refresh of the panel set off by the
    // table's signals cannot change what is being written.
    const std::pair<QString, QString> values[] = {
        { u"Misto"_s, dbeMisto->text() },
        { u"Upresneni"_s, dbeUpresneni->text() },
        { u"Norma"_s, dbeNorma->text() },
        { u"Clanek"_s, dbeClanek->text() },
        { u"Text"_s, storedText(*dbmText) },
        { u"Poznamka"_s, dbcbPoznamka->currentText() },
        { u"TechnikPozn"_s, dbeTechnikPozn->text() },
    };
    bool editing = false;
    try {
        for (const auto &[field, value] : values) {
            Field f = m_zav->FieldByName(field);
            if (f.asString() == value)
                continue;
            if (!editing) {
                m_zav->Edit();
                editing = true;
            }
            f.setAsString(value);
        }
        if (editing)
            m_zav->Post();
    } catch (const TessoraError &error) {
        // One rejected value drops the whole set of changes, not just its own field.
        m_zav->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

void TForm6zav::dbeMistoChange()
{
    if (m_showing || m_adding || !m_zav || !HasCurrentRow(*m_zav))
        return;
    // Posted at once, so that the list shows the place while it is typed.
    m_zav->Edit();
    m_zav->FieldByName(u"Misto"_s).setAsString(dbeMisto->text());
    m_zav->Post();
}

// Appends a defect with the given place, which may be empty, and leaves the other texts unset. It
// handles its own TessoraError, so a caller adding several rows carries on after one that failed.
// Callers post the panel beforehand, because postPanel does nothing while m_adding is set.
void TForm6zav::AddDefect(const QString &place)
{
    if (!m_zav)
        return;
    m_adding = true;
    const auto done = qScopeGuard([this] { m_adding = false; });
    try {
        m_zav->Append();
        m_zav->FieldByName(u"Sort"_s).setAsString(NewSortKey());
        m_zav->FieldByName(u"Misto"_s).setAsString(place);
        m_zav->FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
        m_zav->FieldByName(u"TlacitkoCSN"_s).setAsInteger(0);
        m_zav->Post();
    } catch (const TessoraError &error) {
        m_zav->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// ---- List and buttons ---------------------------------------------------------------------------

void TForm6zav::nxbZavNewClick()
{
    // Texts still in the panel belong to the defect that is current now, so they are posted before
    // the new row takes its place.
    postPanel();
    AddDefect({});
    dbeMisto->setFocus();
}

void TForm6zav::nxbZavDelClick()
{
    if (!m_zav || !HasCurrentRow(*m_zav))
        return;
    postPanel();
    m_zav->Delete();
    // Refreshes the position and the buttons, and hides the panel if this was the last defect.
    cdsZavAfterScroll();
}

void TForm6zav::nxbZavCopyClick(bool toEnd)
{
    if (!m_zav || !HasCurrentRow(*m_zav))
        return;
    // Posted first so that the copy contains what has just been typed.
    postPanel();
    CopyRow(*m_zav, {}, {}, toEnd);
    cdsZavAfterScroll();
}

void TForm6zav::MoveButtonClick(int direction)
{
    if (!m_zav || !HasCurrentRow(*m_zav))
        return;
    postPanel();
    MoveRow(*m_zav, nullptr, nullptr, RowMove(direction));
    cdsZavAfterScroll();
}

void TForm6zav::nxdbZav1MouseUp(const QPoint &viewportPos)
{
    // Below the last row: the empty part of the list adds a defect.
    if (viewportPos.y() < 0 || !nxdbZav1->viewport()->rect().contains(viewportPos)
        || nxdbZav1->cellAt(viewportPos).isValid())
        return;
    // Taking the focus away first ends an edit still in progress; nxbZavNewClick then puts it into
    // the place of the new defect.
    nxbDalsi->setFocus();
    nxbZavNewClick();
}

void TForm6zav::nxbNormyClick()
{
    PickFromCatalogue(true);
}

void TForm6zav::nxbCSNClick()
{
    PickFromCatalogue(false);
}

// Takes norm, article and text from the catalogue, into a new defect or over those of the current
// one. The new row is added only after the catalogue was confirmed, so cancelling leaves the list
// as it was.
void TForm6zav::PickFromCatalogue(bool newDefect)
{
    if (!m_zav || (!newDefect && !HasCurrentRow(*m_zav)))
        return;
    postPanel();
    m_catalogue->FilterNormsByReportType(m_job.CurrentJobType);
    // The catalogue window is reached through a replaceable function; where none is set, picking
    // ends here without a change.
    if (!DefectsPageServices::showCatalogue)
        return;
    m_catalogue->SearchCatalogue({});
    if (DefectsPageServices::showCatalogue(*this) != mrYes)
        return;
    if (newDefect)
        AddDefect({});
    if (!HasCurrentRow(*m_zav))
        return;
    // A catalogue table without a current row gives an empty text, which then replaces the one in
    // the defect.
    const auto catalogueText = [](ClientDataSet &table, const QString &field) {
        return HasCurrentRow(table) ? table.FieldByName(field).asString() : QString();
    };
    try {
        m_zav->Edit();
        m_zav->FieldByName(u"Norma"_s).setAsString(catalogueText(*cdsZav1, u"Norma"_s));
        m_zav->FieldByName(u"Clanek"_s).setAsString(catalogueText(*cdsZav2, u"Clanek"_s));
        m_zav->FieldByName(u"Text"_s).setAsString(catalogueText(*cdsZav2, u"Text"_s));
        m_zav->Post();
    } catch (const TessoraError &error) {
        m_zav->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
    // The panel must take over the picked texts at once. If it kept the old ones, the next
    // postPanel would see them as changes and write them back over the pick.
    showCurrentDefect();
    if (newDefect)
        dbeMisto->setFocus();
}

// ---- Automatic defect list ----------------------------------------------------------------------

void TForm6zav::nxbMagicClick()
{
    const QString &type = m_job.CurrentJobType;
    // The same two job types for which the constructor enables the button.
    if (!m_zav || (type != u"E"_s && type != u"H"_s))
        return;
    postPanel();
    // Yes empties the list first, No adds the generated defects behind the existing ones, and any
    // other answer ends here with nothing changed.
    if (!m_zav->IsEmpty()) {
        const int answer = ShowMessageBox(u"Automaticky se vytvoří seznam závad podle zaškrtnutých polí \"Závada\".\n\n"
                                          u"Přejete si nejdřív VYMAZAT již zadané závady?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes)
            m_zav->EmptyDataSet();
        else if (answer != mrNo)
            return;
    }
    if (type == u"E"_s)
        BuildDefectsFromElectroFlags();
    else
        BuildDefectsFromLightningFlags();
}

void TForm6zav::BuildDefectsFromElectroFlags()
{
    buildDefects(u"E"_s);
}

void TForm6zav::BuildDefectsFromLightningFlags()
{
    buildDefects(u"H"_s);
}

// Collects the places of all flagged rows, then appends one defect for each. While the controls
// are disabled cdsZavAfterScroll returns at once, so with three places the panel is filled once at
// the end instead of after each row; that is why the last call is needed.
void TForm6zav::buildDefects(const QString &typeLetter)
{
    if (!m_zav || !FormDB)
        return;
    QStringList places;
    for (const FlaggedRows &rows : FlaggedRowsOfJobType(typeLetter, *FormDB))
        places += FlaggedDefectPlaces(rows);
    m_zav->DisableControls();
    for (const QString &place : places)
        AddDefect(place);
    m_zav->EnableControls();
    cdsZavAfterScroll();
}

// ---- Leaving the page ---------------------------------------------------------------------------

bool TForm6zav::SaveCatalogue()
{
    // The catalogue and the switch are saved independently: a failure of the first is shown and
    // the second is still tried. The result is true only if neither failed.
    bool saved = true;
    QString error;
    if (!m_catalogue->Save(&error)) {
        ShowMessageBox(error, mkError, mbOK);
        saved = false;
    }
    if (!m_settingsFile.isEmpty()) {
        IniFile settings(EnsureFolderFor(m_settingsFile));
        if (!settings.WriteBool(DefectsSection, PrintRemovalKey, cbOdstranil->isChecked())) {
            ShowMessageBox(settings.lastError(), mkError, mbOK);
            saved = false;
        }
    }
    return saved;
}

void TForm6zav::nxbClick(int tag)
{
    // A click on the button of the page already open leads nowhere. The button is checked again
    // because the click may have released it.
    if (tag <= PageCodes::Notes && tag == m_page) {
        nxbPages[tag]->setChecked(true);
        return;
    }
    postPanel();
    // Whatever could not be written has been reported; the page is left all the same, and the
    // window's end does not try it a second time.
    SaveCatalogue();
    m_saved = true;
    RequestPage(tag);
}

// Handles the keys that work anywhere on the page; true means the key is used up and the focused
// control does not see it. F9 is used up even while the magic button is disabled.
bool TForm6zav::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F9) {
        if (nxbMagic->isEnabled())
            nxbMagicClick();
        return true;
    }
    const int page = PageForKey(event->key());
    // The keypad flag is ignored, but with Shift, Ctrl or Alt held a page key is left to the
    // control that has the focus.
    if (page == PageCodes::None || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The catalogue is saved when the window goes.
    postPanel();
    RequestPage(page);
    return true;
}

// Leads Enter through the panel: place, closer position, norm, article, text, and from the note to
// the technician's note. The text memo is not handled, so there Enter keeps making a new line.
bool TForm6zav::EnterKeyDown(QObject *watched)
{
    QWidget *next = nullptr;
    if (watched == dbeMisto) {
        next = dbeUpresneni;
    } else if (watched == dbeUpresneni) {
        postPanel();
        // An empty norm opens the catalogue. If it is still empty afterwards, for example after
        // cancelling, the focus goes to the norm for typing; otherwise norm, article and text are
        // skipped and the note is next.
        if (dbeNorma->text().isEmpty())
            PickFromCatalogue(false);
        next = dbeNorma->text().isEmpty() ? static_cast<QWidget *>(dbeNorma) : dbcbPoznamka;
    } else if (watched == dbeNorma) {
        next = dbeClanek;
    } else if (watched == dbeClanek) {
        // Depending on where the key arrives, the watched object is the combo box or the line edit
        // inside it, so both count.
        next = dbmText;
    } else if (watched == dbcbPoznamka || watched == dbcbPoznamka->lineEdit()) {
        next = dbeTechnikPozn;
    } else if (watched == dbeTechnikPozn) {
        postPanel();
        // Enter in the last edit starts the next defect, and the focus returns to the place, so a
        // whole list can be entered without the mouse.
        nxbZavNew->click();
        return true;
    } else {
        return false;
    }
    postPanel();
    next->setFocus();
    return true;
}

bool TForm6zav::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of all its objects. Those of other
    // windows are passed on, so F9 or Enter in a message box or in the catalogue does not act on
    // this page.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(key))
            return true;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && EnterKeyDown(watched))
            return true;
        break;
    }
    // Only notes the loss of focus; the event still goes on to the memo.
    case QEvent::FocusOut:
        if (watched == dbmText)
            postPanel();
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A QPushButton does not report right clicks, so they are recognised here. The position is
        // tested because the button also receives the release when the mouse has been dragged off
        // it, and that must not copy.
        if (watched == nxbZavCopy && mouse->button() == Qt::RightButton && nxbZavCopy->isEnabled()
            && nxbZavCopy->rect().contains(mouse->position().toPoint())) {
            nxbZavCopyClick(false);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm6zav::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!NoSave)
        cdsZavAfterScroll();
}

void TForm6zav::closeEvent(QCloseEvent *event)
{
    // The navigation frees the window; the close box closes the job and ends the program.
    event->ignore();
    // Posted while the job is still open, since the request that follows closes it.
    postPanel();
    RequestPage(PageCodes::CloseAndExit);
}

void TForm6zav::changeEvent(QEvent *event)
{
    HandleReportPageStateChange(*this, event);
    QWidget::changeEvent(event);
}
