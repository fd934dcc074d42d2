/*
 * Moves the data of a job's title page between a settings file, the job's row in a data set and a
 * TitlePageData structure. The type letter decides which groups of fields are read and written,
 * and loading and saving ask the same small predicates, so a group must be changed on both sides
 * together. Texts go through ReadIniText and WriteIniText, which turn line breaks into a marker
 * and back, and days go through storedDate, which folds the kinds of "no date" into one value.
 * LoadTitlePage takes a job record already read with ReadTitleJobRecord. SaveTitlePage writes only
 * the settings file, so WriteTitleJobRecord must be called as well for the job's row.
 */
#include "editor/JobSettings.h"

#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <cmath>

using namespace Qt::StringLiterals;
namespace Section = JobSettingsSection;

namespace {

// Slots count from 1 here and in InstrumentKindOfType, while the Pristroje array is indexed by
// slot - 1.
constexpr int InstrumentSlots = 6;
// Holds for both grids. The keys end in 1 to 7 and the array indexes run from 0 to 6.
constexpr int SpecifikaceRows = 7;
// New jobs store this day (4.10.1954) as their previous inspection: "none yet".
constexpr double NoPreviousInspectionDay = 20000.0;

// ---- Which type shows what ------------------------------------------------------------------

bool isType(const QString &letter, QStringView letters)
{
    // The length test comes first, so an empty letter never reaches at(0), and a longer text such
    // as "EH" matches nothing.
    return letter.size() == 1 && letters.contains(letter.at(0));
}

bool showsSubject(const QString &t)
{
    return t != u"S"_s;
}
bool isMachine(const QString &t)
{
    return t == u"S"_s;
}
bool isElectrical(const QString &t)
{
    return t == u"E"_s;
}
bool isLightning(const QString &t)
{
    return t == u"H"_s;
}
bool showsCheck(const QString &t)
{
    return isType(t, u"EH");
}
// S and V have this first grid but not the second one, see showsSpecifikace2.
bool showsSpecifikace(const QString &t)
{
    return isType(t, u"NOPSTUV");
}
bool showsSpecifikace2(const QString &t)
{
    return isType(t, u"NOPTU");
}
// The second grid of technical data of these types numbers its rows instead of naming them.
bool numbersSpecifikace2(const QString &t)
{
    // Of the types with a second grid only T is left out, so T alone reads its row names from the
    // file.
    return isType(t, u"NOPU");
}

// ---- Keys -----------------------------------------------------------------------------------

const std::array<QString, 6> machineKeys
    = { u"NazevStroje"_s, u"Typ"_s, u"Vyrobce"_s, u"VyrobniCislo"_s, u"RokVyroby"_s, u"Poznamka"_s };
// The position of a key is the index in DalsiUdaje. Index 0 must stay the key that loadMachine
// fills with the customer's firm by default.
const std::array<QString, 7> furtherDataKeys = { u"Provozovatel"_s, u"Umisteni"_s, u"EvidencniCislo"_s,
    u"VnejsiVlivy"_s, u"TridaOchrany"_s, u"Ochrana"_s, u"Kryti"_s };
// The entries of this array and of supplyPowerKeys belong together by index: the first text and
// the first power describe the same row.
const std::array<QString, 3> supplyTextKeys = { u"ZdrojVlastni"_s, u"ZdrojCizi"_s, u"ZdrojJiny"_s };
const std::array<QString, 3> supplyPowerKeys = { u"ZdrojGenerator"_s, u"ZdrojTransformator"_s, u"Zdroj3"_s };
const QString TextKey = u"Text"_s;

// Builds keys such as "Nazev3" or "Rozdelovnik2poc". With an empty prefix the number leads, as in
// "1d" for the Sit section.
QString numbered(const QString &prefix, int n, const QString &suffix = {})
{
    return prefix + QString::number(n) + suffix;
}

// The column is P, N, C or D for Popis, Nazev, VyrCislo and DatKalibrace, joined to the kind by a
// hyphen. Loading and saving both build their keys here.
QString instrumentKey(const QString &kind, QStringView column)
{
    return kind + u'-' + column.toString();
}

// Accepts exactly two digits from "01" to "31". "5", "00" and "32" are refused.
bool isPickerDay(const QString &text)
{
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return false;
    const int day = text.toInt();
    return day >= 1 && day <= 31;
}

double storedDate(double day)
{
    return IsNoDate(day) ? EmptyDate : std::floor(day);
}

void reportUnreadable(const IniFile &ini)
{
    if (!ini.lastError().isEmpty())
        ShowMessageBox(ini.lastError(), mkError, mbOK);
}

// ---- Loading, one group at a time -----------------------------------------------------------

void loadMachine(const IniFile &ini, const TitlePageSources &sources, TitlePageData &d)
{
    for (size_t i = 0; i < machineKeys.size(); ++i)
        d.Stroj[i] = ReadIniText(ini, Section::Udaje, machineKeys[i]);
    // The customer's firm is used only while the key is missing. A field that was saved empty
    // stays empty.
    d.DalsiUdaje[0] = ReadIniText(ini, Section::Udaje, furtherDataKeys[0], sources.customerFirma);
    for (size_t i = 1; i < furtherDataKeys.size(); ++i)
        d.DalsiUdaje[i] = ReadIniText(ini, Section::Udaje, furtherDataKeys[i]);
}

// Fills both grids in one pass. A grid the type does not show keeps the rows TitlePageData was
// created with.
void loadSpecifikace(const IniFile &ini, const QString &t, TitlePageData &d)
{
    for (int n = 1; n <= SpecifikaceRows; ++n) {
        if (showsSpecifikace(t)) {
            TitleSpecifikaceRow &row = d.Specifikace[n - 1];
            row.Nazev = ReadIniText(ini, Section::Specifikace, numbered(u"Nazev"_s, n));
            row.Hodnota = ReadIniText(ini, Section::Specifikace, numbered(u"Hodnota"_s, n));
            // The unit column exists for type S only; saveSpecifikace makes the same distinction.
            if (isMachine(t))
                row.Jednotka = ReadIniText(ini, Section::Specifikace, numbered(u"Jednotka"_s, n));
        }
        if (showsSpecifikace2(t)) {
            TitleSpecifikaceRow &row = d.Specifikace2[n - 1];
            // For N, O, P and U the names are always "1" to "7", whatever the file holds under the
            // Nazev keys.
            row.Nazev = numbersSpecifikace2(t) ? QString::number(n)
                                               : ReadIniText(ini, Section::Specifikace2, numbered(u"Nazev"_s, n));
            row.Hodnota = ReadIniText(ini, Section::Specifikace2, numbered(u"Hodnota"_s, n));
        }
    }
}

// Zdroje, Ochrana and Sit have three rows each, the key number being the index plus one. A power
// never saved reads as the text "0", the other texts as empty.
void loadElectrical(const IniFile &ini, TitlePageData &d)
{
    for (int i = 0; i < 3; ++i) {
        d.ZdrojText[i] = ReadIniText(ini, Section::Zdroje, supplyTextKeys[i]);
        d.ZdrojVykon[i] = ReadIniText(ini, Section::Zdroje, supplyPowerKeys[i], u"0"_s);
        d.Ochrana[i] = ReadIniText(ini, Section::Ochrana, QString::number(i + 1));
        d.SitSystem[i] = ReadIniText(ini, Section::Sit, numbered({}, i + 1, u"d"_s));
        d.SitNapeti[i] = ReadIniText(ini, Section::Sit, numbered({}, i + 1, u"n"_s));
    }
    // These counts and powers are read only; saveElectrical does not write the Spotrebice section.
    // The flag of the same name in Ostatni is a separate value.
    for (int n = 1; n <= 4; ++n) {
        d.SpotrebicePocet[n - 1] = ini.ReadInteger(Section::Spotrebice, numbered(u"Pocet"_s, n), 0);
        d.SpotrebiceVykon[n - 1] = ini.ReadInteger(Section::Spotrebice, numbered(u"Vykon"_s, n), 0);
    }
}

// A row of the instrument register by its kind.
struct RegisterRow
{
    // May be null or a closed data set. Only found() checks for that, so field() may be called
    // only after found() has returned true.
    const ClientDataSet *instruments = nullptr;
    QString kind;

    // Looks the code up by itself: a valid result means that the register has a row of this kind.
    bool found() const
    {
        return instruments && instruments->active() && instruments->Lookup(u"Kod"_s, kind, u"Kod"_s).isValid();
    }
    QString field(const QString &name) const { return instruments->Lookup(u"Kod"_s, kind, name).toString(); }
};

// Works in two passes, because whether the register may fill any row depends on the rows of all
// slots. Saved values take precedence over the register.
void loadInstruments(const IniFile &ini, const TitlePageSources &sources, TitlePageData &d)
{
    // A single register row whose PopisPrn differs from its PopisScr clears this for the whole
    // page, and then no slot is prefilled.
    bool captionsAgree = true;
    for (int slot = 1; slot <= InstrumentSlots; ++slot) {
        const RegisterRow row { sources.instruments, InstrumentKindOfType(slot, sources.typeLetter) };
        if (!row.kind.isEmpty() && row.found() && row.field(u"PopisPrn"_s) != row.field(u"PopisScr"_s))
            captionsAgree = false;
    }
    // The flag is written by saveInstruments. It tells a page saved with empty rows from one never
    // saved, which the texts alone could not.
    const bool saved = ini.ReadBool(Section::MerPrist, JobSettingsInitKey, false);
    for (int slot = 1; slot <= InstrumentSlots; ++slot) {
        const RegisterRow row { sources.instruments, InstrumentKindOfType(slot, sources.typeLetter) };
        TitleInstrumentRow &target = d.Pristroje[slot - 1];
        // A slot without a kind for this type keeps its empty row, so the later slots do not move
        // up.
        if (row.kind.isEmpty())
            continue;
        if (saved) {
            // A caption never saved falls back to the register; one saved empty stays empty.
            const QString fallback = row.found() ? row.field(u"PopisScr"_s) : QString();
            target.Popis = ReadIniText(ini, Section::MerPrist, instrumentKey(row.kind, u"P"), fallback);
            target.Nazev = ReadIniText(ini, Section::MerPrist, instrumentKey(row.kind, u"N"));
            target.VyrCislo = ReadIniText(ini, Section::MerPrist, instrumentKey(row.kind, u"C"));
            target.DatKalibrace = ReadIniText(ini, Section::MerPrist, instrumentKey(row.kind, u"D"));
        } else if (captionsAgree && !row.kind.startsWith(u"Dalsi"_s) && row.found()) {
            // Reached only for a page never saved. Kinds starting with "Dalsi" are left empty even
            // if the register has them. The values follow the field order of TitleInstrumentRow.
            target = { row.field(u"PopisScr"_s), row.field(u"Nazev"_s), row.field(u"VyrCislo"_s),
                row.field(u"DatKalibrace"_s) };
        }
    }
}

void loadCounts(const IniFile &ini, const TitlePageSources &sources, TitlePageData &d)
{
    // Without the flag from saveCounts the page gets its starting values. The defaults agree with
    // each other: 2 for the operator, 1 for the role title and 0 in the empty third row make the 3
    // copies of PocetVyhotoveni.
    if (!ini.ReadBool(Section::Pocty, JobSettingsInitKey, false)) {
        d.PocetPriloh = u"0"_s;
        d.PocetVyhotoveni = u"3"_s;
        d.Rozdelovnik = { { { u"2"_s, TranslateUiText(u"provozovatel"_s) }, { u"1"_s, sources.roleTitle.toLower() },
            { u"0"_s, {} } } };
        return;
    }
    // Once the section was saved, a missing count reads as "0" and no longer as the starting
    // value.
    d.PocetPriloh = ReadIniText(ini, Section::Pocty, u"PocetPriloh"_s, u"0"_s);
    d.PocetVyhotoveni = ReadIniText(ini, Section::Pocty, u"PocetVyhotoveni"_s, u"0"_s);
    for (int n = 1; n <= 3; ++n) {
        d.Rozdelovnik[n - 1].Pocet = ReadIniText(ini, Section::Pocty, numbered(u"Rozdelovnik"_s, n, u"poc"_s), u"0"_s);
        d.Rozdelovnik[n - 1].Text = ReadIniText(ini, Section::Pocty, numbered(u"Rozdelovnik"_s, n, u"txt"_s));
    }
}

// Reads only the fields the type has; the others keep their initial values. The notes belong to
// every type.
void loadOthers(const IniFile &ini, const QString &t, TitlePageData &d)
{
    if (isElectrical(t)) {
        d.Vybuch = ini.ReadBool(Section::Ostatni, u"Vybuch"_s, false);
        d.Podzemi = ini.ReadBool(Section::Ostatni, u"Podzemi"_s, false);
        // The space classes are one choice; of two set, the later button wins.
        if (d.Podzemi)
            d.Vybuch = false;
        // Unlike the other flags this one is on when the key is missing.
        d.Spotrebice = ini.ReadBool(Section::Ostatni, u"Spotrebice"_s, true);
    }
    if (showsCheck(t))
        d.Kontrola = ini.ReadBool(Section::Ostatni, u"Kontrola"_s, false);
    if (isLightning(t)) {
        // Only 1 to 3 are valid. A missing key and a value out of range, such as 0 or 7, both give
        // 3.
        const int norm = ini.ReadInteger(Section::Ostatni, u"Norma"_s, 3);
        d.NormaH = norm >= 1 && norm <= 3 ? norm : 3;
        d.Pocasi = ReadIniText(ini, Section::Pocasi, TextKey);
        d.Puda = ReadIniText(ini, Section::Puda, TextKey);
    }
    d.Poznamky = ReadIniText(ini, Section::Poznamky, TextKey);
    if (isLightning(t)) {
        // Here 0 is itself a valid choice and also the fallback: 4 is kept, while 5 and -1 become
        // 0.
        const int lpsClass = ini.ReadInteger(Section::TridaLPS, u"Trida"_s, 0);
        d.TridaLPS = lpsClass >= 0 && lpsClass <= 4 ? lpsClass : 0;
    }
}

void loadDates(const IniFile &ini, TitlePageData &d)
{
    // A text that is not a two-digit day from 01 to 31 is dropped, so callers get a valid day or
    // an empty string.
    const QString day = ReadIniText(ini, Section::Datum, u"PristiDen"_s);
    d.PristiDen = isPickerDay(day) ? day : QString();
    // Read as a float although SaveTitlePage writes a whole number, so a stored fraction of a day
    // is accepted and cut off by storedDate.
    d.DatVyhotoveni = storedDate(ini.ReadFloat(Section::Datum, u"Vyhotoveni"_s, EmptyDate));
}

// ---- Saving ---------------------------------------------------------------------------------

void saveElectrical(IniFile &ini, const TitlePageData &d)
{
    for (int i = 0; i < 3; ++i) {
        WriteIniText(ini, Section::Zdroje, supplyTextKeys[i], d.ZdrojText[i]);
        WriteIniText(ini, Section::Zdroje, supplyPowerKeys[i], d.ZdrojVykon[i]);
    }
    // Only spaces at the start are removed, and only in the file. The text in d stays as it was
    // until the page is loaded again.
    for (int i = 0; i < 3; ++i)
        WriteIniText(ini, Section::Ochrana, QString::number(i + 1), TrimLeadingSpaces(d.Ochrana[i]));
    for (int i = 0; i < 3; ++i) {
        WriteIniText(ini, Section::Sit, numbered({}, i + 1, u"d"_s), d.SitSystem[i]);
        WriteIniText(ini, Section::Sit, numbered({}, i + 1, u"n"_s), d.SitNapeti[i]);
    }
}

void saveInstruments(IniFile &ini, const QString &t, const TitlePageData &d)
{
    // From now on loadInstruments takes the rows from the file. Without this flag, rows the user
    // had emptied would be filled from the register again.
    ini.WriteBool(Section::MerPrist, JobSettingsInitKey, true);
    for (int slot = 1; slot <= InstrumentSlots; ++slot) {
        // The keys carry the kind and not the slot number, so this must be the same mapping as in
        // loadInstruments.
        const QString kind = InstrumentKindOfType(slot, t);
        if (kind.isEmpty())
            continue;
        const TitleInstrumentRow &row = d.Pristroje[slot - 1];
        WriteIniText(ini, Section::MerPrist, instrumentKey(kind, u"P"), row.Popis);
        WriteIniText(ini, Section::MerPrist, instrumentKey(kind, u"N"), row.Nazev);
        WriteIniText(ini, Section::MerPrist, instrumentKey(kind, u"C"), row.VyrCislo);
        WriteIniText(ini, Section::MerPrist, instrumentKey(kind, u"D"), row.DatKalibrace);
    }
}

void saveCounts(IniFile &ini, const TitlePageData &d)
{
    // Makes loadCounts read the values below instead of its starting values.
    ini.WriteBool(Section::Pocty, JobSettingsInitKey, true);
    WriteIniText(ini, Section::Pocty, u"PocetPriloh"_s, d.PocetPriloh);
    WriteIniText(ini, Section::Pocty, u"PocetVyhotoveni"_s, d.PocetVyhotoveni);
    for (int n = 1; n <= 3; ++n) {
        WriteIniText(ini, Section::Pocty, numbered(u"Rozdelovnik"_s, n, u"poc"_s), d.Rozdelovnik[n - 1].Pocet);
        WriteIniText(ini, Section::Pocty, numbered(u"Rozdelovnik"_s, n, u"txt"_s), d.Rozdelovnik[n - 1].Text);
    }
}

void saveOthers(IniFile &ini, const QString &t, const TitlePageData &d)
{
    if (isElectrical(t)) {
        ini.WriteBool(Section::Ostatni, u"Vybuch"_s, d.Vybuch);
        ini.WriteBool(Section::Ostatni, u"Podzemi"_s, d.Podzemi);
        ini.WriteBool(Section::Ostatni, u"Spotrebice"_s, d.Spotrebice);
    }
    if (showsCheck(t))
        ini.WriteBool(Section::Ostatni, u"Kontrola"_s, d.Kontrola);
    if (isLightning(t)) {
        // A norm out of range is not written, so the value already in the file survives. The LPS
        // class below is handled differently: out of range, it is stored as 0.
        if (d.NormaH >= 1 && d.NormaH <= 3)
            ini.WriteInteger(Section::Ostatni, u"Norma"_s, d.NormaH);
        WriteIniText(ini, Section::Pocasi, TextKey, d.Pocasi);
        WriteIniText(ini, Section::Puda, TextKey, d.Puda);
    }
    WriteIniText(ini, Section::Poznamky, TextKey, d.Poznamky);
    if (isLightning(t))
        ini.WriteInteger(Section::TridaLPS, u"Trida"_s, d.TridaLPS >= 0 && d.TridaLPS <= 4 ? d.TridaLPS : 0);
}

// The rows are written whether filled or not, so clearing a row on the page also clears it in the
// file. loadSpecifikace does not look at the two flags set here.
void saveSpecifikace(IniFile &ini, const QString &t, const TitlePageData &d)
{
    if (showsSpecifikace(t)) {
        ini.WriteBool(Section::Specifikace, JobSettingsInitKey, true);
        for (int n = 1; n <= SpecifikaceRows; ++n) {
            const TitleSpecifikaceRow &row = d.Specifikace[n - 1];
            WriteIniText(ini, Section::Specifikace, numbered(u"Nazev"_s, n), row.Nazev);
            WriteIniText(ini, Section::Specifikace, numbered(u"Hodnota"_s, n), row.Hodnota);
            if (isMachine(t))
                WriteIniText(ini, Section::Specifikace, numbered(u"Jednotka"_s, n), row.Jednotka);
        }
    }
    if (showsSpecifikace2(t)) {
        ini.WriteBool(Section::Specifikace2, JobSettingsInitKey, true);
        for (int n = 1; n <= SpecifikaceRows; ++n) {
            const TitleSpecifikaceRow &row = d.Specifikace2[n - 1];
            WriteIniText(ini, Section::Specifikace2, numbered(u"Nazev"_s, n), row.Nazev);
            WriteIniText(ini, Section::Specifikace2, numbered(u"Hodnota"_s, n), row.Hodnota);
        }
    }
}

// A number equal to the automatic one is stored as empty, so that it is computed anew at each load
// and follows a later change of the inspection year. Spaces around the number count only for the
// comparison: with AutoCislo "A1", " A1 " is stored as empty, but "A2 " keeps its trailing space.
// AutoCislo must be the one set by LoadTitlePage.
QString storedReportNumber(const TitlePageData &d)
{
    const QString trimmed = TrimBothSpaces(d.CisloZpravy);
    return trimmed.isEmpty() || trimmed == d.AutoCislo ? QString() : d.CisloZpravy;
}

} // namespace

// ---- Conventions ----------------------------------------------------------------------------

QString EncodeIniText(const QString &text)
{
    // Must use the same marker as DecodeIniText, or texts of several lines would not come back as
    // they were.
    return JoinLinesForIni(text, ContactsLineBreak);
}

QString DecodeIniText(const QString &value)
{
    return SplitLinesFromIni(value, ContactsLineBreak);
}

QString ReadIniText(const IniFile &ini, const QString &section, const QString &key, const QString &def)
{
    // The default stands for a missing key only. A key with an empty value returns the empty text,
    // which is how a field the user cleared stays cleared. The default is returned as it is,
    // without decoding.
    if (!ini.ValueExists(section, key))
        return def;
    return DecodeIniText(ini.ReadString(section, key, {}));
}

bool WriteIniText(IniFile &ini, const QString &section, const QString &key, const QString &text)
{
    return ini.WriteString(section, key, EncodeIniText(text));
}

bool IsNoDate(double day)
{
    // This has to come first: each comparison below is false for NaN, so NaN would pass as a real
    // date.
    if (!std::isfinite(day))
        return true;
    // The date pickers show nothing for the year 1900 and end with the year 9999.
    static const double firstRealDay = DayNumber(QDate(1901, 1, 1));
    static const double lastPickerDay = DayNumber(QDate(9999, 12, 31));
    // Comparing whole days keeps a time of day from mattering. Any moment of 31.12.9999 is still a
    // date, and any moment of day 20000 still means "none yet".
    const double whole = std::floor(day);
    return whole < firstRealDay || whole > lastPickerDay || whole == NoPreviousInspectionDay;
}

// ---- Values other pages read ----------------------------------------------------------------

QString TitleDefaultReportNumber(const QString &typeLetter, const QString &jobNumber6, double datVykonanoOd)
{
    // The year is that of the first day of the inspection, not of the issue date, so moving the
    // start into another year changes the default number.
    return DefaultReportNumber(typeLetter, DateOfDayNumber(datVykonanoOd).year(), jobNumber6);
}

// Follows the rule of LoadTitlePage: a missing, empty or blank number gives the default, any other
// is returned with its spaces.
QString ReadReportNumber(const QString &settingsFile, const QString &defaultNumber)
{
    const IniFile ini(settingsFile);
    const QString stored = ReadIniText(ini, Section::Zprava, u"Cislo"_s);
    return TrimBothSpaces(stored).isEmpty() ? defaultNumber : stored;
}

double ReadIssueDate(const QString &settingsFile)
{
    const IniFile ini(settingsFile);
    return storedDate(ini.ReadFloat(Section::Datum, u"Vyhotoveni"_s, EmptyDate));
}

// ---- Job record -----------------------------------------------------------------------------

int KindItemOfTypTessora(qint64 typTessora)
{
    // 1 gives item 1, 3 gives item 2, and 2 as well as any unknown value gives item 0.
    return typTessora == 1 ? 1 : (typTessora == 3 ? 2 : 0);
}

// The inverse of KindItemOfTypTessora for 1, 2 and 3. Any other stored value does not survive a
// round trip: 5 is shown as item 0 and written back as 2.
int TypTessoraOfKindItem(int item)
{
    return item == 1 ? 1 : (item == 2 ? 3 : 2);
}

// The result is a zero-based position among the visible rows, or -1 when the set is closed or
// shows no such job. The first match wins.
int JobRowPosition(const ClientDataSet &jobs, qint64 cisloAkce)
{
    if (!jobs.active())
        return -1;
    for (int position = 0; position < jobs.visibleCount(); ++position) {
        if (jobs.visibleRow(position).integer(u"CisloAkce"_s) == cisloAkce)
            return position;
    }
    return -1;
}

// Changes one job's row and then puts the cursor back where it was. True means that the row was
// found and the change was run; the result of Post is not passed on.
bool EditJobRow(ClientDataSet &jobs, qint64 cisloAkce, const std::function<void(ClientDataSet &)> &change)
{
    const int position = JobRowPosition(jobs, cisloAkce);
    if (position < 0)
        return false;
    // Taken before the cursor moves, since afterwards the earlier row could not be found again.
    const ClientDataSet::Bookmark previous = jobs.GetBookmark();
    const bool moved = jobs.currentPosition() != position;
    // Positions count from 0 and record numbers from 1, so position 0 is record 1.
    if (moved)
        jobs.setRecNo(position + 1);
    jobs.Edit();
    // The callback gets the set in edit state on the job's row. It must only set fields: moving
    // the cursor or posting would break the steps around it.
    change(jobs);
    jobs.Post();
    // When the job's row was already current there is nothing to restore, and the bookmark is not
    // used.
    if (moved && previous.isValid())
        jobs.GotoBookmark(previous);
    return true;
}

std::optional<TitleJobRecord> ReadTitleJobRecord(const ClientDataSet &jobs, qint64 cisloAkce)
{
    const int position = JobRowPosition(jobs, cisloAkce);
    if (position < 0)
        return std::nullopt;
    const RowView row = jobs.visibleRow(position);
    // The values are matched to TitleJobRecord by position, so its fields must keep this order.
    // Only the previous inspection day goes through storedDate; the other two days are passed on
    // as they stand.
    return TitleJobRecord { KindItemOfTypTessora(row.integer(u"TypTessora"_s)), row.text(u"NazevAkce"_s),
        row.number(u"DatVykonanoOd"_s), row.number(u"DatVykonanoDo"_s),
        storedDate(row.number(u"DatPredchoziTessora"_s)) };
}

bool WriteTitleJobRecord(ClientDataSet &jobs, qint64 cisloAkce, const TitleJobRecord &record)
{
    // Capturing the record by reference is fine because EditJobRow runs the callback before it
    // returns.
    return EditJobRow(jobs, cisloAkce, [&record](ClientDataSet &row) {
        row.FieldByName(u"TypTessora"_s).setAsInteger(TypTessoraOfKindItem(record.KindItem));
        row.FieldByName(u"NazevAkce"_s).setAsString(record.NazevAkce);
        row.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(record.DatVykonanoOd);
        row.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(record.DatVykonanoDo);
        // The year column is derived from the start date at each write, so the two cannot drift
        // apart through this function.
        row.FieldByName(u"DatVykonanoRok"_s).setAsInteger(DateOfDayNumber(record.DatVykonanoOd).year());
        row.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(storedDate(record.DatPredchoziTessora));
    });
}

// ---- Title page -----------------------------------------------------------------------------

TitlePageData LoadTitlePage(const QString &settingsFile, const TitlePageSources &sources, const TitleJobRecord &job)
{
    const IniFile ini(settingsFile);
    const QString &t = sources.typeLetter;
    TitlePageData d;
    d.Job = job;
    // The caller's record may still hold the "none yet" day; the page gets EmptyDate in its place.
    d.Job.DatPredchoziTessora = storedDate(job.DatPredchoziTessora);

    d.AutoCislo = TitleDefaultReportNumber(t, sources.jobNumber, job.DatVykonanoOd);
    const QString cislo = ReadIniText(ini, Section::Zprava, u"Cislo"_s);
    // Asked once, after the first read. Loading goes on after the message, so the caller gets a
    // filled structure in either case.
    reportUnreadable(ini);
    d.CisloZpravy = TrimBothSpaces(cislo).isEmpty() ? d.AutoCislo : cislo;
    if (showsSubject(t))
        d.PredmetTessora = ReadIniText(ini, Section::PredmetTessora, TextKey);
    d.AltNadpis = ReadIniText(ini, Section::Alternativy, u"Nadpis"_s);
    d.AltNorma = ReadIniText(ini, Section::Alternativy, u"Norma"_s);
    if (isMachine(t))
        loadMachine(ini, sources, d);
    // Called for every type because it tests the two grids itself.
    loadSpecifikace(ini, t, d);
    if (isElectrical(t))
        loadElectrical(ini, d);
    d.CelkovyPosudek = ReadIniText(ini, Section::CelkovyPosudek, TextKey);
    loadInstruments(ini, sources, d);
    loadCounts(ini, sources, d);
    loadOthers(ini, t, d);
    loadDates(ini, d);
    return d;
}

// Returns false after showing the error. The job part of d is not written here, and groups the
// type does not show are left untouched in the file.
bool SaveTitlePage(const QString &settingsFile, const QString &typeLetter, const TitlePageData &d)
{
    const QString &t = typeLetter;
    IniFile ini(settingsFile);
    // Collects the writes below so that they reach the file with the one flush at the end.
    IniFile::Batch batch(ini);
    // The order of the writes is the order of the sections in a new file.
    WriteIniText(ini, Section::Zprava, u"Cislo"_s, storedReportNumber(d));
    if (showsSubject(t))
        WriteIniText(ini, Section::PredmetTessora, TextKey, d.PredmetTessora);
    if (isElectrical(t))
        saveElectrical(ini, d);
    WriteIniText(ini, Section::CelkovyPosudek, TextKey, d.CelkovyPosudek);
    saveInstruments(ini, t, d);
    saveCounts(ini, d);
    saveOthers(ini, t, d);
    WriteIniText(ini, Section::Datum, u"PristiDen"_s, d.PristiDen);
    // Written as a whole day number. loadDates and ReadIssueDate read the same key.
    ini.WriteInteger(Section::Datum, u"Vyhotoveni"_s, int(storedDate(d.DatVyhotoveni)));
    saveSpecifikace(ini, t, d);
    if (isMachine(t)) {
        for (size_t i = 0; i < machineKeys.size(); ++i)
            WriteIniText(ini, Section::Udaje, machineKeys[i], d.Stroj[i]);
    }
    WriteIniText(ini, Section::Alternativy, u"Nadpis"_s, d.AltNadpis);
    WriteIniText(ini, Section::Alternativy, u"Norma"_s, d.AltNorma);
    // The Udaje section is written in two parts, with Alternativy between them. loadMachine reads
    // both parts together.
    if (isMachine(t)) {
        for (size_t i = 0; i < furtherDataKeys.size(); ++i)
            WriteIniText(ini, Section::Udaje, furtherDataKeys[i], d.DalsiUdaje[i]);
    }
    // A file that exists but cannot be read refuses every write without anything left to flush, so
    // the error it leaves counts as much as a failed flush.
    if (batch.flush() && ini.lastError().isEmpty())
        return true;
    ShowMessageBox(ini.lastError(), mkError, mbOK);
    return false;
}
