#pragma once

#include <QString>
#include <QStringList>

// Preset lists: plain text files of one item a line that the technician tailors once for all
// jobs (protective devices, cable sizes, appliance descriptions, machine measurements ...). Each
// list has a preset code; the program carries a built-in default for each and writes it when the
// list's file is missing. A line starting "=" is an item that new jobs take by themselves, "-" an
// item only offered.

namespace PresetCode {
constexpr int MachineTechnicalData = 0;
constexpr int MachineMeasurements = 1;
constexpr int MachineChecks = 2;
constexpr int Protections = 30;
constexpr int ProtectiveDevices = 31;
constexpr int CableSizes = 32;
constexpr int SwitchboardDescriptions = 33;
constexpr int CircuitNames = 34;
constexpr int InsulationResistances = 35;
constexpr int Appliances = 41;
} // namespace PresetCode

// The file of a preset list under the data folder ("Elektro/jisteni.ini"); empty for a code
// without a file of its own (500 and above are the callers' own lists).
QString PresetListRelativePath(int code);
// Globals.DataDir + the relative path; empty for a code without a file.
QString PresetListFile(int code);

// The built-in default lines of a list, as written to its file; none for a code without them
// (the switchboard descriptions start as an empty file).
QStringList DefaultPresetLines(int code);

// Writes the built-in default of the code (Windows-1250, CR LF after each line): to the list's own
// file only when that file does not exist, or always to DataDir + "temp.ini" with toScratchFile.
// A code without a file does nothing. False (with *error naming the file) when the file could not
// be written.
bool WriteDefaultPresetFile(int code, bool toScratchFile = false, QString *error = nullptr);

// One line of a preset list as a drop-down offers it.
struct PresetItem
{
    QString text; // the line without its one leading "=" or "-"
    bool isDefault = false; // the line began with "="
};

// The items of the lines, in order. Leading blanks are removed after the marker unless
// keepIndent is set (the measurements of the machine pages are indented with blanks).
QList<PresetItem> PresetItems(const QStringList &lines, bool keepIndent);

// The last two items of every drop-down built from a preset list: an empty line and the item
// that opens the preset editor.
QStringList PresetListEnding();

// The description blocks of switchboards: blocks of a separator line of "-" and three text lines.
constexpr int DescriptionBlocksPresetCode = PresetCode::SwitchboardDescriptions;
// Codes from here on are a caller's own lists, whose built-in items the caller passes.
constexpr int OwnListPresetCode = 500;

// Whether the lines are description blocks: every line at an index (from 0) that is a multiple of
// 4 is a separator (blanks and "-" only, at least one "-"), and the count is a multiple of 4 or
// one more (the last block closed by a separator). An empty list passes.
bool IsDescriptionBlockLayout(const QStringList &lines);

// The built-in items a caller passes for its own list, each followed by ";", as lines; a piece
// after the last ";" is no item.
QStringList DefaultItemLines(const QString &defaultItems);
