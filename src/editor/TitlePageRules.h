#pragma once

#include "core/TextHelpers.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class ClientDataSet;
struct JobContext;

// The rules of the title page that need no window: which panels a report type shows, the captions
// that depend on it, the job name taken from the subject, the next-inspection choices, the counts
// of the distribution, the technician block, the items of the pick lists and the preset files.
// The window (Form0titul) stays a thin layer over these.

// The last item of every pick list of the title page: it opens the list's editor.
inline const QString PresetEditorItem = QStringLiteral("- nastavení předvoleb -");

// ---- Panels by report type ----------------------------------------------------------------------

struct TitlePanels
{
    bool predmet = false; // subject memo
    bool predmetS = false; // machine grid
    bool dalsiUdaje = false; // further-data grid
    bool zdroje = false;
    bool ochrana = false;
    bool sit = false;
    bool ostatniE = false; // space class and "souhrn spotřebičů"
    bool lightning = false; // weather, soil, buildings and class; the norm choice by the kind
    bool specifikace = false;
    bool specifikace2 = false;
    bool kontrola = false;
    bool typTessora = false;
    bool pripoj = false; // the menu of the grid-connection forms

    bool operator==(const TitlePanels &) const = default;
};

TitlePanels TitlePanelsOfType(const QString &letter);

// N, O, P and U speak of a measurement ("měření") where the others speak of an inspection.
bool UsesMeasurementWording(const QString &letter);
// The second technical-data grid of N, O, P and U numbers its rows instead of naming them.
bool NumbersSecondTechnicalData(const QString &letter);

// ---- Captions -----------------------------------------------------------------------------------

struct TitleCaptions
{
    QString predmetTessora; // lPredmetTessora
    QString datTessora; // lDatTessora
    std::array<QString, 5> datRows; // column 0 of the dates grid
};

// Translated.
TitleCaptions TitleCaptionsOfType(const QString &letter);

// Column 0 of the machine grid; row 0 reads "název" while an alternative heading is set.
QStringList MachineRowCaptions(bool alternativeHeading);
QStringList FurtherDataCaptions();
QStringList SupplyRowCaptions(); // column 0 of the supplies grid
QStringList SupplyKindCaptions(); // column 2
QStringList ApplianceRowCaptions(); // column 1 of the appliance totals, translated after the blanks
QStringList CountRowCaptions(); // column 0 of the counts grid
QStringList DistributionItems(); // picks of the distribution column

// Items 1 and 2 of the kind of inspection: "pravidelná", "mimořádná"; for explosive spaces
// "periodická", "výběrová". Translated.
std::array<QString, 3> KindItems(bool explosive);

// ---- Job name -----------------------------------------------------------------------------------

// Line n (from 1) of a text of CR LF, LF or CR separated lines; empty when it has fewer lines.
QString TextLine(const QString &text, int n);
int TextLineCount(const QString &text);

// The job name a subject gives: its first two lines trimmed of blanks, joined by "; " when both
// hold something (one alone otherwise); for the machine type the machine name.
QString SubjectSummary(bool subjectShown, const QString &subject, bool machine, const QString &machineName);

// The name a new job bears until it is named.
inline const QString NewJobName = QStringLiteral("(nová akce)");
// The job record holds at most this many characters of the name.
constexpr int JobNameLength = 30;

// ---- Dates --------------------------------------------------------------------------------------

struct NextInspection
{
    QString month; // two digits
    QString year; // four digits

    bool operator==(const NextInspection &) const = default;
};

// The next inspection "za n roků" (1 to 5) from the from-date, or 99 for half a year.
NextInspection NextInspectionFrom(const QDate &from, int tag);

// The years of the next-inspection box: an empty item, then the years from ten before to fifteen
// after the current one; a stored value outside them is put in its place, so that the box always
// shows what the job holds.
QStringList NextInspectionYears(int currentYear, const QString &stored);
// An empty item and "01" … "12" / "01" … "31".
QStringList NextInspectionMonths();
QStringList NextInspectionDays();

// ---- Counts -------------------------------------------------------------------------------------

// A count cell read as a number; anything that is not one counts 0.
int CountOf(const QString &count);
// The count of a distribution row after its text was edited: a text typed into a row of count
// "0" makes it "1", a row cleared of its text gets "0"; otherwise the count stays.
QString CountAfterDistributionEdit(const QString &count, const QString &text);
// The number of copies: the sum of the three distribution counts.
QString CopiesOfDistribution(const std::array<QString, 3> &counts);

// ---- Technician ---------------------------------------------------------------------------------

struct TechnicianBlockFields
{
    QString Jmeno, Firma, Ulice, PSC, Mesto, EvidencniCislo, OpravneniCislo;
};

TechnicianBlockFields TechnicianBlockFieldsOf(const ClientDataSet &technicians);
QStringList TechnicianBlockLines(const TechnicianBlockFields &t);

// ---- Pick lists ---------------------------------------------------------------------------------

// The items of the instrument name and caption editors, one per usable register row, each ending
// in an empty item and the preset editor's item. Names and captions are cut or padded to 50
// characters, the other parts follow behind "@". Beside each item the parts it stands for, whole
// (a "@" inside a name or number stays in its part): for a name item the name cut to 50 characters
// without trailing blanks, the serial number and the calibration date; for a caption item the
// caption so cut, the name, the serial number and the calibration date. The closing empty item
// stands for empty parts, the editor's item for none.
struct InstrumentPicks
{
    QStringList items;
    QList<QStringList> parts;
};
InstrumentPicks InstrumentNameItems(const ClientDataSet &instruments);
InstrumentPicks InstrumentCaptionItems(const ClientDataSet &instruments);

// The preset code of a technical-data grid (1 or 2): 0 for the machine type, else 100 + 10 × the
// place of the letter in "VTOPNU" + the grid.
int TechnicalDataPresetCode(const QString &letter, int grid);
// typeDir + "specifi.ini" / "specifi2.ini".
QString TechnicalDataListFile(const QString &typeDir, int grid);
// DataDir + "Elektro/ochrany.ini".
QString ProtectionListFile(const QString &dataDir);
constexpr int ProtectionPresetCode = 30;

// For the machine type a list item "instalovaný příkon [kW]" is name "instalovaný příkon" and unit
// "kW"; an item without a bracketed unit is the name alone.
struct TechnicalDataPick
{
    QString name;
    QString unit;
    bool hasUnit = false;
};
TechnicalDataPick SplitTechnicalDataItem(const QString &item, bool machine);

// Pre-fills a new job's technical-data section with the marked items (rows 1 … k, at most 7),
// unless the section says it was saved once (Init). For the machine type names and units are
// written apart. Returns false when the file could not be written.
bool PrefillTechnicalData(const QString &settingsFile, int grid, const QString &letter, const QStringList &marked);

// Items of the alternative heading and norm: the lines of typeDir + "AltNadpisy.ini" /
// "AltNormy.ini" when the file exists, else for the machine type the built-in ones, else none.
QStringList AlternativeHeadingItems(const QString &typeDir, const QString &letter);
QStringList AlternativeNormItems(const QString &typeDir, const QString &letter);

// Width corrections of a technical-data grid: panel, grid and value column wider by A, the combo
// column by C (taken from the value column), grid and value column by B, value length limit L
// (0 none).
struct TechnicalDataWidths
{
    int A = 0;
    int L = 0;
    int B = 0;
    int C = 0;
};
TechnicalDataWidths TechnicalDataWidthsOf(const QString &letter, int grid);
// The grids' name and value columns before the corrections.
inline constexpr int TechnicalDataNameWidth = 150;
inline constexpr int TechnicalDataValueWidth = 110;

// ---- Files of the page --------------------------------------------------------------------------

// Type folder + "P-Priloh/P-" + job number + "/".
QString AttachmentsFolderOf(const JobContext &job);
// The plain files of the folder, subfolders left out, in name order.
QStringList AttachmentFiles(const QString &folder);
