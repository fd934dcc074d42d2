// The job register of the main window: the list of the selected customer's jobs, its filters,
// sorting, the current-job context and the job commands.

#include "core/FormMain.h"

#include "core/AppGlobals.h"
#include "core/GridHelpers.h"
#include "core/JobFiles.h"
#include "core/JobTypeImages.h"
#include "core/JobTypes.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/PositionLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One blue serves in both directions: as text on a white box while a filter is at rest, and as the
// background under white text once a filter is chosen.
const QColor placeholderBlue(74, 124, 255);

// Each filter box made here is a FilterComboBox, which styleFilterCombo relies on when it casts.
// The entries are added before any handler is connected, so the jump to index 0 on the first entry
// starts no filtering.
QComboBox *filterCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new FilterComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

} // namespace

// cdsAkce has to exist before this runs, because the grid, the position label and the signal
// connections all take it. The connections come last, when the widgets their handlers touch on
// this side are in place.
void TFormMain::buildJobSide(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    nxhpAkce = new QLabel(TranslateUiText(u"AKCE"_s), panel);
    nxhpAkce->setObjectName(u"nxhpAkce"_s);
    nxhpAkce->setAlignment(Qt::AlignCenter);
    nxhpAkce->setStyleSheet(u"QLabel { background: #4a7cff; color: white; font-weight: bold; padding: 3px; }"_s);
    iLupaAkce = MagnifierLabel(u"iLupaAkce"_s, panel);
    header->addWidget(nxhpAkce, 1);
    header->addWidget(iLupaAkce);
    layout->addLayout(header);

    auto *filters = new QHBoxLayout;
    // The position of an entry is the job type number that the filter compares with TypAkce:
    // "elektro" is 1, "hromosvody" is 2, and index 0 means no type condition. Reordering the
    // entries or inserting one in the middle would make the filter select other types.
    nxcbTyp = filterCombo(u"nxcbTyp"_s,
                          {u"vše"_s, u"elektro"_s, u"hromosvody"_s, u"stroje"_s, u"spotřebiče"_s, u"nářadí"_s,
                           u"svářečky"_s, u"zdravotnické"_s, u"VN"_s, u"trafa"_s, u"osvětlení"_s, u"podlahy"_s,
                           u"nouzové"_s, u"univerzální"_s},
                          panel);
    // Beyond index 0 this box is read by its text, not by its position, so a year entry has to be
    // a plain number.
    nxcbRok = filterCombo(u"nxcbRok"_s, {u"vše"_s}, panel);
    // The positions matter here too: jobFilterConditions turns index 1 into state "A" and index 2
    // into "N".
    nxcbStav = filterCombo(u"nxcbStav"_s, {u"vše"_s, u"aktivní"_s, u"archivní"_s}, panel);
    nxcbSerie = filterCombo(u"nxcbSerie"_s, {u"zobrazit vše"_s, u"jen navazující"_s}, panel);
    for (QComboBox *combo : {nxcbTyp, nxcbRok, nxcbStav, nxcbSerie})
        filters->addWidget(combo);
    layout->addLayout(filters);

    nxdbgAkce = new DataGrid(panel);
    nxdbgAkce->setObjectName(u"nxdbgAkce"_s);
    nxdbgAkce->setRowSelect(true);
    // The counter column has no field name; a click on its header therefore sorts by the Sort
    // field, see TimerSortTimer.
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::Increment, .caption = {}, .width = 30});
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::Image, .fieldName = u"TypAkce"_s,
                          .caption = TranslateUiText(u"typ"_s), .width = 30,
                          .imageProvider = [](const QVariant &value) { return JobTypePicture(value.toInt()); }});
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::Text, .fieldName = u"NazevAkce"_s,
                          .caption = TranslateUiText(u"Předmět tessora"_s), .width = 200});
    // The width is enough because customDrawCell below paints this cell instead of the plain field
    // text.
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::Text, .fieldName = u"TypTessora"_s, .caption = {},
                          .width = 18, .objectName = u"TypTessora"_s});
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::Date, .fieldName = u"DatVytvoreni"_s,
                          .caption = TranslateUiText(u"Datum vytvoření"_s), .width = 110,
                          .mask = u"ddd dd.mm.yyyy  "_s});
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .caption = {},
                          .width = 22, .objectName = u"TlacitkoCopy"_s});
    nxdbgAkce->addColumn({.kind = DataGridColumn::Kind::Number, .fieldName = u"CisloAkce"_s,
                          .caption = TranslateUiText(u"č."_s), .width = 50, .objectName = u"CisloAkce"_s});
    nxdbgAkce->setDataSet(cdsAkce);
    // The captions fit their columns; the job title stretches over the rest.
    for (const QString &field : { u"TypAkce"_s, u"DatVytvoreni"_s }) {
        const int c = nxdbgAkce->columnIndex(field);
        // The width only grows: a caption that needs less than the 30 or 110 given above leaves
        // the column as it is.
        nxdbgAkce->setColumnWidth(
            c, std::max(nxdbgAkce->column(c).width, CaptionColumnWidth(*nxdbgAkce, nxdbgAkce->column(c).caption)));
    }
    nxdbgAkce->horizontalHeader()->setSectionResizeMode(nxdbgAkce->columnIndex(u"NazevAkce"_s), QHeaderView::Stretch);
    nxdbgAkce->customDrawCell = [this](QPainter &painter, const QStyleOptionViewItem &option, int row, int column,
                                       bool &handled) {
        // Leaving handled untouched hands the cell back to the grid's own painting. The row check
        // keeps a paint request beyond the filtered list from reading a row that is not there.
        if (column != nxdbgAkce->columnIndex(u"TypTessora"_s) || row >= cdsAkce->visibleCount())
            return;
        const RowView job = cdsAkce->visibleRow(row);
        // The last argument is true for every state other than "N", so a job with an empty state
        // is drawn like an active one.
        DrawInspectionKindCell(painter, option, int(job.integer(u"TypTessora"_s)), job.text(u"Stav"_s) != u"N"_s);
        handled = true;
    };
    // Archived jobs are greyed, and the current one among them gets a blue tone instead. Rows and
    // currentPosition both count from 0 here, unlike RecNo, which counts from 1.
    nxdbgAkce->cellFormatting = [this](int row, int, QColor &text, QColor &, QFont &) {
        if (row < cdsAkce->visibleCount() && cdsAkce->visibleRow(row).text(u"Stav"_s) == u"N"_s)
            text = row == cdsAkce->currentPosition() ? QColor(102, 146, 217) : QColor(219, 219, 219);
    };
    layout->addWidget(nxdbgAkce, 1);

    pAkcePozPoc = new PositionLabel(panel);
    pAkcePozPoc->setObjectName(u"pAkcePozPoc"_s);
    pAkcePozPoc->setDataSet(cdsAkce);
    nxbAkceNewVychozi = NamedButton(u"nxbAkceNewVychozi"_s, u"Nová akce"_s, panel);
    nxbSerie = NamedButton(u"nxbSerie"_s, u"Série"_s, panel);
    nxbAkceDel = NamedButton(u"nxbAkceDel"_s, u"Smazat"_s, panel);
    nxbAkceChangeOdber = NamedButton(u"nxbAkceChangeOdber"_s, u"Změnit odběratele"_s, panel);
    nxbAkceOpen = NamedButton(u"nxbAkceOpen"_s, u"  Otevřít  >>>"_s, panel);
    // Two rows: one would not give every caption its width in the job half of the window.
    auto *newJobs = new QHBoxLayout;
    newJobs->addWidget(pAkcePozPoc);
    newJobs->addStretch(1);
    for (QPushButton *b : { nxbAkceNewVychozi, nxbSerie, nxbAkceOpen })
        newJobs->addWidget(b);
    auto *jobCommands = new QHBoxLayout;
    jobCommands->addStretch(1);
    jobCommands->addWidget(nxbAkceDel);
    jobCommands->addWidget(nxbAkceChangeOdber);
    layout->addLayout(newJobs);
    layout->addLayout(jobCommands);

    connect(nxcbTyp, &QComboBox::currentIndexChanged, this, &TFormMain::nxcbTypChange);
    connect(nxcbRok, &QComboBox::currentIndexChanged, this, &TFormMain::nxcbRokChange);
    connect(nxcbStav, &QComboBox::currentIndexChanged, this, &TFormMain::nxcbStavChange);
    connect(nxcbSerie, &QComboBox::currentIndexChanged, this, &TFormMain::nxcbSerieChange);
    connect(nxbAkceDel, &QPushButton::clicked, this, &TFormMain::nxbAkceDelClick);
    connect(nxbAkceChangeOdber, &QPushButton::clicked, this, &TFormMain::nxbAkceChangeOdberClick);
    // The service is an empty function until its window registers, and calling an empty
    // std::function throws, hence the test.
    connect(nxbAkceOpen, &QPushButton::clicked, this, [this] {
        if (MainWindowServices::openJob)
            MainWindowServices::openJob(*this);
    });
    // Double click and Enter go through the button instead of calling the service directly. A
    // disabled button ignores click(), so on an empty list neither of them does anything.
    connect(nxdbgAkce, &DataGrid::cellDoubleClicked, nxbAkceOpen, &QPushButton::click);
    connect(nxdbgAkce, &DataGrid::enterPressed, nxbAkceOpen, &QPushButton::click);
    connect(nxdbgAkce, &DataGrid::headerClicked, this, &TFormMain::nxdbgAkceHeaderClick);
    connect(nxdbgAkce, &DataGrid::mouseReleased, this, &TFormMain::nxdbgAkceMouseUp);
    connect(cdsAkce, &ClientDataSet::afterScroll, this, &TFormMain::cdsAkceAfterScroll);
    // A post can change the state or title of the current job without moving the cursor, so the
    // buttons and the window caption are refreshed after it as well.
    connect(cdsAkce, &ClientDataSet::afterPost, this, &TFormMain::cdsAkceAfterScroll);
    iLupaAkce->installEventFilter(this);
    nxbAkceNewVychozi->installEventFilter(this);
    nxhpAkce->installEventFilter(this);
    // A click on the position indicator puts the filters back to their defaults.
    connect(pAkcePozPoc, &PositionLabel::clicked, this, [this] { ResetJobFilters(0); });
}

// ---------------------------------------------------------------------------------------------
// Filter

TFormMain::JobFilterConditions TFormMain::jobFilterConditions() const
{
    // The defaults mean no condition at all: type 0, year 0, empty state and series -1.
    JobFilterConditions c;
    // A type restriction replaces the combos altogether: year, state and series are ignored while
    // it is set.
    if (JobTypeRestriction != 0) {
        c.type = JobTypeRestriction;
        return c;
    }
    // A combo without a selection reports -1, which is treated like "vše".
    c.type = std::max(nxcbTyp->currentIndex(), 0);
    if (nxcbSerie->currentIndex() == 1) {
        // The series is that of the job selected at this moment, so the result depends on the
        // current row and not only on the combos. Zero is a real condition here, since only a
        // negative value switches the series test off. Year and state are skipped so that the
        // whole series shows.
        c.seriesOnly = cdsAkce->IsEmpty() ? 0 : cdsAkce->FieldByName(u"Serie"_s).asInteger();
        return c;
    }
    // A text that is not a number converts to 0, which means no year condition.
    if (nxcbRok->currentIndex() > 0)
        c.year = nxcbRok->currentText().toInt();
    if (nxcbStav->currentIndex() == 1)
        c.state = u"A"_s;
    else if (nxcbStav->currentIndex() == 2)
        c.state = u"N"_s;
    return c;
}

// The returned predicate is a snapshot: conditions and field positions are copied into it, so
// later changes of the combos or of the current job do not reach it. Callers have to ask for a new
// one after such a change. Looking the field positions up once also spares a search by name for
// every row.
ClientDataSet::FilterPredicate TFormMain::JobFilterTail() const
{
    const JobFilterConditions c = jobFilterConditions();
    const int typeField = cdsAkce->fieldIndex(u"TypAkce"_s);
    const int yearField = cdsAkce->fieldIndex(u"DatVykonanoRok"_s);
    const int stateField = cdsAkce->fieldIndex(u"Stav"_s);
    const int seriesField = cdsAkce->fieldIndex(u"Serie"_s);
    // Compared as values, never through a parsed expression.
    return [=](const RowView &row) {
        if (c.type > 0 && row.integer(typeField) != c.type)
            return false;
        if (c.year > 0 && row.integer(yearField) != c.year)
            return false;
        if (!c.state.isEmpty() && row.text(stateField).compare(c.state, Qt::CaseInsensitive) != 0)
            return false;
        // The test is for zero or more, not above zero as with type and year, because 0 is a valid
        // series to filter by.
        if (c.seriesOnly >= 0 && row.integer(seriesField) != c.seriesOnly)
            return false;
        return true;
    };
}

void TFormMain::ApplyJobFilter()
{
    // The selected job, to be found again in the new list.
    const qint64 job = cdsAkce->IsEmpty() ? -1 : cdsAkce->FieldByName(u"CisloAkce"_s).asInteger();

    // Without a selected customer the list is to be empty, not unfiltered; the predicate below
    // refuses every row in that case.
    const bool noCustomer = cdsOdber->IsEmpty() || cdsOdber->RecNo() < 1;
    const qint64 customer = noCustomer ? -1 : cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger();
    const JobFilterConditions c = jobFilterConditions();
    // The key holds all that decides the list. Customer 12 with type 3, any year, active jobs and
    // no series gives "12|3|0|A|-1".
    const QString key = u"%1|%2|%3|%4|%5"_s.arg(customer).arg(c.type).arg(c.year).arg(c.state).arg(c.seriesOnly);
    // An equal key is not enough by itself: if the filter has been switched off in the meantime,
    // it has to be applied again.
    if (key == m_jobFilterKey && cdsAkce->filtered()) {
        nxdbgAkce->setFocus();
        return;
    }
    m_jobFilterKey = key;

    const int customerField = cdsAkce->fieldIndex(u"CisloOdberatele"_s);
    // The tail is built in the capture list, before setFilter runs, so its series comes from the
    // same selected job as the one in the key.
    cdsAkce->setFilter([=, tail = JobFilterTail()](const RowView &row) {
        return !noCustomer && row.integer(customerField) == customer && tail(row);
    });
    cdsAkce->setFiltered(true);
    // The job is missing from the new list after a change of customer or when the new conditions
    // exclude it; the job edited last is selected then.
    if (cdsAkce->active() && !cdsAkce->Locate(u"CisloAkce"_s, job))
        LocateLastEditedJob();
    nxdbgAkce->setFocus();
}

// With whiteFont the two colours swap places, which marks the filter as chosen. The placeholder is
// passed in Czech and translated here, so callers must not translate it first.
void TFormMain::styleFilterCombo(QComboBox *combo, const QString &placeholder, bool whiteFont)
{
    // On "vše" the box shows the placeholder in blue; a chosen filter shows in white.
    QPalette palette = combo->palette();
    palette.setColor(QPalette::ButtonText, whiteFont ? QColor(Qt::white) : placeholderBlue);
    palette.setColor(QPalette::Button, whiteFont ? placeholderBlue : QColor(Qt::white));
    combo->setPalette(palette);
    combo->setToolTip(TranslateUiText(placeholder));
    // The cast is unchecked and holds only for combos made by filterCombo.
    static_cast<FilterComboBox *>(combo)->setPlaceholder(TranslateUiText(placeholder), placeholderBlue);
}

void TFormMain::styleFilterCombos()
{
    styleFilterCombo(nxcbTyp, u"typ tessora"_s, nxcbTyp->currentIndex() > 0);
    styleFilterCombo(nxcbRok, u"rok"_s, nxcbRok->currentIndex() > 0);
    // Only "archivní" is highlighted, since "aktivní" is the default that ResetJobFilters sets.
    styleFilterCombo(nxcbStav, u"stav"_s, nxcbStav->currentIndex() == 2);
    styleFilterCombo(nxcbSerie, u"zobrazení série"_s, nxcbSerie->currentIndex() == 1);
}

// This handler and the three after it also fire when code moves a combo. The lock lets
// ResetJobFilters set several of them and then style and filter once.
void TFormMain::nxcbTypChange()
{
    if (FilterComboUpdateLocked)
        return;
    styleFilterCombo(nxcbTyp, u"typ tessora"_s, nxcbTyp->currentIndex() > 0);
    ApplyJobFilter();
}

void TFormMain::nxcbRokChange()
{
    if (FilterComboUpdateLocked)
        return;
    styleFilterCombo(nxcbRok, u"rok"_s, nxcbRok->currentIndex() > 0);
    ApplyJobFilter();
}

void TFormMain::nxcbStavChange()
{
    if (FilterComboUpdateLocked)
        return;
    styleFilterCombo(nxcbStav, u"stav"_s, nxcbStav->currentIndex() == 2);
    ApplyJobFilter();
}

void TFormMain::nxcbSerieChange()
{
    if (FilterComboUpdateLocked)
        return;
    const bool seriesOnly = nxcbSerie->currentIndex() == 1;
    styleFilterCombo(nxcbSerie, u"zobrazení série"_s, seriesOnly);
    // In series mode jobFilterConditions ignores year and state, so their boxes are hidden rather
    // than left showing conditions that do not apply.
    nxcbRok->setVisible(!seriesOnly);
    nxcbStav->setVisible(!seriesOnly);
    ApplyJobFilter();
}

// The type restriction is left alone, so while one is set the combos return to their defaults but
// the list stays restricted.
void TFormMain::ResetJobFilters(int type)
{
    FilterComboUpdateLocked = true;
    // Zero or less selects "vše". A positive type only replaces a type that is already chosen:
    // with type 5, a combo at 3 moves to 5, while a combo at "vše" stays there.
    if (type <= 0)
        nxcbTyp->setCurrentIndex(std::max(type, 0));
    else if (nxcbTyp->currentIndex() > 0)
        nxcbTyp->setCurrentIndex(type);
    nxcbSerie->setCurrentIndex(0);
    nxcbStav->setCurrentIndex(1);
    nxcbRok->setCurrentIndex(0);
    // The lock has kept nxcbSerieChange from doing this, so leaving series mode has to bring the
    // two boxes back here.
    nxcbRok->setVisible(true);
    nxcbStav->setVisible(true);
    FilterComboUpdateLocked = false;
    styleFilterCombos();
    ApplyJobFilter();
}

// Zero lifts the restriction and gives the combos their effect back. The type is part of the
// filter key, so the list is rebuilt when the conditions really differ.
void TFormMain::SetJobTypeRestriction(int type)
{
    JobTypeRestriction = type;
    ApplyJobFilter();
}

void TFormMain::LocateLastEditedJob()
{
    // With no row to move to, no scroll can be counted on, so the handler is called directly to
    // disable the buttons and clear the job context.
    if (cdsAkce->IsEmpty()) {
        cdsAkceAfterScroll();
        return;
    }
    // The row an index on DatEditace would put last: the latest date (a row without one counts as
    // the earliest), of equal dates the one added last. One walk over the rows the list shows, so
    // the whole table is never sorted for it.
    const int edited = cdsAkce->fieldIndex(u"DatEditace"_s);
    const auto comesLater = [edited](const RowView &row, const RowView &than) {
        // Just one of the two rows has a date: the row comes later exactly when the other is the
        // one without.
        if (row.isNull(edited) != than.isNull(edited))
            return than.isNull(edited);
        if (!row.isNull(edited) && row.number(edited) != than.number(edited))
            return row.number(edited) > than.number(edited);
        return row.row() > than.row();
    };
    // For rows stored in the order shown, with no date, then 10, then 10, best goes from 0 to 1
    // because a date beats none, and then to 2 because the later row wins the tie.
    int best = 0;
    for (int position = 1; position < cdsAkce->visibleCount(); ++position)
        if (comesLater(cdsAkce->visibleRow(position), cdsAkce->visibleRow(best)))
            best = position;
    // Visible positions start at 0, record numbers at 1.
    cdsAkce->setRecNo(best + 1);
}

// ---------------------------------------------------------------------------------------------
// Current job

void TFormMain::cdsAkceAfterScroll()
{
    // JobListUpdateLocked silences the handler during a change in several steps. m_inJobScroll
    // stops it from entering itself when moving the customer below leads to another job scroll.
    if (JobListUpdateLocked || m_inJobScroll)
        return;
    // No return may be added between here and the reset at the end, or the handler would stay
    // silent for the rest of the run.
    m_inJobScroll = true;
    // A job of another customer (a search over all jobs) takes the customer list with it.
    if (!cdsAkce->IsEmpty() && !cdsOdber->IsEmpty()) {
        const qint64 customer = cdsAkce->FieldByName(u"CisloOdberatele"_s).asInteger();
        // Moving among jobs of the same customer leaves the customer table alone.
        if (customer != cdsOdber->FieldByName(u"CisloOdberatele"_s).asInteger()) {
            CustomerListUpdateLocked = true;
            cdsOdber->Locate(u"CisloOdberatele"_s, customer);
            CustomerListUpdateLocked = false;
        }
    }
    const bool hasRows = !cdsAkce->IsEmpty();
    // These commands change or use an existing row, so they need both a row and an unlocked table.
    // Opening needs only the row, a new job only the unlocked table.
    for (QPushButton *b : { nxbAkceDel, nxbSerie, nxbAkceChangeOdber })
        b->setEnabled(hasRows && !jobRowsLocked());
    nxbAkceOpen->setEnabled(hasRows);
    nxbAkceNewVychozi->setEnabled(!jobRowsLocked());
    // The pointer is null until the menu is built, and a scroll may come before that.
    if (miImp)
        miImp->setEnabled(!jobRowsLocked());
    UpdateJobContext();
    m_inJobScroll = false;
}

void TFormMain::UpdateJobContext()
{
    bool ok = !cdsAkce->IsEmpty() && cdsAkce->RecNo() >= 1;
    if (ok) {
        // SetJobContext can refuse the job; the result is then the same as with no job selected.
        ok = SetJobContext(int(cdsAkce->FieldByName(u"TypAkce"_s).asInteger()),
                           cdsAkce->FieldByName(u"CisloAkce"_s).asInteger(),
                           cdsAkce->FieldByName(u"NazevAkce"_s).asString());
    }
    if (!ok)
        SetNoJobContext();
    // The caption function takes no arguments and reads the shared job context, so it must follow
    // the calls that set it.
    setWindowTitle(JobWindowCaption());
    const QString state = ok ? cdsAkce->FieldByName(u"Stav"_s).asString() : QString();
    // At most one of the two buttons shows, the one leading to the opposite state. Any state other
    // than "A" or "N" hides both.
    nxbAkceSetStavA->setVisible(ok && state == u"N"_s);
    nxbAkceSetStavN->setVisible(ok && state == u"A"_s);
}

// ---------------------------------------------------------------------------------------------
// Job commands

void TFormMain::AddToActiveJobCount(int delta)
{
    if (cdsOdber->IsEmpty())
        return;
    // The change goes to whichever customer row is current, so callers must have the right
    // customer selected. The lock marks the edit as an internal update of the customer list.
    CustomerListUpdateLocked = true;
    cdsOdber->Edit();
    Field count = cdsOdber->FieldByName(u"PocetAkci"_s);
    count.setAsInteger(count.asInteger() + delta);
    cdsOdber->Post();
    CustomerListUpdateLocked = false;
    // The new count may raise or lower the highest one, so this follows the post.
    RefreshJobCountMaximum();
}

void TFormMain::SetJobState(const QString &state)
{
    if (cdsAkce->IsEmpty())
        return;
    const QString current = cdsAkce->FieldByName(u"Stav"_s).asString();
    // The customer's count moves only on a real change between "A" and "N"; setting the state a
    // job already has leaves it as it was.
    if (current == u"A"_s && state == u"N"_s)
        AddToActiveJobCount(-1);
    else if (current == u"N"_s && state == u"A"_s)
        AddToActiveJobCount(+1);
    cdsAkce->Edit();
    cdsAkce->FieldByName(u"Stav"_s).setAsString(state);
    // The post triggers cdsAkceAfterScroll, which swaps the archive and activate buttons.
    cdsAkce->Post();
}

void TFormMain::nxbAkceSetStavNClick()
{
    SetJobState(u"N"_s);
}

void TFormMain::nxbAkceSetStavAClick()
{
    SetJobState(u"A"_s);
}

void TFormMain::nxbAkceDelClick()
{
    DeleteSelectedJob(true);
}

void TFormMain::DeleteSelectedJob(bool ask)
{
    if (cdsAkce->IsEmpty() || jobRowsLocked())
        return;
    // Without ask the dialog is never shown. Any answer but Yes, including closing the dialog by
    // Cancel, keeps the job.
    if (ask
        && ShowMessageBox(u"Skutečně si přejete vymazat označenou akci?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
            != mrYes)
        return;
    // The job's own row says where its files are, whatever the current-job context holds.
    const int typAkce = int(cdsAkce->FieldByName(u"TypAkce"_s).asInteger());
    const qint64 number = cdsAkce->FieldByName(u"CisloAkce"_s).asInteger();
    // The type picks the letter of the job's files, so a number outside the list skips the file
    // deletion while the row is still removed.
    if (typAkce >= 1 && typAkce <= int(JobTypeLetters.size()))
        DeleteJobFiles(Globals.DataDir, JobTypeLetter(typAkce), JobFileNumber(number));
    // The state has to be read before the row is deleted, as afterwards the current row is another
    // job or none.
    if (cdsAkce->FieldByName(u"Stav"_s).asString() == u"A"_s)
        AddToActiveJobCount(-1);
    cdsAkce->Delete();
}

void TFormMain::nxbAkceChangeOdberClick()
{
    if (cdsAkce->IsEmpty() || jobRowsLocked() || !MainWindowServices::chooseCustomer)
        return;
    // The job is remembered by number because the cursor may leave it once its customer changes.
    const qint64 job = cdsAkce->FieldByName(u"CisloAkce"_s).asInteger();
    const qint64 oldCustomer = cdsAkce->FieldByName(u"CisloOdberatele"_s).asInteger();
    const int chosen = MainWindowServices::chooseCustomer(*this, int(oldCustomer));
    // A negative choice means cancelled, and choosing the same customer changes nothing; neither
    // touches the counts.
    if (chosen < 0 || chosen == oldCustomer)
        return;
    const bool active = cdsAkce->FieldByName(u"Stav"_s).asString() == u"A"_s;
    // The old customer is still the selected one, so the decrease lands on it. Moving an active
    // job from a customer with 5 to one with 2 ends with 4 and 3.
    if (active)
        AddToActiveJobCount(-1);
    // Without the lock the post would run cdsAkceAfterScroll in the middle of the move, which
    // would follow the job to its new customer before the steps below do it.
    JobListUpdateLocked = true;
    cdsAkce->Edit();
    cdsAkce->FieldByName(u"CisloOdberatele"_s).setAsInteger(chosen);
    cdsAkce->Post();
    JobListUpdateLocked = false;
    // The customer is selected before the job, since the job list is filtered by customer. The
    // increase below then goes to the new customer.
    cdsOdber->Locate(u"CisloOdberatele"_s, chosen);
    cdsAkce->Locate(u"CisloAkce"_s, job);
    if (active)
        AddToActiveJobCount(+1);
}

// ---------------------------------------------------------------------------------------------
// Sorting

namespace {

// The first click on a column sorts it its own way (ascending, or descending for the columns
// tagged 1); each further click reverses it. Only one column shows a sort mark.
void toggleColumnSort(DataGrid &grid, int column)
{
    // The mark must be read before the loop below clears it. An untagged column goes None,
    // Ascending, Descending, Ascending; one tagged 1 starts with Descending.
    const DataGridColumn::Sort current = grid.column(column).sort;
    DataGridColumn::Sort next;
    if (current == DataGridColumn::Sort::None)
        next = grid.column(column).tag == 1 ? DataGridColumn::Sort::Descending : DataGridColumn::Sort::Ascending;
    else
        next = current == DataGridColumn::Sort::Descending ? DataGridColumn::Sort::Ascending
                                                           : DataGridColumn::Sort::Descending;
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnSort(c, DataGridColumn::Sort::None);
    grid.setColumnSort(column, next);
}

} // namespace

// The tag base tells the timer which grid to sort: 100 for customers, 200 for jobs. Column 3
// becomes 103 or 203.
void TFormMain::nxdbgOdberHeaderClick(int column)
{
    gridHeaderClick(nxdbgOdber, column, 100);
}

void TFormMain::nxdbgAkceHeaderClick(int column)
{
    gridHeaderClick(nxdbgAkce, column, 200);
}

void TFormMain::gridHeaderClick(DataGrid *grid, int column, int tagBase)
{
    // The release in the top-left corner comes before the header's own click on the column under
    // it: the corner's default order stands.
    if (TimerSort->isActive() && TimerSortTag == tagBase + 99)
        return;
    // The copy column is never sorted, and its click leaves the sort mark where it is.
    if (column < 0 || column >= grid->columnCount() || grid->column(column).fieldName == u"TlacitkoCopy"_s)
        return;
    // The sort mark changes at once, but the table is sorted only when the timer fires and reads
    // the direction from that mark.
    toggleColumnSort(*grid, column);
    TimerSortTag = column + tagBase;
    // Starting a running timer restarts it, so quick successive clicks lead to one sort by the
    // last tag and mark.
    TimerSort->start();
}

void TFormMain::gridMouseUp(DataGrid *grid, QMouseEvent *event, int tagBase)
{
    // A release in the top-left corner, above the first row, restores the default order.
    const QPoint viewportPos = event->position().toPoint();
    // The position is relative to the row area, so a negative y lies in the header. The tag
    // becomes 199 or 299, whose last two digits stand for the default order and so can never be
    // used as a column number.
    if (viewportPos.y() < 0 && viewportPos.x() < 12) {
        TimerSortTag = tagBase + 99;
        TimerSort->start();
    }
    Q_UNUSED(grid);
}

void TFormMain::nxdbgAkceMouseUp(QMouseEvent *event)
{
    gridMouseUp(nxdbgAkce, event, 200);
    const GridCell cell = nxdbgAkce->cellAt(event->position().toPoint());
    // A release outside the cells gives an invalid cell and copies nothing. Only the left and
    // right buttons count, as each picks a different place for the copy.
    if (cell.isValid() && cell.column == nxdbgAkce->columnIndex(u"TlacitkoCopy"_s) && MainWindowServices::copyJob
        && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        MainWindowServices::copyJob(*this, event->button() == Qt::LeftButton);
}

void TFormMain::TimerSortTimer()
{
    // Stopping first makes each start lead to a single sort.
    TimerSort->stop();
    // The hundreds give the table and the remainder the column: 103 is customer column 3, 203 is
    // job column 3 and 299 is the default job order.
    const bool customers = TimerSortTag / 100 == 1;
    DataGrid *grid = customers ? nxdbgOdber : nxdbgAkce;
    ClientDataSet *table = customers ? cdsOdber : cdsAkce;
    const QString key = customers ? u"CisloOdberatele"_s : u"CisloAkce"_s;
    const int column = TimerSortTag % 100;
    if (column != 99 && (column >= grid->columnCount() || grid->column(column).fieldName == u"TlacitkoCopy"_s))
        return;

    // The selection is kept by key value, because a record number points to another row once the
    // order changes.
    const QVariant selected = table->IsEmpty() ? QVariant() : table->FieldByName(key).value();
    if (column == 99) {
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnSort(c, DataGridColumn::Sort::None);
        // The default order is by number for customers and by the Sort field for jobs; the marks
        // are cleared since no column header stands for it.
        table->setIndexFieldNames(customers ? u"CisloOdberatele"_s : u"Sort"_s);
    } else {
        const DataGridColumn &c = grid->column(column);
        const QString field = c.fieldName.isEmpty() ? u"Sort"_s : c.fieldName;
        const bool descending = c.sort == DataGridColumn::Sort::Descending;
        // The second list names the fields to be sorted downwards, so for an ascending sort it is
        // empty.
        table->setIndex({field}, descending ? QStringList{field} : QStringList{});
    }
    // The value is invalid when the table was empty, and there is nothing to find again.
    if (selected.isValid())
        table->Locate(key, selected);
}
