// The interval rules on the register window's tables and the measurement edits that keep an item's
// summary in step.

#include "register/Form9SpNar.h"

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

#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::optional<int> optionalInt(const RowView &row, const QString &field)
{
    if (row.isNull(field))
        return std::nullopt;
    return int(row.integer(field));
}

ItemInterval readItem(const RowView &row)
{
    ItemInterval item;
    item.TridaOchr = row.text(u"TridaOchr"_s);
    item.Skupina = row.text(u"Skupina"_s);
    item.DruhSpot = row.text(u"DruhSpot"_s);
    item.Interval = int(row.integer(u"Interval"_s));
    item.DatMerPosl = row.isNull(u"DatMerPosl"_s) ? EmptyDate : row.number(u"DatMerPosl"_s);
    item.DatMerPristi = row.isNull(u"DatMerPristi"_s) ? EmptyDate : row.number(u"DatMerPristi"_s);
    item.Stav = int(row.integer(u"Stav"_s));
    item.ri1 = optionalInt(row, u"ri1"_s);
    item.ri2 = optionalInt(row, u"ri2"_s);
    item.TimeStamp = row.integer(u"TimeStamp"_s);
    return item;
}

MeasurementInterval readMeasurement(const RowView &row)
{
    MeasurementInterval m;
    m.DatMer = row.isNull(u"DatMer"_s) ? EmptyDate : row.number(u"DatMer"_s);
    m.DatPristi = row.isNull(u"DatPristi"_s) ? EmptyDate : row.number(u"DatPristi"_s);
    m.Stav = int(row.integer(u"Stav"_s));
    m.ri1 = optionalInt(row, u"ri1"_s);
    m.ri2 = optionalInt(row, u"ri2"_s);
    return m;
}

void setOptional(Field field, const std::optional<int> &value)
{
    if (value)
        field.setAsInteger(*value);
    else
        field.clear();
}

// Writes the summary of the item at the table's current row.
void writeItem(ClientDataSet &items, const ItemInterval &item)
{
    items.Edit();
    items.FieldByName(u"Interval"_s).setAsInteger(item.Interval);
    items.FieldByName(u"DatMerPosl"_s).setAsDateTime(item.DatMerPosl);
    items.FieldByName(u"DatMerPristi"_s).setAsDateTime(item.DatMerPristi);
    items.FieldByName(u"Stav"_s).setAsInteger(item.Stav);
    setOptional(items.FieldByName(u"ri1"_s), item.ri1);
    setOptional(items.FieldByName(u"ri2"_s), item.ri2);
    items.FieldByName(u"TimeStamp"_s).setAsInteger(item.TimeStamp);
    items.Post();
}

void writeMeasurement(ClientDataSet &measurements, const MeasurementInterval &m)
{
    measurements.Edit();
    measurements.FieldByName(u"DatPristi"_s).setAsDateTime(m.DatPristi);
    measurements.FieldByName(u"Stav"_s).setAsInteger(m.Stav);
    setOptional(measurements.FieldByName(u"ri1"_s), m.ri1);
    setOptional(measurements.FieldByName(u"ri2"_s), m.ri2);
    measurements.Post();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The current item and its measurements

ItemRecord TForm9SpNar::currentItemRecord()
{
    ItemRecord record;
    if (!HasCurrentRow(*cdsSpot))
        return record;
    postCardEdits();
    ApplyMeasurementFilter();
    record.item = readItem(cdsSpot->visibleRow(cdsSpot->currentPosition()));
    for (int p = 0; p < cdsMer->visibleCount(); ++p)
        record.measurements.push_back(readMeasurement(cdsMer->visibleRow(p)));
    record.current = HasCurrentRow(*cdsMer) ? cdsMer->currentPosition() : -1;
    return record;
}

void TForm9SpNar::applyItemUpdate(ItemRecord &record, const ItemRecord &before, const ItemUpdate &update)
{
    {
        const Quiet quiet(*this);
        if (record.measurements.size() == before.measurements.size())
            for (size_t i = 0; i < record.measurements.size(); ++i)
                if (!(record.measurements[i] == before.measurements[i])) {
                    cdsMer->setRecNo(int(i) + 1);
                    writeMeasurement(*cdsMer, record.measurements[i]);
                }
        if (record.hasCurrent())
            cdsMer->setRecNo(int(record.current) + 1);
        if (!(record.item == before.item) && HasCurrentRow(*cdsSpot))
            writeItem(*cdsSpot, record.item);
        if (update.stamped)
            Filters.StampPending = true;
        if (update.defectiveDelta != 0 && HasCurrentRow(*cdsSpot))
            changeRoomDefects(cdsSpot->FieldByName(u"idMist"_s).asInteger(), update.defectiveDelta);
    }
    if (update.stamped)
        CountItems();
    showCurrentItem();
    nxdbSpot->viewport()->update();
    nxdbMer->viewport()->update();
}

void TForm9SpNar::changeRoomDefects(qint64 idMist, int delta)
{
    const Quiet quiet(*this);
    const ClientDataSet::Bookmark current = cdsMist->GetBookmark();
    if (cdsMist->Locate(u"idMist"_s, idMist)) {
        cdsMist->Edit();
        Field defects = cdsMist->FieldByName(u"Vadnych"_s);
        defects.setAsInteger(defects.asInteger() + delta);
        cdsMist->Post();
    }
    if (current.isValid())
        cdsMist->GotoBookmark(current);
}

void TForm9SpNar::StoreItemInterval(bool intervalOnly)
{
    if (!HasCurrentRow(*cdsSpot))
        return;
    ItemRecord record = currentItemRecord();
    const ItemRecord before = record;
    try {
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
    if (m_quiet || cdsMer->state() != ClientDataSet::State::Edit || !HasCurrentRow(*cdsMer))
        return;
    const RowView stored = cdsMer->visibleRow(cdsMer->currentPosition());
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
    const QList<QAction *> actions = pmZnovuSpocitat->actions();
    actions[2]->setText(RecalcMenuCaption(actions[2]->text(), cdsSpot->RecordCount()));
    actions[3]->setText(RecalcMenuCaption(actions[3]->text(), Counts.StateTotal()));
    pmZnovuSpocitat->popup(QCursor::pos());
}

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
        QHash<qint64, std::vector<int>> rowsOfItem;
        const int merItem = cdsMer->fieldIndex(u"idSpot"_s);
        for (int p = 0; p < cdsMer->visibleCount(); ++p)
            rowsOfItem[cdsMer->visibleRow(p).integer(merItem)].push_back(p);

        std::vector<ItemRecord> records;
        records.reserve(size_t(cdsSpot->visibleCount()));
        for (int p = 0; p < cdsSpot->visibleCount(); ++p) {
            const RowView row = cdsSpot->visibleRow(p);
            ItemRecord record;
            record.item = readItem(row);
            for (int m : rowsOfItem.value(row.integer(u"idSpot"_s)))
                record.measurements.push_back(readMeasurement(cdsMer->visibleRow(m)));
            record.current = qsizetype(record.measurements.size()) - 1;
            records.push_back(std::move(record));
        }
        const std::vector<ItemRecord> before = records;
        result = ::RecalcItems(records, m_job.kind, Filters.FilterStamp + 1);

        // Written from the last item back, so that a row the filter might drop moves none before it.
        for (qsizetype i = result.completed - 1; i >= 0; --i) {
            const ItemRecord &after = records[size_t(i)];
            const ItemRecord &old = before[size_t(i)];
            const int itemPosition = int(i);
            const std::vector<int> rows = rowsOfItem.value(cdsSpot->visibleRow(itemPosition).integer(u"idSpot"_s));
            for (size_t m = 0; m < after.measurements.size(); ++m)
                if (!(after.measurements[m] == old.measurements[m])) {
                    cdsMer->setRecNo(rows[m] + 1);
                    writeMeasurement(*cdsMer, after.measurements[m]);
                }
            if (!(after.item == old.item)) {
                cdsSpot->setRecNo(itemPosition + 1);
                writeItem(*cdsSpot, after.item);
            }
        }
        if (result.update.stamped)
            Filters.StampPending = true;

        cdsMer->setFiltered(measurementsFiltered);
        cdsSpot->setFiltered(true);
        if (currentId >= 0)
            cdsSpot->Locate(u"idSpot"_s, currentId);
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
