/*
 * Carries switchboards and their circuits between jobs through an ini file. Export writes both
 * tables row by row into a temporary file and then puts it in place of the old one. Import first
 * reads and checks the whole file without changing the tables, then appends switchboards, notes
 * which new key each old one got, and attaches the circuits by that list. The Sort key given to
 * each appended row is the handle for finding it again, both to learn its new key and to remove it
 * after a failure.
 */
#include "editor/SwitchboardTransfer.h"

#include "core/FormDB.h"
#include "core/PageTextFiles.h"
#include "core/RowOperations.h"
#include "editor/Form3rozv.h"
#include "editor/JobSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString KeyField = u"CisloMista"_s;
const QString SortField = u"Sort"_s;
const QString CountSection = u"Poc"_s;

// These names serve as keys in the Poc section and as prefixes of the row sections, so changing
// one makes existing transfer files unreadable for that table.
const QString BoardsName = u"cdsRozv1"_s;
const QString CircuitsName = u"cdsRozv2"_s;

// A value of the transfer file on one line: line breaks as 0x01 0x02, and a ">" in front where
// the ini reader would lose something the circuit needs (leading blanks, as in the impedance part
// of IzolacniOdpor, a leading ">" or enclosing quotes).
QString encodeTransferText(const QString &text)
{
    const QString joined = JoinLinesForIni(text, ContactsLineBreak);
    if (joined.isEmpty())
        return joined;
    const QChar first = joined.front();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    const bool quoted = joined.size() >= 2 && first == joined.back() && (first == u'"' || first == u'\'');
    // A text that itself starts with ">" needs the guard too, because decoding takes a leading ">"
    // for the guard and strips it.
    const bool needsGuard = first == u' ' || first == u'\t' || first == u'>' || quoted;
    return needsGuard ? ProtectBlanks(joined) : joined;
}

QString decodeTransferText(const QString &stored)
{
    // Undoes the encoding in reverse order: the guard was put on last, so it comes off before the
    // line breaks are restored.
    return SplitLinesFromIni(stored.startsWith(u'>') ? UnprotectBlanks(stored) : stored, ContactsLineBreak);
}

QString valueText(const RowView &row, int field, FieldType type)
{
    // The marker keeps a null apart from an empty text, which is written as an empty value.
    if (row.isNull(field))
        return TransferNullMarker;
    if (type == FieldType::Boolean)
        return row.boolean(field) ? u"-1"_s : u"0"_s;
    return encodeTransferText(row.text(field));
}

// Writes Poc and the row sections of one table: every row, or those whose CisloMista is `only`.
void writeTransferSection(IniFile &ini, ClientDataSet &table, const QString &name, std::optional<qint64> only)
{
    const ShowAllRows all(table);
    // The count covers the whole table even when one switchboard is exported, because sections
    // keep the row's position. If the third of 12 switchboards goes out alone, Poc says 12 and the
    // section is cdsRozv1-3; a count of 1 would make the reader reject number 3.
    ini.WriteInteger(CountSection, name, table.RecordCount());
    const int key = table.fieldIndex(KeyField);
    const QList<FieldDef> &fields = table.fieldDefs();
    for (int position = 0; position < table.visibleCount(); ++position) {
        const RowView row = table.visibleRow(position);
        // With a key asked for, a row without a CisloMista matches nothing and is left out.
        if (only && (row.isNull(key) || row.integer(key) != *only))
            continue;
        const QString section = name + u'-' + QString::number(position + 1);
        for (int field = 0; field < int(fields.size()); ++field)
            ini.WriteString(section, fields[field].name, valueText(row, field, fields[field].type));
    }
}

// The row sections of one table present in the file, by their number up to the Poc count.
std::map<qint64, QString> presentSections(const IniFile &ini, const QString &name)
{
    // A missing count reads as 0, and then no section is accepted as a row.
    const int count = ini.ReadInteger(CountSection, name, 0);
    const QString prefix = name + u'-';
    std::map<qint64, QString> sections;
    // Name by name: a damaged file may hold millions of sections that are no rows.
    ini.ForEachSection([&](QStringView section) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            return;
        const QString suffix = section.mid(prefix.size()).toString();
        const std::optional<qint64> number = TryStrToInt(suffix);
        // The number must be written in its plain form: "cdsRozv1-3" is row 3, while "cdsRozv1-03"
        // also parses as 3 but differs from "3" and is passed over. The map then yields the rows
        // by number, so 10 follows 2 and not 1.
        if (number && suffix == QString::number(*number) && *number >= 1 && *number <= count)
            sections.emplace(*number, section.toString());
    });
    return sections;
}

// The rows of one table; every value converted on a scratch row of the same fields, so what
// passes here is taken by the table.
std::optional<QList<TransferRow>> readTransferSection(
    const IniFile &ini, const ClientDataSet &table, const QString &name, QString *error)
{
    ClientDataSet scratch;
    scratch.setFieldDefs(table.fieldDefs());
    scratch.CreateDataSet();
    // One unposted row serves for all conversions; each value overwrites the one before it.
    scratch.Append();
    QList<TransferRow> rows;
    for (const auto &[number, section] : presentSections(ini, name)) {
        if (ini.ReadInteger(section, KeyField, 0) < 1)
            continue; // a section that is not there
        TransferRow row { section, {} };
        // Adds one entry per field, nulls included, because appendRow and oldKeyOf find a value by
        // its field's position. A key missing from the section reads as an empty text, not as a
        // null.
        for (const FieldDef &def : table.fieldDefs()) {
            const QString stored = ini.ReadString(section, def.name, QString());
            // Compared before decoding, since the marker is written without encoding.
            if (stored == TransferNullMarker) {
                row.values.append(std::nullopt);
                continue;
            }
            const QString value = decodeTransferText(stored);
            try {
                // An AutoInc value is not put into the scratch row, only checked to be a whole
                // number. Its text is still kept, as it may be the old key that circuits refer to.
                if (def.type != FieldType::AutoInc)
                    scratch.FieldByName(def.name).setAsString(value);
                else if (!value.trimmed().isEmpty())
                    StrToInt(value);
            } catch (const TessoraError &failure) {
                if (error)
                    *error = u"Soubor %1 je poškozený: sekce [%2], položka %3: %4"_s.arg(
                        QDir::toNativeSeparators(ini.fileName()), section, def.name, failure.message());
                return std::nullopt;
            }
            row.values.append(value);
        }
        rows.append(row);
    }
    return rows;
}

// The CisloMista the row had in the file, or 0 when it is null or no number. Rows from
// readTransferSection have a key of at least 1, so 0 does not clash with a real one.
qint64 oldKeyOf(const TransferRow &row, const ClientDataSet &table)
{
    const std::optional<QString> &value = row.values.value(table.fieldIndex(KeyField));
    return value ? TryStrToInt(*value).value_or(0) : 0;
}

// Appends one row and returns its new Sort key.
QString appendRow(ClientDataSet &table, const TransferRow &row, std::optional<qint64> newBoardKey)
{
    const QList<FieldDef> &fields = table.fieldDefs();
    table.Append();
    try {
        for (int field = 0; field < int(fields.size()); ++field) {
            const FieldDef &def = fields[field];
            // The old AutoInc value and Sort key belong to the source table; the copy gets its
            // own, so importing into the same job does not repeat them.
            if (def.type == FieldType::AutoInc || def.name.compare(SortField, Qt::CaseInsensitive) == 0)
                continue;
            // Circuits pass the new key of their switchboard here, which replaces the one from the
            // file. Switchboards pass none.
            if (newBoardKey && def.name.compare(KeyField, Qt::CaseInsensitive) == 0) {
                table.fieldAt(field).setAsInteger(*newBoardKey);
                continue;
            }
            // A null is not written, so the field stays as Append left it.
            if (const std::optional<QString> &value = row.values.value(field))
                table.fieldAt(field).setAsString(*value);
        }
        const QString sort = NewSortKey();
        table.FieldByName(SortField).setAsString(sort);
        table.Post();
        return sort;
    } catch (...) {
        // Drops the half-filled row for any exception, so the table is out of insert mode when the
        // caller starts removing the earlier rows.
        table.Cancel();
        throw;
    }
}

void removeRows(ClientDataSet &table, const QStringList &sortKeys)
{
    // A key that is not found is skipped, so the rest are still removed. Locate works on the rows
    // shown, which is why the callers lift the filter first.
    for (const QString &sort : sortKeys)
        if (table.Locate(SortField, sort))
            table.Delete();
}

} // namespace

QString SwitchboardTransferFile(const QString &typeDir)
{
    return typeDir + u"rozv.exp"_s;
}

bool WriteSwitchboardTransferFile(const QString &path, ClientDataSet &boards, ClientDataSet &circuits, bool currentOnly,
    const QString &jobNumber, QString *error)
{
    std::optional<qint64> only;
    if (currentOnly) {
        // Without a current switchboard the filter becomes 0 rather than empty, since an empty one
        // would export every row.
        only = HasCurrentRow(boards) && !boards.FieldByName(KeyField).isNull()
            ? boards.FieldByName(KeyField).asInteger()
            : 0;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside the file and swapped in whole: the old file stays when anything fails.
    const QString temporary = TemporaryPathFor(path);
    bool written = false;
    {
        // The inner block ends the batch and the ini object before the temporary file is moved
        // over the real one.
        IniFile ini(temporary);
        IniFile::Batch batch(ini);
        const double now = Now();
        ini.WriteString(u"ID"_s, u"Cislo"_s, jobNumber);
        ini.WriteString(u"ID"_s, u"Datum"_s, FormatDateTime(u"ddd dd.mm.yyyy"_s, now));
        ini.WriteString(u"ID"_s, u"Cas"_s, FormatDateTime(u"hh:nn:ss"_s, now));
        writeTransferSection(ini, boards, BoardsName, only);
        writeTransferSection(ini, circuits, CircuitsName, only);
        written = batch.flush();
        // The message is reworded to name the file the user knows instead of the temporary one.
        if (!written && error)
            *error = ini.lastError().replace(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(path));
    }
    // The replacement is tried only after a complete write; if either step fails, the temporary
    // file is removed below.
    if (written && ReplaceFile(temporary, path, error))
        return true;
    QFile::remove(temporary);
    return false;
}

std::optional<SwitchboardTransferContents> ReadSwitchboardTransferFile(
    const QString &path, ClientDataSet &boards, ClientDataSet &circuits, QString *error)
{
    const IniFile ini(path);
    // The answer is not used. The call makes the reader turn to the file, so that lastError can
    // report a failure before any rows are read.
    ini.SectionExists(CountSection);
    if (!ini.lastError().isEmpty()) {
        if (error)
            *error = ini.lastError();
        return std::nullopt;
    }
    std::optional<QList<TransferRow>> boardRows = readTransferSection(ini, boards, BoardsName, error);
    if (!boardRows)
        return std::nullopt;
    std::optional<QList<TransferRow>> circuitRows = readTransferSection(ini, circuits, CircuitsName, error);
    if (!circuitRows)
        return std::nullopt;

    // Collects the old keys of the switchboards to find circuits without one: with switchboards 3
    // and 5 in the file, a circuit with CisloMista 7 is an orphan. A single orphan refuses the
    // whole file, as it could not be attached to anything.
    QSet<qint64> boardKeys;
    for (const TransferRow &row : *boardRows)
        boardKeys.insert(oldKeyOf(row, boards));
    QStringList orphans;
    for (const TransferRow &row : *circuitRows)
        if (!boardKeys.contains(oldKeyOf(row, circuits)))
            orphans << u"[%1]"_s.arg(row.section);
    if (!orphans.isEmpty()) {
        // Names at most five sections: seven orphans give five names followed by "…".
        if (error)
            *error = u"Soubor %1 je poškozený: obvody bez rozváděče v souboru (%2). Nic nebylo importováno."_s.arg(
                QDir::toNativeSeparators(path),
                orphans.mid(0, 5).join(u", "_s) + (orphans.size() > 5 ? u", …"_s : QString()));
        return std::nullopt;
    }
    return SwitchboardTransferContents { *boardRows, *circuitRows };
}

qint64 MapSwitchboardKey(qint64 oldKey, const SwitchboardKeyTable &keys)
{
    const auto found = std::find_if(
        keys.begin(), keys.end(), [oldKey](const QPair<qint64, qint64> &pair) { return pair.first == oldKey; });
    return found == keys.end() ? 0 : found->second;
}

bool AppendSwitchboardTransfer(
    const SwitchboardTransferContents &contents, ClientDataSet &boards, ClientDataSet &circuits, QString *error)
{
    QStringList addedBoards;
    QStringList addedCircuits;
    try {
        SwitchboardKeyTable keys;
        {
            // Kept for the whole loop, because the lookup after each append has to find the new
            // row even if the page's filter would hide it.
            const ShowAllRows all(boards);
            for (const TransferRow &row : contents.boards) {
                const QString sort = appendRow(boards, row, std::nullopt);
                addedBoards << sort;
                // The new key exists once the row is posted, so it is read back through the row's
                // fresh Sort key. The pair goes in even if the old key is already listed; circuits
                // then follow the first copy.
                keys.append({ oldKeyOf(row, boards), boards.Lookup(SortField, sort, KeyField).toLongLong() });
            }
        }
        const ShowAllRows all(circuits);
        // Runs after all switchboards are in, so every key can be mapped. If 3 became 41 and 5
        // became 42, a circuit with 5 is appended with 42. Contents that passed the reader's
        // orphan check do not get the 0 for an unknown key.
        for (const TransferRow &row : contents.circuits)
            addedCircuits << appendRow(circuits, row, MapSwitchboardKey(oldKeyOf(row, circuits), keys));
        return true;
    } catch (const TessoraError &failure) {
        {
            const ShowAllRows all(circuits);
            // Circuits go before the switchboards they were attached to. Both lists hold just the
            // rows that were posted, so the rows the tables had before are not touched.
            removeRows(circuits, addedCircuits);
        }
        const ShowAllRows all(boards);
        removeRows(boards, addedBoards);
        if (error)
            *error = failure.message() + u"\r\nNic nebylo importováno."_s;
        return false;
    }
}

void ExportSwitchboardTransfer(TForm3rozv &page, bool currentOnly)
{
    QString error;
    bool written = false;
    {
        // The block ends the wait cursor before a message box opens; the import does the same.
        const WaitCursor wait;
        written = WriteSwitchboardTransferFile(SwitchboardTransferFile(page.job().CurrentTypeDir), *FormDB->cdsRozv1,
            *FormDB->cdsRozv2, currentOnly, page.job().CurrentJobNumber, &error);
    }
    if (!written) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    ShowMessageBox(u"Export "_s + (currentOnly ? u"označeného rozváděče"_s : u"všech rozváděčů"_s)
            + u" dokončen.\r\nNyní můžete importovat do jiné akce."_s,
        mkInformation, mbOK);
}

void ImportSwitchboardTransfer(TForm3rozv &page)
{
    // The path comes from the job the page was opened for, and it is the same one the export
    // writes to.
    const QString path = SwitchboardTransferFile(page.job().CurrentTypeDir);
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(u"Soubor pro import nenalezen.\r\nNejdříve použijte tlačítko export."_s, mkInformation, mbOK);
        return;
    }
    QString error;
    bool imported = false;
    bool empty = false;
    {
        const WaitCursor wait;
        ClientDataSet &boards = *FormDB->cdsRozv1;
        ClientDataSet &circuits = *FormDB->cdsRozv2;
        const std::optional<SwitchboardTransferContents> contents
            = ReadSwitchboardTransferFile(path, boards, circuits, &error);
        // A file without a switchboard has nothing to import: the import must not say it is done.
        empty = contents && contents->boards.isEmpty();
        // Stops at the first step that fails, so the error text shown later is that of the reading
        // or of the appending.
        imported = contents && !empty && AppendSwitchboardTransfer(*contents, boards, circuits, &error);
    }
    // Asked before the failure check: an empty file also leaves imported false, but without an
    // error text to show.
    if (empty) {
        ShowMessageBox(u"Soubor %1 neobsahuje žádný rozváděč.\r\nNic nebylo importováno."_s.arg(
                           QDir::toNativeSeparators(path)),
            mkWarning, mbOK);
        return;
    }
    if (!imported) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    ShowMessageBox(u"Import dokončen."_s, mkInformation, mbOK);
}
