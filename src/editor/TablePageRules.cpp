/*
 * Computes what the table pages show and store from the arguments alone, so no call depends on an
 * earlier one. The description functions share one layout: a separator at item 0 and at every
 * fourth item after it, with three text lines between. DescriptionBlockItems brings the end of the
 * list onto that rhythm, ChosenDescriptionBlock turns a selected item into a block number, and
 * DescriptionOfBlock turns that number into text, so their arithmetic has to change together.
 */
#include "editor/TablePageRules.h"

#include "core/TextHelpers.h"
#include "editor/PresetLists.h"
#include "editor/TitlePageRules.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// True for an empty string too, since all_of holds over nothing. A tab is not a blank here.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// Something besides blanks, and nothing besides "-" and blanks.
bool isSeparatorLine(const QString &line)
{
    return !isBlank(line) && std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u'-' || c == u' '; });
}

} // namespace

// ---- Split resistance value ---------------------------------------------------------------------

QString ResistancePart(const QString &value)
{
    return TrimTrailingSpaces(value.left(ResistancePartLength));
}

QString ImpedancePart(const QString &value)
{
    return TrimTrailingSpaces(value.mid(ResistancePartLength, ImpedancePartLength));
}

QString WithResistancePart(const QString &value, const QString &typed)
{
    // Padding keeps the impedance at offset 16 however short the typed text is: "5" before "0.45"
    // is stored as "5", 15 blanks and "0.45".
    return TrimTrailingSpaces(
        PadRight(u' ', ResistancePartLength, typed) + value.mid(ResistancePartLength, ImpedancePartLength));
}

QString WithImpedancePart(const QString &value, const QString &typed)
{
    return TrimTrailingSpaces(
        PadRight(u' ', ResistancePartLength, value.left(ResistancePartLength)) + typed.left(ImpedancePartLength));
}

// ---- Drop-down lists of preset files ------------------------------------------------------------

QStringList PresetComboItems(const QStringList &fileLines)
{
    QStringList items;
    for (const PresetItem &item : PresetItems(fileLines, false))
        items << item.text;
    return items + PresetListEnding();
}

QString DescriptionSeparator()
{
    return QString(DescriptionLineLength, u'-');
}

QStringList DescriptionBlockItems(const QStringList &fileLines)
{
    QStringList items;
    for (const QString &line : fileLines) {
        const QString item = TrimLeadingSpaces(line);
        items << (isSeparatorLine(item) ? DescriptionSeparator() : item);
    }
    if (items.isEmpty() || isBlank(items.last()) || !isSeparatorLine(items.last()))
        items << DescriptionSeparator();
    // Blank lines up to the start of a block, so that the editor's item opens a block of its own.
    for (;;) {
        // Counts the items since the last separator position. With a separator, one text line and
        // a separator (3 items) it runs 2, 3, 0 and adds three blanks, so the editor's item lands
        // at index 6, the middle of block 2 (items 5 to 7).
        const int noted = int((items.size() - 1) % 4);
        items << QString();
        if (noted == 0)
            break;
    }
    items << QString(27, u' ') + PresetEditorItem << QString() << DescriptionSeparator();
    return items;
}

int DescriptionBlockOfItem(int index, int itemCount)
{
    // A separator counts to the block below it: items 0 to 3 give 1, item 4 gives 2. The final
    // separator has no block below, so in a list of 5 items index 4 is taken back to 1.
    int block = (index + 4) / 4;
    if (index == itemCount - 1)
        --block;
    return block;
}

int ChosenDescriptionBlock(int index, int itemCount)
{
    if (index < 0 || index >= itemCount)
        return 0;
    const int block = DescriptionBlockOfItem(index, itemCount);
    const int lastBlock = DescriptionBlockOfItem(itemCount - 1, itemCount);
    return block == lastBlock ? 0 : block;
}

QString DescriptionOfBlock(const QStringList &items, int block)
{
    // Item 4b-1 is the block's third text line, so a block cut short by the end of the list gives
    // nothing.
    if (block < 1 || 4 * block - 1 >= items.size())
        return {};
    QStringList lines = items.mid(4 * block - 3, 3);
    // Blank lines are dropped from the end only; one above a text line stays.
    while (!lines.isEmpty() && isBlank(lines.last()))
        lines.removeLast();
    for (QString &line : lines)
        line = line.left(DescriptionLineLength);
    return lines.join(u"\r\n"_s);
}

// ---- Protective-device groups -------------------------------------------------------------------

QStringList MoveProtectionGroupToTop(const QStringList &items, int chosen)
{
    const int count = int(items.size());
    if (count <= 20 || chosen < 0 || chosen >= count || isBlank(items[chosen]))
        return items;
    if (std::count_if(items.cbegin(), items.cend(), isBlank) <= 1)
        return items;
    // Stops on the blank line above the group, or at -1 when the choice is in the first group,
    // which is at the top already.
    int start = chosen - 1;
    while (start >= 0 && !isBlank(items[start]))
        --start;
    if (start < 0 || chosen >= count - 2)
        return items;
    int end = chosen + 1;
    while (end < count - 2 && !isBlank(items[end]))
        ++end;
    // The group and the blank line after it go first; the rest keeps its order.
    QStringList moved = items.mid(start + 1, end - start);
    moved += items.mid(0, start + 1);
    moved += items.mid(end + 1);
    return moved;
}

// ---- Stored settings ----------------------------------------------------------------------------

int ChosenOneOrTwo(int jobValue, int programValue)
{
    if (jobValue == 1 || jobValue == 2)
        return jobValue;
    return programValue == 2 ? 2 : 1;
}

bool IsUnknownOneOrTwo(int storedValue)
{
    return storedValue != 0 && storedValue != 1 && storedValue != 2;
}

// ---- Rooms page ---------------------------------------------------------------------------------

bool CategoryForKey(int virtualKey, QString &category)
{
    // Letter key codes run in alphabetical order, so each is reached by its distance from A. For
    // any other key `category` keeps its value.
    switch (virtualKey) {
    case VirtualKey::A + ('S' - 'A'):
        category = ApplianceCategories[1];
        return true;
    case VirtualKey::A + ('T' - 'A'):
        category = ApplianceCategories[2];
        return true;
    case VirtualKey::A + ('M' - 'A'):
        category = ApplianceCategories[3];
        return true;
    case VirtualKey::A + ('J' - 'A'):
        category = ApplianceCategories[4];
        return true;
    case VirtualKey::Space:
        category.clear();
        return true;
    default:
        return false;
    }
}

int NextEmptyDataColumn(const QList<bool> &filled, int start)
{
    // An empty list makes this -1, which is then the result; callers must have at least one data
    // column to get a usable index.
    const int last = int(filled.size()) - 1;
    for (int c = std::max(start, 0); c <= last; ++c)
        if (!filled[c])
            return c;
    return last;
}

bool AskBeforePrintingNotes(int roomsWithNotes, bool currentRoomHasNote)
{
    return roomsWithNotes > 1 || (roomsWithNotes == 1 && !currentRoomHasNote);
}
