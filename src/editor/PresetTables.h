#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class ClientDataSet;
class QKeyEvent;

// The rules of the preset appliance tables that need no window: what a table picker counts, which
// row a shortcut letter picks, how high a picker's grid is, and what a preset appliance copies
// into the appliance row of a room.

// The values of a preset appliance that go into a room's appliance; the count stays the room's.
inline const QStringList CopiedPresetFields
    = { QStringLiteral("PopisSpotrebice"), QStringLiteral("IP"), QStringLiteral("Nx"), QStringLiteral("P"),
          QStringLiteral("Kategorie"), QStringLiteral("OchNDN"), QStringLiteral("Poznamka"), QStringLiteral("Zavada") };

// The number of preset appliances of each table (by CisloMist) over every row, whatever the
// filter shows. Every table is counted, however many there are.
QHash<qint64, int> PresetApplianceCounts(ClientDataSet &presets);

// True when some preset table holds a preset appliance, so that a picker has something to offer.
// Neither dataset moves.
bool HasPresetAppliances(ClientDataSet &tables, ClientDataSet &presets);

// The first row the dataset shows whose Zkratka is exactly the letter (case counts); -1 for none.
int RowOfShortcut(const ClientDataSet &table, const QString &letter);

// The character a key types when it picks a row by its shortcut: one above the blank, typed
// without Ctrl or Alt; empty for any other key.
QString ShortcutLetter(const QKeyEvent &event);
bool IsEnterKey(const QKeyEvent &event);

// The height of a picker's grid for that many rows.
int PickerGridHeight(int rows, int rowHeight, int headerHeight);

// Copies the values of the preset appliance in the dataset's current row into the current row
// of `appliances` (nulls as nulls) and posts it. Throws TessoraError when the row cannot take them;
// the row is then left as it was.
void CopyPresetAppliance(ClientDataSet &presets, ClientDataSet &appliances);
