#pragma once

#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

// The rules of the grid-connection request forms that need no window: the appliance table, the
// main breaker, the length warnings, the job a form belongs to with its report number and date of
// issue, the technician's part, and the distribution companies' contact settings. The three forms
// and their printouts share them.

// ---- Appliance table ----------------------------------------------------------------------------

// One row of the appliance table: the kind shown and the code it is stored under.
struct ApplianceRow
{
    QString name;
    QString code;

    bool operator==(const ApplianceRow &) const = default;
};

// The codes are kept to this many characters.
inline constexpr int ApplianceCodeLength = 10;

// "Osvětlení#o": the text before the first "#" is shown, the text after it is the code (cut to
// ApplianceCodeLength). A text without "#" is shown whole and has no code.
ApplianceRow ParseApplianceRowText(const QString &text);

// The row texts of the two forms with a table; the last row is the total of the others.
QStringList EonApplianceRowTexts(); // 11 rows
QStringList EgdApplianceRowTexts(); // 8 rows

// The total of the input powers (all rows but the total itself): each value without "kW" and
// blanks read with the decimal comma; empty values count nothing. The shortest decimal text of
// the sum with 15 significant digits ("5,5", "12", "0,3"); empty when a value is no number.
QString ApplianceTotalText(const QStringList &powers);

// ---- Main breaker and lengths -------------------------------------------------------------------

// The main breaker without its unit: every capital "A" removed, blanks at both ends trimmed.
QString MainBreakerWithoutUnit(const QString &text);

enum class BreakerPhases { Unknown, One, Three };
// "1x" / "1 x" (either case of x) marks a single-phase breaker, "3x" / "3 x" a three-phase one;
// when both occur the three-phase mark wins.
BreakerPhases MainBreakerPhases(const QString &text);

// The length warning shows while the text is neither empty nor exactly `length` characters.
bool LengthWarningShown(const QString &text, int length);

// ---- The job of a form --------------------------------------------------------------------------

// The job a form was opened for; a form keeps it, so it reads and saves that job's files whatever
// the current-job globals say later.
struct ConnectionJob
{
    QString typeLetter;
    QString jobNumber; // six digits
    QString typeDir; // with a trailing "/"

    // typeDir + "P-Pripoj/P-" + job number + ".xwi"
    QString requestFile() const;
    // The job settings file.
    QString settingsFile() const;
    qint64 cisloAkce() const;
};
// The current job.
ConnectionJob CurrentConnectionJob();

// The report number (Zprava/Cislo; the job's default number when empty) and the date of issue
// (Datum/Vyhotoveni as "d. mmmm yyyy"; today when no date is stored) from the job settings file.
struct ConnectionHeader
{
    QString reportNumber;
    QString issueDate;
};
ConnectionHeader ReadConnectionHeader(const IniFile &settings, const ConnectionJob &job);

// The technician of the job (the row whose CisloTechnika is the job's RevizniTechnik), nothing
// when the job or the technician is not found.
std::optional<RowView> ConnectionTechnician(const ConnectionJob &job);
// A field of that row; empty without a row.
QString TechnicianField(const std::optional<RowView> &technician, const QString &field);

// ---- Joined texts -------------------------------------------------------------------------------

// "telefon (mobil)", or the one that is given, or empty.
QString PhoneWithMobileInBrackets(const QString &phone, const QString &mobile);
// "telefon, mobil", or the one that is given, or empty.
QString PhoneCommaMobile(const QString &phone, const QString &mobile);

// The installation firm's part of the EG.D form, filled from the technician and the job settings
// file into the edits that are still empty. A value made of fields that are all empty is empty.
struct InstallerPart
{
    QString nxefJmeno;
    QString nxefAdresa;
    QString nxefEmail;
    QString nxefTelefon;
    QString nxefIC;
    QString nxefPSC;
    QString nxefosved;
    QString nxemCisloZpravy;
    QString nxemDatumRevizniZpravy;

    bool operator==(const InstallerPart &) const = default;
};
InstallerPart InstallerPartValues(const std::optional<RowView> &technician, const ConnectionHeader &header);

// ---- Contacts of the distribution companies -----------------------------------------------------

// The companies' telephone, e-mail and web texts printed on their forms are settings of the
// program (tessora.ini, section PRIPOJENI), empty unless the user enters them.
namespace ConnectionContact {
inline const QString Section = QStringLiteral("PRIPOJENI");
inline const QString EgdWeb = QStringLiteral("EGD-Web");
inline const QString EgdEmail = QStringLiteral("EGD-EMail");
inline const QString EgdPhone = QStringLiteral("EGD-Telefon");
inline const QString CezPhone = QStringLiteral("CEZ-Telefon");
inline const QString CezEmail = QStringLiteral("CEZ-EMail");
inline const QString CezWeb = QStringLiteral("CEZ-Web");
} // namespace ConnectionContact
QString ConnectionContactText(const QString &key);
