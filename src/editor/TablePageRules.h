#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the table pages that need no window: the split insulation-resistance value of a
// circuit, the drop-down lists built from preset files, the description blocks of switchboards,
// the reordering of the protective-device list, the stored view and print settings, and the
// search of the rooms page for the next cell to fill.

// ---- Split resistance value ---------------------------------------------------------------------

// IzolacniOdpor holds the insulation resistance in characters 1 to 16 and the loop impedance in
// 17 to 20. Each part is shown without trailing blanks.
constexpr int ResistancePartLength = 16;
constexpr int ImpedancePartLength = 4;
QString ResistancePart(const QString &value);
QString ImpedancePart(const QString &value);
// The stored value after typing one part: the resistance padded (or cut) to 16 characters, the
// impedance behind it, trailing blanks removed (a value without impedance is the resistance alone).
QString WithResistancePart(const QString &value, const QString &typed);
QString WithImpedancePart(const QString &value, const QString &typed);

// ---- Drop-down lists of preset files ------------------------------------------------------------

// The items of a list's drop-down: each line without one leading "-" or "=" and its leading
// blanks, then an empty item and the preset editor's item.
QStringList PresetComboItems(const QStringList &fileLines);

// The switchboard description list: blocks of a separator line of 78 "-" and three text lines,
// ending in a block of a blank line, the preset editor's item (indented by 27 blanks) and a blank
// line, and a last separator. Lines are taken with their leading blanks removed; a line of only
// "-" and blanks (and something besides blanks) becomes a separator.
constexpr int DescriptionLineLength = 78;
QString DescriptionSeparator();
QStringList DescriptionBlockItems(const QStringList &fileLines);
// The block whose items 4b-3 to 4b-1 a selection of item `index` covers: (index + 4) div 4, one
// less on the last item.
int DescriptionBlockOfItem(int index, int itemCount);
// The block a selection chooses: the block itself, 0 for the last (the editor's) block, 0 when
// nothing is selected (index -1).
int ChosenDescriptionBlock(int index, int itemCount);
// The description a block gives: its lines up to the last one holding more than blanks, each cut
// to 78 characters, joined by CR LF. Empty for block 0 or a block outside the list.
QString DescriptionOfBlock(const QStringList &items, int block);

// ---- Protective-device groups -------------------------------------------------------------------

// The protective-device list after its item `chosen` was picked: a list of more than 20 items
// parted by blank lines brings the group of the chosen item, with the blank line after it, to the
// top. The first group, the last two items (the blank line and the editor's item), a blank or
// empty choice, and a list with no more than one blank line stay as they are.
QStringList MoveProtectionGroupToTop(const QStringList &items, int chosen);

// ---- Stored settings ----------------------------------------------------------------------------

// A view or print order (1 or 2) from the job's settings file and the program's: the job's when it
// is 1 or 2, else the program's when it is 1 or 2, else 1. Anything else stored counts as not
// stored.
int ChosenOneOrTwo(int jobValue, int programValue);
// True for a stored value the pages do not know (not 0 for "none", 1 or 2): the page writes the
// value it shows over it, so that its print follows the page.
bool IsUnknownOneOrTwo(int storedValue);

// ---- Rooms page ---------------------------------------------------------------------------------

// The category a key sets in the category column ("S" světelná, "T" tepelná, "M" motorová, "J"
// jiná, the space bar none); false for any other key. `virtualKey` is a Windows key code.
bool CategoryForKey(int virtualKey, QString &category);
inline const QStringList ApplianceCategories = { QString(), QStringLiteral("světelná"), QStringLiteral("tepelná"),
    QStringLiteral("motorová"), QStringLiteral("jiná") };

// The data column to fill next after a preset appliance was copied in: from `start` on, the first
// whose cell is empty, else the last data column. Only data columns are searched (`filled` holds
// one entry per data column, in grid order); a start beyond them gives the last one.
int NextEmptyDataColumn(const QList<bool> &filled, int start);

// Whether ticking "Tisknout poznámky" asks first: more than one room has a note, or the one that
// has is not the current room.
bool AskBeforePrintingNotes(int roomsWithNotes, bool currentRoomHasNote);
