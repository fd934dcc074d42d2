#pragma once

#include "register/RegisterTables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The files of the companion tablet application: the list of its exports that wait on the tablet
// service for the technician, where a listed file is fetched from and stored, and the tablet
// export file itself, read into a fresh set of register tables. Plain work on texts and tables,
// no window and no network.

// ---- The list of exports waiting on the service ----------------------------------------------

inline const QString TabletListHeader = QStringLiteral("[Seznam-v-1]");
inline const QString TabletEndMarker = QStringLiteral("[konec]");
inline constexpr int TabletListRecordLines = 17;

struct TabletListRecord
{
    QString path; // line 1: the file's path on the service, "/" between folders
    double uploaded = 0; // line 3: date and time of the upload
    QString jobName; // line 4
    QString rooms; // line 5
    QString compliant; // line 6
    QString failing; // line 7
    QString items; // line 8

    bool operator==(const TabletListRecord &) const = default;
};

struct TabletList
{
    // Newest upload first; uploads of the same second keep the order of the list.
    std::vector<TabletListRecord> records;
    // Czech: the list broke off at a record whose date could not be read or that the reply cut
    // short; the records before it are kept. Empty for a whole list.
    QString error;
};

// The reply of the list request: nothing unless line 1 is "[Seznam-v-1]"; then records of 17
// lines until one would begin with "[konec]" or the lines run out.
TabletList ReadTabletExportList(const QStringList &lines);

// How the list shows the upload: "ddd dd. mm. yyyy  hh:mm      " and, in its hidden sort column,
// "yyyy-mm-dd hh:mm:ss".
QString TabletUploadText(double uploaded);
QString TabletUploadSortText(double uploaded);

// ---- Where a listed file comes from and goes to -------------------------------------------------

// The downloaded files stay in this folder of the appliance type folder.
inline const QString TabletDownloadSubfolder = QStringLiteral("imp-z-tab");

struct TabletFileLocation
{
    // "/xwt-tab/import/" + the listed path, each folder and the name percent-encoded.
    QString urlPath;
    // The listed path's last component: what the acknowledgement names.
    QString fileName;
    // The folder + the first 13 characters of the file name + the name's extension.
    QString localFile;

    bool operator==(const TabletFileLocation &) const = default;
};

// Where the listed path is fetched from and stored in `folder` (ending with "/"). A path that
// could lead anywhere else gives nothing and a Czech reason: an empty path, an absolute one, an
// empty, "." or ".." component, or a character that no file name may hold (a "\" among them).
std::optional<TabletFileLocation> LocateTabletFile(
    const QString &listedPath, const QString &folder, QString *error = nullptr);

// ---- The tablet export file --------------------------------------------------------------------

inline const QString TabletFileHeader = QStringLiteral("[xwt-tab-exp:s-1]");

struct TabletImportResult
{
    // False when line 1 is not "[xwt-tab-exp:s-1]": the tables stay empty.
    bool imported = false;
    // The last line is "[konec]"; without it what was read stays imported.
    bool endedProperly = false;
    // The steps for the window's log: every marker line read as its line number in six digits,
    // a blank and the line, then "chybný obsah souboru" or "chybný konec" where they apply.
    QStringList log;
    // Czech, one per section left out (cut short, or an item without its measurement): where it
    // begins, what it is and why.
    QStringList skipped;
    int rooms = 0;
    int items = 0;
};

// Reads the file into the three tables, which must be fresh (defined, empty, numbering from 1):
// one room per "[Mv1]" section (and a "(bez názvu)" room for items that have none), one item per
// "[Sv1]" section with its one measurement, the technician of the last "[RTv1]" and the owner,
// operator and instrument of the last "[Av1]". Each item's interval comes from the table for
// `kind` and its next date from its own measurement. The rooms count their items and the failing
// ones. Each line is read as UTF-8 when it is valid UTF-8, else as Windows-1250.
TabletImportResult ReadTabletExportFile(const QByteArray &bytes, const QString &kind, const RegisterTables &fresh);
