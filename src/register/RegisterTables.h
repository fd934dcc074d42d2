#pragma once

#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The data of a register job (appliances "s", hand tools "n", welders "v", medical devices "z"):
// the rooms, items and measurements tables with their files, the register's keys of the job
// settings file and the preset lists of the register's drop-downs. The register window owns the
// tables; everything here takes them, or plain values, from it.

// ---- Field lists -----------------------------------------------------------------------------

// cdsMist: 15 fields, ordered by Sort.
QList<FieldDef> RoomFieldDefs();
// cdsSpot and its scratch twin cdsSpotPom: 49 fields, ordered by Sort.
QList<FieldDef> ItemFieldDefs();
// cdsMer: 28 fields, ordered by DatMer, then Sort.
QList<FieldDef> MeasurementFieldDefs();

// Gives the table its field list and index and opens it empty (an open table is closed first).
void DefineRoomTable(ClientDataSet &rooms);
void DefineItemTable(ClientDataSet &items);
void DefineMeasurementTable(ClientDataSet &measurements);

// The three tables of one register, as the window holds them.
struct RegisterTables
{
    ClientDataSet &rooms; // cdsMist
    ClientDataSet &items; // cdsSpot
    ClientDataSet &measurements; // cdsMer
};

// Three tables of their own, defined, empty and numbering from 1: what an import reads a whole
// register into before it replaces the register's rows.
struct FreshRegisterTables
{
    ClientDataSet rooms;
    ClientDataSet items;
    ClientDataSet measurements;

    FreshRegisterTables();
    RegisterTables view() { return { rooms, items, measurements }; }
};
// The positions of the table's shown rows in the ascending order of their key field (idSpot,
// idMist …): the order the register's exchange files list them in.
std::vector<int> RowsInKeyOrder(const ClientDataSet &table, const QString &keyField);

// ---- Where a register lives ------------------------------------------------------------------

struct RegisterFiles
{
    QString rooms; // type folder + "1-Mist/1-" + job number + ".xw"
    QString items; // type folder + "2-Spot/2-" + job number + ".xw"
    QString measurements; // type folder + "3-Mer/3-" + job number + ".xw"

    bool operator==(const RegisterFiles &) const = default;
};

// One register job, fixed when its window opens: the window loads and saves there whatever the
// current-job globals say later.
struct RegisterJob
{
    QString kind; // "s", "n", "v" or "z"
    QString typeDir; // DataDir + type folder + "/"
    QString jobNumber; // six digits

    // From CurrentJobType, CurrentTypeDir and CurrentJobNumber.
    static RegisterJob current();

    RegisterFiles files() const;
    // The job settings file: type folder + "0-Init/0-" + job number + ".xwi".
    QString settingsFile() const;
    // The presets of names, makers and item kinds: type folder + "xw.xwi".
    QString presetsFile() const;

    bool operator==(const RegisterJob &) const = default;
};

// ---- Loading and saving the tables -----------------------------------------------------------

// What loading found. The save writes to the same files, and refuses to write at all while a file
// that existed could not be read, so an unreadable register is never replaced by empty tables.
struct LoadedRegister
{
    RegisterFiles files;
    QStringList errors; // Czech, one per unreadable file, naming it
    QStringList unreadableFiles; // their paths
    // Czech, naming the files: they were written by different saves (older versions of the
    // program could leave such a set), or a save cut short could not be finished, so they may not
    // fit together. Empty when they belong together.
    QString mixedSet = {};
    bool ok() const { return unreadableFiles.isEmpty(); }
};

// Loads each file into its table (defining the table first when its field list is not the
// register's); a missing file leaves its table empty. An unreadable file leaves its table empty
// and is listed in the result. A save of the three cut short by a kill is finished first, and its
// leftovers removed. Every save stamps its three files alike; files that are there with different
// stamps are a mixed set.
LoadedRegister LoadRegisterTables(const RegisterTables &tables, const RegisterFiles &files);

// Writes the three tables as one change, with one stamp in all three: each goes to a temporary
// file beside its own, and only when all three were written are they swapped in together (all or
// nothing, also across a kill; see ReplaceFilesTogether); a failure on the way puts back what was
// there before. Returns false with a Czech message naming the file when nothing was saved. A row
// being edited is posted first.
bool SaveRegisterTables(const RegisterTables &tables, const LoadedRegister &loaded, QString *error = nullptr);

// ---- The register's keys of the job settings file --------------------------------------------

inline constexpr int DefaultRecentDays = 30;
inline constexpr int MinRecentDays = 1;
inline constexpr int MaxRecentDays = 999;
inline constexpr int MaxSubjectLines = 255;
inline const QString DefaultSerialNumberCaption = QStringLiteral("Výrobní číslo");

// A remembered value that new items get: the field of cdsSpot and its text.
struct RememberedValue
{
    QString field;
    QString text;

    bool operator==(const RememberedValue &) const = default;
};
// Majitel, Provozovatel, mpNazev, mpCislo, mpKalibrace, in this order.
using RememberedValues = std::array<RememberedValue, 5>;
RememberedValues EmptyRememberedValues();
// Takes the current item's non-empty values of the five fields; nothing without a current item.
void RememberItemValues(RememberedValues &values, ClientDataSet &items);

// One measured-value column of the window: caption, unit label as shown ("[MΩ]") and format mask.
struct MeasuredValueColumn
{
    QString caption;
    QString unitLabel;
    QString format;

    bool operator==(const MeasuredValueColumn &) const = default;
};

// The customer's data the register falls back on.
struct RegisterCustomer
{
    QString Firma;
    QString Ulice;
    QString Mesto;
};

struct RegisterSettings
{
    qint64 FilterStamp = 0; // System / TimeStamp
    int RecentDays = DefaultRecentDays; // System / ZaPoslDni
    QString SerialNumberCaption = DefaultSerialNumberCaption; // System / VyrobniCislo
    bool ShowSerialHint = true; // System / VyrobniCisloUkazovatHint
    QString ReportNumber; // Zprava / Cislo; empty: the automatic number
    std::array<MeasuredValueColumn, 4> MeasuredColumns {}; // Mereni / M1V … M4F, written only
    double MeasurementDate = EmptyDate; // Mereni / Datum
    RememberedValues Remembered = EmptyRememberedValues(); // ZalPoslZobrSpot
    QStringList SubjectLines; // NazevObjektu / PocRadku, r1, r2 …
    QString AltHeading; // 1153 / Nadpis
    QString AltNorm; // 1153 / Norma
    QString error; // Czech: the file exists but could not be read, so these are the defaults
};

// The kind's plural name, an empty line, and the customer's Firma, Ulice and Mesto that are not
// empty: the subject of a register that has none yet.
QStringList DefaultSubjectLines(const QString &kind, const RegisterCustomer &customer);

// Reads the register's keys. Defaults: a recent-days value outside 1 to 999 gives 30, a missing
// date today, an empty owner or operator the customer's Firma, a missing PocRadku the default
// subject; at most 255 subject lines are read.
RegisterSettings ReadRegisterSettings(const RegisterJob &job, const RegisterCustomer &customer);

// The keys written on every save, in one write and in this order: TimeStamp, Cislo, M1V to M4F,
// Datum, the remembered values, PocRadku and the subject lines (at most 255; line keys beyond
// them are removed). Units are stored without the first and last character of their labels.
bool WriteRegisterSettings(const QString &settingsFile, const RegisterSettings &settings, QString *error = nullptr);

// The report number and the subject lines alone, as WriteRegisterSettings writes them: what the
// work statement prints of the register while the register is still open.
bool WriteRegisterSubject(const QString &settingsFile, const QString &reportNumber, const QStringList &subjectLines,
    QString *error = nullptr);

// The keys written when the technician changes them.
bool WriteRecentDays(const QString &settingsFile, int days, QString *error = nullptr);
bool WriteSerialNumberCaption(const QString &settingsFile, const QString &caption, QString *error = nullptr);
bool WriteShowSerialHint(const QString &settingsFile, bool show, QString *error = nullptr);
// Writes the alternative heading and norm of the register report (section 1153), empty ones too:
// the printouts use their defaults for an empty text.
bool WriteAltHeading(
    const QString &settingsFile, const QString &heading, const QString &norm, QString *error = nullptr);

// "R" + kind + "-" + the last two digits of the year of DatVykonanoOd + "-" + the job number
// from its third digit: kind s, 2024, job 000123 give "Rs-24-0123".
QString AutomaticReportNumber(const QString &kind, double datVykonanoOd, const QString &jobNumber);
// What Cislo stores for the edit's text: empty when the text without surrounding blanks is the
// automatic number (so the number keeps following the date), else the text.
QString ReportNumberToStore(const QString &editText, const QString &automatic);
// What the edit shows: the stored number, or the automatic one when none is stored.
QString ReportNumberToShow(const QString &stored, const QString &automatic);

// ---- Preset lists of the drop-downs ----------------------------------------------------------

// The closing entries of every register drop-down: an empty one and the settings entry.
inline const QString PresetSettingsEntry = QStringLiteral("- nastavení -");

// "Def-" + field name.
QString PresetSection(const QString &field);
// The file of a list: the type folder's "xw.xwi" for Nazev, Vyrobce and DruhSpot, the job
// settings file for Majitel and Provozovatel, DataDir + "x-Init/SpNar.xwi" for Napeti; empty for
// any other field.
QString PresetFile(const RegisterJob &job, const QString &field);
// The entries used while the list's section has no Pocet.
QStringList BuiltInPresets(const QString &field, const QString &kind, const QString &customerFirma);

struct PresetList
{
    QStringList entries;
    bool builtIn = false; // the file holds no list: these are the built-in entries
    QString error; // Czech: the file exists but could not be read
};

// Pocet and the keys 1 to Pocet of the list's section; the built-in entries when Pocet is missing
// or no count. A count beyond the keys the section has is cut to them.
PresetList ReadPresetList(const RegisterJob &job, const QString &field, const QString &customerFirma);
// Replaces the list's section with Pocet and the entries.
bool WritePresetList(
    const RegisterJob &job, const QString &field, const QStringList &entries, QString *error = nullptr);
// The items of the drop-down: the entries, an empty entry and "- nastavení -".
QStringList PresetDropDownItems(const QStringList &entries);
