/*
 * Turns a picked file into the texts of one sheet, choosing the reader by its first bytes: a zip
 * goes to the xlsx reader, an OLE file to the xls reader, and other content is parsed here as csv.
 * The csv parser passes each field to SheetCells, which enforces the sheet's limits and hands over
 * its rows at the end through take(). The number and format functions turn a day number into the
 * text a spreadsheet would show, and SpreadsheetCellDate reads such a text back into a day. A
 * failed ReadSpreadsheetFile leaves the content empty, so callers don't see half a sheet.
 */
#include "platform/SpreadsheetReader.h"
#include "platform/FileLimits.h"

#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "platform/SpreadsheetCells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A csv or xls file is read whole; nothing a technician imports comes near this.
constexpr qint64 MaxFileSize = FileLimits::Workbook;

const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray EmptyZipSignature("PK\x05\x06", 4);
const QByteArray OleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Tries UTF-8 first and takes Windows-1250 when a byte sequence is not valid UTF-8; Czech letters
// in Windows-1250 rarely form valid UTF-8, while plain ASCII reads the same either way.
QString decodeCsv(const QByteArray &bytes)
{
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the text count as an error, instead of
    // being held back for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(text);
    return utf8.hasError() ? DecodeCp1250(text) : decoded;
}

// The separator the first line uses most often outside quotes; ";" on a tie or when it has none,
// as Czech spreadsheet programs write.
QChar detectSeparator(QStringView text)
{
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote inside a quoted field flips the state twice, so it needs no case of its
        // own here. Line breaks within quotes are passed over too, so the "first line" may span
        // several lines of text.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
        else if (c == u',')
            ++commas;
    }
    // A semicolon wins its ties because both tests need strictly more than it; between tab and
    // comma a tie goes to the tab. Counts of 0 semicolons, 2 tabs and 2 commas give the tab.
    if (tabs > semicolons && tabs >= commas)
        return u'\t';
    if (commas > semicolons && commas > tabs)
        return u',';
    return u';';
}

} // namespace

// Checks the row's own length, since rows differ in length: a column past the end of a short row
// reads as empty, not as an error.
QString SpreadsheetContent::cell(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1)
        return {};
    const QStringList &cells = rows[size_t(row - 1)];
    return column <= cells.size() ? cells.at(column - 1) : QString();
}

int SpreadsheetContent::rowCount() const
{
    return int(rows.size());
}

bool SheetCells::set(int row, int column, QString text)
{
    // Dropped cells still return true, because false tells the caller to give up on the whole
    // sheet. An empty text takes no room; a later filled cell to its right creates it as a gap.
    if (text.isEmpty() || row < 1 || column < 1 || row > MaxSpreadsheetRows || column > MaxSpreadsheetColumns)
        return true;
    if (size_t(row) > m_rows.size())
        m_rows.resize(size_t(row));
    QStringList &cells = m_rows[size_t(row - 1)];
    if (column > cells.size()) {
        // Counts the gap as well as the cell: setting column 5 in an empty row adds 5, then column
        // 3 adds nothing. The check comes before any room is taken, so a refused cell costs no
        // memory for its columns.
        m_stored += column - cells.size();
        if (m_stored > MaxStoredCells)
            return false;
        makeRoom(cells, column);
        cells.resize(column);
    }
    if (text.size() > MaxSpreadsheetCellLength)
        text.truncate(MaxSpreadsheetCellLength);
    cells[column - 1] = std::move(text);
    return true;
}

// Reserves room ahead of the resize in set(). Without hints, a row filled from the left grows to
// at least 1, 2, 4, 8 cells and so on.
void SheetCells::makeRoom(QStringList &cells, int column)
{
    if (column <= cells.capacity())
        return;
    // The row's own span, else the sheet's width, when the cell lies within it; else twice the
    // room, so that a row of many cells grows a few times and not once a cell.
    const int hinted = column <= m_rowColumns ? m_rowColumns : column <= m_sheetColumns ? m_sheetColumns : 0;
    qsizetype room = std::max<qsizetype>(column, 2 * cells.capacity());
    // Keeps false hints cheap. With a claimed width of 16384 and one cell in each row, the first
    // 64 rows use up the 1048576 cells of MaxHintedRoom, and the 65th falls back to doubling.
    if (hinted > room && m_reserved + hinted <= 2 * m_stored + MaxHintedRoom) {
        m_reserved += hinted;
        room = hinted;
    }
    cells.reserve(std::min<qsizetype>(room, MaxSpreadsheetColumns));
}

// Leaves the object empty with its counts at zero, but keeps the column hints.
std::vector<QStringList> SheetCells::take()
{
    m_stored = 0;
    m_reserved = 0;
    return std::exchange(m_rows, {});
}

QString SpreadsheetNumberText(double value, NumberShape shape)
{
    // 1.1.1900 to 31.12.9999, as the spreadsheet shows dates.
    constexpr double LastDay = 2958466;
    const bool hasDate
        = shape == NumberShape::Date || shape == NumberShape::DateTime || shape == NumberShape::DateTimeWithSeconds;
    // A value the shape can't show falls back to its number. Below 1 there is no date to show, yet
    // 0.5 is still a valid time, so that limit holds for shapes with a date alone.
    if (shape == NumberShape::Number || !std::isfinite(value) || value < 0 || value >= LastDay
        || (hasDate && value < 1))
        return FloatToStr(value);
    // Shown to the second, as the spreadsheet rounds.
    double day = std::round(value * 86400) / 86400;
    QString pattern;
    switch (shape) {
    case NumberShape::Date:
        pattern = u"dd/mm/yyyy"_s;
        break;
    case NumberShape::Time:
        pattern = u"h:nn"_s;
        break;
    case NumberShape::TimeWithSeconds:
        pattern = u"h:nn:ss"_s;
        break;
    case NumberShape::DateTime:
        pattern = u"dd/mm/yyyy h:nn"_s;
        break;
    default:
        pattern = u"dd/mm/yyyy h:nn:ss"_s;
        break;
    }
    // The rounding above can carry into the next day: 0.999999 becomes 1, which shows as 0:00.
    // Whole days are dropped, so 1.5 shows as 12:00.
    if (!hasDate)
        // A time alone is the time of day, on the day the day numbers start from.
        day = day - std::floor(day);
    return FormatDateTime(pattern, day);
}

// Notes which letters occur outside the skipped parts and decides at the end, as "m" can't be
// judged until the rest is known. "[h]:mm:ss" sets hours, minutes and seconds and gives
// TimeWithSeconds; in "0 \"Kč\"" nothing is set, which leaves Number.
NumberShape ShapeOfFormatCode(QStringView code)
{
    // Only the first section (positive numbers) counts; quoted texts, escaped characters and
    // bracketed colours or locales are no part of the pattern, but elapsed times "[h]" are.
    bool days = false, hours = false, minutes = false, seconds = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            // Stops on the closing quote, which the loop's own step then passes; an unclosed quote
            // ends the scan.
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QChar first = i + 1 < code.size() ? code.at(i + 1).toLower() : QChar();
            hours = hours || first == u'h' || first == u'm';
            seconds = seconds || first == u's';
            i = end < 0 ? code.size() : end;
        } else if (c == u'd' || c == u'y') {
            days = true;
        } else if (c == u'h') {
            hours = true;
        } else if (c == u's') {
            seconds = true;
        } else if (c == u'm') {
            minutes = true;
        }
    }
    // "m" is the month unless it stands among hours and seconds ("h:mm", "mm:ss").
    const bool date = days || (minutes && !hours && !seconds);
    const bool time = hours || seconds;
    if (date && time)
        return seconds ? NumberShape::DateTimeWithSeconds : NumberShape::DateTime;
    if (time)
        return seconds ? NumberShape::TimeWithSeconds : NumberShape::Time;
    return date ? NumberShape::Date : NumberShape::Number;
}

NumberShape BuiltInFormatShape(int id)
{
    if (id >= 14 && id <= 17)
        return NumberShape::Date;
    if (id == 18 || id == 20)
        return NumberShape::Time;
    if (id == 19 || id == 21 || (id >= 45 && id <= 47))
        return NumberShape::TimeWithSeconds;
    if (id == 22)
        return NumberShape::DateTime;
    return NumberShape::Number;
}

// Reads the cell as a date alone, then as a date with a time, whose fraction is cut off to leave
// the day. Either result must also be a valid calendar date.
std::optional<double> SpreadsheetCellDate(const QString &cell)
{
    // Blanks anywhere are passed over ("5. 3. 2024"); a cell without any is read as it is.
    QString compact;
    if (std::any_of(cell.begin(), cell.end(), [](QChar c) { return c.isSpace(); })) {
        compact.reserve(cell.size());
        for (const QChar c : cell)
            if (!c.isSpace())
                compact += c;
    } else {
        compact = cell;
    }
    // The second attempt below uses the trimmed cell instead of this text: without its blank,
    // "16.12.2028 0:00:00" would run together as "16.12.20280:00:00".
    std::optional<double> day = TryStrToDate(compact);
    if (!day)
        if (const std::optional<double> moment = TryStrToDateTime(cell.trimmed()))
            day = std::floor(*moment);
    if (day && DateOfDayNumber(*day).isValid())
        return day;
    return std::nullopt;
}

namespace {

char16_t codeUnitOf(char c)
{
    // Through uchar, so that a byte above 0x7F does not turn negative and widen to 0xFF80 or more
    // where char is signed.
    return uchar(c);
}

char16_t codeUnitOf(QChar c)
{
    return c.unicode();
}

// Reads the letters as digits from 1 to 26 in base 26, in either case: "AB" is 1 * 26 + 2 = 28.
// Three letters reach at most 18278, so the sum can't overflow; "XFD" gives 16384, the last
// column, and "XFE" gives 0.
template<typename Letters> int columnNumber(Letters letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const auto c : letters) {
        const char16_t u = QChar(codeUnitOf(c)).toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        column = column * 26 + (u - u'A' + 1);
    }
    return column <= MaxSpreadsheetColumns ? column : 0;
}

} // namespace

int SpreadsheetColumnNumber(QStringView letters)
{
    return columnNumber(letters);
}

int SpreadsheetColumnNumber(QLatin1StringView letters)
{
    return columnNumber(letters);
}

bool ParseCsvText(const QByteArray &bytes, SpreadsheetContent *content, QString *reason)
{
    const QString text = decodeCsv(bytes);
    const QChar separator = detectSeparator(text);
    SheetCells cells;
    int row = 1, column = 1;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    bool fits = true;
    // Once a cell is refused, fits stays false and ends the loop. The exchange empties field for
    // the next one.
    const auto endField = [&] {
        fits = fits && cells.set(row, column, std::exchange(field, {}));
        fieldStarted = false;
        ++column;
    };
    for (qsizetype i = 0; i < text.size() && fits; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, separators and line breaks are plain text. Of two quotes in a row one
            // is kept, so "a""b" reads as a"b; a single one closes the quoting.
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == u'"' && !fieldStarted) {
            // A quote opens quoting at the start of a field and is plain text further in, as in 5"
            // pipe. fieldStarted stays set after the closing quote, so what follows up to the
            // separator is appended as it stands.
            quoted = fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; taken as two, it would put an empty row after every
            // line.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endField();
            ++row;
            column = 1;
        } else {
            field += c;
            fieldStarted = true;
            if (field.size() > MaxSpreadsheetCellLength)
                field.truncate(MaxSpreadsheetCellLength);
        }
        if (row > MaxSpreadsheetRows)
            break;
    }
    // Stores the last field of a text that doesn't end in a line break.
    if (fits && !field.isEmpty())
        fits = cells.set(row, column, field);
    if (!fits) {
        if (reason)
            *reason = u"list má víc buněk, než program načte"_s;
        *content = {};
        return false;
    }
    *content = {};
    content->rows = cells.take();
    return true;
}

bool ReadSpreadsheetFile(const QString &path, SpreadsheetContent *content, QString *error, SheetChoice sheet)
{
    *content = {};
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = u"Soubor \"%1\" se nepodařilo načíst: %2"_s.arg(QDir::toNativeSeparators(path), reason);
        *content = {};
        return false;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(u"soubor neexistuje"_s);
    if (info.isDir())
        return fail(u"je to složka, ne soubor"_s);
    // Checked before opening, since opening a named pipe can wait for a writer without end.
    if (!info.isFile())
        return fail(u"není to obyčejný soubor"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"soubor nelze otevřít"_s);
    if (file.size() == 0)
        return fail(u"soubor je prázdný"_s);
    // Peeking leaves the position at the start, so the csv branch still reads the file from its
    // first byte.
    const QByteArray head = file.peek(8);
    const bool zip = head.startsWith(ZipSignature) || head.startsWith(EmptyZipSignature);
    // A workbook of this name is a zip archive: anything else is no workbook, whatever it holds.
    const QString suffix = info.suffix().toLower();
    if (!zip && (suffix == u"xlsx" || suffix == u"xlsm"))
        return fail(u"soubor má příponu %1, ale není sešit xlsx"_s.arg(suffix));
    QString reason;
    bool read = false;
    if (zip) {
        file.close();
        read = ReadXlsxWorkbook(path, content, &reason, sheet);
    } else {
        // Applies to files that are not zip archives; those have already gone to their own reader.
        if (file.size() > MaxFileSize)
            return fail(u"soubor je větší než 512 MB"_s);
        if (head.startsWith(OleSignature)) {
            file.close();
            read = ReadXlsWorkbook(path, content, &reason, sheet);
        } else {
            const QString tooLarge = u"soubor csv je větší než %1 MB"_s.arg(FileLimits::TextFile / FileLimits::MB);
            if (file.size() > FileLimits::TextFile)
                return fail(tooLarge);
            QByteArray bytes;
            // Bounded again while reading, as the file may have grown since its size was checked.
            // A failure without a file error is reported as too large.
            if (!ReadOpenFileWithin(file, FileLimits::TextFile, &bytes))
                return fail(file.error() == QFileDevice::NoError ? tooLarge : u"soubor nelze přečíst"_s);
            // Text holds no zero bytes; anything else is no spreadsheet the program knows.
            if (bytes.contains('\0'))
                return fail(u"soubor není sešit xlsx, xls ani text csv"_s);
            // UTF-16 text does not get this far: its ASCII characters contain zero bytes.
            read = ParseCsvText(bytes, content, &reason);
        }
    }
    if (!read)
        return fail(reason);
    // A missing or reversed selection becomes 0 and 0, so callers need to test for just one form
    // of "none"; rows 5 to 3 would end up so.
    if (content->firstSelectedRow < 1 || content->lastSelectedRow < content->firstSelectedRow)
        content->firstSelectedRow = content->lastSelectedRow = 0;
    return true;
}
