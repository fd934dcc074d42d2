/*
 * Reads the text parts of a letter, fills in their placeholders and lays them out as print lines,
 * and builds the addresses and dates that go with them. An address comes from a copied spreadsheet
 * row, a sheet row or a job's contacts file; both spreadsheet routes end in SpreadsheetAddress and
 * so share one layout. File paths start from Globals.DataDir, which has to be set before parts or
 * contacts are read.
 */
#include "documents/PlanLetters.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/StyledText.h"
#include "core/TextHelpers.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/SpreadsheetReader.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString LetterPartFile(int number)
{
    return Globals.DataDir + DataLayout::TextsFolder + u"/Dopis/Dopis"_s + QString::number(number) + u".txd"_s;
}

bool LetterPartsEmpty()
{
    for (const LetterPart &part : LetterParts) {
        try {
            for (const QString &line : ReadPageText(LetterPartFile(part.number)).lines()) {
                if (!StripStyleMarks(line).trimmed().isEmpty())
                    return false;
            }
        } catch (const TessoraError &) {
            return false;
        }
    }
    return true;
}

QString ReplaceLetterPlaceholders(
    const QString &text, const QString &printDate, const QString &inspectionDate, const QString &hour)
{
    // The innermost call runs first, so a print date is itself searched for "[datum]" and "[cas]"
    // once it is inserted.
    return ReplaceText(
        ReplaceText(ReplaceText(text, u"[dnes]"_s, printDate), u"[datum]"_s, inspectionDate), u"[cas]"_s, hour);
}

QStringList LetterPartPrintLines(
    const LetterPart &part, const QString &printDate, const QString &inspectionDate, const QString &hour)
{
    const QString text = ReadPageText(LetterPartFile(part.number)).text();
    return PrintTextLines(ReplaceLetterPlaceholders(text, printDate, inspectionDate, hour), part.widthPx);
}

QString FormatPostCode(const QString &text)
{
    // "11000" becomes "110 00"; a code that already has its blank is six characters long and stays
    // as it is.
    return text.size() == 5 ? text.left(3) + u' ' + text.mid(3) : text;
}

QString SpreadsheetAddress(const QString &name, const QString &street, const QString &postCode, const QString &town)
{
    return AddressLineBreak + name + AddressLineBreak + street + AddressLineBreak + FormatPostCode(postCode) + u"  "_s
        + town + AddressLineBreak;
}

QString AddressOfCopiedRow(const QString &clipboardText)
{
    QString line = clipboardText.section(u'\n', 0, 0);
    // Lines ending in CR LF would otherwise leave the CR at the end of the last cell, the town in
    // a four-cell copy.
    if (line.endsWith(u'\r'))
        line.chop(1);
    const QStringList cells = line.split(u'\t');
    if (cells.size() >= 7)
        return SpreadsheetAddress(cells[3], cells[4], cells[5], cells[6]);
    if (cells.size() == 4)
        return SpreadsheetAddress(cells[0], cells[1], cells[2], cells[3]);
    return {};
}

QString AddressOfSheetRow(const SpreadsheetContent &sheet, int row)
{
    // Sheet columns count from 1, so D is 4 here but index 3 among the split cells of a copied
    // row.
    const QString name = sheet.cell(row, 4), street = sheet.cell(row, 5), postCode = sheet.cell(row, 6),
                  town = sheet.cell(row, 7);
    if (name.trimmed().isEmpty() && street.trimmed().isEmpty() && postCode.trimmed().isEmpty()
        && town.trimmed().isEmpty())
        return {};
    return SpreadsheetAddress(name, street, postCode, town);
}

QString JobContactAddress(int typAkce, qint64 jobNumber)
{
    if (typAkce < 1 || typAkce > 13)
        return {};
    JobContext job;
    // Types 1 to 13 pick their letter at position typAkce - 1, and the folder name below is
    // derived from that letter.
    job.CurrentJobType = JobTypeLetters.mid(typAkce - 1, 1);
    job.CurrentJobNumber = JobNumberText(jobNumber);
    job.CurrentTypeDir = Globals.DataDir + JobTypeFolderName(job.CurrentJobType) + u'/';
    if (IsRegisterType(job.CurrentJobType))
        return {};
    return JoinLinesForIni(ReadContacts(ContactsFile(job)).Kontakt, ContactsLineBreak);
}

double LetterPrintDay(double today)
{
    // Dropping the time of day first makes the result a whole day; Saturday is 6 and Sunday 7 in
    // Qt.
    const double day = std::floor(today);
    const int weekday = DateOfDayNumber(day).dayOfWeek();
    if (weekday == 6)
        return day + 2;
    if (weekday == 7)
        return day + 1;
    return day;
}

QString LetterDateText(double day)
{
    return MonthToGenitive(FormatDateTime(u"dd. mmmm yyyy"_s, day));
}
