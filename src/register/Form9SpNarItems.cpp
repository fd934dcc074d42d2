// The interval rules on the register window's tables, the measurement edits that keep an item's
// summary in step, and the print context of the register printouts.

#include "register/Form9SpNar.h"

#include "register/RegisterEditing.h"
#include "register/RegisterRecords.h"

#include "core/FormMain.h"
#include "core/RowOperations.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/PositionLabel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The fraction of a day number is its time, so floor leaves the date: 45000.75 becomes 45000. This
// keeps the hour of measurement out of the recent-items test in PrintRegister.
double wholeDay(double day)
{
    return std::floor(day);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The current item and its measurements

ItemRecord TForm9SpNar::currentItemRecord()
{
    // With no current item the record goes back without measurements, which is why the callers
    // test for a current row themselves.
    ItemRecord record;
    if (!HasCurrentRow(*cdsSpot))
        return record;
    // Both calls must come before the reading. Posting puts typed values into the tables, and the
    // filter narrows cdsMer to the current item, since each visible row below is taken as one of
    // its measurements.
    postCardEdits();
    ApplyMeasurementFilter();
    record.item = ReadItemInterval(cdsSpot->visibleRow(cdsSpot->currentPosition()));
    for (int p = 0; p < cdsMer->visibleCount(); ++p)
        record.measurements.push_back(ReadMeasurementInterval(cdsMer->visibleRow(p)));
    // Position in the measurements vector, counted from 0; -1 stands for no current measurement.
    record.current = HasCurrentRow(*cdsMer) ? cdsMer->currentPosition() : -1;
    return record;
}

void TForm9SpNar::applyItemUpdate(ItemRecord &record, const ItemRecord &before, const ItemUpdate &update)
{
    {
        // Keeps the writes below from passing for the user's own edits: the measurement post
        // handlers return at once while m_quiet is set, so no second recalculation is queued.
        const Quiet quiet(*this);
        // Old and new measurements are paired by position, which works only for lists of equal
        // length. With unequal lists the measurement rows are left alone.
        if (record.measurements.size() == before.measurements.size())
            for (size_t i = 0; i < record.measurements.size(); ++i)
                if (!(record.measurements[i] == before.measurements[i])) {
                    // Record numbers start at 1 and the vector at 0, so a change in
                    // measurements[2] goes to row 3. The line after the loop brings the table back
                    // to the current measurement.
                    cdsMer->setRecNo(int(i) + 1);
                    WriteMeasurementInterval(*cdsMer, record.measurements[i]);
                }
        if (record.hasCurrent())
            cdsMer->setRecNo(int(record.current) + 1);
        if (!(record.item == before.item) && HasCurrentRow(*cdsSpot))
            WriteItemInterval(*cdsSpot, record.item);
        if (update.stamped)
            Filters.StampPending = true;
        if (update.defectiveDelta != 0 && HasCurrentRow(*cdsSpot))
            changeRoomDefects(cdsSpot->FieldByName(u"idMist"_s).asInteger(), update.defectiveDelta);
    }
    // Runs after the quiet block has ended, so the counts and the card are taken from tables that
    // already hold all the changes.
    if (update.stamped)
        CountItems();
    showCurrentItem();
    nxdbSpot->viewport()->update();
    nxdbMer->viewport()->update();
}

void TForm9SpNar::changeRoomDefects(qint64 idMist, int delta)
{
    const Quiet quiet(*this);
    AdjustRoomCounts(*cdsMist, idMist, 0, delta);
}

void TForm9SpNar::StoreItemInterval(bool intervalOnly)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    ItemRecord record = currentItemRecord();
    const ItemRecord before = record;
    try {
        // The leading :: reaches the free function; without it the name would find this method. It
        // works on the record in memory, and the tables change only in applyItemUpdate, which a
        // throw skips. The stamp passed is one above the current FilterStamp.
        const ItemUpdate update = ::StoreItemInterval(record, m_job.kind, intervalOnly, Filters.FilterStamp + 1);
        applyItemUpdate(record, before, update);
    } catch (const IntervalLookupError &error) {
        // The item keeps its interval and dates: nothing was changed before the refusal.
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

void TForm9SpNar::ToggleLastMeasurementState()
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    ItemRecord record = currentItemRecord();
    const ItemRecord before = record;
    const ItemUpdate update = ::ToggleLastMeasurementState(record, Filters.FilterStamp + 1);
    applyItemUpdate(record, before, update);
}

void TForm9SpNar::SetLastMeasurementType(int n, int value)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    ItemRecord record = currentItemRecord();
    const ItemRecord before = record;
    const ItemUpdate update = ::SetLastMeasurementType(record, n, value, Filters.FilterStamp + 1);
    applyItemUpdate(record, before, update);
}

void TForm9SpNar::nxbMerDelClick()
{
    if (!HasCurrentRow(*cdsSpot) || !HasCurrentRow(*cdsMer))
        return;
    ItemRecord record = currentItemRecord();
    ItemRecord before = record;
    // Decided on the record while cdsMer still stands on the row that record.current names, so the
    // Delete below removes the same measurement from the table.
    const ItemUpdate update = ::DeleteMeasurement(record, Filters.FilterStamp + 1);
    {
        const Quiet quiet(*this);
        cdsMer->Delete();
    }
    // The row is gone from the table as from the record; only the item and the room follow.
    before.measurements = record.measurements;
    applyItemUpdate(record, before, update);
    dbeMerPomCisloChange();
}

void TForm9SpNar::measurementBeforePost()
{
    // Only a user's change to an existing row is followed up: quiet writes and rows in a state
    // other than Edit, such as new ones, pass through without being noted.
    if (m_quiet || cdsMer->state() != ClientDataSet::State::Edit || !HasCurrentRow(*cdsMer))
        return;
    const RowView stored = cdsMer->visibleRow(cdsMer->currentPosition());
    // Compares the edited value with the stored row. A date set or cleared counts as a change, two
    // empty dates do not. When both dates were changed, DatMer wins because it is tested first.
    const auto changed = [&](const QString &field) {
        const Field f = cdsMer->FieldByName(field);
        return f.isNull() != stored.isNull(field) || (!f.isNull() && f.asDateTime() != stored.number(field));
    };
    if (changed(u"DatMer"_s))
        m_editedColumn = MeasurementColumn::DatMer;
    else if (changed(u"DatPristi"_s))
        m_editedColumn = MeasurementColumn::DatPristi;
    else
        return;
    // The key is kept, not the position, since the follow-up runs later and the row may have moved
    // by then.
    m_editedMeasurement = cdsMer->FieldByName(u"idMer"_s).asInteger();
}

void TForm9SpNar::measurementAfterPost()
{
    if (m_quiet || m_editedMeasurement < 0)
        return;
    // The grid is still finishing its edit: the follow-up runs once it has.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Taking the id also resets it to -1, so if two follow-ups are queued, the second
            // finds nothing to do.
            const qint64 id = std::exchange(m_editedMeasurement, -1);
            const MeasurementColumn column = m_editedColumn;
            if (id < 0 || !HasCurrentRow(*cdsSpot))
                return;
            {
                const Quiet quiet(*this);
                if (!cdsMer->Locate(u"idMer"_s, id))
                    return;
            }
            ItemRecord record = currentItemRecord();
            const ItemRecord before = record;
            // Asked before MeasurementEdited changes the record, because a new date might alter
            // which measurement is the last.
            const bool last = record.currentIsLast();
            const ItemUpdate update = MeasurementEdited(record, column, Filters.FilterStamp + 1);
            applyItemUpdate(record, before, update);
            if (last && column == MeasurementColumn::DatMer)
                MeasurementDate = record.measurements.back().DatMer;
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Recalculation of many items

void TForm9SpNar::nxbZnovuSpocitatClick()
{
    // The indexes follow the order in which buildMeasurements adds the entries: 0 is the heading,
    // 1 the current item, 2 the items shown and 3 all items. An entry inserted above them would
    // shift the counts to the wrong lines.
    const QList<QAction *> actions = pmZnovuSpocitat->actions();
    actions[2]->setText(RecalcMenuCaption(actions[2]->text(), cdsSpot->RecordCount()));
    actions[3]->setText(RecalcMenuCaption(actions[3]->text(), Counts.StateTotal()));
    pmZnovuSpocitat->popup(QCursor::pos());
}

// Scope 2 takes the items the list shows, scope 3 drops the item filter and takes them all.
// Records are read into memory, recalculated together, written back by position, and then filters
// and current item are put back.
void TForm9SpNar::RecalcItems(int scope)
{
    // The popup menu took the focus without ending the card's edit.
    postCardEdits();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RecalcItemsResult result;
    {
        const Quiet quiet(*this);
        // -1: no current item (keys start at 1).
        const qint64 currentId = HasCurrentRow(*cdsSpot) ? cdsSpot->FieldByName(u"idSpot"_s).asInteger() : -1;
        if (scope == 3)
            cdsSpot->setFiltered(false);

        // The measurements of every item in table order, in one pass over the whole table.
        const bool measurementsFiltered = cdsMer->filtered();
        cdsMer->setFiltered(false);
        const QHash<qint64, std::vector<int>> rowsOfItem = MeasurementRowsByItem(*cdsMer);
        const int idField = cdsSpot->fieldIndex(u"idSpot"_s);
        // An item without measurements is missing from the hash, and value() then gives an empty
        // row list.
        const auto rowsAt = [&](int p) { return rowsOfItem.value(cdsSpot->visibleRow(p).integer(idField)); };

        std::vector<ItemRecord> records;
        records.reserve(size_t(cdsSpot->visibleCount()));
        for (int p = 0; p < cdsSpot->visibleCount(); ++p)
            records.push_back(ItemRecordAt(*cdsSpot, p, *cdsMer, rowsAt(p)));
        const std::vector<ItemRecord> before = records;
        // The calculation may stop at an item it cannot handle. Only the first result.completed
        // records are written: with 4 completed, the loop below writes indexes 3, 2, 1 and 0, and
        // the error is shown at the end.
        result = ::RecalcItems(records, m_job.kind, Filters.FilterStamp + 1);

        // Written from the last item back, so that a row the filter might drop moves none before it.
        for (qsizetype i = result.completed - 1; i >= 0; --i)
            WriteItemRecord(*cdsSpot, int(i), *cdsMer, rowsAt(int(i)), records[size_t(i)], before[size_t(i)]);
        if (result.update.stamped)
            Filters.StampPending = true;

        cdsMer->setFiltered(measurementsFiltered);
        cdsSpot->setFiltered(true);
        if (currentId >= 0)
            cdsSpot->Locate(u"idSpot"_s, currentId);
        // The filter on cdsMer was switched behind the back of this remembered condition. Clearing
        // it makes the next ApplyMeasurementFilter set the filter anew instead of taking it as
        // already applied.
        Filters.appliedMeasurementCondition.reset();
    }
    ApplyMeasurementFilter();
    CountItems();
    pPozPocSpot->updateText();
    showCurrentItem();
    QApplication::restoreOverrideCursor();
    if (result.complete())
        ShowMessageBox(u"Hotovo."_s, mkInformation, mbOK);
    else
        ShowMessageBox(result.error, mkError, mbOK);
}

// ---------------------------------------------------------------------------------------------
// Print context

void TForm9SpNar::printButtonClicked(QPushButton *button, bool oneItem)
{
    const int type = button->property("Tag").toInt();
    // The button's Tag is the print type. Types 4, 6 and 7 are printed for the current item
    // whichever way the button was pressed.
    PrintRegister(type, oneItem || type == 4 || type == 6 || type == 7);
}

// Works in stages on the same table: unfiltered for the instrument and the total, then a count
// view for the summary, then the view that is printed. The window's filter and positions are saved
// first and put back after the print window returns.
void TForm9SpNar::PrintRegister(int printType, bool oneItem)
{
    // Type 0 goes on with an empty list because it sets its own filter by date and does not depend
    // on the items shown.
    if (cdsSpot->IsEmpty() && printType != 0) {
        ShowMessageBox(u"Seznam je prázdný!"_s, mkInformation, mbOK);
        return;
    }
    if (printType == 0 && oneItem)
        return;
    // The print labels take no focus: what is typed in the card is printed too.
    postCardEdits();

    const Quiet quiet(*this);
    const std::optional<ItemCondition> itemCondition = Filters.appliedItemCondition;
    const bool itemsFiltered = cdsSpot->filtered();
    const int itemRecNo = cdsSpot->RecNo();
    const int measurementRecNo = cdsMer->RecNo();
    const qint64 currentId = HasCurrentRow(*cdsSpot) ? cdsSpot->FieldByName(u"idSpot"_s).asInteger() : -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // The instrument of the register's first item, and the number of all items.
    cdsSpot->setFiltered(false);
    if (cdsSpot->IsEmpty()) {
        PrintContext.instrumentName.clear();
        PrintContext.instrumentSerial.clear();
        PrintContext.instrumentCalibration.clear();
    } else {
        const RowView first = cdsSpot->visibleRow(0);
        PrintContext.instrumentName = first.text(u"mpNazev"_s);
        PrintContext.instrumentSerial = first.text(u"mpCislo"_s);
        PrintContext.instrumentCalibration = first.text(u"mpKalibrace"_s);
    }
    PrintCountAll = cdsSpot->visibleCount();
    cdsSpot->setFiltered(itemsFiltered);
    if (itemRecNo > 0)
        cdsSpot->setRecNo(itemRecNo);

    // The count view.
    const int idField = cdsSpot->fieldIndex(u"idSpot"_s);
    const int lastField = cdsSpot->fieldIndex(u"DatMerPosl"_s);
    const int stateField = cdsSpot->fieldIndex(u"Stav"_s);
    // The limit is inclusive: an item measured exactly RecentDays days ago still counts as recent.
    const double since = wholeDay(Today()) - RecentDays;
    const auto recent = [lastField, since](const RowView &row) { return wholeDay(row.number(lastField)) >= since; };
    if (oneItem && currentId >= 0) {
        const qint64 id = currentId;
        cdsSpot->setFilter([idField, id](const RowView &row) { return row.integer(idField) == id; });
        cdsSpot->setFiltered(true);
    } else if (printType == 0) {
        cdsSpot->setFilter(recent);
        cdsSpot->setFiltered(true);
    }

    PrintContext.passingItems = PrintContext.failingItems = PrintCountRevisions = PrintCountTests = 0;
    PrintContext.firstMeasurement = PrintContext.lastMeasurement = 0;
    const int typeField = cdsSpot->fieldIndex(u"ri1"_s);
    for (int p = 0; p < cdsSpot->visibleCount(); ++p) {
        // State 1 counts as passing and every other state as failing, so the two add up to the
        // number of rows. In the same way ri1 of 0 counts as a revision and any other value as a
        // test.
        const RowView row = cdsSpot->visibleRow(p);
        (row.integer(stateField) == 1 ? PrintContext.passingItems : PrintContext.failingItems) += 1;
        (row.integer(typeField) == 0 ? PrintCountRevisions : PrintCountTests) += 1;
        const double day = row.number(lastField);
        // Zero means that no date has been found yet. If it is still zero after the loop, the
        // job's own dates are used.
        if (PrintContext.firstMeasurement == 0 || day < PrintContext.firstMeasurement)
            PrintContext.firstMeasurement = day;
        if (PrintContext.lastMeasurement == 0 || day > PrintContext.lastMeasurement)
            PrintContext.lastMeasurement = day;
    }
    PrintContext.totalItems = PrintContext.passingItems + PrintContext.failingItems;
    if (PrintContext.firstMeasurement == 0)
        PrintContext.firstMeasurement = jobDate(u"DatVykonanoOd"_s);
    if (PrintContext.lastMeasurement == 0)
        PrintContext.lastMeasurement = jobDate(u"DatVykonanoDo"_s);
    if (currentId >= 0)
        cdsSpot->Locate(u"idSpot"_s, currentId);

    // The print view.
    if (printType == 0) {
        // The counts above cover all recent items, but the rows listed for type 0 are just the
        // recent ones in state 2.
        cdsSpot->setFilter(
            [recent, stateField](const RowView &row) { return recent(row) && row.integer(stateField) == 2; });
        cdsSpot->setFiltered(true);
    }
    switch (printType) {
    case 0:
    case 1:
        PrintContext.itemsPerPage = 60;
        break;
    case 2:
        PrintContext.itemsPerPage = 20;
        break;
    case 3:
        PrintContext.itemsPerPage = 2;
        break;
    default:
        PrintContext.itemsPerPage = 1;
        break;
    }
    // Must be set, like itemsPerPage, before the PrintPageCount calls below, which read both. For
    // type 0 the first page takes 25 rows and the following ones 60.
    PrintContext.itemsOnFirstPage = printType == 0 ? 25 : PrintContext.itemsPerPage;
    PrintContext.pageCount = PrintPageCount(cdsSpot->RecordCount());
    PrintContext.currentPage = printType == 0 ? 1 : PrintPageCount(std::max(1, cdsSpot->RecNo()));

    PrintContext.subjectLines = mObjekt->toPlainText().split(u'\n').mid(0, 6);
    QApplication::restoreOverrideCursor();

    // The rows and filters are put back as soon as the opener returns, so whatever it shows must
    // be done with the tables by then.
    if (RegisterPrintWindowOpener)
        RegisterPrintWindowOpener(*this, 10 + printType);

    // Back to the rows and filters the window showed.
    if (itemCondition)
        cdsSpot->setFilter(ItemPredicate(*cdsSpot, *itemCondition));
    cdsSpot->setFiltered(itemsFiltered);
    if (!cdsSpot->IsEmpty() && itemRecNo > 0)
        cdsSpot->setRecNo(itemRecNo);
    Filters.appliedMeasurementCondition.reset();
    ::ApplyMeasurementFilter(Filters, *cdsSpot, *cdsMer);
    // The table may hold fewer measurements than before, so the old position is cut to the last
    // row.
    if (!cdsMer->IsEmpty() && measurementRecNo > 0)
        cdsMer->setRecNo(std::min(measurementRecNo, cdsMer->RecordCount()));
}

int TForm9SpNar::PrintRowRecNo(int page, int row) const
{
    row = std::max(row, 1);
    if (page <= 1)
        return row;
    // Skips the first page and the full pages between. With 25 rows on the first page and 60 on
    // the others, row 5 of page 3 is 5 + 60 + 25 = 90.
    return row + (page - 2) * PrintContext.itemsPerPage + PrintContext.itemsOnFirstPage;
}

bool TForm9SpNar::IsLastPrintRow(int page, int row) const
{
    return PrintRowRecNo(page, row) == cdsSpot->RecordCount();
}

bool TForm9SpNar::GotoPrintRow(int page, int row)
{
    const int recNo = PrintRowRecNo(page, row);
    // False tells the caller that the page has run out of items; the tables are then left where
    // they stood.
    if (recNo > cdsSpot->RecordCount())
        return false;
    const Quiet quiet(*this);
    cdsSpot->setRecNo(recNo);
    ::ApplyMeasurementFilter(Filters, *cdsSpot, *cdsMer);
    // The printed row shows the item with its latest measurement as the current one.
    cdsMer->Last();
    return true;
}

int TForm9SpNar::PrintPageCount(int rows) const
{
    const int perPage = std::max(1, PrintContext.itemsPerPage);
    // Rounds the rows beyond the first page up to whole pages. With 25 and 60, 100 rows leave 75,
    // (75 + 59) / 60 is 2, and the result is 3. An empty list still gives one page.
    return (std::max(0, rows - PrintContext.itemsOnFirstPage) + perPage - 1) / perPage + 1;
}

QString TForm9SpNar::ItemFullName()
{
    if (!HasCurrentRow(*cdsSpot))
        return {};
    QString name = cdsSpot->FieldByName(u"Nazev"_s).asString();
    for (const QString &field : { u"Vyrobce"_s, u"TypoveOznaceni"_s }) {
        // A part the name already contains is not repeated: the name "Lampa X1" with the type "X1"
        // stays as it is. The type is compared with the name after the maker was added.
        const QString part = cdsSpot->FieldByName(field).asString();
        if (!part.isEmpty() && !name.contains(part, Qt::CaseSensitive))
            name += u' ' + part;
    }
    return name;
}
