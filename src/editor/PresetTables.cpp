/*
 * Counts preset appliances per CisloMist, matches a typed letter to a row, measures a picker's
 * grid and copies one preset into an appliance row. The test for something to offer is built on
 * the counts, and both look past the row filters while they run. Copying works on the current rows
 * of both datasets, so the caller must place them first.
 */
#include "editor/PresetTables.h"

#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

QHash<qint64, int> PresetApplianceCounts(ClientDataSet &presets)
{
    QHash<qint64, int> counts;
    const ShowAllRows all(presets);
    const int key = presets.fieldIndex(u"CisloMist"_s);
    for (int row = 0; row < presets.visibleCount(); ++row) {
        const RowView preset = presets.visibleRow(row);
        // A preset without a CisloMist belongs to no table and is left out.
        if (!preset.isNull(key))
            ++counts[preset.integer(key)];
    }
    return counts;
}

bool HasPresetAppliances(ClientDataSet &tables, ClientDataSet &presets)
{
    const QHash<qint64, int> counts = PresetApplianceCounts(presets);
    if (counts.isEmpty())
        return false;
    const ShowAllRows all(tables);
    const int key = tables.fieldIndex(u"CisloMist"_s);
    for (int row = 0; row < tables.visibleCount(); ++row) {
        const RowView table = tables.visibleRow(row);
        // A key missing from the counts yields 0, so presets that point to no existing table do
        // not make the result true.
        if (!table.isNull(key) && counts.value(table.integer(key)) > 0)
            return true;
    }
    return false;
}

int RowOfShortcut(const ClientDataSet &table, const QString &letter)
{
    const int field = table.fieldIndex(u"Zkratka"_s);
    for (int row = 0; row < table.visibleCount(); ++row)
        if (table.visibleRow(row).text(field) == letter)
            return row;
    return -1;
}

QString ShortcutLetter(const QKeyEvent &event)
{
    const QString text = event.text();
    // Enter arrives as character 13 and Escape as 27, so the limit of 32 drops them together with
    // the blank.
    if (text.size() != 1 || text[0].unicode() <= 32 || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return {};
    return text;
}

bool IsEnterKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

int PickerGridHeight(int rows, int rowHeight, int headerHeight)
{
    // Ten rows of 20 under a header of 24 give 10 * 21 + 24 + 2 = 236.
    return rows * (rowHeight + 1) + headerHeight + 2;
}

void CopyPresetAppliance(ClientDataSet &presets, ClientDataSet &appliances)
{
    const RowView preset = presets.visibleRow(presets.currentPosition());
    appliances.Edit();
    try {
        for (const QString &field : CopiedPresetFields) {
            if (preset.isNull(field))
                appliances.FieldByName(field).clear();
            else
                appliances.FieldByName(field).setValue(preset.value(field));
        }
        appliances.Post();
    } catch (const TessoraError &) {
        appliances.Cancel();
        throw;
    }
}
