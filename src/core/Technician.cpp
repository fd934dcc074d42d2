/*
 * Loads and stores the technician's record, the table of instruments and the stamp picture, all
 * under Globals.DataDir. LoadTechnician takes the current file or carries one row over from the
 * older one, makes sure a row exists and sets the role words in Globals from it. LoadInstruments
 * opens its table and adds the kinds it lacks; InstrumentKind then names the kind for a slot and
 * job letter by the same codes. The stamp is found through the extension kept in the settings, so
 * storing or removing one ends with writing that entry.
 */
#include "core/Technician.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/RowOperations.h"
#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

// The order matters: the older file's layout is the first 18 entries, up to `Banka`. New fields
// belong after those, or the older file would be read with the wrong definitions.
const QList<FieldDef> technicianFields = {
    {u"CisloTechnika"_s, FieldType::AutoInc, 0}, {u"Sort"_s, FieldType::Text, 15},
    {u"Jmeno"_s, FieldType::Text, 35},           {u"Firma"_s, FieldType::Text, 50},
    {u"Ulice"_s, FieldType::Text, 35},           {u"Mesto"_s, FieldType::Text, 35},
    {u"PSC"_s, FieldType::Text, 6},              {u"EvidencniCislo"_s, FieldType::Text, 35},
    {u"Poznamka"_s, FieldType::Text, 50},        {u"Telefon"_s, FieldType::Text, 35},
    {u"Mobil"_s, FieldType::Text, 35},           {u"Fax"_s, FieldType::Text, 35},
    {u"EMail"_s, FieldType::Text, 50},           {u"Web"_s, FieldType::Text, 50},
    {u"ICO"_s, FieldType::Text, 10},             {u"DIC"_s, FieldType::Text, 12},
    {u"Ucet"_s, FieldType::Text, 20},            {u"Banka"_s, FieldType::Text, 50},
    {u"OpravneniCislo"_s, FieldType::Text, 50},  {u"RT"_s, FieldType::Boolean, 0},
    {u"rs1"_s, FieldType::Text, 20},             {u"rs2"_s, FieldType::Text, 20},
    {u"rs3"_s, FieldType::Text, 50},             {u"ri1"_s, FieldType::Integer, 0},
    {u"ri2"_s, FieldType::Integer, 0},           {u"ri3"_s, FieldType::Integer, 0},
    {u"rf1"_s, FieldType::Float, 0},             {u"rf2"_s, FieldType::Float, 0},
    {u"rf3"_s, FieldType::Float, 0},             {u"rb1"_s, FieldType::Boolean, 0},
    {u"rb2"_s, FieldType::Boolean, 0},           {u"rb3"_s, FieldType::Boolean, 0},
};

// Fields taken over from the older technician file.
const QStringList migratedFields = {u"Sort"_s,    u"Jmeno"_s, u"Firma"_s, u"Ulice"_s, u"Mesto"_s, u"PSC"_s,
                                    u"EvidencniCislo"_s, u"Poznamka"_s, u"Telefon"_s, u"Mobil"_s, u"Fax"_s,
                                    u"EMail"_s, u"Web"_s, u"ICO"_s, u"DIC"_s, u"Ucet"_s, u"Banka"_s};

// One instrument kind: `code` identifies its row in the `Kod` field, `sort` places it in the list
// and `caption` is the untranslated label.
struct InstrumentKindRow
{
    QString sort;
    QString code;
    QString caption;
};

QList<InstrumentKindRow> instrumentKinds()
{
    // The sort keys are compared as text, which is why "33" and "37" fall between "3" and "4".
    QList<InstrumentKindRow> kinds = {
        {u"1"_s, u"Izol"_s, u"izolační odpor"_s}, {u"2"_s, u"Zemni"_s, u"zemní odpory"_s},
        {u"3"_s, u"Ochr"_s, u"ochrana"_s},        {u"33"_s, u"Osvet"_s, u"osvětlení"_s},
        {u"37"_s, u"IzolP"_s, u"izolace podlahy"_s}, {u"4"_s, u"Dalsi1"_s, u"další přístroje"_s},
    };
    // Gives the keys "5" to "8".
    for (int n = 2; n <= 5; ++n)
        kinds.append({QString::number(n + 3), u"Dalsi%1"_s.arg(n), {}});
    // Gives the keys "90" to "99", which follow "8" as text. Counting on from the loop above would
    // reach "10" at n = 7, and that sorts before "2".
    for (int n = 6; n <= 15; ++n)
        kinds.append({QString::number(n + 84), u"Dalsi%1"_s.arg(n), {}});
    return kinds;
}

QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

// Picture kinds the stamp may be: the program draws them on title pages and printouts.
const QStringList stampExtensions = {u".jpg"_s, u".jpeg"_s, u".bmp"_s, u".png"_s, u".ico"_s};

// Only tells the user; the caller goes on and has to check whether the dataset is active.
void reportLoadError(const ClientDataSet::LoadResult &result)
{
    if (!result.ok())
        ShowMessageBox(result.error, mkError, mbOK);
}

// Leaves the new row unposted so that the caller can still fill in fields; the caller must post
// it. Text fields start as empty strings rather than nulls, while fields of other types keep what
// Append gave them.
void appendBlankTechnician(ClientDataSet &technicians, const QString &sort)
{
    technicians.Append();
    for (int f = 0; f < technicians.fieldCount(); ++f)
        if (technicians.fieldDefs()[f].type == FieldType::Text)
            technicians.fieldAt(f).setAsString(QString(u""_s));
    technicians.FieldByName(u"Sort"_s).setAsString(sort);
}

} // namespace

void DefineTechnicianFields(ClientDataSet &technicians)
{
    technicians.setFieldDefs(technicianFields);
}

// Cuts the layout after `Banka`, so `OpravneniCislo`, `RT` and the reserve fields are not part of
// it.
void DefineOldTechnicianFields(ClientDataSet &technicians)
{
    technicians.setFieldDefs(technicianFields.mid(0, 18));
}

void DefineInstrumentFields(ClientDataSet &instruments)
{
    instruments.setFieldDefs({
        {u"Kod"_s, FieldType::Text, 10},
        {u"Nazev"_s, FieldType::Text, 20},
        {u"VyrCislo"_s, FieldType::Text, 12},
        {u"DatKalibrace"_s, FieldType::Text, 10},
        {u"Poznamka"_s, FieldType::Text, 20},
        {u"Sort"_s, FieldType::Text, 15},
        {u"PopisPrn"_s, FieldType::Text, 30},
        {u"PopisScr"_s, FieldType::Text, 30},
        {u"TlacitkoCopy"_s, FieldType::Integer, 0},
        {u"TlacitkoPaste"_s, FieldType::Integer, 0},
    });
}

QString TechnicianFilePath()
{
    return Globals.DataDir + DataLayout::TechnicianFile + Globals.ProfileSuffix;
}

QString OldTechnicianFilePath()
{
    return Globals.DataDir + DataLayout::OldTechnicianFile + Globals.ProfileSuffix;
}

// Carries no ProfileSuffix, unlike the technician paths, so all profiles with the same data
// directory use one instrument table.
QString InstrumentsFilePath()
{
    return Globals.DataDir + DataLayout::InstrumentsFile;
}

// Sets the flag and the four words together, so that texts built from them agree about the role.
void ApplyRoleWords(bool certified)
{
    RoleWords &roles = Globals.Roles;
    roles.TechnicianIsRT = certified;
    roles.RoleTitle = certified ? u"Revizní technik"_s : u"Technik"_s;
    roles.RoleTitleGenitive = certified ? u"revizního technika"_s : u"technika"_s;
    roles.InspectionWord = certified ? u"tessora"_s : u"zkouška"_s;
    roles.InspectionWordGenitive = certified ? u"tessora"_s : u"zkoušky"_s;
}

bool SaveTechnicianTable(ClientDataSet &table, const QString &path)
{
    QString error;
    if (table.SaveToFile(path, &error))
        return true;
    ShowMessageBox(error, mkError, mbOK);
    return false;
}

void LoadTechnician(ClientDataSet &technicians)
{
    // A dataset that already has fields keeps its own definitions.
    if (technicians.fieldCount() == 0)
        DefineTechnicianFields(technicians);
    // Once the current file exists the older one is no longer looked at, even when loading fails.
    if (QFileInfo::exists(TechnicianFilePath())) {
        reportLoadError(technicians.LoadFromFile(TechnicianFilePath()));
    } else {
        technicians.CreateDataSet();
        if (QFileInfo::exists(OldTechnicianFilePath())) {
            ClientDataSet older;
            DefineOldTechnicianFields(older);
            const auto result = older.LoadFromFile(OldTechnicianFilePath());
            reportLoadError(result);
            // Only the first row of the older file is taken over, and only into an empty table.
            if (technicians.IsEmpty() && !older.IsEmpty()) {
                older.First();
                appendBlankTechnician(technicians, {});
                // Copies typed values, `Sort` included, which replaces the empty key given above.
                // `CisloTechnika` is not in the list, so the row gets its number from this table.
                for (const QString &field : migratedFields)
                    technicians.FieldByName(field).setValue(older.FieldByName(field).value());
                technicians.Post();
                // Saved at once, so the next start finds the current file and skips this branch.
                // If saving fails, the user sees the error and the takeover runs again next time.
                SaveTechnicianTable(technicians, TechnicianFilePath());
            }
        }
    }
    // After a failed load the dataset may be closed; an empty one lets the program go on.
    if (!technicians.active())
        technicians.CreateDataSet();
    // Later code can count on a current row. This blank one exists in memory only, as nothing here
    // saves it.
    if (technicians.IsEmpty()) {
        appendBlankTechnician(technicians, NewSortKey());
        technicians.Post();
    }
    // The role words are read from the current row, so the cursor has to be on the first one
    // before that.
    technicians.First();
    ApplyRoleWords(technicians.FieldByName(u"RT"_s).asBoolean());
}

void LoadInstruments(ClientDataSet &instruments)
{
    if (instruments.fieldCount() == 0)
        DefineInstrumentFields(instruments);
    reportLoadError(instruments.LoadFromFile(InstrumentsFilePath()));
    if (!instruments.active())
        instruments.CreateDataSet();
    // The index is set before rows are added, so kinds missing from the file take their place by
    // `Sort` instead of at the end.
    instruments.setIndexFieldNames(u"Sort"_s);
    EnsureInstrumentRows(instruments);
}

// Adds only kinds whose code is not found and leaves existing rows as the user edited them, so
// running it again adds nothing. A table holding just "Izol" gains the other 19 kinds.
void EnsureInstrumentRows(ClientDataSet &instruments)
{
    for (const InstrumentKindRow &kind : instrumentKinds()) {
        if (instruments.Lookup(u"Kod"_s, kind.code, u"Kod"_s).isValid())
            continue;
        // The label is translated when the row is made and stored that way; a later change of
        // language does not alter existing rows.
        const QString caption = TranslateUiText(kind.caption);
        instruments.Append();
        instruments.FieldByName(u"Kod"_s).setAsString(kind.code);
        instruments.FieldByName(u"PopisPrn"_s).setAsString(caption);
        instruments.FieldByName(u"PopisScr"_s).setAsString(caption);
        instruments.FieldByName(u"Sort"_s).setAsString(kind.sort);
        for (const QString &field : {u"Nazev"_s, u"VyrCislo"_s, u"DatKalibrace"_s, u"Poznamka"_s})
            instruments.FieldByName(field).setAsString(QString(u""_s));
        instruments.FieldByName(u"TlacitkoCopy"_s).setAsInteger(1);
        instruments.FieldByName(u"TlacitkoPaste"_s).setAsInteger(2);
        instruments.Post();
    }
    instruments.First();
}

// Returns the `Kod` value for a slot from 1 to 6 on a job type's form: slot 2 of "S" gives "Ochr",
// slot 1 of "H" gives "Zemni". Another slot, an unknown letter or a lower-case one gives an empty
// string.
QString InstrumentKind(int slot, const QString &typeLetter)
{
    if (slot < 1 || slot > 6 || typeLetter.size() != 1)
        return {};
    // Each list must hold six codes, since the slot check above is the only bound on the index
    // below. The codes have to exist in instrumentKinds as well, or no row would match them.
    QStringList kinds;
    switch (typeLetter.at(0).unicode()) {
    case u'E':
    case u'T':
    case u'V': kinds = {u"Izol"_s, u"Zemni"_s, u"Ochr"_s, u"Dalsi1"_s, u"Dalsi2"_s, u"Dalsi3"_s}; break;
    case u'H': kinds = {u"Zemni"_s, u"Dalsi1"_s, u"Dalsi2"_s, u"Dalsi3"_s, u"Dalsi4"_s, u"Dalsi5"_s}; break;
    case u'N':
    case u'O': kinds = {u"Osvet"_s, u"Dalsi1"_s, u"Dalsi2"_s, u"Dalsi3"_s, u"Dalsi4"_s, u"Dalsi5"_s}; break;
    case u'P': kinds = {u"IzolP"_s, u"Dalsi1"_s, u"Dalsi2"_s, u"Dalsi3"_s, u"Dalsi4"_s, u"Dalsi5"_s}; break;
    case u'S': kinds = {u"Izol"_s, u"Ochr"_s, u"Dalsi1"_s, u"Dalsi2"_s, u"Dalsi3"_s, u"Dalsi4"_s}; break;
    case u'U': kinds = {u"Dalsi1"_s, u"Dalsi2"_s, u"Dalsi3"_s, u"Dalsi4"_s, u"Dalsi5"_s, u"Dalsi6"_s}; break;
    default: return {};
    }
    return kinds[slot - 1];
}

QString InstrumentKindOfJob(int slot)
{
    return InstrumentKind(slot, Globals.Job.CurrentJobType);
}

QString InstrumentKindOfType(int slot, const QString &typeLetter)
{
    return InstrumentKind(slot, typeLetter);
}

// The extension includes its dot and is ".jpg" while the settings have no entry. After
// RemoveStampPicture it is ".del", which is no picture kind.
QString StampExtension()
{
    return IniFile(settingsPath()).ReadString(u"RAZITKO"_s, u"Ext"_s, u".jpg"_s);
}

QString StampFilePath()
{
    return Globals.DataDir + DataLayout::StampFileBase + StampExtension();
}

bool IsStampExtension(const QString &extension)
{
    return stampExtensions.contains(extension.toLower());
}

// Gives a null image when there is no usable stamp, so callers test isNull. A removed stamp
// already ends at the extension check.
QImage LoadStampPicture()
{
    if (!IsStampExtension(StampExtension()))
        return {};
    // A picture past the limit is no stamp the editor stored: no stamp, as for one that fails.
    if (!FileLimits::CheckSize(StampFilePath(), FileLimits::StampPicture).isEmpty())
        return {};
    QImageReader reader(StampFilePath());
    return reader.read();
}

bool StoreStampPicture(const QString &chosenFile)
{
    // Lower case and with the dot, to match the list: "Stamp.PNG" gives ".png". A name without a
    // suffix gives "." and is refused below.
    const QString extension = u'.' + QFileInfo(chosenFile).suffix().toLower();
    if (const QString tooLarge = FileLimits::CheckSize(chosenFile, FileLimits::StampPicture); !tooLarge.isEmpty()) {
        ShowMessageBox(u"Razítko se bohužel nepodařilo načíst. "_s + tooLarge, mkInformation, mbOK);
        return false;
    }
    QByteArray bytes;
    // The result is not used; an empty buffer leaves the picture null and leads to the message
    // about the format.
    ReadFileWithin(chosenFile, FileLimits::StampPicture, &bytes, nullptr);
    QImage picture;
    // Decoding only proves that the bytes are a picture. The file's own bytes are stored, so
    // nothing is lost by encoding again.
    if (stampExtensions.contains(extension) && !bytes.isEmpty())
        picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        ShowMessageBox(u"Razítko se bohužel nepodařilo načíst. Zkuste jiný formát."_s, mkInformation, mbOK);
        return false;
    }
    // The settings name the new picture only once it is stored, so a failure keeps the old stamp.
    QString error;
    IniFile settings(settingsPath());
    // The order of the two conditions matters: the extension is written only after the picture
    // was. A previous stamp with another extension stays on disk, but the settings no longer lead
    // to it.
    if (!WriteFileAtomically(Globals.DataDir + DataLayout::StampFileBase + extension, bytes, &error)
        || !settings.WriteString(u"RAZITKO"_s, u"Ext"_s, extension)) {
        // An empty `error` means the picture was written and the settings failed, so their message
        // is shown instead.
        ShowMessageBox(
            u"Razítko se nepodařilo uložit. "_s + (error.isEmpty() ? settings.lastError() : error), mkError, mbOK);
        return false;
    }
    return true;
}

// Deletes no file: it sets an extension that IsStampExtension rejects, so LoadStampPicture gives
// no picture until another stamp is stored.
void RemoveStampPicture()
{
    IniFile settings(settingsPath());
    if (!settings.WriteString(u"RAZITKO"_s, u"Ext"_s, u".del"_s))
        ShowMessageBox(u"Razítko se nepodařilo odebrat. "_s + settings.lastError(), mkError, mbOK);
}
