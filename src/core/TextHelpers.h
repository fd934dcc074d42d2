#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// The small shared helpers of the program: folders before a save, trimming and filling, search and
// replace, Czech number words and plural forms, date and number conversions, the old DOS code
// page and the choices that depend on the current job type. All are pure functions of their
// arguments (and of Globals.Job.CurrentJobType where said), unless the comment says otherwise.

// ---- Folders and files --------------------------------------------------------------------------

// The characters SafeFileName replaces: not allowed in file names on the systems our users
// exchange files with.
inline constexpr QStringView FileNameForbiddenChars = u"\\/:*?\"<>|";

// Creates every missing folder of the path's folder part and returns the path unchanged. A folder
// that cannot be created is left to the save that follows to report.
QString EnsureFolderFor(const QString &path);

// The whole content of the file, bytes as stored (the caller decodes them); empty for an empty
// file. Throws TessoraError with a Czech message naming the file when it is missing, cannot be
// read or is larger than FileLimits::TextFile (then it is not read at all).
QByteArray ReadFileText(const QString &file);

// The lines of a list file (Windows-1250, any line ends), such as the preset lists; none when it
// is missing. A last line end closes the last line. Throws TessoraError naming the file when it
// exists but cannot be read (a folder in its place among them).
QStringList ReadListFile(const QString &path);

// The lines written as a list file: each line ended by CR LF, in Windows-1250.
QByteArray ListFileBytes(const QStringList &lines);

// Downloads an http or https URL (certificates and time limits as for the web posts) into the
// target file after EnsureFolderFor; the target changes only when the whole file came. Returns
// "ok", "chyba " + the negative network error number (-QNetworkReply::NetworkError; -1 when the
// file cannot be written), or a Czech reason when the file came cut short or is larger than the
// download limit (WebPost::download); never throws. Other URL schemes are refused with the
// protocol error. Runs a local event loop while it waits.
QString DownloadToFile(const QString &url, const QString &target);

// The path without one trailing "/".
QString RemoveTrailingBackslash(const QString &path);

// Every character of FileNameForbiddenChars replaced by "_", then every run of "_" cut to one.
QString SafeFileName(const QString &text);

// ---- Trimming, filling and joining --------------------------------------------------------------
// "Blank" is the plain space; other white space is kept.

QString RemoveSpaces(const QString &text);
QString TrimLeadingSpaces(const QString &text);
QString TrimTrailingSpaces(const QString &text);
QString TrimBothSpaces(const QString &text);
// Without leading "0" characters ("000" gives empty text).
QString TrimLeadingZeros(const QString &text);
// Without trailing CR and LF characters.
QString TrimTrailingLineBreaks(const QString &text);
// Without the first and the last character; a text shorter than 2 characters is returned as is.
QString StripFirstAndLast(const QString &text);
// Without the first character (stored values keep leading blanks behind a ">").
QString DeleteFirstChar(const QString &text);

// The first `length` characters of the text, filled up to `length` with `fill` on the right / on
// the left. A length of 0 or less gives empty text.
QString PadRight(QChar fill, int length, const QString &text);
QString PadLeft(QChar fill, int length, const QString &text);

// The number right-aligned in `digits` characters with leading "0" (at most 20 are added); a longer
// number keeps only its last `digits` digits. A negative number gets its "-" before the padded
// digits: (3, -5) gives "-005".
QString ZeroPadNumber(int digits, qint64 number);
// As ZeroPadNumber with blanks; the "-" of a negative number stays next to its digits.
QString SpacePadNumber(int width, qint64 number);
// The text right-aligned in `width` with leading blanks (at most 46 are added); a longer text
// keeps its last `width` characters.
QString AlignRight(int width, const QString &text);

// The last 4 characters when the text is longer than `length`, else the text.
QString LastFourIfLonger(const QString &text, int length);
// A company name longer than 10 characters ending in "v.o.s" gets its closing ".".
QString AddDotAfterVos(const QString &name);
// a + " " + b when a holds anything but blanks, else empty text.
QString JoinIfNotBlank(const QString &a, const QString &b);
// "true" or "false".
QString BoolText(bool flag);

// ---- Search, replace and split ------------------------------------------------------------------

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar);

// Every occurrence of oldText replaced by newText, the search starting again at the beginning
// after each replacement, so that what a replacement makes is replaced too ("a    b" with "  "
// by " " gives "a b"). Where newText contains oldText that would never end: then one pass from
// left to right, the text put in not searched again. An empty oldText, or one equal to newText,
// leaves the text unchanged.
QString ReplaceText(const QString &text, const QString &oldText, const QString &newText);
// As ReplaceText, with occurrences matched regardless of letter case (callers give oldText in
// lower case); the rest of the text keeps its letter case. Unchanged when oldText and newText are
// equal ignoring case.
QString ReplaceTextNoCase(const QString &text, const QString &oldText, const QString &newText);

// The 1-based position of the last occurrence of part in text; 0 when there is none or either is
// empty.
int LastPos(const QString &part, const QString &text);

// Filled by SplitFields; slots 1 to 10 are used, slot 0 stays empty.
extern std::array<QString, 11> SplitParts;

// Stores the fields before each separator in SplitParts 1, 2, ... and clears the other slots. The
// text after the last separator is ignored (callers end the text with the separator); fields after
// the tenth are ignored too. An empty separator only clears the slots.
void SplitFields(const QString &text, const QString &separator);

// For "Jistič [ 16 A ]": head "Jistič" (trailing blanks cut), inner "16 A" (blanks cut both sides),
// true. The text must hold a "[" and a "]" after it; otherwise head = text, inner empty, false.
bool SplitBracketSuffix(const QString &text, QString &head, QString &inner);

// ---- Czech words --------------------------------------------------------------------------------

// The number in Czech words written together without blanks, as on invoices: 0 "nula",
// 1234 "jedentisícdvěstětřicetčtyři", 2000000 "dvamiliony", 1000000000 "jednamiliarda". Covers
// 0 to 999 999 999 999; a negative number is written as its absolute value, a larger one as its
// decimal digits.
QString NumberInWords(qint64 number);

// For the word "listů" its form for the number ("list", "listy", "listů"); empty for any other
// word. With the flag the number and a blank come first.
QString SheetsText(int number, const QString &word, bool withNumber);
// number + " " + word; the word "stroj" takes its form ("stroj", "stroje", "strojů").
QString MachinesText(int number, const QString &word);
// "dnes" for 0, "včera" for 1, else the number + " dny".
QString DaysAgoText(int days);
// The nominative Czech month names in a formatted date turned into their genitive forms
// ("1. červenec 2024" gives "1. července 2024"); the first occurrence of each name.
QString MonthToGenitive(const QString &text);

// ---- Numbers and dates --------------------------------------------------------------------------

// True when the text reads as a number with the decimal comma (StrToFloat).
bool IsFloatText(const QString &text);
// The first Globals.ForeignDecimalSeparator replaced by Globals.LocalDecimalSeparator.
QString FixDecimalSeparator(const QString &text);
// The day number of the date 20yy-mm-dd given as exactly six digits "yymmdd". Throws ConvertError
// for anything else or an impossible date.
double DateFromYymmdd(const QString &text);
// The date that many months later (earlier for a negative count), the day lowered to the month's
// last day where needed (31.1. + 1 gives 28. or 29.2.). The time of day is dropped; a day number
// that is no date comes back unchanged.
double AddMonths(int months, double date);
// Processes pending events until more than `milliseconds` have passed (a negative time counts as
// 0). The caller disables what must not be clicked meanwhile.
void WaitProcessing(int milliseconds);

// ---- Code page ----------------------------------------------------------------------------------

// Text of the older DOS program: Kamenický bytes decoded, then its printer codes ESC "E" / ESC "F"
// turned into the bold mark 0x02 and ESC "G" / ESC "H" into the underline mark 0x15. Any length.
QString KamenickyToCp1250(const QByteArray &bytes);

// ---- Choices by the current job type ------------------------------------------------------------

// The alternative when the current job type is N, O, P or U, else the text.
QString PickForTypesNOPU(const QString &text, const QString &alternative);
// The value for the current job type (P; N, O and U; T; V); 0 for any other type.
double PickForOutlineType(double forP, double forNOU, double forT, double forV);
// The caption of title-page section 1 to 3 for the current job type, followed by ":"; any other
// section gives ":" alone.
QString TitleSectionCaption(int section);
// Appliance groups of the register: "1".."4" shown as "B1".."B4" and read back; any other text
// passes unchanged.
QString GroupCodeToLabel(const QString &group);
QString GroupLabelToCode(const QString &label);
