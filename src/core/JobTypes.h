#pragma once

#include <QString>

class IniFile;
struct JobContext;

// The thirteen job types: TypAkce 1 to 13 selects the letter at that place of "EHSsnvzVTOPNU";
// the letter selects the type folder, the display name and the chapter folders.

inline const QString JobTypeLetters = QStringLiteral("EHSsnvzVTOPNU");

// The letter of a TypAkce; throws TessoraError outside 1 to 13.
QString JobTypeLetter(int typAkce);
// "Elektro", "Hromosv", …; "Err" for the no-job letter "X" and any letter not in the table.
QString JobTypeFolderName(const QString &letter);
// "Elektrická instalace", …; empty for a letter not in the table. Not translated.
QString JobTypeName(const QString &letter);

bool IsRegisterType(const QString &letter);  // s, n, v, z
bool IsOutlineType(const QString &letter);   // V, T, O, P, N, U

// The chapter folder of chapter n (0 title page, 8 notes) of a type; "err" for a chapter the
// type does not have, "errx" for a letter not in the table.
QString ChapterFolderOfType(const QString &letter, int chapter);
// The same for CurrentJobType.
QString ChapterFolder(int chapter);

// A job number as six digits with leading zeros (123 → "000123").
QString JobNumberText(qint64 cisloAkce);

// DataDir + type folder + "/" + chapter-0 folder + "/" of a TypAkce, and the job settings file in it.
QString JobInitFolder(int typAkce);
QString JobInitFile(qint64 cisloAkce, int typAkce);
// The job settings file of the current job, and of a job a window remembers.
QString CurrentJobInitFile();
QString JobInitFileOf(const JobContext &job);

// "R" + letter + "-" + the last two digits of the year + "-" + the job number from its third
// digit: job 123 of type E done in 2024 is "RE-24-0123".
QString DefaultReportNumber(const QString &letter, int year, const QString &jobNumber6);

// Sets the current-job context for one job row: letter, flags, number, type folder and name.
// A TypAkce outside 1 to 13 gives the no-job state; returns false then.
bool SetJobContext(int typAkce, qint64 cisloAkce, const QString &nazevAkce);
// The no-job state: letter "X", number "X", the "Err" type folder.
void SetNoJobContext();

// "xw Tessora - " + [page title + " - "] + type name + ": " + job name + " [" + job number + "]";
// "xw Tessora" alone in the no-job state.
QString JobWindowCaption(const QString &pageTitle = {});

// Chapter outline of the outline types.
void SetDefaultOutline();
// Stores "n@kind@caption@heading" as entry n (1 to 7), trailing blanks of caption and heading
// removed, each cut to its length. Returns false for an entry without a number 1 to 7.
bool ParseOutlineEntry(const QString &entry);
// Reads section Osnova of a job settings file.
void ReadOutline(const IniFile &settings);
// kind@caption@heading of every entry, joined by "@@".
QString OutlineAsText();
