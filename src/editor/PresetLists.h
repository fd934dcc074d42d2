#pragma once

#include <QString>
#include <QStringList>

// The preset lists of the pages: plain text files under the data folder, one item a line, each
// known by its preset code. A line beginning "=" is an item that the page also puts into a new
// job by itself, a line beginning "-" is only offered, any other line is offered as it stands.
// The program carries a built-in list for every code and writes it when the list file is missing.

// The preset list file of a code under the data folder (with its trailing "/"): "Stroje/mereni.ini"
// for code 1 and so on; empty for a code that has no file.
QString PresetFilePath(int code, const QString &dataDir);

// The built-in lines of a code, as they are written to a new list file; none for a code without
// a list (code 33 has a file but no built-in lines).
QStringList DefaultPresetLines(int code);

// Writes the built-in list of the code: with toScratchFile false into the code's own file, and
// only when that file does not exist yet; with true always into DataDir + "temp.ini". Missing
// folders are created. False (with a Czech message naming the file in *error) when the file
// could not be written; a code without a file is no error.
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

// The last two items of every preset drop-down: an empty one and the one that opens the editor.
QStringList PresetListTail();

// The description blocks of switchboards: blocks of a separator line of "-" and three text lines.
constexpr int DescriptionBlocksPresetCode = 33;
// Codes from here on are a caller's own lists, whose built-in items the caller passes.
constexpr int OwnListPresetCode = 500;

// Whether the lines are description blocks: every line at an index (from 0) that is a multiple of
// 4 is a separator (blanks and "-" only, at least one "-"), and the count is a multiple of 4 or
// one more (the last block closed by a separator). An empty list passes.
bool IsDescriptionBlockLayout(const QStringList &lines);

// The built-in items a caller passes for its own list, each followed by ";", as lines; a piece
// after the last ";" is no item.
QStringList DefaultItemLines(const QString &defaultItems);
