/*
 * Carries a job's work statement from template to rows and between rows and file.
 * ReadStatementTemplate yields lines, BuildStatementRows picks those of the job's selection
 * letter, and FillStatementQuantities and ApplyPrices then fill separate columns, so their order
 * does not matter. MarkPrintedRows needs the amounts worked out beforehand, because freshly built
 * rows all hold "0". The price code and the quantity code of a row steer nearly every step. Rows
 * live as text throughout, and the file codec stores those texts unchanged apart from escapes.
 */
#include "documents/Statement.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "documents/PriceList.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString ApplianceSection = u"Spotrebice"_s;

bool isNumberColumn(int column)
{
    return column == StatementColumn::Mn || column == StatementColumn::Kc1 || column == StatementColumn::Kc
        || column == StatementColumn::Kc1xw;
}

// After escaping, no cell holds a raw TAB, LF or CR, so the decoder can split on line breaks and
// TABs before it looks at any escape. The backslash is doubled so that a typed "\t" does not come
// back as a TAB.
QString escapeCell(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Fails on a backslash at the very end and on any escape that escapeCell does not write. After a
// failure `out` holds the part read so far, so callers must drop it.
bool unescapeCell(QStringView text, QString &out)
{
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Steps onto the escaped character, which the loop then passes, so the second half of "\\"
        // is not taken as the start of another escape.
        if (++i >= text.size())
            return false;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

const QStringList &StatementColumnNames()
{
    static const QStringList names = { u"nxcKod"_s, u"nxcPopis"_s, u"nxcMn"_s, u"nxcJedn"_s, u"nxcKc1"_s, u"nxcKc"_s,
        u"nxcKodKc"_s, u"nxcKodMn"_s, u"nxcEdit"_s, u"nxcNadpis"_s, u"nxcKc1xw"_s };
    return names;
}

const QStringList &StatementColumnHeaders()
{
    static const QStringList headers = { u"kód"_s, u"popis"_s, u"množství"_s, u"jednotka"_s, u"Kč/1"_s, u"Kč"_s,
        u"KodKc"_s, u"KodMn"_s, u"Edit"_s, u"Nadpis"_s, u"Kč/1xw"_s };
    return headers;
}

StatementRow NewStatementRow()
{
    StatementRow row;
    row.reserve(StatementColumn::Count);
    for (int column = 0; column < StatementColumn::Count; ++column)
        row.append(isNumberColumn(column) ? u"0"_s : QString());
    return row;
}

bool IsSummaryCode(const QString &quantityCode)
{
    return quantityCode.startsWith(u'X');
}

// Lets half-typed or empty cells pass as 0, where StrToInt, used for template prices, throws.
qint64 CellNumber(const QString &text)
{
    return TryStrToInt(text).value_or(0);
}

void ThrowAmountOutOfRange()
{
    throw TessoraError(u"Částky výkazu jsou tak velké, že je program nespočítá. Opravte množství a ceny."_s);
}

// The limit of 9.0e18 lies a little below the largest qint64, about 9.22e18, so the cast cannot
// overflow. NaN and infinity are caught by the same test.
qint64 RoundToWholeCrowns(double value)
{
    // The default rounding mode of the floating point unit rounds halves to even.
    const double rounded = std::nearbyint(value);
    // Far beyond any real statement; the check keeps the conversion defined.
    if (!std::isfinite(rounded) || std::abs(rounded) >= 9.0e18)
        ThrowAmountOutOfRange();
    // A rounded negative zero comes out as 0.
    return static_cast<qint64>(rounded) + 0;
}

// ---- The template -------------------------------------------------------------------------------

TemplateLine ParseTemplateLine(const QString &line)
{
    // The pieces land in SplitParts, read here from index 1, and are copied into the result at
    // once because the next split reuses it.
    SplitFields(line, u";"_s);
    TemplateLine t;
    t.letters = TrimBothSpaces(SplitParts[1]);
    t.kod = TrimBothSpaces(SplitParts[2]);
    // Only trailing blanks go: the leading blank is what tells an item from a heading below.
    t.popis = TrimTrailingSpaces(SplitParts[3]);
    t.jedn = TrimBothSpaces(SplitParts[4]);
    t.kc1xw = TrimBothSpaces(SplitParts[5]);
    if (t.kc1xw.isEmpty())
        t.kc1xw = u"0"_s;
    t.kodKc = TrimBothSpaces(SplitParts[6]);
    t.kodMn = TrimBothSpaces(SplitParts[7]);
    t.editable = t.popis.isEmpty();
    // " Doprava" is an item, "Ostatní výkony" a heading, and an empty description is neither, but
    // editable.
    t.heading = !t.popis.isEmpty() && !t.popis.startsWith(u' ');
    return t;
}

QString StatementSelectionLetter(const QString &typeLetter, bool registerJob)
{
    // Tested first because a register job takes "N" whatever its type, while an ordinary job of
    // type N must end up with "P".
    if (registerJob)
        return u"N"_s;
    if (typeLetter == u"N"_s || typeLetter == u"U"_s)
        return u"P"_s;
    return typeLetter;
}

QString StatementTemplateFile()
{
    return Globals.DataDir + DataLayout::StatementTemplateFile;
}

QString PriceListFile()
{
    return Globals.DataDir + DataLayout::PriceListFile;
}

// The first line is a caption that ReadStatementTemplate drops, so it must stay. The letters of a
// row are a set: "VTOP" serves jobs V, T and O, and also types N and U, which select with "P".
// Rows with a price code but no quantity code, such as 901, leave the quantity to the user. The
// text is stored in code page 1250, so its characters must exist there.
QString DefaultStatementTemplate()
{
    // type letters;code;description;unit;price;price code;quantity code;
    // A description beginning with a letter is a heading, one beginning with a blank an item, an
    // empty one a row the user describes. The rows from "X001" on are the summary the totals fill.
    return uR"(typy;kód;popis;jednotka;Kč/1;kód ceny;kód množství;
E;100;Revize elektrické instalace;;;;;
E;101; Prohlídka a revize rozváděče;ks;400;101;E301;
E;102; Revize proudového obvodu;ks;60;102;E302;
E;103; Měření izolačního odporu obvodu;ks;30;103;E303;
E;104; Měření impedance smyčky u spotřebiče;ks;25;104;E403;
E;105; Další měření u spotřebiče;ks;20;105;E404;
E;106; Spotřebiče kategorie M (motory);ks;15;106;E001;
E;107; Spotřebiče kategorie T (tepelné);ks;10;107;E002;
E;108; Spotřebiče kategorie S (světelné);ks;5;108;E003;
E;109; Spotřebiče kategorie J (jiné);ks;10;109;E004;
H;200;Revize hromosvodu;;;;;
H;201; Revize svodu hromosvodu;ks;250;201;H001;
H;202; Měření zemního odporu zemniče;ks;150;202;H002;
S;300;Revize elektrického zařízení strojů;;;;;
S;301; Revize elektrického zařízení stroje;ks;1500;19;;
S;302; Zkoušky a měření elektrického zařízení stroje;hod;600;302;;
VTOP;400;Revize elektrického zařízení;;;;;
VTOP;401; Prohlídka, zkoušení a měření;hod;600;401;;
VTOP;402; Kontrola dokumentace;hod;400;402;;
N;500;Revize a kontroly spotřebičů a nářadí;;;;;
N;501; Revize a kontrola elektrického spotřebiče;ks;40;501;;
N;502; Revize a kontrola ručního elektrického nářadí;ks;45;502;;
N;503; Označení štítkem a zápis do evidence;ks;5;503;;
EHSVTOPN;900;Ostatní výkony;;;;;
EHSVTOPN;901; Doprava;km;12;901;;
EHSVTOPN;902; Čas strávený na cestě;hod;300;902;;
EHSVTOPN;903;;;0;;;
EHSVTOPN;;Výkony celkem;;;;X001;
EHSVTOPN;; Vypracování revizní zprávy;%;;;X002;
EHSVTOPN;;Součet;;;;X003;
EHSVTOPN;; Sleva;%;;;X004;
EHSVTOPN;;;;0;;;
EHSVTOPN;;Celkem bez DPH;;;;X005;
EHSVTOPN;; DPH;%;;;X006;
EHSVTOPN;;Celkem včetně DPH;;;;X007;
)"_s;
}

QStringList ReadStatementTemplate(const QString &path)
{
    // A missing file is written first and then read back like any other, so both cases go through
    // the same decoding and size limit.
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!WriteFileAtomically(EnsureFolderFor(path), EncodeCp1250(DefaultStatementTemplate()), &error))
            throw TessoraError(u"Šablonu výkazu %1 nelze vytvořit. %2"_s.arg(nativePath(path), error));
    }
    QByteArray bytes;
    QString error;
    if (!ReadFileWithin(path, FileLimits::TextFile, &bytes, &error))
        throw TessoraError(u"Šablonu výkazu nelze přečíst. %1"_s.arg(error));
    QStringList lines = DecodeCp1250(bytes).split(u'\n');
    for (QString &line : lines) {
        // Splitting at LF leaves the CR of Windows line ends on each line.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The caption line, and the empty piece after the last line break.
    if (!lines.isEmpty())
        lines.removeFirst();
    // Only one empty piece is removed; further blank lines at the end stay in the list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

StatementRows BuildStatementRows(const QStringList &templateLines, const QString &selectionLetter)
{
    StatementRows rows;
    for (const QString &line : templateLines) {
        const TemplateLine t = ParseTemplateLine(line);
        // The empty letter needs its own test, since contains() is true for an empty string and
        // would select every row.
        if (selectionLetter.isEmpty() || !t.letters.contains(selectionLetter))
            continue;
        StatementRow row = NewStatementRow();
        row[StatementColumn::Kod] = t.kod;
        row[StatementColumn::Popis] = t.popis;
        // The machine item starts with one machine. It has no quantity code in the built-in
        // template, so FillStatementQuantities leaves this 1 alone.
        row[StatementColumn::Mn] = t.kodKc == StatementCode::MachinePriceCode ? u"1"_s : u"0"_s;
        row[StatementColumn::Jedn] = t.jedn;
        row[StatementColumn::Kc1xw] = t.kc1xw;
        row[StatementColumn::Kc] = u"0"_s;
        row[StatementColumn::KodKc] = t.kodKc;
        row[StatementColumn::KodMn] = t.kodMn;
        row[StatementColumn::Edit] = t.editable ? u"E"_s : QString();
        row[StatementColumn::Nadpis] = t.heading ? u"N"_s : QString();
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- Prices -------------------------------------------------------------------------------------

qint64 SurchargedPrice(qint64 base, int surchargePercent)
{
    // With 50 % a base of 3 gives 4.5 and so 4, and a base of 5 gives 7.5 and so 8. A surcharge of
    // 0 returns the base.
    return RoundToWholeCrowns((surchargePercent / 100.0 + 1) * double(base));
}

void ApplyPrices(StatementRows &rows, const IniFile &priceList, int surchargePercent)
{
    for (StatementRow &row : rows) {
        const QString &code = row[StatementColumn::KodKc];
        if (code.isEmpty())
            continue;
        qint64 base = PriceListPrice(priceList, code);
        // A price of 0 in the list is valid and kept; only a negative result falls back to the
        // template.
        if (base < 0)
            base = StrToInt(row[StatementColumn::Kc1xw]);
        row[StatementColumn::Kc1] = QString::number(SurchargedPrice(base, surchargePercent));
    }
}

// ---- Editing and printing -----------------------------------------------------------------------

bool IsStatementCellEditable(const StatementRows &rows, int column, int row)
{
    // Callers may pass any row index, so one outside the rows is simply not editable.
    if (row < 0 || row >= int(rows.size()))
        return false;
    const StatementRow &r = rows[size_t(row)];
    const QString &quantityCode = r[StatementColumn::KodMn];
    switch (column) {
    // A quantity code means the cell is counted or computed, so typing is refused. The discount
    // row is the exception: its percentage comes from the user.
    case StatementColumn::Mn:
        return (quantityCode.isEmpty() && r[StatementColumn::Nadpis].isEmpty())
            || quantityCode == StatementCode::Discount;
    case StatementColumn::Popis:
    case StatementColumn::Jedn:
        return r[StatementColumn::Edit] == u"E"_s;
    case StatementColumn::Kc1:
        return r[StatementColumn::Nadpis].isEmpty() && !IsSummaryCode(quantityCode);
    default:
        return false;
    }
}

// Amounts are compared as text with "0", so an empty amount cell counts as an amount and its row
// prints. One pass sets the flags, their count and the sum row, and the flags line up with the
// rows by index.
PrintMarks MarkPrintedRows(const StatementRows &rows)
{
    PrintMarks marks;
    const int count = int(rows.size());
    marks.RowPrinted.assign(size_t(count), false);
    const auto isHeading = [&rows](int i) { return rows[size_t(i)][StatementColumn::Nadpis] == u"N"_s; };
    const auto amountIsZero = [&rows](int i) { return rows[size_t(i)][StatementColumn::Kc] == u"0"_s; };
    const auto code = [&rows](int i) -> const QString & { return rows[size_t(i)][StatementColumn::KodMn]; };

    for (int i = 0; i < count; ++i) {
        // No break here: with several sum rows the last one wins.
        if (code(i) == StatementCode::Sum)
            marks.SumRowIndex = i;
        bool printed = false;
        if (code(i) == StatementCode::AlwaysPrinted || code(i) == StatementCode::AlwaysPrinted2) {
            printed = true;
        } else if (isHeading(i)) {
            // Looks ahead only as far as the next heading and stops at the first row that prints.
            // The heading's own amount plays no part. In the built-in template "Celkem bez DPH"
            // prints even at zero, because the "X006" row follows it.
            for (int j = i + 1; j < count && !isHeading(j) && !printed; ++j)
                printed = !amountIsZero(j) || code(j) == StatementCode::AlwaysPrinted;
        } else {
            printed = !amountIsZero(i);
        }
        marks.RowPrinted[size_t(i)] = printed;
        if (printed)
            ++marks.PrintedRowCount;
    }
    return marks;
}

// Stops at the first machine row even when its quantity is 0 or no number; later ones are not
// added.
qint64 ReadPriceCode19Quantity(const StatementRows &rows)
{
    for (const StatementRow &row : rows) {
        if (row[StatementColumn::KodKc] == StatementCode::MachinePriceCode)
            return CellNumber(row[StatementColumn::Mn]);
    }
    return 0;
}

// ---- Quantities ---------------------------------------------------------------------------------

qint64 ReadTitleApplianceCount(int n, const QuantitySource &source)
{
    // Other job types have no such counts, and without a settings file there is nothing to read.
    if (source.typeLetter != u"E"_s || source.jobSettingsFile.isEmpty())
        return 0;
    const IniFile settings(source.jobSettingsFile);
    return settings.ReadInteger(ApplianceSection, u"Pocet"_s + QString::number(n), 0);
}

// Maps each quantity code to one way of counting: all rows of a table, rows with a given field
// filled, the sum of a field, or a number from the job settings. A new template code needs a
// branch here, or its quantity becomes 0.
qint64 FillQuantities(const QString &quantityCode, const QuantitySource &source)
{
    // A job of the appliance register has none of these tables: its statement counts nothing.
    const auto all = [](ClientDataSet *table) -> qint64 { return table ? CountAllRows(*table) : 0; };
    const auto filled = [](ClientDataSet *table, const QString &field) -> qint64 {
        return table ? CountFilledRows(*table, field) : 0;
    };
    if (quantityCode == u"E301"_s)
        return source.cdsRozv1 ? source.cdsRozv1->RecordCount() : 0;
    if (quantityCode == u"E302"_s)
        return all(source.cdsRozv2);
    if (quantityCode == u"E303"_s)
        return filled(source.cdsRozv2, u"IzolacniOdpor"_s);
    if (quantityCode == u"E403"_s)
        return filled(source.cdsMist2, u"OchNDN"_s);
    if (quantityCode == u"E404"_s)
        return filled(source.cdsMist2, u"Poznamka"_s);
    // "E001" to "E004" carry the category in the last digit, so "E003" reads the key "Pocet3".
    for (int n = 1; n <= 4; ++n) {
        if (quantityCode == u"E00"_s + QString::number(n))
            return ReadTitleApplianceCount(n, source);
    }
    if (quantityCode == u"H001"_s)
        return source.cdsMer1 ? SumIntField(*source.cdsMer1, u"PocetSvodu"_s) : 0;
    if (quantityCode == u"H002"_s)
        return all(source.cdsMer2);
    if (quantityCode == u"S001"_s)
        return 1;
    return 0;
}

void FillStatementQuantities(StatementRows &rows, const QuantitySource &source)
{
    for (StatementRow &row : rows) {
        const QString &code = row[StatementColumn::KodMn];
        // Rows without a quantity code keep what the user typed, and summary rows keep their
        // percentages. Every other quantity is overwritten, with 0 when the code is unknown.
        if (!code.isEmpty() && !IsSummaryCode(code))
            row[StatementColumn::Mn] = QString::number(FillQuantities(code, source));
    }
}

// ---- The statement file -------------------------------------------------------------------------

QString StatementFilePath(const QString &typeDir, const QString &jobNumber)
{
    return typeDir + DataLayout::StatementFolder + u"/V-"_s + jobNumber + u".xwi"_s;
}

QByteArray EncodeStatementFile(const StatementRows &rows)
{
    QString text;
    for (const StatementRow &row : rows) {
        QStringList cells;
        // A row shorter than the column count is padded with empty cells, since the decoder
        // rejects any line of another width.
        for (int column = 0; column < StatementColumn::Count; ++column)
            cells.append(escapeCell(column < row.size() ? row[column] : QString()));
        text += cells.join(u'\t') + u'\n';
    }
    return text.toUtf8();
}

// Decodes into a local list and moves it out at the end, so `rows` is untouched when any line
// fails.
bool DecodeStatementFile(const QByteArray &bytes, StatementRows &rows)
{
    // Stateless makes a multi-byte character cut off at the end an error instead of a state kept
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    StatementRows decoded;
    QStringList lines = text.split(u'\n');
    // The LF after the last row leaves one empty piece. Empty bytes also split into one empty
    // piece, which goes here and leaves zero rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        // A CR inside a cell is stored escaped, so a raw one here can only belong to the line end.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList cells = line.split(u'\t');
        if (cells.size() != StatementColumn::Count)
            return false;
        StatementRow row;
        row.reserve(StatementColumn::Count);
        QString cell;
        for (const QString &stored : cells) {
            if (!unescapeCell(stored, cell))
                return false;
            row.append(cell);
        }
        decoded.push_back(std::move(row));
    }
    rows = std::move(decoded);
    return true;
}

// Keeps a missing file apart from one that exists but cannot be read, so a caller can start a new
// statement for the first without overwriting the second.
StatementFileLoad LoadStatementFile(const QString &path)
{
    StatementFileLoad result;
    QFile file(path);
    if (!file.exists())
        return result;
    // Set before any reading, so each early return below reports Unreadable with a message; only
    // the full path to the end changes it to Loaded.
    result.status = StatementFileLoad::Unreadable;
    result.error = u"Výkaz %1 nelze přečíst; program ho nepřepíše."_s.arg(nativePath(path));
    QByteArray bytes;
    // Checked separately to give the user the size message instead of the general one.
    if (const QString tooLarge = FileLimits::CheckSize(path, FileLimits::TextFile); !tooLarge.isEmpty()) {
        result.error = tooLarge + u" Program ho nepřepíše."_s;
        return result;
    }
    if (!ReadFileWithin(path, FileLimits::TextFile, &bytes, nullptr) || !DecodeStatementFile(bytes, result.rows)) {
        result.rows.clear();
        return result;
    }
    result.status = StatementFileLoad::Loaded;
    result.error.clear();
    return result;
}

bool SaveStatementFile(const QString &path, const StatementRows &rows, QString *error)
{
    return WriteFileAtomically(EnsureFolderFor(path), EncodeStatementFile(rows), error);
}
