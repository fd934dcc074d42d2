/*
 * Works out what a title page shows and stores, from a report type's letter, the job's texts and
 * dates, and register tables, without touching a window. The letter drives much of it: it selects
 * panels, wording, preset codes, built-in lists and column widths, and a letter that a rule does
 * not know falls to that rule's default. Captions and pick lists are returned by position, so
 * their order is part of the contract with the caller. Register data is read through the table's
 * visible rows, and a missing column reads as empty. PrefillTechnicalData is the one function here
 * that writes job settings.
 */
#include "editor/TitlePageRules.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "editor/JobSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool isType(const QString &letter, QStringView letters)
{
    // Exactly one character, compared with its case: "NO" does not match "NOPU" although it occurs
    // in it, and an empty letter matches nothing.
    return letter.size() == 1 && letters.contains(letter.at(0));
}

QString padded50(const QString &text)
{
    return PadRight(u' ', 50, text);
}

QString field(const ClientDataSet &table, const RowView &row, const QString &name)
{
    // Asks for the column first, so a register lacking it gives an empty text instead of a read of
    // an unknown field.
    return table.fieldIndex(name) >= 0 ? row.text(name) : QString();
}

} // namespace

// ---- Panels -------------------------------------------------------------------------------------

TitlePanels TitlePanelsOfType(const QString &t)
{
    TitlePanels p;
    // This test and the one for typTessora are negated, so an empty or unknown letter still gets
    // these two panels and no others. For comparison, "H" gets predmet, lightning, kontrola and
    // typTessora, while "N" gets predmet and both specification grids.
    p.predmet = !isType(t, u"S");
    p.predmetS = isType(t, u"S");
    p.dalsiUdaje = isType(t, u"S");
    p.zdroje = p.ochrana = p.sit = p.ostatniE = p.pripoj = isType(t, u"E");
    p.lightning = isType(t, u"H");
    p.specifikace = isType(t, u"NOPSTUV");
    p.specifikace2 = isType(t, u"NOPTU");
    p.kontrola = isType(t, u"EH");
    p.typTessora = !isType(t, u"NOPU");
    return p;
}

bool UsesMeasurementWording(const QString &letter)
{
    return isType(letter, u"NOPU");
}

bool NumbersSecondTechnicalData(const QString &letter)
{
    return isType(letter, u"NOPU");
}

// ---- Captions -----------------------------------------------------------------------------------

TitleCaptions TitleCaptionsOfType(const QString &letter)
{
    const bool measurement = UsesMeasurementWording(letter);
    // The words are put into their phrases before translation, so the lookup receives the whole
    // caption, such as "Datum provedení měření:", and a translation must exist for each full
    // wording.
    const QString what = measurement ? u"měření"_s : u"tessora"_s;
    const QString done = measurement ? u"provedeno"_s : u"provedena"_s;
    TitleCaptions c;
    c.predmetTessora = TranslateUiText(measurement ? u"Místo, provozovatel:"_s : u"Předmět tessora, provozovatel:"_s);
    c.datTessora = TranslateUiText(u"Datum provedení "_s + what + u":"_s);
    // For "N" the rows read "provedeno od", "provedeno do", "předchozí měření", "vyhotovení
    // zprávy", "příští měření". The fourth is the same for all types.
    c.datRows
        = { TranslateUiText(done + u" od"_s), TranslateUiText(done + u" do"_s), TranslateUiText(u"předchozí "_s + what),
              TranslateUiText(u"vyhotovení zprávy"_s), TranslateUiText(u"příští "_s + what) };
    return c;
}

QStringList MachineRowCaptions(bool alternativeHeading)
{
    QStringList captions = { u"název stroje ········"_s, u"typ ······················"_s, u"výrobce ··············"_s,
        u"výrobní číslo ·······"_s, u"rok výroby ···········"_s, u"poznámka ···········"_s };
    // Swapped before the loop, so that the replacement is translated too. The dots belong to the
    // text looked up.
    if (alternativeHeading)
        captions[0] = u"název ·················"_s;
    for (QString &caption : captions)
        caption = TranslateUiText(caption);
    return captions;
}

QStringList FurtherDataCaptions()
{
    QStringList captions = { u"provozovatel"_s, u"umístění"_s, u"evidenční číslo"_s, u"vnější vlivy"_s,
        u"třída ochrany"_s, u"ochrana"_s, u"krytí"_s };
    for (QString &caption : captions)
        caption = TranslateUiText(caption);
    return captions;
}

QStringList SupplyRowCaptions()
{
    return { TranslateUiText(u"vlastní"_s), TranslateUiText(u"cizí"_s), TranslateUiText(u"jiné"_s) };
}

QStringList SupplyKindCaptions()
{
    // The empty third text keeps this list level with the three rows of SupplyRowCaptions.
    return { TranslateUiText(u"generátor"_s), TranslateUiText(u"transformátor"_s), QString() };
}

QStringList ApplianceRowCaptions()
{
    const QStringList words = { u"motorů, svářeček apod."_s, u"tepelných spotřebičů (i přenosných)"_s,
        u"svítidel (žárovky, zářivky, výbojky)"_s, u"jiných spotřebičů a zařízení"_s, u"CELKEM"_s };
    // The two leading blanks are added after translating, so the lookup sees the bare phrase.
    QStringList captions;
    for (const QString &word : words)
        captions << u"  "_s + TranslateUiText(word);
    return captions;
}

QStringList CountRowCaptions()
{
    // Two empty texts fill the list up to six, leaving the last two rows without a caption of
    // their own.
    return { TranslateUiText(u"počet stran"_s), TranslateUiText(u"počet příloh"_s), TranslateUiText(u"vyhotovení"_s),
        TranslateUiText(u"rozdělovník"_s), QString(), QString() };
}

QStringList DistributionItems()
{
    return { TranslateUiText(u"provozovatel"_s), TranslateUiText(u"revizní technik"_s) };
}

std::array<QString, 3> KindItems(bool explosive)
{
    return { TranslateUiText(u"výchozí"_s), TranslateUiText(explosive ? u"periodická"_s : u"pravidelná"_s),
        TranslateUiText(explosive ? u"výběrová"_s : u"mimořádná"_s) };
}

// ---- Job name -----------------------------------------------------------------------------------

namespace {
QStringList splitLines(const QString &text)
{
    // CR LF stands first among the alternatives so that the pair counts as one break; with a lone
    // CR tried first, "a\r\nb" would gain an empty line in the middle.
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    return text.split(lineEnd);
}
} // namespace

QString TextLine(const QString &text, int n)
{
    if (text.isEmpty() || n < 1)
        return {};
    const QStringList lines = splitLines(text);
    return n <= lines.size() ? lines.at(n - 1) : QString();
}

int TextLineCount(const QString &text)
{
    // Splitting an empty text would give one empty line, hence the separate case. A closing line
    // break does count: "a\n" has two lines.
    return text.isEmpty() ? 0 : int(splitLines(text).size());
}

QString SubjectSummary(bool subjectShown, const QString &subject, bool machine, const QString &machineName)
{
    // A shown subject wins over the machine name, even when its first two lines are blank and the
    // result is empty. The result is not shortened to JobNameLength here.
    if (subjectShown) {
        const QString first = TrimBothSpaces(TextLine(subject, 1));
        const QString second = TrimBothSpaces(TextLine(subject, 2));
        if (!first.isEmpty() && !second.isEmpty())
            return first + u"; "_s + second;
        return first.isEmpty() ? second : first;
    }
    return machine ? machineName : QString();
}

// ---- Dates --------------------------------------------------------------------------------------

NextInspection NextInspectionFrom(const QDate &from, int tag)
{
    int month = from.month();
    int year = from.year();
    // Half a year from September 2023: 9 + 6 = 15 passes December, so month 3 of 2024, returned as
    // "03" and "2024". Any other tag is added to the year unchecked, so 2 gives "09" and "2025".
    // The day plays no part.
    if (tag == 99) {
        month += 6;
        if (month > 12) {
            month -= 12;
            ++year;
        }
    } else {
        year += tag;
    }
    return { ZeroPadNumber(2, month), ZeroPadNumber(4, year) };
}

QStringList NextInspectionYears(int currentYear, const QString &stored)
{
    // The empty item and 26 years, 27 items in all: for 2024 they run from 2014 to 2039.
    QStringList years = { QString() };
    for (int year = currentYear - 10; year <= currentYear + 15; ++year)
        years << QString::number(year);
    if (!stored.isEmpty() && !years.contains(stored)) {
        // In order among the years when it is one, else after them.
        bool ok = false;
        const int value = stored.toInt(&ok);
        qsizetype at = years.size();
        if (ok) {
            // Starts behind the empty item, which thus stays first. With 2014 to 2039 listed, a
            // stored "2010" goes in at place 1 and "2045" at the end, where a text that is no
            // number goes as well.
            at = 1;
            while (at < years.size() && years.at(at).toInt() < value)
                ++at;
        }
        years.insert(at, stored);
    }
    return years;
}

QStringList NextInspectionMonths()
{
    QStringList months = { QString() };
    for (int month = 1; month <= 12; ++month)
        months << ZeroPadNumber(2, month);
    return months;
}

QStringList NextInspectionDays()
{
    // All 31 days whatever the month, so a day the chosen month lacks can be picked.
    QStringList days = { QString() };
    for (int day = 1; day <= 31; ++day)
        days << ZeroPadNumber(2, day);
    return days;
}

// ---- Counts -------------------------------------------------------------------------------------

int CountOf(const QString &count)
{
    bool ok = false;
    // Blanks around the number are allowed but nothing else: " 3 " gives 3, while "2x" and an
    // empty cell give 0. A negative number is taken as it is.
    const int value = TrimBothSpaces(count).toInt(&ok);
    return ok ? value : 0;
}

QString CountAfterDistributionEdit(const QString &count, const QString &text)
{
    // The count is compared as text with exactly "0". A count of "3" survives a change of the
    // text, but clearing the text makes it "0" and typing again makes it "1"; the 3 is not
    // remembered.
    if (!text.isEmpty() && count == u"0"_s)
        return u"1"_s;
    if (text.isEmpty() && count != u"0"_s)
        return u"0"_s;
    return count;
}

QString CopiesOfDistribution(const std::array<QString, 3> &counts)
{
    int sum = 0;
    for (const QString &count : counts)
        sum += CountOf(count);
    // Always a number, since unreadable counts add nothing: "1", "" and "2" give "3", three empty
    // cells "0".
    return QString::number(sum);
}

// ---- Technician ---------------------------------------------------------------------------------

TechnicianBlockFields TechnicianBlockFieldsOf(const ClientDataSet &technicians)
{
    if (!technicians.active() || technicians.IsEmpty())
        return {};
    // A table without a current row, which reports a negative position, falls back to its first
    // visible row.
    const int position = technicians.currentPosition() >= 0 ? technicians.currentPosition() : 0;
    const RowView row = technicians.visibleRow(position);
    // Filled by position: the order must follow the declaration in TechnicianBlockFields. All
    // fields are texts, so the compiler would not notice two of them swapped.
    return { field(technicians, row, u"Jmeno"_s), field(technicians, row, u"Firma"_s),
        field(technicians, row, u"Ulice"_s), field(technicians, row, u"PSC"_s), field(technicians, row, u"Mesto"_s),
        field(technicians, row, u"EvidencniCislo"_s), field(technicians, row, u"OpravneniCislo"_s) };
}

QStringList TechnicianBlockLines(const TechnicianBlockFields &t)
{
    QStringList lines = { t.Jmeno };
    if (!t.Firma.isEmpty())
        lines << t.Firma;
    // Without a postal code the two separating blanks would indent the town; trimming the front
    // removes them.
    lines << t.Ulice << TrimLeadingSpaces(t.PSC + u"  "_s + t.Mesto);
    // The blank line makes up for the missing company, so the block has five lines either way
    // before the optional "Opr.č." line, and "Ev.č." stays on the fifth.
    if (t.Firma.isEmpty())
        lines << QString();
    lines << u"Ev.č.:  "_s + t.EvidencniCislo;
    if (!t.OpravneniCislo.isEmpty())
        lines << u"Opr.č.: "_s + t.OpravneniCislo;
    return lines;
}

// ---- Pick lists ---------------------------------------------------------------------------------

namespace {

// One row of the instrument register as a pick: its item, then the parts that follow the shown
// (cut and padded) first part.
void addInstrumentPick(InstrumentPicks &picks, const QString &first, const QStringList &rest)
{
    // The first part has a fixed width, so the first "@" stands at the same place in each item.
    // Name "ABC", serial "12" and no date give "ABC", 47 blanks and "@12@@", with the parts "ABC",
    // "12" and "".
    QString item = padded50(first) + u'@';
    for (const QString &part : rest)
        item += part + u'@';
    picks.items << item;
    picks.parts << (QStringList { TrimTrailingSpaces(first.left(50)) } + rest);
}

void closeInstrumentPicks(InstrumentPicks &picks, int partCount)
{
    // Both lists grow by two entries, keeping items and parts level by index. The part count must
    // equal that of the register picks, so that choosing the empty item clears each of their
    // fields; the editor's entry has no parts at all.
    picks.items << QString() << PresetEditorItem;
    picks.parts << QStringList(partCount, QString()) << QStringList();
}

} // namespace

InstrumentPicks InstrumentNameItems(const ClientDataSet &instruments)
{
    InstrumentPicks picks;
    // A closed table yields no rows, yet the list still gets its two closing items.
    for (int position = 0; instruments.active() && position < instruments.visibleCount(); ++position) {
        const RowView row = instruments.visibleRow(position);
        const QString name = field(instruments, row, u"Nazev"_s);
        const QString serial = field(instruments, row, u"VyrCislo"_s);
        const QString calibrated = field(instruments, row, u"DatKalibrace"_s);
        // One filled field is enough to keep the row. Since blank rows are left out, a pick's
        // index is not the row's position in the register.
        if (name.isEmpty() && serial.isEmpty() && calibrated.isEmpty())
            continue;
        addInstrumentPick(picks, name, { serial, calibrated });
    }
    closeInstrumentPicks(picks, 3);
    return picks;
}

InstrumentPicks InstrumentCaptionItems(const ClientDataSet &instruments)
{
    InstrumentPicks picks;
    for (int position = 0; instruments.active() && position < instruments.visibleCount(); ++position) {
        const RowView row = instruments.visibleRow(position);
        const QString caption = field(instruments, row, u"PopisPrn"_s);
        // Here the caption alone decides: a row with a name and serial number but no caption is
        // left out.
        if (caption.isEmpty())
            continue;
        addInstrumentPick(picks, caption,
            { field(instruments, row, u"Nazev"_s), field(instruments, row, u"VyrCislo"_s),
                field(instruments, row, u"DatKalibrace"_s) });
    }
    closeInstrumentPicks(picks, 4);
    return picks;
}

int TechnicalDataPresetCode(const QString &letter, int grid)
{
    if (letter == u"S"_s)
        return 0;
    const qsizetype at = letter.size() == 1 ? QStringView(u"VTOPNU").indexOf(letter.at(0)) : -1;
    // "T" is second in the list, so its grid 2 has code 100 + 20 + 2 = 122. Moving a letter within
    // the list would change the codes of its neighbours; a new one belongs at the end.
    return at < 0 ? 0 : 100 + 10 * int(at + 1) + grid;
}

QString TechnicalDataListFile(const QString &typeDir, int grid)
{
    // The name is appended as it is, so the folder must end with a slash. Any grid number other
    // than 2 means the first grid's file.
    return typeDir + (grid == 2 ? u"specifi2.ini"_s : u"specifi.ini"_s);
}

QString ProtectionListFile(const QString &dataDir)
{
    return dataDir + u"Elektro/ochrany.ini"_s;
}

TechnicalDataPick SplitTechnicalDataItem(const QString &item, bool machine)
{
    // The name starts as the whole item and stays so for other types, brackets included.
    TechnicalDataPick pick { item, {}, false };
    if (machine)
        pick.hasUnit = SplitBracketSuffix(item, pick.name, pick.unit);
    return pick;
}

bool PrefillTechnicalData(const QString &settingsFile, int grid, const QString &letter, const QStringList &marked)
{
    const QString section = grid == 2 ? JobSettingsSection::Specifikace2 : JobSettingsSection::Specifikace;
    IniFile ini(EnsureFolderFor(settingsFile));
    // Nothing to do counts as success, so false is left to mean a failed write.
    if (ini.ReadBool(section, JobSettingsInitKey, false) || marked.isEmpty())
        return true;
    IniFile::Batch batch(ini);
    const bool machine = letter == u"S"_s;
    // Keys count from 1: a first machine item "instalovaný příkon [kW]" becomes Nazev1
    // "instalovaný příkon" and Jednotka1 "kW". Every marked item is written, so the caller has to
    // keep to the rows the grid has. The Init key is not set here.
    for (int k = 1; k <= marked.size(); ++k) {
        const TechnicalDataPick pick = SplitTechnicalDataItem(marked.at(k - 1), machine);
        WriteIniText(ini, section, u"Nazev"_s + QString::number(k), pick.name);
        if (machine)
            WriteIniText(ini, section, u"Jednotka"_s + QString::number(k), pick.unit);
    }
    return batch.flush();
}

namespace {
QStringList alternativeItems(const QString &file, const QString &letter, const QStringList &machineItems)
{
    // The file's existence decides, not its content: an empty file replaces the built-in items
    // too.
    if (QFileInfo(file).isFile())
        return ReadListFile(file);
    return letter == u"S"_s ? machineItems : QStringList();
}
} // namespace

QStringList AlternativeHeadingItems(const QString &typeDir, const QString &letter)
{
    return alternativeItems(typeDir + u"AltNadpisy.ini"_s, letter,
        { QString(), u"PROTOKOL O KUSOVÉ ZKOUŠCE ROZVADĚČE"_s, u"PROTOKOL O KUSOVÉ ZKOUŠCE TESTOVACÍHO STANOVIŠTĚ"_s,
            u"PROTOKOL O KUSOVÉ ZKOUŠCE TESTOVACÍHO PŘÍPRAVKU"_s, u"ZPRÁVA O REVIZI ELEKTRICKÉHO ZAŘÍZENÍ"_s,
            u"ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉHO SPOTŘEBIČE"_s });
}

QStringList AlternativeNormItems(const QString &typeDir, const QString &letter)
{
    return alternativeItems(typeDir + u"AltNormy.ini"_s, letter,
        { QString(), u"provedené dle ČSN EN 60439 - 1, ČSN EN 60204 - 1"_s, u"provedené dle ČSN EN 33 1600 ed.2"_s });
}

TechnicalDataWidths TechnicalDataWidthsOf(const QString &letter, int grid)
{
    // The values stand in the order A, L, B, C of the struct: "V" in grid 1 has a length limit of
    // 65 and B of -2. Letters without an entry, such as "S", get zeros, meaning no correction and
    // no limit.
    if (grid == 1) {
        if (letter == u"V"_s)
            return { 317, 65, -2, -45 };
        if (letter == u"T"_s)
            return { 85, 29, 0, 15 };
        if (isType(letter, u"NOU"))
            return { 85, 32, 0, -20 };
        if (letter == u"P"_s)
            return { 85, 27, 0, 10 };
    } else {
        if (letter == u"T"_s)
            return { 0, 14, 0, -5 };
        if (isType(letter, u"NOPU"))
            return { 0, 22, 0, -80 };
    }
    return {};
}

// ---- Files of the page --------------------------------------------------------------------------

QString AttachmentsFolderOf(const JobContext &job)
{
    // The type folder must already end with a slash. The result ends with one too, so a file name
    // can be appended directly.
    return job.CurrentTypeDir + DataLayout::AttachmentsFolder + u"/P-"_s + job.CurrentJobNumber + u'/';
}

QStringList AttachmentFiles(const QString &folder)
{
    // Bare names without the path, hidden and system files included. A folder that does not exist
    // gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
