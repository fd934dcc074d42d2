#pragma once

#include "platform/DateTime.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class ClientDataSet;
class IniFile;

// The job settings file: one ini file per job (DataDir + type folder + "/0-Titul/0-" + job number
// + ".xwi", "0-Init" for the register types) that keeps the title page and the options the pages
// keep per job. Every function takes the file or the job explicitly, so a window that remembers
// its job reads and saves exactly that job, whatever the current-job globals say meanwhile.

// ---- Sections -----------------------------------------------------------------------------------

// Every section of the file. The title page reads and writes the first group; the others belong
// to the pages named beside them and are listed here so that every place spells them alike.
namespace JobSettingsSection {
inline const QString Zprava = QStringLiteral("Zprava");
inline const QString Alternativy = QStringLiteral("1153"); // alternative heading and norm line
inline const QString PredmetTessora = QStringLiteral("PredmetTessora");
inline const QString Udaje = QStringLiteral("Udaje");
inline const QString Zdroje = QStringLiteral("Zdroje");
inline const QString Ochrana = QStringLiteral("Ochrana");
inline const QString Sit = QStringLiteral("Sit");
inline const QString CelkovyPosudek = QStringLiteral("CelkovyPosudek");
inline const QString MerPrist = QStringLiteral("MerPrist");
inline const QString Pocty = QStringLiteral("Pocty");
inline const QString Ostatni = QStringLiteral("Ostatni");
inline const QString Pocasi = QStringLiteral("Pocasi");
inline const QString Puda = QStringLiteral("Puda");
inline const QString Poznamky = QStringLiteral("Poznamky");
inline const QString TridaLPS = QStringLiteral("TridaLPS");
inline const QString Datum = QStringLiteral("Datum");
inline const QString Specifikace = QStringLiteral("Specifikace");
inline const QString Specifikace2 = QStringLiteral("Specifikace2");

inline const QString Spotrebice = QStringLiteral("Spotrebice"); // appliance totals of the rooms page
inline const QString eKalk = QStringLiteral("eKalk"); // separation-distance calculator
inline const QString eRozv = QStringLiteral("eRozv"); // switchboards page
inline const QString eRozvKalk = QStringLiteral("eRozvKalk"); // impedance calculator
inline const QString eMist = QStringLiteral("eMist"); // rooms page
inline const QString Zavady = QStringLiteral("Zavady"); // defects page
inline const QString Init = QStringLiteral("Init"); // machine pages
inline const QString Osnova = QStringLiteral("Osnova"); // chapter outline
} // namespace JobSettingsSection

// A section that a page fills once for a new job carries this boolean key; true means the values
// are the user's, and no default may be put in again.
inline const QString JobSettingsInitKey = QStringLiteral("Init");

// ---- Conventions of one-line values -------------------------------------------------------------

// A text as one ini value: each line break (CR LF, CR or LF) becomes 0x01 0x02; nothing else is
// added, so every reader of the file (the report, the forms, the web export, the import of the
// older program) sees the same value. Read back, as the profile functions read, the value loses
// the blanks at its ends and one pair of quotes around it.
QString EncodeIniText(const QString &text);
// The text of such a value: each 0x01 0x02 turned into CR LF.
QString DecodeIniText(const QString &value);
QString ReadIniText(const IniFile &ini, const QString &section, const QString &key, const QString &def = {});
bool WriteIniText(IniFile &ini, const QString &section, const QString &key, const QString &text);

// True for a day number that stands for "no date": anything up to the end of 1900 (the empty date
// is 2, 1.1.1900), the day 20000 that new jobs store as "no previous inspection", a day after the
// year 9999, and a value that is no number.
bool IsNoDate(double day);

// ---- Values other pages read --------------------------------------------------------------------

// The default report number of a job: "R" + type letter + "-" + the last two digits of the year of
// the from-date + "-" + the job number from its third digit ("RE-24-1234").
QString TitleDefaultReportNumber(const QString &typeLetter, const QString &jobNumber6, double datVykonanoOd);
// Zprava/Cislo, or the default number when it is empty or only blanks.
QString ReadReportNumber(const QString &settingsFile, const QString &defaultNumber);
// Datum/Vyhotoveni as a whole day number; EmptyDate when none is stored or it is no date (the
// report then prints the day of printing).
double ReadIssueDate(const QString &settingsFile);

// ---- The title page -----------------------------------------------------------------------------

// The part of the job record the title page shows and edits.
struct TitleJobRecord
{
    int KindItem = 0; // cbTypTessora: 0 initial (TypTessora 2), 1 periodic (1), 2 extraordinary (3)
    QString NazevAkce;
    double DatVykonanoOd = EmptyDate;
    double DatVykonanoDo = EmptyDate;
    double DatPredchoziTessora = EmptyDate; // EmptyDate when there was none

    bool operator==(const TitleJobRecord &) const = default;
};

// Any TypTessora but 1 and 3 shows the initial inspection; an item outside 0 to 2 stores 2.
int KindItemOfTypTessora(qint64 typTessora);
int TypTessoraOfKindItem(int item);

// The position of job CisloAkce among the visible rows of the job table, -1 when it is not there.
int JobRowPosition(const ClientDataSet &jobs, qint64 cisloAkce);
// Edits the row of job CisloAkce with `change` and posts it, without moving the job list: the
// cursor goes back to the row it was on. False when the job is not among the visible rows.
bool EditJobRow(ClientDataSet &jobs, qint64 cisloAkce, const std::function<void(ClientDataSet &)> &change);

// The record of job CisloAkce among the visible rows of the job table, without moving its cursor;
// nothing when the job is not there. A previous date that is no date reads as EmptyDate.
std::optional<TitleJobRecord> ReadTitleJobRecord(const ClientDataSet &jobs, qint64 cisloAkce);
// Edits the row of job CisloAkce, sets TypTessora, NazevAkce, DatVykonanoOd, DatVykonanoDo,
// DatVykonanoRok (year of the from-date) and DatPredchoziTessora (2 when empty) and posts once;
// the cursor goes back to the row it was on. False when the job is not among the visible rows.
bool WriteTitleJobRecord(ClientDataSet &jobs, qint64 cisloAkce, const TitleJobRecord &record);

struct TitleInstrumentRow
{
    QString Popis; // caption of the row
    QString Nazev; // instrument
    QString VyrCislo; // serial number
    QString DatKalibrace; // calibration date as typed

    bool operator==(const TitleInstrumentRow &) const = default;
};

struct TitleSpecifikaceRow
{
    QString Nazev;
    QString Hodnota;
    QString Jednotka; // first grid of type S only

    bool operator==(const TitleSpecifikaceRow &) const = default;
};

struct TitleDistributionRow
{
    QString Pocet = QStringLiteral("0");
    QString Text;

    bool operator==(const TitleDistributionRow &) const = default;
};

// Every value of the title page. Texts of several lines hold CR LF between their lines. Values of
// sections the job's type does not use stay at their defaults and are not written.
struct TitlePageData
{
    TitleJobRecord Job;

    QString AutoCislo; // the default report number (lAutoCislo)
    QString CisloZpravy; // eCisloZpravy
    QString AltNadpis; // 1153/Nadpis
    QString AltNorma; // 1153/Norma
    QString PredmetTessora; // all types but S

    // Type S, Udaje: the machine grid (NazevStroje, Typ, Vyrobce, VyrobniCislo, RokVyroby,
    // Poznamka) and the further-data grid (Provozovatel, Umisteni, EvidencniCislo, VnejsiVlivy,
    // TridaOchrany, Ochrana, Kryti).
    std::array<QString, 6> Stroj;
    std::array<QString, 7> DalsiUdaje;

    // Type E.
    std::array<QString, 3> ZdrojText; // ZdrojVlastni, ZdrojCizi, ZdrojJiny
    std::array<QString, 3> ZdrojVykon = { QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") }; // kVA
    std::array<QString, 3> Ochrana; // protection measures 1 to 3
    std::array<QString, 3> SitSystem; // Sit/1d … 3d
    std::array<QString, 3> SitNapeti; // Sit/1n … 3n
    std::array<int, 4> SpotrebicePocet {}; // appliance totals, read only (the rooms page writes them)
    std::array<int, 4> SpotrebiceVykon {}; // in W
    bool Vybuch = false; // space class B; class C when Podzemi, class A when neither
    bool Podzemi = false;
    bool Spotrebice = true; // the appliance totals are shown and printed, else the notes

    bool Kontrola = false; // types E and H: headed as a check
    int NormaH = 3; // type H: 1 "ČSN 34 1390", 2 "ČSN EN 62305", 3 "ČSN EN 62305 ed.2"; 0 none chosen
    QString Pocasi; // type H
    QString Puda; // type H
    int TridaLPS = 0; // type H: 0 none, 1 to 4 class I to IV

    QString CelkovyPosudek;
    QString Poznamky;
    std::array<TitleInstrumentRow, 6> Pristroje;
    QString PocetPriloh = QStringLiteral("0");
    QString PocetVyhotoveni = QStringLiteral("0");
    std::array<TitleDistributionRow, 3> Rozdelovnik;

    QString PristiDen; // "01" … "31" or empty
    double DatVyhotoveni = EmptyDate; // issue date; EmptyDate prints the day of printing

    std::array<TitleSpecifikaceRow, 7> Specifikace; // types N, O, P, S, T, U, V
    std::array<TitleSpecifikaceRow, 7> Specifikace2; // types N, O, P, T, U (names 1 … 7 but for T)

    bool operator==(const TitlePageData &) const = default;
};

// What the title page takes from outside the settings file.
struct TitlePageSources
{
    QString typeLetter;
    QString jobNumber; // six digits
    QString customerFirma; // default of Udaje/Provozovatel
    QString roleTitle; // the technician's role, for the default distribution
    // The instrument register (fields Kod, PopisScr, PopisPrn, Nazev, VyrCislo, DatKalibrace);
    // without it the instruments grid of a new job stays empty.
    const ClientDataSet *instruments = nullptr;
};

// The title page of the job from its settings file, the job record and the sources. A missing
// file gives the defaults of a new job; values that make no sense for their control read as their
// defaults. A file that exists but cannot be read gives the defaults too, after an error box
// naming it (saving over it is then refused).
TitlePageData LoadTitlePage(const QString &settingsFile, const TitlePageSources &sources, const TitleJobRecord &job);
// Writes the settings file from the title page in one atomic write, only the keys of the job's
// type. A report number equal to AutoCislo (blanks at its ends ignored), or only blanks, is
// stored empty. When the file cannot be written an error box names it, the file stays as it was
// and false is returned.
bool SaveTitlePage(const QString &settingsFile, const QString &typeLetter, const TitlePageData &data);
