#pragma once

#include "platform/ClientDataSet.h"
#include "register/RegisterTables.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Rooms and items of a register as the register window creates, changes and deletes them, and
// the small rules of its card: single-key choices, the power and current calculation, the copy
// count, the preset lists of its drop-downs.

// ---- Codes of a register kind -----------------------------------------------------------------

// The text of the register kind: `n` for hand tools, `s` appliances, `v` welders, `z` medical
// devices; empty for any other kind.
QString ByRegisterKind(const QString &kind, const QString &n, const QString &s, const QString &v, const QString &z);
// The group codes of a kind ("s": A, B, C, D, E, P, 1, 2, 3, 4; "n": A, B, C; "v": S; "z": Z).
QStringList ItemGroupCodes(const QString &kind);
// The protection classes offered: "I", "II", "III"; welders have no "III".
QStringList ItemClassCodes(const QString &kind);
// The item kinds offered from a list: "s" the three appliance kinds, "z" the applied-part types;
// empty for "n" and "v", whose kind is free text.
QStringList ItemKindChoices(const QString &kind);
// The name of a new item: "(nový spotřebič)", "(nové nářadí)", "(nová svářečka)", "(nový přístroj)".
QString NewItemName(const QString &kind);

// ---- Rooms -------------------------------------------------------------------------------------

// Appends and posts a room with the name, no items and no defective ones; it is current then.
void AppendRoom(ClientDataSet &rooms, const QString &name);
// Changes the item and defective counts of the room with the key; the room cursor stays where it
// was. Nothing when there is no such room.
void AdjustRoomCounts(ClientDataSet &rooms, qint64 idMist, int itemsDelta, int defectiveDelta);
// The same for the defective counts of many rooms at once (room key -> change).
void AdjustDefectiveCounts(ClientDataSet &rooms, const QHash<qint64, int> &defectiveByRoom);

// ---- Items -------------------------------------------------------------------------------------

struct NewItem
{
    QString kind;
    qint64 idMist = 0;
    int cardNumber = 1;
    RememberedValues remembered = EmptyRememberedValues();
    qint64 stamp = 0;
    double today = 0;
};
// Appends and posts a new item with the kind's defaults and the remembered values; it is current
// then (when the filter shows it).
void AppendNewItem(ClientDataSet &items, const NewItem &item);

// Deletes every measurement of the item, whatever the measurement filter (the filter stays).
void DeleteItemMeasurements(ClientDataSet &measurements, qint64 idSpot);
// Deletes the items of the room and their measurements, whatever the filters (the filters stay).
void DeleteRoomItems(ClientDataSet &items, ClientDataSet &measurements, qint64 idMist);

// ---- The card's rules --------------------------------------------------------------------------

// The 1-based choice a typed character makes in the class ("TridaOchr"), group ("Skupina") or kind
// ("DruhSpot") list of a register kind; 0 for none.
int QuickKeyItemIndex(const QString &kind, const QString &field, QChar key);
// The cord choice of a typed lower-case key: "b", "s" 1 ("bez přívodu"), "o" 2 ("odpojitelný"),
// "n", "p" 3 ("pevný"); 0 for any other key.
int SupplyCordKeyIndex(QChar key);
inline const QStringList SupplyCordChoices
    = { QStringLiteral("bez přívodu"), QStringLiteral("odpojitelný"), QStringLiteral("pevný") };

// The copy count typed with Ctrl on a copy icon: a whole number from 1 to 100, else empty.
std::optional<int> ParseCopyCount(const QString &text);

// The current for a power typed on the card: power / voltage to two decimals, when both are
// numbers other than 0 (a voltage such as "3x400" is none).
std::optional<double> CurrentFromPower(const QString &voltage, const QString &power);
// The power for a current typed on the card: voltage × current to a whole number, likewise.
std::optional<qint64> PowerFromCurrent(const QString &voltage, const QString &current);

// The serial-number caption from what was typed: "Výrobní číslo" for nothing, else the first
// character upper-cased and the rest lower-cased.
QString SerialNumberCaptionFrom(const QString &typed);

// ---- Preset lists ------------------------------------------------------------------------------

// The entries of a preset drop-down: its items without the closing empty entry and "- nastavení -".
QStringList PresetEntriesOf(const QStringList &dropDownItems);
// The lines of an edited list, without the trailing lines that are empty or blank.
QStringList PresetLinesToStore(QStringList lines);
// Whether a box's text goes into its list: not blank, not a new item's name ("(nov…"), not the entry
// that opens the list's editor, not there yet.
bool BelongsInPresets(const QString &text, const QStringList &entries);
