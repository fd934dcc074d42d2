/*
 * Turns the text report of an older job into fields, chapters and defects. The bytes become lines
 * first, with leading form feeds on lines of their own, so that page breaks, page heads and page
 * numbers can then be cut out. The title part is read by a class that keeps one position, m_index,
 * and moves it forward from keyword to keyword, cutting values from columns of the lines around
 * it; values and error texts collect in m_fields. The remaining text is divided at the chapter
 * headings, and a defects chapter can be split further into numbered items.
 */
#include "exchange/OldReportParser.h"

#include "core/StyledText.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/DateTime.h"

#include <array>

using namespace Qt::StringLiterals;
namespace Section = JobSettingsSection;

namespace {

constexpr QChar FormFeed(0x0C);
constexpr QChar UnderlineMark(0x15);
constexpr QChar BoldMark(0x02);
constexpr QChar HeadingUnderline(0x2014); // the long dash of the code page (0x97)
// An index from 0, so the title part is searched within the first 81 lines.
constexpr int LastSearchedLine = 80;
const QString LineBreak = u"\r\n"_s;

// Characters from a 1-based position, as the report's columns are counted.
QString columns(const QString &line, int position, int count)
{
    return line.mid(position - 1, count);
}

bool isBlank(const QString &line)
{
    return TrimBothSpaces(line).isEmpty();
}

bool isPageNumberLine(const QString &line)
{
    // The number stands after at least 20 blanks, between dashes: "- 12 -" becomes "-12-", four
    // characters, and three to seven are accepted.
    if (line.size() <= 20 || !TrimLeadingSpaces(line.left(20)).isEmpty())
        return false;
    const QString number = RemoveSpaces(line);
    return number.size() >= 3 && number.size() <= 7 && number.startsWith(u'-') && number.endsWith(u'-');
}

QString joinedText(const QStringList &lines)
{
    return TrimTrailingLineBreaks(lines.join(LineBreak));
}

int countInColumns(const QString &line)
{
    bool ok = false;
    const int count = RemoveSpaces(columns(line, 26, 3)).toInt(&ok);
    return ok ? count : 0;
}

} // namespace

// ---- Lines and pages ----------------------------------------------------------------------

QStringList ReadOldReportLines(const QByteArray &bytes, QStringList *problems)
{
    QList<QByteArray> raw;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\r' && bytes.at(i) != '\n')
            continue;
        raw.append(bytes.mid(start, i - start));
        // CR LF is one line end, and a lone CR or LF is one as well: "a", CR LF, LF, "b" gives
        // "a", an empty line and "b".
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        raw.append(bytes.mid(start));

    QStringList lines;
    for (qsizetype number = 0; number < raw.size(); ++number) {
        QString line = KamenickyToCp1250(raw.at(number));
        // RemovePageBreaks compares whole lines with a form feed, so leading ones are split off:
        // two form feeds before "Text" give two form feed lines and "Text". The size check leaves
        // a line that is a single form feed as it is.
        while (line.size() > 1 && line.startsWith(FormFeed)) {
            lines.append(QString(FormFeed));
            line.remove(0, 1);
        }
        if (line != QString(FormFeed))
            line.remove(FormFeed);
        if (line.size() > OldReportLineLimit && problems)
            problems->append(
                u"řádek %1 zprávy je delší než %2 znaků, rozdělen"_s.arg(number + 1).arg(OldReportLineLimit));
        while (line.size() > OldReportLineLimit) {
            lines.append(line.left(OldReportLineLimit));
            line.remove(0, OldReportLineLimit);
        }
        lines.append(line);
    }
    return lines;
}

int RemovePageBreaks(QStringList &lines)
{
    // The added empty line stays at the end of the list; FindOldChapters trims blank lines from
    // the end of a chapter.
    lines.append(QString());
    int count = 0;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (lines.at(i) != QString(FormFeed)) {
            ++i;
            continue;
        }
        ++count;
        lines.removeAt(i);
        // The head every page repeats.
        if (i < lines.size() && lines.at(i).size() == 78 && lines.at(i).at(70) == u'E')
            lines.removeAt(i);
        // Going backwards removes the foot of the old page, including blank lines that ended its
        // text, so a paragraph cut by the break is joined again: "text", "", page number, form
        // feed, head, "more" leave "text", "more". The position moves back with each removal and
        // so stays on the first line of the new page.
        while (i > 0 && (isPageNumberLine(lines.at(i - 1)) || isBlank(lines.at(i - 1)))) {
            --i;
            lines.removeAt(i);
        }
    }
    return count;
}

int DetectInspectionKind(const QStringList &lines)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(11, lines.size()); ++i) {
        if (lines.at(i).contains(u" PRAVIDELNÉ "_s))
            return 1;
        if (lines.at(i).contains(u" VÝCHOZÍ "_s))
            return 2;
    }
    return 2;
}

// ---- Title part -----------------------------------------------------------------------------

OldReportFieldParser::OldReportFieldParser(const QStringList &lines, const QString &typeLetter)
    : m_lines(lines), m_type(typeLetter)
{
}

bool OldReportFieldParser::FindReportLine(const QString &keyword)
{
    // The search includes the current line, so two keywords may share one. A hit leaves m_index on
    // the line found, and the callers count their rows from there.
    const int last = std::min<int>(LastSearchedLine, int(m_lines.size()) - 1);
    for (int i = m_index; i <= last; ++i) {
        if (m_lines.at(i).contains(keyword)) {
            m_index = i;
            return true;
        }
    }
    m_fields.errors << u"nenalezeno ["_s + keyword + u']';
    // Past the last searched line, so a further search fails at once.
    m_index = LastSearchedLine + 1;
    return false;
}

OldReportFields OldReportFieldParser::ParseOldReportFields()
{
    // Position and fields are reset, so the object can parse again; values read before a failing
    // step stay in the result.
    m_index = 0;
    m_fields = {};
    const bool electrical = m_type == u"E"_s;
    // Each step needs its keyword; the first one missing ends the parse.
    if (parseDates() && parseSubject() && (!electrical || (parseSupplies() && parseProtection()))
        && (electrical || parseWeatherAndSoil()) && parsePreviousInspection() && parseInstruments())
        parseVerdictAndCounts();
    return m_fields;
}

bool OldReportFieldParser::parseDates()
{
    if (!FindReportLine(u"Vykonáno"_s))
        return false;
    QString text = line(m_index);
    // Everything up to the first colon goes; without a colon indexOf gives -1 and nothing is
    // removed. "1. 3. 2001 - 5. 3. 2001" becomes 1.3.2001 and 5.3.2001; without a dash the one
    // date serves as both start and end.
    text.remove(0, text.indexOf(u':') + 1);
    text = RemoveSpaces(text.left(36));
    const qsizetype dash = text.indexOf(u'-');
    const QString from = dash < 0 ? text : text.left(dash);
    const QString to = dash < 0 ? text : text.mid(dash + 1);
    log(u"DatProvedeniOd"_s, from);
    log(u"DatProvedeniDo"_s, to);
    const auto fromDay = TryStrToDate(from);
    const auto toDay = TryStrToDate(to);
    // Both days must convert or neither is stored; the failure is noted and the parse goes on.
    if (fromDay && toDay) {
        m_fields.datVykonanoOd = *fromDay;
        m_fields.datVykonanoDo = *toDay;
        m_fields.datVykonanoRok = DateOfDayNumber(*fromDay).year();
    } else {
        m_fields.errors << u"datum provedení tessora - nelze převést"_s;
    }
    return true;
}

bool OldReportFieldParser::parseSubject()
{
    const QString keyword = u"Předmět tessora"_s;
    if (!FindReportLine(keyword))
        return false;
    const int column = int(line(m_index).indexOf(keyword)) + 1;
    QStringList rows;
    for (int r = 1; r <= 5; ++r) {
        rows << TrimTrailingSpaces(columns(StripStyleMarks(line(m_index + r)), column, 200));
        log(u"Předmět"_s + QString::number(r), rows.last());
    }
    // The job name takes only the first two rows, as in "Hala 3; Brno", while the stored text
    // keeps all five.
    QString name = TrimBothSpaces(rows.at(0));
    const QString second = TrimBothSpaces(rows.at(1));
    if (!second.isEmpty()) {
        if (!name.isEmpty())
            name += u"; "_s;
        name += second;
    }
    m_fields.nazevAkce = name;
    set(Section::PredmetTessora, u"Text"_s, joinedText(rows));
    // Moves past the keyword line and its five rows, so free text in them cannot match the next
    // keyword.
    m_index += 6;
    return true;
}

bool OldReportFieldParser::parseSupplies()
{
    if (!FindReportLine(u"Zdroje elektrického proudu"_s))
        return false;
    static const std::array<std::pair<QString, QString>, 3> keys = { {
        { u"ZdrojVlastni"_s, u"ZdrojGenerator"_s },
        { u"ZdrojCizi"_s, u"ZdrojTransformator"_s },
        { u"ZdrojJiny"_s, u"Zdroj3"_s },
    } };
    for (int r = 1; r <= 3; ++r) {
        const QString text = line(m_index + r);
        QString value = RemoveSpaces(columns(text, 64, 12)).replace(u'.', u',');
        int width = 26;
        if (r == 3) {
            // A number in columns 64 to 75 leaves the third row's name columns 14 to 63; otherwise
            // the name may run on to column 74 and the value is 0.
            width = IsFloatText(value) ? 50 : 61;
            if (width == 61)
                value = u"0"_s;
        }
        if (value.endsWith(u'k'))
            value.chop(1);
        if (!IsFloatText(value))
            value = u"0"_s;
        const QString name = TrimBothSpaces(columns(text, 14, width));
        const auto &[nameKey, valueKey] = keys[size_t(r - 1)];
        set(Section::Zdroje, nameKey, name);
        log(nameKey, name);
        set(Section::Zdroje, valueKey, value);
        log(valueKey, value);
    }
    return true;
}

bool OldReportFieldParser::parseProtection()
{
    if (!FindReportLine(u"Ochrana před "_s))
        return false;
    for (int r = 1; r <= 3; ++r) {
        QString network = TrimTrailingSpaces(line(m_index + r).left(32));
        const QString upper = network.toUpper();
        bool undetermined = true;
        if (upper.startsWith(u"SOUSTAVA NEURČENA"_s))
            network.remove(0, 17);
        else if (upper.startsWith(u"NEURČENA"_s))
            network.remove(0, 8);
        else if (upper.startsWith(u"NEUR."_s))
            network.remove(0, 5);
        else
            undetermined = false;
        // The blanks around the slash go first, because the first blank ends the type: "TT / TN
        // 230V" would otherwise give the type "TT".
        network = ReplaceText(ReplaceText(network, u"TT /TN"_s, u"TT/TN"_s), u"TT / TN"_s, u"TT/TN"_s);

        QString type;
        QString voltage;
        // Position of the first blank counted from 1, or 0 when there is none. A type has at most
        // five characters: "TN-C 400V" has its blank at 5 and gives "TN-C" and "400V". A longer
        // first word makes the whole text the voltage, and a short text without a blank is a type
        // alone.
        const int blank = int(network.indexOf(u' ')) + 1;
        if (undetermined)
            voltage = TrimLeadingSpaces(network);
        else if (blank >= 1 && blank <= 6) {
            type = network.left(blank - 1);
            voltage = network.mid(blank, 200);
        } else if (blank >= 7 || network.size() > 5)
            voltage = network;
        else
            type = network;
        const QString n = QString::number(r);
        set(Section::Sit, n + u'd', type);
        log(u"SíťD"_s + n, type);
        set(Section::Sit, n + u'n', voltage);
        log(u"SíťN"_s + n, voltage);
    }
    for (int r = 1; r <= 3; ++r) {
        const QString text = TrimBothSpaces(columns(line(m_index + r), 33, 200));
        set(Section::Ochrana, QString::number(r), text);
        log(u"Ochrana"_s + QString::number(r), text);
    }
    return true;
}

bool OldReportFieldParser::parseWeatherAndSoil()
{
    // Reads the two lines below the keyword, leaves out empty ones, and moves m_index past them so
    // that the next search starts behind this text.
    const auto twoLines = [this](const QString &section, const QString &word) {
        QStringList parts;
        for (int r = 1; r <= 2; ++r) {
            const QString text = TrimTrailingSpaces(line(m_index + r));
            if (text.isEmpty())
                continue;
            log(word + QString::number(r), text);
            parts << text;
        }
        set(section, u"Text"_s, joinedText(parts));
        m_index += 3;
    };
    if (!FindReportLine(u"Počasí "_s))
        return false;
    twoLines(Section::Pocasi, u"Počasí"_s);
    if (!FindReportLine(u"Okolní půda"_s))
        return false;
    twoLines(Section::Puda, u"Půda"_s);
    return true;
}

bool OldReportFieldParser::parsePreviousInspection()
{
    if (!FindReportLine(m_type == u"E"_s ? u"Celkově instalováno"_s : u"Lhůta k odstranění závad"_s))
        return false;
    // The second line below the keyword; a line without the phrase is no error and leaves the date
    // unset.
    const QString text = line(m_index + 2);
    if (text.contains(u"od poslední tessora"_s)) {
        // The date begins 7 characters after the start of "ze dne", the length of the words and a
        // blank: with the words at index 40 it is read from column 48.
        const QString date = columns(text, int(text.indexOf(u"ze dne"_s)) + 1 + 7, 10);
        if (const auto day = TryStrToDate(TrimBothSpaces(date))) {
            m_fields.datPredchoziTessora = *day;
            log(u"DatPredchozi"_s, date);
        } else {
            m_fields.errors << u"datum předchozí tessora - nelze převést"_s;
        }
    }
    return true;
}

bool OldReportFieldParser::parseInstruments()
{
    const bool electrical = m_type == u"E"_s;
    if (!FindReportLine(electrical ? u"Měření izol. odporu"_s : u"Měření zemních odporů"_s))
        return false;
    bool any = false;
    // The keyword line itself is the first slot. An instrument line has a colon in column 43, and
    // the first line without it ends the list.
    for (int slot = 1; slot <= (electrical ? 6 : 1); ++slot) {
        const QString text = line(m_index + slot - 1);
        if (text.size() < 43 || text.at(42) != u':')
            break;
        const QString kind = InstrumentKindOfType(slot, m_type);
        const QString name = TrimBothSpaces(columns(text, 45, 19));
        const QString serial = TrimBothSpaces(columns(text, 69, 30));
        set(Section::MerPrist, kind + u"-N"_s, name);
        log(u"MerPrist-"_s + kind + u"-N"_s, name);
        set(Section::MerPrist, kind + u"-C"_s, serial);
        log(u"MerPrist-"_s + kind + u"-C"_s, serial);
        any = true;
    }
    // The title page shows stored instruments only once its section is marked as filled in;
    // without the mark the lines just read would never be seen.
    if (any)
        set(Section::MerPrist, JobSettingsInitKey, u"1"_s);
    return true;
}

bool OldReportFieldParser::parseVerdictAndCounts()
{
    if (!FindReportLine(u"Celkový posudek"_s))
        return false;
    const int verdictLine = m_index;
    if (!FindReportLine(u"Tato zpráva o revizi má :"_s))
        return false;
    const int countsLine = m_index;
    // The verdict runs from the line after its heading to the last line with text before the
    // counts; the loop stops at the heading, so an empty verdict gives no lines.
    int last = countsLine - 1;
    while (last > verdictLine && isBlank(line(last)))
        --last;
    const QStringList verdict = m_lines.mid(verdictLine + 1, last - verdictLine);
    set(Section::CelkovyPosudek, u"Text"_s, joinedText(verdict));
    log(u"Celkový posudek"_s, QString::number(verdict.size()) + u"ř."_s);
    set(Section::Pocty, JobSettingsInitKey, u"1"_s);

    const QString attachments = QString::number(countInColumns(line(countsLine + 1)));
    set(Section::Pocty, u"PocetPriloh"_s, attachments);
    log(u"Příloh"_s, attachments);
    const QString copies = QString::number(countInColumns(line(countsLine + 2)));
    set(Section::Pocty, u"PocetVyhotoveni"_s, copies);
    log(u"Vyhotovení"_s, copies);
    for (int r = 1; r <= 3; ++r) {
        const QString text = line(countsLine + 2 + r);
        const QString n = QString::number(r);
        const QString count = QString::number(countInColumns(text));
        const QString receiver
            = ReplaceText(TrimBothSpaces(columns(text, 30, 100)), u"Revizní technik elektro"_s, u"Revizní technik"_s);
        set(Section::Pocty, u"Rozdelovnik"_s + n + u"poc"_s, count);
        log(u"Rozdělovník-"_s + n + u"-poc"_s, count);
        set(Section::Pocty, u"Rozdelovnik"_s + n + u"txt"_s, receiver);
        log(u"Rozdělovník-"_s + n + u"-txt"_s, receiver);
    }
    return true;
}

// ---- Chapters and defects -------------------------------------------------------------------

OldChapters FindOldChapters(const QStringList &lines, const QString &typeLetter)
{
    const bool electrical = typeLetter == u"E"_s;
    const QStringList headings = electrical
        ? QStringList { u". VYMEZENÍ ROZSAHU REVIDOVANÉHO ELEKTRICKÉHO ZAŘÍZENÍ"_s, u". TECHNICKÝ POPIS OBJEKTU"_s,
              u". POPIS REVIDOVANÝCH PROSTOR A OCHRANY PŘED NDN"_s, u". MĚŘENÍ IZOLAČNÍHO ODPORU DLE ČSN "_s,
              u". ZJIŠŤOVÁNÍ A HODNOCENÍ STAVU OCHRANY PŘED NEBEZ"_s,
              u". ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s, u". DOPORUČENÍ PROVOZOVATELI"_s }
        : QStringList { u". VYMEZENÍ ROZSAHU REVIDOVANÉHO HROMOSVODU"_s, u". TECHNICKÝ POPIS OBJEKTU"_s,
              u". MĚŘENÍ OCHRANY"_s, u". ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s };
    // Chapters left out here are still searched for, as their headings mark where the chapter
    // before them ends.
    const QList<int> taken = electrical ? QList<int> { 1, 2, 5, 6, 7 } : QList<int> { 1, 2, 4 };
    const int defectsChapter = electrical ? 6 : 4;

    OldChapters result;
    const int count = int(headings.size());
    // With 7 headings there are 9 entries: 0 is unused and 8 holds the number of lines, so that
    // the last chapter has an end like the others.
    std::vector<int> start(size_t(count) + 2, -1); // by chapter number; count + 1 is the end
    for (int i = 0; i < lines.size(); ++i) {
        for (int k = 1; k <= count; ++k) {
            if (start[size_t(k)] < 0 && lines.at(i).contains(headings.at(k - 1))) {
                start[size_t(k)] = i;
                result.log.push_back(
                    { u"Nalezena kapitola "_s + QString::number(k), u"ř."_s + QString::number(i + 1) });
            }
        }
    }
    start[size_t(count) + 1] = int(lines.size());
    // A chapter not found takes the start of the next one, working from the end. With 3 missing
    // and 4 at index 120, chapter 2 ends at 119, and chapter 3 is skipped below because its first
    // line, 121, lies after its last, 119.
    for (int k = count; k >= 1; --k)
        if (start[size_t(k)] < 0)
            start[size_t(k)] = start[size_t(k) + 1];

    for (const int k : taken) {
        const int first = start[size_t(k)] + 1;
        const int last = start[size_t(k) + 1] - 1;
        if (first > last)
            continue;
        QStringList chapter = lines.mid(first, last - first + 1);
        // A line of only long dashes and blanks under the heading is its underline and not part of
        // the text.
        QString underline = RemoveSpaces(chapter.first());
        underline.remove(HeadingUnderline);
        if (underline.isEmpty())
            chapter.removeFirst();
        while (!chapter.isEmpty() && isBlank(chapter.first()))
            chapter.removeFirst();
        while (!chapter.isEmpty() && isBlank(chapter.last()))
            chapter.removeLast();
        if (k == 2)
            for (QString &text : chapter)
                text.replace(UnderlineMark, BoldMark);
        result.chapters.push_back({ k, k == defectsChapter, chapter });
    }
    return result;
}

namespace {

OldDefect AppendOldDefect(const QStringList &lines, qsizetype first, qsizetype last)
{
    OldDefect defect;
    const QString &head = lines.at(first);
    // The place is what follows the first bracket: "1) Kotelna" gives "Kotelna".
    defect.place = TrimBothSpaces(head.mid(head.indexOf(u')') + 1));
    QString text;
    for (qsizetype i = first + 1; i <= last; ++i) {
        // With nothing after the number, a heading-like next line is the place and stays out of
        // the text. An empty next line passes as a heading too, so it is dropped and the place
        // stays empty.
        if (i == first + 1 && defect.place.isEmpty() && IsHeadingLine(lines.at(i)))
            defect.place = lines.at(i);
        else
            text += lines.at(i) + LineBreak;
    }
    defect.text = TrimTrailingLineBreaks(text);
    return defect;
}

} // namespace

OldDefects ParseOldDefects(QStringList lines)
{
    OldDefects result;
    if (lines.isEmpty())
        return result;
    // The test uses a copy, so that a leading control character below 0x05 does not hide the
    // closing line with the next date.
    QString last = lines.last();
    if (!last.isEmpty() && last.at(0).unicode() < 0x05)
        last.remove(0, 1);
    if (last.startsWith(u"Termín příští tessora :"_s)) {
        lines.removeLast();
        while (!lines.isEmpty() && isBlank(lines.last()))
            lines.removeLast();
    }
    if (lines.isEmpty() || !lines.first().startsWith(u"1)"_s)) {
        result.error = u"závady nenačteny, nezačínají \"1)\""_s;
        return result;
    }
    result.read = true;
    qsizetype first = 0;
    int number = 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the next number in sequence opens a defect: while 1 is open, "2)" or "2 )" does,
        // and a line with "5)" stays part of its text.
        if (RemoveSpaces(lines.at(i)).startsWith(QString::number(number + 1) + u')')) {
            result.defects.push_back(AppendOldDefect(lines, first, i - 1));
            first = i;
            ++number;
        }
    }
    result.defects.push_back(AppendOldDefect(lines, first, lines.size() - 1));
    return result;
}

bool IsHeadingLine(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Characters that upper-casing leaves alone count, so digits, blanks and punctuation do too:
    // "Sál 12" has 4 of 6 and is a heading, "Kotelna" has 1 of 7 and is not. More than 17 are
    // enough whatever the length.
    qsizetype unchanged = 0;
    for (QChar c : text)
        if (c.toUpper() == c)
            ++unchanged;
    return unchanged > 17 || unchanged * 2 > text.size();
}
