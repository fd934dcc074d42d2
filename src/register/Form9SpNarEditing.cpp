// Rooms and items of the register window, the measurements added to them, and the editors of the
// card and of the item grid.

#include "register/Form9SpNar.h"

#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/RowOperations.h"
#include "core/TechnicianEditors.h"
#include "core/WindowPlacement.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/PositionLabel.h"
#include "register/Form9spAuto.h"
#include "register/RegisterEditing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Return is the main key and Enter the one on the keypad; both confirm a field, so every test for
// Enter goes through here.
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The character a key press types, or a null character for keys that type none (arrows, Enter,
// Esc, function keys).
QChar typedCharacter(const QKeyEvent *event)
{
    // Enter and Esc may carry a control character as their text, which isPrint() turns away.
    // Callers need only test for a null character, not for single keys.
    const QString text = event->text();
    if (text.size() != 1 || !text.front().isPrint())
        return {};
    return text.front();
}

// The box a card editor belongs to: a combo box's line edit stands for its box.
QWidget *cardControlOf(QWidget *widget)
{
    // m_cardOrder holds the combo boxes, while the focus of an editable box sits in its inner line
    // edit. Without this step the lookup in editingKeyPress would not find such a box.
    if (widget && qobject_cast<QComboBox *>(widget->parentWidget()))
        return widget->parentWidget();
    return widget;
}

} // namespace

// The widgets must exist before this runs, because their pointers are used at once. It is meant to
// run once per window: a second call would connect each signal again, and one click would then add
// two rooms or two items.
void TForm9SpNar::connectEditing()
{
    connect(nxbMerNew, &QPushButton::clicked, this, &TForm9SpNar::nxbMerNewClick);
    connect(nxbMerCopy, &QPushButton::clicked, this, &TForm9SpNar::nxbMerCopyClick);
    connect(nxbMerAuto, &QPushButton::clicked, this, &TForm9SpNar::nxbMerAutoClick);

    connect(nxbMistNew, &QPushButton::clicked, this, &TForm9SpNar::nxbMistNewClick);
    connect(nxbMistDel, &QPushButton::clicked, this, &TForm9SpNar::nxbMistDelClick);
    connect(nxbMistRename, &QPushButton::clicked, this, &TForm9SpNar::nxbMistRenameClick);
    connect(nxdbMist, &DataGrid::cellDoubleClicked, this, &TForm9SpNar::nxbMistRenameClick);
    // nxbMistRenameClick renames the current row of cdsMist, which need not be the room of the
    // current item, so that room is made current first.
    connect(bMistRename, &QPushButton::clicked, this, [this] {
        LocateItemRoom();
        nxbMistRenameClick();
    });
    for (int n = 0; n < 4; ++n) {
        // The tags run from 1 to 4 and are cast to RowMove later, so the order of the buttons in
        // the array must match the values of that enum.
        connect(nxbPosunMist[n], &QPushButton::clicked, this, [this, n] { NxbPosun1Click(n + 1); });
        connect(nxbPosunSpot[n], &QPushButton::clicked, this, [this, n] { NxbPosun2Click(n + 1); });
    }
    connect(nxbSpotNew, &QPushButton::clicked, this, &TForm9SpNar::nxbSpotNewClick);
    connect(nxbSpotDel, &QPushButton::clicked, this, &TForm9SpNar::nxbSpotDelClick);
    connect(nxbSpotCopy, &QPushButton::clicked, this, [this] { nxbSpotCopyClick(true); });
    // The boxes are connected through activated, which Qt emits for a choice by the user and not
    // for setCurrentIndex in code. Filling a box for another item therefore does not write into
    // that item.
    connect(cbMist, &QComboBox::activated, this, &TForm9SpNar::cbMistChange);

    // The list index counts from 0 and the group number from 1, so the first entry arrives as
    // group 1. The class box below works the same way.
    connect(cbSkupina, &QComboBox::activated, this, [this](int index) { SetItemGroup(index + 1); });
    connect(cbTridaOchr, &QComboBox::activated, this, [this](int index) { SetItemClass(index + 1); });
    // This box has two handlers. This one acts while the box is a fixed list; presetBoxActivated,
    // connected below, leaves at once unless presetBoxes() contains the box, which is so for the
    // kinds n and v.
    connect(dbcbDruhSpot, &QComboBox::activated, this, [this](int index) {
        if (!dbcbDruhSpot->isEditable())
            chooseKind(dbcbDruhSpot->itemText(index));
    });
    for (QComboBox *box : { dbcbNazev, dbcbVyrobce, dbcbMajitel, dbcbProvozovatel, dbcbNapeti, dbcbDruhSpot })
        connect(box, &QComboBox::activated, this, [this, box](int index) { presetBoxActivated(box, index); });
    connect(dbcbMpNazev, &QComboBox::activated, this, &TForm9SpNar::instrumentChosen);

    connect(nxdbSpot, &DataGrid::mouseReleased, this, &TForm9SpNar::nxdbSpotMouseUp);
    connect(nxdbMer, &DataGrid::mouseReleased, this, &TForm9SpNar::nxdbMerMouseUp);
    connect(nxcbX, &QComboBox::activated, this, &TForm9SpNar::nxcbXSelect);

    connect(dbeVyrobniCislo, &QLineEdit::textChanged, this, &TForm9SpNar::showSerialHint);
    connect(pVyrobniCislo, &RegisterPanel::clicked, this, &TForm9SpNar::pVyrobniCisloClick);

    // Enter goes through the card in this order, the measurements last.
    m_cardOrder = { dbcbNazev, dbeInvC, dbcbVyrobce, dbeTypoveOznaceni, dbeVyrobniCislo, dbeRokVyroby, dbcbMpNazev,
        dbeMpCislo, dbeMpKalibrace, dbcbMajitel, dbcbProvozovatel, cbSkupina, cbTridaOchr, dbcbDruhSpot, dbcbPrivodTyp,
        dbePrivodDelka, dbePrivodPrurez, dbcbNapeti, dbePrikon, dbeProud, nxdbMer };
    // Tab follows the same sequence as Enter, pair by pair, but without the skipping that
    // focusNextCardControl does.
    for (qsizetype i = 1; i < m_cardOrder.size(); ++i)
        setTabOrder(m_cardOrder[i - 1], m_cardOrder[i]);
}

// ---------------------------------------------------------------------------------------------
// Measurements

QString TForm9SpNar::TechnicianName() const
{
    // Without a main form, a technician table or a row in it, the measurements get an empty name
    // instead of failing.
    if (!FormMain || !FormMain->cdsTechnici || FormMain->cdsTechnici->IsEmpty())
        return {};
    ClientDataSet &technicians = *FormMain->cdsTechnici;
    // A position below zero, as with no current row, is raised to 0, so the first visible
    // technician is used.
    return technicians.visibleRow(std::max(0, technicians.currentPosition())).text(u"Jmeno"_s);
}

// Second half of adding measurements, shared by the single and the bulk way: it takes the result
// of AddMeasurements, corrects the defective counts of the rooms and, if rows were stamped,
// recounts the items. The guards end with the inner block, before CountItems runs.
void TForm9SpNar::applyAddedMeasurements(const AddedMeasurements &added)
{
    {
        const Quiet quiet(*this);
        const RoomComboOnce rooms(*this);
        AdjustDefectiveCounts(*cdsMist, added.defectiveByRoom);
    }
    if (added.update.stamped) {
        // Both callers hand out Filters.FilterStamp + 1 as the stamp. The flag is raised only when
        // the result reports that the stamp was used.
        Filters.StampPending = true;
        CountItems();
    }
}

// Adds one measurement to the current item. With copy set, the current measurement is named as the
// source; otherwise, or when the item has none, the source stays -1. The new row is then located
// by its id and gets the focus.
void TForm9SpNar::AddMeasurement(bool copy, int type)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    // Text still waiting in the card is posted first, so that the item row the request points to
    // already holds it.
    postCardEdits();
    MeasurementRequest request { cdsSpot->currentPosition(), type, -1 };
    if (copy && HasCurrentRow(*cdsMer))
        request.source = cdsMer->FieldByName(u"idMer"_s).asInteger();
    AddedMeasurements added;
    {
        const Quiet quiet(*this);
        added = AddMeasurements(
            *cdsSpot, *cdsMer, { &request, 1 }, copy, MeasurementDate, TechnicianName(), Filters.FilterStamp + 1);
        // The new row is the current one.
        cdsMer->Locate(u"idMer"_s, added.added.front());
    }
    applyAddedMeasurements(added);
    dbeMerPomCisloChange();
    showCurrentItem();
    nxdbSpot->viewport()->update();
    nxdbMer->setFocus();
    if (HasCurrentRow(*cdsMer))
        nxdbMer->setCurrentIndex(nxdbMer->model()->index(cdsMer->currentPosition(), 1));
}

// Works in two passes: first the visible items are read and a request is collected for each one
// that gets a type, then all requests go to AddMeasurements in one call. Collecting by position is
// valid because nothing changes the list in between.
void TForm9SpNar::AddMeasurementsToListedItems(
    const AutoChoices &choices, const std::function<void(int remaining)> &remaining)
{
    postCardEdits();
    std::vector<MeasurementRequest> requests;
    const int ri2 = cdsSpot->fieldIndex(u"ri2"_s);
    for (int p = 0; p < cdsSpot->visibleCount(); ++p) {
        const RowView row = cdsSpot->visibleRow(p);
        // An item whose ri2 is null is passed on as having no planned type. If AutoMeasurementType
        // returns nothing for the choices, the item gets no measurement and is not part of the
        // total.
        const std::optional<int> planned = row.isNull(ri2) ? std::nullopt : std::optional(int(row.integer(ri2)));
        if (const std::optional<int> type = AutoMeasurementType(planned, choices))
            requests.push_back({ p, *type, -1 });
    }
    const int total = int(requests.size());
    AddedMeasurements added;
    {
        // This guard outlives the inner block on purpose: applyAddedMeasurements can call
        // CountItems and must still run under it.
        const CountOnce counting(*this);
        {
            const Quiet quiet(*this);
            added = AddMeasurements(*cdsSpot, *cdsMer, requests, true, MeasurementDate, TechnicianName(),
                Filters.FilterStamp + 1, [&](int done) {
                    // The caller is told what is left, not what is done: with 5 requests and 2
                    // finished it receives 3. An empty function is allowed and simply reports
                    // nothing.
                    if (remaining)
                        remaining(total - done);
                });
            cdsSpot->First();
        }
        applyAddedMeasurements(added);
    }
    // The condition last applied to the measurements is dropped before the item-change handler
    // runs, so that no old one is left to stand for the rows just added.
    Filters.appliedMeasurementCondition.reset();
    dbeSpotPomCisloChange();
    nxdbSpot->viewport()->update();
}

void TForm9SpNar::nxbMerNewClick()
{
    AddMeasurement(false, PlannedType);
}

void TForm9SpNar::nxbMerCopyClick()
{
    AddMeasurement(true, PlannedType);
}

void TForm9SpNar::nxbMerAutoClick()
{
    if (ExportOnly || cdsSpot->IsEmpty())
        return;
    // Pending card text is posted before the dialog opens, so that work started from it finds the
    // tables up to date. The dialog lives on the stack and is gone once ShowModal returns.
    postCardEdits();
    TForm9spAuto dialog(*this, this);
    CenterForm(dialog, this);
    ShowModal(dialog);
}

void TForm9SpNar::ToggleMeasurementState()
{
    if (!HasCurrentRow(*cdsSpot) || !HasCurrentRow(*cdsMer))
        return;
    ItemRecord record = currentItemRecord();
    // The copy must be taken before the change, because applyItemUpdate gets the old and the new
    // state of the record together. The leading :: selects the free function; without it the name
    // would resolve to this member.
    const ItemRecord before = record;
    applyItemUpdate(record, before, ::ToggleMeasurementState(record, Filters.FilterStamp + 1));
}

// n is 1 for the field ri1 and 2 for ri2. The keys pass the wanted value, 0 or 1, while a mouse
// click passes -1, naming no particular value.
void TForm9SpNar::SetMeasurementType(int n, int value)
{
    if (!HasCurrentRow(*cdsSpot) || !HasCurrentRow(*cdsMer))
        return;
    ItemRecord record = currentItemRecord();
    const ItemRecord before = record;
    applyItemUpdate(record, before, ::SetMeasurementType(record, n, value, Filters.FilterStamp + 1));
}

// ---------------------------------------------------------------------------------------------
// Rooms

bool TForm9SpNar::addRoom()
{
    // Cancelling, or a name made of spaces only, ends with false before anything in the tables has
    // changed. A name that is accepted is stored as typed, with its outer spaces.
    QString name;
    if (!InputText(u"Nová místnost"_s, u"Zadejte název nové místnosti"_s, name, imPlain, 50)
        || name.trimmed().isEmpty())
        return false;
    postCardEdits();
    {
        const Quiet quiet(*this);
        AppendRoom(*cdsMist, name);
    }
    // The new room is current: with the room filter its items are listed, none yet.
    dbeMistPomCisloChange();
    // The room box is refilled while the new room is already in the table, so it can show that
    // room when the first item is created in it.
    FillRoomCombo();
    // A new room gets its first item at once. nxbSpotNewClick in turn asks for a room when there
    // is none; the two do not call each other endlessly, because the room exists by now.
    nxbSpotNewClick();
    return true;
}

void TForm9SpNar::nxbMistNewClick()
{
    addRoom();
}

void TForm9SpNar::EnsureFirstRoom()
{
    // The prompt is a dialog, and events handled while it is open could lead back here.
    // m_askingFirstRoom stops a second prompt from opening over the first.
    if (ExportOnly || m_leaving || m_askingFirstRoom || !cdsMist->IsEmpty())
        return;
    m_askingFirstRoom = true;
    const bool added = addRoom();
    m_askingFirstRoom = false;
    // Remembers that the prompt ended without a room, whether it was cancelled or left blank; a
    // later prompt that adds one clears the flag again.
    m_firstRoomDeclined = !added;
}

void TForm9SpNar::nxbMistRenameClick()
{
    if (!HasCurrentRow(*cdsMist))
        return;
    QString name = cdsMist->FieldByName(u"NazevMist"_s).asString();
    // The current row is tested a second time because the dialog lets other events run before it
    // returns. A blank name keeps the old one.
    if (InputText(u"Oprava"_s, u"Zadejte nový název místnosti:"_s, name, imPlain, 50) && !name.trimmed().isEmpty()
        && HasCurrentRow(*cdsMist)) {
        cdsMist->Edit();
        cdsMist->FieldByName(u"NazevMist"_s).setAsString(name);
        cdsMist->Post();
    }
    FillRoomCombo();
}

void TForm9SpNar::nxbMistDelClick()
{
    if (!HasCurrentRow(*cdsMist))
        return;
    postCardEdits();
    // An open cell editor lies over a row that may be about to disappear, so it is closed before
    // anything is deleted.
    closeListEditors();
    // The selected item is remembered by id, because row positions shift when items are deleted;
    // -1 stands for no selected item.
    const qint64 remembered = HasCurrentRow(*cdsSpot) ? cdsSpot->FieldByName(u"idSpot"_s).asInteger() : -1;
    {
        const Quiet quiet(*this);
        // The items and their measurements go first, while the room is still the current row and
        // its id can be read. The other way round they would be left without a room.
        DeleteRoomItems(*cdsSpot, *cdsMer, cdsMist->FieldByName(u"idMist"_s).asInteger());
    }
    // The next room becomes current, and with it (for the room filter) its items.
    cdsMist->Delete();
    // Refilled right after the deletion, so the box no longer offers the room that is gone.
    FillRoomCombo();
    {
        const Quiet quiet(*this);
        // This finds the item again only if it belonged to another room; otherwise it was deleted
        // with this one.
        if (remembered >= 0)
            cdsSpot->Locate(u"idSpot"_s, remembered);
    }
    pPozPocMist->updateText();
    Filters.appliedMeasurementCondition.reset();
    dbeSpotPomCisloChange();
    CountItems();
    // Deleting the last room leaves the table empty, and the user is then asked for a new first
    // room.
    EnsureFirstRoom();
}

void TForm9SpNar::NxbPosun1Click(int tag)
{
    postCardEdits();
    // Both dependent tables are handed over here, items and measurements; the item version,
    // NxbPosun2Click, passes the measurements alone.
    MoveRow(*cdsMist, cdsSpot, cdsMer, RowMove(tag));
    FillRoomCombo();
}

void TForm9SpNar::LocateItemRoom()
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    {
        const Quiet quiet(*this);
        cdsMist->Locate(u"idMist"_s, cdsSpot->FieldByName(u"idMist"_s).asInteger());
    }
    // The move above ran under the guard, so the position text of the rooms is refreshed by hand.
    pPozPocMist->updateText();
}

// ---------------------------------------------------------------------------------------------
// Items

void TForm9SpNar::nxbSpotNewClick()
{
    if (ExportOnly)
        return;
    // Without a room the user is asked for one, and addRoom comes back here to create the item.
    // Going on after that call would add a second item.
    if (cdsMist->IsEmpty()) {
        nxbMistNewClick();
        return;
    }
    postCardEdits();
    closeListEditors();
    // The values to carry over are taken while the previous item is still the current row; after
    // the append that row would be the new item.
    RememberItemValues(Remembered, *cdsSpot);
    if (!HasCurrentRow(*cdsMist))
        cdsMist->First();
    const qint64 room = cdsMist->FieldByName(u"idMist"_s).asInteger();
    // Held to the end of the method, so it also covers AddMeasurement below, which can ask for a
    // count of its own.
    const CountOnce counting(*this);
    {
        const Quiet quiet(*this);
        // The room gains one item and no defective one, since nothing has been measured on it yet.
        AdjustRoomCounts(*cdsMist, room, 1, 0);
        // The third value is one more than the record count: with 12 items the new one gets 13.
        // std::floor drops any fraction of the date value.
        AppendNewItem(*cdsSpot,
            { m_job.kind, room, cdsSpot->RecordCount() + 1, Remembered, NextItemStamp(Filters), std::floor(Today()) });
    }
    // The handler runs before the interval is stored and the first measurement is added, because
    // both of those work on the current item, which is now the new one.
    dbeSpotPomCisloChange();
    StoreItemInterval(false);
    AddMeasurement(false, PlannedType);
    if (CardView) {
        dbcbNazev->setFocus();
        // The name the program gave the item is typed over.
        dbcbNazev->lineEdit()->selectAll();
    } else {
        nxdbSpot->setFocus();
        nxdbSpot->setCurrentIndex(nxdbSpot->model()->index(cdsSpot->currentPosition(), 0));
    }
}

void TForm9SpNar::nxbSpotDelClick()
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    postCardEdits();
    closeListEditors();
    {
        const Quiet quiet(*this);
        // The id, the state and the room are all read from the item's row, so the measurements,
        // the counts and the current room are dealt with before the row itself is deleted.
        const qint64 id = cdsSpot->FieldByName(u"idSpot"_s).asInteger();
        // Stav 2 means defective. The room then loses one item and one defective item; with any
        // other state the defective count stays as it is.
        const bool defective = cdsSpot->FieldByName(u"Stav"_s).asInteger() == 2;
        DeleteItemMeasurements(*cdsMer, id);
        AdjustRoomCounts(*cdsMist, cdsSpot->FieldByName(u"idMist"_s).asInteger(), -1, defective ? -1 : 0);
        cdsMist->Locate(u"idMist"_s, cdsSpot->FieldByName(u"idMist"_s).asInteger());
        cdsSpot->Delete();
    }
    pPozPocMist->updateText();
    Filters.appliedMeasurementCondition.reset();
    dbeSpotPomCisloChange();
    CountItems();
}

void TForm9SpNar::nxbSpotCopyClick(bool toEnd)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    // Tag carries the number of copies typed after Ctrl+click. It is cleared as soon as it is
    // read: after 3 copies were asked for, the next plain click finds 0, and max(1, 0) makes one
    // copy.
    const int count = std::max(1, nxbSpotCopy->property("Tag").toInt());
    nxbSpotCopy->setProperty("Tag", 0);
    postCardEdits();
    closeListEditors();
    const CountOnce counting(*this);
    for (int n = 0; n < count; ++n) {
        // Each pass copies the current item, and the copy becomes current, so the second copy is
        // made from the first. The room is located again each time for the same reason.
        LocateItemRoom();
        {
            const Quiet quiet(*this);
            AdjustRoomCounts(*cdsMist, cdsSpot->FieldByName(u"idMist"_s).asInteger(), 1, 0);
            if (!CopyRow(*cdsSpot, u"TimeStamp"_s, NextItemStamp(Filters), toEnd))
                break;
            cdsSpot->Edit();
            // A copy starts with state 1, as if in order, which fits the 0 added to the defective
            // count above. The inventory and serial numbers are emptied because they belong to one
            // piece; in the card the cursor then goes to the inventory number.
            cdsSpot->FieldByName(u"Stav"_s).setAsInteger(1);
            cdsSpot->FieldByName(u"InvCislo"_s).setAsString({});
            cdsSpot->FieldByName(u"VyrobniCislo"_s).setAsString({});
            cdsSpot->Post();
        }
        dbeSpotPomCisloChange();
        // The measurements of the original are not taken over: every copy gets one new measurement
        // of the planned type.
        AddMeasurement(false, PlannedType);
    }
    if (CardView) {
        dbeInvC->setFocus();
    } else {
        nxdbSpot->setFocus();
        nxdbSpot->setCurrentIndex(nxdbSpot->model()->index(cdsSpot->currentPosition(), 0));
    }
}

void TForm9SpNar::NxbPosun2Click(int tag)
{
    postCardEdits();
    closeListEditors();
    MoveRow(*cdsSpot, cdsMer, nullptr, RowMove(tag));
}

void TForm9SpNar::cbMistChange(int index)
{
    // The box is matched to rooms by position alone, so m_roomComboIds must keep the same order as
    // its entries.
    if (index >= 0 && index < int(m_roomComboIds.size()))
        MoveItemToRoom(m_roomComboIds[size_t(index)]);
}

void TForm9SpNar::MoveItemToRoom(qint64 idMist)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    postCardEdits();
    const qint64 id = cdsSpot->FieldByName(u"idSpot"_s).asInteger();
    const qint64 from = cdsSpot->FieldByName(u"idMist"_s).asInteger();
    // If the item is already there, or the chosen room no longer exists, nothing is moved. The box
    // already shows the user's choice, so it is set back to the item's real room.
    if (from == idMist || !cdsMist->Lookup(u"idMist"_s, idMist, u"idMist"_s).isValid()) {
        SyncRoomCombo();
        return;
    }
    const int defective = cdsSpot->FieldByName(u"Stav"_s).asInteger() == 2 ? 1 : 0;
    {
        const Quiet quiet(*this);
        // The old room is corrected before the item moves and the new one after. A room with 5
        // items, 2 of them defective, that gives up a defective one goes to 4 and 1, and the
        // target gains 1 and 1.
        AdjustRoomCounts(*cdsMist, from, -1, -defective);
        cdsSpot->Edit();
        cdsSpot->FieldByName(u"idMist"_s).setAsInteger(idMist);
        cdsSpot->Post();
    }
    // With the room filter on, the list shows the target room from here on.
    cdsMist->Locate(u"idMist"_s, idMist);
    // Changing the current room can change which items are listed, so the moved item is found
    // again by its id and not by its row.
    cdsSpot->Locate(u"idSpot"_s, id);
    {
        const Quiet quiet(*this);
        AdjustRoomCounts(*cdsMist, idMist, 1, defective);
    }
    dbeSpotPomCisloChange();
    nxdbSpot->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Coded fields

void TForm9SpNar::setItemFields(const QList<std::pair<QString, QString>> &values)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    // Waiting card text is posted first, so it cannot overwrite the new values afterwards. All
    // fields then go into one Edit and Post, and the card is reloaded from the row.
    postCardEdits();
    {
        const Quiet quiet(*this);
        cdsSpot->Edit();
        for (const auto &[field, value] : values)
            cdsSpot->FieldByName(field).setAsString(value);
        cdsSpot->Post();
    }
    showCurrentItem();
    nxdbSpot->viewport()->update();
}

void TForm9SpNar::SetItemGroup(int n)
{
    const QStringList codes = ItemGroupCodes(m_job.kind);
    // The group is a number counted from 1 into the codes of the current kind of register, so how
    // many are valid depends on that kind.
    if (n < 1 || n > codes.size() || !HasCurrentRow(*cdsSpot))
        return;
    QList<std::pair<QString, QString>> values { { u"Skupina"_s, codes[n - 1] } };
    if (n == 6 && m_job.kind == u"s"_s) // extension cords are held in the hand and have a fixed cord
        values += { { u"DruhSpot"_s, u"držený v ruce"_s }, { u"PrivodTyp"_s, u"pevný"_s } };
    setItemFields(values);
    // The interval is stored only after the new code has been posted, so that it can follow from
    // that code. Changes of class and kind keep the same order.
    StoreItemInterval(false);
}

void TForm9SpNar::SetItemClass(int n)
{
    if (n < 1 || n > 3 || !HasCurrentRow(*cdsSpot))
        return;
    // The class code is cut from the start of III: 1 gives I, 2 gives II and 3 gives III. The
    // check above matters here, because first() must not be asked for more than three characters.
    setItemFields({ { u"TridaOchr"_s, u"III"_s.first(n) } });
    StoreItemInterval(false);
}

void TForm9SpNar::chooseKind(const QString &kind)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    setItemFields({ { u"DruhSpot"_s, kind } });
    StoreItemInterval(false);
}

void TForm9SpNar::dbePrikonProudKeyDown(QLineEdit *edit)
{
    // Both the voltage and the typed number have to be in the row before anything is calculated,
    // as the voltage is read from the table and not from its box.
    postCardEdits();
    if (!HasCurrentRow(*cdsSpot))
        return;
    const QString voltage = cdsSpot->FieldByName(u"Napeti"_s).asString();
    QString field, value;
    // Enter in the power field fills in the current, and Enter in the current field fills in the
    // power. If the voltage or the number gives no result, the other field keeps its value.
    if (edit == dbePrikon) {
        if (const std::optional<double> current = CurrentFromPower(voltage, edit->text()))
            field = u"Proud"_s, value = FloatToStr(*current);
    } else if (const std::optional<qint64> power = PowerFromCurrent(voltage, edit->text())) {
        field = u"Prikon"_s, value = QString::number(*power);
    }
    if (!field.isEmpty())
        setItemFields({ { field, value } });
}

// ---------------------------------------------------------------------------------------------
// Keys and clicks of the card and the grids

bool TForm9SpNar::editingKeyPress(QWidget *widget, QKeyEvent *event)
{
    // Returning true means the key is used up here; false lets the widget handle it. The tests go
    // from the innermost editor outwards: cell editors, the two shared editors, the grids, then
    // the card.
    const bool enter = isEnter(event);
    // An in-place editor of a grid: Enter writes the cell, then the next cell is chosen.
    for (DataGrid *grid : { nxdbSpot, nxdbMer })
        if (enter && widget != grid->viewport() && grid->viewport()->isAncestorOf(widget)) {
            // The step is queued because the cell's editor has to see this Enter first and write
            // its text. Moving at once would change the cell under it.
            QMetaObject::invokeMethod(
                this, [this, grid] { nxdbXKeyDown(grid); }, Qt::QueuedConnection);
            return false;
        }
    if (widget == nxe) {
        if (enter) {
            writeListEditorText();
        } else if (event->key() == Qt::Key_Escape) {
            // Esc gives up the typed text; only Enter passes it on to the item.
            closeListEditors();
            nxdbSpot->setFocus();
        } else {
            return false;
        }
        return true;
    }
    if (widget == nxcbX || nxcbX->isAncestorOf(widget)) {
        if (event->key() == Qt::Key_Escape) {
            closeListEditors();
            nxdbSpot->setFocus();
        } else if (enter) {
            nxcbXSelect(nxcbX->currentIndex());
        } else {
            return false;
        }
        return true;
    }
    if (widget == nxdbMer || (widget == nxdbSpot && !CardView)) {
        auto *grid = static_cast<DataGrid *>(widget);
        // The editor leaves its Enter to the grid too: the step to the next cell is on its way
        // already, and a second one would skip a column.
        if (enter && grid->cellEditor())
            return true;
        return enter ? nxdbXKeyDown(grid) : nxdbXKeyPress(grid, event);
    }
    if (widget == nxbSpotNew && enter) {
        nxbSpotNewClick();
        return true;
    }
    QWidget *control = cardControlOf(widget);
    if (!m_cardOrder.contains(control) || control == nxdbMer)
        return false;
    // In a box with a fixed list a typed character picks an entry. Editable boxes are left out,
    // since there it is part of the text.
    if (auto *box = qobject_cast<QComboBox *>(control); box && !box->isEditable() && !enter)
        return cardBoxKeyPress(box, event);
    if (!enter)
        return false;
    // The other value is calculated before the focus moves on, so it is already on the card when
    // the next field is entered.
    if (control == dbePrikon || control == dbeProud)
        dbePrikonProudKeyDown(static_cast<QLineEdit *>(control));
    return FormKeyPress(control, event);
}

bool TForm9SpNar::FormKeyPress(QWidget *widget, QKeyEvent *)
{
    focusNextCardControl(widget);
    return true;
}

void TForm9SpNar::focusNextCardControl(QWidget *from)
{
    const auto filled = [](QWidget *w) {
        if (auto *box = qobject_cast<QComboBox *>(w))
            return !box->currentText().isEmpty();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return !edit->text().isEmpty();
        return false;
    };
    // The first entry of the supply cord choices stands for no cord. Its length and cross-section
    // are then passed over, unless they already hold something that the user should see.
    const bool noCord = dbcbPrivodTyp->currentText() == SupplyCordChoices[0];
    const auto skip = [&](QWidget *w) {
        if (!w->isEnabled())
            return true;
        // Owner, operator and the instrument fields are visited only while empty. Once filled,
        // Enter goes straight past them.
        if (w == dbcbMajitel || w == dbcbProvozovatel || w == dbcbMpNazev || w == dbeMpCislo || w == dbeMpKalibrace)
            return filled(w);
        if (w == dbePrivodDelka || w == dbePrivodPrurez)
            return noCord && !filled(w);
        return false;
    };
    // indexOf gives -1 for a widget outside the card, so i starts at 0 and the condition i > 0
    // ends the loop at once. From the last control there is nothing further either, and the focus
    // stays where it is.
    for (qsizetype i = m_cardOrder.indexOf(from) + 1; i > 0 && i < m_cardOrder.size(); ++i) {
        QWidget *next = m_cardOrder[i];
        if (skip(next))
            continue;
        // As Tab moves it: what the field holds is selected, so typing replaces it.
        next->setFocus(Qt::TabFocusReason);
        if (next == nxdbMer) {
            if (HasCurrentRow(*cdsMer))
                nxdbMer->setCurrentIndex(nxdbMer->model()->index(cdsMer->currentPosition(), 1));
        } else if (auto *box = qobject_cast<QComboBox *>(next); box && !box->isEditable()) {
            // A fixed list opens by itself, so the next key can choose from it through
            // droppedListKeyPress.
            box->showPopup();
        }
        return;
    }
}

bool TForm9SpNar::cardBoxKeyPress(QComboBox *box, QKeyEvent *event)
{
    const QChar key = typedCharacter(event);
    if (key.isNull())
        return false;
    // A character that matches no choice opens the list instead. The key counts as used in both
    // cases, so the box's own search by letter does not change the selection.
    if (const int choice = cardBoxChoice(box, key))
        takeCardBoxChoice(box, choice);
    else
        box->showPopup();
    return true;
}

bool TForm9SpNar::droppedListKeyPress(QWidget *widget, QKeyEvent *event)
{
    // The list of a box is a popup window whose parent is the box.
    auto *box = qobject_cast<QComboBox *>(widget->window()->parentWidget());
    // m_listEditorColumn is needed before closeListEditors sets it to -1, so the column is fetched
    // first and kept as a copy for the steps that follow.
    if (box && box == nxcbX && m_listEditorColumn >= 0 && box->view()->isVisible()) {
        // The shared list of an item-grid cell takes the column's single keys as the cell does.
        const DataGridColumn col = nxdbSpot->column(m_listEditorColumn);
        const int choice = gridColumnChoice(col, typedCharacter(event));
        if (choice == 0)
            return false;
        closeListEditors();
        nxdbSpot->setFocus();
        takeGridColumnChoice(col, choice);
        return true;
    }
    if (!box || box->window() != this || box->isEditable() || !m_cardOrder.contains(box) || !box->view()->isVisible())
        return false;
    // A key without a choice is the list's own (arrows, Enter, Esc, its search).
    const int choice = cardBoxChoice(box, typedCharacter(event));
    if (choice == 0)
        return false;
    // The list is closed first, because taking the choice moves the focus on and may open the list
    // of the next box.
    box->hidePopup();
    takeCardBoxChoice(box, choice);
    return true;
}

int TForm9SpNar::cardBoxChoice(QComboBox *box, QChar key) const
{
    // Choices are numbered from 1, and 0 means that the key stands for none of them.
    if (key.isNull())
        return 0;
    if (box == dbcbPrivodTyp)
        return SupplyCordKeyIndex(key);
    // Any box other than the group and class boxes is treated as the kind box here, so a new fixed
    // list on the card needs its own branch.
    const QString field = box == cbSkupina ? u"Skupina"_s : box == cbTridaOchr ? u"TridaOchr"_s : u"DruhSpot"_s;
    return QuickKeyItemIndex(m_job.kind, field, key);
}

void TForm9SpNar::takeCardBoxChoice(QComboBox *box, int choice)
{
    if (box == dbcbPrivodTyp)
        setItemFields({ { u"PrivodTyp"_s, SupplyCordChoices[choice - 1] } });
    else if (box == cbSkupina)
        SetItemGroup(choice);
    else if (box == cbTridaOchr)
        SetItemClass(choice);
    else
        chooseKind(ItemKindChoices(m_job.kind).value(choice - 1));
    // For this group SetItemGroup has already filled in the kind and the cord type. The cursor
    // therefore jumps over class, kind, cord type and length to the cross-section.
    if (box == cbSkupina && choice == 6 && m_job.kind == u"s"_s)
        dbePrivodPrurez->setFocus(Qt::TabFocusReason);
    else
        focusNextCardControl(box);
}

bool TForm9SpNar::nxdbXKeyDown(DataGrid *grid)
{
    // The cell's editor writes its text before the walk goes on: a new item added after the last
    // cell would otherwise close the editor unwritten.
    grid->finishEditing();
    ClientDataSet *table = grid->dataSet();
    const QModelIndex current = grid->currentIndex();
    if (!table || !current.isValid())
        return false;
    // Enter stops only at visible columns that belong to a field and can be changed, either in the
    // cell or, in the item grid, through the shared list. The test is used for the rest of this
    // row and for the start of the next.
    const auto stops = [&](int c) {
        const DataGridColumn &col = grid->column(c);
        if (!grid->isColumnVisible(c) || col.fieldName.isEmpty())
            return false;
        // Of the four value columns of a measurement, those with an empty caption are passed over.
        if (grid == nxdbMer)
            for (int n = 1; n <= 4; ++n)
                if (c == cMerColumn(n) && lMerV[n - 1]->text().isEmpty())
                    return false;
        return col.editable || (grid == nxdbSpot && listEditedColumn(col));
    };
    for (int c = current.column() + 1; c < grid->columnCount(); ++c)
        if (stops(c)) {
            grid->setCurrentIndex(grid->model()->index(current.row(), c));
            return true;
        }
    int first = 0;
    while (first < grid->columnCount() && !stops(first))
        ++first;
    if (current.row() + 1 < table->RecordCount()) {
        // If no column is a stop, first equals the column count, and min() brings it back to the
        // last column so that the index stays valid.
        grid->setCurrentIndex(grid->model()->index(current.row() + 1, std::min(first, grid->columnCount() - 1)));
    } else if (grid == nxdbSpot) {
        // Enter after the last cell of the last item adds a new item. In the measurements it goes
        // to the button for a new item instead, where one more Enter adds it.
        nxbSpotNewClick();
    } else {
        nxbSpotNew->setFocus();
    }
    return true;
}

bool TForm9SpNar::nxdbXKeyPress(DataGrid *grid, QKeyEvent *event)
{
    const QChar key = typedCharacter(event);
    const QModelIndex current = grid->currentIndex();
    if (key.isNull() || !current.isValid() || !HasCurrentRow(*grid->dataSet()))
        return false;
    const DataGridColumn &col = grid->column(current.column());
    const QChar upper = key.toUpper();
    if (col.fieldName == u"Stav"_s) {
        if (upper != u'V' && upper != u'N')
            return false;
        const int wanted = upper == u'V' ? 1 : 2;
        // V stands for state 1 and N for state 2. The state is toggled only if it differs, so
        // pressing V twice does not undo itself, and the cursor moves on either way.
        if (grid->dataSet()->FieldByName(u"Stav"_s).asInteger() != wanted)
            grid == nxdbSpot ? ToggleLastMeasurementState() : ToggleMeasurementState();
        return nxdbXKeyDown(grid);
    }
    if (col.fieldName == u"ri1"_s || col.fieldName == u"ri2"_s) {
        if (upper != u'R' && upper != u'Z')
            return false;
        const int n = col.fieldName == u"ri1"_s ? 1 : 2;
        const int wanted = upper == u'R' ? 0 : 1;
        const Field type = grid->dataSet()->FieldByName(col.fieldName);
        // R sets 0 and Z sets 1. A null field has no value yet and is always written, even if
        // reading it as a number would give the wanted one.
        if (type.isNull() || type.asInteger() != wanted)
            grid == nxdbSpot ? SetLastMeasurementType(n, wanted) : SetMeasurementType(n, wanted);
        return nxdbXKeyDown(grid);
    }
    // The remaining columns are lists and rooms of the item grid; in the measurement grid other
    // characters are left to the cell.
    if (grid != nxdbSpot)
        return false;
    const bool room = col.objectName == u"místnost"_s;
    const bool coded
        = col.fieldName == u"TridaOchr"_s || col.fieldName == u"Skupina"_s || col.fieldName == u"DruhSpot"_s;
    if (!room && !coded)
        return false;
    // With a single group there is nothing to choose, so the key is swallowed instead of opening a
    // list with one entry.
    if (col.fieldName == u"Skupina"_s && ItemGroupCodes(m_job.kind).size() == 1)
        return true;
    if (const int choice = coded ? gridColumnChoice(col, key) : 0)
        return takeGridColumnChoice(col, choice);
    // A key without a direct choice, and every key in the room column, opens the editor. The
    // character is carried along as the start of the text for the free-text editor.
    openListEditor(current.column(), QString(key));
    return true;
}

int TForm9SpNar::gridColumnChoice(const DataGridColumn &col, QChar key) const
{
    const bool coded
        = col.fieldName == u"TridaOchr"_s || col.fieldName == u"Skupina"_s || col.fieldName == u"DruhSpot"_s;
    return coded && !key.isNull() ? QuickKeyItemIndex(m_job.kind, col.fieldName, key) : 0;
}

bool TForm9SpNar::takeGridColumnChoice(const DataGridColumn &col, int choice)
{
    // value() gives an empty text for a position outside the list, unlike an index, which must be
    // valid. The class is cut from III as in SetItemClass.
    const QString value = col.fieldName == u"TridaOchr"_s ? u"III"_s.first(choice) : col.comboItems.value(choice - 1);
    setItemFields({ { col.fieldName, value } });
    StoreItemInterval(false);
    return nxdbXKeyDown(nxdbSpot);
}

void TForm9SpNar::nxdbSpotMouseUp(QMouseEvent *event)
{
    const GridCell cell = nxdbSpot->cellAt(event->position().toPoint());
    // The actions below work on the current row, so a release over another row is ignored and
    // cannot change the wrong item.
    if (!cell.isValid() || cell.row != cdsSpot->currentPosition())
        return;
    const DataGridColumn &col = nxdbSpot->column(cell.column);
    if (col.fieldName == u"TlacitkoCopy"_s) {
        if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
            return;
        if (event->modifiers() & Qt::ControlModifier) {
            QString typed;
            if (!InputText(u"Kopírování"_s, u"Zadejte počet kopií"_s, typed, imPlain, 0))
                return;
            const std::optional<int> count = ParseCopyCount(typed);
            if (!count) {
                ShowMessageBox(u"Chybně zadaný počet kopií (musí být celé číslo 1 až 100)."_s, mkInformation, mbOK);
                return;
            }
            nxbSpotCopy->setProperty("Tag", *count);
        }
        // The left button puts the copies at the end; the right one passes false. With Ctrl held,
        // the count is asked for first, and a cancelled or invalid entry makes no copy at all.
        nxbSpotCopyClick(event->button() == Qt::LeftButton);
    } else if (event->button() == Qt::LeftButton && col.fieldName == u"Stav"_s) {
        ToggleLastMeasurementState();
    } else if (event->button() == Qt::LeftButton && (col.fieldName == u"ri1"_s || col.fieldName == u"ri2"_s)) {
        SetLastMeasurementType(col.fieldName == u"ri1"_s ? 1 : 2, -1);
    }
}

void TForm9SpNar::nxdbMerMouseUp(QMouseEvent *event)
{
    const GridCell cell = nxdbMer->cellAt(event->position().toPoint());
    // As in the item grid, only a release over the current row counts, because the changes go to
    // the current measurement.
    if (event->button() != Qt::LeftButton || !cell.isValid() || cell.row != cdsMer->currentPosition())
        return;
    const QString &field = nxdbMer->column(cell.column).fieldName;
    if (field == u"Stav"_s)
        ToggleMeasurementState();
    else if (field == u"ri1"_s || field == u"ri2"_s)
        SetMeasurementType(field == u"ri1"_s ? 1 : 2, -1);
}

// ---------------------------------------------------------------------------------------------
// The shared editors of the item grid: nxcbX (lists) and nxe (free text)

bool TForm9SpNar::listEditedColumn(const DataGridColumn &col) const
{
    // A kind with one group only (welders, medical devices) has nothing to choose in its column.
    if (col.fieldName == u"Skupina"_s)
        return col.comboItems.size() > 1;
    // The room column is not named here, although openListEditor can serve it, so it does not
    // become a stop for Enter through this test.
    return col.fieldName == u"TridaOchr"_s || col.fieldName == u"DruhSpot"_s;
}

void TForm9SpNar::openListEditor(int column, const QString &typed)
{
    if (!HasCurrentRow(*cdsSpot) || CardView)
        return;
    closeListEditors();
    const DataGridColumn &col = nxdbSpot->column(column);
    QRect cell = nxdbSpot->visualRect(nxdbSpot->model()->index(cdsSpot->currentPosition(), column));
    // The rectangle of the cell is relative to the grid's viewport, while the editors are placed
    // in the coordinates of nxhpSeznam, so its corner is converted first.
    cell.moveTopLeft(nxdbSpot->viewport()->mapTo(nxhpSeznam, cell.topLeft()));
    // Set only after closeListEditors, which resets it. The column tells nxcbXSelect and
    // writeListEditorText where the value belongs.
    m_listEditorColumn = column;
    // Kinds of register without fixed item kinds get a free text of at most 25 characters instead
    // of a list.
    if (col.fieldName == u"DruhSpot"_s && ItemKindChoices(m_job.kind).isEmpty()) {
        nxe->setMaxLength(25);
        // A typed character replaces the old text, while opening without one shows the old text
        // for correction. setText clears the modified mark, so it is set again when something was
        // typed.
        nxe->setText(typed.isEmpty() ? cdsSpot->FieldByName(u"DruhSpot"_s).asString() : typed);
        nxe->setModified(!typed.isEmpty());
        nxe->setGeometry(cell);
        nxe->show();
        nxe->raise();
        nxe->setFocus();
        return;
    }
    const bool room = col.objectName == u"místnost"_s;
    const QSignalBlocker blocker(nxcbX);
    nxcbX->clear();
    if (room) {
        // The rooms are added in the order of m_roomComboIds, because nxcbXSelect turns the chosen
        // index back into an id through that list.
        for (qint64 id : m_roomComboIds)
            nxcbX->addItem(roomName(id));
        const auto at = std::ranges::find(m_roomComboIds, cdsSpot->FieldByName(u"idMist"_s).asInteger());
        nxcbX->setCurrentIndex(at == m_roomComboIds.end() ? -1 : int(at - m_roomComboIds.begin()));
    } else {
        nxcbX->addItems(col.comboItems);
        // A value that is not among the choices gives -1, so the list opens with nothing selected.
        nxcbX->setCurrentIndex(int(col.comboItems.indexOf(cdsSpot->FieldByName(col.fieldName).asString())));
    }
    nxcbX->setGeometry(cell.adjusted(0, 0, 0, 4));
    nxcbX->show();
    nxcbX->raise();
    nxcbX->setFocus();
    nxcbX->showPopup();
}

void TForm9SpNar::closeListEditors()
{
    m_listEditorColumn = -1;
    // isVisible() is false also when only a parent is hidden. Testing isHidden() too closes the
    // list in that case, so it does not come back with its parent.
    if (nxcbX->isVisible() || !nxcbX->isHidden()) {
        nxcbX->hidePopup();
        nxcbX->hide();
    }
    nxe->hide();
}

void TForm9SpNar::nxcbXSelect(int index)
{
    // Column and text are read first, because closing the editors resets the column to -1.
    const int column = m_listEditorColumn;
    const QString text = nxcbX->itemText(index);
    closeListEditors();
    nxdbSpot->setFocus();
    if (column < 0 || index < 0 || !HasCurrentRow(*cdsSpot))
        return;
    const DataGridColumn &col = nxdbSpot->column(column);
    if (col.objectName == u"místnost"_s) {
        if (index < int(m_roomComboIds.size()))
            MoveItemToRoom(m_roomComboIds[size_t(index)]);
        return;
    }
    // Choosing the value the item already has writes nothing and leaves the stored interval alone.
    // The room branch has its own check for this in MoveItemToRoom.
    if (cdsSpot->FieldByName(col.fieldName).asString() == text)
        return;
    setItemFields({ { col.fieldName, text } });
    StoreItemInterval(false);
}

void TForm9SpNar::writeListEditorText()
{
    if (m_listEditorColumn < 0)
        return;
    // The text is taken before the editor closes. Unchanged text ends without a write, just as an
    // unchanged choice from the list does.
    const QString text = nxe->text();
    closeListEditors();
    nxdbSpot->setFocus();
    if (!HasCurrentRow(*cdsSpot) || cdsSpot->FieldByName(u"DruhSpot"_s).asString() == text)
        return;
    setItemFields({ { u"DruhSpot"_s, text } });
    StoreItemInterval(false);
}

// ---------------------------------------------------------------------------------------------
// Preset drop-downs and instruments

QList<QComboBox *> TForm9SpNar::presetBoxes() const
{
    QList<QComboBox *> boxes { dbcbNazev, dbcbVyrobce, dbcbMajitel, dbcbProvozovatel, dbcbNapeti };
    // The kind box takes part only for the registers n and v, so presetField answers with an empty
    // name for it in the others.
    if (m_job.kind == u"n"_s || m_job.kind == u"v"_s)
        boxes.append(dbcbDruhSpot);
    return boxes;
}

QString TForm9SpNar::presetField(QComboBox *box) const
{
    // An empty name means that the box has no presets; the methods below use it as their test and
    // then do nothing.
    if (!presetBoxes().contains(box))
        return {};
    if (box == dbcbNazev)
        return u"Nazev"_s;
    if (box == dbcbVyrobce)
        return u"Vyrobce"_s;
    if (box == dbcbMajitel)
        return u"Majitel"_s;
    if (box == dbcbProvozovatel)
        return u"Provozovatel"_s;
    if (box == dbcbNapeti)
        return u"Napeti"_s;
    return u"DruhSpot"_s;
}

// Mode 0 reads the stored list into the box, mode 1 lets the user edit it and reads it again, and
// mode 2 stores the entries the box holds now.
void TForm9SpNar::LoadPresetCombo(QComboBox *box, int mode)
{
    const QString field = presetField(box);
    if (field.isEmpty())
        return;
    const QString firma = customer().Firma;
    const auto store = [&](const QStringList &lines) {
        QString error;
        if (!WritePresetList(m_job, field, lines, &error))
            ShowMessageBox(error, mkError, mbOK);
    };
    switch (mode) {
    case 0: {
        const PresetList list = ReadPresetList(m_job, field, firma);
        const QString text = box->currentText();
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(PresetDropDownItems(list.entries));
        // Clearing the selection also clears the text, so the text kept above is put back last.
        // The user's entry survives the refill without being tied to an entry of the list.
        box->setCurrentIndex(-1);
        box->setEditText(text);
        break;
    }
    case 1: {
        static const QHash<QString, QString> titles = { { u"Nazev"_s, u"NÁZEV"_s }, { u"Vyrobce"_s, u"VÝROBCE"_s },
            { u"DruhSpot"_s, u"UPŘESNĚNÍ"_s }, { u"Majitel"_s, u"MAJITEL"_s }, { u"Provozovatel"_s, u"PROVOZOVATEL"_s },
            { u"Napeti"_s, u"NAPĚTÍ"_s } };
        PresetEditorRequest request;
        request.title = titles.value(field);
        request.memoWidth = 300;
        request.presetCode = 500;
        // The built-in entries are joined with a semicolon after each one: A and B become A;B;.
        for (const QString &entry : BuiltInPresets(field, m_job.kind, firma))
            request.defaultItems += entry + u';';
        QStringList lines;
        for (int i = 0; i < box->count(); ++i)
            lines.append(box->itemText(i));
        lines = PresetEntriesOf(lines);
        // PresetEditor can be unset, which counts like a cancelled edit: neither the stored list
        // nor the box changes.
        if (!PresetEditor || !PresetEditor(request, lines))
            return;
        store(PresetLinesToStore(lines));
        LoadPresetCombo(box, 0);
        break;
    }
    case 2: {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        store(PresetEntriesOf(items));
        break;
    }
    default:
        break;
    }
}

void TForm9SpNar::AddComboTextToPresets(QComboBox *box)
{
    // The new entry goes in before the last two rows, so a box with fewer than two would give a
    // negative position.
    if (presetField(box).isEmpty() || box->count() < 2)
        return;
    const QString text = box->currentText();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    if (!BelongsInPresets(text, PresetEntriesOf(items)))
        return;
    {
        const QSignalBlocker blocker(box);
        // With 7 rows the text goes to index 5, and the two closing rows stay at the end. The
        // signals are blocked, as this is no choice by the user.
        box->insertItem(box->count() - 2, text);
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
    LoadPresetCombo(box, 2);
}

void TForm9SpNar::presetBoxActivated(QComboBox *box, int index)
{
    const QString field = presetField(box);
    if (field.isEmpty() || index < 0)
        return;
    // The last entry is a command and not a value; it opens the editor of the list and must never
    // reach the item.
    if (box->itemText(index) == PresetSettingsEntry) {
        box->hidePopup();
        // The box shows the item's value again before the editor takes the focus: the entry is no
        // value, and the box's text is written into the item when the focus leaves it.
        showCurrentItem();
        LoadPresetCombo(box, 1);
        clearBoxAfterListEditor(box);
        return;
    }
    writeCardField(field, box->itemText(index));
}

void TForm9SpNar::clearBoxAfterListEditor(QComboBox *box)
{
    // Empty with nothing chosen, for a choice from the edited list; the item keeps its value until
    // the user types or picks one (the box's editingFinished).
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    // Remembers which box was emptied in this way, so that its empty text can be told from one the
    // user has deleted.
    m_presetBoxCleared = box;
}

void TForm9SpNar::FillInstrumentCombo(int mode)
{
    // Mode 1 opens the instrument editor first. The box is refilled from the table in either mode,
    // so changes made there show at once.
    if (mode == 1 && FormMain && FormMain->cdsMerPrist)
        EditInstruments(*FormMain->cdsMerPrist, this);
    const QString text = dbcbMpNazev->currentText();
    const QSignalBlocker blocker(dbcbMpNazev);
    dbcbMpNazev->clear();
    if (FormMain && FormMain->cdsMerPrist) {
        ClientDataSet &instruments = *FormMain->cdsMerPrist;
        const int name = instruments.fieldIndex(u"Nazev"_s);
        // If the table has no Nazev field the index is negative and the loop does not run; the box
        // then holds only the two closing rows.
        for (int p = 0; name >= 0 && p < instruments.visibleCount(); ++p) {
            const QString instrument = instruments.visibleRow(p).text(name);
            if (!instrument.isEmpty())
                dbcbMpNazev->addItem(instrument);
        }
    }
    dbcbMpNazev->addItems({ QString(), PresetSettingsEntry });
    dbcbMpNazev->setCurrentIndex(-1);
    dbcbMpNazev->setEditText(text);
}

void TForm9SpNar::instrumentChosen(int index)
{
    const QString name = dbcbMpNazev->itemText(index);
    if (name == PresetSettingsEntry) {
        dbcbMpNazev->hidePopup();
        showCurrentItem();
        FillInstrumentCombo(1);
        clearBoxAfterListEditor(dbcbMpNazev);
        return;
    }
    QString number, calibration;
    // For the empty entry nothing is looked up, so number and calibration stay empty and all three
    // instrument fields of the item are cleared together.
    if (FormMain && FormMain->cdsMerPrist && !name.isEmpty()) {
        ClientDataSet &instruments = *FormMain->cdsMerPrist;
        number = LookupFieldText(instruments, u"Nazev"_s, { name }, u"VyrCislo"_s);
        calibration = LookupFieldText(instruments, u"Nazev"_s, { name }, u"DatKalibrace"_s);
    }
    setItemFields({ { u"mpNazev"_s, name }, { u"mpCislo"_s, number }, { u"mpKalibrace"_s, calibration } });
}

// ---------------------------------------------------------------------------------------------
// Serial-number caption and hint

void TForm9SpNar::lVyrobniCisloClick()
{
    QString caption = SerialNumberCaption;
    if (!InputText(u"Nastavení"_s, u"Nadpis kolonky změnit na:"_s, caption, imPlain, 0))
        return;
    caption = SerialNumberCaptionFrom(caption);
    QString error;
    // The settings file is written before the caption in memory changes. If that fails, the window
    // keeps the old caption and still agrees with the file.
    if (!WriteSerialNumberCaption(m_job.settingsFile(), caption, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    SerialNumberCaption = caption;
    // A row of 26 middle dots follows the caption as a leader towards the field.
    lVyrobniCislo->setText(SerialNumberCaption + u"  "_s + QString(26, QChar(0x00B7)));
}

void TForm9SpNar::showSerialHint()
{
    // Runs at each change of the text, so the hint goes with the first character and returns when
    // the field is emptied, as long as it has not been switched off.
    pVyrobniCislo->setVisible(ShowSerialHint && dbeVyrobniCislo->text().isEmpty());
}

void TForm9SpNar::pVyrobniCisloClick()
{
    pVyrobniCislo->hide();
    dbeVyrobniCislo->setFocus();
    // Clicking the hint switches it off for good. The flag changes before the file is written, so
    // the hint stays away even if saving fails and only the message appears.
    ShowSerialHint = false;
    QString error;
    if (!WriteShowSerialHint(m_job.settingsFile(), false, &error))
        ShowMessageBox(error, mkError, mbOK);
}
