#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

class ClientDataSet;

// A library dump ("Texty.xwx"): chapters and paragraphs of a text library written to one ini file
// by the library export, merged into the library of the open job when the library window opens.
//
// Section Kapitoly holds Pocet, the number of chapters. Chapter i (from 1) is section "K" + i with
// NazevKapitoly, ProStranu and the flags t1 to t8; its paragraphs are counted by Pocet of section
// "K" + i + "-Odstavce", paragraph j is section "K" + i + "-O" + j with NazevOdstavce, the flags and
// Text: ">" + the text, each line break written as 0x04 0x05. Other keys are ignored.

// A category flag n of a row: n when it belongs to category n, n + 10 when not.
using CategoryFlags = std::array<int, 8>;

struct TextDumpParagraph
{
    QString name;
    CategoryFlags flags {};
    QString text; // lines ended by CR LF, the last one too
};

struct TextDumpChapter
{
    QString name;
    QString proStranu;
    CategoryFlags flags {};
    std::vector<TextDumpParagraph> paragraphs;
};

struct TextDump
{
    std::vector<TextDumpChapter> chapters;
};

// Reads a dump. Missing keys take their defaults (name "(bez názvu)", flag n). A count is held to
// the last section the file holds, and of the chapters or paragraphs without a section (all alike)
// only the first is read, so a huge or negative Pocet or a far section number reads only what is
// there. Nothing, with a Czech message in *error, when the file cannot be read.
std::optional<TextDump> ReadTextDump(const QString &path, QString *error = nullptr);

// Merges a dump into the library tables, whatever their filters (they are as they were after):
// a chapter is found by its exact name or appended; a paragraph is named "*" + its name (cut to
// the name field) and skipped when its chapter already holds one of that name, so a dump merged
// twice adds nothing. Each new paragraph's text goes to its paragraph text file. False with a
// Czech message in *error when a text file could not be written; that paragraph's row is taken
// back, so a later merge of the same dump adds it then. Counts the paragraphs added.
bool MergeTextDump(const TextDump &dump, ClientDataSet &chapters, ClientDataSet &paragraphs, QString *error = nullptr,
    int *added = nullptr);
