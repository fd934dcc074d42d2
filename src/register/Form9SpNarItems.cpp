// The interval rules on the register window's tables and the measurement edits that keep an item's
// summary in step.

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

#include <optional>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// The current item and its measurements

ItemRecord TForm9SpNar::currentItemRecord()
{
    ItemRecord record;
    if (!HasCurrentRow(*cdsSpot))
        return record;
    postCardEdits();
    ApplyMeasurementFilter();
    record.item = ReadItemInterval(cdsSpot->visibleRow(cdsSpot->currentPosition()));
    for (int p = 0; p < cdsMer->visibleCount(); ++p)
        record.measurements.push_back(ReadMeasurementInterval(cdsMer->visibleRow(p)));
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
        const QHash<qint64, std::vector<int>> rowsOfItem = MeasurementRowsByItem(*cdsMer);
        const int idField = cdsSpot->fieldIndex(u"idSpot"_s);
        const auto rowsAt = [&](int p) { return rowsOfItem.value(cdsSpot->visibleRow(p).integer(idField)); };

        std::vector<ItemRecord> records;
        records.reserve(size_t(cdsSpot->visibleCount()));
        for (int p = 0; p < cdsSpot->visibleCount(); ++p)
            records.push_back(ItemRecordAt(*cdsSpot, p, *cdsMer, rowsAt(p)));
        const std::vector<ItemRecord> before = records;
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
