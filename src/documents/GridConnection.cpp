/*
 * Supplies the values that grid connection forms are filled with: appliance rows, breaker phases,
 * file paths, the report header, the installer's details and contact texts. CurrentConnectionJob
 * takes the open job from Globals, and the other job functions work from that ConnectionJob. The
 * technician found for the job and the header read from its settings meet in InstallerPartValues.
 * Database values come from the main window's data sets, and a missing or closed set gives empty
 * results instead of an error.
 */
#include "documents/GridConnection.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

// ---- Appliance table ----------------------------------------------------------------------------

ApplianceRow ParseApplianceRowText(const QString &text)
{
    // Splits at the first '#': "Bojler#ova" gives the label "Bojler" and its code from "ova". Text
    // without a '#' is all label with an empty code, and a code longer than ApplianceCodeLength is
    // cut.
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return { text, {} };
    return { text.left(hash), text.mid(hash + 1).left(ApplianceCodeLength) };
}

QStringList EonApplianceRowTexts()
{
    // Each entry is a label and a code in the form ParseApplianceRowText splits. A label must not
    // contain '#', because the first one ends it.
    return {
        u"Osvětlení#o"_s,
        u"Elektrický sporák#ev"_s,
        u"Elektrické vytápění - například elektrokotel nebo podlahové vytápění#evp"_s,
        u"Elektrické akumulační vytápění#eva"_s,
        u"Tepelné čerpadlo#tc"_s,
        u"Klimatizace - vyplňte jen v případě, že se používá i k vytápění#k"_s,
        u"Průtokový ohřívač vody#ovp"_s,
        u"Bojler#ova"_s,
        u"Dobíjecí stanice k elektromobilu (wallbox)#eds"_s,
        u"Ostatní spotřebiče - uveďte:#osu"_s,
        u"Celkový instalovaný příkon#cip"_s,
    };
}

QStringList EgdApplianceRowTexts()
{
    // All eight codes here also occur in the longer list above, with differently worded labels; o,
    // ev and eds exist only there.
    return {
        u"Elektrické vytápění přímotopné (např. elektrokotel, podlahové vytápění, aj.)#evp"_s,
        u"Elektrické vytápění akumulační#eva"_s,
        u"Tepelné čerpadlo#tc"_s,
        u"Klimatizace (pouze, pokud je určena také k vytápění)#k"_s,
        u"Ohřev vody přímotopný#ovp"_s,
        u"Ohřev vody akumulační (bojler)#ova"_s,
        u"Ostatní spotřebiče - uveďte:#osu"_s,
        u"Celkový instalovaný příkon#cip"_s,
    };
}

QString ApplianceTotalText(const QStringList &powers)
{
    // Blank cells are skipped, so "2 kW", "" and "3 kW" give "5", and a list with only blanks
    // gives "0".
    double sum = 0;
    for (const QString &power : powers) {
        const QString value = RemoveSpaces(ReplaceText(power, u"kW"_s, {}));
        // Blankness is tested on the cell as typed. A cell holding just "kW" is therefore not
        // skipped but goes on to the number conversion.
        if (RemoveSpaces(power).isEmpty())
            continue;
        const std::optional<double> number = TryStrToFloat(value);
        // One unreadable power empties the whole total, so that a partial sum is never presented
        // as the total.
        if (!number)
            return {};
        sum += *number;
    }
    return FloatToStr(sum);
}

// ---- Main breaker and lengths -------------------------------------------------------------------

QString MainBreakerWithoutUnit(const QString &text)
{
    // "3x25 A" becomes "3x25"; the trim removes the space left in front of the unit.
    return TrimBothSpaces(ReplaceText(text, u"A"_s, {}));
}

BreakerPhases MainBreakerPhases(const QString &text)
{
    // Looks for the digit followed by x or X, with at most one space between, anywhere in the
    // text. "3x25" and "3 X 25" both count as three phases; a plain "25" matches neither digit.
    auto marks = [&text](QChar digit) {
        for (const QString &x : { u"x"_s, u" x"_s, u"X"_s, u" X"_s }) {
            if (text.contains(digit + x))
                return true;
        }
        return false;
    };
    // Three is tested first, so a text containing both marks counts as three-phase.
    if (marks(u'3'))
        return BreakerPhases::Three;
    if (marks(u'1'))
        return BreakerPhases::One;
    return BreakerPhases::Unknown;
}

bool LengthWarningShown(const QString &text, int length)
{
    // An empty field gives no warning, since nothing has been entered yet; otherwise the length
    // must match exactly, and both shorter and longer texts warn.
    return !text.isEmpty() && text.size() != length;
}

// ---- The job of a form --------------------------------------------------------------------------

QString ConnectionJob::requestFile() const
{
    // The folder is appended without a separator, so the slash has to come from typeDir or the
    // folder constant. Job 12 gets the file name P-12.xwi.
    return typeDir + DataLayout::GridConnectionFolder + u"/P-"_s + jobNumber + u".xwi"_s;
}

QString ConnectionJob::settingsFile() const
{
    // The job's own settings file, in the folder of chapter 0 for its type; job 12 gives 0-12.xwi.
    return typeDir + ChapterFolderOfType(typeLetter, 0) + u"/0-"_s + jobNumber + u".xwi"_s;
}

qint64 ConnectionJob::cisloAkce() const
{
    // A job number that is not a whole number converts to 0, and the lookup then searches for job
    // 0.
    return jobNumber.toLongLong();
}

ConnectionJob CurrentConnectionJob()
{
    const JobContext &job = Globals.Job;
    // The values are matched by position: type letter, job number, type directory.
    return { job.CurrentJobType, job.CurrentJobNumber, job.CurrentTypeDir };
}

namespace {

// Reads one field of the job's database record. Without an active data set it returns an invalid
// QVariant, which is also null, so callers need only one isNull test.
QVariant jobField(const ConnectionJob &job, const QString &field)
{
    if (!FormMain || !FormMain->cdsAkce || !FormMain->cdsAkce->active())
        return {};
    return FormMain->cdsAkce->Lookup(u"CisloAkce"_s, job.cisloAkce(), field);
}

} // namespace

ConnectionHeader ReadConnectionHeader(const IniFile &settings, const ConnectionJob &job)
{
    ConnectionHeader header;
    header.reportNumber = TrimBothSpaces(ReadIniText(settings, JobSettingsSection::Zprava, u"Cislo"_s));
    // An empty number in the settings is replaced by the default title number, built from the
    // type, the job number and the day the work began. EmptyDate stands in when that day is
    // unknown.
    if (header.reportNumber.isEmpty()) {
        const QVariant from = jobField(job, u"DatVykonanoOd"_s);
        const double day = from.isNull() ? EmptyDate : from.toDouble();
        header.reportNumber = TitleDefaultReportNumber(job.typeLetter, job.jobNumber, day);
    }
    const double issued = settings.ReadFloat(JobSettingsSection::Datum, u"Vyhotoveni"_s, EmptyDate);
    // Without a stored issue date today is used. Otherwise floor drops the time of day, so
    // 45000.75 becomes 45000.
    const double day = IsNoDate(issued) ? Today() : std::floor(issued);
    header.issueDate = FormatDateTime(u"d. mmmm yyyy"_s, day);
    return header;
}

// Finds the technician assigned to the job. Returns nothing when the data set is closed, the job
// has no technician or no row matches.
std::optional<RowView> ConnectionTechnician(const ConnectionJob &job)
{
    if (!FormMain || !FormMain->cdsTechnici || !FormMain->cdsTechnici->active())
        return std::nullopt;
    const QVariant technician = jobField(job, u"RevizniTechnik"_s);
    if (technician.isNull())
        return std::nullopt;
    const ClientDataSet &technicians = *FormMain->cdsTechnici;
    // Only visible rows are searched, so a technician hidden by a filter on the data set is not
    // found.
    for (int i = 0; i < technicians.visibleCount(); ++i) {
        const RowView row = technicians.visibleRow(i);
        // The null check comes first so that a row without a number is never compared as if it had
        // one.
        if (!row.isNull(u"CisloTechnika"_s) && row.integer(u"CisloTechnika"_s) == technician.toLongLong())
            return row;
    }
    return std::nullopt;
}

// Lets callers read fields without checking for a technician first; with none, every field is
// empty.
QString TechnicianField(const std::optional<RowView> &technician, const QString &field)
{
    return technician ? technician->text(field) : QString();
}

// ---- Joined texts -------------------------------------------------------------------------------

namespace {

// The separator and the end text are used only when both parts are present; a single part comes
// back bare.
QString joinBoth(const QString &a, const QString &separator, const QString &b, const QString &end = {})
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b + end;
}

} // namespace

QString PhoneWithMobileInBrackets(const QString &phone, const QString &mobile)
{
    // "123" and "456" give "123 (456)"; a mobile alone is returned without brackets.
    return joinBoth(phone, u" ("_s, mobile, u")"_s);
}

QString PhoneCommaMobile(const QString &phone, const QString &mobile)
{
    return joinBoth(phone, u", "_s, mobile);
}

// Without a technician the personal fields stay empty, while the report number and date are still
// filled from the header.
InstallerPart InstallerPartValues(const std::optional<RowView> &technician, const ConnectionHeader &header)
{
    auto field = [&technician](const QString &name) { return TechnicianField(technician, name); };
    // "a / b", or a alone when b is empty; nothing at all when both are.
    auto withOptional = [](const QString &a, const QString &separator, const QString &b) {
        if (b.isEmpty())
            return a;
        return a + separator + b;
    };
    InstallerPart p;
    p.nxefJmeno = withOptional(field(u"Jmeno"_s), u" / "_s, field(u"Firma"_s));
    const QString street = field(u"Ulice"_s);
    const QString town = field(u"Mesto"_s);
    // The check keeps two empty parts from leaving a lone comma in the address.
    p.nxefAdresa = street.isEmpty() && town.isEmpty() ? QString() : street + u", "_s + town;
    p.nxefEmail = field(u"EMail"_s);
    p.nxefTelefon = PhoneWithMobileInBrackets(field(u"Telefon"_s), field(u"Mobil"_s));
    p.nxefIC = withOptional(field(u"ICO"_s), u" / "_s, field(u"DIC"_s));
    p.nxefPSC = field(u"PSC"_s);
    p.nxefosved = field(u"EvidencniCislo"_s);
    p.nxemCisloZpravy = header.reportNumber;
    p.nxemDatumRevizniZpravy = header.issueDate;
    return p;
}

// ---- Contacts of the distribution companies -----------------------------------------------------

QString ConnectionContactText(const QString &key)
{
    // The settings file is opened anew on each call, so a changed contact is picked up without a
    // restart. A missing key gives an empty text.
    const IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    return TrimBothSpaces(settings.ReadString(ConnectionContact::Section, key, {}));
}
