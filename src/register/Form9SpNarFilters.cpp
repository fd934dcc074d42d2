// The register window's filters and counters, its row changes and what the grids and the card
// show of the current rows.

#include "register/Form9SpNar.h"

#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/PositionLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionViewItem>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Row backgrounds: DefectiveTint marks Stav 2, or a room whose Vadnych is above 0, and
// CompliantTint covers all other values.
const QColor CompliantTint(240, 255, 240);
const QColor DefectiveTint(255, 240, 240);

// Text fields of the card written straight into the item when their editor is left.
struct CardText
{
    // A pointer to member rather than to a widget, so one static table can serve each window
    // instance.
    QLineEdit *TForm9SpNar::*edit;
    const char16_t *field;
};

QString numberText(const Field &field)
{
    return field.isNull() ? QString() : field.asString();
}

} // namespace

// Binds the grids, the position labels and the card editors to the three tables. The tables and
// widgets must exist already, and it should run once per window, because a second run would
// connect the handlers again and each signal would then be handled twice.
void TForm9SpNar::connectTables()
{
    nxdbMist->setDataSet(cdsMist);
    nxdbSpot->setDataSet(cdsSpot);
    // The name takes what the other columns leave, in the narrow list as in the wide one, with
    // or without a scroll bar.
    nxdbSpot->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    nxdbMer->setDataSet(cdsMer);
    pPozPocMist->setDataSet(cdsMist);
    pPozPocSpot->setDataSet(cdsSpot);

    connect(cdsMist, &ClientDataSet::afterScroll, this, &TForm9SpNar::dbeMistPomCisloChange);
    connect(cdsSpot, &ClientDataSet::afterScroll, this, &TForm9SpNar::dbeSpotPomCisloChange);
    connect(cdsMer, &ClientDataSet::afterScroll, this, &TForm9SpNar::dbeMerPomCisloChange);
    connect(cdsMist, &ClientDataSet::afterPost, this, &TForm9SpNar::roomPosted);
    // The quiet test sits here because showCurrentItem makes none itself and would refill the card
    // in the middle of a quiet operation.
    connect(cdsSpot, &ClientDataSet::afterPost, this, [this] {
        if (!m_quiet)
            showCurrentItem();
    });
    connect(cdsMer, &ClientDataSet::beforePost, this, &TForm9SpNar::measurementBeforePost);
    connect(cdsMer, &ClientDataSet::afterPost, this, &TForm9SpNar::measurementAfterPost);

    nxdbMist->cellFormatting = [this](int row, int, QColor &, QColor &background, QFont &) {
        // The current row is left alone so that it keeps the grid's own colours. The range test
        // covers a row index that the table no longer has.
        if (row < 0 || row >= cdsMist->visibleCount() || row == cdsMist->currentPosition())
            return;
        background = cdsMist->visibleRow(row).integer(u"Vadnych"_s) > 0 ? DefectiveTint : CompliantTint;
    };
    // Builds one formatter per grid. The pointers are captured by value, since the grid calls the
    // formatter long after this function has returned.
    const auto stateTint = [](ClientDataSet *table, DataGrid *grid) {
        return [table, grid](int row, int column, QColor &, QColor &background, QFont &) {
            if (row < 0 || row >= table->visibleCount())
                return;
            if (row == table->currentPosition() && grid->currentIndex().column() == column)
                return; // the selected cell keeps the selection colour
            const qint64 state = table->visibleRow(row).integer(u"Stav"_s);
            background = state == 2 ? DefectiveTint : CompliantTint;
        };
    };
    nxdbSpot->cellFormatting = stateTint(cdsSpot, nxdbSpot);
    nxdbMer->cellFormatting = stateTint(cdsMer, nxdbMer);
    nxdbSpot->customDrawCell = [this](QPainter &p, const QStyleOptionViewItem &o, int row, int column, bool &handled) {
        drawGridCell(nxdbSpot, p, o, row, column, handled);
    };
    nxdbMer->customDrawCell = [this](QPainter &p, const QStyleOptionViewItem &o, int row, int column, bool &handled) {
        drawGridCell(nxdbMer, p, o, row, column, handled);
    };
    // In card view a double click leads to the card's name box; in the wide list it opens an
    // editor in the cell itself.
    connect(nxdbSpot, &DataGrid::cellDoubleClicked, this, [this](int, int column) {
        if (CardView) {
            dbcbNazev->setFocus();
            return;
        }
        // The columns edited from a list open it.
        const DataGridColumn &col = nxdbSpot->column(column);
        if (col.objectName == u"místnost"_s || listEditedColumn(col))
            openListEditor(column);
    });

    // The card's text fields.
    static const CardText texts[] = {
        { &TForm9SpNar::dbeInvC, u"InvCislo" },
        { &TForm9SpNar::dbeTypoveOznaceni, u"TypoveOznaceni" },
        { &TForm9SpNar::dbeVyrobniCislo, u"VyrobniCislo" },
        { &TForm9SpNar::dbeRokVyroby, u"RokVyroby" },
        { &TForm9SpNar::dbeMpCislo, u"mpCislo" },
        { &TForm9SpNar::dbeMpKalibrace, u"mpKalibrace" },
        { &TForm9SpNar::dbePrivodDelka, u"PrivodDelka" },
        { &TForm9SpNar::dbePrivodPrurez, u"PrivodPrurez" },
        { &TForm9SpNar::dbePrikon, u"Prikon" },
        { &TForm9SpNar::dbeProud, u"Proud" },
    };
    for (const CardText &text : texts) {
        QLineEdit *edit = this->*text.edit;
        const QString field = QString::fromUtf16(text.field);
        // The field name is copied into the handler because the loop variable is gone when the
        // signal arrives. Leaving an untouched editor also emits this signal; writeCardField then
        // finds equal text and writes nothing.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] { writeCardField(field, edit->text()); });
    }
    // These boxes must be editable before this point, as lineEdit() returns null for a box that is
    // not.
    const std::pair<QComboBox *, QString> boxes[] = {
        { dbcbNazev, u"Nazev"_s },
        { dbcbVyrobce, u"Vyrobce"_s },
        { dbcbMajitel, u"Majitel"_s },
        { dbcbProvozovatel, u"Provozovatel"_s },
        { dbcbNapeti, u"Napeti"_s },
        { dbcbMpNazev, u"mpNazev"_s },
    };
    for (const auto &[box, field] : boxes)
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box = box, field = field] {
            // Left empty by the list's editor and not typed into: nothing to store, and the box
            // shows the item's value again.
            if (m_presetBoxCleared == box) {
                // Reset before the test, so the exception holds for one departure from the box
                // only.
                m_presetBoxCleared = nullptr;
                if (!box->lineEdit()->isModified()) {
                    showCurrentItem();
                    return;
                }
            }
            writeCardField(field, box->currentText());
        });
    // The activated signal comes only from a choice by the user, so filling the box from the
    // current item does not write back.
    connect(dbcbPrivodTyp, &QComboBox::activated, this,
        [this] { writeCardField(u"PrivodTyp"_s, dbcbPrivodTyp->currentText()); });
    // showCurrentItem shows at most one of the two panels, and a click on either toggles the
    // state.
    connect(pOK, &RegisterPanel::clicked, this, &TForm9SpNar::ToggleLastMeasurementState);
    connect(pKO, &RegisterPanel::clicked, this, &TForm9SpNar::ToggleLastMeasurementState);
}

// ---------------------------------------------------------------------------------------------
// Row changes

void TForm9SpNar::dbeMistPomCisloChange()
{
    if (m_quiet)
        return;
    pPozPocMist->updateText();
    // The item list depends on the current room only while the room filter is on; otherwise moving
    // between rooms leaves it as it is.
    if (Filters.RoomFilterOn)
        ApplyItemFilter();
}

// Brings everything that depends on the current item up to date. It runs when cdsSpot scrolls and
// is also called by hand after moves made under Quiet. Such a call has to come after the Quiet
// object is gone, since the method returns at once while m_quiet is set.
void TForm9SpNar::dbeSpotPomCisloChange()
{
    if (m_quiet)
        return;
    pPozPocSpot->updateText();
    closeListEditors();
    ApplyMeasurementFilter();
    updateItemButtons();
    RememberItemValues(Remembered, *cdsSpot);
    showCurrentItem();
}

void TForm9SpNar::dbeMerPomCisloChange()
{
    if (m_quiet)
        return;
    const bool any = !cdsMer->IsEmpty();
    nxbMerDel->setEnabled(any);
    nxbMerCopy->setEnabled(any);
}

// Without an item there is nothing to delete, measure or show on the card. The measurement buttons
// follow through the last call, which relies on the measurements having been filtered for this
// item already.
void TForm9SpNar::updateItemButtons()
{
    const bool any = !cdsSpot->IsEmpty();
    nxbSpotDel->setEnabled(any);
    nxbMerNew->setEnabled(any);
    nxbMerAuto->setEnabled(any);
    nxhpKarta->setEnabled(any && CardView);
    dbeMerPomCisloChange();
}

// ---------------------------------------------------------------------------------------------
// Filters

void TForm9SpNar::ApplyItemFilter()
{
    // A filter panel takes no focus: the card's pending edit is posted before the list changes.
    postCardEdits();
    bool changed = false;
    {
        // The scrolls caused by refiltering are silenced; one refresh follows below if the list
        // really changed.
        const Quiet quiet(*this);
        changed = ::ApplyItemFilter(Filters, *cdsMist, *cdsSpot);
    }
    // Outside the Quiet block on purpose: inside it dbeSpotPomCisloChange would return without
    // doing anything.
    if (changed) {
        pPozPocSpot->updateText();
        dbeSpotPomCisloChange();
    }
}

void TForm9SpNar::ApplyMeasurementFilter()
{
    const Quiet quiet(*this);
    ::ApplyMeasurementFilter(Filters, *cdsSpot, *cdsMer);
    // Set here directly because dbeMerPomCisloChange does nothing while this method holds Quiet.
    const bool any = !cdsMer->IsEmpty();
    nxbMerDel->setEnabled(any);
    nxbMerCopy->setEnabled(any);
}

void TForm9SpNar::CountItems()
{
    // While a CountOnce is alive, a request is only noted. Three requests during one bulk change
    // thus end in a single count when the outermost CountOnce goes away.
    if (m_countDeferred > 0) {
        m_countPending = true;
        return;
    }
    {
        const Quiet quiet(*this);
        Counts = ::CountItems(*cdsSpot, RecentDays);
    }
    showCounts();
}

TForm9SpNar::CountOnce::~CountOnce()
{
    // With nested objects only the last one to go reaches the exchange; the inner ones leave the
    // pending mark in place. The mark is cleared before counting starts, so it cannot trigger a
    // second count later.
    if (--m_window.m_countDeferred == 0 && std::exchange(m_window.m_countPending, false))
        m_window.CountItems();
}

// Rebuilds the room combo after a room is posted, or leaves that to RoomComboOnce, which works for
// the combo as CountOnce does for the counters.
void TForm9SpNar::roomPosted()
{
    if (m_roomComboDeferred > 0)
        m_roomComboPending = true;
    else
        FillRoomCombo();
}

TForm9SpNar::RoomComboOnce::~RoomComboOnce()
{
    // A rebuild happens only if a room was posted in the meantime; otherwise the combo is left
    // untouched.
    if (--m_window.m_roomComboDeferred == 0 && std::exchange(m_window.m_roomComboPending, false))
        m_window.FillRoomCombo();
}

void TForm9SpNar::showCounts()
{
    const auto put = [](RegisterPanel *panel, int count) { panel->setText(QString::number(count)); };
    put(pPocOK, Counts.Compliant);
    put(pPocKO, Counts.Defective);
    put(pPocSum1, Counts.StateTotal());
    put(pPocSum2, Counts.StateTotal());
    // Buckets 1 to 3 go to the DatOK panels and 4 to 6 to the DatKO panels. Bucket 0 is not shown
    // here.
    put(pPocDatOK1, Counts.DueBuckets[1]);
    put(pPocDatOK2, Counts.DueBuckets[2]);
    put(pPocDatOK3, Counts.DueBuckets[3]);
    put(pPocDatKO1, Counts.DueBuckets[4]);
    put(pPocDatKO2, Counts.DueBuckets[5]);
    put(pPocDatKO3, Counts.DueBuckets[6]);
    put(pPocDatOK, Counts.NotDue());
    put(pPocDatKO, Counts.Overdue());
    put(pPocZmerene, Counts.Recent);
    put(pPocRZk1R, Counts.LastRevision);
    put(pPocRZk1Zk, Counts.LastTest);
    put(pPocRZk1Vse, Counts.LastTotal());
    put(pPocRZk2R, Counts.NextRevision);
    put(pPocRZk2Zk, Counts.NextTest);
    put(pPocRZk2Vse, Counts.NextTotal());
    pStar1->setVisible(Counts.ShowStar1());
    pStar2->setVisible(Counts.ShowStar2());
    // Emitted last, so a listener that reads the panels finds the new numbers.
    emit countersRenewed();
}

// Marks the clicked panel as the chosen one in its header and returns its Tag, which the callers
// pass on to the filter functions. A panel whose parent is not a header just yields its Tag.
int TForm9SpNar::SetFilterPanelChoice(RegisterPanel *panel)
{
    auto *header = qobject_cast<RegisterHeaderPanel *>(panel->parentWidget());
    if (!header)
        return panel->Tag;
    // Choices with Tag 0 or 255 are passed over and keep whatever lowered state they have.
    for (RegisterPanel *choice : header->choices)
        if (choice->Tag != 0 && choice->Tag != 255)
            choice->setLowered(choice == panel);
    // The header carries the Tag of its "off" choice. With a header Tag of 1, clicking panel 1
    // switches the filter off and hides xPanel, while clicking panel 2 turns the header green and
    // shows it.
    const bool switchedOff = panel->Tag == header->Tag;
    if (switchedOff)
        header->setColours(QColor(240, 240, 255), Qt::white);
    else
        header->setColours(QColor(240, 245, 255), QColor(0, 128, 0));
    if (header->xPanel)
        header->xPanel->setVisible(!switchedOff);
    return panel->Tag;
}

void TForm9SpNar::pFiltrMistXClick(RegisterPanel *panel)
{
    ChooseRoomFilter(Filters, SetFilterPanelChoice(panel));
    ApplyItemFilter();
}

void TForm9SpNar::pPocXClick(RegisterPanel *panel)
{
    const int tag = SetFilterPanelChoice(panel);
    // A false result ends the click here: the panel has been marked, but the room choice and the
    // item list stay as they were.
    if (!ChooseStateOrDateFilter(Filters, tag))
        return;
    // A state or date choice always shows the items of all rooms.
    Filters.FilterLock = true;
    // Uses the same path as a click, so the room header's panels and colours change together with
    // the filter. That path calls ApplyItemFilter while the lock is still set; the call after the
    // release applies the final combination.
    pFiltrMistXClick(pFiltrMistVse);
    Filters.FilterLock = false;
    ApplyItemFilter();
}

void TForm9SpNar::pFiltrTextXClick(RegisterPanel *panel)
{
    SetFilterPanelChoice(panel);
    // Tag 2 is the choice that drops the name filter; any other Tag filters by the text now in the
    // box.
    if (panel->Tag == 2) {
        ChooseNameFilter(Filters, {});
        if (!cbFiltrText->currentText().isEmpty()) {
            // Clearing the text from code must not be taken for typing, which would start another
            // round of filtering.
            const QSignalBlocker blocker(cbFiltrText);
            cbFiltrText->setEditText({});
        }
        pFiltrTextVse->hide();
    } else {
        ChooseNameFilter(Filters, cbFiltrText->currentText());
        pFiltrTextVse->show();
    }
    ApplyItemFilter();
}

void TForm9SpNar::cbFiltrTextChange()
{
    // Emptying the box by hand is the same as choosing pFiltrTextVse, so no name filter with an
    // empty text is left switched on.
    pFiltrTextXClick(cbFiltrText->currentText().isEmpty() ? pFiltrTextVse : pFiltrTextTxt);
}

void TForm9SpNar::pFiltrRZk1XClick(RegisterPanel *panel)
{
    if (ChooseLastTypeFilter(Filters, SetFilterPanelChoice(panel)))
        ApplyItemFilter();
}

void TForm9SpNar::pFiltrRZk2XClick(RegisterPanel *panel)
{
    if (ChooseNextTypeFilter(Filters, SetFilterPanelChoice(panel)))
        ApplyItemFilter();
}

// Switches a header's filter off by emitting the click of its "off" choice, the one sharing the
// header's Tag, so that choice's own handler does the work. On a collapsed header only the focus
// moves and the filter stays.
void TForm9SpNar::nxhpFiltrXClick(RegisterHeaderPanel *header)
{
    if (header->collapsed) {
        nxbAkce->setFocus();
        return;
    }
    for (RegisterPanel *choice : header->choices)
        if (choice->Tag == header->Tag) {
            emit choice->clicked();
            return;
        }
}

void TForm9SpNar::pFiltrXVypClick(RegisterPanel *panel)
{
    if (auto *header = qobject_cast<RegisterHeaderPanel *>(panel->parentWidget()))
        nxhpFiltrXClick(header);
}

void TForm9SpNar::pStar1Click()
{
    pPocXClick(pPocDatKO);
}

void TForm9SpNar::pStar2Click()
{
    pPocXClick(pPocDatOK1);
}

void TForm9SpNar::nxbZaPoslDniClick()
{
    // The dialog edits the copy in Filters, so that copy is first brought in line with the
    // window's value. If EditRecentDays returns false, RecentDays, the caption and the counts are
    // left alone.
    Filters.RecentDays = RecentDays;
    if (!EditRecentDays(Filters, m_job.settingsFile()))
        return;
    RecentDays = Filters.RecentDays;
    nxbZaPoslDni->setText(RecentDaysCaption(RecentDays));
    CountItems();
    // If the list is filtered by this very count, the choice is made again so that the rows follow
    // the new number of days.
    if (pPocZmerene->lowered())
        pPocXClick(pPocZmerene);
}

// ---------------------------------------------------------------------------------------------
// What the window shows of the current rows

void TForm9SpNar::FillRoomCombo()
{
    // The rooms in their order, whatever room is current; the combo keeps their keys beside the
    // names, so a room is chosen by its key even where two rooms share a name.
    m_roomNames.clear();
    m_roomComboIds.clear();
    // The field positions are looked up once instead of by name for each row.
    const int id = cdsMist->fieldIndex(u"idMist"_s);
    const int name = cdsMist->fieldIndex(u"NazevMist"_s);
    QStringList names;
    for (int p = 0; p < cdsMist->visibleCount(); ++p) {
        const RowView row = cdsMist->visibleRow(p);
        m_roomNames.insert(row.integer(id), row.text(name));
        // Ids and names are added in the same pass, so a position in the combo is also the
        // position of the room's key. SyncRoomCombo depends on this match.
        m_roomComboIds.push_back(row.integer(id));
        names.append(row.text(name));
    }
    {
        const QSignalBlocker blocker(cbMist);
        cbMist->clear();
        cbMist->addItems(names);
    }
    // Refilling the combo lost the selection, so the current item's room is selected again.
    SyncRoomCombo();
    // The grid draws room names from m_roomNames, so a renamed room appears only after a repaint.
    nxdbSpot->viewport()->update();
}

void TForm9SpNar::SyncRoomCombo()
{
    const QSignalBlocker blocker(cbMist);
    // With keys 7, 3, 9 and an item in room 9 this finds index 2. No current item, or a room that
    // is not listed, gives -1 and an empty selection.
    const auto at = HasCurrentRow(*cdsSpot)
        ? std::ranges::find(m_roomComboIds, cdsSpot->FieldByName(u"idMist"_s).asInteger())
        : m_roomComboIds.end();
    cbMist->setCurrentIndex(at == m_roomComboIds.end() ? -1 : int(at - m_roomComboIds.begin()));
}

QString TForm9SpNar::roomName(qint64 idMist) const
{
    // An unknown key gives an empty name, so the grid cell stays blank.
    return m_roomNames.value(idMist);
}

// Fills the card from the current item, or blanks it when there is none. Quiet is held throughout,
// so a signal set off by the filling cannot reach the table through writeCardField.
void TForm9SpNar::showCurrentItem()
{
    const Quiet quiet(*this);
    const bool has = HasCurrentRow(*cdsSpot);
    const auto text = [&](const QString &field) { return has ? cdsSpot->FieldByName(field).asString() : QString(); };
    const auto setEdit = [](QLineEdit *edit, const QString &value) {
        // Setting equal text again would move the cursor to the end, so it is skipped. The
        // modified mark is cleared either way, which tells postCardEdits that nothing is pending.
        if (edit->text() != value)
            edit->setText(value);
        edit->setModified(false);
    };
    const auto setBox = [](QComboBox *box, const QString &value) {
        const QSignalBlocker blocker(box);
        if (box->isEditable()) {
            // The index goes first, because setting it to -1 empties the edit text; in the other
            // order the value would be lost.
            box->setCurrentIndex(-1);
            box->setEditText(value);
        } else {
            box->setCurrentIndex(box->findText(value));
        }
    };
    const double posl = has ? cdsSpot->FieldByName(u"DatMerPosl"_s).asDateTime() : 0;
    const double pristi = has ? cdsSpot->FieldByName(u"DatMerPristi"_s).asDateTime() : 0;
    // A date not later than EmptyDate counts as no date and leaves the editor blank.
    setEdit(dbeDatMerPosl, has && posl > EmptyDate ? FormatDateTime(u"dd.mm.yyyy"_s, posl) : QString());
    setEdit(dbeDatMerPristi, has && pristi > EmptyDate ? FormatDateTime(u"dd.mm.yyyy"_s, pristi) : QString());
    setEdit(eRi1, has ? MeasurementTypeText(cdsSpot->FieldByName(u"ri1"_s).value()) : QString());
    setEdit(eRi2, has ? MeasurementTypeText(cdsSpot->FieldByName(u"ri2"_s).value()) : QString());
    const qint64 interval = has ? cdsSpot->FieldByName(u"Interval"_s).asInteger() : 0;
    setEdit(dbeIntervalZk, has ? QString::number(interval) : QString());
    // Not stored with the item here but worked out from Interval each time the card is filled.
    setEdit(eIntervalR, has ? QString::number(RevisionIntervalMonths(int(interval))) : QString());
    setEdit(dbeInvC, text(u"InvCislo"_s));
    lIdSpot->setText(has ? ZeroPadNumber(5, cdsSpot->FieldByName(u"idSpot"_s).asInteger()) : QString());
    setEdit(dbeTypoveOznaceni, text(u"TypoveOznaceni"_s));
    setEdit(dbeVyrobniCislo, text(u"VyrobniCislo"_s));
    setEdit(dbeRokVyroby, text(u"RokVyroby"_s));
    setEdit(dbeMpCislo, text(u"mpCislo"_s));
    setEdit(dbeMpKalibrace, text(u"mpKalibrace"_s));
    setEdit(dbePrivodDelka, has ? numberText(cdsSpot->FieldByName(u"PrivodDelka"_s)) : QString());
    setEdit(dbePrivodPrurez, has ? numberText(cdsSpot->FieldByName(u"PrivodPrurez"_s)) : QString());
    setEdit(dbePrikon, has ? numberText(cdsSpot->FieldByName(u"Prikon"_s)) : QString());
    setEdit(dbeProud, has ? numberText(cdsSpot->FieldByName(u"Proud"_s)) : QString());
    setBox(dbcbNazev, text(u"Nazev"_s));
    setBox(dbcbVyrobce, text(u"Vyrobce"_s));
    setBox(dbcbMajitel, text(u"Majitel"_s));
    setBox(dbcbProvozovatel, text(u"Provozovatel"_s));
    setBox(dbcbNapeti, text(u"Napeti"_s));
    setBox(dbcbMpNazev, text(u"mpNazev"_s));
    setBox(dbcbPrivodTyp, text(u"PrivodTyp"_s));
    setBox(dbcbDruhSpot, text(u"DruhSpot"_s));
    {
        const QSignalBlocker blocker(cbSkupina);
        // The index is taken from the grid column's list, so cbSkupina must hold its entries in
        // that same order. An unknown code gives -1.
        const QStringList codes = nxdbSpot->column(nxdbSpot->columnIndex(u"Skupina"_s)).comboItems;
        cbSkupina->setCurrentIndex(codes.indexOf(text(u"Skupina"_s)));
        const qsizetype classLength = text(u"TridaOchr"_s).size();
        const QSignalBlocker classBlocker(cbTridaOchr);
        // The length of the text, not its content, picks the entry: two characters select index 1.
        // An empty text, or one longer than the box has entries, selects nothing.
        cbTridaOchr->setCurrentIndex(classLength >= 1 && classLength <= cbTridaOchr->count() ? int(classLength) - 1 : -1);
    }
    SyncRoomCombo();
    const qint64 state = has ? cdsSpot->FieldByName(u"Stav"_s).asInteger() : 0;
    // For an existing item exactly one panel shows: pOK for state 1 and pKO for any other value, 0
    // included.
    pOK->setVisible(has && state == 1);
    pKO->setVisible(has && state != 1);
    showSerialHint();
}

// Stores one card value in the current item straight away, as an edit and post of its own. It does
// nothing while the window is quiet, without a current item, or when the text equals the stored
// one.
void TForm9SpNar::writeCardField(const QString &field, const QString &text)
{
    if (m_quiet || !HasCurrentRow(*cdsSpot))
        return;
    Field f = cdsSpot->FieldByName(field);
    if (f.asString() == text)
        return;
    // Kept because posting can refilter or reorder the list and leave another item current; the
    // comparison at the end detects that.
    const qint64 edited = cdsSpot->FieldByName(u"idSpot"_s).asInteger();
    {
        const Quiet quiet(*this);
        cdsSpot->Edit();
        try {
            // Blank text cannot be converted to a number, so in a field that is not text it is
            // stored as null. Text and memo fields take the blank text as it is.
            if (text.trimmed().isEmpty() && f.type() != FieldType::Text && f.type() != FieldType::Memo)
                f.clear();
            else
                f.setAsString(text);
            cdsSpot->Post();
        } catch (const ConvertError &error) {
            // Ends the edit without storing anything, so the item keeps its former value after
            // text that cannot be converted.
            cdsSpot->Cancel();
            ShowMessageBox(error.message(), mkError, mbOK);
        }
    }
    // A new name can take the item out of the filtered list: the card then shows the row that is
    // current now, so that the next edit does not land on an item the card does not show.
    if (!HasCurrentRow(*cdsSpot) || cdsSpot->FieldByName(u"idSpot"_s).asInteger() != edited)
        dbeSpotPomCisloChange();
}

// Saves what is typed but not yet stored by emitting the signal an editor sends when it is left.
// Needed before the current item or the list changes, since a click on a filter panel does not
// take the focus away from the editor.
void TForm9SpNar::postCardEdits()
{
    if (m_quiet)
        return;
    // The search reaches the line edits inside the combo boxes too. Editors inside the measurement
    // grid are left out, as they do not belong to the item's fields.
    for (QLineEdit *edit : nxhpKarta->findChildren<QLineEdit *>())
        if (edit->isModified() && !nxdbMer->isAncestorOf(edit)) {
            emit edit->editingFinished();
            // Cleared only after the signal, because the combo box handler may still ask
            // isModified to tell typed text from a box emptied by the list's editor.
            edit->setModified(false);
        }
}

// Draws the cells whose content is not the plain field text: measurement types, the state mark,
// the room name and the days left. For other columns handled is not touched, so the grid draws
// them itself.
void TForm9SpNar::drawGridCell(
    DataGrid *grid, QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled)
{
    ClientDataSet *table = grid->dataSet();
    if (!table || row < 0 || row >= table->visibleCount())
        return;
    const DataGridColumn &col = grid->column(column);
    const RowView values = table->visibleRow(row);
    const bool selected = option.state & QStyle::State_Selected;
    // Selection colours win over the state tint, in the background as well as in the text.
    const QColor background = selected ? option.palette.color(QPalette::Highlight)
                                       : (values.integer(u"Stav"_s) == 2 ? DefectiveTint : CompliantTint);
    const QColor textColour = selected ? option.palette.color(QPalette::HighlightedText)
                                       : option.palette.color(QPalette::WindowText);
    // One painter draws every cell of the grid: a font, pen or brush left behind would draw the
    // cells after this one in it (the small font of the days, the state's colour).
    painter.save();
    const auto restore = qScopeGuard([&] { painter.restore(); });
    const auto fill = [&] { painter.fillRect(option.rect, background); };
    if (col.fieldName == u"ri1"_s || col.fieldName == u"ri2"_s) {
        fill();
        painter.setPen(textColour);
        painter.drawText(option.rect, Qt::AlignCenter, MeasurementTypeText(values.value(col.fieldName)));
        handled = true;
    } else if (col.fieldName == u"Stav"_s) {
        fill();
        const bool compliant = values.integer(u"Stav"_s) == 1;
        // An 8 by 8 square, 2 pixels from the left edge: with the cell's centre at y 20 the mark
        // starts at y 16.
        const QRect mark(option.rect.left() + 2, option.rect.center().y() - 4, 8, 8);
        painter.setBrush(compliant ? QColor(0, 160, 0) : QColor(210, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(mark);
        // Other rows show just the coloured mark; the word is added only when the cell is
        // selected.
        if (selected) {
            painter.setPen(textColour);
            painter.drawText(option.rect.adjusted(compliant ? 10 : 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                compliant ? u"vyhovuje"_s : u"nevyhovuje"_s);
        }
        handled = true;
    } else if (col.objectName == u"místnost"_s) {
        fill();
        painter.setPen(textColour);
        painter.drawText(option.rect.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
            roomName(values.integer(u"idMist"_s)));
        handled = true;
    } else if (col.objectName == u"doPristi"_s) {
        // A white box with a silver frame and the days left until the next measurement.
        painter.fillRect(option.rect, Qt::white);
        painter.setPen(QColor(192, 192, 192));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size. A cell 60
        // wide gives a rectangle of 57, drawn 58 wide, which leaves one white pixel on each side.
        painter.drawRect(option.rect.adjusted(1, 1, -2, -2));
        const double next = values.number(u"DatMerPristi"_s);
        // Without a next date the box stays empty instead of showing a meaningless number.
        if (next > EmptyDate) {
            QFont font(u"Arial"_s, 7);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Dates count in days, so the difference is the number of days: 10 for a date ten days
            // ahead, -5 for one that passed five days ago.
            painter.drawText(option.rect, Qt::AlignCenter, QString::number(qRound64(next - Today())));
        }
        handled = true;
    }
}
