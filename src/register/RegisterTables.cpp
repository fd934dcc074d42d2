/*
 * Defines the room, item and measurement tables of a register, loads and saves them as one set of
 * three files, and keeps the register's settings and preset lists in ini files. A load first
 * finishes an interrupted save, then notes unreadable files and differing save stamps in
 * LoadedRegister; the save needs that same object, because it takes the target paths from it and
 * refuses to overwrite a file that could not be read. Settings are read in one go but written by
 * several functions, each touching its own keys. Writers return false and fill the optional error
 * text on failure.
 */
#include "register/RegisterTables.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The reserve fields every register table carries along.
// ri1 and ri2 carry the measurement types in items and measurements; in rooms they are reserve.
void appendReserveFields(QList<FieldDef> &defs)
{
    // These names are added to the room, item and measurement lists alike, so none of those lists
    // may use one of them for a field of its own.
    defs.append({ u"rs1"_s, FieldType::Text, 20 });
    defs.append({ u"rs2"_s, FieldType::Text, 20 });
    defs.append({ u"rs3"_s, FieldType::Text, 50 });
    defs.append({ u"ri1"_s, FieldType::Integer, 0 });
    defs.append({ u"ri2"_s, FieldType::Integer, 0 });
    defs.append({ u"ri3"_s, FieldType::Integer, 0 });
    defs.append({ u"rf1"_s, FieldType::Float, 0 });
    defs.append({ u"rf2"_s, FieldType::Float, 0 });
    defs.append({ u"rf3"_s, FieldType::Float, 0 });
}

// Leaves the table open and empty: rows it held are gone, so this must run before a file is
// loaded, not after. The index is set before the data set is created.
void defineTable(ClientDataSet &table, const QList<FieldDef> &defs, const QString &index)
{
    if (table.active())
        table.Close();
    table.setFieldDefs(defs);
    table.setIndexFieldNames(index);
    table.CreateDataSet();
}

QString nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// ---- The three-file save ----------------------------------------------------------------------

const QString UnchangedNote = u"Soubory registru zůstaly beze změny."_s;

// Returns false so that a caller can set the message and leave in one statement; `error` may be
// null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// ---- Settings --------------------------------------------------------------------------------

const QString SystemSection = u"System"_s;
const QString ReportSection = u"Zprava"_s;
const QString MeasurementSection = u"Mereni"_s;
const QString RememberedSection = u"ZalPoslZobrSpot"_s;
const QString SubjectSection = u"NazevObjektu"_s;
const QString AltSection = u"1153"_s;
const QString LineCountKey = u"PocRadku"_s;
const QString PresetCountKey = u"Pocet"_s;

// An unknown kind gives an empty text, which then becomes an empty first line in
// DefaultSubjectLines.
QString pluralName(const QString &kind)
{
    if (kind == u"s"_s)
        return u"spotřebiče"_s;
    if (kind == u"n"_s)
        return u"nářadí"_s;
    if (kind == u"v"_s)
        return u"svářečky"_s;
    if (kind == u"z"_s)
        return u"zdravotnické přístroje"_s;
    return {};
}

// The number of a subject line key "r12", 0 for any other key.
int subjectLineNumber(const QString &key)
{
    // "PocRadku" fails on its first letter and "rx" on the number, so both give 0 and are never
    // taken for a surplus line by writeSubjectLines.
    if (key.size() < 2 || key.front().toLower() != u'r')
        return 0;
    bool ok = false;
    const int number = key.mid(1).toInt(&ok);
    return ok ? number : 0;
}

// PocRadku and the lines r1, r2 … (at most 255).
bool writeSubjectLines(IniFile &ini, const QStringList &subjectLines)
{
    // Lines beyond the limit are dropped. The count is written even when it is 0, since
    // ReadRegisterSettings takes a missing count as a subject never saved and fills in the default
    // lines.
    const int lines = std::min(int(subjectLines.size()), MaxSubjectLines);
    bool written = ini.WriteInteger(SubjectSection, LineCountKey, lines);
    // `&=` does not short-circuit: after one failed write the remaining ones are still tried, and
    // the failure is kept in the result.
    for (int n = 1; n <= lines; ++n)
        written &= ini.WriteString(SubjectSection, u"r%1"_s.arg(n), subjectLines[n - 1]);
    // Lines of a longer subject saved before would otherwise come back with a hand-edited count.
    for (const QString &key : ini.ReadSection(SubjectSection))
        if (subjectLineNumber(key) > lines)
            written &= ini.DeleteKey(SubjectSection, key);
    return written;
}

// Must be called right after the writes, while `ini` still holds their error. On success `error`
// is left as it was.
bool reportWrite(bool written, const IniFile &ini, QString *error)
{
    if (!written && error)
        *error = ini.lastError();
    return written;
}

} // namespace

// ---- Field lists -----------------------------------------------------------------------------

QList<FieldDef> RoomFieldDefs()
{
    // LoadRegisterTables compares this list with the table's own fields and defines the table anew
    // when they differ, so a change here also reaches tables that are already open.
    QList<FieldDef> defs = {
        { u"idMist"_s, FieldType::AutoInc, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        { u"NazevMist"_s, FieldType::Text, 50 },
        { u"Spotrebicu"_s, FieldType::Integer, 0 },
        { u"Vadnych"_s, FieldType::Integer, 0 },
    };
    appendReserveFields(defs);
    return defs;
}

QList<FieldDef> ItemFieldDefs()
{
    QList<FieldDef> defs = {
        { u"idSpot"_s, FieldType::AutoInc, 0 },
        { u"idMist"_s, FieldType::Integer, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        { u"TimeStamp"_s, FieldType::Integer, 0 },
        { u"Nazev"_s, FieldType::Text, 50 },
        { u"DatMerPosl"_s, FieldType::Date, 0 },
        { u"DatMerPristi"_s, FieldType::Date, 0 },
        { u"Stav"_s, FieldType::Integer, 0 },
        { u"TridaOchr"_s, FieldType::Text, 5 },
        { u"DruhSpot"_s, FieldType::Text, 25 },
        { u"Skupina"_s, FieldType::Text, 1 },
        { u"Interval"_s, FieldType::Integer, 0 },
        { u"CisloKarty"_s, FieldType::Text, 25 },
        { u"InvCislo"_s, FieldType::Text, 25 },
        { u"Vyrobce"_s, FieldType::Text, 25 },
        { u"TypoveOznaceni"_s, FieldType::Text, 25 },
        { u"VyrobniCislo"_s, FieldType::Text, 25 },
        { u"RokVyroby"_s, FieldType::Text, 4 },
        { u"Majitel"_s, FieldType::Text, 30 },
        { u"Provozovatel"_s, FieldType::Text, 30 },
        { u"mpNazev"_s, FieldType::Text, 20 },
        { u"mpCislo"_s, FieldType::Text, 20 },
        { u"mpKalibrace"_s, FieldType::Text, 20 },
        { u"PrivodTyp"_s, FieldType::Text, 20 },
        { u"PrivodDelka"_s, FieldType::Float, 0 },
        { u"PrivodPrurez"_s, FieldType::Float, 0 },
        { u"Napeti"_s, FieldType::Text, 10 },
        { u"Prikon"_s, FieldType::Integer, 0 },
        { u"Proud"_s, FieldType::Float, 0 },
        { u"Poznamka"_s, FieldType::Memo, 0 },
        { u"ZkFunkcni"_s, FieldType::Integer, 0 },
        { u"ZkVizualni"_s, FieldType::Integer, 0 },
        { u"Zk3"_s, FieldType::Integer, 0 },
    };
    appendReserveFields(defs);
    // Adds mp2Nazev, mp2Cislo, mp2Kalibrace and the same three for mp3. They stand after the
    // reserve fields, apart from the first mpNazev group.
    for (const QString &n : { u"2"_s, u"3"_s }) {
        defs.append({ u"mp%1Nazev"_s.arg(n), FieldType::Text, 20 });
        defs.append({ u"mp%1Cislo"_s.arg(n), FieldType::Text, 20 });
        defs.append({ u"mp%1Kalibrace"_s.arg(n), FieldType::Text, 20 });
    }
    return defs;
}

QList<FieldDef> MeasurementFieldDefs()
{
    QList<FieldDef> defs = {
        { u"idMer"_s, FieldType::AutoInc, 0 },
        { u"idSpot"_s, FieldType::Integer, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        { u"DatMer"_s, FieldType::Date, 0 },
        { u"DatPristi"_s, FieldType::Date, 0 },
        { u"Stav"_s, FieldType::Integer, 0 },
        { u"OdporOV"_s, FieldType::Float, 0 },
        { u"IzolOdpor"_s, FieldType::Float, 0 },
        { u"M1"_s, FieldType::Float, 0 },
        { u"M2"_s, FieldType::Float, 0 },
        { u"M3"_s, FieldType::Float, 0 },
        { u"M4"_s, FieldType::Float, 0 },
        { u"M5"_s, FieldType::Float, 0 },
        { u"Zjisteno"_s, FieldType::Text, 50 },
        { u"RT"_s, FieldType::Text, 35 },
        { u"ZkFunkcni"_s, FieldType::Integer, 0 },
        { u"ZkVizualni"_s, FieldType::Integer, 0 },
        { u"Zk3"_s, FieldType::Integer, 0 },
    };
    appendReserveFields(defs);
    return defs;
}

void DefineRoomTable(ClientDataSet &rooms)
{
    defineTable(rooms, RoomFieldDefs(), u"Sort"_s);
}

void DefineItemTable(ClientDataSet &items)
{
    defineTable(items, ItemFieldDefs(), u"Sort"_s);
}

void DefineMeasurementTable(ClientDataSet &measurements)
{
    // Sorting by date first puts an item's newest measurement last, which ItemRecordAt relies on
    // when it takes the last row as the current one. Sort decides between measurements of the same
    // day.
    defineTable(measurements, MeasurementFieldDefs(), u"DatMer;Sort"_s);
}

// The tables come out open and with the current fields, so LoadRegisterTables can load into them
// without defining them again.
FreshRegisterTables::FreshRegisterTables()
{
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
}

// ---- Where a register lives ------------------------------------------------------------------

RegisterJob RegisterJob::current()
{
    return { Globals.Job.CurrentJobType, Globals.Job.CurrentTypeDir, Globals.Job.CurrentJobNumber };
}

RegisterFiles RegisterJob::files() const
{
    // The file name is the folder's first two characters followed by the job number: a folder
    // starting with "07" and job 15 give "0715.xw". No separator is put between typeDir and the
    // folder, so typeDir must end with one.
    const auto file
        = [this](const QString &folder) { return typeDir + folder + u'/' + folder.left(2) + jobNumber + u".xw"_s; };
    return { file(DataLayout::RegisterRoomsFolder), file(DataLayout::RegisterItemsFolder),
        file(DataLayout::RegisterMeasurementsFolder) };
}

QString RegisterJob::settingsFile() const
{
    return typeDir + ChapterFolderOfType(kind, 0) + u"/0-"_s + jobNumber + u".xwi"_s;
}

// The job number is not part of the path, so jobs with the same typeDir share these presets.
QString RegisterJob::presetsFile() const
{
    return typeDir + DataLayout::RegisterPresetsFile;
}

// ---- Loading and saving the tables -----------------------------------------------------------

LoadedRegister LoadRegisterTables(const RegisterTables &tables, const RegisterFiles &files)
{
    // The paths are kept with the result because SaveRegisterTables writes to them, whatever job
    // is current by then.
    LoadedRegister loaded;
    loaded.files = files;
    // A save of the three that a kill cut short is finished first, forward or back.
    QString unfinished;
    // This has to come before the first table is read, or the tables could be filled from a
    // half-replaced set.
    if (!RecoverFilesTogether({ files.rooms, files.items, files.measurements }, &unfinished))
        loaded.mixedSet = unfinished;
    const auto load = [&loaded](ClientDataSet &table, const QList<FieldDef> &defs, void (*define)(ClientDataSet &),
                          const QString &path) {
        // A table that is already open with the right fields is not defined again. A failed load
        // is noted and the next table is still tried, so the caller learns of every unreadable
        // file at once.
        if (table.fieldDefs() != defs || !table.active())
            define(table);
        const ClientDataSet::LoadResult result = table.LoadFromFile(path);
        if (!result.ok()) {
            loaded.errors.append(result.error);
            loaded.unreadableFiles.append(path);
        }
    };
    load(tables.rooms, RoomFieldDefs(), DefineRoomTable, files.rooms);
    load(tables.items, ItemFieldDefs(), DefineItemTable, files.items);
    load(tables.measurements, MeasurementFieldDefs(), DefineMeasurementTable, files.measurements);

    // Only files that were read count: a missing one is an empty table of any save.
    QStringList present;
    QSet<QString> stamps;
    // The table's stamp is the one its file brought along. Three files of one save add the same
    // stamp three times and leave one entry in the set; two entries or more mean that different
    // saves are mixed.
    for (const auto &[table, path] : { std::pair { &tables.rooms, &files.rooms }, { &tables.items, &files.items },
             { &tables.measurements, &files.measurements } }) {
        if (QFileInfo::exists(*path) && !loaded.unreadableFiles.contains(*path)) {
            present.append(nativeName(*path));
            stamps.insert(table->stamp());
        }
    }
    // A message from the recovery above takes precedence, as it already tells what went wrong with
    // the set.
    if (stamps.size() > 1 && loaded.mixedSet.isEmpty())
        loaded.mixedSet = u"Soubory registru %1 nepocházejí ze stejného uložení (ukládání bylo nejspíš přerušeno), "
                          u"proto k sobě nemusí pasovat. Zkontrolujte místa, spotřebiče a měření; při dalším "
                          u"uložení se soubory opět uloží společně."_s.arg(present.join(u", "_s));
    return loaded;
}

// Works in two phases: all three tables are written to temporary files, then ReplaceFilesTogether
// swaps them in. A failure in the first phase leaves the register's files as they were.
bool SaveRegisterTables(const RegisterTables &tables, const LoadedRegister &loaded, QString *error)
{
    // A table whose file could not be read does not hold that file's rows, and saving it would
    // wipe them out. Taking front() relies on ok() being false only when an unreadable file is
    // listed.
    if (!loaded.ok())
        return fail(error,
            u"Registr nebyl uložen: soubor %1 se při otevření nepodařilo načíst, proto jej program nepřepíše. %2"_s.arg(
                nativeName(loaded.unreadableFiles.front()), UnchangedNote));

    const std::pair<ClientDataSet *, QString> parts[] = { { &tables.rooms, loaded.files.rooms },
        { &tables.items, loaded.files.items }, { &tables.measurements, loaded.files.measurements } };

    // All new versions first; the old files are not touched until every one is complete. One
    // stamp goes into all three, so a set mixed by a save cut short is known at the next load.
    const QString stamp = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<StagedFile> staged;
    for (const auto &[table, target] : parts) {
        table->setStamp(stamp);
        // The entry is added before the write, so that when the write fails, the clean-up loop
        // also removes the partly written file along with the finished ones.
        staged.append({ TemporaryPathFor(target), target });
        if (!table->SaveToFile(staged.back().temporary)) {
            for (const StagedFile &file : std::as_const(staged))
                QFile::remove(file.temporary);
            return fail(error,
                u"Registr nebyl uložen: soubor %1 se nepodařilo zapsat (plný disk nebo chybějící oprávnění). %2"_s.arg(
                    nativeName(target), UnchangedNote));
        }
    }

    QString failure;
    bool putBack = false;
    if (ReplaceFilesTogether(staged, &failure, &putBack))
        return true;
    // Without the old files put back, the set on disk may be mixed, so the message must not claim
    // that nothing changed. The note about unchanged files is added only in the case below.
    if (!putBack)
        return fail(error, u"Registr se nepodařilo uložit celý. "_s + failure);
    return fail(error, u"Registr nebyl uložen. %1 %2"_s.arg(failure, UnchangedNote));
}

// ---- Settings --------------------------------------------------------------------------------

RememberedValues EmptyRememberedValues()
{
    return { { { u"Majitel"_s, {} }, { u"Provozovatel"_s, {} }, { u"mpNazev"_s, {} }, { u"mpCislo"_s, {} },
        { u"mpKalibrace"_s, {} } } };
}

// Keeps the last non-empty text of each remembered field: an item with an empty Majitel does not
// erase the one remembered from an earlier item. Without a current row nothing changes.
void RememberItemValues(RememberedValues &values, ClientDataSet &items)
{
    if (!HasCurrentRow(items))
        return;
    for (RememberedValue &value : values) {
        const QString text = items.FieldByName(value.field).asString();
        if (!text.isEmpty())
            value.text = text;
    }
}

QStringList DefaultSubjectLines(const QString &kind, const RegisterCustomer &customer)
{
    // An empty line separates the kind from the customer. With kind "s", a Firma and a Mesto but
    // no Ulice, the result has four lines: "spotřebiče", an empty one, Firma, Mesto.
    QStringList lines = { pluralName(kind), QString() };
    for (const QString &field : { customer.Firma, customer.Ulice, customer.Mesto })
        if (!field.isEmpty())
            lines.append(field);
    return lines;
}

RegisterSettings ReadRegisterSettings(const RegisterJob &job, const RegisterCustomer &customer)
{
    const IniFile ini(job.settingsFile());
    RegisterSettings settings;
    settings.FilterStamp = ini.ReadInteger(SystemSection, u"TimeStamp"_s, 0);
    // The reader fell back on the defaults of everything when the file could not be read.
    settings.error = ini.lastError();

    const int days = ini.ReadInteger(SystemSection, u"ZaPoslDni"_s, DefaultRecentDays);
    // A number out of range is replaced by the default, not moved to the nearer limit.
    settings.RecentDays = days >= MinRecentDays && days <= MaxRecentDays ? days : DefaultRecentDays;
    settings.SerialNumberCaption = ini.ReadString(SystemSection, u"VyrobniCislo"_s, DefaultSerialNumberCaption);
    settings.ShowSerialHint = ini.ReadBool(SystemSection, u"VyrobniCisloUkazovatHint"_s, true);
    settings.ReportNumber = ini.ReadString(ReportSection, u"Cislo"_s, {});
    settings.MeasurementDate = ini.ReadDate(MeasurementSection, u"Datum"_s, Today());

    for (RememberedValue &value : settings.Remembered)
        value.text = ini.ReadString(RememberedSection, value.field, {});
    // Owner and operator fall back on the customer's name, also when an empty text was stored. The
    // mp fields stay empty.
    for (RememberedValue &value : settings.Remembered)
        if ((value.field == u"Majitel"_s || value.field == u"Provozovatel"_s) && value.text.isEmpty())
            value.text = customer.Firma;

    // -1 stands for a missing count. A stored 0 is a subject emptied on purpose and stays empty
    // instead of getting the default lines.
    const int lines = ini.ReadInteger(SubjectSection, LineCountKey, -1);
    if (lines < 0) {
        settings.SubjectLines = DefaultSubjectLines(job.kind, customer);
    } else {
        // A line missing within the count is read as an empty text, so the lines after it keep
        // their places.
        for (int n = 1; n <= std::min(lines, MaxSubjectLines); ++n)
            settings.SubjectLines.append(ini.ReadString(SubjectSection, u"r%1"_s.arg(n), {}));
    }

    settings.AltHeading = ini.ReadString(AltSection, u"Nadpis"_s, {});
    settings.AltNorm = ini.ReadString(AltSection, u"Norma"_s, {});
    return settings;
}

// Leaves out ZaPoslDni, VyrobniCislo, VyrobniCisloUkazovatHint and the alternative heading; these
// have writers of their own and keep their stored values here.
bool WriteRegisterSettings(const QString &settingsFile, const RegisterSettings &settings, QString *error)
{
    IniFile ini(settingsFile);
    IniFile::Batch batch(ini);
    // A refused write (an unreadable file) leaves nothing for the batch to write, so each counts.
    bool written = ini.WriteString(SystemSection, u"TimeStamp"_s, QString::number(settings.FilterStamp));
    written &= ini.WriteString(ReportSection, u"Cislo"_s, settings.ReportNumber);
    // The keys count from 1 and the columns from 0: the first column is stored under M1V, M1J and
    // M1F.
    for (int n = 1; n <= int(settings.MeasuredColumns.size()); ++n) {
        const MeasuredValueColumn &column = settings.MeasuredColumns[n - 1];
        written &= ini.WriteString(MeasurementSection, u"M%1V"_s.arg(n), column.caption);
        written &= ini.WriteString(MeasurementSection, u"M%1J"_s.arg(n), StripFirstAndLast(column.unitLabel));
        written &= ini.WriteString(MeasurementSection, u"M%1F"_s.arg(n), column.format);
    }
    written &= ini.WriteDate(MeasurementSection, u"Datum"_s, settings.MeasurementDate);
    for (const RememberedValue &value : settings.Remembered)
        written &= ini.WriteString(RememberedSection, value.field, value.text);

    written &= writeSubjectLines(ini, settings.SubjectLines);
    // The flush stands first in the condition so that it runs even after a failed write; the other
    // way round, `&&` would skip it.
    written = batch.flush() && written;
    return reportWrite(written, ini, error);
}

// Saves just the report number and the subject, with the same trimming of surplus lines as the
// full save, and leaves the other settings alone.
bool WriteRegisterSubject(
    const QString &settingsFile, const QString &reportNumber, const QStringList &subjectLines, QString *error)
{
    IniFile ini(settingsFile);
    IniFile::Batch batch(ini);
    bool written = ini.WriteString(ReportSection, u"Cislo"_s, reportNumber);
    written &= writeSubjectLines(ini, subjectLines);
    written = batch.flush() && written;
    return reportWrite(written, ini, error);
}

bool WriteRecentDays(const QString &settingsFile, int days, QString *error)
{
    IniFile ini(settingsFile);
    return reportWrite(ini.WriteInteger(SystemSection, u"ZaPoslDni"_s, days), ini, error);
}

bool WriteSerialNumberCaption(const QString &settingsFile, const QString &caption, QString *error)
{
    IniFile ini(settingsFile);
    return reportWrite(ini.WriteString(SystemSection, u"VyrobniCislo"_s, caption), ini, error);
}

bool WriteShowSerialHint(const QString &settingsFile, bool show, QString *error)
{
    IniFile ini(settingsFile);
    return reportWrite(ini.WriteBool(SystemSection, u"VyrobniCisloUkazovatHint"_s, show), ini, error);
}

bool WriteAltHeading(const QString &settingsFile, const QString &heading, const QString &norm, QString *error)
{
    IniFile ini(settingsFile);
    IniFile::Batch batch(ini);
    bool written = ini.WriteString(AltSection, u"Nadpis"_s, heading);
    written &= ini.WriteString(AltSection, u"Norma"_s, norm);
    written &= batch.flush();
    return reportWrite(written, ini, error);
}

QString AutomaticReportNumber(const QString &kind, double datVykonanoOd, const QString &jobNumber)
{
    // A day number that gives no valid date passes year 0 on to DefaultReportNumber.
    const QDate date = DateOfDayNumber(datVykonanoOd);
    return DefaultReportNumber(kind, date.isValid() ? date.year() : 0, jobNumber);
}

// A number equal to the automatic one is stored as empty, so it keeps following the job's year and
// number when they change. The spaces around it are ignored for the comparison only; a number of
// the user's own is stored as typed.
QString ReportNumberToStore(const QString &editText, const QString &automatic)
{
    return TrimBothSpaces(editText) == automatic ? QString() : editText;
}

// Counterpart of ReportNumberToStore: clearing the edit field stores an empty text, and the
// automatic number shows again.
QString ReportNumberToShow(const QString &stored, const QString &automatic)
{
    return stored.isEmpty() ? automatic : stored;
}

// ---- Preset lists ----------------------------------------------------------------------------

QString PresetSection(const QString &field)
{
    return u"Def-"_s + field;
}

// The field decides how far a list is shared: names, makers and kinds among jobs with the same
// typeDir, owners and operators within one job, voltages across the whole data folder. An empty
// path means that the field has no list; ReadPresetList then returns an empty one and
// WritePresetList fails.
QString PresetFile(const RegisterJob &job, const QString &field)
{
    if (field == u"Nazev"_s || field == u"Vyrobce"_s || field == u"DruhSpot"_s)
        return job.presetsFile();
    if (field == u"Majitel"_s || field == u"Provozovatel"_s)
        return job.settingsFile();
    if (field == u"Napeti"_s)
        return Globals.DataDir + DataLayout::RegisterVoltagePresetsFile;
    return {};
}

// Used by ReadPresetList as long as no list is stored. Kinds other than "n" and "s" get no names
// or makers.
QStringList BuiltInPresets(const QString &field, const QString &kind, const QString &customerFirma)
{
    if (field == u"Nazev"_s) {
        if (kind == u"n"_s)
            return { u"vrtačka"_s, u"pila"_s };
        if (kind == u"s"_s)
            return { u"počítač"_s, u"monitor"_s, u"tiskárna"_s };
        return {};
    }
    if (field == u"Vyrobce"_s) {
        if (kind == u"n"_s)
            return { u"DeWalt"_s, u"Bosch"_s };
        if (kind == u"s"_s)
            return { u"IPB"_s, u"Hewlett-Packard"_s, u"Cannon"_s };
        return {};
    }
    if (field == u"Majitel"_s || field == u"Provozovatel"_s)
        return { customerFirma };
    if (field == u"Napeti"_s)
        return { u"5"_s, u"230"_s, u"400"_s, u"3x400"_s };
    return {};
}

PresetList ReadPresetList(const RegisterJob &job, const QString &field, const QString &customerFirma)
{
    PresetList list;
    const QString path = PresetFile(job, field);
    if (path.isEmpty())
        return list;
    const IniFile ini(path);
    const QString section = PresetSection(field);
    const int count = ini.ReadInteger(section, PresetCountKey, -1);
    list.error = ini.lastError();
    // A missing count means that no list was ever stored. A stored 0 does not lead here, so a list
    // the user has emptied stays empty and the built-in entries do not return.
    if (count < 0) {
        list.entries = BuiltInPresets(field, job.kind, customerFirma);
        list.builtIn = true;
        return list;
    }
    // A count typed by hand cannot make the reader walk beyond what the file holds.
    const int keys = int(ini.ReadSection(section).size()) - 1;
    for (int n = 1; n <= std::min(count, keys); ++n)
        list.entries.append(ini.ReadString(section, QString::number(n), {}));
    return list;
}

bool WritePresetList(const RegisterJob &job, const QString &field, const QStringList &entries, QString *error)
{
    const QString path = PresetFile(job, field);
    if (path.isEmpty())
        return fail(error, u"Pro pole %1 se žádný seznam nevede."_s.arg(field));
    IniFile ini(path);
    IniFile::Batch batch(ini);
    const QString section = PresetSection(field);
    // Erasing the section first removes the entries of a longer list: going from five entries to
    // two would otherwise leave keys 3 to 5 behind.
    bool written = ini.EraseSection(section);
    written &= ini.WriteInteger(section, PresetCountKey, int(entries.size()));
    for (int n = 1; n <= int(entries.size()); ++n)
        written &= ini.WriteString(section, QString::number(n), entries[n - 1]);
    written = batch.flush() && written;
    return reportWrite(written, ini, error);
}

QStringList PresetDropDownItems(const QStringList &entries)
{
    // With three entries the empty line is at index 3 and the settings entry at index 4, always
    // the last.
    return entries + QStringList { QString(), PresetSettingsEntry };
}

// Sorts positions and leaves the table as it is: keys 7, 3, 5 give 1, 2, 0. Rows with equal keys
// keep their table order. The positions hold only until the table's filter, order or rows change.
std::vector<int> RowsInKeyOrder(const ClientDataSet &table, const QString &keyField)
{
    std::vector<int> order(size_t(table.visibleCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const int key = table.fieldIndex(keyField);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return table.visibleRow(a).integer(key) < table.visibleRow(b).integer(key); });
    return order;
}
