#pragma once

#include <QString>
#include <QStringList>

// The letters that announce the next inspection: the letter part files, the addresses of the
// letters and the texts that fill the placeholders of the parts.

// The pair that separates the lines of an address.
inline const QString AddressLineBreak = QStringLiteral("\x01\x02");

// One of the three letter parts: DataDir + "Texty/Dopis/Dopis" + n + ".txd", the most lines its
// editor takes and the width in pixels it is laid out at.
struct LetterPart
{
    int number;
    int maxLines;
    int widthPx;
};
inline constexpr LetterPart LetterParts[] = { { 1, 2, 560 }, { 2, 9, 273 }, { 3, 42, 560 } };
QString LetterPartFile(int number);
// True when no letter part holds anything to print (missing files, blank lines, style marks
// alone), as on a new installation before the letter texts are written. A part that cannot be
// read counts as holding text: printing says what is wrong with it.
bool LetterPartsEmpty();

// Every "[dnes]", "[datum]" and "[cas]" of the text replaced (exact, in this letter case).
QString ReplaceLetterPlaceholders(
    const QString &text, const QString &printDate, const QString &inspectionDate, const QString &hour);

// The print lines of a letter part (LoadPrintText) with its placeholders filled in. The text is
// laid out once they are, so that a line a date lengthens still breaks within the part's width
// instead of running off the paper. Throws TessoraError naming the file when it cannot be read.
QStringList LetterPartPrintLines(
    const LetterPart &part, const QString &printDate, const QString &inspectionDate, const QString &hour);

// A text of exactly five characters with a blank after its third; any other text unchanged.
QString FormatPostCode(const QString &text);

// The address of a spreadsheet row from its columns D (name), E (street), F (post code) and G
// (town): break, D, break, E, break, F + two blanks + G, break.
QString SpreadsheetAddress(const QString &name, const QString &street, const QString &postCode, const QString &town);

// The address of a row copied from a spreadsheet (cells separated by TABs, the first line of the
// clipboard): columns D to G of a row copied from column A (seven cells or more), or the four
// cells of a copy of columns D to G. Empty for anything else.
QString AddressOfCopiedRow(const QString &clipboardText);

struct SpreadsheetContent;
// The address in columns D to G of a row (from 1) of a sheet read from a spreadsheet file; empty
// when the four cells are.
QString AddressOfSheetRow(const SpreadsheetContent &sheet, int row);

// The address of a job from the contacts file of its notes page (empty for a register job and
// for a job without the file); lines joined by the pair.
QString JobContactAddress(int typAkce, qint64 jobNumber);

// The date proposed for printing: the day, or the following Monday on a weekend.
double LetterPrintDay(double today);

// "05. března 2025": the day as "dd. mmmm yyyy" with the month in the genitive.
QString LetterDateText(double day);
