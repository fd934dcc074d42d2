/*
 * Builds the contents and the file paths of what the plan passes on. Each of the three exports
 * turns a row's type number into a letter and asks PlanSubjectReader for the job's subject, which
 * comes from the job's settings file or from the reader's cache. One reader passed to several
 * exports therefore saves reading the same files again. The CSV, and the spreadsheet when asked,
 * also search the subject lines for a post code. The results are lines, cells and paths; writing
 * them to disk is left to the caller.
 */
#include "documents/PlanExports.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

const QString Shown = u"; "_s;

// A value typed by the user as part of a file name: no folder separators, no way up.
QString fileNamePart(const QString &text)
{
    QString part = SafeFileName(text);
    // Replacing can leave a new pair, as when "...." turns into "..", so it is repeated until none
    // is left.
    while (part.contains(u".."_s))
        part = ReplaceText(part, u".."_s, u"."_s);
    return part;
}

// Technician "7", year "2024" and month 3 give "Plan-7-2024-03"; month 0 leaves out the last part.
QString planFileName(const QString &technicianId, const QString &year, int month)
{
    QString name = u"Plan-"_s + fileNamePart(technicianId) + u'-' + fileNamePart(year);
    if (month > 0)
        name += u'-' + ZeroPadNumber(2, month);
    return name;
}

// The month must be 1 to 12, since month - 1 indexes the table. February has 29 days in 2024 and
// 28 in 2023.
int lastDayOfMonth(int year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && QDate::isLeapYear(year) ? 29 : days[month - 1];
}

// The CSV fields are joined by ";" without quotes, so a semicolon inside a value would shift the
// columns after it.
QString csvValue(const QString &value)
{
    return ReplaceChar(value, u';', u',');
}

// The contacts without empty parts, each separator shown as "; ".
QString contactsShown(const QString &contacts)
{
    QString text = ReplaceText(contacts, PlanSeparator + PlanSeparator, PlanSeparator);
    if (text.size() > 5 && text.endsWith(PlanSeparator))
        text.chop(PlanSeparator.size());
    return PlanLinesShown(text);
}

} // namespace

QString PlanJobSettingsFile(const QString &typeLetter, qint64 jobNumber)
{
    // The type number is the letter's position counted from 1; a letter that is not found gives -1
    // + 1 = 0. The length test is needed as well, because indexOf finds an empty text at position
    // 0 and would accept several neighbouring letters.
    const int type = JobTypeLetters.indexOf(typeLetter) + 1;
    if (typeLetter.size() != 1 || type < 1)
        return {};
    return JobInitFile(jobNumber, type);
}

QString PlanTypeLetter(const QString &typeNumber)
{
    bool ok = false;
    const int type = typeNumber.toInt(&ok);
    return ok && type >= 1 && type <= 13 ? JobTypeLetters.mid(type - 1, 1) : u"X"_s;
}

PlanSubject PlanSubjectReader::Build(const QString &typeLetter, qint64 jobNumber, const QString &doneYear)
{
    const QString path = PlanJobSettingsFile(typeLetter, jobNumber);
    // The year is part of the key because the default report number is made from it; the same job
    // with another year is read again.
    const QString key = path + u'|' + doneYear;
    if (const auto found = m_read.constFind(key); found != m_read.constEnd())
        return *found;
    PlanSubject subject;
    if (!path.isEmpty()) {
        const IniFile settings(path);
        QStringList lines;
        if (typeLetter == u"S"_s) {
            // The order of these names is the order of the subject lines. An empty value keeps its
            // place, so the later ones do not move up.
            for (const QString &name : { u"NazevStroje"_s, u"Typ"_s, u"Vyrobce"_s, u"VyrobniCislo"_s, u"RokVyroby"_s })
                lines.append(settings.ReadString(u"Udaje"_s, name, {}));
            subject.lines = lines.join(PlanSeparator);
        } else if (IsRegisterType(typeLetter)) {
            // The mask keeps the count within 0 to 255: a stored 256 gives no lines, a stored -1
            // gives 255.
            const int count = settings.ReadInteger(u"NazevObjektu"_s, u"PocRadku"_s, 0) & 0xFF;
            for (int line = 1; line <= count; ++line)
                lines.append(settings.ReadString(u"NazevObjektu"_s, u"r"_s + QString::number(line), {}));
            subject.lines = lines.join(PlanSeparator);
        } else {
            // The stored text marks a line break by the two control characters 1 and 2.
            subject.lines
                = ReplaceText(settings.ReadString(u"PredmetTessora"_s, u"Text"_s, {}), u"\x01\x02"_s, PlanSeparator);
        }
        subject.reportNumber = settings.ReadString(u"Zprava"_s, u"Cislo"_s, {});
    }
    // Letter "S", year "2024" and the job number text "001234" give "RS-24-1234". Job number 0
    // gets no default.
    if (subject.reportNumber.isEmpty() && jobNumber != 0)
        subject.reportNumber = u'R' + typeLetter + u'-' + doneYear.mid(2, 2) + u'-' + JobNumberText(jobNumber).mid(2);
    m_read.insert(key, subject);
    return subject;
}

// ---- Post codes ----------------------------------------------------------------------------------

QString PostCodeTableFile()
{
    return Globals.DataDir + DataLayout::InitFolder + u"/psc.xwi"_s;
}

// Reduces the text to its shape and searches that for a code with a boundary on both sides. "Brno;
// 602 00 Brno" becomes ";x;602 00 x;" and its pattern ";x;111 11 x;", where ";111 11 " is found at
// level 1 and gives "602 00".
PscData LookupPostCode(const QString &text)
{
    PscData result;
    // The semicolons added at both ends give a code at the very start or end of the text its
    // boundary.
    const QString joined = u';' + ReplaceText(text, u"; "_s, u";"_s) + u';';
    QString value;
    value.reserve(joined.size());
    for (const QChar c : joined) {
        // Letters, signs and digits beyond ASCII become "x". As runs shrink, a code typed with two
        // blanks in the middle is found too; digits are not merged, since that would change the
        // code.
        const QChar kept = (c == u' ' || c == u';' || c.isDigit()) && c.unicode() < 128 ? c : QChar(u'x');
        // A run of one repeated character that is no digit shrinks to one.
        if (!kept.isDigit() && !value.isEmpty() && value.back() == kept)
            continue;
        value.append(kept);
    }
    // The pattern has the same length as the value, so a position found in one holds in the other.
    QString pattern = value;
    for (QChar &c : pattern)
        if (c.isDigit())
            c = u'1';
    // The order is the priority: an earlier pattern wins even when a later one matches nearer the
    // start of the text. The boundaries keep out longer numbers, so "602 123 456" does not match.
    static const std::pair<QString, int> patterns[]
        = { { u";111 11;"_s, 1 }, { u";111 11 "_s, 1 }, { u" 111 11 "_s, 2 }, { u" 111 11;"_s, 2 }, { u";11111;"_s, 3 },
              { u";11111 "_s, 3 }, { u" 11111 "_s, 4 }, { u" 11111;"_s, 4 } };
    for (const auto &[searched, level] : patterns) {
        const qsizetype at = pattern.indexOf(searched);
        if (at < 0)
            continue;
        // Cuts off the boundary character on each side. A code written together, such as "60200",
        // then gets its blank.
        QString code = value.mid(at + 1, searched.size() - 2);
        if (code.size() == 5)
            code.insert(3, u' ');
        result.postCode = code;
        result.level = level;
        break;
    }
    if (!result.postCode.isEmpty()) {
        const IniFile table(PostCodeTableFile());
        // The sections are named by the code without its blank. When the table lacks the code, the
        // town is "?" and the district and region are empty.
        const QStringList pieces = table.ReadString(RemoveSpaces(result.postCode), u"d"_s, u"?"_s).split(u';');
        result.town = pieces.value(0);
        result.district = pieces.value(1);
        result.region = pieces.value(2);
    }
    return result;
}

QString PlanReportKindCode(const QString &typeNumber)
{
    // The position in the list is the type number, so the order must stay; the same holds for the
    // words in PlanTypeWord.
    static const QStringList codes = { {}, u"REI"_s, u"RHR"_s, u"RST"_s, u"RS"_s, u"RS"_s, u"RSV"_s, u"RZP"_s, u"RVN"_s,
        u"RTF"_s, u"ROSV"_s, u"RAP"_s, u"RNO"_s, u"RUN"_s };
    bool ok = false;
    const int type = typeNumber.toInt(&ok);
    // Comparing with the number's own text refuses "03", which is returned unchanged, although
    // PlanTypeLetter accepts it.
    return ok && type >= 0 && type <= 13 && typeNumber == QString::number(type) ? codes[type] : typeNumber;
}

QString PlanTypeWord(const QString &typeNumber)
{
    static const QStringList words = { {}, u"elektro"_s, u"hromosvody"_s, u"stroj"_s, u"spotřebiče"_s, u"nářadí"_s,
        u"svářečky"_s, u"zdravotnické přístroje"_s, u"VN"_s, u"trafo"_s, u"osvětlení"_s, u"podlahy"_s,
        u"nouzové osvětlení"_s, u"univerzální"_s };
    bool ok = false;
    const int type = typeNumber.toInt(&ok);
    return ok && type >= 0 && type <= 13 && typeNumber == QString::number(type) ? words[type] : typeNumber;
}

// ---- Exports -------------------------------------------------------------------------------------

QString PlanLinesShown(const QString &lines)
{
    return ReplaceText(lines, PlanSeparator, Shown);
}

void FillPlanSpreadsheet(
    Spreadsheet &sheet, const std::vector<PlanGridRow> &grid, bool postCodes, PlanSubjectReader &subjects)
{
    QStringList headings
        = { u"ODBĚRATEL"_s, u"DRUH TESSORA"_s, u"ČÍSLO ZPRÁVY"_s, u"NÁZEV"_s, u"PŘEDMĚT TESSORA"_s, u"KONTAKTY"_s };
    QList<double> widths = { 30, 15, 15, 50, 60, 60 };
    // The order of these headings must match columns 7 to 11 filled below, and each heading needs
    // a width, since one loop indexes both lists.
    if (postCodes) {
        headings << u"PSČ-známka"_s << u"PSČ"_s << u"PSČ-obec"_s << u"PSČ-okres"_s << u"PSČ-kraj"_s;
        widths << 8 << 8 << 25 << 25 << 25;
    }
    for (int column = 0; column < headings.size(); ++column) {
        sheet.SetCell(1, column + 1, headings[column]);
        sheet.SetColumnWidth(column + 1, widths[column]);
    }
    sheet.SetRowBold(1);
    for (int k = 0; k < int(grid.size()); ++k) {
        const PlanGridRow &row = grid[size_t(k)];
        // Sheet rows count from 1 and row 2 stays empty below the headings.
        const int r = k + 3;
        sheet.SetCell(r, 1, row.text);
        if (row.heading) {
            sheet.SetBold(r, 1);
            continue;
        }
        const QString type = QString::number(row.type);
        const PlanSubject subject = subjects.Build(PlanTypeLetter(type), row.job.toLongLong(), row.doneYear);
        const QString lines = PlanLinesShown(subject.lines);
        sheet.SetCell(r, 2, PlanTypeWord(type));
        sheet.SetCell(r, 3, subject.reportNumber);
        sheet.SetCell(r, 4, row.name);
        sheet.SetCell(r, 5, lines);
        sheet.SetCell(r, 6, PlanLinesShown(row.contacts));
        if (postCodes) {
            // The search expects the lines joined by "; ", so it gets the shown text and not the
            // stored one.
            const PscData psc = LookupPostCode(lines);
            sheet.SetNumber(r, 7, psc.level);
            sheet.SetCell(r, 8, psc.postCode);
            sheet.SetCell(r, 9, psc.town);
            sheet.SetCell(r, 10, psc.district);
            sheet.SetCell(r, 11, psc.region);
        }
    }
}

QString PlanningServiceCode(const QString &technicianName)
{
    const IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    const QString code = settings.ReadString(u"CAFLOU"_s, technicianName, {});
    return code.isEmpty() ? technicianName : code;
}

QStringList CaflouCsvLines(const std::vector<PlanGridRow> &grid, const QString &year, const QString &technicianName,
    PlanSubjectReader &subjects)
{
    QStringList names = { u"Company"_s, u"type"_s, u"Name"_s, u"Description"_s, u"Project"_s, u"Location"_s,
        u"Contact"_s, u"zip"_s, u"city"_s, u"district"_s, u"region"_s, u"start_time"_s, u"end_time"_s, u"target_user"_s,
        u"zdroj_dat"_s, u"č. zpr."_s, u"zakázka"_s, u"psč-známka"_s };
    for (int n = 1; n <= 6; ++n)
        names.append(u"předmět "_s + QString::number(n) + u".ř."_s);
    bool yearOk = false;
    int planYear = year.toInt(&yearOk);
    if (!yearOk)
        planYear = 0;
    const QString yearText = QString::number(planYear);
    const QString source = PlanningServiceCode(technicianName);

    QStringList lines;
    // A heading sets the month for the job rows after it, up to the next heading. While it is 0, a
    // row spans the whole year.
    int month = 0;
    for (const PlanGridRow &row : grid) {
        if (row.heading) {
            month = PlanMonthOfHeading(row.text);
            continue;
        }
        const QString type = QString::number(row.type);
        const PlanSubject subject = subjects.Build(PlanTypeLetter(type), row.job.toLongLong(), row.doneYear);
        // The added separator makes the last line end with one too. SplitFields leaves its result
        // in the shared SplitParts, so the parts are copied before another split can replace them.
        SplitFields(subject.lines + PlanSeparator, PlanSeparator);
        const std::array<QString, 11> parts = SplitParts;
        const PscData psc = LookupPostCode(PlanLinesShown(subject.lines));
        const bool machine = row.type == 3;
        // In 2024 a row under February runs from 2024-02-01 to 2024-02-29, and one without a month
        // from 2024-01-01 to 2024-12-31.
        const QString start = month > 0 ? yearText + u'-' + ZeroPadNumber(2, month) + u"-01"_s : yearText + u"-01-01"_s;
        const QString end = month > 0
            ? yearText + u'-' + ZeroPadNumber(2, month) + u'-' + ZeroPadNumber(2, lastDayOfMonth(planYear, month))
            : yearText + u"-12-31"_s;
        // The values follow the order of the 18 fixed names above, so a field added here needs its
        // name at the same place. Machines leave Project and Location empty, but their lines still
        // appear in the six subject columns at the end.
        QStringList values = { row.text.mid(6), PlanReportKindCode(type), row.name, parts[1],
            machine ? QString() : parts[2], machine ? QString() : parts[3], contactsShown(row.contacts), psc.postCode,
            psc.town, psc.district, psc.region, start, end, technicianName, source, subject.reportNumber, u"následná"_s,
            QString::number(psc.level) };
        for (int n = 1; n <= 6; ++n)
            values.append(parts[size_t(n)]);
        // The field names are added with the first job row, so a plan of headings alone gives an
        // empty list.
        if (lines.isEmpty()) {
            for (QString &name : names)
                name = csvValue(name);
            lines.append(names.join(u';'));
        }
        for (QString &value : values)
            value = csvValue(value);
        lines.append(values.join(u';'));
    }
    return lines;
}

QString CaflouCsvFile(const QString &technicianId, const QString &year, int month)
{
    return Globals.ProgramDir + u"Export/Caflou/"_s + planFileName(technicianId, year, month) + u".csv"_s;
}

QString PlanSpreadsheetFile(const QString &technicianId, const QString &year, int month)
{
    return Globals.ProgramDir + u"Export/"_s + planFileName(technicianId, year, month) + u".xlsx"_s;
}

QStringList PlanWebDataLines(
    const std::vector<PlanRow> &rows, const QString &technicianId, int currentYear, PlanSubjectReader &subjects)
{
    QStringList lines = { u"xwt 1"_s, technicianId, QString() };
    int written = 0;
    for (const PlanRow &row : rows) {
        bool ok = false;
        int year = row[pcYear].toInt(&ok);
        // A year that is no number counts as 0 and so lies before any real current year.
        if (!ok)
            year = 0;
        if (year < currentYear || row[pcState] != u"A"_s)
            continue;
        // Counted after the filter, so the block numbers run from 1 without gaps and the last one
        // equals the count in the footer.
        ++written;
        lines.append(u'[' + QString::number(written) + u']');
        for (const QString &column : row)
            lines.append(column);
        const PlanSubject subject
            = subjects.Build(PlanTypeLetter(row[pcType]), row[pcJob].toLongLong(), row[pcDoneYear]);
        // Both entries are added even when empty, so the places within a block do not depend on
        // what the job file held.
        lines.append(subject.lines);
        lines.append(subject.reportNumber);
        lines.append(QString());
    }
    lines.append(u"xwt"_s);
    lines.append(QString::number(written));
    return lines;
}

QString PlanWebDataFile()
{
    return Globals.DataDir + u"web/data-web.xw"_s;
}
